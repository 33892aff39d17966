// The account identity against the stand-in: session logins and their failures, guest and
// e-mail providers, the login interface's network paths, account operations and access
// tokens. Each operation calls one of its callbacks once, on the pump.

#include "Basalt/source/pf/DeviceID.h"
#include "Basalt/source/util/JSON.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "source/talmor/core/CloudRegistry.h"
#include "source/talmor/core/Configuration.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/identity/NetworkTime.h"
#include "source/talmor/core/ServerLogger.h"
#include "source/talmor/identity/LoginProviders.h"
#include "source/talmor/identity/LoginTexts.h"
#include "source/talmor/identity/LoginUI.h"
#include "source/talmor/identity/RegistrationValidator.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"
#include "tests/support/AnalyticsRecords.h"
#include "tests/support/OwnProcess.h"

#include <algorithm>

namespace
{

using IdentityLogin = IdentityStandInTest;

// Request counts, recorded bodies and forced answers are all looked up by this path. One session
// login is one request here, plus a second when a refused refresh token is dropped and the login
// repeated.
const std::string kSessionPath = "/session/1/apps/sdk-test-client/sessions";

// One session from start to end: a login from the stored token, a second login while the session
// stands, then the logout. The steps build on each other: outcomes is not cleared between them and
// the event counters run on.
TEST_F(IdentityLogin, StoredRefreshTokenSignsTheAccountInOnce)
{
    CloudAccount record;
    record.nickName = "Stored";
    record.email = "stored@example.com";
    const std::string id = service->AddAccount(record);
    service->SetConfig(R"({"greeting":"hi"})");
    StoreRefreshToken(id);
    // Read before the login, because a successful login stores a new refresh token over this one.
    // Read afterwards, it would be the new token and would not match the one in the request body.
    const std::string sent = bml::SecretStore::get(bml::registrykeys::kRefreshToken);
    identity->login(0, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    EXPECT_EQ(loggedIn, 1);
    EXPECT_TRUE(identity->isLoggedIn());
    EXPECT_EQ(identity->getNickName(), "Stored");
    // The services read the signed-in user through the facade: its record and a copy of its name.
    EXPECT_EQ(identity->getUserNickName(), "Stored");
    ASSERT_NE(identity->getUser(), nullptr);
    EXPECT_EQ(identity->getUser()->getNickName(), "Stored");
    EXPECT_EQ(identity->getUser()->getAccountId(), id);
    // The account type is 1 for a registered account, 2 for an anonymous session or none at all,
    // and 0 for a guest.
    EXPECT_EQ(identity->getAccountType(), 1);
    EXPECT_EQ(identity->getSegment(), "3, 5");
    EXPECT_EQ(identity->getConfigurationValue("greeting"), "hi");
    // A key the session's configuration does not hold gives an empty text, not an exception.
    EXPECT_EQ(identity->getConfigurationValue("absent"), "");
    const auto bodies = service->Bodies(kSessionPath);
    // An ASSERT, since bodies[0] is read next and indexing an empty vector is undefined.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].at("refresh"), sent);
    EXPECT_NE(bml::SecretStore::get(bml::registrykeys::kRefreshToken), sent) << "the new token is kept";
    // The login also writes the profile to the registry under this key, so the nick name must turn
    // up somewhere in the stored text.
    EXPECT_NE(bml::CloudRegistry::getValue("CloudUserProfile_default").find("Stored"), std::string::npos);

    // A login on a running session still calls its success callback, so outcomes grows to two, but
    // it sends no request and raises no second login event.
    identity->login(0, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return outcomes.size() == 2; }));
    // PumpUntil returns as soon as its condition holds. The extra pumping gives a callback that
    // runs twice, or a request that should not be sent, the time to show up before the exact
    // counts are checked.
    PumpFor(50);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok", "ok"}));
    EXPECT_EQ(service->Count(kSessionPath), 1u) << "already logged in: nothing sent";
    EXPECT_EQ(loggedIn, 1);

    // The logout needs no callback. It raises one logout event, empties the stored refresh token
    // and sets the account type back to 2. getUser() still returns an object afterwards, with its
    // account id emptied, so callers may go on reading through it.
    identity->logout();
    PumpFor(20);
    EXPECT_EQ(loggedOut, 1);
    EXPECT_FALSE(identity->isLoggedIn());
    EXPECT_EQ(bml::SecretStore::get(bml::registrykeys::kRefreshToken), "");
    EXPECT_EQ(identity->getAccountType(), 2);
    EXPECT_EQ(identity->getUserNickName(), "");
    EXPECT_EQ(identity->getUser()->getAccountId(), "") << "the user goes with the session";
}

