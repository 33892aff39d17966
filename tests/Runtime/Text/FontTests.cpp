// The font asset: index conversion, the two lookup caches, metric queries, the
// legacy conversion and the serialized form.

#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontTransfer.h"
#include "Runtime/Text/TextHooks.h"
#include "tests/Runtime/Text/FontTransferDoubles.h"
#include "tests/Runtime/Text/TextTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Builds a glyph record whose key is index, size and style, the last two defaulting to 0. The
// rectangle varies with the index so that comparisons see something other than a default value:
// 'A' is 65 and 65 % 7 = 2, which gives Rectf(0, 1, 2, -2).
CharacterInfo Record(int32_t index, float width, int32_t size = 0, int32_t style = 0)
{
    CharacterInfo info;
    info.index = index;
    info.width = width;
    info.size = size;
    info.style = style;
    info.vert = Rectf(0.0F, 1.0F, float(index % 7), -2.0F);
    return info;
}
} // namespace

TEST(Font, ConvertToIndexFollowsTheCaseMode)
{
    FontScope fonts;
    Font* font = fonts.Make();
    struct Case
    {
        int32_t convertCase, offset;
        uint16_t code;
        int32_t expected;
    };
    // Mode 0 subtracts the start offset, so 'A' (65) with offset 32 gives 33, and it leaves 0x4E2D
    // whole. Mode 1 works on the low byte: 0x161 becomes 0x61, 'a', and then 0x41, while 0x1E9
    // becomes 0xE9 and comes back sign-extended as -23.
    const Case cases[] = {
        {0, 0, 'A', 'A'},         {0, 32, 'A', 'A' - 32},  {2, 0, 'A', 'a'},        {2, 0, 'a', 'a'},
        {1, 0, 'a', 'A'},         {1, 0, 0x161, 0x41},     {1, 0, 0x1E9, int8_t(0xE9)}, {0, 0, 0x4E2D, 0x4E2D},
    };
    for (const Case& c : cases)
    {
        // One font serves all the cases, so both settings are written each time; otherwise the
        // offset 32 of the second case would carry over into the third.
        font->SetConvertCase(c.convertCase);
        font->SetAsciiStartOffset(c.offset);
        EXPECT_EQ(font->ConvertToIndex(c.code), c.expected) << c.convertCase << " " << c.code;
    }
}

TEST(Font, LookupUsesTheAsciiTableOrTheSortedCache)
{
    FontScope fonts;
    Font* font = fonts.Make();
    font->SetConvertCase(Font::kDynamicConvertCase);
    font->SetFontSize(12);
    std::vector<CharacterInfo>& records = font->GetCharacterRects();
    // 255 and 256 stand on either side of the single-byte range. The three records for 65 differ
    // in size or style and are separate keys, while the two for 256 share one key, so the later
    // 9.0 must not replace the 2.0.
    records = {Record(255, 1.0F), Record(256, 2.0F), Record(65, 3.0F, 20, 0), Record(65, 4.0F, 0, 1),
               Record(65, 5.0F), Record(256, 9.0F)};
    // Lookups go through the caches, so these have to be rebuilt after the records are edited
    // through the reference.
    font->CacheRects();

    EXPECT_FLOAT_EQ(font->GetCharacterWidth(255), 1.0F);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(256), 2.0F) << "the first record of a key stays";
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('A', 20, 0), 3.0F);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('A', 0, 1), 4.0F);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('A', 12, 0), 5.0F) << "the font's own size is size 0";
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('A', 21, 0), 0.0F);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('B'), 0.0F);

    // The factor multiplies the width: 1.0 * 2.0 = 2.0, where adding it would give 3.0.
    font->SetKerning(2.0F);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(255), 2.0F);

    Rectf vert;
    Rectf uv;
    // Starts as true so that the false below proves the call writes the flag even for a character
    // with no record.
    bool flipped = true;
    font->GetCharacterRenderInfo('Z', 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf());
    EXPECT_FALSE(flipped);
    EXPECT_TRUE(font->HasCharacter('Z')) << "dynamic fonts render any printable character";
    EXPECT_FALSE(font->HasCharacter(31));
}

TEST(Font, CacheRectsNumbersUnusedIndices)
{
    FontScope fonts;
    Font* font = fonts.Make();
    font->GetCharacterRects() = {Record(-1, 1.0F), Record(-1, 2.0F), Record(-1, 3.0F)};
    font->CacheRects();
    // An index of -1 is replaced by the record's position, so the third record becomes 2, and
    // character 1 then finds the second record with its width of 2.0.
    EXPECT_EQ(font->GetCharacterRects()[2].index, 2);
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(1), 2.0F);
}

