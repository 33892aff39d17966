#pragma once
// What the system hands the application besides input: local notifications, remote
// (push) notification payloads, the outcome of the remote-notification registration and
// URLs the application is asked to open. Plain values, copied freely; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace UIKit
{

// A property-list value (remote payloads, notification user info, URL annotations).
// Dictionaries keep their keys in the sender's order.
struct PropertyValue
{
    using Array = std::vector<PropertyValue>;
    using Dictionary = std::vector<std::pair<std::string, PropertyValue>>;

    std::variant<std::monostate, bool, int64_t, double, std::string, Array, Dictionary> value;

    PropertyValue() = default;
    PropertyValue(bool v) : value(v) {}
    PropertyValue(int v) : value(static_cast<int64_t>(v)) {}
    PropertyValue(int64_t v) : value(v) {}
    PropertyValue(double v) : value(v) {}
    PropertyValue(const char* v) : value(std::string(v)) {}
    PropertyValue(std::string v) : value(std::move(v)) {}
    PropertyValue(Array v) : value(std::move(v)) {}
    PropertyValue(Dictionary v) : value(std::move(v)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(value); }
    const Dictionary* AsDictionary() const { return std::get_if<Dictionary>(&value); }
    const std::string* AsString() const { return std::get_if<std::string>(&value); }
    // The first entry of a dictionary under key; null for other values or a missing key.
    const PropertyValue* Find(std::string_view key) const
    {
        if (const Dictionary* entries = AsDictionary())
            for (const auto& entry : *entries)
                if (entry.first == key)
                    return &entry.second;
        return nullptr;
    }
};

// A notification the application scheduled for itself, as the system delivers it.
struct LocalNotification
{
    double fireDate = 0.0; // seconds since 1970; 0 for none
    std::string alertBody;
    std::string alertAction;
    bool hasAction = true;
    std::string soundName;
    int64_t applicationIconBadgeNumber = 0;
    PropertyValue userInfo;
};

// A failure the system reports; the description may be missing.
struct SystemError
{
    std::string domain;
    int64_t code = 0;
    std::optional<std::string> localizedDescription;
};

// A request to open a URL; the source application and the annotation may be missing.
struct OpenURLRequest
{
    std::string url;
    std::optional<std::string> sourceApplication;
    std::optional<PropertyValue> annotation;
};

// One system message as a host reports it; only the member of its kind is filled.
struct SystemMessage
{
    enum class Kind
    {
        kLocalNotification,
        kRemoteNotification,
        kRegisteredForRemoteNotifications,
        kFailedToRegisterForRemoteNotifications,
        kOpenURL,
    };
    Kind kind = Kind::kLocalNotification;
    LocalNotification localNotification;
    PropertyValue remotePayload;
    std::vector<uint8_t> deviceToken;
    SystemError error;
    OpenURLRequest openURL;
};

} // namespace UIKit
