// Path-name string operations.
#include "Runtime/Files/PathNameUtility.h"

#include <gtest/gtest.h>

namespace
{
// Two path pieces and the text that joining them must give.
struct BinaryCase
{
    const char* a;
    const char* b;
    const char* expected;
};

TEST(PathNameUtility, AppendPathNameUsesExactlyOneSlash)
{
    // Just one slash is dropped or added at the joint: "a//" and "/b" give "a//b", since the
    // earlier double slash is not touched. An empty side adds no slash, so "a" and "" stay "a".
    const BinaryCase cases[] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"a", "/b", "a/b"},
        {"", "b", "b"},      {"a", "", "a"},    {"", "", ""},       {"a//", "/b", "a//b"},
        {"/", "/", "/"},
    };
    for (const BinaryCase& c : cases)
        EXPECT_EQ(AppendPathName(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(PathNameUtility, ExtensionsOnlyCountInTheLastComponent)
{
    struct Case
    {
        const char* path;
        const char* extension;
        const char* withoutExtension;
    };
    // A dot in a folder name is no extension, so "dir.x/file" is unchanged. A trailing dot gives
    // an empty extension but is still cut: "dir/file." becomes "dir/file".
    const Case cases[] = {
        {"file.tar.gz", "gz", "file.tar"}, {"dir.x/file", "", "dir.x/file"}, {"dir/file.", "", "dir/file"},
        {"noext", "", "noext"},            {"a/b.c/d.e", "e", "a/b.c/d"},    {"", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetPathNameExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(DeletePathNameExtension(c.path), c.withoutExtension) << c.path;
    }
    EXPECT_EQ(AppendPathNameExtension("file", "png"), "file.png");
    // An empty extension adds no dot.
    EXPECT_EQ(AppendPathNameExtension("file", ""), "file");
}

TEST(PathNameUtility, LastComponentSplitsAtTheLastSlash)
{
    EXPECT_EQ(GetLastPathNameComponent("a/b/c"), "c");
    EXPECT_EQ(GetLastPathNameComponent("c"), "c");
    // After a trailing slash the last component is empty, not "a".
    EXPECT_EQ(GetLastPathNameComponent("a/"), "");
    EXPECT_EQ(DeleteLastPathNameComponent("a/b/c"), "a/b");
    EXPECT_EQ(DeleteLastPathNameComponent("c"), "");
    // The root slash goes too, so "/c" and "c" give the same empty parent.
    EXPECT_EQ(DeleteLastPathNameComponent("/c"), "");
}

TEST(PathNameUtility, SeparatedComponentsSkipEmptyPieces)
{
    // Leading, doubled and trailing separators yield no empty strings, so input made of separators
    // alone gives an empty list.
    EXPECT_EQ(FindSeparatedPathComponents("//a//b/c/", '/'), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(FindSeparatedPathComponents("a;b", ';'), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(FindSeparatedPathComponents("////", '/').empty());
    // The length bounds the scan, not a terminator.
    EXPECT_EQ(FindSeparatedPathComponents("ab/cd", 4, '/'), (std::vector<std::string>{"ab", "c"}));

    // The string is changed in place, and the forward slash it already holds stays.
    std::string path = "a\\b\\c/d";
    ConvertSeparatorsToForwardSlash(path);
    EXPECT_EQ(path, "a/b/c/d");
}

TEST(PathNameUtility, PathBeginsWithFolderMatchesWholeComponents)
{
    struct Case
    {
        const char* path;
        const char* folder;
        bool expected;
    };
    // A prefix matches only where a component ends: after "Assets/Textures" the next character of
    // "Assets/TexturesX" is "X", so it fails, while the folder "Assets/" already ends at a slash
    // and matches. Case is ignored for ASCII letters but not for "Ä". An empty folder matches
    // "anything".
    const Case cases[] = {
        {"Assets/Textures/x", "assets/textures", true}, {"Assets/Tex", "Assets/Textures", false},
        {"Assets/TexturesX", "Assets/Textures", false}, {"Assets/Textures", "ASSETS/TEXTURES", true},
        {"Assets/TexturesX", "Assets/", true},          {"anything", "", true},
        {"Ä/x", "ä", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathBeginsWithFolder(c.path, c.folder), c.expected) << c.path << " in " << c.folder;
}

TEST(PathNameUtility, StripPathRootPrefixRemovesDrivesHostsAndDevicePrefixes)
{
    // Backslashes come back as forward slashes. The host and its share go together, so
    // "//server/share/dir/f" leaves "/dir/f"; with no share after it, "//server" loses just its
    // slashes.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\dir\\f", "/dir/f"},
        {"//server/share/dir/f", "/dir/f"},
        {"\\\\server\\share\\dir", "/dir"},
        {"//?/UNC/server/share/dir", "/dir"},
        {"//?/C:/dir", "/dir"},
        {"//./device/dir", "/dir"},
        {"/usr/lib", "/usr/lib"},
        {"relative/path", "relative/path"},
        // Truncated prefixes must not read past the text.
        {"//", ""},
        {"//?/", ""},
        {"//?/UNC/", ""},
        {"//server", "server"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripPathRootPrefix(c.first), c.second) << c.first;
}

TEST(PathNameUtility, CanonicalizePathResolvesDotsAndSlashes)
{
    struct Case
    {
        const char* path;
        // When true, the root slash is dropped, and so is a ".." that would climb above the start.
        bool relative;
        const char* expected;
    };
    // A ".." removes the component before it. For "a/../../b" as a relative path, "a" is removed
    // by the first "..", the second has nothing left to remove and is dropped, and "b" remains. In
    // "../x/../../a" without the flag, the second ".." removes "x" and the third is kept, giving
    // "../../a".
    const Case cases[] = {
        {"/a/./b/../c/", false, "/a/c/"},
        {"../a", false, "../a"},
        {"../a", true, "a"},
        {"/a", true, "a"},
        {"a//b///c", false, "a/b/c"},
        {"a/b/../../..", true, ""},
        {"a/../../b", true, "b"},
        {"/", false, ""},
        {"", false, ""},
        {"C:\\x\\..\\y", false, "/y"},
        // Every leading ".." of a non-relative path still climbs a level.
        {"../../a", false, "../../a"},
        {"../x/../../a", false, "../../a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanonicalizePath(c.path, c.relative), c.expected) << c.path << " relative " << c.relative;
}

TEST(PathNameUtility, RelativeCanonicalPathsNeverLeaveTheirRoot)
{
    const char* hostile[] = {"../../etc/passwd", "/etc/passwd", "a/../../../b", "..\\..\\x", "//host/share/../x",
                             "C:/../../x"};
    for (const char* path : hostile)
    {
        const std::string result = CanonicalizePath(path, true);
        // An empty result is allowed, since it names the root itself; front() must not be called
        // on it.
        EXPECT_TRUE(result.empty() || result.front() != '/') << path << " -> " << result;
        // Splitting first compares whole components, so a name that merely contains two dots would
        // not be refused.
        for (const std::string& piece : FindSeparatedPathComponents(result, '/'))
            EXPECT_NE(piece, "..") << path << " -> " << result;
    }
}

TEST(PathNameUtility, OverlongPathsAreHandledAsPlainText)
{
    std::string longComponent(100000, 'x');
    std::string deep;
    // Each "d/../" cancels itself, so 20000 of them must leave just the long component that
    // follows.
    for (int i = 0; i < 20000; ++i)
        deep += "d/../";
    EXPECT_EQ(CanonicalizePath(deep + longComponent, false), longComponent);
    EXPECT_EQ(GetLastPathNameComponent("a/" + longComponent), longComponent);
    // The extra 1 is the joining slash: 200001 characters in all.
    EXPECT_EQ(AppendPathName(longComponent, longComponent).size(), 2 * longComponent.size() + 1);
}
} // namespace
