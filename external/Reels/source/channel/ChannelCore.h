/*
 * The core sits between two interfaces: host calls arrive through the public methods, the view's
 * events through the ChannelViewListener overrides, and outcomes leave through ChannelListener. An
 * opening goes through the configuration fetch, dispatch and show steps, which hand on locale,
 * size, referrer, entry point and player flag as parameters. Group, channel and video ids are not
 * among those parameters; the class has members for them, so a second opening shares them with the
 * first. Whether a view exists is read from m_View, separately from the number in m_State.
 */
#pragma once
// The hub of the channel: owns the configuration, the watch state, the deep-link handler,
// the requests, the analytics logger and, while the channel is on screen, its view; opens
// the channel, single videos and deep links; turns the view's events into load results,
// tracking calls, watch state, sharing and promotion overlays. Main thread; only the
// configuration fetches (the default group's id at start, the configuration before an
// opening) run on threads of their own, besides the requests' jobs.

#include "external/Reels/source/channel/ChannelTypes.h"
#include "external/Reels/source/channel/ChannelView.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Object.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/core/Timer.h"

#include <atomic>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bml
{
class Configuration;
class Identity;
class SocialSharingView;
} // namespace bml

namespace channel
{

class ChannelAnalyticsLogger;
class ChannelConfig;
class ChannelDeepLinkHandler;
class ChannelModel;
class ChannelPromoView;
class ChannelRequests;

// Channel::Impl implements this and reports the outcomes to the host as numbers: shown 0,
// cancelled 1, redirected 2, failed 3, closed 4. A new outcome needs a method here and a code
// there.
class ChannelListener
{
public:
    virtual ~ChannelListener() = default;
    virtual void onChannelLoadFailed() = 0;
    virtual void onChannelViewShown() = 0;
    // Channel::Impl answers this with an empty body, so a notice produces no load result for the
    // host.
    virtual void onChannelViewNotice() = 0;
    virtual void onChannelViewClosed() = 0;
    virtual void onChannelLoadCancelled() = 0;
    virtual void onChannelRedirected() = 0;
    virtual void onNewContentCount(int count) = 0;
    // State crosses this interface as one text in each direction; Channel::Impl passes both calls
    // on to the state file functions.
    virtual std::string loadState() = 0;
    virtual void saveState(const std::string& text) = 0;
};

// There is no enumerator for 0, so an entry that operator[] has just created in m_PromoStatus
// equals neither shown nor clicked.
enum PromoElementStatus : int32_t
{
    PROMO_SHOWN = 1,
    PROMO_CLICKED = 2,
};

class ChannelCore : public lang::Object, public ChannelViewListener
{
public:
    // m_State and setState use a plain int32_t, so the compiler does not check that a value is one
    // of these.
    enum State : int32_t
    {
        STATE_NONE = 0,
        STATE_LOADING = 1,
        STATE_LOADED_INACTIVE = 2,
        STATE_SHOWN = 3,
        STATE_CLOSING = 4,
        STATE_CLOSED = 5,
    };
    // 0 waits for the check interval, anything else checks at once.
    using UpdateOption = int32_t;
    using DeepLinkHandler = std::function<bool(const std::string&, const std::string&)>;

    // Throws bml::Exception for a null identity.
    ChannelCore(ChannelListener* listener, bml::Identity* identity, const std::string& viewParameter);
    // Has to be defined where ChannelConfig, ChannelPromoView and SocialSharingView are complete
    // types: they are only forward-declared here, and unique_ptr cannot delete an incomplete type.
    ~ChannelCore() override;

    void initialize(ChannelListener* listener, bml::Identity* identity);
    // Channel::Impl calls this with true on the foreground event and false on the background
    // event, and drops both links before it releases the core.
    void activate(bool active);
    bool updateNewContent(const std::string& groupId, UpdateOption option);
    bool closeChannelView();
    // Tests only that a view object exists, not m_State, so it is also true for a view that is
    // still loading or already closing.
    bool isChannelViewOpen() const { return m_View.get() != nullptr; }
    int getNewContentCount(const std::string& groupId) const;
    void onBackKeyUp();
    void saveState();
    // Only stores the text; a view that is already open is not told about it.
    void setViewParameter(const std::string& viewParameter) { m_ViewParameter = viewParameter; }
    void setAudioActionCallback(const AudioCallback& callback) { m_AudioActionCallback = callback; }
    void registerDeepLinkHandler(std::vector<DeepLinkHandler>& handlers);

    void openChannelView(const std::string& locale, int width, int height, const std::string& referrer,
                         const std::string& entryPoint, bool playerFlag, const std::string& groupId,
                         const std::string& channelId, const std::string& videoId);
    void openVideo(const std::string& video, int width, int height, const std::string& locale,
                   const std::string& referrer, const std::string& entryPoint, bool playerFlag,
                   const std::string& backLabel);
    // Has the parameters and result of a DeepLinkHandler, so it can be wrapped as an entry of a
    // handler list.
    bool handleDeepLink(const std::string& ignored, const std::string& link);

