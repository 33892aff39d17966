// Services obtained from a managed service manager against the cloud stand-in: the identity
// logs in and reports its failures through its service's director, inside Bml.Cloud.Update.

#include "tests/bindings/managed/ServiceCloudFixture.h"

#include "bindings/native/BindingRuntime.h"
#include "bindings/native/ServiceManager.h"
#include "bindings/native/Services.h"
#include "source/talmor/core/CloudRegistry.h"
#include "source/talmor/core/Configuration.h"
#include "source/talmor/core/ServerLogger.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LeaderboardTestService.h"

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace BindingTest
{
namespace
{
// Requests to this path are counted to show that a login opened one session. A status set on it
// makes a login and an access-token fetch fail alike, which the failure test relies on.
const std::string kSessionPath = "/session/1/apps/sdk-test-client/sessions";

// Static methods the delegates of these tests are bound to, found by name and argument count. The
// callbacks write one line apiece to the shared list, so a test reads from plain text which slot
// was called, in which order and with what arguments. The two resolvers, Merge and Abstain, write
// no line and raise a counter instead.
class Heard : public System::Object
{
    ZZ_CLASS(Heard, System::Object);

public:
    // Refers to the same list as the fixture, so lines from SignIn and from here form one
    // sequence. HeardLines keeps the list in a function-local static, so binding this reference
    // during static initialisation works whatever order the translation units start in.
    static inline std::vector<std::string>& s_Lines = HeardLines();
    static void OnLogin() { s_Lines.push_back("login"); }
    ZZ_METHOD(OnLogin);
    static void OnUnregistered() { s_Lines.push_back("unregistered"); }
    ZZ_METHOD(OnUnregistered);
    // Shared by the failure delegates of identity, time and payments, which all carry a code and a
    // text. Tests often compare just the start, as in "fail 401 ", and the space after the code
    // keeps a longer number such as 4010 from matching.
    static void OnFailure(int32_t code, System::String* message)
    {
        s_Lines.push_back("fail " + std::to_string(code) + " " + Managed::ToUtf8(message));
    }
    ZZ_METHOD(OnFailure);
    static void OnToken(System::String* token) { s_Lines.push_back("token " + Managed::ToUtf8(token)); }
    ZZ_METHOD(OnToken);
    // The quotes make an empty message visible: an accepted name without a text gives "valid ''".
    static void OnVerdict(bool valid, System::String* message)
    {
        s_Lines.push_back(std::string(valid ? "valid '" : "invalid '") + Managed::ToUtf8(message) + "'");
    }
    ZZ_METHOD(OnVerdict);
    static void OnNicknameError(System::String* message) { s_Lines.push_back("nickname error '" + Managed::ToUtf8(message) + "'"); }
    ZZ_METHOD(OnNicknameError);
    static void OnResult(bool success) { s_Lines.push_back(success ? "registered" : "refused"); }
    ZZ_METHOD(OnResult);
    static void OnWritten(System::String* key) { s_Lines.push_back("written " + Managed::ToUtf8(key)); }
    ZZ_METHOD(OnWritten);
    static void OnRead(System::String* key, System::String* value)
    {
        s_Lines.push_back(Managed::ToUtf8(key) + "=" + Managed::ToUtf8(value));
    }
    ZZ_METHOD(OnRead);
    // Lists each account's value, then disposes the lent map: that must delete nothing.
    static void OnValues(System::String* key, Bml::StringDict* values)
    {
        std::string line = "values " + Managed::ToUtf8(key) + ":";
        // Walks s_Accounts rather than the map, so the order of the line is fixed by the test. An
        // account the map does not hold shows as a dash instead of raising an error from get_Item.
        for (const std::string& account : s_Accounts)
            line +=
                " " + (values->ContainsKey(S(account.c_str())) ? Managed::ToUtf8(values->get_Item(S(account.c_str())))
                                                               : std::string("-"));
        values->Dispose();
        s_Lines.push_back(line);
    }
    ZZ_METHOD(OnValues);
    // Has to be set before the call whose answer OnValues reports. The fixture clears the lines
    // between tests but not this list, so a value stays until it is assigned again.
    static inline std::vector<std::string> s_Accounts;
    static void OnStorageError(System::String* key, int32_t code)
    {
        s_Lines.push_back("failed " + Managed::ToUtf8(key) + " " + std::to_string(code));
    }
    ZZ_METHOD(OnStorageError);
    // Same signature as OnStorageError but another prefix, so the line itself shows that a failed
    // write was reported and not a failed read.
    static void OnSetFailed(System::String* key, int32_t code)
    {
        s_Lines.push_back("set failed " + Managed::ToUtf8(key) + " " + std::to_string(code));
    }
    ZZ_METHOD(OnSetFailed);
    // The failure delegate of a write made without a resolver. It reports conflicts and other
    // failures alike, so the code tells them apart. The bar divides the caller's value from the
    // server's, and an empty server value leaves the line ending in "| ".
    static void OnRefused(System::String* key, int32_t code, System::String* local, System::String* server)
    {
        s_Lines.push_back("refused " + Managed::ToUtf8(key) + " " + std::to_string(code) + " " +
                          Managed::ToUtf8(local) + " | " + Managed::ToUtf8(server));
    }
    ZZ_METHOD(OnRefused);
    // The resolvers run on the thread that runs the queue; counted for the test's thread.
    static inline std::atomic<int> s_Resolved{0};
    // Puts the key and both values into the answer, each with its own separator, so the value
    // stored afterwards shows whether the three arguments arrived in the right order.
    static System::String* Merge(System::String* key, System::String* local, System::String* server)
    {
        s_Resolved += 1;
        return S((Managed::ToUtf8(key) + ":" + Managed::ToUtf8(local) + "+" + Managed::ToUtf8(server)).c_str());
    }
    ZZ_METHOD(Merge);
    // Gives no answer at all. The counter is what proves that the resolver was asked, since the
    // stored value alone could not show it.
    static System::String* Abstain(System::String*, System::String*, System::String*)
    {
        s_Resolved += 1;
        return nullptr;
    }
    ZZ_METHOD(Abstain);
    static void OnLoaded(Bml::StringDict* paths)
    {
        // The lookup needs intro.png to be in the answer. The full path depends on the machine, so
        // the line says just whether it lies in the asset cache; a path elsewhere is printed
        // whole, which makes a failed comparison readable.
        const std::string path = Managed::ToUtf8(paths->get_Item(S("intro.png")));
        s_Lines.push_back("loaded " + std::to_string(paths->get_Count()) + " " +
                          (path.find("/assets_service/intro.png") != std::string::npos ? "in the cache" : path));
    }
    ZZ_METHOD(OnLoaded);
    static void OnInfo(Bml::AssetsInfoDict* infos)
    {
        Bml::Assets_Info* info = infos->get_Item(S("intro.png"));
        s_Lines.push_back("info " + Managed::ToUtf8(info->get_Name()) + " " + std::to_string(info->get_Size()));
    }
    ZZ_METHOD(OnInfo);
    // Which of the two stand-in assets an information answer holds, and how many it holds.
    static void OnInfoNames(Bml::AssetsInfoDict* infos)
    {
        std::string line = "infos";
        // Asks for the two names in a fixed order, so the line does not depend on the map's. The
        // count comes from the map itself: an asset outside these two would show up as, say,
        // "infos intro.png of 2".
        for (const char* name : {"intro.png", "outro.png"})
            if (infos->ContainsKey(S(name)))
                line += std::string(" ") + name;
        s_Lines.push_back(line + " of " + std::to_string(infos->get_Count()));
    }
    ZZ_METHOD(OnInfoNames);
    // Receives the names the call asked for and, apart from them, those that failed. Two names of
    // which one is missing give "assets failed -1 2 missing.png". Reading item 0 needs at least
    // one failed name.
    static void OnAssetError(Bml::StringList* requested, Bml::StringList* failed, int32_t code, System::String*)
    {
        s_Lines.push_back("assets failed " + std::to_string(code) + " " + std::to_string(requested->get_Count()) +
                          " " + Managed::ToUtf8(failed->get_Item(0)));
    }
    ZZ_METHOD(OnAssetError);
    // Writes the number of finished assets, then the total bytes, then the bytes done. The casts
    // cut the doubles to whole numbers; std::to_string would otherwise print 11 as 11.000000.
    static void OnProgress(Bml::StringDict* done, Bml::StringList*, double totalBytes, double doneBytes)
    {
        s_Lines.push_back("progress " + std::to_string(done->get_Count()) + " " +
                          std::to_string(static_cast<int>(totalBytes)) + " " + std::to_string(static_cast<int>(doneBytes)));
    }
    ZZ_METHOD(OnProgress);
    static void OnUsers(Bml::Users* users)
    {
        std::string line = "users";
        for (int32_t i = 0; i < users->get_Count(); ++i)
            line += " " + Managed::ToUtf8(users->get_Item(i)->GetName(0));
        s_Lines.push_back(line);
    }
    ZZ_METHOD(OnUsers);
    static void OnStatus(Bml::Payment_Info* info) { s_Lines.push_back("status " + Managed::ToUtf8(info->GetProductId())); }
    ZZ_METHOD(OnStatus);
    static void OnSubmitted() { s_Lines.push_back("submitted"); }
    ZZ_METHOD(OnSubmitted);
    static void OnBoardError(int32_t code) { s_Lines.push_back("board error " + std::to_string(code)); }
    ZZ_METHOD(OnBoardError);
    // Writes points and rank of the results in the order received, such as "500#2" for 500 points
    // at rank 2, so one comparison checks the values and the sorting together.
    static void OnRanked(Bml::LeaderboardResults* results)
    {
        std::string line = "ranked";
        for (int32_t i = 0; i < results->get_Count(); ++i)
        {
            Bml::Leaderboard_Result* result = results->get_Item(i);
            line += " " + std::to_string(result->GetScore()->GetPoints()) + "#" + std::to_string(result->GetRank());
        }
        s_Lines.push_back(line);
    }
    ZZ_METHOD(OnRanked);
    // Adds the level to points and rank, so "own 500#2 7" also shows that the score nested in the
    // result came across whole.
    static void OnOwn(Bml::Leaderboard_Result* result)
    {
        s_Lines.push_back("own " + std::to_string(result->GetScore()->GetPoints()) + "#" +
                          std::to_string(result->GetRank()) + " " + Managed::ToUtf8(result->GetScore()->GetLevel()));
    }
    ZZ_METHOD(OnOwn);
    // The time differs on each run, so the line says just whether it is plausible. A zero, or a
    // count of seconds that started with the process, falls below the bound and gives "bad time".
    static void OnTime(int64_t seconds) { s_Lines.push_back(seconds > 1600000000 ? "time" : "bad time"); }
    ZZ_METHOD(OnTime);
    // One method per payment result type, each naming the slot it came through.
    static void OnRedeemed(System::String* code, System::String* voucherId)
    {
        // Writes whether there is a voucher id, not which one, so the expected line can be fixed
        // in advance: "redeemed GOOD v".
        s_Lines.push_back("redeemed " + Managed::ToUtf8(code) + " " + (Managed::ToUtf8(voucherId).empty() ? "-" : "v"));
    }
    ZZ_METHOD(OnRedeemed);
    // Has the signature of OnFailure and OnConsumeFailed but its own wording. A failure that went
    // to the general error callback would read "fail ..." and the comparison would not match.
    static void OnRedeemFailed(int32_t code, System::String* text)
    {
        s_Lines.push_back("redeem failed " + std::to_string(code) + " " + Managed::ToUtf8(text));
    }
    ZZ_METHOD(OnRedeemFailed);
    static void OnRuleVerified(System::String* ruleId, int32_t next)
    {
        s_Lines.push_back("rule " + Managed::ToUtf8(ruleId) + " " + std::to_string(next));
    }
    ZZ_METHOD(OnRuleVerified);
    // Ignores its argument: a fixed word is enough to tell this slot from the delivered one, whose
    // callback has the same signature.
    static void OnReported(System::String*) { s_Lines.push_back("reported"); }
    ZZ_METHOD(OnReported);
    static void OnDelivered(System::String*) { s_Lines.push_back("delivered"); }
    ZZ_METHOD(OnDelivered);
    static void OnConsumed(System::String* voucherId) { s_Lines.push_back("consumed " + Managed::ToUtf8(voucherId)); }
    ZZ_METHOD(OnConsumed);
    static void OnConsumeFailed(int32_t code, System::String* text)
    {
        s_Lines.push_back("consume failed " + std::to_string(code) + " " + Managed::ToUtf8(text));
    }
    ZZ_METHOD(OnConsumeFailed);
    // Leaves the server's text out, so a test compares the whole line with the code alone.
    static void OnMoveFailed(int32_t code, System::String*)
    {
        s_Lines.push_back("move failed " + std::to_string(code));
    }
    ZZ_METHOD(OnMoveFailed);
};

class ServiceCloud : public ServiceCloudFixture
{
protected:
    // Runs once for the suite. The base prepares the binding runtime first, because the
    // registration of Heard needs it; SignIn is registered separately, in the fixture's SetUp.
    static void SetUpTestSuite()
    {
        ServiceCloudFixture::SetUpTestSuite();
        Managed::RegisterClass<Heard>(TestImage());
    }
    // D is the delegate type the called member expects and so decides the slot; method and
    // arguments pick the method of Heard. The count has to equal the method's parameters: OnLogin
    // takes 0, OnFailure 2, OnRefused 4.
    template <class D> static D* Make(const char* method, int arguments) { return Bind<Heard, D>(method, arguments); }
};

// Takes one account from sign-in to unregistering. The "login" line stays at index 0, and the
// profile and nick name sections cut the list back to it, so the numbers passed to Hear run on
// from that one line.
TEST_F(ServiceCloud, IdentityFromTheManagerLogsInAndFetchesItsToken)
{
    identity->Login(Bml::Identity_LoginMethod{0}, Make<Bml::ServiceIdentity_LoginCallback>("OnLogin", 0),
                    Make<Bml::ServiceIdentity_ErrorCallback>("OnFailure", 2));
    EXPECT_TRUE(Heard::s_Lines.empty()) << "results arrive only in an update";
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Heard::s_Lines, std::vector<std::string>{"login"});
    EXPECT_TRUE(identity->IsLoggedIn());
    EXPECT_EQ(service->Count(kSessionPath), 1u);
    // The profile is the identity's own, lent to each proxy: a new one per call, and disposing
    // them leaves the profile.
    Bml::UserProfile* profile = identity->GetUserProfile();
    EXPECT_EQ(Managed::ToUtf8(profile->GetPublicAccountId()), Managed::ToUtf8(identity->GetPublicAccountId()));
    Bml::UserProfile* again = identity->GetUserProfile();
    EXPECT_NE(again, profile);
    EXPECT_EQ(Bml::UserProfile::getCPtr(again), Bml::UserProfile::getCPtr(profile));
    EXPECT_FALSE(again->swigCMemOwn);
    // Taken before both proxies are disposed. The fresh proxy below has to read the same id, which
    // it could not do if disposing a lent proxy had deleted the profile.
    const std::string accountId = Managed::ToUtf8(identity->GetPublicAccountId());
    profile->Dispose();
    again->Dispose();
    EXPECT_EQ(Managed::ToUtf8(identity->GetUserProfile()->GetPublicAccountId()), accountId);
    EXPECT_EQ(Managed::ToUtf8(identity->GetServerUrl()), service->BaseAddress());

    // Other players' profiles arrive as a list of users.
    CloudAccount other;
    other.publicAccountId = "pub-friendly";
    other.nickName = "Friendly";
    service->AddAccount(other);
    Bml::StringList* ids = Bml::StringList::New();
    // The id has to be the one given to the second account above; the answer is then recognised by
    // that account's nick name, which the signed-in player does not have.
    ids->Add(S("pub-friendly"));
    identity->GetUserProfiles(ids, Make<Bml::ServiceIdentity_GetUserProfilesSuccessCallback>("OnUsers", 1),
                              Make<Bml::ServiceIdentity_GetUserProfilesErrorCallback>("OnFailure", 2));
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Heard::s_Lines[1], "users Friendly");
    const std::string searchPath = "/identity/2.0/profile/search";
    ASSERT_EQ(service->Count(searchPath), 1u);
    EXPECT_EQ(Describe(Raised([&] { identity->GetUserProfiles(nullptr, nullptr, nullptr); })),
              "System.ArgumentNullException: std::vector< std::string > const & type is null");
    // A request that should not have been sent would show up late, so the test pumps and updates
    // for a while before it counts again. Comparing at once would prove nothing.
    PumpFor(300);
    Bml::Cloud::Update();
    EXPECT_EQ(service->Count(searchPath), 1u) << "a refused list sends no request";
    // Both delegates are null here as well, yet the error names the string: a missing name is what
    // gets the call refused.
    EXPECT_EQ(Describe(Raised([&] { identity->ValidateNickName(nullptr, true, nullptr, nullptr); })),
              "System.ArgumentNullException: null string");
    ids->Dispose();
    Heard::s_Lines.resize(1);

    // A nick name's verdict arrives with its flag and text; a failed check with its text only.
    auto validate = [&](const char* nickname, bool unique) {
        identity->ValidateNickname(S(nickname), unique,
                                   Make<Bml::ServiceIdentity_ValidateNicknameSuccessCallback>("OnVerdict", 2),
                                   Make<Bml::ServiceIdentity_ValidateNicknameErrorCallback>("OnNicknameError", 1));
    };
    validate("Friendly", true);
    ASSERT_TRUE(Hear(2));
    // Uniqueness is not asked for, so the verdict rests on the name itself: two letters are "too
    // short". It comes through the success delegate, since the check as such worked.
    validate("Mi", false);
    ASSERT_TRUE(Hear(3));
    // A 204 answer has no body and so no verdict to read. The check counts as failed and reaches
    // the error delegate with an empty text, which gives "nickname error ''".
    service->SetSwitch("/identity/2.0/profile/nickname/validate", {.status = 204});
    validate("Fine", false);
    ASSERT_TRUE(Hear(4));
    // Puts the normal answers back, because the calls through the entry point below expect real
    // verdicts.
    service->SetSwitch("/identity/2.0/profile/nickname/validate", {});
    EXPECT_EQ(std::vector<std::string>(Heard::s_Lines.begin() + 1, Heard::s_Lines.end()),
              (std::vector<std::string>{"invalid 'taken'", "invalid 'too short'", "nickname error ''"}));
    // Any non-zero flag at the entry point asks for a name nobody else has.
    size_t heard = 4;
    // "Friendly" belongs to the account added above. With 9 the name has to be unique, which gives
    // "invalid 'taken'"; with 0 the same name passes as "valid ''". A flag compared with 1 would
    // treat 9 like 0.
    for (const uint32_t unique : {9u, 0u})
    {
        // The entry point takes integer handles where the managed member takes delegates, so each
        // delegate goes through NewCallbackHandle first.
        Bml::BmlPINVOKE::Identity_validateNickName(
            Bml::Identity::getCPtr(identity), S("Friendly"), unique,
            Bml::detail::NewCallbackHandle(Make<Bml::ServiceIdentity_ValidateNicknameSuccessCallback>("OnVerdict", 2)),
            Bml::detail::NewCallbackHandle(
                Make<Bml::ServiceIdentity_ValidateNicknameErrorCallback>("OnNicknameError", 1)));
        // Waiting inside the loop keeps the answers in order: the list holds 4 lines before it, so
        // the answer for 9 lands at index 4 and the one for 0 at index 5.
        ASSERT_TRUE(Hear(++heard)) << unique;
    }
    EXPECT_EQ(std::vector<std::string>(Heard::s_Lines.begin() + 4, Heard::s_Lines.end()),
              (std::vector<std::string>{"invalid 'taken'", "valid ''"}));
    Heard::s_Lines.resize(1);

    // Read directly first, so that the token arriving through the callback can be compared with
    // it. The fetch is given a success delegate alone; the failure test covers what that means
    // when a fetch fails.
    const std::string token = Managed::ToUtf8(identity->GetAccessToken());
    EXPECT_FALSE(token.empty());
    identity->FetchAccessToken(Make<Bml::ServiceIdentity_FetchAccessTokenSuccessCallback>("OnToken", 1));
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Heard::s_Lines[1], "token " + token);

    // Unregistering answers through its own slot and leaves the account logged out.
    identity->Unregister(Make<Bml::ServiceIdentity_UnregisterSuccessCallback>("OnUnregistered", 0),
                         Make<Bml::ServiceIdentity_UnregisterErrorCallback>("OnFailure", 2));
    ASSERT_TRUE(Hear(3));
    EXPECT_EQ(Heard::s_Lines[2], "unregistered");
    EXPECT_FALSE(identity->IsLoggedIn());
}

