// The event log's bytes: gzip protobuf round trips that outside tools can read, damaged and
// empty files, fields we do not know, the time text and trimming to a byte budget.

#include "source/talmor/analytics/EventDispatcher.h"
#include "source/talmor/analytics/EventLogFormat.h"

#include "Basalt/source/io/FileInputStream.h"
#include "platform/foundation/Gzip.h"

#include "tests/support/TestEnvironment.h"

#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using bml::analytics::StoredLogs;

lang::analytics::Event MakeEvent(const std::string& name, int64_t time,
                                 const std::map<std::string, std::string>& parameters = {})
{
    lang::analytics::Event event;
    event.name = name;
    event.time = time;
    event.parameters = parameters;
    return event;
}

// Runs a shell pipeline over the bytes and returns its standard output.
std::string Pipe(const std::string& bytes, const std::string& command)
{
    const std::string path = MakeTestTempDir("analytics-pipe") + "/input.bin";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FILE* process = popen(("( " + command + " ) < '" + path + "'").c_str(), "r");
    if (process == nullptr)
        return "popen failed";
    std::string out;
    char buffer[4096];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof buffer, process)) > 0)
        out.append(buffer, count);
    pclose(process);
    return out;
}

class UtcZone : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        saved = zone != nullptr ? zone : "";
        hadZone = zone != nullptr;
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    void TearDown() override
    {
        if (hadZone)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string saved;
    bool hadZone = false;
};

using EventLogFormatTest = UtcZone;

TEST_F(EventLogFormatTest, RoundTripsAndOutsideToolsReadTheBytes)
{
    StoredLogs logs;
    auto* log = logs.add_logs();
    log->set_accesstoken("");
    bml::analytics::toEventMessage(MakeEvent("session_started", 1000, {{"b", "2"}, {"a", "1"}}), 0,
                                   *log->add_events());
    bml::analytics::toEventMessage(MakeEvent("App Goes Background", 7), 0, *log->add_events());

    const std::string bytes = bml::analytics::serializeCompressed(logs);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8b);
    // The gzip header's extra flags say "maximum compression": deflate at level 9.
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]), 2);

    StoredLogs back;
    ASSERT_TRUE(bml::analytics::parseCompressed(bytes, back));
    ASSERT_EQ(back.logs_size(), 1);
    const auto& first = back.logs(0).events(0);
    EXPECT_EQ(first.name(), "session_started");
    EXPECT_EQ(first.time(), "1970-01-01T00:00:01.000+0000");
    ASSERT_EQ(first.parameters_size(), 2);
    EXPECT_EQ(first.parameters(0).key(), "a"); // sorted by key, whatever the order given
    EXPECT_EQ(first.parameters(1).key(), "b");
    EXPECT_EQ(back.logs(0).events(1).time(), "1970-01-01T00:00:00.007+0000");
    EXPECT_EQ(back.logs(0).events(1).parameters_size(), 0);

    const std::string decoded = Pipe(bytes, "gunzip -c | " ZZ_PROTOC_PATH " --decode_raw");
    EXPECT_NE(decoded.find("1 {"), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("1: \"session_started\""), std::string::npos) << decoded;
    EXPECT_NE(decoded.find("2: \"1970-01-01T00:00:01.000+0000\""), std::string::npos) << decoded;
    // The empty token is still written, as a field of length zero.
    EXPECT_NE(decoded.find("1: \"\""), std::string::npos) << decoded;
}

TEST_F(EventLogFormatTest, TheFileIsReadThroughTheStreamAdapter)
{
    StoredLogs logs;
    auto* log = logs.add_logs();
    log->set_accesstoken("tok");
    bml::analytics::toEventMessage(MakeEvent("e", 1000, {{"k", "v"}}), 0, *log->add_events());
    const std::string bytes = bml::analytics::serializeCompressed(logs);
    const std::string path = MakeTestTempDir("analytics-adapter") + "/bml_analog.pb";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    {
        io::FileInputStream file(path);
        bml::analytics::StringInputStream adapter(file);
        char head[2] = {};
        EXPECT_EQ(2, adapter.Read(head, 2));
        EXPECT_EQ(0x1f, static_cast<unsigned char>(head[0]));
        EXPECT_EQ(3, adapter.Skip(3));
        const int rest = static_cast<int>(bytes.size()) - 5;
        EXPECT_EQ(rest, adapter.Skip(rest + 100)); // no further than the end
        EXPECT_EQ(0, adapter.Read(head, 2));
        EXPECT_EQ(0, adapter.Skip(1));
    }
    io::FileInputStream file(path);
    bml::analytics::StringInputStream adapter(file);
    StoredLogs back;
    ASSERT_TRUE(bml::analytics::parseCompressed(adapter, back));
    ASSERT_EQ(1, back.logs_size());
    EXPECT_EQ("tok", back.logs(0).accesstoken());
    EXPECT_EQ(logs.SerializeAsString(), back.SerializeAsString());
}

