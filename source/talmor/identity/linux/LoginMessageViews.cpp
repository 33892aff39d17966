/*
 * Builds the login interface's message screens. Each constructor passes its class name to
 * LoginScreen, looks up its outlets by name and ends with awakeFromNib, which dereferences those
 * pointers and so has to come after the lookups. That step applies fonts and translated texts
 * where the screen needs them and finishes by centring. Text that depends on the user or on the
 * page is not set here; the login view controller supplies it once the screen exists.
 */
#include "source/talmor/identity/linux/LoginMessageViews.h"

#include "source/talmor/identity/LoginTexts.h"

namespace bml
{

namespace
{
// A label's text (translated, or the default) and font family; its point size stays the layout's.
void messageText(UIKit::Label* label, const char* key, const char* defaultText, const char* font)
{
    // Only the family is replaced below, so callers set the size first, through SetFont and
    // fontSizeOf.
    label->SetText(localizedLoginText(key, defaultText));
    label->SetFontName(font);
}

// Gives the OK button its pressed look. Only the highlighted state is touched; the image for the
// normal state stays as it was. The name joins the login image path to button_ok_down, which
// findLoginLayout registers at 80 by 40, the same size as the button's landscape frame.
void messageOkDown(UIKit::Button* ok)
{
    ok->SetImage(SUtils::pathToImage() + "button_ok_down", UIKit::kControlStateHighlighted);
}
} // namespace

// The string given to LoginScreen is spelled like this screen's key in the layout table, where the
// upright form has the same key with _portrait added. Renaming one means renaming the other.
SPasswordResetConfirmationView::SPasswordResetConfirmationView() : LoginScreen("SPasswordResetConfirmationView")
{
    okButton = outlet<UIKit::Button>("okButton");
    mainLabel = outlet<UIKit::Label>("mainLabel");
    infoLabel = outlet<UIKit::Label>("infoLabel");
    awakeFromNib();
}

void SPasswordResetConfirmationView::awakeFromNib()
{
    // Sizes are asked for by outlet name: the table holds 22 for mainLabel and 14 for infoLabel.
    mainLabel->SetFont(loginfonts::kBold, fontSizeOf("mainLabel"));
    infoLabel->SetFont(loginfonts::kRegular, fontSizeOf("infoLabel"));
    messageText(mainLabel, "talmor_id_reset_password_sent_title", "EMAIL HAS BEEN SENT!", loginfonts::kBold);
    messageText(infoLabel, "talmor_id_reset_password_message", "Please check your email for password reset information.",
         loginfonts::kRegular);
    // Translations differ in length while the label frames are fixed, so a long text shrinks to
    // the width instead of being cut.
    mainLabel->SetAdjustsFontSizeToFitWidth(true);
    infoLabel->SetAdjustsFontSizeToFitWidth(true);
    messageOkDown(okButton);
    centre();
}

SAccountNotVerifiedView::SAccountNotVerifiedView() : LoginScreen("SAccountNotVerifiedView")
{
    verificationEmail = outlet<UIKit::Label>("verificationEmail");
    okButton = outlet<UIKit::Button>("okButton");
    PleaseActivateLabel = outlet<UIKit::Label>("PleaseActivateLabel");
    mainLabel = outlet<UIKit::Label>("mainLabel");
    verificationEmailSent = outlet<UIKit::Label>("verificationEmailSent");
    awakeFromNib();
}

void SAccountNotVerifiedView::awakeFromNib()
{
    // This label gets a font but no text: showAccountNotVerifiedView writes the address into it
    // after construction.
    verificationEmail->SetFont(loginfonts::kRegular, fontSizeOf("verificationEmail"));
    PleaseActivateLabel->SetFont(loginfonts::kRegular, fontSizeOf("PleaseActivateLabel"));
    verificationEmailSent->SetFont(loginfonts::kRegular, fontSizeOf("verificationEmailSent"));
    mainLabel->SetFont(loginfonts::kBold, fontSizeOf("mainLabel"));
    messageText(mainLabel, "talmor_id_account_not_confirmed_title", "YOU HAVE NOT VERIFIED YOUR ACCOUNT YET!",
         loginfonts::kBold);
    messageText(verificationEmailSent, "talmor_id_verification_mail_resent", "A verification email has been re-sent to:",
         loginfonts::kRegular);
    messageText(PleaseActivateLabel, "talmor_id_account_not_confirmed_message",
         "Please activate your account by clicking the verification link in the email from Talmor.",
         loginfonts::kRegular);
    messageOkDown(okButton);
    centre();
}

SThanksForRegisteringView::SThanksForRegisteringView() : LoginScreen("SThanksForRegisteringView")
{
    registrationEmail = outlet<UIKit::Label>("registrationEmail");
    emailSentLabel = outlet<UIKit::Label>("emailSentLabel");
    pleaseActivateLabel = outlet<UIKit::Label>("pleaseActivateLabel");
    ThanksForRegisteringLabel = outlet<UIKit::Label>("ThanksForRegisteringLabel");
    okButton = outlet<UIKit::Button>("okButton");
    awakeFromNib();
}

void SThanksForRegisteringView::awakeFromNib()
{
    // As on the unverified-account screen, the address comes later, from
    // showRegisterAccountSuccessView, which also colours it red and centres it.
    registrationEmail->SetFont(loginfonts::kRegular, fontSizeOf("registrationEmail"));
    emailSentLabel->SetFont(loginfonts::kRegular, fontSizeOf("emailSentLabel"));
    pleaseActivateLabel->SetFont(loginfonts::kRegular, fontSizeOf("pleaseActivateLabel"));
    ThanksForRegisteringLabel->SetFont(loginfonts::kBold, fontSizeOf("ThanksForRegisteringLabel"));
    messageText(ThanksForRegisteringLabel, "talmor_id_sign_up_success_title", "THANKS FOR REGISTERING!", loginfonts::kBold);
    messageText(emailSentLabel, "talmor_id_verification_mail_sent", "A verification email has been sent to:",
         loginfonts::kRegular);
    messageText(pleaseActivateLabel, "talmor_id_sign_up_success_message",
         "Please activate your account by clicking the verification link in the email from Talmor within 48 hours.",
         loginfonts::kRegular);
    messageOkDown(okButton);
    centre();
}

SRegistrationFailureView::SRegistrationFailureView() : LoginScreen("SRegistrationFailureView")
{
    mainLabel = outlet<UIKit::Label>("mainLabel");
    cannotRegisterLabel = outlet<UIKit::Label>("cannotRegisterLabel");
    okButton = outlet<UIKit::Button>("okButton");
    awakeFromNib();
}

void SRegistrationFailureView::awakeFromNib()
{
    mainLabel->SetFont(loginfonts::kBold, fontSizeOf("mainLabel"));
    cannotRegisterLabel->SetFont(loginfonts::kRegular, fontSizeOf("cannotRegisterLabel"));
    messageText(mainLabel, "talmor_id_message_cannot_create_account_title", "SORRY!", loginfonts::kBold);
    messageText(cannotRegisterLabel, "talmor_id_message_cannot_create_account", "We could not create your account.",
         loginfonts::kRegular);
    mainLabel->SetAdjustsFontSizeToFitWidth(true);
    cannotRegisterLabel->SetAdjustsFontSizeToFitWidth(true);
    messageOkDown(okButton);
    centre();
}

SNetworkFailureView::SNetworkFailureView() : LoginScreen("SNetworkFailureView")
{
    // The back button is the one outlet kept as a member, because the controller wires it; nothing
    // here needs the two labels again.
    backButton = outlet<UIKit::Button>("backButton");
    // Its two labels come with the texts and fonts of its interface layout.
    outlet<UIKit::Label>("mainLabel");
    outlet<UIKit::Label>("infoLabel");
    awakeFromNib();
}

// No fonts or texts are applied, since the table entry for this screen already names them; setting
// them here would override the layout.
void SNetworkFailureView::awakeFromNib()
{
    centre();
}

SInfoView::SInfoView() : LoginScreen("SInfoView")
{
    // The same class serves three help pages. showTutorialView picks the picture and the caption
    // by page after construction, so here the outlets are only connected and the caption's font
    // prepared.
    nextButton = outlet<UIKit::Button>("nextButton");
    imageView = outlet<UIKit::ImageView>("imageView");
    label = outlet<UIKit::Label>("label");
    awakeFromNib();
}

void SInfoView::awakeFromNib()
{
    label->SetFont(loginfonts::kRegular, fontSizeOf("label"));
    label->SetAdjustsFontSizeToFitWidth(true);
    centre();
}

} // namespace bml
