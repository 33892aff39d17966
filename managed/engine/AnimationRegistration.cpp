/*
 * Registers the legacy animation types, the animator with its controller and info records, and the
 * skeleton and human bone records, all into the one image it is given.
 */
#include "managed/engine/AnimationRegistration.h"

#include "managed/engine/Animation.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationEvent.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/Animator.h"
#include "managed/engine/HumanBone.h"

void RegisterAnimationApiClasses(Managed::Image* image)
{
    // Keyframe has no include of its own here: its definition arrives through AnimationClip.h,
    // which includes AnimationCurve.h and with it Keyframe.h.
    Managed::RegisterClass<ZozezEngine::Keyframe>(image);
    Managed::RegisterClass<ZozezEngine::AnimationEvent>(image);
    Managed::RegisterClass<ZozezEngine::AnimationClip>(image);
    Managed::RegisterClass<ZozezEngine::AnimationState>(image);
    Managed::RegisterClass<ZozezEngine::AnimationInfo>(image);
    Managed::RegisterClass<ZozezEngine::AnimationStateEnumerator>(image);
    Managed::RegisterClass<ZozezEngine::Animation>(image);
    Managed::RegisterClass<ZozezEngine::RuntimeAnimatorController>(image);
    // Both info records are value structs from Animator.h and are registered through the same call
    // as the classes.
    Managed::RegisterClass<ZozezEngine::AnimatorStateInfo>(image);
    Managed::RegisterClass<ZozezEngine::AnimatorTransitionInfo>(image);
    Managed::RegisterClass<ZozezEngine::Animator>(image);
    Managed::RegisterClass<ZozezEngine::SkeletonBone>(image);
    Managed::RegisterClass<ZozezEngine::HumanLimit>(image);
    Managed::RegisterClass<ZozezEngine::HumanBone>(image);
}