TEST_F(EventLogFormatTest, EmptyFileAndEmptyStreamBothReadAsNoLogs)
{
    const std::string stream = bml::analytics::serializeCompressed(StoredLogs());
    EXPECT_FALSE(stream.empty());
    for (const std::string& bytes : {std::string(), stream})
    {
        StoredLogs logs;
        logs.add_logs()->set_accesstoken("stale");
        EXPECT_TRUE(bml::analytics::parseCompressed(bytes, logs));
        EXPECT_EQ(logs.logs_size(), 0);
    }
}

// The reader takes zlib framing as well as gzip.
TEST_F(EventLogFormatTest, ZlibFramedDataIsReadToo)
{
    StoredLogs logs;
    auto* log = logs.add_logs();
    log->set_accesstoken("k");
    bml::analytics::toEventMessage(MakeEvent("e", 1000, {{"a", "1"}}), 0, *log->add_events());
    const std::string plain = logs.SerializeAsString();
    std::string framed(compressBound(static_cast<uLong>(plain.size())), '\0');
    uLongf length = static_cast<uLongf>(framed.size());
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(framed.data()), &length,
                        reinterpret_cast<const Bytef*>(plain.data()), static_cast<uLong>(plain.size()), 9),
              Z_OK);
    framed.resize(length);
    ASSERT_EQ(static_cast<unsigned char>(framed[0]), 0x78);
    StoredLogs back;
    ASSERT_TRUE(bml::analytics::parseCompressed(framed, back));
    EXPECT_EQ(back.SerializeAsString(), plain);
}

TEST_F(EventLogFormatTest, DamagedDataKeepsTheLogsReadBeforeTheDamage)
{
    StoredLogs logs;
    for (int i = 0; i < 50; ++i)
    {
        auto* log = logs.add_logs();
        log->set_accesstoken("key" + std::to_string(i));
        bml::analytics::toEventMessage(MakeEvent("e" + std::to_string(i), i * 1000), 0, *log->add_events());
    }
    std::string bytes = bml::analytics::serializeCompressed(logs);
    bytes.resize(bytes.size() * 2 / 3);
    StoredLogs back;
    EXPECT_FALSE(bml::analytics::parseCompressed(bytes, back));
    EXPECT_GT(back.logs_size(), 0);
    EXPECT_LT(back.logs_size(), 50);
    EXPECT_EQ(back.logs(0).accesstoken(), "key0");
}

// Damage inside a log or an event keeps their whole fields and nothing read in part, so what
// was read writes back and reads again the same.
TEST_F(EventLogFormatTest, DamageInsideALogKeepsItsWholeFieldsAndReadsBackTheSame)
{
    // Event { name "n" time "t" parameters { key "k" value "v" } }: 14 bytes.
    const std::string event("\x0a\x01n\x12\x01t\x1a\x06\x0a\x01k\x12\x01v", 14);
    const std::string head("\x0a\x03tok\x12\x0e", 7); // the token, then the first event's tag and length
    struct Case
    {
        const char* what;
        std::string plain;
        int events; // events kept in the one log
    };
    const Case cases[] = {
        // The second event keeps its name and time; its parameter, cut at its first byte, goes.
        {"an event cut inside a parameter", std::string("\x0a\x25", 2) + head + event + "\x12\x0e" + event.substr(0, 9),
         2},
        {"a log length that runs past the end", std::string("\x0a\x40", 2) + head + event, 1},
        {"a field of an unknown wire type", std::string("\x0a\x16", 2) + head + event + "\x0f", 1},
        // Found by fuzzing: the second event holds a field of an unknown number, then a
        // parameter cut inside its next tag.
        {"fuzzed",
         std::string("\x0a\x25", 2) + head + event +
             std::string("\x12\x0e\x0a\x01n\x8a\x12\x01t\x1a\x06\x0a\x01k\xd3", 15),
         2},
    };
    for (const Case& c : cases)
    {
        StoredLogs back;
        EXPECT_FALSE(bml::analytics::parseCompressed(Foundation::GzipCompress(c.plain, 9), back)) << c.what;
        ASSERT_EQ(1, back.logs_size()) << c.what;
        EXPECT_EQ("tok", back.logs(0).accesstoken()) << c.what;
        EXPECT_EQ(c.events, back.logs(0).events_size()) << c.what;
        EXPECT_EQ(event, back.logs(0).events(0).SerializeAsString()) << c.what << ": the first event is whole";
        const std::string read = back.SerializePartialAsString();
        StoredLogs again;
        bml::analytics::parseCompressed(bml::analytics::serializeCompressed(back), again);
        EXPECT_EQ(read, again.SerializePartialAsString()) << c.what;
    }
}

