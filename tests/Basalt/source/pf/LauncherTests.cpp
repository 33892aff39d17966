// The launcher: URLs handed to xdg-open as one argument, what is refused or recorded
// without a display, program tests and the mail sheet's outcomes.

#include "Basalt/source/pf/Launcher.h"

#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/support/ScriptedLauncher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
namespace fs = std::filesystem;

// The URL opener and the mail composer are process-wide. Tests install their own, and TearDown
// removes both while the application still exists, so none reaches the next test.
class LauncherTest : public HeadlessAppTest
{
protected:
    void TearDown() override
    {
        UIKit::InstallURLOpener(nullptr);
        UIKit::InstallMailComposer(nullptr);
        HeadlessAppTest::TearDown();
    }
};

// A stand-in for xdg-open that writes its argument count and arguments to a file.
struct FakeXdgOpen
{
    FakeXdgOpen()
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("zz-launcher-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        program = folder / "fake-xdg-open";
        output = folder / "arguments";
        std::ofstream script(program);
        // The script writes to a ".part" file and then renames it. WaitForArguments takes the
        // existence of the final file as its signal, so it must not appear before it is complete.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << output.string() << ".part\"\nmv \""
               << output.string() << ".part\" \"" << output.string() << "\"\n";
        // Closing writes out the buffered text, so the program is complete before it can be
        // started.
        script.close();
        fs::permissions(program, fs::perms::owner_all);
    }
    ~FakeXdgOpen() { fs::remove_all(folder); }
    std::string WaitForArguments() const
    {
        // The opener does not wait for the program, so this polls for up to 3000 * 10 ms, which is
        // 30 seconds. After that the file cannot be opened and the text returned is empty, so the
        // caller's comparison fails.
        for (int i = 0; i < 3000 && !fs::exists(output); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path folder, program, output;
};

TEST_F(LauncherTest, AURLWithQuotesAndBlanksReachesXdgOpenAsOneArgument)
{
    FakeXdgOpen fake;
    // The application is headless, so the display has to be declared present or the URL would only
    // be recorded.
    UIKit::InstallURLOpener(std::make_shared<UIKit::XdgURLOpener>(UIKit::XdgURLOpener::Options{
        .program = fake.program.string(), .display = UIKit::XdgURLOpener::Options::Display::kPresent}));
    // A shell would split this at the blanks, end the command at the semicolon and run the $( )
    // part.
    const std::string url = "https://example.com/a b?q=\"x\"&r='y'; touch /tmp/zz-never $(id)";
    pf::Launcher launcher;
    EXPECT_TRUE(launcher.openURL(url));
    // The first line is the argument count and the second the argument itself, so the URL arrived
    // whole and unchanged.
    EXPECT_EQ(fake.WaitForArguments(), "1\n" + url + "\n");
}

TEST_F(LauncherTest, WithoutADisplayOrForOtherSchemesURLsAreRecordedNotOpened)
{
    // Stands ready so that a program started by mistake would leave its output file behind.
    FakeXdgOpen fake;
    auto headless =
        std::make_shared<UIKit::XdgURLOpener>(UIKit::XdgURLOpener::Options{.program = fake.program.string()});
    UIKit::InstallURLOpener(headless);
    pf::Launcher launcher;
    // The application runs headless, so there is no display for xdg-open.
    EXPECT_FALSE(launcher.openURL("https://example.com/"));
    EXPECT_FALSE(launcher.canOpenProgram("https", ""));

    auto windowed = std::make_shared<UIKit::XdgURLOpener>(UIKit::XdgURLOpener::Options{
        .program = fake.program.string(), .display = UIKit::XdgURLOpener::Options::Display::kPresent});
    UIKit::InstallURLOpener(windowed);
    // Here a display is present, so it is the URL itself that is refused. The first two are well
    // formed with a scheme that is not opened, and are recorded. The last two, one without a
    // scheme and one with a line break, are neither opened nor recorded.
    EXPECT_FALSE(launcher.openURL("file:///etc/passwd"));
    EXPECT_FALSE(launcher.openURL("talmor://level/1"));
    EXPECT_FALSE(launcher.openURL("not a url"));
    EXPECT_FALSE(launcher.openURL("https://example.com/\nsecond"));

    EXPECT_EQ(headless->GetRecorded(), std::vector<std::string>{"https://example.com/"});
    EXPECT_EQ(windowed->GetRecorded(), (std::vector<std::string>{"file:///etc/passwd", "talmor://level/1"}));
    // A program started by mistake runs on its own, so it gets a moment to write its file before
    // the file is found missing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(fake.output));
}

TEST_F(LauncherTest, CanOpenProgramTestsTheSchemeWithItsVariant)
{
    // Keeps the URLs the system is asked about.
    struct AskingOpener : ScriptedURLOpener
    {
        bool CanOpenURL(const std::string& url) const override
        {
            tested.push_back(url);
            return ScriptedURLOpener::CanOpenURL(url);
        }
        // Mutable because CanOpenURL is const and still has to note the question.
        mutable std::vector<std::string> tested;
    };
    auto opener = std::make_shared<AskingOpener>();
    // "abc" alone is not listed, so the scheme with its variant and the bare scheme give different
    // answers.
    opener->schemes = {"abc-hd", "xyz"};
    UIKit::InstallURLOpener(opener);
    pf::Launcher launcher;
    EXPECT_TRUE(launcher.canOpenProgram("abc", "hd"));
    EXPECT_FALSE(launcher.canOpenProgram("abc", ""));
    EXPECT_TRUE(launcher.canOpenProgram("xyz", ""));
    EXPECT_EQ(opener->tested, (std::vector<std::string>{"abc-hd://open", "abc://open", "xyz://open"}));
}

// Keeps each result, so a test sees how often the delegate was told as well as what it was told.
class RecordingLauncherDelegate : public LauncherDelegate
{
public:
    void onMailComposeFinished(int result) override { results.push_back(result); }
    std::vector<int> results;
};

TEST_F(LauncherTest, TheMailSheetsOutcomeBecomesAMailResult)
{
    // One way a mail sheet can end, and the result the delegate should hear for it.
    struct Case
    {
        UIKit::MailComposeResult result;
        bool error;
        int expected;
    };
    // An error wins over the sheet's own result: kSent with an error becomes MAIL_ERROR. Without
    // an error only kSent counts as sent, so a saved draft and a failed mail are both
    // MAIL_NOT_SENT.
    const Case cases[] = {
        {UIKit::MailComposeResult::kSent, false, LauncherDelegate::MAIL_SENT},
        {UIKit::MailComposeResult::kSent, true, LauncherDelegate::MAIL_ERROR},
        {UIKit::MailComposeResult::kCancelled, false, LauncherDelegate::MAIL_NOT_SENT},
        {UIKit::MailComposeResult::kSaved, false, LauncherDelegate::MAIL_NOT_SENT},
        {UIKit::MailComposeResult::kFailed, false, LauncherDelegate::MAIL_NOT_SENT},
    };
    auto composer = std::make_shared<ScriptedMailComposer>();
    UIKit::InstallMailComposer(composer);
    pf::Launcher launcher;
    RecordingLauncherDelegate delegate;
    for (const Case& c : cases)
    {
        ASSERT_TRUE(launcher.sendEmail("friend@example.com", "Hello", "<b>hi</b>", &delegate));
        ASSERT_TRUE(composer->Finish(c.result, c.error));
        // back() needs an entry, so a missing report ends the test here.
        ASSERT_FALSE(delegate.results.empty());
        EXPECT_EQ(delegate.results.back(), c.expected);
    }
    // One launcher served all the sheets in turn, and each gave exactly one report.
    EXPECT_EQ(delegate.results.size(), std::size(cases));
    const UIKit::MailDraft& draft = composer->drafts.back();
    EXPECT_EQ(draft.toRecipients, std::vector<std::string>{"friend@example.com"});
    EXPECT_EQ(draft.subject, "Hello");
    EXPECT_EQ(draft.body, "<b>hi</b>");
    EXPECT_TRUE(draft.bodyIsHTML);
}

TEST_F(LauncherTest, MailWithoutAnAccountOrADelegateReportsNothing)
{
    pf::Launcher launcher;
    RecordingLauncherDelegate delegate;
    EXPECT_FALSE(launcher.sendEmail("a@example.com", "s", "b", &delegate)); // the default: no account
    // Gives a delayed report the chance to arrive before its absence is checked.
    Pump();
    EXPECT_TRUE(delegate.results.empty());

    auto composer = std::make_shared<ScriptedMailComposer>();
    UIKit::InstallMailComposer(composer);
    // The delegate is optional: the sheet opens and finishes without one.
    ASSERT_TRUE(launcher.sendEmail("a@example.com", "s", "b", nullptr));
    EXPECT_TRUE(composer->Finish(UIKit::MailComposeResult::kSent));
    {
        // The launcher goes while its sheet is still up. Finishing the sheet afterwards works, but
        // the delegate is not told, although it is still alive.
        pf::Launcher shortLived;
        ASSERT_TRUE(shortLived.sendEmail("a@example.com", "s", "b", &delegate));
    }
    EXPECT_TRUE(composer->Finish(UIKit::MailComposeResult::kSent));
    EXPECT_TRUE(delegate.results.empty());
}
} // namespace
