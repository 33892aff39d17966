#pragma once
// Playing a media asset: loading its description, a player with its clock and item
// status, and a reader that yields the video track's frames with their presentation
// times. Which assets open comes from the installed back end; the null back end (the
// default) opens none, so loads fail. Handlers run on the main thread unless noted.

#include "platform/video/PixelBuffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace AVFoundation
{

struct MediaTime
{
    static constexpr uint32_t kValid = 1;
    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;

    static MediaTime Make(int64_t value, int32_t timescale) { return MediaTime{value, timescale, kValid, 0}; }
    static MediaTime Zero() { return Make(0, 1); }
    bool IsValid() const { return (flags & kValid) != 0 && timescale > 0; }
    double Seconds() const { return IsValid() ? static_cast<double>(value) / timescale : 0.0; }
};
// -1, 0 or 1 by the times' seconds (an invalid time counts as zero).
int CompareTimes(const MediaTime& a, const MediaTime& b);

struct AssetDescription
{
    bool playable = false;
    bool hasVideoTrack = false;
    float naturalWidth = 0.0F;
    float naturalHeight = 0.0F;
    MediaTime duration;
    int audioTrackCount = 0;
};

struct VideoSample
{
    std::shared_ptr<const CoreVideo::PixelBuffer> pixels;
    MediaTime presentationTime;
};

enum class ReaderStatus : int
{
    kUnknown = 0,
    kReading = 1,
    kCompleted = 2,
    kFailed = 3,
    kCancelled = 4,
};

class AssetReader
{
public:
    virtual ~AssetReader() = default;
    virtual ReaderStatus Status() const = 0;
    // The next frame of the video track; nothing at the end.
    virtual std::optional<VideoSample> CopyNextSample() = 0;
    virtual void CancelReading() = 0;
};

enum class ItemStatus : int
{
    kUnknown = 0,
    kReadyToPlay = 1,
    kFailed = 2,
};

class MediaPlayer
{
public:
    virtual ~MediaPlayer() = default;
    virtual MediaTime CurrentTime() const = 0;
    virtual float Rate() const = 0;
    virtual void SetRate(float rate) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void SeekTo(const MediaTime& time) = 0;
    virtual void SetAllowsExternalPlayback(bool allows) = 0;
    virtual void SetVolume(float volume) = 0;
    // The item's status (with its description when ready, or the error's text when failed),
    // the player taking the item as its current item, and the item playing to its end.
    virtual void SetItemStatusHandler(std::function<void(ItemStatus, const AssetDescription&, const std::string&)>) = 0;
    virtual void SetCurrentItemHandler(std::function<void()> handler) = 0;
    virtual void SetEndHandler(std::function<void()> handler) = 0;
    // Changes of the playback rate (a stall shows as 0 while playing), and the item failing
    // to play to its end with the error's text. Back ends that cannot tell keep them silent.
    virtual void SetRateHandler(std::function<void(float)>) {}
    virtual void SetFailedToEndHandler(std::function<void(const std::string&)>) {}
};

class PlaybackBackend
{
public:
    virtual ~PlaybackBackend() = default;
    // Loads the asset's tracks and playability; the handler gets null and an error text
    // when no asset can be made or loading failed. It may run on another thread.
    virtual void LoadAsset(const std::string& url,
                           std::function<void(const AssetDescription* asset, const std::string& error)> handler) = 0;
    virtual std::unique_ptr<MediaPlayer> MakePlayer(const std::string& url) = 0;
    // Null with the error text when the asset cannot be read.
    virtual std::unique_ptr<AssetReader> MakeReader(const std::string& url, std::string* error) = 0;
};

std::shared_ptr<PlaybackBackend> InstallPlaybackBackend(std::shared_ptr<PlaybackBackend> backend);
std::shared_ptr<PlaybackBackend> GetPlaybackBackend();

} // namespace AVFoundation
