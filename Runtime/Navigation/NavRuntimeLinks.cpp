/*
 * Adds connections between two points of a loaded navigation mesh and removes them again, keeping
 * their links apart from the tiles' own. Each tile slot has a store with a list head per polygon,
 * a pool of links and a pool of connections, all threaded by index so that they survive a pool
 * being moved. createRuntimeStores comes first, then prepareTileRuntimeLinks for a slot before its
 * polygons can take links. A new connection links to its two polygons and they link back to it;
 * removal follows the same links, and queries walk them from firstRuntimeLink on.
 */
#include "Runtime/Navigation/NavRuntimeLinks.h"

#include "Runtime/Navigation/NavConnectors.h"
#include "Runtime/Navigation/NavGeometry.h"

#include <cstring>
#include <type_traits>

namespace
{
constexpr int32_t kNone = -1;

int slotOf(const dtNavMesh* mesh, const dtMeshTile* tile)
{
    return int(tile - mesh->tiles);
}

// Grows a pool of records whose `next` field threads the free list. New records are
// threaded in index order in front of the current free head.
template <typename Record, typename NextOf>
bool growPool(Record*& records, int32_t& capacity, int32_t& freeHead, int32_t minFree, NextOf nextOf)
{
    // Counting the whole free list lets the caller make minFree pops in a row without further
    // checks.
    int32_t free = 0;
    for (int32_t i = freeHead; i != kNone; i = int32_t(nextOf(records[i])))
        ++free;
    if (free >= minFree)
        return true;
    // With capacity 4, 1 free and minFree 3 this gives 8, as 8 - 4 + 1 = 5 is enough. Records 4 to
    // 7 then lead the free list, and 7 points to the old head.
    int32_t newCapacity = capacity == 0 ? 4 : capacity * 2;
    while (newCapacity - capacity + free < minFree)
        newCapacity *= 2;
    // The block may move, so references to records taken before a growth must not be used after
    // it.
    auto* grown = static_cast<Record*>(navRealloc(records, sizeof(Record) * size_t(newCapacity)));
    if (!grown)
        return false;
    std::memset(static_cast<void*>(grown + capacity), 0, sizeof(Record) * size_t(newCapacity - capacity));
    for (int32_t i = capacity; i < newCapacity; ++i)
    {
        using Next = std::remove_reference_t<decltype(nextOf(grown[i]))>;
        nextOf(grown[i]) = Next(i + 1 < newCapacity ? i + 1 : freeHead);
    }
    records = grown;
    freeHead = capacity;
    capacity = newCapacity;
    return true;
}

auto& linkNext(dtPolyLink& l)
{
    return l.next;
}
auto& connectionNext(dtRuntimeConnection& c)
{
    return c.next;
}

bool reserveLinks(dtRuntimeLinkStore& s, int32_t count)
{
    return growPool(s.links, s.linkCapacity, s.linkFree, count, linkNext);
}

// Pops a link from the store's free list (reserved beforehand) and pushes it on `head`.
void pushLink(dtRuntimeLinkStore& s, int32_t& head, dtPolyHandle target, uint8_t edge, uint8_t side)
{
    const int32_t i = s.linkFree;
    dtPolyLink& l = s.links[i];
    // The free list must move on before next is reused for the list at head.
    s.linkFree = int32_t(l.next);
    l.target = target;
    l.edge = edge;
    l.side = side;
    l.portalMin = 0;
    l.portalMax = 0;
    l.next = uint32_t(head);
    head = i;
}

void freeLink(dtRuntimeLinkStore& s, int32_t i)
{
    s.links[i].next = uint32_t(s.linkFree);
    s.linkFree = i;
}

// Removes from list `head` every link accepted by `match`, returning them to the pool.
template <typename Match> void removeLinks(dtRuntimeLinkStore& s, int32_t& head, Match match)
{
    int32_t* at = &head;
    while (*at != kNone)
    {
        const int32_t i = *at;
        if (match(s.links[i]))
        {
            *at = int32_t(s.links[i].next);
            // The successor has to be in *at by now, because freeLink overwrites next. at stays
            // where it is, so the successor is tested as well.
            freeLink(s, i);
        }
        else
        {
            // A link's next is unsigned while list heads are signed; the end marker has the same
            // bits in both, so one pointer can walk over either.
            at = reinterpret_cast<int32_t*>(&s.links[i].next);
        }
    }
}

// Puts all records back on the free lists but keeps their memory. Polygon heads are not touched
// here, so callers must reset them or they would lead into free links.
void rethreadStore(dtRuntimeLinkStore& s)
{
    for (int32_t i = 0; i < s.linkCapacity; ++i)
        s.links[i].next = i + 1 < s.linkCapacity ? uint32_t(i + 1) : kNullLink;
    s.linkFree = s.linkCapacity > 0 ? 0 : kNone;
    for (int32_t i = 0; i < s.connectionCapacity; ++i)
    {
        s.connections[i].next = i + 1 < s.connectionCapacity ? i + 1 : kNone;
        s.connections[i].firstLink = kNone;
    }
    s.connectionFree = s.connectionCapacity > 0 ? 0 : kNone;
    s.connectionList = kNone;
}

// Store and polygon index of a live baked polygon handle, or null.
dtRuntimeLinkStore* polygonStore(const dtNavMesh* mesh, dtPolyHandle handle, uint32_t* poly)
{
    const dtMeshTile* tile = mesh->tileByHandle(handle);
    if (!mesh->runtime || !tile || !tile->header)
        return nullptr;
    uint32_t salt, index;
    mesh->decodePolyHandle(handle, salt, index, *poly);
    dtRuntimeLinkStore& s = mesh->runtime[index];
    // Higher indices belong to connections, which have no head in polyLinks.
    return *poly < uint32_t(s.polyCount) ? &s : nullptr;
}

// The connection's record index in its tile's store, or -1.
int32_t connectionIndex(const dtNavMesh* mesh, dtPolyHandle handle, dtRuntimeLinkStore** store)
{
    const dtMeshTile* tile = mesh->tileByHandle(handle);
    if (!mesh->runtime || !tile || !tile->header)
        return kNone;
    uint32_t salt, index, poly;
    mesh->decodePolyHandle(handle, salt, index, poly);
    dtRuntimeLinkStore& s = mesh->runtime[index];
    // Connections are numbered on from the tile's baked polygons: with polyCount 100, polygon
    // index 103 is record 3.
    if (poly < uint32_t(tile->header->polyCount) ||
        poly - uint32_t(tile->header->polyCount) >= uint32_t(s.connectionCapacity))
        return kNone;
    if (store)
        *store = &s;
    return int32_t(poly - uint32_t(tile->header->polyCount));
}
} // namespace

