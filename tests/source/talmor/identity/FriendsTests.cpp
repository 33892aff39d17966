// The friends service and cache against the stand-in, with a scripted social manager:
// connecting a network uploads its friends, linked networks are connected again at start,
// login and return to the foreground, failed connects free the network, the friends list is
// completed from the profile search, disconnecting unlinks, and the cache keeps both lists per
// account; over a scripted friends service, how the cache names, completes, refreshes and
// loads its lists.

#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/LocalStorage.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/friends/Friends.h"
#include "source/talmor/friends/FriendsCache.h"
#include "source/talmor/identity/SocialNetworkLoginProvider.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"

#include <map>

namespace
{

// Answers at once, on the calling thread, from what the test set.
class ScriptedSocial : public bml::Social
{
public:
    // Login state is written before the callback runs, so code inside the callback already sees
    // the new state. A refused login also writes false, overwriting an earlier true for that
    // service.
    void login(Service service, const LoginCallback& callback) override
    {
        ++logins;
        loggedIn[service] = acceptLogin;
        callback(acceptLogin, "");
    }
    // Lists are appended and not replaced, so configured.back() is what the most recently built
    // service or login asked for.
    void configure(const std::vector<Service>& services) override { configured.push_back(services); }
    void logout(Service service) override
    {
        loggedIn[service] = false;
        networkCalls.push_back("logout " + std::to_string(service));
    }
    void unregister(Service service) override { networkCalls.push_back("unregister " + std::to_string(service)); }
    bool isLoggedIn(Service service) override { return loggedIn[service]; }
    // A missing entry in profiles is the way to script a failure: the response then carries Error
    // and an otherwise default user. The service is filled in either way, so a stored profile need
    // not set it.
    void getUserProfile(Service service, const ProfileCallback& callback) override
    {
        const auto found = profiles.find(service);
        GetUserProfileResponse response = found != profiles.end() ? found->second : GetUserProfileResponse();
        response.service = service;
        response.result = found != profiles.end() ? Response::Success : Response::Error;
        callback(response);
    }
    // An entry with an empty list means success with no friends, while an absent entry means
    // Error. Tests rely on the difference: assigning {} scripts a network without friends, erase()
    // scripts a failing one.
    void getFriends(const GetFriendsRequest& request, Service service, const FriendsCallback& callback) override
    {
        friendsTypes.push_back(request.friendsType);
        friendsQueried.push_back(service);
        GetFriendsResponse response;
        response.service = service;
        // The count has to come before friends[service], because operator[] inserts an empty entry
        // for an unknown key and the answer would then be Success. After a failed query the key
        // exists, so a test that needs the failure again has to erase it again.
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
    std::vector<Service> friendsQueried;
    std::vector<std::vector<Service>> configured;
    // Calls are kept as text with the service's number, for example "logout 1" for Facebook, so
    // one comparison checks both which calls were made and their order.
    std::vector<std::string> networkCalls;
};

// Fixture with one logged-in account, "Me", that has no network linked yet, and a second account,
// "Buddy", linked to Facebook user fb-2. The scripted Facebook user is fb-1 and has fb-2 as a
// friend, so connecting Facebook is enough to tie the two accounts together.
class FriendsService : public IdentityStandInTest
{
protected:
    void SetUp() override
    {
        // The scripted manager is installed before the base fixture sets up, so whatever that
        // builds finds this one when it asks for the social instance.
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
        // The stored refresh token belongs to the account just added, which lets login method 0
        // log in without a social network.
        StoreRefreshToken(myId);
        identity->login(0, Success(), Failure());
        // From here on outcomes holds the "ok" of this login. A test that waits for a further
        // outcome has to clear it first, or its wait ends at once.
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        service->AddSocialToken("facebook", "fb-token", "fb-1");
        bml::Social::GetUserProfileResponse profile;
        profile.user.userId = "fb-1";
        profile.user.name = "Face Me";
        profile.accessToken = "fb-token";
        profile.appId = "fb-app";
        social.profiles[bml::Social::Facebook] = profile;
        bml::Social::User buddyOnFacebook;
        // Only userName is set; name and picture stay empty, which the cache test uses to see both
        // fallbacks.
        buddyOnFacebook.userId = "fb-2";
        buddyOnFacebook.userName = "buddy2";
        social.friends[bml::Social::Facebook] = {buddyOnFacebook};
    }
    // The reverse of SetUp: the base fixture is torn down while the manager is still installed,
    // and the global pointer is cleared before the member it points to is destroyed.
    void TearDown() override
    {
        IdentityStandInTest::TearDown();
        bml::setSocialInstance(nullptr);
    }

