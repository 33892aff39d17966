// File operations on a scratch folder: removal (links never followed), folders, touch,
// status errors, the process-wide folders and names that try to leave them.

#include "Basalt/source/io/File.h"
#include "Basalt/source/io/FileInputStream.h"
#include "Basalt/source/io/FileOutputStream.h"
#include "Basalt/source/io/IOException.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <utime.h>

namespace
{
// Runs the file functions on real files in a scratch folder and checks both what is left on disk
// and the exact error texts. The app data and cache folders are settings of the whole process, so
// they are saved before a test and put back after it, and a test may point them elsewhere. Where
// an error text is expected, FAIL or ADD_FAILURE right after the call reports the case that
// nothing was thrown. The errno numbers in the texts are those of Linux.
class FileOperationsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root = MakeTestTempDir("basalt-io");
        savedAppData = io::getAppDataPath();
        savedCache = io::getCachePath();
    }
    void TearDown() override
    {
        io::setAppDataPath(savedAppData);
        io::setCachePath(savedCache);
    }
    // The stream is a temporary, closed at the end of the statement, so the text is on file before
    // the next call looks. The folder must exist, because ofstream makes none.
    void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    std::string root;
    std::string savedAppData;
    std::string savedCache;
};

TEST_F(FileOperationsTest, RemoveDeletesTreesWithoutFollowingLinks)
{
    const std::string outside = root + "/outside";
    io::createDirectory(outside, 0);
    write(outside + "/keep.txt", "keep");

    const std::string tree = root + "/tree";
    // The flag 1 makes missing ancestors too, here tree, a and b in one call; with 0 the parent
    // has to be there already.
    io::createDirectory(tree + "/a/b", 1);
    write(tree + "/a/b/file.txt", "x");
    // This link leads out of the tree, so a removal that went through it would delete keep.txt as
    // well.
    ASSERT_EQ(0, ::symlink(outside.c_str(), (tree + "/a/link").c_str()));
    io::remove(tree);
    EXPECT_FALSE(io::exists(tree));
    EXPECT_TRUE(io::isFile(outside + "/keep.txt"));

    // A link given directly is removed itself, not the folder it points to.
    const std::string topLink = root + "/top";
    ASSERT_EQ(0, ::symlink(outside.c_str(), topLink.c_str()));
    io::remove(topLink);
    EXPECT_FALSE(io::exists(topLink));
    EXPECT_TRUE(io::isFile(outside + "/keep.txt"));

    try
    {
        io::remove(root + "/missing");
        FAIL() << "removed a missing path";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to remove " + root + "/missing with errno 2 (No such file or directory)", e.what());
    }
}

TEST_F(FileOperationsTest, FoldersTouchAndStatus)
{
    const std::string deep = root + "/x/y/z";
    io::createDirectory(deep, 1);
    io::createDirectory(deep, 0);
    EXPECT_TRUE(io::isDirectory(deep));
    EXPECT_FALSE(io::isFile(deep));
    EXPECT_FALSE(io::isDirectory(root + "/nothing"));
    // The parent is missing as well, which still counts as a missing path and answers false.
    EXPECT_FALSE(io::isFile(root + "/nothing/below"));
    EXPECT_THROW(io::createDirectory(root + "/p/q", 0), io::IOException);

    const std::string touched = deep + "/new.dat";
    const auto before = static_cast<int64_t>(time(nullptr));
    io::touch(touched);
    EXPECT_TRUE(io::isFile(touched));
    EXPECT_EQ(0, io::getFileSize(touched));
    // Stamped while touched (file times may round to the second either way).
    const auto modified = static_cast<int64_t>(io::getModificationTime(touched));
    EXPECT_GE(modified, before - 1);
    EXPECT_LE(modified, static_cast<int64_t>(time(nullptr)) + 1);
    // An existing file keeps its bytes and is stamped now: the content cache's least recently
    // used order rests on this.
    write(touched, "kept");
    // A stamp in January 1970, far behind the value of before, so a touch that left the time alone
    // would fail the last comparison.
    const utimbuf old{1000000, 1000000};
    ASSERT_EQ(0, ::utime(touched.c_str(), &old));
    io::touch(touched);
    EXPECT_EQ(4, io::getFileSize(touched));
    EXPECT_GE(io::getModificationTime(touched), before - 1);

    io::createParentDirectories(root + "/m/n/file");
    EXPECT_TRUE(io::isDirectory(root + "/m/n"));

    try
    {
        io::getFileSize(root + "/none");
        FAIL();
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to stat file '" + root + "/none' with errno 2 (No such file or directory)", e.what());
    }
    try
    {
        io::rename(root + "/none", root + "/other");
        FAIL();
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to rename '" + root + "/none' to '" + root +
                      "/other' with errno 2 (No such file or directory)",
                  e.what());
    }
}

