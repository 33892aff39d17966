// Memory, file and application-data streams: positions, read-all, the replace-on-close
// rule and what a failed write or flush leaves behind.

#include "Basalt/source/io/AppDataInputStream.h"
#include "Basalt/source/io/AppDataOutputStream.h"
#include "Basalt/source/io/ByteArrayInputStream.h"
#include "Basalt/source/io/File.h"
#include "Basalt/source/io/FileInputStream.h"
#include "Basalt/source/io/FileOutputStream.h"
#include "Basalt/source/io/IOException.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StreamTest : public testing::Test
{
protected:
    void SetUp() override
    {
        root = MakeTestTempDir("basalt-streams");
        saved = io::getAppDataPath();
        io::setAppDataPath(root);
    }
    void TearDown() override { io::setAppDataPath(saved); }
    std::string root;
    std::string saved;
};

// A source of known length without a name.
class Unnamed : public io::InputStream
{
public:
    explicit Unnamed(std::vector<unsigned char> bytes) : m_Bytes(std::move(bytes)) {}
    int read(void* buffer, int count) override
    {
        const int n = std::min(count, available());
        std::memcpy(buffer, m_Bytes.data() + m_Position, static_cast<size_t>(n));
        m_Position += n;
        return n;
    }
    int available() override { return static_cast<int>(m_Bytes.size()) - m_Position; }
    std::string getName() override { return std::string(); }

private:
    std::vector<unsigned char> m_Bytes;
    int m_Position = 0;
};

TEST_F(StreamTest, ByteArrayStreamClampsItsPosition)
{
    Unnamed source({1, 2, 3, 4, 5});
    io::ByteArrayInputStream stream(source);
    EXPECT_EQ(0, source.available());
    EXPECT_EQ("ByteArrayInputStream", stream.getName());
    EXPECT_TRUE(stream.seek(10, io::InputStream::SEEK_FROM_START));
    EXPECT_EQ(0, stream.available());
    EXPECT_TRUE(stream.seek(-10, io::InputStream::SEEK_FROM_CURRENT));
    EXPECT_EQ(5, stream.available());
    EXPECT_EQ(2, stream.skip(2));
    unsigned char buffer[8] = {};
    EXPECT_EQ(3, stream.read(buffer, 8));
    EXPECT_EQ(3, buffer[0]);
    EXPECT_EQ(0, stream.read(buffer, 8));
    // Skipping back moves the position back, never before the start.
    EXPECT_EQ(-2, stream.skip(-2));
    EXPECT_EQ(2, stream.available());
    EXPECT_EQ(-3, stream.skip(-10));
    EXPECT_EQ(5, stream.available());
    EXPECT_TRUE(stream.seek(-1, io::InputStream::SEEK_FROM_END));
    EXPECT_EQ(1, stream.read(buffer, 8));
    EXPECT_EQ(5, buffer[0]);
    // An unknown whence keeps the position and still answers true.
    EXPECT_TRUE(stream.seek(-3, io::InputStream::SEEK_FROM_END));
    EXPECT_TRUE(stream.seek(1, 3));
    EXPECT_EQ(3, stream.available());
}

// A source whose length is unknown, read in pieces.
class Trickle : public io::InputStream
{
public:
    explicit Trickle(int total) : m_Left(total) {}
    int read(void* buffer, int count) override
    {
        const int n = std::min(count, m_Left);
        std::memset(buffer, 'k', static_cast<size_t>(n));
        m_Left -= n;
        return n;
    }
    int available() override { return -1; }
    std::string getName() override { return "trickle"; }

private:
    int m_Left;
};

TEST_F(StreamTest, ReadAllTakesEverythingFromSourcesOfUnknownLength)
{
    Trickle source(2500);
    const std::vector<unsigned char> all = io::readAll(source);
    EXPECT_EQ(2500u, all.size());
    EXPECT_EQ('k', all.back());
    // The SDK's form replaces what the vector held, for either kind of source.
    Trickle trickle(1024);
    std::vector<unsigned char> filled(3, 'z');
    io::readFully(trickle, filled);
    EXPECT_EQ(std::vector<unsigned char>(1024, 'k'), filled);
    Unnamed known({'a', 'b'});
    io::readFully(known, filled);
    EXPECT_EQ((std::vector<unsigned char>{'a', 'b'}), filled);
    EXPECT_EQ(0, known.available());
    Trickle whole(700);
    io::ByteArrayInputStream copy(whole);
    EXPECT_EQ("trickle", copy.getName());
    EXPECT_EQ(700, copy.available());
}

