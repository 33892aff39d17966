#pragma once
// The cloud stand-in as the game's cloud glue tests use it: the SDK's scratch folders, host
// identity and trusted authority, started and stopped by the test, and stand-in accounts
// whose refresh token the next login uses.

#include "Runtime/Platform/PlatformFolders.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/CloudRegistry.h"
#include "tests/source/talmor/core/CloudStandIn.h"
#include "tests/support/TestEnvironment.h"

#include <string>

class CloudGlueStandIn : public CloudStandInTest
{
public:
    void Start()
    {
        SetDocumentsPathOverride(MakeTestTempDir("cloud-glue-docs"));
        SetCachesPathOverride(MakeTestTempDir("cloud-glue-caches"));
        bml::Cloud::initialize("", "");
        CloudStandInTest::SetUp();
        bml::SecretStore::set(bml::registrykeys::kRefreshToken, "");
    }
    void Stop()
    {
        CloudStandInTest::TearDown();
        SetDocumentsPathOverride("");
        SetCachesPathOverride("");
    }
    std::string SignInAccount()
    {
        const std::string accountId = service->AddAccount(CloudAccount{});
        bml::SecretStore::set(bml::registrykeys::kRefreshToken, service->IssueRefreshToken(accountId));
        return accountId;
    }
    void TestBody() override {}
    using CloudStandInTest::kClientId;
    using CloudStandInTest::kSecret;
    using CloudStandInTest::RequestsTo;
    using CloudStandInTest::service;
};
