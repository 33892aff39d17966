#pragma once
// bml::QuillonLoginUI: the platform-neutral logic of the built-in login interface. It
// decides which view is shown, runs sign-in, registration (or the upgrade of a guest),
// password reset and e-mail checks against the identity service on worker threads,
// reacts to their outcomes, reports view changes as analytics events, and tells its owner
// that the user is logged in (with the tokens) or closed the interface. Views are drawn
// by a bml::LoginUIProvider, which reports user actions back through
// bml::QuillonViewEventListener. Main thread only; outcomes of workers arrive through the
// pump and are dropped once the interface is destroyed.

#include "source/talmor/core/IdentityBase.h"

#include <functional>
#include <memory>
#include <string>

namespace bml
{

class IdentityLevel2;
class CallbackBox;
class UserProfile;

enum LoginViewType : int
{
    SignIn = 0,
    Register = 1,
    Register1 = 2,
    Register2 = 3,
    ThanksForRegistering = 5,
    RegistrationFailure = 6,
    ForgotPassword = 7,
    PasswordResetEmailSent = 8,
    Help1 = 9,
    Help2 = 10,
    Help3 = 11,
    ConnectingToNetwork = 12,
    NoNetworkConnectivity = 13,
    AccountNotVerified = 14,
};

enum LoginButton : int
{
    TopLeftButton = 0,
    TopRightButton = 1,
    BottomRightButton = 2,
    ShowRegisterView = 3,
    ForgotPasswordLink = 6,
};

enum LoginErrorField : int
{
    BirthDayField = 12,
    BirthMonthField = 13,
    BirthYearField = 14,
    ForgotPasswordEmailField = 15,
    RegisterEmailField = 16,
    RegisterPasswordField = 17,
    SignInEmailField = 18,
    SignInPasswordField = 19,
    OtherPasswordField = 23,
};

enum LoginErrorCode : int
{
    EmailInvalid = 1,
    EmailTaken = 2,
    EmailNotFound = 3,
    PasswordTooShort = 4,
    PasswordMissing = 5,
    PasswordWrong = 6,
    InputInvalid = 7,
};

class QuillonViewEventListener
{
public:
    virtual void handleButtonAction(int button) = 0;
    virtual void handleLogin(const std::string& email, const std::string& password) = 0;
    virtual void setBirthDay(int day, int month, int year) = 0;
    virtual void handleRegister(const std::string& email, const std::string& password, int day, int month, int year,
                                const std::string& gender) = 0;
    virtual void handleRequestNewPassword(const std::string& email) = 0;
    virtual void isPasswordMatchSpecification(const std::string& password) = 0;
    virtual void isEmailMatchSpecification(const std::string& email) = 0;
    virtual void hide() = 0;
    virtual void showView(int view) = 0;
    virtual void close() = 0;
    virtual void handleBack() = 0;

protected:
    ~QuillonViewEventListener() = default;
};

// Shows the views. This one draws nothing; the platform's screens (linux/), or a test,
// install a factory for their own.
class LoginUIProvider
{
public:
    using Factory = std::function<LoginUIProvider*(QuillonViewEventListener* listener)>;

    explicit LoginUIProvider(QuillonViewEventListener* listener) : m_Listener(listener) {}
    virtual ~LoginUIProvider() = default;

    virtual void showView(int view);
    virtual void refreshView(int view);
    virtual void hideView();
    virtual void showError(int field, int code);
    virtual void setEmailValid(bool valid);
    virtual void setPasswordValid(bool valid);

    // An empty factory restores this one. Main thread.
    static void setFactory(const Factory& factory);
    static LoginUIProvider* create(QuillonViewEventListener* listener);

protected:
    QuillonViewEventListener* m_Listener; // not owned
};

class QuillonLoginUI : public QuillonViewEventListener
{
public:
    using CompletionCallback = std::function<void(Tokens* tokens)>;
    using ClosedCallback = std::function<void()>;

    // The identity is shared with the workers, which keep it alive while they run.
    QuillonLoginUI(IdentityLevel2* identity, const CompletionCallback& completion, const ClosedCallback& closed,
                   int initialView);
    ~QuillonLoginUI();
    QuillonLoginUI(const QuillonLoginUI&) = delete;
    QuillonLoginUI& operator=(const QuillonLoginUI&) = delete;

    void handleButtonAction(int button) override;
    void handleLogin(const std::string& email, const std::string& password) override;
    void setBirthDay(int day, int month, int year) override;
    void handleRegister(const std::string& email, const std::string& password, int day, int month, int year,
                        const std::string& gender) override;
    void handleRequestNewPassword(const std::string& email) override;
    void isPasswordMatchSpecification(const std::string& password) override;
    void isEmailMatchSpecification(const std::string& email) override;
    void hide() override;
    void showView(int view) override;
    void close() override;
    void handleBack() override;

    void displayView(int view);

    static bool isValidDate(int day, int month, int year);
    // Against today's local date: a user who turns 13 today is old enough.
    static bool isUnderMinimumAge(int day, int month, int year);

private:
    static bool isRegistrationAllowed();
    void success();
    void onRegisterFailure();
    void onNetworkError();
    void onLoginFailure(int code);
    void onEmailCheckResult(int result);
    // The outcome of a password check (0 valid, 1 too short, 2 empty): the field of the
    // current view marked and the provider told.
    void onPasswordCheckResult(int result);
    void mark(int field, int code);
    void reportEvent(const std::string& type, const std::string& message);
    void reportViewShown(const std::string& name);
    // A guest account to upgrade: an account id and no "email" attribute.
    static bool isAccountWithoutEmail(const UserProfile& profile);

    CompletionCallback m_Completion;
    ClosedCallback m_Closed;
    std::unique_ptr<LoginUIProvider> m_Provider;
    lang::Ptr<IdentityLevel2> m_Identity;
    int m_HomeView;
    int m_CurrentView;
    std::unique_ptr<Tokens> m_ResultTokens;
    int m_RegistrationFailureCode = 0;
    int m_SignInFailureCode = 0;
    std::shared_ptr<CallbackBox> m_Callbacks;
};

// Analytics event names of the interface.
namespace loginevents
{
constexpr const char* kIdEvent = "IDEvent";
constexpr const char* kClosed = "Identity: Hide view";
constexpr const char* kCompleted = "Identity: hide view";
} // namespace loginevents

} // namespace bml
