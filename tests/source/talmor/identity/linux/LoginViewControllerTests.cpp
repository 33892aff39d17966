// The login view controller against a recording listener: what each screen's buttons
// send, the remembered birth date and gender, and the help pages.

#include "Basalt/source/lang/Event.h"
#include "platform/uikit/ScreenPresenter.h"
#include "platform/uikit/Window.h"
#include "source/talmor/identity/LoginTexts.h"
#include "source/talmor/identity/linux/LoginViewController.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/source/talmor/identity/linux/LoginBubbles.h"
#include "tests/support/ShownScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{
class RecordingListener : public bml::QuillonViewEventListener
{
public:
    void handleButtonAction(int button) override { calls.push_back("button " + std::to_string(button)); }
    void handleLogin(const std::string& email, const std::string& password) override
    {
        calls.push_back("login " + email + " " + password);
    }
    void setBirthDay(int, int, int) override {}
    void handleRegister(const std::string& email, const std::string& password, int day, int month, int year,
                        const std::string& gender) override
    {
        calls.push_back("register " + email + " " + password + " " + std::to_string(day) + "." + std::to_string(month) +
                        "." + std::to_string(year) + " " + gender);
    }
    void handleRequestNewPassword(const std::string& email) override { calls.push_back("reset " + email); }
    void isPasswordMatchSpecification(const std::string& password) override { passwordChecks.push_back(password); }
    void isEmailMatchSpecification(const std::string& email) override { calls.push_back("check " + email); }
    void hide() override {}
    void showView(int) override {}
    void close() override {}
    void handleBack() override {}

    std::vector<std::string> calls;
    std::vector<std::string> passwordChecks;
};

class LoginController : public testing::Test
{
protected:
    void SetUp() override { UIKit::ScreenPresenter::Default().Reset(); }
    void TearDown() override
    {
        provider.reset();
        UIKit::ScreenPresenter::Default().Reset();
    }
    RecordingListener listener;
    std::unique_ptr<bml::LinuxLoginUIProvider> provider = std::make_unique<bml::LinuxLoginUIProvider>(&listener);
};

// The screen the controller presents now, as the given kind (null for another).
template <class Screen> Screen* shown()
{
    const UIKit::PresentedScreen* screen = UIKit::ScreenPresenter::Default().GetCurrent();
    return screen != nullptr ? dynamic_cast<Screen*>(screen->view) : nullptr;
}

TEST_F(LoginController, RegistrationSendsTheRememberedDateAndGender)
{
    provider->showView(bml::Register1);
    bml::SRegisterView1* page = shown<bml::SRegisterView1>();
    page->dayTextField->SetText("   9");
    page->monthTextField->SetText("   " + SUtils::monthArray()[10]);
    page->yearTextField->SetText("   2001");
    page->continueButton->SendTap();
    ASSERT_EQ(listener.calls, std::vector<std::string>{"register   9.11.2001 "});

    // Back on page 1 a month that matches no name keeps the one remembered.
    provider->showView(bml::Register1);
    EXPECT_EQ(shown<bml::SRegisterView1>()->monthTextField->GetText(), "   " + SUtils::monthArray()[10]);
    // Leaving by the question button reads the date, which the registration below reports.
    shown<bml::SRegisterView1>()->monthTextField->SetText("   Smarch");
    shown<bml::SRegisterView1>()->questionButton->SendTap();
    EXPECT_EQ(listener.calls.back(), "button 0");

    provider->showView(bml::Register2);
    bml::SRegisterView2* form = shown<bml::SRegisterView2>();
    form->emailTextField->SetText("kim@example.com");
    form->passwordTextField->SetText("1234567");
    form->registerButton->SendTap();
    EXPECT_EQ(listener.calls.size(), 2u) << "7 bytes are too short";
    form->passwordTextField->SetText("12345678");
    form->registerButton->SendTap();
    EXPECT_EQ(listener.calls.back(), "register kim@example.com 12345678 9.11.2001 male");
    EXPECT_TRUE(form->IsHidden());

    // Going back to page 2 keeps what was typed and the gender chosen.
    provider->showView(bml::Register2);
    shown<bml::SRegisterView2>()->gender_female_button->SendTap();
    provider->showView(bml::Register2);
    EXPECT_EQ(shown<bml::SRegisterView2>()->emailTextField->GetText(), "kim@example.com");
    EXPECT_EQ(shown<bml::SRegisterView2>()->gender_female_button->GetImage(UIKit::kControlStateNormal),
              "quillondata/images/identity/sorbet_gender_button_on");
    shown<bml::SRegisterView2>()->registerButton->SendTap();
    EXPECT_EQ(listener.calls.back(), "register kim@example.com 12345678 9.11.2001 female");
}

