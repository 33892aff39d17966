// Channel requests against the stand-in channel service: paths per group, device
// parameters, the front-end address, new-item counts, tracking calls and cancellation.

#include "external/Reels/source/channel/ChannelConfig.h"
#include "external/Reels/source/channel/ChannelRequests.h"
#include "external/Reels/source/channel/ChannelSettings.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/pf/DeviceInfo.h"
#include "source/talmor/ads/AdsPlatform.h"
#include "source/talmor/core/Configuration.h"
#include "source/talmor/core/Exception.h"
#include "tests/source/talmor/core/CloudStandIn.h"
#include "tests/support/ChannelTestService.h"

#include "tests/external/Reels/source/channel/MapConfiguration.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>

#include <pthread.h>

namespace
{

// Handles queued events on the calling thread and then tests done, about every 5 ms, until it
// holds or the time is up. Request callbacks run inside this call, so a test that only sleeps sees
// none of them. With a done that stays false it is a fixed wait: Pump([] { return false; }, 200)
// keeps handling events for 200 ms, which is how tests show that nothing arrives.
bool Pump(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
        lang::event::process(0.0f);
        // Tested after the events are handled, so a callback that ran in this round ends the wait
        // without another sleep.
        if (done())
            return true;
        lang::Thread::sleep(5);
    }
    return false;
}

// Gives each test its own channel service, device identity, configuration and requests object. The
// requests object works through config, which reads the configuration map, so a test can change
// configuration.values between two requests and see the second one follow the new value.
class ChannelRequestsTest : public CloudStandInTest
{
protected:
    void SetUp() override
    {
        // The next line dereferences the base fixture's service, so the base set-up has to come
        // first.
        CloudStandInTest::SetUp();
        channelService = std::make_unique<ChannelTestService>(*service);
        identity = MakeDevice();
        config = std::make_unique<channel::ChannelConfig>(&configuration);
        channel::ChannelConfig::Params params;
        // The tests look for these two numbers as sw=2048 and sh=1536 in queries and addresses, so
        // a change here has to be made there too.
        params.width = 2048;
        params.height = 1536;
        config->setParams(params);
        requests = new channel::ChannelRequests(config.get(), identity.get());
    }
    void TearDown() override
    {
        // Goes before the services, so that no request object is left when the service it talks to
        // is taken down.
        requests = nullptr;
        channelService.reset();
        CloudStandInTest::TearDown();
    }

    // Path of the one call a list request made.
    std::string ListPath(const std::string& group, const std::string& video = "")
    {
        // Works only for a path without a set answer, because the wait ends through the failure
        // callback. On a path given a 200 answer nothing would set failed, and the wait would run
        // its full 10 seconds and fail the expectation.
        const size_t before = channelService->Calls().size();
        bool failed = false;
        if (video.empty())
            requests->getVideos(group, nullptr, [&] { failed = true; });
        else
            requests->getVideo(video, group, nullptr, [&] { failed = true; });
        EXPECT_TRUE(Pump([&] { return failed; })); // unanswered paths get 404
        const auto calls = channelService->Calls();
        return calls.size() == before + 1 ? calls.back().path : "<none>";
    }

    // Declared before config, which is given its address: members are destroyed in reverse order,
    // so the map outlives its user.
    MapConfiguration configuration;
    std::unique_ptr<ChannelTestService> channelService;
    lang::Ptr<bml::TalmorDeviceIdentity> identity;
    std::unique_ptr<channel::ChannelConfig> config;
    lang::Ptr<channel::ChannelRequests> requests;
};

// The configuration is checked before the identity.
TEST_F(ChannelRequestsTest, NullArgumentsAreRefused)
{
    const struct
    {
        channel::ChannelConfig* config;
        bml::IdentityBase* identity;
        const char* message;
    } cases[] = {
        {nullptr, identity.get(), "ChannelRequests::ChannelRequests: Invalid 'config' argument."},
        {nullptr, nullptr, "ChannelRequests::ChannelRequests: Invalid 'config' argument."},
        {config.get(), nullptr, "ChannelRequests::ChannelRequests: Invalid 'identity' in config."},
    };
    for (const auto& c : cases)
    {
        try
        {
            // If the constructor throws, new releases the memory itself and made never comes to
            // exist. The failure on the next line is therefore reached only when a null argument
            // was accepted.
            lang::Ptr<channel::ChannelRequests> made(new channel::ChannelRequests(c.config, c.identity));
            ADD_FAILURE() << c.message;
        }
        catch (const bml::Exception& e)
        {
            EXPECT_STREQ(c.message, e.what());
            EXPECT_EQ(-1, e.getCode());
        }
    }
}

