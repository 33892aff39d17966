// Dynamic batching of mesh renderers: a run of 300-vertex meshes (positions, normals and
// one texture coordinate: 900 attributes each) of one material handed to the mesh
// renderer's batch routine with dynamic batching on (vertices transformed on the
// processor into one buffer per batch) against the same run with it off (one world
// matrix and one draw per mesh), on the recording device.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/RegisterMeshClasses.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"
#include "Runtime/Rendering/RegisterRenderTextureClasses.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Shaders/RegisterShaderClasses.h"
#include "Runtime/Text/Font.h"
#include "tests/support/RecordingGfxDevice.h"
#include "tests/support/ClassStartup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

// Times the mesh renderer's batch routine on the same instances twice per iteration, once with
// dynamic batching and once without. StartEngineOnce registers the classes and creates the
// managers that the objects depend on. Scene then builds one mesh and a row of renderers that
// share it, and TimeRun flips the switch, hands all instances to RenderBatch and clears what the
// device recorded. The benchmark sums both times and reports them per run, with `ratio` as batched
// over one by one, so a value below 1 means that batching pays off.
void RegisterRenderingClasses();

namespace
{
constexpr uint32_t kMeshVertices = 300;

void StartEngineOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartBaseClasses();
    RegisterClassCallbacks(TextAsset::kClassID, &TextAsset::RegisterClass);
    RegisterTextClasses();
    RegisterGraphicsClasses();
    RegisterMeshClasses();
    RegisterShaderClasses();
    RegisterRenderTextureClasses();
    RegisterRenderingClasses();
    RegisterRenderLoops();
    // Follows all the registrations, so that every class above is known when the classes are
    // started; the two managers are created after that.
    StartRegisteredClasses();
    CreateRenderManager();
    CreateRendererScene();
}

// Creates an engine object by class ID and resets it to its defaults. The leading :: picks the
// engine's function rather than this template. The object isn't owned by the caller's scope and
// has to be destroyed explicitly, as ~Scene does.
template <class T> T* Produce()
{
    auto* object = static_cast<T*>(::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}

// count renderers of one 300-vertex mesh on a row of game objects.
struct Scene
{
    // Shared by all the renderers and destroyed after them.
    Mesh* mesh = nullptr;
    std::vector<Zozez::GameObject*> objects;
    // One entry per object, in the same order; this is the array passed to RenderBatch.
    std::vector<BatchInstance> instances;

    explicit Scene(int count)
    {
        mesh = Mesh::CreateRuntimeMesh("bench");
        std::vector<Vector3f> positions(kMeshVertices), normals(kMeshVertices, Vector3f(0, 0, 1));
        std::vector<Vector2f> uvs(kMeshVertices);
        std::vector<uint16_t> indices;
        for (uint32_t i = 0; i < kMeshVertices; ++i)
        {
            // Lays the vertices out as 20 columns by 15 rows. Vertex 45 is column 5, row 2:
            // position (5, 2, 0), texture coordinate (0.25, 0.133). The 20 and 15 are written out
            // here and in the index loop, so they must change together with kMeshVertices.
            positions[i] = Vector3f(float(i % 20), float(i / 20), 0.0F);
            uvs[i] = Vector2f(float(i % 20) / 20.0F, float(i / 20) / 15.0F);
        }
        for (uint32_t y = 0; y + 1 < 15; ++y)
            for (uint32_t x = 0; x + 1 < 20; ++x)
            {
                // Lower corner of a cell; a + 1 is its neighbour and a + 20 the vertex one row up.
                // The 19 x 14 = 266 cells give 532 triangles, and the last cell starts at 278 and
                // reaches index 299, the last vertex.
                const uint16_t a = uint16_t(y * 20 + x);
                indices.insert(indices.end(),
                               {a, uint16_t(a + 1), uint16_t(a + 21), a, uint16_t(a + 21), uint16_t(a + 20)});
            }
        mesh->SetVertices(positions.data(), kMeshVertices);
        mesh->SetNormals(normals.data(), kMeshVertices);
        mesh->SetUv(0, uvs.data(), kMeshVertices);
        mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, kSetTrianglesIndices16);
        for (int i = 0; i < count; ++i)
        {
            auto* go = Produce<Zozez::GameObject>();
            go->AwakeFromLoad(kAwakeCreatedFromCode);
            auto* transform = Produce<Transform>();
            go->AttachComponentEntry(*transform);
            // A mesh is 19 units wide, so steps of 25 keep neighbours from overlapping and give
            // each renderer its own world matrix.
            transform->SetPosition(Vector3f(float(i) * 25.0F, 0.0F, 0.0F));
            go->Activate();
            auto* renderer = Produce<MeshRenderer>();
            go->AttachComponentEntry(*renderer);
            renderer->SetSharedMesh(PPtr<Mesh>(mesh));
            BatchInstance instance;
            // Read once, after the object has been placed. Nothing moves later; code that moved an
            // object would have to refresh this matrix.
            instance.matrix = renderer->GetTransformInfo().worldMatrix;
            instance.renderer = renderer;
            instances.push_back(instance);
            objects.push_back(go);
        }
    }
    ~Scene()
    {
        // The objects go first, so no renderer still refers to the mesh when it is destroyed. The
        // renderer update list is processed last, after both.
        for (Zozez::GameObject* go : objects)
            DestroyObjectHighLevel(go, true);
        DestroyObjectHighLevel(mesh, true);
        Renderer::ProcessUpdateList();
    }
};

