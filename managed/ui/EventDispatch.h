#pragma once
// The handler interfaces of interface events and EventDispatch, which finds the enabled
// handlers on a game object, calls them (logging their exceptions) and walks up the
// hierarchy for the first object that handles an event. Main thread.

#include "managed/ui/EventData.h"

#include "platform/runtime/List.h"

#include <cstdint>

namespace ZozezEngine::EventSystems
{
struct IEventSystemHandler
{
    ZZ_INTERFACE(IEventSystemHandler);
};

#define ZZ_UI_HANDLER_INTERFACE(Interface_, Method_, Data_)                                                            \
    struct Interface_                                                                                                  \
    {                                                                                                                  \
        ZZ_INTERFACE(Interface_);                                                                                      \
        ZZ_ABSTRACT_METHOD(Method_, void(Data_*));                                                                     \
    }
ZZ_UI_HANDLER_INTERFACE(IPointerEnterHandler, OnPointerEnter, PointerEventData);
ZZ_UI_HANDLER_INTERFACE(IPointerExitHandler, OnPointerExit, PointerEventData);
ZZ_UI_HANDLER_INTERFACE(IPointerDownHandler, OnPointerDown, PointerEventData);
ZZ_UI_HANDLER_INTERFACE(IPointerUpHandler, OnPointerUp, PointerEventData);
ZZ_UI_HANDLER_INTERFACE(IPointerClickHandler, OnPointerClick, PointerEventData);
ZZ_UI_HANDLER_INTERFACE(IDragCandidateHandler, OnDragCandidate, PointerEventData);
ZZ_UI_HANDLER_INTERFACE(IBeginDragHandler, OnBeginDrag, PointerEventData);
ZZ_UI_HANDLER_INTERFACE(IDragHandler, OnDrag, PointerEventData);
ZZ_UI_HANDLER_INTERFACE(IEndDragHandler, OnEndDrag, PointerEventData);
ZZ_UI_HANDLER_INTERFACE(IDropHandler, OnDrop, PointerEventData);
ZZ_UI_HANDLER_INTERFACE(IScrollHandler, OnScroll, PointerEventData);
ZZ_UI_HANDLER_INTERFACE(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData);
ZZ_UI_HANDLER_INTERFACE(ISelectHandler, OnSelect, BaseEventData);
ZZ_UI_HANDLER_INTERFACE(IDeselectHandler, OnDeselect, BaseEventData);
ZZ_UI_HANDLER_INTERFACE(IMoveHandler, OnMove, AxisEventData);
ZZ_UI_HANDLER_INTERFACE(ISubmitHandler, OnSubmit, BaseEventData);
ZZ_UI_HANDLER_INTERFACE(ICancelHandler, OnCancel, BaseEventData);
#undef ZZ_UI_HANDLER_INTERFACE

// The dispatch table's slots, one per handler interface.
enum class EventSlot : int32_t
{
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    DragCandidate,
    BeginDrag,
    Drag,
    EndDrag,
    Drop,
    Scroll,
    UpdateSelected,
    Select,
    Deselect,
    Move,
    Submit,
    Cancel,
    Count,
};
ZZ_ENUM(EventSlot);

class EventDispatch : public System::Object
{
    ZZ_CLASS_EX(EventDispatch, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    using HandlerList = System::Collections::Generic::List<System::Object*>;
    using TransformList = System::Collections::Generic::List<ZozezEngine::Transform*>;
    ZZ_STATIC_FIELD(System::Object*, s_HandlerListPool);
    ZZ_STATIC_FIELD(TransformList*, s_InternalTransformList);

    // Calls every enabled handler of the slot on target; true when there was one. Wrong event
    // data for the slot raises ArgumentException before any call.
    static bool Execute(ZozezEngine::GameObject* target, BaseEventData* eventData, EventSlot slot);
    // The first object from root upwards on which Execute found a handler, or none.
    static ZozezEngine::GameObject* ExecuteHierarchy(ZozezEngine::GameObject* root, BaseEventData* eventData,
                                                     EventSlot slot);
    // The first object from root upwards with a handler of the slot (nothing is called).
    static ZozezEngine::GameObject* GetEventHandler(ZozezEngine::GameObject* root, EventSlot slot);
    static bool CanHandleEvent(ZozezEngine::GameObject* target, EventSlot slot);
    static void GetEventChain(ZozezEngine::GameObject* root, TransformList* chain);
    // The data itself when it is of the slot's data type (pointer, axis or base event data);
    // otherwise raises ArgumentException naming both types.
    static BaseEventData* ValidateEventData(BaseEventData* data, EventSlot slot);

    // The dispatch table's slots, one read accessor per handler interface.
#define ZZ_UI_SLOT_ACCESSOR(name_, Slot_)                                                                              \
    static EventSlot get_##name_() { return EventSlot::Slot_; }                                                        \
    ZZ_METHOD(get_##name_)
    ZZ_UI_SLOT_ACCESSOR(pointerEnterHandler, PointerEnter);
    ZZ_UI_SLOT_ACCESSOR(pointerExitHandler, PointerExit);
    ZZ_UI_SLOT_ACCESSOR(pointerDownHandler, PointerDown);
    ZZ_UI_SLOT_ACCESSOR(pointerUpHandler, PointerUp);
    ZZ_UI_SLOT_ACCESSOR(pointerClickHandler, PointerClick);
    ZZ_UI_SLOT_ACCESSOR(dragCandidateHandler, DragCandidate);
    ZZ_UI_SLOT_ACCESSOR(beginDragHandler, BeginDrag);
    ZZ_UI_SLOT_ACCESSOR(dragHandler, Drag);
    ZZ_UI_SLOT_ACCESSOR(endDragHandler, EndDrag);
    ZZ_UI_SLOT_ACCESSOR(dropHandler, Drop);
    ZZ_UI_SLOT_ACCESSOR(scrollHandler, Scroll);
    ZZ_UI_SLOT_ACCESSOR(updateSelectedHandler, UpdateSelected);
    ZZ_UI_SLOT_ACCESSOR(selectHandler, Select);
    ZZ_UI_SLOT_ACCESSOR(deselectHandler, Deselect);
    ZZ_UI_SLOT_ACCESSOR(moveHandler, Move);
    ZZ_UI_SLOT_ACCESSOR(submitHandler, Submit);
    ZZ_UI_SLOT_ACCESSOR(cancelHandler, Cancel);
#undef ZZ_UI_SLOT_ACCESSOR
};
} // namespace ZozezEngine::EventSystems
