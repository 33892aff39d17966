// The Game Center layer: without Game Center sign-in fails at once and queries answer
// empty; with the scripted service, results reach the managed side by name, queued ones one
// per frame in order, completions from other threads only on the main thread, and loaders
// disposed or replaced mid-load reach nobody.

#include "Runtime/Platform/GameCenter.h"
#include "platform/gamekit/ScriptedGameKit.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

// Records every call as "method(arguments)" and where it ran.
class GameCenterRecordingTarget final : public GameCenterScriptTarget
{
public:
    // The brackets appear even without arguments, so "TriggerUsersCallbackWrapper()" cannot be
    // confused with a call that carries a value, such as "ProgressCallbackWrapper(1)".
    void Invoke(const char* method) override { Record(std::string(method) + "()"); }
    void Invoke(const char* method, int32_t value) override
    {
        Record(std::string(method) + "(" + std::to_string(value) + ")");
    }
    // isFriend is written as 0 or 1 in front of the index: the friend Ann at index 0 becomes
    // "SetFriends(Ann,G:2,1,0)".
    void InvokeUser(const char* method, const GcUserProfileData& user, int32_t index) override
    {
        Record(std::string(method) + "(" + user.userName + "," + user.userID + "," + std::to_string(user.isFriend) +
               "," + std::to_string(index) + ")");
    }
    void InvokeTexture(const char* method, int32_t texture, int32_t index) override
    {
        Record(std::string(method) + "(tex" + std::to_string(texture) + "," + std::to_string(index) + ")");
    }
    // Identifier, title, points and index are recorded; the other fields of the description do not
    // show up in the expected calls.
    void InvokeDescription(const char* method, const GcAchievementDescriptionData& d, int32_t index) override
    {
        Record(std::string(method) + "(" + d.identifier + "," + d.title + "," + std::to_string(d.points) + "," +
               std::to_string(index) + ")");
    }
    // Percentages are cut to whole numbers and each entry ends in a semicolon, so 25.0 and 100.0
    // give "speed:25;far:100;". An empty list leaves empty brackets, which is how a failed load
    // looks.
    void InvokeAchievements(const char* method, const std::vector<GcAchievementData>& list) override
    {
        std::string text = std::string(method) + "(";
        for (const GcAchievementData& a : list)
            text += a.identifier + ":" + std::to_string(static_cast<int>(a.percentCompleted)) + ";";
        Record(text + ")");
    }
    void InvokeScores(const char* method, const std::vector<GcScoreData>& scores) override
    {
        Record(std::string(method) + "(" + std::to_string(scores.size()) + ")");
    }
    // The owner is opaque here: it is compared by address in OwnerName and not dereferenced, so
    // the record shows which leaderboard object got the result.
    void SetLeaderboardScores(void* owner, const std::vector<GcScoreData>& scores) override
    {
        Record(OwnerName(owner) + ".SetScores(" + std::to_string(scores.size()) + ")");
    }
    void SetLeaderboardLocalScore(void* owner, const GcScoreData& score) override
    {
        Record(OwnerName(owner) + ".SetLocalScore(" + std::to_string(score.value) + ")");
    }
    void SetLeaderboardMaxRange(void* owner, uint32_t maxRange) override
    {
        Record(OwnerName(owner) + ".SetMaxRange(" + std::to_string(maxRange) + ")");
    }
    void SetLeaderboardTitle(void* owner, const std::string& title) override
    {
        Record(OwnerName(owner) + ".SetTitle(" + title + ")");
    }
    // Numbers the textures 1, 2, 3 in the order they are made, so "tex2" in a recorded call means
    // the second image made by this target. For a null photo 76 is noted, the side of the blank
    // image; otherwise the photo's width.
    int32_t MakeTexture(const GameKit::Photo* photo) override
    {
        textureSizes.push_back(photo != nullptr ? static_cast<int>(photo->width) : 76);
        return ++textures;
    }

