#include "Runtime/Physics/2D/PolygonCollider2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/2D/IPhysics2D.h"
#include "Runtime/Physics/2D/detail/Collider2DTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(PolygonCollider2D, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)

template <class TransferFunction>
void Polygon2D::Transfer(TransferFunction& transfer)
{
    TransferPathArray(transfer, m_Paths, "m_Paths");
}

namespace
{
void MakePentagon(Polygon2D& polygon, const Vector2f& center, float radius)
{
    const float step = 6.2831855F / 5.0F;
    polygon.SetPathCount(1);
    Vector2f points[5];
    for (int i = 0; i < 5; ++i)
        points[i] = Vector2f(center.x + radius * std::sin(i * step), center.y + radius * std::cos(i * step));
    polygon.SetPath(0, points, 5);
}
} // namespace

PolygonCollider2D::PolygonCollider2D(MemoryLabel label) : PolygonColliderBase2D(label)
{
}

void PolygonCollider2D::Reset()
{
    Super::Reset();
    m_Poly.Clear();
    MakePentagon(m_Poly, Vector2f(), 1.0F);
}

void PolygonCollider2D::ResetFromContext()
{
    Physics2DServices& services = GetPhysics2DServices();
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr)
        return;
    if (services.generateSpriteOutline != nullptr)
    {
        Polygon2D outline;
        if (services.generateSpriteOutline(*owner, outline, 0.25F, 200, true) && outline.GetPathCount() > 0)
        {
            m_Poly = outline;
            return;
        }
    }
    Vector3f center;
    Vector3f extents;
    m_Poly.Clear();
    if (services.calculateLocalBounds != nullptr && services.calculateLocalBounds(*owner, center, extents))
    {
        float radius = std::max(extents.x, extents.y);
        if (!(radius > 0.0F))
            radius = 1.0F;
        MakePentagon(m_Poly, Vector2f(center.x, center.y), radius);
    }
    else
        MakePentagon(m_Poly, Vector2f(), 1.0F);
}

template <class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Poly, "m_Poly");
}

void PolygonCollider2D::SetPaths(const Polygon2D& paths)
{
    m_Poly = paths;
    Recreate(true, nullptr);
}
