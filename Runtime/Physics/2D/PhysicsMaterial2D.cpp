#include "Runtime/Physics/2D/PhysicsMaterial2D.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(PhysicsMaterial2D, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)

PhysicsMaterial2D::PhysicsMaterial2D(MemoryLabel label) : NamedObject(label), m_Friction(0.4F), m_Bounciness(0.0F)
{
}

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    m_Friction = 0.4F;
    m_Bounciness = 0.0F;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Friction = ClampPhysics2D(m_Friction, 0.0F, kMaxValue);
    m_Bounciness = ClampPhysics2D(m_Bounciness, 0.0F, kMaxValue);
}

template <class TransferFunction>
void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Friction, "friction", kMetaFlagSettingsField);
    transfer.Transfer(m_Bounciness, "bounciness", kMetaFlagSettingsField);
}
