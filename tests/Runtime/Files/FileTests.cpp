// The File object: opening, positioned reads and writes, failure texts.
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileUtilities.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace
{
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Dir = MakeTestTempDir("file"); }
    // One test sets the current directory, which is shared by the whole process, so it is cleared
    // after each.
    void TearDown() override { ClearCurrentDirectory(); }

    std::string PathOf(const char* name) const { return m_Dir + "/" + name; }
    void MakeFile(const char* name, const std::string& content) const
    {
        // A failed ASSERT leaves only this helper; the calling test goes on and then fails where
        // it opens the file.
        ASSERT_TRUE(WriteBytesToFile(content.data(), content.size(), PathOf(name)));
    }

    std::string m_Dir;
};

TEST_F(FileTest, PositionedReadsFollowAndReportTheStreamPosition)
{
    MakeFile("forty", std::string(40, 'a'));
    File file;
    ASSERT_TRUE(file.Open(PathOf("forty"), FilePermission::Read));
    char buffer[100];
    // Asking for more than the file holds is no error: the count says how much came, and the
    // position moves by that count, not by the request.
    EXPECT_EQ(file.Read(0, buffer, 100), 40u);
    EXPECT_EQ(file.GetPosition(), 40);
    EXPECT_EQ(file.Read(40, buffer, 100), 0u);
    EXPECT_EQ(file.GetPosition(), 40);
    EXPECT_EQ(file.Read(10, buffer, 5), 5u);
    EXPECT_EQ(file.GetPosition(), 15);
    // A failed seek poisons the position so the next access seeks again.
    EXPECT_EQ(file.Read(-5, buffer, 5), 0u);
    EXPECT_EQ(file.GetPosition(), -1);
    // Two bytes are left after offset 38, so the read is short again and ends at 40. It also shows
    // that the file recovers from the failed seek.
    EXPECT_EQ(file.Read(38, buffer, 5), 2u);
    EXPECT_EQ(file.GetPosition(), 40);
}

TEST_F(FileTest, WritesAtOffsetsAndAlternatingReadsKeepTheContent)
{
    MakeFile("rw", "0123456789");
    File file;
    ASSERT_TRUE(file.Open(PathOf("rw"), FilePermission::ReadWrite));
    char buffer[4] = {};
    ASSERT_EQ(file.Read(0, buffer, 2), 2u);
    // A write right after a read at the same offset (no explicit seek by File).
    ASSERT_TRUE(file.Write(2, "ab", 2));
    // C streams require a seek or flush between writing and reading, so each change of direction
    // here depends on File taking care of it. After "ab" at 2 the content is 01ab456789; this read
    // leaves the position at 6, where "cd" then replaces "67".
    ASSERT_EQ(file.Read(4, buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "45");
    ASSERT_TRUE(file.Write("cd", 2));
    EXPECT_EQ(file.GetPosition(), 8);
    ASSERT_TRUE(file.Close());

    std::string text;
    ASSERT_TRUE(ReadTextFile(PathOf("rw"), text));
    EXPECT_EQ(text, "01ab45cd89");
}

TEST_F(FileTest, AppendStartsAtTheEndOfTheFile)
{
    MakeFile("log", "abc");
    File file;
    ASSERT_TRUE(file.Open(PathOf("log"), FilePermission::Append));
    // The position must be right before the first write; a C stream opened for appending need not
    // report the end of the file yet.
    EXPECT_EQ(file.GetPosition(), 3);
    ASSERT_TRUE(file.Write("de", 2));
    file.Close();
    std::string text;
    ASSERT_TRUE(ReadTextFile(PathOf("log"), text));
    EXPECT_EQ(text, "abcde");
}

TEST_F(FileTest, RelativePathsOpenUnderTheCurrentDirectoryAndKeepTheGivenPath)
{
    MakeFile("data.bin", "xyz");
    SetCurrentDirectory(m_Dir);
    File file;
    ASSERT_TRUE(file.Open("data.bin", FilePermission::Read));
    // The path is resolved against the current directory for opening, but the caller gets back the
    // text it passed in.
    EXPECT_EQ(file.GetPath(), "data.bin");
    file.Close();
    EXPECT_EQ(file.GetPath(), "");
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, FailuresLogTheirTexts)
{
    LogCapture capture;
    File file;
    EXPECT_FALSE(file.Open(PathOf("missing"), FilePermission::Read));
    EXPECT_TRUE(capture.Contains("Failed to open file at path: " + PathOf("missing")));
    // The value 7 is cast in to show that an unknown permission is refused.
    EXPECT_FALSE(file.Open(PathOf("missing"), static_cast<FilePermission>(7)));

    capture.Clear();
    EXPECT_FALSE(file.Open(PathOf("missing"), FilePermission::Read, kFileOpenSilent));
    EXPECT_EQ(capture.Text(), "");

    char buffer[4];
    EXPECT_EQ(file.Read(0, buffer, 4), 0u);
    EXPECT_TRUE(capture.Contains("Reading failed because the file was not opened"));
    EXPECT_FALSE(file.Write(0, buffer, 4));
    EXPECT_FALSE(file.Write(buffer, 4));
    // The write with an offset and the one without each log the text once.
    EXPECT_EQ(capture.Count("Writing failed because the file was not opened"), 2);
}

TEST_F(FileTest, RetryWaitsBeforeGivingUpAndLogsOnce)
{
    LogCapture capture;
    File file;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(file.Open(PathOf("never"), FilePermission::Read, kFileOpenRetry));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound proves that the open was tried over a period; the single log entry shows
    // that the failed attempts in between stay silent.
    EXPECT_GE(seconds, 0.75);
    EXPECT_EQ(capture.Count("Failed to open file at path: "), 1);
}

TEST_F(FileTest, OverlongPathsFailWithoutCrashing)
{
    LogCapture capture;
    File file;
    // 300 characters exceed the 255-byte limit that common file systems set for one name. The
    // second path has short names but adds 8000 characters in total, so it tests the limit on the
    // whole path.
    EXPECT_FALSE(file.Open(m_Dir + "/" + std::string(300, 'n'), FilePermission::Write));
    std::string deep = m_Dir;
    for (int i = 0; i < 2000; ++i)
        deep += "/abc";
    EXPECT_FALSE(file.Open(deep, FilePermission::Write));
}
} // namespace
