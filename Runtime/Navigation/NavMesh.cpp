/*
 * Keeps the tiles of a navigation mesh in a fixed array of slots and checks, inserts, links, finds
 * and erases them. A mesh is created zeroed, then sized by initialize, directly or through
 * loadMeshSet, before it can take tiles. insertTile validates a binary blob, takes a slot from the
 * free list, hashes it by tile coordinates, points the slot into the blob and links it with its
 * neighbours; eraseTile undoes this. A slot's next field serves the free list while it is empty
 * and a lookup chain while it is in use. Handles pack salt, slot index and polygon index, and the
 * salt changes on erase so that old handles stop resolving.
 */
#include "Runtime/Navigation/NavMesh.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavRuntimeLinks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

// Asks for 16-byte alignment and for null instead of a stop when memory runs out, so callers test
// the result and report kDetailOutOfMemory or return null.
void* navAlloc(size_t size)
{
    return MallocWithLabel(size, 16, kMemNavigation, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void* navRealloc(void* block, size_t size)
{
    return ReallocWithLabel(block, size, 16, kMemNavigation, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                            __LINE__);
}

void navFree(void* block)
{
    if (block)
        FreeWithLabel(block, kMemNavigation);
}

namespace
{
// Spreads the highest set bit downwards and adds one. The decrement first keeps exact powers
// unchanged: 5 becomes 4, then 7, then 8, while 8 becomes 7 and returns to 8.
uint32_t navMeshNextPow2(uint32_t v)
{
    if (v == 0)
        return 1;
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

uint32_t navMeshLog2(uint32_t v)
{
    uint32_t r = 0;
    while (v > 1)
    {
        v >>= 1;
        ++r;
    }
    return r;
}

// The casts make negative coordinates wrap in a defined way. The layer is not hashed, so all
// layers of a cell share a bucket, and different cells may collide; lookups compare coordinates
// again.
uint32_t navMeshHashTile(int x, int y)
{
    return static_cast<uint32_t>(x) * 0x8DA6B343u + static_cast<uint32_t>(y) * 0xD8163841u;
}

// Indexed by side, in the numbering classifyOutsideTile returns. Entries d and (d + 4) % 8 are
// opposite steps, for example 1 is (1, 1) and 5 is (-1, -1); insertTile depends on that.
const int kNeighbourDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
const int kNeighbourDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// Section sizes in blob order; offsets are their running sum after the header.
struct TileSections
{
    // Each field holds the byte offset at which its section starts, counted from the start of the
    // blob; total is the end of the last section.
    int64_t verts, polys, links, detailMeshes, detailVerts, detailTris, nodes, offMesh, total;
};

// Both validation and pointer setup take their layout from here, so they cannot disagree. Sections
// follow one another without padding: 3 vertices and 2 polygons put polys 36 bytes after the
// header and links two dtPolygon sizes later. The 64-bit sums hold the largest counts
// validateTileData lets through.
TileSections navMeshSections(const dtTileHeader& h)
{
    TileSections s{};
    s.verts = sizeof(dtTileHeader);
    s.polys = s.verts + int64_t(h.vertCount) * 12;
    s.links = s.polys + int64_t(h.polyCount) * int64_t(sizeof(dtPolygon));
    s.detailMeshes = s.links + int64_t(h.linkCapacity) * int64_t(sizeof(dtPolyLink));
    s.detailVerts = s.detailMeshes + int64_t(h.detailMeshCount) * int64_t(sizeof(dtDetailMesh));
    s.detailTris = s.detailVerts + int64_t(h.detailVertCount) * 12;
    s.nodes = s.detailTris + int64_t(h.detailTriCount) * 8;
    s.offMesh = s.nodes + int64_t(h.boundsNodeCount) * int64_t(sizeof(dtBoundsNode));
    s.total = s.offMesh + int64_t(h.offMeshCount) * int64_t(sizeof(dtOffMeshConnector));
    return s;
}

// Returns false so that a check can report and leave in one statement. The text is a string
// literal, so the receiver of reason must not free it.
bool navMeshFail(const char** reason, const char* text)
{
    if (reason)
        *reason = text;
    return false;
}
} // namespace

// Works from the outside in, each check making the next one possible: header size, counts, section
// bounds, then the indices inside the sections. Moving an index check ahead of the section check
// would read past the data.
bool validateTileData(const uint8_t* data, int size, const char** reason)
{
    if (!data || size < int(sizeof(dtTileHeader)))
        return navMeshFail(reason, "tile data shorter than its header");
    dtTileHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != kTileMagic)
        return navMeshFail(reason, "wrong tile magic");
    if (h.version != kTileVersion)
        return navMeshFail(reason, "wrong tile version");
    const int32_t counts[] = {h.polyCount,       h.vertCount,      h.linkCapacity,    h.detailMeshCount,
                              h.detailVertCount, h.detailTriCount, h.boundsNodeCount, h.offMeshCount};
    // The cap also keeps the products in navMeshSections and the int index arithmetic below within
    // range.
    for (int32_t c : counts)
        if (c < 0 || c > (1 << 24))
            return navMeshFail(reason, "tile count out of range");
    // Neighbour lookups step one tile away; far-out coordinates would overflow.
    constexpr int32_t kMaxTileCoord = 1 << 24;
    if (h.x < -kMaxTileCoord || h.x > kMaxTileCoord || h.y < -kMaxTileCoord || h.y > kMaxTileCoord)
        return navMeshFail(reason, "tile coordinates out of range");
    if (h.vertCount > 65536)
        return navMeshFail(reason, "too many tile vertices");
    const TileSections s = navMeshSections(h);
    // Bytes after the last section are tolerated; only a shortfall is refused.
    if (s.total > size)
        return navMeshFail(reason, "tile sections run past the data");
    // Non-finite coordinates would defeat every distance comparison of the queries.
    const auto finiteFloats = [&](int64_t at, int64_t count)
    {
        for (int64_t k = 0; k < count; ++k)
        {
            float f;
            std::memcpy(&f, data + at + k * 4, 4);
            if (!std::isfinite(f))
                return false;
        }
        return true;
    };
    // Covers ten floats at byte 64 of the header, then every vertex and detail vertex, three
    // floats each.
    if (!finiteFloats(64, 10) || !finiteFloats(s.verts, int64_t(h.vertCount) * 3) ||
        !finiteFloats(s.detailVerts, int64_t(h.detailVertCount) * 3))
        return navMeshFail(reason, "non-finite tile coordinates");
    for (int i = 0; i < h.offMeshCount; ++i)
        if (!finiteFloats(s.offMesh + int64_t(i) * int64_t(sizeof(dtOffMeshConnector)), 8))
            return navMeshFail(reason, "non-finite connector");
    // offMeshBase has no upper limit of its own at this point, so the sum is formed in 64 bits.
    if (h.offMeshBase < 0 || int64_t(h.offMeshBase) + h.offMeshCount > h.polyCount)
        return navMeshFail(reason, "off-mesh polygon range outside the polygons");
    if (h.boundsNodeCount > 0 && !std::isfinite(h.boundsQuantFactor))
        return navMeshFail(reason, "bad bounding-volume quantisation");

    const auto* polys = reinterpret_cast<const dtPolygon*>(data + s.polys);
    const auto* dms = reinterpret_cast<const dtDetailMesh*>(data + s.detailMeshes);
    const auto* tris = reinterpret_cast<const uint16_t*>(data + s.detailTris);
    const bool heightMesh = (h.flags & kTileHeaderFlagHeightMesh) != 0;
    for (int i = 0; i < h.polyCount; ++i)
    {
        const dtPolygon& p = polys[i];
        const int nv = p.vertCount;
        if (p.type() > kPolyTypeOffMesh)
            return navMeshFail(reason, "unknown polygon type");
        // An off-mesh polygon is a connection with exactly two end points; a ground polygon needs
        // 3 to kMaxPolyVerts corners.
        if (p.type() == kPolyTypeOffMesh ? nv != 2 : (nv < 3 || nv > kMaxPolyVerts))
            return navMeshFail(reason, "bad polygon vertex count");
        for (int j = 0; j < nv; ++j)
        {
            if (p.verts[j] >= h.vertCount)
                return navMeshFail(reason, "polygon vertex index out of range");
            const uint16_t nei = p.neis[j];
            // Zero means no neighbour and border edges carry a flag instead of an index. Other
            // values count from 1, so with 5 polygons 5 is accepted and 6 is refused.
            if (nei != 0 && !(nei & kBorderEdge) && nei > h.polyCount)
                return navMeshFail(reason, "polygon neighbour out of range");
        }
        if (p.type() == kPolyTypeOffMesh)
            continue;
        // Detail meshes share the index of their polygon. Only a tile flagged as having a height
        // mesh may leave some out.
        if (i >= h.detailMeshCount)
        {
            if (heightMesh)
                continue;
            return navMeshFail(reason, "ground polygon without a detail mesh");
        }
        const dtDetailMesh& dm = dms[i];
        if (int64_t(dm.vertBase) + dm.vertCount > h.detailVertCount ||
            int64_t(dm.triBase) + dm.triCount > h.detailTriCount)
            return navMeshFail(reason, "detail mesh out of range");
        for (int t = 0; t < dm.triCount; ++t)
        {
            const uint16_t* tri = &tris[(dm.triBase + t) * 4];
            // Indices cover the polygon's own corners plus its detail vertices: 4 corners and 3
            // detail vertices allow 0 to 6. The fourth value of each triangle is not an index
            // checked here.
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= nv + dm.vertCount)
                    return navMeshFail(reason, "detail triangle vertex out of range");
        }
    }
    const auto* nodes = reinterpret_cast<const dtBoundsNode*>(data + s.nodes);
    for (int i = 0; i < h.boundsNodeCount; ++i)
    {
        const int32_t idx = nodes[i].index;
        // A negative index may reach at most from node i to the end of the array: node 3 of 10
        // allows down to -7, since 3 + 7 = 10.
        if (idx >= 0 ? idx >= h.polyCount : idx < -(h.boundsNodeCount - i))
            return navMeshFail(reason, "bounding-volume node index out of range");
    }
    const auto* cons = reinterpret_cast<const dtOffMeshConnector*>(data + s.offMesh);
    for (int i = 0; i < h.offMeshCount; ++i)
    {
        const int p = cons[i].poly;
        if (p >= h.polyCount || polys[p].type() != kPolyTypeOffMesh)
            return navMeshFail(reason, "off-mesh connector without its polygon");
    }
    return true;
}

// The extents start inverted so that the first inserted tile sets both ends. Until initialize
// succeeds, tiles and lookup are null, which makes insertTile refuse and the coordinate lookups
// come back empty.
dtNavMesh* createNavMesh()
{
    auto* mesh = static_cast<dtNavMesh*>(navAlloc(sizeof(dtNavMesh)));
    if (!mesh)
        return nullptr;
    std::memset(static_cast<void*>(mesh), 0, sizeof(dtNavMesh));
    mesh->stamp = 1;
    mesh->minTileX = INT_MAX;
    mesh->minTileY = INT_MAX;
    mesh->maxTileX = INT_MIN;
    mesh->maxTileY = INT_MIN;
    return mesh;
}

void destroyNavMesh(dtNavMesh* mesh)
{
    if (!mesh)
        return;
    // Only blobs flagged kTileFlagOwnsData belong to the mesh; others stay with whoever inserted
    // them. This has to run before the tiles array that records them is freed.
    for (int i = 0; mesh->tiles && i < mesh->tileCapacity; ++i)
        if ((mesh->tiles[i].flags & kTileFlagOwnsData) && mesh->tiles[i].data)
            navFree(mesh->tiles[i].data);
    destroyRuntimeStores(mesh);
    navFree(mesh->tiles);
    navFree(mesh->lookup);
    navFree(mesh);
}

// Splits the 32 handle bits and builds the slot array, the lookup table and the free list. The bit
// split comes from params, while the number of slots comes from capacity.
dtResult dtNavMesh::initialize(const dtMeshParams& params, int capacity)
{
    if (capacity <= 0)
        return kResultFailure | kDetailInvalidParam;
    dtCopy3(origin, params.origin);
    tileWidth = params.tileWidth;
    tileHeight = params.tileHeight;

    // With maxTiles 100 and maxPolys 1000 the powers are 128 and 1024, giving 7 tile bits, 10
    // polygon bits and 15 salt bits.
    const uint32_t tb = navMeshLog2(navMeshNextPow2(uint32_t(params.maxTiles > 0 ? params.maxTiles : 0)));
    const uint32_t pb = navMeshLog2(navMeshNextPow2(uint32_t(params.maxPolys > 0 ? params.maxPolys : 0)));
    // At least one tile bit leaves the salt no more than 31, so the shifts by saltBits stay
    // defined.
    const int newTileBits = tb == 0 ? 1 : int(tb);
    const int sb = 32 - newTileBits - int(pb);
    // Fewer than 10 salt bits is refused, so tile and polygon bits together may take at most 22.
    if (sb < 10)
        return kResultFailure | kDetailInvalidParam;

    // About one bucket for four slots, rounded up to a power of two so that lookupMask can replace
    // a modulo. Capacity 100 gives 32 buckets and mask 31; a capacity below 4 gives a single
    // bucket.
    const int newLookupSize = int(navMeshNextPow2(uint32_t(capacity / 4)));
    auto* newTiles = static_cast<dtMeshTile*>(navAlloc(sizeof(dtMeshTile) * size_t(capacity)));
    auto* newLookup = static_cast<dtMeshTile**>(navAlloc(sizeof(dtMeshTile*) * size_t(newLookupSize)));
    // The old arrays are still in place here, so running out of memory for the new ones does not
    // lose the existing tiles array. navFree accepts null, which covers the case where only one
    // allocation worked.
    if (!newTiles || !newLookup || !createRuntimeStores(this, capacity))
    {
        navFree(newTiles);
        navFree(newLookup);
        return kResultFailure | kDetailOutOfMemory;
    }
    // A mesh is initialised once; a second call drops what the first built.
    for (int i = 0; tiles && i < tileCapacity; ++i)
        if ((tiles[i].flags & kTileFlagOwnsData) && tiles[i].data)
            navFree(tiles[i].data);
    navFree(tiles);
    navFree(lookup);

    std::memset(static_cast<void*>(newTiles), 0, sizeof(dtMeshTile) * size_t(capacity));
    std::memset(static_cast<void*>(newLookup), 0, sizeof(dtMeshTile*) * size_t(newLookupSize));
    tiles = newTiles;
    lookup = newLookup;
    tileCapacity = capacity;
    lookupSize = newLookupSize;
    lookupMask = newLookupSize - 1;
    tilesPresent = 0;
    freeList = nullptr;
    // Pushing from the last slot down leaves slot 0 at the head, so fresh inserts fill the array
    // in ascending order. Salts start at 1 because a handle of 0 means none.
    for (int i = capacity - 1; i >= 0; --i)
    {
        tiles[i].salt = 1;
        tiles[i].next = freeList;
        freeList = &tiles[i];
    }
    tileBits = uint32_t(newTileBits);
    polyBits = pb;
    saltBits = uint32_t(sb < 31 ? sb : 31);
    return kResultSuccess;
}

namespace
{
// Entry walker over a mesh set that never reads past its end.
struct MeshSetEntry
{
    dtTileHandle handle;
    int32_t size;
    // Points into the caller's set buffer; it is neither a copy nor owned.
    const uint8_t* data;
};

// Reads a 4-byte handle, a 4-byte size and that many tile bytes, then moves offset to the next
// entry: a size of 100 advances it by 108. Entries differ in length, so they can only be reached
// in order.
bool navMeshSetEntry(const uint8_t* data, int size, size_t& offset, MeshSetEntry& entry)
{
    if (offset + 8 > size_t(size))
        return false;
    std::memcpy(&entry.handle, data + offset, 4);
    std::memcpy(&entry.size, data + offset + 4, 4);
    offset += 8;
    // The sign is tested first because a negative size cast to size_t would become huge and could
    // wrap the sum.
    if (entry.size < 0 || offset + size_t(entry.size) > size_t(size))
        return false;
    entry.data = data + offset;
    offset += size_t(entry.size);
    return true;
}

dtResult navMeshSetHeader(const uint8_t* data, int size, dtMeshSetHeader& header)
{
    if (!data || size < int(sizeof(dtMeshSetHeader)))
        return kResultFailure | kDetailInvalidParam;
    std::memcpy(&header, data, sizeof header);
    if (header.magic != kMeshSetMagic)
        return kResultFailure | kDetailWrongMagic;
    if (header.version != kMeshSetVersion)
        return kResultFailure | kDetailWrongVersion;
    // Every entry takes at least its 8-byte handle and size, which bounds the slots to allocate.
    if (header.tileCount < 0 || size_t(header.tileCount) > (size_t(size) - sizeof(dtMeshSetHeader)) / 8)
        return kResultFailure | kDetailInvalidParam;
    return kResultSuccess;
}

// The tile needs a private, writable copy, since insertTile writes link chains into the blob and
// keeps pointers to it. A failed insertTile does not take ownership, so the copy is freed here; on
// success eraseTile or destroyNavMesh frees it.
dtResult navMeshInsertCopy(dtNavMesh& mesh, const MeshSetEntry& entry, dtTileHandle lastHandle)
{
    auto* copy = static_cast<uint8_t*>(navAlloc(size_t(entry.size)));
    if (!copy)
        return kResultFailure | kDetailOutOfMemory;
    std::memcpy(copy, entry.data, size_t(entry.size));
    const dtResult r = mesh.insertTile(copy, entry.size, kTileFlagOwnsData, lastHandle, nullptr);
    if (dtFailed(r))
        navFree(copy);
    return r;
}
} // namespace

dtResult dtNavMesh::loadMeshSet(const uint8_t* data, int size)
{
    dtMeshSetHeader header;
    const dtResult hr = navMeshSetHeader(data, size, header);
    if (dtFailed(hr))
        return hr;
    // initialize would refuse a capacity of 0, so an empty set succeeds without calling it.
    if (header.tileCount == 0)
    {
        tilesPresent = 0;
        return kResultSuccess;
    }
    const dtResult ir = initialize(header.params, header.tileCount);
    if (dtFailed(ir))
        return ir;
    size_t offset = sizeof(dtMeshSetHeader);
    for (int i = 0; i < header.tileCount; ++i)
    {
        MeshSetEntry entry;
        if (!navMeshSetEntry(data, size, offset, entry))
            return kResultFailure | kDetailInvalidParam;
        // An entry without handle or data stands for an empty slot; it still counts towards the
        // capacity.
        if (entry.handle == 0 || entry.size == 0)
            continue;
        // Passing the stored handle puts the tile back in its old slot with its old salt, so
        // polygon handles saved with the set keep resolving. An error stops the load and leaves
        // the tiles inserted so far in the mesh.
        const dtResult r = navMeshInsertCopy(*this, entry, entry.handle);
        if (dtFailed(r))
            return r;
    }
    return kResultSuccess;
}

dtResult dtNavMesh::reloadTileFromSet(const uint8_t* data, int size, int index)
{
    dtMeshSetHeader header;
    const dtResult hr = navMeshSetHeader(data, size, header);
    if (dtFailed(hr))
        return hr;
    if (index < 0 || index >= header.tileCount || !tiles || index >= tileCapacity)
        return kResultFailure;
    dtMeshTile& slot = tiles[index];
    // Erasing raises the salt and puts the slot at the head of the free list. The insert at the
    // end passes no handle, takes that head, and so lands in the same slot while handles to the
    // previous tile go stale.
    if (slot.header)
        eraseTile(encodePolyHandle(slot.salt, uint32_t(index), 0), nullptr, nullptr);
    size_t offset = sizeof(dtMeshSetHeader);
    MeshSetEntry entry{};
    // Walks all entries up to index because each one's position depends on the sizes before it.
    for (int i = 0; i <= index; ++i)
        if (!navMeshSetEntry(data, size, offset, entry))
            return kResultFailure | kDetailInvalidParam;
    if (entry.handle == 0 || entry.size == 0)
        return kResultFailure;
    return navMeshInsertCopy(*this, entry, 0);
}

// Salt sits in the high bits, the slot index in the middle and the polygon in the low bits. With
// 15, 7 and 10 bits, 134149 = 131072 + 3 * 1024 + 5 decodes to salt 1, tile 3, polygon 5. Before
// initialize the widths are 0 and every part comes out 0.
void dtNavMesh::decodePolyHandle(dtPolyHandle h, uint32_t& salt, uint32_t& tile, uint32_t& poly) const
{
    const uint32_t saltMask = (1u << saltBits) - 1;
    const uint32_t tileMask = (1u << tileBits) - 1;
    const uint32_t polyMask = (1u << polyBits) - 1;
    salt = (h >> (polyBits + tileBits)) & saltMask;
    tile = (h >> polyBits) & tileMask;
    poly = h & polyMask;
}

// On success the slot points into data, which must then stay in place and writable until the tile
// is erased. On failure the caller still owns data. Every failing path comes before the lookup
// chain is changed, so a refused tile is never reachable.
dtResult dtNavMesh::insertTile(uint8_t* data, int size, int flags, dtTileHandle lastHandle, dtTileHandle* outHandle)
{
    if (!tiles)
        return kResultFailure | kDetailInvalidParam;
    if (!data || size < int(sizeof(dtTileHeader)))
        return kResultFailure | kDetailInvalidParam;
    auto* header = reinterpret_cast<dtTileHeader*>(data);
    if (header->magic != kTileMagic)
        return kResultFailure | kDetailWrongMagic;
    if (header->version != kTileVersion)
        return kResultFailure | kDetailWrongVersion;
    // Hostile blobs are refused before any pointer into them is made.
    if (!validateTileData(data, size, nullptr))
        return kResultFailure | kDetailInvalidParam;
    // One tile per x, y and layer; a replacement must be preceded by eraseTile.
    if (tileAt(header->x, header->y, header->layer))
        return kResultFailure;
    // Polygon indices must fit the handle: 10 bits allow up to 1024 polygons.
    if (int64_t(header->polyCount) > (int64_t(1) << polyBits))
        return kResultFailure;
    // Allocated before a slot is taken, so that running out of memory leaves the free list
    // untouched. The minimum of one element avoids a zero-sized request for a tile without
    // polygons.
    auto* polyLinks =
        static_cast<int32_t*>(navAlloc(sizeof(int32_t) * size_t(header->polyCount > 0 ? header->polyCount : 1)));
    if (!polyLinks)
        return kResultFailure | kDetailOutOfMemory;

    dtMeshTile* tile = nullptr;
    // A given handle asks for one particular slot, which must be unhooked from wherever it sits in
    // the free list. If the walk does not find it, the slot is in use and the insert fails.
    if (lastHandle)
    {
        uint32_t salt, index, poly;
        decodePolyHandle(lastHandle, salt, index, poly);
        if (index >= uint32_t(tileCapacity))
        {
            navFree(polyLinks);
            return kResultFailure | kDetailOutOfMemory;
        }
        dtMeshTile* target = &tiles[index];
        dtMeshTile* prev = nullptr;
        dtMeshTile* it = freeList;
        while (it && it != target)
        {
            prev = it;
            it = it->next;
        }
        if (!it)
        {
            navFree(polyLinks);
            return kResultFailure | kDetailOutOfMemory;
        }
        if (prev)
            prev->next = it->next;
        else
            freeList = it->next;
        tile = it;
        // A zero salt could yield the handle 0, which means none.
        tile->salt = salt == 0 ? 1 : salt;
    }
    else
    {
        if (!freeList)
        {
            navFree(polyLinks);
            return kResultFailure | kDetailOutOfMemory;
        }
        tile = freeList;
        freeList = tile->next;
    }
    tile->next = nullptr;

    // From here on next belongs to the lookup chain, which is why the slot had to leave the free
    // list first.
    const uint32_t bucket = navMeshHashTile(header->x, header->y) & uint32_t(lookupMask);
    tile->next = lookup[bucket];
    lookup[bucket] = tile;

    const TileSections s = navMeshSections(*header);
    tile->header = header;
    tile->verts = reinterpret_cast<float*>(data + s.verts);
    tile->polys = reinterpret_cast<dtPolygon*>(data + s.polys);
    tile->links = reinterpret_cast<dtPolyLink*>(data + s.links);
    tile->detailMeshes = reinterpret_cast<dtDetailMesh*>(data + s.detailMeshes);
    tile->detailVerts = reinterpret_cast<float*>(data + s.detailVerts);
    tile->detailTris = reinterpret_cast<uint16_t*>(data + s.detailTris);
    tile->boundsNodes = header->boundsNodeCount ? reinterpret_cast<dtBoundsNode*>(data + s.nodes) : nullptr;
    tile->offMeshCons = reinterpret_cast<dtOffMeshConnector*>(data + s.offMesh);
    // Chains all link records into a free list by index, overwriting the next values in the blob:
    // capacity 3 gives 0, 1, 2, kNullLink.
    tile->linkFreeList = header->linkCapacity > 0 ? 0 : kNullLink;
    for (int i = 0; i < header->linkCapacity; ++i)
        tile->links[i].next = i + 1 < header->linkCapacity ? uint32_t(i + 1) : kNullLink;
    tile->data = data;
    tile->dataSize = size;
    tile->flags = flags;
    // polyLinks is handed over here; no path after this one frees it.
    prepareTileRuntimeLinks(this, int(tile - tiles), polyLinks, header->polyCount);

    linkInternalEdges(tile);
    linkOffMeshStarts(tile);
    dtMeshTile* neis[32];
    int n = tilesAt(header->x, header->y, neis, 32);
    for (int i = 0; i < n; ++i)
    {
        // The tile is already in the lookup table, so the search of its own cell returns it too.
        // The others found there are different layers, marked by side -1.
        if (neis[i] == tile)
            continue;
        linkTileBorders(tile, neis[i], -1);
        linkTileBorders(neis[i], tile, -1);
        linkOffMeshLandings(tile, neis[i], -1);
        linkOffMeshLandings(neis[i], tile, -1);
    }
    for (int d = 0; d < 8; ++d)
    {
        n = neighbourTilesAt(header->x, header->y, d, neis, 32);
        for (int i = 0; i < n; ++i)
        {
            // Each pair is processed in both directions, with the side seen from the first tile: a
            // neighbour on side 1 sees this tile on side 5.
            linkTileBorders(tile, neis[i], d);
            linkTileBorders(neis[i], tile, (d + 4) % 8);
            linkOffMeshLandings(tile, neis[i], d);
            linkOffMeshLandings(neis[i], tile, (d + 4) % 8);
        }
    }
    if (outHandle)
        *outHandle = handleOfTile(tile);

    ++tilesPresent;
    // The extents only grow; eraseTile leaves them, so they may be wider than the tiles present.
    minTileX = header->x < minTileX ? header->x : minTileX;
    minTileY = header->y < minTileY ? header->y : minTileY;
    maxTileX = header->x > maxTileX ? header->x : maxTileX;
    maxTileY = header->y > maxTileY ? header->y : maxTileY;
    return kResultSuccess;
}

// Detaches the tile from the runtime links, the lookup chain and its neighbours while its header
// and data are still readable, and only then releases the blob and the slot.
dtResult dtNavMesh::eraseTile(dtTileHandle handle, uint8_t** outData, int* outSize)
{
    if (!handle || !tiles)
        return kResultFailure | kDetailInvalidParam;
    uint32_t salt, index, poly;
    decodePolyHandle(handle, salt, index, poly);
    if (index >= uint32_t(tileCapacity))
        return kResultFailure | kDetailInvalidParam;
    dtMeshTile* tile = &tiles[index];
    // A free slot keeps its salt; erasing it would put it on the free list twice.
    if (tile->salt != salt || !tile->header)
        return kResultFailure | kDetailInvalidParam;

    clearTileRuntimeLinks(this, int(index));
    const int x = tile->header->x, y = tile->header->y;
    const uint32_t bucket = navMeshHashTile(x, y) & uint32_t(lookupMask);
    dtMeshTile* prev = nullptr;
    for (dtMeshTile* it = lookup[bucket]; it; prev = it, it = it->next)
    {
        if (it != tile)
            continue;
        if (prev)
            prev->next = it->next;
        else
            lookup[bucket] = it->next;
        break;
    }
    dtMeshTile* neis[32];
    int n = tilesAt(x, y, neis, 32);
    // Neighbours must drop their links to this tile before the slot can be reused, or those links
    // would lead into whichever tile comes next.
    for (int i = 0; i < n; ++i)
        if (neis[i] != tile)
            unlinkTileBorders(neis[i], tile);
    for (int d = 0; d < 8; ++d)
    {
        n = neighbourTilesAt(x, y, d, neis, 32);
        for (int i = 0; i < n; ++i)
            unlinkTileBorders(neis[i], tile);
    }

    // An owned blob is freed and reported as null with size 0; any other blob goes back to the
    // caller, whose job it is to free it.
    if (tile->flags & kTileFlagOwnsData)
    {
        navFree(tile->data);
        if (outData)
            *outData = nullptr;
        if (outSize)
            *outSize = 0;
    }
    else
    {
        if (outData)
            *outData = tile->data;
        if (outSize)
            *outSize = tile->dataSize;
    }
    tile->flags = 0;
    tile->linkFreeList = 0;
    tile->header = nullptr;
    tile->polys = nullptr;
    tile->verts = nullptr;
    tile->links = nullptr;
    tile->detailMeshes = nullptr;
    tile->detailVerts = nullptr;
    tile->detailTris = nullptr;
    tile->boundsNodes = nullptr;
    tile->offMeshCons = nullptr;
    tile->data = nullptr;
    tile->dataSize = 0;
    // The new salt invalidates every handle given out for the old tile. With 10 salt bits 1023
    // wraps to 0 and is then raised to 1.
    tile->salt = (tile->salt + 1) & ((1u << saltBits) - 1);
    if (tile->salt == 0)
        tile->salt = 1;
    // The freed slot becomes the head, so the next insert without a handle reuses it;
    // reloadTileFromSet relies on this.
    tile->next = freeList;
    freeList = tile;
    --tilesPresent;
    return kResultSuccess;
}

dtMeshTile* dtNavMesh::tileAt(int x, int y, int layer) const
{
    if (!lookup)
        return nullptr;
    for (dtMeshTile* it = lookup[navMeshHashTile(x, y) & uint32_t(lookupMask)]; it; it = it->next)
        if (it->header && it->header->x == x && it->header->y == y && it->header->layer == layer)
            return it;
    return nullptr;
}

// Collects every layer of one cell. Tiles beyond max are left out without notice, so a result
// equal to max may be incomplete.
int dtNavMesh::tilesAt(int x, int y, dtMeshTile** out, int max) const
{
    if (!lookup)
        return 0;
    int n = 0;
    for (dtMeshTile* it = lookup[navMeshHashTile(x, y) & uint32_t(lookupMask)]; it; it = it->next)
        if (it->header && it->header->x == x && it->header->y == y && n < max)
            out[n++] = it;
    return n;
}

int dtNavMesh::neighbourTilesAt(int x, int y, int side, dtMeshTile** out, int max) const
{
    if (side < 0 || side > 7)
        return 0;
    return tilesAt(x + kNeighbourDx[side], y + kNeighbourDy[side], out, max);
}

// tile must be an element of this mesh's array, since its index comes from pointer subtraction.
// The polygon part is 0, which makes the result equal to the handle of the tile's first polygon.
dtTileHandle dtNavMesh::handleOfTile(const dtMeshTile* tile) const
{
    if (!tile)
        return 0;
    return encodePolyHandle(tile->salt, uint32_t(tile - tiles), 0);
}

// Compares the salt but not the header, so the slot returned can be an empty one.
dtMeshTile* dtNavMesh::tileByHandle(dtPolyHandle handle) const
{
    if (!handle)
        return nullptr;
    uint32_t salt, index, poly;
    decodePolyHandle(handle, salt, index, poly);
    if (index >= uint32_t(tileCapacity) || tiles[index].salt != salt)
        return nullptr;
    return &tiles[index];
}

// Writes the outputs only on success. The header is tested before polyCount is read through it,
// because an empty slot keeps a salt that can match.
dtResult dtNavMesh::tileAndPolyByHandle(dtPolyHandle handle, const dtMeshTile** tile, const dtPolygon** poly) const
{
    if (!handle)
        return kResultFailure;
    uint32_t salt, index, p;
    decodePolyHandle(handle, salt, index, p);
    if (index >= uint32_t(tileCapacity))
        return kResultFailure | kDetailInvalidParam;
    const dtMeshTile& t = tiles[index];
    if (t.salt != salt || !t.header || p >= uint32_t(t.header->polyCount))
        return kResultFailure | kDetailInvalidParam;
    *tile = &t;
    *poly = &t.polys[p];
    return kResultSuccess;
}

// Skips every test, so it is only for handles already known to be valid: a bad one can index past
// the slots or into a null polygon array.
void dtNavMesh::tileAndPolyByHandleUnchecked(dtPolyHandle handle, const dtMeshTile** tile, const dtPolygon** poly) const
{
    uint32_t salt, index, p;
    decodePolyHandle(handle, salt, index, p);
    *tile = &tiles[index];
    *poly = &tiles[index].polys[p];
}

bool dtNavMesh::isValidPolyHandle(dtPolyHandle handle) const
{
    const dtMeshTile* t;
    const dtPolygon* p;
    return !dtFailed(tileAndPolyByHandle(handle, &t, &p));
}

namespace
{
// A tile coordinate far beyond any tile's (tiles lie within 2^24 of the origin) stands for
// positions out of the int range and for non-finite ones, and leaves room for the +-1
// steps of neighbour lookups.
constexpr double kFarTileCoord = double(1 << 30);

int tileCoordinate(float position, float origin, float tileSize)
{
    // floor rounds towards minus infinity, so with origin 0 and size 10 position 25 falls in tile
    // 2 and -5 in tile -1; truncation would put -5 in tile 0.
    const double cell = std::floor((double(position) - double(origin)) / double(tileSize));
    // clamp would pass NaN through, and converting NaN to int is undefined.
    if (std::isnan(cell))
        return int(kFarTileCoord);
    return int(std::clamp(cell, -kFarTileCoord, kFarTileCoord));
}
} // namespace

// Tile y follows the world z axis. Height is ignored, so the result names a cell and not a layer.
void dtNavMesh::tileLocation(const float* pos, int& x, int& y) const
{
    x = tileCoordinate(pos[0], origin[0], tileWidth);
    y = tileCoordinate(pos[2], origin[2], tileHeight);
}
