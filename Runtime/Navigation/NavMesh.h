#pragma once
// The tiled navigation mesh: tile blobs, tile slots with salted polygon handles, lookup
// by tile coordinates, and the links joining polygons inside and across tiles.
// Not thread-safe: one thread owns a mesh and its queries.

#include <cstddef>
#include <cstdint>

using dtResult = uint32_t;
using dtPolyHandle = uint32_t;
using dtTileHandle = uint32_t;

constexpr dtResult kResultFailure = 0x80000000u;
constexpr dtResult kResultSuccess = 0x40000000u;
constexpr dtResult kResultInProgress = 0x20000000u;
constexpr dtResult kResultDetailMask = 0x00FFFFFFu;
constexpr dtResult kDetailWrongMagic = 0x01;
constexpr dtResult kDetailWrongVersion = 0x02;
constexpr dtResult kDetailOutOfMemory = 0x04;
constexpr dtResult kDetailInvalidParam = 0x08;
constexpr dtResult kDetailBufferTooSmall = 0x10;
constexpr dtResult kDetailOutOfNodes = 0x20;
constexpr dtResult kDetailPartialResult = 0x40;

inline bool dtFailed(dtResult r) { return (r & kResultFailure) != 0; }
inline bool dtSucceeded(dtResult r) { return (r & kResultSuccess) != 0; }
inline bool dtInProgress(dtResult r) { return (r & kResultInProgress) != 0; }

constexpr uint32_t kTileMagic = 0x444E4156u;
constexpr int kTileVersion = 13;
constexpr uint32_t kMeshSetMagic = 0x4D534554u;
constexpr int kMeshSetVersion = 1;
constexpr int kMaxPolyVerts = 6;
constexpr uint32_t kNullLink = 0xFFFFFFFFu;
constexpr uint16_t kBorderEdge = 0x8000;
constexpr uint8_t kPolyTypeGround = 0;
constexpr uint8_t kPolyTypeOffMesh = 1;
constexpr int kTileFlagOwnsData = 1;
constexpr uint32_t kTileHeaderFlagHeightMesh = 1;

// All navigation memory: 16-byte aligned, under the "Navigation" label; null on failure.
void* navAlloc(size_t size);
void* navRealloc(void* block, size_t size);
void navFree(void* block);

struct dtMeshParams
{
    float origin[3];
    float tileWidth;
    float tileHeight;
    int32_t maxTiles;
    int32_t maxPolys;
};
static_assert(sizeof(dtMeshParams) == 28);

struct dtTileHeader
{
    uint32_t magic;
    int32_t version;
    int32_t x;
    int32_t y;
    int32_t layer;
    uint32_t userValue;
    int32_t polyCount;
    int32_t vertCount;
    int32_t linkCapacity;
    int32_t detailMeshCount;
    int32_t detailVertCount;
    int32_t detailTriCount;
    int32_t boundsNodeCount;
    int32_t offMeshCount;
    int32_t offMeshBase;
    uint32_t flags;
    float agentHeight;
    float agentRadius;
    float agentClimb;
    float bmin[3];
    float bmax[3];
    float boundsQuantFactor;
};
static_assert(sizeof(dtTileHeader) == 104);

struct dtPolygon
{
    uint32_t firstLink;
    uint16_t verts[kMaxPolyVerts];
    uint16_t neis[kMaxPolyVerts];
    uint32_t flags;
    uint8_t vertCount;
    uint8_t areaAndType;
    uint8_t pad[2];

    uint8_t area() const { return areaAndType & 0x3f; }
    uint8_t type() const { return areaAndType >> 6; }
};
static_assert(sizeof(dtPolygon) == 36);

struct dtPolyLink
{
    dtPolyHandle target;
    uint32_t next;
    uint8_t edge;
    uint8_t side;
    uint8_t portalMin;
    uint8_t portalMax;
};
static_assert(sizeof(dtPolyLink) == 12);

struct dtDetailMesh
{
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t vertCount;
    uint16_t triCount;
};
static_assert(sizeof(dtDetailMesh) == 12);

struct dtBoundsNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t index;
};
static_assert(sizeof(dtBoundsNode) == 16);

struct dtOffMeshConnector
{
    float start[3];
    float end[3];
    float radius;
    float costOverride;
    uint16_t poly;
    uint8_t flags;
    uint8_t side;
    uint32_t userValue;
};
static_assert(sizeof(dtOffMeshConnector) == 40);

// An off-mesh connection added while the scene runs; its first nine fields mirror
// dtOffMeshConnector's order.
struct dtRuntimeConnection
{
    float start[3];
    float end[3];
    float radius;
    float costOverride;
    uint16_t reserved;
    uint8_t bidirectional;
    uint8_t endSide;
    uint32_t userValue;
    int32_t firstLink;
    float placedStart[3];
    float placedEnd[3];
    uint32_t reserved2;
    uint32_t flags;
    uint32_t area;
    int32_t next;
};

// Run-time links and connections of one tile slot, kept beside the tile's blob.
struct dtRuntimeLinkStore
{
    int32_t polyCount;
    int32_t* polyLinks; // per-polygon list heads, -1 = empty
    int32_t linkFree;
    int32_t linkCapacity;
    dtPolyLink* links;
    int32_t connectionFree;
    int32_t connectionCapacity;
    dtRuntimeConnection* connections;
    int32_t connectionList;
};