TEST_F(ChannelRequestsTest, VideoListsReachTheGroupsPath)
{
    channelService->SetAnswer("/channel/1.2/content/videos", 200, R"({"content":[]})");
    std::string body;
    requests->getVideos("reelstv", [&](const std::string& text) { body = text; }, nullptr);
    // The failure callback is null here, so a failed request shows up as a timeout of this wait.
    ASSERT_TRUE(Pump([&] { return !body.empty(); }));
    EXPECT_EQ(R"({"content":[]})", body);
    const auto call = channelService->Calls().back();
    // Only the first ten characters are compared, because the system version that follows ov=
    // depends on the machine.
    EXPECT_EQ("on=iOS&ov=", call.query.substr(0, 10));
    // The device parameters come in a fixed order: on, ov, dm, sw, sh. Index 3 is thus the width
    // and index 4 the height.
    EXPECT_EQ("2048", call.parameters[3].second);
    EXPECT_EQ("sh", call.parameters[4].first);
    EXPECT_FALSE(call.token.empty());

    // The group "reelstv" has the path segment "content", while other groups appear under their
    // own id. The space in the video id is escaped as %20.
    EXPECT_EQ("content/videos/v%201", ListPath("reelstv", "v 1"));
    EXPECT_EQ("games/videos", ListPath("games"));
    EXPECT_EQ("/videos", ListPath(""));
    EXPECT_EQ("a%2Fb/videos", ListPath("a/b")); // a group id stays one segment
    configuration.values = {{"channel.gvc.groupId", "games"}};
    EXPECT_EQ("games/videos", ListPath("games")); // gaming channel disabled
    // The same requests object follows this change at its next call, so the gaming settings are
    // looked up per request and not kept from construction.
    configuration.values["channel.gvc.enabled"] = "1";
    EXPECT_EQ("gaming/videos", ListPath("games"));
    EXPECT_EQ("gaming/videos/v", ListPath("games", "v"));
    configuration.values["channel.gvc.groupId"] = "";
    EXPECT_EQ("gaming/videos", ListPath("")); // an empty gaming group id matches an empty group id
    EXPECT_EQ("gaming/videos/v", ListPath("", "v"));
}

TEST_F(ChannelRequestsTest, FailuresEndInTheFailureCallback)
{
    // A 204 has no content to hand over, so it counts as a failure although it is in the 2xx
    // range.
    channelService->SetAnswer("/channel/1.2/content/videos", 204, "");
    bool failed = false;
    bool succeeded = false;
    requests->getVideos("reelstv", [&](const std::string&) { succeeded = true; }, [&] { failed = true; });
    ASSERT_TRUE(Pump([&] { return failed; }));
    EXPECT_FALSE(succeeded);
}

TEST_F(ChannelRequestsTest, ARequestWithoutAThreadFails)
{
    // New threads get a stack no address space can hold, so the request's thread cannot start.
    pthread_attr_t saved;
    // The default attributes apply to the whole process, so the old ones are kept to be put back.
    ASSERT_EQ(0, pthread_getattr_default_np(&saved));
    pthread_attr_t huge;
    ASSERT_EQ(0, pthread_attr_init(&huge));
    // 2 to the power of 62 bytes is about 4.6 million terabytes, beyond what a 64-bit process can
    // map. Setting the attribute succeeds; it is the later creation of a thread that fails.
    ASSERT_EQ(0, pthread_attr_setstacksize(&huge, size_t{1} << 62));
    const size_t callsBefore = channelService->Calls().size();
    bool failed = false;
    bool succeeded = false;
    // From here until the saved attributes return, any thread created with default attributes
    // fails to start, so just the one request stands in between. Threads already running, such as
    // the service's, keep their stacks.
    ASSERT_EQ(0, pthread_setattr_default_np(&huge));
    requests->getVideos("reelstv", [&](const std::string&) { succeeded = true; }, [&] { failed = true; });
    ASSERT_EQ(0, pthread_setattr_default_np(&saved));
    pthread_attr_destroy(&huge);
    pthread_attr_destroy(&saved);

    ASSERT_TRUE(Pump([&] { return failed; }));
    EXPECT_FALSE(succeeded);
    // The failure came from the missing thread and not from an answer: the service saw no further
    // call.
    EXPECT_EQ(callsBefore, channelService->Calls().size());
}

