/*
 * Carries a joint from a checked description to a Bullet constraint in the scene's world, and
 * through breaking, unbinding and projection. ApplyBase stores the shared part and calls Rebuild,
 * which gets the constraint from the derived joint's CreateConstraint. When the scene keeps
 * joints' places, a rebuild only reserves a place and enters the joint in the stale list, and
 * SettleConstraint later swaps in the real constraint. A stale joint therefore still owns a
 * constraint in the world, while a broken or unbound joint has none.
 */
#include "platform/physicskit/Joint.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "foundation/Logging/LogAssert.h"
#include "platform/physicskit/Actor.h"
#include "platform/physicskit/D6Joint.h"
#include "platform/physicskit/DistanceJoint.h"
#include "platform/physicskit/PhysicsSdk.h"
#include "platform/physicskit/RevoluteJoint.h"
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/detail/BulletConvert.h"
#include "platform/physicskit/detail/KeptBlocks.h"
#include "platform/physicskit/detail/PendingConstraint.h"

namespace PhysicsKit
{
namespace
{

using detail::FromBt;
using detail::ToBt;

btVector3 JointPerpendicular(const btVector3& axis)
{
    // Crossing with x fails for an axis along x, so y takes over from 0.9 on. For a unit axis the
    // cross product then stays well away from zero: axis (1, 0, 0) gives (0, 0, -1).
    const btVector3 candidate = std::fabs(axis.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
    return candidate.cross(axis).normalized();
}

} // namespace

Joint::~Joint()
{
    // The constraint goes first because it may still point at m_Feedback.
    RemoveConstraint();
    delete m_Feedback;
    DetachFromActors();
}

D6Joint* Joint::IsD6Joint()
{
    return m_Type == JointType::D6 ? static_cast<D6Joint*>(this) : nullptr;
}

RevoluteJoint* Joint::IsRevoluteJoint()
{
    return m_Type == JointType::Revolute ? static_cast<RevoluteJoint*>(this) : nullptr;
}

DistanceJoint* Joint::IsDistanceJoint()
{
    return m_Type == JointType::Distance ? static_cast<DistanceJoint*>(this) : nullptr;
}

bool Joint::ValidateBase(const JointDesc& desc) const
{
    const char* problem = nullptr;
    if (!desc.actor[0] && !desc.actor[1])
        problem = "a joint needs at least one actor";
    else if (desc.actor[0] == desc.actor[1])
        problem = "a joint cannot join an actor to itself";
    else if ((desc.actor[0] && &desc.actor[0]->GetScene() != m_Scene) || (desc.actor[1] && &desc.actor[1]->GetScene() != m_Scene))
        problem = "the joint's actors belong to another scene";
    else if (!(desc.actor[0] && desc.actor[0]->IsDynamic()) && !(desc.actor[1] && desc.actor[1]->IsDynamic()))
        problem = "a joint needs a dynamic actor";
    else if (std::isnan(desc.maxForce) || std::isnan(desc.maxTorque) || desc.maxForce < 0.0f || desc.maxTorque < 0.0f)
        problem = "the break force and torque must not be negative";
    // Finiteness is tested before length, as a NaN would pass the comparison with 1e-10. That
    // bound is on the squared length, so vectors shorter than 1e-5 count as zero.
    for (int i = 0; i < 2 && !problem; ++i)
    {
        if (!desc.localAnchor[i].IsFinite() || !desc.localAxis[i].IsFinite() || !desc.localNormal[i].IsFinite())
            problem = "the joint frame must be finite";
        else if (desc.localAxis[i].Dot(desc.localAxis[i]) < 1e-10f || desc.localNormal[i].Dot(desc.localNormal[i]) < 1e-10f)
            problem = "the joint axis and normal must not be zero";
    }
    if (problem)
    {
        m_Scene->GetSdk().Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "Joint description: %s", problem);
        return false;
    }
    return true;
}

void Joint::ApplyBase(const JointDesc& desc)
{
    // Must come before m_Base is overwritten, while it still names the actors whose lists hold
    // this joint.
    DetachFromActors();
    m_Base = desc;
    // Loading revives an unbound joint. A broken one keeps its state, so Rebuild leaves it without
    // a constraint.
    if (m_State == JointState::Unbound)
        m_State = JointState::Simulating;
    AttachToActors();
    Rebuild();
}

void* Joint::operator new(size_t size)
{
    return detail::TakeRecordBlock(size);
}

// The destructor is virtual, so size is that of the derived joint, the same as operator new
// received.
void Joint::operator delete(void* block, size_t size) noexcept
{
    detail::GiveRecordBlock(block, size);
}

void Joint::AttachToActors()
{
    for (Actor* actor : m_Base.actor)
        if (actor)
            actor->m_Joints.push_back(this);
}

void Joint::DetachFromActors()
{
    for (Actor* actor : m_Base.actor)
        if (actor)
        {
            auto& list = actor->m_Joints;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
}

// Can be called repeatedly. The stale entry is dropped first, so the scene's list keeps no pointer
// to a joint without a constraint, and the world lets go of the constraint before it is deleted.
void Joint::RemoveConstraint()
{
    if (m_Stale)
        DropStale();
    if (!m_Constraint)
        return;
    if (m_InWorld)
        m_Scene->m_World->removeConstraint(m_Constraint);
    m_InWorld = false;
    delete m_Constraint;
    m_Constraint = nullptr;
}

void Joint::ApplySolverIterations()
{
    if (!m_Constraint)
        return;
    // The most demanding dynamic actor decides: counts of 4 and 8 pass 8 on to be combined with
    // the scene's setting.
    uint32_t iterations = 1;
    for (Actor* actor : m_Base.actor)
        if (actor && actor->IsDynamic())
            iterations = std::max(iterations, actor->GetSolverIterationCount());
    m_Constraint->setOverrideNumSolverIterations(
        static_cast<int>(JointSolverIterations(m_Scene->GetJointSolverIterations(), iterations)));
}

void Joint::Rebuild()
{
    RemoveConstraint();
    if (m_State != JointState::Simulating)
        return;
    if (m_Scene->JointsKeepPlaces())
    {
        // Takes its place now; the constraint is made once, when the joint settles.
        m_Constraint = new detail::PendingConstraint(BodyOf(0), BodyOf(1));
        // The second argument disables collisions between the linked bodies, hence the inverted
        // flag.
        m_Scene->m_World->addConstraint(m_Constraint, (m_Base.jointFlags & kJointCollisionEnabled) == 0);
        m_InWorld = true;
        MarkStale();
        WakeActors();
        return;
    }
    m_Constraint = CreateConstraint();
    if (!m_Constraint)
        return;
    const bool breakable = m_Base.maxForce < kMaxReal || m_Base.maxTorque < kMaxReal;
    if (breakable)
    {
        if (!m_Feedback)
            m_Feedback = new btJointFeedback();
        m_Constraint->setJointFeedback(m_Feedback);
        m_Constraint->enableFeedback(true);
    }
    ApplySolverIterations();
    m_Scene->m_World->addConstraint(m_Constraint, (m_Base.jointFlags & kJointCollisionEnabled) == 0);
    m_InWorld = true;
    WakeActors();
}

// Needs a constraint already in the world to stand in; in other cases it falls back to Rebuild. A
// joint that is already stale keeps its slot in the stale list.
void Joint::Refresh()
{
    if (!m_Constraint || !m_InWorld || m_State != JointState::Simulating || !m_Scene->JointsKeepPlaces())
    {
        Rebuild();
        return;
    }
    // The rebuild's removal and addition, with the old constraint standing in for the new one.
    m_Scene->m_World->removeConstraint(m_Constraint);
    m_Scene->m_World->addConstraint(m_Constraint, (m_Base.jointFlags & kJointCollisionEnabled) == 0);
    if (!m_Stale)
        MarkStale();
    WakeActors();
}

void Joint::MarkStale()
{
    m_Stale = true;
    m_StaleSlot = static_cast<uint32_t>(m_Scene->m_StaleJoints.size());
    m_Scene->m_StaleJoints.push_back(this);
}

void Joint::DropStale()
{
    m_Stale = false;
    std::vector<Joint*>& list = m_Scene->m_StaleJoints;
    list[m_StaleSlot] = nullptr;
    // Closing up waits until more than half the entries are empty: of 5, the second gap leaves the
    // list alone and the third shrinks it to 2. While m_SettlingJoints is set, entries must keep
    // their slots, so gaps are only counted.
    if (++m_Scene->m_StaleGaps * 2 <= list.size() || m_Scene->m_SettlingJoints)
        return;
    size_t kept = 0;
    for (Joint* joint : list)
        if (joint)
        {
            joint->m_StaleSlot = static_cast<uint32_t>(kept);
            list[kept++] = joint;
        }
    list.resize(kept);
    m_Scene->m_StaleGaps = 0;
}

void Joint::SettleConstraint()
{
    m_Stale = false;
    btTypedConstraint* old = m_Constraint;
    btTypedConstraint* fresh = CreateConstraint();
    // Set before ApplySolverIterations, which works on m_Constraint.
    m_Constraint = fresh;
    const bool disable = (m_Base.jointFlags & kJointCollisionEnabled) == 0;
    if (fresh)
    {
        if (m_Base.maxForce < kMaxReal || m_Base.maxTorque < kMaxReal)
        {
            if (!m_Feedback)
                m_Feedback = new btJointFeedback();
            fresh->setJointFeedback(m_Feedback);
            fresh->enableFeedback(true);
        }
        ApplySolverIterations();
    }
    // If the exchange in place does not succeed, the old constraint is removed and the new one
    // added in the ordinary way. With no new constraint the joint simply leaves the world.
    if (!fresh || !m_Scene->ReplaceConstraint(old, fresh, disable))
    {
        m_Scene->m_World->removeConstraint(old);
        m_InWorld = false;
        if (fresh)
        {
            m_Scene->m_World->addConstraint(fresh, disable);
            m_InWorld = true;
        }
    }
    // Deleted only now, when the world no longer refers to it.
    delete old;
}

void Joint::WakeActors() const
{
    for (Actor* actor : m_Base.actor)
        if (actor && actor->IsDynamic() && !actor->IsKinematic())
            actor->WakeUp();
}

// Detaching needs both actors still named in m_Base, so the side is cleared afterwards. Attaching
// again keeps the joint in the remaining actor's list. Both actors' m_Joints change here, so no
// iterator into them survives the call.
void Joint::Unbind(Actor& actor)
{
    RemoveConstraint();
    DetachFromActors();
    for (Actor*& side : m_Base.actor)
        if (side == &actor)
            side = nullptr;
    AttachToActors();
    m_State = JointState::Unbound;
}

void Joint::SetBreakable(float maxForce, float maxTorque)
{
    // The negated comparisons also catch NaN, for which every ordering test is false.
    ZZ_FAIL_COND(!(maxForce >= 0.0f) || !(maxTorque >= 0.0f), "Joint::SetBreakable: thresholds must not be negative");
    m_Base.maxForce = maxForce;
    m_Base.maxTorque = maxTorque;
    const bool breakable = maxForce < kMaxReal || maxTorque < kMaxReal;
    // Only removal is urgent here: the present constraint may hold the feedback pointer, which has
    // to be cleared before the delete.
    if (m_Stale)
    {
        // The settle gives the new constraint its feedback by these thresholds.
        if (!breakable && m_Feedback)
        {
            m_Constraint->setJointFeedback(nullptr);
            m_Constraint->enableFeedback(false);
            delete m_Feedback;
            m_Feedback = nullptr;
        }
        return;
    }
    // The thresholds are already stored, so a later Rebuild picks them up.
    if (!m_Constraint)
        return;
    if (breakable && !m_Feedback)
        m_Feedback = new btJointFeedback();
    m_Constraint->setJointFeedback(breakable ? m_Feedback : nullptr);
    m_Constraint->enableFeedback(breakable);
    if (!breakable)
    {
        delete m_Feedback;
        m_Feedback = nullptr;
    }
}

void Joint::GetBreakable(float& maxForce, float& maxTorque) const
{
    maxForce = m_Base.maxForce;
    maxTorque = m_Base.maxTorque;
}

btTransform Joint::ActorFrame(int index) const
{
    btVector3 axis = ToBt(m_Base.localAxis[index]).normalized();
    btVector3 normal = ToBt(m_Base.localNormal[index]);
    // Removes the part of the normal along the axis: axis (1, 0, 0) with normal (1, 1, 0) leaves
    // (0, 1, 0). A normal parallel to the axis leaves almost nothing, and a perpendicular is
    // chosen instead.
    normal -= axis * axis.dot(normal);
    normal = normal.length2() > 1e-10f ? normal.normalized() : JointPerpendicular(axis);
    const btVector3 binormal = axis.cross(normal);
    // The constructor takes rows, so axis, normal and binormal become the columns, the joint's x,
    // y and z.
    const btMatrix3x3 basis(axis.x(), normal.x(), binormal.x(), axis.y(), normal.y(), binormal.y(), axis.z(), normal.z(), binormal.z());
    return btTransform(basis, ToBt(m_Base.localAnchor[index]));
}

btTransform Joint::FrameInBody(int index) const
{
    const Actor* actor = m_Base.actor[index];
    const btTransform frame = ActorFrame(index);
    return actor ? actor->CMassInverse() * frame : frame;
}

btRigidBody& Joint::BodyOf(int index) const
{
    const Actor* actor = m_Base.actor[index];
    return actor ? *actor->m_Body : btTypedConstraint::getFixedBody();
}

// Dereferences m_Feedback, so it may run only for a joint whose constraint was made breakable.
void Joint::CheckBreak(float)
{
    // Measure on a side that is an actor; the world's fixed body has no frame of its own.
    const int side = m_Base.actor[0] ? 0 : 1;
    const btVector3 force = side == 0 ? m_Feedback->m_appliedForceBodyA : m_Feedback->m_appliedForceBodyB;
    const btVector3 torque = side == 0 ? m_Feedback->m_appliedTorqueBodyA : m_Feedback->m_appliedTorqueBodyB;
    const btRigidBody& body = BodyOf(side);
    // The anchor in world space. If it lies at (2, 0, 0) from the centre of mass and the force is
    // (0, 10, 0), the force alone accounts for a torque of (0, 0, 20), which is subtracted below.
    const btVector3 anchor = body.getCenterOfMassTransform() * FrameInBody(side).getOrigin();
    // The solver reports torque about the centre of mass; the joint carries it about its anchor.
    const btVector3 jointTorque = torque - (anchor - body.getCenterOfMassPosition()).cross(force);
    const float f = force.length();
    const float t = jointTorque.length();
    // Loads equal to the thresholds still hold.
    if (f <= m_Base.maxForce && t <= m_Base.maxTorque)
        return;
    m_State = JointState::Broken;
    RemoveConstraint();
    // Queued on the scene with the load that broke the joint; when both thresholds are passed, the
    // force is given.
    m_Scene->m_PendingBreaks.push_back({this, f > m_Base.maxForce ? f : t});
}

int Joint::ProjectedSide() const
{
    // Side 1 is preferred; side 0 moves only when side 1 is the world, static or kinematic.
    for (int side = 1; side >= 0; --side)
    {
        const Actor* actor = m_Base.actor[side];
        if (actor && actor->IsDynamic() && !actor->IsKinematic())
            return side;
    }
    return -1;
}

void Joint::ProjectLinear(float maxDistance)
{
    const int side = ProjectedSide();
    if (side < 0)
        return;
    btRigidBody& body = BodyOf(side);
    const btVector3 own = (body.getCenterOfMassTransform() * FrameInBody(side)).getOrigin();
    const btVector3 other = (BodyOf(1 - side).getCenterOfMassTransform() * FrameInBody(1 - side)).getOrigin();
    const btVector3 error = other - own;
    if (error.length() <= maxDistance)
        return;
    btTransform t = body.getWorldTransform();
    // Closes the whole gap, not just the excess: with a limit of 0.1 and a gap of 0.3 the body
    // moves 0.3.
    t.setOrigin(t.getOrigin() + error);
    body.setWorldTransform(t);
    // The interpolation pose is set too, so that interpolation does not start from the old
    // position.
    body.setInterpolationWorldTransform(t);
}

void Joint::ProjectAngular(float maxAngle)
{
    const int side = ProjectedSide();
    if (side < 0)
        return;
    btRigidBody& body = BodyOf(side);
    const btTransform own = body.getCenterOfMassTransform() * FrameInBody(side);
    const btTransform other = BodyOf(1 - side).getCenterOfMassTransform() * FrameInBody(1 - side);
    // The world-space turn that takes this side's frame onto the other's. Its angle is measured
    // the short way round, so 350 degrees counts as 10.
    const btQuaternion error = other.getRotation() * own.getRotation().inverse();
    if (error.getAngleShortestPath() <= maxAngle)
        return;
    btTransform t = body.getWorldTransform();
    const btVector3 pivot = own.getOrigin();
    // Turns the body about its joint anchor, which leaves the anchor where it was and the linear
    // error unchanged.
    t.setOrigin(pivot + quatRotate(error, t.getOrigin() - pivot));
    t.setRotation((error * t.getRotation()).normalized());
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    // The world-space inertia depends on the orientation and would otherwise still match the old
    // one.
    body.updateInertiaTensor();
}

} // namespace PhysicsKit
