// String comparison, number conversion, formatting, hex texts, GUIDs and version numbers.
#include "Runtime/Utilities/GUID.h"
#include "Runtime/Utilities/Word.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <vector>

namespace
{
// Compares each helper's result with fixed expected values, mostly in tables of cases that a loop
// walks, so a new edge case is usually one more row. Where a helper writes through a pointer, the
// target is often filled beforehand with a value the right answer lacks, which shows both missing
// writes and writes past the end. The tests share no state and can run in any order. Compare
// results are reduced to -1, 0 or 1 by the function here, because the tables fix the order of two
// texts and not the size of the difference.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(Word, CompareFoldsOnlyAsciiLetters)
{
    struct Case { const char* a; const char* b; int icmpSign; int cmpSign; };
    // In the third row StrICmp meets 0xC3, which is -61 as a signed char, against 's' (115), so it
    // is negative; StrCmp stops earlier, at 't' (116) against 'T' (84), so it is positive. The
    // literal is split before "e" because a hex escape would take that letter as another digit.
    const Case cases[] = {
        {"ABC", "abd", -1, -1},
        {"abc", "ABC", 0, 1},
        {"Stra\xc3\x9f" "e", "STRASSE", -1, 1}, // only A-Z fold, and bytes compare as signed chars
        {"ab", "abc", -1, -1},
        {"", "", 0, 0},
        {"[", "a", -1, -1}, // "[" lies between "Z" and "a": letters fold to lower case
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(Sign(StrICmp(c.a, c.b)), c.icmpSign);
        EXPECT_EQ(Sign(StrCmp(c.a, c.b)), c.cmpSign);
    }
    // 'C' folds to 'c' before the compare, so the first difference is 99 - 100 = -1.
    EXPECT_EQ(StrICmp("abC", "abd"), 'c' - 'd');
    EXPECT_TRUE(BeginsWith("batchmode", "batch"));
    EXPECT_TRUE(BeginsWith("batch", ""));
    EXPECT_FALSE(BeginsWith("bat", "batch"));
}

TEST(Word, StringToIntIsDecimalAndClamped)
{
    EXPECT_EQ(StringToInt("  -42xyz"), -42);
    EXPECT_EQ(StringToInt("+7"), 7);
    EXPECT_EQ(StringToInt("x1"), 0);
    EXPECT_EQ(StringToInt(nullptr), 0);
    // Eleven digits pass the int range, and the result must stop at the limit instead of wrapping.
    EXPECT_EQ(StringToInt("99999999999"), INT_MAX);
    EXPECT_EQ(StringToInt("-99999999999"), INT_MIN);
    EXPECT_EQ(IntToString(-17), "-17");
}

TEST(Word, SimpleStringToFloatReadsSignDigitsAndFraction)
{
    struct Case { const char* text; float value; int consumed; };
    // The count covers sign and point: "-12.5x" uses 5 characters and "7." uses 2. An exponent is
    // not read, so "1e3" ends after the 1, and leading spaces are not skipped, unlike in
    // StringToInt.
    const Case cases[] = {
        {"-12.5x", -12.5f, 5}, {".5", 0.5f, 2},  {"1e3", 1.0f, 1}, {"+3", 3.0f, 2},
        {" 1", 0.0f, 0},       {"7.", 7.0f, 2},  {"", 0.0f, 0},   {"0.125", 0.125f, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // No row expects -1, so a call that leaves the count unwritten fails even where 0 is
        // expected.
        int consumed = -1;
        EXPECT_FLOAT_EQ(SimpleStringToFloat(c.text, &consumed), c.value);
        EXPECT_EQ(consumed, c.consumed);
    }
    EXPECT_FLOAT_EQ(SimpleStringToFloat("2.5"), 2.5f);
}

TEST(Word, FormatStringCutsAtBufferSize)
{
    EXPECT_EQ(FormatString("%s=%d", "level", 3), "level=3");
    // The text has to be longer than kFormatBufferSize, or nothing would be cut.
    const std::string longText(20000, 'x');
    const std::string formatted = FormatString("%s", longText.c_str());
    EXPECT_EQ(formatted.size(), kFormatBufferSize - 1);
    EXPECT_EQ(formatted, longText.substr(0, kFormatBufferSize - 1));
    // The longest text that still fits, one character below the buffer size, must come back whole.
    const std::string exact(kFormatBufferSize - 1, 'y');
    EXPECT_EQ(FormatString("%s", exact.c_str()), exact);
}

TEST(Word, JoinAndAppendTreatNullAsEmpty)
{
    EXPECT_EQ(JoinStrings("ab", "cd"), "abcd");
    EXPECT_EQ(JoinStrings(nullptr, "cd"), "cd");
    EXPECT_EQ(JoinStrings("ab", nullptr), "ab");
    EXPECT_EQ(AppendCString("ab", "cd"), "abcd");
    EXPECT_EQ(AppendCString("ab", nullptr), "ab");
}

TEST(Word, HexTextsRoundTrip)
{
    const uint8_t bytes[] = {0x0F, 0xA0};
    EXPECT_EQ(BytesToHexString(bytes, 2), "0fa0");

    for (const char* text : {"0FA0", "0fa0"})
    {
        uint8_t decoded[2] = {};
        HexStringToBytes(text, 2, decoded);
        EXPECT_EQ(decoded[0], 0x0F);
        EXPECT_EQ(decoded[1], 0xA0);
    }
    // Letters past f are not refused: 'g' counts 16 and 'G' 16 as well.
    uint8_t unchecked[2] = {};
    // "1g" gives 1 * 16 + 16 = 32, or 0x20; "G1" gives 16 * 16 + 1 = 257, of which a byte keeps
    // 0x01.
    HexStringToBytes("1gG1", 2, unchecked);
    EXPECT_EQ(unchecked[0], 0x20);
    EXPECT_EQ(unchecked[1], 0x01);

    char out[5] = {'#', '#', '#', '#', '#'};
    BytesToHexString(bytes, 2, out);
    EXPECT_EQ(std::string(out, 5), "0fa0#"); // exactly 2 * count characters, no terminator
}

TEST(Word, HexTextShorterThanCountStopsAtItsEnd)
{
    // The 0xEE filling proves that the call itself writes the zeros. In "ab1" the lone last digit
    // is a high nibble, giving 0x10, and the bytes after it are cleared.
    uint8_t decoded[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    HexStringToBytes("ab1", 4, decoded);
    EXPECT_EQ(decoded[0], 0xAB);
    EXPECT_EQ(decoded[1], 0x10);
    EXPECT_EQ(decoded[2], 0x00);
    EXPECT_EQ(decoded[3], 0x00);
}

TEST(Word, GUIDTextIsLeastSignificantNibbleFirst)
{
    struct Case { GUID guid; const char* text; };
    // Words keep their order while the nibbles of each are reversed: 0xABCDEF12 is written 2, 1,
    // f, e, d, c, b, a.
    const Case cases[] = {
        {{{1, 0, 0, 0}}, "10000000000000000000000000000000"},
        {{{0x10, 0, 0, 0}}, "01000000000000000000000000000000"},
        {{{0, 0, 0, 0xABCDEF12u}}, "00000000000000000000000021fedcba"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GUIDToString(c.guid), c.text);
}

TEST(Word, CreateGUIDGivesDistinctVersionFourIdentifiers)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        GUID guid;
        CreateGUID(guid);
        uint8_t bytes[16];
        std::memcpy(bytes, guid.data, sizeof(bytes));
        // The high nibble of byte 6 holds the version, and the top two bits of byte 8 hold the
        // variant, binary 10. Both are checked in memory order, hence the memcpy.
        EXPECT_EQ(bytes[6] >> 4, 4);
        EXPECT_EQ(bytes[8] >> 6, 2);
        EXPECT_TRUE(seen.insert(GUIDToString(guid)).second);
    }
}

TEST(Word, VersionStringsPackIntoComparableNumbers)
{
    struct Case { const char* text; uint32_t number; };
    // Each decimal digit takes one hex digit: two for major, one each for minor and fix, one for
    // the type, three for the revision. Types rank d 2, a 4, b 6, f 8, p A, so "10.1.2b345" packs
    // to 10 1 2 6 345.
    const Case cases[] = {
        {"4.6.9f1", 0x04698001u},
        {"5.0.0p12", 0x0500A012u},
        {"4.6", 0x04608000u},      // no fix, no type: final, revision 0
        {"4.", 0x04008000u},       // a trailing "." ends the text
        {"2.6.1f3", 0x02618003u},
        {"10.1.2b345", 0x10126345u},
        {"4.6.9R", 0x04698000u},
        {"4.6.9d7", 0x04692007u},
        {"4.6.9A7", 0x04694007u},
        {"4f1", 0x04008001u},      // no minor or fix
        {"19", 0x01000000u},       // 9 is not a second major digit; it stands as the type (0)
        {"", 0u},
        {nullptr, 0u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
        EXPECT_EQ(VersionStringToNumber(c.text), c.number);
    }
    EXPECT_LT(VersionStringToNumber("2.6.1f3"), VersionStringToNumber("4.6.9f1"));
    // Type outranks revision: 0x04696002 is below 0x04698001 although b2 has the higher revision.
    EXPECT_LT(VersionStringToNumber("4.6.9b2"), VersionStringToNumber("4.6.9f1"));
    EXPECT_LT(VersionStringToNumber("4.6.9f1"), VersionStringToNumber("4.6.9p1"));
}
} // namespace

TEST(Word, SplitStringSkipsEmptyPiecesAndToLowerFoldsOnlyAscii)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> pieces;
    };
    // Separators alone give an empty list, not a list of empty strings.
    const Case cases[] = {
        {"a,,b,", {"a", "b"}}, {",x", {"x"}}, {"", {}}, {",,,", {}}, {"one", {"one"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitString(std::string(c.text), ','), c.pieces) << c.text;
    // The bytes C3 84 are a UTF-8 capital outside A-Z, so they must pass through unchanged.
    EXPECT_EQ(ToLower("MiXeD \xC3\x84/Path"), "mixed \xC3\x84/path");
}
