#include "source/talmor/identity/LoginUI.h"

#include "Basalt/source/lang/Log.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/core/ServerLogger.h"
#include "source/talmor/core/Worker.h"
#include "source/talmor/identity/LoginProviders.h"
#include "source/talmor/identity/LoginTexts.h"
#include "source/talmor/identity/RegistrationValidator.h"

#include <ctime>

namespace bml
{
namespace
{

constexpr const char* kLoginTag = "LoginUI";
constexpr int kMinimumAge = 13;

LoginUIProvider::Factory& providerFactory()
{
    static LoginUIProvider::Factory factory;
    return factory;
}

// Cleared by an under-age birth date or a 451 answer; nothing sets it again in this process.
bool registrationAllowed = true;

void blockRegistration()
{
    registrationAllowed = false;
}

void logFailure(const char* format, const Exception& e)
{
    const std::string message = maskEmailAddresses(e.what());
    lang::log::log(kLoginTag, __FILE__, __func__, __LINE__, lang::log::LEVEL_ERROR, format, e.getCode(),
                   message.c_str());
}

// The analytics name of a view; "" for 4 and values outside 0 to 14.
std::string loginViewName(int view)
{
    static const char* const kNames[] = {"SignIn",
                                         "Register",
                                         "Register1",
                                         "Register2",
                                         "",
                                         "ThanksForRegistering",
                                         "RegistrationFailure",
                                         "ForgotPassword",
                                         "PasswordResetEmailSent",
                                         "Help1",
                                         "Help2",
                                         "Help3",
                                         "ConnectingToNetwork",
                                         "NoNetworkConnectivity",
                                         "AccountNotVerified"};
    static_assert(sizeof kNames / sizeof kNames[0] == AccountNotVerified + 1);
    return view >= 0 && view <= AccountNotVerified ? kNames[view] : "";
}

} // namespace

void LoginUIProvider::showView(int) {}
void LoginUIProvider::refreshView(int view)
{
    showView(view);
}
void LoginUIProvider::hideView() {}
void LoginUIProvider::showError(int, int) {}
void LoginUIProvider::setEmailValid(bool) {}
void LoginUIProvider::setPasswordValid(bool) {}

void LoginUIProvider::setFactory(const Factory& factory)
{
    providerFactory() = factory;
}

LoginUIProvider* LoginUIProvider::create(QuillonViewEventListener* listener)
{
    const Factory& factory = providerFactory();
    LoginUIProvider* provider = factory ? factory(listener) : nullptr;
    return provider != nullptr ? provider : new LoginUIProvider(listener);
}

bool QuillonLoginUI::isRegistrationAllowed()
{
    return registrationAllowed;
}

QuillonLoginUI::QuillonLoginUI(IdentityLevel2* identity, const CompletionCallback& completion,
                               const ClosedCallback& closed, int initialView)
    : m_Completion(completion), m_Closed(closed), m_Provider(LoginUIProvider::create(this)), m_Identity(identity),
      m_HomeView(initialView == Register ? Register1 : initialView), m_CurrentView(m_HomeView),
      m_Callbacks(CallbackBox::make())
{
}

QuillonLoginUI::~QuillonLoginUI()
{
    m_Callbacks->close();
}

void QuillonLoginUI::reportEvent(const std::string& type, const std::string& message)
{
    lang::analytics::log(loginevents::kIdEvent, {{"Type", type}, {"Message", message}});
}

void QuillonLoginUI::mark(int field, int code)
{
    m_Provider->showError(field, code);
}

void QuillonLoginUI::displayView(int view)
{
    if (view == ConnectingToNetwork)
    {
        m_Provider->showView(ConnectingToNetwork);
        return;
    }
    if (view == Register)
        view = Register1;
    m_CurrentView = view;
    if (view == SignIn || view == Register1)
        m_HomeView = view;
    if (!isRegistrationAllowed() && view == Register1)
        view = m_CurrentView = RegistrationFailure;
    const std::string name = loginViewName(view);
    if (!name.empty())
        reportViewShown(name);
    m_Provider->showView(m_CurrentView);
}

void QuillonLoginUI::reportViewShown(const std::string& name)
{
    reportEvent("ShowView", name);
}

bool QuillonLoginUI::isAccountWithoutEmail(const UserProfile& profile)
{
    return !profile.getAccountId().empty() && profile.getEmail().empty();
}

void QuillonLoginUI::showView(int view)
{
    if (view == ConnectingToNetwork)
    {
        m_Provider->showView(ConnectingToNetwork);
        return;
    }
    m_CurrentView = view;
    displayView(view);
}

void QuillonLoginUI::hide()
{
    close();
}

void QuillonLoginUI::close()
{
    lang::analytics::log(loginevents::kClosed, {});
    m_Provider->hideView();
    ClosedCallback closed = m_Closed;
    m_Callbacks->post(
        [closed]
        {
            if (closed)
                closed();
        });
}

void QuillonLoginUI::success()
{
    lang::analytics::log(loginevents::kCompleted, {});
    m_Provider->hideView();
    std::shared_ptr<Tokens> tokens(m_ResultTokens.release());
    CompletionCallback completion = m_Completion;
    m_Callbacks->post(
        [completion, tokens]
        {
            if (completion && tokens)
                completion(new Tokens(*tokens));
        });
}

void QuillonLoginUI::handleButtonAction(int button)
{
    const int view = m_CurrentView;
    switch (button)
    {
    case TopLeftButton:
        if (view == SignIn || view == Register || view == Register1 || view == 4)
            showView(Help1);
        else if (view == Register2 || view == RegistrationFailure)
            showView(Register1);
        else if (view == ForgotPassword || view == NoNetworkConnectivity)
            showView(m_HomeView);
        break;
    case TopRightButton:
        close();
        break;
    case BottomRightButton:
        if (view == ThanksForRegistering)
            success();
        else if (view == RegistrationFailure)
            close();
        else if (view == Help1)
            showView(Help2);
        else if (view == Help2)
            showView(Help3);
        else if (view == ForgotPassword || view == PasswordResetEmailSent || view == Help3 ||
                 view == NoNetworkConnectivity || view == AccountNotVerified)
            showView(m_HomeView);
        break;
    case ShowRegisterView:
        showView(Register1);
        break;
    case ForgotPasswordLink:
        showView(ForgotPassword);
        break;
    default:
        break;
    }
}

void QuillonLoginUI::handleBack()
{
    switch (m_CurrentView)
    {
    case SignIn:
    case Register:
    case Register1:
    case 4:
        close();
        break;
    case Register2:
    case ForgotPassword:
    case NoNetworkConnectivity:
        handleButtonAction(TopLeftButton);
        break;
    case ThanksForRegistering:
    case RegistrationFailure:
    case PasswordResetEmailSent:
    case AccountNotVerified:
        handleButtonAction(BottomRightButton);
        break;
    case Help1:
    case Help2:
    case Help3:
        showView(m_HomeView);
        break;
    default:
        break;
    }
}

bool QuillonLoginUI::isValidDate(int day, int month, int year)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year <= 0 || month < 1 || month > 12 || day <= 0)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= days;
}

