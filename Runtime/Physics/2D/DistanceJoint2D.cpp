/*
 * Turns a stored distance and a flag into a Box2D joint: a rope when only the maximum counts,
 * otherwise a distance joint. The setters store their value and, when a joint is present, go
 * through ReCreate, which comes back to CreateJoint; without one the value waits for the next
 * creation.
 */
#include "Runtime/Physics/2D/DistanceJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/2D/detail/Joint2DTransfer.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(DistanceJoint2D, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(DistanceJoint2D)

namespace
{
constexpr float kMinDistance = 0.005F;
constexpr float kMaxDistance = 1000000.0F;
} // namespace

DistanceJoint2D::DistanceJoint2D(MemoryLabel label) : AnchoredJoint2D(label), m_Distance(1.0F), m_MaxDistanceOnly(false)
{
}

void DistanceJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1.0F;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Same bounds as in SetDistance, so a distance that came in through Transfer is held to them
    // too once this has run.
    m_Distance = ClampPhysics2D(m_Distance, kMinDistance, kMaxDistance);
}

template <class TransferFunction>
void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
}

void DistanceJoint2D::SetDistance(float distance)
{
    m_Distance = ClampPhysics2D(distance, kMinDistance, kMaxDistance);
    if (GetJoint() != nullptr)
        ReCreate(false);
}

void DistanceJoint2D::SetMaxDistanceOnly(bool maxOnly)
{
    m_MaxDistanceOnly = maxOnly;
    if (GetJoint() != nullptr)
        ReCreate(false);
}

void DistanceJoint2D::CreateJoint()
{
    if (!CanCreateJoint())
        return;
    Box2D::JointDef definition;
    if (m_MaxDistanceOnly)
    {
        definition.type = Box2D::JointType::Rope;
        definition.maxLength = m_Distance;
    }
    else
    {
        definition.type = Box2D::JointType::Distance;
        definition.length = m_Distance;
        // Frequency 0 asks for no spring, so the length is held rigidly.
        definition.frequencyHz = 0.0F;
        definition.dampingRatio = 1.0F;
    }
    FillAnchors(definition);
    // Comes last: the definition must be complete, as the Box2D joint is made from it here and is
    // not edited afterwards.
    CreateJointInWorld(definition);
}
