// The device identity against the stand-in: the access request's fields and signature,
// failures, renewal before expiry, one login for concurrent callers, and a login that logs nothing.

#include "Basalt/source/util/RegistryAccessor.h"
#include "source/talmor/core/ClientSignature.h"
#include "source/talmor/core/CloudSettings.h"
#include "source/talmor/core/Exception.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/core/CloudStandIn.h"

#include <thread>

namespace cloudwire
{
// The stand-in's own signature (OpenSSL), the one the service checks.
std::string Signature(const std::string& secret, const std::string& clientId, const std::string& saltHex);
} // namespace cloudwire

namespace
{

using DeviceIdentity = CloudStandInTest;

std::string loginFailure(bml::IdentityBase& identity)
{
    try
    {
        identity.login();
    }
    catch (const bml::Exception& e)
    {
        return std::string(e.what()) + " / " + std::to_string(e.getCode());
    }
    return "logged in";
}

TEST_F(DeviceIdentity, AccessRequestCarriesTheDeviceFieldsAndAValidSignature)
{
    auto device = MakeDevice(kSecret, "", "");
    EXPECT_EQ(device->getDistributionChannel(), "Apple");
    device->login();
    ASSERT_EQ(service->AccessRequests().size(), 1u);
    const auto form = service->AccessRequests()[0];
    const std::pair<const char*, const char*> fixed[] = {
        {"clientId", kClientId}, {"clientVersion", "1.2.3"},      {"os", "iOS"},
        {"sdkVersion", "2040100"}, {"basaltVersion", "66598"},    {"distributionChannel", "Apple"},
        {"buildId", "build-9"},
    };
    for (const auto& [name, value] : fixed)
        EXPECT_EQ(form.at(name), value) << name;
    for (const char* present : {"persistentGuid", "installationId", "deviceType", "osVersion", "utcOffset"})
        EXPECT_FALSE(form.at(present).empty()) << present;
    EXPECT_EQ(form.count("locale"), 0u);
    EXPECT_EQ(form.count("definition"), 0u);
    EXPECT_EQ(form.count("clientSecret"), 0u);
    EXPECT_EQ(form.at("clientSignature"), cloudwire::Signature(kSecret, kClientId, form.at("clientSalt")));
    EXPECT_TRUE(device->isLoggedIn());
    EXPECT_EQ(device->getSegment(), "7");
}

// The signature the service checks, worked out apart for a fixed salt: SHA-1 of the secret
// and the salt's bytes, hashed 999 times more, keys HMAC-SHA1 of the client id. The client's
// pairs match it for the salts it makes.
TEST(ClientSignature, MatchesTheSignatureTheServiceChecks)
{
    EXPECT_EQ(cloudwire::Signature("secret", "client", "00112233445566778899AABBCCDDEEFF01234567"),
              "E666B2606892F4DD860806798B76CDB417368847");
    for (const char* secret : {"secret", "", "a secret longer than the sixty-four bytes of one SHA-1 block ....."})
    {
        const auto [signature, salt] = bml::createClientSignature(secret, "client");
        EXPECT_EQ(signature, cloudwire::Signature(secret, "client", salt)) << secret;
    }
}

TEST_F(DeviceIdentity, EachLoginUsesANewSaltAndTheSameInstallationId)
{
    auto device = MakeDevice();
    device->login();
    MakeDevice()->login();
    const auto requests = service->AccessRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].at("clientSalt"), requests[1].at("clientSalt"));
    EXPECT_NE(requests[0].at("clientSignature"), requests[1].at("clientSignature"));
    EXPECT_EQ(requests[0].at("installationId"), requests[1].at("installationId"));
    // Both identifiers were made and written: the account's is the framework's installation id.
    util::RegistryAccessor accessor;
    EXPECT_EQ(util::RegistryAccessor::data()["id"].getString("accountUUID"), requests[0].at("installationId"));
    EXPECT_EQ(util::RegistryAccessor::data()["basalt"].getString("installationID"), requests[0].at("installationId"));
}

