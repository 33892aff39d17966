#include "Runtime/Mono/RegisterMonoClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"

void RegisterMonoClasses()
{
    RegisterClassCallbacks(TextAsset::kClassID, &TextAsset::RegisterClass);
    RegisterClassCallbacks(MonoScript::kClassID, &MonoScript::RegisterClass);
    RegisterClassCallbacks(MonoBehaviour::kClassID, &MonoBehaviour::RegisterClass, &MonoBehaviour::InitializeClass,
                           nullptr, &MonoBehaviour::CleanupClass);
    RegisterClassCallbacks(MonoManager::kClassID, &MonoManager::RegisterClass);
}
