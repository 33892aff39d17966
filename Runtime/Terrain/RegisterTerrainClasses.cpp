#include "Runtime/Terrain/RegisterTerrainClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Terrain/TerrainData.h"

void RegisterTerrainClasses()
{
    RegisterClassCallbacks(TerrainData::kClassID, &TerrainData::RegisterClass);
}
