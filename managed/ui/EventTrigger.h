#pragma once
// ZozezEngine.EventSystems.EventTrigger: a component that handles every interface event and
// forwards each to the callbacks of its entries of that kind (events with one BaseEventData
// argument, listeners from data or code). Main thread.

#include "managed/ui/EventDispatch.h"

#include "managed/engine/Attributes.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/ZozezEvent.h"

#include "platform/runtime/List.h"

#include <cstdint>

namespace ZozezEngine::EventSystems
{
// The kinds are the dispatch slots' numbers (PointerEnter 0 ... Cancel 16).
using EventTriggerType = EventSlot;

// The callback of a trigger entry: a persistent event with one BaseEventData argument.
class EventTriggerCallback : public ZozezEngine::Events::ZozezEvent<BaseEventData*>
{
    ZZ_CLASS_EX(EventTriggerCallback, ZozezEngine::Events::ZozezEvent<BaseEventData*>,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static EventTriggerCallback* New();
};

class EventTriggerEntry : public System::Object
{
    ZZ_CLASS_EX(EventTriggerEntry, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(EventTriggerType, eventID);
    ZZ_FIELD(EventTriggerCallback*, callback);

    // Kind 4 (click) and a new empty callback, as the serializer makes an entry it reads into.
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    static EventTriggerEntry* New();
};

class EventTrigger : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EventTrigger, ZozezEngine::MonoBehaviour);
    ZZ_ADD_COMPONENT_MENU("Event/Event Trigger", 0);

public:
    using EntryList = System::Collections::Generic::List<EventTriggerEntry*>;
    ZZ_IMPLEMENTS(IPointerEnterHandler);
    ZZ_IMPLEMENTS(IPointerExitHandler);
    ZZ_IMPLEMENTS(IPointerDownHandler);
    ZZ_IMPLEMENTS(IPointerUpHandler);
    ZZ_IMPLEMENTS(IPointerClickHandler);
    ZZ_IMPLEMENTS(IDragCandidateHandler);
    ZZ_IMPLEMENTS(IBeginDragHandler);
    ZZ_IMPLEMENTS(IDragHandler);
    ZZ_IMPLEMENTS(IEndDragHandler);
    ZZ_IMPLEMENTS(IDropHandler);
    ZZ_IMPLEMENTS(IScrollHandler);
    ZZ_IMPLEMENTS(IUpdateSelectedHandler);
    ZZ_IMPLEMENTS(ISelectHandler);
    ZZ_IMPLEMENTS(IDeselectHandler);
    ZZ_IMPLEMENTS(IMoveHandler);
    ZZ_IMPLEMENTS(ISubmitHandler);
    ZZ_IMPLEMENTS(ICancelHandler);
    ZZ_FIELD(EntryList*, triggers);

    // Invokes every entry of the kind in list order.
    void Execute(EventTriggerType id, BaseEventData* eventData);

#define ZZ_TRIGGER_FORWARD(Method_, Data_, Slot_)                                                                      \
    void Method_(Data_* eventData)                                                                                     \
    {                                                                                                                  \
        Execute(EventSlot::Slot_, eventData);                                                                          \
    }                                                                                                                  \
    ZZ_METHOD(Method_)
    ZZ_TRIGGER_FORWARD(OnPointerEnter, PointerEventData, PointerEnter);
    ZZ_TRIGGER_FORWARD(OnPointerExit, PointerEventData, PointerExit);
    ZZ_TRIGGER_FORWARD(OnPointerDown, PointerEventData, PointerDown);
    ZZ_TRIGGER_FORWARD(OnPointerUp, PointerEventData, PointerUp);
    ZZ_TRIGGER_FORWARD(OnPointerClick, PointerEventData, PointerClick);
    ZZ_TRIGGER_FORWARD(OnDragCandidate, PointerEventData, DragCandidate);
    ZZ_TRIGGER_FORWARD(OnBeginDrag, PointerEventData, BeginDrag);
    ZZ_TRIGGER_FORWARD(OnDrag, PointerEventData, Drag);
    ZZ_TRIGGER_FORWARD(OnEndDrag, PointerEventData, EndDrag);
    ZZ_TRIGGER_FORWARD(OnDrop, PointerEventData, Drop);
    ZZ_TRIGGER_FORWARD(OnScroll, PointerEventData, Scroll);
    ZZ_TRIGGER_FORWARD(OnUpdateSelected, BaseEventData, UpdateSelected);
    ZZ_TRIGGER_FORWARD(OnSelect, BaseEventData, Select);
    ZZ_TRIGGER_FORWARD(OnDeselect, BaseEventData, Deselect);
    ZZ_TRIGGER_FORWARD(OnMove, AxisEventData, Move);
    ZZ_TRIGGER_FORWARD(OnSubmit, BaseEventData, Submit);
    ZZ_TRIGGER_FORWARD(OnCancel, BaseEventData, Cancel);
#undef ZZ_TRIGGER_FORWARD
};
} // namespace ZozezEngine::EventSystems
