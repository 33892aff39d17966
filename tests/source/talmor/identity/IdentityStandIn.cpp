#include "tests/source/talmor/identity/IdentityStandIn.h"

#include "Runtime/Platform/PlatformFolders.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/CloudRegistry.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <thread>

void IdentityStandInTest::SetUp()
{
    // The identity prepares the framework's folders on first use: point them at scratch
    // folders first, so the fixture's own data folder set below is the one that counts.
    SetDocumentsPathOverride(MakeTestTempDir("identity-docs"));
    SetCachesPathOverride(MakeTestTempDir("identity-caches"));
    bml::Cloud::initialize("", "");
    CloudStandInTest::SetUp();
    scripted = std::make_unique<ScriptedLoginProvider::Scope>();
    m_Links.push_back(lang::event::listen(bml::identity::onLoggedIn, [this] { ++loggedIn; }));
    m_Links.push_back(lang::event::listen(bml::identity::onLoggedOut, [this] { ++loggedOut; }));
    m_Links.push_back(
        lang::event::listen(bml::identity::onLoginFailed, [this](int code) { loginFailures.push_back(code); }));
    // Overwrites whatever token an earlier test left in the store, before the identity is made.
    bml::SecretStore::set(bml::registrykeys::kRefreshToken, "");
    identity = MakeIdentity();
}

void IdentityStandInTest::TearDown()
{
    identity.reset();
    // Runs what is still posted while the listeners and the counters they write to exist.
    PumpFor(20);
    m_Links.clear();
    scripted.reset();
    CloudStandInTest::TearDown();
    SetDocumentsPathOverride("");
    SetCachesPathOverride("");
}

std::unique_ptr<bml::Identity> IdentityStandInTest::MakeIdentity()
{
    return std::make_unique<bml::Identity>(
        bml::Identity::Params{service->BaseAddress(), kClientId, "1.2.3", kSecret, "en_GB", "", "", "build-9"});
}

bool IdentityStandInTest::PumpUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < end)
    {
        bml::Cloud::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The extra pass can deliver more callbacks, so done is asked again: the result describes the
    // state after it, not the one that ended the loop.
    bml::Cloud::update();
    return done();
}

void IdentityStandInTest::PumpFor(int milliseconds)
{
    // At least one pass, however late this thread runs: what is already posted arrives.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do
    {
        bml::Cloud::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}

void IdentityStandInTest::StoreRefreshToken(const std::string& accountId)
{
    bml::SecretStore::set(bml::registrykeys::kRefreshToken, service->IssueRefreshToken(accountId));
}

bml::Identity::SuccessCallback IdentityStandInTest::Success()
{
    return [this] { outcomes.push_back("ok"); };
}

bml::Identity::FailureCallback IdentityStandInTest::Failure()
{
    return [this](int code, const std::string& message)
    { outcomes.push_back("fail " + std::to_string(code) + " " + message); };
}

// Returns nothing because the ASSERT macros need a void function; the new id comes back through
// accountId.
void IdentityStandInTest::LogInNewAccount(const char* nickName, std::string& accountId)
{
    CloudAccount account;
    account.nickName = nickName;
    accountId = service->AddAccount(account);
    StoreRefreshToken(accountId);
    // Earlier results stay in the list: with two recorded, this waits for a third and checks
    // outcomes[2].
    const size_t before = outcomes.size();
    identity->login(0, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return outcomes.size() > before; }));
    ASSERT_EQ(outcomes[before], "ok");
}
