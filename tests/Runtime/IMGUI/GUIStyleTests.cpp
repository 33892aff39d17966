// Styles: the state a control draws with when states have no background, the placement of
// image and text inside a content rectangle, and the record's index accessors.

#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Checks how a style chooses its drawing state, places image and text, measures content and is
// copied, and how the clip-mask texture is filled and bound. The style tests run with an
// initialised GUI state, since the choice of state depends on whether the GUI is enabled. Layout
// is checked through CalcContentRects with plain sizes, so it needs neither a font nor a texture.
// The two resource tests stand outside the fixture; the second sets up the shader globals it needs
// and undoes the property names at its end.
class GUIStyleTest : public testing::Test
{
protected:
    void SetUp() override { InitGUIState(); }
    void TearDown() override { CleanupGUIState(); }
};

TEST_F(GUIStyleTest, StatesWithoutBackgroundFallBackToNormal)
{
    GUIStyle style;
    // Only the text colours differ here, no background is set. A colour alone must not be enough
    // for a state to be chosen.
    style.m_Hover.m_TextColor = ColorRGBAf(1, 0, 0, 1);
    style.m_OnNormal.m_TextColor = ColorRGBAf(0, 1, 0, 1);
    GUIState& state = GetGUIState();
    EXPECT_EQ(&style.m_Normal, &style.GetStyleState(state, true, false, false, false))
        << "hover without background draws like normal, with the normal text colour";
    EXPECT_EQ(&style.m_Normal, &style.GetStyleState(state, true, true, false, true));
    EXPECT_EQ(&style.m_Normal, &style.GetStyleState(state, false, false, true, false))
        << "on-normal without background falls back to normal";
    // Disabled, the hover and active flags make no difference either.
    state.onGUIState.enabled = 0;
    EXPECT_EQ(&style.m_Normal, &style.GetStyleState(state, true, true, false, false));
}

TEST_F(GUIStyleTest, ContentRectsPlaceImageAndText)
{
    // 64 x 64 image left of 50-wide text in 80 x 40: the image shrinks to 30 x 30.
    const GUIContentRects left =
        CalcContentRects(Rectf(0, 0, 80, 40), 64, 64, 50, 16, kImageLeft, 0, Vector2f(0, 0));
    EXPECT_EQ(Rectf(0, 0, 30, 30), left.imageRect);
    EXPECT_EQ(80.0F, left.totalWidth);
    EXPECT_EQ(31.0F, left.textRect.x) << "one pixel between image and text";
    // The text is 16 high beside an image of 30: (30 - 16) / 2 = 7.
    EXPECT_EQ(7.0F, left.textRect.y) << "text centred on the image's height";

    // Alignment 4 centres both ways: x is 10 + (100 - 40) / 2 = 40 plus the offset 2, and y is 10
    // + (20 - 10) / 2 = 15.
    const GUIContentRects centred =
        CalcContentRects(Rectf(10, 10, 100, 20), 0, 0, 40, 10, kTextOnly, 4, Vector2f(2, 0));
    EXPECT_EQ(Rectf(42, 15, 40, 10), centred.textRect);
    EXPECT_EQ(0.0F, centred.imageRect.width);

    // The block is as wide as its wider part, the text at 30, so the image is centred at (30 - 20)
    // / 2 = 5. The text starts right below the image at 10, and the heights add up to 10 + 12 =
    // 22.
    const GUIContentRects above =
        CalcContentRects(Rectf(0, 0, 100, 100), 20, 10, 30, 12, kImageAbove, 0, Vector2f(0, 0));
    EXPECT_EQ(Rectf(5, 0, 20, 10), above.imageRect);
    EXPECT_EQ(Rectf(0, 10, 30, 12), above.textRect);
    EXPECT_EQ(22.0F, above.totalHeight);

    const GUIContentRects beyond = CalcContentRects(Rectf(0, 0, 100, 100), 0, 0, 30, 12, kTextOnly, 9, Vector2f(0, 0));
    EXPECT_EQ(0.0F, beyond.textRect.x) << "alignments above 8 anchor at the top left";
}

TEST_F(GUIStyleTest, IndexedStatesAndOffsetsStayInRange)
{
    GUIStyle style;
    EXPECT_EQ(&style.m_Normal, style.GetStyleStateByIndex(0));
    EXPECT_EQ(&style.m_OnFocused, style.GetStyleStateByIndex(7));
    // There are eight states, 0 to 7. An index on either side of that gives null and not a
    // neighbouring member.
    EXPECT_EQ(nullptr, style.GetStyleStateByIndex(8));
    EXPECT_EQ(nullptr, style.GetStyleStateByIndex(-1));
    EXPECT_EQ(&style.m_Padding, style.GetRectOffsetByIndex(2));
    // The offsets have their own, shorter range, which ends at 3.
    EXPECT_EQ(nullptr, style.GetRectOffsetByIndex(4));
}

