#pragma once
// Skeleton poses: creation, copies, node lookup by path hash, node maps between two
// skeletons, and local-to-global conversions of whole poses or of one chain. Only
// NewSkeletonPose allocates; the rest works in place. One animator per thread.

#include "Runtime/Motive/AvatarConstant.h"
#include "Runtime/Motive/MotiveAllocator.h"

#include <cstdint>

namespace motive
{
// One identity xform per node; record and array 16-byte aligned.
SkeletonPose* NewSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
void FreeSkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
void CopySkeletonPose(const SkeletonPose& source, SkeletonPose& destination);
// destination[index[i]] = source[i] for i below count.
void ScatterSkeletonPose(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index);
int32_t SkeletonFindNodeByHash(const Skeleton& skeleton, uint32_t hash);
// Per source node the target node with the same path hash, or -1.
void MapSkeletonNodes(int32_t* map, const Skeleton& source, const Skeleton& target);
// output has one entry per target node; a later source node wins.
void InvertNodeMap(int32_t* output, const int32_t* forward, const Skeleton& source, const Skeleton& target);

void PoseLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
// From the stop node (or the root) down to node; the stop node's parent is read as it is.
void ChainLocalToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                        int32_t stopNode);
void ChainLocalToGlobalRotation(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                                int32_t stopNode);
// From node up to the stop node (or the root).
void ChainGlobalToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                        int32_t stopNode);
void ChainGlobalToLocalRotation(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                                int32_t stopNode);
// Points the node's bone axis of rotation like that of reference, keeping rotation's twist.
void AlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node);
} // namespace motive
