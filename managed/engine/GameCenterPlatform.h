/*
 * Declares the record layouts, the static state and the entry points that scripts, the platform
 * and the engine's layer share. All request state sits in statics of GameCenterPlatform, so the
 * handlers need no object, and all platform objects share one set of callbacks, caches and one
 * local user. Results for a board take another path: they arrive on a GcLeaderboard object, which
 * passes them to the board it was created with. Members reached by name depend on their ZZ_ line
 * as well as on the C++ declaration.
 */
#pragma once
// ZozezEngine.SocialPlatforms.GameCenter: the Game Center platform behind `Social`. Requests
// go to the engine's Game Center layer through internal calls; the script's callback of
// each kind is kept in a static and called when the layer calls the platform's static
// handlers by name (always on the main thread). The four plain records are what the layer
// writes; each converts into the social data object scripts see. `GcLeaderboard` is one
// leaderboard load, holding the layer's score loader in its first field.

#include "managed/engine/Social.h"

#include "platform/runtime/List.h"

namespace ZozezEngine::SocialPlatforms::GameCenter
{
ZZ_MANAGED_NAMESPACE("ZozezEngine.SocialPlatforms.GameCenter");

// Seconds since 1970-01-01 00:00:00 as a date.
System::DateTime DateFromUnixSeconds(int32_t seconds);

// The layer fills this record, so the order and types of its fields are a contract with it and
// cannot be changed on this side alone. The same holds for the three records below.
struct GcUserProfileData
{
    ZZ_STRUCT(GcUserProfileData);

public:
    ZZ_FIELD(System::String*, userName);
    ZZ_FIELD(System::String*, userID);
    // An integer flag: 1 is true and any other value is false.
    ZZ_FIELD(int32_t, isFriend);
    ZZ_FIELD(ZozezEngine::Texture2D*, image);

    UserProfile* ToUserProfile();
    ZZ_METHOD(ToUserProfile);
    // Stores the profile at index; an index outside the array is logged and stores nothing.
    void AddToArray(Managed::Array<UserProfile*>*& array, int32_t index);
    ZZ_METHOD(AddToArray);
};

struct GcAchievementDescriptionData
{
    ZZ_STRUCT(GcAchievementDescriptionData);

public:
    ZZ_FIELD(System::String*, m_Identifier);
    ZZ_FIELD(System::String*, m_Title);
    // A picture that arrives later does not come through this field;
    // SetAchievementDescriptionImage puts it on the converted object instead.
    ZZ_FIELD(ZozezEngine::Texture2D*, m_Image);
    ZZ_FIELD(System::String*, m_AchievedDescription);
    ZZ_FIELD(System::String*, m_UnachievedDescription);
    // An integer flag: 0 is visible and any other value is hidden.
    ZZ_FIELD(int32_t, m_Hidden);
    ZZ_FIELD(int32_t, m_Points);

    AchievementDescription* ToAchievementDescription();
    ZZ_METHOD(ToAchievementDescription);
};

struct GcAchievementData
{
    ZZ_STRUCT(GcAchievementData);

public:
    ZZ_FIELD(System::String*, m_Identifier);
    ZZ_FIELD(double, m_PercentCompleted);
    ZZ_FIELD(int32_t, m_Completed);
    ZZ_FIELD(int32_t, m_Hidden);
    // Signed 32-bit seconds, so the last date it can hold is 2038-01-19 03:14:07. Negative values
    // give dates before 1970.
    ZZ_FIELD(int32_t, m_LastReportedDate);

    Achievement* ToAchievement();
    ZZ_METHOD(ToAchievement);
};

struct GcScoreData
{
    ZZ_STRUCT(GcScoreData);

public:
    ZZ_FIELD(System::String*, m_Category);
    // Must stay unsigned. As a signed field, a low half of 0x80000000 would be sign-extended when
    // combined and would set all the upper 32 bits of the score.
    ZZ_FIELD(uint32_t, m_ValueLow);
    // Carries the sign of the whole score, so a negative value here makes the score negative.
    ZZ_FIELD(int32_t, m_ValueHigh);
    ZZ_FIELD(int32_t, m_Date);
    ZZ_FIELD(System::String*, m_FormattedValue);
    ZZ_FIELD(System::String*, m_PlayerID);
    ZZ_FIELD(int32_t, m_Rank);

