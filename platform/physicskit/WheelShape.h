#pragma once
// A ray-cast wheel on a dynamic actor. Each sub-step it casts a ray down its local -y
// axis, presses the road along the road's normal with its suspension spring and damper
// (integrated implicitly, so that stiff dampers on light bodies stay stable), and couples
// its own spin (wheel inertia 0.5 * mass * radius^2, driven by the motor and held by the
// brake) to the road through the two tyre force curves; suspension and tyres are solved
// together as bounded impulses so that stiff curves stay stable. Roads are the colliding, non-trigger shapes of other
// actors in groups the wheel's group collides with. The wheel's own material takes no
// part. Created through Actor::CreateShape with a ShapeType::Wheel description;
// main thread.

#include <cstdint>
#include <vector>

#include "platform/physicskit/Shape.h"

namespace PhysicsKit
{

struct WheelContactData
{
    Vec3 contactPoint;           // where the ray met the road
    Vec3 contactNormal;          // the road's normal there
    Vec3 longitudalDirection;    // rolling direction in the road plane
    Vec3 lateralDirection;       // axle direction in the road plane
    float contactForce = 0.0f;   // suspension force on the road, N
    float longitudalSlip = 0.0f; // the inputs the tyre curves saw (see the wheel flags)
    float lateralSlip = 0.0f;
    float longitudalImpulse = 0.0f; // tyre impulses of the last sub-step, N s
    float lateralImpulse = 0.0f;
    uint16_t otherShapeMaterialIndex = 0;
    float contactPosition = 0.0f; // distance from the shape's origin down to the wheel's centre
};

class WheelShape final : public Shape
{
public:
    void SetSuspensionTravel(float travel);
    float GetSuspensionTravel() const { return m_Travel; }
    void SetSuspension(const SpringDesc& spring);
    SpringDesc GetSuspension() const { return m_Suspension; }
    void SetLongitudalTireForceFunction(const TireFunctionDesc& function);
    TireFunctionDesc GetLongitudalTireForceFunction() const { return m_Longitudal; }
    void SetLateralTireForceFunction(const TireFunctionDesc& function);
    TireFunctionDesc GetLateralTireForceFunction() const { return m_Lateral; }
    void SetInverseWheelMass(float inverseMass);
    float GetInverseWheelMass() const { return m_InverseMass; }
    void SetWheelFlags(uint32_t flags) { m_WheelFlags = flags; }
    uint32_t GetWheelFlags() const { return m_WheelFlags; }
    // N m about the axle; positive drives towards local +z. A non-zero torque wakes the
    // actor and keeps it awake.
    void SetMotorTorque(float torque);
    float GetMotorTorque() const { return m_MotorTorque; }
    // N m; not negative.
    void SetBrakeTorque(float torque);
    float GetBrakeTorque() const { return m_BrakeTorque; }
    // Radians about the shape's local y axis; a change wakes the actor.
    void SetSteerAngle(float angle);
    float GetSteerAngle() const { return m_SteerAngle; }
    // Spin about the axle, rad/s; positive rolls towards local +z.
    void SetAxleSpeed(float speed);
    float GetAxleSpeed() const { return m_AxleSpeed; }
    float GetRpm() const;

    // The road shape under the wheel after the last sub-step and its contact; null,
    // with the data zeroed, in the air. The shape stays valid until it is released.
    Shape* GetContact(WheelContactData& contact) const;

private:
    friend class Actor;
    friend class Scene;
    friend class Shape;
    WheelShape(Actor& actor, const ShapeDesc& desc, uint32_t id);
    ~WheelShape() override;

    // One sub-step of every wheel of a scene: rays and suspension first, then the tyres
    // of all wheels solved together, so that no wheel sees the others' pushes first.
    static void SimulateAll(const std::vector<WheelShape*>& wheels, float timeStep);
    void SaveWheelToDesc(ShapeDesc& desc) const;
    bool FindRoad(float timeStep);
    void PrepareSuspension(float timeStep);
    void SolveSuspension();
    void PrepareTyres(float timeStep);
    void SolveTyres();
    void Finish(float timeStep);
    void SpinFree(float timeStep);
    void ForgetRoad(const Shape& shape);
    float Inertia() const;
    // Of the wheel's body against the road at the contact; `ahead` adds what the forces
    // and gravity of this sub-step are about to add.
    Vec3 RelativeVelocity(bool ahead = false) const;
    float Denominator(const Vec3& direction) const;
    void Push(const Vec3& impulse) const;

    // The sub-step in progress.
    struct Work
    {
        RaycastHit hit;
        Actor* other = nullptr; // the road's actor when it is simulated, else null
        Vec3 up;
        Vec3 longitudal;
        Vec3 lateral;
        Vec3 external; // relative point velocity the sub-step's forces and gravity will add
        float centre = 0.0f;
        float springBias = 0.0f;  // k x dt
        float springGain = 0.0f;  // (c + k dt) dt
        float upDotNormal = 0.0f; // suspension axis against the road's normal
        float normalMass = 0.0f;  // impulse denominator along the road's normal
        float springSum = 0.0f;   // suspension impulse of the sub-step, N s
        float bumpSum = 0.0f;     // end-stop impulse of the sub-step, N s
        bool bottomed = false;
        float lngSlip = 0.0f;
        float latSlip = 0.0f;
        float maxLng = 0.0f;
        float maxLat = 0.0f;
        float maxBrake = 0.0f;
        float lngMass = 0.0f;
        float latMass = 0.0f;
        float brakeSum = 0.0f;
        float lngSum = 0.0f;
        float latSum = 0.0f;
    };

    float m_Travel;
    SpringDesc m_Suspension;
    TireFunctionDesc m_Longitudal;
    TireFunctionDesc m_Lateral;
    float m_InverseMass;
    uint32_t m_WheelFlags;
    float m_MotorTorque;
    float m_BrakeTorque;
    float m_SteerAngle;
    float m_AxleSpeed = 0.0f;
    Shape* m_Road = nullptr;
    WheelContactData m_Contact;
    bool m_Rolling = false; // on a road this sub-step
    Work m_Work;
};

} // namespace PhysicsKit
