#pragma once
// EdgeCollider2D: an open line of points. Box2D 2.4's chains collide on one side only,
// so the line is made of one two-sided edge fixture per segment. Main thread only.

#include "Runtime/Physics/2D/Collider2D.h"

class EdgeCollider2D : public Collider2D
{
    ZZ_OBJECT_CLASS(EdgeCollider2D, Collider2D)
public:
    using PointArray = std::vector<Vector2f, LabelAllocator<Vector2f, kMemDynamicArray>>;

    explicit EdgeCollider2D(MemoryLabel label);
    ~EdgeCollider2D() override = default;

    // Points (-0.5, 0) and (0.5, 0).
    void Reset() override;
    void ResetFromContext() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Create(const Rigidbody2D* ignored) override;

    const PointArray& GetPoints() const { return m_Points; }
    // False for fewer than 2 points (nothing changes); else replaces them and re-creates.
    bool SetPoints(const Vector2f* points, int count);

private:
    PointArray m_Points;
};