TEST_F(GUIStyleTest, ACopyTakesTheNameByEngineStringAssignment)
{
    GUIStyle style;
    style.m_Name = "box";
    style.m_FontSize = 13;
    GUIStyle copy(style);
    // Comparing the rep pointers and not the text proves the sharing, since a deep copy would have
    // equal text too.
    EXPECT_EQ(copy.m_Name.rep(), style.m_Name.rep()) << "the name's block is shared, not copied";
    EXPECT_EQ(copy.m_FontSize, 13);
    // Assigning to the copy must give it a block of its own; writing into the shared one would
    // rename the original.
    copy.m_Name = "label";
    EXPECT_EQ(style.m_Name, "box");
}

TEST(GUIResourcesTest, ClipTextureIsOpaqueInsideATransparentBorder)
{
    uint8_t texels[16 * 16];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texels[y * 16 + x] = ClipMaskTexel(x, y, 16, 16);
    // The outermost texel on each side is transparent, and 1 to 14 are opaque. This matches the
    // clip matrix, which maps a rectangle's edges to 1/16 and 15/16 of the texture, so points
    // outside it fall on the border.
    EXPECT_EQ(0, texels[7 * 16 + 0]);
    EXPECT_EQ(0, texels[7 * 16 + 15]);
    EXPECT_EQ(255, texels[1 * 16 + 1]);
    EXPECT_EQ(255, texels[14 * 16 + 14]);
}

// The clip texture's entry samples at eye-linear coordinates through the built-in clip
// matrix, whatever the entry's own placement.
TEST(GUIResourcesTest, ClipTextureEntryDrawsThroughTheBuiltinClipMatrix)
{
    RegisterBuiltinShaderPropertyNames();
    ShaderGlobalsScope globals;
    const int matrixName = PropertyNameToID(kGUIClipTextureMatrixName);
    // Stored column by column: scales 0.5 and 0.25, translation 0.1 and 0.2. The values differ
    // from one another and from identity, so a transposed or unset matrix would fail the
    // comparison.
    float clip[16] = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0.1f, 0.2f, 0, 1};
    int matrixIndex = -1;
    ASSERT_TRUE(GetBuiltinMatrixParamIndex(kGUIClipTextureMatrixName, matrixIndex));
    // Writes into the built-in shader values, the place the entry has to read from when its
    // binding is filled.
    std::copy(clip, clip + 16, ShaderLang::GetBuiltinShaderValuesForSheets().Mat(matrixIndex));

    // Created with new because its lifetime ends through the Release call below and not by leaving
    // scope.
    ShaderLang::PropertySheet& sheet = *new ShaderLang::PropertySheet();
    FakeShaderTexture texture(2, 9, 16, 16);
    RegisterGUIClipTexture(sheet, &texture);
    const ShaderLang::TexEnv* env = sheet.FindTexEnv(PropertyNameToID(kGUIClipTextureName));
    ASSERT_NE(nullptr, env);
    EXPECT_EQ(matrixName, env->GetMatrixName());
    TexEnvData record;
    // The record is filled from the built-in matrix at this point, so the clip values must already
    // be in place.
    env->FillBinding(0, -1, &sheet, record);
    EXPECT_EQ(9u, record.textureID);
    EXPECT_EQ(int(kTexGenEyeLinear), record.GetTexGen());
    EXPECT_FALSE(record.IsIdentityMatrix());
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(clip[i], record.matrix[i]) << i;
    sheet.Release();
    UnregisterBuiltinShaderPropertyNames();
}
TEST_F(GUIStyleTest, SizesComeFromFixedSizesOrPaddingAroundEmptyContent)
{
    GUIStyle style;
    style.m_Padding.m_Left = 3;
    style.m_Padding.m_Right = 4;
    style.m_Padding.m_Top = 5;
    style.m_Padding.m_Bottom = 6;
    GUIContent empty;
    // No font here: the line height is 0, so empty content is the padding alone.
    EXPECT_EQ(Vector2f(7, 11), style.CalcSize(empty));

    // A fixed width replaces measuring, so the minimum and the maximum are both 100 however long
    // the text is, and CalcSize agrees.
    style.m_FixedWidth = 100.0F;
    GUIContent text;
    text.text = UTF16String("a fairly long label");
    float minWidth = -1.0F;
    float maxWidth = -1.0F;
    style.CalcMinMaxWidth(text, minWidth, maxWidth);
    EXPECT_EQ(100.0F, minWidth);
    EXPECT_EQ(100.0F, maxWidth);
    EXPECT_EQ(100.0F, style.CalcSize(text).x);
    style.m_FixedHeight = 30.0F;
    // The fixed height also wins over wrapping: the width of 10 passed in has no influence.
    EXPECT_EQ(30.0F, style.CalcHeight(text, 10.0F));
}

} // namespace
