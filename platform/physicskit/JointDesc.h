#pragma once
// Descriptions of the kit's joints. Each joint ties actor[0] and actor[1] (null is
// the world) at frames given in the actors' own frames: the anchor, the joint's
// primary axis and its normal (the secondary axis); the third axis is axis x normal.

#include <cstdint>

#include "platform/physicskit/KitTypes.h"

namespace PhysicsKit
{

enum class JointType
{
    D6,
    Revolute,
    Distance,
};

enum class JointState
{
    Unbound = 0,    // an actor of the joint was released; the joint no longer acts
    Simulating = 1,
    Broken = 2,
};

// Joint flags.
constexpr uint32_t kJointCollisionEnabled = 1u << 0;
constexpr uint32_t kJointVisualization = 1u << 1;

enum class ProjectionMode : uint32_t
{
    None = 0,
    PointMinDist = 1,
    LinearMinDist = 2,
};

struct JointDesc
{
    Actor* actor[2] = {nullptr, nullptr};
    Vec3 localNormal[2] = {{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    Vec3 localAxis[2] = {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    Vec3 localAnchor[2];
    float maxForce = kMaxReal;  // break force; kMaxReal never breaks
    float maxTorque = kMaxReal; // break torque
    void* userData = nullptr;
    uint32_t jointFlags = kJointVisualization;
};

// A limit with a spring above 0 is soft: past the limit the spring and damper pull the
// joint back to it instead of a hard stop (only the D6 joint's linear limit; the angular
// limits keep the values and stop hard).
struct JointLimitSoftDesc
{
    float value = 0.0f;
    float restitution = 0.0f;
    float spring = 0.0f;
    float damping = 0.0f;
};

struct JointLimitSoftPairDesc
{
    JointLimitSoftDesc low;
    JointLimitSoftDesc high;
};

// Drive type bits.
constexpr uint32_t kDrivePosition = 1u << 0;
constexpr uint32_t kDriveVelocity = 1u << 1;

struct JointDriveDesc
{
    uint32_t driveType = 0;
    float spring = 0.0f;
    float damping = 0.0f;
    float forceLimit = kMaxReal;
};

enum class D6Motion : uint32_t
{
    Locked = 0,
    Limited = 1,
    Free = 2,
};

// D6 flags.
constexpr uint32_t kD6SlerpDrive = 1u << 0;

struct D6JointDesc : JointDesc
{
    D6Motion xMotion = D6Motion::Free;
    D6Motion yMotion = D6Motion::Free;
    D6Motion zMotion = D6Motion::Free;
    D6Motion swing1Motion = D6Motion::Free; // about the normal (y)
    D6Motion swing2Motion = D6Motion::Free; // about axis x normal (z)
    D6Motion twistMotion = D6Motion::Free;  // about the axis (x)

    JointLimitSoftDesc linearLimit;
    JointLimitSoftDesc swing1Limit;
    JointLimitSoftDesc swing2Limit;
    JointLimitSoftPairDesc twistLimit;

    JointDriveDesc xDrive;
    JointDriveDesc yDrive;
    JointDriveDesc zDrive;
    JointDriveDesc swingDrive;
    JointDriveDesc twistDrive;
    JointDriveDesc slerpDrive;

    Vec3 drivePosition;
    Quat driveOrientation;
    Vec3 driveLinearVelocity;
    Vec3 driveAngularVelocity;

    ProjectionMode projectionMode = ProjectionMode::None;
    float projectionDistance = 0.1f;
    float projectionAngle = 0.0872f;
    float gearRatio = 1.0f; // kept
    uint32_t flags = 0;
};

struct JointLimitDesc
{
    float value = 0.0f;       // radians
    float restitution = 0.0f;
    float hardness = 1.0f;    // kept
};

struct JointLimitPairDesc
{
    JointLimitDesc low;
    JointLimitDesc high;
};

struct MotorDesc
{
    float velTarget = kMaxReal; // rad/s
    float maxForce = 0.0f;
    bool freeSpin = false;
};

// Revolute flags.
constexpr uint32_t kRevoluteLimitEnabled = 1u << 0;
constexpr uint32_t kRevoluteMotorEnabled = 1u << 1;
constexpr uint32_t kRevoluteSpringEnabled = 1u << 2;

struct RevoluteJointDesc : JointDesc
{
    JointLimitPairDesc limit;
    MotorDesc motor;
    SpringDesc spring;
    float projectionDistance = 1.0f;
    float projectionAngle = 0.0872f;
    ProjectionMode projectionMode = ProjectionMode::None;
    uint32_t flags = 0;
};

// Distance flags.
constexpr uint32_t kDistanceMaxEnabled = 1u << 0;
constexpr uint32_t kDistanceMinEnabled = 1u << 1;
constexpr uint32_t kDistanceSpringEnabled = 1u << 2;

struct DistanceJointDesc : JointDesc
{
    float maxDistance = 0.0f;
    float minDistance = 0.0f;
    SpringDesc spring; // with the spring on, the distance limits are soft
    uint32_t flags = 0;
};

} // namespace PhysicsKit
