// Navigation queries on a 4 x 4-tile mesh: A* path searches against the reference Dijkstra
// of the tests (portal midpoints as entry points), and the nearest-polygon search
// with the bounding-volume tree against a linear scan of the same tile.

#include "Runtime/Navigation/NavMeshQuery.h"
#include "tests/Runtime/Navigation/NavReferenceSearch.h"
#include "tests/Runtime/Navigation/NavTestTiles.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Builds a tile mesh before the timed loop of each benchmark and then times random queries on it.
// NavBenchMesh owns the mesh, the query object and the tile blobs, and cell() turns mesh-wide
// coordinates into polygon handles. The two path benchmarks seed their generators alike and draw
// in the same order, so the n-th iteration of both asks for the same start and goal.
struct NavBenchMesh
{
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    // Growing the outer vector moves the inner ones together with their heap buffers, so an
    // address given to insertTile stays the same. The buffers are freed only after the destructor
    // body has destroyed the mesh.
    std::vector<std::vector<uint8_t>> tiles;

    NavBenchMesh(bool tree, int tilesPerSide)
    {
        mesh = createNavMesh();
        dtMeshParams params{{0, 0, 0}, 8, 8, tilesPerSide * tilesPerSide, 64};
        mesh->initialize(params, tilesPerSide * tilesPerSide);
        for (int y = 0; y < tilesPerSide; ++y)
            for (int x = 0; x < tilesPerSide; ++x)
            {
                NavTestTileDesc d;
                d.tileX = x;
                d.tileY = y;
                d.origin[0] = x * 8.0f;
                d.origin[2] = y * 8.0f;
                d.cols = d.rows = 8;
                d.boundsTree = tree;
                d.height = [](float px, float pz) { return 0.05f * px + 0.02f * pz; };
                tiles.push_back(makeNavTestTile(d));
                mesh->insertTile(tiles.back().data(), int(tiles.back().size()), 0, 0, nullptr);
            }
        query = createNavMeshQuery(mesh, 4096);
    }
    ~NavBenchMesh()
    {
        destroyNavMeshQuery(query);
        destroyNavMesh(mesh);
    }
    // Column 10, row 3 falls in tile (1, 0) at polygon 3 * 8 + 2 = 26. The OR needs the polygon
    // bits of the tile's handle to be zero.
    dtPolyHandle cell(int c, int r) const
    {
        return mesh->handleOfTile(mesh->tileAt(c / 8, r / 8, 0)) | dtPolyHandle((r % 8) * 8 + c % 8);
    }
};

void BM_PathSearchAStar(benchmark::State& state)
{
    NavBenchMesh nav(true, 4);
    dtQueryFilter filter;
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> coord(0, 31);
    dtPolyHandle path[256];
    for (auto _ : state)
    {
        const int c0 = coord(rng), r0 = coord(rng), c1 = coord(rng), r1 = coord(rng);
        const float a[3] = {c0 + 0.5f, 0, r0 + 0.5f}, b[3] = {c1 + 0.5f, 0, r1 + 0.5f};
        int n = 0;
        nav.query->beginPathSearch(nav.cell(c0, r0), nav.cell(c1, r1), a, b, &filter);
        // The cap of 100,000 steps is far above the 1,024 cells of the mesh, so the search is not
        // spread over several calls.
        nav.query->continuePathSearch(100000, nullptr);
        nav.query->finishPathSearch(path, &n, 256);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PathSearchAStar);

void BM_PathSearchDijkstraBaseline(benchmark::State& state)
{
    NavBenchMesh nav(true, 4);
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> coord(0, 31);
    dtQueryFilter filter;
    for (auto _ : state)
    {
        const int c0 = coord(rng), r0 = coord(rng), c1 = coord(rng), r1 = coord(rng);
        const float a[3] = {c0 + 0.5f, 0, r0 + 0.5f}, b[3] = {c1 + 0.5f, 0, r1 + 0.5f};
        benchmark::DoNotOptimize(navReferenceShortest(nav.mesh, filter, nav.cell(c0, r0), a, nav.cell(c1, r1), b).cost);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PathSearchDijkstraBaseline);

void BM_FindNearestPoly(benchmark::State& state)
{
    NavBenchMesh nav(state.range(0) != 0, 1);
    const dtMeshTile* tile = nav.mesh->tileAt(0, 0, 0);
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> pos(0.0f, 8.0f);
    const float ext[3] = {0.5f, 1.0f, 0.5f};
    for (auto _ : state)
    {
        // On this tile the surface rises from 0 to 0.05 * 8 + 0.02 * 8 = 0.56, so the search box,
        // from -0.8 to 1.2 in height, spans it wherever the point falls.
        const float p[3] = {pos(rng), 0.2f, pos(rng)};
        float nearest[3];
        benchmark::DoNotOptimize(nav.mesh->findNearestPolyInTile(tile, p, ext, nearest));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) ? "bounding-volume tree" : "linear scan");
}
BENCHMARK(BM_FindNearestPoly)->Arg(1)->Arg(0);
} // namespace
