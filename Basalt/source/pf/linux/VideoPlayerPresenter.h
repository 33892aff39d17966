#pragma once
// The video player's presenter over the movie layer (platform/video): a full-screen
// backing view with a loading indicator and a close button, the movie's view once it can
// play through, a load time-out with one retry, the finish reasons, the 0.1-second
// position clock, and the extra buttons and image layers over the movie with their
// auto-hide timers. This host draws nothing: views keep frames and opacity for whoever
// shows them. Main thread only; timers and notifications arrive on the main run loop.

#include "Basalt/source/pf/VideoPlayer.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/ViewAnimation.h"
#include "platform/webview/WebView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace MediaPlayer
{
class MoviePlayerController;
}
namespace UIKit
{
struct Notification;
}

namespace pf
{
// The backing view: touches that reach it stop here.
class BTVideoPlayerView : public UIKit::View
{
public:
    using View::View;
    void handleTouchAtLocation(UIKit::Point) {}
    void TouchesBegan(const UIKit::TouchSet&, const UIKit::TouchEvent&) override {}
    void TouchesMoved(const UIKit::TouchSet&, const UIKit::TouchEvent&) override {}
    void TouchesEnded(const UIKit::TouchSet&, const UIKit::TouchEvent&) override {}
};

// What overlay elements share: visibility by opacity, an auto-hide timer and the fades.
class OverlayElement
{
public:
    virtual ~OverlayElement();
    void setVisibility(int visible, bool withTimer);
    void switchVisibilityWithTimer(bool withTimer);
    void startTimer();
    void cancelTimer();
    void onTimeout();
    // Moves the opacity from `from` to its present value over seconds.
    void animateFrom(float from, double seconds);
    // The pending auto-hide timer, 0 when there is none.
    uint64_t disappearTimer() const { return m_disappearTimer; }
    void setDisappearTimer(uint64_t timer) { m_disappearTimer = timer; }
    virtual UIKit::View& view() = 0;

protected:
    virtual double nextInterval() = 0;
    uint64_t m_disappearTimer = 0;
    UIKit::ViewAnimation m_fade;
};

class ExtraButton : public OverlayElement
{
public:
    explicit ExtraButton(UIKit::Rect frame);
    ~ExtraButton() override { m_fade.Cancel(); }
    UIKit::View& view() override { return m_button; }
    const std::string& buttonId() const { return m_buttonId; }
    void setButtonId(const std::string& buttonId) { m_buttonId = buttonId; }
    UIKit::WebButton& button() { return m_button; }

private:
    double nextInterval() override;
    bool m_timerInitiated = false;
    std::string m_buttonId;
    UIKit::WebButton m_button;
};

class ExtraLayer : public OverlayElement
{
public:
    ExtraLayer(std::shared_ptr<UIKit::Image> image, UIKit::Rect frame);
    ~ExtraLayer() override { m_fade.Cancel(); }
    UIKit::View& view() override { return m_view; }
    float durationInSeconds() const { return m_durationInSeconds; }
    void setDurationInSeconds(float seconds) { m_durationInSeconds = seconds; }

private:
    double nextInterval() override;
    bool m_timerInitiated = false;
    float m_durationInSeconds = 0.0F;
    UIKit::ImageView m_view;
};

class BTVideoPlayerDelegate
{
public:
    static constexpr double kLoadTimeout = 20.0;
    static constexpr double kRetryLoadTimeout = 40.0;
    static constexpr double kCuePointInterval = 0.1;

    explicit BTVideoPlayerDelegate(VideoPlayerImplBase* observer);
    ~BTVideoPlayerDelegate();
    BTVideoPlayerDelegate(const BTVideoPlayerDelegate&) = delete;
    BTVideoPlayerDelegate& operator=(const BTVideoPlayerDelegate&) = delete;

    void playMovieAtURL(const std::string& path, VideoPlayerImplBase* observer, bool userControl, float startPos);
    void firstAttempt() { m_playbackRetries = 0; }
    void moviePlayerLoadStateChanged() { checkLoadState(); }
    void checkLoadState();
    void checkLoadStateTimeout();
    void moviePlayBackDidFinish(const UIKit::Notification& notification);
    void moviePlaybackStateDidChange();
    void checkCuePoints();
    void pause();
    void resume();
    bool isPaused() const;
    void closeButtonClicked();
    void closeVideo();
    void closePlayer();
    void showThePlayer();
    void hideThePlayer();
    void applicationWillResignActive() {}
    void applicationDidBecomeActive();
    // Extra buttons and the taps that toggle them; every Linux presenter has them.
    static bool supportExtraButton() { return true; }

    void addExtraButtonWithIdentifier(const std::string& id, const std::string& image, int32_t position);
    void addExtraLayer(const std::string& image, const std::string& text, int32_t position, float seconds);
    void showExtraLayers();
    void showExtraButtons();
    void onTap();
    // A double tap only keeps itself from counting as a tap.
    void onDoubleTap() {}
    void onButtonPressed(ExtraButton* sender);

private:
    void deallocPlayer();
    void stopPlayerTimers();
    void removeObservations();
    void report(int32_t reason, float position, float duration);

    VideoPlayerImplBase* m_observer;
    std::unique_ptr<MediaPlayer::MoviePlayerController> m_player;
    std::unique_ptr<BTVideoPlayerView> m_underView;
    std::unique_ptr<UIKit::ActivityIndicatorView> m_activityIndicator;
    std::unique_ptr<UIKit::WebButton> m_closeButton;
    std::unique_ptr<UIKit::View> m_tapView;
    uint64_t m_checkLoadingStatusTimeout = 0;
    uint64_t m_cuePointTimer = 0;
    uint64_t m_tapTimer = 0;
    std::string m_path;
    float m_startPositionSeconds = 0.0f;
    bool m_playingStartedCallbackCalled = false;
    bool m_underViewHidden = true;
    bool m_enableUserControl = false;
    int32_t m_playbackRetries = 0;
    std::vector<std::unique_ptr<ExtraLayer>> m_extraLayers;
    std::vector<std::unique_ptr<ExtraButton>> m_extraButtons;
    UIKit::Rect m_frameBeforeHide;
    UIKit::ViewAnimation m_hideAnimation;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class VideoPlayer::VideoPlayerImpl : public VideoPlayerImplBase
{
public:
    explicit VideoPlayerImpl(VideoPlayer* owner) : VideoPlayerImplBase(owner) {}
    ~VideoPlayerImpl() override;
    bool playVideo(const std::string& url, bool userControl, float startPosition) override;
    void show() override;
    void hide() override;
    void close() override;
    void pause() override;
    void resume() override;
    bool isPaused() override;


private:
    std::unique_ptr<BTVideoPlayerDelegate> m_delegate;
};
} // namespace pf
