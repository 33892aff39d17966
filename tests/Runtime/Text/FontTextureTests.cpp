// The dynamic font texture: packing positions, pixel placement on both upload paths,
// rotated glyphs, rebuilds that keep this frame's glyphs, growth and its limit, and
// the rebuild notifications.

#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontGlyphAtlas.h"
#include "tests/Runtime/Text/TextTestSupport.h"
#include "tests/support/LogCapture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// The atlas and the font have to use the same id; the test for a missing texture uses 999, for
// which it adds no atlas.
constexpr int32_t kTextureID = 501;

// Copies the text into the 16-bit units that CacheFontForText takes and passes its result through.
// Size 0 and style 0 ask for the font's own size in the plain style.
bool Cache(Font& font, const std::u16string& text, int32_t size = 0, int32_t style = 0,
           const std::vector<TextFormatChange>& changes = {})
{
    std::vector<uint16_t> units(text.begin(), text.end());
    return font.CacheFontForText(units.data(), int32_t(units.size()), size, style, changes);
}

// The glyph's coverage as FreeType renders it, rows top first.
std::vector<uint8_t> ReferenceBitmap(const char* path, uint32_t code, int32_t size, int32_t& width, int32_t& rows)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    FT_New_Face(library, path, 0, &face);
    // A width of 0 tells FreeType to use the height for both directions.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    // Hinting would move the outline's edges, and the tests compare this coverage byte for byte
    // with what the font stored.
    FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
    width = int32_t(face->glyph->bitmap.width);
    rows = int32_t(face->glyph->bitmap.rows);
    std::vector<uint8_t> pixels;
    // Rows in the FreeType bitmap are pitch bytes apart, which can be more than the width. Copying
    // them one by one packs the result, so pixel (x, y) is at y * width + x.
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels.push_back(face->glyph->bitmap.buffer[y * face->glyph->bitmap.pitch + x]);
    // The bitmap belongs to the face's glyph slot, so the pixels are copied out before the face is
    // released, and the face goes before its library.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return pixels;
}
} // namespace

TEST(FontTexture, GlyphPixelsLandInsideTheirPaddedRectangle)
{
    for (bool keepsImages : {false, true})
    {
        SCOPED_TRACE(keepsImages ? "image kept and uploaded" : "straight to the device");
        TextHookScope hooks;
        TextHookScope::keepsImages = keepsImages;
        MemoryGlyphAtlas& atlas = hooks.AddAtlas(kTextureID);
        FontScope fonts;
        Font* font = fonts.Make();
        font->SetConvertCase(Font::kDynamicConvertCase);
        font->SetFontSize(20);
        font->SetTextureID(kTextureID);
        font->SetCharacterPadding(2);
        font->SetFontData(ReadFontFile(kDejaVuSansPath));
        font->AwakeFromLoad(kAwakeCreatedFromCode);
        // The expectations below convert between texels and texture coordinates with a fixed 256,
        // so another width ends the test here.
        ASSERT_EQ(atlas.GetDataWidth(), 256);
        EXPECT_EQ(atlas.KeepsImage(), keepsImages);
        EXPECT_EQ(font->GetPackingRegionSize(), 256) << "8 * 20 rounded up to a power of two is 256";

        ASSERT_TRUE(Cache(*font, u"Bg"));
        int32_t width = 0;
        int32_t rows = 0;
        const std::vector<uint8_t> expected = ReferenceBitmap(kDejaVuSansPath, 'B', 20, width, rows);
        const CharacterInfo* info = font->FindCharacterInfo('B', 0, 0);
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->flipped);
        // The first glyph sits at the region's corner; its pixels start 2 in.
        EXPECT_FLOAT_EQ(info->uv.x, 0.0F);
        // The rectangle starts at the glyph's bottom edge and has a negative height, so y + height
        // is the top edge. With 15 rows, y would be 19 / 256 and the height -19 / 256, which puts
        // the top at 0. The 4 is the padding of 2 on both sides.
        EXPECT_FLOAT_EQ(info->uv.y, float(rows + 4) / 256.0F);
        EXPECT_FLOAT_EQ(info->uv.width, float(width + 4) / 256.0F);
        EXPECT_FLOAT_EQ(info->uv.height, -float(rows + 4) / 256.0F);
        // Collects the comparison in one flag, so a misplaced glyph gives one failure instead of
        // one for each pixel.
        bool samePixels = true;
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < width; ++x)
                samePixels = samePixels && atlas.DevicePixel(x + 2, y + 2) == expected[size_t(y * width + x)];
        EXPECT_TRUE(samePixels);
        for (int32_t x = 0; x < width + 4; ++x)
        {
            EXPECT_EQ(atlas.DevicePixel(x, 0), 0) << "padding row";
            EXPECT_EQ(atlas.DevicePixel(x, 1), 0) << "padding row";
        }
        // The padded quad grows by 2 on each side.
        FreeTypeReference reference(kDejaVuSansPath);
        const FreeTypeReference::Glyph glyph = reference.Render('B', 20);
        // The quad's y is its top edge and its height is negative, so the padding raises y by 2
        // and adds 4 to the height's magnitude.
        EXPECT_EQ(info->vert, Rectf(float(glyph.left - 2), float(glyph.top + 2), float(width + 4), -float(rows + 4)));

        // The second glyph goes to the candidate with the smaller x + y: beside or below.
        const CharacterInfo* second = font->FindCharacterInfo('g', 0, 0);
        ASSERT_NE(second, nullptr);
        const float secondX = second->uv.x * 256.0F;
        const float secondTop = (second->uv.y + second->uv.height) * 256.0F;
        // One texel of spacing is packed along with the padding. The candidates are (rectWidth, 0)
        // beside the first glyph and (0, rectHeight) below it, so comparing x + y means comparing
        // these two numbers, and a tie goes to the place beside it.
        const int32_t rectWidth = width + 1 + 4;
        const int32_t rectHeight = rows + 1 + 4;
        if (rectWidth <= rectHeight)
            EXPECT_EQ(std::lround(secondX), rectWidth);
        else
            EXPECT_EQ(std::lround(secondTop), rectHeight);
    }
}

