// Terrain level of detail on a 513 x 513 heightmap: per camera, the quadtree's selection,
// balance and edge masks with the stitched strips of the drawn patches, against submitting
// every patch at full resolution (1,024 patches of 512 triangles) in the same round
// (counters drawn_patches, triangles, full_triangles, engine_us, full_us); and the base map
// blend of 8 splats at 512 x 512 against a plain weighted sum (engine_ms, plain_ms); a full
// detail patch built as a mesh against copying its arrays (engine_ms, copy_ms); the tree
// pass of one camera over 10,000 and 50,000 trees (bins, billboard batches, mesh trees'
// properties) against classifying and frustum-testing every tree one by one (engine_us,
// plain_us). Each reports ratio = engine time / baseline time.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/RegisterRenderTextureClasses.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RegisterShaderClasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TreeRenderer.h"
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
#include "tests/support/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

// Four benchmarks set terrain work against plain loops over the same data, taking three clock
// readings per iteration: engine work lies between the first two, the baseline between the last
// two. The sums of those spans become the counters. Setup goes through BenchTerrain, which starts
// the engine's classes and managers once and keeps a single heightmap for the whole process. The
// tree benchmark copies that heightmap into a terrain of its own, so trees planted for one count
// do not add to another's.
void RegisterRenderingClasses();