// A device identity that tells when it is destroyed.
class WatchedIdentity : public bml::TalmorDeviceIdentity
{
public:
    WatchedIdentity(const std::string& server, const std::string& client, const std::string& secret, bool* gone)
        : bml::TalmorDeviceIdentity(server, client, "1.2.3", secret, "en_GB", "", "", "build-9"),
          m_Gone(gone)
    {
    }
    // The flag is set as destruction begins, before the base part is torn down.
    ~WatchedIdentity() override { *m_Gone = true; }

private:
    // Not owned. The bool has to outlive the identity, so the test declares it before the pointers
    // that hold the identity.
    bool* m_Gone;
};

TEST_F(ChannelRequestsTest, AJobKeepsItsIdentityUntilItEnds)
{
    channelService->SetAnswer("/channel/1.2/content/videos", 200, R"({"content":[]})");
    // Holds the answer back for 300 ms so that the job is still running when the owner drops the
    // identity. With an immediate answer the job could be over by then and the test would show
    // nothing.
    service->SetSwitch("/channel/1.2/content/videos", {.delayMilliseconds = 300});
    bool gone = false;
    lang::Ptr<bml::TalmorDeviceIdentity> own(new WatchedIdentity(service->BaseAddress(), kClientId, kSecret, &gone));
    lang::Ptr<channel::ChannelRequests> borrowing(new channel::ChannelRequests(config.get(), own.get()));
    std::string body;
    bool failed = false;
    borrowing->getVideos("reelstv", [&](const std::string& text) { body = text; }, [&] { failed = true; });
    // The owner lets the identity go while the job still needs it.
    own = nullptr;
    // The identity is still referenced by the requests object or its job, although the test's own
    // reference is gone.
    EXPECT_FALSE(gone);
    ASSERT_TRUE(Pump([&] { return !body.empty() || failed; }));
    EXPECT_EQ(R"({"content":[]})", body);
    borrowing = nullptr;
    EXPECT_TRUE(Pump([&] { return gone; })) << "the job lets the identity go when it ends";
}

TEST_F(ChannelRequestsTest, NewItemCounts)
{
    struct Case
    {
        const char* body;
        int status;
        int count; // -1: the failure callback
    };
    const Case cases[] = {
        {R"({"newItems":7})", 200, 7},
        // Without a number of new items the answer counts none.
        {R"({"newItems":"7"})", 200, 0},
        {R"({})", 200, 0},
        {"not json", 200, -1},
        {R"({"newItems":7})", 500, -1},
        {R"({"newItems":7})", 204, -1},
    };
    for (const auto& c : cases)
    {
        channelService->SetAnswer("/channel/1.2/content/videos/new", c.status, c.body);
        // -2 means that no callback has run yet. It has to differ from -1, the failure, and from
        // 0, which is a valid count.
        int count = -2;
        requests->getNewItemCount("reelstv", "1350747588", [&](int n) { count = n; }, [&] { count = -1; });
        ASSERT_TRUE(Pump([&] { return count != -2; })) << c.body;
        EXPECT_EQ(c.count, count) << c.body;
    }
    // The last call is that of the 204 case. The loop asks with the same arguments each time, so
    // any of its calls would do: the time comes first, then the device parameters beginning with
    // on.
    const auto call = channelService->Calls().back();
    EXPECT_EQ("fromEpoch", call.parameters.at(0).first);
    EXPECT_EQ("1350747588", call.parameters.at(0).second);
    EXPECT_EQ("on", call.parameters.at(1).first);

    channelService->SetAnswer("/channel/1.2/other/videos/new", 200, R"({"newItems":2})");
    int other = 0;
    requests->getNewItemCount("other", "5", [&](int n) { other = n; }, nullptr);
    ASSERT_TRUE(Pump([&] { return other == 2; }));

    // No request for an empty group or the gaming group.
    configuration.values = {{"channel.gvc.groupId", "games"}};
    const size_t before = channelService->Calls().size();
    bool called = false;
    requests->getNewItemCount("", "1", [&](int) { called = true; }, [&] { called = true; });
    requests->getNewItemCount("games", "1", [&](int) { called = true; }, [&] { called = true; });
    // Also while the gaming channel is enabled.
    configuration.values["channel.gvc.enabled"] = "1";
    requests->getNewItemCount("games", "1", [&](int) { called = true; }, [&] { called = true; });
    // Neither a callback nor a call is expected, so there is nothing to wait for. The 200 ms give
    // an unwanted request time to show itself.
    Pump([] { return false; }, 200);
    EXPECT_FALSE(called);
    EXPECT_EQ(before, channelService->Calls().size());
}

