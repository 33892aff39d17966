/*
 * Keeps one record per carving obstacle and rebuilds the tiles that an obstacle now covers or used
 * to cover. UpdateAsset refreshes the changed records and gathers their former bounds; UpdateTiles
 * restores each affected tile from the baked blob and passes it to CarveTile. There the boxes
 * become plane hulls grown by the agent's size, a CarvingMesh cuts the polygons, and the result is
 * written as a new tile blob. Because cutting starts from the baked tile each time, holes of moved
 * or removed obstacles vanish without being undone one by one. oldBounds carries pending restores
 * over from RemoveObstacle to the next update.
 */
#include "Runtime/Navigation/Components/NavMeshCarving.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Navigation/CarvingMesh.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshObstacle.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Rendering/Intersection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kBevelCos = 0.9848077f; // cos 10 degrees
constexpr float kBorderTolerance = 0.01f;
constexpr int kQuantumDivisions = 16384;

// A record's bounds before its first refresh: nothing to restore.
CarvingBounds EmptyBounds()
{
    return {{kInf, kInf, kInf}, {-kInf, -kInf, -kInf}};
}

bool IsEmpty(const CarvingBounds& b)
{
    // One axis is enough, since EmptyBounds inverts all three together.
    return b.min[0] > b.max[0];
}

bool Overlap(const CarvingBounds& a, const CarvingBounds& b)
{
    for (int k = 0; k < 3; ++k)
    {
        const float ca = 0.5f * (a.min[k] + a.max[k]), cb = 0.5f * (b.min[k] + b.max[k]);
        const float ha = 0.5f * (a.max[k] - a.min[k]), hb = 0.5f * (b.max[k] - b.min[k]);
        // Boxes that only touch do not overlap: [0, 2] and [2, 4] have centres 2 apart and half
        // sizes adding up to 2. The negated form also turns away empty bounds, whose infinite ends
        // give a NaN centre.
        if (!(std::fabs(ca - cb) < ha + hb))
            return false;
    }
    return true;
}

CarvingBounds BoundsOf(const CarvingRecord& r)
{
    return {{r.boundsMin.x, r.boundsMin.y, r.boundsMin.z}, {r.boundsMax.x, r.boundsMax.y, r.boundsMax.z}};
}

CarvingBounds TransformedBox(const Matrix4x4f& m, const Vector3f& e)
{
    const AABB box = TransformAABBByCorners(AABB(Vector3f(0.0f, 0.0f, 0.0f), e), m);
    const Vector3f lo = box.GetMin(), hi = box.GetMax();
    return {{lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}};
}

// x, then z, then y ascending, then the larger box first: independent of registration.
bool CarveOrder(const CarveObstacle& a, const CarveObstacle& b)
{
    // Column 3 of the matrix holds the translation.
    const float ax = a.matrix.Get(0, 3), bx = b.matrix.Get(0, 3);
    if (ax != bx)
        return ax < bx;
    const float az = a.matrix.Get(2, 3), bz = b.matrix.Get(2, 3);
    if (az != bz)
        return az < bz;
    const float ay = a.matrix.Get(1, 3), by = b.matrix.Get(1, 3);
    if (ay != by)
        return ay < by;
    const float ea = a.halfExtents.x * a.halfExtents.x + a.halfExtents.y * a.halfExtents.y +
                     a.halfExtents.z * a.halfExtents.z;
    const float eb = b.halfExtents.x * b.halfExtents.x + b.halfExtents.y * b.halfExtents.y +
                     b.halfExtents.z * b.halfExtents.z;
    return ea > eb;
}

void AddPlane(NavTempVector<float>& planes, const float* n, const float* point, float r, float h)
{
    // Moves the face outwards by the agent's size: r on x and z, h downwards and nothing upwards.
    // The hull then holds the foot positions at which the agent would touch the box. A bottom face
    // at y = 1 with h = 2 drops to y = -1 (d = -1), since an agent below needs headroom, while a
    // level top face stays in place.
    const float s[3] = {n[0] < 0.0f ? -r : r, n[1] < 0.0f ? -h : 0.0f, n[2] < 0.0f ? -r : r};
    const float d = -(n[0] * (point[0] + s[0]) + n[1] * (point[1] + s[1]) + n[2] * (point[2] + s[2]));
    planes.insert(planes.end(), {n[0], n[1], n[2], d});
}

