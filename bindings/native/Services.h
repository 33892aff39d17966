#pragma once
// The binding service objects the service manager hands out: each SDK module combined with
// the use-counted service base (the module is built first). Hooks are the targets callbacks
// bind to; each takes first the callback's handle, typed as a pointer to the callback's
// function object and never dereferenced. Here they do nothing, the directors forward them
// to managed code. Main thread.

#include "bindings/BmlHookNames.h"
#include "bindings/native/BindingRuntime.h"
#include "bindings/native/ServiceTime.h"
#include "source/talmor/ads/Ads.h"
#include "source/talmor/analytics/Analytics.h"
#include "source/talmor/apptrack/AppTrack.h"
#include "source/talmor/friends/Friends.h"
#include "source/talmor/friends/FriendsCache.h"
#include "source/talmor/identity/Identity.h"
#include "source/talmor/identity/NetworkTime.h"
#include "source/talmor/leaderboard/Leaderboard.h"
#include "source/talmor/matchmaking/OfflineMatchmaker.h"
#include "source/talmor/matchmaking/OnlineMatchmaker.h"
#include "source/talmor/messaging/Mailbox.h"
#include "source/talmor/messaging/Messaging.h"
#include "source/talmor/notifications/Notifications.h"
#include "source/talmor/payment/Payment.h"
#include "source/talmor/storage/Assets.h"
#include "source/talmor/storage/Storage.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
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

private:
    // Marks the module part as a service's own, which the entry points check before they
    // bind a callback to this object's hooks.
    Swig::ServicePartLink m_PartLink{static_cast<const Module*>(this)};
};

class ServiceAds : public IdentityService<Ads>
{
public:
    ServiceAds(Identity* identity, const ServiceListenerRef& listener)
        : IdentityService(identity, "ServiceAds", listener)
    {
    }

    virtual void callStateCallback(std::function<void(const std::string&, Ads::State)>*, const std::string&, Ads::State)
    {
    }
    virtual bool callLinkHandler(std::function<bool(const std::string&, const std::string&)>*, const std::string&,
                                 const std::string&)
    {
        return false;
    }
    virtual void callRewardCallback(std::function<void(const std::string&, Ads::RewardResult, const std::string&)>*,
                                    const std::string&, Ads::RewardResult, const std::string&)
    {
    }
    virtual bool callRendererCallback(
        std::function<bool(const std::string&, const std::string&, const std::vector<unsigned char>&)>*,
        const std::string&, const std::string&, const std::vector<unsigned char>&)
    {
        return false;
    }
    virtual void callSizeCallback(std::function<void(const std::string&, int, int)>*, const std::string&, int, int) {}

    BML_INVOKE_NAMES_ServiceAds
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
    virtual void callLoadedCallback(std::function<void(const Paths&)>*, const Paths&) {}
    virtual void callProgressCallback(std::function<void(const Paths&, const Names&, double, double)>*, const Paths&,
                                      const Names&, double, double)
    {
    }
    virtual void callInfoCallback(std::function<void(const std::map<std::string, Assets::Info>&)>*,
                                  const std::map<std::string, Assets::Info>&)
    {
    }
    virtual void
    callErrorCallback(std::function<void(const Names&, const Names&, Assets::ErrorCode, const std::string&)>*,
                      const Names&, const Names&, Assets::ErrorCode, const std::string&)
    {
    }

    BML_INVOKE_NAMES_ServiceAssets
};

class ServiceLeaderboard : public IdentityService<Leaderboard>
{
public:
    ServiceLeaderboard(Identity* identity, const ServiceListenerRef& listener)
        : IdentityService(identity, "ServiceLeaderboard", listener)
    {
    }

    virtual void callResultsCallback(std::function<void(const std::vector<Leaderboard::Result>&)>*,
                                     const std::vector<Leaderboard::Result>&)
    {
    }
    virtual void callSuccessCallback(std::function<void()>*) {}
    virtual void callResultCallback(std::function<void(const Leaderboard::Result&)>*, const Leaderboard::Result&) {}
    virtual void callErrorCallback(std::function<void(Leaderboard::ErrorCode)>*, Leaderboard::ErrorCode) {}

