#pragma once
// Full-screen movie playback: a player made for a file path or URL, with its own view,
// that posts kMoviePlaybackDidFinishNotification (object: the player) when playback ends.
// Which media open comes from the installed back end; the null back end (the default)
// opens none, as a device without a decoder for them. Main thread only.

#include <memory>
#include <string>

namespace UIKit
{
class View;
}

namespace MediaPlayer
{

extern const char* const kMoviePlaybackDidFinishNotification;
// Posted with the player as object when its load state or playback state changes.
extern const char* const kMoviePlayerLoadStateDidChangeNotification;
extern const char* const kMoviePlayerPlaybackStateDidChangeNotification;
// User-info keys of the finish notification: the reason (int64: 0 ended, 1 error, 2 user
// exited) and, for errors, the error's domain (text) and code (int64).
extern const char* const kMoviePlaybackDidFinishReasonUserInfoKey;
extern const char* const kMoviePlaybackErrorDomainUserInfoKey;
extern const char* const kMoviePlaybackErrorCodeUserInfoKey;
extern const char* const kMediaPlayerErrorDomain;

enum LoadState : int
{
    kLoadStateUnknown = 0,
    kLoadStatePlayable = 1,
    kLoadStatePlaythroughOK = 2,
    kLoadStateStalled = 4,
};

enum PlaybackState : int
{
    kPlaybackStopped = 0,
    kPlaybackPlaying = 1,
    kPlaybackPaused = 2,
};

enum FinishReason : int
{
    kFinishReasonEnded = 0,
    kFinishReasonError = 1,
    kFinishReasonUserExited = 2,
};
extern const char* const kMovieDidExitFullscreenNotification;
extern const char* const kAudioRouteChangeNotification;

class MoviePlayerController
{
public:
    virtual ~MoviePlayerController() = default;
    virtual UIKit::View& GetView() = 0;
    virtual void SetBackgroundColor(float r, float g, float b, float a) = 0;
    virtual void SetControlStyle(int style) = 0;
    virtual void SetScalingMode(int mode) = 0;
    // Full-screen presentation on or off (players without one ignore it).
    virtual void SetFullscreen(bool) {}
    virtual void PrepareToPlay() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // Loading, the clock and the playback state (players that report none leave these).
    virtual int GetLoadState() const { return kLoadStateUnknown; }
    virtual int GetPlaybackState() const { return kPlaybackStopped; }
    virtual double GetCurrentPlaybackTime() const { return 0.0; }
    virtual void SetCurrentPlaybackTime(double) {}
    virtual void SetInitialPlaybackTime(double) {}
    virtual double GetDuration() const { return 0.0; }
};

class MediaBackend
{
public:
    virtual ~MediaBackend() = default;
    // Null when the media cannot be opened.
    virtual std::unique_ptr<MoviePlayerController> OpenMovie(const std::string& url) = 0;
};

// Installs the back end (null: the null one) and returns the previous one.
std::shared_ptr<MediaBackend> InstallMediaBackend(std::shared_ptr<MediaBackend> backend);
std::shared_ptr<MediaBackend> GetMediaBackend();

} // namespace MediaPlayer
