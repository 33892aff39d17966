// Test devices over the identity against the stand-in: registering and removing the
// device's record at the session service, the failures each logs, no result once the object
// is gone, and the short test-device id of the running device.

#include "source/talmor/core/TestDevice.h"
#include "Basalt/source/lang/Object.h"
#include "Basalt/source/pf/DeviceID.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <cstdint>
#include <vector>

namespace
{

// IEEE 802.3 CRC-32, nibble table (reflected 0xEDB88320, all ones in, complemented out).
uint32_t Crc32(const std::string& bytes)
{
    static const uint32_t table[16] = {0x00000000, 0x1DB71064, 0x3B6E20C8, 0x26D930AC, 0x76DC4190, 0x6B6B51F4,
                                       0x4DB26158, 0x5005713C, 0xEDB88320, 0xF00F9344, 0xD6D6A3E8, 0xCB61B38C,
                                       0x9B64C2B0, 0x86D3D2D4, 0xA00AE278, 0xBDBDF21C};
    // The register starts with all bits set, so that zero bytes at the front of the input still
    // change the result; from a zero start they would leave it at zero.
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes)
    {
        // The cast comes first because char may be signed: a byte of 0x80 or more would then be
        // sign-extended and flip the upper 24 bits of the register too.
        crc ^= static_cast<uint8_t>(c);
        // A byte takes two steps of four bits, low nibble first; each step looks up the entry that
        // makes up for the four bits shifted out.
        crc = (crc >> 4) ^ table[crc & 15];
        crc = (crc >> 4) ^ table[crc & 15];
    }
    return ~crc;
}

// The one record of the failure: a warning of the unit's tag, from the request's function.
void ExpectOneFailureRecord(const LogRecords& records, const std::string& message, const char* function)
{
    std::vector<lang::log::Record> found;
    for (const lang::log::Record& record : records.records)
        if (record.message == message)
            found.push_back(record);
    // A failed assertion returns from this helper, so found[0] below is never read from an empty
    // vector. It does not end the calling test.
    ASSERT_EQ(found.size(), 1u) << message;
    EXPECT_EQ(found[0].tag, "Teststall");
    EXPECT_EQ(found[0].level, lang::log::LEVEL_WARNING);
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(found[0].function, function);
}

class TestDeviceTest : public IdentityStandInTest
{
protected:
    // Serves both as the switch key for the whole collection and as the prefix of one device's
    // path, which adds a slash and the id.
    const std::string devices = "/session/1/apps/" + std::string(kClientId) + "/test_devices";
};

// One list collects the outcomes of all the requests in turn. Each wait is for the next size, so
// that results[n] belongs to request n + 1 and no two requests overlap.
TEST_F(TestDeviceTest, RecordsAreAddedAndRemovedThroughTheSignedInIdentity)
{
    std::string accountId;
    LogInNewAccount("Bench", accountId);
    bml::TestDevice testDevice(identity.get());
    std::vector<bool> results;

    service->SetSwitch(devices, {.status = 500});
    LogRecords records;
    lang::log::addListener(&records);
    testDevice.registerDevice("bench phone", [&](bool ok) { results.push_back(ok); });
    ASSERT_TRUE(PumpUntil([&] { return results.size() == 1; }));
    lang::log::removeListener(&records);
    EXPECT_FALSE(results[0]);
    ExpectOneFailureRecord(records, "Register bench phone device failed - forced", "register_device");

    // An empty switch replaces the forced 500, so the same registration now goes through.
    service->SetSwitch(devices, {});
    testDevice.registerDevice("bench phone", [&](bool ok) { results.push_back(ok); });
    ASSERT_TRUE(PumpUntil([&] { return results.size() == 2; }));
    EXPECT_TRUE(results[1]);
    // Just one entry: the refused first attempt left no record behind.
    EXPECT_EQ(service->TestDevices(), std::vector<std::string>{"bench phone"});

    testDevice.unregisterDevice(bml::TestDevice::getDeviceId(), [&](bool ok) { results.push_back(ok); });
    ASSERT_TRUE(PumpUntil([&] { return results.size() == 3; }));
    EXPECT_TRUE(results[2]);
    EXPECT_EQ(service->Count(devices + "/" + bml::TestDevice::getDeviceId()), 1u);

    service->SetSwitch(devices + "/gone-7", {.status = 500});
    // The same records object goes on collecting. The earlier failure may still be in it, which
    // does not matter because the helper matches the whole message.
    lang::log::addListener(&records);
    testDevice.unregisterDevice("gone-7", [&](bool ok) { results.push_back(ok); });
    ASSERT_TRUE(PumpUntil([&] { return results.size() == 4; }));
    lang::log::removeListener(&records);
    EXPECT_FALSE(results[3]);
    ExpectOneFailureRecord(records, "UnRegister gone-7 device failed - forced", "unregister_device");

    // The id stays one path segment, whatever it holds.
    testDevice.unregisterDevice("../../x y", [&](bool ok) { results.push_back(ok); });
    ASSERT_TRUE(PumpUntil([&] { return results.size() == 5; }));
    // Slashes and the space arrive as %2F and %20 while the dots stay as they are. A raw slash
    // would have split the id into several segments.
    EXPECT_EQ(service->Count(devices + "/..%2F..%2Fx%20y"), 1u);
}

