#pragma once
// ZozezEngine.Font: a font asset's material, size, dynamic flag and character coverage.
// Main thread.

#include "managed/engine/Material.h"
#include "managed/engine/Object.h"
#include "managed/engine/Rect.h"

namespace ZozezEngine
{
class Font;

// One glyph as fonts exchange it: character, texture and vertex rectangles, advance, size,
// style and whether the glyph lies rotated in the texture.
struct CharacterInfo
{
    ZZ_STRUCT(CharacterInfo);

public:
    ZZ_FIELD(int32_t, index);
    ZZ_FIELD(Rect, uv);
    ZZ_FIELD(Rect, vert);
    ZZ_FIELD(float, width);
    ZZ_FIELD(int32_t, size);
    ZZ_FIELD(int32_t, style);
    ZZ_FIELD(bool, flipped);
};

// void () : a font's own rebuild callback.
class FontTextureRebuildCallback : public System::MulticastDelegate
{
    ZZ_CLASS_EX(FontTextureRebuildCallback, System::MulticastDelegate,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// void (Font) : the process-wide texture-rebuilt event.
class FontTextureRebuiltHandler : public System::MulticastDelegate
{
    ZZ_CLASS_EX(FontTextureRebuiltHandler, System::MulticastDelegate,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class Font : public Object
{
    ZZ_CLASS_EX(Font, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_FIELD(FontTextureRebuildCallback*, m_FontTextureRebuildCallback);
    ZZ_STATIC_FIELD(FontTextureRebuiltHandler*, textureRebuilt);

    // Combine or remove a handler of the event; a delegate of another type raises InvalidCastException.
    static void add_textureRebuilt(System::Delegate* value);
    ZZ_METHOD(add_textureRebuilt);
    static void remove_textureRebuilt(System::Delegate* value);
    ZZ_METHOD(remove_textureRebuilt);
    // Called by the engine when a font's glyph texture was rebuilt: the event with the font,
    // then (null font: NullReferenceException) the font's own callback.
    static void InvokeTextureRebuilt_Internal(Font* font);
    ZZ_METHOD(InvokeTextureRebuilt_Internal);

    Material* get_material();
    ZZ_METHOD(get_material);
    bool HasCharacter(char16_t c);
    ZZ_METHOD(HasCharacter);
    // Rendered from a font file at run time.
    bool get_dynamic();
    ZZ_METHOD(get_dynamic);
    int32_t get_fontSize();
    ZZ_METHOD(get_fontSize);
};
} // namespace ZozezEngine