    BML_INVOKE_NAMES_ServiceLeaderboard
};

class ServiceMailbox : public IdentityService<Mailbox>
{
public:
    ServiceMailbox(Identity* identity, const ServiceListenerRef& listener)
        : IdentityService(identity, "ServiceMailbox", listener)
    {
    }

    virtual void callSendErrorCallback(std::function<void(Mailbox::ErrorCode)>*, Mailbox::ErrorCode) {}
    virtual void callDeleteSuccessCallback(std::function<void()>*) {}
    virtual void callStateChangedCallback(std::function<void(Mailbox::StateType)>*, Mailbox::StateType) {}
    virtual void callSendSuccessCallback(std::function<void()>*) {}
    virtual void callMessagesReceivedCallback(std::function<void(const std::vector<Message>&)>*,
                                              const std::vector<Message>&)
    {
    }
    virtual void callDeleteErrorCallback(std::function<void(Mailbox::ErrorCode)>*, Mailbox::ErrorCode) {}

    BML_INVOKE_NAMES_ServiceMailbox
};

class ServiceOfflineMatchmaker : public IdentityService<OfflineMatchmaker>
{
public:
    ServiceOfflineMatchmaker(Identity* identity, const ServiceListenerRef& listener)
        : IdentityService(identity, "ServiceOfflineMatchmaker", listener)
    {
    }

    using ResultCode = OfflineMatchmaker::ResultCode;
    virtual void callMatchUsersCallback(std::function<void(ResultCode, const std::vector<std::string>&)>*, ResultCode,
                                        const std::vector<std::string>&)
    {
    }
    virtual void callSetAttributesCallback(std::function<void(ResultCode)>*, ResultCode) {}
    virtual void callGetAttributesCallback(std::function<void(ResultCode, const VariantMap&)>*, ResultCode,
                                           const VariantMap&)
    {
    }

    BML_INVOKE_NAMES_ServiceOfflineMatchmaker
};

class ServiceOnlineMatchmaker : public IdentityService<OnlineMatchmaker>
{
public:
    ServiceOnlineMatchmaker(Identity* identity, const ServiceListenerRef& listener)
        : IdentityService(identity, "ServiceOnlineMatchmaker", listener)
    {
    }

    using Response = OnlineMatchmaker::Response;
    virtual void callLeaveLobbyCallback(std::function<void(const Response&)>*, const Response&) {}
    virtual void callFetchLobbiesCallback(std::function<void(const Response&, const std::vector<std::string>&)>*,
                                          const Response&, const std::vector<std::string>&)
    {
    }
    virtual void
    callJoinLobbyCallback(std::function<void(const Response&, const std::vector<std::string>&, const std::string&)>*,
                          const Response&, const std::vector<std::string>&, const std::string&)
    {
    }

    BML_INVOKE_NAMES_ServiceOnlineMatchmaker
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

    using Profile = User::SocialNetworkProfile;
    using Network = User::SocialNetwork;
    virtual void callConnectSuccessCallback(std::function<void(Network, const Profile&)>*, Network, const Profile&) {}
    virtual void callIsConnectedSuccessCallback(std::function<void(Network, const Profile&, const Profile&)>*, Network,
                                                const Profile&, const Profile&)
    {
    }
    virtual void
    callIsConnectedErrorCallback(std::function<void(Network, const Profile&, const Profile&, IsConnectedError)>*,
                                 Network, const Profile&, const Profile&, IsConnectedError)
    {
    }
    virtual void callGetFriendsErrorCallback(std::function<void(GetFriendsError)>*, GetFriendsError) {}
    virtual void callDisconnectSuccessCallback(std::function<void(Network)>*, Network) {}
    virtual void callGetFriendsSuccessCallback(std::function<void(const Users&)>*, const Users&)
    {
    }
    virtual void callDisconnectErrorCallback(std::function<void(Network)>*, Network) {}
    virtual void callConnectErrorCallback(std::function<void(Network, ConnectError)>*, Network, ConnectError) {}

private:
    // Marks the module part as a service's own, which the entry points check before they
    // bind a callback to this object's hooks.
    Swig::ServicePartLink m_PartLink{static_cast<const Friends*>(this)};