    Score* ToScore();
    ZZ_METHOD(ToScore);
};

// One leaderboard load: the layer's score loader (null before the load and after disposal)
// and the board the results go to (results for a null board are dropped). Disposed by its
// finaliser.
class GcLeaderboard : public System::Object
{
    ZZ_CLASS(GcLeaderboard, System::Object);

public:
    // Has to stay the first field, since that is where the layer's score loader is held. The C++
    // code here only tests it for null, in the finaliser.
    ZZ_PRIVATE_FIELD(void*, m_InternalLeaderboard);
    // Set once in New and used both as the target of the results and as the key by which
    // GetLoading finds this loader.
    ZZ_PRIVATE_FIELD(Leaderboard*, m_GenericLeaderboard);

    static GcLeaderboard* New(Leaderboard* board);
    // Compares pointers, not ids: two boards with the same id are different boards here.
    bool Contains(Leaderboard* board) { return m_GenericLeaderboard == board; }
    ZZ_METHOD(Contains);

    // What the layer calls when the load completes.
    void SetScores(Managed::Array<GcScoreData>* scores);
    // These four methods write straight into the board, so a script holding the board sees the
    // results there. The script's callback is a separate step, made by LeaderboardCallbackWrapper.
    ZZ_METHOD(SetScores);
    void SetLocalScore(GcScoreData score);
    ZZ_METHOD(SetLocalScore);
    void SetMaxRange(uint32_t maxRange);
    ZZ_METHOD(SetMaxRange);
    void SetTitle(System::String* title);
    ZZ_METHOD(SetTitle);

    void Internal_LoadScores(System::String* category, int32_t from, int32_t count, int32_t userScope,
                             int32_t timeScope);
    ZZ_METHOD(Internal_LoadScores);
    void Internal_LoadScoresWithUsers(System::String* category, int32_t timeScope,
                                      Managed::Array<System::String*>* userIDs);
    // Takes no range and no user scope, because the ids already say whose scores are wanted.
    ZZ_METHOD(Internal_LoadScoresWithUsers);
    bool Loading();
    ZZ_METHOD(Loading);
    void Dispose();
    // An explicit Dispose makes its internal call without the null test that ZzFinalize applies,
    // and the two use different internal calls.
    ZZ_METHOD(Dispose);

    static void ZzFinalize(System::Object* object);
};

class GameCenterPlatform : public System::Object
{
    ZZ_CLASS(GameCenterPlatform, System::Object);

public:
    ZZ_IMPLEMENTS(ISocialPlatform);
    // Each callback slot is filled by its operation and read by its handler, which leaves it set
    // afterwards. A null slot means the handler calls nothing.
    ZZ_STATIC_FIELD(BoolCallback*, s_AuthenticateCallback);
    ZZ_STATIC_FIELD(BoolCallback*, s_FriendsCallback);
    ZZ_STATIC_FIELD(AchievementDescriptionsCallback*, s_AchievementDescriptionLoaderCallback);
    ZZ_STATIC_FIELD(AchievementsCallback*, s_AchievementLoaderCallback);
    ZZ_STATIC_FIELD(BoolCallback*, s_ProgressCallback);
    ZZ_STATIC_FIELD(BoolCallback*, s_ScoreCallback);
    // Answers a load by category; s_ScoreCallback above answers a reported score.
    ZZ_STATIC_FIELD(ScoresCallback*, s_ScoreLoaderCallback);
    ZZ_STATIC_FIELD(BoolCallback*, s_LeaderboardCallback);
    ZZ_STATIC_FIELD(UserProfilesCallback*, s_UsersCallback);
    // This array and the two below are sized by their Clear handler and filled entry by entry. An
    // entry is null until its Set handler has run, so code that reads them between those steps
    // must expect nulls.
    ZZ_STATIC_FIELD(Managed::Array<AchievementDescription*>*, s_adCache);
    ZZ_STATIC_FIELD(Managed::Array<UserProfile*>*, s_friends);
    ZZ_STATIC_FIELD(Managed::Array<UserProfile*>*, s_users);
    ZZ_STATIC_FIELD(BoolCallback*, s_ResetAchievements);
    // Null until get_localUser first runs. RefreshLocalUser and the friends handler raise if they
    // need it earlier.
    ZZ_STATIC_FIELD(LocalUser*, m_LocalUser);
    // Holds a loader for each board load that passed the sign-in check, in the order they were
    // started.
    ZZ_STATIC_FIELD(System::Collections::Generic::List<GcLeaderboard*>*, m_GcBoards);
    // Guards InitialiseStatics, so the arrays and the list are built once and then kept until
    // ResetForTests.
    ZZ_STATIC_FIELD(bool, s_Initialised);

