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

namespace
{
// Sets or unsets an environment variable for the scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_Name(name)
    {
        if (const char* old = std::getenv(name))
            m_Old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_Old)
            setenv(m_Name, m_Old->c_str(), 1);
        else
            unsetenv(m_Name);
    }

private:
    const char* m_Name;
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
    SetDocumentsPathOverride("");
    SetCachesPathOverride("");
    SetLibraryPathOverride("");
    EXPECT_EQ(GetDocumentsPath(), "/xdg/data/zozez");
}

TEST(PlatformFolders, BundleIsTheExecutablesFolderUnlessSet)
{
    char exe[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof(exe) - 1), 0);
    const std::string exePath(exe);
    EXPECT_EQ(GetBundlePath(), exePath.substr(0, exePath.rfind('/')));
    SetBundlePath("/opt/game");
    EXPECT_EQ(GetBundlePath(), "/opt/game");
    SetBundlePath("");
    EXPECT_EQ(GetBundlePath(), exePath.substr(0, exePath.rfind('/')));
}

TEST(PlatformFolders, RegisteredFoldersReachTheApplicationPaths)
{
    const std::string root = MakeTestTempDir("platformfolders");
    SetBundlePath(root + "/bundle");
    SetDocumentsPathOverride(root + "/docs/zozez");
    SetCachesPathOverride(root + "/cache/zozez");
    RegisterPlatformFolders();
    EXPECT_EQ(GetDataFolder(), root + "/bundle/Data");
    EXPECT_EQ(GetPersistentDataPath(), root + "/docs/zozez");
    EXPECT_TRUE(IsDirectoryCreated(root + "/docs/zozez"));
    EXPECT_EQ(GetTemporaryCachePath(), root + "/cache/zozez");
    UnregisterPlatformFolders();
    EXPECT_EQ(GetPersistentDataPath(), "");
    SetBundlePath("");
    SetDocumentsPathOverride("");
    SetCachesPathOverride("");
}
} // namespace
