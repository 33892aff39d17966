#pragma once
// Plays a movie file or stream into a view or into textures: for a file, the video
// track's frames are read in step with the player's clock and the frame due now becomes a
// texture (CMVideoSampling), while the player plays the sound and keeps the time. A
// delegate hears when the movie is ready and when it has played to its end. Errors are
// printed as "[category]Error: text". Main thread only.

#include "Classes/Zozez/CMVideoSampling.h"
#include "platform/uikit/View.h"
#include "platform/video/AssetPlayback.h"

#include <memory>
#include <optional>
#include <string>

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void OnPlayerReady() = 0;
    virtual void OnPlayerDidFinishPlayingVideo() = 0;
};

// A view that shows a player's picture.
class VideoPlayerView : public UIKit::View
{
public:
    AVFoundation::MediaPlayer* GetPlayer() const { return m_Player; }
    void SetPlayer(AVFoundation::MediaPlayer* player) { m_Player = player; }

private:
    AVFoundation::MediaPlayer* m_Player = nullptr;
};

class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Only files can be read frame by frame.
    static bool CanPlayToTexture(const std::string& url);

    // Starts loading; false for an empty URL. Readiness follows on the main run loop.
    bool LoadVideo(const std::string& url);
    bool PlayToView(VideoPlayerView* view);
    bool PlayToTexture();
    bool IsPlaying() const;
    void Pause();
    void Resume();
    void Rewind();
    // Whole seconds (time scale 1).
    void SeekTo(float seconds);
    void SeekToTimestamp(const AVFoundation::MediaTime& time);
    // Texture name of the frame due now; 0 without a reader or after the last frame.
    intptr_t CurFrameTexture();
    bool SetAudioVolume(float volume);
    bool ReadyToPlay() const { return m_PlayerReady; }
    float GetVideoWidth() const { return m_VideoSize[0]; }
    float GetVideoHeight() const { return m_VideoSize[1]; }
    const AVFoundation::MediaTime& GetDuration() const { return m_Duration; }
    float DurationSeconds() const;
    void UnloadPlayer();

    VideoPlayerDelegate* delegate = nullptr;

private:
    void PrepareAsset(const AVFoundation::AssetDescription* asset, const std::string& error);
    void OnItemStatus(AVFoundation::ItemStatus status, const AVFoundation::AssetDescription& asset,
                      const std::string& error);
    void CheckReady();
    bool Play(VideoPlayerView* view);
    void PrepareReader();
    void CleanupCVTextureCache();
    void CleanupAssetReader();
    void CleanupPlayer();

    std::string m_URL;
    std::string m_PlayerURL;
    std::unique_ptr<AVFoundation::MediaPlayer> m_Player;
    std::unique_ptr<AVFoundation::AssetReader> m_Reader;
    std::optional<AVFoundation::VideoSample> m_Sample;
    CMVideoSampling m_VideoSampling;
    AVFoundation::MediaTime m_Duration;
    AVFoundation::MediaTime m_CurTime;
    AVFoundation::MediaTime m_CurFrameTimestamp;
    AVFoundation::MediaTime m_LastFrameTimestamp;
    float m_VideoSize[2] = {0.0F, 0.0F};
    bool m_PlayerReady = false;
    bool m_AssetReady = false;
    bool m_ItemReady = false;
    bool m_SamplingReady = false;
    // Shared with loads still on their way; cleared when the player goes away.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};
