// Text layout against golden quad positions: a synthetic font whose metrics the
// tests state, and DejaVu Sans whose metrics they read through FreeType.

#include "Runtime/Text/TextLayout.h"
#include "tests/Runtime/Text/TextTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Size 10, lines of 12, ascent 8. A: advance 7, quad (1, 9, 5, -10). B: advance 8,
// quad (0, 9, 8, -10). Space: 3. W: advance 7.4, quad (0.3, 9.2, 6.6, -10.4).
// F: like A but stored rotated.
Font* MakeSyntheticFont(FontScope& fonts)
{
    Font* font = fonts.Make();
    font->SetFontSize(10);
    font->SetLineSpacingValue(12.0F);
    font->SetAscent(8.0F);
    auto add = [font](uint16_t code, float advance, Rectf vert, Rectf uv, bool flipped) {
        CharacterInfo info;
        info.index = code;
        info.width = advance;
        info.vert = vert;
        info.uv = uv;
        info.flipped = flipped;
        font->GetCharacterRects().push_back(info);
    };
    add('A', 7.0F, Rectf(1, 9, 5, -10), Rectf(0.1F, 0.5F, 0.2F, -0.25F), false);
    add('B', 8.0F, Rectf(0, 9, 8, -10), Rectf(0.3F, 0.5F, 0.2F, -0.25F), false);
    add(' ', 3.0F, Rectf(), Rectf(), false);
    // The fractions give the snapping test something to round; the other characters have whole
    // numbers, so their expected positions hold with or without snapping.
    add('W', 7.4F, Rectf(0.3F, 9.2F, 6.6F, -10.4F), Rectf(), false);
    // Metrics and texture rectangle equal those of A, so a difference in the texture corners can
    // only come from the flag.
    add('F', 7.0F, Rectf(1, 9, 5, -10), Rectf(0.1F, 0.5F, 0.2F, -0.25F), true);
    font->CacheRects();
    return font;
}

// The layout writes into the vertices after its construction, so it depends on this vector staying
// where it is. That is why Laid is handed around behind a pointer. With vertices declared first,
// the layout is also destroyed before them.
struct Laid
{
    std::vector<UIVertex> vertices;
    std::unique_ptr<TextLayout> layout;
    bool fits = false;

    // Left of quad i (its lower-left vertex) and its top.
    float QuadX(int i) const { return vertices[size_t(4 * i + 3)].position.x; }
    // Characters own four vertices each, markup and spaces included, so a text index times 4 finds
    // the quad. Vertex 0 is an upper corner, and y grows downwards.
    float QuadTop(int i) const { return vertices[size_t(4 * i)].position.y; }
    // The index may equal the text length: the last entry is the pen after the final character.
    Vector2f Cursor(int i) const { return layout->GetCursorPositions()[size_t(i)]; }
};

// Keeps the vertices and the layout together so that tests can inspect both after the run.
std::unique_ptr<Laid> Layout(Font* font, const std::u16string& text, TextLayoutSettings settings = {})
{
    auto laid = std::make_unique<Laid>();
    const std::vector<uint16_t> units(text.begin(), text.end());
    const UTF16String string(units.data(), int32_t(units.size()));
    laid->layout = std::make_unique<TextLayout>(string, font, settings, laid->vertices);
    // The result is dropped and Generate runs regardless, so fits tells only what Generate
    // returned. A test of Prepare's own answer has to build a TextLayout itself.
    laid->layout->Prepare();
    laid->fits = laid->layout->Generate();
    return laid;
}

void ExpectVertex(const UIVertex& v, float x, float y)
{
    EXPECT_FLOAT_EQ(v.position.x, x);
    EXPECT_FLOAT_EQ(v.position.y, y);
}
} // namespace

