#pragma once
// bml::analytics::EventQueue: the bounded queue between the threads that log analytics
// events and the dispatcher thread. Holds at most 1000 events (the oldest go first) and
// tells its listeners after every notifyEvery pushes (code 0) or pops (code 1). Any thread.

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Mutex.h"
#include "Basalt/source/lang/Object.h"

#include <cstdint>
#include <deque>
#include <set>

namespace bml
{
namespace analytics
{

class EventQueueListener
{
public:
    // 0: notifyEvery more events were pushed; 1: notifyEvery more were popped. Called after
    // the queue's lock is released, under the listener lock: do not block.
    virtual void onQueueNotification(int32_t code) = 0;

protected:
    ~EventQueueListener() = default;
};

class EventQueue : public lang::Object
{
public:
    static constexpr size_t kMaxSize = 1000;

    explicit EventQueue(int32_t notifyEvery);

    void push(const lang::analytics::Event& event);
    // Throws bml::Exception "Tried to pop empty queue" when empty.
    void pop(lang::analytics::Event& event);
    size_t size();
    bool isEmpty() { return size() == 0; }
    static size_t maxSize() { return kMaxSize; }

    void addListener(EventQueueListener* listener);
    void removeListener(EventQueueListener* listener);
    // Tells every listener, in address order, under the listener lock.
    void notifyListeners(int32_t code);

private:

    lang::Mutex m_ListenerMutex;
    lang::Mutex m_QueueMutex;
    std::set<EventQueueListener*> m_Listeners;
    std::deque<lang::analytics::Event> m_Events;
    int32_t m_NotifyEvery;
    int32_t m_PushCount = 0;
    int32_t m_PopCount = 0;
};

} // namespace analytics
} // namespace bml
