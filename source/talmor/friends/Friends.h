#pragma once
// bml::Friends: links the player's social-network accounts to the logged-in account at the
// identity service ("external/connect" with the network's friends uploaded to "friends"),
// tells whether a network is linked, unlinks it ("external/disconnect"), and fetches the
// account's friends completed from the profile search. It re-checks every configured
// network at start-up, after each account login and on return to the foreground.
// Main thread. Social-manager answers are expected on the main thread; server work runs
// on worker threads, and every result of theirs reaches the main thread through the pump,
// never after the service's destruction.

#include "Basalt/source/lang/Event.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/core/User.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bml
{

class Identity;
class IdentityLevel2;
class IdentityRequest;
class SocialNetworkUser;
class SocialNetworkConnectUser;

namespace friends
{
// A network has just been connected.
extern const lang::event::Event<void(User::SocialNetwork)> onSocialNetworkConnected;
// The same event under the name the online services listen to.
inline const lang::event::Event<void(User::SocialNetwork)>& socialNetworkConnected = onSocialNetworkConnected;
class FriendsImpl;
} // namespace friends

class Friends
{
public:
    // Both error enumerations have an InvalidSocialNetwork, so each keeps its enumerators in
    // a scope of its own: ConnectError::InvalidSocialNetwork, IsConnectedError::InvalidSocialNetwork.
    // The other enumerators are also reachable straight under Friends.
    struct ConnectErrors
    {
        enum ConnectError : int32_t
        {
            InvalidSocialNetwork = 1,
            ConnectInProgress = 2,
            ConnectFailed = 3,
        };
    };
    struct IsConnectedErrors
    {
        enum IsConnectedError : int32_t
        {
            InvalidSocialNetwork = 1,
            NotLinked = 2,
            NotLoggedIn = 3,
            UserMismatch = 4,
        };
    };
    using ConnectError = ConnectErrors::ConnectError;
    using IsConnectedError = IsConnectedErrors::IsConnectedError;
    static constexpr ConnectError ConnectInProgress = ConnectError::ConnectInProgress;
    static constexpr ConnectError ConnectFailed = ConnectError::ConnectFailed;
    static constexpr IsConnectedError NotLinked = IsConnectedError::NotLinked;
    static constexpr IsConnectedError NotLoggedIn = IsConnectedError::NotLoggedIn;
    static constexpr IsConnectedError UserMismatch = IsConnectedError::UserMismatch;
    enum GetFriendsError : int32_t
    {
        UnexpectedResponse = 1,
        RequestFailed = 2,
    };

    using Profile = User::SocialNetworkProfile;
    using IsConnectedCallback = std::function<void(User::SocialNetwork, const Profile& account, const Profile& social)>;
    using IsConnectedErrorCallback =
        std::function<void(User::SocialNetwork, const Profile& account, const Profile& social, IsConnectedError)>;
    using ConnectCallback = std::function<void(User::SocialNetwork, const Profile& profile)>;
    using ConnectErrorCallback = std::function<void(User::SocialNetwork, ConnectError)>;
    using NetworkCallback = std::function<void(User::SocialNetwork)>;
    using FriendsCallback = std::function<void(const Users&)>;
    using FriendsErrorCallback = std::function<void(GetFriendsError)>;

    // bml::Exception for a null identity or no social manager.
    Friends(Identity* identity, const std::vector<User::SocialNetwork>& socialNetworks);
    virtual ~Friends();
    Friends(const Friends&) = delete;
    Friends& operator=(const Friends&) = delete;

    // True once every configured network was checked once.
    virtual bool isInitialized() const;
    virtual void isConnected(User::SocialNetwork network, const IsConnectedCallback& onConnected,
                             const IsConnectedErrorCallback& onError);
    virtual void connect(User::SocialNetwork network, const ConnectCallback& onConnected,
                         const ConnectErrorCallback& onError);
    virtual void disconnect(User::SocialNetwork network, const NetworkCallback& onDisconnected,
                            const NetworkCallback& onError);
    virtual void getFriends(const FriendsCallback& onFriends, const FriendsErrorCallback& onError);
    virtual std::vector<User::SocialNetwork> getSocialNetworks() const;
    virtual IdentityLevel2* getIdentity() const;

    // The network's default picture address of a user.
    static std::string getPictureUrl(User::SocialNetwork network, const std::string& uid);
    // The same address under the name the binding layer uses.
    static std::string getProfilePictureUrl(User::SocialNetwork network, const std::string& uid)
    {
        return getPictureUrl(network, uid);
    }

    // The service's implementation and nothing more.
    class Impl;

private:
    std::shared_ptr<friends::FriendsImpl> m_Impl;
};

// The network user a connect registers: its attributes and provider text.
class SocialNetworkUser
{
public:
    virtual ~SocialNetworkUser() = default;
    virtual std::list<std::pair<std::string, std::string>> getAttributes() const = 0;
    virtual std::string getProvider() const = 0;
};

// The user of a network's profile answer.
class SocialNetworkConnectUser : public SocialNetworkUser
{
public:
    SocialNetworkConnectUser(User::SocialNetwork network, const Social::GetUserProfileResponse& response);
    // accessToken, clientId, userId, name, avatarUrl: each only when not empty.
    std::list<std::pair<std::string, std::string>> getAttributes() const override;
    std::string getProvider() const override;

private:
    User::SocialNetwork m_Network;
    Social::GetUserProfileResponse m_Response;
};

// Sends the server requests of a connect; blocks; throws bml::Exception.
class FriendsBase
{
public:
    explicit FriendsBase(IdentityLevel2* identity) : m_Identity(identity) {}
    // "external/connect" for the user (a connect user); the answer is not read.
    void connectUser(const SocialNetworkUser& user);
    IdentityRequest buildConnectRequest(const SocialNetworkConnectUser& user);
    // connectUser, then the friends' ids to "friends" when there are any.
    void connectWithFriends(const SocialNetworkUser& user, const std::list<std::string>& friendIds);

private:
    IdentityLevel2* m_Identity;
};

} // namespace bml
