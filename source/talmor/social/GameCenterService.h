#pragma once
// The social service of the platform's game network (service "Platform", shown as "Game
// Center") over platform/gamekit's local player: login, the player's profile and friends.
// GameKit's answers may come on any thread; the service hands them on on the pump thread.
// Main thread only.

#include "platform/gamekit/GameKit.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/social/BaseSocialService.h"

#include <memory>

namespace bml
{

class GameCenterService : public BaseSocialService
{
public:
    static SocialServiceClass serviceClass();
    static std::string className() { return "GameCenterService"; }
    static std::string classServiceName() { return Social::serviceToString(Social::Platform); }

    explicit GameCenterService(std::shared_ptr<GameKit::GameKitService> gameKit);
    ~GameCenterService() override;

    bool onOpenUrl(const std::string&, Social::AppLinkData*, const std::string&) override { return false; }
    void onActivate(bool) override {}
    bool isLoggedIn() override;
    void loginWithParams(const Parameters& parameters, const LoginHandler& handler) override;
    void logout() override {}
    void unregister() override { logout(); }
    bool supportMultipleAccounts() override { return false; }
    bool isAccountAvailable() override { return true; }
    void accessAccountWithCompletionHandler(const AccountsHandler&) override {}
    void startRequest(const std::shared_ptr<SocialServiceRequest>& request, const ResponseHandler& handler) override;
    std::string serviceName() const override { return m_ServiceName; }
    std::string displayName() const override { return "Game Center"; }
    std::optional<std::string> preferredAccount() const override { return m_PreferredAccount; }
    void setPreferredAccount(const std::optional<std::string>& account) override { m_PreferredAccount = account; }
    std::vector<std::string> cachedAccounts() const override { return {}; }
    std::optional<UIKit::Color> brandColor() const override { return std::nullopt; }

    // Calls the login handler with the local player's id, or error 2002 when not signed in.
    void onLoginHandler(const LoginHandler& handler);
    // The two requests and the three endings of a friends request.
    void getUserProfile(SocialServiceResponse response, const ResponseHandler& handler);
    void getFriends(const SocialGetFriendsRequest& request, SocialServiceResponse response, const ResponseHandler& handler);
    void onGetFriendsError(SocialServiceResponse response, const ResponseHandler& handler);
    void onGetFriendsTypeIDOnly(const std::vector<std::string>& ids, SocialServiceResponse response,
                                const ResponseHandler& handler);
    void onGetFriendsTypeIDAndName(const std::vector<GameKit::Player>& players, SocialServiceResponse response,
                                   const ResponseHandler& handler);

private:
    // Shows the platform's sign-in screen, animated, on the top view controller; false when
    // the platform gives no screen.
    bool presentSignInScreen();

    std::shared_ptr<GameKit::GameKitService> m_GameKit;
    std::string m_ServiceName;
    std::optional<std::string> m_PreferredAccount;
    // The sign-in screen last presented; kept alive while it may be on screen.
    std::shared_ptr<UIKit::ViewController> m_SignInScreen;
    // GameKit's completions reach the service through it; those that arrive after the
    // service went are dropped.
    CallbackGuard m_Answers;
};

} // namespace bml