namespace
{
// The static's initializer runs on the first call and later calls return the same object. The
// order inside matters: classes are registered, then started, and only then are the managers and
// the terrain data created. Changes a benchmark makes to this terrain remain for those that run
// after it.
TerrainData* BenchTerrain()
{
    static TerrainData* data = [] {
        StartBaseClasses();
        RegisterGraphicsClasses();
        RegisterShaderClasses();
        RegisterRenderTextureClasses();
        RegisterRenderingClasses();
        RegisterPhysicsClasses();
        RegisterMeshClasses();
        RegisterTerrainClasses();
        StartRegisteredClasses();
        CreateRenderManager();
        CreateRendererScene();
        TerrainData* made =
            static_cast<TerrainData*>(Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        made->Reset();
        Heightmap& heightmap = made->GetHeightmap();
        heightmap.SetScale(Vector3f(2, 600, 2));
        // Level 5 gives 2^5 = 32 patches a side of 16 cells each, so 32 * 16 + 1 = 513 samples. At
        // a spacing of 2 the terrain is 1024 wide. The resolution is set before the heights are
        // written, since the loop below indexes a 513 x 513 array.
        heightmap.SetResolution(5);
        // Heights lie between 2000 and 14,096, well within int16_t. The sine product makes broad
        // hills, and the remainder term adds up to 96 units of small roughness so that
        // neighbouring samples do not lie on a smooth surface. x selects the row of 513 and z the
        // place in it.
        for (int x = 0; x < 513; ++x)
            for (int z = 0; z < 513; ++z)
                heightmap.GetHeights()[size_t(x) * 513 + size_t(z)] =
                    int16_t(8000 + 6000 * std::sin(float(x) * 0.031F) * std::cos(float(z) * 0.027F) + (x * 7 + z * 13) % 97);
        std::vector<int> refreshed;
        // Has to follow the height writes, as the patches' derived data would otherwise not match
        // them. The list of refreshed patches is not needed here.
        heightmap.RefreshStalePatches(refreshed);
        return made;
    }();
    return data;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The engine side does a frame's level-of-detail work and sums the index counts of the strips it
// would draw. The baseline fetches bounds and a strip for each of the 32 x 32 finest patches, with
// no selection. Neither side draws anything.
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
        // The circle of radius 400 around (512, 512) keeps x and z between 112 and 912, inside the
        // terrain. A step of 0.01 radians makes a full turn in about 628 iterations.
        view.position = Vector3f(512 + 400 * std::cos(angle), 350, 512 + 400 * std::sin(angle));
        auto t0 = std::chrono::steady_clock::now();
        // The order is fixed: balancing adjusts the levels just selected, and the drawn nodes and
        // their edge masks must be read from the balanced tree, or strips would be chosen for
        // neighbours that have since changed.
        tree.SelectLevels(view, 0, 5.0F, 1000.0F);
        tree.BalanceNeighbors();
        tree.CollectDrawnNodes(drawn);
        int count = 0;
        for (const PatchNode* node : drawn)
        {
            const PatchIndexLists::Slot strip = PatchIndexLists::Get(tree.ComputeEdgeMask(*node));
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
                // Mask 15 has all four edge bits set and is used for every patch, so the baseline
                // asks for one and the same strip 1,024 times.
                fullCount += PatchIndexLists::Get(15).count;
            }
        benchmark::DoNotOptimize(fullCount);
        auto t2 = std::chrono::steady_clock::now();
        engine += Seconds(t0, t1);
        full += Seconds(t1, t2);
        // Counts 16 * 16 * 2 = 512 triangles for a node of any level, without regard to the
        // stitched edges. A hundred drawn nodes add 51,200.
        triangles += int64_t(drawn.size()) * 512;
    }
    const double n = double(state.iterations());
    // Taken from the list as the last iteration left it, whereas `triangles` is an average over
    // all iterations.
    state.counters["drawn_patches"] = double(drawn.size());
    state.counters["triangles"] = double(triangles) / n;
    state.counters["full_triangles"] = 1024.0 * 512.0;
    state.counters["engine_us"] = engine / n * 1e6;
    state.counters["full_us"] = full / n * 1e6;
    state.counters["ratio"] = full > 0.0 ? engine / full : 0.0;
}
// There is no manual time here, so the framework's own figure covers engine and baseline together;
// the counters tell them apart.
BENCHMARK(BM_QuadTreeAgainstFullResolution)->Unit(benchmark::kMicrosecond);

// Base map of 512 x 512 from 8 splats of 512 x 512 textures tiled 4 times and a 512 x 512
// alphamap, against a plain weighted sum of the same texels read without tiling.
void BM_BaseMapAgainstPlainSum(benchmark::State& state)
{
    const int R = 512;
    const int splatCount = 8;
    std::vector<std::vector<uint32_t>> textures(splatCount, std::vector<uint32_t>(size_t(R) * R));
    // The multiplication scatters the texel index over 32 bits and the cast drops the rest; adding
    // 97 per splat makes the textures differ.
    for (int s = 0; s < splatCount; ++s)
        for (size_t i = 0; i < textures[size_t(s)].size(); ++i)
            textures[size_t(s)][i] = uint32_t(i * 2654435761u + uint32_t(s) * 97u);
    std::vector<uint8_t> weights(size_t(R) * R * splatCount);
    // Weights run from 0 to 31, eight side by side for each texel. A channel then gains at most
    // (255 * 31) >> 8 = 30 per splat, or 240 over eight, so the plain sum fits a byte and cannot
    // spill into the next channel when packed.
    for (size_t i = 0; i < weights.size(); ++i)
        weights[i] = uint8_t((i * 37) % 32);
    std::vector<BaseMapBlend::SplatSource> splats(splatCount);
    for (int s = 0; s < splatCount; ++s)
    {
        // The sources only point into `textures`, so those vectors must keep their storage until
        // the last blend.
        splats[size_t(s)].pixels = textures[size_t(s)].data();
        splats[size_t(s)].width = splats[size_t(s)].height = R;
        // 1000 / 250 = 4 repeats along each side of the terrain size passed to Blend.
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
                // A weight of 256 would be full strength: a channel value of 200 at weight 16 adds
                // 3200 >> 8 = 12. The shift is applied per splat, so each one rounds down on its
                // own.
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
    // 64 cells * 195 quads * 4 corners = 49,920 vertices, which stays below the 65,536 that 16-bit
    // indices can address.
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
        // One contiguous buffer for six arrays: 24 + 4 + 16 + 16 = 60 bytes per vertex, close to 3
        // MB in all. The size must equal the sum of the six `put` calls below, since `put` moves
        // on without checking for the end. After the first iteration the resize changes nothing.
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
        // Drops the iteration's mesh so that they do not pile up. It comes after the last clock
        // reading and so stays out of both counters.
        Object::UnregisterObject(mesh);
    }
    const double n = double(state.iterations());
    state.counters["vertices"] = double(geometry.positions.size());
    state.counters["engine_ms"] = engine / n * 1e3;
    state.counters["copy_ms"] = baseline / n * 1e3;
    state.counters["ratio"] = baseline > 0.0 ? engine / baseline : 0.0;
}
BENCHMARK(BM_CreatePatchMeshAgainstCopy)->Unit(benchmark::kMillisecond);

// A forest of count trees of one prototype (a two-triangle mesh) on its own copy of the
// 513 x 513 terrain, and a camera 30 m above it.
struct Forest
{
    TerrainData* data = nullptr;
    Zozez::GameObject* eye = nullptr;
    Camera* camera = nullptr;
};

// Copies the shared heightmap, builds a one-prototype tree store and plants `count` trees on the
// ground. The prototype goes in before the instances, and RebuildPrototypeData runs last, when it
// can see both.
Forest MakeForest(int count)
{
    Forest forest;
    TerrainData* source = BenchTerrain();
    forest.data = static_cast<TerrainData*>(Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    forest.data->Reset();
    Heightmap& heightmap = forest.data->GetHeightmap();
    heightmap.SetScale(source->GetHeightmap().GetScale());
    heightmap.SetResolution(source->GetHeightmap().GetLevels());
    heightmap.GetHeights() = source->GetHeightmap().GetHeights();
    std::vector<int> refreshed;
    heightmap.RefreshStalePatches(refreshed);

    Mesh* mesh = Mesh::CreateRuntimeMesh("tree");
    // The quad is 2 wide and 6 high and stands on its pivot. The baseline's box in the tree pass
    // is built from these numbers, so the two have to change together.
    const Vector3f corners[4] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 6, 0), Vector3f(-1, 6, 0)};
    mesh->SetVertices(corners, 4);
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetTriangles(indices, 6, 0, 0, kSetTrianglesIndices16);
    Zozez::GameObject* prefab = CreateGameObject("Tree", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    prefab->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    auto* shader = static_cast<Shader*>(Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    shader->SetScript("Shader \"Bench/Tree\" { Properties { _Color (\"c\", Color) = (1, 1, 1, 1) } SubShader { Pass { } } }");
    MeshRenderer* renderer = prefab->QueryComponent<MeshRenderer>();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(PPtr<Material>(Material::CreateMaterial(shader, 0)), 0);

    TreeStore& store = forest.data->GetTreeStore();
    TreePrototype prototype;
    prototype.prefab = prefab;
    store.GetTreePrototypes().push_back(prototype);
    // A fixed start value gives the same forest on every run. Each tree takes three draws, so the
    // forest of 10,000 trees is the beginning of the one with 50,000.
    uint32_t random = 12345u;
    const auto next = [&random] {
        // Unsigned overflow wraps, which the generator relies on. The top 24 bits divided by 2^24
        // give a value from 0 up to but not including 1, and a float holds 24 bits exactly.
        random = random * 1664525u + 1013904223u;
        return float(random >> 8) / 16777216.0F;
    };
    for (int i = 0; i < count; ++i)
    {
        TreeInstance tree;
        tree.position = Vector3f(next(), 0, next());
        // Tree positions are fractions of the terrain's size, so the interpolated height is
        // divided by the height scale: 150 of 600 is stored as 0.25.
        tree.position.y = heightmap.InterpolateHeight(tree.position.x, tree.position.z) / heightmap.GetScale().y;
        tree.widthScale = tree.heightScale = 0.8F + 0.4F * next();
        store.GetTreeInstances().push_back(tree);
    }
    store.RebuildPrototypeData();
    forest.eye = CreateGameObject("Eye", "Transform", "Camera", nullptr);
    forest.camera = forest.eye->QueryComponent<Camera>();
    return forest;
}

void BM_TreePassAgainstPerTreeCulling(benchmark::State& state)
{
    const int count = int(state.range(0));
    // Installed before the forest is made, so the mesh and material are created with this device
    // in place. Logging is turned off so that recording calls does not add to the engine's time.
    ScopedRecordingGfxDevice device;
    device.Device().SetLogging(false);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToTexture = true;
    Forest forest = MakeForest(count);
    TreeStore& store = forest.data->GetTreeStore();
    const Vector3f size = forest.data->GetHeightmap().GetSize();
    auto renderer = std::make_unique<TreeCameraRenderer>(store, Vector3f::zero, -1);
    Transform* transform = forest.eye->QueryComponent<Transform>();
    const float billboardStart = 50.0F, treeDistance = 2000.0F, fade = 5.0F;
    double engine = 0.0, plain = 0.0;
    int frame = 0;
    int64_t meshTrees = 0, billboards = 0;
    for (auto _ : state)
    {
        // The camera walks a circle over the forest, turning with it.
        const float angle = float(frame++) * 0.02F;
        // With a radius of 300 the camera stays between 212 and 812 on both axes.
        // InterpolateHeight takes fractions, hence the division by the size below.
        const Vector3f at(512 + 300 * std::cos(angle), 0, 512 + 300 * std::sin(angle));
        const float ground = forest.data->GetHeightmap().InterpolateHeight(at.x / size.x, at.z / size.z);
        transform->SetPosition(Vector3f(at.x, ground + 30.0F, at.z));
        transform->SetRotation(EulerToQuaternion(Vector3f(0.2F, angle + 1.6F, 0.0F)));
        auto t0 = std::chrono::steady_clock::now();
        renderer->Render(*forest.camera, {}, billboardStart, treeDistance, fade, 50, 0);
        // No camera is drawn here, so its intermediate renderers are cleared by hand to keep one
        // frame's from adding to the next. This is timed as part of the engine's work.
        forest.camera->GetIntermediateRenderers().Clear(0);
        auto t1 = std::chrono::steady_clock::now();
        // The baseline: every tree's distance and box tested against the frustum.
        Plane planes[6];
        // Comes after the transform is set, so the planes belong to this frame's view.
        ExtractProjectionPlanes(forest.camera->GetWorldToClipMatrix(), planes);
        const Vector3f eye = transform->GetPosition();
        // `near` takes trees within billboardStart + fade = 55, compared as squares: at a distance
        // of 52, 2704 is below 3025. Visible trees beyond that go to `far`.
        int64_t near = 0, far = 0;
        for (const TreeInstance& tree : store.GetTreeInstances())
        {
            const Vector3f pivot(tree.position.x * size.x, tree.position.y * size.y, tree.position.z * size.z);
            const float dx = pivot.x - eye.x, dz = pivot.z - eye.z;
            const float d2 = dx * dx + dz * dz;
            // Distance is measured on the ground plane and compared squared to spare a root. The
            // terrain's diagonal is about 1448, so a limit of 2000 drops no tree here and the
            // frustum test does the culling.
            if (d2 >= treeDistance * treeDistance)
                continue;
            // Centre and half-size: at scale 1 the box reaches from the pivot to 6 above it and 1
            // to each side. Using the width for depth as well leaves room for a tree turned about
            // its axis.
            const AABB box(pivot + Vector3f(0, 3 * tree.heightScale, 0),
                           Vector3f(tree.widthScale, 3 * tree.heightScale, tree.widthScale));
            if (!IntersectAABBFrustum(box, planes))
                continue;
            (d2 < (billboardStart + fade) * (billboardStart + fade) ? near : far) += 1;
        }
        benchmark::DoNotOptimize(near + far);
        auto t2 = std::chrono::steady_clock::now();
        engine += Seconds(t0, t1);
        plain += Seconds(t1, t2);
        meshTrees += int64_t(renderer->GetMeshCandidates().size());
        // The mesh may be null, in which case nothing is added. Otherwise every four vertices make
        // one billboard. These tallies come after the last clock reading.
        if (const Mesh* band = renderer->GetBandBillboardMesh())
            billboards += int64_t(band->GetVertexCount() / 4);
    }
    const double n = double(state.iterations());
    state.counters["mesh_trees"] = double(meshTrees) / n;
    state.counters["band_billboards"] = double(billboards) / n;
    // Read once from the last frame, unlike the two averages above.
    state.counters["batched_leaves"] = double(renderer->GetDrawnLeafCount());
    state.counters["engine_us"] = engine / n * 1e6;
    state.counters["plain_us"] = plain / n * 1e6;
    state.counters["ratio"] = plain > 0.0 ? engine / plain : 0.0;
    renderer.reset();
}
// Each Arg becomes state.range(0) and runs as a separate benchmark with a forest of that size.
BENCHMARK(BM_TreePassAgainstPerTreeCulling)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
} // namespace
