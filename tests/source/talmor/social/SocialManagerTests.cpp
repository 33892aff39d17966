// The social manager's configuration, opened URLs and request queue, the facade's routing and
// conversions, and the game-network service.

#include "Basalt/source/lang/Event.h"
#include "platform/gamekit/ScriptedGameKit.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"
#include "tests/support/ShownScreen.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/social/GameCenterService.h"
#include "source/talmor/social/SocialFacade.h"
#include "source/talmor/social/SocialServiceManager.h"
#include "source/talmor/social/SocialServiceUtils.h"
#include "tests/Basalt/source/LogRecords.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/source/talmor/social/SocialFakes.h"

namespace
{
// Turns each response into its service name and error code, such as "Twitter:2006", or
// "Facebook:ok" without an error. The order is kept, so comparing the result also checks the order
// in which responses were collected.
std::vector<std::string> describe(const std::vector<SocialServiceResponse>& responses)
{
    std::vector<std::string> out;
    for (const auto& r : responses)
        out.push_back(r.serviceName + ":" + (r.error ? std::to_string(r.error->code) : "ok"));
    return out;
}
} // namespace

TEST_F(SocialTest, ConfigurationCreatesEachServiceOnceAndSwitchesSharingToOthers)
{
    const std::vector<bml::Social::Service> off{bml::Social::Others, bml::Social::None};
    // In both lists of this test the later of None and Others decides: Others followed by None
    // leaves sharing to others off, and None followed by Others in the longer list turns it on.
    manager().configure(&off);
    EXPECT_FALSE(manager().isOtherEnabled());
    const std::vector<bml::Social::Service> list{bml::Social::Facebook, bml::Social::None, bml::Social::Others,
                                                 bml::Social::Facebook, bml::Social::KakaoTalk};
    bml::swigSocialInstance()->configure(list);
    EXPECT_TRUE(manager().isOtherEnabled());
    // The list names Facebook twice and KakaoTalk once. The repeat creates no second service, and
    // KakaoTalk, for which the fixture supplies no class, adds no name.
    EXPECT_EQ(manager().getServiceNames(), std::vector<std::string>{"Facebook"});
    EXPECT_EQ(bml::swigSocialInstance()->getServiceNames(), std::vector<bml::Social::Service>{bml::Social::Facebook});

    // A class that is not available on this device is not created, and requests to its name
    // fail as to an unknown service.
    bml::SocialServiceClass unavailable;
    // The fakes registered by the fixture leave isAvailable unset and are created all the same; a
    // class is passed over here because the function is present and answers false.
    unavailable.isAvailable = [] { return false; };
    unavailable.serviceName = [] { return std::string("Twitter"); };
    unavailable.create = []() -> std::unique_ptr<bml::BaseSocialService> { return std::make_unique<FakeService>("Twitter"); };
    bml::SocialServiceManager::registerServiceClass("TwitterService", unavailable);
    const std::vector<bml::Social::Service> twitter{bml::Social::Twitter};
    manager().configure(&twitter);
    // Facebook was not in the last list and is still there: a later configure call does not remove
    // a service created by an earlier one.
    EXPECT_EQ(manager().getServiceNames(), std::vector<std::string>{"Facebook"});
    std::vector<std::string> answered;
    manager().startRequest(std::make_shared<bml::SocialGetUserProfileRequest>(), {"Twitter"},
                           [&](const std::vector<SocialServiceResponse>& r) { answered = describe(r); });
    // The check follows with no pump in between, so a request that names just an unknown service
    // must have called its handler before startRequest returned.
    EXPECT_EQ(answered, std::vector<std::string>{"Twitter:2000"});
}

TEST_F(SocialTest, OpenedUrlsReachEveryServiceAndAnUnknownSecretIsLogged)
{
    bml::swigSocialInstance()->configure({bml::Social::Facebook, bml::Social::Twitter});
    bml::Social::AppLinkData data;
    // Both fakes decline, which gives false, yet both must have recorded the URL. The comparison
    // in the loop below relies on this first entry as well as on the second.
    EXPECT_FALSE(manager().onOpenUrl("app://none", &data, "src"));
    // The first service takes it; the one after it is still asked.
    fakes["Facebook"]->takesUrls = true;
    EXPECT_TRUE(manager().onOpenUrl("app://taken", &data, "src"));
    for (const char* name : {"Facebook", "Twitter"})
        EXPECT_EQ(fakes[name]->opened, (std::vector<std::string>{"app://none", "app://taken"})) << name;
    manager().onActivate(true);
    EXPECT_EQ(fakes["Twitter"]->activations, std::vector<bool>{true});

    LogRecords log;
    // setClientSecret works on registered classes and needs no running service. KakaoTalk is not
    // configured anywhere in this test, and the secret s1 still arrives once its class is
    // registered.
    bml::SocialServiceManager::setClientSecret("secret", "KakaoTalk");
    EXPECT_TRUE(log.contains("SocialServiceManager - unsupported service KakaoTalk to setClientSecret"));

    // With the class present the secret reaches it, under its own service name only.
    std::vector<std::string> secrets;
    bml::SocialServiceClass kakao;
    kakao.serviceName = [] { return std::string("KakaoTalk"); };
    kakao.setClientSecret = [&](const std::string& secret) { secrets.push_back(secret); };
    bml::SocialServiceManager::registerServiceClass("KakaoTalkService", kakao);
    // The first warning has the very text that must be absent at the end, so the records are
    // emptied before the calls that should succeed.
    log.records.clear();
    bml::SocialServiceManager::setClientSecret("s1", "KakaoTalk");
    // The name has to match in full: "Kakao" is merely the start of "KakaoTalk", so s2 is logged
    // as unsupported and does not reach the class.
    bml::SocialServiceManager::setClientSecret("s2", "Kakao");
    // The facade hands the secret on under the service's name.
    bml::Social::setClientSecret(bml::Social::KakaoTalk, "s3");
    // This secret is meant for another service, so it must not turn up in KakaoTalk's list. That
    // leaves s1 and s3 out of the four secrets sent.
    bml::Social::setClientSecret(bml::Social::Facebook, "s4");
    // The registered function refers to the local vector of secrets, so the class is replaced
    // before that vector goes out of scope.
    bml::SocialServiceManager::registerServiceClass("KakaoTalkService", {});
    EXPECT_EQ(secrets, (std::vector<std::string>{"s1", "s3"}));
    EXPECT_FALSE(log.contains("SocialServiceManager - unsupported service KakaoTalk to setClientSecret"));
    EXPECT_TRUE(log.contains("SocialServiceManager - unsupported service Kakao to setClientSecret"));
}

