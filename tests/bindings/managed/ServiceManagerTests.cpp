// The service manager as managed code sees it: the three services it makes at start, the
// look-up rules of each kind, use counts through the wrappers, the payment search, refused
// arguments, services that outlive the manager, and the directors it hands out, which drop
// every hook until a wrapper connects them.

#include "tests/bindings/managed/BindingFixture.h"
#include "tests/support/ServiceFields.h"
#include "tests/support/ServiceManagerFields.h"

#include "bindings/BmlDirectors.h"
#include "bindings/BmlEntryPoints.h"
#include "bindings/native/ServiceManager.h"
#include "Basalt/source/lang/Event.h"
#include "bindings/native/Services.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/identity/linux/LoginViewController.h"
#include "tests/support/AnalyticsRecords.h"
#include "source/talmor/apptrack/AppTrackSdk.h"
#include "source/talmor/payment/Purchase.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

using namespace Bml;

namespace BindingTest
{
namespace
{
// Gives a test its own manager, made through the managed wrapper, together with the native object
// behind it. A test acts through the wrapper or through the raw BmlPINVOKE entry points, then
// reads the native object to see which services are listed and how many uses they hold. A raw
// look-up makes no wrapper and adds no use, so it can fetch a service without disturbing its
// count.
class ServiceLookUp : public BindingFixture
{
protected:
    // Leaves the distribution channel unset, which is what makes the identity answer "Apple" in
    // the first test. The server address set here, port 1, is the one later tests read back.
    void SetUp() override
    {
        ServiceManager_Params* params = ServiceManager_Params::New();
        params->set_ServerUrl(S("http://127.0.0.1:1"));
        params->set_ClientId(S("client"));
        params->set_ClientVersion(S("1.0"));
        params->set_ClientSecret(S("secret"));
        manager = ServiceManager::New(params);
        // The manager copied the record: a later change is not seen.
        params->set_ServerUrl(S("http://127.0.0.1:9"));
        // Had the manager kept a pointer to the record, GetServerUrl would later answer port 9
        // instead of port 1, and the Dispose below would leave that pointer dangling.
        params->set_ClientSecret(S("changed"));
        params->Dispose();
        // The wrapper hands out an untyped pointer, so the cast must name exactly the class it was
        // stored as. The pointer is borrowed: it must not be used once the manager has been
        // disposed.
        native = static_cast<bml::ServiceManager*>(ServiceManager::getCPtr(manager));
    }
    // The derived part goes first: the manager is given back while the base fixture is still set
    // up, and only then does the base tear itself down.
    void TearDown() override
    {
        // A test may dispose the manager itself, as ServicesOutliveTheManager does. It then sets
        // the field to null so that this does not dispose it a second time.
        if (manager != nullptr)
            manager->Dispose();
        BindingFixture::TearDown();
    }

    // Finds the use-counted service part behind a wrapper in two steps. The untyped pointer is
    // first turned back into the exact native class, then converted to the service base, which
    // moves the address where that base does not lie first. Casting the untyped pointer straight
    // to the service base would give a wrong address for such classes. A wrapper whose pointer has
    // been cleared gives null.
    template <class P> static bml::Service* ServiceOf(P* proxy)
    {
        return dynamic_cast<bml::Service*>(static_cast<typename NativeOf<P>::Type*>(P::getCPtr(proxy)));
    }
    // Maps a wrapper type to the native class its pointer stands for. It is declared without a
    // body, so calling ServiceOf with a wrapper that has no entry below fails to compile instead
    // of casting to a wrong class.
    template <class P> struct NativeOf;

    // Compares addresses and never looks inside the service, so it may also be asked about one
    // that has already been deleted. The list is read anew on each call and therefore shows the
    // manager's present state.
    bool Known(const bml::Service* service) const
    {
        const auto services = ServiceManagerFields::Services(native);
        return std::find(services.begin(), services.end(), service) != services.end();
    }

