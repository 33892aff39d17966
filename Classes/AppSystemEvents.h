#pragma once
// The names of the notifications the application delegate posts when the system hands it
// a notification, a registration outcome or a URL (always with the delegate as the
// object), the user-info keys they carry, and the delegate's forwarding of hardware keys
// to the engine's input. Main thread.

#include "Classes/PluginBase/LifeCycleListener.h"
#include "platform/uikit/SystemMessages.h"

// User-info keys. The delivered value (a UIKit::LocalNotification, the payload
// UIKit::PropertyValue, the token's std::vector<uint8_t>, the UIKit::SystemError) is
// the pointer under kAppNotificationObjectKey, valid while the notification is posted.
extern const char* const kAppNotificationObjectKey;
// Opened URLs: "url" and "sourceApplication" as text, "annotation" as a pointer to the
// UIKit::PropertyValue; a missing source or annotation leaves its key out.
extern const char* const kOpenURLUrlKey;
extern const char* const kOpenURLSourceApplicationKey;
extern const char* const kOpenURLAnnotationKey;

// Posts the matching notification, then hands the value to the engine's notification
// store (opened URLs reach only the notification's observers; true: handled).
void DeliverLocalNotification(const void* sender, const UIKit::LocalNotification& notification);
void DeliverRemoteNotification(const void* sender, const UIKit::PropertyValue& payload);
void DeliverDeviceToken(const void* sender, const std::vector<uint8_t>& token);
void DeliverRemoteRegistrationError(const void* sender, const UIKit::SystemError& error);
bool DeliverOpenURL(const void* sender, const UIKit::OpenURLRequest& request);

// A hardware key by its key-name table name goes to the input manager's key states;
// names the engine does not know are dropped.
void ForwardHardwareKey(const char* keyName, bool down);