TEST_F(SocialTest, ActivationAndTheServiceCountComeFromTheManagerWhateverASubclassOverrides)
{
    // A facade subclass (as the binding layer's) that keeps its own onActivate to itself and
    // names no services.
    struct Quiet : bml::Social
    {
        // This override does not call the base. If the cloud events went through the virtual
        // method, they would end in this vector and the service would hear nothing.
        void onActivate(bool active) override { own.push_back(active); }
        std::vector<Service> getServiceNames() override { return {}; }
        std::vector<bool> own;
    };
    const std::vector<bml::Social::Service> list{bml::Social::Facebook};
    // Configured through the manager and not through the shared facade: a facade that lived on
    // past the block would pass the last foreground event to the service, and the closing check
    // would fail.
    manager().configure(&list);
    FakeService& service = *fakes["Facebook"];
    {
        Quiet social;
        lang::event::call(bml::Cloud::foregroundEvent);
        lang::event::call(bml::Cloud::backgroundEvent);
        EXPECT_EQ(service.activations, (std::vector<bool>{true, false}));
        EXPECT_TRUE(social.own.empty());
        // The override of getServiceNames returns an empty list, so a count derived from it would
        // be 0. The expected 1 has to come from the manager.
        EXPECT_EQ(social.getNumOfServices(), 1);
    }
    // The local facade has been destroyed by now. The list of activations must stay as it was,
    // which shows that the facade stops listening when it goes.
    lang::event::call(bml::Cloud::foregroundEvent);
    EXPECT_EQ(service.activations, (std::vector<bool>{true, false})) << "no facade, no activation";
}

TEST_F(SocialTest, QueuedRequestsRunOneAfterAnotherWithOneResponsePerService)
{
    bml::swigSocialInstance()->configure({bml::Social::Facebook, bml::Social::Twitter});
    auto request = std::make_shared<bml::SocialSharingRequest>();
    std::vector<std::vector<std::string>> done;
    auto record = [&](const std::vector<SocialServiceResponse>& r) { done.push_back(describe(r)); };

    LogRecords log;
    // One request to three names, one of them unknown. The unknown name gets its response at once,
    // but the handler has to wait until both real services have answered.
    manager().startRequest(request, {"Twitter", "Nowhere", "Facebook"}, record);
    EXPECT_TRUE(log.contains("SocialServiceManager - unsupported service: Nowhere"));
    manager().startRequest(request, {"Facebook"}, record);
    EXPECT_EQ(fakes["Facebook"]->waiting.size(), 1u) << "the second request waits for the first";
    fakes["Facebook"]->answer();
    // Facebook has answered and Twitter has not, so the request is still open and nothing may have
    // been reported yet.
    EXPECT_TRUE(done.empty());
    fakes["Twitter"]->answer(nullptr, bml::socialError("Twitter", 2006));
    ASSERT_EQ(done.size(), 1u);
    // Responses stand in the order they came in, not in the order of the names. Asked as Twitter,
    // Nowhere, Facebook, the list reads Nowhere first because it failed at once, then Facebook,
    // then Twitter, which was answered last.
    EXPECT_EQ(done[0], (std::vector<std::string>{"Nowhere:2000", "Facebook:ok", "Twitter:2006"}));
    ASSERT_EQ(fakes["Facebook"]->waiting.size(), 1u) << "the next request starts after the handler";
    fakes["Facebook"]->answer();
    EXPECT_EQ(done.size(), 2u);

    // Neither of these two requests has a service that could answer. The first completes with one
    // error for each name, and the second, with no names at all, completes with an empty list
    // instead of hanging in the queue.
    manager().startRequest(request, {"Nowhere", "Gone"}, record);
    manager().startRequest(request, {}, record);
    ASSERT_EQ(done.size(), 4u);
    EXPECT_EQ(done[2], (std::vector<std::string>{"Nowhere:2000", "Gone:2000"}));
    EXPECT_TRUE(done[3].empty());
    // Nothing is left queued: the next request reaches its service at once.
    manager().startRequest(request, {"Facebook"}, record);
    ASSERT_EQ(fakes["Facebook"]->waiting.size(), 1u);
    fakes["Facebook"]->answer();
    EXPECT_EQ(done.size(), 5u);
}

