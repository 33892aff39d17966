#pragma once
// RaycastCollider (class 140): a legacy collider that touches the world along a short
// line below its centre: a swept capsule of tiny radius whose axis points down. A rigid
// body does not count it when deriving its mass. Main thread.

#include "Runtime/Physics/Collider.h"

class RaycastCollider : public Collider
{
    ZZ_OBJECT_CLASS(RaycastCollider, Collider)
public:
    explicit RaycastCollider(MemoryLabel label);

    void Reset() override;
    // Fits the collider to the game object's local bounds (Reset values without them).
    void ResetFromContext() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // The capsule is rebuilt: a trigger gets a thicker one.
    void SetIsTrigger(bool trigger) override;
    void Create(Rigidbody* ignoredBody) override;
    bool ComputeShapePose(Transform& colliderTransform, Transform& bodyTransform, KitPose& out) override;
    void TransformChanged(uint32_t mask) override;
    void UpdateStaticPose() override;

    void SetLength(float length);
    void SetCenter(const Vector3f& center);
    float GetLength() const { return m_Length; }
    const Vector3f& GetCenter() const { return m_Center; }
    // |length x lossy scale y|, at least 1e-5.
    float GetScaledLength() const;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Center", "m_Length".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // The capsule's world pose: below the centre, turned so that its sweep points down.
    bool WorldPose(KitPose& out) const;

    Vector3f m_Center;
    float m_Length;
};