bool QuillonLoginUI::isUnderMinimumAge(int day, int month, int year)
{
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    const int currentYear = today.tm_year + 1900;
    const int currentMonth = today.tm_mon + 1;
    if (year + kMinimumAge != currentYear)
        return year + kMinimumAge > currentYear;
    return currentMonth < month || (currentMonth == month && today.tm_mday < day);
}

void QuillonLoginUI::setBirthDay(int day, int month, int year)
{
    m_CurrentView = Register1;
    if (isValidDate(day, month, year))
    {
        if (!isRegistrationAllowed())
        {
            showView(RegistrationFailure);
            return;
        }
        if (isUnderMinimumAge(day, month, year))
        {
            blockRegistration();
            showView(RegistrationFailure);
            return;
        }
        reportEvent("UserAction", "setBirthDay");
        showView(Register2);
        return;
    }
    if (year < 1)
        mark(BirthYearField, InputInvalid);
    if (day < 1)
        mark(BirthDayField, InputInvalid);
    if (month < 1)
        mark(BirthMonthField, InputInvalid);
    if (day > 0 && month > 0 && year > 0)
    {
        mark(BirthDayField, InputInvalid);
        mark(BirthMonthField, InputInvalid);
    }
}

void QuillonLoginUI::handleRegister(const std::string& email, const std::string& password, int day, int month, int year,
                                    const std::string& gender)
{
    if (m_CurrentView == Register1)
    {
        setBirthDay(day, month, year);
        return;
    }
    const std::string birthday = std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
    reportEvent("UserAction", gender == "female" ? "selectGenderFemale" : "selectGenderMale");
    showView(ConnectingToNetwork);
    const std::string locale = getLoginLocale();
    const UserProfile profile = m_Identity->getUserProfileCopy();
    const bool upgradeGuest = isAccountWithoutEmail(profile);
    lang::Ptr<IdentityLevel2> identity = m_Identity;
    std::shared_ptr<CallbackBox> box = m_Callbacks;
    runDetached([=, this]
                {
                    try
                    {
                        std::shared_ptr<Tokens> tokens;
                        if (upgradeGuest)
                            tokens.reset(Guest(email, password, birthday, gender).upgrade(identity.get()));
                        else
                            tokens.reset(Email(email, password, birthday, gender, locale)
                                             .registerAccount(identity->getDeviceIdentity()));
                        box->post(
                            [this, tokens]
                            {
                                m_ResultTokens = std::make_unique<Tokens>(*tokens);
                                showView(ThanksForRegistering);
                            });
                    }
                    catch (const Exception& e)
                    {
                        logFailure("Login failed: %d %s", e);
                        const int code = e.getCode();
                        box->post(
                            [this, code]
                            {
                                m_RegistrationFailureCode = code;
                                onRegisterFailure();
                            });
                    }
                });
}

