// The social interface and the friends services through the binding against the social
// network's graph stand-in and the cloud stand-in: a social login and a share through the
// shared social instance, then friends connected, listed and cached through the network.

#include "tests/bindings/managed/ServiceCloudFixture.h"

#include "platform/social/GraphClient.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/core/User.h"
#include "source/talmor/social/SocialFacade.h"
#include "tests/support/GraphTestService.h"

#include <memory>
#include <string>
#include <vector>

namespace BindingTest
{
namespace
{
// Drives the managed social and friends proxies against two local services and reads the outcome
// as lines of text. A test binds static methods of Socials as delegates; when an answer arrives,
// the bound method pushes one line to the list shared with the fixture, and the test waits for
// that line and compares it. SocialStandIn points the graph settings at its own GraphTestService
// before it configures the social instance, and the friends tests log in to the cloud account
// before they ask for the friends service. Since the list is shared within a test, it is cleared
// wherever a wait must count from zero.
constexpr const char* kAppId = "424242";
// The user behind the graph token. It comes back as the connected uid, as the network id linked to
// the account and as the first part of a shared post's id.
constexpr const char* kGraphUser = "10203040506070809";
// Id of a friend the graph service reports. The cloud account Buddy is linked to the same id, and
// that match is what lets the friends list turn a network friend into a user.
constexpr const char* kFirstFriend = "100000000000000000";

// Receives the callbacks. Each bound method writes its arguments into one line, so a test can
// check which delegate ran, with what and in which order by comparing strings. A method is bound
// by its name as text and its argument count, so renaming one or changing its parameters means
// changing the On calls too.
class Socials : public System::Object
{
    ZZ_CLASS(Socials, System::Object);

public:
    static void OnLogin(bool success, System::String*) { HeardLines().push_back(success ? "logged in" : "refused"); }
    ZZ_METHOD(OnLogin);
    static void OnShared(Bml::Social_SharingResponse* response)
    {
        // For code 1 and the first post this gives "shared 1 10203040506070809_1".
        HeardLines().push_back("shared " + std::to_string(static_cast<int>(response->get_Code())) + " " +
                               Managed::ToUtf8(response->get_SharedPostId()));
    }
    ZZ_METHOD(OnShared);
    static void OnProfile(Bml::Social_GetUserProfileResponse* response)
    {
        // Adds the response's text form after the user id, so that the login test can search it
        // for the access token.
        HeardLines().push_back("profile " + Managed::ToUtf8(response->get_User()->get_UserId()) + " " +
                               Managed::ToUtf8(response->ToString()));
    }
    ZZ_METHOD(OnProfile);
    static void OnConnected(int32_t network, Bml::User_SocialNetworkProfile* profile)
    {
        HeardLines().push_back("connected " + std::to_string(network) + " " + Managed::ToUtf8(profile->get_Uid()));
    }
    ZZ_METHOD(OnConnected);
    static void OnConnectFailed(int32_t network, int32_t error)
    {
        HeardLines().push_back("connect failed " + std::to_string(network) + " " + std::to_string(error));
    }
    ZZ_METHOD(OnConnectFailed);
    static void OnStatus(int32_t network, Bml::User_SocialNetworkProfile* account, Bml::User_SocialNetworkProfile* social)
    {
        HeardLines().push_back("status " + std::to_string(network) + " " + Managed::ToUtf8(account->get_Uid()) + " " +
                               Managed::ToUtf8(social->get_Uid()));
    }
    ZZ_METHOD(OnStatus);
    static void OnStatusFailed(int32_t network, Bml::User_SocialNetworkProfile* account,
                               Bml::User_SocialNetworkProfile*, int32_t error)
    {
        // The uid stands in quotes so that an empty one remains visible: after a disconnection the
        // line reads "status failed 1 '' 2".
        HeardLines().push_back("status failed " + std::to_string(network) + " '" + Managed::ToUtf8(account->get_Uid()) +
                               "' " + std::to_string(error));
    }
    ZZ_METHOD(OnStatusFailed);
    // Not a callback but a helper of OnStatusProfiles, which is why it is not registered. A
    // profile that carries the network alone prints as "[1 '' '' '']".
    static std::string Profile(Bml::User_SocialNetworkProfile* profile)
    {
        return "[" + std::to_string(static_cast<int>(profile->get_SocialNetwork())) + " '" +
               Managed::ToUtf8(profile->get_Uid()) + "' '" + Managed::ToUtf8(profile->get_AvatarUrl()) + "' '" +
               Managed::ToUtf8(profile->get_Name()) + "']";
    }
    // Takes the same arguments as OnStatusFailed but prints both profiles in full, for the test
    // that checks each of their fields.
    static void OnStatusProfiles(int32_t network, Bml::User_SocialNetworkProfile* account,
                                 Bml::User_SocialNetworkProfile* social, int32_t error)
    {
        HeardLines().push_back("status failed " + std::to_string(network) + " " + Profile(account) + " " +
                               Profile(social) + " " + std::to_string(error));
    }
    ZZ_METHOD(OnStatusProfiles);
    static void OnFriends(Bml::Users* users)
    {
        // An empty list leaves just "friends"; otherwise the account names follow, each after a
        // space.
        std::string line = "friends";
        for (int32_t i = 0; i < users->get_Count(); ++i)
            line += " " + Managed::ToUtf8(users->get_Item(i)->GetName(bml::User::Account));
        HeardLines().push_back(line);
    }
    ZZ_METHOD(OnFriends);
    static void OnFriendsFailed(int32_t error) { HeardLines().push_back("friends failed " + std::to_string(error)); }
    ZZ_METHOD(OnFriendsFailed);
    static void OnUpdated() { HeardLines().push_back("cache updated"); }
    ZZ_METHOD(OnUpdated);
    // Same signature as OnUpdated with another text, so the line tells which of the two delegates
    // the cache called.
    static void OnInitialized() { HeardLines().push_back("cache initialized"); }
    ZZ_METHOD(OnInitialized);
    static void OnDisconnected(int32_t network) { HeardLines().push_back("disconnected " + std::to_string(network)); }
    ZZ_METHOD(OnDisconnected);
};

// Gives each test a fresh graph service and a social instance configured with Facebook alone. That
// single service is why a login to Twitter is refused.
class SocialStandIn : public ServiceCloudFixture
{
protected:
    static void SetUpTestSuite()
    {
        ServiceCloudFixture::SetUpTestSuite();
        Managed::RegisterClass<Socials>(TestImage());
    }
    void SetUp() override
    {
        ServiceCloudFixture::SetUp();
        // Must exist before the next step, which reads its address. The token given here is the
        // one the tests also register with the cloud service.
        graph = std::make_unique<GraphTestService>(kAppId, kGraphUser, "graph-token-1");
        SocialKit::Graph() = {graph->BaseAddress(), kAppId, "3.14.0/linux", 5000};
        // A device without the token an earlier login left: the service would open on it.
        SocialKit::GraphSession::Active().CloseAndClearTokenInformation();
        bml::registerSocialServices();
        social = Bml::Social::GetInstance();
        Bml::SocialServices* services = Bml::SocialServices::New();
        // The list is needed only until Configure returns: it is disposed right after, and the
        // first test still counts one service.
        services->Add(Bml::Social_Service::Facebook);
        social->Configure(services);
        services->Dispose();
    }
    void TearDown() override
    {
        // Undoes SetUp from the inside out: the social proxy goes first, then the settings that
        // hold the graph service's address, then that service, and the base fixture last.
        social->Dispose();
        SocialKit::Graph() = {};
        graph.reset();
        ServiceCloudFixture::TearDown();
    }
    // Makes a delegate of type D for the named method of Socials; the second argument must equal
    // that method's parameter count.
    template <class D> static D* On(const char* method, int arguments) { return Bind<Socials, D>(method, arguments); }