TEST_F(ChannelRequestsTest, FrontUrlKeepsTheTokenOutOfTheAddress)
{
    configuration.values = {{"channel.front_url", "https://front/page"}};
    channel::ChannelConfig::Params params = config->getParams();
    // The space, the ampersand and the equals sign would break the address if copied plainly:
    // "&x=1" would turn into a parameter of its own. Escaped, the value reads de%20DE%26x%3D1, and
    // the group "g&1" likewise becomes g%261.
    params.locale = "de DE&x=1";
    config->setParams(params);
    std::string url;
    requests->getChannelFrontUrl("g&1", [&](const std::string& u) { url = u; }, nullptr);
    ASSERT_TRUE(Pump([&] { return !url.empty(); }));
    // A search with rfind limited to position 0 yields 0 only if the address begins with the text.
    EXPECT_EQ(0u, url.rfind("https://front/page?on=iOS&ov=", 0)) << url;
    EXPECT_NE(std::string::npos, url.find("&sw=2048&sh=1536&locale=de%20DE%26x%3D1&bundleId=example.zozez.Zozez"
                                          "&groupId=g%261"))
        << url;
    // The identity holds a valid token by then.
    const std::string token = identity->getAccessToken();
    // An empty token would be found at position 0 of any address, so the search below needs a real
    // one.
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(std::string::npos, url.find(token));
    EXPECT_EQ(std::string::npos, url.find("accessToken"));
}

// A machine identifier with a comma is encoded once wherever it goes: the front-end address
// carries it percent-encoded, a service request hands it plain to the request's own encoding.
TEST_F(ChannelRequestsTest, AModelWithACommaIsEncodedOnce)
{
    // The model source is shared by the process. The destructor puts the default back on every way
    // out of the test, including the early return of a failed ASSERT.
    struct ModelGuard
    {
        ModelGuard() { pf::setModelSource([] { return std::string("iPad3,4"); }); }
        ~ModelGuard() { pf::setModelSource(nullptr); }
    } model;
    configuration.values = {{"channel.front_url", "https://front/page"}};
    std::string url;
    requests->getChannelFrontUrl("", [&](const std::string& u) { url = u; }, nullptr);
    ASSERT_TRUE(Pump([&] { return !url.empty(); }));
    EXPECT_NE(std::string::npos, url.find("&dm=iPad3%2C4&sw=2048&sh=1536&locale=")) << url;

    channelService->SetAnswer("/channel/1.2/content/videos", 200, R"({"content":[]})");
    std::string body;
    requests->getVideos("reelstv", [&](const std::string& text) { body = text; }, nullptr);
    ASSERT_TRUE(Pump([&] { return !body.empty(); }));
    const auto call = channelService->Calls().back();
    ASSERT_GE(call.parameters.size(), 3u);
    // The parameters are compared in decoded form here and the raw query on the next line. An
    // identifier escaped twice would give iPad3%252C4 in the raw query and iPad3%2C4 here.
    EXPECT_EQ(std::make_pair(std::string("dm"), std::string("iPad3,4")), call.parameters[2]);
    EXPECT_NE(std::string::npos, call.query.find("&dm=iPad3%2C4&sw=")) << call.query;
}

// No address without a valid access token: an identity the service refuses ends the request
// in its failure callback.
TEST_F(ChannelRequestsTest, FrontUrlFailsWithoutAValidToken)
{
    configuration.values = {{"channel.front_url", "https://front/page"}};
    lang::Ptr<bml::TalmorDeviceIdentity> refused = MakeDevice("not-the-secret");
    lang::Ptr<channel::ChannelRequests> refusedRequests(new channel::ChannelRequests(config.get(), refused.get()));
    std::string url;
    bool failed = false;
    refusedRequests->getChannelFrontUrl("g1", [&](const std::string& u) { url = u; }, [&] { failed = true; });
    ASSERT_TRUE(Pump([&] { return failed; }));
    // Goes on handling events after the failure, so that a success callback arriving late would
    // still fill url.
    Pump([] { return false; }, 100);
    EXPECT_EQ("", url);
}

