// Cached readers and writers over their backends: block crossings, range checks, alignment
// and the block caches' sizes and eviction.

#include "Runtime/Serialize/TransferFunctions/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/CachedReader.h"
#include "Runtime/Serialize/TransferFunctions/CachedWriter.h"
#include "Runtime/Serialize/TransferFunctions/FileCacherRead.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacherReadBlocks.h"
#include "Runtime/Files/FileUtilities.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
// Byte i is i * 7 + 1 modulo 256. As 7 is odd, 256 neighbouring bytes all differ, so a read
// shifted by fewer than 256 bytes gives a mismatch; after that the pattern repeats.
std::vector<uint8_t> Sequence(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}
} // namespace

TEST(CachedReader, FieldAcrossBlockEndIsReadFromBothBlocks)
{
    const std::vector<uint8_t> bytes = Sequence(600);
    MemoryCacheReader source(bytes);
    CachedReader reader;
    // The arguments after the source are a start and a length, so the range is 254..354. The
    // 4-byte field covers 254..257 and straddles the block end at 256.
    reader.InitRead(source, 254, 100);
    uint32_t value = 0;
    reader.ReadValue(value);
    uint32_t expected;
    // Offset 254 is not a multiple of 4, so the expected value is copied out bytewise rather than
    // read through a cast pointer.
    std::memcpy(&expected, bytes.data() + 254, 4);
    EXPECT_EQ(expected, value);
    EXPECT_EQ(258u, reader.GetPosition());
    // EndRead gives the position in the source, not the number of bytes consumed: 254 + 4 = 258.
    EXPECT_EQ(258u, reader.EndRead());
}

TEST(CachedReader, ReadPastRangeReportsOnceAndYieldsZeros)
{
    const std::vector<uint8_t> bytes = Sequence(16);
    MemoryCacheReader source(bytes);
    LogCapture log;
    CachedReader reader;
    // The source has 16 bytes but the range stops at 4. The limit tested is the range's, since
    // byte 4 does exist in memory.
    reader.InitRead(source, 0, 4);
    uint32_t word = 0;
    reader.ReadValue(word);
    // Starting from a non-zero value shows that a failed read overwrites its destination instead
    // of leaving it alone.
    uint8_t extra = 0xAA;
    reader.ReadValue(extra);
    EXPECT_EQ(0, extra);
    EXPECT_EQ(1, log.Count("The file 'MemoryStream' is corrupted! Remove it and launch zozez again!\n[Position out of bounds! 5 > 4]"));
    // Clearing the log makes the check below see only what the second failing read adds, which
    // must be nothing: the reader stays failed but does not repeat the message.
    log.Clear();
    extra = 0xAA;
    reader.ReadValue(extra);
    EXPECT_EQ(0, extra);
    EXPECT_FALSE(log.Contains("corrupted"));
    EXPECT_TRUE(reader.IsOutOfBounds());
}

TEST(CachedReader, AfterAFailedCountCheckInlineReadsYieldZerosLikeTheOthers)
{
    const std::vector<uint8_t> bytes = Sequence(64);
    MemoryCacheReader source(bytes);
    LogCapture log;
    CachedReader reader;
    reader.InitRead(source, 0, 64);
    EXPECT_FALSE(reader.CanRead(1000)); // a count from the data that does not fit
    uint32_t inlineValue = 0xFFFFFFFF;
    // Bytes 0..3 are available, so the zeros can only come from the failed state that CanRead left
    // behind. The inline path has to honour that state just as Read does.
    reader.ReadValue(inlineValue); // still inside the current block
    uint32_t plainValue = 0xFFFFFFFF;
    reader.Read(&plainValue, sizeof(plainValue));
    EXPECT_EQ(0u, inlineValue);
    EXPECT_EQ(0u, plainValue);
}