TEST_F(SocialTest, ASilentServiceHoldsTheQueueUntilItAnswers)
{
    bml::swigSocialInstance()->configure({bml::Social::Facebook});
    std::vector<std::vector<std::string>> done;
    auto request = std::make_shared<bml::SocialGetUserProfileRequest>();
    manager().startRequest(request, {"Facebook"}, [&](const auto& r) { done.push_back(describe(r)); });
    // On its own this request would be answered at once, since its name is unknown. Behind an open
    // request it has to wait its turn like one for a real service.
    manager().startRequest(request, {"Nowhere"}, [&](const auto& r) { done.push_back(describe(r)); });
    // No answer of its own ever comes from the manager, however long the service is silent.
    for (int pass = 0; pass < 10; ++pass)
        lang::event::process(30.0F);
    bml::Cloud::update();
    EXPECT_TRUE(done.empty());
    fakes["Facebook"]->answer();
    // One answer brings two completions. It finishes the first request, the queue moves on to the
    // second, and that one ends without any service. No pump is needed for either.
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0], std::vector<std::string>{"Facebook:ok"});
    EXPECT_EQ(done[1], std::vector<std::string>{"Nowhere:2000"});
}

TEST_F(SocialTest, FacadeAnswersUnknownServicesAtOnceAndPassesServiceAnswersOnAsTheyCome)
{
    bml::Social& social = *bml::swigSocialInstance();
    LogRecords log;
    std::vector<std::string> heard;
    // No service has been configured yet. The Twitter class is registered but has no running
    // service, so each operation up to the first comparison has to be answered by the facade
    // itself.
    social.login(bml::Social::Twitter, [&](bool ok, const std::string& account)
                 { heard.push_back(std::string(ok ? "in " : "out ") + account); });
    social.share({}, bml::Social::Twitter,
                 [&](const bml::Social::SharingResponse& r)
                 {
                     heard.push_back("share " + std::to_string(r.result) + " " + std::to_string(r.service) + " " +
                                     std::to_string(r.socialNetworkReturnCode) + " [" + r.sharedPostId + "]");
                 });
    // A value that names no service answers from no service.
    social.share({}, static_cast<bml::Social::Service>(9),
                 [&](const bml::Social::SharingResponse& r)
                 { heard.push_back("share " + std::to_string(r.result) + " " + std::to_string(r.service)); });
    social.getFriends({}, bml::Social::Twitter,
                      [&](const bml::Social::GetFriendsResponse& r)
                      {
                          heard.push_back("friends " + std::to_string(r.result) + " " + std::to_string(r.service) +
                                          " " + std::to_string(r.friends.size()));
                      });
    // Builds a callback labelled with the operation's name. The inner lambda copies the name,
    // because the parameter is gone once the outer call returns, but refers to the shared list so
    // that all operations write to the same place.
    auto plain = [&](const std::string& name)
    {
        return [&heard, name](const bml::Social::Response& r)
        {
            heard.push_back(name + " " + std::to_string(r.result) + " " + std::to_string(r.service) + " " +
                            std::to_string(r.socialNetworkReturnCode) + " [" + r.socialNetworkMessage + "]");
        };
    };
    social.getUserProfile(bml::Social::Twitter, plain("profile"));
    social.sendAppRequest({}, bml::Social::Twitter, plain("app"));
    social.sendAppInviteRequest({}, bml::Social::Twitter, plain("invite"));
    // Each text starts with the result, where 2 is Error, and the service, where 3 is Twitter. The
    // enum value 9 matches no service and comes back as 0. The failed login gives false and an
    // empty account, hence "out " with nothing after it.
    EXPECT_EQ(heard, (std::vector<std::string>{"out ", "share 2 3 -32767 []", "share 2 0", "friends 2 3 0",
                                               "profile 2 3 -32767 []", "app 2 3 -32767 []",
                                               "invite 2 3 -32767 []"}));
    EXPECT_TRUE(log.contains("Service: 'Twitter' appears to be invalid or unavailable"));

    social.configure({bml::Social::Facebook});
    // The parameters are handed to the service with the login call, so they have to be set before
    // it. The fake keeps what it received, which is checked further down.
    social.setSocialNetworkParameters({{"permission_request_birthday", "false"}});
    heard.clear();
    social.login(bml::Social::Facebook, [&](bool ok, const std::string& account)
                 { heard.push_back(std::string(ok ? "in " : "out ") + account); });
    // The answer reaches the callback inside the service's own completion, not later.
    EXPECT_EQ(heard, std::vector<std::string>{"in fake-account"});
    EXPECT_EQ(fakes["Facebook"]->loginParameters.at("permission_request_birthday"), "false");

    bml::Social::AppRequest appRequest;
    appRequest.userIds = {"1", "2"};
    social.sendAppRequest(appRequest, bml::Social::Facebook,
                          [&](const bml::Social::Response& r) { heard.push_back("app " + std::to_string(r.result)); });
    // The answer carries no error, just a result object with its canceled flag set. The facade has
    // to look into the object to report 0, Canceled, instead of 1, Success.
    auto canceled = std::make_shared<bml::SocialAppRequestResult>();
    canceled->canceled = true;
    fakes["Facebook"]->answer(canceled);
    EXPECT_EQ(heard.size(), 2u);
    social.getFriends({bml::Social::TypeIDAndName, "page-2"}, bml::Social::Facebook,
                      [&](const bml::Social::GetFriendsResponse& r) { heard.push_back(r.toString()); });
    auto friends = std::make_shared<bml::SocialGetFriendsResult>();
    bml::SocialUser buddy;
    // The id is 2 to the power of 53 plus 1, the first whole number a double cannot hold. Passed
    // through a double on the way it would come out ending in 992 instead of 993; kept as text it
    // stays exact.
    buddy.userId = "9007199254740993";
    buddy.name = "Bud";
    friends->friends.push_back(buddy);
    friends->nextPage = "page-3";
    fakes["Facebook"]->answer(friends);
    pump();
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[1], "app 0") << "a dismissed request is Canceled although no error came";
    EXPECT_EQ(heard[2], "friends: {userId: 9007199254740993, userName: , name: Bud, profileImageURL: } . Next page: page-3");

    bml::Social::AppLinkData data;
    fakes["Facebook"]->takesUrls = true;
    EXPECT_TRUE(social.onOpenUrl("fb123://authorize", nullptr));
    EXPECT_EQ(fakes["Facebook"]->opened, std::vector<std::string>{"fb123://authorize"});
    bml::Cloud::onBackground();
    pump();
    bml::Cloud::onForeground();
    pump();
    // The application goes to the background first, so false comes before true. Both changes
    // travel from the cloud layer through the facade to the service.
    EXPECT_EQ(fakes["Facebook"]->activations, (std::vector<bool>{false, true}));
}

