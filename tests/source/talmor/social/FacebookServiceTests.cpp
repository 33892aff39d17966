// The social network's service against our graph stand-in: a login that reaches the
// identity's external login, sharing, friend pages, application requests and opened URLs.

#include "platform/social/GraphClient.h"
#include "platform/uikit/NotificationCenter.h"
#include "source/talmor/social/FacebookService.h"
#include "source/talmor/social/SocialFacade.h"
#include "source/talmor/social/SocialServiceManager.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/support/GraphTestService.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr const char* kAppId = "424242";

class Graph : public IdentityStandInTest
{
protected:
    void SetUp() override
    {
        IdentityStandInTest::SetUp();
        // The manager keeps its services for the process's life: one case per process.
        ASSERT_EQ(bml::SocialServiceManager::sharedInstance().getNumOfServices(), 0)
            << "run each case in a process of its own (as CTest does)";
        graph = std::make_unique<GraphTestService>(kAppId, "10203040506070809", "graph-token-1");
        // Must be set before configure(): without an application id the Facebook class reports
        // itself unavailable, and a version below 3.14 counts as incompatible.
        SocialKit::Graph() = {graph->BaseAddress(), kAppId, "3.14.0/linux", 5000};
        bml::registerSocialServices();
        // Registration comes first, because configure() builds its services from the registered
        // classes. The check that follows stops a case early if no Facebook service came of it.
        bml::swigSocialInstance()->configure({bml::Social::Facebook});
        ASSERT_NE(facebook(), nullptr);
    }
    void TearDown() override
    {
        // The settings are cleared while the server still exists, so at no moment do they hold the
        // address of a server that is gone.
        SocialKit::Graph() = {};
        graph.reset();
        IdentityStandInTest::TearDown();
    }
    // Looks the service up by name on each call. The manager keeps the object, so callers get a
    // plain pointer and must not delete it.
    static bml::BaseSocialService* facebook()
    {
        return bml::SocialServiceManager::sharedInstance().socialServiceForName("Facebook");
    }
    // Logs in through the facade and waits for the callback. The parameters are set on every call,
    // so an empty default also wipes what an earlier login left there.
    bool login(const bml::Social::SocialNetworkParameters& parameters = {})
    {
        bml::swigSocialInstance()->setSocialNetworkParameters(parameters);
        std::optional<bool> ok;
        bml::swigSocialInstance()->login(bml::Social::Facebook, [&](bool success, const std::string&) { ok = success; });
        // The wait comes first in the condition, so ok is read only once it holds a value. A
        // timeout and a refused login therefore both give false.
        return PumpUntil([&] { return ok.has_value(); }) && *ok;
    }
    // Turns a callback interface into a plain return value: start receives a handler, and the main
    // loop is pumped until that handler has stored its answer. R must be default-constructible and
    // copyable.
    template <class R, class Start> R ask(Start start)
    {
        std::optional<R> answer;
        start([&](const R& r) { answer = r; });
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); }));
        // With no answer in time the expectation above has already failed; the default R lets the
        // case run on to its other checks instead of reading an empty optional.
        return answer.value_or(R{});
    }

    std::unique_ptr<GraphTestService> graph;
};

TEST_F(Graph, SocialLoginReachesTheIdentitysExternalLogin)
{
    service->AddSocialToken("facebook", "graph-token-1", "10203040506070809");
    identity->login(3, Success(), Failure());
    // The wait ends on the first recorded outcome whatever it says, and the next check then shows
    // its text.
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    const auto bodies = service->Bodies("/identity/2.0/external/auth");
    ASSERT_FALSE(bodies.empty());
    // Shows that the token came from a real pass through the login dialog under this application's
    // id. An empty list would make at(0) throw and fail the case.
    EXPECT_EQ(graph->Fields("/dialog/oauth").at(0).at("client_id"), kAppId);
    EXPECT_TRUE(identity->isLoggedIn());
}