// The eight parameters reach the device identity in their order: the session login sends them
// (signed with the secret) and the identity answers with the server and the channel; an empty
// channel is the platform's.
TEST_F(IdentityLogin, TheParametersReachTheDeviceIdentityInTheirOrder)
{
    // The fixture's identity goes before the one under test is built, so that the session request
    // examined below can only come from the latter.
    identity.reset();
    auto given = std::make_unique<bml::Identity>(bml::Identity::Params{
        service->BaseAddress(), kClientId, "4.5.6", kSecret, "fr_FR", "Store", "hd", "build-7"});
    EXPECT_EQ(given->getServerUrl(), service->BaseAddress());
    EXPECT_EQ(given->getDistributionChannel(), "Store");
    given->login(0, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"}) << "signed with the secret";
    const auto bodies = service->Bodies(kSessionPath);
    ASSERT_EQ(bodies.size(), 1u);
    const std::pair<const char*, const char*> sent[] = {
        {"clientId", kClientId}, {"clientVersion", "4.5.6"}, {"locale", "fr_FR"},
        {"distributionChannel", "Store"}, {"definition", "hd"}, {"buildId", "build-7"},
    };
    // A field absent from the body reads as "(none)" and is reported under its name, and the loop
    // goes on to the remaining fields. A bare at() would throw and end the test at the first gap.
    for (const auto& [name, value] : sent)
        EXPECT_EQ(bodies[0].count(name) != 0 ? bodies[0].at(name) : "(none)", value) << name;
    given.reset();
    EXPECT_EQ(MakeIdentity()->getDistributionChannel(), "Apple");
}

// A refused refresh token costs two requests: the first carries the token, the second none. The
// caller hears only the final result, so a stale token alone never shows as a failure. If the
// second request is refused too, its status is reported once and there is no third try.
TEST_F(IdentityLogin, RefusedTokenIsClearedAndTheLoginRepeatedWithoutOne)
{
    bml::SecretStore::set(bml::registrykeys::kRefreshToken, "stale-token");
    identity->login(0, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    const auto bodies = service->Bodies(kSessionPath);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0].at("refresh"), "stale-token");
    // The repeated request names no token, which the recorded body shows as the text null.
    EXPECT_EQ(bodies[1].at("refresh"), "null");
    EXPECT_EQ(identity->getAccountType(), 2) << "an anonymous session";

    auto second = MakeIdentity();
    identity->logout();
    // The token is stored after the logout, because a logout empties the stored token and the
    // login would then have nothing stale to send.
    bml::SecretStore::set(bml::registrykeys::kRefreshToken, "stale-again");
    // The forced 401 holds for each request to the path, so the repeat without a token is refused
    // as well.
    service->SetSwitch(kSessionPath, {.status = 401});
    outcomes.clear();
    second->login(0, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    PumpFor(50);
    EXPECT_EQ(outcomes, std::vector<std::string>{"fail 401 Login failed: forced"});
    EXPECT_EQ(loginFailures, std::vector<int>{401});
    // Two requests from the first login and two from this one: with the stale token, then without
    // it.
    EXPECT_EQ(service->Count(kSessionPath), 4u);
}

// The account keeps its refresh token under its own key, and says so when a login needs one.
TEST_F(IdentityLogin, TheAccountNamesItsTokenKeyAndItsLoginRequiredError)
{
    bml::IdentityLevel2* account = identity->getIdentityLevel2();
    EXPECT_EQ(account->getRefreshTokenKey(), "TalmorIdentityRefreshToken");
    // These starting values differ from what is expected below, so a call that throws nothing
    // fails on the message and on the code instead of passing unnoticed.
    std::string message = "no failure";
    int code = 0;
    try
    {
        account->throwLoginRequired();
    }
    catch (const bml::TalmorLoginRequiredException& e)
    {
        message = e.what();
        code = e.getCode();
    }
    EXPECT_EQ(message, "Missing or invalid refresh token, automatic login not available");
    EXPECT_EQ(code, -1);
}

// Runs one refused login after another on the same identity and checks two separate reports of
// each: the code and text given to the failure callback, and the status carried by the login
// failure event. Neither may come twice, and no refusal may leave the identity logged in.
TEST_F(IdentityLogin, SessionRefusalsGiveTheirCodesOnce)
{
    CloudAccount unverified;
    unverified.email = "late@example.com";
    unverified.verified = false;
    const std::string lateId = service->AddAccount(unverified);
    // The outcome is the text the failure callback records, "fail", the code and the message. The
    // failures are the statuses the event is expected to carry, empty when no event is raised.
    struct Case
    {
        CloudEndpointSwitch endpointSwitch;
        bool storeUnverified;
        std::string outcome;
        std::vector<int> failures;
    };
    // The callback's code and the event's status are different numbers. A 400 reaches the callback
    // as 4 and the event as 400, a 403 becomes 2 and a 412 becomes 3, while a 500 stays 500 in
    // both. An answer that cannot be parsed has no status to report: the callback gets -1 and no
    // event follows. The 412 is not forced but comes from the token of the unverified account.
    const Case cases[] = {
        {{.status = 400}, false, "fail 4 Client credentials are not valid", {400}},
        {{.status = 403}, false, "fail 2 forced", {403}},
        {{}, true, "fail 3 account not verified", {412}},
        {{.status = 500}, false, "fail 500 Login failed: forced", {500}},
        {{.badJson = true}, false, "fail -1 Login failed: Invalid response string", {}},
    };
    for (const Case& c : cases)
    {
        // Set on each pass, so that the empty switch of the third row lifts the 403 forced by the
        // row before it.
        service->SetSwitch(kSessionPath, c.endpointSwitch);
        if (c.storeUnverified)
            StoreRefreshToken(lateId);
        // Cleared before the login, since the wait below ends as soon as outcomes is not empty and
        // would otherwise stop on the previous row's entry.
        outcomes.clear();
        loginFailures.clear();
        identity->login(0, Success(), Failure());
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); })) << c.outcome;
        PumpFor(50);
        EXPECT_EQ(outcomes, std::vector<std::string>{c.outcome});
        EXPECT_EQ(loginFailures, c.failures) << c.outcome;
        EXPECT_FALSE(identity->isLoggedIn());
    }
    EXPECT_EQ(loggedIn, 0);
}

