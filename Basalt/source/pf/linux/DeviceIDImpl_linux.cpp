#include "Basalt/source/pf/DeviceID.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/pf/AdSupport.h"
#include "Basalt/source/pf/Keychain.h"
#include "Basalt/source/pf/UUID.h"
#include "Basalt/source/util/KeychainNames.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "Basalt/source/util/SHA1.h"
#include "platform/crypto/Crypto.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

namespace pf
{
namespace
{
const char kSource[] = "Basalt/source/pf/linux/DeviceIDImpl_linux";
// Derives the vendor identifier from the machine identifier without revealing it.
const char kVendorScope[] = "com.talmor.identifierForVendor";

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::string textOf(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string systemHardwareAddress()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::string();
    std::string found;
    for (ifaddrs* entry = list; entry != nullptr && found.empty(); entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET ||
            (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const sockaddr_ll* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != 6)
            continue;
        const unsigned char* a = link->sll_addr;
        if ((a[0] | a[1] | a[2] | a[3] | a[4] | a[5]) == 0)
            continue;
        char text[18];
        std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
        found = text;
    }
    freeifaddrs(list);
    return found;
}

std::string systemMachineId()
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
    {
        std::ifstream in(path);
        std::string id;
        if (in >> id && !id.empty())
            return id;
    }
    return std::string();
}

std::string uuidText(const uint8_t bytes[16])
{
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}
} // namespace

class DeviceID::Impl : public lang::Object
{
public:
    Bytes getMacAddress() const
    {
        const std::string address = systemHardwareAddress();
        return bytesOf(address.empty() ? deviceid::kUnavailable : address);
    }

    // The system's identifier for vendor: a version 4 UUID keyed by the machine identifier.
    std::string systemVendorIdentifier() const
    {
        const std::string machine = systemMachineId();
        if (machine.empty())
            return std::string();
        uint8_t digest[Crypto::kSha1Size];
        Crypto::HmacSha1(reinterpret_cast<const uint8_t*>(machine.data()), machine.size(),
                         reinterpret_cast<const uint8_t*>(kVendorScope), std::strlen(kVendorScope), digest);
        digest[6] = static_cast<uint8_t>((digest[6] & 0x0F) | 0x40);
        digest[8] = static_cast<uint8_t>((digest[8] & 0x3F) | 0x80);
        return uuidText(digest);
    }

    Bytes getIdentifierForVendor() const
    {
        const std::string key = util::keychain::kVendorIdentifierKey;
        std::string value;
        try
        {
            if (KeychainAccess::sharedKeychainBindings().stringForKey(key))
            {
                value = KeychainImpl::get(key);
                cacheVendorIdentifierToRegistry(key, value);
            }
            if (value.empty())
            {
                util::RegistryAccessor accessor;
                util::JSON& registry = util::RegistryAccessor::getRegistry();
                if (registry.hasString(key))
                {
                    value = registry.getString(key);
                    cacheVendorIdentifierToRegistry(key, value);
                }
            }
            if (value.empty())
            {
                value = systemVendorIdentifier();
                if (!value.empty())
                {
                    cacheVendorIdentifierToKeychain(key, value);
                    cacheVendorIdentifierToRegistry(key, value);
                }
            }
        }
        catch (const std::exception& e)
        {
            lang::log::log("DeviceID", kSource, "getIdentifierForVendor", __LINE__, lang::log::LEVEL_ERROR,
                           "Error while retrieving identifier for vendor: %s", e.what());
        }
        catch (...)
        {
            lang::log::log("DeviceID", kSource, "getIdentifierForVendor", __LINE__, lang::log::LEVEL_ERROR,
                           "Catched unknown error while retrieving identifier for vendor");
        }
        return bytesOf(value.empty() ? deviceid::kUnavailable : value);
    }

    Bytes getAdvertisingIdentifier() const
    {
        const std::string identifier = adsupport::advertisingIdentifier();
        return bytesOf(identifier.empty() ? deviceid::kUnavailable : identifier);
    }

    void cacheVendorIdentifierToRegistry(const std::string& key, const std::string& value) const
    {
        try
        {
            util::RegistryAccessor accessor;
            util::RegistryAccessor::getRegistry()[key] = value;
        }
        catch (const std::exception& e)
        {
            lang::log::log("DeviceID", kSource, "cacheVendorIdentifierToRegistry", __LINE__, lang::log::LEVEL_WARNING,
                           "Failed to cache identifier for vendor. Error: %s", e.what());
        }
        catch (...)
        {
            lang::log::log("DeviceID", kSource, "cacheVendorIdentifierToRegistry", __LINE__, lang::log::LEVEL_WARNING,
                           "Failed to cache identifier for vendor. Unknown error.");
        }
    }

    void cacheVendorIdentifierToKeychain(const std::string& key, const std::string& value) const
    {
        try
        {
            KeychainAccess::sharedKeychainBindings().setObject(value, key);
        }
        catch (const std::exception& e)
        {
            lang::log::log("DeviceID", kSource, "cacheVendorIdentifierToKeychain", __LINE__, lang::log::LEVEL_WARNING,
                           "Failed to cache identifier for vendor. Error: %s", e.what());
        }
        catch (...)
        {
            lang::log::log("DeviceID", kSource, "cacheVendorIdentifierToKeychain", __LINE__, lang::log::LEVEL_WARNING,
                           "Failed to cache identifier for vendor. Unknown error.");
        }
    }

    // A host without a usable address is told apart by its vendor identifier, and failing
    // that by its installation: never by a digest every such host shares.
    Bytes getDeviceID() const
    {
        const Bytes address = getMacAddress();
        const std::string text = textOf(address);
        if (text != deviceid::kPlaceholderAddress && text != deviceid::kUnavailable)
            return address;
        const Bytes vendor = getIdentifierForVendor();
        if (textOf(vendor) != deviceid::kUnavailable)
            return vendor;
        try
        {
            return bytesOf(getInstallationID());
        }
        catch (const std::exception& e)
        {
            lang::log::log("DeviceID", kSource, "getDeviceID", __LINE__, lang::log::LEVEL_ERROR,
                           "No identifier for this device: %s", e.what());
            return bytesOf(deviceid::kUnavailable);
        }
    }

    std::map<std::string, std::string> getPlatformIDs() const
    {
        std::map<std::string, std::string> ids;
        // Only the placeholder is left out; "unavailable" is digested like any address.
        const std::string address = textOf(getMacAddress());
        if (address != deviceid::kPlaceholderAddress)
            ids[deviceid::kAddressKey] = util::sha1Hex(address);
        const std::string vendor = textOf(getIdentifierForVendor());
        if (vendor != deviceid::kUnavailable)
            ids[deviceid::kVendorKey] = vendor;
        const std::string advertising = textOf(getAdvertisingIdentifier());
        if (advertising != deviceid::kUnavailable)
            ids[deviceid::kAdvertisingKey] = advertising;
        return ids;
    }
};

DeviceID::DeviceID() : m_Impl(new Impl)
{
}

DeviceID::~DeviceID() = default;

std::string DeviceID::getDeviceID()
{
    return util::sha1Hex(m_Impl->getDeviceID());
}

std::map<std::string, std::string> DeviceID::getPlatformIDs()
{
    return m_Impl->getPlatformIDs();
}

std::string getInstallationID()
{
    util::RegistryAccessor accessor;
    util::JSON& id = util::RegistryAccessor::getRegistry()["basalt"]["installationID"];
    if (!id.isString())
        id = UUID().generateUUID();
    return id.getString();
}
} // namespace pf