// A password is checked 2 s after its last keystroke, as it stands then: each keystroke
// restarts the wait, and a field edited down to nothing is not checked.
TEST_F(LoginController, APasswordIsCheckedTwoSecondsAfterItsLastKeystroke)
{
    lang::event::process(0.0F);
    provider->showView(bml::SignIn);
    UIKit::TextField* field = shown<bml::SSignInView>()->passwordTextField;
    field->Type("secret1");
    lang::event::process(1.5F);
    field->Type("2");
    lang::event::process(1.5F);
    EXPECT_TRUE(listener.passwordChecks.empty()) << "the second keystroke restarts the wait";
    lang::event::process(0.6F);
    EXPECT_EQ(listener.passwordChecks, std::vector<std::string>{"secret12"});
    lang::event::process(3.0F);
    EXPECT_EQ(listener.passwordChecks.size(), 1u) << "one check per wait";

    provider->showView(bml::Register2);
    UIKit::TextField* second = shown<bml::SRegisterView2>()->passwordTextField;
    second->SetText("");
    second->Type("x");
    second->DeleteBackward();
    lang::event::process(2.1F);
    EXPECT_EQ(listener.passwordChecks.size(), 1u) << "an emptied field";
    second->Type("longer-one");
    lang::event::process(2.1F);
    EXPECT_EQ(listener.passwordChecks, (std::vector<std::string>{"secret12", "longer-one"}));
    EXPECT_TRUE(listener.calls.empty()) << testing::PrintToString(listener.calls);
}

TEST_F(LoginController, ButtonsReportTheirActions)
{
    provider->showView(bml::SignIn);
    shown<bml::SSignInView>()->closeButton->SendTap();
    shown<bml::SSignInView>()->questionButton->SendTap();
    provider->showView(bml::ForgotPassword);
    shown<bml::SForgotPasswordView>()->emailTextField->SetText("  ");
    shown<bml::SForgotPasswordView>()->sendRequestButton->SendTap();
    EXPECT_EQ(bubbleText(*shown<bml::SForgotPasswordView>(), kEmailBubble), "Please enter a valid email address");
    shown<bml::SForgotPasswordView>()->emailTextField->SetText("lee@example.com");
    shown<bml::SForgotPasswordView>()->emailErrorButton->SetHidden(true);
    shown<bml::SForgotPasswordView>()->sendRequestButton->SendTap();
    provider->showView(bml::AccountNotVerified);
    UIKit::ScreenPresenter::Default().RunPending();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"button 1", "button 0", "reset lee@example.com", "button 2"}));
}

// On the screens the controller presents, the return key keeps the screen's own answer:
// the e-mail field passes the keyboard to the password field, which gives it up, and so
// does the reset page's only field.
TEST_F(LoginController, PresentedFormsPassTheKeyboardOnAtReturn)
{
    for (const int kind : {bml::SignIn, bml::Register2})
    {
        provider->showView(kind);
        UIKit::TextField* email = nullptr;
        UIKit::TextField* password = nullptr;
        if (auto* signIn = shown<bml::SSignInView>())
            std::tie(email, password) = std::make_pair(signIn->emailTextField, signIn->passwordTextField);
        else if (auto* account = shown<bml::SRegisterView2>())
            std::tie(email, password) = std::make_pair(account->emailTextField, account->passwordTextField);
        ASSERT_NE(email, nullptr) << kind;
        ASSERT_TRUE(email->BeginEditing());
        EXPECT_TRUE(email->PressReturn());
        EXPECT_FALSE(email->IsEditing()) << kind;
        EXPECT_TRUE(password->IsEditing()) << kind << ": the e-mail field hands the keyboard to the password";
        EXPECT_TRUE(password->PressReturn());
        EXPECT_FALSE(password->IsEditing()) << kind;
    }
    provider->showView(bml::ForgotPassword);
    UIKit::TextField* reset = shown<bml::SForgotPasswordView>()->emailTextField;
    ASSERT_TRUE(reset->BeginEditing());
    EXPECT_TRUE(reset->PressReturn());
    EXPECT_FALSE(reset->IsEditing());
}

