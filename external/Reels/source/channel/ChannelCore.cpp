/*
 * Runs the life of the channel view: it loads the configuration, opens the view or a single video,
 * tracks the state and reports to the listener and the logger. An opening leaves its target in
 * m_GroupId, m_ChannelId, m_VideoId or m_PendingVideo, goes through fetchServicesConfiguration and
 * ends in dispatch, which picks the path from those fields. Jobs work on shared objects only and
 * post their results back under the token m_Alive. The view reports through the event methods,
 * which update the model, the statistics and the promotion overlay. A shown view closes by a
 * delayed event rather than inside its own call.
 */
#include "external/Reels/source/channel/ChannelCore.h"

#include "external/Reels/source/channel/ChannelAnalyticsLogger.h"
#include "external/Reels/source/channel/ChannelConfig.h"
#include "external/Reels/source/channel/ChannelDeepLinkHandler.h"
#include "external/Reels/source/channel/ChannelModel.h"
#include "external/Reels/source/channel/ChannelNames.h"
#include "external/Reels/source/channel/ChannelPlatform.h"
#include "external/Reels/source/channel/ChannelPromoView.h"
#include "external/Reels/source/channel/ChannelRequests.h"
#include "external/Reels/source/channel/ChannelUtils.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/String.h"
#include "Basalt/source/pf/Launcher.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Configuration.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/Worker.h"
#include "source/talmor/identity/Identity.h"
#include "source/talmor/social/SocialSharingView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <thread>