// A configured service's answers: Error exactly when it reports an error, its code and message
// passed on, and each operation's payload read from the result object when there is one.
TEST_F(SocialTest, ServiceAnswersCarryTheirCodeMessageAndPayload)
{
    bml::Social& social = *bml::swigSocialInstance();
    social.configure({bml::Social::Facebook});
    FakeService& facebook = *fakes["Facebook"];
    // Unlike the fake's own answer(), this one lets the test choose the network's return code and
    // message, which are the values under test here. It pops the handler before calling it, as the
    // fake does.
    auto answer = [&](std::shared_ptr<bml::SocialResult> result, std::optional<bml::SocialError> error, int code,
                      const std::string& message)
    {
        // A failed ASSERT leaves just this lambda. The test then goes on and reports the missing
        // text in the final comparison too.
        ASSERT_FALSE(facebook.waiting.empty());
        SocialServiceResponse response;
        response.serviceName = "Facebook";
        response.result = std::move(result);
        response.error = std::move(error);
        response.socialNetworkReturnCode = code;
        response.socialNetworkMessage = message;
        auto handler = facebook.waiting.front();
        facebook.waiting.pop_front();
        handler(response);
    };
    auto common = [](const bml::Social::Response& r)
    {
        return std::to_string(r.result) + " " + std::to_string(r.service) + " " +
               std::to_string(r.socialNetworkReturnCode) + " [" + r.socialNetworkMessage + "]";
    };
    std::vector<std::string> heard;
    auto onShare = [&](const bml::Social::SharingResponse& r) { heard.push_back(common(r) + " " + r.toString()); };

    auto posted = std::make_shared<bml::SocialSharingResult>();
    posted->sharedPostId = "post-1";
    social.share({}, bml::Social::Facebook, onShare);
    // The answer holds both an error and a result object. The error makes it 2, with code 190 and
    // its message passed on, and the post id is read from the object all the same. The second
    // share has the same object without an error and gives 1.
    answer(posted, bml::SocialError{"Facebook", 2005, {}}, 190, "refused");
    social.share({}, bml::Social::Facebook, onShare);
    answer(posted, std::nullopt, 0, "");

    auto profile = std::make_shared<bml::SocialUserProfile>();
    // The user name and the image are left unset on purpose to the end of the test: they must show
    // up as empty texts in the expected line and not drop out of it.
    profile->userId = "u1";
    profile->name = "Ann";
    profile->customParams["k"] = "v";
    profile->accessToken = "tok";
    profile->appId = "app";
    social.getUserProfile(bml::Social::Facebook, [&](const bml::Social::GetUserProfileResponse& r)
                          { heard.push_back(common(r) + " " + r.toString()); });
    answer(profile, std::nullopt, 0, "");

    social.getFriends({}, bml::Social::Facebook, [&](const bml::Social::GetFriendsResponse& r)
                      { heard.push_back(common(r) + " " + r.toString()); });
    // No error and no result object still counts as success. The friends list and the next page
    // are then empty.
    answer(nullptr, std::nullopt, 0, "");

    EXPECT_EQ(heard, (std::vector<std::string>{
                         "2 1 190 [refused] sharedPostId: post-1",
                         "1 1 0 [] sharedPostId: post-1",
                         "1 1 0 [] userId: u1, userName: , name: Ann, profileImageURL: , customParams: {\"k\":\"v\"}, "
                         "accessToken: tok, appId: app",
                         "1 1 0 [] friends: . Next page: ",
                     }));
}

