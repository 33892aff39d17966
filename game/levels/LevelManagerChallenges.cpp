// The level's challenges, read through the screens' reader.

#include "game/levels/LevelChallenges.h"
#include "game/levels/LevelManager.h"

#include "game/flow/GameProgress.h"
#include "game/levels/LevelNames.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <utility>

namespace
{
// The single reader lives in a function-local static, built on first use, so installing one during
// static initialisation of another source file still finds it constructed. It starts with whatever
// callbacks a default reader has, which is why the methods below test a callback before calling
// it.
LevelChallengeReader& Reader()
{
    static LevelChallengeReader reader;
    return reader;
}
} // namespace

// Replaces the whole reader and hands back the previous one, so a caller can restore it later.
// References obtained from GetLevelChallengeReader stay valid and see the new callbacks.
LevelChallengeReader InstallLevelChallengeReader(LevelChallengeReader reader)
{
    return std::exchange(Reader(), std::move(reader));
}

const LevelChallengeReader& GetLevelChallengeReader()
{
    return Reader();
}

float LevelManager::get_FloatSettingA()
{
    const LevelChallengeReader& reader = GetLevelChallengeReader();
    return reader.timeLimit ? reader.timeLimit(this) : 0.0F;
}

System::Object* LevelManager::get_TimeGoal()
{
    const LevelChallengeReader& reader = GetLevelChallengeReader();
    return reader.timeGoal ? reader.timeGoal(this) : nullptr;
}

LevelManager::AllowanceList* LevelManager::get_FirstCompletionRewards()
{
    const LevelChallengeReader& reader = GetLevelChallengeReader();
    return reader.firstCompletionRewards ? Managed::As<AllowanceList>(reader.firstCompletionRewards(this)) : nullptr;
}

bool LevelManager::get_HidesObjectives()
{
    const LevelChallengeReader& reader = GetLevelChallengeReader();
    return reader.hidesObjectives && reader.hidesObjectives(this);
}

// Must run before SetupChallenges, which works on the list stored here. Both results are reset
// first, so without a list callback challenges is null and challengeNumbers is empty rather than
// left over from an earlier call.
void LevelManager::CollectChallenges()
{
    challenges = nullptr;
    challengeNumbers = IntList::New();
    const LevelChallengeReader& reader = GetLevelChallengeReader();
    if (!reader.list)
        return;
    challenges = reader.list(this);
    if (challenges == nullptr || !reader.describe)
        return;
    for (const LevelChallengeInfo& challenge : reader.describe(challenges))
        challengeNumbers->Add(challenge.number);
}

// Rebuilds the limits from scratch, so calling it again drops any bonus added to them. With no
// challenges the limit list is left empty, not null, and both best limits are zero.
void LevelManager::SetupChallenges()
{
    challengeLimits = FloatList::New();
    bestLimit = 0.0F;
    initialBestLimit = 0.0F;
    const LevelChallengeReader& reader = GetLevelChallengeReader();
    if (challenges == nullptr)
        return;
    // Setup comes before describe, so the limits read below reflect whatever it changed in the
    // challenges.
    if (reader.setup)
        reader.setup(challenges);
    // The interface was made before the list was read: its objectives panel is handed this one.
    ZozezEngine::GameObject* hudRoot = ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kHudRoot));
    ZozezEngine::Transform* objectivesPanel =
        ZozezEngine::IsAlive(hudRoot) ? hudRoot->get_transform()->Find(Managed::NewString(LevelNames::kObjectivesPanelPath))
                                      : nullptr;
    if (ZozezEngine::IsAlive(objectivesPanel))
        GiveChallengesTo(objectivesPanel->get_gameObject());
    if (!reader.describe)
        return;
    for (const LevelChallengeInfo& challenge : reader.describe(challenges))
    {
        // A limit of zero or less means there is none to record. Skipping these also lets a
        // bestLimit of zero mean that nothing has been found yet. Limits 30, 0 and 45 give a list
        // of 30 and 45 and a bestLimit of 45.
        if (challenge.limit <= 0.0F)
            continue;
        challengeLimits->Add(challenge.limit);
        if (bestLimit == 0.0F || bestLimit < challenge.limit)
        {
            bestLimit = challenge.limit;
            initialBestLimit = challenge.limit;
        }
    }
}

void LevelManager::GiveChallengesTo(ZozezEngine::GameObject* panel)
{
    // DontRequireReceiver keeps a panel with no handler for the message from raising an error.
    if (ZozezEngine::IsAlive(panel) && challenges != nullptr)
        panel->SendMessage(Managed::NewString(LevelNames::kChallengesMessage), challenges,
                           ZozezEngine::SendMessageOptions::DontRequireReceiver);
}

// Raises the limits in place while leaving initialBestLimit at its value from before the bonus.
// Before SetupChallenges has created the list, only goalBonus is stored and the reader is not
// told.
void LevelManager::AddGoalBonus(float bonus)
{
    goalBonus = bonus;
    if (challengeLimits == nullptr)
        return;
    for (int32_t i = 0; i < challengeLimits->Count(); ++i)
    {
        challengeLimits->set_Item(i, challengeLimits->get_Item(i) + bonus);
        bestLimit += bonus;
    }
    const LevelChallengeReader& reader = GetLevelChallengeReader();
    if (challenges != nullptr && reader.addTrackedTime)
        reader.addTrackedTime(challenges, bonus);
}

bool LevelManager::AnyStoredChallengeAchieved()
{
    const LevelChallengeReader& reader = GetLevelChallengeReader();
    if (challenges == nullptr || !reader.describe)
        return false;
    System::String* name = LevelName();
    // One challenge must meet all three conditions: it is tracked, has an entry stored under this
    // level's name and its number, and is achieved. A stored entry alone is not enough, and the
    // search stops at the first match.
    for (const LevelChallengeInfo& challenge : reader.describe(challenges))
        if (challenge.tracked && GameProgress::HasIndexedEntry(name, challenge.number) && challenge.achieved)
            return true;
    return false;
}
