// Whole-file and directory helpers.
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/File.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Each test works in its own directory, held in m_Dir, and the helpers place files beneath it.
class FileUtilitiesTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Dir = MakeTestTempDir("fileutil"); }
    // A test may set the current directory, which outlives the test body; left in place, it would
    // change how later tests resolve relative paths.
    void TearDown() override { ClearCurrentDirectory(); }

    std::string PathOf(const std::string& name) const { return m_Dir + "/" + name; }
    // Files are made through WriteBytesToFile, so tests that call this helper depend on it too. A
    // failed ASSERT_TRUE leaves just the helper, and the calling test goes on.
    void MakeFile(const std::string& name, const std::string& content) const
    {
        ASSERT_TRUE(WriteBytesToFile(content.data(), content.size(), PathOf(name)));
    }

    std::string m_Dir;
};

TEST(FileResolve, RelativePathsJoinTheCurrentDirectory)
{
    SetCurrentDirectory("/data/dir");
    EXPECT_EQ(ResolveFilePath("a/b"), "/data/dir/a/b");
    // An empty path names the directory itself, with no slash added at the end.
    EXPECT_EQ(ResolveFilePath(""), "/data/dir");
    EXPECT_EQ(ResolveFilePath("/a/b"), "/a/b");
    // Without a copy: an absolute path is answered as it is, a relative one in the scratch.
    std::string scratch;
    const std::string absolute = "/a/b";
    // Comparing addresses rather than text shows that the caller's own string came back without a
    // copy.
    EXPECT_EQ(&ResolveFilePath(absolute, scratch), &absolute);
    const std::string& relative = ResolveFilePath("a/b", scratch);
    EXPECT_EQ(&relative, &scratch);
    EXPECT_EQ(relative, "/data/dir/a/b");
    // A plain TEST has no TearDown, so the directory is cleared by hand. With none set, a relative
    // path comes back unchanged.
    ClearCurrentDirectory();
    EXPECT_EQ(ResolveFilePath("a/b"), "a/b");
}

// A level load resolves every file it opens: a relative path takes one block, its result's
// (none into a scratch with room), however long the current directory is.
TEST(FileResolve, ARelativePathTakesOnlyItsResultsBlock)
{
    SetCurrentDirectory("/home/player/.local/share/games/zozez/data");
    // Built before the count is taken, so its own block stays out of the difference. The result
    // has 42 + 1 + 31 = 74 characters, too many for the in-place buffer of common std::string
    // implementations, so it needs a block.
    const std::string name = "levels/episode-one/level-twelve";
    const long long before = CountedAllocations();
    const std::string resolved = ResolveFilePath(name);
    EXPECT_EQ(CountedAllocations() - before, 1);
    EXPECT_EQ(resolved, "/home/player/.local/share/games/zozez/data/levels/episode-one/level-twelve");
    ClearCurrentDirectory();
}

