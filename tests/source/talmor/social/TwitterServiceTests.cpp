// The microblogging service against our REST stand-in: signed posts with 64-bit ids,
// duplicates, friend-id pages, the profile from reverse authentication, and the log-in
// state kept with the system accounts.

#include "Basalt/source/io/File.h"
#include "Runtime/Platform/PrefsStore.h"
#include "platform/foundation/SyncRequest.h"
#include "platform/objc/ObjectRuntime.h"
#include "platform/social/MicroblogClient.h"
#include "platform/uikit/NotificationCenter.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/social/SocialFacade.h"
#include "source/talmor/social/SocialServiceManager.h"
#include "source/talmor/social/SocialServiceUtils.h"
#include "source/talmor/social/TwitterService.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/support/CloudTestService.h"
#include "tests/support/MicroblogTestService.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
constexpr const char* kConsumerKey = "ConsumerKey0123456789";
constexpr const char* kConsumerSecret = "ConsumerSecret0123456789abcdefghijklmnopqr";

class Microblog : public testing::Test
{
protected:
    void SetUp() override
    {
        // The manager keeps its services for the process's life: one case per process.
        ASSERT_EQ(bml::SocialServiceManager::sharedInstance().getNumOfServices(), 0)
            << "run each case in a process of its own (as CTest does)";
        PrefsStoreSetFolder(MakeTestTempDir("microblog-prefs"));
        Foundation::SetSyncTrustedAuthorities(CloudTestService::AuthorityFile());
        service = std::make_unique<MicroblogTestService>(kConsumerKey, kConsumerSecret);
        SocialKit::Microblog() = {service->BaseAddress(), kConsumerKey, kConsumerSecret, 5000};
        ObjC::UserDefaults::Standard().RemoveObjectForKey(bml::TwitterService::kKeyLoggedIn);
        ObjC::UserDefaults::Standard().RemoveObjectForKey(bml::TwitterService::kKeyPreferredAccount);
        MicroblogTestService::Account first{"tok-first", "sec-first", "111", "first", {}, "app-token-first"};
        MicroblogTestService::Account second{"tok-second", "sec-second", "9223372036854775001", "second", {}, "app-token-second"};
        for (int i = 0; i < 5001; ++i)
            second.friendIds.push_back(std::to_string(9007199254740993ULL + static_cast<unsigned long long>(i)));
        service->AddAccount(first);
        service->AddAccount(second);
        SocialKit::AccountStore::Default().SetAccounts(
            SocialKit::kTwitterAccountType,
            {{"1", "@first", "first", "tok-first", "sec-first"}, {"2", "@second", "second", "tok-second", "sec-second"}});
        bml::registerSocialServices();
        logouts = UIKit::NotificationCenter::Default().AddObserver(
            bml::kSocialServiceDidLogoutNotification, nullptr, [this](const UIKit::Notification&) { ++loggedOut; });
    }
    void TearDown() override
    {
        UIKit::NotificationCenter::Default().RemoveObserver(logouts);
        SocialKit::AccountStore::Default().Reset();
        SocialKit::Microblog() = {};
        service.reset();
        Foundation::SetSyncTrustedAuthorities("");
        PrefsStoreSetFolder("");
    }

    static bool pumpUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            bml::Cloud::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    bml::Social& social() { return *bml::swigSocialInstance(); }

    bool login()
    {
        social().configure({bml::Social::Twitter});
        std::optional<std::string> account;
        social().login(bml::Social::Twitter, [&](bool ok, const std::string& name) { account = ok ? name : "failed"; });
        return pumpUntil([&] { return account.has_value(); }) && *account != "failed";
    }

    std::unique_ptr<MicroblogTestService> service;
    UIKit::NotificationCenter::ObserverId logouts = 0;
    int loggedOut = 0;
};

