#pragma once
// The process-wide kit objects behind PhysicsManager's accessors, for the physics
// library and its tests. Main thread.

#include "Runtime/Physics/PhysicsKitInterface.h"

#include <vector>

struct PhysicsKitState
{
    KitSdk* sdk = nullptr;
    KitScene* mainScene = nullptr;
    KitScene* inactiveScene = nullptr; // never stepped: actors of inactive bodies keep their state here
    std::vector<KitScene*> clothScenes; // made on demand by cloths; null entries are free
};

PhysicsKitState& GetPhysicsKitState();

// Fault injection: the next kit start-up fails as if the kit could not be created.
void SetPhysicsKitLoadFailsForTesting(bool fails);
