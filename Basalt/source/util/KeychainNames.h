#pragma once
// Names of the framework's keychain items, in one place.

namespace util::keychain
{
// The service of every item the framework reads or writes.
constexpr const char* kServiceName = "com.talmor.GenericKeychainSuite";
// The account a registry file key would have; the registry keeps its key out of the keychain.
constexpr const char* kRegistryKeyAccount = "basalt.registry.key";
// The cached identifier for vendor; also its member name in the registry.
constexpr const char* kVendorIdentifierKey = "Talmor_identifierForVendor";
} // namespace util::keychain
