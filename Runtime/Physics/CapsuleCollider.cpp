/*
 * Turns a capsule's radius, height, direction and centre into the dimensions and pose of a kit
 * shape. The kit's capsule lies along its local y axis, so the direction never reaches the
 * dimensions: it is a rotation that GetWorldPose adds, and the bounds, the static pose and the
 * body-relative pose all start from there. GetScaledRadius and GetScaledHeight fold in the
 * transform's scale. Setters store the member first, so a value set while there is no shape is
 * picked up by Create.
 */
#include "Runtime/Physics/CapsuleCollider.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Sine and cosine of 45 degrees, the half angle that a quaternion needs for a quarter turn.
constexpr float kHalfSqrt2 = 0.70710677F;

// Turns the capsule's own axis (local y) onto the chosen direction.
Quaternionf CapsuleDirectionRotation(int32_t direction)
{
    // A quarter turn about z takes +y to -x; the sign does not matter, as a capsule is symmetric
    // end to end. Direction 2 turns about x and takes +y to +z, and any value other than 0 and 2
    // stays on y.
    if (direction == 0)
        return Quaternionf(0.0F, 0.0F, kHalfSqrt2, kHalfSqrt2);
    if (direction == 2)
        return Quaternionf(kHalfSqrt2, 0.0F, 0.0F, kHalfSqrt2);
    return Quaternionf::identity();
}
} // namespace

ZZ_IMPLEMENT_OBJECT_CLASS(CapsuleCollider, false)

CapsuleCollider::CapsuleCollider(MemoryLabel label) : Collider(label), m_Radius(0.0F), m_Height(0.0F), m_Direction(1)
{
}

void CapsuleCollider::Reset()
{
    Super::Reset();
    // With these values the caps use up the whole height, 1 - 2 * 0.5 = 0, so at unit scale the
    // shape is practically a sphere.
    m_Radius = 0.5F;
    m_Height = 1.0F;
    m_Direction = 1;
    m_Center = Vector3f::zero;
}

void CapsuleCollider::ResetFromContext()
{
    AABB bounds;
    // Reset puts the direction back to 1, so the chosen one is saved across the call and survives
    // even when there are no bounds.
    const int32_t direction = m_Direction;
    Reset();
    m_Direction = direction;
    if (!GetGameObjectLocalBounds(bounds))
        return;
    const Vector3f& e = bounds.m_Extent;
    // The larger horizontal half length becomes the radius and the doubled y half length the full
    // height: an extent of (0.5, 1, 0.3) gives radius 0.5 and height 2.
    m_Radius = std::max(e.x, e.z);
    m_Height = 2.0F * e.y;
    m_Center = bounds.m_Center;
}

float CapsuleCollider::GetScaledRadius() const
{
    Transform* transform = GetTransformPtr();
    const Vector3f scale = transform ? transform->GetLossyScale() : Vector3f::one;
    const float m = std::max(std::fabs(scale.x), std::fabs(scale.z));
    // The floor keeps the radius above zero when the radius or the scale is zero. With radius 0.5
    // and scale (2, 1, -3) the factor is 3 and the result 1.5.
    return std::max(1e-5F, m_Radius * m);
}

// Takes both caps off the scaled full height: height 3 and radius 0.5 under scale (2, 1, 1) give 3
// - 2 * 0.5 * 2 = 1.
float CapsuleCollider::GetScaledHeight() const
{
    Transform* transform = GetTransformPtr();
    const Vector3f scale = transform ? transform->GetLossyScale() : Vector3f::one;
    const float m = std::max(std::fabs(scale.x), std::fabs(scale.z));
    // The unbounded scaled radius: a capsule shorter than its diameter gets the minimum height.
    return std::max(1e-5F, std::max(1e-5F, std::fabs(m_Height * scale.y)) - 2.0F * m_Radius * m);
}

void CapsuleCollider::GetWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
    {
        position = m_Center;
        rotation = CapsuleDirectionRotation(m_Direction);
        return;
    }
    position = transform->TransformPoint(m_Center);
    // The direction's rotation stands on the right so that it acts first, in the capsule's own
    // frame, before the transform's rotation.
    rotation = transform->GetRotation() * CapsuleDirectionRotation(m_Direction);
}

void CapsuleCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape)
    {
        m_Shape->SetRadius(GetScaledRadius());
        m_Shape->SetHeight(GetScaledHeight());
        TransformChanged(kColliderShapeChanged | kPositionRotationChanged);
    }
    Super::AwakeFromLoad(mode);
}