    // boardA and boardB serve as owners through their addresses alone; their values are not used.
    // Another pointer reads "?", which fails the comparison visibly.
    std::string OwnerName(void* owner) const { return owner == &boardA ? "A" : (owner == &boardB ? "B" : "?"); }
    void Record(std::string call)
    {
        calls.push_back(std::move(call));
        // Once true the flag stays true, so a single check at the end of a test covers the calls
        // made up to then.
        offMainThread = offMainThread || std::this_thread::get_id() != mainThread;
    }
    // Swapping leaves the list empty, so each check sees what was recorded since the last one.
    // textureSizes is not emptied and keeps growing through a test.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    std::vector<std::string> calls;
    std::vector<int> textureSizes;
    int32_t textures = 0;
    // Taken when the target is built. As a member of the fixture it is built on the thread that
    // runs the test, which therefore counts as the main thread.
    std::thread::id mainThread = std::this_thread::get_id();
    bool offMainThread = false;
    int boardA = 0;
    int boardB = 0;
};

namespace
{
using Calls = std::vector<std::string>;

// The bytes are the same for each photo; the size is what tells one from another in textureSizes.
GameKit::Photo PhotoOf(float size)
{
    return GameKit::Photo{{0x89, 'P', 'N', 'G'}, size, size};
}
} // namespace

class GameCenterTest : public ::testing::Test
{
protected:
    // The layer's state and the installed service outlive a single test, so both are put back
    // before the test as well as after it.
    void SetUp() override
    {
        ResetGameCenterForTests();
        GameKit::InstallScriptedGameKit(nullptr);
    }
    void TearDown() override
    {
        // The layer was given the address of m_Target, which is destroyed with the fixture soon
        // after this, so the reset cannot wait for the next SetUp.
        ResetGameCenterForTests();
        GameKit::InstallScriptedGameKit(nullptr);
    }
    // The returned pointer shares the installed service, so a test can go on scripting it after
    // installation and can read what was reported to it.
    std::shared_ptr<GameKit::ScriptedGameKit> InstallService()
    {
        auto service = std::make_shared<GameKit::ScriptedGameKit>();
        GameKit::InstallScriptedGameKit(service);
        SetGameCenterScriptTarget(&m_Target);
        return service;
    }
    // Frames until the queue is empty; returns the calls each frame made.
    std::vector<Calls> DrainFrames(int maxFrames = 50)
    {
        std::vector<Calls> frames;
        // The limit ends the loop if callbacks keep queuing new ones, so such a mistake shows as a
        // wrong number of frames and not as a hang.
        for (int i = 0; i < maxFrames && GetQueuedGameCenterCallbackCount() > 0; ++i)
        {
            RunNextGameCenterCallback();
            // Calls recorded before the first frame would be counted as part of it, so tests take
            // those first when they want to tell the two apart.
            frames.push_back(m_Target.TakeCalls());
        }
        return frames;
    }

    GameCenterRecordingTarget m_Target;
};

TEST_F(GameCenterTest, WithoutGameCenterSignInFailsAtOnceAndQueriesAnswerEmpty)
{
    // Only the target is registered here. With no service installed, the layer has to answer from
    // its own defaults.
    SetGameCenterScriptTarget(&m_Target);
    GameCenterAuthenticate();
    GameCenterLoadFriends();
    GameCenterRequestAchievements();
    GameCenterReportScore(10, "board");
    // Sign-in and friends answer 0 within the call itself. The achievements request and the score
    // report make no call, and nothing is left in the queue for a later frame.
    EXPECT_EQ((Calls{"AuthenticateCallbackWrapper(0)", "FriendsCallbackWrapper(0)"}), m_Target.TakeCalls());
    EXPECT_EQ(0u, GetQueuedGameCenterCallbackCount());
    EXPECT_FALSE(GameCenterIsAuthenticated());
    EXPECT_FALSE(GameCenterIsUnderage());
    EXPECT_EQ("", GameCenterUserName());
    EXPECT_EQ("", GameCenterUserID());
    // Before sign-in each read makes a new blank 76 × 76 image.
    const int32_t first = GameCenterUserImage();
    EXPECT_NE(first, GameCenterUserImage());
    EXPECT_EQ((std::vector<int>{76, 76}), m_Target.textureSizes);
    // The banner switch keeps its value even though there is no service to apply it to.
    GameCenterSetShowDefaultBanner(true);
    EXPECT_TRUE(GameCenterShowsDefaultBanner());
}

