/*
 * Builds navigation tile blobs in memory for tests. makeNavTestTile collects vertices, polygons,
 * detail triangles, tree nodes and connectors in vectors, fills the header from their sizes and
 * then appends the sections one after another. The header has to be filled last, since its counts
 * are what tells a reader where a section ends. makeNavTestMeshSet packs finished blobs behind a
 * set header.
 */
#include "tests/Runtime/Navigation/NavTestTiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Copies raw bytes, so T must be trivially copyable. No padding goes between sections. An empty
// vector may have a null data(), so memcpy is skipped for a count of 0.
template <class T>
void navTestAppend(std::vector<uint8_t>& out, const T* items, size_t count)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T) * count);
    if (count)
        std::memcpy(out.data() + at, items, sizeof(T) * count);
}

struct BuildItem
{
    float bmin[3];
    float bmax[3];
    int poly;
};

// Writes the tree for items [lo, hi) in depth-first order; the range must not be empty. Items are
// halved in their given order, without sorting.
void navTestBuildTree(std::vector<BuildItem>& items, int lo, int hi, std::vector<dtBoundsNode>& nodes,
                      const float* tbmin, float qfac)
{
    // The slot is reserved before the children are written so that the parent comes first. It is
    // remembered by index because the recursion can move the vector's storage.
    const int at = int(nodes.size());
    nodes.push_back({});
    float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
    for (int i = lo; i < hi; ++i)
        for (int k = 0; k < 3; ++k)
        {
            bmin[k] = std::min(bmin[k], items[i].bmin[k]);
            bmax[k] = std::max(bmax[k], items[i].bmax[k]);
        }
    dtBoundsNode node{};
    for (int k = 0; k < 3; ++k)
    {
        // Rounding down and up keeps the quantised box from being smaller than the real one. At a
        // factor of 8, a span of 0.3 to 0.7 becomes 2 to 6.
        node.bmin[k] = uint16_t(std::floor(qfac * (bmin[k] - tbmin[k])));
        node.bmax[k] = uint16_t(std::ceil(qfac * (bmax[k] - tbmin[k])));
    }
    if (hi - lo == 1)
    {
        node.index = items[lo].poly;
        nodes[at] = node;
        return;
    }
    const int mid = (lo + hi) / 2;
    navTestBuildTree(items, lo, mid, nodes, tbmin, qfac);
    navTestBuildTree(items, mid, hi, nodes, tbmin, qfac);
    // An inner node stores its subtree's size as a negative number, which tells it from a leaf and
    // lets a reader jump over the subtree. A node with two leaves gets -3.
    node.index = -(int(nodes.size()) - at);
    nodes[at] = node;
}
} // namespace

