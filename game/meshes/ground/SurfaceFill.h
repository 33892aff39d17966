#pragma once
// SurfaceFill: the ground's solid body on the fill child, the outline triangulated flat at
// z = 0 (facing -z) with world-aligned UVs, drawn with one fill material. Main thread.

#include "game/meshes/ground/SurfacePart.h"

class SurfaceFill : public SurfacePart
{
    ZZ_CLASS(SurfaceFill, SurfacePart);

public:
    static SurfaceFill* New(GroundSurface* owner);

    void Rebuild();
    ZZ_METHOD(Rebuild);
    void DestroyMesh();
    ZZ_METHOD(DestroyMesh);
    // A new fill material with the surface's fill texture (loaded from the default resource when unset).
    void RebuildMaterial();
    ZZ_METHOD(RebuildMaterial);
    bool HasMesh();
    ZZ_METHOD(HasMesh);
    bool HasNoMaterial();
    ZZ_METHOD(HasNoMaterial);
    ZozezEngine::Vector2 FillUv(ZozezEngine::Vector2 point);
    ZZ_METHOD(FillUv);
};