TEST(TextLayout, QuadsFollowTheGlyphRectangles)
{
    FontScope fonts;
    Font* font = MakeSyntheticFont(fonts);
    const auto laid = Layout(font, u"AB");
    const std::vector<UIVertex>& v = laid->vertices;
    // The corners run upper left, upper right, lower right, lower left. For A at pen 0, left is 0
    // + 1 and right 1 + 5 = 6; its top 9 above the baseline becomes -9, and its bottom, 9 - 10 =
    // -1, becomes 1.
    ExpectVertex(v[0], 1, -9);
    ExpectVertex(v[1], 6, -9);
    ExpectVertex(v[2], 6, 1);
    ExpectVertex(v[3], 1, 1);
    // B starts at the pen A left behind, 7, and ends at 7 + 8 = 15.
    ExpectVertex(v[4], 7, -9);
    ExpectVertex(v[6], 15, 1);
    EXPECT_FLOAT_EQ(v[0].uv0.x, 0.1F);
    // The texture rectangle has a negative height too: vertex 0 takes 0.5 - 0.25 = 0.25, and the
    // lower corners take 0.5.
    EXPECT_FLOAT_EQ(v[0].uv0.y, 0.25F);
    EXPECT_FLOAT_EQ(v[1].uv0.x, 0.3F);
    EXPECT_FLOAT_EQ(v[2].uv0.y, 0.5F);
    // Two triangles per visible quad, shifted by 4 for the second character. The end of the text
    // adds no indices.
    EXPECT_EQ(laid->layout->GetIndices(0), (std::vector<uint16_t>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
    // Three quads, not two: the closing line break has four vertices as well, and a width of 0 in
    // the list below.
    EXPECT_EQ(laid->layout->GetWrittenVertexCount(), 12);
    EXPECT_EQ(laid->Cursor(2), Vector2f(15, 0));
    EXPECT_EQ(laid->layout->GetCharWidths(), (std::vector<float>{7, 8, 0}));
    EXPECT_EQ(laid->layout->GetLineHeights(), std::vector<float>{12});
    EXPECT_EQ(laid->layout->GetBounds(), Rectf(0, 0, 15, 12));
    EXPECT_TRUE(laid->fits);

    // A rotated glyph swaps the texture corners of vertices 0 and 2.
    const auto flipped = Layout(font, u"F");
    // The positions follow the same rectangle as for A; only the texture corners are exchanged, so
    // vertex 0 now holds 0.1 + 0.2 = 0.3 and 0.5.
    EXPECT_FLOAT_EQ(flipped->vertices[0].uv0.x, 0.3F);
    EXPECT_FLOAT_EQ(flipped->vertices[0].uv0.y, 0.5F);
    EXPECT_FLOAT_EQ(flipped->vertices[2].uv0.x, 0.1F);
    EXPECT_FLOAT_EQ(flipped->vertices[2].uv0.y, 0.25F);
}

TEST(TextLayout, EmptyTextIsOneLineBreak)
{
    FontScope fonts;
    const auto laid = Layout(MakeSyntheticFont(fonts), u"");
    // The four vertices belong to the closing line break, which also gives the empty text its one
    // line of height 12.
    EXPECT_EQ(laid->layout->GetWrittenVertexCount(), 4);
    EXPECT_EQ(laid->layout->GetLineHeights(), std::vector<float>{12});
    EXPECT_EQ(laid->layout->GetBounds(), Rectf(0, 0, 0, 12));
}

TEST(TextLayout, WrappingAtSpacesWithEachAlignment)
{
    FontScope fonts;
    Font* font = MakeSyntheticFont(fonts);
    struct Case
    {
        int32_t alignment;
        float firstLine[2];   // pen x of characters 0 and 1
        float secondLine[2];  // pen x of characters 3 and 4
        Rectf bounds;
    };
    // At width 20 the first word and the space take 17 and the next A would reach 24, so the
    // second word moves down. Alignment leaves the trailing space out: centring shifts by 14 / 2 =
    // 7 and right alignment by 14. The bounds do count it, so they start at -17 / 2 = -8.5,
    // snapped to -9, or at -17.
    const Case cases[] = {
        {kTextAlignLeft, {0, 7}, {0, 7}, Rectf(0, 0, 17, 24)},
        {kTextAlignCenter, {-7, 0}, {-7, 0}, Rectf(-9, 0, 17, 24)},
        {kTextAlignRight, {-14, -7}, {-14, -7}, Rectf(-17, 0, 17, 24)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.alignment);
        TextLayoutSettings settings;
        // The height of 1000 keeps vertical overflow out of this test.
        settings.extents = Vector2f(20, 1000);
        settings.alignment = c.alignment;
        settings.pixelCorrect = true;
        const auto laid = Layout(font, u"AA AA", settings);
        // Quad left edges are pen + 1 for A.
        EXPECT_FLOAT_EQ(laid->QuadX(0), c.firstLine[0] + 1);
        EXPECT_FLOAT_EQ(laid->QuadX(1), c.firstLine[1] + 1);
        EXPECT_FLOAT_EQ(laid->QuadX(3), c.secondLine[0] + 1);
        EXPECT_FLOAT_EQ(laid->QuadX(4), c.secondLine[1] + 1);
        EXPECT_FLOAT_EQ(laid->QuadTop(3), 12 - 9);
        // The space stays at the end of the first line, so the second starts at character 3.
        EXPECT_EQ(laid->layout->GetLineStarts(), (std::vector<int32_t>{0, 3}));
        EXPECT_FLOAT_EQ(laid->layout->GetMaxLineWidth(), 17) << "trailing spaces count for the widest line";
        EXPECT_EQ(laid->layout->GetBounds(), c.bounds);
    }
}

TEST(TextLayout, LongWordsBreakBeforeTheCharacterThatCrosses)
{
    FontScope fonts;
    Font* font = MakeSyntheticFont(fonts);
    TextLayoutSettings settings;
    settings.extents = Vector2f(20, 1000);
    const auto word = Layout(font, u"AAAA", settings);
    // Two characters reach 14 and a third would reach 21, beyond 20, so the word is cut before
    // index 2.
    EXPECT_EQ(word->layout->GetLineStarts(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(word->Cursor(2), Vector2f(0, 12));
    EXPECT_EQ(word->Cursor(3), Vector2f(7, 12));

    settings.extents = Vector2f(14, 1000);
    EXPECT_EQ(Layout(font, u"AA", settings)->layout->GetLineStarts(), std::vector<int32_t>{0})
        << "a word that exactly fills the line stays";

    // Even the first character is wider than the line. It is placed all the same, and the break
    // comes before B.
    settings.extents = Vector2f(5, 1000);
    const auto narrow = Layout(font, u"AB", settings);
    EXPECT_EQ(narrow->layout->GetLineStarts(), (std::vector<int32_t>{0, 1})) << "no empty first line";
    EXPECT_EQ(narrow->Cursor(1), Vector2f(0, 12));
}

TEST(TextLayout, TabStops)
{
    FontScope fonts;
    Font* font = MakeSyntheticFont(fonts);
    TextLayoutSettings settings;
    settings.tabSize = 4;  // four spaces of 3 pixels
    // A ends at 7 and the tab moves on to the stop at 12, so the tab is 5 wide. B then ends at 20
    // and the next stop is 24.
    const auto tabbed = Layout(font, u"A\tB\tA", settings);
    EXPECT_EQ(tabbed->layout->GetTabSizeInPixels(), 12);
    EXPECT_EQ(tabbed->Cursor(2), Vector2f(12, 0));
    EXPECT_EQ(tabbed->Cursor(4), Vector2f(24, 0));
    EXPECT_FLOAT_EQ(tabbed->layout->GetCharWidths()[1], 5);

    settings.extents = Vector2f(10, 1000);
    const auto wrapped = Layout(font, u"A\tB", settings);
    EXPECT_EQ(wrapped->Cursor(2), Vector2f(0, 12)) << "a tab beyond the width starts a new line at 0";
    // The tab itself remains on the first line; the character after it opens the second.
    EXPECT_EQ(wrapped->layout->GetLineStarts(), (std::vector<int32_t>{0, 2}));
}

TEST(TextLayout, KerningPairsApplyAcrossSpacesAndLineBreaks)
{
    FontScope fonts;
    Font* font = MakeSyntheticFont(fonts);
    // The order of a pair matters: A before B pulls together by 2, B before A pushes apart by 1.
    font->GetKerningValues()[{'A', 'B'}] = -2.0F;
    font->GetKerningValues()[{'B', 'A'}] = 1.0F;
    struct Case
    {
        std::u16string text;
        int bIndex;
        Vector2f bPen;
    };
    // The previous visible character decides the pair. Over a space the pen is 7 + 3 - 2 = 8.
    // After a line break it starts at 0 and moves to -2. In the last text it is 8 + 1 + 7 - 2 =
    // 14.
    const Case cases[] = {
        {u"AB", 1, Vector2f(5, 0)},
        {u"A B", 2, Vector2f(8, 0)},
        {u"A\nB", 2, Vector2f(-2, 12)},
        {u"BAB", 2, Vector2f(14, 0)},
    };
    for (const Case& c : cases)
    {
        const auto laid = Layout(font, c.text);
        // B's rectangle starts at x 0, so the left edge of its quad is the pen itself.
        EXPECT_FLOAT_EQ(laid->QuadX(c.bIndex), c.bPen.x) << int(c.text.size());
        EXPECT_FLOAT_EQ(laid->QuadTop(c.bIndex), c.bPen.y - 9) << int(c.text.size());
    }
}

TEST(TextLayout, RichTextColoursMaterialsAndMarkupQuads)
{
    FontScope fonts;
    Font* font = MakeSyntheticFont(fonts);
    TextLayoutSettings settings;
    settings.richText = true;
    const auto coloured = Layout(font, u"<color=red>A</color>B", settings);
    // The opening tag takes 11 units, so A is character 11 and its vertices start at 44. B is
    // character 20, behind the 8 units of the closing tag, with vertices from 80.
    EXPECT_EQ(coloured->vertices[44].color, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(coloured->vertices[80].color, ColorRGBA32(255, 255, 255, 255));
    EXPECT_FLOAT_EQ(coloured->QuadX(11), 1);
    EXPECT_FLOAT_EQ(coloured->QuadX(20), 7);
    // Markup characters draw degenerate quads at the pen.
    EXPECT_FLOAT_EQ(coloured->vertices[0].position.x, 0);
    EXPECT_FLOAT_EQ(coloured->vertices[3].position.x, 0);
    // The tags took no width: before B the pen stands at A's advance of 7.
    EXPECT_EQ(coloured->Cursor(20), Vector2f(7, 0));

    const auto material = Layout(font, u"<material=1>A</material>B", settings);
    EXPECT_EQ(material->layout->GetMaterialCount(), 2);
    // The tag has 12 units, so A is character 12 and owns vertices 48 to 51. Its triangles go into
    // the list of material 1, while those of B go into list 0.
    EXPECT_EQ(material->layout->GetIndices(1), (std::vector<uint16_t>{49, 50, 48, 50, 51, 48}));
    EXPECT_EQ(material->layout->GetIndices(0).size(), 6u);

    // Has to exist before the layout runs, as the message is written during it.
    LogCapture log;
    const auto tooMany = Layout(font, u"<material=9>A</material>", settings);
    EXPECT_TRUE(log.Contains("Only 8 materials are allowed per TextMesh."));
    // The refused material does not drop the character: A is drawn with material 0.
    EXPECT_EQ(tooMany->layout->GetMaterialCount(), 1);
    EXPECT_EQ(tooMany->layout->GetIndices(0).size(), 6u);

    // Markup is text when rich text is off.
    settings.richText = false;
    // The font has none of the three markup characters, so they take no width and A still stands
    // at pen 0, with its left edge at 1.
    EXPECT_FLOAT_EQ(Layout(font, u"<b>A", settings)->QuadX(3), 1);
}

TEST(TextLayout, FormatsNestedDeepUnwindInOrder)
{
    FontScope fonts;
    Font* font = MakeSyntheticFont(fonts);
    TextLayoutSettings settings;
    settings.richText = true;
    // Six colours nested, an A inside each, then a B after each closing tag: a B takes the
    // colour of the level it is back at, the last one the base white.
    constexpr int kDepth = 6;
    std::u16string text;
    // The level is written into the red component: level 3 is #030000ff, which reads as red 3 with
    // full alpha.
    for (int d = 1; d <= kDepth; ++d)
        text += u"<color=#0" + std::u16string(1, char16_t(u'0' + d)) + u"0000ff>A";
    for (int d = 1; d <= kDepth; ++d)
        text += u"</color>B";
    const auto laid = Layout(font, text, settings);
    int depth = 0;
    bool closing = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'<')
            closing = text[i + 1] == u'/';
        // The tags are spelt in lower case, so a capital A or B is sure to be a visible letter.
        if (text[i] != u'A' && text[i] != u'B')
            continue;
        // An A follows an opening tag and goes one level down; a B follows a closing tag and comes
        // back up. The first B is therefore checked against level 5.
        depth += closing ? -1 : 1;
        const ColorRGBA32 expected = depth == 0 ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(uint8_t(depth), 0, 0, 255);
        EXPECT_EQ(laid->vertices[4 * i].color, expected) << "character " << i;
    }
    EXPECT_EQ(depth, 0);
}

TEST(TextLayout, AStartedOverLayoutLaysOutAsANewOne)
{
    FontScope fonts;
    Font* font = MakeSyntheticFont(fonts);
    // The two runs differ in rich text, width, alignment, snapping and line spacing, and the first
    // text brings a wrap, a colour, a second material and a tab. State that Reset left behind
    // would show in the comparison.
    TextLayoutSettings wide;
    wide.richText = true;
    wide.extents = Vector2f(20, 1000);
    wide.alignment = kTextAlignRight;
    TextLayoutSettings plain;
    plain.pixelCorrect = true;
    plain.lineSpacing = 2.0F;
    const std::u16string first = u"AA <color=red>AA</color> <material=2>B</material>\tAB AB";
    const std::u16string second = u"BA\nA";
    const auto units = [](const std::u16string& t) { return std::vector<uint16_t>(t.begin(), t.end()); };
    const std::vector<uint16_t> firstUnits = units(first);
    const std::vector<uint16_t> secondUnits = units(second);

    std::vector<UIVertex> vertices;
    TextLayout layout(UTF16String(firstUnits.data(), int32_t(firstUnits.size())), font, wide, vertices);
    layout.Prepare();
    layout.Generate();
    const UTF16String secondText(secondUnits.data(), int32_t(secondUnits.size()));
    // Takes the same vertex vector, still filled by the longer first text, so its size has to
    // shrink to that of the second.
    layout.Reset(secondText, font, plain, vertices);
    const bool fits = layout.Prepare() && layout.Generate();

    const auto fresh = Layout(font, second, plain);
    EXPECT_EQ(fits, fresh->fits);
    ASSERT_EQ(vertices.size(), fresh->vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        // Exact comparison is right here, since both layouts do the same arithmetic on the same
        // input.
        EXPECT_EQ(vertices[i].position, fresh->vertices[i].position) << i;
        EXPECT_EQ(vertices[i].color, fresh->vertices[i].color) << i;
        EXPECT_EQ(vertices[i].uv0, fresh->vertices[i].uv0) << i;
    }
    EXPECT_EQ(layout.GetMaterialCount(), fresh->layout->GetMaterialCount());
    // Goes through all the material lists, because the first text filled list 2 and the second
    // must leave it empty.
    for (int32_t m = 0; m < kMaxTextMaterials; ++m)
        EXPECT_EQ(layout.GetIndices(m), fresh->layout->GetIndices(m)) << m;
    EXPECT_EQ(layout.GetCursorPositions(), fresh->layout->GetCursorPositions());
    EXPECT_EQ(layout.GetCharWidths(), fresh->layout->GetCharWidths());
    EXPECT_EQ(layout.GetLineStarts(), fresh->layout->GetLineStarts());
    EXPECT_EQ(layout.GetLineHeights(), fresh->layout->GetLineHeights());
    EXPECT_EQ(layout.GetBounds(), fresh->layout->GetBounds());
    EXPECT_EQ(layout.GetTabSizeInPixels(), fresh->layout->GetTabSizeInPixels());
}

TEST(TextLayout, InlineImageQuadUsesItsHeightForTheLine)
{
    FontScope fonts;
    Font* font = MakeSyntheticFont(fonts);
    font->SetAscent(20.0F);
    TextLayoutSettings settings;
    settings.richText = true;
    const std::u16string quad = u"<quad width=1 height=4 x=0.5>";
    const auto laid = Layout(font, quad + u"B\nA", settings);
    // The image is drawn by the last unit of its tag, the '>', and not by the first.
    const int q = int(quad.size()) - 1;
    // Height 20 (the ascent at the base size), width 20 * 1/4 = 5; the line is 20 high,
    // 8 more than the default, so a static font moves it down by 8.
    const std::vector<UIVertex>& v = laid->vertices;
    ExpectVertex(v[size_t(4 * q + 0)], 0, 8);
    ExpectVertex(v[size_t(4 * q + 1)], 5, 8);
    ExpectVertex(v[size_t(4 * q + 2)], 5, 28);
    ExpectVertex(v[size_t(4 * q + 3)], 0, 28);
    EXPECT_FLOAT_EQ(v[size_t(4 * q + 0)].uv0.x, 0.5F);
    // The height attribute serves twice: in the proportion of the quad and as its extent in the
    // texture, here from 0 to 4.
    EXPECT_FLOAT_EQ(v[size_t(4 * q + 0)].uv0.y, 4.0F);
    // The image moves the pen by its width of 5.
    EXPECT_FLOAT_EQ(laid->QuadX(q + 1), 5);
    EXPECT_EQ(laid->layout->GetLineHeights(), (std::vector<float>{20, 12}));
    EXPECT_EQ(laid->Cursor(q + 3), Vector2f(0, 20)) << "the second line starts below the image";
    // Six indices each for the image, B and A; the other units of the tag and the line breaks add
    // none.
    EXPECT_EQ(laid->layout->GetIndices(0).size(), 18u);
}

TEST(TextLayout, VerticalOverflow)
{
    FontScope fonts;
    Font* font = MakeSyntheticFont(fonts);
    TextLayoutSettings settings;
    // A width of 0 turns wrapping off. In a height of 20 the first line ends at 12 and the second
    // would end at 24, so the layout stops after one.
    settings.extents = Vector2f(0, 20);
    const auto stopped = Layout(font, u"A\nB\nA", settings);
    EXPECT_FALSE(stopped->fits);
    EXPECT_EQ(stopped->layout->GetLineStarts(), std::vector<int32_t>{0});

    // Lines beyond the box are now laid out as well, but the result still says that the text does
    // not fit.
    settings.generateOutOfBounds = true;
    const auto kept = Layout(font, u"A\nB\nA", settings);
    EXPECT_FALSE(kept->fits);
    EXPECT_EQ(kept->layout->GetLineStarts(), (std::vector<int32_t>{0, 2, 4}));

    settings = TextLayoutSettings();
    settings.extents = Vector2f(0, 12);
    EXPECT_TRUE(Layout(font, u"A", settings)->fits) << "the final line break never fails";

    // The second word has to wrap, and its line would end at 24, beyond 12. Three quads of four
    // vertices remain, A, A and the space, and only the two letters have indices.
    settings.extents = Vector2f(20, 12);
    const auto wrapped = Layout(font, u"AA AA", settings);
    EXPECT_FALSE(wrapped->fits);
    EXPECT_EQ(wrapped->layout->GetWrittenVertexCount(), 12) << "the overflowing character's quad is taken back";
    EXPECT_EQ(wrapped->layout->GetIndices(0).size(), 12u);

    settings.extents = Vector2f(0, 11);
    TextLayoutSettings tooLow = settings;
    std::vector<UIVertex> vertices;
    const uint16_t a = 'A';
    TextLayout layout(UTF16String(&a, 1), font, tooLow, vertices);
    // The first line needs 12 and the box offers 11, so Prepare refuses before a quad is made.
    EXPECT_FALSE(layout.Prepare());
}

TEST(TextLayout, PixelSnappingMakesWholeNumbers)
{
    FontScope fonts;
    Font* font = MakeSyntheticFont(fonts);
    const auto raw = Layout(font, u"WW");
    EXPECT_FLOAT_EQ(raw->Cursor(1).x, 7.4F);
    EXPECT_FLOAT_EQ(raw->vertices[0].position.x, 0.3F);
    TextLayoutSettings settings;
    settings.pixelCorrect = true;
    // Advance and edges are rounded separately: 7.4 becomes 7, the left edge 0.3 becomes 0, the
    // top -9.2 becomes -9 and the bottom 1.2 becomes 1.
    const auto snapped = Layout(font, u"WW", settings);
    EXPECT_FLOAT_EQ(snapped->Cursor(1).x, 7);
    EXPECT_FLOAT_EQ(snapped->vertices[0].position.x, 0);
    EXPECT_FLOAT_EQ(snapped->vertices[0].position.y, -9);
    EXPECT_FLOAT_EQ(snapped->vertices[2].position.y, 1);
}

TEST(TextLayout, DynamicFontMatchesFreeTypeAdvancesAndSizeChanges)
{
    TextHookScope hooks;
    hooks.AddAtlas(601);
    FontScope fonts;
    Font* font = fonts.MakeDynamic(kDejaVuSansPath, 16, 601);
    font->SetLineSpacingValue(19.0F);
    font->SetAscent(15.0F);
    // Reads the same font file through FreeType directly, so the expected numbers do not pass
    // through the layout's own code.
    FreeTypeReference reference(kDejaVuSansPath);

    const std::u16string text = u"Hello, World";
    const auto laid = Layout(font, text);
    // The pen is summed from the plain advances, which holds because the font was given no kerning
    // pairs.
    float pen = 0.0F;
    for (size_t i = 0; i < text.size(); ++i)
    {
        EXPECT_FLOAT_EQ(laid->Cursor(int(i)).x, pen) << i;
        const FreeTypeReference::Glyph glyph = reference.Render(text[i], 16);
        // A space has no bitmap whose left edge could be compared, yet its advance below still
        // counts.
        if (text[i] != ' ')
        {
            EXPECT_FLOAT_EQ(laid->QuadX(int(i)), pen + float(glyph.left)) << i;
        }
        pen += reference.Advance(text[i], 16);
    }
    EXPECT_FLOAT_EQ(laid->layout->GetLineHeights()[0], 19.0F);

    // A larger size asks for a taller line, which moves down by the extra ascent.
    TextLayoutSettings settings;
    settings.richText = true;
    const auto sized = Layout(font, u"<size=32>H</size>", settings);
    const FreeTypeReference::Glyph big = reference.Render('H', 32);
    // Twice the base size of 16 doubles the line spacing of 19 to 38.
    EXPECT_EQ(sized->layout->GetLineHeights(), std::vector<float>{38.0F});
    // Works out to 30 - big.top, where 30 is the ascent of 15 doubled. H is character 9, behind
    // the 9 units of the opening tag.
    EXPECT_FLOAT_EQ(sized->QuadTop(9), -(float(big.top) - 15.0F) + 15.0F);
    // Entry 17 is the end of the text, so the two tags added nothing to the advance of H.
    EXPECT_FLOAT_EQ(sized->Cursor(17).x, reference.Advance('H', 32));
}

TEST(TextLayout, VeryLongTextsStopAtTheIndexLimit)
{
    std::u16string text(20000, u'A');
    // A missing font is accepted and the characters still get their quads, so the limit can be
    // tested without glyphs. Indices have 16 bits and reach 65536 vertices, while 20000 characters
    // and the closing break would need 80004.
    const auto laid = Layout(nullptr, text);
    EXPECT_EQ(laid->layout->GetLength(), kMaxLaidOutCharacters);
    EXPECT_EQ(laid->vertices.size(), size_t(4 * kMaxLaidOutCharacters + 4));
    EXPECT_EQ(laid->layout->GetWrittenVertexCount(), 4 * kMaxLaidOutCharacters + 4);
}

TEST(TextLayout, MarkupOfAnyShapeLaysOutWithinItsBuffers)
{
    FontScope fonts;
    Font* font = MakeSyntheticFont(fonts);
    TextLayoutSettings settings;
    settings.richText = true;
    settings.extents = Vector2f(30, 1000);
    // Unclosed and cut-off tags, a zero or non-numeric aspect, a negative material, and sizes
    // below zero or too large for 32 bits. The last text puts tabs, wrapping, line breaks and an
    // empty pair of tags together.
    const std::u16string texts[] = {
        u"<color=red>AB", u"<quad", u"<quad width=0 height=0>A", u"A<quad material=-3>B", u"<size=-5>A</size>",
        u"<size=99999999999>A</size>", u"<quad width=nan height=1>A", u"\t\t\tA B\n\n<b></b>",
    };
    for (const std::u16string& text : texts)
    {
        const auto laid = Layout(font, text, settings);
        EXPECT_LE(laid->layout->GetWrittenVertexCount(), int(laid->vertices.size()));
        // Rejected markup must not change the count: one entry per unit of the text and one for
        // its end.
        EXPECT_EQ(laid->layout->GetCursorPositions().size(), text.size() + 1);
    }
}
