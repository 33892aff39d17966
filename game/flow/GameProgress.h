#pragma once
// GameProgress: the player's progress in the encrypted progress store of the persistent
// data folder (ProgressKeys::kFileName), offered through static typed operations whose
// target selects the local store (1), the remote storage service (2) or both. Readers use
// the store when the local bit is set and ask the remote service only when it is clear and a
// callback is given; writers act on every selected target, except SetBool, which sends
// remotely only when the local bit is clear. On top sit the key families
// (fixed or composed keys, ProgressKeys.h), the first run, the upgrade of older stores to
// version 5 and the sum of per-level counts.
//
// The behaviour's awake builds and loads the store; it is saved only when a caller asks
// (the loading screen before every scene load among them). A store file that cannot be
// read and could not be set aside is left alone: the run goes on in memory and every save
// answers false, so nothing is written over it. Static operations before the awake raise
// NullReferenceException. Main thread only.

#include "game/core/GameData.h"
#include "game/core/GameEvents.h"
#include "game/savedata/XmlDataStore.h"
#include "managed/engine/MonoBehaviour.h"

// The flag word of the typed operations: bit 0 the local store, bit 1 the remote service.
namespace ProgressFlags
{
inline constexpr int32_t Local = 1;
inline constexpr int32_t Remote = 2;
} // namespace ProgressFlags
// The same bits under the name most callers use.
namespace ProgressTarget = ProgressFlags;

// Value callbacks of the readers: void (T value).
class ProgressIntCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ProgressIntCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class ProgressFloatCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ProgressFloatCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class ProgressBoolCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ProgressBoolCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};
class ProgressTextCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ProgressTextCallback, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// The records of remote reads: each carries its reader's default and callback to the
// answer. OnText is the storage's value handler, OnError its error handler; exactly one
// runs, on the main thread.
// The text as a decimal int (0 when it is not one); the default on an error.
class ProgressIntRequest : public System::Object
{
    ZZ_CLASS(ProgressIntRequest, System::Object);

public:
    ZZ_FIELD(int32_t, defaultValue);
    ZZ_FIELD(ProgressIntCallback*, callback);
    void OnText(System::String* key, System::String* text);
    ZZ_METHOD(OnText);
    void OnError(System::String* key, int32_t error);
    ZZ_METHOD(OnError);
};

// The text as a float in any number style (0 when it is not one); the default on an error.
class ProgressFloatRequest : public System::Object
{
    ZZ_CLASS(ProgressFloatRequest, System::Object);

public:
    ZZ_FIELD(float, defaultValue);
    ZZ_FIELD(ProgressFloatCallback*, callback);
    void OnText(System::String* key, System::String* text);
    ZZ_METHOD(OnText);
    void OnError(System::String* key, int32_t error);
    ZZ_METHOD(OnError);
};

// The text as received; the default text on an error.
class ProgressStringRequest : public System::Object
{
    ZZ_CLASS(ProgressStringRequest, System::Object);

public:
    ZZ_FIELD(ProgressTextCallback*, callback);
    ZZ_FIELD(System::String*, defaultValue);
    void OnText(System::String* key, System::String* text);
    ZZ_METHOD(OnText);
    void OnError(System::String* key, int32_t error);
    ZZ_METHOD(OnError);
};

// "True" or "False" in any case, blanks around ignored (false otherwise); the default on
// an error.
class ProgressBoolRequest : public System::Object
{
    ZZ_CLASS(ProgressBoolRequest, System::Object);

public:
    ZZ_FIELD(bool, defaultValue);
    ZZ_FIELD(ProgressBoolCallback*, callback);
    void OnText(System::String* key, System::String* text);
    ZZ_METHOD(OnText);
    void OnError(System::String* key, int32_t error);
    ZZ_METHOD(OnError);
};

// Whether a value is stored: true unless the text is the deletion marker (no text is not the
// marker); false on an error.
class ProgressFlagRequest : public System::Object
{
    ZZ_CLASS(ProgressFlagRequest, System::Object);

public:
    ZZ_FIELD(ProgressBoolCallback*, callback);
    void OnText(System::String* key, System::String* text);
    ZZ_METHOD(OnText);
    void OnError(System::String* key, int32_t error);
    ZZ_METHOD(OnError);
};

class GameProgress : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(GameProgress, ZozezEngine::MonoBehaviour);

