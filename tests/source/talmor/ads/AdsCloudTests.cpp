// Ad requests against the stand-in ads service: the request fields and their order, the ad
// map, pass-back, failures, tracking calls with vouchers, the installed-apps list, the
// conversion ping, renderer content through the cache and third-party tracking URLs.

#include "source/talmor/ads/AdRequester.h"
#include "source/talmor/ads/AdsPlatform.h"
#include "source/talmor/ads/Config.h"
#include "source/talmor/ads/InstallTracker.h"
#include "source/talmor/ads/RendererView.h"
#include "source/talmor/ads/TrackingEventSender.h"
#include "source/talmor/core/Exception.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "platform/uikit/URLOpener.h"
#include "tests/source/talmor/ads/AdsIdentity.h"
#include "tests/source/talmor/ads/RecordingViewListener.h"
#include "tests/source/talmor/core/CloudStandIn.h"
#include "tests/source/talmor/ads/AdsFixture.h"
#include "tests/support/AdsTestService.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/ScriptedLauncher.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <atomic>
#include <mutex>
#include <thread>

namespace
{

struct RecordingLog : lang::log::Listener
{
    void onLog(const lang::log::Record& record) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(record.tag + ": " + record.message);
    }
    size_t Count(const std::string& fragment)
    {
        std::lock_guard<std::mutex> lock(mutex);
        size_t count = 0;
        for (const std::string& line : lines)
            count += line.find(fragment) != std::string::npos ? 1 : 0;
        return count;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

bool Pump(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
        lang::event::process(0.0f);
        if (done())
            return true;
        lang::Thread::sleep(5);
    }
    return false;
}

class AdsCloudTest : public CloudStandInTest
{
protected:
    void SetUp() override
    {
        UseScratchFolders();
        CloudStandInTest::SetUp();
        savedCache = io::getCachePath();
        io::setCachePath(MakeTestTempDir("ads-cache"));
        opener = std::make_shared<ScriptedURLOpener>();
        previousOpener = UIKit::InstallURLOpener(opener);
        ads = std::make_unique<AdsTestService>(*service);
        identity = MakeStandInIdentity(service->BaseAddress(), kClientId, kSecret);
        StoreSettledAdsWorkers(false);
    }
    void TearDown() override
    {
        requester = nullptr;
        config.reset();
        UIKit::InstallURLOpener(previousOpener);
        identity.reset();
        ads.reset();
        io::setCachePath(savedCache);
        CloudStandInTest::TearDown();
        ClearScratchFolders();
    }
    void MakeRequester(const std::string& placement = "banner")
    {
        if (!config)
            config = std::make_unique<bml::ads::Config>(identity.get());
        requester = lang::Ptr<bml::ads::AdRequester>(new bml::ads::AdRequester(placement, config.get()));
        links.push_back(lang::event::listen(requester->stateChanged, [this](const std::string&,
                                                                            bml::ads::AdRequester::State state,
                                                                            const bml::ads::StringMap& ad) {
            states.push_back(state);
            lastAd = ad;
        }));
        links.push_back(lang::event::listen(requester->trackingDone, [this](const std::string&, const std::string& path,
                                                                            bool ok, const std::string& voucher) {
            tracked.push_back(path + (ok ? " ok " : " failed ") + voucher);
        }));
    }
    // The installed-apps field ("ia") of a request.
    std::string InstalledApps() { return config->getRequestParameters("banner")[6].second; }
    // What must not happen: pumps the events a while and tells whether it happened all the same.
    static bool HappensSoon(const std::function<bool()>& happened) { return Pump(happened, 300); }
    static bool ConversionStored()
    {
        util::RegistryAccessor registry;
        return util::RegistryAccessor::getRoot()["ads"].hasKey("conversionTracked");
    }
    static void StoreGameList(const std::string& json)
    {
        util::RegistryAccessor registry;
        util::JSON list;
        list.parse(json);
        util::RegistryAccessor::getRoot()["ads"]["installTracker"] = list;
    }