// Each failing step of touch and of folder creation names itself, the path and the error.
TEST_F(FileOperationsTest, TouchAndFolderCreationFailuresCarryTheirTexts)
{
    write(root + "/plain", "x");
    // 300 bytes is over the 255 that Linux file systems commonly allow for one name, so the call
    // fails with ENAMETOOLONG instead of reporting a missing path.
    const std::string tooLong = root + "/" + std::string(300, 'n');
    struct Case
    {
        std::function<void()> call;
        std::string message;
    };
    // The two touch cases stop at different steps. A name that is too long fails in utime() at
    // once, while a missing file goes on to open() to be created, which fails because its folder
    // is missing. The lambdas refer to root and tooLong, so they must run while this function
    // does.
    const Case cases[] = {
        {[&] { io::touch(tooLong); },
         "utime() failed for file '" + tooLong + "' with errno 36 (File name too long)"},
        {[&] { io::touch(root + "/none/file"); },
         "open() failed for file '" + root + "/none/file' with errno 2 (No such file or directory)"},
        {[&] { io::createDirectory(root + "/p/q", 0); },
         "Failed to create directory " + root + "/p/q with errno 2 (No such file or directory)"},
        {[&] { io::createDirectory(root + "/plain", 0); },
         "Failed to create directory " + root + "/plain with errno 17 (File exists)"},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.call();
            ADD_FAILURE() << "no failure: " << c.message;
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ(c.message, e.what());
        }
    }
    EXPECT_FALSE(io::exists(root + "/none"));
}

// Only a missing path answers false; any other failure of the test throws its own text.
TEST_F(FileOperationsTest, FolderAndFileTestsThrowForErrorsOtherThanAMissingPath)
{
    const std::string tooLong = root + "/" + std::string(300, 'n');
    const std::string suffix = " with errno 36 (File name too long)";
    try
    {
        io::isDirectory(tooLong);
        FAIL();
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to check if " + tooLong + " is a directory" + suffix, e.what());
    }
    try
    {
        io::isFile(tooLong);
        FAIL();
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to check if " + tooLong + " is a file" + suffix, e.what());
    }
}

TEST_F(FileOperationsTest, CacheFolderDefaultsBelowAppDataAndKeepsNamesInside)
{
    io::setAppDataPath(root);
    io::setCachePath("");
    EXPECT_EQ(root + "/Basalt-Cache", io::getCachePath());

    lang::Ptr<io::FileOutputStream> out = io::cache::openOutput("img/a.png", 1);
    out->write("png", 3);
    // Dropping the only reference closes the stream, so the three bytes are in the file before its
    // size is read.
    out = nullptr;
    EXPECT_TRUE(io::cache::isFile("/img/a.png"));
    EXPECT_EQ(3, io::cache::getFileSize("img/a.png"));
    io::cache::rename("img/a.png", "img/b.png");
    EXPECT_EQ(3, io::cache::openInput("img/b.png")->available());
    io::cache::remove("img");
    EXPECT_FALSE(io::cache::isDirectory("img"));

    // a/../../b enters a, returns to the base and then climbs above it. a\..\b would only come
    // back to the base and end at b inside it, and is refused all the same.
    const char* refused[] = {"../escape", "a/../../b", "//etc/passwd", "a\\..\\b", ".."};
    for (const char* name : refused)
    {
        EXPECT_THROW(io::cache::openOutput(name, 1), io::IOException) << name;
        EXPECT_THROW(io::appdata::exists(name), io::IOException) << name;
        EXPECT_THROW(io::cache::touch(name), io::IOException) << name;
    }
    // With the cache at root/Basalt-Cache, ../escape would have landed here.
    EXPECT_FALSE(io::exists(root + "/escape"));
    EXPECT_TRUE(io::appdata::exists("/Basalt-Cache"));
    io::appdata::createDirectory("sub/dir", 1);
    EXPECT_TRUE(io::appdata::isDirectory("sub/dir"));

    // On a fresh install the cache folder and its ancestors are not there yet: a one-level
    // folder or a file straight below it still comes into being.
    io::setCachePath(root + "/fresh/caches");
    io::cache::createDirectory("ads", 0);
    EXPECT_TRUE(io::isDirectory(root + "/fresh/caches/ads"));
    io::setCachePath(root + "/other/caches");
    // The temporary stream pointer dies at the end of this statement, which closes the file before
    // the next line asks for its size.
    io::cache::openOutput("file.bin", 0)->write("b", 1);
    EXPECT_EQ(1, io::getFileSize(root + "/other/caches/file.bin"));
}
} // namespace
