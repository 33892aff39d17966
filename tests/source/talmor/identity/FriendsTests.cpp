// The friends service and cache against the stand-in, with a scripted social manager:
// connecting a network uploads its friends, the friends list is completed from the
// profile search, disconnecting unlinks, and the cache keeps both lists per account.

#include "source/talmor/core/LocalStorage.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/friends/Friends.h"
#include "source/talmor/friends/FriendsCache.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"

#include <map>

namespace
{

// Answers at once, on the calling thread, from what the test set.
class ScriptedSocial : public bml::Social
{
public:
    void login(Service service, const LoginCallback& callback) override
    {
        ++logins;
        loggedIn[service] = acceptLogin;
        callback(acceptLogin, "");
    }
    void logout(Service service) override { loggedIn[service] = false; }
    bool isLoggedIn(Service service) override { return loggedIn[service]; }
    void getUserProfile(Service service, const ProfileCallback& callback) override
    {
        const auto found = profiles.find(service);
        GetUserProfileResponse response = found != profiles.end() ? found->second : GetUserProfileResponse();
        response.service = service;
        response.result = found != profiles.end() ? Response::Success : Response::Error;
        callback(response);
    }
    void getFriends(const GetFriendsRequest& request, Service service, const FriendsCallback& callback) override
    {
        friendsTypes.push_back(request.friendsType);
        GetFriendsResponse response;
        response.service = service;
        response.result = friends.count(service) != 0 ? Response::Success : Response::Error;
        response.friends = friends[service];
        callback(response);
    }

    bool acceptLogin = true;
    int logins = 0;
    std::map<Service, bool> loggedIn;
    std::map<Service, GetUserProfileResponse> profiles;
    std::map<Service, std::vector<User>> friends;
    std::vector<int> friendsTypes;
};

class FriendsService : public IdentityStandInTest
{
protected:
    void SetUp() override
    {
        bml::setSocialInstance(&social);
        IdentityStandInTest::SetUp();
        CloudAccount buddy;
        buddy.publicAccountId = "pub-buddy";
        buddy.nickName = "Buddy";
        buddy.networks["facebook"] = "fb-2";
        service->AddAccount(buddy);
        CloudAccount me;
        me.nickName = "Me";
        myId = service->AddAccount(me);
        StoreRefreshToken(myId);
        identity->login(0, Success(), Failure());
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        service->AddSocialToken("facebook", "fb-token", "fb-1");
        bml::Social::GetUserProfileResponse profile;
        profile.user.userId = "fb-1";
        profile.user.name = "Face Me";
        profile.accessToken = "fb-token";
        profile.appId = "fb-app";
        social.profiles[bml::Social::Facebook] = profile;
        bml::Social::User buddyOnFacebook;
        buddyOnFacebook.userId = "fb-2";
        buddyOnFacebook.userName = "buddy2";
        social.friends[bml::Social::Facebook] = {buddyOnFacebook};
    }
    void TearDown() override
    {
        IdentityStandInTest::TearDown();
        bml::setSocialInstance(nullptr);
    }

