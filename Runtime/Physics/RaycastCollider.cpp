/*
 * Keeps a downward capsule shape in step with a transform, a centre and a length. Create builds
 * the shape; later changes go through TransformChanged, which has the base class place it again
 * and renews the height when the scale changed. ComputeShapePose gives the pose relative to a
 * body, while UpdateStaticPose moves the shape's actor itself, both from WorldPose. The setters
 * also work without a shape: the values wait in the members until Create reads them.
 */
#include "Runtime/Physics/RaycastCollider.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Physics/PhysicsTransfer.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(RaycastCollider, false)

template <class TransferFunction> void RaycastCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferMathField(transfer, m_Center, "m_Center", 0);
    transfer.Transfer(m_Length, "m_Length");
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(RaycastCollider)

RaycastCollider::RaycastCollider(MemoryLabel label) : Collider(label), m_Center(Vector3f::zero), m_Length(1.0F) {}

void RaycastCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_Length = 1.0F;
}

void RaycastCollider::ResetFromContext()
{
    AABB bounds;
    Reset();
    if (!GetGameObjectLocalBounds(bounds))
        return;
    m_Length = bounds.m_Extent.y;
    m_Center = bounds.m_Center;
}

// Length 2 at a y scale of -0.5 gives 1, and length 0 gives 1e-5. Without a transform the scale
// counts as 1.
float RaycastCollider::GetScaledLength() const
{
    Transform* transform = GetTransformPtr();
    const float sy = transform ? transform->GetLossyScale().y : 1.0F;
    return std::max(1e-5F, std::fabs(m_Length * sy));
}

void RaycastCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape)
    {
        // The mask passed below names position and rotation only, so TransformChanged would leave
        // the height alone; it is set here.
        m_Shape->SetHeight(GetScaledLength());
        TransformChanged(kPositionRotationChanged);
    }
    Super::AwakeFromLoad(mode);
}

void RaycastCollider::SetIsTrigger(bool trigger)
{
    // Compared before the base call, while m_IsTrigger still holds the old value. Create picks the
    // radius from that flag, hence the rebuild on a change.
    const bool changed = (m_IsTrigger != 0) != trigger;
    Collider::SetIsTrigger(trigger);
    if (changed)
        ReCreate();
}

void RaycastCollider::Create(Rigidbody* ignoredBody)
{
    // Drops the old shape first, so that calling Create again does not leave two.
    if (m_Shape)
        Cleanup();
    KitShapeDesc description = KitShapeDesc::MakeCapsule(m_IsTrigger ? 0.05F : 1e-5F, GetScaledLength());
    description.capsuleFlags = Kit::kCapsuleSweptShape;
    AttachShape(description, true, ignoredBody);
    // The pose the shared attach gives is the transform's; put the capsule below the centre.
    TransformChanged(kPositionRotationChanged);
}

bool RaycastCollider::WorldPose(KitPose& out) const
{
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return false;
    // The offset is taken in local space, so TransformPoint scales it too: centre 0, length 1 and
    // y scale 2 put the capsule's middle 1 unit below the transform, half of the scaled length 2.
    const Vector3f position = transform->TransformPoint(Vector3f(m_Center.x, m_Center.y - m_Length * 0.5F, m_Center.z));
    // Half a turn about x: the capsule's sweep axis points down.
    const Quaternionf flip(1.0F, 0.0F, 0.0F, std::cos(3.14159265F * 0.5F));
    out = MakeKitPose(position, transform->GetRotation() * flip);
    return true;
}

bool RaycastCollider::ComputeShapePose(Transform&, Transform& bodyTransform, KitPose& out)
{
    KitPose world;
    if (!WorldPose(world))
        return false;
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    bodyTransform.GetPositionAndRotation(bodyPosition, bodyRotation);
    // Takes the body's pose out of the world pose: an unrotated body at y 5 and a capsule at y 4.5
    // give a local y of -0.5.
    out = MakeKitPose(bodyPosition, bodyRotation).Inverse() * world;
    return CheckShapePoseFinite(out);
}

// Writes the capsule's pose to the whole actor, so it suits an actor that stands for this collider
// alone; a shared body would be moved to the capsule.
void RaycastCollider::UpdateStaticPose()
{
    KitPose world;
    if (m_Shape && WorldPose(world) && CheckShapePoseFinite(world))
        m_Shape->GetActor().SetGlobalPose(world);
}

void RaycastCollider::TransformChanged(uint32_t mask)
{
    if (m_Shape == nullptr)
        return;
    ApplyShapePose();
    if ((mask & kScaleChanged) != 0)
        m_Shape->SetHeight(GetScaledLength());
}

void RaycastCollider::SetLength(float length)
{
    m_Length = length;
    if (m_Shape)
        m_Shape->SetHeight(GetScaledLength());
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    TransformChanged(kPositionRotationChanged);
}
