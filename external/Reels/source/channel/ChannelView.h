#pragma once
// The channel's native screen: the front end's web view, the video player and the ads
// manager, one state machine from loading the front end through browsing to a pre-roll ad
// and a playing video, the channel's sounds, and the reports to its owner. Main thread.

#include "external/Reels/source/channel/Channel.h"
#include "external/Reels/source/channel/ChannelAdsManager.h"
#include "external/Reels/source/channel/ChannelTypes.h"
#include "external/Reels/source/channel/ChannelVideoPlayer.h"
#include "external/Reels/source/channel/ChannelWebView.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bml
{
class Identity;
}

namespace util
{
class JSON;
}

namespace channel
{

class ChannelAnalyticsLogger;
class ChannelConfig;
class ChannelModel;
class ChannelRequests;

class ChannelViewListener
{
public:
    virtual ~ChannelViewListener() = default;
    virtual void onChannelViewLoaded(bool success) = 0;
    virtual void onChannelViewNotice() = 0;
    virtual void onChannelViewCloseRequested() = 0;
    virtual void onViewData(const util::JSON& data) = 0;
    virtual void onTargetChannelChanged(const std::string& channelId) = 0;
    virtual void onLoadingRestarted(const VideoInfo& video) = 0;
    virtual void onVideoStarted(const VideoInfo& video) = 0;
    virtual void onVideoEnded(const VideoInfo& video, bool aborted, float positionSeconds, float durationSeconds,
                              bool firstViewToday) = 0;
    virtual void onVideoQuartile(const VideoInfo& video, const std::string& quartile) = 0;
    virtual void onAllVideosViewed() = 0;
    virtual void onAllEpisodesViewed() = 0;
    virtual void onLogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) = 0;
    virtual void onShareRequested(const VideoInfo& video) = 0;
    virtual void onPromotion(const CuePointInfo& cuePoint, const std::map<std::string, PromoViewParams>& promotions,
                             const VideoInfo& video, const std::string& videoName, const std::string& groupText) = 0;
};

// Plays the channel's interface sounds when the host gives one.
class ChannelSoundPlayer
{
public:
    virtual ~ChannelSoundPlayer() = default;
    virtual void load(const std::string& file, const std::string& name) = 0;
    virtual void unload(const std::string& name) = 0;
    virtual void play(const std::string& name) = 0;
};

// The game's audio hook: load (file, name), play (name), unload (name).
using AudioCallback = bml::Channel::AudioActionCallback;

class ChannelView : public lang::Object,
                    public ChannelAdsManagerListener,
                    public ChannelVideoPlayerListener,
                    public ChannelWebViewListener
{
public:
    enum State : int32_t
    {
        STATE_IDLE = 0,
        STATE_LOADING = 1,
        STATE_LOADED = 2,
        STATE_BROWSING = 3,
        STATE_PREROLL = 4,
        STATE_PLAYING = 5,
        STATE_FAILED = 6,
        STATE_CREDITS = 7,
        STATE_CLOSED = 8,
    };

    // The pointers are borrowed and must outlive the view; the listener, the sound player and
    // the identity may be null.
    ChannelView(ChannelViewListener* listener, const AudioCallback& audioCallback, ChannelSoundPlayer* soundPlayer,
                ChannelConfig* config, ChannelModel* model, ChannelRequests* requests, ChannelAnalyticsLogger* logger,
                bml::Identity* identity, bool playerFlag, const std::string& viewParameter,
                const std::string& channelId, const std::string& groupId);
    ~ChannelView() override;

    void loadChannelView(const std::string& lastOpenedTimestamp, const std::string& channelId,
                         const std::string& groupId, bool openedFromLink);
    void setState(int32_t state);
    void reloadData();
    void setActive(bool active);
    void showBackButton();
    void onBackKeyUp();
    void openSingleVideo(const VideoInfo& video);
    void openVideo(const VideoInfo& video);
    // Starts the current video in the player: its share button, rating layer and cue points.
    void playVideo();
    // Appends the three quartile cue points to the current video (only with a length).
    void addQuartileCuePoints();
    void resumeAfterShare();
    bool setAdsChannel(const std::string& channel);
    std::string getAgeRatingImage() const;

    const VideoInfo& getVideo() const { return m_Video; }

    // ChannelAdsManagerListener
    void onAdClosed(const std::string& placement) override;
    // ChannelVideoPlayerListener
    void onPlayerPlayRequested() override;
    void onPlayerStarted() override;
    void onPlayerCloseClicked() override;
    void onPlayerFinished(int reason, float position, float duration) override;
    void onPlayerPlaylistFinished() override;
    int onPlayerShareClicked() override;
    void onPlayerCuePoint(const pf::VideoPlayerListener::CuePoint& cuePoint) override;
    // ChannelWebViewListener
    void onPageLoaded(bool succeeded, const std::string& title) override;
    int getNavigationPolicy(const std::string& url) override;
    void onJavaScriptCall(const std::string& call) override;

    virtual ChannelWebView* createWebView(int x, int y, int width, int height);
    virtual ChannelAdsManager* createAdsManager(bml::Identity* identity);
    virtual ChannelVideoPlayer* createVideoPlayer(const std::string& imageFolder);

private:
    void onCloseEvent();
    void onFrontUrlReady(const std::string& url, ChannelView* view, uint64_t serial);
    void onLoadFailed(ChannelView* view, uint64_t serial);
    void enterLoaded();
    void enterBrowsing();
    void enterPreroll();
    void playFromStart();
    void applyFirstUseRule();
    void sound(int32_t action, const char* file, const char* name);

    void handlePlaySound(const std::string& call);
    void handleSetViewData(const std::string& call);
    void handleOpenVideo(const std::string& call);
    void handleLogEvent(const std::string& call);
    void handleSetCurrentChannel(const std::string& call);
    void handleOpenVideoV2(const std::string& groupId, const std::string& call);
    void handleLaunchUrl(const std::string& call);

    int32_t m_State = STATE_IDLE;
    std::string m_LastOpenedTimestamp;
    ChannelConfig* m_Config;
    ChannelModel* m_Model;
    ChannelRequests* m_Requests;
    ChannelAnalyticsLogger* m_Logger;
    bml::Identity* m_Identity;
    AudioCallback m_AudioCallback;
    ChannelSoundPlayer* m_SoundPlayer;
    ChannelViewListener* m_Listener;
    bool m_WasPausedBeforeShare = false;
    float m_ResumePosition = 0.0f;
    lang::Ptr<ChannelVideoPlayer> m_VideoPlayer;
    lang::Ptr<ChannelWebView> m_WebView;
    lang::Ptr<ChannelAdsManager> m_AdsManager;
    std::vector<lang::Ptr<lang::event::Link>> m_EventLinks;
    VideoInfo m_Video;
    std::string m_CurrentChannel;
    bool m_PlayerFlag;
    std::string m_ViewParameter;
    std::string m_ChannelId;
    std::string m_GroupId;
    std::string m_PrerollPlacement;
    std::string m_MidrollPlacement;
    bool m_OpenedFromLink = false;
    bool m_FirstAdShown = false;
    // Posted results name the view by its address and this serial, so that an address reused
    // by a later view does not take the results of one that is gone.
    uint64_t m_Serial;
};

} // namespace channel