// The log level travels in the session's configuration and is applied at login. An empty level
// counts as none given, so it neither stops the logger nor changes what it uploads.
TEST_F(IdentityLogin, TheSessionsLogLevelSetsTheServerLoggerOnlyWhenGiven)
{
    // Set before the login, because the identity takes its configuration from the session it
    // opens.
    service->SetConfig(R"({"device.logLevel":"ERROR"})");
    identity->login(0, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    EXPECT_TRUE(bml::ServerLogger::getInstance(identity->getIdentityBase()).isRunning());

    // A later session without a level leaves the logger as it was: errors still go up.
    identity->logout();
    service->SetConfig(R"({"device.logLevel":""})");
    outcomes.clear();
    identity->login(0, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    // The messages are logged at the level the first session asked for. Only the arrival of some
    // upload is awaited, not a number of records, so the test does not depend on how the logger
    // groups them.
    for (int i = 0; i < 10; ++i)
        lang::log::log("Game", __FILE__, __func__, __LINE__, lang::log::LEVEL_ERROR, "failure %d", i);
    EXPECT_TRUE(PumpUntil([&] { return !service->UploadedLogs().empty(); }));
}

// Both time queries take the facade as their identity, and neither is preceded by a login. The
// synchronised one is given the same key as the service, the plain one needs none.
TEST_F(IdentityLogin, TimeQueriesAreMadeFromTheFacade)
{
    service->SetTimeKey("shared-key");
    bml::NetworkTime network(identity.get(), "shared-key");
    bml::Time plain(identity.get());
    // Zero stands for "not answered yet" in both variables.
    long synced = 0;
    long fetched = 0;
    std::string failure;
    network.sync([&](long seconds) { synced = seconds; }, [&](int, const std::string& m) { failure = m; });
    plain.get([&](long seconds) { fetched = seconds; }, [&](int, const std::string& m) { failure = m; });
    // The wait ends when both answers are in or at the first failure, so a refused query is
    // reported with its message and does not run into the time limit.
    ASSERT_TRUE(PumpUntil([&] { return (synced != 0 && fetched != 0) || !failure.empty(); }));
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(network.isSynced());
    // Not an equality: the clock may have moved on between the synchronisation and this reading.
    EXPECT_GE(network.getTime(), synced);
    EXPECT_GT(fetched, 0);
}

// Records the log during a successful login and searches each message for each secret that took
// part: the tokens issued by the service, the refresh token sent, the client secret and the access
// token now in use.
TEST_F(IdentityLogin, LoginLogCarriesNoSecretOrToken)
{
    CloudAccount record;
    const std::string id = service->AddAccount(record);
    StoreRefreshToken(id);
    // Taken before the login replaces it, so that the old token is searched for along with the
    // ones newly issued.
    const std::string refresh = bml::SecretStore::get(bml::registrykeys::kRefreshToken);
    LogRecords records;
    lang::log::addListener(&records);
    identity->login(0, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    lang::log::removeListener(&records);
    std::vector<std::string> secrets = service->IssuedTokens();
    secrets.push_back(refresh);
    secrets.push_back(kSecret);
    secrets.push_back(identity->getAccessToken());
    // A search for an empty text succeeds at position 0, so an empty entry in secrets would fail
    // on each message. The check therefore also needs the login to have produced a real access
    // token.
    for (const auto& record : records.records)
        for (const std::string& secret : secrets)
            EXPECT_EQ(record.message.find(secret), std::string::npos) << record.message;
}

// The guest provider first tries to log in and registers only when the service answers 401. Any
// registration more than the one expected here would mean a new guest account in place of the
// player's own.
TEST_F(IdentityLogin, GuestLoginRegistersOnlyAfterA401)
{
    bml::IdentityBase* account = identity->getIdentityBase();
    LogRecords log;
    // The provider's calls answer directly, without the pump, and return tokens the caller owns,
    // hence the unique_ptr. This guest is unknown to the service, so one call sends a login, gets
    // the 401 and then registers.
    std::unique_ptr<bml::Tokens> first(bml::Guest("", "", "", "").login(account));
    EXPECT_FALSE(first->accessToken.empty());
    EXPECT_TRUE(log.contains("Login as guest failed, registering instead"));
    const auto registered = service->Bodies("/identity/2.0/guest/register");
    ASSERT_EQ(registered.size(), 1u);
    // The guest is known to the service by the account UUID. Whatever changes that id makes the
    // next guest login one of a different guest.
    EXPECT_EQ(registered[0].at("persistentGuid"), bml::getAccountUuid());
    EXPECT_EQ(registered[0].at("locale"), getLoginLocale());

    std::unique_ptr<bml::Tokens> again(bml::Guest("", "", "", "").login(account));
    EXPECT_EQ(service->Bodies("/identity/2.0/guest/register").size(), 1u) << "known guest: no new account";

    // A 403 is a refusal of another kind: it reaches the caller as an exception, and the count of
    // registrations stays at one.
    service->SetSwitch("/identity/2.0/guest/login", {.status = 403});
    EXPECT_THROW(bml::Guest("", "", "", "").login(account), bml::Exception);
    EXPECT_EQ(service->Bodies("/identity/2.0/guest/register").size(), 1u);

    const std::string before = bml::getAccountUuid();
    bml::resetAccountUuid();
    EXPECT_NE(bml::getAccountUuid(), before);
    // Two readings in a row agree, so the reset leaves one new id that is kept and does not make a
    // fresh one on each call.
    EXPECT_EQ(bml::getAccountUuid(), bml::getAccountUuid());

    // A stored value that is not a text gives way to the installation id.
    {
        // The accessor lives only for this block, around the write to the registry data, and is
        // gone before getAccountUuid() reads the value back.
        util::RegistryAccessor accessor;
        util::RegistryAccessor::data()["id"]["accountUUID"] = 7;
    }
    EXPECT_EQ(bml::getAccountUuid(), pf::getInstallationID());
}

// Each provider posts a form with its fields in their order; a refused guest login logs its
// registration under the guest provider's name.
TEST_F(IdentityLogin, ProviderFormsSendTheirFieldsInOrder)
{
    // Gives the field names of the last form posted to a path, in the order sent. For
    // "persistentGuid=a&locale=en" the first pass finds the ampersand at 16 and takes the 14
    // characters before the equals sign. The second starts at 17, finds no further ampersand and
    // takes "locale", after which start is 27 and past the end.
    const auto fieldNames = [this](const std::string& path)
    {
        const auto requests = service->RequestsFor(path);
        std::vector<std::string> names;
        // With no request there is nothing to parse, and back() on an empty vector is undefined.
        // The empty list then fails the comparison at the caller.
        if (requests.empty())
            return names;
        EXPECT_EQ(requests.back().Header("Content-type"), "application/x-www-form-urlencoded") << path;
        const std::string body(requests.back().body.begin(), requests.back().body.end());
        for (size_t start = 0; start < body.size();)
        {
            // The last field has no ampersand after it, so find gives npos and min turns that into
            // the body's length. Without it, end + 1 would wrap round to 0 and the loop would
            // start over without end.
            const size_t end = std::min(body.find('&', start), body.size());
            names.push_back(body.substr(start, body.find('=', start) - start));
            start = end + 1;
        }
        return names;
    };
    bml::IdentityBase* account = identity->getIdentityBase();
    LogRecords log;
    // A new guest is refused first and registered next, so this one call fills both the login and
    // the register path.
    std::unique_ptr<bml::Tokens> guest(bml::Guest("", "", "", "").login(account));
    // A provider throws when the service refuses it, but the form has been recorded by then.
    // Exceptions of other types still pass through and fail the test.
    const auto sent = [](const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const bml::Exception&)
        {
            // Only the request matters here.
        }
    };
    // The returned tokens are deleted at once because only the form is of interest. When the call
    // throws, there are no tokens and the delete is not reached.
    sent([&] { delete bml::Guest("g@example.com", "password1", "1990-7-4", "female").upgrade(account); });
    sent([&] { delete bml::Email("e@example.com", "password1").login(account); });
    sent([&] { delete bml::Email("r@example.com", "password1", "2000-1-2", "male", "de").registerAccount(
                   identity->getIdentityLevel1()); });
    using Names = std::vector<std::string>;
    // The guest login sends the id alone, although the provider is built with four values. The
    // rest matters only for the upgrade.
    EXPECT_EQ(fieldNames("/identity/2.0/guest/login"), Names{"persistentGuid"});
    EXPECT_EQ(fieldNames("/identity/2.0/guest/register"), (Names{"persistentGuid", "locale"}));
    EXPECT_EQ(fieldNames("/identity/3.0/guest/upgrade"),
              (Names{"persistentGuid", "email", "password", "birthday", "gender", "locale"}));
    EXPECT_EQ(fieldNames("/identity/3.0/tpid/login"), (Names{"email", "password"}));
    // The order differs between the forms: the e-mail registration puts the locale before the
    // gender, the guest upgrade puts it after.
    EXPECT_EQ(fieldNames("/identity/2.0/tpid/register"), (Names{"email", "password", "birthday", "locale", "gender"}));

    const lang::log::Record* registering = nullptr;
    for (const lang::log::Record& record : log.records)
        if (record.message == "Login as guest failed, registering instead")
            registering = &record;
    // The pointer stays null when no record matched, so the test has to stop here before it is
    // dereferenced.
    ASSERT_NE(registering, nullptr);
    // STREQ compares the characters; a plain comparison of two C strings would compare their
    // addresses.
    EXPECT_STREQ(registering->file, "source/talmor/identity/Guest");
    EXPECT_STREQ(registering->function, "login");
    EXPECT_EQ(registering->level, lang::log::LEVEL_INFO);
}

// Registers two accounts that differ in which optional value is left empty. The two values are
// treated differently: an empty locale is still sent, as an empty field, while an empty gender is
// left out of the form altogether.
TEST_F(IdentityLogin, EmailRegistrationSendsTheProviderFields)
{
    bml::IdentityBase* device = identity->getIdentityLevel1();
    std::unique_ptr<bml::Tokens> tokens(
        bml::Email("new@example.com", "password1", "1990-7-4", "female", "").registerAccount(device));
    EXPECT_FALSE(tokens->refreshToken.empty());
    std::unique_ptr<bml::Tokens> other(
        bml::Email("other@example.com", "password1", "2000-1-2", "", "pt_BR").registerAccount(device));
    const auto bodies = service->Bodies("/identity/2.0/tpid/register");
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0].at("gender"), "female");
    EXPECT_EQ(bodies[0].at("locale"), "");
    EXPECT_EQ(bodies[1].count("gender"), 0u);
    EXPECT_EQ(bodies[1].at("locale"), "pt_BR");
    EXPECT_FALSE(service->AccountIdByEmail("new@example.com").empty());
}

