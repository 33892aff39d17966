// The download cache on a temporary Library folder: entry names, the start-up scan with
// expiry, making room around entries held by a flock, cleaning unlocked downloads out of
// the temporary folder, and the "__info" files.

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "Runtime/Serialize/DownloadCache.h"
#include "Runtime/Utilities/SHA1.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

// Exercises the download cache against a temporary Library folder, with entries that the tests
// write to disk themselves. MakeEntry lays out entry folders of a chosen size and age, and
// ScannedCache then fetches the current cache and waits for its scan, so entries have to exist
// before it is called. The registry is shared by the whole process; it is released before the
// Library path changes in either direction, so that no cache made for one folder is used with
// another. Locks are real and last as long as their DownloadFolderLock object.
class DownloadCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReleaseDownloadCacheRegistry();
        m_Library = MakeTestTempDir("library");
        SetLibraryPathOverride(m_Library);
        m_Shared = m_Library + "/ZozezCache/Shared";
    }
    void TearDown() override
    {
        ReleaseDownloadCacheRegistry();
        SetLibraryPathOverride("");
    }

    // An entry folder with a file of `size` bytes and an "__info" written `age` seconds ago
    // (no "__info" for a negative age).
    std::string MakeEntry(const std::string& name, size_t size, int64_t age)
    {
        const std::string folder = m_Shared + "/" + name;
        CreateDirectoryRecursive(folder);
        const std::string data(size, 'x');
        WriteBytesToFile(data.data(), data.size(), folder + "/data");
        if (age >= 0)
        {
            // One value per line: a negative number, the write time in seconds, the number of
            // names, and the names. An age of 864000 gives a time ten days before now.
            const std::string info = "-1\n" + std::to_string(std::time(nullptr) - age) + "\n1\ndata\n";
            WriteBytesToFile(info.data(), info.size(), folder + "/__info");
        }
        return folder;
    }
    DownloadCache& ScannedCache()
    {
        DownloadCache& cache = GetDownloadCacheRegistry().GetCurrentCache();
        cache.WaitForScan();
        return cache;
    }

    std::string m_Library;
    std::string m_Shared;
};

TEST_F(DownloadCacheTest, EntryNamesUseTheFileNameWithoutQueryAndTheVersion)
{
    DownloadCache& cache = ScannedCache();
    const std::string url = "https://cdn.example/bundles/level1.unity3d";
    const std::string name = "level1.unity3d";
    std::string plain, versioned;
    ComputeSHA1HexDigest(plain, name.data(), name.size());
    // A version is joined to the file name with "@" before hashing. Version 0 adds nothing, so it
    // names the same entry as the bare file name.
    const std::string withVersion = name + "@3";
    ComputeSHA1HexDigest(versioned, withVersion.data(), withVersion.size());
    EXPECT_EQ(plain, cache.EntryFolderName(url, 0));
    EXPECT_EQ(versioned, cache.EntryFolderName(url, 3));
    EXPECT_EQ(plain, cache.EntryFolderName(url + "?token=abc", 0));
    EXPECT_EQ(plain, cache.EntryFolderName("http://other.example/mirror/level1.unity3d", 0))
        << "the same file name from another host is the same entry";
    EXPECT_EQ(plain, cache.EntryFolderName(name, 0)) << "a bare name";
    EXPECT_NE(plain, cache.EntryFolderName("https://cdn.example/bundles/level2.unity3d", 0));
    // SHA-1 has 20 bytes, written as two hexadecimal digits each.
    EXPECT_EQ(40u, plain.size());
}

