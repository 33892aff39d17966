#pragma once
// Zozez::SpringJoint (class 145): keeps the distance between the two anchor points within
// [min, max] distance and pulls it back with a spring, over the kit's distance joint.
// Main thread.

#include "Runtime/Physics/Joint.h"

namespace Zozez
{
class SpringJoint : public Joint
{
    ZZ_OBJECT_CLASS(SpringJoint, Zozez::Joint)
public:
    explicit SpringJoint(MemoryLabel label);

    // Joint's reset, then min 0, max 0.5, spring 2, damper 0.2.
    void Reset() override;
    void Create() override;
    void ApplyFrame(int flags) override;
    void SetEnableCollision(bool value) override;

    float GetSpring() const { return m_Spring; }
    float GetDamper() const { return m_Damper; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    // Each stores its value and reloads a living kit joint with it.
    void SetSpring(float spring);
    void SetDamper(float damper);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // Head, "m_Spring", "m_Damper", "m_MinDistance", "m_MaxDistance", tail.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void WriteSettings(Kit::DistanceJointDesc& description) const;
    void ReloadSettings();

    float m_MinDistance;
    float m_MaxDistance;
    float m_Spring;
    float m_Damper;
};
} // namespace Zozez