// Allocates before destroying, so a failure leaves the old stores in place. The old ones are freed
// by mesh->tileCapacity, which must still match them at this point.
bool createRuntimeStores(dtNavMesh* mesh, int capacity)
{
    auto* stores = static_cast<dtRuntimeLinkStore*>(navAlloc(sizeof(dtRuntimeLinkStore) * size_t(capacity)));
    if (!stores)
        return false;
    for (int i = 0; i < capacity; ++i)
        stores[i] = {0, nullptr, kNone, 0, nullptr, kNone, 0, nullptr, kNone};
    destroyRuntimeStores(mesh);
    mesh->runtime = stores;
    return true;
}

void destroyRuntimeStores(dtNavMesh* mesh)
{
    if (!mesh->runtime)
        return;
    for (int i = 0; i < mesh->tileCapacity; ++i)
    {
        navFree(mesh->runtime[i].polyLinks);
        navFree(mesh->runtime[i].links);
        navFree(mesh->runtime[i].connections);
    }
    navFree(mesh->runtime);
    mesh->runtime = nullptr;
}

// Takes ownership of polyLinks, which is later released with navFree. Connections the slot held
// before are dropped, while its pools are kept for reuse.
void prepareTileRuntimeLinks(dtNavMesh* mesh, int slot, int32_t* polyLinks, int polyCount)
{
    dtRuntimeLinkStore& s = mesh->runtime[slot];
    navFree(s.polyLinks);
    s.polyLinks = polyLinks;
    s.polyCount = polyCount;
    for (int i = 0; i < polyCount; ++i)
        polyLinks[i] = kNone;
    rethreadStore(s);
}

// Must run while the tile still has its header, since x and y lead to the neighbours. The slot's
// own pools are rethreaded only by the next prepareTileRuntimeLinks.
void clearTileRuntimeLinks(dtNavMesh* mesh, int slot)
{
    const dtMeshTile& tile = mesh->tiles[slot];
    if (!mesh->runtime || !tile.header)
        return;
    dtMeshTile* neis[32];
    for (int d = 0; d < 8; ++d)
    {
        const int n = mesh->neighbourTilesAt(tile.header->x, tile.header->y, d, neis, 32);
        // Neighbours mark links towards this tile with the opposite direction, so d 1 looks for 5
        // and d 6 for 2. Links within the neighbour carry 255 and stay.
        const uint8_t backSide = uint8_t((d + 4) % 8);
        for (int i = 0; i < n; ++i)
        {
            dtRuntimeLinkStore& s = mesh->runtime[slotOf(mesh, neis[i])];
            for (int p = 0; p < s.polyCount; ++p)
                removeLinks(s, s.polyLinks[p], [&](const dtPolyLink& l) { return l.side == backSide; });
        }
    }
    dtRuntimeLinkStore& s = mesh->runtime[slot];
    s.polyCount = 0;
    navFree(s.polyLinks);
    s.polyLinks = nullptr;
    s.connectionList = kNone;
}

