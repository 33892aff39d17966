#pragma once
// SphereCollider: a sphere shape (class 135) of m_Radius around m_Center; the largest
// absolute axis of the transform's lossy scale scales the radius. Main thread.

#include "Runtime/Physics/Collider.h"

class SphereCollider : public Collider
{
    ZZ_OBJECT_CLASS(SphereCollider, Collider)
public:
    explicit SphereCollider(MemoryLabel label);

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Fits the collider to the game object's local bounds (Reset values without them).
    void ResetFromContext() override;

    AABB GetBounds() override;
    void Create(Rigidbody* ignoredBody) override;
    void ScaleChanged() override;
    bool ComputeShapePose(Transform& colliderTransform, Transform& bodyTransform, KitPose& out) override;
    void TransformChanged(uint32_t mask) override;
    void UpdateStaticPose() override;
    KitCcdSkeleton* CreateSweepSkeleton(float scale) override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetScaledRadius() const;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Radius", then "m_Center"; version 2.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    float m_Radius;
    Vector3f m_Center;
};