    // Installed globally by raw address in SetUp, so the global pointer must not outlive the
    // fixture.
    ScriptedSocial social;
    std::string myId;
};

// Follows one connect from the device login through the two server requests to the linked account,
// then asks for the network's state. The scripted network part runs inside connect() itself, while
// the server part needs pumping.
TEST_F(FriendsService, ConnectLinksTheNetworkAndUploadsItsFriends)
{
    bml::Friends friends(identity.get(), {bml::User::Facebook});
    EXPECT_TRUE(friends.isInitialized()) << "not linked: the check ends at once";
    // Adds up the network values instead of counting events. Facebook is 1, so a single event
    // gives 1, and a repeated event or another network gives a different sum.
    int connectedEvents = 0;
    auto link = lang::event::listen(bml::friends::onSocialNetworkConnected,
                                    [&](bml::User::SocialNetwork network) { connectedEvents += network; });
    std::vector<std::string> results;
    friends.connect(
        bml::User::Facebook,
        [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile& p) { results.push_back("ok " + p.uid); },
        [&](bml::User::SocialNetwork, bml::Friends::ConnectError e)
        { results.push_back("error " + std::to_string(e)); });
    // No pumping is needed before this check, since the scripted login answers inside connect().
    EXPECT_TRUE(social.loggedIn[bml::Social::Facebook]);
    // Issued while the first connect still waits for the server. The refusal arrives inside the
    // call, so "second 2" becomes results[0] and the first connect's own answer results[1].
    friends.connect(
        bml::User::Facebook,
        [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile&) { results.push_back("second ok"); },
        [&](bml::User::SocialNetwork, bml::Friends::ConnectError e)
        { results.push_back("second " + std::to_string(e)); });
    EXPECT_EQ(results, std::vector<std::string>{"second 2"}) << "one connect of a network at a time";
    ASSERT_TRUE(PumpUntil([&] { return results.size() == 2; }));
    // A short extra pump after the wait, so that a late event or a second callback would still
    // show up in the checks below.
    PumpFor(30);
    EXPECT_EQ(results[1], "ok fb-1");
    EXPECT_EQ(connectedEvents, bml::User::Facebook);

    const auto connect = service->Bodies("/identity/2.0/external/connect");
    ASSERT_EQ(connect.size(), 1u);
    util::JSON body;
    body.parse(connect[0].at("json"));
    EXPECT_EQ(body.getString("provider"), "facebook");
    // The text is compared whole, so extra attributes would fail too. Members come in alphabetical
    // order, and there is no avatarUrl because the scripted profile has no picture.
    EXPECT_EQ(body.get("externalAttributes").toString(),
              R"({"accessToken":"fb-token","clientId":"fb-app","name":"Face Me","userId":"fb-1"})");
    const auto upload = service->Bodies("/identity/2.0/friends");
    ASSERT_EQ(upload.size(), 1u);
    EXPECT_EQ(upload[0].at("networkId"), "fb-2");
    EXPECT_EQ(upload[0].at("networkProvider"), "facebook");
    // The link is also checked on the server's side: the account now holds the network user id
    // that the token stood for.
    EXPECT_EQ(service->Account(myId).networks.at("facebook"), "fb-1");

    std::vector<std::string> checks;
    // Both checks answer inside the call, as the comparison below runs without pumping. Weibo was
    // not linked, so its error 2 comes with an empty account uid, which gives "weibo 2" with
    // nothing behind it.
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

// Covers the two-step fetch: the friends request supplies account ids and the profile search turns
// them into full users. It then covers the error numbers and the service's destruction while a
// request is under way.
TEST_F(FriendsService, FriendsListIsCompletedFromTheProfileSearch)
{
    bml::Friends friends(identity.get(), {bml::User::Facebook});
    std::vector<bml::User> list;
    int errors = 0;
    // No friends: an empty list, and no profile search.
    bool answered = false;
    // The separate flag is needed because an empty list looks the same before and after this
    // answer.
    friends.getFriends(
        [&](const std::vector<bml::User>& users)
        {
            answered = true;
            list = users;
        },
        [&](bml::Friends::GetFriendsError) { ++errors; });
    ASSERT_TRUE(PumpUntil([&] { return answered; }));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(service->Count("/identity/2.0/profile/search"), 0u);

    service->AddFriend(myId, "pub-buddy");
    friends.getFriends([&](const std::vector<bml::User>& users) { list = users; },
                       [&](bml::Friends::GetFriendsError) { ++errors; });
    // Waiting for a non-empty list works because the first answer left it empty; an error callback
    // would let the wait run out instead.
    ASSERT_TRUE(PumpUntil([&] { return !list.empty(); }));
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].accountId, "pub-buddy");
    EXPECT_EQ(list[0].nickName, "Buddy");
    // The network profile comes from Buddy's account as set up in the fixture, not from the
    // scripted social manager.
    ASSERT_EQ(list[0].socialNetworkProfiles.size(), 1u);
    EXPECT_EQ(list[0].socialNetworkProfiles[0].uid, "fb-2");

    std::vector<int> failures;
    // A 201 counts as a failure here just as a 500 does, but with its own number: 201 gives error
    // 1 and 500 gives error 2. A success would be recorded as 0 and spoil the comparison.
    for (const CloudEndpointSwitch& endpointSwitch :
         {CloudEndpointSwitch{.status = 201}, CloudEndpointSwitch{.status = 500}})
    {
        service->SetSwitch("/identity/2.0/friends", endpointSwitch);
        friends.getFriends([&](const std::vector<bml::User>&) { failures.push_back(0); },
                           [&](bml::Friends::GetFriendsError e) { failures.push_back(e); });
        // Computed after the call, which is correct because the answer arrives during a later
        // pump. If the callback ran inside getFriends, it would already be counted and the wait
        // would expect one answer too many.
        const size_t expected = failures.size() + 1;
        ASSERT_TRUE(PumpUntil([&] { return failures.size() == expected; }));
    }
    EXPECT_EQ(failures, (std::vector<int>{1, 2}));

    // The delay keeps the answer outstanding until after the inner scope has destroyed the
    // service. The 600 ms pump below outlasts the 200 ms delay, so a callback that survived would
    // have time to run.
    service->SetSwitch("/identity/2.0/friends", {.delayMilliseconds = 200});
    // Declared outside the inner scope so that the captured reference stays valid during the final
    // pump.
    bool called = false;
    {
        bml::Friends gone(identity.get(), {});
        gone.getFriends([&](const std::vector<bml::User>&) { called = true; },
                        [&](bml::Friends::GetFriendsError) { called = true; });
    }
    PumpFor(600);
    EXPECT_FALSE(called) << "destroyed before the answer";
}

// Disconnecting has a device part and a server part: the network logout happens inside the call,
// and the outcome is reported after the server answered.
TEST_F(FriendsService, DisconnectLogsOutAndUnlinks)
{
    bml::Friends friends(identity.get(), {bml::User::Facebook});
    bool connected = false;
    // The error callback may be null; a failed connect would then be noticed by the wait running
    // out.
    friends.connect(
        bml::User::Facebook,
        [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile&) { connected = true; }, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return connected; }));
    std::vector<std::string> results;
    friends.disconnect(
        bml::User::Facebook, [&](bml::User::SocialNetwork) { results.push_back("done"); },
        [&](bml::User::SocialNetwork) { results.push_back("error"); });
    // Checked before any pumping: the device logout does not wait for the server's reply.
    EXPECT_FALSE(social.loggedIn[bml::Social::Facebook]);
    ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"done"});
    EXPECT_EQ(service->Account(myId).networks.count("facebook"), 0u);
    // The account's profile was read again before the callback: the network is no longer linked.
    bml::Friends::IsConnectedError linked = bml::Friends::UserMismatch;
    friends.isConnected(bml::User::Facebook, nullptr,
                        [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile&,
                            const bml::User::SocialNetworkProfile&, bml::Friends::IsConnectedError e) { linked = e; });
    EXPECT_EQ(linked, bml::Friends::NotLinked);

    service->SetSwitch("/identity/2.0/external/disconnect", {.status = 201});
    // Taken before the second disconnect, so the comparison further down sees just the fetches
    // that this call would add.
    const size_t profileFetches = service->Count("/identity/3.0/profile/own");
    friends.disconnect(
        bml::User::Facebook, [&](bml::User::SocialNetwork) { results.push_back("done"); },
        [&](bml::User::SocialNetwork) { results.push_back("error"); });
    ASSERT_TRUE(PumpUntil([&] { return results.size() == 2; }));
    EXPECT_EQ(results[1], "error");
    EXPECT_EQ(service->Count("/identity/3.0/profile/own"), profileFetches) << "no profile refresh after a 201";
}

