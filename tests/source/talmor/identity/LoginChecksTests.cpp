// The login interface's local logic with a scripted provider (views, buttons, birth dates,
// passwords, analytics), the local input checks, languages and the friend-list parser.

#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/identity/JsonFriendListParser.h"
#include "source/talmor/identity/LoginTexts.h"
#include "source/talmor/identity/LoginUI.h"
#include "source/talmor/identity/RegistrationValidator.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/identity/ScriptedLoginProvider.h"
#include "tests/support/AnalyticsRecords.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <tuple>

namespace
{

// The least identity the interface can be built on: it has no parent object, and a demand for a
// login surfaces as an exception instead of starting one.
class OfflineAccount : public bml::IdentityLevel2
{
public:
    OfflineAccount() : IdentityLevel2(nullptr) {}
    std::string getRefreshTokenKey() override { return "offline"; }
    void throwLoginRequired() override { throw bml::TalmorLoginRequiredException("offline"); }
};

// Builds one interface per test over a scratch data folder and a fixed registry key. What the
// interface does is read from three places: the scripted provider's calls, the analytics lines,
// and the two counters its callbacks raise.
class LoginInterface : public testing::Test
{
protected:
    void SetUp() override
    {
        savedData = io::getAppDataPath();
        // The folder and the key are in place before the interface is constructed, and TearDown
        // restores them only once it is gone.
        io::setAppDataPath(MakeTestTempDir("login-ui"));
        util::RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x11));
        lang::analytics::addListener(&analytics);
        identity = new OfflineAccount();
        ui = std::make_unique<bml::QuillonLoginUI>(
            identity.get(),
            [this](bml::Tokens* tokens)
            {
                // The callback owns the tokens it is given. A null completion adds 100 instead of
                // 1, so the counter tells the two kinds apart.
                completions += tokens != nullptr ? 1 : 100;
                delete tokens;
            },
            [this] { ++closes; }, 0);
    }
    void TearDown() override
    {
        // The interface was given a bare pointer to the identity, so it has to go before the
        // reference that keeps the identity alive.
        ui.reset();
        identity = nullptr;
        lang::analytics::removeListener(&analytics);
        util::RegistryAccessor::resetKey();
        io::setAppDataPath(savedData);
    }

    // Constructed before SetUp runs and destroyed after TearDown, so the scripted provider covers
    // the interface's whole life.
    ScriptedLoginProvider::Scope scope;
    AnalyticsRecords analytics;
    lang::Ptr<OfflineAccount> identity;
    std::unique_ptr<bml::QuillonLoginUI> ui;
    int completions = 0;
    int closes = 0;
    std::string savedData;
};

TEST_F(LoginInterface, RegisterViewIsShownAsStepOneAndBecomesHome)
{
    // Register is an alias the interface resolves: asked for it, the provider gets view 2 and
    // analytics names Register1.
    ui->displayView(bml::Register);
    EXPECT_EQ(ScriptedLoginProvider::last(), "show 2");
    EXPECT_EQ(analytics.lines.back(), "IDEvent Message=Register1 Type=ShowView");

    ui->displayView(bml::ConnectingToNetwork);
    EXPECT_EQ(ScriptedLoginProvider::last(), "show 12");
    // The count stays at one: the overlay is shown but reports no view of its own.
    EXPECT_EQ(analytics.lines.size(), 1u);
    ui->displayView(4);
    EXPECT_EQ(analytics.lines.size(), 1u) << "view 4 reports nothing";

    // Under the overlay the step stays current (its help button leads to help), and step
    // one is home (back from help returns there).
    ui->displayView(bml::Register);
    ui->displayView(bml::ConnectingToNetwork);
    ui->handleButtonAction(bml::TopLeftButton);
    EXPECT_EQ(ScriptedLoginProvider::last(), "show " + std::to_string(bml::Help1)) << "the overlay never becomes current";
    ui->handleBack();
    EXPECT_EQ(ScriptedLoginProvider::last(), "show 2");
}

