// The console log listener's three line forms, unknown levels, and that records reach
// standard output only while it is registered.

#include "source/talmor/core/StdoutLogger.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Captures standard output and compares the console listener's text exactly. MakeRecord builds
// records by hand for direct onLog calls, which isolates the formatting; the second test goes
// through the global log and so also covers registration, which lasts as long as the logger
// object.
lang::log::Record MakeRecord(const char* file, int level, const std::string& tag, const std::string& message)
{
    lang::log::Record record;
    record.file = file;
    record.function = "fetch";
    record.level = level;
    record.tag = tag;
    record.message = message;
    return record;
}

TEST(StdoutLoggerTest, FormatsEachKindOfRecord)
{
    struct Case
    {
        const char* file;
        int level;
        const char* tag;
        const char* expected;
    };
    // A null file switches off prefix and line end, leaving the bare message. An empty tag drops
    // its parentheses, and levels outside the known range, such as 7 and -1, print as UNKNOWN.
    const Case cases[] = {
        {"source/talmor/ads/AdRequester", 1, "Ads/Ad", "[ERROR] (Ads/Ad): banner failed: 500\n"},
        {"a.cpp", 2, "", "[WARNING]: banner failed: 500\n"},
        {"a.cpp", 7, "T", "[UNKNOWN] (T): banner failed: 500\n"},
        {"a.cpp", -1, "T", "[UNKNOWN] (T): banner failed: 500\n"},
        {nullptr, 1, "Ads/Ad", "banner failed: 500"},
    };
    framework::StdoutLogger logger;
    for (const Case& c : cases)
    {
        testing::internal::CaptureStdout();
        logger.onLog(MakeRecord(c.file, c.level, c.tag, "banner failed: 500"));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
    }
}

TEST(StdoutLoggerTest, PrintsRecordsWhileRegistered)
{
    testing::internal::CaptureStdout();
    {
        framework::StdoutLogger logger;
        lang::log::log("Ads/Ad", "file.cpp", "f", 1, 3, "hello %d", 7);
        lang::log::log("", "file.cpp", "f", 1, 1, "no tag");
        // Level 7 leaves no UNKNOWN here, because the null file suppresses the prefix.
        lang::log::log("Ads/Ad", nullptr, "f", 1, 7, "bare");
    }
    // The logger's scope has ended, so this record must be missing from the captured text.
    lang::log::log("Ads/Ad", "file.cpp", "f", 1, 3, "after");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[INFO] (Ads/Ad): hello 7\n[ERROR]: no tag\nbare");
}

} // namespace
