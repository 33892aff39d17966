// The channel view without a network: page calls dispatched by their exact names, the
// start-up of the front end, load failures and their timers, the ad decision of each video,
// quartile cue points, player events, mid-roll ads and the placements each group takes.

#include "external/Reels/source/channel/ChannelAnalyticsLogger.h"
#include "external/Reels/source/channel/ChannelConfig.h"
#include "external/Reels/source/channel/ChannelModel.h"
#include "external/Reels/source/channel/ChannelView.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/util/JSON.h"
#include "external/Reels/source/channel/ChannelRequests.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/Configuration.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/support/ScriptedLauncher.h"

#include "tests/external/Reels/source/channel/MapConfiguration.h"
#include "tests/support/AnalyticsRecords.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using channel::ChannelView;
using channel::VideoInfo;

// Records what the view tells the page, one line per page call with its arguments (the
// script texts themselves are in ChannelWebViewPageTests).
class RecordingWebView : public channel::ChannelWebView
{
public:
    RecordingWebView(channel::ChannelWebViewListener* listener, std::vector<std::string>& out)
        : ChannelWebView(0, 0, 640, 960, listener), sent(out)
    {
    }
    void loadUrl(const std::string& url) override { sent.push_back("load " + url); }
    void showWebView() override { sent.push_back("showWebView"); }
    void hideWebView() override { sent.push_back("hideWebView"); }
    void onInitialized(const channel::ChannelConfig& config, const channel::ChannelModel& model,
                       const std::string& lastOpened, const std::string& token, const std::string& clientId,
                       const std::string& groupId) override
    {
        std::string watched;
        for (const auto& [videoId, entry] : model.getWatchedVideos(groupId))
            watched += " " + videoId;
        sent.push_back("onInitialized url=" + config.getBaseUrl() + " opened=" + lastOpened + " token=" + token +
                       " client=" + clientId + " group=" + groupId + " watched:" + watched);
    }
    void onVideoWatched(const std::string& id, unsigned value) override
    {
        sent.push_back("onVideoWatched " + id + " " + std::to_string(value));
    }
    void onVideoPlayerError(unsigned code) override { sent.push_back("onVideoPlayerError " + std::to_string(code)); }
    void openChannel(const std::string& channelId, const std::string& groupId) override
    {
        sent.push_back("openChannel " + channelId + " " + groupId);
    }
    void openDefaultView(const std::string& groupId) override { sent.push_back("openDefaultView " + groupId); }
    void show() override { sent.push_back("show"); }
    void dim() override { sent.push_back("dim"); }
    void showBackButton() override { sent.push_back("showBackButton"); }
    void onBackKeyUp() override { sent.push_back("backKey"); }
    void reloadData() override { sent.push_back("reloadData"); }
    void onActivated(bool active) override { sent.push_back(active ? "activated 1" : "activated 0"); }
    std::vector<std::string>& sent;
};

class FakeAds : public channel::ChannelAdsManager
{
public:
    FakeAds(channel::ChannelAdsManagerListener* listener, std::vector<std::string>& out)
        : ChannelAdsManager(nullptr, listener), log(out)
    {
    }
    void createAd(const std::string& placement) override { log.push_back("create " + placement); }
    int showAd(const std::string& placement) override
    {
        log.push_back("show " + placement);
        return available ? 1 : 0;
    }
    void setTargetingParams(const std::string& placement, const Parameters& parameters) override
    {
        log.push_back("target " + placement + " " + parameters.at("group") + "/" + parameters.at("channel"));
    }
    void setPlacementParams(const std::string& placement, const Parameters& parameters) override
    {
        log.push_back("params " + placement + " " + parameters.at("videoId"));
        placementParams = parameters;
    }
    void refreshAd(const std::string& placement) override { log.push_back("refresh " + placement); }
    bool available = false;
    Parameters placementParams;
    std::vector<std::string>& log;
};

// Records what the view asks of its player; the test plays the platform's part through
// the view's player listener.
class RecordingPlayer : public channel::ChannelVideoPlayer
{
public:
    RecordingPlayer(const std::string& folder, channel::ChannelVideoPlayerListener* listener)
        : ChannelVideoPlayer(folder, listener, false), listener(listener)
    {
    }
    void setVideo(const std::string& url, float start) override
    {
        videoUrl = url;
        startSeconds = start;
    }
    int addExtraButton(const std::string& id, const std::string& image, int position) override
    {
        buttons.push_back(id + " " + image + " " + std::to_string(position));
        return 1;
    }
    void addExtraLayer(const std::string& image, float seconds, int position) override
    {
        layers.push_back(image + " " + std::to_string(static_cast<int>(seconds)) + " " + std::to_string(position));
    }
    void play() override
    {
        if (listener)
            listener->onPlayerPlayRequested();
    }
    void show() override {}
    void hide() override {}
    void pause() override
    {
        ++pauses;
        paused = true;
    }
    void resume() override
    {
        ++resumes;
        paused = false;
    }
    void close() override { ++closes; }
    int isPaused() override { return paused ? 1 : 0; }
    void setCuePoints(const std::vector<channel::CuePointInfo>& points) override { cuePoints = points; }
    void clearCuePoints() override { cuePoints.clear(); }

    channel::ChannelVideoPlayerListener* listener;
    std::string videoUrl;
    float startSeconds = -1.0f;
    std::vector<std::string> buttons;
    std::vector<std::string> layers;
    std::vector<channel::CuePointInfo> cuePoints;
    int closes = 0;
    int pauses = 0;
    int resumes = 0;
    bool paused = false;
};

class TestView : public ChannelView
{
public:
    using ChannelView::ChannelView;
    channel::ChannelVideoPlayer* createVideoPlayer(const std::string& folder) override
    {
        player = new RecordingPlayer(folder, this);
        return player;
    }
    RecordingPlayer* player = nullptr;
    channel::ChannelWebView* createWebView(int x, int y, int width, int height) override
    {
        frames.push_back(std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                         std::to_string(height));
        return new RecordingWebView(this, page);
    }
    std::vector<std::string> frames;
    channel::ChannelAdsManager* createAdsManager(bml::Identity*) override
    {
        ads = new FakeAds(this, adsLog);
        return ads;
    }
    std::vector<std::string> page;
    std::vector<std::string> adsLog;
    FakeAds* ads = nullptr;
};