    BML_INVOKE_NAMES_ServiceFriends
};

class ServiceFriendsCache : public FriendsCache, public Service
{
public:
    // The identity is taken like every module's and not used: the cache reaches the account
    // through its friends service.
    ServiceFriendsCache(Identity* /*identity*/, Friends* friendsService, const ServiceListenerRef& listener)
        : FriendsCache(friendsService), Service("ServiceFriendsCache", listener)
    {
    }

    virtual void callUpdatedCallback(std::function<void()>*) {}

private:
    // Marks the module part as a service's own, which the entry points check before they
    // bind a callback to this object's hooks.
    Swig::ServicePartLink m_PartLink{static_cast<const FriendsCache*>(this)};

    BML_INVOKE_NAMES_ServiceFriendsCache
};

class ServiceIdentity : public Identity, public Service
{
public:
    ServiceIdentity(const Identity::Params& params, const ServiceListenerRef& listener)
        : Identity(params), Service("ServiceIdentity", listener)
    {
    }

    // The handle identifies the managed delegate; it is never dereferenced.
    virtual void callNickNameErrorCallback(std::function<void(const std::string&)>*, const std::string&) {}
    virtual void callUserProfilesCallback(std::function<void(const Users&)>*, const Users&) {}
    // The token arrives by value, as the SDK's token callback passes it.
    virtual void callAccessTokenCallback(std::function<void(std::string)>*, std::string) {}
    virtual void callUserProfilesErrorCallback(std::function<void(int, const std::string&)>*, int, const std::string&)
    {
    }
    virtual void callLoginErrorCallback(std::function<void(int, const std::string&)>*, int, const std::string&) {}
    virtual void callUnregisterCallback(std::function<void()>*) {}
    virtual void callAccessTokenErrorCallback(std::function<void(Identity::ErrorCode, const std::string&)>*,
                                              Identity::ErrorCode, const std::string&)
    {
    }
    virtual void callUnregisterErrorCallback(std::function<void(int, const std::string&)>*, int, const std::string&) {}
    virtual void callLoginCallback(std::function<void()>*) {}
    virtual void callNickNameValidationCallback(std::function<void(bool, const std::string&)>*, bool,
                                                const std::string&)
    {
    }

private:
    // Marks the module part as a service's own, which the entry points check before they
    // bind a callback to this object's hooks.
    Swig::ServicePartLink m_PartLink{static_cast<const Identity*>(this)};

    BML_INVOKE_NAMES_ServiceIdentity
};

class ServiceMessaging : public Messaging, public Service
{
public:
    ServiceMessaging(Identity* identity, const std::string& serviceName, const ServiceListenerRef& listener)
        : Messaging(identity, serviceName), Service("ServiceMessaging", listener)
    {
    }

    // Sent messages arrive as the request's own copies.
    virtual void callMessageSentCallback(std::function<void(Message&)>*, Message&) {}
    virtual void callMessagesFetchedCallback(std::function<void(const std::vector<Message>&)>*,
                                             const std::vector<Message>&)
    {
    }
    virtual void callActorHandleCallback(std::function<void(const ActorHandle&)>*, const ActorHandle&) {}
    virtual void callFetchResponsesCallback(std::function<void(const std::vector<FetchResponse>&)>*,
                                            const std::vector<FetchResponse>&)
    {
    }
    virtual void callMessageCallback(std::function<void(const Message&)>*, const Message&) {}
    virtual void callMessagesCallback(std::function<void(const std::vector<Message>&)>*, const std::vector<Message>&) {}
    virtual void callMessageListCallback(std::function<void(std::vector<Message>&)>*, std::vector<Message>&) {}
    virtual void callVoidCallback(std::function<void()>*) {}
    virtual void callActorInfoCallback(std::function<void(const ActorInfo&)>*, const ActorInfo&) {}
    virtual void callActorCreatedCallback(std::function<void(const ActorHandle&)>*, const ActorHandle&) {}
    virtual void callErrorCallback(std::function<void(Messaging::ErrorCode)>*, Messaging::ErrorCode) {}
    virtual void callMessageDeletedCallback(std::function<void()>*) {}

private:
    // Marks the module part as a service's own, which the entry points check before they
    // bind a callback to this object's hooks.
    Swig::ServicePartLink m_PartLink{static_cast<const Messaging*>(this)};

