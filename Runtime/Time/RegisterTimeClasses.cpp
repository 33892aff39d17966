/*
 * Enters the clock manager's class callbacks in the class registry, leaving the callback between
 * initialize and cleanup null.
 */
#include "Runtime/Time/RegisterTimeClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Time/TimeManager.h"

void RegisterTimeClasses()
{
    RegisterClassCallbacks(TimeManager::kClassID, &TimeManager::RegisterClass, &TimeManager::InitializeClass, nullptr,
                           &TimeManager::CleanupClass);
}
