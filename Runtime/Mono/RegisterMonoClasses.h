#pragma once
// Start-up of the scripting bridge's engine classes (TextAsset, MonoScript, MonoManager).

// Enters the classes' callbacks; called from the generated RegisterAllClasses before
// RunClassRegisterCallbacks.
void RegisterMonoClasses();
