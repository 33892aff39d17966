/*
 * Passes system events on to the engine. Four of the deliveries post a notification first and then
 * hand the same value to the engine's store, so observers run before the store is given it. An
 * opened URL is only posted, and a hardware key skips notifications and goes straight to the key
 * states.
 */
#include "Classes/AppSystemEvents.h"

#include "Runtime/Player/PlayerEntryPoints.h"
#include "platform/uikit/NotificationCenter.h"

const char* const kAppNotificationObjectKey = "object";
const char* const kOpenURLUrlKey = "url";
const char* const kOpenURLSourceApplicationKey = "sourceApplication";
const char* const kOpenURLAnnotationKey = "annotation";

namespace
{
void PostWithObject(const char* name, const void* sender, const void* value)
{
    // Only the address travels: the value stays the caller's, so an observer that needs it after
    // the post must copy it.
    UIKit::NotificationCenter::Default().Post(name, sender, {{kAppNotificationObjectKey, value}});
}
} // namespace

void DeliverLocalNotification(const void* sender, const UIKit::LocalNotification& notification)
{
    PostWithObject(kZozezDidReceiveLocalNotification, sender, &notification);
    SendLocalNotification(notification);
}

void DeliverRemoteNotification(const void* sender, const UIKit::PropertyValue& payload)
{
    PostWithObject(kZozezDidReceiveRemoteNotification, sender, &payload);
    SendRemoteNotification(payload);
}

void DeliverDeviceToken(const void* sender, const std::vector<uint8_t>& token)
{
    PostWithObject(kZozezDidRegisterForRemoteNotificationsWithDeviceToken, sender, &token);
    SendDeviceToken(token);
}

void DeliverRemoteRegistrationError(const void* sender, const UIKit::SystemError& error)
{
    PostWithObject(kZozezDidFailToRegisterForRemoteNotificationsWithError, sender, &error);
    SendRemoteRegistrationError(error);
}

bool DeliverOpenURL(const void* sender, const UIKit::OpenURLRequest& request)
{
    UIKit::NotificationUserInfo info;
    info[kOpenURLUrlKey] = request.url;
    if (request.sourceApplication)
        info[kOpenURLSourceApplicationKey] = *request.sourceApplication;
    // This pointer aims into the caller's request, whereas the URL and source go in by value.
    if (request.annotation)
        info[kOpenURLAnnotationKey] = static_cast<const void*>(&*request.annotation);
    UIKit::NotificationCenter::Default().Post(kZozezOnOpenURL, sender, std::move(info));
    return true;
}

void ForwardHardwareKey(const char* keyName, bool down)
{
    const int32_t code = GetKeyCodeForName(keyName);
    // Zero means the name has no key code, so neither its press nor its release is reported.
    if (code != 0)
        ReportKeyState(code, down);
}
