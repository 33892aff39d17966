// The interface's text generator against the engine's own text layout: the same quads turned
// y up around the pivot, the best-fit search's size checked by laying the text out directly,
// and the guarded edges (no font, no fitting size, a start size of 0, capped sizes).

#include "Runtime/Text/TextGenerator.h"
#include "Runtime/Text/UTF16String.h"
#include "tests/Runtime/Text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace
{
// Size 10, lines of 12: A advances 7, B 8 (as in the layout tests).
Font* MakeBlockFont(FontScope& fonts)
{
    Font* font = fonts.Make();
    font->SetFontSize(10);
    font->SetLineSpacingValue(12.0F);
    font->SetAscent(8.0F);
    // The rectangle is x, top above the baseline, width and a negative height: A reaches from 9
    // above the baseline to 1 below it.
    auto add = [font](uint16_t code, float advance, Rectf vert) {
        CharacterInfo info;
        info.index = code;
        info.width = advance;
        info.vert = vert;
        info.uv = Rectf(0.1F, 0.5F, 0.2F, -0.25F);
        font->GetCharacterRects().push_back(info);
    };
    add('A', 7.0F, Rectf(1, 9, 5, -10));
    add('B', 8.0F, Rectf(0, 9, 8, -10));
    add(' ', 3.0F, Rectf());
    // Runs after the last add, once the list of characters is complete.
    font->CacheRects();
    return font;
}

// Anchors count row by row from the upper left: 0 is upper left, 4 the centre, 8 lower right. The
// pivot's y points up, so (0, 1) is the upper left corner. Fields not set here keep their
// defaults, among them a font size of 0, which means the font's own size.
TextGenerationRequest Request(Vector2f extents, int32_t anchor, Vector2f pivot)
{
    TextGenerationRequest request;
    request.extents = extents;
    request.anchor = anchor;
    request.pivot = pivot;
    return request;
}

// Whether the engine's layout fits the text in the box at that size.
bool LayoutFits(Font* font, const char* text, int32_t size, Vector2f box)
{
    std::vector<UIVertex> vertices;
    TextLayoutSettings settings;
    settings.fontSize = size;
    settings.extents = box;
    settings.pixelCorrect = true;
    TextLayout layout(UTF16String(text), font, settings, vertices);
    // When Prepare already refuses the box, Generate is not run and the answer is no.
    return layout.Prepare() && layout.Generate();
}
} // namespace

