/*
 * Carries script requests to the engine's Game Center layer and turns the answers into objects
 * scripts can use. An operation puts the script's callback in a static slot and makes an internal
 * call; the matching static handler later converts the data and calls that slot. There is one slot
 * per kind of request, so a second request of the same kind takes the slot over from the first.
 * Friends, users and achievement descriptions arrive in steps: a Clear call sizes a shared array,
 * Set calls fill it by index, and a final handler delivers it. Board loads go through a
 * GcLeaderboard, which writes into the board.
 */
#include "managed/engine/GameCenterPlatform.h"

#include "managed/engine/Debug.h"
#include "managed/engine/calls/GameCenterCalls.h"

namespace ZozezEngine::SocialPlatforms::GameCenter
{
namespace
{
// Fixed log texts.
constexpr const char* kNotAuthenticated = "Not authenticated to Game Center";
constexpr const char* kNoDescriptions = "No achievement descriptions returned";
constexpr const char* kNoAchievements = "No achievements returned";
constexpr const char* kBadDescriptionImageIndex = "Achievement description image index out of range";
constexpr const char* kBadUserIndex = "User index out of range";
constexpr const char* kBadUserImage = "The user image was not stored";
constexpr const char* kBadProfileIndex = "Profile index out of range";

void Log(const char* text)
{
    Debug::Log(Managed::NewString(text));
}

// The argument array holds the address of the bool, while CallWith puts its array pointer in
// directly because that is already a reference. The address is that of this function's own
// parameter, so it is good only until Call returns.
void Call(BoolCallback* callback, bool value)
{
    void* args[] = {&value};
    Managed::InvokeDelegate(callback, args);
}

template <class Callback, class Array> void CallWith(Callback* callback, Array* array)
{
    void* args[] = {array};
    Managed::InvokeDelegate(callback, args);
}

// The length is read through the pointer, so callers need a non-null array. With a length of 3,
// indexes 0 to 2 pass while -1 and 3 fail; an empty array rejects every index.
template <class T> bool IndexInside(Managed::Array<T>* array, int32_t index)
{
    return index >= 0 && index < array->Length();
}
} // namespace

System::DateTime DateFromUnixSeconds(int32_t seconds)
{
    // The seconds are widened to 64 bits before the multiplication, because the tick count of a
    // present-day date does not fit in 32 bits. An input of 0 gives the epoch itself, 86400 one
    // day later and -1 the second before it.
    return System::DateTime::FromTicks(System::DateTime::kUnixEpochTicks +
                                       static_cast<int64_t>(seconds) * System::DateTime::kTicksPerSecond);
}

UserProfile* GcUserProfileData::ToUserProfile()
{
    // Only the exact value 1 counts as a friend, so 0 and 2 both give false. The record has no
    // presence field, so each profile made here starts as Offline.
    return UserProfile::New(userName, userID, isFriend == 1, UserState::Offline, image);
}

void GcUserProfileData::AddToArray(Managed::Array<UserProfile*>*& array, int32_t index)
{
    // A null array raises, whereas a bad index is only logged. This test has to come first because
    // IndexInside reads the length.
    if (array == nullptr)
        Managed::RaiseNullReference();
    if (!IndexInside(array, index))
    {
        Log(kBadProfileIndex);
        return;
    }
    (*array)[index] = ToUserProfile();
}

AchievementDescription* GcAchievementDescriptionData::ToAchievementDescription()
{
    // Any non-zero m_Hidden means hidden, unlike isFriend in the user record, which must equal 1.
    return AchievementDescription::New(m_Identifier, m_Title, m_Image, m_AchievedDescription, m_UnachievedDescription,
                                       m_Hidden != 0, m_Points);
}

Achievement* GcAchievementData::ToAchievement()
{
    // Completion is taken from m_Completed alone, not worked out from the percentage: a record
    // with 100.0 percent and m_Completed 0 is passed on as not completed.
    return Achievement::New(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0,
                            DateFromUnixSeconds(m_LastReportedDate));
}

Score* GcScoreData::ToScore()
{
    // Joins the two halves into one signed 64-bit score. The high half goes through uint32_t first
    // so that its sign is not spread before the shift. High 1 and low 5 give 4294967301; high -1
    // and low 0xFFFFFFFE give -2.
    const int64_t value =
        static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(m_ValueHigh)) << 32) | m_ValueLow);
    return Score::New(m_Category, value, m_PlayerID, DateFromUnixSeconds(m_Date), m_FormattedValue, m_Rank);
}