TEST_F(Graph, LoginAsksForTheBirthdayUnlessTheParameterSaysOtherwise)
{
    // One login: the parameters given to the facade and the exact scope string the dialog must
    // then receive, order included.
    struct Case
    {
        bml::Social::SocialNetworkParameters parameters;
        std::string scope;
    };
    // The birthday is asked for by default and left out on "false"; the upper-case "TRUE" keeps
    // it, so a value need not be the lower-case word to count as consent.
    const Case cases[] = {
        {{}, "public_profile,email,user_friends,user_birthday"},
        {{{"permission_request_birthday", "TRUE"}}, "public_profile,email,user_friends,user_birthday"},
        {{{"permission_request_birthday", "false"}}, "public_profile,email,user_friends"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(login(c.parameters));
        EXPECT_EQ(graph->Fields("/dialog/oauth").back().at("scope"), c.scope);
        // Each round must end logged out so that the next one opens a dialog again; otherwise
        // back() could read the scope of the round before.
        facebook()->logout();
    }
    // From here the dialog turns the user down. The log recorder is created after the successful
    // rounds, so only this failure can supply the expected message.
    graph->RefuseLogin(true);
    LogRecords log;
    EXPECT_FALSE(login());
    EXPECT_FALSE(facebook()->isLoggedIn());
    EXPECT_TRUE(log.contains("FacebookService login failed. (state changed to: 257), Error was: "));
}

// The login is announced with the service as its object; the profile comes from the "me"
// answer and the session; a logout forgets the account but keeps the preferred one, and says
// so once.
TEST_F(Graph, TheProfileIsTheSignedInUserAndALogoutForgetsTheAccount)
{
    // The observers registered here and further down capture locals by reference. Both use the
    // fixture as their owner, which lets a single RemoveObserversOf(this) drop them before those
    // locals end.
    int logins = 0;
    UIKit::NotificationCenter::Default().AddObserver(
        bml::kSocialServiceLoggedInNotification, facebook(), [&](const UIKit::Notification&) { ++logins; }, this);
    ASSERT_TRUE(login());
    EXPECT_EQ(logins, 1);
    // Asked of the service itself rather than the facade, because the checks need the raw response
    // with its error, service name and typed result.
    const bml::SocialServiceResponse answered = ask<bml::SocialServiceResponse>(
        [&](auto done) { facebook()->startRequest(std::make_shared<bml::SocialGetUserProfileRequest>(), done); });
    ASSERT_FALSE(answered.error.has_value());
    EXPECT_EQ(answered.serviceName, "Facebook");
    // The result is held by its base type, so the cast also proves which kind of answer came. It
    // gives null for another kind or for no result.
    const auto* profile = dynamic_cast<const bml::SocialUserProfile*>(answered.result.get());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->userId.value_or(""), "10203040506070809");
    EXPECT_EQ(profile->name.value_or(""), "Fay Book");
    EXPECT_EQ(profile->userName.value_or(""), "fay.book");
    EXPECT_EQ(profile->accessToken.value_or(""), "graph-token-1");
    EXPECT_EQ(profile->profileImageURL.value_or(""), graph->BaseAddress() + "/10203040506070809/picture?type=large");
    EXPECT_FALSE(profile->appId.has_value());
    // The cached account is known by the display name, not by the user id or the user name.
    EXPECT_EQ(facebook()->cachedAccounts(), std::vector<std::string>{"Fay Book"});
    // The login's own "me" request names the preferred account; it may answer after the profile's.
    EXPECT_TRUE(PumpUntil([&] { return facebook()->preferredAccount().has_value(); }));
    EXPECT_EQ(facebook()->preferredAccount().value_or(""), "Fay Book");

    int logouts = 0;
    // Registered before the first logout, so the count covers both calls and would be 2 if the
    // second one announced itself again.
    UIKit::NotificationCenter::Default().AddObserver(
        bml::kSocialServiceDidLogoutNotification, facebook(), [&](const UIKit::Notification&) { ++logouts; }, this);
    facebook()->logout();
    facebook()->logout(); // not logged in any more: nothing
    UIKit::NotificationCenter::Default().RemoveObserversOf(this);
    EXPECT_EQ(logouts, 1);
    EXPECT_FALSE(facebook()->isLoggedIn());
    EXPECT_TRUE(facebook()->cachedAccounts().empty());
    // The preferred account outlives the logout, unlike the cached list checked just before, which
    // is empty by now.
    EXPECT_EQ(facebook()->preferredAccount().value_or(""), "Fay Book");
}

