#pragma once
// Named notifications with an object and a small user-info dictionary, posted and
// delivered synchronously on the main thread, observers in registration order.

#include "platform/uikit/Geometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace UIKit
{

using NotificationValue = std::variant<std::monostate, int64_t, double, std::string, Rect, const void*>;
using NotificationUserInfo = std::map<std::string, NotificationValue>;

struct Notification
{
    std::string name;
    const void* object = nullptr;
    NotificationUserInfo userInfo;
};

// Names of the notifications this layer posts itself.
extern const char* const kKeyboardWillShowNotification;
extern const char* const kKeyboardDidShowNotification;
extern const char* const kKeyboardWillHideNotification;
extern const char* const kKeyboardDidHideNotification;
extern const char* const kKeyboardDidChangeFrameNotification;
extern const char* const kDeviceOrientationDidChangeNotification;
// The application's life-cycle notifications, posted after the delegate's method with the
// application as the object.
extern const char* const kApplicationDidFinishLaunchingNotification;
extern const char* const kApplicationDidBecomeActiveNotification;
extern const char* const kApplicationWillResignActiveNotification;
extern const char* const kApplicationDidEnterBackgroundNotification;
extern const char* const kApplicationWillEnterForegroundNotification;
extern const char* const kApplicationWillTerminateNotification;
extern const char* const kApplicationDidReceiveMemoryWarningNotification;
extern const char* const kApplicationSignificantTimeChangeNotification;
extern const char* const kApplicationWillChangeStatusBarFrameNotification;
extern const char* const kApplicationWillChangeStatusBarOrientationNotification;
// User-info key of the keyboard notifications: the keyboard's final frame (Rect, window points).
extern const char* const kKeyboardFrameEndUserInfoKey;

class NotificationCenter
{
public:
    using ObserverId = uint64_t;
    using Callback = std::function<void(const Notification&)>;

    // The application's center.
    static NotificationCenter& Default();

    // Observes name (empty: every name) from sender (null: any sender). The owner tag
    // lets RemoveObserversOf drop all of one observer's registrations.
    ObserverId AddObserver(const std::string& name, const void* sender, Callback callback, const void* owner = nullptr);
    void RemoveObserver(ObserverId id);
    void RemoveObserversOf(const void* owner);
    void Post(const std::string& name, const void* object = nullptr, NotificationUserInfo userInfo = {});

private:
    struct Observer
    {
        ObserverId id;
        std::string name;
        const void* sender;
        const void* owner;
        Callback callback;
    };
    std::vector<Observer> m_Observers;
    ObserverId m_NextId = 1;
};

} // namespace UIKit
