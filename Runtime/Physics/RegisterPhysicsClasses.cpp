#include "Runtime/Physics/RegisterPhysicsClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"

void RegisterPhysicsClasses()
{
    RegisterClassCallbacks(Rigidbody::kClassID, &Rigidbody::RegisterClass, &Rigidbody::InitializeClass);
    RegisterClassCallbacks(PhysicsManager::kClassID, &PhysicsManager::RegisterClass, &PhysicsManager::InitializeClass,
                           nullptr, &PhysicsManager::CleanupClass);
    RegisterClassCallbacks(Collider::kClassID, &Collider::RegisterClass, &Collider::InitializeClass);
    RegisterClassCallbacks(MeshCollider::kClassID, &MeshCollider::RegisterClass, &MeshCollider::InitializeClass);
    RegisterClassCallbacks(BoxCollider::kClassID, &BoxCollider::RegisterClass);
    RegisterClassCallbacks(PhysicMaterial::kClassID, &PhysicMaterial::RegisterClass);
    RegisterClassCallbacks(SphereCollider::kClassID, &SphereCollider::RegisterClass);
    RegisterClassCallbacks(CapsuleCollider::kClassID, &CapsuleCollider::RegisterClass);
}