// Each kind of share ends at its own graph path: links and statuses at /me/feed, scores at
// /me/scores. The publish permission is asked for by the first post and not again.
TEST_F(Graph, SharingPicksTheGraphCallByKind)
{
    ASSERT_TRUE(login());
    bml::Social& social = *bml::swigSocialInstance();
    // Shares through the facade and waits; a share that never called back would fail inside ask().
    auto share = [&](const bml::Social::SharingRequest& request)
    {
        return ask<bml::Social::SharingResponse>([&](auto done) { social.share(request, bml::Social::Facebook, done); });
    };
    bml::Social::SharingRequest link;
    link.url = "https://example.com/level/7";
    const bml::Social::SharingResponse linked = share(link);
    EXPECT_EQ(linked.result, bml::Social::Response::Success);
    EXPECT_EQ(linked.sharedPostId, "10203040506070809_1");
    // The whole map is compared, so this also proves that the empty text, title and image are not
    // sent as empty fields.
    EXPECT_EQ(graph->Fields("/me/feed").back(), (std::map<std::string, std::string>{{"link", link.url}}));
    EXPECT_EQ(graph->Fields("/dialog/permissions").size(), 1u) << "publishing asked for its permission once";

    // For a score, the text is what goes out as the "score" field. It is passed on as it stands,
    // even when it is no number, as "lots" shows.
    bml::Social::SharingRequest score;
    score.sharingType = bml::Social::Score;
    score.text = "lots";
    share(score);
    EXPECT_EQ(graph->Fields("/me/scores").back().at("score"), "lots");
    // An answer without a post id still makes a sharing result, one without its id.
    auto scoreRequest = std::make_shared<bml::SocialSharingRequest>();
    scoreRequest->sharingType = 2;
    scoreRequest->text = "more";
    // Goes past the facade on purpose: the raw result has an optional post id, so a missing id can
    // be told from an empty string, which the facade's plain string could not show.
    const bml::SocialServiceResponse scored = ask<bml::SocialServiceResponse>(
        [&](auto done) { facebook()->startRequest(scoreRequest, done); });
    EXPECT_FALSE(scored.error.has_value());
    const auto* scoredResult = dynamic_cast<const bml::SocialSharingResult*>(scored.result.get());
    ASSERT_NE(scoredResult, nullptr);
    EXPECT_FALSE(scoredResult->sharedPostId.has_value());

    bml::Social::SharingRequest status;
    status.text = "  Hello  \n";
    share(status);
    // Surrounding blanks and the line break are trimmed from the message: "  Hello  \n" arrives as
    // "Hello".
    EXPECT_EQ(graph->Fields("/me/feed").back().at("message"), "Hello");
    // Still one permission dialog after several posts: the permission once given is reused.
    EXPECT_EQ(graph->Fields("/dialog/permissions").size(), 1u);

    // With neither link nor text there is nothing to send, yet the callback must still come; a
    // silent return would leave a caller waiting for good.
    bml::Social::SharingRequest empty;
    EXPECT_EQ(share(empty).result, bml::Social::Response::Error) << "nothing to post still answers";
}