TEST_F(Microblog, LoginKeepsAMatchingPreferredAccountElseTakesTheFirst)
{
    ObjC::UserDefaults::Standard().SetString(bml::TwitterService::kKeyPreferredAccount, "@second");
    std::vector<const void*> senders;
    const UIKit::NotificationCenter::ObserverId observer = UIKit::NotificationCenter::Default().AddObserver(
        bml::kSocialServiceLoggedInNotification, nullptr,
        [&](const UIKit::Notification& note) { senders.push_back(note.object); });
    ASSERT_TRUE(login());
    UIKit::NotificationCenter::Default().RemoveObserver(observer);
    auto* twitter = bml::SocialServiceManager::sharedInstance().socialServiceForName("Twitter");
    EXPECT_EQ(senders, std::vector<const void*>{twitter}) << "the service posts its log-in";
    EXPECT_EQ(twitter->preferredAccount().value_or(""), "@second");
    EXPECT_EQ(ObjC::UserDefaults::Standard().IntegerForKey(bml::TwitterService::kKeyLoggedIn), 1);

    twitter->setPreferredAccount(std::string("@gone"));
    auto* service2 = static_cast<bml::TwitterService*>(twitter);
    service2->updatePreferredAccount(SocialKit::AccountStore::Default().Accounts(SocialKit::kTwitterAccountType));
    EXPECT_EQ(twitter->preferredAccount().value_or(""), "@first");
    EXPECT_EQ(ObjC::UserDefaults::Standard().StringForKey(bml::TwitterService::kKeyPreferredAccount), "@first");
}

TEST_F(Microblog, PostsAreSignedAndAnswerTheirIdAsTextOrADuplicate)
{
    ASSERT_TRUE(login());
    bml::Social::SharingRequest request;
    request.text = "New record!";
    request.url = "https://example.com/level/3";
    request.twitterMention = "@maker";
    std::vector<bml::Social::SharingResponse> answers;
    for (int i = 0; i < 2; ++i)
        social().share(request, bml::Social::Twitter, [&](const bml::Social::SharingResponse& r) { answers.push_back(r); });
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(service->Statuses(), std::vector<std::string>{"New record! https://example.com/level/3 @maker"});
    // The two requests run at once: either may answer first.
    const bool firstWon = answers[0].result == bml::Social::Response::Success;
    const bml::Social::SharingResponse& posted = answers[firstWon ? 0 : 1];
    const bml::Social::SharingResponse& duplicate = answers[firstWon ? 1 : 0];
    EXPECT_EQ(posted.result, bml::Social::Response::Success);
    EXPECT_EQ(posted.sharedPostId, "1234567890123456789") << "a 64-bit id survives as text";
    EXPECT_EQ(duplicate.result, bml::Social::Response::Error);
    EXPECT_EQ(service->RejectedSignatures(), 0u);

    // The duplicate's error code reaches the manager's responses.
    std::vector<int> codes;
    auto sharing = std::make_shared<bml::SocialSharingRequest>();
    sharing->text = "New record!";
    sharing->url = "https://example.com/level/3";
    sharing->serviceMentions["Twitter"] = "@maker";
    bml::SocialServiceManager::sharedInstance().startRequest(
        sharing, {"Twitter"}, [&](const std::vector<bml::SocialServiceResponse>& r)
        { codes.push_back(r.at(0).error ? r.at(0).error->code : 0); });
    ASSERT_TRUE(pumpUntil([&] { return !codes.empty(); }));
    EXPECT_EQ(codes, std::vector<int>{bml::socialerrors::kDuplicatePost});

    service->SetStatus(bml::TwitterService::kStatusesUpdatePath, 403);
    request.text = "Another";
    answers.clear();
    bml::SocialServiceManager::sharedInstance().startRequest(
        bml::SocialServiceUtils::convertSharingRequest(request), {"Twitter"},
        [&](const std::vector<bml::SocialServiceResponse>& r) { codes.push_back(r.at(0).error->code); });
    ASSERT_TRUE(pumpUntil([&] { return codes.size() == 2; }));
    EXPECT_EQ(codes[1], bml::socialerrors::kPublishFailed) << "403 without code 187";

    // The post's id is its "id" member: an answer without one is a failed post.
    service->SetStatus(bml::TwitterService::kStatusesUpdatePath, 200, "{\"id_str\":\"77\"}");
    request.text = "Third";
    bml::SocialServiceManager::sharedInstance().startRequest(
        bml::SocialServiceUtils::convertSharingRequest(request), {"Twitter"},
        [&](const std::vector<bml::SocialServiceResponse>& r) { codes.push_back(r.at(0).error ? r.at(0).error->code : 0); });
    ASSERT_TRUE(pumpUntil([&] { return codes.size() == 3; }));
    EXPECT_EQ(codes[2], bml::socialerrors::kPublishFailed);
}

