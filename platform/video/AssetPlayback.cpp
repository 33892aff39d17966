/*
 * Holds the one current playback back end. GetPlaybackBackend fills an empty slot with a back end
 * that refuses every asset, so callers get a usable object without installing anything first.
 */
#include "platform/video/AssetPlayback.h"

namespace AVFoundation
{
namespace
{
class NullPlaybackBackend final : public PlaybackBackend
{
public:
    void LoadAsset(const std::string&,
                   std::function<void(const AssetDescription*, const std::string&)> handler) override
    {
        // The handler runs before LoadAsset returns.
        handler(nullptr, "The operation could not be completed");
    }
    std::unique_ptr<MediaPlayer> MakePlayer(const std::string&) override { return nullptr; }
    std::unique_ptr<AssetReader> MakeReader(const std::string&, std::string* error) override
    {
        if (error != nullptr)
            *error = "The operation could not be completed";
        return nullptr;
    }
};

std::shared_ptr<PlaybackBackend> s_PlaybackBackend;
} // namespace

int CompareTimes(const MediaTime& a, const MediaTime& b)
{
    // Comparing seconds lets different timescales match: 1/2 equals 2/4.
    const double x = a.Seconds();
    const double y = b.Seconds();
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::shared_ptr<PlaybackBackend> InstallPlaybackBackend(std::shared_ptr<PlaybackBackend> backend)
{
    // The caller receives the old back end, or null if the slot was empty, and can reinstall it
    // later.
    std::shared_ptr<PlaybackBackend> previous = std::move(s_PlaybackBackend);
    s_PlaybackBackend = std::move(backend);
    return previous;
}

std::shared_ptr<PlaybackBackend> GetPlaybackBackend()
{
    if (!s_PlaybackBackend)
        s_PlaybackBackend = std::make_shared<NullPlaybackBackend>();
    return s_PlaybackBackend;
}

} // namespace AVFoundation