TEST(FontTexture, WideGlyphsAreStoredRotated)
{
    TextHookScope hooks;
    MemoryGlyphAtlas& atlas = hooks.AddAtlas(kTextureID);
    FontScope fonts;
    Font* font = fonts.MakeDynamic(kDejaVuSansPath, 24, kTextureID);
    ASSERT_TRUE(Cache(*font, u"\u2014"));
    int32_t width = 0;
    int32_t rows = 0;
    const std::vector<uint8_t> expected = ReferenceBitmap(kDejaVuSansPath, 0x2014, 24, width, rows);
    ASSERT_GT(width, rows) << "fixture: the em dash is wider than tall";
    const CharacterInfo* info = font->FindCharacterInfo(0x2014, 0, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->flipped);
    // Only the texture rectangle swaps its sides: its height spans the glyph's width and its width
    // spans the glyph's rows.
    EXPECT_FLOAT_EQ(info->uv.height, -float(width) / 256.0F);
    EXPECT_FLOAT_EQ(info->uv.width, float(rows) / 256.0F);
    EXPECT_FLOAT_EQ(info->vert.width, float(width)) << "the quad keeps the glyph's own shape";
    // Pixel (x, y) of the glyph is at column rows-1-y of row width-1-x.
    const int32_t originX = std::lround(info->uv.x * 256.0F);
    // y + height gives the top row, as the height is negative. No padding is added to the origin,
    // because the texture rectangle measures exactly rows by width.
    const int32_t originY = std::lround((info->uv.y + info->uv.height) * 256.0F);
    bool samePixels = true;
    // For a glyph 5 wide with 2 rows, pixel (0, 0) is expected at column 1 of row 4, and pixel (4,
    // 1) at column 0 of row 0.
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < width; ++x)
            samePixels = samePixels && atlas.DevicePixel(originX + rows - 1 - y, originY + width - 1 - x) ==
                                           expected[size_t(y * width + x)];
    EXPECT_TRUE(samePixels);
}

