#pragma once
// The 2D collider base's transfer, for the concrete colliders' transfer functions.

#include "Runtime/Physics/2D/Collider2D.h"
#include "Runtime/Physics/2D/PhysicsMaterial2D.h"
#include "Runtime/Physics/2D/detail/Physics2DTransfer.h"

template <class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Align();
}