// ---- GcLeaderboard ------------------------------------------------------------------

GcLeaderboard* GcLeaderboard::New(Leaderboard* board)
{
    // Only the board is linked here. The load starts later, with one of the two Internal_Load
    // calls.
    auto* loader = Managed::New<GcLeaderboard>();
    loader->m_GenericLeaderboard = board;
    return loader;
}

void GcLeaderboard::SetScores(Managed::Array<GcScoreData>* scores)
{
    // Without a board the results are dropped before scores is looked at, so a null scores array
    // raises only when there is a board to fill.
    if (m_GenericLeaderboard == nullptr)
        return;
    if (scores == nullptr)
        Managed::RaiseNullReference();
    // The records are converted into a fresh array of the same length, and the board gets it in
    // one call once every entry is filled. Zero records give the board an empty array rather than
    // no call.
    auto* converted = Managed::Array<Score*>::New(scores->Length());
    for (int32_t i = 0; i < scores->Length(); ++i)
        (*converted)[i] = (*scores)[i].ToScore();
    m_GenericLeaderboard->SetScores(converted);
}

void GcLeaderboard::SetLocalScore(GcScoreData score)
{
    // The board test also saves the conversion: without a board no Score is created.
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetLocalUserScore(score.ToScore());
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(System::String* title)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetTitle(title);
}

void GcLeaderboard::Internal_LoadScores(System::String* category, int32_t from, int32_t count, int32_t userScope,
                                        int32_t timeScope)
{
    Calls::GcLeaderboard_Internal_LoadScores(this, category, from, count, userScope, timeScope);
}

void GcLeaderboard::Internal_LoadScoresWithUsers(System::String* category, int32_t timeScope,
                                                 Managed::Array<System::String*>* userIDs)
{
    Calls::GcLeaderboard_Internal_LoadScoresWithUsers(this, category, timeScope, userIDs);
}

bool GcLeaderboard::Loading()
{
    // The layer is asked on each call; no loading flag is kept on this side.
    return Calls::GcLeaderboard_Loading(this);
}

void GcLeaderboard::Dispose()
{
    Calls::GcLeaderboard_Dispose(this);
}

void GcLeaderboard::ZzFinalize(System::Object* object)
{
    // The finaliser is handed a plain Object, so the cast relies on it being run for GcLeaderboard
    // objects only. The null test skips loaders that have nothing to release, such as one whose
    // load never started.
    auto* leaderboard = static_cast<GcLeaderboard*>(object);
    if (leaderboard->m_InternalLeaderboard != nullptr)
        Calls::GcLeaderboard_Dispose_IfRegistered(leaderboard);
}

// ---- GameCenterPlatform ---------------------------------------------------------------

GameCenterPlatform* GameCenterPlatform::New()
{
    // The statics are set up before the object exists, so its methods find the arrays and the
    // loader list in place.
    InitialiseStatics();
    return Managed::New<GameCenterPlatform>();
}

void GameCenterPlatform::InitialiseStatics()
{
    // Many entry points call this, so repeated calls must cost little and must not replace arrays
    // that already hold data. The callback slots and the local user are left as they are.
    if (s_Initialised)
        return;
    s_adCache = Managed::Array<AchievementDescription*>::New(0);
    s_friends = Managed::Array<UserProfile*>::New(0);
    s_users = Managed::Array<UserProfile*>::New(0);
    m_GcBoards = System::Collections::Generic::List<GcLeaderboard*>::New();
    // Raised last, once the arrays and the list exist.
    s_Initialised = true;
}

