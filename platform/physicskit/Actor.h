#pragma once
// An actor of a scene: static (no body), dynamic, or kinematic (a dynamic actor with
// the kinematic body flag, moved only by targets). Holds shapes; dynamic actors carry
// mass, inertia about a centre-of-mass frame, damping, velocities and sleep state.
// Created and released through its Scene; main thread. Body operations on a static
// actor are ignored and body getters answer zero.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physicskit/KitTypes.h"

class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class btTransform;

namespace PhysicsKit
{

namespace detail
{
struct ActorInspector; // tests' read access to the body's Bullet objects
struct BodyCompound;
struct SceneFilter;
struct SceneQuery;
}

class Joint;
class Scene;

class Actor
{
public:
    Scene& GetScene() const { return *m_Scene; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }
    bool IsDynamic() const { return m_IsDynamic; }
    bool IsKinematic() const { return m_IsDynamic && (m_BodyFlags & kBodyKinematic) != 0; }

    Pose GetGlobalPose() const;
    Vec3 GetGlobalPosition() const { return GetGlobalPose().p; }
    Quat GetGlobalOrientation() const { return GetGlobalPose().q; }
    // Teleports the actor; velocities stay.
    void SetGlobalPose(const Pose& pose);
    void SetGlobalPosition(const Vec3& position);
    void SetGlobalOrientation(const Quat& orientation);
    // Kinematic target: the actor reaches it at the end of the next simulation, moving
    // through the sub-steps with the velocity that takes it there.
    void MoveGlobalPose(const Pose& pose);
    void MoveGlobalPosition(const Vec3& position);
    void MoveGlobalOrientation(const Quat& orientation);

    uint32_t GetNbShapes() const { return static_cast<uint32_t>(m_Shapes.size()); }
    Shape* GetShape(uint32_t index) const { return index < m_Shapes.size() ? m_Shapes[index] : nullptr; }
    // Null, with an error reported, for an invalid description.
    Shape* CreateShape(const ShapeDesc& desc);
    void ReleaseShape(Shape& shape);

    void SetGroup(uint16_t group);
    uint16_t GetGroup() const { return m_Group; }
    void RaiseActorFlag(uint32_t flag);
    void ClearActorFlag(uint32_t flag);
    bool ReadActorFlag(uint32_t flag) const { return (m_ActorFlags & flag) != 0; }

    void RaiseBodyFlag(uint32_t flag);
    void ClearBodyFlag(uint32_t flag);
    bool ReadBodyFlag(uint32_t flag) const { return (m_BodyFlags & flag) != 0; }

    void SetMass(float mass);
    float GetMass() const { return m_IsDynamic ? m_Mass : 0.0f; }
    // The centre-of-mass frame in the actor frame; the actor's pose does not move.
    void SetCMassOffsetLocalPose(const Pose& pose);
    void SetCMassOffsetLocalPosition(const Vec3& position);
    Pose GetCMassLocalPose() const { return m_CMassLocal; }
    Pose GetCMassGlobalPose() const;
    void SetMassSpaceInertiaTensor(const Vec3& inertia);
    Vec3 GetMassSpaceInertiaTensor() const { return m_IsDynamic ? m_Inertia : Vec3(); }
    // Mass, centre and inertia from the colliding shapes (triggers and meshes take no
    // part): totalMass > 0 sets the mass, else density does. False when no shape has volume;
    // the mass then becomes totalMass with unit inertia at the actor origin.
    bool UpdateMassFromShapes(float density, float totalMass);

    // Velocities decay as exp(-damping * t).
    void SetLinearDamping(float damping);
    float GetLinearDamping() const { return m_LinearDamping; }
    void SetAngularDamping(float damping);
    float GetAngularDamping() const { return m_AngularDamping; }

    void SetLinearVelocity(const Vec3& velocity);
    Vec3 GetLinearVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);
    Vec3 GetAngularVelocity() const;
    void SetMaxAngularVelocity(float maxAngularVelocity);
    float GetMaxAngularVelocity() const { return m_MaxAngularVelocity; }
    // World velocity of the body at a world point.
    Vec3 GetPointVelocity(const Vec3& point) const;
    Vec3 GetLocalPointVelocity(const Vec3& point) const;

    // Forces and accelerations act through the next Simulate; impulses and velocity
    // changes act at once. Kinematic and static actors ignore them.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force, bool wakeUp = true);
    void AddLocalForce(const Vec3& force, ForceMode mode = ForceMode::Force, bool wakeUp = true);
    void AddForceAtPos(const Vec3& force, const Vec3& pos, ForceMode mode = ForceMode::Force, bool wakeUp = true);
    void AddForceAtLocalPos(const Vec3& force, const Vec3& pos, ForceMode mode = ForceMode::Force, bool wakeUp = true);
    void AddLocalForceAtPos(const Vec3& force, const Vec3& pos, ForceMode mode = ForceMode::Force, bool wakeUp = true);
    void AddLocalForceAtLocalPos(const Vec3& force, const Vec3& pos, ForceMode mode = ForceMode::Force, bool wakeUp = true);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force, bool wakeUp = true);
    void AddLocalTorque(const Vec3& torque, ForceMode mode = ForceMode::Force, bool wakeUp = true);

    bool IsSleeping() const;
    // The body stays awake for at least wakeCounter seconds.
    void WakeUp(float wakeCounter = kDefaultWakeCounter);
    // Sleeps until something wakes it; velocities become zero.
    void PutToSleep();
    // Thresholds below which the body may fall asleep; not squared.
    void SetSleepLinearVelocity(float threshold);
    void SetSleepAngularVelocity(float threshold);
    float GetSleepLinearVelocity() const { return m_SleepLinear; }
    float GetSleepAngularVelocity() const { return m_SleepAngular; }

    void SetSolverIterationCount(uint32_t count);
    uint32_t GetSolverIterationCount() const { return m_SolverIterations; }
    void SetCcdMotionThreshold(float threshold);
    float GetCcdMotionThreshold() const { return m_CcdMotionThreshold; }

    // Copies the body state into desc; false for a static actor.
    bool SaveBodyToDesc(BodyDesc& desc) const;

