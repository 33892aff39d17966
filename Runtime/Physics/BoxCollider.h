#pragma once
// BoxCollider: a box shape (class 65) of full edge lengths m_Size around m_Center in the
// game object's space; the transform's lossy scale is folded into the half extents.
// Main thread.

#include "Runtime/Physics/Collider.h"

class BoxCollider : public Collider
{
    ZZ_OBJECT_CLASS(BoxCollider, Collider)
public:
    explicit BoxCollider(MemoryLabel label);

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Fits the collider to the game object's local bounds (Reset values without them).
    void ResetFromContext() override;

    void Create(Rigidbody* ignoredBody) override;
    void ScaleChanged() override;
    bool ComputeShapePose(Transform& colliderTransform, Transform& bodyTransform, KitPose& out) override;
    void TransformChanged(uint32_t mask) override;
    void UpdateStaticPose() override;
    KitCcdSkeleton* CreateSweepSkeleton(float scale) override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    // Half extents with the transform's scale, as the kit gets them.
    Vector3f GetScaledHalfExtents() const;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Size", then "m_Center"; version 2.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    Vector3f m_Center;
    Vector3f m_Size;
};