class Owner : public channel::ChannelViewListener
{
public:
    void onChannelViewLoaded(bool success) override { events.push_back(success ? "loaded" : "failed"); }
    void onChannelViewNotice() override { events.push_back("notice"); }
    void onChannelViewCloseRequested() override { events.push_back("close"); }
    void onViewData(const util::JSON& data) override
    {
        if (data.hasString("fail"))
            throw std::runtime_error(data.getString("fail"));
        events.push_back("data " + data.toString(false));
    }
    void onTargetChannelChanged(const std::string& channel) override { events.push_back("channel " + channel); }
    void onLoadingRestarted(const VideoInfo& video) override { events.push_back("restart " + video.id); }
    void onVideoStarted(const VideoInfo& video) override { events.push_back("started " + video.id); }
    void onVideoEnded(const VideoInfo& video, bool aborted, float position, float, bool firstViewToday) override
    {
        endedFirstToday = firstViewToday;
        events.push_back("ended " + video.id + (aborted ? " aborted " : " ") + std::to_string(static_cast<int>(position)));
    }
    void onVideoQuartile(const VideoInfo&, const std::string& quartile) override { events.push_back(quartile); }
    void onAllVideosViewed() override { events.push_back("allVideos"); }
    void onAllEpisodesViewed() override { events.push_back("allEpisodes"); }
    void onLogEvent(const std::string& name, const std::map<std::string, std::string>&) override
    {
        events.push_back("log " + name);
    }
    void onShareRequested(const VideoInfo& video) override { events.push_back("share " + video.id); }
    void onPromotion(const channel::CuePointInfo& cue, const std::map<std::string, channel::PromoViewParams>& promotions,
                     const VideoInfo&, const std::string& marketingName, const std::string& groupId) override
    {
        events.push_back("promotion " + cue.name);
        promotion = marketingName + " " + groupId + " " + std::to_string(promotions.size());
    }
    std::vector<std::string> events;
    bool endedFirstToday = false;
    std::string promotion;
};

// Refuses every token, so each front-end address request fails when its answer arrives.
// Never freed: request threads may still be inside it when a test ends.
class RefusingIdentity : public bml::IdentityBase
{
public:
    void login() override {}
    std::string getServerUrl() override { return "https://127.0.0.1:9"; }
    std::string getDistributionChannel() override { return "c"; }
    std::string getClientId() override { return "C"; }
    std::string acquireAccessToken(int) override { throw std::runtime_error("refused"); }
    static RefusingIdentity* Shared()
    {
        static lang::Ptr<RefusingIdentity>* identity = new lang::Ptr<RefusingIdentity>(new RefusingIdentity());
        return identity->get();
    }
};

// Whether the view browses: only then does the back key reach the page.
bool IsBrowsing(std::vector<std::string>& page, ChannelView& view)
{
    view.onBackKeyUp();
    if (page.empty() || page.back() != "backKey")
        return false;
    page.pop_back();
    return true;
}

class ChannelViewTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        HeadlessAppTest::SetUp();
        opener = std::make_shared<ScriptedURLOpener>();
        opener->schemes = {"http", "https", "javascript"};
        previousOpener = UIKit::InstallURLOpener(opener);
        config = std::make_unique<channel::ChannelConfig>(&configuration);
        channel::ChannelConfig::Params params;
        params.width = 640;
        params.height = 960;
        params.loadTimeout = 60;
        params.imageFolder = "reelsdata/images";
        config->setParams(params);
        model = new channel::ChannelModel("");
        logger = new channel::ChannelAnalyticsLogger();
        requests = new channel::ChannelRequests(config.get(), RefusingIdentity::Shared());
        view = new TestView(&owner, [this](const bml::Channel::AudioAction& action, const std::string& file, const std::string& name) {
            sounds.push_back(std::to_string(action.code) + " " + file + " " + name);
        }, nullptr, config.get(), model.get(), requests.get(), logger.get(), nullptr, false, "client-7", "", "g1");
    }
    void TearDown() override
    {
        view = nullptr;
        requests = nullptr;
        lang::event::process(100.0f); // events posted for the view, now harmless
        UIKit::InstallURLOpener(previousOpener);
        HeadlessAppTest::TearDown();
    }
    // Loaded and browsing, as after the page's ready call.
    void Browse(const std::string& channelId = "", bool fromLink = false)
    {
        view->loadChannelView("1400000000", channelId, "g1", fromLink);
        view->onJavaScriptCall("Talmor.Platform.Channel.ready()");
        ASSERT_TRUE(Browsing());
    }
    bool Browsing() { return IsBrowsing(view->page, *view); }
    // Whether the player was last told to play this video (the view plays it).
    bool Playing(const std::string& id) { return !owner.events.empty() && owner.events.back() == "restart " + id; }
    // Whether this video's pre-roll ad is on screen: shown, its parameters set, no playback.
    bool InPreroll(const std::string& id)
    {
        return view->adsLog.back() == "params ChannelInterstitial " + id && !Playing(id);
    }
    static VideoInfo Video(const std::string& id, int length = 0)
    {
        VideoInfo video;
        video.id = id;
        video.contentUrl = "https://cdn.example/" + id + ".mp4";
        video.title = "Title " + id;
        video.category = "cat";
        video.length = length;
        return video;
    }
    RecordingPlayer& Player() { return *view->player; }
    channel::ChannelVideoPlayerListener& Heard() { return *view; }
    // The platform player's end of a one-video list: the video, then the list.
    void Finish(int reason, float position, float duration)
    {
        Heard().onPlayerFinished(reason, position, duration);
        Heard().onPlayerPlaylistFinished();
    }
    // The cue point the platform player reports at that position (the last one due).
    void ReachCuePoint(const std::string& name)
    {
        for (const channel::CuePointInfo& cue : Player().cuePoints)
            if (cue.name == name)
                Heard().onPlayerCuePoint({cue.name, cue.type, cue.time});
    }
    void Watch(const std::string& id)
    {
        bool first = false;
        model->markVideoWatched("g1", id, first);
    }

    MapConfiguration configuration;
    std::unique_ptr<channel::ChannelConfig> config;
    lang::Ptr<channel::ChannelModel> model;
    lang::Ptr<channel::ChannelAnalyticsLogger> logger;
    lang::Ptr<channel::ChannelRequests> requests;
    Owner owner;
    std::vector<std::string> sounds;
    lang::Ptr<TestView> view;
    std::shared_ptr<ScriptedURLOpener> opener;
    std::shared_ptr<UIKit::URLOpener> previousOpener;
};

