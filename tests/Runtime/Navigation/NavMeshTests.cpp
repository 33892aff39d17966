// Navigation mesh: tile format checks, slots and salted handles, mesh sets, linking and polygon search.
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavMesh.h"
#include "tests/Runtime/Navigation/NavTestTiles.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace
{
// Meshes come from createNavMesh, so they must go back through destroyNavMesh; a plain delete
// would bypass it. unique_ptr skips the deleter when it holds null.
struct MeshDeleter
{
    void operator()(dtNavMesh* m) const { destroyNavMesh(m); }
};
using MeshPtr = std::unique_ptr<dtNavMesh, MeshDeleter>;

// The capacity serves twice: as the tile count that sizes the handle bits and as the number of
// slots. With the defaults a handle has 4 tile bits and 8 polygon bits, which is why tests can
// mask a polygon index with 0xFF.
MeshPtr makeMesh(float tileSize, int capacity = 16, int maxPolys = 256)
{
    MeshPtr mesh(createNavMesh());
    dtMeshParams params{{0, 0, 0}, tileSize, tileSize, capacity, maxPolys};
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
    // void.
    EXPECT_EQ(mesh->initialize(params, capacity), kResultSuccess);
    return mesh;
}

// The mesh points at the vector's own bytes instead of copying them, so the vector must not be
// resized or freed while its tile is still in use. Refusals are tested through the expected result
// in want.
dtTileHandle insert(dtNavMesh& mesh, std::vector<uint8_t>& tile, dtResult want = kResultSuccess)
{
    dtTileHandle h = 0;
    EXPECT_EQ(mesh.insertTile(tile.data(), int(tile.size()), 0, 0, &h), want);
    return h;
}

// Follows the polygon's chain from firstLink through next until kNullLink, so the result keeps the
// chain's order. The pointers lead into the tile's link array and go stale once a tile is inserted
// or erased. A handle that doesn't resolve gives an empty list, just like a polygon without links.
std::vector<const dtPolyLink*> linksOf(const dtNavMesh& mesh, dtPolyHandle ref)
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    std::vector<const dtPolyLink*> out;
    if (dtFailed(mesh.tileAndPolyByHandle(ref, &tile, &poly)))
        return out;
    for (uint32_t l = poly->firstLink; l != kNullLink; l = tile->links[l].next)
        out.push_back(&tile->links[l]);
    return out;
}

TEST(NavMesh, InitializeSizesHandleBits)
{
    // The three widths add up to 32: 1000 polygons need 10 bits and 16 tiles need 4, leaving 18
    // for the salt. One tile still takes one bit. 11 + 11 leaves a 10-bit salt, which is accepted;
    // 12 + 11 would leave 9, and initialize refuses it.
    struct Case
    {
        int maxTiles, maxPolys;
        dtResult result;
        uint32_t tileBits, polyBits, saltBits;
    } cases[] = {
        {1, 256, kResultSuccess, 1, 8, 23},
        {16, 1000, kResultSuccess, 4, 10, 18},
        {1 << 11, 1 << 11, kResultSuccess, 11, 11, 10},
        {1 << 12, 1 << 11, kResultFailure | kDetailInvalidParam, 0, 0, 0},
        {2, 2, kResultSuccess, 1, 1, 30},
    };
    for (const Case& c : cases)
    {
        MeshPtr mesh(createNavMesh());
        dtMeshParams params{{0, 0, 0}, 1, 1, c.maxTiles, c.maxPolys};
        ASSERT_EQ(mesh->initialize(params, 4), c.result) << c.maxTiles << " " << c.maxPolys;
        // A refused mesh has no bit widths worth checking.
        if (c.result != kResultSuccess)
            continue;
        EXPECT_EQ(mesh->tileBits, c.tileBits);
        EXPECT_EQ(mesh->polyBits, c.polyBits);
        EXPECT_EQ(mesh->saltBits, c.saltBits);
    }
}

TEST(NavMesh, InsertChecksMagicVersionAndLocation)
{
    MeshPtr mesh = makeMesh(4);
    NavTestTileDesc desc;
    std::vector<uint8_t> tile = makeNavTestTile(desc);

    // Each corruption goes into a copy, so the intact tile can be inserted afterwards and show
    // that the refused attempts left its place free.
    std::vector<uint8_t> badMagic = tile;
    navTestHeader(badMagic)->magic = 0x12345678;
    insert(*mesh, badMagic, kResultFailure | kDetailWrongMagic);
    std::vector<uint8_t> oldVersion = tile;
    navTestHeader(oldVersion)->version = 12;
    insert(*mesh, oldVersion, kResultFailure | kDetailWrongVersion);

    const dtTileHandle first = insert(*mesh, tile);
    EXPECT_NE(first, 0u);
    // The bytes sit in another buffer but carry the same x, y and layer, and the location alone
    // decides: it is taken. Changing only the layer makes the insert succeed.
    std::vector<uint8_t> same = makeNavTestTile(desc);
    insert(*mesh, same, kResultFailure);
    desc.layer = 1;
    std::vector<uint8_t> otherLayer = makeNavTestTile(desc);
    insert(*mesh, otherLayer);
    EXPECT_EQ(mesh->tileCount(), 2);
    EXPECT_EQ(mesh->tileAt(0, 0, 1)->data, otherLayer.data());
    dtMeshTile* found[4];
    EXPECT_EQ(mesh->tilesAt(0, 0, found, 4), 2);
    // Two layers share the cell, but the count stops at the room the caller gives.
    EXPECT_EQ(mesh->tilesAt(0, 0, found, 1), 1);
}