    BML_INVOKE_NAMES_ServiceMessaging
};

class ServiceNotifications : public Notifications, public Service
{
public:
    ServiceNotifications(Identity* identity, const std::string& messageToken, const ServiceListenerRef& listener)
        : Notifications(identity, messageToken), Service("ServiceNotifications", listener)
    {
    }

    virtual void callSuccessCallback(std::function<void()>*) {}
    virtual void callErrorCallback(std::function<void(int, const std::string&)>*, int, const std::string&) {}

private:
    // Marks the module part as a service's own, which the entry points check before they
    // bind a callback to this object's hooks.
    Swig::ServicePartLink m_PartLink{static_cast<const Notifications*>(this)};

    BML_INVOKE_NAMES_ServiceNotifications
};

class ServiceNetworkTime : public NetworkTime, public Service
{
public:
    ServiceNetworkTime(Identity* identity, const ServiceListenerRef& listener, const std::string& key)
        : NetworkTime(identity, key), Service("ServiceNetworkTime", listener)
    {
    }

    virtual void callTimeCallback(std::function<void(long)>*, long) {}
    virtual void callErrorCallback(std::function<void(int, const std::string&)>*, int, const std::string&) {}

private:
    // Marks the module part as a service's own, which the entry points check before they
    // bind a callback to this object's hooks.
    Swig::ServicePartLink m_PartLink{static_cast<const NetworkTime*>(this)};

    BML_INVOKE_NAMES_ServiceNetworkTime
};

// Built like the others, payment first. Payment has no virtual operations, so the service
// base is the primary one and lies first in the object; the payment part follows it, and the
// payment entry points convert from there back to the service (SWIGUpcast goes the other way).
static_assert(!std::is_polymorphic_v<Payment>, "a virtual payment would lie first in the payment service");
class ServicePayment : public Payment, public Service
{
public:
    // Cloud form; the two flags are 32-bit values: cloud purchases when cloud is non-zero, the
    // application catalog when appCatalog is.
    ServicePayment(Identity* identity, const std::string& catalog, const std::string& providerName, int32_t cloud,
                   int32_t appCatalog, const ServiceListenerRef& listener)
        : Payment(identity, catalog, providerName, cloud != 0, appCatalog != 0 ? 1 : 0),
          Service("ServicePayment", listener)
    {
    }
    // Local form: products from the catalog text, no identity.
    ServicePayment(std::string catalog, const std::string& providerName, const ServiceListenerRef& listener)
        : Payment(catalog, providerName), Service("ServicePayment", listener)
    {
    }

    virtual void callConsumeSuccessCallback(std::function<void(const std::string&)>*, const std::string&) {}
    virtual void callStringCallback(std::function<void(const std::string&)>*, const std::string&) {}
    virtual void callVerifyRewardRuleSuccessCallback(std::function<void(const std::string&, int)>*, const std::string&,
                                                     int)
    {
    }
    virtual void callSuccessCallback(std::function<void(const std::string&)>*, const std::string&) {}
    virtual void callConsumeErrorCallback(std::function<void(int, const std::string&)>*, int, const std::string&) {}
    virtual void callPurchaseStatusCallback(std::function<void(const Payment::Info&)>*, const Payment::Info&) {}
    virtual void callReportRewardRuleSuccessCallback(std::function<void(const std::string&)>*, const std::string&) {}
    virtual void callPurchaseErrorCallback(std::function<void(int, const Payment::Info&)>*, int, const Payment::Info&)
    {
    }
    virtual void callDeliverRewardRuleSuccessCallback(std::function<void(const std::string&)>*, const std::string&) {}
    virtual void callRedeemSuccessCallback(std::function<void(const std::string&, const std::string&)>*,
                                           const std::string&, const std::string&)
    {
    }
    virtual void callPurchaseSuccessCallback(std::function<void(const Payment::Info&)>*, const Payment::Info&) {}
    virtual void callMoveErrorCallback(std::function<void(int, const std::string&)>*, int, const std::string&) {}
    virtual void callRedeemErrorCallback(std::function<void(int, const std::string&)>*, int, const std::string&) {}
    virtual void callErrorCallback(std::function<void(int, const std::string&)>*, int, const std::string&) {}

