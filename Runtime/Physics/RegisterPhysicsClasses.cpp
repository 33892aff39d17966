#include "Runtime/Physics/RegisterPhysicsClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/CharacterJoint.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/FixedJoint.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/SpringJoint.h"
#include "Runtime/Physics/WheelCollider.h"

void RegisterPhysicsClasses()
{
    RegisterClassCallbacks(Rigidbody::kClassID, &Rigidbody::RegisterClass, &Rigidbody::InitializeClass);
    RegisterClassCallbacks(PhysicsManager::kClassID, &PhysicsManager::RegisterClass, &PhysicsManager::InitializeClass,
                           nullptr, &PhysicsManager::CleanupClass);
    RegisterClassCallbacks(Collider::kClassID, &Collider::RegisterClass, &Collider::InitializeClass);
    RegisterClassCallbacks(Zozez::Joint::kClassID, &Zozez::Joint::RegisterClass, &Zozez::Joint::InitializeClass, nullptr,
                           &Zozez::Joint::CleanupClass);
    RegisterClassCallbacks(Zozez::HingeJoint::kClassID, &Zozez::HingeJoint::RegisterClass);
    RegisterClassCallbacks(MeshCollider::kClassID, &MeshCollider::RegisterClass, &MeshCollider::InitializeClass);
    RegisterClassCallbacks(BoxCollider::kClassID, &BoxCollider::RegisterClass);
    RegisterClassCallbacks(ConstantForce::kClassID, &ConstantForce::RegisterClass);
    RegisterClassCallbacks(PhysicMaterial::kClassID, &PhysicMaterial::RegisterClass);
    RegisterClassCallbacks(SphereCollider::kClassID, &SphereCollider::RegisterClass);
    RegisterClassCallbacks(CapsuleCollider::kClassID, &CapsuleCollider::RegisterClass);
    RegisterClassCallbacks(Zozez::FixedJoint::kClassID, &Zozez::FixedJoint::RegisterClass);
    RegisterClassCallbacks(RaycastCollider::kClassID, &RaycastCollider::RegisterClass);
    RegisterClassCallbacks(CharacterController::kClassID, &CharacterController::RegisterClass,
                           &CharacterController::InitializeClass);
    RegisterClassCallbacks(Zozez::CharacterJoint::kClassID, &Zozez::CharacterJoint::RegisterClass);
    RegisterClassCallbacks(Zozez::SpringJoint::kClassID, &Zozez::SpringJoint::RegisterClass);
    RegisterClassCallbacks(WheelCollider::kClassID, &WheelCollider::RegisterClass);
    RegisterClassCallbacks(Zozez::ConfigurableJoint::kClassID, &Zozez::ConfigurableJoint::RegisterClass);
}