// The tile rebuilt from the carving mesh in the tile format; null without memory.
uint8_t* BuildTileData(const CarvingMesh& cm, const dtMeshTile& src, const float* centre, int& outSize)
{
    const dtTileHeader& sh = *src.header;
    // P ground polygons come first and K off-mesh ones after them; likewise V mesh vertices, then
    // two end points per connector. Each ground polygon's user value is the index of the source
    // polygon it came from.
    const int P = int(cm.polygons.size()), V = int(cm.vertices.size()), K = sh.offMeshCount;
    const bool heightMesh = (sh.flags & kTileHeaderFlagHeightMesh) != 0;
    // Room for one link per polygon edge and four per connector: ten quads and two connectors make
    // 48.
    int linkCapacity = 4 * K, detailVerts = 0, detailTris = 0;
    for (int p = 0; p < P; ++p)
    {
        const CarvingPolygon& poly = cm.polygons[size_t(p)];
        linkCapacity += poly.vertexCount;
        const int s = cm.userValues[size_t(p)];
        const dtDetailMesh& sdm = src.detailMeshes[s];
        // These three cases must match the three in the fill loop below, because the counts fix
        // where each array of the blob begins.
        if (heightMesh)
        {
            detailVerts += src.polys[s].vertCount + sdm.vertCount;
            detailTris += sdm.triCount;
        }
        else if (poly.status == 0)
        {
            detailVerts += sdm.vertCount;
            detailTris += sdm.triCount;
        }
        else
            detailTris += poly.vertexCount - 2;
    }
    dtTileHeader h = sh;
    h.polyCount = P + K;
    h.vertCount = V + 2 * K;
    h.linkCapacity = linkCapacity;
    h.detailMeshCount = P;
    h.detailVertCount = detailVerts;
    h.detailTriCount = detailTris;
    // The blob gets no bounds nodes; its layout below goes from the detail triangles straight to
    // the connectors.
    h.boundsNodeCount = 0;
    h.offMeshCount = K;
    h.offMeshBase = P;

    const size_t vertsAt = sizeof(dtTileHeader);
    const size_t polysAt = vertsAt + size_t(h.vertCount) * 12;
    const size_t linksAt = polysAt + size_t(h.polyCount) * sizeof(dtPolygon);
    const size_t dmAt = linksAt + size_t(h.linkCapacity) * sizeof(dtPolyLink);
    const size_t dvAt = dmAt + size_t(h.detailMeshCount) * sizeof(dtDetailMesh);
    const size_t dtAt = dvAt + size_t(h.detailVertCount) * 12;
    const size_t offAt = dtAt + size_t(h.detailTriCount) * 8;
    const size_t total = offAt + size_t(K) * sizeof(dtOffMeshConnector);
    auto* data = static_cast<uint8_t*>(navAlloc(total));
    if (!data)
    {
        outSize = 0;
        return nullptr;
    }
    // Unused vertex and neighbour slots of a polygon, and the whole link array, rely on being
    // zero.
    std::memset(data, 0, total);
    std::memcpy(data, &h, sizeof h);
    auto* verts = reinterpret_cast<float*>(data + vertsAt);
    auto* polys = reinterpret_cast<dtPolygon*>(data + polysAt);
    auto* dms = reinterpret_cast<dtDetailMesh*>(data + dmAt);
    auto* dverts = reinterpret_cast<float*>(data + dvAt);
    auto* dtris = reinterpret_cast<uint16_t*>(data + dtAt);
    auto* cons = reinterpret_cast<dtOffMeshConnector*>(data + offAt);

    // The carving mesh works relative to the tile centre, so the centre is added back.
    for (int v = 0; v < V; ++v)
    {
        verts[v * 3 + 0] = cm.vertices[size_t(v)].x + centre[0];
        verts[v * 3 + 1] = cm.vertices[size_t(v)].y + centre[1];
        verts[v * 3 + 2] = cm.vertices[size_t(v)].z + centre[2];
    }
    // The connector end points are the last 2K vertices of the source and are copied unchanged in
    // world coordinates.
    if (K > 0)
        std::memcpy(&verts[V * 3], &src.verts[(sh.vertCount - 2 * K) * 3], sizeof(float) * 6 * size_t(K));

    int dvCount = 0, dtCount = 0;
    for (int p = 0; p < P; ++p)
    {
        const CarvingPolygon& cp = cm.polygons[size_t(p)];
        const int s = cm.userValues[size_t(p)];
        const dtPolygon& sp = src.polys[s];
        dtPolygon& poly = polys[p];
        const int n = cp.vertexCount;
        for (int e = 0; e < n; ++e)
        {
            poly.verts[e] = cp.vertices[e];
            poly.neis[e] = cp.neighbours[e];
        }
        poly.vertCount = uint8_t(n);
        const uint8_t area = sp.area();
        poly.areaAndType = uint8_t(area | (kPolyTypeGround << 6));
        // One flag bit per area, so area 3 gives 8. An area of 32 or more has no bit in the 32-bit
        // word and gets no flag.
        poly.flags = area < 32 ? (1u << area) : 0u;
        poly.firstLink = 0;
        // An edge without a neighbour is either a wall or part of the tile border. It becomes a
        // border edge only if both ends lie on the same side within the tolerance and it runs in
        // that side's direction; the low bits then name the side: 0 for max x, 2 for max z, 4 for
        // min x, 6 for min z. Edges around a carved hole inside the tile stay 0.
        for (int e = 0; e < n; ++e)
        {
            if (poly.neis[e] != 0)
                continue;
            const float* a = &verts[poly.verts[e] * 3];
            const float* b = &verts[poly.verts[(e + 1) % n] * 3];
            auto near = [](float x, float y) { return std::fabs(x - y) <= kBorderTolerance; };
            if (b[2] < a[2] && near(a[0], sh.bmax[0]) && near(b[0], sh.bmax[0]))
                poly.neis[e] = 0x8000;
            else if (b[0] > a[0] && near(a[2], sh.bmax[2]) && near(b[2], sh.bmax[2]))
                poly.neis[e] = 0x8002;
            else if (b[2] > a[2] && near(a[0], sh.bmin[0]) && near(b[0], sh.bmin[0]))
                poly.neis[e] = 0x8004;
            else if (b[0] < a[0] && near(a[2], sh.bmin[2]) && near(b[2], sh.bmin[2]))
                poly.neis[e] = 0x8006;
        }

        const dtDetailMesh& sdm = src.detailMeshes[s];
        dtDetailMesh& dm = dms[p];
        dm.vertBase = uint32_t(dvCount);
        dm.triBase = uint32_t(dtCount);
        if (heightMesh)
        {
            // Every index is remapped on its own: the source polygon's corners become detail
            // vertices, so each index i names detail vertex i of this polygon.
            const int sn = sp.vertCount;
            for (int k = 0; k < sn; ++k)
                std::memcpy(&dverts[(dvCount + k) * 3], &src.verts[sp.verts[k] * 3], sizeof(float) * 3);
            std::memcpy(&dverts[(dvCount + sn) * 3], &src.detailVerts[sdm.vertBase * 3],
                        sizeof(float) * 3 * sdm.vertCount);
            dm.vertCount = uint16_t(sn + sdm.vertCount);
            dm.triCount = sdm.triCount;
            for (int t = 0; t < sdm.triCount; ++t)
            {
                const uint16_t* st = &src.detailTris[(sdm.triBase + uint32_t(t)) * 4];
                uint16_t* dt = &dtris[(dtCount + t) * 4];
                // Indices below n would mean the new polygon's own corners, so adding n moves them
                // all into the detail range. With four source corners and n = 5, source corner 2
                // becomes 7, detail vertex 2; source index 6 becomes 11, detail vertex 6, which is
                // the source's own detail vertex 2.
                for (int k = 0; k < 3; ++k)
                    dt[k] = uint16_t(n + st[k]);
                dt[3] = 0;
            }
            dvCount += dm.vertCount;
            dtCount += dm.triCount;
        }
        else if (cp.status == 0)
        {
            dm.vertCount = sdm.vertCount;
            dm.triCount = sdm.triCount;
            std::memcpy(&dverts[dvCount * 3], &src.detailVerts[sdm.vertBase * 3], sizeof(float) * 3 * sdm.vertCount);
            std::memcpy(&dtris[dtCount * 4], &src.detailTris[sdm.triBase * 4], sizeof(uint16_t) * 4 * sdm.triCount);
            dvCount += sdm.vertCount;
            dtCount += sdm.triCount;
        }
        else
        {
            dm.vertBase = 0;
            dm.vertCount = 0;
            dm.triCount = uint16_t(n - 2);
            // A carved piece is a flat fan around corner 0 without detail vertices: five corners
            // give (0,1,2), (0,2,3) and (0,3,4).
            for (int j = 0; j <= n - 3; ++j)
            {
                uint16_t* dt = &dtris[(dtCount + j) * 4];
                dt[0] = 0;
                dt[1] = uint16_t(j + 1);
                dt[2] = uint16_t(j + 2);
                // Marks which triangle edges lie on the polygon's outline: the middle one always,
                // the first only in the first triangle, the last only in the last. Five corners
                // give 5, 4 and 0x14; a lone triangle gives 0x15.
                dt[3] = uint16_t(4 | (j == 0 ? 1 : 0) | (j == n - 3 ? 0x10 : 0));
            }
            dtCount += n - 2;
        }
    }

    for (int i = 0; i < K; ++i)
    {
        // Connectors are taken over whole, but their polygon index and vertices must point at the
        // new places. With V = 100 the second connector uses vertices 102 and 103.
        dtPolygon& poly = polys[P + i];
        poly = src.polys[sh.offMeshBase + i];
        poly.firstLink = 0;
        poly.verts[0] = uint16_t(V + 2 * i);
        poly.verts[1] = uint16_t(V + 2 * i + 1);
        cons[i] = src.offMeshCons[i];
        cons[i].poly = uint16_t(P + i);
    }
    outSize = int(total);
    return data;
}
} // namespace