// The configured locale wins; without one the device's first preferred language counts, and
// without any "en_EN". An empty group id leaves its parameter empty.
TEST_F(ChannelRequestsTest, FrontUrlLocaleFallsBackToTheDeviceThenToEnglish)
{
    configuration.values = {{"channel.front_url", "https://front/page"}};
    const char* const variables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::string> saved;
    for (const char* name : variables)
    {
        // The value is copied at once, since changing the environment may invalidate the pointer
        // getenv returned. A variable that is not set gets no entry in the map.
        if (const char* value = std::getenv(name))
            saved[name] = value;
    }
    const struct
    {
        const char* configured;
        const char* languages; // LANGUAGE, or null for none at all
        const char* expected;
    } cases[] = {
        {"", nullptr, "&locale=en_EN&"},
        {"", "fr_FR:de_DE", "&locale=fr_FR&"},
        {"it_IT", "fr_FR:de_DE", "&locale=it_IT&"},
    };
    for (const auto& c : cases)
    {
        // All four are cleared in each round, so neither the machine's own language nor the
        // previous case decides the result.
        for (const char* name : variables)
            unsetenv(name);
        if (c.languages != nullptr)
            setenv("LANGUAGE", c.languages, 1);
        channel::ChannelConfig::Params params = config->getParams();
        params.locale = c.configured;
        config->setParams(params);
        std::string url;
        requests->getChannelFrontUrl("", [&](const std::string& u) { url = u; }, nullptr);
        ASSERT_TRUE(Pump([&] { return !url.empty(); }));
        EXPECT_NE(std::string::npos, url.find(c.expected)) << url;
        // The address has to end in "&groupId=". Its last occurrence must start exactly nine
        // characters before the end, which leaves no room for a value.
        EXPECT_EQ(url.size() - std::string("&groupId=").size(), url.rfind("&groupId=")) << url;
    }
    // Clearing first and then setting the saved values leaves a variable unset if it was unset
    // before the test.
    for (const char* name : variables)
        unsetenv(name);
    for (const auto& [name, value] : saved)
        setenv(name.c_str(), value.c_str(), 1);
}