// logout, isLoggedIn and unregister reach the named service only; the request operations hand
// the service their platform forms, and an empty callback wants no answer.
TEST_F(SocialTest, RoutedOperationsReachTheNamedServiceInTheirPlatformForm)
{
    bml::Social& social = *bml::swigSocialInstance();
    social.configure({bml::Social::Facebook, bml::Social::Twitter});
    FakeService& facebook = *fakes["Facebook"];
    FakeService& twitter = *fakes["Twitter"];
    social.logout(bml::Social::Facebook);
    EXPECT_FALSE(facebook.loggedIn);
    EXPECT_FALSE(social.isLoggedIn(bml::Social::Facebook));
    EXPECT_TRUE(social.isLoggedIn(bml::Social::Twitter));
    // The fake's unregister() logs out, so the flag turning false is the sign that the call
    // arrived at Twitter.
    social.unregister(bml::Social::Twitter);
    EXPECT_FALSE(twitter.loggedIn);
    // Logged in again so that the next two calls have something to disturb. Platform is not
    // configured here, and if its logout or unregister strayed to Twitter the flag would fall back
    // to false.
    twitter.loggedIn = true;
    social.logout(bml::Social::Platform);
    social.unregister(bml::Social::Platform);
    EXPECT_FALSE(social.isLoggedIn(bml::Social::Platform));
    EXPECT_TRUE(twitter.loggedIn) << "an unknown service reaches no other";

    // With the Weibo service class present its mention goes under that class's name.
    bml::SocialServiceClass weibo;
    // A class with just a name is enough: it is not configured and creates no service, but sharing
    // takes the key for the Weibo mention from it.
    weibo.serviceName = [] { return std::string("Weibo"); };
    bml::SocialServiceManager::registerServiceClass("SinaWeiboService", weibo);
    bml::Social::SharingRequest sharing;
    sharing.sharingType = bml::Social::Score;
    sharing.url = "https://game.example/level";
    sharing.weiboMention = "@maker";
    social.share(sharing, bml::Social::Facebook, {});
    // The class can go right after share() returns because the request has been converted by then.
    // The name "Weibo" is still found in the stored request further down.
    bml::SocialServiceManager::registerServiceClass("SinaWeiboService", {});
    social.getUserProfile(bml::Social::Facebook, {});
    social.getFriends({bml::Social::TypeIDAndName, ""}, bml::Social::Facebook, {});
    social.getFriends({bml::Social::TypeIDOnly, "page-2"}, bml::Social::Facebook, {});
    social.sendAppInviteRequest({"https://app.example/link", ""}, bml::Social::Facebook, {});
    social.sendAppInviteRequest({"https://app.example/link", "https://app.example/p.png"}, bml::Social::Facebook, {});
    // All six requests have arrived although none has been answered. These facade calls do not
    // wait for one another as requests queued through manager().startRequest() do.
    EXPECT_EQ(facebook.requests, (std::vector<std::string>{"SocialSharingRequest", "SocialGetUserProfileRequest",
                                                           "SocialGetFriendsRequest", "SocialGetFriendsRequest",
                                                           "SocialAppInviteRequest", "SocialAppInviteRequest"}));
    EXPECT_TRUE(twitter.requests.empty());
    // The casts below index into this list, so a shorter one must end the test here. Each cast is
    // to a reference and throws if the request has another type, which also fails the test.
    ASSERT_EQ(facebook.sent.size(), 6u);

    const auto& shared = dynamic_cast<const bml::SocialSharingRequest&>(*facebook.sent[0]);
    EXPECT_EQ(shared.sharingType, bml::Social::Score);
    EXPECT_EQ(shared.url, std::optional<std::string>("https://game.example/level"));
    // Fields left empty in the facade's request become absent values in the platform form, not
    // empty strings. The url was filled in and is present.
    EXPECT_FALSE(shared.imageURL.has_value());
    EXPECT_FALSE(shared.text.has_value());
    EXPECT_EQ(shared.serviceMentions, (std::map<std::string, std::string>{{"Weibo", "@maker"}}));
    const auto& everyone = dynamic_cast<const bml::SocialGetFriendsRequest&>(*facebook.sent[2]);
    EXPECT_EQ(everyone.friendsType, bml::Social::TypeIDAndName);
    // The first friends request had an empty page token, which means no token at all for the
    // service. The next one passes "page-2" through unchanged.
    EXPECT_FALSE(everyone.pagination.has_value());
    const auto& paged = dynamic_cast<const bml::SocialGetFriendsRequest&>(*facebook.sent[3]);
    EXPECT_EQ(paged.friendsType, bml::Social::TypeIDOnly);
    EXPECT_EQ(paged.pagination, std::optional<std::string>("page-2"));
    const auto& bare = dynamic_cast<const bml::SocialAppInviteRequest&>(*facebook.sent[4]);
    EXPECT_EQ(bare.appLinkUrl, "https://app.example/link");
    EXPECT_FALSE(bare.previewImageUrl.has_value());
    const auto& pictured = dynamic_cast<const bml::SocialAppInviteRequest&>(*facebook.sent[5]);
    EXPECT_EQ(pictured.previewImageUrl, std::optional<std::string>("https://app.example/p.png"));

    // Answers to requests that wanted none end quietly.
    while (!facebook.waiting.empty())
        facebook.answer();
}

