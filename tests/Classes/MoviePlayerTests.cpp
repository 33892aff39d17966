// Full-screen movies: the player stays paused from the request until the movie ends and
// runs again then; a movie the media layer cannot open ends at once; cancel-on-touch ends
// the movie when the finger lifts; playback that ends puts the status bar back as the
// information dictionary has it.

#include "Classes/MoviePlayer.h"
#include "Classes/AppInformation.h"
#include "Classes/ZozezAppController.h"
#include "Runtime/Player/PlayerStartup.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/Touch.h"
#include "platform/video/MoviePlayer.h"
#include "platform/video/ScriptedMedia.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

// Plays movies through a scripted media backend inside a headless application, so opening,
// finishing and leaving full screen happen on cue and without real playback. A test asks for a
// movie with InitAndPlay, turns the main run loop so the request reaches the backend, then ends
// the movie through its player, a touch, a notification or StopCurrentMovie. The current movie,
// the pause state and the installed backend outlive a single call, so TearDown clears them before
// the application goes.
class MoviePlayerTest : public ::testing::Test
{
protected:
    // The controller is made first because Create takes it as a raw pointer; the fixture keeps
    // ownership.
    void SetUp() override
    {
        StartPlayerTestEngine();
        SetPlayerPause(kPlayerRunning);
        UIKit::HostOptions options;
        options.kind = UIKit::HostKind::kHeadless;
        m_Controller = std::make_unique<ZozezAppController>();
        m_App = UIKit::Application::Create(options, m_Controller.get());
        ASSERT_NE(nullptr, m_App);
    }
    void TearDown() override
    {
        // Stopping comes before the passes, so the clean-up a stopped movie leaves to the run loop
        // is done while the application and backend still exist.
        StopCurrentMovie();
        RunPasses();
        MediaPlayer::InstallMediaBackend(nullptr);
        SetPlayerPause(kPlayerRunning);
        m_Controller.reset();
        UIKit::Application::Destroy();
    }
    // Makes three turns, so work that one turn queues for the next is also done before a test
    // checks.
    void RunPasses()
    {
        for (int i = 0; i < 3; ++i)
            m_App->GetMainRunLoop().RunOnce(false);
    }
    // Only the inserted address can be opened, which makes missing.mp4 the failing case. The
    // caller shares ownership with the backend and reads the players created through the returned
    // pointer.
    std::shared_ptr<MediaPlayer::ScriptedMedia> InstallMedia()
    {
        auto media = std::make_shared<MediaPlayer::ScriptedMedia>();
        media->openable.insert("file:///movie.mp4");
        MediaPlayer::InstallMediaBackend(media);
        return media;
    }

    std::unique_ptr<ZozezAppController> m_Controller;
    // Not owned: Application::Destroy in TearDown ends it.
    UIKit::Application* m_App = nullptr;
};

TEST_F(MoviePlayerTest, MovieThatCannotOpenEndsAtOnceAndRunsThePlayerAgain)
{
    // Both starting states must end as running: the end of a movie does not bring back the pause
    // it found.
    for (int32_t found : {kPlayerRunning, kPlayerPausedByEngine})
    {
        // A failed EXPECT does not leave the loop, so each turn starts from a known state.
        SetPlayerPause(kPlayerRunning);
        SetPlayerPause(found);
        MoviePlayerContext::InitAndPlay("file:///missing.mp4", ColorRGBAf{}, 1, 1, false);
        // The request counts as playing even for a bad address, since the failure only shows once
        // the run loop turns.
        EXPECT_TRUE(MoviePlayerContext::IsPlaying());
        EXPECT_EQ(kPlayerPausedByPlatform, GetPlayerPause());
        RunPasses();
        EXPECT_FALSE(MoviePlayerContext::IsPlaying()) << found;
        EXPECT_EQ(nullptr, MoviePlayerContext::CurrentPlayingContext());
        EXPECT_EQ(kPlayerRunning, GetPlayerPause()) << found;
    }
}

TEST_F(MoviePlayerTest, PlayingMovieKeepsThePlayerPausedUntilItFinishes)
{
    auto media = InstallMedia();
    // The style, the mode and the colour channels all differ, so swapped arguments would fail the
    // checks below.
    MoviePlayerContext::InitAndPlay("file:///movie.mp4", ColorRGBAf(0.5F, 0.25F, 0.0F, 1.0F), 2, 3, false);
    RunPasses();
    ASSERT_EQ(1u, media->players.size());
    MediaPlayer::ScriptedMoviePlayer& player = *media->players[0];
    EXPECT_TRUE(player.prepared);
    EXPECT_TRUE(player.playing);
    EXPECT_EQ(2, player.controlStyle);
    EXPECT_EQ(3, player.scalingMode);
    EXPECT_EQ(0.25F, player.backgroundColor[1]);
    EXPECT_TRUE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(kPlayerPausedByPlatform, GetPlayerPause());

    // The end takes effect within this call, with no pass before the checks; only the release of
    // the player waits for the run loop. The reference is not used after that pass.
    player.FinishPlayback();
    EXPECT_TRUE(player.stopped);
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    RunPasses();
    EXPECT_TRUE(media->players.empty());
}

