#pragma once
// ZozezEngine.UI.RawImage: draws any texture as one quad over its rect, showing the part of
// the texture its UV rectangle selects (which may tile or flip it). Main thread.

#include "managed/engine/Attributes.h"
#include "managed/ui/MaskableGraphic.h"

namespace ZozezEngine::UI
{
class RawImage : public MaskableGraphic
{
    ZZ_CLASS(RawImage, MaskableGraphic);
    ZZ_ADD_COMPONENT_MENU("UI/Raw Image", 0);

public:
    ZZ_FIELD(ZozezEngine::Texture*, m_Texture);
    ZZ_FORMERLY_SERIALIZED_AS("m_Tex");
    ZZ_FIELD(ZozezEngine::Rect, m_UVRect);

    void Ctor()
    {
        MaskableGraphic::Ctor();
        m_UVRect = ZozezEngine::Rect(0.0F, 0.0F, 1.0F, 1.0F);
    }
    ZZ_CONSTRUCTOR(Ctor);

    ZozezEngine::Texture* get_texture() const { return m_Texture; }
    ZZ_METHOD(get_texture);
    void set_texture(ZozezEngine::Texture* value);
    ZZ_METHOD(set_texture);
    ZozezEngine::Rect get_uvArea() const { return m_UVRect; }
    ZZ_METHOD(get_uvArea);
    void set_uvArea(ZozezEngine::Rect value);
    ZZ_METHOD(set_uvArea);

    // The texture when there is one, else the white texture.
    ZozezEngine::Texture* get_mainTexture();
    ZZ_METHOD(get_mainTexture);
    void SetNativeSize();
    ZZ_METHOD(SetNativeSize);
    // One quad; an odd pixel count narrows it as if the texture were padded to an even size.
    void FillVertices(VertexList* vbo);
    ZZ_METHOD(FillVertices);
};
} // namespace ZozezEngine::UI
