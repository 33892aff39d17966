#include "Basalt/source/pf/Keychain.h"

#include "Basalt/source/lang/Exception.h"
#include "Basalt/source/util/KeychainNames.h"
#include "platform/crypto/Crypto.h"

namespace
{
const std::string kValuesPrefix = "values.";

bool isValuesPath(const std::string& keyPath)
{
    return keyPath.compare(0, kValuesPrefix.size(), kValuesPrefix) == 0;
}

std::string pathOf(const std::string& key)
{
    return kValuesPrefix + key;
}
} // namespace

KeychainAccessController& KeychainAccessController::sharedKeychainBindingsController()
{
    static KeychainAccessController* controller = new KeychainAccessController;
    return *controller;
}

std::string KeychainAccessController::serviceName() const
{
    return util::keychain::kServiceName;
}

KeychainAccessController::Value KeychainAccessController::bundleSeedID() const
{
    // The Secret Service keeps no access groups: the item's data stands for the group the
    // system would give a new item, a seed of ten upper-case letters and digits followed
    // by "." and the service name.
    const Security::ItemQuery query{std::string(), "bundleSeedID"};
    std::string group;
    int32_t status = Security::CopyItemData(query, group);
    if (status == Security::kItemNotFound)
    {
        static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        uint8_t random[10];
        if (!Crypto::RandomBytes(random, sizeof random))
            return std::nullopt;
        group.clear();
        for (uint8_t byte : random)
            group += kAlphabet[byte % (sizeof kAlphabet - 1)];
        group += "." + serviceName();
        status = Security::AddItem(query, group, Security::kAccessibleWhenUnlocked);
    }
    if (status != Security::kSuccess)
        return std::nullopt;
    return group.substr(0, group.find('.'));
}

std::string KeychainAccessController::getAccessGroupName() const
{
    return bundleSeedID().value_or(std::string()) + "." + serviceName();
}

KeychainAccessController::Value KeychainAccessController::stringForKey(const std::string& key) const
{
    std::string data;
    if (Security::CopyItemData({serviceName(), key}, data) != Security::kSuccess)
        return std::nullopt;
    return data;
}

bool KeychainAccessController::storeString(const Value& value, const std::string& key,
                                           const std::string& accessibility)
{
    const Security::ItemQuery query{serviceName(), key};
    if (!value)
    {
        const int32_t status = Security::DeleteItem(query);
        if (status != Security::kSuccess)
            throw lang::Exception(lang::Format("Keychain could not delete item. Error code:{0}", status));
        return true;
    }
    if (stringForKey(key))
    {
        const int32_t status = Security::UpdateItem(query, *value, accessibility);
        if (status != Security::kSuccess)
            throw lang::Exception(lang::Format("Keychain could not update a string. Error code:{0}", status));
        return true;
    }
    const int32_t status = Security::AddItem(query, *value, accessibility);
    if (status != Security::kSuccess)
        throw lang::Exception(lang::Format("Keychain could not add a string. Error code:{0}", status));
    return true;
}

KeychainAccess& KeychainAccessController::keychainBindings()
{
    if (m_Bindings == nullptr)
        m_Bindings = new KeychainAccess;
    return *m_Bindings;
}

std::map<std::string, std::string>& KeychainAccessController::values()
{
    return m_Values;
}

KeychainAccessController::Value KeychainAccessController::valueForKeyPath(const std::string& keyPath)
{
    if (!isValuesPath(keyPath))
        return std::nullopt;
    const std::string key = keyPath.substr(kValuesPrefix.size());
    const Value item = stringForKey(key);
    if (item)
        m_Values[key] = *item;
    const auto found = m_Values.find(key);
    return found != m_Values.end() ? Value(found->second) : std::nullopt;
}

void KeychainAccessController::setValueForKeyPath(const Value& value, const std::string& keyPath,
                                                  const std::string& accessibility)
{
    if (!isValuesPath(keyPath))
        return;
    const std::string key = keyPath.substr(kValuesPrefix.size());
    const Value current = stringForKey(key);
    // An unchanged value does not touch the keychain.
    if (!current || !value || *value != *current)
        storeString(value, key, accessibility);
    if (value)
        m_Values[key] = *value;
    else
        m_Values.erase(key);
}

KeychainAccess& KeychainAccess::sharedKeychainBindings()
{
    return KeychainAccessController::sharedKeychainBindingsController().keychainBindings();
}

KeychainAccess::Value KeychainAccess::objectForKey(const std::string& key)
{
    return KeychainAccessController::sharedKeychainBindingsController().valueForKeyPath(pathOf(key));
}

KeychainAccess::Value KeychainAccess::stringForKey(const std::string& key)
{
    return objectForKey(key);
}

void KeychainAccess::setObject(const Value& value, const std::string& key)
{
    KeychainAccessController::sharedKeychainBindingsController().setValueForKeyPath(value, pathOf(key));
}

void KeychainAccess::setString(const Value& value, const std::string& key)
{
    setObject(value, key);
}

void KeychainAccess::setObject(const Value& value, const std::string& key, const std::string& accessibility)
{
    KeychainAccessController::sharedKeychainBindingsController().setValueForKeyPath(value, pathOf(key),
                                                                                      accessibility);
}

void KeychainAccess::setString(const Value& value, const std::string& key, const std::string& accessibility)
{
    setObject(value, key, accessibility);
}

void KeychainAccess::removeObjectForKey(const std::string& key)
{
    setObject(std::nullopt, key);
}

namespace pf
{
std::string KeychainImpl::get(const std::string& key)
{
    KeychainAccess& access = KeychainAccess::sharedKeychainBindings();
    if (!access.stringForKey(key))
        return std::string();
    return access.stringForKey(key).value_or(std::string());
}
} // namespace pf