TEST(TextGenerator, QuadsAreTheEngineLayoutsTurnedYUpFromThePivot)
{
    FontScope fonts;
    Font* font = MakeBlockFont(fonts);
    TextGenerator generator;
    ASSERT_TRUE(generator.Populate("AB", font, Request(Vector2f(100, 50), 0, Vector2f(0, 1))));

    std::vector<UIVertex> expected;
    TextLayoutSettings settings;
    // Populate widens the box by 0.0001 in both directions. The direct layout needs the same box,
    // or text that just fits could wrap differently in the two.
    settings.extents = Vector2f(100.0001F, 50.0001F);
    settings.pixelCorrect = true;
    TextLayout layout(UTF16String("AB"), font, settings, expected);
    ASSERT_TRUE(layout.Prepare() && layout.Generate());
    ASSERT_EQ(generator.vertexCount, layout.GetWrittenVertexCount());
    ASSERT_EQ(generator.vertices.size(), size_t(generator.vertexCount));
    for (int32_t i = 0; i < generator.vertexCount; ++i)
    {
        EXPECT_FLOAT_EQ(generator.vertices[size_t(i)].position.x, expected[size_t(i)].position.x) << i;
        // The layout's y grows downwards and the generator's upwards. With anchor and pivot both
        // at the upper left no offset is added, so only the sign differs.
        EXPECT_FLOAT_EQ(generator.vertices[size_t(i)].position.y, -expected[size_t(i)].position.y) << i;
        EXPECT_EQ(generator.vertices[size_t(i)].uv0, expected[size_t(i)].uv0) << i;
    }
    // A, B and the end of the text, which has a cursor position of its own.
    ASSERT_EQ(generator.characters.size(), 3u);
    EXPECT_FLOAT_EQ(generator.characters[1].cursorPos.x, 7.0F);
    EXPECT_FLOAT_EQ(generator.characters[1].charWidth, 8.0F);
    ASSERT_EQ(generator.lines.size(), 1u);
    EXPECT_EQ(generator.lines[0].startCharIdx, 0);
    EXPECT_EQ(generator.lines[0].height, 12);
    EXPECT_EQ(generator.fontSizeUsedForBestFit, 0) << "no size asked: the font's own";

    // Centred on a centred pivot: the line spans -6..6 and its ends mirror each other.
    ASSERT_TRUE(generator.Populate("AB", font, Request(Vector2f(100, 50), 4, Vector2f(0.5F, 0.5F))));
    EXPECT_NEAR(generator.characters[0].cursorPos.y, 6.0F, 0.001F);
    // The text is 15 wide, so its ends would lie at -7.5 and 7.5. Snapping to whole pixels shifts
    // both the same way and their sum becomes 1 or -1, within the tolerance.
    EXPECT_NEAR(generator.characters[0].cursorPos.x + generator.characters[2].cursorPos.x, 0.0F, 1.5F)
        << "an odd width snaps half a pixel to one side";
    EXPECT_LT(generator.characters[0].cursorPos.x, -6.0F);

    // Lower right on a lower-left pivot: the text ends at the box's right edge, rests on its bottom.
    ASSERT_TRUE(generator.Populate("AB", font, Request(Vector2f(100, 50), 8, Vector2f(0, 0))));
    EXPECT_NEAR(generator.characters[2].cursorPos.x, 100.0F, 0.001F);
    // The cursor's y is the top of its line: a line of 12 resting on the bottom at 0 starts at 12.
    EXPECT_NEAR(generator.characters[0].cursorPos.y, 12.0F, 0.001F);
}

TEST(TextGenerator, BestFitFindsTheLargestSizeThatFits)
{
    TextHookScope hooks;
    // The same number goes to MakeDynamic below, which ties the font to this atlas.
    hooks.AddAtlas(611);
    FontScope fonts;
    Font* font = fonts.MakeDynamic(kDejaVuSansPath, 16, 611);
    font->SetLineSpacingValue(19.0F);
    font->SetAscent(15.0F);
    const char* text = "Hello World";
    const Vector2f box(80, 30);
    TextGenerationRequest request = Request(box, 0, Vector2f(0, 1));
    request.bestFit = true;
    request.fontSize = 20;
    request.minSize = 6;
    request.maxSize = 60;
    TextGenerator generator;
    ASSERT_TRUE(generator.Populate(text, font, request));
    const int32_t size = generator.fontSizeUsedForBestFit;
    // A size strictly between the limits was found by the search and not set by a limit, and size
    // + 1 is still one the search was allowed to take.
    ASSERT_GT(size, 6);
    ASSERT_LT(size, 60);
    const Vector2f slack(80.0001F, 30.0001F);
    EXPECT_TRUE(LayoutFits(font, text, size, slack)) << size;
    // Fitting at the size found and failing one size above it is what marks it as the largest.
    EXPECT_FALSE(LayoutFits(font, text, size + 1, slack)) << size;
    EXPECT_EQ(generator.characters.size(), 12u);
    EXPECT_FALSE(generator.lines.empty());

    // Nothing fits a box one pixel high: the search ends without a fitting size and the
    // text comes out at the start size (scaled by the factor), not at the minimum (12).
    request.extents = Vector2f(80, 1);
    request.scaleFactor = 2.0F;
    ASSERT_TRUE(generator.Populate(text, font, request));
    // The start size of 20 times the factor of 2.
    EXPECT_EQ(generator.fontSizeUsedForBestFit, 40);
}