TEST(CachedReader, RangeEndingInsideFirstBlockClipsTheInlinePath)
{
    const std::vector<uint8_t> bytes = Sequence(64);
    MemoryCacheReader source(bytes);
    LogCapture log;
    CachedReader reader;
    reader.InitRead(source, 0, 6);
    uint32_t first = 0;
    reader.ReadValue(first);
    uint32_t second = 0xFFFFFFFF;
    reader.ReadValue(second); // bytes 4..7 would be in the array but lie outside the range
    EXPECT_EQ(0u, second);
    // The message names the end the read would have reached and the end of the range: 4 + 4 = 8
    // against 6. Bytes 4 and 5 are in range but are not handed out as a partial value.
    EXPECT_TRUE(log.Contains("[Position out of bounds! 8 > 6]"));
}

TEST(CachedReader, LargeReadsSkipsAndAlignmentKeepStreamPositions)
{
    const std::vector<uint8_t> bytes = Sequence(2000);
    MemoryCacheReader source(bytes);
    CachedReader reader;
    // 3 + 1997 = 2000, so the range ends exactly where the source does.
    reader.InitRead(source, 3, 1997);
    std::vector<uint8_t> out(1500);
    reader.ReadLarge(out.data(), out.size());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + 3));
    EXPECT_EQ(1503u, reader.GetPosition());
    // Alignment counts from the start of the stream, not of the range: 1503 goes up to 1504.
    // Counted from the range start the position would be 1500, already a multiple of 4, and
    // nothing would move.
    reader.AlignTo4();
    EXPECT_EQ(1504u, reader.GetPosition());
    // 1504 + 300 = 1804, the index checked below.
    reader.Skip(300);
    uint8_t value = 0;
    reader.ReadValue(value);
    EXPECT_EQ(bytes[1804], value);
    EXPECT_FALSE(reader.IsOutOfBounds());
    // The position is now 1805, and 1000 more bytes would pass 2000. A refused count also marks
    // the reader as out of bounds, so the check that it is still in bounds has to come before this
    // call.
    EXPECT_FALSE(reader.CanRead(1000));
    EXPECT_TRUE(reader.IsOutOfBounds());
}

TEST(CachedReader, ReadsFromBlockTablesUpToTheLastShortBlock)
{
    std::vector<uint8_t> data = Sequence(250);
    // The table points into one array at steps of 100. With a total length of 250 the blocks hold
    // 100, 100 and 50 bytes, and the last one must not be read to its nominal size.
    uint8_t* blocks[] = {data.data(), data.data() + 100, data.data() + 200};
    MemoryCacherReadBlocks source(blocks, 250, 100);
    CachedReader reader;
    reader.InitRead(source, 0, 250);
    std::vector<uint8_t> out(250);
    reader.ReadLarge(out.data(), out.size());
    EXPECT_EQ(data, out);
    EXPECT_EQ(250u, reader.EndRead());
}

TEST(CachedWriter, AlignmentPadsToFourFromStreamStart)
{
    struct Case
    {
        size_t written;
        size_t expectedSize;
    };
    // The cases need three bytes of padding, none, none for an empty stream, and one byte that
    // exactly completes a 256-byte block.
    for (const Case& c : {Case{5, 8}, Case{8, 8}, Case{0, 0}, Case{255, 256}})
    {
        std::vector<uint8_t> array;
        MemoryCacheWriter sink(array);
        CachedWriter writer;
        writer.InitWrite(sink);
        // The filler is non-zero so that the zero padding can be told apart from written data.
        for (size_t i = 0; i < c.written; ++i)
            writer.WriteByte(0xEE);
        writer.AlignTo4();
        // The array is sized in whole blocks while writing goes on; its size means something only
        // after Finish has trimmed it.
        ASSERT_TRUE(writer.Finish());
        ASSERT_EQ(c.expectedSize, array.size()) << c.written;
        for (size_t i = c.written; i < c.expectedSize; ++i)
            EXPECT_EQ(0, array[i]);
    }
}

