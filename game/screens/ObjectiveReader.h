#pragma once
// Lets the level manager read its challenges from the level's objectives (LevelObjectiveSet
// beside it, or the children of the level's challenge holder): the list the panels take,
// sorted by LevelChallenge::Compare, each objective's number and time limit, and their
// start-up refresh and conversion (ChallengeTimeLimit).

// Installs the reader; RegisterScreenClasses does it once.
void InstallObjectiveReader();