TEST_F(DownloadCacheTest, StartUpScanDropsExpiredEntriesAndCountsTheRest)
{
    // The ages lie on both sides of the limit: 151 days is too old, 10 days is not. The entry
    // without "__info" has no age to judge and is kept.
    const int64_t day = 86400;
    const std::string expired = MakeEntry("expired", 100, 151 * day);
    const std::string fresh = MakeEntry("fresh", 200, 10 * day);
    const std::string noInfo = MakeEntry("noinfo", 300, -1);
    DownloadCache& cache = ScannedCache();
    EXPECT_TRUE(cache.IsReady());
    EXPECT_FALSE(IsDirectoryCreated(expired));
    EXPECT_TRUE(IsDirectoryCreated(noInfo));
    // The fresh entry's size includes its "__info".
    EXPECT_EQ(GetFolderSize(fresh) + 300u, cache.GetTotalSize());

    std::string info;
    ASSERT_TRUE(ReadTextFile(m_Shared + "/__info", info));
    // The records come oldest first, so the entry without "__info", whose time is taken as 0,
    // stands ahead of the fresh one.
    const std::vector<DownloadCache::EntryRecord> entries = cache.GetEntries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(0, entries[0].writeTime) << "an entry without a time counts as the oldest";
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%lld\n1\n0\n", static_cast<long long>(cache.GetExpirationTime()));
    EXPECT_EQ(expected, info);
}

TEST_F(DownloadCacheTest, EmptyCacheInfoHasNoOldestEntry)
{
    CreateDirectoryRecursive(m_Shared);
    DownloadCache& cache = ScannedCache();
    std::string info;
    ASSERT_TRUE(ReadTextFile(m_Shared + "/__info", info));
    EXPECT_EQ(std::to_string(cache.GetExpirationTime()) + "\n1\n0\n", info);
    // A lower bound, not an exact value, because the clock may move on between the scan and this
    // line.
    EXPECT_GT(cache.GetExpirationTime(), static_cast<int64_t>(std::time(nullptr)) + 149 * 86400);
}

// Three entries of equal size and different age, the oldest one locked, show which entries
// FreeSpace picks and what it reports.
TEST_F(DownloadCacheTest, FreeSpaceSkipsLockedEntriesAndRemovesTheNextOldest)
{
    const std::string oldest = MakeEntry("a-oldest", 1000, 30 * 86400);
    const std::string middle = MakeEntry("b-middle", 1000, 20 * 86400);
    const std::string newest = MakeEntry("c-newest", 1000, 10 * 86400);
    DownloadCache& cache = ScannedCache();
    const uint64_t total = cache.GetTotalSize();
    // Taken after the scan and held to the end of the test, so it covers both calls of FreeSpace.
    DownloadFolderLock lock(oldest);
    ASSERT_TRUE(lock.IsHeld());
    EXPECT_TRUE(IsDownloadPathLocked(oldest));

    // Room for one entry less than all three: the locked oldest stays, the middle one goes.
    const int64_t entrySize = static_cast<int64_t>(GetFolderSize(middle));
    // With three entries of size E and a limit L, this asks for L - 3E + E, that is L - 2E. The
    // cache may then keep 2E, so removing one entry is enough.
    EXPECT_TRUE(cache.FreeSpace(static_cast<int64_t>(DownloadCache::kUnlimitedSize) - static_cast<int64_t>(total) +
                                entrySize));
    EXPECT_TRUE(IsDirectoryCreated(oldest));
    EXPECT_FALSE(IsDirectoryCreated(middle));
    EXPECT_TRUE(IsDirectoryCreated(newest));
    EXPECT_EQ(total - static_cast<uint64_t>(entrySize), cache.GetTotalSize());
    EXPECT_EQ(2u, cache.GetEntries().size());

    // More than can be freed: everything unlocked goes and the answer is no.
    EXPECT_FALSE(cache.FreeSpace(DownloadCache::kUnlimitedSize));
    // The locked entry still takes up space, so the full limit cannot be offered even after the
    // newest entry is gone.
    EXPECT_TRUE(IsDirectoryCreated(oldest));
    EXPECT_FALSE(IsDirectoryCreated(newest));
}

