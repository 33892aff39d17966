#include "source/talmor/friends/Friends.h"

#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/core/UserProfileRequest.h"
#include "source/talmor/core/Worker.h"
#include "source/talmor/identity/Identity.h"
#include "source/talmor/identity/JsonFriendListParser.h"

#include <atomic>
#include <list>
#include <map>
#include <mutex>

namespace bml
{
namespace friends
{

const lang::event::Event<void(User::SocialNetwork)> onSocialNetworkConnected;

namespace
{

Social::Service serviceOf(User::SocialNetwork network)
{
    return static_cast<Social::Service>(socialNetworkToService(network));
}

} // namespace

class FriendsImpl : public std::enable_shared_from_this<FriendsImpl>
{
public:
    struct SocialNetworkInfo
    {
        std::shared_ptr<SocialNetworkUser> connectUser;
        int state = 0; // 0 not connected, 1 connect under way, 2 connected
        User::SocialNetworkProfile profile;
        Friends::ConnectCallback onConnected;
        Friends::ConnectErrorCallback onConnectFailed;
    };

    FriendsImpl() : callbacks(CallbackBox::make()) {}

    // Takes the account identity, the social manager and the networks to check; bml::Exception
    // without a social manager.
    void initialize(IdentityLevel2* accountIdentity, Social* social, const std::vector<User::SocialNetwork>& configured)
    {
        if (social == nullptr)
            throw Exception("QuillonFriendsImpl::QuillonFriendsImpl: Invalid 'socialManager' argument.");
        identity = accountIdentity;
        identityOwner = accountIdentity;
        socialManager = social;
        friendsBase = std::make_unique<FriendsBase>(accountIdentity);
        socialNetworks = configured;
        pendingChecks = static_cast<int>(configured.size());
    }

    virtual ~FriendsImpl() = default;

    void start()
    {
        std::weak_ptr<FriendsImpl> weak = shared_from_this();
        links.push_back(lang::event::listen(connectResult,
                                            [weak](bool success, User::SocialNetwork network)
                                            {
                                                auto self = weak.lock();
                                                if (self && !self->closed)
                                                    self->onConnectResult(success, network);
                                            }));
        links.push_back(lang::event::listen(identity::onLoggedIn,
                                            [weak]
                                            {
                                                if (auto self = weak.lock())
                                                    self->updateSocialNetworks();
                                            }));
        links.push_back(lang::event::listen(Cloud::foregroundEvent,
                                            [weak]
                                            {
                                                auto self = weak.lock();
                                                if (self && self->identity->isLoggedIn())
                                                    self->updateSocialNetworks();
                                            }));
        configureSocialNetworks();
    }

    void configureSocialNetworks()
    {
        std::vector<Social::Service> services;
        for (User::SocialNetwork network : socialNetworks)
            services.push_back(serviceOf(network));
        socialManager->configure(services);
        if (identity->isLoggedIn())
            updateSocialNetworks();
    }

    void shutdown()
    {
        closed = true;
        callbacks->close();
        links.clear();
    }

    void endCheck()
    {
        if (pendingChecks > 0)
            --pendingChecks;
    }

    void updateSocialNetworks()
    {
        std::weak_ptr<FriendsImpl> weak = shared_from_this();
        for (User::SocialNetwork network : socialNetworks)
        {
            isConnected(
                network,
                [weak](User::SocialNetwork connected, const Friends::Profile& account, const Friends::Profile& social)
                {
                    if (auto self = weak.lock())
                        self->isConnectedInternally(connected, account, social);
                },
                [weak](User::SocialNetwork, const Friends::Profile&, const Friends::Profile&, Friends::IsConnectedError)
                {
                    if (auto self = weak.lock())
                        self->endCheck();
                });
        }
    }

    // A linked network whose user is logged in on the device is connected again.
    void isConnectedInternally(User::SocialNetwork network, const Friends::Profile&, const Friends::Profile&)
    {
        std::weak_ptr<FriendsImpl> weak = shared_from_this();
        connect(
            network,
            [weak](User::SocialNetwork, const Friends::Profile&)
            {
                if (auto self = weak.lock())
                    self->endCheck();
            },
            [weak](User::SocialNetwork, Friends::ConnectError)
            {
                if (auto self = weak.lock())
                    self->endCheck();
            });
    }

    Friends::Profile getAccountProfile(User::SocialNetwork network)
    {
        for (const Friends::Profile& profile : identity->getUserProfileCopy().getSocialNetworkProfiles())
            if (profile.socialNetwork == network)
                return profile;
        return Friends::Profile();
    }

