/*
 * Keeps a box as size and centre in the object's local space and turns it into one four-cornered
 * Box2D polygon. Create asks the base class for the target body and a matrix into its frame, maps
 * the corners, checks them and passes the shape to CreateFixtures. The setters correct their value
 * first, then rebuild the fixture if the collider is in the manager. The stored size stays
 * unscaled, because scale enters only through the matrix.
 */
#include "Runtime/Physics/2D/BoxCollider2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/2D/ConvexPolygon2D.h"
#include "Runtime/Physics/2D/IPhysics2D.h"
#include "Runtime/Physics/2D/detail/Collider2DTransfer.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>

ZZ_IMPLEMENT_OBJECT_CLASS(BoxCollider2D, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(BoxCollider2D)

namespace
{
constexpr float kMinBoxSize = 0.0001F;

// The finite test must come first, since std::max would let a NaN in its first argument through.
// Zero and negative sizes are raised to the minimum: (-2, 3) becomes (0.0001, 3).
Vector2f ConsistentBoxSize(const Vector2f& size)
{
    if (!IsFinite2D(size))
        return Vector2f(1.0F, 1.0F);
    return Vector2f(std::max(size.x, kMinBoxSize), std::max(size.y, kMinBoxSize));
}
} // namespace

BoxCollider2D::BoxCollider2D(MemoryLabel label) : Collider2D(label)
{
}

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0F, 1.0F);
    m_Center = Vector2f();
}

void BoxCollider2D::ResetFromContext()
{
    Vector3f center;
    Vector3f extents;
    Physics2DServices& services = GetPhysics2DServices();
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner != nullptr && services.calculateLocalBounds != nullptr &&
        services.calculateLocalBounds(*owner, center, extents))
    {
        // Extents are half sizes, hence the doubling; z is dropped.
        m_Size = Vector2f(extents.x * 2.0F, extents.y * 2.0F);
        m_Center = Vector2f(center.x, center.y);
    }
    else
    {
        m_Size = Vector2f(1.0F, 1.0F);
        m_Center = Vector2f();
    }
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Size = ConsistentBoxSize(m_Size);
    if (!IsFinite2D(m_Center))
        m_Center = Vector2f();
}

template <class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferVector2Field(transfer, m_Size, "m_Size");
    TransferVector2Field(transfer, m_Center, "m_Center");
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    m_Size = ConsistentBoxSize(size);
    if (IsAddedToManager())
        Recreate(true, nullptr);
}

void BoxCollider2D::SetCenter(const Vector2f& center)
{
    m_Center = IsFinite2D(center) ? center : Vector2f();
    if (IsAddedToManager())
        Recreate(true, nullptr);
}

void BoxCollider2D::Create(const Rigidbody2D* ignored)
{
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActive())
        return;
    // Clears the status of an earlier failed attempt before this one is judged.
    SetCreationStatus(kCreatedNormally);
    Box2D::Body* body = nullptr;
    Matrix4x4f matrix;
    GetBodyAndMatrix(body, matrix, ignored);
    const float hw = m_Size.x * 0.5F;
    const float hh = m_Size.y * 0.5F;
    // Size (2, 1) and centre (1, 0) give x from 0 to 2 and y from -0.5 to 0.5 before mapping.
    // Mapping each corner, not the size, also keeps any skew the matrix holds.
    const Vector2f corners[4] = {
        MapPoint(matrix, Vector2f(m_Center.x - hw, m_Center.y - hh)),
        MapPoint(matrix, Vector2f(m_Center.x + hw, m_Center.y - hh)),
        MapPoint(matrix, Vector2f(m_Center.x + hw, m_Center.y + hh)),
        MapPoint(matrix, Vector2f(m_Center.x - hw, m_Center.y + hh)),
    };
    // Scale can flatten or distort the corners, so they are checked after mapping. On failure the
    // collider has no fixture, and the status tells why.
    if (!IsValidConvexPolygon(corners, 4))
    {
        SetCreationStatus(kNoValidShape);
        return;
    }
    Box2D::Shape shape;
    shape.type = Box2D::ShapeType::Polygon;
    shape.radius = GetPolygonRadius();
    shape.count = 4;
    for (int i = 0; i < 4; ++i)
        shape.vertices[i] = ToBox2D(corners[i]);
    CreateFixtures(Box2D::FixtureDef(), body, &shape, 1);
}
