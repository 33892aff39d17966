#pragma once
// The controls' persistent events are classes of their own over the plain event: each one's
// constructor gives the plain event its argument class, so an event the serializer makes
// when it reads a control is the same as one made by code.

#include "managed/engine/ZozezEvent.h"

#include "platform/runtime/Registration.h"

namespace ZozezEngine::UI::detail
{
inline void InitTypedEvent(ZozezEngine::Events::ZozezEvent* event, Managed::Class* argumentClass)
{
    event->Init(&argumentClass, argumentClass != nullptr ? 1 : 0);
}

template <class Event> Event* NewTypedEvent()
{
    auto* event = Managed::New<Event>();
    event->Ctor();
    return event;
}
} // namespace ZozezEngine::UI::detail