    // ChannelViewListener
    void onChannelViewLoaded(bool success) override;
    // Comes from the view. ChannelListener has a method of the same name, but that is the
    // interface the core reports to, not one it implements.
    void onChannelViewNotice() override;
    void onChannelViewCloseRequested() override;
    void onViewData(const util::JSON& data) override;
    void onTargetChannelChanged(const std::string& channelId) override;
    void onLoadingRestarted(const VideoInfo& video) override;
    void onVideoStarted(const VideoInfo& video) override;
    void onVideoEnded(const VideoInfo& video, bool aborted, float positionSeconds, float durationSeconds,
                      bool firstViewToday) override;
    void onVideoQuartile(const VideoInfo& video, const std::string& quartile) override;
    void onAllVideosViewed() override;
    void onAllEpisodesViewed() override;
    void onLogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) override;
    void onShareRequested(const VideoInfo& video) override;
    void onPromotion(const CuePointInfo& cuePoint, const std::map<std::string, PromoViewParams>& promotions,
                     const VideoInfo& video, const std::string& videoName, const std::string& groupText) override;

    void logQuartile(const VideoInfo& video, const std::string& quartile);
    void onSharingViewClosed();
    void onSharingFinished(const std::vector<bml::Social::SharingResponse>& responses);
    void onPromoViewClosed();

    // The pointer stays owned by m_View: it is null while no view exists and must not be kept
    // across a close.
    ChannelView* getView() const { return m_View.get(); }
    ChannelConfig* getConfig() const { return m_Config.get(); }
    ChannelModel* getModel() const { return m_Model.get(); }

    // The mention of the maker's account put into microblog shares; empty until set.
    static std::string getMicroblogMention();
    // Static, so one mention serves all cores in the process and is not tied to the lifetime of
    // any of them.
    static void setMicroblogMention(const std::string& mention);

private:
    void setState(int32_t state);
    void onCloseEvent();
    void onDefaultGroupRead(const std::string& group);
    void fetchServicesConfiguration(const std::string& locale, int width, int height, const std::string& referrer,
                                    const std::string& entryPoint, bool playerFlag);
    void onServicesConfigurationFetched(const std::string& locale, int width, int height,
                                        const std::string& referrer, const std::string& entryPoint, bool playerFlag);
    void applyServicesConfiguration();
    void dispatch(const std::string& locale, int width, int height, const std::string& referrer,
                  const std::string& entryPoint, bool playerFlag);
    void showChannelView(const std::string& locale, int width, int height, const std::string& referrer,
                         const std::string& entryPoint, bool playerFlag);
    void redirect(const std::string& url);
    void loadSingleVideo(int width, int height);
    void handledWithVideoId(const std::string& video, int width, int height);
    void onSingleVideoReceived(const std::string& group, const std::string& body);
    void playSingleVideo(const VideoInfo& info, int width, int height);
    ChannelView* makeView(bool playerFlag, const std::string& viewParameter, const std::string& channelId,
                          const std::string& groupId);
    void createPromoView(const PromoViewParams& params, const std::string& videoId, const std::string& videoName,
                         const std::string& group);
    void reshowPromotions();
    std::string elapsedSinceOpening() const;

    int32_t m_State = STATE_NONE;
    std::unique_ptr<ChannelConfig> m_Config;
    // Shared with the configuration fetch, which may outlive the core.
    std::shared_ptr<bml::Configuration> m_Configuration;
    // Unlike the other plain pointer members this one has no initializer, so the constructor must
    // set it before anything reads it.
    bml::Identity* m_Identity;
    bml::Social::SharingRequest m_SharingRequest;
    bool m_Active = false;
    bool m_NewContentPending = false;
    bool m_PlayerFlag = false;
    // Shared and atomic so that a fetch thread can hold and set the flag while the main thread
    // reads it, even if the core is destroyed meanwhile. The pointer itself starts null, so the
    // flag must be created before it is used.
    std::shared_ptr<std::atomic<bool>> m_ConfigurationLoaded;
    bool m_OpenedFromLink = false;
    bool m_VideoPlaying = false;
    // Whether the playing video was watched before it started.
    bool m_VideoWatchedBefore = true;
    // Borrows the raw pointer of m_Model. The model is declared later and therefore released
    // earlier, so the handler must not look anything up during destruction.
    lang::Ptr<ChannelDeepLinkHandler> m_DeepLinkHandler;
    lang::Ptr<ChannelModel> m_Model;
    lang::Ptr<ChannelView> m_View;
    lang::Ptr<ChannelRequests> m_Requests;
    lang::Ptr<ChannelAnalyticsLogger> m_Logger;
    ChannelSoundPlayer* m_SoundPlayer = nullptr;
    std::vector<lang::Ptr<lang::event::Link>> m_Links;
    std::unique_ptr<bml::SocialSharingView> m_SharingView;
    // Owns at most one overlay at a time; assigning another destroys the previous one.
    std::unique_ptr<ChannelPromoView> m_PromoView;
    std::map<std::string, PromoViewParams> m_PromoParams;
    std::map<std::string, int32_t> m_PromoStatus;
    bml::Timer m_PromoTimer;
    ChannelListener* m_Listener = nullptr;
    AudioCallback m_AudioActionCallback;
    std::string m_ViewParameter;
    std::string m_ChannelId;
    std::string m_VideoId;
    std::string m_GroupId;
    std::string m_PromoText;
    std::string m_PendingVideo;
    std::time_t m_OpenStartTime = 0;
    // Lets a late callback hold something other than a bare this. As the last member it is
    // destroyed first, so weak copies expire before the other members go, provided nobody else
    // keeps a strong copy.
    std::shared_ptr<ChannelCore*> m_Alive = std::make_shared<ChannelCore*>(this);
};

} // namespace channel