TEST_F(MoviePlayerTest, LiftedFingerEndsTheMovieOnlyWithCancelOnTouch)
{
    InstallMedia();
    for (bool cancelOnTouch : {false, true})
    {
        MoviePlayerContext* context =
            MoviePlayerContext::InitAndPlay("file:///movie.mp4", ColorRGBAf{}, 0, 0, cancelOnTouch);
        RunPasses();
        ASSERT_NE(nullptr, context->GetHolderView());
        // An empty touch set is enough, as the call itself counts and not which finger was lifted
        // or where.
        const UIKit::TouchSet none;
        const UIKit::TouchEvent event;
        context->GetHolderView()->TouchesBegan(none, event);
        EXPECT_TRUE(MoviePlayerContext::IsPlaying());
        context->GetHolderView()->TouchesEnded(none, event);
        EXPECT_EQ(!cancelOnTouch, MoviePlayerContext::IsPlaying()) << cancelOnTouch;
        // Without cancel-on-touch the movie still plays here and would run into the next turn.
        StopCurrentMovie();
        RunPasses();
    }
}

TEST_F(MoviePlayerTest, SecondMovieEndsTheFirstAndKeepsThePlayerPausedUntilItEnds)
{
    auto media = InstallMedia();
    SetPlayerPause(kPlayerPausedByEngine);
    MoviePlayerContext::InitAndPlay("file:///movie.mp4", ColorRGBAf(), 0, 0, false);
    RunPasses();
    MoviePlayerContext* second = MoviePlayerContext::InitAndPlay("file:///movie.mp4", ColorRGBAf(), 0, 0, false);
    // Checked before any pass: the replacement is complete when InitAndPlay returns, and ending
    // the first movie has not left the player running.
    EXPECT_EQ(second, MoviePlayerContext::CurrentPlayingContext());
    EXPECT_EQ(kPlayerPausedByPlatform, GetPlayerPause());
    RunPasses();
    // The first movie's player is gone by now, so the one left belongs to the second.
    ASSERT_EQ(1u, media->players.size());
    StopCurrentMovie();
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
}

TEST_F(MoviePlayerTest, PlaybackThatEndsPutsTheStatusBarBackAsTheDictionarySays)
{
    auto media = InstallMedia();
    struct Restore
    {
        // Restored by the destructor, so an ASSERT that returns early cannot leak a changed value
        // into later tests.
        std::optional<bool> shipped = GetAppInformation().statusBarHidden;
        ~Restore() { GetAppInformation().statusBarHidden = shipped; }
    } restore;
    struct Case
    {
        std::optional<bool> dictionary;
        bool hidden;
    };
    // A dictionary that says nothing hides the bar.
    for (const Case c : {Case{true, true}, Case{false, false}, Case{std::nullopt, true}})
    {
        GetAppInformation().statusBarHidden = c.dictionary;
        // The movie that ends by itself, the one that leaves full screen and the one that
        // cannot open all end as playback that finished.
        for (const char* end : {"finished", "exited", "unopened"})
        {
            // The bar starts opposite to the expected result, so a movie that never touches it
            // fails. With the dictionary at false, it starts hidden and must end shown.
            m_App->SetStatusBarHidden(!c.hidden);
            const bool opens = std::string(end) != "unopened";
            MoviePlayerContext::InitAndPlay(opens ? "file:///movie.mp4" : "file:///missing.mp4", ColorRGBAf{}, 0, 0,
                                            false);
            RunPasses();
            // A movie that cannot open has already ended during the passes, so only an opened one
            // can be checked midway and then ended by hand.
            if (opens)
            {
                ASSERT_FALSE(media->players.empty());
                EXPECT_EQ(!c.hidden, m_App->IsStatusBarHidden()) << "unchanged while the movie plays";
                if (std::string(end) == "finished")
                    media->players.back()->FinishPlayback();
                else
                    UIKit::NotificationCenter::Default().Post(MediaPlayer::kMovieDidExitFullscreenNotification,
                                                              media->players.back());
            }
            EXPECT_FALSE(MoviePlayerContext::IsPlaying()) << end;
            EXPECT_EQ(c.hidden, m_App->IsStatusBarHidden())
                << end << ", dictionary " << (c.dictionary ? (*c.dictionary ? "hidden" : "shown") : "silent");
            RunPasses();
        }
    }
    // Stopping the movie from outside leaves the bar as it is.
    GetAppInformation().statusBarHidden = true;
    // Shown while the dictionary says hidden, so a stop that applied the dictionary would be
    // noticed.
    m_App->SetStatusBarHidden(false);
    MoviePlayerContext::InitAndPlay("file:///movie.mp4", ColorRGBAf{}, 0, 0, false);
    RunPasses();
    StopCurrentMovie();
    EXPECT_FALSE(m_App->IsStatusBarHidden());
}
