// The text mesh cache: matching requests, collection after five unused frames,
// flushing on font texture rebuilds, anchors and cursor positions.

#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/TextHooks.h"
#include "Runtime/Text/TextLayout.h"
#include "tests/Runtime/Text/TextTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Builds a static font by hand: a, b and c each advance 6 and have a box from 8 above the baseline
// to 2 below, since the rect's height of -10 runs downwards. With a line spacing of 12, a line of
// n such characters measures 6n by 12. CacheRects comes last, once all the rects are in place.
Font* MakeBoxFont(FontScope& fonts)
{
    Font* font = fonts.Make();
    font->SetFontSize(10);
    font->SetLineSpacingValue(12.0F);
    for (uint16_t code : {uint16_t('a'), uint16_t('b'), uint16_t('c')})
    {
        CharacterInfo info;
        info.index = code;
        info.width = 6.0F;
        info.vert = Rectf(0, 8, 6, -10);
        font->GetCharacterRects().push_back(info);
    }
    font->CacheRects();
    return font;
}

// Fixes the layout arguments most tests do not vary, so calls that agree in the remaining ones ask
// for the same mesh. The cache owns the result: the pointer is good only until a flush or a
// collection removes that generator.
CachedTextMesh* Get(Font* font, const char* text, int32_t anchor = kUpperLeft,
                    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255), int32_t alignment = kAlignmentFromAnchor,
                    int32_t fontSize = 0)
{
    return CachedTextMesh::Get(UTF16String(text), font, anchor, alignment, 0.0F, 16.0F, 1.0F, true, true, color,
                               fontSize, 0);
}
} // namespace

TEST(CachedTextMesh, IdenticalRequestsShareOneGenerator)
{
    // Declared before the fonts and therefore destroyed after them, so the hooks are still in
    // place while the fonts go away.
    TextHookScope hooks;
    FontScope fonts;
    Font* font = MakeBoxFont(fonts);
    CachedTextMesh* first = Get(font, "abc");
    EXPECT_EQ(Get(font, "abc"), first);
    EXPECT_NE(Get(font, "abc", kUpperLeft, ColorRGBA32(255, 0, 0, 255)), first) << "colour is part of the key";
    EXPECT_NE(Get(font, "abd"), first);
    EXPECT_NE(Get(font, "abc", kLowerRight), first);
    EXPECT_EQ(Get(font, "abc", kAnyAnchor), first) << "anchor 9 takes the first generator of the text";
    // White, red, "abd" and lower right make four; the repeated request and the one for any anchor
    // found existing entries.
    EXPECT_EQ(CachedTextMesh::GetCacheSize(), 4u);

    // The geometry: four vertices per character and the line break, one submesh.
    const TextMeshGeometry& geometry = TextHookScope::GeometryOf(*first);
    EXPECT_EQ(geometry.vertices.size(), 16u);
    ASSERT_EQ(geometry.submeshes.size(), 1u);
    // Six indices for each of the three characters. The line break has vertices but is not drawn,
    // so it adds none.
    EXPECT_EQ(geometry.submeshes[0].size(), 18u);
    // Vertex 4 is the first of the second character, which starts after one advance of 6.
    EXPECT_FLOAT_EQ(geometry.vertices[4].position.x, 6.0F);
    EXPECT_EQ(first->GetRect(), Rectf(0, 0, 18, 12));
    EXPECT_FLOAT_EQ(geometry.boundsMax.x, 18.0F);
    EXPECT_FLOAT_EQ(geometry.boundsMax.y, 12.0F);

    // Each generator holds its own mesh, destroyed with it.
    EXPECT_NE(first->GetMesh().GetInstanceID(), Get(font, "abd")->GetMesh().GetInstanceID());
    CachedTextMesh::Flush();
    EXPECT_EQ(TextHookScope::destroyedMeshes, 4);
}

