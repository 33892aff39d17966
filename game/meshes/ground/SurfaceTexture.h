#pragma once
// SurfaceTexture: one edge texture of a ground surface with its strip size and the values
// handed to the edge shader. Main thread.

#include "managed/engine/Texture.h"
#include "managed/engine/Vector2.h"

class SurfaceTexture : public System::Object
{
    ZZ_CLASS_EX(SurfaceTexture, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(ZozezEngine::Texture*, texture);
    // x: the texture's repeat length along the curve (the shader gets 1 / x); y: strip width.
    ZZ_FIELD(ZozezEngine::Vector2, size);
    ZZ_FIELD(bool, flag);
    ZZ_FIELD(float, param);

    static SurfaceTexture* New(ZozezEngine::Texture* texture);
    void Ctor(ZozezEngine::Texture* value);
    ZZ_METHOD_NAMED(".ctor", Ctor);
};

// An edge entry of a terrain piece.
using TerrainEdgeEntry = SurfaceTexture;
