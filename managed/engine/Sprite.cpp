/*
 * Reads sprite data through engine calls without caching, so a getter called twice asks the engine
 * twice. Rectangles, the border and the minimum size are written by the call into a local that is
 * then returned; the other values, the UV vectors among them, come back as the call's own result.
 */
#include "managed/engine/Sprite.h"

#include "managed/engine/calls/SpriteCalls.h"

namespace ZozezEngine
{

Rect Sprite::get_rect()
{
    // Zeroed first, so the result is defined even for members the call doesn't write.
    Rect value{};
    Calls::Sprite_INTERNAL_get_rect(this, &value);
    return value;
}

Rect Sprite::get_textureRect()
{
    Rect value{};
    Calls::Sprite_INTERNAL_get_textureRect(this, &value);
    return value;
}

Vector4 Sprite::get_border()
{
    Vector4 value{};
    Calls::Sprite_INTERNAL_get_border(this, &value);
    return value;
}

float Sprite::get_pixelsPerUnit()
{
    return Calls::Sprite_get_pixelsPerUnit(this);
}

Texture2D* Sprite::get_texture()
{
    return Calls::Sprite_get_texture(this);
}

Sprite* SpriteRenderer::get_sprite()
{
    return Calls::SpriteRenderer_GetSprite_INTERNAL(this);
}

void SpriteRenderer::set_sprite(Sprite* value)
{
    Calls::SpriteRenderer_SetSprite_INTERNAL(this, value);
}

namespace Sprites
{
Vector4 DataUtility::GetInnerUV(Sprite* sprite)
{
    return Calls::DataUtility_GetInnerUV(sprite);
}

Vector4 DataUtility::GetOuterUV(Sprite* sprite)
{
    return Calls::DataUtility_GetOuterUV(sprite);
}

Vector4 DataUtility::GetPadding(Sprite* sprite)
{
    return Calls::DataUtility_GetPadding(sprite);
}

Vector2 DataUtility::GetMinSize(Sprite* sprite)
{
    Vector2 value{};
    Calls::DataUtility_Internal_GetMinSize(sprite, &value);
    return value;
}
} // namespace Sprites
} // namespace ZozezEngine