TEST_F(ChannelRequestsTest, TrackingGoesOnlyToTheTrackingService)
{
    // The suffix decides which hosts count as the tracking service: t.maker.example passes and
    // evil.example does not. It is a process-wide setting, so the test empties it again at its
    // end.
    channel::settings::setMakerDomainSuffix(".maker.example/");
    channelService->SetAnswer("/track/1.0/video/start", 200, "{}");
    int successes = 0;
    int failures = 0;
    auto ok = [&] { ++successes; };
    auto bad = [&] { ++failures; };
    // A query part is kept only if it has exactly one equals sign. Of a=1, flag, b=x=y and e=, the
    // first and the last go out, the last with an empty value.
    requests->callUrl("https://t.maker.example/track/1.0/video/start?a=1&flag&b=x=y&e=", ok, bad);
    requests->callUrlWithEvent("https://t.maker.example/track/1.0/video/start?v=1", "Q25", ok, bad);
    requests->callUrl("https://evil.example/track/1.0/video/start?a=1", ok, bad);
    // The path has a service and a version but nothing after them, which is refused. Together with
    // the foreign host that makes two failures beside two successes.
    requests->callUrl("https://t.maker.example/track/1.0", ok, bad);
    // Both counters run on through the whole test, so each later wait names the total of calls so
    // far: 4, then 7, 9 and 10.
    ASSERT_TRUE(Pump([&] { return successes + failures == 4; }));
    EXPECT_EQ(2, successes);
    const auto calls = channelService->TrackingCalls();
    ASSERT_EQ(2u, calls.size());
    // The calls may arrive in any order, so they are looked up by the name of their first
    // parameter instead of by position.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> byQuery;
    for (const auto& call : calls)
        byQuery[call.parameters.empty() ? "" : call.parameters[0].first] = call.parameters;
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"e", ""}}), byQuery["a"]);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"v", "1"}, {"event", "Q25"}}), byQuery["v"]);

    // The path goes as the address has it: a space is escaped, an escape or a character a
    // path may hold is not touched again.
    channelService->SetAnswer("/track/1.0/a%20b/c", 200, "{}");
    channelService->SetAnswer("/track/1.0/id:7@x,y/c", 200, "{}");
    requests->callUrl("https://t.maker.example/track/1.0/a b/c", ok, bad);
    requests->callUrl("https://t.maker.example/track/1.0/a%20b/c", ok, bad);
    requests->callUrl("https://t.maker.example/track/1.0/id:7@x,y/c", ok, bad);
    ASSERT_TRUE(Pump([&] { return successes + failures == 7; }));
    EXPECT_EQ(5, successes);
    // The plain space and the ready-made escape end up as the same path, hence two calls. Escaping
    // the second one again would have sent a%2520b.
    EXPECT_EQ(2u, service->Count("/track/1.0/a%20b/c"));

    // An empty service or version segment is sent as it stands.
    requests->callUrl("https://t.maker.example//1.0/video/start", ok, bad);
    requests->callUrl("https://t.maker.example/track//video/start", ok, bad);
    // Waits for both results whichever way they end. What matters is the path that arrived,
    // checked below.
    ASSERT_TRUE(Pump([&] { return successes + failures == 9; }));
    EXPECT_EQ(1u, service->Count("//1.0/video/start"));
    EXPECT_EQ(1u, service->Count("/track//video/start"));

    // Only a 200 answer is a success.
    channelService->SetAnswer("/track/1.0/video/empty", 204, "");
    const int failuresBefore = failures;
    const int successesBefore = successes;
    requests->callUrl("https://t.maker.example/track/1.0/video/empty", ok, bad);
    ASSERT_TRUE(Pump([&] { return successes + failures == 10; }));
    EXPECT_EQ(failuresBefore + 1, failures);
    EXPECT_EQ(successesBefore, successes);
    EXPECT_EQ(1u, service->Count("/track/1.0/video/empty"));
    channel::settings::setMakerDomainSuffix("");
}

TEST_F(ChannelRequestsTest, NoCallbackAfterTheObjectIsGone)
{
    channelService->SetAnswer("/channel/1.2/content/videos", 200, "{}");
    bool called = false;
    requests->getVideos("reelstv", [&](const std::string&) { called = true; }, [&] { called = true; });
    // Up to 1000 sleeps of 5 ms, about 5 seconds. Pump would deliver the reply here, and the test
    // needs it undelivered when the object goes.
    for (int i = 0; i < 1000 && channelService->Calls().empty(); ++i) // waits without running callbacks
        lang::Thread::sleep(5);
    // Makes sure the request really went out; without it the test would also pass if nothing had
    // been sent.
    ASSERT_FALSE(channelService->Calls().empty());
    lang::Thread::sleep(150); // the reply is queued by now
    // Released with the reply still undelivered, so dropping the object has to stop callbacks of
    // finished requests as well as running ones.
    requests = nullptr;
    Pump([] { return false; }, 300);
    EXPECT_FALSE(called);
}

// Tracking results are not the object's: they arrive after it is gone, the others do not.
TEST_F(ChannelRequestsTest, TrackingResultsArriveAfterTheObjectIsGone)
{
    channel::settings::setMakerDomainSuffix(".maker.example/");
    channelService->SetAnswer("/track/1.0/video/start", 200, "{}");
    bool tracked = false;
    requests->callUrl("https://t.maker.example/track/1.0/video/start?a=1", [&] { tracked = true; }, [] {});
    // Tracking calls are read from a list of their own, so this loop asks TrackingCalls and not
    // Calls.
    for (int i = 0; i < 1000 && channelService->TrackingCalls().empty(); ++i) // waits without running callbacks
        lang::Thread::sleep(5);
    ASSERT_FALSE(channelService->TrackingCalls().empty());
    lang::Thread::sleep(150); // the reply is queued by now
    requests = nullptr;
    // The same release that silences a video list leaves the tracking callback in force, so
    // whatever it captures has to outlive the requests object.
    EXPECT_TRUE(Pump([&] { return tracked; }, 2000));
    channel::settings::setMakerDomainSuffix("");
}

} // namespace
