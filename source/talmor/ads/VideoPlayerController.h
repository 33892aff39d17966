#pragma once
// The ad video player's controller over platform/video: load states with a time-out,
// presentation, playback progress and its tracking events, the ends of playback and the
// end card. The overlay keeps the controls' state. Main thread only.

#include "source/talmor/ads/VideoOverlay.h"
#include "source/talmor/core/Timer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace AVFoundation
{
class MediaPlayer;
}

namespace UIKit
{
class ActivityIndicatorView;
class View;
}

namespace bml
{
namespace ads
{

class WebViewController;

class VideoPlayerController : public std::enable_shared_from_this<VideoPlayerController>
{
public:
    struct Delegate
    {
        std::function<void(bool, float)> videoEnded;
        std::function<void(const std::string&)> trackEvent;
        std::function<void(const std::string&, float)> customControlClicked;
        std::function<void(bool)> endCardReady;
        std::function<void(const std::string&)> endCardClick;
        std::function<void(const std::string&, const std::string&)> endCardTrackEvent;
    };

    enum LoadState : int
    {
        kIdle = 0,
        kLoading = 1,
        kReady = 2,
        kFailed = 3,
    };

    static constexpr int kLoadTimeoutSeconds = 10;

    VideoPlayerController();
    ~VideoPlayerController();
    VideoPlayerController(const VideoPlayerController&) = delete;
    VideoPlayerController& operator=(const VideoPlayerController&) = delete;

    void setDelegate(const Delegate& delegate) { m_Delegate = delegate; }
    void resetDelegate() { m_Delegate = Delegate(); }
    void setMode(int mode, const std::string& properties);
    bool load(const std::string& url);
    void loadEndCard(const std::string& content, const std::string& standard);
    void present();
    // Shows the player inside the given view (null: nowhere, it only counts as shown).
    void presentIn(UIKit::View* parent);
    void dismiss();
    float percentCompleted() const;
    double duration() const;
    float videoCompletionThreshold() const { return m_VideoCompletionThreshold; }

    // The player's orientation answers, from the root controller's: its mask when that
    // holds a landscape orientation, else every orientation; a landscape orientation is
    // allowed when the root allows neither. This layer's windows ask their root
    // controllers only, so the answers do not turn the screen.
    static uint32_t supportedInterfaceOrientations();
    static bool shouldAutorotate() { return true; }
    static bool shouldAutorotateToInterfaceOrientation(int orientation);
    static bool prefersStatusBarHidden() { return true; }
    // One progress step; the player runs it every second while playing.
    void doUpdate();
    // A tap on the player slides the progress bar in or out while the video plays.
    void handleTap();
    // Puts the overlay on the view the first time the view is used.
    void loadView();

    // A player of its own, no listener, released when it has gone (the page's playVideo).
    static void playDetached(const std::string& url, const std::string& properties);

    UIKit::View& view() { return *m_View; }

    // Platform notices.
    void playerItemDidReachEnd();
    void playerItemFailedToPlayToEnd(const std::string& error);
    void rateChanged(float rate);
    void appActivated();
    void appDeactivated();

private:
    void viewDidLayoutSubviews();
    void setSpinnerRunning(bool running);
    void onAssetLoaded(bool loaded, double duration, const std::string& error);
    void onItemStatus(bool ready, const std::string& error);
    void loadingFailed();
    void startPlaying();
    void signalTrackEvent(const char* name);
    void handleVideoEnd(bool error, bool skipped, float percent);
    void signalVideoEnded(bool error, float percent);
    void presentEndCard();
    void endCardGone();
    void destroyEndCard();
    void fullyStop();
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void viewDidDisappear();
    void onSkipped();
    void onLinkTapped();

    Delegate m_Delegate;
    std::unique_ptr<UIKit::View> m_View;
    // The busy indicator while a shown video is not ready (large white, hidden when stopped).
    std::unique_ptr<UIKit::ActivityIndicatorView> m_Spinner;
    std::unique_ptr<AVFoundation::MediaPlayer> m_Player;
    std::unique_ptr<VideoOverlay> m_Overlay;
    std::unique_ptr<WebViewController> m_EndCard;
    Timer m_Tick;
    Timer m_LoadTimeout;
    bool m_Presented = false;
    bool m_IsBeingPresentedOrDismissed = false;
    bool m_ShouldDismissWhenVisible = false;
    bool m_Playing = false;
    bool m_ShowEndCard = false;
    bool m_EndCardIsVisible = false;
    bool m_CompletedEmitted = false;
    bool m_Visible = false;
    bool m_ViewLoaded = false;
    int m_Quartile = 0;
    float m_VideoCompletionThreshold = 96.0f;
    int m_AutoHideEndCard = 0;
    std::function<void()> m_OnVideoEndedCallback;
    int m_LoadState = kIdle;
    double m_Duration = 0.0;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace ads
} // namespace bml