    std::string savedCache;
    std::shared_ptr<ScriptedURLOpener> opener;
    std::shared_ptr<UIKit::URLOpener> previousOpener;
    std::unique_ptr<AdsTestService> ads;
    std::unique_ptr<bml::Identity> identity;
    std::unique_ptr<bml::ads::Config> config;
    lang::Ptr<bml::ads::AdRequester> requester;
    std::vector<lang::Ptr<lang::event::Link>> links;
    std::vector<bml::ads::AdRequester::State> states;
    bml::ads::StringMap lastAd;
    std::vector<std::string> tracked;
};

using Names = std::vector<std::string>;

TEST_F(AdsCloudTest, FetchSendsTheFieldsInOrderAndFlattensTheAd)
{
    MakeRequester();
    config->setContextParameters({{"level", "3"}});
    ads->SetAnswer("ad", 200,
                   R"({"type":"ad","adId":"a1","priority":3,"rewardable":true,"trackingLinks":{"click":["https://x"]},)"
                   R"("category":"direct-ad"})");
    requester->fetch(320, 50, false, false);
    ASSERT_TRUE(Pump([&] { return states.size() == 2; }));
    EXPECT_EQ(states, std::vector<bml::ads::AdRequester::State>({bml::ads::AdRequester::Loading,
                                                                 bml::ads::AdRequester::Loaded}));
    EXPECT_EQ(lastAd.at("adId"), "a1");
    EXPECT_EQ(lastAd.at("priority"), "3");
    EXPECT_EQ(lastAd.at("rewardable"), "true");
    EXPECT_EQ(lastAd.at("trackingLinks"), R"({"click":["https:\/\/x"]})"); // the framework's writer

    const auto calls = ads->Calls("ad");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Names(), Names({"did", "mn", "sw", "sh", "nt", "sdk", "ia", "cs", "si", "ctx", "vw", "vh"}));
    EXPECT_EQ(calls[0].Field("nt"), bml::ads::platform::getNetworkType()); // the default route's
    EXPECT_EQ(calls[0].Field("sdk"), "2.4.1");
    EXPECT_EQ(calls[0].Field("cs"), R"({"bundleId":"example.zozez.Zozez","level":"3","ppi":"160"})");
    EXPECT_EQ(calls[0].Field("si"), "1");
    EXPECT_EQ(calls[0].Field("vw"), "320");
    EXPECT_EQ(calls[0].userAgent, bml::ads::platform::getUserAgent());
    EXPECT_EQ(calls[0].Field("did").size(), 40u);

    // The direct ad moved the sequence index; the session adds "sd" before it.
    config->startSession();
    requester->fetch(0, 50, false, false);
    ASSERT_TRUE(Pump([&] { return ads->Calls("ad").size() == 2 && states.size() >= 4; }));
    const AdsCall second = ads->Calls("ad")[1];
    EXPECT_EQ(second.Names(), Names({"did", "mn", "sw", "sh", "nt", "sdk", "ia", "cs", "sd", "si", "ctx"}));
    EXPECT_EQ(second.Field("sd"), "0");
    EXPECT_EQ(second.Field("si"), "2");
}

TEST_F(AdsCloudTest, ContextParametersBeforeAndAfterTheAdvertisingMerge)
{
    config = std::make_unique<bml::ads::Config>(identity.get());
    auto cs = [&](const std::string& placement) {
        for (const auto& [name, value] : config->getRequestParameters(placement))
            if (name == "cs")
                return value;
        return std::string("<none>");
    };
    EXPECT_EQ(cs("p"), "<none>");
    config->setContextParameters({{"a", "1"}});
    config->setContextParameters({{"a", "2"}, {"b", "3"}});
    config->setContextParameters({});
    EXPECT_EQ(cs("p"), R"({"a":"1","b":"3"})");
    config->mergeAdvertisingParameters();
    EXPECT_EQ(cs("p"), R"({"a":"1","b":"3","bundleId":"example.zozez.Zozez","ppi":"160"})");
    config->setContextParameters({{"c", "4"}, {"ppi", "999"}});
    EXPECT_EQ(cs("p"), R"({"bundleId":"example.zozez.Zozez","c":"4","ppi":"160"})");

    config->setPlacementParameters("p", {{"c", "mine"}, {"d", "5"}});
    EXPECT_EQ(cs("p"), R"({"bundleId":"example.zozez.Zozez","c":"mine","d":"5","ppi":"160"})");
    EXPECT_EQ(cs("q"), R"({"bundleId":"example.zozez.Zozez","c":"4","ppi":"160"})");
    config->setPlacementParameters("p", {});
    EXPECT_EQ(cs("p"), cs("q"));

    // Without an identity: an error record under the config's tag, and the same text thrown.
    RecordingLog log;
    lang::log::addListener(&log);
    try
    {
        bml::ads::Config orphan(nullptr);
        ADD_FAILURE() << "a config without identity";
    }
    catch (const bml::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Identity cannot be null when creating Ads manager");
    }
    lang::log::removeListener(&log);
    EXPECT_EQ(log.Count("Ads/Config: Identity cannot be null when creating Ads manager"), 1u);
}