TEST(SocialValues, NamesTextsAndQueries)
{
    // Names are matched with their case: "facebook" is not "Facebook" and gives None, the same as
    // an empty name. In the other direction a number without a service and None both give an empty
    // text.
    EXPECT_EQ(bml::Social::stringToService("facebook"), bml::Social::None);
    EXPECT_EQ(bml::Social::stringToService(""), bml::Social::None);
    EXPECT_EQ(bml::Social::stringToService("Platform"), bml::Social::Platform);
    EXPECT_EQ(bml::Social::serviceToString(7), "");
    EXPECT_EQ(bml::Social::serviceToString(bml::Social::None), "");
    EXPECT_EQ(bml::Social::serviceToString(bml::Social::KakaoTalk), "KakaoTalk");

    bml::Social::User user;
    user.userId = "1";
    user.profileImageURL = "https://img";
    EXPECT_EQ(user.toString(), "userId: 1, userName: , name: , profileImageURL: https://img");
    // The custom parameters appear in the text only once there are some; the line before shows the
    // same user without that part, while an empty name keeps its label.
    user.customParams["k"] = "v";
    EXPECT_EQ(user.toString(), "userId: 1, userName: , name: , profileImageURL: https://img, customParams: {\"k\":\"v\"}");
    bml::Social::GetFriendsResponse none;
    none.nextPage = "t";
    EXPECT_EQ(none.toString(), "friends: . Next page: t");

    const auto query = bml::SocialServiceUtils::parseURLQueryString("a=1&b&c=x%20y&a=2&d=%zz&e=1=2");
    // Worked through: a appears twice and the later 2 wins, b has no equals sign and is dropped, c
    // is decoded to "x y", d holds a malformed escape and is dropped, and e has two equals signs
    // and is dropped as well.
    EXPECT_EQ(query, (std::map<std::string, std::string>{{"a", "2"}, {"c", "x y"}}));
    EXPECT_EQ(bml::SocialServiceUtils::getImagePath("pencil"), "quillondata/images/socialnetwork/pencil");

    bml::Social::SharingRequest sharing;
    sharing.text = "hi";
    sharing.twitterMention = "@maker";
    sharing.weiboMention = "@dropped";
    // This case registers no Weibo class, so that mention has no name to go under and is left out.
    // The Twitter mention needs no registration here. The title was not set and becomes absent.
    const auto converted = bml::SocialServiceUtils::convertSharingRequest(sharing);
    EXPECT_FALSE(converted->title.has_value());
    EXPECT_EQ(converted->serviceMentions, (std::map<std::string, std::string>{{"Twitter", "@maker"}}));

    // Ids keep their order; title and message always go, custom parameters only when there are some.
    bml::Social::AppRequest app;
    app.userIds = {"u2", "u1"};
    app.interactionMode = bml::Social::InteractionSuggestions;
    auto request = bml::SocialServiceUtils::convertAppRequest(app);
    EXPECT_EQ(request->userIds, (std::vector<std::string>{"u2", "u1"}));
    EXPECT_EQ(request->interactionMode, 1);
    // Here an unset title stays an empty string, unlike the title of a sharing request, which
    // becomes absent. Code that handles both forms must not treat them alike.
    EXPECT_EQ(request->title, "");
    EXPECT_FALSE(request->customParams.has_value());
    app.customParams = {{"k", "v"}};
    request = bml::SocialServiceUtils::convertAppRequest(app);
    ASSERT_TRUE(request->customParams.has_value());
    EXPECT_EQ(*request->customParams, app.customParams);
}

TEST_F(SocialTest, GameCenterAnswersProfileAndFriendsOfTheSignedInPlayer)
{
    // The class answers the platform's availability flag; without a GameKit layer creating
    // gives no service, and the manager keeps none.
    GameKit::SetGameKitFactory(nullptr);
    EXPECT_TRUE(bml::GameCenterService::serviceClass().isAvailable());
    bml::Social& social = *bml::swigSocialInstance();
    social.configure({bml::Social::Platform});
    EXPECT_TRUE(manager().getServiceNames().empty());

    // Being static, the pointer can be used by the factory lambda without a capture, and the kit
    // outlives this function, as the manager's services do.
    static std::shared_ptr<GameKit::ScriptedGameKit> kit;
    kit = std::make_shared<GameKit::ScriptedGameKit>();
    GameKit::SetGameKitFactory([]() -> std::shared_ptr<GameKit::GameKitService> { return kit; });
    kit->friendIDs = {"G:2", "G:3"};
    kit->players["G:2"] = GameKit::Player{"Two", "G:2", true, "Player Two"};
    kit->players["G:3"] = GameKit::Player{"Three", "G:3", true, "Player Three"};
    // The same list as before now yields a service. An attempt that created nothing is not
    // remembered, so configuring again once the platform layer exists is enough.
    social.configure({bml::Social::Platform});
    ASSERT_EQ(manager().getServiceNames(), std::vector<std::string>{"Platform"});

    std::vector<std::string> heard;
    social.getUserProfile(bml::Social::Platform, [&](const bml::Social::GetUserProfileResponse& r)
                          { heard.push_back(std::to_string(r.result) + " " + r.user.userId); });
    social.share({}, bml::Social::Platform, [&](const bml::Social::SharingResponse& r)
                 { heard.push_back("share " + std::to_string(r.result)); });
    pump();
    // Both requests are refused with Error, and the profile's user id is empty. The share fails
    // for the same reason here, before its type matters.
    EXPECT_EQ(heard, (std::vector<std::string>{"2 ", "share 2"})) << "not signed in";

    kit->refuseSignIn = false;
    social.login(bml::Social::Platform, [&](bool ok, const std::string& id) { heard.push_back(ok ? "in " + id : "out"); });
    pump();
    EXPECT_EQ(heard.back(), "in G:1");
    // Signed in, the profile is the local player: its id, and its alias as both names.
    std::optional<bml::Social::GetUserProfileResponse> profile;
    social.getUserProfile(bml::Social::Platform, [&](const bml::Social::GetUserProfileResponse& r) { profile = r; });
    pump();
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->result, bml::Social::Response::Success);
    EXPECT_EQ(profile->user.userId, "G:1");
    // The local player's alias fills both names. Friends differ: for them the player's display
    // name becomes the name and the alias the user name, as in "G:2/Player Two/Two" below.
    EXPECT_EQ(profile->user.name, "Player One");
    EXPECT_EQ(profile->user.userName, "Player One");
    EXPECT_EQ(profile->accessToken, "");
    heard.clear();
    for (auto type : {bml::Social::TypeIDOnly, bml::Social::TypeIDAndName})
        social.getFriends({type, ""}, bml::Social::Platform,
                          [&](const bml::Social::GetFriendsResponse& r)
                          {
                              std::string line;
                              for (const auto& f : r.friends)
                                  line += f.userId + "/" + f.name + "/" + f.userName + " ";
                              heard.push_back(line);
                          });
    // More passes than elsewhere, 4 times 3 updates, because two requests run one after the other
    // and the one with names needs a second load for the players behind the ids.
    for (int i = 0; i < 4; ++i)
        pump();
    // The request for ids alone leaves both names empty, so just the separators remain: "G:2//".
    // The order is that of the kit's list of friend ids.
    EXPECT_EQ(heard, (std::vector<std::string>{"G:2// G:3// ", "G:2/Player Two/Two G:3/Player Three/Three "}));

    // A request the service does not know, while signed in.
    LogRecords log;
    social.sendAppRequest({}, bml::Social::Platform, [&](const bml::Social::Response& r)
                          { heard.push_back("app " + std::to_string(r.result)); });
    pump();
    EXPECT_EQ(heard.back(), "app 2");
    EXPECT_TRUE(log.contains("GameCenterService - Unknown request type: SocialAppRequest"));
}

