// The managed interface in the same run as its baselines:
// - a layout rebuild of a column of 20 rows of 10 cells (200 children with layout elements)
//   marked and run through the canvas update, against the rebuild passes called directly on the
//   root (the cost of marking and the registry: ratio), with the engine allocations of a steady
//   canvas update (nothing marked), which must be none;
// - an event frame's raycasts: 5 pointers against 500 drawn graphics of one canvas through the
//   graphic raycaster, against a raw loop testing the same 500 rectangles (ratio).

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/UI/Canvas.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/RectTransform.h"
#include "managed/ui/EventSystem.h"
#include "managed/ui/GraphicRaycaster.h"
#include "managed/ui/Image.h"
#include "managed/ui/LayoutElement.h"
#include "managed/ui/LayoutGroup.h"
#include "managed/ui/ZozezEngineUIAssembly.h"
#include "tests/support/AllocationCount.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using namespace ZozezEngine;
namespace Ui = ZozezEngine::UI;

// Measures the managed interface layer in two benchmarks, a layout rebuild and a batch of pointer
// raycasts, each beside a cheaper baseline in the same loop. Start must run first, since it brings
// up the engine and the interface assembly once per process. Each benchmark then builds a
// hierarchy with MakeRect, runs a canvas update so that pending work is done before timing, and
// sums the seconds of both sides. The counters are averages per iteration, and `ratio` is managed
// time over baseline time. Destroy is called on the root when the loop has ended.
void StartOnce()
{
    StartDataBuilderEngineWithScripting();
    RegisterZozezEngineUIAssembly();
    MonoManager& manager = GetMonoManager();
    manager.SetAssemblyNames({kEngineAssemblyFileName, "ZozezEngine.UI.dll"});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
}

// Both benchmarks call this, and the library may enter each of them more than once, so repeated
// calls must cost nothing and register nothing again.
void Start()
{
    static std::once_flag once;
    std::call_once(once, &StartOnce);
}

double Seconds(Clock::time_point begin)
{
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// Builds a game object whose RectTransform is added by type, then sets parent and size. A null
// parent leaves the object as a root, which is how the column and the canvas are made.
RectTransform* MakeRect(const char* name, RectTransform* parent, float w, float h)
{
    GameObject* go = GameObject::New(name);
    auto* rect = Managed::Cast<RectTransform>(go->AddComponent(TypeOf<RectTransform>()));
    if (parent != nullptr)
        rect->SetParent(parent->get_transform(), false);
    rect->set_sizeDelta(Vector2(w, h));
    return rect;
}

void Destroy(RectTransform* rect)
{
    // Destroys the game object, not just the rect component. Callers pass only their root and rely
    // on the children going with it.
    DestroyObjectHighLevel(static_cast<::Object*>(rect->get_gameObject()->m_CachedPtr), true);
}

void BM_LayoutRebuildOfANestedHierarchy(benchmark::State& state)
{
    Start();
    RectTransform* root = MakeRect("Column", nullptr, 1000, 2000);
    root->get_gameObject()->AddComponent<Ui::VerticalLayoutGroup>();
    std::vector<Ui::LayoutElement*> cells;
    for (int r = 0; r < 20; ++r)
    {
        RectTransform* row = MakeRect("Row", root, 10, 10);
        row->get_gameObject()->AddComponent<Ui::HorizontalLayoutGroup>();
        for (int c = 0; c < 10; ++c)
        {
            auto* element = MakeRect("Cell", row, 10, 10)->get_gameObject()->AddComponent<Ui::LayoutElement>();
            // Gives the cells of a row widths from 20 to 29, so the horizontal group has unequal
            // children to place.
            element->set_preferredWidth(float(20 + c));
            element->set_preferredHeight(30.0F);
            cells.push_back(element);
        }
    }
    // Does the layout work left over from building the tree, which would otherwise fall into the
    // first timed span.
    Canvas::ForceUpdateCanvases();
    double markedSeconds = 0.0;
    double directSeconds = 0.0;
    long long steadyAllocations = 0;
    int flip = 0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        cells[size_t(flip % cells.size())]->set_preferredWidth(float(40 + (flip & 1)));
        Canvas::ForceUpdateCanvases();
        markedSeconds += Seconds(begin);
        ++flip;

        begin = Clock::now();
        // Skips marking and the registry and rebuilds from the root, so this span holds the layout
        // passes alone.
        Ui::LayoutRebuildEntry::RebuildNow(root);
        directSeconds += Seconds(begin);

        // Reads the allocation counter around an update that follows two finished rebuilds, with
        // nothing set in between. Any difference therefore comes from the idle update itself. This
        // part isn't timed.
        const long long before = CountedAllocations();
        Canvas::ForceUpdateCanvases();
        steadyAllocations += CountedAllocations() - before;
    }
    const double iterations = double(state.iterations());
    state.counters["marked_rebuild_us"] = markedSeconds * 1e6 / iterations;
    state.counters["direct_rebuild_us"] = directSeconds * 1e6 / iterations;
    state.counters["ratio"] = markedSeconds / directSeconds;
    // An average per update: a single allocation in 100 iterations would show as 0.01, so even a
    // rare one is visible.
    state.counters["steady_frame_allocations"] = double(steadyAllocations) / iterations;
    Destroy(root);
}
BENCHMARK(BM_LayoutRebuildOfANestedHierarchy)->Unit(benchmark::kMicrosecond);