// Each query of the managed identity reaches the identity's own: with a nick name, an e-mail
// (account state 1) and a configuration value, no two queries answer alike.
TEST_F(ServiceCloud, IdentityQueriesAnswerAsTheIdentityDoes)
{
    CloudAccount account;
    account.nickName = "Racer";
    account.email = "racer@example.com";
    const std::string accountId = service->AddAccount(account);
    // Login names no account. The refresh token stored beforehand leads it to this one, as the
    // nick name "Racer" read back below confirms.
    StoreRefreshToken(accountId);
    identity->Login(Bml::Identity_LoginMethod{0}, Make<Bml::ServiceIdentity_LoginCallback>("OnLogin", 0),
                    Make<Bml::ServiceIdentity_ErrorCallback>("OnFailure", 2));
    ASSERT_TRUE(Hear(1));
    ASSERT_EQ(Heard::s_Lines[0], "login");
    // The pointer comes back untyped, so the cast has to name the native class that belongs to the
    // proxy class asked for it: Identity here, ServiceIdentity in the log line test.
    auto* native = static_cast<bml::Identity*>(Bml::Identity::getCPtr(identity));
    util::JSON values;
    values.parse(R"({"key":"configured"})");
    // Values are fed straight into the identity's configuration without a server round trip, so
    // that the query for "key" has an answer unlike the others.
    static_cast<bml::identity::IdentityImpl*>(native->getIdentityLevel2())->getConfiguration()->readConfiguration(values);

    // The managed answer stands first and the native one second. The account state is turned into
    // text, so that it fits the same table and takes part in the check for distinct answers.
    const std::pair<std::string, std::string> answers[] = {
        {Managed::ToUtf8(identity->GetPublicAccountId()), native->getPublicAccountId()},
        {Managed::ToUtf8(identity->GetNickName()), native->getNickName()},
        {Managed::ToUtf8(identity->GetAvatarPath(64)), native->getAvatarPath(64)},
        {Managed::ToUtf8(identity->GetAccessToken()), native->getAccessToken()},
        {Managed::ToUtf8(identity->GetServerUrl()), native->getServerUrl()},
        {Managed::ToUtf8(identity->GetDistributionChannel()), native->getDistributionChannel()},
        {Managed::ToUtf8(identity->GetSegment()), native->getSegment()},
        {Managed::ToUtf8(identity->GetConfiguration(S("key"))), native->getConfiguration("key")},
        {std::to_string(identity->GetAccountState()), std::to_string(native->getAccountState())},
    };
    // Comparing the pairs is not enough: if two queries had the same answer, a binding that
    // crossed them would still pass. The set must therefore end up as large as the table, with
    // nine different texts for nine queries. A query added here needs an answer of its own.
    std::set<std::string> distinct;
    for (const auto& [managed, own] : answers)
    {
        EXPECT_EQ(managed, own);
        distinct.insert(own);
    }
    EXPECT_EQ(distinct.size(), std::size(answers)) << "the fixture gives each query its own answer";
    EXPECT_EQ(Managed::ToUtf8(identity->GetNickName()), "Racer");
    EXPECT_EQ(identity->GetAccountState(), 1);
    EXPECT_EQ(Managed::ToUtf8(identity->GetConfiguration(S("key"))), "configured");
    EXPECT_EQ(Describe(Raised([&] { identity->GetConfiguration(nullptr); })),
              "System.ArgumentNullException: null string");
}