TEST_F(ChannelViewTest, SoundsAreLoadedAndUnloadedThroughTheAudioCallback)
{
    EXPECT_EQ((std::vector<std::string>{"0 reelsdata/audio/channel_toggle_button.mp3 channel_toggle_button",
                                        "0 reelsdata/audio/channel_swipe.mp3 channel_swipe",
                                        "0 reelsdata/audio/reels_transition.mp3 reels_transition"}),
              sounds);
    sounds.clear();
    view = nullptr;
    EXPECT_EQ((std::vector<std::string>{"2  channel_toggle_button", "2  channel_swipe", "2  reels_transition"}), sounds);
}

// Records the sound player's calls; can fail at loading, and always fails at playing and
// unloading.
struct FailingSounds : channel::ChannelSoundPlayer
{
    void load(const std::string&, const std::string& name) override
    {
        if (failLoad)
            throw std::runtime_error("no audio");
        heard.push_back("load " + name);
    }
    void unload(const std::string& name) override
    {
        heard.push_back("unload " + name);
        throw std::runtime_error("gone");
    }
    void play(const std::string& name) override
    {
        heard.push_back("play " + name);
        if (failOtherwise)
            throw 7;
        throw std::runtime_error("busy");
    }
    bool failLoad = false;
    // Plays fail with something that is not a standard exception.
    bool failOtherwise = false;
    std::vector<std::string> heard;
};

TEST_F(ChannelViewTest, AFailedSoundLoadReachesTheMakerFailedPlaysAndUnloadsDoNot)
{
    Owner other;
    FailingSounds broken;
    broken.failLoad = true;
    EXPECT_THROW(lang::Ptr<TestView>(new TestView(&other, {}, &broken, config.get(), model.get(), requests.get(),
                                                  logger.get(), nullptr, false, "client-7", "", "g1")),
                 std::runtime_error);

    // With an audio callback as well, only the sound player hears of the sounds.
    FailingSounds noisy;
    sounds.clear();
    {
        lang::Ptr<TestView> quiet(new TestView(
            &other, [this](const bml::Channel::AudioAction& action, const std::string&, const std::string& name)
            { sounds.push_back(std::to_string(action.code) + " " + name); },
            &noisy, config.get(), model.get(), requests.get(), logger.get(), nullptr, false, "client-7", "", "g1"));
        quiet->loadChannelView("1400000000", "", "g1", false);
        quiet->onJavaScriptCall("Talmor.Platform.Channel.ready()");
        EXPECT_EQ(std::vector<std::string>{"loaded"}, other.events);
        EXPECT_TRUE(IsBrowsing(quiet->page, *quiet));
    }
    EXPECT_EQ(noisy.heard, (std::vector<std::string>{"load channel_toggle_button", "load channel_swipe",
                                                     "load reels_transition", "play reels_transition",
                                                     "unload channel_toggle_button", "unload channel_swipe",
                                                     "unload reels_transition"}));
    EXPECT_TRUE(sounds.empty());

    // Whatever the transition sound throws, the front end is still shown.
    FailingSounds odd;
    odd.failOtherwise = true;
    Owner third;
    lang::Ptr<TestView> shown(new TestView(&third, {}, &odd, config.get(), model.get(), requests.get(), logger.get(),
                                           nullptr, false, "client-7", "", "g1"));
    shown->loadChannelView("1400000000", "", "g1", false);
    EXPECT_NO_THROW(shown->onJavaScriptCall("Talmor.Platform.Channel.ready()"));
    EXPECT_TRUE(IsBrowsing(shown->page, *shown));

    // Nor does what the page's sounds throw reach the page, through either way of playing.
    const std::string swipe = R"(Talmor.Platform.Channel.playSound("channel_swipe"))";
    EXPECT_NO_THROW(shown->onJavaScriptCall(swipe));
    EXPECT_EQ("play channel_swipe", odd.heard.back());
    std::vector<std::string> played;
    lang::Ptr<TestView> called(new TestView(
        &third,
        [&played](const bml::Channel::AudioAction& action, const std::string&, const std::string& name)
        {
            if (action.code == bml::Channel::AudioAction::Play)
            {
                played.push_back(name);
                throw 7;
            }
        },
        nullptr, config.get(), model.get(), requests.get(), logger.get(), nullptr, false, "client-7", "", "g1"));
    called->loadChannelView("1400000000", "", "g1", false);
    called->onJavaScriptCall("Talmor.Platform.Channel.ready()");
    EXPECT_NO_THROW(called->onJavaScriptCall(swipe));
    EXPECT_EQ((std::vector<std::string>{"reels_transition", "channel_swipe"}), played);
}

TEST_F(ChannelViewTest, ReadyStartsTheFrontEndOnce)
{
    configuration.values["channel.base_url"] = "base";
    Watch("w1");
    Browse("c9", true);
    const std::vector<std::string>& page = view->page;
    ASSERT_EQ(5u, page.size());
    EXPECT_EQ("showWebView", page[0]);
    EXPECT_EQ("onInitialized url=base opened=1400000000 token= client=client-7 group=g1 watched: w1", page[1]);
    EXPECT_EQ("openChannel c9 g1", page[2]);
    EXPECT_EQ("showBackButton", page[3]);
    EXPECT_EQ("show", page[4]);
    EXPECT_EQ(std::vector<std::string>{"loaded"}, owner.events);
    EXPECT_EQ("1  reels_transition", sounds.back());
    EXPECT_EQ((std::vector<std::string>{"create ChannelInterstitial", "create ChannelMidroll",
                                        "target ChannelInterstitial g1/featured", "target ChannelMidroll g1/featured",
                                        "refresh ChannelInterstitial"}),
              view->adsLog);

    // A second ready does nothing; a new load starts from the default view.
    view->onJavaScriptCall("Talmor.Platform.Channel.ready()");
    EXPECT_EQ(1u, owner.events.size());
    view->loadChannelView("", "", "g1", false);
    view->page.clear();
    view->onJavaScriptCall("Talmor.Platform.Channel.ready()");
    EXPECT_EQ("openDefaultView g1", view->page[2]);
    EXPECT_EQ(5u, view->adsLog.size()); // the ads manager is made once
}