// Drives the login interface through its listener, as the views would, with three refused sign-ins
// and then a good one. A refused sign-in stays inside the interface and leaves both login
// callbacks uncalled; only the good one ends the login.
TEST_F(IdentityLogin, InterfaceSignInPathsEndInTheirViews)
{
    CloudAccount record;
    record.email = "ann@example.com";
    record.password = "correct-horse";
    record.nickName = "Ann";
    service->AddAccount(record);
    CloudAccount late;
    late.email = "late@example.com";
    late.password = "password9";
    late.verified = false;
    service->AddAccount(late);

    // The first argument chooses the view the interface opens with: 1 gives SignIn, 0 gives the
    // first registration view.
    identity->loginWithUI(1, Success(), Failure());
    bml::QuillonViewEventListener* ui = ScriptedLoginProvider::listener();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ScriptedLoginProvider::shown(), bml::SignIn);
    // The last field is the text of the final call made on the views: "error" with two numbers
    // when a field is marked, or "show" with the number of the view.
    struct Case
    {
        std::string email;
        std::string password;
        int view;
        std::string last;
    };
    const Case cases[] = {
        {"nobody@example.com", "whatever1", bml::SignIn, "error 18 3"},
        {"ann@example.com", "wrong-one", bml::SignIn, "error 19 6"},
        {"late@example.com", "password9", bml::AccountNotVerified, "show 14"},
    };
    for (const Case& c : cases)
    {
        // Each row starts from SignIn again, as the last one may have ended elsewhere. The calls
        // are cleared after this, so that showing the view here is not taken for a reaction to the
        // login.
        ui->showView(bml::SignIn);
        ScriptedLoginProvider::calls().clear();
        ui->handleLogin(c.email, c.password);
        // View 12 is shown before handleLogin returns, while the request is still under way. That
        // is why it is checked without pumping and why the wait below asks for more than one call.
        EXPECT_EQ(ScriptedLoginProvider::calls().front(), "show 12");
        ASSERT_TRUE(PumpUntil([&] { return ScriptedLoginProvider::calls().size() > 1; })) << c.email;
        EXPECT_EQ(ScriptedLoginProvider::shown(), c.view) << c.email;
        EXPECT_EQ(ScriptedLoginProvider::last(), c.last) << c.email;
    }
    EXPECT_TRUE(outcomes.empty());

    // The anonymous session the first attempts opened was a login of its own.
    const int loginsBefore = loggedIn;
    ui->showView(bml::SignIn);
    // Created only now, so the counts below cover the successful sign-in and nothing from the
    // refused ones.
    const ListeningAnalytics analytics;
    ui->handleLogin("ann@example.com", "correct-horse");
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    PumpFor(50);
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    EXPECT_EQ(ScriptedLoginProvider::calls().back(), "hide");
    EXPECT_EQ(analytics.Count(bml::loginevents::kCompleted), 0u) << "a sign-in hides without the hide event";
    EXPECT_EQ(analytics.Count(bml::loginevents::kClosed), 0u);
    EXPECT_EQ(loggedIn, loginsBefore + 1);
    EXPECT_EQ(identity->getNickName(), "Ann");
    EXPECT_TRUE(identity->isLoggedIn());
}

// A second interface replaces the first while the first one's sign-in is still waiting for
// the service: the answer reaches neither of them.
TEST_F(IdentityLogin, AnInterfaceReplacedWhileItsSignInRunsHearsNothing)
{
    // The delay keeps the first sign-in unanswered while the second interface is opened.
    service->SetSwitch("/identity/3.0/tpid/login", {.delayMilliseconds = 300});
    identity->loginWithUI(1, Success(), Failure());
    bml::QuillonViewEventListener* first = ScriptedLoginProvider::listener();
    ASSERT_NE(first, nullptr);
    first->handleLogin("nobody@example.com", "whatever1");
    identity->loginWithUI(1, Success(), Failure());
    ASSERT_NE(ScriptedLoginProvider::listener(), nullptr);
    // Cleared after the second interface has shown its opening view. Anything recorded from here
    // on could only come from the late answer.
    ScriptedLoginProvider::calls().clear();
    ASSERT_TRUE(PumpUntil([&] { return service->Count("/identity/3.0/tpid/login") == 1; }));
    // The request has reached the service by now, and 600 milliseconds is twice its delay, so the
    // answer has had time to arrive and be dropped.
    PumpFor(600);
    EXPECT_TRUE(ScriptedLoginProvider::calls().empty());
}

// The interface signed the player in but the account's profile cannot be fetched: the
// failure callback gets the fetch's status, once, and so does the login failure event.
TEST_F(IdentityLogin, AnInterfaceLoginWhoseProfileCannotBeFetchedFails)
{
    CloudAccount record;
    record.email = "ann@example.com";
    record.password = "correct-horse";
    service->AddAccount(record);
    identity->loginWithUI(1, Success(), Failure());
    bml::QuillonViewEventListener* ui = ScriptedLoginProvider::listener();
    ASSERT_NE(ui, nullptr);
    // Only the profile request is refused. The sign-in before it succeeds, so the failure reported
    // is that of the step between the sign-in and the end of the login.
    service->SetSwitch("/identity/3.0/profile/own", {.status = 503});
    ui->handleLogin("ann@example.com", "correct-horse");
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    PumpFor(50);
    EXPECT_EQ(outcomes, std::vector<std::string>{"fail 503 Unable to fetch user profile"});
    EXPECT_EQ(loginFailures, std::vector<int>{503});
}

// Registration runs over three views: the first takes the birthday, the second the address and
// password, and the last thanks the player. The account exists once the thanks view is up, but the
// success callback waits until that view is confirmed.
TEST_F(IdentityLogin, InterfaceRegistrationCompletesAfterTheThanksView)
{
    identity->loginWithUI(0, Success(), Failure());
    bml::QuillonViewEventListener* ui = ScriptedLoginProvider::listener();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ScriptedLoginProvider::shown(), bml::Register1);
    // The first view hands over only the birthday, with empty address and password. It leads
    // straight to the second view and sends nothing, as the single registration body counted below
    // shows.
    ui->handleRegister("", "", 4, 7, 1990, "");
    EXPECT_EQ(ScriptedLoginProvider::shown(), bml::Register2);
    // Listens for as long as it lives. It starts after the first view was submitted, so lines[0]
    // is the first event of the second submission.
    struct Recorder : AnalyticsRecords
    {
        Recorder() { lang::analytics::addListener(this); }
        ~Recorder() { lang::analytics::removeListener(this); }
    } analytics;
    ui->handleRegister("fresh@example.com", "password1", 4, 7, 1990, "female");
    // Checked before any pumping: the choice of gender is reported from within handleRegister,
    // ahead of the service's answer.
    ASSERT_FALSE(analytics.lines.empty());
    EXPECT_EQ(analytics.lines[0], "IDEvent Message=selectGenderFemale Type=UserAction");
    ASSERT_TRUE(PumpUntil([&] { return ScriptedLoginProvider::shown() == bml::ThanksForRegistering; }));
    const auto bodies = service->Bodies("/identity/2.0/tpid/register");
    ASSERT_EQ(bodies.size(), 1u);
    // The arguments 4, 7, 1990 are day, month and year. They are sent as year, month and day,
    // joined by hyphens and without leading zeros.
    EXPECT_EQ(bodies[0].at("birthday"), "1990-7-4");
    EXPECT_EQ(bodies[0].at("gender"), "female");
    EXPECT_TRUE(outcomes.empty());
    // On the thanks view the bottom right button confirms, and only then does the login finish.
    // The top right button would close the interface and cancel it.
    ui->handleButtonAction(bml::BottomRightButton);
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    PumpFor(50);
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    EXPECT_EQ(identity->getUserProfile().getEmail(), "fresh@example.com");
}