// The rows are not independent, because the home view carries over from one to the next. Row one
// makes sign-in home, so the last help page returns there. Row five moves to step one, so the
// forgotten-password and reset-mail rows that follow go home to Register1. Reordering the rows
// changes what they should expect.
TEST_F(LoginInterface, ButtonsAndBackFollowTheViewTable)
{
    struct Step
    {
        int view;
        int button; // -1: back
        int expected;
    };
    const Step steps[] = {
        {bml::SignIn, bml::TopLeftButton, bml::Help1},
        {bml::Help1, bml::BottomRightButton, bml::Help2},
        {bml::Help2, bml::BottomRightButton, bml::Help3},
        {bml::Help3, bml::BottomRightButton, bml::SignIn},
        {bml::Register2, bml::TopLeftButton, bml::Register1},
        {bml::ForgotPassword, bml::TopLeftButton, bml::Register1},
        {bml::PasswordResetEmailSent, -1, bml::Register1},
        {bml::Help2, -1, bml::Register1},
        {bml::SignIn, bml::ForgotPasswordLink, bml::ForgotPassword},
        {bml::SignIn, bml::ShowRegisterView, bml::Register1},
        {bml::ConnectingToNetwork + 1, bml::BottomRightButton, bml::Register1},
    };
    for (const Step& step : steps)
    {
        ui->showView(step.view);
        if (step.button < 0)
            ui->handleBack();
        else
            ui->handleButtonAction(step.button);
        EXPECT_EQ(ScriptedLoginProvider::shown(), step.expected) << step.view << " " << step.button;
    }
    EXPECT_EQ(closes, 0);
}

// The cells that close the interface or do nothing, and those that lead home from views
// the table above does not start from. Each row starts with the sign-in view as home.
TEST_F(LoginInterface, OtherButtonAndBackCellsCloseGoHomeOrDoNothing)
{
    using Calls = std::vector<std::string>;
    // Sign-in is view 0, so going home from any row here reads as "show 0".
    const Calls home{"show 0"};
    const Calls closed{"hide"};
    struct Step
    {
        int view;
        int button; // -1: back
        Calls calls;
    };
    const Step steps[] = {
        {4, bml::TopLeftButton, {"show 9"}},
        {bml::RegistrationFailure, bml::TopLeftButton, {"show 2"}},
        {bml::NoNetworkConnectivity, bml::TopLeftButton, home},
        {bml::Help1, bml::TopLeftButton, {}},
        {bml::ThanksForRegistering, bml::TopLeftButton, {}},
        {bml::AccountNotVerified, bml::TopLeftButton, {}},
        {bml::RegistrationFailure, bml::BottomRightButton, closed},
        {bml::ForgotPassword, bml::BottomRightButton, home},
        {bml::AccountNotVerified, bml::BottomRightButton, home},
        {bml::SignIn, bml::BottomRightButton, {}},
        {bml::Register2, bml::BottomRightButton, {}},
        {bml::SignIn, 4, {}},
        {bml::Register2, 5, {}},
        {bml::SignIn, -1, closed},
        {bml::Register1, -1, closed},
        {bml::Register2, -1, {"show 2"}},
        {bml::NoNetworkConnectivity, -1, home},
        {bml::AccountNotVerified, -1, home},
        {bml::RegistrationFailure, -1, closed},
    };
    int expectedCloses = 0;
    for (const Step& step : steps)
    {
        // Showing sign-in first resets home, which the previous row may have moved; this keeps the
        // rows independent of their order.
        ui->showView(bml::SignIn);
        ui->showView(step.view);
        // Drops the two shows made above, leaving only the calls the button or back step causes.
        ScriptedLoginProvider::calls().clear();
        if (step.button < 0)
            ui->handleBack();
        else
            ui->handleButtonAction(step.button);
        EXPECT_EQ(ScriptedLoginProvider::calls(), step.calls) << step.view << " " << step.button;
        // The closed callback is posted, not called directly, so it has to be pumped before the
        // counter is compared.
        bml::Cloud::update();
        // The counter is never reset, so the expected value grows with it. Four rows expect only
        // "hide", which leaves it at 4 after the last row.
        expectedCloses += step.calls == closed ? 1 : 0;
        EXPECT_EQ(closes, expectedCloses) << step.view << " " << step.button;
    }
    // Closing must not pass for a finished login: even a completion with null tokens would show
    // here.
    EXPECT_EQ(completions, 0);
}

