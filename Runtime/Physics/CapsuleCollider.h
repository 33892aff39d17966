#pragma once
// CapsuleCollider: a capsule shape (class 136) of m_Radius and full height m_Height along
// the axis m_Direction (0 x, 1 y, 2 z) around m_Center. The y scale always scales the
// height and the larger of the x and z scales the radius, whatever the direction.
// Main thread.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Physics/Collider.h"

class CapsuleCollider : public Collider
{
    ZZ_OBJECT_CLASS(CapsuleCollider, Collider)
public:
    explicit CapsuleCollider(MemoryLabel label);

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
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    int32_t GetDirection() const { return m_Direction; }
    void SetDirection(int32_t direction);
    float GetScaledRadius() const;
    // The kit's height: the distance between the cap centres.
    float GetScaledHeight() const;
    // World position and rotation of the capsule's own frame (its axis along local y).
    void GetWorldPose(Vector3f& position, Quaternionf& rotation) const;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Radius", "m_Height", "m_Direction", "m_Center".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    float m_Radius;
    float m_Height;
    int32_t m_Direction;
    Vector3f m_Center;
};