void GameCenterPlatform::ResetForTests()
{
    // InitialiseStatics does not touch the callback slots or the local user, so they are cleared
    // one by one here. A new slot needs its own line, or its callback would carry over from one
    // test to the next.
    s_AuthenticateCallback = nullptr;
    s_FriendsCallback = nullptr;
    s_AchievementDescriptionLoaderCallback = nullptr;
    s_AchievementLoaderCallback = nullptr;
    s_ProgressCallback = nullptr;
    s_ScoreCallback = nullptr;
    s_ScoreLoaderCallback = nullptr;
    s_LeaderboardCallback = nullptr;
    s_UsersCallback = nullptr;
    s_ResetAchievements = nullptr;
    m_LocalUser = nullptr;
    // With the flag down, the call below builds new arrays and a new loader list instead of
    // returning at once.
    s_Initialised = false;
    InitialiseStatics();
}

void GameCenterPlatform::Authenticate(LocalUser* /*user*/, BoolCallback* callback)
{
    // The callback is stored before the request goes out, so an answer that came during the call
    // would already find it. No sign-in check is made, since this is the operation that signs the
    // user in.
    s_AuthenticateCallback = callback;
    Internal_Authenticate();
}

void GameCenterPlatform::LoadFriends(LocalUser* /*user*/, BoolCallback* callback)
{
    // The friends end up on m_LocalUser, whichever user was passed in. There is no sign-in check
    // here, unlike in the load and report operations below.
    s_FriendsCallback = callback;
    Internal_LoadFriends();
}

void GameCenterPlatform::LoadAchievementDescriptions(AchievementDescriptionsCallback* callback)
{
    // Without a signed-in user the script still gets an answer, an empty array, before this method
    // returns. The slot is left alone, so an earlier request that is still waiting keeps its
    // callback.
    if (!CheckAuthenticated())
    {
        CallWith(callback, Managed::Array<AchievementDescription*>::New(0));
        return;
    }
    s_AchievementDescriptionLoaderCallback = callback;
    Internal_LoadAchievementDescriptions();
}

void GameCenterPlatform::ReportProgress(System::String* id, double progress, BoolCallback* callback)
{
    if (!CheckAuthenticated())
    {
        // Operations with a BoolCallback answer a failed sign-in check with false, where the array
        // loads give an empty array.
        Call(callback, false);
        return;
    }
    s_ProgressCallback = callback;
    Internal_ReportProgress(id, progress);
}

void GameCenterPlatform::LoadAchievements(AchievementsCallback* callback)
{
    if (!CheckAuthenticated())
    {
        CallWith(callback, Managed::Array<Achievement*>::New(0));
        return;
    }
    s_AchievementLoaderCallback = callback;
    Internal_LoadAchievements();
}

void GameCenterPlatform::ReportScore(int64_t score, System::String* board, BoolCallback* callback)
{
    if (!CheckAuthenticated())
    {
        Call(callback, false);
        return;
    }
    s_ScoreCallback = callback;
    Internal_ReportScore(score, board);
}

void GameCenterPlatform::LoadScoresByCategory(System::String* category, ScoresCallback* callback)
{
    if (!CheckAuthenticated())
    {
        CallWith(callback, Managed::Array<Score*>::New(0));
        return;
    }
    // Used for loads by category, whose scores come back as an array through
    // ScoreLoaderCallbackWrapper. Loads into a board use s_LeaderboardCallback instead, which is
    // told only about success.
    s_ScoreLoaderCallback = callback;
    Internal_LoadScores(category);
}

