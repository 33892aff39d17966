/*
 * Chooses the input module that drives the interface, keeps the selected object and ranks raycast
 * hits. UpdateModules collects the usable modules; Update ticks them, switches the current one
 * through ChangeEventModule when needed and otherwise lets it process input. Just the system held
 * in s_Current does this work, and OnEnable and OnDisable claim and give up that place. Selection
 * changes are sent out through EventDispatch, guarded by m_AlreadySelecting against nested
 * changes.
 */
#include "managed/ui/EventSystem.h"

#include "managed/ui/BaseRaycaster.h"
#include "managed/ui/EventDispatch.h"
#include "managed/ui/InputModules.h"
#include "managed/ui/UITexts.h"
#include "managed/ui/detail/DebugText.h"
#include "managed/ui/detail/VirtualCall.h"

#include "managed/engine/Debug.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ZozezEngine::EventSystems
{
namespace
{
// Compares without subtracting, because RaycastComparer passes INT32_MIN for a missing raycaster
// and a difference such as INT32_MIN - 1 would overflow.
int CompareInts(int32_t x, int32_t y)
{
    return x == y ? 0 : (x > y ? 1 : -1);
}

// NaN is below every number and equal to NaN.
int CompareFloatsNaNLow(float x, float y)
{
    const bool xNaN = std::isnan(x);
    const bool yNaN = std::isnan(y);
    if (xNaN || yNaN)
        return xNaN == yNaN ? 0 : (xNaN ? -1 : 1);
    return x == y ? 0 : (x > y ? 1 : -1);
}

bool ModuleIsUsable(BaseInputModule* module)
{
    return IsAlive(module) && module->IsActive();
}

template <class R> R CallModule(BaseInputModule* module, const char* name)
{
    return detail::CallVirtual<R>(module, name);
}
} // namespace

void EventSystem::Ctor()
{
    m_InputModules = ModuleList::New();
    m_sendNavigationEvents = true;
    m_DragThreshold = 5;
}

// Rebuilds the list from the components on this object. Their order matters: Update takes the
// first module that qualifies.
void EventSystem::UpdateModules()
{
    if (m_InputModules == nullptr)
        m_InputModules = ModuleList::New();
    m_InputModules->Clear();
    auto* components = ZozezEngine::Component::ComponentList::New();
    GetComponents(TypeOf<BaseInputModule>(), components);
    for (int32_t i = 0; i < components->Count(); ++i)
        m_InputModules->Add(static_cast<BaseInputModule*>(components->get_Item(i)));
    // Runs backwards because RemoveAt moves the later entries down. Removing B from A, B, C going
    // forwards would put C at B's index and step over it.
    for (int32_t i = m_InputModules->Count() - 1; i >= 0; --i)
        if (!ModuleIsUsable(m_InputModules->get_Item(i)))
            m_InputModules->RemoveAt(i);
}

BaseEventData* EventSystem::GetBaseEventDataCache()
{
    if (m_BaseEventDataCache == nullptr)
        m_BaseEventDataCache = BaseEventData::New(this);
    return m_BaseEventDataCache;
}

void EventSystem::SetSelectedGameObject(ZozezEngine::GameObject* selected)
{
    SetSelectedGameObject(selected, GetBaseEventDataCache());
}

// Handlers run inside this method and may try to change the selection themselves. Such a nested
// call is logged and ignored, so each change finishes with one Deselect and one Select before
// another can start.
void EventSystem::SetSelectedGameObject(ZozezEngine::GameObject* selected, BaseEventData* pointer)
{
    if (m_AlreadySelecting)
    {
        const std::string name = IsAlive(selected) ? Managed::ToUtf8(selected->get_name()) : std::string("null");
        const std::string text =
            std::string(texts::kSelectWhileSelectingPrefix) + name + texts::kSelectWhileSelectingSuffix;
        Debug::LogError(reinterpret_cast<System::Object*>(Managed::NewString(text.c_str())));
        return;
    }
    m_AlreadySelecting = true;
    // Selecting the current object again sends no events, but the guard has to be cleared on this
    // exit too, or every later change would be refused.
    if (ZozezEngine::Object::op_Equality(selected, m_CurrentSelected))
    {
        m_AlreadySelecting = false;
        return;
    }
    // Deselect goes out while m_CurrentSelected is still the old object, and Select after the new
    // one is stored, so handlers that read the selection see the matching object. Either may be
    // null, in which case nothing is called.
    EventDispatch::Execute(m_CurrentSelected, pointer, EventSlot::Deselect);
    m_CurrentSelected = selected;
    EventDispatch::Execute(m_CurrentSelected, pointer, EventSlot::Select);
    m_AlreadySelecting = false;
}

// A negative result puts lhs first. Hits of different raycasters are compared by camera depth,
// then by the raycasters' sort and render priorities; after that come sorting layer, sorting order
// and depth, where the larger value wins, and last distance and index, where the smaller one does.
// The swapped arguments give the descending order: sorting orders 5 and 2 become CompareInts(2,
// 5), which is -1, so 5 comes first.
int EventSystem::RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs)
{
    BaseRaycaster* a = lhs.module;
    BaseRaycaster* b = rhs.module;
    if (!ZozezEngine::Object::op_Equality(a, b))
    {
        ZozezEngine::Camera* ca = a != nullptr ? a->get_eventCamera() : nullptr;
        ZozezEngine::Camera* cb = b != nullptr ? b->get_eventCamera() : nullptr;
        // Camera depth counts only when both raycasters have a live camera; otherwise the
        // priorities below decide.
        if (IsAlive(ca) && IsAlive(cb))
        {
            const float da = ca->get_depth();
            const float db = cb->get_depth();
            // The camera with the greater depth first; an unordered pair (a NaN depth) gives -1.
            if (da != db)
                return da < db ? 1 : -1;
        }
        // A missing raycaster gets the lowest possible priority, so it sorts behind any raycaster
        // with a higher one.
        const int32_t sa = a != nullptr ? a->get_sortOrderPriority() : INT32_MIN;
        const int32_t sb = b != nullptr ? b->get_sortOrderPriority() : INT32_MIN;
        if (sa != sb)
            return CompareInts(sb, sa);
        const int32_t ra = a != nullptr ? a->get_renderOrderPriority() : INT32_MIN;
        const int32_t rb = b != nullptr ? b->get_renderOrderPriority() : INT32_MIN;
        if (ra != rb)
            return CompareInts(rb, ra);
    }
    if (lhs.sortingLayer != rhs.sortingLayer)
        return CompareInts(rhs.sortingLayer, lhs.sortingLayer);
    if (lhs.sortingOrder != rhs.sortingOrder)
        return CompareInts(rhs.sortingOrder, lhs.sortingOrder);
    if (lhs.depth != rhs.depth)
        return CompareInts(rhs.depth, lhs.depth);
    // NaN differs from everything here, and compares equal to NaN below.
    if (lhs.distance != rhs.distance)
        return CompareFloatsNaNLow(lhs.distance, rhs.distance);
    return CompareFloatsNaNLow(lhs.index, rhs.index);
}

