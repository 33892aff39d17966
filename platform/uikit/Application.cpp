/*
 * Runs the one application object: it takes events from a windowed or headless host and turns them
 * into delegate calls, notifications, touches on views and keyboard state. The run loop passes
 * host events to HandleHostEvent and lays out the windows at the end of a pass. Main shows the
 * required order: create, launch, loop, destroy. Touches go through HandleTouch, DeliverTouches
 * and FinishTouches, which share the active list and the touch pool. Windows, views and the first
 * responder are raw pointers, so their removal must be reported through UnregisterWindow,
 * ViewLeftHierarchy and ViewWillBeDestroyed.
 */
#include "platform/uikit/Application.h"

#include "platform/uikit/HeadlessHost.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/Touch.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "platform/uikit/detail/PointerSnapshot.h"

#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace UIKit
{

namespace
{
Application* gApplication = nullptr;

// A begin this soon and this close to the previous tap's end counts as the next tap.
constexpr double kMultiTapInterval = 0.35;
// Straight-line distance from where the previous touch ended to where the new one begins.
constexpr float kMultiTapDistance = 20.0f;
// Finished touches stay allocated for this many later touches, so a new touch never
// reuses the address of one that a touch table may still hold for the current frame.
constexpr size_t kRetiredTouchCount = 64;
// Touches freed past the retired ones, kept for the next fingers down.
constexpr size_t kSpareTouchCount = 8;
} // namespace

const char* HostKindName(HostKind kind)
{
    switch (kind)
    {
        case HostKind::kAuto: return "auto";
        case HostKind::kHeadless: return "headless";
        case HostKind::kWindowed: return "windowed";
    }
    return "unknown";
}

Application* Application::Create(const HostOptions& options, ApplicationDelegate* delegate)
{
    if (gApplication != nullptr)
    {
        ZZ_LOG_ERROR("An application exists already; destroy it before creating another.");
        return nullptr;
    }
    std::unique_ptr<Host> host;
    // An explicit request for a window never falls back: if the host cannot start, the result is
    // null. The automatic kind tries a window only when a display is available, and turns to the
    // headless host when that fails.
    if (options.kind == HostKind::kWindowed || (options.kind == HostKind::kAuto && IsDisplayAvailable()))
    {
        host = CreateWindowedHost();
        if (!host->Start(options))
        {
            host.reset();
            if (options.kind == HostKind::kWindowed)
            {
                ZZ_LOG_ERROR("The windowed host could not start; no application was made.");
                return nullptr;
            }
            ConsolePrintf("No window could be opened; running headless.\n");
        }
    }
    if (!host)
    {
        host = std::make_unique<HeadlessHost>();
        host->Start(options);
    }
    gApplication = new Application(std::move(host), delegate);
    // A negative height becomes 0, so the keyboard frame never has a negative height.
    gApplication->m_KeyboardHeightPoints = std::max(0.0f, options.keyboardHeight);
    gApplication->m_KeepsWindowShape = options.keepWindowShape;
    return gApplication;
}

void Application::Destroy()
{
    // The pointer is cleared only after the delete, so code that runs during destruction still
    // reaches the application through Shared.
    delete gApplication;
    gApplication = nullptr;
}

Application* Application::Shared()
{
    return gApplication;
}

int Application::Main(int argc, char** argv, ApplicationDelegate& delegate, const HostOptions& options)
{
    Application* app = Create(options, &delegate);
    if (app == nullptr)
        return 1;
    LaunchOptions launch;
    // A null argument becomes an empty string, which keeps the positions of the others.
    for (int i = 0; i < argc; ++i)
        launch.arguments.emplace_back(argv[i] ? argv[i] : "");
    app->Launch(launch);
    app->GetMainRunLoop().Run();
    // Read now, because Destroy frees the object that holds it.
    const int status = app->GetExitStatus();
    Destroy();
    return status;
}

// Lists that touch handling fills again and again, keeping their capacity. The views, forView and
// event members serve only the outermost delivery; a nested one uses lists of its own.
struct Application::TouchScratch
{
    std::vector<Touch*> changed;
    std::vector<View*> views;
    TouchSet forView;
    TouchEvent event;
    std::vector<Touch*> finished;
};

Application::TouchScratch& Application::Scratch()
{
    if (!m_TouchScratch)
        m_TouchScratch = std::make_unique<TouchScratch>();
    return *m_TouchScratch;
}

Application::Application(std::unique_ptr<Host> host, ApplicationDelegate* delegate)
    : m_Host(std::move(host)), m_Delegate(delegate)
{
    // The run loop works on a reference to the host, so the host must outlive it; the destructor
    // releases them in that order.
    m_RunLoop = std::make_unique<RunLoop>(*m_Host);
    m_RunLoop->SetEventHandler([this](HostEvent& e) { HandleHostEvent(e); });
    m_RunLoop->SetEndOfPassHandler([this] { LayoutWindows(); });
    // The screen takes its size and scale from the host before it is asked for its natural
    // orientation.
    RefreshScreenFromHost();
    m_DeviceOrientation = m_MainScreen.GetNaturalOrientation();
    m_StatusBarOrientation = m_DeviceOrientation;
    // The touches held at once (the retired ones and a hand's worth down) and the delivery's
    // lists are made now: delivering touches takes nothing from the heap.
    m_Touches.reserve(kRetiredTouchCount + kSpareTouchCount + 1);
    m_ActiveTouchList.reserve(kSpareTouchCount);
    m_SpareTouches.reserve(kRetiredTouchCount + kSpareTouchCount);
    // 64 + 8 = 72 touches are made up front: a full set of retired ones and eight fingers down. A
    // further touch is allocated in HandleTouch.
    for (size_t i = 0; i < kRetiredTouchCount + kSpareTouchCount; ++i)
        m_SpareTouches.push_back(std::unique_ptr<Touch>(new Touch()));
    TouchScratch& scratch = Scratch();
    scratch.changed.reserve(kSpareTouchCount);
    scratch.views.reserve(kSpareTouchCount);
    scratch.forView.reserve(kSpareTouchCount);
    scratch.event.m_AllTouches.reserve(kSpareTouchCount);
    scratch.finished.reserve(kSpareTouchCount);
}

void Application::HoldPresented(std::shared_ptr<void> presented)
{
    if (presented == nullptr)
        return;
    // Holding the same object twice stores it once, so a single TakePresented gives it up.
    for (const std::shared_ptr<void>& held : m_Presented)
        if (held.get() == presented.get())
            return;
    m_Presented.push_back(std::move(presented));
}

std::shared_ptr<void> Application::TakePresented(const void* presented)
{
    for (auto it = m_Presented.begin(); it != m_Presented.end(); ++it)
        if (it->get() == presented)
        {
            // Moved out before the erase, so the object is not destroyed while the list is being
            // changed; the caller receives the hold and decides when it goes.
            std::shared_ptr<void> held = std::move(*it);
            m_Presented.erase(it);
            return held;
        }
    return nullptr;
}

Application::~Application()
{
    // Presented controllers may release views and windows; they go while everything stands.
    while (!m_Presented.empty())
    {
        // The entry leaves the list before the local releases it at the end of the loop body.
        // Whatever that release triggers, such as another TakePresented, finds a consistent list.
        std::shared_ptr<void> held = std::move(m_Presented.back());
        m_Presented.pop_back();
    }
    // Windows are hidden while the host is still running.
    for (Window* w : m_Windows)
        m_Host->HideWindow(*w);
    m_Host->Stop();
    m_Windows.clear();
    m_ActiveTouchList.clear();
    m_Touches.clear();
    // The run loop goes before the host it refers to.
    m_RunLoop.reset();
    m_Host.reset();
}

HostKind Application::GetHostKind() const
{
    return m_Host->GetKind();
}

HeadlessHost* Application::GetHeadlessHost() const
{
    // The host's kind decides whether the cast is valid; for other hosts the result is null.
    return m_Host->GetKind() == HostKind::kHeadless ? static_cast<HeadlessHost*>(m_Host.get()) : nullptr;
}

void Application::RefreshScreenFromHost()
{
    m_MainScreen.m_Size = m_Host->GetScreenSize();
    m_MainScreen.m_Scale = m_Host->GetScreenScale();
}

void Application::SetStatusBarOrientation(int orientation)
{
    if (orientation == m_StatusBarOrientation)
        return;
    // Both notifications go out before the member changes: observers still read the old
    // orientation from the application and find the new one in the user info.
    NotificationCenter::Default().Post(kApplicationWillChangeStatusBarFrameNotification, this);
    NotificationCenter::Default().Post(kApplicationWillChangeStatusBarOrientationNotification, this,
                                       {{"orientation", static_cast<int64_t>(orientation)}});
    m_StatusBarOrientation = orientation;
}

void Application::SetStatusBarHidden(bool hidden, bool /*animated*/)
{
    if (hidden == m_StatusBarHidden)
        return;
    // Posted first, so GetStatusBarFrame still gives the old frame to observers.
    NotificationCenter::Default().Post(kApplicationWillChangeStatusBarFrameNotification, this);
    m_StatusBarHidden = hidden;
}

void Application::SetStatusBarStyle(int style, bool /*animated*/)
{
    m_StatusBarStyle = style;
}

Rect Application::GetStatusBarFrame() const
{
    if (m_StatusBarHidden)
        return Rect{};
    return MakeRect(0.0f, 0.0f, m_MainScreen.GetBounds().size.width, kStatusBarHeight);
}

void Application::Launch(const LaunchOptions& options)
{
    // The delegate has finished launching before observers hear of it, and activation comes later
    // still.
    if (m_Delegate)
        m_Delegate->DidFinishLaunching(*this, options);
    NotificationCenter::Default().Post(kApplicationDidFinishLaunchingNotification, this);
    // Activation follows on the loop's first pass, after launching has returned.
    m_RunLoop->DispatchAsync([this] { HandleLifecycle(LifecycleEvent::kDidBecomeActive); });
}

void Application::Terminate(int exitStatus)
{
    if (m_Terminated)
        return;
    // Set first, so a Terminate called from the delegate or an observer returns at once. The exit
    // status of the first call stands.
    m_Terminated = true;
    m_ExitStatus = exitStatus;
    if (m_Delegate)
        m_Delegate->WillTerminate(*this);
    NotificationCenter::Default().Post(kApplicationWillTerminateNotification, this);
    m_RunLoop->Stop();
}

Rect Application::GetKeyboardFrame() const
{
    // The key window's size is used, or the screen's when there is no key window. With a height of
    // 768 and a 300 point keyboard the top is 468 while shown; hidden, it is 768, just below the
    // visible area.
    Size area = m_MainScreen.GetBounds().size;
    if (m_KeyWindow)
        area = m_KeyWindow->GetBounds().size;
    const float top = m_KeyboardShown ? area.height - m_KeyboardHeightPoints : area.height;
    return MakeRect(0.0f, top, area.width, m_KeyboardHeightPoints);
}

void Application::EndGeneratingDeviceOrientationNotifications()
{
    // Surplus calls are ignored, so the count never becomes negative.
    if (m_GeneratingOrientation > 0)
        --m_GeneratingOrientation;
}

void Application::RegisterWindow(Window* window)
{
    // Registering a window twice keeps one entry, so it is laid out once per pass.
    if (std::find(m_Windows.begin(), m_Windows.end(), window) == m_Windows.end())
        m_Windows.push_back(window);
}

void Application::UnregisterWindow(Window* window)
{
    m_Windows.erase(std::remove(m_Windows.begin(), m_Windows.end(), window), m_Windows.end());
    // The key role passes to the most recently registered window that remains.
    if (m_KeyWindow == window)
        m_KeyWindow = m_Windows.empty() ? nullptr : m_Windows.back();
    // A finger may still be down in the window. Its touch stays active and only loses the pointer,
    // so its end can still be matched.
    for (Touch* t : m_ActiveTouchList)
        if (t->m_Window == window)
            t->m_Window = nullptr;
    // Dropping the focus also hides the keyboard.
    if (m_FirstResponder && m_FirstResponder->GetWindow() == window)
        SetFirstResponder(nullptr);
}

void Application::MakeKeyWindow(Window* window)
{
    m_KeyWindow = window;
}

bool Application::SetFirstResponder(View* view)
{
    if (view == m_FirstResponder)
        return true;
    // Assigned before the keyboard changes, so observers of its notifications see the new
    // responder. Moving the focus from one view to another leaves the keyboard up and posts
    // nothing, since ShowKeyboard returns when the state is the same.
    m_FirstResponder = view;
    ShowKeyboard(view != nullptr);
    return true;
}

void Application::ShowKeyboard(bool show)
{
    if (show == m_KeyboardShown)
        return;
    m_KeyboardShown = show;
    m_Host->SetTextInputActive(show);
    // Built after the flag has changed, so it carries the frame the keyboard ends at.
    const NotificationUserInfo info{{kKeyboardFrameEndUserInfoKey, GetKeyboardFrame()}};
    NotificationCenter::Default().Post(show ? kKeyboardWillShowNotification : kKeyboardWillHideNotification, nullptr,
                                       info);
    // The "did" half follows on a later pass, as after the keyboard's animation.
    m_RunLoop->DispatchAsync([show, info] {
        // Both values are copies, so this reports the change it was queued for, even if the
        // keyboard has been switched again since.
        NotificationCenter::Default().Post(show ? kKeyboardDidShowNotification : kKeyboardDidHideNotification,
                                           nullptr, info);
    });
}

void Application::ViewLeftHierarchy(View* view)
{
    // A branch that leaves takes the focus with it when the responder lies inside.
    if (m_FirstResponder && m_FirstResponder->IsDescendantOf(view))
        SetFirstResponder(nullptr);
}

void Application::ViewWillBeDestroyed(View* view)
{
    // Goes through retired touches as well as active ones, because a touch table may still hold a
    // retired touch and ask for its view.
    for (const std::unique_ptr<Touch>& t : m_Touches)
        if (t->m_View == view)
            t->m_View = nullptr;
    if (m_FirstResponder == view)
        SetFirstResponder(nullptr);
}

void Application::LayoutWindows()
{
    // Layout can open or close windows, which changes m_Windows, so the loop runs over a snapshot.
    const detail::PointerSnapshot<Window> windows(m_Windows);
    for (Window* w : windows)
        w->LayoutIfNeeded();
}

void Application::HandleHostEvent(HostEvent& event)
{
    // An event without a receiver, such as text with no first responder, is dropped.
    switch (event.kind)
    {
        case HostEvent::Kind::kTouch:
            HandleTouch(event);
            break;
        case HostEvent::Kind::kLifecycle:
            HandleLifecycle(event.lifecycle);
            break;
        case HostEvent::Kind::kText:
            if (m_FirstResponder)
                m_FirstResponder->InsertText(event.text);
            break;
        case HostEvent::Kind::kKey:
            if (m_FirstResponder)
                m_FirstResponder->HandleKeyCommand(event.key, event.commandModifier);
            break;
        case HostEvent::Kind::kDeviceOrientation:
            HandleDeviceOrientation(event.orientation);
            break;
        case HostEvent::Kind::kKeyState:
            if (m_Delegate && event.keyName)
                m_Delegate->HardwareKeyChanged(*this, event.keyName, event.keyDown);
            break;
        case HostEvent::Kind::kScroll:
            if (m_Delegate)
                m_Delegate->ScrollWheelMoved(*this, event.scrollX, event.scrollY);
            break;
        case HostEvent::Kind::kSystemMessage:
            if (event.message)
                HandleSystemMessage(*event.message);
            break;
        case HostEvent::Kind::kWindowResized:
        {
            // The screen is refreshed first, so the window's resize handling sees the new size.
            RefreshScreenFromHost();
            // A resize that names no window applies to the key window.
            Window* window = event.window ? event.window : m_KeyWindow;
            if (window)
                window->HostResized(event.size);
            break;
        }
    }
}

void Application::HandleSystemMessage(const SystemMessage& message)
{
    if (m_Delegate == nullptr)
        return;
    switch (message.kind)
    {
        case SystemMessage::Kind::kLocalNotification:
            m_Delegate->DidReceiveLocalNotification(*this, message.localNotification);
            break;
        case SystemMessage::Kind::kRemoteNotification:
            m_Delegate->DidReceiveRemoteNotification(*this, message.remotePayload);
            break;
        case SystemMessage::Kind::kRegisteredForRemoteNotifications:
            m_Delegate->DidRegisterForRemoteNotifications(*this, message.deviceToken);
            break;
        case SystemMessage::Kind::kFailedToRegisterForRemoteNotifications:
            m_Delegate->DidFailToRegisterForRemoteNotifications(*this, message.error);
            break;
        case SystemMessage::Kind::kOpenURL:
            m_Delegate->OpenURL(*this, message.openURL);
            break;
    }
}

void Application::HandleLifecycle(LifecycleEvent event)
{
    // Hosts report what their windowing system saw; keep the delegate's sequence
    // well-formed (active <-> inactive <-> background) whatever the order.
    switch (event)
    {
        case LifecycleEvent::kDidBecomeActive:
            if (m_State == ApplicationState::kActive)
                return;
            // Coming from the background, the foreground step is played first, so the delegate
            // hears WillEnterForeground and then DidBecomeActive.
            if (m_State == ApplicationState::kBackground)
                HandleLifecycle(LifecycleEvent::kWillEnterForeground);
            m_State = ApplicationState::kActive;
            if (m_Delegate)
                m_Delegate->DidBecomeActive(*this);
            NotificationCenter::Default().Post(kApplicationDidBecomeActiveNotification, this);
            return;
        case LifecycleEvent::kWillResignActive:
            if (m_State != ApplicationState::kActive)
                return;
            // Views get their cancelled touches while the state is still active, before the
            // delegate learns of the change. No touch stays down across an interruption.
            CancelAllTouches();
            m_State = ApplicationState::kInactive;
            if (m_Delegate)
                m_Delegate->WillResignActive(*this);
            NotificationCenter::Default().Post(kApplicationWillResignActiveNotification, this);
            return;
        case LifecycleEvent::kDidEnterBackground:
            if (m_State == ApplicationState::kBackground)
                return;
            // An active application passes through inactive here; an inactive one returns from
            // this call at once, so WillResignActive is not repeated.
            HandleLifecycle(LifecycleEvent::kWillResignActive);
            m_State = ApplicationState::kBackground;
            if (m_Delegate)
                m_Delegate->DidEnterBackground(*this);
            NotificationCenter::Default().Post(kApplicationDidEnterBackgroundNotification, this);
            return;
        case LifecycleEvent::kWillEnterForeground:
            if (m_State != ApplicationState::kBackground)
                return;
            // Returning from the background only reaches inactive; becoming active needs its own
            // event.
            m_State = ApplicationState::kInactive;
            if (m_Delegate)
                m_Delegate->WillEnterForeground(*this);
            NotificationCenter::Default().Post(kApplicationWillEnterForegroundNotification, this);
            return;
        // Passed on in every state and changes none.
        case LifecycleEvent::kMemoryWarning:
            if (m_Delegate)
                m_Delegate->DidReceiveMemoryWarning(*this);
            NotificationCenter::Default().Post(kApplicationDidReceiveMemoryWarningNotification, this);
            return;
        case LifecycleEvent::kTerminate:
            Terminate(0);
            return;
    }
}

void Application::HandleDeviceOrientation(int orientation)
{
    // Values outside the range of the four interface orientations and repeats of the current one
    // are ignored.
    if (orientation < kOrientationPortrait || orientation > kOrientationLandscapeLeft ||
        orientation == m_DeviceOrientation)
        return;
    m_DeviceOrientation = orientation;
    // Only the notification depends on the begin and end count; the windows below are updated
    // either way.
    if (IsGeneratingDeviceOrientationNotifications())
        NotificationCenter::Default().Post(kDeviceOrientationDidChangeNotification, this);
    const detail::PointerSnapshot<Window> windows(m_Windows);
    for (Window* w : windows)
        w->UpdateOrientation();
}

void Application::HandleTouch(const HostEvent& event)
{
    const double now = m_Host->Now();
    // Only active touches are searched, so a finger number can be used again once its touch has
    // ended.
    auto found = std::find_if(m_ActiveTouchList.begin(), m_ActiveTouchList.end(),
                              [&event](const Touch* t) { return t->m_Finger == event.finger; });
    Touch* touch = found != m_ActiveTouchList.end() ? *found : nullptr;

    TouchPhase phase = event.phase;
    if (phase == TouchPhase::kStationary)
        return;
    if (touch == nullptr)
    {
        // Moves and ends of a finger we never saw begin (it went down before the window
        // had focus, or its begin was cancelled) are dropped.
        if (phase != TouchPhase::kBegan)
            return;
        // A touch that names no window belongs to the key window. Without a visible window the
        // begin is dropped, and the finger's later events with it.
        Window* window = event.window ? event.window : m_KeyWindow;
        if (window == nullptr || window->IsHidden())
            return;
        if (m_SpareTouches.empty())
        {
            m_Touches.push_back(std::unique_ptr<Touch>(new Touch()));
        }
        else
        {
            // The reused touch is overwritten with a fresh one below, so nothing of an earlier
            // finger carries over.
            m_Touches.push_back(std::move(m_SpareTouches.back()));
            m_SpareTouches.pop_back();
            *m_Touches.back() = Touch();
        }
        touch = m_Touches.back().get();
        touch->m_Finger = event.finger;
        touch->m_Window = window;
        // The view is found once, at the begin, and later events of this finger go to it wherever
        // the finger moves. When nothing is hit the touch is still tracked but reaches no view.
        touch->m_View = window->HitTest(window->ConvertPointFromView(event.location, nullptr));
        touch->m_Location = event.location;
        touch->m_PreviousLocation = event.location;
        const float dx = event.location.x - m_LastTapLocation.x;
        const float dy = event.location.y - m_LastTapLocation.y;
        // A negative time means that no touch has ended yet. If a single tap ended at time 10.0 at
        // (100, 100), a begin at 10.3 at (112, 109) is 0.3 later and sqrt(144 + 81) = 15 away, so
        // its tap count is 2.
        const bool nextTap = m_LastTapTime >= 0.0 && now - m_LastTapTime <= kMultiTapInterval &&
                             std::sqrt(dx * dx + dy * dy) <= kMultiTapDistance;
        touch->m_TapCount = nextTap ? m_LastTapCount + 1 : 1;
        m_ActiveTouchList.push_back(touch);
    }
    else
    {
        // A second begin for a finger that is down is a move.
        if (phase == TouchPhase::kBegan)
            phase = TouchPhase::kMoved;
        touch->m_PreviousLocation = touch->m_Location;
        touch->m_Location = event.location;
        if (phase == TouchPhase::kEnded)
        {
            // Recorded only for a real end; a cancelled touch leaves the tap history alone.
            m_LastTapLocation = event.location;
            m_LastTapTime = now;
            m_LastTapCount = touch->m_TapCount;
        }
    }
    std::vector<Touch*>& changed = Scratch().changed;
    changed.assign(1, touch);
    DeliverTouches(changed, phase, now);
    FinishTouches();
}

void Application::CancelAllTouches()
{
    if (m_ActiveTouchList.empty())
        return;
    const double now = m_Host->Now();
    // The active list itself is the changed list, so each finger is cancelled in one delivery.
    // FinishTouches then takes them off the list.
    DeliverTouches(m_ActiveTouchList, TouchPhase::kCancelled, now);
    FinishTouches();
}

void Application::DeliverTouches(const std::vector<Touch*>& changed, TouchPhase phase, double timestamp)
{
    // Fingers that did not change are marked stationary, which also keeps FinishTouches from
    // retiring them.
    for (Touch* t : m_ActiveTouchList)
        if (std::find(changed.begin(), changed.end(), t) == changed.end())
            t->m_Phase = TouchPhase::kStationary;
    for (Touch* t : changed)
    {
        t->m_Phase = phase;
        t->m_Timestamp = timestamp;
    }

    // One call per view, with that view's changed touches, and the touches of its window.
    const bool outermost = m_DeliveryDepth == 0;
    // Restores the depth on every way out, exceptions included. A view's handler can start another
    // delivery, for example by making the application resign active; the depth tells that inner
    // delivery to leave the shared lists alone, which the outer loop is still reading.
    struct Depth
    {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_DeliveryDepth);
    std::vector<View*> ownViews;
    TouchSet ownForView;
    TouchEvent ownEvent;
    std::vector<View*>& views = outermost ? Scratch().views : ownViews;
    views.clear();
    // Collects each view once, in the order of its first changed touch; touches without a view are
    // skipped.
    for (Touch* t : changed)
        if (t->m_View && std::find(views.begin(), views.end(), t->m_View) == views.end())
            views.push_back(t->m_View);
    for (View* view : views)
    {
        TouchSet& forView = outermost ? Scratch().forView : ownForView;
        TouchEvent& event = outermost ? Scratch().event : ownEvent;
        forView.clear();
        event.m_AllTouches.clear();
        event.m_Timestamp = timestamp;
        Window* window = nullptr;
        // The set gets only the changed touches of this view, and the window found here selects
        // the touches for the event.
        for (Touch* t : changed)
            if (t->m_View == view)
            {
                forView.push_back(t);
                window = t->m_Window;
            }
        // With fingers 1 and 2 down in one window and only finger 1 moving, the view receives
        // finger 1 in the set and both fingers in the event.
        for (Touch* t : m_ActiveTouchList)
            if (t->m_Window == window)
                event.m_AllTouches.push_back(t);
        switch (phase)
        {
            case TouchPhase::kBegan: view->TouchesBegan(forView, event); break;
            case TouchPhase::kMoved: view->TouchesMoved(forView, event); break;
            case TouchPhase::kEnded: view->TouchesEnded(forView, event); break;
            case TouchPhase::kCancelled: view->TouchesCancelled(forView, event); break;
            case TouchPhase::kStationary: break;
        }
    }
}

void Application::FinishTouches()
{
    std::vector<Touch*>& finished = Scratch().finished;
    finished.clear();
    // Gathered before the removal, because the phase is what tells a finished touch from an active
    // one.
    for (Touch* t : m_ActiveTouchList)
        if (t->m_Phase == TouchPhase::kEnded || t->m_Phase == TouchPhase::kCancelled)
            finished.push_back(t);
    if (finished.empty())
        return;
    m_ActiveTouchList.erase(std::remove_if(m_ActiveTouchList.begin(), m_ActiveTouchList.end(),
                                           [&finished](Touch* t) {
                                               return std::find(finished.begin(), finished.end(), t) !=
                                                      finished.end();
                                           }),
                            m_ActiveTouchList.end());
    // m_Touches holds active and retired touches, oldest first; free the oldest retired ones.
    size_t retired = m_Touches.size() - m_ActiveTouchList.size();
    // With 66 touches held and one of them active, 65 are retired, so one is released and 64 stay.
    for (auto it = m_Touches.begin(); it != m_Touches.end() && retired > kRetiredTouchCount;)
    {
        Touch* t = it->get();
        // A finger held for a long time can sit at the front of the list. It is stepped over,
        // since its address is still in use.
        const bool active = std::find(m_ActiveTouchList.begin(), m_ActiveTouchList.end(), t) != m_ActiveTouchList.end();
        if (!active)
        {
            // Up to eight released touches go back to the pool; past that the erase below frees
            // them.
            if (m_SpareTouches.size() < kSpareTouchCount)
                m_SpareTouches.push_back(std::move(*it));
            it = m_Touches.erase(it);
            --retired;
        }
        else
        {
            ++it;
        }
    }
}

} // namespace UIKit
