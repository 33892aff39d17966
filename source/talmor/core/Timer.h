#pragma once
// bml::Timer: a one-shot timer that fires on the thread pumping the SDK's events (inside
// bml::Cloud::update). Restarting replaces the pending shot; a stopped timer never fires
// for a shot posted before the stop. Pump thread only.

#include "Basalt/source/lang/Event.h"

#include <functional>

namespace bml
{

class Timer
{
public:
    Timer();
    explicit Timer(const std::function<void()>& callback);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setCallback(const std::function<void()>& callback) { m_Callback = callback; }
    void start(int seconds);
    void stop();
    bool isRunning() const { return m_Running; }

private:
    void subscribe();
    void onTimer();

    lang::event::Event<void()> m_Event;
    lang::Ptr<lang::event::Link> m_Link;
    std::function<void()> m_Callback;
    bool m_Running = false;
};

} // namespace bml
