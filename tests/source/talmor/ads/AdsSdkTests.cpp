// The outside-network bridge and view with an adapter of the test's own, registered by
// name: the settings handed over, the reports turned into listener calls, rewards by
// completion, banners only hidden by the program, time-outs, unknown networks, settings
// that cannot be read, and the files an adapter asks for.

#include "source/talmor/ads/AdsSdk.h"
#include "source/talmor/ads/AdsSdkView.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Log.h"
#include "platform/objc/ObjectRuntime.h"
#include "source/talmor/core/ContentCache.h"
#include "platform/foundation/SyncRequest.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestEnvironment.h"

#include "Basalt/source/io/File.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{

using bml::ads::AdMap;

std::vector<std::string>* g_Journal = nullptr;

struct FakeAdapter : bml::ads::AdsSdkInterface
{
    explicit FakeAdapter(bool banner) : banner(banner) { last = this; }
    ~FakeAdapter() override
    {
        if (last == this)
            last = nullptr;
    }
    void setDelegate(bml::ads::AdsSdkInterfaceDelegate* value) override
    {
        delegate = value;
        g_Journal->push_back(value ? "setDelegate" : "setDelegate:nil");
    }
    void load(const std::map<std::string, std::string>& values) override
    {
        settings = values;
        g_Journal->push_back("load");
    }
    void poke() override { g_Journal->push_back("poke"); }
    void present() override { g_Journal->push_back("present"); }
    void dismiss() override { g_Journal->push_back("dismiss"); }
    bool respondsToCachingResult() const override { return true; }
    void setCachingResult(const std::string& path, bool success) override
    {
        g_Journal->push_back("cached " + path + (success ? " ok" : " failed"));
    }

    bool banner;
    bml::ads::AdsSdkInterfaceDelegate* delegate = nullptr;
    std::map<std::string, std::string> settings;
    static FakeAdapter* last;
};
FakeAdapter* FakeAdapter::last = nullptr;

struct FakeFactory : bml::ads::AdsSdkFactory
{
    std::unique_ptr<bml::ads::AdsSdkInterface> createSdk(bool banner) override
    {
        return std::make_unique<FakeAdapter>(banner);
    }
};

struct Listener : bml::ads::ViewListener
{
    void onStateChanged(bml::ads::View*, bml::ads::AdState state) override
    {
        events.push_back("state" + std::to_string(state));
    }
    void onResize(bml::ads::View*, int w, int h) override
    {
        events.push_back("resize" + std::to_string(w) + "x" + std::to_string(h));
    }
    void onLinkClicked(bml::ads::View*, const std::string& id) override { events.push_back("click:" + id); }
    void onVideoLinkClicked(bml::ads::View*, int, const std::string&) override {}
    void onImpression(bml::ads::View*, const std::string& id) override { events.push_back("impression:" + id); }
    void onVideoProgress(bml::ads::View*, int percent, const std::string& id) override
    {
        events.push_back("progress" + std::to_string(percent) + ":" + id);
    }
    void onTrackingLink(bml::ads::View*, const std::string&) override {}
    void onOpenUrl(bml::ads::View*, const std::string& url, bool) override { events.push_back("open:" + url); }
    std::vector<std::string> events;
};

class AdsSdkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The cache's files go to a folder of the test's own.
        savedCache = io::getCachePath();
        io::setCachePath(MakeTestTempDir("ads-sdk-cache"));
        cache = lang::Ptr<bml::ContentCache>(new bml::ContentCache("ads-sdk", 1 << 20));
        g_Journal = &journal;
        ObjC::RegisterClass("FakeNetSdk", [] { return std::make_shared<FakeFactory>(); });
        ObjC::RegisterClass("PlainSdk", [] { return std::make_shared<ObjC::Object>(); });
    }
    void TearDown() override
    {
        ObjC::UnregisterClass("FakeNetSdk");
        ObjC::UnregisterClass("PlainSdk");
        g_Journal = nullptr;
        cache = nullptr; // waits for its queued jobs, which write under the cache folder
        io::setCachePath(savedCache);
    }
    lang::Ptr<bml::ads::AdsSdkView> Load(const AdMap& ad)
    {
        lang::Ptr<bml::ads::AdsSdkView> view(new bml::ads::AdsSdkView(&listener, cache.get()));
        view->load(ad);
        return view;
    }

    std::vector<std::string> journal;
    Listener listener;
    std::string savedCache;
    lang::Ptr<bml::ContentCache> cache;
};

