#include "bindings/native/ServiceManagerImpl.h"

#include "bindings/BmlDirectors.h"
#include "bindings/native/SocialInstance.h"
#include "bindings/native/Services.h"
#include "source/talmor/identity/linux/LoginViewController.h"
#include "source/talmor/social/SocialFacade.h"

#include <algorithm>

namespace bml
{
ServiceManager::Impl::Impl(const Params& params) : m_Self(this, null_deleter())
{
    // This system's sides of the SDK: the social services behind bml::Social and the login
    // screens the login interface draws. They stay to the end of the process.
    registerSocialServices();
    registerLoginScreens();
    Identity::Params identity;
    identity.serverUrl = params.serverUrl;
    identity.clientId = params.clientId;
    identity.clientVersion = params.clientVersion;
    identity.clientSecret = params.clientSecret;
    identity.distributionChannel = params.distributionChannel;
    m_Identity = keep(new SwigDirector_ServiceIdentity(identity, listener()));
    m_Analytics = keep(new ServiceAnalytics(m_Identity, listener()));
    m_NetworkTime =
        keep(new SwigDirector_ServiceNetworkTime(m_Identity, listener(), params.clientSecret));
}

void ServiceManager::Impl::onServiceReleased(Service* service)
{
    const auto found = std::find(m_Services.begin(), m_Services.end(), service);
    if (found == m_Services.end())
        return;
    m_Services.erase(found);
    delete service;
}

ServiceManager::ServiceManager(const Params& params) : m_Impl(std::make_unique<Impl>(params))
{
    // The SDK's own uses of the social service then reach the scripts' shared instance.
    Swig::SharedSocial();
}

ServiceManager::~ServiceManager() = default;

ServiceAds* ServiceManager::getAds()
{
    return m_Impl->findService<ServiceAds, SwigDirector_ServiceAds>();
}

ServiceAnalytics* ServiceManager::getAnalytics()
{
    return m_Impl->m_Analytics;
}

ServiceAppTrack* ServiceManager::getAppTrack(const AppTrack::Params& params)
{
    return m_Impl->add(new ServiceAppTrack(m_Impl->m_Identity, params, m_Impl->listener()));
}

ServiceAssets* ServiceManager::getAssets()
{
    return m_Impl->findService<ServiceAssets, SwigDirector_ServiceAssets>();
}

ServiceFriends* ServiceManager::getFriends(const std::vector<User::SocialNetwork>& socialNetworks)
{
    return m_Impl->add(new SwigDirector_ServiceFriends(m_Impl->m_Identity, socialNetworks, m_Impl->listener()));
}

ServiceFriendsCache* ServiceManager::getFriendsCache(Friends* friendsService)
{
    return m_Impl->find<ServiceFriendsCache>(
        [friendsService](const ServiceFriendsCache& cache) { return cache.getFriendsService() == friendsService; },
        [&] { return new SwigDirector_ServiceFriendsCache(m_Impl->m_Identity, friendsService, m_Impl->listener()); });
}

ServiceIdentity* ServiceManager::getIdentity()
{
    return m_Impl->m_Identity;
}

ServiceLeaderboard* ServiceManager::getLeaderboard()
{
    return m_Impl->findService<ServiceLeaderboard, SwigDirector_ServiceLeaderboard>();
}

ServiceMailbox* ServiceManager::getMailbox()
{
    return m_Impl->findService<ServiceMailbox, SwigDirector_ServiceMailbox>();
}

ServiceMessaging* ServiceManager::getMessaging(const std::string& name)
{
    return m_Impl->find<ServiceMessaging>(
        [&name](const ServiceMessaging& service) { return service.getServiceName() == name; },
        [&] { return new SwigDirector_ServiceMessaging(m_Impl->m_Identity, name, m_Impl->listener()); });
}

ServiceNotifications* ServiceManager::getNotifications(const std::string& messageToken)
{
    return m_Impl->find<ServiceNotifications>(
        [&messageToken](const ServiceNotifications& service) { return service.getMessageToken() == messageToken; },
        [&] { return new SwigDirector_ServiceNotifications(m_Impl->m_Identity, messageToken, m_Impl->listener()); });
}

ServiceOfflineMatchmaker* ServiceManager::getOfflineMatchmaker()
{
    return m_Impl->findService<ServiceOfflineMatchmaker, SwigDirector_ServiceOfflineMatchmaker>();
}

ServiceOnlineMatchmaker* ServiceManager::getOnlineMatchmaker()
{
    return m_Impl->findService<ServiceOnlineMatchmaker, SwigDirector_ServiceOnlineMatchmaker>();
}

ServicePayment* ServiceManager::getPayment(int mode, const std::string& providerName, const std::string& catalog,
                                           bool cloud, bool appCatalog)
{
    if (mode == 2)
        return m_Impl->find<ServicePayment>(
            [&](const ServicePayment& payment)
            {
                const bool madeForAppCatalog = (payment.getCapabilities() & Payment::FLAG_VYCATALOG) != 0;
                return payment.getProviderName() == providerName && madeForAppCatalog == appCatalog;
            },
            [&]
            {
                return new SwigDirector_ServicePayment(m_Impl->m_Identity, catalog, providerName, cloud ? 1 : 0,
                                                       appCatalog ? 1 : 0, m_Impl->listener());
            });
    return m_Impl->find<ServicePayment>(
        [&](const ServicePayment& payment)
        { return payment.getProviderName() == providerName && (payment.getCapabilities() & Payment::FLAG_LOCAL) != 0; },
        [&] { return new SwigDirector_ServicePayment(catalog, providerName, m_Impl->listener()); });
}

ServiceStorage* ServiceManager::getStorage(int keyScope)
{
    return m_Impl->add(new SwigDirector_ServiceStorage(m_Impl->m_Identity, keyScope, m_Impl->listener()));
}

ServiceTime* ServiceManager::getTime()
{
    return m_Impl->find<ServiceTime>(
        [](const ServiceTime&) { return true; },
        [this] { return new SwigDirector_ServiceTime(m_Impl->m_Identity, m_Impl->listener()); });
}

ServiceNetworkTime* ServiceManager::getNetworkTime()
{
    return m_Impl->m_NetworkTime;
}

} // namespace bml
