/*
 * Connects a ground surface to the boundary geometry in SurfaceShape. It keeps no geometry of its
 * own: the methods read the surface's current boundary or node positions when called, so results
 * follow later edits. The owner must be set through New before any other call.
 */
#include "game/meshes/ground/SurfaceBounds.h"

#include "game/meshes/ground/GroundSurface.h"
#include "managed/engine/Debug.h"

#include <string>

using ZozezEngine::Vector2;

SurfaceBounds* SurfaceBounds::New(GroundSurface* owner)
{
    auto* bounds = Managed::New<SurfaceBounds>();
    bounds->surface = owner;
    return bounds;
}

void SurfaceBounds::FitToNodes()
{
    const std::vector<Vector2> positions = surface->NodePositions();
    SurfaceShape::FitToNodes(surface->boundary, positions.data(), static_cast<int32_t>(positions.size()));
}

void SurfaceBounds::Clamp(Vector2& point)
{
    SurfaceShape::Clamp(surface->boundary, point);
}

Managed::Array<Vector2>* SurfaceBounds::GetCorners()
{
    const std::array<Vector2, 5> corners = SurfaceShape::GetCorners(surface->boundary);
    // Corner i to corner i + 1 is side i in PointOnSide's numbering, and the repeated first corner
    // closes side 3.
    auto* result = Managed::Array<Vector2>::New(5);
    for (int32_t i = 0; i < 5; ++i)
        result->Data()[i] = corners[static_cast<size_t>(i)];
    return result;
}

Vector2 SurfaceBounds::PointOnSide(Vector2 point, int32_t side)
{
    Vector2 result;
    // A bad side is only logged, so the caller still gets a value and carries on.
    if (!SurfaceShape::PointOnSide(surface->boundary, point, side, result))
        ZozezEngine::Debug::Log(
            Managed::NewString(("GroundSurface: no boundary side " + std::to_string(side)).c_str()));
    return result;
}

bool SurfaceBounds::CrossesCurve(int32_t first, int32_t last, Vector2 a, Vector2 b)
{
    const std::vector<Vector2> positions = surface->NodePositions();
    return SurfaceShape::CrossesCurve(surface->MakeCurve(positions), first, last, a, b);
}

int32_t SurfaceBounds::ProjectToBoundary(Vector2& point, int32_t first, int32_t last)
{
    const std::vector<Vector2> positions = surface->NodePositions();
    return SurfaceShape::ProjectToBoundary(surface->MakeCurve(positions), point, first, last);
}

int32_t SurfaceBounds::ProjectStart(Vector2& point)
{
    // The range starts at 1 so that the start node is not tested against itself: with 4 nodes it
    // is 1 to 3, while ProjectEnd passes 0 to 2.
    return ProjectToBoundary(point, 1, surface->Nodes()->get_Count() - 1);
}

int32_t SurfaceBounds::ProjectEnd(Vector2& point)
{
    return ProjectToBoundary(point, 0, surface->Nodes()->get_Count() - 2);
}