TEST_F(AdsSdkTest, SettingsReachTheAdapterAsTexts)
{
    using Dictionary = std::map<std::string, std::string>;
    const struct
    {
        const char* json;
        Dictionary settings;
    } cases[] = {
        {"{}", {}},
        {R"({"s":"text","n":3,"o":{"a":[1,true]},"b":false})",
         {{"s", "text"}, {"n", "3"}, {"o", R"({"a":[1,true]})"}, {"b", "false"}}},
    };
    for (const auto& c : cases)
    {
        lang::Ptr<bml::ads::AdsSdk> sdk(new bml::ads::AdsSdk(bml::ads::AdsSdk::Interstitial));
        sdk->load("FakeNet", c.json);
        ASSERT_NE(FakeAdapter::last, nullptr) << c.json;
        EXPECT_EQ(FakeAdapter::last->settings, c.settings) << c.json;
    }
}

// What the bridge logs, as records.
struct RecordingLog : lang::log::Listener
{
    RecordingLog() { lang::log::addListener(this); }
    ~RecordingLog() override { lang::log::removeListener(this); }
    void onLog(const lang::log::Record& record) override { records.push_back(record); }
    std::vector<lang::log::Record> records;
};

TEST_F(AdsSdkTest, SettingsThatAreNoObjectAreLoggedAndLoadNothing)
{
    RecordingLog log;
    lang::Ptr<bml::ads::AdsSdk> sdk(new bml::ads::AdsSdk(bml::ads::AdsSdk::Interstitial));
    sdk->load("FakeNet", "[1,2]");
    ASSERT_NE(FakeAdapter::last, nullptr);
    EXPECT_TRUE(FakeAdapter::last->settings.empty());
    EXPECT_EQ(journal, (std::vector<std::string>{"setDelegate", "load"}));
    ASSERT_EQ(log.records.size(), 1u);
    const lang::log::Record& record = log.records[0];
    EXPECT_EQ(record.level, lang::log::LEVEL_ERROR);
    EXPECT_EQ(record.tag, "Ads/AdsSdk");
    EXPECT_STREQ(record.file, "source/talmor/ads/ios/AdsSdkImpl_iOS");
    EXPECT_STREQ(record.function, "jsonToDictionary");
    EXPECT_EQ(record.message.rfind("Failed to parse SDK config: ", 0), 0u) << record.message;
}

// What the bridge's listener hears, in the listener's terms.
struct BridgeListener : bml::ads::AdsSdk::Listener
{
    void onAdReady(bml::ads::AdsSdk&, bool ready) override { heard.push_back(ready ? "ready" : "none"); }
    void onAdShown(bml::ads::AdsSdk&) override { heard.push_back("shown"); }
    void onAdHidden(bml::ads::AdsSdk&, bool completed) override { heard.push_back(completed ? "done" : "hidden"); }
    void onClick(bml::ads::AdsSdk&) override { heard.push_back("click"); }
    void onAdSizeChanged(bml::ads::AdsSdk&, int w, int h) override
    {
        heard.push_back(std::to_string(w) + "x" + std::to_string(h));
    }
    void onCachingRequest(bml::ads::AdsSdk&, const std::string& url, const std::string& ext) override
    {
        heard.push_back("cache " + url + " " + ext);
    }
    void onUrlOpenRequest(bml::ads::AdsSdk&, const std::string& url) override { heard.push_back("open " + url); }
    std::vector<std::string> heard;
};

