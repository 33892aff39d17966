#pragma once
// Start-up of the player library: enters the class callbacks of InputManager and
// BuildSettings; called from the generated RegisterAllClasses before
// RunClassRegisterCallbacks.
void RegisterPlayerClasses();