// What each kind of post sends, and the service's refusals with their codes: not logged in,
// publishing refused, a request it does not serve.
TEST_F(Graph, PostsSendTheirFieldsAndRefusalsCarryTheirCodes)
{
    using Fields = std::map<std::string, std::string>;
    // Sends the request straight to the service, so the error's domain and code can be read.
    auto start = [&](const std::shared_ptr<bml::SocialServiceRequest>& request)
    { return ask<bml::SocialServiceResponse>([&](auto done) { facebook()->startRequest(request, done); }); };
    // Builds a share of the given kind that has a link and a text throughout; "full" adds the
    // title and the image, which shows which kinds pass those two on. Type 0 is posted as a link
    // and type 1 as a video.
    auto sharing = [](int type, bool full)
    {
        auto request = std::make_shared<bml::SocialSharingRequest>();
        request->sharingType = type;
        request->url = "https://example.com/level/7";
        request->text = "my level";
        if (full)
        {
            request->title = "Level 7";
            request->imageURL = "https://example.com/7.png";
        }
        return request;
    };

    // Created before the first refusal and kept to the end, as the first and the last request both
    // have their log message checked.
    LogRecords log;
    const bml::SocialServiceResponse loggedOut = start(sharing(0, false));
    ASSERT_TRUE(loggedOut.error.has_value());
    EXPECT_EQ(loggedOut.error->domain, "Facebook");
    // Code 2002 is the answer to a request made before any login.
    EXPECT_EQ(loggedOut.error->code, 2002);
    EXPECT_TRUE(log.contains("Request not processed as the user is not currently logged into Facebook"));

    ASSERT_TRUE(login());
    // Set after the login, which does not ask for publishing: the login succeeds and only the
    // later permission dialog is turned down.
    graph->RefusePublishing(true);
    const bml::SocialServiceResponse refused = start(sharing(0, false));
    ASSERT_TRUE(refused.error.has_value());
    // A refused permission gives 2005 and no result object, and the checks below show that the
    // post itself was never sent.
    EXPECT_EQ(refused.error->code, 2005);
    EXPECT_EQ(refused.result, nullptr);
    EXPECT_TRUE(graph->Fields("/me/feed").empty()) << "nothing is posted without the permission";
    ASSERT_EQ(graph->Fields("/dialog/permissions").size(), 1u);
    // The permission dialog gets both fields, the scope and the audience; the full comparison
    // would also catch an extra one.
    EXPECT_EQ(graph->Fields("/dialog/permissions")[0], (Fields{{"scope", "publish_actions"}, {"audience", "20"}}));

    graph->RefusePublishing(false);
    // A video goes out as a link with its description only.
    EXPECT_FALSE(start(sharing(1, true)).error.has_value());
    // The request was a full one, so the missing name and picture show that a video drops its
    // title and image. The text travels as description and not as message.
    EXPECT_EQ(graph->Fields("/me/feed").back(),
              (Fields{{"link", "https://example.com/level/7"}, {"description", "my level"}}));
    EXPECT_FALSE(start(sharing(0, true)).error.has_value());
    // A full link post sends the text twice, as description and as message, besides its title and
    // picture.
    EXPECT_EQ(graph->Fields("/me/feed").back(), (Fields{{"name", "Level 7"},
                                                        {"link", "https://example.com/level/7"},
                                                        {"picture", "https://example.com/7.png"},
                                                        {"description", "my level"},
                                                        {"message", "my level"}}));

    const bml::SocialServiceResponse invite = start(std::make_shared<bml::SocialAppInviteRequest>());
    ASSERT_TRUE(invite.error.has_value());
    // An invite is a request type this service does not handle. It is answered with 2003, and the
    // log names the type.
    EXPECT_EQ(invite.error->code, 2003);
    EXPECT_TRUE(log.contains("Unknown request type: SocialAppInviteRequest"));
}

// The graph session is shared by all FacebookService objects in the process, so destroying or
// logging out one of them shows in the manager's own service too. The instances made here exist
// only for what their construction and destruction do to it.
TEST_F(Graph, ADestroyedServiceClosesTheSessionAndANewOneReopensIt)
{
    ASSERT_TRUE(login());
    {
        // Lives only for this block. Its destructor closes the session while the manager's service
        // is still there.
        const bml::FacebookService second;
    }
    EXPECT_FALSE(facebook()->isLoggedIn()) << "the session is closed with the service";
    // Construction alone starts the reopening from the kept token; the result arrives later, so
    // the next line pumps for it.
    const bml::FacebookService third;
    EXPECT_TRUE(PumpUntil([&] { return facebook()->isLoggedIn(); })) << "the kept token opens it again";
    // Still the one dialog from the login at the top: reopening goes by the token and does not
    // involve the user.
    EXPECT_EQ(graph->Fields("/dialog/oauth").size(), 1u) << "without a second login dialog";
    facebook()->logout();
    // After the logout there is no token left for this instance to start from, unlike the third
    // one.
    const bml::FacebookService fourth;
    // A fixed wait, because the check is that nothing happens and there is no condition to pump
    // for. It gives a wrongly started login time to show itself.
    PumpFor(200);
    EXPECT_FALSE(facebook()->isLoggedIn()) << "a logout forgets the token";
}