void GameCenterPlatform::LoadScores(Leaderboard* board, BoolCallback* callback)
{
    if (!CheckAuthenticated())
    {
        Call(callback, false);
        return;
    }
    s_LeaderboardCallback = callback;
    if (board == nullptr)
        Managed::RaiseNullReference();
    GcLeaderboard* loader = GcLeaderboard::New(board);
    // The loader is listed before its request goes out, so GetLoading can find it by board from
    // then on. The list is sure to exist, because the sign-in check above runs InitialiseStatics
    // through get_localUser.
    m_GcBoards->Add(loader);
    Managed::Array<System::String*>* users = board->GetUserFilter();
    // A user filter decides the kind of load. With no filter, or an empty one, the board's range
    // and user scope select the scores; with a filter of, say, two ids, those ids are sent and the
    // range and user scope are not. The time scope is sent either way.
    if (users == nullptr || users->Length() == 0)
    {
        const Range range = board->get_range();
        loader->Internal_LoadScores(board->get_id(), range.from, range.count,
                                    static_cast<int32_t>(board->get_userScope()),
                                    static_cast<int32_t>(board->get_timeScope()));
    }
    else
    {
        loader->Internal_LoadScoresWithUsers(board->get_id(), static_cast<int32_t>(board->get_timeScope()), users);
    }
}

bool GameCenterPlatform::GetLoading(Leaderboard* board)
{
    if (!CheckAuthenticated())
        return false;
    // The search stops at the first loader whose board matches. A board that was not given to
    // LoadScores matches nothing and yields false.
    for (int32_t i = 0; i < m_GcBoards->Count(); ++i)
    {
        GcLeaderboard* loader = m_GcBoards->Get(i);
        if (loader->Contains(board))
            return loader->Loading();
    }
    return false;
}

void GameCenterPlatform::LoadUsers(Managed::Array<System::String*>* userIDs, UserProfilesCallback* callback)
{
    if (!CheckAuthenticated())
    {
        CallWith(callback, Managed::Array<UserProfile*>::New(0));
        return;
    }
    s_UsersCallback = callback;
    Internal_LoadUsers(userIDs);
}

void GameCenterPlatform::ShowAchievementsUI()
{
    Internal_ShowAchievementsUI();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    Internal_ShowLeaderboardUI();
}

LocalUser* GameCenterPlatform::get_localUser()
{
    InitialiseStatics();
    // The local user is created on first use and then shared, so later calls return the same
    // object until ResetForTests drops it.
    if (m_LocalUser == nullptr)
        m_LocalUser = LocalUser::New();
    // Fills in the user once the layer reports a sign-in. The id test limits this to a user that
    // still has the kUserID text as its id; after a refresh has stored another id, later calls
    // skip the five reads from the layer.
    if (Internal_Authenticated() && Managed::ToUtf8(m_LocalUser->get_id()) == SocialTexts::kUserID)
        RefreshLocalUser();
    return m_LocalUser;
}

void GameCenterPlatform::ResetAllAchievements(BoolCallback* callback)
{
    // No sign-in check is made here. The outcome arrives through TriggerResetAchievementCallback.
    s_ResetAchievements = callback;
    Internal_ResetAllAchievements();
}

void GameCenterPlatform::ShowDefaultAchievementBanner(bool value)
{
    Internal_ShowDefaultAchievementBanner(value);
}

void GameCenterPlatform::ShowLeaderboardUIFor(System::String* leaderboardID, TimeScope timeScope)
{
    // The scope crosses to the layer as a plain number, so the numeric values of TimeScope are
    // part of the agreement with it.
    Internal_ShowSpecificLeaderboardUI(leaderboardID, static_cast<int32_t>(timeScope));
}

bool GameCenterPlatform::CheckAuthenticated()
{
    // The check goes through the active platform because this method is static and has no object
    // of its own. Calling get_localUser can refresh the user first, so the first check after a
    // sign-in can already succeed.
    GameCenterPlatform* platform = ActivePlatform::get_Instance();
    if (platform->get_localUser()->get_authenticated())
        return true;
    Log(kNotAuthenticated);
    return false;
}

void GameCenterPlatform::RefreshLocalUser()
{
    // This method does not create the user; get_localUser must have done so earlier, otherwise the
    // call raises.
    if (m_LocalUser == nullptr)
        Managed::RaiseNullReference();
    m_LocalUser->SetAuthenticated(Internal_Authenticated());
    m_LocalUser->SetUserName(Internal_UserName());
    m_LocalUser->SetUserID(Internal_UserID());
    m_LocalUser->SetUnderage(Internal_Underage());
    m_LocalUser->SetImage(Internal_UserImage());
}