TEST_F(FileUtilitiesTest, WholeFileReadsCheckTheLength)
{
    MakeFile("ten", "0123456789");
    char buffer[11] = {};
    // Asking for 11 bytes of a 10-byte file fails as a whole instead of giving a short read.
    EXPECT_FALSE(ReadFileToBuffer(PathOf("ten"), buffer, 11));
    EXPECT_EQ(buffer[0], 0) << "nothing is read when the file is too short";
    // A length below the file's is accepted: the first 4 of the 10 bytes are read.
    EXPECT_TRUE(ReadFileToBuffer(PathOf("ten"), buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(GetFileLength(PathOf("ten")), 10u);

    LogCapture capture;
    EXPECT_EQ(GetFileLength(PathOf("missing")), 0u);
    EXPECT_EQ(GetFileLength(m_Dir), 0u);
    // A failed read must leave the caller's string alone, so it starts with a value that would
    // show a clear or a partial write.
    std::string text = "kept";
    EXPECT_FALSE(ReadTextFile(PathOf("missing"), text));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(ReadTextFile(m_Dir, text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(ReadTextFile(PathOf("ten"), text));
    EXPECT_EQ(text, "0123456789");

    // Reading an empty file succeeds and replaces the old text, while a missing file fails.
    // GetFileLength gives 0 for a missing file, so a length of 0 does not prove that a file
    // exists.
    MakeFile("empty", "");
    EXPECT_TRUE(ReadTextFile(PathOf("empty"), text));
    EXPECT_EQ(text, "");

    // Neither a pipe (opening it would wait for a writer) nor a file past the limit is read.
    ASSERT_EQ(0, ::mkfifo(PathOf("pipe").c_str(), 0644));
    // The one-byte file is extended to one byte past the limit, which saves the test from writing
    // that much data.
    MakeFile("huge", "x");
    std::filesystem::resize_file(PathOf("huge"), kReadTextFileLimit + 1);
    text = "kept";
    EXPECT_FALSE(ReadTextFile(PathOf("pipe"), text));
    EXPECT_FALSE(ReadTextFile(PathOf("huge"), text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(GetFileLength(PathOf("pipe")), 0u);
}

TEST_F(FileUtilitiesTest, WriteBytesToFileReplacesAtomically)
{
    MakeFile("save", "old contents that are longer");
    // A reader holding the old file keeps seeing the complete old version.
    File reader;
    // Opened before the replacement, so the handle stays on the old file. Rewriting the file in
    // place would change what it reads.
    ASSERT_TRUE(reader.Open(PathOf("save"), FilePermission::Read));
    MakeFile("save", "new");

    char buffer[64] = {};
    // The read asks for 64 bytes and stops at the old file's end, 28 bytes in.
    EXPECT_EQ(reader.Read(0, buffer, sizeof(buffer)), 28u);
    EXPECT_EQ(std::string(buffer, 28), "old contents that are longer");
    std::string text;
    ASSERT_TRUE(ReadTextFile(PathOf("save"), text));
    EXPECT_EQ(text, "new");

    // No temporary files are left beside it, and the mode follows the umask like fopen.
    std::set<std::string> all;
    ASSERT_TRUE(GetFolderContents(m_Dir, all));
    EXPECT_EQ(all, std::set<std::string>{PathOf("save")});
    struct stat info;
    ASSERT_EQ(stat(PathOf("save").c_str(), &info), 0);
    // The umask can be read only by setting it, so it is set and put back at once. With a mask of
    // 022 the expected mode is 0666 & ~022 = 0644.
    const mode_t mask = umask(022);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

    LogCapture capture;
    // Missing parent folders are not created by a write; it fails and logs the reason.
    EXPECT_FALSE(WriteBytesToFile("x", 1, PathOf("no/such/folder/file")));
    EXPECT_TRUE(capture.Contains("Failed to open file at path: "));
}

TEST_F(FileUtilitiesTest, FileAndDirectoryChecksAndCreation)
{
    MakeFile("file", "x");
    EXPECT_TRUE(IsFileCreated(PathOf("file")));
    EXPECT_FALSE(IsDirectoryCreated(PathOf("file")));
    EXPECT_TRUE(IsDirectoryCreated(m_Dir));
    EXPECT_FALSE(IsFileCreated(m_Dir));

    // An existing directory counts as success, but a file of that name does not.
    EXPECT_FALSE(CreateDirectory(PathOf("file")));
    EXPECT_TRUE(CreateDirectory(m_Dir));
    EXPECT_TRUE(CreateDirectory(PathOf("one")));
    struct stat info;
    ASSERT_EQ(stat(PathOf("one").c_str(), &info), 0);
    // The lambda reads the umask by setting and restoring it. A mask of 077, for example, turns
    // 0755 into 0700.
    EXPECT_EQ(info.st_mode & 0777, 0755 & ~[] { mode_t m = umask(0); umask(m); return m; }());
    // One level is made at a time here: "two" does not exist, so "two/three" fails.
    EXPECT_FALSE(CreateDirectory(PathOf("two/three")));
    EXPECT_TRUE(CreateDirectoryIfMissing(PathOf("one")));
    EXPECT_TRUE(CreateDirectoryIfMissing(PathOf("missing")));
    EXPECT_TRUE(IsDirectoryCreated(PathOf("missing")));
    EXPECT_FALSE(CreateDirectoryIfMissing(PathOf("file")));

    EXPECT_TRUE(CreateDirectoryRecursive(PathOf("a/b/c/d")));
    EXPECT_TRUE(IsDirectoryCreated(PathOf("a/b/c/d")));
    // Repeating the call on a finished tree succeeds. A file in the way, in the middle of the path
    // or at its end, makes it fail.
    EXPECT_TRUE(CreateDirectoryRecursive(PathOf("a/b/c/d")));
    EXPECT_FALSE(CreateDirectoryRecursive(PathOf("file/below")));
    EXPECT_FALSE(CreateDirectoryRecursive(PathOf("file")));

    // Relative paths create under the current directory.
    SetCurrentDirectory(m_Dir);
    EXPECT_TRUE(CreateDirectoryRecursive("rel/x"));
    EXPECT_TRUE(IsDirectoryCreated(PathOf("rel/x")));
}

TEST_F(FileUtilitiesTest, FolderContentsSkipIgnoredNames)
{
    // Matching ignores case for the .tmp ending, while CVS must be the whole name, so "cvsx" is
    // kept. A trailing "~" or a leading dot also hides an entry.
    for (const char* name : {"a.tmp", "B.TMP", "x~", ".hidden", "CVS", "data", "cvsx", ".tmp"})
        MakeFile(name, "");
    ASSERT_TRUE(CreateDirectory(PathOf("sub")));
    // Results are added to the set, so the earlier entry survives. Added entries carry the
    // folder's path, not just the name, and subfolders are listed as well.
    std::set<std::string> names = {"already"};
    ASSERT_TRUE(GetFolderContents(m_Dir, names));
    EXPECT_EQ(names, (std::set<std::string>{"already", PathOf("cvsx"), PathOf("data"), PathOf("sub")}));
    EXPECT_FALSE(GetFolderContents(PathOf("missing"), names));
}

TEST_F(FileUtilitiesTest, DeleteRemovesTreesWithoutFollowingLinks)
{
    ASSERT_TRUE(CreateDirectoryRecursive(PathOf("tree/x/y")));
    MakeFile("tree/x/y/f", "1");
    // Deletion has to reach names that GetFolderContents skips; a hidden file left behind would
    // keep the folder from being removed.
    MakeFile("tree/.hidden", "2");
    ASSERT_TRUE(CreateDirectory(PathOf("outside")));
    MakeFile("outside/keep", "3");
    // Following this link while deleting "tree" would take outside/keep with it.
    ASSERT_EQ(symlink(PathOf("outside").c_str(), PathOf("tree/link").c_str()), 0);

    EXPECT_TRUE(DeleteFileOrDirectory(PathOf("tree")));
    EXPECT_FALSE(IsDirectoryCreated(PathOf("tree")));
    EXPECT_TRUE(IsFileCreated(PathOf("outside/keep")));

    // A link given directly is removed, not its target.
    ASSERT_EQ(symlink(PathOf("outside").c_str(), PathOf("link2").c_str()), 0);
    EXPECT_TRUE(DeleteFileOrDirectory(PathOf("link2")));
    EXPECT_TRUE(IsFileCreated(PathOf("outside/keep")));
    EXPECT_FALSE(DeleteFileOrDirectory(PathOf("missing")));
}

TEST_F(FileUtilitiesTest, MoveUsesPathsAsGiven)
{
    MakeFile("from", "m");
    // The current directory does not exist, so the move would fail if it were put in front of
    // these paths.
    SetCurrentDirectory("/nonexistent-current");
    EXPECT_TRUE(MoveFileOrDirectory(PathOf("from"), PathOf("to")));
    EXPECT_TRUE(IsFileCreated(PathOf("to")));
    // The first move took "from" away, so there is nothing left to move.
    EXPECT_FALSE(MoveFileOrDirectory(PathOf("from"), PathOf("again")));
}

TEST_F(FileUtilitiesTest, InUseFollowsAdvisoryLocks)
{
    ASSERT_TRUE(CreateDirectoryRecursive(PathOf("cache/entry")));
    MakeFile("cache/entry/a", "1");
    MakeFile("cache/entry/b", "2");
    EXPECT_FALSE(IsFileOrDirectoryInUse(PathOf("cache")));

    // An flock lock belongs to the open file description, so another open of the same file
    // conflicts with it even inside this process. A shared lock is enough to count as in use.
    const int fd = open(PathOf("cache/entry/b").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_SH), 0);
    EXPECT_TRUE(IsFileOrDirectoryInUse(PathOf("cache/entry/b")));
    // One locked file two levels down marks the whole directory as in use, while its unlocked
    // neighbour stays free.
    EXPECT_TRUE(IsFileOrDirectoryInUse(PathOf("cache")));
    EXPECT_FALSE(IsFileOrDirectoryInUse(PathOf("cache/entry/a")));
    // Closing the one descriptor that holds the lock releases it.
    close(fd);
    EXPECT_FALSE(IsFileOrDirectoryInUse(PathOf("cache")));
    EXPECT_FALSE(IsFileOrDirectoryInUse(PathOf("missing")));
}

TEST_F(FileUtilitiesTest, OverlongPathsNeverCrash)
{
    LogCapture capture;
    // A single name of 1000 characters is beyond the 255 bytes that common file systems allow.
    const std::string longComponent = PathOf(std::string(1000, 'c'));
    std::string beyondPathMax = m_Dir;
    while (beyondPathMax.size() < 70000)
        beyondPathMax += "/abcdefgh";
    // Alternating letters and slashes give 150000 one-letter levels, which would exhaust the stack
    // of code that recursed once per level.
    std::string manyLevels(300000, 'a');
    for (size_t i = 1; i < manyLevels.size(); i += 2)
        manyLevels[i] = '/';

    for (const std::string& path : {longComponent, beyondPathMax, manyLevels})
    {
        EXPECT_FALSE(CreateDirectoryRecursive(path));
        EXPECT_FALSE(CreateDirectory(path));
        EXPECT_FALSE(IsFileCreated(path));
        EXPECT_FALSE(IsDirectoryCreated(path));
        EXPECT_FALSE(WriteBytesToFile("x", 1, path));
        EXPECT_EQ(GetFileLength(path), 0u);
        std::set<std::string> names;
        EXPECT_FALSE(GetFolderContents(path, names));
        EXPECT_FALSE(DeleteFileOrDirectory(path));
        EXPECT_FALSE(MoveFileOrDirectory(path, path));
        EXPECT_FALSE(IsFileOrDirectoryInUse(path));
    }
}
} // namespace
