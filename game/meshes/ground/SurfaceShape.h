#pragma once
// SurfaceShape: the geometry of a ground surface computed from plain inputs (nodes,
// boundary, closed flag, strip widths, texture indices): boundary projection, the outline
// polygon, the collider band, the fill and edge-strip meshes and the control-texture
// pixels. The surface's script builders and the level compiler both build from here, so a
// compiled level and a rebuild at run time agree. No engine state; any thread.

#include "managed/engine/Color.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"

#include <array>
#include <cstdint>
#include <vector>

// A surface's curve as the builders read it. nodes points at count positions that outlive
// the calls.
struct SurfaceCurve
{
    const ZozezEngine::Vector2* nodes = nullptr;
    int32_t count = 0;
    ZozezEngine::Rect boundary;
    bool closed = false;
};

struct SurfaceFillMesh
{
    std::vector<ZozezEngine::Vector3> vertices;
    std::vector<ZozezEngine::Vector3> normals;
    std::vector<ZozezEngine::Vector2> uv;
    // Clockwise in the plane (facing -z).
    std::vector<int32_t> triangles;
};

struct SurfaceEdgeMesh
{
    std::vector<ZozezEngine::Vector3> vertices;
    std::vector<ZozezEngine::Vector2> uv;
    std::vector<ZozezEngine::Color> colors;
    std::vector<int32_t> triangles;
};

struct SurfaceColliderMesh
{
    std::vector<ZozezEngine::Vector3> vertices;
    std::vector<int32_t> triangles;
};

// Boundary sides.
enum class SurfaceSide : int32_t
{
    kBottom = 0,
    kLeft = 1,
    kTop = 2,
    kRight = 3,
};

struct SurfaceShape
{
    static constexpr int32_t kTexturesPerControlTexture = 4;

    // (xMax, yMin), (xMin, yMin), (xMin, yMax), (xMax, yMax), (xMax, yMin): entry k + 1 is the
    // corner reached walking from side k to side k + 1.
    static std::array<ZozezEngine::Vector2, 5> GetCorners(const ZozezEngine::Rect& boundary);
    static void Clamp(const ZozezEngine::Rect& boundary, ZozezEngine::Vector2& point);
    // The point moved onto side 0 to 3; false (and (0, 0)) for any other side number.
    static bool PointOnSide(const ZozezEngine::Rect& boundary, ZozezEngine::Vector2 point, int32_t side,
                            ZozezEngine::Vector2& result);
    // Grows the boundary to contain every node; it never shrinks.
    static void FitToNodes(ZozezEngine::Rect& boundary, const ZozezEngine::Vector2* nodes, int32_t count);

    // The segment a-b against curve segments first .. last - 1.
    static bool CrossesCurve(const SurfaceCurve& curve, int32_t first, int32_t last, ZozezEngine::Vector2 a,
                             ZozezEngine::Vector2 b);
    // Moves point onto the nearest side it reaches without crossing curve segments
    // first .. last - 1 (the nearest side at all when none does); returns the side.
    static int32_t ProjectToBoundary(const SurfaceCurve& curve, ZozezEngine::Vector2& point, int32_t first,
                                     int32_t last);
    static int32_t ProjectStart(const SurfaceCurve& curve, ZozezEngine::Vector2& point);
    static int32_t ProjectEnd(const SurfaceCurve& curve, ZozezEngine::Vector2& point);

    // The closed polygon the fill and collider share: end projection, boundary corners,
    // start projection, then the nodes (the nodes alone for a closed curve). Needs two nodes.
    static std::vector<ZozezEngine::Vector2> BuildOutline(const SurfaceCurve& curve);

    // The outline extruded along z from -depth / 2 to depth / 2: 2m vertices, 6m indices.
    static SurfaceColliderMesh BuildColliderBand(const std::vector<ZozezEngine::Vector2>& outline, float depth);
    // Fill UV = (point - offset) / scale per axis.
    static ZozezEngine::Vector2 FillUv(ZozezEngine::Vector2 point, ZozezEngine::Vector2 uvScale,
                                       ZozezEngine::Vector2 uvOffset);
    static SurfaceFillMesh BuildFill(const std::vector<ZozezEngine::Vector2>& outline, ZozezEngine::Vector2 uvScale,
                                     ZozezEngine::Vector2 uvOffset);

    // Inner offset points of the edge strip, one per node (widths[i]: strip width at node i),
    // clamped into the boundary, with crossing runs collapsed. Needs two nodes.
    static std::vector<ZozezEngine::Vector2> ComputeEdgeOffsets(const SurfaceCurve& curve, const float* widths);
    static ZozezEngine::Vector2 StartOffset(const SurfaceCurve& curve, float width);
    static ZozezEngine::Vector2 InnerOffset(const SurfaceCurve& curve, int32_t index, float width);
    static ZozezEngine::Vector2 EndOffset(const SurfaceCurve& curve, float width);
    // The strip between the curve and offsets (one per node).
    static SurfaceEdgeMesh BuildEdgeStrip(const SurfaceCurve& curve, const std::vector<ZozezEngine::Vector2>& offsets);

    // ceil(textureCount / 4).
    static int32_t ControlTextureCount(int32_t textureCount);
    // The next power of two of nodeCount, 1 for 0.
    static int32_t ControlTextureWidth(int32_t nodeCount);
    // Pixel j of control texture controlIndex: channel (t mod 4) set when t div 4 is
    // controlIndex, t = textureIndices[j]; every other channel 0.
    static std::vector<ZozezEngine::Color> ControlPixels(const int32_t* textureIndices, int32_t nodeCount,
                                                         int32_t controlIndex);
};
