// The login screens driven like a user against the cloud stand-in: sign-in with its field
// checks and the delayed e-mail check, registration, password reset, the guest upgrade,
// the not-verified and network-failure screens, and closing.

#include "Basalt/source/lang/Event.h"
#include "platform/uikit/ScreenPresenter.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/identity/LoginProviders.h"
#include "source/talmor/identity/LoginTexts.h"
#include "source/talmor/identity/linux/LoginViewController.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"
#include "tests/source/talmor/identity/linux/LoginBubbles.h"

#include <gtest/gtest.h>

namespace
{
// The tests reach a screen through open(), act on its fields and buttons through shown(), then let
// PumpUntil run until the service's answer has changed the screen or added to outcomes. Screen
// pointers are good for one presentation: when the logic brings a screen up again it can be a new
// object, so shown() has to be called anew after such a step.
class LoginScreens : public IdentityStandInTest
{
protected:
    void SetUp() override
    {
        // Screens another test left up would be found by shown() and current(), so the shared
        // presenter is emptied first. The login screens are registered last, so nothing in the
        // base set-up can replace them.
        UIKit::ScreenPresenter::Default().Reset();
        IdentityStandInTest::SetUp();
        scripted.reset();
        bml::registerLoginScreens();
    }
    void TearDown() override
    {
        identity.reset();
        // The time-out is static and outlives the fixture. One test here sets it to 300, which
        // would otherwise carry over to the tests after it.
        bml::Cloud::setDefaultTimeout(0);
        IdentityStandInTest::TearDown();
        UIKit::ScreenPresenter::Default().Reset();
    }

    // View 0 leads to the first registration page, Identity::SignInView to the sign-in page. The
    // outcome of the whole login, not of a single attempt, arrives later in outcomes.
    void open(int view)
    {
        identity->loginWithUI(view, Success(), Failure());
    }

    // The screen presented now, as the given kind (null for another).
    template <class Screen> static Screen* shown()
    {
        const UIKit::PresentedScreen* screen = UIKit::ScreenPresenter::Default().GetCurrent();
        return screen != nullptr ? dynamic_cast<Screen*>(screen->view) : nullptr;
    }

    // Gives "" when no screen is up, which is how a test sees that the login has closed.
    std::string current() const
    {
        const UIKit::PresentedScreen* screen = UIKit::ScreenPresenter::Default().GetCurrent();
        return screen != nullptr ? screen->name : std::string();
    }

    // Replaces the field's text the way a user would: the new text goes in through Type, as
    // keystrokes, and it is these that clear a shown error and restart the delayed check.
    static void type(UIKit::TextField* field, const std::string& text)
    {
        field->BeginEditing();
        field->SetText("");
        field->Type(text);
    }

    // Lets the delayed checks' clock run on by the given seconds.
    static void wait(float seconds) { lang::event::process(seconds); }

    // The platform's screens, with the interface they talk to kept in ui.
    void keepInterface()
    {
        // Must run before open(), since the factory is what fills ui. The screens are the same
        // ones; the factory merely notes the listener on its way to them.
        bml::LoginUIProvider::setFactory(
            [this](bml::QuillonViewEventListener* listener)
            {
                ui = listener;
                return new bml::LinuxLoginUIProvider(listener);
            });
    }

    // Counts the checks the service has received since the test began, so a test compares against
    // a count taken earlier.
    size_t emailChecks() const { return service->Bodies("/identity/2.0/tpid/validate/email").size(); }

