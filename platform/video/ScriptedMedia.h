#pragma once
// A media back end that opens the URLs a test lists; its players record what they were
// asked and end playback when the test says so.

#include "platform/video/MoviePlayer.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace MediaPlayer
{

class ScriptedMoviePlayer;

class ScriptedMedia : public MediaBackend
{
public:
    // Media the stand-in describes: played on a timeline clocked by the main run loop.
    struct Media
    {
        double duration = 10.0;
        float width = 640.0F;
        float height = 360.0F;
        // Seconds from PrepareToPlay until the media can play through; negative: never.
        double loadSeconds = 0.5;
        // Fails once loaded, with this error (domain, code) instead of playing.
        std::string errorDomain{};
        int errorCode = 0;
    };
    std::map<std::string, Media> media;
    // URLs that open without a timeline: they end only through FinishPlayback.
    std::set<std::string> openable;
    // Players opened so far, in order (owned by whoever holds them; cleared on destruction).
    std::vector<ScriptedMoviePlayer*> players;
    // Every URL asked for, in order, whether it opened or not.
    std::vector<std::string> opened;

    std::unique_ptr<MoviePlayerController> OpenMovie(const std::string& url) override;
};

class ScriptedMoviePlayer : public MoviePlayerController
{
public:
    ScriptedMoviePlayer(ScriptedMedia& media, std::string url, const ScriptedMedia::Media* timeline = nullptr);
    ~ScriptedMoviePlayer() override;

    UIKit::View& GetView() override { return *m_View; }
    void SetBackgroundColor(float r, float g, float b, float a) override;
    void SetControlStyle(int style) override { controlStyle = style; }
    void SetScalingMode(int mode) override { scalingMode = mode; }
    void SetFullscreen(bool on) override { fullscreen = on; }
    void PrepareToPlay() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int GetLoadState() const override { return loadState; }
    int GetPlaybackState() const override { return playbackState; }
    double GetCurrentPlaybackTime() const override { return currentTime; }
    void SetCurrentPlaybackTime(double seconds) override { currentTime = seconds; }
    void SetInitialPlaybackTime(double seconds) override { initialTime = seconds; }
    double GetDuration() const override { return m_Timeline ? m_Timeline->duration : 0.0; }
    // Playback reaches its end: posts the finish notification.
    void FinishPlayback();
    // The viewer leaves playback with the player's own controls.
    void UserExit();
    void SetLoadState(int state);

    std::string url;
    float backgroundColor[4] = {};
    int controlStyle = -1;
    int scalingMode = -1;
    bool fullscreen = false;
    bool prepared = false;
    bool playing = false;
    bool stopped = false;
    int loadState = kLoadStateUnknown;
    int playbackState = kPlaybackStopped;
    double currentTime = 0.0;
    double initialTime = 0.0;

private:
    void Finish(int reason, const std::string& errorDomain = std::string(), int errorCode = 0);
    void SetPlaybackState(int state);
    void Tick();
    void CancelTimers();

    std::optional<ScriptedMedia::Media> m_Timeline;
    uint64_t m_LoadTimer = 0;
    uint64_t m_ClockTimer = 0;
    double m_LastTick = 0.0;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
    ScriptedMedia* m_Media;
    std::unique_ptr<UIKit::View> m_View;
};

} // namespace MediaPlayer
