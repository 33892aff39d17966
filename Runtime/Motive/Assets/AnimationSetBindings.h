#pragma once
// The value layout of all clips of one controller: the union of the clips' curve
// bindings, each given a value slot (transforms first, animated before constant), which
// curve of each clip feeds each slot, the transform values no clip changes, the value mask
// of each layer and the parameters that curves drive. Built on the main thread from a
// controller constant and its clip list; read-only afterwards.

#include "Runtime/Meshes/AnimationBinding.h"
#include "Runtime/Motive/Assets/RuntimeAnimatorController.h"
#include "Runtime/Motive/MotiveAllocator.h"

#include <cstdint>

namespace motive
{
struct AnimationSet;
struct ControllerConstant;

enum TransformBindingKind : uint32_t
{
    kBindPosition = 1,
    kBindRotation = 2,
    kBindScale = 3,
};

struct TransformCurveBinding
{
    uint32_t path = 0;
    uint32_t kind = 0;
};

struct AnimationSetBindings
{
    uint32_t m_FloatBindingCount = 0;
    GenericBinding* m_FloatBindings = nullptr;
    uint32_t m_PPtrBindingCount = 0;
    GenericBinding* m_PPtrBindings = nullptr;
    uint32_t m_NonConstantTransformCount = 0;
    uint32_t m_TransformBindingCount = 0;
    TransformCurveBinding* m_TransformBindings = nullptr;
    uint32_t m_ConstantValueCount = 0;
    float* m_ConstantValues = nullptr;
    AnimationSet* m_AnimationSet = nullptr;
};

// Curves a binding takes in its clip: 3 for a transform position or scale, 4 for a
// rotation, else 1.
uint32_t BindingCurveCount(const GenericBinding& binding);

// Null for a null constant.
AnimationSetBindings* CreateAnimationSetBindings(const ControllerConstant* controller, const AnimationClipList& clips,
                                                 memory::Allocator& allocator);
void DestroyAnimationSetBindings(AnimationSetBindings* bindings, memory::Allocator& allocator);
} // namespace motive
