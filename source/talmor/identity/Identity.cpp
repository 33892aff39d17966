#include "source/talmor/identity/Identity.h"

#include "Basalt/source/lang/Log.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/CloudRegistry.h"
#include "source/talmor/core/Configuration.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/PlatformPaths.h"
#include "source/talmor/core/ProfileDocuments.h"
#include "source/talmor/core/ServerLogger.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/core/Worker.h"
#include "source/talmor/identity/LoginProviders.h"
#include "source/talmor/identity/LoginUI.h"
#include "source/talmor/identity/SocialNetworkLoginProvider.h"

namespace bml
{
namespace identity
{

const lang::event::Event<void()> onLoggedIn;
const lang::event::Event<void(int)> onLoginFailed;
const lang::event::Event<void()> onLoggedOut;

int mapErrorCode(int code)
{
    if (code == 401 || code == 403)
        return Identity::AccessDenied;
    if (code == 412)
        return Identity::AccountNotVerified;
    return Identity::LoginFailed;
}

IdentityImpl::IdentityImpl(TalmorDeviceIdentity* device, Social* social)
    : IdentityLevel2(device), m_DeviceOwner(device), m_Social(social),
      m_Configuration(std::make_unique<Configuration>(device)), m_Callbacks(CallbackBox::make())
{
    Cloud::initialize("", "");
    m_Configuration->loadConfigrationFromCache();
}

IdentityImpl::~IdentityImpl()
{
    m_Callbacks->close();
}

void IdentityImpl::shutdown()
{
    m_Callbacks->close();
    m_LoginUI.reset();
    m_SocialLoginProvider.reset();
}

void IdentityImpl::post(const std::function<void()>& call)
{
    m_Callbacks->post(call);
}

std::string IdentityImpl::getRefreshTokenKey()
{
    return registrykeys::kRefreshToken;
}

void IdentityImpl::throwLoginRequired()
{
    throw TalmorLoginRequiredException("Missing or invalid refresh token, automatic login not available");
}

void IdentityImpl::callOnFailure(int code, const std::string& message)
{
    FailureCallback failure;
    {
        std::lock_guard<std::mutex> lock(m_FailureMutex);
        if (m_FailureReported)
            return;
        m_FailureReported = true;
        failure = m_FailureCallback;
    }
    if (failure)
        post([failure, code, message] { failure(code, message); });
}

void IdentityImpl::startLogin(const FailureCallback& failure)
{
    std::lock_guard<std::mutex> lock(m_FailureMutex);
    m_FailureCallback = failure;
    m_FailureReported = false;
}

void IdentityImpl::finishLogin(const SuccessCallback& success)
{
    if (success)
        post(success);
}

void IdentityImpl::login(int method, const SuccessCallback& success, const FailureCallback& failure)
{
    startLogin(failure);
    lang::Ptr<IdentityImpl> self(this);
    if (SocialNetworkLoginProvider::getSocialNetwork(method) != Social::None)
    {
        if (!m_SocialLoginProvider)
            m_SocialLoginProvider = std::make_unique<SocialNetworkLoginProvider>(this, m_Social);
        m_SocialLoginProvider->login(method,
                                     [self, success](bool ok, const Tokens& tokens)
                                     {
                                         if (!ok)
                                         {
                                             self->callOnFailure(Identity::LoginFailed, "Failed to login");
                                             return;
                                         }
                                         runDetached([self, tokens, success] {
                                                         self->onSocialNetworkLoggedIn(tokens, success, false, nullptr);
                                                     });
                                     });
        return;
    }
    runDetached([self, method, success, failure] { self->loginRequest(method, success, failure); });
}

void IdentityImpl::loginRequest(int /*method*/, const SuccessCallback& success, const FailureCallback& /*failure*/)
{
    try
    {
        login();
        finishLogin(success);
    }
    catch (const Exception& e)
    {
        callOnFailure(e.getCode(), e.what());
    }
}

void IdentityImpl::login()
{
    lang::Mutex::Lock lock(getMutex());
    if (isLoggedIn())
        return;
    IdentityBase::updateTokens(Tokens(storedRefreshToken(), ""));
    sessionLoginAttempt();
}

void IdentityImpl::sessionLoginAttempt()
{
    const std::string url = getServerUrl() + "/session/1/apps/" + getClientId() + "/sessions";
    NameValueList credentials;
    m_DeviceOwner->appendCredentials(credentials);
    util::JSON access = util::JSON(util::JSON::Members());
    for (const auto& [name, value] : credentials)
        access[name] = value;
    util::JSON refresh = util::JSON(util::JSON::Members());
    const std::string refreshToken = getRefreshToken();
    refresh["token"] = refreshToken.empty() ? util::JSON() : util::JSON(refreshToken);
    m_SentWithoutRefreshToken = refreshToken.empty();
    util::JSON body;
    body["access"] = access;
    body["refresh"] = refresh;
    Request request(url);
    request.setBody(JsonBody(body));
    const net::HttpResponse response = HttpClient::instance().post(request);
    switch (response.code)
    {
    case 200:
    {
        Tokens tokens;
        UserProfile profile;
        std::string profileText;
        try
        {
            util::JSON answer;
            answer.parse(response.body);
            tokens = Tokens(answer);
            const util::JSON& profileDocument = answer.get("profile");
            profile = parseUserProfile(profileDocument);
            m_Configuration->readConfiguration(answer.get("config"));
            profileText = profileDocument.toString();
        }
        catch (const lang::Exception&)
        {
            throw Exception("Login failed: Invalid response string", -1);
        }
        updateTokens(tokens);
        CloudRegistry::setValue(registrykeys::kProfilePrefix + getProfileKey(), profileText);
        setUserProfile(profile);
        lang::event::post(onLoggedIn);
        const std::string level = m_Configuration->get("device.logLevel");
        if (!level.empty())
            ServerLogger::getInstance(this).setLevel(level);
        return;
    }
    case 400:
        callOnFailure(Identity::InvalidClientCredentials, "Client credentials are not valid");
        break;
    case 401:
        storeRefreshToken("");
        invalidateRefreshToken();
        if (!m_SentWithoutRefreshToken)
        {
            sessionLoginAttempt();
            return;
        }
        break;
    case 403:
        callOnFailure(Identity::AccessDenied, response.body);
        break;
    case 412:
        callOnFailure(Identity::AccountNotVerified, response.body);
        break;
    default:
        break;
    }
    lang::event::post(onLoginFailed, response.code);
    throw Exception("Login failed: " + response.body, response.code);
}

void IdentityImpl::onSocialNetworkLoggedIn(const Tokens& tokens, const SuccessCallback& success, bool fromInterface,
                                           const FailureCallback& failure)
{
    try
    {
        const UserProfile before = getUserProfileCopy();
        const int typeBefore = getAccountType();
        fetchUserProfile(tokens.accessToken);
        updateTokens(tokens);
        const UserProfile after = getUserProfileCopy();
        if (typeBefore == 0 && before.getPublicAccountId() == after.getPublicAccountId() && getAccountType() == 1)
            resetAccountUuid();
        lang::event::post(onLoggedIn);
        finishLogin(success);
    }
    catch (const Exception& e)
    {
        lang::event::post(onLoginFailed, e.getCode());
        if (!fromInterface)
        {
            callOnFailure(Identity::LoginFailed, "Failed to login");
            return;
        }
        const int code = e.getCode();
        if (failure)
            post([failure, code] { failure(code, "Unable to fetch user profile"); });
    }
}

void IdentityImpl::loginWithUI(int view, const SuccessCallback& success, const FailureCallback& failure)
{
    m_LoginUI.reset();
    startLogin(failure);
    lang::Ptr<IdentityImpl> self(this);
    auto completion = [self, success, failure](Tokens* delivered)
    {
        std::unique_ptr<Tokens> owned(delivered);
        if (!owned)
            return;
        // The profile fetch is network work: it runs on a worker, not here.
        const Tokens tokens = *owned;
        runDetached([self, tokens, success, failure]
                    { self->onSocialNetworkLoggedIn(tokens, success, true, failure); });
    };
    auto closed = [self, failure]
    {
        if (failure)
            self->post([failure] { failure(Identity::UserCancelled, "User cancelled login"); });
    };
    m_LoginUI = std::make_unique<QuillonLoginUI>(this, completion, closed, SignIn);
    m_LoginUI->displayView(view == Identity::SignInView ? SignIn : Register);
}

int IdentityImpl::getAccountType()
{
    const UserProfile profile = getUserProfileCopy();
    if (profile.getPublicAccountId().empty())
        return 2;
    if (!profile.getEmail().empty() || !profile.getSocialNetworkProfile().uid.empty())
        return 1;
    return 0;
}

void IdentityImpl::logout()
{
    const int service = socialNetworkToService(getUserProfileCopy().getSocialNetworkProfile().socialNetwork);
    if (service != Social::None)
        m_Social->logout(static_cast<Social::Service>(service));
    IdentityLevel2::logout();
    lang::event::post(onLoggedOut);
}

} // namespace identity

Identity::Impl::~Impl() = default;

Identity::Identity(const Params& params) : m_Callbacks(CallbackBox::make())
{
    const std::string channel =
        params.distributionChannel.empty() ? getDefaultDistributionChannel() : params.distributionChannel;
    auto* device =
        new TalmorDeviceIdentity(params.serverUrl, params.clientId, params.clientVersion, params.clientSecret,
                                 params.locale, channel, params.definition, params.buildId);
    m_Impl = new Impl(device, swigSocialInstance());
}

Identity::~Identity()
{
    m_Callbacks->close();
    m_Impl->shutdown();
}

void Identity::login(int method, const SuccessCallback& success, const FailureCallback& failure)
{
    m_Impl->login(method, success, failure);
}

void Identity::loginWithUI(int view, const SuccessCallback& success, const FailureCallback& failure)
{
    m_Impl->loginWithUI(view, success, failure);
}

void Identity::logout()
{
    m_Impl->logout();
}

void Identity::unregister(const SuccessCallback& success, const FailureCallback& failure)
{
    m_Impl->unregister(success, failure);
}

void Identity::getUserProfiles(const std::vector<std::string>& accountIds,
                               const std::function<void(const std::vector<User>&)>& success,
                               const FailureCallback& failure)
{
    m_Impl->getUserProfiles(accountIds, success, failure);
}

void Identity::validateNickname(const std::string& nickName, bool checkUnique,
                                const std::function<void(bool, const std::string&)>& result,
                                const std::function<void(const std::string&)>& error)
{
    m_Impl->validateNickname(nickName, checkUnique, result, error);
}

int Identity::getAccountType()
{
    return m_Impl->getAccountType();
}

User* Identity::getUser()
{
    return m_Impl->getUser();
}

std::string Identity::getUserNickName()
{
    return m_Impl->getUserProfileCopy().getNickName();
}

std::string Identity::getPublicAccountId()
{
    return m_Impl->getUserProfileCopy().getPublicAccountId();
}

std::string Identity::getNickName()
{
    return m_Impl->getUserProfileCopy().getNickName();
}

std::string Identity::getAvatarPath(int size)
{
    // The identity's own profile: only it knows the downloaded files.
    return m_Impl->getAvatarPath(size);
}

const UserProfile& Identity::getUserProfile()
{
    return m_Impl->getUserProfile();
}

IdentityBase* Identity::getIdentityBase()
{
    return m_Impl.get();
}

IdentityLevel2* Identity::getIdentityLevel2()
{
    return m_Impl.get();
}

IdentityLevel1* Identity::getIdentityLevel1()
{
    return m_Impl->getLevel1Identity();
}

bool Identity::isLoggedIn()
{
    return m_Impl->isLoggedIn();
}

std::string Identity::getAccessToken()
{
    return m_Impl->getAccessToken();
}

std::string Identity::getSegment()
{
    return m_Impl->getSegment();
}

std::string Identity::getServerUrl()
{
    return m_Impl->getServerUrl();
}

std::string Identity::getDistributionChannel()
{
    return m_Impl->getDistributionChannel();
}

std::string Identity::getConfigurationValue(const std::string& key)
{
    return m_Impl->getConfiguration()->get(key);
}

void Identity::fetchAccessToken(const std::function<void(std::string)>& success,
                                const std::function<void(ErrorCode, const std::string&)>& failure)
{
    if (!success)
        return;
    lang::Ptr<identity::IdentityImpl> impl = m_Impl;
    std::shared_ptr<CallbackBox> box = m_Callbacks;
    runDetached([impl, box, success, failure]
                {
                    try
                    {
                        const std::string token = impl->acquireAccessToken(IdentityBase::Level2Only);
                        box->post([success, token] { success(token); });
                    }
                    catch (const Exception& e)
                    {
                        if (!failure)
                            return;
                        const auto code = static_cast<ErrorCode>(identity::mapErrorCode(e.getCode()));
                        const std::string message = e.what();
                        box->post([failure, code, message] { failure(code, message); });
                    }
                });
}

} // namespace bml