// The status joins the text, the URL and the mention under "Twitter" with one blank
// each, leaving out what is absent.
TEST_F(Microblog, TheStatusJoinsWhatThePostHas)
{
    // Logged out, a request is refused inside the call, without a reason.
    social().configure({bml::Social::Twitter});
    bml::BaseSocialService* twitter = bml::SocialServiceManager::sharedInstance().socialServiceForName("Twitter");
    ASSERT_NE(twitter, nullptr);
    std::optional<bml::SocialServiceResponse> refused;
    twitter->startRequest(std::make_shared<bml::SocialSharingRequest>(),
                          [&](const bml::SocialServiceResponse& r) { refused = r; });
    ASSERT_TRUE(refused.has_value());
    ASSERT_TRUE(refused->error.has_value());
    EXPECT_EQ(refused->error->code, bml::socialerrors::kNotLoggedIn);
    EXPECT_TRUE(refused->error->userInfo.empty());

    ASSERT_TRUE(login());
    const struct
    {
        const char* text;
        const char* url;
        const char* mention;
    } posts[] = {{"Run one", "", "@maker"}, {"", "https://example.com/level/4", ""}, {"Run three", "", ""}};
    for (const auto& post : posts)
    {
        bml::Social::SharingRequest request;
        if (*post.text != 0)
            request.text = post.text;
        if (*post.url != 0)
            request.url = post.url;
        if (*post.mention != 0)
            request.twitterMention = post.mention;
        bool answered = false;
        social().share(request, bml::Social::Twitter, [&](const bml::Social::SharingResponse&) { answered = true; });
        ASSERT_TRUE(pumpUntil([&] { return answered; })) << post.text;
    }
    EXPECT_EQ(service->Statuses(),
              (std::vector<std::string>{"Run one @maker", "https://example.com/level/4", "Run three"}));
}

TEST_F(Microblog, FriendPagesFollowTheNextCursor)
{
    ObjC::UserDefaults::Standard().SetString(bml::TwitterService::kKeyPreferredAccount, "@second");
    ASSERT_TRUE(login());
    std::vector<bml::Social::GetFriendsResponse> pages;
    social().getFriends({}, bml::Social::Twitter, [&](const bml::Social::GetFriendsResponse& r) { pages.push_back(r); });
    ASSERT_TRUE(pumpUntil([&] { return pages.size() == 1; }));
    ASSERT_EQ(pages[0].friends.size(), 5000u);
    EXPECT_EQ(pages[0].friends[0].userId, "9007199254740993") << "ids above 2^53 stay exact";
    ASSERT_FALSE(pages[0].nextPage.empty());
    social().getFriends({bml::Social::TypeIDOnly, pages[0].nextPage}, bml::Social::Twitter,
                        [&](const bml::Social::GetFriendsResponse& r) { pages.push_back(r); });
    ASSERT_TRUE(pumpUntil([&] { return pages.size() == 2; }));
    ASSERT_EQ(pages[1].friends.size(), 1u) << "page 2 is not page 1 again";
    EXPECT_EQ(pages[1].friends[0].userId, std::to_string(9007199254740993ULL + 5000));
    EXPECT_TRUE(pages[1].nextPage.empty());
    EXPECT_EQ(service->Cursors(), (std::vector<std::string>{"-1", pages[0].nextPage}));

    // A full page's next cursor is its "next_cursor" member.
    std::string ids;
    for (int i = 0; i < 5000; ++i)
        ids += (i == 0 ? "" : ",") + std::to_string(i);
    service->SetStatus(bml::TwitterService::kFriendsPath, 200,
                       "{\"ids\":[" + ids + "],\"next_cursor\":123,\"next_cursor_str\":\"456\"}");
    social().getFriends({}, bml::Social::Twitter, [&](const bml::Social::GetFriendsResponse& r) { pages.push_back(r); });
    ASSERT_TRUE(pumpUntil([&] { return pages.size() == 3; }));
    EXPECT_EQ(pages[2].friends.size(), 5000u);
    EXPECT_EQ(pages[2].nextPage, "123");

    // An answer without a body is a parse error, not an empty page.
    service->SetStatus(bml::TwitterService::kFriendsPath, 500, "");
    social().getFriends({}, bml::Social::Twitter, [&](const bml::Social::GetFriendsResponse& r) { pages.push_back(r); });
    ASSERT_TRUE(pumpUntil([&] { return pages.size() == 4; }));
    EXPECT_EQ(pages[3].result, bml::Social::Response::Error);
}

