/*
 * Decides whether levels are locked, available, blocked or completed by combining stored progress,
 * settings flags and the game data's lists. IsLocked is the base test; IsLevelAvailable adds
 * completion and star conditions, and IsLevelBlocked draws on both together with the stored marks.
 * The class keeps no state of its own, but its questions can write: with flag E on, the lock test
 * may raise a group's stored unlock counter. Lookups in the game data raise a null reference until
 * the flow and its data exist.
 */
#include "game/flow/LevelRules.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/core/LevelCodes.h"
#include "game/flow/FlowNames.h"
#include "game/flow/FlowProgress.h"
#include "game/flow/GameFlow.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Strings.h"

#include <cstring>

namespace
{
GameData* Data()
{
    GameFlow* flow = GameFlow::get_Instance();
    if (ZozezEngine::IsNull(flow) || flow->get_GameData() == nullptr)
        Managed::RaiseNullReference();
    return flow->get_GameData();
}

bool FlagE()
{
    GameSettings* settings = GameSettings::get_Instance();
    return ZozezEngine::IsAlive(settings) && settings->get_FlagE();
}

bool FlagSet(bool (GameSettings::*flag)())
{
    GameSettings* settings = GameSettings::get_Instance();
    // Without live settings every flag reads as off.
    return ZozezEngine::IsAlive(settings) && (settings->*flag)();
}

bool StoredFlag(const char* key)
{
    return FlowProgress::GetBool(Managed::NewString(key), false);
}

// The context's special-level switch: a bool field of that name; false without one.
bool SpecialSwitchOf(ZozezEngine::Object* context)
{
    // Walks from the object's own class up through its parents; the first field with the name
    // decides, so a static or non-bool one gives false without looking further up. The context
    // must not be null.
    for (Managed::Class* klass = Managed::GetObjectClass(context); klass != nullptr; klass = klass->m_Parent)
        if (Managed::Field* field = Managed::FindField(klass, FlowNames::kLevelManagerSpecialField))
        {
            if (field->IsStatic() || field->m_Type->m_Class != Managed::ClassOf<bool>())
                return false;
            uint8_t value = 0;
            std::memcpy(&value, reinterpret_cast<const uint8_t*>(context) + field->m_Offset, 1);
            return value != 0;
        }
    return false;
}

int32_t GroupCount()
{
    return Data()->groups->get_Count();
}

int32_t LevelCount(int32_t group)
{
    return LevelRules::GetLevelSet(group)->get_Levels()->get_Count();
}
} // namespace

LevelSet* LevelRules::GetLevelSet(int32_t group)
{
    LevelSet* set = Data()->groups->get_Item(group);
    if (set == nullptr)
        Managed::RaiseNullReference();
    return set;
}

LevelRules::NameList* LevelRules::GetLevelNames(int32_t group)
{
    NameList* names = NameList::New();
    for (LevelEntry* entry : *GetLevelSet(group)->get_Levels())
        names->Add(entry->name);
    return names;
}

bool LevelRules::IsValidGroup(int32_t group)
{
    return group >= 0 && group < Data()->groups->get_Count();
}

bool LevelRules::IsValidLevel(int32_t group, int32_t level)
{
    // The group goes to GetLevelSet unchecked, so it has to pass IsValidGroup first. The special
    // group -1 does not pass.
    return level >= 0 && level < GetLevelSet(group)->get_Levels()->get_Count();
}

System::String* LevelRules::LevelName(int32_t group, int32_t level)
{
    if (group < 0)
        return Data()->specialLevels->get_Item(level)->get_ShortName();
    return GetLevelSet(group)->get_Levels()->get_Item(level)->name;
}

int32_t LevelRules::GetStars(int32_t group, int32_t level)
{
    return FlowProgress::LevelResult(LevelName(group, level));
}

int32_t LevelRules::GetRequiredStars(int32_t group, int32_t level)
{
    // One requirement is stored per block of five: levels 0 to 4 read entry 0, level 9 reads entry
    // 1.
    return GetLevelSet(group)->get_StarRequirements()->get_Item(level / 5);
}

void LevelRules::GetBlockStars(int32_t group, int32_t level, int32_t& stars, int32_t& required)
{
    stars = 0;
    // Meant for a bonus level: 9 sums levels 8, 7, 6 and 5. A level below 4 would ask for negative
    // indices.
    for (int32_t i = level - 1; i >= level - 4; --i)
        stars += GetStars(group, i);
    required = GetRequiredStars(group, level);
}

