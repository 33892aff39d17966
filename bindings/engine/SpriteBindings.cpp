// Internal calls of ZozezEngine.Sprite (rectangles, pixels per unit, texture, border),
// ZozezEngine.SpriteRenderer (the rendered sprite) and ZozezEngine.Sprites.DataUtility
// (UV rectangles, padding and minimum size for the UI). Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"

namespace
{
Sprite& SpriteOf(ScriptingObjectPtr sprite)
{
    return ScriptingObjectToNativeChecked<Sprite>(sprite);
}

void Sprite_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value)
{
    *value = SpriteOf(self).GetRect();
}

float Sprite_Get_Custom_PropPixelsPerUnit(ScriptingObjectPtr self)
{
    return SpriteOf(self).GetPixelsToUnits();
}

ScriptingObjectPtr Sprite_Get_Custom_PropTexture(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(SpriteOf(self).GetTexture());
}

void Sprite_CUSTOM_INTERNAL_get_textureRect(ScriptingObjectPtr self, Rectf* value)
{
    if (!SpriteOf(self).GetTextureRect(*value))
        RaiseZozezException("Sprite is not rectangle-packed. TextureRect is invalid.");
}

void Sprite_CUSTOM_INTERNAL_get_border(ScriptingObjectPtr self, Vector4f* value)
{
    *value = SpriteOf(self).GetBorder();
}

ScriptingObjectPtr SpriteRenderer_CUSTOM_GetSprite_INTERNAL(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(ScriptingObjectToNativeChecked<SpriteRenderer>(self).GetSprite().Get());
}

void SpriteRenderer_CUSTOM_SetSprite_INTERNAL(ScriptingObjectPtr self, ScriptingObjectPtr sprite)
{
    PPtr<Sprite> reference;
    reference.SetInstanceID(GetInstanceIDFromScriptingWrapper(sprite));
    ScriptingObjectToNativeChecked<SpriteRenderer>(self).SetSprite(reference);
}

Vector4f DataUtility_CUSTOM_GetInnerUV(ScriptingObjectPtr sprite)
{
    return SpriteOf(sprite).GetInnerUVs();
}

Vector4f DataUtility_CUSTOM_GetOuterUV(ScriptingObjectPtr sprite)
{
    return SpriteOf(sprite).GetOuterUVs();
}

Vector4f DataUtility_CUSTOM_GetPadding(ScriptingObjectPtr sprite)
{
    return SpriteOf(sprite).GetPadding();
}

void DataUtility_CUSTOM_Internal_GetMinSize(ScriptingObjectPtr sprite, Vector2f* output)
{
    *output = SpriteOf(sprite).GetMinSize();
}
} // namespace

#define ZZ_SPRITE_INTERNAL_CALLS(X)                                                                                    \
    X("ZozezEngine.Sprite::INTERNAL_get_rect", Sprite_CUSTOM_INTERNAL_get_rect)                                        \
    X("ZozezEngine.Sprite::get_pixelsPerUnit", Sprite_Get_Custom_PropPixelsPerUnit)                                    \
    X("ZozezEngine.Sprite::get_texture", Sprite_Get_Custom_PropTexture)                                                \
    X("ZozezEngine.Sprite::INTERNAL_get_textureRect", Sprite_CUSTOM_INTERNAL_get_textureRect)                          \
    X("ZozezEngine.Sprite::INTERNAL_get_border", Sprite_CUSTOM_INTERNAL_get_border)                                    \
    X("ZozezEngine.SpriteRenderer::GetSprite_INTERNAL", SpriteRenderer_CUSTOM_GetSprite_INTERNAL)                      \
    X("ZozezEngine.SpriteRenderer::SetSprite_INTERNAL", SpriteRenderer_CUSTOM_SetSprite_INTERNAL)                      \
    X("ZozezEngine.Sprites.DataUtility::GetInnerUV", DataUtility_CUSTOM_GetInnerUV)                                    \
    X("ZozezEngine.Sprites.DataUtility::GetOuterUV", DataUtility_CUSTOM_GetOuterUV)                                    \
    X("ZozezEngine.Sprites.DataUtility::GetPadding", DataUtility_CUSTOM_GetPadding)                                    \
    X("ZozezEngine.Sprites.DataUtility::Internal_GetMinSize", DataUtility_CUSTOM_Internal_GetMinSize)
ZZ_INTERNAL_CALL_AREA(Sprite, ZZ_SPRITE_INTERNAL_CALLS)
