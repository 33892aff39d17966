#pragma once
// The login forms: sign-in, registration page 1 (date of birth) and page 2 (e-mail,
// password, gender), and the password-reset request. Each is built from its interface
// layout with its texts, fonts, error bubbles and tap handling; what the buttons do is the
// login view controller's. Main thread only.

#include "source/talmor/identity/linux/LoginViews.h"

#include <memory>
#include <string>
#include <vector>

namespace bml
{

class SSignInView : public LoginScreen
{
public:
    static std::unique_ptr<SSignInView> signInView() { return std::make_unique<SSignInView>(); }
    SSignInView();
    // Texts, fonts, bubbles and taps; the constructor runs it once the outlets are made.
    void awakeFromNib();
    // The return key's answer for the form's fields: always true.
    bool textFieldShouldReturn(UIKit::TextField& field);

    UIKit::TextField* emailTextField;
    UIKit::TextField* passwordTextField;
    UIKit::Button* closeButton;
    UIKit::Button* questionButton;
    UIKit::Button* signInButton;
    UIKit::Label* dontHaveAccountLabel;
    UIKit::Label* registerLabel;
    UIKit::Label* forgotPasswordLabel;
    UIKit::TextField* emailTextFieldleftbox;
    UIKit::TextField* emailTextFieldrightbox;
    UIKit::TextField* passwordTextFieldleftbox;
    UIKit::TextField* passwordTextFieldrightbox;
    UIKit::Button* emailErrorButton;
    UIKit::Button* emailRightPadding;
    UIKit::Button* passwordRightPadding;
    UIKit::Button* passwordErrorButton;

    void setEmailErrorText(const std::string& text);
    void setPasswordErrorText(const std::string& text);
    void setEmailErrorVisible(bool visible) { m_EmailErrorPopup->SetHidden(!visible); }
    void setPasswordErrorVisible(bool visible) { m_PasswordErrorPopup->SetHidden(!visible); }
    void toggleEmailErrorPopup() { m_EmailErrorPopup->SetHidden(!m_EmailErrorPopup->IsHidden()); }
    void togglePasswordErrorPopup() { m_PasswordErrorPopup->SetHidden(!m_PasswordErrorPopup->IsHidden()); }
    void onTap(UIKit::Point location);

private:
    SErrorPopup* m_EmailErrorPopup;
    SErrorPopup* m_PasswordErrorPopup;
};

class SRegisterView1 : public LoginScreen
{
public:
    static std::unique_ptr<SRegisterView1> registerView1() { return std::make_unique<SRegisterView1>(); }
    SRegisterView1();
    // Texts, fonts, bubbles and taps; the constructor runs it once the outlets are made.
    void awakeFromNib();

    UIKit::Button* backButton;
    UIKit::Button* questionButton;
    UIKit::Button* continueButton;
    UIKit::PickerView* dayFieldPicker;
    UIKit::PickerView* monthFieldPicker;
    UIKit::PickerView* yearFieldPicker;
    UIKit::TextField* dayTextField;
    UIKit::TextField* monthTextField;
    UIKit::TextField* yearTextField;
    UIKit::Label* registerLabel;
    UIKit::Label* screenNumberLabel;
    UIKit::Label* tosLabel;
    UIKit::Label* dobLabel;
    UIKit::Label* eulaLabel;
    UIKit::Label* andLabel;
    UIKit::Label* privacyPolicyLabel;

    int date() const { return m_selectedDay; }
    int month() const { return m_selectedMonth; }
    int year() const { return m_selectedYear; }
    static std::string stringWithString(const std::string& text, int leadingSpaces);

    void dayTextFieldpressed();
    void monthTextFieldpressed();
    void yearTextFieldpressed();
    void dayPickerpressed();
    void monthPickerpressed();
    void yearPickerpressed();
    void handleEulaLabelTapGestureRecognizer();
    void handlePrivacyPolicyLabelTapGestureRecognizer();
    void handleTapGestureRecognizer(UIKit::Point location);

private:
    void initPickerViews();
    void onPicked(UIKit::PickerView& picker, int row);
    void storeFromPicker(int which);
    void pressField(int which);
    void resetFieldBackgrounds(int except);
    UIKit::PickerView* picker(int which) const;
    UIKit::TextField* field(int which) const;
    const std::vector<std::string>& entries(int which) const;

