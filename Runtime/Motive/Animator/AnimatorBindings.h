#pragma once
// The animator's connection of its value arrays to the scene: transforms found below the
// root by path hash, every transform, float and object-reference curve of the animation
// set bound to its target, avatar skeleton nodes mapped to transforms, the scene's values
// read as defaults, and the writers that put evaluated values back. A destroyed target
// is cleared from the records. Main thread (the transform writer also runs in the
// animator's write-back job; it touches only that animator's transforms).

#include "Runtime/Animation/GenericAnimationBindings.h"
#include "Runtime/Motive/Evaluation/AnimatorEvaluation.h"
#include "Runtime/Motive/MotiveAllocator.h"

#include <cstdint>
#include <vector>

class Transform;
namespace motive
{
struct AnimationSetBindings;

struct TransformBindingRecord
{
    int32_t type = 0; // 1 position, 2 rotation, 3 scale
    Transform* target = nullptr;
};

struct CollectedTransform
{
    uint32_t path = 0;
    Transform* transform = nullptr;
    int32_t node = -1;
};

struct AnimatorGenericBindings
{
    uint32_t m_TransformCount = 0;
    TransformBindingRecord* m_Transforms = nullptr;
    uint32_t m_FloatCount = 0;
    GenericBoundCurve* m_Floats = nullptr;
    uint32_t m_PPtrCount = 0;
    GenericBoundCurve* m_PPtrs = nullptr;
    int32_t m_TransformChangedMask = 0;
    bool m_UseSetters = false;
    AvatarBindings* m_AvatarBindings = nullptr;
    bool m_DefaultsMatch = false;
    int32_t m_RootPositionIndex = -1;
    int32_t m_RootRotationIndex = -1;
    int32_t m_RootScaleIndex = -1;
    // Objects whose destruction clears them from these records.
    std::vector<Object*> m_Watched;
};

struct SkeletonBinding
{
    uint32_t m_NodeCount = 0;
    Transform** m_Transforms = nullptr;
    int32_t m_Flags = 0;
    std::vector<Object*> m_Watched;
};

// Animators without a transform hierarchy: the root's direct children named like a
// skeleton node follow that node's global pose.
struct ExposedTransformRecord
{
    Transform* transform = nullptr;
    int32_t valueIndex = -1;
    int32_t node = -1;
};

struct ExposedTransformBinding
{
    uint32_t m_Count = 0;
    ExposedTransformRecord* m_Records = nullptr;
    std::vector<Object*> m_Watched;
};

// Root first, then every descendant depth first, with path hashes and skeleton nodes (by
// path in the avatar skeleton, or by name position when not matching by skeleton).
void CollectTransformsByPath(Transform& root, std::vector<CollectedTransform>& out, const AvatarConstant* avatar,
                             bool matchBySkeleton);

AnimatorGenericBindings* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Transform& root,
                                                       const AvatarConstant& avatar,
                                                       const ControllerConstant& controller, bool constantOptimisation,
                                                       memory::Allocator& allocator);
AnimatorGenericBindings* CreateAnimatorGenericBindingsOptimized(const AnimationSetBindings& set, Transform& root,
                                                                const AvatarConstant& avatar,
                                                                const ControllerConstant& controller,
                                                                bool constantOptimisation, memory::Allocator& allocator);
void DestroyAnimatorGenericBindings(AnimatorGenericBindings* bindings, memory::Allocator& allocator);

SkeletonBinding* CreateSkeletonBinding(Transform& root, const AvatarConstant& avatar, memory::Allocator& allocator);
void DestroySkeletonBinding(SkeletonBinding* binding, memory::Allocator& allocator);

ExposedTransformBinding* CreateExposedTransformBinding(Transform& root, const AvatarConstant& avatar,
                                                       memory::Allocator& allocator);
void DestroyExposedTransformBinding(ExposedTransformBinding* binding, memory::Allocator& allocator);
// World position and rotation of each exposed transform from its node of the global pose.
void SetExposedTransforms(const ExposedTransformBinding& binding, const SkeletonPose& globalPose);

void SetTransformValues(const AnimatorGenericBindings& bindings, const AnimationSetBindings& set,
                        const ValueArray& values, const Transform* root);
void SetRootTransformValues(const AnimatorGenericBindings& bindings, const AnimationSetBindings& set,
                            const ValueArray& values, Transform& root);
bool HasRootTransformValues(const AnimatorGenericBindings& bindings);
// Each target whose value changed gets one load-completion call per run of its curves.
void SetGenericFloatValues(const AnimatorGenericBindings& bindings, const ValueArray& values);
void SetGenericPPtrValues(const AnimatorGenericBindings& bindings, const ValueArray& values);
void SendTransformChangedForBindings(Transform& root, const AnimatorGenericBindings& bindings,
                                     const SkeletonBinding* skeleton);
// The transform at or below start whose hierarchy best matches the skeleton: by path
// below it (hierarchy), or by the names of its children (an optimised avatar); null when
// nothing matches.
Transform* SearchAvatarRoot(const Skeleton& skeleton, const BlobArray<uint32_t>& nameIDs, Transform& start,
                            bool hierarchy);

// Local position and rotation of every bound node but node 0.
void SetSkeletonPoseToTransforms(const SkeletonBinding& binding, const SkeletonPose& localPose);
} // namespace motive
