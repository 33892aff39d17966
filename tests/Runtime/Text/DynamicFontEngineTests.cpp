// Glyph rendering through FreeType: faces from the font's data, synthetic styles,
// rendering modes, metrics against an independent FreeType reading, and the search
// through system fonts and the built-in font.

#include "Runtime/Text/DynamicFontEngine.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/SystemFonts.h"
#include "tests/support/TestEnvironment.h"
#include "tests/Runtime/Text/TextTestSupport.h"
#include "tests/support/LogCapture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <set>

namespace
{
// Holds what one GetCharacterBitmap call returns. pixels is null when there is nothing to draw and
// is not owned here; the tests read its bytes before rendering another glyph. Rows lie pitch bytes
// apart, which can be more than width.
struct RenderedGlyph
{
    const uint8_t* pixels;
    int32_t width, height, pitch;
    Rectf vert;
    float advance;
};

// Zeroes the result first, so every field has a value even if nothing is rendered. Size 0 means
// the font's own size. In style, 1 is bold and 2 is italic, and 3 asks for both.
RenderedGlyph RenderGlyph(Font& font, uint16_t code, int32_t size, uint32_t style)
{
    RenderedGlyph glyph{};
    glyph.pixels = font.GetCharacterBitmap(glyph.width, glyph.height, glyph.pitch, glyph.vert, glyph.advance, code,
                                           size, style);
    return glyph;
}
} // namespace

TEST(DynamicFontEngine, OwnFaceIsCachedUnderItsFamilyAndStyle)
{
    TextHookScope hooks;
    FontScope fonts;
    Font* bold = fonts.MakeDynamic(kDejaVuSansBoldPath, 16, 0, {"Something"});
    FaceCache& cache = bold->GetFaceCache();
    // The one bold face is entered twice, under its own style and as the regular one, so a plain
    // request for this font also gets the bold face.
    ASSERT_EQ(cache.size(), 2u);
    EXPECT_TRUE(cache.count(FaceKey{"DejaVu Sans", 1}));
    EXPECT_TRUE(cache.count(FaceKey{"DejaVu Sans", 0}));
    // The family name read from the data goes in front of the names the font was given.
    EXPECT_EQ(bold->GetFontNames(), (std::vector<std::string>{"DejaVu Sans", "Something"}));

    // A bold request on a bold face is not stretched again: same size as regular.
    const RenderedGlyph regular = RenderGlyph(*bold, 'H', 32, 0);
    const RenderedGlyph asBold = RenderGlyph(*bold, 'H', 32, 1);
    EXPECT_EQ(asBold.width, regular.width);
}

TEST(DynamicFontEngine, GlyphMetricsMatchFreeType)
{
    TextHookScope hooks;
    FontScope fonts;
    Font* font = fonts.MakeDynamic(kDejaVuSansPath, 24, 0);
    // A nonzero ascent makes its effect visible: it is subtracted from the bitmap's top, so a top
    // of 18 would give a vert.y of 15.
    font->SetAscent(3.0F);
    FreeTypeReference reference(kDejaVuSansPath);
    for (uint16_t code : {uint16_t('g'), uint16_t('H'), uint16_t('1'), uint16_t(0x00E9)})
    {
        const RenderedGlyph glyph = RenderGlyph(*font, code, 0, 0);
        const FreeTypeReference::Glyph expected = reference.Render(code, 24);
        ASSERT_NE(glyph.pixels, nullptr) << code;
        EXPECT_EQ(glyph.width, expected.width) << code;
        EXPECT_EQ(glyph.height, expected.rows) << code;
        EXPECT_GE(glyph.pitch, glyph.width);
        // The rect starts at the top edge and its height is negative, so it runs down to the
        // bottom of the glyph.
        EXPECT_EQ(glyph.vert, Rectf(float(expected.left), float(expected.top) - 3.0F, float(expected.width),
                                    -float(expected.rows)))
            << code;
        EXPECT_FLOAT_EQ(glyph.advance, reference.Advance(code, 24)) << code;
    }

    // A space has no bitmap but must still report its advance, or words would run together.
    const RenderedGlyph space = RenderGlyph(*font, ' ', 24, 0);
    EXPECT_EQ(space.pixels, nullptr);
    EXPECT_EQ(space.width, 0);
    EXPECT_FLOAT_EQ(space.advance, reference.Advance(' ', 24));
    EXPECT_GT(space.advance, 0.0F);
}

TEST(DynamicFontEngine, SyntheticBoldAndItalicWidenTheGlyph)
{
    TextHookScope hooks;
    FontScope fonts;
    Font* font = fonts.MakeDynamic(kDejaVuSansPath, 64, 0);
    const RenderedGlyph regular = RenderGlyph(*font, 'l', 64, 0);
    // Bold is measured on H because a quarter of a glyph narrower than 8 pixels would disappear in
    // the tolerance of 2.
    const RenderedGlyph bold = RenderGlyph(*font, 'H', 64, 1);
    const RenderedGlyph regularH = RenderGlyph(*font, 'H', 64, 0);
    const RenderedGlyph italic = RenderGlyph(*font, 'l', 64, 2);
    const RenderedGlyph boldItalic = RenderGlyph(*font, 'l', 64, 3);
    // A quarter wider, give or take the anti-aliased edge pixels.
    EXPECT_NEAR(float(bold.width), float(regularH.width) * 1.25F, 2.0F);
    // The synthetic bold stretches sideways only.
    EXPECT_EQ(bold.height, regularH.height);
    // The shear adds a quarter of the glyph's height to its width.
    EXPECT_NEAR(float(italic.width), float(regular.width) + 0.25F * float(regular.height), 2.0F);
    EXPECT_GT(boldItalic.width, italic.width);
}