bool BuildHull(const Matrix4x4f& m, const Vector3f& e, const CarvingBounds& bounds, const float* c, float r,
                    float h, NavTempVector<float>& hull)
{
    hull.clear();
    float n[3][3];
    const float ext[3] = {e.x, e.y, e.z};
    for (int k = 0; k < 3; ++k)
    {
        const float a[3] = {m.Get(0, k), m.Get(1, k), m.Get(2, k)};
        const float lsq = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
        // An axis shorter than 0.0001 has no usable direction. The caller then leaves this
        // obstacle out and carves with the others.
        if (lsq < 1e-8f)
            return false;
        const float l = std::sqrt(lsq);
        n[k][0] = a[0] / l;
        n[k][1] = a[1] / l;
        n[k][2] = a[2] / l;
    }
    const float t[3] = {m.Get(0, 3) - c[0], m.Get(1, 3) - c[1], m.Get(2, 3) - c[2]};
    // The two faces across each box axis, placed relative to the tile centre like the vertices of
    // the carving mesh.
    for (int k = 0; k < 3; ++k)
    {
        const float a[3] = {m.Get(0, k), m.Get(1, k), m.Get(2, k)};
        const float fm[3] = {t[0] - a[0] * ext[k], t[1] - a[1] * ext[k], t[2] - a[2] * ext[k]};
        const float fp[3] = {t[0] + a[0] * ext[k], t[1] + a[1] * ext[k], t[2] + a[2] * ext[k]};
        const float neg[3] = {-n[k][0], -n[k][1], -n[k][2]};
        AddPlane(hull, neg, fm, r, h);
        AddPlane(hull, n[k], fp, r, h);
    }
    // Adds world-axis planes where no face already does their work, because grown slanted faces
    // meet far beyond the box. With half extents of 1, a yaw of 45 degrees and r = 0.5, the faces
    // alone meet 2.414 from the centre; the x plane cuts that back to 1.914, the bounds plus r. A
    // box axis within 10 degrees of the world axis makes the pair unnecessary.
    for (int w = 0; w < 3; ++w)
    {
        bool aligned = false;
        for (int k = 0; k < 3; ++k)
            aligned = aligned || std::fabs(n[k][w]) > kBevelCos;
        if (aligned)
            continue;
        float neg[3] = {0.0f, 0.0f, 0.0f}, pos[3] = {0.0f, 0.0f, 0.0f};
        neg[w] = -1.0f;
        pos[w] = 1.0f;
        const float sMinus = w == 1 ? h : r;
        const float sPlus = w == 1 ? 0.0f : r;
        float pMin[3] = {bounds.min[0] - c[0], bounds.min[1] - c[1], bounds.min[2] - c[2]};
        float pMax[3] = {bounds.max[0] - c[0], bounds.max[1] - c[1], bounds.max[2] - c[2]};
        pMin[w] -= sMinus;
        pMax[w] += sPlus;
        hull.insert(hull.end(), {neg[0], neg[1], neg[2], -(neg[w] * pMin[w])});
        hull.insert(hull.end(), {pos[0], pos[1], pos[2], -(pos[w] * pMax[w])});
    }
    return true;
}