    // Null once a test has disposed the manager itself; TearDown relies on that.
    ServiceManager* manager = nullptr;
    // The object behind the manager wrapper, not owned by the fixture.
    bml::ServiceManager* native = nullptr;
};

// These entries must come before the first test that calls ServiceOf on the type, because a
// specialisation may not follow the use that would instantiate it. A test that needs ServiceOf for
// a further wrapper type adds its line here.
template <> struct ServiceLookUp::NativeOf<ServiceAds> { using Type = bml::ServiceAds; };
template <> struct ServiceLookUp::NativeOf<ServiceAnalytics> { using Type = bml::ServiceAnalytics; };
template <> struct ServiceLookUp::NativeOf<ServiceIdentity> { using Type = bml::ServiceIdentity; };
template <> struct ServiceLookUp::NativeOf<ServiceNetworkTime> { using Type = bml::ServiceNetworkTime; };
template <> struct ServiceLookUp::NativeOf<ServiceStorage> { using Type = bml::ServiceStorage; };
template <> struct ServiceLookUp::NativeOf<ServicePayment> { using Type = bml::ServicePayment; };
template <> struct ServiceLookUp::NativeOf<ServiceMessaging> { using Type = bml::ServiceMessaging; };

// Follows the use count of one service through its stages. It is 1 while only the manager uses it,
// 2 after the first wrapper and 3 after the second, although both wrappers reach the same native
// object. Services made later on request start at 0 instead, as the ads checks further down show.
TEST_F(ServiceLookUp, StartServicesAreMadeOnceAndUsedByTheManager)
{
    const auto services = ServiceManagerFields::Services(native);
    // Stops the test on another size, because the entries are later read by the fixed indexes 0 to
    // 2.
    ASSERT_EQ(services.size(), 3u);
    std::vector<std::string> names;
    for (const bml::Service* service : services)
    {
        names.push_back(ServiceFields::Name(service));
        EXPECT_EQ(ServiceFields::UseCount(service), 1) << ServiceFields::Name(service);
    }
    // The order counts as well as the names: the comparisons below take entry 0 as the identity, 1
    // as the analytics and 2 as the network time.
    EXPECT_EQ(names, (std::vector<std::string>{"ServiceIdentity", "ServiceAnalytics", "ServiceNetworkTime"}));

    // The wrapper is kept because it serves three purposes: its count, the comparison with a
    // second wrapper, and the reads through its identity part at the end.
    ServiceIdentity* identity = manager->GetIdentity();
    EXPECT_EQ(ServiceOf(identity), services[0]);
    EXPECT_EQ(ServiceOf(manager->GetAnalytics()), services[1]);
    EXPECT_EQ(ServiceOf(manager->GetNetworkTime()), services[2]);
    EXPECT_EQ(ServiceFields::UseCount(services[0]), 2) << "each wrapper adds one use";
    ServiceIdentity* again = manager->GetIdentity();
    EXPECT_NE(again, identity) << "every call makes a new managed object";
    EXPECT_EQ(ServiceOf(again), services[0]);
    EXPECT_EQ(ServiceFields::UseCount(services[0]), 3);
    // The identity part is reached through the base conversion, and answers.
    auto* identityService = static_cast<bml::ServiceIdentity*>(ServiceIdentity::getCPtr(identity));
    EXPECT_EQ(Identity::getCPtr(identity), static_cast<bml::Identity*>(identityService));
    EXPECT_EQ(Managed::ToUtf8(identity->GetServerUrl()), "http://127.0.0.1:1") << "the address it was made with";
    EXPECT_EQ(Managed::ToUtf8(identity->GetDistributionChannel()), "Apple") << "an empty channel";
    EXPECT_FALSE(identity->IsLoggedIn());
}

// The five texts fill the identity's record in their order, the last one as its channel.
TEST_F(ServiceLookUp, TheParamsTextsReachTheirPlacesInTheIdentityRecord)
{
    // Uses a second manager with its own values, so that an answer coming from the fixture's
    // manager, port 1 or the channel "Apple", could not pass for the right one.
    ServiceManager_Params* params = ServiceManager_Params::New();
    params->set_ServerUrl(S("http://127.0.0.1:3"));
    params->set_ClientId(S("client-3"));
    params->set_ClientVersion(S("3.0"));
    params->set_ClientSecret(S("secret-3"));
    params->set_DistributionChannel(S("Steam"));
    ServiceManager* other = ServiceManager::New(params);
    params->Dispose();
    ServiceIdentity* identity = other->GetIdentity();
    EXPECT_EQ(Managed::ToUtf8(identity->GetServerUrl()), "http://127.0.0.1:3");
    EXPECT_EQ(Managed::ToUtf8(identity->GetDistributionChannel()), "Steam");
    // This local hides the fixture's member of the same name, which belongs to the other manager.
    // The client id is read from the native identity's base object.
    auto* native = static_cast<bml::ServiceIdentity*>(ServiceIdentity::getCPtr(identity));
    EXPECT_EQ(native->getIdentityBase()->getClientId(), "client-3");
    identity->Dispose();
    // The list is copied before the manager goes, since it is read out of the manager itself.
    // Disposing the manager leaves its services alive, so the loop below deletes them one by one.
    // The identity's wrapper was disposed earlier, while its service still existed.
    const auto services = ServiceManagerFields::Services(static_cast<bml::ServiceManager*>(ServiceManager::getCPtr(other)));
    other->Dispose();
    for (bml::Service* service : services)
        delete service;
}

// Each service the manager makes carries its class's name without the namespace.
TEST_F(ServiceLookUp, EveryServiceIsNamedAfterItsClass)
{
    // The services made at start are already in the list, so a new one shows as a size above this
    // number.
    const size_t start = ServiceManagerFields::Services(native).size();
    bml::AppTrack::Params tracking;
    std::vector<bml::User::SocialNetwork> networks;
    // Filled by the friends row and read by the cache row after it. The rows must therefore run in
    // their written order, or the cache would be asked for a null friends object.
    void* friends = nullptr;
    // The calls are wrapped in functions so that nothing is made until the loop reaches the row.
    // Each row is the first request for its kind in this test, so it has to add a service and not
    // find an existing one.
    const std::pair<std::function<void*()>, const char*> cases[] = {
        {[&] { return BmlPINVOKE::ServiceManager_getAppTrack(native, &tracking); }, "ServiceAppTrack"},
        {[&] { return friends = BmlPINVOKE::ServiceManager_getFriends(native, &networks); }, "ServiceFriends"},
        {[&]
         { return BmlPINVOKE::ServiceManager_getFriendsCache(native, BmlPINVOKE::ServiceFriends_SWIGUpcast(friends)); },
         "ServiceFriendsCache"},
        {[&] { return BmlPINVOKE::ServiceManager_getMessaging__SWIG_0(native, S("messaging")); }, "ServiceMessaging"},
        {[&] { return BmlPINVOKE::ServiceManager_getNotifications(native, S("token")); }, "ServiceNotifications"},
        {[&] { return BmlPINVOKE::ServiceManager_getOfflineMatchmaker(native); }, "ServiceOfflineMatchmaker"},
        {[&] { return BmlPINVOKE::ServiceManager_getOnlineMatchmaker(native); }, "ServiceOnlineMatchmaker"},
        {[&] { return BmlPINVOKE::ServiceManager_getPayment__SWIG_4(native, 2); }, "ServicePayment"},
        {[&] { return BmlPINVOKE::ServiceManager_getStorage__SWIG_1(native); }, "ServiceStorage"},
        {[&] { return BmlPINVOKE::ServiceManager_getTime(native); }, "ServiceTime"},
        {[&] { return BmlPINVOKE::ServiceManager_getAds(native); }, "ServiceAds"},
        {[&] { return BmlPINVOKE::ServiceManager_getAssets(native); }, "ServiceAssets"},
        {[&] { return BmlPINVOKE::ServiceManager_getLeaderboard(native); }, "ServiceLeaderboard"},
        {[&] { return BmlPINVOKE::ServiceManager_getMailbox(native); }, "ServiceMailbox"},
    };
    // A new service is added at the end of the list, so the last entry is the one the row has just
    // made. If a row made nothing, the last entry would still be the service of the row before,
    // and its name would not match.
    for (const auto& [make, name] : cases)
    {
        ASSERT_NE(make(), nullptr) << name;
        const auto services = ServiceManagerFields::Services(native);
        ASSERT_GT(services.size(), start) << name;
        EXPECT_EQ(ServiceFields::Name(services.back()), name);
    }
}

// Nothing in the body installs these parts; the only preparation is the manager that SetUp has
// made. The social object takes a choice of networks and lists exactly that choice, and the
// factory for login screens gives the Linux provider.
TEST_F(ServiceLookUp, TheSocialServicesAndTheLoginScreensAreInstalled)
{
    bml::Social* social = bml::swigSocialInstance();
    social->configure({bml::Social::Twitter});
    EXPECT_EQ(social->getServiceNames(), std::vector<bml::Social::Service>{bml::Social::Twitter});
    // The factory gives an object the caller owns, so the smart pointer deletes it at the end of
    // the test.
    const std::unique_ptr<bml::LoginUIProvider> provider(bml::LoginUIProvider::create(nullptr));
    EXPECT_NE(dynamic_cast<bml::LinuxLoginUIProvider*>(provider.get()), nullptr);
}

// Goes through the ways a request is matched to an existing service: by kind alone, by kind and a
// text, by kind and another object, or not at all. Two results are compared by native address,
// because the wrappers themselves are new objects and would differ in any case.
TEST_F(ServiceLookUp, EachKindFollowsItsLookUpRule)
{
    ServiceAds* firstAds = manager->GetAds();
    ServiceAds* secondAds = manager->GetAds();
    EXPECT_NE(firstAds, secondAds);
    // An assertion that stops the test, since the count below is meaningful only when both
    // wrappers share one service. That count starts at 0 and gains 1 from each of the two
    // wrappers.
    ASSERT_EQ(ServiceOf(firstAds), ServiceOf(secondAds));
    EXPECT_EQ(ServiceFields::UseCount(ServiceOf(firstAds)), 2) << "made with none, one per wrapper";
    EXPECT_EQ(ServiceFields::Name(ServiceOf(firstAds)), "ServiceAds");

    // A failure still pending from an earlier call surfaces before any wrapper is made, so the
    // service the call found gains no use.
    Swig::NullString();
    // The native call itself succeeds and leaves a service named "late" in the manager. Only
    // afterwards does the wrapper method see the waiting failure and raise it, before it builds a
    // wrapper that would add a use.
    EXPECT_EQ(Describe(Raised([&] { manager->GetMessaging(S("late")); })), "System.ArgumentNullException: null string");
    // Asked through the raw entry point, which finds the service by its name and adds no use, so
    // the 0 below is the count the failed call left behind.
    auto* late = static_cast<bml::ServiceMessaging*>(BmlPINVOKE::ServiceManager_getMessaging__SWIG_0(native, S("late")));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(ServiceFields::UseCount(late), 0);

    // The overload without a name asks for "messaging", so both requests meet in one service.
    // Another name leads to another service of the same kind.
    EXPECT_EQ(ServiceOf(manager->GetMessaging()), ServiceOf(manager->GetMessaging(S("messaging"))));
    EXPECT_NE(ServiceOf(manager->GetMessaging(S("other"))), ServiceOf(manager->GetMessaging()));
    EXPECT_EQ(BmlPINVOKE::ServiceManager_getTime(native), BmlPINVOKE::ServiceManager_getTime(native));
    // The other services of one kind are made on the first request and found by every later one.
    const std::pair<void* (*)(void*), const char*> once[] = {
        {&BmlPINVOKE::ServiceManager_getAssets, "assets"},
        {&BmlPINVOKE::ServiceManager_getLeaderboard, "leaderboard"},
        {&BmlPINVOKE::ServiceManager_getMailbox, "mailbox"},
        {&BmlPINVOKE::ServiceManager_getOfflineMatchmaker, "offline matchmaker"},
        {&BmlPINVOKE::ServiceManager_getOnlineMatchmaker, "online matchmaker"},
    };
    // Checks two things for each kind: the second request answers the same address, and the list
    // has not grown. The size is taken after the first request, since that one may add the
    // service.
    for (const auto& [lookUp, kind] : once)
    {
        void* first = lookUp(native);
        const size_t made = ServiceManagerFields::Services(native).size();
        EXPECT_EQ(lookUp(native), first) << kind;
        EXPECT_EQ(ServiceManagerFields::Services(native).size(), made) << kind;
    }
    // Notification services are told apart by their token: equal texts find the same service even
    // though two separate string objects are passed.
    EXPECT_EQ(BmlPINVOKE::ServiceManager_getNotifications(native, S("token")),
              BmlPINVOKE::ServiceManager_getNotifications(native, S("token")));
    EXPECT_NE(BmlPINVOKE::ServiceManager_getNotifications(native, S("token")),
              BmlPINVOKE::ServiceManager_getNotifications(native, S("other")));

    // Friends caches are keyed by the friends object they cache.
    UserSocialNetworks* networks = UserSocialNetworks::New();
    // Both calls pass the very same list of networks, so a difference between the results cannot
    // come from the argument.
    ServiceFriends* friendsA = manager->GetFriends(networks);
    ServiceFriends* friendsB = manager->GetFriends(networks);
    EXPECT_NE(ServiceFriends::getCPtr(friendsA), ServiceFriends::getCPtr(friendsB)) << "a new one each time";
    // The friends module comes first in its service; retain answers the service part.
    auto* friendsService = static_cast<bml::ServiceFriends*>(ServiceFriends::getCPtr(friendsA));
    bml::Service* servicePart = friendsService;
    // The check on retain below proves something only when the two addresses differ. If the
    // service part lay at the start of the object, an answer without the conversion would look
    // right as well.
    ASSERT_NE(static_cast<void*>(servicePart), static_cast<void*>(friendsService));
    // The count is taken as it stands rather than expected as a fixed number, so the check does
    // not depend on how many wrappers were made before it.
    const int used = ServiceFields::UseCount(servicePart);
    EXPECT_EQ(BmlPINVOKE::ServiceFriends_retain(friendsService), servicePart);
    EXPECT_EQ(ServiceFields::UseCount(servicePart), used + 1);
    // Gives back the use that retain has just taken, so the service is left with its wrapper's use
    // only.
    BmlPINVOKE::ServiceFriends_release(friendsService);
    EXPECT_EQ(BmlPINVOKE::ServiceFriends_SWIGUpcast(friendsService), static_cast<bml::Friends*>(friendsService));
    EXPECT_EQ(BmlPINVOKE::ServiceFriends_SWIGUpcast(friendsService), static_cast<void*>(friendsService))
        << "the module is the primary base: one address serves both";
    // The same holds for the cache.
    auto* cacheService = static_cast<bml::ServiceFriendsCache*>(ServiceFriendsCache::getCPtr(manager->GetFriendsCache(friendsA)));
    EXPECT_EQ(BmlPINVOKE::ServiceFriendsCache_SWIGUpcast(cacheService), static_cast<void*>(cacheService));
    bml::Service* cachePart = cacheService;
    ASSERT_NE(static_cast<void*>(cachePart), static_cast<void*>(cacheService));
    const int cacheUsed = ServiceFields::UseCount(cachePart);
    EXPECT_EQ(BmlPINVOKE::ServiceFriendsCache_retain(cacheService), cachePart);
    EXPECT_EQ(ServiceFields::UseCount(cachePart), cacheUsed + 1);
    BmlPINVOKE::ServiceFriendsCache_release(cacheService);
    // Retain and release balance out. The wrapper's own use is still held, so the release does not
    // bring the count to 0, which would delete the service under the checks that follow.
    EXPECT_EQ(ServiceFields::UseCount(cachePart), cacheUsed);
    // The same friends object leads to the same cache, however often it is asked for; the other
    // friends object leads to a cache of its own.
    EXPECT_EQ(ServiceFriendsCache::getCPtr(manager->GetFriendsCache(friendsA)),
              ServiceFriendsCache::getCPtr(manager->GetFriendsCache(friendsA)));
    EXPECT_NE(ServiceFriendsCache::getCPtr(manager->GetFriendsCache(friendsA)),
              ServiceFriendsCache::getCPtr(manager->GetFriendsCache(friendsB)));
    networks->Dispose();
}

// Separates the life of a wrapper from the life of its service. Disposing a wrapper removes
// nothing from the manager's list and gives no use back; a service leaves when its count is
// brought to 0 by hand while the manager is there.
TEST_F(ServiceLookUp, ServicesStayWithTheManagerWhenTheirWrapperGoes)
{
    // Services made anew on every request are kept as the looked-up ones are: disposing the
    // wrapper only clears its pointer, and the use it took stays.
    ServiceStorage* first = manager->GetStorage();
    ServiceStorage* second = manager->GetStorage(2);
    // Taken while the wrapper still has its pointer. After Dispose the wrapper answers null, and
    // the service could no longer be reached through it.
    bml::Service* firstService = ServiceOf(first);
    ASSERT_NE(firstService, ServiceOf(second));
    EXPECT_NE(ServiceOf(manager->GetStorage()), firstService) << "the same kind again, a new one";
    // Later requests made services of their own, so this one has the single use of its one
    // wrapper.
    EXPECT_EQ(ServiceFields::UseCount(firstService), 1);
    first->Dispose();
    EXPECT_EQ(ServiceStorage::getCPtr(first), nullptr);
    EXPECT_TRUE(Known(firstService));
    EXPECT_EQ(ServiceFields::UseCount(firstService), 1);
    // A second Dispose of the same wrapper finds the pointer already cleared and has nothing left
    // to do.
    first->Dispose();

    AppTrack_Params* params = AppTrack_Params::New();
    ServiceAppTrack* tracking = manager->GetAppTrack(params);
    EXPECT_NE(ServiceAppTrack::getCPtr(manager->GetAppTrack(params)), ServiceAppTrack::getCPtr(tracking))
        << "the same record again, a new one";
    UserSocialNetworks* networks = UserSocialNetworks::New();
    ServiceFriends* friends = manager->GetFriends(networks);
    // Counted after the two tracking services and the friends service have been made, so what is
    // compared is purely the effect of the two Dispose calls.
    const size_t before = ServiceManagerFields::Services(native).size();
    tracking->Dispose();
    friends->Dispose();
    EXPECT_EQ(ServiceManagerFields::Services(native).size(), before);
    params->Dispose();
    networks->Dispose();

    // A service released by hand to zero is gone; the next look-up makes another.
    ServiceAds* ads = manager->GetAds();
    // The native pointer is kept because the wrapper loses it on the next line, while the release
    // further down has to name the service.
    auto* adsService = static_cast<bml::ServiceAds*>(ServiceAds::getCPtr(ads));
    ads->Dispose();
    EXPECT_TRUE(Known(adsService)) << "a wrapper keeps its use";
    // Gives back the one use that the disposed wrapper left behind. The count goes from 1 to 0,
    // and with the manager still there the service is deleted and taken off its list.
    BmlPINVOKE::ServiceAds_release(adsService);
    // From here on the pointer may only be compared, never followed.
    EXPECT_FALSE(Known(adsService));
    // The allocator may reuse the freed address, so comparing pointers would prove nothing. A
    // count of 1, from the new wrapper alone, is checked instead.
    EXPECT_EQ(ServiceFields::UseCount(ServiceOf(manager->GetAds())), 1);
}

// Shows what takes part in the match and what does not. Provider and application-catalog choice
// decide under mode 2, while the cloud choice and the catalog text are ignored once a payment
// exists. Services are compared by address.
TEST_F(ServiceLookUp, PaymentIsFoundByProviderAndCatalogChoice)
{
    // Before a provider is chosen a payment reports an empty provider name.
    ServicePayment* plain = manager->GetPayment();
    EXPECT_EQ(ServiceOf(manager->GetPayment()), ServiceOf(plain));
    ServicePayment* appCatalog = manager->GetPayment(S(""), S(""), true, true);
    EXPECT_NE(ServiceOf(appCatalog), ServiceOf(plain));
    // The existing payment was made with cloud purchases on and is asked for here with them off,
    // yet it is found. Only the last flag, the application catalog, has to agree.
    EXPECT_EQ(ServiceOf(manager->GetPayment(2, S(""), S(""), false, true)), ServiceOf(appCatalog));
    // The plain payment reports an empty provider name, so a request for "Simulator" does not
    // match it and makes another payment.
    EXPECT_NE(ServiceOf(manager->GetPayment(S("Simulator"))), ServiceOf(plain)) << "no payment of that provider";

    // The search reads the provider a payment has chosen, not the name it was made with: the
    // simulator is chosen at once and found again, a name no provider answers to is never chosen
    // and each request for it makes another payment.
    ServicePayment* simulator = manager->GetPayment(S("Simulator"));
    EXPECT_EQ(Managed::ToUtf8(simulator->GetProviderName()), "Simulator");
    // The catalog text "other" and the cloud flag both differ from those of the first request, and
    // still the simulator payment is found, because its provider and its application-catalog
    // choice agree.
    EXPECT_EQ(ServiceOf(manager->GetPayment(2, S("Simulator"), S("other"), false, false)), ServiceOf(simulator));
    EXPECT_NE(ServiceOf(manager->GetPayment(S("Simulator"), S(""), true, true)), ServiceOf(simulator))
        << "another second option";
    ServicePayment* nowhere = manager->GetPayment(S("Nowhere"));
    // The unknown name was accepted when the payment was made, but the payment has no chosen
    // provider and reports an empty name. The next request for "Nowhere" compares that empty name
    // with "Nowhere", finds no match and makes another one.
    EXPECT_EQ(Managed::ToUtf8(nowhere->GetProviderName()), "");
    EXPECT_NE(ServiceOf(manager->GetPayment(S("Nowhere"))), ServiceOf(nowhere));

    // Any other mode finds only payments made without an identity.
    ServicePayment* local = manager->GetPayment(1, S(""), S("[]"));
    EXPECT_NE(ServiceOf(local), ServiceOf(plain));
    auto* localPayment = static_cast<bml::ServicePayment*>(ServicePayment::getCPtr(local));
    // Mode 1 makes a local payment, one without an identity. That is what separates it from the
    // plain one, although both have an empty provider name.
    EXPECT_NE(localPayment->getFlags() & bml::Payment::FLAG_LOCAL, 0);
    // This request leaves out the catalog text, which does not matter here because the local
    // payment is found and no catalog is read.
    EXPECT_EQ(ServiceOf(manager->GetPayment(1, S(""))), ServiceOf(local));

    // A local payment reads its products from the catalog text.
    EXPECT_EQ(Describe(Raised([&] { manager->GetPayment(1, S("other")); })),
              "System.SystemException: Expected type: Array, got: Null");
    // Each overload passes its defaults on.
    EXPECT_EQ(BmlPINVOKE::ServiceManager_getPayment__SWIG_9(native), ServicePayment::getCPtr(plain));
    EXPECT_EQ(BmlPINVOKE::ServiceManager_getPayment__SWIG_7(native, S(""), S("")), ServicePayment::getCPtr(plain));
    EXPECT_EQ(BmlPINVOKE::ServiceManager_getPayment__SWIG_4(native, 2), ServicePayment::getCPtr(plain));
    EXPECT_EQ(BmlPINVOKE::ServiceManager_getPayment__SWIG_4(native, 1), ServicePayment::getCPtr(local));
}

// A payment the look-up makes carries what its overload passed: with mode 2 the cloud-purchase
// and application-catalog choices, left out as cloud and no application catalog; with any other
// mode a local payment whatever the two flags say. No provider answers to "Nowhere", so every
// request makes a new payment.
TEST_F(ServiceLookUp, AMadePaymentCarriesTheFlagsItsOverloadPassed)
{
    // The expected values in the table are built from these three bits. A row expecting 0 says
    // that none of them is set.
    constexpr int kCloud = bml::Payment::FLAG_CLOUD_PURCHASES;
    constexpr int kAppCatalog = bml::Payment::FLAG_VYCATALOG;
    constexpr int kLocal = bml::Payment::FLAG_LOCAL;
    // The two numbers at the end of a call are the cloud choice and then the application-catalog
    // choice. So 0, 1 expects the catalog bit alone, a call with one number leaves the catalog
    // out, and a call with none gives the cloud bit. In the last row both are 1, yet mode 1
    // expects the local bit and nothing else.
    const std::pair<std::function<void*()>, int> cases[] = {
        {[&] { return BmlPINVOKE::ServiceManager_getPayment__SWIG_5(native, S("Nowhere"), S(""), 0, 0); }, 0},
        {[&] { return BmlPINVOKE::ServiceManager_getPayment__SWIG_5(native, S("Nowhere"), S(""), 1, 1); },
         kCloud | kAppCatalog},
        {[&] { return BmlPINVOKE::ServiceManager_getPayment__SWIG_5(native, S("Nowhere"), S(""), 0, 1); }, kAppCatalog},
        {[&] { return BmlPINVOKE::ServiceManager_getPayment__SWIG_6(native, S("Nowhere"), S(""), 0); }, 0},
        {[&] { return BmlPINVOKE::ServiceManager_getPayment__SWIG_8(native, S("Nowhere")); }, kCloud},
        {[&] { return BmlPINVOKE::ServiceManager_getPayment__SWIG_1(native, 2, S("Nowhere"), S(""), 0); }, 0},
        {[&] { return BmlPINVOKE::ServiceManager_getPayment__SWIG_3(native, 2, S("Nowhere")); }, kCloud},
        {[&] { return BmlPINVOKE::ServiceManager_getPayment__SWIG_0(native, 1, S("Nowhere"), S("[]"), 1, 1); }, kLocal},
    };
    // Several rows expect the same flags, so an earlier payment found by mistake could pass the
    // flag check. Remembering the payments already seen rules that out.
    std::vector<void*> made;
    for (const auto& [lookUp, flags] : cases)
    {
        auto* payment = static_cast<bml::ServicePayment*>(lookUp());
        ASSERT_NE(payment, nullptr) << flags;
        EXPECT_EQ(std::find(made.begin(), made.end(), payment), made.end()) << "a new payment each time";
        made.push_back(payment);
        // Compared as a whole, not bit by bit, so an additional flag would be noticed too.
        EXPECT_EQ(payment->getFlags(), flags);
    }
}

// A failure that is still waiting belongs to the call that caused it. The getter must neither
// raise it nor clear it: the address is read correctly, and the refusal is still there to be taken
// afterwards.
TEST_F(ServiceLookUp, ParamsGettersNeverRaise)
{
    ServiceManager_Params* params = ServiceManager_Params::New();
    params->set_ServerUrl(S("http://127.0.0.1:2"));
    // The stub alone tests nothing, so its refusal stays pending.
    BmlPINVOKE::ServiceManager_Params_clientId_set(ServiceManager_Params::getCPtr(params), nullptr);
    System::String* read = nullptr;
    // Describe gives an empty text when nothing was raised, so the comparison with "" means that
    // the getter returned normally.
    EXPECT_EQ(Describe(Raised([&] { read = params->get_ServerUrl(); })), "");
    EXPECT_EQ(Managed::ToUtf8(read), "http://127.0.0.1:2");
    // Taking the waiting failure also clears it, so it does not surface in a later call.
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string");
    params->Dispose();
}

// A null argument is caught before the manager is asked for anything. This differs from the
// earlier case of a failure left over from another call, where the service had already been made
// by the time the failure surfaced.
TEST_F(ServiceLookUp, RefusedArgumentsMakeNoService)
{
    const size_t before = ServiceManagerFields::Services(native).size();
    // A null text and a null record are reported differently: for a text the message is "null
    // string", for a record it names the C++ parameter type. The last row needs no manager, since
    // it tries to make one.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { manager->GetMessaging(nullptr); }, "null string"},
        {[&] { manager->GetNotifications(nullptr); }, "null string"},
        {[&] { manager->GetPayment(nullptr, S("")); }, "null string"},
        {[&] { manager->GetPayment(2, S(""), nullptr); }, "null string"},
        {[&] { manager->GetAppTrack(nullptr); }, "bml::AppTrack::Params const & type is null"},
        {[&] { manager->GetFriends(nullptr); }, "std::vector< bml::User::SocialNetwork > const & type is null"},
        {[] { ServiceManager::New(nullptr); }, "bml::ServiceManager::Params const & type is null"},
    };
    for (const auto& [call, message] : cases)
        EXPECT_EQ(Describe(Raised(call)), std::string("System.ArgumentNullException: ") + message);
    // One comparison after the loop covers all rows: a service made by any of the refused calls
    // would have made the list longer.
    EXPECT_EQ(ServiceManagerFields::Services(native).size(), before);

