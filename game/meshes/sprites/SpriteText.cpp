/*
 * Lays a string out as a row of glyph quads in two stages: the font is bound to an atlas, then the
 * text is measured and built. SpriteFont::Prepare must run before MeasureText or Rebuild, because
 * both read the sprite records it stores in the glyphs. RefreshWith keeps that order for play mode
 * and edit mode alike, while set_Text goes straight to Rebuild and relies on an earlier refresh.
 * Measuring and building share the same glyph checks and size functions, so the alignment offsets
 * fit the quads that are drawn.
 */
#include "game/meshes/sprites/SpriteText.h"

#include "game/meshes/sprites/InterfaceLayout.h"
#include "game/meshes/sprites/InterfaceMeshes.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"

#include <algorithm>

namespace
{
// Gives callers a glyph whose atlasSprite they may dereference. A missing font or sprite raises
// with a message of its own; a character the font lacks raises inside GetGlyph.
SpriteGlyph* CheckedGlyph(SpriteFont* font, char16_t c)
{
    if (!ZozezEngine::IsAlive(font))
        Managed::RaiseNullReference("SpriteText: no font");
    SpriteGlyph* glyph = font->GetGlyph(c);
    if (glyph->atlasSprite == nullptr)
        Managed::RaiseNullReference("SpriteText: the glyph's sprite is not in the atlas");
    return glyph;
}

// The sprite's reference width times the glyph's own factor, in world units: factor 0.5 on a 20
// pixel sprite counts as 10 pixels.
float GlyphWidth(const SpriteGlyph* glyph)
{
    return glyph->widthFactor * float(glyph->atlasSprite->width) * InterfaceLayout::kWorldPerPixel;
}

float GlyphHeight(const SpriteGlyph* glyph)
{
    return glyph->heightFactor * float(glyph->atlasSprite->height) * InterfaceLayout::kWorldPerPixel;
}
} // namespace

void SpriteGlyph::Ctor()
{
    characters = Managed::EmptyString();
    spriteId = Managed::EmptyString();
    widthFactor = 1.0F;
    heightFactor = 1.0F;
}

void SpriteGlyph::CtorWith(System::String* chars, System::String* id, float widthScale, float heightScale)
{
    characters = chars;
    spriteId = id;
    widthFactor = widthScale;
    heightFactor = heightScale;
}

SpriteGlyph* SpriteGlyph::New(const char* chars, const char* id, float widthScale, float heightScale)
{
    auto* glyph = Managed::New<SpriteGlyph>();
    glyph->CtorWith(Managed::NewString(chars), Managed::NewString(id), widthScale, heightScale);
    return glyph;
}

void SpriteFont::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    glyphMap = GlyphMap::New();
    glyphs = GlyphList::New();
}

void SpriteFont::Prepare(SpriteAtlas* atlas)
{
    if (glyphMap == nullptr)
        glyphMap = GlyphMap::New();
    // Emptied first so that the font can be prepared repeatedly; Add would otherwise raise on the
    // characters of the previous run. If a glyph raises midway, the map holds just the glyphs
    // before it.
    glyphMap->Clear();
    if (glyphs == nullptr)
        return;
    for (SpriteGlyph* glyph : *glyphs)
    {
        if (glyph == nullptr)
            Managed::RaiseNullReference();
        // Skipped before the atlas is needed, so a font whose ids are all empty can be prepared
        // without one.
        if (glyph->spriteId == nullptr || Managed::GetStringLength(glyph->spriteId) == 0)
            continue;
        if (atlas == nullptr)
            Managed::RaiseNullReference("SpriteFont: no sprite atlas");
        glyph->atlasSprite = atlas->FindSprite(glyph->spriteId);
        if (glyph->characters == nullptr)
            Managed::RaiseNullReference();
        if (Managed::GetStringLength(glyph->characters) == 0)
            Managed::RaiseIndexOutOfRange();
        // Characters "AB" map to 'A' alone, so a second glyph with "AC" collides with it.
        glyphMap->Add(glyph->characters->Chars()[0], glyph);
        // A glyph whose id the atlas lacks stays in the map without a sprite; it raises in
        // CheckedGlyph once a text uses its character.
        if (glyph->atlasSprite != nullptr)
        {
            glyph->uvCorners = Managed::Array<ZozezEngine::Vector2>::New(4);
            InterfaceMeshes::WriteRectUvs(glyph->uvCorners->Data(), glyph->atlasSprite->uvRect);
        }
    }
}

SpriteGlyph* SpriteFont::GetGlyph(char16_t c)
{
    if (glyphMap == nullptr)
        Managed::RaiseNullReference();
    return glyphMap->get_Item(c);
}

void SpriteText::set_Text(System::String* value)
{
    // The pointer test also covers two nulls; StringEquals runs only when both strings exist.
    if (value == text || (value != nullptr && text != nullptr && Managed::StringEquals(value, text)))
        return;
    // Stored first because Rebuild reads the field. If Rebuild raises, the new text stays, and
    // setting an equal one again returns above without another attempt.
    text = value;
    Rebuild();
}

