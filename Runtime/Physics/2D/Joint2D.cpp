/*
 * Manages the life of the Box2D joint behind a joint component. ReCreate tears the old one down
 * and, while the object is active and the joint enabled, calls the subclass's CreateJoint, which
 * fills a definition and ends in CreateJointInWorld. Loading, adding to the manager and the
 * setters lead to ReCreate; deactivation and removal lead to DestroyJoint. m_Joint is the shared
 * state: null means there is nothing to tear down.
 */
#include "Runtime/Physics/2D/Joint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "Runtime/Physics/2D/detail/Joint2DTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/World.h"

ZZ_IMPLEMENT_OBJECT_CLASS(Joint2D, true)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Joint2D)

namespace
{
bool IsActiveObject(const Zozez::GameObject* gameObject)
{
    return gameObject != nullptr && const_cast<Zozez::GameObject*>(gameObject)->IsActive();
}

Vector2f LossyScaleXY(const Zozez::Component& component)
{
    Zozez::GameObject* owner = component.GetGameObjectPtr();
    const Transform* transform = owner != nullptr ? static_cast<Transform*>(owner->GetTransform()) : nullptr;
    // A scale of 1 leaves anchors unscaled when there is no transform to ask.
    if (transform == nullptr)
        return Vector2f(1.0F, 1.0F);
    const Vector3f scale = transform->GetLossyScale();
    return Vector2f(scale.x, scale.y);
}
} // namespace

Joint2D::Joint2D(MemoryLabel label) : Behaviour(label), m_CollideConnected(false), m_Joint(nullptr)
{
}

Joint2D::~Joint2D()
{
    if (m_Joint != nullptr)
    {
        // Without a world there is nothing to destroy the joint in, so only the pointer is
        // dropped.
        if (Box2D::World* world = GetPhysics2DWorld())
            Box2D::WorldDestroyJoint(world, m_Joint);
        m_Joint = nullptr;
    }
}

void Joint2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Other modes leave the joint as it is: mode 5 contains the bit 4 and rebuilds, mode 3 does
    // not.
    if (mode == 0 || (mode & 4) != 0)
        ReCreate(false);
}

void Joint2D::Reset()
{
    Super::Reset();
    m_ConnectedRigidBody = nullptr;
    m_CollideConnected = false;
}

void Joint2D::Deactivate(int mode)
{
    // Modes 2 and 3 make a hinge forget its reference angle; in other modes it is saved for the
    // next creation.
    DestroyJoint(mode == 2 || mode == 3);
    Super::Deactivate(mode);
}

void Joint2D::AddToManager()
{
    ReCreate(false);
}

void Joint2D::RemoveFromManager()
{
    DestroyJoint(false);
}

// The flag is for overrides, which deal with their reference angle and then call this. Repeated
// calls do nothing more, since the pointer is nulled.
void Joint2D::DestroyJoint(bool)
{
    if (m_Joint == nullptr)
        return;
    if (Box2D::World* world = GetPhysics2DWorld())
        Box2D::WorldDestroyJoint(world, m_Joint);
    m_Joint = nullptr;
}

void Joint2D::ReCreate(bool forgetReference)
{
    // Must come first: a hinge reads its reference angle from the old joint, and
    // CreateJointInWorld overwrites m_Joint without destroying what it held.
    DestroyJoint(forgetReference);
    if (IsActiveObject(GetGameObjectPtr()) && GetEnabled())
        CreateJoint();
}

Rigidbody2D* Joint2D::GetConnectedBody() const
{
    return m_ConnectedRigidBody;
}

void Joint2D::SetConnectedBody(Rigidbody2D* body)
{
    m_ConnectedRigidBody = body;
    // Being in the manager is enough, even with no joint: an earlier connected body may have been
    // refused, and the new one may be accepted.
    if (m_Joint != nullptr || IsAddedToManager())
        ReCreate(false);
}

void Joint2D::SetCollideConnected(bool collide)
{
    m_CollideConnected = collide;
    if (m_Joint != nullptr)
        ReCreate(false);
}

bool Joint2D::CanCreateJoint() const
{
    if (!IsActiveObject(GetGameObjectPtr()))
        return false;
    // An unset reference means the ground body and passes. One that is set but yields no object is
    // refused below; otherwise ResolveBodies would take it for unset and tie the joint to the
    // ground.
    if (m_ConnectedRigidBody.IsNull())
        return true;
    const Rigidbody2D* connected = m_ConnectedRigidBody;
    return connected != nullptr && IsActiveObject(connected->GetGameObjectPtr());
}

Vector2f Joint2D::GetOwnScale() const
{
    return LossyScaleXY(*this);
}

Vector2f Joint2D::GetConnectedScale() const
{
    const Rigidbody2D* connected = m_ConnectedRigidBody;
    return connected != nullptr ? LossyScaleXY(*connected) : Vector2f(1.0F, 1.0F);
}

bool Joint2D::ResolveBodies(Box2D::Body*& bodyA, Box2D::Body*& bodyB) const
{
    bodyA = bodyB = nullptr;
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr)
        return false;
    auto* own = static_cast<Rigidbody2D*>(owner->QueryComponentExact(kClassIDRigidbody2D));
    if (own == nullptr)
        return false;
    // The joint may be created before the rigid body has made its Box2D body, so that is asked for
    // first.
    own->CreateBody();
    bodyA = own->GetBody();
    if (Rigidbody2D* connected = m_ConnectedRigidBody)
    {
        connected->CreateBody();
        bodyB = connected->GetBody();
    }
    else
        bodyB = GetPhysics2DGroundBody();
    return bodyA != nullptr && bodyB != nullptr;
}

void Joint2D::CreateJointInWorld(Box2D::JointDef& definition)
{
    Zozez::GameObject* owner = GetGameObjectPtr();
    Box2D::World* world = GetPhysics2DWorld();
    if (!IsActiveObject(owner) || world == nullptr)
        return;
    Box2D::Body* bodyA = nullptr;
    Box2D::Body* bodyB = nullptr;
    if (!ResolveBodies(bodyA, bodyB))
        return;
    // Happens when the connected body is the Rigidbody2D on the joint's own object.
    if (bodyA == bodyB)
    {
        ZZ_LOG_WARNING_OBJECT(GetInstanceID(), "Cannot create 2D joint on '%s' as it connects to itself.\n",
                              owner->GetName());
        return;
    }
    definition.bodyA = bodyA;
    definition.bodyB = bodyB;
    definition.collideConnected = m_CollideConnected;
    // Box2D's joint now points at this component and must not outlive it, which the destructor
    // sees to.
    definition.userData = this;
    m_Joint = Box2D::WorldCreateJoint(world, definition);
    // Box2D does not solve sleeping bodies, so without this a new joint between two of them would
    // have no effect until something woke them.
    Box2D::BodySetAwake(bodyA, true);
    Box2D::BodySetAwake(bodyB, true);
}
