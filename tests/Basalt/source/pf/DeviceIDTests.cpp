// Device, vendor and installation identifiers: which source each comes from, where the
// vendor identifier is cached, and what a host without a hardware address reports. Runs
// against the private Secret Service with a scratch registry; the host-bound answers come
// from a probe run on a host of its own (network and mount namespaces).

#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Log.h"
#include "tests/support/ForkedChild.h"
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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using util::RegistryAccessor;
const char* const kVendorKey = util::keychain::kVendorIdentifierKey;

// Adds a bridge named "zz0" with the hardware address to the network namespace; false when
// the system refuses it.
bool AddInterface(const std::string& address)
{
    unsigned char mac[6] = {};
    if (std::sscanf(address.c_str(), "%hhx:%hhx:%hhx:%hhx:%hhx:%hhx", &mac[0], &mac[1], &mac[2], &mac[3], &mac[4],
                    &mac[5]) != 6)
        return false;
    const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return false;
    struct
    {
        nlmsghdr header;
        ifinfomsg link;
        char attributes[256];
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
    request.header.nlmsg_type = RTM_NEWLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_CREATE | NLM_F_EXCL | NLM_F_ACK;
    request.link.ifi_family = AF_UNSPEC;
    auto add = [&request](unsigned short type, const void* data, size_t size)
    {
        auto* attribute = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(&request) +
                                                    NLMSG_ALIGN(request.header.nlmsg_len));
        attribute->rta_type = type;
        attribute->rta_len = static_cast<unsigned short>(RTA_LENGTH(size));
        if (size != 0)
            std::memcpy(RTA_DATA(attribute), data, size);
        request.header.nlmsg_len = NLMSG_ALIGN(request.header.nlmsg_len) + RTA_ALIGN(attribute->rta_len);
        return attribute;
    };
    add(IFLA_IFNAME, "zz0", 4);
    add(IFLA_ADDRESS, mac, sizeof mac);
    rtattr* info = add(IFLA_LINKINFO, nullptr, 0);
    add(IFLA_INFO_KIND, "bridge", 6);
    info->rta_len = static_cast<unsigned short>(reinterpret_cast<char*>(&request) + request.header.nlmsg_len -
                                                reinterpret_cast<char*>(info));
    bool added = false;
    if (send(fd, &request, request.header.nlmsg_len, 0) == static_cast<ssize_t>(request.header.nlmsg_len))
    {
        char answer[512];
        const ssize_t size = recv(fd, answer, sizeof answer, 0);
        const auto* reply = reinterpret_cast<const nlmsghdr*>(answer);
        added = size >= static_cast<ssize_t>(NLMSG_LENGTH(sizeof(nlmsgerr))) && reply->nlmsg_type == NLMSG_ERROR &&
                reinterpret_cast<const nlmsgerr*>(NLMSG_DATA(reply))->error == 0;
    }
    close(fd);
    return added;
}

// What pf::DeviceID answers on a host of its own: a network namespace whose one interface
// besides the loopback has the hardware address (none for ""), and a mount namespace whose
// machine identifier is the text (none for ""). The registry is the one in folder, the
// keychain the shared Secret Service. nullopt where this system refuses those namespaces.
std::optional<std::map<std::string, std::string>> IdentifyHost(const std::string& address,
                                                                const std::string& machine,
                                                                const std::string& folder)
{
    const std::string machineFile = folder + "/machine-id.fixture";
    std::ofstream(machineFile) << machine << (machine.empty() ? "" : "\n");
    const std::optional<std::string> output = RunForkedChild([&](int out) {
        if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return 3;
        bool machineShown = machine.empty();
        for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
        {
            if (access(path, F_OK) != 0)
                continue;
            if (mount(machineFile.c_str(), path, nullptr, MS_BIND, nullptr) != 0)
                return 3;
            machineShown = true;
        }
        if (!machineShown || (!address.empty() && !AddInterface(address)))
            return 3;
        dup2(out, STDOUT_FILENO);
        close(out);
        execl(ZZ_DEVICE_ID_PROBE, ZZ_DEVICE_ID_PROBE, folder.c_str(), static_cast<char*>(nullptr));
        return 4;
    });
    if (!output)
        return std::nullopt;
    std::map<std::string, std::string> answers;
    size_t start = 0;
    for (size_t end; (end = output->find('\n', start)) != std::string::npos; start = end + 1)
    {
        const std::string line = output->substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            answers[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return answers;
}

const char* const kAddress = "3C:22:FB:01:02:03";
const char* const kMachine = "0123456789abcdef0123456789abcdef";

class DeviceIDTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.IsRunning()) << session.Error();
        folder = MakeTestTempDir("device-id");
        saved = io::getAppDataPath();
        io::setAppDataPath(folder);
        // The probe's key.
        RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x11));
        forgetKeychainValue();
    }
    void TearDown() override
    {
        RegistryAccessor::resetKey();
        io::setAppDataPath(saved);
    }
    void forgetKeychainValue()
    {
        Security::DeleteItem({util::keychain::kServiceName, kVendorKey});
        KeychainAccessController::sharedKeychainBindingsController().values().erase(kVendorKey);
    }
    // The probe's answers on a host of its own; skips the test where the system refuses one.
    std::map<std::string, std::string> identify(const std::string& address, const std::string& machine)
    {
        std::optional<std::map<std::string, std::string>> answers = IdentifyHost(address, machine, folder);
        if (!answers)
            refused = true;
        return answers.value_or(std::map<std::string, std::string>());
    }
    std::string registryValue()
    {
        RegistryAccessor accessor;
        const util::JSON& registry = RegistryAccessor::getRegistry();
        return registry.hasString(kVendorKey) ? registry.getString(kVendorKey) : std::string("none");
    }

    SecretServiceSession& session = SecretServiceSession::Shared();
    std::string folder;
    std::string saved;
    bool refused = false;
};