// Each active raycaster appends its hits to the shared list, which is cleared first and sorted
// once at the end.
void EventSystem::RaycastAll(PointerEventData* eventData, ResultList* raycastResults)
{
    raycastResults->Clear();
    RaycasterRegistry::RaycasterList* raycasters = RaycasterRegistry::GetRaycasters();
    for (int32_t i = 0; i < raycasters->Count(); ++i)
    {
        BaseRaycaster* raycaster = raycasters->get_Item(i);
        if (!IsAlive(raycaster) || !raycaster->IsActive())
            continue;
        raycaster->Raycast(eventData, raycastResults);
    }
    RaycastResult* begin = raycastResults->m_Items != nullptr ? raycastResults->m_Items->Data() : nullptr;
    // Sorts the list's backing array in place, limited to Count because the array can be longer
    // than its contents. The sort is stable, so hits that compare equal stay in the order the
    // raycasters added them.
    if (begin != nullptr)
        std::stable_sort(begin, begin + raycastResults->Count(),
                         [](const RaycastResult& x, const RaycastResult& y) { return RaycastComparer(x, y) < 0; });
}

bool EventSystem::IsPointerOverGameObject(int32_t pointerId)
{
    if (IsNull(m_CurrentInputModule))
        return false;
    void* args[] = {&pointerId};
    return detail::CallVirtual<bool>(m_CurrentInputModule, "IsPointerOverGameObject", args, 1);
}

