#pragma once
// Base of the kit's joints. A joint acts while its state is Simulating; it becomes
// Broken when the force or torque it carries exceeds its thresholds (and is reported
// through UserNotify), and Unbound when one of its actors is released. Created and
// released through its Scene; main thread.

#include <cstddef>
#include <cstdint>

#include "platform/physicskit/JointDesc.h"

class btJointFeedback;
class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace PhysicsKit
{

namespace detail
{
struct SceneFilter;
struct SceneQuery;
}

class D6Joint;
class DistanceJoint;
class RevoluteJoint;
class Scene;

class Joint
{
public:
    JointType GetType() const { return m_Type; }
    JointState GetState() const { return m_State; }
    Scene& GetScene() const { return *m_Scene; }
    // Null for the world side or a released actor.
    Actor* GetActor(int index) const { return (index == 0 || index == 1) ? m_Base.actor[index] : nullptr; }
    void* GetUserData() const { return m_Base.userData; }
    void SetUserData(void* data) { m_Base.userData = data; }
    uint32_t GetJointFlags() const { return m_Base.jointFlags; }

    // Break thresholds; kMaxReal never breaks.
    void SetBreakable(float maxForce, float maxTorque);
    void GetBreakable(float& maxForce, float& maxTorque) const;

    D6Joint* IsD6Joint();
    RevoluteJoint* IsRevoluteJoint();
    DistanceJoint* IsDistanceJoint();

protected:
    friend class Scene;
    friend struct detail::SceneFilter;
    friend struct detail::SceneQuery;
    friend class Actor;
    Joint(Scene& scene, JointType type) : m_Scene(&scene), m_Type(type) {}
    virtual ~Joint();
    // Released joints' blocks serve the next joints made.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;

    // Checks the shared part of a description; reports and returns false when unusable.
    bool ValidateBase(const JointDesc& desc) const;
    // Takes the shared part and rebuilds the constraint.
    void ApplyBase(const JointDesc& desc);
    void Rebuild();
    // Rebuild after a body's mass frame moved: the joint takes the rebuilt joint's place in the
    // world's list at once and its new constraint when it is next used (SettleConstraint).
    void Refresh();
    void SettleConstraint();
    // Enters the joint at the end of the scene's stale list, or takes it out (its entry left
    // empty, so the others keep their order; the list is closed up when half of it is empty).
    void MarkStale();
    void DropStale();
    // Sets the constraint's solver iterations from the scene's setting and the bodies'.
    void ApplySolverIterations();
    void RemoveConstraint();
    void AttachToActors();
    void DetachFromActors();
    btTransform ActorFrame(int index) const;
    void Unbind(Actor& actor);
    void WakeActors() const;
    // The joint frame of side i in its body's centre-of-mass frame (world frame for the world).
    btTransform FrameInBody(int index) const;
    btRigidBody& BodyOf(int index) const;
    // Index of the side that projection moves, or -1.
    int ProjectedSide() const;
    void ProjectLinear(float maxDistance);
    void ProjectAngular(float maxAngle);
    void CheckBreak(float timeStep);

    virtual btTypedConstraint* CreateConstraint() = 0;
    // Before each sub-step, while simulating.
    virtual void BeforeSubstep() {}
    virtual void Project() {}

    Scene* m_Scene;
    JointType m_Type;
    JointState m_State = JointState::Simulating;
    JointDesc m_Base;
    btTypedConstraint* m_Constraint = nullptr;
    btJointFeedback* m_Feedback = nullptr;
    uint32_t m_ListIndex = 0;
    bool m_InWorld = false;
    bool m_Stale = false; // in the scene's list of joints whose constraint waits for its rebuild
    uint32_t m_StaleSlot = 0; // the joint's entry in that list while m_Stale
};

} // namespace PhysicsKit