// An adapter that takes no downloaded files.
struct NoFilesAdapter : FakeAdapter
{
    using FakeAdapter::FakeAdapter;
    bool respondsToCachingResult() const override { return false; }
};

// Reports before a listener are dropped, later ones reach it slot by slot; without an adapter
// the host's calls do nothing; an adapter without the caching message gets no download result.
TEST_F(AdsSdkTest, TheBridgePassesReportsOnlyToItsListenerAndCallsOnlyAnAdapter)
{
    BridgeListener listener;
    lang::Ptr<bml::ads::AdsSdk> sdk(new bml::ads::AdsSdk(bml::ads::AdsSdk::Banner));
    sdk->load("FakeNet", "{}");
    ASSERT_NE(FakeAdapter::last, nullptr);
    bml::ads::AdsSdkInterfaceDelegate& reports = *FakeAdapter::last->delegate;
    reports.onAdReady(true);
    sdk->setListener(&listener);
    reports.onAdReady(false);
    reports.onAdShown();
    reports.onAdHidden(true);
    reports.onClick();
    reports.onAdSizeChanged(640, 100);
    reports.onCachingRequest("https://x/a.mp4", "mp4");
    reports.onUrlOpenRequest("https://x/");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"none", "shown", "done", "click", "640x100",
                                                        "cache https://x/a.mp4 mp4", "open https://x/"}));

    // No such network (an empty name looks up "Sdk", here a class that makes no adapter):
    // the old adapter is detached and gone before the lookup, the listener hears no ad, and
    // the host's calls reach nothing.
    ObjC::RegisterClass("Sdk", [] {
        g_Journal->push_back(FakeAdapter::last == nullptr ? "lookup" : "lookup before release");
        return std::make_shared<ObjC::Object>();
    });
    journal.clear();
    listener.heard.clear();
    sdk->load("", "{}");
    ObjC::UnregisterClass("Sdk");
    EXPECT_EQ(listener.heard, std::vector<std::string>{"none"});
    sdk->poke();
    sdk->present();
    sdk->dismiss();
    sdk->setCachingResult("/tmp/a.mp4", true);
    EXPECT_EQ(journal, (std::vector<std::string>{"setDelegate:nil", "lookup"})) << "only the old adapter was detached";

    ObjC::RegisterClass("NoFilesSdk", [] {
        struct Factory : bml::ads::AdsSdkFactory
        {
            std::unique_ptr<bml::ads::AdsSdkInterface> createSdk(bool banner) override
            {
                return std::make_unique<NoFilesAdapter>(banner);
            }
        };
        return std::make_shared<Factory>();
    });
    sdk->load("NoFiles", "{}");
    journal.clear();
    sdk->setCachingResult("/tmp/a.mp4", true);
    sdk->poke();
    EXPECT_EQ(journal, std::vector<std::string>{"poke"});
    ObjC::UnregisterClass("NoFilesSdk");
}

