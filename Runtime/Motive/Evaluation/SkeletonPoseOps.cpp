/*
 * Creates, copies and frees skeleton poses, matches nodes of two skeletons by hash, and converts
 * transforms between parent-relative and global form. The whole-pose conversion is a single pass
 * in node order, while the chain functions follow parent links from one node. Going to global
 * recurses up first and multiplies on the way back; going to local walks upward in a loop. The two
 * directions undo each other, up to rounding, over the same node and stop node while the global
 * transform above the stop node is unchanged.
 */
#include "Runtime/Motive/Evaluation/SkeletonPoseOps.h"

#include "Runtime/Motive/Evaluation/Float4Math.h"

#include <algorithm>
#include <new>

namespace motive
{
namespace
{
using math::vec4;

int32_t ParentOf(const Skeleton& skeleton, int32_t node)
{
    return skeleton.m_Node[uint32_t(node)].m_ParentId;
}

// The pose's constness does not reach its transforms, so a const pose can be written through this.
// The index is not checked, and -1 would turn into a huge unsigned value.
xform& At(const SkeletonPose& pose, int32_t node)
{
    return pose.m_X[uint32_t(node)];
}
} // namespace

SkeletonPose* NewSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(SkeletonPose), 16);
    if (memory == nullptr)
        return nullptr;
    SkeletonPose* pose = new (memory) SkeletonPose();
    const uint32_t count = skeleton.m_Node.m_Count;
    if (count == 0)
        return pose;
    xform* transforms = static_cast<xform*>(allocator.Allocate(sizeof(xform) * count, 16));
    // Null is returned only when the record itself could not be allocated. If the array fails the
    // pose comes back without transforms, so callers have to look at m_X.m_Count as well.
    if (transforms == nullptr)
        return pose;
    for (uint32_t i = 0; i < count; ++i)
        new (transforms + i) xform();
    pose->m_X.m_Data.Set(transforms);
    pose->m_X.m_Count = pose->m_X.m_Data.IsNull() ? 0u : count;
    return pose;
}

void FreeSkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    // The array goes first because its pointer lives in the record. The allocator must be the one
    // that created the pose.
    if (!pose->m_X.m_Data.IsNull())
        allocator.Deallocate(pose->m_X.m_Data.Get());
    allocator.Deallocate(pose);
}

void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination)
{
    // Nodes beyond the shorter pose are left out: extra destination nodes keep their values.
    const uint32_t n = std::min(source.m_X.m_Count, destination.m_X.m_Count);
    std::copy(source.m_X.begin(), source.m_X.begin() + n, destination.m_X.begin());
}

void ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index)
{
    for (uint32_t i = 0; i < count; ++i)
        At(destination, index[i]) = source.m_X[i];
}

int32_t SkeletonFindNodeByHash(const Skeleton& skeleton, uint32_t hash)
{
    // Linear search in which the first match wins, so MapSkeletonNodes costs up to source times
    // target comparisons.
    for (uint32_t i = 0; i < skeleton.m_ID.m_Count; ++i)
        if (skeleton.m_ID[i] == hash)
            return int32_t(i);
    return -1;
}

void MapSkeletonNodes(int32_t* map, const Skeleton& source, const Skeleton& target)
{
    for (uint32_t i = 0; i < source.m_Node.m_Count; ++i)
        map[i] = i < source.m_ID.m_Count ? SkeletonFindNodeByHash(target, source.m_ID[i]) : -1;
}

void InvertNodeMap(int32_t* output, const int32_t* forward, const Skeleton& source, const Skeleton& target)
{
    // Targets that no source node maps to stay -1. A forward map {1, -1, 0} onto three target
    // nodes gives {2, 0, -1}.
    std::fill(output, output + target.m_Node.m_Count, -1);
    for (uint32_t i = 0; i < source.m_Node.m_Count; ++i)
        if (forward[i] != -1)
            output[forward[i]] = int32_t(i);
}

void PoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    const uint32_t count = skeleton.m_Node.m_Count;
    if (count == 0)
        return;
    global.m_X[0] = local.m_X[0];
    // Relies on parents standing before their children and on node 0 being the sole root, because
    // the parent's global transform is read without a check. Local and global may be the same
    // pose, as each local value is read before it is replaced.
    for (uint32_t i = 1; i < count; ++i)
        global.m_X[i] = math::Store(
            math::XformMul(math::Load(At(global, ParentOf(skeleton, int32_t(i)))), math::Load(local.m_X[i])));
}

void ChainLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                        int32_t stopNode)
{
    const int32_t parent = ParentOf(skeleton, node);
    if (parent == -1)
    {
        At(global, node) = At(local, node);
        return;
    }
    // The parent chain is finished before this node's product, which needs the parent in global
    // form. If stopNode is not on the path, the recursion ends at the root.
    if (node != stopNode)
        ChainLocalToGlobal(skeleton, local, global, parent, stopNode);
    At(global, node) = math::Store(math::XformMul(math::Load(At(global, parent)), math::Load(At(local, node))));
}

void ChainLocalToGlobalRotation(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                                int32_t stopNode)
{
    const int32_t parent = ParentOf(skeleton, node);
    if (parent == -1)
    {
        At(global, node).q = At(local, node).q;
        return;
    }
    if (node != stopNode)
        ChainLocalToGlobalRotation(skeleton, local, global, parent, stopNode);
    // Normalising at every link stops rounding from building up along the chain. Position and
    // scale of the global pose are not updated.
    At(global, node).q =
        math::Store(math::Normalize4(math::QuatMul(math::Load(At(global, parent).q), math::Load(At(local, node).q))));
}

void ChainGlobalToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                        int32_t stopNode)
{
    for (;;)
    {
        const int32_t parent = ParentOf(skeleton, node);
        if (parent == -1)
        {
            At(local, node) = At(global, node);
            return;
        }
        // Walking upward writes a node only after its children have used it, so this also works
        // when both poses are the same object.
        At(local, node) = math::Store(math::XformInvMul(math::Load(At(global, parent)), math::Load(At(global, node))));
        if (node == stopNode)
            return;
        node = parent;
    }
}

void ChainGlobalToLocalRotation(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                                int32_t stopNode)
{
    for (;;)
    {
        const int32_t parent = ParentOf(skeleton, node);
        if (parent == -1)
        {
            At(local, node).q = At(global, node).q;
            return;
        }
        // The conjugate stands in for the inverse, which holds for unit rotations, so the global
        // rotations have to be normalised.
        At(local, node).q = math::Store(math::Normalize4(
            math::QuatMul(math::QuatConj(math::Load(At(global, parent).q)), math::Load(At(global, node).q))));
        if (node == stopNode)
            return;
        node = parent;
    }
}

void AlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node)
{
    const int32_t axesId = skeleton.m_Node[uint32_t(node)].m_AxesId;
    if (axesId < 0 || uint32_t(axesId) >= skeleton.m_AxesArray.m_Count)
        return;
    // The bone axis is the x axis turned by the node's rotation times its post rotation.
    // QuatFromTo supplies the turn from the present axis b to the wanted axis a, and multiplying
    // it on the left applies it in the space both rotations are given in. If the axes already
    // agree, rotation stays as it was.
    const vec4 post = math::Load(skeleton.m_AxesArray[uint32_t(axesId)].m_PostQ);
    const vec4 xAxis{1, 0, 0, 0};
    const vec4 p = math::Load(rotation);
    const vec4 a = math::QuatRotate(math::Normalize4(math::QuatMul(math::Load(reference), post)), xAxis);
    const vec4 b = math::QuatRotate(math::Normalize4(math::QuatMul(p, post)), xAxis);
    const vec4 d = math::QuatFromTo(b, a);
    rotation = math::Store(math::Normalize4(math::QuatMul(d, p)));
}
} // namespace motive
