/*
 * Splits a joint's serialized fields into a head and a tail, so that a joint's own fields can be
 * transferred between them. The order of the calls is the order of the data, so moving one changes
 * the layout.
 */
#pragma once
// The transfer functions shared by the joints: the component part, the anchored head and
// the tail. Included by the joint sources only.

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/JointValues.h"
#include "Runtime/Physics/Rigidbody.h"

namespace Zozez
{
template <class TransferFunction> void Joint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction> void Joint::TransferHead(TransferFunction& transfer, bool withAnchors)
{
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kMetaFlagSettingsField);
    // Without anchors the head ends after the connected body.
    if (!withAnchors)
        return;
    TransferMathField(transfer, m_Anchor, "m_Anchor", kMetaFlagSettingsField, kMetaFlagCompactValue);
    TransferMathField(transfer, m_Axis, "m_Axis", kMetaFlagSettingsField, kMetaFlagCompactValue);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", kMetaFlagSettingsField);
    // A lone bool was just transferred; aligning here puts the connected anchor back on an aligned
    // offset. TransferTail does the same after its bool.
    transfer.Align();
    TransferMathField(transfer, m_ConnectedAnchor, "m_ConnectedAnchor", kMetaFlagSettingsField, kMetaFlagCompactValue);
}

template <class TransferFunction> void Joint::TransferTail(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Align();
}
} // namespace Zozez
