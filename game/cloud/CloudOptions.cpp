#include "game/cloud/CloudOptions.h"

#include "game/cloud/CloudNames.h"
#include "Runtime/Utilities/Argv.h"
#include "platform/foundation/AuthorityFile.h"
#include "platform/foundation/SyncRequest.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSettings.h"
#include "platform/storekit/StoreServiceClient.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace Cloud
{
namespace
{
bool ReadHttpsAddress(const char* arg, std::string& address, std::string& error)
{
    if (!HasArg(arg))
        return true;
    std::string value = GetFirstValueForArg(arg);
    Foundation::URLParts parts;
    if (value.empty() || !Foundation::ParseURL(value, parts) || parts.scheme != "https")
    {
        error = std::string("-") + arg + " needs an https URL";
        return false;
    }
    while (!value.empty() && value.back() == '/')
        value.pop_back();
    address = value;
    return true;
}

// The option's value and the absolute path it named when first read: later reads of the
// same value run from another directory.
struct AppliedAuthority
{
    std::string value;
    std::string path;
};
AppliedAuthority& Applied()
{
    static AppliedAuthority applied;
    return applied;
}
} // namespace

bool ReadCommandLine(CloudOptions& options, std::string& error)
{
    if (!ReadHttpsAddress(CloudNames::kArgCloud, options.serverURL, error) ||
        !ReadHttpsAddress(CloudNames::kArgStore, options.storeURL, error))
        return false;
    if (const char* secret = std::getenv(CloudNames::kEnvClientSecret))
        options.clientSecret = secret;
    if (HasArg(CloudNames::kArgCloudAuthority))
    {
        const std::string file = GetFirstValueForArg(CloudNames::kArgCloudAuthority);
        if (!file.empty() && file == Applied().value)
        {
            options.authorityFile = Applied().path;
            return true;
        }
        std::error_code missing;
        std::string refusal;
        if (file.empty() || Foundation::CountAuthorityCertificates(file, refusal) == 0)
        {
            error = std::string("-") + CloudNames::kArgCloudAuthority + " needs a PEM file of certificates" +
                    (file.empty() ? std::string() : ": " + file + " " + refusal);
            return false;
        }
        options.authorityFile = std::filesystem::absolute(file, missing).lexically_normal().string();
        Applied() = AppliedAuthority{file, options.authorityFile};
        Foundation::SetSyncTrustedAuthorities(options.authorityFile);
        Foundation::GetURLSettings().extraCAFile = options.authorityFile;
    }
    return true;
}

void ApplyOptions(const CloudOptions& options)
{
    if (!options.authorityFile.empty())
    {
        Foundation::SetSyncTrustedAuthorities(options.authorityFile);
        Foundation::GetURLSettings().extraCAFile = options.authorityFile;
    }
    if (!options.storeURL.empty())
        StoreKit::InstallStoreService(std::make_shared<StoreKit::StoreServiceClient>(
            StoreKit::StoreServiceClient::Options{.baseURL = options.storeURL, .user = CloudNames::kStoreUser}));
}
} // namespace Cloud
