#pragma once
// The login interface's message screens: password-reset e-mail sent, account not
// verified, thanks for registering, registration failure, network failure and the
// information page. Each sets its texts and fonts and centres itself; the login view
// controller fills the addresses and the information page and wires the buttons.

#include "source/talmor/identity/linux/LoginViews.h"

#include <memory>

namespace bml
{

class SPasswordResetConfirmationView : public LoginScreen
{
public:
    static std::unique_ptr<SPasswordResetConfirmationView> passwordResetConfirmationView()
    {
        return std::make_unique<SPasswordResetConfirmationView>();
    }
    SPasswordResetConfirmationView();
    // With the outlets connected: the texts, fonts and images, then the centring.
    void awakeFromNib();
    UIKit::Button* okButton;
    UIKit::Label* mainLabel;
    UIKit::Label* infoLabel;
};

class SAccountNotVerifiedView : public LoginScreen
{
public:
    static std::unique_ptr<SAccountNotVerifiedView> accountNotVerifiedView()
    {
        return std::make_unique<SAccountNotVerifiedView>();
    }
    SAccountNotVerifiedView();
    // With the outlets connected: the texts, fonts and images, then the centring.
    void awakeFromNib();
    UIKit::Label* verificationEmail;
    UIKit::Button* okButton;
    UIKit::Label* PleaseActivateLabel;
    UIKit::Label* mainLabel;
    UIKit::Label* verificationEmailSent;
};

class SThanksForRegisteringView : public LoginScreen
{
public:
    static std::unique_ptr<SThanksForRegisteringView> thanksForRegisteringView()
    {
        return std::make_unique<SThanksForRegisteringView>();
    }
    SThanksForRegisteringView();
    // With the outlets connected: the texts, fonts and images, then the centring.
    void awakeFromNib();
    UIKit::Label* registrationEmail;
    UIKit::Label* emailSentLabel;
    UIKit::Label* pleaseActivateLabel;
    UIKit::Label* ThanksForRegisteringLabel;
    UIKit::Button* okButton;
};

class SRegistrationFailureView : public LoginScreen
{
public:
    static std::unique_ptr<SRegistrationFailureView> registrationFailureView()
    {
        return std::make_unique<SRegistrationFailureView>();
    }
    SRegistrationFailureView();
    // With the outlets connected: the texts, fonts and images, then the centring.
    void awakeFromNib();
    UIKit::Label* mainLabel;
    UIKit::Label* cannotRegisterLabel;
    UIKit::Button* okButton;
};

class SNetworkFailureView : public LoginScreen
{
public:
    static std::unique_ptr<SNetworkFailureView> networkFailureView() { return std::make_unique<SNetworkFailureView>(); }
    SNetworkFailureView();
    // With the outlets connected: the texts, fonts and images, then the centring.
    void awakeFromNib();
    UIKit::Button* backButton;
};

class SInfoView : public LoginScreen
{
public:
    static std::unique_ptr<SInfoView> infoView() { return std::make_unique<SInfoView>(); }
    SInfoView();
    // With the outlets connected: the texts, fonts and images, then the centring.
    void awakeFromNib();
    UIKit::Button* nextButton;
    UIKit::ImageView* imageView;
    UIKit::Label* label;
};

} // namespace bml