    // A refused text leaves the secret stored before, in both set-up records.
    ServiceManager_Params* params = ServiceManager_Params::New();
    params->set_ClientSecret(S("kept"));
    // The refusal must come before the assignment. If the stored text were cleared first, the read
    // below would give an empty text instead of "kept".
    EXPECT_EQ(Describe(Raised([&] { params->set_ClientSecret(nullptr); })), "System.ArgumentNullException: null string");
    EXPECT_EQ(Managed::ToUtf8(params->get_ClientSecret()), "kept");
    params->Dispose();
    Identity_Params* identityParams = Identity_Params::New();
    identityParams->set_clientSecret(S("kept"));
    EXPECT_EQ(Describe(Raised([&] { identityParams->set_clientSecret(nullptr); })),
              "System.ArgumentNullException: null string");
    EXPECT_EQ(Managed::ToUtf8(identityParams->get_clientSecret()), "kept");
    identityParams->Dispose();
}

// Once the manager has gone, nobody reacts when a service's count reaches 0. The same release that
// deletes an ads service under a living manager only lowers the number here, and the object stays
// readable until it is deleted by hand.
TEST_F(ServiceLookUp, ServicesOutliveTheManager)
{
    ServiceIdentity* identity = manager->GetIdentity();
    ServiceStorage* storage = manager->GetStorage();
    // Kept because the storage wrapper is disposed below and answers null from then on.
    auto* storageService = static_cast<bml::ServiceStorage*>(ServiceStorage::getCPtr(storage));
    manager->Dispose();
    // Tells TearDown that there is nothing left to dispose.
    manager = nullptr;
    EXPECT_EQ(Managed::ToUtf8(identity->GetServerUrl()), "http://127.0.0.1:1");
    storage->Dispose();
    // The wrapper's use remains after its disposal, exactly as it does while the manager lives.
    EXPECT_EQ(ServiceFields::UseCount(storageService), 1);
    // No listener any more: giving the last use back deletes nothing.
    BmlPINVOKE::ServiceStorage_release(storageService);
    // Reading the count and the name is allowed only because the service was not deleted by the
    // release.
    EXPECT_EQ(ServiceFields::UseCount(storageService), 0);
    EXPECT_EQ(ServiceFields::Name(storageService), "ServiceStorage");
    // The test is the last one to know the object, so it has to delete it.
    delete storageService;
}

// In the identity, leaderboard, mailbox, messaging, ads and assets services the use-counted
// service part lies first and the module follows it: the base proxy holds the module's address,
// which the upcast gives and which is not the service object's own.
TEST_F(ServiceLookUp, TheModulePartFollowsTheServicePart)
{
    // Holds the four addresses untyped. Comparing typed pointers would let the compiler convert
    // between base and derived class first, and a difference in address would disappear in the
    // comparison.
    struct Row
    {
        const char* what;
        const void* service;
        const void* servicePart;
        const void* upcast;
        const void* baseProxy;
    };
    // The native pointer comes in with its real type, which the conversion to the service part
    // needs in order to compute the right address. Storing it in the row drops the type
    // afterwards.
    auto row = [](const char* what, auto* native, void* (*upcast)(void*), void* baseProxy) {
        return Row{what, native, static_cast<const bml::Service*>(native), upcast(native), baseProxy};
    };
    ServiceIdentity* identity = manager->GetIdentity();
    ServiceLeaderboard* leaderboard = manager->GetLeaderboard();
    ServiceMailbox* mailbox = manager->GetMailbox();
    ServiceMessaging* messaging = manager->GetMessaging();
    ServiceAds* ads = manager->GetAds();
    ServiceAssets* assets = manager->GetAssets();
    const Row rows[] = {
        row("identity", static_cast<bml::ServiceIdentity*>(ServiceIdentity::getCPtr(identity)),
            &BmlPINVOKE::ServiceIdentity_SWIGUpcast, Identity::getCPtr(identity)),
        row("leaderboard", static_cast<bml::ServiceLeaderboard*>(ServiceLeaderboard::getCPtr(leaderboard)),
            &BmlPINVOKE::ServiceLeaderboard_SWIGUpcast, Leaderboard::getCPtr(leaderboard)),
        row("mailbox", static_cast<bml::ServiceMailbox*>(ServiceMailbox::getCPtr(mailbox)),
            &BmlPINVOKE::ServiceMailbox_SWIGUpcast, Mailbox::getCPtr(mailbox)),
        row("messaging", static_cast<bml::ServiceMessaging*>(ServiceMessaging::getCPtr(messaging)),
            &BmlPINVOKE::ServiceMessaging_SWIGUpcast, Messaging::getCPtr(messaging)),
        row("ads", static_cast<bml::ServiceAds*>(ServiceAds::getCPtr(ads)), &BmlPINVOKE::ServiceAds_SWIGUpcast,
            Ads::getCPtr(ads)),
        row("assets", static_cast<bml::ServiceAssets*>(ServiceAssets::getCPtr(assets)),
            &BmlPINVOKE::ServiceAssets_SWIGUpcast, Assets::getCPtr(assets)),
    };
    for (const Row& r : rows)
    {
        // The service part opens the object, so converting to it does not move the address.
        EXPECT_EQ(r.servicePart, r.service) << r.what;
        EXPECT_EQ(r.upcast, r.baseProxy) << r.what;
        // Compared as byte addresses within one object: the module must lie strictly behind the
        // start. Together with the line above, this shows that the base wrapper holds the moved
        // address and not the service's own.
        EXPECT_GT(static_cast<const char*>(r.upcast), static_cast<const char*>(r.service)) << r.what;
    }
    // Null has to stay null. Adding the module's distance to a null pointer would give a small
    // address that is not null and would pass a later null check.
    EXPECT_EQ(BmlPINVOKE::ServiceIdentity_SWIGUpcast(nullptr), nullptr);
    EXPECT_EQ(BmlPINVOKE::ServiceLeaderboard_SWIGUpcast(nullptr), nullptr);

    // The analytics module has a virtual table of its own, so its part opens the service
    // object: the base pointer is the service pointer unchanged.
    ServiceAnalytics* analytics = manager->GetAnalytics();
    auto* analyticsService = static_cast<bml::ServiceAnalytics*>(ServiceAnalytics::getCPtr(analytics));
    // Checked twice on purpose: first against the service's untouched address, then against the
    // address the compiler computes for the analytics part. Both being equal shows that the upcast
    // here changes nothing, unlike in the rows above.
    EXPECT_EQ(Analytics::getCPtr(analytics), static_cast<void*>(analyticsService));
    EXPECT_EQ(Analytics::getCPtr(analytics), static_cast<void*>(static_cast<bml::Analytics*>(analyticsService)));
}

// Takes the place of a tracking SDK and writes each load, event and sale down as one line of text.
// The tracking service creates it through a registered factory, so the test never holds the object
// and reads the shared list instead.
class RecordingKit : public bml::AppTrackSdkInterface
{
public:
    // Shared by all instances and kept between tests, so a test clears it before it starts
    // recording.
    static inline std::vector<std::string> s_Calls;
    void load(const std::string& key, const std::string& publisher, bool debug) override
    {
        s_Calls.push_back("load " + key + " " + publisher + (debug ? " debug" : ""));
    }
    void event(const std::string& token) override { s_Calls.push_back("event " + token); }
    void sale(const std::optional<std::string>& name, const std::string& amount, const std::string& currency) override
    {
        s_Calls.push_back("sale " + name.value_or("<none>") + " " + amount + " " + currency);
    }
    // Sales with a receipt leave no line, so the recorded list says nothing about them.
    void saleWithReceipt(const std::optional<std::string>&, const std::string&, const std::string&,
                         const std::vector<uint8_t>&, const std::string&) override
    {
    }
};

// Listens while it exists.
struct ListeningRecords : AnalyticsRecords
{
    // Registration follows the object's lifetime. A test that stops early still removes the
    // listener on leaving its scope, and the SDK keeps no pointer to a destroyed object.
    ListeningRecords() { lang::analytics::addListener(this); }
    ~ListeningRecords() override { lang::analytics::removeListener(this); }
};

// Covers three kinds of module: one that stands alone, one inside a director made by the manager,
// and one inside an ordinary service object. Binding a callback is refused for the first alone.
// The third accepts it, but its hooks are empty, so a result that arrives later simply ends there.
TEST_F(ServiceLookUp, CallbacksBindOnlyToModulesInsideAServiceObject)
{
    // A module of its own has no hooks to bind to: refused, nothing runs. The member checks no
    // argument, so the refusal waits pending for the caller to take.
    bml::Time plain(nullptr);
    // Passing false leaves ownership with the test. The native object lives on the stack, and a
    // wrapper that owned it would delete it on Dispose.
    Time* time = Time::Wrap(&plain, false);
    auto* callback = ServiceTime_TimeCallback::New(nullptr, nullptr);
    // Nothing is raised at the call, so the refusal has to be taken out by hand on the next line.
    // Left waiting, it would surface in a later call that does check.
    EXPECT_EQ(Raised([&] { time->Get(callback, nullptr); }), nullptr);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentException: bml::Time is not part of a service");
    time->Dispose();

    // The manager's services are directors: their modules bind.
    EXPECT_TRUE(Swig::IsServicePart(Time::getCPtr(manager->GetTime())));
    EXPECT_TRUE(Swig::IsServicePart(Identity::getCPtr(manager->GetIdentity())));
    EXPECT_TRUE(Swig::IsServicePart(Payment::getCPtr(manager->GetPayment())));

    // A plain service object, no director: its module binds all the same, and what the SDK
    // reports later reaches the empty hooks and no managed code.
    auto* identity = static_cast<bml::Identity*>(Identity::getCPtr(manager->GetIdentity()));
    // Both services live on the stack and are not known to the manager. They are built on the
    // manager's identity, which therefore has to stay alive until the end of the test.
    bml::ServiceMessaging plainMessaging(identity, "messaging", {});
    bml::ServiceMailbox plainMailbox(identity, {});
    // The conversion to the module type must happen before wrapping. In a messaging or mailbox
    // service the module lies behind the service part, and the base wrapper expects the module's
    // address.
    Messaging* messaging = Messaging::Wrap(static_cast<bml::Messaging*>(&plainMessaging), false);
    Mailbox* mailbox = Mailbox::Wrap(static_cast<bml::Mailbox*>(&plainMailbox), false);
    Messaging_ActorHandle* actor = Messaging_ActorHandle::New(S("u"), S("a1"));
    EXPECT_EQ(Raised([&]
                     {
                         // The empty message id makes the request fail, but not at once: the error
                         // is queued and delivered when events are processed. So nothing is raised
                         // here.
                         messaging->DeleteMessage(actor, S(""), ServiceMessaging_MessageDeletedCallback::New(nullptr, nullptr),
                                                  ServiceMessaging_ErrorCallback::New(nullptr, nullptr));
                     }),
              nullptr);
    EXPECT_EQ(Raised([&] { mailbox->SetStateChangedCallback(ServiceMailbox_StateChangedCallback::New(nullptr, nullptr)); }),
              nullptr);
    EXPECT_FALSE(SWIGPendingException::get_Pending()) << "nothing refused";
    // Must run while the two services on the stack still exist, because the queued error is
    // delivered to one of them.
    lang::event::process(1.0f); // the empty message id's error, posted by the SDK
    // The delivered error ended in an empty hook: no managed code was called and no failure was
    // left waiting.
    EXPECT_FALSE(SWIGPendingException::get_Pending());
    actor->Dispose();
    messaging->Dispose();
    mailbox->Dispose();
}

using UserRecords = BindingFixture;

// Walks a user through its name and picture choices. Preference 0 starts from the user's own data
// and 1 from the social networks; each falls back to the other when it finds nothing. The other
// values tried, 7 for names and 3 for pictures, give an empty text.
TEST_F(UserRecords, NamesAndAvatarsFollowThePreference)
{
    bml::User native("acct-1", "Nick");
    // The two profiles are uneven on purpose: the first has a picture but no name, the second a
    // name but no picture. A search by name must pass over the first and end at the second.
    native.socialNetworkProfiles = {{bml::User::Facebook, "fb-1", "https://pic/fb", ""},
                                    {bml::User::Weibo, "wb-1", "", "Weibo name"}};
    native.avatarAssets = {{"small", "https://a/32", "h1", 10, 32}, {"large", "https://a/128", "h2", 20, 128}};
    // The wrapper does not own the record, so the test can change the native fields directly and
    // see the effect through the wrapper.
    User* user = User::Wrap(&native, false);
    EXPECT_EQ(Managed::ToUtf8(user->Describe()),
              "id: acct-1, social profile: Facebook fb-1, name: , avatarUrl: https://pic/fb"
              ", social profile: Weibo wb-1, name: Weibo name, avatarUrl: ");
    struct Case
    {
        int preference;
        const char* name;
    };
    // With preference 1 the Facebook profile has no name and is skipped, which gives "Weibo name"
    // and not an empty text.
    for (const Case& c : {Case{0, "Nick"}, Case{1, "Weibo name"}, Case{7, ""}})
        EXPECT_EQ(Managed::ToUtf8(user->GetName(c.preference)), c.name) << c.preference;
    native.socialNetworkProfiles[1].name.clear();
    EXPECT_EQ(Managed::ToUtf8(user->GetName(1)), "Nick") << "no named profile: the nick name";
    native.socialNetworkProfiles[1].name = "Weibo name";
    native.nickName.clear();
    EXPECT_EQ(Managed::ToUtf8(user->GetName(0)), "Weibo name") << "no nick name: the first social name";

    // The first asset at least as large as asked for; none large enough gives the networks' picture.
    EXPECT_EQ(Managed::ToUtf8(user->GetAvatarUrl(0, 64)), "https://a/128");
    EXPECT_EQ(Managed::ToUtf8(user->GetAvatarUrl(0, 32)), "https://a/32");
    const std::string social = Managed::ToUtf8(user->GetAvatarUrl(1, 64));
    EXPECT_EQ(social.rfind("https://graph.facebook.com/fb-1/picture", 0), 0u) << social;
    EXPECT_EQ(Managed::ToUtf8(user->GetAvatarUrl(0, 512)).rfind("https://graph.facebook.com/fb-1/picture", 0), 0u)
        << "no asset large enough: the networks' picture";
    EXPECT_EQ(Managed::ToUtf8(user->GetAvatarUrl(3, 64)), "");
    // No profile with a picture: the networks first still end at the assets.
    bml::User bare("acct-2", "", {}, {{"only", "https://a/64", "h3", 30, 64}});
    User* bareUser = User::Wrap(&bare, false);
    EXPECT_EQ(Managed::ToUtf8(bareUser->GetAvatarUrl(1, 50)), "https://a/64");
    EXPECT_EQ(Managed::ToUtf8(bareUser->GetAvatarUrl(1, 65)), "") << "no asset large enough either";
    bareUser->Dispose();

    // Lists come back as copies the caller owns, a new one on each call.
    UserAvatarAssets* assets = user->GetAvatarAssets();
    ASSERT_EQ(assets->get_Count(), 2);
    UserAvatarAssets* again = user->GetAvatarAssets();
    // The wrapper owns its list and deletes it on Dispose. The address checks below show that this
    // list is neither the one of the first call nor the user's own.
    EXPECT_TRUE(again->swigCMemOwn);
    EXPECT_NE(UserAvatarAssets::getCPtr(again), UserAvatarAssets::getCPtr(assets));
    EXPECT_NE(UserAvatarAssets::getCPtr(again), static_cast<void*>(&native.avatarAssets));
    again->Dispose();
    // Removes the small asset from the copy only; the user still has two. The change reaches the
    // user when the list is handed back through SetAvatarAssets, which then leaves the asset
    // "large".
    assets->RemoveAt(0);
    EXPECT_EQ(native.avatarAssets.size(), 2u);
    user->SetAvatarAssets(assets);
    ASSERT_EQ(native.avatarAssets.size(), 1u);
    EXPECT_EQ(native.avatarAssets[0].avatarId, "large");
    EXPECT_EQ(Describe(Raised([&] { user->SetAvatarAssets(nullptr); })),
              "System.ArgumentNullException: std::vector< bml::User::AvatarAsset > const & type is null");
    // Stops the test on another size, because the next line reads entry 0.
    ASSERT_EQ(native.avatarAssets.size(), 1u) << "a refused list leaves the assets as they were";
    EXPECT_EQ(native.avatarAssets[0].avatarId, "large");
    // A profile taken from the copied list is the list's own: changing it leaves the user.
    UserSocialNetworkProfiles* profiles = user->GetSocialNetworkProfiles();
    ASSERT_EQ(profiles->get_Count(), 2);
    // The item taken from the list refers to the list's own record, so a second get_Item sees the
    // new name. The user's record lies outside that list and keeps its empty name.
    profiles->get_Item(0)->set_Name(S("renamed"));
    EXPECT_EQ(Managed::ToUtf8(profiles->get_Item(0)->get_Name()), "renamed");
    EXPECT_EQ(native.socialNetworkProfiles[0].name, "");
    profiles->Dispose();
    assets->Dispose();
    user->Dispose();
}

// The network code passes between the managed and the native enumeration as the same number, and
// it decides which service name opens the profile's text. The text is that name, a space and the
// uid.
TEST_F(UserRecords, ASocialNetworkProfileCarriesItsNetworkCode)
{
    User_SocialNetworkProfile* profile = User_SocialNetworkProfile::New();
    EXPECT_EQ(profile->get_SocialNetwork(), User_SocialNetwork::None) << "unset in a new record";
    // With both parts empty only the separating space is left.
    EXPECT_EQ(Managed::ToUtf8(profile->Describe()), " ") << "no network name and no uid";
    profile->set_Uid(S("p-1"));
    // Profile codes 3 and 4 name the platform and KakaoTalk services.
    const std::pair<User_SocialNetwork, System::String*> cases[] = {
        {User_SocialNetwork::Facebook, BmlModule::get_SERVICE_FACEBOOK()},
        {User_SocialNetwork::Platform, BmlModule::get_SERVICE_PLATFORM()},
        {User_SocialNetwork::KakaoTalk, BmlModule::get_SERVICE_KAKAOTALK()}};
    for (const auto& [code, service] : cases)
    {
        profile->set_SocialNetwork(code);
        EXPECT_EQ(profile->get_SocialNetwork(), code);
        // Reads the native field itself, so an error made alike in the setter and the getter could
        // not go unnoticed.
        EXPECT_EQ(static_cast<bml::User::SocialNetworkProfile*>(User_SocialNetworkProfile::getCPtr(profile))->socialNetwork,
                  static_cast<bml::User::SocialNetwork>(code));
        EXPECT_EQ(Managed::ToUtf8(profile->ToString()), Managed::ToUtf8(service) + " p-1") << static_cast<int>(code);
        EXPECT_EQ(Managed::ToUtf8(profile->Describe()), Managed::ToUtf8(profile->ToString()));
    }
    profile->Dispose();
}

// A new avatar record and a new profile are empty; each text property writes and reads its own
// member of the native record, and a refused null text leaves that member as it was.
TEST_F(UserRecords, EachRecordPropertyReachesItsOwnMember)
{
    // Goes straight to the native record as well as through the properties. A pair of accessors
    // that both used the wrong field would agree with each other, but not with the native member.
    User_AvatarAsset* asset = User_AvatarAsset::New();
    auto* nativeAsset = static_cast<bml::User::AvatarAsset*>(User_AvatarAsset::getCPtr(asset));
    // The three texts are joined, so the result is empty only when each of them is.
    EXPECT_EQ(Managed::ToUtf8(asset->get_AvatarId()) + Managed::ToUtf8(asset->get_Url()) +
                  Managed::ToUtf8(asset->get_Hash()),
              "");
    EXPECT_EQ(asset->get_Size(), 0);
    EXPECT_EQ(asset->get_Dimension(), 0);
    using AssetText = std::string bml::User::AvatarAsset::*;
    // Ties a setter and a getter to the native member they must both reach, as member pointers, so
    // one loop can serve all text properties.
    struct AssetRow
    {
        void (User_AvatarAsset::*set)(System::String*);
        System::String* (User_AvatarAsset::*get)();
        AssetText member;
    };
    // The first two rows name the same native member: AvatarId and Id are two properties over one
    // field.
    const AssetRow assetRows[] = {{&User_AvatarAsset::set_AvatarId, &User_AvatarAsset::get_AvatarId, &bml::User::AvatarAsset::avatarId},
                                  {&User_AvatarAsset::set_Id, &User_AvatarAsset::get_Id, &bml::User::AvatarAsset::avatarId},
                                  {&User_AvatarAsset::set_Url, &User_AvatarAsset::get_Url, &bml::User::AvatarAsset::url},
                                  {&User_AvatarAsset::set_Hash, &User_AvatarAsset::get_Hash, &bml::User::AvatarAsset::hash}};
    for (const AssetRow& row : assetRows)
    {
        *nativeAsset = {};
        (asset->*row.set)(S("v-1"));
        EXPECT_EQ(nativeAsset->*row.member, "v-1");
        // The record is blanked at the start of each round, so its total text length must be 3,
        // the length of "v-1". A setter that wrote a second field as well would bring it to 6.
        EXPECT_EQ(nativeAsset->avatarId.size() + nativeAsset->url.size() + nativeAsset->hash.size(), 3u)
            << "only one member written";
        EXPECT_EQ(Managed::ToUtf8((asset->*row.get)()), "v-1");
        EXPECT_EQ(Describe(Raised([&] { (asset->*row.set)(nullptr); })), "System.ArgumentNullException: null string");
        EXPECT_EQ(nativeAsset->*row.member, "v-1");
    }
    // Two different numbers are used, so that size and dimension written into each other's place
    // would show.
    asset->set_Size(2048);
    asset->set_Dimension(128);
    EXPECT_EQ(nativeAsset->size, 2048);
    EXPECT_EQ(nativeAsset->dimension, 128);
    EXPECT_EQ(asset->get_Size(), 2048);
    EXPECT_EQ(asset->get_Dimension(), 128);
    asset->Dispose();

    User_SocialNetworkProfile* profile = User_SocialNetworkProfile::New();
    auto* nativeProfile = static_cast<bml::User::SocialNetworkProfile*>(User_SocialNetworkProfile::getCPtr(profile));
    using ProfileText = std::string bml::User::SocialNetworkProfile::*;
    struct ProfileRow
    {
        void (User_SocialNetworkProfile::*set)(System::String*);
        System::String* (User_SocialNetworkProfile::*get)();
        ProfileText member;
    };
    const ProfileRow profileRows[] = {
        {&User_SocialNetworkProfile::set_Uid, &User_SocialNetworkProfile::get_Uid, &bml::User::SocialNetworkProfile::uid},
        {&User_SocialNetworkProfile::set_AvatarUrl, &User_SocialNetworkProfile::get_AvatarUrl,
         &bml::User::SocialNetworkProfile::avatarUrl},
        {&User_SocialNetworkProfile::set_Name, &User_SocialNetworkProfile::get_Name, &bml::User::SocialNetworkProfile::name}};
    // Runs before the loop that writes, since it is about the state of a newly made record.
    for (const ProfileRow& row : profileRows)
        EXPECT_EQ(Managed::ToUtf8((profile->*row.get)()), "") << "empty in a new record";
    for (const ProfileRow& row : profileRows)
    {
        *nativeProfile = {};
        (profile->*row.set)(S("v-2"));
        EXPECT_EQ(nativeProfile->*row.member, "v-2");
        // The same count as for the asset: three characters in all, those of "v-2".
        EXPECT_EQ(nativeProfile->uid.size() + nativeProfile->avatarUrl.size() + nativeProfile->name.size(), 3u)
            << "only one member written";
        EXPECT_EQ(Managed::ToUtf8((profile->*row.get)()), "v-2");
        EXPECT_EQ(Describe(Raised([&] { (profile->*row.set)(nullptr); })), "System.ArgumentNullException: null string");
        EXPECT_EQ(nativeProfile->*row.member, "v-2");
    }
    profile->Dispose();
}

// Member writes and deletes of a null record do nothing and refuse nothing; a null text is
// still refused first.
TEST_F(UserRecords, WritesToANullRecordAreIgnored)
{
    // Calls the exported functions with a null record, as a wrapper without a pointer would. A
    // write has nowhere to go, and a delete of null has nothing to do, so neither may fail.
    CSharp_User_AvatarAsset_size_set(nullptr, 5);
    CSharp_User_AvatarAsset_dimension_set(nullptr, 5);
    CSharp_User_AvatarAsset_url_set(nullptr, "x");
    CSharp_User_SocialNetworkProfile_socialNetwork_set(nullptr, 1);
    CSharp_User_SocialNetworkProfile_name_set(nullptr, "x");
    CSharp_delete_User_AvatarAsset(nullptr);
    CSharp_delete_User_SocialNetworkProfile(nullptr);
    CSharp_delete_User(nullptr);
    EXPECT_FALSE(SWIGPendingException::get_Pending());
    // Both the record and the text are null here. That the text is reported shows the order of the
    // checks: the text comes first, the record after it.
    CSharp_User_SocialNetworkProfile_uid_set(nullptr, nullptr);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string");
}

// Exercises the profile first through its managed wrapper and then through the raw entry points,
// which must agree. Avatar paths are stored by size, and a request takes the smallest stored size
// that is not below the one asked for.
TEST_F(UserRecords, TheProfileLendsItsDataAndPicksTheSmallestLargeEnoughAvatar)
{
    bml::UserProfile native("acct-1", "pub-1", {{"email", "a@example.com"}}, {}, {{"id", "fb-7"}}, {}, {}, {});
    UserProfile* profile = UserProfile::Wrap(&native, false);
    EXPECT_EQ(Managed::ToUtf8(profile->GetPublicAccountId()), "pub-1");
    EXPECT_EQ(Managed::ToUtf8(profile->GetNickName()), "") << "no nick name entry";
    EXPECT_EQ(Managed::ToUtf8(profile->GetEmail()), "a@example.com");
    EXPECT_EQ(Managed::ToUtf8(profile->GetAvatarUrl(1)), "quillondata/common/avatar/default_avatar.png")
        << "no stored address: the default";

    profile->SetAvatarUrl(64, S("/a/64.png"));
    profile->SetAvatarUrl(256, S("/a/256.png"));
    // 64 is stored exactly; 100 has no entry and moves up to 256; 300 lies above the largest entry
    // and ends at the default picture.
    const std::pair<int, std::string> sizes[] = {
        {64, "/a/64.png"}, {100, "/a/256.png"}, {300, "quillondata/common/avatar/default_avatar.png"}};
    for (const auto& [size, path] : sizes)
        EXPECT_EQ(Managed::ToUtf8(profile->GetAvatarUrl(size)), path) << size;

    profile->SetAttribute(S("firstName"), S("Ada"));
    // The attribute has a value already, so a refused null shows as "Ada" remaining under the key.
    EXPECT_EQ(Describe(Raised([&] { profile->SetAttribute(S("firstName"), nullptr); })),
              "System.ArgumentNullException: null string");
    EXPECT_EQ(Managed::ToUtf8(profile->GetAttribute(UserProfile::get_FirstNameKey())), "Ada");
    EXPECT_EQ(Managed::ToUtf8(UserProfile::get_LastNameKey()), "lastName");
    EXPECT_EQ(Managed::ToUtf8(UserProfile::get_BirthdayKey()), "birthday");
    EXPECT_EQ(Managed::ToUtf8(profile->GetAttribute(S("absent"))), "");
    profile->SetAttribute(S("nickName"), S("Ace"));
    // The nick name has no field of its own in the profile: it is read from the personal attribute
    // "nickName", so setting that attribute changes it.
    EXPECT_EQ(Managed::ToUtf8(profile->GetNickName()), Managed::ToUtf8(profile->GetAttribute(S("nickName"))));
    // The lent map is the profile's own: it shows later changes, and disposing it deletes nothing.
    StringDict* personal = profile->GetAttributes();
    // The three entries are the e-mail address given at construction plus firstName and nickName.
    // The refused write and the look-up of "absent" have added nothing.
    EXPECT_EQ(personal->get_Count(), 3);
    profile->SetAttribute(S("city"), S("Oslo"));
    EXPECT_EQ(Managed::ToUtf8(personal->get_Item(S("city"))), "Oslo");
    personal->Dispose();
    // Read from the native profile after the lent wrapper is gone, which shows that disposing it
    // left the map in place.
    EXPECT_EQ(native.getPersonalAttribute("city"), "Oslo");
    profile->SetPhoneNumberAttribute(S("home"), S("123"));
    EXPECT_EQ(Managed::ToUtf8(profile->GetPhoneNumberAttributes()->get_Item(S("home"))), "123");
    EXPECT_EQ(Managed::ToUtf8(profile->GetFacebookAttributes()->get_Item(S("id"))), "fb-7");
    profile->Dispose();

    // The native layer's own entry points over the same profile.
    bml::UserProfile other("acct-2", "pub-2", {}, {}, {}, {}, {}, {});
    BmlPINVOKE::UserProfile_setAvatarPath(&other, 64, S("/b/64.png"));
    BmlPINVOKE::UserProfile_setAvatarPath(&other, 256, S("/b/256.png"));
    for (const auto& [size, path] : {std::pair<int, std::string>{64, "/b/64.png"},
                                     {100, "/b/256.png"},
                                     {300, "quillondata/common/avatar/default_avatar.png"}})
        EXPECT_EQ(Managed::ToUtf8(BmlPINVOKE::UserProfile_getAvatarPath(&other, size)), path) << size;
    EXPECT_EQ(Managed::ToUtf8(BmlPINVOKE::UserProfile_getNickName(&other)), "");
    BmlPINVOKE::UserProfile_setPersonalData(&other, S("lastName"), S("Lovelace"));
    // The raw entry point records the refusal and returns normally, so the test takes the failure
    // out itself before it goes on.
    BmlPINVOKE::UserProfile_setPersonalData(&other, S("lastName"), nullptr);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string");
    EXPECT_EQ(Managed::ToUtf8(BmlPINVOKE::UserProfile_getPersonalData(&other, S("lastName"))), "Lovelace");
    // A refused read has no value to give and answers null, which differs from the empty text a
    // missing key gives.
    EXPECT_EQ(BmlPINVOKE::UserProfile_getPersonalData(&other, nullptr), nullptr);
    EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string");
    EXPECT_EQ(Managed::ToUtf8(BmlPINVOKE::UserProfile_firstNameKey_get()), "firstName");
    EXPECT_EQ(Managed::ToUtf8(BmlPINVOKE::UserProfile_lastNameKey_get()), "lastName");
    EXPECT_EQ(Managed::ToUtf8(BmlPINVOKE::UserProfile_birthdayKey_get()), "birthday");

    // Each setter refuses a null key or value before it touches the profile.
    BmlPINVOKE::UserProfile_setPhoneNumberData(&other, S("home"), S("555"));
    const std::function<void()> refused[] = {
        [&] { BmlPINVOKE::UserProfile_setPhoneNumberData(&other, nullptr, S("1")); },
        [&] { BmlPINVOKE::UserProfile_setPhoneNumberData(&other, S("home"), nullptr); },
        [&] { BmlPINVOKE::UserProfile_setPersonalData(&other, nullptr, S("x")); },
        [&] { BmlPINVOKE::UserProfile_setAvatarPath(&other, 64, nullptr); },
    };
    // The failure is taken after each call. Otherwise one left by an earlier row could make a
    // later row pass without refusing anything.
    for (const auto& call : refused)
    {
        call();
        EXPECT_EQ(Describe(SWIGPendingException::Retrieve()), "System.ArgumentNullException: null string");
    }
    // Whole maps are compared, so an entry added under an empty key, or a value blanked by a
    // refused call, would be seen.
    EXPECT_EQ(other.getPhoneNumberData(), (bml::UserProfile::Attributes{{"home", "555"}}));
    EXPECT_EQ(other.getPersonalDataMap(), (bml::UserProfile::Attributes{{"lastName", "Lovelace"}}));
    EXPECT_EQ(Managed::ToUtf8(BmlPINVOKE::UserProfile_getAvatarPath(&other, 64)), "/b/64.png");
    BmlPINVOKE::delete_UserProfile(nullptr);
}

// The profile's two ids apart, each of its three maps lent as its own, and its network records
// handed out as copies the caller owns and may change without touching the profile.
TEST_F(UserRecords, TheProfileLendsEachMapAndCopiesItsRecords)
{
    // The records differ in each field, so that taking the wrong one, or swapping two fields of
    // one, would show in the comparisons.
    const bml::User::SocialNetworkProfile own{bml::User::Facebook, "fb-3", "https://a/fb-3", "Ada"};
    const bml::User::SocialNetworkProfile other{bml::User::KakaoTalk, "kk-3", "https://a/kk-3", "Ada K"};
    const bml::User::AvatarAsset asset{"av-1", "https://a/64", "h64", 100, 64};
    bml::UserProfile native("acct-3", "pub-3", {{"nickName", "ace"}}, {{"home", "123"}}, {{"id", "fb-3"}}, {own, other},
                            {asset}, own);
    EXPECT_EQ(Managed::ToUtf8(BmlPINVOKE::UserProfile_getAccountId(&native)), "acct-3");
    EXPECT_EQ(Managed::ToUtf8(BmlPINVOKE::UserProfile_getPublicAccountId(&native)), "pub-3");
    // Equal addresses show that the maps are lent and not copied. The caller must not delete them,
    // and they are valid only as long as the profile.
    const std::pair<void*, const void*> maps[] = {
        {BmlPINVOKE::UserProfile_getPersonalDataMap(&native), &native.getPersonalDataMap()},
        {BmlPINVOKE::UserProfile_getPhoneNumberData(&native), &native.getPhoneNumberData()},
        {BmlPINVOKE::UserProfile_getFacebookData(&native), &native.getFacebookData()},
    };
    for (const auto& [lent, inside] : maps)
        EXPECT_EQ(lent, inside);

    auto* profile =
        static_cast<bml::User::SocialNetworkProfile*>(BmlPINVOKE::UserProfile_getSocialNetworkProfile(&native));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->socialNetwork, bml::User::Facebook);
    EXPECT_EQ(profile->uid + " " + profile->avatarUrl + " " + profile->name, "fb-3 https://a/fb-3 Ada");
    // Changing the record and then reading the profile shows that this is a separate object. The
    // same pattern is used for the two lists below.
    profile->name = "changed";
    EXPECT_EQ(native.getSocialNetworkProfile().name, "Ada");
    // The copy belongs to the caller and is given back through the entry point that matches its
    // type.
    BmlPINVOKE::delete_User_SocialNetworkProfile(profile);

