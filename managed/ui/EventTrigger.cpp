#include "managed/ui/EventTrigger.h"

#include "managed/ui/detail/TypedEvent.h"

namespace ZozezEngine::EventSystems
{
void EventTriggerCallback::Ctor()
{
    ZozezEngine::Events::ZozezEvent<BaseEventData*>::Ctor();
}

EventTriggerCallback* EventTriggerCallback::New()
{
    return ZozezEngine::UI::detail::NewEvent<EventTriggerCallback>();
}

void EventTriggerEntry::Ctor()
{
    eventID = EventSlot::PointerClick;
    callback = EventTriggerCallback::New();
}

EventTriggerEntry* EventTriggerEntry::New()
{
    auto* entry = Managed::New<EventTriggerEntry>();
    entry->Ctor();
    return entry;
}

void EventTrigger::Execute(EventTriggerType id, BaseEventData* eventData)
{
    if (triggers == nullptr)
        return;
    for (int32_t i = 0; i < triggers->Count(); ++i)
    {
        EventTriggerEntry* entry = triggers->get_Item(i);
        if (entry != nullptr && entry->eventID == id && entry->callback != nullptr)
            entry->callback->Invoke(eventData);
    }
}
} // namespace ZozezEngine::EventSystems
