#pragma once
// The 2D joint bases' transfers, for the concrete joints' transfer functions.

#include "Runtime/Physics/2D/AnchoredJoint2D.h"
#include "Runtime/Physics/2D/Joint2D.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "Runtime/Physics/2D/detail/Physics2DTransfer.h"

// The serialized order (collide connected, then the reference) differs from memory.
template <class TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CollideConnected, "m_CollideConnected");
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
}

template <class TransferFunction>
void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferVector2Field(transfer, m_Anchor, "m_Anchor");
    TransferVector2Field(transfer, m_ConnectedAnchor, "m_ConnectedAnchor");
}
