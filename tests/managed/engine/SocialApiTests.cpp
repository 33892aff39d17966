// The social API as scripts use it: without Game Center every request fails at once; with
// a scripted Game Center the layer's results reach the script callbacks through the
// platform's handlers, converted into profiles, achievements, scores and leaderboards.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "bindings/engine/EngineBindings.h"
#include "managed/engine/GameCenterPlatform.h"
#include "Runtime/Platform/GameCenter.h"
#include "platform/gamekit/ScriptedGameKit.h"

#include <memory>

namespace SocialApiTests
{
using namespace ZozezEngine;
using namespace ZozezEngine::SocialPlatforms;
using namespace ZozezEngine::SocialPlatforms::GameCenter;
ZZ_MANAGED_NAMESPACE("SocialApiTests");

namespace
{
std::vector<std::string> s_Seen;

std::string Utf8(System::String* text)
{
    return text != nullptr ? Managed::ToUtf8(text) : "<null>";
}

class Callbacks : public System::Object
{
    ZZ_CLASS(Callbacks, System::Object);

public:
    static void OnBool(bool value) { s_Seen.push_back(value ? "true" : "false"); }
    ZZ_METHOD(OnBool);
    static void OnAchievements(Managed::Array<Achievement*>* list)
    {
        std::string text = "achievements:";
        for (Achievement* a : *list)
            text += " " + Utf8(a->get_id()) + "=" + std::to_string(static_cast<int>(a->get_percentCompleted()));
        s_Seen.push_back(text);
    }
    ZZ_METHOD(OnAchievements);
    static void OnDescriptions(Managed::Array<AchievementDescription*>* list)
    {
        std::string text = "descriptions:";
        for (AchievementDescription* d : *list)
            text += " " + Utf8(d->get_id()) + "/" + Utf8(d->get_title()) + "/" + std::to_string(d->get_points()) +
                    (d->get_image() != nullptr ? "/image" : "/none");
        s_Seen.push_back(text);
    }
    ZZ_METHOD(OnDescriptions);
    static void OnScores(Managed::Array<Score*>* list)
    {
        std::string text = "scores:";
        for (Score* s : *list)
            text += " " + Utf8(s->get_userID()) + "=" + std::to_string(s->get_value());
        s_Seen.push_back(text);
    }
    ZZ_METHOD(OnScores);
    static void OnUsers(Managed::Array<UserProfile*>* list)
    {
        std::string text = "users:";
        for (UserProfile* p : *list)
            text += " " + Utf8(p->get_userName()) + (p->get_isFriend() ? "(friend)" : "");
        s_Seen.push_back(text);
    }
    ZZ_METHOD(OnUsers);
};

template <class Delegate> Delegate* Callback(const char* method)
{
    return static_cast<Delegate*>(Managed::CreateDelegate(
        Managed::ClassOf<Delegate>(), nullptr, Managed::FindMethod(Managed::ClassOf<Callbacks>(), method, 1, 0)));
}

std::vector<std::string> TakeSeen()
{
    std::vector<std::string> seen;
    seen.swap(s_Seen);
    return seen;
}
} // namespace

class SocialApiTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        static bool registered = false;
        if (!registered)
        {
            Managed::RegisterClass<Callbacks>(Managed::CreateImage("SocialApiTests.dll"));
            registered = true;
        }
        ResetGameCenterForTests();
        InstallGameCenterScriptTarget();
        GameKit::InstallScriptedGameKit(nullptr);
        GameCenterPlatform::ResetForTests();
        s_Seen.clear();
    }
    void TearDown() override
    {
        ResetGameCenterForTests();
        InstallGameCenterScriptTarget();
        GameKit::InstallScriptedGameKit(nullptr);
        ManagedApiTest::TearDown();
    }
    std::shared_ptr<GameKit::ScriptedGameKit> InstallService()
    {
        auto service = std::make_shared<GameKit::ScriptedGameKit>();
        GameKit::InstallScriptedGameKit(service);
        return service;
    }
    // The player loop's share: every queued callback, one per frame.
    static void DrainQueue()
    {
        for (int i = 0; i < 50 && GetQueuedGameCenterCallbackCount() > 0; ++i)
            RunNextGameCenterCallback();
    }
    void SignIn(const std::shared_ptr<GameKit::ScriptedGameKit>& service)
    {
        service->photos[service->playerID] = GameKit::Photo{{}, 76.0F, 76.0F};
        Social::get_localUser()->Authenticate(Callback<BoolCallback>("OnBool"));
        DrainQueue();
        ASSERT_EQ(std::vector<std::string>{"true"}, TakeSeen());
    }
};