// "sd" counts whole seconds since the last session start, cut toward zero.
TEST_F(AdsCloudTest, SessionSecondsAreWholeAndRestartWithTheSession)
{
    config = std::make_unique<bml::ads::Config>(identity.get());
    auto field = [&](const char* name)
    {
        for (const auto& [key, value] : config->getRequestParameters("p"))
            if (key == name)
                return value;
        return std::string("<none>");
    };
    EXPECT_EQ(field("sd"), "<none>");
    EXPECT_FALSE(config->isSessionStarted());
    config->startSession();
    EXPECT_TRUE(config->isSessionStarted());
    lang::Thread::sleep(2500);
    EXPECT_EQ(field("sd"), "2");
    config->startSession();
    EXPECT_EQ(field("sd"), "0");
    EXPECT_EQ(field("si"), "1");
}

TEST_F(AdsCloudTest, PassbackIsSentWithTheNextPassbackFetchAndKeptAfterwards)
{
    MakeRequester();
    ads->SetAnswer("ad", 200, R"({"type":"ad","passback":"pb-1"})");
    requester->fetch(0, 0, false, false);
    ASSERT_TRUE(Pump([&] { return states.size() == 2; }));
    EXPECT_FALSE(ads->Calls("ad")[0].Has("pi"));
    EXPECT_FALSE(ads->Calls("ad")[0].Has("ps"));

    // An ordinary fetch with a pass-back waiting tells whether the last ad was shown, but
    // takes no pass-back.
    requester->fetch(0, 0, false, true);
    ASSERT_TRUE(Pump([&] { return ads->Calls("ad").size() == 2 && states.size() >= 4; }));
    ads->SetAnswer("ad", 200, R"({"type":"ad"})");
    requester->fetch(0, 0, true, true);
    ASSERT_TRUE(Pump([&] { return ads->Calls("ad").size() == 3 && states.size() >= 6; }));
    requester->fetch(0, 0, false, false);
    ASSERT_TRUE(Pump([&] { return ads->Calls("ad").size() == 4 && states.size() >= 8; }));
    const auto calls = ads->Calls("ad");
    EXPECT_FALSE(calls[1].Has("pi"));
    EXPECT_EQ(calls[1].Field("ps"), "true");
    EXPECT_EQ(calls[2].Field("pi"), "pb-1");
    EXPECT_EQ(calls[2].Field("ps"), "true");
    EXPECT_EQ(calls[3].Field("pi"), "pb-1");
    EXPECT_EQ(calls[3].Field("ps"), "false");
}

TEST_F(AdsCloudTest, AnswersWithoutAnAdFail)
{
    struct Case
    {
        int status;
        const char* body;
        bool emptyMap;
    };
    MakeRequester();
    RecordingLog log;
    for (const Case& c : {Case{200, R"({"nextAvailableSeconds":30})", false}, Case{200, "[1,2]", true},
                          Case{200, "not json", true}, Case{500, "oops", true}})
    {
        SCOPED_TRACE(c.body);
        states.clear();
        lastAd.clear();
        ads->SetAnswer("ad", c.status, c.body);
        requester->fetch(0, 0, false, false);
        ASSERT_TRUE(Pump([&] { return states.size() == 2; }));
        EXPECT_EQ(states.back(), bml::ads::AdRequester::Failed);
        EXPECT_EQ(lastAd.empty(), c.emptyMap);
    }
    EXPECT_EQ(lastAd.size(), 0u);
    EXPECT_EQ(log.Count("Ads/Ad: banner failed: "), 3u);
}

