/*
 * Plays the part of social networks for the manager and facade tests. A fake service records what
 * reaches it and keeps each request's handler in a queue until the test calls answer(), which
 * replies to the oldest one; login and logout instead finish inside the call and post a
 * notification. The fixture registers two service classes whose create functions build such fakes
 * and note their addresses by service name. A test therefore configures the manager first and
 * looks a fake up afterwards.
 */
#pragma once
// A social service the test answers by hand, and the fixture that registers fake Facebook
// and Twitter service classes with the manager.

#include "platform/gamekit/GameKit.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/social/SocialFacade.h"
#include "source/talmor/social/SocialServiceManager.h"
#include "platform/uikit/NotificationCenter.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

using bml::SocialServiceResponse;

// A service that answers each request when the test says so.
class FakeService : public bml::BaseSocialService
{
public:
    explicit FakeService(std::string name) : m_Name(std::move(name)) {}
    bool onOpenUrl(const std::string& url, bml::Social::AppLinkData*, const std::string&) override
    {
        // The URL is recorded even when the fake declines it, so a test can tell a service that
        // was asked from one that was skipped.
        opened.push_back(url);
        return takesUrls;
    }
    void onActivate(bool active) override { activations.push_back(active); }
    bool isLoggedIn() override { return loggedIn; }
    void loginWithParams(const Parameters& parameters, const LoginHandler& handler) override
    {
        loginParameters = parameters;
        ++logins;
        loggedIn = true;
        // The state changes before the notification goes out, so an observer that asks
        // isLoggedIn() already gets true. The caller's handler hears of the login last.
        UIKit::NotificationCenter::Default().Post(bml::kSocialServiceLoggedInNotification, this);
        if (handler)
            handler(std::string("fake-account"), std::nullopt);
    }
    void logout() override
    {
        // A repeated logout posts nothing: the notification marks the change from logged in to
        // logged out. unregister() takes the same path.
        if (!loggedIn)
            return;
        loggedIn = false;
        UIKit::NotificationCenter::Default().Post(bml::kSocialServiceDidLogoutNotification, this);
    }
    void unregister() override { logout(); }
    bool supportMultipleAccounts() override { return multipleAccounts; }
    bool isAccountAvailable() override { return accountAvailable; }
    void accessAccountWithCompletionHandler(const AccountsHandler& handler) override
    {
        // A refused call replaces the cached list with an empty one, so accounts from an earlier
        // granted call do not linger.
        cached = accessGranted ? accounts : std::vector<std::string>{};
        handler(cached, accessGranted, std::nullopt);
    }
    void startRequest(const std::shared_ptr<bml::SocialServiceRequest>& request, const ResponseHandler& handler) override
    {
        // The three containers grow in step, but answer() shortens only the queue of handlers. The
        // names and request objects stay as a full history that tests index from the start.
        requests.push_back(request->className());
        sent.push_back(request);
        waiting.push_back(handler);
    }
    std::string serviceName() const override { return m_Name; }
    std::string displayName() const override { return m_Name; }
    std::optional<std::string> preferredAccount() const override { return preferred; }
    void setPreferredAccount(const std::optional<std::string>& account) override { preferred = account; }
    std::vector<std::string> cachedAccounts() const override { return cached; }
    std::optional<UIKit::Color> brandColor() const override { return std::nullopt; }

    // Answers the oldest waiting request.
    void answer(std::shared_ptr<bml::SocialResult> result = nullptr, std::optional<bml::SocialError> error = std::nullopt)
    {
        // A failed ASSERT returns from this function, so front() is not read from an empty queue.
        // The calling test carries on after that.
        ASSERT_FALSE(waiting.empty());
        SocialServiceResponse response;
        response.serviceName = m_Name;
        response.result = std::move(result);
        response.error = std::move(error);
        response.socialNetworkReturnCode = 7;
        // The handler leaves the queue before it runs. It may start the next request, which adds a
        // new entry, and a test can then count what is waiting without the one just answered.
        ResponseHandler handler = waiting.front();
        waiting.pop_front();
        handler(response);
    }

    // A fake starts logged in, so a logout has an effect to observe without a login first.
    bool loggedIn = true;
    bool takesUrls = false;
    bool multipleAccounts = false;
    bool accountAvailable = true;
    bool accessGranted = true;
    std::vector<std::string> accounts;
    std::vector<std::string> cached;
    std::optional<std::string> preferred;
    int logins = 0;
    std::vector<std::string> opened;
    std::vector<bool> activations;
    std::vector<std::string> requests;
    std::vector<std::shared_ptr<bml::SocialServiceRequest>> sent;
    std::deque<ResponseHandler> waiting;
    Parameters loginParameters;

private:
    std::string m_Name;
};

class SocialTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The manager keeps its services for the process's life: one case per process.
        ASSERT_EQ(manager().getNumOfServices(), 0) << "run each case in a process of its own (as CTest does)";
        // The regular classes are registered first, so the fakes set afterwards take the place of
        // anything under the same two class names while others, such as the one behind Platform,
        // stay usable.
        bml::registerSocialServices();
        for (const char* cls : {"FacebookService", "TwitterService"})
        {
            const std::string name = std::string(cls) == "FacebookService" ? "Facebook" : "Twitter";
            bml::SocialServiceClass c;
            c.serviceName = [name] { return name; };
            c.create = [this, name]() -> std::unique_ptr<bml::BaseSocialService>
            {
                auto service = std::make_unique<FakeService>(name);
                // Ownership goes to the caller of create; the map keeps a bare pointer, valid for
                // as long as that owner keeps the service. Until a service has been created its
                // name has no entry.
                fakes[name] = service.get();
                return service;
            };
            bml::SocialServiceManager::registerServiceClass(cls, c);
        }
    }
    void TearDown() override
    {
        // The create functions hold a pointer to this fixture, so empty descriptors replace them
        // before the fixture is destroyed.
        bml::SocialServiceManager::registerServiceClass("FacebookService", {});
        bml::SocialServiceManager::registerServiceClass("TwitterService", {});
        GameKit::SetGameKitFactory(nullptr);
    }
    static bml::SocialServiceManager& manager() { return bml::SocialServiceManager::sharedInstance(); }
    // A few passes: an answer may be handed on once more before it reaches the caller.
    static void pump()
    {
        for (int i = 0; i < 3; ++i)
            bml::Cloud::update();
    }

    std::map<std::string, FakeService*> fakes;
};
