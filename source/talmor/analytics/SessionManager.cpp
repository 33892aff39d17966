#include "source/talmor/analytics/SessionManager.h"

#include "Basalt/source/pf/DeviceID.h"

namespace bml
{
namespace analytics
{

void AnalyticsLogListener::onEvent(const lang::analytics::Event& event)
{
    lang::analytics::Event copy(event);
    for (const auto& entry : m_Defaults.parameters)
        copy.parameters.insert(entry);
    m_Queue->push(copy);
}

void AnalyticsLogListener::setDefaults(const lang::analytics::Event& defaults)
{
    m_Defaults = defaults;
}

SessionManager::SessionManager(IdentityBase* identity)
    : m_Queue(new EventQueue(kNotifyEvery))
{
    m_Dispatcher = lang::Ptr<EventDispatcher>(
        new EventDispatcher(identity, m_Queue.get(), kUploadIntervalMs, kMaxStoredBytes));
    m_Listener = std::make_unique<AnalyticsLogListener>(this, m_Queue.get());
}

SessionManager::~SessionManager()
{
    stop();
    m_Listener.reset();
    // The dispatcher's thread saves what is queued and is joined here, before the queue goes.
    m_Dispatcher = nullptr;
}

void SessionManager::start()
{
    if (m_Running)
        return;
    lang::analytics::addListener(m_Listener.get());
    m_Dispatcher->start();
    m_Running = true;
    lang::Ptr<pf::DeviceID> device(new pf::DeviceID);
    const std::map<std::string, std::string> ids = device->getPlatformIDs();
    if (!ids.empty())
        lang::analytics::log("PlatformIDs", ids);
}

void SessionManager::stop()
{
    if (!m_Running)
        return;
    lang::analytics::removeListener(m_Listener.get());
    m_Dispatcher->stop();
    m_Running = false;
}

} // namespace analytics
} // namespace bml
