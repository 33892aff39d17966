// UTF decoding and encoding per encoding, UTF-8 to UTF-16 with invalid bytes dropped, and
// the split, case and printf helpers.

#include "Basalt/source/lang/String.h"
#include "Basalt/source/lang/UTFConverter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;
using lang::UTFConverter;

// Checks the text helpers: decoding and encoding single characters in several encodings,
// converting whole UTF-8 strings to UTF-16, and splitting, case mapping and printf-style
// formatting. The converter tests run tables in which each row names an encoding, its input and
// the expected outcome, with the number of bytes consumed or written checked on failure too. The
// string tests concentrate on edges such as empty pieces, bytes outside ASCII and text that cannot
// be formatted.
TEST(UTFConverterTest, DecodesOneCharacter)
{
    struct Case
    {
        int encoding;
        Bytes input;
        bool ok;
        int consumed;
        int codePoint;
    };
    // On failure the consumed count tells a caller how far to skip: 1 for bad UTF-8, 2 for a high
    // surrogate without its partner, 0 when not even one unit is there or the encoding is unknown.
    // A loop over the input must stop at 0 or it would not end. The plain UTF-16 and UTF-32
    // encodings read little-endian here.
    const Case cases[] = {
        {UTFConverter::ENCODING_UTF8, {0xE2, 0x82, 0xAC}, true, 3, 0x20AC},
        {UTFConverter::ENCODING_UTF8, {0xE2, 0x82}, false, 1, 0},
        {UTFConverter::ENCODING_UTF8, {0x82}, false, 1, 0},
        {UTFConverter::ENCODING_UTF8, {0xF8, 0x80, 0x80, 0x80, 0x80}, false, 1, 0},
        {UTFConverter::ENCODING_UTF8, {0xF0, 0x9F, 0x98, 0x80}, true, 4, 0x1F600},
        {UTFConverter::ENCODING_UTF8, {}, false, 0, 0},
        // Continuation bytes are taken without a look at their prefix; overlong forms pass.
        {UTFConverter::ENCODING_UTF8, {0xC3, 0x41}, true, 2, 0xC1},
        {UTFConverter::ENCODING_UTF8, {0xC0, 0x80}, true, 2, 0},
        {UTFConverter::ENCODING_ASCII, {0xE9}, true, 1, 0xE9},
        {UTFConverter::ENCODING_UTF16_BE, {0xD8, 0x3D, 0xDE, 0x00}, true, 4, 0x1F600},
        {UTFConverter::ENCODING_UTF16, {0x3D, 0xD8, 0x00, 0xDE}, true, 4, 0x1F600},
        {UTFConverter::ENCODING_UTF16_LE, {0x3D, 0xD8}, false, 2, 0},
        // The unit after a high surrogate is not checked.
        {UTFConverter::ENCODING_UTF16_BE, {0xD8, 0x00, 0x00, 0x41}, true, 4, 0x2441},
        {UTFConverter::ENCODING_UTF16_LE, {0x41}, false, 0, 0},
        {UTFConverter::ENCODING_UTF32_BE, {0x00, 0x01, 0xF6, 0x00}, true, 4, 0x1F600},
        {UTFConverter::ENCODING_UTF32, {0x00, 0xF6, 0x01, 0x00}, true, 4, 0x1F600},
        {UTFConverter::ENCODING_UTF32_LE, {0x00, 0xF6, 0x01}, false, 0, 0},
        {UTFConverter::ENCODING_ASCII, {}, false, 0, 0},
        {UTFConverter::ENCODING_UTF16_BE, {0x20, 0xAC}, true, 2, 0x20AC},
        {9, {0x41}, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Set to a value no row expects, so a decode that fails without reporting a count is
        // noticed.
        int consumed = -1;
        int codePoint = 0;
        const bool ok = UTFConverter(c.encoding).decode(c.input.data(), c.input.data() + c.input.size(), consumed,
                                                        codePoint);
        EXPECT_EQ(c.ok, ok) << c.encoding;
        EXPECT_EQ(c.consumed, consumed) << c.encoding;
        // The code point is compared for successful rows alone; a failed decode makes no promise
        // about it.
        if (c.ok)
        {
            EXPECT_EQ(c.codePoint, codePoint) << c.encoding;
        }
    }
}

TEST(UTFConverterTest, EncodesOneCharacterOrFailsWithoutWriting)
{
    struct Case
    {
        int encoding;
        uint32_t codePoint;
        size_t room;
        // Also decides the expected result: a row with no bytes here must fail and report 0
        // written.
        Bytes expected; // empty: fails
    };
    // 0x1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give the unit 0xD83D and its lower
    // ten, 0x200, give 0xDE00. Four UTF-8 bytes carry 21 bits, so 0x1FFFFF is still written and
    // 0x200000 fails. ASCII refuses 0x80 here, although decoding accepts bytes above 0x7F.
    const Case cases[] = {
        {UTFConverter::ENCODING_UTF16_BE, 0x1F600, 4, {0xD8, 0x3D, 0xDE, 0x00}},
        {UTFConverter::ENCODING_UTF16_LE, 0x1F600, 4, {0x3D, 0xD8, 0x00, 0xDE}},
        {UTFConverter::ENCODING_UTF16_LE, 0x1F600, 3, {}},
        {UTFConverter::ENCODING_UTF8, 0xE9, 4, {0xC3, 0xA9}},
        {UTFConverter::ENCODING_UTF8, 0x20AC, 2, {}},
        {UTFConverter::ENCODING_UTF8, 0x1FFFFF, 4, {0xF7, 0xBF, 0xBF, 0xBF}},
        {UTFConverter::ENCODING_UTF8, 0x200000, 4, {}},
        {UTFConverter::ENCODING_ASCII, 0x7F, 1, {0x7F}},
        {UTFConverter::ENCODING_ASCII, 0x80, 1, {}},
        {UTFConverter::ENCODING_UTF32_BE, 0x1F600, 4, {0x00, 0x01, 0xF6, 0x00}},
        {UTFConverter::ENCODING_UTF32_LE, 0x1F600, 3, {}},
        {UTFConverter::ENCODING_UTF32, 0x1F600, 4, {0x00, 0xF6, 0x01, 0x00}},
        {UTFConverter::ENCODING_UTF16_BE, 0x20AC, 2, {0x20, 0xAC}},
        {UTFConverter::ENCODING_UTF16, 0x20AC, 1, {}},
        {9, 0x41, 4, {}},
    };
    for (const Case& c : cases)
    {
        // Exactly as large as the row allows, and filled with a marker so that a byte counted but
        // not written shows up in the comparison.
        Bytes out(c.room, 0xEE);
        int written = -1;
        const bool ok =
            UTFConverter(c.encoding).encode(out.data(), out.data() + out.size(), written, c.codePoint);
        EXPECT_EQ(!c.expected.empty(), ok) << c.encoding << " " << c.codePoint;
        EXPECT_EQ(static_cast<int>(c.expected.size()), written);
        // Keeps what was reported as written. The check for a negative count stops the initial -1
        // from becoming a huge size in the cast.
        out.resize(static_cast<size_t>(written > 0 ? written : 0));
        EXPECT_EQ(c.expected, out);
    }
}

TEST(UTFConverterTest, ToUtf16DropsBytesThatDoNotDecode)
{
    // 0xFF is dropped as a single byte, so the "B" after it survives.
    EXPECT_EQ((lang::Utf16String{0x41, 0x42}), lang::toUtf16("\x41\xFF\x42"));
    // Two characters become three units, because the second one needs a surrogate pair.
    EXPECT_EQ((lang::Utf16String{0xE9, 0xD83D, 0xDE00}), lang::toUtf16("\xC3\xA9\xF0\x9F\x98\x80"));
}

TEST(StringTest, SplitKeepsEmptyPieces)
{
    using Pieces = std::vector<std::string>;
    EXPECT_EQ((Pieces{"a", "", "b"}), lang::split("a,,b", ","));
    // The separator may be longer than one character, and one at the end leaves an empty last
    // piece.
    EXPECT_EQ((Pieces{"a", "b", ""}), lang::split("a::b::", "::"));
    EXPECT_EQ((Pieces{"", "x"}), lang::split(",x", ","));
    EXPECT_EQ((Pieces{"abc"}), lang::split("abc", ";"));
    // An empty separator splits nothing and returns the text whole.
    EXPECT_EQ((Pieces{"abc"}), lang::split("abc", ""));
    EXPECT_EQ((Pieces{""}), lang::split("", ",")) << "an empty text is one empty piece";
}

TEST(StringTest, CaseMappingNumbersAndPrintf)
{
    EXPECT_EQ("EN-US", lang::toUpper("en-us"));
    // Only ASCII letters are mapped: the two bytes of the UTF-8 capital E with acute stay as they
    // are.
    EXPECT_EQ("abc\xC3\x89", lang::toLower("ABC\xC3\x89"));
    EXPECT_EQ("-42", lang::toString(-42));
    // Too large for 32 bits, so this needs the conversion for long.
    EXPECT_EQ("9000000000", lang::toString(9000000000L));

    std::string out;
    // Eleven letters, a dash and eight padded digits make 20, the length that format returns.
    EXPECT_EQ(20, lang::format(out, "%s-%08d", "abcdefghijk", 7));
    EXPECT_EQ("abcdefghijk-00000007", out);
    out = std::string(100, '#');
    // The result replaces the 100 characters already in the string and shortens it to three;
    // nothing is appended.
    EXPECT_EQ(3, lang::format(out, "%d", 123));
    EXPECT_EQ("123", out);
    // A character the C locale cannot print makes the C library fail: the text is emptied.
    out = "kept?";
    // A negative result is the sign of failure.
    EXPECT_LT(lang::format(out, "%ls", L"\u00e9"), 0);
    EXPECT_EQ("", out);
}
} // namespace
