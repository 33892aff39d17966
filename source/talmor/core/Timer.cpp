#include "source/talmor/core/Timer.h"

namespace bml
{

Timer::Timer()
{
    subscribe();
}

Timer::Timer(const std::function<void()>& callback) : m_Callback(callback)
{
    subscribe();
}

void Timer::subscribe()
{
    m_Link = lang::event::listen(m_Event, [this]() { onTimer(); });
}

void Timer::start(int seconds)
{
    stop();
    m_Running = true;
    lang::event::postDelay(static_cast<float>(seconds), m_Event);
}

void Timer::stop()
{
    if (!m_Running)
        return;
    // A fresh event identity: shots posted for the old one find no listener.
    m_Event = lang::event::Event<void()>();
    subscribe();
    m_Running = false;
}

void Timer::onTimer()
{
    m_Running = false;
    const std::function<void()> callback = m_Callback;
    if (callback)
        callback();
}

} // namespace bml
