#pragma once
// The binding service objects the service manager hands out: each SDK module combined with
// the use-counted service base (the module is built first). Hooks are the targets callbacks
// bind to; here they do nothing, the directors forward them to managed code. Main thread.

#include "bindings/native/ServiceTime.h"
#include "source/talmor/ads/Ads.h"
#include "source/talmor/analytics/Analytics.h"
#include "source/talmor/apptrack/AppTrack.h"
#include "source/talmor/friends/Friends.h"
#include "source/talmor/friends/FriendsCache.h"
#include "source/talmor/identity/Identity.h"
#include "source/talmor/leaderboard/Leaderboard.h"
#include "source/talmor/matchmaking/OfflineMatchmaker.h"
#include "source/talmor/matchmaking/OnlineMatchmaker.h"
#include "source/talmor/messaging/Mailbox.h"
#include "source/talmor/messaging/Messaging.h"
#include "source/talmor/notifications/Notifications.h"
#include "source/talmor/payment/Payment.h"
#include "source/talmor/storage/Assets.h"
#include "source/talmor/storage/Storage.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bml
{
using ServiceListenerRef = std::weak_ptr<ServiceListener>;

// A module built from the identity alone.
template <class Module> class IdentityService : public Module, public Service
{
public:
    IdentityService(Identity* identity, const char* name, const ServiceListenerRef& listener)
        : Module(identity), Service(name, listener)
    {
    }
};

class ServiceAds : public IdentityService<Ads>
{
public:
    ServiceAds(Identity* identity, const ServiceListenerRef& listener)
        : IdentityService(identity, "ServiceAds", listener)
    {
    }

    // States are Ads::State values, results Ads::RewardResult values.
    virtual void callStateCallback(void*, const std::string&, int) {}
    virtual bool callLinkHandler(void*, const std::string&, const std::string&) { return false; }
    virtual void callRewardCallback(void*, const std::string&, int, const std::string&) {}
    virtual bool callRendererCallback(void*, const std::string&, const std::string&, const std::vector<unsigned char>&)
    {
        return false;
    }
    virtual void callSizeCallback(void*, const std::string&, int, int) {}
};

class ServiceAnalytics : public IdentityService<Analytics>
{
public:
    ServiceAnalytics(Identity* identity, const ServiceListenerRef& listener)
        : IdentityService(identity, "ServiceAnalytics", listener)
    {
    }
};

class ServiceAssets : public IdentityService<Assets>
{
public:
    ServiceAssets(Identity* identity, const ServiceListenerRef& listener)
        : IdentityService(identity, "ServiceAssets", listener)
    {
    }

    using Paths = std::map<std::string, std::string>;
    using Names = std::vector<std::string>;
    virtual void callLoadedCallback(void*, const Paths&) {}
    virtual void callProgressCallback(void*, const Paths&, const Names&, double, double) {}
    virtual void callInfoCallback(void*, const std::map<std::string, Assets::Info>&) {}
    // The code is an Assets::ErrorCode.
    virtual void callErrorCallback(void*, const Names&, const Names&, int, const std::string&) {}
};

class ServiceLeaderboard : public IdentityService<Leaderboard>
{
public:
    ServiceLeaderboard(Identity* identity, const ServiceListenerRef& listener)
        : IdentityService(identity, "ServiceLeaderboard", listener)
    {
    }

    // Codes are Leaderboard::ErrorCode values.
    virtual void callResultsCallback(void*, const std::vector<Leaderboard::Result>&) {}
    virtual void callSuccessCallback(void*) {}
    virtual void callResultCallback(void*, const Leaderboard::Result&) {}
    virtual void callErrorCallback(void*, int) {}
};

class ServiceMailbox : public IdentityService<Mailbox>
{
public:
    ServiceMailbox(Identity* identity, const ServiceListenerRef& listener)
        : IdentityService(identity, "ServiceMailbox", listener)
    {
    }

    // Codes are Mailbox::ErrorCode values, states Mailbox::StateType values.
    virtual void callSendErrorCallback(void*, int) {}
    virtual void callDeleteSuccessCallback(void*) {}
    virtual void callStateChangedCallback(void*, int) {}
    virtual void callSendSuccessCallback(void*) {}
    virtual void callMessagesReceivedCallback(void*, const std::vector<Message>&) {}
    virtual void callDeleteErrorCallback(void*, int) {}
};

class ServiceOfflineMatchmaker : public IdentityService<OfflineMatchmaker>
{
public:
    ServiceOfflineMatchmaker(Identity* identity, const ServiceListenerRef& listener)
        : IdentityService(identity, "ServiceOfflineMatchmaker", listener)
    {
    }

    // Results are OfflineMatchmaker::ResultCode values.
    virtual void callMatchUsersCallback(void*, int, const std::vector<std::string>&) {}
    virtual void callSetAttributesCallback(void*, int) {}
    virtual void callGetAttributesCallback(void*, int, const VariantMap&) {}
};

class ServiceOnlineMatchmaker : public IdentityService<OnlineMatchmaker>
{
public:
    ServiceOnlineMatchmaker(Identity* identity, const ServiceListenerRef& listener)
        : IdentityService(identity, "ServiceOnlineMatchmaker", listener)
    {
    }

    using Response = OnlineMatchmaker::Response;
    virtual void callLeaveLobbyCallback(void*, const Response&) {}
    virtual void callFetchLobbiesCallback(void*, const Response&, const std::vector<std::string>&) {}
    virtual void callJoinLobbyCallback(void*, const Response&, const std::vector<std::string>&, const std::string&) {}
};

class ServiceAppTrack : public AppTrack, public Service
{
public:
    ServiceAppTrack(Identity* identity, const AppTrack::Params& params, const ServiceListenerRef& listener)
        : AppTrack(identity, params), Service("ServiceAppTrack", listener)
    {
    }
};

class ServiceFriends : public Friends, public Service
{
public:
    ServiceFriends(Identity* identity, const std::vector<User::SocialNetwork>& networks,
                   const ServiceListenerRef& listener)
        : Friends(identity, networks), Service("ServiceFriends", listener)
    {
    }

    // Networks are User::SocialNetwork values, errors the Friends error codes.
    using Profile = User::SocialNetworkProfile;
    virtual void callConnectSuccessCallback(void*, int, const Profile&) {}
    virtual void callIsConnectedSuccessCallback(void*, int, const Profile&, const Profile&) {}
    virtual void callIsConnectedErrorCallback(void*, int, const Profile&, const Profile&, int) {}
    virtual void callGetFriendsErrorCallback(void*, int) {}
    virtual void callDisconnectSuccessCallback(void*, int) {}
    virtual void callGetFriendsSuccessCallback(void*, const std::vector<User>&) {}
    virtual void callDisconnectErrorCallback(void*, int) {}
    virtual void callConnectErrorCallback(void*, int, int) {}
};

class ServiceFriendsCache : public FriendsCache, public Service
{
public:
    ServiceFriendsCache(Friends* friendsService, const ServiceListenerRef& listener)
        : FriendsCache(friendsService), Service("ServiceFriendsCache", listener)
    {
    }

    virtual void callUpdatedCallback(void*) {}
};

class ServiceIdentity : public Identity, public Service
{
public:
    ServiceIdentity(const Identity::Params& params, const ServiceListenerRef& listener)
        : Identity(params), Service("ServiceIdentity", listener)
    {
    }

    // The handle identifies the managed delegate; it is never dereferenced.
    virtual void callNickNameErrorCallback(void*, const std::string&) {}
    virtual void callUserProfilesCallback(void*, const std::vector<User>&) {}
    virtual void callAccessTokenCallback(void*, const std::string&) {}
    virtual void callUserProfilesErrorCallback(void*, int, const std::string&) {}
    virtual void callLoginErrorCallback(void*, int, const std::string&) {}
    virtual void callUnregisterCallback(void*) {}
    virtual void callAccessTokenErrorCallback(void*, int, const std::string&) {}
    virtual void callUnregisterErrorCallback(void*, int, const std::string&) {}
    virtual void callLoginCallback(void*) {}
    virtual void callNickNameValidationCallback(void*, bool, const std::string&) {}
};

class ServiceMessaging : public Messaging, public Service
{
public:
    ServiceMessaging(Identity* identity, const std::string& serviceName, const ServiceListenerRef& listener)
        : Messaging(identity, serviceName), Service("ServiceMessaging", listener)
    {
    }

    // Codes are Messaging::ErrorCode values. Sent messages arrive as the request's own copies.
    virtual void callMessageSentCallback(void*, const Message&) {}
    virtual void callMessagesFetchedCallback(void*, const std::vector<Message>&) {}
    virtual void callActorHandleCallback(void*, const ActorHandle&) {}
    virtual void callFetchResponsesCallback(void*, const std::vector<FetchResponse>&) {}
    virtual void callMessageCallback(void*, const Message&) {}
    virtual void callMessagesCallback(void*, const std::vector<Message>&) {}
    virtual void callMessageListCallback(void*, const std::vector<Message>&) {}
    virtual void callVoidCallback(void*) {}
    virtual void callActorInfoCallback(void*, const ActorInfo&) {}
    virtual void callActorCreatedCallback(void*, const ActorHandle&) {}
    virtual void callErrorCallback(void*, int) {}
    virtual void callMessageDeletedCallback(void*) {}
};

class ServiceNotifications : public Notifications, public Service
{
public:
    ServiceNotifications(Identity* identity, const std::string& messageToken, const ServiceListenerRef& listener)
        : Notifications(identity, messageToken), Service("ServiceNotifications", listener)
    {
    }

    virtual void callSuccessCallback(void*) {}
    virtual void callErrorCallback(void*, int, const std::string&) {}
};

class ServiceNetworkTime : public NetworkTime, public Service
{
public:
    ServiceNetworkTime(IdentityBase* identity, const ServiceListenerRef& listener, const std::string& key)
        : NetworkTime(identity, key), Service("ServiceNetworkTime", listener)
    {
    }

    virtual void callTimeCallback(void*, long) {}
    virtual void callErrorCallback(void*, int, const std::string&) {}
};

// The service part first, the payment part after it (SWIGUpcast converts to it).
class ServicePayment : public Service, public Payment
{
public:
    // Cloud form: the application catalog when appCatalog is set.
    ServicePayment(Identity* identity, const std::string& catalog, const std::string& providerName, bool cloud,
                   bool appCatalog, const ServiceListenerRef& listener)
        : Service("ServicePayment", listener), Payment(identity, catalog, providerName, cloud, appCatalog ? 1 : 0)
    {
    }
    // Local form: products from the catalog text, no identity.
    ServicePayment(const std::string& catalog, const std::string& providerName, const ServiceListenerRef& listener)
        : Service("ServicePayment", listener), Payment(catalog, providerName)
    {
    }

    virtual void callConsumeSuccessCallback(void*, const std::string&) {}
    virtual void callStringCallback(void*, const std::string&) {}
    virtual void callVerifyRewardRuleSuccessCallback(void*, const std::string&, int) {}
    virtual void callSuccessCallback(void*, const std::string&) {}
    virtual void callConsumeErrorCallback(void*, int, const std::string&) {}
    virtual void callPurchaseStatusCallback(void*, const Payment::Info&) {}
    virtual void callReportRewardRuleSuccessCallback(void*, const std::string&) {}
    virtual void callPurchaseErrorCallback(void*, int, const Payment::Info&) {}
    virtual void callDeliverRewardRuleSuccessCallback(void*, const std::string&) {}
    virtual void callRedeemSuccessCallback(void*, const std::string&, const std::string&) {}
    virtual void callPurchaseSuccessCallback(void*, const Payment::Info&) {}
    virtual void callMoveErrorCallback(void*, int, const std::string&) {}
    virtual void callRedeemErrorCallback(void*, int, const std::string&) {}
    virtual void callErrorCallback(void*, int, const std::string&) {}
};

class ServiceStorage : public Storage, public Service
{
public:
    ServiceStorage(Identity* identity, int keyScope, const ServiceListenerRef& listener)
        : Storage(identity, keyScope), Service("ServiceStorage", listener)
    {
    }

    // Error codes are Storage::ErrorCode values. The resolver runs on the storage's worker.
    virtual void callErrorCallback(void*, const std::string&, int) {}
    virtual void callGetFromAccountsCallback(void*, const std::string&, const std::map<std::string, std::string>&) {}
    virtual std::string callResolveConflictCallback(void*, const std::string&, const std::string&,
                                                    const std::string&)
    {
        return std::string();
    }
    virtual void callGetCallback(void*, const std::string&, const std::string&) {}
    virtual void callSetErrorCallback(void*, const std::string&, int) {}
    virtual void callSetCallback(void*, const std::string&) {}
    virtual void callSetErrorWithValuesCallback(void*, const std::string&, int, const std::string&,
                                                const std::string&)
    {
    }
};

} // namespace bml