// The thanks view closed instead of confirmed: a close like on any other view.
TEST_F(IdentityLogin, ClosingTheThanksViewCancelsTheLogin)
{
    identity->loginWithUI(0, Success(), Failure());
    bml::QuillonViewEventListener* ui = ScriptedLoginProvider::listener();
    ASSERT_NE(ui, nullptr);
    ui->handleRegister("", "", 4, 7, 1990, "");
    ui->handleRegister("fresh@example.com", "password1", 4, 7, 1990, "female");
    ASSERT_TRUE(PumpUntil([&] { return ScriptedLoginProvider::shown() == bml::ThanksForRegistering; }));
    // The account has been registered by now, yet the caller still gets the cancel code 1. A
    // cancelled login therefore does not mean that no account was created.
    ui->handleButtonAction(bml::TopRightButton);
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    PumpFor(50);
    EXPECT_EQ(outcomes, std::vector<std::string>{"fail 1 User cancelled login"});
    EXPECT_EQ(ScriptedLoginProvider::last(), "hide");
}

// When the current account is a guest, registering through the interface upgrades that guest and
// does not create a second account. The public account id survives the upgrade, while the account
// UUID is replaced.
TEST_F(IdentityLogin, GuestIsUpgradedThroughTheInterface)
{
    identity->login(0, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    // The session is turned into a guest's by hand: the provider gets the guest's tokens, the
    // profile is fetched with the access token, and the tokens are then handed to the account.
    // Type 0 confirms it, and without that the registration below would not take the upgrade path.
    std::unique_ptr<bml::Tokens> guest(bml::Guest("", "", "", "").login(identity->getIdentityBase()));
    identity->getIdentityLevel2()->fetchUserProfile(guest->accessToken);
    identity->getIdentityLevel2()->updateTokens(*guest);
    EXPECT_EQ(identity->getAccountType(), 0);
    // Both ids are kept from before the upgrade, because one must come out equal and the other
    // different.
    const std::string guestPublicId = identity->getPublicAccountId();
    const std::string uuidBefore = bml::getAccountUuid();

    outcomes.clear();
    identity->loginWithUI(0, Success(), Failure());
    bml::QuillonViewEventListener* ui = ScriptedLoginProvider::listener();
    ASSERT_NE(ui, nullptr);
    ui->setBirthDay(2, 3, 1980);
    struct Recorder : AnalyticsRecords
    {
        Recorder() { lang::analytics::addListener(this); }
        ~Recorder() { lang::analytics::removeListener(this); }
    } analytics;
    ui->handleRegister("guest@example.com", "password1", 2, 3, 1980, "");
    ASSERT_FALSE(analytics.lines.empty());
    EXPECT_EQ(analytics.lines[0], "IDEvent Message=selectGenderMale Type=UserAction") << "no gender reports male";
    ASSERT_TRUE(PumpUntil([&] { return ScriptedLoginProvider::shown() == bml::ThanksForRegistering; }));
    const auto upgrades = service->Bodies("/identity/3.0/guest/upgrade");
    ASSERT_EQ(upgrades.size(), 1u);
    // The upgrade names the guest by the UUID in use before it. The UUID may therefore change only
    // after this request has been sent.
    EXPECT_EQ(upgrades[0].at("persistentGuid"), uuidBefore);
    EXPECT_EQ(upgrades[0].at("email"), "guest@example.com");
    // Day 2, month 3 and year 1980 become 1980-3-2.
    EXPECT_EQ(upgrades[0].at("birthday"), "1980-3-2");
    EXPECT_EQ(upgrades[0].count("gender"), 0u) << "no gender chosen: none sent";
    EXPECT_EQ(upgrades[0].at("locale"), getLoginLocale());
    EXPECT_TRUE(service->Bodies("/identity/2.0/tpid/register").empty());
    ui->handleButtonAction(bml::BottomRightButton);
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    EXPECT_EQ(identity->getAccountType(), 1);
    EXPECT_EQ(identity->getPublicAccountId(), guestPublicId);
    EXPECT_NE(bml::getAccountUuid(), uuidBefore) << "a guest that became registered starts a new guest next time";
}

// The counterpart of the upgrade: a guest signs in to an account that already exists. The guest
// itself was not registered, so its UUID has to stay, as it is what the service knows the guest
// by.
TEST_F(IdentityLogin, SigningAGuestInToAnotherAccountKeepsTheAccountUuid)
{
    CloudAccount record;
    record.email = "ann@example.com";
    record.password = "correct-horse";
    service->AddAccount(record);
    identity->login(0, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    std::unique_ptr<bml::Tokens> guest(bml::Guest("", "", "", "").login(identity->getIdentityBase()));
    identity->getIdentityLevel2()->fetchUserProfile(guest->accessToken);
    identity->getIdentityLevel2()->updateTokens(*guest);
    ASSERT_EQ(identity->getAccountType(), 0);
    const std::string guestPublicId = identity->getPublicAccountId();
    const std::string uuidBefore = bml::getAccountUuid();

    outcomes.clear();
    identity->loginWithUI(1, Success(), Failure());
    bml::QuillonViewEventListener* ui = ScriptedLoginProvider::listener();
    ASSERT_NE(ui, nullptr);
    ui->handleLogin("ann@example.com", "correct-horse");
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    EXPECT_EQ(identity->getAccountType(), 1);
    // The public id changes here, where an upgrade would have kept it. This is what tells the two
    // ways from type 0 to type 1 apart.
    EXPECT_NE(identity->getPublicAccountId(), guestPublicId);
    EXPECT_EQ(bml::getAccountUuid(), uuidBefore) << "another account, not the guest registered";

    // Signing the registered account in again keeps it too: it was no guest before.
    outcomes.clear();
    // Unlike login(), loginWithUI() does not end at once on a running session: it opens the
    // interface again. The listener is fetched anew because it belongs to the interface just
    // opened.
    identity->loginWithUI(1, Success(), Failure());
    ui = ScriptedLoginProvider::listener();
    ASSERT_NE(ui, nullptr);
    ui->handleLogin("ann@example.com", "correct-horse");
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    EXPECT_EQ(identity->getAccountType(), 1);
    EXPECT_EQ(bml::getAccountUuid(), uuidBefore);
}

// Checks the two requests first by direct calls and then through the views that use them. The
// direct calls block and either return a small result code or throw; the interface turns the same
// results into marked fields and changes of view.
TEST_F(IdentityLogin, EmailCheckAndPasswordResetReachTheirViews)
{
    CloudAccount record;
    record.email = "known@example.com";
    service->AddAccount(record);
    bml::IdentityBase* device = identity->getIdentityLevel1();
    // The results are 0 for an address free to register, 1 for an invalid one and 2 for one that
    // already has an account.
    EXPECT_EQ(isEmailValid(device, "known@example.com"), 2);
    EXPECT_EQ(isEmailValid(device, "a@b.c"), 0);
    EXPECT_EQ(isEmailValid(device, "x@y..z"), 1);
    // The server's codes 3 and 4 pass through; a malformed answer is thrown, not a result.
    for (const int code : {3, 4})
    {
        service->SetAnswer("/identity/2.0/tpid/validate/email", "{\"code\":" + std::to_string(code) + "}");
        EXPECT_EQ(isEmailValid(device, "a@b.c"), code);
    }
    // Any other code is invalid; the local rules end at the structure check, so these are
    // all asked of the service.
    service->SetAnswer("/identity/2.0/tpid/validate/email", "{\"code\":7}");
    // Taken just before the loop, so that only its four addresses are counted. Together with the
    // code 7 it shows that each 1 came from the service's answer and not from a local rule.
    const size_t asked = service->Count("/identity/2.0/tpid/validate/email");
    for (const char* email : {"a@b.c", "a@@b.c", "a@.b", "a@b.c."})
        EXPECT_EQ(isEmailValid(device, email), 1) << email;
    EXPECT_EQ(service->Count("/identity/2.0/tpid/validate/email"), asked + 4);
    // An answer without a Number "code" is thrown, not a result.
    service->SetAnswer("/identity/2.0/tpid/validate/email", "{}");
    EXPECT_THROW(isEmailValid(device, "a@b.c"), util::JSON::KeyNotFound);
    // The code must be a JSON number. The text "0" is not converted, so it cannot pass for a valid
    // address.
    service->SetAnswer("/identity/2.0/tpid/validate/email", "{\"code\":\"0\"}");
    EXPECT_THROW(isEmailValid(device, "a@b.c"), util::JSON::BadType);
    service->SetAnswer("/identity/2.0/tpid/validate/email", "");
    service->SetSwitch("/identity/2.0/tpid/validate/email", {.badJson = true});
    EXPECT_THROW(isEmailValid(device, "a@b.c"), util::JSON::ParseError);
    service->SetSwitch("/identity/2.0/tpid/validate/email", {});
    // A reset gives 0 when the mail is on its way and 1 for an unknown address. Other refusals are
    // thrown, as with the 500 below.
    EXPECT_EQ(resetPassword(device, "known@example.com", "en"), 0);
    EXPECT_EQ(resetPassword(device, "unknown@example.com", "en"), 1);
    EXPECT_EQ(service->Bodies("/identity/2.0/tpid/reset/password")[0].at("locale"), "en");
    service->SetSwitch("/identity/2.0/tpid/reset/password", {.status = 500});
    // Written out because the status inside the exception is checked too. If nothing is thrown,
    // ADD_FAILURE records that and the test goes on.
    try
    {
        resetPassword(device, "known@example.com", "en");
        ADD_FAILURE() << "500 accepted";
    }
    catch (const bml::Exception& e)
    {
        EXPECT_EQ(e.getCode(), 500);
    }
    service->SetSwitch("/identity/2.0/tpid/reset/password", {});

    identity->loginWithUI(0, Success(), Failure());
    bml::QuillonViewEventListener* ui = ScriptedLoginProvider::listener();
    ASSERT_NE(ui, nullptr);
    ui->showView(bml::Register2);
    ScriptedLoginProvider::calls().clear();
    ui->isEmailMatchSpecification("known@example.com");
    // Two calls are expected: the field marked with result 2, already registered, and then the
    // flag that the address cannot be used on this view.
    ASSERT_TRUE(PumpUntil([&] { return ScriptedLoginProvider::calls().size() == 2; }));
    EXPECT_EQ(ScriptedLoginProvider::calls(), (std::vector<std::string>{"error 16 2", "email bad"}));

    ui->showView(bml::ForgotPassword);
    ui->handleRequestNewPassword("unknown@example.com");
    // Waits for this exact call, since the request brings up other calls first. The unknown
    // address leaves the player on the same view, the known one moves on to the confirmation.
    ASSERT_TRUE(PumpUntil([&] { return ScriptedLoginProvider::last() == "error 15 1"; }));
    EXPECT_EQ(ScriptedLoginProvider::shown(), bml::ForgotPassword);
    ui->handleRequestNewPassword("known@example.com");
    ASSERT_TRUE(PumpUntil([&] { return ScriptedLoginProvider::shown() == bml::PasswordResetEmailSent; }));
}

// Each view reads the check's result its own way: on SignIn an unknown address is the
// fault, on ForgotPassword a valid one still gets the field marked.
TEST_F(IdentityLogin, EmailCheckResultsAreMarkedByView)
{
    identity->loginWithUI(0, Success(), Failure());
    bml::QuillonViewEventListener* ui = ScriptedLoginProvider::listener();
    ASSERT_NE(ui, nullptr);
    // The result is the value the check gives after the service's code has been translated, and
    // the calls are the complete list the view must receive, in order.
    struct Case
    {
        int view;
        int result;
        std::vector<std::string> calls;
    };
    // Result 2, already registered, shows the difference best: SignIn and ForgotPassword accept
    // it, Help1 flags it as bad. Result 0 is flagged ok on each view listed, yet SignIn marks the
    // field with 3 and ForgotPassword with 1. Help1 gets the flag alone, with no field marked.
    const Case cases[] = {
        {bml::SignIn, 0, {"error 18 3", "email ok"}},
        {bml::SignIn, 1, {"error 18 1", "email bad"}},
        {bml::SignIn, 2, {"email ok"}},
        {bml::SignIn, 3, {"error 18 3", "email bad"}},
        {bml::Register2, 0, {"email ok"}},
        {bml::Register2, 4, {"error 16 1", "email bad"}},
        {bml::ForgotPassword, 0, {"error 15 1", "email ok"}},
        {bml::ForgotPassword, 2, {"email ok"}},
        {bml::ForgotPassword, 3, {"error 15 1", "email bad"}},
        {bml::Help1, 0, {"email ok"}},
        {bml::Help1, 2, {"email bad"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.view) + " " + std::to_string(c.result));
        // The service says "already registered" as code 10.
        const int answer = c.result == 2 ? 10 : c.result;
        service->SetAnswer("/identity/2.0/tpid/validate/email", "{\"code\":" + std::to_string(answer) + "}");
        // The check's result is read according to the view on show, so the view has to be set
        // before the check starts.
        ui->showView(c.view);
        ScriptedLoginProvider::calls().clear();
        ui->isEmailMatchSpecification("player@example.com");
        // The validity flag always comes last.
        ASSERT_TRUE(PumpUntil([&] { return ScriptedLoginProvider::last().rfind("email ", 0) == 0; }));
        EXPECT_EQ(ScriptedLoginProvider::calls(), c.calls);
    }

    // A check the service does not answer is a network failure.
    service->SetAnswer("/identity/2.0/tpid/validate/email", "");
    service->SetSwitch("/identity/2.0/tpid/validate/email", {.status = 500});
    ui->showView(bml::Register2);
    ScriptedLoginProvider::calls().clear();
    ui->isEmailMatchSpecification("player@example.com");
    ASSERT_TRUE(PumpUntil([&] { return !ScriptedLoginProvider::calls().empty(); }));
    // Without a result there is no flag either: the view for network failures is the only call.
    EXPECT_EQ(ScriptedLoginProvider::calls(), (std::vector<std::string>{"show 13"}));
}

// The interface's own log lines: tag "LoginUI", the level, and the start of the text.
bool HasLoginLine(const LogRecords& log, int level, const std::string& start)
{
    // rfind with position 0 can match only at the very beginning, which makes it a test for a
    // prefix. The end of a line is left open because it holds the error's own text.
    for (const lang::log::Record& record : log.records)
        if (record.tag == "LoginUI" && record.level == level && record.message.rfind(start, 0) == 0)
            return true;
    return false;
}

// A refused reset reads as an unknown address; no answer at all is a network failure for
// every request of the interface. Each failure leaves its line in the log.
TEST_F(IdentityLogin, InterfaceRequestsWithoutAnAnswerShowTheNetworkFailure)
{
    identity->loginWithUI(0, Success(), Failure());
    bml::QuillonViewEventListener* ui = ScriptedLoginProvider::listener();
    ASSERT_NE(ui, nullptr);
    LogRecords log;
    service->SetSwitch("/identity/2.0/tpid/reset/password", {.status = 500});
    ui->showView(bml::ForgotPassword);
    ui->handleRequestNewPassword("player@example.com");
    ASSERT_TRUE(PumpUntil([&] { return ScriptedLoginProvider::last() == "error 15 1"; }));
    EXPECT_EQ(ScriptedLoginProvider::shown(), bml::ForgotPassword);
    EXPECT_TRUE(HasLoginLine(log, lang::log::LEVEL_ERROR, "Password reset failed: 500 "));
    // The service did answer, with a 500, so the reset must not be logged as a network error.
    EXPECT_FALSE(HasLoginLine(log, lang::log::LEVEL_ERROR, "onNetworkError"));

    // From here on nothing answers, so the parts that need the service have to come before this.
    // Requests then fail with code -1, which is the number in the expected log lines.
    service->Server().Stop();
    // The view to start from, the request to send there and the log lines it must leave, each with
    // its level.
    struct Request
    {
        int view;
        std::function<void()> send;
        std::vector<std::pair<int, std::string>> lines;
    };
    // A failed registration leaves the login's error line as well as its own warning. The reset
    // adds its network line at error level, the one that must be missing after a 500.
    const Request requests[] = {
        {bml::SignIn, [&] { ui->handleLogin("player@example.com", "password1"); },
         {{lang::log::LEVEL_ERROR, "Login failed: -1 "}}},
        {bml::Register2, [&] { ui->handleRegister("player@example.com", "password1", 4, 7, 1990, "male"); },
         {{lang::log::LEVEL_ERROR, "Login failed: -1 "}, {lang::log::LEVEL_WARNING, "onRegisterFailure"}}},
        {bml::ForgotPassword, [&] { ui->handleRequestNewPassword("player@example.com"); },
         {{lang::log::LEVEL_ERROR, "Password reset failed: -1 "}, {lang::log::LEVEL_ERROR, "onNetworkError"}}},
    };
    for (const Request& r : requests)
    {
        SCOPED_TRACE(r.view);
        ui->showView(r.view);
        ScriptedLoginProvider::calls().clear();
        // "Login failed: -1 " is expected by two of the rows. Without the clearing, the first
        // one's line would satisfy the second.
        log.records.clear();
        r.send();
        ASSERT_TRUE(PumpUntil([&] { return ScriptedLoginProvider::calls().size() > 1; }));
        EXPECT_EQ(ScriptedLoginProvider::calls(), (std::vector<std::string>{"show 12", "show 13"}));
        for (const auto& [level, start] : r.lines)
            EXPECT_TRUE(HasLoginLine(log, level, start)) << start;
        // Back from the failure view leads home.
        ui->handleButtonAction(bml::TopLeftButton);
        EXPECT_EQ(ScriptedLoginProvider::shown(), bml::SignIn);
    }
    // A network failure leaves the interface open for another attempt, so neither login callback
    // has been called.
    EXPECT_TRUE(outcomes.empty());
}

// Profile search, nick name check and unregistering, each of which must call one of its callbacks
// once, whether the answer is good, malformed or refused. The results are gathered as texts, so
// that a wrong callback shows up as a different word.
TEST_F(IdentityLogin, AccountOperationsDeliverOneResultEach)
{
    CloudAccount friendAccount;
    friendAccount.publicAccountId = "pub-friend";
    friendAccount.nickName = "Buddy";
    service->AddAccount(friendAccount);
    CloudAccount mine;
    mine.nickName = "Mine";
    StoreRefreshToken(service->AddAccount(mine));
    identity->login(0, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));

    std::vector<std::string> results;
    identity->getUserProfiles(
        {"pub-friend"},
        [&](const std::vector<bml::User>& users) { results.push_back("users " + users.at(0).nickName); },
        [&](int code, const std::string&) { results.push_back("fail " + std::to_string(code)); });
    identity->validateNickname(
        "Mi", true, [&](bool valid, const std::string& text) { results.push_back(std::to_string(valid) + text); },
        [&](const std::string& text) { results.push_back("error " + text); });
    ASSERT_TRUE(PumpUntil([&] { return results.size() == 2; }));
    // The two requests run side by side and may finish in either order. Sorting fixes it: digits
    // come before letters, so "0too short", a false followed by the service's text, is first.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<std::string>{"0too short", "users Buddy"}));
    const auto checked = service->Bodies("/identity/2.0/profile/nickname/validate");
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0].at("nickname"), "Mi");
    EXPECT_EQ(checked[0].at("checkUnique"), "true");

    // Members of the wrong type keep their defaults: not valid, no message.
    service->SetAnswer("/identity/2.0/profile/nickname/validate", R"({"isValid":"true","validationMsg":5})");
    results.clear();
    identity->validateNickname(
        "Valid", false, [&](bool valid, const std::string& text) { results.push_back(std::to_string(valid) + text); },
        [&](const std::string& text) { results.push_back("error " + text); });
    ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"0"});
    // An answer that is no JSON reaches the error callback with the reader's message.
    std::string unreadable;
    // Learns the parser's message by giving it the same text the service will answer with. The
    // test then follows the parser's wording and holds no copy of it.
    try
    {
        util::JSON probe;
        probe.parse("no json");
    }
    catch (const lang::Exception& e)
    {
        unreadable = e.what();
    }
    ASSERT_FALSE(unreadable.empty());
    service->SetAnswer("/identity/2.0/profile/nickname/validate", "no json");
    results.clear();
    identity->validateNickname(
        "Valid", false, [&](bool valid, const std::string& text) { results.push_back(std::to_string(valid) + text); },
        [&](const std::string& text) { results.push_back("error " + text); });
    ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"error " + unreadable});
    service->SetAnswer("/identity/2.0/profile/nickname/validate", "");
    results.clear();
    identity->validateNickname(
        "Buddy", false, [&](bool valid, const std::string&) { results.push_back(std::to_string(valid)); },
        [&](const std::string& text) { results.push_back("error " + text); });
    ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"1"}) << "another player's nick name, but uniqueness not asked";
    // Four checks were made but only two left a body: the ones answered with a fixed text are not
    // among the recorded bodies. Index 1 is therefore the check of "Buddy".
    ASSERT_EQ(service->Bodies("/identity/2.0/profile/nickname/validate").size(), 2u);
    EXPECT_EQ(service->Bodies("/identity/2.0/profile/nickname/validate")[1].at("checkUnique"), "false");

    // An empty list still asks.
    results.clear();
    identity->getUserProfiles(
        {}, [&](const std::vector<bml::User>& users) { results.push_back("users " + std::to_string(users.size())); },
        [&](int code, const std::string&) { results.push_back("fail " + std::to_string(code)); });
    ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"users 0"});
    EXPECT_EQ(service->Count("/identity/2.0/profile/search"), 2u);
    // A refused search gives its status as it is, not an identity error code.
    service->SetSwitch("/identity/2.0/profile/search", {.status = 403});
    results.clear();
    identity->getUserProfiles(
        {"pub-friend"}, [&](const std::vector<bml::User>&) { results.push_back("users"); },
        [&](int code, const std::string&) { results.push_back("fail " + std::to_string(code)); });
    ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"fail 403"});
    service->SetSwitch("/identity/2.0/profile/search", {});

    service->SetSwitch("/identity/2.0/profile/nickname/validate", {.status = 204});
    results.clear();
    identity->validateNickname(
        "Valid", false, [&](bool, const std::string&) { results.push_back("result"); },
        [&](const std::string& text) { results.push_back("error " + text); });
    ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"error "}) << "a 204 fails with its (empty) body";

    outcomes.clear();
    // Unregistering without a linked social network succeeds without a request to the removal
    // path, and it still ends the session with one logout event.
    identity->unregister(Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    EXPECT_EQ(loggedOut, 1);
    EXPECT_EQ(service->Count("/identity/2.0/external/remove"), 0u) << "no social network: nothing sent";
}