TEST_F(AdsCloudTest, TrackingCallsCarryTheirFieldsAndVouchers)
{
    MakeRequester();
    RecordingLog log;
    requester->setTrackingParameters({{"ppi", "1"}, {"width", "7"}, {"extra", "e"}});
    ads->SetAnswer("track/image", 200, "OK");
    ads->SetAnswer("track/video", 200, R"({"voucher":{"id":"v-9"}})");
    ads->SetAnswer("track/link", 200, R"({"voucher":"plain"})");
    requester->trackImage("a1");
    requester->trackVideo("a1", 0);
    requester->trackVideo("a1", -1);
    requester->trackLink("l1", 40);
    requester->trackLink("");
    ASSERT_TRUE(Pump([&] { return tracked.size() == 4; }));
    EXPECT_EQ(tracked, Names({"track/image ok ", "track/video ok v-9", "track/video ok v-9", "track/link ok "}));

    const auto image = ads->Calls("track/image").at(0);
    EXPECT_EQ(image.Names(), Names({"ctx", "did", "adId", "cs", "sdk"}));
    EXPECT_EQ(image.Field("cs"), R"({"bundleId":"example.zozez.Zozez","extra":"e","height":"0","ppi":"160","width":"0"})");
    const auto videos = ads->Calls("track/video");
    ASSERT_EQ(videos.size(), 2u);
    EXPECT_EQ(videos[0].Names(), Names({"ctx", "did", "adId", "percentComplete", "cs", "sdk"}));
    EXPECT_EQ(videos[0].Field("percentComplete"), "0");
    EXPECT_FALSE(videos[1].Has("percentComplete"));
    EXPECT_EQ(ads->Calls("track/link").size(), 1u);
    EXPECT_EQ(ads->Calls("track/link")[0].Field("linkId"), "l1");

    ads->SetAnswer("track/image", 503, "busy");
    requester->trackImage("a2");
    ASSERT_TRUE(Pump([&] { return tracked.size() == 5; }));
    EXPECT_EQ(tracked.back(), "track/image failed ");
    EXPECT_EQ(log.Count("Ads/Ad: track/link called with an empty id"), 1u);
    EXPECT_EQ(log.Count("Ads/Ad: track/image for banner failed: "), 1u);
}

TEST_F(AdsCloudTest, AFetchWhileOneIsUnderWayDoesNothing)
{
    MakeRequester();
    ads->SetAnswer("ad", 200, R"({"type":"ad"})");
    ads->SetDelay("ad", 400);
    std::thread first([&] { requester->fetch(0, 0, false, false); });
    while (requester->getState() != bml::ads::AdRequester::Loading)
        lang::Thread::sleep(1);
    requester->fetch(0, 0, false, false);
    first.join();
    ASSERT_TRUE(Pump([&] { return states.size() == 2; }));
    lang::event::process(0.0f);
    EXPECT_EQ(states.size(), 2u);
    EXPECT_EQ(ads->Calls("ad").size(), 1u);
}

TEST_F(AdsCloudTest, InstalledAppsFollowTheLauncherAndTheStoredList)
{
    InOwnProcess([&] {
        opener->schemes = {"alpha", "gamma"};
        StoreGameList("{}"); // no list stored: the tracker fetches one
        ads->SetAnswer("gameList", 200,
                       R"({"gameCount":3,"ttl":1,"game_0":{"name":"Alpha","scheme":"alpha"},)"
                       R"("game_1":{"name":"Beta","scheme":"beta"},"game_2":{"name":"Gamma","scheme":"gamma"}})");
        MakeRequester();
        ASSERT_TRUE(Pump([&] { return InstalledApps() == "Alpha,Gamma"; }));
        EXPECT_EQ(ads->Calls("gameList").size(), 1u);
        EXPECT_EQ(ads->Calls("gameList")[0].Names(), Names({"did"}));
        // Every config of the process shares the one tracker.
        bml::ads::Config second(identity.get());
        EXPECT_EQ(second.getRequestParameters("banner")[6].second, "Alpha,Gamma");
        EXPECT_FALSE(HappensSoon([&] { return ads->Calls("gameList").size() > 1; }));
    });
}