// Refusals that need no network answer come at once through the error callbacks: network 0,
// and a network the account has no profile for, whose first profile carries only the network.
TEST_F(FriendsService, ANetworkOfZeroOrWithoutAProfileIsRefusedAtOnce)
{
    bml::Friends friends(identity.get(), {bml::User::Facebook});
    // Prints a profile as network/uid/name/avatarUrl, so one with nothing but its network reads
    // "2///".
    const auto text = [](const bml::User::SocialNetworkProfile& p)
    { return std::to_string(p.socialNetwork) + "/" + p.uid + "/" + p.name + "/" + p.avatarUrl; };
    std::vector<std::string> heard;
    friends.connect(
        bml::User::None, [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile&) { heard.push_back("ok"); },
        [&](bml::User::SocialNetwork network, bml::Friends::ConnectError e)
        { heard.push_back("connect " + std::to_string(network) + " " + std::to_string(e)); });
    // The two networks are refused for different reasons: None is error 1 as an invalid network,
    // Weibo is error 2 because the account has no such profile.
    for (const bml::User::SocialNetwork network : {bml::User::None, bml::User::Weibo})
        friends.isConnected(
            network,
            [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile&,
                const bml::User::SocialNetworkProfile&) { heard.push_back("linked"); },
            [&](bml::User::SocialNetwork n, const bml::User::SocialNetworkProfile& account,
                const bml::User::SocialNetworkProfile& social, bml::Friends::IsConnectedError e)
            {
                heard.push_back("status " + std::to_string(n) + " " + std::to_string(e) + " " + text(account) + " " +
                                text(social));
            });
    // Read "status 2 2 2/// 2///" as network 2, error 2, then the account's and the network's
    // profile, both empty apart from the network value. The comparison follows without pumping,
    // which is what proves the refusals come at once.
    EXPECT_EQ(heard, (std::vector<std::string>{"connect 0 1", "status 0 1 0/// 0///", "status 2 2 2/// 2///"}));
    EXPECT_EQ(social.logins, 0) << "nothing was asked of the social network";
}

// The service answers for the account identity and the networks it was given, in their order;
// without networks there is nothing to check, so it is initialized at once.
TEST_F(FriendsService, TheServiceKeepsItsIdentityAndNetworks)
{
    bml::Friends friends(identity.get(), {bml::User::KakaoTalk, bml::User::Facebook});
    EXPECT_EQ(friends.getSocialNetworks(), (std::vector<bml::User::SocialNetwork>{bml::User::KakaoTalk, bml::User::Facebook}));
    EXPECT_EQ(friends.getIdentity(), identity->getIdentityLevel2());

    bml::Friends none(identity.get(), {});
    EXPECT_TRUE(none.isInitialized());
    EXPECT_TRUE(none.getSocialNetworks().empty());
    // configure() is called even for an empty list, so the networks of the service built before it
    // do not stay in force.
    EXPECT_EQ(social.configured.back(), std::vector<bml::Social::Service>{});
}

// Both constructor arguments are checked through the exception's text and code, since a
// constructor cannot report failure in any other way here.
TEST_F(FriendsService, ConstructionRefusesAMissingIdentityOrSocialManager)
{
    // Turns the outcome into one string: the exception's message and code, or "made" if
    // construction went through, so a missing exception shows as a plain mismatch.
    const auto failure = [](const std::function<void()>& make) -> std::string
    {
        try
        {
            make();
        }
        catch (const bml::Exception& e)
        {
            return std::string(e.what()) + " / " + std::to_string(e.getCode());
        }
        return "made";
    };
    EXPECT_EQ(failure([] { bml::Friends friends(nullptr, {bml::User::Facebook}); }),
              "QuillonFriendsImpl::QuillonFriendsImpl: Invalid 'identity' argument. / -1");
    // Clearing the instance alone is not enough, since the maker can supply a new one on demand. A
    // maker that returns null leaves the constructor with no manager at all.
    bml::setSocialInstance(nullptr);
    bml::setSocialInstanceMaker([]() -> bml::Social* { return nullptr; });
    // The result is kept and compared after the manager and the maker are restored, so the global
    // state is back in place for the rest of the test and for TearDown.
    const std::string withoutSocial = failure([this] { bml::Friends friends(identity.get(), {bml::User::Facebook}); });
    bml::setSocialInstanceMaker(nullptr);
    bml::setSocialInstance(&social);
    EXPECT_EQ(withoutSocial, "QuillonFriendsImpl::QuillonFriendsImpl: Invalid 'socialManager' argument. / -1");
}

// A network the account has linked and whose user is logged in on the device is connected
// again, with its server requests, at start-up, at each account login and on return to the
// foreground; the service is initialized once every network's first check has ended.
TEST_F(FriendsService, ALinkedNetworkIsConnectedAgainAtStartLoginAndForeground)
{
    {
        bml::Friends first(identity.get(), {bml::User::Facebook});
        bool connected = false;
        first.connect(
            bml::User::Facebook, [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile&) { connected = true; },
            nullptr);
        ASSERT_TRUE(PumpUntil([&] { return connected; }));
    }
    // Lets requests still under way from the first service finish before the starting count is
    // taken.
    PumpFor(50);
    const auto connects = [this] { return service->Bodies("/identity/2.0/external/connect").size(); };
    size_t connected = 0;
    auto link = lang::event::listen(bml::friends::onSocialNetworkConnected,
                                    [&](bml::User::SocialNetwork) { ++connected; });
    const size_t before = connects();
    // Weibo is not linked, so its check ends at once. Facebook's check has to wait for the server,
    // and that is what keeps the service uninitialized below.
    bml::Friends friends(identity.get(), {bml::User::Weibo, bml::User::Facebook});
    EXPECT_EQ(social.configured.back(), (std::vector<bml::Social::Service>{bml::Social::Weibo, bml::Social::Facebook}));
    EXPECT_FALSE(friends.isInitialized()) << "the linked network's connect is still under way";
    // Waits for both conditions, as nothing here says whether the event or the initialized state
    // comes first.
    ASSERT_TRUE(PumpUntil([&] { return friends.isInitialized() && connected == 1; }));
    EXPECT_EQ(connects(), before + 1);

    // The event is posted, so the reconnect starts during the pump that follows and not inside
    // this call.
    lang::event::post(bml::Cloud::foregroundEvent);
    ASSERT_TRUE(PumpUntil([&] { return connected == 2; }));
    lang::event::post(bml::identity::onLoggedIn);
    ASSERT_TRUE(PumpUntil([&] { return connected == 3; }));
    // Three more than at the beginning: one for construction, one for the foreground event and one
    // for the account login.
    EXPECT_EQ(connects(), before + 3);

    // Logged out of the network on the device: the check ends without a connect.
    social.loggedIn[bml::Social::Facebook] = false;
    lang::event::post(bml::Cloud::foregroundEvent);
    // There is nothing to wait for when no connect is expected, so a fixed time is pumped and the
    // counts are then shown to be unchanged.
    PumpFor(300);
    EXPECT_EQ(connects(), before + 3);
    EXPECT_EQ(connected, 3u);
    EXPECT_TRUE(friends.isInitialized());
}