// The form's fields in their order: the first eleven always (an empty client version too),
// the last five only when not empty.
TEST_F(DeviceIdentity, CredentialsComeInOrderAndOnlyEmptyOptionalOnesAreLeftOut)
{
    const std::vector<std::string> always{"clientId",   "clientSignature", "clientSalt", "clientVersion",
                                          "persistentGuid", "installationId", "deviceType", "os",
                                          "osVersion",  "sdkVersion",      "basaltVersion"};
    const auto namesOf = [](const bml::NameValueList& parameters)
    {
        std::vector<std::string> names;
        for (const auto& [name, value] : parameters)
            names.push_back(name);
        return names;
    };

    bml::TalmorDeviceIdentity bare(service->BaseAddress(), kClientId, "", kSecret, "", "", "", "");
    bml::NameValueList parameters;
    bare.appendCredentials(parameters);
    std::vector<std::string> expected = always;
    expected.insert(expected.end(), {"distributionChannel", "utcOffset"});
    EXPECT_EQ(namesOf(parameters), expected);
    EXPECT_EQ(parameters[3].second, "");
    EXPECT_EQ(parameters[11].second, "Apple");

    bml::TalmorDeviceIdentity full(service->BaseAddress(), kClientId, "1.0", kSecret, "de_DE", "Store", "def", "b7");
    parameters.clear();
    full.appendCredentials(parameters);
    expected = always;
    expected.insert(expected.end(), {"distributionChannel", "locale", "utcOffset", "definition", "buildId"});
    EXPECT_EQ(namesOf(parameters), expected);
    EXPECT_EQ(parameters[12].second, "de_DE");
    EXPECT_EQ(parameters[14].second, "def");
}

TEST_F(DeviceIdentity, FailedLoginsReportStatusOrAnswerAndLeaveNoToken)
{
    EXPECT_EQ(loginFailure(*MakeDevice("wrong-secret")), "Login level 1 failure: 403 / 403");
    EXPECT_EQ(service->RejectedSignatures(), 1u);

    struct Case
    {
        CloudEndpointSwitch endpointSwitch;
        std::string failure;
    };
    const Case cases[] = {
        {{.status = 201}, "Login level 1 failure: 201 / 201"},
        {{.badJson = true}, "JSON parse error when parsing access response / -1"},
        {{.status = 500}, "Login level 1 failure: 500 / 500"},
    };
    for (const Case& c : cases)
    {
        service->SetSwitch(bml::cloudsettings::kAccessPath, {});
        auto loggedIn = MakeDevice();
        loggedIn->login();
        const std::string access = loggedIn->getAccessToken();
        const std::string refresh = loggedIn->getRefreshToken();
        service->SetSwitch(bml::cloudsettings::kAccessPath, c.endpointSwitch);
        auto device = MakeDevice();
        EXPECT_EQ(loginFailure(*device), c.failure);
        EXPECT_FALSE(device->isLoggedIn());
        // A failed login leaves the tokens of an earlier one as they were.
        EXPECT_EQ(loginFailure(*loggedIn), c.failure);
        EXPECT_TRUE(loggedIn->isLoggedIn());
        EXPECT_EQ(loggedIn->getAccessToken(), access);
        EXPECT_EQ(loggedIn->getRefreshToken(), refresh);
    }
}

TEST_F(DeviceIdentity, TokenIsRenewedTenMinutesBeforeItExpires)
{
    service->SetTokenLifetime(601);
    auto lasting = MakeDevice();
    const std::string token = lasting->acquireAccessToken(0);
    EXPECT_EQ(lasting->acquireAccessToken(0), token);
    EXPECT_EQ(service->IssuedTokens().size(), 1u);

    service->SetTokenLifetime(599);
    auto expiring = MakeDevice();
    const std::string first = expiring->acquireAccessToken(0);
    const std::string second = expiring->acquireAccessToken(0);
    EXPECT_NE(first, second);
    EXPECT_EQ(service->IssuedTokens().size(), 3u);
}

TEST_F(DeviceIdentity, ConcurrentCallersShareOneSlowLogin)
{
    service->SetSwitch(bml::cloudsettings::kAccessPath, CloudEndpointSwitch{.delayMilliseconds = 300});
    auto device = MakeDevice();
    std::string tokens[4];
    std::vector<std::thread> threads;
    for (std::string& token : tokens)
        threads.emplace_back([&device, &token] { token = device->acquireAccessToken(0); });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(service->IssuedTokens().size(), 1u);
    for (const std::string& token : tokens)
        EXPECT_EQ(token, service->IssuedTokens()[0]);
}

// Nothing of a login reaches the log: no client data, no secret, no token.
TEST_F(DeviceIdentity, ALoginWritesNoLogRecord)
{
    LogRecords records;
    lang::log::addListener(&records);
    auto device = MakeDevice();
    device->login();
    lang::log::removeListener(&records);
    ASSERT_TRUE(device->isLoggedIn());
    for (const lang::log::Record& record : records.records)
        ADD_FAILURE() << record.tag << ": " << record.message;
}

} // namespace
