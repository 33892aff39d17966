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
    virtual void PrepareToPlay() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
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
