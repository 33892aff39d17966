// The server logger's level names and masking, and the test device's id and formatting.

#include "source/talmor/core/ServerLogger.h"
#include "source/talmor/core/TestDevice.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/pf/DeviceID.h"
#include "Basalt/source/util/BaseN.h"

#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include <zlib.h>

namespace
{

// Checks the server logger's text helpers against fixed tables, then the test device: its id
// derived from a checksum, its printf-style formatting, and logging without an identity. The last
// test works on the shared logger instance and on the global log that feeds it, so what it sets
// outlives the test; it leaves the level at OFF.
TEST(ServerLogger, LevelNamesParseOnlyInExactCase)
{
    // Numbers grow with detail, from ERROR 1 to DEBUG 4. Text other than the four upper-case
    // names, "OFF" included, parses to 0.
    const std::pair<const char*, int> cases[] = {{"DEBUG", 4}, {"INFO", 3}, {"WARN", 2}, {"ERROR", 1},
                                                 {"warn", 0},  {"", 0},     {"OFF", 0},  {"VERBOSE", 0}};
    for (const auto& [name, level] : cases)
        EXPECT_EQ(bml::ServerLogger::parseLevel(name), level) << name;
    EXPECT_STREQ(bml::ServerLogger::levelName(2), "WARN");
    // 0 and 5 lie on either side of the valid range 1 to 4, and both are named OFF.
    EXPECT_STREQ(bml::ServerLogger::levelName(0), "OFF");
    EXPECT_STREQ(bml::ServerLogger::levelName(5), "OFF");
}

TEST(ServerLogger, EmailAddressesAreMasked)
{
    // The last three rows each lack something an address needs: text touching the at sign, a dot
    // in the domain, or a name in front.
    const std::pair<const char*, const char*> cases[] = {
        {"login of ann.lee+x@mail.example.com failed", "login of <email> failed"},
        {"a@b.co and c@d.org", "<email> and <email>"},
        {"no address @ here", "no address @ here"},
        {"user@localhost", "user@localhost"},
        {"@start.com", "@start.com"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(bml::maskEmailAddresses(in), out);
}

TEST(TestDevice, IdIsSixBase64CharactersOfTheCrcOfTheDeviceIdentifier)
{
    const std::string id = bml::TestDevice::getDeviceId();
    ASSERT_EQ(id.size(), 6u);
    EXPECT_EQ(id, bml::TestDevice::getDeviceId());

    // Six characters carry the four bytes of the CRC-32, least significant first.
    lang::Ptr<pf::DeviceID> device(new pf::DeviceID());
    const std::string identifier = device->getDeviceID();
    ASSERT_FALSE(identifier.empty());
    const auto expected = static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(identifier.data()), static_cast<uInt>(identifier.size())));
    // The id leaves out the base64 padding, which is put back before decoding: four bytes encode
    // to six characters and two equals signs.
    const std::string bytes = util::Base64Url::decode(id + "==");
    ASSERT_EQ(bytes.size(), 4u);
    uint32_t crc = 0;
    // Starting from the last byte leaves byte 0 in the lowest bits: bytes 78 56 34 12 (hex) give
    // 0x12345678.
    for (int i = 3; i >= 0; --i)
        crc = (crc << 8) | static_cast<uint8_t>(bytes[i]);
    EXPECT_EQ(crc, expected) << identifier;
}

// The attribute lets the compiler check the arguments from the second on against the format text
// in the first.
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
    // The closing mark is character 701, so a result cut off at any shorter length fails the
    // comparison.
    EXPECT_EQ(format("%s!", long700.c_str()), long700 + "!");
    EXPECT_EQ(format("%d-%s", 7, "a"), "7-a");
    // A wide character the C locale cannot write fails the formatting.
    EXPECT_EQ(format("%ls", L"\u00e9t\u00e9"), "encoding error");
    const int64_t first = bml::TestDevice::currentTimeMillis();
    // Equality is allowed because both calls may fall within the same millisecond.
    EXPECT_GE(bml::TestDevice::currentTimeMillis(), first);
    // The bound tells milliseconds since the Unix epoch from seconds, which would be a thousand
    // times smaller.
    EXPECT_GT(first, int64_t{1600000000000});
}

TEST(TestDevice, LogBeforeAnyLoginMakesAnIdleLoggerThatDropsRecords)
{
    bml::TestDevice::log("T", 1, "dropped %d", 1);
    bml::ServerLogger& logger = bml::ServerLogger::getInstance(nullptr);
    EXPECT_FALSE(logger.isRunning());
    logger.setLevel("DEBUG");
    EXPECT_FALSE(logger.isRunning()) << "no identity, no path";
    // It hears the log from its construction: a full batch at its level is still dropped,
    // not sent without an identity to sign it.
    for (int i = 0; i < 2 * static_cast<int>(bml::ServerLogger::kBatchSize); ++i)
        lang::log::log("T", __FILE__, __func__, __LINE__, lang::log::LEVEL_ERROR, "dropped %d", i);
    logger.flush(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // a sender would have run by now
    EXPECT_FALSE(logger.isRunning());
    // The instance is shared, so the DEBUG level set above would otherwise carry over to whatever
    // uses the logger later in this process.
    logger.setLevel("OFF");
}

} // namespace
