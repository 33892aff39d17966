#include "game/screens/ObjectiveReader.h"

#include "game/levels/LevelChallenges.h"
#include "game/screens/LevelObjectives.h"

void InstallObjectiveReader()
{
    LevelChallengeReader reader;
    reader.list = [](LevelManager* level) -> System::Object*
    {
        LevelObjectiveSet* set = LevelObjectiveSet::Of(level);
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
            LevelChallengeInfo info;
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