TEST(CachedTextMesh, UnusedGeneratorsAreCollectedAfterFiveFrames)
{
    TextHookScope hooks;
    FontScope fonts;
    Font* font = MakeBoxFont(fonts);
    TextHookScope::frame = 10;
    // Creating a generator does not stamp it with the current frame. At frame 10 it therefore
    // looks 10 frames old and goes at once.
    Get(font, "new");
    CachedTextMesh::GarbageCollect();
    EXPECT_EQ(CachedTextMesh::GetCacheSize(), 0u) << "a new generator counts as used at frame 0";
    Get(font, "a");
    Get(font, "b");
    // The second request for each text finds it in the cache, and that hit is what records frame
    // 10 as its last use.
    Get(font, "a");
    Get(font, "b");
    TextHookScope::frame = 15;
    CachedTextMesh::GarbageCollect();
    EXPECT_EQ(CachedTextMesh::GetCacheSize(), 2u) << "last used 5 frames ago: kept";
    // Finding "b" and rendering it renews its use at frame 15. At frame 16 it is 1 frame old and
    // stays, while "a" is 6 frames old and goes.
    Get(font, "b")->Render(nullptr);
    TextHookScope::frame = 16;
    CachedTextMesh::GarbageCollect();
    ASSERT_EQ(CachedTextMesh::GetCacheSize(), 1u);
    // This request is itself a hit, so the frame it reads back is the current one.
    EXPECT_EQ(Get(font, "b")->GetLastUsedFrame(), 16);
    CachedTextMesh::Flush();
    EXPECT_EQ(CachedTextMesh::GetCacheSize(), 0u);
}

TEST(CachedTextMesh, CollectedGeneratorsAreDestroyedAndLaterTextsLaidOutFresh)
{
    TextHookScope hooks;
    FontScope fonts;
    Font* font = MakeBoxFont(fonts);
    // What a generation from nothing gives for a short text of two materials.
    const char* shortText = "a<material=1>b</material>";
    CachedTextMesh* fresh = Get(font, shortText);
    // The geometry, rect and cursors are copied, not referenced, because the flush below destroys
    // the generator they come from.
    const TextMeshGeometry expected = TextHookScope::GeometryOf(*fresh);
    const Rectf expectedRect = fresh->GetRect();
    const std::vector<Vector2f> expectedCursors = fresh->GetCursorPositions();
    ASSERT_EQ(expected.submeshes.size(), 2u);
    CachedTextMesh::Flush();
    ASSERT_EQ(TextHookScope::destroyedMeshes, 1);

    // A longer text of three materials is laid out and collected: its generator and its mesh
    // are destroyed. The short text laid out after it keeps nothing of the longer one.
    TextHookScope::frame = 10;
    const CachedTextMesh* longer =
        Get(font, "abc<material=1>abc</material><material=2>abc</material>", kLowerRight);
    ASSERT_EQ(TextHookScope::GeometryOf(*longer).submeshes.size(), 3u);
    // Read before the collection, after which the pointer to the longer text must not be used.
    const int32_t longerMesh = longer->GetMesh().GetInstanceID();
    CachedTextMesh::GarbageCollect();
    ASSERT_EQ(CachedTextMesh::GetCacheSize(), 0u);
    EXPECT_EQ(TextHookScope::destroyedMeshes, 2);
    TextHookScope::frame = 11;
    const CachedTextMesh* later = Get(font, shortText);
    // A new generator with a mesh of its own, unused so far, whatever record holds it.
    EXPECT_NE(later->GetMesh().GetInstanceID(), 0);
    EXPECT_NE(later->GetMesh().GetInstanceID(), longerMesh);
    // Still 0 although the frame is 11: only a later hit or a render would count as use.
    EXPECT_EQ(later->GetLastUsedFrame(), 0);
    EXPECT_EQ(later->GetAnchor(), kUpperLeft);
    const TextMeshGeometry& geometry = TextHookScope::GeometryOf(*later);
    // Stops the test on a different count, so the loop below cannot index past the end of either
    // list.
    ASSERT_EQ(geometry.vertices.size(), expected.vertices.size());
    for (size_t i = 0; i < expected.vertices.size(); ++i)
    {
        EXPECT_EQ(geometry.vertices[i].position, expected.vertices[i].position) << i;
        EXPECT_EQ(geometry.vertices[i].uv0, expected.vertices[i].uv0) << i;
        EXPECT_EQ(geometry.vertices[i].color, expected.vertices[i].color) << i;
    }
    // Compares the whole list, so a third submesh left from the longer text would show as well as
    // a wrong index.
    EXPECT_EQ(geometry.submeshes, expected.submeshes);
    EXPECT_EQ(later->GetRect(), expectedRect);
    EXPECT_EQ(later->GetCursorPositions(), expectedCursors);
    CachedTextMesh::Flush();
}

TEST(CachedTextMesh, TheTextFrameAdvancesWithoutACounterHook)
{
    TextHookScope hooks;
    GetTextHooks().frameCount = nullptr;
    // Without the hook the count comes from a counter that AdvanceTextFrame raises. It may already
    // have moved, so the test compares with its start value rather than 0.
    const int32_t start = GetTextFrameCount();
    AdvanceTextFrame();
    AdvanceTextFrame();
    EXPECT_EQ(GetTextFrameCount(), start + 2);
}

