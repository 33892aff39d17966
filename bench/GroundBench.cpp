// Ground surface rebuild (outline, fill triangles, edge offsets and strip, collider band,
// control pixels) against the bare libtess2 triangulation of the same outline.

#include "game/meshes/ground/PolygonTriangulator.h"
#include "game/meshes/ground/SurfaceShape.h"
#include "platform/box2d/PolygonTessellator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace
{
using ZozezEngine::Rect;
using ZozezEngine::Vector2;

// Makes one synthetic ground curve, then in each iteration times a full surface rebuild followed
// by a plain tessellation of the same outline. The vectors here own the data, while the curve
// handed to SurfaceShape holds raw pointers into them, so a Ground must outlive its curve and its
// nodes must not be resized meanwhile.
struct Ground
{
    std::vector<Vector2> nodes;
    std::vector<float> widths;
    std::vector<int32_t> textureIndices;
    Rect boundary;
};

// A rolling ground curve of count nodes across a boundary 20 units deep.
Ground MakeGround(int32_t count)
{
    Ground ground;
    for (int32_t i = 0; i < count; ++i)
    {
        const float x = static_cast<float>(i) * 0.5F;
        // The two sines add at most 4 to or take 4 from the base height, so y stays within 6 to
        // 14, inside the boundary's 0 to 20.
        ground.nodes.emplace_back(x, 10.0F + 3.0F * std::sin(x * 0.3F) + std::sin(x * 1.7F));
        // Indices run from 0 to 4, which matches the texture count of 5 passed to
        // ControlTextureCount in the timed loop.
        ground.textureIndices.push_back(i % 5);
    }
    ground.widths.assign(ground.nodes.size(), 0.6F);
    // For 100 nodes the last x is 49.5 and the width is 51, so the boundary runs from -1 to 50 and
    // encloses the whole curve.
    ground.boundary = Rect(-1.0F, 0.0F, static_cast<float>(count) * 0.5F + 1.0F, 20.0F);
    return ground;
}

void BM_SurfaceRebuildAgainstTessellation(benchmark::State& state)
{
    const Ground ground = MakeGround(static_cast<int32_t>(state.range(0)));
    const SurfaceCurve curve{ground.nodes.data(), static_cast<int32_t>(ground.nodes.size()), ground.boundary, false};
    // This outline and its conversion to Box2D vectors are prepared before timing, so the baseline
    // pays for tessellation alone. The rebuild makes its own outline inside the loop.
    const std::vector<Vector2> outline = SurfaceShape::BuildOutline(curve);
    std::vector<Box2D::Vec2> contour;
    for (const Vector2& p : outline)
        contour.push_back(Box2D::Vec2{p.x, p.y});

    double rebuildSeconds = 0.0;
    double rawSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        // The steps depend on each other: the outline feeds the fill and the collider band, and
        // the offsets feed the edge strip.
        const std::vector<Vector2> built = SurfaceShape::BuildOutline(curve);
        SurfaceFillMesh fill = SurfaceShape::BuildFill(built, Vector2(4, 4), Vector2(0, 0));
        const std::vector<Vector2> offsets = SurfaceShape::ComputeEdgeOffsets(curve, ground.widths.data());
        SurfaceEdgeMesh edge = SurfaceShape::BuildEdgeStrip(curve, offsets);
        SurfaceColliderMesh band = SurfaceShape::BuildColliderBand(built, 10.0F);
        for (int32_t c = 0; c < SurfaceShape::ControlTextureCount(5); ++c)
            benchmark::DoNotOptimize(SurfaceShape::ControlPixels(ground.textureIndices.data(), curve.count, c).data());
        benchmark::DoNotOptimize(fill.triangles.data());
        benchmark::DoNotOptimize(edge.triangles.data());
        benchmark::DoNotOptimize(band.triangles.data());
        // One reading ends the rebuild and starts the baseline. The meshes live until the end of
        // the loop body, so freeing them falls in neither interval.
        auto middle = std::chrono::steady_clock::now();

        // A fresh tessellator each time puts its construction into the baseline and carries no
        // contour over from the previous iteration.
        Box2D::PolygonTessellator tessellator;
        tessellator.AddContour(contour.data(), static_cast<int>(contour.size()));
        benchmark::DoNotOptimize(tessellator.Tessellate(3));
        benchmark::DoNotOptimize(tessellator.GetPolygonCount());
        auto end = std::chrono::steady_clock::now();
        rebuildSeconds += std::chrono::duration<double>(middle - start).count();
        rawSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["rebuild_ms"] = rebuildSeconds * 1000.0 / rounds;
    state.counters["tess_ms"] = rawSeconds * 1000.0 / rounds;
    state.counters["ratio"] = rawSeconds > 0.0 ? rebuildSeconds / rawSeconds : 0.0;
}
BENCHMARK(BM_SurfaceRebuildAgainstTessellation)->Arg(100)->Arg(1000)->Arg(8192)->Unit(benchmark::kMillisecond);
} // namespace