TEST_F(Microblog, ProfileComesFromReverseAuthenticationOnceAndNoTokenIsLogged)
{
    ASSERT_TRUE(login());
    LogRecords log;
    std::vector<bml::Social::GetUserProfileResponse> profiles;
    for (int i = 0; i < 2; ++i)
    {
        social().getUserProfile(bml::Social::Twitter,
                                [&](const bml::Social::GetUserProfileResponse& r) { profiles.push_back(r); });
        ASSERT_TRUE(pumpUntil([&] { return profiles.size() == static_cast<size_t>(i + 1); }));
    }
    EXPECT_EQ(service->RejectedSignatures(), 0u);
    EXPECT_EQ(profiles[0].accessToken, "app-token-first");
    EXPECT_EQ(profiles[0].user.userId, "111");
    EXPECT_EQ(profiles[0].user.userName, "@first");
    EXPECT_EQ(profiles[1].accessToken, "app-token-first");
    EXPECT_EQ(service->Count("/oauth/request_token"), 1u) << "the second answer came from the cache";
    EXPECT_EQ(service->Count("/oauth/access_token"), 1u);
    for (const auto& record : log.records)
    {
        EXPECT_EQ(record.message.find("app-token-first"), std::string::npos) << record.message;
        EXPECT_EQ(record.message.find(kConsumerSecret), std::string::npos) << record.message;
    }
}

// The access-token step follows whatever body the request-token step brought back; a step
// that brought none ends the exchange with its own error, here none.
TEST_F(Microblog, ProfileExchangeGoesOnWithAnyFirstAnswerThatHasABody)
{
    ASSERT_TRUE(login());
    struct Case
    {
        int status;
        std::string body;
        size_t accessTokenRequests;
    };
    const Case cases[] = {{401, "{\"errors\":[{\"code\":32}]}", 1}, {200, "", 1}};
    for (const Case& c : cases)
    {
        service->SetStatus("/oauth/request_token", c.status, c.body);
        std::optional<bml::SocialServiceResponse> answer;
        bml::SocialServiceManager::sharedInstance().startRequest(
            std::make_shared<bml::SocialGetUserProfileRequest>(), {"Twitter"},
            [&](const std::vector<bml::SocialServiceResponse>& r) { answer = r.at(0); });
        ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); })) << c.status;
        EXPECT_EQ(service->Count("/oauth/access_token"), c.accessTokenRequests) << c.status;
        EXPECT_FALSE(answer->result) << c.status << ": no name-value pairs, nothing cached";
        EXPECT_FALSE(answer->error.has_value()) << c.status;
    }
}

TEST_F(Microblog, RequestsNeedALoginAndThePreferredAccount)
{
    social().configure({bml::Social::Twitter});
    std::vector<bml::Social::SharingResponse> answers;
    social().share({}, bml::Social::Twitter, [&](const bml::Social::SharingResponse& r) { answers.push_back(r); });
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0].result, bml::Social::Response::Error);
    EXPECT_EQ(service->Count(bml::TwitterService::kStatusesUpdatePath), 0u);

    ASSERT_TRUE(login());
    SocialKit::AccountStore::Default().SetAccounts(SocialKit::kTwitterAccountType,
                                                   {{"2", "@second", "second", "tok-second", "sec-second"}});
    std::optional<bml::SocialServiceResponse> refused;
    bml::SocialServiceManager::sharedInstance().startRequest(
        std::make_shared<bml::SocialGetUserProfileRequest>(), {"Twitter"},
        [&](const std::vector<bml::SocialServiceResponse>& r) { refused = r.at(0); });
    ASSERT_TRUE(pumpUntil([&] { return refused.has_value(); }));
    ASSERT_TRUE(refused->error.has_value());
    EXPECT_EQ(refused->error->code, bml::socialerrors::kNotLoggedIn);
    EXPECT_EQ(refused->error->userInfo.at("Reason"), "preferredAccount is invalid");
    EXPECT_EQ(loggedOut, 1);
    EXPECT_FALSE(social().isLoggedIn(bml::Social::Twitter));
    social().logout(bml::Social::Twitter);
    EXPECT_EQ(loggedOut, 1) << "logging out while logged out posts nothing";
}


