#pragma once
// Rigidbody: the component that puts a game object under the simulation (class 54). It
// owns one dynamic kit actor, in the main scene while its game object is active and in
// the inactive scene otherwise, on which the colliders of the game object and of its
// children put their shapes. Settings live in the component's fields and are pushed to
// the actor, so they survive the actor's re-creation. The manager writes simulated
// poses into the transform; transform changes made by scripts move the actor.
//
// Main thread only. Without an actor (no kit, or before AwakeFromLoad) every operation
// does nothing and getters answer zero or false.

#include "Runtime/BaseClasses/AnimatorMoveRecord.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/PhysicsKitInterface.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <cstdint>
#include <vector>

class Collider;
class Matrix3x3f;
struct InterpolationNode;

enum class RigidbodyInterpolation : uint8_t
{
    None = 0,
    Interpolate = 1,
    Extrapolate = 2,
};

class Rigidbody : public Zozez::Component
{
    ZZ_OBJECT_CLASS(Rigidbody, Zozez::Component)
public:
    // Constraint bits: 2/4/8 freeze position x/y/z, 16/32/64 freeze rotation x/y/z.
    static constexpr int32_t kConstraintMask = 0x7E;

    explicit Rigidbody(MemoryLabel label);
    // Releases the actor without re-creating colliders.
    ~Rigidbody() override;

    // Class callbacks: the transform-changed and root-motion handlers.
    static void InitializeClass();

    void Reset() override;
    // Mass below 1e-7 becomes 1e-7.
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // The game object's message mask decides the actor group (contact notifications).
    void OnMessageMaskChanged(uint32_t mask) override;
    // Moves the actor to the inactive scene with its state (unless the owner is destroyed).
    void Deactivate(int mode) override;

    // --- Actor lifecycle ---

    // Creates the actor in the main (active) or inactive scene; nothing when it already
    // lives in that scene. An existing actor's state carries over.
    void CreateActor(bool active);
    // Releases the actor; its colliders drop their shapes and, when asked, make them again.
    void ReleaseActor(bool recreateColliders);
    KitActor* GetActor() const { return m_Actor; }
    // Puts the transform's world pose into the actor, as at load completion; a kinematic
    // actor also takes it as its target and becomes driven by its transform.
    void CopyTransformPoseToActor();
    bool IsInMainScene() const { return m_InMainScene; }

    // --- Settings ---

    float GetMass() const;
    void SetMass(float mass);
    float GetStoredMass() const { return m_Mass; }
    float GetDrag() const;
    void SetDrag(float drag);
    float GetAngularDrag() const;
    void SetAngularDrag(float drag);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool use);
    bool GetIsKinematic() const;
    void SetIsKinematic(bool kinematic);
    int32_t GetConstraints() const;
    void SetConstraints(int32_t constraints);
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetCollisionDetectionMode(int32_t mode);
    RigidbodyInterpolation GetInterpolation() const { return static_cast<RigidbodyInterpolation>(m_Interpolate); }
    void SetInterpolation(RigidbodyInterpolation mode);
    void SetDetectCollisions(bool detect);
    int32_t GetSolverIterationCount() const;
    void SetSolverIterationCount(int32_t count);

    // --- Motion ---

    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    // Kinematic: also the kinematic target. Dynamic: a teleport that suspends interpolation.
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationMatrix(const Matrix3x3f& rotation);
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;

    // Force modes pass through unchanged: 0 force, 1 impulse, 2 velocity change,
    // 5 acceleration. All wake the actor; kinematic bodies ignore them.
    void AddForce(const Vector3f& force, int mode = 0);
    void AddRelativeForce(const Vector3f& force, int mode = 0);
    void AddTorque(const Vector3f& torque, int mode = 0);
    void AddRelativeTorque(const Vector3f& torque, int mode = 0);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode = 0);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // --- Engine side ---

    // The transform-changed message (change mask).
    void TransformChanged(uint32_t mask);
    // True while TransformChanged would return at once: the manager is writing simulated
    // poses and this body is dynamic and awake.
    bool IgnoresTransformChange() const;
    // Root motion of an animator ("OnAnimatorMoveBuiltin"); marks the record handled.
    void OnAnimatorMove(AnimatorMoveRecord& record);
    // Mass, centre and inertia from the attached shapes, or the plain mass when none counts.
    void UpdateMassFromShapes();
    // True while a kinematic body follows its transform (the manager leaves its pose alone).
    bool IsDrivenByTransform() const { return m_DrivenByTransform != 0; }
    InterpolationNode* GetInterpolationNode() const { return m_InterpolationNode; }
    // The manager freed the node (it is going away).
    void ClearInterpolationNode() { m_InterpolationNode = nullptr; }
    // Re-enters the manager's depth list by the transform's depth.
    void UpdateDepth();
    IntrusiveListNode<Rigidbody>& GetDepthHook() { return m_DepthHook; }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // Serialized: "m_Mass", "m_Drag", "m_AngularDrag", "m_UseGravity", "m_IsKinematic",
    // "m_Interpolate", "m_Constraints", "m_CollisionDetection"; version 2. The two flags are
    // stored as "bool" bytes and read back as 0 or 1.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void UpdateInterpolationMembership();
    void SuspendInterpolation();
    void ApplySupportedMessages(uint32_t mask);
    void CollectShapeColliders(std::vector<Collider*>& out) const;
    void PushSettingsToActor();

    IntrusiveListNode<Rigidbody> m_DepthHook{this};
    KitActor* m_Actor;
    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_InMainScene;
    bool m_MassFromColliders;
    uint8_t m_UseGravity;
    uint8_t m_IsKinematic;
    int32_t m_Constraints;
    int32_t m_CollisionDetection;
    int32_t m_AppliedCollisionDetection;
    uint32_t m_Interpolate;
    int32_t m_DrivenByTransform;
    InterpolationNode* m_InterpolationNode;
};
