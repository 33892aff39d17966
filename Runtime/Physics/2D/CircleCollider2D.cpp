/*
 * Keeps a circle as radius and centre in local space and turns it into one Box2D circle. Create
 * maps the centre through the matrix from the base class, but takes the radius from the
 * transform's lossy scale, because a circle cannot be stretched unevenly. The radius is clamped
 * both when stored and after scaling. Setters rebuild the fixture only while the collider is in
 * the manager.
 */
#include "Runtime/Physics/2D/CircleCollider2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/2D/IPhysics2D.h"
#include "Runtime/Physics/2D/detail/Collider2DTransfer.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(CircleCollider2D, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(CircleCollider2D)

CircleCollider2D::CircleCollider2D(MemoryLabel label) : Collider2D(label), m_Radius(0.0F)
{
}

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5F;
    m_Center = Vector2f();
}

void CircleCollider2D::ResetFromContext()
{
    Vector3f center;
    Vector3f extents;
    Physics2DServices& services = GetPhysics2DServices();
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner != nullptr && services.calculateLocalBounds != nullptr &&
        services.calculateLocalBounds(*owner, center, extents))
    {
        // The larger half extent wins: extents (2, 0.5) give radius 2, so the circle spans the
        // longer side of the bounds but can reach past the shorter one.
        m_Radius = ClampPhysics2D(std::max(extents.x, extents.y), kMinRadius, kMaxRadius);
        m_Center = Vector2f(center.x, center.y);
    }
    else
    {
        m_Radius = 0.5F;
        m_Center = Vector2f();
    }
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = ClampPhysics2D(m_Radius, kMinRadius, kMaxRadius);
    if (!IsFinite2D(m_Center))
        m_Center = Vector2f();
}

template <class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    TransferVector2Field(transfer, m_Center, "m_Center");
}

void CircleCollider2D::SetRadius(float radius)
{
    m_Radius = ClampPhysics2D(radius, kMinRadius, kMaxRadius);
    if (IsAddedToManager())
        Recreate(true, nullptr);
}

void CircleCollider2D::SetCenter(const Vector2f& center)
{
    m_Center = IsFinite2D(center) ? center : Vector2f();
    if (IsAddedToManager())
        Recreate(true, nullptr);
}

void CircleCollider2D::Create(const Rigidbody2D* ignored)
{
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActive())
        return;
    // Resets the status before building; unlike the box, no shape check follows here, as the clamp
    // keeps the radius positive.
    SetCreationStatus(kCreatedNormally);
    Box2D::Body* body = nullptr;
    Matrix4x4f matrix;
    GetBodyAndMatrix(body, matrix, ignored);
    const Transform* transform = static_cast<Transform*>(owner->GetTransform());
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1.0F, 1.0F, 1.0F);
    Box2D::Shape shape;
    shape.type = Box2D::ShapeType::Circle;
    shape.center = ToBox2D(MapPoint(matrix, m_Center));
    // Radius 0.5 under scale (-3, 2) becomes 1.5. The absolute values keep a mirrored object from
    // giving a negative radius, and the second clamp is needed because scale can push a valid
    // radius out of range: scale 0 yields kMinRadius.
    shape.radius = ClampPhysics2D(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.y)), kMinRadius, kMaxRadius);
    CreateFixtures(Box2D::FixtureDef(), body, &shape, 1);
}
