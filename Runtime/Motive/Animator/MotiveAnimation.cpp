/*
 * Turns an animator's skeleton pose into matrices for skinned meshes. Bones are named by path
 * hashes, which are resolved to skeleton nodes; node indices then select matrices, either plain or
 * combined with a base matrix and bind poses in the job. The plain matrices come from the
 * evaluated pose if there is one, otherwise from a temporary pose built from the avatar's default.
 * Object arguments are cast without a check, so they have to be Animators.
 */
#include "Runtime/Motive/Animator/MotiveAnimation.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Motive/Animator/Animator.h"
#include "Runtime/Motive/AvatarConstant.h"
#include "Runtime/Motive/Assets/Avatar.h"
#include "Runtime/Motive/Evaluation/Float4Math.h"
#include "Runtime/Motive/Evaluation/SkeletonPoseOps.h"

namespace
{
constexpr const char* kBonesDoNotMatch =
    "The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is generated in "
    "optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.";

Matrix4x4f MatrixOf(const motive::xform& x)
{
    // Normalized first, since a quaternion that is not of unit length would distort the rotation
    // part.
    const motive::math::vec4 q = motive::math::Normalize4(motive::math::Load(x.q));
    Matrix4x4f m;
    m.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(q[0], q[1], q[2], q[3]), Vector3f(x.s.x, x.s.y, x.s.z));
    return m;
}

void FillMatrices(const motive::SkeletonPose& pose, const uint16_t* indices, int32_t count, Matrix4x4f* output)
{
    // An index past the end of the pose gives the identity, for example index 40 in a pose of 30
    // nodes.
    for (int32_t i = 0; i < count; ++i)
        output[i] = indices[i] < pose.m_X.m_Count ? MatrixOf(pose.m_X[indices[i]]) : Matrix4x4f::identity;
}

int32_t BoneMatrixJob(void* user)
{
    const BoneMatrixJobRecord& record = *static_cast<const BoneMatrixJobRecord*>(user);
    // The output array first receives the node matrices and is then rewritten in place as base *
    // node * bind pose, so the bind pose acts on a vertex first. The local m holds the
    // intermediate product, so neither multiplication writes to a matrix it is reading.
    FillMatrices(*record.pose, record.indices, record.count, record.output);
    for (int32_t i = 0; i < record.count; ++i)
    {
        Matrix4x4f m;
        MultiplyMatrices3x4(record.baseMatrix, record.output[i], m);
        MultiplyMatrices3x4(m, record.bindPoses[i], record.output[i]);
    }
    return 0;
}
} // namespace

const motive::SkeletonPose* MotiveAnimation::GetOutputSkeletonPose(Object& animator)
{
    return static_cast<Animator&>(animator).GetOutputSkeletonPose();
}

bool MotiveAnimation::GetBoneMatrices(Object& object, const uint16_t* indices, int32_t count, Matrix4x4f* output)
{
    Animator& animator = static_cast<Animator&>(object);
    if (const motive::SkeletonPose* pose = animator.GetOutputSkeletonPose())
    {
        FillMatrices(*pose, indices, count, output);
        return true;
    }
    // The animator's own constant is preferred; the avatar asset's is the fallback.
    const motive::AvatarConstant* avatar = animator.GetAvatarConstant();
    if (avatar == nullptr && animator.GetAvatar() != nullptr)
        avatar = animator.GetAvatar()->GetAvatarConstant();
    if (avatar == nullptr || avatar->m_AvatarSkeleton.IsNull() || avatar->m_DefaultPose.IsNull())
        return false;
    const motive::Skeleton& skeleton = *avatar->m_AvatarSkeleton;
    motive::memory::MotiveAllocator allocator(kMemAnimation);
    motive::SkeletonPose* pose = motive::NewSkeletonPose(skeleton, allocator);
    if (pose == nullptr)
        return false;
    motive::CopySkeletonPose(*avatar->m_DefaultPose, *pose);
    const Transform& own = *animator.GetGameObject().QueryComponent<Transform>();
    const Vector3f p = own.GetPosition(), s = own.GetLossyScale();
    const Quaternionf q = own.GetRotation();
    // Node 0 takes the game object's world transform, so the in-place conversion below carries the
    // whole skeleton into world space.
    if (pose->m_X.m_Count > 0)
        pose->m_X[0] = motive::xform{{p.x, p.y, p.z, 0}, {q.x, q.y, q.z, q.w}, {s.x, s.y, s.z, 1}};
    motive::PoseLocalToGlobal(skeleton, *pose, *pose);
    FillMatrices(*pose, indices, count, output);
    // The temporary pose belongs to this call, so a return added after its creation would have to
    // free it as well.
    motive::FreeSkeletonPose(pose, allocator);
    return true;
}

BoneMatrixJobFunction MotiveAnimation::GetBoneMatrixJob()
{
    return &BoneMatrixJob;
}

bool MotiveAnimation::BoneIndicesFromPathHashes(Object& object, const uint32_t* hashes, int32_t count,
                                                int16_t* output)
{
    Animator& animator = static_cast<Animator&>(object);
    if (animator.GetHasTransformHierarchy())
        return false;
    const motive::AvatarConstant* avatar = animator.GetAvatarConstant();
    if (avatar == nullptr || avatar->m_AvatarSkeleton.IsNull())
        return false;
    // Ends at the first unknown hash. If the third of five is unknown, output holds two nodes and
    // -1, and the last two entries are untouched, so the array is complete only when true is
    // returned.
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t node = motive::SkeletonFindNodeByHash(*avatar->m_AvatarSkeleton, hashes[i]);
        output[i] = int16_t(node);
        if (node == -1)
        {
            const Avatar* asset = animator.GetAvatar();
            ZZ_LOG_ERROR_OBJECT(asset != nullptr ? asset->GetInstanceID() : 0, kBonesDoNotMatch,
                                asset != nullptr ? asset->GetName() : "");
            return false;
        }
    }
    return true;
}