void GameCenterPlatform::ResizeUserArray(Managed::Array<UserProfile*>*& array, int32_t size)
{
    // The parameter is a reference to the static pointer, so a new array replaces the shared one.
    // An array of length 5 asked for 5 is kept along with its entries; asked for 3, it gives way
    // to a new array of 3.
    if (array == nullptr || array->Length() != size)
        array = Managed::Array<UserProfile*>::New(size);
}

void GameCenterPlatform::SetUserImageAt(Managed::Array<UserProfile*>*& array, ZozezEngine::Texture2D* texture,
                                        int32_t index)
{
    if (array == nullptr)
        Managed::RaiseNullReference();
    // A bad index is logged twice, first the cause and then the effect, and the image is dropped.
    if (!IndexInside(array, index))
    {
        Log(kBadUserIndex);
        Log(kBadUserImage);
        return;
    }
    UserProfile* profile = (*array)[index];
    // An entry inside the array may still be unfilled, and that raises. The profile for an index
    // must therefore be stored before its image.
    if (profile == nullptr)
        Managed::RaiseNullReference();
    profile->SetImage(texture);
}

// ---- Handlers -------------------------------------------------------------------------

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    // Handlers that use the arrays or the local user start with this call, so they do not depend
    // on a platform object having been created before.
    InitialiseStatics();
    if (s_AuthenticateCallback == nullptr)
        return;
    // The user is refreshed before the script is told, so the callback sees the new state. This
    // happens for a failed result as well, and the authenticated flag then follows what the layer
    // reports.
    RefreshLocalUser();
    Call(s_AuthenticateCallback, result == 1);
}

void GameCenterPlatform::FriendsCallbackWrapper(int32_t result)
{
    InitialiseStatics();
    // The friends are attached before the callback runs, so the script can read them from the
    // local user. This is done whatever the result is and even when no callback is set, and it
    // needs a local user to exist.
    if (s_friends != nullptr)
    {
        if (m_LocalUser == nullptr)
            Managed::RaiseNullReference();
        m_LocalUser->SetFriends(s_friends);
    }
    if (s_FriendsCallback != nullptr)
        Call(s_FriendsCallback, result == 1);
}

void GameCenterPlatform::ClearFriends(int32_t size)
{
    InitialiseStatics();
    ResizeUserArray(s_friends, size);
}

void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t index)
{
    InitialiseStatics();
    // Valid indexes run from 0 up to, but not including, the size set by ClearFriends. After
    // ClearFriends(2), a profile for index 2 is logged and dropped.
    data.AddToArray(s_friends, index);
}

void GameCenterPlatform::SetFriendImage(ZozezEngine::Texture2D* texture, int32_t index)
{
    InitialiseStatics();
    SetUserImageAt(s_friends, texture, index);
}

void GameCenterPlatform::ClearUsers(int32_t size)
{
    InitialiseStatics();
    ResizeUserArray(s_users, size);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t index)
{
    InitialiseStatics();
    data.AddToArray(s_users, index);
}

void GameCenterPlatform::SetUserImage(ZozezEngine::Texture2D* texture, int32_t index)
{
    InitialiseStatics();
    SetUserImageAt(s_users, texture, index);
}

void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    InitialiseStatics();
    // The callback is given the s_users array itself, not a copy. No success flag comes with it.
    if (s_UsersCallback != nullptr)
        CallWith(s_UsersCallback, s_users);
}

void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    InitialiseStatics();
    // After a load of 10 descriptions, another of 10 writes over the same array, while one of 12
    // gets a new array with unfilled entries.
    if (s_adCache == nullptr || s_adCache->Length() != size)
        s_adCache = Managed::Array<AchievementDescription*>::New(size);
}

void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t index)
{
    InitialiseStatics();
    (*s_adCache)[index] = data.ToAchievementDescription();
}