    std::unique_ptr<GraphTestService> graph;
    Bml::Social* social = nullptr;
};

TEST_F(SocialStandIn, ALoginAndAShareThroughTheSharedSocialInstance)
{
    EXPECT_EQ(social->GetNumOfServices(), 1);
    EXPECT_FALSE(social->IsLoggedIn(Bml::Social_Service::Facebook));
    social->Login(Bml::Social_Service::Facebook, On<Bml::Social_LoginCallback>("OnLogin", 2));
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Lines()[0], "logged in");
    EXPECT_TRUE(social->IsLoggedIn(Bml::Social_Service::Facebook));

    Bml::Social_SharingRequest* request = Bml::Social_SharingRequest::New();
    request->set_Url(S("https://example.com/level/7"));
    social->Share(request, Bml::Social_Service::Facebook, On<Bml::Social_ShareCallback>("OnShared", 1));
    // Disposed before the answer is awaited, so the share must not depend on the managed request
    // once the call has returned.
    request->Dispose();
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Lines()[1], std::string("shared 1 ") + kGraphUser + "_1");
    EXPECT_EQ(graph->Fields("/me/feed").back().at("link"), "https://example.com/level/7");

    // The profile's text form never shows its access token.
    social->GetUserProfile(Bml::Social_Service::Facebook, On<Bml::Social_GetUserProfileCallback>("OnProfile", 1));
    ASSERT_TRUE(Hear(3));
    // rfind with position 0 tests for a prefix only; the text after the user id is left open.
    EXPECT_EQ(Lines()[2].rfind(std::string("profile ") + kGraphUser, 0), 0u) << Lines()[2];
    EXPECT_EQ(Lines()[2].find("graph-token-1"), std::string::npos) << Lines()[2];

