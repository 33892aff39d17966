#pragma once
// Fixture for the account identity against the cloud stand-in: an identity for the
// stand-in's test client, the scripted login interface, event counters and a pump.

#include "Basalt/source/lang/Event.h"
#include "source/talmor/identity/Identity.h"
#include "tests/source/talmor/core/CloudStandIn.h"
#include "tests/source/talmor/identity/ScriptedLoginProvider.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IdentityStandInTest : public CloudStandInTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<bml::Identity> MakeIdentity();
    // Pumps the SDK's callbacks until done, or 30 s; one more pass after.
    static bool PumpUntil(const std::function<bool()>& done);
    // Pumps for a short while, at least one pass (for checking that nothing more arrives).
    static void PumpFor(int milliseconds);
    // The account's refresh token, stored where the identity looks for it.
    void StoreRefreshToken(const std::string& accountId);
    // A new stand-in account of that nick name, logged in through its refresh token.
    void LogInNewAccount(const char* nickName, std::string& accountId);

    // Callbacks of logins: "ok", or "fail <code> <message>", in order.
    std::vector<std::string> outcomes;
    bml::Identity::SuccessCallback Success();
    bml::Identity::FailureCallback Failure();

    int loggedIn = 0;
    int loggedOut = 0;
    std::vector<int> loginFailures;
    std::unique_ptr<bml::Identity> identity;
    std::unique_ptr<ScriptedLoginProvider::Scope> scripted;

private:
    std::vector<lang::Ptr<lang::event::Link>> m_Links;
};
