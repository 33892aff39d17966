/*
 * Takes one video from load through showing to its end, as a state machine over m_LoadState and
 * the presentation flags. load asks the backend for the asset, makes the player and waits for its
 * item status; present may come before or after that, and whichever is later calls startPlaying. A
 * repeating tick then drives doUpdate, and an end, a skip or a failure on screen goes to
 * handleVideoEnd, which shows the end card or stores the report and dismisses. viewDidDisappear
 * stops everything and delivers the report last. Ends that arrive during a transition are put off
 * through m_ShouldDismissWhenVisible, and asynchronous callbacks check the shared m_Alive flag
 * before they touch the controller.
 */
#include "source/talmor/ads/VideoPlayerController.h"

#include "source/talmor/ads/AdsNames.h"
#include "source/talmor/ads/AdsText.h"
#include "source/talmor/ads/AdsUtils.h"
#include "source/talmor/ads/WebViewController.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/video/AssetPlayback.h"

#include <cmath>
#include <set>

namespace bml
{
namespace ads
{

namespace
{
constexpr const char* kPlayerSource = "source/talmor/ads/ios/VideoPlayerController";
// The asset status the load's failure reports (the platform's "failed").
constexpr int kAssetStatusFailed = 3;
constexpr int kSpinnerStyleWhiteLarge = 0;

// The player's view, black behind the video: its layout pass is the controller's.
class PlayerView : public UIKit::View
{
public:
    // Starts with an empty frame; presentIn gives it the parent's bounds.
    explicit PlayerView(std::function<void()> layout) : UIKit::View(UIKit::Rect{}), m_Layout(std::move(layout))
    {
        SetBackgroundColor(UIKit::Color::Black());
    }
    void LayoutSubviews() override { m_Layout(); }

private:
    std::function<void()> m_Layout;
};

// Objects still on the stack of their own callback go on the next event pass.
template <class T> void releaseLater(std::unique_ptr<T>& object)
{
    if (!object)
        return;
    // std::function needs a copyable callable, which a captured unique_ptr is not, so ownership
    // moves to a shared_ptr. The caller's pointer is null from here on and can be given a new
    // object at once.
    std::shared_ptr<T> gone(object.release());
    lang::event::post(lang::event::getRunEvent(), std::function<void()>([gone] { (void)gone; }));
}

template <class F, class... A> void notifyPlayer(F handler, A&&... arguments)
{
    // An unset handler is skipped, so a delegate may fill in only the calls it wants, as
    // playDetached does with videoEnded.
    if (handler)
        handler(std::forward<A>(arguments)...);
}

// Owns the players started by playDetached, which nobody else holds; leaving the set is what lets
// such a player go.
std::set<std::shared_ptr<VideoPlayerController>>& detachedPlayers()
{
    static std::set<std::shared_ptr<VideoPlayerController>> players;
    return players;
}
} // namespace

VideoPlayerController::VideoPlayerController()
    : m_View(std::make_unique<PlayerView>([this] { viewDidLayoutSubviews(); }))
{
    m_LoadTimeout.setCallback([this] { loadingFailed(); });
    auto tap = std::make_shared<UIKit::GestureRecognizer>([this](UIKit::GestureRecognizer&) { handleTap(); });
    // Taps on the overlay's buttons are the buttons'.
    tap->shouldReceiveTouch = [this](UIKit::View* touched)
    { return !m_Overlay || touched == nullptr || dynamic_cast<UIKit::Control*>(touched) == nullptr; };
    m_View->AddGestureRecognizer(tap);
}

void VideoPlayerController::loadView()
{
    // The overlay goes on the view when the view is first used; a mode set later has none on it.
    if (m_ViewLoaded)
        return;
    // Set once and not cleared, so later showings reuse the view with the spinner already on it.
    // The overlay is added after the spinner and so lies over it.
    m_ViewLoaded = true;
    if (!m_Spinner)
    {
        m_Spinner = std::make_unique<UIKit::ActivityIndicatorView>(kSpinnerStyleWhiteLarge);
        m_Spinner->SetHidden(true);
        m_View->AddSubview(m_Spinner.get());
    }
    if (m_Overlay)
        m_View->AddSubview(m_Overlay.get());
}

void VideoPlayerController::viewDidLayoutSubviews()
{
    if (m_Overlay)
        m_Overlay->setFrame(m_View->GetBounds());
    if (!m_Spinner)
        return;
    const UIKit::Rect bounds = m_View->GetBounds();
    m_Spinner->SetCenter(UIKit::Point{bounds.origin.x + bounds.size.width * 0.5f,
                                      bounds.origin.y + bounds.size.height * 0.5f});
    // Made integral: the origin down, the far edges up.
    const UIKit::Rect frame = m_Spinner->GetFrame();
    // The size is taken from the rounded edges, not from the old width: x 140.5 and width 37 end
    // at 177.5, so the frame becomes 140 to 178, width 38, and covers the old one.
    const float x = std::floor(frame.origin.x), y = std::floor(frame.origin.y);
    m_Spinner->SetFrame(UIKit::Rect{{x, y},
                                    {std::ceil(frame.origin.x + frame.size.width) - x,
                                     std::ceil(frame.origin.y + frame.size.height) - y}});
}

void VideoPlayerController::setSpinnerRunning(bool running)
{
    // There is no spinner before loadView, and the call then does nothing.
    if (!m_Spinner)
        return;
    if (running)
        m_Spinner->StartAnimating();
    else
        m_Spinner->StopAnimating();
    m_Spinner->SetHidden(!running);
}

void VideoPlayerController::handleTap()
{
    if (m_Overlay)
        m_Overlay->onTap(m_Playing);
}

VideoPlayerController::~VideoPlayerController()
{
    *m_Alive = false;
    // m_Alive is false by now, so backend and player callbacks that still arrive return before
    // they use a member.
    AdsUtils::leaveFullScreen(this);
    UIKit::NotificationCenter::Default().RemoveObserversOf(this);
    m_LoadTimeout.stop();
    // Must come before the overlay is reset, since it still tells the overlay of the end.
    fullyStop();
    m_Overlay.reset();
    m_View->RemoveFromSuperview();
}

void VideoPlayerController::setMode(int mode, const std::string& properties)
{
    // Leaving mode 2 destroys the overlay but keeps the completion threshold and the auto-hide
    // time read earlier.
    if (mode != 2)
    {
        m_Overlay.reset();
        return;
    }
    if (!m_Overlay)
    {
        // Made once and reused by later calls in mode 2, which only pass new properties.
        m_Overlay = std::make_unique<VideoOverlay>();
        m_Overlay->onSkipped = [this] { onSkipped(); };
        m_Overlay->onLinkTapped = [this] { onLinkTapped(); };
    }
    m_Overlay->setProperties(properties);
    if (properties.empty())
        return;
    try
    {
        util::JSON values;
        values.parse(properties);
        // A key that is absent leaves the earlier value. The threshold is in percent, on the scale
        // of percentCompleted, 0 to 100.
        if (values.hasKey("videoCompletePercentage"))
            m_VideoCompletionThreshold = static_cast<float>(values.getInt("videoCompletePercentage"));
        // Read by loadEndCard when it makes the card, so it reaches only cards loaded after this
        // call.
        if (values.hasKey("autoHideSeconds"))
            m_AutoHideEndCard = values.getInt("autoHideSeconds");
    }
    catch (const std::exception&)
    {
        // What was read before the bad value stays.
    }
}

bool VideoPlayerController::load(const std::string& url)
{
    // Idle and failed are the states that allow a load, so a failed one can be tried again without
    // a showing in between.
    if (m_LoadState == kLoading || m_LoadState == kReady)
        return false;
    const std::optional<AdsUtils::Url> target = AdsUtils::stringToURL(url);
    if (!target || target->isRelative || target->text.empty())
    {
        lang::log::log("Ads/VideoPlayer", kPlayerSource, "-[QLNVideoPlayerController load:]", __LINE__,
                       lang::log::LEVEL_ERROR, "%s", "Failed to create an NSURL for the given resource");
        return false;
    }
    // Set before the backend is asked: the callback below drops its answer unless the state is
    // kLoading, even if it is called at once.
    m_LoadState = kLoading;
    std::shared_ptr<AVFoundation::PlaybackBackend> backend = AVFoundation::GetPlaybackBackend();
    if (!backend)
    {
        // Still returns true: the load counts as begun and has failed, and loadingFailed ends the
        // showing if there is one.
        loadingFailed();
        return true;
    }
    // Copied into each callback, the shared flag outlives the controller and can be read after it
    // is destroyed.
    std::shared_ptr<bool> alive = m_Alive;
    const std::string text = target->text;
    backend->LoadAsset(
        text,
        [this, alive, backend, text](const AVFoundation::AssetDescription* asset, const std::string& error)
        {
            // Drops an answer that finds the controller destroyed, or the state back at idle
            // because the showing was dismissed while loading.
            if (!*alive || m_LoadState != kLoading)
                return;
            if (asset == nullptr)
            {
                onAssetLoaded(false, 0.0, error);
                return;
            }
            m_Duration = asset->duration.Seconds();
            // A load that failed before any showing can leave its player behind; it is let go
            // before the new one takes its place.
            releaseLater(m_Player);
            m_Player = backend->MakePlayer(text);
            if (!m_Player)
            {
                onAssetLoaded(false, 0.0, "no player");
                return;
            }
            m_Player->SetItemStatusHandler(
                [this, alive](AVFoundation::ItemStatus status, const AVFoundation::AssetDescription& description,
                              const std::string& itemError)
                {
                    if (!*alive)
                        return;
                    // The item's own duration replaces the asset's when it is valid; otherwise the
                    // one read above stays.
                    if (description.duration.IsValid())
                        m_Duration = description.duration.Seconds();
                    onItemStatus(status == AVFoundation::ItemStatus::kReadyToPlay, itemError);
                });
            m_Player->SetEndHandler(
                [this, alive]
                {
                    if (*alive)
                        playerItemDidReachEnd();
                });
            m_Player->SetFailedToEndHandler(
                [this, alive](const std::string& itemError)
                {
                    if (*alive)
                        playerItemFailedToPlayToEnd(itemError);
                });
            m_Player->SetRateHandler(
                [this, alive](float rate)
                {
                    if (*alive)
                        rateChanged(rate);
                });
            UIKit::NotificationCenter& center = UIKit::NotificationCenter::Default();
            // Observers of an earlier load that did not pass through fullyStop are still
            // registered; without this each app event would be handled twice.
            center.RemoveObserversOf(this);
            // These two capture the bare controller and do not check m_Alive; they rely on
            // fullyStop and the destructor removing them by the same owner.
            center.AddObserver(
                UIKit::kApplicationDidBecomeActiveNotification, nullptr,
                [this](const UIKit::Notification&) { appActivated(); }, this);
            center.AddObserver(
                UIKit::kApplicationWillResignActiveNotification, nullptr,
                [this](const UIKit::Notification&) { appDeactivated(); }, this);
            onAssetLoaded(true, m_Duration, std::string());
        });
    return true;
}

// A loaded asset is not yet a ready one: the state stays kLoading until onItemStatus, and the
// timer started here turns silence into loadingFailed.
void VideoPlayerController::onAssetLoaded(bool loaded, double, const std::string& error)
{
    if (!loaded)
    {
        lang::log::log("Ads/VideoPlayer", kPlayerSource, "onAssetLoaded", __LINE__, lang::log::LEVEL_ERROR,
                       "status = %d, error = %s", kAssetStatusFailed, error.c_str());
        loadingFailed();
        return;
    }
    // The item has this long to tell its status.
    m_LoadTimeout.start(kLoadTimeoutSeconds);
}

void VideoPlayerController::onItemStatus(bool ready, const std::string& error)
{
    m_LoadTimeout.stop();
    if (!ready)
    {
        lang::log::log("Ads/VideoPlayer", kPlayerSource, "observeValueForKeyPath", __LINE__, lang::log::LEVEL_ERROR,
                       "AVPlayerItem failed: %s", error.c_str());
        loadingFailed();
        return;
    }
    m_LoadState = kReady;
    // Covers a present that came while loading and left the spinner running; otherwise present
    // itself starts the video later.
    if (m_Presented)
        startPlaying();
}

void VideoPlayerController::rateChanged(float rate)
{
    m_LoadTimeout.stop();
    // The controller clears m_Playing before its own pauses, so a rate of 0 with m_Playing set
    // means the player stopped by itself, and the skip button is enabled then.
    if (m_Playing && rate == 0.0f && m_Overlay)
        m_Overlay->enableSkipButton();
}

void VideoPlayerController::loadingFailed()
{
    m_LoadTimeout.stop();
    m_LoadState = kFailed;
    // Off screen only the state changes and nothing is reported; a later present finds kFailed,
    // logs and returns.
    if (!m_Presented)
        return;
    // In a transition the end waits for viewDidAppear, which sees kFailed and passes it on as an
    // error.
    if (m_IsBeingPresentedOrDismissed)
        m_ShouldDismissWhenVisible = true;
    else
        handleVideoEnd(true, false, 0.0f);
}

namespace
{
constexpr uint32_t kLandscapeMask = UIKit::OrientationMask(UIKit::kOrientationLandscapeLeft) |
                                    UIKit::OrientationMask(UIKit::kOrientationLandscapeRight);

// The root controller's orientation mask; every orientation without one.
uint32_t rootOrientations()
{
    const UIKit::ViewController* root = AdsUtils::getRootViewController();
    return root != nullptr ? root->SupportedInterfaceOrientations() : UIKit::kOrientationMaskAll;
}
} // namespace

uint32_t VideoPlayerController::supportedInterfaceOrientations()
{
    const uint32_t root = rootOrientations();
    // A root that allows some landscape is followed exactly. One with portrait only shares no bit
    // with the landscape mask, so the result is every orientation and the video can still turn to
    // landscape.
    return (root & kLandscapeMask) != 0 ? root : UIKit::kOrientationMaskAll;
}

bool VideoPlayerController::shouldAutorotateToInterfaceOrientation(int orientation)
{
    const uint32_t root = rootOrientations();
    // Matches the mask above for a root without landscape: both landscape sides are accepted,
    // while other orientations still need the root's own bit.
    if (UIKit::IsLandscapeOrientation(orientation) && (root & kLandscapeMask) == 0)
        return true;
    return (root & UIKit::OrientationMask(orientation)) != 0;
}

float VideoPlayerController::percentCompleted() const
{
    // An unknown duration or a released player gives 0, so the share has to be read before
    // fullyStop lets the player go. Otherwise 7.5 s of 30 s gives 25.
    if (!m_Player || m_Duration <= 0.0)
        return 0.0f;
    return static_cast<float>(m_Player->CurrentTime().Seconds() / m_Duration * 100.0);
}

double VideoPlayerController::duration() const
{
    // m_Duration may already hold the asset's value while loading; callers see 0 until the item is
    // ready.
    return m_LoadState == kReady ? m_Duration : 0.0;
}

void VideoPlayerController::present()
{
    if (m_Presented || m_IsBeingPresentedOrDismissed)
        return;
    // kLoading is let through: the view comes up with the spinner and the video starts when its
    // status arrives. On refusal m_Presented stays false, which playDetached checks.
    if (m_LoadState == kIdle || m_LoadState == kFailed)
    {
        lang::log::log("Ads/VideoPlayer", kPlayerSource, "-[QLNVideoPlayerController present]", __LINE__,
                       lang::log::LEVEL_ERROR, "%s", "Show without load");
        return;
    }
    loadView();
    m_View->SetHidden(false);
    m_EndCardIsVisible = false;
    m_Presented = true;
    m_ShouldDismissWhenVisible = false;
    // Each showing may send one of "Error" and "complete", so the mark is cleared here.
    m_CompletedEmitted = false;
    if (m_LoadState == kReady)
        startPlaying();
    // Without a presenter the view gets no parent, but the appear steps still run and keep the
    // flags consistent.
    UIKit::ViewController* presenter = AdsUtils::getCurrentViewController();
    presentIn(presenter != nullptr ? presenter->GetView() : nullptr);
}

void VideoPlayerController::presentIn(UIKit::View* parent)
{
    if (m_Visible)
        return;
    // The frame is set before viewWillAppear, which hands the view's bounds on to the overlay.
    if (parent != nullptr)
        m_View->SetFrame(parent->GetBounds());
    viewWillAppear();
    if (parent != nullptr)
        parent->AddSubview(m_View.get());
    // Set before viewDidAppear, since that can end the showing and dismiss at once; set afterwards
    // it would undo the dismissal's false.
    m_Visible = true;
    AdsUtils::showFullScreen(this, {});
    viewDidAppear();
}

void VideoPlayerController::dismiss()
{
    if (!m_Presented)
        return;
    // A dismissal put off here runs through handleVideoEnd once the view has appeared, so it ends
    // with a videoEnded report. A direct one sends none unless signalVideoEnded stored it
    // beforehand.
    if (m_IsBeingPresentedOrDismissed)
    {
        m_ShouldDismissWhenVisible = true;
        return;
    }
    // Cleared before viewDidDisappear, which calls fullyStop only when the player is no longer
    // presented.
    m_Presented = false;
    viewWillDisappear();
    m_View->RemoveFromSuperview();
    m_Visible = false;
    AdsUtils::leaveFullScreen(this);
    viewDidDisappear();
}

void VideoPlayerController::viewWillAppear()
{
    m_IsBeingPresentedOrDismissed = true;
    // Only a video still loading needs the spinner; startPlaying stops it when the status comes.
    if (m_LoadState != kReady && !m_ShouldDismissWhenVisible)
        setSpinnerRunning(true);
    if (m_Overlay)
        m_Overlay->setFrame(m_View->GetBounds());
}

// Runs at the end of presentIn and again from endCardGone. With the dismiss flag set it ends the
// showing; otherwise it plays a ready video, and one still loading waits for onItemStatus.
void VideoPlayerController::viewDidAppear()
{
    m_IsBeingPresentedOrDismissed = false;
    if (m_ShouldDismissWhenVisible)
    {
        // The card is shown only after enough of the video was watched, and its closing counts as
        // 100 percent. m_ShowEndCard is already false, so handleVideoEnd goes on to dismiss and
        // does not show the card again.
        if (m_EndCardIsVisible)
            handleVideoEnd(false, false, 100.0f);
        else
            handleVideoEnd(m_LoadState == kFailed, false, percentCompleted());
        return;
    }
    if (m_LoadState == kReady && m_Player)
    {
        m_Playing = true;
        m_Player->Play();
    }
}

void VideoPlayerController::viewWillDisappear()
{
    m_IsBeingPresentedOrDismissed = true;
    if (m_LoadState == kReady && m_Playing && m_Player)
    {
        // Cleared before the pause, so that the rate change it causes is not taken for a stall in
        // rateChanged.
        m_Playing = false;
        m_Player->Pause();
    }
}

void VideoPlayerController::viewDidDisappear()
{
    m_IsBeingPresentedOrDismissed = false;
    if (m_Overlay)
        m_Overlay->onHidden();
    // Comes before the report below because it returns the state to idle: a listener that calls
    // load from videoEnded would be refused while it is still kReady.
    if (!m_Presented)
        fullyStop();
    // Delivered last: the listener may release this player.
    std::function<void()> ended = std::move(m_OnVideoEndedCallback);
    m_OnVideoEndedCallback = nullptr;
    setSpinnerRunning(false);
    if (ended)
        ended();
}

void VideoPlayerController::startPlaying()
{
    // A running tick means the video has already started. This keeps a repeated ready status from
    // sending "Impression" and "start" again.
    if (m_Tick.isRunning() || !m_Player)
        return;
    setSpinnerRunning(false);
    m_Playing = true;
    m_Player->Play();
    if (m_Overlay)
        m_Overlay->onStart(m_Duration);
    doUpdate();
    // The periodic observer stays until the player stops for good; it reports while the
    // video plays.
    m_Tick.setCallback(
        [this]
        {
            // While paused only the update is left out; the tick keeps re-arming itself, so
            // resuming needs nothing more than m_Playing and Play.
            if (m_Playing)
                doUpdate();
            m_Tick.start(1);
        });
    m_Tick.start(1);
    signalTrackEvent("Impression");
    signalTrackEvent("start");
}

void VideoPlayerController::signalTrackEvent(const char* name)
{
    notifyPlayer(m_Delegate.trackEvent, std::string(name));
}

void VideoPlayerController::doUpdate()
{
    static const char* const kQuartiles[] = {"firstQuartile", "midpoint", "thirdQuartile"};
    const double elapsed = m_Player ? m_Player->CurrentTime().Seconds() : 0.0;
    const double total = m_Duration;
    if (total > 0.0)
    {
        // m_Quartile counts the events sent and picks the next band. At 30 percent with 0 sent,
        // the band is 25 to under 50, so "firstQuartile" goes out; the next is 50 to under 75 for
        // "midpoint", then 75 to under 100 for "thirdQuartile".
        const float percent = static_cast<float>(elapsed / total * 100.0);
        // One event per update, and only inside the next quartile's band: a band passed
        // over between two updates is never sent, nor are the quartiles after it.
        if (m_Quartile < 3 && percent >= 25.0f * static_cast<float>(m_Quartile + 1) &&
            percent < 25.0f * static_cast<float>(m_Quartile + 2))
            signalTrackEvent(kQuartiles[m_Quartile++]);
    }
    if (m_Overlay)
        m_Overlay->onUpdate(elapsed, total);
}

void VideoPlayerController::playerItemDidReachEnd()
{
    // An end during the transition is picked up by viewDidAppear, which reads the share watched
    // then.
    if (m_IsBeingPresentedOrDismissed)
    {
        m_ShouldDismissWhenVisible = true;
        return;
    }
    // Read before doUpdate, whose tracking event runs listener code: if that dismisses the player,
    // percentCompleted gives 0 afterwards.
    const float percent = percentCompleted();
    doUpdate();
    handleVideoEnd(false, false, percent);
}

void VideoPlayerController::playerItemFailedToPlayToEnd(const std::string& error)
{
    if (m_IsBeingPresentedOrDismissed)
    {
        m_ShouldDismissWhenVisible = true;
        return;
    }
    lang::log::log("Ads/VideoPlayer", kPlayerSource, "playerItemFailedToPlayToEnd", __LINE__, lang::log::LEVEL_ERROR,
                   "video failed to play to end: %s", error.c_str());
    const float percent = percentCompleted();
    doUpdate();
    handleVideoEnd(true, false, percent);
}

void VideoPlayerController::onSkipped()
{
    // Taken before the "skip" event for the same reason, as the listener may dismiss from it.
    const float percent = percentCompleted();
    signalTrackEvent("skip");
    handleVideoEnd(false, true, percent);
}

void VideoPlayerController::onLinkTapped()
{
    notifyPlayer(m_Delegate.customControlClicked, std::string("link"), percentCompleted());
}

// Decides what an ended video leads to. With a threshold of 90, an end at 95 percent sends
// "complete" and shows a loaded end card; a skip at 95 sends "complete" but no card; an end at 50
// sends neither and dismisses.
void VideoPlayerController::handleVideoEnd(bool error, bool skipped, float percent)
{
    if (!m_CompletedEmitted)
    {
        if (error)
            signalTrackEvent("Error");
        else if (percent >= m_VideoCompletionThreshold)
            signalTrackEvent("complete");
        // Set even when no event was sent, so the second pass after the end card, with its 100
        // percent, cannot add a "complete".
        m_CompletedEmitted = true;
    }
    if (!skipped && m_ShowEndCard && percent >= m_VideoCompletionThreshold)
    {
        // No videoEnded yet: it follows when the card is closed, through endCardGone and
        // viewDidAppear.
        presentEndCard();
        return;
    }
    // Must come before dismiss, because the stored report is delivered from within it, by
    // viewDidDisappear.
    signalVideoEnded(error, percent);
    dismiss();
}

void VideoPlayerController::signalVideoEnded(bool error, float percent)
{
    // Only stores the report. The flag is checked at delivery, so a callback that outlives the
    // controller does nothing.
    std::shared_ptr<bool> alive = m_Alive;
    m_OnVideoEndedCallback = [this, alive, error, percent]
    {
        if (*alive)
            notifyPlayer(m_Delegate.videoEnded, error, percent);
    };
}

void VideoPlayerController::loadEndCard(const std::string& content, const std::string& standard)
{
    // One card at a time: the old one is detached and released first. fullyStop destroys the card
    // too, so each showing needs its own loadEndCard.
    destroyEndCard();
    m_EndCard = std::make_unique<WebViewController>();
    m_EndCard->setEndCard(true);
    WebViewController::Delegate delegate;
    delegate.onWebViewPageLoaded = [this](bool loaded)
    {
        // Only a page that reported itself loaded can be shown; if the video ends earlier, it is
        // dismissed without the card.
        m_ShowEndCard = loaded;
        notifyPlayer(m_Delegate.endCardReady, loaded);
    };
    delegate.onWebViewLinkClicked = [this](const std::string& url)
    {
        // Listeners get the decoded URL; one that decodes to nothing is dropped.
        const std::string decoded = percentDecode(url);
        if (!decoded.empty())
            notifyPlayer(m_Delegate.endCardClick, decoded);
    };
    delegate.onTalmorTrackEvent = [this](const std::string& type, const std::string& id)
    { notifyPlayer(m_Delegate.endCardTrackEvent, type, id); };
    delegate.onWebViewHidden = [this] { endCardGone(); };
    m_EndCard->setDelegate(delegate);
    m_EndCard->setRichMediaStandard(standard);
    // For "mraid" the content is passed on as HTML text; for other standards it goes to load.
    if (standard == "mraid")
        m_EndCard->loadHTML(content);
    else
        m_EndCard->load(content);
    // Zero or less leaves the card without an auto-hide property.
    if (m_AutoHideEndCard > 0)
    {
        util::JSON properties;
        properties["autoHideSeconds"] = m_AutoHideEndCard;
        m_EndCard->setUIProperties(properties.toString(0));
    }
}

void VideoPlayerController::presentEndCard()
{
    if (!m_ShowEndCard || !m_EndCard)
        return;
    // Makes the viewDidAppear that follows the card end the showing; without it that call would
    // play the finished video again.
    m_ShouldDismissWhenVisible = true;
    // The loaded card is used up here, which keeps the handleVideoEnd after it from presenting it
    // a second time.
    m_ShowEndCard = false;
    m_EndCardIsVisible = true;
    // Over the player, beside it: inside the player's view it would be hidden with it.
    UIKit::View* over = m_View->GetSuperview();
    // The player stays in sight under the end card's fade and is hidden once the card is up.
    std::shared_ptr<bool> alive = m_Alive;
    // Without a superview the card goes into the player's own view.
    m_EndCard->presentIn(over != nullptr ? over : m_View.get(),
                         [this, alive]
                         {
                             // The card may be gone before this is called; hiding the player then
                             // would undo what endCardGone has just shown.
                             if (*alive && m_EndCardIsVisible)
                                 m_View->SetHidden(true);
                         });
}

void VideoPlayerController::endCardGone()
{
    // Ignores a hidden report from a card that was never presented.
    if (!m_EndCardIsVisible)
        return;
    // The player is on screen again: the showing ends.
    m_View->SetHidden(false);
    viewDidAppear();
}

void VideoPlayerController::destroyEndCard()
{
    // The card lives on until the next event pass, and its handlers capture this controller, so
    // they are taken away now.
    if (m_EndCard)
        m_EndCard->setDelegate({});
    // Closing the card leads here from inside its own onWebViewHidden, through endCardGone and the
    // dismissal, so it cannot be deleted on the spot.
    releaseLater(m_EndCard);
    m_ShowEndCard = false;
    m_EndCardIsVisible = false;
}

void VideoPlayerController::appActivated()
{
    // A loaded video that is not on screen stays paused when the app returns.
    if (m_LoadState == kReady && m_Visible && m_Player)
    {
        m_Playing = true;
        m_Player->Play();
    }
}

void VideoPlayerController::appDeactivated()
{
    // Cleared before the pause so that rateChanged does not enable the skip button; it also makes
    // the tick skip its updates until appActivated.
    m_Playing = false;
    if (m_Player)
        m_Player->Pause();
    if (m_Overlay)
        m_Overlay->onHidden();
}

// Returns the controller to idle, ready for another load. The overlay, the delegate, the threshold
// and the auto-hide time are kept for the next showing.
void VideoPlayerController::fullyStop()
{
    m_Playing = false;
    UIKit::NotificationCenter::Default().RemoveObserversOf(this);
    if (m_Overlay)
        m_Overlay->onEnd();
    m_Tick.stop();
    // Often reached from the player's own end handler, by way of handleVideoEnd and dismiss, so
    // the player must outlive the current call.
    releaseLater(m_Player);
    m_LoadState = kIdle;
    m_Quartile = 0;
    destroyEndCard();
}

void VideoPlayerController::playDetached(const std::string& url, const std::string& properties)
{
    std::shared_ptr<VideoPlayerController> player = std::make_shared<VideoPlayerController>();
    // The mode is set before present, because loadView puts the overlay on the view only when the
    // view is first used.
    player->setMode(2, properties);
    // A refused load leaves nothing to show: present logs that and the player goes.
    player->load(url);
    // Inserted before present, which can run through to videoEnded before it returns; inserted
    // afterwards, a finished player would stay in the set.
    detachedPlayers().insert(player);
    // The delegate is stored in the player itself, so a shared_ptr captured in it would be a cycle
    // and the player would never be freed.
    std::weak_ptr<VideoPlayerController> weak = player;
    Delegate delegate;
    delegate.videoEnded = [weak](bool, float)
    {
        if (std::shared_ptr<VideoPlayerController> self = weak.lock())
        {
            // Leaving the set may drop the last other reference while this very handler, a member
            // of the player, is running; the posted copy keeps the player until the next event
            // pass.
            std::shared_ptr<VideoPlayerController> keep = self;
            detachedPlayers().erase(self);
            lang::event::post(lang::event::getRunEvent(), std::function<void()>([keep] { (void)keep; }));
        }
    };
    player->setDelegate(delegate);
    player->present();
    // False after a refused present and also after a showing that ended within the call; in the
    // second case the player has already been erased and this does nothing.
    if (!player->m_Presented)
        detachedPlayers().erase(player);
}

} // namespace ads
} // namespace bml
