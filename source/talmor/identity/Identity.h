#pragma once
// bml::Identity: the player's account as the cloud SDK sees it. Every cloud service signs
// its requests with getIdentityBase. It logs in through the session service with the
// refresh token kept on the device, through a social network, or through the login
// interface; it runs account operations (profile search, nick-name check, unregister);
// it posts bml::identity::onLoggedIn, onLoginFailed and onLoggedOut. Call it on the main
// thread; network work runs on worker threads, and every callback runs on the main thread
// inside bml::Cloud::update, never after the identity's destruction.

#include "Basalt/source/lang/Event.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/core/User.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bml
{

class CallbackBox;
class Configuration;
class QuillonLoginUI;
class Social;
class SocialNetworkLoginProvider;

namespace identity
{

extern const lang::event::Event<void()> onLoggedIn;
extern const lang::event::Event<void(int)> onLoginFailed;
extern const lang::event::Event<void()> onLoggedOut;

using SuccessCallback = std::function<void()>;
using FailureCallback = std::function<void(int code, const std::string& message)>;

class IdentityImpl : public IdentityLevel2
{
public:
    // Takes the device identity over.
    IdentityImpl(TalmorDeviceIdentity* device, Social* social);
    ~IdentityImpl() override;

    // The session login ("session/1/apps/<client>/sessions"), on the calling thread.
    void login() override;
    // Logs out of the current social network too, then posts onLoggedOut.
    void logout() override;
    std::string getRefreshTokenKey() override;
    [[noreturn]] void throwLoginRequired() override;

    void login(int method, const SuccessCallback& success, const FailureCallback& failure);
    void loginWithUI(int view, const SuccessCallback& success, const FailureCallback& failure);
    // 2 no account, 1 registered (e-mail or social network), 0 guest.
    int getAccountType();

    void getUserProfiles(const std::vector<std::string>& accountIds,
                         const std::function<void(const std::vector<User>&)>& success, const FailureCallback& failure);
    void validateNickname(const std::string& nickName, bool checkUnique,
                          const std::function<void(bool valid, const std::string& message)>& result,
                          const std::function<void(const std::string& message)>& error);
    void unregister(const SuccessCallback& success, const FailureCallback& failure);

    Configuration* getConfiguration() const { return m_Configuration.get(); }
    // Drops every pending callback and the login interface; the owner calls it on the
    // main thread before letting go (workers may keep the object alive a while).
    void shutdown();

    // Posts to the main thread unless shut down.
    void post(const std::function<void()>& call);

private:
    // The session login on a worker; the method is not looked at, failures go through
    // callOnFailure to the login's failure callback.
    void loginRequest(int method, const SuccessCallback& success, const FailureCallback& failure);
    // Worker-thread halves of the account operations above.
    void getUserProfilesRequest(const std::vector<std::string>& accountIds,
                                const std::function<void(const std::vector<User>&)>& success,
                                const FailureCallback& failure);
    void validateNicknameRequest(const std::string& nickName, bool checkUnique,
                                 const std::function<void(bool valid, const std::string& message)>& result,
                                 const std::function<void(const std::string& message)>& error);
    void unregisterRequest(const SuccessCallback& wrapper, const FailureCallback& failure);
    void onSocialNetworkLoggedIn(const Tokens& tokens, const SuccessCallback& success, bool fromInterface,
                                 const FailureCallback& failure);
    void callOnFailure(int code, const std::string& message);
    // Posts the success callback. The login's failure callback stays: a later renewal that
    // is refused still reports to it, once per login.
    void finishLogin(const SuccessCallback& success);
    void startLogin(const FailureCallback& failure);
    void sessionLoginAttempt();

    lang::Ptr<TalmorDeviceIdentity> m_DeviceOwner;
    std::unique_ptr<QuillonLoginUI> m_LoginUI;
    std::mutex m_FailureMutex;
    FailureCallback m_FailureCallback;
    bool m_FailureReported = false;
    std::unique_ptr<SocialNetworkLoginProvider> m_SocialLoginProvider;
    Social* m_Social;
    std::unique_ptr<Configuration> m_Configuration;
    bool m_SentWithoutRefreshToken = false;
    std::shared_ptr<CallbackBox> m_Callbacks;
};

// Maps a failure code of a request to the identity's error codes: 401 and 403 to 2, 412 to
// 3, anything else to 5.
int mapErrorCode(int code);

} // namespace identity

class Identity
{
public:
    struct Params
    {
        std::string serverUrl;
        std::string clientId;
        std::string clientVersion;
        std::string clientSecret;
        std::string locale;
        std::string distributionChannel;
        std::string definition;
        std::string buildId;
    };

    enum LoginMethod : int
    {
        KakaoTalk = 2,
        Facebook = 3,
        Platform = 4,
        Weibo = 5,
    };

    enum LoginView : int
    {
        SignInView = 1,
    };

    enum ErrorCode : int
    {
        UserCancelled = 1,
        AccessDenied = 2,
        AccountNotVerified = 3,
        InvalidClientCredentials = 4,
        LoginFailed = 5,
    };

    using SuccessCallback = identity::SuccessCallback;
    using FailureCallback = identity::FailureCallback;

    explicit Identity(const Params& params);
    ~Identity();
    Identity(const Identity&) = delete;
    Identity& operator=(const Identity&) = delete;

    // Methods 2 to 5 log in through their social network, any other through the session.
    void login(int method, const SuccessCallback& success, const FailureCallback& failure);
    // View 1 opens the sign-in view, any other the registration view.
    void loginWithUI(int view, const SuccessCallback& success, const FailureCallback& failure);
    void showLoginUI(int view, const SuccessCallback& success, const FailureCallback& failure)
    {
        loginWithUI(view, success, failure);
    }
    void logout();
    void unregister(const SuccessCallback& success, const FailureCallback& failure);
    void getUserProfiles(const std::vector<std::string>& accountIds,
                         const std::function<void(const std::vector<User>&)>& success, const FailureCallback& failure);
    void validateNickname(const std::string& nickName, bool checkUnique,
                          const std::function<void(bool valid, const std::string& message)>& result,
                          const std::function<void(const std::string& message)>& error);
    void validateNickName(const std::string& nickName, bool checkUnique,
                          const std::function<void(bool valid, const std::string& message)>& result,
                          const std::function<void(const std::string& message)>& error)
    {
        validateNickname(nickName, checkUnique, result, error);
    }
    int getAccountType();
    int getAccountState() { return getAccountType(); }
    // The session's user record and its nick name.
    User* getUser();
    std::string getUserNickName();
    std::string getPublicAccountId();
    std::string getNickName();
    std::string getAvatarPath(int size);
    const UserProfile& getUserProfile();
    IdentityBase* getIdentityBase();
    IdentityLevel2* getIdentityLevel2();
    IdentityLevel1* getIdentityLevel1();
    bool isLoggedIn();
    std::string getAccessToken();
    std::string getSegment();
    std::string getServerUrl();
    std::string getDistributionChannel();
    std::string getConfigurationValue(const std::string& key);
    std::string getConfiguration(const std::string& key) { return getConfigurationValue(key); }
    // The access token (logging in when needed) on a worker; error codes as mapErrorCode.
    void fetchAccessToken(const std::function<void(std::string token)>& success,
                          const std::function<void(ErrorCode code, const std::string& message)>& failure);

    // The facade's implementation: the account identity and nothing more.
    class Impl : public identity::IdentityImpl
    {
    public:
        using identity::IdentityImpl::IdentityImpl;
        ~Impl() override;
    };

private:
    lang::Ptr<identity::IdentityImpl> m_Impl;
    std::shared_ptr<CallbackBox> m_Callbacks;
};

} // namespace bml
