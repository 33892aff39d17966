#include "Runtime/Animation/RegisterAnimationClasses.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEventDispatch.h"
#include "Runtime/Animation/AnimationStateNetworkProvider.h"
#include "Runtime/Animation/MonoBehaviourPropertyBinding.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Utilities/ModuleInterfaces.h"

namespace
{
void InitializeAnimationClip()
{
    if (GetAllowNameConversionTable() != nullptr)
        AnimationClip::RegisterFieldRenames();
}
AnimationStateNetworkProvider* g_NetworkProvider = nullptr;

void InitializeAnimationModule()
{
    Animation::InitializeClass();
    SetAnimationEventDispatch(&DispatchAnimationEventToScripts);
    g_NetworkProvider = new AnimationStateNetworkProvider();
    SetIAnimationStateNetworkProvider(g_NetworkProvider);
}

void CleanupAnimationModule()
{
    SetIAnimationStateNetworkProvider(nullptr);
    delete g_NetworkProvider;
    g_NetworkProvider = nullptr;
    SetAnimationEventDispatch(nullptr);
    Animation::CleanupClass();
}
} // namespace

void RegisterAnimationClass()
{
    // Script behaviours sit below the animation binding cache: their class set-up enters
    // the enabled-state binding through these hooks.
    InstallMonoBehaviourPropertyBindingHooks();
    RegisterClassCallbacks(Animation::kClassID, &Animation::RegisterClass, &InitializeAnimationModule, nullptr,
                           &CleanupAnimationModule);
}

void RegisterAnimationClipClass()
{
    RegisterClassCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClass, &InitializeAnimationClip);
}

void RegisterMotionClass()
{
    RegisterClassCallbacks(Motion::kClassID, &Motion::RegisterClass);
}

void RegisterAnimationClasses()
{
    RegisterAnimationClass();
    RegisterAnimationClipClass();
    RegisterMotionClass();
}
