// The application's fixed folders over the platform's folder queries.
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/FileUtilities.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// The registered lambdas capture nothing and read these at each call, so a test can change a
// folder after SetUp() and the next query sees it.
std::string gBundle;
std::string gDocuments;
std::string gCaches;

class ApplicationFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string root = MakeTestTempDir("appfolders");
        gBundle = root + "/bundle";
        gDocuments = root + "/user/share/zozez";
        gCaches = root + "/user/cache/zozez";
        ApplicationFolderQueries queries;
        queries.bundlePath = [] { return gBundle; };
        queries.documentsPath = [] { return gDocuments; };
        queries.cachesPath = [] { return gCaches; };
        RegisterApplicationFolderQueries(queries);
    }
    // The registration outlives a test, so it is replaced by empty queries here; otherwise later
    // tests would get this test's folders.
    void TearDown() override { RegisterApplicationFolderQueries(ApplicationFolderQueries()); }
};

TEST_F(ApplicationFoldersTest, DataFoldersHangBelowTheBundle)
{
    EXPECT_EQ(GetDataFolder(), gBundle + "/Data");
    EXPECT_EQ(GetStreamingAssetsPath(), gBundle + "/Data/Raw");
    EXPECT_FALSE(IsDirectoryCreated(gBundle)) << "asking for the data folder creates nothing";
}

TEST_F(ApplicationFoldersTest, APlatformDataFolderOfAnyNameHoldsTheStreamingAssets)
{
    ApplicationFolderQueries queries;
    queries.bundlePath = [] { return gBundle; };
    // The platform's own answer takes the place of bundle + "/Data" and is used as given: the ".."
    // stays in the path, and "/Raw" is simply appended.
    queries.dataFolder = [] { return gBundle + "/../share/DataE1"; };
    RegisterApplicationFolderQueries(queries);
    EXPECT_EQ(GetDataFolder(), gBundle + "/../share/DataE1");
    EXPECT_EQ(GetStreamingAssetsPath(), gBundle + "/../share/DataE1/Raw");
}

TEST_F(ApplicationFoldersTest, UserFoldersAreCreatedOnRequest)
{
    EXPECT_EQ(GetPersistentDataPath(), gDocuments);
    EXPECT_TRUE(IsDirectoryCreated(gDocuments));
    EXPECT_EQ(GetTemporaryCachePath(), gCaches);
    EXPECT_TRUE(IsDirectoryCreated(gCaches));
}

TEST_F(ApplicationFoldersTest, UnknownOrUncreatableFoldersGiveEmptyPaths)
{
    const char bytes[] = "x";
    // A plain file stands where a directory would be needed, so "-file/sub" cannot be created. The
    // cache folder fails differently, since its query returns an empty path.
    ASSERT_TRUE(WriteBytesToFile(bytes, 1, gBundle + "-file"));
    gDocuments = gBundle + "-file/sub";
    gCaches.clear();
    EXPECT_EQ(GetPersistentDataPath(), "");
    EXPECT_EQ(GetTemporaryCachePath(), "");

    RegisterApplicationFolderQueries(ApplicationFolderQueries());
    EXPECT_EQ(GetPersistentDataPath(), "");
    // Without a bundle path the data folder falls back to a relative "Data", while the user folder
    // has no fallback.
    EXPECT_EQ(GetDataFolder(), "Data");
}
} // namespace