// The login interface through both managed names: view 1 opens the sign-in view, any other the
// registration view, and a sign-in made there reaches the success delegate of that call.
TEST_F(ServiceCloud, TheLoginInterfaceOpensTheViewAskedForAndLogsIn)
{
    // In place of the screens the manager installed, a provider that records the views.
    ScriptedLoginProvider::Scope screens;
    CloudAccount account;
    account.email = "ann@example.com";
    account.password = "correct-horse";
    service->AddAccount(account);
    // The view is a plain number here and an Identity_LoginView in LoginWithUI further down. With
    // either name 0 leads to the registration view; 1 leads to sign-in.
    identity->ShowLoginUI(1, Make<Bml::ServiceIdentity_LoginCallback>("OnLogin", 0),
                          Make<Bml::ServiceIdentity_ErrorCallback>("OnFailure", 2));
    // The listener is what a screen would report to. It is asserted, not just expected, because
    // the test calls through it next.
    bml::QuillonViewEventListener* ui = ScriptedLoginProvider::listener();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ScriptedLoginProvider::shown(), bml::SignIn);
    // Plays the player's part by handing over what would be typed into the screen. From here the
    // login runs like one without a screen: its result waits for an update and goes to the
    // delegate given to ShowLoginUI.
    ui->handleLogin("ann@example.com", "correct-horse");
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Heard::s_Lines, std::vector<std::string>{"login"});
    EXPECT_TRUE(identity->IsLoggedIn());

    // Logging out takes effect at once; no update is needed before IsLoggedIn changes.
    identity->Logout();
    EXPECT_FALSE(identity->IsLoggedIn());
    // Emptied before each further opening, so that the record read afterwards belongs to that
    // opening and not to the sign-in view above.
    ScriptedLoginProvider::calls().clear();
    identity->LoginWithUI(Bml::Identity_LoginView{0}, Make<Bml::ServiceIdentity_LoginCallback>("OnLogin", 0),
                          Make<Bml::ServiceIdentity_ErrorCallback>("OnFailure", 2));
    ASSERT_NE(ScriptedLoginProvider::listener(), nullptr);
    EXPECT_EQ(ScriptedLoginProvider::shown(), bml::Register1);
    ScriptedLoginProvider::calls().clear();
    identity->ShowLoginUI(0, Make<Bml::ServiceIdentity_LoginCallback>("OnLogin", 0),
                          Make<Bml::ServiceIdentity_ErrorCallback>("OnFailure", 2));
    EXPECT_EQ(ScriptedLoginProvider::shown(), bml::Register1);
}

TEST_F(ServiceCloud, IdentityFailuresCarryTheirCodes)
{
    // A login hands the server's status on as its code, so 401 is heard as 401. A token fetch
    // translates the same status into a code of its own, which the table below shows.
    service->SetSwitch(kSessionPath, {.status = 401});
    identity->Login(Bml::Identity_LoginMethod{0}, Make<Bml::ServiceIdentity_LoginCallback>("OnLogin", 0),
                    Make<Bml::ServiceIdentity_ErrorCallback>("OnFailure", 2));
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Heard::s_Lines[0].rfind("fail 401 ", 0), 0u) << Heard::s_Lines[0];

    // Access-token failures map the server's answer onto the identity's error codes.
    const std::pair<int, int> cases[] = {{401, 2}, {403, 2}, {412, 3}, {500, 5}};
    // 401 and 403 share code 2, 412 becomes 3 and 500 becomes 5. Clearing the lines in each round
    // makes Hear(1) wait for this round's failure and not return on the one before.
    for (const auto& [status, code] : cases)
    {
        service->SetSwitch(kSessionPath, {.status = status});
        Heard::s_Lines.clear();
        identity->FetchAccessToken(Make<Bml::ServiceIdentity_FetchAccessTokenSuccessCallback>("OnToken", 1),
                                   Make<Bml::ServiceIdentity_FetchAccessTokenErrorCallback>("OnFailure", 2));
        ASSERT_TRUE(Hear(1)) << status;
        EXPECT_EQ(Heard::s_Lines[0].rfind("fail " + std::to_string(code) + " ", 0), 0u) << Heard::s_Lines[0];
    }

    // Without an error callback a failure reaches nobody.
    Heard::s_Lines.clear();
    // The session path still answers 500 from the last round, so this fetch fails too. The success
    // delegate must stay silent, and the pause and the update give a stray callback time to show.
    identity->FetchAccessToken(Make<Bml::ServiceIdentity_FetchAccessTokenSuccessCallback>("OnToken", 1));
    PumpFor(300);
    Bml::Cloud::Update();
    EXPECT_TRUE(Heard::s_Lines.empty());
}

TEST_F(ServiceCloud, TestDeviceOfTheManagersIdentityRegisters)
{
    // The test signs in by itself instead of through LogIn, so the "login" line stays at index 0
    // and the device results start at index 1.
    std::string accountId = service->AddAccount(CloudAccount{});
    StoreRefreshToken(accountId);
    identity->Login(Bml::Identity_LoginMethod{0}, Make<Bml::ServiceIdentity_LoginCallback>("OnLogin", 0),
                    Make<Bml::ServiceIdentity_ErrorCallback>("OnFailure", 2));
    ASSERT_TRUE(Hear(1));
    ASSERT_EQ(Heard::s_Lines[0], "login");

    // The device works with the identity it is made from. That identity is signed in first,
    // because its session signs the requests.
    Bml::TestDevice* testDevice = Bml::TestDevice::New(identity);
    auto* callback = Make<Bml::TestDevice_ResultCallback>("OnResult", 1);
    // Taken after the shared delegate is made and before the first call, so that the difference
    // read later comes from the calls alone.
    const int handles = Managed::GetGCHandleCount();
    testDevice->RegisterDevice(S("bench phone"), callback);
    EXPECT_EQ(Heard::s_Lines.size(), 1u) << "the result never arrives inside the call";
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Heard::s_Lines[1], "registered");
    EXPECT_EQ(service->TestDevices(), std::vector<std::string>{"bench phone"});

    // A removal deletes the record it names and answers through the same director.
    const std::string devices = "/session/1/apps/" + std::string(kClientId) + "/test_devices";
    testDevice->UnregisterDevice(S("dev-7"), callback);
    ASSERT_TRUE(Hear(3));
    // OnResult writes "registered" for any success, so a removal that worked reads like a
    // registration. The request counted on the record's own path is what shows that a removal was
    // sent.
    EXPECT_EQ(Heard::s_Lines[2], "registered");
    EXPECT_EQ(service->Count(devices + "/dev-7"), 1u);
    // A missing name is refused before anything is sent.
    EXPECT_EQ(Describe(Raised([&] { testDevice->RegisterDevice(nullptr, callback); })),
              "System.ArgumentNullException: null string");
    EXPECT_EQ(Describe(Raised([&] { testDevice->UnregisterDevice(nullptr, callback); })),
              "System.ArgumentNullException: null string");
    PumpFor(100);
    Bml::Cloud::Update();
    EXPECT_EQ(Heard::s_Lines.size(), 3u);
    // One request for the first registration. The removal went to a longer path that is counted
    // apart, and the two calls with a null name added nothing.
    EXPECT_EQ(service->Count(devices), 1u);

    // The result delegate carries a single flag, so a server failure is heard as "refused", with
    // no status or code.
    service->SetSwitch(devices, {.status = 500});
    testDevice->RegisterDevice(S("second phone"), callback);
    ASSERT_TRUE(Hear(4));
    EXPECT_EQ(Heard::s_Lines[3], "refused");
    // The SDK has let go of its function objects, but never of the callback handles: one for
    // each of the five calls, refused ones included.
    PumpFor(100);
    // The five are the first registration, the removal, the two null names and the registration
    // the server failed. The null names count because the handle is taken even when the call then
    // throws.
    EXPECT_EQ(Managed::GetGCHandleCount(), handles + 5);
    testDevice->Dispose();

    // A device made without an identity is made; having no session to sign with, its
    // registration and its removal are refused through the callback and nothing is sent.
    service->SetSwitch(devices, {});
    // The failing status was cleared just before. With it still set, a refusal by the server would
    // read the same as the refusal for want of an identity, and the test could not tell them
    // apart.
    Bml::TestDevice* anonymous = Bml::TestDevice::New(nullptr);
    ASSERT_NE(Bml::TestDevice::getCPtr(anonymous), nullptr);
    anonymous->RegisterDevice(S("third phone"), callback);
    ASSERT_TRUE(Hear(5));
    EXPECT_EQ(Heard::s_Lines[4], "refused");
    anonymous->UnregisterDevice(S("dev-8"), callback);
    ASSERT_TRUE(Hear(6));
    EXPECT_EQ(Heard::s_Lines[5], "refused");
    // The list is unchanged: neither "second phone", which the server failed, nor "third phone",
    // which was never sent, appears in it.
    EXPECT_EQ(service->TestDevices(), std::vector<std::string>{"bench phone"});
    EXPECT_EQ(service->Count(devices + "/dev-8"), 0u);
    anonymous->Dispose();
}