// The owner's small calls reach a web view only once one exists; the back key only while the
// front end is shown. Browsing without a web view closes the view.
TEST_F(ChannelViewTest, SmallCallsNeedAWebViewAndBrowsingWithoutOneCloses)
{
    view->reloadData();
    view->setActive(true);
    view->showBackButton();
    view->onBackKeyUp();
    EXPECT_TRUE(view->page.empty());
    view->setState(ChannelView::STATE_BROWSING);
    EXPECT_EQ(std::vector<std::string>{"close"}, owner.events);
    EXPECT_EQ(nullptr, view->ads) << "no ads manager without a front end";

    channel::ChannelConfig::Params params = config->getParams();
    params.x = 3;
    params.y = 4;
    config->setParams(params);
    view->loadChannelView("", "", "g1", false);
    view->loadChannelView("", "", "g1", false);
    EXPECT_EQ(std::vector<std::string>{"3 4 640 960"}, view->frames) << "one web view, framed by the parameters";
    view->onBackKeyUp(); // still loading
    view->reloadData();
    view->setActive(false);
    view->showBackButton();
    EXPECT_EQ((std::vector<std::string>{"reloadData", "activated 0", "showBackButton"}), view->page);
}

// Gaming groups (the gaming and the third group, while the configuration enables them) take
// the gaming placements; every other group, the main one included, the channel's own.
TEST_F(ChannelViewTest, TheGroupChoosesTheAdPlacements)
{
    configuration.values = {{"channel.gvc.groupId", "gv"}, {"channel.ruffle.groupId", "kids"}};
    const struct
    {
        const char* group;
        const char* gamingEnabled;
        const char* thirdEnabled;
        const char* preroll;
        const char* midroll;
    } cases[] = {
        {"gv", "1", "0", "ChannelGamingPreroll", "ChannelGamingMidroll"},
        {"gv", "0", "1", "ChannelInterstitial", "ChannelMidroll"},
        {"kids", "0", "1", "ChannelGamingPreroll", "ChannelGamingMidroll"},
        {"kids", "1", "0", "ChannelInterstitial", "ChannelMidroll"},
        {"reelstv", "1", "1", "ChannelInterstitial", "ChannelMidroll"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.group) + " " + c.gamingEnabled + c.thirdEnabled);
        configuration.values["channel.gvc.enabled"] = c.gamingEnabled;
        configuration.values["channel.ruffle.enabled"] = c.thirdEnabled;
        Owner other;
        lang::Ptr<TestView> fresh(new TestView(&other, {}, nullptr, config.get(), model.get(), requests.get(),
                                               logger.get(), nullptr, false, "client-7", "", ""));
        fresh->loadChannelView("", "", c.group, false);
        fresh->onJavaScriptCall("Talmor.Platform.Channel.ready()");
        ASSERT_GE(fresh->adsLog.size(), 2u);
        EXPECT_EQ(fresh->adsLog[0], std::string("create ") + c.preroll);
        EXPECT_EQ(fresh->adsLog[1], std::string("create ") + c.midroll);
    }
}