    void isConnected(User::SocialNetwork network, const Friends::IsConnectedCallback& onConnected,
                     const Friends::IsConnectedErrorCallback& onError)
    {
        Friends::Profile account;
        account.socialNetwork = network;
        Friends::Profile social;
        social.socialNetwork = network;
        if (network == User::None)
        {
            if (onError)
                onError(network, account, social, Friends::IsConnectedError::InvalidSocialNetwork);
            return;
        }
        const Friends::Profile linked = getAccountProfile(network);
        if (linked.uid.empty())
        {
            if (onError)
                onError(network, account, social, Friends::NotLinked);
            return;
        }
        account = linked;
        if (!socialManager->isLoggedIn(serviceOf(network)))
        {
            if (onError)
                onError(network, account, social, Friends::NotLoggedIn);
            return;
        }
        std::weak_ptr<FriendsImpl> weak = shared_from_this();
        socialManager->getUserProfile(
            serviceOf(network),
            [weak, network, account, onConnected, onError](const Social::GetUserProfileResponse& answer)
            {
                auto self = weak.lock();
                if (!self || self->closed)
                    return;
                Friends::Profile social;
                social.socialNetwork = network;
                social.uid = answer.user.userId;
                social.avatarUrl = answer.user.profileImageURL;
                social.name = answer.user.name;
                if (account.uid != social.uid)
                {
                    if (onError)
                        onError(network, account, social, Friends::UserMismatch);
                }
                else if (onConnected)
                    onConnected(network, account, social);
            });
    }

    int getState(User::SocialNetwork network)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = networks.find(network);
        return found != networks.end() ? found->second.state : 0;
    }

    void connect(User::SocialNetwork network, const Friends::ConnectCallback& onConnected,
                 const Friends::ConnectErrorCallback& onError)
    {
        if (network == User::None)
        {
            if (onError)
                onError(network, Friends::ConnectError::InvalidSocialNetwork);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            SocialNetworkInfo& info = networks[network];
            if (info.state == 1)
            {
                if (onError)
                    onError(network, Friends::ConnectInProgress);
                return;
            }
            info.state = 1;
            setCallbacks(info, onConnected, onError);
        }
        std::weak_ptr<FriendsImpl> weak = shared_from_this();
        const Social::Service service = serviceOf(network);
        if (socialManager->isLoggedIn(service))
        {
            requestUserProfile(service);
            return;
        }
        socialManager->login(service,
                             [weak, service, network](bool ok, const std::string&)
                             {
                                 auto self = weak.lock();
                                 if (!self || self->closed)
                                     return;
                                 if (ok)
                                     self->requestUserProfile(service);
                                 else
                                     self->onConnectResult(false, network);
                             });
    }

    static void setCallbacks(SocialNetworkInfo& info, const Friends::ConnectCallback& onConnected,
                             const Friends::ConnectErrorCallback& onError)
    {
        info.onConnected = onConnected;
        info.onConnectFailed = onError;
    }

    void requestUserProfile(Social::Service service)
    {
        std::weak_ptr<FriendsImpl> weak = shared_from_this();
        socialManager->getUserProfile(service,
                                      [weak](const Social::GetUserProfileResponse& answer)
                                      {
                                          auto self = weak.lock();
                                          if (self && !self->closed)
                                              self->onUserProfile(answer);
                                      });
    }

    void onUserProfile(const Social::GetUserProfileResponse& answer)
    {
        const User::SocialNetwork network = serviceToSocialNetwork(answer.service);
        if (answer.result != 1)
        {
            onConnectResult(false, network);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            SocialNetworkInfo& info = networks[network];
            setConnectUser(info, network, answer);
            setProfile(info, Friends::Profile{network, answer.user.userId, answer.user.profileImageURL, answer.user.name});
        }
        std::weak_ptr<FriendsImpl> weak = shared_from_this();
        Social::GetFriendsRequest request;
        request.friendsType = Social::TypeIDOnly;
        socialManager->getFriends(request, answer.service,
                                  [weak](const Social::GetFriendsResponse& friendsAnswer)
                                  {
                                      auto self = weak.lock();
                                      if (self && !self->closed)
                                          self->onSocialNetworkFriends(friendsAnswer);
                                  });
    }

    // A worker still sending for the previous user keeps it until it is done.
    static void setConnectUser(SocialNetworkInfo& info, User::SocialNetwork network,
                               const Social::GetUserProfileResponse& answer)
    {
        info.connectUser = std::make_shared<SocialNetworkConnectUser>(network, answer);
    }

    static void setProfile(SocialNetworkInfo& info, const Friends::Profile& profile) { info.profile = profile; }

