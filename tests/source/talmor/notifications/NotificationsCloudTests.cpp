// Push registration against the stand-in (the form in order, failures with their code and
// text, outcomes withdrawn with the object), the standard-time UTC offset, and the readers
// of remote-notification payloads.

#include "source/talmor/notifications/Notifications.h"

#include "source/talmor/core/Exception.h"
#include "source/talmor/core/Variant.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"
#include "Basalt/source/lang/Log.h"
#include "tests/support/PushTestService.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Records the framework's log lines while in scope (a listener registers itself), each as
// "level|tag|file|function|message".
struct LogLines : lang::log::Listener
{
    // The file and function pointers may be null, and building a std::string from null is
    // undefined, so null becomes an empty field. The separators stay, which keeps the fields in
    // place.
    void onLog(const lang::log::Record& record) override
    {
        messages.push_back(std::to_string(record.level) + "|" + record.tag + "|" +
                           (record.file ? record.file : "") + "|" + (record.function ? record.function : "") + "|" +
                           record.message);
    }
    // Matches a whole line, so a different level, tag, file or function counts as absent.
    // Unrelated lines do no harm.
    bool Contains(const std::string& text) const
    {
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }
    std::vector<std::string> messages;
};

class NotificationsTest : public IdentityStandInTest
{
protected:
    // The base comes first because it provides the service that the push endpoints attach to. A
    // fatal failure inside the login helper would only leave that helper, so the macro passes it
    // on and stops the set-up.
    void SetUp() override
    {
        IdentityStandInTest::SetUp();
        push = std::make_unique<PushTestService>(*service);
        ASSERT_NO_FATAL_FAILURE(LogInNewAccount("Alice", aliceId));
    }
    bml::Notifications::SuccessCallback Ok() { return [this] { events.push_back("ok"); }; }
    bml::Notifications::ErrorCallback Err()
    {
        return [this](int code, const std::string& message) {
            events.push_back("error " + std::to_string(code) + " " + message);
        };
    }

    std::unique_ptr<PushTestService> push;
    std::string aliceId;
    std::vector<std::string> events;
};

TEST_F(NotificationsTest, RegisterAndUnregisterWithTheService)
{
    bml::Notifications notifications(identity.get(), "tok/en+1");
    // With either callback missing the call does nothing: no registration appears and the callback
    // that was given stays silent.
    notifications.registerDevice(Ok(), {});
    notifications.registerDevice({}, Err());
    PumpFor(100);
    EXPECT_TRUE(push->Registration(aliceId).empty());
    EXPECT_TRUE(events.empty());

    notifications.registerDevice(Ok(), Err());
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0], "ok");
    // The token is percent-encoded, / as %2F and + as %2B; a bare + would read as a space in a
    // form.
    EXPECT_EQ(push->Registration(aliceId),
              "messageToken=tok%2Fen%2B1&utcOffset=" + bml::currentUtcOffset() + "&serviceIds=channel");

    notifications.unregisterDevice(Ok(), Err());
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }));
    EXPECT_TRUE(push->Registration(aliceId).empty());

    CloudEndpointSwitch failing;
    failing.status = 500;
    service->SetSwitch("/push/1.0/register", failing);
    notifications.registerDevice(Ok(), Err());
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 3; }));
    EXPECT_EQ(events[2], "error 500 forced");
}

TEST_F(NotificationsTest, OutcomesOfADestroyedObjectAreWithdrawn)
{
    CloudEndpointSwitch slow;
    // Long enough for the object to be gone before the answer comes.
    slow.delayMilliseconds = 200;
    service->SetSwitch("/push/1.0/register", slow);
    {
        bml::Notifications notifications(identity.get(), "t");
        notifications.registerDevice(Ok(), Err());
    }
    // The request still reaches the service; its outcome reaches nobody.
    ASSERT_TRUE(PumpUntil([&] { return !push->Registration(aliceId).empty(); }));
    // Gives the outcome time to be delivered, so that empty events show a withdrawal and not just
    // an early look.
    PumpFor(100);
    EXPECT_TRUE(events.empty());
    EXPECT_THROW(bml::Notifications(nullptr, "t"), bml::Exception);
}