TEST(FontTexture, FullTextureRebuildsKeepingThisFramesGlyphsThenGrows)
{
    TextHookScope hooks;
    hooks.AddAtlas(kTextureID);
    FontScope fonts;
    Font* font = fonts.MakeDynamic(kDejaVuSansPath, 16, kTextureID);
    // The address of a local variable serves as the scripting object, which gives the font
    // something to send its rebuild notification to.
    int scriptObject = 0;
    font->SetCachedScriptingObject(&scriptObject);

    // The two words are cached in different frames, so the rebuild in frame 4 can tell the glyphs
    // of "xyz" from the older ones of "keep".
    TextHookScope::frame = 3;
    ASSERT_TRUE(Cache(*font, u"keep"));
    TextHookScope::frame = 4;
    ASSERT_TRUE(Cache(*font, u"xyz"));
    EXPECT_TRUE(TextHookScope::scriptCalls.empty());

    // Many large glyphs: 256x256 cannot hold them, nor can one rebuild.
    std::u16string text;
    // The two ranges hold 94 and 192 characters, 286 together. Spread over 256 * 256 texels that
    // leaves about 229 texels each, roughly 15 by 15, for glyphs of size 40.
    for (char16_t c = 0x21; c < 0x7F; ++c)
        text.push_back(c);
    for (char16_t c = 0xC0; c < 0x180; ++c)
        text.push_back(c);
    ASSERT_TRUE(Cache(*font, text, 40));
    EXPECT_GE(font->GetTexHeight(), 512);
    EXPECT_LE(font->GetTexWidth(), font->GetTexHeight()) << "a square texture grows in height first";
    // The whole call sends a single notification, although the texture also had to grow along the
    // way.
    EXPECT_EQ(TextHookScope::scriptCalls, std::vector<std::string>{"InvokeTextureRebuilt_Internal"});
    for (char16_t c : text)
        EXPECT_TRUE(font->HasCharacterInTexture(c, 40, 0)) << int(c);
    // Used this frame before the rebuild: kept. Used in an earlier frame only: gone.
    EXPECT_TRUE(font->HasCharacterInTexture('x', 0, 0));
    // 'x' and 'k' are also in the large text, but at size 40. Asking for size 0 looks up the
    // records from the earlier calls.
    EXPECT_FALSE(font->HasCharacterInTexture('k', 0, 0));
    // The local variable is declared after the font scope and is destroyed before it, so the font
    // must let go of its address first.
    font->SetCachedScriptingObject(nullptr);
}

TEST(FontTexture, GrowthOrderAndLimit)
{
    TextHookScope hooks;
    hooks.AddAtlas(kTextureID);
    FontScope fonts;
    Font* font = fonts.MakeDynamic(kDejaVuSansPath, 16, kTextureID);
    // Starting from 256 by 256, each step doubles one side: the height when both are equal,
    // otherwise the width.
    const std::pair<int32_t, int32_t> sizes[] = {{256, 512}, {512, 512}, {512, 1024}, {1024, 1024}};
    for (const auto& expected : sizes)
    {
        font->GrowTexture(16);
        EXPECT_EQ(std::make_pair(font->GetTexWidth(), font->GetTexHeight()), expected);
    }
    // Eight times the size gives 8 * 16 = 128, already a power of two.
    EXPECT_EQ(font->GetPackingRegionSize(), 128);
    // 8 * 300 = 2400 would round up to 4096, so the region is held at the texture's width of 1024.
    font->GrowTexture(300);
    EXPECT_EQ(font->GetPackingRegionSize(), 1024) << "the region never exceeds the texture width";

    // Past the device's limit the texture is clamped square and the text fails.
    TextHookScope::maxTextureSize = 512;
    LogCapture log;
    // The texture is by now larger than the lowered limit, so the reset itself has to clamp it and
    // report the failure, with one message.
    EXPECT_FALSE(font->ResetCachedTexture());
    EXPECT_EQ(log.Count("Failed to generate dynamic font texture, because all the needed characters do not fit onto "
                        "a single texture. Try using less text or a smaller font size."),
              1);
    EXPECT_EQ(font->GetTexWidth(), 512);
    EXPECT_EQ(font->GetTexHeight(), 512);

    std::u16string text;
    for (char16_t c = 0x21; c < 0x180; ++c)
        text.push_back(c);
    // The range holds 351 codes. In 512 * 512 texels that is about 747 each, roughly 27 by 27,
    // which is too little for glyphs of size 90, and the limit rules out further growth.
    EXPECT_FALSE(Cache(*font, text, 90));
    EXPECT_EQ(font->GetTexWidth(), 512);
    EXPECT_EQ(font->GetTexHeight(), 512);
}