    void onSocialNetworkFriends(const Social::GetFriendsResponse& answer)
    {
        const User::SocialNetwork network = serviceToSocialNetwork(answer.service);
        if (answer.result != 1)
        {
            onConnectResult(false, network);
            return;
        }
        std::list<std::string> ids;
        for (const Social::User& user : answer.friends)
            ids.push_back(user.userId);
        std::shared_ptr<FriendsImpl> self = shared_from_this();
        runDetached([self, network, ids] { self->connectRequest(network, ids); });
    }

    // Worker thread; the result reaches the main thread through connectResult.
    void connectRequest(User::SocialNetwork network, const std::list<std::string>& ids)
    {
        std::shared_ptr<SocialNetworkUser> user;
        {
            std::lock_guard<std::mutex> lock(mutex);
            user = networks[network].connectUser;
        }
        bool ok = true;
        try
        {
            friendsBase->connectWithFriends(*user, ids);
            identity->refreshUserProfile();
        }
        catch (const Exception&)
        {
            ok = false;
        }
        lang::event::post(connectResult, ok, network);
    }

    void onConnectResult(bool success, User::SocialNetwork network)
    {
        Friends::ConnectCallback onConnected;
        Friends::ConnectErrorCallback onFailed;
        Friends::Profile profile;
        {
            std::lock_guard<std::mutex> lock(mutex);
            SocialNetworkInfo& info = networks[network];
            info.state = success ? 2 : 0;
            onConnected = info.onConnected;
            onFailed = info.onConnectFailed;
            profile = info.profile;
        }
        if (success)
        {
            if (onConnected)
                onConnected(network, profile);
            lang::event::post(onSocialNetworkConnected, network);
        }
        else if (onFailed)
            onFailed(network, Friends::ConnectFailed);
    }

    void disconnect(User::SocialNetwork network, const Friends::NetworkCallback& onDisconnected,
                    const Friends::NetworkCallback& onError)
    {
        socialManager->logout(serviceOf(network));
        std::shared_ptr<FriendsImpl> self = shared_from_this();
        runDetached([self, network, onDisconnected, onError]
                    { self->disconnectRequest(network, onDisconnected, onError); });
    }

    void disconnectRequest(User::SocialNetwork network, const Friends::NetworkCallback& onDisconnected,
                           const Friends::NetworkCallback& onError)
    {
        bool ok = false;
        try
        {
            IdentityRequest request("external/disconnect");
            NameValueList form;
            appendNameValue(form, "provider", socialNetworkToProvider(network));
            request.setBody(FormDataBody(form));
            HttpCloudClient client;
            const net::HttpResponse response = client.post(identity, request, 0);
            if (response.code == 200)
            {
                identity->refreshUserProfile();
                ok = true;
            }
        }
        catch (const Exception&)
        {
            ok = false;
        }
        const Friends::NetworkCallback& callback = ok ? onDisconnected : onError;
        callbacks->post(
            [callback, network]
            {
                if (callback)
                    callback(network);
            });
    }

    void getFriends(const Friends::FriendsCallback& onFriends, const Friends::FriendsErrorCallback& onError)
    {
        std::shared_ptr<FriendsImpl> self = shared_from_this();
        runDetached([self, onFriends, onError] { self->getFriendsRequest(onFriends, onError); });
    }

    void getFriendsRequest(const Friends::FriendsCallback& onFriends, const Friends::FriendsErrorCallback& onError)
    {
        auto fail = [this, &onError](Friends::GetFriendsError code)
        {
            callbacks->post(
                [onError, code]
                {
                    if (onError)
                        onError(code);
                });
        };
        try
        {
            IdentityRequest request("friends");
            HttpCloudClient client;
            const net::HttpResponse response = client.get(identity, request, 0);
            if (response.code != 200)
            {
                fail(Friends::UnexpectedResponse);
                return;
            }
            std::vector<User> list = parseUsers(response.body);
            if (!list.empty())
            {
                std::vector<std::string> ids;
                for (const User& user : list)
                    ids.push_back(user.accountId);
                const std::vector<User> found = UserProfileRequest(identity).searchUsers(ids);
                for (User& user : list)
                {
                    for (const User& match : found)
                    {
                        if (match.accountId == user.accountId)
                        {
                            user.avatarAssets = match.avatarAssets;
                            user.nickName = match.nickName;
                            break;
                        }
                    }
                }
            }
            callbacks->post(
                [onFriends, list]
                {
                    if (onFriends)
                        onFriends(list);
                });
        }
        catch (const Exception&)
        {
            fail(Friends::RequestFailed);
        }
    }

