// Web archives: the header of every stream version, the directory of a stored body kept in
// 102400-byte blocks, and refusals of truncated, mislabelled, mis-sized and corrupted
// archives with their messages; bytes counted as received only once they are stored.

#include "Runtime/Files/WebArchiveStream.h"
#include "Runtime/Utilities/CRC32.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace
{
using FileList = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Writes the high byte first, through shifts of 24, 16, 8 and 0: 80 becomes 00 00 00 50 in hex.
// The shift must be signed, because the loop ends when it reaches -8.
void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The + 1 copies the terminator, which marks where the text ends in the header.
void PutText(std::vector<uint8_t>& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text) + 1);
}

// A header of the given stream version with two segments.
std::vector<uint8_t> MakeHeader(uint32_t version, uint32_t beforeReady, uint32_t segmentCount)
{
    // The version decides which trailing words exist, so each field must be written in exactly
    // this order. The size written below is fixed at 80 whatever the arguments are.
    std::vector<uint8_t> header;
    PutText(header, "ZozezRaw");
    PutWord(header, version);
    PutText(header, "first");
    PutText(header, "second");
    PutWord(header, 9);
    PutWord(header, 80); // header size
    PutWord(header, beforeReady);
    PutWord(header, segmentCount);
    for (uint32_t i = 0; i < segmentCount; ++i)
    {
        // A segment is a pair of words, and the second one grows with the index: 100, 200 and so
        // on.
        PutWord(header, 0);
        PutWord(header, 100 * (i + 1));
    }
    // Version 2 adds the complete file size, and version 3 adds one more word after it.
    if (version >= 2)
        PutWord(header, 1234);
    if (version >= 3)
        PutWord(header, 0xFFFFFFFF);
    // Pads to the size stated in the header. With two segments, version 3 fills 66 bytes and gets
    // 14 zeros. At most three segments fit; with four the fields would take 82 bytes and be cut.
    header.resize(80, 0);
    return header;
}

// Collects an entry's bytes one by one, since they may lie in several blocks and cannot be copied
// as one range.
std::string FileText(const ArchiveFileEntry& entry)
{
    std::string text;
    for (uint32_t position = entry.start; position < entry.end; ++position)
        text.push_back(static_cast<char>(entry.blocks[position / WebArchiveFormat::kMemoryBlockSize]
                                                     [position % WebArchiveFormat::kMemoryBlockSize]));
    return text;
}
} // namespace

TEST(WebArchiveTest, HeaderFieldsDependOnTheStreamVersion)
{
    for (uint32_t version = 1; version <= 3; ++version)
    {
        const std::vector<uint8_t> bytes = MakeHeader(version, 1, 2);
        // A fresh header for each version, so a size read in one round cannot show up in the next.
        WebArchiveHeader header;
        ASSERT_EQ(kWebArchiveHeaderComplete, ParseWebArchiveHeader(header, bytes.data(), bytes.data() + bytes.size()));
        EXPECT_EQ(version, header.streamVersion);
        // Version 1 has no such field, and the value stays 0.
        EXPECT_EQ(version >= 2 ? 1234u : 0u, header.completeFileSize);
        EXPECT_EQ("second", header.secondString);
        ASSERT_EQ(2u, header.segments.size());
        EXPECT_EQ(200u, header.segments[1].second);
        EXPECT_FALSE(header.compressed);
    }
    const std::vector<uint8_t> full = MakeHeader(3, 1, 2);
    WebArchiveHeader header;
    // Twenty bytes end inside the second text. Five end inside the signature, which still matches
    // as far as it goes, so more data is asked for instead of refusing the archive.
    EXPECT_EQ(kWebArchiveHeaderNeedsMoreData, ParseWebArchiveHeader(header, full.data(), full.data() + 20));
    EXPECT_EQ(kWebArchiveHeaderNeedsMoreData, ParseWebArchiveHeader(header, full.data(), full.data() + 5));
    // Three segments are required before readiness but two are listed, which no amount of data
    // could satisfy.
    const std::vector<uint8_t> tooFewSegments = MakeHeader(3, 3, 2);
    EXPECT_EQ(kWebArchiveHeaderInvalid,
              ParseWebArchiveHeader(header, tooFewSegments.data(), tooFewSegments.data() + tooFewSegments.size()));
    // A different signature is refused at once, without waiting for the rest of a header.
    const uint8_t notAnArchive[] = "UnityFS\0\0\0\0\0";
    EXPECT_EQ(kWebArchiveHeaderInvalid, ParseWebArchiveHeader(header, notAnArchive, notAnArchive + sizeof(notAnArchive)));
}

