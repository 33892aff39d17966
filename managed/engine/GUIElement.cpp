#include "managed/engine/GUIElement.h"

namespace ZozezEngine
{
Texture* GUITexture::get_texture()
{
    using Fn = Texture* (*)(GUITexture*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GUITexture::get_texture()")(this);
}

void GUITexture::set_texture(Texture* value)
{
    using Fn = void (*)(GUITexture*, Texture*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GUITexture::set_texture(ZozezEngine.Texture)")(this, value);
}

void GUIText::set_text(System::String* value)
{
    using Fn = void (*)(GUIText*, System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GUIText::set_text(System.String)")(this, value);
}

void GUIText::set_pixelOffset(Vector2 value)
{
    using Fn = void (*)(GUIText*, Vector2*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GUIText::INTERNAL_CALL_Internal_SetPixelOffset(ZozezEngine.GUIText,"
                       "ZozezEngine.Vector2&)")
    (this, &value);
}

void GUIText::set_alignment(int32_t value)
{
    using Fn = void (*)(GUIText*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GUIText::set_alignment(ZozezEngine.TextAlignment)")(this, value);
}

void GUIText::set_anchor(int32_t value)
{
    using Fn = void (*)(GUIText*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.GUIText::set_anchor(ZozezEngine.TextAnchor)")(this, value);
}

GUIElement* GUILayer::HitTest(Vector3 screenPosition)
{
    using Fn = GUIElement* (*)(GUILayer*, Vector3*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.GUILayer::INTERNAL_CALL_HitTest(ZozezEngine.GUILayer,"
                              "ZozezEngine.Vector3&)")(this, &screenPosition);
}
} // namespace ZozezEngine