// A token fetch opens a session when there is none, so forced refusals of the session login reach
// its error callback in translated form. The last part destroys the identity while a fetch is
// still running.
TEST_F(IdentityLogin, AccessTokenFetchMapsFailuresAndStopsWithTheIdentity)
{
    std::vector<std::string> results;
    auto onToken = [&](const std::string& token) { results.push_back("token " + token); };
    auto onError = [&](bml::Identity::ErrorCode code, const std::string&)
    { results.push_back("code " + std::to_string(code)); };
    // Without a success callback the fetch returns before any request. It calls no error callback
    // either, and the count after the loop proves that nothing was sent.
    identity->fetchAccessToken({}, onError);
    // A refused login maps 401 and 403 to 2, 412 to 3 and anything else to 5.
    const std::pair<int, const char*> refusals[] = {{403, "code 2"}, {401, "code 2"}, {412, "code 3"}, {500, "code 5"}};
    for (const auto& [status, expected] : refusals)
    {
        service->SetSwitch(kSessionPath, {.status = status});
        results.clear();
        identity->fetchAccessToken(onToken, onError);
        ASSERT_TRUE(PumpUntil([&] { return !results.empty(); })) << status;
        PumpFor(50);
        EXPECT_EQ(results, std::vector<std::string>{expected}) << status;
    }
    // One request for each of the four refusals. The 401 is not repeated as it was with a stale
    // token, since this test stores no refresh token to drop.
    EXPECT_EQ(service->Count(kSessionPath), 4u) << "a fetch without a success callback sends nothing";

    service->SetSwitch(kSessionPath, {.delayMilliseconds = 200});
    results.clear();
    identity->fetchAccessToken(onToken, onError);
    // The request is still held back by its 200 milliseconds when the identity goes. Pumping for
    // 600 lets the answer arrive, and neither callback may run for an identity that no longer
    // exists.
    identity.reset();
    PumpFor(600);
    EXPECT_TRUE(results.empty());
}