TEST_F(GameCenterTest, ServiceBelowTheLowestVersionCountsAsAbsent)
{
    auto service = InstallService();
    // The service is installed but too old, so sign-in gets the same 0 as with no service at all.
    service->systemVersion = "4.0.2";
    GameCenterAuthenticate();
    EXPECT_EQ(Calls{"AuthenticateCallbackWrapper(0)"}, m_Target.TakeCalls());
    ResetGameCenterForTests();
    // The target is registered again after the reset, while the service is only scripted anew and
    // stays installed. "10.0" also shows that versions are compared by number, since as text it
    // would sort before "4.0.2".
    SetGameCenterScriptTarget(&m_Target);
    service->systemVersion = "10.0";
    service->authenticated = true;
    GameCenterAuthenticate();
    EXPECT_EQ(Calls{"AuthenticateCallbackWrapper(1)"}, m_Target.TakeCalls());
}

TEST_F(GameCenterTest, SignInFromAnotherThreadReachesScriptsOnTheMainThreadWithThePhoto)
{
    auto service = InstallService();
    // Completions now wait in the service until RunPending, which lets the test choose the thread
    // they arrive on.
    service->deferCompletions = true;
    service->photos["G:1"] = PhotoOf(96.0F);
    GameCenterAuthenticate();
    EXPECT_TRUE(m_Target.calls.empty());
    // Each round completes what is pending on another thread and then runs one frame on this one,
    // so a request made during the first frame gets its completion in the second round.
    for (int round = 0; round < 2; ++round)
    {
        std::thread completions([&] { service->RunPending(); });
        // Joining before the frame makes sure the completions have been handed over when the frame
        // looks for them, and that both threads are not at work at once.
        completions.join();
        RunNextGameCenterCallback();
    }
    const std::vector<Calls> frames = DrainFrames();
    ASSERT_EQ(1u, frames.size());
    // No calls were taken during the two rounds, so this also shows that nothing reached the
    // scripts earlier: the sign-in result is the only call made.
    EXPECT_EQ(Calls{"AuthenticateCallbackWrapper(1)"}, frames[0]);
    EXPECT_FALSE(m_Target.offMainThread);
    EXPECT_TRUE(GameCenterIsAuthenticated());
    EXPECT_EQ("Player One", GameCenterUserName());
    // The stored photo is the local player's image from now on.
    const int32_t image = GameCenterUserImage();
    // Equal numbers and a single entry in textureSizes show that the photo's texture was made once
    // and kept, unlike the blank images before sign-in.
    EXPECT_EQ(image, GameCenterUserImage());
    EXPECT_EQ(std::vector<int>{96}, m_Target.textureSizes);
}

TEST_F(GameCenterTest, TenQueuedCallbacksTakeTenFramesInOrder)
{
    // Callbacks queued directly need no service, only a target to run against.
    SetGameCenterScriptTarget(&m_Target);
    for (int i = 0; i < 10; ++i)
        QueueGameCenterCallback("ProgressCallbackWrapper", i);
    const std::vector<Calls> frames = DrainFrames();
    ASSERT_EQ(10u, frames.size());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Calls{"ProgressCallbackWrapper(" + std::to_string(i) + ")"}, frames[i]);
}

TEST_F(GameCenterTest, FriendsAndUsersArriveWithTheirImagesBeforeTheTrigger)
{
    auto service = InstallService();
    service->authenticated = true;
    // The order of the IDs gives the index in the calls: G:2 becomes 0 and G:3 becomes 1.
    service->friendIDs = {"G:2", "G:3"};
    service->players["G:2"] = GameKit::Player{"Ann", "G:2", true, "Ann"};
    service->players["G:3"] = GameKit::Player{"Bo", "G:3", true, "Bo"};
    // Only G:2 has a photo, so the load for G:3 takes the failure path.
    service->photos["G:2"] = PhotoOf(64.0F);
    GameCenterLoadFriends();
    // Completions are not deferred here, so the count, the users and the images all arrive within
    // the load call. The trigger alone waits for a frame, by which time the scripts have the full
    // list.
    EXPECT_EQ((Calls{"ClearFriends(2)", "SetFriends(Ann,G:2,1,0)", "SetFriends(Bo,G:3,1,1)",
                     "SetFriendImage(tex1,0)", "SetFriendImage(tex2,1)"}),
              m_Target.TakeCalls());
    // The missing photo came back with an error: the blank image stands in.
    EXPECT_EQ((std::vector<int>{64, 76}), m_Target.textureSizes);
    EXPECT_EQ(std::vector<Calls>{Calls{"TriggerFriendsCallbackWrapper(1)"}}, DrainFrames());

    // With no IDs to look up, no user call is made, but the trigger is still queued, so a script
    // waiting for the answer gets one.
    GameCenterRequestUsers({});
    EXPECT_TRUE(m_Target.calls.empty());
    EXPECT_EQ(std::vector<Calls>{Calls{"TriggerUsersCallbackWrapper()"}}, DrainFrames());
}

