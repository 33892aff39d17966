// Joining, normalising and splitting paths, parents, and the arena limit.

#include "Basalt/source/io/IOException.h"
#include "Basalt/source/io/PathName.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Builds io::PathName objects from one or two texts and compares the full path with the drive,
// directory, name and extension it is split into. These texts share one buffer of 1024 bytes, and
// construction throws when they do not fit.
TEST(PathNameTest, JoinsNormalisesAndSplits)
{
    struct Case
    {
        const char* base;
        const char* relative; // null: one path
        const char* path;
        const char* drive;
        const char* directory;
        const char* name;
        const char* extension;
    };
    // Dots are resolved only in part: a/./b/../c.tar.gz loses b and becomes a/c.tar.gz, but the
    // paths that start with ../ or end in /.. stay as given. The extension starts at the last dot,
    // so a/b/.. has the name "." and the extension ".".
    const Case cases[] = {
        {"a/b", "/c.txt", "a/b/c.txt", "", "a/b/", "c", ".txt"},
        {"a/b/", "c", "a/b/c", "", "a/b/", "c", ""},
        {"", "/abs", "/abs", "", "/", "abs", ""},
        {"a/./b/../c.tar.gz", nullptr, "a/c.tar.gz", "", "a/", "c.tar", ".gz"},
        {"../x/./y/../z", nullptr, "../x/./y/../z", "", "../x/./y/../", "z", ""},
        {"a/../../b", nullptr, "../b", "", "../", "b", ""},
        {"a/b/..", nullptr, "a/b/..", "", "a/b/", ".", "."},
        {"c:\\dir\\file", nullptr, "C:/dir/file", "C:", "/dir/", "file", ""},
        {"dir/.profile", nullptr, "dir/.profile", "", "dir/", "", ".profile"},
        {"", nullptr, "", "", "", "", ""},
    };
    for (const Case& c : cases)
    {
        const io::PathName p(c.base, c.relative);
        EXPECT_STREQ(c.path, p.getPath()) << c.base;
        EXPECT_STREQ(c.drive, p.getDrive()) << c.base;
        EXPECT_STREQ(c.directory, p.getDirectory()) << c.base;
        EXPECT_STREQ(c.name, p.getName()) << c.base;
        EXPECT_STREQ(c.extension, p.getExtension()) << c.base;
        // A copy has its own arena with the same texts.
        const io::PathName copy = p;
        EXPECT_STREQ(c.path, copy.getPath());
        EXPECT_STREQ(c.extension, copy.getExtension());
        // Compares addresses, not texts: a copy that pointed into the source's buffer would fail
        // here.
        EXPECT_NE(p.getPath(), copy.getPath());
    }
}

TEST(PathNameTest, ParentAndFileName)
{
    EXPECT_STREQ("a", io::PathName("a/b/").getParent().getPath());
    EXPECT_STREQ("a/b", io::PathName("a/b/c.txt").getParent().getPath());
    EXPECT_STREQ("", io::PathName("a").getParent().getPath());
    EXPECT_EQ("c.txt", io::PathName("a/b/c.txt").getFileName());
    EXPECT_EQ("", io::PathName("a/b/").getFileName());
}

TEST(PathNameTest, TextsBeyondTheArenaThrow)
{
    const std::string path = std::string(589, 'd') + "/" + std::string(10, 'f');
    try
    {
        io::PathName p(path);
        FAIL() << "no overflow";
    }
    catch (const io::IOException& e)
    {
        // The limit is passed at the directory: 2 bytes already in use, 601 for the path and 591
        // for the directory, terminating zeros included, make 1194.
        EXPECT_EQ("Path name buffer overflow, 1194 bytes. Initial path name was \"" + path + "\".", e.what());
    }
    try
    {
        io::PathName p(std::string(1100, 'x'));
        FAIL() << "no overflow";
    }
    catch (const io::IOException& e)
    {
        // The path itself does not fit, 2 + 1101 bytes, so none is stored yet to be quoted.
        EXPECT_STREQ("Path name buffer overflow, 1103 bytes. Initial path name was \"\".", e.what());
    }
    // The empty name before a dot takes its byte too: 1024 bytes fit, 1025 do not.
    const std::string fits = std::string(504, 'd') + "/.p";
    // 2 + 510 for the path, 508 for the directory, 3 for .p and 1 for the empty name make 1024.
    const io::PathName last("a", fits);
    EXPECT_STREQ("", last.getName());
    EXPECT_STREQ(".p", last.getExtension());
    // One more d lengthens both path and directory: 2 + 511 + 509 = 1022, and the 3 bytes of .p
    // reach 1025.
    const std::string over = std::string(505, 'd') + "/.p";
    try
    {
        io::PathName p("a", over);
        FAIL() << "no overflow";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Path name buffer overflow, 1025 bytes. Initial path name was \"a/" + over + "\".", e.what());
    }
}
} // namespace
