#pragma once
// Fixture for the SDK tests against the cloud stand-in: trusts the test authority only,
// gives the framework a scratch registry and a fixed host identity, and makes device
// identities for the stand-in's test client.

#include "source/talmor/core/DeviceIdentity.h"
#include "tests/support/CloudTestService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CloudStandInTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    lang::Ptr<bml::TalmorDeviceIdentity> MakeDevice(const std::string& secret = kSecret,
                                                    const std::string& channel = "",
                                                    const std::string& locale = "en_GB");
    // Requests the stand-in received for a path.
    size_t RequestsTo(const std::string& path) const;

    static constexpr const char* kClientId = "sdk-test-client";
    static constexpr const char* kSecret = "sdk-test-secret";

    std::unique_ptr<CloudTestService> service;
    std::string savedDataPath;
};
