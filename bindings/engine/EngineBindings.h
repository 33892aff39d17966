#pragma once
// The engine's internal calls: every area's registrations in a fixed order, and the
// start-up step that hands them to the scripting runtime's start.

// Registers every area's internal calls, area by area. Main thread, before the runtime starts.
void RegisterAllInternalCalls();
// Makes StartScriptingRuntime call RegisterAllInternalCalls first, then the optional engine
// modules' initialisers (InitializeModules). Start-up.
void InstallEngineBindings();
// Points the immediate-mode GUI's script hooks (window functions, the master event, layout
// caches, end-of-GUI exceptions) and the player's mouse-message pass at the script side.
void InstallGUIScriptHooks();

// Makes the engine's Game Center layer call the managed Game Center platform (done by
// InstallEngineBindings; again after the layer was reset).
void InstallGameCenterScriptTarget();
