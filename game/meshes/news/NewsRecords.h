#pragma once
// The news panel's records: glyphs, atlases and the bitmap font read from downloaded
// descriptions, the images the layout places, and the document's configuration and items.
// Descriptions are untrusted: a parse that meets malformed data reports failure with a reason
// instead of raising. Main thread.

#include "managed/engine/Color.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Rect.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector4.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Dictionary.h"

#include <cstdint>
#include <string>

// A rectangle of a picture: uvRect (left, top, right, bottom over the picture's size, top
// counted from the picture's top), pixelRect (x, y, w, h) and the pivot or baseline offset.
struct NewsGlyph
{
    ZZ_STRUCT(NewsGlyph);

public:
    ZZ_FIELD(ZozezEngine::Vector4, uvRect);
    ZZ_FIELD(ZozezEngine::Vector4, pixelRect);
    ZZ_FIELD(ZozezEngine::Vector2, offset);

    static NewsGlyph Create(int32_t x, int32_t y, int32_t w, int32_t h, int32_t offsetX, int32_t offsetY,
                            int32_t textureWidth, int32_t textureHeight);
};
static_assert(sizeof(NewsGlyph) == 40);

class NewsAtlas : public System::Object
{
    ZZ_CLASS(NewsAtlas, System::Object);

public:
    using FrameMap = System::Collections::Generic::Dictionary<System::String*, NewsGlyph>;
    ZZ_FIELD(FrameMap*, frames);
    ZZ_FIELD(ZozezEngine::Texture2D*, texture);
    ZZ_FIELD(ZozezEngine::Material*, material);

    static NewsAtlas* New();
    // Stores the frame under its name over the texture's size (replacing one of that name).
    void AddFrame(System::String* name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pivotX, int32_t pivotY);
    // Reads a description of either format; creates the material. False with a reason for
    // malformed data.
    bool Parse(const std::string& description, ZozezEngine::Texture2D* picture, std::string& error);
    // Destroys the texture and the material.
    void Destroy();
};

class NewsFont : public System::Object
{
    ZZ_CLASS(NewsFont, System::Object);

public:
    using GlyphMap = System::Collections::Generic::Dictionary<int32_t, NewsGlyph>;
    ZZ_FIELD(int32_t, readPos);
    ZZ_FIELD(System::ByteArray*, bytes);
    ZZ_FIELD(System::String*, name);
    ZZ_FIELD(ZozezEngine::Material*, material);
    ZZ_FIELD(int32_t, spacing);
    ZZ_FIELD(int32_t, ascent);
    ZZ_FIELD(int32_t, descent);
    ZZ_FIELD(GlyphMap*, glyphs);

    static NewsFont* New();
    // Big-endian reads at readPos, advancing it (the 16-bit one signed); past the data they
    // raise the index error.
    int32_t ReadBigEndian32();
    int32_t ReadBigEndian16();
    bool Parse(System::ByteArray* description, ZozezEngine::Texture2D* picture, std::string& error);
    // Sum of the glyph widths plus (length - 1) spacings; a character without a glyph raises
    // KeyNotFoundException.
    int32_t MeasureText(const std::u16string& text);
    // One mesh of all characters centred on cx, lines up on cy, at depth z.
    ZozezEngine::Mesh* BuildTextMesh(const std::u16string& text, float cx, float cy, float z);
    void Destroy();
};

class NewsImage : public System::Object
{
    ZZ_CLASS(NewsImage, System::Object);

public:
    ZZ_FIELD(ZozezEngine::Material*, material);
    ZZ_FIELD(ZozezEngine::Vector4, uvRect);
    ZZ_FIELD(ZozezEngine::Rect, rect);
    ZZ_FIELD(ZozezEngine::Vector2, pivot);
    ZZ_FIELD(ZozezEngine::Mesh*, mesh);

    static NewsImage* New(NewsAtlas* atlas, const NewsGlyph& frame);
    // The placed rectangle holds the point: left and top edges inside, right and bottom out.
    bool Contains(float x, float y) const;
};

class NewsItemData : public System::Object
{
    ZZ_CLASS(NewsItemData, System::Object);

public:
    ZZ_FIELD(System::String*, itemId);
    ZZ_FIELD(System::String*, installedImage);
    ZZ_FIELD(System::String*, olderImage);
    ZZ_FIELD(System::String*, notInstalledImage);
    ZZ_FIELD(System::String*, appScheme);
    ZZ_FIELD(System::String*, schemeVariant);
    ZZ_FIELD(System::String*, storeId);
    ZZ_FIELD(System::String*, clickId);
};

class NewsItem : public System::Object
{
    ZZ_CLASS(NewsItem, System::Object);

public:
    ZZ_FIELD(NewsItemData*, data);
    ZZ_FIELD(int32_t, installState);

    static NewsItem* New();
};

class NewsConfig : public System::Object
{
    ZZ_CLASS(NewsConfig, System::Object);

public:
    ZZ_FIELD(int32_t, columns);
    ZZ_FIELD(float, rowGapFactor);
    ZZ_FIELD(int32_t, rows);
    ZZ_FIELD(float, slideEase);
    ZZ_FIELD(float, extraNumber1);
    ZZ_FIELD(ZozezEngine::Color, dimColor);
    ZZ_FIELD(float, panelHeightFraction);
    ZZ_FIELD(float, panelPlacement);
    ZZ_FIELD(System::String*, backgroundImage);
    ZZ_FIELD(System::String*, decorationPrefix);
    ZZ_FIELD(System::String*, tabImage);
    ZZ_FIELD(System::String*, badgeImage);
    ZZ_FIELD(System::String*, notInstalledOverlay);
    ZZ_FIELD(System::String*, olderOverlay);
    ZZ_FIELD(System::String*, extraText);
    ZZ_FIELD(System::String*, dotImage);
    ZZ_FIELD(System::String*, currentDotImage);
    ZZ_FIELD(float, dotSpacingFactor);
    ZZ_FIELD(float, pageSpringRate);
    ZZ_FIELD(float, extraNumber2);
};

namespace NewsMeshes
{
// A quad mesh over the four corners (in their order) with the four UVs, triangles (0, 1, 2)
// and (2, 3, 0), uploaded and no longer readable.
ZozezEngine::Mesh* BuildQuad(const ZozezEngine::Vector3 corners[4], const ZozezEngine::Vector2 uvs[4]);
// A material of the sprite shader showing the texture.
ZozezEngine::Material* NewSpriteMaterial(ZozezEngine::Texture* texture);
void DestroyObject(ZozezEngine::Object* object);
} // namespace NewsMeshes
