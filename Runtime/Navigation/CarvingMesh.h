#pragma once
// An editable polygon soup for cutting holes into one navigation tile: tile polygons in,
// convex hulls cut out, the rest re-covered by convex pieces of at most six vertices,
// vertices welded on a fine grid so neighbouring pieces share them exactly. Coordinates
// are relative to the tile centre. One thread; no allocation per weld lookup; every array
// lives under the temporary label of the carving thread.

#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/detail/NavTempAllocator.h"

#include <cstdint>

struct CarvingPolygon
{
    uint16_t neighbours[kMaxPolyVerts]; // 0 none, else polygon index + 1
    uint16_t vertices[kMaxPolyVerts];
    uint8_t vertexCount;
    uint8_t status; // 0 taken from the tile, 1 made by carving
};

struct CarvingVertex
{
    float x, y, z;
    bool operator==(const CarvingVertex& o) const { return x == o.x && y == o.y && z == o.z; }
};

// Planes (nx, ny, nz, d); signed distance n.p + d, negative inside.
using CarvingHull = NavTempVector<float>;
// A convex piece's vertex positions in order.
using CarvingPiece = NavTempVector<CarvingVertex>;

class CarvingMesh
{
public:
    static constexpr int kBuckets = 4096;
    static constexpr int kMaxVertices = 65536;

    explicit CarvingMesh(float quantum);

    void Reserve(int vertexCount, int polygonCount);
    // Index of the new vertex, or -1 when the weld chains are full.
    int AddVertexUnwelded(const float* p);
    int WeldVertex(const float* p);
    void AddTilePolygon(const uint16_t* indices, int count, int userValue);
    // False when a vertex could not be added.
    bool AddPolygon(const CarvingPiece& positions, uint8_t status, int userValue);
    CarvingPiece PolygonVertices(int polygon) const;
    // True when any polygon was cut.
    bool Carve(const NavTempVector<CarvingHull>& hulls);
    void Finalize();

    float CellSize() const { return cellSize; }
    CarvingVertex Snap(const CarvingVertex& p) const;
    bool Overflowed() const { return m_Overflow; }

    NavTempVector<CarvingPolygon> polygons;
    NavTempVector<CarvingVertex> vertices;
    NavTempVector<int32_t> userValues;
    NavTempVector<uint16_t> buckets;    // first vertex per bucket, 0xFFFF empty
    NavTempVector<uint16_t> nextVertex; // next vertex in the bucket, 0xFFFF end
    float cellSize;

private:
    int Bucket(const CarvingVertex& snapped) const;
    int Append(const CarvingVertex& snapped);

    bool m_Overflow = false;
};

// Greedy merge of convex pieces in list order (exposed for tests).
void MergeConvex(NavTempVector<CarvingPiece>& pieces);
bool TryMerge(const CarvingPiece& a, const CarvingPiece& b, CarvingPiece& merged);