// The age block it sets holds for the rest of the process: the case has a process of its own.
TEST_F(IdentityLogin, RegistrationRefusalsReturnToTheirViews)
{
    // An ASSERT inside the lambda leaves only the lambda, so the steps that depend on it all
    // belong within.
    InOwnProcess([&] {
        CloudAccount taken;
        taken.email = "taken@example.com";
        service->AddAccount(taken);
        identity->loginWithUI(0, Success(), Failure());
        bml::QuillonViewEventListener* ui = ScriptedLoginProvider::listener();
        ASSERT_NE(ui, nullptr);
        struct Case
        {
            std::string email;
            CloudEndpointSwitch endpointSwitch;
            int view;
            std::string last;
            bool blocks; // registration refused from then on
        };
        // The 451 row has to stay last. Once it has run, showing Register1 leads to the failure
        // view, and any later row with blocks set to false would fail on that.
        const Case cases[] = {
            {"taken@example.com", {}, bml::Register2, "error 16 2", false},
            {"no-at-sign", {}, bml::Register2, "error 16 1", false},
            {"broken@example.com", {.status = 500}, bml::RegistrationFailure, "show 6", false},
            {"minor@example.com", {.status = 451}, bml::RegistrationFailure, "show 6", true},
        };
        for (const Case& c : cases)
        {
            service->SetSwitch("/identity/2.0/tpid/register", c.endpointSwitch);
            ui->showView(bml::Register2);
            ScriptedLoginProvider::calls().clear();
            ui->handleRegister(c.email, "password1", 1, 1, 1990, "male");
            ASSERT_TRUE(PumpUntil([&] { return ScriptedLoginProvider::calls().size() > 1; })) << c.email;
            EXPECT_EQ(ScriptedLoginProvider::shown(), c.view) << c.email;
            EXPECT_EQ(ScriptedLoginProvider::last(), c.last) << c.email;
            // Asking for the first registration view shows whether the refusal lasts: after a
            // taken address, a malformed one or a 500 it opens as usual, after the 451 it gives
            // way to the failure view.
            ui->showView(bml::Register1);
            EXPECT_EQ(ScriptedLoginProvider::shown(), c.blocks ? bml::RegistrationFailure : bml::Register1) << c.email;
        }
        ui->handleButtonAction(bml::TopRightButton);
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        // The single entry also shows that none of the refusals before it had ended the login:
        // closing the interface is what does.
        EXPECT_EQ(outcomes, std::vector<std::string>{"fail 1 User cancelled login"});
    });
}

} // namespace
