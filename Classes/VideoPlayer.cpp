/*
 * Loads a movie, plays it through a backend player and, for texture playback, reads its frames
 * with a separate asset reader. LoadVideo leads to PrepareAsset on the main run loop, which makes
 * the player; its handlers then report asset and item readiness, and CheckReady joins the two.
 * Play is refused until then. The player's clock drives the picture: CurFrameTexture pulls samples
 * from the reader until it has caught up with that clock. The three cleanup functions can be run
 * repeatedly and are shared by reloading, restarting and unloading.
 */
#include "Classes/VideoPlayer.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"

#include <cmath>
#include <cstdio>

namespace
{
void ReportVideoError(const char* category, const std::string& text)
{
    std::printf("[%s]Error: %s\n", category, text.c_str());
}
} // namespace

VideoPlayer::VideoPlayer() = default;

// The shared flag goes down first, so a load that ends after this object is gone finds it false
// and does not touch the object.
VideoPlayer::~VideoPlayer()
{
    *m_Alive = false;
    UnloadPlayer();
}

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    return url.rfind("file:", 0) == 0;
}

// True means that loading has started, not that it will succeed; later failures are printed, not
// returned.
bool VideoPlayer::LoadVideo(const std::string& url)
{
    if (url.empty())
        return false;
    m_URL = url;
    // The callback keeps its own reference to the flag, so the flag can still be read after the
    // player is destroyed.
    AVFoundation::GetPlaybackBackend()->LoadAsset(
        url, [this, alive = m_Alive](const AVFoundation::AssetDescription* asset, const std::string& error) {
            // The description is copied because the prepared closure may run after this callback
            // has returned, when the pointer may no longer be good.
            std::optional<AVFoundation::AssetDescription> copy;
            if (asset != nullptr)
                copy = *asset;
            // The flag is tested when the closure runs, not when it is queued, since the player
            // can go away in between.
            auto prepare = [this, alive, copy, error] {
                if (*alive)
                    PrepareAsset(copy ? &*copy : nullptr, error);
            };
            // Loading may end on another thread: the state changes on the main run loop.
            if (UIKit::Application* app = UIKit::Application::Shared())
                app->GetMainRunLoop().DispatchAsync(prepare);
            else
                prepare();
        });
    return true;
}

void VideoPlayer::PrepareAsset(const AVFoundation::AssetDescription* asset, const std::string& error)
{
    if (asset == nullptr)
    {
        ReportVideoError("prepareAsset", error);
        return;
    }
    if (!asset->playable)
    {
        ReportVideoError("prepareAsset", "Item cannot be played");
        return;
    }
    // A player plays one item: a movie other than the player's own takes a new player.
    if (m_Player && m_PlayerURL != m_URL)
    {
        CleanupAssetReader();
        CleanupPlayer();
        m_AssetReady = m_ItemReady = false;
    }
    // If a player for the same URL is already there, it is kept and wound back to the start
    // instead.
    if (!m_Player)
    {
        m_Player = AVFoundation::GetPlaybackBackend()->MakePlayer(m_URL);
        m_PlayerURL = m_URL;
        if (!m_Player)
        {
            ReportVideoError("prepareAsset", "Item cannot be played");
            return;
        }
        // The handlers hold a plain pointer to this object; CleanupPlayer removes them before the
        // player is let go.
        m_Player->SetItemStatusHandler(
            [this](AVFoundation::ItemStatus status, const AVFoundation::AssetDescription& d, const std::string& e) {
                OnItemStatus(status, d, e);
            });
        m_Player->SetCurrentItemHandler([this] {
            m_ItemReady = true;
            CheckReady();
        });
        // The delegate is looked up when the movie ends, so it may be set or changed after
        // loading.
        m_Player->SetEndHandler([this] {
            if (delegate != nullptr)
                delegate->OnPlayerDidFinishPlayingVideo();
        });
        m_Player->SetAllowsExternalPlayback(false);
    }
    else
        m_Player->SeekTo(AVFoundation::MediaTime::Zero());
}

