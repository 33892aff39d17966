/*
 * Runs the host on a virtual clock and a queue of injected events. Every Inject call builds a
 * HostEvent and goes through Push, which queues it under the mutex and wakes a waiting loop;
 * PollEvents then hands the queue over in order. The same mutex guards the clock and the wake
 * flag, so WaitUntil can decide in one step whether to return, jump ahead in time or sleep.
 */
#include "platform/uikit/HeadlessHost.h"

#include <chrono>

namespace UIKit
{

bool HeadlessHost::Start(const HostOptions& options)
{
    m_ScreenSize = Size{options.screenWidth, options.screenHeight};
    // A scale or refresh rate that is not positive falls back to 1 or 60, while the screen size is
    // taken as given.
    m_ScreenScale = options.screenScale > 0.0f ? options.screenScale : 1.0f;
    m_RefreshRate = options.refreshRate > 0 ? options.refreshRate : 60;
    return true;
}

double HeadlessHost::Now() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Now;
}

// Queued events or an earlier Wake end the call at once with the clock untouched, so they are
// handled at the present virtual time. Events stay queued until PollEvents, so further waits
// return at once until then. Otherwise, at time 2.0 a deadline of 2.5 moves the clock to 2.5, and
// a deadline of 1.0 leaves it at 2.0. A negative deadline leaves the clock alone and sleeps.
void HeadlessHost::WaitUntil(double deadline)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_Pending.empty() || m_WakeRequested)
    {
        m_WakeRequested = false;
        return;
    }
    if (deadline >= 0.0)
    {
        // Nothing to wait for in virtual time: jump straight to the deadline.
        if (deadline > m_Now)
            m_Now = deadline;
        return;
    }
    // Only another thread can bring work now; wait for it in real time, in slices so a
    // caller polling for a condition keeps control.
    m_Wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return !m_Pending.empty() || m_WakeRequested; });
    // Uses up the request, so one Wake does not also cut short the next wait; several calls to
    // Wake before a wait count as one.
    m_WakeRequested = false;
}

void HeadlessHost::Wake()
{
    {
        // The flag is set under the lock so that a waiter cannot miss it between testing its
        // condition and going to sleep. It also persists, so a Wake that comes before the wait
        // still counts.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_WakeRequested = true;
    }
    m_Wake.notify_all();
}

// Appends to out without clearing what the caller already has there.
void HeadlessHost::PollEvents(std::vector<HostEvent>& out)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (HostEvent& e : m_Pending)
        out.push_back(std::move(e));
    m_Pending.clear();
}

void HeadlessHost::Push(HostEvent event)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Pending.push_back(std::move(event));
    }
    // Notified after the lock is released, so the woken thread does not block on it straight away.
    // The wake flag is not needed here, as the waiter also tests the queue.
    m_Wake.notify_all();
}

void HeadlessHost::InjectTouch(TouchPhase phase, uint64_t finger, Point location, Window* window)
{
    HostEvent e;
    e.kind = HostEvent::Kind::kTouch;
    e.phase = phase;
    e.finger = finger;
    e.location = location;
    e.window = window;
    Push(std::move(e));
}

void HeadlessHost::InjectLifecycle(LifecycleEvent event)
{
    HostEvent e;
    e.kind = HostEvent::Kind::kLifecycle;
    e.lifecycle = event;
    Push(std::move(e));
}

void HeadlessHost::InjectText(const std::string& utf8)
{
    HostEvent e;
    e.kind = HostEvent::Kind::kText;
    e.text = utf8;
    Push(std::move(e));
}

void HeadlessHost::InjectKey(KeyCommand key, bool commandModifier)
{
    HostEvent e;
    e.kind = HostEvent::Kind::kKey;
    e.key = key;
    e.commandModifier = commandModifier;
    Push(std::move(e));
}

void HeadlessHost::InjectDeviceOrientation(int orientation)
{
    HostEvent e;
    e.kind = HostEvent::Kind::kDeviceOrientation;
    e.orientation = orientation;
    Push(std::move(e));
}

void HeadlessHost::InjectKeyState(const char* keyName, bool down)
{
    if (keyName == nullptr)
        return;
    HostEvent e;
    e.kind = HostEvent::Kind::kKeyState;
    // Only the pointer is stored, so the name has to outlive the event's handling.
    e.keyName = keyName;
    e.keyDown = down;
    Push(std::move(e));
}

void HeadlessHost::InjectScroll(float x, float y)
{
    HostEvent e;
    e.kind = HostEvent::Kind::kScroll;
    e.scrollX = x;
    e.scrollY = y;
    Push(std::move(e));
}

void HeadlessHost::PushMessage(std::shared_ptr<SystemMessage> message)
{
    HostEvent e;
    e.kind = HostEvent::Kind::kSystemMessage;
    e.message = std::move(message);
    Push(std::move(e));
}

void HeadlessHost::InjectLocalNotification(const LocalNotification& notification)
{
    auto message = std::make_shared<SystemMessage>();
    message->kind = SystemMessage::Kind::kLocalNotification;
    // The message holds its own copy, so the caller's notification may go away before the main
    // loop reads it.
    message->localNotification = notification;
    PushMessage(std::move(message));
}

void HeadlessHost::InjectRemoteNotification(const PropertyValue& payload)
{
    auto message = std::make_shared<SystemMessage>();
    message->kind = SystemMessage::Kind::kRemoteNotification;
    message->remotePayload = payload;
    PushMessage(std::move(message));
}

void HeadlessHost::InjectDeviceToken(const std::vector<uint8_t>& token)
{
    auto message = std::make_shared<SystemMessage>();
    message->kind = SystemMessage::Kind::kRegisteredForRemoteNotifications;
    message->deviceToken = token;
    PushMessage(std::move(message));
}

void HeadlessHost::InjectRemoteRegistrationError(const SystemError& error)
{
    auto message = std::make_shared<SystemMessage>();
    message->kind = SystemMessage::Kind::kFailedToRegisterForRemoteNotifications;
    message->error = error;
    PushMessage(std::move(message));
}

void HeadlessHost::InjectOpenURL(const OpenURLRequest& request)
{
    auto message = std::make_shared<SystemMessage>();
    message->kind = SystemMessage::Kind::kOpenURL;
    message->openURL = request;
    PushMessage(std::move(message));
}

// Zero and negative steps are ignored. Nothing is notified, so a thread sleeping in WaitUntil is
// not woken by the change.
void HeadlessHost::AdvanceTime(double seconds)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (seconds > 0.0)
        m_Now += seconds;
}

} // namespace UIKit
