#pragma once
// TerrainRecordMesh: the mesh arrays of a level's terrain-piece record: the fill (texture
// coordinates from the piece's texture origin and tile size), the edge strip (alternating
// red marks and coordinates running along its length) and the collider ring around the fill
// (the ground surfaces' collider band). Indices are the record's own, checked when it was
// read. No engine state; any thread.

#include "game/levels/LevelData.h"
#include "game/meshes/ground/SurfaceShape.h"

struct TerrainRecordMesh
{
    // Fill vertices at z = 0 with uv = (p - origin) * (1 / tile) per axis.
    static SurfaceEdgeMesh BuildFill(const TerrainMeshRecord& record, ZozezEngine::Vector2 textureOrigin,
                                     ZozezEngine::Vector2 tileSize);
    // Strip vertices at z = -0.01; vertex i has red (i + 1) mod 2; pair j has uv (length up to
    // vertex 2j, j), the first pair and an odd last vertex (0, 0).
    static SurfaceEdgeMesh BuildOutline(const TerrainMeshRecord& record);
    // The closed wall along the fill vertices, collider depth deep, open front and back.
    static SurfaceColliderMesh BuildCollider(const TerrainMeshRecord& fill);
    // R, G, B, A from the high byte down, each over 255.
    static ZozezEngine::Color FillColour(uint32_t packed);

    static constexpr float kOutlineDepth = -0.01F;
};