// A script's log line reaches the server logger as the script wrote it, never read as a format.
TEST_F(ServiceCloud, TestDeviceLogLineReachesTheServerLoggerUnchanged)
{
    LogIn();
    auto* native = static_cast<bml::ServiceIdentity*>(Bml::ServiceIdentity::getCPtr(identity));
    bml::ServerLogger& logger = bml::ServerLogger::getInstance(native->getIdentityBase());
    // Setting a level is what gets the logger running, as the next line checks. An error-level
    // line passes the INFO threshold.
    logger.setLevel("INFO");
    ASSERT_TRUE(logger.isRunning());
    const std::string line = "50%% off, 100% sure %d";
    Bml::TestDevice::Log(S("Bench"), lang::log::LEVEL_ERROR, S(line.c_str()));
    logger.flush(false);
    std::vector<std::string> messages;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            messages.clear();
            for (const std::string& upload : service->UploadedLogs())
            {
                util::JSON body;
                body.parse(upload);
                // Keeps just the entries under the tag this test wrote, so that other entries in
                // the same upload cannot disturb the comparison.
                for (const util::JSON& entry : body.getArray("logs"))
                    if (entry.getString("tag") == "Bench")
                        messages.push_back(entry.getString("message"));
            }
            return !messages.empty();
        }));
    // The logger comes from a static lookup, so its level is put back and not left on for whatever
    // runs next.
    logger.setLevel("OFF");
    EXPECT_EQ(messages, std::vector<std::string>{line});
}

TEST_F(ServiceCloud, StorageWritesReadsAndResolvesThroughItsDirector)
{
    const std::string accountId = LogIn();

    Bml::ServiceStorage* storage = manager->GetStorage();
    // Serves the writes of this whole test; the key in the line tells which of them was answered.
    auto* written = Make<Bml::ServiceStorage_SetSuccessCallback>("OnWritten", 1);
    storage->SetValue(S("lvl-1"), S("three stars"), written,
                      Make<Bml::ServiceStorage_SetConflictCallback>("OnRefused", 4));
    ASSERT_TRUE(Hear(1));
    storage->GetValue(S("lvl-1"), Make<Bml::ServiceStorage_GetSuccessCallback>("OnRead", 2),
                      Make<Bml::ServiceStorage_GetErrorCallback>("OnStorageError", 2));
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Heard::s_Lines, (std::vector<std::string>{"written lvl-1", "lvl-1=three stars"}));

    // One key read across accounts, through the same failure slot as a single read.
    Heard::s_Accounts = {accountId};
    // This list tells the call which accounts to read, while s_Accounts tells OnValues which to
    // print. Both have to name the same account, or the line shows a dash for the one that was not
    // asked for.
    Bml::StringList* accounts = Bml::StringList::New();
    accounts->Add(S(accountId.c_str()));
    storage->GetFromAccounts(accounts, S("lvl-1"), Make<Bml::ServiceStorage_GetFromAccountsCallback>("OnValues", 2),
                             Make<Bml::ServiceStorage_GetErrorCallback>("OnStorageError", 2));
    ASSERT_TRUE(Hear(3));
    EXPECT_EQ(Heard::s_Lines[2], "values lvl-1: three stars");
    accounts->Dispose();
    Heard::s_Lines.resize(2);
    // The store's name for a key escapes the hyphen as an underscore and its hexadecimal code 2D,
    // so lvl-1 is looked up as lvl_2D1. A plain word such as save keeps its name.
    EXPECT_EQ(service->State(accountId, "[my]/[client]/lvl_2D1").encoding, "SDKv2") << "upload mode 2 by default";
    // So does a write with a resolver that names no mode.
    Heard::s_Lines.clear();
    // The failure delegate's type tells the two forms of SetValue apart: SetConflictCallback
    // stands alone, while SetErrorCallback is followed by a resolver.
    storage->SetValue(S("lvl-2"), S("one star"), written, Make<Bml::ServiceStorage_SetErrorCallback>("OnStorageError", 2),
                      Make<Bml::ServiceStorage_ConflictCallback>("Merge", 3));
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Heard::s_Lines[0], "written lvl-2");
    EXPECT_EQ(service->State(accountId, "[my]/[client]/lvl_2D2").encoding, "SDKv2") << "upload mode 2 by default";

    // A conflict without a resolver comes back with both values.
    service->PutState(accountId, "[my]/[client]/save", "theirs", "SDKv1");
    Heard::s_Lines.clear();
    // The value was put into the store behind the client's back, so this write meets one it does
    // not know. Code 3 marks the conflict, and the caller's own value comes before the server's.
    storage->SetValue(S("save"), S("mine"), written, Make<Bml::ServiceStorage_SetConflictCallback>("OnRefused", 4), 1);
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Heard::s_Lines[0], "refused save 3 mine | theirs");

    // The resolver's merge is written.
    service->PutState(accountId, "[my]/[client]/save", "other", "SDKv1");
    Heard::s_Lines.clear();
    // The value was changed on the server once more to bring about a new conflict. The counter
    // starts at 0, so that a count of 1 afterwards means the resolver was asked once for this
    // write.
    Heard::s_Resolved = 0;
    // Merge receives save, ours and other and answers "save:ours+other", which is then stored in
    // place of either value. The last argument selects upload mode 1, visible as encoding SDKv1,
    // where the default gave SDKv2.
    storage->SetValue(S("save"), S("ours"), written, Make<Bml::ServiceStorage_SetErrorCallback>("OnStorageError", 2),
                      Make<Bml::ServiceStorage_ConflictCallback>("Merge", 3), 1);
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Heard::s_Lines[0], "written save");
    EXPECT_EQ(Heard::s_Resolved.load(), 1);
    EXPECT_EQ(service->State(accountId, "[my]/[client]/save").value, "save:ours+other");
    EXPECT_EQ(service->State(accountId, "[my]/[client]/save").encoding, "SDKv1") << "upload mode 1";

    // A resolver answering null: the caller's value is kept rather than replaced by an empty
    // one, the refusal is logged where it happened and nothing stays pending on the thread that
    // runs the queue, so the forced write's success still reaches its delegate.
    service->PutState(accountId, "[my]/[client]/save", "other", "SDKv1");
    Heard::s_Lines.clear();
    Heard::s_Resolved = 0;
    {
        // Lives for this block alone, so the one refusal counted below belongs to this write.
        LogCapture log;
        storage->SetValue(S("save"), S("ours"), written, Make<Bml::ServiceStorage_SetErrorCallback>("OnStorageError", 2),
                          Make<Bml::ServiceStorage_ConflictCallback>("Abstain", 3), 1);
        ASSERT_TRUE(Hear(1));
        EXPECT_EQ(Heard::s_Lines[0], "written save");
        EXPECT_EQ(Heard::s_Resolved.load(), 1);
        EXPECT_EQ(log.Count("Native code refused a managed answer: null string"), 1) << log.Text();
    }
    EXPECT_FALSE(Bml::SWIGPendingException::get_Pending());
    EXPECT_EQ(service->State(accountId, "[my]/[client]/save").value, "ours");

    // A null key or value is refused before anything is sent.
    EXPECT_EQ(Describe(Raised([&] { storage->GetValue(nullptr, nullptr, nullptr); })),
              "System.ArgumentNullException: null string");
    // The typed null settles which form of SetValue is meant, the one without a resolver; the null
    // value beside it is what gets the call refused.
    auto* noRefusal = static_cast<Bml::ServiceStorage_SetConflictCallback*>(nullptr);
    EXPECT_EQ(Describe(Raised([&] { storage->SetValue(S("save"), nullptr, written, noRefusal); })),
              "System.ArgumentNullException: null string");
    // Still the value of the write before, so neither of the two refused calls has changed the
    // store.
    EXPECT_EQ(service->State(accountId, "[my]/[client]/save").value, "ours");
    EXPECT_EQ(Describe(Raised([&] { storage->GetFromAccounts(nullptr, S("save"), nullptr, nullptr); })),
              "System.ArgumentNullException: std::vector< std::string > const & type is null");
    // The list is looked at before the key.
    EXPECT_EQ(Describe(Raised([&] { storage->GetFromAccounts(nullptr, nullptr, nullptr, nullptr); })),
              "System.ArgumentNullException: std::vector< std::string > const & type is null");
    // The resolver's own body answers an empty text.
    EXPECT_EQ(Managed::ToUtf8(Bml::BmlPINVOKE::ServiceStorage_callResolveConflictCallbackSwigExplicitServiceStorage(
                  Bml::ServiceStorage::getCPtr(storage), 0, S("k"), S("a"), S("b"))),
              "");
    storage->Dispose();
}