    ScriptedSocial social;
    std::string myId;
};

TEST_F(FriendsService, ConnectLinksTheNetworkAndUploadsItsFriends)
{
    bml::Friends friends(identity.get(), {bml::User::Facebook});
    EXPECT_TRUE(friends.isInitialized()) << "not linked: the check ends at once";
    int connectedEvents = 0;
    auto link = lang::event::listen(bml::friends::onSocialNetworkConnected,
                                    [&](bml::User::SocialNetwork network) { connectedEvents += network; });
    std::vector<std::string> results;
    friends.connect(
        bml::User::Facebook,
        [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile& p) { results.push_back("ok " + p.uid); },
        [&](bml::User::SocialNetwork, bml::Friends::ConnectError e)
        { results.push_back("error " + std::to_string(e)); });
    EXPECT_TRUE(social.loggedIn[bml::Social::Facebook]);
    friends.connect(
        bml::User::Facebook,
        [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile&) { results.push_back("second ok"); },
        [&](bml::User::SocialNetwork, bml::Friends::ConnectError e)
        { results.push_back("second " + std::to_string(e)); });
    EXPECT_EQ(results, std::vector<std::string>{"second 2"}) << "one connect of a network at a time";
    ASSERT_TRUE(PumpUntil([&] { return results.size() == 2; }));
    PumpFor(30);
    EXPECT_EQ(results[1], "ok fb-1");
    EXPECT_EQ(connectedEvents, bml::User::Facebook);

    const auto connect = service->Bodies("/identity/2.0/external/connect");
    ASSERT_EQ(connect.size(), 1u);
    util::JSON body;
    body.parse(connect[0].at("json"));
    EXPECT_EQ(body.getString("provider"), "facebook");
    EXPECT_EQ(body.get("externalAttributes").toString(),
              R"({"accessToken":"fb-token","clientId":"fb-app","name":"Face Me","userId":"fb-1"})");
    const auto upload = service->Bodies("/identity/2.0/friends");
    ASSERT_EQ(upload.size(), 1u);
    EXPECT_EQ(upload[0].at("networkId"), "fb-2");
    EXPECT_EQ(upload[0].at("networkProvider"), "facebook");
    EXPECT_EQ(service->Account(myId).networks.at("facebook"), "fb-1");

    std::vector<std::string> checks;
    friends.isConnected(
        bml::User::Facebook,
        [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile& account,
            const bml::User::SocialNetworkProfile&) { checks.push_back("linked " + account.uid); },
        [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile&, const bml::User::SocialNetworkProfile&,
            bml::Friends::IsConnectedError e) { checks.push_back("error " + std::to_string(e)); });
    friends.isConnected(bml::User::Weibo, nullptr,
                        [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile& account,
                            const bml::User::SocialNetworkProfile&, bml::Friends::IsConnectedError e)
                        { checks.push_back("weibo " + std::to_string(e) + account.uid); });
    EXPECT_EQ(checks, (std::vector<std::string>{"linked fb-1", "weibo 2"}));
}

TEST_F(FriendsService, FriendsListIsCompletedFromTheProfileSearch)
{
    service->AddFriend(myId, "pub-buddy");
    bml::Friends friends(identity.get(), {bml::User::Facebook});
    std::vector<bml::User> list;
    int errors = 0;
    friends.getFriends([&](const std::vector<bml::User>& users) { list = users; },
                       [&](bml::Friends::GetFriendsError) { ++errors; });
    ASSERT_TRUE(PumpUntil([&] { return !list.empty(); }));
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].accountId, "pub-buddy");
    EXPECT_EQ(list[0].nickName, "Buddy");
    ASSERT_EQ(list[0].socialNetworkProfiles.size(), 1u);
    EXPECT_EQ(list[0].socialNetworkProfiles[0].uid, "fb-2");

    std::vector<int> failures;
    for (const CloudEndpointSwitch& endpointSwitch :
         {CloudEndpointSwitch{.status = 201}, CloudEndpointSwitch{.status = 500}})
    {
        service->SetSwitch("/identity/2.0/friends", endpointSwitch);
        friends.getFriends([&](const std::vector<bml::User>&) { failures.push_back(0); },
                           [&](bml::Friends::GetFriendsError e) { failures.push_back(e); });
        const size_t expected = failures.size() + 1;
        ASSERT_TRUE(PumpUntil([&] { return failures.size() == expected; }));
    }
    EXPECT_EQ(failures, (std::vector<int>{1, 2}));

    service->SetSwitch("/identity/2.0/friends", {.delayMilliseconds = 200});
    bool called = false;
    {
        bml::Friends gone(identity.get(), {});
        gone.getFriends([&](const std::vector<bml::User>&) { called = true; },
                        [&](bml::Friends::GetFriendsError) { called = true; });
    }
    PumpFor(600);
    EXPECT_FALSE(called) << "destroyed before the answer";
}

