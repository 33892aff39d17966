#pragma once
// The player's cloud options: -cloud <url> (the SDK's server address), -cloud-ca <file>
// (the authority the SDK and the store layer trust instead of the system's),
// -store <url> (the store layer's service), and the client secret from the environment
// (CloudNames::kEnvClientSecret), kept off the command line where every user could read it.
// Read by the player's option check, so that a bad value stops the start, and again by
// CloudServices' start-up. Main thread.

#include <string>

namespace Cloud
{
struct CloudOptions
{
    // https, without a trailing "/"; empty: no address (every login fails).
    std::string serverURL{};
    // Absolute path of the PEM file; empty: the system's authorities.
    std::string authorityFile{};
    // https; empty: no store service is installed.
    std::string storeURL{};
    // The SDK's client secret; empty: the scene's setting.
    std::string clientSecret{};
};

// The options of the command line; false with a message for an unusable value.
bool ReadCommandLine(CloudOptions& options, std::string& error);
// Trusts the authority file for the SDK's and the store's requests (once per process: the
// player changes its directory after reading its options), and installs the store service.
void ApplyOptions(const CloudOptions& options);
} // namespace Cloud