TEST_F(GameCenterTest, ProgressOnlyRisesAndIsReportedOncePerRise)
{
    auto service = InstallService();
    service->authenticated = true;
    service->achievements = {GameKit::Achievement{"done", 100.0, true, false, 0.0, false}};
    // With 50 reported first, 40 is lower and is not sent, and 100 is sent. "done" already stands
    // at 100 in the service, so reporting 100 again is no rise either. That leaves two reports, 50
    // and 100.
    GameCenterReportProgress("speed", 50.0);
    GameCenterReportProgress("speed", 40.0);
    GameCenterReportProgress("speed", 100.0);
    GameCenterReportProgress("done", 100.0);
    ASSERT_EQ(2u, service->reportedAchievements.size());
    EXPECT_EQ(50.0, service->reportedAchievements[0].percentComplete);
    EXPECT_EQ(100.0, service->reportedAchievements[1].percentComplete);
    // A value that was not sent still queues its callback, with 0, so the four calls give four
    // frames: 1, 0, 1, 0.
    EXPECT_EQ((std::vector<Calls>{Calls{"ProgressCallbackWrapper(1)"}, Calls{"ProgressCallbackWrapper(0)"},
                                  Calls{"ProgressCallbackWrapper(1)"}, Calls{"ProgressCallbackWrapper(0)"}}),
              DrainFrames());

    GameCenterResetAllAchievements();
    EXPECT_EQ(1, service->resets);
    EXPECT_EQ(std::vector<Calls>{Calls{"TriggerResetAchievementCallback(1)"}}, DrainFrames());
}

TEST_F(GameCenterTest, AchievementsAndDescriptionsLoadWithImagesThenTrigger)
{
    auto service = InstallService();
    service->authenticated = true;
    // Without descriptions the scripts are still told a count of 0 at once and triggered one frame
    // later.
    GameCenterRequestAchievementDescriptions();
    EXPECT_EQ(Calls{"ClearAchievementDescriptions(0)"}, m_Target.TakeCalls());
    EXPECT_EQ(std::vector<Calls>{Calls{"TriggerAchievementDescriptionCallback()"}}, DrainFrames());

    service->descriptions = {GameKit::AchievementDescription{"speed", "Speedy", "Fast", "Not yet", false, 10},
                             GameKit::AchievementDescription{"far", "Far", "Far away", "Not yet", true, 20}};
    // Only "far" has an image. It gets the first texture with index 1, its place in the list, and
    // "speed" gets no image call: no blank image stands in here, unlike for friends.
    service->achievementImages["far"] = PhotoOf(32.0F);
    GameCenterRequestAchievementDescriptions();
    EXPECT_EQ((Calls{"ClearAchievementDescriptions(2)", "SetAchievementDescription(speed,Speedy,10,0)",
                     "SetAchievementDescription(far,Far,20,1)", "SetAchievementDescriptionImage(tex1,1)"}),
              m_Target.TakeCalls());
    EXPECT_EQ(std::vector<Calls>{Calls{"TriggerAchievementDescriptionCallback()"}}, DrainFrames());

    // The log line shows the last-reported date as a date text, in UTC and whole seconds.
    service->achievements = {GameKit::Achievement{"speed", 25.0, false, false, 1000.0, false},
                             GameKit::Achievement{"far", 100.0, true, false, 1798761599.75, false}};
    {
        LogCapture log;
        GameCenterRequestAchievements();
        EXPECT_TRUE(log.Contains("Nr 0: speed - 0 - 1970-01-01 00:16:40 +0000\n")) << log.Text();
        // The number in the middle is the completed flag, not the percentage: "speed" at 25 shows
        // 0 and "far" shows 1. The fraction of 1798761599.75 is cut off; rounding up would move
        // the date into the next year.
        EXPECT_TRUE(log.Contains("Nr 1: far - 1 - 2026-12-31 23:59:59 +0000\n")) << log.Text();
    }
    EXPECT_EQ(Calls{"AchievementCallbackWrapper(speed:25;far:100;)"}, m_Target.TakeCalls());
    // A failed load still answers, at once and with an empty list, so scripts do not wait for a
    // result that will not come.
    service->failLoads = GameKit::Error{1, "offline"};
    GameCenterRequestAchievements();
    EXPECT_EQ(Calls{"AchievementCallbackWrapper()"}, m_Target.TakeCalls());
}