// Returns the new connection's handle, or 0 with nothing linked. Both points must lie close to a
// polygon, and the end must be in the start's tile or in one next to it; only tiles of layer 0 are
// used. area must fit 0 to 31 because it becomes a bit in flags.
dtPolyHandle addRuntimeConnection(dtNavMesh* mesh, const float* start, const float* end, uint32_t userValue,
                                  bool bidirectional, int area)
{
    if (!mesh->runtime || mesh->tilesPresent == 0 || area < 0 || area > 31)
        return 0;
    int tx, ty;
    mesh->tileLocation(start, tx, ty);
    dtMeshTile* startTile = mesh->tileAt(tx, ty, 0);
    if (!startTile)
        return 0;
    const dtTileHeader& header = *startTile->header;
    const uint8_t side = classifyOutsideTile(end, header.bmin, header.bmax);
    dtMeshTile* endTile = startTile;
    if (side != 255)
    {
        dtMeshTile* neis[32];
        const int n = mesh->neighbourTilesAt(header.x, header.y, side, neis, 32);
        endTile = nullptr;
        for (int i = 0; i < n && !endTile; ++i)
            if (neis[i]->header->layer == 0)
                endTile = neis[i];
        if (!endTile)
            return 0;
    }

    const float r = header.agentRadius, climb = header.agentClimb;
    const float extents[3] = {r, climb, r};
    float placedStart[3], placedEnd[3];
    const dtPolyHandle startPoly = mesh->findNearestPolyInTile(startTile, start, extents, placedStart);
    const dtPolyHandle endPoly = mesh->findNearestPolyInTile(endTile, end, extents, placedEnd);
    if (!startPoly || !endPoly)
        return 0;
    auto within = [&](const float* a, const float* b)
    {
        const float dx = a[0] - b[0], dz = a[2] - b[2];
        const float dy = a[1] - b[1];
        // The search box reaches further at its corners than the agent's radius. With r 0.6 an
        // offset of 0.5 on both axes fits the box, but is 0.71 away and refused.
        return dx * dx + dz * dz <= r * r && (dy < 0 ? -dy : dy) <= climb;
    };
    if (!within(start, placedStart) || !within(end, placedEnd))
        return 0;

    const int startSlot = slotOf(mesh, startTile), endSlot = slotOf(mesh, endTile);
    dtRuntimeLinkStore& ss = mesh->runtime[startSlot];
    dtRuntimeLinkStore& es = mesh->runtime[endSlot];
    // Reserve everything first so a failure leaves nothing behind.
    const bool backHere = bidirectional && endSlot == startSlot;
    // The connection needs two links, the start polygon one and, if bidirectional, the end polygon
    // one. That makes 4 from a shared store, or 3 and 1 from two.
    if (!growPool(ss.connections, ss.connectionCapacity, ss.connectionFree, 1, connectionNext) ||
        !reserveLinks(ss, backHere ? 4 : 3) || (bidirectional && !backHere && !reserveLinks(es, 1)))
        return 0;
    const int32_t index = ss.connectionFree;
    const uint64_t polyIndex = uint64_t(header.polyCount) + uint64_t(index);
    // A connection the handle's polygon bits cannot hold would spill into the tile bits.
    if (polyIndex >= (uint64_t(1) << mesh->polyBits))
        return 0;

    // Taken only after the pools have grown, since growth can move the records.
    dtRuntimeConnection& c = ss.connections[index];
    ss.connectionFree = c.next;
    c.next = ss.connectionList;
    ss.connectionList = index;
    dtCopy3(c.start, start);
    dtCopy3(c.end, end);
    c.radius = r;
    c.costOverride = -1.0f;
    c.reserved = 0;
    c.bidirectional = bidirectional ? 1 : 0;
    c.endSide = side;
    c.userValue = userValue;
    c.firstLink = kNone;
    dtCopy3(c.placedStart, placedStart);
    dtCopy3(c.placedEnd, placedEnd);
    c.reserved2 = 0;
    c.flags = 1u << area;
    c.area = uint32_t(area);

    const dtPolyHandle handle = mesh->encodePolyHandle(startTile->salt, uint32_t(startSlot), uint32_t(polyIndex));
    // Pushed at the front, so the start link ends up first.
    pushLink(ss, c.firstLink, endPoly, 1, 255);
    pushLink(ss, c.firstLink, startPoly, 0, 255);
    uint32_t p, salt, slot;
    mesh->decodePolyHandle(startPoly, salt, slot, p);
    pushLink(ss, ss.polyLinks[p], handle, 0, 255);
    if (bidirectional)
    {
        mesh->decodePolyHandle(endPoly, salt, slot, p);
        // The opposite side is what clearTileRuntimeLinks looks for, so this link goes when the
        // start's tile is cleared.
        pushLink(es, es.polyLinks[p], handle, 1, side == 255 ? 255 : uint8_t((side + 4) % 8));
    }
    advanceMeshStamp(mesh);
    return handle;
}

