/*
 * Bakes triangle geometry into a tiled navigation mesh and packs it as one byte blob. The geometry
 * is cut into a grid of square tiles, and each tile runs alone through the Recast stages, from
 * rasterising to a detail mesh. A tile that yields polygons is then serialised with its
 * connectors, checked by the engine's own tile validator and kept. Once the grid is done, the mesh
 * parameters are fixed from the largest tile, and the set is written as a header followed by a
 * handle, a size and the bytes for each tile. Failures come back as text in the result, so its
 * error has to be tested before its data is used.
 */
#include "tools/NavMeshBuilder/NavMeshBuilder.h"

#include "Runtime/Navigation/NavGeometry.h"

#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// One deleter type with an overload per Recast object, so the early returns and the continue in
// the tile loop free whatever was allocated.
struct RecastFree
{
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T> using RecastPtr = std::unique_ptr<T, RecastFree>;

// Appends the raw memory of the items, so T has to be trivially copyable and its layout is the
// stored format. The count test keeps memcpy away from the null pointer an empty vector may give.
template <class T> void append(std::vector<uint8_t>& out, const T* items, size_t count)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T) * count);
    if (count)
        std::memcpy(out.data() + at, items, sizeof(T) * count);
}

// The quantised box of one ground polygon and the index of that polygon, as sorted into the bounds
// tree.
struct BoundsItem
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int poly;
};

