// Meshes: the skinning kernels (1, 2, 4 bones; positions, normals, tangents) on one thread
// and on all workers against a scalar reference loop; Stripify against sorting the same
// edges with std::sort; combining 300-vertex meshes against copying and transforming
// their positions and indices by hand. Counter "ratio" = engine time / baseline time.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Math/VertexKernels.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshCombiner.h"
#include "Runtime/Meshes/RegisterMeshClasses.h"
#include "Runtime/Meshes/Skinning.h"
#include "Runtime/Meshes/TriangleStrips.h"
#include "Runtime/Threads/JobScheduler.h"
#include "bench/support/BenchSupport.h"
#include "tests/support/ClassStartup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace
{
// Times three mesh operations, each as a pair of lambdas: one calls the engine, the other does
// comparable work in plain loops. Each benchmark prepares its inputs first, then hands both
// lambdas to RunSideBySide, which times them and turns the seconds into items per second. The
// lambdas capture the input and output vectors by reference, so these must stay alive until the
// run ends. Only the combining benchmark needs the object model; it starts it through this
// function, whose static flag makes later calls return at once, since a benchmark function can be
// entered several times in one process.
void StartObjectModel()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // Mesh classes are registered between the two start calls, so they are already known when
    // StartRegisteredClasses runs.
    StartBaseClasses();
    RegisterMeshClasses();
    StartRegisteredClasses();
}

template <class EngineFn, class BaselineFn>
void RunSideBySide(benchmark::State& state, double items, EngineFn engine, BaselineFn baseline, const char* unit)
{
    const SideBySideSeconds seconds = TimeSideBySide(state, engine, baseline);
    const double total = double(state.iterations()) * items;
    // A measured time of zero reports a rate of 0 instead of dividing by it.
    state.counters[std::string("engine_") + unit] = seconds.engine > 0.0 ? total / seconds.engine : 0.0;
    state.counters[std::string("baseline_") + unit] = seconds.baseline > 0.0 ? total / seconds.baseline : 0.0;
}

// --- Skinning ---------------------------------------------------------------------------

constexpr int kSkinVertices = 65536;
// Influences draw their bones as random() % kSkinBones, so indices stay in 0 to 31 and within the
// matrix array.
constexpr int kSkinBones = 32;