void removeRuntimeConnection(dtNavMesh* mesh, dtPolyHandle handle)
{
    dtRuntimeLinkStore* s = nullptr;
    const int32_t index = connectionIndex(mesh, handle, &s);
    if (index == kNone)
        return;
    dtRuntimeConnection& c = s->connections[index];
    // The connection's own links name the polygons that link back to it, so they are followed
    // before being freed below. A target without a store is passed over.
    for (int32_t l = c.firstLink; l != kNone; l = int32_t(s->links[l].next))
    {
        uint32_t p;
        if (dtRuntimeLinkStore* ts = polygonStore(mesh, s->links[l].target, &p))
            removeLinks(*ts, ts->polyLinks[p], [&](const dtPolyLink& k) { return k.target == handle; });
    }
    while (c.firstLink != kNone)
    {
        const int32_t l = c.firstLink;
        c.firstLink = int32_t(s->links[l].next);
        freeLink(*s, l);
    }
    // Only a record found in the live list returns to the free list. Removing the same handle
    // twice would otherwise thread it in twice.
    bool listed = false;
    for (int32_t* at = &s->connectionList; *at != kNone; at = &s->connections[*at].next)
        if (*at == index)
        {
            *at = c.next;
            listed = true;
            break;
        }
    if (listed)
    {
        c.next = s->connectionFree;
        s->connectionFree = index;
    }
    advanceMeshStamp(mesh);
}

// Drops the connections of all tiles. Heads and pools are reset together, as the links the heads
// point to become free.
void clearRuntimeLinks(dtNavMesh* mesh)
{
    if (!mesh->runtime)
        return;
    for (int i = 0; i < mesh->tileCapacity; ++i)
    {
        dtRuntimeLinkStore& s = mesh->runtime[i];
        for (int p = 0; p < s.polyCount; ++p)
            s.polyLinks[p] = kNone;
        rethreadStore(s);
    }
    advanceMeshStamp(mesh);
}

// The pointer leads into the pool, so a later addRuntimeConnection can invalidate it. Null if the
// handle resolves to no record.
const dtRuntimeConnection* runtimeConnectionOf(const dtNavMesh* mesh, dtPolyHandle handle)
{
    dtRuntimeLinkStore* s = nullptr;
    const int32_t index = connectionIndex(mesh, handle, &s);
    return index == kNone ? nullptr : &s->connections[index];
}

// tile must be the handle's own tile: the store comes from one and the index from the other. -1
// means there are no links.
int32_t firstRuntimeLink(const dtNavMesh* mesh, const dtMeshTile* tile, dtPolyHandle handle)
{
    if (!mesh->runtime || !tile->header)
        return kNone;
    const dtRuntimeLinkStore& s = mesh->runtime[slotOf(mesh, tile)];
    uint32_t salt, index, poly;
    mesh->decodePolyHandle(handle, salt, index, poly);
    if (poly < uint32_t(s.polyCount))
        return s.polyLinks[poly];
    const int32_t c = connectionIndex(mesh, handle, nullptr);
    return c == kNone ? kNone : s.connections[c].firstLink;
}

// link is not checked, so it must come from a walk over the same tile.
const dtPolyLink& runtimeLinkAt(const dtNavMesh* mesh, const dtMeshTile* tile, int32_t link)
{
    return mesh->runtime[slotOf(mesh, tile)].links[link];
}

// Only a step from a polygon onto a connection is really tested; other pairs give true. The end
// polygon of a one-way connection has no link to it and gets false, unless it is the start polygon
// too.
bool hasRuntimeLinkTo(const dtNavMesh* mesh, dtPolyHandle from, dtPolyHandle to)
{
    if (!runtimeConnectionOf(mesh, to) || runtimeConnectionOf(mesh, from))
        return true;
    const dtMeshTile* tile = mesh->tileByHandle(from);
    if (!tile)
        return false;
    for (int32_t l = firstRuntimeLink(mesh, tile, from); l != kNone; l = nextRuntimeLink(mesh, tile, l))
        if (runtimeLinkAt(mesh, tile, l).target == to)
            return true;
    return false;
}
