/*
 * Gives the class registry the Animator's callbacks and runs the registration functions of the
 * whole animation module one after the other.
 */
#include "Runtime/Motive/Animator/RegisterAnimatorClasses.h"

#include "Runtime/Animation/RegisterAnimationClasses.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Motive/Animator/Animator.h"
#include "Runtime/Motive/Assets/RegisterMotiveAssetClasses.h"

void RegisterAnimatorClasses()
{
    RegisterClassCallbacks(Animator::kClassID, &Animator::RegisterClass, &Animator::InitializeClass, nullptr,
                           &Animator::CleanupClass);
}

void RegisterAnimationModuleClasses()
{
    RegisterAnimationClass();
    RegisterAnimationClipClass();
    RegisterRuntimeAnimatorControllerClass();
    RegisterAnimatorControllerClass();
    // Already covers the Animator, so a caller of this function has no need to register it
    // separately.
    RegisterAnimatorClasses();
    RegisterAvatarClass();
    RegisterMotionClass();
    RegisterAnimatorOverrideControllerClass();
}
