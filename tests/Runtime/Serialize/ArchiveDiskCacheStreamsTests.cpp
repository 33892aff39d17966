// Web archives read through the download cache: files written one by one into a temporary
// folder and moved into place, the checksum checked first, earlier copies kept when a
// re-download fails, the fall-back to memory, and bundles loaded from the cache later.
#include "Runtime/Serialize/ArchiveDiskCacheStreams.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/WebArchiveStream.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/DownloadCache.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "Runtime/Utilities/CRC32.h"
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WebArchiveBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Lets unique_ptr give the reader up through Release, where its default would be to call delete.
struct ReaderDeleter
{
    void operator()(WebArchiveStream* reader) const { reader->Release(); }
};
using ReaderPtr = std::unique_ptr<WebArchiveStream, ReaderDeleter>;

// The i * 13 part repeats every 256 bytes, so i / 1000 is added to shift the pattern along the
// file and make misplaced blocks show up. With seed 1 the bytes begin 1, 14, 27, and index 1000
// holds 202.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13 + i / 1000);
    return bytes;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::string text;
    ReadTextFile(path, text);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Runs one checksum over the contents of all files in list order, without names or separators. The
// order of the list therefore matters.
uint32_t CrcOf(const WebArchiveFiles& files)
{
    uint32_t crc = CRC32Begin();
    for (const auto& file : files)
        crc = CRC32Update(crc, file.second.data(), static_cast<uint32_t>(file.second.size()));
    return CRC32End(crc);
}

// Every test works in a library folder of its own with a fresh cache registry, so cached archives
// cannot leak from one test to another.
class ArchiveDiskCacheTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartSerializeTestEngine();
        RegisterArchiveDiskCacheStreams();
    }
    void SetUp() override
    {
        // The old registry is released before the path changes, so the next access sets up a cache
        // for the new folder. Waiting for its scan keeps that work from overlapping with the test.
        ReleaseDownloadCacheRegistry();
        m_Library = MakeTestTempDir("library");
        SetLibraryPathOverride(m_Library);
        GetDownloadCacheRegistry().GetCurrentCache().WaitForScan();
    }
    void TearDown() override
    {
        ReleaseDownloadCacheRegistry();
        SetLibraryPathOverride("");
    }

    // Feeds the archive to a reader in pieces of 5000 bytes, the last one shorter, as a download
    // would deliver it. The reader comes back even when it has failed, so callers check IsFailed
    // or GetError.
    ReaderPtr Download(const std::vector<uint8_t>& archive, const std::string& name, int32_t version, uint32_t crc = 0)
    {
        ReaderPtr reader(new WebArchiveStream(name.c_str(), version, crc));
        for (size_t offset = 0; offset < archive.size(); offset += 5000)
            reader->AppendData(archive.data() + offset, std::min<size_t>(5000, archive.size() - offset), false);
        // An empty append with the last argument set marks the end of the data; only after that
        // can the wait finish.
        reader->AppendData(nullptr, 0, true);
        reader->WaitForCompletion();
        return reader;
    }
    std::string TempFolder() const { return m_Library + "/ZozezCache/Temp"; }
    static size_t CountItems(const std::string& folder)
    {
        // A directory iterator throws on a missing folder, so a folder that was never made counts
        // as empty.
        if (!std::filesystem::exists(folder))
            return 0;
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    std::string m_Library;
};

// The set holds a file that spans many pieces, one in a subfolder, one without any bytes, and a
// further large one after the empty one.
const WebArchiveFiles kFiles = {
    {"CAB-one", Pattern(300000, 1)}, {"sub/two.resource", Pattern(12, 2)}, {"empty", {}}, {"three", Pattern(70000, 3)}};

TEST_F(ArchiveDiskCacheTest, DownloadsAreWrittenFileByFileAndMovedIntoPlace)
{
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "ZozezWeb" : "ZozezRaw");
        const std::string name = compressed ? "http://host/lzma.unity3d" : "http://host/raw.unity3d";
        // The checksum is taken from the plain file contents, so the same value fits the raw and
        // the compressed archive.
        ReaderPtr reader =
            Download(BuildWebArchive(kFiles, WebArchiveLayout{.compressed = compressed}), name, 2, CrcOf(kFiles));
        ASSERT_FALSE(reader->IsFailed()) << reader->GetError();
        EXPECT_TRUE(reader->IsReady());
        EXPECT_EQ(reader->GetStorageKind(),
                  compressed ? FileStream::kCompressedDiskCache : FileStream::kUncompressedDiskCache);
        const std::string folder = GetCachedArchiveFolder(name, 2);
        ASSERT_FALSE(folder.empty());
        for (const auto& file : kFiles)
            EXPECT_EQ(ReadAll(folder + "/" + file.first), file.second) << file.first;
        // A finished entry has its info file but no lock, and nothing remains in the temporary
        // folder.
        EXPECT_FALSE(IsFileCreated(folder + "/__lock"));
        EXPECT_TRUE(IsFileCreated(folder + "/__info"));
        EXPECT_EQ(CountItems(TempFolder()), 0u);
        // The version is part of the lookup: version 2 was stored, so asking for 3 under the same
        // name finds nothing.
        EXPECT_TRUE(GetCachedArchiveFolder(name, 3).empty());
    }
}

