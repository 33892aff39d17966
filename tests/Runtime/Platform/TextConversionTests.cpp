// Strict UTF-8 / UTF-16 conversion and ASCII lower-casing.
#include "Runtime/Platform/TextConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<uint16_t> ToUTF16(const std::string& bytes, bool* ok)
{
    std::vector<uint16_t> units(bytes.size() + 1, 0xFFFF);
    size_t count = 99;
    *ok = ConvertUTF8ToUTF16(bytes.data(), bytes.size(), units.data(), &count);
    units.resize(count);
    return units;
}

TEST(TextConversion, WellFormedTextRoundTrips)
{
    const std::pair<std::string, std::vector<uint16_t>> cases[] = {
        {"", {}},
        {"abc", {'a', 'b', 'c'}},
        {"\xC3\xA9", {0x00E9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xEF\xBF\xBF", {0xFFFF}},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        {std::string("a\0b", 3), {'a', 0, 'b'}},
    };
    for (const auto& c : cases)
    {
        bool ok = false;
        EXPECT_EQ(ToUTF16(c.first, &ok), c.second);
        EXPECT_TRUE(ok);

        std::vector<char> bytes(4 * c.second.size() + 1);
        size_t byteCount = 99;
        ASSERT_TRUE(ConvertUTF16ToUTF8(c.second.data(), c.second.size(), bytes.data(), &byteCount));
        EXPECT_EQ(std::string(bytes.data(), byteCount), c.first);
    }
}

TEST(TextConversion, IllFormedUTF8StopsWithNoOutput)
{
    const std::string cases[] = {
        "\x80",                     // lone continuation
        "\xC0\xAF",                 // overlong "/"
        "\xC1\xBF",                 // overlong
        "\xE0\x80\xAF",             // overlong 3-byte
        "\xF0\x80\x80\xAF",         // overlong 4-byte
        "\xED\xA0\x80",             // encoded high surrogate
        "\xED\xBF\xBF",             // encoded low surrogate
        "\xF4\x90\x80\x80",         // above U+10FFFF
        "\xF5\x80\x80\x80",         // invalid lead
        "\xFF",                     // invalid byte
        "abc\xE2\x82",              // truncated at the end
        "\xE2\x28\xA1",             // bad continuation
    };
    for (const std::string& c : cases)
    {
        bool ok = true;
        EXPECT_TRUE(ToUTF16(c, &ok).empty()) << c;
        EXPECT_FALSE(ok) << c;
    }
}

// The font layer's conversion ends at a sequence cut off by the end of the text, and still
// refuses malformed text.
TEST(TextConversion, ASequenceCutOffByTheEndEndsTheLenientConversion)
{
    struct Case
    {
        std::string bytes;
        bool ok;
        std::vector<uint16_t> units;
    };
    const Case cases[] = {
        {"abc\xE2\x82", true, {'a', 'b', 'c'}},
        {"a\xC3", true, {'a'}},
        {"\xF0\x9F\x98", true, {}},
        {"\xC3\xA9", true, {0x00E9}},
        {"\xE2\x82\xAC", true, {0x20AC}},
        {"\xE2\x28\xA1", false, {}},
        {"a\x80", false, {}},
        {"\xC3\xA9\xA9", false, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint16_t> units(c.bytes.size() + 1, 0xFFFF);
        size_t count = 99;
        EXPECT_EQ(c.ok, ConvertUTF8toUTF16(c.bytes.data(), c.bytes.size(), units.data(), &count)) << c.bytes;
        units.resize(count);
        EXPECT_EQ(c.units, units) << c.bytes;
    }
}

TEST(TextConversion, UnpairedSurrogatesStopWithNoOutput)
{
    const std::vector<uint16_t> cases[] = {
        {0xD800}, {0xDC00}, {'a', 0xD800, 'b'}, {0xDC00, 0xD800}, {0xD800, 0xD800, 0xDC00},
    };
    for (const auto& c : cases)
    {
        std::vector<char> bytes(4 * c.size());
        size_t byteCount = 99;
        EXPECT_FALSE(ConvertUTF16ToUTF8(c.data(), c.size(), bytes.data(), &byteCount));
        EXPECT_EQ(byteCount, 0u);
    }
}

TEST(TextConversion, StringConversionSizesTheArrayToTheUnitsProduced)
{
    std::vector<uint16_t> units = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(ConvertStringToUTF16("h\xC3\xA9\xF0\x9F\x98\x80", units));
    EXPECT_EQ(units, (std::vector<uint16_t>{'h', 0xE9, 0xD83D, 0xDE00}));
    EXPECT_FALSE(ConvertStringToUTF16("ok\xFF", units));
    EXPECT_TRUE(units.empty());
}

TEST(TextConversion, ToLowerASCIIChangesOnlyAToZ)
{
    std::string text = "Resources/Zozez_BUILTIN_Extra@[`\xC3\x84";
    ToLowerASCII(text);
    EXPECT_EQ(text, "resources/zozez_builtin_extra@[`\xC3\x84");
}
} // namespace