TEST_F(StreamTest, FileStreamsReadWriteAndReportPositions)
{
    const std::string path = root + "/hundred.bin";
    {
        lang::Ptr<io::FileOutputStream> out(new io::FileOutputStream(path));
        out->write(std::string(100, 'h').data(), 100);
    }
    io::FileInputStream in(path);
    char buffer[10];
    EXPECT_EQ(10, in.read(buffer, 10));
    EXPECT_EQ(90, in.available());
    EXPECT_EQ(5, in.skip(5));
    EXPECT_EQ(85, in.available());
    EXPECT_EQ(path, in.getName());
    // Whence goes to the C library as it is: an unknown value fails and leaves the position.
    EXPECT_FALSE(in.seek(0, 3));
    EXPECT_EQ(85, in.available());
    EXPECT_TRUE(in.seek(-20, io::InputStream::SEEK_FROM_END));
    EXPECT_EQ(20, in.available());

    try
    {
        io::FileInputStream folder(root + "/");
        FAIL();
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to open " + root + "/ with errno 22", std::string(e.what()));
    }
    const struct
    {
        std::function<void()> open;
        std::string message;
    } failures[] = {
        {[&] { io::FileInputStream(root + "/missing"); },
         "Failed to open " + root + "/missing with errno 2 (" + std::strerror(ENOENT) + ")"},
        {[&] { io::FileOutputStream(root + "/no/such/file"); },
         "Failed to open " + root + "/no/such/file for writing with errno 2 (" + std::strerror(ENOENT) + ")"},
    };
    for (const auto& failure : failures)
    {
        try
        {
            failure.open();
            ADD_FAILURE() << failure.message;
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ(failure.message, e.what());
        }
    }

    // A folder opens like a file, but reading it fails.
    io::FileInputStream folderStream(root);
    try
    {
        folderStream.read(buffer, 10);
        ADD_FAILURE() << "a folder was read";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to read 10 bytes from " + root, std::string(e.what()));
    }

    // A short write is an error even before the C library reports one.
    io::FileOutputStream full("/dev/full");
    const std::string big(1 << 16, 'b');
    try
    {
        full.write(big.data(), static_cast<int>(big.size()));
        ADD_FAILURE() << "a write to a full device succeeded";
    }
    catch (const io::IOException& e)
    {
        EXPECT_STREQ("Failed to write 65536 bytes to /dev/full", e.what());
    }
}