// Two download folders, one with a file held open and one with a lock, show that the lock alone
// decides what is kept.
TEST_F(DownloadCacheTest, StartUpRemovesUnlockedDownloadsFromTheTemporaryFolder)
{
    const std::string temp = m_Library + "/ZozezCache/Temp";
    const std::string openWithoutLock = temp + "/open";
    const std::string held = temp + "/held";
    CreateDirectoryRecursive(openWithoutLock);
    CreateDirectoryRecursive(held);
    FILE* open = std::fopen((openWithoutLock + "/part").c_str(), "wb");
    ASSERT_NE(nullptr, open);
    DownloadFolderLock lock(held);
    ASSERT_TRUE(lock.IsHeld());

    // SetUp released the registry, so this call makes it again and the clean-up runs. The lock has
    // to be held by now, or the second folder would go too.
    GetDownloadCacheRegistry();
    EXPECT_FALSE(IsDirectoryCreated(openWithoutLock)) << "an open file without the lock does not protect it";
    EXPECT_TRUE(IsDirectoryCreated(held));
    std::fclose(open);

    const std::string fresh = GetDownloadTempFolder();
    EXPECT_TRUE(IsDirectoryCreated(fresh));
    // A new download folder lies directly in the temporary folder, under a name of 32 characters.
    EXPECT_EQ(temp, DeleteLastPathNameComponent(fresh));
    EXPECT_EQ(32u, GetLastPathNameComponent(fresh).size());
}

TEST_F(DownloadCacheTest, EntryInfoRoundTripsAndRejectsMalformedFiles)
{
    const std::string folder = m_Library + "/entry";
    CreateDirectoryRecursive(folder);
    // Times taken before and after the write enclose the stored one, so the check holds even when
    // the second changes in between.
    const auto before = static_cast<int64_t>(std::time(nullptr));
    const size_t written = WriteEntryInfo(folder, {"CAB-1", "level"});
    const auto after = static_cast<int64_t>(std::time(nullptr));
    EXPECT_GT(written, 0u);
    int64_t time = 0;
    std::vector<std::string> names;
    ASSERT_TRUE(ReadEntryInfo(folder, time, &names));
    EXPECT_GE(time, before);
    EXPECT_LE(time, after);
    EXPECT_EQ((std::vector<std::string>{"CAB-1", "level"}), names);
    // The written file carries the do-not-back-up mark where the file system keeps one.
    unsigned char mark = 0;
    // A result of 1 is the size of the mark. Only a failure with ENOTSUP, from a file system
    // without such attributes, skips the check; a missing mark fails with another error and is
    // reported below.
    const ssize_t markSize = getxattr((folder + "/__info").c_str(), "user.com.apple.MobileBackup", &mark, 1);
    if (markSize >= 0 || errno != ENOTSUP)
    {
        EXPECT_EQ(markSize, 1);
        EXPECT_EQ(mark, 1);
    }

    struct Case
    {
        const char* text;
        bool valid;
        int64_t time;
    };
    // The time is handed out as soon as it is read, before the names are checked. A caller must
    // therefore go by the returned flag and not by whether the time has changed.
    const Case cases[] = {
        {"-1\n1234\n3\na\nb\n", false, 1234}, // fewer names than announced; the time still comes out
        {"1\n1234\n0\n", false, 0},          // the first line must be negative
        {"-1\n", false, 0},
        {"", false, 0},
        {"-1\n99\n0\n", true, 99},
    };
    for (const Case& c : cases)
    {
        const std::string text = c.text;
        WriteBytesToFile(text.data(), text.size(), folder + "/__info");
        // Starts at 0, so the cases that expect 0 show that a file rejected before its time was
        // read leaves the variable alone.
        int64_t parsed = 0;
        std::vector<std::string> parsedNames;
        EXPECT_EQ(c.valid, ReadEntryInfo(folder, parsed, &parsedNames)) << c.text;
        EXPECT_EQ(c.time, parsed) << c.text;
    }
    // A missing file is an ordinary failure, and the list of names may be left out by passing
    // null.
    EXPECT_FALSE(ReadEntryInfo(m_Library + "/missing", time, nullptr));
}
