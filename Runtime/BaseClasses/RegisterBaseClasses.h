#pragma once
// Start-up of the object model's own library: its classes' callbacks, and the
// process-wide tables that must exist before any engine object.

// Enters the callbacks of Object, EditorExtension, GameManager, GlobalGameManager,
// LevelGameManager, NamedObject, GameObject, Component and TagManager; called from the
// generated RegisterAllClasses before RunClassRegisterCallbacks.
void RegisterBaseClasses();

// The class registry maps, the instance-identifier map, the event-node pool and the
// tag and layer tables: created before any engine object exists, freed at shut-down.
void InitializeBaseClassesRuntime();
void CleanupBaseClassesRuntime();