// The service's own refusals carry their codes: not signed in (login and requests), a
// request it does not know, and a failed load of the friends or of their players.
TEST_F(SocialTest, GameCenterRefusalsCarryTheirCodes)
{
    static std::shared_ptr<GameKit::ScriptedGameKit> kit;
    kit = std::make_shared<GameKit::ScriptedGameKit>();
    kit->friendIDs = {"G:2"};
    kit->players["G:2"] = GameKit::Player{"Two", "G:2", true, "Player Two"};
    GameKit::SetGameKitFactory([]() -> std::shared_ptr<GameKit::GameKitService> { return kit; });
    bml::swigSocialInstance()->configure({bml::Social::Platform});
    bml::BaseSocialService* gameCenter = manager().socialServiceForName("Platform");
    ASSERT_NE(gameCenter, nullptr);
    // Its names and fixed answers: one account, always there, no links, no account list.
    EXPECT_EQ(gameCenter->serviceName(), "Platform");
    EXPECT_EQ(gameCenter->displayName(), "Game Center");
    EXPECT_FALSE(gameCenter->supportMultipleAccounts());
    EXPECT_TRUE(gameCenter->isAccountAvailable());
    EXPECT_FALSE(gameCenter->onOpenUrl("https://example.invalid/x", nullptr, "app"));
    bool accountsAnswered = false;
    // The generic parameter list accepts whatever arguments the handler type has. The flag must
    // stay false, since the service has no accounts to hand over and does not call the block.
    gameCenter->accessAccountWithCompletionHandler([&](auto&&...) { accountsAnswered = true; });
    EXPECT_FALSE(accountsAnswered);
    EXPECT_FALSE(gameCenter->brandColor().has_value());
    EXPECT_TRUE(gameCenter->cachedAccounts().empty());
    gameCenter->setPreferredAccount("G:1");
    EXPECT_EQ(gameCenter->preferredAccount(), std::optional<std::string>("G:1"));

    std::vector<std::vector<std::string>> done;
    auto record = [&](const std::vector<SocialServiceResponse>& r) { done.push_back(describe(r)); };
    auto friends = [](int type)
    {
        auto request = std::make_shared<bml::SocialGetFriendsRequest>();
        request->friendsType = type;
        return request;
    };
    manager().startRequest(std::make_shared<bml::SocialGetUserProfileRequest>(), {"Platform"}, record);
    // A sharing request is one the service does not know, yet it gets 2002 here and 2003 once the
    // player is signed in. The sign-in check therefore comes before the look at the request's
    // type.
    manager().startRequest(std::make_shared<bml::SocialSharingRequest>(), {"Platform"}, record);
    pump();
    EXPECT_EQ(done, (std::vector<std::vector<std::string>>{{"Platform:2002"}, {"Platform:2002"}})) << "not signed in";

    kit->refuseSignIn = true;
    std::optional<int> loginCode;
    // Three outcomes stay apart: an empty optional means the block was not called, 0 means it was
    // called without an error, and any other value is the service's error code.
    gameCenter->loginWithParams({}, [&](const std::optional<std::string>& account, const std::optional<bml::SocialError>& e)
                                { loginCode = e ? e->code : 0; EXPECT_FALSE(account.has_value()); });
    pump();
    EXPECT_EQ(loginCode, 2002) << "GameKit's own error is not passed on";

    // Set on the kit directly, with no further login through the service. The next request is
    // accepted as signed in, so the service goes by the kit's state and not by the failed login
    // before it.
    kit->authenticated = true;
    done.clear();
    LogRecords log;
    manager().startRequest(std::make_shared<bml::SocialSharingRequest>(), {"Platform"}, record);
    EXPECT_EQ(done, (std::vector<std::vector<std::string>>{{"Platform:2003"}}));
    EXPECT_TRUE(log.contains("GameCenterService - Unknown request type: SocialSharingRequest"));

    // The friends load fails, for either type.
    done.clear();
    // The kit's own code 3 and its text must not reach the caller; the service reports 2004 for
    // either kind of friends request.
    kit->failLoads = GameKit::Error{3, "offline"};
    for (int type : {0, 1})
        manager().startRequest(friends(type), {"Platform"}, record);
    for (int i = 0; i < 3; ++i)
        pump();
    EXPECT_EQ(done, (std::vector<std::vector<std::string>>{{"Platform:2004"}, {"Platform:2004"}}));

    // The friends load succeeds, the players' load after it fails.
    done.clear();
    kit->failLoads.reset();
    // From here the kit holds its completions until RunPending() is called, which lets the test
    // stop between the two loads of a single request.
    kit->deferCompletions = true;
    manager().startRequest(friends(1), {"Platform"}, record);
    // The first run delivers the friend ids, upon which the service asks for the players. That
    // second load is the one pending completion the next check counts.
    kit->RunPending();
    pump();
    ASSERT_EQ(kit->PendingCount(), 1u) << "the players are being loaded";
    // Set between the two runs, the error spares the friends load and strikes the players' load.
    // The request must end with one 2004 and not with a partial list.
    kit->failLoads = GameKit::Error{3, "offline"};
    kit->RunPending();
    pump();
    EXPECT_EQ(done, (std::vector<std::vector<std::string>>{{"Platform:2004"}}));

    bml::swigSocialInstance()->configure({});
    // A static pointer would hold on to the kit after the case, so its share is released by hand.
    kit.reset();
}