void BM_EventFrameRaycastsOf5PointersOver500Graphics(benchmark::State& state)
{
    Start();
    // Makes the window the same 1000 by 1000 as the canvas below, so the pointer positions and the
    // rectangles kept for the raw loop can use the same numbers.
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 1000.0F, 1000.0F));
    RectTransform* canvasRect = MakeRect("Canvas", nullptr, 1000, 1000);
    auto* canvas = Managed::Cast<Canvas>(canvasRect->get_gameObject()->AddComponent(TypeOf<Canvas>()));
    std::vector<Rectf> rects;
    for (int i = 0; i < 500; ++i)
    {
        RectTransform* rect = MakeRect("Graphic", canvasRect, 40, 40);
        rect->get_gameObject()->AddComponent(TypeOf<CanvasRenderer>());
        // With both anchors and the pivot at the parent's lower corner, the anchored position is
        // the graphic's own lower corner. That is what lets Rectf(x, y, 40, 40) stand for the same
        // area in the raw loop.
        rect->set_anchorMin(Vector2(0, 0));
        rect->set_anchorMax(Vector2(0, 0));
        rect->set_pivot(Vector2(0, 0));
        // Scatters the graphics without a random generator, so every run has the same layout.
        // Graphic 30 lands at 1110 % 960 = 150 and 1590 % 960 = 630. The largest start is 959, so
        // a 40-unit graphic still ends inside the 1000-unit canvas.
        const float x = float((i * 37) % 960);
        const float y = float((i * 53) % 960);
        rect->set_anchoredPosition(Vector2(x, y));
        rect->get_gameObject()->AddComponent(TypeOf<Ui::Image>());
        rects.push_back(Rectf(x, y, 40, 40));
    }
    Canvas::ForceUpdateCanvases();
    // Builds the canvas batches by hand, once and before timing, because the raycasts are meant to
    // run against graphics that have been drawn.
    static_cast<::UI::Canvas*>(canvas->m_CachedPtr)->UpdateBatches();
    const Vector2 pointers[5] = {{100, 100}, {500, 500}, {20, 900}, {900, 30}, {640, 320}};
    auto* results = Ui::GraphicRaycaster::GraphicList::New();
    double raycastSeconds = 0.0;
    double rawSeconds = 0.0;
    long long hits = 0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        for (const Vector2& p : pointers)
        {
            // The list is shared by the five pointers; without clearing it, Count would include
            // the hits of earlier pointers again.
            results->Clear();
            Ui::GraphicRaycaster::Raycast(canvas, nullptr, p, results);
            hits += results->Count();
        }
        raycastSeconds += Seconds(begin);
        begin = Clock::now();
        for (const Vector2& p : pointers)
            for (const Rectf& r : rects)
            {
                // Edges count as inside on all four sides. There is no early exit, so each
                // iteration does 5 x 500 = 2,500 tests, and each result is kept from being
                // optimised away.
                const bool inside = p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
                benchmark::DoNotOptimize(inside);
            }
        rawSeconds += Seconds(begin);
    }
    const double iterations = double(state.iterations());
    state.counters["raycast_us"] = raycastSeconds * 1e6 / iterations;
    state.counters["raw_us"] = rawSeconds * 1e6 / iterations;
    state.counters["ratio"] = raycastSeconds / rawSeconds;
    // Shows that the timed raycasts did find something: zero would mean that no pointer hit a
    // graphic.
    state.counters["hits_per_frame"] = double(hits) / iterations;
    Destroy(canvasRect);
}
BENCHMARK(BM_EventFrameRaycastsOf5PointersOver500Graphics)->Unit(benchmark::kMicrosecond);
} // namespace
