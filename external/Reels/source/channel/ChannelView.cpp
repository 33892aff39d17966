/*
 * Drives one channel view as a state machine, from loading the web front end through browsing to
 * preroll ads and video playback. Page calls arrive as text in onJavaScriptCall and are routed to
 * handlers; player and ad events arrive through the listener methods; all of them meet in m_State,
 * which decides whether an event still matters. Opening a video copies it into m_Video, picks ad
 * or no ad, and ends in playVideo. Results that come later travel as posted events carrying the
 * view and its serial, so stale ones can be told apart.
 */
#include "external/Reels/source/channel/ChannelView.h"

#include "external/Reels/source/channel/ChannelAnalyticsLogger.h"
#include "external/Reels/source/channel/ChannelConfig.h"
#include "external/Reels/source/channel/ChannelModel.h"
#include "external/Reels/source/channel/ChannelNames.h"
#include "external/Reels/source/channel/ChannelRequests.h"
#include "external/Reels/source/channel/ChannelUtils.h"

#include "Basalt/source/pf/Launcher.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/identity/Identity.h"

#include <atomic>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace channel
{
namespace
{
// Each of these functions hands out one shared event object, so posts and listeners meet on the
// same one. This event carries no view or serial, so its handler has nothing to filter by.
const lang::event::Event<void()>& closeEvent()
{
    static const lang::event::Event<void()> event;
    return event;
}
const lang::event::Event<void(std::string, ChannelView*, uint64_t)>& frontUrlEvent()
{
    static const lang::event::Event<void(std::string, ChannelView*, uint64_t)> event;
    return event;
}
const lang::event::Event<void(ChannelView*, uint64_t)>& loadFailedEvent()
{
    static const lang::event::Event<void(ChannelView*, uint64_t)> event;
    return event;
}

// Unique across views, so that a result posted for a view that is gone never matches a
// later view made at the same address.
uint64_t nextViewSerial()
{
    static std::atomic<uint64_t> counter{0};
    // The first serial is 1, and the atomic increment keeps serials distinct across threads.
    return ++counter;
}

struct SoundEntry
{
    const char* file;
    const char* name;
};
// The constructor loads and the destructor unloads by this one table, so a sound added here is
// covered by both.
constexpr SoundEntry kSounds[] = {
    {names::kToggleFile, names::kToggleSound},
    {names::kSwipeFile, names::kSwipeSound},
    {names::kTransitionFile, names::kTransitionSound},
};

struct AgeRatingImage
{
    const char* rating;
    const char* image;
};
// Image names start with a slash because the player appends them directly to the image folder.
constexpr AgeRatingImage kAgeRatings[] = {
    {"FI_S", "/age_rate_s.png"},   {"FI_7", "/age_rate_7.png"},   {"FI_12", "/age_rate_12.png"},
    {"FI_16", "/age_rate_16.png"}, {"FI_18", "/age_rate_18.png"},
};
} // namespace

ChannelView::ChannelView(ChannelViewListener* listener, const AudioCallback& audioCallback,
                         ChannelSoundPlayer* soundPlayer, ChannelConfig* config, ChannelModel* model,
                         ChannelRequests* requests, ChannelAnalyticsLogger* logger, bml::Identity* identity,
                         bool playerFlag, const std::string& viewParameter, const std::string& channelId,
                         const std::string& groupId)
    : m_Config(config), m_Model(model), m_Requests(requests), m_Logger(logger), m_Identity(identity),
      m_AudioCallback(audioCallback), m_SoundPlayer(soundPlayer), m_Listener(listener), m_PlayerFlag(playerFlag),
      m_ViewParameter(viewParameter), m_ChannelId(channelId), m_GroupId(groupId), m_Serial(nextViewSerial())
{
    for (const SoundEntry& entry : kSounds)
        sound(bml::Channel::AudioAction::Load, entry.file, entry.name);
    // The handlers capture this, so the links are kept in order to be dropped when the view goes
    // away.
    m_EventLinks.push_back(lang::event::listen(closeEvent(), [this] { onCloseEvent(); }));
    m_EventLinks.push_back(lang::event::listen(frontUrlEvent(),
                                               [this](const std::string& url, ChannelView* view, uint64_t serial)
                                               { onFrontUrlReady(url, view, serial); }));
    m_EventLinks.push_back(lang::event::listen(loadFailedEvent(), [this](ChannelView* view, uint64_t serial)
                                               { onLoadFailed(view, serial); }));
}

ChannelView::~ChannelView()
{
    for (const SoundEntry& entry : kSounds)
    {
        // Nothing may leave a destructor.
        try
        {
            sound(bml::Channel::AudioAction::Unload, nullptr, entry.name);
        }
        catch (...)
        {
        }
    }
    // Dropped explicitly here, so that no handler can run once the members start to be destroyed.
    m_EventLinks.clear();
}

// The sound player takes precedence, and the callback is used only without one. A null file gives
// an empty path, as playing and unloading go by name alone. With a sound player, an action other
// than load or play unloads the sound.
void ChannelView::sound(int32_t action, const char* file, const char* name)
{
    const std::string path = file ? std::string(names::kSoundFolder) + file : std::string();
    if (m_SoundPlayer)
    {
        if (action == bml::Channel::AudioAction::Load)
            m_SoundPlayer->load(path, name);
        else if (action == bml::Channel::AudioAction::Play)
            m_SoundPlayer->play(name);
        else
            m_SoundPlayer->unload(name);
    }
    else if (m_AudioCallback)
        m_AudioCallback(bml::Channel::AudioAction{action}, path, name);
}

// Starts or restarts the view: stores what to open, asks for the front-end address and arms the
// timeout. The result is not known on return; it reaches the listener later through
// onChannelViewLoaded.
void ChannelView::loadChannelView(const std::string& lastOpenedTimestamp, const std::string& channelId,
                                  const std::string& groupId, bool openedFromLink)
{
    // Has to come before the state is overwritten, since the old state tells whether a video was
    // under way.
    if ((m_State == STATE_PREROLL || m_State == STATE_PLAYING) && m_VideoPlayer)
        m_VideoPlayer->close();
    m_State = STATE_LOADING;
    m_ChannelId = channelId;
    m_GroupId = groupId;
    m_LastOpenedTimestamp = lastOpenedTimestamp;
    m_OpenedFromLink = openedFromLink;

    // The gaming placements need both a matching group and that group being enabled; otherwise the
    // ordinary ones are used.
    const bool gaming = (groupId == m_Config->getGvcGroupId() || groupId == m_Config->getRuffleGroupId()) &&
                        m_Config->isEnabled(groupId);
    m_PrerollPlacement = gaming ? names::kGamingPreroll : names::kPreroll;
    m_MidrollPlacement = gaming ? names::kGamingMidroll : names::kMidroll;

    const ChannelConfig::Params params = m_Config->getParams();
    // The web view is made once and reused by later loads, so it is created with the size
    // configured at the first load.
    if (!m_WebView)
        m_WebView = lang::Ptr<ChannelWebView>(createWebView(params.x, params.y, params.width, params.height));

    // The timer is never cancelled: a later load of this view still in loading fails when it
    // comes due.
    ChannelView* self = this;
    // The callbacks copy the pointer and the serial and only post them on. The handlers compare
    // that pointer with this and never follow it, so a late answer does not reach into a view that
    // is gone.
    const uint64_t serial = m_Serial;
    m_Requests->getChannelFrontUrl(
        groupId, [self, serial](const std::string& url) { lang::event::post(frontUrlEvent(), url, self, serial); },
        [self, serial] { lang::event::post(loadFailedEvent(), self, serial); });
    // Posts the same event as a failed request, so a timeout and a failure end in the same
    // handler.
    lang::event::postDelay(static_cast<float>(params.loadTimeout), loadFailedEvent(), self, serial);
}

void ChannelView::onFrontUrlReady(const std::string& url, ChannelView* view, uint64_t serial)
{
    // An address that arrives after the load has timed out finds the state changed and is ignored.
    if (view == this && serial == m_Serial && m_State == STATE_LOADING)
        m_WebView->loadUrl(url);
}

void ChannelView::onLoadFailed(ChannelView* view, uint64_t serial)
{
    // The state test also keeps the failure from being reported twice: once a failed request has
    // set STATE_FAILED, the timer's event stops here.
    if (view != this || serial != m_Serial || m_State != STATE_LOADING)
        return;
    m_State = STATE_FAILED;
    if (m_Listener)
        m_Listener->onChannelViewLoaded(false);
}

void ChannelView::onCloseEvent()
{
    m_State = STATE_CLOSED;
    if (m_Listener)
        m_Listener->onChannelViewCloseRequested();
}

// Sets the state first and then runs its entry step, which may move on to another state.
// STATE_LOADED normally ends in browsing, and STATE_PREROLL ends in playing when no ad is shown,
// so callers must not expect the state they passed in to hold on return.
void ChannelView::setState(int32_t state)
{
    m_State = state;
    switch (state)
    {
    case STATE_LOADED:
        enterLoaded();
        break;
    case STATE_BROWSING:
        enterBrowsing();
        break;
    case STATE_PREROLL:
        enterPreroll();
        break;
    case STATE_PLAYING:
        playFromStart();
        break;
    case STATE_FAILED:
        if (m_Listener)
            m_Listener->onChannelViewLoaded(false);
        break;
    case STATE_CREDITS:
        m_WebView->hideWebView();
        break;
    default:
        break;
    }
}

// Runs once the page has said it is ready: hands it the configuration and token, opens the
// requested channel or the default view, reports success and goes on to browsing.
void ChannelView::enterLoaded()
{
    m_WebView->showWebView();
    std::string token;
    if (m_Identity)
    {
        // Without an identity the token stays empty and loading goes on, but an identity that
        // throws fails the whole load before the page is initialised.
        try
        {
            token = m_Identity->getAccessToken();
        }
        catch (const std::exception&)
        {
            m_State = STATE_FAILED;
            if (m_Listener)
                m_Listener->onChannelViewLoaded(false);
            return;
        }
    }
    // Comes before the open calls, so that the page has its configuration when it is told what to
    // show.
    m_WebView->onInitialized(*m_Config, *m_Model, m_LastOpenedTimestamp, token, m_ViewParameter, m_GroupId);
    if (!m_ChannelId.empty())
        m_WebView->openChannel(m_ChannelId, m_GroupId);
    else
        m_WebView->openDefaultView(m_GroupId);
    if (m_OpenedFromLink)
        m_WebView->showBackButton();
    // Used for one initialisation only; the next loadChannelView supplies a new one.
    m_LastOpenedTimestamp.clear();
    if (m_Listener)
        m_Listener->onChannelViewLoaded(true);
    // A sound that fails to play must not keep the view from reaching browsing.
    try
    {
        sound(bml::Channel::AudioAction::Play, nullptr, names::kTransitionSound);
    }
    catch (...)
    {
    }
    setState(STATE_BROWSING);
}

void ChannelView::enterBrowsing()
{
    // Browsing needs a web view, so without one the view counts as closed and the listener is
    // asked to close it.
    if (!m_WebView)
    {
        m_State = STATE_CLOSED;
        if (m_Listener)
            m_Listener->onChannelViewCloseRequested();
        return;
    }
    m_WebView->show();
    // The ads are set up on the first entry only; later returns to browsing, such as after a
    // video, stop here.
    if (m_AdsManager)
        return;
    m_AdsManager = lang::Ptr<ChannelAdsManager>(createAdsManager(m_Identity));
    // Both placements are created before setAdsChannel, which sets targeting on them and does
    // nothing while m_AdsManager is empty.
    m_AdsManager->createAd(m_PrerollPlacement);
    m_AdsManager->createAd(m_MidrollPlacement);
    setAdsChannel(names::kFeaturedChannel);
}

void ChannelView::reloadData()
{
    if (m_WebView)
        m_WebView->reloadData();
}

void ChannelView::setActive(bool active)
{
    if (m_WebView)
        m_WebView->onActivated(active);
}

void ChannelView::showBackButton()
{
    if (m_WebView)
        m_WebView->showBackButton();
}

void ChannelView::onBackKeyUp()
{
    // Outside browsing the key is dropped, so the page does not navigate behind an ad or a video.
    if (m_WebView && m_State == STATE_BROWSING)
        m_WebView->onBackKeyUp();
}

ChannelWebView* ChannelView::createWebView(int x, int y, int width, int height)
{
    // Passes this view as the receiver of the page's calls. The caller puts the returned object in
    // a lang::Ptr, as with the other two create methods.
    return new ChannelWebView(x, y, width, height, this);
}

ChannelAdsManager* ChannelView::createAdsManager(bml::Identity* identity)
{
    return new ChannelAdsManager(identity, this);
}

ChannelVideoPlayer* ChannelView::createVideoPlayer(const std::string& imageFolder)
{
    return new ChannelVideoPlayer(imageFolder, this, m_PlayerFlag);
}

// Videos and ads.

void ChannelView::openSingleVideo(const VideoInfo& video)
{
    // Ends a video that is still open before the new one replaces m_Video.
    if (m_VideoPlayer)
        m_VideoPlayer->close();
    openVideo(video);
}

void ChannelView::playFromStart()
{
    // Written directly because setState(STATE_PLAYING) calls this method and would recurse without
    // end.
    m_State = STATE_PLAYING;
    m_ResumePosition = 0.0f;
    playVideo();
}

// Spares new users the preroll: until the model confirms the configured number of watched videos
// for the group, the skip is logged and the video plays at once.
void ChannelView::applyFirstUseRule()
{
    if (m_Model->hasWatchedAtLeast(m_Config->getFirstTimeAdSkipVideoAmount(), m_GroupId))
    {
        setState(STATE_PREROLL);
        return;
    }
    m_Logger->logVideoAdSkipped(m_GroupId, m_Video.category, m_Video.title, names::kSkipFirstTimeUse);
    playFromStart();
}

// Chooses between an ad and immediate playback. While the group has no watched videos, or no first
// ad has been shown, the first-use rule decides. After that a nonzero count from the model means
// playing without an ad, and at zero an ad is due unless the video is marked noAds.
void ChannelView::openVideo(const VideoInfo& video)
{
    if (video.id.empty() || video.contentUrl.empty())
        return;
    // Works on a copy, so the query and the quartile points added later do not change the caller's
    // record.
    m_Video = video;
    m_Video.started = false;
    appendContentUrlQuery(m_Video, m_Config->getDeviceQuery());

    if (!m_Model->hasWatchedVideos(m_GroupId))
    {
        // A group without watched videos starts over, even if an ad was shown earlier in this
        // view.
        m_FirstAdShown = false;
        applyFirstUseRule();
    }
    else if (!m_FirstAdShown)
        applyFirstUseRule();
    else if (m_Model->getVideosUntilAd() != 0)
    {
        playFromStart();
        m_Model->countVideoForAds();
    }
    else if (!m_Video.noAds)
        setState(STATE_PREROLL);
    else
    {
        m_Logger->logVideoAdSkipped(m_GroupId, m_Video.category, m_Video.title, names::kSkipNoAds);
        playFromStart();
    }
}

// Shows the ad if one is ready and then leaves the view in STATE_PREROLL, where onAdClosed takes
// over and starts the video. With no ad, a new one is requested and the video starts now, so a
// missing ad does not block playback.
void ChannelView::enterPreroll()
{
    if (m_WebView)
        m_WebView->dim();
    if (m_AdsManager && m_AdsManager->showAd(m_PrerollPlacement) == 1)
    {
        m_AdsManager->setPlacementParams(m_PrerollPlacement, {{"group", m_GroupId},
                                                              {"channel", m_Video.category},
                                                              {"videoId", m_Video.id},
                                                              {"videoName", m_Video.title}});
        // The ad that sets m_FirstAdShown is not counted; each later preroll shown is.
        if (m_FirstAdShown)
            m_Model->countVideoForAds();
        else
            m_FirstAdShown = true;
        return;
    }
    if (m_AdsManager)
        m_AdsManager->refreshAd(m_PrerollPlacement);
    playFromStart();
}

void ChannelView::onAdClosed(const std::string& placement)
{
    // The state is tested along with the placement, so an ad that closes after the view has moved
    // on does not start a video.
    if (placement == m_PrerollPlacement && m_State == STATE_PREROLL)
    {
        if (m_AdsManager)
            m_AdsManager->refreshAd(m_PrerollPlacement);
        playFromStart();
    }
    else if (placement == m_MidrollPlacement && m_State == STATE_PLAYING && m_VideoPlayer)
    {
        // Sets the address and position directly instead of calling playVideo, which would add the
        // share button, the age layer and the quartile points again.
        m_VideoPlayer->setVideo(m_Video.contentUrl, m_ResumePosition);
        m_VideoPlayer->play();
        m_VideoPlayer->show();
    }
}

std::string ChannelView::getAgeRatingImage() const
{
    for (const AgeRatingImage& entry : kAgeRatings)
    {
        // The rating must match exactly: "FI_12" gives "/age_rate_12.png".
        if (m_Video.ageRating == entry.rating)
            return entry.image;
    }
    return "/age_rate";
}

void ChannelView::addQuartileCuePoints()
{
    addProgressCuePoints(m_Video);
}

// Prepares the player in full before starting it: address and position, buttons and layers, cue
// points, then play and show. The player is created for the first video and reused afterwards.
void ChannelView::playVideo()
{
    if (m_Video.contentUrl.empty())
        return;
    const std::string folder = m_Config->getParams().imageFolder;
    if (!m_VideoPlayer)
        m_VideoPlayer = lang::Ptr<ChannelVideoPlayer>(createVideoPlayer(folder));
    m_VideoPlayer->setVideo(m_Video.contentUrl, m_ResumePosition);
    // The share button needs both a shareable video and at least one social service shown by the
    // configuration.
    if (m_Video.shareable && m_Config->isAnySocialShown())
        m_VideoPlayer->addExtraButton(names::kShareButton, folder + names::kShareImage, 1);
    if (m_Config->isVideoAgeRatingEnabled())
        m_VideoPlayer->addExtraLayer(getAgeRatingImage(), 3.0f, 3);
    // The player is reused, so the previous video's points are removed first.
    m_VideoPlayer->clearCuePoints();
    // Each opening copies the video, so its quartiles go onto a fresh list.
    addQuartileCuePoints();
    m_VideoPlayer->setCuePoints(m_Video.cuePoints);
    m_VideoPlayer->play();
    m_VideoPlayer->show();
}

// Returns true only when the channel really changed, which avoids requesting a new ad each time
// the page repeats the same name.
bool ChannelView::setAdsChannel(const std::string& channel)
{
    if (!m_AdsManager || channel == m_CurrentChannel)
        return false;
    m_CurrentChannel = channel;
    const ChannelAdsManager::Parameters targeting{{"group", m_GroupId}, {"channel", channel}};
    m_AdsManager->setTargetingParams(m_PrerollPlacement, targeting);
    m_AdsManager->setTargetingParams(m_MidrollPlacement, targeting);
    // Only the preroll is refreshed here; the midroll is requested when a video with cue points
    // starts.
    m_AdsManager->refreshAd(m_PrerollPlacement);
    return true;
}

void ChannelView::onPlayerPlayRequested()
{
    if (m_VideoPlayer && m_Listener)
        m_Listener->onLoadingRestarted(m_Video);
}

void ChannelView::onPlayerStarted()
{
    // The started flag lets only the first start event of a playback through, until
    // onPlayerFinished clears it.
    if (!m_VideoPlayer || m_State != STATE_PLAYING || m_Video.started)
        return;
    m_Video.started = true;
    if (m_WebView)
        m_WebView->show();
    if (m_Listener && !m_Video.id.empty())
        m_Listener->onVideoStarted(m_Video);
    // A positive length is enough to pass this test, because playVideo has already added the
    // quartile points.
    if (m_AdsManager && !m_Video.cuePoints.empty())
        m_AdsManager->refreshAd(m_MidrollPlacement);
}

void ChannelView::onPlayerCloseClicked()
{
    // Going through setState brings the web view back, by way of enterBrowsing.
    setState(STATE_BROWSING);
}
void ChannelView::onPlayerPlaylistFinished()
{
    setState(STATE_BROWSING);
}

// Sorts the player's end reasons: 3 to 6 are passed to the page as errors and reported as aborted,
// 0 is passed as watched with 1, and others as watched with 0. Reason 4, for example, gives error
// 4 and aborted set.
void ChannelView::onPlayerFinished(int reason, float position, float duration)
{
    m_Video.started = false;
    if (m_Video.id.empty())
        return;
    bool firstViewToday = false;
    // Done before the reason is looked at, so a playback that ended in an error is marked as well.
    m_Model->markVideoWatched(m_GroupId, m_Video.id, firstViewToday);
    bool aborted = false;
    if (reason >= 3 && reason <= 6)
    {
        if (m_WebView)
            m_WebView->onVideoPlayerError(static_cast<unsigned>(reason));
        aborted = true;
    }
    else if (m_WebView)
        m_WebView->onVideoWatched(m_Video.id, reason == 0 ? 1u : 0u);
    if (m_Listener)
        m_Listener->onVideoEnded(m_Video, aborted, position, duration, firstViewToday);
}

int ChannelView::onPlayerShareClicked()
{
    if (m_Listener)
        m_Listener->onShareRequested(m_Video);
    if (m_VideoPlayer)
    {
        // Pauses a running video while sharing; for one that is already paused, only that fact is
        // noted for resumeAfterShare.
        if (!m_VideoPlayer->isPaused())
            m_VideoPlayer->pause();
        else
            m_WasPausedBeforeShare = true;
    }
    return 1;
}

void ChannelView::resumeAfterShare()
{
    if (!m_VideoPlayer || m_State != STATE_PLAYING)
        return;
    // Resuming is skipped only when the video was paused before sharing and is not paused now.
    if (!m_WasPausedBeforeShare || m_VideoPlayer->isPaused())
        m_VideoPlayer->resume();
    m_WasPausedBeforeShare = false;
}

// Acts by cue point type: quartiles and promotions are reported to the listener, and a midroll may
// interrupt the video.
void ChannelView::onPlayerCuePoint(const pf::VideoPlayerListener::CuePoint& cuePoint)
{
    if (cuePoint.type == text::kQuartile)
    {
        if (m_Listener)
            m_Listener->onVideoQuartile(m_Video, cuePoint.name);
    }
    else if (cuePoint.type == text::kPromotion)
    {
        if (cuePoint.name != text::kMainView && m_Listener)
            m_Listener->onPromotion(CuePointInfo{cuePoint.name, cuePoint.type, cuePoint.time}, m_Video.promotions,
                                    m_Video, m_Video.marketingName, m_Video.groupId);
    }
    else if (cuePoint.type == text::kMidroll)
    {
        // The video is closed only if the ad is really shown; otherwise it simply plays on.
        if (m_AdsManager && m_AdsManager->showAd(m_MidrollPlacement) == 1)
        {
            if (m_VideoPlayer)
                m_VideoPlayer->close();
            // Kept for onAdClosed: a midroll at 300 seconds makes the video start again at 300
            // once the ad is closed.
            m_ResumePosition = cuePoint.time;
        }
    }
}

// Calls from the front end.

void ChannelView::onPageLoaded(bool succeeded, const std::string&)
{
    // Success changes nothing here, since loading ends only with the page's own ready call.
    if (m_State == STATE_LOADING && !succeeded)
    {
        m_State = STATE_FAILED;
        if (m_Listener)
            m_Listener->onChannelViewLoaded(false);
    }
}

int ChannelView::getNavigationPolicy(const std::string&)
{
    // The answer depends on the state alone, not on the address: 0 while browsing and 1 otherwise.
    return m_State == STATE_BROWSING ? 0 : 1;
}

void ChannelView::onJavaScriptCall(const std::string& call)
{
    // The first name of this list that the call text holds anywhere decides; the order matters
    // ("v2.openVideo" does not hold "Talmor.Platform.Channel.openVideo").
    using Handler = std::function<void(ChannelView&, const std::string&)>;
    // Built once and shared by all views, so each handler gets its view as an argument and must
    // not capture one. The close route posts its event with a delay of 0.1 instead of closing
    // while the page's call is still being handled.
    static const std::vector<std::pair<std::string, Handler>> routes = {
        {names::kReady,
         [](ChannelView& view, const std::string&)
         {
             // A ready call outside loading is ignored, so a late one cannot revive a load that
             // has failed.
             if (view.m_State == STATE_LOADING)
                 view.setState(STATE_LOADED);
         }},
        {names::kPlaySound, &ChannelView::handlePlaySound},
        {names::kSetViewData, &ChannelView::handleSetViewData},
        {names::kOpenVideo, &ChannelView::handleOpenVideo},
        {names::kLogEvent, &ChannelView::handleLogEvent},
        {names::kLogDebug, [](ChannelView&, const std::string& text) { (void)ChannelWebView::parseLogDebug(text); }},
        {names::kClose, [](ChannelView&, const std::string&) { lang::event::postDelay(0.1f, closeEvent()); }},
        {names::kAllVideosWatched,
         [](ChannelView& view, const std::string&)
         {
             if (view.m_Listener)
                 view.m_Listener->onAllVideosViewed();
         }},
        {names::kAllEpisodesWatched,
         [](ChannelView& view, const std::string&)
         {
             if (view.m_Listener)
                 view.m_Listener->onAllEpisodesViewed();
         }},
        {names::kSetCurrentChannel, &ChannelView::handleSetCurrentChannel},
        {names::kOpenVideoV2,
         [](ChannelView& view, const std::string& text) { view.handleOpenVideoV2(view.m_GroupId, text); }},
        {names::kShare,
         [](ChannelView& view, const std::string& text)
         {
             const VideoInfo video = ChannelWebView::parseShare(view.m_GroupId, text);
             if (view.m_Listener)
                 view.m_Listener->onShareRequested(video);
         }},
        {names::kLaunchUrl, &ChannelView::handleLaunchUrl},
        {names::kShowCredits,
         [](ChannelView& view, const std::string&)
         {
             // Assigned directly, with the web view hidden under its own null test, before the
             // listener is told.
             view.m_State = STATE_CREDITS;
             if (view.m_WebView)
                 view.m_WebView->hideWebView();
             if (view.m_Listener)
                 view.m_Listener->onChannelViewNotice();
         }},
    };
    // Runs parallel to routes, with entry i being the prefixed name of route i, so the prefix is
    // joined only once.
    static const std::vector<std::string> fullNames = []
    {
        std::vector<std::string> full;
        for (const auto& route : routes)
            full.push_back(std::string(ChannelWebView::kCallPrefix) + route.first);
        return full;
    }();
    for (size_t i = 0; i < routes.size(); ++i)
    {
        if (call.find(fullNames[i]) != std::string::npos)
        {
            routes[i].second(*this, call);
            // Stops at the first match, so one call runs one handler; a call that matches no name
            // is ignored.
            return;
        }
    }
}

void ChannelView::handlePlaySound(const std::string& call)
{
    const std::string name = ChannelWebView::parsePlaySound(call);
    if (name.empty())
        return;
    try
    {
        // The same order of preference as in sound(), with an empty path because the sound is
        // played by name.
        if (m_SoundPlayer)
            m_SoundPlayer->play(name);
        else if (m_AudioCallback)
            m_AudioCallback(bml::Channel::AudioAction{bml::Channel::AudioAction::Play}, std::string(), name);
    }
    catch (...)
    {
    }
}

void ChannelView::handleSetViewData(const std::string& call)
{
    // The argument runs to the last ")" of the call, so parentheses inside the JSON text are kept.
    const std::string argument =
        extractBetween(call, std::string(ChannelWebView::kCallPrefix) + names::kSetViewData + "(", ')');
    util::JSON data;
    try
    {
        data.parse(argument);
    }
    catch (const std::exception&)
    {
        // Malformed data is dropped, and the listener hears only of data that parsed.
        return;
    }
    if (m_Listener)
        m_Listener->onViewData(data);
}

// Builds the video from the query of the quoted address: "clip?id=7&name=Intro" gives id 7 and
// title Intro. An address without an id leaves the id empty, and openVideo then ignores it.
void ChannelView::handleOpenVideo(const std::string& call)
{
    if (m_State != STATE_BROWSING)
        return;
    const std::string url =
        extractBetween(call, std::string(ChannelWebView::kCallPrefix) + names::kOpenVideo + "(\"", '"');
    std::map<std::string, std::string> parameters;
    parseQueryString(url, parameters);
    VideoInfo video;
    video.id = parameters.count("id") ? parameters["id"] : std::string();
    video.contentUrl = url;
    video.title = parameters.count("name") ? parameters["name"] : std::string();
    // Presence alone counts, so "noAds=0" sets it too, but a bare "noAds" is not a key and value
    // pair and does not.
    video.noAds = parameters.count("noAds") != 0;
    appendContentUrlQuery(video, m_Config->getDeviceQuery());
    openVideo(video);
}

void ChannelView::handleLogEvent(const std::string& call)
{
    std::string name;
    std::map<std::string, std::string> parameters;
    ChannelWebView::parseLogEvent(call, name, parameters);
    // A call from which no event name could be read is dropped.
    if (m_Listener && !name.empty())
        m_Listener->onLogEvent(name, parameters);
}

void ChannelView::handleSetCurrentChannel(const std::string& call)
{
    const std::string channel = ChannelWebView::parseCurrentChannel(call);
    // The listener hears of every call, even with an empty name; only the ad targeting below is
    // selective.
    if (m_Listener)
        m_Listener->onTargetChannelChanged(channel);
    // "channels" and an empty name leave the current ad targeting as it is.
    if (!channel.empty() && channel != "channels")
        setAdsChannel(channel);
}

void ChannelView::handleOpenVideoV2(const std::string& groupId, const std::string& call)
{
    // Accepted only while browsing, so a repeated call during an ad or a video does not replace
    // m_Video.
    if (m_State != STATE_BROWSING)
        return;
    const bool promotions = m_Config->isPromoEnabledIos();
    const int width = m_Config->getPromoReferenceWidth();
    const int height = m_Config->getPromoReferenceHeight();
    // The promotion switch and reference size are read from the configuration for each call, so a
    // change applies to the next video opened.
    openVideo(ChannelWebView::parseOpenVideo(groupId, call, promotions, width, height));
}

void ChannelView::handleLaunchUrl(const std::string& call)
{
    // An empty address reaches the launcher too, which opens nothing for it.
    lang::Ptr<pf::Launcher> launcher(new pf::Launcher());
    launcher->openUrl(ChannelWebView::parseLaunchUrl(call));
}

} // namespace channel
