#pragma once
// Registration of the physics classes (3D and 2D components, queries, hit and collision
// values, joint values and enumerations) into the engine's managed assembly image.
// Start-up, main thread; called once by the assembly's registration.

namespace Managed
{
struct Image;
}

void RegisterPhysicsApiClasses(Managed::Image* image);
