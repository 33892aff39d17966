#pragma once
// Start-up of the time library: enters the TimeManager's class callbacks; called from the
// generated RegisterAllClasses before RunClassRegisterCallbacks.
void RegisterTimeClasses();
