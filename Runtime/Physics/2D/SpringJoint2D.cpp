/*
 * Three clamped settings are copied into a Box2D distance joint definition. Box2D gets them only
 * through CreateJoint, so each setter stores its value and rebuilds a joint that is present.
 */
#include "Runtime/Physics/2D/SpringJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/2D/detail/Joint2DTransfer.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(SpringJoint2D, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)

namespace
{
// Keeps the rest length above zero: SetDistance(0) stores 0.005.
constexpr float kMinSpringDistance = 0.005F;
constexpr float kMaxSpringValue = 1000000.0F;
} // namespace

SpringJoint2D::SpringJoint2D(MemoryLabel label)
    : AnchoredJoint2D(label), m_Distance(1.0F), m_DampingRatio(0.0F), m_Frequency(1.0F)
{
}

void SpringJoint2D::Reset()
{
    Super::Reset();
    m_Distance = 1.0F;
    m_DampingRatio = 0.0F;
    m_Frequency = 1.0F;
}

// Loaded values get the same ranges as the setters use, so a range changed here must be changed
// there too.
void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = ClampPhysics2D(m_Distance, kMinSpringDistance, kMaxSpringValue);
    m_DampingRatio = ClampPhysics2D(m_DampingRatio, 0.0F, 1.0F);
    m_Frequency = ClampPhysics2D(m_Frequency, 0.0F, kMaxSpringValue);
}

// The names are the keys of the serialized data and the order is its layout.
template <class TransferFunction>
void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
}

void SpringJoint2D::SetDistance(float distance)
{
    m_Distance = ClampPhysics2D(distance, kMinSpringDistance, kMaxSpringValue);
    if (GetJoint() != nullptr)
        ReCreate(false);
}

// The ratio stops at 1, which is critical damping: 1.5 is stored as 1.
void SpringJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = ClampPhysics2D(ratio, 0.0F, 1.0F);
    if (GetJoint() != nullptr)
        ReCreate(false);
}

void SpringJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampPhysics2D(frequency, 0.0F, kMaxSpringValue);
    if (GetJoint() != nullptr)
        ReCreate(false);
}

// When creation is not possible nothing is built, and the stored settings wait for the next call.
void SpringJoint2D::CreateJoint()
{
    if (!CanCreateJoint())
        return;
    Box2D::JointDef definition;
    definition.type = Box2D::JointType::Distance;
    definition.length = m_Distance;
    definition.frequencyHz = m_Frequency;
    definition.dampingRatio = m_DampingRatio;
    // The anchors have to be in the definition before it is handed to the world in the next step.
    FillAnchors(definition);
    CreateJointInWorld(definition);
}
