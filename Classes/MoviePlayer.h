#pragma once
// Full-screen movie playback for the engine: a context plays one movie in a holder view
// laid over the root view, with the player paused for the platform (pause state 2) from
// the request until the movie ends, and running again then. At most one movie plays; a
// movie that cannot be opened ends at once. Main thread only.

#include "Runtime/Math/Color.h"
#include "platform/uikit/View.h"

#include <cstdint>
#include <memory>
#include <string>

namespace MediaPlayer
{
class MoviePlayerController;
}

// The view that holds the player's view; a finger lifted on it ends the movie when
// cancel-on-touch is set; touches never reach the game.
class MovieHolderView : public UIKit::View
{
public:
    MovieHolderView(UIKit::View* movieView, bool cancelOnTouch);
    void TouchesBegan(const UIKit::TouchSet&, const UIKit::TouchEvent&) override {}
    void TouchesMoved(const UIKit::TouchSet&, const UIKit::TouchEvent&) override {}
    void TouchesEnded(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event) override;
    void TouchesCancelled(const UIKit::TouchSet&, const UIKit::TouchEvent&) override {}

private:
    UIKit::View* m_MovieView;
    bool m_CancelOnTouch;
};

class MoviePlayerContext
{
public:
    ~MoviePlayerContext();
    MoviePlayerContext(const MoviePlayerContext&) = delete;
    MoviePlayerContext& operator=(const MoviePlayerContext&) = delete;

    // Starts a movie: playback begins from the next pass of the application's run loop. The
    // context lives until the movie ends and is released on a later pass.
    static MoviePlayerContext* InitAndPlay(const std::string& url, ColorRGBAf backgroundColor,
                                           int32_t movieControlMode, int32_t scalingMode, bool cancelOnTouch);
    static bool IsPlaying();
    static MoviePlayerContext* CurrentPlayingContext();

    void ActuallyStartTheMovie(const std::string& url);
    void MoviePlayBackDidFinish();
    void AudioRouteChanged();
    void Stop() { Finish(); }
    void Finish();

    MediaPlayer::MoviePlayerController* GetPlayer() const { return m_Player.get(); }
    MovieHolderView* GetHolderView() const { return m_HolderView.get(); }

private:
    MoviePlayerContext() = default;
    std::unique_ptr<MediaPlayer::MoviePlayerController> m_Player;
    std::unique_ptr<MovieHolderView> m_HolderView;
    ColorRGBAf m_BackgroundColor;
    int32_t m_MovieControlMode = 0;
    int32_t m_ScalingMode = 0;
    bool m_CancelOnTouch = false;
    bool m_Finished = false;
    bool m_Started = false;
};

// Stops the movie that is playing, if any (the application is resigning active).
void StopCurrentMovie();
