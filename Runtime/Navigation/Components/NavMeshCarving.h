#pragma once
// Cuts the boxes of carving obstacles out of the loaded mesh. Each frame it finds the
// obstacles that moved beyond their thresholds, restores every tile they overlap now or
// overlapped before from the baked set, carves all overlapping obstacles into it in a
// fixed order and puts the rebuilt tile back into its slot. Main thread.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/detail/NavTempAllocator.h"

#include <cstdint>
#include <vector>

class NavMesh;
class NavMeshObstacle;

struct CarvingRecord
{
    Matrix4x4f matrix;
    Vector3f halfExtents;
    Vector3f boundsMin;
    Vector3f boundsMax;
    NavMeshObstacle* owner;
};

struct CarvingBounds
{
    float min[3];
    float max[3];
};

// One obstacle as carved into a tile.
struct CarveObstacle
{
    CarvingBounds bounds;
    Vector3f halfExtents;
    Matrix4x4f matrix;
};


class NavMeshCarving
{
public:
    int AddObstacle(NavMeshObstacle* owner);
    void RemoveObstacle(int& index);
    // True when at least one tile was restored.
    bool Update();
    // The same on an explicit asset (the scene's when called through Update).
    bool UpdateAsset(NavMesh* asset);

    const std::vector<CarvingRecord>& GetRecords() const { return records; }

private:
    bool UpdateTiles(NavMesh& asset, const NavTempVector<int>& changed);

    std::vector<CarvingRecord> records;
    std::vector<CarvingBounds> oldBounds;
};

// Hull of an obstacle box widened by the agent box (radius r, height h) as planes (normal
// x, y, z, offset; signed distance negative inside); false for a degenerate axis.
// Coordinates relative to centre.
bool BuildHull(const Matrix4x4f& matrix, const Vector3f& halfExtents, const CarvingBounds& bounds,
                    const float* centre, float r, float h, NavTempVector<float>& planes);
// Carves the obstacles, in the given order, into the tile in place; false when the tile
// was left as it was. The list, the hulls and the carving mesh are scratch of the caller's
// thread (temporary label).
bool CarveTile(dtNavMesh* mesh, dtMeshTile* tile, const NavTempVector<CarveObstacle>& obstacles);
