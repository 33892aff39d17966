/*
 * Declares the objects that carry social data between scripts and the platform, and the static
 * entry points scripts start from. A request goes from Social, LocalUser or Leaderboard to the
 * platform held by ActivePlatform, mostly with a callback; results are then read from the data
 * objects' getters or arrive through the callback. The inline setters store what they are given
 * without checks, and arrays and images are kept as pointers, so they are shared with the caller.
 * The ZZ_ lines name the members beside them and have to be renamed with them.
 */
#pragma once
// ZozezEngine.SocialPlatforms: the social facade scripts call (`Social`), the holder of the
// one active platform (always the Game Center platform), the interfaces the platform works
// against and the plain data objects it fills: profiles, the local user, achievements and
// their descriptions, scores and leaderboards. Main thread.

#include "managed/engine/ManagedBase.h"
#include "managed/engine/Texture.h"

#include "platform/runtime/Stopwatch.h"

namespace ZozezEngine::SocialPlatforms
{
ZZ_MANAGED_NAMESPACE("ZozezEngine.SocialPlatforms");

// UserProfile::ToString writes the number, so changing a value also changes that text: Offline
// appears as 3.
enum class UserState : int32_t
{
    Online = 0,
    OnlineAndAway = 1,
    OnlineAndBusy = 2,
    Offline = 3,
    Playing = 4,
};
ZZ_ENUM(UserState);

// Whose scores a board covers. A new Leaderboard starts with Global, which its text shows as 0.
enum class UserScope : int32_t
{
    Global = 0,
    FriendsOnly = 1,
};
ZZ_ENUM(UserScope);

// The period a board covers. A new Leaderboard starts with AllTime, which its text shows as 2.
enum class TimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};
ZZ_ENUM(TimeScope);

// A start and a length, not a start and an end: from 11 with count 10 means ranks 11 to 20. The
// values are stored unchecked, so a zero or negative count is kept as given.
struct Range
{
    ZZ_STRUCT(Range);

public:
    ZZ_FIELD(int32_t, from);
    ZZ_FIELD(int32_t, count);

    void Ctor(int32_t fromValue, int32_t valueCount)
    {
        from = fromValue;
        count = valueCount;
    }
    ZZ_CONSTRUCTOR(Ctor);
};

