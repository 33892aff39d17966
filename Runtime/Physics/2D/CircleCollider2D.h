#pragma once
// CircleCollider2D: one circle of a radius and centre; the radius grows with the larger
// of the transform's x and y scale. Main thread only.

#include "Runtime/Physics/2D/Collider2D.h"

class CircleCollider2D : public Collider2D
{
    ZZ_OBJECT_CLASS(CircleCollider2D, Collider2D)
public:
    static constexpr float kMinRadius = 0.0001F;
    static constexpr float kMaxRadius = 1000000.0F;

    explicit CircleCollider2D(MemoryLabel label);
    ~CircleCollider2D() override = default;

    // Radius 0.5, centre (0, 0).
    void Reset() override;
    void ResetFromContext() override;
    // Radius into [1e-4, 1e6]; a non-finite centre becomes (0, 0).
    void CheckConsistency() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Create(const Rigidbody2D* ignored) override;

    float GetRadius() const { return m_Radius; }
    const Vector2f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    void SetCenter(const Vector2f& center);

private:
    float m_Radius;
    Vector2f m_Center;
};
