// Culling 10,000 moving boxes in a walled scene (a 4 x 4 grid of rooms, baked once) from
// a camera in one room: the frustum test plus the baked block's box query, against the
// frustum test alone; counters `culled_fraction` (boxes the block hides among those in
// the frustum), `ratio` = occlusion culling time / frustum culling time.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/Plane.h"
#include "bench/support/BenchSupport.h"
#include "platform/umbra/OcclusionKit.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
struct OcclusionBenchScene
{
    std::vector<AABB> boxes;
    std::vector<uint8_t> block;
    OcclusionTome* tome = nullptr;
    Plane planes[6];
    int cell = -1;

    OcclusionBenchScene()
    {
        // Rooms of 10 x 10 (walls 0.5 thick, 4 high) over 40 x 40.
        std::vector<occlusion_kit::Box> walls;
        for (int i = 0; i <= 4; ++i)
        {
            const float at = float(i) * 10.0F;
            walls.push_back({{at - 0.25F, 0, 0}, {at + 0.25F, 4, 40}});
            walls.push_back({{0, 0, at - 0.25F}, {40, 4, at + 0.25F}});
        }
        std::vector<int32_t> ids(walls.size());
        for (size_t i = 0; i < ids.size(); ++i)
            ids[i] = int32_t(i);
        const occlusion_kit::Box bounds = {{-1, -1, -1}, {41, 5, 41}};
        const int cells[3] = {16, 2, 16};
        occlusion_kit::BakeBlock(ids.data(), walls.data(), int(walls.size()), bounds, cells, block);
        tome = occlusion_kit::Load(block.data(), block.size());
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(0.5F, 39.5F);
        for (int i = 0; i < 10000; ++i)
            boxes.push_back(AABB(Vector3f(spread(random), 1.0F, spread(random)), Vector3f(0.2F, 0.2F, 0.2F)));
        // A camera in the corner room looking across the whole grid.
        Matrix4x4f projection, view, worldToClip;
        projection.SetPerspective(90.0F, 1.0F, 0.3F, 100.0F);
        // World to camera for an eye at (2, 2, 2) looking along +z (camera space looks down -z).
        view.SetIdentity();
        view.Get(2, 2) = -1.0F;
        view.SetPosition(Vector3f(-2.0F, -2.0F, 2.0F));
        worldToClip = projection;
        worldToClip *= view;
        ExtractProjectionPlanes(worldToClip, planes);
        const float eye[3] = {2, 2, 2};
        cell = occlusion_kit::FindCell(tome, eye);
    }
    ~OcclusionBenchScene() { occlusion_kit::Free(tome); }
};

void BM_CullWithBakedBlock(benchmark::State& state)
{
    OcclusionBenchScene scene;
    size_t inFrustum = 0, visible = 0;
    auto occlusion = [&] {
        inFrustum = visible = 0;
        for (const AABB& box : scene.boxes)
        {
            if (!IntersectAABBPlaneBounds(box, scene.planes, 6))
                continue;
            ++inFrustum;
            const Vector3f low = box.m_Center - box.m_Extent, high = box.m_Center + box.m_Extent;
            const occlusion_kit::Box query = {{low.x, low.y, low.z}, {high.x, high.y, high.z}};
            visible += occlusion_kit::IsBoxVisibleFromCell(scene.tome, scene.cell, query) ? 1 : 0;
        }
        benchmark::DoNotOptimize(visible);
    };
    size_t frustumOnly = 0;
    auto frustum = [&] {
        frustumOnly = 0;
        for (const AABB& box : scene.boxes)
            frustumOnly += IntersectAABBPlaneBounds(box, scene.planes, 6) ? 1 : 0;
        benchmark::DoNotOptimize(frustumOnly);
    };
    TimeSideBySide(state, occlusion, frustum);
    state.counters["culled_fraction"] = inFrustum > 0 ? 1.0 - double(visible) / double(inFrustum) : 0.0;
}
BENCHMARK(BM_CullWithBakedBlock);
} // namespace