TEST_F(FriendsService, DisconnectLogsOutAndUnlinks)
{
    bml::Friends friends(identity.get(), {bml::User::Facebook});
    bool connected = false;
    friends.connect(
        bml::User::Facebook,
        [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile&) { connected = true; }, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return connected; }));
    std::vector<std::string> results;
    friends.disconnect(
        bml::User::Facebook, [&](bml::User::SocialNetwork) { results.push_back("done"); },
        [&](bml::User::SocialNetwork) { results.push_back("error"); });
    EXPECT_FALSE(social.loggedIn[bml::Social::Facebook]);
    ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"done"});
    EXPECT_EQ(service->Account(myId).networks.count("facebook"), 0u);

    service->SetSwitch("/identity/2.0/external/disconnect", {.status = 201});
    friends.disconnect(
        bml::User::Facebook, [&](bml::User::SocialNetwork) { results.push_back("done"); },
        [&](bml::User::SocialNetwork) { results.push_back("error"); });
    ASSERT_TRUE(PumpUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results[1], "error");
}

TEST_F(FriendsService, CacheKeepsBothListsPerAccount)
{
    bml::Friends friends(identity.get(), {bml::User::Facebook});
    bool connected = false;
    friends.connect(
        bml::User::Facebook,
        [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile&) { connected = true; }, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return connected; }));
    {
        bml::FriendsCache cache(&friends);
        int refreshed = 0;
        cache.initialize([&] { ++refreshed; });
        ASSERT_TRUE(PumpUntil([&] { return refreshed == 1; }));
        ASSERT_NE(cache.getFriend("pub-buddy"), nullptr);
        EXPECT_EQ(cache.getFriend("pub-buddy")->nickName, "Buddy");
        EXPECT_EQ(cache.getFriend("pub-buddy")->socialNetworkProfiles.at(0).name, "buddy2")
            << "the network's name fills an empty one";
        const auto network = cache.getSocialNetworkFriends(bml::User::Facebook);
        ASSERT_EQ(network.size(), 1u);
        EXPECT_EQ(network[0].avatarUrl, bml::Friends::getPictureUrl(bml::User::Facebook, "fb-2"));
        EXPECT_TRUE(cache.getSocialNetworkFriends(bml::User::Weibo).empty());
        EXPECT_EQ(social.friendsTypes.back(), 1);
    }
    // A new cache shows the stored lists before anything answers.
    social.friends.clear();
    service->SetSwitch("/identity/2.0/friends", {.status = 500});
    bml::FriendsCache next(&friends);
    next.initialize([] {});
    ASSERT_NE(next.getFriend("pub-buddy"), nullptr);
    EXPECT_EQ(next.getSocialNetworkFriends(bml::User::Facebook, 1).size(), 1u);
    // The lists are the account's own local storage file.
    const std::string stored =
        bml::LocalStorage("quillon_friends_store_" + identity->getPublicAccountId()).getContent();
    EXPECT_NE(stored.find("\"pub-buddy\""), std::string::npos) << stored;
}

