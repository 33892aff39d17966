#pragma once
// AtlasTileQuad: one rectangle of cells of a square texture atlas (N x N equal cells, 8 x 8
// unless set) on a quad from (-1, -1) to (1, 1) it builds on its mesh filter; the tile's
// edges are pulled in by half a texel of a 1024-texel atlas. Built at start, and by the
// authoring hook outside play. Main thread.

#include "managed/engine/Mesh.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Vector2.h"

class AtlasTileQuad : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(AtlasTileQuad, ZozezEngine::MonoBehaviour);

public:
    // The texel count the inset is measured in.
    static constexpr int32_t kReferenceTexels = 1024;

    ZZ_FIELD(int32_t, tileX);
    ZZ_FIELD(int32_t, tileY);
    ZZ_FIELD(int32_t, tileWidth);
    ZZ_FIELD(int32_t, tileHeight);
    ZZ_FIELD(int32_t, cellsPerSide);
    ZZ_PRIVATE_FIELD(ZozezEngine::Mesh*, mesh);
    ZZ_PRIVATE_FIELD(bool, built);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    ZozezEngine::Mesh* get_Mesh() { return mesh; }
    ZZ_METHOD(get_Mesh);
    // Once only: a second call keeps the first mesh.
    void BuildQuad(ZozezEngine::MeshFilter* filter);
    ZZ_METHOD(BuildQuad);
    // Nothing before the quad exists, not even the stored values; with a cell count of 0 the
    // values are stored and the coordinates stay, with an error.
    void SetTile(int32_t x, int32_t y, int32_t width, int32_t height);
    ZZ_METHOD(SetTile);
    void SetUv(Managed::Array<ZozezEngine::Vector2>* uvs);
    ZZ_METHOD(SetUv);
    void Start();
    ZZ_METHOD(Start);
    // The authoring hook: does nothing while playing.
    void OnValidate();
    ZZ_METHOD(OnValidate);
};