TEST(NavMesh, InsertRefusesMoreSlotsOrPolygonsThanTheMeshHolds)
{
    MeshPtr mesh(createNavMesh());
    // Room for a single tile and for 8 polygons per tile, so both limits can be reached with tiny
    // tiles.
    dtMeshParams params{{0, 0, 0}, 4, 4, 1, 8};
    ASSERT_EQ(mesh->initialize(params, 1), kResultSuccess);
    NavTestTileDesc desc; // 16 polygons, more than 8
    std::vector<uint8_t> big = makeNavTestTile(desc);
    insert(*mesh, big, kResultFailure);
    desc.cols = desc.rows = 2;
    std::vector<uint8_t> small = makeNavTestTile(desc);
    insert(*mesh, small);
    // Another cell, so the refusal comes from the missing slot and not from an occupied location;
    // the out of memory detail tells the two apart.
    desc.tileX = 1;
    std::vector<uint8_t> second = makeNavTestTile(desc);
    insert(*mesh, second, kResultFailure | kDetailOutOfMemory);
}

TEST(NavMesh, EraseInvalidatesOldHandlesAndRefusesFreeSlots)
{
    MeshPtr mesh = makeMesh(4);
    NavTestTileDesc desc;
    std::vector<uint8_t> tile = makeNavTestTile(desc);
    const dtTileHandle h = insert(*mesh, tile);
    // A tile handle has zeros in its polygon bits, so OR-ing in an index gives the handle of that
    // polygon. The default tile has 16 polygons, so the valid indices are 0 to 15.
    const dtPolyHandle poly = h | 5;
    ASSERT_TRUE(mesh->isValidPolyHandle(poly));
    EXPECT_FALSE(mesh->isValidPolyHandle(h | 16)); // one past the polygons

    uint8_t* data = nullptr;
    int size = 0;
    ASSERT_EQ(mesh->eraseTile(h, &data, &size), kResultSuccess);
    EXPECT_EQ(data, tile.data()); // not owned: handed back
    EXPECT_EQ(size, int(tile.size()));
    EXPECT_EQ(mesh->tileCount(), 0);
    // The erase changes the slot's salt, so handles given out earlier stop resolving even though
    // the tile's bytes still exist.
    EXPECT_FALSE(mesh->isValidPolyHandle(poly));
    EXPECT_EQ(mesh->tileAt(0, 0, 0), nullptr);

    // The slot is free now: erasing it again, by its new salt or the old one, is refused.
    const dtTileHandle freeSlot = mesh->handleOfTile(mesh->tileAtIndex(int(mesh->tileByHandle(h) ? 0 : 0)));
    EXPECT_EQ(mesh->eraseTile(freeSlot, nullptr, nullptr), kResultFailure | kDetailInvalidParam);
    EXPECT_EQ(mesh->eraseTile(h, nullptr, nullptr), kResultFailure | kDetailInvalidParam);
    EXPECT_EQ(mesh->eraseTile(0, nullptr, nullptr), kResultFailure | kDetailInvalidParam);

    // The same bytes go in again under a new salt. Polygon 5 is reachable through the new handle
    // only; the old one must not come back to life with the tile.
    const dtTileHandle again = insert(*mesh, tile);
    EXPECT_NE(again, h);
    EXPECT_FALSE(mesh->isValidPolyHandle(poly));
    EXPECT_TRUE(mesh->isValidPolyHandle(again | 5));

    // The null handle gives a bare failure, while a stale one also carries the invalid parameter
    // detail, so callers can tell "no polygon" from "polygon gone".
    const dtMeshTile* t;
    const dtPolygon* p;
    EXPECT_EQ(mesh->tileAndPolyByHandle(0, &t, &p), kResultFailure);
    EXPECT_EQ(mesh->tileAndPolyByHandle(poly, &t, &p), kResultFailure | kDetailInvalidParam);
}

TEST(NavMesh, SaltWrapsToOneNeverZero)
{
    MeshPtr mesh(createNavMesh());
    // 11 tile bits and 11 polygon bits leave the narrowest salt initialize accepts, 10 bits, which
    // keeps the loop to the wrap short. The second argument of 1 gives a single slot, so each
    // insert reuses it.
    dtMeshParams params{{0, 0, 0}, 4, 4, 1 << 11, 1 << 11};
    ASSERT_EQ(mesh->initialize(params, 1), kResultSuccess);
    ASSERT_EQ(mesh->saltBits, 10u);
    NavTestTileDesc desc;
    desc.cols = desc.rows = 1;
    std::vector<uint8_t> tile = makeNavTestTile(desc);
    std::set<uint32_t> salts;
    // 1100 rounds are more than the 1023 usable salts, so the counter is sure to wrap within the
    // loop.
    for (int i = 0; i < 1100; ++i)
    {
        const dtTileHandle h = insert(*mesh, tile);
        salts.insert(mesh->tileByHandle(h)->salt);
        ASSERT_EQ(mesh->eraseTile(h, nullptr, nullptr), kResultSuccess);
        // The free slot is checked too: with salt 0, slot 0 and polygon 0 would encode to handle
        // 0, which means no handle.
        ASSERT_NE(mesh->tileAtIndex(0)->salt, 0u);
    }
    EXPECT_EQ(salts.size(), 1023u); // 1..1023
    EXPECT_EQ(*salts.begin(), 1u);
}

