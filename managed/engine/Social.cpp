/*
 * Gives the social data objects their starting values, turns them into text and passes requests on
 * to the one active platform. Each New allocates an object and then runs a constructor method, and
 * the short constructors of profiles, achievements and scores lead into longer ones. Loading and
 * sign-in do not happen here: LocalUser and Leaderboard hand themselves and the callback to the
 * platform, and Social forwards its calls to the same place. Both paths meet in
 * ActivePlatform::get_Instance, which makes the platform on first use, so they share one instance.
 */
#include "managed/engine/Social.h"

#include "managed/engine/GameCenterPlatform.h"

#include "platform/runtime/NumberText.h"

#include <string>

namespace ZozezEngine::SocialPlatforms
{
namespace
{
// A null string becomes empty text, so the ToString methods also work on objects whose strings are
// null.
std::string Text(const System::String* text)
{
    return text != nullptr ? Managed::ToUtf8(text) : std::string();
}

std::string Flag(bool value)
{
    return value ? "True" : "False";
}

// Goes through the class library's Double.ToString, so the text follows its formatting and not
// that of std::to_string, which would give 0.000000 for 0.
std::string Number(double value)
{
    return Managed::ToUtf8(System::Double::ToString(value));
}

std::string Date(const System::DateTime& date)
{
    return Managed::ToUtf8(date.ToString());
}

// Puts the separator between parts, not before the first or after the last: {"a", "b"} gives "a -
// b". An empty part keeps its place and its separators, so the number of fields stays the same.
System::String* Join(std::initializer_list<std::string> parts)
{
    std::string text;
    bool first = true;
    for (const std::string& part : parts)
    {
        if (!first)
            text += SocialTexts::kSeparator;
        text += part;
        first = false;
    }
    return Managed::NewString(text.c_str());
}

GameCenter::GameCenterPlatform* Platform()
{
    return ActivePlatform::get_Instance();
}
} // namespace

// Makes a new 32 x 32 texture for each profile, so two placeholder profiles don't share an image.
void UserProfile::Ctor()
{
    CtorFull(Managed::NewString(SocialTexts::kUserName), Managed::NewString(SocialTexts::kUserID), false,
             UserState::Offline, ZozezEngine::Texture2D::New(32, 32));
}

void UserProfile::CtorFull(System::String* name, System::String* id, bool isFriend, UserState state,
                           ZozezEngine::Texture2D* image)
{
    m_UserName = name;
    m_ID = id;
    m_IsFriend = isFriend;
    m_State = state;
    m_Image = image;
}

UserProfile* UserProfile::New()
{
    auto* profile = Managed::New<UserProfile>();
    profile->Ctor();
    return profile;
}

UserProfile* UserProfile::New(System::String* name, System::String* id, bool isFriend, UserState state,
                              ZozezEngine::Texture2D* image)
{
    auto* profile = Managed::New<UserProfile>();
    profile->CtorFull(name, id, isFriend, state, image);
    return profile;
}

// The state is written as its number and the image is left out. A profile fresh from New() reads
// "0 - Uninitialized - False - 3".
System::String* UserProfile::ToString()
{
    return Join({Text(m_ID), Text(m_UserName), Flag(m_IsFriend), std::to_string(static_cast<int32_t>(m_State))});
}

void LocalUser::Ctor()
{
    // The base part has to be set here explicitly, because New runs this Ctor alone; without the
    // call the name, identifier, state and image would not get their placeholders.
    UserProfile::Ctor();
    // An empty array rather than null, so get_friends can be walked before friends are loaded.
    m_Friends = Managed::Array<UserProfile*>::New(0);
    m_Authenticated = false;
    m_Underage = false;
}

LocalUser* LocalUser::New()
{
    auto* user = Managed::New<LocalUser>();
    user->Ctor();
    return user;
}

void LocalUser::Authenticate(BoolCallback* callback)
{
    Platform()->Authenticate(this, callback);
}

void LocalUser::LoadFriends(BoolCallback* callback)
{
    Platform()->LoadFriends(this, callback);
}

void Achievement::Ctor()
{
    CtorProgress(Managed::NewString(SocialTexts::kAchievementID), 0.0);
}

// Progress doesn't decide completion here: with percentCompleted at 100 the achievement still
// starts with m_Completed false.
void Achievement::CtorProgress(System::String* id, double percentCompleted)
{
    set_id(id);
    set_percentCompleted(percentCompleted);
    m_Completed = false;
    m_Hidden = false;
    // Zero ticks is midnight on 1 January of year 1, the earliest DateTime, not the current time.
    m_LastReportedDate = System::DateTime::FromTicks(0);
}

void Achievement::CtorFull(System::String* id, double percentCompleted, bool completed, bool hidden,
                           System::DateTime lastReportedDate)
{
    set_id(id);
    set_percentCompleted(percentCompleted);
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}

Achievement* Achievement::New()
{
    auto* achievement = Managed::New<Achievement>();
    achievement->Ctor();
    return achievement;
}

Achievement* Achievement::New(System::String* id, double percentCompleted, bool completed, bool hidden,
                              System::DateTime lastReportedDate)
{
    auto* achievement = Managed::New<Achievement>();
    achievement->CtorFull(id, percentCompleted, completed, hidden, lastReportedDate);
    return achievement;
}

System::String* Achievement::ToString()
{
    return Join({Text(m_Id), Number(m_PercentCompleted), Flag(m_Completed), Flag(m_Hidden), Date(m_LastReportedDate)});
}

void AchievementDescription::Ctor(System::String* id, System::String* title, ZozezEngine::Texture2D* image,
                                  System::String* achievedDescription, System::String* unachievedDescription,
                                  bool hidden, int32_t points)
{
    set_id(id);
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achievedDescription;
    m_UnachievedDescription = unachievedDescription;
    m_Hidden = hidden;
    m_Points = points;
}

AchievementDescription* AchievementDescription::New(System::String* id, System::String* title,
                                                    ZozezEngine::Texture2D* image,
                                                    System::String* achievedDescription,
                                                    System::String* unachievedDescription, bool hidden,
                                                    int32_t points)
{
    auto* description = Managed::New<AchievementDescription>();
    description->Ctor(id, title, image, achievedDescription, unachievedDescription, hidden, points);
    return description;
}

// Both descriptions are written, whatever m_Hidden says; the image is not.
System::String* AchievementDescription::ToString()
{
    return Join({Text(m_Id), Text(m_Title), Text(m_AchievedDescription), Text(m_UnachievedDescription),
                 std::to_string(m_Points), Flag(m_Hidden)});
}

// Takes the date at the moment of the call. The rank of -1 lies outside the ranks a leaderboard
// asks for by default, which start at 1.
void Score::Ctor(System::String* leaderboardID, int64_t value)
{
    CtorFull(leaderboardID, value, Managed::NewString(SocialTexts::kUserID), System::DateTime::get_Now(),
             Managed::EmptyString(), -1);
}

void Score::CtorFull(System::String* leaderboardID, int64_t value, System::String* userID, System::DateTime date,
                     System::String* formattedValue, int32_t rank)
{
    set_leaderboardID(leaderboardID);
    set_value(value);
    m_UserID = userID;
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_Rank = rank;
}

Score* Score::New(System::String* leaderboardID, int64_t value)
{
    auto* score = Managed::New<Score>();
    score->Ctor(leaderboardID, value);
    return score;
}

Score* Score::New(System::String* leaderboardID, int64_t value, System::String* userID, System::DateTime date,
                  System::String* formattedValue, int32_t rank)
{
    auto* score = Managed::New<Score>();
    score->CtorFull(leaderboardID, value, userID, date, formattedValue, rank);
    return score;
}

// A score of 250 on board "b1" with rank 3 starts "Rank: '3' - Value: '250' - Category: 'b1'". The
// formatted value is not part of the text.
System::String* Score::ToString()
{
    return Join({"Rank: '" + std::to_string(m_Rank) + "'", "Value: '" + std::to_string(m_Value) + "'",
                 "Category: '" + Text(m_LeaderboardID) + "'", "PlayerID: '" + Text(m_UserID) + "'",
                 "Date: '" + Date(m_Date) + "'"});
}

void Leaderboard::Ctor()
{
    set_id(Managed::NewString(SocialTexts::kBoardID));
    m_Range.Ctor(1, 10);
    m_UserScope = UserScope::Global;
    m_TimeScope = TimeScope::AllTime;
    m_Loading = false;
    // The placeholder score keeps the board name "unknown" when set_id later renames the board,
    // because set_id changes m_Id alone.
    m_LocalUserScore = Score::New(Managed::NewString(SocialTexts::kBoardID), 0);
    m_MaxRange = 0;
    m_Scores = Managed::Array<Score*>::New(0);
    m_Title = Managed::NewString(SocialTexts::kBoardID);
    m_UserIDs = Managed::Array<System::String*>::New(0);
}

Leaderboard* Leaderboard::New()
{
    auto* board = Managed::New<Leaderboard>();
    board->Ctor();
    return board;
}

void Leaderboard::LoadScores(BoolCallback* callback)
{
    Platform()->LoadScores(this, callback);
}

// The answer is asked from the platform on each call and doesn't come from m_Loading.
bool Leaderboard::get_loading()
{
    return Platform()->GetLoading(this);
}

void Leaderboard::SetUserFilter(Managed::Array<System::String*>* userIDs)
{
    // Null is turned into an empty array, so m_UserIDs is not null afterwards. A given array is
    // kept by reference, so later changes to its elements show up in the filter.
    m_UserIDs = userIDs != nullptr ? userIDs : Managed::Array<System::String*>::New(0);
}

// The range is written as start and count, so ranks 11 to 20 read "Range: [11,10]". The scopes are
// written as their numbers, and a null score array, which SetScores accepts, counts as 0.
System::String* Leaderboard::ToString()
{
    return Join({"ID: '" + Text(m_Id) + "'", "Title: '" + Text(m_Title) + "'", "Loading: '" + Flag(m_Loading) + "'",
                 "Range: [" + std::to_string(m_Range.from) + "," + std::to_string(m_Range.count) + "]",
                 "MaxRange: " + std::to_string(m_MaxRange),
                 "Scores: " + std::to_string(m_Scores != nullptr ? m_Scores->Length() : 0),
                 "UserScope: " + std::to_string(static_cast<int32_t>(m_UserScope)),
                 "TimeScope: " + std::to_string(static_cast<int32_t>(m_TimeScope))});
}
} // namespace ZozezEngine::SocialPlatforms

