/*
 * Forwards the accessors of the screen-space texture and text elements, and the layer's hit test,
 * straight to the engine's native calls, with the object itself first.
 */
#include "managed/engine/GUIElement.h"

#include "managed/engine/calls/GUIElementCalls.h"

namespace ZozezEngine
{
Texture* GUITexture::get_texture()
{
    return Calls::GUITexture_get_texture(this);
}

void GUITexture::set_texture(Texture* value)
{
    Calls::GUITexture_set_texture(this, value);
}

void GUIText::set_text(System::String* value)
{
    Calls::GUIText_set_text(this, value);
}

void GUIText::set_pixelOffset(Vector2 value)
{
    // Vectors go to the native call as the address of this by-value parameter, which ends with the
    // method.
    Calls::GUIText_INTERNAL_CALL_Internal_SetPixelOffset(this, &value);
}

void GUIText::set_alignment(int32_t value)
{
    Calls::GUIText_set_alignment(this, value);
}

void GUIText::set_anchor(int32_t value)
{
    Calls::GUIText_set_anchor(this, value);
}

GUIElement* GUILayer::HitTest(Vector3 screenPosition)
{
    return Calls::GUILayer_INTERNAL_CALL_HitTest(this, &screenPosition);
}
} // namespace ZozezEngine
