// Fuzz target: arbitrary bytes read as a terrain data object (memory form), then used the
// way loading and rendering use it: validation, heights and normals over the grid, patch
// bounds, stale-patch refresh, a quadtree selection and balance, tree repair. A refused
// asset must be left flat and empty; a crash or a sanitizer report is a finding.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Physics/RegisterPhysicsClasses.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Terrain/PatchQuadTree.h"
#include "Runtime/Terrain/RegisterTerrainClasses.h"
#include "Runtime/Terrain/TerrainData.h"
#include "tests/support/ClassStartup.h"

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
int SwallowConsole(int, const char*, va_list)
{
    return 0;
}

void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    SetConsolePrintHook(&SwallowConsole);
    StartBaseClasses();
    RegisterPhysicsClasses();
    RegisterTerrainClasses();
    StartRegisteredClasses();
}

void Exercise(TerrainData& data)
{
    if (!data.Validate().empty())
        std::abort(); // a read must leave usable data, refused or not
    Heightmap& heightmap = data.GetHeightmap();
    for (int i = 0; i <= 8; ++i)
    {
        const float t = float(i) / 8.0F;
        volatile float h = heightmap.InterpolateHeight(t, 1.0F - t);
        const Vector3f n = heightmap.InterpolateNormal(1.0F - t, t);
        (void)h;
        (void)n;
    }
    for (int level = 0; level <= heightmap.GetLevels(); ++level)
    {
        const int count = 1 << (heightmap.GetLevels() - level);
        for (int z = 0; z < count; z += 3)
            for (int x = 0; x < count; x += 3)
                (void)heightmap.GetPatchBounds(x, z, level);
    }
    std::vector<int> refreshed;
    heightmap.RefreshStalePatches(refreshed);
    PatchQuadTree tree(&data, Vector3f::zero, -1);
    PatchCameraView view;
    view.position = Vector3f(1, 5, 1);
    tree.SelectLevels(view, 0, 5.0F, 100.0F);
    tree.BalanceNeighbors();
    std::vector<const PatchNode*> drawn;
    tree.CollectDrawnNodes(drawn);
    for (const PatchNode* node : drawn)
        (void)tree.ComputeEdgeMask(*node);
    data.GetTreeStore().RepairInstances();
    for (const DetailPatch& patch : data.GetDetailDatabase().GetPatches())
        (void)patch.numberOfObjects.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartOnce();
    TerrainData* data = static_cast<TerrainData*>(Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    data->Reset();
    std::vector<uint8_t> input(bytes, bytes + size);
    MemoryCacheReader source(input);
    StreamedBinaryRead transfer(0);
    transfer.GetCachedReader().InitRead(source, 0, static_cast<uint32_t>(input.size()));
    data->TransferRead(transfer);
    transfer.GetCachedReader().EndRead();
    Exercise(*data);
    Object::UnregisterObject(data);
    return 0;
}
