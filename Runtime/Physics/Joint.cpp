/*
 * Keeps a component's joint fields and its single kit joint in step. A concrete Create fills a
 * description, and FinishDescription adds thresholds, actors and, when needed, the frame that
 * CalculateWorldFrame and CalculateConnectedAnchor work out in world space and SetupFrame converts
 * into each actor's space. m_Joint is the shared state: null means no kit joint is held, and
 * Release and ForgetBrokenKitJoint both clear it, the first by handing the joint back to its
 * scene, the second after the kit has disposed of it. Waking on an active object builds the joint;
 * deactivation, destruction or waking inactive releases it.
 */
#include "Runtime/Physics/Joint.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Physics/CollisionReports.h"
#include "Runtime/Physics/JointValues.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsMeshAccess.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/detail/JointDescOps.h"

#include <cmath>

namespace
{
void ClearBrokenJoint(Object& component)
{
    // The hook receives a plain Object, so the class test guards the downcast; other components
    // are ignored.
    if (component.IsDerivedFromClass(kClassIDJoint))
        static_cast<Zozez::Joint&>(component).ForgetBrokenKitJoint();
}
} // namespace

void OrthonormalizeJointFrame(Vector3f& axis, Vector3f& normal)
{
    const float axisLength = Magnitude(axis);
    // The axis is made unit length first because the projection below relies on it: axis (0, 2, 0)
    // with normal (1, 1, 0) gives (0, 1, 0) and (1, 0, 0).
    axis = axisLength > 1e-5F ? axis / axisLength : Vector3f(1.0F, 0.0F, 0.0F);
    normal = normal - axis * Dot(normal, axis);
    const float normalLength = Magnitude(normal);
    normal = normalLength > 1e-5F ? normal / normalLength : OrthoNormalVector(axis);
}

namespace Zozez
{
ZZ_IMPLEMENT_OBJECT_CLASS(Joint, true)

Joint::Joint(MemoryLabel label)
    : Component(label), m_Joint(nullptr), m_AutoConfigureConnectedAnchor(true), m_Anchor(Vector3f::zero),
      m_ConnectedAnchor(Vector3f::zero), m_Axis(1.0F, 0.0F, 0.0F), m_DidSetupAxes(false), m_BreakForce(INFINITY),
      m_BreakTorque(INFINITY), m_EnableCollision(false)
{
}

Joint::~Joint()
{
    Release();
}

void Joint::InitializeClass()
{
    SetClearBrokenKitJointFunction(&ClearBrokenJoint);
}

void Joint::CleanupClass()
{
    SetClearBrokenKitJointFunction(nullptr);
}

void Joint::ForgetBrokenKitJoint()
{
    // The kit disposes of its broken joint itself.
    m_Joint = nullptr;
}

Transform* Joint::GetOwnTransform() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Component* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (transform == nullptr || !transform->IsDerivedFromClass(kClassIDTransform))
        return nullptr;
    return static_cast<Transform*>(transform);
}

bool Joint::IsActiveInHierarchy() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void Joint::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsActiveInHierarchy())
        Create();
    else
        Release();
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* gameObject = GetGameObjectPtr();
    Rigidbody* connected = GetConnectedBody();
    // With the reference cleared, the joint ties its body to the world instead of to itself.
    if (gameObject && connected && connected == gameObject->QueryComponent<Rigidbody>())
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::Reset()
{
    Super::Reset();
    GameObject* gameObject = GetGameObjectPtr();
    const auto localBounds = GetPhysicsMeshHooks().calculateGameObjectLocalBounds;
    AABB bounds;
    const bool hasBounds = gameObject != nullptr && localBounds != nullptr && localBounds(*gameObject, bounds);
    SmartReset(hasBounds ? &bounds : nullptr);
}

void Joint::SmartReset(const AABB* localBounds)
{
    m_Anchor = Vector3f::zero;
    // Only the height of the bounds counts: centre y 0.5 and extent y 1 give the anchor (0, 1.5,
    // 0).
    if (localBounds && GetGameObjectPtr())
        m_Anchor = Vector3f(0.0F, localBounds->m_Center.y + localBounds->m_Extent.y, 0.0F);
    m_ConnectedAnchor = Vector3f::zero;
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0F, 0.0F, 0.0F);
}

void Joint::Deactivate(int mode)
{
    Super::Deactivate(mode);
    Release();
}