    IdentityLevel2* identity = nullptr;
    // Workers may outlive the caller's identity facade: they keep the identity alive.
    lang::Ptr<IdentityLevel2> identityOwner;
    Social* socialManager = nullptr;
    std::unique_ptr<FriendsBase> friendsBase;
    std::vector<User::SocialNetwork> socialNetworks;
    int pendingChecks = 0;
    std::mutex mutex;
    std::map<User::SocialNetwork, SocialNetworkInfo> networks;
    std::vector<lang::Ptr<lang::event::Link>> links;
    // Carries the end of a connect back to the main thread.
    const lang::event::Event<void(bool, User::SocialNetwork)> connectResult;
    std::shared_ptr<CallbackBox> callbacks;
    std::atomic<bool> closed{false};
};

} // namespace friends

SocialNetworkConnectUser::SocialNetworkConnectUser(User::SocialNetwork network,
                                                   const Social::GetUserProfileResponse& response)
    : m_Network(network), m_Response(response)
{
}

std::list<std::pair<std::string, std::string>> SocialNetworkConnectUser::getAttributes() const
{
    std::list<std::pair<std::string, std::string>> attributes;
    const std::pair<const char*, const std::string*> members[] = {
        {"accessToken", &m_Response.accessToken},
        {"clientId", &m_Response.appId},
        {"userId", &m_Response.user.userId},
        {"name", &m_Response.user.name},
        {"avatarUrl", &m_Response.user.profileImageURL},
    };
    for (const auto& [name, value] : members)
        if (!value->empty())
            attributes.emplace_back(name, *value);
    return attributes;
}

std::string SocialNetworkConnectUser::getProvider() const
{
    return socialNetworkToProvider(m_Network);
}

IdentityRequest FriendsBase::buildConnectRequest(const SocialNetworkConnectUser& user)
{
    util::JSON body;
    body["provider"] = user.getProvider();
    util::JSON attributes = util::JSON(util::JSON::Members());
    for (const auto& [name, value] : user.getAttributes())
        attributes[name] = value;
    body["externalAttributes"] = attributes;
    IdentityRequest request("external/connect");
    request.setBody(JsonBody(body));
    return request;
}

void FriendsBase::connectUser(const SocialNetworkUser& user)
{
    // Only connect users reach this (the service makes them from profile answers).
    const IdentityRequest request = buildConnectRequest(static_cast<const SocialNetworkConnectUser&>(user));
    HttpCloudClient client;
    client.post(m_Identity, request, 0);
}

void FriendsBase::connectWithFriends(const SocialNetworkUser& user, const std::list<std::string>& friendIds)
{
    connectUser(user);
    if (friendIds.empty())
        return;
    IdentityRequest request("friends");
    NameValueList form;
    for (const std::string& id : friendIds)
        appendNameValue(form, "networkId", id);
    appendNameValue(form, "networkProvider", user.getProvider());
    request.setBody(FormDataBody(form));
    HttpCloudClient client;
    client.post(m_Identity, request, 0);
}

class Friends::Impl : public friends::FriendsImpl
{
public:
    using friends::FriendsImpl::FriendsImpl;
    ~Impl() override = default;
};

Friends::Friends(Identity* identity, const std::vector<User::SocialNetwork>& socialNetworks)
{
    auto impl = std::make_shared<Impl>();
    if (identity == nullptr)
        throw Exception("QuillonFriendsImpl::QuillonFriendsImpl: Invalid 'identity' argument.");
    impl->initialize(identity->getIdentityLevel2(), swigSocialInstance(), socialNetworks);
    impl->start();
    m_Impl = std::move(impl);
}

Friends::~Friends()
{
    m_Impl->shutdown();
}

bool Friends::isInitialized() const
{
    return m_Impl->pendingChecks == 0;
}

void Friends::isConnected(User::SocialNetwork network, const IsConnectedCallback& onConnected,
                          const IsConnectedErrorCallback& onError)
{
    m_Impl->isConnected(network, onConnected, onError);
}

void Friends::connect(User::SocialNetwork network, const ConnectCallback& onConnected,
                      const ConnectErrorCallback& onError)
{
    m_Impl->connect(network, onConnected, onError);
}

void Friends::disconnect(User::SocialNetwork network, const NetworkCallback& onDisconnected,
                         const NetworkCallback& onError)
{
    m_Impl->disconnect(network, onDisconnected, onError);
}

void Friends::getFriends(const FriendsCallback& onFriends, const FriendsErrorCallback& onError)
{
    m_Impl->getFriends(onFriends, onError);
}

std::vector<User::SocialNetwork> Friends::getSocialNetworks() const
{
    return m_Impl->socialNetworks;
}

IdentityLevel2* Friends::getIdentity() const
{
    return m_Impl->identity;
}

std::string Friends::getPictureUrl(User::SocialNetwork network, const std::string& uid)
{
    return socialPictureUrl(network, uid);
}

} // namespace bml
