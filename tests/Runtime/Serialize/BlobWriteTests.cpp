// Blobs: offset pointers hold the distance to their target (0 for none) in 4 or 8 bytes,
// with the running program's extra slot, byte-swapped on request; identical arrays are
// stored once when asked.

#include "Runtime/Serialize/BlobWrite.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
int32_t ReadInt32(const std::vector<uint8_t>& blob, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, blob.data() + offset, 4);
    return value;
}

// A header of an int and two offset pointers to int arrays.
void WriteHeader(BlobWrite& writer, const std::vector<int32_t>& first, const std::vector<int32_t>& second)
{
    writer.BeginBlock(4 + 2 * writer.PointerSize(), nullptr, 4);
    int32_t count = 7;
    writer.Transfer(count);
    writer.TransferOffsetArray(first.data(), static_cast<uint32_t>(first.size()), 4);
    writer.TransferOffsetArray(second.data(), static_cast<uint32_t>(second.size()), 4);
    writer.EndBlock();
}
} // namespace

TEST(BlobWriteTest, PointerSizesFollowTheTargetPlatform)
{
    struct Case
    {
        int32_t platform;
        uint32_t pointerSize;
        bool wide;
    };
    const Case cases[] = {{9, 4, false}, {BlobWrite::kTargetRunningProgram, 8, false}, {19, 8, true},
                          {22, 8, true}, {24, 8, true},  {25, 8, true}, {20, 4, false},
                          {BlobWrite::kTargetThisProcess, uint32_t(sizeof(intptr_t) + sizeof(void*)), false}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> blob;
        BlobWrite writer(blob, 0, c.platform);
        EXPECT_EQ(c.pointerSize, writer.PointerSize()) << c.platform;
        EXPECT_EQ(c.wide, writer.IsWidePointer()) << c.platform;
    }
}

TEST(BlobWriteTest, OffsetPointersHoldTheDistanceToTheirTargetOrZero)
{
    std::vector<uint8_t> blob;
    BlobWrite writer(blob, 0, 9);
    WriteHeader(writer, {10, 20, 30}, {});
    // Header: count at 0, pointer at 4, null pointer at 8; the array at 12.
    ASSERT_EQ(24u, blob.size());
    EXPECT_EQ(7, ReadInt32(blob, 0));
    EXPECT_EQ(12 - 4, ReadInt32(blob, 4));
    EXPECT_EQ(0, ReadInt32(blob, 8));
    EXPECT_EQ(10, ReadInt32(blob, 12));
    EXPECT_EQ(30, ReadInt32(blob, 20));

    std::vector<uint8_t> wide;
    BlobWrite wideWriter(wide, 0, 24);
    WriteHeader(wideWriter, {1}, {});
    // Pointers of 8 bytes: low word the distance, high word 0.
    EXPECT_EQ(20 - 4, ReadInt32(wide, 4));
    EXPECT_EQ(0, ReadInt32(wide, 8));
    EXPECT_EQ(0, ReadInt32(wide, 12));
}

TEST(BlobWriteTest, SwappingReversesValuesAndPointerWords)
{
    std::vector<uint8_t> blob;
    BlobWrite writer(blob, kSwapEndianess, 24);
    WriteHeader(writer, {0x01020304}, {});
    const uint8_t count[] = {0, 0, 0, 7};
    EXPECT_EQ(0, std::memcmp(count, blob.data(), 4));
    // The distance 16 as a big-endian 64-bit value.
    const uint8_t pointer[] = {0, 0, 0, 0, 0, 0, 0, 16};
    EXPECT_EQ(0, std::memcmp(pointer, blob.data() + 4, 8));
    const uint8_t element[] = {1, 2, 3, 4};
    EXPECT_EQ(0, std::memcmp(element, blob.data() + 20, 4));
}

TEST(BlobWriteTest, ReduceCopyStoresIdenticalArraysOnce)
{
    std::vector<uint8_t> plain;
    BlobWrite plainWriter(plain, 0, 9);
    WriteHeader(plainWriter, {5, 6}, {5, 6});
    EXPECT_EQ(28u, plain.size());

    std::vector<uint8_t> reduced;
    BlobWrite writer(reduced, 0, 9);
    writer.SetReduceCopy(true);
    WriteHeader(writer, {5, 6}, {5, 6});
    ASSERT_EQ(20u, reduced.size());
    EXPECT_EQ(12 - 4, ReadInt32(reduced, 4));
    EXPECT_EQ(12 - 8, ReadInt32(reduced, 8)) << "the second pointer reaches the first copy";
}