TEST(NavMesh, MeshSetRoundTripKeepsHandlesAndSkipsEmptyEntries)
{
    NavTestTileDesc a;
    NavTestTileDesc b;
    b.tileX = 1;
    b.origin[0] = 4;
    dtMeshParams params{{0, 0, 0}, 4, 4, 8, 64};
    // This mesh is used only for its bit layout, to build handles with a chosen salt and slot:
    // salt 7 in slot 0 for a, salt 3 in slot 2 for b. Slot 1 stays empty.
    MeshPtr probe(createNavMesh());
    ASSERT_EQ(probe->initialize(params, 3), kResultSuccess);
    const dtTileHandle ha = probe->encodePolyHandle(7, 0, 0);
    const dtTileHandle hb = probe->encodePolyHandle(3, 2, 0);
    std::vector<uint8_t> set =
        makeNavTestMeshSet(params, {{ha, makeNavTestTile(a)}, {0, makeNavTestTile(a)}, {hb, makeNavTestTile(b)}});
    // 64 polygons take 6 bits, so the mask is 63; clearing those bits from a link's target leaves
    // the handle of the target's tile.
    const dtPolyHandle polyMask = (1u << probe->polyBits) - 1;
    // Cell (3, 1) lies in the last of a's four columns, on the +x border. Side 0 marks a link
    // across that border, and the target must carry b's exact handle, salt included.
    auto crossesToB = [&](const dtNavMesh& mesh, dtTileHandle from) {
        bool crosses = false;
        for (const dtPolyLink* l : linksOf(mesh, from | dtPolyHandle(navTestCell(a, 3, 1))))
            crosses |= l->side == 0 && (l->target & ~polyMask) == hb;
        return crosses;
    };

    // No initialize call here: loadMeshSet sets the mesh up from the parameters stored in the set.
    MeshPtr mesh(createNavMesh());
    ASSERT_EQ(mesh->loadMeshSet(set.data(), int(set.size())), kResultSuccess);
    EXPECT_EQ(mesh->tileCount(), 2);
    // The tiles return to the slots and salts recorded in the set, so polygon handles saved along
    // with it remain usable.
    EXPECT_EQ(mesh->handleOfTile(mesh->tileAt(0, 0, 0)), ha);
    EXPECT_EQ(mesh->handleOfTile(mesh->tileAt(1, 0, 0)), hb);
    EXPECT_TRUE(crossesToB(*mesh, ha));

    // Reloading entry 0 puts tile a back into slot 0 with a new salt, linked again.
    ASSERT_EQ(mesh->reloadTileFromSet(set.data(), int(set.size()), 0), kResultSuccess);
    EXPECT_EQ(mesh->tileCount(), 2);
    const dtTileHandle reloaded = mesh->handleOfTile(mesh->tileAt(0, 0, 0));
    EXPECT_EQ(mesh->tileAt(0, 0, 0), mesh->tileAtIndex(0));
    EXPECT_NE(reloaded, ha);
    EXPECT_FALSE(mesh->isValidPolyHandle(ha));
    EXPECT_TRUE(crossesToB(*mesh, reloaded));
    // Entry 1 exists but has handle 0, and index 3 is one past the last entry. Both are refused
    // without touching the tiles already loaded.
    EXPECT_EQ(mesh->reloadTileFromSet(set.data(), int(set.size()), 1), kResultFailure);
    EXPECT_EQ(mesh->reloadTileFromSet(set.data(), int(set.size()), 3), kResultFailure);
    EXPECT_EQ(mesh->tileCount(), 2);

    // A set without entries is valid: it gives an initialized mesh with no tiles.
    std::vector<uint8_t> empty = makeNavTestMeshSet(params, {});
    MeshPtr none(createNavMesh());
    EXPECT_EQ(none->loadMeshSet(empty.data(), int(empty.size())), kResultSuccess);
    EXPECT_EQ(none->tileCount(), 0);
}

TEST(NavMesh, MeshSetHeaderChecks)
{
    dtMeshParams params{{0, 0, 0}, 4, 4, 8, 64};
    std::vector<uint8_t> set = makeNavTestMeshSet(params, {{1u << 7, makeNavTestTile({})}});
    // Each case overwrites one 32-bit header field: the magic at byte 0, the version at 4, the
    // entry count at 8. A count of 0xFFFFFFFF reads as -1 if taken as signed, so it covers the
    // negative case as well.
    struct Case
    {
        size_t offset;
        uint32_t value;
        dtResult result;
    } cases[] = {{0, 0x54455354, kResultFailure | kDetailWrongMagic},
                 {4, 2, kResultFailure | kDetailWrongVersion},
                 {8, 0x10000000, kResultFailure | kDetailInvalidParam}, // more entries than bytes
                 {8, 0xFFFFFFFF, kResultFailure | kDetailInvalidParam}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bad = set;
        std::memcpy(bad.data() + c.offset, &c.value, 4);
        LogCapture log;
        MeshPtr mesh(createNavMesh());
        EXPECT_EQ(mesh->loadMeshSet(bad.data(), int(bad.size())), c.result);
    }
    // Pins the byte order of the stored magic. The set itself is still intact, since the loop
    // changed copies.
    EXPECT_EQ(set[0], 0x54);
    EXPECT_EQ(set[3], 0x4D);
}

