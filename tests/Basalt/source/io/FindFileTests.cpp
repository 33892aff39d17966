// Wildcard listings below a base folder: file patterns, folder components with and without
// wildcards, recursion, and the refused base.

#include "Basalt/source/io/File.h"
#include "Basalt/source/io/FindFile.h"
#include "Basalt/source/io/IOException.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <utime.h>

namespace
{
// Lists and walks a small tree of real files, built anew for each test, and compares the paths
// found. The helper list() turns the entries of io::listFiles into plain texts that can be
// compared whole. io::FindFile is also tested directly: it takes a full path whose last component
// is the pattern and is stepped with hasNext, getEntry and next. Two tests register a LogRecords
// listener to check that an unreadable entry or folder is logged and does not throw.
class ListingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root = MakeTestTempDir("basalt-find");
        // Each file holds its own relative path as its text, so sizes are known: b.txt is 5 bytes
        // long.
        for (const char* file : {"a.txt", "b.txt", "c.dat", "data/x.txt", "data/y.dat", "icons/a.png",
                                 "icons/deep/b.png", "sounds/c.png", "sounds/d.ogg"})
        {
            io::createParentDirectories(root + "/" + file);
            std::ofstream(root + "/" + file) << file;
        }
    }
    // The types value picks files with 1, folders with 2 and both with 3. Folders get a trailing
    // slash here to tell them from files, and the order of the entries is kept.
    std::vector<std::string> list(const std::string& pattern, int types, int recursive)
    {
        std::vector<io::DirEntry> entries;
        io::listFiles(entries, root, pattern, types, recursive);
        std::vector<std::string> paths;
        for (const io::DirEntry& entry : entries)
            paths.push_back(entry.path + (entry.type == io::DirEntry::TYPE_FOLDER ? "/" : ""));
        return paths;
    }
    std::string root;
};

using Paths = std::vector<std::string>;

TEST_F(ListingTest, MatchesPatternsBelowTheBase)
{
    EXPECT_EQ((Paths{"a.txt", "b.txt"}), list("*.txt", 1, 0));
    // A plain component that names a folder lists what is in it, with paths relative to that
    // folder: x.txt, not data/x.txt.
    EXPECT_EQ((Paths{"x.txt", "y.dat"}), list("data", 3, 0));
    EXPECT_EQ((Paths{"data/", "icons/", "sounds/"}), list("*", 2, 0));
    EXPECT_EQ((Paths{"a.txt", "b.txt", "c.dat"}), list("*", 1, 0));
    // A component without "*" that names a file lists that file.
    EXPECT_EQ((Paths{"a.txt"}), list("a.txt", 3, 0));
    EXPECT_EQ((Paths{"data/x.txt"}), list("data/x.txt", 1, 0));
    // The first asterisk stands for one folder level only, so icons/deep/b.png does not appear.
    EXPECT_EQ((Paths{"icons/a.png", "sounds/c.png"}), list("*/*.png", 1, 0));
    EXPECT_EQ((Paths{"icons/deep/b.png"}), list("icons/deep/*.png", 1, 0));
    EXPECT_EQ((Paths{}), list("*.none", 3, 0));
    EXPECT_EQ((Paths{}), list("missing", 3, 0));
}

TEST_F(ListingTest, RecursiveListingCarriesTheRelativeFolder)
{
    // Folders depth first: icons/deep comes before sounds.
    EXPECT_EQ((Paths{"icons/a.png", "icons/deep/b.png", "sounds/c.png"}), list("*.png", 1, 1));
}

// The cache listing takes its folder below the cache folder as the base.
TEST_F(ListingTest, CacheListingIsBasedOnTheCacheFolder)
{
    // This fixture has no TearDown, so the test puts the cache path back itself, before an
    // assertion can end it early.
    const std::string saved = io::getCachePath();
    io::setCachePath(root);
    std::vector<io::DirEntry> entries;
    io::cache::listFiles(entries, "icons", "*.png", 1, 1);
    std::vector<io::DirEntry> whole;
    io::cache::listFiles(whole, "", "*.txt", 1, 0);
    io::setCachePath(saved);
    Paths paths;
    for (const io::DirEntry& entry : entries)
        paths.push_back(entry.path);
    EXPECT_EQ((Paths{"a.png", "deep/b.png"}), paths);
    ASSERT_EQ(2u, whole.size());
    EXPECT_EQ("a.txt", whole[0].path);
    EXPECT_EQ(io::DirEntry::TYPE_FILE, whole[0].type);
}

