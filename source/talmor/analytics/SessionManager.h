#pragma once
// bml::analytics::SessionManager owns the queue, the dispatcher and the listener that takes
// the framework's analytics events into the queue; start and stop register the listener and
// switch the dispatcher between uploading and saving. Owner's thread only.

#include "Basalt/source/lang/Log.h"
#include "source/talmor/analytics/EventDispatcher.h"
#include "source/talmor/analytics/EventQueue.h"

#include <memory>

namespace bml
{

class IdentityBase;

namespace analytics
{

class SessionManager;

class AnalyticsLogListener : public lang::analytics::Listener
{
public:
    AnalyticsLogListener(SessionManager* manager, EventQueue* queue) : m_Manager(manager), m_Queue(queue) {}

    // Any thread: the event with the defaults' parameters it lacks, into the queue.
    void onEvent(const lang::analytics::Event& event) override;
    // Owner's thread, while no other thread logs.
    void setDefaults(const lang::analytics::Event& defaults) override;

private:
    lang::analytics::Event m_Defaults;
    SessionManager* m_Manager;
    EventQueue* m_Queue;
};

class SessionManager
{
public:
    static constexpr int32_t kNotifyEvery = 30;
    static constexpr int32_t kUploadIntervalMs = 60000;
    static constexpr uint32_t kMaxStoredBytes = 5000000;

    explicit SessionManager(IdentityBase* identity);
    virtual ~SessionManager();

    void start();
    void stop();

private:
    lang::Ptr<EventQueue> m_Queue;
    lang::Ptr<EventDispatcher> m_Dispatcher;
    std::unique_ptr<AnalyticsLogListener> m_Listener;
    bool m_Running = false;
};

} // namespace analytics
} // namespace bml
