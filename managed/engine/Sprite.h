/*
 * Gives scripts read access to sprites and lets them choose the sprite of a renderer. Sprite
 * reports its own properties, SpriteRenderer gets and sets its sprite, and DataUtility answers
 * questions about a sprite passed as an argument. The classes declare no fields of their own, so
 * the values come from the engine.
 */
#pragma once
// ZozezEngine.Sprite, ZozezEngine.SpriteRenderer and ZozezEngine.Sprites.DataUtility (the UV
// rectangles, padding and minimum size the UI system reads). Main thread.

#include "managed/engine/Object.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector4.h"

namespace ZozezEngine
{
class Sprite : public Object
{
    ZZ_CLASS_EX(Sprite, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    Rect get_rect();
    ZZ_METHOD(get_rect);
    // ZozezException for a tightly packed sprite.
    Rect get_textureRect();
    ZZ_METHOD(get_textureRect);
    // Left, bottom, right, top.
    Vector4 get_border();
    ZZ_METHOD(get_border);
    float get_pixelsPerUnit();
    ZZ_METHOD(get_pixelsPerUnit);
    Texture2D* get_texture();
    ZZ_METHOD(get_texture);
};

class SpriteRenderer : public Renderer
{
    ZZ_CLASS_EX(SpriteRenderer, Renderer, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    Sprite* get_sprite();
    ZZ_METHOD(get_sprite);
    // The one setter here: the pointer goes straight to the engine, and get_sprite asks the engine
    // for it again.
    void set_sprite(Sprite* value);
    ZZ_METHOD(set_sprite);
};

namespace Sprites
{
ZZ_MANAGED_NAMESPACE("ZozezEngine.Sprites");

// Sealed and abstract together is how .NET marks a static class: it can't be created or derived
// from, so its methods are static and take the sprite as a parameter.
class DataUtility : public System::Object
{
    ZZ_CLASS_EX(DataUtility, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSealed | Managed::kTypeAttrAbstract);

public:
    static Vector4 GetInnerUV(Sprite* sprite);
    ZZ_METHOD(GetInnerUV);
    static Vector4 GetOuterUV(Sprite* sprite);
    ZZ_METHOD(GetOuterUV);
    static Vector4 GetPadding(Sprite* sprite);
    ZZ_METHOD(GetPadding);
    static Vector2 GetMinSize(Sprite* sprite);
    ZZ_METHOD(GetMinSize);
};
} // namespace Sprites
} // namespace ZozezEngine