#define ZZ_SKIP_WHERE_REFUSED()                                                                                      \
    if (refused)                                                                                                     \
    GTEST_SKIP() << "this system refuses a network and mount namespace of its own"

TEST_F(DeviceIDTest, AHardwareAddressIsDigestedAsTheDeviceID)
{
    std::map<std::string, std::string> ids = identify(kAddress, kMachine);
    ZZ_SKIP_WHERE_REFUSED();
    EXPECT_EQ(util::sha1Hex(std::string(kAddress)), ids["device"]);
    EXPECT_EQ(util::sha1Hex(std::string(kAddress)), ids["WLAN_MAC"]);
    EXPECT_EQ(36u, ids["IOS_IDFV"].size());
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
        std::map<std::string, std::string> ids;
    {
        // Held open so the nested accessors of the query see the array, not a reloaded file.
        RegistryAccessor accessor;
        RegistryAccessor::getRegistry() = util::JSON(util::JSON::Array{});
        ids = pf::DeviceID().getPlatformIDs();
        RegistryAccessor::getRegistry() = util::JSON::Members();
    }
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
        forgetKeychainValue();
        std::filesystem::remove(folder + "/basalt.registry");
        std::map<std::string, std::string> ids = identify(address, kMachine);
        ZZ_SKIP_WHERE_REFUSED();
        const std::string vendor = ids["IOS_IDFV"];
        ASSERT_EQ(36u, vendor.size()) << address;
        EXPECT_EQ(util::sha1Hex(vendor), ids["device"]) << address;
        EXPECT_NE(util::sha1Hex(std::string("unavailable")), ids["device"]) << address;
        // The placeholder is never reported; a missing address is reported as the digest of "unavailable".
        const std::string reported = *address ? "none" : util::sha1Hex(std::string("unavailable"));
        EXPECT_EQ(reported, ids.count("WLAN_MAC") ? ids["WLAN_MAC"] : std::string("none")) << address;
    }
}

TEST_F(DeviceIDTest, VendorIdentifierIsCachedAndSurvivesAReinstallation)
{
    const std::string first = identify(kAddress, kMachine)["IOS_IDFV"];
    ZZ_SKIP_WHERE_REFUSED();
    ASSERT_EQ(36u, first.size());
    EXPECT_EQ('4', first[14]);
    EXPECT_EQ(first, pf::KeychainImpl::get(kVendorKey));
    EXPECT_EQ(first, registryValue());

    // The system now answers differently: the keychain's value wins.
    EXPECT_EQ(first, identify(kAddress, "ffffffffffffffffffffffffffffffff")["IOS_IDFV"]);

    // Reinstalled: the registry is gone, the keychain kept the value.
    io::remove(folder + "/basalt.registry");
    EXPECT_EQ(first, identify(kAddress, "ffffffffffffffffffffffffffffffff")["IOS_IDFV"]);
    EXPECT_EQ(first, registryValue());
}

TEST_F(DeviceIDTest, RegistryValueIsUsedWithoutFillingTheKeychain)
{
    {
        RegistryAccessor accessor;
        RegistryAccessor::getRegistry()[kVendorKey] = "REGISTRY-ONLY";
    }
    const std::string vendor = identify(kAddress, kMachine)["IOS_IDFV"];
    ZZ_SKIP_WHERE_REFUSED();
    EXPECT_EQ("REGISTRY-ONLY", vendor);
    EXPECT_EQ("", pf::KeychainImpl::get(kVendorKey));
}

