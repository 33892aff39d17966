// The scenery combiner: its pass over 1,000 scenery pieces (grouping by depth and material,
// the combined meshes, the sources disabled and destroyed) against one direct
// Mesh.CombineMeshes of the same meshes and matrices; and a rendered player frame of a
// scenery level (1,000 pieces of four materials in front of a camera, the headless null
// device: culling, sorting and draw submission without a GPU) before and after combining.

#include "bench/GameBenchSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Shaders/Shader.h"
#include "game/levels/LevelNames.h"
#include "game/levels/SceneryMeshCombiner.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"


#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using GameBench::Clock;
using GameBench::Seconds;
using ZozezEngine::GameObject;
using ZozezEngine::Vector3;

// BuildScenery lays the pieces out 40 to a row, so 1,000 fill exactly 25 rows, and four materials
// get 250 pieces each. Changing either count changes both.
constexpr int kPieces = 1000;
constexpr int kMaterials = 4;

// Each call also makes a shader of its own, so two materials never share one. The native shader is
// produced and scripted first, then wrapped, because Material::New takes the managed type.
ZozezEngine::Material* MakeMaterial(int index)
{
    auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    shader->SetScript("Shader \"Bench/Plain\" { SubShader { Pass { Color (1,1,1,1) } } }\n");
    ZozezEngine::Material* material =
        ZozezEngine::Material::New(static_cast<ZozezEngine::Shader*>(ScriptingWrapperFor(shader)));
    material->set_name(Managed::NewString(("scenery " + std::to_string(index)).c_str()));
    return material;
}

// A quad of four vertices and two triangles.
ZozezEngine::Mesh* MakeQuad()
{
    auto* vertices = Managed::Array<Vector3>::New(4);
    (*vertices)[0] = Vector3(-0.5F, -0.5F, 0.0F);
    (*vertices)[1] = Vector3(0.5F, -0.5F, 0.0F);
    (*vertices)[2] = Vector3(0.5F, 0.5F, 0.0F);
    (*vertices)[3] = Vector3(-0.5F, 0.5F, 0.0F);
    auto* triangles = Managed::Array<int32_t>::New(6);
    // The triangles share the diagonal from corner 0 to corner 2 and wind the same way, so both
    // face the same side.
    const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (int32_t i = 0; i < 6; ++i)
        (*triangles)[i] = indices[i];
    ZozezEngine::Mesh* mesh = ZozezEngine::Mesh::New();
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    return mesh;
}

// The root owns the pieces through parenting, and filters lists them in creation order. The
// pointers are of use only until the root is destroyed.
struct Scenery
{
    GameObject* root = nullptr;
    std::vector<ZozezEngine::MeshFilter*> filters;
};

// 1,000 pieces on a 40 x 25 grid under one scenery object, each with its own quad mesh.
Scenery BuildScenery(const std::vector<ZozezEngine::Material*>& materials)
{
    Scenery scenery;
    scenery.root = GameObject::New("Hills");
    scenery.root->set_tag(Managed::NewString(LevelNames::kSceneryTag));
    System::String* pieceTag = Managed::NewString(LevelNames::kSceneryPieceTag);
    for (int i = 0; i < kPieces; ++i)
    {
        GameObject* piece = GameObject::New("piece");
        piece->set_tag(pieceTag);
        // Parenting lets one DestroyImmediate of the root remove all the pieces.
        piece->get_transform()->set_parent(scenery.root->get_transform());
        // Piece 0 lies at (-12, -7.5) and piece 999, in column 39 of row 24, at (11.4, 6.9). The
        // step of 0.6 is less than the quad's width of 1, so neighbours overlap; the depth is the
        // same for all.
        piece->get_transform()->set_position(Vector3(float(i % 40) * 0.6F - 12.0F, float(i / 40) * 0.6F - 7.5F, 1.0F));
        auto* filter = piece->AddComponent<ZozezEngine::MeshFilter>();
        filter->set_sharedMesh(MakeQuad());
        // As 40 is a multiple of four, a column keeps one material over all rows, and pieces side
        // by side in a row differ.
        piece->AddComponent<ZozezEngine::MeshRenderer>()->set_sharedMaterial(materials[size_t(i % kMaterials)]);
        scenery.filters.push_back(filter);
    }
    return scenery;
}

// Combined objects are found by name, as destroying the scenery root does not cover them. Left in
// place, they would add to the next iteration's scene.
void DestroyCombined()
{
    Managed::Array<ZozezEngine::Object*>* filters =
        ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::MeshFilter>());
    for (ZozezEngine::Object* object : *filters)
    {
        GameObject* owner = static_cast<ZozezEngine::MeshFilter*>(object)->get_gameObject();
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix; a name that contains it further on is kept.
        if (Managed::ToUtf8(owner->get_name()).rfind(LevelNames::kCombinedPrefix, 0) == 0)
            ZozezEngine::Object::DestroyImmediate(owner);
    }
}

// Built on the first call and shared by both benchmarks and their repeated runs. That call must
// come after GameBench::Start, since making the shaders needs the running engine.
std::vector<ZozezEngine::Material*>& Materials()
{
    static std::vector<ZozezEngine::Material*> materials;
    if (materials.empty())
        for (int i = 0; i < kMaterials; ++i)
            materials.push_back(MakeMaterial(i));
    return materials;
}