TEST_F(LoginInterface, ClosingHidesAndCallsTheClosedCallbackOnce)
{
    ui->showView(bml::Help2);
    ui->handleButtonAction(bml::TopRightButton);
    EXPECT_EQ(ScriptedLoginProvider::last(), "hide");
    EXPECT_EQ(analytics.lines.back(), "Identity: Hide view");
    EXPECT_EQ(closes, 0) << "delivered through the pump";
    bml::Cloud::update();
    EXPECT_EQ(closes, 1);
    // A second pass finds nothing left to deliver, which shows that the callback was posted once.
    bml::Cloud::update();
    EXPECT_EQ(closes, 1);

    // Back on the thanks view confirms, as its button does: hidden as a completed login.
    ui->showView(bml::ThanksForRegistering);
    ui->handleBack();
    EXPECT_EQ(ScriptedLoginProvider::last(), "hide");
    // Only the letter case separates this line from the one for closing: "hide view" marks a
    // completed login, "Hide view" a close. The closed callback stays at one call for the same
    // reason.
    EXPECT_EQ(analytics.lines.back(), "Identity: hide view");
    bml::Cloud::update();
    EXPECT_EQ(closes, 1);

    // The views' hide is a close.
    ui->showView(bml::SignIn);
    ui->hide();
    EXPECT_EQ(ScriptedLoginProvider::last(), "hide");
    EXPECT_EQ(analytics.lines.back(), "Identity: Hide view");
    bml::Cloud::update();
    EXPECT_EQ(closes, 2);

    // An interface destroyed before the pump runs drops what it posted.
    ui->close();
    // The close above has already posted its callback. Destroying the interface before the pass
    // must cancel it, so the counter stays at 2.
    ui.reset();
    bml::Cloud::update();
    EXPECT_EQ(closes, 2);
}