    // A service that is not active answers inside the call.
    social->Login(Bml::Social_Service::Twitter, On<Bml::Social_LoginCallback>("OnLogin", 2));
    EXPECT_EQ(Lines().back(), "refused");
    social->Logout(Bml::Social_Service::Facebook);
    EXPECT_FALSE(social->IsLoggedIn(Bml::Social_Service::Facebook));
}

// The steps build on each other: the friends list needs the connection, the cache needs the
// friends service, and the last part needs the link that Connect made in order to take it away.
TEST_F(SocialStandIn, FriendsAreConnectedListedAndCachedThroughTheNetwork)
{
    CloudAccount buddy;
    buddy.publicAccountId = "pub-buddy";
    buddy.nickName = "Buddy";
    buddy.networks["facebook"] = kFirstFriend;
    service->AddAccount(buddy);
    const std::string me = LogIn();
    service->AddSocialToken("facebook", "graph-token-1", kGraphUser);
    // Two friends on the network but only one cloud account among them, hence two network friends
    // and one user in the checks below.
    graph->SetFriends(2);

    Bml::UserSocialNetworks* networks = Bml::UserSocialNetworks::New();
    networks->Add(Bml::User_SocialNetwork::Facebook);
    Bml::ServiceFriends* friends = manager->GetFriends(networks);
    networks->Dispose();
    // Each read is the caller's own copy of the configured networks.
    Bml::UserSocialNetworks* read = friends->GetSocialNetworks();
    read->Clear();
    EXPECT_EQ(friends->GetSocialNetworks()->get_Count(), 1);
    read->Dispose();
    friends->Connect(Bml::User_SocialNetwork::Facebook, On<Bml::ServiceFriends_ConnectSuccessCallback>("OnConnected", 2),
                     On<Bml::ServiceFriends_ConnectErrorCallback>("OnConnectFailed", 2));
    // Waits for "connected" as a prefix. "connect failed" does not begin with it, so a failed
    // connection runs into the time limit instead of passing.
    ASSERT_TRUE(UpdateUntil([] { return !Lines().empty() && Lines().back().rfind("connected", 0) == 0; }));
    EXPECT_EQ(Lines().back(), std::string("connected 1 ") + kGraphUser);
    EXPECT_EQ(service->Account(me).networks.at("facebook"), kGraphUser);
    EXPECT_TRUE(social->IsLoggedIn(Bml::Social_Service::Facebook)) << "the SDK used the scripts' social instance";

    // The status check answers through its first delegate with the account's and the
    // network's profiles.
    Lines().clear();
    friends->IsConnected(Bml::User_SocialNetwork::Facebook, On<Bml::ServiceFriends_IsConnectedSuccessCallback>("OnStatus", 3),
                         On<Bml::ServiceFriends_IsConnectedErrorCallback>("OnStatusFailed", 4));
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Lines()[0], std::string("status 1 ") + kGraphUser + " " + kGraphUser);

    Lines().clear();
    friends->GetFriends(On<Bml::ServiceFriends_GetFriendsSuccessCallback>("OnFriends", 1),
                        On<Bml::ServiceFriends_GetFriendsErrorCallback>("OnFriendsFailed", 1));
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Lines()[0], "friends Buddy");
    EXPECT_TRUE(friends->IsInitialized()) << "its one network is set up";

    Bml::ServiceFriendsCache* cache = manager->GetFriendsCache(friends);
    // The cache lends the friends service it was built on.
    Bml::Friends* built = cache->GetFriendsService();
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(built->swigCMemOwn);
    EXPECT_EQ(Bml::Friends::getCPtr(built), Bml::Friends::getCPtr(friends));
    // The proxy does not own the service, so disposing it leaves friends usable for the
    // disconnection further down.
    built->Dispose();
    cache->Refresh(On<Bml::ServiceFriendsCache_UpdateCallback>("OnUpdated", 0));
    // The list was last cleared before "friends Buddy", so the update is the second line.
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Lines()[1], "cache updated");
    Bml::User* cached = cache->GetFriend(S("pub-buddy"));
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(Managed::ToUtf8(cached->GetName(bml::User::Account)), "Buddy");
    // The user is the cache's own: disposing its proxy leaves it there.
    cached->Dispose();
    ASSERT_NE(cache->GetFriend(S("pub-buddy")), nullptr);
    EXPECT_EQ(Managed::ToUtf8(cache->GetFriend(S("pub-buddy"))->GetName(bml::User::Account)), "Buddy");
    // An unknown id yields null, while a null id raises an exception, as checked a few lines
    // below.
    EXPECT_EQ(cache->GetFriend(S("nobody")), nullptr);
    EXPECT_EQ(cache->GetFriends()->get_Count(), 1);
    EXPECT_EQ(cache->GetSocialNetworkFriends(Bml::User_SocialNetwork::Facebook)->get_Count(), 2) << "both of the network's friends";
    EXPECT_EQ(cache->GetSocialNetworkFriends(Bml::User_SocialNetwork::Facebook, 1)->get_Count(), 1);
    EXPECT_EQ(Describe(Raised([&] { cache->GetFriend(nullptr); })), "System.ArgumentNullException: null string");
    // Initialising the cache binds its updated hook to the delegate given.
    cache->Initialize(On<Bml::ServiceFriendsCache_UpdateCallback>("OnInitialized", 0));
    ASSERT_TRUE(Hear(3));
    EXPECT_EQ(Lines()[2], "cache initialized");
    EXPECT_EQ(cache->GetFriends()->get_Count(), 1);

    Lines().clear();
    // Both outcomes are bound to the same method, so the line shows that an answer came; the
    // account's missing network, checked after it, shows that the link is gone.
    friends->Disconnect(Bml::User_SocialNetwork::Facebook, On<Bml::ServiceFriends_DisconnectSuccessCallback>("OnDisconnected", 1),
                        On<Bml::ServiceFriends_DisconnectErrorCallback>("OnDisconnected", 1));
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Lines()[0], "disconnected 1");
    EXPECT_EQ(service->Account(me).networks.count("facebook"), 0u);
    // No longer linked: the check answers through its second delegate.
    friends->IsConnected(Bml::User_SocialNetwork::Facebook, On<Bml::ServiceFriends_IsConnectedSuccessCallback>("OnStatus", 3),
                         On<Bml::ServiceFriends_IsConnectedErrorCallback>("OnStatusFailed", 4));
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Lines()[1], "status failed 1 '' 2");
    friends->Dispose();
}

