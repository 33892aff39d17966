#pragma once
// HingeJoint2D: a revolute joint with an optional motor and angle limits (degrees). It
// keeps its Box2D joint's reference angle across re-creations, so that re-creating it does
// not turn the bodies back to their angle at first creation. Main thread only.

#include "Runtime/Physics/2D/AnchoredJoint2D.h"
#include "Runtime/Physics/2D/JointValues2D.h"

class HingeJoint2D : public AnchoredJoint2D
{
    ZZ_OBJECT_CLASS(HingeJoint2D, AnchoredJoint2D)
public:
    explicit HingeJoint2D(MemoryLabel label);
    ~HingeJoint2D() override = default;

    void Reset() override;
    void CheckConsistency() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void CreateJoint() override;
    void DestroyJoint(bool forgetReference) override;

    bool GetUseMotor() const { return m_UseMotor; }
    const JointMotor2D& GetMotor() const { return m_Motor; }
    bool GetUseLimits() const { return m_UseLimits; }
    const JointAngleLimit2D& GetLimits() const { return m_AngleLimits; }
    // Store (clamped) and re-create a present joint.
    void SetUseMotor(bool use);
    void SetMotor(const JointMotor2D& motor);
    void SetUseLimits(bool use);
    void SetLimits(const JointAngleLimit2D& limits);

    bool HasSavedReference() const { return m_HasSavedReference; }
    float GetSavedReferenceAngle() const { return m_SavedReferenceAngle; }

private:
    bool m_UseMotor;
    JointMotor2D m_Motor;
    bool m_UseLimits;
    JointAngleLimit2D m_AngleLimits;
    bool m_HasSavedReference;
    float m_SavedReferenceAngle;
};
