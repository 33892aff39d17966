/*
 * Groups the motor, limit and suspension settings of the joints into plain structs that carry
 * their own defaults and serialize themselves through a Transfer template. Nothing is
 * range-checked here: HingeJoint2D, which embeds the motor and the angle limits, clamps them
 * itself and converts the degrees.
 */
#pragma once
// The small serialized value records of the 2D joints.

#include "Runtime/Serialize/TransferFunctions/TransferKinds.h"

struct JointMotor2D
{
    float motorSpeed = 0.0F;            // degrees (or units) per second
    float maximumMotorForce = 10000.0F;

    static const char* GetTypeString() { return "JointMotor2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The strings name the fields in the serialized data, so they have to stay the same even
        // if a member is renamed.
        transfer.Transfer(motorSpeed, "m_MotorSpeed");
        transfer.Transfer(maximumMotorForce, "m_MaximumMotorForce");
    }
};

// The lower angle may exceed the upper one; HingeJoint2D swaps them when it fills its joint
// definition.
struct JointAngleLimit2D
{
    float lowerAngle = 0.0F;   // degrees
    float upperAngle = 359.0F;

    static const char* GetTypeString() { return "JointAngleLimit2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(lowerAngle, "m_LowerAngle");
        transfer.Transfer(upperAngle, "m_UpperAngle");
    }
};

// With both defaults at 0 the permitted range is a single position.
struct JointTranslationLimits2D
{
    float lowerTranslation = 0.0F;
    float upperTranslation = 0.0F;

    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(lowerTranslation, "m_LowerTranslation");
        transfer.Transfer(upperTranslation, "m_UpperTranslation");
    }
};

struct JointSuspension2D
{
    float dampingRatio = 0.7F;
    float frequency = 2.0F;
    float angle = 90.0F;   // degrees

    static const char* GetTypeString() { return "JointSuspension2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The only record here that states a version, ahead of its fields.
        transfer.SetVersion(2);
        transfer.Transfer(dampingRatio, "m_DampingRatio");
        transfer.Transfer(frequency, "m_Frequency");
        transfer.Transfer(angle, "m_Angle");
    }
};
