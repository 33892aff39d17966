// The crowd update for 1 to 2,000 agents with one job against every worker (the ratio is
// the parallel gain), and carving one tile with 1 to 20 obstacles against restoring the
// same tile from its stored blob.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Navigation/Components/NavMeshCarving.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Threads/JobScheduler.h"
#include "tests/Runtime/Navigation/NavTestTiles.h"

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

namespace
{
// Sets up a crowd on one flat grid tile and a carvable mesh loaded from a set blob, and times
// updates and tile rebuilds on them. Both crowd benchmarks run through crowdUpdate and differ only
// in the number of workers. The carving loop restores the tile before each cut, so its time
// includes a restore, which the last benchmark measures alone.
constexpr int kSide = 64;

struct CrowdScene
{
    dtNavMesh* mesh = nullptr;
    dtAgentCrowd* crowd = nullptr;
    std::vector<uint8_t> tile;

    explicit CrowdScene(int agents)
    {
        mesh = createNavMesh();
        dtMeshParams params{{0, 0, 0}, float(kSide), float(kSide), 1, 1 << 14};
        mesh->initialize(params, 1);
        NavTestTileDesc d;
        d.cols = d.rows = kSide;
        d.radius = 0.3f;
        tile = makeNavTestTile(d);
        mesh->insertTile(tile.data(), int(tile.size()), 0, 0, nullptr);
        crowd = createCrowd();
        crowd->initialize(agents, 100);
        crowd->attachNavMesh(mesh, 3.0f);
        // With 45 agents per row at a spacing of 1.4, agent 1999 stands in row 44, column 19, and
        // the farthest coordinate is 1 + 44 * 1.4 = 62.6, still inside the 64-unit tile.
        const int perRow = 45;
        for (int i = 0; i < agents; ++i)
        {
            dtMemberParams p{};
            p.radius = 0.3f;
            p.height = 2.0f;
            p.maxAcceleration = 8.0f;
            p.maxSpeed = 2.0f;
            p.priority = i % 10;
            p.updateFlags = kMemberUpdateAvoidance | kMemberUpdateAutoBrake;
            p.avoidanceQuality = 4;
            p.includeMask = 0xFFFFFFFFu;
            const float pos[3] = {1.0f + float(i % perRow) * 1.4f, 0, 1.0f + float(i / perRow) * 1.4f};
            int index = -1;
            crowd->addMember(&index, pos, p);
            // The goal is the start mirrored through the middle of the tile: (1, 1) goes to (63,
            // 63). Agents from opposite sides therefore cross and have to avoid each other.
            const float target[3] = {float(kSide) - pos[0], 0, float(kSide) - pos[2]};
            const float ext[3] = {1, 1, 1};
            dtPolyHandle ref = 0;
            float nearest[3];
            crowd->query->findNearestPoly(target, ext, crowd->memberFilter(index), &ref, nearest);
            if (index >= 0 && ref)
                crowd->orderMoveTo(index, ref, nearest);
        }
        // One untimed step runs before a scheduler is attached, so the timed loop does not begin
        // with freshly added agents.
        crowd->update(0.05f, nullptr);
    }
    ~CrowdScene()
    {
        // The crowd is attached to the mesh, so it goes first.
        destroyCrowd(crowd);
        destroyNavMesh(mesh);
    }
};

void crowdUpdate(benchmark::State& state, bool allWorkers)
{
    CrowdScene scene(int(state.range(0)));
    const int workers = allWorkers ? JobScheduler::WorkerCountForProcessors(int(std::thread::hardware_concurrency())) : 0;
    JobScheduler scheduler(workers, 16);
    scene.crowd->jobScheduler = &scheduler;
    for (auto _ : state)
        scene.crowd->update(0.02f, nullptr);
    // This is the job count of the last update, not a sum or a mean over the iterations.
    state.counters["jobs"] = scene.crowd->lastJobCount;
}

void BM_CrowdUpdateOneWorker(benchmark::State& state) { crowdUpdate(state, false); }
void BM_CrowdUpdateAllWorkers(benchmark::State& state) { crowdUpdate(state, true); }
BENCHMARK(BM_CrowdUpdateOneWorker)->Arg(1)->Arg(49)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdUpdateAllWorkers)->Arg(1)->Arg(49)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

struct CarveScene
{
    dtNavMesh* mesh = nullptr;
    std::vector<uint8_t> set;

    CarveScene()
    {
        NavTestTileDesc d;
        d.cols = d.rows = 16;
        d.radius = 0.25f;
        const dtMeshParams params{{0, 0, 0}, 16, 16, 1, 1 << 12};
        // A temporary mesh with the same parameters supplies the salt and handle encoding for tile
        // 0, which the set needs before the real mesh can load it.
        dtNavMesh* layout = createNavMesh();
        layout->initialize(params, 1);
        set = makeNavTestMeshSet(params, {{layout->encodePolyHandle(layout->tiles[0].salt, 0, 0), makeNavTestTile(d)}});
        destroyNavMesh(layout);
        mesh = createNavMesh();
        mesh->loadMeshSet(set.data(), int(set.size()));
    }
    ~CarveScene() { destroyNavMesh(mesh); }
};

NavTempVector<CarveObstacle> carveObstacles(int count)
{
    NavTempVector<CarveObstacle> list;
    for (int i = 0; i < count; ++i)
    {
        CarveObstacle o{};
        o.matrix.SetIdentity();
        // Five obstacles fill a row. Number 19 lands at x = 13.5, z = 12, so with its half extent
        // of 0.6 it stays inside the 16-unit tile.
        const float x = 1.5f + float(i % 5) * 3.0f, z = 1.5f + float(i / 5) * 3.5f;
        o.matrix.Get(0, 3) = x;
        o.matrix.Get(1, 3) = 0.5f;
        o.matrix.Get(2, 3) = z;
        o.halfExtents = Vector3f(0.6f, 1.0f, 0.6f);
        // With no rotation the bounds are just centre plus and minus half extents, in height 0.5 -
        // 1 to 0.5 + 1. They must change together with the matrix and extents above.
        o.bounds = {{x - 0.6f, -0.5f, z - 0.6f}, {x + 0.6f, 1.5f, z + 0.6f}};
        list.push_back(o);
    }
    return list;
}

void BM_CarveTile(benchmark::State& state)
{
    CarveScene scene;
    const NavTempVector<CarveObstacle> obstacles = carveObstacles(int(state.range(0)));
    for (auto _ : state)
    {
        // Without this reload, every pass after the first would cut a tile that is already carved.
        // The tile is looked up again after it.
        scene.mesh->reloadTileFromSet(scene.set.data(), int(scene.set.size()), 0);
        CarveTile(scene.mesh, scene.mesh->tileAtIndex(0), obstacles);
    }
}
BENCHMARK(BM_CarveTile)->DenseRange(1, 20, 1)->Unit(benchmark::kMicrosecond);

void BM_RestoreTileFromBlob(benchmark::State& state)
{
    CarveScene scene;
    for (auto _ : state)
        scene.mesh->reloadTileFromSet(scene.set.data(), int(scene.set.size()), 0);
}
BENCHMARK(BM_RestoreTileFromBlob)->Unit(benchmark::kMicrosecond);
} // namespace

