// The SDK's compressed texts: round trips, the header layout, exchange with the xz tool's
// LZMA-alone coder, and refusal of short, oversized or damaged input.

#include "source/talmor/core/Exception.h"
#include "source/talmor/core/LzmaText.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

uint32_t littleEndianAt(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return value;
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(LzmaText, RoundTripsAnyBytesWithTheHeaderLayout)
{
    std::string binary;
    for (int i = 0; i < 5000; ++i)
        binary += static_cast<char>((i * 37) & 0xFF);
    const std::string cases[] = {"", std::string("a\0b\xff", 4), "hello hello hello hello", binary,
                                 std::string(100000, 'z')};
    for (const std::string& text : cases)
    {
        const std::string packed = bml::compressLzma(text);
        ASSERT_GT(packed.size(), 13u);
        EXPECT_EQ(littleEndianAt(packed, 1), 16384u);
        EXPECT_EQ(littleEndianAt(packed, 5), text.size());
        EXPECT_EQ(littleEndianAt(packed, 9), 0u);
        EXPECT_EQ(bml::decompressLzma(packed), text);
    }
    EXPECT_LT(bml::compressLzma(std::string(100000, 'z')).size(), 1000u);
}

TEST(LzmaText, ExchangesWithTheXzToolsAloneFormat)
{
    const std::string folder = MakeTestTempDir("lzma-text");
    const std::string text = "The quick brown fox, twice: the quick brown fox.";
    writeWhole(folder + "/ours.lzma", bml::compressLzma(text));
    ASSERT_EQ(std::system(("xz --format=lzma -dc '" + folder + "/ours.lzma' > '" + folder + "/ours.txt'").c_str()), 0);
    EXPECT_EQ(readWhole(folder + "/ours.txt"), text);

    // xz marks the length unknown (all ones) and ends with a marker; record the length as
    // an encoder that knows it does.
    writeWhole(folder + "/theirs.txt", text);
    ASSERT_EQ(std::system(("xz --format=lzma -kf '" + folder + "/theirs.txt'").c_str()), 0);
    std::string theirs = readWhole(folder + "/theirs.txt.lzma");
    ASSERT_GT(theirs.size(), 13u);
    for (size_t i = 0; i < 8; ++i)
        theirs[5 + i] = static_cast<char>(i < 4 ? (text.size() >> (8 * i)) & 0xFF : 0);
    EXPECT_EQ(bml::decompressLzma(theirs), text);
    // Only the low half of the length field is read.
    for (size_t i = 9; i < 13; ++i)
        theirs[i] = '\xff';
    EXPECT_EQ(bml::decompressLzma(theirs), text);
}

TEST(LzmaText, ShortOversizedOrDamagedInputIsRefused)
{
    const std::string packed = bml::compressLzma(std::string(2000, 'q') + "tail");
    std::string oversized = packed;
    oversized[8] = '\x7f'; // recorded length far above the limit
    std::string damaged = packed;
    damaged.resize(packed.size() / 2);
    std::string longer = packed;
    longer[5] = static_cast<char>(longer[5] + 1); // header promises one byte more than the stream holds

    const std::pair<std::string, const char*> cases[] = {
        {std::string(), "LZMA text shorter than its header"},
        {packed.substr(0, 12), "LZMA text shorter than its header"},
        {oversized, "LZMA text too large"},
        {damaged, "LZMA text damaged"},
        {longer, "LZMA text damaged"},
    };
    for (const auto& [input, message] : cases)
    {
        try
        {
            bml::decompressLzma(input);
            ADD_FAILURE() << message;
        }
        catch (const bml::Exception& e)
        {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

} // namespace
