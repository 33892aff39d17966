/*
 * Holds one ordered table of class records and hands it to the class registry. Records of classes
 * built here point straight at their static functions. The five hooked ones point at small
 * forwarding functions that look in s_Hooks when they are called, so SetPhysicsClassHooks may run
 * before or after RegisterPhysicsClasses, as long as it comes before the callbacks are run.
 * GetPhysicsModuleClassIDs walks the same table, which keeps both orders equal.
 */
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

#include <iterator>

namespace
{
// The classes built in the libraries above this one.
constexpr int32_t kHookedClassIDs[] = {kClassIDCloth, kClassIDInteractiveCloth, kClassIDClothRenderer,
                                       kClassIDSkinnedCloth, kClassIDTerrainCollider};
// Runs parallel to kHookedClassIDs: entry i belongs to identifier i. The callbacks are null until
// SetPhysicsClassHooks fills them.
PhysicsClassHooks s_Hooks[std::size(kHookedClassIDs)];

// Gives the position in kHookedClassIDs, for example 2 for kClassIDClothRenderer, or -1 for an
// identifier that is not listed.
constexpr int HookIndex(int32_t classID)
{
    for (size_t i = 0; i < std::size(kHookedClassIDs); ++i)
        if (kHookedClassIDs[i] == classID)
            return static_cast<int>(i);
    return -1;
}

// Each pair of class and member makes its own plain function, whose address fits a ClassCallback
// without carrying any data. A null hook is skipped. The index is not checked here, so ClassID has
// to be listed in kHookedClassIDs.
template <int32_t ClassID, ClassCallback PhysicsClassHooks::*Member> void CallHook()
{
    if (const ClassCallback callback = s_Hooks[HookIndex(ClassID)].*Member)
        callback();
}

// One row of the table. A null callback means the class has nothing for that stage and is passed
// to the registry as null.
struct ClassRecord
{
    int32_t classID;
    ClassCallback registerClass;
    ClassCallback initialize;
    ClassCallback postInitialize;
    ClassCallback cleanup;
};

// All four callbacks are non-null even when no hooks were set; CallHook then simply does nothing.
// To add a hooked class, list its identifier in kHookedClassIDs and put a Hooked row in the table.
template <int32_t ClassID> constexpr ClassRecord Hooked()
{
    return {ClassID, &CallHook<ClassID, &PhysicsClassHooks::registerClass>,
            &CallHook<ClassID, &PhysicsClassHooks::initialize>, &CallHook<ClassID, &PhysicsClassHooks::postInitialize>,
            &CallHook<ClassID, &PhysicsClassHooks::cleanup>};
}

// The module's classes in the order they are entered.
const ClassRecord kModuleClasses[] = {
    {Rigidbody::kClassID, &Rigidbody::RegisterClass, &Rigidbody::InitializeClass, nullptr, nullptr},
    {PhysicsManager::kClassID, &PhysicsManager::RegisterClass, &PhysicsManager::InitializeClass, nullptr,
     &PhysicsManager::CleanupClass},
    {Collider::kClassID, &Collider::RegisterClass, &Collider::InitializeClass, nullptr, nullptr},
    {Zozez::Joint::kClassID, &Zozez::Joint::RegisterClass, &Zozez::Joint::InitializeClass, nullptr,
     &Zozez::Joint::CleanupClass},
    {Zozez::HingeJoint::kClassID, &Zozez::HingeJoint::RegisterClass, nullptr, nullptr, nullptr},
    {MeshCollider::kClassID, &MeshCollider::RegisterClass, &MeshCollider::InitializeClass, nullptr, nullptr},
    {BoxCollider::kClassID, &BoxCollider::RegisterClass, nullptr, nullptr, nullptr},
    {ConstantForce::kClassID, &ConstantForce::RegisterClass, nullptr, nullptr, nullptr},
    {PhysicMaterial::kClassID, &PhysicMaterial::RegisterClass, nullptr, nullptr, nullptr},
    {SphereCollider::kClassID, &SphereCollider::RegisterClass, nullptr, nullptr, nullptr},
    {CapsuleCollider::kClassID, &CapsuleCollider::RegisterClass, nullptr, nullptr, nullptr},
    {Zozez::FixedJoint::kClassID, &Zozez::FixedJoint::RegisterClass, nullptr, nullptr, nullptr},
    {RaycastCollider::kClassID, &RaycastCollider::RegisterClass, nullptr, nullptr, nullptr},
    {CharacterController::kClassID, &CharacterController::RegisterClass, &CharacterController::InitializeClass, nullptr,
     nullptr},
    {Zozez::CharacterJoint::kClassID, &Zozez::CharacterJoint::RegisterClass, nullptr, nullptr, nullptr},
    {Zozez::SpringJoint::kClassID, &Zozez::SpringJoint::RegisterClass, nullptr, nullptr, nullptr},
    {WheelCollider::kClassID, &WheelCollider::RegisterClass, nullptr, nullptr, nullptr},
    {Zozez::ConfigurableJoint::kClassID, &Zozez::ConfigurableJoint::RegisterClass, nullptr, nullptr, nullptr},
    Hooked<kClassIDCloth>(),
    Hooked<kClassIDInteractiveCloth>(),
    Hooked<kClassIDClothRenderer>(),
    Hooked<kClassIDSkinnedCloth>(),
    Hooked<kClassIDTerrainCollider>(),
};

} // namespace

// Replaces the whole set: a second call that fills only initialize clears the other three
// callbacks given earlier.
void SetPhysicsClassHooks(int32_t classID, const PhysicsClassHooks& hooks)
{
    if (const int index = HookIndex(classID); index >= 0)
        s_Hooks[index] = hooks;
}

std::vector<int32_t> GetPhysicsModuleClassIDs()
{
    std::vector<int32_t> ids;
    // Hooked classes are listed whether or not their hooks were set.
    for (const ClassRecord& record : kModuleClasses)
        ids.push_back(record.classID);
    return ids;
}

void RegisterPhysicsClasses()
{
    // Only function pointers are handed over here, and the table's order is the order of entry:
    // Collider goes in ahead of BoxCollider, Joint ahead of HingeJoint.
    for (const ClassRecord& record : kModuleClasses)
        RegisterClassCallbacks(record.classID, record.registerClass, record.initialize, record.postInitialize,
                               record.cleanup);
}
