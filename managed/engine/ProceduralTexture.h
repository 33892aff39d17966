#pragma once
// ZozezEngine.ProceduralTexture: one generated output of a procedural material. Main thread.

#include "managed/engine/Texture.h"

namespace ZozezEngine
{
class ProceduralTexture : public Texture
{
    ZZ_CLASS_EX(ProceduralTexture, Texture, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // The output's type number in its graph (the one other outputs name as alpha source).
    int32_t GetProceduralOutputType();
    ZZ_METHOD(GetProceduralOutputType);
};
} // namespace ZozezEngine
