// SHA-1 (FIPS 180), MD5 (RFC 1321) and CRC-32 against published vectors.
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/MD5.h"
#include "Runtime/Utilities/SHA1.h"
#include "Runtime/Utilities/Word.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// The input is a std::string so that its size travels with it: the empty string and a million-byte
// run are passed by data() and size(), with no strlen. The hex text is lowercase because it is
// compared character by character.
struct DigestCase
{
    std::string input;
    const char* hex;
};

TEST(Digests, Sha1MatchesFipsVectors)
{
    // Padding adds at least 9 bytes (a marker and a 64-bit length), so the 56-byte input needs 65
    // and spills into a second 64-byte block. The million bytes fill exactly 15625 blocks, which
    // leaves the padding a block of its own.
    const DigestCase cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const DigestCase& c : cases)
    {
        // Cut to 16 characters, or a failure on the million-byte case would print all of it.
        SCOPED_TRACE(c.input.substr(0, 16));
        // Starts non-empty so that a function which appended to its output, instead of replacing
        // it, would fail.
        std::string out = "previous contents";
        ComputeSHA1HexDigest(out, c.input.data(), c.input.size());
        EXPECT_EQ(out, c.hex);
    }
}

TEST(Digests, Md5MatchesRfcVectors)
{
    // The 62-byte input leaves too little room for the padding in its block; the 80-byte one is a
    // full block plus 16 bytes.
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const DigestCase& c : cases)
    {
        SCOPED_TRACE(c.input);
        uint8_t digest[MD5::kDigestSize];
        EXPECT_EQ(ComputeMD5(c.input.data(), c.input.size(), digest), 1);
        EXPECT_EQ(BytesToHexString(digest, sizeof(digest)), c.hex);
    }
}

TEST(Digests, PiecewiseFeedingEqualsOneShot)
{
    std::string data;
    // The step 7 is odd, so any 256 consecutive values of i give every byte value once, high-bit
    // bytes included. 300 bytes make four full blocks and a tail of 44.
    for (int i = 0; i < 300; ++i)
        data += static_cast<char>(i * 7 + 3);
    uint8_t sha1Whole[SHA1::kDigestSize], md5Whole[MD5::kDigestSize];
    {
        SHA1 sha;
        sha.Update(data.data(), data.size());
        sha.Final(sha1Whole);
        ComputeMD5(data.data(), data.size(), md5Whole);
    }
    const uint32_t crcWhole = ComputeCRC32(data.data(), data.size());
    // Sizes sit around the 64-byte block and the 56-byte point where the length field begins. With
    // 129, the first piece completes two blocks and leaves one byte buffered for the next call.
    for (size_t split : {size_t(1), size_t(55), size_t(56), size_t(63), size_t(64), size_t(65), size_t(129)})
    {
        SCOPED_TRACE(split);
        SHA1 sha;
        MD5 md5;
        // The running value is not yet a CRC: it must pass through CRC32End once, after the last
        // piece.
        uint32_t crc = CRC32Begin();
        for (size_t at = 0; at < data.size(); at += split)
        {
            // Clips the last piece: with a split of 55, five pieces cover 275 bytes and the sixth
            // has 25.
            const size_t n = std::min(split, data.size() - at);
            sha.Update(data.data() + at, n);
            md5.Update(data.data() + at, n);
            crc = CRC32Update(crc, data.data() + at, n);
        }
        uint8_t sha1Pieces[SHA1::kDigestSize], md5Pieces[MD5::kDigestSize];
        sha.Final(sha1Pieces);
        md5.Final(md5Pieces);
        EXPECT_EQ(std::memcmp(sha1Pieces, sha1Whole, sizeof(sha1Whole)), 0);
        EXPECT_EQ(std::memcmp(md5Pieces, md5Whole, sizeof(md5Whole)), 0);
        EXPECT_EQ(CRC32End(crc), crcWhole);
    }
}

TEST(Digests, Crc32IsTheZlibCrc)
{
    EXPECT_EQ(ComputeCRC32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(ComputeCRC32("", 0), 0u);
    EXPECT_EQ(ComputeCRC32("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
    // Single bytes expose table entries: crc(b) = ~(table[~b & 0xFF] ^ 0x00FFFFFF).
    const uint8_t zero = 0;
    // For a zero byte the index is 0xFF, so this checks the last table entry.
    EXPECT_EQ(ComputeCRC32(&zero, 1), 0xD202EF8Du);
    EXPECT_EQ(CRC32Begin(), 0xFFFFFFFFu);
    // The end step inverts the bits, which is why input of no bytes gives 0.
    EXPECT_EQ(CRC32End(0xFFFFFFFFu), 0u);
    // The property-name key keeps the low 28 bits.
    EXPECT_EQ(ComputeCRC32Key("123456789"), 0x0BF43926u);
    EXPECT_EQ(Crc32Table()[0], 0u);
    EXPECT_EQ(Crc32Table()[1], 0x77073096u);
}
} // namespace