    // Null until keepInterface() has run and a login has made its provider.
    bml::QuillonViewEventListener* ui = nullptr;
};

TEST_F(LoginScreens, SignInChecksTheFieldsThenSignsIn)
{
    CloudAccount record;
    record.email = "ann@example.com";
    record.password = "correct-horse";
    record.nickName = "Ann";
    service->AddAccount(record);

    open(bml::Identity::SignInView);
    ASSERT_EQ(current(), "SSignInView");
    bml::SSignInView* view = shown<bml::SSignInView>();

    // Both fields are empty here, and the e-mail is the one reported. The password's message
    // follows at the next press, once an address is in.
    view->signInButton->SendTap();
    EXPECT_FALSE(bubble(*view, kEmailBubble)->IsHidden());
    EXPECT_EQ(bubbleText(*view, kEmailBubble), "Please enter your email address");
    EXPECT_EQ(view->emailTextField->GetBackgroundImage(), "quillondata/images/identity/sorbet_textbox_error");
    type(view->emailTextField, "ann@example.com");
    EXPECT_TRUE(view->emailErrorButton->IsHidden()) << "editing clears the error";
    view->signInButton->SendTap();
    EXPECT_EQ(bubbleText(*view, kSignInPasswordBubble), "Please enter a password");
    EXPECT_EQ(current(), "SSignInView") << "nothing was sent";

    // The e-mail check runs 2 s after the last keystroke, once.
    const size_t before = emailChecks();
    // The last "m" comes 1.5 s in and restarts the wait. After another 1.5 s, 3 s have passed
    // since the first text but just 1.5 s since the last key, so no check is due; 0.6 s more makes
    // 2.1 s and the check goes out.
    type(view->emailTextField, "nobody@example.co");
    wait(1.5F);
    view->emailTextField->Type("m");
    wait(1.5F);
    EXPECT_EQ(emailChecks(), before);
    wait(0.6F);
    ASSERT_TRUE(PumpUntil([&] { return !view->emailErrorButton->IsHidden(); }));
    EXPECT_EQ(emailChecks(), before + 1);
    // The sign-in button was pressed earlier, with the password empty, but typing since then has
    // taken that press back.
    EXPECT_TRUE(bubble(*view, kEmailBubble)->IsHidden()) << "a check alone shows only the error button";

    // A wrong password after pressing sign-in: the bubble and red fields.
    type(view->emailTextField, "ann@example.com");
    type(view->passwordTextField, "wrong-one");
    view->signInButton->SendTap();
    EXPECT_EQ(current(), "SProgressView");
    // The first wait ends when the progress screen has given way to sign-in, the second when the
    // error is on it, so the test doesn't presume that both happen at once. The view is fetched
    // again in between because the old pointer belongs to the earlier screen.
    ASSERT_TRUE(PumpUntil([&] { return current() == "SSignInView"; }));
    view = shown<bml::SSignInView>();
    ASSERT_TRUE(PumpUntil([&] { return !bubble(*view, kSignInPasswordBubble)->IsHidden(); }));
    EXPECT_EQ(bubbleText(*view, kSignInPasswordBubble), "Wrong password");
    EXPECT_EQ(view->passwordTextField->GetBackgroundImage(), "quillondata/images/identity/sorbet_textbox_error");
    EXPECT_EQ(view->emailTextField->GetText(), "ann@example.com") << "the typed address survives the new screen";

    type(view->passwordTextField, "correct-horse");
    view->signInButton->SendTap();
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    // A single "ok" also shows that the refused password was not reported to the caller: the login
    // stayed open for another try.
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    EXPECT_EQ(current(), "") << "every screen is down";
    EXPECT_EQ(identity->getNickName(), "Ann");
}

TEST_F(LoginScreens, UnknownAddressAfterPressingSignInShowsTheBubble)
{
    open(bml::Identity::SignInView);
    type(shown<bml::SSignInView>()->emailTextField, "nobody@example.com");
    type(shown<bml::SSignInView>()->passwordTextField, "whatever1");
    shown<bml::SSignInView>()->signInButton->SendTap();
    // The name is compared first because shown() is null while the progress screen is up; swapping
    // the two conditions would dereference null.
    ASSERT_TRUE(PumpUntil([&] { return current() == "SSignInView" && !shown<bml::SSignInView>()->emailErrorButton->IsHidden(); }));
    bml::SSignInView* view = shown<bml::SSignInView>();
    EXPECT_EQ(bubbleText(*view, kEmailBubble), "Email address not found");
    EXPECT_FALSE(bubble(*view, kEmailBubble)->IsHidden());
    EXPECT_EQ(view->emailTextField->GetBackgroundImage(), "quillondata/images/identity/sorbet_textbox_error");
}

TEST_F(LoginScreens, RegistrationCollectsTheDateThenTheAccount)
{
    open(0);
    ASSERT_EQ(current(), "SRegisterView1");
    bml::SRegisterView1* page = shown<bml::SRegisterView1>();
    page->continueButton->SendTap();
    EXPECT_EQ(page->dayTextField->GetBackgroundImage(), "quillondata/images/identity/sorbet_datemonthyear_button_error");
    EXPECT_EQ(current(), "SRegisterView1");

    // The first press on a field opens its picker and the second closes it; with a picker open,
    // Continue would just close it and stay on the page. Rows count from 0: row 3 is day 4, row 6
    // is month 7 and row 90 is 1990, hence the birthday "1990-7-4" below, without padding zeros.
    page->dayTextFieldpressed();
    page->dayFieldPicker->Pick(3);
    page->dayTextFieldpressed();
    page->monthTextFieldpressed();
    page->monthFieldPicker->Pick(6);
    page->monthTextFieldpressed();
    page->yearTextFieldpressed();
    page->yearFieldPicker->Pick(90);
    page->yearTextFieldpressed();
    page->continueButton->SendTap();
    ASSERT_EQ(current(), "SRegisterView2");

    bml::SRegisterView2* form = shown<bml::SRegisterView2>();
    type(form->emailTextField, "fresh@example.com");
    // Seven characters, one short of the least length, so the form keeps it and the service
    // receives no registration.
    type(form->passwordTextField, "seven77");
    form->registerButton->SendTap();
    EXPECT_EQ(bubbleText(*form, kRegisterPasswordBubble), "Password must contain at least 8 characters");
    EXPECT_FALSE(bubble(*form, kRegisterPasswordBubble)->IsHidden());
    EXPECT_TRUE(form->passwordTooltipButton->IsHidden());
    EXPECT_TRUE(service->Bodies("/identity/2.0/tpid/register").empty());

    type(form->passwordTextField, "password1");
    // Without this tap the form would send "male", so the "female" below proves that the choice
    // gets through.
    form->gender_female_button->SendTap();
    form->registerButton->SendTap();
    ASSERT_TRUE(PumpUntil([&] { return current() == "SThanksForRegisteringView"; }));
    const auto bodies = service->Bodies("/identity/2.0/tpid/register");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].at("birthday"), "1990-7-4");
    EXPECT_EQ(bodies[0].at("gender"), "female");

    // With no responder the batch player closes the thanks screen as a user would.
    UIKit::ScreenPresenter::Default().RunPending();
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
}

