// Rich-text markup: tag matching, values, colours, quads, nesting, and that markup
// of any shape parses without fault.

#include "Runtime/Text/RichTextParser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
// Copies char16_t text into uint16_t, the unit type ParseRichText and MatchTag read. No terminator
// is added, so the length has to be passed along.
std::vector<uint16_t> Units(const std::u16string& text)
{
    return std::vector<uint16_t>(text.begin(), text.end());
}

// An empty result stands both for text without tags and for markup that was rejected as a whole.
std::vector<TextFormatChange> Parse(const std::u16string& text)
{
    const std::vector<uint16_t> units = Units(text);
    std::vector<TextFormatChange> changes;
    ParseRichText(units.data(), int32_t(units.size()), changes);
    return changes;
}

// Offsets count UTF-16 units. In the bold case the opening tag is at 1 with length 3 and the
// closing one at 5 with length 4; closing adds 0x8000 to the tag's flag, so 0x1 becomes 0x8001.
struct ExpectedChange
{
    int32_t start, length, flags;
};

struct MarkupCase
{
    const char* name;
    std::u16string text;
    std::vector<ExpectedChange> expected;
};
} // namespace

TEST(RichTextParser, TagsMatchAndNestAsWritten)
{
    // An empty list means the whole text is plain: one crossed or unclosed tag also discards the
    // tags that did match. When bold carries a value, its record stops after '=', at length 3, and
    // the value stays in the text.
    const MarkupCase cases[] = {
        {"bold", u"a<b>c</b>", {{1, 3, 0x1}, {5, 4, 0x8001}}},
        {"capital B opens bold", u"<B>c</b>", {{0, 3, 0x1}, {4, 4, 0x8001}}},
        {"italic inside bold", u"<b><i>x</i></b>", {{0, 3, 1}, {3, 3, 2}, {7, 4, 0x8002}, {11, 4, 0x8001}}},
        {"size", u"<size=20>x</size>", {{0, 9, 0x8}, {10, 7, 0x8008}}},
        {"b with a value ends at '='", u"<b=1>x</b>", {{0, 3, 0x1}, {6, 4, 0x8001}}},
        {"closing color with a value is text", u"<b></color=red></b>", {{0, 3, 1}, {15, 4, 0x8001}}},
        {"space before '>' is not a tag", u"<b >x", {}},
        {"crossed tags make the text plain", u"<b><i>x</b></i>", {}},
        {"a stand-alone x tag fails validation", u"<b>a</b><x>", {}},
        {"unclosed tag", u"<b>x</b", {}},
        {"unknown tag is text", u"<bold>x</bold>", {}},
        {"names are case-insensitive", u"<COLOR=red>x</Color>", {{0, 11, 0x4}, {12, 8, 0x8004}}},
    };
    for (const MarkupCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<TextFormatChange> changes = Parse(c.text);
        ASSERT_EQ(changes.size(), c.expected.size());
        for (size_t i = 0; i < changes.size(); ++i)
        {
            EXPECT_EQ(changes[i].start, c.expected[i].start) << i;
            EXPECT_EQ(changes[i].length, c.expected[i].length) << i;
            EXPECT_EQ(changes[i].flags, c.expected[i].flags) << i;
        }
    }
}

TEST(RichTextParser, TagNamesCompareWholeCodeUnits)
{
    // U+0162 has the low byte of 'b' but is another character.
    const std::vector<uint16_t> other = Units(u"<\u0162>");
    const std::vector<uint16_t> bold = Units(u"<b>");
    int32_t position = 0;
    bool closing = false;
    EXPECT_EQ(MatchTag(other.data(), 3, position, closing), -1);
    // A failed match leaves position where it was, which is why the next call can start from 0
    // again.
    EXPECT_EQ(position, 0);
    EXPECT_EQ(MatchTag(bold.data(), 3, position, closing), kTagBold);
    // Position ends on the '>' at index 2, not behind it.
    EXPECT_EQ(position, 2);
    EXPECT_FALSE(closing);
}