TEST(DynamicFontEngine, RenderingModes)
{
    TextHookScope hooks;
    FontScope fonts;
    Font* font = fonts.MakeDynamic(kDejaVuSansPath, 20, 0);
    font->SetFontRenderingMode(2);
    const RenderedGlyph mono = RenderGlyph(*font, 'a', 20, 0);
    ASSERT_NE(mono.pixels, nullptr);
    std::set<uint8_t> values;
    for (int32_t y = 0; y < mono.height; ++y)
        for (int32_t x = 0; x < mono.width; ++x)
            values.insert(mono.pixels[y * mono.pitch + x]);
    // Monochrome output still uses one byte per pixel, with nothing between empty and full.
    EXPECT_EQ(values, (std::set<uint8_t>{0, 255}));

    font->SetFontRenderingMode(0);
    const RenderedGlyph smooth = RenderGlyph(*font, 'a', 20, 0);
    // A mode outside the known ones is logged and then rendered; the width matches that of mode 0.
    font->SetFontRenderingMode(7);
    LogCapture log;
    const RenderedGlyph unknown = RenderGlyph(*font, 'a', 20, 0);
    EXPECT_TRUE(log.Contains("Unknown font rendering mode."));
    EXPECT_EQ(unknown.width, smooth.width);
    EXPECT_EQ(GetFreeTypeLoadFlags(1), FT_LOAD_DEFAULT);
    EXPECT_EQ(GetFreeTypeLoadFlags(3), FT_LOAD_NO_HINTING);
}

TEST(DynamicFontEngine, MissingFacesAndCharacters)
{
    TextHookScope hooks;
    FontScope fonts;
    // Data FreeType cannot read: logged, and the names still find system faces.
    Font* broken = fonts.Make();
    broken->SetConvertCase(Font::kDynamicConvertCase);
    broken->SetFontSize(16);
    broken->SetFontData(std::vector<char>(64, 'x'));
    broken->GetFontNames() = {"DejaVu Sans"};
    {
        LogCapture log;
        // The font's own data is opened here, so the capture has to surround this call. The
        // failure does not stop the font from working.
        broken->AwakeFromLoad(kAwakeCreatedFromCode);
        EXPECT_TRUE(log.Contains("Failed to load font from memory"));
    }
    EXPECT_NE(RenderGlyph(*broken, 'A', 16, 0).pixels, nullptr);

    // Without any face of its names the font renders through the fallback names.
    Font* unnamed = fonts.Make();
    unnamed->SetConvertCase(Font::kDynamicConvertCase);
    unnamed->SetFontSize(16);
    // This font is never awakened and has no data, so its face has to be found by name while
    // rendering.
    unnamed->GetFontNames() = {"No Such Family"};
    const RenderedGlyph viaFallback = RenderGlyph(*unnamed, 'A', 16, 0);
    ASSERT_NE(viaFallback.pixels, nullptr);
    // The advance tells which face was used: the expected value is read from the monospaced file,
    // not from DejaVu Sans.
    FreeTypeReference mono(kDejaVuSansMonoPath);
    EXPECT_FLOAT_EQ(viaFallback.advance, mono.Advance('A', 16)) << "the platform fallback is DejaVu Sans Mono";

    // A character no face has renders nothing; absurd sizes render nothing.
    EXPECT_EQ(RenderGlyph(*unnamed, 0xE0FF, 16, 0).pixels, nullptr);
    // The first size above the limit is refused, and so is a negative one, whereas 0 would select
    // the font's own size.
    EXPECT_EQ(RenderGlyph(*unnamed, 'A', kMaxGlyphPixelSize + 1, 0).pixels, nullptr);
    EXPECT_EQ(RenderGlyph(*unnamed, 'A', -4, 0).pixels, nullptr);
}

TEST(DynamicFontEngine, FontWithoutInstalledFamilyRendersThroughTheBuiltinFont)
{
    TextHookScope hooks;
    FontScope fonts;
    // No system fonts at all: the index is rebuilt over an empty folder.
    SetTestFontFolder(MakeTestTempDir("no-fonts"));
    // Must follow the change of folder, because the index keeps its old entries until it is built
    // again.
    BuildSystemFontIndex();
    // Made from a file's data, so it has a face even while the system index is empty.
    Font* builtin = fonts.MakeDynamic(kDejaVuSansPath, 16, 0);
    Font* font = fonts.Make();
    font->SetConvertCase(Font::kDynamicConvertCase);
    font->SetFontSize(16);
    font->GetFontNames() = {"DejaVu Sans"};
    // Rendered before the built-in font is set, to show that the family really cannot be found.
    // Only the outcome is kept, for checking further down.
    const bool renderedAlone = RenderGlyph(*font, 'A', 16, 0).pixels != nullptr;
    TextHookScope::builtinFont = builtin;
    const RenderedGlyph viaBuiltin = RenderGlyph(*font, 'A', 16, 0);
    // The folder and index are restored before the checks: a failing ASSERT leaves the test at
    // once and would otherwise leave later tests without system fonts.
    SetTestFontFolder(TestFontFolder());
    BuildSystemFontIndex();
    EXPECT_FALSE(renderedAlone);
    ASSERT_NE(viaBuiltin.pixels, nullptr);
    EXPECT_FLOAT_EQ(viaBuiltin.advance, FreeTypeReference(kDejaVuSansPath).Advance('A', 16));
    EXPECT_TRUE(font->GetFaceCache().empty()) << "the built-in font's face is used, not opened again";
}
