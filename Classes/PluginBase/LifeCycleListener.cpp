/*
 * Connects listener objects to named notifications. The register functions pair a method
 * identifier with a notification name and a handler, and pass each triple to one shared template,
 * which adds an observer only when the listener says it responds to that method. From then on the
 * notification center calls the handler directly, with no further check here. The listener's
 * address serves both as the call target and as the observer's identity, so the object has to
 * outlive its subscriptions.
 */
#include "Classes/PluginBase/LifeCycleListener.h"

// A const pointer at namespace scope has internal linkage unless an extern declaration comes
// before it, so the header has to stay included above these definitions.
const char* const kZozezDidRegisterForRemoteNotificationsWithDeviceToken =
    "kZozezDidRegisterForRemoteNotificationsWithDeviceToken";
const char* const kZozezDidFailToRegisterForRemoteNotificationsWithError =
    "kZozezDidFailToRegisterForRemoteNotificationsWithError";
const char* const kZozezDidReceiveRemoteNotification = "kZozezDidReceiveRemoteNotification";
const char* const kZozezDidReceiveLocalNotification = "kZozezDidReceiveLocalNotification";
const char* const kZozezOnOpenURL = "kZozezOnOpenURL";
const char* const kZozezMainViewDidDisappear = "kZozezMainViewDidDisappear";
const char* const kZozezMainViewWillDisappear = "kZozezMainViewWillDisappear";
const char* const kZozezMainViewDidAppear = "kZozezMainViewDidAppear";
const char* const kZozezMainViewWillAppear = "kZozezMainViewWillAppear";
const char* const kZozezViewWillRotate = "kZozezViewWillRotate";
const char* const kZozezViewDidRotate = "kZozezViewDidRotate";

namespace
{
// Callers name Listener explicitly: the address of an inherited method has the base class's type,
// so deducing from both arguments could give two different classes.
template <class Listener>
void Subscribe(Listener* listener, ListenerMethod method, const char* name,
               void (Listener::*handler)(const UIKit::Notification&))
{
    // Asked once, at registration. A listener that answers false for kOnOpenURL gets no observer
    // for kZozezOnOpenURL, even if its answer changes later.
    if (!listener->RespondsTo(method))
        return;
    // The lambda captures a raw pointer, which does not keep the listener alive. The last argument
    // is the identity that RemoveObserversOf matches.
    UIKit::NotificationCenter::Default().AddObserver(
        name, nullptr, [listener, handler](const UIKit::Notification& n) { (listener->*handler)(n); }, listener);
}

void SubscribeLifeCycle(LifeCycleListener* l)
{
    using L = LifeCycleListener;
    Subscribe<L>(l, ListenerMethod::kDidFinishLaunching, UIKit::kApplicationDidFinishLaunchingNotification,
                 &L::DidFinishLaunching);
    Subscribe<L>(l, ListenerMethod::kDidBecomeActive, UIKit::kApplicationDidBecomeActiveNotification,
                 &L::DidBecomeActive);
    Subscribe<L>(l, ListenerMethod::kWillResignActive, UIKit::kApplicationWillResignActiveNotification,
                 &L::WillResignActive);
    Subscribe<L>(l, ListenerMethod::kDidEnterBackground, UIKit::kApplicationDidEnterBackgroundNotification,
                 &L::DidEnterBackground);
    Subscribe<L>(l, ListenerMethod::kWillEnterForeground, UIKit::kApplicationWillEnterForegroundNotification,
                 &L::WillEnterForeground);
    Subscribe<L>(l, ListenerMethod::kWillTerminate, UIKit::kApplicationWillTerminateNotification,
                 &L::WillTerminate);
}
} // namespace

// Null is ignored. Nothing here looks for an earlier registration, so a second call adds the
// observers again.
void RegisterLifeCycleListener(LifeCycleListener* listener)
{
    if (listener != nullptr)
        SubscribeLifeCycle(listener);
}

// Includes the six life-cycle subscriptions, so the same object should not also go through
// RegisterLifeCycleListener.
void RegisterAppDelegateListener(AppDelegateListener* listener)
{
    if (listener == nullptr)
        return;
    using L = AppDelegateListener;
    SubscribeLifeCycle(listener);
    Subscribe<L>(listener, ListenerMethod::kDidRegisterForRemoteNotificationsWithDeviceToken,
                 kZozezDidRegisterForRemoteNotificationsWithDeviceToken,
                 &L::DidRegisterForRemoteNotificationsWithDeviceToken);
    Subscribe<L>(listener, ListenerMethod::kDidFailToRegisterForRemoteNotificationsWithError,
                 kZozezDidFailToRegisterForRemoteNotificationsWithError,
                 &L::DidFailToRegisterForRemoteNotificationsWithError);
    Subscribe<L>(listener, ListenerMethod::kDidReceiveRemoteNotification, kZozezDidReceiveRemoteNotification,
                 &L::DidReceiveRemoteNotification);
    Subscribe<L>(listener, ListenerMethod::kDidReceiveLocalNotification, kZozezDidReceiveLocalNotification,
                 &L::DidReceiveLocalNotification);
    Subscribe<L>(listener, ListenerMethod::kOnOpenURL, kZozezOnOpenURL, &L::OnOpenURL);
    // The remaining four events use UIKit's own notification names instead of the kZozez ones.
    Subscribe<L>(listener, ListenerMethod::kApplicationDidReceiveMemoryWarning,
                 UIKit::kApplicationDidReceiveMemoryWarningNotification, &L::ApplicationDidReceiveMemoryWarning);
    Subscribe<L>(listener, ListenerMethod::kApplicationSignificantTimeChange,
                 UIKit::kApplicationSignificantTimeChangeNotification, &L::ApplicationSignificantTimeChange);
    Subscribe<L>(listener, ListenerMethod::kApplicationWillChangeStatusBarFrame,
                 UIKit::kApplicationWillChangeStatusBarFrameNotification, &L::ApplicationWillChangeStatusBarFrame);
    Subscribe<L>(listener, ListenerMethod::kApplicationWillChangeStatusBarOrientation,
                 UIKit::kApplicationWillChangeStatusBarOrientationNotification,
                 &L::ApplicationWillChangeStatusBarOrientation);
}

// Adds only the four appearance events; unlike the app delegate registration, it brings no
// life-cycle events with it.
void RegisterViewControllerListener(MainViewControllerListener* listener)
{
    if (listener == nullptr)
        return;
    using L = MainViewControllerListener;
    Subscribe<L>(listener, ListenerMethod::kViewDidDisappear, kZozezMainViewDidDisappear, &L::ViewDidDisappear);
    Subscribe<L>(listener, ListenerMethod::kViewWillDisappear, kZozezMainViewWillDisappear, &L::ViewWillDisappear);
    Subscribe<L>(listener, ListenerMethod::kViewDidAppear, kZozezMainViewDidAppear, &L::ViewDidAppear);
    Subscribe<L>(listener, ListenerMethod::kViewWillAppear, kZozezMainViewWillAppear, &L::ViewWillAppear);
}

// Takes the same pointer type as the registration, so the identity matches. Call it before the
// listener is destroyed.
void UnregisterViewControllerListener(MainViewControllerListener* listener)
{
    // The main-view names are the only ones a view-controller listener subscribes to.
    UIKit::NotificationCenter::Default().RemoveObserversOf(listener);
}
