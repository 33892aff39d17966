#include "Runtime/Terrain/RegisterTerrainClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/RegisterPhysicsClasses.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tree.h"

void RegisterTerrainClasses()
{
    // The manager lives while the terrain data class is initialised.
    RegisterClassCallbacks(TerrainData::kClassID, &TerrainData::RegisterClass, &TerrainManager::Create, nullptr,
                           &TerrainManager::Destroy);
    // The physics registration enters the collider among its own classes.
    SetPhysicsClassHooks(TerrainCollider::kClassID,
                         {&TerrainCollider::RegisterClass, &TerrainCollider::InitializeClass});
    RegisterClassCallbacks(Tree::kClassID, &Tree::RegisterClass, &Tree::InitializeClass);
}
