#pragma once
// The microblogging service ("Twitter") over the system's accounts of that network: log-in
// by access to those accounts and a preferred one (both kept in the user defaults),
// status updates, friend-id pages and the user profile with its access token from the
// reverse-authentication exchange. Post and user ids are kept as text. Requests go out
// signed for the system account; the answers come back on the pump thread. Main thread.

#include "platform/social/Accounts.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/social/BaseSocialService.h"

#include <map>
#include <memory>

namespace bml
{

class TwitterService : public BaseSocialService
{
public:
    static SocialServiceClass serviceClass();
    static std::string classServiceName() { return Social::serviceToString(Social::Twitter); }
    static constexpr const char* kKeyLoggedIn = "twitter_logged_in";
    static constexpr const char* kKeyPreferredAccount = "twitter_preferred_account";
    static constexpr const char* kStatusesUpdatePath = "/1.1/statuses/update.json";
    static constexpr const char* kFriendsPath = "/1.1/friends/ids.json";

    TwitterService();
    ~TwitterService() override;

    bool onOpenUrl(const std::string&, Social::AppLinkData*, const std::string&) override { return false; }
    void onActivate(bool) override {}
    bool isLoggedIn() override { return m_LoggedIn; }
    void loginWithParams(const Parameters& parameters, const LoginHandler& handler) override;
    void logout() override;
    void unregister() override { logout(); }
    bool supportMultipleAccounts() override { return true; }
    bool isAccountAvailable() override;
    void accessAccountWithCompletionHandler(const AccountsHandler& handler) override;
    void startRequest(const std::shared_ptr<SocialServiceRequest>& request, const ResponseHandler& handler) override;
    std::string serviceName() const override { return m_ServiceName; }
    std::string displayName() const override { return m_ServiceName; }
    std::optional<std::string> preferredAccount() const override { return m_PreferredAccount; }
    void setPreferredAccount(const std::optional<std::string>& account) override;
    std::vector<std::string> cachedAccounts() const override { return m_CachedAccounts; }
    std::optional<UIKit::Color> brandColor() const override { return UIKit::Color::FromRGB255(0, 172, 237); }

    void updatePreferredAccount(const std::vector<SocialKit::SocialAccount>& accounts);
    static std::shared_ptr<SocialUserProfile> createUserProfile(const std::map<std::string, std::string>& values,
                                                                const std::optional<std::string>& preferredAccount);
    // Writes the log-in state and the preferred account (removed when there is none).
    void updateUserDefaults();

    // The system's request type its requests go out under, and the account store with its
    // account type for this network.
    static constexpr const char* kRequestServiceType = "com.apple.social.twitter";
    std::optional<std::string> requestServiceType() const { return std::string(kRequestServiceType); }
    static SocialKit::AccountStore& accountStore() { return SocialKit::AccountStore::Default(); }
    static std::string accountType() { return SocialKit::kTwitterAccountType; }
    std::string keyLoggedIn() const { return kKeyLoggedIn; }
    std::string keyPreferredAccount() const { return kKeyPreferredAccount; }
    // The endpoints on the network's API host (the microblog settings' base address).
    std::string statusesUpdateAPI() const;
    std::string friendsAPI() const;
    // The profile built for each account description; kept while the service lives.
    const std::map<std::string, std::shared_ptr<SocialUserProfile>>& userProfiles() const { return m_UserProfiles; }

private:
    void fail(const std::optional<SocialError>& error, const LoginHandler& handler);
    void share(const SocialSharingRequest& request, SocialServiceResponse response, const SocialKit::SocialAccount& account,
               const ResponseHandler& handler);
    void getFriends(const SocialGetFriendsRequest& request, SocialServiceResponse response,
                    const SocialKit::SocialAccount& account, const ResponseHandler& handler);
    void getUserProfile(SocialServiceResponse response, const SocialKit::SocialAccount& account,
                        const ResponseHandler& handler);

    std::string m_ServiceName;
    std::optional<std::string> m_PreferredAccount;
    std::vector<std::string> m_CachedAccounts;
    bool m_LoggedIn = false;
    std::map<std::string, std::shared_ptr<SocialUserProfile>> m_UserProfiles;
    // The system's answers reach the service through it; those that arrive after the
    // service went are dropped.
    CallbackGuard m_Answers;
};

} // namespace bml
