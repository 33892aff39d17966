#pragma once
// The controls' persistent events are classes of their own over the plain event: a new one
// takes the parts of a plain event with the same argument and names its own class.

#include "managed/engine/ZozezEvent.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Strings.h"

namespace ZozezEngine::UI::detail
{
template <class Event> Event* NewTypedEvent(Managed::Class* argumentClass)
{
    ZozezEngine::Events::ZozezEvent* plain = ZozezEngine::Events::ZozezEvent::New(argumentClass);
    auto* event = Managed::New<Event>();
    event->m_Calls = plain->m_Calls;
    event->m_PersistentCalls = plain->m_PersistentCalls;
    event->m_InvokeArray = plain->m_InvokeArray;
    event->m_CallsDirty = true;
    event->m_ArgumentClasses[0] = plain->m_ArgumentClasses[0];
    event->m_ArgumentCount = plain->m_ArgumentCount;
    event->m_TypeName = Managed::NewString(Managed::GetClassFullName(Managed::GetObjectClass(event)).c_str());
    return event;
}
} // namespace ZozezEngine::UI::detail