// Args: bones per vertex, channel set (0 positions, 1 + normals, 2 + tangents), workers (0 = one thread).
void BM_Skinning(benchmark::State& state)
{
    const int bones = int(state.range(0));
    const int set = int(state.range(1));
    const bool workers = state.range(2) != 0;
    // Floats per vertex: 3 for the position, 3 more for the normal, 4 more for the tangent. The
    // byte strides are therefore 12, 24 and 40.
    const int floats = set == 0 ? 3 : set == 1 ? 6 : 10;
    std::mt19937 random(1);
    std::uniform_real_distribution<float> value(-1.0F, 1.0F);
    std::vector<float> source(size_t(kSkinVertices) * size_t(floats)), dest(source.size()), reference(source.size());
    for (float& f : source)
        f = value(random);
    std::vector<Matrix4x4f> matrices(kSkinBones);
    for (Matrix4x4f& m : matrices)
    {
        for (float& e : m.m_Data)
            e = value(random);
        // Matrices are stored by column, so these elements form the bottom row. Keeping it at 0,
        // 0, 0, 1 makes each matrix affine, which is why the baseline needs no divide by w.
        m.m_Data[3] = m.m_Data[7] = m.m_Data[11] = 0.0F;
        m.m_Data[15] = 1.0F;
    }
    std::vector<int32_t> one(kSkinVertices);
    std::vector<BoneInfluence2> two(kSkinVertices);
    std::vector<BoneInfluence> four(kSkinVertices);
    for (int v = 0; v < kSkinVertices; ++v)
    {
        one[size_t(v)] = int32_t(random() % kSkinBones);
        // The weights add up to 1, here and in the four-bone case, so a blend of affine matrices
        // stays affine.
        two[size_t(v)] = {0.75F, 0.25F, int32_t(random() % kSkinBones), int32_t(random() % kSkinBones)};
        four[size_t(v)] = {{0.4F, 0.3F, 0.2F, 0.1F},
                           {int32_t(random() % kSkinBones), int32_t(random() % kSkinBones),
                            int32_t(random() % kSkinBones), int32_t(random() % kSkinBones)}};
    }
    SkinMeshParams params;
    params.bonesPerVertex = bones;
    // The pointer loses its type here, so bonesPerVertex has to agree with the array chosen: plain
    // indices for 1, BoneInfluence2 for 2, BoneInfluence for 4.
    params.influences = bones == 1   ? static_cast<const void*>(one.data())
                        : bones == 2 ? static_cast<const void*>(two.data())
                                     : static_cast<const void*>(four.data());
    params.boneCount = kSkinBones;
    params.boneMatrices = matrices.data();
    params.inVertices = source.data();
    params.outVertices = dest.data();
    params.inStride = params.outStride = floats * 4;
    // Offsets are in bytes: the normal follows 3 floats, the tangent 6. They are set for each
    // channel set, but a 12-byte vertex has nothing at offset 12, so the two skin flags must match
    // the layout.
    params.normalOffset = 12;
    params.tangentOffset = 24;
    params.skinNormals = set >= 1;
    params.skinTangents = set == 2;
    params.vertexCount = kSkinVertices;

    const int workerCount = JobScheduler::WorkerCountForProcessors(int(std::thread::hardware_concurrency()));
    // Created before the timed lambdas, so starting threads is not part of a measured call.
    JobScheduler scheduler(workers ? workerCount : 0, 2);
    auto engine = [&]
    {
        // The last argument shrinks as workers are added: 8 workers give 65536 / 32 = 2048.
        // std::max keeps the divisor above zero when the worker count is 0.
        if (workers)
            SkinMeshesOnWorkers(&scheduler, &params, 1, kSkinVertices / (4 * std::max(workerCount, 1)));
        else
            SkinMesh(params);
        benchmark::DoNotOptimize(dest.data());
    };
    // The scalar reference: blend the matrix elementwise, then transform, one vertex at a time.
    auto baseline = [&]
    {
        for (int v = 0; v < kSkinVertices; ++v)
        {
            float m[16] = {};
            // Adds one weighted matrix to m, which starts at zero for each vertex; one call per
            // bone leaves the finished blend.
            auto add = [&](int32_t bone, float w)
            {
                for (int e = 0; e < 16; ++e)
                    m[e] += matrices[size_t(bone)].m_Data[e] * w;
            };
            if (bones == 1)
                add(one[size_t(v)], 1.0F);
            else if (bones == 2)
                add(two[size_t(v)].boneIndex0, two[size_t(v)].weight0),
                    add(two[size_t(v)].boneIndex1, two[size_t(v)].weight1);
            else
                for (int k = 0; k < 4; ++k)
                    add(four[size_t(v)].boneIndex[k], four[size_t(v)].weight[k]);
            const float* in = &source[size_t(v) * size_t(floats)];
            float* o = &reference[size_t(v) * size_t(floats)];
            for (int r = 0; r < 3; ++r)
                o[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r];
            // Directions use only the 3x3 part, without the translation in m[12] to m[14]. With 10
            // floats the loop runs for d = 3 and d = 6 and stops at 9, so the tangent's fourth
            // float is not transformed.
            for (int d = 3; d + 2 < floats; d += 3)
                for (int r = 0; r < 3; ++r)
                    o[d + r] = m[r] * in[d] + m[4 + r] * in[d + 1] + m[8 + r] * in[d + 2];
        }
        benchmark::DoNotOptimize(reference.data());
    };
    RunSideBySide(state, kSkinVertices, engine, baseline, "vertices_per_s");
}
// Gives 3 x 3 x 2 = 18 runs. Real time is used because CPU time of the main thread would miss work
// done on the workers.
BENCHMARK(BM_Skinning)->ArgsProduct({{1, 2, 4}, {0, 1, 2}, {0, 1}})->UseRealTime();

// --- Stripify ----------------------------------------------------------------------------

std::vector<uint32_t> GridTriangles(int triangleCount)
{
    // Rounds down to a square grid with two triangles per cell, so the result can be smaller than
    // asked: 10000 gives 70 cells a side and 9800 triangles.
    const int cells = int(std::sqrt(double(triangleCount) / 2.0));
    std::vector<uint32_t> triangles;
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x)
        {
            // A row has cells + 1 vertices. With 70 cells the first cell has a = 0, b = 1, c = 71,
            // d = 72, and its two triangles share the edge 0 to 72.
            const uint32_t a = uint32_t(y * (cells + 1) + x), b = a + 1, c = a + uint32_t(cells) + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, b, d, a, d, c});
        }
    return triangles;
}

