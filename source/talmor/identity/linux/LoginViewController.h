#pragma once
// The login interface's screens on the headless view layer: the controller that creates
// the login screens over the application's root view, wires their buttons and fields,
// checks typed input (with the delayed e-mail and password checks), shows field errors and
// reports the user's actions to the login logic; and the platform provider through which
// the logic shows views and errors. registerLoginScreens makes this provider the one the
// login interface uses. Main thread only.

#include "platform/uikit/ViewAnimation.h"
#include "source/talmor/core/Timer.h"
#include "source/talmor/identity/LoginUI.h"
#include "source/talmor/identity/linux/LoginFormViews.h"
#include "source/talmor/identity/linux/LoginMessageViews.h"

#include <memory>
#include <string>
#include <vector>

namespace bml
{

class QuillonLoginUIImplWrapper
{
public:
    QuillonLoginUIImplWrapper();
    ~QuillonLoginUIImplWrapper();
    QuillonLoginUIImplWrapper(const QuillonLoginUIImplWrapper&) = delete;
    QuillonLoginUIImplWrapper& operator=(const QuillonLoginUIImplWrapper&) = delete;

    void setQuillonViewEventListener(QuillonViewEventListener* listener) { m_Listener = listener; }
    UIKit::View* quillonView() const { return m_QuillonView; }
    UIKit::View* background() const { return m_Background.get(); }

    void showQuillonView(UIKit::View* screen, std::function<void()> closeAsUser);
    void hideView();
    void resignAllFirstResponders();

    void showSignInView();
    void showRegisterView1();
    void showRegisterView2();
    void showForgotPasswordView();
    void showProgressView();
    void hideProgressView();
    void showPasswordResetSuccessView();
    void showAccountNotVerifiedView();
    void showNetworkFailureView();
    void showRegisterAccountSuccessView();
    void showRegistrationFailureView();
    void showTutorialView(int kind);

    void showEmailError(int code);
    void showPasswordError();
    void showInvalidDayError();
    void showPasswordErrorIconAndMessage(bool flag);
    void clearEmailTextFieldErrors(UIKit::TextField& field);
    void clearPasswordTextFieldErrors(UIKit::TextField& field);

    void signInAction();
    void registerAction();
    void continueAction();
    void requestNewPasswordAction();
    void genderMaleSelectedAction();
    void genderFemaleSelectedAction();
    void showRegisterViewAction();
    void forgotPasswordAction();
    void topLeftButtonAction();
    void topRightButtonAction();
    void bottomRightButtonAction();
    void registerViewdob();

    void checkEmailValidity(UIKit::TextField& field);
    void checkPasswordValidity(UIKit::TextField& field);
    void isEmailValid();
    void isPasswordValid();
    void invalidateEmailTimer();
    void invalidatePasswordTimer();

    void startAnimateSignInView(UIKit::TextField& field);
    void endAnimateSignInView(UIKit::TextField& field);
    // Moves the presented screen 50 points up or down over 0.3 s, from where it is now.
    void animateTextField(UIKit::TextField* field, bool up);
    // Delegate answers: label taps ignore touches on buttons; a return is always allowed. The
    // fields keep their screen's own return answer (the screen is their delegate).
    static bool gestureRecognizerShouldReceiveTouch(UIKit::View* touched);
    static bool textFieldShouldReturn(UIKit::TextField& field);

private:
    template <class T> T* keep(std::unique_ptr<T> screen);
    void wireButton(UIKit::Button* button, void (QuillonLoginUIImplWrapper::*action)(), bool withTap);
    void wireField(UIKit::TextField* field, bool email);
    void setFieldImages(UIKit::TextField* field, UIKit::TextField* left, UIKit::TextField* right, bool error);
    void setEmailFieldImages(bool error);
    void setPasswordFieldImages(bool error);

    SSignInView* m_SignInView = nullptr;
    SRegisterView1* m_RegisterView1 = nullptr;
    SRegisterView2* m_RegisterView2 = nullptr;
    SForgotPasswordView* m_ForgotPasswordView = nullptr;
    SProgressView* m_ProgressView = nullptr;
    // Not assigned here.
    std::shared_ptr<UIKit::GestureRecognizer> m_Tap;
    std::string m_ViewAddress;
    std::string m_ViewPassword;
    std::string m_ForgotPasswordViewAddress;
    bool m_SignInPressed = false;
    bool m_ForgotPasswordPressed = false;
    bool m_RegisterPressed = false;
    bool m_IsEmailError = false;
    bool m_IsPasswordError = false;
    bool m_IsGenderFemaleSelected = false;
    int m_SelectedDay = 0;
    int m_SelectedMonth = 0;
    int m_SelectedYear = 0;
    Timer m_EmailTimer;
    Timer m_PasswordTimer;
    std::string m_ErrorText;
    QuillonViewEventListener* m_Listener = nullptr;
    UIKit::View* m_QuillonView = nullptr;
    std::unique_ptr<UIKit::Control> m_Background;
    // Every screen made, hidden ones included, until the controller goes.
    std::vector<std::unique_ptr<UIKit::View>> m_Screens;
    // The keyboard's screen move ("anim"): the view it moves and where the last move ends.
    UIKit::ViewAnimation m_FieldAnimation;
    UIKit::View* m_AnimatedView = nullptr;
    UIKit::Rect m_AnimationTarget;
};

// The platform part of the login interface's provider.
class LinuxLoginUIProvider : public LoginUIProvider
{
public:
    explicit LinuxLoginUIProvider(QuillonViewEventListener* listener);
    ~LinuxLoginUIProvider() override;

    void showView(int view) override;
    void refreshView(int view) override;
    void hideView() override;
    void showError(int field, int code) override;
    void setEmailValid(bool) override {}
    void setPasswordValid(bool) override {}

private:
    std::unique_ptr<QuillonLoginUIImplWrapper> m_Controller;
};

// Makes the login interface draw with these screens. Main thread, at start-up.
void registerLoginScreens();

} // namespace bml
