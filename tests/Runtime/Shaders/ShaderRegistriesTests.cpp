// Tag ids and keyword indices: process-wide registries with fixed built-ins.
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShaderTags, IdsAreDenseAndIgnoreAsciiCase)
{
    // The tag registry is shared by the whole process, so clearing it first makes "LightMode" the
    // first name seen, with id 0, whatever ran earlier.
    ClearShaderTags();
    EXPECT_EQ(GetShaderTagID("LightMode"), 0);
    EXPECT_EQ(GetShaderTagID("Queue"), 1);
    EXPECT_EQ(GetShaderTagID("LIGHTMODE"), 0);
    EXPECT_STREQ(GetShaderTagName(0), "LightMode");
    EXPECT_STREQ(GetShaderTagName(-1), "<unknown tag>");
    EXPECT_STREQ(GetShaderTagName(2), "<unknown tag>");
    ClearShaderTags();
    EXPECT_EQ(GetShaderTagID("Queue"), 0);
    ClearShaderTags();
}

TEST(ShaderKeywords, BuiltinsComeFirstAndCapacityIsSixtyFour)
{
    CleanupShaderKeywords();
    // The built-in keywords hold indices 0 to 18, so the first new name gets 19.
    EXPECT_EQ(GetShaderKeywordIndex("MY_KEYWORD"), 19);
    EXPECT_EQ(GetShaderKeywordIndex("SPOT"), 0);
    EXPECT_EQ(GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON"), 18);
    EXPECT_EQ(GetShaderKeywordIndex("shadows_screen"), 20);
    EXPECT_EQ(GetShaderKeywordIndex("SHADOWS_SCREEN"), 7);
    // Keyword lookup is case-sensitive, so "shadows_screen" has just taken 20; the loop fills the
    // places left, 21 to 63.
    for (int i = 21; i < 64; ++i)
        EXPECT_EQ(GetShaderKeywordIndex(("K" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(GetShaderKeywordIndex("ONE_TOO_MANY"), 64);
    EXPECT_EQ(GetShaderKeywordIndex("ONE_TOO_MANY"), 64);
    EXPECT_EQ(GetShaderKeywordName(64), nullptr);
    EXPECT_EQ(GetShaderKeywordIndex("K40"), 40);

    ShaderKeywordSet set;
    // 64 is what a full registry answers, and Enable ignores it like -1.
    set.Enable(64);
    set.Enable(-1);
    EXPECT_EQ(set.GetMask(), 0u);
    set.Enable(33);
    set.Enable(1);
    // Index 33 is bit 1 of word 1 (33 - 32), hence the value 2.
    EXPECT_EQ(set.words[0], 2u);
    EXPECT_EQ(set.words[1], 2u);
    CleanupShaderKeywords();
    EXPECT_EQ(GetShaderKeywordIndex("K40"), 19);
    CleanupShaderKeywords();
}
