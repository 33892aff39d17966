// The analytics service: session numbers across background stays and program runs, the
// events that mark them, what is collected while in the background, default parameters and
// the platform identifiers that may leave the device.

#include "source/talmor/analytics/Analytics.h"
#include "source/talmor/analytics/SessionManager.h"

#include "Basalt/source/pf/DeviceID.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Exception.h"
#include "tests/Basalt/source/LogRecords.h"
#include "source/talmor/identity/Identity.h"
#include "tests/source/talmor/analytics/AnalyticsStandIn.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{

// Where the registry keeps the last session number.
constexpr const char* kSessionKey = "Analytics::Impl.session_id";

class AnalyticsServiceTest : public AnalyticsStandInTest
{
protected:
    void SetUp() override
    {
        // The identity prepares the framework's folders on first use: scratch folders first,
        // so that the fixture's data folder is the one the service writes to.
        SetDocumentsPathOverride(MakeTestTempDir("analytics-docs"));
        SetCachesPathOverride(MakeTestTempDir("analytics-caches"));
        bml::Cloud::initialize("", "");
        AnalyticsStandInTest::SetUp();
        // Passes that upload (after a quick return to the foreground) keep everything in the
        // file, where the tests read what was collected.
        collector->QueueStatuses(std::vector<int>(100, 503));
        identity = std::make_unique<bml::Identity>(
            bml::Identity::Params{service->BaseAddress(), kClientId, "1.2.3", kSecret, "en_GB", "", "", "build-9"});
    }
    void TearDown() override
    {
        identity.reset();
        AnalyticsStandInTest::TearDown();
        SetDocumentsPathOverride("");
        SetCachesPathOverride("");
    }
    std::unique_ptr<bml::Analytics> Start()
    {
        return std::make_unique<bml::Analytics>(identity.get());
    }
    // Ends the service (its thread saves the queue) and lists what the file holds, with the
    // session numbers as "session_started=<n>".
    std::vector<std::string> Collected(std::unique_ptr<bml::Analytics>& analytics)
    {
        analytics.reset();
        std::vector<std::string> names;
        const bml::analytics::StoredLogs stored = StoredFile();
        for (const auto& log : stored.logs())
            for (const auto& event : log.events())
            {
                std::string text = event.name();
                for (const auto& parameter : event.parameters())
                    if (parameter.key() == "session_id")
                        text += "=" + parameter.value();
                names.push_back(text);
            }
        WriteFile(bml::analytics::StoredLogs());
        return names;
    }
    static util::JSON StoredSession()
    {
        util::RegistryAccessor registry;
        return util::RegistryAccessor::getRoot().get(kSessionKey);
    }

    std::unique_ptr<bml::Identity> identity;
};

TEST_F(AnalyticsServiceTest, FirstRunStartsSessionZeroWithoutStoringIt)
{
    auto analytics = Start();
    const auto names = Collected(analytics);
    {
        util::RegistryAccessor registry;
        EXPECT_FALSE(util::RegistryAccessor::getRoot().hasKey(kSessionKey));
    }
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "session_started=0");
    EXPECT_EQ(names.back(), "App Comes Foreground");
}

TEST_F(AnalyticsServiceTest, ShortBackgroundStayKeepsTheSessionLongOneStartsTheNext)
{
    auto analytics = Start();
    lang::event::call(bml::Cloud::backgroundEvent);
    clock->Advance(9999);
    lang::event::call(bml::Cloud::foregroundEvent);

    lang::event::call(bml::Cloud::backgroundEvent);
    clock->Advance(10000);
    lang::event::call(bml::Cloud::foregroundEvent);
    EXPECT_EQ(StoredSession().getInt64(), 0);

    // Every start of the session manager reports the platform identifiers, when there are any.
    const bool identified = !lang::Ptr<pf::DeviceID>(new pf::DeviceID)->getPlatformIDs().empty();
    std::vector<std::string> expected{"PlatformIDs",          "session_started=0", "App Comes Foreground",
                                      "App Goes Background",  "PlatformIDs",       "App Comes Foreground",
                                      "App Goes Background",  "PlatformIDs",       "App Comes Foreground",
                                      "session_started=1"};
    if (!identified)
        std::erase(expected, "PlatformIDs");
    EXPECT_EQ(Collected(analytics), expected);
}

// A short stay leaves the service backgrounded: a second foreground report without a
// background one between logs the return again and, once the deadline is past, starts the
// next session.
TEST_F(AnalyticsServiceTest, ASecondForegroundAfterAShortStayStartsTheNextSessionOnceLate)
{
    auto analytics = Start();
    lang::event::call(bml::Cloud::backgroundEvent);
    clock->Advance(100);
    lang::event::call(bml::Cloud::foregroundEvent);
    clock->Advance(10000);
    lang::event::call(bml::Cloud::foregroundEvent);
    lang::event::call(bml::Cloud::foregroundEvent);
    std::vector<std::string> names = Collected(analytics);
    std::erase(names, "PlatformIDs");
    EXPECT_EQ(names, std::vector<std::string>({"session_started=0", "App Comes Foreground", "App Goes Background",
                                               "App Comes Foreground", "App Comes Foreground", "session_started=1"}));
}

