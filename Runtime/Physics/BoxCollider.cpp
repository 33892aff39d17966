/*
 * Turns a box's size, centre and transform scale into the dimensions and pose of a kit shape. Size
 * and scale go into the half extents, while the centre goes only into the pose. The members hold
 * the settings whether or not a shape exists: Create builds the shape from them, and later changes
 * are pushed into a present shape.
 */
#include "Runtime/Physics/BoxCollider.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(BoxCollider, false)

BoxCollider::BoxCollider(MemoryLabel label) : Collider(label)
{
}

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_Size = Vector3f::one;
}

void BoxCollider::ResetFromContext()
{
    AABB bounds;
    // Reset comes first so that the early return leaves a unit box at the origin.
    Reset();
    if (!GetGameObjectLocalBounds(bounds))
        return;
    // The bounds hold half lengths, m_Size full ones: an extent of (0.5, 1, 2) gives the size (1,
    // 2, 4).
    m_Size = bounds.m_Extent * 2.0F;
    m_Center = bounds.m_Center;
}

Vector3f BoxCollider::GetScaledHalfExtents() const
{
    Transform* transform = GetTransformPtr();
    const Vector3f scale = transform ? transform->GetLossyScale() : Vector3f::one;
    // Abs keeps a mirrored transform from giving negative extents: scale (2, 1, -1) with size (1,
    // 1, 3) gives (1, 0.5, 1.5).
    return Abs(Scale(scale, m_Size)) * 0.5F;
}

void BoxCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape)
    {
        m_Shape->SetDimensions(ToKit(GetScaledHalfExtents()));
        TransformChanged(kColliderShapeChanged | kPositionRotationChanged);
    }
    Super::AwakeFromLoad(mode);
}

void BoxCollider::Create(Rigidbody* ignoredBody)
{
    if (m_Shape)
        Cleanup();
    KitShapeDesc description = KitShapeDesc::MakeBox(ToKit(GetScaledHalfExtents()));
    AttachShape(description, true, ignoredBody);
}

void BoxCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->SetDimensions(ToKit(GetScaledHalfExtents()));
    UpdateSweepSkeleton();
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size == m_Size)
        return;
    // Stored before the shape check, so a size set without a shape is used by the next Create.
    m_Size = size;
    if (m_Shape == nullptr)
        return;
    m_Shape->SetDimensions(ToKit(GetScaledHalfExtents()));
    UpdateBodyMass();
    UpdateSweepSkeleton();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    // Moving the centre leaves the extents alone, so only the pose path runs; without a shape,
    // TransformChanged stops after the base call.
    TransformChanged(kColliderShapeChanged | kPositionRotationChanged);
}

bool BoxCollider::ComputeShapePose(Transform& colliderTransform, Transform& bodyTransform, KitPose& out)
{
    return ComputeShapePoseWithCenter(colliderTransform, bodyTransform, m_Center, out);
}

void BoxCollider::UpdateStaticPose()
{
    SetStaticPoseWithCenter(m_Center);
}

void BoxCollider::TransformChanged(uint32_t mask)
{
    Collider::TransformChanged(mask);
    if (m_Shape == nullptr)
        return;
    ApplyPoseAfterMove(mask);
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
}

KitCcdSkeleton* BoxCollider::CreateSweepSkeleton(float scale)
{
    KitSdk* sdk = PhysicsManager::GetSdk();
    if (sdk == nullptr)
        return nullptr;
    const Vector3f e = GetScaledHalfExtents() * scale;
    // A corner's index encodes its signs: adding 4 makes x negative, 2 makes y positive and 1
    // makes z positive, so corner 5 is (-x, -y, +z). The triangle table relies on this order, with
    // two triangles for each face.
    const float points[8][3] = {{e.x, -e.y, -e.z}, {e.x, -e.y, e.z},  {e.x, e.y, -e.z},  {e.x, e.y, e.z},
                                {-e.x, -e.y, -e.z}, {-e.x, -e.y, e.z}, {-e.x, e.y, -e.z}, {-e.x, e.y, e.z}};
    static const uint32_t kTriangles[12][3] = {{0, 1, 3}, {0, 3, 2}, {3, 7, 6}, {3, 6, 2}, {1, 5, 7}, {1, 7, 3},
                                               {4, 6, 7}, {4, 7, 5}, {1, 0, 4}, {5, 1, 4}, {4, 0, 2}, {4, 2, 6}};
    KitSimpleTriangleMeshDesc description;
    description.numVertices = 8;
    description.numTriangles = 12;
    description.points = points;
    description.triangles = kTriangles;
    return sdk->CreateCcdSkeleton(description);
}
