// A test device registered through the managed proxy against the cloud stand-in: the SDK
// answers on the main thread inside Bml.Cloud.Update, through the test device's director,
// into the delegate the script passed.

#include "tests/bindings/managed/BindingFixture.h"

#include "source/talmor/core/CloudRegistry.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "tests/source/talmor/core/CloudStandIn.h"

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace BindingTest
{
namespace
{
// Registers test devices through the managed proxy and waits for the SDK's answers to reach a
// managed delegate. TestAccount holds a refresh token issued by the cloud service, and the proxy
// is built over that account. Bml::Cloud::Update is then pumped until Results::OnResult has put a
// 1 or a 0 into a shared list. The token has to be stored before the first registration, and the
// list cleared before its size is used as the sign that an answer came.
class TestAccount : public bml::IdentityLevel2
{
public:
    using IdentityLevel2::IdentityLevel2;
    std::string getRefreshTokenKey() override { return "binding-test-refresh"; }
    void throwLoginRequired() override { throw bml::TalmorLoginRequiredException("login required"); }
    void store(const std::string& token) { storeRefreshToken(token); }
};

// Keeps the answers in a static list, because the delegate is created without a target object and
// OnResult is static.
class Results : public System::Object
{
    ZZ_CLASS(Results, System::Object);

public:
    static inline std::vector<int> s_Results;
    static void OnResult(bool success) { s_Results.push_back(success ? 1 : 0); }
    ZZ_METHOD(OnResult);
};

class TestDeviceCloud : public CloudStandInTest
{
protected:
    static void SetUpTestSuite()
    {
        EnsureBindingRuntime();
        Managed::RegisterClass<Results>(TestImage());
    }

    // Pumps the SDK through the managed proxy until done or 10 s.
    static bool PumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            Bml::Cloud::Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asks once more after the loop, so a condition met by the last update still counts when
        // the deadline has passed.
        return done();
    }
};

TEST_F(TestDeviceCloud, RegistrationResultArrivesThroughTheDirector)
{
    bml::SecretStore::set("binding-test-refresh", "");
    const std::string accountId = service->AddAccount(CloudAccount{});
    lang::Ptr<bml::TalmorDeviceIdentity> device = MakeDevice();
    lang::Ptr<TestAccount> account(new TestAccount(device.get()));
    account->store(service->IssueRefreshToken(accountId));

    Bml::TestDevice* testDevice =
        Bml::TestDevice::New(Bml::Identity::Wrap(static_cast<bml::IdentityBase*>(account.get()), false));
    System::Delegate* callback =
        Managed::CreateDelegate(Managed::ClassOf<Bml::TestDevice_ResultCallback>(), nullptr,
                                Managed::FindMethod(Managed::ClassOf<Results>(), "OnResult", 1, 0));
    Results::s_Results.clear();
    // Read after the delegate is made and before the first registration, so only handles taken by
    // the registrations can lift the count above it.
    const int handles = Managed::GetGCHandleCount();
    testDevice->RegisterDevice(S("bench phone"), callback);
    EXPECT_TRUE(Results::s_Results.empty()) << "the result never arrives inside the call";
    ASSERT_TRUE(PumpUntil([] { return Results::s_Results.size() == 1; }));
    EXPECT_EQ(Results::s_Results[0], 1);
    EXPECT_EQ(service->TestDevices(), std::vector<std::string>{"bench phone"});

    // From here on this path answers with status 500, so the second registration reports false and
    // is stored as 0.
    service->SetSwitch("/session/1/apps/" + std::string(kClientId) + "/test_devices", {.status = 500});
    testDevice->RegisterDevice(S("second phone"), callback);
    ASSERT_TRUE(PumpUntil([] { return Results::s_Results.size() == 2; }));
    EXPECT_EQ(Results::s_Results[1], 0);
    // The SDK has let go of both function objects, and with them the callback handles.
    EXPECT_TRUE(PumpUntil([&] { return Managed::GetGCHandleCount() == handles; }));
    testDevice->Dispose();
}

} // namespace
} // namespace BindingTest
