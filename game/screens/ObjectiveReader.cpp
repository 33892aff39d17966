#include "game/screens/ObjectiveReader.h"

#include "game/levels/LevelChallenges.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNames.h"
#include "game/screens/LevelObjectives.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

namespace
{
// The holder's children in order, each by its challenge (empty for a child without one),
// numbered by their place from 1.
LevelObjectiveSet::ObjectiveList* ChallengesUnder(ZozezEngine::GameObject* holder)
{
    auto* list = LevelObjectiveSet::ObjectiveList::New();
    ZozezEngine::Transform* parent = holder->get_transform();
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
    {
        auto* challenge = parent->GetChild(i)->GetComponent<LevelChallenge>();
        if (ZozezEngine::IsAlive(challenge))
            challenge->id = i + 1;
        list->Add(ZozezEngine::IsAlive(challenge) ? challenge : nullptr);
    }
    return list;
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
        ZozezEngine::GameObject* holder =
            ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kChallengeHolder));
        if (ZozezEngine::IsAlive(holder) && ZozezEngine::IsAlive(level))
        {
            if (set == nullptr)
                set = level->get_gameObject()->AddComponent<LevelObjectiveSet>();
            set->objectives = ChallengesUnder(holder);
        }
        return set != nullptr ? set->get_Objectives() : nullptr;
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
                if (auto* timed = Managed::As<TimedChallenge>(objective))
                    info.limit = timed->get_TimeLimit();
            }
            challenges.push_back(info);
        }
        return challenges;
    };
    InstallLevelChallengeReader(reader);
}