TEST_F(LoginInterface, BirthDatesAreCheckedAndUnderAgeBlocksRegistration)
{
    // Kept in a process of its own because the refusal provoked below stays in force, and must not
    // reach other tests.
    InOwnProcess([&] {
        struct Case
        {
            int day, month, year;
            std::vector<std::string> marks;
        };
        // A day the month lacks marks fields 12 and 13: 1900 is no leap year, being divisible by
        // 100 but not by 400, and April has 30 days. A zero day with a good month marks 12 alone.
        // Three zeros mark 14 as well, and the order of the marks counts.
        const Case invalid[] = {
            {29, 2, 1900, {"error 12 7", "error 13 7"}},           {29, 2, 2015, {"error 12 7", "error 13 7"}},
            {31, 4, 2000, {"error 12 7", "error 13 7"}},           {0, 5, 2000, {"error 12 7"}},
            {0, 0, 0, {"error 14 7", "error 12 7", "error 13 7"}},
        };
        for (const Case& c : invalid)
        {
            ScriptedLoginProvider::calls().clear();
            ui->setBirthDay(c.day, c.month, c.year);
            EXPECT_EQ(ScriptedLoginProvider::calls(), c.marks) << c.day << "." << c.month << "." << c.year;
        }
        // Both are leap years: 2000 through the rule of 400, 2012 through the rule of 4.
        EXPECT_TRUE(bml::QuillonLoginUI::isValidDate(29, 2, 2000));
        EXPECT_TRUE(bml::QuillonLoginUI::isValidDate(29, 2, 2012));

        const std::time_t now = std::time(nullptr);
        std::tm today{};
        localtime_r(&now, &today);
        // The edge of the age limit: someone whose thirteenth birthday is today is old enough. The
        // month in tm counts from 0 and the year from 1900, hence the additions.
        EXPECT_FALSE(bml::QuillonLoginUI::isUnderMinimumAge(today.tm_mday, today.tm_mon + 1, today.tm_year + 1900 - 13));
        std::tm tomorrow = today;
        tomorrow.tm_mday += 1;
        // Carries a day past the end of the month into the next one, such as 32 January into 1
        // February. Thirteen years before tomorrow is one day short of the age.
        std::mktime(&tomorrow);
        EXPECT_TRUE(
            bml::QuillonLoginUI::isUnderMinimumAge(tomorrow.tm_mday, tomorrow.tm_mon + 1, tomorrow.tm_year + 1900 - 13));

        ui->setBirthDay(4, 7, 1990);
        EXPECT_EQ(ScriptedLoginProvider::shown(), bml::Register2);
        // The accepted date is reported before the change of view, which adds the last line, so it
        // stands second from the end.
        EXPECT_EQ(analytics.lines[analytics.lines.size() - 2], "IDEvent Message=setBirthDay Type=UserAction");

        // A birth on 1 January five years back gives an age of five on whatever day the test runs,
        // well under the limit.
        ui->setBirthDay(1, 1, today.tm_year + 1900 - 5);
        EXPECT_EQ(ScriptedLoginProvider::shown(), bml::RegistrationFailure);
        // Starts over from sign-in to show that the refusal is remembered: the link that leads to
        // step one now ends at the refusal.
        ui->showView(bml::SignIn);
        ui->handleButtonAction(bml::ShowRegisterView);
        EXPECT_EQ(ScriptedLoginProvider::shown(), bml::RegistrationFailure);
        EXPECT_EQ(analytics.lines.back(), "IDEvent Message=RegistrationFailure Type=ShowView");
        // Step one became home although the refusal was shown in its place: going home from
        // another view leads to the refusal again, not to the sign-in view.
        ui->handleButtonAction(bml::ForgotPasswordLink);
        ui->handleButtonAction(bml::TopLeftButton);
        EXPECT_EQ(ScriptedLoginProvider::shown(), bml::RegistrationFailure);

        // Once refused, an adult's date is refused too and reports no accepted birth date;
        // an invalid one still only marks its fields.
        const size_t reported = analytics.lines.size();
        ScriptedLoginProvider::calls().clear();
        ui->setBirthDay(4, 7, 1990);
        EXPECT_EQ(ScriptedLoginProvider::calls(), std::vector<std::string>{"show 6"});
        // Exactly one new line, the one for the view. An accepted date would have added a
        // setBirthDay line too.
        EXPECT_EQ(analytics.lines.size(), reported + 1);
        EXPECT_EQ(analytics.lines.back(), "IDEvent Message=RegistrationFailure Type=ShowView");
        ScriptedLoginProvider::calls().clear();
        // The date is validated before the refusal is looked at, so a zero day marks its field and
        // shows no view.
        ui->setBirthDay(0, 5, 2000);
        EXPECT_EQ(ScriptedLoginProvider::calls(), std::vector<std::string>{"error 12 7"});
    });
}

// The same password is marked on a different field in each view, and a short one also gets a
// different code: 19 with 6 on sign-in, 17 with 4 on registration. An empty password has code 5 in
// all three views tried. Each failure is followed by the overall "password bad".
TEST_F(LoginInterface, PasswordsAreMarkedByView)
{
    struct Case
    {
        int view;
        std::string password;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {bml::SignIn, "12345", {"error 19 6", "password bad"}},
        {bml::Register2, "12345", {"error 17 4", "password bad"}},
        {bml::SignIn, "", {"error 19 5", "password bad"}},
        {bml::Register2, "", {"error 17 5", "password bad"}},
        {bml::ForgotPassword, "", {"error 23 5", "password bad"}},
        {bml::SignIn, "12345678", {"password ok"}},
    };
    for (const Case& c : cases)
    {
        ui->showView(c.view);
        ScriptedLoginProvider::calls().clear();
        // The verdict is read from the provider's calls, since those are what the player's view
        // reacts to.
        ui->isPasswordMatchSpecification(c.password);
        EXPECT_EQ(ScriptedLoginProvider::calls(), c.calls) << c.view << " '" << c.password << "'";
    }
}

