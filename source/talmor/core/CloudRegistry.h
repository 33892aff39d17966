#pragma once
// bml::CloudRegistry: texts of the SDK in the "cloud" object of the framework's persistent
// registry. Any thread (the registry serialises its accessors); failures are thrown as
// standard exceptions.

#include <string>

namespace bml
{

class CloudRegistry
{
public:
    // "" when absent (or not a text).
    static std::string getValue(const std::string& key);
    // An empty value is stored as such; callers use it to forget an entry.
    static void setValue(const std::string& key, const std::string& value);
};

// Registry names of the SDK, in one place.
namespace registrykeys
{
constexpr const char* kCloudSection = "cloud";
constexpr const char* kProfilePrefix = "CloudUserProfile_";
constexpr const char* kAvatarHashPrefix = "avatarAsset#";
constexpr const char* kSessionConfiguration = "session_configuration";
constexpr const char* kRefreshToken = "TalmorIdentityRefreshToken";
} // namespace registrykeys

// Secrets of the SDK (the refresh token) as items of the framework's keychain service;
// without a keychain they live in this process's memory only, never in a file.
class SecretStore
{
public:
    static std::string get(const std::string& key);
    // The empty text removes the item.
    static void set(const std::string& key, const std::string& value);
};

} // namespace bml