void BM_Stripify(benchmark::State& state)
{
    const std::vector<uint32_t> triangles = GridTriangles(int(state.range(0)));
    std::vector<uint32_t> strip;
    std::vector<uint64_t> edges(triangles.size());
    auto engine = [&]
    {
        Stripify(triangles.data(), int(triangles.size()), strip);
        benchmark::DoNotOptimize(strip.data());
    };
    // The comparison-sort way of finding shared edges, without building any strip.
    auto baseline = [&]
    {
        for (size_t i = 0; i < triangles.size(); ++i)
        {
            // The third corner wraps to the first of its triangle: for i = 5 the partner is index
            // 3.
            const uint32_t a = triangles[i], b = triangles[i % 3 == 2 ? i - 2 : i + 1];
            // The larger vertex goes in the high half, so both directions of an edge give one key
            // and sorting puts shared edges side by side.
            edges[i] = (uint64_t(std::max(a, b)) << 32) | std::min(a, b);
        }
        std::sort(edges.begin(), edges.end());
        benchmark::DoNotOptimize(edges.data());
    };
    // Counts the triangles really generated, not the requested number.
    RunSideBySide(state, double(triangles.size() / 3), engine, baseline, "triangles_per_s");
}
BENCHMARK(BM_Stripify)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

// --- Combining ---------------------------------------------------------------------------

void BM_CombineMeshes(benchmark::State& state)
{
    StartObjectModel();
    const int instanceCount = int(state.range(0));
    Mesh* source = Mesh::CreateRuntimeMesh("source");
    const int side = 15; // 15 x 20 = 300 vertices
    std::vector<Vector3f> positions, normals;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < side; ++x)
        {
            positions.emplace_back(float(x), float(y), 0.0F);
            normals.emplace_back(0.0F, 0.0F, 1.0F);
        }
    std::vector<uint32_t> indices;
    for (int y = 0; y + 1 < 20; ++y)
        for (int x = 0; x + 1 < side; ++x)
        {
            const uint32_t a = uint32_t(y * side + x), b = a + 1, c = a + uint32_t(side), d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    source->SetVertices(positions.data(), uint32_t(positions.size()));
    source->SetNormals(normals.data(), uint32_t(normals.size()));
    source->SetTriangles(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, 0);
    Mesh* target = Mesh::CreateRuntimeMesh("target");
    std::vector<CombineInstance> instances(static_cast<size_t>(instanceCount));
    for (int i = 0; i < instanceCount; ++i)
    {
        // All instances point at one source mesh and differ only in their shift along x.
        instances[size_t(i)].mesh = source;
        instances[size_t(i)].transform.SetTranslate(Vector3f(float(i), 0, 0));
    }
    std::vector<Vector3f> outPositions, outNormals;
    std::vector<uint16_t> outIndices;
    auto engine = [&] { CombineMeshes(instances.data(), instances.size(), *target, true, true); };
    auto baseline = [&]
    {
        // Clearing keeps the capacity, so after the first pass the baseline no longer pays for
        // growing its vectors.
        outPositions.clear();
        outNormals.clear();
        outIndices.clear();
        for (int i = 0; i < instanceCount; ++i)
        {
            const Matrix4x4f& m = instances[size_t(i)].transform;
            // Taken before this instance's vertices are appended, so it is the index of its first
            // vertex: 300 for the second instance.
            const uint32_t base = uint32_t(outPositions.size());
            for (size_t v = 0; v < positions.size(); ++v)
            {
                outPositions.push_back(m.MultiplyPoint3(positions[v]));
                outNormals.push_back(m.MultiplyVector3(normals[v]));
            }
            // The 16-bit cast holds for the registered sizes: 200 instances make 60000 vertices,
            // highest index 59999. More than 218 instances would pass 65535.
            for (uint32_t index : indices)
                outIndices.push_back(uint16_t(index + base));
        }
        benchmark::DoNotOptimize(outIndices.data());
    };
    RunSideBySide(state, double(instanceCount) * 300.0, engine, baseline, "vertices_per_s");
    // Both lambdas use the meshes, so they are destroyed only after the timing is done.
    DestroyObjectHighLevel(target, true);
    DestroyObjectHighLevel(source, true);
}
BENCHMARK(BM_CombineMeshes)->Arg(10)->Arg(100)->Arg(200);
} // namespace
