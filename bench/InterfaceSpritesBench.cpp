// The interface sprites' hot paths against their raw forms in the same run: the first
// lookup of an atlas over a 5,000-row sprite table and its UV table (both read from text
// assets among the resources, rows parsed and indexed) against splitting the same bytes
// into lines and columns; and one frame of 200 animators that each swap their mesh against
// one frame of 200 behaviours with an empty update, both called as the engine calls a
// script's update.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "bench/support/BenchSupport.h"
#include "game/meshes/sprites/InterfaceLayout.h"
#include "game/meshes/sprites/SpriteAnimator.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Invoke.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <mutex>
#include <string>
#include <string_view>

namespace BenchInterfaceSprites
{
// Each benchmark first calls Start, which brings up the engine and its script classes once per
// process, then builds its scene and hands two closures to TimeSideBySide, the raw form second.
// The lookup benchmark feeds generated tables through the resource manager and clears the atlas's
// index before each timed lookup. The animator benchmark bypasses the tables and fills an index by
// hand. After timing, each checks that the measured work really took place, reports an error if it
// did not, and destroys its game objects.
class EmptyUpdate : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EmptyUpdate, ZozezEngine::MonoBehaviour);

public:
    void Update() {}
    // The animator benchmark finds Update by name with Managed::FindMethod, not through a C++
    // call.
    ZZ_METHOD(Update);
};
} // namespace BenchInterfaceSprites

