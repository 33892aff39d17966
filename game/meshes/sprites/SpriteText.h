#pragma once
// Sprite fonts and sprite text: SpriteFont maps characters to glyph sprites of the atlas
// (its object's material carries the glyphs' atlas texture); SpriteText draws a string as
// one mesh of glyph quads aligned around its object's origin, with the font object's
// material. A rebuild that changes the arrays makes a fresh mesh and leaves the previous
// one; the mesh the filter shows goes with the component. Main thread.

#include "game/meshes/sprites/InterfaceLayout.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector2.h"

class AtlasSprite;
class SpriteAtlas;

class SpriteGlyph : public System::Object
{
    ZZ_CLASS_EX(SpriteGlyph, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    // Its first character is the one the glyph draws.
    ZZ_FIELD(System::String*, characters);
    // Atlas id of the picture; a glyph with an empty id is left out of the font's map.
    ZZ_FIELD(System::String*, spriteId);
    ZZ_FIELD(float, widthFactor);
    ZZ_FIELD(float, heightFactor);
    // Set when the font is prepared.
    ZZ_FIELD_FLAGS(Managed::Array<ZozezEngine::Vector2>*, uvCorners, InterfaceLayout::kRuntimeState);
    ZZ_FIELD_FLAGS(AtlasSprite*, atlasSprite, InterfaceLayout::kRuntimeState);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void CtorWith(System::String* chars, System::String* id, float widthScale, float heightScale);
    ZZ_METHOD_NAMED(".ctor", CtorWith);
    static SpriteGlyph* New(const char* chars, const char* id, float widthScale = 1.0F, float heightScale = 1.0F);
};

class SpriteFont : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SpriteFont, ZozezEngine::MonoBehaviour);

public:
    using GlyphMap = System::Collections::Generic::Dictionary<char16_t, SpriteGlyph*>;
    using GlyphList = System::Collections::Generic::List<SpriteGlyph*>;

    ZZ_FIELD(GlyphMap*, glyphMap);
    ZZ_FIELD(GlyphList*, glyphs);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // Maps every glyph with a sprite id to its first character with the atlas's record.
    // Two glyphs of one character raise ArgumentException at the second; a glyph with a
    // sprite id and no characters raises IndexOutOfRangeException.
    void Prepare(SpriteAtlas* atlas);
    ZZ_METHOD(Prepare);
    // The glyph of the character; KeyNotFoundException when the font has none.
    SpriteGlyph* GetGlyph(char16_t c);
    ZZ_METHOD(GetGlyph);
};

class SpriteText : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SpriteText, ZozezEngine::MonoBehaviour);
    // Its mesh goes to a mesh filter drawn by a mesh renderer on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&SpriteText::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    ZZ_FIELD(SpriteFont*, font);
    ZZ_FIELD(System::String*, text);
    // 0 text bottom, 1 centre, 2 text top on the origin.
    ZZ_FIELD(int32_t, verticalAlign);
    // 0 text starts, 1 centred, 2 text ends on the origin.
    ZZ_FIELD(int32_t, horizontalAlign);
    // Each glyph within the line height: 0 bottom, 1 centred, 2 top.
    ZZ_FIELD(int32_t, glyphAlign);
    // Reference pixels after every glyph.
    ZZ_FIELD(float, letterSpacing);
    ZZ_FIELD(SpriteAtlas*, editAtlas);

    System::String* get_Text() { return text; }
    ZZ_METHOD(get_Text);
    // A different text (ordinal; none and empty differ) is stored and rebuilt.
    void set_Text(System::String* value);
    ZZ_METHOD(set_Text);

    // (sum of glyph widths plus spacing, tallest glyph) in world units.
    ZozezEngine::Vector2 MeasureText();
    ZZ_METHOD(MeasureText);
    // Builds the glyph quads; keeps the shown mesh when the arrays come out equal. A
    // character without a glyph, a glyph without a sprite or no text raises and keeps it.
    void Rebuild();
    ZZ_METHOD(Rebuild);
    // Play mode: prepares the font with the singleton atlas, takes the font's material and
    // rebuilds.
    void RefreshFont();
    ZZ_METHOD(RefreshFont);

    void Start();
    ZZ_METHOD(Start);
    // Destroys the mesh the filter shows, whichever component built it.
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    // Edit mode only: RefreshFont with the atlas prefab.
    void EditorRefresh();
    ZZ_METHOD(EditorRefresh);

private:
    void RefreshWith(SpriteAtlas* atlas);
};
