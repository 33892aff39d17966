#pragma once
// LevelRules: which levels of a group the player may open. A group is the index of its
// entry in the game data's groups (-1 the special levels), a level its index in the
// group; every fifth level (4, 9, 14, ...) is a bonus level, opened by the stars of the
// four regular levels before it. With settings flag E on a regular level opens when the
// group's unlock counter (progress' group value) reaches it; with flag E off it opens when
// the previous regular level is completed, and levels past a free range stay locked unless
// the stored open-all flag is set. Static; reads progress through FlowProgress and the
// game data through GameFlow. Main thread only.

#include "game/core/GameData.h"

class LevelRules : public System::Object
{
    ZZ_CLASS_EX(LevelRules, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    using NameList = System::Collections::Generic::List<System::String*>;

    static bool IsBonusLevel(int32_t level) { return (level + 1) % 5 == 0; }
    ZZ_METHOD(IsBonusLevel);
    static int32_t PreviousRegularLevel(int32_t level) { return level % 5 != 0 ? level - 1 : level - 2; }
    ZZ_METHOD(PreviousRegularLevel);
    // The group's entry; ArgumentOutOfRangeException for another index.
    static LevelSet* GetLevelSet(int32_t group);
    ZZ_METHOD(GetLevelSet);
    // A new list of the group's level names, in order.
    static NameList* GetLevelNames(int32_t group);
    ZZ_METHOD(GetLevelNames);
    static bool IsValidGroup(int32_t group);
    ZZ_METHOD(IsValidGroup);
    static bool IsValidLevel(int32_t group, int32_t level);
    ZZ_METHOD(IsValidLevel);
    static int32_t GetStars(int32_t group, int32_t level);
    ZZ_METHOD(GetStars);
    static int32_t GetRequiredStars(int32_t group, int32_t level);
    ZZ_METHOD(GetRequiredStars);
    // The stars of the four levels before the level, and the block's requirement.
    static void GetBlockStars(int32_t group, int32_t level, int32_t& stars, int32_t& required);
    ZZ_METHOD(GetBlockStars);
    static bool IsLevelCompleted(int32_t group, int32_t level);
    ZZ_METHOD(IsLevelCompleted);
    // The stored flag that opens every level; always true while settings flag H is off.
    static bool GetGatedFlag();
    ZZ_METHOD(GetGatedFlag);

    // Locked for the player. With flag E on, asking about the last open regular level once it
    // holds three stars first raises the group's unlock counter, which opens the next.
    static bool IsLocked(int32_t group, int32_t level);
    ZZ_METHOD(IsLocked);
    // Open for play; level 0 always is.
    static bool IsLevelAvailable(int32_t group, int32_t level);
    ZZ_METHOD(IsLevelAvailable);
    // Bought with its block or still to be bought (settings flag H on): the level cannot be
    // reached through play. Group -1 is the special list, whose completion is stored under
    // the references' short names and whose marks under their level names.
    static bool IsLevelBlocked(int32_t group, int32_t level);
    ZZ_METHOD(IsLevelBlocked);
    // IsLevelBlocked of the flow's next level; with a context (the level manager) whose
    // special-level switch is on, of the special level after the flow's current one.
    static bool IsNextLevelBlocked(ZozezEngine::Object* context);
    ZZ_METHOD(IsNextLevelBlocked);
    // Every level is completed, a bonus level, or (flag H on) locked.
    static bool AreOpenLevelsCompleted();
    ZZ_METHOD(AreOpenLevelsCompleted);
    // Every level is completed or (flag H on) locked, and every episode but the excluded one
    // (FlowNames::kExcludedEpisode) has stars.
    static bool AreLevelsAndEpisodesCompleted();
    ZZ_METHOD(AreLevelsAndEpisodesCompleted);
    // Every level completed and every episode with stars, whatever the flags.
    static bool AreAllLevelsAndEpisodesCompleted();
    ZZ_METHOD(AreAllLevelsAndEpisodesCompleted);

    // With flag E on shows the unlock offer (the prefab at FlowNames::kUnlockOfferResource),
    // else sends game event 31.
    static void OpenUnlockOffer();
    ZZ_METHOD(OpenUnlockOffer);

private:
    // IsLocked's progressive unlock: with flag E on, the last open regular level holding
    // three stars raises the group's unlock counter by one.
    static void AdvanceUnlockCounter(int32_t group, int32_t level);
    static System::String* LevelName(int32_t group, int32_t level);
    static bool EpisodesHaveStars(bool allowExcluded);
};