bool CarveTile(dtNavMesh* mesh, dtMeshTile* tile, const NavTempVector<CarveObstacle>& obstacles)
{
    if (!tile || !tile->header || obstacles.empty())
        return false;
    const dtTileHeader& header = *tile->header;
    const float c[3] = {0.5f * (header.bmin[0] + header.bmax[0]), 0.5f * (header.bmin[1] + header.bmax[1]),
                        0.5f * (header.bmin[2] + header.bmax[2])};
    const float r = header.agentRadius, h = header.agentHeight;
    NavTempVector<CarvingHull> hulls;
    for (const CarveObstacle& o : obstacles)
    {
        CarvingHull hull;
        if (BuildHull(o.matrix, o.halfExtents, o.bounds, c, r, h, hull))
            hulls.push_back(std::move(hull));
    }
    // The weld grid follows the tile width: a tile 32 units wide gets steps of about 0.002.
    CarvingMesh cm((header.bmax[0] - header.bmin[0]) / float(kQuantumDivisions));
    cm.Reserve(header.vertCount, header.polyCount);
    // Added without welding so that each vertex keeps its tile index, which lets the polygons
    // below pass their index lists unchanged.
    for (int v = 0; v < header.vertCount; ++v)
    {
        const float p[3] = {tile->verts[v * 3] - c[0], tile->verts[v * 3 + 1] - c[1], tile->verts[v * 3 + 2] - c[2]};
        if (cm.AddVertexUnwelded(p) < 0)
            return false;
    }
    for (int p = 0; p < header.polyCount; ++p)
    {
        const dtPolygon& poly = tile->polys[p];
        // The polygon type sits above the six area bits, so values under 64 are ground polygons.
        // Off-mesh ones stay out of the cutting and are put back by BuildTileData.
        if (poly.areaAndType < 64)
            cm.AddTilePolygon(poly.verts, poly.vertCount, p);
    }
    const bool cut = cm.Carve(hulls);
    // Past 65,535 welded vertices the 16-bit chains cannot name them: leave the tile uncarved.
    if (!cut || cm.Overflowed())
        return false;
    // A polygon's index has to fit into the polyBits bits reserved for it.
    const int maxPolys = 1 << mesh->polyBits;
    if (int(cm.polygons.size()) > maxPolys)
    {
        ZZ_LOG_ERROR("NavMesh carving failed. Too many polygons created (%i where maximum is %i)",
                     int(cm.polygons.size()), maxPolys);
        return false;
    }
    cm.Finalize();
    int size = 0;
    uint8_t* data = BuildTileData(cm, *tile, c, size);
    if (!data)
        return false;
    // A blob the mesh would refuse is dropped before the restored tile goes.
    if (!validateTileData(data, size, nullptr))
    {
        navFree(data);
        return false;
    }
    // Read before the tile is erased and passed on to insertTile, so that the carved tile can take
    // over the old handle.
    const dtTileHandle handle = mesh->handleOfTile(tile);
    mesh->eraseTile(handle, nullptr, nullptr);
    // The mesh owns the blob only after a successful insert, so on failure it is freed here. The
    // slot is then empty, which UpdateTiles notices by the missing header.
    if (dtFailed(mesh->insertTile(data, size, kTileFlagOwnsData, handle, nullptr)))
    {
        navFree(data);
        return false;
    }
    return true;
}

