// Terrain level of detail on a 513 x 513 heightmap: per camera, the quadtree's selection,
// balance and edge masks with the stitched strips of the drawn patches, against submitting
// every patch at full resolution (1,024 patches of 512 triangles) in the same round
// (counters drawn_patches, triangles, full_triangles, engine_us, full_us); and the base map
// blend of 8 splats at 512 x 512 against a plain weighted sum (engine_ms, plain_ms); a full
// detail patch built as a mesh against copying its arrays (engine_ms, copy_ms). Each
// reports ratio = engine time / baseline time.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/RegisterPhysicsClasses.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/RegisterMeshClasses.h"
#include "Runtime/Terrain/BaseMapBlend.h"
#include "Runtime/Terrain/DetailPatchGeometry.h"
#include "Runtime/Terrain/PatchIndexLists.h"
#include "Runtime/Terrain/PatchQuadTree.h"
#include "Runtime/Terrain/RegisterTerrainClasses.h"
#include "Runtime/Terrain/TerrainData.h"
#include "tests/support/ClassStartup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>

namespace
{
TerrainData* BenchTerrain()
{
    static TerrainData* data = [] {
        StartBaseClasses();
        RegisterPhysicsClasses();
        RegisterMeshClasses();
        RegisterTerrainClasses();
        StartRegisteredClasses();
        TerrainData* made =
            static_cast<TerrainData*>(Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        made->Reset();
        Heightmap& heightmap = made->GetHeightmap();
        heightmap.SetScale(Vector3f(2, 600, 2));
        heightmap.SetResolution(5);
        for (int x = 0; x < 513; ++x)
            for (int z = 0; z < 513; ++z)
                heightmap.GetHeights()[size_t(x) * 513 + size_t(z)] =
                    int16_t(8000 + 6000 * std::sin(float(x) * 0.031F) * std::cos(float(z) * 0.027F) + (x * 7 + z * 13) % 97);
        std::vector<int> refreshed;
        heightmap.RefreshStalePatches(refreshed);
        return made;
    }();
    return data;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void BM_QuadTreeAgainstFullResolution(benchmark::State& state)
{
    TerrainData* data = BenchTerrain();
    PatchQuadTree tree(data, Vector3f::zero, -1);
    const Heightmap& heightmap = data->GetHeightmap();
    PatchCameraView view;
    view.screenHeight = 768.0F;
    view.position = Vector3f(300, 350, 200);
    std::vector<const PatchNode*> drawn;
    double engine = 0.0;
    double full = 0.0;
    int64_t triangles = 0;
    int frame = 0;
    for (auto _ : state)
    {
        // The camera circles the terrain, so selections change from frame to frame.
        const float angle = float(frame++) * 0.01F;
        view.position = Vector3f(512 + 400 * std::cos(angle), 350, 512 + 400 * std::sin(angle));
        auto t0 = std::chrono::steady_clock::now();
        tree.SelectLevels(view, 0, 5.0F, 1000.0F);
        tree.BalanceNeighbors();
        tree.CollectDrawnNodes(drawn);
        int count = 0;
        for (const PatchNode* node : drawn)
        {
            const PatchIndexLists::Strip strip = PatchIndexLists::Get(tree.ComputeEdgeMask(*node));
            count += strip.count;
        }
        benchmark::DoNotOptimize(count);
        auto t1 = std::chrono::steady_clock::now();
        int fullCount = 0;
        for (int z = 0; z < 32; ++z)
            for (int x = 0; x < 32; ++x)
            {
                const AABB bounds = heightmap.GetPatchBounds(x, z, 0);
                benchmark::DoNotOptimize(bounds);
                fullCount += PatchIndexLists::Get(15).count;
            }
        benchmark::DoNotOptimize(fullCount);
        auto t2 = std::chrono::steady_clock::now();
        engine += Seconds(t0, t1);
        full += Seconds(t1, t2);
        triangles += int64_t(drawn.size()) * 512;
    }
    const double n = double(state.iterations());
    state.counters["drawn_patches"] = double(drawn.size());
    state.counters["triangles"] = double(triangles) / n;
    state.counters["full_triangles"] = 1024.0 * 512.0;
    state.counters["engine_us"] = engine / n * 1e6;
    state.counters["full_us"] = full / n * 1e6;
    state.counters["ratio"] = full > 0.0 ? engine / full : 0.0;
}
BENCHMARK(BM_QuadTreeAgainstFullResolution)->Unit(benchmark::kMicrosecond);

// Base map of 512 x 512 from 8 splats of 512 x 512 textures tiled 4 times and a 512 x 512
// alphamap, against a plain weighted sum of the same texels read without tiling.
void BM_BaseMapAgainstPlainSum(benchmark::State& state)
{
    const int R = 512;
    const int splatCount = 8;
    std::vector<std::vector<uint32_t>> textures(splatCount, std::vector<uint32_t>(size_t(R) * R));
    for (int s = 0; s < splatCount; ++s)
        for (size_t i = 0; i < textures[size_t(s)].size(); ++i)
            textures[size_t(s)][i] = uint32_t(i * 2654435761u + uint32_t(s) * 97u);
    std::vector<uint8_t> weights(size_t(R) * R * splatCount);
    for (size_t i = 0; i < weights.size(); ++i)
        weights[i] = uint8_t((i * 37) % 32);
    std::vector<BaseMapBlend::SplatSource> splats(splatCount);
    for (int s = 0; s < splatCount; ++s)
    {
        splats[size_t(s)].pixels = textures[size_t(s)].data();
        splats[size_t(s)].width = splats[size_t(s)].height = R;
        splats[size_t(s)].tileSize = Vector2f(250, 250);
    }
    std::vector<uint32_t> out;
    std::vector<uint32_t> plain(size_t(R) * R);
    double engine = 0.0;
    double baseline = 0.0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        BaseMapBlend::Blend(splats, weights.data(), R, 1000, 1000, R, out);
        benchmark::DoNotOptimize(out.data());
        auto t1 = std::chrono::steady_clock::now();
        for (size_t p = 0; p < plain.size(); ++p)
        {
            uint32_t r = 0, g = 0, b = 0;
            for (int s = 0; s < splatCount; ++s)
            {
                const uint32_t texel = textures[size_t(s)][p];
                const uint32_t w = weights[p * splatCount + size_t(s)];
                r += ((texel & 0xFFu) * w) >> 8;
                g += (((texel >> 8) & 0xFFu) * w) >> 8;
                b += (((texel >> 16) & 0xFFu) * w) >> 8;
            }
            plain[p] = r | (g << 8) | (b << 16);
        }
        benchmark::DoNotOptimize(plain.data());
        auto t2 = std::chrono::steady_clock::now();
        engine += Seconds(t0, t1);
        baseline += Seconds(t1, t2);
    }
    const double n = double(state.iterations());
    state.counters["engine_ms"] = engine / n * 1e3;
    state.counters["plain_ms"] = baseline / n * 1e3;
    state.counters["ratio"] = baseline > 0.0 ? engine / baseline : 0.0;
}
BENCHMARK(BM_BaseMapAgainstPlainSum)->Unit(benchmark::kMillisecond);

// A full detail patch (8 x 8 cells of 195 grass quads: 49,920 vertices) built as a mesh,
// against copying the same vertex and index arrays into plain vectors.
void BM_CreatePatchMeshAgainstCopy(benchmark::State& state)
{
    TerrainData* data = BenchTerrain();
    DetailDatabase& details = data->GetDetailDatabase();
    DetailPrototype grass;
    grass.renderMode = kDetailBillboard;
    DetailPatchMeshing::MakeGrassQuad(grass);
    details.GetDetailPrototypes() = {grass};
    details.SetResolution(4, 8);
    details.GetPatches()[0].layerIndices = {0};
    details.GetPatches()[0].numberOfObjects.assign(64, 195);
    const Vector3f size = data->GetHeightmap().GetSize();
    DetailPatchGeometry geometry;
    DetailPatchMeshing::GeneratePatchGeometry(details, data->GetHeightmap(), 0, 0, size, kDetailBillboard, 1.0F, geometry);
    std::vector<uint8_t> vertexCopy;
    std::vector<uint16_t> indexCopy;
    double engine = 0.0;
    double baseline = 0.0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        Mesh* mesh = DetailPatchMeshing::CreatePatchMesh(details, data->GetHeightmap(), 0, 0, size, kDetailBillboard, 1.0F);
        benchmark::DoNotOptimize(mesh);
        auto t1 = std::chrono::steady_clock::now();
        const size_t n = geometry.positions.size();
        vertexCopy.resize(n * (sizeof(Vector3f) * 2 + sizeof(ColorRGBA32) + sizeof(Vector2f) * 2 + sizeof(Vector4f)));
        uint8_t* at = vertexCopy.data();
        auto put = [&at](const void* source, size_t bytes) {
            std::memcpy(at, source, bytes);
            at += bytes;
        };
        put(geometry.positions.data(), n * sizeof(Vector3f));
        put(geometry.normals.data(), n * sizeof(Vector3f));
        put(geometry.colors.data(), n * sizeof(ColorRGBA32));
        put(geometry.uv0.data(), n * sizeof(Vector2f));
        put(geometry.uv1.data(), n * sizeof(Vector2f));
        put(geometry.tangents.data(), n * sizeof(Vector4f));
        indexCopy.assign(geometry.indices.begin(), geometry.indices.end());
        benchmark::DoNotOptimize(vertexCopy.data());
        auto t2 = std::chrono::steady_clock::now();
        engine += Seconds(t0, t1);
        baseline += Seconds(t1, t2);
        Object::UnregisterObject(mesh);
    }
    const double n = double(state.iterations());
    state.counters["vertices"] = double(geometry.positions.size());
    state.counters["engine_ms"] = engine / n * 1e3;
    state.counters["copy_ms"] = baseline / n * 1e3;
    state.counters["ratio"] = baseline > 0.0 ? engine / baseline : 0.0;
}
BENCHMARK(BM_CreatePatchMeshAgainstCopy)->Unit(benchmark::kMillisecond);
} // namespace
