#include "platform/physicskit/WheelShape.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "foundation/Logging/LogAssert.h"
#include "platform/physicskit/Actor.h"
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/detail/BulletConvert.h"
#include "platform/physicskit/detail/SceneQuery.h"

namespace PhysicsKit
{
namespace
{

using detail::FromBt;
using detail::ToBt;

// The point velocity a body's pending forces and torques (gravity included) add over the step.
btVector3 WheelPendingVelocity(const btRigidBody& body, const btVector3& point, float timeStep)
{
    const btVector3 linear = body.getTotalForce() * body.getLinearFactor() * (body.getInvMass() * timeStep);
    const btVector3 angular =
        (body.getInvInertiaTensorWorld() * body.getTotalTorque()) * body.getAngularFactor() * timeStep;
    return linear + angular.cross(point - body.getCenterOfMassPosition());
}

constexpr float kWheelPi = 3.14159265f;
// Below this speed the slip ratio and angle are taken against it, so a wheel at rest
// does not divide by zero, m/s.
constexpr float kWheelMinSpeed = 0.1f;
// The smallest cosine between the suspension axis and the road's normal that the
// suspension's speed is measured against.
constexpr float kWheelMinAxisCosine = 0.1f;
// Sequential passes over suspension, brake, rolling and side friction per sub-step.
constexpr int kWheelIterations = 8;

} // namespace

WheelShape::WheelShape(Actor& actor, const ShapeDesc& desc, uint32_t id)
    : Shape(actor, desc, id), m_Travel(desc.suspensionTravel), m_Suspension(desc.suspension),
      m_Longitudal(desc.longitudalTireForceFunction), m_Lateral(desc.lateralTireForceFunction),
      m_InverseMass(desc.inverseWheelMass), m_WheelFlags(desc.wheelFlags), m_MotorTorque(desc.motorTorque),
      m_BrakeTorque(desc.brakeTorque), m_SteerAngle(desc.steerAngle)
{
    actor.m_Scene->m_Wheels.push_back(this);
}

WheelShape::~WheelShape()
{
    std::vector<WheelShape*>& list = m_Actor->m_Scene->m_Wheels;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void WheelShape::SaveWheelToDesc(ShapeDesc& desc) const
{
    desc.suspensionTravel = m_Travel;
    desc.suspension = m_Suspension;
    desc.longitudalTireForceFunction = m_Longitudal;
    desc.lateralTireForceFunction = m_Lateral;
    desc.inverseWheelMass = m_InverseMass;
    desc.wheelFlags = m_WheelFlags;
    desc.motorTorque = m_MotorTorque;
    desc.brakeTorque = m_BrakeTorque;
    desc.steerAngle = m_SteerAngle;
}

void WheelShape::SetSuspensionTravel(float travel)
{
    ZZ_FAIL_COND(!(travel >= 0.0f) || !std::isfinite(travel),
                 "WheelShape::SetSuspensionTravel: the travel must be finite and not negative");
    m_Travel = travel;
}

void WheelShape::SetSuspension(const SpringDesc& spring)
{
    ZZ_FAIL_COND(!(spring.spring >= 0.0f) || !(spring.damper >= 0.0f) || !std::isfinite(spring.spring) ||
                     !std::isfinite(spring.damper) || !std::isfinite(spring.targetValue),
                 "WheelShape::SetSuspension: spring and damper must be finite and not negative");
    m_Suspension = spring;
}

void WheelShape::SetLongitudalTireForceFunction(const TireFunctionDesc& function)
{
    ZZ_FAIL_COND(!function.IsValid(),
                 "WheelShape::SetLongitudalTireForceFunction: slips must rise from above zero, values not be negative");
    m_Longitudal = function;
}

void WheelShape::SetLateralTireForceFunction(const TireFunctionDesc& function)
{
    ZZ_FAIL_COND(!function.IsValid(),
                 "WheelShape::SetLateralTireForceFunction: slips must rise from above zero, values not be negative");
    m_Lateral = function;
}

void WheelShape::SetInverseWheelMass(float inverseMass)
{
    ZZ_FAIL_COND(!(inverseMass > 0.0f) || !std::isfinite(inverseMass),
                 "WheelShape::SetInverseWheelMass: give a positive, finite value");
    m_InverseMass = inverseMass;
}

void WheelShape::SetMotorTorque(float torque)
{
    ZZ_FAIL_COND(!std::isfinite(torque), "WheelShape::SetMotorTorque: the torque must be finite");
    m_MotorTorque = torque;
    if (torque != 0.0f)
        m_Actor->WakeUp();
}

void WheelShape::SetBrakeTorque(float torque)
{
    ZZ_FAIL_COND(!(torque >= 0.0f) || !std::isfinite(torque),
                 "WheelShape::SetBrakeTorque: the torque must be finite and not negative");
    m_BrakeTorque = torque;
}

void WheelShape::SetSteerAngle(float angle)
{
    ZZ_FAIL_COND(!std::isfinite(angle), "WheelShape::SetSteerAngle: the angle must be finite");
    if (angle != m_SteerAngle)
        m_Actor->WakeUp();
    m_SteerAngle = angle;
}

void WheelShape::SetAxleSpeed(float speed)
{
    ZZ_FAIL_COND(!std::isfinite(speed), "WheelShape::SetAxleSpeed: the speed must be finite");
    m_AxleSpeed = speed;
}

float WheelShape::GetRpm() const
{
    return m_AxleSpeed * 60.0f / (2.0f * kWheelPi);
}

Shape* WheelShape::GetContact(WheelContactData& contact) const
{
    contact = m_Road ? m_Contact : WheelContactData();
    return m_Road;
}

void WheelShape::ForgetRoad(const Shape& shape)
{
    if (m_Road == &shape)
    {
        m_Road = nullptr;
        m_Contact = WheelContactData();
    }
}

float WheelShape::Inertia() const
{
    return 0.5f * m_Radius * m_Radius / m_InverseMass;
}

void WheelShape::SpinFree(float timeStep)
{
    if (m_WheelFlags & kWheelAxleSpeedOverride)
        return;
    const float inertia = Inertia();
    m_AxleSpeed += m_MotorTorque * timeStep / inertia;
    const float brake = m_BrakeTorque * timeStep / inertia;
    m_AxleSpeed = m_AxleSpeed > 0.0f ? std::max(0.0f, m_AxleSpeed - brake) : std::min(0.0f, m_AxleSpeed + brake);
}

Vec3 WheelShape::RelativeVelocity(bool ahead) const
{
    Vec3 v = m_Actor->GetPointVelocity(m_Work.hit.worldImpact);
    if (m_Work.other)
        v -= m_Work.other->GetPointVelocity(m_Work.hit.worldImpact);
    return ahead ? v + m_Work.external : v;
}

float WheelShape::Denominator(const Vec3& direction) const
{
    const btVector3 point = ToBt(m_Work.hit.worldImpact);
    float d = m_Actor->m_Body->computeImpulseDenominator(point, ToBt(direction));
    if (m_Work.other)
        d += m_Work.other->m_Body->computeImpulseDenominator(point, ToBt(direction));
    return d;
}

void WheelShape::Push(const Vec3& impulse) const
{
    const btVector3 point = ToBt(m_Work.hit.worldImpact);
    btRigidBody& body = *m_Actor->m_Body;
    body.applyImpulse(ToBt(impulse), point - body.getCenterOfMassPosition());
    if (m_Work.other)
    {
        btRigidBody& other = *m_Work.other->m_Body;
        other.activate();
        other.applyImpulse(-ToBt(impulse), point - other.getCenterOfMassPosition());
    }
}

void WheelShape::SimulateAll(const std::vector<WheelShape*>& wheels, float timeStep)
{
    for (WheelShape* wheel : wheels)
        wheel->m_Rolling = wheel->FindRoad(timeStep);
    for (WheelShape* wheel : wheels)
        if (wheel->m_Rolling)
        {
            wheel->PrepareSuspension(timeStep);
            wheel->PrepareTyres(timeStep);
        }
    // Suspension and tyres in one loop: the tyres' pushes at the road tilt the body, and a
    // suspension solved before them would take that tilt for a steady closing speed.
    for (int i = 0; i < kWheelIterations; ++i)
        for (WheelShape* wheel : wheels)
            if (wheel->m_Rolling)
            {
                wheel->SolveSuspension();
                wheel->SolveTyres();
            }
    for (WheelShape* wheel : wheels)
        if (wheel->m_Rolling)
            wheel->Finish(timeStep);
}

bool WheelShape::FindRoad(float timeStep)
{
    Actor& actor = *m_Actor;
    if (!actor.IsSimulatedDynamic())
        return false;
    if (!actor.m_Body->isActive())
    {
        // A running motor, or a wheel spinning in the air, keeps its body awake.
        if (m_MotorTorque == 0.0f && (m_Road || m_AxleSpeed == 0.0f))
            return false;
        actor.m_Body->activate(true);
    }
    Scene& scene = *actor.m_Scene;
    const Pose pose = actor.GetGlobalPose() * m_LocalPose;
    const float reach = m_Travel + m_Radius;
    const Ray ray{pose.p, pose.q.Rotate({0.0f, -1.0f, 0.0f})};
    btVector3 lo = ToBt(pose.p);
    btVector3 hi = lo;
    lo.setMin(ToBt(pose.p + ray.dir * reach));
    hi.setMax(ToBt(pose.p + ray.dir * reach));
    std::vector<Shape*> candidates;
    detail::SceneQuery::Candidates(scene, lo, hi, ShapesType::All, scene.CollidesWith(1u << (m_Group & 31u)), false,
                                   candidates);
    bool found = false;
    for (Shape* road : candidates)
    {
        Actor& other = road->GetActor();
        if (&other == &actor || road->IsTrigger() || road->GetFlag(kShapeDisableCollision) ||
            ((actor.m_ActorFlags | other.m_ActorFlags) & kActorDisableCollision) ||
            (scene.GetActorPairFlags(actor, other) & kPairIgnore) || !scene.ShapesMayCollide(*this, *road))
            continue;
        RaycastHit candidate;
        if (detail::SceneQuery::RaycastShape(*road, ray, reach, candidate) &&
            (!found || candidate.distance < m_Work.hit.distance))
        {
            m_Work.hit = candidate;
            found = true;
        }
    }
    if (!found)
    {
        m_Road = nullptr;
        m_Contact = WheelContactData();
        SpinFree(timeStep);
        return false;
    }
    Actor& roadActor = m_Work.hit.shape->GetActor();
    m_Work.other = roadActor.IsSimulatedDynamic() ? &roadActor : nullptr;
    m_Work.up = pose.q.Rotate({0.0f, 1.0f, 0.0f});
    m_Work.centre = std::clamp(m_Work.hit.distance - m_Radius, 0.0f, m_Travel);
    const Vec3 axle = (pose.q * Quat::FromAxisAngle({0.0f, 1.0f, 0.0f}, m_SteerAngle)).Rotate({1.0f, 0.0f, 0.0f});
    const Vec3 normal = m_Work.hit.worldNormal;
    Vec3 lateral = axle - normal * axle.Dot(normal);
    const float length = lateral.Magnitude();
    m_Work.lateral = length > 1e-4f ? lateral * (1.0f / length) : Vec3();
    m_Work.longitudal = m_Work.lateral.Cross(normal);
    return true;
}

void WheelShape::PrepareSuspension(float timeStep)
{
    // Both the suspension and the tyres aim at the velocity at the end of the sub-step, so
    // that a steady push (gravity, a slope, a side force) is held instead of being let
    // through one step at a time.
    const btVector3 point = ToBt(m_Work.hit.worldImpact);
    btVector3 external = WheelPendingVelocity(*m_Actor->m_Body, point, timeStep);
    if (m_Work.other)
        external -= WheelPendingVelocity(*m_Work.other->m_Body, point, timeStep);
    m_Work.external = FromBt(external);
    // The spring and damper are integrated implicitly: force = k x' + c v' with the
    // compression x' = x + v' dt and the closing speed v' at the end of the sub-step. An
    // explicit damper overshoots, and then diverges, as soon as c dt exceeds twice the
    // mass the wheel sees, which a light body's pitch and roll easily do.
    const float compression = m_Travel - m_Work.centre;
    const float stretch = compression - m_Suspension.targetValue * m_Travel;
    m_Work.springBias = m_Suspension.spring * stretch * timeStep;
    m_Work.springGain = (m_Suspension.damper + m_Suspension.spring * timeStep) * timeStep;
    // The compression changes at the contact point's speed into the road over the cosine
    // between the suspension and the road's normal (kept from vanishing on steep walls):
    // the speed along the tilted suspension axis would count a tilted body rolling along
    // the road as closing in.
    m_Work.upDotNormal = std::max(kWheelMinAxisCosine, m_Work.up.Dot(m_Work.hit.worldNormal));
    m_Work.normalMass = Denominator(m_Work.hit.worldNormal);
    m_Work.bottomed = m_Work.hit.distance <= m_Radius;
    m_Work.springSum = 0.0f;
    m_Work.bumpSum = 0.0f;
}

void WheelShape::SolveSuspension()
{
    // The suspension and the end stop press the road along its normal at the contact, and
    // only push.
    Work& w = m_Work;
    if (!(w.normalMass > 0.0f))
        return;
    const Vec3& normal = w.hit.worldNormal;
    const float closing = -RelativeVelocity(true).Dot(normal) / w.upDotNormal;
    const float spring = std::max(0.0f, w.springSum + (w.springBias + w.springGain * closing - w.springSum) /
                                                          (1.0f + w.springGain * w.normalMass / w.upDotNormal));
    Push(normal * (spring - w.springSum));
    w.springSum = spring;
    if (w.bottomed)
    {
        // Fully compressed: the end stop stops the rest of the approach like a contact.
        const float approach = -RelativeVelocity(true).Dot(normal);
        const float bump = std::max(0.0f, w.bumpSum + approach / w.normalMass);
        Push(normal * (bump - w.bumpSum));
        w.bumpSum = bump;
    }
}

void WheelShape::PrepareTyres(float timeStep)
{
    const bool axleFixed = (m_WheelFlags & kWheelAxleSpeedOverride) != 0;
    const float inertia = Inertia();
    if (!axleFixed)
        m_AxleSpeed += m_MotorTorque * timeStep / inertia;
    const bool grips = m_Work.lateral.Dot(m_Work.lateral) > 0.0f;
    const Vec3 v = RelativeVelocity(true);
    const float rollingSpeed = v.Dot(m_Work.longitudal);
    const float sideSpeed = v.Dot(m_Work.lateral);
    const float slipSpeed = m_AxleSpeed * m_Radius - rollingSpeed;
    const float reference = std::max(std::fabs(rollingSpeed), kWheelMinSpeed);
    m_Work.lngSlip = (m_WheelFlags & kWheelInputLngSlipVelocity) ? slipSpeed : slipSpeed / reference;
    m_Work.latSlip = (m_WheelFlags & kWheelInputLatSlipVelocity) ? sideSpeed : std::atan2(sideSpeed, reference);
    m_Work.maxLng = grips ? m_Longitudal.Evaluate(m_Work.lngSlip) * timeStep : 0.0f;
    m_Work.maxLat = grips ? m_Lateral.Evaluate(m_Work.latSlip) * timeStep : 0.0f;
    m_Work.maxBrake = axleFixed ? 0.0f : m_BrakeTorque * timeStep;
    m_Work.lngMass = grips ? Denominator(m_Work.longitudal) + (axleFixed ? 0.0f : m_Radius * m_Radius / inertia) : 0.0f;
    m_Work.latMass = grips ? Denominator(m_Work.lateral) : 0.0f;
    m_Work.brakeSum = 0.0f;
    m_Work.lngSum = 0.0f;
    m_Work.latSum = 0.0f;
}

void WheelShape::SolveTyres()
{
    // Bounded impulses: each pass drives its slip to zero within what the brake or the
    // tyre curve allows, so stiff curves and light wheels do not overshoot.
    const bool axleFixed = (m_WheelFlags & kWheelAxleSpeedOverride) != 0;
    const float inertia = Inertia();
    Work& w = m_Work;
    if (w.maxBrake > 0.0f)
    {
        const float total = std::clamp(w.brakeSum - m_AxleSpeed * inertia, -w.maxBrake, w.maxBrake);
        m_AxleSpeed += (total - w.brakeSum) / inertia;
        w.brakeSum = total;
    }
    if (w.maxLng > 0.0f && w.lngMass > 0.0f)
    {
        const float slip = m_AxleSpeed * m_Radius - RelativeVelocity(true).Dot(w.longitudal);
        const float total = std::clamp(w.lngSum + slip / w.lngMass, -w.maxLng, w.maxLng);
        const float applied = total - w.lngSum;
        w.lngSum = total;
        Push(w.longitudal * applied);
        if (!axleFixed)
            m_AxleSpeed -= applied * m_Radius / inertia;
    }
    if (w.maxLat > 0.0f && w.latMass > 0.0f)
    {
        const float slip = RelativeVelocity(true).Dot(w.lateral);
        const float total = std::clamp(w.latSum - slip / w.latMass, -w.maxLat, w.maxLat);
        Push(w.lateral * (total - w.latSum));
        w.latSum = total;
    }
}

void WheelShape::Finish(float timeStep)
{
    const Work& w = m_Work;
    m_Road = w.hit.shape;
    m_Contact.contactPoint = w.hit.worldImpact;
    m_Contact.contactNormal = w.hit.worldNormal;
    m_Contact.longitudalDirection = w.longitudal;
    m_Contact.lateralDirection = w.lateral;
    m_Contact.contactForce = (w.springSum + w.bumpSum) / timeStep;
    m_Contact.longitudalSlip = w.lngSlip;
    m_Contact.lateralSlip = w.latSlip;
    m_Contact.longitudalImpulse = w.lngSum;
    m_Contact.lateralImpulse = w.latSum;
    m_Contact.otherShapeMaterialIndex = w.hit.shape->GetMaterial();
    m_Contact.contactPosition = w.centre;
}

} // namespace PhysicsKit
