#include "game/flow/LevelRules.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/flow/FlowNames.h"
#include "game/flow/FlowProgress.h"
#include "game/flow/GameFlow.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/Strings.h"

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
    return ZozezEngine::IsAlive(settings) && (settings->*flag)();
}

bool StoredFlag(const char* key)
{
    return FlowProgress::GetBool(Managed::NewString(key), false);
}
} // namespace

LevelGroup* LevelRules::GetLevelSet(int32_t group)
{
    LevelGroup* set = Data()->groups->get_Item(group);
    if (set == nullptr)
        Managed::RaiseNullReference();
    return set;
}

LevelRules::NameList* LevelRules::GetLevelNames(int32_t group)
{
    NameList* names = NameList::New();
    for (LevelEntry* entry : *GetLevelSet(group)->levels)
        names->Add(entry->name);
    return names;
}

bool LevelRules::IsValidGroup(int32_t group)
{
    return group >= 0 && group < Data()->groups->get_Count();
}

bool LevelRules::IsValidLevel(int32_t group, int32_t level)
{
    return level >= 0 && level < GetLevelSet(group)->levels->get_Count();
}

System::String* LevelRules::LevelName(int32_t group, int32_t level)
{
    if (group < 0)
        return Data()->specialLevels->get_Item(level)->get_ShortName();
    return GetLevelSet(group)->levels->get_Item(level)->name;
}

int32_t LevelRules::GetStars(int32_t group, int32_t level)
{
    return FlowProgress::LevelResult(LevelName(group, level));
}

int32_t LevelRules::GetRequiredStars(int32_t group, int32_t level)
{
    return GetLevelSet(group)->thresholds->get_Item(level / 5);
}

void LevelRules::GetBlockStars(int32_t group, int32_t level, int32_t& stars, int32_t& required)
{
    stars = 0;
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
    return !FlagSet(&GameSettings::get_FlagH) || StoredFlag(FlowNames::kOpenAllLevelsKey);
}

bool LevelRules::IsLocked(int32_t group, int32_t level)
{
    const bool free =
        GetGatedFlag() || (group == 0 && level < 15) || (group == -1 && level < 4) || (group > 0 && level < 5);
    if (group < 0 || !FlagE())
        return !free;
    const bool bonus = IsBonusLevel(level);
    const int32_t regularBefore = level - (level + 1) / 5;
    if (!bonus && regularBefore + 2 == FlowProgress::GroupValue(group) && GetStars(group, level) == 3)
        FlowProgress::SetGroupValue(group, FlowProgress::GroupValue(group) + 1);
    return !bonus && regularBefore + 1 >= FlowProgress::GroupValue(group);
}

bool LevelRules::IsLevelAvailable(int32_t group, int32_t level)
{
    if (StoredFlag(FlowNames::kLevelsOpenFlagA) || level == 0)
        return true;
    const bool bonus = IsBonusLevel(level);
    if (!bonus && IsLocked(group, level))
        return false;
    if (FlagSet(&GameSettings::get_FlagC) && StoredFlag(FlowNames::kLevelsOpenFlagB) && !IsLocked(group, level))
        return true;
    if (!bonus)
        return FlagE() || IsLevelCompleted(group, PreviousRegularLevel(level));
    int32_t stars = 0;
    int32_t required = 0;
    GetBlockStars(group, level, stars, required);
    return stars >= required;
}

void LevelRules::OpenUnlockOffer()
{
    if (!FlagE())
    {
        EventDispatcher<GameEvent>::Send(GameEvent(31));
        return;
    }
    auto* prefab = ZozezEngine::Resources::Load<ZozezEngine::GameObject>(FlowNames::kUnlockOfferResource);
    if (prefab == nullptr)
    {
        ZozezEngine::Debug::LogError(Managed::NewString("LevelRules: no unlock offer in the resources"));
        return;
    }
    auto* offer = Managed::Cast<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(prefab));
    offer->SetActive(true);
}