// Once linked, a network is not connected while its device login is gone (3) or belongs to
// another user (4); both errors carry the account's profile, the second the network's too.
TEST_F(FriendsService, IsConnectedTellsALoggedOutOrOtherNetworkUser)
{
    bml::Friends friends(identity.get(), {bml::User::Facebook});
    bool connected = false;
    friends.connect(
        bml::User::Facebook, [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile&) { connected = true; },
        nullptr);
    ASSERT_TRUE(PumpUntil([&] { return connected; }));
    std::vector<std::string> heard;
    // Each call adds one line to heard before it returns, so the scripted state can be changed
    // between calls without pumping.
    const auto check = [&]
    {
        friends.isConnected(
            bml::User::Facebook,
            [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile& account,
                const bml::User::SocialNetworkProfile& network)
            { heard.push_back("linked " + account.uid + "/" + network.uid); },
            [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile& account,
                const bml::User::SocialNetworkProfile& network, bml::Friends::IsConnectedError e)
            { heard.push_back(std::to_string(e) + " " + account.uid + "/" + network.uid + "/" + network.name); });
    };
    // The device login is gone while the account's link remains, so the account's uid is reported
    // and the network's fields stay empty: "3 fb-1//".
    social.loggedIn[bml::Social::Facebook] = false;
    check();
    social.loggedIn[bml::Social::Facebook] = true;
    // The device is logged in again, but as fb-9, while the account is linked to fb-1. The
    // network's profile is passed along, giving "4 fb-1/fb-9/Other".
    social.profiles[bml::Social::Facebook].user.userId = "fb-9";
    social.profiles[bml::Social::Facebook].user.name = "Other";
    check();
    // Back to the linked user: the same service answers "linked" without a new connect, so a
    // mismatch leaves nothing behind.
    social.profiles[bml::Social::Facebook].user.userId = "fb-1";
    check();
    EXPECT_EQ(heard, (std::vector<std::string>{"3 fb-1//", "4 fb-1/fb-9/Other", "linked fb-1/fb-1"}));
}

// Each failing step of a connect ends in ConnectFailed for the network; the network is then
// free for a new connect, which succeeds once the step works again.
TEST_F(FriendsService, AFailedConnectEndsInConnectFailedAndFreesTheNetwork)
{
    bml::Friends friends(identity.get(), {bml::User::Facebook});
    std::vector<std::string> results;
    const auto connect = [&]
    {
        friends.connect(
            bml::User::Facebook,
            [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile& p) { results.push_back("ok " + p.uid); },
            [&](bml::User::SocialNetwork network, bml::Friends::ConnectError e)
            { results.push_back("error " + std::to_string(network) + " " + std::to_string(e)); });
    };
    // Copies, not references: the cases below erase the map entries, and mending puts these values
    // back.
    const bml::Social::GetUserProfileResponse profile = social.profiles[bml::Social::Facebook];
    const std::vector<bml::Social::User> networkFriends = social.friends[bml::Social::Facebook];
    const std::string connectPath = "/identity/2.0/external/connect";
    // One step of the connect, with a way to break it and a way to repair it. The closures capture
    // this test's locals by reference, so they must not outlive it.
    struct Case
    {
        const char* step;
        std::function<void()> fail;
        std::function<void()> mend;
    };
    // The cases follow the order of the steps within a connect. Each one breaks a later step while
    // the earlier ones work, so the failure is known to come from the step it names.
    const Case cases[] = {
        {"network login",
         [&]
         {
             // The device must be logged out for this case, since a connect with an existing
             // network login does not ask for a new one and acceptLogin would have no effect.
             social.loggedIn[bml::Social::Facebook] = false;
             social.acceptLogin = false;
         },
         [&] { social.acceptLogin = true; }},
        {"network profile", [&] { social.profiles.erase(bml::Social::Facebook); },
         [&] { social.profiles[bml::Social::Facebook] = profile; }},
        {"network friends", [&] { social.friends.erase(bml::Social::Facebook); },
         [&] { social.friends[bml::Social::Facebook] = networkFriends; }},
        {"server", [&] { service->SetSwitch(connectPath, {.status = 500}); },
         [&] { service->SetSwitch(connectPath, CloudEndpointSwitch{}); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.step);
        results.clear();
        c.fail();
        connect();
        // The first result has to be in before the step is mended; otherwise the repair could
        // reach the connect that is meant to fail.
        ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
        c.mend();
        connect();
        ASSERT_TRUE(PumpUntil([&] { return results.size() == 2; }));
        // "error 1 3" is Facebook and ConnectFailed: whichever step fails, the caller sees the
        // same number. The "ok" after it shows the network was released, as a connect still marked
        // as running would have been refused with 2.
        EXPECT_EQ(results, (std::vector<std::string>{"error 1 3", "ok fb-1"}));
    }
}

// The friends upload lists every network friend's id in order and is left out when the
// network has no friends; a connect user sends only its attributes that are not empty.
TEST_F(FriendsService, TheUploadListsEveryNetworkFriendAndIsLeftOutWithoutFriends)
{
    bml::Friends friends(identity.get(), {bml::User::Facebook});
    // The friends list is requested on the same path as the upload. The networkProvider member
    // tells them apart, so requests without it are skipped.
    const auto uploads = [this]
    {
        std::vector<std::map<std::string, std::string>> found;
        for (const auto& body : service->Bodies("/identity/2.0/friends"))
            if (body.count("networkProvider") != 0)
                found.push_back(body);
        return found;
    };
    // Waits for the result before returning, because the success callback writes to a local of
    // this function.
    const auto connectOnce = [&]
    {
        bool done = false;
        friends.connect(
            bml::User::Facebook, [&](bml::User::SocialNetwork, const bml::User::SocialNetworkProfile&) { done = true; },
            [&](bml::User::SocialNetwork, bml::Friends::ConnectError) { ADD_FAILURE() << "connect failed"; });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
    };
    // An entry with an empty list is a successful answer with no friends. Erasing the entry would
    // make the connect fail instead.
    social.friends[bml::Social::Facebook] = {};
    connectOnce();
    EXPECT_EQ(service->Bodies("/identity/2.0/external/connect").size(), 1u);
    EXPECT_TRUE(uploads().empty());

    // Gives three friends with ids "a", "b" and "c" and nothing else; the upload joins them with
    // commas.
    social.friends[bml::Social::Facebook].resize(3);
    for (int i = 0; i < 3; ++i)
        social.friends[bml::Social::Facebook][i].userId = std::string(1, static_cast<char>('a' + i));
    // Connected again while logged in on the device: no second network login.
    const int logins = social.logins;
    EXPECT_EQ(logins, 1);
    connectOnce();
    EXPECT_EQ(social.logins, logins);
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_EQ(uploads()[0].at("networkId"), "a,b,c");
    EXPECT_EQ(uploads()[0].at("networkProvider"), "facebook");
    // Both connects asked the network for its friends, the one without friends included. Ids are
    // sufficient for the upload, so names are not requested here.
    EXPECT_EQ(social.friendsTypes, (std::vector<int>{bml::Social::TypeIDOnly, bml::Social::TypeIDOnly}));

    // The name is left empty, so the attributes go straight from userId to avatarUrl.
    bml::Social::GetUserProfileResponse answer;
    answer.user.userId = "w-1";
    answer.user.profileImageURL = "https://w/p.png";
    const bml::SocialNetworkConnectUser user(bml::User::Weibo, answer);
    EXPECT_EQ(user.getAttributes(), (std::list<std::pair<std::string, std::string>>{{"userId", "w-1"},
                                                                                   {"avatarUrl", "https://w/p.png"}}));
    EXPECT_EQ(user.getProvider(), "sinaweibo");
}

// Runs the cache over the real friends service. Connecting first matters: the upload of fb-2 makes
// Buddy a friend, since this test does not add him by hand.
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
        // The refresh covers the server's friends list and the network's own list, and the
        // callback comes once for both.
        ASSERT_TRUE(PumpUntil([&] { return refreshed == 1; }));
        ASSERT_NE(cache.getFriend("pub-buddy"), nullptr);
        EXPECT_EQ(cache.getFriend("pub-buddy")->nickName, "Buddy");
        EXPECT_EQ(cache.getFriend("pub-buddy")->socialNetworkProfiles.at(0).name, "buddy2")
            << "the network's name fills an empty one";
        const auto network = cache.getSocialNetworkFriends(bml::User::Facebook);
        ASSERT_EQ(network.size(), 1u);
        // The scripted friend has no picture, so the address is derived from the network and the
        // uid.
        EXPECT_EQ(network[0].avatarUrl, bml::Friends::getPictureUrl(bml::User::Facebook, "fb-2"));
        EXPECT_TRUE(cache.getSocialNetworkFriends(bml::User::Weibo).empty());
        EXPECT_EQ(social.friendsTypes.back(), 1);
    }
    // A new cache shows the stored lists before anything answers.
    social.friends.clear();
    service->SetSwitch("/identity/2.0/friends", {.status = 500});
    bml::FriendsCache next(&friends);
    // The lists are read straight after initialize(), without pumping: loading the stored text is
    // part of the call.
    next.initialize([] {});
    ASSERT_NE(next.getFriend("pub-buddy"), nullptr);
    EXPECT_EQ(next.getSocialNetworkFriends(bml::User::Facebook, 1).size(), 1u);
    // The lists are the account's own local storage file.
    const std::string stored =
        bml::LocalStorage("quillon_friends_store_" + identity->getPublicAccountId()).getContent();
    EXPECT_NE(stored.find("\"pub-buddy\""), std::string::npos) << stored;
}