namespace ZozezEngine
{
using SocialPlatforms::GameCenter::GameCenterPlatform;

GameCenterPlatform* ActivePlatform::get_Instance()
{
    // The platform is made once and then kept. There is no lock here, so the main-thread rule is
    // what keeps two first calls from making two platforms.
    if (s_Instance == nullptr)
        s_Instance = GameCenterPlatform::New();
    return s_Instance;
}

GameCenterPlatform* Social::get_Active()
{
    return ActivePlatform::get_Instance();
}

SocialPlatforms::LocalUser* Social::get_localUser()
{
    return get_Active()->get_localUser();
}

void Social::ReportProgress(System::String* achievementID, double progress, SocialPlatforms::BoolCallback* callback)
{
    get_Active()->ReportProgress(achievementID, progress, callback);
}

void Social::LoadAchievementDescriptions(SocialPlatforms::AchievementDescriptionsCallback* callback)
{
    get_Active()->LoadAchievementDescriptions(callback);
}

void Social::LoadAchievements(SocialPlatforms::AchievementsCallback* callback)
{
    get_Active()->LoadAchievements(callback);
}

void Social::ReportScore(int64_t score, System::String* board, SocialPlatforms::BoolCallback* callback)
{
    get_Active()->ReportScore(score, board, callback);
}

// Works from a board identifier and hands the callback on unchanged; Leaderboard::LoadScores
// passes a Leaderboard object to the platform instead.
void Social::LoadScores(System::String* leaderboardID, SocialPlatforms::ScoresCallback* callback)
{
    get_Active()->LoadScoresByCategory(leaderboardID, callback);
}

SocialPlatforms::Leaderboard* Social::CreateLeaderboard()
{
    return get_Active()->CreateLeaderboard();
}

SocialPlatforms::Achievement* Social::CreateAchievement()
{
    return get_Active()->CreateAchievement();
}

void Social::ShowAchievementsUI()
{
    get_Active()->ShowAchievementsUI();
}

void Social::ShowLeaderboardUI()
{
    get_Active()->ShowLeaderboardUI();
}
} // namespace ZozezEngine
