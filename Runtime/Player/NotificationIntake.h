#pragma once
// The engine's store of what the system delivers about notifications: the local
// notifications and parsed remote notifications received (at launch and while running),
// the latest remote-notification device token and the latest registration error text,
// plus the tables between calendar numbers and calendar identifiers. Entries stay until
// the store is cleared at shutdown. Main thread only.

#include "platform/uikit/SystemMessages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One remote notification as the engine keeps it.
struct RemoteNotificationRecord
{
    std::string alertBody;
    bool showView = true;
    int32_t badge = 0;
    std::string soundName;
    // Every top-level payload key besides "aps"; none when there is no other key.
    std::optional<UIKit::PropertyValue::Dictionary> userInfo;
};

void QueueLocalNotification(const UIKit::LocalNotification& notification);
void QueueRemoteNotification(const UIKit::PropertyValue& payload);
void SetDeviceToken(const std::vector<uint8_t>& token);
// The error's description, or "unknown error" when it has none.
void SetRemoteRegistrationError(const UIKit::SystemError& error);
RemoteNotificationRecord ParseRemoteNotification(const UIKit::PropertyValue& payload);

// Valid until the next queueing call or ClearNotificationIntake.
const std::vector<UIKit::LocalNotification>& GetLocalNotificationQueue();
const std::vector<RemoteNotificationRecord>& GetRemoteNotificationQueue();
// None before a token arrived.
const std::optional<std::vector<uint8_t>>& GetDeviceToken();
const std::string& GetRemoteRegistrationError();
// Empties the queues and forgets the token and the error text.
void ClearNotificationIntake();

// Builds the tables between calendar numbers and identifiers, once at start-up: numbers
// 0 to 6, and 7 to 10 as well when the system's version compares (by its digit runs) as
// 4.0 or later. A second call builds them again for the version given.
void BuildCalendarTables(const char* systemVersion);
// Calendar number to identifier and back, from the tables; "" and -1 when not entered.
const char* CalendarIdentifierForNumber(int32_t number);
int32_t CalendarNumberForIdentifier(const std::string& identifier);
