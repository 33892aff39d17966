/*
 * Hands the class registry one static callback for each of three classes, paired with its class
 * identifier; the callbacks themselves are not run in this function.
 */
#include "Runtime/Serialize/RegisterSerializeClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/PreloadData.h"
#include "Runtime/Serialize/ResourceManager.h"

void RegisterSerializeClasses()
{
    RegisterClassCallbacks(AssetBundle::kClassID, &AssetBundle::RegisterClass);
    RegisterClassCallbacks(ResourceManager::kClassID, &ResourceManager::RegisterClass);
    RegisterClassCallbacks(PreloadData::kClassID, &PreloadData::RegisterClass);
}
