/*
 * Keeps the player's progress as entries of keys and values, read and written in a local XML
 * store, through a remote value service, or both, as the target bits say. Awake opens and loads
 * the store, decides whether saving is blocked, seeds new progress, upgrades older data, and then
 * offers the accessors to the flow code. The named accessors mostly build a key from a fixed
 * prefix or suffix and go through the local shorthands, so they need the store that Awake sets.
 * Remote reads return at once and answer later through a request object, which holds the callback
 * and default. Writing the file is asked for separately, through Save, SaveIfDirty or SaveWhen.
 */
#include "game/flow/GameProgress.h"

#include "game/cloud/PurchaseManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameData.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/flow/FlowProgress.h"
#include "game/flow/GameFlow.h"
#include "game/flow/LevelRules.h"
#include "game/flow/ProgressKeys.h"
#include "game/savedata/SettingsStore.h"
#include "game/services/GameSettings.h"
#include "game/cloud/RemoteValueRequest.h"
#include "managed/engine/Debug.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Stopwatch.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>

namespace
{
using String = System::String;
namespace Keys = ProgressKeys;
// Target bits, tested with & below. A target may hold both; the getters then answer from the local
// store alone, while the int, float and string writers serve both places.
constexpr int32_t kLocal = ProgressTarget::Local;
constexpr int32_t kRemote = ProgressTarget::Remote;

String* Key(const char* text)
{
    return Managed::NewString(text);
}

String* Join(String* a, const char* b)
{
    return Managed::ConcatStrings(a, Key(b));
}

String* Join(const char* a, String* b)
{
    return Managed::ConcatStrings(Key(a), b);
}

String* Join(String* a, const char* b, String* c)
{
    return Managed::ConcatStrings(Join(a, b), c);
}

String* Number(int32_t value)
{
    return System::Int32::ToString(value);
}

// The name a part type has in keys: its member name in the part-type enumeration (the code
// for a type without one).
String* PartTypeText(int32_t partType)
{
    // This text becomes part of stored keys, so renaming a member of the enumeration cuts the link
    // to the counts already saved under the old name.
    return ContraptionPart::PartTypeName(partType);
}

// Objects are passed as themselves, values by address.
template <class T> void Call(System::MulticastDelegate* callback, T value)
{
    // A null callback is normal: the local shorthands pass none and use the return value.
    if (callback == nullptr)
        return;
    // For a value type the slot points at this function's own parameter, which lives only until
    // the invocation returns.
    void* args[1];
    if constexpr (std::is_pointer_v<T>)
        args[0] = value;
    else
        args[0] = &value;
    Managed::InvokeDelegate(callback, args);
}

// Hands the record's two handlers to the storage service.
template <class Request> void RequestRemote(String* key, Request* request)
{
    // The key is checked before the delegates are made, so a null key raises in the caller's own
    // call and not in a later answer.
    if (key == nullptr)
        Managed::RaiseArgumentNull("key");
    Managed::Class* klass = Managed::ClassOf<Request>();
    // The handlers are looked up by name with two parameters, so every Request type must have
    // OnText and OnError in that shape; a renamed handler still compiles and shows up only at run
    // time. Both delegates have the request as their target, which keeps its callback and default
    // reachable until the answer comes.
    RemoteValueRequest::FetchWithCallbacks(
        key,
        static_cast<StorageValueHandler*>(Managed::CreateDelegate(Managed::ClassOf<StorageValueHandler>(), request,
                                                                  Managed::FindMethod(klass, "OnText", 2, 0))),
        static_cast<StorageErrorHandler*>(Managed::CreateDelegate(Managed::ClassOf<StorageErrorHandler>(), request,
                                                                  Managed::FindMethod(klass, "OnError", 2, 0))));
}

void SendRemote(String* key, String* text)
{
    // No handlers are passed, so the caller learns nothing about the outcome of a remote write.
    RemoteValueRequest::StoreValue(key, text, nullptr, nullptr, 0);
}

// Local shorthands of the families.
int32_t LocalInt(String* key, int32_t defaultValue)
{
    // This and the three shorthands below go through Store(), so they raise NullReferenceException
    // while no store is set.
    return GameProgress::GetInt(key, defaultValue, kLocal, nullptr);
}

bool LocalBool(String* key, bool defaultValue = false)
{
    return GameProgress::GetBool(key, defaultValue, kLocal, nullptr);
}

void StoreInt(String* key, int32_t value)
{
    GameProgress::SetInt(key, value, kLocal);
}

void StoreBool(String* key, bool value)
{
    GameProgress::SetBool(key, value, kLocal);
}

// The settings' text option A; off without a settings manager.
bool TextOptionA()
{
    GameSettings* settings = GameSettings::get_Instance();
    return ZozezEngine::IsAlive(settings) && settings->IsTextOptionA();
}

// The store holds the boolean true under the key (an entry of another kind is not true).
bool HoldsTrue(XmlDataStore* store, String* key)
{
    // The upgrade asks about keys without knowing what kind of entry they hold. Catching the
    // managed exception lets it pass over such an entry instead of ending Awake halfway.
    try
    {
        return store->GetBool(key, false);
    }
    catch (const Managed::ManagedException&)
    {
        return false;
    }
}

// An indexed entry of version 4 was a boolean; version 5 keeps the int 1.
void UpgradeIndexedEntries(XmlDataStore* store, String* name)
{
    if (name == nullptr)
        return;
    // Only the indices 1 and 2 are converted. For a level named L these are L, the separator and
    // 1, and the same with 2.
    for (int32_t index = 1; index <= 2; ++index)
    {
        String* key = Join(name, Keys::kIndexedEntrySeparator, Number(index));
        if (!HoldsTrue(store, key))
            continue;
        // The key stays the same while the kind of the entry changes, so the boolean is removed
        // before the int is written.
        store->DeleteKey(key);
        store->SetInt(key, 1);
    }
}

String* IndexedKey(String* name, int32_t index)
{
    return Join(name, Keys::kIndexedEntrySeparator, Number(index));
}

String* TieredKey(String* level, String* item)
{
    // GetLevelPartCountA builds a key of the same shape with a part type's name as the item, so
    // the box names and part type names of one level share a key space and must differ.
    return Join(level, Keys::kTieredSeparator, item);
}

String* CollectedKey(String* level, String* item)
{
    // Shared in the same way with GetLevelPartCountB: collected items and part types of a level
    // must not have equal names.
    return Join(level, Keys::kCollectedSeparator, item);
}

String* NamedStateKey(String* name)
{
    return Join(Keys::kNamedStatePrefix, name);
}

void AddClamped(String* key, int32_t amount)
{
    XmlDataStore* store = GameProgress::get_Store();
    if (store == nullptr)
        Managed::RaiseNullReference();
    // The bounds are the full int range, so the sum stops at the limit and does not wrap:
    // 2147483000 plus 1000 gives 2147483647.
    store->AddIntClamped(key, amount, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}
} // namespace

void ProgressIntRequest::OnText(System::String*, System::String* text)
{
    // Missing or unreadable text gives 0 and not the caller's default. The default is kept for
    // OnError, so a callback can't tell a stored 0 from text that failed to parse.
    int32_t number = 0;
    if (text == nullptr || !System::Int32::TryParse(text, number))
        number = 0;
    Call(callback, number);
}

void ProgressIntRequest::OnError(System::String*, int32_t)
{
    Call(callback, defaultValue);
}

void ProgressFloatRequest::OnText(System::String*, System::String* text)
{
    // As with ints, text that can't be parsed gives 0 and only an error gives the default.
    float number = 0.0F;
    if (text == nullptr || !System::Single::TryParse(text, System::NumberStyles::Any, nullptr, number))
        number = 0.0F;
    Call(callback, number);
}

void ProgressFloatRequest::OnError(System::String*, int32_t)
{
    Call(callback, defaultValue);
}

void ProgressStringRequest::OnText(System::String*, System::String* text)
{
    // The text is passed on as it came, null included; the default is used only after an error.
    Call(callback, text);
}

void ProgressStringRequest::OnError(System::String*, int32_t)
{
    Call(callback, defaultValue);
}

void ProgressBoolRequest::OnText(System::String*, System::String* text)
{
    // Unreadable text counts as false even when the caller's default is true.
    bool flag = false;
    if (text == nullptr || !System::Boolean::TryParse(text, flag))
        flag = false;
    Call(callback, flag);
}

void ProgressBoolRequest::OnError(System::String*, int32_t)
{
    Call(callback, defaultValue);
}

void ProgressFlagRequest::OnText(System::String*, System::String* text)
{
    // Any text but the marker, none included, is a stored value.
    Call(callback, text == nullptr || !Managed::StringEqualsUtf8(text, Keys::kDeletedMarker));
}

void ProgressFlagRequest::OnError(System::String*, int32_t)
{
    // A failed request counts as "no such key"; this request carries no default to fall back on.
    Call(callback, false);
}

XmlDataStore* GameProgress::Store()
{
    // Turns an access without a store into a managed NullReferenceException, which managed callers
    // can catch, instead of a native null access.
    if (store == nullptr)
        Managed::RaiseNullReference();
    return store;
}

void GameProgress::Awake()
{
    // The scene-flow manager must exist before this object wakes, because the game data is taken
    // from it here.
    GameFlow* flow = GameFlow::get_Instance();
    if (ZozezEngine::IsNull(flow))
        Managed::RaiseNullReference();
    gameData = flow->get_GameData();
    // Set before UpgradeData, which reaches the game data through the instance.
    instance = this;
    // Starts as true so that SaveIfDirty may make its first attempt.
    lastSaveSucceeded = true;
    String* path = SettingsStore::GetDataFilePath(Keys::kFileName);
    store = XmlDataStore::New(path, true, DataCipher::GetPassword(CipherPassword::Progress));
    store->Load();
    // Starting anew over a file that is still there would replace it at the first save.
    saveBlocked = store->get_LoadFailedInPlace() && store->get_Count() == 0;
    if (saveBlocked)
        ZozezEngine::Debug::LogError(
            Key(("GameProgress: the progress file \"" + Managed::ToUtf8(path) +
                 "\" could not be read and is left as it is; progress of this run is not saved.")
                    .c_str()));
    DontDestroyOnLoad(get_gameObject());
    // Read before InitialiseNewProgress sets the same entry. A store that could not be read and is
    // empty also counts as new, so the run gets starting values in memory while saving stays
    // blocked.
    const bool isNew = !LocalBool(Key(Keys::kInitialised));
    if (isNew)
        InitialiseNewProgress();
    // New progress goes through here as well: without a version entry it reads as version 1, runs
    // every step and ends at the current version.
    UpgradeData(isNew);
    EventDispatcher<GameStateEvent>::Subscribe(
        EventDispatcher<GameStateEvent>::MakeHandler(this, "OnGameStateChanged"));
    // Comes last, so that flow code using these operations finds a store that is loaded, seeded
    // and upgraded.
    InstallFlowProgress();
}

void GameProgress::InstallFlowProgress()
{
    FlowProgressOps ops;
    // A level's result is its named count, the entry that SetTieredMark raises by one for each box
    // marked for the first time.
    ops.levelResult = &GameProgress::GetNamedCount;
    ops.isNameMarked = &GameProgress::IsNameMarked;
    ops.isNameMarkedB = &GameProgress::IsNameMarkedB;
    ops.groupValue = &GameProgress::GetGroupValue;
    ops.setGroupValue = &GameProgress::SetGroupValue;
    // These operations take no target, so the lambdas fix it to the local store and, for the
    // getters, leave out the callback.
    ops.getBool = [](String* key, bool defaultValue) { return LocalBool(key, defaultValue); };
    ops.setBool = [](String* key, bool value) { GameProgress::SetBool(key, value, kLocal); };
    ops.getString = [](String* key, String* defaultValue)
    { return GameProgress::GetString(key, defaultValue, kLocal, nullptr); };
    ops.setString = [](String* key, String* value) { GameProgress::SetString(key, value, kLocal); };
    FlowProgress::Install(ops);
}

void GameProgress::OnDestroy()
{
    // The handler is made anew here, so object and method name have to match those given in Awake
    // for the subscription to be found.
    EventDispatcher<GameStateEvent>::Unsubscribe(
        EventDispatcher<GameStateEvent>::MakeHandler(this, "OnGameStateChanged"));
    // Another instance may have taken over by now, and its operations must stay installed. The
    // static store is not cleared, so the accessors keep working after this.
    if (instance == this)
    {
        instance = nullptr;
        FlowProgress::Uninstall();
    }
}

void GameProgress::OnGameStateChanged(GameStateEvent e)
{
    // Reacts to the requested state and not to the current one. The flow announces the request
    // before the level scene loads, so the backup is made ahead of anything the level writes.
    if (e.requestedState == GameFlow::kStateLevel)
        Store()->Backup();
}

// With the local bit the value is returned and the callback has already run by then. With only the
// remote bit the return value is 0, not the default, and the real value arrives later through the
// callback; without a callback no request is sent at all.
int32_t GameProgress::GetInt(String* key, int32_t defaultValue, int32_t target, ProgressIntCallback* callback)
{
    if ((target & kLocal) != 0)
    {
        const int32_t value = Store()->GetInt(key, defaultValue);
        Call(callback, value);
        return value;
    }
    if ((target & kRemote) != 0 && callback != nullptr)
    {
        auto* request = Managed::New<ProgressIntRequest>();
        request->defaultValue = defaultValue;
        request->callback = callback;
        RequestRemote(key, request);
    }
    return 0;
}

float GameProgress::GetFloat(String* key, float defaultValue, int32_t target, ProgressFloatCallback* callback)
{
    if ((target & kLocal) != 0)
    {
        const float value = Store()->GetFloat(key, defaultValue);
        Call(callback, value);
        return value;
    }
    if ((target & kRemote) != 0 && callback != nullptr)
    {
        auto* request = Managed::New<ProgressFloatRequest>();
        request->defaultValue = defaultValue;
        request->callback = callback;
        RequestRemote(key, request);
    }
    // Like GetInt, a purely remote read returns zero here, whatever default was passed.
    return 0.0F;
}

bool GameProgress::GetBool(String* key, bool defaultValue, int32_t target, ProgressBoolCallback* callback)
{
    if ((target & kLocal) != 0)
    {
        const bool value = Store()->GetBool(key, defaultValue);
        Call(callback, value);
        return value;
    }
    if ((target & kRemote) != 0 && callback != nullptr)
    {
        auto* request = Managed::New<ProgressBoolRequest>();
        request->defaultValue = defaultValue;
        request->callback = callback;
        RequestRemote(key, request);
    }
    // The bool and string getters return the caller's default when the local bit is missing,
    // unlike the two number getters.
    return defaultValue;
}

System::String* GameProgress::GetString(String* key, String* defaultValue, int32_t target,
                                        ProgressTextCallback* callback)
{
    if ((target & kLocal) != 0)
    {
        String* value = Store()->GetString(key, defaultValue);
        Call(callback, value);
        return value;
    }
    if ((target & kRemote) != 0 && callback != nullptr)
    {
        auto* request = Managed::New<ProgressStringRequest>();
        request->callback = callback;
        request->defaultValue = defaultValue;
        RequestRemote(key, request);
    }
    return defaultValue;
}

bool GameProgress::HasKey(String* key, int32_t target, ProgressBoolCallback* callback)
{
    if ((target & kLocal) != 0)
    {
        const bool value = Store()->HasKey(key);
        Call(callback, value);
        return value;
    }
    if ((target & kRemote) != 0 && callback != nullptr)
    {
        // The answer is judged from the remote text: any text except the deletion marker means
        // that the key is present.
        auto* request = Managed::New<ProgressFlagRequest>();
        request->callback = callback;
        RequestRemote(key, request);
    }
    return false;
}

void GameProgress::SetInt(String* key, int32_t value, int32_t target)
{
    // The two bits are tested independently, so one call can write both places; the remote side
    // gets the number as text.
    if ((target & kLocal) != 0)
        Store()->SetInt(key, value);
    if ((target & kRemote) != 0)
        SendRemote(key, Number(value));
}

void GameProgress::SetFloat(String* key, float value, int32_t target)
{
    if ((target & kLocal) != 0)
        Store()->SetFloat(key, value);
    if ((target & kRemote) != 0)
        SendRemote(key, System::Single::ToString(value));
}

void GameProgress::SetBool(String* key, bool value, int32_t target)
{
    // Unlike the other writers: the local bit alone decides, so a bool never goes to both
    // places, and without it the value is sent whatever the remote bit holds.
    if ((target & kLocal) != 0)
    {
        Store()->SetBool(key, value);
        return;
    }
    SendRemote(key, System::Boolean::ToString(value));
}

void GameProgress::SetString(String* key, String* value, int32_t target)
{
    if ((target & kLocal) != 0)
        Store()->SetString(key, value);
    if ((target & kRemote) != 0)
        SendRemote(key, value);
}

void GameProgress::DeleteKey(String* key, int32_t target)
{
    if ((target & kLocal) != 0)
        Store()->DeleteKey(key);
    // Nothing is removed remotely. The marker overwrites the value, and ProgressFlagRequest then
    // reports the key as absent.
    if ((target & kRemote) != 0)
        SendRemote(key, Key(Keys::kDeletedMarker));
}

bool GameProgress::Save()
{
    XmlDataStore* progress = Store();
    // While saving is blocked the store is not even asked, which keeps the unreadable file as it
    // is. The result is then false, and that also silences SaveIfDirty.
    lastSaveSucceeded = !saveBlocked && progress->Save();
    return lastSaveSucceeded;
}

void GameProgress::SaveIfDirty()
{
    // After a failed save this stops trying, so a lasting error is not met again at each call. A
    // later Save or SaveWhen that succeeds switches it on again.
    if (Store()->get_IsDirty() && lastSaveSucceeded)
        Save();
}

void GameProgress::SaveWhen(bool condition)
{
    // Saves even when nothing has changed and even after an earlier failure, unlike SaveIfDirty.
    if (condition)
        Save();
}

void GameProgress::DeleteAll()
{
    Store()->DeleteAll();
}

void GameProgress::Load()
{
    // Reads the store again but leaves saveBlocked as Awake set it.
    Store()->Load();
}

bool GameProgress::get_IsReady()
{
    // A destroyed engine object can leave a pointer that is not null, so the instance is tested
    // with IsAlive before its game data is read.
    return ZozezEngine::IsAlive(instance) && instance->gameData != nullptr;
}

void GameProgress::InitialiseNewProgress()
{
    // Each block is guarded by its own flag, so states that are already there are not reset when
    // only the initialised entry is missing.
    if (!GetNamedFlagB(Key(Keys::kFirstGroup)))
    {
        SetNamedFlagB(Key(Keys::kFirstGroup), true);
        SetNamedState(Key(Keys::kFirstGroupLevel), 1);
    }
    if (!GetNamedFlag(Key(Keys::kSandbox)))
    {
        SetNamedFlag(Key(Keys::kSandbox), true);
        // State 0 reads the same as a missing entry, so a later EnsureNamedState on this name
        // would still raise it to 2.
        SetNamedState(Key(Keys::kSandboxLevel), 0);
    }
    StoreBool(Key(Keys::kInitialised), true);
    GameSettings* settings = GameSettings::get_Instance();
    String* option = ZozezEngine::IsAlive(settings) ? settings->get_TextOptionB() : nullptr;
    // An entry is written in any case, so GetStoredTextOption finds one afterwards and does not
    // turn to its own default.
    SetString(Key(Keys::kStoredTextOption), option != nullptr ? option : Managed::EmptyString(), kLocal);
}

// Brings older data forward one version at a time. The version is read once, at the start: data at
// version 1 runs every step in order, while data at version 3 skips the first two and runs the
// rest. New steps must keep this order, since each one builds on the result of those before it.
void GameProgress::UpgradeData(bool)
{
    XmlDataStore* progress = Store();
    String* versionKey = Key(Keys::kDataVersion);
    const int32_t version = LocalInt(versionKey, 1);
    // Data that is already current, written by a newer version, or carrying a version below 1 is
    // left untouched.
    if (version < 1 || version >= Keys::kCurrentVersion)
        return;
    if (version <= 1)
    {
        for (int32_t i = 1; i <= 4; ++i)
        {
            String* oldFlag = Join(Keys::kNamedFlagPrefix, Number(i));
            // With i = 2, a true flag under the named-flag prefix and 2 moves to the new flag key
            // ending in 2. A flag that is false or missing is not moved.
            if (HoldsTrue(progress, oldFlag))
            {
                progress->SetBool(Join(Keys::kUpgradeNewFlag, Number(i)), true);
                progress->DeleteKey(oldFlag);
            }
            // The two state texts are names, to which GetNamedState and SetNamedState add their
            // own prefix, whereas the flag and dropped texts are used as the start of the whole
            // key. Only state 1 is carried over.
            if (GetNamedState(Join(Keys::kUpgradeOldState, Number(i))) == 1)
            {
                SetNamedState(Join(Keys::kUpgradeNewState, Number(i)), 1);
                progress->DeleteKey(Join(Keys::kUpgradeDropped, Number(i)));
            }
        }
        StoreInt(versionKey, 2);
    }
    if (version <= 2)
    {
        // This entry lives in the settings store and not in the progress store; the version number
        // is still kept with the progress.
        SettingsStore::SetInt(Key(Keys::kUpgradeSettingsKey), 0);
        StoreInt(versionKey, 3);
    }
    if (version <= 3)
        StoreInt(versionKey, 4);
    // Only the groups the game data has: a shorter list is no error.
    GameData* data = ZozezEngine::IsAlive(instance) ? instance->gameData : nullptr;
    // At most the first six groups are visited; with four groups in the game data the loop ends
    // after index 3.
    if (data != nullptr && data->groups != nullptr)
        for (int32_t g = 0; g < std::min<int32_t>(6, data->groups->get_Count()); ++g)
        {
            LevelSet* group = data->groups->get_Item(g);
            if (group == nullptr || group->levels == nullptr)
                continue;
            for (LevelEntry* level : *group->levels)
                if (level != nullptr)
                    UpgradeIndexedEntries(progress, level->name);
        }
    // Special levels have indexed entries too, filed under their short names.
    if (LevelReference::ReferenceList* references = LevelReference::get_Data(data); references != nullptr)
        for (LevelReference* reference : *references)
            if (reference != nullptr)
                UpgradeIndexedEntries(progress, reference->get_ShortName());
    StoreInt(versionKey, Keys::kCurrentVersion);
}

// Adds up the named counts of all group levels, episodes and special levels. Counts of 3 and 2 in
// a group and 1 for an episode give 6. Null lists and entries are skipped, and a name that appears
// in two lists is added twice.
int32_t GameProgress::SumLevelValues()
{
    int32_t total = 0;
    GameData* data = ZozezEngine::IsAlive(instance) ? instance->gameData : nullptr;
    if (data == nullptr)
        return total;
    if (data->groups != nullptr)
        for (LevelSet* set : *data->groups)
            if (set != nullptr && set->get_Levels() != nullptr)
                for (LevelEntry* level : *set->get_Levels())
                    if (level != nullptr)
                        total += GetNamedCount(level->name);
    if (EpisodeSet::EpisodeList* episodes = EpisodeReference::get_Data(data); episodes != nullptr)
        for (EpisodeReference* episode : *episodes)
            if (episode != nullptr)
                total += GetNamedCount(episode->get_ShortName());
    if (LevelReference::ReferenceList* references = LevelReference::get_Data(data); references != nullptr)
        for (LevelReference* reference : *references)
            if (reference != nullptr)
                total += GetNamedCount(reference->get_ShortName());
    return total;
}

bool GameProgress::IsStoredDateOldEnough()
{
    String* key = Key(Keys::kStoredDate);
    // A missing date counts as old enough, and so does one that can't be parsed below.
    if (!HasKey(key, kLocal, nullptr))
        return true;
    System::DateTime date{};
    if (!System::DateTime::TryParse(GetString(key, nullptr, kLocal, nullptr), date))
        return true;
    // The test passes from the exact tick at which thirteen years are complete. The parsed date is
    // compared with UTC as it stands, without a time zone conversion.
    return System::DateTime::get_UtcNow().get_Ticks() >= date.AddYears(13).get_Ticks();
}

System::String* GameProgress::GetStoredTextOption()
{
    return GetString(Key(Keys::kStoredTextOption), Key(Keys::kStoredTextOptionDefault), kLocal, nullptr);
}

bool GameProgress::GetFlagA()
{
    return LocalBool(Key(Keys::kLevelsOpenFlagA));
}

bool GameProgress::GetFlagB()
{
    return LocalBool(Key(Keys::kLevelsOpenFlagB));
}

bool GameProgress::GetGatedFlag()
{
    return LevelRules::GetGatedFlag();
}

bool GameProgress::GetFlagC()
{
    return LocalBool(Key(Keys::kFlagC));
}

void GameProgress::SetFlagC(bool value)
{
    // While flag D is off it takes the new value of C: turning C on turns D on too. Once D is on,
    // this method no longer changes it, so turning C off leaves D on.
    if (!GetFlagD())
        SetFlagD(value);
    // Only the first switch to on sets the named flag and opens the state. Both stay when C is
    // turned off later, and a second switch to on does not touch them.
    if (value && !GetNamedFlag(Key(Keys::kFlagCName)))
    {
        SetNamedFlag(Key(Keys::kFlagCName), true);
        EnsureNamedState(Key(Keys::kFlagCLevel));
    }
    StoreBool(Key(Keys::kFlagC), value);
}

bool GameProgress::GetFlagD()
{
    return LocalBool(Key(Keys::kFlagD));
}

void GameProgress::SetFlagD(bool value)
{
    StoreBool(Key(Keys::kFlagD), value);
}

int32_t GameProgress::GetStoredIndex()
{
    // The default of -1 tells "nothing stored" apart from a stored index of 0.
    return LocalInt(Key(Keys::kStoredIndex), -1);
}

void GameProgress::SetStoredIndex(int32_t value)
{
    StoreInt(Key(Keys::kStoredIndex), value);
}

int32_t GameProgress::GetCounterF()
{
    return LocalInt(Key(Keys::kCounterF), 0);
}

void GameProgress::IncrementCounterF()
{
    StoreInt(Key(Keys::kCounterF), GetCounterF() + 1);
}

int32_t GameProgress::GetValueG()
{
    return LocalInt(Key(Keys::kValueG), 0);
}

void GameProgress::SetValueG(int32_t value)
{
    StoreInt(Key(Keys::kValueG), value);
}

int32_t GameProgress::GetValueH()
{
    // Unlike the neighbouring values, a missing entry reads as 1000000, so 0 does not mean unset
    // here.
    return LocalInt(Key(Keys::kValueH), 1000000);
}

void GameProgress::SetValueH(int32_t value)
{
    StoreInt(Key(Keys::kValueH), value);
}

int32_t GameProgress::GetCounterJ()
{
    return LocalInt(Key(Keys::kCounterJ), 0);
}

void GameProgress::IncrementCounterJ()
{
    StoreInt(Key(Keys::kCounterJ), GetCounterJ() + 1);
}

int32_t GameProgress::GetCounterK()
{
    return LocalInt(Key(Keys::kCounterK), 0);
}

void GameProgress::IncrementCounterK()
{
    StoreInt(Key(Keys::kCounterK), GetCounterK() + 1);
}

int32_t GameProgress::GetTrackedCount(int index)
{
    // The index picks a key from a fixed table and is not checked, so callers must stay within the
    // table. Its order ties each index to its saved entry and must not change.
    return LocalInt(Key(Keys::kTrackedCounts[index]), 0);
}

void GameProgress::SetTrackedCount(int index, int32_t value)
{
    StoreInt(Key(Keys::kTrackedCounts[index]), value);
}

int32_t GameProgress::GetPurchasedStars()
{
    return LocalInt(Key(Keys::kPurchasedStars), 0);
}

void GameProgress::AddPurchasedStars(int32_t amount)
{
    StoreInt(Key(Keys::kPurchasedStars), GetPurchasedStars() + amount);
}

namespace
{
String* PartAnnouncedKey(String* sceneKey, String* partName)
{
    // A null scene key or part name adds nothing to the key but leaves the separator in place, so
    // null and empty text lead to the same entry.
    const std::string key = std::string(Keys::kPartAnnouncedPrefix) +
                            (sceneKey != nullptr ? Managed::ToUtf8(sceneKey) : "") + Keys::kPartAnnouncedSeparator +
                            (partName != nullptr ? Managed::ToUtf8(partName) : "");
    return Managed::NewString(key.c_str());
}
} // namespace

bool GameProgress::IsPartAnnounced(String* sceneKey, String* partName)
{
    return LocalBool(PartAnnouncedKey(sceneKey, partName));
}

void GameProgress::MarkPartAnnounced(String* sceneKey, String* partName)
{
    StoreBool(PartAnnouncedKey(sceneKey, partName), true);
}

int32_t GameProgress::GetCurrency()
{
    return LocalInt(Key(Keys::kCurrency), 0);
}

void GameProgress::SetCurrency(int32_t value)
{
    StoreInt(Key(Keys::kCurrency), value);
}

void GameProgress::AddCurrency(int32_t amount)
{
    // With text option A on, nothing is credited; SpendCurrency does not look at the option and
    // still takes from what is there.
    if (TextOptionA())
        return;
    // Unclamped: past the int range the sum wraps, as the runtime's unchecked sum does.
    SetCurrency(static_cast<int32_t>(static_cast<uint32_t>(GetCurrency()) + static_cast<uint32_t>(amount)));
}

bool GameProgress::SpendCurrency(int32_t amount)
{
    // A negative amount (a missing price arrives as -1) would pay the player for spending.
    const int32_t currency = GetCurrency();
    // The whole balance may be spent: 50 held and 50 asked leaves 0 and returns true, while 51
    // asked returns false and changes nothing. An amount of 0 succeeds.
    if (amount < 0 || currency < amount)
        return false;
    SetCurrency(currency - amount);
    return true;
}

int32_t GameProgress::GetValueL()
{
    return LocalInt(Key(Keys::kValueL), 0);
}

void GameProgress::AddValueL(int32_t amount)
{
    StoreInt(Key(Keys::kValueL), GetValueL() + amount);
}

int32_t GameProgress::GetItemTotal()
{
    return LocalInt(Key(Keys::kItemTotal), 0);
}

int32_t GameProgress::GetUsedItemTotal()
{
    return LocalInt(Key(Keys::kUsedItemTotal), 0);
}

void GameProgress::SetUsedItemTotal(int32_t value)
{
    StoreInt(Key(Keys::kUsedItemTotal), value);
}

int32_t GameProgress::GetItemCount(String* item)
{
    // The item's name is the whole key, without prefix or suffix, so an item must not be named
    // like any other progress entry.
    return LocalInt(item, 0);
}

void GameProgress::SetItemCount(String* item, int32_t value)
{
    StoreInt(item, value);
}

void GameProgress::AddItemCount(String* item, int32_t amount)
{
    if (amount <= 0)
        return;
    // The item's own count and the total over all items rise together here. SetItemCount changes
    // only the first, so stock added directly through it is missing from the total.
    SetItemCount(item, GetItemCount(item) + amount);
    StoreInt(Key(Keys::kItemTotal), GetItemTotal() + amount);
}

void GameProgress::UseItems(String* item, int32_t amount)
{
    if (amount <= 0)
        return;
    const int32_t stock = GetItemCount(item);
    // No more is taken than is in stock: with 3 in stock and 5 asked, 3 are taken, the used total
    // rises by 3 and the stock ends at 0. A negative stock takes nothing.
    const int32_t taken = std::max(0, std::min(amount, stock));
    SetUsedItemTotal(GetUsedItemTotal() + taken);
    // The total may lag behind the single counts after a direct SetItemCount, so it is held at 0
    // or above.
    StoreInt(Key(Keys::kItemTotal), std::max(0, GetItemTotal() - taken));
    SetItemCount(item, stock - taken);
}

int32_t GameProgress::GetValueM()
{
    return LocalInt(Key(Keys::kValueM), 0);
}

void GameProgress::SetValueM(int32_t value)
{
    StoreInt(Key(Keys::kValueM), value);
}

void GameProgress::AddValueM(int32_t amount)
{
    SetValueM(GetValueM() + amount);
}

bool GameProgress::GetFlagN()
{
    return LocalBool(Key(Keys::kFlagN));
}

bool GameProgress::GetFlagO()
{
    return LocalBool(Key(Keys::kFlagO));
}

bool GameProgress::GetFlagP()
{
    return LocalBool(Key(Keys::kFlagP));
}

void GameProgress::SetFlagP(bool value)
{
    StoreBool(Key(Keys::kFlagP), value);
}

bool GameProgress::GetNamedFlag(String* name)
{
    return LocalBool(Join(Keys::kNamedFlagPrefix, name));
}

void GameProgress::SetNamedFlag(String* name, bool value)
{
    StoreBool(Join(Keys::kNamedFlagPrefix, name), value);
}

bool GameProgress::GetNamedFlagB(String* name)
{
    return LocalBool(Join(Keys::kNamedFlagBPrefix, name));
}

void GameProgress::SetNamedFlagB(String* name, bool value)
{
    StoreBool(Join(Keys::kNamedFlagBPrefix, name), value);
}

int32_t GameProgress::GetNamedState(String* name)
{
    return LocalInt(NamedStateKey(name), 0);
}

void GameProgress::SetNamedState(String* name, int32_t value)
{
    StoreInt(NamedStateKey(name), value);
}

void GameProgress::EnsureNamedState(String* name)
{
    // State 0 stands both for a missing entry and for a stored 0. Any other state, such as 1, is
    // kept.
    if (GetNamedState(name) == 0)
        SetNamedState(name, 2);
}

bool GameProgress::IsNameRemembered(String* name)
{
    return LocalBool(Join(Keys::kRememberedPrefix, name));
}

void GameProgress::RememberName(String* name)
{
    StoreBool(Join(Keys::kRememberedPrefix, name), true);
}

void GameProgress::MarkName(String* name)
{
    StoreInt(Join(name, Keys::kMarkSuffix), 1);
}

bool GameProgress::IsNameMarked(String* name)
{
    // Marks are ints, and only the exact value 1 counts as marked; both kinds of mark follow this
    // rule.
    return LocalInt(Join(name, Keys::kMarkSuffix), 0) == 1;
}

void GameProgress::MarkNameB(String* name)
{
    StoreInt(Join(name, Keys::kMarkBSuffix), 1);
}

bool GameProgress::IsNameMarkedB(String* name)
{
    return LocalInt(Join(name, Keys::kMarkBSuffix), 0) == 1;
}

int32_t GameProgress::GetNamedCount(String* name)
{
    return LocalInt(Join(name, Keys::kCountSuffix), 0);
}

void GameProgress::SetNamedCount(String* name, int32_t value)
{
    // Overwrites the count that SetTieredMark keeps, without touching the marks of the single
    // boxes.
    StoreInt(Join(name, Keys::kCountSuffix), value);
}

bool GameProgress::GetNameFlag(String* name)
{
    return LocalBool(Join(name, Keys::kNameFlagSuffix));
}

void GameProgress::SetNameFlag(String* name, bool value)
{
    StoreBool(Join(name, Keys::kNameFlagSuffix), value);
}

bool GameProgress::IsLevelOpen(String* name)
{
    return LocalBool(Join(Keys::kLevelOpenPrefix, name));
}

void GameProgress::SetLevelOpen(String* name, bool open)
{
    SetBool(Join(Keys::kLevelOpenPrefix, name), open, kLocal);
}

bool GameProgress::GetAllLevelsOpen()
{
    return LocalBool(Key(Keys::kOpenAllLevels));
}

bool GameProgress::HasNameFloat(String* name)
{
    return HasKey(Join(name, Keys::kBestTimeSuffix), kLocal, nullptr);
}

float GameProgress::GetNameFloat(String* name)
{
    // A missing entry reads as 10000; HasNameFloat is the way to tell that from a stored value.
    return GetFloat(Join(name, Keys::kBestTimeSuffix), 10000.0F, kLocal, nullptr);
}

void GameProgress::SetNameFloat(String* name, float value)
{
    SetFloat(Join(name, Keys::kBestTimeSuffix), value, kLocal);
}

bool GameProgress::HasIndexedEntry(String* name, int32_t index)
{
    // An indexed entry holds 0 for not reached, 1 for reached and 2 for reached with the extra. A
    // 2 therefore passes both this test and IsIndexedEntryTwo.
    return LocalInt(IndexedKey(name, index), 0) > 0;
}

bool GameProgress::IsIndexedEntryTwo(String* name, int32_t index)
{
    return LocalInt(IndexedKey(name, index), 0) > 1;
}

void GameProgress::SetIndexedEntry(String* name, int32_t index)
{
    // Writes 1 whatever was stored before, a 2 included.
    StoreInt(IndexedKey(name, index), 1);
}

void GameProgress::SetIndexedEntryState(String* name, int32_t index, bool reached, bool extra)
{
    int32_t value = 0;
    // Not reached gives 0, whatever extra says. Reached gives 1, or 2 with the extra, but with
    // text option A on the extra is ignored and the value stays 1. The result replaces the old
    // value even when it is lower.
    if (reached)
        value = TextOptionA() ? 1 : (extra ? 2 : 1);
    StoreInt(IndexedKey(name, index), value);
}

bool GameProgress::GetPairFlag(int32_t first, int32_t second)
{
    // The separator keeps (1, 23) and (12, 3) apart. The order matters as well: (1, 2) and (2, 1)
    // are two different flags.
    return LocalBool(Join(Join(Keys::kPairFlagPrefix, Number(first)), Keys::kPairSeparator, Number(second)));
}

void GameProgress::SetPairFlag(int32_t first, int32_t second, bool value)
{
    StoreBool(Join(Join(Keys::kPairFlagPrefix, Number(first)), Keys::kPairSeparator, Number(second)), value);
}

bool GameProgress::GetNamePairFlag(String* first, String* second)
{
    return LocalBool(Join(Join(Keys::kNamePairFlagPrefix, first), Keys::kPairSeparator, second));
}

void GameProgress::SetNamePairFlag(String* first, String* second, bool value)
{
    StoreBool(Join(Join(Keys::kNamePairFlagPrefix, first), Keys::kPairSeparator, second), value);
}

int32_t GameProgress::GetTieredMark(String* levelName, String* boxName)
{
    return LocalInt(TieredKey(levelName, boxName), 0);
}

bool GameProgress::HasTieredMark(String* levelName, String* boxName)
{
    return GetTieredMark(levelName, boxName) > 0;
}

void GameProgress::SetTieredMark(String* levelName, String* boxName, bool rewarded)
{
    String* key = TieredKey(levelName, boxName);
    const int32_t state = LocalInt(key, 0);
    // A mark only climbs: 0 unmarked, 1 marked, 2 rewarded. The level's count rises only on
    // leaving 0, so a box marked first without and later with a reward goes 0, 1, 2 and is counted
    // once. Repeated calls change nothing.
    if (state == 0)
    {
        StoreInt(key, rewarded ? 2 : 1);
        String* count = Join(levelName, Keys::kCountSuffix);
        // This is the same entry that GetNamedCount reads, so marking a box also raises the
        // level's result in the flow code and in SumLevelValues.
        StoreInt(count, LocalInt(count, 0) + 1);
    }
    else if (state == 1 && rewarded)
    {
        StoreInt(key, 2);
    }
}

int32_t GameProgress::GetBoxTally()
{
    return LocalInt(Key(Keys::kBoxTally), 0);
}

void GameProgress::IncrementBoxTally()
{
    StoreInt(Key(Keys::kBoxTally), GetBoxTally() + 1);
}

int32_t GameProgress::GetBoxTallyB()
{
    return LocalInt(Key(Keys::kBoxTallyB), 0);
}

void GameProgress::IncrementBoxTallyB()
{
    StoreInt(Key(Keys::kBoxTallyB), GetBoxTallyB() + 1);
}

void GameProgress::MarkCollected(String* level, String* item)
{
    String* key = CollectedKey(level, item);
    // An item that is already collected ends the call here, which keeps the level's collected
    // count at one per item.
    if (LocalInt(key, 0) != 0)
        return;
    StoreInt(key, 1);
    String* count = Join(level, Keys::kCollectedCountSuffix);
    StoreInt(count, LocalInt(count, 0) + 1);
}

bool GameProgress::IsCollected(String* level, String* item)
{
    return LocalInt(CollectedKey(level, item), 0) > 0;
}

int32_t GameProgress::GetPartCountA(int32_t partType)
{
    return LocalInt(Join(Keys::kPartCountAPrefix, PartTypeText(partType)), 0);
}

void GameProgress::SetPartCountA(int32_t partType, int32_t value)
{
    StoreInt(Join(Keys::kPartCountAPrefix, PartTypeText(partType)), value);
}

int32_t GameProgress::GetPartCountB(int32_t partType)
{
    return LocalInt(Join(Keys::kPartCountBPrefix, PartTypeText(partType)), 0);
}

void GameProgress::AddPartCount(int32_t partType, int32_t amount, bool both)
{
    // Count B always takes the amount and count A only when both is set. The additions go through
    // AddClamped, so they stop at the int limits.
    if (both)
        AddClamped(Join(Keys::kPartCountAPrefix, PartTypeText(partType)), amount);
    AddClamped(Join(Keys::kPartCountBPrefix, PartTypeText(partType)), amount);
}

int32_t GameProgress::GetLevelPartCountA(String* level, int32_t partType)
{
    return LocalInt(Join(level, Keys::kTieredSeparator, PartTypeText(partType)), 0);
}

void GameProgress::SetLevelPartCountA(String* level, int32_t partType, int32_t value)
{
    StoreInt(Join(level, Keys::kTieredSeparator, PartTypeText(partType)), value);
}

int32_t GameProgress::GetLevelPartCountB(String* level, int32_t partType)
{
    return LocalInt(CollectedKey(level, PartTypeText(partType)), 0);
}

void GameProgress::AddLevelPartCount(String* level, int32_t partType, int32_t amount, bool both)
{
    // The same split as in AddPartCount, kept per level: A uses the tiered key shape and B the
    // collected one.
    if (both)
        AddClamped(Join(level, Keys::kTieredSeparator, PartTypeText(partType)), amount);
    AddClamped(CollectedKey(level, PartTypeText(partType)), amount);
}

int32_t GameProgress::GetGroupValue(int32_t group)
{
    // A group without an entry reads as 6 and not 0; the flow code sees the same default through
    // its groupValue operation.
    return LocalInt(Join(Keys::kGroupValuePrefix, Number(group)), 6);
}

void GameProgress::SetGroupValue(int32_t group, int32_t value)
{
    StoreInt(Join(Keys::kGroupValuePrefix, Number(group)), value);
}

namespace
{
// The purchase manager's record of unconfirmed consumptions, kept in the local store.
System::String* GetPurchaseRecord(System::String* key, System::String* defaultValue)
{
    // The purchase manager holds these functions before Awake has run. Returning null, not the
    // default, answers such an early read without the exception GetString would raise.
    if (GameProgress::store == nullptr)
        return nullptr;
    return GameProgress::GetString(key, defaultValue, ProgressTarget::Local, nullptr);
}

void SetPurchaseRecord(System::String* key, System::String* value)
{
    // Unlike the read, a write without a store raises NullReferenceException, so a record can't be
    // lost unnoticed.
    GameProgress::SetString(key, value, ProgressTarget::Local);
}

// Save is handed over as well, so the purchase manager can have a record put into the file without
// waiting for the next regular save.
const PurchaseRecordStore kPurchaseRecordStore{&GetPurchaseRecord, &SetPurchaseRecord, &GameProgress::Save};
// Installs the record during static initialisation, ahead of any Awake; the comma expression only
// gives the constant a value. The purchase manager is given the address, which stays valid because
// the record has static storage.
const bool kPurchaseRecordStoreInstalled = (SetPurchaseRecordStore(&kPurchaseRecordStore), true);
} // namespace