public:
    using String = System::String;

    ZZ_FIELD(GameData*, gameData);
    ZZ_STATIC_FIELD(GameProgress*, instance);
    ZZ_STATIC_FIELD(XmlDataStore*, store);
    ZZ_STATIC_FIELD(bool, lastSaveSucceeded);
    // The store file failed to load and is still in place: saves are refused.
    ZZ_STATIC_FIELD(bool, saveBlocked);

    // Takes the game data from the game flow (NullReferenceException without one), builds
    // and loads the store, runs the first run and the upgrade, listens to state changes and
    // installs the progress operations of the flow and the level rules (FlowProgress).
    void Awake();
    ZZ_METHOD(Awake);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    // Backs the store file up when a level is requested (state 4).
    void OnGameStateChanged(GameStateEvent e);
    ZZ_METHOD(OnGameStateChanged);

    // Typed access; callbacks may be null.
    static int32_t GetInt(String* key, int32_t defaultValue, int32_t target, ProgressIntCallback* callback);
    ZZ_METHOD(GetInt);
    static float GetFloat(String* key, float defaultValue, int32_t target, ProgressFloatCallback* callback);
    ZZ_METHOD(GetFloat);
    static bool GetBool(String* key, bool defaultValue, int32_t target, ProgressBoolCallback* callback);
    ZZ_METHOD(GetBool);
    static String* GetString(String* key, String* defaultValue, int32_t target, ProgressTextCallback* callback);
    ZZ_METHOD(GetString);
    static bool HasKey(String* key, int32_t target, ProgressBoolCallback* callback);
    ZZ_METHOD(HasKey);
    static void SetInt(String* key, int32_t value, int32_t target);
    ZZ_METHOD(SetInt);
    static void SetFloat(String* key, float value, int32_t target);
    ZZ_METHOD(SetFloat);
    static void SetBool(String* key, bool value, int32_t target);
    ZZ_METHOD(SetBool);
    static void SetString(String* key, String* value, int32_t target);
    ZZ_METHOD(SetString);
    static void DeleteKey(String* key, int32_t target);
    ZZ_METHOD(DeleteKey);

    // The store.
    static bool Save();
    ZZ_METHOD(Save);
    // Saves when the store has changes and the last save succeeded.
    static void SaveIfDirty();
    ZZ_METHOD(SaveIfDirty);
    static void SaveWhen(bool condition);
    ZZ_METHOD(SaveWhen);
    static void DeleteAll();
    ZZ_METHOD(DeleteAll);
    static void Load();
    ZZ_METHOD(Load);
    static bool get_IsReady();
    ZZ_METHOD(get_IsReady);
    // The screens' name of the same test.
    static bool IsReady() { return get_IsReady(); }
    ZZ_METHOD(IsReady);

    static void InitialiseNewProgress();
    ZZ_METHOD(InitialiseNewProgress);
    static void UpgradeData(bool isNew);
    ZZ_METHOD(UpgradeData);
    static int32_t SumLevelValues();
    ZZ_METHOD(SumLevelValues);
    // True when there is no stored date (ProgressKeys::kStoredDate), when it is not a date or
    // when it is at least 13 years ago.
    static bool IsStoredDateOldEnough();
    ZZ_METHOD(IsStoredDateOldEnough);

    // Families of fixed keys.
    static String* GetStoredTextOption();
    ZZ_METHOD(GetStoredTextOption);
    // The two stored switches of the level rules: every level open, and levels open outside
    // the unlock counter (with the settings' flag C).
    static bool GetFlagA();
    ZZ_METHOD(GetFlagA);
    static bool GetFlagB();
    ZZ_METHOD(GetFlagB);
    // The stored flag that opens every level; always true while the settings' flag H is off.
    static bool GetGatedFlag();
    ZZ_METHOD(GetGatedFlag);
    static bool GetFlagC();
    ZZ_METHOD(GetFlagC);
    // The first value ever given makes flag D; true also opens the bonus named flag.
    static void SetFlagC(bool value);
    ZZ_METHOD(SetFlagC);
    static bool GetFlagD();
    ZZ_METHOD(GetFlagD);
    static void SetFlagD(bool value);
    ZZ_METHOD(SetFlagD);
    static int32_t GetStoredIndex();
    ZZ_METHOD(GetStoredIndex);
    static void SetStoredIndex(int32_t value);
    ZZ_METHOD(SetStoredIndex);
    static int32_t GetCounterF();
    ZZ_METHOD(GetCounterF);
    static void IncrementCounterF();
    ZZ_METHOD(IncrementCounterF);
    static int32_t GetValueG();
    ZZ_METHOD(GetValueG);
    static void SetValueG(int32_t value);
    ZZ_METHOD(SetValueG);
    static int32_t GetValueH();
    ZZ_METHOD(GetValueH);
    static void SetValueH(int32_t value);
    ZZ_METHOD(SetValueH);
    static int32_t GetCounterJ();
    ZZ_METHOD(GetCounterJ);
    static void IncrementCounterJ();
    ZZ_METHOD(IncrementCounterJ);
    static int32_t GetCounterK();
    ZZ_METHOD(GetCounterK);
    static void IncrementCounterK();
    ZZ_METHOD(IncrementCounterK);
