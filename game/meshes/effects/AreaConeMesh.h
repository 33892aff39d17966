#pragma once
// AreaConeMesh: the cone of an area effect: two edges of length `size` opening by
// `coneAngle` from the origin, a straight bottom edge at `baseHeight` and a circular cap that
// touches both edges, as one strip. Its per-frame refresh rebuilds only when the size, angle
// or base height changed. Main thread.

#include "game/meshes/effects/AreaDiscMesh.h"

class AreaConeMesh : public AreaDiscMesh
{
    ZZ_CLASS(AreaConeMesh, AreaDiscMesh);

public:
    // Full opening angle, degrees.
    ZZ_FIELD(float, coneAngle);
    ZZ_FIELD(float, baseHeight);
    // Written by the rebuild.
    ZZ_FIELD(ZozezEngine::Vector3, capCentre);
    ZZ_PRIVATE_FIELD(float, lastAngle);
    ZZ_PRIVATE_FIELD(float, lastBaseHeight);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // An even segment count grows by one (the strip needs a middle quad); nothing when the
    // mesh has 2 * segments vertices and the inputs are those of the last rebuild.
    void Rebuild();
    ZZ_METHOD(Rebuild);
    // Each frame: the rebuild, cheap while nothing changed.
    void Refresh() { Rebuild(); }
    ZZ_METHOD(Refresh);
    void Update() { Refresh(); }
    ZZ_METHOD(Update);
};
