// The streaming web archive reader: stored and LZMA bodies fed in chunks, the failures
// of hostile or broken archives, checksums, segments and readiness in the registry, and
// the block pool's limits.
#include "Runtime/Files/CompressedFileStream.h"
#include "Runtime/Files/WebArchiveStream.h"
#include "Runtime/Utilities/CRC32.h"
#include "tests/support/WebArchiveBuilder.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace
{
// Lets a unique_ptr drop its reference through Release, since the reader is reference counted and
// must not be deleted directly.
struct ReaderDeleter
{
    void operator()(WebArchiveStream* reader) const { reader->Release(); }
};
using ReaderPtr = std::unique_ptr<WebArchiveStream, ReaderDeleter>;

// The bytes depend only on size and seed, so a test can call this again to get the expected
// content.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed)
{
    // Compressible but not trivial: words with a slowly changing value.
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed;
    for (size_t i = 0; i < size; ++i)
    {
        if (i % 64 == 0)
            state = state * 1664525u + 1013904223u;
        // The cast keeps the low byte of the sum. The i / 4096 term shifts the values slowly, so
        // distant parts of a large file differ.
        bytes[i] = static_cast<uint8_t>((state >> (i % 24)) + i / 4096);
    }
    return bytes;
}

// Entry positions are offsets into the whole body, with end exclusive. Division picks the block
// and the remainder the byte in it: with 102400-byte blocks, position 102400 is byte 0 of block 1.
// An entry whose start equals its end gives no bytes.
std::vector<uint8_t> FileBytes(const ArchiveFileEntry& entry)
{
    std::vector<uint8_t> bytes;
    for (uint32_t position = entry.start; position < entry.end; ++position)
        bytes.push_back(
            entry.blocks[position / WebArchiveFormat::kMemoryBlockSize][position % WebArchiveFormat::kMemoryBlockSize]);
    return bytes;
}

// Plays the part of a download. Pieces go in with the last flag false, the final one possibly
// shorter (10 bytes in chunks of 4 go as 4, 4, 2). An empty call then marks the end, and the wait
// lets callers see the final state. A crc of 0 turns the checksum comparison off.
ReaderPtr Feed(const std::vector<uint8_t>& archive, size_t chunk, uint32_t crc = 0)
{
    ReaderPtr reader(new WebArchiveStream(nullptr, 0, crc));
    for (size_t offset = 0; offset < archive.size(); offset += chunk)
        reader->AppendData(archive.data() + offset, std::min(chunk, archive.size() - offset), false);
    reader->AppendData(nullptr, 0, true);
    reader->WaitForCompletion();
    return reader;
}

// A failed reader must also report ready, so that code waiting on IsReady gets to see the error
// instead of waiting on.
std::string FeedError(const std::vector<uint8_t>& archive, uint32_t crc = 0)
{
    ReaderPtr reader = Feed(archive, 4096, crc);
    EXPECT_TRUE(reader->IsFailed());
    EXPECT_TRUE(reader->IsReady());
    return reader->GetError();
}

// The first file is larger than one 102400-byte block, the second name needs its slashes and dot
// cleaned up, and the third has no bytes at all.
const WebArchiveFiles kFiles = {{"CAB-main", Pattern(300000, 1)},
                                {"sub//dir/./b.resource", Pattern(5, 2)},
                                {"empty", {}},
                                {"c", Pattern(70000, 3)}};

TEST(WebArchiveStreamTest, ArchivesFedInChunksKeepEveryFile)
{
    struct Case
    {
        bool compressed;
        size_t chunk;
    };
    // Chunks of 1 split the archive header and the LZMA header across calls. A chunk of 1 << 20 is
    // larger than the 370005 content bytes together.
    for (const Case& c : {Case{false, 4096}, Case{true, 4096}, Case{true, 1}, Case{false, 1 << 20}})
    {
        SCOPED_TRACE(testing::Message() << "compressed " << c.compressed << " chunk " << c.chunk);
        const std::vector<uint8_t> archive = BuildWebArchive(kFiles, WebArchiveLayout{.compressed = c.compressed});
        ReaderPtr reader = Feed(archive, c.chunk);
        ASSERT_FALSE(reader->IsFailed()) << reader->GetError();
        EXPECT_TRUE(reader->IsFinished());
        EXPECT_TRUE(reader->IsReady());
        // A reader that has finished and made all its files available has left the registry; one
        // still streaming stays in it.
        EXPECT_FALSE(reader->IsInRegistry());
        EXPECT_EQ(reader->GetStorageKind(),
                  c.compressed ? FileStream::kCompressedMemory : FileStream::kUncompressedMemory);
        const std::vector<ArchiveFileEntry> files = reader->GetFiles();
        ASSERT_EQ(files.size(), kFiles.size());
        // The directory order is kept, and the name is stored in its canonical form.
        EXPECT_EQ(files[1].name, "sub/dir/b.resource");
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(FileBytes(files[i]), kFiles[i].second) << files[i].name;
    }
}

TEST(WebArchiveStreamTest, LzmaBodyDecodesLikeLiblzma)
{
    const std::vector<uint8_t> body = BuildWebArchiveBody({{"only", Pattern(700000, 9)}});
    const std::vector<uint8_t> coded = LzmaEncodeWithSize(body, 1);

    std::vector<uint8_t> expected(body.size());
    lzma_stream stream = LZMA_STREAM_INIT;
    // liblzma serves as the reference decoder, with UINT64_MAX switching its memory limit off. The
    // reader's own decoder then gets the same bytes.
    ASSERT_EQ(lzma_alone_decoder(&stream, UINT64_MAX), LZMA_OK);
    stream.next_in = coded.data();
    stream.avail_in = coded.size();
    stream.next_out = expected.data();
    stream.avail_out = expected.size();
    EXPECT_EQ(lzma_code(&stream, LZMA_FINISH), LZMA_STREAM_END);
    lzma_end(&stream);
    // No output space left means that liblzma produced as many bytes as the body has.
    ASSERT_EQ(stream.avail_out, 0u);

    CompressedFileStreamMemory decoded;
    // Pieces of 777 bytes make the decoder stop and resume at arbitrary points of the stream. The
    // last piece is cut to what remains.
    for (size_t offset = 0; offset < coded.size(); offset += 777)
        decoded.FeedData(coded.data() + offset, static_cast<uint32_t>(std::min<size_t>(777, coded.size() - offset)));
    ASSERT_EQ(decoded.GetError(), "");
    ASSERT_EQ(decoded.GetProcessedSize(), body.size());
    decoded.Finish();
    ASSERT_EQ(decoded.GetEntryCount(), 1u);
    // The two decoders are compared through the body: liblzma must reproduce it, and the file read
    // from the other must match the pattern that went into it.
    EXPECT_EQ(expected, body);
    EXPECT_EQ(FileBytes(decoded.GetEntries()[0]), Pattern(700000, 9));
}

TEST(WebArchiveStreamTest, BrokenArchivesFailWithTheirMessage)
{
    const std::vector<uint8_t> stored = BuildWebArchive(kFiles, WebArchiveLayout{});
    const std::vector<uint8_t> compressed = BuildWebArchive(kFiles, WebArchiveLayout{.compressed = true});
    const uint32_t storedHeader = WebArchiveHeaderSize(stored);
    // The body starts at this offset, so the edits below can aim at the LZMA header or at the data
    // behind it.
    const uint32_t compressedHeader = WebArchiveHeaderSize(compressed);

    std::vector<uint8_t> shortStored(stored.begin(), stored.end() - 10);
    EXPECT_EQ(FeedError(shortStored), "Bad file length.");
    std::vector<uint8_t> longStored = stored;
    longStored.push_back(0);
    EXPECT_EQ(FeedError(longStored), "Bad file length.");
    // What is left is valid LZMA data that ends too early, so the failure is one of length and not
    // of decompression.
    std::vector<uint8_t> shortCompressed(compressed.begin(), compressed.end() - 200);
    EXPECT_EQ(FeedError(shortCompressed), "Bad file length.");

    // An LZMA header has 13 bytes: one of properties, four of dictionary size and eight of
    // uncompressed size. One byte short, it cannot be decoded.
    std::vector<uint8_t> twelve(compressed.begin(), compressed.begin() + compressedHeader + 12);
    EXPECT_EQ(FeedError(twelve), "Invalid Zozez Web File (LZMA header to short, got 12, needed 13).");

    std::vector<uint8_t> badProperties = compressed;
    // The first byte packs three LZMA parameters and can be at most 224, so 0xFF is refused.
    badProperties[compressedHeader] = 0xFF;
    EXPECT_EQ(
        FeedError(badProperties).rfind("Invalid Zozez Web File (Couldn't Decode LZMA Header, Error 4, props: ff", 0),
        0u);

    std::vector<uint8_t> corrupt = compressed;
    // The damage starts after the 13 header bytes, so the header is still accepted and the failure
    // comes from the data.
    for (size_t i = compressedHeader + 13; i < corrupt.size(); i += 7)
        corrupt[i] ^= 0x5A;
    EXPECT_EQ(FeedError(corrupt), "Invalid Zozez Web File (Decompression Failure).");

    // A header that does not end within the first queue block fails even though the rest
    // arrives later.
    WebArchiveLayout manySegments{.segmentEnds = std::vector<uint32_t>(20000, 1)};
    // With two four-byte words for each of the 20000 segments, the header is over 160000 bytes
    // long.
    EXPECT_EQ(FeedError(BuildWebArchive(kFiles, manySegments)), "Invalid Zozez Web File (Can't parse header).");
    (void)storedHeader;
}

TEST(WebArchiveStreamTest, HostileDirectoriesAreRefused)
{
    const std::string kDirectoryError = "Invalid Zozez Web File (Can't read Directory).";
    // These names are empty, absolute, or climb above the archive's root; "a/../../b" does so only
    // after "a" has been cancelled.
    for (const char* name : {"", "/etc/passwd", "../up", "a/../../b", ".."})
    {
        SCOPED_TRACE(name);
        // The bad name comes second, so a good entry before it does not save the archive.
        EXPECT_EQ(FeedError(BuildWebArchive({{"ok", {1}}, {name, {2}}}, WebArchiveLayout{})), kDirectoryError);
    }
    // A name that stays inside is fine.
    ReaderPtr inside = Feed(BuildWebArchive({{"a/../b", {2}}}, WebArchiveLayout{}), 4096);
    ASSERT_FALSE(inside->IsFailed()) << inside->GetError();
    EXPECT_EQ(inside->GetFiles().at(0).name, "b");

    // A count of files far beyond the bytes, and a range that wraps around.
    std::vector<uint8_t> body = BuildWebArchiveBody({{"x", {1, 2, 3}}});
    // The body opens with the file count, high byte first. Changing its first byte turns 1 into
    // 0x7F000001, about 2.1 billion files.
    std::vector<uint8_t> manyFiles = body;
    manyFiles[0] = 0x7F;
    EXPECT_EQ(FeedError(BuildWebArchiveFromBody(manyFiles, WebArchiveLayout{.compressed = true})), kDirectoryError);
    std::vector<uint8_t> wrapping = body;
    // Skips the count (4 bytes), the name "x" with its terminator (2) and the file's offset (4).
    const size_t sizeField = 4 + 2 + 4;
    // A size of 0xFFFFFFFF added to the offset in 32 bits wraps to one less than the offset, which
    // a check of the end alone would accept.
    wrapping[sizeField] = 0xFF;
    wrapping[sizeField + 1] = 0xFF;
    wrapping[sizeField + 2] = 0xFF;
    wrapping[sizeField + 3] = 0xFF;
    EXPECT_EQ(FeedError(BuildWebArchiveFromBody(wrapping, WebArchiveLayout{})), kDirectoryError);
}

TEST(WebArchiveStreamTest, ChecksumIsCheckedAndHoldsReadinessUntilFinished)
{
    const std::vector<uint8_t> archive = BuildWebArchive(kFiles, WebArchiveLayout{.compressed = true});
    // The checksum runs over file contents in directory order; names and headers take no part.
    uint32_t crc = CRC32Begin();
    for (const auto& file : kFiles)
        crc = CRC32Update(crc, file.second.data(), static_cast<uint32_t>(file.second.size()));
    crc = CRC32End(crc);

    ReaderPtr good = Feed(archive, 65536, crc);
    EXPECT_FALSE(good->IsFailed()) << good->GetError();

    char expected[160];
    // The provided value is printed first and the calculated one second, both in hex without
    // leading zeros.
    std::snprintf(expected, sizeof(expected),
                  "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle", crc + 1,
                  crc);
    EXPECT_EQ(FeedError(archive, crc + 1), expected);

    // Not ready before it has finished, whatever its segments.
    ReaderPtr pending(new WebArchiveStream(nullptr, 0, crc));
    pending->AppendData(archive.data(), archive.size(), false);
    // Waits at most 20 times 20 ms for the reader's thread to create the file stream, so the check
    // below does not simply run before the data was looked at.
    for (int i = 0; i < 20 && pending->GetFileStream() == nullptr; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Gives the reader the chance to turn ready, which it must not take yet.
    pending->Update();
    EXPECT_FALSE(pending->IsReady());
    pending->AppendData(nullptr, 0, true);
    pending->WaitForCompletion();
    EXPECT_TRUE(pending->IsReady());
}

TEST(WebArchiveStreamTest, SegmentsMakeAStreamingReaderReadyAndThenLeaveTheRegistry)
{
    // The first file ends below offset 100000 even with the directory in front of it, so the first
    // segment holds all of it. The second runs on into the last segment.
    const std::vector<uint8_t> body = BuildWebArchiveBody({{"first", Pattern(90000, 4)}, {"rest", Pattern(500000, 5)}});
    const std::vector<uint8_t> archive = BuildWebArchiveFromBody(
        body, WebArchiveLayout{.segmentEnds = {100000, 300000, static_cast<uint32_t>(body.size())},
                               .segmentsBeforeReady = 1});
    ReaderPtr reader(new WebArchiveStream(nullptr, 0, 0));
    // Two queue blocks must cover the header and the first 100000 body bytes; otherwise the loop
    // below runs into its deadline.
    const size_t firstPart = 2 * WebArchiveFormat::kQueueBlockSize;
    reader->AppendData(archive.data(), firstPart, false);
    // Decoding happens on another thread, so progress is polled. The deadline turns a stall into
    // failed checks instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((reader->GetFileStream() == nullptr || reader->GetFileStream()->GetProcessedSize() < 100000) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Having the bytes is not enough: readiness changes when UpdateWebArchiveStreams runs.
    EXPECT_FALSE(reader->IsReady());
    UpdateWebArchiveStreams();
    EXPECT_TRUE(reader->IsReady());
    // The value is the index of the segment still to come, so 1 means that segment 0 is done.
    EXPECT_EQ(reader->GetNextSegment(), 1u);
    EXPECT_TRUE(reader->IsInRegistry());
    // The first file is complete and listed; the second is not yet.
    ASSERT_EQ(reader->GetFiles().size(), 1u);
    EXPECT_EQ(reader->GetFiles()[0].name, "first");

    // Passing true with the last piece ends the input without a separate empty call.
    reader->AppendData(archive.data() + firstPart, archive.size() - firstPart, true);
    reader->WaitForCompletion();
    EXPECT_EQ(reader->GetNextSegment(), 3u);
    EXPECT_FALSE(reader->IsInRegistry());
    EXPECT_EQ(reader->GetFiles().size(), 2u);
}

TEST(WebArchiveStreamTest, BlockPoolKeepsFourSparesAndLimitsEachReaderToNine)
{
    // Spare blocks left by earlier tests would upset the counts below.
    CleanupWebArchiveStreams();
    // The counter belongs to the caller, so the limit of nine holds for each reader and not for
    // the pool as a whole.
    std::atomic<int32_t> inFlight{0};
    std::atomic<bool> failed{false};
    std::vector<uint8_t*> blocks;
    for (int i = 0; i < 9; ++i)
        blocks.push_back(AcquireWebArchiveBlock(inFlight, failed));
    EXPECT_EQ(inFlight.load(), 9);

    // A tenth waits until the reader fails, then gets nothing.
    std::thread failer(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            failed = true;
        });
    // Taken after the thread was started, so part of its 150 ms may already be gone. The lower
    // bound of 100 ms leaves room for that and still shows that the call waited.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(AcquireWebArchiveBlock(inFlight, failed), nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    failer.join();
    // The refused request must not stay counted.
    EXPECT_EQ(inFlight.load(), 9);

    // Of the nine blocks given back, four are kept as spares and five are not.
    for (uint8_t* block : blocks)
        ReleaseWebArchiveBlock(inFlight, block);
    EXPECT_EQ(inFlight.load(), 0);
    EXPECT_EQ(GetWebArchiveSpareBlockCount(), 4u);
    CleanupWebArchiveStreams();
    EXPECT_EQ(GetWebArchiveSpareBlockCount(), 0u);
}

} // namespace