// Completion callbacks: void (bool), void (T[]).
class BoolCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(BoolCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
// The array callbacks add no members of their own. They are separate types so that a method can
// demand one kind: Social::LoadScores takes a ScoresCallback and won't accept this one.
class AchievementDescriptionsCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(AchievementDescriptionsCallback, System::MulticastDelegate,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class AchievementsCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(AchievementsCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class ScoresCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ScoresCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class UserProfilesCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(UserProfilesCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// The seven interfaces list no methods here; a data class is tied to its own by ZZ_IMPLEMENTS, for
// example UserProfile to IUserProfile.
struct ISocialPlatform
{
    ZZ_INTERFACE(ISocialPlatform);
};
struct ILocalUser
{
    ZZ_INTERFACE(ILocalUser);
};
struct IUserProfile
{
    ZZ_INTERFACE(IUserProfile);
};
struct IAchievement
{
    ZZ_INTERFACE(IAchievement);
};
struct IAchievementDescription
{
    ZZ_INTERFACE(IAchievementDescription);
};
struct IScore
{
    ZZ_INTERFACE(IScore);
};
struct ILeaderboard
{
    ZZ_INTERFACE(ILeaderboard);
};

// Texts of new objects and of the text forms.
struct SocialTexts
{
    static constexpr const char* kUserName = "Uninitialized";
    // Shared by new profiles and by scores made without a user, so a short-form Score carries the
    // same user identifier as a placeholder profile.
    static constexpr const char* kUserID = "0";
    static constexpr const char* kAchievementID = "unknown";
    static constexpr const char* kBoardID = "unknown";
    // Join puts this between fields. A field that contains the same characters isn't escaped, so
    // the texts are for reading, not for parsing.
    static constexpr const char* kSeparator = " - ";
};

// One player's data. The name, identifier and image can be replaced after construction; the friend
// flag and the state have no setter and keep the constructor's values unless a derived class
// writes the fields.
class UserProfile : public System::Object
{
    ZZ_CLASS(UserProfile, System::Object);

public:
    ZZ_IMPLEMENTS(IUserProfile);
    // Family is the .NET metadata word for protected: derived classes such as LocalUser may use
    // these fields.
    ZZ_FIELD_FLAGS(System::String*, m_UserName, Managed::kFieldAttrFamily);
    ZZ_FIELD_FLAGS(System::String*, m_ID, Managed::kFieldAttrFamily);
    ZZ_FIELD_FLAGS(bool, m_IsFriend, Managed::kFieldAttrFamily);
    ZZ_FIELD_FLAGS(UserState, m_State, Managed::kFieldAttrFamily);
    ZZ_FIELD_FLAGS(ZozezEngine::Texture2D*, m_Image, Managed::kFieldAttrFamily);

    // Placeholder name and identifier, not a friend, offline, a blank 32 x 32 image.
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void CtorFull(System::String* name, System::String* id, bool isFriend, UserState state,
                  ZozezEngine::Texture2D* image);
    // .ctor is the .NET name of instance constructors, so this is registered as an overload of
    // Ctor; in C++ it needs its own name and is an ordinary method.
    ZZ_METHOD_NAMED(".ctor", CtorFull);
    static UserProfile* New();
    static UserProfile* New(System::String* name, System::String* id, bool isFriend, UserState state,
                            ZozezEngine::Texture2D* image);

    System::String* get_userName() { return m_UserName; }
    ZZ_METHOD(get_userName);
    System::String* get_id() { return m_ID; }
    ZZ_METHOD(get_id);
    bool get_isFriend() { return m_IsFriend; }
    ZZ_METHOD(get_isFriend);
    UserState get_state() { return m_State; }
    ZZ_METHOD(get_state);
    ZozezEngine::Texture2D* get_image() { return m_Image; }
    ZZ_METHOD(get_image);
    void SetUserName(System::String* name) { m_UserName = name; }
    ZZ_METHOD(SetUserName);
    void SetUserID(System::String* id) { m_ID = id; }
    ZZ_METHOD(SetUserID);
    void SetImage(ZozezEngine::Texture2D* image) { m_Image = image; }
    ZZ_METHOD(SetImage);
    System::String* ToString();
    ZZ_METHOD(ToString);
};

// A profile that adds sign-in state and a friends list. It holds these values but doesn't work
// them out: the Set methods write them, and the platform carries out the requests.
class LocalUser : public UserProfile
{
    ZZ_CLASS(LocalUser, UserProfile);

public:
    ZZ_IMPLEMENTS(ILocalUser);
    ZZ_PRIVATE_FIELD(Managed::Array<UserProfile*>*, m_Friends);
    ZZ_PRIVATE_FIELD(bool, m_Authenticated);
    ZZ_PRIVATE_FIELD(bool, m_Underage);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // Hides both UserProfile::New overloads, so LocalUser::New takes no values; the real name and
    // identifier are put in afterwards with SetUserName and SetUserID.
    static LocalUser* New();

    // Signs in through the active platform; the callback gets whether it worked.
    void Authenticate(BoolCallback* callback);
    ZZ_METHOD(Authenticate);
    // The player's friends through the active platform (the friends array is refreshed).
    void LoadFriends(BoolCallback* callback);
    ZZ_METHOD(LoadFriends);
    // Hands out the array itself, so a caller that writes to its elements changes this user's
    // list.
    Managed::Array<UserProfile*>* get_friends() { return m_Friends; }
    ZZ_METHOD(get_friends);
    bool get_authenticated() { return m_Authenticated; }
    ZZ_METHOD(get_authenticated);
    bool get_underage() { return m_Underage; }
    ZZ_METHOD(get_underage);
    void SetFriends(Managed::Array<UserProfile*>* friends) { m_Friends = friends; }
    ZZ_METHOD(SetFriends);
    // Records a result and nothing more; a sign-in is started by Authenticate.
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    ZZ_METHOD(SetAuthenticated);
    void SetUnderage(bool value) { m_Underage = value; }
    ZZ_METHOD(SetUnderage);
};

// Progress on one achievement. The identifier and the percentage can be changed later, while the
// completed flag, the hidden flag and the date have no setter and come from the constructor.
class Achievement : public System::Object
{
    ZZ_CLASS(Achievement, System::Object);

public:
    ZZ_IMPLEMENTS(IAchievement);
    ZZ_PRIVATE_FIELD(bool, m_Completed);
    ZZ_PRIVATE_FIELD(bool, m_Hidden);
    ZZ_PRIVATE_FIELD(System::DateTime, m_LastReportedDate);
    ZZ_PRIVATE_FIELD(System::String*, m_Id);
    ZZ_PRIVATE_FIELD(double, m_PercentCompleted);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void CtorProgress(System::String* id, double percentCompleted);
    ZZ_METHOD_NAMED(".ctor", CtorProgress);
    void CtorFull(System::String* id, double percentCompleted, bool completed, bool hidden,
                  System::DateTime lastReportedDate);
    ZZ_METHOD_NAMED(".ctor", CtorFull);
    static Achievement* New();
    static Achievement* New(System::String* id, double percentCompleted, bool completed, bool hidden,
                            System::DateTime lastReportedDate);

    System::String* get_id() { return m_Id; }
    ZZ_METHOD(get_id);
    void set_id(System::String* id) { m_Id = id; }
    ZZ_METHOD(set_id);
    double get_percentCompleted() { return m_PercentCompleted; }
    ZZ_METHOD(get_percentCompleted);
    // Doesn't touch m_Completed: after set_percentCompleted(100.0), get_completed still returns
    // what the constructor stored. The value isn't clamped.
    void set_percentCompleted(double value) { m_PercentCompleted = value; }
    ZZ_METHOD(set_percentCompleted);
    bool get_completed() { return m_Completed; }
    ZZ_METHOD(get_completed);
    bool get_hidden() { return m_Hidden; }
    ZZ_METHOD(get_hidden);
    System::DateTime get_lastReportedDate() { return m_LastReportedDate; }
    ZZ_METHOD(get_lastReportedDate);
    System::String* ToString();
    ZZ_METHOD(ToString);
};

// What an achievement is, as opposed to the progress on it, which Achievement holds. Neither
// object points to the other; the identifier is what they have in common.
class AchievementDescription : public System::Object
{
    ZZ_CLASS(AchievementDescription, System::Object);

public:
    ZZ_IMPLEMENTS(IAchievementDescription);
    ZZ_PRIVATE_FIELD(System::String*, m_Title);
    ZZ_PRIVATE_FIELD(ZozezEngine::Texture2D*, m_Image);
    // Both texts are held at once and this class doesn't choose between them, so the choice is
    // left to the caller.
    ZZ_PRIVATE_FIELD(System::String*, m_AchievedDescription);
    ZZ_PRIVATE_FIELD(System::String*, m_UnachievedDescription);
    ZZ_PRIVATE_FIELD(bool, m_Hidden);
    ZZ_PRIVATE_FIELD(int32_t, m_Points);
    ZZ_PRIVATE_FIELD(System::String*, m_Id);

    // There is no parameterless form. The title, both texts, the hidden flag and the points are
    // settled here, while the identifier and the image also have setters.
    void Ctor(System::String* id, System::String* title, ZozezEngine::Texture2D* image,
              System::String* achievedDescription, System::String* unachievedDescription, bool hidden,
              int32_t points);
    ZZ_CONSTRUCTOR(Ctor);
    static AchievementDescription* New(System::String* id, System::String* title, ZozezEngine::Texture2D* image,
                                       System::String* achievedDescription, System::String* unachievedDescription,
                                       bool hidden, int32_t points);

    System::String* get_id() { return m_Id; }
    ZZ_METHOD(get_id);
    void set_id(System::String* id) { m_Id = id; }
    ZZ_METHOD(set_id);
    System::String* get_title() { return m_Title; }
    ZZ_METHOD(get_title);
    ZozezEngine::Texture2D* get_image() { return m_Image; }
    ZZ_METHOD(get_image);
    System::String* get_achievedDescription() { return m_AchievedDescription; }
    ZZ_METHOD(get_achievedDescription);
    System::String* get_unachievedDescription() { return m_UnachievedDescription; }
    ZZ_METHOD(get_unachievedDescription);
    bool get_hidden() { return m_Hidden; }
    ZZ_METHOD(get_hidden);
    int32_t get_points() { return m_Points; }
    ZZ_METHOD(get_points);
    void SetImage(ZozezEngine::Texture2D* image) { m_Image = image; }
    ZZ_METHOD(SetImage);
    System::String* ToString();
    ZZ_METHOD(ToString);
};

// One result on a leaderboard. The board and the value can be changed later; user, date, formatted
// value and rank have no setter and come from the constructor.
class Score : public System::Object
{
    ZZ_CLASS(Score, System::Object);

public:
    ZZ_IMPLEMENTS(IScore);
    ZZ_PRIVATE_FIELD(System::DateTime, m_Date);
    ZZ_PRIVATE_FIELD(System::String*, m_FormattedValue);
    ZZ_PRIVATE_FIELD(System::String*, m_UserID);
    // The short constructor stores -1; a real rank has to come in through CtorFull.
    ZZ_PRIVATE_FIELD(int32_t, m_Rank);
    ZZ_PRIVATE_FIELD(System::String*, m_LeaderboardID);
    // 64 bits wide, so scores above 2147483647 are held exactly.
    ZZ_PRIVATE_FIELD(int64_t, m_Value);

    // Default user, now, no formatted value, rank -1.
    void Ctor(System::String* leaderboardID, int64_t value);
    ZZ_CONSTRUCTOR(Ctor);
    void CtorFull(System::String* leaderboardID, int64_t value, System::String* userID, System::DateTime date,
                  System::String* formattedValue, int32_t rank);
    ZZ_METHOD_NAMED(".ctor", CtorFull);
    static Score* New(System::String* leaderboardID, int64_t value);
    static Score* New(System::String* leaderboardID, int64_t value, System::String* userID, System::DateTime date,
                      System::String* formattedValue, int32_t rank);

    System::String* get_leaderboardID() { return m_LeaderboardID; }
    ZZ_METHOD(get_leaderboardID);
    void set_leaderboardID(System::String* id) { m_LeaderboardID = id; }
    ZZ_METHOD(set_leaderboardID);
    int64_t get_value() { return m_Value; }
    ZZ_METHOD(get_value);
    // Leaves m_FormattedValue as it was, so the number and its text can differ after a change.
    void set_value(int64_t value) { m_Value = value; }
    ZZ_METHOD(set_value);
    System::String* get_formattedValue() { return m_FormattedValue; }
    ZZ_METHOD(get_formattedValue);
    System::String* get_userID() { return m_UserID; }
    ZZ_METHOD(get_userID);
    System::DateTime get_date() { return m_Date; }
    ZZ_METHOD(get_date);
    int32_t get_rank() { return m_Rank; }
    ZZ_METHOD(get_rank);
    System::String* ToString();
    ZZ_METHOD(ToString);
};

// A query and its result in one object: identifier, range, scopes and user filter say what to
// load, while scores, title, local score and maximum range hold what came back. Set the query
// before calling LoadScores, which passes this same object to the platform.
class Leaderboard : public System::Object
{
    ZZ_CLASS(Leaderboard, System::Object);

public:
    ZZ_IMPLEMENTS(ILeaderboard);
    ZZ_PRIVATE_FIELD(bool, m_Loading);
    ZZ_PRIVATE_FIELD(Score*, m_LocalUserScore);
    ZZ_PRIVATE_FIELD(uint32_t, m_MaxRange);
    ZZ_PRIVATE_FIELD(Managed::Array<Score*>*, m_Scores);
    ZZ_PRIVATE_FIELD(System::String*, m_Title);
    ZZ_PRIVATE_FIELD(Managed::Array<System::String*>*, m_UserIDs);
    ZZ_PRIVATE_FIELD(System::String*, m_Id);
    ZZ_PRIVATE_FIELD(UserScope, m_UserScope);
    ZZ_PRIVATE_FIELD(Range, m_Range);
    ZZ_PRIVATE_FIELD(TimeScope, m_TimeScope);

    // Ranks 1 to 10 of all players for all time.
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static Leaderboard* New();

    // Loads through the active platform; the callback gets whether it worked.
    void LoadScores(BoolCallback* callback);
    ZZ_METHOD(LoadScores);
    // Whether the platform's request for this board is still running.
    bool get_loading();
    ZZ_METHOD(get_loading);
    // Limits the load to these players (an empty or null array loads by range and scope).
    void SetUserFilter(Managed::Array<System::String*>* userIDs);
    ZZ_METHOD(SetUserFilter);
    // Returns the held array, which is empty rather than null when no filter was set.
    Managed::Array<System::String*>* GetUserFilter() { return m_UserIDs; }
    ZZ_METHOD(GetUserFilter);

    System::String* get_id() { return m_Id; }
    ZZ_METHOD(get_id);
    void set_id(System::String* id) { m_Id = id; }
    ZZ_METHOD(set_id);
    UserScope get_userScope() { return m_UserScope; }
    ZZ_METHOD(get_userScope);
    void set_userScope(UserScope value) { m_UserScope = value; }
    ZZ_METHOD(set_userScope);
    // Returns a copy, since Range is a value type. To change the board's range, edit the copy and
    // hand it to set_range.
    Range get_range() { return m_Range; }
    ZZ_METHOD(get_range);
    void set_range(Range value) { m_Range = value; }
    ZZ_METHOD(set_range);
    TimeScope get_timeScope() { return m_TimeScope; }
    ZZ_METHOD(get_timeScope);
    void set_timeScope(TimeScope value) { m_TimeScope = value; }
    ZZ_METHOD(set_timeScope);
    Score* get_localUserScore() { return m_LocalUserScore; }
    ZZ_METHOD(get_localUserScore);
    uint32_t get_maxRange() { return m_MaxRange; }
    ZZ_METHOD(get_maxRange);
    // Empty on a new board; after that it is whatever SetScores last stored, which may be null, so
    // ToString checks before taking its length.
    Managed::Array<Score*>* get_scores() { return m_Scores; }
    ZZ_METHOD(get_scores);
    System::String* get_title() { return m_Title; }
    ZZ_METHOD(get_title);

    void SetLocalUserScore(Score* score) { m_LocalUserScore = score; }
    ZZ_METHOD(SetLocalUserScore);
    void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
    ZZ_METHOD(SetMaxRange);
    void SetScores(Managed::Array<Score*>* scores) { m_Scores = scores; }
    ZZ_METHOD(SetScores);
    void SetTitle(System::String* title) { m_Title = title; }
    ZZ_METHOD(SetTitle);
    System::String* ToString();
    ZZ_METHOD(ToString);
};
} // namespace ZozezEngine::SocialPlatforms

namespace ZozezEngine::SocialPlatforms::GameCenter
{
// A forward declaration is enough because this header uses the platform through pointers;
// Social.cpp includes the full class in order to call it.
class GameCenterPlatform;
}

namespace ZozezEngine
{
// One camera device as the engine lists it: its name and a flag word whose bit 0 says the
// device faces the user.
struct WebCamDevice
{
    ZZ_STRUCT(WebCamDevice);

public:
    ZZ_PRIVATE_FIELD(System::String*, m_Name);
    ZZ_PRIVATE_FIELD(int32_t, m_Flags);

    System::String* get_name() { return m_Name; }
    ZZ_METHOD(get_name);
    // Tests bit 0 alone, so other flags don't matter: for 3 the test gives 1 and the result is
    // true, for 2 it gives 0 and the result is false.
    bool get_isFrontFacing() { return (m_Flags & 1) != 0; }
    ZZ_METHOD(get_isFrontFacing);
};

// Holds the one active platform, made on first use.
class ActivePlatform : public System::Object
{
    ZZ_CLASS(ActivePlatform, System::Object);

public:
    // Null until get_Instance first runs, so it should be read through that method.
    ZZ_STATIC_FIELD(SocialPlatforms::GameCenter::GameCenterPlatform*, s_Instance);
    static SocialPlatforms::GameCenter::GameCenterPlatform* get_Instance();
    ZZ_METHOD(get_Instance);
};

// What scripts call: every member forwards to the active platform.
class Social : public System::Object
{
    ZZ_CLASS_EX(Social, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // Returns the concrete platform class, not ISocialPlatform, so the forwarding members can call
    // its methods directly.
    static SocialPlatforms::GameCenter::GameCenterPlatform* get_Active();
    ZZ_METHOD(get_Active);
    static SocialPlatforms::LocalUser* get_localUser();
    ZZ_METHOD(get_localUser);
    static void ReportProgress(System::String* achievementID, double progress, SocialPlatforms::BoolCallback* callback);
    ZZ_METHOD(ReportProgress);
    static void LoadAchievementDescriptions(SocialPlatforms::AchievementDescriptionsCallback* callback);
    ZZ_METHOD(LoadAchievementDescriptions);
    static void LoadAchievements(SocialPlatforms::AchievementsCallback* callback);
    ZZ_METHOD(LoadAchievements);
    // Score first, board second: the reverse of Score::New, which takes the board first.
    static void ReportScore(int64_t score, System::String* board, SocialPlatforms::BoolCallback* callback);
    ZZ_METHOD(ReportScore);
    // Needs no Leaderboard object, and the callback is the kind that receives an array.
    // Leaderboard::LoadScores reports a bool instead, and its scores are read from the board.
    static void LoadScores(System::String* leaderboardID, SocialPlatforms::ScoresCallback* callback);
    ZZ_METHOD(LoadScores);
    static SocialPlatforms::Leaderboard* CreateLeaderboard();
    ZZ_METHOD(CreateLeaderboard);
    static SocialPlatforms::Achievement* CreateAchievement();
    ZZ_METHOD(CreateAchievement);
    static void ShowAchievementsUI();
    ZZ_METHOD(ShowAchievementsUI);
    static void ShowLeaderboardUI();
    ZZ_METHOD(ShowLeaderboardUI);
};
} // namespace ZozezEngine
