#include "game/screens/ScreenDescriptionMembers.h"

#include "game/levels/DescriptionMembers.h"

void RegisterScreenDescriptionMembers()
{
    using Kind = DescriptionValueKind;
    // Level data sets the level's objective values on the level manager's object.
    DescriptionMembers::RegisterComponent("LevelObjectiveSet");
    const struct
    {
        const char* member;
        Kind kind;
    } members[] = {{"timeLimit", Kind::Float},       {"timerStart", Kind::Float},
                   {"timeChallenge", Kind::Boolean}, {"objectivesSuppressed", Kind::Boolean},
                   {"optionFlag", Kind::Boolean},    {"hasCollectibles", Kind::Boolean},
                   {"offerValue", Kind::Integer},    {"timedLevel", Kind::Boolean},
                   {"variantSwitch", Kind::Boolean}};
    for (const auto& m : members)
        DescriptionMembers::Register("LevelObjectiveSet", m.member, m.kind);
    // The level's time goal: the targets of its two reachable tiers.
    DescriptionMembers::Register("LevelObjectiveSet", "timeGoal", Kind::NestedValue, Kind::Unknown, "LevelTimeGoal");
    for (const char* member : {"tierTarget0", "tierTarget1"})
        DescriptionMembers::Register("LevelTimeGoal", member, Kind::Float);
    // The parts a level's first completion grants (the result screen's part pop-up shows the last).
    DescriptionMembers::Register("LevelObjectiveSet", "firstCompletionRewards", Kind::List, Kind::NestedValue,
                                 "PartAllowance");
    // The extra objectives a level manager's object carries.
    DescriptionMembers::RegisterComponent("TimedChallenge");
    DescriptionMembers::Register("TimedChallenge", "limit", Kind::Float);
    DescriptionMembers::RegisterComponent("BuildChallenge");
    for (const char* member : {"kind", "limit", "partType"})
        DescriptionMembers::Register("BuildChallenge", member, Kind::Integer);
    // Their icon entries: the pictures the result screen and the objectives panel show.
    for (const char* objective : {"TimedChallenge", "BuildChallenge"})
        DescriptionMembers::Register(objective, "icons", Kind::List, Kind::NestedValue, "ObjectiveIcon");
    DescriptionMembers::Register("ObjectiveIcon", "position", Kind::Vector3);
    DescriptionMembers::Register("ObjectiveIcon", "scale", Kind::Float);
    DescriptionMembers::Register("ObjectiveIcon", "prefab", Kind::Reference);
}
