#pragma once
// The animation interface through which skinned meshes ask an animator for bone matrices
// without knowing the animator: its evaluated skeleton pose, the skeleton nodes of a mesh's
// bones (by path hash) and skinning matrices, also as a job for the job scheduler. The
// animator module installs one object in the interface registry (GetIAnimation).

#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

class Object;
namespace motive
{
struct SkeletonPose;
}

// Filled by the skinned mesh, read by the job; the caller keeps everything alive and
// unchanged until the job completes.
struct BoneMatrixJobRecord
{
    const motive::SkeletonPose* pose = nullptr;
    const uint16_t* indices = nullptr;
    Matrix4x4f baseMatrix;
    int32_t count = 0;
    const Matrix4x4f* bindPoses = nullptr;
    Matrix4x4f* output = nullptr;
};

using BoneMatrixJobFunction = int32_t (*)(void* record);

class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // The animator's global skeleton pose when its evaluation left one ready, else null.
    virtual const motive::SkeletonPose* GetOutputSkeletonPose(Object& animator) = 0;
    // One matrix per node index; false when no pose can be had.
    virtual bool GetBoneMatrices(Object& animator, const uint16_t* indices, int32_t count, Matrix4x4f* output) = 0;
    virtual BoneMatrixJobFunction GetBoneMatrixJob() = 0;
    // Skeleton node per path hash; false (logged) for an animator with a transform
    // hierarchy, without a skeleton, or when a hash names no node.
    virtual bool BoneIndicesFromPathHashes(Object& animator, const uint32_t* hashes, int32_t count,
                                           int16_t* output) = 0;
    virtual void Unused() {}
};
