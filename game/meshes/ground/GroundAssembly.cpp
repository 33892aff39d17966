#include "game/meshes/ground/GroundAssembly.h"

#include "game/meshes/ground/GroundSurface.h"
#include "game/meshes/ground/PolygonTriangulator.h"

void RegisterGroundClasses(Managed::Image* image)
{
    Managed::RegisterClass<SurfaceNode>(image);
    Managed::RegisterClass<SurfaceTexture>(image);
    Managed::RegisterClass<SurfaceBounds>(image);
    Managed::RegisterClass<SurfacePart>(image);
    Managed::RegisterClass<SurfaceFill>(image);
    Managed::RegisterClass<SurfaceEdge>(image);
    Managed::RegisterClass<PolygonTriangulator>(image);
    Managed::RegisterClass<GroundSurface>(image);
}
