// The server logger's level names and entries, and the test device's id and formatting.

#include "source/talmor/core/ServerLogger.h"
#include "source/talmor/core/TestDevice.h"

#include <gtest/gtest.h>

namespace
{

TEST(ServerLogger, LevelNamesParseOnlyInExactCase)
{
    const std::pair<const char*, int> cases[] = {{"DEBUG", 4}, {"INFO", 3}, {"WARN", 2}, {"ERROR", 1},
                                                 {"warn", 0},  {"", 0},     {"OFF", 0},  {"VERBOSE", 0}};
    for (const auto& [name, level] : cases)
        EXPECT_EQ(bml::ServerLogger::parseLevel(name), level) << name;
    EXPECT_STREQ(bml::ServerLogger::levelName(2), "WARN");
    EXPECT_STREQ(bml::ServerLogger::levelName(0), "OFF");
    EXPECT_STREQ(bml::ServerLogger::levelName(5), "OFF");
}

TEST(ServerLogger, EntriesCarryTheRecordWithEmailAddressesMasked)
{
    lang::log::Record record;
    record.time = 1700000000123;
    record.level = lang::log::LEVEL_WARNING;
    record.tag = "Net";
    record.message = "login of ann.lee+x@mail.example.com failed";
    EXPECT_EQ(bml::ServerLogger::makeEntry(record).toString(),
              "{\"level\":\"WARN\",\"message\":\"login of <email> failed\",\"tag\":\"Net\",\"time\":1700000000123}");
    const std::pair<const char*, const char*> cases[] = {
        {"a@b.co and c@d.org", "<email> and <email>"},
        {"no address @ here", "no address @ here"},
        {"user@localhost", "user@localhost"},
        {"@start.com", "@start.com"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(bml::maskEmailAddresses(in), out);
}

TEST(TestDevice, IdIsSixBase64CharactersOfTheCrc)
{
    EXPECT_EQ(bml::TestDevice::crc32(""), 0u);
    EXPECT_EQ(bml::TestDevice::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(bml::TestDevice::deviceIdFor(""), "AAAAAA");
    // 0xCBF43926 little endian: 26 39 F4 CB.
    EXPECT_EQ(bml::TestDevice::deviceIdFor("123456789"), "Jjn0yw");
    EXPECT_EQ(bml::TestDevice::getDeviceId(), bml::TestDevice::getDeviceId());
    EXPECT_EQ(bml::TestDevice::getDeviceId().size(), 6u);
}

std::string format(const char* text, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* text, ...)
{
    va_list arguments;
    va_start(arguments, text);
    std::string out = bml::TestDevice::formatMessage(text, arguments);
    va_end(arguments);
    return out;
}

TEST(TestDevice, LongMessagesAreFormattedCompletely)
{
    const std::string long700(700, 'x');
    EXPECT_EQ(format("%s!", long700.c_str()), long700 + "!");
    EXPECT_EQ(format("%d-%s", 7, "a"), "7-a");
    const int64_t first = bml::TestDevice::currentTimeMillis();
    EXPECT_GE(bml::TestDevice::currentTimeMillis(), first);
    EXPECT_GT(first, int64_t{1600000000000});
}

TEST(TestDevice, LogBeforeAnyLoginMakesAnIdleLoggerThatDropsRecords)
{
    bml::TestDevice::log("T", 1, "dropped %d", 1);
    bml::ServerLogger& logger = bml::ServerLogger::getInstance(nullptr);
    EXPECT_FALSE(logger.isRunning());
    EXPECT_EQ(logger.getPath(), "");
    logger.setLevel("DEBUG");
    EXPECT_FALSE(logger.isRunning()) << "no identity, no path";
}

} // namespace
