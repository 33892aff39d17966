#pragma once
// Zozez::HingeJoint (class 59): rotation about the joint axis only, with an optional
// motor, angle limits and a spring towards a target angle, over the kit's revolute
// joint. Motor, limits and spring always reach the kit; the use flags decide whether it
// applies them. Angles are degrees here and radians in the kit. Main thread.

#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/JointValues.h"

namespace Zozez
{
class HingeJoint : public Joint
{
    ZZ_OBJECT_CLASS(HingeJoint, Zozez::Joint)
public:
    explicit HingeJoint(MemoryLabel label);

    void Create() override;
    void ApplyFrame(int flags) override;
    void SetEnableCollision(bool value) override;

    const JointMotor& GetMotor() const { return m_Motor; }
    const JointLimits& GetLimits() const { return m_Limits; }
    const JointSpring& GetSpring() const { return m_Spring; }
    bool GetUseLimits() const { return m_UseLimits; }
    bool GetUseMotor() const { return m_UseMotor; }
    bool GetUseSpring() const { return m_UseSpring; }
    // Each stores and then updates a living kit joint in place.
    void SetMotor(const JointMotor& motor);
    // Also re-sends the motor.
    void SetLimits(const JointLimits& limits);
    void SetSpring(const JointSpring& spring);
    void SetUseLimits(bool value);
    void SetUseMotor(bool value);
    void SetUseSpring(bool value);
    // Degrees; 0 without a kit joint.
    float GetAngle() const;

    // Limits clamped into [-360, 360] (each correction logged), in radians, low <= high.
    static Kit::JointLimitPairDesc ConvertLimits(const JointLimits& limits);

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // Head, "m_UseSpring", "m_Spring", "m_UseMotor", "m_Motor", "m_UseLimits", "m_Limits", tail.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    Kit::MotorDesc KitMotor() const;
    Kit::SpringDesc KitSpring() const;
    void SetRevoluteFlag(uint32_t flag, bool value);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits;
    bool m_UseMotor;
    bool m_UseSpring;
};
} // namespace Zozez
