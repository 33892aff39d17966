/*
 * Decides whether a finished run met the level's objectives and finds the data those decisions
 * need. The level manager supplies the facts (completion, finish time, the built and the running
 * contraption), and a challenge's concrete type and kind pick the rule applied to them. The
 * remaining code sorts challenges, turns one into a timed challenge and looks up a level's
 * objective set or its shared completion objective.
 */
#include "game/screens/LevelObjectives.h"

#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/levels/LevelManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"

ObjectiveIcon* ObjectiveIcon::New(ZozezEngine::GameObject* prefab, ZozezEngine::Vector3 position, float scale)
{
    auto* icon = Managed::New<ObjectiveIcon>();
    icon->prefab = prefab;
    icon->position = position;
    icon->scale = scale;
    return icon;
}

LevelChallenge::IconList* LevelChallenge::get_Icons()
{
    if (icons == nullptr)
        icons = IconList::New();
    return icons;
}

void LevelChallenge::Refresh()
{
    achieved = false;
}

int32_t LevelChallenge::Compare(LevelChallenge* a, LevelChallenge* b)
{
    const bool hasA = ZozezEngine::IsAlive(a), hasB = ZozezEngine::IsAlive(b);
    // Two empty entries tie; otherwise the live one goes first, so empties collect at the end of a
    // sorted list.
    if (!hasA || !hasB)
        return hasA == hasB ? 0 : (hasA ? -1 : 1);
    return a->kind < b->kind ? -1 : (a->kind > b->kind ? 1 : 0);
}

TimedChallenge* ChallengeTimeLimit::Convert(LevelChallenge* challenge, ZozezEngine::Transform* parent)
{
    auto* made = ZozezEngine::GameObject::New();
    made->set_name(challenge->get_gameObject()->get_name());
    made->get_transform()->set_parent(parent);
    auto* timed = made->AddComponent<TimedChallenge>();
    timed->kind = TimedChallenge::kKindTimed;
    timed->id = challenge->id;
    // The icon list is shared with the source challenge, not copied, so a change to it shows in
    // both.
    timed->icons = challenge->icons;
    timed->information = challenge->information;
    timed->limit = seconds;
    return timed;
}

bool LevelChallenge::IsAchieved()
{
    // The concrete type is tested here, timed first. A timed challenge ignores the achieved flag,
    // and its limit is inclusive: with limit 30, a finish at 30.0 counts and one at 30.1 does not.
    if (auto* timed = Managed::As<TimedChallenge>(this))
    {
        LevelManager* level = GameBehaviour::get_LevelManager();
        return ZozezEngine::IsAlive(level) && level->get_LevelCompleted() && level->get_FinishTime() <= timed->limit;
    }
    if (auto* build = Managed::As<BuildChallenge>(this))
        return build->IsFulfilled(GameBehaviour::get_LevelManager()) || achieved;
    return achieved;
}

bool BuildChallenge::IsFulfilled(LevelManager* level)
{
    // Without this check a part limit could pass before the goal is reached, since few parts
    // already satisfy it.
    if (!ZozezEngine::IsAlive(level) || !level->get_LevelCompleted())
        return false;
    switch (kind)
    {
    case kKindPartCount:
    {
        Contraption* built = level->get_ContraptionProto();
        return ZozezEngine::IsAlive(built) && built->get_Parts()->Count() <= limit;
    }
    case kKindPartTypeCount:
        return level->CountProtoParts(partType) <= limit;
    case kKindAllAttached:
    {
        // Joints break in the running contraption, whereas the part rules above count the build it
        // was made from.
        Contraption* running = level->get_ContraptionRunning();
        return ZozezEngine::IsAlive(running) && !running->get_JointBroken();
    }
    default:
        return false;
    }
}

LevelTimeGoal* LevelTimeGoal::New(float tier0, float tier1)
{
    auto* goal = Managed::New<LevelTimeGoal>();
    goal->tierTarget0 = tier0;
    goal->tierTarget1 = tier1;
    return goal;
}

float LevelTimeGoal::GetTarget(int32_t tier)
{
    if (tier == 0)
        return tierTarget0;
    return tier == 1 ? tierTarget1 : -1.0F;
}

LevelObjectiveSet* LevelObjectiveSet::Of(LevelManager* level)
{
    if (!ZozezEngine::IsAlive(level))
        return nullptr;
    auto* set = level->get_gameObject()->GetComponent<LevelObjectiveSet>();
    return ZozezEngine::IsAlive(set) ? set : nullptr;
}

LevelChallenge* LevelObjectiveSet::CompletionObjectiveOf(LevelManager* level)
{
    GameData* data = GameBehaviour::get_GameData();
    if (!ZozezEngine::IsAlive(level) || !ZozezEngine::IsAlive(data) || data->completionObjectives == nullptr)
        return nullptr;
    const int32_t index = level->GetCompletionGoalKind();
    if (index < 0 || index >= data->completionObjectives->get_Count())
        return nullptr;
    // The result is the component on the prefab itself, not an instance, so a change made to it
    // reaches every level with this goal kind.
    ZozezEngine::GameObject* prefab = data->completionObjectives->get_Item(index);
    auto* objective = ZozezEngine::IsAlive(prefab) ? prefab->GetComponent<LevelChallenge>() : nullptr;
    return ZozezEngine::IsAlive(objective) ? objective : nullptr;
}

LevelObjectiveSet::ObjectiveList* LevelObjectiveSet::get_Objectives()
{
    if (objectives == nullptr)
        objectives = ObjectiveList::New();
    return objectives;
}