TEST(CachedTextMesh, FontTextureRebuildEmptiesTheCache)
{
    TextHookScope hooks;
    hooks.AddAtlas(701);
    FontScope fonts;
    Font* font = fonts.MakeDynamic(kDejaVuSansPath, 16, 701);
    Get(font, "abc");
    ASSERT_EQ(CachedTextMesh::GetCacheSize(), 1u);
    // "abc" would be only 2 frames old, too young for collection by age, so its disappearance can
    // come only from the rebuild.
    TextHookScope::frame = 2;
    std::string many;
    for (int c = 0x21; c < 0x7F; ++c)
        many.push_back(char(c));
    // These 94 characters at size 60 force the font texture to be rebuilt during the call. The
    // flush happens inside it, yet the mesh being made must survive and be returned. It has 4 * 94
    // + 4 = 380 vertices.
    CachedTextMesh* big = CachedTextMesh::Get(UTF16String(many.c_str()), font, kUpperLeft, 0, 0.0F, 4.0F, 1.0F,
                                              false, false, ColorRGBA32(255, 255, 255, 255), 60, 0);
    EXPECT_EQ(CachedTextMesh::GetCacheSize(), 1u) << "only the text made after the rebuild";
    EXPECT_EQ(TextHookScope::GeometryOf(*big).vertices.size(), 4 * many.size() + 4);
}

TEST(CachedTextMesh, AnchorsPlaceTheText)
{
    TextHookScope hooks;
    FontScope fonts;
    Font* font = MakeBoxFont(fonts);
    const Rectf screen(10, 20, 101, 50);
    struct Case
    {
        int32_t anchor;
        Vector2f offset;
    };
    // Text height 12: middle rows at (20 + 70 - 12) / 2 = 39, lower rows at 58; centres
    // at 60.5 snap to 61.
    const Case cases[] = {
        {kUpperLeft, Vector2f(10, 20)},   {kUpperCenter, Vector2f(61, 20)}, {kUpperRight, Vector2f(111, 20)},
        {kMiddleLeft, Vector2f(10, 39)},  {kMiddleCenter, Vector2f(61, 39)}, {kMiddleRight, Vector2f(111, 39)},
        {kLowerLeft, Vector2f(10, 58)},   {kLowerCenter, Vector2f(61, 58)}, {kLowerRight, Vector2f(111, 58)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(font, "ab", c.anchor)->GetRawTextOffset(screen), c.offset) << c.anchor;

    CachedTextMesh* text = Get(font, "ab");
    // The index is clamped to 0..2 and each step adds 6 to the offset of 10: index 1 gives 16, 99
    // gives 22 and -3 gives 10.
    EXPECT_EQ(text->GetCursorPosition(screen, 1), Vector2f(16, 20));
    EXPECT_EQ(text->GetCursorPosition(screen, 99), Vector2f(22, 20)) << "beyond the text: after its last character";
    EXPECT_EQ(text->GetCursorPosition(screen, -3), Vector2f(10, 20));
}

TEST(CachedTextMesh, StaticFontOverrideIsWarnedAndIgnored)
{
    TextHookScope hooks;
    FontScope fonts;
    Font* font = MakeBoxFont(fonts);
    CachedTextMesh* plain = Get(font, "abc");
    LogCapture log;
    EXPECT_EQ(Get(font, "abc", kUpperLeft, ColorRGBA32(255, 255, 255, 255), kAlignmentFromAnchor, 30), plain)
        << "found again before any warning";
    EXPECT_FALSE(log.Contains("overrides"));
    // A text not yet cached has to be generated, and it is generation that notices the size
    // override and warns.
    Get(font, "cab", kUpperLeft, ColorRGBA32(255, 255, 255, 255), kAlignmentFromAnchor, 30);
    EXPECT_TRUE(log.Contains("Font size and style overrides are only supported for dynamic fonts."));
}

TEST(CachedTextMesh, MissingDefaultFontGeneratesEmptyText)
{
    TextHookScope hooks;
    CachedTextMesh* text = Get(nullptr, "abc");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetRect().width, 0.0F);
    // Characters without glyphs still take four vertices each, as does the line break: 4 * (3 + 1)
    // = 16.
    EXPECT_EQ(TextHookScope::GeometryOf(*text).vertices.size(), 16u);
}
