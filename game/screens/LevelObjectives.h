#pragma once
// The level's objectives and time values the in-level screens read. LevelChallenge is one
// objective (the screens call it LevelObjective): its kind, its number (0 is completing the
// level), the icons that picture it and the object that explains it; TimedChallenge adds a
// time limit. LevelObjectiveSet sits beside the level manager and holds the extra
// objectives, the time goal and limit, and the flags the screens and the feature gate
// follow. Main thread.

#include "game/levels/LevelLimits.h"
#include "game/levels/PartAllowance.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/List.h"

class LevelManager;

// One icon of an objective: a prefab placed at a local position with a uniform scale.
class ObjectiveIcon : public System::Object
{
    ZZ_CLASS_EX(ObjectiveIcon, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(ZozezEngine::Vector3, position);
    ZZ_FIELD(float, scale);
    ZZ_FIELD(ZozezEngine::GameObject*, prefab);

    static ObjectiveIcon* New(ZozezEngine::GameObject* prefab, ZozezEngine::Vector3 position, float scale);
};

class LevelChallenge : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LevelChallenge, ZozezEngine::MonoBehaviour);

public:
    using IconList = System::Collections::Generic::List<ObjectiveIcon*>;

    ZZ_FIELD(int32_t, kind);
    // A tracked challenge takes the goal bonus's time and counts for the stored-achievement
    // query.
    ZZ_FIELD(bool, tracked);
    ZZ_FIELD(int32_t, id);
    ZZ_FIELD(IconList*, icons);
    ZZ_FIELD(ZozezEngine::GameObject*, information);
    // Set by the checks of the run.
    ZZ_FIELD_FLAGS(bool, achieved, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    // Whether the finished run fulfilled it: a timed challenge by a finish within its limit
    // in a completed level, a build challenge by its rule, any other by its achieved flag.
    bool IsAchieved();
    ZZ_METHOD(IsAchieved);
    int32_t get_Id() { return id; }
    ZZ_METHOD(get_Id);
    ZozezEngine::GameObject* get_Information() { return information; }
    ZZ_METHOD(get_Information);
    // The icons, made empty on first use.
    IconList* get_Icons();
    ZZ_METHOD(get_Icons);
    // At level start: forgets what an earlier run's checks set, so the run starts unachieved.
    void Refresh();
    ZZ_METHOD(Refresh);
    // The challenge comparer: by kind, lowest first; an empty entry after every challenge.
    // Below 0 when a goes first, above 0 when b does, 0 when they keep their order.
    static int32_t Compare(LevelChallenge* a, LevelChallenge* b);
    ZZ_METHOD(Compare);
};
using LevelObjective = LevelChallenge;

class TimedChallenge : public LevelChallenge
{
    ZZ_CLASS(TimedChallenge, LevelChallenge);

public:
    // The kind the level's timed challenges carry.
    static constexpr int32_t kKindTimed = 2;

    ZZ_FIELD(float, limit);

    float get_TimeLimit() { return limit; }
    ZZ_METHOD(get_TimeLimit);
};

// The convertible kind: beside a challenge of any other kind, it has the level's start-up
// put a timed challenge with this limit (seconds) in that challenge's place, keeping its
// number, icons and information.
class ChallengeTimeLimit : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ChallengeTimeLimit, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(float, seconds);

    // The timed challenge that stands for the challenge beside it, on a new object named like
    // the challenge's and placed under parent.
    TimedChallenge* Convert(LevelChallenge* challenge, ZozezEngine::Transform* parent);
};

// An objective on the build that completed the level, by kind: 3 at most limit parts, 5 at
// most limit parts of partType, 6 every part still attached at the goal (no joint broke in
// the run). Other kinds go by the achieved flag.
class BuildChallenge : public LevelChallenge
{
    ZZ_CLASS(BuildChallenge, LevelChallenge);

public:
    // The level sources may name no other kind (LevelLimits' table).
    static constexpr int32_t kKindPartCount = LevelLimits::kBuildKindPartCount;
    static constexpr int32_t kKindPartTypeCount = LevelLimits::kBuildKindPartTypeCount;
    static constexpr int32_t kKindAllAttached = LevelLimits::kBuildKindAllAttached;

    ZZ_FIELD(int32_t, limit);
    ZZ_FIELD(int32_t, partType);

    // Whether the completed level's build and run fulfil the kind's rule.
    bool IsFulfilled(LevelManager* level);
};

// The target times of the goal tiers 0 and 1.
class LevelTimeGoal : public System::Object
{
    ZZ_CLASS_EX(LevelTimeGoal, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(float, tierTarget0);
    ZZ_FIELD(float, tierTarget1);

    static LevelTimeGoal* New(float tier0, float tier1);
    // Tier 0 or 1 gives its target; any other tier -1.
    float GetTarget(int32_t tier);
    ZZ_METHOD(GetTarget);
};

class LevelObjectiveSet : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(LevelObjectiveSet, ZozezEngine::MonoBehaviour);

public:
    using ObjectiveList = System::Collections::Generic::List<LevelChallenge*>;
    using RewardList = System::Collections::Generic::List<PartAllowance*>;

    ZZ_FIELD(ObjectiveList*, objectives);
    ZZ_FIELD(LevelTimeGoal*, timeGoal);
    // Seconds the level gives; 0 is no limit.
    ZZ_FIELD(float, timeLimit);
    // The start value of a level timer object's own countdown.
    ZZ_FIELD(float, timerStart);
    // The level has time goals: the in-level time display shows.
    ZZ_FIELD(bool, timeChallenge);
    // The level's lift shows and stores a chosen variant.
    ZZ_FIELD(bool, variantSwitch);
    // A timed level: its result screen shows the run's time and keeps the best.
    ZZ_FIELD(bool, timedLevel);
    ZZ_FIELD(bool, objectivesSuppressed);
    ZZ_FIELD(ZozezEngine::GameObject*, informationTarget);
    ZZ_FIELD(bool, optionFlag);
    ZZ_FIELD(ZozezEngine::Object*, optionalTarget);
    ZZ_FIELD(bool, hasCollectibles);
    // The amount the level's extra offer gives; the offer is made only when it is above 0.
    ZZ_FIELD(int32_t, offerValue);
    // The parts (type, count) the level's first completion gives.
    ZZ_FIELD(RewardList*, firstCompletionRewards);

    // The set on the level manager's object, or empty (no manager, or none placed).
    static LevelObjectiveSet* Of(LevelManager* level);
    // The game data's completion objective for the level's goal kind, or empty.
    static LevelChallenge* CompletionObjectiveOf(LevelManager* level);
    ObjectiveList* get_Objectives();
    ZZ_METHOD(get_Objectives);
};