TEST_F(ArchiveDiskCacheTest, FailedRedownloadsKeepTheCachedCopy)
{
    const std::string name = "http://host/kept.unity3d";
    const std::vector<uint8_t> archive = BuildWebArchive(kFiles, WebArchiveLayout{.compressed = true});
    ASSERT_FALSE(Download(archive, name, 1)->IsFailed());
    const std::string folder = GetCachedArchiveFolder(name, 1);

    WebArchiveFiles changed = kFiles;
    // Inverting one byte leaves all sizes as they were, so only the checksum can tell the two
    // archives apart.
    changed[0].second[5] ^= 0xFF;
    const std::vector<uint8_t> newer = BuildWebArchive(changed, WebArchiveLayout{.compressed = true});
    ReaderPtr wrongCrc = Download(newer, name, 1, CrcOf(kFiles));
    // A reverse search limited to position 0 is a starts-with test, which leaves the numbers later
    // in the message out of the comparison.
    EXPECT_EQ(wrongCrc->GetError().rfind("CRC Mismatch. Provided", 0), 0u) << wrongCrc->GetError();
    std::vector<uint8_t> truncated(newer.begin(), newer.end() - 100);
    // This reader is a temporary and goes at the end of the statement, whereas wrongCrc lives on
    // until it is reset below.
    EXPECT_EQ(Download(truncated, name, 1)->GetError(), "Bad file length.");

    EXPECT_EQ(ReadAll(folder + "/CAB-one"), kFiles[0].second);
    // The failed download's folder goes with its reader.
    wrongCrc.reset();
    EXPECT_EQ(CountItems(TempFolder()), 0u);

    // A good one replaces it.
    ASSERT_FALSE(Download(newer, name, 1, CrcOf(changed))->IsFailed());
    EXPECT_EQ(ReadAll(GetCachedArchiveFolder(name, 1) + "/CAB-one"), changed[0].second);
}

TEST_F(ArchiveDiskCacheTest, ArchivesTheCacheCannotTakeStayInMemory)
{
    ReleaseDownloadCacheRegistry();
    // The limit of 1000 is far below the 370012 bytes in kFiles, so the archive cannot go into
    // this cache.
    GetDownloadCacheRegistry().GetCurrentCache().Create(DownloadCacheNames::kSharedCache, 1000, false);
    ReaderPtr full = Download(BuildWebArchive(kFiles, WebArchiveLayout{.compressed = true}), "http://host/big", 0);
    ASSERT_FALSE(full->IsFailed()) << full->GetError();
    EXPECT_EQ(full->GetStorageKind(), FileStream::kCompressedMemory);
    // The fall-back loses nothing: every file of the archive is still listed by the reader.
    EXPECT_EQ(full->GetFiles().size(), kFiles.size());
    EXPECT_TRUE(GetCachedArchiveFolder("http://host/big", 0).empty());

    // Overlapping files cannot be written one after the other.
    ReleaseDownloadCacheRegistry();
    std::vector<uint8_t> body = BuildWebArchiveBody({{"a", Pattern(100, 1)}, {"b", Pattern(100, 2)}});
    // Make "b" start inside "a".
    const size_t bOffset = 4 + 2 + 8 + 2;
    // The number is stored with its highest byte first, so it is put together by shifts, whatever
    // the byte order of the machine.
    const uint32_t aStart =
        (uint32_t(body[4 + 2]) << 24) | (uint32_t(body[4 + 3]) << 16) | (uint32_t(body[4 + 4]) << 8) | body[4 + 5];
    // "a" is 100 bytes long, so starting "b" 50 bytes in makes it share the second half of "a".
    const uint32_t bStart = aStart + 50;
    body[bOffset] = static_cast<uint8_t>(bStart >> 24);
    body[bOffset + 1] = static_cast<uint8_t>(bStart >> 16);
    body[bOffset + 2] = static_cast<uint8_t>(bStart >> 8);
    body[bOffset + 3] = static_cast<uint8_t>(bStart);
    ReaderPtr overlapping = Download(BuildWebArchiveFromBody(body, WebArchiveLayout{}), "http://host/overlap", 0);
    ASSERT_FALSE(overlapping->IsFailed()) << overlapping->GetError();
    EXPECT_EQ(overlapping->GetStorageKind(), FileStream::kUncompressedMemory);
    EXPECT_TRUE(GetCachedArchiveFolder("http://host/overlap", 0).empty());
}

TEST_F(ArchiveDiskCacheTest, ABundleLoadsFromTheCacheLater)
{
    const std::string file = "CAB-cached";
    auto* made = static_cast<AssetBundle*>(Produce(kClassIDAssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
    SerializedFileWriter writer(file);
    writer.AddObject(*made, 1);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.WriteToBytes(bytes));
    // The written bytes are all the test needs from here on, so the object is removed before a
    // bundle is loaded.
    Object::UnregisterObject(made);

    const std::string name = "http://host/bundle.unity3d";
    // The reader is released at the end of this statement, so the load below has to work from the
    // files left in the cache, with only name and version to find them.
    ASSERT_FALSE(Download(BuildWebArchive({{file, bytes}}, WebArchiveLayout{.compressed = true}), name, 4)->IsFailed());
    AssetBundle* bundle = LoadCachedAssetBundle(name, 4);
    ASSERT_NE(bundle, nullptr);
    ASSERT_NE(bundle->GetFilePaths(), nullptr);
    EXPECT_EQ(bundle->GetFilePaths()->size(), 1u);
    UnloadAssetBundle(*bundle, true);
    // A name that was never downloaded gives null.
    EXPECT_EQ(LoadCachedAssetBundle("http://host/missing", 4), nullptr);
}
} // namespace
