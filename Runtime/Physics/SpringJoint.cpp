/*
 * Maps four stored spring settings onto a kit distance joint. Create and the setters share
 * WriteSettings, which lays the stored values over a description; Create then finishes it and
 * reloads or creates the joint, while a setter reloads a joint that already exists. The fields
 * stay the source of truth, so values set before the joint exists take effect at Create.
 */
#include "Runtime/Physics/SpringJoint.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/detail/JointDescOps.h"
#include "Runtime/Physics/detail/JointTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>

namespace Zozez
{
ZZ_IMPLEMENT_OBJECT_CLASS(SpringJoint, false)

template <class TransferFunction> void SpringJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferHead(transfer, true);
    transfer.Transfer(m_Spring, "m_Spring", kMetaFlagSettingsField);
    transfer.Transfer(m_Damper, "m_Damper", kMetaFlagSettingsField);
    transfer.Transfer(m_MinDistance, "m_MinDistance", kMetaFlagSettingsField);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", kMetaFlagSettingsField);
    TransferTail(transfer);
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)

SpringJoint::SpringJoint(MemoryLabel label)
    : Joint(label), m_MinDistance(0.0F), m_MaxDistance(0.0F), m_Spring(0.0F), m_Damper(0.0F)
{
}

void SpringJoint::Reset()
{
    Super::Reset();
    m_MinDistance = 0.0F;
    m_MaxDistance = 0.5F;
    m_Spring = 2.0F;
    m_Damper = 0.2F;
}

// Limits are sorted on the way out, so min 3 with max 1 reaches the kit as the range 1 to 3 while
// the fields keep what was set. The flags are or-ed in, which preserves bits already in the
// description.
void SpringJoint::WriteSettings(Kit::DistanceJointDesc& description) const
{
    description.spring.spring = m_Spring;
    description.spring.damper = m_Damper;
    description.minDistance = std::min(m_MinDistance, m_MaxDistance);
    description.maxDistance = std::max(m_MinDistance, m_MaxDistance);
    description.flags |= Kit::kDistanceMaxEnabled | Kit::kDistanceMinEnabled | Kit::kDistanceSpringEnabled;
}

void SpringJoint::Create()
{
    Kit::DistanceJointDesc description;
    // Must come before WriteSettings, or the values read back would overwrite the stored settings.
    ReadBackIfSimulating(description);
    WriteSettings(description);
    if (!FinishDescription(description, 0))
        return;
    ReloadOrCreate(description);
}

// Reading the joint's whole description first means that the load changes the spring and distance
// settings and carries the rest over as it was.
void SpringJoint::ReloadSettings()
{
    if (m_Joint == nullptr)
        return;
    Kit::DistanceJointDesc description;
    joint_detail::ReadBack(*m_Joint, description);
    WriteSettings(description);
    joint_detail::Load(*m_Joint, description);
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = spring;
    ReloadSettings();
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    ReloadSettings();
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    ReloadSettings();
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    ReloadSettings();
}

void SpringJoint::ApplyFrame(int flags)
{
    ApplyFrameWith(Kit::DistanceJointDesc(), flags);
}

void SpringJoint::SetEnableCollision(bool value)
{
    SetEnableCollisionWith(Kit::DistanceJointDesc(), value);
}
} // namespace Zozez
