#include "Runtime/Player/NotificationIntake.h"

#include "Runtime/Platform/PlatformQueries.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>

namespace
{
struct NotificationStore
{
    std::vector<UIKit::LocalNotification> local;
    std::vector<RemoteNotificationRecord> remote;
    std::optional<std::vector<uint8_t>> deviceToken;
    std::string registrationError;
};

NotificationStore& Store()
{
    static NotificationStore store;
    return store;
}

// The system's calendar identifiers by calendar number; the last four came with system 4.0.
const char* const kCalendarIdentifiers[] = {"gregorian", "buddhist", "chinese", "hebrew", "islamic", "islamic-civil",
                                            "japanese",  "roc",      "persian", "indian", "iso8601"};
constexpr int32_t kCalendarsBefore4 = 7;

struct CalendarTables
{
    std::map<int32_t, std::string> identifiers;
    std::map<std::string, int32_t> numbers;
};

CalendarTables& Calendars()
{
    static CalendarTables tables;
    return tables;
}

// A property value read as a flag the way the system's number and string values answer
// it: non-zero numbers, and texts starting (after blanks and a sign or zeros) with Y, y,
// T, t or a digit 1-9.
bool PropertyBool(const UIKit::PropertyValue& value)
{
    if (const bool* b = std::get_if<bool>(&value.value))
        return *b;
    if (const int64_t* i = std::get_if<int64_t>(&value.value))
        return *i != 0;
    if (const double* d = std::get_if<double>(&value.value))
        return *d != 0.0;
    if (const std::string* text = value.AsString())
    {
        size_t at = text->find_first_not_of(" \t\n");
        if (at != std::string::npos && ((*text)[at] == '+' || (*text)[at] == '-'))
            ++at;
        while (at < text->size() && (*text)[at] == '0')
            ++at;
        if (at >= text->size())
            return false;
        const char c = (*text)[at];
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return false;
}

// A property value read as an integer: numbers truncated, flags 0 or 1, texts by their
// leading decimal number (0 without one).
int32_t PropertyInt(const UIKit::PropertyValue& value)
{
    if (const bool* b = std::get_if<bool>(&value.value))
        return *b ? 1 : 0;
    if (const int64_t* i = std::get_if<int64_t>(&value.value))
        return static_cast<int32_t>(*i);
    if (const double* d = std::get_if<double>(&value.value))
        return static_cast<int32_t>(*d);
    if (const std::string* text = value.AsString())
        return static_cast<int32_t>(std::strtol(text->c_str(), nullptr, 10));
    return 0;
}

// A property value as text: strings as they are, numbers in decimal.
std::string PropertyText(const UIKit::PropertyValue& value)
{
    if (const std::string* text = value.AsString())
        return *text;
    if (const bool* b = std::get_if<bool>(&value.value))
        return *b ? "1" : "0";
    if (const int64_t* i = std::get_if<int64_t>(&value.value))
        return std::to_string(*i);
    if (const double* d = std::get_if<double>(&value.value))
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", *d);
        return text;
    }
    return std::string();
}
} // namespace

RemoteNotificationRecord ParseRemoteNotification(const UIKit::PropertyValue& payload)
{
    RemoteNotificationRecord record;
    const UIKit::PropertyValue::Dictionary* entries = payload.AsDictionary();
    if (entries == nullptr)
        return record;
    for (const auto& [key, value] : *entries)
    {
        if (key != "aps")
        {
            if (!record.userInfo)
                record.userInfo.emplace();
            record.userInfo->emplace_back(key, value);
            continue;
        }
        if (const UIKit::PropertyValue* alert = value.Find("alert"))
        {
            if (alert->AsDictionary() != nullptr)
            {
                if (const UIKit::PropertyValue* body = alert->Find("body"))
                    record.alertBody = PropertyText(*body);
                if (const UIKit::PropertyValue* showView = alert->Find("show-view"))
                    record.showView = PropertyBool(*showView);
            }
            else
                record.alertBody = PropertyText(*alert);
        }
        if (const UIKit::PropertyValue* badge = value.Find("badge"))
            record.badge = PropertyInt(*badge);
        if (const UIKit::PropertyValue* sound = value.Find("sound"))
            record.soundName = PropertyText(*sound);
    }
    return record;
}

void QueueLocalNotification(const UIKit::LocalNotification& notification)
{
    Store().local.push_back(notification);
}

void QueueRemoteNotification(const UIKit::PropertyValue& payload)
{
    Store().remote.push_back(ParseRemoteNotification(payload));
}

void SetDeviceToken(const std::vector<uint8_t>& token)
{
    Store().deviceToken = token;
}

void SetRemoteRegistrationError(const UIKit::SystemError& error)
{
    Store().registrationError = error.localizedDescription ? *error.localizedDescription : "unknown error";
}

const std::vector<UIKit::LocalNotification>& GetLocalNotificationQueue()
{
    return Store().local;
}

const std::vector<RemoteNotificationRecord>& GetRemoteNotificationQueue()
{
    return Store().remote;
}

const std::optional<std::vector<uint8_t>>& GetDeviceToken()
{
    return Store().deviceToken;
}

const std::string& GetRemoteRegistrationError()
{
    return Store().registrationError;
}

void ClearNotificationIntake()
{
    Store() = NotificationStore();
}

void BuildCalendarTables(const char* systemVersion)
{
    CalendarTables& tables = Calendars();
    tables = CalendarTables();
    const int32_t count = CompareVersionNumeric(systemVersion, "4.0") >= 0
                              ? static_cast<int32_t>(std::size(kCalendarIdentifiers))
                              : kCalendarsBefore4;
    for (int32_t number = 0; number < count; ++number)
    {
        tables.identifiers[number] = kCalendarIdentifiers[number];
        tables.numbers[kCalendarIdentifiers[number]] = number;
    }
}

const char* CalendarIdentifierForNumber(int32_t number)
{
    const CalendarTables& tables = Calendars();
    const auto it = tables.identifiers.find(number);
    return it != tables.identifiers.end() ? it->second.c_str() : "";
}

int32_t CalendarNumberForIdentifier(const std::string& identifier)
{
    const CalendarTables& tables = Calendars();
    const auto it = tables.numbers.find(identifier);
    return it != tables.numbers.end() ? it->second : -1;
}
