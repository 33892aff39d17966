// Text encodings, Base64 and hyphenated hex through the managed classes: UTF-8 and
// UTF-16LE bytes with their byte-order marks, Base64 round trips and malformed text.

#include "platform/runtime/Convert.h"
#include "platform/runtime/Encoding.h"
#include "tests/platform/runtime/ClassLibraryTestSupport.h"
#include "tests/platform/runtime/RuntimeTestClasses.h"

using System::Text::Encoding;

namespace RuntimeTest
{
namespace
{
class TextEncodingTest : public RuntimeFixture
{
};

TEST_F(TextEncodingTest, Utf8AndUtf16BytesRoundTripWithoutAPreamble)
{
    // e acute, a CJK character and a character outside the basic plane.
    System::String* text = S("h\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    struct Case
    {
        Encoding* encoding;
        const char* bytes;
        const char* preamble;
    };
    // UTF-16 is written low byte first, so U+4E2D is 2d4e, and U+1F600 becomes the pair D83D DE00,
    // written 3dd800de. The last row gives the same bytes as the first and differs only in its
    // empty preamble.
    const Case cases[] = {
        {Encoding::get_UTF8(), "68c3a9e4b8adf09f9880", "efbbbf"},
        {Encoding::get_Unicode(), "6800e9002d4e3dd800de", "fffe"},
        {System::Text::UTF8Encoding::New(false), "68c3a9e4b8adf09f9880", ""},
    };
    for (const Case& c : cases)
    {
        System::ByteArray* bytes = c.encoding->GetBytes(text);
        Managed::Collect();
        EXPECT_EQ(c.bytes, HexOf(bytes));
        EXPECT_EQ(c.preamble, HexOf(c.encoding->GetPreamble()));
        EXPECT_TRUE(Managed::StringEquals(text, c.encoding->GetString(bytes)));
    }
    System::ByteArray* framed = BytesFromText("--abc--");
    // Start 2 and count 3 pick the letters out of seven bytes. Below, 5 + 3 = 8 runs past the end
    // and must raise.
    EXPECT_EQ("abc", Managed::ToUtf8(Encoding::get_UTF8()->GetString(framed, 2, 3)));
    EXPECT_NE(nullptr, CatchManaged([&]() { Encoding::get_UTF8()->GetString(framed, 5, 3); }));
}

TEST_F(TextEncodingTest, InvalidUtf8DecodesToReplacementCharacters)
{
    // ff can never occur in UTF-8, and c3 opens a two-byte sequence that the input ends before
    // completing. Each becomes one U+FFFD beside the letters a and b, four units in all.
    System::String* decoded = Encoding::get_UTF8()->GetString(BytesFromHex("61ff62c3"));
    ASSERT_EQ(4, decoded->Length());
    EXPECT_EQ(u'\xFFFD', decoded->Chars()[1]);
    EXPECT_EQ(u'\xFFFD', decoded->Chars()[3]);
}

TEST_F(TextEncodingTest, Base64RoundTripsEveryTailLengthAndSkipsWhiteSpace)
{
    // Indexed by the number of bytes taken from raw: one left over gives two padding signs, two
    // give one, and three fill a group with none.
    const char* expected[] = {"", "AA==", "AP8=", "AP8Q", "AP8QgA=="};
    const char* raw = "\x00\xff\x10\x80";
    for (int n = 0; n <= 4; ++n)
    {
        // The data begins with a zero byte, so its length must be passed.
        System::ByteArray* bytes = Managed::NewByteArray(raw, static_cast<size_t>(n));
        System::String* text = System::Convert::ToBase64String(bytes);
        EXPECT_EQ(expected[n], Managed::ToUtf8(text));
        Managed::Collect();
        EXPECT_EQ(HexOf(bytes), HexOf(System::Convert::FromBase64String(text)));
    }
    // White space is dropped even between the two padding signs.
    EXPECT_EQ("00ff1080", HexOf(System::Convert::FromBase64String(S(" AP8Q\r\ngA= =\t"))));
}

TEST_F(TextEncodingTest, MalformedBase64RaisesTheFormatError)
{
    // In order: an incomplete group, a character outside the alphabet, a single digit (6 bits,
    // less than a byte), data after padding, padding first, and a digit after padding.
    for (const char* text : {"AP8", "AP8Q!", "A===", "AA==AA==", "=AAA", "AP=Q"})
    {
        System::Object* error = CatchManaged([&]() { System::Convert::FromBase64String(S(text)); });
        EXPECT_TRUE(Managed::IsInstance<System::FormatException>(error)) << text << ": " << DescribeException(error);
    }
}

TEST_F(TextEncodingTest, BitConverterWritesHyphenatedUpperCaseHex)
{
    System::ByteArray* bytes = BytesFromHex("00ff0aa0");
    EXPECT_EQ("00-FF-0A-A0", Managed::ToUtf8(System::BitConverter::ToString(bytes)));
    // Start 1 and count 2; hyphens stand only between bytes, so an empty array gives empty text.
    EXPECT_EQ("FF-0A", Managed::ToUtf8(System::BitConverter::ToString(bytes, 1, 2)));
    EXPECT_EQ("", Managed::ToUtf8(System::BitConverter::ToString(BytesFromHex(""))));
}
} // namespace
} // namespace RuntimeTest
