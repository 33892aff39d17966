#include "managed/ui/EventTrigger.h"

namespace ZozezEngine::EventSystems
{
EventTriggerEntry* EventTriggerEntry::New()
{
    auto* entry = Managed::New<EventTriggerEntry>();
    entry->eventID = EventSlot::PointerClick;
    entry->callback = ZozezEngine::Events::ZozezEvent::New(Managed::ClassOf<BaseEventData>());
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
