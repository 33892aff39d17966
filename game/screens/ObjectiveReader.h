#pragma once
// Lets the level manager read its challenges from the level's objectives (LevelObjectiveSet
// beside it): the list the panels take and each objective's number and time limit.

// Installs the reader; RegisterScreenClasses does it once.
void InstallObjectiveReader();
