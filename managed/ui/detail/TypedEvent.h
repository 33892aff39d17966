#pragma once
// The controls' persistent events are classes of their own over the typed events: each
// one's constructor runs its typed event's, so an event the serializer makes when it reads a
// control is the same as one made by code.

#include "managed/engine/ZozezEvent.h"

#include "platform/runtime/Registration.h"

namespace ZozezEngine::UI::detail
{
template <class Event> Event* NewEvent()
{
    auto* event = Managed::New<Event>();
    event->Ctor();
    return event;
}
} // namespace ZozezEngine::UI::detail
