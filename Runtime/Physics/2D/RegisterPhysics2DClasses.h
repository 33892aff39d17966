#pragma once
// Start-up of the 2D physics: enters the class callbacks of its sixteen classes (the
// settings' initialise callback creates the 2D world); called from the generated
// RegisterAllClasses before RunClassRegisterCallbacks.
void RegisterPhysics2DClasses();