// A friends service whose state and answers the test sets; answers come at once.
class ScriptedFriends : public bml::Friends
{
public:
    explicit ScriptedFriends(bml::Identity* identity) : bml::Friends(identity, {}) {}
    bool isInitialized() const override { return initialized; }
    void getFriends(const FriendsCallback& onFriends, const FriendsErrorCallback& onError) override
    {
        // Counted before the outcome is chosen, so failed fetches are included.
        ++fetches;
        if (fail)
            onError(RequestFailed);
        else
            onFriends(list);
    }
    std::vector<bml::User::SocialNetwork> getSocialNetworks() const override { return networks; }

    bool initialized = true;
    bool fail = false;
    int fetches = 0;
    std::vector<bml::User> list;
    std::vector<bml::User::SocialNetwork> networks;
};

// Makes a friend with a single Facebook profile. Mind the order: the parameters end with name and
// avatarUrl, while the profile's fields are initialized as avatarUrl and then name.
bml::User CachedFriend(const std::string& accountId, const std::string& uid, const std::string& name,
                       const std::string& avatarUrl)
{
    bml::User user;
    user.accountId = accountId;
    user.socialNetworkProfiles.push_back({bml::User::Facebook, uid, avatarUrl, name});
    return user;
}

bml::Social::User NetworkFriend(const std::string& id, const std::string& name, const std::string& userName,
                                const std::string& image = "")
{
    bml::Social::User user;
    user.userId = id;
    user.name = name;
    user.userName = userName;
    user.profileImageURL = image;
    return user;
}

// Reduces profiles to their uids in the order given, so one comparison checks content, order and
// number.
std::vector<std::string> Uids(const std::vector<bml::User::SocialNetworkProfile>& profiles)
{
    std::vector<std::string> uids;
    for (const auto& profile : profiles)
        uids.push_back(profile.uid);
    return uids;
}

// Adds access to the stored lists. It inherits the logged-in account, and its tests put a scripted
// friends service under the cache so that refreshes finish without pumping.
class FriendsCacheTest : public FriendsService
{
protected:
    // Worked out anew on each call from the current account, so the name changes after a logout
    // and a new login. A test that needs the earlier file has to keep its name.
    std::string StoreName() const { return "quillon_friends_store_" + identity->getPublicAccountId(); }
    void Store(const std::string& text) const
    {
        bml::LocalStorage storage(StoreName());
        storage.setContent(text);
    }
};

// Checks the way the two lists complete each other. acc-1 lacks both name and picture, acc-2 has
// both, and the network answers in the order c, b, a.
TEST_F(FriendsCacheTest, NetworkFriendsAreNamedCompletedAndListedInUidOrder)
{
    ScriptedFriends friends(identity.get());
    friends.networks = {bml::User::Facebook};
    friends.list = {CachedFriend("acc-1", "fb-b", "", ""), CachedFriend("acc-2", "fb-a", "Kept", "http://kept")};
    social.friends[bml::Social::Facebook] = {NetworkFriend("fb-c", "Cee", "cee"), NetworkFriend("fb-b", "", "bee"),
                                             NetworkFriend("fb-a", "Ay", "ay", "http://a.png")};
    bml::FriendsCache cache(&friends);
    int refreshed = 0;
    cache.initialize([&] { ++refreshed; });
    EXPECT_EQ(refreshed, 1);

    const auto all = cache.getSocialNetworkFriends(bml::User::Facebook, 0);
    EXPECT_EQ(Uids(all), (std::vector<std::string>{"fb-a", "fb-b", "fb-c"}));
    // A limit above zero cuts the list after sorting: 2 leaves fb-a and fb-b, although the network
    // listed fb-c first. A limit of 0 returns the whole list.
    EXPECT_EQ(Uids(cache.getSocialNetworkFriends(bml::User::Facebook, 2)), (std::vector<std::string>{"fb-a", "fb-b"}));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].name, "bee") << "an empty name falls back to the user name";
    EXPECT_EQ(all[0].avatarUrl, "http://a.png");
    EXPECT_EQ(all[1].avatarUrl, bml::Friends::getPictureUrl(bml::User::Facebook, "fb-b"));

    // Friends' profiles take what they lack from the network friend of the same uid.
    const bml::User::SocialNetworkProfile& filled = cache.getFriend("acc-1")->socialNetworkProfiles.at(0);
    EXPECT_EQ(filled.name, "bee");
    EXPECT_EQ(filled.avatarUrl, bml::Friends::getPictureUrl(bml::User::Facebook, "fb-b"));
    const bml::User::SocialNetworkProfile& kept = cache.getFriend("acc-2")->socialNetworkProfiles.at(0);
    EXPECT_EQ(kept.name, "Kept");
    EXPECT_EQ(kept.avatarUrl, "http://kept");

    // The network's answer was stored with the completed friends: the next start shows both.
    friends.initialized = false;
    bml::FriendsCache next(&friends);
    next.initialize([] {});
    EXPECT_EQ(Uids(next.getSocialNetworkFriends(bml::User::Facebook)), (std::vector<std::string>{"fb-a", "fb-b", "fb-c"}));
    ASSERT_NE(next.getFriend("acc-1"), nullptr);
    EXPECT_EQ(next.getFriend("acc-1")->socialNetworkProfiles.at(0).name, "bee");
}