TEST_F(TestDeviceTest, ARegistrationThatCannotBeSentReportsFalse)
{
    std::string accountId;
    LogInNewAccount("Bench", accountId);
    bml::TestDevice testDevice(identity.get());
    // Stopped only after the login, which needs the server, and before the registration.
    service->Server().Stop();
    std::vector<bool> results;
    LogRecords records;
    lang::log::addListener(&records);
    testDevice.registerDevice("offline phone", [&](bool ok) { results.push_back(ok); });
    // The outcome is kept instead of asserted at once, so that the listener, a local of this test,
    // is removed even when the wait fails.
    const bool done = PumpUntil([&] { return results.size() == 1; });
    lang::log::removeListener(&records);
    ASSERT_TRUE(done);
    EXPECT_FALSE(results[0]);
    EXPECT_TRUE(records.contains("Register offline phone device failed - "));
}

// The CRC-32 of the platform's device identifier, its four bytes lowest first, in the
// framework's (URL-safe) Base64; the first six characters, the same on every call.
TEST(TestDeviceId, IsTheStartOfTheBase64OfTheIdentifiersCrcLowestByteFirst)
{
    const std::string identifier = lang::Ptr<pf::DeviceID>(new pf::DeviceID())->getDeviceID();
    ASSERT_FALSE(identifier.empty());
    // Checks the helper itself first, so that a mistake in it does not show up as a wrong device
    // id.
    ASSERT_EQ(Crc32("123456789"), 0xCBF43926u) << "the standard check value";
    const uint32_t crc = Crc32(identifier);
    uint8_t b[4];
    // Shifting gives the same order on any machine. For 0xCBF43926 the bytes are 26, 39, F4, CB in
    // hexadecimal.
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<uint8_t>(crc >> (8 * i));
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // Four bytes are 32 bits: five full groups of six and two bits left over, which are moved to
    // the top of the sixth group. The bytes 26 39 F4 CB give 9, 35, 39, 52, 50, 48, and so
    // "Jjn0yw".
    const int sextets[6] = {b[0] >> 2, ((b[0] & 3) << 4) | (b[1] >> 4), ((b[1] & 15) << 2) | (b[2] >> 6),
                            b[2] & 63, b[3] >> 2, (b[3] & 3) << 4};
    std::string expected;
    for (const int sextet : sextets)
        expected += alphabet[sextet];
    EXPECT_EQ(bml::TestDevice::getDeviceId(), expected) << identifier;
    EXPECT_EQ(bml::TestDevice::getShortDeviceId(), expected);
}

TEST_F(TestDeviceTest, ADestroyedTestDeviceReceivesNoResult)
{
    bool called = false;
    // The answer is held back so that the object is destroyed while its request is still under
    // way.
    service->SetSwitch(devices, {.delayMilliseconds = 200});
    {
        bml::TestDevice testDevice(identity.get());
        testDevice.registerDevice("gone", [&](bool) { called = true; });
    }
    // The sleep outlasts the delay of 200, and the pumping after it gives a waiting result its
    // chance to be delivered. Without that, called could stay false merely because nothing ran.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    PumpFor(20);
    EXPECT_FALSE(called);
}

} // namespace
