// The engine's store of delivered notifications: remote payloads parsed into records,
// local notifications, the device token and the registration error kept, and the
// calendar tables.

#include "Runtime/Player/NotificationIntake.h"

#include <gtest/gtest.h>

namespace
{
using Dict = UIKit::PropertyValue::Dictionary;

// Feeds payloads, local notifications, tokens and errors into the process-wide notification store
// and reads them back. Remote payloads are parsed into records, either directly or on the way into
// the queue, and local notifications are queued as they come. The calendar test is separate: it
// rebuilds the number and identifier tables for a given system version and looks entries up both
// ways. Because the store is shared, it is emptied after each test, and the token check relies on
// starting without one.
class NotificationIntakeTest : public ::testing::Test
{
protected:
    void TearDown() override { ClearNotificationIntake(); }
};

TEST_F(NotificationIntakeTest, RemotePayloadsBecomeRecords)
{
    struct Case
    {
        const char* what;
        UIKit::PropertyValue payload;
        std::string body;
        // Stays true unless the alert dictionary turns it off, with either the text "NO" or a
        // plain false.
        bool showView;
        // A badge may arrive as a number or as text: "12" is read as 12, and 0 stands for no
        // badge.
        int32_t badge;
        std::string sound;
        // Counts only the keys beside "aps".
        size_t userInfoEntries; // 0: none
    };
    const Case cases[] = {
        {"plain alert", Dict{{"aps", Dict{{"alert", "Hello"}}}}, "Hello", true, 0, "", 0},
        {"alert dictionary", Dict{{"aps", Dict{{"alert", Dict{{"body", "Hi"}, {"show-view", "NO"}}}}}}, "Hi", false, 0,
         "", 0},
        {"no body", Dict{{"aps", Dict{{"alert", Dict{{"show-view", false}}}}}}, "", false, 0, "", 0},
        {"badge and sound", Dict{{"aps", Dict{{"badge", 7}, {"sound", "ping.caf"}}}}, "", true, 7, "ping.caf", 0},
        {"badge as text", Dict{{"aps", Dict{{"badge", "12"}}}}, "", true, 12, "", 0},
        {"extra key", Dict{{"aps", Dict{{"alert", "x"}}}, {"id", "42"}}, "x", true, 0, "", 1},
        {"only extras", Dict{{"id", 1}, {"from", "friend"}}, "", true, 0, "", 2},
    };
    for (const Case& c : cases)
    {
        const RemoteNotificationRecord record = ParseRemoteNotification(c.payload);
        EXPECT_EQ(record.alertBody, c.body) << c.what;
        EXPECT_EQ(record.showView, c.showView) << c.what;
        EXPECT_EQ(record.badge, c.badge) << c.what;
        EXPECT_EQ(record.soundName, c.sound) << c.what;
        // A payload without extra keys has no user info at all, which is counted as 0 here.
        EXPECT_EQ(record.userInfo ? record.userInfo->size() : 0u, c.userInfoEntries) << c.what;
    }
    // An empty "aps" is still left out of the user info, so the first entry is "id".
    const RemoteNotificationRecord extra = ParseRemoteNotification(Dict{{"aps", Dict{}}, {"id", "42"}});
    ASSERT_TRUE(extra.userInfo);
    EXPECT_EQ(extra.userInfo->front().first, "id");
    EXPECT_EQ(*extra.userInfo->front().second.AsString(), "42");
}

TEST_F(NotificationIntakeTest, TheStoreKeepsWhatArrived)
{
    UIKit::LocalNotification local;
    local.alertBody = "first";
    QueueLocalNotification(local);
    // The same object is changed and queued again. The first entry still reads "first" below, so
    // the queue holds copies.
    local.alertBody = "second";
    QueueLocalNotification(local);
    // The payload is parsed on arrival; the queue hands out finished records.
    QueueRemoteNotification(Dict{{"aps", Dict{{"alert", "remote"}}}});
    ASSERT_EQ(GetLocalNotificationQueue().size(), 2u);
    EXPECT_EQ(GetLocalNotificationQueue()[0].alertBody, "first");
    ASSERT_EQ(GetRemoteNotificationQueue().size(), 1u);
    EXPECT_EQ(GetRemoteNotificationQueue()[0].alertBody, "remote");

    EXPECT_FALSE(GetDeviceToken());
    SetDeviceToken({1, 2});
    // A new token replaces the old one whole, even when the lengths differ.
    SetDeviceToken({9, 8, 7});
    EXPECT_EQ(*GetDeviceToken(), (std::vector<uint8_t>{9, 8, 7}));

    SetRemoteRegistrationError(UIKit::SystemError{"push", 3, "no network"});
    EXPECT_EQ(GetRemoteRegistrationError(), "no network");
    // An error without a description still yields a text, so the stored error is never left empty
    // here.
    SetRemoteRegistrationError(UIKit::SystemError{"push", 4, std::nullopt});
    EXPECT_EQ(GetRemoteRegistrationError(), "unknown error");

    ClearNotificationIntake();
    EXPECT_TRUE(GetLocalNotificationQueue().empty());
    EXPECT_FALSE(GetDeviceToken());
}

TEST_F(NotificationIntakeTest, CalendarNumbersAndIdentifiers)
{
    // Systems before 4.0 know the first seven calendars only.
    for (const char* old : {"3.2", "3.9.9"})
    {
        // Each call builds the tables afresh for the given version, so the order of versions in
        // this test does not matter.
        BuildCalendarTables(old);
        EXPECT_STREQ(CalendarIdentifierForNumber(6), "japanese") << old;
        EXPECT_STREQ(CalendarIdentifierForNumber(7), "") << old;
        EXPECT_EQ(CalendarNumberForIdentifier("iso8601"), -1) << old;
    }
    // 4.0 is the first version with the full set, numbers 0 to 10.
    BuildCalendarTables("4.0");
    EXPECT_STREQ(CalendarIdentifierForNumber(0), "gregorian");
    EXPECT_STREQ(CalendarIdentifierForNumber(10), "iso8601");
    // One past the end and -1 both give an empty string and not null, so callers can compare the
    // result directly.
    EXPECT_STREQ(CalendarIdentifierForNumber(11), "");
    EXPECT_STREQ(CalendarIdentifierForNumber(-1), "");
    // Going there and back would fail if two numbers shared an identifier or if one of them were
    // empty.
    for (int32_t number = 0; number <= 10; ++number)
        EXPECT_EQ(CalendarNumberForIdentifier(CalendarIdentifierForNumber(number)), number);
    EXPECT_EQ(CalendarNumberForIdentifier("lunar"), -1);
}
} // namespace