void QuillonLoginUI::onRegisterFailure()
{
    lang::log::log(kLoginTag, __FILE__, __func__, __LINE__, lang::log::LEVEL_WARNING, "onRegisterFailure");
    switch (m_RegistrationFailureCode)
    {
    case 400:
    case 412:
        m_CurrentView = Register2;
        showView(Register2);
        mark(RegisterEmailField, m_RegistrationFailureCode == 400 ? EmailInvalid : EmailTaken);
        break;
    case 451:
        blockRegistration();
        showView(RegistrationFailure);
        break;
    case -1:
        m_CurrentView = NoNetworkConnectivity;
        showView(NoNetworkConnectivity);
        break;
    default:
        showView(RegistrationFailure);
        break;
    }
}

void QuillonLoginUI::handleLogin(const std::string& email, const std::string& password)
{
    showView(ConnectingToNetwork);
    lang::Ptr<IdentityLevel2> identity = m_Identity;
    std::shared_ptr<CallbackBox> box = m_Callbacks;
    runDetached([=, this]
                {
                    try
                    {
                        std::shared_ptr<Tokens> tokens(Email(email, password).login(identity.get()));
                        box->post(
                            [this, box, tokens]
                            {
                                m_ResultTokens = std::make_unique<Tokens>(*tokens);
                                m_Provider->hideView();
                                box->post(
                                    [this]
                                    {
                                        std::unique_ptr<Tokens> result = std::move(m_ResultTokens);
                                        if (m_Completion && result)
                                            m_Completion(result.release());
                                    });
                            });
                    }
                    catch (const Exception& e)
                    {
                        logFailure("Login failed: %d %s", e);
                        const int code = e.getCode();
                        box->post(
                            [this, code]
                            {
                                m_SignInFailureCode = code;
                                onLoginFailure(code);
                            });
                    }
                });
}