// The tracker is made once per process: a list stored by an earlier run is read at start.
TEST_F(AdsCloudTest, AFreshStoredListNeedsNoFetchAndUnknownSchemesAnswerFalse)
{
    InOwnProcess([&] {
        opener->schemes = {"alpha"};
        ads->SetAnswer("gameList", 200, R"({"gameCount":1,"ttl":1,"game_0":{"name":"Fetched","scheme":"alpha"}})");
        StoreGameList(R"({"gameCount":2,"ttl":1,"ts":)" + std::to_string(std::time(nullptr) - 1000) +
                      R"(,"game_0":{"name":"Probe","scheme":"probe"},"game_1":{"name":"Alpha","scheme":"alpha"}})");
        config = std::make_unique<bml::ads::Config>(identity.get());
        EXPECT_EQ(InstalledApps(), "Alpha");
        EXPECT_FALSE(HappensSoon([&] { return !ads->Calls("gameList").empty() || InstalledApps() != "Alpha"; }));
    });
}

struct StoredList
{
    const char* name;
    // "{old}" stands for a time 7300 seconds back.
    const char* stored;
    // A log line the start writes, or nullptr.
    const char* warning;
    bool fetched;
};

void PrintTo(const StoredList& list, std::ostream* out)
{
    *out << list.name;
}

class StoredListTest : public AdsCloudTest, public ::testing::WithParamInterface<StoredList>
{
};

