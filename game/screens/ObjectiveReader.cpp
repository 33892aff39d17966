#include "game/screens/ObjectiveReader.h"

#include "game/levels/LevelChallenges.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNames.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/ObjectiveInformation.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

namespace
{
// The holder's children in order, each by its challenge (empty for a child without one).
LevelObjectiveSet::ObjectiveList* ChallengesUnder(ZozezEngine::GameObject* holder)
{
    auto* list = LevelObjectiveSet::ObjectiveList::New();
    ZozezEngine::Transform* parent = holder->get_transform();
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        auto* challenge = parent->GetChild(i)->GetComponent<LevelChallenge>();
        list->Add(ZozezEngine::IsAlive(challenge) ? challenge : nullptr);
    }
    return list;
}

// Orders the list by the challenge comparer; equal ones keep their places.
void SortChallenges(LevelObjectiveSet::ObjectiveList* list)
{
    for (int32_t i = 1; i < list->get_Count(); ++i)
        for (int32_t j = i; j > 0 && LevelChallenge::Compare(list->Get(j), list->Get(j - 1)) < 0; --j)
        {
            LevelChallenge* moved = list->Get(j);
            list->set_Item(j, list->Get(j - 1));
            list->set_Item(j - 1, moved);
        }
}

ZozezEngine::GameObject* FindHolder()
{
    return ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kChallengeHolder));
}
} // namespace

void InstallObjectiveReader()
{
    LevelChallengeReader reader;
    reader.list = [](LevelManager* level) -> System::Object*
    {
        LevelObjectiveSet* set = LevelObjectiveSet::Of(level);
        // A level whose data holds its challenges under the holder gives them to its
        // objective set, made when the level has none.
        ZozezEngine::GameObject* holder = FindHolder();
        const bool fromHolder = ZozezEngine::IsAlive(holder) && ZozezEngine::IsAlive(level);
        if (fromHolder)
        {
            if (set == nullptr)
                set = level->get_gameObject()->AddComponent<LevelObjectiveSet>();
            set->objectives = ChallengesUnder(holder);
        }
        // A level without challenges has an empty list, as the panels take it.
        if (set == nullptr)
            return LevelObjectiveSet::ObjectiveList::New();
        LevelObjectiveSet::ObjectiveList* list = set->get_Objectives();
        SortChallenges(list);
        // The holder's challenges are numbered by their sorted place; a set's objectives
        // keep the numbers their data gives (stored achievements are indexed by them).
        if (fromHolder)
            for (int32_t i = 0; i < list->get_Count(); ++i)
                if (LevelChallenge* challenge = list->Get(i); ZozezEngine::IsAlive(challenge))
                    challenge->id = i + 1;
        return list;
    };
    reader.setup = [](System::Object* challenges)
    {
        auto* list = Managed::As<LevelObjectiveSet::ObjectiveList>(challenges);
        if (list == nullptr)
            return;
        ZozezEngine::GameObject* holder = FindHolder();
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            LevelChallenge* challenge = list->Get(i);
            if (!ZozezEngine::IsAlive(challenge))
                continue;
            challenge->Refresh();
            // Each objective explains itself with its own copy of a shared information.
            auto* convertible = challenge->GetComponent<ChallengeTimeLimit>();
            if (!ZozezEngine::IsAlive(convertible))
            {
                ObjectiveInformation::Bind(challenge);
                continue;
            }
            ZozezEngine::Transform* parent =
                ZozezEngine::IsAlive(holder) ? holder->get_transform() : challenge->get_transform();
            list->set_Item(i, convertible->Convert(challenge, parent));
            ObjectiveInformation::Bind(list->get_Item(i));
        }
    };
    reader.describe = [](System::Object* list)
    {
        std::vector<LevelChallengeInfo> challenges;
        auto* objectives = Managed::As<LevelObjectiveSet::ObjectiveList>(list);
        if (objectives == nullptr)
            return challenges;
        for (LevelChallenge* objective : *objectives)
        {
            // An empty entry keeps the number of its place.
            LevelChallengeInfo info;
            info.number = static_cast<int32_t>(challenges.size()) + 1;
            if (ZozezEngine::IsAlive(objective))
            {
                info.number = objective->get_Id();
                info.tracked = objective->tracked;
                info.achieved = objective->IsAchieved();
                if (auto* timed = Managed::As<TimedChallenge>(objective))
                    info.limit = timed->get_TimeLimit();
            }
            challenges.push_back(info);
        }
        return challenges;
    };
    reader.addTrackedTime = [](System::Object* list, float seconds)
    {
        auto* objectives = Managed::As<LevelObjectiveSet::ObjectiveList>(list);
        if (objectives == nullptr)
            return;
        // Tracked challenges are timed ones; a tracked challenge of another kind has no time.
        for (LevelChallenge* objective : *objectives)
            if (auto* timed = Managed::As<TimedChallenge>(objective); ZozezEngine::IsAlive(timed) && timed->tracked)
                timed->limit += seconds;
    };
    reader.timeLimit = [](LevelManager* level)
    {
        LevelObjectiveSet* set = LevelObjectiveSet::Of(level);
        return set != nullptr ? set->timeLimit : 0.0F;
    };
    reader.timeGoal = [](LevelManager* level) -> System::Object*
    {
        LevelObjectiveSet* set = LevelObjectiveSet::Of(level);
        return set != nullptr ? set->timeGoal : nullptr;
    };
    reader.firstCompletionRewards = [](LevelManager* level) -> System::Object*
    {
        LevelObjectiveSet* set = LevelObjectiveSet::Of(level);
        return set != nullptr ? set->firstCompletionRewards : nullptr;
    };
    reader.hidesObjectives = [](LevelManager* level)
    {
        LevelObjectiveSet* set = LevelObjectiveSet::Of(level);
        return set != nullptr && set->objectivesSuppressed;
    };
    InstallLevelChallengeReader(reader);
}