AABB CapsuleCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    Vector3f position;
    Quaternionf rotation;
    GetWorldPose(position, rotation);
    // A capsule is a sphere swept along a segment, so the box around the two cap centres, grown by
    // the radius, encloses it at any rotation. Upright at the origin with a half height of 1 and
    // radius 0.5, it spans y from -1.5 to 1.5.
    const float halfHeight = GetScaledHeight() * 0.5F;
    const float r = GetScaledRadius();
    const Vector3f a = position + RotateVectorByQuat(rotation, Vector3f(0.0F, halfHeight, 0.0F));
    const Vector3f b = position + RotateVectorByQuat(rotation, Vector3f(0.0F, -halfHeight, 0.0F));
    const Vector3f minimum = Min(a, b) - Vector3f(r, r, r);
    const Vector3f maximum = Max(a, b) + Vector3f(r, r, r);
    return AABB((minimum + maximum) * 0.5F, (maximum - minimum) * 0.5F);
}

void CapsuleCollider::Create(Rigidbody* ignoredBody)
{
    if (m_Shape)
        Cleanup();
    KitShapeDesc description = KitShapeDesc::MakeCapsule(GetScaledRadius(), GetScaledHeight());
    AttachShape(description, true, ignoredBody);
}

void CapsuleCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    // Both dimensions are pushed because the x and z scales also change the height, through the
    // caps taken off it.
    m_Shape->SetRadius(GetScaledRadius());
    m_Shape->SetHeight(GetScaledHeight());
    UpdateSweepSkeleton();
}

void CapsuleCollider::SetRadius(float radius)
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

void CapsuleCollider::SetHeight(float height)
{
    if (height == m_Height)
        return;
    m_Height = height;
    if (m_Shape == nullptr)
        return;
    m_Shape->SetHeight(GetScaledHeight());
    UpdateBodyMass();
    UpdateSweepSkeleton();
}

void CapsuleCollider::SetDirection(int32_t direction)
{
    if (direction == m_Direction)
        return;
    m_Direction = direction;
    // Neither the radius nor the height depends on the direction, so no dimension is pushed here.
    TransformChanged(kColliderShapeChanged);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    TransformChanged(kColliderShapeChanged | kPositionRotationChanged);
}

bool CapsuleCollider::ComputeShapePose(Transform&, Transform& bodyTransform, KitPose& out)
{
    Vector3f position;
    Quaternionf rotation;
    GetWorldPose(position, rotation);
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    bodyTransform.GetPositionAndRotation(bodyPosition, bodyRotation);
    // The inverse body pose brings the world pose into the body's frame: with an unrotated body at
    // (1, 0, 0), a capsule at (1, 2, 0) gets the offset (0, 2, 0). The result is written even when
    // the finite check fails, so callers must look at the return value.
    out = MakeKitPose(bodyPosition, bodyRotation).Inverse() * MakeKitPose(position, rotation);
    return CheckShapePoseFinite(out);
}

void CapsuleCollider::UpdateStaticPose()
{
    if (m_Shape == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetWorldPose(position, rotation);
    const KitPose pose = MakeKitPose(position, rotation);
    // A pose that fails the check is dropped, and the shape keeps the one it had.
    if (CheckShapePoseFinite(pose))
        m_Shape->SetGlobalPose(pose);
}

void CapsuleCollider::TransformChanged(uint32_t mask)
{
    Collider::TransformChanged(mask);
    if (m_Shape == nullptr)
        return;
    ApplyPoseAfterMove(mask);
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
}

KitCcdSkeleton* CapsuleCollider::CreateSweepSkeleton(float scale)
{
    KitSdk* sdk = PhysicsManager::GetSdk();
    if (sdk == nullptr)
        return nullptr;
    const float a = scale * GetScaledRadius();
    const float h = scale * GetScaledHeight();
    // Point 0 is the bottom tip, 1 to 4 the lower ring, 5 to 8 the upper ring in the same order,
    // and 9 the top tip. The triangles rely on this order: four at the bottom, eight around the
    // side and four at the top. The points run along local y, as the direction belongs to the
    // pose.
    const float points[10][3] = {{0, -a - h, 0}, {-a, -h, 0}, {0, -h, -a}, {a, -h, 0}, {0, -h, a},
                                 {-a, h, 0},     {0, h, -a},  {a, h, 0},   {0, h, a},  {0, h + a, 0}};
    static const uint32_t kTriangles[16][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {1, 5, 6}, {1, 6, 2},
                                               {2, 6, 7}, {2, 7, 3}, {3, 7, 8}, {3, 8, 4}, {4, 8, 5}, {4, 5, 1},
                                               {9, 6, 5}, {9, 7, 6}, {9, 8, 7}, {9, 5, 8}};
    KitSimpleTriangleMeshDesc description;
    description.numVertices = 10;
    description.numTriangles = 16;
    description.points = points;
    description.triangles = kTriangles;
    return sdk->CreateCcdSkeleton(description);
}