TEST_F(GameCenterTest, ScoresReportAndLoadIntoTheLeaderboardObject)
{
    auto service = InstallService();
    service->authenticated = true;
    service->leaderboardResult.scores = {GameKit::Score{"board", 300, 5.0, "300", "G:1", 1},
                                         GameKit::Score{"board", 200, 5.0, "200", "G:2", 2}};
    // The first score doubles as the local player's, which is why the value 300 appears in
    // SetLocalScore below.
    service->leaderboardResult.localPlayerScore = service->leaderboardResult.scores[0];
    service->leaderboardResult.maxRange = 40;
    service->leaderboardResult.title = "Best";
    GameCenterReportScore(300, "board");
    ASSERT_EQ(1u, service->reportedScores.size());
    EXPECT_EQ(300, service->reportedScores[0].value);
    EXPECT_EQ(std::vector<Calls>{Calls{"ScoreCallbackWrapper(1)"}}, DrainFrames());

    // The loader passes this owner back with each result, which the target records as "A".
    GameCenterScoreLoader* loader = GameCenterCreateScoreLoader(&m_Target.boardA);
    {
        LogCapture log;
        GameCenterScoreLoaderLoad(loader, "board", 1, 10, 0, 2);
        EXPECT_TRUE(log.Contains("Nr 1: G:2 - 200 - 1970-01-01 00:00:05 +0000\n")) << log.Text();
    }
    // The results go to the owner within the load call and the callback follows in a later frame,
    // so the leaderboard object is filled before scripts hear of it.
    EXPECT_EQ((Calls{"A.SetScores(2)", "A.SetLocalScore(300)", "A.SetMaxRange(40)", "A.SetTitle(Best)"}),
              m_Target.TakeCalls());
    EXPECT_EQ(std::vector<Calls>{Calls{"LeaderboardCallbackWrapper(1)"}}, DrainFrames());
    ASSERT_EQ(1u, service->leaderboardQueries.size());
    EXPECT_EQ(10, service->leaderboardQueries[0].rangeLength);

    service->failLoads = GameKit::Error{1, "offline"};
    // The same loader is used again after its first load. On failure the owner gets no call at
    // all, and only the queued callback reports 0.
    GameCenterScoreLoaderLoadWithUsers(loader, "board", 1, {"G:2"});
    EXPECT_TRUE(m_Target.calls.empty());
    EXPECT_EQ(std::vector<Calls>{Calls{"LeaderboardCallbackWrapper(0)"}}, DrainFrames());
    // The service notes a query even when it fails, so entry 1 is the failed one and holds the
    // requested player.
    EXPECT_EQ(std::vector<std::string>{"G:2"}, service->leaderboardQueries[1].playerIDs);
    GameCenterScoreLoaderDispose(loader);

    // This load has no loader or owner. With the failure still scripted, its 0 arrives within the
    // call and not through the queue.
    GameCenterLoadScores("board");
    EXPECT_EQ(Calls{"ScoreLoaderCallbackWrapper(0)"}, m_Target.TakeCalls());
}