TEST(RegistrationChecks, LocalEmailRulesRejectWithoutARequest)
{
    LogRecords records;
    lang::log::addListener(&records);
    // 250 + 6 + 1 = 257 bytes, one more than the longest address that gets past the length check.
    const std::string tooLong = std::string(250, 'a') + "@b.com" + "x";
    // The second value is the log line expected, and none where it is empty: a missing or overlong
    // address is turned down silently. In the structure lines -1 stands for a character not found:
    // "a@bcom" has its at sign at 1 and no dot. "a.b@com" has both, but the dot at 1 comes before
    // the at sign at 3.
    const std::pair<std::string, std::string> rejected[] = {
        {"", ""},
        {tooLong, ""},
        {"abcd ef@x.com", "Invalid email char found -   at 4"},
        {"@a.com", "atOffset(0) > dotOffset-(2)"},
        {"a@bcom", "atOffset(1) > dotOffset-(-1)"},
        {"a.b@com", "atOffset(3) > dotOffset-(1)"},
        // 256 bytes is not too long: it reaches the structure check.
        {std::string(256, 'a'), "atOffset(-1) > dotOffset-(-1)"},
    };
    for (const auto& [email, line] : rejected)
    {
        // Cleared for each address, so a line logged for an earlier one can't satisfy the check.
        records.records.clear();
        // A null identity: a request would crash, so none may be made.
        EXPECT_EQ(isEmailValid(nullptr, email), 1) << email;
        if (line.empty())
        {
            EXPECT_TRUE(records.records.empty()) << email;
        }
        else
        {
            EXPECT_TRUE(records.contains(line)) << email;
        }
    }
    // The listener is a local object and must be unregistered before it goes out of scope.
    lang::log::removeListener(&records);

    // Results are 0 for accepted, 1 for too short and 2 for empty. Length is counted in bytes: the
    // last password is four accented letters of two bytes each in UTF-8, which makes the required
    // 8.
    const std::pair<std::string, int> passwords[] = {
        {"", 2}, {"1234567", 1}, {"12345678", 0}, {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 0}};
    for (const auto& [password, result] : passwords)
        EXPECT_EQ(isPasswordValid(password), result);
}

TEST(LoginLanguage, LocaleMapsTheLanguageCodes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"pt_BR", "pt_BR"}, {"zh_CN", "zh_CN"}, {"zh_TW", "zh_TW"}, {"de", "de"}, {"en-GB", "en-GB"}};
    for (const auto& [language, locale] : cases)
    {
        selectLoginLanguage(language);
        EXPECT_EQ(getLoginLocale(), locale) << language;
    }
    EXPECT_EQ(localizedLoginText("talmor_id_month_feb", "Feb"), "Feb") << "no table: the default";
    // The automatic choice is the device's first preferred language.
    const char* languages = std::getenv("LANGUAGE");
    // Copied, because setenv may invalidate the pointer getenv returned. Whether the variable
    // existed at all is kept in the pointer's nullness, so the end of the loop can remove it again
    // rather than leave it empty.
    const std::string savedLanguages = languages != nullptr ? languages : "";
    // Only the first entry of the colon-separated list counts: "pt:en" gives pt_BR and "de:pt"
    // gives de. A script tag is mapped to a region, "zh-Hans" to zh_CN.
    for (const auto& [list, language, locale] :
         {std::tuple{"pt:en", "", "pt_BR"}, std::tuple{"de:pt", "auto", "de"}, std::tuple{"zh-Hans", "", "zh_CN"}})
    {
        setenv("LANGUAGE", list, 1);
        selectLoginLanguage(language);
        EXPECT_EQ(getLoginLocale(), locale) << list;
    }
    if (languages != nullptr)
        setenv("LANGUAGE", savedLanguages.c_str(), 1);
    else
        unsetenv("LANGUAGE");

    const std::string savedResources = io::getResourcePath();
    const std::string resources = MakeTestTempDir("login-texts");
    io::createDirectory(resources + "/quillondata/de.lproj", 1);
    // A small table with the two things a plain line reader would trip over: a comment, and
    // escaped quotes inside a value.
    std::ofstream(resources + "/quillondata/de.lproj/Localizable.strings")
        << "/* months */\n\"talmor_id_month_feb\" = \"Febr.\";\n\"quote\" = \"a \\\"b\\\"\";\n";
    io::setResourcePath(resources);
    selectLoginLanguage("de");
    // Put back before any lookup, yet the lookups below still find the German texts: the table is
    // read when the language is selected, not when a text is asked for.
    io::setResourcePath(savedResources);
    EXPECT_EQ(localizedLoginText("talmor_id_month_feb", "Feb"), "Febr.");
    EXPECT_EQ(localizedLoginText("quote", ""), "a \"b\"");
    // The month list counts from 0, so index 1 is February, and it takes its names from the same
    // table.
    EXPECT_EQ(SUtils::monthArray()[1], "Febr.");
    // The table has no entry for March, so the caller's default is returned even though a table is
    // loaded.
    EXPECT_EQ(localizedLoginText("talmor_id_month_mar", "Mar"), "Mar");
    // The chosen language outlives the test, so the German table is replaced here.
    selectLoginLanguage("en");
    const SUtils::Rect placed = SUtils::centerFrame({0, 0, 200, 300}, 320, 568, true, true);
    EXPECT_EQ(placed.y, 134);
    EXPECT_EQ(placed.x, 0);
}