    // The wallet's lists as the entry points hand them out: the service's latest copy, which
    // the caller never releases and the next read refreshes in place.
    const std::vector<Payment::Balance>& keptBalances()
    {
        m_KeptBalances = getBalances();
        return m_KeptBalances;
    }
    const std::vector<Payment::Voucher>& keptVouchers()
    {
        m_KeptVouchers = getVouchers();
        return m_KeptVouchers;
    }

private:
    std::vector<Payment::Balance> m_KeptBalances;
    std::vector<Payment::Voucher> m_KeptVouchers;

    // Opens with its own public section.
private:
    // Marks the module part as a service's own, which the entry points check before they
    // bind a callback to this object's hooks.
    Swig::ServicePartLink m_PartLink{static_cast<const Payment*>(this)};

    BML_INVOKE_NAMES_ServicePayment
};

// The kept lists of the payment service a payment entry point was handed; null, with the
// error pending, for a payment that is no service's part.
inline const std::vector<Payment::Balance>* keptBalances(Payment* payment)
{
    if (!Swig::IsServicePart(payment))
    {
        Swig::NotServicePart("bml::Payment");
        return nullptr;
    }
    return &static_cast<ServicePayment*>(payment)->keptBalances();
}
inline const std::vector<Payment::Voucher>* keptVouchers(Payment* payment)
{
    if (!Swig::IsServicePart(payment))
    {
        Swig::NotServicePart("bml::Payment");
        return nullptr;
    }
    return &static_cast<ServicePayment*>(payment)->keptVouchers();
}

class ServiceStorage : public Storage, public Service
{
public:
    ServiceStorage(Identity* identity, int keyScope, const ServiceListenerRef& listener)
        : Storage(identity, keyScope), Service("ServiceStorage", listener)
    {
    }

    // The resolver runs on the storage's worker.
    virtual void callErrorCallback(std::function<void(const std::string&, ErrorCode)>*, const std::string&, ErrorCode)
    {
    }
    virtual void
    callGetFromAccountsCallback(std::function<void(const std::string&, const std::map<std::string, std::string>&)>*,
                                const std::string&, const std::map<std::string, std::string>&)
    {
    }
    virtual std::string
    callResolveConflictCallback(std::function<std::string(const std::string&, const std::string&, const std::string&)>*,
                                const std::string&, const std::string&, const std::string&)
    {
        return std::string();
    }
    virtual void callGetCallback(std::function<void(const std::string&, const std::string&)>*, const std::string&,
                                 const std::string&)
    {
    }
    virtual void callSetErrorCallback(std::function<void(const std::string&, ErrorCode)>*, const std::string&,
                                      ErrorCode)
    {
    }
    virtual void callSetCallback(std::function<void(const std::string&)>*, const std::string&) {}
    virtual void callSetErrorWithValuesCallback(
        std::function<void(const std::string&, ErrorCode, const std::string&, const std::string&)>*, const std::string&,
        ErrorCode, const std::string&, const std::string&)
    {
    }

private:
    // Marks the module part as a service's own, which the entry points check before they
    // bind a callback to this object's hooks.
    Swig::ServicePartLink m_PartLink{static_cast<const Storage*>(this)};

    BML_INVOKE_NAMES_ServiceStorage
};

} // namespace bml