TEST_F(SocialApiTest, WithoutGameCenterSignInFailsAtOnceAndGuardedRequestsAnswerEmpty)
{
    EXPECT_EQ(Social::get_Active(), Social::get_Active());
    LocalUser* user = Social::get_localUser();
    EXPECT_EQ(SocialTexts::kUserID, Utf8(user->get_id()));
    EXPECT_FALSE(user->get_authenticated());
    EXPECT_EQ(0, user->get_friends()->Length());

    user->Authenticate(Callback<BoolCallback>("OnBool"));
    EXPECT_EQ(std::vector<std::string>{"false"}, TakeSeen()) << "called back before Authenticate returns";
    EXPECT_EQ(0u, GetQueuedGameCenterCallbackCount());
    EXPECT_EQ("", Utf8(user->get_userName()));

    Leaderboard* board = Social::CreateLeaderboard();
    Social::ReportScore(10, Text("board"), Callback<BoolCallback>("OnBool"));
    Social::ReportProgress(Text("a"), 50.0, Callback<BoolCallback>("OnBool"));
    Social::LoadAchievements(Callback<AchievementsCallback>("OnAchievements"));
    Social::LoadAchievementDescriptions(Callback<AchievementDescriptionsCallback>("OnDescriptions"));
    Social::LoadScores(Text("board"), Callback<ScoresCallback>("OnScores"));
    Social::get_Active()->LoadUsers(Managed::Array<System::String*>::New(0), Callback<UserProfilesCallback>("OnUsers"));
    board->LoadScores(Callback<BoolCallback>("OnBool"));
    EXPECT_FALSE(board->get_loading());
    EXPECT_EQ((std::vector<std::string>{"false", "false", "achievements:", "descriptions:", "scores:", "users:",
                                        "false"}),
              TakeSeen());
    EXPECT_EQ(0u, GetQueuedGameCenterCallbackCount());

    // Before sign-in each photo read is a new blank texture.
    Texture2D* first = GameCenterPlatform::Internal_UserImage();
    Texture2D* second = GameCenterPlatform::Internal_UserImage();
    ASSERT_NE(nullptr, first);
    EXPECT_NE(first, second);
    EXPECT_EQ(76, second->get_width());
    GameCenterPlatform::ShowDefaultAchievementBanner(true);
    EXPECT_TRUE(GameCenterShowsDefaultBanner());
}

TEST_F(SocialApiTest, SignInRefreshesTheLocalUserBeforeTheScriptHearsOfIt)
{
    auto service = InstallService();
    service->alias = "Ada";
    service->playerID = "G:7";
    service->underage = true;
    SignIn(service);
    LocalUser* user = Social::get_localUser();
    EXPECT_TRUE(user->get_authenticated());
    EXPECT_EQ("Ada", Utf8(user->get_userName()));
    EXPECT_EQ("G:7", Utf8(user->get_id()));
    EXPECT_TRUE(user->get_underage());
    EXPECT_NE(nullptr, user->get_image());

    service->friendIDs = {"G:8"};
    service->players["G:8"] = GameKit::Player{"Bob", "G:8", true, "Bob"};
    user->LoadFriends(Callback<BoolCallback>("OnBool"));
    DrainQueue();
    EXPECT_EQ(std::vector<std::string>{"true"}, TakeSeen());
    ASSERT_EQ(1, user->get_friends()->Length());
    EXPECT_EQ("Bob", Utf8((*user->get_friends())[0]->get_userName()));
    EXPECT_TRUE((*user->get_friends())[0]->get_isFriend());
}

TEST_F(SocialApiTest, AchievementsAndScoresReachTheirCallbacksConverted)
{
    auto service = InstallService();
    SignIn(service);
    service->descriptions = {{"first", "First", "done", "not yet", false, 10}};
    service->achievementImages["first"] = GameKit::Photo{{}, 76.0F, 76.0F};
    service->achievements = {{"first", 100.0, true, false, 0.0, false}, {"second", 25.0, false, true, 0.0, false}};

    Social::LoadAchievementDescriptions(Callback<AchievementDescriptionsCallback>("OnDescriptions"));
    Social::LoadAchievements(Callback<AchievementsCallback>("OnAchievements"));
    Social::ReportScore(42, Text("board"), Callback<BoolCallback>("OnBool"));
    DrainQueue();
    const std::vector<std::string> seen = TakeSeen();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "descriptions: first/First/10/image"), seen.end()) << seen.size();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "achievements: first=100 second=25"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "true"), seen.end());
    ASSERT_EQ(1u, service->reportedScores.size());
    EXPECT_EQ(42, service->reportedScores[0].value);
    EXPECT_EQ("board", service->reportedScores[0].category);
}

