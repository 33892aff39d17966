#pragma once
// Bakes a navigation mesh set from triangle geometry: walkable surfaces by slope and agent
// size, cut to a tile grid, as convex polygons of at most six vertices with height detail.

#include "Runtime/Navigation/NavMesh.h"

#include <cstdint>
#include <string>
#include <vector>

struct NavBuildGeometry
{
    std::vector<float> verts; // x, y, z per vertex
    std::vector<int> tris;    // three vertex indices per triangle, counter-clockwise seen from above
};

// A grid of heights, cells of `cellSize`, row-major along z; rows x cols samples.
NavBuildGeometry navGeometryFromHeightmap(const std::vector<float>& heights, int cols, int rows, float cellSize,
                                          const float* origin);

struct NavBuildConnector
{
    float start[3];
    float end[3];
    float radius = 0.5f;
    bool bidirectional = true;
    uint8_t area = 0;
    uint32_t userValue = 0;
};

struct NavBuildSettings
{
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentClimb = 0.4f;
    float maxSlope = 45.0f; // degrees
    int tileSize = 32;      // cells per tile side
    int minRegionArea = 8;  // cells
    int mergeRegionArea = 20;
    float maxEdgeLength = 12.0f;
    float maxEdgeError = 1.3f;
    float detailSampleDistance = 6.0f; // in cells; 0 disables height sampling
    float detailSampleMaxError = 1.0f; // in cell heights
    // Polygon-index room per tile in the handles, at least; carving splits polygons and
    // run-time connections take indices past a tile's polygons.
    int minPolygonsPerTile = 0;
};

struct NavBuildResult
{
    dtMeshParams params{};
    std::vector<std::vector<uint8_t>> tiles; // tile blobs, one per non-empty tile
    std::vector<uint8_t> meshSet;
    std::string error; // empty on success
};

NavBuildResult buildNavMeshSet(const NavBuildGeometry& geometry, const NavBuildSettings& settings,
                               const std::vector<NavBuildConnector>& connectors = {});
