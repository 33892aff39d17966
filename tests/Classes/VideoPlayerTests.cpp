// The video player: without a media back end loading fails with the printed error; with
// the scripted one the delegate hears readiness and the end, and frames become textures in
// step with the player's clock, one reading per clock step, none after the last frame.

#include "Classes/VideoPlayer.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"
#include "platform/video/ScriptedPlayback.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Runs VideoPlayer on a scripted media back end, with texture functions that record calls and
// create no real textures. The fixture installs both before each test and removes them afterwards;
// LoadReady takes a player as far as readiness, after which a test sets the media player's clock
// by hand and asks for the current frame's texture. This list gains one name for each upload, so
// its size tells whether a call to CurFrameTexture read a new frame. It is shared by the tests and
// emptied in SetUp.
std::vector<uint32_t> s_VideoUploads;
// Not reset between tests, so names stay distinct; starting at 500 also keeps them clear of 0,
// which CurFrameTexture returns when there is no frame.
uint32_t s_NextVideoTexture = 500;

// The entries are matched to the fields of VideoTextureOps by position, so their order matters.
// The last two do nothing, since the names stand for no real texture.
const VideoTextureOps kVideoRecordingOps{
    [](uint32_t names[2]) {
        names[0] = s_NextVideoTexture++;
        names[1] = s_NextVideoTexture++;
    },
    [](uint32_t name, const CoreVideo::PixelBuffer&) { s_VideoUploads.push_back(name); },
    [](uint32_t) {},
    [](const uint32_t[2]) {},
};

AVFoundation::MediaTime VideoSeconds(int64_t s)
{
    return AVFoundation::MediaTime::Make(s, 1);
}
} // namespace

// Counts the calls instead of setting flags, so a report that comes twice or goes missing shows in
// the total.
class RecordingVideoDelegate final : public VideoPlayerDelegate
{
public:
    void OnPlayerReady() override { ++ready; }
    void OnPlayerDidFinishPlayingVideo() override { ++finished; }
    int ready = 0;
    int finished = 0;
};

class VideoPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetVideoTextureOps(&kVideoRecordingOps);
        s_VideoUploads.clear();
        UIKit::HostOptions options;
        options.kind = UIKit::HostKind::kHeadless;
        m_App = UIKit::Application::Create(options, nullptr);
        ASSERT_NE(nullptr, m_App);
        m_Playback = std::make_shared<AVFoundation::ScriptedPlayback>();
        AVFoundation::ScriptedPlayback::Asset asset;
        asset.description = AVFoundation::AssetDescription{true, true, 2.0F, 2.0F, VideoSeconds(3), 1};
        // Frames at 0, 1 and 2 seconds in a clip of 3 seconds.
        for (int64_t t = 0; t < 3; ++t)
            asset.frames.push_back(AVFoundation::VideoSample{CoreVideo::MakePixelBuffer(2, 2), VideoSeconds(t)});
        m_Playback->assets["file:///clip.mp4"] = asset;
        // The same asset under both addresses, so any difference in behaviour comes from the kind
        // of URL.
        m_Playback->assets["http://example.invalid/clip.mp4"] = asset;
        AVFoundation::InstallPlaybackBackend(m_Playback);
    }
    void TearDown() override
    {
        AVFoundation::InstallPlaybackBackend(nullptr);
        SetVideoTextureOps(nullptr);
        UIKit::Application::Destroy();
    }

    // Loads and makes the player ready; the player's clock then belongs to the test.
    AVFoundation::ScriptedMediaPlayer& LoadReady(VideoPlayer& player, const std::string& url)
    {
        // The delegate is set before loading so that it hears the readiness report. LoadVideo
        // merely accepts the address; the media player exists once the run loop has turned, and
        // the newest one is last in the list.
        player.delegate = &m_Delegate;
        // EXPECT and not ASSERT: the fatal form returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(player.LoadVideo(url));
        m_App->GetMainRunLoop().RunOnce(false);
        AVFoundation::ScriptedMediaPlayer& media = *m_Playback->players.back();
        media.BecomeReady(m_Playback->assets[url].description);
        return media;
    }

    UIKit::Application* m_App = nullptr;
    std::shared_ptr<AVFoundation::ScriptedPlayback> m_Playback;
    RecordingVideoDelegate m_Delegate;
};

TEST_F(VideoPlayerTest, WithoutMediaLoadingFailsAndNothingPlays)
{
    // Takes away the back end SetUp installed.
    AVFoundation::InstallPlaybackBackend(nullptr);
    VideoPlayer player;
    EXPECT_FALSE(player.LoadVideo(""));
    // An empty address is refused at once, but this one is accepted; its failure comes out when
    // the run loop turns, which is why the output is captured around RunOnce.
    EXPECT_TRUE(player.LoadVideo("file:///clip.mp4"));
    testing::internal::CaptureStdout();
    m_App->GetMainRunLoop().RunOnce(false);
    EXPECT_EQ("[prepareAsset]Error: The operation could not be completed\n", testing::internal::GetCapturedStdout());
    EXPECT_FALSE(player.ReadyToPlay());
    EXPECT_FALSE(player.PlayToTexture());
    EXPECT_EQ(0, player.CurFrameTexture());
}