bool LevelRules::IsLevelCompleted(int32_t group, int32_t level)
{
    return FlowProgress::IsNameMarkedB(LevelName(group, level));
}

bool LevelRules::GetGatedFlag()
{
    // With no settings alive flag H counts as off, so this is true and IsLocked, with flag E off
    // too, locks nothing.
    return !FlagSet(&GameSettings::get_FlagH) || StoredFlag(FlowNames::kOpenAllLevelsKey);
}

bool LevelRules::IsLocked(int32_t group, int32_t level)
{
    const bool free =
        GetGatedFlag() || (group == 0 && level < 15) || (group == -1 && level < 4) || (group > 0 && level < 5);
    // The free ranges count only here, for special levels or with flag E off; the counter alone
    // decides below.
    if (group < 0 || !FlagE())
        return !free;
    // Asking about the last open regular level once it holds three stars opens the next one.
    AdvanceUnlockCounter(group, level);
    // Regular levels before this one, bonus levels left out: level 5 gives 5 - 6/5 = 4, so it
    // opens once the counter reaches 6. Bonus levels are never locked on this path.
    const int32_t regularBefore = level - (level + 1) / 5;
    return !IsBonusLevel(level) && regularBefore + 1 >= FlowProgress::GroupValue(group);
}

void LevelRules::AdvanceUnlockCounter(int32_t group, int32_t level)
{
    if (group < 0 || !FlagE() || IsBonusLevel(level))
        return;
    const int32_t regularBefore = level - (level + 1) / 5;
    // Matches just the last open regular level: with the counter at 6 that is level 5 (4 + 2).
    // Three stars there make it 7, which opens level 6; asking again about level 5 no longer
    // matches, so it cannot raise the counter twice.
    if (regularBefore + 2 == FlowProgress::GroupValue(group) && GetStars(group, level) == 3)
        FlowProgress::SetGroupValue(group, FlowProgress::GroupValue(group) + 1);
}

bool LevelRules::IsLevelAvailable(int32_t group, int32_t level)
{
    if (StoredFlag(FlowNames::kLevelsOpenFlagA) || level == 0)
        return true;
    const bool bonus = IsBonusLevel(level);
    if (!bonus && IsLocked(group, level))
        return false;
    // The lock is tested again because a bonus level has not been through the test above.
    if (FlagSet(&GameSettings::get_FlagC) && StoredFlag(FlowNames::kLevelsOpenFlagB) && !IsLocked(group, level))
        return true;
    // The previous regular level skips the bonus one: level 5 looks at level 3, not 4.
    if (!bonus)
        return FlagE() || IsLevelCompleted(group, PreviousRegularLevel(level));
    int32_t stars = 0;
    int32_t required = 0;
    GetBlockStars(group, level, stars, required);
    return stars >= required;
}

bool LevelRules::IsLevelBlocked(int32_t group, int32_t level)
{
    if (!FlagSet(&GameSettings::get_FlagH))
        return false;
    const bool special = group == -1;
    // Completion of the special levels is stored under their short names, their marks
    // under their level names.
    NameList* completedNames = NameList::New();
    NameList* markKeys = NameList::New();
    if (special)
    {
        for (LevelReference* reference : *Data()->specialLevels)
        {
            completedNames->Add(reference->get_ShortName());
            markKeys->Add(reference->name);
        }
    }
    else
    {
        completedNames = GetLevelNames(group);
        markKeys = completedNames;
    }
    // An index outside the list counts as marked, so the names are never read with it.
    const bool inside = level >= 0 && level < markKeys->get_Count();
    const bool marked = !inside || FlowProgress::IsNameMarked(markKeys->Get(level));

    int32_t previous = level - 1;
    if (!special && IsBonusLevel(level))
    {
        int32_t stars = 0;
        int32_t required = 0;
        GetBlockStars(group, level, stars, required);
        if (marked)
            return false;
        // An unmarked bonus level is blocked only when its stars suffice and the lock still holds.
        // Too few stars is not a block, since play can still earn them.
        return stars >= required ? IsLocked(group, level) : false;
    }
    if (!special && level % 5 == 0 && level > 1)
        previous = level - 2;
    if (previous < 0)
        return true;

    // Both name lists have the same length and previous is not negative here, so inside makes both
    // indices valid in either list.
    if (inside && FlowProgress::IsNameMarkedB(completedNames->Get(previous)))
    {
        const bool completed = FlowProgress::IsNameMarkedB(completedNames->Get(level));
        if (!completed && !marked && IsLocked(group, level + (special ? 1 : 0)))
            return true;
    }
    if (level < 5 || special || marked)
        return false;
    // First level of the block before this one: level 12 gives 10 - 5 = 5. The level is at least 5
    // and inside the list here, so the index is valid.
    const int32_t blockFirst = level / 5 * 5 - 5;
    if (FlowProgress::IsNameMarked(markKeys->Get(blockFirst)))
        return true;
    // While the earlier block cannot be entered either, this level is not reported as blocked.
    if (!IsLevelAvailable(group, blockFirst) && IsLocked(group, blockFirst))
        return false;
    return true;
}