void GameCenterPlatform::SetAchievementDescriptionImage(ZozezEngine::Texture2D* texture, int32_t index)
{
    InitialiseStatics();
    if (!IndexInside(s_adCache, index))
    {
        Log(kBadDescriptionImageIndex);
        return;
    }
    AchievementDescription* description = (*s_adCache)[index];
    // An entry without a description raises, so the description for an index has to arrive before
    // its image.
    if (description == nullptr)
        Managed::RaiseNullReference();
    description->SetImage(texture);
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    InitialiseStatics();
    if (s_AchievementDescriptionLoaderCallback == nullptr || s_adCache == nullptr)
        return;
    // An empty result is logged but still delivered, so the script is not left waiting for an
    // answer.
    if (s_adCache->Length() == 0)
        Log(kNoDescriptions);
    CallWith(s_AchievementDescriptionLoaderCallback, s_adCache);
}

void GameCenterPlatform::AchievementCallbackWrapper(Managed::Array<GcAchievementData>* result)
{
    InitialiseStatics();
    if (s_AchievementLoaderCallback == nullptr)
        return;
    // A null result raises only when a callback is set; without one the handler has already
    // returned. An empty result is a normal answer.
    if (result == nullptr)
        Managed::RaiseNullReference();
    if (result->Length() == 0)
        Log(kNoAchievements);
    // Each answer gets a new array, unlike the descriptions, which are kept in s_adCache between
    // calls.
    auto* achievements = Managed::Array<Achievement*>::New(result->Length());
    for (int32_t i = 0; i < result->Length(); ++i)
        (*achievements)[i] = (*result)[i].ToAchievement();
    CallWith(s_AchievementLoaderCallback, achievements);
}

void GameCenterPlatform::ProgressCallbackWrapper(bool success)
{
    // No InitialiseStatics is needed here, because only the callback slot is read and it starts
    // out null.
    if (s_ProgressCallback != nullptr)
        Call(s_ProgressCallback, success);
}

void GameCenterPlatform::ScoreCallbackWrapper(bool success)
{
    if (s_ScoreCallback != nullptr)
        Call(s_ScoreCallback, success);
}

void GameCenterPlatform::ScoreLoaderCallbackWrapper(Managed::Array<GcScoreData>* result)
{
    if (s_ScoreLoaderCallback == nullptr)
        return;
    if (result == nullptr)
        Managed::RaiseNullReference();
    // Converts in the order received. An empty list is passed on as an empty array without a log
    // line, unlike for achievements.
    auto* scores = Managed::Array<Score*>::New(result->Length());
    for (int32_t i = 0; i < result->Length(); ++i)
        (*scores)[i] = (*result)[i].ToScore();
    CallWith(s_ScoreLoaderCallback, scores);
}

void GameCenterPlatform::LeaderboardCallbackWrapper(bool success)
{
    // Reports success or failure only; the scores reach the board through
    // GcLeaderboard::SetScores.
    if (s_LeaderboardCallback != nullptr)
        Call(s_LeaderboardCallback, success);
}

void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    if (s_ResetAchievements != nullptr)
        Call(s_ResetAchievements, result);
}

// ---- Internal calls ---------------------------------------------------------------------

void GameCenterPlatform::Internal_Authenticate()
{
    // From here to the end of the class each function only forwards to Calls. Sign-in checks and
    // callback slots are the business of the methods that call them.
    Calls::GameCenterPlatform_Internal_Authenticate();
}

bool GameCenterPlatform::Internal_Authenticated()
{
    // Asks the layer directly. The local user's own flag is updated by this class only in
    // RefreshLocalUser, so the two can differ until the next refresh.
    return Calls::GameCenterPlatform_Internal_Authenticated();
}

System::String* GameCenterPlatform::Internal_UserName()
{
    return Calls::GameCenterPlatform_Internal_UserName();
}

System::String* GameCenterPlatform::Internal_UserID()
{
    return Calls::GameCenterPlatform_Internal_UserID();
}

bool GameCenterPlatform::Internal_Underage()
{
    return Calls::GameCenterPlatform_Internal_Underage();
}

ZozezEngine::Texture2D* GameCenterPlatform::Internal_UserImage()
{
    return Calls::GameCenterPlatform_Internal_UserImage();
}