TEST(FontTexture, MissingGlyphsAreRememberedInTheSortedCache)
{
    TextHookScope hooks;
    hooks.AddAtlas(kTextureID);
    FontScope fonts;
    Font* font = fonts.MakeDynamic(kDejaVuSansPath, 16, kTextureID);
    ASSERT_TRUE(Cache(*font, u"\uE0FF"));
    const CharacterInfo* missing = font->FindCharacterInfo(0xE0FF, 0, 0);
    ASSERT_NE(missing, nullptr);
    // A character without a glyph still gets a record, with width 0. That record is what keeps the
    // next request from trying to render it again.
    EXPECT_FLOAT_EQ(missing->width, 0.0F);
    const size_t placed = font->GetPlacedRects().size();
    ASSERT_TRUE(Cache(*font, u"\uE0FF\uE0FF"));
    EXPECT_EQ(font->GetPlacedRects().size(), placed) << "not packed again";
    // The missing glyph is 0 texels wide, and the spacing adds 1.
    EXPECT_EQ(font->GetPlacedRects().back().width, 1) << "only the spacing is packed";
}

TEST(FontTexture, RichTextSizesAndStylesAreCached)
{
    TextHookScope hooks;
    hooks.AddAtlas(kTextureID);
    FontScope fonts;
    Font* font = fonts.MakeDynamic(kDejaVuSansPath, 16, kTextureID);
    const std::u16string text = u"a<size=30>b<b>c</b></size>\x01";
    std::vector<uint16_t> units(text.begin(), text.end());
    std::vector<TextFormatChange> changes;
    // The changes describe positions in these same units, so the text is parsed first and both are
    // passed on together.
    ParseRichText(units.data(), int32_t(units.size()), changes);
    ASSERT_EQ(changes.size(), 4u);
    ASSERT_TRUE(font->CacheFontForText(units.data(), int32_t(units.size()), 0, 0, changes));
    // The text was cached with size 0, yet the lookup with 16 finds it, because the font's own
    // size and 0 share one key.
    EXPECT_TRUE(font->HasCharacterInTexture('a', 16, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('b', 30, 0));
    EXPECT_TRUE(font->HasCharacterInTexture('c', 30, 1));
    // 'c' sits inside both tags and is cached for that combination alone, size 30 with style 1.
    EXPECT_FALSE(font->HasCharacterInTexture('c', 30, 0));
    EXPECT_FALSE(font->HasCharacterInTexture('<', 16, 0)) << "markup characters are not rendered";
    EXPECT_FALSE(font->HasCharacterInTexture(1, 16, 0));
}

TEST(FontTexture, WithoutTextureNothingIsCached)
{
    TextHookScope hooks;
    FontScope fonts;
    Font* font = fonts.MakeDynamic(kDejaVuSansPath, 16, 999);
    // No atlas exists for 999, so the call has to fail and leave the font without records.
    EXPECT_FALSE(Cache(*font, u"abc"));
    EXPECT_TRUE(font->GetCharacterRects().empty());

    // Static fonts hold their glyphs already.
    Font* staticFont = fonts.Make();
    EXPECT_TRUE(Cache(*staticFont, u"abc"));
}

TEST(FontTexture, RectanglesTouchingEdgesAreFree)
{
    TextHookScope hooks;
    hooks.AddAtlas(kTextureID);
    FontScope fonts;
    Font* font = fonts.MakeDynamic(kDejaVuSansPath, 16, kTextureID);
    ASSERT_TRUE(Cache(*font, u"H"));
    const FontPackedRect placed = font->GetPlacedRects().front();
    // A rectangle covers x up to but not including x + width, so one that starts exactly there
    // shares no texel with it. Starting one texel earlier, as in the third check, overlaps.
    EXPECT_TRUE(font->IsRectFree(FontPackedRect{placed.x + placed.width, placed.y, 5, 5}));
    EXPECT_TRUE(font->IsRectFree(FontPackedRect{placed.x, placed.y + placed.height, 5, 5}));
    EXPECT_FALSE(font->IsRectFree(FontPackedRect{placed.x + placed.width - 1, placed.y, 5, 5}));
    EXPECT_FALSE(font->IsRectFree(FontPackedRect{-1, 0, 1, 1}));
    // The right side ends one texel past the region: size - 4 + 5 = size + 1.
    EXPECT_FALSE(font->IsRectFree(FontPackedRect{font->GetPackingRegionSize() - 4, 200, 5, 5}));
}