void Joint::Release()
{
    if (m_Joint == nullptr)
        return;
    KitJoint* joint = m_Joint;
    // Cleared before the scene call so that nothing reached from it can find the old pointer here;
    // a repeated Release returns early.
    m_Joint = nullptr;
    joint->GetScene().ReleaseJoint(*joint);
}

// --- Settings ---

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    ApplyFrame(kFrameAxes);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplyFrame(kFrameAnchors);
}

void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    // With automatic configuration on, the next SetupFrame replaces this value.
    m_ConnectedAnchor = anchor;
    ApplyFrame(kFrameAnchors);
}

void Joint::SetAutoConfigureConnectedAnchor(bool value)
{
    m_AutoConfigureConnectedAnchor = value;
    ApplyFrame(kFrameAxes | kFrameAnchors);
}

void Joint::SetEnableCollision(bool value)
{
    m_EnableCollision = value;
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    // The kit takes both thresholds in one call, so the torque is sent again with the force.
    if (m_Joint)
        m_Joint->SetBreakable(KitBreakThreshold(m_BreakForce), KitBreakThreshold(m_BreakTorque));
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (m_Joint)
        m_Joint->SetBreakable(KitBreakThreshold(m_BreakForce), KitBreakThreshold(m_BreakTorque));
}

Rigidbody* Joint::GetConnectedBody() const
{
    return m_ConnectedBody.Get();
}

void Joint::SetConnectedBody(const PPtr<Rigidbody>& body)
{
    // An equal reference is not stored again, but Create still runs below, so setting the same
    // body refreshes the joint of an active object.
    if (body.GetInstanceID() != m_ConnectedBody.GetInstanceID())
        m_ConnectedBody = body;
    if (IsActiveInHierarchy())
        Create();
}

// --- Frame ---

void Joint::CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    // The limit is on the squared length, so an axis shorter than about 0.0032 falls back to x.
    Vector3f a = SqrMagnitude(m_Axis) < 1e-5F ? Vector3f(1.0F, 0.0F, 0.0F) : m_Axis;
    // The anchor picks the normal: axis (1, 0, 0) and anchor (0, 1, 0) give (0, 0, 1). A zero
    // anchor, or one along the axis, gives a zero product, and OrthonormalizeJointFrame then
    // chooses a perpendicular.
    Vector3f n = Cross(a, m_Anchor);
    OrthonormalizeJointFrame(a, n);
    Transform* transform = GetOwnTransform();
    if (transform == nullptr)
    {
        anchor = m_Anchor;
        axis = a;
        normal = n;
        return;
    }
    anchor = transform->TransformPoint(m_Anchor);
    axis = transform->TransformDirection(a);
    normal = transform->TransformDirection(n);
}

Vector3f Joint::CalculateConnectedAnchor()
{
    Rigidbody* connected = GetConnectedBody();
    GameObject* connectedObject = connected ? connected->GetGameObjectPtr() : nullptr;
    Component* connectedTransformComponent = connectedObject ? connectedObject->GetTransform() : nullptr;
    Transform* connectedTransform = static_cast<Transform*>(connectedTransformComponent);
    if (m_AutoConfigureConnectedAnchor)
    {
        Transform* own = GetOwnTransform();
        const Vector3f world = own ? own->TransformPoint(m_Anchor) : m_Anchor;
        if (connectedTransform)
        {
            // The field itself is rewritten in the connected body's local space: a world anchor
            // (3, 1, 0) against an unrotated, unscaled body at (1, 0, 0) stores (2, 1, 0).
            m_ConnectedAnchor = connectedTransform->InverseTransformPoint(world);
            return connectedTransform->TransformPoint(m_ConnectedAnchor);
        }
        m_ConnectedAnchor = world;
        return world;
    }
    if (connectedTransform)
        return connectedTransform->TransformPoint(m_ConnectedAnchor);
    // Without a connected body the stored anchor is already taken as a world position.
    return m_ConnectedAnchor;
}