    auto* profiles = static_cast<std::vector<bml::User::SocialNetworkProfile>*>(
        BmlPINVOKE::UserProfile_getSocialNetworkProfiles(&native));
    ASSERT_EQ(profiles->size(), 2u);
    EXPECT_EQ((*profiles)[1].uid, "kk-3");
    profiles->clear();
    EXPECT_EQ(native.getSocialNetworkProfiles().size(), 2u);
    BmlPINVOKE::delete_UserSocialNetworkProfiles(profiles);

    auto* assets = static_cast<std::vector<bml::User::AvatarAsset>*>(BmlPINVOKE::UserProfile_getAvatarAssets(&native));
    ASSERT_EQ(assets->size(), 1u);
    EXPECT_EQ((*assets)[0].hash, "h64");
    EXPECT_EQ((*assets)[0].dimension, 64);
    (*assets)[0].hash = "changed";
    EXPECT_EQ(native.getAvatarAssets()[0].hash, "h64");
    BmlPINVOKE::delete_UserAvatarAssets(assets);
}

// Follows two routes from managed calls to their receivers. Analytics events go to listeners as a
// name with its parameters. Tracking events go to an SDK object found by name, with event codes
// translated into tokens on the way.
TEST_F(ServiceLookUp, AnalyticsEventsAndTrackedEventsReachTheirReceivers)
{
    // Must exist before the first event is logged, and it listens until the end of the test.
    ListeningRecords records;
    StringDict* parameters = StringDict::New();
    parameters->Add(S("level"), S("3"));
    Analytics::Log(S("level_won"), parameters);
    Analytics::Log(S("opened"));
    Analytics::LogEvent(S("level_lost"), parameters);
    Analytics::LogEvent(S("closed"));
    // An event with parameters is written as its name followed by key=value, one without them as
    // the bare name. Log and LogEvent give the same form.
    EXPECT_EQ(records.lines,
              (std::vector<std::string>{"level_won level=3", "opened", "level_lost level=3", "closed"}));
    // An empty dictionary logs the event as the overload without one does.
    StringDict* none = StringDict::New();
    Analytics::Log(S("paused"), none);
    Analytics::Log(S("paused"));
    none->Dispose();
    EXPECT_EQ(std::vector<std::string>(records.lines.begin() + 4, records.lines.end()),
              (std::vector<std::string>{"paused", "paused"}));
    // Cuts the six recorded lines back to two, so that the same size after the refused calls means
    // that nothing was logged.
    records.lines.resize(2);
    EXPECT_EQ(Describe(Raised([&] { Analytics::Log(S("x"), nullptr); })),
              "System.ArgumentNullException: std::map< std::string,std::string,std::less< std::string > > const & type "
              "is null");
    for (const auto& log : {std::function<void()>([&] { Analytics::Log(nullptr, parameters); }),
                            std::function<void()>([] { Analytics::Log(nullptr); })})
        EXPECT_EQ(Describe(Raised(log)), "System.ArgumentNullException: null string");
    EXPECT_EQ(records.lines.size(), 2u) << "a refused call logs nothing";
    parameters->Dispose();

    // The parameters below name the SDK "Recorder", and the class registered here is
    // "RecorderSdk": the service finds the class by adding that ending. Registration must come
    // before GetAppTrack, which loads the SDK.
    ObjC::RegisterClass("RecorderSdk", [] { return std::make_shared<RecordingKit>(); });
    RecordingKit::s_Calls.clear();
    AppTrack_Params* params = AppTrack_Params::New();
    params->set_Sdk(S("Recorder"));
    params->set_AppId(S("app-key"));
    params->set_PublisherId(S("pub"));
    params->set_DebugMode(true);
    ServiceAppTrack* tracking = manager->GetAppTrack(params);
    tracking->TrackEvent(static_cast<AppTrack_Event>(1)); // no token yet: nothing is sent
    AppTrackEventDict* tokens = AppTrackEventDict::New();
    // The token of the Purchase event is what TrackSale sends as the sale's name.
    tokens->Add(AppTrack_Event::Purchase, S("sale-token"));
    tokens->Add(static_cast<AppTrack_Event>(1), S("tutorial-token"));
    tracking->SetEventTokens(tokens);
    tracking->TrackEvent(static_cast<AppTrack_Event>(1));
    // An event given as text goes to the SDK as it stands, without a look in the token table.
    tracking->TrackEvent(S("custom"));
    tracking->TrackSale(S("0.99"), S("EUR"));
    // A table without the sale event keeps the sale's name.
    AppTrackEventDict* others = AppTrackEventDict::New();
    others->Add(static_cast<AppTrack_Event>(1), S("other-token"));
    tracking->SetEventTokens(others);
    tracking->TrackSale(S("1.99"), S("EUR"));
    others->Dispose();
    // The first TrackEvent is missing here because it ran before there were any tokens. Both sales
    // carry "sale-token", although the second table had no Purchase entry.
    EXPECT_EQ(RecordingKit::s_Calls,
              (std::vector<std::string>{"load app-key pub debug", "event tutorial-token", "event custom",
                                        "sale sale-token 0.99 EUR", "sale sale-token 1.99 EUR"}));
    EXPECT_EQ(Describe(Raised([&] { tracking->SetEventTokens(nullptr); })),
              "System.ArgumentNullException: bml::AppTrack::EventTokens const & type is null");
    tokens->Dispose();
    tracking->Dispose();
    params->Dispose();
    // The registration is shared by the whole process, so it is taken back before other tests run.
    ObjC::UnregisterClass("RecorderSdk");
}