TEST_F(LoginScreens, ForgottenPasswordAndTheMessageScreens)
{
    // This account has no password set: it serves the reset, and later a sign-in that times out
    // before any password could matter.
    CloudAccount known;
    known.email = "known@example.com";
    service->AddAccount(known);
    CloudAccount late;
    late.email = "late@example.com";
    late.password = "password9";
    late.verified = false;
    service->AddAccount(late);

    keepInterface();
    open(bml::Identity::SignInView);
    ASSERT_NE(ui, nullptr);
    // A network failure shows its screen only after an action button was pressed.
    ui->showView(bml::NoNetworkConnectivity);
    EXPECT_EQ(current(), "SSignInView");
    // The link is a label, so it is tapped by position: its bounds are converted to the root
    // view's coordinates and the tap lands 2 points inside the corner.
    UIKit::View& root = UIKit::ScreenPresenter::Default().RootView();
    const UIKit::Rect link =
        shown<bml::SSignInView>()->forgotPasswordLabel->ConvertRectToView(shown<bml::SSignInView>()->forgotPasswordLabel->GetBounds(), &root);
    UIKit::Tap(root, {link.origin.x + 2, link.origin.y + 2});
    ASSERT_EQ(current(), "SForgotPasswordView");
    bml::SForgotPasswordView* reset = shown<bml::SForgotPasswordView>();
    reset->sendRequestButton->SendTap();
    EXPECT_EQ(bubbleText(*reset, kEmailBubble), "Please enter your email address");
    type(reset->emailTextField, "known@example.com");
    reset->sendRequestButton->SendTap();
    ASSERT_TRUE(PumpUntil([&] { return current() == "SPasswordResetConfirmationView"; }));

    // The not-verified account gets its screen with the address.
    ui->showView(bml::SignIn);
    type(shown<bml::SSignInView>()->emailTextField, "late@example.com");
    type(shown<bml::SSignInView>()->passwordTextField, "password9");
    shown<bml::SSignInView>()->signInButton->SendTap();
    ASSERT_TRUE(PumpUntil([&] { return current() == "SAccountNotVerifiedView"; }));

    // A sign-in that cannot reach the service.
    ui->showView(bml::SignIn);
    // The reply is held back 2000 ms, so the time-out of 300 runs out first and the attempt counts
    // as a network failure. This time the failure gets its screen, because the sign-in button was
    // pressed.
    bml::Cloud::setDefaultTimeout(300);
    service->SetSwitch("/identity/3.0/tpid/login", {.delayMilliseconds = 2000});
    type(shown<bml::SSignInView>()->emailTextField, "known@example.com");
    type(shown<bml::SSignInView>()->passwordTextField, "password1");
    shown<bml::SSignInView>()->signInButton->SendTap();
    ASSERT_TRUE(PumpUntil([&] { return current() == "SNetworkFailureView"; }));
    service->SetSwitch("/identity/3.0/tpid/login", {});

    // Cancel: the back button, then the sign-in screen's close button.
    UIKit::ScreenPresenter::Default().RunPending();
    ASSERT_EQ(current(), "SSignInView");
    shown<bml::SSignInView>()->closeButton->SendTap();
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    // rfind from position 0 matches at the start alone, so this tests the prefix and leaves the
    // rest of the message open. Being the first outcome, it also shows that the failed sign-ins
    // before it were not reported.
    EXPECT_EQ(outcomes.front().rfind("fail 1 ", 0), 0u) << outcomes.front();
}