struct dtMeshSetHeader
{
    uint32_t magic;
    int32_t version;
    int32_t tileCount;
    dtMeshParams params;
};
static_assert(sizeof(dtMeshSetHeader) == 40);

struct dtMeshTile
{
    uint32_t salt;
    uint32_t linkFreeList;
    dtTileHeader* header;
    dtPolygon* polys;
    float* verts;
    dtPolyLink* links;
    dtDetailMesh* detailMeshes;
    float* detailVerts;
    uint16_t* detailTris;
    dtBoundsNode* boundsNodes;
    dtOffMeshConnector* offMeshCons;
    uint8_t* data;
    int32_t dataSize;
    int32_t flags;
    dtMeshTile* next;
};

// Receives the polygons of one tile that overlap a box, in batches of up to 32.
class dtQueryCallback
{
public:
    virtual void visitPolygons(const dtMeshTile* tile, const dtPolyHandle* handles, const dtPolygon* const* polys,
                               int count) = 0;

protected:
    ~dtQueryCallback() = default;
};

// Checks a tile blob against its size before any pointer into it is made: counts,
// section offsets and every index a query follows. False with the reason on failure.
bool validateTileData(const uint8_t* data, int size, const char** reason);

struct dtNavMesh
{
    dtRuntimeLinkStore* runtime;
    float origin[3];
    float tileWidth;
    float tileHeight;
    int tileCapacity;
    int lookupSize;
    int lookupMask;
    int tilesPresent;
    dtMeshTile** lookup;
    dtMeshTile* freeList;
    dtMeshTile* tiles;
    uint32_t saltBits;
    uint32_t tileBits;
    uint32_t polyBits;
    uint32_t stamp;
    int minTileX, minTileY, maxTileX, maxTileY;

    dtResult initialize(const dtMeshParams& params, int capacity);
    dtResult loadMeshSet(const uint8_t* data, int size);
    dtResult reloadTileFromSet(const uint8_t* data, int size, int index);
    dtResult insertTile(uint8_t* data, int size, int flags, dtTileHandle lastHandle, dtTileHandle* outHandle);
    dtResult eraseTile(dtTileHandle handle, uint8_t** outData, int* outSize);

    dtMeshTile* tileAt(int x, int y, int layer) const;
    int tilesAt(int x, int y, dtMeshTile** out, int max) const;
    int neighbourTilesAt(int x, int y, int side, dtMeshTile** out, int max) const;
    dtMeshTile* tileAtIndex(int i) const { return &tiles[i]; }
    int tileCount() const { return tilesPresent; }
    dtTileHandle handleOfTile(const dtMeshTile* tile) const;
    dtPolyHandle encodePolyHandle(uint32_t salt, uint32_t tile, uint32_t poly) const
    {
        return (salt << (polyBits + tileBits)) | (tile << polyBits) | poly;
    }
    void decodePolyHandle(dtPolyHandle h, uint32_t& salt, uint32_t& tile, uint32_t& poly) const;
    dtMeshTile* tileByHandle(dtPolyHandle handle) const;
    dtResult tileAndPolyByHandle(dtPolyHandle handle, const dtMeshTile** tile, const dtPolygon** poly) const;
    void tileAndPolyByHandleUnchecked(dtPolyHandle handle, const dtMeshTile** tile, const dtPolygon** poly) const;
    bool isValidPolyHandle(dtPolyHandle handle) const;
    void tileLocation(const float* pos, int& x, int& y) const;

    // Polygon search.
    void collectPolygonsInTile(const dtMeshTile* tile, const float* centre, const float* extents,
                               dtQueryCallback& callback) const;
    dtPolyHandle findNearestPolyInTile(const dtMeshTile* tile, const float* centre, const float* extents,
                                       float* nearest) const;
    void nearestPointOnPolygon3D(const dtMeshTile* tile, const dtPolygon* poly, const float* point,
                                 float* out) const;
    dtResult collectPolygons(const float* centre, const float* extents, dtQueryCallback& callback) const;

    // Linking, in the order insertTile and eraseTile call it.
    void linkInternalEdges(dtMeshTile* tile);
    void linkOffMeshStarts(dtMeshTile* tile);
    void linkTileBorders(dtMeshTile* tile, dtMeshTile* target, int side);
    void linkOffMeshLandings(dtMeshTile* tile, dtMeshTile* target, int side);
    void unlinkTileBorders(dtMeshTile* tile, dtMeshTile* target);
    int findBorderPolygons(const float* va, const float* vb, const dtMeshTile* tile, int side, dtPolyHandle* con,
                           float* ranges, int max) const;
};

// Zeroed mesh with the stamp and tile bounds set, or null; destroy frees owned tile data too.
dtNavMesh* createNavMesh();
void destroyNavMesh(dtNavMesh* mesh);

// The vertex position of corner `index` of a detail triangle of polygon `poly`.
const float* detailTriangleVertex(const dtMeshTile* tile, const dtPolygon* poly, const dtDetailMesh* dm,
                                  uint16_t index);
