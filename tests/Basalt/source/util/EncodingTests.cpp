// Hexadecimal and URL-safe Base64 (RFC 4648 vectors, padding, skipped and refused bytes)
// and SHA-1 digests against FIPS 180-4 vectors across the final-block boundary.

#include "Basalt/source/lang/Exception.h"
#include "Basalt/source/util/BaseN.h"
#include "Basalt/source/util/SHA1.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using util::Base16;
using util::Base64Url;

// Encodes once the program's own statics are gone: built before every object of default
// priority, it is destroyed after them, where SDK workers still sign while the process exits.
struct LateEncoder
{
    // Set only by the exit test. In every other run the destructor returns at once and leaves the
    // exit status alone.
    bool armed = false;
    ~LateEncoder()
    {
        if (!armed)
            return;
        // The explicit length of 3 is needed because the literal begins with a zero byte, which
        // would otherwise end the string.
        const bool right = Base16::encode(std::string("\x00\xAB\xFF", 3)) == "00ABFF" &&
                           Base64Url::encode("\xFB\xFF") == "-_8=";
        // Ends the process from inside its own exit handling, so this result replaces the status
        // passed to std::exit.
        _exit(right ? 0 : 1);
    }
};
// Lower numbers are constructed earlier, and those up to 100 are reserved for the implementation,
// so 101 is the earliest a program may use.
__attribute__((init_priority(101))) LateEncoder lateEncoder;

TEST(BaseNTest, EncodesAndDecodesRfc4648Vectors)
{
    struct Case
    {
        // A std::string and not a char pointer, so that the row starting with a zero byte keeps
        // all three bytes.
        std::string bytes;
        const char* base16;
        const char* base64;
    };
    const Case cases[] = {
        {"", "", ""},
        {"f", "66", "Zg=="},
        {"fo", "666F", "Zm8="},
        {"foo", "666F6F", "Zm9v"},
        {"foob", "666F6F62", "Zm9vYg=="},
        {"fooba", "666F6F6261", "Zm9vYmE="},
        {"foobar", "666F6F626172", "Zm9vYmFy"},
        {"Man", "4D616E", "TWFu"},
        {std::string("\x00\xAB\xFF", 3), "00ABFF", "AKv_"},
        {"\xFB\xFF", "FBFF", "-_8="},
    };
    // Each row is checked in both directions. The last one reaches the two URL-safe characters: FB
    // FF splits into the six-bit values 62, 63 and 60, written "-", "_" and "8", and one "="
    // completes the group.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.base16, Base16::encode(c.bytes));
        EXPECT_EQ(c.base64, Base64Url::encode(c.bytes));
        EXPECT_EQ(c.bytes, Base16::decode(c.base16));
        EXPECT_EQ(c.bytes, Base64Url::decode(c.base64));
    }
}

TEST(BaseNTest, DecodeSkipsBlanksStopsGroupsAtPaddingAndDropsLeftoverBits)
{
    // Two digits make a byte. The four bits of the third digit are left over and dropped.
    EXPECT_EQ("\xAB", Base16::decode("ABC"));
    EXPECT_EQ("\xAB", Base16::decode("A B"));
    // Missing padding is accepted: two characters carry 12 bits, of which 8 form "M" and 4 are
    // dropped.
    EXPECT_EQ("M", Base64Url::decode("TQ"));
    // Padding closes its group, and the text after it starts on fresh bits, so two encoded pieces
    // can follow one another.
    EXPECT_EQ("MMan", Base64Url::decode("TQ==TWFu"));
    EXPECT_EQ("Man", Base64Url::decode("TW\r\nFu"));
}

TEST(BaseNTest, DecodeRefusesBytesOutsideTheAlphabet)
{
    struct Case
    {
        bool hex;
        const char* text;
        const char* message;
    };
    // The message gives the byte in decimal: 97 is "a", as lower-case hex is refused. "+" and "/"
    // belong to the ordinary Base64 alphabet, and a tab is refused although blanks and line ends
    // are skipped.
    const Case cases[] = {
        {true, "00abff", "BaseN::decode: Bad character in input: 97"},
        {false, "ab+c", "BaseN::decode: Bad character in input: 43"},
        {false, "ab\tc", "BaseN::decode: Bad character in input: 9"},
        {false, "ab/c", "BaseN::decode: Bad character in input: 47"},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.hex ? Base16::decode(c.text) : Base64Url::decode(c.text);
            ADD_FAILURE() << c.text;
        }
        catch (const lang::Exception& e)
        {
            EXPECT_STREQ(c.message, e.what());
        }
    }
}

TEST(BaseNDeathTest, EncodesWhileTheProcessExits)
{
    // The statement runs in a child process, so arming the object does not affect this one. The
    // child exits with 2, and a final status of 0 therefore shows that the late destructor ran and
    // found both encodings right.
    EXPECT_EXIT(
        {
            lateEncoder.armed = true;
            std::exit(2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Sha1HexTest, MatchesFips180VectorsInUpperCase)
{
    struct Case
    {
        std::string input;
        const char* digest;
    };
    // SHA-1 appends one marker byte and an 8-byte length to the last 64-byte block. 55 bytes just
    // fit (55 + 1 + 8 = 64) and 56 spill into another block. 63, 64 and 65 surround a full block,
    // and the million bytes run through many.
    const Case cases[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {std::string(55, 'a'), "C1C8BBDC22796E28C0E15163D20899B65621D65A"},
        {std::string(56, 'a'), "C2DB330F6083854C99D4B5BFB6E8F29F201BE699"},
        {std::string(63, 'a'), "03F09F5B158A7A8CDAD920BDDC29B81C18A551F5"},
        {std::string(64, 'a'), "0098BA824B5C16427BD7A1122A5A442A25EC644D"},
        {std::string(65, 'a'), "11655326C708D70319BE2610E8A57D9A5B959D3B"},
        {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    };
    for (const Case& c : cases)
    {
        // The string, vector and pointer-with-length forms must all agree, the empty input
        // included.
        EXPECT_EQ(c.digest, util::sha1Hex(c.input));
        EXPECT_EQ(c.digest, util::sha1Hex(std::vector<unsigned char>(c.input.begin(), c.input.end())));
        EXPECT_EQ(c.digest, util::sha1Hex(c.input.data(), static_cast<int>(c.input.size())));
    }
}
} // namespace