// Records what the asset turned out to be and supplies one half of readiness. States other than
// failed and ready are ignored; without a video track the size is 0 by 0.
void VideoPlayer::OnItemStatus(AVFoundation::ItemStatus status, const AVFoundation::AssetDescription& asset,
                               const std::string& error)
{
    if (status == AVFoundation::ItemStatus::kFailed)
    {
        ReportVideoError("prepareAsset", error);
        return;
    }
    if (status != AVFoundation::ItemStatus::kReadyToPlay)
        return;
    m_VideoSize[0] = asset.hasVideoTrack ? asset.naturalWidth : 0.0F;
    m_VideoSize[1] = asset.hasVideoTrack ? asset.naturalHeight : 0.0F;
    m_Duration = asset.duration;
    m_AssetReady = true;
    CheckReady();
}

// The asset status and the current item can arrive in either order. Whichever comes first returns
// here; the second one marks the player ready and tells the delegate.
void VideoPlayer::CheckReady()
{
    if (!m_AssetReady || !m_ItemReady)
        return;
    m_PlayerReady = true;
    if (delegate != nullptr)
        delegate->OnPlayerReady();
}

bool VideoPlayer::PlayToView(VideoPlayerView* view)
{
    return Play(view);
}

bool VideoPlayer::PlayToTexture()
{
    return Play(nullptr);
}

// A null view selects texture playback. If no reader can be made, for instance for a stream, the
// player still starts and the result is still true, but CurFrameTexture then gives 0.
bool VideoPlayer::Play(VideoPlayerView* view)
{
    if (!m_PlayerReady)
        return false;
    // The view gets a plain pointer that is good only as long as m_Player lives.
    if (view != nullptr)
        view->SetPlayer(m_Player.get());
    else
        PrepareReader();
    // Equal marks mean that no frame is waiting to be uploaded.
    m_CurFrameTimestamp = m_LastFrameTimestamp = AVFoundation::MediaTime::Zero();
    m_Player->Play();
    return true;
}

bool VideoPlayer::IsPlaying() const
{
    return m_PlayerReady && m_Player->Rate() != 0.0F;
}

void VideoPlayer::Pause()
{
    if (m_PlayerReady && m_Player->Rate() != 0.0F)
        m_Player->Pause();
}

void VideoPlayer::Resume()
{
    if (m_PlayerReady && m_Player->Rate() == 0.0F)
        m_Player->Play();
}

void VideoPlayer::Rewind()
{
    SeekToTimestamp(AVFoundation::MediaTime::Zero());
}

void VideoPlayer::SeekTo(float seconds)
{
    // Rounded to the nearest second, halves away from zero: 2.4 seeks to 2 and 2.5 to 3.
    SeekToTimestamp(AVFoundation::MediaTime::Make(static_cast<int64_t>(std::lround(seconds)), 1));
}

void VideoPlayer::SeekToTimestamp(const AVFoundation::MediaTime& time)
{
    if (m_Player)
        m_Player->SeekTo(time);
    m_CurFrameTimestamp = m_LastFrameTimestamp = time;
}

// The old reader is cancelled before a new one is made, and sampling is uninitialised before it is
// initialised again, so repeated plays do not stack up state.
void VideoPlayer::PrepareReader()
{
    if (!m_PlayerReady)
        return;
    CleanupAssetReader();
    if (!CanPlayToTexture(m_URL))
    {
        ReportVideoError("prepareReader", "non-file url. no video to texture.");
        return;
    }
    std::string error;
    m_Reader = AVFoundation::GetPlaybackBackend()->MakeReader(m_URL, &error);
    if (!m_Reader)
    {
        ReportVideoError("prepareReader", error);
        return;
    }
    CleanupCVTextureCache();
    CMVideoSamplingInitialize(&m_VideoSampling);
    m_SamplingReady = true;
}