// A value of each type a hook passes; the purchase record has no empty form of its own.
template <class T> struct Blank
{
    // Returns a static object because hooks may take their arguments by reference and need
    // something that exists beyond the expression. The object is shared by all calls for the same
    // type.
    static T& Get()
    {
        static T value{};
        return value;
    }
};
template <> struct Blank<bml::Payment::Info>
{
    static bml::Payment::Info& Get()
    {
        // Built from a purchase, since this type cannot be made from empty braces as the general
        // form does.
        static bml::Payment::Info info(bml::payment::Purchase(0, "gold"));
        return info;
    }
};

// Runs one hook of an object with a function object of the hook's own type as its handle and
// blank values; counts the runs of that function object and answers what the hook answered.
template <class O, class C, class R, class F, class... A> R RunHook(O& object, R (C::*hook)(F*, A...), int& runs)
{
    // Accepts whatever arguments the hook's function type has and answers with a blank result. The
    // counter is the point: a hook that treats its handle as a native function and calls it would
    // raise it.
    F handle = [&runs](auto&&...)
    {
        ++runs;
        return typename F::result_type();
    };
    // References and const are stripped from the parameter types to pick the matching blank value.
    // The function object lives only for this call, which is enough because the hook answers
    // before it returns.
    return (object.*hook)(&handle, Blank<std::remove_cv_t<std::remove_reference_t<A>>>::Get()...);
}