#define ZZ_DETAIL_TRACKED(L_, i_)                                                                                      \
    static int32_t GetTrackedCount##L_()                                                                               \
    {                                                                                                                  \
        return GetTrackedCount(i_);                                                                                    \
    }                                                                                                                  \
    ZZ_METHOD(GetTrackedCount##L_);                                                                                    \
    static void SetTrackedCount##L_(int32_t value)                                                                     \
    {                                                                                                                  \
        SetTrackedCount(i_, value);                                                                                    \
    }                                                                                                                  \
    ZZ_METHOD(SetTrackedCount##L_);                                                                                    \
    static void AddTrackedCount##L_(int32_t amount)                                                                    \
    {                                                                                                                  \
        SetTrackedCount(i_, GetTrackedCount(i_) + amount);                                                             \
    }                                                                                                                  \
    ZZ_METHOD(AddTrackedCount##L_)
    ZZ_DETAIL_TRACKED(A, 0);
    ZZ_DETAIL_TRACKED(B, 1);
    ZZ_DETAIL_TRACKED(C, 2);
    ZZ_DETAIL_TRACKED(D, 3);
    ZZ_DETAIL_TRACKED(E, 4);
#undef ZZ_DETAIL_TRACKED
    static int32_t GetCurrency();
    ZZ_METHOD(GetCurrency);
    static int32_t GetPurchasedStars();
    ZZ_METHOD(GetPurchasedStars);
    static void AddPurchasedStars(int32_t amount);
    ZZ_METHOD(AddPurchasedStars);
    // Whether the build tray announced the part as new in the level of that scene key.
    static bool IsPartAnnounced(String* sceneKey, String* partName);
    ZZ_METHOD(IsPartAnnounced);
    static void MarkPartAnnounced(String* sceneKey, String* partName);
    ZZ_METHOD(MarkPartAnnounced);
    static void SetCurrency(int32_t value);
    ZZ_METHOD(SetCurrency);
    // Nothing while the settings' text option A is on.
    static void AddCurrency(int32_t amount);
    ZZ_METHOD(AddCurrency);
    // False, changing nothing, when the amount is negative or the currency is below it.
    static bool SpendCurrency(int32_t amount);
    ZZ_METHOD(SpendCurrency);
    static int32_t GetValueL();
    ZZ_METHOD(GetValueL);
    static void AddValueL(int32_t amount);
    ZZ_METHOD(AddValueL);
    static int32_t GetItemTotal();
    ZZ_METHOD(GetItemTotal);
    static int32_t GetUsedItemTotal();
    ZZ_METHOD(GetUsedItemTotal);
    static void SetUsedItemTotal(int32_t value);
    ZZ_METHOD(SetUsedItemTotal);
    static int32_t GetItemCount(String* item);
    ZZ_METHOD(GetItemCount);
    static void SetItemCount(String* item, int32_t value);
    ZZ_METHOD(SetItemCount);
    // Positive amounts only; also raises the item total.
    static void AddItemCount(String* item, int32_t amount);
    ZZ_METHOD(AddItemCount);
    // Takes at most the stock; the used total rises and the item total falls (not below 0)
    // by what was taken.
    static void UseItems(String* item, int32_t amount);
    ZZ_METHOD(UseItems);
    static int32_t GetValueM();
    ZZ_METHOD(GetValueM);
    static void SetValueM(int32_t value);
    ZZ_METHOD(SetValueM);
    static void AddValueM(int32_t amount);
    ZZ_METHOD(AddValueM);
    static bool GetFlagN();
    ZZ_METHOD(GetFlagN);
    static bool GetFlagO();
    ZZ_METHOD(GetFlagO);
    static bool GetFlagP();
    ZZ_METHOD(GetFlagP);
    static void SetFlagP(bool value);
    ZZ_METHOD(SetFlagP);

    // Families of composed keys.
    static bool GetNamedFlag(String* name);
    ZZ_METHOD(GetNamedFlag);
    // The name alone sets the flag.
    static void SetNamedFlag(String* name, bool value = true);
    ZZ_METHOD(SetNamedFlag);
    static bool GetNamedFlagB(String* name);
    ZZ_METHOD(GetNamedFlagB);
    static void SetNamedFlagB(String* name, bool value);
    ZZ_METHOD(SetNamedFlagB);
    static int32_t GetNamedState(String* name);
    ZZ_METHOD(GetNamedState);
    static void SetNamedState(String* name, int32_t value);
    ZZ_METHOD(SetNamedState);
    // Stores 2 only while the state is 0.
    static void EnsureNamedState(String* name);
    ZZ_METHOD(EnsureNamedState);
    static bool IsNameRemembered(String* name);
    ZZ_METHOD(IsNameRemembered);
    static void RememberName(String* name);
    ZZ_METHOD(RememberName);
    static void MarkName(String* name);
    ZZ_METHOD(MarkName);
    static bool IsNameMarked(String* name);
    ZZ_METHOD(IsNameMarked);
    static void MarkNameB(String* name);
    ZZ_METHOD(MarkNameB);
    static bool IsNameMarkedB(String* name);
    ZZ_METHOD(IsNameMarkedB);
    // A level's result: items taken for the first time, 0 to 3.
    static int32_t GetNamedCount(String* name);
    ZZ_METHOD(GetNamedCount);
    static void SetNamedCount(String* name, int32_t value);
    ZZ_METHOD(SetNamedCount);
    static bool GetNameFlag(String* name);
    ZZ_METHOD(GetNameFlag);
    static void SetNameFlag(String* name, bool value);
    ZZ_METHOD(SetNameFlag);
    // A named level's open flag (local store), and the flag that opens them all.
    static bool IsLevelOpen(String* name);
    ZZ_METHOD(IsLevelOpen);
    // The name alone opens the level.
    static void SetLevelOpen(String* name, bool open = true);
    ZZ_METHOD(SetLevelOpen);
    static bool GetAllLevelsOpen();
    ZZ_METHOD(GetAllLevelsOpen);
    // A number per name; 10000 when never stored.
    static bool HasNameFloat(String* name);
    ZZ_METHOD(HasNameFloat);
    static float GetNameFloat(String* name);
    ZZ_METHOD(GetNameFloat);
    static void SetNameFloat(String* name, float value);
    ZZ_METHOD(SetNameFloat);
    // The same number as the screens use it: a level's best time.
    static bool HasBestTime(String* name) { return HasNameFloat(name); }
    ZZ_METHOD(HasBestTime);
    static float GetBestTime(String* name) { return GetNameFloat(name); }
    ZZ_METHOD(GetBestTime);
    static void SetBestTime(String* name, float value) { SetNameFloat(name, value); }
    ZZ_METHOD(SetBestTime);
    static bool HasIndexedEntry(String* name, int32_t index);
    ZZ_METHOD(HasIndexedEntry);
    // The entry's state is above 1.
    static bool IsIndexedEntryTwo(String* name, int32_t index);
    ZZ_METHOD(IsIndexedEntryTwo);
    // The same test as the screens use it: the objective's reward is paid.
    static bool GetObjectiveState(String* name, int32_t index) { return IsIndexedEntryTwo(name, index); }
    ZZ_METHOD(GetObjectiveState);
    static void SetIndexedEntry(String* name, int32_t index);
    ZZ_METHOD(SetIndexedEntry);
    // 0 when not reached; else 1 under text option A, else 2 with extra and 1 without.
    static void SetIndexedEntryState(String* name, int32_t index, bool reached, bool extra);
    ZZ_METHOD(SetIndexedEntryState);
    static bool GetPairFlag(int32_t first, int32_t second);
    ZZ_METHOD(GetPairFlag);
    static void SetPairFlag(int32_t first, int32_t second, bool value);
    ZZ_METHOD(SetPairFlag);
    // The same flag as a level selection keeps it: a block of five levels of a group newly
    // opened, its effect not yet played.
    static void SetBlockFlag(int32_t group, int32_t block) { SetPairFlag(group, block, true); }
    ZZ_METHOD(SetBlockFlag);
    static bool HasBlockFlag(int32_t group, int32_t block) { return GetPairFlag(group, block); }
    ZZ_METHOD(HasBlockFlag);
    static void ClearBlockFlag(int32_t group, int32_t block) { SetPairFlag(group, block, false); }
    ZZ_METHOD(ClearBlockFlag);
    static bool GetNamePairFlag(String* first, String* second);
    ZZ_METHOD(GetNamePairFlag);
    static void SetNamePairFlag(String* first, String* second, bool value);
    ZZ_METHOD(SetNamePairFlag);
    // A box's found state in a level: 0 never found, 1 found, 2 found and rewarded.
    static int32_t GetTieredMark(String* levelName, String* boxName);
    ZZ_METHOD(GetTieredMark);
    static bool HasTieredMark(String* levelName, String* boxName);
    ZZ_METHOD(HasTieredMark);
    // 0 -> 1 (2 when rewarded) and the level's found count + 1; 1 -> 2 when rewarded; else
    // nothing.
    static void SetTieredMark(String* levelName, String* boxName, bool rewarded);
    ZZ_METHOD(SetTieredMark);
    // The same found state under the names the level's boxes use.
    static int32_t GetBoxState(String* levelName, String* boxName)
    {
        return GetTieredMark(levelName, boxName);
    }
    ZZ_METHOD(GetBoxState);
    static bool IsBoxFound(String* levelName, String* boxName)
    {
        return HasTieredMark(levelName, boxName);
    }
    ZZ_METHOD(IsBoxFound);
    static void SetBoxState(String* levelName, String* boxName, bool rewarded)
    {
        SetTieredMark(levelName, boxName, rewarded);
    }
    ZZ_METHOD(SetBoxState);
    // The two secret-box tallies.
    static int32_t GetBoxTally();
    ZZ_METHOD(GetBoxTally);
    static void IncrementBoxTally();
    ZZ_METHOD(IncrementBoxTally);
    static int32_t GetBoxTallyB();
    ZZ_METHOD(GetBoxTallyB);
    static void IncrementBoxTallyB();
    ZZ_METHOD(IncrementBoxTallyB);
    // The two collection counts that open episodes: the secret boxes found by touch and those
    // found by a contraption's effect.
    static int32_t GetCollectionCountA() { return GetBoxTally(); }
    ZZ_METHOD(GetCollectionCountA);
    static int32_t GetCollectionCountB() { return GetBoxTallyB(); }
    ZZ_METHOD(GetCollectionCountB);
    // Once per item: stores 1 and raises the level's collected count.
    static void MarkCollected(String* level, String* item);
    ZZ_METHOD(MarkCollected);
    // A part box opened for the first time in the level.
    static void MarkBoxOpened(String* level, String* box)
    {
        MarkCollected(level, box);
    }
    ZZ_METHOD(MarkBoxOpened);
    static bool IsCollected(String* level, String* item);
    ZZ_METHOD(IsCollected);
    static int32_t GetPartCountA(int32_t partType);
    ZZ_METHOD(GetPartCountA);
    static void SetPartCountA(int32_t partType, int32_t value);
    ZZ_METHOD(SetPartCountA);
    static int32_t GetPartCountB(int32_t partType);
    ZZ_METHOD(GetPartCountB);
    // Count B always, count A too when both; clamped to the int range.
    static void AddPartCount(int32_t partType, int32_t amount, bool both);
    ZZ_METHOD_SIG(AddPartCount, void(int32_t, int32_t, bool));
    // The screens' form: both counts.
    static void AddPartCount(int32_t partType, int32_t amount) { AddPartCount(partType, amount, true); }
    ZZ_METHOD_SIG(AddPartCount, void(int32_t, int32_t));
    static int32_t GetLevelPartCountA(String* level, int32_t partType);
    ZZ_METHOD(GetLevelPartCountA);
    static void SetLevelPartCountA(String* level, int32_t partType, int32_t value);
    ZZ_METHOD(SetLevelPartCountA);
    static int32_t GetLevelPartCountB(String* level, int32_t partType);
    ZZ_METHOD(GetLevelPartCountB);
    static void AddLevelPartCount(String* level, int32_t partType, int32_t amount, bool both);
    ZZ_METHOD(AddLevelPartCount);
    // A part box's parts granted in the level.
    static void GrantPart(String* level, int32_t partType, int32_t amount, bool both)
    {
        AddLevelPartCount(level, partType, amount, both);
    }
    ZZ_METHOD(GrantPart);
    // How far a level group is open; 6 when never stored.
    static int32_t GetGroupValue(int32_t group);
    ZZ_METHOD(GetGroupValue);
    static void SetGroupValue(int32_t group, int32_t value);
    ZZ_METHOD(SetGroupValue);

    // The store, for the developer overlay and tests; null before the awake.
    static XmlDataStore* get_Store()
    {
        return store;
    }
    ZZ_METHOD(get_Store);

private:
    static void InstallFlowProgress();
    static XmlDataStore* Store();
    static int32_t GetTrackedCount(int index);
    static void SetTrackedCount(int index, int32_t value);
};