// Each storage failure reaches the failure delegate of the call that made it: both reads through
// the read-failure type, a write with a resolver through the write-failure type, one without
// through the conflict type. A delegate bound to another slot fails that slot's cast, unheard.
TEST_F(ServiceCloud, StorageFailuresReachTheFailureDelegateOfTheirCall)
{
    const std::string accountId = LogIn();
    // No key is written first in this test, so "missing" is unknown to the server and the read
    // fails with code 2.
    Bml::ServiceStorage* storage = manager->GetStorage();
    auto* written = Make<Bml::ServiceStorage_SetSuccessCallback>("OnWritten", 1);
    auto* readFailed = Make<Bml::ServiceStorage_GetErrorCallback>("OnStorageError", 2);

    storage->GetValue(S("missing"), Make<Bml::ServiceStorage_GetSuccessCallback>("OnRead", 2), readFailed);
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Heard::s_Lines[0], "failed missing 2") << "no such key on the server";

    // An empty key is refused before anything is sent.
    Bml::StringList* accounts = Bml::StringList::New();
    accounts->Add(S(accountId.c_str()));
    storage->GetFromAccounts(accounts, S(""), Make<Bml::ServiceStorage_GetFromAccountsCallback>("OnValues", 2),
                             readFailed);
    ASSERT_TRUE(Hear(2));
    // The double space is the empty key, printed between "failed" and the code 1.
    EXPECT_EQ(Heard::s_Lines[1], "failed  1");
    accounts->Dispose();

    // Stays set for both writes below, so they meet the same server failure and differ just in the
    // delegate type that carries it.
    service->SetSwitch("/storage/1.0/state", {.status = 500});
    storage->SetValue(S("save"), S("mine"), written, Make<Bml::ServiceStorage_SetErrorCallback>("OnSetFailed", 2),
                      Make<Bml::ServiceStorage_ConflictCallback>("Merge", 3));
    ASSERT_TRUE(Hear(3));
    EXPECT_EQ(Heard::s_Lines[2], "set failed save 4");
    // Without a resolver the conflict type is the one failure slot there is. The code 4 instead of
    // 3 shows that this is no conflict, and the server's value is empty because none was received.
    storage->SetValue(S("save"), S("mine"), written, Make<Bml::ServiceStorage_SetConflictCallback>("OnRefused", 4));
    ASSERT_TRUE(Hear(4));
    EXPECT_EQ(Heard::s_Lines[3], "refused save 4 mine | ");
    storage->Dispose();
}

// The resolver hook reached from a managed call on this thread: a null answer is logged and
// taken back before the hook returns, so the next checked call on the thread throws nothing.
TEST_F(ServiceCloud, ANullResolverAnswerLeavesNothingPendingForTheNextCall)
{
    // No account is signed in, since the hook is called directly and nothing is sent.
    Bml::ServiceStorage* storage = manager->GetStorage();
    const intptr_t abstain = Bml::detail::NewCallbackHandle(Make<Bml::ServiceStorage_ConflictCallback>("Abstain", 3));
    // SWIG keeps the pending exception per thread and its count across threads. Both are checked
    // afterwards: taking the exception back without lowering the count would leave the two out of
    // step.
    const int32_t before = Bml::SWIGPendingException::count;
    LogCapture log;
    // Calls the hook as a conflict would. With no answer from the resolver the local value "mine"
    // is returned, not the server's "theirs".
    EXPECT_EQ(Managed::ToUtf8(Bml::BmlPINVOKE::ServiceStorage_callResolveConflictCallback(
                  Bml::ServiceStorage::getCPtr(storage), abstain, S("k"), S("mine"), S("theirs"))),
              "mine");
    EXPECT_FALSE(Bml::SWIGPendingException::get_Pending());
    EXPECT_EQ(Bml::SWIGPendingException::count, before);
    EXPECT_EQ(log.Count("Native code refused a managed answer: null string"), 1) << log.Text();
    // A getter on a fresh record stands for the next checked call. It has no reason of its own to
    // fail, so an exception here could come only from an error the hook had left behind.
    Bml::Identity_Params* record = Bml::Identity_Params::New();
    EXPECT_EQ(Raised([&] { record->get_locale(); }), nullptr);
    record->Dispose();
    storage->Dispose();
}

TEST_F(ServiceCloud, AssetsAreFetchedAndLoadedThroughTheirDirector)
{
    LogIn();
    // The content is 11 characters long; this is the size in "info intro.png 11" and both byte
    // figures of the progress line further down.
    service->PutAssetFile("intro.png", CloudAssetFile{"first bytes", "", "", -1});

    Bml::ServiceAssets* assets = manager->GetAssets();
    Bml::StringList* names = Bml::StringList::New();
    names->Add(S("intro.png"));
    // Used for fetching information and for loading alike, since both report failures through the
    // same delegate type.
    auto* onError = Make<Bml::ServiceAssets_ErrorCallback>("OnAssetError", 4);
    assets->FetchInfo(names, Make<Bml::ServiceAssets_InfoCallback>("OnInfo", 1), onError);
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Heard::s_Lines[0], "info intro.png 11");
    assets->Load(names, Make<Bml::ServiceAssets_LoadCallback>("OnLoaded", 1), onError);
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Heard::s_Lines[1], "loaded 1 in the cache");
    EXPECT_EQ(Managed::ToUtf8(assets->GetFileHash(S("intro.png"))).size(), 64u);

    // The list now holds a name that exists and one that does not. One missing asset makes the
    // whole load fail: the error names 2 requested and missing.png as failed, and no "loaded" line
    // comes for intro.png.
    names->Add(S("missing.png"));
    assets->Load(names, Make<Bml::ServiceAssets_LoadCallback>("OnLoaded", 1), onError);
    ASSERT_TRUE(Hear(3));
    EXPECT_EQ(Heard::s_Lines[2], "assets failed -1 2 missing.png");
    // A refused list starts nothing: neither of the given delegates ever hears of it.
    EXPECT_EQ(Describe(Raised([&] {
                  assets->Load(nullptr, Make<Bml::ServiceAssets_LoadCallback>("OnLoaded", 1), onError,
                               Make<Bml::ServiceAssets_ProgressCallback>("OnProgress", 4));
              })),
              "System.ArgumentNullException: std::vector< std::string > const & type is null");
    EXPECT_EQ(Describe(Raised([&] { assets->FetchInfo(nullptr, Make<Bml::ServiceAssets_InfoCallback>("OnInfo", 1), onError); })),
              "System.ArgumentNullException: std::vector< std::string > const & type is null");
    // Time for a request or callback that should not exist to show itself. The count must still be
    // the 3 lines heard before the refused calls.
    PumpFor(300);
    Bml::Cloud::Update();
    EXPECT_EQ(Heard::s_Lines.size(), 3u);
    names->Dispose();

    // Without names the information of every asset is fetched.
    assets->FetchInfo(Make<Bml::ServiceAssets_InfoCallback>("OnInfo", 1), onError);
    ASSERT_TRUE(Hear(4));
    EXPECT_EQ(Heard::s_Lines[3], "info intro.png 11");
    // A progress callback hears of each asset (none finished before it) ahead of the result.
    Bml::StringList* one = Bml::StringList::New();
    one->Add(S("intro.png"));
    assets->Load(one, Make<Bml::ServiceAssets_LoadCallback>("OnLoaded", 1), onError,
                 Make<Bml::ServiceAssets_ProgressCallback>("OnProgress", 4));
    // One call adds two lines to the four already there, progress first and result second.
    // "progress 0 11 11" reads as no asset finished, 11 bytes in total and 11 bytes done.
    ASSERT_TRUE(Hear(6));
    EXPECT_EQ(Heard::s_Lines[4], "progress 0 11 11");
    EXPECT_EQ(Heard::s_Lines[5], "loaded 1 in the cache");
    one->Dispose();
    EXPECT_NE(Managed::ToUtf8(assets->GetFilePath(S("intro.png"))).find("/assets_service/intro.png"), std::string::npos);
    // A name without a local copy is no error: path and hash are empty texts. A null name is, and
    // raises an exception.
    EXPECT_EQ(Managed::ToUtf8(assets->GetFilePath(S("never.png"))), "");
    EXPECT_EQ(Managed::ToUtf8(assets->GetFileHash(S("never.png"))), "");
    for (const auto& lookup : {std::function<void()>([&] { assets->GetFilePath(nullptr); }),
                               std::function<void()>([&] { assets->GetFileHash(nullptr); })})
        EXPECT_EQ(Describe(Raised(lookup)), "System.ArgumentNullException: null string");

    Bml::Assets_Info* info = Bml::Assets_Info::New();
    // The text form joins name, hash and address with single spaces. With three empty texts just
    // the two spaces remain, and with a, b and c set it reads "a b c". The size has no part in it.
    EXPECT_EQ(Managed::ToUtf8(info->ToString()), "  ") << "three empty texts";
    EXPECT_EQ(info->get_Size(), 0);
    EXPECT_EQ(Describe(Raised([&] { info->set_Name(nullptr); })), "System.ArgumentNullException: null string");
    info->set_Name(S("a"));
    info->set_Hash(S("b"));
    info->set_Url(S("c"));
    EXPECT_EQ(Managed::ToUtf8(info->ToString()), "a b c");
    info->Dispose();

    // The native layer's own names over the same store: without names every asset's
    // information, with names only theirs; the local copy's path and hash, empty without one.
    service->PutAssetFile("outro.png", CloudAssetFile{"other bytes", "", "", -1});
    // The entry points called below belong to Assets, so the pointer is asked of that class and
    // not of ServiceAssets. SWIG proxies keep one pointer per class in the hierarchy, and these
    // need not be equal.
    void* part = Bml::Assets::getCPtr(assets);
    const auto handle = [](System::Delegate* callback) { return Bml::detail::NewCallbackHandle(callback); };
    // The form ending in 1 takes no list and reports both assets. The one ending in 0, used next,
    // takes the list's native pointer ahead of the callbacks.
    Bml::BmlPINVOKE::Assets_fetchAssetInfo__SWIG_1(part, handle(Make<Bml::ServiceAssets_InfoCallback>("OnInfoNames", 1)),
                                                    handle(onError));
    ASSERT_TRUE(Hear(7));
    EXPECT_EQ(Heard::s_Lines[6], "infos intro.png outro.png of 2");
    Bml::StringList* outro = Bml::StringList::New();
    outro->Add(S("outro.png"));
    Bml::BmlPINVOKE::Assets_fetchAssetInfo__SWIG_0(part, Bml::StringList::getCPtr(outro),
                                                    handle(Make<Bml::ServiceAssets_InfoCallback>("OnInfoNames", 1)),
                                                    handle(onError));
    ASSERT_TRUE(Hear(8));
    EXPECT_EQ(Heard::s_Lines[7], "infos outro.png of 1");
    outro->Dispose();
    const auto text = [](System::String* answer) { return Managed::ToUtf8(answer); };
    EXPECT_NE(text(Bml::BmlPINVOKE::Assets_getLocalPath(part, S("intro.png"))).find("/assets_service/intro.png"),
              std::string::npos);
    EXPECT_EQ(text(Bml::BmlPINVOKE::Assets_getLocalHash(part, S("intro.png"))),
              Managed::ToUtf8(assets->GetFileHash(S("intro.png"))));
    EXPECT_EQ(text(Bml::BmlPINVOKE::Assets_getLocalPath(part, S("outro.png"))), "") << "never loaded";
    // The information for outro.png was fetched twice above, but that makes no local copy; a load
    // does.
    EXPECT_EQ(text(Bml::BmlPINVOKE::Assets_getLocalHash(part, S("outro.png"))), "");
}

