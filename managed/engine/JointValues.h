#pragma once
// The value types of the joint API: motors, springs, limits and drives, laid out exactly
// like the engine's joint records so that internal calls copy them as raw bytes (the
// layouts are checked in Joint.cpp). Angles are in degrees. Any thread.

#include "managed/engine/ManagedBase.h"
#include "managed/engine/PhysicsEnums.h"

#include <cstdint>
#include <type_traits>

namespace ZozezEngine
{
struct JointMotor
{
    ZZ_STRUCT(JointMotor);

public:
    ZZ_FIELD(float, targetVelocity); // degrees per second
    ZZ_FIELD(float, force);
    // One byte here; the engine reads the whole word as a 32-bit integer (0 or 1).
    ZZ_FIELD(bool, freeSpin);

    float get_targetVelocity() const { return targetVelocity; }
    ZZ_METHOD(get_targetVelocity);
    void set_targetVelocity(float value) { targetVelocity = value; }
    ZZ_METHOD(set_targetVelocity);
    float get_force() const { return force; }
    ZZ_METHOD(get_force);
    void set_force(float value) { force = value; }
    ZZ_METHOD(set_force);
    bool get_freeSpin() const { return freeSpin; }
    ZZ_METHOD(get_freeSpin);
    void set_freeSpin(bool value) { freeSpin = value; }
    ZZ_METHOD(set_freeSpin);
};

struct JointSpring
{
    ZZ_STRUCT(JointSpring);

public:
    ZZ_FIELD(float, spring);
    ZZ_FIELD(float, damper);
    ZZ_FIELD(float, targetPosition); // degrees
};

struct JointLimits
{
    ZZ_STRUCT(JointLimits);

public:
    ZZ_FIELD(float, min); // degrees
    ZZ_FIELD(float, minBounce);
    ZZ_FIELD(float, minHardness);
    ZZ_FIELD(float, max); // degrees
    ZZ_FIELD(float, maxBounce);
    ZZ_FIELD(float, maxHardness);

    void set_min(float value) { min = value; }
    ZZ_METHOD(set_min);
    void set_max(float value) { max = value; }
    ZZ_METHOD(set_max);
};

struct SoftJointLimit
{
    ZZ_STRUCT(SoftJointLimit);

public:
    ZZ_FIELD(float, limit);
    ZZ_FIELD(float, bounciness);
    ZZ_FIELD(float, spring);
    ZZ_FIELD(float, damper);

    float get_limit() const { return limit; }
    ZZ_METHOD(get_limit);
    void set_limit(float value) { limit = value; }
    ZZ_METHOD(set_limit);
    void set_bounciness(float value) { bounciness = value; }
    ZZ_METHOD(set_bounciness);
    void set_spring(float value) { spring = value; }
    ZZ_METHOD(set_spring);
    void set_damper(float value) { damper = value; }
    ZZ_METHOD(set_damper);
};

struct JointDrive
{
    ZZ_STRUCT(JointDrive);

public:
    ZZ_FIELD(JointDriveMode, mode);
    ZZ_FIELD(float, positionSpring);
    ZZ_FIELD(float, positionDamper);
    ZZ_FIELD(float, maximumForce);

    void set_mode(JointDriveMode value) { mode = value; }
    ZZ_METHOD(set_mode);
    void set_positionSpring(float value) { positionSpring = value; }
    ZZ_METHOD(set_positionSpring);
    void set_positionDamper(float value) { positionDamper = value; }
    ZZ_METHOD(set_positionDamper);
    void set_maximumForce(float value) { maximumForce = value; }
    ZZ_METHOD(set_maximumForce);
};

static_assert(std::is_trivially_copyable_v<JointMotor> && sizeof(JointMotor) == 12);
static_assert(sizeof(JointSpring) == 12 && sizeof(JointLimits) == 24);
static_assert(sizeof(SoftJointLimit) == 16 && sizeof(JointDrive) == 16);
} // namespace ZozezEngine