// The loader's own steps: a request for users keeps them until a plain Init, Load passes
// what it is given, the owner can change, and Release drops the request.
TEST_F(GameCenterTest, ScoreLoaderStepsSetUpTheRequestAndReleaseIt)
{
    auto service = InstallService();
    service->authenticated = true;
    service->leaderboardResult.scores = {GameKit::Score{"board", 1, 0.0, "1", "G:1", 1}};
    GameCenterScoreLoader* loader = GameCenterCreateScoreLoader(&m_Target.boardA);
    // The IDs are kept for the next Load, and the query carries both, although only G:1 has a
    // score.
    loader->InitWithUsers({"G:1", "G:3"});
    // Changed between setting up and loading: the loader was made for A, yet the results below go
    // to B.
    loader->SetOwner(&m_Target.boardB);
    loader->Load("board", 5, 20, 1, 0);
    ASSERT_EQ(1u, service->leaderboardQueries.size());
    EXPECT_EQ((std::vector<std::string>{"G:1", "G:3"}), service->leaderboardQueries[0].playerIDs);
    EXPECT_EQ(5, service->leaderboardQueries[0].rangeLocation);
    EXPECT_EQ(20, service->leaderboardQueries[0].rangeLength);
    EXPECT_EQ(1, service->leaderboardQueries[0].playerScope);
    EXPECT_EQ(0, service->leaderboardQueries[0].timeScope);
    // No local score was scripted, so SetLocalScore is left out, while the maximum range and the
    // title are passed on with their defaults, 0 and empty.
    EXPECT_EQ((Calls{"B.SetScores(1)", "B.SetMaxRange(0)", "B.SetTitle()"}), m_Target.TakeCalls());
    DrainFrames();

    // A plain Init forgets the two users; the second query below therefore has an empty player
    // list.
    loader->Init();
    // Deferring holds the load open, so that IsLoading can be seen as true and Release can strike
    // in the middle of it.
    service->deferCompletions = true;
    loader->Load("board", 1, 10, 0, 2);
    EXPECT_TRUE(service->leaderboardQueries[1].playerIDs.empty());
    EXPECT_TRUE(loader->IsLoading());
    loader->Release();
    EXPECT_FALSE(loader->IsLoading());
    GameCenterScoreLoaderDispose(loader);
    // The completion of the released request runs only now, after its loader was disposed of, so
    // it has to cope with the loader being gone.
    service->RunPending();
    DrainFrames();
}

TEST_F(GameCenterTest, LoaderDisposedMidLoadOrReplacedReachesNobody)
{
    auto service = InstallService();
    service->authenticated = true;
    service->deferCompletions = true;
    service->leaderboardResult.scores = {GameKit::Score{"board", 1, 0.0, "1", "G:1", 1}};
    GameCenterScoreLoader* first = GameCenterCreateScoreLoader(&m_Target.boardA);
    GameCenterScoreLoaderLoad(first, "board", 1, 10, 0, 2);
    EXPECT_TRUE(GameCenterScoreLoaderLoading(first));
    GameCenterScoreLoader* second = GameCenterCreateScoreLoader(&m_Target.boardB);
    GameCenterScoreLoaderLoad(second, "board", 1, 10, 0, 2);
    // The request of this loader is still pending in the service, so its completion arrives below
    // with no loader to report to.
    GameCenterScoreLoaderDispose(first);

    std::thread completions([&] { service->RunPending(); });
    completions.join();
    // The completions ran on another thread and made no call there; what they brought waits for a
    // frame on the main thread.
    EXPECT_TRUE(m_Target.calls.empty());
    std::vector<Calls> frames = DrainFrames();
    // Two requests were completed, but both frames belong to the second loader: one for its
    // results and one for its callback. The disposed loader makes no call and takes up no frame.
    ASSERT_EQ(2u, frames.size());
    EXPECT_EQ((Calls{"B.SetScores(1)", "B.SetMaxRange(0)", "B.SetTitle()"}), frames[0]);
    EXPECT_EQ(Calls{"LeaderboardCallbackWrapper(1)"}, frames[1]);
    EXPECT_FALSE(GameCenterScoreLoaderLoading(second));
    GameCenterScoreLoaderDispose(second);
    // Disposing of a null loader has to be accepted.
    GameCenterScoreLoaderDispose(nullptr);
    EXPECT_FALSE(m_Target.offMainThread);
}