TEST_F(LoginScreens, GuestIsUpgradedThroughTheScreens)
{
    identity->login(0, Success(), Failure());
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    // Signs a guest in by hand and hands its tokens to the identity, so the screens open with a
    // guest already present. The public id is read now, to compare after the upgrade.
    std::unique_ptr<bml::Tokens> guest(bml::Guest("", "", "", "").login(identity->getIdentityBase()));
    identity->getIdentityLevel2()->fetchUserProfile(guest->accessToken);
    identity->getIdentityLevel2()->updateTokens(*guest);
    const std::string guestPublicId = identity->getPublicAccountId();
    // Without this the wait at the end would be satisfied at once by the first login's outcome.
    outcomes.clear();

    open(0);
    bml::SRegisterView1* page = shown<bml::SRegisterView1>();
    // Fills the fields directly in the form the page reads, three blanks before the value, without
    // going through the pickers. Month names count from 0, so index 2 is month 3.
    page->dayTextField->SetText("   2");
    page->monthTextField->SetText("   " + SUtils::monthArray()[2]);
    page->yearTextField->SetText("   1980");
    page->continueButton->SendTap();
    ASSERT_EQ(current(), "SRegisterView2");
    type(shown<bml::SRegisterView2>()->emailTextField, "guest@example.com");
    type(shown<bml::SRegisterView2>()->passwordTextField, "password1");
    shown<bml::SRegisterView2>()->registerButton->SendTap();
    ASSERT_TRUE(PumpUntil([&] { return current() == "SThanksForRegisteringView"; }));
    // The same form that registers a new account goes to the upgrade address when a guest is
    // signed in.
    EXPECT_EQ(service->Bodies("/identity/3.0/guest/upgrade").size(), 1u);
    UIKit::ScreenPresenter::Default().RunPending();
    ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, std::vector<std::string>{"ok"});
    // The guest's account itself was upgraded: a newly registered one would have another id.
    EXPECT_EQ(identity->getPublicAccountId(), guestPublicId);
}

} // namespace