// A managed slot that notes its position and gives a blank answer (an empty text for the
// storage resolver, which frees what it is given).
std::vector<size_t> s_Slots;
// Only the form for plain function pointers is given below, so a slot of any other type would fail
// to compile.
template <size_t I, class H> struct Slot;
template <size_t I, class R, class... A> struct Slot<I, R (*)(A...)>
{
    // Each position makes a function of its own, so the function alone tells which slot was
    // reached; no argument has to carry it.
    static R Run(A...)
    {
        // Noted before the answer is made, in the order in which the hooks run.
        s_Slots.push_back(I);
        // A blank pointer would be null. The resolver's answer is freed by its receiver, so it
        // must be an allocated text, here an empty one.
        if constexpr (std::is_same_v<R, char*>)
            return strdup("");
        else
            return R();
    }
};
template <class D, class Hooks, size_t... I> void ConnectIn(D& director, std::index_sequence<I...>)
{
    // Expands to one function per slot, in slot order. The index sequence walks through the
    // positions and through the slot types at the same time.
    director.swig_connect_director(&Slot<I, std::tuple_element_t<I, Hooks>>::Run...);
}
// Connects every slot of the director, slot i to a function that notes i.
template <class D, class... H> void ConnectEachSlot(D* director, void (D::*)(H...))
{
    // The connect member is passed in only so that its parameter types can be read off; the
    // pointer itself is not used. The list of slots thus follows the director's own declaration
    // and does not have to be repeated here.
    ConnectIn<D, std::tuple<H...>>(*director, std::index_sequence_for<H...>{});
}