private:
    friend class Scene;
    friend struct detail::ActorInspector;
    friend struct detail::SceneFilter;
    friend struct detail::SceneQuery;
    friend class Shape;
    friend class Joint;
    friend class WheelShape;
    friend class Cloth;
    Actor(Scene& scene, const ActorDesc& desc, uint32_t id);
    ~Actor();
    // Released actors' blocks serve the next actors made.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    bool IsSimulatedDynamic() const { return m_IsDynamic && (m_BodyFlags & kBodyKinematic) == 0; }
    // The collision shape of the body is to follow the colliding shapes: rebuilt when the
    // scene next settles its pending body (RebuildRootNow does it at once).
    void RebuildRoot();
    void RebuildRootNow();
    // A shape about to be freed leaves the body's collision shape at once.
    void DropFromRoot(const Shape& shape);
    // A shape's replaced geometry takes the old one's place until the rebuild.
    void ReplaceInRoot(const btCollisionShape* old, btCollisionShape* shape, int childIndex);
    btCollisionShape* SyncCompound(const btTransform& toBody);
    void ParkCompound();
    void SetTreePending(bool pending);
    // Called after a shape's local pose changed: moves its compound child in place.
    void ShapeMoved(Shape& shape);
    // The shape's geometry was resized or replaced.
    void ShapeReshaped(Shape& shape);
    // The shape's compound child from this slot on must be written again.
    void ShapesChangedFrom(uint32_t slot);
    void UpdateMassShare(uint32_t slot);
    // The shape's index in the compound, or -1; SetChild(-1) takes it out.
    int ChildOf(const Shape& shape) const;
    void SetChild(Shape& shape, int index) const;
    // A shape joins (+1) or leaves (-1) the body's own collision shape.
    void CountRootShape(const Shape& shape, int change);
    // Builds the compound's child tree held since the last rebuild.
    void BuildHeldTree();
    void RefreshProxies();
    void SyncAuxObjects();
    void ApplyMassToBody();
    void ApplyBodyFlags(uint32_t oldFlags);
    void ApplyCcd();
    void SetBodyPose(const Pose& actorPose);
    // Puts the body where the actor pose says and keeps that pose for GetGlobalPose.
    void PlaceBody(const Pose& actorPose);
    void AccumulateForce(const Vec3& force, const Vec3& torque, ForceMode mode, bool wakeUp);
    void ChangeCMass(const Pose& newCMass);
    void DetachShape(Shape& shape);
    void CreateAux(Shape& shape);
    void DestroyAux(Shape& shape);
    void DestroyAllShapes();
    Shape* FirstCollidingShape() const;
    void SetCMassLocal(const Pose& pose);
    // The actor frame in the centre-of-mass frame: ToBt(m_CMassLocal).inverse().
    const btTransform& CMassInverse() const;

    Scene* m_Scene;
    uint32_t m_Id;
    void* m_UserData;
    bool m_IsDynamic;
    uint16_t m_Group;
    uint32_t m_ActorFlags;
    uint32_t m_BodyFlags = 0;
    // Beside the flags: the pair filter reads both for every pair the broadphase finds.
    uint32_t m_CollisionGroups = 0; // bit per group of the colliding shapes, kept by CountRootShape
    float m_Mass = 0.0f;
    Vec3 m_Inertia;
    Pose m_CMassLocal;
    // Holds the Bullet transform ToBt(m_CMassLocal).inverse(), made when the pose is set.
    alignas(16) float m_CMassInverse[16] = {};
    // The actor pose the body was last placed at and the body transform that made (btTransform).
    // The pose is answered as long as the body stands there bit for bit: the round trip through
    // the mass frame is not exact, and a pose read back and given again must not creep.
    Pose m_PlacedPose;
    alignas(16) float m_PlacedBody[16] = {};
    bool m_HasPlacedPose = false;
    float m_LinearDamping = 0.0f;
    float m_AngularDamping = 0.0f;
    float m_MaxAngularVelocity = 0.0f;
    float m_SleepLinear = 0.0f;
    float m_SleepAngular = 0.0f;
    float m_CcdMotionThreshold = 0.0f;
    uint32_t m_SolverIterations = 4;

    std::vector<Shape*> m_Shapes;
    uint32_t m_SlotFront = 0; // the shapes' slot marks less this are their slots
    std::vector<Joint*> m_Joints;
    btRigidBody* m_Body = nullptr;
    btCompoundShape* m_Compound = nullptr; // the body's shape when it has several or offset shapes
    detail::BodyCompound* m_Parts = nullptr; // that compound and the shapes' mass shares, made with the first shape
    uint32_t m_RootShapes = 0;               // shapes in the body's own collision shape
    std::array<uint32_t, kGroupCount> m_RootGroupCounts{}; // of those, by group
    uint32_t m_RootSkeletons = 0;            // of those, with a sweep skeleton
    uint32_t m_AuxCount = 0;

    bool m_HasTarget = false;
    Pose m_TargetPose;
    Pose m_TargetStart;
    bool m_HasPendingForce = false;
    Vec3 m_PendingForce;
    Vec3 m_PendingTorque;
    Vec3 m_StepStartVelocity; // linear velocity before the last sub-step's solve
    uint32_t m_ListIndex = 0; // index in the scene's actor list
    bool m_Building = false;  // shapes are being added; the root is built once at the end
};

} // namespace PhysicsKit
