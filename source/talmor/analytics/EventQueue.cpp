#include "source/talmor/analytics/EventQueue.h"

#include "source/talmor/core/Exception.h"

namespace bml
{
namespace analytics
{

EventQueue::EventQueue(int32_t notifyEvery) : m_NotifyEvery(notifyEvery) {}

void EventQueue::push(const lang::analytics::Event& event)
{
    bool notify = false;
    {
        lang::Mutex::Lock lock(m_QueueMutex);
        if (m_Events.size() >= kMaxSize)
            m_Events.pop_front();
        m_Events.push_back(event);
        if (++m_PushCount == m_NotifyEvery)
        {
            m_PushCount = 0;
            notify = true;
        }
    }
    if (notify)
        notifyListeners(0);
}

void EventQueue::pop(lang::analytics::Event& event)
{
    bool notify = false;
    {
        lang::Mutex::Lock lock(m_QueueMutex);
        if (m_Events.empty())
            throw Exception("Tried to pop empty queue");
        event = std::move(m_Events.front());
        m_Events.pop_front();
        if (++m_PopCount == m_NotifyEvery)
        {
            m_PopCount = 0;
            notify = true;
        }
    }
    if (notify)
        notifyListeners(1);
}

size_t EventQueue::size()
{
    lang::Mutex::Lock lock(m_QueueMutex);
    return m_Events.size();
}

void EventQueue::addListener(EventQueueListener* listener)
{
    lang::Mutex::Lock lock(m_ListenerMutex);
    m_Listeners.insert(listener);
}

void EventQueue::removeListener(EventQueueListener* listener)
{
    lang::Mutex::Lock lock(m_ListenerMutex);
    m_Listeners.erase(listener);
}

void EventQueue::notifyListeners(int32_t code)
{
    lang::Mutex::Lock lock(m_ListenerMutex);
    for (EventQueueListener* listener : m_Listeners)
        listener->onQueueNotification(code);
}

} // namespace analytics
} // namespace bml