TEST_F(SocialTest, GameCenterSignInScreenIsPresentedWithoutAnsweringTheLogin)
{
    UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
    UIKit::Application::Create(options, nullptr);
    ShownScreen screen;
    UIKit::ViewController& root = screen.root;
    UIKit::View& rootView = screen.rootView;
    UIKit::Window& window = screen.window;

    static std::shared_ptr<GameKit::ScriptedGameKit> kit;
    kit = std::make_shared<GameKit::ScriptedGameKit>();
    UIKit::View screenView;
    kit->signInScreen = std::make_shared<UIKit::ViewController>();
    // The controller refers to this local view, and the static kit refers to the controller. The
    // screen is therefore dismissed and the kit's pointer reset before the function returns.
    kit->signInScreen->SetView(&screenView);
    GameKit::SetGameKitFactory([]() -> std::shared_ptr<GameKit::GameKitService> { return kit; });
    bml::Social& social = *bml::swigSocialInstance();
    social.configure({bml::Social::Platform});

    int answers = 0;
    // Counts answers of either kind, so a premature failure would be noticed as well as a
    // premature success.
    social.login(bml::Social::Platform, [&](bool, const std::string&) { ++answers; });
    pump();
    EXPECT_EQ(root.GetPresentedViewController(), kit->signInScreen.get());
    EXPECT_EQ(screenView.GetSuperview(), &rootView);
    EXPECT_EQ(answers, 0) << "the sign-in screen's outcome comes later";

    // The screen is dismissed while the window still has its root controller. The kit and its
    // factory are let go next, and the application is destroyed last.
    root.DismissViewController(false);
    window.SetRootViewController(nullptr);
    social.configure({});
    kit.reset();
    GameKit::SetGameKitFactory(nullptr);
    UIKit::Application::Destroy();
}

// Asked to sign in but given no screen to show, the service answers the login at once: not
// signed in, so a queued request behind it is not held.
TEST_F(SocialTest, GameCenterWithoutASignInScreenAnswersTheLoginAtOnce)
{
    struct NoScreenKit : GameKit::ScriptedGameKit
    {
        // Returning null here makes the kit say that a sign-in is needed and then fail to supply
        // the screen for it. Without an answer at that point the login would stay open for good.
        std::shared_ptr<UIKit::ViewController> MakeSignInViewController() override { return nullptr; }
    };
    static std::shared_ptr<NoScreenKit> kit;
    kit = std::make_shared<NoScreenKit>();
    kit->signInScreen = std::make_shared<UIKit::ViewController>(); // makes the kit ask for a screen
    GameKit::SetGameKitFactory([]() -> std::shared_ptr<GameKit::GameKitService> { return kit; });
    bml::Social& social = *bml::swigSocialInstance();
    social.configure({bml::Social::Platform});

    std::vector<std::string> heard;
    social.login(bml::Social::Platform, [&](bool ok, const std::string& id) { heard.push_back(ok ? "in " + id : "out"); });
    pump();
    // Exactly one entry is expected: the login is answered as failed, and it is not answered a
    // second time later.
    EXPECT_EQ(heard, std::vector<std::string>{"out"});

    social.configure({});
    kit.reset();
}

// GameKit may answer after the service went: its answers reach neither the blocks nor the
// service.
TEST_F(SocialTest, GameCenterAnswersAfterTheServiceWentAreDropped)
{
    auto kit = std::make_shared<GameKit::ScriptedGameKit>();
    kit->deferCompletions = true;
    // The friends request goes out while signed in, otherwise it would be refused at once and
    // leave nothing pending. The flag is cleared before the login so that the login, too, has to
    // ask the kit.
    kit->authenticated = true;
    kit->friendIDs = {"G:2"};
    int answers = 0;
    {
        // Built directly and not through the manager, which keeps its services for the whole
        // process. The end of this block destroys the service while the kit, owned outside, still
        // holds both completions.
        bml::GameCenterService service(kit);
        service.startRequest(std::make_shared<bml::SocialGetFriendsRequest>(),
                             [&](const SocialServiceResponse&) { ++answers; });
        kit->authenticated = false;
        service.loginWithParams({}, [&](const std::optional<std::string>&, const std::optional<bml::SocialError>&)
                                { ++answers; });
    }
    // The count of 2 proves that both late completions really ran. Without it the zero answers
    // below could just as well mean that nothing had been pending.
    EXPECT_EQ(kit->RunPending(), 2u);
    pump();
    EXPECT_EQ(answers, 0);
}
