#pragma once
// An account identity for the stand-in's test client, as the ads service is given one. The
// identity prepares the framework's folders on first use: UseScratchFolders comes before the
// fixture sets its own data folder, so that folder is the one that counts.

#include "Runtime/Platform/PlatformFolders.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/identity/Identity.h"
#include "tests/support/TestEnvironment.h"

#include <memory>
#include <string>

inline void UseScratchFolders()
{
    SetDocumentsPathOverride(MakeTestTempDir("ads-docs"));
    SetCachesPathOverride(MakeTestTempDir("ads-caches"));
    bml::Cloud::initialize("", "");
}

inline void ClearScratchFolders()
{
    SetDocumentsPathOverride("");
    SetCachesPathOverride("");
}

inline std::unique_ptr<bml::Identity> MakeStandInIdentity(const std::string& baseAddress, const char* clientId,
                                                          const char* secret)
{
    return std::make_unique<bml::Identity>(
        bml::Identity::Params{baseAddress, clientId, "1.2.3", secret, "en_GB", "", "", "build-9"});
}
