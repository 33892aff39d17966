// Bundle and user folders on Linux, and their hand-over to the path utilities.
#include "Runtime/Platform/PlatformFolders.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/FileUtilities.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Sets or unsets an environment variable for the scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_Name(name)
    {
        // The old value is copied before the variable is changed, because the pointer from getenv
        // may not stay valid after setenv or unsetenv.
        if (const char* old = std::getenv(name))
            m_Old = old;
        // Null removes the variable and "" sets it to an empty text. The two are separate cases
        // for the code under test, and both are used below.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Objects are destroyed in reverse order, so an inner one for the same variable gives back the
    // outer one's value first. The data folder test relies on this for XDG_DATA_DIRS.
    ~ScopedEnv()
    {
        if (m_Old)
            setenv(m_Name, m_Old->c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; string literals do.
    const char* m_Name;
    // Empty when the variable did not exist, which is not the same as having held an empty text:
    // the destructor then unsets it.
    std::optional<std::string> m_Old;
};

TEST(PlatformFolders, UserFoldersFollowTheXdgRules)
{
    ScopedEnv home("HOME", "/home/tester");
    {
        ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
        ScopedEnv state("XDG_STATE_HOME", "/xdg/state");
        ScopedEnv cache("XDG_CACHE_HOME", "/xdg/cache");
        EXPECT_EQ(GetDocumentsPath(), "/xdg/data/zozez");
        EXPECT_EQ(GetLibraryPath(), "/xdg/state/zozez");
        EXPECT_EQ(GetCachesPath(), "/xdg/cache/zozez");
    }
    {
        // Unset or relative values fall back to the defaults under $HOME.
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        ScopedEnv state("XDG_STATE_HOME", "");
        ScopedEnv cache("XDG_CACHE_HOME", "relative/cache");
        EXPECT_EQ(GetDocumentsPath(), "/home/tester/.local/share/zozez");
        EXPECT_EQ(GetLibraryPath(), "/home/tester/.local/state/zozez");
        EXPECT_EQ(GetCachesPath(), "/home/tester/.cache/zozez");
    }
}

TEST(PlatformFolders, OverridesWinAndCanBeRemoved)
{
    ScopedEnv data("XDG_DATA_HOME", "/xdg/data");
    SetDocumentsPathOverride("/tmp/docs");
    SetCachesPathOverride("/tmp/caches");
    SetLibraryPathOverride("/tmp/library");
    EXPECT_EQ(GetDocumentsPath(), "/tmp/docs");
    EXPECT_EQ(GetCachesPath(), "/tmp/caches");
    EXPECT_EQ(GetLibraryPath(), "/tmp/library");
    // An empty path removes an override. The overrides hold for the whole process, so they would
    // otherwise reach the tests that follow.
    SetDocumentsPathOverride("");
    SetCachesPathOverride("");
    SetLibraryPathOverride("");
    EXPECT_EQ(GetDocumentsPath(), "/xdg/data/zozez");
}

TEST(PlatformFolders, BundleIsTheExecutablesFolderUnlessSet)
{
    // readlink adds no terminator. The zeroed array, with its last byte held back from the call,
    // leaves one in place.
    char exe[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof(exe) - 1), 0);
    const std::string exePath(exe);
    EXPECT_EQ(GetBundlePath(), exePath.substr(0, exePath.rfind('/')));
    SetBundlePath("/opt/game");
    EXPECT_EQ(GetBundlePath(), "/opt/game");
    SetBundlePath("");
    EXPECT_EQ(GetBundlePath(), exePath.substr(0, exePath.rfind('/')));
}

// Makes the folder a data folder: it holds the main data file.
void MakeDataFolder(const std::string& folder)
{
    // ASSERT_TRUE leaves only this helper on failure, not the calling test, and needs a function
    // that returns void.
    ASSERT_TRUE(CreateDirectoryRecursive(folder));
    // One byte is enough, as the presence of the file decides and not its content.
    ASSERT_TRUE(WriteBytesToFile("x", 1, folder + "/mainData"));
}

// The data folder is the first of Data in the bundle, the installed folder beside the
// program's folder and zozez below each absolute $XDG_DATA_DIRS entry that holds the main
// data file; one that was set wins, and with none Data in the bundle stands.
TEST(PlatformFolders, TheDataFolderIsTheFirstThatHoldsTheMainData)
{
    const std::string root = MakeTestTempDir("datafolders");
    const std::string bundle = root + "/prefix/bin";
    const std::string installed = root + "/prefix/share/zozez";
    const std::string system = root + "/system/zozez";
    SetBundlePath(bundle);
    // The relative entry is dropped, but the missing folder stays in the candidate list, because
    // whether a folder holds the data is checked only when the path is asked for. The joined text
    // may be a temporary, since setenv copies it.
    ScopedEnv dirs("XDG_DATA_DIRS", ("relative:" + root + "/missing:" + root + "/system").c_str());
    EXPECT_EQ(GetDataFolderCandidates(), (std::vector<std::string>{bundle + "/Data", installed, root + "/missing/zozez",
                                                                   system}));
    EXPECT_EQ(GetDataFolderPath(), bundle + "/Data") << "no folder holds the main data";
    // The folders are filled from the last candidate to the first, so each step shows the earlier
    // one winning over those already filled. It also shows that an answer is not kept from one
    // call to the next.
    MakeDataFolder(system);
    EXPECT_EQ(GetDataFolderPath(), system);
    MakeDataFolder(installed);
    EXPECT_EQ(GetDataFolderPath(), installed);
    MakeDataFolder(bundle + "/Data");
    EXPECT_EQ(GetDataFolderPath(), bundle + "/Data");
    // A folder that was set is taken as it is: AnyName does not exist and holds no main data file.
    SetDataFolderPath(root + "/AnyName");
    EXPECT_EQ(GetDataFolderPath(), root + "/AnyName");
    SetDataFolderPath("");
    EXPECT_EQ(GetDataFolderPath(), bundle + "/Data");
    {
        // Unset or empty, the list is the XDG default.
        ScopedEnv empty("XDG_DATA_DIRS", "");
        const std::vector<std::string> folders = GetDataFolderCandidates();
        // The first two candidates, Data in the bundle and the installed folder, do not depend on
        // the variable and are skipped.
        EXPECT_EQ(std::vector<std::string>(folders.begin() + 2, folders.end()),
                  (std::vector<std::string>{"/usr/local/share/zozez", "/usr/share/zozez"}));
    }
    SetBundlePath("");
}

TEST(PlatformFolders, RegisteredFoldersReachTheApplicationPaths)
{
    const std::string root = MakeTestTempDir("platformfolders");
    // Limits the search to a folder without game data, so an installed copy on the test machine
    // cannot change the result.
    ScopedEnv dirs("XDG_DATA_DIRS", root.c_str());
    SetBundlePath(root + "/bundle");
    SetDocumentsPathOverride(root + "/docs/zozez");
    SetCachesPathOverride(root + "/cache/zozez");
    RegisterPlatformFolders();
    EXPECT_EQ(GetDataFolder(), root + "/bundle/Data");
    // Set after registration, yet it shows in the streaming assets path: the data folder is looked
    // up when needed and not copied by RegisterPlatformFolders.
    SetDataFolderPath(root + "/DataE1");
    EXPECT_EQ(GetStreamingAssetsPath(), root + "/DataE1/Raw");
    SetDataFolderPath("");
    EXPECT_EQ(GetPersistentDataPath(), root + "/docs/zozez");
    // The test does not create this folder itself, so registering the folders or asking for the
    // path has to.
    EXPECT_TRUE(IsDirectoryCreated(root + "/docs/zozez"));
    EXPECT_EQ(GetTemporaryCachePath(), root + "/cache/zozez");
    // After this the persistent path is empty, although the documents override is still in force.
    UnregisterPlatformFolders();
    EXPECT_EQ(GetPersistentDataPath(), "");
    SetBundlePath("");
    SetDocumentsPathOverride("");
    SetCachesPathOverride("");
}
} // namespace