TEST(UtcOffset, IsTheStandardOffsetAllYear)
{
    struct Case
    {
        const char* zone;
        const char* offset;
    };
    // The value is copied before the first setenv, which may invalidate the pointer. Afterwards
    // the pointer only tells an unset variable from an empty one.
    const char* saved = std::getenv("TZ");
    const std::string before = saved == nullptr ? "" : saved;
    for (const Case& c : {Case{"UTC", "0"}, Case{"EST5", "-18000"}, Case{"CET-1CEST,M1.1.0,M12.31.0/23", "3600"},
                          Case{"<+0530>-5:30", "19800"}})
    {
        ::setenv("TZ", c.zone, 1);
        ::tzset();
        // TZ counts hours west of UTC as positive, the offset counts seconds east: EST5 gives -5 *
        // 3600 = -18000, and -5:30 gives 19800. A mismatch does not leave the loop, so the old
        // zone is still restored below.
        EXPECT_EQ(bml::currentUtcOffset(), c.offset) << c.zone;
    }
    if (saved == nullptr)
        ::unsetenv("TZ");
    else
        ::setenv("TZ", before.c_str(), 1);
    ::tzset();
}

TEST(RemoteNotification, PayloadsAreReadOrLoggedAsUnreadable)
{
    // The info reader and, in the last two columns, the id reader, which reads no "content".
    struct Case
    {
        std::string payload;
        std::string id;
        std::string content;
        bool logged;
        bool idLogged;
    };
    // A missing or non-object "service" is simply not ours and logs nothing; a member of the wrong
    // type is an error. In the fourth case the id was read before the content failed, so "a" is
    // kept, and the id reader sees no error.
    const std::vector<Case> cases{
        {"{\"service\":{\"id\":\"abc\",\"content\":\"hi\"},\"x\":1}", "abc", "hi", false, false},
        {"{\"service\":\"abc\"}", "", "", false, false},
        {"{\"id\":\"abc\"}", "", "", false, false},
        {"{\"service\":{\"id\":\"a\",\"content\":5}}", "a", "", true, false},
        {"{\"service\":{\"id\":7}}", "", "", true, true},
        {"not json", "", "", true, true},
    };
    const std::string text = "Can't parse the JSON layload of a remote notification";
    const std::string file = "source/talmor/notifications/Notifications";
    // An error with no tag, naming the reader that met it.
    const std::string unreadableInfo = "1||" + file + "|serviceInfoFromRemoteNotification|" + text;
    const std::string unreadable = "1||" + file + "|serviceIdFromRemoteNotification|" + text;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.payload);
        {
            // Lives only in this block, so the two readers' lines are recorded apart.
            LogLines capture;
            const bml::Notifications::ServiceInfo info =
                bml::Notifications::serviceInfoFromRemoteNotification(c.payload);
            EXPECT_EQ(info.id, c.id);
            EXPECT_EQ(info.content, c.content);
            EXPECT_EQ(capture.Contains(unreadableInfo), c.logged);
        }
        LogLines capture;
        EXPECT_EQ(bml::Notifications::serviceIdFromRemoteNotification(c.payload), c.id);
        EXPECT_EQ(capture.Contains(unreadable), c.idLogged);
    }
    // An empty payload is no notification of ours, not an unreadable one.
    LogLines capture;
    EXPECT_EQ(bml::Notifications::serviceIdFromRemoteNotification(""), "");
    const bml::Notifications::ServiceInfo empty = bml::Notifications::serviceInfoFromRemoteNotification("");
    EXPECT_TRUE(empty.id.empty() && empty.content.empty());
    EXPECT_FALSE(capture.Contains(unreadable));
    EXPECT_FALSE(capture.Contains(unreadableInfo));
}

} // namespace