// Logged out a request is refused inside the call; a log-in that finds no account fails with
// the service's own error and forgets the preferred account; a request of a kind the service
// does not serve is answered as such.
TEST_F(Microblog, FailedLoginsAndRequestsItCannotServe)
{
    bml::TwitterService twitter;
    std::optional<bml::SocialServiceResponse> refused;
    twitter.startRequest(std::make_shared<bml::SocialGetFriendsRequest>(),
                         [&](const bml::SocialServiceResponse& r) { refused = r; });
    ASSERT_TRUE(refused.has_value()) << "answered at once";
    ASSERT_TRUE(refused->error.has_value());
    EXPECT_EQ(refused->error->domain, "Twitter");
    EXPECT_EQ(refused->error->code, bml::socialerrors::kNotLoggedIn);
    EXPECT_TRUE(refused->error->userInfo.empty());

    SocialKit::AccountStore::Default().SetAccounts(SocialKit::kTwitterAccountType, {});
    twitter.setPreferredAccount(std::string("@first"));
    std::optional<std::pair<std::optional<std::string>, std::optional<bml::SocialError>>> login;
    const auto logIn = [&]
    {
        login.reset();
        twitter.loginWithParams({}, [&](const std::optional<std::string>& account,
                                        const std::optional<bml::SocialError>& error) { login.emplace(account, error); });
        return pumpUntil([&] { return login.has_value(); });
    };
    ASSERT_TRUE(logIn());
    EXPECT_FALSE(login->first.has_value()) << "granted access with no account clears the preferred one";
    ASSERT_TRUE(login->second.has_value());
    EXPECT_EQ(login->second->domain, "Twitter");
    EXPECT_EQ(login->second->code, bml::socialerrors::kLoginFailed);
    EXPECT_FALSE(twitter.isLoggedIn());
    EXPECT_FALSE(ObjC::UserDefaults::Standard().HasKey(bml::TwitterService::kKeyPreferredAccount));

    SocialKit::AccountStore::Default().SetAccounts(SocialKit::kTwitterAccountType,
                                                   {{"1", "@first", "first", "tok-first", "sec-first"}});
    ASSERT_TRUE(logIn());
    EXPECT_EQ(login->first.value_or(""), "@first");
    EXPECT_FALSE(login->second.has_value());
    LogRecords log;
    std::optional<bml::SocialServiceResponse> unknown;
    twitter.startRequest(std::make_shared<bml::SocialAppRequest>(),
                         [&](const bml::SocialServiceResponse& r) { unknown = r; });
    ASSERT_TRUE(pumpUntil([&] { return unknown.has_value(); }));
    ASSERT_TRUE(unknown->error.has_value());
    EXPECT_EQ(unknown->error->code, bml::socialerrors::kUnknownRequest);
    EXPECT_TRUE(log.contains("Unknown request type: SocialAppRequest"));

    // Access refused: the log-in fails and logs out, but the preferred account stays.
    SocialKit::AccountStore::Default().SetAccessGranted(SocialKit::kTwitterAccountType, false);
    ASSERT_TRUE(logIn());
    SocialKit::AccountStore::Default().SetAccessGranted(SocialKit::kTwitterAccountType, true);
    EXPECT_EQ(login->first.value_or(""), "@first");
    ASSERT_TRUE(login->second.has_value());
    EXPECT_EQ(login->second->code, bml::socialerrors::kLoginFailed);
    EXPECT_FALSE(twitter.isLoggedIn());
    EXPECT_EQ(ObjC::UserDefaults::Standard().StringForKey(bml::TwitterService::kKeyPreferredAccount), "@first");
}