// Corrupt tiles inside a mesh set: each is refused through the result, never read past;
// the core logs nothing.
TEST(NavMesh, HostileTilesAreRefusedAndNeverRead)
{
    NavTestTileDesc desc;
    desc.cols = desc.rows = 2;
    // The connector becomes polygon 4, after the four ground polygons, so the tile also has a
    // connector section to corrupt.
    desc.connectors.push_back({{0.5f, 0, 0.5f}, {1.5f, 0, 1.5f}});
    const std::vector<uint8_t> good = makeNavTestTile(desc);
    const dtTileHeader& gh = *reinterpret_cast<const dtTileHeader*>(good.data());
    // The sections follow one another without gaps, so each offset is the previous one plus count
    // times record size: 104 bytes of header, then 12 per vertex, 36 per polygon, 12 per link and
    // so on. A change to any record layout must be carried over here, or the cases below hit the
    // wrong fields.
    const size_t polysAt = 104 + size_t(gh.vertCount) * 12;
    const size_t linksAt = polysAt + size_t(gh.polyCount) * 36;
    const size_t dmAt = linksAt + size_t(gh.linkCapacity) * 12;
    const size_t trisAt = dmAt + size_t(gh.detailMeshCount) * 12;
    const size_t nodesAt = trisAt + size_t(gh.detailTriCount) * 8;
    const size_t consAt = nodesAt + size_t(gh.boundsNodeCount) * 16;

    // memcpy, because the offsets are raw byte positions in the buffer and the vector holds no
    // object of these types there.
    auto put16 = [](std::vector<uint8_t>& t, size_t at, uint16_t v) { std::memcpy(t.data() + at, &v, 2); };
    auto put32 = [](std::vector<uint8_t>& t, size_t at, int32_t v) { std::memcpy(t.data() + at, &v, 4); };
    // Each case breaks one field. In a polygon record the 16-bit vertex indices start at byte 4
    // and the neighbours at byte 16, so six vertices fit and a count of 7 is too many. In a tree
    // node the int at byte 12 is a leaf's polygon index or a negative escape offset; 40 lies
    // beyond the tile's 5 polygons. 0x7FC00000 is the bit pattern of a float NaN, 0x7F800000 that
    // of infinity.
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> corrupt;
    } cases[] = {
        {"truncated", [](std::vector<uint8_t>& t) { t.resize(t.size() - 1); }},
        {"short header", [](std::vector<uint8_t>& t) { t.resize(60); }},
        {"negative count", [&](std::vector<uint8_t>& t) { put32(t, 28, -1); }},
        {"huge count", [&](std::vector<uint8_t>& t) { put32(t, 32, 0x7FFFFFFF); }},
        {"vertex index", [&](std::vector<uint8_t>& t) { put16(t, polysAt + 4, 999); }},
        {"neighbour", [&](std::vector<uint8_t>& t) { put16(t, polysAt + 16, 200); }},
        {"vertex count", [&](std::vector<uint8_t>& t) { t[polysAt + 32] = 7; }},
        {"detail range", [&](std::vector<uint8_t>& t) { put16(t, dmAt + 10, 50); }},
        {"detail corner", [&](std::vector<uint8_t>& t) { put16(t, trisAt, 9); }},
        {"tree leaf", [&](std::vector<uint8_t>& t) { put32(t, nodesAt + 16 + 12, 40); }},
        {"tree escape", [&](std::vector<uint8_t>& t) { put32(t, nodesAt + 12, -1000); }},
        {"connector polygon", [&](std::vector<uint8_t>& t) { put16(t, consAt + 32, 0); }},
        {"off-mesh range", [&](std::vector<uint8_t>& t) { put32(t, 56, 4000); }},
        {"far tile", [&](std::vector<uint8_t>& t) { put32(t, 8, int32_t(0x80000000u)); }},
        {"nan vertex", [&](std::vector<uint8_t>& t) { put32(t, 104 + 4, 0x7FC00000); }},
        {"infinite bounds", [&](std::vector<uint8_t>& t) { put32(t, 88, 0x7F800000); }},
        {"nan connector radius", [&](std::vector<uint8_t>& t) { put32(t, consAt + 24, 0x7FC00000); }},
    };
    // 4 tiles and 64 polygons use 2 + 6 bits, so the entry handle 1 << 8 below means salt 1 in
    // slot 0.
    dtMeshParams params{{0, 0, 0}, 2, 2, 4, 64};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> tile = good;
        c.corrupt(tile);
        std::vector<uint8_t> set = makeNavTestMeshSet(params, {{1u << 8, tile}});
        LogCapture log;
        MeshPtr mesh(createNavMesh());
        // The exact result is left open, since the cases fail for different reasons; what matters
        // is that the load fails, logs nothing and leaves no tile behind.
        EXPECT_TRUE(dtFailed(mesh->loadMeshSet(set.data(), int(set.size())))) << c.what;
        EXPECT_EQ(log.Text(), "") << c.what;
        EXPECT_EQ(mesh->tileCount(), 0) << c.what;
    }
    // The control case: the uncorrupted tile loads with the same parameters and handle, so the
    // refusals above come from the corrupted fields.
    std::vector<uint8_t> set = makeNavTestMeshSet(params, {{1u << 8, good}});
    MeshPtr mesh(createNavMesh());
    EXPECT_EQ(mesh->loadMeshSet(set.data(), int(set.size())), kResultSuccess);
    // A mesh set cut inside an entry.
    set.resize(set.size() - 10);
    LogCapture log;
    MeshPtr cut(createNavMesh());
    EXPECT_TRUE(dtFailed(cut->loadMeshSet(set.data(), int(set.size()))));
}