void QuillonLoginUI::onLoginFailure(int code)
{
    switch (code)
    {
    case 404:
        m_CurrentView = SignIn;
        showView(SignIn);
        mark(SignInEmailField, EmailNotFound);
        break;
    case 412:
        m_CurrentView = AccountNotVerified;
        showView(AccountNotVerified);
        break;
    case -1:
        m_CurrentView = NoNetworkConnectivity;
        showView(NoNetworkConnectivity);
        break;
    default:
        showView(m_HomeView);
        mark(SignInPasswordField, PasswordWrong);
        break;
    }
}

void QuillonLoginUI::handleRequestNewPassword(const std::string& email)
{
    showView(ConnectingToNetwork);
    const std::string locale = getLoginLocale();
    lang::Ptr<IdentityLevel2> identity = m_Identity;
    std::shared_ptr<CallbackBox> box = m_Callbacks;
    auto notFound = [this]
    {
        m_CurrentView = ForgotPassword;
        showView(ForgotPassword);
        mark(ForgotPasswordEmailField, EmailInvalid);
    };
    runDetached([=, this]
                {
                    try
                    {
                        if (resetPassword(identity->getDeviceIdentity(), email, locale) == 0)
                            box->post([this] { showView(PasswordResetEmailSent); });
                        else
                            box->post(notFound);
                    }
                    catch (const Exception& e)
                    {
                        logFailure("Password reset failed: %d %s", e);
                        if (e.getCode() == -1)
                            box->post([this] { onNetworkError(); });
                        else
                            box->post(notFound);
                    }
                });
}

void QuillonLoginUI::isEmailMatchSpecification(const std::string& email)
{
    lang::Ptr<IdentityLevel2> identity = m_Identity;
    std::shared_ptr<CallbackBox> box = m_Callbacks;
    runDetached([=, this]
                {
                    try
                    {
                        const int result = isEmailValid(identity->getDeviceIdentity(), email);
                        box->post([this, result] { onEmailCheckResult(result); });
                    }
                    catch (const std::exception&)
                    {
                        box->post([this] { onNetworkError(); });
                    }
                });
}

void QuillonLoginUI::onEmailCheckResult(int result)
{
    bool valid = result == 0;
    switch (m_CurrentView)
    {
    case SignIn:
        if (result == 0)
            mark(SignInEmailField, EmailNotFound);
        else if (result == 1)
            mark(SignInEmailField, EmailInvalid);
        else if (result == 2)
            valid = true;
        else
            mark(SignInEmailField, EmailNotFound);
        break;
    case Register2:
        if (result == 2)
            mark(RegisterEmailField, EmailTaken);
        else if (result != 0)
            mark(RegisterEmailField, EmailInvalid);
        break;
    case ForgotPassword:
        if (result == 0)
            mark(ForgotPasswordEmailField, EmailInvalid);
        else if (result == 2)
            valid = true;
        else
            mark(ForgotPasswordEmailField, EmailInvalid);
        break;
    default:
        break;
    }
    m_Provider->setEmailValid(valid);
}

void QuillonLoginUI::isPasswordMatchSpecification(const std::string& password)
{
    onPasswordCheckResult(isPasswordValid(password));
}

void QuillonLoginUI::onPasswordCheckResult(int result)
{
    if (result == 0)
    {
        m_Provider->setPasswordValid(true);
        return;
    }
    int code = result == 1 ? PasswordTooShort : result == 2 ? PasswordMissing : InputInvalid;
    int field = OtherPasswordField;
    if (m_CurrentView == SignIn)
    {
        field = SignInPasswordField;
        if (code == PasswordTooShort)
            code = PasswordWrong;
    }
    else if (m_CurrentView == Register2)
        field = RegisterPasswordField;
    mark(field, code);
    m_Provider->setPasswordValid(false);
}

void QuillonLoginUI::onNetworkError()
{
    lang::log::log(kLoginTag, __FILE__, __func__, __LINE__, lang::log::LEVEL_ERROR, "onNetworkError");
    showView(NoNetworkConnectivity);
}

} // namespace bml