// An assets member whose entry point can fail takes an error an earlier call left pending and
// throws it; the fetch without names, the size and the text form leave it for the next member
// that tests.
TEST_F(ServiceCloud, OnlyAssetsMembersThatCanFailTakeAnErrorLeftPending)
{
    LogIn();
    service->PutAssetFile("intro.png", CloudAssetFile{"first bytes", "", "", -1});
    Bml::ServiceAssets* assets = manager->GetAssets();
    Bml::StringList* names = Bml::StringList::New();
    names->Add(S("intro.png"));
    Bml::Assets_Info* info = Bml::Assets_Info::New();
    // The delegates are made once up front, so that the calls in the table consist of little more
    // than the member under test.
    auto* onInfo = Make<Bml::ServiceAssets_InfoCallback>("OnInfo", 1);
    auto* onLoaded = Make<Bml::ServiceAssets_LoadCallback>("OnLoaded", 1);
    auto* onError = Make<Bml::ServiceAssets_ErrorCallback>("OnAssetError", 4);
    // The flag at the end of a row says what must happen to an error left pending: true if the
    // member throws it, false if the member leaves it in place. A new member belongs here with the
    // flag that fits its entry point.
    ExpectPendingErrorsKeptOrThrown({
        {"fetch without names", [&] { assets->FetchInfo(onInfo, onError); }, false},
        {"size read", [&] { info->get_Size(); }, false},
        {"size write", [&] { info->set_Size(11); }, false},
        {"text form", [&] { info->ToString(); }, false},
        {"fetch by names", [&] { assets->FetchInfo(names, onInfo, onError); }, true},
        {"load", [&] { assets->Load(names, onLoaded, onError); }, true},
        {"file path", [&] { assets->GetFilePath(S("intro.png")); }, true},
        {"file hash", [&] { assets->GetFileHash(S("intro.png")); }, true},
        {"name read", [&] { info->get_Name(); }, true},
        {"url write", [&] { info->set_Url(S("u")); }, true},
    });
    // The error is thrown after the call: the two fetches and the load report all the same.
    ASSERT_TRUE(Hear(3));
    // Disposed after the three results have been heard, one from each fetch and one from the load,
    // so the list outlives the work started with it.
    info->Dispose();
    names->Dispose();
}

TEST_F(ServiceCloud, ServerAndNetworkTimeArriveThroughTheirDirectors)
{
    // The network time is signed with the client secret the manager was given.
    service->SetTimeKey(kSecret);
    // The signing key is set before anything asks for the time. The login's line is dropped below,
    // so the time results start at index 0.
    identity->Login(Bml::Identity_LoginMethod{0}, Make<Bml::ServiceIdentity_LoginCallback>("OnLogin", 0),
                    Make<Bml::ServiceIdentity_ErrorCallback>("OnFailure", 2));
    ASSERT_TRUE(Hear(1));
    Heard::s_Lines.clear();
    Bml::ServiceTime* time = manager->GetTime();
    time->Get(Make<Bml::ServiceTime_TimeCallback>("OnTime", 1), Make<Bml::ServiceTime_ErrorCallback>("OnFailure", 2));
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Heard::s_Lines[0], "time");
    {
        // Without a success delegate the query still runs; its answer finds no delegate, and
        // the guard's refusal is logged where the answer arrives, the failure delegate untold.
        LogCapture log;
        time->Get(nullptr, Make<Bml::ServiceTime_ErrorCallback>("OnFailure", 2));
        // Waits for the log and not for a line, because this answer is not supposed to add one.
        // Hear would run into its time limit here.
        EXPECT_TRUE(UpdateUntil([&] { return log.Count("A delegate called from native code threw") == 1; }))
            << log.Text();
        EXPECT_NE(log.Text().find("callback"), std::string::npos) << log.Text();
        EXPECT_EQ(Heard::s_Lines.size(), 1u);
    }

    Bml::ServiceNetworkTime* network = manager->GetNetworkTime();
    // Before the first synchronisation there is no network time to give, and GetTime says so with
    // 0 and does not fall back on another clock.
    EXPECT_FALSE(network->IsSynchronized());
    EXPECT_EQ(network->GetTime(), 0);
    network->Sync(Make<Bml::ServiceNetworkTime_SyncCallback>("OnTime", 1),
                  Make<Bml::ServiceNetworkTime_ErrorCallback>("OnFailure", 2));
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Heard::s_Lines[1], "time");
    EXPECT_TRUE(network->IsSynchronized());
    EXPECT_GT(network->GetTime(), 1600000000);

    // A time signed with another key is refused; the synchronisation before it stays.
    const int64_t synced = network->GetTime();
    service->SetTimeKey("another key");
    network->Sync(Make<Bml::ServiceNetworkTime_SyncCallback>("OnTime", 1),
                  Make<Bml::ServiceNetworkTime_ErrorCallback>("OnFailure", 2));
    ASSERT_TRUE(Hear(3));
    // Searched for anywhere in the line, since "fail" and the code come before the text.
    EXPECT_NE(Heard::s_Lines[2].find("Signature didn't match"), std::string::npos) << Heard::s_Lines[2];
    EXPECT_TRUE(network->IsSynchronized());
    EXPECT_GE(network->GetTime(), synced) << "the time kept runs on from the last good one";

    // The same through the synchronisation's own entry point: the success handle first, each
    // result reaching its own delegate.
    network->Synchronize(Make<Bml::ServiceNetworkTime_SyncCallback>("OnTime", 1),
                         Make<Bml::ServiceNetworkTime_ErrorCallback>("OnFailure", 2));
    ASSERT_TRUE(Hear(4));
    EXPECT_NE(Heard::s_Lines[3].find("Signature didn't match"), std::string::npos) << Heard::s_Lines[3];
    // With the right key back, the same object synchronises again: a refused answer does not stand
    // in the way of later ones.
    service->SetTimeKey(kSecret);
    network->Synchronize(Make<Bml::ServiceNetworkTime_SyncCallback>("OnTime", 1),
                         Make<Bml::ServiceNetworkTime_ErrorCallback>("OnFailure", 2));
    ASSERT_TRUE(Hear(5));
    EXPECT_EQ(Heard::s_Lines[4], "time");
}

TEST_F(ServiceCloud, TheWalletIsFetchedThroughThePaymentsDirector)
{
    const std::string accountId = LogIn();
    // The catalog is filed under the store name that GetPayment is given below. It has to be in
    // place before Initialize, whose success line shows that name.
    service->SetCatalog("Simulator", R"([{"productId":"coins","productType":"CONSUMABLE","productToken":"tok-coins"}])");
    service->SetBalance(accountId, "gold", 5.0f);
    service->AddVoucher(accountId, CloudVoucher{"v-1", "coins", true, "purchase", ""});

    Bml::ServicePayment* payment = manager->GetPayment(S("Simulator"), S("com.example.game"));
    // Serves initialising and fetching alike, so the lines differ just in their text: after
    // Initialize it is the store's name, "token Simulator".
    auto* onSuccess = Make<Bml::ServicePayment_SuccessCallback>("OnToken", 1);
    auto* onError = Make<Bml::ServicePayment_ErrorCallback>("OnFailure", 2);
    // A payment call answers twice. The return value says whether it was started, 0 for yes, and
    // the delegates bring the outcome later. Here -4 refuses at once and no delegate is called, as
    // the first line heard below is already that of Initialize.
    EXPECT_EQ(payment->FetchWallet(onSuccess, onError), -4) << "not initialised";
    ASSERT_EQ(payment->Initialize(onSuccess, onError, Make<Bml::ServicePayment_PurchaseStatusCallback>("OnStatus", 1)), 0);
    ASSERT_TRUE(Hear(1));
    ASSERT_EQ(Heard::s_Lines[0], "token Simulator");
    EXPECT_EQ(payment->FetchWallet(onSuccess, onError), 0);
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Heard::s_Lines[1].rfind("token", 0), 0u) << Heard::s_Lines[1];

    // Both proxies are kept across the next fetch on purpose, to see later whether they still show
    // the service's current lists.
    Bml::PaymentBalances* balances = payment->GetBalances();
    ASSERT_EQ(balances->get_Count(), 1);
    EXPECT_EQ(Managed::ToUtf8(balances->get_Item(0)->GetCurrency()), "gold");
    EXPECT_EQ(balances->get_Item(0)->GetAmount(), 5);
    Bml::PaymentVouchers* vouchers = payment->GetVouchers();
    ASSERT_EQ(vouchers->get_Count(), 1);
    EXPECT_EQ(Managed::ToUtf8(vouchers->get_Item(0)->GetId()), "v-1");
    EXPECT_EQ(Managed::ToUtf8(vouchers->get_Item(0)->GetProductId()), "coins");

    // The lists are the service's own copies: the next read takes the new answer into the
    // same lists, so the views taken before it show it too, and disposing them deletes nothing.
    service->AddVoucher(accountId, CloudVoucher{"v-2", "coins", true, "reward", ""});
    service->SetBalance(accountId, "gold", 7.0f);
    EXPECT_EQ(payment->FetchWallet(onSuccess, onError), 0);
    ASSERT_TRUE(Hear(3));
    EXPECT_EQ(Bml::PaymentVouchers::getCPtr(payment->GetVouchers()), Bml::PaymentVouchers::getCPtr(vouchers));
    EXPECT_EQ(Bml::PaymentBalances::getCPtr(payment->GetBalances()), Bml::PaymentBalances::getCPtr(balances));
    // Read through the old proxy with no new GetVouchers call, so the count of 2 shows that the
    // list was refilled in place. Code that needs the earlier contents has to copy them before the
    // next fetch.
    EXPECT_EQ(vouchers->get_Count(), 2);
    EXPECT_EQ(balances->get_Item(0)->GetAmount(), 7);
    balances->Dispose();
    vouchers->Dispose();
    EXPECT_EQ(payment->GetVouchers()->get_Count(), 2);

    // Fetched without callbacks, the wallet is read all the same and no hook hears of it.
    service->AddVoucher(accountId, CloudVoucher{"v-3", "coins", true, "reward", ""});
    {
        LogCapture log;
        EXPECT_EQ(payment->FetchWallet(), 0);
        // Without a callback there is no line to wait for, so the test watches the wallet itself
        // until the third voucher appears.
        ASSERT_TRUE(PumpUntil([&] { return payment->GetVouchers()->get_Count() == 3; }));
        // The wallet may be filled before a hook would run. Twenty more updates give a late one
        // the chance to write a line before the lines are counted.
        for (int i = 0; i < 20; ++i)
            Bml::Cloud::Update();
        EXPECT_EQ(Heard::s_Lines.size(), 3u) << testing::PrintToString(Heard::s_Lines);
        EXPECT_FALSE(log.Contains("callback handle")) << "a hook was bound for a callback left out";
    }

    // The wallet's server failing reaches the error callback and leaves the lists.
    service->SetWalletAnswer("not json");
    // The request can be sent, so the call returns 0; that the answer is unreadable turns up later
    // and is heard as code -7.
    EXPECT_EQ(payment->FetchWallet(onSuccess, onError), 0);
    ASSERT_TRUE(Hear(4));
    EXPECT_EQ(Heard::s_Lines[3].rfind("fail -7 ", 0), 0u) << Heard::s_Lines[3];
    // The three vouchers of the last good answer are still there: a failed fetch does not empty
    // the list.
    EXPECT_EQ(payment->GetVouchers()->get_Count(), 3);
}

