#pragma once
// WheelJoint2D: a wheel on a suspension along an axis at the suspension's angle, with an
// optional motor. It exists only with a connected body. Main thread only.

#include "Runtime/Physics/2D/AnchoredJoint2D.h"
#include "Runtime/Physics/2D/JointValues2D.h"

class WheelJoint2D : public AnchoredJoint2D
{
    ZZ_OBJECT_CLASS(WheelJoint2D, AnchoredJoint2D)
public:
    explicit WheelJoint2D(MemoryLabel label);
    ~WheelJoint2D() override = default;

    void Reset() override;
    void CheckConsistency() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void CreateJoint() override;

    const JointSuspension2D& GetSuspension() const { return m_Suspension; }
    bool GetUseMotor() const { return m_UseMotor; }
    const JointMotor2D& GetMotor() const { return m_Motor; }
    // Store (clamped) and re-create a present joint.
    void SetSuspension(const JointSuspension2D& suspension);
    void SetUseMotor(bool use);
    void SetMotor(const JointMotor2D& motor);

private:
    JointSuspension2D m_Suspension;
    bool m_UseMotor;
    JointMotor2D m_Motor;
};