ZozezEngine::Vector2 SpriteText::MeasureText()
{
    if (text == nullptr)
        Managed::RaiseNullReference("SpriteText: no text");
    float width = 0.0F;
    float height = 0.0F;
    const float spacing = letterSpacing * InterfaceLayout::kWorldPerPixel;
    for (int32_t i = 0; i < text->Length(); ++i)
    {
        const SpriteGlyph* glyph = CheckedGlyph(font, text->Chars()[i]);
        // Spacing follows the last glyph too: widths 2 and 3 with spacing 0.5 measure 6, not 5.5.
        // An empty text measures zero both ways.
        width += GlyphWidth(glyph) + spacing;
        height = std::max(height, GlyphHeight(glyph));
    }
    return ZozezEngine::Vector2(width, height);
}

void SpriteText::Rebuild()
{
    if (text == nullptr)
        Managed::RaiseNullReference("SpriteText: no text");
    const int32_t n = text->Length();
    const ZozezEngine::Vector2 size = MeasureText();
    // With the measured width 6, centring starts at -3 and right alignment at -6. The trailing
    // spacing is part of that width, so the last glyph ends one spacing before the measured end.
    const float startX = horizontalAlign == 2 ? -size.x : horizontalAlign == 1 ? -0.5F * size.x : 0.0F;
    const float startY = verticalAlign == 2 ? -size.y : verticalAlign == 1 ? -0.5F * size.y : 0.0F;
    // Four corners and two triangles for each UTF-16 unit of the text, so quad i owns vertices
    // from 4 * i and indices from 6 * i.
    auto* vertices = Managed::Array<ZozezEngine::Vector3>::New(4 * n);
    auto* uvs = Managed::Array<ZozezEngine::Vector2>::New(4 * n);
    auto* indices = Managed::Array<int32_t>::New(6 * n);
    const float spacing = letterSpacing * InterfaceLayout::kWorldPerPixel;
    float cursor = 0.0F;
    for (int32_t i = 0; i < n; ++i)
    {
        const SpriteGlyph* glyph = CheckedGlyph(font, text->Chars()[i]);
        const float gw = GlyphWidth(glyph);
        const float gh = GlyphHeight(glyph);
        const float dy = glyphAlign == 1 ? (size.y - gh) * 0.5F : glyphAlign == 2 ? size.y - gh : 0.0F;
        const float x0 = startX + cursor;
        const float y0 = startY + dy;
        InterfaceMeshes::WriteQuad(vertices->Data() + 4 * i, x0, y0, x0 + gw, y0 + gh);
        InterfaceMeshes::WriteQuadIndices(indices->Data() + 6 * i, i);
        InterfaceMeshes::WriteSpriteUvs(uvs->Data() + 4 * i, glyph->atlasSprite);
        cursor += gw + spacing;
    }
    // Fetched after the loop, so a character that raises leaves the filter and its mesh untouched.
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    if (!ZozezEngine::IsAlive(filter))
        Managed::RaiseNullReference("SpriteText: the object has no mesh filter");
    ZozezEngine::Mesh* shown = filter->get_sharedMesh();
    // Compares vertices first and reads triangles and UVs only while the arrays before them match.
    // Repeated refreshes with nothing changed therefore create no meshes.
    if (ZozezEngine::IsAlive(shown) && InterfaceMeshes::SameElements(shown->get_vertices(), vertices) &&
        InterfaceMeshes::SameElements(shown->get_triangles(), indices) &&
        InterfaceMeshes::SameElements(shown->get_uv(), uvs))
        return;
    ZozezEngine::Mesh* mesh = ZozezEngine::Mesh::New();
    InterfaceMeshes::Assign(filter, mesh, vertices, indices, uvs);
}

void SpriteText::RefreshWith(SpriteAtlas* atlas)
{
    if (!ZozezEngine::IsAlive(font))
        Managed::RaiseNullReference("SpriteText: no font");
    // Comes before Rebuild, which needs the sprite records set here. The glyphs belong to the
    // font, so other texts using it see the new records too, but their meshes change only at their
    // own rebuild.
    font->Prepare(atlas);
    auto* own = static_cast<ZozezEngine::Renderer*>(get_renderer());
    auto* fontRenderer = static_cast<ZozezEngine::Renderer*>(font->get_renderer());
    if (!ZozezEngine::IsAlive(own) || !ZozezEngine::IsAlive(fontRenderer))
        Managed::RaiseNullReference("SpriteText: the text or its font has no renderer");
    // Replaces whatever material the text's renderer had, since the glyph UVs refer to the texture
    // of the font's material.
    own->set_sharedMaterial(fontRenderer->get_sharedMaterial());
    Rebuild();
}

void SpriteText::RefreshFont()
{
    RefreshWith(SpriteAtlas::get_Instance());
}

void SpriteText::Start()
{
    if (!InterfaceMeshes::IsEditMode())
        RefreshFont();
}

void SpriteText::OnDestroy()
{
    auto* filter = GetComponent<ZozezEngine::MeshFilter>();
    if (ZozezEngine::IsAlive(filter))
        InterfaceMeshes::DestroyMesh(filter->get_sharedMesh());
}

void SpriteText::EditorRefresh()
{
    if (!InterfaceMeshes::IsEditMode())
        return;
    if (!ZozezEngine::IsAlive(editAtlas))
        editAtlas = SpriteAtlas::FromPrefab();
    // Runs even when no atlas was found; Prepare then raises at the first glyph that has a sprite
    // id.
    RefreshWith(editAtlas);
}

void SpriteText::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::MeshFilter, ZozezEngine::MeshRenderer>(attribute);
}
