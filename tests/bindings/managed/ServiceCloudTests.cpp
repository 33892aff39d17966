// Services obtained from a managed service manager against the cloud stand-in: the identity
// logs in and reports its failures through its service's director, inside Bml.Cloud.Update.

#include "tests/bindings/managed/BindingFixture.h"

#include "bindings/native/ServiceManager.h"
#include "bindings/native/Services.h"
#include "source/talmor/core/CloudRegistry.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"

#include <string>
#include <vector>

namespace BindingTest
{
namespace
{
const std::string kSessionPath = "/session/1/apps/sdk-test-client/sessions";

class Heard : public System::Object
{
    ZZ_CLASS(Heard, System::Object);

public:
    static inline std::vector<std::string> s_Lines;
    static void OnLogin() { s_Lines.push_back("login"); }
    ZZ_METHOD(OnLogin);
    static void OnFailure(int32_t code, System::String* message)
    {
        s_Lines.push_back("fail " + std::to_string(code) + " " + Managed::ToUtf8(message));
    }
    ZZ_METHOD(OnFailure);
    static void OnToken(System::String* token) { s_Lines.push_back("token " + Managed::ToUtf8(token)); }
    ZZ_METHOD(OnToken);
    static void OnResult(bool success) { s_Lines.push_back(success ? "registered" : "refused"); }
    ZZ_METHOD(OnResult);
};

class ServiceCloud : public IdentityStandInTest
{
protected:
    static void SetUpTestSuite()
    {
        EnsureBindingRuntime();
        Managed::RegisterClass<Heard>(TestImage());
    }
    void SetUp() override
    {
        IdentityStandInTest::SetUp();
        Heard::s_Lines.clear();
        Bml::ServiceManager_Params* params = Bml::ServiceManager_Params::New();
        params->set_serverUrl(S(service->BaseAddress().c_str()));
        params->set_clientId(S(kClientId));
        params->set_clientVersion(S("1.2.3"));
        params->set_clientSecret(S(kSecret));
        manager = Bml::ServiceManager::New(params);
        identity = manager->GetIdentity();
        services = static_cast<bml::ServiceManager*>(Bml::ServiceManager::getCPtr(manager))->getServices();
    }
    void TearDown() override
    {
        manager->Dispose();
        // The manager's services outlive it; the test deletes what it made.
        for (bml::Service* made : services)
            delete made;
        IdentityStandInTest::TearDown();
    }

    template <class D> static System::Delegate* Make(const char* method, int arguments)
    {
        return D::New(nullptr, Managed::FindMethod(Managed::ClassOf<Heard>(), method, arguments, 0));
    }
    // Pumps through the managed update until n lines were heard.
    static bool Hear(size_t n)
    {
        return PumpUntil([n] {
            Bml::Cloud::Update();
            return Heard::s_Lines.size() >= n;
        });
    }

    Bml::ServiceManager* manager = nullptr;
    Bml::ServiceIdentity* identity = nullptr;
    std::vector<bml::Service*> services;
};

TEST_F(ServiceCloud, IdentityFromTheManagerLogsInAndFetchesItsToken)
{
    identity->Login(0, Make<Bml::ServiceIdentity_LoginCallback>("OnLogin", 0),
                    Make<Bml::ServiceIdentity_LoginErrorCallback>("OnFailure", 2));
    EXPECT_TRUE(Heard::s_Lines.empty()) << "results arrive only in an update";
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Heard::s_Lines, std::vector<std::string>{"login"});
    EXPECT_TRUE(identity->IsLoggedIn());
    EXPECT_EQ(service->Count(kSessionPath), 1u);
    EXPECT_EQ(Managed::ToUtf8(identity->GetServerUrl()), service->BaseAddress());

    const std::string token = Managed::ToUtf8(identity->GetAccessToken());
    EXPECT_FALSE(token.empty());
    identity->FetchAccessToken(Make<Bml::ServiceIdentity_AccessTokenCallback>("OnToken", 1));
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Heard::s_Lines[1], "token " + token);
}

TEST_F(ServiceCloud, IdentityFailuresCarryTheirCodes)
{
    services = static_cast<bml::ServiceManager*>(Bml::ServiceManager::getCPtr(manager))->getServices();
    service->SetSwitch(kSessionPath, {.status = 401});
    identity->Login(0, Make<Bml::ServiceIdentity_LoginCallback>("OnLogin", 0),
                    Make<Bml::ServiceIdentity_LoginErrorCallback>("OnFailure", 2));
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Heard::s_Lines[0].rfind("fail 401 ", 0), 0u) << Heard::s_Lines[0];

    // Access-token failures map the server's answer onto the identity's error codes.
    const std::pair<int, int> cases[] = {{403, 2}, {412, 3}, {500, 5}};
    for (const auto& [status, code] : cases)
    {
        service->SetSwitch(kSessionPath, {.status = status});
        Heard::s_Lines.clear();
        identity->FetchAccessToken(Make<Bml::ServiceIdentity_AccessTokenCallback>("OnToken", 1),
                                   Make<Bml::ServiceIdentity_AccessTokenErrorCallback>("OnFailure", 2));
        ASSERT_TRUE(Hear(1)) << status;
        EXPECT_EQ(Heard::s_Lines[0].rfind("fail " + std::to_string(code) + " ", 0), 0u) << Heard::s_Lines[0];
    }

    // Without an error callback a failure reaches nobody.
    Heard::s_Lines.clear();
    identity->FetchAccessToken(Make<Bml::ServiceIdentity_AccessTokenCallback>("OnToken", 1));
    PumpFor(300);
    Bml::Cloud::Update();
    EXPECT_TRUE(Heard::s_Lines.empty());
}

TEST_F(ServiceCloud, TestDeviceOfTheManagersIdentityRegisters)
{
    std::string accountId = service->AddAccount(CloudAccount{});
    StoreRefreshToken(accountId);
    identity->Login(0, Make<Bml::ServiceIdentity_LoginCallback>("OnLogin", 0),
                    Make<Bml::ServiceIdentity_LoginErrorCallback>("OnFailure", 2));
    ASSERT_TRUE(Hear(1));
    ASSERT_EQ(Heard::s_Lines[0], "login");

    Bml::TestDevice* testDevice = Bml::TestDevice::New(identity);
    System::Delegate* callback = Make<Bml::TestDevice_ResultCallback>("OnResult", 1);
    const int handles = Managed::GetGCHandleCount();
    testDevice->RegisterDevice(S("bench phone"), callback);
    EXPECT_EQ(Heard::s_Lines.size(), 1u) << "the result never arrives inside the call";
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Heard::s_Lines[1], "registered");
    EXPECT_EQ(service->TestDevices(), std::vector<std::string>{"bench phone"});

    service->SetSwitch("/session/1/apps/" + std::string(kClientId) + "/test_devices", {.status = 500});
    testDevice->RegisterDevice(S("second phone"), callback);
    ASSERT_TRUE(Hear(3));
    EXPECT_EQ(Heard::s_Lines[2], "refused");
    // The SDK has let go of both function objects, and with them the callback handles.
    EXPECT_TRUE(PumpUntil([&] { return Managed::GetGCHandleCount() == handles; }));
    testDevice->Dispose();
}

} // namespace
} // namespace BindingTest