bool LevelRules::IsNextLevelBlocked(ZozezEngine::Object* context)
{
    GameFlow* flow = GameFlow::get_Instance();
    if (ZozezEngine::IsNull(flow))
        Managed::RaiseNullReference();
    const int32_t group = flow->get_CurrentGroupIndex();
    const int32_t next = flow->GetNextLevelIndex();
    if (ZozezEngine::IsNull(context) || !SpecialSwitchOf(context))
        return IsLevelBlocked(group, next);
    GameData::ReferenceList* special = Data()->specialLevels;
    System::String* nextName = flow->GetNextSpecialLevelName();
    // Matches on the level name, not the short name. An empty name skips the search, and with no
    // match the flow's next index is used in the special list.
    for (int32_t i = 0; Managed::GetStringLength(nextName) > 0 && i < special->get_Count(); ++i)
        if (Managed::StringEquals(special->Get(i)->name, nextName))
            return IsLevelBlocked(-1, i);
    return IsLevelBlocked(-1, next);
}

bool LevelRules::AreOpenLevelsCompleted()
{
    // IsLocked is asked only with flag H on. With flag E on too, the ascending scan can move the
    // counter several steps: from 6, three stars on level 5 make it 7, then three stars on level 6
    // make it 8.
    const bool flagH = FlagSet(&GameSettings::get_FlagH);
    for (int32_t group = 0; group < GroupCount(); ++group)
        for (int32_t level = 0; level < LevelCount(group); ++level)
            if (!((flagH && IsLocked(group, level)) || IsBonusLevel(level) || IsLevelCompleted(group, level)))
                return false;
    return true;
}

bool LevelRules::EpisodesHaveStars(bool allowExcluded)
{
    for (EpisodeReference* episode : *Data()->get_Episodes())
    {
        if (episode == nullptr)
            Managed::RaiseNullReference();
        // Any nonzero result passes, so the exclusion matters only for an episode without stars.
        // An empty episode list gives true.
        if (FlowProgress::LevelResult(episode->get_ShortName()) != 0)
            continue;
        if (allowExcluded && Managed::StringEqualsUtf8(episode->name, FlowNames::kExcludedEpisode))
            continue;
        return false;
    }
    return true;
}

// Unlike AreOpenLevelsCompleted, an unlocked bonus level must be completed here as well.
bool LevelRules::AreLevelsAndEpisodesCompleted()
{
    const bool flagH = FlagSet(&GameSettings::get_FlagH);
    for (int32_t group = 0; group < GroupCount(); ++group)
        for (int32_t level = 0; level < LevelCount(group); ++level)
            if (!((flagH && IsLocked(group, level)) || IsLevelCompleted(group, level)))
                return false;
    return EpisodesHaveStars(true);
}

// Never asks IsLocked, so this check leaves the unlock counters alone.
bool LevelRules::AreAllLevelsAndEpisodesCompleted()
{
    for (int32_t group = 0; group < GroupCount(); ++group)
        for (int32_t level = 0; level < LevelCount(group); ++level)
            if (!IsLevelCompleted(group, level))
                return false;
    return EpisodesHaveStars(false);
}

void LevelRules::OpenUnlockOffer()
{
    if (!FlagE())
    {
        EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::LevelRegistryEntry));
        return;
    }
    auto* prefab = ZozezEngine::Resources::Load<ZozezEngine::GameObject>(FlowNames::kUnlockOfferResource);
    if (prefab == nullptr)
    {
        // A missing prefab ends here with the log entry; the event above is not sent in its place.
        ZozezEngine::Debug::LogError(Managed::NewString("LevelRules: no unlock offer in the resources"));
        return;
    }
    auto* offer = Managed::Cast<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(prefab));
    // The copy takes over the prefab's active state, so it is switched on in case the prefab was
    // saved inactive.
    offer->SetActive(true);
}