namespace
{
using namespace BenchInterfaceSprites;
// Ids run from sprite_0 to sprite_4999, so the lookup of sprite_4321 succeeds only while this
// stays above 4321.
constexpr int kRows = 5000;
// Also the number of empty behaviours, so that both timed loops make equally many calls.
constexpr int kAnimators = 200;

void StartOnce()
{
    StartDataBuilderEngineWithScripting();
    Managed::Image* image = Managed::CreateImage("InterfaceSpritesBench.dll");
    // The image carries the name listed third in SetAssemblyNames, and the class is in it before
    // AwakeFromLoad runs.
    Managed::RegisterClass<EmptyUpdate>(image);
    MonoManager& manager = GetMonoManager();
    manager.SetAssemblyNames({kEngineAssemblyFileName, "Assembly-CSharp.dll", "InterfaceSpritesBench.dll"});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
}

// Both benchmarks call this, and the library may enter a benchmark function several times while it
// settles the iteration count, so start-up is guarded to happen once.
void Start()
{
    static std::once_flag once;
    std::call_once(once, &StartOnce);
}

std::string Lower(std::string text)
{
    // The cast matters: std::tolower is undefined for negative values other than EOF, which a
    // plain char can hold.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void AddTable(const char* path, const std::string& text)
{
    auto* asset = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    asset->SetScriptText(text);
    GetResourceManager()->AddResource(Lower(path), asset->GetInstanceID());
}

// Each row carries fifteen values separated by tabs, though the header names only five columns.
// Row 4 starts with sprite_4, "Sprite 4" and ui, and ends with 4 % 3 = 1. Rows end in a carriage
// return and line feed, the header in a line feed alone.
std::string SpriteRows()
{
    std::string text = "id\tname\tgroup\tplacement\tsize\n";
    for (int i = 0; i < kRows; ++i)
        text += "sprite_" + std::to_string(i) + "\t\"Sprite " + std::to_string(i) +
                "\"\tui\t16\t16\t0\t0\t0\t0\t0\t0\t32\t32\t16\t" + std::to_string(i % 3) + "\r\n";
    return text;
}

std::string UvRows()
{
    std::string text = "id\trectangle\n";
    for (int i = 0; i < kRows; ++i)
        text += "sprite_" + std::to_string(i) + "\t" + std::to_string((i % 64) / 64.0) + "\t" +
                std::to_string((i / 64 % 64) / 64.0) + "\t0.015625\t0.015625\r\n";
    return text;
}

// Lines at line feeds, columns at tabs, empty columns dropped: what the atlas's reader does
// before it parses numbers and builds records.
size_t SplitColumns(std::string_view text)
{
    size_t columns = 0;
    size_t start = 0;
    // With <= the loop also takes the empty piece after a final line feed. It adds no column, and
    // start then passes the size and ends the loop.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        size_t from = 0;
        while (from <= line.size())
        {
            size_t tab = line.find('\t', from);
            if (tab == std::string_view::npos)
                tab = line.size();
            // Two tabs in a row leave tab equal to from, so nothing is counted: "a", tab, tab, "b"
            // gives 2 columns. A carriage return is not stripped and stays part of a row's last
            // column.
            if (tab > from)
            {
                // Keeps the compiler from dropping the otherwise unused slice.
                benchmark::DoNotOptimize(line.substr(from, tab - from));
                ++columns;
            }
            from = tab + 1;
        }
        start = end + 1;
    }
    return columns;
}

void BM_FirstLookupAgainstSplitting(benchmark::State& state)
{
    Start();
    const std::string sprites = SpriteRows();
    const std::string uvs = UvRows();
    static std::once_flag installed;
    // The assets outlive this call, so a repeated run must not add the same two paths again.
    std::call_once(installed,
                   [&]
                   {
                       AddTable(InterfaceLayout::kSpriteTablePath, sprites);
                       AddTable(InterfaceLayout::kUvTablePath, uvs);
                   });
    ZozezEngine::GameObject* holder = ZozezEngine::GameObject::New("Atlas");
    auto* atlas = holder->AddComponent<SpriteAtlas>();
    System::String* id = Managed::NewString("sprite_4321");
    TimeSideBySide(
        state,
        [&]()
        {
            atlas->sprites = nullptr; // as a new atlas: the first lookup reads the tables
            benchmark::DoNotOptimize(atlas->FindSprite(id));
        },
        [&]() { benchmark::DoNotOptimize(SplitColumns(sprites) + SplitColumns(uvs)); });
    // A null result means the tables gave no such sprite, so the timed lookups did not do the work
    // being compared.
    if (atlas->FindSprite(id) == nullptr)
        state.SkipWithError("the tables did not load");
    state.counters["rows"] = kRows;
    ZozezEngine::Object::DestroyImmediate(holder);
}
BENCHMARK(BM_FirstLookupAgainstSplitting)->Unit(benchmark::kMillisecond);

// An atlas whose index is filled directly: the animators only need records.
SpriteAtlas* MakeAtlas()
{
    auto* atlas = ZozezEngine::GameObject::New("Animation atlas")->AddComponent<SpriteAtlas>();
    // With a table in place the atlas does not look like a new one, so a lookup has no reason to
    // read the text assets.
    atlas->sprites = SpriteAtlas::SpriteTable::New();
    const char* ids[] = {"a", "b", "own"};
    for (int i = 0; i < 3; ++i)
    {
        AtlasSprite* sprite = AtlasSprite::New();
        sprite->id = Managed::NewString(ids[i]);
        // The records differ by index: a, b and own are 32, 40 and 48 wide, with rectangles
        // starting at 0, 0.25 and 0.5.
        sprite->width = 32 + 8 * i;
        sprite->height = 32;
        sprite->uvRect = ZozezEngine::Rect(0.25F * float(i), 0.0F, 0.25F, 0.25F);
        atlas->sprites->set_Item(sprite->id, sprite);
    }
    return atlas;
}

void BM_AnimatorsSwappingAgainstEmptyUpdates(benchmark::State& state)
{
    Start();
    SpriteAtlas* atlas = MakeAtlas();
    auto* animators = Managed::Array<SpriteAnimator*>::New(kAnimators);
    auto* empties = Managed::Array<EmptyUpdate*>::New(kAnimators);
    for (int i = 0; i < kAnimators; ++i)
    {
        ZozezEngine::GameObject* object = ZozezEngine::GameObject::New("Animated");
        // This function never activates the object again; updates reach the animator through
        // Managed::Invoke alone.
        object->SetActive(false);
        object->AddComponent<ZozezEngine::MeshFilter>();
        // The quad's own sprite is neither of the clip's two frames.
        object->AddComponent<SpriteQuad>()->spriteName = Managed::NewString("own");
        SpriteAnimator* animator = object->AddComponent<SpriteAnimator>();
        // Frames of no duration: every update moves on and swaps the mesh.
        SpriteAnimationClip* clip = SpriteAnimationClip::New("spin", true);
        clip->frames->Add(SpriteAnimationFrame::New("a", 0.0F));
        clip->frames->Add(SpriteAnimationFrame::New("b", 0.0F));
        animator->clips->Add(clip);
        animator->Prepare(atlas);
        animator->PlayClip(clip);
        (*animators)[i] = animator;
        (*empties)[i] = ZozezEngine::GameObject::New("Empty")->AddComponent<EmptyUpdate>();
    }
    // Both lookups are done once, outside the timed closures, so the loops measure calls and not
    // searches by name.
    const Managed::Method* animate = Managed::FindMethod(Managed::ClassOf<SpriteAnimator>(), "Update", 0, 0);
    const Managed::Method* empty = Managed::FindMethod(Managed::ClassOf<EmptyUpdate>(), "Update", 0, 0);
    // Both sides walk a managed array of the same length and go through Managed::Invoke, so the
    // dispatch cost falls on each and the difference is the animator's own work.
    TimeSideBySide(
        state,
        [&]()
        {
            for (int i = 0; i < kAnimators; ++i)
                Managed::Invoke(animate, (*animators)[i], nullptr, nullptr);
        },
        [&]()
        {
            for (int i = 0; i < kAnimators; ++i)
                Managed::Invoke(empty, (*empties)[i], nullptr, nullptr);
        });
    // One extra update on the first animator must leave a different mesh pointer in its filter. If
    // the pointer stays the same, the swap was not being measured.
    auto* filter = (*animators)[0]->GetComponent<ZozezEngine::MeshFilter>();
    ZozezEngine::Mesh* before = filter->get_sharedMesh();
    Managed::Invoke(animate, (*animators)[0], nullptr, nullptr);
    if (filter->get_sharedMesh() == before)
        state.SkipWithError("the animators did not swap meshes");
    state.counters["behaviours"] = kAnimators;
    for (int i = 0; i < kAnimators; ++i)
    {
        ZozezEngine::Object::DestroyImmediate((*animators)[i]->get_gameObject());
        ZozezEngine::Object::DestroyImmediate((*empties)[i]->get_gameObject());
    }
    // MakeAtlas returns only the component, so its game object is destroyed through it here.
    ZozezEngine::Object::DestroyImmediate(atlas->get_gameObject());
}
BENCHMARK(BM_AnimatorsSwappingAgainstEmptyUpdates);
} // namespace
