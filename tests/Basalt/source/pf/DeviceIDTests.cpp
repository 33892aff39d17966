// Device, vendor and installation identifiers: which source each comes from, where the
// vendor identifier is cached, and what a host without a hardware address reports. Runs
// against the private Secret Service with a scratch registry.

#include "Basalt/source/io/File.h"
#include "Basalt/source/pf/AdSupport.h"
#include "Basalt/source/pf/DeviceID.h"
#include "Basalt/source/pf/Keychain.h"
#include "Basalt/source/util/KeychainNames.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "Basalt/source/util/SHA1.h"
#include "tests/support/SecretServiceSession.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using util::RegistryAccessor;
const char* const kVendorKey = util::keychain::kVendorIdentifierKey;

class DeviceIDTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.IsRunning()) << session.Error();
        folder = MakeTestTempDir("device-id");
        saved = io::getAppDataPath();
        io::setAppDataPath(folder);
        RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x11));
        forgetKeychainValue();
        useHost("3C:22:FB:01:02:03", "0123456789abcdef0123456789abcdef");
    }
    void TearDown() override
    {
        pf::setHostIdentitySources({});
        RegistryAccessor::resetKey();
        io::setAppDataPath(saved);
    }
    void forgetKeychainValue()
    {
        Security::DeleteItem({util::keychain::kServiceName, kVendorKey});
        KeychainAccessController::sharedKeychainBindingsController().values().erase(kVendorKey);
    }
    void useHost(const std::string& address, const std::string& machine)
    {
        pf::setHostIdentitySources({[address] { return address; }, [machine] { return machine; }});
    }
    std::string registryValue()
    {
        RegistryAccessor accessor;
        const util::JSON& registry = RegistryAccessor::getRegistry();
        return registry.hasString(kVendorKey) ? registry.getString(kVendorKey) : std::string("none");
    }
    std::string vendorIdentifier() { return pf::DeviceID().getPlatformIDs()[pf::deviceid::kVendorKey]; }

    SecretServiceSession& session = SecretServiceSession::Shared();
    std::string folder;
    std::string saved;
};

TEST_F(DeviceIDTest, AHardwareAddressIsDigestedAsTheDeviceID)
{
    pf::DeviceID device;
    EXPECT_EQ(util::sha1Hex(std::string("3C:22:FB:01:02:03")), device.getDeviceID());
    const std::map<std::string, std::string> ids = device.getPlatformIDs();
    EXPECT_EQ(util::sha1Hex(std::string("3C:22:FB:01:02:03")), ids.at("WLAN_MAC"));
    EXPECT_EQ(1u, ids.count("IOS_IDFV"));
    EXPECT_EQ(0u, ids.count("IOS_IDFA"));
}

// The advertising identifier is the user's setting, zeroed while tracking is not allowed.
TEST_F(DeviceIDTest, TheAdvertisingIdentifierComesFromTheUsersSetting)
{
    const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/zozez";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/advertising.json";
    const struct
    {
        const char* file; // nullptr: no file
        const char* identifier; // nullptr: no IOS_IDFA
        bool tracking;
    } cases[] = {
        {nullptr, nullptr, false},
        {R"({"advertisingIdentifier":"6d92078a-8246-4ba4-ae5b-76104861e7dc","advertisingTrackingEnabled":true})",
         "6D92078A-8246-4BA4-AE5B-76104861E7DC", true},
        {R"({"advertisingIdentifier":"6d92078a-8246-4ba4-ae5b-76104861e7dc","advertisingTrackingEnabled":false})",
         "00000000-0000-0000-0000-000000000000", false},
        {R"({"advertisingIdentifier":"6d92078a-8246-4ba4-ae5b-76104861e7dc"})", "00000000-0000-0000-0000-000000000000",
         false},
        {R"({"advertisingTrackingEnabled":true})", nullptr, false},
        {R"({"advertisingIdentifier":"6d92078a-8246-4ba4-ae5b-76104861e7dc",)", nullptr, false},
    };
    for (const auto& c : cases)
    {
        std::filesystem::remove(path);
        if (c.file != nullptr)
            std::ofstream(path) << c.file;
        const std::map<std::string, std::string> ids = pf::DeviceID().getPlatformIDs();
        const auto found = ids.find("IOS_IDFA");
        EXPECT_EQ(found != ids.end() ? found->second : "none", c.identifier ? c.identifier : "none")
            << (c.file ? c.file : "no file");
        EXPECT_EQ(pf::adsupport::isAdvertisingTrackingEnabled(), c.tracking) << (c.file ? c.file : "no file");
    }
    std::filesystem::remove(path);
}

TEST_F(DeviceIDTest, WithoutAUsableAddressTheVendorIdentifierStandsIn)
{
    for (const char* address : {"02:00:00:00:00:00", ""})
    {
        useHost(address, "0123456789abcdef0123456789abcdef");
        pf::DeviceID device;
        const std::string vendor = vendorIdentifier();
        ASSERT_EQ(36u, vendor.size());
        EXPECT_EQ(util::sha1Hex(vendor), device.getDeviceID()) << address;
        EXPECT_NE(util::sha1Hex(std::string("unavailable")), device.getDeviceID()) << address;
        EXPECT_EQ(0u, device.getPlatformIDs().count("WLAN_MAC")) << address;
    }
}

TEST_F(DeviceIDTest, VendorIdentifierIsCachedAndSurvivesAReinstallation)
{
    const std::string first = vendorIdentifier();
    EXPECT_EQ('4', first[14]);
    EXPECT_EQ(first, pf::KeychainImpl::get(kVendorKey));
    EXPECT_EQ(first, registryValue());

    // The system now answers differently: the keychain's value wins.
    useHost("3C:22:FB:01:02:03", "ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(first, vendorIdentifier());

    // Reinstalled: the registry is gone, the keychain kept the value.
    io::remove(folder + "/basalt.registry");
    EXPECT_EQ(first, vendorIdentifier());
    EXPECT_EQ(first, registryValue());
}

TEST_F(DeviceIDTest, RegistryValueIsUsedWithoutFillingTheKeychain)
{
    {
        RegistryAccessor accessor;
        RegistryAccessor::getRegistry()[kVendorKey] = "REGISTRY-ONLY";
    }
    EXPECT_EQ("REGISTRY-ONLY", vendorIdentifier());
    EXPECT_EQ("", pf::KeychainImpl::get(kVendorKey));
}

TEST_F(DeviceIDTest, NothingKnownGivesNoVendorAndAnInstallationBasedDeviceID)
{
    useHost("", "");
    pf::DeviceID device;
    EXPECT_EQ(0u, device.getPlatformIDs().count("IOS_IDFV"));
    EXPECT_EQ("none", registryValue());
    EXPECT_EQ("", pf::KeychainImpl::get(kVendorKey));
    EXPECT_EQ(util::sha1Hex(pf::getInstallationID()), device.getDeviceID());
}

TEST_F(DeviceIDTest, InstallationIDIsMadeOnceAndReplacesANonText)
{
    const std::string id = pf::getInstallationID();
    EXPECT_EQ(36u, id.size());
    EXPECT_EQ(id, pf::getInstallationID());
    {
        RegistryAccessor accessor;
        RegistryAccessor::getRegistry()["basalt"]["installationID"] = 42;
    }
    const std::string replaced = pf::getInstallationID();
    EXPECT_EQ(36u, replaced.size());
    EXPECT_NE(id, replaced);
    {
        RegistryAccessor accessor;
        RegistryAccessor::getRegistry()["basalt"] = 1;
    }
    EXPECT_THROW(pf::getInstallationID(), util::JSON::BadType);
}
} // namespace