// When a single network connects, the friends list is fetched again but just that network is
// asked. The other network's entry has to survive.
TEST_F(FriendsCacheTest, AConnectedNetworkRefreshesOnlyItsOwnEntry)
{
    ScriptedFriends friends(identity.get());
    friends.networks = {bml::User::Facebook, bml::User::Weibo};
    friends.list = {CachedFriend("acc-1", "fb-1", "One", "")};
    social.friends[bml::Social::Facebook] = {NetworkFriend("fb-1", "One", "")};
    social.friends[bml::Social::Weibo] = {NetworkFriend("wb-1", "Old", "")};
    bml::FriendsCache cache(&friends);
    int refreshed = 0;
    cache.initialize([&] { ++refreshed; });
    ASSERT_EQ(refreshed, 1) << "once, when both networks answered";
    EXPECT_EQ(social.friendsQueried, (std::vector<bml::Social::Service>{bml::Social::Facebook, bml::Social::Weibo}));
    EXPECT_EQ(social.friendsTypes, (std::vector<int>{bml::Social::TypeIDAndName, bml::Social::TypeIDAndName}))
        << "the cache asks for ids and names";

    social.friendsQueried.clear();
    // This leaves an empty but successful answer for Facebook. If the refresh asked Facebook too,
    // its list would become empty, so fb-1 still being there below proves it was left alone.
    social.friends[bml::Social::Facebook].clear();
    social.friends[bml::Social::Weibo] = {NetworkFriend("wb-2", "New", "")};
    friends.list.push_back(CachedFriend("acc-2", "fb-2", "Two", ""));
    // A second friend with the account id acc-2. The cache keeps one friend per account id, so
    // three fetched entries become two.
    bml::User again = CachedFriend("acc-2", "fb-3", "Three", "");
    again.nickName = "Later";
    friends.list.push_back(again);
    // call() runs the listeners at once, unlike post(), so the whole refresh is over when the next
    // line runs.
    lang::event::call(bml::friends::onSocialNetworkConnected, bml::User::Weibo);
    EXPECT_EQ(friends.fetches, 2) << "the friends list is fetched again in full";
    ASSERT_NE(cache.getFriend("acc-2"), nullptr);
    EXPECT_EQ(cache.getFriend("acc-2")->nickName, "Later")
        << "a later friend of the same account id replaces the first";
    EXPECT_EQ(cache.getFriends().size(), 2u);
    EXPECT_EQ(social.friendsQueried, std::vector<bml::Social::Service>{bml::Social::Weibo});
    EXPECT_EQ(Uids(cache.getSocialNetworkFriends(bml::User::Weibo)), std::vector<std::string>{"wb-2"});
    EXPECT_EQ(Uids(cache.getSocialNetworkFriends(bml::User::Facebook)), std::vector<std::string>{"fb-1"});
    EXPECT_EQ(refreshed, 2);
}

// Each initialisation replaces the callback: later refreshes tell only the newest one.
TEST_F(FriendsCacheTest, ALaterCallbackReplacesTheEarlierOne)
{
    ScriptedFriends friends(identity.get());
    friends.networks = {bml::User::Facebook};
    friends.list = {CachedFriend("acc-1", "fb-1", "One", "")};
    social.friends[bml::Social::Facebook] = {NetworkFriend("fb-1", "One", "")};
    bml::FriendsCache cache(&friends);
    int first = 0;
    int second = 0;
    cache.initialize([&] { ++first; });
    // Initializing again also refreshes again, which is why second is already 1 before the network
    // event.
    cache.initialize([&] { ++second; });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    lang::event::call(bml::friends::onSocialNetworkConnected, bml::User::Facebook);
    EXPECT_EQ(first, 1) << "the replaced callback hears nothing more";
    EXPECT_EQ(second, 2);
}