TEST(NavMesh, InternalLinksFollowNeighbourCodesInEdgeOrder)
{
    MeshPtr mesh = makeMesh(4);
    NavTestTileDesc desc;
    std::vector<uint8_t> tile = makeNavTestTile(desc);
    const dtTileHandle h = insert(*mesh, tile);
    // Cell (1, 1): edges 0..3 lead to (0,1), (1,2), (2,1), (1,0).
    const auto links = linksOf(*mesh, h | dtPolyHandle(navTestCell(desc, 1, 1)));
    // Fatal, because the loop below indexes four entries.
    ASSERT_EQ(links.size(), 4u);
    const int want[4] = {navTestCell(desc, 0, 1), navTestCell(desc, 1, 2), navTestCell(desc, 2, 1),
                         navTestCell(desc, 1, 0)};
    for (int e = 0; e < 4; ++e)
    {
        EXPECT_EQ(links[e]->edge, e);
        // 255 marks a link inside the tile; links over a border carry the side they cross instead.
        EXPECT_EQ(links[e]->side, 255);
        EXPECT_EQ(links[e]->target, h | dtPolyHandle(want[e]));
    }
    // A corner cell with no neighbour tiles keeps only its two internal links.
    EXPECT_EQ(linksOf(*mesh, h).size(), 2u);
}

TEST(NavMesh, BorderLinksCarryPortalLimitsAndGoAwayWithTheNeighbour)
{
    // Tile a is a single 10 by 10 polygon that fills its cell, so its +x edge runs over z 0 to 10
    // and fractions of it are easy to work out.
    MeshPtr mesh = makeMesh(10);
    NavTestTileDesc a;
    a.cols = a.rows = 1;
    a.cellX = a.cellZ = 10;
    NavTestTileDesc b = a; // covers z 3..7 of a's +x border
    b.tileX = 1;
    b.origin[0] = 10;
    b.origin[2] = 3;
    b.cellZ = 4;
    std::vector<uint8_t> ta = makeNavTestTile(a), tb = makeNavTestTile(b);
    const dtTileHandle ha = insert(*mesh, ta);
    const size_t before = linksOf(*mesh, ha).size();
    const dtTileHandle hb = insert(*mesh, tb);

    std::vector<const dtPolyLink*> border;
    for (const dtPolyLink* l : linksOf(*mesh, ha))
        if (l->side == 0)
            border.push_back(l);
    // There must be exactly one link, and the lines below read its fields.
    ASSERT_EQ(border.size(), 1u);
    EXPECT_EQ(border[0]->target, hb);
    EXPECT_EQ(border[0]->edge, 2);
    // Portal limits are fractions of the linking polygon's edge, scaled to 255 and cut to whole
    // numbers: 3 / 10 gives 76.5, stored as 76, and 7 / 10 gives 178.5, stored as 178.
    EXPECT_EQ(border[0]->portalMin, 76);
    EXPECT_EQ(border[0]->portalMax, 178);
    std::vector<const dtPolyLink*> back;
    // Seen from b the same border is its -x side, numbered 4, opposite to side 0.
    for (const dtPolyLink* l : linksOf(*mesh, hb))
        if (l->side == 4)
            back.push_back(l);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->target, ha);
    EXPECT_EQ(back[0]->portalMin, 0); // b's whole edge lies on a's
    EXPECT_EQ(back[0]->portalMax, 255);

    ASSERT_EQ(mesh->eraseTile(hb, nullptr, nullptr), kResultSuccess);
    // Erasing b must also take out the links in a that point to it, or a would keep targets in a
    // slot that is now free.
    EXPECT_EQ(linksOf(*mesh, ha).size(), before);
    // Links released by the erase are reused when the neighbour comes back.
    insert(*mesh, tb);
    EXPECT_EQ(linksOf(*mesh, ha).size(), before + 1);
}

TEST(NavMesh, BorderEdgesTooFarApartInHeightStayWalls)
{
    MeshPtr mesh = makeMesh(4);
    NavTestTileDesc a;
    // Horizontally the two tiles meet along their full border, so only the height difference can
    // keep them unlinked.
    NavTestTileDesc b;
    b.tileX = 1;
    b.origin[0] = 4;
    b.origin[1] = 3; // far above a's climb
    std::vector<uint8_t> ta = makeNavTestTile(a), tb = makeNavTestTile(b);
    const dtTileHandle ha = insert(*mesh, ta);
    insert(*mesh, tb);
    // Column 3 lies on the +x border. Its polygons may keep their internal links, marked 255, and
    // nothing else.
    for (int r = 0; r < a.rows; ++r)
        for (const dtPolyLink* l : linksOf(*mesh, ha | dtPolyHandle(navTestCell(a, 3, r))))
            EXPECT_EQ(l->side, 255);
}

// Keeps the size of each batch in order but the handles as a set, so comparing the total of the
// batches with the size of the set would reveal a polygon reported twice.
class RecordingCallback final : public dtQueryCallback
{
public:
    void visitPolygons(const dtMeshTile*, const dtPolyHandle* handles, const dtPolygon* const*, int count) override
    {
        batches.push_back(count);
        for (int i = 0; i < count; ++i)
            seen.insert(handles[i]);
    }
    std::vector<int> batches;
    std::set<dtPolyHandle> seen;
};