// Continue with a date picker still open only closes the pickers; the next press sends the
// date. The reset page fills in the address it sent until the sign-in page comes up again.
TEST_F(LoginController, ContinueClosesAnOpenPickerFirstAndSignInForgetsTheResetAddress)
{
    provider->showView(bml::Register1);
    bml::SRegisterView1* page = shown<bml::SRegisterView1>();
    page->dayTextField->SetText("   3");
    page->monthTextField->SetText("   " + SUtils::monthArray()[0]);
    page->yearTextField->SetText("   1999");
    page->yearTextFieldpressed();
    ASSERT_FALSE(page->yearFieldPicker->IsHidden());
    page->continueButton->SendTap();
    EXPECT_TRUE(listener.calls.empty()) << testing::PrintToString(listener.calls);
    EXPECT_TRUE(page->dayFieldPicker->IsHidden() && page->monthFieldPicker->IsHidden() &&
                page->yearFieldPicker->IsHidden());
    page->continueButton->SendTap();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"register   3.1.1999 "});

    provider->showView(bml::ForgotPassword);
    shown<bml::SForgotPasswordView>()->emailTextField->SetText("lee@example.com");
    shown<bml::SForgotPasswordView>()->sendRequestButton->SendTap();
    provider->showView(bml::ForgotPassword);
    EXPECT_EQ(shown<bml::SForgotPasswordView>()->emailTextField->GetText(), "lee@example.com");
    provider->showView(bml::SignIn);
    provider->showView(bml::ForgotPassword);
    EXPECT_EQ(shown<bml::SForgotPasswordView>()->emailTextField->GetText(), "");
}

// The reset address and the month name lose the platform's white space at their ends: the
// Unicode spaces as well as the ASCII ones, and for the address every kind of line break.
TEST_F(LoginController, UnicodeBlanksAreTrimmedFromTheResetAddressAndTheMonth)
{
    provider->showView(bml::ForgotPassword);
    bml::SForgotPasswordView* page = shown<bml::SForgotPasswordView>();
    for (const char* blanks : {"  ", "\v\f", "\xC2\xA0", "\xE3\x80\x80", "\xE2\x80\xA8 \xC2\x85"})
    {
        page->emailErrorButton->SetHidden(true);
        page->emailTextField->SetText(blanks);
        page->sendRequestButton->SendTap();
        EXPECT_FALSE(page->emailErrorButton->IsHidden()) << testing::PrintToString(blanks);
    }
    EXPECT_TRUE(listener.calls.empty()) << testing::PrintToString(listener.calls);
    // A real address is sent as typed, blanks and all.
    page->emailErrorButton->SetHidden(true);
    page->emailTextField->SetText("\xE3\x80\x80lee@example.com ");
    page->sendRequestButton->SendTap();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"reset \xE3\x80\x80lee@example.com "});

    provider->showView(bml::Register1);
    bml::SRegisterView1* dates = shown<bml::SRegisterView1>();
    dates->dayTextField->SetText("   1");
    dates->monthTextField->SetText("\xC2\xA0" + SUtils::monthArray()[2] + "\t\xE3\x80\x80");
    dates->yearTextField->SetText("   2000");
    dates->continueButton->SendTap();
    EXPECT_EQ(listener.calls.back(), "register   1.3.2000 ");
}