// Services may be released in any order: the service's last save, made when it ends, still
// reaches the identity implementation after the identity itself is gone.
TEST_F(AnalyticsServiceTest, TheLastSaveWorksAfterTheIdentityIsGone)
{
    auto analytics = Start();
    bml::Analytics::log("before the identity went");
    identity.reset();
    const std::vector<std::string> names = Collected(analytics);
    EXPECT_EQ(std::count(names.begin(), names.end(), "before the identity went"), 1) << testing::PrintToString(names);
}

TEST_F(AnalyticsServiceTest, ANullIdentityIsRefused)
{
    LogRecords records;
    try
    {
        bml::Analytics analytics(nullptr);
        ADD_FAILURE() << "a service without an identity was made";
    }
    catch (const bml::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Analytics: Identity is null.");
        EXPECT_EQ(e.getCode(), -1);
    }
    EXPECT_TRUE(records.contains("Analytics: Identity is null."));
}

TEST_F(AnalyticsServiceTest, ForegroundWithoutBackgroundDoesNothing)
{
    auto analytics = Start();
    lang::event::call(bml::Cloud::foregroundEvent);
    std::vector<std::string> names = Collected(analytics);
    EXPECT_EQ(std::count(names.begin(), names.end(), "App Comes Foreground"), 1);
}

TEST_F(AnalyticsServiceTest, NextRunContinuesOnlyAfterABackgroundStay)
{
    auto first = Start();
    lang::event::call(bml::Cloud::backgroundEvent);
    EXPECT_EQ(StoredSession().getInt64(), 0);
    first.reset();
    auto second = Start();
    std::vector<std::string> names = Collected(second);
    EXPECT_EQ(std::count(names.begin(), names.end(), "session_started=1"), 1) << testing::PrintToString(names);
    // The second run never went to the background: its number is handed out again.
    auto third = Start();
    names = Collected(third);
    EXPECT_EQ(std::count(names.begin(), names.end(), "session_started=1"), 1) << testing::PrintToString(names);
}

TEST_F(AnalyticsServiceTest, NonNumericStoredNumberCountsAsMissing)
{
    {
        util::RegistryAccessor registry;
        util::RegistryAccessor::getRoot()[kSessionKey] = "seven";
    }
    std::unique_ptr<bml::Analytics> analytics;
    ASSERT_NO_THROW(analytics = Start());
    const std::vector<std::string> names = Collected(analytics);
    EXPECT_EQ(std::count(names.begin(), names.end(), "session_started=0"), 1) << testing::PrintToString(names);
}

TEST_F(AnalyticsServiceTest, EventsLoggedInTheBackgroundAreNotCollected)
{
    auto analytics = Start();
    lang::event::call(bml::Cloud::backgroundEvent);
    bml::Analytics::log("while away");
    clock->Advance(100);
    lang::event::call(bml::Cloud::foregroundEvent);
    bml::Analytics::log("back", {{"level", "3"}});
    const auto names = Collected(analytics);
    EXPECT_EQ(std::count(names.begin(), names.end(), "while away"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "back"), 1);
}

TEST(AnalyticsLogListenerTest, CallerParametersWinOverDefaults)
{
    const lang::Ptr<bml::analytics::EventQueue> queue(new bml::analytics::EventQueue(30));
    bml::analytics::AnalyticsLogListener service(nullptr, queue.get());
    // Both reach the service's listener through the framework's interface.
    lang::analytics::Listener& listener = service;
    lang::analytics::Event defaults;
    defaults.parameters = {{"level", "default"}, {"build", "9"}};
    listener.setDefaults(defaults);
    lang::analytics::Event played;
    played.name = "played";
    played.parameters = {{"level", "3"}};
    listener.onEvent(played);
    ASSERT_EQ(queue->size(), 1u);
    lang::analytics::Event queued;
    queue->pop(queued);
    EXPECT_EQ(queued.name, "played");
    EXPECT_EQ(queued.parameters, (std::map<std::string, std::string>{{"build", "9"}, {"level", "3"}}));
}

TEST_F(AnalyticsServiceTest, PlatformIdsCarryTheDeviceIdentifierMap)
{
    auto analytics = Start();
    analytics.reset();
    std::map<std::string, std::string> logged;
    const bml::analytics::StoredLogs stored = StoredFile();
    ASSERT_EQ(stored.logs_size(), 1);
    for (const auto& event : stored.logs(0).events())
        if (event.name() == "PlatformIDs")
            for (const auto& parameter : event.parameters())
                logged[parameter.key()] = parameter.value();
    // The fixture's host has both a hardware address and a machine identifier.
    const std::map<std::string, std::string> expected = lang::Ptr<pf::DeviceID>(new pf::DeviceID)->getPlatformIDs();
    EXPECT_EQ(expected.count("WLAN_MAC"), 1u);
    EXPECT_EQ(logged, expected);
}

} // namespace
