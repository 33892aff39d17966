#pragma once
// bml::ServiceManager: the one object through which managed code obtains the SDK's services.
// It makes the identity, analytics and network-time services at construction (each used once
// by the manager) and the others on request: one per kind, one per key (messaging name,
// notification token, friends object) or a new one each time (app tracking, friends, storage).
// A service whose use count falls back to zero is deleted and forgotten. Deleting the manager
// deletes no service. One thread at a time (the managed caller's).

#include "bindings/native/Service.h"
#include "source/talmor/apptrack/AppTrack.h"
#include "source/talmor/core/User.h"

#include <memory>
#include <string>
#include <vector>

namespace bml
{
class Friends;
class ServiceAds;
class ServiceAnalytics;
class ServiceAppTrack;
class ServiceAssets;
class ServiceFriends;
class ServiceFriendsCache;
class ServiceIdentity;
class ServiceLeaderboard;
class ServiceMailbox;
class ServiceMessaging;
class ServiceNetworkTime;
class ServiceNotifications;
class ServiceOfflineMatchmaker;
class ServiceOnlineMatchmaker;
class ServicePayment;
class ServiceStorage;
class ServiceTime;

class ServiceManager
{
public:
    struct Params
    {
        std::string serverUrl;
        std::string clientId;
        std::string clientVersion;
        std::string clientSecret;
        std::string distributionChannel;
    };

    explicit ServiceManager(const Params& params);
    ~ServiceManager();
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    ServiceAds* getAds();
    ServiceAnalytics* getAnalytics();
    ServiceAppTrack* getAppTrack(const AppTrack::Params& params);
    ServiceAssets* getAssets();
    ServiceFriends* getFriends(const std::vector<User::SocialNetwork>& socialNetworks);
    ServiceFriendsCache* getFriendsCache(Friends* friendsService);
    ServiceIdentity* getIdentity();
    ServiceLeaderboard* getLeaderboard();
    ServiceMailbox* getMailbox();
    ServiceMessaging* getMessaging(const std::string& name = "messaging");
    ServiceNotifications* getNotifications(const std::string& messageToken);
    ServiceOfflineMatchmaker* getOfflineMatchmaker();
    ServiceOnlineMatchmaker* getOnlineMatchmaker();
    // Mode 2: the payment with that provider and application-catalog choice, else a cloud
    // payment; any other mode: a local payment with that provider, else a new local one.
    ServicePayment* getPayment(int mode, const std::string& providerName, const std::string& catalog, bool cloud,
                               bool appCatalog);
    ServiceStorage* getStorage(int keyScope = 1);
    ServiceTime* getTime();
    ServiceNetworkTime* getNetworkTime();

    class Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

} // namespace bml