// The refresh callback stays silent when the service is not ready, the fetch fails or there is no
// network to ask. A network that answers with an error is different: it still counts as answered.
TEST_F(FriendsCacheTest, ARefreshThatCannotEndCallsNothing)
{
    struct Case
    {
        const char* what;
        bool initialized;
        bool fail;
        std::vector<bml::User::SocialNetwork> networks;
        // The number of friends fetches expected: none without an initialized service, otherwise
        // one, whether it succeeds or not.
        int fetches;
    };
    const Case cases[] = {
        {"service not initialized", false, false, {bml::User::Facebook}, 0},
        {"friends fetch failed", true, true, {bml::User::Facebook}, 1},
        {"no network configured", true, false, {}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so each cache starts from the one friend "stored" whatever
        // the case before it left in the file.
        Store(R"({"friends":[{"accountId":"stored"}],"socialNetworkFriends":[]})");
        ScriptedFriends friends(identity.get());
        friends.initialized = c.initialized;
        friends.fail = c.fail;
        friends.networks = c.networks;
        friends.list = {CachedFriend("fetched", "fb-1", "", "")};
        social.friendsQueried.clear();
        bml::FriendsCache cache(&friends);
        int refreshed = 0;
        cache.initialize([&] { ++refreshed; });
        EXPECT_EQ(refreshed, 0);
        EXPECT_EQ(friends.fetches, c.fetches);
        EXPECT_TRUE(social.friendsQueried.empty());
        // The stored friend stays if nothing was fetched or the fetch failed. In the third case
        // the fetch succeeds, so "fetched" replaces it even though the refresh callback does not
        // come.
        EXPECT_EQ(cache.getFriend("stored") != nullptr, c.fetches == 0 || c.fail);
    }

    // A network that fails to answer still ends the refresh; its entry stays emptied.
    Store(R"({"friends":[],"socialNetworkFriends":[{"socialNetwork":2,"uid":"wb-old","avatarUrl":"","name":""}]})");
    ScriptedFriends friends(identity.get());
    friends.networks = {bml::User::Facebook, bml::User::Weibo};
    social.friends.erase(bml::Social::Weibo);
    bml::FriendsCache cache(&friends);
    int refreshed = 0;
    cache.initialize([&] { ++refreshed; });
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(cache.getSocialNetworkFriends(bml::User::Weibo).empty());
    // Facebook answers with the fixture's one friend; Weibo's error does not hold that back.
    EXPECT_EQ(cache.getSocialNetworkFriends(bml::User::Facebook).size(), 1u);
}

// Separates text that is not valid JSON, which leaves the lists in memory as they are, from a
// valid object without the two members, which counts as two empty lists.
TEST_F(FriendsCacheTest, AStoredEmptyObjectEmptiesTheListsAndBadTextChangesNothing)
{
    ScriptedFriends friends(identity.get());
    friends.initialized = false; // the stored lists alone
    bml::FriendsCache cache(&friends);
    // The two literals join into one object. Its single friend and single Facebook entry are the
    // state the bad texts must not disturb.
    Store(R"({"friends":[{"accountId":"a"}],)"
          R"("socialNetworkFriends":[{"socialNetwork":1,"uid":"fb-1","avatarUrl":"","name":"F"}]})");
    cache.initialize([] {});
    ASSERT_NE(cache.getFriend("a"), nullptr);
    ASSERT_EQ(cache.getSocialNetworkFriends(bml::User::Facebook).size(), 1u);

    // Three ways to be invalid: an object cut off in the middle, an array that is not closed, and
    // a complete object followed by a stray bracket. The last one shows that a good beginning is
    // not enough.
    for (const char* bad : {"{\"friends\":[", "[1", "{\"a\":1}]"})
    {
        Store(bad);
        cache.initialize([] {});
        EXPECT_NE(cache.getFriend("a"), nullptr) << bad;
        EXPECT_EQ(cache.getSocialNetworkFriends(bml::User::Facebook).size(), 1u) << bad;
    }
    Store("{}");
    cache.initialize([] {});
    EXPECT_TRUE(cache.getFriends().empty());
    EXPECT_TRUE(cache.getSocialNetworkFriends(bml::User::Facebook).empty());
}

// The stored text: both lists always, friends in accountId order, network friends by
// network value and then uid; a friend without profiles has no profile member.
TEST_F(FriendsCacheTest, TheStoredFormListsBothInTheirKeyOrder)
{
    // Reads and parses the file on each call, so the value is a snapshot: "empty" stays as it was
    // after the second cache has written.
    const auto stored = [this]
    {
        util::JSON json;
        json.parse(bml::LocalStorage(StoreName()).getContent());
        return json;
    };
    ScriptedFriends friends(identity.get());
    {
        // With no friends and no networks the lists are still written, as empty arrays. Readers
        // can therefore rely on both members being there.
        bml::FriendsCache cache(&friends);
        cache.initialize([] {});
    }
    const util::JSON empty = stored();
    ASSERT_TRUE(empty.hasArray("friends"));
    ASSERT_TRUE(empty.hasArray("socialNetworkFriends"));
    EXPECT_TRUE(empty.getArray("friends").empty());
    EXPECT_TRUE(empty.getArray("socialNetworkFriends").empty());

    bml::User plain;
    plain.accountId = "a";
    plain.nickName = "Ay";
    // Friends, networks and network friends are all given in the reverse of the expected order, so
    // input order cannot pass for sorted order.
    friends.list = {CachedFriend("b", "fb-9", "Bee", ""), plain};
    friends.networks = {bml::User::Weibo, bml::User::Facebook};
    social.friends[bml::Social::Weibo] = {NetworkFriend("wb-2", "Two", ""), NetworkFriend("wb-1", "One", "")};
    social.friends[bml::Social::Facebook] = {NetworkFriend("fb-9", "Nine", "")};
    bml::FriendsCache cache(&friends);
    cache.initialize([] {});
    const util::JSON full = stored();
    const util::JSON::Array& users = full.getArray("friends");
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].getString("accountId"), "a");
    EXPECT_EQ(users[0].getString("nickName"), "Ay");
    EXPECT_FALSE(users[0].hasKey("socialNetworkProfiles"));
    EXPECT_EQ(users[1].getString("accountId"), "b");
    ASSERT_EQ(users[1].getArray("socialNetworkProfiles").size(), 1u);
    std::vector<std::string> order;
    for (const util::JSON& profile : full.getArray("socialNetworkFriends"))
        order.push_back(std::to_string(profile.getInt("socialNetwork")) + " " + profile.getString("uid") + " " +
                        profile.getString("name"));
    // Facebook's value is 1 and Weibo's 2, so fb-9 comes first although Weibo was configured
    // first. Within Weibo, wb-1 comes before wb-2.
    EXPECT_EQ(order, (std::vector<std::string>{"1 fb-9 Nine", "2 wb-1 One", "2 wb-2 Two"}));
}

// Uses one cache object across two accounts: initialize() looks up the current account each time,
// so it switches to the other file and leaves the first one untouched.
TEST_F(FriendsCacheTest, EachAccountLoadsAndStoresItsOwnLists)
{
    ScriptedFriends friends(identity.get());
    friends.list = {CachedFriend("mine", "fb-1", "", "")};
    bml::FriendsCache cache(&friends);
    cache.initialize([] {});
    // Kept now, because StoreName() names another file once the second account has logged in.
    const std::string firstStore = StoreName();
    ASSERT_NE(cache.getFriend("mine"), nullptr);

    identity->logout();
    std::string otherId;
    LogInNewAccount("Other", otherId);
    ASSERT_NE(StoreName(), firstStore);
    friends.initialized = false; // the stored lists alone: the new account has none
    // The cache still holds "mine" in memory at this point. Loading for an account without a file
    // must empty the lists and not leave the previous account's friends visible.
    cache.initialize([] {});
    EXPECT_TRUE(cache.getFriends().empty());

    friends.initialized = true;
    friends.list = {CachedFriend("theirs", "fb-2", "", "")};
    cache.initialize([] {});
    EXPECT_NE(bml::LocalStorage(StoreName()).getContent().find("\"theirs\""), std::string::npos);
    const std::string first = bml::LocalStorage(firstStore).getContent();
    EXPECT_NE(first.find("\"mine\""), std::string::npos) << first;
    EXPECT_EQ(first.find("\"theirs\""), std::string::npos) << first;
}