TEST_F(AdsSdkTest, WhichAdsTheViewTakes)
{
    const struct
    {
        AdMap ad;
        bool accepted;
    } cases[] = {
        {{{"type", "otherSDK"}, {"adType", "banner"}, {"sdkConfig", "[]"}}, true},
        {{{"type", "otherSDK"}, {"adType", "interstitial"}, {"sdkConfig", "x"}}, true},
        {{{"type", "otherSDK"}, {"adType", "banner"}}, false},
        {{{"type", "otherSDK"}, {"adType", "expandable"}, {"sdkConfig", "[]"}}, false},
        {{{"type", "ad"}, {"adType", "banner"}, {"sdkConfig", "[]"}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bml::ads::AdsSdkView::canShow(c.ad), c.accepted);
}

TEST_F(AdsSdkTest, ARewardedInterstitialReportsItsCompletion)
{
    auto view = Load({{"type", "otherSDK"},
                      {"adType", "interstitial"},
                      {"rewardable", "true"},
                      {"uiProperties", R"({"skip":false})"},
                      {"sdkConfig", R"([{"sdk":"FakeNet","config":{"zoneId":"z1"},"adId":"a1","linkId":"l1"},)"
                                    R"({"sdk":"Other"}])"}});
    // The first entry's network ("FakeNetSdk") takes its config with the view's own settings.
    ASSERT_NE(FakeAdapter::last, nullptr);
    FakeAdapter& adapter = *FakeAdapter::last;
    EXPECT_EQ(adapter.settings, (std::map<std::string, std::string>{
                                    {"rewardable", "true"}, {"uiProperties", R"({"skip":false})"}, {"zoneId", "z1"}}));
    EXPECT_FALSE(adapter.banner);
    EXPECT_EQ(adapter.settings.at("rewardable"), "true");
    EXPECT_EQ(adapter.settings.at("uiProperties"), R"({"skip":false})");
    EXPECT_TRUE(view->isLoading());

    adapter.delegate->onAdReady(true);
    EXPECT_FALSE(view->isLoading());
    EXPECT_TRUE(view->show());
    EXPECT_FALSE(view->show());
    EXPECT_FALSE(view->hide()); // an interstitial is never hidden by the program
    adapter.delegate->onAdShown();
    adapter.delegate->onClick();
    adapter.delegate->onUrlOpenRequest("https://example.com/");
    adapter.delegate->onAdHidden(true);
    EXPECT_EQ(listener.events, std::vector<std::string>({"state3", "state1", "click:l1", "open:https://example.com/",
                                                         "progress100:a1", "state0"}));
    EXPECT_EQ(journal, std::vector<std::string>({"setDelegate", "load", "present"}));

    // A rewardable interstitial of the fake network, loaded, ready and shown.
    const auto showRewardable = [&](const std::string& adId) {
        view->load({{"type", "otherSDK"},
                    {"adType", "interstitial"},
                    {"rewardable", "true"},
                    {"sdkConfig", R"([{"sdk":"FakeNet","config":{},"adId":")" + adId + R"("}])"}});
        if (FakeAdapter::last == nullptr)
            return false;
        FakeAdapter::last->delegate->onAdReady(true);
        return view->show();
    };
    // Closed before its end: no reward, and still no impression.
    listener.events.clear();
    ASSERT_TRUE(showRewardable("a2"));
    FakeAdapter::last->delegate->onAdShown();
    FakeAdapter::last->delegate->onAdHidden(false);
    EXPECT_EQ(listener.events, std::vector<std::string>({"state3", "state1", "progress0:a2", "state0"}));

    // Hidden without ever being on screen: a failure, and no progress is reported for it.
    listener.events.clear();
    ASSERT_TRUE(showRewardable("a3"));
    FakeAdapter::last->delegate->onAdHidden(true);
    EXPECT_EQ(listener.events, std::vector<std::string>({"state3", "state4"}));
}

TEST_F(AdsSdkTest, BannersImpressionsAndFailures)
{
    auto view = Load(
        {{"type", "otherSDK"}, {"adType", "banner"}, {"sdkConfig", R"([{"sdk":"FakeNet","config":{},"adId":"b1"}])"}});
    FakeAdapter* first = FakeAdapter::last;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->banner);
    first->delegate->onAdReady(true);
    ASSERT_TRUE(view->show());
    first->delegate->onAdSizeChanged(640, 100);
    first->delegate->onAdShown();
    {
        RecordingLog log;
        first->delegate->onAdReady(true); // while visible: logged and ignored
        ASSERT_EQ(log.records.size(), 1u);
        EXPECT_EQ(log.records[0].level, lang::log::LEVEL_ERROR);
        EXPECT_EQ(log.records[0].tag, "Ads/AdsSdkView");
        EXPECT_STREQ(log.records[0].file, "source/talmor/ads/AdsSdkView");
        EXPECT_STREQ(log.records[0].function, "onAdReady");
        EXPECT_EQ(log.records[0].message, "onAdReady while ad is visible");
    }
    EXPECT_TRUE(view->isShown()) << "the visible ad keeps its state";
    EXPECT_TRUE(view->hide());
    first->delegate->onAdHidden(false);
    EXPECT_EQ(listener.events,
              std::vector<std::string>({"state3", "resize640x100", "impression:b1", "state1", "state0"}));

    // A new load makes a new adapter after the old one was detached.
    journal.clear();
    view->load({{"type", "otherSDK"}, {"adType", "banner"}, {"sdkConfig", R"([{"sdk":"Missing"}])"}});
    EXPECT_EQ(journal, std::vector<std::string>({"setDelegate:nil"}));
    EXPECT_EQ(listener.events.back(), "state4"); // no such network
    listener.events.clear();

    // Hidden without being shown counts as failed; an empty list loads nothing.
    view->load({{"type", "otherSDK"}, {"adType", "banner"}, {"sdkConfig", R"([{"sdk":"FakeNet"}])"}});
    FakeAdapter::last->delegate->onAdHidden(false);
    view->load({{"type", "otherSDK"}, {"adType", "banner"}, {"sdkConfig", R"([{"sdk":"Plain"}])"}});
    auto empty = Load({{"type", "otherSDK"}, {"adType", "interstitial"}, {"sdkConfig", "[]"}});
    EXPECT_FALSE(empty->isLoading());
    EXPECT_EQ(listener.events, std::vector<std::string>({"state4", "state4", "state4"}));
}

TEST_F(AdsSdkTest, ASilentAdapterIsPokedAfterSixtySeconds)
{
    auto view = Load({{"type", "otherSDK"}, {"adType", "interstitial"}, {"sdkConfig", R"([{"sdk":"FakeNet"}])"}});
    lang::event::process(59.0f);
    EXPECT_EQ(journal, std::vector<std::string>({"setDelegate", "load"}));
    lang::event::process(1.0f);
    EXPECT_EQ(journal, std::vector<std::string>({"setDelegate", "load", "poke"}));
    view->unload();
    EXPECT_EQ(journal.back(), "setDelegate:nil");
}

// Settings that cannot be read are logged, and the load still goes to the bridge with the
// texts as they stand: empty for a new view, so no adapter and Unavailable.
TEST_F(AdsSdkTest, AnUnreadableSdkConfigIsLoggedAndTheLoadGoesOn)
{
    RecordingLog log;
    for (const char* config : {"not json", R"({"sdk":"FakeNet"})", "[7]"})
    {
        SCOPED_TRACE(config);
        log.records.clear();
        listener.events.clear();
        auto view = Load({{"type", "otherSDK"}, {"adType", "interstitial"}, {"sdkConfig", config}});
        ASSERT_EQ(log.records.size(), 1u);
        const lang::log::Record& record = log.records[0];
        EXPECT_EQ(record.level, lang::log::LEVEL_ERROR);
        EXPECT_EQ(record.tag, "Ads/AdsSdkView");
        EXPECT_STREQ(record.file, "source/talmor/ads/AdsSdkView");
        EXPECT_STREQ(record.function, "load");
        EXPECT_EQ(record.message.rfind("Error parsing sdkConfig: ", 0), 0u) << record.message;
        EXPECT_EQ(listener.events, std::vector<std::string>({"state4"}));
        EXPECT_EQ(FakeAdapter::last, nullptr);
    }
    // The network named before the failure is loaded, without settings.
    log.records.clear();
    auto view = Load({{"type", "otherSDK"},
                      {"adType", "interstitial"},
                      {"rewardable", "true"},
                      {"sdkConfig", R"([{"sdk":"FakeNet","config":5,"adId":"a1"}])"}});
    ASSERT_FALSE(log.records.empty()); // the bridge may log the missing settings too
    EXPECT_EQ(log.records[0].tag, "Ads/AdsSdkView");
    EXPECT_EQ(log.records[0].message.rfind("Error parsing sdkConfig: ", 0), 0u);
    ASSERT_NE(FakeAdapter::last, nullptr);
    EXPECT_TRUE(FakeAdapter::last->settings.empty());
    EXPECT_TRUE(view->isLoading());
}

// A file the adapter asks for: only the end of that download, while the view loads, reaches
// the adapter; a show after the file went downloads it again instead of presenting.
TEST_F(AdsSdkTest, TheAdaptersFileIsHandedOverOnceAndFetchedAgainWhenGone)
{
    auto view = Load({{"type", "otherSDK"}, {"adType", "interstitial"}, {"sdkConfig", R"([{"sdk":"FakeNet"}])"}});
    ASSERT_NE(FakeAdapter::last, nullptr);
    bml::ads::AdsSdkInterfaceDelegate& adapter = *FakeAdapter::last->delegate;
    const std::string file = "https://127.0.0.1:9/creative.bin";
    // The cache's own download of the unreachable file may end at any pump, also as a failure.
    adapter.onCachingRequest(file, "bin");
    journal.clear();
    lang::event::post(cache->downloadFinished, std::string("https://127.0.0.1:9/other.bin"), true);
    lang::event::process(0.0f);
    EXPECT_TRUE(journal.empty() || journal == std::vector<std::string>({"cached  failed"}));
    lang::event::post(cache->downloadFinished, file, false);
    lang::event::process(0.0f);
    EXPECT_EQ(journal, std::vector<std::string>({"cached  failed"}));
    // Nothing more once the view is no longer loading.
    lang::event::post(cache->downloadFinished, file, true);
    lang::event::process(0.0f);
    EXPECT_EQ(journal.size(), 1u);

    adapter.onAdReady(true);
    journal.clear();
    EXPECT_FALSE(view->show()); // the file is not in the cache
    EXPECT_TRUE(view->isLoading());
    EXPECT_TRUE(journal.empty()) << "nothing presented";
    lang::event::post(cache->downloadFinished, file, false);
    lang::event::process(0.0f);
    EXPECT_EQ(journal, std::vector<std::string>({"cached  failed"}));
    EXPECT_FALSE(view->show()) << "not ready until the adapter says so";
}

// The file an adapter asked for stays in the cache while the view holds it; unloading the
// view gives it back, so the cache no longer answers for it.
TEST_F(AdsSdkTest, UnloadGivesTheAdaptersFileBackToTheCache)
{
    const TestCertificates& certificates = GetTestCertificates();
    Foundation::SetSyncTrustedAuthorities(certificates.caFile);
    const HttpTestServer::Tls tls{certificates.serverCertFile, certificates.serverKeyFile};
    HttpTestServer server(&tls);
    server.Route("/creative.bin", [](const HttpTestRequest&, HttpTestResponse& response) { response.SetText("bytes"); });
    const std::string file = server.Url("/creative.bin");
    auto view = Load({{"type", "otherSDK"}, {"adType", "interstitial"}, {"sdkConfig", R"([{"sdk":"FakeNet"}])"}});
    ASSERT_NE(FakeAdapter::last, nullptr);
    FakeAdapter::last->delegate->onCachingRequest(file, "bin");
    for (int i = 0; i < 1000 && journal.size() < 3; ++i)
    {
        lang::event::process(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(journal.size(), 3u);
    const std::string path = cache->getCachedPath(file);
    ASSERT_FALSE(path.empty()) << journal.back();
    EXPECT_EQ(journal.back(), "cached " + path + " ok");

    view->unload();
    EXPECT_EQ(cache->getCachedPath(file), "");
    Foundation::SetSyncTrustedAuthorities("");
}

} // namespace