TEST(Font, StaticFontRefusesSizeAndStyleOverrides)
{
    FontScope fonts;
    Font* font = fonts.Make();
    font->SetFontSize(10);
    font->GetCharacterRects() = {Record('A', 6.0F)};
    font->CacheRects();
    LogCapture log;
    // Size 20 with style 1 matches no record. The static font logs the message and answers from
    // the plain 'A' record instead of returning 0.
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('A', 20, 1), 6.0F);
    EXPECT_TRUE(log.Contains("Font size and style overrides are only supported for dynamic fonts."));
    EXPECT_FALSE(font->HasCharacter('B'));
    EXPECT_TRUE(font->HasCharacter('A'));
}

TEST(Font, LineSpacingScalesWithSize)
{
    FontScope fonts;
    Font* font = fonts.Make();
    font->SetLineSpacingValue(15.0F);
    font->SetFontSize(12);
    EXPECT_FLOAT_EQ(font->GetLineSpacing(0), 15.0F);
    // Spacing scales by the requested size over the font size: 15 * 24 / 12 = 30. A request of 0
    // stands for the font's own size and gives the stored value.
    EXPECT_FLOAT_EQ(font->GetLineSpacing(24), 30.0F);
    // With a font size of 0 there is no ratio to form, so the stored 15 must come back unscaled.
    font->SetFontSize(0);
    EXPECT_FLOAT_EQ(font->GetLineSpacing(24), 15.0F);
}

TEST(Font, LegacyPixelScaleBecomesUnitQuads)
{
    TextHookScope hooks;
    // The hook reports a width for texture 77 alone, so the id set on the font below has to match.
    GetTextHooks().textureDataWidth = [](int32_t id) { return id == 77 ? 256 : 0; };
    FontScope fonts;
    Font* font = fonts.Make();
    font->SetTextureID(77);
    font->SetPixelScale(-16.0F);
    font->SetLineSpacingValue(0.5F);
    font->GetCharacterRects() = {Record('A', 0.25F)};
    font->AwakeFromLoad(kAwakeLoadedFromDisk);
    // The stored -16 turns into 1 / 16 = 0.0625, and lengths are multiplied by 16: width 0.25
    // becomes 4 and line spacing 0.5 becomes 8. The quad is not simply multiplied, since 16 times
    // Rectf(0, 1, 2, -2) would be (0, 16, 32, -32).
    EXPECT_FLOAT_EQ(font->GetPixelScale(), 0.0625F);
    const CharacterInfo& info = font->GetCharacterRects()[0];
    EXPECT_EQ(info.vert, Rectf(0.0F, 0.0F, 16.0F, -16.0F));
    EXPECT_FLOAT_EQ(info.width, 4.0F);
    EXPECT_FLOAT_EQ(font->GetLineSpacingValue(), 8.0F);
    // No CacheRects call is made in this test, so the lookup depends on AwakeFromLoad having built
    // the caches.
    EXPECT_FLOAT_EQ(font->GetCharacterWidth('A'), 4.0F) << "the caches see the converted records";
}

TEST(Font, DynamicFontWithoutNamesGetsArial)
{
    TextHookScope hooks;
    FontScope fonts;
    Font* font = fonts.Make();
    font->SetConvertCase(Font::kDynamicConvertCase);
    LogCapture log;
    font->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_TRUE(log.Contains("Font does not contain font names!"));
    ASSERT_EQ(font->GetFontNames().size(), 1u);
    EXPECT_EQ(font->GetFontNames()[0], "Arial");
}

