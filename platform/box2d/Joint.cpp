/*
 * Reads joints back through their opaque handles. Each type-specific read checks the library's
 * type tag before the static_cast, because a downcast to the wrong joint class would be undefined
 * behaviour. Nothing here changes a joint.
 */
#include "platform/box2d/Joint.h"

#include "platform/box2d/detail/Box2DWorldRecord.h"

namespace Box2D
{
using namespace detail;

Body* JointGetBodyA(Joint* joint)
{
    return Wrap(Get(joint)->GetBodyA());
}

Body* JointGetBodyB(Joint* joint)
{
    return Wrap(Get(joint)->GetBodyB());
}

void* JointGetUserData(const Joint* joint)
{
    return reinterpret_cast<void*>(const_cast<b2Joint*>(Get(joint))->GetUserData().pointer);
}

// Starts from a default JointDef and fills the common members, then those of the concrete type.
// Members that the type does not fill keep their defaults, so they say nothing about the joint.
JointDef JointGetDef(const Joint* joint)
{
    b2Joint* j = const_cast<b2Joint*>(Get(joint));
    JointDef def;
    def.bodyA = Wrap(j->GetBodyA());
    def.bodyB = Wrap(j->GetBodyB());
    def.collideConnected = j->GetCollideConnected();
    def.userData = reinterpret_cast<void*>(j->GetUserData().pointer);
    switch (j->GetType())
    {
    case e_distanceJoint:
    {
        auto* d = static_cast<b2DistanceJoint*>(j);
        def.localAnchorA = FromB2(d->GetLocalAnchorA());
        def.localAnchorB = FromB2(d->GetLocalAnchorB());
        def.length = d->GetLength();
        def.maxLength = d->GetMaxLength();
        // Ropes and distance joints share one library class and are told apart by their settings.
        // Limits 0 and 5 with zero stiffness read as Rope; equal limits (rigid) or any non-zero
        // stiffness (spring) read as Distance.
        def.type = d->GetMinLength() < d->GetMaxLength() && d->GetStiffness() == 0.0F ? JointType::Rope
                                                                                      : JointType::Distance;
        break;
    }
    case e_revoluteJoint:
    {
        auto* r = static_cast<b2RevoluteJoint*>(j);
        def.type = JointType::Revolute;
        def.localAnchorA = FromB2(r->GetLocalAnchorA());
        def.localAnchorB = FromB2(r->GetLocalAnchorB());
        def.referenceAngle = r->GetReferenceAngle();
        def.enableLimit = r->IsLimitEnabled();
        def.lower = r->GetLowerLimit();
        def.upper = r->GetUpperLimit();
        def.enableMotor = r->IsMotorEnabled();
        def.motorSpeed = r->GetMotorSpeed();
        def.maxMotorTorque = r->GetMaxMotorTorque();
        break;
    }
    case e_prismaticJoint:
    {
        auto* p = static_cast<b2PrismaticJoint*>(j);
        def.type = JointType::Prismatic;
        def.localAnchorA = FromB2(p->GetLocalAnchorA());
        def.localAnchorB = FromB2(p->GetLocalAnchorB());
        def.localAxisA = FromB2(p->GetLocalAxisA());
        def.referenceAngle = p->GetReferenceAngle();
        def.enableLimit = p->IsLimitEnabled();
        def.lower = p->GetLowerLimit();
        def.upper = p->GetUpperLimit();
        def.enableMotor = p->IsMotorEnabled();
        def.motorSpeed = p->GetMotorSpeed();
        def.maxMotorForce = p->GetMaxMotorForce();
        break;
    }
    // The enableLimit, lower and upper members stay at their defaults for wheels.
    case e_wheelJoint:
    {
        auto* w = static_cast<b2WheelJoint*>(j);
        def.type = JointType::Wheel;
        def.localAnchorA = FromB2(w->GetLocalAnchorA());
        def.localAnchorB = FromB2(w->GetLocalAnchorB());
        def.localAxisA = FromB2(w->GetLocalAxisA());
        def.enableMotor = w->IsMotorEnabled();
        def.motorSpeed = w->GetMotorSpeed();
        def.maxMotorTorque = w->GetMaxMotorTorque();
        break;
    }
    // An unlisted joint type keeps the default type Distance with zero anchors; only its bodies,
    // collision flag and user data are meaningful.
    default:
        break;
    }
    return def;
}

float JointGetReferenceAngle(const Joint* joint)
{
    const b2Joint* j = Get(joint);
    if (j->GetType() == e_revoluteJoint)
        return static_cast<const b2RevoluteJoint*>(j)->GetReferenceAngle();
    if (j->GetType() == e_prismaticJoint)
        return static_cast<const b2PrismaticJoint*>(j)->GetReferenceAngle();
    return 0.0F;
}

// With body B at 1.5, body A at 0.5 and a reference of 0.25 radians the result is 0.75. Body
// angles are not wrapped, so two full turns add about 12.57.
float JointGetAngle(const Joint* joint)
{
    const b2Joint* j = Get(joint);
    return j->GetType() == e_revoluteJoint ? static_cast<const b2RevoluteJoint*>(j)->GetJointAngle() : 0.0F;
}

// Projects the vector from A's anchor to B's anchor onto the axis, which turns with body A. The
// value is signed: negative means B lies against the axis direction.
float JointGetTranslation(const Joint* joint)
{
    const b2Joint* j = Get(joint);
    return j->GetType() == e_prismaticJoint ? static_cast<const b2PrismaticJoint*>(j)->GetJointTranslation() : 0.0F;
}
} // namespace Box2D
