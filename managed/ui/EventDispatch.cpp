/*
 * Delivers interface events to components through a table that gives each slot its handler
 * interface, method name and data type. Execute checks the data, gathers the matching components
 * of one object into a pooled list and invokes the method on each by name. ExecuteHierarchy and
 * GetEventHandler repeat that search from an object up through its parents, the first calling the
 * handlers and the second just looking for them. Lists taken from a pool have to be released on
 * the way out.
 */
#include "managed/ui/EventDispatch.h"

#include "managed/ui/RecyclePool.h"

#include "managed/engine/Behaviour.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Transform.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/ManagedException.h"

#include <cstdio>
#include <string>

namespace ZozezEngine::EventSystems
{
namespace
{
// The event data type a slot's handlers take; ValidateEventData turns it into the class to check
// against.
enum class DataKind
{
    Pointer,
    Base,
    Axis,
};

// The class is held as a function to call, so the table can exist without resolving any managed
// class; that happens when a slot is used.
struct SlotInfo
{
    Managed::Class* (*interfaceClass)();
    const char* method;
    DataKind data;
};

template <class I> Managed::Class* InterfaceClass()
{
    return Managed::ClassOf<I>();
}

// The entries must stand in the order of EventSlot, because Slot indexes by the enum's value: Drop
// is 9 and finds the tenth entry, OnDrop. The assertion below checks the number of entries, not
// their order.
const SlotInfo kSlots[] = {
    {&InterfaceClass<IPointerEnterHandler>, "OnPointerEnter", DataKind::Pointer},
    {&InterfaceClass<IPointerExitHandler>, "OnPointerExit", DataKind::Pointer},
    {&InterfaceClass<IPointerDownHandler>, "OnPointerDown", DataKind::Pointer},
    {&InterfaceClass<IPointerUpHandler>, "OnPointerUp", DataKind::Pointer},
    {&InterfaceClass<IPointerClickHandler>, "OnPointerClick", DataKind::Pointer},
    {&InterfaceClass<IDragCandidateHandler>, "OnDragCandidate", DataKind::Pointer},
    {&InterfaceClass<IBeginDragHandler>, "OnBeginDrag", DataKind::Pointer},
    {&InterfaceClass<IDragHandler>, "OnDrag", DataKind::Pointer},
    {&InterfaceClass<IEndDragHandler>, "OnEndDrag", DataKind::Pointer},
    {&InterfaceClass<IDropHandler>, "OnDrop", DataKind::Pointer},
    {&InterfaceClass<IScrollHandler>, "OnScroll", DataKind::Pointer},
    {&InterfaceClass<IUpdateSelectedHandler>, "OnUpdateSelected", DataKind::Base},
    {&InterfaceClass<ISelectHandler>, "OnSelect", DataKind::Base},
    {&InterfaceClass<IDeselectHandler>, "OnDeselect", DataKind::Base},
    {&InterfaceClass<IMoveHandler>, "OnMove", DataKind::Axis},
    {&InterfaceClass<ISubmitHandler>, "OnSubmit", DataKind::Base},
    {&InterfaceClass<ICancelHandler>, "OnCancel", DataKind::Base},
};
static_assert(sizeof(kSlots) / sizeof(kSlots[0]) == size_t(EventSlot::Count), "one entry per handler interface");

// There is no range check; Count is not a slot and must not be passed.
const SlotInfo& Slot(EventSlot slot)
{
    return kSlots[size_t(slot)];
}

System::Object* NewHandlerList()
{
    return EventDispatch::HandlerList::New();
}

void ClearHandlerList(System::Object* list)
{
    static_cast<EventDispatch::HandlerList*>(list)->Clear();
}

// Created on first use. The static field is typed as a plain object, hence the cast on return.
UI::Collections::RecyclePool* HandlerPool()
{
    if (EventDispatch::s_HandlerListPool == nullptr)
        EventDispatch::s_HandlerListPool =
            UI::Collections::RecyclePool::New(&NewHandlerList, nullptr, &ClearHandlerList);
    return static_cast<UI::Collections::RecyclePool*>(EventDispatch::s_HandlerListPool);
}


// The enabled handlers of the slot on the game object, in component order.
void GetEventList(ZozezEngine::GameObject* target, EventSlot slot, EventDispatch::HandlerList* results)
{
    if (results == nullptr)
        Managed::RaiseStandard(Managed::StandardException::ArgumentNull, "results");
    // A null or inactive target adds nothing, so Execute returns false for it. The event system
    // relies on this when it sends Deselect or Select with no object selected.
    if (IsNull(target) || !target->get_activeInHierarchy())
        return;
    UI::Collections::ComponentListRecycler::ComponentList* components = UI::Collections::ComponentListRecycler::Get();
    target->GetComponentsForListInternal(TypeOf<ZozezEngine::Component>(), TypeOf<ZozezEngine::Component>(), false,
                                         true, false, components);
    Managed::Class* wanted = Slot(slot).interfaceClass();
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        ZozezEngine::Component* component = components->get_Item(i);
        if (component == nullptr || !Managed::IsInstanceOf(component, wanted))
            continue;
        // The enabled state exists only on behaviours; a component of another kind that implements
        // the interface always counts as a handler.
        if (auto* behaviour = Managed::As<ZozezEngine::Behaviour>(component))
            if (!behaviour->get_enabled() || !behaviour->get_isActiveAndEnabled())
                continue;
        results->Add(component);
    }
    // Released after the last read, since the pool may then hand the same list to another user.
    UI::Collections::ComponentListRecycler::Release(components);
}
} // namespace