// Binds exactly the three channels that the mesh fills: position, normal and first texture
// coordinate.
ChannelAssigns PassChannels()
{
    ChannelAssigns channels;
    for (int c : {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelTexCoord0})
        channels.Bind(c, GetCanonicalTargetForChannel(c));
    return channels;
}

// Lives at file level because the batching setting takes a plain function pointer, which can't
// carry captured state.
bool s_Dynamic = true;
bool DynamicBatchingSwitch()
{
    return s_Dynamic;
}

double TimeRun(Scene& scene, RecordingGfxDevice& device, const ChannelAssigns& channels, bool dynamic)
{
    s_Dynamic = dynamic;
    const auto start = std::chrono::steady_clock::now();
    MeshRenderer::RenderBatch(scene.instances.data(), scene.instances.size(), channels);
    const auto end = std::chrono::steady_clock::now();
    // Comes after the second clock read, so clearing isn't timed, and it keeps the recorded calls
    // from piling up over the iterations.
    device.ClearCalls();
    return std::chrono::duration<double>(end - start).count();
}

void BM_DynamicBatchingAgainstOneByOne(benchmark::State& state)
{
    StartEngineOnce();
    // Declared before the scene, so it is destroyed after it: the meshes and renderers are
    // released while the recording device is still in place.
    ScopedRecordingGfxDevice recording;
    GetMeshBatchingSettings().dynamicBatchingEnabled = &DynamicBatchingSwitch;
    Scene scene(int(state.range(0)));
    const ChannelAssigns channels = PassChannels();
    // Uploads and scaled-copy checks happen once, before timing.
    TimeRun(scene, recording.Device(), channels, true);
    TimeRun(scene, recording.Device(), channels, false);
    double batched = 0.0;
    double single = 0.0;
    for (auto _ : state)
    {
        batched += TimeRun(scene, recording.Device(), channels, true);
        single += TimeRun(scene, recording.Device(), channels, false);
    }
    // Takes the switch out of the global settings again, so code that runs later doesn't depend on
    // s_Dynamic.
    GetMeshBatchingSettings().dynamicBatchingEnabled = nullptr;
    const double iterations = double(state.iterations());
    state.counters["batched_us_per_run"] = batched / iterations * 1e6;
    state.counters["one_by_one_us_per_run"] = single / iterations * 1e6;
    state.counters["meshes"] = double(scene.instances.size());
    // Reports 0 rather than dividing by zero if the unbatched time came out as nothing.
    state.counters["ratio"] = single > 0.0 ? batched / single : 0.0;
}
// The argument is the number of meshes per run; 200 of them make 60,000 vertices to transform when
// batching is on.
BENCHMARK(BM_DynamicBatchingAgainstOneByOne)->Arg(16)->Arg(64)->Arg(200)->Unit(benchmark::kMicrosecond);
} // namespace
