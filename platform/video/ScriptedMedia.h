#pragma once
// A media back end that opens the URLs a test lists; its players record what they were
// asked and end playback when the test says so.

#include "platform/video/MoviePlayer.h"

#include <set>
#include <vector>

namespace MediaPlayer
{

class ScriptedMoviePlayer;

class ScriptedMedia : public MediaBackend
{
public:
    std::set<std::string> openable;
    // Players opened so far, in order (owned by whoever holds them; cleared on destruction).
    std::vector<ScriptedMoviePlayer*> players;

    std::unique_ptr<MoviePlayerController> OpenMovie(const std::string& url) override;
};

class ScriptedMoviePlayer : public MoviePlayerController
{
public:
    ScriptedMoviePlayer(ScriptedMedia& media, std::string url);
    ~ScriptedMoviePlayer() override;

    UIKit::View& GetView() override { return *m_View; }
    void SetBackgroundColor(float r, float g, float b, float a) override;
    void SetControlStyle(int style) override { controlStyle = style; }
    void SetScalingMode(int mode) override { scalingMode = mode; }
    void PrepareToPlay() override { prepared = true; }
    void Play() override { playing = true; }
    void Pause() override { playing = false; }
    void Stop() override
    {
        playing = false;
        stopped = true;
    }
    // Playback reaches its end: posts the finish notification.
    void FinishPlayback();

    std::string url;
    float backgroundColor[4] = {};
    int controlStyle = -1;
    int scalingMode = -1;
    bool prepared = false;
    bool playing = false;
    bool stopped = false;

private:
    ScriptedMedia* m_Media;
    std::unique_ptr<UIKit::View> m_View;
};

} // namespace MediaPlayer
