#pragma once
// The members of the screens' components that level descriptions may set (the objective
// values and challenges a level manager's object carries). Registered by the screens'
// class start-up and by the level compiler, so a level source compiles exactly as the data
// build compiles it. Main thread, before any level builds; registering again adds nothing.

void RegisterScreenDescriptionMembers();