// A catalog reload asks the catalog anew and answers through the success delegate it was given,
// also without an error delegate; a reload the catalog server fails reaches the error delegate.
TEST_F(ServiceCloud, ACatalogReloadAnswersThroughTheDelegatesItWasGiven)
{
    LogIn();
    service->SetCatalog("Simulator", R"([{"productId":"coins","productType":"CONSUMABLE","productToken":"tok-coins"}])");
    Bml::ServicePayment* payment = manager->GetPayment(S("Simulator"), S("com.example.game"));
    auto* onError = Make<Bml::ServicePayment_ErrorCallback>("OnFailure", 2);
    EXPECT_EQ(payment->ReloadCatalog(Make<Bml::ServicePayment_SuccessCallback>("OnToken", 1), onError), -4)
        << "not initialised";
    // The return value is asserted here because a reload is refused with -4 until the service has
    // been initialised.
    ASSERT_EQ(payment->Initialize(Make<Bml::ServicePayment_SuccessCallback>("OnToken", 1), onError,
                                  Make<Bml::ServicePayment_PurchaseStatusCallback>("OnStatus", 1)),
              0);
    ASSERT_TRUE(Hear(1));
    Heard::s_Lines.clear();
    ASSERT_EQ(payment->GetProducts()->get_Count(), 1);

    // Changing the catalog between the two loads is what proves that a reload asks the server: the
    // count goes from 1 to 2, while a remembered answer would still give 1.
    service->SetCatalog("Simulator", R"([{"productId":"coins","productType":"CONSUMABLE","productToken":"tok-coins"},
        {"productId":"gems","productType":"CONSUMABLE","productToken":"tok-gems"}])");
    ASSERT_EQ(payment->ReloadCatalog(Make<Bml::ServicePayment_SuccessCallback>("OnToken", 1), onError), 0);
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Heard::s_Lines, std::vector<std::string>{"token Simulator"});
    EXPECT_EQ(payment->GetProducts()->get_Count(), 2);

    // Called without an error delegate, which must not keep the success delegate from being bound
    // and heard.
    EXPECT_EQ(payment->ReloadCatalog(Make<Bml::ServicePayment_SuccessCallback>("OnToken", 1)), 0);
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Heard::s_Lines[1], "token Simulator");

    // The reload below still returns 0, because the request is started before the server refuses
    // it. The failure follows through the error delegate with code -5.
    service->SetSwitch("/catalog/3.0/products", {.status = 500});
    ASSERT_EQ(payment->ReloadCatalog(Make<Bml::ServicePayment_SuccessCallback>("OnToken", 1), onError), 0);
    ASSERT_TRUE(Hear(3));
    EXPECT_EQ(Heard::s_Lines[2], "fail -5 Failed to reload catalog");
}

TEST_F(ServiceCloud, ScoresAreSubmittedAndRankedThroughTheLeaderboardsDirector)
{
    // Built on top of the fixture's service before the login, so the board is there to answer once
    // scores are sent.
    LeaderboardTestService board(*service);
    LogIn();
    // The sum is 4294967301, whose low 32 bits are 5, exactly the points of rival-2. Points cut to
    // 32 bits on their way would show as 5, and the ranking line would not match.
    board.Put("7", "rival-1", (int64_t{1} << 32) + 5);
    board.Put("7", "rival-2", 5);

    Bml::ServiceLeaderboard* leaderboard = manager->GetLeaderboard();
    auto* onError = Make<Bml::ServiceLeaderboard_ErrorCallback>("OnBoardError", 1);
    // The second argument is the level, read back through GetLevel in "own 500#2 7".
    Bml::Leaderboard_Score* score = Bml::Leaderboard_Score::New(S(""), S("7"));
    score->SetPoints(500);
    score->SetProperty(S("car"), S("red"));
    leaderboard->SubmitScore(score, Make<Bml::ServiceLeaderboard_SubmitScoreSuccessCallback>("OnSubmitted", 0), onError);
    // Disposed right after the call, before the answer has come. That the score still arrives
    // shows that the submission does not depend on the proxy.
    score->Dispose();
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Heard::s_Lines[0], "submitted");

    // Asks for three entries from a board of three: the rival above 32 bits, the player's own 500
    // points and the rival with 5.
    leaderboard->FetchTopScores(S("7"), 3, Make<Bml::ServiceLeaderboard_FetchScoresSuccessCallback>("OnRanked", 1), onError);
    ASSERT_TRUE(Hear(2));
    EXPECT_EQ(Heard::s_Lines[1], "ranked 4294967301#1 500#2 5#3");
    leaderboard->FetchScore(S("7"), Make<Bml::ServiceLeaderboard_FetchScoreSuccessCallback>("OnOwn", 1), onError);
    ASSERT_TRUE(Hear(3));
    EXPECT_EQ(Heard::s_Lines[2], "own 500#2 7");
    EXPECT_NE(board.Submissions().at(0).find("\"car\":\"red\""), std::string::npos) << board.Submissions()[0];
    Bml::StringList* ids = Bml::StringList::New();
    ids->Add(S("rival-2"));
    // Just one of the three players is asked for, yet the rank stays 3: it counts over the whole
    // board, not within the answer.
    leaderboard->FetchScores(ids, S("7"), Make<Bml::ServiceLeaderboard_FetchScoresSuccessCallback>("OnRanked", 1), onError);
    ASSERT_TRUE(Hear(4));
    EXPECT_EQ(Heard::s_Lines[3], "ranked 5#3");
    // The -1 counts from the player's own rank and the 1 is the number of entries wanted. From
    // rank 2 this gives rank 1, the rival with 4294967301 points.
    leaderboard->Matchmake(S("7"), -1, 1, Make<Bml::ServiceLeaderboard_FetchScoresSuccessCallback>("OnRanked", 1), onError);
    ASSERT_TRUE(Hear(5));
    EXPECT_EQ(Heard::s_Lines[4], "ranked 4294967301#1");

    // Several scores report success through the same callback without parameters.
    Bml::LeaderboardScores* several = Bml::LeaderboardScores::New();
    for (int64_t points : {600, 700})
    {
        Bml::Leaderboard_Score* next = Bml::Leaderboard_Score::New(S(""), S("7"));
        next->SetPoints(points);
        // The list takes a copy, so the proxy can be disposed at once and the loop can go on with
        // the next score.
        several->Add(next);
        next->Dispose();
    }
    // Only growth is checked, so it makes no difference whether two scores travel in one request
    // or in two.
    const size_t submitted = board.Submissions().size();
    leaderboard->SubmitScores(several, Make<Bml::ServiceLeaderboard_SubmitScoreSuccessCallback>("OnSubmitted", 0),
                              onError);
    several->Dispose();
    ASSERT_TRUE(Hear(6));
    EXPECT_EQ(Heard::s_Lines[5], "submitted");
    EXPECT_GT(board.Submissions().size(), submitted);
    // Takes the "submitted" line out again, so that the refusals below begin at index 5.
    Heard::s_Lines.resize(5);

    // Refusals arrive as the leaderboard's error codes; null arguments never leave the binding.
    Bml::LeaderboardScores* none = Bml::LeaderboardScores::New();
    // An empty list is not a null one: no exception is thrown, and the refusal comes back through
    // the error delegate as code 1.
    leaderboard->SubmitScores(none, Make<Bml::ServiceLeaderboard_SubmitScoreSuccessCallback>("OnSubmitted", 0), onError);
    ASSERT_TRUE(Hear(6));
    EXPECT_EQ(Heard::s_Lines[5], "board error 1");
    // An empty level or no amount is refused with the same error type, nothing sent.
    const size_t asked = board.Queries().size() + board.QueryBodies().size();
    leaderboard->FetchTopScores(S(""), 3, Make<Bml::ServiceLeaderboard_FetchScoresSuccessCallback>("OnRanked", 1), onError);
    // Started without waiting for the call before. Both refusals give the same line, so their
    // order does not matter, and Hear(8) waits for the two together.
    leaderboard->FetchTopScores(S("7"), 0, Make<Bml::ServiceLeaderboard_FetchScoresSuccessCallback>("OnRanked", 1), onError);
    ASSERT_TRUE(Hear(8));
    EXPECT_EQ(Heard::s_Lines[6], "board error 1");
    EXPECT_EQ(Heard::s_Lines[7], "board error 1");
    EXPECT_EQ(board.Queries().size() + board.QueryBodies().size(), asked);
    // Each refused member throws its own text at once; its delegates are never called and
    // nothing reaches the service.
    auto* onRanked = Make<Bml::ServiceLeaderboard_FetchScoresSuccessCallback>("OnRanked", 1);
    // Real delegates are handed to the refused calls, so one called by mistake would leave a line
    // that the count at the end would notice.
    auto* onSubmitted = Make<Bml::ServiceLeaderboard_SubmitScoreSuccessCallback>("OnSubmitted", 0);
    const std::string nullText = "System.ArgumentNullException: null string";
    // Pairs each call with the exact text it must raise. A null list or score is named by its
    // native type and a null level is "null string", so the text also shows which argument was
    // refused.
    const std::pair<std::function<void()>, std::string> refused[] = {
        {[&] { leaderboard->FetchScores(nullptr, S("7"), onRanked, onError); },
         "System.ArgumentNullException: std::vector< std::string > const & type is null"},
        {[&] { leaderboard->FetchScores(ids, nullptr, onRanked, onError); }, nullText},
        {[&] { leaderboard->SubmitScore(nullptr, onSubmitted, onError); },
         "System.ArgumentNullException: bml::Leaderboard::Score const & type is null"},
        {[&] { leaderboard->SubmitScores(nullptr, onSubmitted, onError); },
         "System.ArgumentNullException: std::vector< bml::Leaderboard::Score > const & type is null"},
        {[&] { leaderboard->FetchScore(nullptr, Make<Bml::ServiceLeaderboard_FetchScoreSuccessCallback>("OnOwn", 1), onError); },
         nullText},
        {[&] { leaderboard->Matchmake(nullptr, 0, 1, onRanked, onError); }, nullText},
        {[&] { leaderboard->FetchTopScores(nullptr, 1, onRanked, onError); }, nullText},
    };
    // Adds up the three kinds of traffic the board records, so a request of any of them sent by a
    // refused call would raise the sum.
    const size_t sent = board.Submissions().size() + board.Queries().size() + board.QueryBodies().size();
    for (const auto& [call, expected] : refused)
        EXPECT_EQ(Describe(Raised(call)), expected);
    PumpFor(300);
    Bml::Cloud::Update();
    EXPECT_EQ(Heard::s_Lines.size(), 8u) << Heard::s_Lines.back();
    EXPECT_EQ(board.Submissions().size() + board.Queries().size() + board.QueryBodies().size(), sent);
    none->Dispose();
    ids->Dispose();
}

