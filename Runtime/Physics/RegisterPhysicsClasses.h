#pragma once
// Start-up of the 3D physics: enters the class callbacks of Rigidbody, PhysicsManager
// (whose initialise and clean-up start and stop the kit), Collider, the box, sphere,
// capsule and mesh colliders and PhysicMaterial; called from the generated
// RegisterAllClasses before RunClassRegisterCallbacks.
void RegisterPhysicsClasses();