// Samples are read until one lies past the player's clock, and that one is uploaded. With frames
// at 0.00, 0.04 and 0.08 and the clock at 0.05, the first two are passed over and 0.08 becomes the
// texture; a call at 0.06 reads nothing and returns the same texture.
intptr_t VideoPlayer::CurFrameTexture()
{
    if (!m_Reader)
        return 0;
    intptr_t texture = CMVideoSamplingLastSampledTexture(&m_VideoSampling);
    // Uploaded frames have no cache texture: the last upload stands for it.
    if (texture == 0 && m_VideoSampling.cvImageBuffer)
        texture = m_VideoSampling.glTex[0];
    const AVFoundation::MediaTime now = m_Player ? m_Player->CurrentTime() : AVFoundation::MediaTime::Zero();
    // The clock has not moved since the last read, so there is nothing new to fetch.
    if (AVFoundation::CompareTimes(now, m_CurTime) == 0)
        return texture;
    if (m_Reader->Status() == AVFoundation::ReaderStatus::kReading)
    {
        m_CurTime = now;
        while (m_Reader->Status() == AVFoundation::ReaderStatus::kReading &&
               AVFoundation::CompareTimes(m_CurFrameTimestamp, m_CurTime) <= 0)
        {
            // The previous sample is released before the next is requested, so two are not held at
            // once.
            m_Sample.reset();
            m_Sample = m_Reader->CopyNextSample();
            if (!m_Sample)
            {
                CleanupCVTextureCache();
                return 0;
            }
            m_CurFrameTimestamp = m_Sample->presentationTime;
        }
    }
    // Only a sample newer than the last uploaded one goes to the texture, which keeps the same
    // frame from being uploaded twice.
    if (AVFoundation::CompareTimes(m_LastFrameTimestamp, m_CurFrameTimestamp) < 0 && m_Sample)
    {
        m_LastFrameTimestamp = m_CurFrameTimestamp;
        int32_t w = 0, h = 0;
        texture = CMVideoSamplingSampleBuffer(&m_VideoSampling, m_Sample->pixels, &w, &h);
        // The size now comes from the decoded pixels and replaces the one taken from the track.
        m_VideoSize[0] = static_cast<float>(w);
        m_VideoSize[1] = static_cast<float>(h);
        return texture;
    }
    return texture;
}

bool VideoPlayer::SetAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    m_Player->SetVolume(volume);
    return true;
}

float VideoPlayer::DurationSeconds() const
{
    return m_Duration.IsValid() ? static_cast<float>(m_Duration.Seconds()) : 0.0F;
}

// The held sample goes before the sampling state. m_SamplingReady lets this run when nothing was
// initialised.
void VideoPlayer::CleanupCVTextureCache()
{
    m_Sample.reset();
    if (m_SamplingReady)
        CMVideoSamplingUninitialize(&m_VideoSampling);
    m_SamplingReady = false;
}

void VideoPlayer::CleanupAssetReader()
{
    if (m_Reader)
        m_Reader->CancelReading();
    m_Reader.reset();
}

void VideoPlayer::CleanupPlayer()
{
    if (m_Player)
    {
        // The handlers are removed before the pause and the release, so neither can call back into
        // this object.
        m_Player->SetItemStatusHandler(nullptr);
        m_Player->SetCurrentItemHandler(nullptr);
        m_Player->SetEndHandler(nullptr);
        m_Player->Pause();
    }
    m_Player.reset();
}

// Frames and reader go before the player. With the ready flags down, Play, Pause, Resume and
// SetAudioVolume do nothing until another load completes.
void VideoPlayer::UnloadPlayer()
{
    CleanupCVTextureCache();
    CleanupAssetReader();
    CleanupPlayer();
    m_VideoSize[0] = m_VideoSize[1] = 0.0F;
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = AVFoundation::MediaTime{};
    m_PlayerReady = m_AssetReady = m_ItemReady = false;
}