TEST_P(StoredListTest, StaleOrUnreadableListsAreFetchedAgain)
{
    InOwnProcess([&] {
        std::string stored = GetParam().stored;
        const size_t at = stored.find("{old}");
        if (at != std::string::npos)
            stored.replace(at, 5, std::to_string(std::time(nullptr) - 7300));
        opener->schemes = {"alpha"};
        ads->SetAnswer("gameList", 200, R"({"gameCount":1,"ttl":1,"game_0":{"name":"Fetched","scheme":"alpha"}})");
        RecordingLog log;
        StoreGameList(stored);
        config = std::make_unique<bml::ads::Config>(identity.get());
        if (GetParam().fetched)
        {
            EXPECT_TRUE(Pump([&] { return InstalledApps() == "Fetched"; }));
            EXPECT_EQ(ads->Calls("gameList").size(), 1u);
        }
        else
        {
            EXPECT_FALSE(HappensSoon([&] { return !ads->Calls("gameList").empty() || InstalledApps() == "Fetched"; }));
        }
        if (GetParam().warning != nullptr)
        {
            EXPECT_GE(log.Count(GetParam().warning), 1u);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Lists, StoredListTest,
                         ::testing::Values(StoredList{"Stale", R"({"gameCount":0,"ttl":2,"ts":{old}})", nullptr, true},
                                           StoredList{"WithoutTimeToLive", R"({"gameCount":0,"ts":5})",
                                                      "Failed to read tracked apps", true},
                                           // A time-to-live that overflows 32 bits still counts as fresh for long.
                                           StoredList{"LongTimeToLive", R"({"gameCount":0,"ttl":3000000,"ts":{old}})",
                                                      nullptr, false}),
                         [](const ::testing::TestParamInfo<StoredList>& info) { return std::string(info.param.name); });

// An answer that is no game list is logged; the stored list and the names it gave stay.
TEST_F(AdsCloudTest, AGameListThatIsNoJsonLeavesTheStoredOne)
{
    InOwnProcess([&] {
        opener->schemes = {"alpha"};
        ads->SetAnswer("gameList", 200, "not json");
        RecordingLog log;
        const int64_t old = static_cast<int64_t>(std::time(nullptr)) - 7300;
        StoreGameList(R"({"gameCount":1,"ttl":1,"ts":)" + std::to_string(old) +
                      R"(,"game_0":{"name":"Alpha","scheme":"alpha"}})");
        config = std::make_unique<bml::ads::Config>(identity.get());
        EXPECT_EQ(InstalledApps(), "Alpha");
        ASSERT_TRUE(Pump([&] { return log.Count("Ads/InstallTracker: Failed to fetch tracked apps: ") == 1; }));
        EXPECT_EQ(ads->Calls("gameList").size(), 1u);
        EXPECT_EQ(InstalledApps(), "Alpha");
        util::RegistryAccessor registry;
        EXPECT_EQ(util::RegistryAccessor::getRoot()["ads"]["installTracker"].getInt64("ts"), old);
    });
}

// A game list that parses but lacks an entry is stored as it came (so the next start
// fetches again); the names and the event stay as they were.
TEST_F(AdsCloudTest, AGameListWithoutItsEntriesIsStoredButNamesNothing)
{
    InOwnProcess([&] {
        opener->schemes = {"alpha"};
        ads->SetAnswer("gameList", 200, R"({"gameCount":1,"ttl":1})");
        RecordingLog log;
        const int64_t old = static_cast<int64_t>(std::time(nullptr)) - 7300;
        StoreGameList(R"({"gameCount":1,"ttl":1,"ts":)" + std::to_string(old) +
                      R"(,"game_0":{"name":"Alpha","scheme":"alpha"}})");
        config = std::make_unique<bml::ads::Config>(identity.get());
        ASSERT_TRUE(Pump([&] { return log.Count("Ads/InstallTracker: Failed to fetch tracked apps: ") == 1; }));
        EXPECT_EQ(InstalledApps(), "Alpha");
        util::RegistryAccessor registry;
        const util::JSON& stored = util::RegistryAccessor::getRoot()["ads"]["installTracker"];
        EXPECT_FALSE(stored.hasKey("game_0"));
        EXPECT_GE(stored.getInt64("ts"), old + 7300);
    });
}

// A stale list gives the names at start; the fetched one replaces them, even with none.
TEST_F(AdsCloudTest, AFetchedEmptyGameListReplacesTheNamesOfTheStaleOne)
{
    InOwnProcess([&] {
        opener->schemes = {"alpha"};
        ads->SetAnswer("gameList", 200, R"({"gameCount":0,"ttl":1})");
        const int64_t old = static_cast<int64_t>(std::time(nullptr)) - 7300;
        StoreGameList(R"({"gameCount":1,"ttl":1,"ts":)" + std::to_string(old) +
                      R"(,"game_0":{"name":"Alpha","scheme":"alpha"}})");
        config = std::make_unique<bml::ads::Config>(identity.get());
        EXPECT_EQ(InstalledApps(), "Alpha");
        ASSERT_TRUE(Pump([&] { return InstalledApps().empty(); }));
        util::RegistryAccessor registry;
        const util::JSON& stored = util::RegistryAccessor::getRoot()["ads"]["installTracker"];
        EXPECT_EQ(stored.getInt("gameCount"), 0);
        EXPECT_GE(stored.getInt64("ts"), old + 7300);
    });
}

TEST_F(AdsCloudTest, ConversionIsReportedOncePerInstallationAndRetriedAfterAFailure)
{
    InOwnProcess([&] {
        RecordingLog log;
        ads->SetAnswer("track/download", 500, "down");
        bml::ads::ConversionTracker::track(identity.get());
        bml::ads::ConversionTracker::track(identity.get()); // running: nothing more
        ASSERT_TRUE(Pump([&] { return log.Count("Ads/ConversionTracker: Failed: ") > 0; }));

        // The failure is forgotten once its result is in: the next start sends again.
        ads->SetAnswer("track/download", 200, "OK");
        ASSERT_TRUE(Pump(
            [&]
            {
                bml::ads::ConversionTracker::track(identity.get());
                return ads->Calls("track/download").size() >= 2;
            }));
        ASSERT_TRUE(Pump(ConversionStored));
        // Done: this process never sends it again.
        EXPECT_FALSE(HappensSoon(
            [&]
            {
                bml::ads::ConversionTracker::track(identity.get());
                return ads->Calls("track/download").size() > 2;
            }));
        const auto calls = ads->Calls("track/download");
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(log.Count("Ads/ConversionTracker: Failed: "), 1u);
        EXPECT_EQ(calls[1].Names(), Names({"did", "cs"}));
        EXPECT_EQ(calls[1].Field("cs"), R"({"bundleId":"example.zozez.Zozez","ppi":"160"})");
    });
}

// A process started after the ping succeeded finds the registry key and sends nothing.
TEST_F(AdsCloudTest, ALaterProcessFindsTheConversionInTheRegistry)
{
    InOwnProcess([&] {
        // Without an identity the ping is refused, logged as an error, and not counted as started.
        RecordingLog log;
        try
        {
            bml::ads::ConversionTracker::track(static_cast<bml::Identity*>(nullptr));
            ADD_FAILURE() << "a null identity is refused";
        }
        catch (const bml::Exception& e)
        {
            EXPECT_STREQ(e.what(), "Identity parameter cannot be null");
        }
        EXPECT_EQ(log.Count("Ads/ConversionTracker: Identity parameter cannot be null"), 1u);
        {
            util::RegistryAccessor registry;
            util::RegistryAccessor::getRoot()["ads"]["conversionTracked"] = true;
        }
        bml::ads::ConversionTracker::track(identity.get());
        EXPECT_FALSE(HappensSoon(
            [&]
            {
                bml::ads::ConversionTracker::track(identity.get());
                return !ads->Calls("track/download").empty();
            }));
    });
}

// What the user's advertising setting holds: nothing, or an identifier with tracking allowed or not.
enum class AdvertisingSetting
{
    None,
    Allowed,
    Limited,
};

class AdvertisingTest : public AdsCloudTest, public ::testing::WithParamInterface<AdvertisingSetting>
{
};

// The parameters are read once per process: one case a process.
TEST_P(AdvertisingTest, AdvertisingParametersFollowTheUsersSetting)
{
    InOwnProcess([&] {
        const AdvertisingSetting setting = GetParam();
        if (setting != AdvertisingSetting::None)
        {
            const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/zozez";
            std::filesystem::create_directories(folder);
            std::ofstream(folder + "/advertising.json")
                << R"({"advertisingIdentifier":"6d92078a-8246-4ba4-ae5b-76104861e7dc","advertisingTrackingEnabled":)"
                << (setting == AdvertisingSetting::Allowed ? "true}" : "false}");
        }
        const bml::ads::StringMap parameters = bml::ads::getAdvertisingParameters();
        bml::ads::StringMap expected{{"bundleId", "example.zozez.Zozez"}, {"ppi", "160"}};
        if (setting == AdvertisingSetting::Allowed)
        {
            expected["advertisingId"] = "6D92078A-8246-4BA4-AE5B-76104861E7DC";
            expected["advertisingTracking"] = "true";
        }
        if (setting == AdvertisingSetting::Limited)
        {
            expected["advertisingId"] = "00000000-0000-0000-0000-000000000000";
            expected["advertisingTracking"] = "false";
        }
        EXPECT_EQ(parameters, expected);
    });
}

INSTANTIATE_TEST_SUITE_P(Tracking, AdvertisingTest,
                         ::testing::Values(AdvertisingSetting::None, AdvertisingSetting::Allowed,
                                           AdvertisingSetting::Limited));

TEST_F(AdsCloudTest, RendererViewFetchesThroughItsCacheAndHandsOverTheBytes)
{
    MakeRequester(); // sets the user-agent line the cache sends
    std::vector<std::string> agents;
    for (const char* path : {"/content/banner.JPEG", "/content/banner.png", "/content/banner.jpg",
                             "/content/banner.json", "/content/banner"})
        service->Server().Route(path, [&](const HttpTestRequest& request, HttpTestResponse& response) {
            agents.push_back(request.Header("User-Agent"));
            response.SetText("jpeg-bytes");
        });
    service->Server().Route("/content/empty.png", [](const HttpTestRequest&, HttpTestResponse& response) {
        response.SetText("");
    });
    struct Case
    {
        std::string path;
        bool accept;
        std::vector<bml::ads::AdState> states;
        std::string mime;
    };
    // The MIME type follows the cached file's extension.
    for (const Case& c : {Case{"/content/banner.JPEG", true, {bml::ads::Ready}, "image/jpg"},
                          Case{"/content/banner.JPEG", false, {}, "image/jpg"},
                          Case{"/content/banner.png", true, {bml::ads::Ready}, "image/png"},
                          Case{"/content/banner.jpg", true, {bml::ads::Ready}, "image/jpg"},
                          Case{"/content/banner.json", true, {bml::ads::Ready}, "application/json"},
                          Case{"/content/banner", true, {bml::ads::Ready}, "application/octet-stream"},
                          Case{"/content/empty.png", true, {bml::ads::Unavailable}, ""},
                          Case{"/content/missing.png", true, {bml::ads::Unavailable}, ""}})
    {
        SCOPED_TRACE(c.path);
        RecordingViewListener listener;
        std::vector<std::string> rendered;
        bool finished = false;
        lang::Ptr<bml::ads::RendererView> view(new bml::ads::RendererView(
            &listener,
            [&](const std::string& placement, const std::string& mime, const std::vector<unsigned char>& data) {
                rendered.push_back(placement + " " + mime + " " + std::string(data.begin(), data.end()));
                finished = true;
                return c.accept;
            },
            "renderer-test"));
        view->load({{"type", "ad"}, {"content", service->Server().Url(c.path)}});
        EXPECT_TRUE(view->isLoading());
        ASSERT_TRUE(Pump([&] { return finished || !listener.states.empty(); }));
        EXPECT_EQ(listener.states, c.states);
        EXPECT_FALSE(view->isLoading());
        EXPECT_FALSE(view->show());
        if (!c.mime.empty())
        {
            EXPECT_EQ(rendered, Names({"renderer-test " + c.mime + " jpeg-bytes"}));
        }
        else
        {
            EXPECT_TRUE(rendered.empty());
        }
    }
    ASSERT_FALSE(agents.empty());
    EXPECT_EQ(agents[0], bml::ads::platform::getUserAgent());
}

// Only the content of the latest load reaches the renderer; an ad without content starts nothing.
TEST_F(AdsCloudTest, RendererViewTakesOnlyItsLatestContent)
{
    MakeRequester();
    service->Server().Route("/content/first.png", [](const HttpTestRequest&, HttpTestResponse& response) {
        response.SetText("first");
    });
    service->Server().Route("/content/second.png", [](const HttpTestRequest&, HttpTestResponse& response) {
        // Answers after the first, so the first download's event comes while the second loads.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        response.SetText("second");
    });
    RecordingViewListener listener;
    std::vector<std::string> rendered;
    lang::Ptr<bml::ads::RendererView> view(new bml::ads::RendererView(
        &listener,
        [&](const std::string&, const std::string&, const std::vector<unsigned char>& data) {
            rendered.emplace_back(data.begin(), data.end());
            return true;
        },
        "renderer-latest"));
    view->load({{"type", "ad"}});
    EXPECT_FALSE(view->isLoading());

    view->load({{"type", "ad"}, {"content", service->Server().Url("/content/first.png")}});
    view->load({{"type", "ad"}, {"content", service->Server().Url("/content/second.png")}});
    ASSERT_TRUE(Pump([&] { return !listener.states.empty(); }));
    EXPECT_EQ(rendered, Names({"second"}));
    EXPECT_EQ(listener.states, std::vector<bml::ads::AdState>{bml::ads::Ready});
    EXPECT_FALSE(view->isLoading());
}

TEST_F(AdsCloudTest, ThirdPartyTrackingFailuresAreLoggedOnceAndTheNextUrlStillGoes)
{
    MakeRequester();
    RecordingLog log;
    std::atomic<int> hits{0};
    service->Server().Route("/pixel/missing", [](const HttpTestRequest&, HttpTestResponse& response) {
        response.status = 404;
        response.reason = "Not Found";
        response.SetText("gone");
    });
    std::mutex agentLock;
    std::string agent;
    service->Server().Route("/pixel/ok", [&](const HttpTestRequest& request, HttpTestResponse& response) {
        ++hits;
        const std::lock_guard<std::mutex> hold(agentLock);
        agent = request.Header("User-Agent");
        response.SetText("");
    });
    {
        lang::Ptr<bml::ads::DefaultTrackingEventSender> sender(new bml::ads::DefaultTrackingEventSender);
        sender->track3rdParty(service->Server().Url("/pixel/missing"));
        sender->track3rdParty(service->Server().Url("/pixel/ok"));
    } // the sender waits for its queue
    EXPECT_EQ(hits.load(), 1);
    EXPECT_EQ(agent, bml::ads::platform::getUserAgent()); // the ad requests' own agent line
    EXPECT_EQ(log.Count("Ads/DefaultTrackingEventSender: Failed to send 3rd party tracking event: 404 Not Found. URI: " +
                        service->Server().Url("/pixel/missing")),
              1u);
}

} // namespace
