#include "Runtime/Motive/Assets/RegisterMotiveAssetClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Motive/Assets/AnimatorController.h"
#include "Runtime/Motive/Assets/AnimatorOverrideController.h"
#include "Runtime/Motive/Assets/Avatar.h"

void RegisterAvatarClass()
{
    RegisterClassCallbacks(Avatar::kClassID, &Avatar::RegisterClass);
}

void RegisterRuntimeAnimatorControllerClass()
{
    RegisterClassCallbacks(RuntimeAnimatorController::kClassID, &RuntimeAnimatorController::RegisterClass);
}

void RegisterAnimatorControllerClass()
{
    RegisterClassCallbacks(AnimatorController::kClassID, &AnimatorController::RegisterClass,
                           &AnimatorController::InitializeClass);
}

void RegisterAnimatorOverrideControllerClass()
{
    RegisterClassCallbacks(AnimatorOverrideController::kClassID, &AnimatorOverrideController::RegisterClass,
                           &AnimatorOverrideController::InitializeClass);
}

void RegisterMotiveAssetClasses()
{
    RegisterAvatarClass();
    RegisterRuntimeAnimatorControllerClass();
    RegisterAnimatorControllerClass();
    RegisterAnimatorOverrideControllerClass();
}