TEST(TextGenerator, GuardedEdges)
{
    FontScope fonts;
    Font* font = MakeBlockFont(fonts);
    TextGenerator generator;
    EXPECT_FALSE(generator.Populate("AB", nullptr, Request(Vector2f(10, 10), 0, Vector2f(0, 1))));
    EXPECT_FALSE(generator.populated);

    // The extents are those the generator reports after Populate, and a sizeUsed of 0 means that
    // no size was asked for or found.
    struct Case
    {
        const char* what;
        TextGenerationRequest request;
        Vector2f extents;
        int32_t sizeUsed;
    };
    TextGenerationRequest scaleZero = Request(Vector2f(100, 50), 0, Vector2f(0, 1));
    scaleZero.scaleFactor = 0.0F;
    TextGenerationRequest scaleNegative = scaleZero;
    scaleNegative.scaleFactor = -3.0F;
    TextGenerationRequest huge = Request(Vector2f(100, 50), 0, Vector2f(0, 1));
    huge.fontSize = 5000;
    TextGenerationRequest ownHeight = Request(Vector2f(100, 50), 0, Vector2f(0, 1));
    ownHeight.verticalOverflow = 1;
    // With this flag the reported height shrinks from the box to the text, here one line of 12.
    // The copy below clears it and keeps the box.
    ownHeight.updateBounds = true;
    TextGenerationRequest boxHeight = ownHeight;
    boxHeight.updateBounds = false;
    TextGenerationRequest ownWidth = Request(Vector2f(100, 50), 0, Vector2f(0, 1));
    ownWidth.horizontalOverflow = 1;
    // The width then becomes the sum of the advances, 7 + 8 = 15.
    ownWidth.updateBounds = true;
    TextGenerationRequest zeroStart = Request(Vector2f(100, 50), 0, Vector2f(0, 1));
    zeroStart.bestFit = true;
    const Case cases[] = {
        {"scale 0 acts as 1", scaleZero, Vector2f(100.0001F, 50.0001F), 0},
        {"negative scale acts as 1", scaleNegative, Vector2f(100.0001F, 50.0001F), 0},
        {"font size capped", huge, Vector2f(100.0001F, 50.0001F), 1000},
        {"overflow with bounds: the text's height", ownHeight, Vector2f(100.0001F, 12.0F), 0},
        {"overflow without bounds: the box", boxHeight, Vector2f(100.0001F, 50.0001F), 0},
        {"horizontal overflow with bounds: the text's width", ownWidth, Vector2f(15.0F, 50.0001F), 0},
        {"best fit from a start size of 0", zeroStart, Vector2f(100.0001F, 50.0001F), 0},
    };
    // One generator serves all the cases in turn, so Populate has to replace earlier results: a
    // size of 1000 left over from the capped case would fail the next one, which expects 0.
    for (const Case& c : cases)
    {
        ASSERT_TRUE(generator.Populate("AB", font, c.request)) << c.what;
        EXPECT_FLOAT_EQ(generator.rectExtents.x, c.extents.x) << c.what;
        EXPECT_FLOAT_EQ(generator.rectExtents.y, c.extents.y) << c.what;
        EXPECT_EQ(generator.fontSizeUsedForBestFit, c.sizeUsed) << c.what;
    }
}

TEST(TextGenerator, AnchorOffsetsSnapTheBaseAndSubtractThePivot)
{
    struct Case
    {
        int32_t anchor;
        Vector2f pivot;
        Vector3f expected;
    };
    // The base is rounded first and the pivot's share taken off unrounded. For anchor 4, x is 101
    // / 2 = 50.5, rounded to 51, less 50.5, which leaves 0.5; y is 5 / 2, rounded to 3, less half
    // of 40, which gives -17. Anchor 9 lies beyond the nine positions and has a base of zero, so
    // only the pivot's -101 remains.
    const Case cases[] = {
        {0, Vector2f(0, 1), Vector3f(0, 0, 0)},
        {4, Vector2f(0.5F, 0.5F), Vector3f(51 - 50.5F, 3 - 20, 0)},
        {8, Vector2f(0, 0), Vector3f(101, 5 - 40, 0)},
        {9, Vector2f(1, 1), Vector3f(-101, 0, 0)},
    };
    for (const Case& c : cases)
    {
        const Vector3f offset = TextGenerator::GetAnchorOffset(Vector2f(101, 40), 5.0F, c.anchor, c.pivot, true);
        EXPECT_FLOAT_EQ(offset.x, c.expected.x) << c.anchor;
        EXPECT_FLOAT_EQ(offset.y, c.expected.y) << c.anchor;
    }
}
