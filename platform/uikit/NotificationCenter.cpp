/*
 * Defines the notification names and delivers posts to matching observers before Post returns.
 * Observers sit in one list in registration order, each with an id, a name and sender filter, and
 * an owner tag. Post first collects the ids that match and then looks each one up again, so
 * callbacks are free to change the list or post again.
 */
#include "platform/uikit/NotificationCenter.h"

#include <algorithm>

namespace UIKit
{

// One table for the names this layer posts.
const char* const kKeyboardWillShowNotification = "KeyboardWillShow";
const char* const kKeyboardDidShowNotification = "KeyboardDidShow";
const char* const kKeyboardWillHideNotification = "KeyboardWillHide";
const char* const kKeyboardDidHideNotification = "KeyboardDidHide";
const char* const kKeyboardDidChangeFrameNotification = "KeyboardDidChangeFrame";
const char* const kDeviceOrientationDidChangeNotification = "DeviceOrientationDidChange";
const char* const kKeyboardFrameEndUserInfoKey = "KeyboardFrameEnd";
const char* const kApplicationDidFinishLaunchingNotification = "ApplicationDidFinishLaunching";
const char* const kApplicationDidBecomeActiveNotification = "ApplicationDidBecomeActive";
const char* const kApplicationWillResignActiveNotification = "ApplicationWillResignActive";
const char* const kApplicationDidEnterBackgroundNotification = "ApplicationDidEnterBackground";
const char* const kApplicationWillEnterForegroundNotification = "ApplicationWillEnterForeground";
const char* const kApplicationWillTerminateNotification = "ApplicationWillTerminate";
const char* const kApplicationDidReceiveMemoryWarningNotification = "ApplicationDidReceiveMemoryWarning";
const char* const kApplicationSignificantTimeChangeNotification = "ApplicationSignificantTimeChange";
const char* const kApplicationWillChangeStatusBarFrameNotification = "ApplicationWillChangeStatusBarFrame";
const char* const kApplicationWillChangeStatusBarOrientationNotification = "ApplicationWillChangeStatusBarOrientation";

NotificationCenter& NotificationCenter::Default()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverId NotificationCenter::AddObserver(const std::string& name, const void* sender,
                                                               Callback callback, const void* owner)
{
    // Ids count up and are not reused, so an old id cannot come to match a later observer.
    const ObserverId id = m_NextId++;
    m_Observers.push_back(Observer{id, name, sender, owner, std::move(callback)});
    return id;
}

void NotificationCenter::RemoveObserver(ObserverId id)
{
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(),
                                     [id](const Observer& o) { return o.id == id; }),
                      m_Observers.end());
}

void NotificationCenter::RemoveObserversOf(const void* owner)
{
    // Observers added without an owner carry a null tag, so passing null removes all of those.
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(),
                                     [owner](const Observer& o) { return o.owner == owner; }),
                      m_Observers.end());
}

void NotificationCenter::Post(const std::string& name, const void* object, NotificationUserInfo userInfo)
{
    // The notification holds its own copy of the name, but the object stays a bare pointer that
    // must be valid during delivery.
    const Notification notification{name, object, std::move(userInfo)};
    // Observers may add or remove observers while one is delivered.
    std::vector<ObserverId> ids;
    // An observer added during delivery is not in this list and first hears the next matching
    // post.
    for (const Observer& o : m_Observers)
        if ((o.name.empty() || o.name == name) && (o.sender == nullptr || o.sender == object))
            ids.push_back(o.id);
    for (ObserverId id : ids)
    {
        // If observers 1, 2 and 3 match and 1 removes 2, the lookup for 2 fails and 3 is still
        // called.
        auto it = std::find_if(m_Observers.begin(), m_Observers.end(), [id](const Observer& o) { return o.id == id; });
        if (it == m_Observers.end())
            continue;
        // The copy keeps the callback alive while it runs, even if it removes its own observer or
        // an addition reallocates the vector.
        Callback callback = it->callback;
        callback(notification);
    }
}

} // namespace UIKit