TEST_F(VideoPlayerTest, FramesFollowThePlayersClock)
{
    VideoPlayer player;
    AVFoundation::ScriptedMediaPlayer& media = LoadReady(player, "file:///clip.mp4");
    EXPECT_EQ(1, m_Delegate.ready);
    EXPECT_EQ(3.0F, player.DurationSeconds());
    ASSERT_TRUE(player.PlayToTexture());
    EXPECT_TRUE(player.IsPlaying());

    // 1/2 is 0.5 seconds, between the frames at 0 and 1.
    media.currentTime = AVFoundation::MediaTime::Make(1, 2);
    const intptr_t first = player.CurFrameTexture();
    EXPECT_NE(0, first);
    EXPECT_EQ(1u, s_VideoUploads.size());
    // The same clock step reads nothing more.
    EXPECT_EQ(first, player.CurFrameTexture());
    EXPECT_EQ(1u, s_VideoUploads.size());

    // 3/2 is 1.5 seconds, past the frame at 1, so a new frame is read into a texture with another
    // name.
    media.currentTime = AVFoundation::MediaTime::Make(3, 2);
    const intptr_t second = player.CurFrameTexture();
    EXPECT_NE(0, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(2.0F, player.GetVideoWidth());

    // Past the last frame the output has nothing more.
    media.currentTime = VideoSeconds(5);
    EXPECT_EQ(0, player.CurFrameTexture());

    player.SeekTo(2.7F);
    ASSERT_FALSE(media.seeks.empty());
    // 2.7 seconds becomes 3/1: the target is rounded to a whole second, where cutting it off would
    // give 2.
    EXPECT_EQ(3, media.seeks.back().value);
    EXPECT_EQ(1, media.seeks.back().timescale);

    media.PlayToEnd();
    EXPECT_EQ(1, m_Delegate.finished);
    player.UnloadPlayer();
    EXPECT_FALSE(player.ReadyToPlay());
    EXPECT_EQ(0.0F, player.DurationSeconds());
}

TEST_F(VideoPlayerTest, StreamPlaysToAViewButGivesNoFrames)
{
    VideoPlayer player;
    AVFoundation::ScriptedMediaPlayer& media = LoadReady(player, "http://example.invalid/clip.mp4");
    VideoPlayerView view;
    ASSERT_TRUE(player.PlayToView(&view));
    EXPECT_EQ(&media, view.GetPlayer());
    testing::internal::CaptureStdout();
    // Still true for a stream: the missing reader is printed as an error, but playback itself goes
    // ahead.
    EXPECT_TRUE(player.PlayToTexture());
    EXPECT_EQ("[prepareReader]Error: non-file url. no video to texture.\n", testing::internal::GetCapturedStdout());
    media.currentTime = VideoSeconds(1);
    // The asset does hold a frame at 1 second, so the 0 comes from having no reader and not from a
    // gap in the clip.
    EXPECT_EQ(0, player.CurFrameTexture());
    EXPECT_EQ(0, m_Playback->readersMade);
}

TEST_F(VideoPlayerTest, LoadingAnotherMovieTakesItsOwnPlayerAndReportsReadyAgain)
{
    VideoPlayer player;
    AVFoundation::ScriptedMediaPlayer& first = LoadReady(player, "file:///clip.mp4");
    EXPECT_EQ(1, m_Delegate.ready);

    // The same movie again rewinds the player it has.
    ASSERT_TRUE(player.LoadVideo("file:///clip.mp4"));
    m_App->GetMainRunLoop().RunOnce(false);
    // Still one player: the reload reuses it and seeks to zero.
    ASSERT_EQ(1u, m_Playback->players.size());
    ASSERT_FALSE(first.seeks.empty());
    EXPECT_EQ(0, AVFoundation::CompareTimes(AVFoundation::MediaTime::Zero(), first.seeks.back()));

    AVFoundation::ScriptedMediaPlayer& second = LoadReady(player, "http://example.invalid/clip.mp4");
    EXPECT_EQ(2u, m_Playback->players.size());
    // One report for each movie; the rewind in between added none.
    EXPECT_EQ(2, m_Delegate.ready);
    VideoPlayerView view;
    ASSERT_TRUE(player.PlayToView(&view));
    // The view has to get the new movie's player, not the one kept from the first load.
    EXPECT_EQ(&second, view.GetPlayer());
}