// What the friends service cannot start it refuses at once, through the error delegate: a
// connection without a network, a second connection of a network still connecting, and a
// status check of a network the account has not linked, whose two profiles carry the network
// alone.
TEST_F(SocialStandIn, FriendsRefuseAtOnceWhatTheyCannotStart)
{
    LogIn();
    service->AddSocialToken("facebook", "graph-token-1", kGraphUser);
    Bml::UserSocialNetworks* networks = Bml::UserSocialNetworks::New();
    networks->Add(Bml::User_SocialNetwork::Facebook);
    Bml::ServiceFriends* friends = manager->GetFriends(networks);
    networks->Dispose();
    const auto connect = [&](Bml::User_SocialNetwork network)
    {
        friends->Connect(network, On<Bml::ServiceFriends_ConnectSuccessCallback>("OnConnected", 2),
                         On<Bml::ServiceFriends_ConnectErrorCallback>("OnConnectFailed", 2));
    };

    // Starts from an empty list, because the whole of it is compared below.
    Lines().clear();
    friends->IsConnected(Bml::User_SocialNetwork::Facebook, On<Bml::ServiceFriends_IsConnectedSuccessCallback>("OnStatus", 3),
                         On<Bml::ServiceFriends_IsConnectedErrorCallback>("OnStatusProfiles", 4));
    connect(Bml::User_SocialNetwork::None);
    connect(Bml::User_SocialNetwork::Facebook);
    connect(Bml::User_SocialNetwork::Facebook);
    // No update runs between the calls and this check, so the three refusals must have come inside
    // the calls. The first Facebook connection adds no line yet; its success is the fourth one,
    // awaited next.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"status failed 1 [1 '' '' ''] [1 '' '' ''] 2", "connect failed 0 1",
                                                 "connect failed 1 2"}));

    // The first connection still runs to its end.
    ASSERT_TRUE(UpdateUntil([] { return Lines().size() == 4; }));
    EXPECT_EQ(Lines().back(), std::string("connected 1 ") + kGraphUser);
    friends->Dispose();
}

} // namespace
} // namespace BindingTest
