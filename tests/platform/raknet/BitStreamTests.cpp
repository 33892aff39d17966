// The kit's bit stream and string compressor: bit order, byte order, partial fields,
// short reads and compressed texts.
#include "platform/raknet/BitStream.h"
#include "platform/raknet/StringCompressor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using RakNet::BitStream;
using RakNet::StringCompressor;

namespace
{
std::vector<uint8_t> Bytes(const BitStream& s)
{
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}
} // namespace

TEST(BitStreamTests, NumbersGoBigEndianAndASingleBitShiftsEverythingAfterIt)
{
    BitStream s;
    s.Write(uint32_t(0x11223344));
    s.Write(uint16_t(0xA1B2));
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0xA1, 0xB2}));

    // One bit, one byte and a 32-bit float make 41 bits, so six bytes are used. The leading 1
    // pushes the last bit of 0xFF into the second byte. There it is followed by the top seven bits
    // of 0x3F, 0011111, giving 1001 1111 or 0x9F. The leftover 1 of 0x3F and the top of 0x80 give
    // 0xC0.
    BitStream shifted;
    shifted.Write1();
    shifted.Write(uint8_t(0xFF));
    shifted.Write(float(1.0f)); // 0x3F800000
    EXPECT_EQ(shifted.GetNumberOfBitsUsed(), 41u);
    EXPECT_EQ(Bytes(shifted), (std::vector<uint8_t>{0xFF, 0x9F, 0xC0, 0x00, 0x00, 0x00}));

    uint8_t byte = 0;
    float f = 0;
    bool bit = false;
    ASSERT_TRUE(shifted.Read(bit));
    ASSERT_TRUE(shifted.Read(byte));
    ASSERT_TRUE(shifted.Read(f));
    EXPECT_TRUE(bit);
    EXPECT_EQ(byte, 0xFF);
    EXPECT_EQ(f, 1.0f);
}

TEST(BitStreamTests, PartialBitsAreTakenFromTheLowEndOfTheLastByteInMemoryOrder)
{
    // 10 bits of a little-endian 32-bit value 0x2C5: the low byte whole, then two bits.
    uint32_t value = 0x2C5;
    BitStream s;
    // On a little-endian host the bytes in memory are C5 02. The first goes out whole. From 0x02
    // the low two bits, binary 10, go to the top of the next stream byte, which makes 0x80.
    s.WriteBits(reinterpret_cast<const uint8_t*>(&value), 10, true);
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 10u);
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0xC5, 0x80}));

    // Ten bits reach no further than the first two bytes, so the zero start supplies the upper
    // half of the value compared below.
    uint32_t back = 0;
    ASSERT_TRUE(s.ReadBits(reinterpret_cast<uint8_t*>(&back), 10, true));
    EXPECT_EQ(back, 0x2C5u);
}

TEST(BitStreamTests, ReadsPastTheEndFailAndLeaveTheValue)
{
    BitStream s;
    s.Write(uint16_t(7));
    uint32_t value = 99;
    // The failed 32-bit read must also leave the read position alone: the 16 bits present are
    // still there for the next read, which returns 7.
    EXPECT_FALSE(s.Read(value));
    EXPECT_EQ(value, 99u);
    uint16_t small = 0;
    EXPECT_TRUE(s.Read(small));
    EXPECT_EQ(small, 7);
    bool bit = false;
    EXPECT_FALSE(s.ReadBit(bit));
}

TEST(BitStreamTests, AlignedBytesStartAtTheNextWholeByteAndGrowPastTheInlineBuffer)
{
    BitStream s;
    s.Write1();
    std::vector<uint8_t> block(1000);
    // The factor 7 is odd, so the pattern runs through 256 different values before it repeats, and
    // a block shifted by a few bytes would not compare equal.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 7);
    s.WriteAlignedBytes(block.data(), block.size());
    // The single bit occupies byte 0 as 0x80 with seven bits of padding, and the 1000 block bytes
    // follow it: 1001 in total.
    EXPECT_EQ(s.GetNumberOfBytesUsed(), 1001u);
    EXPECT_EQ(s.GetData()[0], 0x80);
    EXPECT_EQ(s.GetData()[1], block[0]);

    BitStream copy(s.GetData(), s.GetNumberOfBytesUsed(), true);
    bool bit = false;
    // Reading the bit leaves the position inside byte 0, so the aligned read has to skip the same
    // seven padding bits that the write inserted.
    copy.Read(bit);
    std::vector<uint8_t> back(1000);
    ASSERT_TRUE(copy.ReadAlignedBytes(back.data(), back.size()));
    EXPECT_EQ(back, block);
}

TEST(StringCompressorTests, TextsRoundTripShorterThanTheirBytes)
{
    const std::string cases[] = {"", "hello world", "Zozez Contraption v2: 12 players", std::string("\xC3\xA9t\xC3\xA9"),
                                 std::string(3000, 'e')};
    for (const std::string& text : cases)
    {
        BitStream s;
        // A limit of 0 does not cut the text, as the 3000-character case comes back whole.
        StringCompressor::Instance()->EncodeString(text, 0, &s);
        s.Write(uint8_t(0x5A)); // what follows must stay readable
        // The old content shows that decoding replaces the string, which matters for the empty
        // case.
        std::string back = "junk";
        ASSERT_TRUE(StringCompressor::Instance()->DecodeString(back, 0, &s)) << text;
        EXPECT_EQ(back, text);
        uint8_t tail = 0;
        // The tail reads correctly if the decoder consumed exactly the bits the encoder wrote,
        // with neither one left over nor one too many.
        ASSERT_TRUE(s.Read(tail));
        EXPECT_EQ(tail, 0x5A);
    }
    BitStream english;
    StringCompressor::Instance()->EncodeString("the quick brown fox jumps over the lazy dog", 0, &english);
    EXPECT_LT(english.GetNumberOfBytesUsed(), 43u);
}

TEST(StringCompressorTests, LimitsCutTheTextOnBothSides)
{
    BitStream s;
    StringCompressor::Instance()->EncodeString("abcdefgh", 4, &s); // three characters and the terminator
    char out[16];
    ASSERT_TRUE(StringCompressor::Instance()->DecodeString(out, sizeof(out), &s));
    EXPECT_STREQ(out, "abc");

    BitStream t;
    StringCompressor::Instance()->EncodeString("abcdefgh", 0, &t);
    // The decoder's limit is a buffer size and counts the terminator too, so 5 leaves room for
    // four characters.
    ASSERT_TRUE(StringCompressor::Instance()->DecodeString(out, 5, &t));
    EXPECT_STREQ(out, "abcd");
}

TEST(StringCompressorTests, TruncatedOrLyingStreamsFailWithAnEmptyText)
{
    BitStream good;
    StringCompressor::Instance()->EncodeString("network", 0, &good);
    BitStream cut(good.GetData(), good.GetNumberOfBytesUsed() - 1, true);
    // A non-empty start proves that a failed decode clears the output instead of leaving it
    // untouched.
    std::string out = "x";
    EXPECT_FALSE(StringCompressor::Instance()->DecodeString(out, 0, &cut));
    EXPECT_EQ(out, "");

    // A count far beyond the bits present.
    BitStream lying;
    lying.Write(uint16_t(60000));
    lying.Write(uint32_t(3));
    lying.Write(uint8_t(0));
    EXPECT_FALSE(StringCompressor::Instance()->DecodeString(out, 0, &lying));
    EXPECT_EQ(out, "");
}