// Every director the manager or a constructor entry point hands out has no managed slot until a
// wrapper connects it; until then each of its hooks does nothing: the SDK's function object
// given as the handle never runs, nothing is left pending, a truth answer is false and the
// storage resolver's text empty. Once connected, the hooks, run in the order each director's
// class declares them, reach its slots 0, 1, 2 ... in turn.
TEST_F(ServiceLookUp, EachDirectorDropsItsHooksUntilConnectedAndThenHandsThemToItsSlotsInOrder)
{
    // Handed to the friends look-up, which takes the list of networks by address.
    std::vector<bml::User::SocialNetwork> networks;
    void* friendsService = BmlPINVOKE::ServiceManager_getFriends(native, &networks);
    auto* identity = static_cast<bml::Identity*>(
        BmlPINVOKE::ServiceIdentity_SWIGUpcast(BmlPINVOKE::ServiceManager_getIdentity(native)));
    // This object, the channel, the flow and the query are made by constructor entry points, so
    // they belong to the test and are deleted at its end. The services belong to the manager
    // instead.
    auto* testDevice = static_cast<bml::TestDevice*>(BmlPINVOKE::new_TestDevice(identity));
    auto* channel = static_cast<bml::Channel*>(BmlPINVOKE::new_Channel__SWIG_1(identity));
    auto* flow = static_cast<bml::Flow*>(BmlPINVOKE::new_Flow(identity));
    auto* query = static_cast<bml::AgeGenderQuery*>(BmlPINVOKE::new_AgeGenderQuery__SWIG_2());
    // Built directly on the stack as a director, so it needs no cast from an entry point's result.
    SwigDirector_Social social;

    // The services are held as their plain classes. The hooks are called through these, as the SDK
    // does, and reach the director by virtual dispatch.
    auto& ads = *static_cast<bml::ServiceAds*>(BmlPINVOKE::ServiceManager_getAds(native));
    auto& assets = *static_cast<bml::ServiceAssets*>(BmlPINVOKE::ServiceManager_getAssets(native));
    auto& friends = *static_cast<bml::ServiceFriends*>(friendsService);
    auto& cache = *static_cast<bml::ServiceFriendsCache*>(
        BmlPINVOKE::ServiceManager_getFriendsCache(native, BmlPINVOKE::ServiceFriends_SWIGUpcast(friendsService)));
    auto& identityService = *static_cast<bml::ServiceIdentity*>(BmlPINVOKE::ServiceManager_getIdentity(native));
    auto& leaderboard = *static_cast<bml::ServiceLeaderboard*>(BmlPINVOKE::ServiceManager_getLeaderboard(native));
    auto& mailbox = *static_cast<bml::ServiceMailbox*>(BmlPINVOKE::ServiceManager_getMailbox(native));
    auto& messaging = *static_cast<bml::ServiceMessaging*>(BmlPINVOKE::ServiceManager_getMessaging__SWIG_1(native));
    auto& notifications =
        *static_cast<bml::ServiceNotifications*>(BmlPINVOKE::ServiceManager_getNotifications(native, S("token")));
    auto& offline =
        *static_cast<bml::ServiceOfflineMatchmaker*>(BmlPINVOKE::ServiceManager_getOfflineMatchmaker(native));
    auto& online = *static_cast<bml::ServiceOnlineMatchmaker*>(BmlPINVOKE::ServiceManager_getOnlineMatchmaker(native));
    auto& payment = *static_cast<bml::ServicePayment*>(BmlPINVOKE::ServiceManager_getPayment__SWIG_4(native, 2));
    auto& storage = *static_cast<bml::ServiceStorage*>(BmlPINVOKE::ServiceManager_getStorage__SWIG_1(native));
    auto& time = *static_cast<bml::ServiceTime*>(BmlPINVOKE::ServiceManager_getTime(native));
    auto& networkTime = *static_cast<bml::ServiceNetworkTime*>(BmlPINVOKE::ServiceManager_getNetworkTime(native));

    // Connecting and running are kept as functions, because the loop has to run the hooks once
    // before connecting and once after.
    struct Row
    {
        const char* director;
        const void* object;
        std::function<void()> connect;
        std::function<void(int& runs)> hooks;
    };
    using Query = bml::AgeGenderQuery;
    const Row rows[] = {
        {"ServiceAds", dynamic_cast<SwigDirector_ServiceAds*>(&ads),
         [&] {
             ConnectEachSlot(dynamic_cast<SwigDirector_ServiceAds*>(&ads),
                             &SwigDirector_ServiceAds::swig_connect_director);
         },
         [&](int& runs)
         {
             RunHook(ads, &bml::ServiceAds::callStateCallback, runs);
             // The answer is false in both rounds: an unconnected hook gives its default, and the
             // connected test slot gives a blank one.
             EXPECT_FALSE(RunHook(ads, &bml::ServiceAds::callLinkHandler, runs));
             RunHook(ads, &bml::ServiceAds::callRewardCallback, runs);
             EXPECT_FALSE(RunHook(ads, &bml::ServiceAds::callRendererCallback, runs));
             RunHook(ads, &bml::ServiceAds::callSizeCallback, runs);
         }},
        {"ServiceAssets", dynamic_cast<SwigDirector_ServiceAssets*>(&assets),
         [&]
         {
             ConnectEachSlot(dynamic_cast<SwigDirector_ServiceAssets*>(&assets),
                             &SwigDirector_ServiceAssets::swig_connect_director);
         },
         [&](int& runs)
         {
             RunHook(assets, &bml::ServiceAssets::callLoadedCallback, runs);
             RunHook(assets, &bml::ServiceAssets::callProgressCallback, runs);
             RunHook(assets, &bml::ServiceAssets::callInfoCallback, runs);
             RunHook(assets, &bml::ServiceAssets::callErrorCallback, runs);
         }},
        {"ServiceFriends", dynamic_cast<SwigDirector_ServiceFriends*>(&friends),
         [&]
         {
             ConnectEachSlot(dynamic_cast<SwigDirector_ServiceFriends*>(&friends),
                             &SwigDirector_ServiceFriends::swig_connect_director);
         },
         [&](int& runs)
         {
             // The order of these lines is the order of the slots, not an order of use: connect
             // success is slot 0, while connect error comes last as slot 7. Moving a line makes
             // the order check in the loop fail.
             RunHook(friends, &bml::ServiceFriends::callConnectSuccessCallback, runs);
             RunHook(friends, &bml::ServiceFriends::callIsConnectedSuccessCallback, runs);
             RunHook(friends, &bml::ServiceFriends::callIsConnectedErrorCallback, runs);
             RunHook(friends, &bml::ServiceFriends::callGetFriendsErrorCallback, runs);
             RunHook(friends, &bml::ServiceFriends::callDisconnectSuccessCallback, runs);
             RunHook(friends, &bml::ServiceFriends::callGetFriendsSuccessCallback, runs);
             RunHook(friends, &bml::ServiceFriends::callDisconnectErrorCallback, runs);
             RunHook(friends, &bml::ServiceFriends::callConnectErrorCallback, runs);
         }},
        {"ServiceFriendsCache", dynamic_cast<SwigDirector_ServiceFriendsCache*>(&cache),
         [&]
         {
             ConnectEachSlot(dynamic_cast<SwigDirector_ServiceFriendsCache*>(&cache),
                             &SwigDirector_ServiceFriendsCache::swig_connect_director);
         },
         [&](int& runs) { RunHook(cache, &bml::ServiceFriendsCache::callUpdatedCallback, runs); }},
        {"ServiceIdentity", dynamic_cast<SwigDirector_ServiceIdentity*>(&identityService),
         [&]
         {
             ConnectEachSlot(dynamic_cast<SwigDirector_ServiceIdentity*>(&identityService),
                             &SwigDirector_ServiceIdentity::swig_connect_director);
         },
         [&](int& runs)
         {
             using S = bml::ServiceIdentity;
             // Ten hooks, so the connected round must note 0 to 9. Success and error hooks are
             // mixed in the slot order and cannot be paired by position.
             RunHook(identityService, &S::callNickNameErrorCallback, runs);
             RunHook(identityService, &S::callUserProfilesCallback, runs);
             RunHook(identityService, &S::callAccessTokenCallback, runs);
             RunHook(identityService, &S::callUserProfilesErrorCallback, runs);
             RunHook(identityService, &S::callLoginErrorCallback, runs);
             RunHook(identityService, &S::callUnregisterCallback, runs);
             RunHook(identityService, &S::callAccessTokenErrorCallback, runs);
             RunHook(identityService, &S::callUnregisterErrorCallback, runs);
             RunHook(identityService, &S::callLoginCallback, runs);
             RunHook(identityService, &S::callNickNameValidationCallback, runs);
         }},
        {"ServiceLeaderboard", dynamic_cast<SwigDirector_ServiceLeaderboard*>(&leaderboard),
         [&]
         {
             ConnectEachSlot(dynamic_cast<SwigDirector_ServiceLeaderboard*>(&leaderboard),
                             &SwigDirector_ServiceLeaderboard::swig_connect_director);
         },
         [&](int& runs)
         {
             RunHook(leaderboard, &bml::ServiceLeaderboard::callResultsCallback, runs);
             RunHook(leaderboard, &bml::ServiceLeaderboard::callSuccessCallback, runs);
             RunHook(leaderboard, &bml::ServiceLeaderboard::callResultCallback, runs);
             RunHook(leaderboard, &bml::ServiceLeaderboard::callErrorCallback, runs);
         }},
        {"ServiceMailbox", dynamic_cast<SwigDirector_ServiceMailbox*>(&mailbox),
         [&]
         {
             ConnectEachSlot(dynamic_cast<SwigDirector_ServiceMailbox*>(&mailbox),
                             &SwigDirector_ServiceMailbox::swig_connect_director);
         },
         [&](int& runs)
         {
             RunHook(mailbox, &bml::ServiceMailbox::callSendErrorCallback, runs);
             RunHook(mailbox, &bml::ServiceMailbox::callDeleteSuccessCallback, runs);
             RunHook(mailbox, &bml::ServiceMailbox::callStateChangedCallback, runs);
             RunHook(mailbox, &bml::ServiceMailbox::callSendSuccessCallback, runs);
             RunHook(mailbox, &bml::ServiceMailbox::callMessagesReceivedCallback, runs);
             RunHook(mailbox, &bml::ServiceMailbox::callDeleteErrorCallback, runs);
         }},
        {"ServiceMessaging", dynamic_cast<SwigDirector_ServiceMessaging*>(&messaging),
         [&]
         {
             ConnectEachSlot(dynamic_cast<SwigDirector_ServiceMessaging*>(&messaging),
                             &SwigDirector_ServiceMessaging::swig_connect_director);
         },
         [&](int& runs)
         {
             using S = bml::ServiceMessaging;
             // Twelve hooks. Several take the same kind of argument, a list of messages for
             // instance, so a mix-up between their slots would compile and can be seen only by
             // position.
             RunHook(messaging, &S::callMessageSentCallback, runs);
             RunHook(messaging, &S::callMessagesFetchedCallback, runs);
             RunHook(messaging, &S::callActorHandleCallback, runs);
             RunHook(messaging, &S::callFetchResponsesCallback, runs);
             RunHook(messaging, &S::callMessageCallback, runs);
             RunHook(messaging, &S::callMessagesCallback, runs);
             RunHook(messaging, &S::callMessageListCallback, runs);
             RunHook(messaging, &S::callVoidCallback, runs);
             RunHook(messaging, &S::callActorInfoCallback, runs);
             RunHook(messaging, &S::callActorCreatedCallback, runs);
             RunHook(messaging, &S::callErrorCallback, runs);
             RunHook(messaging, &S::callMessageDeletedCallback, runs);
         }},
        {"ServiceNotifications", dynamic_cast<SwigDirector_ServiceNotifications*>(&notifications),
         [&]
         {
             ConnectEachSlot(dynamic_cast<SwigDirector_ServiceNotifications*>(&notifications),
                             &SwigDirector_ServiceNotifications::swig_connect_director);
         },
         [&](int& runs)
         {
             RunHook(notifications, &bml::ServiceNotifications::callSuccessCallback, runs);
             RunHook(notifications, &bml::ServiceNotifications::callErrorCallback, runs);
         }},
        {"ServiceOfflineMatchmaker", dynamic_cast<SwigDirector_ServiceOfflineMatchmaker*>(&offline),
         [&]
         {
             ConnectEachSlot(dynamic_cast<SwigDirector_ServiceOfflineMatchmaker*>(&offline),
                             &SwigDirector_ServiceOfflineMatchmaker::swig_connect_director);
         },
         [&](int& runs)
         {
             RunHook(offline, &bml::ServiceOfflineMatchmaker::callMatchUsersCallback, runs);
             RunHook(offline, &bml::ServiceOfflineMatchmaker::callSetAttributesCallback, runs);
             RunHook(offline, &bml::ServiceOfflineMatchmaker::callGetAttributesCallback, runs);
         }},
        {"ServiceOnlineMatchmaker", dynamic_cast<SwigDirector_ServiceOnlineMatchmaker*>(&online),
         [&]
         {
             ConnectEachSlot(dynamic_cast<SwigDirector_ServiceOnlineMatchmaker*>(&online),
                             &SwigDirector_ServiceOnlineMatchmaker::swig_connect_director);
         },
         [&](int& runs)
         {
             RunHook(online, &bml::ServiceOnlineMatchmaker::callLeaveLobbyCallback, runs);
             RunHook(online, &bml::ServiceOnlineMatchmaker::callFetchLobbiesCallback, runs);
             RunHook(online, &bml::ServiceOnlineMatchmaker::callJoinLobbyCallback, runs);
         }},
        {"ServicePayment", dynamic_cast<SwigDirector_ServicePayment*>(&payment),
         [&]
         {
             ConnectEachSlot(dynamic_cast<SwigDirector_ServicePayment*>(&payment),
                             &SwigDirector_ServicePayment::swig_connect_director);
         },
         [&](int& runs)
         {
             using S = bml::ServicePayment;
             // The longest table, with fourteen slots. Blank purchase data for these hooks comes
             // from the special form of Blank above.
             RunHook(payment, &S::callConsumeSuccessCallback, runs);
             RunHook(payment, &S::callStringCallback, runs);
             RunHook(payment, &S::callVerifyRewardRuleSuccessCallback, runs);
             RunHook(payment, &S::callSuccessCallback, runs);
             RunHook(payment, &S::callConsumeErrorCallback, runs);
             RunHook(payment, &S::callPurchaseStatusCallback, runs);
             RunHook(payment, &S::callReportRewardRuleSuccessCallback, runs);
             RunHook(payment, &S::callPurchaseErrorCallback, runs);
             RunHook(payment, &S::callDeliverRewardRuleSuccessCallback, runs);
             RunHook(payment, &S::callRedeemSuccessCallback, runs);
             RunHook(payment, &S::callPurchaseSuccessCallback, runs);
             RunHook(payment, &S::callMoveErrorCallback, runs);
             RunHook(payment, &S::callRedeemErrorCallback, runs);
             RunHook(payment, &S::callErrorCallback, runs);
         }},
        {"ServiceStorage", dynamic_cast<SwigDirector_ServiceStorage*>(&storage),
         [&]
         {
             ConnectEachSlot(dynamic_cast<SwigDirector_ServiceStorage*>(&storage),
                             &SwigDirector_ServiceStorage::swig_connect_director);
         },
         [&](int& runs)
         {
             using S = bml::ServiceStorage;
             RunHook(storage, &S::callErrorCallback, runs);
             RunHook(storage, &S::callGetFromAccountsCallback, runs);
             // Empty in both rounds, for two reasons: without a slot the director answers an empty
             // text itself, and with one it receives the allocated empty text from the test slot.
             EXPECT_EQ(RunHook(storage, &S::callResolveConflictCallback, runs), "");
             RunHook(storage, &S::callGetCallback, runs);
             RunHook(storage, &S::callSetErrorCallback, runs);
             RunHook(storage, &S::callSetCallback, runs);
             RunHook(storage, &S::callSetErrorWithValuesCallback, runs);
         }},
        {"ServiceTime", dynamic_cast<SwigDirector_ServiceTime*>(&time),
         [&] {
             ConnectEachSlot(dynamic_cast<SwigDirector_ServiceTime*>(&time),
                             &SwigDirector_ServiceTime::swig_connect_director);
         },
         [&](int& runs)
         {
             // The error hook is slot 0 and the time hook slot 1 here. The network time service
             // below has them the other way round, so its two lines must not be copied from these.
             RunHook(time, &bml::ServiceTime::callErrorCallback, runs);
             RunHook(time, &bml::ServiceTime::callTimeCallback, runs);
         }},
        {"ServiceNetworkTime", dynamic_cast<SwigDirector_ServiceNetworkTime*>(&networkTime),
         [&]
         {
             ConnectEachSlot(dynamic_cast<SwigDirector_ServiceNetworkTime*>(&networkTime),
                             &SwigDirector_ServiceNetworkTime::swig_connect_director);
         },
         [&](int& runs)
         {
             // Time first, then error, the reverse of the plain time service.
             RunHook(networkTime, &bml::ServiceNetworkTime::callTimeCallback, runs);
             RunHook(networkTime, &bml::ServiceNetworkTime::callErrorCallback, runs);
         }},
        {"TestDevice", dynamic_cast<SwigDirector_TestDevice*>(testDevice),
         [&]
         {
             ConnectEachSlot(dynamic_cast<SwigDirector_TestDevice*>(testDevice),
                             &SwigDirector_TestDevice::swig_connect_director);
         },
         [&](int& runs) { RunHook(*testDevice, &bml::TestDevice::deliverResult, runs); }},
        {"Social", &social, [&] { ConnectEachSlot(&social, &SwigDirector_Social::swig_connect_director); },
         [&](int& runs)
         {
             // The hooks are called through the base class, as for the services, although the
             // object was declared as the director.
             bml::Social& s = social;
             RunHook(s, &bml::Social::callLoginCallback, runs);
             RunHook(s, &bml::Social::callResponseCallback, runs);
             RunHook(s, &bml::Social::callPlainCallback, runs);
             RunHook(s, &bml::Social::callGetFriendsCallback, runs);
             RunHook(s, &bml::Social::callSharingCallback, runs);
             RunHook(s, &bml::Social::callSharingResponsesCallback, runs);
             RunHook(s, &bml::Social::callGetUserProfileCallback, runs);
         }},
        {"AgeGenderQuery", dynamic_cast<SwigDirector_AgeGenderQuery*>(query),
         [&]
         {
             ConnectEachSlot(dynamic_cast<SwigDirector_AgeGenderQuery*>(query),
                             &SwigDirector_AgeGenderQuery::swig_connect_director);
         },
         [&](int& runs)
         {
             // The name has two overloads, so its address is ambiguous until a cast names one of
             // them. The one without arguments is slot 0, the one with a number and two texts slot
             // 1.
             RunHook(*query, static_cast<void (Query::*)(std::function<void()>*)>(&Query::invokeCallback), runs);
             RunHook(*query,
                     static_cast<void (Query::*)(std::function<void(int, const std::string&, const std::string&)>*, int,
                                                 const std::string&, const std::string&)>(&Query::invokeCallback),
                     runs);
         }},
        {"Channel", dynamic_cast<SwigDirector_Channel*>(channel),
         [&] {
             ConnectEachSlot(dynamic_cast<SwigDirector_Channel*>(channel),
                             &SwigDirector_Channel::swig_connect_director);
         },
         [&](int& runs)
         {
             RunHook(*channel, &bml::Channel::invokeAudioAction, runs);
             RunHook(*channel, &bml::Channel::invokeLoadResult, runs);
             RunHook(*channel, &bml::Channel::invokeScalar, runs);
         }},
        {"Flow", dynamic_cast<SwigDirector_Flow*>(flow),
         [&] { ConnectEachSlot(dynamic_cast<SwigDirector_Flow*>(flow), &SwigDirector_Flow::swig_connect_director); },
         [&](int& runs)
         {
             RunHook(*flow, &bml::Flow::dispatchResponse, runs);
             RunHook(*flow, &bml::Flow::dispatchConnectionState, runs);
             RunHook(*flow, &bml::Flow::dispatchCreateResponse, runs);
             RunHook(*flow, &bml::Flow::dispatchData, runs);
             RunHook(*flow, &bml::Flow::dispatchParticipant, runs);
             RunHook(*flow, &bml::Flow::dispatchFlag, runs);
         }},
    };
    // Runs each row in two rounds with the same hooks. The first shows that an unconnected
    // director stays silent; the second shows that each hook finds its own slot.
    for (const Row& row : rows)
    {
        // The cast in the row gives null for an object that is not a director. The test stops
        // then, because connecting would go through that null pointer.
        ASSERT_NE(row.object, nullptr) << row.director << " is handed out as a director";
        int runs = 0;
        s_Slots.clear();
        row.hooks(runs);
        EXPECT_EQ(runs, 0) << row.director;
        EXPECT_TRUE(s_Slots.empty()) << row.director;
        EXPECT_FALSE(SWIGPendingException::get_Pending()) << row.director;

        row.connect();
        row.hooks(runs);
        // Builds 0, 1, 2 and so on, as many as were noted. Two hooks wired crosswise would note 1,
        // 0 and differ from 0, 1.
        std::vector<size_t> inOrder(s_Slots.size());
        std::iota(inOrder.begin(), inOrder.end(), size_t{0});
        // Needed beside the comparison, because an empty record would equal an equally empty
        // expectation.
        EXPECT_FALSE(s_Slots.empty()) << row.director;
        EXPECT_EQ(s_Slots, inOrder) << row.director;
        // The counter was not reset after the first round, so this also covers both rounds
        // together.
        EXPECT_EQ(runs, 0) << row.director << ": a connected slot is given the handle, not run through it";
        EXPECT_FALSE(SWIGPendingException::get_Pending()) << row.director;
    }

    // Only the objects from constructor entry points are deleted here. Each goes through the
    // delete entry point of its own type.
    BmlPINVOKE::delete_Flow(flow);
    BmlPINVOKE::delete_Channel(channel);
    BmlPINVOKE::delete_TestDevice(testDevice);
    BmlPINVOKE::delete_AgeGenderQuery(query);
}

