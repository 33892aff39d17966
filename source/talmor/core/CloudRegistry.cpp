/*
 * Keeps the SDK's texts in two places: ordinary ones in one section of the framework's JSON
 * registry, secrets in the keychain with a copy in process memory. Secret writes go to memory
 * first and then to the keychain, while reads ask the keychain first and use memory only when it
 * has no item. One mutex spans both stores, so a read does not fall between the two halves of a
 * write.
 */
#include "source/talmor/core/CloudRegistry.h"

#include "Basalt/source/pf/Keychain.h"
#include "Basalt/source/util/RegistryAccessor.h"

#include <exception>
#include <map>
#include <mutex>

namespace bml
{

std::string CloudRegistry::getValue(const std::string& key)
{
    // Must stay in scope while root is used, since data() hands out a reference into the shared
    // registry.
    util::RegistryAccessor accessor;
    util::JSON& root = util::RegistryAccessor::data();
    // Tested rather than indexed, since indexing would create the section during a read.
    if (!root.hasObject(registrykeys::kCloudSection))
        return std::string();
    const util::JSON& cloud = root.get(registrykeys::kCloudSection);
    return cloud.hasString(key) ? cloud.getString(key) : std::string();
}

void CloudRegistry::setValue(const std::string& key, const std::string& value)
{
    util::RegistryAccessor accessor;
    util::JSON& root = util::RegistryAccessor::data();
    // Indexing makes the section when it is missing; a section that is not an object raises
    // util::JSON::BadType.
    root[registrykeys::kCloudSection][key] = value;
}

namespace
{
struct SecretMemory
{
    std::mutex mutex;
    std::map<std::string, std::string> values;
};

SecretMemory& secretMemory()
{
    static SecretMemory* memory = new SecretMemory();
    return *memory;
}
} // namespace

std::string SecretStore::get(const std::string& key)
{
    SecretMemory& memory = secretMemory();
    std::lock_guard<std::mutex> lock(memory.mutex);
    const KeychainAccessController::Value stored =
        KeychainAccessController::sharedKeychainBindingsController().stringForKey(key);
    if (stored)
        return *stored;
    auto found = memory.values.find(key);
    return found != memory.values.end() ? found->second : std::string();
}

void SecretStore::set(const std::string& key, const std::string& value)
{
    SecretMemory& memory = secretMemory();
    std::lock_guard<std::mutex> lock(memory.mutex);
    if (value.empty())
        memory.values.erase(key);
    else
        memory.values[key] = value;
    KeychainAccessController& keychain = KeychainAccessController::sharedKeychainBindingsController();
    try
    {
        if (value.empty())
        {
            // Removal is asked for only when the item exists, so clearing an absent secret stores
            // nothing in the keychain.
            if (keychain.stringForKey(key))
                keychain.storeString(std::nullopt, key);
        }
        else
            keychain.storeString(value, key);
    }
    catch (const std::exception&)
    {
        // No keychain here: the memory copy is all there is.
    }
}

} // namespace bml
