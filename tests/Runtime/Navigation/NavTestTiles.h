#pragma once
// Small tile blobs for the navigation tests: a grid of quads with detail triangles,
// an optional bounding-volume tree, border codes and off-mesh connectors.

#include "Runtime/Navigation/NavMesh.h"

#include <cstdint>
#include <functional>
#include <vector>

struct NavTestConnector
{
    float start[3];
    float end[3];
    float radius = 1.0f;
    bool bidirectional = true;
    uint8_t side = 255;
    uint8_t area = 0;
    float costOverride = -1.0f;
};

struct NavTestTileDesc
{
    int tileX = 0;
    int tileY = 0;
    int layer = 0;
    float origin[3] = {0.0f, 0.0f, 0.0f};
    float cellX = 1.0f;
    float cellZ = 1.0f;
    int cols = 4;
    int rows = 4;
    bool borders = true;
    bool boundsTree = true;
    float climb = 0.5f;
    float radius = 0.25f;
    // Height of a grid vertex; flat at origin.y when unset.
    std::function<float(float x, float z)> height;
    // Area of cell (c, r); 0 when unset. A negative area makes the cell's flags 0.
    std::function<int(int c, int r)> area;
    std::vector<NavTestConnector> connectors;
};

std::vector<uint8_t> makeNavTestTile(const NavTestTileDesc& desc);

struct NavTestSetEntry
{
    dtTileHandle handle;
    std::vector<uint8_t> data;
};
std::vector<uint8_t> makeNavTestMeshSet(const dtMeshParams& params, const std::vector<NavTestSetEntry>& tiles);

// Polygon index of grid cell (c, r) in a tile made by makeNavTestTile.
inline int navTestCell(const NavTestTileDesc& desc, int c, int r) { return r * desc.cols + c; }

inline dtTileHeader* navTestHeader(std::vector<uint8_t>& tile) { return reinterpret_cast<dtTileHeader*>(tile.data()); }
