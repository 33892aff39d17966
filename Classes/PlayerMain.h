#pragma once
// The player's process body: options, engine statics, scripting and graphics installed,
// then the application loop. registerMoreAssemblies, when given, registers further managed
// assemblies after the engine's and the game's (programs that embed extra scripts, such as
// the test players). Main thread, once; returns the process status.

int RunPlayerMain(int argc, char** argv, void (*registerMoreAssemblies)());