namespace channel
{
namespace
{
// One event for the whole process, to which each core listens; a core must therefore check its own
// state when it fires. Being local to the function, it is built at first use and does not depend
// on the order of static initialisation.
const lang::event::Event<void()>& coreCloseEvent()
{
    static const lang::event::Event<void()> event;
    return event;
}

// Consecutive failed new-item count requests of the process.
int g_CountFailures = 0;

// Shared by all cores and empty until setMicroblogMention is called.
std::string& microblogMention()
{
    static std::string mention;
    return mention;
}

// The time stamp given to setGroupContent, in text form; activate turns stamps back into numbers
// with parseLong and compares them with std::time.
std::string nowText() { return formatLong(static_cast<long>(std::time(nullptr))); }

// "%g" drops trailing zeros and keeps six significant digits: 7.0 becomes "7" and 0.5 stays "0.5".
std::string shortDecimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The same numbers as the fallbacks of getPromoReferenceWidth and getPromoReferenceHeight.
// loadSingleVideo and handledWithVideoId pass these constants, while onSingleVideoReceived asks
// the configuration.
constexpr int kReferenceWidth = 2048;
constexpr int kReferenceHeight = 1536;
} // namespace

std::string ChannelCore::getMicroblogMention() { return microblogMention(); }
void ChannelCore::setMicroblogMention(const std::string& mention) { microblogMention() = mention; }

ChannelCore::ChannelCore(ChannelListener* listener, bml::Identity* identity, const std::string& viewParameter)
    : m_Identity(identity), m_ViewParameter(viewParameter)
{
    // Tested before initialize, which calls through the identity at once. The listener may be
    // null, and each use of it is guarded.
    if (!identity)
        throw bml::Exception("ChannelCore: Identity is null.");
    initialize(listener, identity);
}

// The order matters. The token is cleared first, so that posted callbacks and registered link
// handlers find no core. The state is saved while the model still exists. The overlay, the dialog
// and the view then go before the requests, the model, the logger and the configuration, because
// the view was given plain pointers to those.
ChannelCore::~ChannelCore()
{
    *m_Alive = nullptr;
    bml::cancelCallbacks(this);
    saveState();
    m_PromoTimer.stop();
    m_PromoView.reset();
    m_SharingView.reset();
    m_Links.clear();
    m_View = nullptr;
    m_Requests = nullptr;
    m_DeepLinkHandler = nullptr;
    m_Model = nullptr;
    m_Logger = nullptr;
    m_Config.reset();
}

void ChannelCore::initialize(ChannelListener* listener, bml::Identity* identity)
{
    m_Identity = identity;
    // Shared rather than owned alone, because the detached jobs keep it in use after the core may
    // have gone.
    m_Configuration = std::make_shared<bml::Configuration>(identity->getIdentityBase());
    m_Config = std::make_unique<ChannelConfig>(m_Configuration.get());
    // Atomic and shared for the same reason: a job sets it from its own thread, perhaps when the
    // core no longer exists.
    m_ConfigurationLoaded = std::make_shared<std::atomic<bool>>(false);
    m_State = STATE_NONE;
    m_Active = true;
    m_NewContentPending = false;
    m_View = nullptr;
    m_Listener = listener;
    m_ChannelId.clear();
    m_VideoId.clear();
    m_PendingVideo.clear();
    m_OpenedFromLink = false;
    m_VideoPlaying = false;
    if (isSystemVersionBelow6())
        setUrlCacheEnabled(1);

    m_Logger = lang::Ptr<ChannelAnalyticsLogger>(new ChannelAnalyticsLogger());
    // Whatever the listener throws while reading the state stays here: the model starts empty.
    std::string stored;
    try
    {
        if (m_Listener)
            stored = m_Listener->loadState();
    }
    catch (...)
    {
        stored.clear();
    }
    // The model comes before the deep link handler, which gets a plain pointer to it, just as the
    // configuration comes before the requests.
    m_Model = lang::Ptr<ChannelModel>(new ChannelModel(stored));
    m_DeepLinkHandler = lang::Ptr<ChannelDeepLinkHandler>(new ChannelDeepLinkHandler(m_Model.get()));
    m_Requests = lang::Ptr<ChannelRequests>(new ChannelRequests(m_Config.get(), identity->getIdentityBase()));

    m_Links.clear();
    // The listener captures this, so the destructor has to clear m_Links before the members that
    // onCloseEvent uses are gone.
    m_Links.push_back(lang::event::listen(coreCloseEvent(), [this] { onCloseEvent(); }));

    // The default group's id is read from the server's configuration on a job, so that the
    // main thread never waits for the network (a server that never answers would stop the
    // game); its content is fetched once the id is known.
    // The job holds the identity that the configuration reads through until it ends.
    bml::runDetached([owner = static_cast<void*>(this), alive = m_Alive, configuration = m_Configuration,
                      identity = lang::Ptr<bml::IdentityBase>(identity->getIdentityBase())]
                     {
                         // Runs on the job's thread and may block. It uses the static reader on
                         // the shared configuration, since m_Config belongs to the core and may be
                         // destroyed meanwhile.
                         const std::string group = ChannelConfig::readDefaultGroupId(configuration.get());
                         // owner is carried as a bare address and never followed here; it marks
                         // the callback as this core's, so that cancelCallbacks(this) in the
                         // destructor can find it.
                         bml::postCallback(owner,
                                           [alive, group]
                                           {
                                               // Tested when the callback runs, not when it is
                                               // posted, as the core may go in between.
                                               if (*alive)
                                                   (*alive)->onDefaultGroupRead(group);
                                           });
                     });
}

// Replaces the id read from memory at construction and fetches that group's content. No error
// handler is passed: after a failure the model keeps its content and time stamp, and activate can
// ask again once the stamp is old enough.
void ChannelCore::onDefaultGroupRead(const std::string& group)
{
    m_Config->setDefaultGroupId(group);
    ChannelModel* model = m_Model.get();
    m_Requests->getVideos(
        group, [model, group](const std::string& body) { model->setGroupContent(group, body, nowText()); }, nullptr);
}

// Nothing may escape from the listener, because the destructor calls this too and an exception
// leaving a destructor ends the process. A failed save is therefore silent.
void ChannelCore::saveState()
{
    if (!m_Listener || !m_Model)
        return;
    try
    {
        m_Listener->saveState(m_Model->toString());
    }
    catch (...)
    {
    }
}

void ChannelCore::activate(bool active)
{
    m_Active = active;
    if (active)
    {
        // The view finished loading while the core was inactive. Only now does the listener hear
        // that it is shown, and the loading time logged includes the time spent inactive.
        if (m_State == STATE_LOADED_INACTIVE)
            setState(STATE_SHOWN);
        // The group whose content is refreshed is the one whose time stamp was read.
        const std::string group = m_GroupId.empty() ? m_Config->getDefaultGroupId() : m_GroupId;
        const long updated = parseLong(m_Model->getLastGroupContentUpdatedTimestamp(group));
        // Content is fetched again once its stamp is at least 86400 seconds, a full day, old: an
        // age of 86399 does nothing, 86400 sends the request.
        if (static_cast<long>(std::time(nullptr)) - updated > 86399)
        {
            ChannelModel* model = m_Model.get();
            m_Requests->getVideos(
                group, [model, group](const std::string& body) { model->setGroupContent(group, body, nowText()); },
                nullptr);
        }
        if (m_View && m_OpenedFromLink)
            m_View->showBackButton();
    }
    else
    {
        // Leaving is a point where the state is saved, since the core may not be activated again.
        // m_GroupId is kept while the channel is forgotten, so the next activation checks the same
        // group's content.
        saveState();
        m_ChannelId.clear();
    }
    if (m_View)
        m_View->setActive(active);
}

// Returns true only when a count request was really sent; its result arrives later through
// onNewContentCount. With a view present the data is reloaded instead and the answer is false.
bool ChannelCore::updateNewContent(const std::string& groupId, UpdateOption option)
{
    // One request at a time. Both handlers below clear the flag; if either did not, each later
    // call would stop here.
    if (m_NewContentPending || m_State == STATE_LOADING || !m_Model->hasNewVideosInfo(groupId))
        return false;
    if (m_View)
    {
        m_View->reloadData();
        return false;
    }
    // The requests make no call for the gaming group.
    if (groupId == m_Config->getGvcGroupId())
        return false;
    // Option 0 respects the age of the last count: 43199 seconds gives false, 43200 (twelve hours)
    // goes on. Any other option skips this test.
    if (option == 0)
    {
        const long updated = parseLong(m_Model->getLastNewVideoUpdatedTimestamp(groupId));
        if (static_cast<long>(std::time(nullptr)) - updated < 43200)
            return false;
    }
    m_NewContentPending = true;
    m_Requests->getNewItemCount(
        groupId, m_Model->getLastOpenedTimestamp(groupId),
        [this, groupId](int count) {
            m_Model->setNewVideosCount(groupId, count, true);
            if (m_Listener)
                m_Listener->onNewContentCount(count);
            // Any success ends the run of failures, so only consecutive ones add up.
            g_CountFailures = 0;
            m_NewContentPending = false;
        },
        [this, groupId] {
            // The old value is compared before it is raised: the first failure sees 0, the second
            // 1, the third 2. On the third the last known count is stored again and reported as if
            // it had been answered, and counting starts over. The counter is shared by all cores
            // and groups.
            if (g_CountFailures++ > 1)
            {
                const int count = m_Model->getNewVideosCount(groupId);
                m_Model->setNewVideosCount(groupId, count, true);
                if (m_Listener)
                    m_Listener->onNewContentCount(count);
                g_CountFailures = 0;
            }
            m_NewContentPending = false;
        });
    return true;
}

bool ChannelCore::closeChannelView()
{
    // Cancels a loading only; a shown view leaves through onChannelViewCloseRequested. The state
    // is written directly, not through setState, so no close event is posted and the listener
    // hears of a cancelled load rather than a closed view.
    if (m_State != STATE_LOADING)
        return false;
    m_View = nullptr;
    m_State = STATE_CLOSED;
    m_Logger->logPageCancel(m_GroupId);
    if (m_Listener)
        m_Listener->onChannelLoadCancelled();
    return true;
}

int ChannelCore::getNewContentCount(const std::string& groupId) const
{
    return groupId.empty() ? 0 : m_Model->getNewVideosCount(groupId);
}

void ChannelCore::onBackKeyUp()
{
    if (m_View)
        m_View->onBackKeyUp();
}

void ChannelCore::registerDeepLinkHandler(std::vector<DeepLinkHandler>& handlers)
{
    // The list may outlive the core: a handler of a core that is gone takes nothing.
    handlers.push_back([alive = m_Alive](const std::string& ignored, const std::string& link) {
        // The token is tested before the core is touched, and false leaves the link to other
        // handlers.
        return *alive != nullptr && (*alive)->handleDeepLink(ignored, link);
    });
}

std::string ChannelCore::elapsedSinceOpening() const
{
    // Both times are whole seconds, so the text is too: opened at 1000 and shown at 1007 gives
    // "7".
    return shortDecimal(static_cast<double>(std::time(nullptr) - m_OpenStartTime));
}

// The state is stored before the listener is told, so a call back into the core already sees the
// new one. Only closing and shown have effects; other states are just stored, which is why several
// places write m_State directly where no effect is wanted.
void ChannelCore::setState(int32_t state)
{
    m_State = state;
    // The view is often the caller when it asks to close. Releasing it here would destroy it
    // during its own call, so onCloseEvent does that a moment later.
    if (state == STATE_CLOSING)
        lang::event::postDelay(1.0f / 60.0f, coreCloseEvent());
    else if (state == STATE_SHOWN)
    {
        m_Logger->logChannelLoadingTime(elapsedSinceOpening(), m_ChannelId, m_GroupId);
        if (m_Listener)
            m_Listener->onChannelViewShown();
    }
}

void ChannelCore::onCloseEvent()
{
    // The event reaches each core and comes late: one that is not closing, or has begun to load
    // again since, must keep its view.
    if (m_State != STATE_CLOSING)
        return;
    m_OpenedFromLink = false;
    m_View = nullptr;
    m_State = STATE_CLOSED;
}

// Openings.

void ChannelCore::openChannelView(const std::string& locale, int width, int height, const std::string& referrer,
                                  const std::string& entryPoint, bool playerFlag, const std::string& groupId,
                                  const std::string& channelId, const std::string& videoId)
{
    m_OpenStartTime = std::time(nullptr);
    m_PlayerFlag = playerFlag;
    m_ChannelId = channelId;
    m_VideoId = videoId;
    m_GroupId = groupId;
    // One missing side discards both: 800 by 0 opens with the full screen size, not with a width
    // of 800.
    if (width == 0 || height == 0)
    {
        width = getScreenWidthInPixels();
        height = getScreenHeightInPixels();
    }
    fetchServicesConfiguration(locale, width, height, referrer, entryPoint, playerFlag);
}

// Takes either kind of link. A group link is resolved at once to a channel and a group and leads
// to the channel view; anything else waits in m_PendingVideo until the configuration is there.
void ChannelCore::openVideo(const std::string& video, int width, int height, const std::string& locale,
                            const std::string& referrer, const std::string& entryPoint, bool playerFlag,
                            const std::string& backLabel)
{
    // Targets of an earlier opening must not leak into this one. If the group stays empty,
    // applyServicesConfiguration fills in the default group.
    m_ChannelId.clear();
    m_GroupId.clear();
    // A back label marks the opening as coming from a link, which later makes activate show the
    // back button; onCloseEvent resets the mark.
    m_OpenedFromLink = !backLabel.empty();
    if (video.find(text::kGroupLinkMarker) != std::string::npos)
    {
        const CategoryInfo category = m_DeepLinkHandler->resolveCategoryLink(video);
        m_ChannelId = category.id;
        m_GroupId = category.groupId;
    }
    else
        m_PendingVideo = video;
    fetchServicesConfiguration(locale, width, height, referrer, entryPoint, playerFlag);
}

bool ChannelCore::handleDeepLink(const std::string&, const std::string& link)
{
    // rfind with position 0 can match at the start only, so this is a prefix test that doesn't
    // search the rest of the link.
    if (link.rfind(names::kDeepLinkPrefix, 0) != 0)
        return false;
    const std::vector<std::string> parts = lang::split(link, "/");
    // Missing parts read as empty instead of running past the end. A link split into p, g and c
    // opens channel c of group g; with a fourth part v, video v is played.
    const auto part = [&parts](size_t index) { return index < parts.size() ? parts[index] : std::string(); };
    m_OpenStartTime = std::time(nullptr);
    m_PlayerFlag = false;
    m_ChannelId = part(2);
    m_VideoId = part(3);
    m_GroupId = part(1);
    fetchServicesConfiguration(names::kDefaultLocale, getScreenWidthInPixels(), getScreenHeightInPixels(), "",
                               names::kEntryAdsDeepLink, false);
    // True means that the link was taken, not that the opening succeeded: a load that fails later
    // is reported to the listener.
    return true;
}

void ChannelCore::fetchServicesConfiguration(const std::string& locale, int width, int height,
                                             const std::string& referrer, const std::string& entryPoint,
                                             bool playerFlag)
{
    // After one successful fetch, openings are handled at once, before this call returns; until
    // then they finish later, in a posted callback.
    if (m_ConfigurationLoaded->load())
    {
        applyServicesConfiguration();
        dispatch(locale, width, height, referrer, entryPoint, playerFlag);
        return;
    }
    // The job shares the configuration, the flag and the core's liveness token, never the
    // core itself: what it posts back runs only while the core is alive. It holds the
    // identity the configuration fetches through until it ends.
    bml::runDetached([owner = static_cast<void*>(this), alive = m_Alive, configuration = m_Configuration,
                      loaded = m_ConfigurationLoaded, locale, width, height, referrer, entryPoint, playerFlag,
                      identity = lang::Ptr<bml::IdentityBase>(m_Identity->getIdentityBase())] {
        try
        {
            // Blocks on the network, hence the job. The values of the opening are copied into the
            // callback, but its target is not: dispatch reads m_VideoId, m_PendingVideo and
            // m_GroupId as they stand when the callback runs.
            configuration->fetchConfiguration();
            loaded->store(true);
            bml::postCallback(owner, [alive, locale, width, height, referrer, entryPoint, playerFlag] {
                if (*alive)
                    (*alive)->onServicesConfigurationFetched(locale, width, height, referrer, entryPoint, playerFlag);
            });
        }
        catch (const std::exception&)
        {
            // The flag stays false, so the next opening tries the fetch again.
            loaded->store(false);
            lang::log::log(text::kLogTag, "external/Reels/source/channel/ChannelCore", "operator()", 167,
                           lang::log::LEVEL_WARNING, "%s", "ChannelCore::openChannelView failed to load configuration!");
            // The listener is told through a posted callback too, never from the job's thread.
            bml::postCallback(owner, [alive] {
                if (*alive && (*alive)->m_Listener)
                    (*alive)->m_Listener->onChannelLoadFailed();
            });
        }
    });
}

void ChannelCore::onServicesConfigurationFetched(const std::string& locale, int width, int height,
                                                 const std::string& referrer, const std::string& entryPoint,
                                                 bool playerFlag)
{
    applyServicesConfiguration();
    dispatch(locale, width, height, referrer, entryPoint, playerFlag);
}

void ChannelCore::dispatch(const std::string& locale, int width, int height, const std::string& referrer,
                           const std::string& entryPoint, bool playerFlag)
{
    // A video id goes before a waiting link, and both go before the channel view. The first two
    // are cleared once handled, so that the next opening does not repeat them.
    if (!m_VideoId.empty())
        loadSingleVideo(width, height);
    else if (!m_PendingVideo.empty())
        handledWithVideoId(m_PendingVideo, width, height);
    else
        showChannelView(locale, width, height, referrer, entryPoint, playerFlag);
}

// Runs before each dispatch, since it brings the social services, the ad ratio and the sharing
// address up to date with the configuration.
void ChannelCore::applyServicesConfiguration()
{
    std::vector<bml::Social::Service> services;
    if (m_Config->showFacebook())
        services.push_back(bml::Social::Facebook);
    if (m_Config->showTwitter())
        services.push_back(bml::Social::Twitter);
    if (m_Config->showWeibo())
        services.push_back(bml::Social::Weibo);
    if (m_Config->showOther())
        services.push_back(bml::Social::Others);
    bml::swigSocialInstance()->configure(services);
    m_Model->setVideoAdsRatio(m_Config->getVideoAdsRatio());
    setSharingBase(m_Config->getSharingUrl(m_GroupId));
    // Needed before dispatch: isEnabled refuses an empty group, so an opening without one would
    // end as a failure.
    if (m_GroupId.empty())
        m_GroupId = m_Config->getDefaultGroupId();
}

// The caller takes ownership and puts the result into a lang::Ptr. The view gets plain pointers to
// the core's parts, so the core has to drop it before them.
ChannelView* ChannelCore::makeView(bool playerFlag, const std::string& viewParameter, const std::string& channelId,
                                   const std::string& groupId)
{
    return new ChannelView(this, m_AudioActionCallback, m_SoundPlayer, m_Config.get(), m_Model.get(),
                           m_Requests.get(), m_Logger.get(), m_Identity, playerFlag, viewParameter, channelId,
                           groupId);
}

// An enabled group opens the view, a disabled one with a redirect goes to the web address, and
// anything else is reported as a failed load.
void ChannelCore::showChannelView(const std::string& locale, int width, int height, const std::string& referrer,
                                  const std::string& entryPoint, bool playerFlag)
{
    if (m_Config->isEnabled(m_GroupId))
    {
        ChannelConfig::Params params;
        params.width = width;
        params.height = height;
        params.loadTimeout = 60;
        params.locale = locale;
        params.imageFolder = names::kImageFolder;
        params.entryPoint = entryPoint;
        params.referrer = referrer;
        m_Config->setParams(params);
        // An existing view is reused and only told to load the new target; playerFlag and the view
        // parameter then have no effect.
        if (!m_View)
            m_View = lang::Ptr<ChannelView>(makeView(playerFlag, m_ViewParameter, m_ChannelId, m_GroupId));
        m_View->loadChannelView(m_Model->getLastOpenedTimestamp(m_GroupId), m_ChannelId, m_GroupId,
                                m_OpenedFromLink);
        // From here on closeChannelView can cancel and updateNewContent holds back, until
        // onChannelViewLoaded moves the state on.
        m_State = STATE_LOADING;
    }
    else if (m_Config->isRedirectEnabled(m_GroupId))
        redirect(m_Config->getRedirectUrl(m_GroupId));
    else if (m_Listener)
        m_Listener->onChannelLoadFailed();
}

void ChannelCore::redirect(const std::string& url)
{
    // Going to the site counts as having seen the new items, so the stored count and the one the
    // listener holds both drop to zero.
    m_Model->setNewVideosCount(m_GroupId, 0, true);
    if (m_Listener)
    {
        m_Listener->onNewContentCount(0);
        m_Listener->onChannelRedirected();
    }
    lang::Ptr<pf::Launcher> launcher(new pf::Launcher());
    launcher->openUrl(url);
}

void ChannelCore::loadSingleVideo(int width, int height)
{
    if (m_Config->isEnabled(m_GroupId))
    {
        // Copied, because m_GroupId may belong to another opening by the time the answer comes.
        const std::string group = m_GroupId;
        const bool promotions = m_Config->isPromoEnabledIos();
        m_Requests->getVideo(
            m_VideoId, group,
            [this, group, promotions, width, height](const std::string& body) {
                const VideoInfo info =
                    m_DeepLinkHandler->parsePendingVideo(group, body, promotions, kReferenceWidth, kReferenceHeight);
                // An answer without a playable video opens no view and reports nothing.
                if (!info.groupId.empty() && !info.id.empty() && !info.contentUrl.empty())
                    playSingleVideo(info, width, height);
            },
            [this] {
                if (m_Listener)
                    m_Listener->onChannelLoadFailed();
            });
    }
    else if (m_Config->isRedirectEnabled(m_GroupId))
    {
        std::string url = m_Config->getRedirectUrl(m_GroupId);
        // Only the default group's address is extended: channel c and video v add "/channels/c/v".
        // Other groups open their plain redirect address.
        if (!m_ChannelId.empty() && m_GroupId == m_Config->getDefaultGroupId())
            url += "/channels/" + m_ChannelId + "/" + m_VideoId;
        redirect(url);
    }
    m_VideoId.clear();
}

void ChannelCore::handledWithVideoId(const std::string& video, int width, int height)
{
    const bool promotions = m_Config->isPromoEnabledIos();
    VideoInfo info;
    try
    {
        info = m_DeepLinkHandler->resolveVideoLink(video, promotions, kReferenceWidth, kReferenceHeight);
    }
    catch (const std::exception&)
    {
        // A link that can't be resolved leaves an empty info, which fails the test below, so the
        // link is dropped quietly.
        info = VideoInfo();
    }
    if (!info.id.empty() && !info.groupId.empty())
    {
        // A content address already known to the model's data plays at once. Otherwise the video
        // is requested, with one such link waiting at a time; a further link that needs a request
        // is dropped meanwhile.
        if (!info.contentUrl.empty())
            playSingleVideo(info, width, height);
        else if (!m_DeepLinkHandler->hasPendingDeepLink())
        {
            // Keeps the size for the answer and is set before the request, because
            // onSingleVideoReceived ignores an answer when no link is waiting.
            m_DeepLinkHandler->setPendingDeepLink({video, width, height});
            const std::string group = info.groupId;
            ChannelDeepLinkHandler* handler = m_DeepLinkHandler.get();
            m_Requests->getVideo(
                info.id, group, [this, group](const std::string& body) { onSingleVideoReceived(group, body); },
                // A failed request gives the link up, so that later links are not refused.
                [handler] { handler->clearPendingDeepLink(); });
        }
    }
    m_PendingVideo.clear();
}

void ChannelCore::onSingleVideoReceived(const std::string& group, const std::string& body)
{
    if (!m_DeepLinkHandler->hasPendingDeepLink())
        return;
    const VideoInfo info =
        m_DeepLinkHandler->parsePendingVideo(group, body, m_Config->isPromoEnabledIos(),
                                             m_Config->getPromoReferenceWidth(), m_Config->getPromoReferenceHeight());
    if (!info.groupId.empty() && !info.id.empty() && !info.contentUrl.empty())
    {
        const PendingDeepLink pending = m_DeepLinkHandler->getPendingDeepLink();
        playSingleVideo(info, pending.width, pending.height);
    }
    // Also cleared when the answer held nothing playable; otherwise later links would find the
    // place taken.
    m_DeepLinkHandler->clearPendingDeepLink();
}

void ChannelCore::playSingleVideo(const VideoInfo& info, int width, int height)
{
    // Noted before a view may be made, since the log call at the end needs to know what was there
    // before.
    const bool viewExisted = m_View.get() != nullptr;
    if (!viewExisted)
    {
        // Starts from the current parameters, so locale, referrer and load timeout carry over.
        // With an existing view nothing is changed, and the given size is not used.
        ChannelConfig::Params params = m_Config->getParams();
        params.x = 0;
        params.y = 0;
        params.width = width;
        params.height = height;
        params.imageFolder = names::kImageFolder;
        params.entryPoint = names::kEntryDeepLink;
        m_Config->setParams(params);
        m_View = lang::Ptr<ChannelView>(makeView(m_PlayerFlag, std::string(), std::string(), std::string()));
    }
    // A dialog still open for the previous video must go before another one starts.
    m_SharingView.reset();
    m_View->openSingleVideo(info);
    m_Logger->logPlayingVideoFromDeepLinking(info.id, info.title, viewExisted, m_GroupId);
}

// Events of the view.

void ChannelCore::onChannelViewLoaded(bool success)
{
    if (success)
    {
        // An inactive core only notes that the view is ready; activate then completes the step to
        // shown, with its log entry and listener call.
        if (m_Active)
            setState(STATE_SHOWN);
        else
            m_State = STATE_LOADED_INACTIVE;
        m_Model->setNewVideosCount(m_GroupId, 0, !m_Model->hasNewVideosInfo(m_GroupId));
        if (m_Listener)
            m_Listener->onNewContentCount(0);
        m_Logger->logPageVisited(m_Config->getParams().entryPoint, m_GroupId);
    }
    else
    {
        setState(STATE_CLOSING);
        if (m_Listener)
            m_Listener->onChannelLoadFailed();
    }
    ChannelConfig::Params params = m_Config->getParams();
    // A referrer counts for one opening, whether it succeeded or failed. getParams returns a copy,
    // so the change has to be written back.
    params.referrer.clear();
    m_Config->setParams(params);
}

void ChannelCore::onChannelViewNotice()
{
    if (m_Listener)
        m_Listener->onChannelViewNotice();
}

void ChannelCore::onChannelViewCloseRequested()
{
    // Ignores a second request while closing, and one during loading. The listener is told at
    // once, although the view lives until the close event.
    if (m_State != STATE_SHOWN)
        return;
    setState(STATE_CLOSING);
    if (m_Listener)
        m_Listener->onChannelViewClosed();
}

void ChannelCore::onViewData(const util::JSON& data)
{
    // A missing, empty or non-text value keeps the old stamp, which the next loading and the
    // new-item count send along.
    if (data.isObject() && data.hasString("lastOpenedTimestamp") && !data.getString("lastOpenedTimestamp").empty())
        m_Model->setLastOpenedTimestamp(m_GroupId, data.getString("lastOpenedTimestamp"));
}

void ChannelCore::onTargetChannelChanged(const std::string& channelId)
{
    m_Logger->logTargetChannelChange(channelId, m_GroupId);
}

// Starts the clock again, so that the start time logged by onVideoStarted does not include what
// came before the restart.
void ChannelCore::onLoadingRestarted(const VideoInfo&) { m_OpenStartTime = std::time(nullptr); }

void ChannelCore::onVideoStarted(const VideoInfo& video)
{
    m_VideoPlaying = true;
    m_Logger->logVideoPlayStartTime(elapsedSinceOpening(), video.id, video.title, m_GroupId);
    // The view marks a video watched before it reports the end: remember it from here.
    m_VideoWatchedBefore = m_Model->isVideoWatched(video.groupId, video);
    if (!m_VideoWatchedBefore)
        m_Logger->logVideoFirstTimeStarted(video.title, m_GroupId);
    if (!video.playbackStartUrl.empty())
        m_Requests->callUrl(video.playbackStartUrl, nullptr, nullptr);
    m_PromoParams.clear();
}

void ChannelCore::onVideoEnded(const VideoInfo& video, bool aborted, float positionSeconds, float durationSeconds,
                               bool firstViewToday)
{
    m_VideoPlaying = false;
    m_VideoId.clear();
    m_PromoText.clear();
    m_PromoView.reset();
    // The flag is copied and then set, so another end reported without a new start can't count as
    // a first completion.
    const bool watchedBefore = m_VideoWatchedBefore;
    m_VideoWatchedBefore = true;
    // An abort has already reset the playing state and the overlay above, but logs nothing, saves
    // nothing and calls no tracking address.
    if (aborted)
        return;
    // Rounds to the nearest second: 12.4 gives 12 and 12.5 gives 13.
    const int watchedSeconds = static_cast<int>(std::floor(positionSeconds + 0.5));
    // Capped at a whole view; a zero duration gives a whole view too.
    const float fraction = std::min(1.0f, positionSeconds / durationSeconds);
    m_Logger->logVideoViewed(video.title, watchedSeconds, fraction, m_GroupId);
    if (!watchedBefore && fraction >= 1.0f)
        m_Logger->logVideoFirstTimeCompleted(video.title, m_GroupId);
    if (firstViewToday)
        m_Logger->logVideoViewedDaily(video.title, m_GroupId);
    saveState();
    if (!video.playbackEndUrl.empty())
        m_Requests->callUrl(video.playbackEndUrl, nullptr, nullptr);
    // The end is reported slightly before a full view: 58 of 60 seconds is about 96.7 percent and
    // counts here, yet it is no first completion, which needs the whole length.
    if (fraction * 100.0f >= 95.0f)
        logQuartile(video, text::kEnd);
    m_PromoParams.clear();
}

void ChannelCore::onVideoQuartile(const VideoInfo& video, const std::string& quartile) { logQuartile(video, quartile); }

void ChannelCore::logQuartile(const VideoInfo& video, const std::string& quartile)
{
    if (!video.playbackProgressUrl.empty())
        m_Requests->callUrlWithEvent(video.playbackProgressUrl, quartile, nullptr, nullptr);
}

void ChannelCore::onAllVideosViewed() { m_Logger->logAllVideosViewed(m_GroupId); }
void ChannelCore::onAllEpisodesViewed() { m_Logger->logAllEpisodesViewed(m_GroupId); }

void ChannelCore::onLogEvent(const std::string& name, const std::map<std::string, std::string>& parameters)
{
    m_Logger->logEvent(name, parameters);
}

// Sharing.

void ChannelCore::onShareRequested(const VideoInfo& video)
{
    // One dialog at a time: m_SharingView stays set until the dialog finishes or another single
    // video opens.
    if (m_SharingView)
        return;
    m_SharingRequest.sharingType = bml::Social::Video;
    m_SharingRequest.title = video.marketingName;
    m_SharingRequest.text = names::kShareMessage;
    m_SharingRequest.imageURL = video.thumbnailUrl;
    m_SharingRequest.url = video.sharingUrl;
    m_SharingRequest.weiboMention = getMicroblogMention();
    const ChannelConfig::Params params = m_Config->getParams();
    m_SharingView = std::make_unique<bml::SocialSharingView>(0, 0, params.width, params.height, m_SharingRequest);
    m_SharingView->setCallbacks([this] { onSharingViewClosed(); },
                                [this](const std::vector<bml::Social::SharingResponse>& responses) {
                                    onSharingFinished(responses);
                                });
    m_Logger->logSharingViewOpened(names::kEntryVideoPlayer, video.category, video.id, video.title, m_GroupId);
}

void ChannelCore::onSharingViewClosed()
{
    if (m_View)
        m_View->resumeAfterShare();
}

void ChannelCore::onSharingFinished(const std::vector<bml::Social::SharingResponse>& responses)
{
    // The dialog reports from inside itself: it goes once this call is over.
    std::shared_ptr<bml::SocialSharingView> finished(m_SharingView.release());
    // The empty callback exists only to hold the last reference, so the dialog is destroyed with
    // it. m_SharingView is already null, and a new share may open.
    bml::postCallback(this, [finished] {});
    std::vector<std::string> started, completed, failed;
    // Stays true when all answers are cancelled, and also when there are none. Success, cancel and
    // error from three services give three started, one completed and one failed, and the share is
    // not cancelled.
    bool cancelled = true;
    for (const auto& response : responses)
    {
        const std::string name = bml::Social::serviceToString(response.service);
        started.push_back(name);
        if (response.result == bml::Social::Response::Success)
            completed.push_back(name);
        else if (response.result == bml::Social::Response::Error)
            failed.push_back(name);
        if (response.result != bml::Social::Response::Canceled)
            cancelled = false;
    }
    // The video's details come from the view; without one there is nothing to log or resume.
    if (!m_View)
        return;
    const VideoInfo video = m_View->getVideo();
    const char* entry = names::kEntryVideoPlayer;
    if (cancelled)
        m_Logger->logSharingViewCancelled(entry, video.category, video.id, video.title, m_GroupId);
    else
    {
        m_Logger->logSharingStarted(entry, started, video.category, video.id, video.title, m_GroupId, 0, false);
        if (!completed.empty())
            m_Logger->logSharingComplete(entry, completed, video.category, video.id, video.title, m_GroupId, 0,
                                         false);
        if (!failed.empty())
            m_Logger->logSharingError(entry, failed, video.category, video.id, video.title, m_GroupId);
    }
    m_View->resumeAfterShare();
}

// Promotions.

void ChannelCore::createPromoView(const PromoViewParams& params, const std::string& videoId,
                                  const std::string& videoName, const std::string& group)
{
    // The overlay reports by element name, and the latest report stays in m_PromoStatus. An
    // element last reported as clicked is passed over when promotions are shown again.
    m_PromoView = std::make_unique<ChannelPromoView>(
        params, [] {}, [this](const std::string& name) { m_PromoStatus[name] = PROMO_SHOWN; },
        [this](const std::string& name) { m_PromoStatus[name] = PROMO_CLICKED; }, [this] { onPromoViewClosed(); },
        videoId, videoName, group);
}

void ChannelCore::onPromotion(const CuePointInfo& cuePoint, const std::map<std::string, PromoViewParams>& promotions,
                              const VideoInfo& video, const std::string& videoName, const std::string& groupText)
{
    // Video id and name are kept because reshowPromotions may have to build the overlay again
    // without a cue point.
    m_VideoId = video.id;
    m_PromoText = videoName;
    if (!m_PromoView)
    {
        // The overlay is built around the main view's entry; without it, no element is shown. That
        // entry is kept in m_PromoParams for a later rebuild.
        const auto main = promotions.find(text::kMainView);
        if (main == promotions.end())
            return;
        m_PromoParams.clear();
        m_PromoParams[text::kMainView] = main->second;
        createPromoView(main->second, video.id, videoName, groupText);
        if (!m_PromoView)
            return;
    }
    const auto element = promotions.find(cuePoint.name);
    if (element == promotions.end())
        return;
    PromoViewParams shown = element->second;
    m_PromoView->addPromoElement(shown);
    m_PromoParams[element->first] = shown;
}

void ChannelCore::onPromoViewClosed()
{
    // Once the video has ended there is nothing to show the promotions over, so no timer is
    // started.
    if (m_VideoPlaying)
    {
        for (const auto& [name, params] : m_PromoParams)
        {
            const auto status = m_PromoStatus.find(name);
            if (name == text::kMainView || params.durationInSeconds != -1.0f || status == m_PromoStatus.end() ||
                status->second != PROMO_SHOWN)
                continue;
            // The first element that qualifies, with a duration of -1 and last reported as shown,
            // sets the delay for all, hence the break. The cast cuts fractions: 2.9 starts the
            // timer with 2.
            m_PromoTimer.setCallback([this] { reshowPromotions(); });
            m_PromoTimer.start(static_cast<int>(params.permanentElementDelayInSeconds));
            break;
        }
    }
    // The overlay reports its close from inside itself: it goes once this call is over.
    std::shared_ptr<ChannelPromoView> closed(m_PromoView.release());
    // As with the sharing dialog, the callback keeps the overlay alive until its own call has
    // returned. m_PromoView is null from here, which makes reshowPromotions build a new one.
    bml::postCallback(this, [closed] {});
}

void ChannelCore::reshowPromotions()
{
    // Stopped first, so that one close leads to one repeat.
    m_PromoTimer.stop();
    for (auto& [name, params] : m_PromoParams)
    {
        const auto status = m_PromoStatus.find(name);
        if (name.empty() || params.durationInSeconds != -1.0f || status == m_PromoStatus.end() ||
            status->second != PROMO_SHOWN)
            continue;
        // The overlay is built for the first element that qualifies, and the following ones join
        // it. If a new cue point has opened one meanwhile, that one is used.
        if (!m_PromoView)
        {
            const auto main = m_PromoParams.find(text::kMainView);
            if (main == m_PromoParams.end())
                continue;
            createPromoView(main->second, m_VideoId, m_PromoText, m_GroupId);
        }
        m_PromoView->addPromoElement(params);
    }
}

} // namespace channel