    std::vector<std::string> m_dateArray;
    std::vector<std::string> m_monthArray;
    std::vector<std::string> m_yearArray;
    int m_currentDay = 0;
    int m_currentMonth = 0;
    int m_currentYear = 0;
    int m_selectedDay = 0;
    int m_selectedMonth = 0;
    int m_selectedYear = 0;
};

class SRegisterView2 : public LoginScreen
{
public:
    static std::unique_ptr<SRegisterView2> registerView2() { return std::make_unique<SRegisterView2>(); }
    SRegisterView2();
    // Texts, fonts, bubbles and taps; the constructor runs it once the outlets are made.
    void awakeFromNib();
    // The return key's answer for the form's fields: always true.
    bool textFieldShouldReturn(UIKit::TextField& field);

    UIKit::TextField* emailTextField;
    UIKit::TextField* passwordTextField;
    UIKit::Button* backButton;
    UIKit::Button* closeButton;
    UIKit::Button* registerButton;
    UIKit::Button* gender_male_button;
    UIKit::Button* gender_female_button;
    UIKit::Button* emailErrorButton;
    UIKit::Button* passwordErrorButton;
    UIKit::Button* passwordTooltipButton;
    UIKit::Label* RegisterViewlabel;
    UIKit::Label* screenNumberlabel;
    UIKit::Label* genderLabel;
    UIKit::Label* maleGenderLabel;
    UIKit::Label* femaleGenderLabel;
    UIKit::Button* emailRightPadding;
    UIKit::Button* passwordRightPadding;
    UIKit::TextField* emailTextFieldLeft;
    UIKit::TextField* emailTextFieldRight;
    UIKit::TextField* passwordTextFieldLeft;
    UIKit::TextField* passwordTextFieldRight;

    void setEmailErrorText(const std::string& text);
    void setPasswordErrorText(const std::string& text);
    void setEmailErrorVisible(bool visible) { m_EmailErrorPopup->SetHidden(!visible); }
    void setPasswordErrorVisible(bool visible);
    void toggleEmailErrorPopup() { m_EmailErrorPopup->SetHidden(!m_EmailErrorPopup->IsHidden()); }
    void togglePasswordErrorPopup() { m_PasswordErrorPopup->SetHidden(!m_PasswordErrorPopup->IsHidden()); }
    void toggleTooltipPopup() { m_TooltipPopup->SetHidden(!m_TooltipPopup->IsHidden()); }
    void handleTapGestureRecognizer(UIKit::Point location);

private:
    SErrorPopup* m_EmailErrorPopup;
    SErrorPopup* m_PasswordErrorPopup;
    SErrorPopup* m_TooltipPopup;
};

class SForgotPasswordView : public LoginScreen
{
public:
    static std::unique_ptr<SForgotPasswordView> forgotPasswordView() { return std::make_unique<SForgotPasswordView>(); }
    SForgotPasswordView();
    // Texts, fonts, bubbles and taps; the constructor runs it once the outlets are made.
    void awakeFromNib();
    // The return key's answer for the form's fields: always true.
    bool textFieldShouldReturn(UIKit::TextField& field);

    UIKit::Button* backButton;
    UIKit::Button* sendRequestButton;
    UIKit::TextField* emailTextField;
    UIKit::Button* emailErrorButton;
    UIKit::TextField* emailTextFieldLeft;
    UIKit::TextField* emailTextFieldRight;
    UIKit::Label* mainLabel;
    UIKit::Label* enterEmailAddressLabel;
    UIKit::Button* emailRightPadding;

    void setEmailErrorText(const std::string& text);
    void setEmailErrorVisible(bool visible) { m_EmailErrorPopup->SetHidden(!visible); }
    void toggleEmailErrorLabel() { m_EmailErrorPopup->SetHidden(!m_EmailErrorPopup->IsHidden()); }
    void onTapForgotPassword(UIKit::Point location);

private:
    SErrorPopup* m_EmailErrorPopup;
};

// The settings behind the registration page's links ("" opens nothing).
struct LoginLinks
{
    std::string licenceAgreement;
    std::string privacyPolicy;
    std::string termsOfService;
};
LoginLinks& loginLinks();

} // namespace bml