TEST(RichTextParser, ColourValues)
{
    struct ColourCase
    {
        std::string value;
        ColorRGBA32 expected;
    };
    // Three or four digits are doubled, so #abcd reads as aa, bb, cc, dd. Without alpha digits
    // alpha is 255. Five digits, an unknown name or an empty value come out white.
    const ColourCase cases[] = {
        {"#f00", ColorRGBA32(255, 0, 0, 255)},
        {"#ff000080", ColorRGBA32(255, 0, 0, 128)},
        {"#abcd", ColorRGBA32(0xaa, 0xbb, 0xcc, 0xdd)},
        {"#00FF7f", ColorRGBA32(0, 255, 127, 255)},
        {"RED", ColorRGBA32(255, 0, 0, 255)},
        {"lightblue", ColorRGBA32(0xad, 0xd8, 0xe6, 255)},
        {"#12345", ColorRGBA32(255, 255, 255, 255)},
        {"nosuchcolour", ColorRGBA32(255, 255, 255, 255)},
        {"", ColorRGBA32(255, 255, 255, 255)},
    };
    for (const ColourCase& c : cases)
        EXPECT_EQ(ParseColor(c.value), c.expected) << c.value;

    // Quotes around a value of three or more characters go.
    const std::vector<TextFormatChange> quoted = Parse(u"<color='blue'>x</color>");
    ASSERT_EQ(quoted.size(), 2u);
    // An unknown name would give white, so blue shows that the quotes were gone before the lookup.
    EXPECT_EQ(quoted[0].color, ColorRGBA32(0, 0, 255, 255));
}

TEST(RichTextParser, QuadMakesOpeningAndZeroLengthClosingRecord)
{
    const std::u16string text = u"a<quad material=1 size=20 x=0.25 y=0 width=0.5 height=1>b";
    const std::vector<TextFormatChange> changes = Parse(text);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].start, 1);
    // The record spans '<' to '>': 57 units less the letter in front and the one behind, 55.
    EXPECT_EQ(changes[0].length, int32_t(text.size()) - 2);
    EXPECT_EQ(changes[0].flags, 0x38);
    EXPECT_EQ(changes[0].material, 1);
    EXPECT_EQ(changes[0].size, 20);
    EXPECT_FLOAT_EQ(changes[0].x, 0.25F);
    EXPECT_FLOAT_EQ(changes[0].width, 0.5F);
    EXPECT_FLOAT_EQ(changes[0].height, 1.0F);
    // A quad is written without a closing tag; this second record closes it at the same start, so
    // openings and closings stay paired.
    EXPECT_EQ(changes[1].flags, 0x8038);
    EXPECT_EQ(changes[1].length, 0);
    EXPECT_EQ(changes[1].start, changes[0].start);

    // Unparsable numbers keep their defaults.
    const std::vector<TextFormatChange> bad = Parse(u"<quad width=abc size=x>");
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_FLOAT_EQ(bad[0].width, 1.0F);
    EXPECT_EQ(bad[0].size, 0);
}

TEST(RichTextParser, MarkupOfAnyShapeParsesWithinTheText)
{
    const char16_t alphabet[] = u"<>/= biquadcolrsizemtxyhwgh#1.\"'\u0162";
    std::mt19937 random(1234);
    // The array ends in a null and the distribution includes its upper bound, so subtracting 2
    // keeps the null out of the texts.
    std::uniform_int_distribution<size_t> pick(0, sizeof(alphabet) / sizeof(alphabet[0]) - 2);
    std::uniform_int_distribution<int> lengths(0, 48);
    int parsedWithTags = 0;
    for (int round = 0; round < 20000; ++round)
    {
        std::u16string text;
        const int length = lengths(random);
        for (int i = 0; i < length; ++i)
            text.push_back(alphabet[pick(random)]);
        // Wrap some texts in valid tags so that valid markup is exercised too.
        if (round % 7 == 0)
            text = u"<b>" + text + u"</b>";
        const std::vector<TextFormatChange> changes = Parse(text);
        if (changes.empty())
            continue;
        ++parsedWithTags;
        ASSERT_TRUE(ValidateFormatChanges(changes));
        int32_t previousStart = 0;
        for (const TextFormatChange& change : changes)
        {
            // Equal starts are allowed because the two records of a quad share one.
            ASSERT_GE(change.start, previousStart);
            ASSERT_LT(change.start, int32_t(text.size()));
            ASSERT_GE(change.length, 0);
            ASSERT_LE(change.start + change.length, int32_t(text.size()) + 1);
            previousStart = change.start;
        }
    }
    // Rounds without records skip the checks above, so this guards against a loop that tests next
    // to nothing. The wrapping in bold covers 2858 of the 20000 rounds.
    EXPECT_GT(parsedWithTags, 1000);
}