// Pages hold up to 500 friends. The link the answer carries is handed to the caller as nextPage,
// and passing it back unchanged fetches the following page.
TEST_F(Graph, FriendPagesAreLinkedByTheAnswersNextPageLink)
{
    // One more than a full page, so the second page holds exactly one friend, the one with index
    // 500.
    graph->SetFriends(501);
    ASSERT_TRUE(login());
    bml::Social& social = *bml::swigSocialInstance();
    // An empty page link asks for the first page.
    const auto first = ask<bml::Social::GetFriendsResponse>(
        [&](auto done) { social.getFriends({bml::Social::TypeIDAndName, ""}, bml::Social::Facebook, done); });
    ASSERT_EQ(first.friends.size(), 500u);
    EXPECT_EQ(first.friends[0].userId, "100000000000000000");
    EXPECT_EQ(first.friends[0].name, "Friend 0");
    EXPECT_EQ(first.friends[0].profileImageURL, graph->BaseAddress() + "/100000000000000000/picture?type=normal");
    ASSERT_EQ(first.nextPage, graph->BaseAddress() + "/me/friends?limit=500&after=cursor500");
    // The kind of data is chosen anew for each page: this one asks for ids only, which is why the
    // name is empty below.
    const auto second = ask<bml::Social::GetFriendsResponse>(
        [&](auto done) { social.getFriends({bml::Social::TypeIDOnly, first.nextPage}, bml::Social::Facebook, done); });
    ASSERT_EQ(second.friends.size(), 1u) << "page 2 is not page 1 again";
    EXPECT_EQ(second.friends[0].userId, "100000000000000500");
    EXPECT_EQ(second.friends[0].name, "");
    EXPECT_TRUE(second.nextPage.empty());

    // A short page has no next page, even when the answer links one.
    graph->SetFriendsPageCap(499);
    // 499 is one below the page size, while 501 friends remain configured. The answer thus has
    // more to link to, and the short count alone must end the paging.
    const auto shortPage = ask<bml::Social::GetFriendsResponse>(
        [&](auto done) { social.getFriends({bml::Social::TypeIDOnly, ""}, bml::Social::Facebook, done); });
    ASSERT_EQ(shortPage.friends.size(), 499u);
    EXPECT_TRUE(shortPage.nextPage.empty());
}

// The interaction mode picks the dialog field that carries the recipients: "suggestions", "to", or
// "to" together with "frictionless". The dialog's result then decides between success and cancel.
TEST_F(Graph, ApplicationRequestsAndTheirCancellation)
{
    ASSERT_TRUE(login());
    bml::Social& social = *bml::swigSocialInstance();
    bml::Social::AppRequest request;
    request.interactionMode = bml::Social::InteractionSuggestions;
    request.userIds = {"1", "2"};
    request.message = "Play with me";
    const auto sent = ask<bml::Social::Response>([&](auto done) { social.sendAppRequest(request, bml::Social::Facebook, done); });
    EXPECT_EQ(sent.result, bml::Social::Response::Success);
    // Several recipients travel in one field, joined by commas without blanks.
    EXPECT_EQ(graph->Fields("/dialog/apprequests").back().at("suggestions"), "1,2");
    // Custom parameters go along; the recipients take the place of a custom value of their key.
    request.interactionMode = bml::Social::InteractionTo;
    // The custom "to" collides with the recipients on purpose. The expected value is "1,2", so "9"
    // must be replaced, while "data" has no rival and passes through.
    request.customParams = {{"to", "9"}, {"data", "d"}};
    const auto direct = ask<bml::Social::Response>([&](auto done) { social.sendAppRequest(request, bml::Social::Facebook, done); });
    EXPECT_EQ(direct.result, bml::Social::Response::Success);
    const auto fields = graph->Fields("/dialog/apprequests").back();
    EXPECT_EQ(fields.at("to"), "1,2");
    EXPECT_EQ(fields.at("data"), "d");
    // The field map can hold only one value per key, so it would hide a "to" sent twice. The plain
    // list of names shows whether the custom one was removed or merely overruled.
    const auto names = graph->FieldNames("/dialog/apprequests").back();
    EXPECT_EQ(std::count(names.begin(), names.end(), "to"), 1);
    EXPECT_EQ(fields.count("frictionless"), 0u) << "only a frictionless request keeps its recipients";
    // A frictionless request goes to the ids under "to" with the dialog's recipient cache.
    request.interactionMode = bml::Social::InteractionFrictionless;
    request.customParams.clear();
    // The answer is dropped here, as only the fields that reached the dialog matter; ask() still
    // fails the case if none comes.
    ask<bml::Social::Response>([&](auto done) { social.sendAppRequest(request, bml::Social::Facebook, done); });
    const auto frictionless = graph->Fields("/dialog/apprequests").back();
    EXPECT_EQ(frictionless.at("to"), "1,2");
    EXPECT_EQ(frictionless.at("frictionless"), "1");
    EXPECT_EQ(frictionless.count("suggestions"), 0u);
    // How the dialog ends: whether it completed, and the URL it returned with.
    struct Case
    {
        bool completed;
        std::string url;
    };
    // Three endings that all count as canceled: not completed, completed without a URL, and
    // completed with a URL whose query carries error code 4201. The last shows that a "success"
    // address is not enough.
    for (const Case& c : {Case{false, ""}, Case{true, ""}, Case{true, "fbconnect://success?error_code=4201"}})
    {
        graph->SetDialogResult(c.completed, c.url);
        const auto canceled =
            ask<bml::Social::Response>([&](auto done) { social.sendAppRequest(request, bml::Social::Facebook, done); });
        EXPECT_EQ(canceled.result, bml::Social::Response::Canceled) << c.url;
    }
    bml::Social::AppInviteRequest invite;
    // The facade turns the service's refusal of invites into a plain Error, and the callback still
    // arrives.
    const auto refused =
        ask<bml::Social::Response>([&](auto done) { social.sendAppInviteRequest(invite, bml::Social::Facebook, done); });
    EXPECT_EQ(refused.result, bml::Social::Response::Error);
}

