// The preferences store: typed values under mangled keys, persisted atomically in one
// file, with damaged files read as far as they are sound.

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Platform/PrefsStore.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

class PrefsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = MakeTestTempDir("prefs");
        PrefsStoreSetFolder(m_Folder);
    }
    void TearDown() override { PrefsStoreSetFolder(""); }
    std::string m_Folder;
};

TEST_F(PrefsStoreTest, KindsAnswerOnlyTheirOwnGetter)
{
    PrefsStoreSetString("text", "yes");
    PrefsStoreSetInt("number", -42);
    PrefsStoreSetFloat("fraction", 2.5F);
    EXPECT_EQ(-42, PrefsStoreGetInt("number", 7));
    EXPECT_EQ("yes", PrefsStoreGetString("text", "no"));
    // A text read as a number, a number read as a text and a float read as an integer give the default.
    EXPECT_EQ(7, PrefsStoreGetInt("text", 7));
    EXPECT_EQ("no", PrefsStoreGetString("number", "no"));
    EXPECT_EQ(7, PrefsStoreGetInt("fraction", 7));
    EXPECT_EQ(7, PrefsStoreGetInt("missing", 7));
}

TEST_F(PrefsStoreTest, AtSignsInKeysShareTheUnderscoreKey)
{
    PrefsStoreSetString("player@home", "first");
    EXPECT_EQ("first", PrefsStoreGetString("player_home", ""));
    PrefsStoreSetString("player_home", "second");
    EXPECT_EQ("second", PrefsStoreGetString("player@home", ""));
}

TEST_F(PrefsStoreTest, SyncWritesAFileThatAFreshStoreReadsBack)
{
    const std::string awkward = "tab\there\nline \\ end \xC3\xA9";
    PrefsStoreSetString("ZozezGraphics@Quality", awkward.c_str());
    PrefsStoreSetInt("ZozezGraphicsQuality", 3);
    ASSERT_TRUE(PrefsStoreSync());
    EXPECT_TRUE(IsFileCreated(m_Folder + "/preferences"));

    PrefsStoreSetFolder(m_Folder); // forget memory, read the file again
    EXPECT_EQ(3, PrefsStoreGetInt("ZozezGraphicsQuality", 0));
    EXPECT_EQ(awkward, PrefsStoreGetString("ZozezGraphics_Quality", ""));
}

TEST_F(PrefsStoreTest, ChangesWithoutSyncAreNotOnDisk)
{
    PrefsStoreSetString("StatsDone", "yes");
    PrefsStoreSetFolder(m_Folder);
    EXPECT_FALSE(PrefsStoreHasKey("StatsDone"));
}

TEST_F(PrefsStoreTest, DamagedLinesAreSkippedAndForeignFilesIgnored)
{
    const std::string text = "ZozezPreferences 1\n"
                             "i\tgood\t5\n"
                             "i\tbadnumber\t5x\n"
                             "q\tunknownkind\tv\n"
                             "s\tbadescape\tab\\q\n"
                             "s\tnotab\n"
                             "s\tlast\tok";
    ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), m_Folder + "/preferences"));
    PrefsStoreSetFolder(m_Folder);
    EXPECT_EQ(5, PrefsStoreGetInt("good", 0));
    EXPECT_EQ(0, PrefsStoreGetInt("badnumber", 0));
    EXPECT_FALSE(PrefsStoreHasKey("unknownkind"));
    EXPECT_FALSE(PrefsStoreHasKey("badescape"));
    EXPECT_EQ("ok", PrefsStoreGetString("last", ""));

    const std::string foreign = "something else\ni\tgood\t5\n";
    ASSERT_TRUE(WriteBytesToFile(foreign.data(), foreign.size(), m_Folder + "/preferences"));
    PrefsStoreSetFolder(m_Folder);
    EXPECT_FALSE(PrefsStoreHasKey("good"));
}

TEST_F(PrefsStoreTest, FolderIsCreatedOnSyncAndConfigFolderFollowsTheVariable)
{
    const std::string nested = m_Folder + "/a/b";
    PrefsStoreSetFolder(nested);
    PrefsStoreSetInt("k", 1);
    ASSERT_TRUE(PrefsStoreSync());
    EXPECT_TRUE(IsFileCreated(nested + "/preferences"));

    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string previous = saved != nullptr ? saved : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ("/cfg/zozez", GetUserConfigFolder());
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_NE(std::string::npos, GetUserConfigFolder().find("/.config/zozez"));
    if (saved != nullptr)
        setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
