#include "managed/engine/Sprite.h"

namespace ZozezEngine
{
namespace
{
using SpriteRectFn = void (*)(Sprite*, Rect*);
using SpriteVectorFn = Vector4 (*)(Sprite*);
} // namespace

Rect Sprite::get_rect()
{
    Rect value{};
    ZZ_ENGINE_CALL(SpriteRectFn, "ZozezEngine.Sprite::INTERNAL_get_rect(ZozezEngine.Rect&)")(this, &value);
    return value;
}

Rect Sprite::get_textureRect()
{
    Rect value{};
    ZZ_ENGINE_CALL(SpriteRectFn, "ZozezEngine.Sprite::INTERNAL_get_textureRect(ZozezEngine.Rect&)")(this, &value);
    return value;
}

Vector4 Sprite::get_border()
{
    using Fn = void (*)(Sprite*, Vector4*);
    Vector4 value{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Sprite::INTERNAL_get_border(ZozezEngine.Vector4&)")(this, &value);
    return value;
}

float Sprite::get_pixelsPerUnit()
{
    using Fn = float (*)(Sprite*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Sprite::get_pixelsPerUnit()")(this);
}

Texture2D* Sprite::get_texture()
{
    using Fn = Texture2D* (*)(Sprite*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Sprite::get_texture()")(this);
}

Sprite* SpriteRenderer::get_sprite()
{
    using Fn = Sprite* (*)(SpriteRenderer*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.SpriteRenderer::GetSprite_INTERNAL()")(this);
}

void SpriteRenderer::set_sprite(Sprite* value)
{
    using Fn = void (*)(SpriteRenderer*, Sprite*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.SpriteRenderer::SetSprite_INTERNAL(ZozezEngine.Sprite)")(this, value);
}

namespace Sprites
{
Vector4 DataUtility::GetInnerUV(Sprite* sprite)
{
    return ZZ_ENGINE_CALL(SpriteVectorFn, "ZozezEngine.Sprites.DataUtility::GetInnerUV(ZozezEngine.Sprite)")(sprite);
}

Vector4 DataUtility::GetOuterUV(Sprite* sprite)
{
    return ZZ_ENGINE_CALL(SpriteVectorFn, "ZozezEngine.Sprites.DataUtility::GetOuterUV(ZozezEngine.Sprite)")(sprite);
}

Vector4 DataUtility::GetPadding(Sprite* sprite)
{
    return ZZ_ENGINE_CALL(SpriteVectorFn, "ZozezEngine.Sprites.DataUtility::GetPadding(ZozezEngine.Sprite)")(sprite);
}

Vector2 DataUtility::GetMinSize(Sprite* sprite)
{
    using Fn = void (*)(Sprite*, Vector2*);
    Vector2 value{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Sprites.DataUtility::Internal_GetMinSize(ZozezEngine.Sprite,ZozezEngine.Vector2&)")
    (sprite, &value);
    return value;
}
} // namespace Sprites
} // namespace ZozezEngine