// The profile's name is the preferred account's, else the answer's screen name; a friends
// request without a handler sends nothing.
TEST_F(Microblog, TheProfileNamesThePreferredAccountAndFriendsWithoutAHandlerSendNothing)
{
    using Values = std::map<std::string, std::string>;
    struct Case
    {
        Values values;
        std::optional<std::string> preferred;
        std::optional<std::string> token, userId, userName;
    };
    const Values full{{"oauth_token", "t"}, {"user_id", "5"}, {"screen_name", "sn"}};
    const Case cases[] = {
        {full, std::string("@p"), "t", "5", "@p"},
        {full, std::nullopt, "t", "5", "sn"},
        {Values{{"screen_name", "sn"}}, std::nullopt, std::nullopt, std::nullopt, "sn"},
        {Values{}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
    {
        const auto profile = bml::TwitterService::createUserProfile(c.values, c.preferred);
        EXPECT_EQ(profile->accessToken, c.token) << c.values.size();
        EXPECT_EQ(profile->userId, c.userId) << c.values.size();
        EXPECT_EQ(profile->userName, c.userName) << c.values.size();
    }

    ASSERT_TRUE(login());
    auto* twitter = static_cast<bml::TwitterService*>(
        bml::SocialServiceManager::sharedInstance().socialServiceForName("Twitter"));
    twitter->startRequest(std::make_shared<bml::SocialGetFriendsRequest>(), {});
    std::optional<bml::SocialServiceResponse> answered;
    twitter->startRequest(std::make_shared<bml::SocialGetFriendsRequest>(),
                          [&](const bml::SocialServiceResponse& r) { answered = r; });
    ASSERT_TRUE(pumpUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(service->Count(bml::TwitterService::kFriendsPath), 1u) << "only the request with a handler";
}

// Of two system accounts with the preferred description, the first is the one that posts; a
// page of fewer than 5000 friend ids has no next page, whatever its next cursor.
TEST_F(Microblog, TheFirstMatchingAccountPostsAndShortPagesEndTheList)
{
    SocialKit::AccountStore::Default().SetAccounts(
        SocialKit::kTwitterAccountType,
        {{"1", "@first", "first", "tok-first", "sec-first"}, {"3", "@first", "first", "tok-stale", "sec-stale"}});
    ASSERT_TRUE(login());
    std::vector<bml::Social::SharingResponse> answers;
    bml::Social::SharingRequest request;
    request.text = "Signed by the first";
    social().share(request, bml::Social::Twitter, [&](const bml::Social::SharingResponse& r) { answers.push_back(r); });
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0].result, bml::Social::Response::Success);
    EXPECT_EQ(service->RejectedSignatures(), 0u);

    std::string ids;
    for (int i = 0; i < 4999; ++i)
        ids += (i == 0 ? "" : ",") + std::to_string(i);
    service->SetStatus(bml::TwitterService::kFriendsPath, 200, "{\"ids\":[" + ids + "],\"next_cursor\":123}");
    std::vector<bml::Social::GetFriendsResponse> pages;
    social().getFriends({}, bml::Social::Twitter, [&](const bml::Social::GetFriendsResponse& r) { pages.push_back(r); });
    ASSERT_TRUE(pumpUntil([&] { return pages.size() == 1; }));
    EXPECT_EQ(pages[0].friends.size(), 4999u);
    EXPECT_TRUE(pages[0].nextPage.empty());
}

// The system's answer to a log-in reaches the main thread after the service went: it is
// dropped, so no dead service logs in, writes the defaults or posts its notification.
TEST_F(Microblog, AnAnswerAfterTheServiceWentIsDropped)
{
    int loggedIn = 0;
    const UIKit::NotificationCenter::ObserverId observer = UIKit::NotificationCenter::Default().AddObserver(
        bml::kSocialServiceLoggedInNotification, nullptr, [&](const UIKit::Notification&) { ++loggedIn; });
    bool answered = false;
    {
        bml::TwitterService twitter;
        twitter.loginWithParams({}, [&](const std::optional<std::string>&, const std::optional<bml::SocialError>&)
                                { answered = true; });
    }
    // The account store answers on a thread of its own; let it and the main loop run.
    for (int i = 0; i < 60; ++i)
    {
        bml::Cloud::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    UIKit::NotificationCenter::Default().RemoveObserver(observer);
    EXPECT_FALSE(answered);
    EXPECT_EQ(loggedIn, 0);
    EXPECT_EQ(ObjC::UserDefaults::Standard().IntegerForKey(bml::TwitterService::kKeyLoggedIn), 0);
    EXPECT_EQ(loggedOut, 0);
}

} // namespace

namespace
{

// The log-in state and the preferred account come back from the user defaults at start-up
// and are trusted without asking the system: the first request acts for that account.
TEST_F(Microblog, TheLoginAndThePreferredAccountSurviveARestart)
{
    ObjC::UserDefaults::Standard().SetInteger(bml::TwitterService::kKeyLoggedIn, 1);
    ObjC::UserDefaults::Standard().SetString(bml::TwitterService::kKeyPreferredAccount, "@second");
    bml::TwitterService twitter;
    EXPECT_TRUE(twitter.isLoggedIn());
    EXPECT_EQ(twitter.preferredAccount().value_or(""), "@second");
    std::optional<bml::SocialServiceResponse> answer;
    twitter.startRequest(std::make_shared<bml::SocialGetFriendsRequest>(),
                         [&](const bml::SocialServiceResponse& r) { answer = r; });
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->error.has_value());
    const auto friends = std::dynamic_pointer_cast<bml::SocialGetFriendsResult>(answer->result);
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->friends.size(), 5000u) << "the second account's friends";
    EXPECT_EQ(service->RejectedSignatures(), 0u);
}

} // namespace
