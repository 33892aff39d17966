// Test devices over the identity against the stand-in: registering and removing the
// device's record at the session service, and no result once the object is gone.

#include "source/talmor/core/TestDevice.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

class TestDeviceTest : public IdentityStandInTest
{
protected:
    const std::string devices = "/session/1/apps/" + std::string(kClientId) + "/test_devices";
};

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
    EXPECT_TRUE(records.contains("Register bench phone device failed - forced")) << "the answer's text";

    service->SetSwitch(devices, {});
    testDevice.registerDevice("bench phone", [&](bool ok) { results.push_back(ok); });
    ASSERT_TRUE(PumpUntil([&] { return results.size() == 2; }));
    EXPECT_TRUE(results[1]);
    EXPECT_EQ(service->TestDevices(), std::vector<std::string>{"bench phone"});

    testDevice.unregisterDevice(bml::TestDevice::getDeviceId(), [&](bool ok) { results.push_back(ok); });
    ASSERT_TRUE(PumpUntil([&] { return results.size() == 3; }));
    EXPECT_TRUE(results[2]);
    EXPECT_EQ(service->Count(devices + "/" + bml::TestDevice::getDeviceId()), 1u);
}

TEST_F(TestDeviceTest, ADestroyedTestDeviceReceivesNoResult)
{
    bool called = false;
    service->SetSwitch(devices, {.delayMilliseconds = 200});
    {
        bml::TestDevice testDevice(identity.get());
        testDevice.registerDevice("gone", [&](bool) { called = true; });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    PumpFor(20);
    EXPECT_FALSE(called);
}

} // namespace
