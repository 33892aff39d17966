// Writes the terrain data seed corpus into the folder given: an empty asset, a small
// hilly one with splats, trees and a detail grid, and one of two levels.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/RegisterPhysicsClasses.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Terrain/RegisterTerrainClasses.h"
#include "Runtime/Terrain/TerrainData.h"
#include "tests/support/ClassStartup.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Class registration has to be complete before Produce can make a TerrainData, so main runs the
// startup calls first. The three assets are then filled through their own databases, and WriteSeed
// serializes each into memory before any file is opened. MakeData provides the heights for the two
// assets that are not empty.
bool WriteSeed(const std::string& path, TerrainData& data)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWrite transfer(0);
    transfer.Init(sink);
    data.TransferWrite(transfer);
    // Finish completes the cached output, so bytes may be read only after it. If it fails, no file
    // is created.
    if (!transfer.GetCachedWriter().Finish())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

TerrainData* MakeData(int levels)
{
    TerrainData* data = static_cast<TerrainData*>(Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    data->Reset();
    Heightmap& heightmap = data->GetHeightmap();
    heightmap.SetScale(Vector3f(2, 60, 2));
    heightmap.SetResolution(levels);
    // The side length is read back after SetResolution, because the level passed in is not itself
    // a number of samples.
    const int side = heightmap.GetWidth();
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
            heightmap.GetHeights()[size_t(x * side + z)] = int16_t((x * 37 + z * 91) % 4000);
    std::vector<int> refreshed;
    // Runs after the heights are written so that the patches are brought up to date with them; the
    // list it fills is not used.
    heightmap.RefreshStalePatches(refreshed);
    return data;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_terrain_data_seeds <folder>\n");
        return 2;
    }
    // The physics and terrain classes are registered between the two start calls, since the second
    // one starts what has been registered by then.
    StartBaseClasses();
    RegisterPhysicsClasses();
    RegisterTerrainClasses();
    StartRegisteredClasses();
    const std::string folder = argv[1];

    TerrainData* empty = static_cast<TerrainData*>(Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    empty->Reset();
    TerrainData* hills = MakeData(0);
    hills->GetSplatDatabase().GetSplatPrototypes().resize(5);
    hills->GetSplatDatabase().GetAlphaTextures().resize(2);
    hills->GetTreeStore().GetTreePrototypes().resize(2);
    TreeInstance tree;
    tree.position = Vector3f(0.5F, 0.1F, 0.25F);
    // Picks the second tree prototype, so the list must hold at least two.
    tree.index = 1;
    hills->GetTreeStore().GetTreeInstances().push_back(tree);
    DetailDatabase& details = hills->GetDetailDatabase();
    details.GetDetailPrototypes().resize(2);
    details.SetResolution(2, 4);
    details.GetPatches()[1].layerIndices = {0, 1};
    // 32 is two layers of 4 by 4 cells, each cell with a count of 2. The resolution is set first,
    // before the patches are indexed.
    details.GetPatches()[1].numberOfObjects.assign(32, 2);
    TerrainData* larger = MakeData(2);
    const bool ok = WriteSeed(folder + "/empty", *empty) && WriteSeed(folder + "/hills", *hills) &&
                    WriteSeed(folder + "/levels-2", *larger);
    return ok ? 0 : 1;
}