TEST(NavMesh, CollectPolygonsBatchesByThirtyTwoWithOrWithoutTree)
{
    // Both search paths, through the bounds tree and by testing the polygons one after another,
    // must deliver the same batches.
    for (bool tree : {true, false})
    {
        MeshPtr mesh = makeMesh(11);
        NavTestTileDesc desc;
        desc.cols = 11;
        desc.rows = 3; // 33 polygons
        desc.boundsTree = tree;
        std::vector<uint8_t> tile = makeNavTestTile(desc);
        insert(*mesh, tile);
        RecordingCallback all;
        // The box spans x -4.5 to 15.5 and z -8.5 to 11.5, well past the 11 by 3 tile, so all 33
        // polygons match: one full batch of 32 and a last one with the remainder.
        const float centre[3] = {5.5f, 0, 1.5f}, ext[3] = {10, 1, 10};
        EXPECT_EQ(mesh->collectPolygons(centre, ext, all), kResultSuccess);
        EXPECT_EQ(all.batches, (std::vector<int>{32, 1})) << tree;
        EXPECT_EQ(all.seen.size(), 33u);

        RecordingCallback some;
        // The box covers x 2.1 to 2.9 and z 0.1 to 0.9, strictly inside cell (2, 0), which is
        // polygon 2.
        const float c2[3] = {2.5f, 0, 0.5f}, e2[3] = {0.4f, 0.5f, 0.4f};
        mesh->collectPolygons(c2, e2, some);
        EXPECT_TRUE(some.seen.count(mesh->handleOfTile(mesh->tileAt(0, 0, 0)) | 2)) << tree;
        // Without the tree only the polygon's own bounds count, so one match is the limit. The
        // tree stores quantised boxes that can reach into adjacent cells, so up to a 3 by 3 block
        // is tolerated.
        EXPECT_LE(some.seen.size(), tree ? 9u : 1u);
        RecordingCallback above;
        // The same place at height 4.5 to 5.5, above the flat ground: the search must test y as
        // well.
        const float c3[3] = {2.5f, 5, 0.5f};
        mesh->collectPolygons(c3, e2, above);
        EXPECT_TRUE(above.seen.empty()) << tree;
    }
}

// Found by fuzzing: a tree leaf that names a connector polygon (which has no detail mesh)
// and positions beyond the int range of tile coordinates.
TEST(NavMesh, ATreeLeafOnAConnectorAndFarPositionsAreSearchedSafely)
{
    NavTestTileDesc desc;
    desc.cols = desc.rows = 2;
    desc.connectors.push_back({{0.5f, 0, 0.5f}, {1.5f, 0, 1.5f}});
    std::vector<uint8_t> tile = makeNavTestTile(desc);
    const dtTileHeader& h = *navTestHeader(tile);
    ASSERT_GT(h.boundsNodeCount, 0);
    // The tree nodes come after the detail triangles, so the sizes of all earlier sections are
    // added up, detail vertices included.
    const size_t nodesAt = 104 + size_t(h.vertCount) * 12 + size_t(h.polyCount) * 36 + size_t(h.linkCapacity) * 12 +
                           size_t(h.detailMeshCount) * 12 + size_t(h.detailVertCount) * 12 +
                           size_t(h.detailTriCount) * 8;
    const int32_t connector = h.offMeshBase;
    std::memcpy(tile.data() + nodesAt + 12, &connector, 4); // the first leaf
    MeshPtr mesh = makeMesh(2);
    const dtTileHandle handle = insert(*mesh, tile);
    // The connector still lands on the ground polygons at its ends.
    EXPECT_EQ(linksOf(*mesh, handle | dtPolyHandle(connector)).size(), 2u);
    RecordingCallback seen;
    // Covers x and z from -1 to 3, the whole 2 by 2 tile, so a visited connector would show up as
    // a fifth polygon.
    const float centre[3] = {1, 0, 1}, extents[3] = {2, 1, 2};
    mesh->collectPolygons(centre, extents, seen);
    EXPECT_EQ(seen.seen.size(), 4u) << "the ground polygons, never the connector";

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting a float to int is undefined in C++ when the value doesn't fit or is NaN, so the
    // mesh has to limit such positions before it computes tile coordinates.
    for (const float far : {1e30f, -1e30f, nan})
    {
        const float at[3] = {far, 0, far};
        RecordingCallback none;
        EXPECT_EQ(mesh->collectPolygons(at, extents, none), kResultSuccess) << far;
        EXPECT_TRUE(none.seen.empty()) << far;
        // Cell (0, 0) holds the tile, so starting from zero makes the check fail if tileLocation
        // leaves x and y unwritten or maps a far position or NaN to the origin cell.
        int x = 0, y = 0;
        mesh->tileLocation(at, x, y);
        EXPECT_EQ(nullptr, mesh->tileAt(x, y, 0)) << far;
    }
}