    void Ctor() {}
    ZZ_CONSTRUCTOR(Ctor);
    static GameCenterPlatform* New();
    // The class's start state: empty arrays and loader list, every callback unset.
    static void InitialiseStatics();
    static void ResetForTests();

    // Platform operations.
    void Authenticate(LocalUser* user, BoolCallback* callback);
    ZZ_METHOD(Authenticate);
    void LoadFriends(LocalUser* user, BoolCallback* callback);
    ZZ_METHOD(LoadFriends);
    void LoadAchievementDescriptions(AchievementDescriptionsCallback* callback);
    ZZ_METHOD(LoadAchievementDescriptions);
    void ReportProgress(System::String* id, double progress, BoolCallback* callback);
    ZZ_METHOD(ReportProgress);
    void LoadAchievements(AchievementsCallback* callback);
    ZZ_METHOD(LoadAchievements);
    void ReportScore(int64_t score, System::String* board, BoolCallback* callback);
    ZZ_METHOD(ReportScore);
    void LoadScoresByCategory(System::String* category, ScoresCallback* callback);
    // Registered as LoadScores, the name the board version below also uses; the parameters tell
    // the two apart. The C++ name differs so that each can be referred to without ambiguity.
    ZZ_METHOD_NAMED("LoadScores", LoadScoresByCategory);
    void LoadScores(Leaderboard* board, BoolCallback* callback);
    ZZ_METHOD(LoadScores);
    bool GetLoading(Leaderboard* board);
    ZZ_METHOD(GetLoading);
    void LoadUsers(Managed::Array<System::String*>* userIDs, UserProfilesCallback* callback);
    ZZ_METHOD(LoadUsers);
    void ShowAchievementsUI();
    ZZ_METHOD(ShowAchievementsUI);
    void ShowLeaderboardUI();
    ZZ_METHOD(ShowLeaderboardUI);
    // The new board is not yet known to the platform. GetLoading answers false for it until it has
    // been given to LoadScores.
    Leaderboard* CreateLeaderboard() { return Leaderboard::New(); }
    ZZ_METHOD(CreateLeaderboard);
    Achievement* CreateAchievement() { return Achievement::New(); }
    ZZ_METHOD(CreateAchievement);
    LocalUser* get_localUser();
    ZZ_METHOD(get_localUser);

    static void ResetAllAchievements(BoolCallback* callback);
    ZZ_METHOD(ResetAllAchievements);
    static void ShowDefaultAchievementBanner(bool value);
    ZZ_METHOD(ShowDefaultAchievementBanner);
    static void ShowLeaderboardUIFor(System::String* leaderboardID, TimeScope timeScope);
    // Shares the registered name ShowLeaderboardUI with the version that takes no arguments.
    ZZ_METHOD_NAMED("ShowLeaderboardUI", ShowLeaderboardUIFor);