// A skip before the start of a file, and the length of a stream that cannot seek (a pipe),
// fail with the stream's texts.
TEST_F(StreamTest, SkipAndAvailableFailuresNameTheFile)
{
    const std::string path = root + "/ten.bin";
    std::ofstream(path) << "0123456789";
    io::FileInputStream file(path);
    try
    {
        file.skip(-5);
        ADD_FAILURE() << "a skip before the start succeeded";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to skip -5 bytes from " + path, std::string(e.what()));
    }
    EXPECT_EQ(10, file.available());

    int ends[2];
    ASSERT_EQ(0, ::pipe(ends));
    ASSERT_EQ(3, ::write(ends[1], "abc", 3));
    const std::string pipePath = "/proc/self/fd/" + std::to_string(ends[0]);
    {
        io::FileInputStream pipe(pipePath);
        try
        {
            pipe.available();
            ADD_FAILURE() << "a pipe reported its length";
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ("Failed to seek " + pipePath, std::string(e.what()));
        }
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST_F(StreamTest, BaseStreamsForwardEveryOperationToTheStreamTheyWrap)
{
    const std::string path = root + "/wrapped.bin";
    {
        io::OutputStream out(lang::Ptr<io::OutputStream>(new io::FileOutputStream(path)));
        out.write("0123456789", 10);
        EXPECT_EQ(path, out.getName());
    }
    io::InputStream in(lang::Ptr<io::InputStream>(new io::FileInputStream(path)));
    EXPECT_EQ(path, in.getName());
    EXPECT_EQ(10, in.available());
    EXPECT_EQ(2, in.skip(2));
    char buffer[4] = {};
    EXPECT_EQ(3, in.read(buffer, 3));
    EXPECT_EQ("234", std::string(buffer, 3));
    EXPECT_TRUE(in.seek(-1, io::InputStream::SEEK_FROM_END));
    EXPECT_EQ(1, in.available());
}

TEST_F(StreamTest, AppDataOutputReplacesTheFileOnlyWhenComplete)
{
    {
        lang::Ptr<io::AppDataOutputStream> empty = io::openAppDataOutput("/deep/er/empty.txt", 1);
        EXPECT_FALSE(io::exists(root + "/deep/er/empty.txt"));
    }
    EXPECT_TRUE(io::isFile(root + "/deep/er/empty.txt"));
    EXPECT_EQ(0, io::getFileSize(root + "/deep/er/empty.txt"));

    {
        lang::Ptr<io::AppDataOutputStream> out(new io::AppDataOutputStream("state.json"));
        out->write("version 1", 9);
    }
    io::AppDataInputStream same("/state.json");
    EXPECT_EQ(9, same.available());
    EXPECT_EQ(root + "/state.json", same.getName());
    EXPECT_THROW(io::AppDataInputStream("../state.json"), io::IOException);
    // A missing file is an I/O error naming the full path and the system's error.
    try
    {
        io::AppDataInputStream absent("absent.json");
        ADD_FAILURE() << "opened a file that is not there";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to open " + root + "/absent.json with errno 2 (" + std::strerror(ENOENT) + ")",
                  std::string(e.what()));
    }

    // The temporary file cannot be made without its folder; the error names the real file.
    try
    {
        io::AppDataOutputStream("no/such/folder.txt");
        ADD_FAILURE() << "opened without its folder";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to open " + root + "/no/such/folder.txt for writing, with errno 2 (" +
                      std::strerror(ENOENT) + ")",
                  std::string(e.what()));
    }
    EXPECT_FALSE(io::exists(root + "/no"));
}

TEST_F(StreamTest, FailedWriteOrFlushKeepsTheOldFile)
{
    std::ofstream(root + "/save.dat") << "old";
    // The temporary file lands on a full device.
    ASSERT_EQ(0, ::symlink("/dev/full", (root + "/save.dat.tmp").c_str()));
    LogRecords log;
    {
        lang::Ptr<io::AppDataOutputStream> out(new io::AppDataOutputStream("save.dat"));
        const std::string big(1 << 16, 'n');
        try
        {
            out->write(big.data(), static_cast<int>(big.size()));
            FAIL();
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ("Failed to write 65536 bytes to " + root + "/save.dat", std::string(e.what()));
        }
        try
        {
            out->write("x", 1);
            FAIL();
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ("Writing to " + root + "/save.dat failed, stream state broken", std::string(e.what()));
        }
    }
    EXPECT_EQ("old", slurp(root + "/save.dat"));
    // The temporary file is left behind, not put in the real file's place.
    struct stat status;
    EXPECT_EQ(0, ::lstat((root + "/save.dat.tmp").c_str(), &status));

    // Small writes succeed into the buffer; the flush at close fails and is logged.
    {
        lang::Ptr<io::AppDataOutputStream> out(new io::AppDataOutputStream("save.dat"));
        out->write("new", 3);
    }
    EXPECT_EQ("old", slurp(root + "/save.dat"));
    EXPECT_TRUE(log.contains("Failed flushing, not saving " + root + "/save.dat: No space left on device"));
    // The sync is still tried after the failed flush; the device cannot be synced.
    EXPECT_TRUE(log.contains("Failed syncing, not saving " + root + "/save.dat: " + std::strerror(EINVAL)));
    // Both come from the stream's closing, as errors under its tag at their lines.
    const struct
    {
        const char* start;
        int line;
    } closing[] = {{"Failed flushing", 145}, {"Failed syncing", 151}};
    for (const auto& expected : closing)
    {
        const auto record = std::find_if(log.records.begin(), log.records.end(), [&](const lang::log::Record& r) {
            return r.message.rfind(expected.start, 0) == 0;
        });
        ASSERT_NE(record, log.records.end()) << expected.start;
        EXPECT_EQ("AppDataOutputStream", record->tag);
        EXPECT_STREQ("Basalt/source/io/std/AppDataOutputStream", record->file);
        EXPECT_STREQ("~Impl", record->function);
        EXPECT_EQ(expected.line, record->line);
        EXPECT_EQ(lang::log::LEVEL_ERROR, record->level);
    }
    EXPECT_EQ(0, ::lstat((root + "/save.dat.tmp").c_str(), &status));
}
} // namespace
