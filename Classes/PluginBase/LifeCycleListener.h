#pragma once
// Hooks through which native plug-ins follow the application without being called by
// name: listener interfaces whose methods are each subscribed to one notification when the
// object implements it (RespondsTo), the names of the notifications the application layer
// posts, and the registration functions. Subscriptions use the default notification
// center with no sender filter and last until the observer is removed. Main thread.

#include "platform/uikit/NotificationCenter.h"

// Notifications for plug-ins, each name its own value. The application delegate posts
// the first five, the root view controller the main-view ones, the game view the rotations.
extern const char* const kZozezDidRegisterForRemoteNotificationsWithDeviceToken;
extern const char* const kZozezDidFailToRegisterForRemoteNotificationsWithError;
extern const char* const kZozezDidReceiveRemoteNotification;
extern const char* const kZozezDidReceiveLocalNotification;
extern const char* const kZozezOnOpenURL;
extern const char* const kZozezMainViewDidDisappear;
extern const char* const kZozezMainViewWillDisappear;
extern const char* const kZozezMainViewDidAppear;
extern const char* const kZozezMainViewWillAppear;
extern const char* const kZozezViewWillRotate;
extern const char* const kZozezViewDidRotate;

// One listener method; a listener answers which ones it implements.
enum class ListenerMethod : int
{
    kDidFinishLaunching,
    kDidBecomeActive,
    kWillResignActive,
    kDidEnterBackground,
    kWillEnterForeground,
    kWillTerminate,
    kDidRegisterForRemoteNotificationsWithDeviceToken,
    kDidFailToRegisterForRemoteNotificationsWithError,
    kDidReceiveRemoteNotification,
    kDidReceiveLocalNotification,
    kOnOpenURL,
    kApplicationDidReceiveMemoryWarning,
    kApplicationSignificantTimeChange,
    kApplicationWillChangeStatusBarFrame,
    kApplicationWillChangeStatusBarOrientation,
    kViewDidDisappear,
    kViewWillDisappear,
    kViewDidAppear,
    kViewWillAppear,
    kCount,
};

// Every method is optional: RespondsTo says which the object implements.
class LifeCycleListener
{
public:
    virtual ~LifeCycleListener() = default;
    virtual bool RespondsTo(ListenerMethod method) const = 0;
    virtual void DidFinishLaunching(const UIKit::Notification&) {}
    virtual void DidBecomeActive(const UIKit::Notification&) {}
    virtual void WillResignActive(const UIKit::Notification&) {}
    virtual void DidEnterBackground(const UIKit::Notification&) {}
    virtual void WillEnterForeground(const UIKit::Notification&) {}
    virtual void WillTerminate(const UIKit::Notification&) {}
};

class AppDelegateListener : public LifeCycleListener
{
public:
    virtual void DidRegisterForRemoteNotificationsWithDeviceToken(const UIKit::Notification&) {}
    virtual void DidFailToRegisterForRemoteNotificationsWithError(const UIKit::Notification&) {}
    virtual void DidReceiveRemoteNotification(const UIKit::Notification&) {}
    virtual void DidReceiveLocalNotification(const UIKit::Notification&) {}
    virtual void OnOpenURL(const UIKit::Notification&) {}
    virtual void ApplicationDidReceiveMemoryWarning(const UIKit::Notification&) {}
    virtual void ApplicationSignificantTimeChange(const UIKit::Notification&) {}
    virtual void ApplicationWillChangeStatusBarFrame(const UIKit::Notification&) {}
    virtual void ApplicationWillChangeStatusBarOrientation(const UIKit::Notification&) {}
};

class MainViewControllerListener
{
public:
    virtual ~MainViewControllerListener() = default;
    virtual bool RespondsTo(ListenerMethod method) const = 0;
    virtual void ViewDidDisappear(const UIKit::Notification&) {}
    virtual void ViewWillDisappear(const UIKit::Notification&) {}
    virtual void ViewDidAppear(const UIKit::Notification&) {}
    virtual void ViewWillAppear(const UIKit::Notification&) {}
};

// The listener must outlive its subscriptions; only the view-controller one can be removed.
void RegisterLifeCycleListener(LifeCycleListener* listener);
void RegisterAppDelegateListener(AppDelegateListener* listener);
void RegisterViewControllerListener(MainViewControllerListener* listener);
// Harmless when nothing is registered.
void UnregisterViewControllerListener(MainViewControllerListener* listener);
