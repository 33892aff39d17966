/*
 * Keeps the one media back end shared by the whole program, together with the text of the
 * notification names and user-info keys. The slot starts out empty, and the first request through
 * GetMediaBackend fills it with a back end that opens nothing, so callers get a usable pointer
 * without checking for null.
 */
#include "platform/video/MoviePlayer.h"

namespace MediaPlayer
{

const char* const kMoviePlaybackDidFinishNotification = "MoviePlayerPlaybackDidFinish";
const char* const kMoviePlayerLoadStateDidChangeNotification = "MoviePlayerLoadStateDidChange";
const char* const kMoviePlayerPlaybackStateDidChangeNotification = "MoviePlayerPlaybackStateDidChange";
const char* const kMoviePlaybackDidFinishReasonUserInfoKey = "MoviePlayerPlaybackDidFinishReason";
const char* const kMoviePlaybackErrorDomainUserInfoKey = "errorDomain";
const char* const kMoviePlaybackErrorCodeUserInfoKey = "errorCode";
const char* const kMediaPlayerErrorDomain = "MediaPlayerErrorDomain";
const char* const kMovieDidExitFullscreenNotification = "MoviePlayerDidExitFullscreen";
const char* const kAudioRouteChangeNotification = "AudioSessionRouteChange";

namespace
{
class NullMediaBackend final : public MediaBackend
{
public:
    std::unique_ptr<MoviePlayerController> OpenMovie(const std::string&) override { return nullptr; }
};

std::shared_ptr<MediaBackend> s_MediaBackend;
} // namespace

std::shared_ptr<MediaBackend> InstallMediaBackend(std::shared_ptr<MediaBackend> backend)
{
    // Moved out before the slot is overwritten, so a caller can put the old back end back later;
    // null if none was installed or requested yet.
    std::shared_ptr<MediaBackend> previous = std::move(s_MediaBackend);
    s_MediaBackend = std::move(backend);
    return previous;
}

std::shared_ptr<MediaBackend> GetMediaBackend()
{
    if (!s_MediaBackend)
        s_MediaBackend = std::make_shared<NullMediaBackend>();
    return s_MediaBackend;
}

} // namespace MediaPlayer