// Splits along the longest axis of each subtree; internal nodes hold the negative escape offset.
void buildBoundsTree(std::vector<BoundsItem>& items, int lo, int hi, std::vector<dtBoundsNode>& nodes)
{
    // The slot is taken before the children are built, so a parent comes ahead of its subtree. It
    // is remembered as an index, and the node is filled in a local copy, because the recursive
    // push_back calls can move the array.
    const size_t at = nodes.size();
    nodes.push_back({});
    dtBoundsNode node{};
    for (int k = 0; k < 3; ++k)
    {
        node.bmin[k] = 0xffff;
        node.bmax[k] = 0;
    }
    for (int i = lo; i < hi; ++i)
        for (int k = 0; k < 3; ++k)
        {
            node.bmin[k] = std::min(node.bmin[k], items[size_t(i)].bmin[k]);
            node.bmax[k] = std::max(node.bmax[k], items[size_t(i)].bmax[k]);
        }
    // A leaf holds a polygon index, zero or more, which its sign tells apart from an internal
    // node. The range must hold at least one item: an empty one would never reach this test and
    // would recurse without end.
    if (hi - lo == 1)
    {
        node.index = items[size_t(lo)].poly;
        nodes[at] = node;
        return;
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (node.bmax[k] - node.bmin[k] > node.bmax[axis] - node.bmin[axis])
            axis = k;
    // Sorts by box centre. The sum is twice the centre, and it is computed as int, so two large
    // uint16_t values do not wrap.
    std::sort(items.begin() + lo, items.begin() + hi,
              [axis](const BoundsItem& a, const BoundsItem& b)
              { return a.bmin[axis] + a.bmax[axis] < b.bmin[axis] + b.bmax[axis]; });
    // With two or more items both halves are non-empty, so the recursion ends. Five items split
    // into two and three, and n items give 2n - 1 nodes.
    const int mid = lo + (hi - lo) / 2;
    buildBoundsTree(items, lo, mid, nodes);
    buildBoundsTree(items, mid, hi, nodes);
    // The offset spans the whole subtree, this node included. Three items give a root at 0, a leaf
    // at 1, and an inner node at 2 with leaves at 3 and 4. The inner node stores -(5 - 2) = -3 and
    // the root -5, so a walk that misses a box adds 3 or 5 to pass over its subtree.
    node.index = -int(nodes.size() - at);
    nodes[at] = node;
}

// Minimums round down and maximums up, so rounding never shrinks a box. The clamp comes before the
// cast because converting an out-of-range float to an integer is undefined.
uint16_t quantise(float v, float qfac, bool up)
{
    const float q = up ? std::ceil(v * qfac) : std::floor(v * qfac);
    return uint16_t(std::clamp(q, 0.0f, 65535.0f));
}

// Recast's border directions (x-, z+, x+, z-) as neighbour directions of the tile grid.
constexpr uint16_t kRecastBorderSide[4] = {4, 2, 0, 6};

// Serialises one tile. Ground polygons come first and connector polygons after them, and the
// header's counts and base index depend on that order.
std::vector<uint8_t> writeTile(const rcPolyMesh& pm, const rcPolyMeshDetail& dm, int tx, int ty, const float* tbmin,
                               const float* tbmax, const NavBuildSettings& s,
                               const std::vector<NavBuildConnector>& connectors)
{
    const int nvp = pm.nvp;
    std::vector<float> verts;
    // In x and z the bounds are the tile's own square without the border padding. The height range
    // starts from the mesh and is widened below.
    float bmin[3] = {tbmin[0], pm.bmin[1], tbmin[2]}, bmax[3] = {tbmax[0], pm.bmax[1], tbmax[2]};
    for (int i = 0; i < pm.nverts; ++i)
    {
        const unsigned short* v = &pm.verts[i * 3];
        verts.insert(verts.end(), {pm.bmin[0] + v[0] * pm.cs, pm.bmin[1] + v[1] * pm.ch, pm.bmin[2] + v[2] * pm.cs});
    }

    std::vector<dtPolygon> polys;
    std::vector<dtDetailMesh> details;
    std::vector<float> detailVerts;
    int linkCapacity = 0;
    for (int i = 0; i < pm.npolys; ++i)
    {
        // Each Recast polygon takes 2 * nvp entries: the vertex indices, padded with the null
        // index, then one neighbour entry per edge.
        const unsigned short* p = &pm.polys[i * nvp * 2];
        dtPolygon poly{};
        for (int j = 0; j < nvp && p[j] != RC_MESH_NULL_IDX; ++j)
        {
            poly.verts[j] = p[j];
            const unsigned short n = p[nvp + j];
            // The null index also has the 0x8000 bit set, so it has to be tested before the border
            // case.
            if (n == RC_MESH_NULL_IDX)
                poly.neis[j] = 0;
            else if (n & 0x8000)
                poly.neis[j] = (n & 0xf) < 4 ? uint16_t(kBorderEdge | kRecastBorderSide[n & 0xf]) : 0;
            else
                poly.neis[j] = uint16_t(n + 1);
            // A border edge reserves four links since several polygons across the border can touch
            // it, an inner edge one and a wall none. A triangle with one edge of each kind adds 4
            // + 1 + 0 = 5.
            linkCapacity += poly.neis[j] == 0 ? 0 : (poly.neis[j] & kBorderEdge) ? 4 : 1;
            poly.vertCount = uint8_t(j + 1);
        }
        // Recast's default walkable area becomes area 0, whose flag is bit 0. The flag shift uses
        // the low five bits of the area, so areas 1 and 33 select the same bit.
        const uint8_t area = pm.areas[i] == RC_WALKABLE_AREA ? 0 : uint8_t(pm.areas[i] & 0x3f);
        poly.areaAndType = area;
        poly.flags = 1u << (area & 31);
        polys.push_back(poly);

        const unsigned int* m = &dm.meshes[i * 4];
        // Recast's detail vertices begin with a copy of the polygon's own corners, so just the
        // rest are stored. A four-cornered polygon with six detail vertices stores two. Triangle
        // indices count from the corners on and need no change.
        const uint32_t extra = m[1] - poly.vertCount;
        details.push_back({uint32_t(detailVerts.size() / 3), m[2], uint16_t(extra), uint16_t(m[3])});
        for (uint32_t k = 0; k < extra; ++k)
        {
            const float* v = &dm.verts[(m[0] + poly.vertCount + k) * 3];
            detailVerts.insert(detailVerts.end(), v, v + 3);
            bmin[1] = std::min(bmin[1], v[1]);
            bmax[1] = std::max(bmax[1], v[1]);
        }
    }
    std::vector<uint16_t> detailTris;
    for (int i = 0; i < dm.ntris; ++i)
        for (int k = 0; k < 4; ++k)
            detailTris.push_back(dm.tris[i * 4 + k]);

    // Bounds tree over the ground polygons, in cell units from the tile's minimum.
    const int groundCount = int(polys.size());
    const float qfac = 1.0f / s.cellSize;
    std::vector<BoundsItem> items;
    for (int i = 0; i < groundCount; ++i)
    {
        // The box starts inverted, so the first point sets both ends.
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        auto grow = [&](const float* v)
        {
            for (int k = 0; k < 3; ++k)
            {
                lo[k] = std::min(lo[k], v[k]);
                hi[k] = std::max(hi[k], v[k]);
            }
        };
        for (int j = 0; j < polys[size_t(i)].vertCount; ++j)
            grow(&verts[polys[size_t(i)].verts[j] * 3]);
        const dtDetailMesh& d = details[size_t(i)];
        for (uint32_t k = 0; k < d.vertCount; ++k)
            grow(&detailVerts[(d.vertBase + k) * 3]);
        BoundsItem it{};
        for (int k = 0; k < 3; ++k)
        {
            // With cells of 0.25 the factor is 4: a polygon from 1.1 to 2.3 past the tile's
            // minimum becomes 4 to 10, from 4.4 rounded down and 9.2 rounded up. Heights use the
            // same factor, not the cell height.
            it.bmin[k] = quantise(lo[k] - bmin[k], qfac, false);
            it.bmax[k] = quantise(hi[k] - bmin[k], qfac, true);
        }
        it.poly = i;
        items.push_back(it);
    }

    std::vector<dtOffMeshConnector> cons;
    for (const NavBuildConnector& c : connectors)
    {
        // A connector belongs to the tile that holds its start. The upper edges are exclusive, so
        // a start on the line between two tiles goes to one of them and is not stored twice.
        if (c.start[0] < tbmin[0] || c.start[0] >= tbmax[0] || c.start[2] < tbmin[2] || c.start[2] >= tbmax[2])
            continue;
        dtOffMeshConnector con{};
        std::memcpy(con.start, c.start, sizeof con.start);
        std::memcpy(con.end, c.end, sizeof con.end);
        con.radius = c.radius;
        con.costOverride = -1.0f;
        // Taken before the push below, so it is the index the connector's own polygon is about to
        // get.
        con.poly = uint16_t(polys.size());
        con.flags = c.bidirectional ? 1 : 0;
        con.userValue = c.userValue;
        dtPolygon p{};
        p.vertCount = 2;
        p.verts[0] = uint16_t(verts.size() / 3);
        verts.insert(verts.end(), c.start, c.start + 3);
        p.verts[1] = uint16_t(verts.size() / 3);
        verts.insert(verts.end(), c.end, c.end + 3);
        // The low six bits hold the area and the top two the polygon type.
        p.areaAndType = uint8_t((c.area & 0x3f) | (kPolyTypeOffMesh << 6));
        p.flags = 1u << (c.area & 31);
        polys.push_back(p);
        cons.push_back(con);
        bmin[1] = std::min(bmin[1], c.start[1]);
        bmax[1] = std::max(bmax[1], c.start[1]);
    }
    // The end of a connector lands in whichever tile holds it; sides use the final bounds.
    for (dtOffMeshConnector& con : cons)
        con.side = classifyOutsideTile(con.end, bmin, bmax);
    std::vector<dtBoundsNode> nodes;
    // An empty range must not reach the recursive builder.
    if (!items.empty())
        buildBoundsTree(items, 0, int(items.size()), nodes);

    dtTileHeader h{};
    h.magic = kTileMagic;
    h.version = kTileVersion;
    h.x = tx;
    h.y = ty;
    h.polyCount = int(polys.size());
    h.vertCount = int(verts.size() / 3);
    // Slack for the links other tiles' connectors land with.
    h.linkCapacity = linkCapacity + int(cons.size()) * 4 + groundCount * 2;
    h.detailMeshCount = int(details.size());
    h.detailVertCount = int(detailVerts.size() / 3);
    h.detailTriCount = int(detailTris.size() / 4);
    h.boundsNodeCount = int(nodes.size());
    h.offMeshCount = int(cons.size());
    h.offMeshBase = groundCount;
    h.agentHeight = s.agentHeight;
    h.agentRadius = s.agentRadius;
    h.agentClimb = s.agentClimb;
    std::memcpy(h.bmin, bmin, sizeof bmin);
    std::memcpy(h.bmax, bmax, sizeof bmax);
    h.boundsQuantFactor = qfac;

    std::vector<uint8_t> out;
    append(out, &h, 1);
    append(out, verts.data(), verts.size());
    append(out, polys.data(), polys.size());
    // Links are stored as value-initialised entries, which just reserves their room in the blob.
    const std::vector<dtPolyLink> links(size_t(h.linkCapacity));
    append(out, links.data(), links.size());
    append(out, details.data(), details.size());
    append(out, detailVerts.data(), detailVerts.size());
    append(out, detailTris.data(), detailTris.size());
    append(out, nodes.data(), nodes.size());
    append(out, cons.data(), cons.size());
    return out;
}
} // namespace

