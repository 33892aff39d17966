#pragma once
// SpringJoint2D: pulls its two anchors towards "m_Distance" as a spring of a frequency and
// damping ratio; frequency 0 holds the distance rigidly. Main thread only.

#include "Runtime/Physics/2D/AnchoredJoint2D.h"

class SpringJoint2D : public AnchoredJoint2D
{
    ZZ_OBJECT_CLASS(SpringJoint2D, AnchoredJoint2D)
public:
    explicit SpringJoint2D(MemoryLabel label);
    ~SpringJoint2D() override = default;

    void Reset() override;
    void CheckConsistency() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void CreateJoint() override;

    float GetDistance() const { return m_Distance; }
    float GetDampingRatio() const { return m_DampingRatio; }
    float GetFrequency() const { return m_Frequency; }
    // Store (clamped) and re-create a present joint.
    void SetDistance(float distance);
    void SetDampingRatio(float ratio);
    void SetFrequency(float frequency);

private:
    float m_Distance;
    float m_DampingRatio;
    float m_Frequency;
};