void Joint::SetupFrame(Kit::JointDesc& description, int flags)
{
    Vector3f anchor;
    Vector3f axis;
    Vector3f normal;
    CalculateWorldFrame(anchor, axis, normal);
    // Runs even when only the axes are asked for, so in automatic mode the stored connected anchor
    // is refreshed then too.
    const Vector3f connectedAnchor = CalculateConnectedAnchor();
    const bool axes = (flags & kFrameAxes) != 0;
    const bool anchors = (flags & kFrameAnchors) != 0;

    if (Transform* own = GetOwnTransform())
    {
        Vector3f position;
        Quaternionf rotation;
        own->GetPositionAndRotation(position, rotation);
        // For a unit rotation the conjugate is the inverse. Only position and rotation are undone
        // below, so the local anchor keeps its distances in world units.
        const Quaternionf inverse = Conjugate(rotation);
        if (anchors)
            description.localAnchor[0] = ToKit(RotateVectorByQuat(inverse, anchor - position));
        if (axes)
        {
            description.localNormal[0] = ToKit(RotateVectorByQuat(inverse, normal));
            description.localAxis[0] = ToKit(RotateVectorByQuat(inverse, axis));
        }
    }

    Rigidbody* connected = GetConnectedBody();
    GameObject* connectedObject = connected ? connected->GetGameObjectPtr() : nullptr;
    Component* connectedTransform = connectedObject ? connectedObject->GetTransform() : nullptr;
    if (connectedTransform)
    {
        Vector3f position;
        Quaternionf rotation;
        static_cast<Transform*>(connectedTransform)->GetPositionAndRotation(position, rotation);
        const Quaternionf inverse = Conjugate(rotation);
        if (anchors)
            description.localAnchor[1] = ToKit(RotateVectorByQuat(inverse, connectedAnchor - position));
        if (axes)
        {
            // Both slots get the same world axis and normal, so the pose of the two bodies at this
            // moment becomes the joint's zero position.
            description.localAxis[1] = ToKit(RotateVectorByQuat(inverse, axis));
            description.localNormal[1] = ToKit(RotateVectorByQuat(inverse, normal));
        }
        return;
    }
    if (anchors)
        description.localAnchor[1] = ToKit(connectedAnchor);
    if (axes)
    {
        description.localAxis[1] = ToKit(axis);
        description.localNormal[1] = ToKit(normal);
    }
}

Rigidbody* Joint::PrepareOwnBody()
{
    GameObject* gameObject = GetGameObjectPtr();
    Rigidbody* body = gameObject ? gameObject->QueryComponent<Rigidbody>() : nullptr;
    if (body == nullptr)
        return nullptr;
    // The actor must exist before the pose is copied, and the pose must be current before a joint
    // is built on it.
    body->CreateActor(true);
    body->CopyTransformPoseToActor();
    return body;
}

bool Joint::FinishDescription(Kit::JointDesc& description, int ownIndex)
{
    description.maxForce = KitBreakThreshold(m_BreakForce);
    description.maxTorque = KitBreakThreshold(m_BreakTorque);
    description.userData = static_cast<Object*>(this);
    if (m_EnableCollision)
        description.jointFlags |= Kit::kJointCollisionEnabled;
    else
        description.jointFlags &= ~Kit::kJointCollisionEnabled;

    Rigidbody* own = PrepareOwnBody();
    if (own == nullptr || own->GetActor() == nullptr)
    {
        // A joint needs a body to act on; without one no kit joint exists.
        Release();
        // Only a missing body is logged; a body that has no actor yields false without this
        // message.
        if (own == nullptr)
            ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "%s requires a Rigidbody on its game object; no joint is created.",
                                GetClassName());
        return false;
    }
    // Flips the slot: 0 gives 1 and 1 gives 0.
    const int otherIndex = ownIndex ^ 1;
    bool ownChanged = false;
    if (description.actor[ownIndex] != own->GetActor())
    {
        description.actor[ownIndex] = own->GetActor();
        ownChanged = true;
    }

    Rigidbody* connected = GetConnectedBody();
    GameObject* connectedObject = connected ? connected->GetGameObjectPtr() : nullptr;
    KitActor* connectedActor = nullptr;
    // An inactive connected object contributes no actor, so its slot becomes null, which stands
    // for the world.
    if (connected && connectedObject && connectedObject->IsActive())
    {
        connected->CreateActor(true);
        connected->CopyTransformPoseToActor();
        connectedActor = connected->GetActor();
    }
    // A changed pair of actors needs a new kit joint. Release leaves m_Joint null, which also
    // makes the frame step below run.
    if (description.actor[otherIndex] != connectedActor)
    {
        description.actor[otherIndex] = connectedActor;
        Release();
    }
    else if (ownChanged)
    {
        Release();
    }

    // When the kit joint survives, the frame already in the description is kept; recomputing it
    // from the present pose would turn any drift between the bodies into the new zero position.
    if (!m_DidSetupAxes || m_Joint == nullptr)
    {
        SetupFrame(description, kFrameAxes | kFrameAnchors);
        m_DidSetupAxes = true;
    }
    return true;
}
} // namespace Zozez
