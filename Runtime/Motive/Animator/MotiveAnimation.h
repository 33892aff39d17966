#pragma once
// The animator module's IAnimation: skinned meshes get bone matrices from an animator's
// evaluated skeleton pose (or its avatar's default pose at the game object before the
// first evaluation). Stateless; installed while the animator class is registered.

#include "Runtime/Utilities/IAnimation.h"

class MotiveAnimation : public IAnimation
{
public:
    const motive::SkeletonPose* GetOutputSkeletonPose(Object& animator) override;
    bool GetBoneMatrices(Object& animator, const uint16_t* indices, int32_t count, Matrix4x4f* output) override;
    BoneMatrixJobFunction GetBoneMatrixJob() override;
    bool BoneIndicesFromPathHashes(Object& animator, const uint32_t* hashes, int32_t count, int16_t* output) override;
};
