#include "Runtime/Motive/Animator/RegisterAnimatorClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Motive/Animator/Animator.h"

void RegisterAnimatorClasses()
{
    RegisterClassCallbacks(Animator::kClassID, &Animator::RegisterClass, &Animator::InitializeClass, nullptr,
                           &Animator::CleanupClass);
}
