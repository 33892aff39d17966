#pragma once
// Start-up of the object model's own library: its classes' callbacks, and the
// process-wide tables that must exist before any engine object.

// Enters the callbacks of Object, EditorExtension, GameManager, GlobalGameManager,
// LevelGameManager, NamedObject, GameObject, Component, TagManager, Transform, Behaviour,
// DelayedCallManager, PlayerSettings and QualitySettings; called from the generated
// RegisterAllClasses before RunClassRegisterCallbacks.
void RegisterBaseClasses();

// The class registry maps, the instance-identifier map, the event-node pool, the tag and
// layer tables and the component rule tables (with the rule and destruction slots of the
// scene hooks): created before any engine object exists, freed at shut-down.
void InitializeBaseClassesRuntime();
void CleanupBaseClassesRuntime();