// Found by fuzzing: tiles far apart make a box search's tile range huge; it must still end
// at once and visit the occupied cells row by row.
TEST(NavMesh, BoxSearchOverTilesFarApartVisitsOnlyOccupiedCellsInRowOrder)
{
    // Notes a tile's cell only when it differs from the last one noted. Several batches from one
    // tile count as one visit, while coming back to a tile later would add an entry and break the
    // comparison.
    class TileOrder final : public dtQueryCallback
    {
    public:
        void visitPolygons(const dtMeshTile* tile, const dtPolyHandle*, const dtPolygon* const*, int count) override
        {
            const std::pair<int, int> at{tile->header->x, tile->header->y};
            if (cells.empty() || cells.back() != at)
                cells.push_back(at);
            polygons += count;
        }
        std::vector<std::pair<int, int>> cells;
        int polygons = 0;
    };
    MeshPtr mesh = makeMesh(2);
    const int far = 1 << 24; // the farthest a tile may lie
    // Owns the tile bytes for the mesh. When the outer vector grows it moves the inner ones, whose
    // heap buffers stay where they are, so the mesh's pointers remain good.
    std::vector<std::vector<uint8_t>> tiles;
    // Inserted in an order that differs from the expected one, so a search that merely walks the
    // slots fails. Only the tile coordinates change; the origin keeps its default, so the box
    // below overlaps the geometry of all four.
    for (const auto& [x, y] : {std::pair{far, far}, std::pair{5, 0}, std::pair{0, 1}, std::pair{-far, 0}})
    {
        NavTestTileDesc desc;
        desc.cols = desc.rows = 2;
        desc.borders = false;
        desc.tileX = x;
        desc.tileY = y;
        tiles.push_back(makeNavTestTile(desc));
        insert(*mesh, tiles.back());
    }
    TileOrder order;
    // From -2^24 to 2^24 is over 33 million cells on each axis, about 10^15 in all, so trying each
    // cell in the range would not finish in any useful time.
    const float centre[3] = {1, 0, 1}, extents[3] = {1e30f, 1, 1e30f};
    EXPECT_EQ(mesh->collectPolygons(centre, extents, order), kResultSuccess);
    // Rows go by ascending y, and within a row by ascending x: both tiles of row 0 come first,
    // with -far before 5.
    const std::vector<std::pair<int, int>> rows{{-far, 0}, {5, 0}, {0, 1}, {far, far}};
    EXPECT_EQ(order.cells, rows);
    EXPECT_EQ(order.polygons, 16);
}

TEST(NavMesh, NearestPolyInTileAgreesWithAndWithoutTree)
{
    NavTestTileDesc desc;
    desc.cols = desc.rows = 8;
    // A slope in x and a curve in z, so that neighbouring polygons differ in height and the
    // nearest point depends on the surface, not just on x and z.
    desc.height = [](float x, float z) { return 0.1f * x + 0.05f * z * z; };
    std::vector<uint8_t> withTree = makeNavTestTile(desc);
    desc.boundsTree = false;
    std::vector<uint8_t> without = makeNavTestTile(desc);
    MeshPtr m1 = makeMesh(8), m2 = makeMesh(8);
    insert(*m1, withTree);
    insert(*m2, without);
    const dtMeshTile* t1 = m1->tileAt(0, 0, 0);
    const dtMeshTile* t2 = m2->tileAt(0, 0, 0);
    // A fixed seed repeats the same points on each run. The range goes half a unit beyond the 8 by
    // 8 tile on each side, so points outside it are tried too.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-0.5f, 8.5f);
    const float ext[3] = {1, 4, 1};
    int found = 0;
    for (int i = 0; i < 300; ++i)
    {
        const float p[3] = {pos(rng), pos(rng) * 0.5f, pos(rng)};
        float n1[3], n2[3];
        const dtPolyHandle r1 = m1->findNearestPolyInTile(t1, p, ext, n1);
        const dtPolyHandle r2 = m2->findNearestPolyInTile(t2, p, ext, n2);
        // The tree's quantised boxes may admit more polygons, never fewer.
        if (r2)
        {
            ASSERT_NE(r1, 0u) << i;
            // The tree may offer extra candidates, so its answer can be nearer than the other one
            // but not farther, apart from rounding.
            EXPECT_LE(dtDistSq3(p, n1), dtDistSq3(p, n2) + 1e-5f) << i;
        }
        if (!r1)
            continue;
        ++found;
        // The nearest point lies on the polygon's surface.
        const int c = int((r1 & 0xFF) % 8), r = int((r1 & 0xFF) / 8);
        EXPECT_GE(n1[0], c - 1e-4f);
        EXPECT_LE(n1[0], c + 1 + 1e-4f);
        EXPECT_GE(n1[2], r - 1e-4f);
        EXPECT_LE(n1[2], r + 1 + 1e-4f);
        // The polygons are made of flat facets while the height is curved in z. Across one cell a
        // facet strays from the curve by at most 0.05 * 0.25 = 0.0125, well within the tolerance.
        EXPECT_NEAR(n1[1], 0.1f * n1[0] + 0.05f * n1[2] * n1[2], 0.05f);
    }
    // Guards against a loop that finds next to nothing and so checks next to nothing.
    EXPECT_GT(found, 100);
    // With the whole tile in the box both find the same nearest polygon.
    const float big[3] = {10, 10, 10};
    for (int i = 0; i < 50; ++i)
    {
        const float p[3] = {pos(rng), pos(rng), pos(rng)};
        // Only the polygon indices are compared, since the handles come from two separate meshes.
        // Passing null shows that the nearest point is optional.
        EXPECT_EQ(m1->findNearestPolyInTile(t1, p, big, nullptr) & 0xFF,
                  m2->findNearestPolyInTile(t2, p, big, nullptr) & 0xFF);
    }
    // Equal distances: the polygon met first wins (the shared corner of four cells).
    const float corner[3] = {2, 0.2f + 0.05f * 4, 2};
    // The point lies on the surface, at height 0.2 + 0.2 = 0.4, where cells (1, 1), (2, 1), (1, 2)
    // and (2, 2) meet. Their indices are 9, 10, 17 and 18; without a tree the polygons are tested
    // in index order, so 9 wins.
    EXPECT_EQ(m2->findNearestPolyInTile(t2, corner, ext, nullptr) & 0xFF, dtPolyHandle(navTestCell(desc, 1, 1)));
}

