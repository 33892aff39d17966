#pragma once
// SliderJoint2D: a prismatic joint along an axis at "m_Angle" degrees in its body, with an
// optional motor and translation limits. Like the hinge it keeps its reference angle
// across re-creations. Main thread only.

#include "Runtime/Physics/2D/AnchoredJoint2D.h"
#include "Runtime/Physics/2D/JointValues2D.h"

class SliderJoint2D : public AnchoredJoint2D
{
    ZZ_OBJECT_CLASS(SliderJoint2D, AnchoredJoint2D)
public:
    explicit SliderJoint2D(MemoryLabel label);
    ~SliderJoint2D() override = default;

    void Reset() override;
    void CheckConsistency() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void CreateJoint() override;
    void DestroyJoint(bool forgetReference) override;

    float GetAngle() const { return m_Angle; }
    bool GetUseMotor() const { return m_UseMotor; }
    const JointMotor2D& GetMotor() const { return m_Motor; }
    bool GetUseLimits() const { return m_UseLimits; }
    const JointTranslationLimits2D& GetLimits() const { return m_TranslationLimits; }
    // Store (clamped) and re-create a present joint.
    void SetAngle(float degrees);
    void SetUseMotor(bool use);
    void SetMotor(const JointMotor2D& motor);
    void SetUseLimits(bool use);
    void SetLimits(const JointTranslationLimits2D& limits);

    bool HasSavedReference() const { return m_HasSavedReference; }
    float GetSavedReferenceAngle() const { return m_SavedReferenceAngle; }

private:
    float m_Angle;
    bool m_UseMotor;
    JointMotor2D m_Motor;
    bool m_UseLimits;
    JointTranslationLimits2D m_TranslationLimits;
    bool m_HasSavedReference;
    float m_SavedReferenceAngle;
};