TEST_F(FriendsService, SocialNetworkLoginExchangesTheNetworkToken)
{
    CloudAccount facebookOnly;
    facebookOnly.nickName = "Face";
    facebookOnly.networks["facebook"] = "fb-1";
    facebookOnly.currentProvider = "facebook";
    service->AddAccount(facebookOnly);
    social.loggedIn[bml::Social::Facebook] = true;
    outcomes.clear();
    const int loginsBefore = loggedIn;
    identity->login(bml::Identity::Facebook, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    PumpFor(30);
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    EXPECT_EQ(social.logins, 0) << "already logged in to the network: no network login";
    EXPECT_EQ(loggedIn, loginsBefore + 1);
    EXPECT_EQ(identity->getNickName(), "Face");
    const auto auth = service->Bodies("/identity/2.0/external/auth");
    ASSERT_EQ(auth.size(), 1u);
    util::JSON body;
    body.parse(auth[0].at("json"));
    EXPECT_EQ(
        body.toString(),
        R"({"externalAttributes":{"accessToken":"fb-token","clientId":"fb-app","userId":"fb-1"},"provider":"facebook"})");

    // Unregistering removes and disconnects the network, unregisters the device and logs out.
    outcomes.clear();
    identity->unregister(Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    EXPECT_EQ(service->Bodies("/identity/2.0/external/remove").at(0).at("provider"), "facebook");
    EXPECT_EQ(service->Bodies("/identity/2.0/external/disconnect").size(), 1u);
    EXPECT_FALSE(identity->isLoggedIn());

    // A network that refuses the login, a profile the network cannot give, and an exchange
    // the service refuses, give 5; only the last sends the exchange.
    const bml::Social::GetUserProfileResponse profile = social.profiles[bml::Social::Facebook];
    struct Case
    {
        bool acceptLogin;
        bool profileFails;
        CloudEndpointSwitch endpointSwitch;
    };
    const Case cases[] = {{false, false, {}}, {true, true, {}}, {true, false, {.status = 500}}};
    for (const Case& c : cases)
    {
        social.loggedIn.clear();
        social.acceptLogin = c.acceptLogin;
        social.profiles.erase(bml::Social::Facebook);
        if (!c.profileFails)
            social.profiles[bml::Social::Facebook] = profile;
        service->SetSwitch("/identity/2.0/external/auth", c.endpointSwitch);
        outcomes.clear();
        identity->login(bml::Identity::Facebook, Success(), Failure());
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        PumpFor(30);
        EXPECT_EQ(outcomes, std::vector<std::string>{"fail 5 Failed to login"});
    }
    EXPECT_EQ(service->Count("/identity/2.0/external/auth"), 2u)
        << "a refused network login and a failed profile send nothing";
}

TEST_F(FriendsService, ARefusedRenewalReportsToTheLoginsFailureCallbackOnce)
{
    // SetUp's login succeeded; its failure callback still hears a refused renewal.
    ASSERT_EQ(outcomes, std::vector<std::string>{"ok"});
    service->ExpireTokens();
    service->SetSwitch("/session/1/apps/sdk-test-client/sessions", {.status = 403});
    loginFailures.clear();
    bml::Friends friends(identity.get(), {});
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        std::vector<int> errors;
        friends.getFriends([](const std::vector<bml::User>&) {},
                           [&](bml::Friends::GetFriendsError e) { errors.push_back(e); });
        ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
        PumpFor(50);
        EXPECT_EQ(errors, std::vector<int>{bml::Friends::RequestFailed});
    }
    EXPECT_EQ(loginFailures, (std::vector<int>{403, 403}));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok", "fail 2 forced"}));
}

TEST_F(FriendsService, EachLoginMethodExchangesAtItsOwnProvider)
{
    struct Case
    {
        int method;
        bml::Social::Service service;
        std::string provider;
    };
    const Case cases[] = {
        {bml::Identity::KakaoTalk, bml::Social::KakaoTalk, "kakaotalk"},
        {bml::Identity::Platform, bml::Social::Platform, "gamecenter"},
        {bml::Identity::Weibo, bml::Social::Weibo, "sinaweibo"},
    };
    for (const Case& c : cases)
    {
        bml::Social::GetUserProfileResponse profile;
        profile.user.userId = c.provider + "-user";
        profile.accessToken = c.provider + "-token";
        social.profiles[c.service] = profile;
        social.loggedIn[c.service] = true;
        service->AddSocialToken(c.provider, profile.accessToken, profile.user.userId);
        outcomes.clear();
        identity->login(c.method, Success(), Failure());
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); })) << c.provider;
        EXPECT_EQ(outcomes, std::vector<std::string>{"ok"}) << c.provider;
        util::JSON body;
        body.parse(service->Bodies("/identity/2.0/external/auth").back().at("json"));
        EXPECT_EQ(body.getString("provider"), c.provider);
        EXPECT_EQ(body.get("externalAttributes").toString(),
                  "{\"accessToken\":\"" + c.provider + "-token\",\"userId\":\"" + c.provider + "-user\"}")
            << "no application id: no clientId";
        EXPECT_EQ(identity->getUserProfile().getSocialNetworkProfile().network, bml::serviceToSocialNetwork(c.service));
    }

    // Unregistering stops at a refused removal: no disconnect, no logout.
    service->SetSwitch("/identity/2.0/external/remove", {.status = 412});
    outcomes.clear();
    identity->unregister(Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"fail 3 forced"});
    EXPECT_EQ(service->Count("/identity/2.0/external/disconnect"), 0u);
    EXPECT_TRUE(identity->isLoggedIn());
}

} // namespace
