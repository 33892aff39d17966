#pragma once
// Value records shared by the joints, the wheel collider and the script interface. Each
// names its serialized node type and visits its serialized members; the memory order of
// the members is the scripts' layout and may differ from the stream order.

#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"

#include <cfloat>
#include <cstdint>

struct JointSpring
{
    float spring = 0.0F;
    float damper = 0.0F;
    float targetPosition = 0.0F; // degrees

    static const char* GetTypeString() { return "JointSpring"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(spring, "spring", kMetaFlagSettingsField);
        transfer.Transfer(damper, "damper", kMetaFlagSettingsField);
        transfer.Transfer(targetPosition, "targetPosition", kMetaFlagSettingsField);
    }
};

struct JointMotor
{
    float targetVelocity = 0.0F; // degrees per second
    float force = 0.0F;
    int32_t freeSpin = 0;

    static const char* GetTypeString() { return "JointMotor"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetVelocity, "targetVelocity", kMetaFlagSettingsField);
        transfer.Transfer(force, "force");
        transfer.Transfer(freeSpin, "freeSpin", kMetaFlagBooleanUInt8);
    }
};

// The hardness values come only from scripts; they are not serialized.
struct JointLimits
{
    float min = 0.0F; // degrees
    float minBounce = 0.0F;
    float minHardness = 0.0F;
    float max = 0.0F; // degrees
    float maxBounce = 0.0F;
    float maxHardness = 0.0F;

    static const char* GetTypeString() { return "JointLimits"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(min, "min", kMetaFlagSettingsField);
        transfer.Transfer(max, "max", kMetaFlagSettingsField);
        transfer.Transfer(minBounce, "minBounce", kMetaFlagSettingsField);
        transfer.Transfer(maxBounce, "maxBounce", kMetaFlagSettingsField);
    }
};

struct SoftJointLimit
{
    float limit = 0.0F; // degrees for angular limits, a distance for the linear one
    float bounciness = 0.0F;
    float spring = 0.0F;
    float damper = 0.0F;

    static const char* GetTypeString() { return "SoftJointLimit"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(limit, "limit", kMetaFlagSettingsField);
        transfer.Transfer(bounciness, "bounciness", kMetaFlagSettingsField);
        transfer.Transfer(spring, "spring", kMetaFlagSettingsField);
        transfer.Transfer(damper, "damper", kMetaFlagSettingsField);
    }
};

struct JointDrive
{
    int32_t mode = 0; // the kit's drive type bits; 0 is no drive
    float positionSpring = 0.0F;
    float positionDamper = 0.0F;
    float maximumForce = FLT_MAX;

    static const char* GetTypeString() { return "JointDrive"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(mode, "mode", kMetaFlagSettingsField);
        transfer.Transfer(positionSpring, "positionSpring", kMetaFlagSettingsField);
        transfer.Transfer(positionDamper, "positionDamper", kMetaFlagSettingsField);
        transfer.Transfer(maximumForce, "maximumForce", kMetaFlagSettingsField);
    }
};

struct WheelFrictionCurve
{
    float extremumSlip = 1.0F;
    float extremumValue = 0.02F;
    float asymptoteSlip = 2.0F;
    float asymptoteValue = 0.01F;
    float stiffnessFactor = 1000000.0F;

    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(extremumSlip, "extremumSlip", kMetaFlagSettingsField);
        transfer.Transfer(extremumValue, "extremumValue", kMetaFlagSettingsField);
        transfer.Transfer(asymptoteSlip, "asymptoteSlip", kMetaFlagSettingsField);
        transfer.Transfer(asymptoteValue, "asymptoteValue", kMetaFlagSettingsField);
        transfer.Transfer(stiffnessFactor, "stiffnessFactor", kMetaFlagSettingsField);
    }
};

// Degrees to radians and back, with the 32-bit constants the physics uses.
constexpr float kJointDegToRad = 0.017453292F;
constexpr float kJointRadToDeg = 57.29578F;
// A positive infinite break threshold reaches the kit as the largest finite float.
inline float KitBreakThreshold(float value)
{
    return value > FLT_MAX ? FLT_MAX : value;
}
