#pragma once
// Fills the object model's slots for scripts and script components (ScriptingHooks): script
// assets and their classes, the class attributes that govern adding components, and what a
// script component's creation and destruction need. Start-up, main thread.

void InstallScriptComponentHooks();
