/*
 * Keeps a kit sphere shape in step with a radius and centre held in local units. Create builds the
 * shape from the scaled radius; later changes of scale, radius or loaded data write a fresh scaled
 * radius into the living shape instead of rebuilding it. A new centre goes through
 * TransformChanged, which re-poses the shape. Without a shape the setters still store their
 * values, and the next Create uses them.
 */
#include "Runtime/Physics/SphereCollider.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(SphereCollider, false)

SphereCollider::SphereCollider(MemoryLabel label) : Collider(label), m_Radius(0.0F)
{
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5F;
    m_Center = Vector3f::zero;
}

// Reset runs first so that missing bounds leave its defaults in place. The largest half-size wins:
// extents (1, 2, 3) give radius 3.
void SphereCollider::ResetFromContext()
{
    AABB bounds;
    Reset();
    if (!GetGameObjectLocalBounds(bounds))
        return;
    const Vector3f& e = bounds.m_Extent;
    m_Radius = std::max(e.x, std::max(e.y, e.z));
    m_Center = bounds.m_Center;
}

// A sphere has one radius, so the largest absolute scale axis counts: radius 0.5 under scale (1,
// -3, 2) gives 1.5. The floor of 1e-5 keeps a zero scale or radius from producing an empty sphere.
float SphereCollider::GetScaledRadius() const
{
    Transform* transform = GetTransformPtr();
    const Vector3f scale = Abs(transform ? transform->GetLossyScale() : Vector3f::one);
    return std::max(1e-5F, std::fabs(m_Radius * std::max(scale.x, std::max(scale.y, scale.z))));
}

void SphereCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape)
    {
        m_Shape->SetRadius(GetScaledRadius());
        // This mask does not name kScaleChanged, so the radius is written separately above.
        TransformChanged(kColliderShapeChanged | kPositionRotationChanged);
    }
    Super::AwakeFromLoad(mode);
}

AABB SphereCollider::GetBounds()
{
    Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return Collider::GetBounds();
    const float r = GetScaledRadius();
    return AABB(transform->TransformPoint(m_Center), Vector3f(r, r, r));
}

void SphereCollider::Create(Rigidbody* ignoredBody)
{
    if (m_Shape)
        Cleanup();
    KitShapeDesc description = KitShapeDesc::MakeSphere(GetScaledRadius());
    AttachShape(description, true, ignoredBody);
}

void SphereCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->SetRadius(GetScaledRadius());
    UpdateSweepSkeleton();
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    m_Shape->SetRadius(GetScaledRadius());
    UpdateBodyMass();
    UpdateSweepSkeleton();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    TransformChanged(kColliderShapeChanged | kPositionRotationChanged);
}

bool SphereCollider::ComputeShapePose(Transform& colliderTransform, Transform& bodyTransform, KitPose& out)
{
    return ComputeShapePoseWithCenter(colliderTransform, bodyTransform, m_Center, out);
}

void SphereCollider::UpdateStaticPose()
{
    SetStaticPoseWithCenter(m_Center);
}

void SphereCollider::TransformChanged(uint32_t mask)
{
    Collider::TransformChanged(mask);
    // Tested after the base call, so the pose goes to whatever shape that call left.
    if (m_Shape == nullptr)
        return;
    ApplyPoseAfterMove(mask);
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
}

KitCcdSkeleton* SphereCollider::CreateSweepSkeleton(float scale)
{
    KitSdk* sdk = PhysicsManager::GetSdk();
    if (sdk == nullptr)
        return nullptr;
    const float a = scale * GetScaledRadius();
    // An octahedron approximates the sphere: vertex 0 is the bottom, 5 the top and 1 to 4 the ring
    // between them, each at distance a from the centre. The top fan walks the ring in reverse so
    // that all eight faces wind outwards.
    const float points[6][3] = {{0, -a, 0}, {-a, 0, 0}, {0, 0, -a}, {a, 0, 0}, {0, 0, a}, {0, a, 0}};
    static const uint32_t kTriangles[8][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1},
                                              {5, 2, 1}, {5, 3, 2}, {5, 4, 3}, {5, 1, 4}};
    KitSimpleTriangleMeshDesc description;
    description.numVertices = 6;
    description.numTriangles = 8;
    description.points = points;
    description.triangles = kTriangles;
    return sdk->CreateCcdSkeleton(description);
}