TEST_F(ListingTest, BaseWithAnAsteriskIsRefused)
{
    std::vector<io::DirEntry> entries;
    try
    {
        io::listFiles(entries, root + "/*", "*.txt", 1, 0);
        FAIL();
    }
    catch (const io::IOException& e)
    {
        EXPECT_STREQ("base directory must not contain asterisks", e.what());
    }
}

TEST_F(ListingTest, FindFileWalksEveryFolderWhenAsked)
{
    std::vector<std::string> names;
    for (io::FindFile find(root + "/*.png", io::FindFile::MODE_SUBFOLDERS); find.hasNext(); find.next())
    {
        EXPECT_EQ(io::FindFile::FLAG_FILE, find.getEntry().flags);
        EXPECT_GT(find.getEntry().size, 0);
        names.push_back(find.getEntry().path.getFileName());
    }
    // The base first, then the subfolders in reverse order of collection: icons/deep, sounds,
    // icons, data.
    EXPECT_EQ((std::vector<std::string>{"b.png", "c.png", "a.png"}), names);
}

// Each entry carries its kind, size and modification time; folders are matched too.
TEST_F(ListingTest, FindFileEntriesCarryKindSizeAndTime)
{
    const utimbuf times{1234567, 1234567};
    utime((root + "/b.txt").c_str(), &times);
    std::map<std::string, io::FindFile::Entry> found;
    for (io::FindFile find(root + "/*", 0); find.hasNext(); find.next())
    {
        // A folder's path may end in a slash, which would leave an empty name after the last one;
        // root/data/ becomes root/data and then data.
        std::string path = find.getEntry().path.getPath();
        if (!path.empty() && path.back() == '/')
            path.pop_back();
        found[path.substr(path.rfind('/') + 1)] = find.getEntry();
    }
    // Indexing the map adds a default entry for a missing name, so presence is settled first, by
    // an assertion that ends the test.
    ASSERT_EQ(found.count("b.txt"), 1u);
    EXPECT_EQ(found["b.txt"].flags, io::FindFile::FLAG_FILE);
    EXPECT_EQ(found["b.txt"].size, 5);
    EXPECT_EQ(found["b.txt"].modificationTime, 1234567);
    ASSERT_EQ(found.count("data"), 1u);
    EXPECT_EQ(found["data"].flags, io::FindFile::FLAG_FOLDER);
}

TEST_F(ListingTest, AnEntryThatCannotBeReadWhileCollectingFoldersIsLoggedAndSkipped)
{
    // The link's target does not exist, so the folder lists the name while stat on it fails. The
    // name does not match *.png either, so the expected files are the same as without it.
    std::filesystem::create_symlink(root + "/nowhere", root + "/icons/gone");
    LogRecords log;
    lang::log::addListener(&log);
    std::vector<std::string> names;
    for (io::FindFile find(root + "/*.png", io::FindFile::MODE_SUBFOLDERS); find.hasNext(); find.next())
        names.push_back(find.getEntry().path.getFileName());
    // The listener is registered by address and lives on this stack, so it is taken off before a
    // failed assertion can return.
    lang::log::removeListener(&log);
    EXPECT_EQ((std::vector<std::string>{"b.png", "c.png", "a.png"}), names);
    ASSERT_EQ(1u, log.records.size());
    const lang::log::Record& record = log.records[0];
    EXPECT_EQ("stat(\"" + root + "/icons/gone\") failed with No such file or directory", record.message);
    EXPECT_EQ("FindFile", record.tag);
    EXPECT_STREQ("listSubDirs", record.function);
    EXPECT_EQ(154, record.line);
    EXPECT_EQ(lang::log::LEVEL_ERROR, record.level);
}

TEST_F(ListingTest, AFolderTheSearchCannotOpenIsLoggedAndTheSearchGoesOn)
{
    // The link's target is its own name, so resolving it never ends and the system gives up with
    // ELOOP.
    std::filesystem::create_symlink("loop", root + "/loop");
    LogRecords log;
    lang::log::addListener(&log);
    // The folder is opened in the constructor: the record is there although the listener is
    // removed right after, before hasNext is asked.
    io::FindFile find(root + "/loop/*", 0);
    lang::log::removeListener(&log);
    EXPECT_FALSE(find.hasNext());
    ASSERT_EQ(1u, log.records.size());
    EXPECT_EQ("error_func(" + std::to_string(ELOOP) + "): " + root + "/loop", log.records[0].message);
    EXPECT_EQ("FindFile", log.records[0].tag);
    EXPECT_STREQ("error_func", log.records[0].function);
    EXPECT_EQ(25, log.records[0].line);
    EXPECT_EQ(lang::log::LEVEL_ERROR, log.records[0].level);
}
} // namespace