// Null data passes for every slot, and so does a derived type: PointerEventData is accepted for
// Select, which expects BaseEventData, while a plain BaseEventData raises for Move, which expects
// AxisEventData.
BaseEventData* EventDispatch::ValidateEventData(BaseEventData* data, EventSlot slot)
{
    const DataKind kind = Slot(slot).data;
    Managed::Class* wanted = kind == DataKind::Pointer ? Managed::ClassOf<PointerEventData>()
                             : kind == DataKind::Axis  ? Managed::ClassOf<AxisEventData>()
                                                       : Managed::ClassOf<BaseEventData>();
    if (data == nullptr || Managed::IsInstanceOf(data, wanted))
        return data;
    const std::string text = "Invalid type: " + Managed::GetClassFullName(Managed::GetObjectClass(data)) +
                             " passed to event expecting " + Managed::GetClassFullName(wanted);
    Managed::RaiseStandard(Managed::StandardException::Argument, text.c_str());
}

bool EventDispatch::Execute(ZozezEngine::GameObject* target, BaseEventData* eventData, EventSlot slot)
{
    const SlotInfo& info = Slot(slot);
    // Checked before a list is taken from the pool, so raising here leaves no list unreturned.
    ValidateEventData(eventData, slot);
    // Each call takes a list of its own, so a handler may dispatch further events without
    // disturbing this loop.
    auto* handlers = static_cast<HandlerList*>(HandlerPool()->Get());
    GetEventList(target, slot, handlers);
    // The handlers are fixed before the first call; one that an earlier handler disables is still
    // called in this round.
    const int32_t count = handlers->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        System::Object* handler = handlers->get_Item(i);
        const Managed::Method* method = Managed::FindMethod(Managed::GetObjectClass(handler), info.method, 1, 0);
        if (method == nullptr)
        {
            const std::string text = std::string("Type ") + Managed::GetClassFullName(info.interfaceClass()) +
                                     " expected " + Managed::GetClassFullName(Managed::GetObjectClass(handler)) +
                                     " received.";
            Debug::LogException(
                Managed::CreateStandardException(Managed::StandardException::InvalidCast, text.c_str()));
            continue;
        }
        void* args[] = {eventData};
        // An exception from a handler is caught here and logged, so the remaining handlers still
        // run.
        System::Object* exception = nullptr;
        Managed::Invoke(method, handler, args, &exception);
        if (exception != nullptr)
            Debug::LogException(reinterpret_cast<System::Exception*>(exception), nullptr);
    }
    HandlerPool()->Release(handlers);
    // Counts the handlers found, not the calls that succeeded. A handler that threw still makes
    // this true, and so still ends the walk in ExecuteHierarchy.
    return count > 0;
}

// The chain starts with the given object and ends with its topmost ancestor: for a button in a
// panel in a canvas it is button, panel, canvas. A null object leaves it empty.
void EventDispatch::GetEventChain(ZozezEngine::GameObject* root, TransformList* chain)
{
    chain->Clear();
    if (root == nullptr)
        return;
    for (ZozezEngine::Transform* t = root->get_transform(); t != nullptr; t = t->get_parent())
        chain->Add(t);
}

// Stops at the first object that has a handler. With an icon that has none inside a button that
// has one, the button is returned and its parents are not asked.
ZozezEngine::GameObject* EventDispatch::ExecuteHierarchy(ZozezEngine::GameObject* root, BaseEventData* eventData,
                                                         EventSlot slot)
{
    if (s_InternalTransformList == nullptr)
        s_InternalTransformList = TransformList::New(30);
    GetEventChain(root, s_InternalTransformList);
    // The shared list: a nested call refills it and this walk goes on over the new contents.
    for (int32_t i = 0; i < s_InternalTransformList->Count(); ++i)
    {
        ZozezEngine::GameObject* go = s_InternalTransformList->get_Item(i)->get_gameObject();
        if (Execute(go, eventData, slot))
            return go;
    }
    return nullptr;
}

// Uses the same search as Execute, so both agree on which disabled or inactive handlers to leave
// out.
bool EventDispatch::CanHandleEvent(ZozezEngine::GameObject* target, EventSlot slot)
{
    auto* handlers = static_cast<HandlerList*>(HandlerPool()->Get());
    GetEventList(target, slot, handlers);
    const bool any = handlers->Count() != 0;
    HandlerPool()->Release(handlers);
    return any;
}

// Follows the parent links directly and does not touch s_InternalTransformList, so a handler may
// call it during ExecuteHierarchy without altering that walk. An inactive object is passed over,
// but its parents are still asked.
ZozezEngine::GameObject* EventDispatch::GetEventHandler(ZozezEngine::GameObject* root, EventSlot slot)
{
    if (IsNull(root))
        return nullptr;
    for (ZozezEngine::Transform* t = root->get_transform(); t != nullptr; t = t->get_parent())
        if (CanHandleEvent(t->get_gameObject(), slot))
            return t->get_gameObject();
    return nullptr;
}
} // namespace ZozezEngine::EventSystems