    // Handlers the engine's Game Center layer calls by name.
    static void AuthenticateCallbackWrapper(int32_t result);
    // The registered name is what the layer looks up, so renaming a handler means changing the
    // layer as well.
    ZZ_METHOD(AuthenticateCallbackWrapper);
    static void FriendsCallbackWrapper(int32_t result);
    ZZ_METHOD(FriendsCallbackWrapper);
    // A second name for the same step: both names attach the friends and call the same slot.
    static void TriggerFriendsCallbackWrapper(int32_t result) { FriendsCallbackWrapper(result); }
    ZZ_METHOD(TriggerFriendsCallbackWrapper);
    static void ClearFriends(int32_t size);
    // The order for friends is ClearFriends with the count, SetFriends for each index,
    // SetFriendImage for entries already stored, then the friends callback handler. Users and
    // achievement descriptions follow the same pattern.
    ZZ_METHOD(ClearFriends);
    static void SetFriends(GcUserProfileData data, int32_t index);
    ZZ_METHOD(SetFriends);
    static void SetFriendImage(ZozezEngine::Texture2D* texture, int32_t index);
    ZZ_METHOD(SetFriendImage);
    static void ClearUsers(int32_t size);
    ZZ_METHOD(ClearUsers);
    static void SetUser(GcUserProfileData data, int32_t index);
    ZZ_METHOD(SetUser);
    static void SetUserImage(ZozezEngine::Texture2D* texture, int32_t index);
    ZZ_METHOD(SetUserImage);
    static void TriggerUsersCallbackWrapper();
    ZZ_METHOD(TriggerUsersCallbackWrapper);
    static void ClearAchievementDescriptions(int32_t size);
    ZZ_METHOD(ClearAchievementDescriptions);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t index);
    ZZ_METHOD(SetAchievementDescription);
    static void SetAchievementDescriptionImage(ZozezEngine::Texture2D* texture, int32_t index);
    ZZ_METHOD(SetAchievementDescriptionImage);
    static void TriggerAchievementDescriptionCallback();
    ZZ_METHOD(TriggerAchievementDescriptionCallback);
    static void AchievementCallbackWrapper(Managed::Array<GcAchievementData>* result);
    // Achievements come as one finished array in a single call, so they need no Clear or Set
    // handlers and no static cache.
    ZZ_METHOD(AchievementCallbackWrapper);
    static void ProgressCallbackWrapper(bool success);
    ZZ_METHOD(ProgressCallbackWrapper);
    static void ScoreCallbackWrapper(bool success);
    ZZ_METHOD(ScoreCallbackWrapper);
    static void ScoreLoaderCallbackWrapper(Managed::Array<GcScoreData>* result);
    ZZ_METHOD(ScoreLoaderCallbackWrapper);
    static void LeaderboardCallbackWrapper(bool success);
    ZZ_METHOD(LeaderboardCallbackWrapper);
    static void TriggerResetAchievementCallback(bool result);
    ZZ_METHOD(TriggerResetAchievementCallback);

    // The internal calls.
    static void Internal_Authenticate();
    static bool Internal_Authenticated();
    static System::String* Internal_UserName();
    static System::String* Internal_UserID();
    static bool Internal_Underage();
    static ZozezEngine::Texture2D* Internal_UserImage();
    static void Internal_LoadFriends();
    static void Internal_LoadAchievementDescriptions();
    static void Internal_LoadAchievements();
    static void Internal_ReportProgress(System::String* id, double progress);
    static void Internal_ReportScore(int64_t score, System::String* category);
    static void Internal_LoadScores(System::String* category);
    static void Internal_ShowAchievementsUI();
    static void Internal_ShowLeaderboardUI();
    static void Internal_LoadUsers(Managed::Array<System::String*>* userIDs);
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool value);
    static void Internal_ShowSpecificLeaderboardUI(System::String* leaderboardID, int32_t timeScope);

private:
    // More than a plain query: it can create and refresh the local user, and it logs a message
    // when it returns false.
    static bool CheckAuthenticated();
    static void RefreshLocalUser();
    // The array pointer is passed by reference so that one helper can replace either s_friends or
    // s_users.
    static void ResizeUserArray(Managed::Array<UserProfile*>*& array, int32_t size);
    static void SetUserImageAt(Managed::Array<UserProfile*>*& array, ZozezEngine::Texture2D* texture, int32_t index);
};
} // namespace ZozezEngine::SocialPlatforms::GameCenter

namespace Managed
{
struct Image;
}
// Registers the social facade, data objects and the Game Center platform.
void RegisterSocialClasses(Managed::Image* image);