// The first lookup picks the device's first preferred language only when none was chosen;
// each case runs in a fresh process, before any lookup.
TEST(LoginLanguage, TheFirstLookupKeepsALanguageChosenBefore)
{
    const std::string resources = MakeTestTempDir("first-lookup");
    io::createDirectory(resources + "/quillondata/de.lproj", 1);
    std::ofstream(resources + "/quillondata/de.lproj/Localizable.strings") << "\"greeting\" = \"Hallo\";\n";
    // Without a choice the device's "de" loads the table and gives "Hallo". With "fr" chosen first
    // there is no table for it, so the default "Hello" comes back; a lookup that overrode the
    // choice would give "Hallo".
    for (const bool chooseFirst : {false, true})
    {
        SCOPED_TRACE(chooseFirst);
        InOwnProcess(
            [&]
            {
                // Changes the child process only, so neither the variable nor the resource path
                // has to be restored.
                setenv("LANGUAGE", "de", 1);
                io::setResourcePath(resources);
                if (chooseFirst)
                    selectLoginLanguage("fr");
                EXPECT_EQ(localizedLoginText("greeting", "Hello"), chooseFirst ? "Hello" : "Hallo");
                EXPECT_EQ(getLoginLocale(), chooseFirst ? "fr" : "de");
            });
    }
}

// Which axis is centred depends on both flags. A phone is centred on y in portrait and on x in
// landscape, a tablet on both in portrait and on neither in landscape. An axis that is not centred
// keeps its position: the tablet in portrait gets (768 - 200) / 2 = 284 and (1024 - 300) / 2 =
// 362, while the phone in portrait keeps x at 10.
TEST(LoginScreens, FramesAreCentredByOrientationAndDeviceOnWholePoints)
{
    struct Case
    {
        SUtils::Rect frame;
        float width, height;
        bool portrait, phone;
        SUtils::Rect expected;
    };
    const Case cases[] = {
        {{10, 20, 200, 300}, 320, 568, true, true, {10, 134, 200, 300}},
        {{10, 20, 200, 300}, 768, 1024, true, false, {284, 362, 200, 300}},
        {{10, 20, 200, 300}, 568, 320, false, true, {184, 20, 200, 300}},
        {{10, 20, 200, 300}, 1024, 768, false, false, {10, 20, 200, 300}},
        // (568 - 301) / 2 = 133.5: the frame grows to cover whole points.
        {{0, 0, 201, 301}, 320, 568, true, true, {0, 133, 201, 302}},
    };
    for (const Case& c : cases)
    {
        const SUtils::Rect out = SUtils::centerFrame(c.frame, c.width, c.height, c.portrait, c.phone);
        // Compared as lists, so a failure prints all four numbers of both frames.
        EXPECT_EQ(std::vector<float>({out.x, out.y, out.width, out.height}),
                  std::vector<float>({c.expected.x, c.expected.y, c.expected.width, c.expected.height}))
            << c.portrait << c.phone;
    }
}

