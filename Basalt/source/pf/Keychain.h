#pragma once
// Short texts kept in the system keychain (items of the framework's service), where they
// survive a reinstallation. KeychainAccessController is the one shared controller with its
// value buffer; KeychainAccess is its dictionary-style front. No lock: callers that use the
// store from several threads serialise themselves.

#include "platform/security/Keychain.h"

#include <map>
#include <optional>
#include <string>

class KeychainAccess;

class KeychainAccessController
{
public:
    using Value = std::optional<std::string>;

    // Made on first call, never destroyed.
    static KeychainAccessController& sharedKeychainBindingsController();

    std::string serviceName() const;
    // The first component of the access group of the "bundleSeedID" item, made on first
    // call; nothing when the keychain cannot give it.
    Value bundleSeedID() const;
    // The bundle seed, ".", then the service name.
    std::string getAccessGroupName() const;
    // The item's text, or nothing (also when the keychain is not available).
    Value stringForKey(const std::string& key) const;
    // Writes the item, or deletes it for no value. Throws lang::Exception on failure.
    bool storeString(const Value& value, const std::string& key,
                     const std::string& accessibility = Security::kAccessibleWhenUnlocked);

    KeychainAccess& keychainBindings();
    std::map<std::string, std::string>& values();

    // "values.<key>" paths reach the keychain item of the key; other paths hold nothing.
    Value valueForKeyPath(const std::string& keyPath);
    void setValueForKeyPath(const Value& value, const std::string& keyPath,
                            const std::string& accessibility = Security::kAccessibleWhenUnlocked);

private:
    KeychainAccessController() = default;
    std::map<std::string, std::string> m_Values;
    // Made by the first keychainBindings, kept for the controller's life.
    KeychainAccess* m_Bindings = nullptr;
};

class KeychainAccess
{
public:
    using Value = KeychainAccessController::Value;

    static KeychainAccess& sharedKeychainBindings();

    Value objectForKey(const std::string& key);
    Value stringForKey(const std::string& key);
    void setObject(const Value& value, const std::string& key);
    void setString(const Value& value, const std::string& key);
    void setObject(const Value& value, const std::string& key, const std::string& accessibility);
    void setString(const Value& value, const std::string& key, const std::string& accessibility);
    // Throws lang::Exception with code -25300 when there is no item.
    void removeObjectForKey(const std::string& key);
};

namespace pf
{
class KeychainImpl
{
public:
    // The stored text, or the empty text when there is none.
    static std::string get(const std::string& key);
};
} // namespace pf
