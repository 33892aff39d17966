#pragma once
// Joins the managed engine to the player: the engine's internal calls are registered
// when the managed runtime starts, and the engine's and the game's assemblies right
// after it started, then the caller's (registerMoreAssemblies, may be null).
// Main thread, once, before launching.

void InstallPlayerScripting(void (*registerMoreAssemblies)() = nullptr);