// The logic's field errors reach their screen: the e-mail text by code, and the bubble and
// red field only once the screen's action was pressed and the field not edited since; a
// birth-date error marks the day and month fields; other fields show nothing.
TEST_F(LoginController, FieldErrorsOfTheLogicShowOnTheirScreen)
{
    const std::string errorBox = "quillondata/images/identity/sorbet_textbox_error";
    provider->showView(bml::Register2);
    bml::SRegisterView2* form = shown<bml::SRegisterView2>();
    provider->showError(bml::RegisterEmailField, bml::EmailTaken);
    EXPECT_FALSE(form->emailErrorButton->IsHidden());
    EXPECT_TRUE(bubble(*form, kEmailBubble)->IsHidden()) << "not pressed: the button only";
    EXPECT_EQ(bubbleText(*form, kEmailBubble), "This email address has already been registered");
    EXPECT_NE(form->emailTextField->GetBackgroundImage(), errorBox);
    form->emailTextField->SetText("kim@example.com");
    form->passwordTextField->SetText("12345678");
    form->registerButton->SendTap();
    provider->showError(bml::RegisterEmailField, bml::EmailTaken);
    EXPECT_FALSE(bubble(*form, kEmailBubble)->IsHidden());
    EXPECT_EQ(form->emailTextField->GetBackgroundImage(), errorBox);

    provider->showError(bml::RegisterPasswordField, bml::PasswordTooShort);
    EXPECT_FALSE(form->passwordErrorButton->IsHidden());
    EXPECT_TRUE(form->passwordTooltipButton->IsHidden());
    EXPECT_EQ(bubbleText(*form, kRegisterPasswordBubble), "Password must contain at least 8 characters");
    EXPECT_NE(form->passwordTextField->GetBackgroundImage(), errorBox) << "the e-mail error took the press";
    form->registerButton->SendTap();
    provider->showError(bml::RegisterPasswordField, bml::PasswordTooShort);
    EXPECT_EQ(form->passwordTextField->GetBackgroundImage(), errorBox);

    // An edit after the press takes the press back.
    form->registerButton->SendTap();
    form->emailTextField->Type("x");
    EXPECT_TRUE(form->emailErrorButton->IsHidden()) << "editing clears the error";
    provider->showError(bml::RegisterEmailField, bml::EmailInvalid);
    EXPECT_EQ(bubbleText(*form, kEmailBubble), "Please enter a valid email address");
    EXPECT_TRUE(bubble(*form, kEmailBubble)->IsHidden());

    // The reset page puts the address it sent back into its field.
    provider->showView(bml::ForgotPassword);
    bml::SForgotPasswordView* reset = shown<bml::SForgotPasswordView>();
    reset->emailTextField->SetText("lee@example.com");
    reset->sendRequestButton->SendTap();
    reset->emailTextField->SetText("typed over");
    provider->showError(bml::ForgotPasswordEmailField, bml::EmailNotFound);
    EXPECT_EQ(bubbleText(*reset, kEmailBubble), "Email address not found");
    EXPECT_FALSE(bubble(*reset, kEmailBubble)->IsHidden());
    EXPECT_EQ(reset->emailTextField->GetBackgroundImage(), errorBox);
    EXPECT_EQ(reset->emailTextField->GetText(), "lee@example.com");

    const std::string dateError = "quillondata/images/identity/sorbet_datemonthyear_button_error";
    for (const int field : {bml::BirthDayField, bml::BirthMonthField})
    {
        provider->showView(bml::Register1);
        bml::SRegisterView1* dates = shown<bml::SRegisterView1>();
        provider->showError(field, 0);
        EXPECT_EQ(dates->dayTextField->GetBackgroundImage(), dateError) << field;
        EXPECT_EQ(dates->monthTextField->GetBackgroundImage(), dateError) << field;
        EXPECT_NE(dates->yearTextField->GetBackgroundImage(), dateError) << field;
    }

    provider->showView(bml::SignIn);
    bml::SSignInView* signIn = shown<bml::SSignInView>();
    for (const int field : {bml::BirthYearField, bml::OtherPasswordField})
        provider->showError(field, bml::EmailTaken);
    EXPECT_TRUE(signIn->emailErrorButton->IsHidden());
    EXPECT_TRUE(signIn->passwordErrorButton->IsHidden());
    provider->showError(bml::SignInEmailField, bml::EmailInvalid);
    EXPECT_EQ(bubbleText(*signIn, kEmailBubble), "Please enter a valid email address");
    EXPECT_FALSE(signIn->emailErrorButton->IsHidden());
}

// Kinds 1 and 4 and those past 14 leave the presented screen as it is; a network failure
// before any action button was pressed shows nothing either, and both ways of showing a
// view present the same screens.
TEST_F(LoginController, ViewKindsWithoutAScreenLeaveThePresentedOneUp)
{
    provider->showView(bml::SignIn);
    bml::SSignInView* page = shown<bml::SSignInView>();
    ASSERT_NE(page, nullptr);
    for (const int kind : {1, 4, 15, 40, static_cast<int>(bml::NoNetworkConnectivity)})
    {
        provider->showView(kind);
        provider->refreshView(kind);
        EXPECT_EQ(shown<bml::SSignInView>(), page) << kind;
        EXPECT_FALSE(page->IsHidden()) << kind;
    }
    provider->refreshView(bml::ForgotPassword);
    EXPECT_NE(shown<bml::SForgotPasswordView>(), nullptr);
    EXPECT_TRUE(page->IsHidden()) << "the sign-in page went down first";
    EXPECT_TRUE(listener.calls.empty());
}

