#pragma once
// The enumerations of the physics API. They pass to the engine as plain 32-bit values
// without range checks; the engine reads the values as stated here.

#include "managed/engine/ManagedBase.h"

#include <cstdint>

namespace ZozezEngine
{
// How AddForce, AddTorque and AddForceAtPosition apply their vector.
enum class ForceMode : int32_t
{
    Force = 0,
    Impulse = 1,
    VelocityChange = 2,
    Acceleration = 5,
};
ZZ_ENUM(ForceMode);

// Frozen axes of a rigid body; bit 0 is not used.
enum class RigidbodyConstraints : int32_t
{
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
ZZ_ENUM(RigidbodyConstraints);

enum class CollisionDetectionMode : int32_t
{
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
};
ZZ_ENUM(CollisionDetectionMode);

enum class RigidbodyInterpolation : int32_t
{
    None = 0,
    Interpolate = 1,
    Extrapolate = 2,
};
ZZ_ENUM(RigidbodyInterpolation);

enum class ConfigurableJointMotion : int32_t
{
    Locked = 0,
    Limited = 1,
    Free = 2,
};
ZZ_ENUM(ConfigurableJointMotion);

enum class JointProjectionMode : int32_t
{
    None = 0,
    PositionAndRotation = 1,
    PositionOnly = 2,
};
ZZ_ENUM(JointProjectionMode);

// The drive mode bits of a JointDrive.
enum class JointDriveMode : int32_t
{
    None = 0,
    Position = 1,
    Velocity = 2,
    PositionAndVelocity = 3,
};
ZZ_ENUM(JointDriveMode);
} // namespace ZozezEngine
