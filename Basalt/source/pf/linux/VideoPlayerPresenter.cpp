/*
 * Plays a movie over the application's root view and reports its progress and end to an observer.
 * VideoPlayer forwards to its impl, which creates a BTVideoPlayerDelegate on demand and passes
 * itself as the observer. The delegate opens the movie, waits for load state notifications or a
 * timeout, then attaches the movie's view and starts it; a first timeout leads to one retry. Run
 * loop timers, notification observers and animations call back into the delegate, so teardown has
 * to stop them before the objects they use go away. Observer calls that may close the presenter
 * come last in their methods.
 */
#include "Basalt/source/pf/linux/VideoPlayerPresenter.h"

#include "Basalt/source/io/File.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/Touch.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "platform/video/MoviePlayer.h"
#include "platform/video/MusicPlayer.h"

#include <algorithm>
#include <filesystem>

namespace pf
{
namespace
{
constexpr double kTapDelay = 0.25;    // a second tap within this is a double tap
constexpr double kHideDuration = 0.3; // the backing view shrinking away
constexpr int32_t kUserControlMode = 2;
constexpr int32_t kMediaNotConnected = -1009;
constexpr int kLightContentStatusBar = 1;

// The status bar, without animation.
void setStatusBarHidden(bool hidden)
{
    if (UIKit::Application* app = UIKit::Application::Shared())
        app->SetStatusBarHidden(hidden, false);
}

// A movie starting: light content, the bar hidden.
void hideStatusBarForTheMovie()
{
    if (UIKit::Application* app = UIKit::Application::Shared())
    {
        app->SetStatusBarStyle(kLightContentStatusBar, false);
        app->SetStatusBarHidden(true, false);
    }
}

UIKit::RunLoop* videoMainLoop()
{
    UIKit::Application* app = UIKit::Application::Shared();
    return app != nullptr ? &app->GetMainRunLoop() : nullptr;
}

// An id of 0 means that no timer is set. The reference lets the caller's field be zeroed here, so
// cancelling twice is harmless, and the field is cleared even when there is no run loop left.
void cancelRunLoopTimer(uint64_t& timer)
{
    if (timer != 0)
    {
        if (UIKit::RunLoop* loop = videoMainLoop())
            loop->CancelTimer(timer);
    }
    timer = 0;
}

// Without a main run loop the block is dropped and 0 comes back, which the callers' fields already
// read as "no timer".
uint64_t addRunLoopTimer(double seconds, std::function<void()> block)
{
    UIKit::RunLoop* loop = videoMainLoop();
    return loop != nullptr ? loop->AddTimer(seconds, 0.0, std::move(block)) : 0;
}

// Where "file:" videos and overlay images are looked up.
std::string resourcePath(const std::string& name)
{
    return (std::filesystem::path(io::getResourcePath()) / name).string();
}

// A name inside the resources: relative, and never climbing out of them.
bool isResourceName(const std::string& name)
{
    const std::filesystem::path path(name);
    if (path.empty() || path.is_absolute() || path.has_root_name())
        return false;
    // Compares whole path components: "a..b.png" passes, while "a/../b.png" is refused even though
    // it would end up inside the resources.
    for (const std::filesystem::path& part : path)
        if (part == "..")
            return false;
    return true;
}

// The key window's root view controller, or null.
UIKit::ViewController* rootController()
{
    UIKit::Application* app = UIKit::Application::Shared();
    UIKit::Window* window = app != nullptr ? app->GetKeyWindow() : nullptr;
    return window != nullptr ? window->GetRootViewController() : nullptr;
}

UIKit::View* rootView()
{
    UIKit::ViewController* root = rootController();
    return root != nullptr ? root->GetView() : nullptr;
}

UIKit::Rect screenArea()
{
    // Prefers the root view's bounds, then the main screen's size, and falls back to 320 by 480
    // when there is no application.
    if (UIKit::View* root = rootView())
        return root->GetBounds();
    UIKit::Application* app = UIKit::Application::Shared();
    const UIKit::Size size = app != nullptr ? app->GetMainScreen().GetBounds().size : UIKit::Size{320.0F, 480.0F};
    return UIKit::Rect{{0.0F, 0.0F}, size};
}

std::shared_ptr<UIKit::Image> bundleImage(const std::string& name)
{
    // An empty name would resolve to the resource directory itself, so it gives null instead;
    // imageSize() turns a null image into a zero size.
    return name.empty() ? nullptr : UIKit::Image::LoadPNG(resourcePath(name));
}

UIKit::Size imageSize(const std::shared_ptr<UIKit::Image>& image)
{
    return image ? image->GetSize() : UIKit::Size{};
}

// A transparent view over the movie that turns single taps into onTap.
class TapView : public UIKit::View
{
public:
    // The timer id lives in the owner and is held by reference, so the owner's destructor can
    // cancel a waiting tap whose block points at this view.
    TapView(BTVideoPlayerDelegate& owner, uint64_t& timer) : m_Owner(owner), m_Timer(timer) {}
    void TouchesEnded(const UIKit::TouchSet& touches, const UIKit::TouchEvent&) override
    {
        int taps = 0;
        for (UIKit::Touch* touch : touches)
            taps = std::max(taps, touch->GetTapCount());
        // The second tap of a double tap arrives here with the first one's timer still waiting.
        // Cancelling it keeps onTap() from running as well. Counts above two cancel the timer and
        // do nothing else.
        cancelRunLoopTimer(m_Timer);
        if (taps == 2)
            m_Owner.onDoubleTap();
        // A single tap waits until no second one follows.
        if (taps == 1)
            m_Timer = addRunLoopTimer(kTapDelay,
                                      [this]
                                      {
                                          m_Timer = 0;
                                          m_Owner.onTap();
                                      });
    }

private:
    BTVideoPlayerDelegate& m_Owner;
    uint64_t& m_Timer;
};

// Frames of overlay elements by position code in a view of the given size.
UIKit::Rect extraLayerFrame(int32_t position, UIKit::Size area, UIKit::Size image)
{
    const float w = image.width, h = image.height, W = area.width, H = area.height;
    const float left = 10.0F, centre = (W - w) / 2.0F, right = W - 10.0F - w;
    const float middle = (H - h) / 2.0F, top = 68.0F, bottom = H - h;
    float x = right, y = middle;
    // Codes 0 to 8 form a grid: the remainder by 3 picks the column, the quotient the row. Code 5
    // is the right column in the top row, so a 100 by 50 image in a 480 by 320 view lands at x
    // 370, y 68. Codes outside the range get the right column and the middle row, the same place
    // as code 2.
    if (position >= 0 && position <= 8)
    {
        const float columns[] = {left, centre, right};
        const float rows[] = {middle, top, bottom};
        x = columns[position % 3];
        y = rows[position / 3];
    }
    return UIKit::Rect{{x, y}, {w, h}};
}

UIKit::Rect extraButtonFrame(int32_t position, UIKit::Size area, UIKit::Size image)
{
    const float w = image.width, h = image.height;
    // Code 0 is left, 1 is centred and other values go right. For a button 60 wide in an area of
    // 480 that gives x 10, 210 or 410.
    const float x = position == 0 ? 10.0F : position == 1 ? (area.width - w) / 2.0F : area.width - 10.0F - w;
    return UIKit::Rect{{x, (area.height - h) / 2.0F}, {w, h}};
}

} // namespace

// The timer's block captures this element, so it must not be left waiting after destruction.
OverlayElement::~OverlayElement()
{
    cancelRunLoopTimer(m_disappearTimer);
}

// Sets the opacity at once, ending a fade that would otherwise go on changing it. Hiding drops the
// timer; showing without withTimer leaves one that is already running as it is.
void OverlayElement::setVisibility(int visible, bool withTimer)
{
    m_fade.Cancel();
    view().SetAlpha(static_cast<float>(visible));
    if (visible != 1)
        cancelTimer();
    else if (withTimer)
        startTimer();
}

void OverlayElement::switchVisibilityWithTimer(bool withTimer)
{
    // A fade under way counts as ended: the toggle reads the opacity it goes to.
    m_fade.Finish();
    // Any opacity other than exactly 1 counts as hidden, so a partly faded element is toggled to
    // fully shown.
    setVisibility(view().GetAlpha() != 1.0F ? 1 : 0, withTimer);
}

// Restarts the countdown: the old timer goes first, so an element has at most one. nextInterval()
// decides the length and may change its answer from call to call.
void OverlayElement::startTimer()
{
    cancelTimer();
    setDisappearTimer(addRunLoopTimer(nextInterval(),
                                      [this]
                                      {
                                          // The timer has fired, so its id is spent. Zeroing it
                                          // first keeps cancelTimer() in onTimeout() from
                                          // cancelling an id that is no longer this element's.
                                          m_disappearTimer = 0;
                                          onTimeout();
                                      }));
}

void OverlayElement::cancelTimer()
{
    cancelRunLoopTimer(m_disappearTimer);
}

void OverlayElement::onTimeout()
{
    m_fade.Run(view(), 0.5, view().GetFrame(), 0.0F);
    cancelTimer();
}

// Expects the target opacity to be set already: it is read from the view, which is then put back
// to the starting value and faded towards the target. onTap() calls it right after switching the
// visibility.
void OverlayElement::animateFrom(float from, double seconds)
{
    const float to = view().GetAlpha();
    view().SetAlpha(from);
    m_fade.Run(view(), seconds, view().GetFrame(), to);
}

ExtraButton::ExtraButton(UIKit::Rect frame) : m_button(frame, std::string())
{
}

// The first countdown of a button lasts 8 seconds and later ones 5. Each call counts as a start,
// so this must not be called just to look at the value.
double ExtraButton::nextInterval()
{
    const double seconds = m_timerInitiated ? 5.0 : 8.0;
    m_timerInitiated = true;
    return seconds;
}

ExtraLayer::ExtraLayer(std::shared_ptr<UIKit::Image> image, UIKit::Rect frame) : m_view(std::move(image))
{
    m_view.SetFrame(frame);
}

double ExtraLayer::nextInterval()
{
    m_timerInitiated = true;
    return m_durationInSeconds;
}

// Builds the backing view with its spinner and close button, but attaches nothing to the window;
// showThePlayer() does that. The tap view is also just created here and gets its place once a
// movie is ready.
BTVideoPlayerDelegate::BTVideoPlayerDelegate(VideoPlayerImplBase* observer) : m_observer(observer)
{
    const UIKit::Rect area = screenArea();
    m_underView = std::make_unique<BTVideoPlayerView>(area);
    m_underView->SetUserInteractionEnabled(true);
    m_underView->SetAutoresizingMask(18);
    m_underView->SetBackgroundColor(UIKit::Color{0.0F, 0.1F, 0.0F, 1.0F});
    m_activityIndicator = std::make_unique<UIKit::ActivityIndicatorView>(0);
    m_activityIndicator->SetCenter(UIKit::Point{area.size.width / 2.0F, area.size.height / 2.0F});
    m_underView->AddSubview(m_activityIndicator.get());
    // The normal image alone decides between pictures and the "x" title. Both names are read here
    // once, so they have to be set before the delegate is created.
    const bool images = observer != nullptr && !observer->closeImage.empty();
    // Keeps 10 units free at the right edge: in an area 480 wide the button starts at 406 and ends
    // at 470.
    m_closeButton = std::make_unique<UIKit::WebButton>(UIKit::Rect{{area.size.width - 74.0F, 10.0F}, {64.0F, 64.0F}},
                                                       images ? std::string() : std::string("x"));
    if (images)
    {
        // Looked up by name among the application's resources.
        m_closeButton->SetImage(resourcePath(observer->closeImage), false);
        m_closeButton->SetImage(resourcePath(observer->closePressedImage), true);
    }
    else
        m_closeButton->SetTitleFontSize(32.0F);
    m_closeButton->SetAction([this] { closeButtonClicked(); });
    m_underView->AddSubview(m_closeButton.get());
    m_tapView = std::make_unique<TapView>(*this, m_tapTimer);
}

// The alive flag falls first, so a block still queued by playMovieAtURL() returns without touching
// this object. Timers, observers and the hide animation are stopped next, as their callbacks use
// the player and the views, and the backing view goes last, after what was placed on it.
BTVideoPlayerDelegate::~BTVideoPlayerDelegate()
{
    *m_alive = false;
    stopPlayerTimers();
    removeObservations();
    m_hideAnimation.Cancel();
    cancelRunLoopTimer(m_tapTimer);
    deallocPlayer();
    m_extraLayers.clear();
    m_extraButtons.clear();
    m_tapView.reset();
    m_closeButton.reset();
    m_activityIndicator.reset();
    m_underView.reset();
}

void BTVideoPlayerDelegate::removeObservations()
{
    // Works because every observer in playMovieAtURL() is added with this as its owner tag.
    UIKit::NotificationCenter::Default().RemoveObserversOf(this);
}

void BTVideoPlayerDelegate::stopPlayerTimers()
{
    cancelRunLoopTimer(m_cuePointTimer);
    cancelRunLoopTimer(m_checkLoadingStatusTimeout);
}

// May be called with no player. The movie's view belongs to the player, so it leaves the view tree
// before the player is released.
void BTVideoPlayerDelegate::deallocPlayer()
{
    if (!m_player)
        return;
    m_player->SetInitialPlaybackTime(-1.0);
    m_player->Stop();
    m_player->GetView().RemoveFromSuperview();
    m_player.reset();
}

void BTVideoPlayerDelegate::report(int32_t reason, float position, float duration)
{
    // The observer may close this presenter: nothing of it is touched afterwards.
    if (m_observer != nullptr)
        m_observer->videoFinished(reason, position, duration);
}

void BTVideoPlayerDelegate::playMovieAtURL(const std::string& path, VideoPlayerImplBase* observer, bool userControl,
                                           float startPos)
{
    // The arguments are kept because checkLoadStateTimeout() and applicationDidBecomeActive()
    // start the same movie again from these fields.
    m_path = path;
    m_startPositionSeconds = startPos;
    m_enableUserControl = userControl;
    const UIKit::Rect bounds = m_underView->GetBounds();
    m_activityIndicator->SetCenter(UIKit::Point{bounds.size.width / 2.0F, bounds.size.height / 2.0F});
    m_activityIndicator->StartAnimating();
    m_observer = observer;
    deallocPlayer();

    std::string url = path;
    if (path.rfind("file:", 0) == 0)
    {
        // A resource of the application: "file:<name>.<type>".
        const std::string resource = path.substr(5);
        if (!isResourceName(resource) || !std::filesystem::is_regular_file(resourcePath(resource)))
        {
            // Unlike a movie that cannot be opened, a bad or missing resource is reported within
            // this call. The return must follow directly, since the observer may have destroyed
            // this object.
            report(VideoPlayerListener::FINISHED_PLAYBACK_ERROR, 0.0f, 0.0f);
            return;
        }
        url = "file://" + std::filesystem::absolute(resourcePath(resource)).string();
    }
    m_player = MediaPlayer::GetMediaBackend()->OpenMovie(url);
    if (!m_player)
    {
        // No decoder takes it: the movie fails as an unplayable one does, on a later pass.
        hideStatusBarForTheMovie();
        // The block holds its own share of the flag, so it can still read it after this object is
        // gone.
        std::shared_ptr<bool> alive = m_alive;
        if (UIKit::RunLoop* loop = videoMainLoop())
            loop->DispatchAsync(
                [this, alive]
                {
                    if (!*alive)
                        return;
                    m_activityIndicator->StopAnimating();
                    report(VideoPlayerListener::FINISHED_PLAYBACK_ERROR, 0.0f, 0.0f);
                });
        return;
    }
    m_player->SetCurrentPlaybackTime(startPos);
    m_player->SetInitialPlaybackTime(startPos);
    m_playingStartedCallbackCalled = false;
    m_player->SetControlStyle(userControl ? kUserControlMode : 0);
    m_player->SetFullscreen(true);
    m_player->PrepareToPlay();

    UIKit::NotificationCenter& center = UIKit::NotificationCenter::Default();
    // The player's address limits the movie notifications to this movie; the two application ones
    // are taken from any sender.
    const void* player = m_player.get();
    center.AddObserver(
        MediaPlayer::kMoviePlayerLoadStateDidChangeNotification, player,
        [this](const UIKit::Notification&) { moviePlayerLoadStateChanged(); }, this);
    center.AddObserver(
        UIKit::kApplicationWillResignActiveNotification, nullptr,
        [this](const UIKit::Notification&) { applicationWillResignActive(); }, this);
    center.AddObserver(
        UIKit::kApplicationDidBecomeActiveNotification, nullptr,
        [this](const UIKit::Notification&) { applicationDidBecomeActive(); }, this);
    center.AddObserver(
        MediaPlayer::kMoviePlaybackDidFinishNotification, player,
        [this](const UIKit::Notification& n) { moviePlayBackDidFinish(n); }, this);
    center.AddObserver(
        MediaPlayer::kMoviePlayerPlaybackStateDidChangeNotification, player,
        [this](const UIKit::Notification&) { moviePlaybackStateDidChange(); }, this);
    hideStatusBarForTheMovie();

    cancelRunLoopTimer(m_checkLoadingStatusTimeout);
    // The first attempt waits kLoadTimeout and the retry kRetryLoadTimeout. The timer keeps
    // running until the movie can play through or an ending or closing path cancels it.
    m_checkLoadingStatusTimeout =
        addRunLoopTimer(m_playbackRetries <= 0 ? kLoadTimeout : kRetryLoadTimeout, [this] { checkLoadStateTimeout(); });
}

// Runs on load state notifications and from the timeout, so it may come several times for one
// movie. Until the movie can play through it does no more than restart the spinner on a stall.
void BTVideoPlayerDelegate::checkLoadState()
{
    if (!m_player)
        return;
    const int state = m_player->GetLoadState();
    if ((state & MediaPlayer::kLoadStatePlaythroughOK) == 0)
    {
        if ((state & MediaPlayer::kLoadStateStalled) != 0)
            m_activityIndicator->StartAnimating();
        return;
    }
    cancelRunLoopTimer(m_checkLoadingStatusTimeout);
    // A movie that was paused stays paused when its loading state changes; resume() starts it
    // again.
    if (isPaused())
        return;
    m_activityIndicator->StopAnimating();
    UIKit::View& movie = m_player->GetView();
    movie.SetFrame(m_underView->GetBounds());
    m_underView->AddSubview(&movie);
    m_underViewHidden = false;
    setStatusBarHidden(false);
    m_player->Play();
    // Covers a player that did not take the start position before playback: with a start of 12 and
    // a current time of 0 it seeks to 12.
    if (m_player->GetCurrentPlaybackTime() < m_startPositionSeconds)
        m_player->SetCurrentPlaybackTime(m_startPositionSeconds);
    showExtraLayers();
    if (supportExtraButton())
    {
        // The tap view goes in before the buttons, so the buttons lie above it and get their own
        // touches.
        m_tapView->SetFrame(movie.GetBounds());
        movie.AddSubview(m_tapView.get());
        showExtraButtons();
    }
    if (m_observer != nullptr && !m_playingStartedCallbackCalled)
    {
        // Set before the call, so later load state changes do not announce the same movie twice.
        // playMovieAtURL() clears it for the next one.
        m_playingStartedCallbackCalled = true;
        m_observer->videoStarted();
    }
}

void BTVideoPlayerDelegate::checkLoadStateTimeout()
{
    // An id of 0 means the wait was already called off, so a late call does nothing.
    if (m_checkLoadingStatusTimeout == 0)
        return;
    cancelRunLoopTimer(m_checkLoadingStatusTimeout);
    const int state = m_player ? m_player->GetLoadState() : 0;
    if ((state & (MediaPlayer::kLoadStatePlaythroughOK | MediaPlayer::kLoadStatePlayable)) != 0)
    {
        checkLoadState();
        return;
    }
    // Allows a single retry: the first timeout raises the count from 0 to 1 and opens the movie
    // again, the second falls through to the network error below.
    if (m_playbackRetries <= 0)
    {
        ++m_playbackRetries;
        // The reopened movie registers its observers anew; without this the application handlers
        // would run twice.
        removeObservations();
        playMovieAtURL(m_path, m_observer, m_enableUserControl, m_startPositionSeconds);
        return;
    }
    removeObservations();
    float position = 0.0f, duration = 0.0f;
    if (m_player)
    {
        position = static_cast<float>(m_player->GetCurrentPlaybackTime());
        duration = static_cast<float>(m_player->GetDuration());
        m_player->Pause();
        deallocPlayer();
    }
    report(VideoPlayerListener::FINISHED_NETWORK_ERROR, position, duration);
}

// Ends a movie that stopped by itself, failed or was left by the user. Observers and timers go
// first, so the pause further down does not come back as a videoPaused() call.
void BTVideoPlayerDelegate::moviePlayBackDidFinish(const UIKit::Notification& notification)
{
    m_activityIndicator->StopAnimating();
    removeObservations();
    setStatusBarHidden(true);
    cancelRunLoopTimer(m_cuePointTimer);
    cancelRunLoopTimer(m_checkLoadingStatusTimeout);
    int64_t reason = 0;
    // A missing or differently typed reason leaves 0.
    if (auto found = notification.userInfo.find(MediaPlayer::kMoviePlaybackDidFinishReasonUserInfoKey);
        found != notification.userInfo.end() && std::holds_alternative<int64_t>(found->second))
        reason = std::get<int64_t>(found->second);
    float position = 0.0f, duration = 0.0f;
    if (m_player)
    {
        // The times have to be read while the player still exists, because the report needs them
        // after it is released.
        position = static_cast<float>(m_player->GetCurrentPlaybackTime());
        duration = static_cast<float>(m_player->GetDuration());
        m_player->Pause();
        deallocPlayer();
    }
    if (m_observer == nullptr)
        return;
    int32_t mapped = VideoPlayerListener::FINISHED_ENDED;
    if (reason == MediaPlayer::kFinishReasonError)
    {
        mapped = VideoPlayerListener::FINISHED_PLAYBACK_ERROR;
        auto domain = notification.userInfo.find(MediaPlayer::kMoviePlaybackErrorDomainUserInfoKey);
        auto code = notification.userInfo.find(MediaPlayer::kMoviePlaybackErrorCodeUserInfoKey);
        // An error counts as a network failure only if domain and code are both present, have the
        // expected types and match: kMediaPlayerErrorDomain with -1009 does, another code in that
        // domain stays a playback error.
        if (domain != notification.userInfo.end() && code != notification.userInfo.end() &&
            std::holds_alternative<std::string>(domain->second) && std::holds_alternative<int64_t>(code->second) &&
            std::get<std::string>(domain->second) == MediaPlayer::kMediaPlayerErrorDomain &&
            std::get<int64_t>(code->second) == kMediaNotConnected)
            mapped = VideoPlayerListener::FINISHED_NETWORK_ERROR;
    }
    else if (reason == MediaPlayer::kFinishReasonUserExited)
        mapped = VideoPlayerListener::FINISHED_BY_USER;
    report(mapped, position, duration);
}

void BTVideoPlayerDelegate::moviePlaybackStateDidChange()
{
    if (!m_player)
        return;
    const int state = m_player->GetPlaybackState();
    // Dropped on each state change and set again just for playing, so repeated playing
    // notifications never leave two cue point timers running.
    cancelRunLoopTimer(m_cuePointTimer);
    if (state == MediaPlayer::kPlaybackPlaying)
    {
        if (UIKit::RunLoop* loop = videoMainLoop())
            m_cuePointTimer = loop->AddTimer(kCuePointInterval, kCuePointInterval, [this] { checkCuePoints(); });
    }
    const float seconds = static_cast<float>(m_player->GetCurrentPlaybackTime());
    if (state == MediaPlayer::kPlaybackPaused)
    {
        // With their countdowns stopped, buttons that are visible stay up for as long as the movie
        // is paused.
        for (auto& button : m_extraButtons)
            button->cancelTimer();
        if (m_observer != nullptr)
            m_observer->videoPaused(seconds);
    }
    else if (state == MediaPlayer::kPlaybackPlaying)
    {
        for (auto& button : m_extraButtons)
            button->startTimer();
        if (m_observer != nullptr)
            m_observer->videoResumed(seconds);
    }
}

void BTVideoPlayerDelegate::checkCuePoints()
{
    if (m_observer != nullptr)
        m_observer->updatePosition(m_player ? static_cast<float>(m_player->GetCurrentPlaybackTime()) : 0.0f);
}

void BTVideoPlayerDelegate::pause()
{
    if (m_player)
        m_player->Pause();
}

void BTVideoPlayerDelegate::resume()
{
    if (m_player)
        m_player->Play();
}

bool BTVideoPlayerDelegate::isPaused() const
{
    // False without a player, and also for one that is stopped rather than paused.
    return m_player && m_player->GetPlaybackState() == MediaPlayer::kPlaybackPaused;
}

void BTVideoPlayerDelegate::closeButtonClicked()
{
    stopPlayerTimers();
    removeObservations();
    setStatusBarHidden(true);
    deallocPlayer();
    hideThePlayer();
    // Comes after the whole teardown, as the observer may close this presenter in response. The
    // press is passed on as its own event; videoFinished() is not called from here.
    if (m_observer != nullptr)
        m_observer->closeButtonPressed();
}

// Ends the movie with a report to the observer but leaves the backing view up. closePlayer() is
// the counterpart that hides the view and reports nothing.
void BTVideoPlayerDelegate::closeVideo()
{
    m_activityIndicator->StopAnimating();
    stopPlayerTimers();
    removeObservations();
    float position = 0.0f, duration = 0.0f;
    if (m_player)
    {
        position = static_cast<float>(m_player->GetCurrentPlaybackTime());
        duration = static_cast<float>(m_player->GetDuration());
        deallocPlayer();
    }
    report(VideoPlayerListener::FINISHED_BY_USER, position, duration);
}

void BTVideoPlayerDelegate::closePlayer()
{
    stopPlayerTimers();
    removeObservations();
    setStatusBarHidden(true);
    deallocPlayer();
    hideThePlayer();
}

void BTVideoPlayerDelegate::showThePlayer()
{
    // The bar shows over a movie that plays, else it stays out of the way.
    setStatusBarHidden(!(m_player && m_player->GetPlaybackState() == MediaPlayer::kPlaybackPlaying));
    // Shown again while shrinking away: it stays, at its full size.
    if (m_hideAnimation.IsRunning())
    {
        m_hideAnimation.Cancel();
        // The animation has already changed the frame, so the size saved by hideThePlayer() is put
        // back.
        m_underView->SetFrame(m_frameBeforeHide);
    }
    if (m_underView->GetSuperview() == nullptr)
    {
        UIKit::ViewController* root = rootController();
        // With no root view the backing view stays unattached, and the next call tries again.
        if (root != nullptr && root->GetView() != nullptr)
        {
            root->GetView()->AddSubview(m_underView.get());
            root->SetWantsFullScreenLayout(true);
        }
    }
    m_underView->SetAlpha(1.0F);
    if (UIKit::View* parent = m_underView->GetSuperview())
        parent->BringSubviewToFront(m_underView.get());
    m_underViewHidden = false;
}

void BTVideoPlayerDelegate::hideThePlayer()
{
    // Makes a second hide do nothing. close() hides and then calls closePlayer(), which hides
    // again; without the check the shrinking frame would be saved as the full size.
    if (m_underViewHidden)
        return;
    m_underViewHidden = true;
    m_frameBeforeHide = m_underView->GetFrame();
    const UIKit::Rect frame = m_frameBeforeHide;
    const UIKit::Point centre{frame.origin.x + frame.size.width / 2.0F, frame.origin.y + frame.size.height / 2.0F};
    // Shrinks towards the middle while fading out: a 480 by 320 frame at the origin ends as 1 by 1
    // at 240, 160. The full frame is restored after the view is detached, ready for the next show.
    m_hideAnimation.Run(*m_underView, kHideDuration, UIKit::Rect{centre, {1.0F, 1.0F}}, 0.0F,
                        [this]
                        {
                            m_underView->RemoveFromSuperview();
                            m_underView->SetFrame(m_frameBeforeHide);
                        });
}

void BTVideoPlayerDelegate::applicationDidBecomeActive()
{
    // A movie still held is prepared again. If it is gone, the stored path is opened afresh from
    // the original start position, not from where it had got to.
    if (m_player)
        m_player->PrepareToPlay();
    else
        playMovieAtURL(m_path, m_observer, m_enableUserControl, m_startPositionSeconds);
}

void BTVideoPlayerDelegate::addExtraButtonWithIdentifier(const std::string& id, const std::string& image,
                                                         int32_t position)
{
    const UIKit::Rect frame = extraButtonFrame(position, m_underView->GetBounds().size, imageSize(bundleImage(image)));
    auto button = std::make_unique<ExtraButton>(frame);
    button->setButtonId(id);
    // The action keeps a plain pointer. It stays valid while the vector grows, because the vector
    // moves the owning pointers and not the button itself.
    ExtraButton* raw = button.get();
    if (!image.empty())
        button->button().SetImage(resourcePath(image), false);
    button->button().SetAction([this, raw] { onButtonPressed(raw); });
    m_extraButtons.push_back(std::move(button));
}

void BTVideoPlayerDelegate::addExtraLayer(const std::string& image, const std::string&, int32_t position, float seconds)
{
    std::shared_ptr<UIKit::Image> picture = bundleImage(image);
    const UIKit::Rect frame = extraLayerFrame(position, m_underView->GetBounds().size, imageSize(picture));
    auto layer = std::make_unique<ExtraLayer>(picture, frame);
    layer->setDurationInSeconds(seconds);
    m_extraLayers.push_back(std::move(layer));
}

// Layers sit on the movie's own view, so they need a player and are attached again for each new
// one. Showing them with the timer starts their countdown of the given duration.
void BTVideoPlayerDelegate::showExtraLayers()
{
    if (!m_player)
        return;
    for (auto& layer : m_extraLayers)
    {
        m_player->GetView().AddSubview(&layer->view());
        layer->setVisibility(1, true);
    }
}

void BTVideoPlayerDelegate::showExtraButtons()
{
    if (!m_player)
        return;
    for (auto& button : m_extraButtons)
    {
        m_player->GetView().AddSubview(&button->view());
        button->setVisibility(1, true);
    }
}

// Toggles the extra buttons; the layers are left alone. The countdown is started only while the
// movie plays, so buttons brought up during a pause stay.
void BTVideoPlayerDelegate::onTap()
{
    const bool playing = m_player && m_player->GetPlaybackState() == MediaPlayer::kPlaybackPlaying;
    for (auto& button : m_extraButtons)
    {
        // Read before the switch, which jumps straight to the new opacity. A button caught at 0.4
        // while fading out is switched to 1 and then fades from 0.4 to 1.
        const float before = button->view().GetAlpha();
        button->switchVisibilityWithTimer(playing);
        button->animateFrom(before, 0.3);
    }
}

void BTVideoPlayerDelegate::onButtonPressed(ExtraButton* sender)
{
    // Compares addresses before the sender is used, so a button that is no longer in the list is
    // never dereferenced.
    const bool known = std::any_of(m_extraButtons.begin(), m_extraButtons.end(),
                                   [sender](const std::unique_ptr<ExtraButton>& b) { return b.get() == sender; });
    if (known && m_observer != nullptr)
        m_observer->extraButtonPressed(sender->buttonId());
}

VideoPlayer::VideoPlayerImpl::~VideoPlayerImpl()
{
    if (m_delegate)
    {
        // The hide inside closePlayer() then does nothing, and destroying the delegate cancels the
        // animation that was just started.
        m_delegate->hideThePlayer();
        m_delegate->closePlayer();
        m_delegate.reset();
    }
}

bool VideoPlayer::VideoPlayerImpl::playVideo(const std::string& url, bool userControl, float startPosition)
{
    // The user's music stops for the video.
    MediaPlayer::PauseMusicPlayer();
    videoStarting();
    if (!m_delegate)
    {
        m_delegate = std::make_unique<BTVideoPlayerDelegate>(this);
        for (const ExtraButtonInfo& button : extraButtons)
            m_delegate->addExtraButtonWithIdentifier(button.id, button.image, button.position);
        for (const ExtraLayerInfo& layer : extraLayers)
            m_delegate->addExtraLayer(layer.image, layer.text, layer.position, layer.durationSeconds);
    }
    m_delegate->firstAttempt();
    m_delegate->playMovieAtURL(url, this, userControl, startPosition);
    // True does not mean the movie plays: failures to open or load it arrive through
    // videoFinished().
    return true;
}

// Creates the delegate if there is none, so the backing view can be up before a movie is started.
void VideoPlayer::VideoPlayerImpl::show()
{
    if (!m_delegate)
        m_delegate = std::make_unique<BTVideoPlayerDelegate>(this);
    m_delegate->showThePlayer();
}

void VideoPlayer::VideoPlayerImpl::hide()
{
    if (m_delegate)
        m_delegate->hideThePlayer();
}

void VideoPlayer::VideoPlayerImpl::close()
{
    if (!m_delegate)
        return;
    m_delegate->hideThePlayer();
    m_delegate->closePlayer();
    // With the delegate gone, pause(), resume() and hide() do nothing and isPaused() is false
    // until show() or playVideo() creates a new one.
    m_delegate.reset();
}

void VideoPlayer::VideoPlayerImpl::pause()
{
    if (m_delegate)
        m_delegate->pause();
}

void VideoPlayer::VideoPlayerImpl::resume()
{
    if (m_delegate)
        m_delegate->resume();
}

bool VideoPlayer::VideoPlayerImpl::isPaused()
{
    return m_delegate && m_delegate->isPaused();
}

VideoPlayer::VideoPlayer() : impl(new VideoPlayerImpl(this)) {}
VideoPlayer::VideoPlayer(bool /*flag*/) : VideoPlayer() {}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::addListener(VideoPlayerListener* listener)
{
    impl->addListener(listener);
}
void VideoPlayer::removeListener(VideoPlayerListener* listener)
{
    impl->removeListener(listener);
}
void VideoPlayer::setVideo(const std::string& url, float startPosition)
{
    impl->setVideo(url, startPosition);
}
bool VideoPlayer::play()
{
    return impl->play();
}
void VideoPlayer::show()
{
    impl->show();
}
void VideoPlayer::hide()
{
    impl->hide();
}
void VideoPlayer::pause()
{
    impl->pause();
}
void VideoPlayer::resume()
{
    impl->resume();
}
void VideoPlayer::close()
{
    impl->close();
}
bool VideoPlayer::isPaused()
{
    return impl->isPaused();
}

void VideoPlayer::setCloseButtonImages(const std::string& normal, const std::string& pressed)
{
    // Read when a delegate is constructed, so new names do not change the button of a player that
    // already exists.
    impl->closeImage = normal;
    impl->closePressedImage = pressed;
}

bool VideoPlayer::addExtraButton(const std::string& id, const std::string& image, int32_t position)
{
    return impl->addExtraButton(id, image, position);
}

void VideoPlayer::addExtraLayer(const std::string& image, float durationSeconds, int32_t position,
                                const std::string& text, const std::string& extraText, float extraValue)
{
    impl->addExtraLayer(image, durationSeconds, position, text, extraText, extraValue);
}

void VideoPlayer::setCuePoints(const std::vector<VideoPlayerListener::CuePoint>& points)
{
    impl->setCuePoints(points);
}
void VideoPlayer::clearCuePoints()
{
    impl->clearCuePoints();
}
} // namespace pf
