/*
 * Stores the two anchors of a joint in unscaled local units and hands them to Box2D scaled. Box2D
 * bodies have no scale, so FillAnchors multiplies it in, and a changed anchor reaches a live joint
 * only by making the joint again.
 */
#include "Runtime/Physics/2D/AnchoredJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/2D/detail/Joint2DTransfer.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(AnchoredJoint2D, true)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(AnchoredJoint2D)

void AnchoredJoint2D::Reset()
{
    Super::Reset();
    m_Anchor = Vector2f();
    m_ConnectedAnchor = Vector2f();
}

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsFinite2D(m_Anchor))
        m_Anchor = Vector2f();
    if (!IsFinite2D(m_ConnectedAnchor))
        m_ConnectedAnchor = Vector2f();
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    // Without a live joint the value is just stored, for FillAnchors to read at the next creation.
    if (GetJoint() != nullptr)
        ReCreate(false);
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (GetJoint() != nullptr)
        ReCreate(false);
}

// Scales per axis: anchor (1, 2) under own scale (2, 3) becomes (2, 6).
void AnchoredJoint2D::FillAnchors(Box2D::JointDef& definition) const
{
    const Vector2f scaleA = GetOwnScale();
    const Vector2f scaleB = GetConnectedScale();
    definition.localAnchorA = Box2D::Vec2{m_Anchor.x * scaleA.x, m_Anchor.y * scaleA.y};
    definition.localAnchorB = Box2D::Vec2{m_ConnectedAnchor.x * scaleB.x, m_ConnectedAnchor.y * scaleB.y};
}