TEST(NavMesh, OffMeshConnectorsLinkWithinTheirRadius)
{
    MeshPtr mesh = makeMesh(4);
    NavTestTileDesc desc;
    // Both ends in the tile; one-way; and one whose start is out of reach.
    desc.connectors.push_back({{0.5f, 0.2f, 0.5f}, {3.5f, 0, 3.5f}, 0.5f, true});
    desc.connectors.push_back({{0.5f, 0, 3.5f}, {3.5f, 0, 0.5f}, 0.5f, false});
    desc.connectors.push_back({{-3.0f, 0, 0.5f}, {1.5f, 0, 1.5f}, 0.5f, true});
    std::vector<uint8_t> tile = makeNavTestTile(desc);
    const dtTileHandle h = insert(*mesh, tile);
    const dtMeshTile* t = mesh->tileByHandle(h);
    // Connector polygons follow the ground polygons in the order they were added, so base, base +
    // 1 and base + 2 are the three connectors above.
    const int base = t->header->offMeshBase;

    const auto two = linksOf(*mesh, h | dtPolyHandle(base));
    ASSERT_EQ(two.size(), 2u);
    // A set of edge and target, because the order of the two links doesn't matter. On a connector,
    // edge 0 is the start and edge 1 the end.
    std::set<std::pair<int, dtPolyHandle>> ends;
    for (const dtPolyLink* l : two)
        ends.insert({l->edge, l->target});
    EXPECT_TRUE(ends.count({0, h | dtPolyHandle(navTestCell(desc, 0, 0))}));
    EXPECT_TRUE(ends.count({1, h | dtPolyHandle(navTestCell(desc, 3, 3))}));
    // The start vertex was moved onto the polygon.
    const float* start = &t->verts[t->polys[base].verts[0] * 3];
    // The start was given at height 0.2 above flat ground, so linking rewrites the vertex inside
    // the tile's own data.
    EXPECT_FLOAT_EQ(start[1], 0.0f);

    // Counts the links from a ground cell onto a connector, which carry 255 as their edge. The
    // cell is a flat index: 12 is column 0, row 3, and 3 is column 3, row 0.
    auto backLinks = [&](int cell, int conPoly) {
        int n = 0;
        for (const dtPolyLink* l : linksOf(*mesh, h | dtPolyHandle(navTestCell(desc, cell % 4, cell / 4))))
            n += l->target == (h | dtPolyHandle(conPoly)) && l->edge == 255;
        return n;
    };
    EXPECT_EQ(backLinks(0, base), 1);      // start of the two-way one
    EXPECT_EQ(backLinks(15, base), 1);     // its end
    EXPECT_EQ(backLinks(12, base + 1), 1); // start of the one-way one
    EXPECT_EQ(backLinks(3, base + 1), 0);  // its end: no way back
    // This start lies 3 units outside the tile with a radius of 0.5, so only the end, edge 1, may
    // have a link.
    for (const dtPolyLink* l : linksOf(*mesh, h | dtPolyHandle(base + 2)))
        EXPECT_NE(l->edge, 0) << "unreachable start must stay unlinked";
}

TEST(NavMesh, OffMeshConnectorLandsInTheNeighbourTileWhenEitherArrivesFirst)
{
    NavTestTileDesc a;
    // The end at x 5.5 lies past a's border at x 4, in column 1, row 1 of b. The last value, 0, is
    // the side the connector leaves through, +x.
    a.connectors.push_back({{3.5f, 0, 1.5f}, {5.5f, 0, 1.5f}, 0.5f, true, 0});
    NavTestTileDesc b;
    b.tileX = 1;
    b.origin[0] = 4;
    // The link has to be made by whichever insert comes second: that of the landing tile in one
    // round, that of the connector's own tile in the other.
    for (bool aFirst : {true, false})
    {
        MeshPtr mesh = makeMesh(4);
        std::vector<uint8_t> ta = makeNavTestTile(a), tb = makeNavTestTile(b);
        dtTileHandle ha, hb;
        if (aFirst)
        {
            ha = insert(*mesh, ta);
            hb = insert(*mesh, tb);
        }
        else
        {
            hb = insert(*mesh, tb);
            ha = insert(*mesh, ta);
        }
        // The 4 by 4 ground polygons take indices 0 to 15, so the connector is polygon 16.
        const dtPolyHandle con = ha | dtPolyHandle(16);
        bool landed = false;
        for (const dtPolyLink* l : linksOf(*mesh, con))
            landed |= l->edge == 1 && l->side == 0 && l->target == (hb | dtPolyHandle(navTestCell(b, 1, 1)));
        EXPECT_TRUE(landed) << aFirst;
        bool back = false;
        // The way back starts on b's ground polygon and crosses b's -x side, hence side 4, with
        // 255 as the edge of a ground polygon's link onto a connector.
        for (const dtPolyLink* l : linksOf(*mesh, hb | dtPolyHandle(navTestCell(b, 1, 1))))
            back |= l->target == con && l->edge == 255 && l->side == 4;
        EXPECT_TRUE(back) << aFirst;

        ASSERT_EQ(mesh->eraseTile(hb, nullptr, nullptr), kResultSuccess);
        // With b gone the landing link must go too; the link at the start, inside a, may stay.
        for (const dtPolyLink* l : linksOf(*mesh, con))
            EXPECT_NE(l->edge, 1) << aFirst;
    }
}
} // namespace