void GameCenterPlatform::Internal_LoadFriends()
{
    Calls::GameCenterPlatform_Internal_LoadFriends();
}

void GameCenterPlatform::Internal_LoadAchievementDescriptions()
{
    Calls::GameCenterPlatform_Internal_LoadAchievementDescriptions();
}

void GameCenterPlatform::Internal_LoadAchievements()
{
    Calls::GameCenterPlatform_Internal_LoadAchievements();
}

void GameCenterPlatform::Internal_ReportProgress(System::String* id, double progress)
{
    Calls::GameCenterPlatform_Internal_ReportProgress(id, progress);
}

void GameCenterPlatform::Internal_ReportScore(int64_t score, System::String* category)
{
    Calls::GameCenterPlatform_Internal_ReportScore(score, category);
}

void GameCenterPlatform::Internal_LoadScores(System::String* category)
{
    Calls::GameCenterPlatform_Internal_LoadScores(category);
}

void GameCenterPlatform::Internal_ShowAchievementsUI()
{
    Calls::GameCenterPlatform_Internal_ShowAchievementsUI();
}

void GameCenterPlatform::Internal_ShowLeaderboardUI()
{
    Calls::GameCenterPlatform_Internal_ShowLeaderboardUI();
}

void GameCenterPlatform::Internal_LoadUsers(Managed::Array<System::String*>* userIDs)
{
    Calls::GameCenterPlatform_Internal_LoadUsers(userIDs);
}

void GameCenterPlatform::Internal_ResetAllAchievements()
{
    Calls::GameCenterPlatform_Internal_ResetAllAchievements();
}

void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(bool value)
{
    Calls::GameCenterPlatform_Internal_ShowDefaultAchievementBanner(value);
}

void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(System::String* leaderboardID, int32_t timeScope)
{
    Calls::GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(leaderboardID, timeScope);
}
} // namespace ZozezEngine::SocialPlatforms::GameCenter

void RegisterSocialClasses(Managed::Image* image)
{
    using namespace ZozezEngine::SocialPlatforms;
    Managed::RegisterClass<Range>(image);
    Managed::RegisterClass<BoolCallback>(image);
    Managed::RegisterClass<AchievementDescriptionsCallback>(image);
    Managed::RegisterClass<AchievementsCallback>(image);
    Managed::RegisterClass<ScoresCallback>(image);
    Managed::RegisterClass<UserProfilesCallback>(image);
    Managed::RegisterClass<ISocialPlatform>(image);
    Managed::RegisterClass<ILocalUser>(image);
    Managed::RegisterClass<IUserProfile>(image);
    Managed::RegisterClass<IAchievement>(image);
    Managed::RegisterClass<IAchievementDescription>(image);
    Managed::RegisterClass<IScore>(image);
    Managed::RegisterClass<ILeaderboard>(image);
    Managed::RegisterClass<UserProfile>(image);
    Managed::RegisterClass<LocalUser>(image);
    Managed::RegisterClass<Achievement>(image);
    Managed::RegisterClass<AchievementDescription>(image);
    Managed::RegisterClass<Score>(image);
    Managed::RegisterClass<Leaderboard>(image);
    // These types sit one namespace deeper than the using directive reaches, hence the GameCenter
    // prefix.
    Managed::RegisterClass<GameCenter::GcUserProfileData>(image);
    Managed::RegisterClass<GameCenter::GcAchievementDescriptionData>(image);
    Managed::RegisterClass<GameCenter::GcAchievementData>(image);
    Managed::RegisterClass<GameCenter::GcScoreData>(image);
    Managed::RegisterClass<GameCenter::GcLeaderboard>(image);
    Managed::RegisterClass<GameCenter::GameCenterPlatform>(image);
    // The last three belong directly to ZozezEngine, so they are written out in full. WebCamDevice
    // is registered here too, although it is not in the SocialPlatforms namespace.
    Managed::RegisterClass<ZozezEngine::ActivePlatform>(image);
    Managed::RegisterClass<ZozezEngine::Social>(image);
    Managed::RegisterClass<ZozezEngine::WebCamDevice>(image);
}
