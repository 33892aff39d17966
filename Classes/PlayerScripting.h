#pragma once
// Joins the managed engine to the player: the engine's internal calls are registered
// when the managed runtime starts, and the engine's and the game's assemblies right
// after it started, then the caller's (registerMoreAssemblies, may be null); the game's
// scripts get their native plug-ins (the camera roll's).
// Main thread, once, before launching.

void InstallPlayerScripting(void (*registerMoreAssemblies)() = nullptr);