TEST_F(SocialApiTest, LeaderboardLoadFillsTheBoardAndReloadingFreesTheFormerLoader)
{
    auto service = InstallService();
    SignIn(service);
    GameKit::Score top;
    top.category = "board";
    top.value = 5000000000LL;
    top.playerID = "G:2";
    top.rank = 1;
    service->leaderboardResult.scores = {top};
    service->leaderboardResult.localPlayerScore = top;
    service->leaderboardResult.maxRange = 30;
    service->leaderboardResult.title = "Best";
    service->deferCompletions = true;

    Leaderboard* board = Social::CreateLeaderboard();
    board->set_id(Text("board"));
    board->LoadScores(Callback<BoolCallback>("OnBool"));
    EXPECT_TRUE(board->get_loading());
    ASSERT_EQ(1u, service->leaderboardQueries.size());
    EXPECT_EQ(1, service->leaderboardQueries[0].rangeLocation);
    EXPECT_EQ(10, service->leaderboardQueries[0].rangeLength);
    EXPECT_EQ(2, service->leaderboardQueries[0].timeScope);

    service->RunPending();
    DrainQueue();
    EXPECT_FALSE(board->get_loading());
    EXPECT_EQ(std::vector<std::string>{"true"}, TakeSeen());
    ASSERT_EQ(1, board->get_scores()->Length());
    EXPECT_EQ(5000000000LL, (*board->get_scores())[0]->get_value());
    EXPECT_EQ("G:2", Utf8((*board->get_scores())[0]->get_userID()));
    EXPECT_EQ(30u, board->get_maxRange());
    EXPECT_EQ("Best", Utf8(board->get_title()));

    // A filtered board asks for those players; a loader object loaded again and disposed
    // twice stays sound.
    auto* users = Managed::Array<System::String*>::New(1);
    (*users)[0] = Text("G:2");
    board->SetUserFilter(users);
    board->LoadScores(Callback<BoolCallback>("OnBool"));
    ASSERT_EQ(2u, service->leaderboardQueries.size());
    EXPECT_EQ(std::vector<std::string>{"G:2"}, service->leaderboardQueries[1].playerIDs);
    GcLeaderboard* loader = GcLeaderboard::New(board);
    loader->Internal_LoadScores(Text("board"), 1, 5, 0, 2);
    loader->Internal_LoadScores(Text("board"), 1, 5, 0, 2);
    loader->Dispose();
    loader->Dispose();
    EXPECT_FALSE(loader->Loading());
    service->RunPending();
    DrainQueue();
    EXPECT_EQ(std::vector<std::string>{"true"}, TakeSeen()) << "only the board's own second load reports";
}

TEST_F(SocialApiTest, RecordsConvertAsTheLayerWritesThem)
{
    GameCenter::GcScoreData score{};
    score.m_Category = Text("board");
    score.m_ValueLow = 2147483648u;
    score.m_ValueHigh = 0;
    EXPECT_EQ(2147483648LL, score.ToScore()->get_value());
    score.m_ValueLow = 0xFFFFFFFFu;
    score.m_ValueHigh = -1;
    EXPECT_EQ(-1, score.ToScore()->get_value());

    GameCenter::GcAchievementData achievement{};
    achievement.m_Identifier = Text("a");
    achievement.m_Hidden = 2;
    Achievement* converted = achievement.ToAchievement();
    EXPECT_TRUE(converted->get_hidden());
    EXPECT_EQ(System::DateTime::kUnixEpochTicks, converted->get_lastReportedDate().get_Ticks());
    achievement.m_LastReportedDate = -1;
    EXPECT_EQ(System::DateTime::kUnixEpochTicks - System::DateTime::kTicksPerSecond,
              achievement.ToAchievement()->get_lastReportedDate().get_Ticks());

    GameCenter::GcUserProfileData user{};
    user.userName = Text("Cy");
    user.isFriend = 2;
    EXPECT_FALSE(user.ToUserProfile()->get_isFriend());
    auto* profiles = Managed::Array<UserProfile*>::New(1);
    user.AddToArray(profiles, 1);
    EXPECT_EQ(nullptr, (*profiles)[0]) << "an index at the length stores nothing";
    user.AddToArray(profiles, 0);
    EXPECT_EQ("Cy", Utf8((*profiles)[0]->get_userName()));

    GcLeaderboard* boardless = GcLeaderboard::New(nullptr);
    boardless->SetMaxRange(3);
    boardless->SetScores(Managed::Array<GameCenter::GcScoreData>::New(1));
    EXPECT_FALSE(boardless->Contains(Social::CreateLeaderboard())) << "results without a board are dropped";

    for (const auto& [flags, front] : {std::pair{1, true}, std::pair{3, true}, std::pair{2, false}})
    {
        WebCamDevice device{};
        device.m_Flags = flags;
        EXPECT_EQ(front, device.get_isFrontFacing()) << flags;
    }

    Score* fresh = Score::New(Text("board"), 3);
    EXPECT_EQ(-1, fresh->get_rank());
    EXPECT_EQ("", Utf8(fresh->get_formattedValue()));
}
} // namespace SocialApiTests