// The address sent from the sign-in page names the account on the message screens, and a
// sign-in page made again shows the last e-mail error the logic reported.
TEST_F(LoginController, MessageScreensNameTheAddressAndTheSignInPageKeepsItsEmailError)
{
    provider->showView(bml::SignIn);
    shown<bml::SSignInView>()->emailTextField->SetText("kim@example.com");
    shown<bml::SSignInView>()->passwordTextField->SetText("12345678");
    shown<bml::SSignInView>()->signInButton->SendTap();
    ASSERT_EQ(listener.calls, std::vector<std::string>{"login kim@example.com 12345678"});

    provider->showView(bml::AccountNotVerified);
    auto* notVerified = shown<bml::SAccountNotVerifiedView>();
    ASSERT_NE(notVerified, nullptr);
    EXPECT_EQ(notVerified->verificationEmail->GetText(), "kim@example.com");

    provider->showView(bml::ThanksForRegistering);
    auto* thanks = shown<bml::SThanksForRegisteringView>();
    ASSERT_NE(thanks, nullptr);
    EXPECT_EQ(thanks->registrationEmail->GetText(), "kim@example.com");
    const UIKit::Color colour = thanks->registrationEmail->GetTextColor();
    EXPECT_EQ((std::vector<float>{colour.r, colour.g, colour.b}), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(thanks->registrationEmail->GetTextAlignment(), UIKit::TextAlignment::kCenter);

    provider->showView(bml::SignIn);
    provider->showError(bml::SignInEmailField, bml::EmailNotFound);
    provider->showView(bml::SignIn);
    bml::SSignInView* again = shown<bml::SSignInView>();
    EXPECT_FALSE(again->emailErrorButton->IsHidden());
    EXPECT_EQ(bubbleText(*again, kEmailBubble), "Email address not found");
    EXPECT_EQ(again->emailTextField->GetText(), "kim@example.com");
}

TEST_F(LoginController, HelpPagesShowTheirPictureAndText)
{
    struct Case
    {
        int kind;
        const char* image;
        const char* text;
        bool okButton;
    };
    const Case cases[] = {
        {bml::Help1, "save_online", "Save scores, stars and achievements online!", false},
        {bml::Help2, "tp_help_sync", "Continue playing on another device!", false},
        {bml::Help3, "powerup_help", "Use the same characters and credits on your iPhone, iPod touch and iPad!", true},
    };
    for (const Case& c : cases)
    {
        provider->showView(c.kind);
        const UIKit::PresentedScreen* screen = UIKit::ScreenPresenter::Default().GetCurrent();
        ASSERT_NE(screen, nullptr);
        auto* info = dynamic_cast<bml::SInfoView*>(screen->view);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->imageView->GetImageName(), std::string("quillondata/images/identity/") + c.image);
        EXPECT_EQ(info->label->GetText(), c.text);
        EXPECT_EQ(info->nextButton->GetImage(UIKit::kControlStateNormal),
                  c.okButton ? "quillondata/images/identity/button_ok" : "");
    }
}

TEST_F(LoginController, EditingAFieldMovesTheScreenUpAndBackBy50Points)
{
    provider->showView(bml::SignIn);
    bml::SSignInView* page = shown<bml::SSignInView>();
    const float y = page->GetFrame().origin.y;
    ASSERT_TRUE(page->emailTextField->BeginEditing());
    EXPECT_EQ(page->GetFrame().origin.y, y - 50.0F);
    page->emailTextField->EndEditing();
    EXPECT_EQ(page->GetFrame().origin.y, y);

    // A re-created sign-in page shows the remembered password error with the fixed text.
    page->emailTextField->SetText("kim@example.com");
    page->passwordTextField->SetText("123456789");
    page->signInButton->SendTap();
    provider->showError(bml::SignInPasswordField, 0);
    provider->showView(bml::SignIn);
    EXPECT_FALSE(shown<bml::SSignInView>()->passwordErrorButton->IsHidden());
    EXPECT_EQ(bubbleText(*shown<bml::SSignInView>(), kSignInPasswordBubble), "Wrong password");
}


// With a running application the screens and their backdrop come up over the view of the
// first window's root controller, even while another window holds the key.
class LoginControllerOnScreen : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        HeadlessAppTest::SetUp();
        UIKit::ScreenPresenter::Default().Reset();
    }
    void TearDown() override
    {
        UIKit::ScreenPresenter::Default().Reset();
        HeadlessAppTest::TearDown();
    }
};

TEST_F(LoginControllerOnScreen, ScreensComeUpOverTheFirstWindowsRootController)
{
    ShownScreen game;
    KeyWindowOver other(UIKit::kWindowLevelNormal);
    RecordingListener listener;
    auto provider = std::make_unique<bml::LinuxLoginUIProvider>(&listener);
    provider->showView(bml::Register1);
    const bml::SRegisterView1* page = shown<bml::SRegisterView1>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetSuperview(), &game.rootView);
    ASSERT_EQ(game.rootView.GetSubviews().size(), 2u) << "the backdrop, then the screen";
    EXPECT_EQ(game.rootView.GetSubviews().back(), page);
    EXPECT_TRUE(other.rootView.GetSubviews().empty());
    provider.reset();
    EXPECT_TRUE(game.rootView.GetSubviews().empty()) << "closing takes the screen and its backdrop away";
}

} // namespace