// onOpenUrl answers two separate things: whether the URL belongs to this application, and, through
// the data, where it leads. A URL can be taken without leading anywhere.
TEST_F(Graph, OpenedUrlsNeedTheAppIdInTheirSchemeAndAWebTarget)
{
    // The URL, whether it must be taken, and what the link data must hold afterwards; -1 with an
    // empty target means the data was left alone.
    struct Case
    {
        std::string url;
        bool taken;
        int sharingType;
        std::string target;
    };
    // The target is what follows "target_url=" up to the first "?", and it is not percent-decoded.
    // "video.watches" or no action gives type 1, "og.likes" gives 0. A javascript: target is no
    // web address, so the URL is taken but the data stays unfilled.
    const Case cases[] = {
        {"fb424242://bridge#target_url=https%3A%2F%2Fexample.com%2Fv", true, 1, "https%3A%2F%2Fexample.com%2Fv"},
        {"fb424242://bridge#target_url=https://example.com/l?fb_action_types=og.likes", true, 0, "https://example.com/l"},
        {"fb424242://bridge#target_url=https://example.com/w?fb_action_types=video.watches", true, 1,
         "https://example.com/w"},
        // Only the second "?"-part is the query.
        {"fb424242://bridge#target_url=https://example.com/w?fb_action_types=video.watches?ref=feed", true, 1,
         "https://example.com/w"},
        {"fb424242://bridge#target_url=javascript:alert(1)", true, -1, ""},
        {"fb424242://bridge", true, -1, ""},
        // The scheme only has to carry the application's id; a URL without one is read.
        {"xfb4242421://bridge#target_url=https://example.com", true, 1, "https://example.com"},
        {"bridge#target_url=https://example.com/n", true, 1, "https://example.com/n"},
        {"fb4242://bridge#target_url=https://example.com", false, -1, ""},
    };
    LogRecords log;
    for (const Case& c : cases)
    {
        bml::Social::AppLinkData data;
        // Set to a value no case can yield from a real link, since 0 is a valid type; a field that
        // was not written can then be told from one set to 0.
        data.sharingType = -1;
        EXPECT_EQ(bml::swigSocialInstance()->onOpenUrl(c.url, &data), c.taken) << c.url;
        EXPECT_EQ(data.sharingType, c.sharingType) << c.url;
        EXPECT_EQ(data.targetUrl, c.target) << c.url;
    }
    // The match asks whether the scheme contains the id, not the other way round: "fb4242" is only
    // the beginning of the id and is refused, although "xfb4242421" passes.
    EXPECT_TRUE(log.contains("appID 424242 doesn't match url scheme fb4242"));
    EXPECT_TRUE(log.contains("FacebookService - parseUrl: https://example.com/w action:video.watches"));
    // The link data is optional: a caller who only wants to know whether the URL is taken passes
    // null. A login's return URL is taken as well.
    EXPECT_TRUE(bml::swigSocialInstance()->onOpenUrl("fb424242://authorize#access_token=other", nullptr));
}

