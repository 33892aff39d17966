// Canvas batching: a full rebuild of a canvas of 1,000, 5,000 and 20,000 quads (one canvas
// renderer of 4 quads each, alternating two materials) against one colour change of a single
// element of the same canvas, in the same run (ratio); and the engine allocations of a
// steady canvas frame (no change), which must be none.

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tests/Runtime/UI/UITestSupport.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/TestObjectScope.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
// Each renderer therefore holds 16 vertices, and the benchmark's quad counts are divided by this
// number to get the number of renderers.
constexpr int kQuadsPerRenderer = 4;

std::vector<UI::UIVertex> QuadStrip(float x, float y)
{
    std::vector<UI::UIVertex> vertices;
    for (int q = 0; q < kQuadsPerRenderer; ++q)
    {
        // Quads are 10 wide and start 12 apart, leaving gaps of 2; a strip from x = 0 ends at 46.
        const float left = x + float(q) * 12.0F;
        const Vector3f corners[4] = {{left, y, 0}, {left, y + 10, 0}, {left + 10, y + 10, 0}, {left + 10, y, 0}};
        for (const Vector3f& corner : corners)
        {
            // Value initialisation zeroes the fields that are not set here, so the vertices hold
            // no indeterminate data.
            UI::UIVertex v{};
            v.position = corner;
            v.color = ColorRGBA32(255, 255, 255, 255);
            vertices.push_back(v);
        }
    }
    return vertices;
}

void BM_CanvasRebuildAgainstOneColourChange(benchmark::State& state)
{
    const int quads = int(state.range(0));
    UIScene scene;
    TestObjectScope assets;
    Shader* shader = assets.Make<Shader>();
    shader->SetScript("Shader \"Bench/UI\" { SubShader { Pass { } } }");
    // Two distinct material objects, although they share one shader.
    Material* materials[2] = {Material::CreateMaterial(shader, 0), Material::CreateMaterial(shader, 0)};
    assets.Keep(materials[0]);
    assets.Keep(materials[1]);
    Zozez::GameObject* canvasGo = scene.Make("Canvas", nullptr, true, false);
    UI::Canvas* canvas = scene.Add<UI::Canvas>(canvasGo);
    std::vector<UI::CanvasRenderer*> renderers;
    // 1,000 quads make 250 renderers, and 20,000 make 5,000.
    for (int i = 0; i < quads / kQuadsPerRenderer; ++i)
    {
        Zozez::GameObject* go = scene.Make("Graphic", canvasGo, true, false);
        UI::CanvasRenderer* renderer = scene.Add<UI::CanvasRenderer>(go);
        // Lays the strips out 40 to a row. Steps of 50 across and 12 down exceed the strip's size
        // of 46 by 10, so no two overlap; renderer 41 starts at (50, 12).
        const std::vector<UI::UIVertex> vertices = QuadStrip(float(i % 40) * 50.0F, float(i / 40) * 12.0F);
        // Odd and even renderers differ in material, so direct siblings never share one.
        renderer->SetMaterial(materials[i % 2], nullptr);
        renderer->SetVertices(vertices.data(), int32_t(vertices.size()));
        renderers.push_back(renderer);
    }
    // Does the first build outside the timing, so the loop measures rebuilds of a canvas that is
    // already set up.
    canvas->UpdateBatches();

    double rebuildSeconds = 0.0;
    double changeSeconds = 0.0;
    long long steadyAllocations = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        // Without this mark the next call would find an unchanged canvas and there would be no
        // full rebuild to time.
        canvas->MarkElementListDirty();
        canvas->UpdateBatches();
        rebuildSeconds += std::chrono::duration<double>(Clock::now() - start).count();

        start = Clock::now();
        renderers[0]->SetColor(ColorRGBAf(1.0F, 0.5F, 0.5F, 1.0F));
        canvas->UpdateBatches();
        changeSeconds += std::chrono::duration<double>(Clock::now() - start).count();

        // Nothing is changed between the previous UpdateBatches and the next one, so the
        // difference in the running count belongs to a steady frame alone.
        const long long before = CountedAllocations();
        canvas->UpdateBatches();
        steadyAllocations += CountedAllocations() - before;
    }
    const double iterations = double(state.iterations());
    state.counters["rebuild_ms"] = rebuildSeconds * 1e3 / iterations;
    state.counters["colour_change_ms"] = changeSeconds * 1e3 / iterations;
    // Reports 0 instead of dividing by zero if the colour changes took no measurable time.
    state.counters["ratio"] = changeSeconds > 0.0 ? rebuildSeconds / changeSeconds : 0.0;
    state.counters["steady_frame_allocations"] = double(steadyAllocations) / iterations;
}
BENCHMARK(BM_CanvasRebuildAgainstOneColourChange)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
} // namespace
