/*
 * Gives kit types short local names and converts vectors, quaternions and poses by value. The
 * names are aliases, not new types, so KitShape and PhysicsKit::Shape are interchangeable and
 * cannot be told apart by overloads. Enumerators and flags are reached through the Kit namespace
 * alias, as in Kit::ShapeType::Convex. The conversions keep no state and go component by
 * component, with no change of axes, sign or unit, so both sides must agree on these.
 */
#pragma once
// The engine's one view of the physics kit: the kit types under the names the physics
// code uses, and the conversions between the engine's math types and the kit's. Every
// other physics header and source reaches the kit through these names, so swapping the
// kit touches this file only. Kit objects are main-thread objects.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "platform/physicskit/Actor.h"
#include "platform/physicskit/CcdSkeleton.h"
#include "platform/physicskit/Cloth.h"
#include "platform/physicskit/ClothMesh.h"
#include "platform/physicskit/ConvexMesh.h"
#include "platform/physicskit/Cooking.h"
#include "platform/physicskit/D6Joint.h"
#include "platform/physicskit/DistanceJoint.h"
#include "platform/physicskit/HeightField.h"
#include "platform/physicskit/Joint.h"
#include "platform/physicskit/KitCallbacks.h"
#include "platform/physicskit/KitTypes.h"
#include "platform/physicskit/Material.h"
#include "platform/physicskit/PhysicsSdk.h"
#include "platform/physicskit/RevoluteJoint.h"
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/Shape.h"
#include "platform/physicskit/TriangleMesh.h"

namespace Kit = PhysicsKit;

using KitSdk = PhysicsKit::PhysicsSdk;
using KitScene = PhysicsKit::Scene;
using KitActor = PhysicsKit::Actor;
using KitShape = PhysicsKit::Shape;
using KitMaterial = PhysicsKit::Material;
using KitJoint = PhysicsKit::Joint;
using KitCloth = PhysicsKit::Cloth;
using KitClothMesh = PhysicsKit::ClothMesh;
using KitClothDesc = PhysicsKit::ClothDesc;
using KitClothMeshDesc = PhysicsKit::ClothMeshDesc;
using KitClothConstrainCoefficients = PhysicsKit::ClothConstrainCoefficients;
using KitD6Joint = PhysicsKit::D6Joint;
using KitRevoluteJoint = PhysicsKit::RevoluteJoint;
using KitDistanceJoint = PhysicsKit::DistanceJoint;
using KitTriangleMesh = PhysicsKit::TriangleMesh;
using KitConvexMesh = PhysicsKit::ConvexMesh;
using KitHeightField = PhysicsKit::HeightField;
using KitHeightFieldDesc = PhysicsKit::HeightFieldDesc;
using KitCcdSkeleton = PhysicsKit::CcdSkeleton;
using KitStream = PhysicsKit::Stream;
using KitOutputStream = PhysicsKit::OutputStream;
using KitAllocator = PhysicsKit::Allocator;
using KitTriggerReport = PhysicsKit::TriggerReport;
using KitContactReport = PhysicsKit::ContactReport;
using KitUserNotify = PhysicsKit::UserNotify;
using KitRaycastReport = PhysicsKit::RaycastReport;
using KitShapeEntityReport = PhysicsKit::ShapeEntityReport;
using KitContactPair = PhysicsKit::ContactPair;
using KitContactPoint = PhysicsKit::ContactPoint;
using KitVec3 = PhysicsKit::Vec3;
using KitQuat = PhysicsKit::Quat;
using KitPose = PhysicsKit::Pose;
using KitBounds = PhysicsKit::Bounds3;
using KitRay = PhysicsKit::Ray;
using KitSphere = PhysicsKit::Sphere;
using KitCapsule = PhysicsKit::Capsule;
using KitRaycastHit = PhysicsKit::RaycastHit;
using KitSweepHit = PhysicsKit::SweepHit;
using KitShapeDesc = PhysicsKit::ShapeDesc;
using KitActorDesc = PhysicsKit::ActorDesc;
using KitBodyDesc = PhysicsKit::BodyDesc;
using KitSceneDesc = PhysicsKit::SceneDesc;
using KitMaterialDesc = PhysicsKit::MaterialDesc;
using KitSimpleTriangleMeshDesc = PhysicsKit::SimpleTriangleMeshDesc;
using KitTriangleMeshDesc = PhysicsKit::TriangleMeshDesc;
using KitConvexMeshDesc = PhysicsKit::ConvexMeshDesc;
using KitParameter = PhysicsKit::Parameter;
using KitErrorCode = PhysicsKit::ErrorCode;
using KitForceMode = PhysicsKit::ForceMode;
using KitShapesType = PhysicsKit::ShapesType;
using KitTriggerStatus = PhysicsKit::TriggerStatus;
using KitCombineMode = PhysicsKit::CombineMode;

// Overloaded with the quaternion version, so the argument's type picks the conversion. Nothing is
// normalised: a caller that needs a unit direction divides by the length first, as PhysicMaterial
// and the batch raycast do.
inline KitVec3 ToKit(const Vector3f& v)
{
    return KitVec3(v.x, v.y, v.z);
}

// Used for what the kit reports back, such as impact points, normals and bounds, before any engine
// math is done on it.
inline Vector3f FromKit(const KitVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// The order is x, y, z, w with the real part last. Swapping it would still compile, since all four
// are plain numbers, but would give a wrong rotation.
inline KitQuat ToKit(const Quaternionf& q)
{
    return KitQuat(q.x, q.y, q.z, q.w);
}

// Keeps the same order as ToKit, so a rotation sent to the kit and read back has its components in
// their old places.
inline Quaternionf FromKit(const KitQuat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// Takes position first, then rotation, matching the member order the braces fill. There is no
// place for scale, so it has to reach the kit another way, as with the scaled private meshes of
// MeshCollider.
inline KitPose MakeKitPose(const Vector3f& position, const Quaternionf& rotation)
{
    return KitPose{ToKit(position), ToKit(rotation)};
}