// Returns empty geometry when there is no full cell or too few heights, which buildNavMeshSet then
// reports as an error.
NavBuildGeometry navGeometryFromHeightmap(const std::vector<float>& heights, int cols, int rows, float cellSize,
                                          const float* origin)
{
    NavBuildGeometry g;
    if (cols < 2 || rows < 2 || heights.size() < size_t(cols) * size_t(rows))
        return g;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g.verts.insert(g.verts.end(), {origin[0] + c * cellSize, origin[1] + heights[size_t(r * cols + c)],
                                           origin[2] + r * cellSize});
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c)
        {
            // Corners a, b, d and e are the cell's origin, +x, +z and both. With three columns the
            // first cell gives (0, 3, 1) and (1, 3, 4). This winding makes the normals point up;
            // reversed, the slope test would mark the ground unwalkable.
            const int a = r * cols + c, b = a + 1, d = a + cols, e = d + 1;
            g.tris.insert(g.tris.end(), {a, d, b, b, d, e});
        }
    return g;
}

// Builds the tiles row by row. A failure partway returns at once, and result.tiles may then still
// hold the tiles finished before it.
NavBuildResult buildNavMeshSet(const NavBuildGeometry& geometry, const NavBuildSettings& s,
                               const std::vector<NavBuildConnector>& connectors)
{
    NavBuildResult result;
    const int nv = int(geometry.verts.size() / 3), nt = int(geometry.tris.size() / 3);
    if (nv == 0 || nt == 0 || s.cellSize <= 0.0f || s.cellHeight <= 0.0f || s.tileSize < 8)
    {
        result.error = "empty geometry or bad settings";
        return result;
    }
    // Recast uses the indices unchecked, so a bad one has to be caught here.
    for (int i : geometry.tris)
        if (i < 0 || i >= nv)
        {
            result.error = "triangle index out of range";
            return result;
        }

    float bmin[3], bmax[3];
    rcCalcBounds(geometry.verts.data(), nv, bmin, bmax);
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, s.cellSize, &gw, &gh);
    // Rounds up so a partial tile covers the remainder: 70 cells with tiles of 32 give (70 + 31) /
    // 32 = 3.
    const int tilesX = (gw + s.tileSize - 1) / s.tileSize, tilesY = (gh + s.tileSize - 1) / s.tileSize;
    const float tileWorld = float(s.tileSize) * s.cellSize;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so the agent is never treated as smaller
    // or more able than asked. A radius of 0.6 with cells of 0.25 becomes 3 cells.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = int(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = int(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxEdgeError;
    cfg.minRegionArea = s.minRegionArea;
    cfg.mergeRegionArea = s.mergeRegionArea;
    cfg.maxVertsPerPoly = kMaxPolyVerts;
    cfg.tileSize = s.tileSize;
    // Each tile is built with extra cells around it, so erosion and filtering see the ground
    // beyond its edge and neighbours agree along it. The default radius of 2 cells gives a border
    // of 5 and a grid of 32 + 10 = 42 cells a side.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;

    std::vector<unsigned char> areas(static_cast<size_t>(nt));
    rcContext ctx(false);
    int maxPolys = 1;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx)
        {
            const float tbmin[3] = {bmin[0] + tx * tileWorld, bmin[1], bmin[2] + ty * tileWorld};
            const float tbmax[3] = {bmin[0] + (tx + 1) * tileWorld, bmax[1], bmin[2] + (ty + 1) * tileWorld};
            const float pad = float(cfg.borderSize) * cfg.cs;
            rcVcopy(cfg.bmin, tbmin);
            rcVcopy(cfg.bmax, tbmax);
            cfg.bmin[0] -= pad;
            cfg.bmin[2] -= pad;
            cfg.bmax[0] += pad;
            cfg.bmax[2] += pad;

            RecastPtr<rcHeightfield> hf(rcAllocHeightfield());
            RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
            RecastPtr<rcContourSet> cset(rcAllocContourSet());
            RecastPtr<rcPolyMesh> pm(rcAllocPolyMesh());
            RecastPtr<rcPolyMeshDetail> dm(rcAllocPolyMeshDetail());
            if (!hf || !chf || !cset || !pm || !dm ||
                !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
            {
                result.error = "out of memory";
                return result;
            }
            // rcMarkWalkableTriangles writes just the triangles that pass the slope test, so the
            // others have to be zero beforehand.
            std::fill(areas.begin(), areas.end(), 0);
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geometry.verts.data(), nv, geometry.tris.data(), nt,
                                    areas.data());
            if (!rcRasterizeTriangles(&ctx, geometry.verts.data(), nv, geometry.tris.data(), areas.data(), nt, *hf,
                                      cfg.walkableClimb))
            {
                result.error = "rasterisation failed";
                return result;
            }
            // This filter can turn low obstacles walkable, so it runs before the two that take
            // walkable spans away.
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
            // Each stage reads what earlier ones left, and the first failure skips the rest.
            // Erosion comes before the distance field and regions so that they see the shrunken
            // area.
            if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) ||
                !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
                !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea) ||
                !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) ||
                !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pm) ||
                !rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm))
            {
                result.error = "polygon mesh build failed";
                return result;
            }
            // Empty tiles are left out, so a tile's place in result.tiles is not its grid
            // position; that is in its header.
            if (pm->npolys == 0)
                continue;
            std::vector<uint8_t> tile = writeTile(*pm, *dm, tx, ty, tbmin, tbmax, s, connectors);
            const char* reason = nullptr;
            if (!validateTileData(tile.data(), int(tile.size()), &reason))
            {
                result.error = std::string("baked tile is invalid: ") + reason;
                return result;
            }
            maxPolys = std::max(maxPolys, reinterpret_cast<const dtTileHeader*>(tile.data())->polyCount);
            result.tiles.push_back(std::move(tile));
        }

    rcVcopy(result.params.origin, bmin);
    result.params.tileWidth = tileWorld;
    result.params.tileHeight = tileWorld;
    // Room for the full grid, empty tiles included.
    result.params.maxTiles = std::max(1, tilesX * tilesY);
    result.params.maxPolys = std::max(maxPolys, s.minPolygonsPerTile);
    // Copies the parameters, so they have to be final by here.
    const dtMeshSetHeader header{kMeshSetMagic, kMeshSetVersion, int32_t(result.tiles.size()), result.params};
    // The throwaway mesh below is initialised with the same parameters, so its handles have the
    // bit layout those parameters give.
    append(result.meshSet, &header, 1);
    // Stored handles are the slots the loader gives the tiles: slot i, first salt.
    dtNavMesh* layout = createNavMesh();
    // Fails when tile and polygon indices do not fit a handle. The header already written is then
    // cleared, so no partial set is returned.
    if (!layout || dtFailed(layout->initialize(result.params, std::max(1, int(result.tiles.size())))))
    {
        destroyNavMesh(layout);
        result.error = "tile grid too large for polygon handles";
        result.meshSet.clear();
        return result;
    }
    for (size_t i = 0; i < result.tiles.size(); ++i)
    {
        const std::vector<uint8_t>& t = result.tiles[i];
        // Polygon index 0 makes this the handle of the tile as a whole.
        const dtTileHandle handle = layout->encodePolyHandle(layout->tiles[i].salt, uint32_t(i), 0);
        const int32_t size = int32_t(t.size());
        append(result.meshSet, &handle, 1);
        append(result.meshSet, &size, 1);
        append(result.meshSet, t.data(), t.size());
    }
    destroyNavMesh(layout);
    return result;
}