TEST(Font, SerializedFormRoundTripsAndSortsKerning)
{
    FontScope fonts;
    Font* font = fonts.Make();
    font->SetName("F");
    font->SetFontSize(12);
    font->SetAscent(9.5F);
    font->GetCharacterRects() = {Record('A', 6.0F)};
    font->GetCharacterRects()[0].flipped = true;
    font->GetKerningValues()[{'A', 'V'}] = -1.5F;
    font->GetKerningValues()[{'T', 'o'}] = -2.0F;
    font->GetFontNames() = {"Family"};

    FontWriteDouble writer;
    font->Transfer(writer);
    std::vector<std::string> fields;
    // Nested values report their names to the same list. The prefix test and the two excluded
    // names leave the font's own fields, in the order they were written.
    for (const std::string& name : writer.names)
        if (name.rfind("m_", 0) == 0 && name != "m_FileID" && name != "m_PathID")
            fields.push_back(name);
    const std::vector<std::string> expected = {
        "m_Name", "m_AsciiStartOffset", "m_Kerning", "m_LineSpacing", "m_CharacterSpacing", "m_CharacterPadding",
        "m_ConvertCase", "m_DefaultMaterial", "m_CharacterRects", "m_Texture", "m_KerningValues", "m_PixelScale",
        "m_FontData", "m_FontSize", "m_Ascent", "m_DefaultStyle", "m_FontNames", "m_FallbackFonts",
        "m_FontRenderingMode"};
    EXPECT_EQ(fields, expected);

    // Name "F" (8 bytes), six values (24), material (8), one 44-byte record after its
    // count, texture (8), two 8-byte kerning entries after their count, pixel scale,
    // empty font data: the font size is the float at 124.
    std::vector<uint8_t> bytes = writer.bytes;
    float storedSize = 0.0F;
    std::memcpy(&storedSize, &bytes[124], 4);
    EXPECT_FLOAT_EQ(storedSize, 12.0F);
    // The stored float is truncated when it becomes the integer size: the copy must report 12,
    // where rounding would give 13.
    const float damaged = 12.7F;
    std::memcpy(&bytes[124], &damaged, 4);
    // Stored kerning in descending order: the reader must not rely on the order.
    uint8_t entries[16];
    // Each entry is two 16-bit codes and a float, 8 bytes, and the first follows the count at 96.
    // Both go through a buffer so that the swap does not overwrite one with the other.
    std::memcpy(entries, &bytes[100], 16);
    std::memcpy(&bytes[100], entries + 8, 8);
    std::memcpy(&bytes[108], entries, 8);

    Font* copy = fonts.Make();
    FontReadDouble reader(bytes);
    copy->Transfer(reader);
    // The reader must end exactly at the end of the data; a field read with another size or
    // alignment than it was written with would shift the position.
    EXPECT_EQ(reader.position, bytes.size());
    EXPECT_EQ(std::string(copy->GetName()), "F");
    EXPECT_EQ(copy->GetFontSize(), 12);
    EXPECT_FLOAT_EQ(copy->GetAscent(), 9.5F);
    ASSERT_EQ(copy->GetCharacterRects().size(), 1u);
    EXPECT_TRUE(copy->GetCharacterRects()[0].flipped);
    EXPECT_EQ(copy->GetCharacterRects()[0].vert, font->GetCharacterRects()[0].vert);
    float amount = 0.0F;
    EXPECT_TRUE(copy->FindKerning('A', 'V', amount));
    EXPECT_FLOAT_EQ(amount, -1.5F);
    EXPECT_TRUE(copy->FindKerning('T', 'o', amount));
    EXPECT_FLOAT_EQ(amount, -2.0F);
    // The A-V pair came second in the swapped bytes, so finding it first shows that the loaded
    // table is in key order.
    EXPECT_EQ(copy->GetKerningValues().begin()->first, std::make_pair(uint16_t('A'), uint16_t('V')));
    EXPECT_EQ(copy->GetFontNames(), std::vector<std::string>{"Family"});

    // A dynamic font reads stored records and throws them away.
    const int32_t dynamic = Font::kDynamicConvertCase;
    // The case mode lies at 28: 8 bytes of name, then five 4-byte values before it.
    std::memcpy(&bytes[28], &dynamic, 4);
    Font* dynamicCopy = fonts.Make();
    FontReadDouble dynamicReader(bytes);
    dynamicCopy->Transfer(dynamicReader);
    EXPECT_TRUE(dynamicCopy->GetCharacterRects().empty());
    // The size is stored after the records, so a correct 12 shows that their bytes were consumed
    // although the records were dropped.
    EXPECT_EQ(dynamicCopy->GetFontSize(), 12);

    // And writes none.
    FontWriteDouble dynamicWriter;
    dynamicCopy->Transfer(dynamicWriter);
    // Starts at -1 so that the 0 must come from the stream. The record count lies at 40, after the
    // name (8), six values (24) and the material (8).
    int32_t storedCount = -1;
    std::memcpy(&storedCount, &dynamicWriter.bytes[40], 4);
    EXPECT_EQ(storedCount, 0);
}

TEST(Font, UsedThisFrameMarksTheKeptRecord)
{
    TextHookScope hooks;
    FontScope fonts;
    Font* font = fonts.Make();
    font->SetConvertCase(Font::kDynamicConvertCase);
    font->GetCharacterRects() = {Record('a', 5.0F), Record('b', 5.0F), Record(0x4E2D, 9.0F, 20, 0)};
    font->CacheRects();
    // The presence queries below also stamp the record they find with the current frame, so the
    // frame has to be set before them.
    TextHookScope::frame = 7;
    EXPECT_TRUE(font->HasCharacterInTexture('b', 0, 0));
    EXPECT_TRUE(font->HasCharacterInTexture(0x4E2D, 20, 0));
    const uint16_t text[] = {'x'};
    std::vector<int32_t> sizes;
    std::vector<int32_t> styles;
    const std::vector<uint16_t> kept = font->CollectCharactersToKeep(text, 1, sizes, styles);
    // The requested text comes first, with -1 for size and style, followed by the records used in
    // frame 7. 'a' was not queried and is left out. The three lists run in parallel, one entry per
    // character.
    EXPECT_EQ(kept, (std::vector<uint16_t>{'x', 'b', 0x4E2D}));
    EXPECT_EQ(sizes, (std::vector<int32_t>{-1, 0, 20}));
    EXPECT_EQ(styles, (std::vector<int32_t>{-1, 0, 0}));
}