TEST(FriendListParser, ReadsFriendsAndAbandonsTheListOnAnyBadFriend)
{
    // Each friend covers a different case: one with a network entry that lacks its networkId, one
    // with a name and picture of its own, and one with no networks at all.
    const std::vector<bml::User> users = parseUsers(R"({"socialFriends":[
        {"id":"p1","socialNetworks":[{"networkId":"11","provider":"facebook"},
                                     {"networkId":"t","provider":"twitter"},{"provider":"facebook"}]},
        {"id":"p2","socialNetworks":[{"networkId":"w","provider":"sinaweibo",
                                      "socialAttributes":{"name":"Wei","avatarUrl":"w.png"}}]},
        {"id":"p3"}]})");
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[0].accountId + " " + users[1].accountId + " " + users[2].accountId, "p1 p2 p3");
    // The third entry has a provider but no networkId and is skipped; the friend and the other two
    // entries are kept.
    ASSERT_EQ(users[0].socialNetworkProfiles.size(), 2u);
    EXPECT_EQ(users[0].socialNetworkProfiles[0].socialNetwork, bml::User::Facebook);
    EXPECT_EQ(users[0].socialNetworkProfiles[1].uid, "t");
    // No picture came with this entry, so its address is derived from the network and the id.
    EXPECT_EQ(users[0].socialNetworkProfiles[0].avatarUrl, bml::socialPictureUrl(bml::User::Facebook, "11"));
    // A provider the parser does not map is still kept with its uid, but as None and without a
    // picture address.
    EXPECT_EQ(users[0].socialNetworkProfiles[1].socialNetwork, bml::User::None);
    EXPECT_EQ(users[0].socialNetworkProfiles[1].avatarUrl, "");
    ASSERT_EQ(users[1].socialNetworkProfiles.size(), 1u);
    EXPECT_EQ(users[1].socialNetworkProfiles[0].socialNetwork, bml::User::Weibo);
    EXPECT_EQ(users[1].socialNetworkProfiles[0].uid, "w");
    EXPECT_EQ(users[1].socialNetworkProfiles[0].name, "Wei");
    EXPECT_EQ(users[1].socialNetworkProfiles[0].avatarUrl, "w.png") << "the friend's own picture wins";
    EXPECT_TRUE(users[2].socialNetworkProfiles.empty());

    LogRecords records;
    lang::log::addListener(&records);
    // The middle friend has no id, and that costs the whole list, including the good friends
    // before and after it. It is logged once, not once per friend.
    EXPECT_TRUE(parseUsers("{\"socialFriends\":[{\"id\":\"a\"},{\"x\":1},{\"id\":\"c\"}]}").empty());
    EXPECT_EQ(records.records.size(), 1u);
    EXPECT_TRUE(parseUsers("not json").empty());
    ASSERT_EQ(records.records.size(), 2u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix check;
    // whatever follows the prefix is left open.
    EXPECT_EQ(records.records[1].message.rfind("Exception while parsing JSON: not json - error: Parsing JSON failed!", 0),
              0u)
        << records.records[1].message;
    EXPECT_EQ(records.records[1].level, lang::log::LEVEL_WARNING);
    EXPECT_STREQ(records.records[1].function, "parseUsers");
    EXPECT_EQ(records.records[1].tag, "");
    // Valid JSON with a list of the wrong type, or with no list, is simply no friends: the record
    // count below is still 2, so neither is logged.
    EXPECT_TRUE(parseUsers("{\"socialFriends\":5}").empty());
    EXPECT_TRUE(parseUsers("{}").empty());
    EXPECT_EQ(records.records.size(), 2u);
    lang::log::removeListener(&records);
}

} // namespace