int NavMeshCarving::AddObstacle(NavMeshObstacle* owner)
{
    CarvingRecord record{};
    // Inverted bounds keep the new record out of every tile until UpdateAsset has filled it in.
    // The returned index is a position in the list and changes when RemoveObstacle moves the
    // record.
    const CarvingBounds empty = EmptyBounds();
    record.boundsMin = Vector3f(empty.min[0], empty.min[1], empty.min[2]);
    record.boundsMax = Vector3f(empty.max[0], empty.max[1], empty.max[2]);
    record.owner = owner;
    records.push_back(record);
    return int(records.size()) - 1;
}

void NavMeshCarving::RemoveObstacle(int& index)
{
    if (index < 0 || index >= int(records.size()))
    {
        index = -1;
        return;
    }
    const CarvingBounds old = BoundsOf(records[size_t(index)]);
    // The record is about to vanish, so its bounds are queued for the next update to restore the
    // tiles beneath. A record that was never refreshed has cut nothing.
    if (!IsEmpty(old))
        oldBounds.push_back(old);
    // The last record fills the gap and its owner is told the new position: removing index 0 of A,
    // B, C puts C at 0. If the removed record was itself the last, the index now equals the size
    // and nobody is told.
    records[size_t(index)] = records.back();
    records.pop_back();
    if (index < int(records.size()) && records[size_t(index)].owner)
        records[size_t(index)].owner->CarvingIndex() = index;
    index = -1;
}