TEST(CachedWriter, WriteFillingABlockMovesToTheNextBlockAndFinishTrims)
{
    std::vector<uint8_t> array;
    MemoryCacheWriter sink(array);
    CachedWriter writer;
    writer.InitWrite(sink);
    const std::vector<uint8_t> bytes = Sequence(256);
    // 252 bytes leave exactly 4 free in the 256-byte block, which sets up the boundary case of the
    // next write.
    writer.WriteBlock(bytes.data(), 252);
    const uint32_t tail = 0x01020304;
    writer.WriteValue(tail); // exactly the 4 bytes left: slow path
    EXPECT_EQ(256u, writer.GetPosition());
    // Filling a block asks for the next one at once, before there is a byte to put in it, hence 2
    // * 256 = 512.
    EXPECT_EQ(512u, array.size()); // the sink created block 1
    writer.WriteBlock(bytes.data(), 6);
    ASSERT_TRUE(writer.Finish());
    // Finish cuts the array from 512 to the bytes really written: 256 + 6 = 262.
    ASSERT_EQ(262u, array.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 252, array.begin()));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 6, array.begin() + 256));
}

TEST(CachedWriter, AWriteSpanningSeveralBlocksLandsWholeInOrder)
{
    std::vector<uint8_t> array;
    MemoryCacheWriter sink(array);
    CachedWriter writer;
    writer.InitWrite(sink);
    const std::vector<uint8_t> bytes = Sequence(700);
    writer.WriteBlock(bytes.data(), 10);
    // Starting at 10, the write puts 246 bytes in block 0, 256 in block 1 and the last 198 in
    // block 2, so one call has to change blocks twice.
    writer.Write(bytes.data(), bytes.size()); // from inside block 0 past the end of block 2
    EXPECT_EQ(710u, writer.GetPosition());
    ASSERT_TRUE(writer.Finish());
    ASSERT_EQ(710u, array.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), array.begin() + 10));
}

TEST(BlockMemoryCacheWriter, KeptBlocksOutlastAShorterWriteWhichStillReadsBack)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    sink.SetKeptBlocks(2);
    // One sink serves all three rounds, and the order matters: 700 bytes first grow it to three
    // blocks, 10 bytes then shrink it to the two kept, and 300 bytes fit in those two.
    for (uint32_t size : {700u, 10u, 300u})
    {
        CachedWriter writer;
        writer.InitWrite(sink);
        std::vector<uint8_t> bytes = Sequence(size);
        writer.WriteBlock(bytes.data(), bytes.size());
        ASSERT_TRUE(writer.Finish());
        // 700 bytes need three blocks; the shorter writes after it keep two.
        EXPECT_EQ(size == 700u ? 3u : 2u, sink.GetBlockCount()) << size;
        // Each InitWrite starts the content afresh, so the length is that of the latest write and
        // not a running total.
        EXPECT_EQ(size, sink.GetLength());
        // The block size given here must match the size of the sink's blocks, or the reader would
        // look for bytes at the wrong place in the table.
        MemoryCacherReadBlocks source(sink.GetBlocks(), sink.GetLength(), 256);
        CachedReader reader;
        reader.InitRead(source, 0, size);
        std::vector<uint8_t> back(size);
        reader.ReadLarge(back.data(), back.size());
        EXPECT_EQ(bytes, back) << size;
    }
}

TEST(BlockMemoryCacheWriter, KeepsOneBlockMoreThanWholeBlocksWritten)
{
    // The sizes cover an empty write, an exact multiple of the block size and a partly filled last
    // block.
    for (uint32_t size : {0u, 512u, 300u})
    {
        BlockMemoryCacheWriter sink(kMemTempAlloc);
        CachedWriter writer;
        writer.InitWrite(sink);
        std::vector<uint8_t> bytes = Sequence(size);
        writer.WriteBlock(bytes.data(), bytes.size());
        ASSERT_TRUE(writer.Finish());
        // 0 bytes give 1 block, 300 give 2 and 512 give 3: a write that ends on a block end has
        // already opened the following, still empty block.
        EXPECT_EQ(size / 256 + 1, sink.GetBlockCount()) << size;
        MemoryCacherReadBlocks source(sink.GetBlocks(), sink.GetLength(), 256);
        CachedReader reader;
        reader.InitRead(source, 0, size);
        std::vector<uint8_t> back(size);
        reader.ReadLarge(back.data(), back.size());
        EXPECT_EQ(bytes, back);
    }
}