// Each code, reward and voucher operation binds its success and failure delegates to the
// slots of their own types: a delegate bound to another slot would fail its cast and never be
// heard, and a redeem's failure goes to its own callback, not to the general error callback.
// Consume and move are reached under both their names, each with both of its delegates.
TEST_F(ServiceCloud, CodeRewardAndVoucherResultsComeThroughTheirOwnSlots)
{
    const std::string accountId = LogIn();
    service->SetCatalog("Simulator",
                        R"([{"productId":"coins","productType":"CONSUMABLE","productToken":"tok-coins"}])");
    // Two vouchers, because Consume and ConsumeVoucher each use one up.
    service->AddVoucher(accountId, CloudVoucher{"v-1", "coins", true, "purchase", ""});
    service->AddVoucher(accountId, CloudVoucher{"v-2", "coins", true, "purchase", ""});
    service->AddCode("GOOD", "coins");
    // This rule can be delivered once, so the second delivery below fails with -42. The gift rule
    // is kept apart for sending to another account at the end.
    service->AddRewardRule("daily", "coins", 1, 120);
    service->AddRewardRule("gift", "coins", 1, 120);
    Bml::ServicePayment* payment = manager->GetPayment(S("Simulator"), S("com.example.game"));
    auto* onError = Make<Bml::ServicePayment_ErrorCallback>("OnFailure", 2);
    ASSERT_EQ(payment->Initialize(Make<Bml::ServicePayment_SuccessCallback>("OnToken", 1), onError,
                                  Make<Bml::ServicePayment_PurchaseStatusCallback>("OnStatus", 1)),
              0);
    ASSERT_TRUE(Hear(1));
    // The vouchers can be looked up only after the wallet has been fetched, so this comes before
    // voucherOf is used.
    ASSERT_EQ(payment->FetchWallet(Make<Bml::ServicePayment_SuccessCallback>("OnToken", 1), onError), 0);
    ASSERT_TRUE(Hear(2));
    Heard::s_Lines.clear();

    // One operation and the single line it must lead to. Failing operations are listed the same
    // way, since they start with 0 as well and their failure arrives as a line.
    struct Step
    {
        const char* what;
        std::function<int32_t()> start;
        std::string heard;
    };
    auto* onText = Make<Bml::ServicePayment_SuccessCallback>("OnToken", 1);
    auto* onRedeemed = Make<Bml::ServicePayment_RedeemCallback>("OnRedeemed", 2);
    auto* onRedeemFailed = Make<Bml::ServicePayment_RedeemErrorCallback>("OnRedeemFailed", 2);
    auto* onRule = Make<Bml::ServicePayment_RewardRuleVerifiedCallback>("OnRuleVerified", 2);
    auto* onDelivered = Make<Bml::ServicePayment_RewardRuleDeliveredCallback>("OnDelivered", 1);
    auto* onReported = Make<Bml::ServicePayment_RewardRuleReportedCallback>("OnReported", 1);
    auto* onConsumed = Make<Bml::ServicePayment_VoucherConsumedCallback>("OnConsumed", 1);
    auto* onConsumeFailed = Make<Bml::ServicePayment_ConsumeErrorCallback>("OnConsumeFailed", 2);
    // Finds a voucher by id and returns a copy that belongs to the caller, or null if the list has
    // no such id. The native list is refilled and shortened in place, so an element lent from it
    // would not last through the steps.
    const auto voucherOf = [&](const char* id)
    {
        Bml::PaymentVouchers* vouchers = payment->GetVouchers();
        for (int32_t i = 0; i < vouchers->get_Count(); ++i)
        {
            if (Managed::ToUtf8(vouchers->get_Item(i)->GetId()) == id)
                return vouchers->getitemcopy(i); // the list changes as vouchers are consumed
        }
        // The cast gives both returns of the lambda the same type, without which its return type
        // could not be deduced.
        return static_cast<Bml::Payment_Voucher*>(nullptr);
    };
    // Both copies are taken before the first step, because the steps that consume a voucher twice
    // still need the object when the list has lost it.
    Bml::Payment_Voucher* voucher = voucherOf("v-1");
    Bml::Payment_Voucher* second = voucherOf("v-2");
    ASSERT_NE(voucher, nullptr);
    ASSERT_NE(second, nullptr);
    // The order matters, as later steps build on earlier ones. GOOD is verified first, which does
    // not use it up, and then redeemed, so that a second redeem fails with -33. The daily rule is
    // delivered before it is over its limit, and each voucher is consumed before the repeat fails
    // with -14.
    const Step steps[] = {
        {"code verified", [&] { return payment->VerifyRewardCode(S("GOOD"), onText, onError); }, "token coins"},
        {"code unknown", [&] { return payment->VerifyRewardCode(S("NONE"), onText, onError); },
         "fail -31 Can't verify reward code"},
        {"redeemed", [&] { return payment->Redeem(S("GOOD"), onRedeemed, onRedeemFailed); }, "redeemed GOOD v"},
        {"redeemed twice", [&] { return payment->Redeem(S("GOOD"), onRedeemed, onRedeemFailed); },
         "redeem failed -33 GOOD"},
        {"rule verified", [&] { return payment->VerifyRewardRule(S("daily"), onRule, onError); }, "rule daily 0"},
        {"rule delivered", [&] { return payment->DeliverRewardRule(S("daily"), onDelivered, onError); }, "delivered"},
        {"rule delivered over its limit", [&] { return payment->DeliverRewardRule(S("daily"), onDelivered, onError); },
         "fail -42 Can't deliver reward rule ID"},
        {"rule reported", [&] { return payment->ReportRewardRule(S("daily"), onReported, onError); }, "reported"},
        {"voucher consumed", [&] { return payment->Consume(voucher, onConsumed, onConsumeFailed); }, "consumed v-1"},
        {"voucher consumed twice", [&] { return payment->Consume(voucher, onConsumed, onConsumeFailed); },
         "consume failed -14 v-1"},
        {"voucher consumed under the managed name",
         [&] { return payment->ConsumeVoucher(second, onConsumed, onConsumeFailed); }, "consumed v-2"},
        {"voucher consumed twice under the managed name",
         [&] { return payment->ConsumeVoucher(second, onConsumed, onConsumeFailed); }, "consume failed -14 v-2"},
    };
    for (const Step& step : steps)
    {
        // Cleared before the step starts, so index 0 is this step's answer and a line left by the
        // one before cannot satisfy Hear(1).
        Heard::s_Lines.clear();
        ASSERT_EQ(step.start(), 0) << step.what;
        ASSERT_TRUE(Hear(1)) << step.what;
        EXPECT_EQ(Heard::s_Lines[0], step.heard) << step.what;
    }

    // A wallet move from another signed-in account: done through the success slot with a text,
    // refused by the server through the move's own failure slot.
    Bml::ServiceIdentity* other = MakeManager()->GetIdentity();
    // The second account gives the wallet to move from, and its id is kept as the receiver of the
    // gift at the end.
    const std::string otherId = LogIn(other);
    auto* onMoveFailed = Make<Bml::ServicePayment_MoveErrorCallback>("OnMoveFailed", 2);
    const std::pair<const char*, std::function<int32_t()>> moves[] = {
        {"Move", [&] { return payment->Move(other, onText, onMoveFailed); }},
        {"MoveWallet", [&] { return payment->MoveWallet(other, onText, onMoveFailed); }},
    };
    for (const auto& [name, move] : moves)
    {
        // Cleared at the start of each round, because the round before leaves the path answering
        // 500 and the second name's success would fail on it.
        service->SetSwitch("/wallet/3.0/move", {});
        Heard::s_Lines.clear();
        ASSERT_EQ(move(), 0) << name;
        ASSERT_TRUE(Hear(1)) << name;
        EXPECT_EQ(Heard::s_Lines[0].rfind("token ", 0), 0u) << name << ": " << Heard::s_Lines[0];
        service->SetSwitch("/wallet/3.0/move", {.status = 500});
        Heard::s_Lines.clear();
        // The move is accepted again with 0. That the server refuses it is heard later, as code -9
        // through the type made for moves.
        ASSERT_EQ(move(), 0) << name;
        ASSERT_TRUE(Hear(1)) << name;
        EXPECT_EQ(Heard::s_Lines[0], "move failed -9") << name;
    }

    // A reward sent to another account: its voucher id through the success slot; an account
    // the server does not know through the general failure slot.
    Heard::s_Lines.clear();
    // The unknown account is tried first. The failed attempt does not use the gift rule up, as
    // sending it to a real account afterwards still works.
    ASSERT_EQ(payment->SendToAnotherAccount(S("gift"), S("nobody"), onText, onError), 0);
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Heard::s_Lines[0], "fail -40 ACCOUNT_NOT_FOUND");
    Heard::s_Lines.clear();
    ASSERT_EQ(payment->SendToAnotherAccount(S("gift"), S(otherId.c_str()), onText, onError), 0);
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Heard::s_Lines[0].rfind("token ", 0), 0u) << Heard::s_Lines[0];
    // The comparison before this passes for "token " with nothing after it, so the length is
    // checked as well: more than 6 characters means an id came along.
    EXPECT_GT(Heard::s_Lines[0].size(), std::string("token ").size()) << "the gift's voucher id";
    // voucherOf handed out copies that belong to the test, so it disposes them itself.
    voucher->Dispose();
    second->Dispose();
}

} // namespace
} // namespace BindingTest
