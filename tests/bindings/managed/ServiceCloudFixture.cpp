#include "tests/bindings/managed/ServiceCloudFixture.h"

#include "bindings/native/ServiceManager.h"
#include "bindings/native/Services.h"
#include "tests/support/ServiceManagerFields.h"

namespace BindingTest
{
namespace
{
class SignIn : public System::Object
{
    ZZ_CLASS(SignIn, System::Object);

public:
    static void OnLogin() { HeardLines().push_back("login"); }
    ZZ_METHOD(OnLogin);
    static void OnFailure(int32_t code, System::String*)
    {
        HeardLines().push_back("login failed " + std::to_string(code));
    }
    ZZ_METHOD(OnFailure);
};
} // namespace

std::vector<std::string>& HeardLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void ServiceCloudFixture::SetUp()
{
    static bool registered = false;
    if (!registered)
    {
        Managed::RegisterClass<SignIn>(TestImage());
        registered = true;
    }
    IdentityStandInTest::SetUp();
    Lines().clear();
    manager = MakeManager();
    identity = manager->GetIdentity();
}

Bml::ServiceManager* ServiceCloudFixture::MakeManager()
{
    Bml::ServiceManager_Params* params = Bml::ServiceManager_Params::New();
    params->set_ServerUrl(S(service->BaseAddress().c_str()));
    params->set_ClientId(S(kClientId));
    params->set_ClientVersion(S("1.2.3"));
    params->set_ClientSecret(S(kSecret));
    managers.push_back(Bml::ServiceManager::New(params));
    params->Dispose();
    return managers.back();
}

void ServiceCloudFixture::TearDown()
{
    for (Bml::ServiceManager* made : managers)
    {
        // Copied before Dispose, because the list is read through the native manager that the
        // proxy is about to give up.
        const std::vector<bml::Service*> services =
            ServiceManagerFields::Services(static_cast<bml::ServiceManager*>(Bml::ServiceManager::getCPtr(made)));
        made->Dispose();
        // The manager's services outlive it; the test deletes what it made.
        for (bml::Service* service : services)
            delete service;
    }
    managers.clear();
    IdentityStandInTest::TearDown();
    EXPECT_FALSE(Bml::SWIGPendingException::get_Pending()) << "an exception was left pending";
}

std::string ServiceCloudFixture::LogIn(Bml::ServiceIdentity* who)
{
    const std::string accountId = service->AddAccount(CloudAccount{});
    StoreRefreshToken(accountId);
    // Resizing back to this count drops the login line: a test that had heard 2 lines still has 2
    // afterwards and waits next with Hear(3).
    const size_t before = Lines().size();
    (who != nullptr ? who : identity)
        ->Login(Bml::Identity_LoginMethod{0}, Bind<SignIn, Bml::ServiceIdentity_LoginCallback>("OnLogin", 0),
                Bind<SignIn, Bml::ServiceIdentity_ErrorCallback>("OnFailure", 2));
    EXPECT_TRUE(Hear(before + 1));
    EXPECT_EQ(Lines().back(), "login");
    Lines().resize(before);
    return accountId;
}

bool ServiceCloudFixture::Hear(size_t n)
{
    return UpdateUntil([n] { return Lines().size() >= n; });
}

bool ServiceCloudFixture::UpdateUntil(const std::function<bool()>& done)
{
    return PumpUntil(
        [&done]
        {
            // Updating before the check lets a result delivered in this turn end the wait at once.
            Bml::Cloud::Update();
            return done();
        });
}

} // namespace BindingTest