TEST(WebArchiveTest, StoredArchiveKeepsItsFilesAcrossBlocks)
{
    // More than one 102400-byte block, so this file has to cross a boundary.
    std::vector<uint8_t> big(150000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>('a' + i % 26);
    const FileList files = {{"CAB-one", {'h', 'i'}}, {"dir//./two", big}};
    const std::vector<uint8_t> bytes = BuildStoredWebArchive(files);
    std::string error;
    // Returns null and puts the reason in error on failure. On success the caller holds a
    // reference and must release it.
    WebArchiveStream* archive = WebArchiveStream::CreateFromMemory(bytes.data(), bytes.size(), 0, error);
    ASSERT_NE(nullptr, archive) << error;
    const std::vector<ArchiveFileEntry> entries = archive->GetFiles();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("CAB-one", entries[0].name);
    EXPECT_EQ("hi", FileText(entries[0]));
    EXPECT_EQ("dir/two", entries[1].name);
    EXPECT_EQ(std::string(big.begin(), big.end()), FileText(entries[1])) << "a file crossing a block boundary";
    EXPECT_EQ(FileStream::kUncompressedMemory, archive->GetStorageKind());
    archive->SetAssetBundleInstanceID(-12);
    // Two references now exist, so the first Release leaves the archive usable and the second
    // gives up the last one.
    archive->Retain();
    archive->Release();
    EXPECT_EQ(-12, archive->GetAssetBundleInstanceID()) << "alive while a reference remains";
    archive->Release();
}

TEST(WebArchiveTest, BrokenArchivesAreRefusedWithTheirMessage)
{
    const FileList files = {{"CAB-a", {1, 2, 3, 4}}, {"CAB-b", {5, 6}}};
    const std::vector<uint8_t> good = BuildStoredWebArchive(files);
    std::string error;

    // The CRC covers every file's bytes in directory order.
    uint32_t crc = CRC32Begin();
    const uint8_t content[] = {1, 2, 3, 4, 5, 6};
    // One update over all six bytes gives the same checksum as one update per file.
    crc = CRC32End(CRC32Update(crc, content, sizeof(content)));
    WebArchiveStream* checked = WebArchiveStream::CreateFromMemory(good.data(), good.size(), crc, error);
    ASSERT_NE(nullptr, checked) << error;
    checked->Release();
    EXPECT_EQ(nullptr, WebArchiveStream::CreateFromMemory(good.data(), good.size(), 0xDEADBEEF, error));
    char expected[128];
    // Only the start of the message is compared, because more text follows it.
    std::snprintf(expected, sizeof(expected), "CRC Mismatch. Provided deadbeef, calculated %x from downloaded data.", crc);
    EXPECT_EQ(0u, error.find(expected)) << error;

    // A single missing byte is enough to be refused.
    std::vector<uint8_t> shortened(good.begin(), good.end() - 1);
    EXPECT_EQ(nullptr, WebArchiveStream::CreateFromMemory(shortened.data(), shortened.size(), 0, error));
    EXPECT_EQ("Bad file length.", error);

    // A directory that claims more files than its bytes hold.
    std::vector<uint8_t> lying = good;
    WebArchiveHeader header;
    ASSERT_EQ(kWebArchiveHeaderComplete, ParseWebArchiveHeader(header, lying.data(), lying.data() + lying.size()));
    // The file count follows the header with its high byte first, so offset 3 is its low byte: 2
    // files become 200.
    lying[header.headerSize + 3] = 200;
    EXPECT_EQ(nullptr, WebArchiveStream::CreateFromMemory(lying.data(), lying.size(), 0, error));
    EXPECT_EQ("Invalid Zozez Web File (Can't read Directory).", error);

    // A stored body under the compressed signature is no LZMA stream.
    std::vector<uint8_t> compressed = good;
    // Both signatures have eight characters, so the terminator and the fields after it stay where
    // they are.
    std::memcpy(compressed.data(), "ZozezWeb", 8);
    // The string still holds the previous failure's message, which would let the check for a
    // non-empty error pass by itself.
    error.clear();
    EXPECT_EQ(nullptr, WebArchiveStream::CreateFromMemory(compressed.data(), compressed.size(), 0, error));
    EXPECT_FALSE(error.empty());

    // Ten bytes hold the signature and one byte of the version. A streaming reader could wait for
    // more, but data given in memory is all there is.
    EXPECT_EQ(nullptr, WebArchiveStream::CreateFromMemory(good.data(), 10, 0, error));
    EXPECT_EQ("Invalid Zozez Web File (Can't parse header).", error);
}

TEST(WebArchiveTest, StoredBytesBeyondTheExpectedSizeAreCountedAndDropped)
{
    // A piece past the expected size arriving on its own still moves the count, so that the
    // reader's length check fails instead of taking the archive as complete.
    const FileList files = {{"CAB-a", {1, 2, 3, 4}}};
    const std::vector<uint8_t> good = BuildStoredWebArchive(files);
    WebArchiveHeader header;
    ASSERT_EQ(kWebArchiveHeaderComplete, ParseWebArchiveHeader(header, good.data(), good.data() + good.size()));
    // Whatever follows the header is the body, and this is the size the stream is told to expect.
    const uint32_t bodySize = static_cast<uint32_t>(good.size()) - header.headerSize;

    LogCapture capture;
    UncompressedFileStream stream(bodySize);
    stream.FeedData(good.data() + header.headerSize, bodySize);
    EXPECT_EQ(bodySize, stream.GetProcessedSize());
    // Sent after the body is complete, so none of these three bytes has a place to go.
    const uint8_t extra[3] = {7, 8, 9};
    stream.FeedData(extra, sizeof(extra));
    EXPECT_EQ(bodySize + 3, stream.GetProcessedSize());
    char expected[64];
    // The message gives the count received first and the expected size second.
    std::snprintf(expected, sizeof(expected), "Processing more than expected, %u < %u", bodySize + 3, bodySize);
    EXPECT_TRUE(capture.Contains(expected)) << capture.Text();
    EXPECT_NE(stream.GetExpectedSize(), stream.GetProcessedSize());
    // The bytes that did fit are kept.
    stream.Finish();
    ASSERT_EQ(1u, stream.GetEntryCount());
    EXPECT_EQ(std::string("\x01\x02\x03\x04"), FileText(stream.GetEntries()[0]));
}

TEST(WebArchiveTest, ReceivedBytesAreInPlaceWhenTheirCountIsSeen)
{
    // The reader's main thread lists files up to the received count while the download
    // thread still feeds: every byte the count covers must already be stored.
    constexpr uint32_t kSize = 64 * WebArchiveFormat::kMemoryBlockSize;
    std::vector<uint8_t> bytes(kSize);
    for (uint32_t i = 0; i < kSize; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    // A wrong order between storing and counting shows up only with unlucky timing, so the race is
    // run 20 times.
    for (int round = 0; round < 20; ++round)
    {
        UncompressedFileStream stream(kSize);
        std::atomic<bool> started{false};
        std::thread feeder(
            [&]
            {
                started = true;
                stream.FeedData(bytes.data(), kSize);
            });
        while (!started)
            std::this_thread::yield();
        uint32_t seen = 0;
        // Spins until the first nonzero count, to look as early as possible.
        while ((seen = stream.GetProcessedSize()) == 0)
            std::this_thread::yield();
        // The newest byte the count covers is the one most likely to be missing. For a count of
        // 102400 it is byte 102399, the last one of block 0.
        const uint32_t last = seen - 1;
        const uint8_t* block = stream.GetBlocks()[last / WebArchiveFormat::kMemoryBlockSize];
        // Evaluated before the join: once the feeder has ended, every byte is stored and the check
        // would prove nothing.
        const bool inPlace = block != nullptr && block[last % WebArchiveFormat::kMemoryBlockSize] == bytes[last];
        // Must come before the assertion, which returns on failure; destroying a thread that is
        // still joinable ends the program.
        feeder.join();
        ASSERT_TRUE(inPlace) << "round " << round << ": " << seen << " bytes counted before they were stored";
    }
}