void EventSystem::OnEnable()
{
    // A system that is enabled while another is current does not displace it, and its Update
    // returns at once.
    if (IsNull(s_Current))
        s_Current = this;
}

void EventSystem::OnDisable()
{
    if (m_CurrentInputModule != nullptr)
    {
        CallModule<void>(m_CurrentInputModule, "DeactivateModule");
        m_CurrentInputModule = nullptr;
    }
    // Disabling a system that is not the current one must leave the running one in place.
    if (s_Current == this)
        s_Current = nullptr;
}

// The old module is deactivated before the new one is activated, so the two are not active
// together. m_CurrentInputModule still holds the old module during both calls. Passing null just
// switches the current one off.
void EventSystem::ChangeEventModule(BaseInputModule* module)
{
    if (m_CurrentInputModule == module)
        return;
    if (m_CurrentInputModule != nullptr)
        CallModule<void>(m_CurrentInputModule, "DeactivateModule");
    if (module != nullptr)
        CallModule<void>(module, "ActivateModule");
    m_CurrentInputModule = module;
}

System::String* EventSystem::ToString()
{
    std::string text = detail::Line(texts::kSelectedLabel, detail::ObjectText(m_CurrentSelected)) + "\n\n";
    if (IsAlive(m_CurrentInputModule))
        text += Managed::ToUtf8(detail::CallVirtual<System::String*>(m_CurrentInputModule, "ToString"));
    else
        text += texts::kNoModule;
    text += "\n";
    return Managed::NewString(text.c_str());
}

void EventSystem::Update()
{
    if (s_Current != this)
        return;
    if (m_InputModules == nullptr)
        m_InputModules = ModuleList::New();
    // Every live module is ticked, not just the current one, before any is asked whether it wants
    // to take over.
    for (int32_t i = 0; i < m_InputModules->Count(); ++i)
        if (BaseInputModule* module = m_InputModules->get_Item(i); IsAlive(module))
            CallModule<void>(module, "UpdateModule");

    bool changed = false;
    for (int32_t i = 0; i < m_InputModules->Count(); ++i)
    {
        BaseInputModule* module = m_InputModules->get_Item(i);
        if (!IsAlive(module))
            continue;
        if (CallModule<bool>(module, "IsModuleSupported") && CallModule<bool>(module, "ShouldActivateModule"))
        {
            if (m_CurrentInputModule != module)
            {
                ChangeEventModule(module);
                changed = true;
            }
            // The first module that is supported and wants activation ends the search even when it
            // is already current, so modules later in the list cannot take over from it.
            break;
        }
    }
    // With no current module and none asking for activation, the first supported one is used, so
    // that input has a module to go to.
    if (m_CurrentInputModule == nullptr)
    {
        for (int32_t i = 0; i < m_InputModules->Count(); ++i)
        {
            BaseInputModule* module = m_InputModules->get_Item(i);
            if (IsAlive(module) && CallModule<bool>(module, "IsModuleSupported"))
            {
                ChangeEventModule(module);
                changed = true;
                break;
            }
        }
    }
    // A frame that switches modules does not process input. If B is current and A, earlier in the
    // list, asks for activation, this frame activates A and the next one calls its Process.
    if (!changed && m_CurrentInputModule != nullptr)
        CallModule<void>(m_CurrentInputModule, "Process");
}
} // namespace ZozezEngine::EventSystems