TEST(FileCacherRead, EvictsTheLeastRecentlyUsedUnlockedBlock)
{
    const std::string path = MakeTestTempDir("filecacher") + "/data.bin";
    const std::vector<uint8_t> bytes = Sequence(250);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    {
        // Blocks of 100 bytes, with room for two in the cache.
        FileCacherRead file(path, 100, 2);
        for (int block = 0; block < 3; ++block)
        {
            // Each block is unlocked before the next is locked, so both cached blocks can be
            // evicted when block 2 arrives. Block 0 was used longest ago and goes.
            file.LockBlock(block, &start, &end);
            file.UnlockBlock(block);
        }
        EXPECT_EQ((std::vector<int32_t>{1, 2}), file.GetCachedBlocks());
        EXPECT_EQ(50, end - start); // the last block ends at the file's end
        // The pointers still come from block 2. It is unlocked but cached, so its memory may still
        // be read here.
        EXPECT_EQ(bytes[200], start[0]);
    }
    {
        FileCacherRead file(path, 100, 2);
        file.LockBlock(0, &start, &end);
        file.LockBlock(1, &start, &end);
        // Blocks 0 and 1 are still locked and cannot be evicted, because callers hold pointers
        // into them. The cache therefore goes over its limit of two and holds three.
        file.LockBlock(2, &start, &end);
        EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), file.GetCachedBlocks());
    }
}

// Evicted blocks and a closed file's blocks hold the next blocks read: each read shows its
// own file's bytes.
TEST(FileCacherRead, ReusedBlockMemoryHoldsOnlyTheNewBlock)
{
    const std::string dir = MakeTestTempDir("filecacher");
    std::vector<uint8_t> first = Sequence(450);
    std::vector<uint8_t> second(130, 0xEE);
    ASSERT_TRUE(WriteBytesToFile(first.data(), first.size(), dir + "/first.bin"));
    ASSERT_TRUE(WriteBytesToFile(second.data(), second.size(), dir + "/second.bin"));
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    // The second round opens the first file again after blocks of the second file were released,
    // so reuse is tried in both directions.
    for (int round = 0; round < 2; ++round)
    {
        {
            FileCacherRead file(dir + "/first.bin", 100, 2);
            // With two cached blocks, the run from 0 to 4 keeps evicting. The closing 0 is long
            // gone from the cache and must be read from the file again.
            for (int block : {0, 1, 2, 3, 4, 0})
            {
                file.LockBlock(block, &start, &end);
                // The end is clipped to the file: block 4 would span 400..500 but stops at 450, so
                // 50 bytes are compared. Comparing whole vectors checks the length as well as the
                // content.
                ASSERT_EQ(std::vector<uint8_t>(start, end),
                          std::vector<uint8_t>(first.begin() + 100 * block,
                                               first.begin() + std::min<size_t>(first.size(), 100 * block + 100)))
                    << "block " << block;
                file.UnlockBlock(block);
            }
        }
        // The first file is closed by now, as its scope has ended. Block 1 of this 130-byte file
        // holds only bytes 100..129, so a leftover from a full block would show as a wrong length
        // or wrong bytes.
        FileCacherRead file(dir + "/second.bin", 100, 2);
        file.LockBlock(1, &start, &end);
        EXPECT_EQ(std::vector<uint8_t>(start, end), std::vector<uint8_t>(30, 0xEE));
        file.UnlockBlock(1);
    }
}

TEST(FileCacherRead, MissingFileIsReportedAndReadsNothing)
{
    // The capture has to exist before the file object, since the message is logged while that is
    // constructed.
    LogCapture log;
    const std::string path = MakeTestTempDir("filecacher") + "/missing.bin";
    FileCacherRead file(path, 64, 2);
    EXPECT_TRUE(log.Contains("Could not open file " + path + " for read"));
    EXPECT_EQ(0u, file.GetLength());
    CachedReader reader;
    // The range claims 4 bytes that the empty source cannot supply. The failure then shows in the
    // reader: the value becomes zero and the out-of-bounds state is set.
    reader.InitRead(file, 0, 4);
    uint32_t value = 7;
    reader.ReadValue(value);
    EXPECT_EQ(0u, value);
    EXPECT_TRUE(reader.IsOutOfBounds());
}