std::vector<std::string>* g_RuntimeLog = nullptr;

void RecordRuntimeLog(google::protobuf::LogLevel, const char*, int, const std::string& message)
{
    if (g_RuntimeLog != nullptr)
        g_RuntimeLog->push_back(message);
}

// A log whose event lacks its time is still read, and the protobuf runtime names what is
// missing in its own log; a complete log leaves that log alone.
TEST_F(EventLogFormatTest, AMissingRequiredFieldIsReportedByTheRuntimeAndTheContentKept)
{
    StoredLogs logs;
    auto* log = logs.add_logs();
    log->set_accesstoken("key");
    bml::analytics::toEventMessage(MakeEvent("whole", 1000), 0, *log->add_events());
    const std::string complete = bml::analytics::serializeCompressed(logs);
    log->add_events()->set_name("untimed");
    const std::string lacking = bml::analytics::serializeCompressed(logs);

    std::vector<std::string> lines;
    g_RuntimeLog = &lines;
    google::protobuf::LogHandler* previous = google::protobuf::SetLogHandler(&RecordRuntimeLog);
    StoredLogs whole;
    const bool completeRead = bml::analytics::parseCompressed(complete, whole);
    const size_t linesAfterComplete = lines.size();
    StoredLogs back;
    const bool lackingRead = bml::analytics::parseCompressed(lacking, back);
    google::protobuf::SetLogHandler(previous);
    g_RuntimeLog = nullptr;

    EXPECT_TRUE(completeRead);
    EXPECT_EQ(linesAfterComplete, 0u);
    EXPECT_FALSE(lackingRead);
    ASSERT_EQ(back.logs_size(), 1);
    ASSERT_EQ(back.logs(0).events_size(), 2);
    EXPECT_EQ(back.logs(0).events(1).name(), "untimed");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("missing required fields"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("bml.analytics.StoredLogs"), std::string::npos) << lines[0];
}

TEST_F(EventLogFormatTest, UnknownFieldsSurviveALoadAndStore)
{
    // StoredLogs { logs { 1: "k" } 9: "extra" } by hand.
    const std::string plain = std::string("\x0a\x03\x0a\x01k", 5) + std::string("\x4a\x05" "extra", 7);
    StoredLogs logs;
    ASSERT_TRUE(logs.ParseFromString(plain));
    const std::string again = bml::analytics::serializeCompressed(logs);
    StoredLogs back;
    ASSERT_TRUE(bml::analytics::parseCompressed(again, back));
    EXPECT_EQ(back.SerializeAsString(), plain);
}

TEST_F(EventLogFormatTest, TimeTextCarriesTheClockOffsetAndMilliseconds)
{
    bml::analytics::Event message;
    bml::analytics::toEventMessage(MakeEvent("x", 86400000 + 45), 3601, message);
    EXPECT_EQ(message.time(), "1970-01-02T01:00:01.045+0000");
    // The device's own zone: local date and time, the offset as a sign and four digits.
    setenv("TZ", "<+03>-3", 1);
    tzset();
    EXPECT_EQ(bml::analytics::formatTimestamp(1444734309007), "2015-10-13T14:05:09.007+0300");
    setenv("TZ", "<-0530>5:30", 1);
    tzset();
    EXPECT_EQ(bml::analytics::formatTimestamp(1000), "1969-12-31T18:30:01.000-0530");
}

} // namespace