TEST_F(ChannelViewTest, PageCallsAreTakenByTheFirstNameTheyHold)
{
    Browse();
    owner.events.clear();
    struct Case
    {
        const char* call;
        const char* event; // "" for none
    };
    const Case cases[] = {
        // A later name inside the arguments changes nothing; an earlier one decides.
        {R"js(Talmor.Platform.Channel.logEvent({"name":"e1","params":{"p":"Talmor.Platform.Channel.close()"}}))js", "log e1"},
        {R"js(Talmor.Platform.Channel.setViewData({"lastOpenedTimestamp":"Talmor.Platform.Channel.ready"}))js", ""},
        {R"js(Talmor.Platform.Channel.v2.share({"id":"Talmor.Platform.Channel.allEpisodesWatched"}))js", "allEpisodes"},
        {R"(Talmor.Platform.Channel.setViewData({"lastOpenedTimestamp":"5"}))", R"(data {"lastOpenedTimestamp":"5"})"},
        {"Talmor.Platform.Channel.setViewData({broken)", ""},
        {"Talmor.Platform.Channel.allVideosWatched()", "allVideos"},
        {"Talmor.Platform.Channel.allEpisodesWatched()", "allEpisodes"},
        {R"(Talmor.Platform.Channel.v2.setCurrentChannel("channels/news"))", "channel news"},
        {R"(Talmor.Platform.Channel.v2.setCurrentChannel("a/channels"))", "channel channels"},
        {R"(Talmor.Platform.Channel.v2.share({"id":"s1"}))", "share s1"},
        {R"(Talmor.Platform.Channel.v2.share({broken))", "share "},
        {"Talmor.Platform.Channel.v2.logDebug(\"x\")", ""},
        // Anywhere in the text, also inside a longer name; ready only counts while loading.
        {"alert(1);Talmor.Platform.Channel.allVideosWatched()", "allVideos"},
        {"Talmor.Platform.Channel.allVideosWatchedTwice()", "allVideos"},
        {"Talmor.Platform.Channel.ready", ""},
        {"Talmor.Platform.Channel.unknown()", ""},
    };
    for (const Case& c : cases)
    {
        owner.events.clear();
        view->onJavaScriptCall(c.call);
        const std::vector<std::string> expected = *c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{};
        EXPECT_EQ(expected, owner.events) << c.call;
    }
    // Only a page text that is not JSON is ignored: what the owner throws reaches the caller.
    EXPECT_THROW(view->onJavaScriptCall(R"(Talmor.Platform.Channel.setViewData({"fail":"owner"}))"), std::runtime_error);
    EXPECT_TRUE(Browsing());
    // Only "news" changed the targeting; "channels" is a list, not a channel.
    EXPECT_EQ("target ChannelMidroll g1/news", view->adsLog[view->adsLog.size() - 2]);

    view->onJavaScriptCall(R"(Talmor.Platform.Channel.playSound("channel_swipe"))");
    view->onJavaScriptCall(R"(Talmor.Platform.Channel.playSound(""))");
    EXPECT_EQ("1  channel_swipe", sounds.back());

    view->onJavaScriptCall(R"js(Talmor.Platform.Channel.v2.launchURL("javascript:alert(1)"))js");
    view->onJavaScriptCall(R"(Talmor.Platform.Channel.v2.launchURL("https://site.example/a"))");
    EXPECT_EQ(std::vector<std::string>{"https://site.example/a"}, opener->opened);

    owner.events.clear();
    view->onJavaScriptCall("Talmor.Platform.Channel.showCredits()");
    EXPECT_EQ("hideWebView", view->page.back());
    EXPECT_FALSE(Browsing());
    EXPECT_EQ(std::vector<std::string>{"notice"}, owner.events);

    view->onJavaScriptCall("Talmor.Platform.Channel.close()");
    lang::event::process(0.05f);
    EXPECT_EQ(std::vector<std::string>{"notice"}, owner.events);
    lang::event::process(0.06f);
    EXPECT_EQ((std::vector<std::string>{"notice", "close"}), owner.events);
    EXPECT_FALSE(Browsing());
}

TEST_F(ChannelViewTest, AReloadClosesAPlayingVideoAndAPageCloseEndsEveryView)
{
    Browse();
    view->openVideo(Video("v1"));
    ASSERT_TRUE(Playing("v1"));
    view->loadChannelView("", "", "g1", false);
    EXPECT_EQ(1, Player().closes);
    view->loadChannelView("", "", "g1", false);
    EXPECT_EQ(1, Player().closes) << "a loading view has no video to close";

    // A pre-roll ad before any playback: a reload has no player to close.
    Owner waiting;
    lang::Ptr<TestView> fresh(new TestView(&waiting, {}, nullptr, config.get(), model.get(), requests.get(),
                                           logger.get(), nullptr, false, "client-7", "", "g1"));
    Watch("w1");
    fresh->loadChannelView("", "", "g1", false);
    fresh->onJavaScriptCall("Talmor.Platform.Channel.ready()");
    fresh->ads->available = true;
    fresh->openVideo(Video("v0"));
    ASSERT_EQ("params ChannelInterstitial v0", fresh->adsLog.back());
    fresh->loadChannelView("", "", "g1", false);
    EXPECT_EQ(nullptr, fresh->player);
    EXPECT_FALSE(IsBrowsing(fresh->page, *fresh)) << "loading again";

    // The credits hide the front end over a playing video and leave the player alone.
    Browse();
    view->openVideo(Video("v2"));
    const int closes = Player().closes;
    owner.events.clear();
    view->onJavaScriptCall("Talmor.Platform.Channel.showCredits()");
    EXPECT_EQ("hideWebView", view->page.back());
    EXPECT_EQ(std::vector<std::string>{"notice"}, owner.events);
    EXPECT_EQ(closes, Player().closes);
    view->loadChannelView("", "", "g1", false);
    EXPECT_EQ(closes, Player().closes) << "leaving the credits closes nothing";

    Owner other;
    lang::Ptr<TestView> second(new TestView(&other, {}, nullptr, config.get(), model.get(), requests.get(),
                                            logger.get(), nullptr, false, "client-7", "", "g1"));
    owner.events.clear();
    view->onJavaScriptCall("Talmor.Platform.Channel.close()");
    lang::event::process(0.2f);
    EXPECT_EQ(std::vector<std::string>{"close"}, owner.events);
    EXPECT_EQ(std::vector<std::string>{"close"}, other.events) << "every live view closes";
}

// Both page forms of opening a video, each only while the front end is shown.
TEST_F(ChannelViewTest, PageOpenVideoCallsReadTheirArgumentsOnlyWhileBrowsing)
{
    const std::string open = "Talmor.Platform.Channel.openVideo(\"";
    view->onJavaScriptCall(open + "https://cdn.example/v.mp4?id=1&name=Early\")");
    EXPECT_TRUE(view->getVideo().id.empty());
    Browse();

    struct Case
    {
        std::string call;
        const char* id; // "" when nothing is opened
        const char* title;
        bool noAds;
        const char* urlStart;
    };
    const Case cases[] = {
        {open + "https://cdn.example/v.mp4?id=7&name=Intro\")", "7", "Intro", false,
         "https://cdn.example/v.mp4?id=7&name=Intro&on="},
        {open + "https://cdn.example/v.mp4?id=8&noAds=0\")", "8", "", true,
         "https://cdn.example/v.mp4?id=8&noAds=0&on="},
        {open + "https://cdn.example/v.mp4?id=9?x=1\")", "", "", false, ""},
        {R"js(Talmor.Platform.Channel.v2.openVideo({"id":"v2","title":"Two","contentUrl":"https://cdn.example/2.mp4"}))js",
         "v2", "Two", false, "https://cdn.example/2.mp4?on="},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        view->openVideo(Video("before"));
        Finish(0, 1.0f, 1.0f);
        ASSERT_TRUE(Browsing());
        view->onJavaScriptCall(c.call);
        const VideoInfo& video = view->getVideo();
        if (*c.id == '\0')
        {
            EXPECT_EQ("before", video.id);
            EXPECT_TRUE(Browsing());
            continue;
        }
        EXPECT_EQ(c.id, video.id);
        EXPECT_EQ(c.title, video.title);
        EXPECT_EQ(c.noAds, video.noAds);
        EXPECT_EQ(c.urlStart, video.contentUrl.substr(0, std::string(c.urlStart).size()));
        // The first form fills nothing else: a fresh record is not shareable.
        if (c.call.rfind(open, 0) == 0)
        {
            EXPECT_FALSE(video.shareable);
        }
        EXPECT_FALSE(Browsing());
    }
}

TEST_F(ChannelViewTest, LoadFailures)
{
    // A refused front-end address fails the load when its answer arrives; its timer, later,
    // changes nothing, nor does a ready call of a failed view.
    view->loadChannelView("", "", "g1", false);
    for (int pump = 0; pump < 2000 && owner.events.empty(); ++pump)
    {
        lang::event::process(0.0f);
        lang::Thread::sleep(5);
    }
    EXPECT_EQ(std::vector<std::string>{"failed"}, owner.events);
    EXPECT_TRUE(view->page.empty()) << "no address to load";
    lang::event::process(61.0f);
    view->onJavaScriptCall("Talmor.Platform.Channel.ready()");
    EXPECT_EQ(1u, owner.events.size());
    EXPECT_FALSE(Browsing());

    // A page that fails to load fails a loading view, and nothing later.
    view->loadChannelView("", "", "g1", false);
    view->onPageLoaded(true, "Front");
    EXPECT_EQ(1u, owner.events.size());
    view->onPageLoaded(false, "");
    EXPECT_EQ((std::vector<std::string>{"failed", "failed"}), owner.events);
    view->onJavaScriptCall("Talmor.Platform.Channel.ready()");
    EXPECT_EQ(2u, owner.events.size());
    EXPECT_EQ(1, view->getNavigationPolicy("https://x.example/"));
}

// The request thread waits for this identity's token until the test lets it go, so the
// front-end address never comes and only the timers decide a load.
class HeldIdentity : public bml::IdentityBase
{
public:
    void login() override {}
    std::string getServerUrl() override { return "https://127.0.0.1:9"; }
    std::string getDistributionChannel() override { return "c"; }
    std::string getClientId() override { return "C"; }
    std::string acquireAccessToken(int) override
    {
        released.wait();
        return "token";
    }
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
};

TEST_F(ChannelViewTest, LoadTimersAreNeverCancelled)
{
    lang::Ptr<HeldIdentity> identity(new HeldIdentity());
    lang::Ptr<channel::ChannelRequests> requests(new channel::ChannelRequests(config.get(), identity.get()));
    Owner waiting;
    lang::Ptr<TestView> loading(new TestView(&waiting, {}, nullptr, config.get(), model.get(), requests.get(),
                                             logger.get(), nullptr, false, "client-7", "", "g1"));
    const auto load = [&](int timeout)
    {
        channel::ChannelConfig::Params params = config->getParams();
        params.loadTimeout = timeout;
        config->setParams(params);
        loading->loadChannelView("", "", "g1", false);
    };

    // A timeout of 0 fails the load at the next pump.
    load(0);
    lang::event::process(0.0f);
    EXPECT_EQ(std::vector<std::string>{"failed"}, waiting.events);

    // A second load does not restart the first one's timer: when it comes due while the view
    // is loading again, the second load fails.
    load(5);
    load(60);
    lang::event::process(0.0f);
    EXPECT_EQ(1u, waiting.events.size());
    lang::event::process(5.5f);
    EXPECT_EQ((std::vector<std::string>{"failed", "failed"}), waiting.events);
    lang::event::process(60.0f);
    EXPECT_EQ(2u, waiting.events.size());

    identity->release.set_value();
    loading = nullptr;
    requests = nullptr;
}

// Every front-end address is posted to every view: each view loads only the one it asked
// for, and only while it is still loading.
TEST_F(ChannelViewTest, AFrontAddressIsLoadedOnlyByTheLoadingViewThatAskedForIt)
{
    lang::Ptr<HeldIdentity> identity(new HeldIdentity());
    identity->release.set_value();
    lang::Ptr<channel::ChannelRequests> answering(new channel::ChannelRequests(config.get(), identity.get()));
    Owner owners[3];
    std::vector<lang::Ptr<TestView>> views;
    for (Owner& each : owners)
        views.emplace_back(new TestView(&each, {}, nullptr, config.get(), model.get(), answering.get(), logger.get(),
                                        nullptr, false, "client-7", "", ""));
    views[0]->loadChannelView("", "", "g1", false);
    views[1]->loadChannelView("", "", "g2", false);
    views[2]->loadChannelView("", "", "g3", false);
    views[2]->onPageLoaded(false, ""); // failed before its address came
    ASSERT_EQ(std::vector<std::string>{"failed"}, owners[2].events);

    const auto loads = [](const TestView& view)
    {
        std::vector<std::string> groups;
        for (const std::string& line : view.page)
            if (line.rfind("load ", 0) == 0)
                groups.push_back(line.substr(line.rfind("groupId=") + 8));
        return groups;
    };
    for (int pump = 0; pump < 2000 && (loads(*views[0]).empty() || loads(*views[1]).empty()); ++pump)
    {
        lang::event::process(0.0f);
        lang::Thread::sleep(5);
    }
    // A while longer, so that a late answer would show too.
    for (int pump = 0; pump < 40; ++pump)
    {
        lang::event::process(0.0f);
        lang::Thread::sleep(5);
    }
    EXPECT_EQ(std::vector<std::string>{"g1"}, loads(*views[0]));
    EXPECT_EQ(std::vector<std::string>{"g2"}, loads(*views[1]));
    EXPECT_TRUE(loads(*views[2]).empty());
    EXPECT_EQ(std::vector<std::string>{"failed"}, owners[2].events);
    views.clear();
    answering = nullptr;
}

TEST_F(ChannelViewTest, EachVideoDecidesOnItsPrerollAd)
{
    configuration.values["channel.videoAdsRatio"] = "3";
    model->setVideoAdsRatio(3);
    Browse();
    ListeningAnalytics skips;
    EXPECT_EQ(0, view->getNavigationPolicy("https://x.example/"));
    view->ads->available = true;

    // No video watched yet: the first use is free.
    view->openVideo(Video("v1"));
    EXPECT_TRUE(Playing("v1"));
    EXPECT_EQ(std::vector<std::string>{"FirstTimeUse"}, skips.Values("Reel_video_ad_skipped", "reason"));
    Finish(0, 10.0f, 10.0f);

    // One watched: even a no-ads video gets the first ad, which only marks the first ad shown.
    VideoInfo second = Video("v2");
    second.noAds = true;
    view->openVideo(second);
    EXPECT_TRUE(InPreroll("v2"));
    EXPECT_EQ(2, model->getVideosUntilAd());
    view->onAdClosed("ChannelMidroll");
    EXPECT_TRUE(InPreroll("v2"));
    view->onAdClosed("ChannelInterstitial");
    EXPECT_TRUE(Playing("v2"));
    EXPECT_EQ("https://cdn.example/v2.mp4?on=", Player().videoUrl.substr(0, 30));

    // Countdown 2 and 1: no ad, counting down.
    view->openVideo(Video("v3"));
    EXPECT_TRUE(Playing("v3"));
    EXPECT_EQ(1, model->getVideosUntilAd());
    view->openVideo(Video("v4"));
    EXPECT_EQ(0, model->getVideosUntilAd());

    // Countdown 0: a no-ads video plays and says why; another gets the ad, which restarts the count.
    view->openVideo(second);
    EXPECT_TRUE(Playing("v2"));
    EXPECT_EQ("VideoNoAds", skips.Values("Reel_video_ad_skipped", "reason").back());
    view->ads->available = false;
    view->openVideo(Video("v5"));
    EXPECT_TRUE(Playing("v5")); // no ad to show: it plays at once
    EXPECT_EQ(0, model->getVideosUntilAd());
    EXPECT_EQ("refresh ChannelInterstitial", view->adsLog.back());
    view->ads->available = true;
    view->openVideo(Video("v6"));
    EXPECT_TRUE(InPreroll("v6"));
    EXPECT_EQ(2, model->getVideosUntilAd());

    // Without an id or an address nothing is opened.
    view->openVideo(VideoInfo());
    EXPECT_EQ("v6", view->getVideo().id);
}

// A pre-roll ad dims the page. While the group has no watched video every ad counts as the
// first one again: with a first-use amount of 0 and videos closed before their end, no ad
// takes from the countdown.
TEST_F(ChannelViewTest, WithoutAWatchedVideoEveryAdIsTheFirst)
{
    configuration.values["channel.first_time_ad_skip_video_amount"] = "0";
    model->setVideoAdsRatio(3);
    Browse();
    view->ads->available = true;
    for (const char* id : {"v1", "v2"})
    {
        view->page.clear();
        view->openVideo(Video(id));
        ASSERT_TRUE(InPreroll(id)) << id;
        EXPECT_EQ(std::vector<std::string>{"dim"}, view->page) << id;
        EXPECT_EQ(2, model->getVideosUntilAd()) << id;
        view->onAdClosed("ChannelInterstitial");
        ASSERT_TRUE(Playing(id)) << id;
        Heard().onPlayerCloseClicked(); // closed before its end: still nothing watched
    }
    // Once a video is watched the next ad counts down.
    Watch("v1");
    view->openVideo(Video("v3"));
    EXPECT_TRUE(Playing("v3"));
    EXPECT_EQ(1, model->getVideosUntilAd());
}

// Quartiles go at the end of the video's list as they are: no sorting, no check for copies.
TEST_F(ChannelViewTest, QuartilesAreAppendedUnsortedAndUnchecked)
{
    Browse();
    VideoInfo video = Video("v1", 120000);
    video.cuePoints.push_back({"late", "promotion", 100.0f});
    view->openVideo(video);
    ASSERT_TRUE(Playing("v1"));
    view->addQuartileCuePoints();
    std::vector<std::string> names;
    for (const channel::CuePointInfo& cue : view->getVideo().cuePoints)
        names.push_back(cue.name + "@" + std::to_string(static_cast<int>(cue.time)));
    EXPECT_EQ((std::vector<std::string>{"late@100", "Q25@30", "Q50@60", "Q75@90", "Q25@30", "Q50@60", "Q75@90"}),
              names);
}

// Sharing pauses a playing video; the end of the share resumes it, and resumes a video the
// player had paused before only while it is still paused.
TEST_F(ChannelViewTest, SharingPausesThePlayerAndItsEndResumesWhatSharingStopped)
{
    Browse();
    view->openVideo(Video("v1"));
    ASSERT_TRUE(Playing("v1"));
    RecordingPlayer& player = Player();
    const struct
    {
        bool pausedBefore;
        bool resumedDuringShare;
        int pauses;
        int resumes;
    } cases[] = {{false, false, 1, 1}, {true, false, 0, 1}, {true, true, 0, 0}, {false, false, 1, 1}};
    for (const auto& c : cases)
    {
        player.pauses = player.resumes = 0;
        player.paused = c.pausedBefore;
        Heard().onPlayerShareClicked();
        EXPECT_EQ("share v1", owner.events.back());
        EXPECT_TRUE(player.paused);
        if (c.resumedDuringShare)
            player.paused = false; // the player's own play button
        view->resumeAfterShare();
        EXPECT_EQ(c.pauses, player.pauses) << c.pausedBefore << c.resumedDuringShare;
        EXPECT_EQ(c.resumes, player.resumes) << c.pausedBefore << c.resumedDuringShare;
        EXPECT_FALSE(player.paused);
    }
    // Back on the front end the end of a share resumes nothing.
    Heard().onPlayerShareClicked();
    Heard().onPlayerCloseClicked();
    player.resumes = 0;
    view->resumeAfterShare();
    EXPECT_EQ(0, player.resumes);
}

// Only a channel other than the current one retargets both placements and refreshes the
// pre-roll ad; a video without a length plays without quartile cue points.
TEST_F(ChannelViewTest, AdsFollowOnlyAChangedChannelAndUnmeasuredVideosHaveNoQuartiles)
{
    Browse();
    const size_t before = view->adsLog.size();
    EXPECT_FALSE(view->setAdsChannel("featured"));
    EXPECT_EQ(before, view->adsLog.size());
    EXPECT_TRUE(view->setAdsChannel("news"));
    EXPECT_EQ((std::vector<std::string>{"target ChannelInterstitial g1/news", "target ChannelMidroll g1/news",
                                        "refresh ChannelInterstitial"}),
              std::vector<std::string>(view->adsLog.begin() + static_cast<std::ptrdiff_t>(before), view->adsLog.end()));

    view->openVideo(Video("v0"));
    ASSERT_TRUE(Playing("v0"));
    EXPECT_TRUE(Player().cuePoints.empty());
}

TEST_F(ChannelViewTest, PlaybackCuePointsAndPlayerEvents)
{
    configuration.values["channel.videoAgeRating"] = "1";
    Browse();
    VideoInfo video = Video("v1", 120000);
    video.shareable = true;
    video.ageRating = "FI_12";
    video.cuePoints.push_back({"break", "midroll", 40.0f});
    video.cuePoints.push_back({"mainView", "promotion", 1.0f});
    video.cuePoints.push_back({"badge", "promotion", 2.0f});
    view->openVideo(video);
    ASSERT_NE(nullptr, view->player);
    auto& player = Player();
    ASSERT_EQ(6u, player.cuePoints.size());
    EXPECT_EQ("Q25", player.cuePoints[3].name);
    EXPECT_FLOAT_EQ(30.0f, player.cuePoints[3].time);
    EXPECT_FLOAT_EQ(90.0f, player.cuePoints[5].time);
    EXPECT_EQ(6u, view->getVideo().cuePoints.size()); // the quartiles belong to this opening
    EXPECT_EQ(std::vector<std::string>{"share reelsdata/images/share_vid_player.png 1"}, player.buttons);
    EXPECT_EQ(std::vector<std::string>{"/age_rate_12.png 3 3"}, player.layers);
    EXPECT_EQ("restart v1", owner.events.back());

    Heard().onPlayerStarted();
    Heard().onPlayerStarted(); // once per opening
    ReachCuePoint("mainView");
    ReachCuePoint("badge");
    ReachCuePoint("Q25");
    EXPECT_EQ((std::vector<std::string>{"loaded", "restart v1", "started v1", "promotion badge", "Q25"}), owner.events);
    EXPECT_EQ("refresh ChannelMidroll", view->adsLog.back());

    // With no mid-roll ad ready its cue point leaves the video playing; a mid-roll ad at
    // its cue point closes the player, and its close resumes the video there.
    ReachCuePoint("break");
    EXPECT_EQ(0, player.closes);
    view->ads->available = true;
    ReachCuePoint("break");
    EXPECT_EQ("show ChannelMidroll", view->adsLog.back());
    view->onAdClosed("ChannelMidroll");
    EXPECT_FLOAT_EQ(40.0f, player.startSeconds);

    // The end of the play list brings the front end back.
    Finish(4, 50.0f, 120.0f);
    EXPECT_EQ("onVideoPlayerError 4", view->page[view->page.size() - 2]);
    EXPECT_EQ("ended v1 aborted 50", owner.events.back());
    EXPECT_TRUE(Browsing());
    // Reopened (now after its first ad): the quartiles go onto a fresh copy of the cue points.
    view->openVideo(video);
    EXPECT_TRUE(InPreroll("v1"));
    view->onAdClosed("ChannelInterstitial");
    EXPECT_EQ(6u, Player().cuePoints.size());
    Finish(0, 120.0f, 120.0f);
    EXPECT_EQ("onVideoWatched v1 1", view->page[view->page.size() - 2]);
    EXPECT_EQ("ended v1 120", owner.events.back());

    video.ageRating = "PG";
    view->ads->available = false;
    view->openVideo(video);
    EXPECT_TRUE(Playing("v1"));
    EXPECT_FALSE(Browsing());
    EXPECT_EQ("/age_rate", view->getAgeRatingImage());
    Heard().onPlayerCloseClicked();
    EXPECT_TRUE(Browsing());

    // A video with a length has its quartiles, so its start readies a mid-roll ad.
    view->openVideo(Video("v2", 60000));
    ASSERT_TRUE(Playing("v2"));
    const size_t before = view->adsLog.size();
    Heard().onPlayerStarted();
    ASSERT_EQ(before + 1, view->adsLog.size());
    EXPECT_EQ("refresh ChannelMidroll", view->adsLog.back());
}

// A shown pre-roll ad carries its video; an end tells the owner whether it was the day's
// first view; a promotion goes with the video's own promotions, marketing name and group;
// a single video closes the player that was open.
TEST_F(ChannelViewTest, PrerollParametersEndsOfTheDayPromotionsAndSingleVideos)
{
    Browse();
    view->ads->available = true;
    view->openVideo(Video("v1", 60000));
    ASSERT_TRUE(Playing("v1")); // the first use is free
    Finish(0, 60.0f, 60.0f);
    EXPECT_TRUE(owner.endedFirstToday);

    VideoInfo second = Video("v2");
    second.category = "sport";
    second.marketingName = "Brand";
    second.groupId = "g9";
    second.promotions["badge"] = channel::PromoViewParams();
    second.cuePoints.push_back({"badge", "promotion", 2.0f});
    view->openVideo(second);
    ASSERT_TRUE(InPreroll("v2"));
    EXPECT_EQ((channel::ChannelAdsManager::Parameters{
                  {"group", "g1"}, {"channel", "sport"}, {"videoId", "v2"}, {"videoName", "Title v2"}}),
              view->ads->placementParams);
    view->onAdClosed("ChannelInterstitial");
    ASSERT_TRUE(Playing("v2"));
    ReachCuePoint("badge");
    EXPECT_EQ("Brand g9 1", owner.promotion);
    Heard().onPlayerFinished(2, 5.0f, 60.0f); // closed by the user: not watched to its end
    EXPECT_EQ("onVideoWatched v2 0", view->page.back());
    EXPECT_EQ("ended v2 5", owner.events.back());
    EXPECT_FALSE(owner.endedFirstToday);

    const int closes = Player().closes;
    view->openSingleVideo(Video("v3"));
    EXPECT_EQ(closes + 1, Player().closes);
    EXPECT_EQ("v3", view->getVideo().id);
}

// The first-use rule counts against the configured amount; the share button needs a
// social network shown and the rating layer its switch.
TEST_F(ChannelViewTest, TheFirstUseAmountAndThePlayersSwitchesComeFromTheConfiguration)
{
    configuration.values["channel.first_time_ad_skip_video_amount"] = "2";
    for (const char* key : {"social.showFacebook", "social.showTwitter", "social.showWeibo", "social.showOther"})
        configuration.values[key] = "0";
    Browse();
    ListeningAnalytics skips;
    view->ads->available = true;
    for (const char* id : {"v1", "v2"})
    {
        VideoInfo video = Video(id);
        video.shareable = true;
        video.ageRating = "FI_7";
        view->openVideo(video);
        EXPECT_TRUE(Playing(id)) << id;
        EXPECT_TRUE(Player().buttons.empty());
        EXPECT_TRUE(Player().layers.empty());
        Finish(0, 1.0f, 1.0f);
    }
    EXPECT_EQ((std::vector<std::string>{"FirstTimeUse", "FirstTimeUse"}), skips.Values("Reel_video_ad_skipped", "reason"));
    view->openVideo(Video("v3")); // two watched: the first ad
    EXPECT_TRUE(InPreroll("v3"));
}

// Reasons 3 to 6 are player errors; any other reason is a watch, whole only at 0. A start
// outside playback and a pre-roll close after the view left its ad change nothing.
TEST_F(ChannelViewTest, PlayerEndReasonsAndLateEvents)
{
    Browse();
    const struct
    {
        int reason;
        const char* page;
        bool aborted;
    } cases[] = {{0, "onVideoWatched v 1", false}, {1, "onVideoWatched v 0", false},
                 {2, "onVideoWatched v 0", false}, {3, "onVideoPlayerError 3", true},
                 {5, "onVideoPlayerError 5", true}, {6, "onVideoPlayerError 6", true},
                 {7, "onVideoWatched v 0", false}};
    for (const auto& c : cases)
    {
        view->openVideo(Video("v"));
        ASSERT_TRUE(Playing("v")) << c.reason;
        Heard().onPlayerFinished(c.reason, 1.0f, 2.0f);
        EXPECT_EQ(c.page, view->page.back()) << c.reason;
        EXPECT_EQ(std::string("ended v") + (c.aborted ? " aborted 1" : " 1"), owner.events.back()) << c.reason;
        Heard().onPlayerCloseClicked();
    }

    view->ads->available = true;
    view->openVideo(Video("w"));
    ASSERT_TRUE(InPreroll("w"));
    const size_t events = owner.events.size();
    Heard().onPlayerStarted(); // the ad is on screen, not the video
    Browse();                  // a new load while the ad shows
    view->onAdClosed("ChannelInterstitial");
    EXPECT_EQ("loaded", owner.events.back());
    for (size_t i = events; i < owner.events.size(); ++i)
        EXPECT_NE("started w", owner.events[i]);
    EXPECT_NE("restart w", owner.events.back());
    EXPECT_TRUE(Browsing());
}

} // namespace
