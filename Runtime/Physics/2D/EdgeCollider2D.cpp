/*
 * Turns a stored line of points into edge fixtures: the points are mapped by the matrix that comes
 * with the body, near-duplicates in sequence are dropped, and each remaining pair of neighbours
 * becomes a segment. SetPoints replaces the points and rebuilds, while Create does the building
 * and records the outcome in the creation status. m_Points keeps the points as given, so the
 * dropping is done afresh on every Create.
 */
#include "Runtime/Physics/2D/EdgeCollider2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/2D/IPhysics2D.h"
#include "Runtime/Physics/2D/detail/Collider2DTransfer.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Physics/2D/detail/ScratchBuffer2D.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <vector>

ZZ_IMPLEMENT_OBJECT_CLASS(EdgeCollider2D, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(EdgeCollider2D)

namespace
{
// A squared distance, equal to about 0.0071 units.
constexpr float kEdgeWeldDistanceSquared = 5.0249997e-5F;
// About 2000 bytes of points on the stack.
constexpr size_t kStackPoints = 250;

float EdgeDistanceSquared(const Vector2f& a, const Vector2f& b)
{
    const Vector2f d = a - b;
    return Dot(d, d);
}
} // namespace

EdgeCollider2D::EdgeCollider2D(MemoryLabel label) : Collider2D(label)
{
}

void EdgeCollider2D::Reset()
{
    Super::Reset();
    m_Points.assign({Vector2f(-0.5F, 0.0F), Vector2f(0.5F, 0.0F)});
}

// Lays a horizontal line through the centre of the object's local bounds: centre (1, 2) with
// extents.x 3 gives (-2, 2) to (4, 2). Without an owner, the bounds service or any bounds, the
// present points stay.
void EdgeCollider2D::ResetFromContext()
{
    Vector3f center;
    Vector3f extents;
    Physics2DServices& services = GetPhysics2DServices();
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || services.calculateLocalBounds == nullptr ||
        !services.calculateLocalBounds(*owner, center, extents))
        return;
    if (extents.x < kEdgeWeldDistanceSquared)
    {
        const Vector2f points[2] = {Vector2f(-0.5F, 0.0F), Vector2f(0.5F, 0.0F)};
        SetPoints(points, 2);
        return;
    }
    const Vector2f points[2] = {Vector2f(center.x - extents.x, center.y), Vector2f(center.x + extents.x, center.y)};
    SetPoints(points, 2);
}

template <class TransferFunction>
void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferPointArray(transfer, m_Points, "m_Points");
}

// Checks the count but not the spacing: two equal points are stored and return true, and it is
// Create that then sets kNoValidShape.
bool EdgeCollider2D::SetPoints(const Vector2f* points, int count)
{
    if (points == nullptr || count < 2)
        return false;
    m_Points.assign(points, points + count);
    Recreate(true, nullptr);
    return true;
}

void EdgeCollider2D::Create(const Rigidbody2D* ignored)
{
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActive())
        return;
    // Set before the checks, so that each failure below only has to overwrite it.
    SetCreationStatus(kCreatedNormally);
    if (m_Points.size() < 2)
    {
        SetCreationStatus(kNoValidShape);
        return;
    }
    Box2D::Body* body = nullptr;
    Matrix4x4f matrix;
    GetBodyAndMatrix(body, matrix, ignored);

    ScratchBuffer2D<Vector2f, kStackPoints> mapped(m_Points.size());
    size_t kept = 0;
    for (const Vector2f& point : m_Points)
    {
        // Mapping comes first so that the spacing is judged at mapped size: points 0.01 apart
        // under a matrix that halves lengths are 0.005 apart and weld.
        const Vector2f p = MapPoint(matrix, point);
        // Looks at the last kept point only, so a line that ends where it began keeps both ends.
        if (kept > 0 && EdgeDistanceSquared(p, mapped[kept - 1]) <= kEdgeWeldDistanceSquared)
            continue;
        mapped[kept++] = p;
    }
    bool valid = kept >= 2;
    // A NaN coordinate slips through the welding test, because comparisons with NaN are false, but
    // fails this one and ends as kNoValidShape.
    for (size_t i = 1; valid && i < kept; ++i)
        valid = EdgeDistanceSquared(mapped[i], mapped[i - 1]) >= kEdgeWeldDistanceSquared;
    if (!valid)
    {
        SetCreationStatus(kNoValidShape);
        return;
    }
    // One two-sided edge per segment: the library's chains only collide on one side.
    std::vector<Box2D::Shape> edges(kept - 1);
    const float radius = GetPolygonRadius();
    // Four kept points give the three edges 0-1, 1-2 and 2-3; the line is not closed.
    for (size_t i = 0; i + 1 < kept; ++i)
    {
        edges[i].type = Box2D::ShapeType::Edge;
        edges[i].radius = radius;
        edges[i].count = 2;
        edges[i].vertices[0] = ToBox2D(mapped[i]);
        edges[i].vertices[1] = ToBox2D(mapped[i + 1]);
    }
    CreateFixtures(Box2D::FixtureDef(), body, edges.data(), static_cast<int>(edges.size()));
}
