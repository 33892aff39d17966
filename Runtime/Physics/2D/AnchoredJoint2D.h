#pragma once
// AnchoredJoint2D: the abstract base of the 2D joints with an anchor in their own body
// and one in the connected body (or in the world without one). Main thread only.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics/2D/Joint2D.h"

class AnchoredJoint2D : public Joint2D
{
    ZZ_OBJECT_CLASS(AnchoredJoint2D, Joint2D)
public:
    explicit AnchoredJoint2D(MemoryLabel label) : Joint2D(label) {}
    ~AnchoredJoint2D() override = default;

    // Both anchors (0, 0).
    void Reset() override;
    // A non-finite anchor becomes (0, 0).
    void CheckConsistency() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const Vector2f& GetAnchor() const { return m_Anchor; }
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    // Store the value and re-create a present joint.
    virtual void SetAnchor(const Vector2f& anchor);
    virtual void SetConnectedAnchor(const Vector2f& anchor);

protected:
    // Local anchors A and B, scaled by the two transforms' lossy scales.
    void FillAnchors(Box2D::JointDef& definition) const;

private:
    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};