// The time services' seconds reach their slots as the 64-bit value, -1 included.
TEST_F(ServiceLookUp, TimeDirectorsHandOnTheirSecondsSignExtended)
{
    // Takes two casts: the untyped pointer has to become the service class first, and only then
    // can a checked cast find the director. The assertions below stop the test if one is missing.
    auto* time = dynamic_cast<SwigDirector_ServiceTime*>(
        static_cast<bml::ServiceTime*>(BmlPINVOKE::ServiceManager_getTime(native)));
    auto* network = dynamic_cast<SwigDirector_ServiceNetworkTime*>(
        static_cast<bml::ServiceNetworkTime*>(BmlPINVOKE::ServiceManager_getNetworkTime(native)));
    ASSERT_NE(time, nullptr);
    ASSERT_NE(network, nullptr);
    // Static, because the slots are plain function pointers: a lambda that captured a local could
    // not be turned into one, while a static can be used without capturing.
    static std::vector<int64_t> heard;
    heard.clear();
    // The time slot is second here and first in the network time service, so the null stands on
    // different sides in the two calls.
    time->swig_connect_director(nullptr, [](intptr_t, int64_t seconds) { heard.push_back(seconds); });
    network->swig_connect_director([](intptr_t, int64_t seconds) { heard.push_back(seconds); }, nullptr);
    time->callTimeCallback(nullptr, -1L);
    network->callTimeCallback(nullptr, -1L);
    // A value that does not fit into 32 bits: if it were narrowed on the way, 0 would arrive. The
    // -1 above tests the other risk, a sign lost in widening, which would arrive as 4294967295.
    time->callTimeCallback(nullptr, 1L << 40);
    EXPECT_EQ(heard, (std::vector<int64_t>{-1, -1, int64_t{1} << 40}));
    // Takes the slots off again, so that no later hook writes to the list.
    time->swig_connect_director(nullptr, nullptr);
    network->swig_connect_director(nullptr, nullptr);
}

// A slot that notes its position with the handle it was given.
std::vector<std::pair<size_t, intptr_t>> s_HandleSlots;
// As with Slot, only one form is defined. It demands the handle as first argument and no return
// value, which holds for all slots of the three services tested with it.
template <size_t I, class H> struct HandleSlot;
template <size_t I, class... A> struct HandleSlot<I, void (*)(intptr_t, A...)>
{
    // Notes the handle beside the position, since the entry points pass both and either could go
    // astray: a right slot may be given a wrong handle.
    static void Run(intptr_t handle, A...) { s_HandleSlots.emplace_back(I, handle); }
};
template <class Hooks, size_t... I> std::vector<void*> HandleSlotsIn(std::index_sequence<I...>)
{
    // The connect entry points take untyped pointers, so the function types are lost here. The
    // order of the list is then all that ties a function to its hook.
    return {reinterpret_cast<void*>(&HandleSlot<I, std::tuple_element_t<I, Hooks>>::Run)...};
}
// One slot per hook of the director, in hook order, as its connect entry point takes them.
template <class D, class... H> std::vector<void*> HandleSlots(void (D::*)(H...))
{
    // Reads the slot types from the director's connect member, like ConnectEachSlot, and turns the
    // resulting functions into a list.
    return HandleSlotsIn<std::tuple<H...>>(std::index_sequence_for<H...>{});
}

// The hook entry points of the mailbox, messaging and notification services: connected through
// their connect entry points, the plain ones reach hook k's slot with handle k; their twins
// run the class's own empty hooks and reach no slot. A plain service object stores nothing.
TEST_F(ServiceLookUp, MessageServiceHookEntryPointsReachTheirSlotsAndTheirTwinsNone)
{
    void* mailbox = BmlPINVOKE::ServiceManager_getMailbox(native);
    void* messaging = BmlPINVOKE::ServiceManager_getMessaging__SWIG_1(native);
    void* notifications = BmlPINVOKE::ServiceManager_getNotifications(native, S("token"));
    // One blank message is enough for the hooks that take a list; the contents play no part in the
    // checks.
    std::vector<bml::Message> messages(1);
    std::vector<bml::Messaging::FetchResponse> responses;
    bml::Message message;
    bml::Messaging::ActorHandle actor;
    bml::Messaging::ActorInfo info;

    // The calls in the first two function groups are numbered by hand: the handle passed is the
    // position of the hook. The count at the end says how many pairs the loop has to expect.
    struct Row
    {
        const char* service;
        std::function<void()> connect;
        std::function<void()> plain;
        std::function<void()> twins;
        size_t hooks;
    };
    const Row rows[] = {
        {"ServiceMailbox",
         [&]
         {
             const auto s = HandleSlots(&SwigDirector_ServiceMailbox::swig_connect_director);
             // The entry point takes its slots as separate arguments, so they are written out one
             // by one. Their order has to match the list's, which is the director's slot order.
             BmlPINVOKE::ServiceMailbox_director_connect(mailbox, s[0], s[1], s[2], s[3], s[4], s[5]);
         },
         [&]
         {
             // Handles 0 to 5 follow the hooks' positions. The values after them only fill the
             // parameters.
             BmlPINVOKE::ServiceMailbox_callSendErrorCallback(mailbox, 0, 1);
             BmlPINVOKE::ServiceMailbox_callDeleteSuccessCallback(mailbox, 1);
             BmlPINVOKE::ServiceMailbox_callStateChangedCallback(mailbox, 2, 1);
             BmlPINVOKE::ServiceMailbox_callSendSuccessCallback(mailbox, 3);
             BmlPINVOKE::ServiceMailbox_callMessagesReceivedCallback(mailbox, 4, &messages);
             BmlPINVOKE::ServiceMailbox_callDeleteErrorCallback(mailbox, 5, 1);
         },
         [&]
         {
             // Receives the same handles and values as the plain calls. The one difference is that
             // these run the base class's hooks directly and pass by the director.
             BmlPINVOKE::ServiceMailbox_callSendErrorCallbackSwigExplicitServiceMailbox(mailbox, 0, 1);
             BmlPINVOKE::ServiceMailbox_callDeleteSuccessCallbackSwigExplicitServiceMailbox(mailbox, 1);
             BmlPINVOKE::ServiceMailbox_callStateChangedCallbackSwigExplicitServiceMailbox(mailbox, 2, 1);
             BmlPINVOKE::ServiceMailbox_callSendSuccessCallbackSwigExplicitServiceMailbox(mailbox, 3);
             BmlPINVOKE::ServiceMailbox_callMessagesReceivedCallbackSwigExplicitServiceMailbox(mailbox, 4, &messages);
             BmlPINVOKE::ServiceMailbox_callDeleteErrorCallbackSwigExplicitServiceMailbox(mailbox, 5, 1);
         },
         6},
        {"ServiceMessaging",
         [&]
         {
             const auto s = HandleSlots(&SwigDirector_ServiceMessaging::swig_connect_director);
             BmlPINVOKE::ServiceMessaging_director_connect(messaging, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7],
                                                           s[8], s[9], s[10], s[11]);
         },
         [&]
         {
             // The handle goes up by one from line to line. Hook 10 carries an error number as
             // well, and hooks 7 and 11 have nothing beyond the handle.
             BmlPINVOKE::ServiceMessaging_callMessageSentCallback(messaging, 0, &message);
             BmlPINVOKE::ServiceMessaging_callMessagesFetchedCallback(messaging, 1, &messages);
             BmlPINVOKE::ServiceMessaging_callActorHandleCallback(messaging, 2, &actor);
             BmlPINVOKE::ServiceMessaging_callFetchResponsesCallback(messaging, 3, &responses);
             BmlPINVOKE::ServiceMessaging_callMessageCallback(messaging, 4, &message);
             BmlPINVOKE::ServiceMessaging_callMessagesCallback(messaging, 5, &messages);
             BmlPINVOKE::ServiceMessaging_callMessageListCallback(messaging, 6, &messages);
             BmlPINVOKE::ServiceMessaging_callVoidCallback(messaging, 7);
             BmlPINVOKE::ServiceMessaging_callActorInfoCallback(messaging, 8, &info);
             BmlPINVOKE::ServiceMessaging_callActorCreatedCallback(messaging, 9, &actor);
             BmlPINVOKE::ServiceMessaging_callErrorCallback(messaging, 10, 3);
             BmlPINVOKE::ServiceMessaging_callMessageDeletedCallback(messaging, 11);
         },
         [&]
         {
             using P = BmlPINVOKE;
             // The same twelve calls in the same order as above, on the connected object, so a
             // twin that went through the director would leave a pair behind.
             P::ServiceMessaging_callMessageSentCallbackSwigExplicitServiceMessaging(messaging, 0, &message);
             P::ServiceMessaging_callMessagesFetchedCallbackSwigExplicitServiceMessaging(messaging, 1, &messages);
             P::ServiceMessaging_callActorHandleCallbackSwigExplicitServiceMessaging(messaging, 2, &actor);
             P::ServiceMessaging_callFetchResponsesCallbackSwigExplicitServiceMessaging(messaging, 3, &responses);
             P::ServiceMessaging_callMessageCallbackSwigExplicitServiceMessaging(messaging, 4, &message);
             P::ServiceMessaging_callMessagesCallbackSwigExplicitServiceMessaging(messaging, 5, &messages);
             P::ServiceMessaging_callMessageListCallbackSwigExplicitServiceMessaging(messaging, 6, &messages);
             P::ServiceMessaging_callVoidCallbackSwigExplicitServiceMessaging(messaging, 7);
             P::ServiceMessaging_callActorInfoCallbackSwigExplicitServiceMessaging(messaging, 8, &info);
             P::ServiceMessaging_callActorCreatedCallbackSwigExplicitServiceMessaging(messaging, 9, &actor);
             P::ServiceMessaging_callErrorCallbackSwigExplicitServiceMessaging(messaging, 10, 3);
             P::ServiceMessaging_callMessageDeletedCallbackSwigExplicitServiceMessaging(messaging, 11);
         },
         12},
        {"ServiceNotifications",
         [&]
         {
             const auto s = HandleSlots(&SwigDirector_ServiceNotifications::swig_connect_director);
             BmlPINVOKE::ServiceNotifications_director_connect(notifications, s[0], s[1]);
         },
         [&]
         {
             BmlPINVOKE::ServiceNotifications_callSuccessCallback(notifications, 0);
             // The error hook passes a number and a text beside its handle; the slot notes only
             // the handle.
             BmlPINVOKE::ServiceNotifications_callErrorCallback(notifications, 1, 500, S("refused"));
         },
         [&]
         {
             BmlPINVOKE::ServiceNotifications_callSuccessCallbackSwigExplicitServiceNotifications(notifications, 0);
             BmlPINVOKE::ServiceNotifications_callErrorCallbackSwigExplicitServiceNotifications(notifications, 1, 500,
                                                                                               S("refused"));
         },
         2},
    };
    // Connects first and runs the twins before the plain calls. In that order an empty record
    // means that the twins passed connected slots by, and not merely that there were none to
    // reach.
    for (const Row& row : rows)
    {
        s_HandleSlots.clear();
        row.connect();
        row.twins();
        EXPECT_TRUE(s_HandleSlots.empty()) << row.service;
        row.plain();
        std::vector<std::pair<size_t, intptr_t>> expected;
        // Builds the pairs (0, 0), (1, 1) and so on. For the two notification hooks that is
        // exactly two pairs. Comparing whole lists also catches a hook that was reached twice or
        // not at all.
        for (size_t i = 0; i < row.hooks; ++i)
            expected.emplace_back(i, static_cast<intptr_t>(i));
        EXPECT_EQ(s_HandleSlots, expected) << row.service;
        EXPECT_FALSE(SWIGPendingException::get_Pending()) << row.service;
    }

    // A plain mailbox service is no director: the connect entry point leaves its hooks empty.
    auto* identity = static_cast<bml::Identity*>(
        BmlPINVOKE::ServiceIdentity_SWIGUpcast(BmlPINVOKE::ServiceManager_getIdentity(native)));
    // Made on the stack and outside the manager, so it is the plain class and not a director.
    bml::ServiceMailbox plain(identity, {});
    const auto s = HandleSlots(&SwigDirector_ServiceMailbox::swig_connect_director);
    // The rounds above have left their pairs in the list, and the check at the end expects it to
    // be empty.
    s_HandleSlots.clear();
    // Neither an object that is no director nor a null pointer may fail here: there is nothing to
    // store the slots in, and the call leaves it at that.
    BmlPINVOKE::ServiceMailbox_director_connect(&plain, s[0], s[1], s[2], s[3], s[4], s[5]);
    BmlPINVOKE::ServiceMailbox_director_connect(nullptr, s[0], s[1], s[2], s[3], s[4], s[5]);
    // Would note the pair (3, 3) if the slots had been stored after all.
    BmlPINVOKE::ServiceMailbox_callSendSuccessCallback(&plain, 3);
    BmlPINVOKE::ServiceMailbox_callMessagesReceivedCallback(&plain, 4, &messages);
    EXPECT_TRUE(s_HandleSlots.empty());
    EXPECT_FALSE(SWIGPendingException::get_Pending());
}

} // namespace
} // namespace BindingTest
