#pragma once
// Start-up of the 3D physics: enters the class callbacks of its 23 classes in the module's
// order, Rigidbody first and TerrainCollider last. PhysicsManager's initialise and clean-up
// start and stop the kit. Called from the generated RegisterAllClasses before
// RunClassRegisterCallbacks.
//
// Cloth, InteractiveCloth, ClothRenderer, SkinnedCloth and TerrainCollider are built in the
// cloth and terrain libraries, which build on this one: their records are entered here in
// their place and call the callbacks those libraries hand over with SetPhysicsClassHooks
// (any time before the register callbacks run). A class whose library is not linked keeps
// the plain record of its declared identifier.

#include "Runtime/BaseClasses/ClassRegistry.h"

#include <cstdint>
#include <vector>

struct PhysicsClassHooks
{
    ClassCallback registerClass = nullptr;
    ClassCallback initialize = nullptr;
    ClassCallback postInitialize = nullptr;
    ClassCallback cleanup = nullptr;
};

// classID is one of the five above; others are ignored.
void SetPhysicsClassHooks(int32_t classID, const PhysicsClassHooks& hooks);

// The class identifiers in the order RegisterPhysicsClasses enters them.
std::vector<int32_t> GetPhysicsModuleClassIDs();

void RegisterPhysicsClasses();