// Needs neither server nor login, only the process-wide settings, so it stands outside the fixture
// and resets them itself at the end.
TEST(FacebookCompatibility, ClientVersionsFromThreeFourteen)
{
    struct Case
    {
        const char* version;
        bool compatible;
    };
    // The parts of a version compare as numbers: 3.9.0 is older than 3.14 because 9 is below 14,
    // though as text it would sort after it. A suffix such as "/ios" does not matter, and an empty
    // version is refused.
    for (const Case& c : {Case{"3.14.0/ios", true}, Case{"3.14", true}, Case{"3.20.1", true}, Case{"4.0", true},
                          Case{"3.13", false}, Case{"3.9.0", false}, Case{"", false}})
    {
        SocialKit::Graph().version = c.version;
        EXPECT_EQ(bml::FacebookService::isCompatibleWithFacebookSdk(), c.compatible) << c.version;
    }
    // The refusals say why: the version (or UNKNOWN) against the one required.
    for (const auto& [version, named] : {std::pair<const char*, const char*>{"3.13", "3.13"}, {"", "UNKNOWN"}})
    {
        // A fresh recorder for each round, so the message of the first version cannot satisfy the
        // check for the second.
        LogRecords log;
        SocialKit::Graph().version = version;
        EXPECT_FALSE(bml::FacebookService::isCompatibleWithFacebookSdk());
        EXPECT_TRUE(log.contains(std::string("The Facebook SDK in use (") + named +
                                 ") is older than the one required (3.14) by this SDK."))
            << version;
    }
    // Without an application id the service is not available, whatever the version.
    SocialKit::Graph().version = "3.14";
    // The version is now good enough, which leaves the missing application id as the only reason
    // for the refusal.
    LogRecords log;
    EXPECT_FALSE(bml::FacebookService::serviceClass().isAvailable());
    EXPECT_TRUE(log.contains("FacebookService - You don't have FacebookAppID in plist!!!"));
    // Setting the id alone turns the answer round, so availability is worked out on each call and
    // not remembered.
    SocialKit::Graph().appId = "424242";
    EXPECT_TRUE(bml::FacebookService::serviceClass().isAvailable());
    SocialKit::Graph() = {};
}

// The network may answer after the service went: nothing reaches the caller or the service
// from then on, whichever request it answers.
TEST_F(Graph, AnswersAfterTheServiceWentAreDropped)
{
    ASSERT_TRUE(login());
    // The login's own "me" request is answered before the network holds its answers.
    ASSERT_TRUE(PumpUntil([&] { return facebook()->preferredAccount().has_value(); }));
    graph->HoldAnswers();
    int answers = 0;
    // Watches the handler's lifetime without prolonging it: each copy of the handler shares the
    // probe, so this expires once the last copy has gone.
    std::weak_ptr<int> handlerCopies;
    {
        // Owned inside the block, so that at its end the test's own references go and only the
        // copies held for pending answers keep the probe alive.
        auto probe = std::make_shared<int>(0);
        handlerCopies = probe;
        const bml::BaseSocialService::ResponseHandler answered = [probe, &answers](const bml::SocialServiceResponse&)
        { ++answers; };
        auto status = std::make_shared<bml::SocialSharingRequest>();
        status->text = "Level 3 done";
        auto invite = std::make_shared<bml::SocialAppRequest>();
        invite->userIds = {"1"};
        invite->message = "Play with me";
        // Declared last in the block and so destroyed first. It works on the session the login
        // above opened, which is why it needs no login of its own.
        bml::FacebookService going;
        going.startRequest(std::make_shared<bml::SocialGetFriendsRequest>(), answered);
        going.startRequest(std::make_shared<bml::SocialGetUserProfileRequest>(), answered);
        going.startRequest(status, answered); // asks for the publish permission first
        going.startRequest(invite, answered);
        // The service may go only when all four requests are under way: friends, profile, the
        // permission dialog for the status, and the application request. Leaving earlier could
        // skip the case under test.
        ASSERT_TRUE(graph->WaitUntilHeld(4));
    }
    graph->ReleaseAnswers();
    // The answers' threads hold copies of the handler, and so does what they post: once
    // none is left, every answer has been dealt with.
    EXPECT_TRUE(PumpUntil([&] { return handlerCopies.expired(); }));
    // Read only after every copy of the handler is gone; before that, a zero could merely mean
    // that an answer was still on its way.
    EXPECT_EQ(answers, 0);
}

} // namespace