TEST_F(DeviceIDTest, NothingKnownGivesNoVendorAndAnInstallationBasedDeviceID)
{
    std::map<std::string, std::string> ids = identify("", "");
    ZZ_SKIP_WHERE_REFUSED();
    EXPECT_EQ(0u, ids.count("IOS_IDFV"));
    EXPECT_EQ("none", registryValue());
    EXPECT_EQ("", pf::KeychainImpl::get(kVendorKey));
    EXPECT_EQ(util::sha1Hex(pf::getInstallationID()), ids["device"]);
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

namespace
{
// The records the device identifiers log under their tag.
struct DeviceIdLog : lang::log::Listener
{
    void onLog(const lang::log::Record& record) override
    {
        if (record.tag == "DeviceID")
            records.push_back(record);
    }
    std::vector<lang::log::Record> records;
};
} // namespace

// A registry that cannot take the cached value: the failure is logged as a warning at the
// statement that logs it, and the keychain's identifier is still answered.
TEST(DeviceIDCaching, AFailedRegistryWriteIsLoggedAtItsStatementAndIgnored)
{
    SecretServiceSession& session = SecretServiceSession::Shared();
    ASSERT_TRUE(session.IsRunning()) << session.Error();
    const std::string folder = MakeTestTempDir("device-id-log");
    const std::string saved = io::getAppDataPath();
    io::setAppDataPath(folder);
    RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x11));
    KeychainAccess::sharedKeychainBindings().setObject("KEYCHAIN-ID", kVendorKey);

    DeviceIdLog capture;
    std::map<std::string, std::string> ids;
    {
        // Held open so the nested accessors of the query see the array, not a reloaded file.
        RegistryAccessor accessor;
        RegistryAccessor::getRegistry() = util::JSON(util::JSON::Array{});
        ids = pf::DeviceID().getPlatformIDs();
        RegistryAccessor::getRegistry() = util::JSON::Members();
    }

    Security::DeleteItem({util::keychain::kServiceName, kVendorKey});
    KeychainAccessController::sharedKeychainBindingsController().values().erase(kVendorKey);
    RegistryAccessor::resetKey();
    io::setAppDataPath(saved);

    EXPECT_EQ("KEYCHAIN-ID", ids.at("IOS_IDFV"));
    ASSERT_FALSE(capture.records.empty());
    std::vector<std::string> source;
    std::ifstream in(ZZ_DEVICE_ID_SOURCE);
    for (std::string line; std::getline(in, line);)
        source.push_back(line);
    for (const lang::log::Record& record : capture.records)
    {
        EXPECT_STREQ("cacheVendorIdentifierToRegistry", record.function);
        EXPECT_EQ(lang::log::LEVEL_WARNING, record.level);
        EXPECT_EQ(0u, record.message.rfind("Failed to cache identifier for vendor. Error: ", 0)) << record.message;
        ASSERT_GT(record.line, 0);
        ASSERT_LE(static_cast<size_t>(record.line), source.size());
        EXPECT_NE(std::string::npos, source[record.line - 1].find("lang::log::log(")) << record.line;
    }
}

// A keychain that cannot take the system's identifier: the failure is logged as a warning by
// the keychain cache, the registry still receives the identifier and the query answers it.
TEST(DeviceIDCaching, AFailedKeychainWriteIsLoggedAndTheRegistryStillCaches)
{
    if (!std::filesystem::exists("/etc/machine-id") && !std::filesystem::exists("/var/lib/dbus/machine-id"))
        GTEST_SKIP() << "no machine identifier to derive the system's identifier for vendor from";
    SecretServiceSession& session = SecretServiceSession::Shared();
    ASSERT_TRUE(session.IsRunning()) << session.Error();
    const std::string folder = MakeTestTempDir("device-id-keychain");
    const std::string saved = io::getAppDataPath();
    io::setAppDataPath(folder);
    RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x11));
    Security::DeleteItem({util::keychain::kServiceName, kVendorKey});
    KeychainAccessController::sharedKeychainBindingsController().values().erase(kVendorKey);

    DeviceIdLog capture;
    session.StopKeyring();
    const std::map<std::string, std::string> ids = pf::DeviceID().getPlatformIDs();
    const bool keyringBack = session.StartKeyring();
    std::string cached = "none";
    {
        RegistryAccessor accessor;
        if (RegistryAccessor::getRegistry().hasString(kVendorKey))
            cached = RegistryAccessor::getRegistry().getString(kVendorKey);
    }
    const std::string inKeychain = pf::KeychainImpl::get(kVendorKey);
    RegistryAccessor::resetKey();
    io::setAppDataPath(saved);
    ASSERT_TRUE(keyringBack) << session.Error();

    ASSERT_EQ(1u, ids.count("IOS_IDFV"));
    EXPECT_EQ(ids.at("IOS_IDFV"), cached);
    EXPECT_EQ("", inKeychain);
    ASSERT_EQ(1u, capture.records.size());
    EXPECT_STREQ("cacheVendorIdentifierToKeychain", capture.records[0].function);
    EXPECT_EQ(lang::log::LEVEL_WARNING, capture.records[0].level);
    EXPECT_EQ("Failed to cache identifier for vendor. Error: Keychain could not add a string. Error code:-25291",
              capture.records[0].message);
}