std::vector<uint8_t> makeNavTestTile(const NavTestTileDesc& d)
{
    const int gw = d.cols + 1;
    std::vector<float> verts;
    // The height range starts inside out, so the first vertex sets both limits.
    float tbmin[3] = {d.origin[0], 1e30f, d.origin[2]};
    float tbmax[3] = {d.origin[0] + d.cols * d.cellX, -1e30f, d.origin[2] + d.rows * d.cellZ};
    for (int r = 0; r <= d.rows; ++r)
        for (int c = 0; c <= d.cols; ++c)
        {
            const float x = d.origin[0] + c * d.cellX, z = d.origin[2] + r * d.cellZ;
            const float y = d.height ? d.height(x, z) : d.origin[1];
            verts.insert(verts.end(), {x, y, z});
            tbmin[1] = std::min(tbmin[1], y);
            tbmax[1] = std::max(tbmax[1], y);
        }
    std::vector<dtPolygon> polys;
    std::vector<dtDetailMesh> dms;
    std::vector<uint16_t> tris;
    // With 4 columns a row has 5 vertices, so vi(2, 1) is 1 * 5 + 2 = 7.
    auto vi = [&](int c, int r) { return uint16_t(r * gw + c); };
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < d.cols; ++c)
        {
            dtPolygon p{};
            p.vertCount = 4;
            p.verts[0] = vi(c, r);
            p.verts[1] = vi(c, r + 1);
            p.verts[2] = vi(c + 1, r + 1);
            p.verts[3] = vi(c + 1, r);
            // The neighbours follow the edge order: edge 0 joins vertices 0 and 1 on the low x
            // side, so its neighbour is c - 1. Reordering the vertices means reordering both
            // tables.
            const int cells[4][2] = {{c - 1, r}, {c, r + 1}, {c + 1, r}, {c, r - 1}};
            const int dirs[4] = {4, 2, 0, 6};
            for (int e = 0; e < 4; ++e)
            {
                const int nc = cells[e][0], nr = cells[e][1];
                // Neighbours are stored plus one, which leaves 0 free for "none".
                if (nc >= 0 && nc < d.cols && nr >= 0 && nr < d.rows)
                    p.neis[e] = uint16_t(nr * d.cols + nc + 1);
                else
                    p.neis[e] = d.borders ? uint16_t(kBorderEdge | dirs[e]) : 0;
            }
            const int area = d.area ? d.area(c, r) : 0;
            p.areaAndType = uint8_t(area < 0 ? 0 : area);
            // With flags 0 no include mask can match, so the cell exists but cannot be entered.
            p.flags = area < 0 ? 0u : 1u << area;
            // The triangle base is read before the two triangles are added; at four values per
            // triangle, cell 3 starts at triangle 6. Their indices 0 to 3 are the quad's own
            // corners, so no detail vertices are needed.
            dms.push_back({0, uint32_t(tris.size() / 4), 0, 2});
            tris.insert(tris.end(), {0, 1, 2, 0, 0, 2, 3, 0});
            polys.push_back(p);
        }
    const int groundCount = int(polys.size());
    std::vector<dtOffMeshConnector> cons;
    for (const NavTestConnector& nc : d.connectors)
    {
        dtOffMeshConnector con{};
        std::memcpy(con.start, nc.start, sizeof con.start);
        std::memcpy(con.end, nc.end, sizeof con.end);
        con.radius = nc.radius;
        con.costOverride = nc.costOverride;
        // Taken before push_back, so it is the index this connector's polygon is about to get.
        con.poly = uint16_t(polys.size());
        con.flags = nc.bidirectional ? 1 : 0;
        con.side = nc.side;
        dtPolygon p{};
        p.vertCount = 2;
        p.verts[0] = uint16_t(verts.size() / 3);
        verts.insert(verts.end(), {nc.start[0], nc.start[1], nc.start[2]});
        p.verts[1] = uint16_t(verts.size() / 3);
        verts.insert(verts.end(), {nc.end[0], nc.end[1], nc.end[2]});
        // The type sits above the six area bits. The shift on the next line also needs an area
        // below 32.
        p.areaAndType = uint8_t(nc.area | (kPolyTypeOffMesh << 6));
        p.flags = 1u << nc.area;
        polys.push_back(p);
        cons.push_back(con);
    }
    // Gives flat tiles some height. It must come before the tree is built, because tbmin is the
    // origin the boxes are quantised from.
    tbmin[1] -= 1.0f;
    tbmax[1] += 1.0f;
    // Eight steps per shorter cell side: a side of 0.5 gives a factor of 16.
    const float qfac = 1.0f / std::min(d.cellX, d.cellZ) * 8.0f;
    std::vector<dtBoundsNode> nodes;
    if (d.boundsTree && groundCount > 0)
    {
        std::vector<BuildItem> items;
        for (int i = 0; i < groundCount; ++i)
        {
            BuildItem it{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}, i};
            for (int j = 0; j < polys[i].vertCount; ++j)
                for (int k = 0; k < 3; ++k)
                {
                    it.bmin[k] = std::min(it.bmin[k], verts[polys[i].verts[j] * 3 + k]);
                    it.bmax[k] = std::max(it.bmax[k], verts[polys[i].verts[j] * 3 + k]);
                }
            items.push_back(it);
        }
        // Connectors stay out of the tree. Sixteen cells give 31 nodes.
        navTestBuildTree(items, 0, groundCount, nodes, tbmin, qfac);
    }
    dtTileHeader h{};
    h.magic = kTileMagic;
    h.version = kTileVersion;
    h.x = d.tileX;
    h.y = d.tileY;
    h.layer = d.layer;
    h.polyCount = int(polys.size());
    h.vertCount = int(verts.size() / 3);
    // Room for 8 links per cell and 4 per connector: 16 cells and one connector make 132.
    h.linkCapacity = groundCount * 8 + int(cons.size()) * 4;
    h.detailMeshCount = int(dms.size());
    h.detailVertCount = 0;
    h.detailTriCount = int(tris.size() / 4);
    h.boundsNodeCount = int(nodes.size());
    h.offMeshCount = int(cons.size());
    h.offMeshBase = groundCount;
    h.agentHeight = 2.0f;
    h.agentRadius = d.radius;
    h.agentClimb = d.climb;
    std::memcpy(h.bmin, tbmin, sizeof tbmin);
    std::memcpy(h.bmax, tbmax, sizeof tbmax);
    h.boundsQuantFactor = qfac;

    std::vector<uint8_t> out;
    navTestAppend(out, &h, 1);
    navTestAppend(out, verts.data(), verts.size());
    navTestAppend(out, polys.data(), polys.size());
    // These entries only reserve space in the blob.
    std::vector<dtPolyLink> links(size_t(h.linkCapacity));
    navTestAppend(out, links.data(), links.size());
    navTestAppend(out, dms.data(), dms.size());
    navTestAppend(out, tris.data(), tris.size());
    navTestAppend(out, nodes.data(), nodes.size());
    navTestAppend(out, cons.data(), cons.size());
    return out;
}

std::vector<uint8_t> makeNavTestMeshSet(const dtMeshParams& params, const std::vector<NavTestSetEntry>& tiles)
{
    dtMeshSetHeader h{kMeshSetMagic, kMeshSetVersion, int32_t(tiles.size()), params};
    std::vector<uint8_t> out;
    navTestAppend(out, &h, 1);
    for (const NavTestSetEntry& e : tiles)
    {
        // The size precedes the bytes so that a reader can step from one tile to the next.
        const int32_t size = int32_t(e.data.size());
        navTestAppend(out, &e.handle, 1);
        navTestAppend(out, &size, 1);
        navTestAppend(out, e.data.data(), e.data.size());
    }
    return out;
}