// Logs in through Facebook instead of a stored token, follows the account through unregistering,
// and then breaks the steps of the login one at a time.
TEST_F(FriendsService, SocialNetworkLoginExchangesTheNetworkToken)
{
    CloudAccount facebookOnly;
    facebookOnly.nickName = "Face";
    // The same user id the fixture's token stands for, so the exchange of fb-token leads to this
    // account.
    facebookOnly.networks["facebook"] = "fb-1";
    facebookOnly.currentProvider = "facebook";
    service->AddAccount(facebookOnly);
    social.loggedIn[bml::Social::Facebook] = true;
    // Drops the "ok" of the fixture's login, on which the wait below would otherwise end
    // immediately.
    outcomes.clear();
    const int loginsBefore = loggedIn;
    identity->login(bml::Identity::Facebook, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    PumpFor(30);
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    EXPECT_EQ(social.logins, 0) << "already logged in to the network: no network login";
    EXPECT_EQ(loggedIn, loginsBefore + 1);
    EXPECT_EQ(identity->getNickName(), "Face");
    EXPECT_EQ(identity->getAccountType(), 1) << "no e-mail, but a network profile: registered";
    const auto auth = service->Bodies("/identity/2.0/external/auth");
    ASSERT_EQ(auth.size(), 1u);
    util::JSON body;
    body.parse(auth[0].at("json"));
    // The profile has the name "Face Me", but the login exchange leaves it out, whereas a connect
    // sends it.
    EXPECT_EQ(
        body.toString(),
        R"({"externalAttributes":{"accessToken":"fb-token","clientId":"fb-app","userId":"fb-1"},"provider":"facebook"})");

    // Unregistering removes and disconnects the network, unregisters the device from it and
    // logs out of it and of the account.
    outcomes.clear();
    social.networkCalls.clear();
    identity->unregister(Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    EXPECT_EQ(service->Bodies("/identity/2.0/external/remove").at(0).at("provider"), "facebook");
    EXPECT_EQ(service->Bodies("/identity/2.0/external/disconnect").size(), 1u);
    EXPECT_EQ(social.networkCalls, (std::vector<std::string>{"unregister 1", "logout 1"}));
    EXPECT_FALSE(identity->isLoggedIn());

    // A network that refuses the login, a profile the network cannot give, an exchange the
    // service refuses, and an account profile that cannot be fetched after the exchange, give
    // 5; only the last two send the exchange, and only the last one's failure is a login
    // failure event (with the fetch's status).
    const bml::Social::GetUserProfileResponse profile = social.profiles[bml::Social::Facebook];
    struct Case
    {
        bool acceptLogin;
        bool profileFails;
        CloudEndpointSwitch endpointSwitch;
        CloudEndpointSwitch profileSwitch;
        // The statuses expected in loginFailures, which is recorded apart from the failure
        // callback. It is empty in the first three cases although their callback reports 5.
        std::vector<int> failures;
    };
    const Case cases[] = {{false, false, {}, {}, {}},
                          {true, true, {}, {}, {}},
                          {true, false, {.status = 500}, {}, {}},
                          {true, false, {}, {.status = 503}, {503}}};
    for (const Case& c : cases)
    {
        // Logged out on the device again, so each case goes through the network login and
        // acceptLogin takes effect.
        social.loggedIn.clear();
        social.acceptLogin = c.acceptLogin;
        social.profiles.erase(bml::Social::Facebook);
        if (!c.profileFails)
            social.profiles[bml::Social::Facebook] = profile;
        // Both switches are set in each case, default ones included, so a failure scripted for one
        // case does not carry over into the next.
        service->SetSwitch("/identity/2.0/external/auth", c.endpointSwitch);
        service->SetSwitch("/identity/3.0/profile/own", c.profileSwitch);
        outcomes.clear();
        loginFailures.clear();
        identity->login(bml::Identity::Facebook, Success(), Failure());
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        PumpFor(30);
        EXPECT_EQ(outcomes, std::vector<std::string>{"fail 5 Failed to login"});
        EXPECT_EQ(loginFailures, c.failures);
    }
    // Three in total: the successful login at the start and the last two cases.
    EXPECT_EQ(service->Count("/identity/2.0/external/auth"), 3u)
        << "a refused network login and a failed profile send nothing";
}

// Drives the login provider directly, without the identity around it, to see that each failure
// gives exactly one answer with empty tokens.
TEST_F(FriendsService, TheLoginProviderEndsANetworkFailureOnceAndSendsNothing)
{
    // Login method and network numbers differ, so they must not be used for one another: method 3
    // is network 1. Methods 0, 1 and 6 belong to no network and give 0.
    const std::pair<int, int> methods[] = {{0, 0}, {1, 0}, {2, 6}, {3, 1}, {4, 5}, {5, 2}, {6, 0}};
    for (const auto& [method, network] : methods)
        EXPECT_EQ(bml::SocialNetworkLoginProvider::getSocialNetwork(method), network) << method;

    // No exchange is reached, so the provider needs no identity here.
    bml::SocialNetworkLoginProvider provider(nullptr, &social);
    struct Case
    {
        const char* what;
        bool loggedIn;
        bool acceptLogin;
        int logins;
    };
    // The last column is the number of network logins expected. It is 0 in the second case because
    // the device is logged in already and the provider goes straight to the profile.
    const Case cases[] = {{"the network login is refused", false, false, 1},
                          {"the profile cannot be fetched", true, true, 0},
                          {"the profile fails after a network login", false, true, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        social.loggedIn.clear();
        social.loggedIn[bml::Social::Weibo] = c.loggedIn;
        social.acceptLogin = c.acceptLogin;
        social.profiles.erase(bml::Social::Weibo);
        social.logins = 0;
        social.configured.clear();
        std::vector<std::string> answers;
        provider.login(bml::Identity::Weibo,
                       [&](bool ok, const bml::Tokens& tokens)
                       { answers.push_back((ok ? "ok " : "failed ") + tokens.accessToken + tokens.refreshToken); });
        PumpFor(30);
        // "failed " with nothing behind it: the result is false and both tokens are empty.
        EXPECT_EQ(answers, std::vector<std::string>{"failed "});
        EXPECT_EQ(social.logins, c.logins);
        // The provider configures just the network it logs in to. This is checked before the next
        // call, which would add another entry.
        EXPECT_EQ(social.configured, std::vector<std::vector<bml::Social::Service>>{{bml::Social::Weibo}});
        provider.login(bml::Identity::Weibo, nullptr); // no callback: silent
    }
    EXPECT_EQ(service->Count("/identity/2.0/external/auth"), 0u);
}

// A login's failure callback outlives the login: it is used when a later token renewal is refused,
// but at most once, while the login failure event comes for each refusal.
TEST_F(FriendsService, ARefusedRenewalReportsToTheLoginsFailureCallbackOnce)
{
    // SetUp's login succeeded; its failure callback still hears a refused renewal.
    ASSERT_EQ(outcomes, std::vector<std::string>{"ok"});
    // With the tokens expired, the next request needs a renewal, and the 403 set below refuses it.
    service->ExpireTokens();
    service->SetSwitch("/session/1/apps/sdk-test-client/sessions", {.status = 403});
    loginFailures.clear();
    bml::Friends friends(identity.get(), {});
    // The second round shows the difference between the two reports: the event arrives again, the
    // callback does not. The caller of getFriends gets RequestFailed both times.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        std::vector<int> errors;
        friends.getFriends([](const std::vector<bml::User>&) {},
                           [&](bml::Friends::GetFriendsError e) { errors.push_back(e); });
        ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
        PumpFor(50);
        EXPECT_EQ(errors, std::vector<int>{bml::Friends::RequestFailed});
    }
    // Two refusals give two events, but outcomes gains a single "fail 2 forced" after the "ok"
    // from SetUp.
    EXPECT_EQ(loginFailures, (std::vector<int>{403, 403}));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok", "fail 2 forced"}));
}

// Runs the same exchange for three networks to check the pairing of login method, network service
// and provider name, then unregisters from the last one with the removal refused.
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
        EXPECT_EQ(identity->getUserProfile().getSocialNetworkProfile().socialNetwork, bml::serviceToSocialNetwork(c.service));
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
