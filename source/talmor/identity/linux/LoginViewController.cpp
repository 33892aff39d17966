/*
 * Drives the login interface: it creates screens, shows one at a time over a dimmed background,
 * checks what the user enters and passes it to a listener. LinuxLoginUIProvider receives screen
 * and error numbers and forwards them to QuillonLoginUIImplWrapper, which owns the screens. Button
 * handlers do not switch screens themselves; they report to the listener, which answers through
 * showView and showError. m_QuillonView, the current screen, decides by its type where errors and
 * images go, and the "pressed" flags record whether an error answers a submit or a check made
 * while typing. Entered values are kept in members, so a newly built screen can be filled again.
 */
#include "source/talmor/identity/linux/LoginViewController.h"

#include "Basalt/source/lang/Log.h"
#include "platform/uikit/ScreenPresenter.h"
#include "source/talmor/identity/LoginTexts.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace bml
{

namespace
{
// The format should hold at most one %s, since a single string is passed along, empty by default.
// File and line in the log entry are those of this helper, not of its caller.
void controllerLog(const char* format, const std::string& value = std::string())
{
    lang::log::log("Identity/LoginView", __FILE__, "QuillonLoginUIImplWrapper", __LINE__, lang::log::LEVEL_DEBUG, format,
                   value.c_str());
}

std::string controllerText(const char* key, const char* defaultText)
{
    return localizedLoginText(key, defaultText);
}

std::string controllerImage(const char* name)
{
    return SUtils::pathToImage() + name;
}

// Translation keys, each paired with the default text that is passed along with it; a key and its
// text should be changed together.
constexpr const char* kEmailRequired = "talmor_id_validate_email_required";
constexpr const char* kEmailRequiredText = "Please enter your email address";
constexpr const char* kEmailInvalid = "talmor_id_validate_email_invalid";
constexpr const char* kEmailInvalidText = "Please enter a valid email address";
constexpr const char* kPasswordRequired = "talmor_id_validate_password_required";
constexpr const char* kPasswordRequiredText = "Please enter a password";
constexpr const char* kPasswordHelp = "talmor_id_password_help_text";
constexpr const char* kPasswordHelpText = "Password must contain at least 8 characters";
constexpr const char* kWrongPassword = "talmor_id_wrong_password";
constexpr const char* kWrongPasswordText = "Wrong password";
} // namespace

// Prepares the dimmed background and the timers but shows nothing yet. The frame is built from the
// longer and the shorter side, so it does not depend on how the device reports its size: 1920 by
// 1080 gives 1080 wide and 1920 high when portrait is supported, and 1920 by 1080 otherwise.
QuillonLoginUIImplWrapper::QuillonLoginUIImplWrapper() : m_Background(std::make_unique<UIKit::Control>())
{
    const UIKit::DeviceTraits& traits = UIKit::ScreenPresenter::Default().traits;
    const float longSide = std::max(traits.screenSize.width, traits.screenSize.height);
    const float shortSide = std::min(traits.screenSize.width, traits.screenSize.height);
    m_Background->SetFrame(traits.supportsPortrait ? UIKit::MakeRect(0, 0, shortSide, longSide)
                                                   : UIKit::MakeRect(0, 0, longSide, shortSide));
    m_Background->SetBackgroundColor(UIKit::Color{0, 0, 0, 0.5F});
    m_Background->SetHidden(true);
    // The callbacks hold a bare this pointer, which is why the destructor stops both timers.
    m_EmailTimer.setCallback([this] { isEmailValid(); });
    m_PasswordTimer.setCallback([this] { isPasswordValid(); });
}

// The order matters. The listener goes first so that nothing triggered by the teardown reaches it.
// hideView still needs the screens, and ending an edit can start a field animation, so the
// animation is cancelled after it. Only then are the screens destroyed, because the animation
// works on one of them.
QuillonLoginUIImplWrapper::~QuillonLoginUIImplWrapper()
{
    m_Listener = nullptr;
    hideView();
    m_EmailTimer.stop();
    m_PasswordTimer.stop();
    m_FieldAnimation.Cancel();
    m_Screens.clear();
    m_Background.reset();
}

// Hands the screen over to m_Screens and returns a plain pointer for wiring. Screens stay in that
// list after being hidden, so members such as m_SignInView and the pointers captured in close
// actions remain valid until the controller is destroyed. The pointer is read before the move,
// which leaves the unique_ptr empty.
template <class T> T* QuillonLoginUIImplWrapper::keep(std::unique_ptr<T> screen)
{
    T* raw = screen.get();
    m_Screens.push_back(std::move(screen));
    return raw;
}

// Makes the screen current and puts it on display. The background is added to the root before the
// screen so that the screen lies on top of it. closeAsUser tells the presenter how to dismiss the
// screen as the user would; most callers pass a tap on one of the screen's buttons.
void QuillonLoginUIImplWrapper::showQuillonView(UIKit::View* screen, std::function<void()> closeAsUser)
{
    m_QuillonView = screen;
    m_Background->SetHidden(false);
    screen->SetHidden(false);
    UIKit::View& root = UIKit::ScreenPresenter::Default().RootView();
    root.AddSubview(m_Background.get());
    root.AddSubview(screen);
    // The presenter is given the class name along with the screen; a view that is not a
    // LoginScreen gets an empty name.
    const auto* named = dynamic_cast<const LoginScreen*>(screen);
    UIKit::ScreenPresenter::Default().ScreenShown(screen, named != nullptr ? named->className() : std::string(),
                                                  std::move(closeAsUser));
}

// Hides the current screen and the background and ends text entry. m_QuillonView is not reset, so
// handlers that look at the current screen's type still find the hidden one until another is
// shown. Calling it before any screen was shown is allowed.
void QuillonLoginUIImplWrapper::hideView()
{
    if (m_QuillonView != nullptr)
    {
        m_QuillonView->SetHidden(true);
        UIKit::ScreenPresenter::Default().ScreenHidden(m_QuillonView);
    }
    m_Background->SetHidden(true);
    resignAllFirstResponders();
}

// Ends editing on the latest sign-in, second registration and forgotten-password screens, whether
// they are visible or not; a screen that was not created yet is skipped.
void QuillonLoginUIImplWrapper::resignAllFirstResponders()
{
    if (m_SignInView != nullptr)
    {
        m_SignInView->emailTextField->EndEditing();
        m_SignInView->passwordTextField->EndEditing();
    }
    if (m_RegisterView2 != nullptr)
    {
        m_RegisterView2->emailTextField->EndEditing();
        m_RegisterView2->passwordTextField->EndEditing();
    }
    if (m_ForgotPasswordView != nullptr)
        m_ForgotPasswordView->emailTextField->EndEditing();
}

// Connects a button to a member function and, with withTap, adds a tap recognizer that runs the
// same function. The lambdas capture this, which holds because the buttons belong to screens owned
// by the controller.
void QuillonLoginUIImplWrapper::wireButton(UIKit::Button* button, void (QuillonLoginUIImplWrapper::*action)(),
                                           bool withTap)
{
    button->AddAction([this, action](UIKit::Control&) { (this->*action)(); }, this);
    if (withTap)
        button->AddGestureRecognizer(
            std::make_shared<UIKit::GestureRecognizer>([this, action](UIKit::GestureRecognizer&) { (this->*action)(); }));
}

// Connects a field to the sliding animation and to the delayed check for e-mail or password. The
// show methods write stored values into the fields before calling this, so the change handler is
// not attached yet while they do.
void QuillonLoginUIImplWrapper::wireField(UIKit::TextField* field, bool email)
{
    field->onEditingDidBegin = [this](UIKit::TextField& f) { startAnimateSignInView(f); };
    field->onEditingDidEnd = [this](UIKit::TextField& f) { endAnimateSignInView(f); };
    // The return key stays the screen's own: it passes the keyboard on or gives it up.
    if (email)
        field->onEditingChanged = [this](UIKit::TextField& f) { checkEmailValidity(f); };
    else
        field->onEditingChanged = [this](UIKit::TextField& f) { checkPasswordValidity(f); };
}

// Lets a label's recognizer ignore touches that land on a button, so that the button alone handles
// them. A null view counts as not a button and is accepted.
bool QuillonLoginUIImplWrapper::gestureRecognizerShouldReceiveTouch(UIKit::View* touched)
{
    return dynamic_cast<UIKit::Button*>(touched) == nullptr;
}

bool QuillonLoginUIImplWrapper::textFieldShouldReturn(UIKit::TextField&)
{
    return true;
}

// Builds a fresh sign-in screen from the stored address, password and error flags. Editing has to
// end first, while m_SignInView still points at the previous screen whose fields may hold the
// keyboard.
void QuillonLoginUIImplWrapper::showSignInView()
{
    resignAllFirstResponders();
    SSignInView* view = m_SignInView = keep(SSignInView::signInView());
    if (!m_ViewAddress.empty() || !m_ViewPassword.empty())
    {
        view->emailTextField->SetText(m_ViewAddress);
        view->passwordTextField->SetText(m_ViewPassword);
    }
    // Going back to sign-in forgets the address of the last reset request, so the
    // forgotten-password screen opens empty next time.
    m_ForgotPasswordViewAddress.clear();
    // Only the error icon and its message come back. The opened message and the error images
    // belong to a submit and are not restored.
    if (m_IsEmailError)
    {
        view->emailErrorButton->SetHidden(false);
        view->setEmailErrorText(m_ErrorText);
    }
    if (m_IsPasswordError)
    {
        view->passwordErrorButton->SetHidden(false);
        // The limit matches the minimum of 8 in registerAction: with 7 characters stored the
        // message explains the length rule, with 8 or more it says the password is wrong.
        view->setPasswordErrorText(m_ViewPassword.size() > 7 ? kWrongPasswordText : kPasswordHelpText);
    }
    wireButton(view->signInButton, &QuillonLoginUIImplWrapper::signInAction, true);
    wireButton(view->closeButton, &QuillonLoginUIImplWrapper::topRightButtonAction, true);
    wireButton(view->questionButton, &QuillonLoginUIImplWrapper::topLeftButtonAction, true);
    wireField(view->emailTextField, true);
    wireField(view->passwordTextField, false);
    // Labels have no button action to attach to, so they get a recognizer, filtered by
    // gestureRecognizerShouldReceiveTouch.
    auto labelTap = [this](void (QuillonLoginUIImplWrapper::*action)())
    {
        auto recognizer =
            std::make_shared<UIKit::GestureRecognizer>([this, action](UIKit::GestureRecognizer&) { (this->*action)(); });
        recognizer->shouldReceiveTouch = &QuillonLoginUIImplWrapper::gestureRecognizerShouldReceiveTouch;
        return recognizer;
    };
    view->forgotPasswordLabel->AddGestureRecognizer(labelTap(&QuillonLoginUIImplWrapper::forgotPasswordAction));
    view->registerLabel->AddGestureRecognizer(labelTap(&QuillonLoginUIImplWrapper::showRegisterViewAction));
    // Closing from the presenter goes through the close button, so the listener hears the same
    // event as when the user presses it. The captured button lives as long as its screen in
    // m_Screens.
    UIKit::Button* close = view->closeButton;
    showQuillonView(view, [close] { close->SendTap(); });
}

// Shows the birth date step and refills it from m_SelectedDay, m_SelectedMonth and m_SelectedYear,
// where 0 means not chosen and leaves the field empty.
void QuillonLoginUIImplWrapper::showRegisterView1()
{
    resignAllFirstResponders();
    SRegisterView1* view = m_RegisterView1 = keep(SRegisterView1::registerView1());
    // On this screen backButton sits at the top right (x 400) and questionButton at the top left
    // (x 10), so the back button reports the top right action, unlike on the second step.
    wireButton(view->backButton, &QuillonLoginUIImplWrapper::topRightButtonAction, true);
    wireButton(view->questionButton, &QuillonLoginUIImplWrapper::topLeftButtonAction, true);
    wireButton(view->continueButton, &QuillonLoginUIImplWrapper::continueAction, true);
    const std::vector<std::string> months = SUtils::monthArray();
    if (m_SelectedDay != 0)
        view->dayTextField->SetText("   " + std::to_string(m_SelectedDay));
    // Months count from 1 while the array starts at 0, so month 3 shows months[2]; a value outside
    // the list is skipped. The leading blanks in the three fields are padding that registerViewdob
    // copes with when it reads them back.
    if (m_SelectedMonth >= 1 && m_SelectedMonth <= static_cast<int>(months.size()))
        view->monthTextField->SetText("   " + months[static_cast<size_t>(m_SelectedMonth - 1)]);
    if (m_SelectedYear != 0)
        view->yearTextField->SetText("   " + std::to_string(m_SelectedYear));
    UIKit::Button* back = view->backButton;
    showQuillonView(view, [back] { back->SendTap(); });
}

// Shows the second registration step, filled with the stored address and password if either
// exists.
void QuillonLoginUIImplWrapper::showRegisterView2()
{
    resignAllFirstResponders();
    SRegisterView2* view = m_RegisterView2 = keep(SRegisterView2::registerView2());
    if (!m_ViewAddress.empty() || !m_ViewPassword.empty())
    {
        view->emailTextField->SetText(m_ViewAddress);
        view->passwordTextField->SetText(m_ViewPassword);
    }
    wireButton(view->backButton, &QuillonLoginUIImplWrapper::topLeftButtonAction, true);
    wireButton(view->closeButton, &QuillonLoginUIImplWrapper::topRightButtonAction, true);
    wireButton(view->registerButton, &QuillonLoginUIImplWrapper::registerAction, true);
    wireButton(view->gender_male_button, &QuillonLoginUIImplWrapper::genderMaleSelectedAction, true);
    wireButton(view->gender_female_button, &QuillonLoginUIImplWrapper::genderFemaleSelectedAction, true);
    wireField(view->emailTextField, true);
    wireField(view->passwordTextField, false);
    // Running the action instead of setting the images here keeps picture and flag in step. It
    // needs m_RegisterView2 to point at the new screen, which the assignment above has ensured.
    if (m_IsGenderFemaleSelected)
        genderFemaleSelectedAction();
    else
        genderMaleSelectedAction();
    UIKit::Button* close = view->closeButton;
    showQuillonView(view, [close] { close->SendTap(); });
}

// Prefills the address of the last request, which requestNewPasswordAction stored, so that a user
// returning from an error or a message need not type it again.
void QuillonLoginUIImplWrapper::showForgotPasswordView()
{
    controllerLog("forgot_password_view_address : %s", m_ForgotPasswordViewAddress);
    SForgotPasswordView* view = m_ForgotPasswordView = keep(SForgotPasswordView::forgotPasswordView());
    if (!m_ForgotPasswordViewAddress.empty())
    {
        controllerLog("forgot_password_view_address is not empty : %s", m_ForgotPasswordViewAddress);
        view->emailTextField->SetText(m_ForgotPasswordViewAddress);
    }
    else
        controllerLog("forgot_password_view_address is empty");
    wireButton(view->sendRequestButton, &QuillonLoginUIImplWrapper::requestNewPasswordAction, true);
    wireButton(view->backButton, &QuillonLoginUIImplWrapper::topLeftButtonAction, true);
    wireField(view->emailTextField, true);
    UIKit::Button* back = view->backButton;
    showQuillonView(view, [back] { back->SendTap(); });
}

// The close action is empty because this screen has no button to tap; it goes away when another
// screen is shown or when it is hidden from code.
void QuillonLoginUIImplWrapper::showProgressView()
{
    m_ProgressView = keep(SProgressView::progressView());
    showQuillonView(m_ProgressView, {});
}

// Hides the indicator alone. The background and m_QuillonView stay as they are, unlike with
// hideView.
void QuillonLoginUIImplWrapper::hideProgressView()
{
    if (m_ProgressView != nullptr)
        m_ProgressView->SetHidden(true);
}

// The message screens follow one pattern: the OK button reports the bottom right action, and
// closing from the presenter taps that same button.
void QuillonLoginUIImplWrapper::showPasswordResetSuccessView()
{
    auto* view = keep(SPasswordResetConfirmationView::passwordResetConfirmationView());
    wireButton(view->okButton, &QuillonLoginUIImplWrapper::bottomRightButtonAction, false);
    UIKit::Button* ok = view->okButton;
    showQuillonView(view, [ok] { ok->SendTap(); });
}

void QuillonLoginUIImplWrapper::showAccountNotVerifiedView()
{
    auto* view = keep(SAccountNotVerifiedView::accountNotVerifiedView());
    wireButton(view->okButton, &QuillonLoginUIImplWrapper::bottomRightButtonAction, false);
    // m_ViewAddress holds the address last typed or submitted, so the message names the account
    // the user was working with.
    view->verificationEmail->SetText(m_ViewAddress);
    UIKit::Button* ok = view->okButton;
    showQuillonView(view, [ok] { ok->SendTap(); });
}

void QuillonLoginUIImplWrapper::showRegisterAccountSuccessView()
{
    auto* view = keep(SThanksForRegisteringView::thanksForRegisteringView());
    wireButton(view->okButton, &QuillonLoginUIImplWrapper::bottomRightButtonAction, false);
    view->registrationEmail->SetText(m_ViewAddress);
    view->registrationEmail->SetTextColor(UIKit::Color{1, 0, 0, 1});
    view->registrationEmail->SetTextAlignment(UIKit::TextAlignment::kCenter);
    UIKit::Button* ok = view->okButton;
    showQuillonView(view, [ok] { ok->SendTap(); });
}

void QuillonLoginUIImplWrapper::showRegistrationFailureView()
{
    auto* view = keep(SRegistrationFailureView::registrationFailureView());
    wireButton(view->okButton, &QuillonLoginUIImplWrapper::bottomRightButtonAction, false);
    UIKit::Button* ok = view->okButton;
    showQuillonView(view, [ok] { ok->SendTap(); });
}

// Shown only when the user is waiting for the result of a sign-in, reset or registration;
// otherwise the call changes nothing and the current screen stays. That is why it calls hideView
// itself, after the test, and why showView does not hide the screen beforehand.
void QuillonLoginUIImplWrapper::showNetworkFailureView()
{
    if (!m_SignInPressed && !m_ForgotPasswordPressed && !m_RegisterPressed)
        return;
    hideView();
    auto* view = keep(SNetworkFailureView::networkFailureView());
    wireButton(view->backButton, &QuillonLoginUIImplWrapper::topLeftButtonAction, false);
    UIKit::Button* back = view->backButton;
    showQuillonView(view, [back] { back->SendTap(); });
}

// Fills the shared information page for one of the three help kinds. With another kind the picture
// and the caption stay as the layout made them.
void QuillonLoginUIImplWrapper::showTutorialView(int kind)
{
    auto* view = keep(SInfoView::infoView());
    wireButton(view->nextButton, &QuillonLoginUIImplWrapper::bottomRightButtonAction, false);
    const char* picture = nullptr;
    if (kind == Help1)
    {
        picture = "save_online";
        view->label->SetText(controllerText("talmor_id_umber_help1", "Save scores, stars and achievements online!"));
    }
    else if (kind == Help2)
    {
        picture = "tp_help_sync";
        view->label->SetText(controllerText("talmor_id_umber_help4", "Continue playing on another device!"));
    }
    else if (kind == Help3)
    {
        picture = "powerup_help";
        view->label->SetText(controllerText("talmor_id_umber_help_ios",
                                  "Use the same characters and credits on your iPhone, iPod touch and iPad!"));
        // The third page swaps its next button for the OK images; the other two keep the button's
        // existing picture.
        view->nextButton->SetImage(controllerImage("button_ok"));
        view->nextButton->SetImage(controllerImage("button_ok_down"), UIKit::kControlStateHighlighted);
    }
    if (picture != nullptr)
        view->imageView->SetImageName(controllerImage(picture));
    UIKit::Button* next = view->nextButton;
    showQuillonView(view, [next] { next->SendTap(); });
}

// A text box is drawn from three pieces, so the left cap, the middle and the right cap must switch
// together or the border would show two styles.
void QuillonLoginUIImplWrapper::setFieldImages(UIKit::TextField* field, UIKit::TextField* left,
                                               UIKit::TextField* right, bool error)
{
    field->SetBackgroundImage(controllerImage(error ? "sorbet_textbox_error" : "sorbet_textbox"));
    left->SetBackgroundImage(controllerImage(error ? "sorbet_textbox_error_left" : "sorbet_textbox_left"));
    right->SetBackgroundImage(controllerImage(error ? "sorbet_textbox_error_right" : "sorbet_textbox_right"));
}

// Picks the fields by the type of the current screen, so older hidden screens are left alone.
// Screens without an e-mail field match no branch and nothing happens.
void QuillonLoginUIImplWrapper::setEmailFieldImages(bool error)
{
    if (auto* v = dynamic_cast<SSignInView*>(m_QuillonView))
        setFieldImages(v->emailTextField, v->emailTextFieldleftbox, v->emailTextFieldrightbox, error);
    else if (auto* v2 = dynamic_cast<SRegisterView2*>(m_QuillonView))
        setFieldImages(v2->emailTextField, v2->emailTextFieldLeft, v2->emailTextFieldRight, error);
    else if (auto* f = dynamic_cast<SForgotPasswordView*>(m_QuillonView))
        setFieldImages(f->emailTextField, f->emailTextFieldLeft, f->emailTextFieldRight, error);
}

// The forgotten-password screen has no branch here because it has no password field.
void QuillonLoginUIImplWrapper::setPasswordFieldImages(bool error)
{
    if (auto* v = dynamic_cast<SSignInView*>(m_QuillonView))
        setFieldImages(v->passwordTextField, v->passwordTextFieldleftbox, v->passwordTextFieldrightbox, error);
    else if (auto* v2 = dynamic_cast<SRegisterView2*>(m_QuillonView))
        setFieldImages(v2->passwordTextField, v2->passwordTextFieldLeft, v2->passwordTextFieldRight, error);
}

// Marks the e-mail field of the current screen. The icon and its message are set in either case;
// the message is opened and the error images are used only if the matching pressed flag is set,
// meaning the error answers a submit. An error from a check made while typing therefore stays
// discreet. The flag is cleared once used, so the next error counts as unsolicited again.
void QuillonLoginUIImplWrapper::showEmailError(int code)
{
    lang::log::log("Identity/LoginView", __FILE__, "QuillonLoginUIImplWrapper", __LINE__, lang::log::LEVEL_DEBUG,
                   "showEmailError: %d", code);
    // Codes other than EmailTaken and EmailNotFound fall back to the "valid email address" text.
    m_ErrorText = code == EmailTaken    ? controllerText("talmor_id_email_taken", "This email address has already been registered")
                  : code == EmailNotFound ? controllerText("talmor_id_wrong_email", "Email address not found")
                                          : controllerText(kEmailInvalid, kEmailInvalidText);
    if (auto* v = dynamic_cast<SSignInView*>(m_QuillonView))
    {
        // Remembered so that showSignInView can restore the icon on a newly built screen; the
        // other two screens keep no such flag.
        m_IsEmailError = true;
        v->setEmailErrorText(m_ErrorText);
        v->emailErrorButton->SetHidden(false);
        if (m_SignInPressed)
        {
            // A check still waiting on a timer would report on the same input again, after the
            // submit has been answered.
            invalidateEmailTimer();
            invalidatePasswordTimer();
            v->setEmailErrorVisible(true);
            setEmailFieldImages(true);
            m_SignInPressed = false;
        }
    }
    else if (auto* f = dynamic_cast<SForgotPasswordView*>(m_QuillonView))
    {
        f->setEmailErrorText(m_ErrorText);
        f->emailErrorButton->SetHidden(false);
        if (m_ForgotPasswordPressed)
        {
            invalidateEmailTimer();
            f->setEmailErrorVisible(true);
            setEmailFieldImages(true);
            m_ForgotPasswordPressed = false;
            // Puts the submitted address back, so the message stands next to the text it is about.
            f->emailTextField->SetText(m_ForgotPasswordViewAddress);
        }
    }
    else if (auto* r = dynamic_cast<SRegisterView2*>(m_QuillonView))
    {
        r->setEmailErrorText(m_ErrorText);
        r->emailErrorButton->SetHidden(false);
        if (m_RegisterPressed)
        {
            r->setEmailErrorVisible(true);
            invalidateEmailTimer();
            invalidatePasswordTimer();
            setEmailFieldImages(true);
            m_RegisterPressed = false;
        }
    }
}

// The password counterpart of showEmailError. Without a submit the message explains the length
// rule; after a sign-in submit it says the password is wrong and is opened at once.
void QuillonLoginUIImplWrapper::showPasswordError()
{
    if (auto* v = dynamic_cast<SSignInView*>(m_QuillonView))
    {
        v->passwordErrorButton->SetHidden(false);
        m_IsPasswordError = true;
        if (!m_SignInPressed)
            v->setPasswordErrorText(controllerText(kPasswordHelp, kPasswordHelpText));
        else
        {
            v->setPasswordErrorText(controllerText(kWrongPassword, kWrongPasswordText));
            v->setPasswordErrorVisible(true);
            setPasswordFieldImages(true);
            m_SignInPressed = false;
        }
    }
    else if (auto* r = dynamic_cast<SRegisterView2*>(m_QuillonView))
    {
        r->passwordErrorButton->SetHidden(false);
        // On the registration screen the error icon takes the place of the help button;
        // clearPasswordTextFieldErrors swaps them back.
        r->passwordTooltipButton->SetHidden(true);
        if (!m_RegisterPressed)
            r->setPasswordErrorText(controllerText(kPasswordHelp, kPasswordHelpText));
        else
        {
            setPasswordFieldImages(true);
            m_RegisterPressed = false;
        }
    }
}

// Marks day and month together, as showError sends errors for either of them here. It works on the
// last first-step screen built, current or not, and continueAction resets the images on its next
// run.
void QuillonLoginUIImplWrapper::showInvalidDayError()
{
    if (m_RegisterView1 == nullptr)
        return;
    m_RegisterView1->dayTextField->SetBackgroundImage(controllerImage("sorbet_datemonthyear_button_error"));
    m_RegisterView1->monthTextField->SetBackgroundImage(controllerImage("sorbet_datemonthyear_button_error"));
}

// Opens the password error on the current screen. False means "nothing to show" and does not
// remove an error that is already visible; clearPasswordTextFieldErrors does that.
void QuillonLoginUIImplWrapper::showPasswordErrorIconAndMessage(bool flag)
{
    if (!flag)
        return;
    if (auto* v = dynamic_cast<SSignInView*>(m_QuillonView))
    {
        v->passwordErrorButton->SetHidden(false);
        v->setPasswordErrorText(controllerText(kWrongPassword, kWrongPasswordText));
        v->setPasswordErrorVisible(true);
    }
    else if (auto* r = dynamic_cast<SRegisterView2*>(m_QuillonView))
    {
        r->passwordErrorButton->SetHidden(false);
        r->passwordTooltipButton->SetHidden(true);
        r->setPasswordErrorText(controllerText(kPasswordHelp, kPasswordHelpText));
        r->setPasswordErrorVisible(true);
    }
    setPasswordFieldImages(true);
}

// Runs when the user edits an e-mail field. The pressed flags are dropped because the text no
// longer matches what was submitted, so a later error counts as one from typing. The field
// argument is ignored; the current screen decides what is cleared.
void QuillonLoginUIImplWrapper::clearEmailTextFieldErrors(UIKit::TextField&)
{
    auto clearPressed = [this]
    {
        m_SignInPressed = false;
        m_ForgotPasswordPressed = false;
        m_RegisterPressed = false;
    };
    if (auto* v = dynamic_cast<SSignInView*>(m_QuillonView))
    {
        clearPressed();
        m_IsEmailError = false;
        v->emailErrorButton->SetHidden(true);
        v->setEmailErrorVisible(false);
    }
    else if (auto* f = dynamic_cast<SForgotPasswordView*>(m_QuillonView))
    {
        clearPressed();
        f->emailErrorButton->SetHidden(true);
        f->setEmailErrorVisible(false);
    }
    else if (auto* r = dynamic_cast<SRegisterView2*>(m_QuillonView))
    {
        clearPressed();
        r->emailErrorButton->SetHidden(true);
        r->setEmailErrorVisible(false);
    }
    else
        return;
    setEmailFieldImages(false);
}

// Works like the e-mail version but resets only the pressed flag of the screen concerned, and on
// the registration screen brings the help button back.
void QuillonLoginUIImplWrapper::clearPasswordTextFieldErrors(UIKit::TextField&)
{
    if (auto* v = dynamic_cast<SSignInView*>(m_QuillonView))
    {
        m_SignInPressed = false;
        m_IsPasswordError = false;
        v->passwordErrorButton->SetHidden(true);
        v->setPasswordErrorVisible(false);
        setPasswordFieldImages(false);
    }
    else if (auto* r = dynamic_cast<SRegisterView2*>(m_QuillonView))
    {
        m_RegisterPressed = false;
        r->passwordErrorButton->SetHidden(true);
        r->setPasswordErrorVisible(false);
        setPasswordFieldImages(false);
        r->passwordTooltipButton->SetHidden(false);
    }
}

// Submits the sign-in form if both fields are filled. The flag is set first so that an error sent
// back by the listener is treated as the answer to this press. The e-mail is tested before the
// password, so with both empty only the e-mail is marked.
void QuillonLoginUIImplWrapper::signInAction()
{
    m_SignInPressed = true;
    auto* v = dynamic_cast<SSignInView*>(m_QuillonView);
    if (v == nullptr)
        return;
    if (v->emailTextField->GetText().empty())
    {
        m_IsEmailError = true;
        v->setEmailErrorText(controllerText(kEmailRequired, kEmailRequiredText));
        v->setEmailErrorVisible(true);
        v->emailErrorButton->SetHidden(false);
        setEmailFieldImages(true);
    }
    else if (v->passwordTextField->GetText().empty())
    {
        m_IsPasswordError = true;
        v->setPasswordErrorText(controllerText(kPasswordRequired, kPasswordRequiredText));
        v->setPasswordErrorVisible(true);
        v->passwordErrorButton->SetHidden(false);
        setPasswordFieldImages(true);
    }
    else
    {
        // Stored before the call, so that a sign-in or message screen built in reply can show
        // them.
        m_ViewAddress = v->emailTextField->GetText();
        m_ViewPassword = v->passwordTextField->GetText();
        if (m_Listener != nullptr)
            m_Listener->handleLogin(m_ViewAddress, m_ViewPassword);
    }
}

// Submits the second registration step. An empty address stops it first. Then the password length
// decides: 8 or more characters are sent, 1 to 7 bring up the length rule, and none brings up the
// request for a password.
void QuillonLoginUIImplWrapper::registerAction()
{
    m_RegisterPressed = true;
    SRegisterView2* v = m_RegisterView2;
    if (v == nullptr)
        return;
    m_ViewAddress = v->emailTextField->GetText();
    m_ViewPassword = v->passwordTextField->GetText();
    if (m_ViewAddress.empty())
    {
        v->emailErrorButton->SetHidden(false);
        v->setEmailErrorText(controllerText(kEmailRequired, kEmailRequiredText));
        v->setEmailErrorVisible(true);
        setEmailFieldImages(true);
        return;
    }
    if (m_ViewPassword.size() >= 8)
    {
        // The password test comes before the listener is called, so the birth date step is hidden
        // only when the form is really sent.
        if (m_RegisterView1 != nullptr)
            m_RegisterView1->SetHidden(true);
        const std::string gender = m_IsGenderFemaleSelected ? "female" : "male";
        if (m_Listener != nullptr)
            m_Listener->handleRegister(m_ViewAddress, m_ViewPassword, m_SelectedDay, m_SelectedMonth, m_SelectedYear,
                                       gender);
        // The screen is taken down here without hideView, so the background stays. Using v after
        // the listener call holds even if the listener showed another screen meanwhile, because
        // m_Screens still owns it.
        v->SetHidden(true);
        UIKit::ScreenPresenter::Default().ScreenHidden(v);
        return;
    }
    if (!m_ViewPassword.empty())
    {
        v->passwordTooltipButton->SetHidden(true);
        v->passwordErrorButton->SetHidden(false);
        v->setPasswordErrorText(controllerText(kPasswordHelp, kPasswordHelpText));
        v->setPasswordErrorVisible(true);
        setPasswordFieldImages(true);
        return;
    }
    v->passwordErrorButton->SetHidden(false);
    v->passwordTooltipButton->SetHidden(true);
    v->setPasswordErrorText(controllerText(kPasswordRequired, kPasswordRequiredText));
    v->setPasswordErrorVisible(true);
    setPasswordFieldImages(true);
    // A visible icon means an earlier check rejected the address, so that field is marked along
    // with the missing password.
    if (!v->emailErrorButton->IsHidden())
        setEmailFieldImages(true);
}

// Finishes the birth date step. The loop does not stop at the first empty field, so one press
// marks each field that is missing, and a field filled since the last press loses its mark.
void QuillonLoginUIImplWrapper::continueAction()
{
    auto* v = dynamic_cast<SRegisterView1*>(m_QuillonView);
    if (v == nullptr)
        return;
    m_RegisterView1 = v;
    bool allFilled = true;
    for (UIKit::TextField* f : {v->dayTextField, v->monthTextField, v->yearTextField})
    {
        f->SetBackgroundImage(controllerImage("sorbet_datemonthyear_button"));
        if (f->GetText().empty())
        {
            f->SetBackgroundImage(controllerImage("sorbet_datemonthyear_button_error"));
            allFilled = false;
        }
    }
    // While a picker is open the press only closes the pickers, even if the three fields are
    // filled; the next press then continues.
    if (allFilled && v->dayFieldPicker->IsHidden() && v->monthFieldPicker->IsHidden() &&
        v->yearFieldPicker->IsHidden())
    {
        registerViewdob();
        // The empty address, password and gender tell the listener that this is the date alone;
        // registerAction sends the complete set later.
        if (m_Listener != nullptr)
            m_Listener->handleRegister("", "", m_SelectedDay, m_SelectedMonth, m_SelectedYear, "");
        return;
    }
    v->dayFieldPicker->SetHidden(true);
    v->monthFieldPicker->SetHidden(true);
    v->yearFieldPicker->SetHidden(true);
}

void QuillonLoginUIImplWrapper::requestNewPasswordAction()
{
    // The stored sign-in address is dropped on each request, including one that fails the checks
    // below.
    m_ViewAddress.clear();
    m_ForgotPasswordPressed = true;
    auto* v = dynamic_cast<SForgotPasswordView*>(m_QuillonView);
    if (v == nullptr)
        return;
    const std::string typed = v->emailTextField->GetText();
    const char* error = nullptr;
    const char* errorText = nullptr;
    if (typed.empty())
    {
        error = kEmailRequired;
        errorText = kEmailRequiredText;
    }
    else if (loginTrimmed(typed, true).empty() || !v->emailErrorButton->IsHidden())
    {
        error = kEmailInvalid;
        errorText = kEmailInvalidText;
    }
    if (error != nullptr)
    {
        v->setEmailErrorText(controllerText(error, errorText));
        v->setEmailErrorVisible(true);
        v->emailErrorButton->SetHidden(false);
        setEmailFieldImages(true);
        return;
    }
    m_ForgotPasswordViewAddress = typed;
    controllerLog("forgot_password_view_address is being set to %s", typed);
    if (m_Listener != nullptr)
        m_Listener->handleRequestNewPassword(typed);
}

// Switches both buttons together, since nothing else links them as a pair. The flag is set even
// when the screen does not exist, and registerAction turns it into "male" or "female".
void QuillonLoginUIImplWrapper::genderMaleSelectedAction()
{
    if (m_RegisterView2 != nullptr)
    {
        m_RegisterView2->gender_male_button->SetImage(controllerImage("sorbet_gender_button_on"));
        m_RegisterView2->gender_female_button->SetImage(controllerImage("sorbet_gender_button_off"));
    }
    m_IsGenderFemaleSelected = false;
}

void QuillonLoginUIImplWrapper::genderFemaleSelectedAction()
{
    if (m_RegisterView2 != nullptr)
    {
        m_RegisterView2->gender_male_button->SetImage(controllerImage("sorbet_gender_button_off"));
        m_RegisterView2->gender_female_button->SetImage(controllerImage("sorbet_gender_button_on"));
    }
    m_IsGenderFemaleSelected = true;
}

// Only reports the wish; the listener decides whether and when the registration screen appears.
// The other link and corner buttons work the same way.
void QuillonLoginUIImplWrapper::showRegisterViewAction()
{
    if (m_Listener != nullptr)
        m_Listener->handleButtonAction(ShowRegisterView);
}

void QuillonLoginUIImplWrapper::forgotPasswordAction()
{
    if (m_Listener != nullptr)
        m_Listener->handleButtonAction(ForgotPasswordLink);
}

void QuillonLoginUIImplWrapper::topLeftButtonAction()
{
    // Saves the date before the listener changes screens, so that showRegisterView1 can fill it in
    // again afterwards.
    if (dynamic_cast<SRegisterView1*>(m_QuillonView) != nullptr)
        registerViewdob();
    if (m_Listener != nullptr)
        m_Listener->handleButtonAction(TopLeftButton);
}

void QuillonLoginUIImplWrapper::topRightButtonAction()
{
    if (m_Listener != nullptr)
        m_Listener->handleButtonAction(TopRightButton);
}

void QuillonLoginUIImplWrapper::bottomRightButtonAction()
{
    if (m_Listener != nullptr)
        m_Listener->handleButtonAction(BottomRightButton);
}

// Reads the birth date fields into the three selected values, with 0 for an empty field. The input
// is not checked for being a real date.
void QuillonLoginUIImplWrapper::registerViewdob()
{
    SRegisterView1* v = m_RegisterView1;
    if (v == nullptr)
        return;
    const std::string day = v->dayTextField->GetText();
    // atoi skips leading blanks, so the padded text "   14" gives 14.
    m_SelectedDay = day.empty() ? 0 : std::atoi(day.c_str());
    const std::string month = loginTrimmed(v->monthTextField->GetText(), false);
    if (v->monthTextField->GetText().empty())
        m_SelectedMonth = 0;
    else
    {
        const std::vector<std::string> months = SUtils::monthArray();
        // The name must match an entry of monthArray exactly, hence the trim above. Found at index
        // 2 it becomes month 3; a name that is not in the list leaves the previous month
        // unchanged.
        const auto it = std::find(months.begin(), months.end(), month);
        if (it != months.end())
            m_SelectedMonth = static_cast<int>(it - months.begin()) + 1;
    }
    const std::string year = v->yearTextField->GetText();
    m_SelectedYear = year.empty() ? 0 : std::atoi(year.c_str());
}

// Runs on each change of an e-mail field. It removes the old error, stores the text and restarts
// the timer, so the listener is asked only once the typing pauses. The text must be stored because
// isEmailValid reads it from the member when the timer fires.
void QuillonLoginUIImplWrapper::checkEmailValidity(UIKit::TextField& field)
{
    clearEmailTextFieldErrors(field);
    invalidateEmailTimer();
    m_ViewAddress = field.GetText();
    m_EmailTimer.start(2);
}

// Stopping the timer limits a pause to one check. An emptied field is not checked, so deleting the
// text raises no error.
void QuillonLoginUIImplWrapper::isEmailValid()
{
    m_EmailTimer.stop();
    if (!m_ViewAddress.empty() && m_Listener != nullptr)
        m_Listener->isEmailMatchSpecification(m_ViewAddress);
}

// The same delay as for the e-mail, on a timer of its own, so typing in one field does not
// postpone the check of the other.
void QuillonLoginUIImplWrapper::checkPasswordValidity(UIKit::TextField& field)
{
    clearPasswordTextFieldErrors(field);
    invalidatePasswordTimer();
    m_ViewPassword = field.GetText();
    m_PasswordTimer.start(2);
}

void QuillonLoginUIImplWrapper::isPasswordValid()
{
    m_PasswordTimer.stop();
    if (!m_ViewPassword.empty() && m_Listener != nullptr)
        m_Listener->isPasswordMatchSpecification(m_ViewPassword);
}

void QuillonLoginUIImplWrapper::invalidateEmailTimer()
{
    m_EmailTimer.stop();
}

void QuillonLoginUIImplWrapper::invalidatePasswordTimer()
{
    m_PasswordTimer.stop();
}

// Slides the current screen up when a field gains the keyboard. If the screen is already hidden
// the keyboard is given up too, since the user can't see the field. Which field began editing
// makes no difference.
void QuillonLoginUIImplWrapper::startAnimateSignInView(UIKit::TextField&)
{
    if (auto* v = dynamic_cast<SSignInView*>(m_QuillonView))
    {
        if (v->IsHidden())
            resignAllFirstResponders();
        animateTextField(v->passwordTextField, true);
    }
    else if (auto* f = dynamic_cast<SForgotPasswordView*>(m_QuillonView))
    {
        if (f->IsHidden())
        {
            controllerLog("startAnimateSignInView -  SForgotPasswordView hidden");
            resignAllFirstResponders();
        }
        else
            controllerLog("startAnimateSignInView -  SForgotPasswordView not hidden");
        animateTextField(f->emailTextField, true);
    }
    else if (auto* r = dynamic_cast<SRegisterView2*>(m_QuillonView))
    {
        controllerLog("startAnimateSignInView - SRegisterView2");
        if (r->IsHidden())
        {
            controllerLog("startAnimateSignInView -  SRegisterView2 hidden");
            resignAllFirstResponders();
        }
        else
            controllerLog("startAnimateSignInView -  SRegisterView2 not hidden");
        animateTextField(r->passwordTextField, true);
    }
}

// Undoes one startAnimateSignInView. The two must come in pairs, because each shifts the screen by
// a fixed amount instead of returning it to a stored position.
void QuillonLoginUIImplWrapper::endAnimateSignInView(UIKit::TextField&)
{
    if (auto* v = dynamic_cast<SSignInView*>(m_QuillonView))
        animateTextField(v->passwordTextField, false);
    else if (auto* f = dynamic_cast<SForgotPasswordView*>(m_QuillonView))
        animateTextField(f->emailTextField, false);
    else if (auto* r = dynamic_cast<SRegisterView2*>(m_QuillonView))
        animateTextField(r->passwordTextField, false);
}

// Moves the whole current screen by 50, up or down; the field argument is not used.
void QuillonLoginUIImplWrapper::animateTextField(UIKit::TextField*, bool up)
{
    if (m_QuillonView == nullptr)
        return;
    // Begins from the current state: the screen moves on from where it is, towards the end
    // of the move still running plus this one.
    if (m_FieldAnimation.IsRunning() && m_AnimatedView != m_QuillonView)
        m_FieldAnimation.Finish();
    // Adding to the pending target keeps quick changes of field exact. From y 100, the first focus
    // aims at 50; moving to the next field aims at 100 and then at 50 again. Measuring from the
    // frame in mid-move, say at 70, would end at 120 and the screen would drift.
    UIKit::Rect target = m_FieldAnimation.IsRunning() ? m_AnimationTarget : m_QuillonView->GetFrame();
    target.origin.y += up ? -50.0F : 50.0F;
    m_AnimatedView = m_QuillonView;
    m_AnimationTarget = target;
    // The present alpha is passed as the goal, so only the position changes.
    m_FieldAnimation.Run(*m_QuillonView, 0.3, target, m_QuillonView->GetAlpha());
}

LinuxLoginUIProvider::LinuxLoginUIProvider(QuillonViewEventListener* listener)
    : LoginUIProvider(listener), m_Controller(std::make_unique<QuillonLoginUIImplWrapper>())
{
    // The base class and the controller each hold the listener, so both have to be given it.
    m_Controller->setQuillonViewEventListener(listener);
}

LinuxLoginUIProvider::~LinuxLoginUIProvider()
{
    // The controller is detached from the listener before it is destroyed, so that hiding its last
    // screen sends no events.
    m_Controller->setQuillonViewEventListener(nullptr);
    m_Controller.reset();
}

// Replaces the current screen by the one with the given number. The show method is only chosen in
// the switch and called after hideView, so an unknown number returns early and leaves the current
// screen in place.
void LinuxLoginUIProvider::showView(int view)
{
    QuillonLoginUIImplWrapper& c = *m_Controller;
    // Handled apart because showNetworkFailureView may decide to show nothing, in which case the
    // current screen must not have been hidden.
    if (view == NoNetworkConnectivity)
    {
        c.showNetworkFailureView();
        return;
    }
    using Show = void (QuillonLoginUIImplWrapper::*)();
    Show show = nullptr;
    switch (view)
    {
    case SignIn: show = &QuillonLoginUIImplWrapper::showSignInView; break;
    case Register1: show = &QuillonLoginUIImplWrapper::showRegisterView1; break;
    case Register2: show = &QuillonLoginUIImplWrapper::showRegisterView2; break;
    case ThanksForRegistering: show = &QuillonLoginUIImplWrapper::showRegisterAccountSuccessView; break;
    case RegistrationFailure: show = &QuillonLoginUIImplWrapper::showRegistrationFailureView; break;
    case ForgotPassword: show = &QuillonLoginUIImplWrapper::showForgotPasswordView; break;
    case PasswordResetEmailSent: show = &QuillonLoginUIImplWrapper::showPasswordResetSuccessView; break;
    case ConnectingToNetwork: show = &QuillonLoginUIImplWrapper::showProgressView; break;
    case AccountNotVerified: show = &QuillonLoginUIImplWrapper::showAccountNotVerifiedView; break;
    // These three share one method that needs the page number, so they can't go through the
    // argument-free pointer used for the others.
    case Help1:
    case Help2:
    case Help3:
        c.hideView();
        c.showTutorialView(view);
        return;
    default: return;
    }
    c.hideView();
    (c.*show)();
}

void LinuxLoginUIProvider::refreshView(int view)
{
    // A refresh builds the screen anew; what survives is what the controller stored, such as the
    // address, the password and the birth date.
    showView(view);
}

void LinuxLoginUIProvider::hideView()
{
    m_Controller->hideView();
}

// The field number only selects the kind of error: e-mail, birth date or password. Which screen is
// marked depends on the current one, or for the date on the last birth date step. The code matters
// for e-mail errors alone, and other fields are ignored.
void LinuxLoginUIProvider::showError(int field, int code)
{
    switch (field)
    {
    case ForgotPasswordEmailField:
    case RegisterEmailField:
    case SignInEmailField: m_Controller->showEmailError(code); break;
    case BirthDayField:
    case BirthMonthField: m_Controller->showInvalidDayError(); break;
    case RegisterPasswordField:
    case SignInPasswordField: m_Controller->showPasswordError(); break;
    default: break;
    }
}

// Has to run before a login provider is requested through the factory. The factory returns an
// object made with new, so whoever calls it takes over ownership.
void registerLoginScreens()
{
    LoginUIProvider::setFactory([](QuillonViewEventListener* listener) { return new LinuxLoginUIProvider(listener); });
}

} // namespace bml
