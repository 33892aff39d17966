// Our interface layouts and image sizes for the login screens and the age query: the
// screens' outlets, their frames and text sizes, and the natural sizes of the images they
// name. Landscape layouts are written out; the portrait ones are the same screens stood
// upright (narrower and taller).

#include "platform/uikit/NamedImages.h"
#include "source/talmor/identity/LoginTexts.h"
#include "source/talmor/identity/linux/LoginViews.h"

#include <map>
#include <mutex>

namespace bml
{

namespace
{
using O = LoginOutlet;

UIKit::Rect tableRect(float x, float y, float w, float h)
{
    return UIKit::MakeRect(x, y, w, h);
}

// Describes one text entry row as four outlets that must line up: a left cap, the field, a right
// cap and an error button. With y = 60 the caps cover x 60 to 70 and 350 to 360, the field fills
// 70 to 350 between them, and the 24-high button starts at y 66, which centres it in the 36-high
// row over the field's right end. Only the field carries a text size.
std::vector<O> tableField(const std::string& left, const std::string& main, const std::string& right,
                     const std::string& error, float y)
{
    return {O{left, tableRect(60, y, 10, 36)}, O{main, tableRect(70, y, 280, 36), 14}, O{right, tableRect(350, y, 10, 36)},
            O{error, tableRect(320, y + 6, 24, 24)}};
}

// Appends the parts in argument order and keeps duplicates, so a name listed twice would appear
// twice in the layout.
std::vector<O> tableJoin(std::initializer_list<std::vector<O>> parts)
{
    std::vector<O> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Landscape layouts by class name.
std::map<std::string, LoginLayout> tableLandscape()
{
    const O label{"label", {}, 14};
    // Shared by the three message screens that have a plain heading; the network failure screen
    // borrows its frame and size but adds its own text and font.
    const O heading{"mainLabel", tableRect(20, 30, 400, 30), 22};
    std::map<std::string, LoginLayout> tableLayouts;
    // Outlet names must be spelled as the view class asks for them. They are not uniform: the caps
    // end in leftbox and rightbox here but in Left and Right on the other screens.
    tableLayouts["SSignInView"] = {
        {440, 290},
        tableJoin({tableField("emailTextFieldleftbox", "emailTextField", "emailTextFieldrightbox", "emailErrorButton", 60),
              tableField("passwordTextFieldleftbox", "passwordTextField", "passwordTextFieldrightbox",
                    "passwordErrorButton", 110),
              {O{"closeButton", tableRect(400, 8, 30, 30)}, O{"questionButton", tableRect(10, 8, 30, 30)},
               O{"forgotPasswordLabel", tableRect(70, 152, 200, 20)}, O{"signInButton", tableRect(140, 185, 160, 40), 20},
               O{"dontHaveAccountLabel", tableRect(40, 240, 210, 20)}, O{"registerLabel", tableRect(255, 240, 140, 20)}, label}})};
    // Entries at (0, 0) are placed by the box they belong to, such as registerLabel in
    // registerBox, and tableUpright relies on that mark. The pickers open 2 below their fields (80
    // + 36 = 116, against 118) and reach down to y 268, over the labels and part of the continue
    // button.
    tableLayouts["SRegisterView1"] = {
        {440, 290},
        {O{"backButton", tableRect(400, 8, 30, 30)}, O{"questionButton", tableRect(10, 8, 30, 30)},
         O{"registerBox", tableRect(120, 10, 200, 30)}, O{"registerLabel", tableRect(0, 0, 80, 30), 22},
         O{"screenNumberLabel", tableRect(0, 0, 30, 20)}, O{"dobLabel", tableRect(60, 50, 320, 20)},
         O{"dayTextField", tableRect(60, 80, 90, 36)}, O{"monthTextField", tableRect(170, 80, 100, 36)},
         O{"yearTextField", tableRect(290, 80, 90, 36)}, O{"tosLabel", tableRect(40, 150, 360, 18)},
         O{"eulaBox", tableRect(40, 170, 360, 18)}, O{"eulaLabel", tableRect(0, 0, 120, 18)}, O{"andLabel", tableRect(0, 0, 30, 18)},
         O{"privacyPolicyLabel", tableRect(0, 0, 120, 18)}, O{"continueButton", tableRect(140, 215, 160, 40), 20},
         O{"dayFieldPicker", tableRect(60, 118, 90, 150)}, O{"monthFieldPicker", tableRect(170, 118, 100, 150)},
         O{"yearFieldPicker", tableRect(290, 118, 90, 150)}, label}};
    // The tooltip button stands just right of the password row, at x 365 where the right cap ends
    // at 360, and uses the same offset of 6 from the row's y of 100.
    tableLayouts["SRegisterView2"] = {
        {440, 290},
        tableJoin({tableField("emailTextFieldLeft", "emailTextField", "emailTextFieldRight", "emailErrorButton", 55),
              tableField("passwordTextFieldLeft", "passwordTextField", "passwordTextFieldRight", "passwordErrorButton",
                    100),
              {O{"registerBox", tableRect(120, 10, 200, 30)}, O{"RegisterViewlabel", tableRect(0, 0, 80, 30), 22},
               O{"screenNumberlabel", tableRect(0, 0, 30, 20)}, O{"backButton", tableRect(10, 8, 30, 30)},
               O{"closeButton", tableRect(400, 8, 30, 30)}, O{"passwordTooltipButton", tableRect(365, 106, 24, 24)},
               O{"genderLabel", tableRect(70, 145, 100, 20)}, O{"genderBox", tableRect(70, 170, 300, 30)},
               O{"gender_male_button", tableRect(0, 0, 30, 30)}, O{"maleGenderLabel", tableRect(0, 0, 60, 20)},
               O{"gender_female_button", tableRect(0, 0, 30, 30)}, O{"femaleGenderLabel", tableRect(0, 0, 60, 20)},
               O{"registerButton", tableRect(140, 220, 160, 40), 20}, label}})};
    tableLayouts["SForgotPasswordView"] = {
        {440, 290},
        tableJoin({tableField("emailTextFieldLeft", "emailTextField", "emailTextFieldRight", "emailErrorButton", 110),
              {O{"backButton", tableRect(10, 8, 30, 30)}, O{"mainLabel", tableRect(60, 20, 320, 30), 22},
               O{"enterEmailAddressLabel", tableRect(40, 70, 360, 20)}, O{"sendRequestButton", tableRect(140, 200, 160, 40), 20},
               label}})};
    const O info{"infoLabel", tableRect(20, 80, 400, 40), 14};
    const O ok{"okButton", tableRect(180, 220, 80, 40)};
    tableLayouts["SPasswordResetConfirmationView"] = {{440, 290}, {heading, info, ok}};
    // PleaseActivateLabel has a capital P on this screen and a small p on the thank-you screen;
    // each matches its own view class.
    tableLayouts["SAccountNotVerifiedView"] = {
        {440, 290},
        {heading, O{"verificationEmailSent", tableRect(20, 80, 400, 20), 14},
         O{"verificationEmail", tableRect(20, 105, 400, 20), 16}, O{"PleaseActivateLabel", tableRect(20, 135, 400, 40), 14},
         ok}};
    tableLayouts["SThanksForRegisteringView"] = {
        {440, 290},
        {O{"ThanksForRegisteringLabel", tableRect(20, 30, 400, 30), 22}, O{"emailSentLabel", tableRect(20, 80, 400, 20), 14},
         O{"registrationEmail", tableRect(20, 105, 400, 20), 16}, O{"pleaseActivateLabel", tableRect(20, 135, 400, 40), 14},
         ok}};
    tableLayouts["SRegistrationFailureView"] = {
        {440, 290}, {heading, O{"cannotRegisterLabel", tableRect(20, 80, 400, 40), 14}, ok}};
    // The network failure's texts and fonts are its layout's own.
    tableLayouts["SNetworkFailureView"] = {
        {440, 290},
        {O{"backButton", tableRect(10, 8, 30, 30)},
         O{"mainLabel", heading.frame, heading.fontSize, "NO CONNECTION", loginfonts::kBold},
         O{"infoLabel", info.frame, info.fontSize, "Please check your network connection and try again.",
           loginfonts::kRegular}}};
    // The image frame of 200 by 150 equals the size registered below for the three help pictures,
    // so they are shown unscaled in landscape.
    tableLayouts["SInfoView"] = {{440, 290},
                            {O{"imageView", tableRect(120, 20, 200, 150)}, O{"label", tableRect(20, 180, 400, 40), 14},
                             O{"nextButton", tableRect(180, 230, 80, 40)}}};
    // A width of exactly 100 falls outside the "greater than 100" test in tableUpright, so this
    // small indicator keeps its size when upright.
    tableLayouts["SProgressView"] = {{100, 30}, {O{"progressImageView", tableRect(0, 0, 100, 30)}}};
    return tableLayouts;
}

// The same screen stood upright: 300 wide instead of 440, half as tall again.
LoginLayout tableUpright(const LoginLayout& layout)
{
    // For a full screen of 440 by 290 this gives 300 by 435.
    const float sx = layout.size.width > 100 ? 300.0F / 440.0F : 1.0F;
    const float sy = layout.size.width > 100 ? 1.5F : 1.0F;
    LoginLayout out{{layout.size.width * sx, layout.size.height * sy}, {}};
    // Each outlet is copied by value because its frame is changed below while the landscape layout
    // has to stay intact.
    for (O o : layout.outlets)
    {
        // The exact comparison with zero works because the table writes these origins as literal
        // zeros. A screen-level outlet placed at (0, 0) would be taken for a boxed one too, though
        // its position would be the same after scaling.
        const bool inBox = o.frame.origin.x == 0 && o.frame.origin.y == 0;
        if (!inBox)
        {
            o.frame.origin.x *= sx;
            o.frame.origin.y *= sy;
        }
        // Widths shrink for boxed outlets as well, while heights and text sizes stay. For example
        // infoLabel at (20, 80, 400, 40) becomes about (13.6, 120, 272.7, 40): the extra height
        // goes into the gaps between rows.
        o.frame.size.width *= sx;
        out.outlets.push_back(o);
    }
    return out;
}

// Built once, on first use, in a function-local static whose initialisation is thread-safe. The
// map is const and is not rebuilt, so pointers into it hold until the program shuts down.
const std::map<std::string, LoginLayout>& tableLayouts()
{
    static const std::map<std::string, LoginLayout> all = []
    {
        std::map<std::string, LoginLayout> made;
        for (const auto& [name, layout] : tableLandscape())
        {
            made[name] = layout;
            // Each screen yields two entries, for instance SInfoView and SInfoView_portrait.
            made[name + "_portrait"] = tableUpright(layout);
        }
        return made;
    }();
    return all;
}
} // namespace

// Returns the layout stored under the given key, or null when there is none. The caller gets a
// pointer into the static table and must not delete it.
const LoginLayout* findLoginLayout(const std::string& file)
{
    static std::once_flag images;
    // The image sizes are registered before the first layout is handed out, so a screen built from
    // that layout can find them. Callers on other threads wait here until the registration has
    // finished.
    std::call_once(images,
                   []
                   {
                       // The keys are full names, path included, and must equal what the screens
                       // build from pathToImage() plus the image name.
                       const std::string login = SUtils::pathToImage();
                       const std::pair<const char*, UIKit::Size> loginImages[] = {
                           {"sorbet_textbox", {280, 36}},
                           {"sorbet_textbox_left", {10, 36}},
                           {"sorbet_textbox_right", {10, 36}},
                           {"sorbet_textbox_error", {280, 36}},
                           {"sorbet_textbox_error_left", {10, 36}},
                           {"sorbet_textbox_error_right", {10, 36}},
                           {"sorbet_datemonthyear_button", {90, 36}},
                           {"sorbet_datemonthyear_button_up", {90, 36}},
                           {"sorbet_datemonthyear_button_error", {90, 36}},
                           {"sorbet_gender_button_on", {30, 30}},
                           {"sorbet_gender_button_off", {30, 30}},
                           {"save_online", {200, 150}},
                           {"tp_help_sync", {200, 150}},
                           {"powerup_help", {200, 150}},
                           {"button_ok", {80, 40}},
                           {"button_ok_down", {80, 40}},
                           {"error_popup_one_row", {211, 40}},
                       };
                       for (const auto& [name, size] : loginImages)
                           UIKit::RegisterImageSize(login + name, size);
                       for (int i = 1; i <= 6; ++i)
                           UIKit::RegisterImageSize(login + "dot-" + std::to_string(i), {16, 16});
                       // The age query keeps its pictures in a directory of its own, so they are
                       // registered under another prefix.
                       const std::string age = "quillondata/images/agequery/";
                       const std::pair<const char*, UIKit::Size> ageImages[] = {
                           {"agequery_background", {400, 300}},   {"agequery_dmy_button", {70, 30}},
                           {"agequery_done_button", {120, 36}},   {"agequery_done_button_down", {120, 36}},
                           {"agequery_close_button", {24, 24}},   {"agequery_radio_button_off", {20, 20}},
                           {"agequery_radio_button_on", {20, 20}},
                       };
                       for (const auto& [name, size] : ageImages)
                           UIKit::RegisterImageSize(age + name, size);
                   });
    // Both calls to tableLayouts return the same map, which is what makes comparing the iterator
    // with end() valid.
    const auto it = tableLayouts().find(file);
    return it == tableLayouts().end() ? nullptr : &it->second;
}

} // namespace bml
