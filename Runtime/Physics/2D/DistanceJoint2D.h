#pragma once
// DistanceJoint2D: holds its two anchors "m_Distance" apart, rigidly, or (max distance
// only) at most that far apart like a rope. Main thread only.

#include "Runtime/Physics/2D/AnchoredJoint2D.h"

class DistanceJoint2D : public AnchoredJoint2D
{
    ZZ_OBJECT_CLASS(DistanceJoint2D, AnchoredJoint2D)
public:
    explicit DistanceJoint2D(MemoryLabel label);
    ~DistanceJoint2D() override = default;

    void Reset() override;
    void CheckConsistency() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void CreateJoint() override;

    float GetDistance() const { return m_Distance; }
    bool GetMaxDistanceOnly() const { return m_MaxDistanceOnly; }
    // Store (clamped) and re-create a present joint.
    void SetDistance(float distance);
    void SetMaxDistanceOnly(bool maxOnly);

private:
    float m_Distance;
    bool m_MaxDistanceOnly;
};