bool NavMeshCarving::Update()
{
    NavMeshSettings* settings = GetNavMeshSettings();
    NavMesh* asset = settings ? settings->GetNavMesh() : nullptr;
    return asset ? UpdateAsset(asset) : false;
}

bool NavMeshCarving::UpdateAsset(NavMesh* asset)
{
    // Leaving before the records are touched keeps their changes and any queued bounds pending
    // until a mesh exists.
    if (!asset || !asset->GetMesh())
        return false;
    NavTempVector<int> changed;
    for (size_t i = 0; i < records.size(); ++i)
    {
        CarvingRecord& r = records[i];
        if (!r.owner || !r.owner->NeedsCarveUpdate())
            continue;
        const CarvingBounds old = BoundsOf(r);
        // Must happen before the record is overwritten: the tiles under the old place need
        // restoring just as those under the new place need cutting.
        if (!IsEmpty(old))
            oldBounds.push_back(old);
        r.owner->RecordCarveState(r);
        const CarvingBounds now = TransformedBox(r.matrix, r.halfExtents);
        r.boundsMin = Vector3f(now.min[0], now.min[1], now.min[2]);
        r.boundsMax = Vector3f(now.max[0], now.max[1], now.max[2]);
        changed.push_back(int(i));
    }
    if (changed.empty() && oldBounds.empty())
        return false;
    return UpdateTiles(*asset, changed);
}

bool NavMeshCarving::UpdateTiles(NavMesh& asset, const NavTempVector<int>& changed)
{
    dtNavMesh* mesh = asset.GetMesh();
    const std::vector<uint8_t>& blob = asset.GetMeshData();
    bool any = false;
    const int count = mesh->tileCount();
    for (int i = 0; i < count; ++i)
    {
        dtMeshTile* tile = mesh->tileAtIndex(i);
        if (!tile->header)
            continue;
        const dtTileHeader& h = *tile->header;
        const float r = h.agentRadius;
        // Hulls reach one agent radius past their obstacle, so an obstacle standing beside the
        // tile can still cut into it.
        const CarvingBounds box{{h.bmin[0] - r, h.bmin[1], h.bmin[2] - r}, {h.bmax[0] + r, h.bmax[1] + r, h.bmax[2] + r}};
        // Gathers all obstacles over the tile, not just the changed ones, because the tile starts
        // again from its baked state and needs every hole cut anew.
        auto collect = [&]() {
            NavTempVector<CarveObstacle> list;
            for (const CarvingRecord& rec : records)
            {
                const CarvingBounds b = BoundsOf(rec);
                if (!IsEmpty(b) && Overlap(b, box))
                    list.push_back({b, rec.halfExtents, rec.matrix});
            }
            // The cutting order can affect the resulting pieces, and RemoveObstacle shuffles the
            // records; sorting by place gives the same tile for the same obstacles.
            std::stable_sort(list.begin(), list.end(), &CarveOrder);
            return list;
        };
        // 0 leaves the tile alone, 1 only restores it, 2 restores and carves it.
        int answer = 0;
        NavTempVector<CarveObstacle> obstacles;
        for (int index : changed)
            if (Overlap(BoundsOf(records[size_t(index)]), box))
            {
                answer = 2;
                break;
            }
        // No changed obstacle touches the tile, but one may have left it. The tile must then be
        // restored, and carved again only if others still cover it.
        if (answer == 2)
            obstacles = collect();
        else
            for (const CarvingBounds& old : oldBounds)
                if (Overlap(old, box))
                {
                    obstacles = collect();
                    answer = obstacles.empty() ? 1 : 2;
                    break;
                }
        if (answer == 0)
            continue;
        // Reloading may replace the tile's data, so the tile is fetched again by index afterwards
        // instead of through the earlier pointer.
        mesh->reloadTileFromSet(blob.data(), int(blob.size()), i);
        any = true;
        if (answer == 2 && !CarveTile(mesh, mesh->tileAtIndex(i), obstacles) && !mesh->tileAtIndex(i)->header)
            mesh->reloadTileFromSet(blob.data(), int(blob.size()), i); // the carved tile could not go in
    }
    // Cleared only after the loop, since each tile has to be checked against the whole list.
    oldBounds.clear();
    return any;
}
