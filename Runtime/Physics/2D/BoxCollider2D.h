#pragma once
// BoxCollider2D: one box polygon of a size and centre, scaled and rotated with the
// transform into the body's frame. Main thread only.

#include "Runtime/Physics/2D/Collider2D.h"

class BoxCollider2D : public Collider2D
{
    ZZ_OBJECT_CLASS(BoxCollider2D, Collider2D)
public:
    explicit BoxCollider2D(MemoryLabel label);
    ~BoxCollider2D() override = default;

    // Size (1, 1), centre (0, 0).
    void Reset() override;
    // Size and centre from the game object's local bounds when it has any.
    void ResetFromContext() override;
    // A non-finite size becomes (1, 1), each component at least 1e-4; a non-finite centre (0, 0).
    void CheckConsistency() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Create(const Rigidbody2D* ignored) override;

    const Vector2f& GetSize() const { return m_Size; }
    const Vector2f& GetCenter() const { return m_Center; }
    // Store the value (corrected as CheckConsistency does) and re-create.
    void SetSize(const Vector2f& size);
    void SetCenter(const Vector2f& center);

private:
    Vector2f m_Size;
    Vector2f m_Center;
};