void BM_CombinerAgainstDirectCombine(benchmark::State& state)
{
    GameBench::Start(&GameBench::SetJointStrengthsAndSteppedClock);
    double combinerSeconds = 0.0;
    double directSeconds = 0.0;
    for (auto _ : state)
    {
        // Each half gets its own scenery, because the combiner uses up its sources. The first is
        // destroyed before the second is built, so the combiner never meets the direct half's
        // pieces.
        Scenery direct = BuildScenery(Materials());
        // The clock starts after the scenery is built, but filling the entries is part of the
        // direct cost.
        Clock::time_point begin = Clock::now();
        auto* entries = Managed::Array<ZozezEngine::CombineInstance>::New(kPieces);
        for (int i = 0; i < kPieces; ++i)
        {
            (*entries)[i].set_mesh(direct.filters[size_t(i)]->get_sharedMesh());
            (*entries)[i].set_transform(direct.filters[size_t(i)]->get_transform()->get_localToWorldMatrix());
        }
        ZozezEngine::Mesh* combined = ZozezEngine::Mesh::New();
        combined->CombineMeshes(entries);
        directSeconds += Seconds(begin);
        benchmark::DoNotOptimize(combined->get_vertexCount());
        // The combined mesh hangs on no object, so destroying the root would not remove it.
        ZozezEngine::Object::DestroyImmediate(combined);
        ZozezEngine::Object::DestroyImmediate(direct.root);

        Scenery scenery = BuildScenery(Materials());
        GameObject* holder = GameObject::New("combiner");
        // Deactivated before the component is added, so the combiner does not start by itself and
        // the explicit CombineAll below is the pass that gets timed.
        holder->SetActive(false);
        auto* combiner = holder->AddComponent<SceneryMeshCombiner>();
        begin = Clock::now();
        combiner->CombineAll();
        combinerSeconds += Seconds(begin);
        ZozezEngine::Object::DestroyImmediate(holder);
        ZozezEngine::Object::DestroyImmediate(scenery.root);
        DestroyCombined();
    }
    // The sum is divided by the iteration count: 0.5 s over 100 iterations shows as 5 ms. The
    // ratio needs no such division, as the count cancels out.
    state.counters["combiner_ms"] = benchmark::Counter(combinerSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["direct_ms"] = benchmark::Counter(directSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = combinerSeconds / directSeconds;
}
BENCHMARK(BM_CombinerAgainstDirectCombine)->Unit(benchmark::kMillisecond);

// Gives the mean seconds per frame, with the clock step left out of the timing. The count must be
// above zero, since it is the divisor.
double FrameSeconds(int frames)
{
    double seconds = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        GameBench::AdvanceGameClock(0.02);
        const Clock::time_point begin = Clock::now();
        PlayerLoop(true, true, nullptr);
        // A batch loop renders nothing by itself: the cameras render as the player's frame does.
        GetRendererScene().NotifyInvisible();
        UpdateAllRenderers();
        GetRenderManager().RenderCameras();
        seconds += Seconds(begin);
    }
    return seconds / frames;
}

void BM_SceneryFrameAfterAgainstBeforeCombining(benchmark::State& state)
{
    GameBench::Start(&GameBench::SetJointStrengthsAndSteppedClock);
    // The null device is a local, so the previous device has to be put back before this function
    // returns; otherwise the engine would keep a pointer to a dead object.
    GfxDevice* previous = GetGfxDevicePtr();
    GfxDeviceNull device;
    SetGfxDevice(&device);
    GetRenderManager().SetWindowRect(Rectf(0, 0, 960, 640));
    constexpr int kFrames = 20;
    GameObject* view = GameObject::New("scenery camera");
    view->get_transform()->set_position(Vector3(0.0F, 0.0F, -10.0F));
    auto* camera = view->AddComponent<ZozezEngine::Camera>();
    camera->set_orthographic(true);
    // Half the view's height: at 960x640 the camera sees 10 units up and down and 15 to each side.
    // The grid reaches 12.5 at most, so all the pieces are in view.
    camera->set_orthographicSize(10.0F);
    double before = 0.0;
    double after = 0.0;
    for (auto _ : state)
    {
        Scenery scenery = BuildScenery(Materials());
        // Two frames whose time is thrown away, so the first work on new objects stays out of the
        // measurement.
        FrameSeconds(2);
        before += FrameSeconds(kFrames);
        GameObject* holder = GameObject::New("combiner");
        // Unlike in the other benchmark the holder is active and CombineAll is not called: the
        // component does its work during the three untimed frames that follow.
        holder->AddComponent<SceneryMeshCombiner>();
        FrameSeconds(3);
        after += FrameSeconds(kFrames);
        ZozezEngine::Object::DestroyImmediate(holder);
        ZozezEngine::Object::DestroyImmediate(scenery.root);
        DestroyCombined();
    }
    ZozezEngine::Object::DestroyImmediate(view);
    SetGfxDevice(previous);
    state.counters["before_us"] = benchmark::Counter(before * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["after_us"] = benchmark::Counter(after * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = after / before;
}
// Fixed at five because an iteration is long: it runs 2 + 20 + 3 + 20 = 45 frames, 225 in all,
// besides building the scenery.
BENCHMARK(BM_SceneryFrameAfterAgainstBeforeCombining)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

// Defines the program's main function, so it may stand only once among the files linked together.
BENCHMARK_MAIN();
