/*
 * Hands the class registry two entries, one with register, initialize and cleanup callbacks, the
 * other with a register callback alone.
 */
#include "Runtime/Player/RegisterPlayerClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"

void RegisterPlayerClasses()
{
    RegisterClassCallbacks(InputManager::kClassID, &InputManager::RegisterClass, &InputManager::InitializeClass,
                           nullptr, &InputManager::CleanupClass);
    RegisterClassCallbacks(BuildSettings::kClassID, &BuildSettings::RegisterClass);
}
