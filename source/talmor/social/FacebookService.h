#pragma once
// The social service of the social network ("Facebook") over platform/social's client:
// login through the client's session with read permissions, the user's profile, sharing
// (link, status, score, video as a link), friend pages and application requests, and the
// network's opened URLs (only the application's own scheme, with an http(s) target). The
// client's answers come back on the pump thread. Main thread only.

#include "source/talmor/core/Callbacks.h"
#include "source/talmor/social/BaseSocialService.h"

#include <map>
#include <memory>

namespace SocialKit
{
struct GraphResponse;
}

namespace bml
{

class FacebookService : public BaseSocialService
{
public:
    static SocialServiceClass serviceClass();
    static std::string classServiceName() { return Social::serviceToString(Social::Facebook); }
    static bool isCompatibleWithFacebookSdk();
    static std::string facebookAvatarImageURLFromUserId(const std::string& userId);
    static int sharingTypeFromAction(const std::string& action) { return action == "video.watches" ? 1 : 0; }

    FacebookService();
    ~FacebookService() override;

    bool onOpenUrl(const std::string& url, Social::AppLinkData* data, const std::string& sourceApplication) override;
    void onActivate(bool active) override;
    bool isLoggedIn() override;
    void loginWithParams(const Parameters& parameters, const LoginHandler& handler) override;
    void logout() override;
    void unregister() override { logout(); }
    bool supportMultipleAccounts() override { return false; }
    bool isAccountAvailable() override { return true; }
    void accessAccountWithCompletionHandler(const AccountsHandler& handler) override;
    void startRequest(const std::shared_ptr<SocialServiceRequest>& request, const ResponseHandler& handler) override;
    std::string serviceName() const override { return m_ServiceName; }
    std::string displayName() const override { return m_DisplayName; }
    std::optional<std::string> preferredAccount() const override { return m_PreferredAccount; }
    void setPreferredAccount(const std::optional<std::string>& account) override { m_PreferredAccount = account; }
    std::vector<std::string> cachedAccounts() const override { return m_CachedAccounts; }
    std::optional<UIKit::Color> brandColor() const override { return m_BrandColor; }

    static void parseUrl(const std::string& url, Social::AppLinkData* data);

    void openSessionWithAllowLoginUI(bool allowLoginUI, const LoginHandler& handler, const Parameters& parameters);
    // The signed-in user's profile from the account the last access read.
    std::shared_ptr<SocialUserProfile> getUserProfile() const;
    void getUserProfile(SocialServiceResponse response, const ResponseHandler& handler);
    void share(const SocialSharingRequest& request, SocialServiceResponse response, const ResponseHandler& handler);
    void startShare(const SocialSharingRequest& request, SocialServiceResponse response, const ResponseHandler& handler);
    void shareVideoRequest(const SocialSharingRequest& request, SocialServiceResponse response,
                           const ResponseHandler& handler);
    void shareScoreRequest(const SocialSharingRequest& request, SocialServiceResponse response,
                           const ResponseHandler& handler);
    void shareLinkRequest(const SocialSharingRequest& request, SocialServiceResponse response,
                          const ResponseHandler& handler);
    void shareStatusRequest(const SocialSharingRequest& request, SocialServiceResponse response,
                            const ResponseHandler& handler);
    void getFriends(const SocialGetFriendsRequest& request, SocialServiceResponse response, const ResponseHandler& handler);
    void sendAppRequest(const SocialAppRequest& request, SocialServiceResponse response, const ResponseHandler& handler);
    bool hasPublishPermission() const;
    // The post a share made: none without an answer, the answer's "id" as its post id.
    static std::shared_ptr<SocialSharingResult> sharingResultFromResult(const SocialKit::GraphResponse& answer);
    // On the main thread: hands a share's outcome to the handler.
    void invokeSocialServiceRequestHandler(const ResponseHandler& handler, SocialServiceResponse response,
                                           const std::shared_ptr<SocialSharingResult>& result,
                                           const std::optional<SocialError>& error);
private:
    struct UserProfile
    {
        std::string id;
        std::string name;
        std::string username;
    };
    // A share's graph post; its failure is logged with errorNote when given.
    void postShare(const std::string& path, const std::vector<std::pair<std::string, std::string>>& params,
                   SocialServiceResponse response, const ResponseHandler& handler, const char* errorNote = nullptr);

    std::string m_ServiceName;
    std::string m_DisplayName;
    std::optional<std::string> m_PreferredAccount;
    std::optional<UIKit::Color> m_BrandColor;
    std::vector<std::string> m_CachedAccounts;
    std::optional<UserProfile> m_FbUserProfile;
    // The frictionless recipients of the current application request: the dialog's
    // "frictionless" field, as this platform's dialog keeps the recipients itself.
    bool m_FbRecipientCache = false;
    // Parameters kept for the user; nothing reads or writes them.
    std::map<std::string, std::string> m_UserParams;
    // The network's answers reach the service through it; those that arrive after the
    // service went are dropped.
    CallbackGuard m_Answers;
};

} // namespace bml
