/*
 * Turns a terrain record's flat vertices and index list into mesh arrays, keeping nothing between
 * calls. The fill and outline builders emit one vertex per record vertex in the same order, which
 * is what lets the record's indices be copied over unchanged. The collider builder uses the
 * vertices alone, as an outline for SurfaceShape to build its band from.
 */
#include "game/levels/TerrainRecordMesh.h"

#include "game/meshes/ground/SurfaceDefaults.h"

#include <cmath>

using ZozezEngine::Color;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

namespace
{
void CopyTriangles(const TerrainMeshRecord& record, std::vector<int32_t>& triangles)
{
    triangles.assign(record.indices.begin(), record.indices.end());
}
} // namespace

SurfaceEdgeMesh TerrainRecordMesh::BuildFill(const TerrainMeshRecord& record, Vector2 textureOrigin, Vector2 tileSize)
{
    SurfaceEdgeMesh mesh;
    // Both tile sizes must be non-zero. With origin x 2 and tile width 4, a vertex at x 4 gets u =
    // (4 - 2) * 0.25 = 0.5.
    const float inverseX = 1.0F / tileSize.x;
    const float inverseY = 1.0F / tileSize.y;
    mesh.vertices.reserve(record.vertices.size());
    mesh.uv.reserve(record.vertices.size());
    for (const LevelVector2& p : record.vertices)
    {
        mesh.vertices.emplace_back(p.x, p.y, 0.0F);
        mesh.uv.emplace_back((p.x - textureOrigin.x) * inverseX, (p.y - textureOrigin.y) * inverseY);
    }
    CopyTriangles(record, mesh.triangles);
    return mesh;
}

SurfaceEdgeMesh TerrainRecordMesh::BuildOutline(const TerrainMeshRecord& record)
{
    SurfaceEdgeMesh mesh;
    const size_t n = record.vertices.size();
    mesh.vertices.reserve(n);
    mesh.colors.reserve(n);
    for (size_t i = 0; i < n; ++i)
    {
        const LevelVector2& p = record.vertices[i];
        mesh.vertices.emplace_back(p.x, p.y, kOutlineDepth);
        mesh.colors.emplace_back(static_cast<float>((i + 1) % 2), 0.0F, 0.0F, 0.0F);
    }
    // Filled with zeros first because the loop below skips the first pair and, when n is odd, the
    // last vertex.
    mesh.uv.assign(n, Vector2(0.0F, 0.0F));
    float length = 0.0F;
    for (size_t j = 1; j < n / 2; ++j)
    {
        // Length is measured along the even vertices, and both vertices of a pair share it. Even
        // vertices (0, 0), (3, 4) and (3, 10) give pair 1 the uv (5, 1) and pair 2 the uv (11, 2).
        const LevelVector2& a = record.vertices[2 * j];
        const LevelVector2& b = record.vertices[2 * j - 2];
        length += std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
        const Vector2 uv(length, static_cast<float>(j));
        mesh.uv[2 * j] = uv;
        mesh.uv[2 * j + 1] = uv;
    }
    CopyTriangles(record, mesh.triangles);
    return mesh;
}

SurfaceColliderMesh TerrainRecordMesh::BuildCollider(const TerrainMeshRecord& fill)
{
    std::vector<Vector2> outline;
    outline.reserve(fill.vertices.size());
    for (const LevelVector2& p : fill.vertices)
        outline.emplace_back(p.x, p.y);
    return SurfaceShape::BuildColliderBand(outline, SurfaceDefaults::colliderDepth);
}

Color TerrainRecordMesh::FillColour(uint32_t packed)
{
    // For example 0xFF800040 gives red 1, green 128 / 255 = 0.502, blue 0 and alpha 64 / 255 =
    // 0.251.
    auto channel = [packed](int shift) { return static_cast<float>((packed >> shift) & 0xFFu) / 255.0F; };
    return Color(channel(24), channel(16), channel(8), channel(0));
}
