/*
 * Builds the four login forms from their layouts: each constructor fetches its outlets and then
 * runs awakeFromNib, which sets texts and fonts, wires the handlers and finishes with centre().
 * Each form has one tap handler that works out by position what was hit, closes what should not
 * stay open and passes the tap on. In the forms with error bubbles, the text and the visibility of
 * a bubble are set separately. The date page keeps its choice as three numbers, filled from picker
 * rows, and uses one set of helpers indexed 0 for day, 1 for month and 2 for year.
 */
#include "source/talmor/identity/linux/LoginFormViews.h"

#include "platform/uikit/TextMetrics.h"
#include "platform/uikit/URLOpener.h"
#include "source/talmor/identity/LoginTexts.h"

#include <cstdio>
#include <ctime>

namespace bml
{

using UIKit::Point;

namespace
{
// Converts a point from screen's coordinates into the view's own and tests it against the view's
// size. A view that is null or has no superview is never hit.
bool formHitIn(UIKit::View* view, UIKit::View* screen, Point location)
{
    if (view == nullptr || view->GetSuperview() == nullptr)
        return false;
    const Point local = screen->ConvertPointToView(location, view);
    const UIKit::Rect bounds = view->GetBounds();
    // The left and top edges count as inside, the right and bottom edges do not: in a view 100
    // wide, x = 0 hits and x = 100 misses, so two views side by side never both claim the shared
    // edge.
    return local.x >= 0 && local.y >= 0 && local.x < bounds.size.width && local.y < bounds.size.height;
}

// Used for views that come and go, such as error buttons and pickers, so that a hidden one does
// not react to a tap on the place it would occupy. The view must not be null, as its hidden flag
// is read first.
bool formVisibleHit(UIKit::View* view, UIKit::View* screen, Point location)
{
    return !view->IsHidden() && formHitIn(view, screen, location);
}

// Sets only the font's name. Callers that need a certain size call SetFont afterwards with a value
// from fontSizeOf.
void formSetText(UIKit::Label* label, const char* key, const char* text, const char* font)
{
    label->SetText(localizedLoginText(key, text));
    label->SetFontName(font);
}

// Titles always get the bold font, so unlike formSetText the caller passes a size and no font
// name.
void formSetTitle(UIKit::Button* button, const char* key, const char* text, float size)
{
    button->SetTitle(localizedLoginText(key, text));
    button->SetTitleFont(loginfonts::kBold, size);
}

void formSetPlaceholder(UIKit::TextField* field, const char* key, const char* text)
{
    field->SetPlaceholder(localizedLoginText(key, text));
    field->SetFontName(loginfonts::kRegular);
}

// A field whose right view is its padding button, shown at all times.
void formPrepareField(UIKit::TextField* field, UIKit::Button* padding)
{
    field->SetRightView(padding);
}

void formConsoleLine(const std::string& line)
{
    // The line goes through "%s" and not in as the format itself, so a percent sign in it prints
    // as it stands.
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Gives today's date in the device's local time zone, with day and month counted from 1 and the
// year in full.
void formToday(int& day, int& month, int& year)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    day = local.tm_mday;
    // The C library counts months from 0 and years from 1900: for 5 March 2024 it holds tm_mon 2
    // and tm_year 124, which become 3 and 2024.
    month = local.tm_mon + 1;
    year = local.tm_year + 1900;
}

} // namespace

// One shared, writable object, built on the first call. Its strings start empty, so the links on
// the date page do nothing until someone fills them in.
LoginLinks& loginLinks()
{
    static LoginLinks links;
    return links;
}

// The outlets must all be set before awakeFromNib runs, because it uses them without null checks.
SSignInView::SSignInView() : LoginScreen("SSignInView")
{
    emailTextFieldleftbox = outlet<UIKit::TextField>("emailTextFieldleftbox");
    emailTextFieldrightbox = outlet<UIKit::TextField>("emailTextFieldrightbox");
    passwordTextFieldleftbox = outlet<UIKit::TextField>("passwordTextFieldleftbox");
    passwordTextFieldrightbox = outlet<UIKit::TextField>("passwordTextFieldrightbox");
    emailTextField = outlet<UIKit::TextField>("emailTextField");
    passwordTextField = outlet<UIKit::TextField>("passwordTextField");
    passwordTextField->secureTextEntry = true;
    closeButton = outlet<UIKit::Button>("closeButton");
    questionButton = outlet<UIKit::Button>("questionButton");
    signInButton = outlet<UIKit::Button>("signInButton");
    dontHaveAccountLabel = outlet<UIKit::Label>("dontHaveAccountLabel");
    registerLabel = outlet<UIKit::Label>("registerLabel");
    forgotPasswordLabel = outlet<UIKit::Label>("forgotPasswordLabel");
    // In UIKit a label ignores touches by default, so the two labels that act as links have to be
    // switched on.
    registerLabel->SetUserInteractionEnabled(true);
    forgotPasswordLabel->SetUserInteractionEnabled(true);
    emailRightPadding = make<UIKit::Button>();
    passwordRightPadding = make<UIKit::Button>();
    emailErrorButton = outlet<UIKit::Button>("emailErrorButton");
    passwordErrorButton = outlet<UIKit::Button>("passwordErrorButton");
    // The error buttons start hidden, and onTap skips them for as long as they stay so.
    emailErrorButton->SetHidden(true);
    passwordErrorButton->SetHidden(true);

    awakeFromNib();
}

// Runs once, from the constructor. A second run would add another pair of bubbles, another tap
// handler and another button action.
void SSignInView::awakeFromNib()
{
    formSetPlaceholder(emailTextField, "talmor_id_email", "Email");
    formSetPlaceholder(passwordTextField, "talmor_id_password", "Password");
    formSetText(forgotPasswordLabel, "talmor_id_forgot_password", "Forgot your password?", loginfonts::kRegular);
    formSetTitle(signInButton, "talmor_id_sign_in", "SIGN IN", fontSizeOf("signInButton"));
    formSetText(dontHaveAccountLabel, "talmor_id_not_have_account_yet", "Don't have an account yet?", loginfonts::kRegular);
    formSetText(registerLabel, "talmor_id_sign_up_now", " Register now!", loginfonts::kRegular);
    for (UIKit::Label* label : {forgotPasswordLabel, dontHaveAccountLabel, registerLabel})
        label->SetFont(loginfonts::kRegular, fontSizeOf("label"));

    formPrepareField(emailTextField, emailRightPadding);
    formPrepareField(passwordTextField, passwordRightPadding);
    // Both fields share one handler, which tells them apart by address.
    for (UIKit::TextField* field : {emailTextField, passwordTextField})
        field->onShouldReturn = [this](UIKit::TextField& f) { return textFieldShouldReturn(f); };

    addTap([this](UIKit::GestureRecognizer& r) { onTap(r.LocationInView()); });
    m_EmailErrorPopup = make<SErrorPopup>();
    m_PasswordErrorPopup = make<SErrorPopup>();
    // The bubbles are hidden before they are added. They have no text yet: setEmailErrorText and
    // setPasswordErrorText supply it and place them.
    m_EmailErrorPopup->SetHidden(true);
    m_PasswordErrorPopup->SetHidden(true);
    AddSubview(m_EmailErrorPopup);
    AddSubview(m_PasswordErrorPopup);
    // Fits the label's width to its text as localised, so the frame follows the language in use.
    // This has to come after the text and the font size are set above, since both go into the
    // measurement.
    UIKit::Rect frame = forgotPasswordLabel->GetFrame();
    frame.size.width = UIKit::TextWidth(forgotPasswordLabel->GetText(), forgotPasswordLabel->GetFontSize());
    forgotPasswordLabel->SetFrame(frame);
    passwordErrorButton->AddAction([this](UIKit::Control&) { togglePasswordErrorPopup(); }, this);
    centre();
}

// The keyboard moves on from the e-mail field to the password field, which gives it up.
bool SSignInView::textFieldShouldReturn(UIKit::TextField& field)
{
    field.EndEditing();
    if (&field == emailTextField)
        passwordTextField->BeginEditing();
    return true;
}

// Places the bubble again after every change of text, against the button's current frame. It does
// not show the bubble; that is up to setEmailErrorVisible or the toggle.
void SSignInView::setEmailErrorText(const std::string& text)
{
    m_EmailErrorPopup->setText(text);
    m_EmailErrorPopup->anchorToRect(emailErrorButton->GetFrame());
}

void SSignInView::setPasswordErrorText(const std::string& text)
{
    m_PasswordErrorPopup->setText(text);
    m_PasswordErrorPopup->anchorToRect(passwordErrorButton->GetFrame());
}

// Any tap on the form ends editing and closes both bubbles; a tap on a visible error button then
// opens that button's bubble.
void SSignInView::onTap(Point location)
{
    emailTextField->EndEditing();
    passwordTextField->EndEditing();
    // Both bubbles are hidden before the hit tests, so the toggles below start from hidden and
    // turn the bubble on. Hiding them afterwards would undo the toggle.
    m_EmailErrorPopup->SetHidden(true);
    m_PasswordErrorPopup->SetHidden(true);
    if (formVisibleHit(emailErrorButton, this, location))
        toggleEmailErrorPopup();
    if (formVisibleHit(passwordErrorButton, this, location))
        togglePasswordErrorPopup();
}

// Puts spaces before a text to indent it inside a field: "Day" with 1 gives " Day". A negative
// count is taken as 0, because converted to size_t it would turn into a huge length.
std::string SRegisterView1::stringWithString(const std::string& text, int leadingSpaces)
{
    return std::string(static_cast<size_t>(leadingSpaces > 0 ? leadingSpaces : 0), ' ') + text;
}

// The title labels and the link labels are fetched from inside their boxes, which lets
// awakeFromNib find each box again as the label's superview.
SRegisterView1::SRegisterView1() : LoginScreen("SRegisterView1")
{
    backButton = outlet<UIKit::Button>("backButton");
    questionButton = outlet<UIKit::Button>("questionButton");
    continueButton = outlet<UIKit::Button>("continueButton");
    auto* titleBox = outlet<SHVBox>("registerBox");
    registerLabel = outlet<UIKit::Label>("registerLabel", titleBox);
    screenNumberLabel = outlet<UIKit::Label>("screenNumberLabel", titleBox);
    dobLabel = outlet<UIKit::Label>("dobLabel");
    dayTextField = outlet<UIKit::TextField>("dayTextField");
    monthTextField = outlet<UIKit::TextField>("monthTextField");
    yearTextField = outlet<UIKit::TextField>("yearTextField");
    tosLabel = outlet<UIKit::Label>("tosLabel");
    auto* linkBox = outlet<SHVBox>("eulaBox");
    eulaLabel = outlet<UIKit::Label>("eulaLabel", linkBox);
    andLabel = outlet<UIKit::Label>("andLabel", linkBox);
    privacyPolicyLabel = outlet<UIKit::Label>("privacyPolicyLabel", linkBox);
    dayFieldPicker = outlet<UIKit::PickerView>("dayFieldPicker");
    monthFieldPicker = outlet<UIKit::PickerView>("monthFieldPicker");
    yearFieldPicker = outlet<UIKit::PickerView>("yearFieldPicker");

    awakeFromNib();
}

// Sets the texts before the two boxes are laid out, and builds the pickers along the way through
// initPickerViews.
void SRegisterView1::awakeFromNib()
{
    formSetText(dobLabel, "talmor_id_birthday", "Date of Birth", loginfonts::kRegular);
    dayTextField->SetPlaceholder(stringWithString(localizedLoginText("talmor_id_date_field_day", "Day"), 1));
    monthTextField->SetPlaceholder(stringWithString(localizedLoginText("talmor_id_date_field_month", "Month"), 1));
    yearTextField->SetPlaceholder(stringWithString(localizedLoginText("talmor_id_date_field_year", "Year"), 1));
    formSetText(tosLabel, "talmor_id_agree_by_sign_in", "By registering, you are agreeing to our", loginfonts::kRegular);
    formSetText(andLabel, "talmor_id_and", " and", loginfonts::kRegular);
    formSetText(eulaLabel, "talmor_id_terms_of_service", "Terms of Service", loginfonts::kRegular);
    formSetText(privacyPolicyLabel, "talmor_id_privacy_policy", " Privacy Policy.", loginfonts::kRegular);
    formSetText(registerLabel, "talmor_id_sign_up_title", "REGISTER", loginfonts::kBold);
    // The page number is the interface file's own text, not a localised one.
    screenNumberLabel->SetText("1/2");
    formSetTitle(continueButton, "talmor_id_continue", "CONTINUE", fontSizeOf("continueButton"));
    continueButton->SetAdjustsTitleToFitWidth(true);
    for (UIKit::Label* label : {screenNumberLabel, tosLabel, dobLabel, andLabel, eulaLabel, privacyPolicyLabel})
        label->SetFont(loginfonts::kRegular, fontSizeOf("label"));
    registerLabel->SetFont(loginfonts::kBold, fontSizeOf("registerLabel"));
    // This is the image of a closed field; pressField swaps in the "_up" one while the field's
    // picker is open.
    for (UIKit::TextField* f : {dayTextField, monthTextField, yearTextField})
        f->SetBackgroundImage(SUtils::pathToImage() + "sorbet_datemonthyear_button");

    addTap([this](UIKit::GestureRecognizer& r) { handleTapGestureRecognizer(r.LocationInView()); });
    initPickerViews();
    // If the label's parent is not an SHVBox the cast gives null and the spacing and layout are
    // skipped.
    if (auto* titleBox = dynamic_cast<SHVBox*>(registerLabel->GetSuperview()))
    {
        titleBox->setSpacing(4);
        titleBox->LayoutSubviews();
    }
    if (auto* linkBox = dynamic_cast<SHVBox*>(eulaLabel->GetSuperview()))
    {
        // Russian gets a link box of twice the height, so 20 becomes 40. The frame has to change
        // before LayoutSubviews, which would otherwise work with the old height.
        if (getLoginLocale() == "ru")
        {
            UIKit::Rect frame = linkBox->GetFrame();
            frame.size.height *= 2.0F;
            linkBox->SetFrame(frame);
        }
        linkBox->LayoutSubviews();
    }
    centre();
}

// Fills the three lists, connects each picker to its list, then puts the pickers on today's date.
// The lists come first because the row numbers chosen at the end refer to their entries. Nothing
// is stored as the user's choice here, so date(), month() and year() still return 0.
void SRegisterView1::initPickerViews()
{
    // The day list runs from 1 to 31 whatever the month.
    for (int d = 1; d <= 31; ++d)
        m_dateArray.push_back(std::to_string(d));
    m_monthArray = SUtils::monthArray();
    // Today is read once, when the view is built, and also fixes the last year on offer.
    formToday(m_currentDay, m_currentMonth, m_currentYear);
    // Row 0 is 1900, so a year's row is the year minus 1900: in 2024 the list has 125 entries and
    // 2024 is row 124. storeFromPicker and pressField count from the same 1900, so a new first
    // year has to be changed in all of these places.
    for (int y = 1900; y <= m_currentYear; ++y)
        m_yearArray.push_back(std::to_string(y));
    for (int which = 0; which < 3; ++which)
    {
        UIKit::PickerView* p = picker(which);
        // The lambdas keep a pointer to a member vector, which stays valid as long as this view
        // does. The list's size and entries are read at each call, not copied here.
        const std::vector<std::string>* list = &entries(which);
        p->numberOfRows = [list] { return static_cast<int>(list->size()); };
        p->titleForRow = [list](int row) { return (*list)[static_cast<size_t>(row)]; };
        p->didSelectRow = [this](UIKit::PickerView& picked, int row) { onPicked(picked, row); };
        p->cornerRadius = 5.0F;
        p->borderWidth = 1.0F;
        p->borderColor = UIKit::Color{0.5F, 0.5F, 0.5F, 1.0F};
        p->backgroundColor = UIKit::Color{1, 1, 1, 0.98F};
        p->SetHidden(true);
    }
    // Day and month lists start at 1 while rows start at 0: the 15th is row 14 and March is row 2.
    dayFieldPicker->SelectRow(m_currentDay - 1, true);
    monthFieldPicker->SelectRow(m_currentMonth - 1, true);
    yearFieldPicker->SelectRow(m_currentYear - 1900, true);
}

// Together with field() and entries() this maps one index to a picker, its text field and its
// list. All three must keep the same order, and any index other than 0 or 1 means the year.
UIKit::PickerView* SRegisterView1::picker(int which) const
{
    return which == 0 ? dayFieldPicker : which == 1 ? monthFieldPicker : yearFieldPicker;
}

UIKit::TextField* SRegisterView1::field(int which) const
{
    return which == 0 ? dayTextField : which == 1 ? monthTextField : yearTextField;
}

const std::vector<std::string>& SRegisterView1::entries(int which) const
{
    return which == 0 ? m_dateArray : which == 1 ? m_monthArray : m_yearArray;
}

// Shows the picked entry in the matching field while the picker is open. It changes only the text;
// the number behind date(), month() or year() is set by storeFromPicker.
void SRegisterView1::onPicked(UIKit::PickerView& picked, int row)
{
    // Rows are also selected in code while a picker is hidden, as when it is first put on today.
    // Such a selection must not write a date into a field the user has not touched.
    if (picked.IsHidden())
        return;
    for (int which = 0; which < 3; ++which)
        if (picker(which) == &picked)
            field(which)->SetText("   " + entries(which)[static_cast<size_t>(row)]);
}

// Turns the selected row back into a number: day row 14 gives 15, month row 2 gives 3, year row 90
// gives 1990. It reads the picker and not the field's text.
void SRegisterView1::storeFromPicker(int which)
{
    const int row = picker(which)->GetSelectedRow();
    if (which == 0)
        m_selectedDay = row + 1;
    else if (which == 1)
        m_selectedMonth = row + 1;
    else
        m_selectedYear = 1900 + row;
}

// Opens the picker if it is hidden; otherwise takes over its row and closes it. On opening, the
// picker goes to the date already in the field, or to today if the field is empty. The index also
// picks the log format, so it must be 0, 1 or 2. Other open pickers are left alone; the tap
// handler closes those.
void SRegisterView1::pressField(int which)
{
    UIKit::PickerView* p = picker(which);
    UIKit::TextField* f = field(which);
    static const char* const kLogs[] = {"RegisterView1 - dayTextFieldpressed %d", "RegisterView1 - monthTextFieldpressed %d",
                                        "RegisterView1 - yearTextFieldpressed %d"};
    if (p->IsHidden())
    {
        // The field's text carries the three spaces of indent added by onPicked or by the closing
        // branch below, so they must go before the text is compared with a month's name.
        const std::string text = loginTrimmed(f->GetText(), false);
        if (!text.empty())
        {
            int value = 0;
            int row = 0;
            if (which == 1)
            {
                // The month field holds a name, so its number comes from the name's place in the
                // list: a match at index 2 gives value 3 and row 2.
                int position = -1;
                for (size_t i = 0; i < m_monthArray.size(); ++i)
                    if (m_monthArray[i] == text)
                        position = static_cast<int>(i);
                value = position + 1;
                row = position;
            }
            else
            {
                // Day and year fields hold digits: "15" gives value 15 and row 14, "1990" gives
                // value 1990 and row 90.
                value = std::atoi(text.c_str());
                row = which == 0 ? value - 1 : value - 1900;
            }
            (which == 0 ? m_selectedDay : which == 1 ? m_selectedMonth : m_selectedYear) = value;
            p->SelectRow(row, false);
            char line[96];
            std::snprintf(line, sizeof line, kLogs[which], value);
            formConsoleLine(line);
        }
        else
            p->SelectRow(which == 0 ? m_currentDay - 1 : which == 1 ? m_currentMonth - 1 : m_currentYear - 1900, false);
        // The row is set before the picker is shown, so onPicked would ignore any report of that
        // change.
        f->SetBackgroundImage(SUtils::pathToImage() + "sorbet_datemonthyear_button_up");
        p->SetHidden(false);
        return;
    }
    // Closing stores the number and writes the text from the same row, so the two agree. It also
    // means that opening and closing a picker without moving it accepts the row it opened on,
    // which is today for an empty field.
    storeFromPicker(which);
    f->SetText("   " + entries(which)[static_cast<size_t>(p->GetSelectedRow())]);
    f->SetBackgroundImage(SUtils::pathToImage() + "sorbet_datemonthyear_button");
    p->SetHidden(true);
}

// The three field entry points only toggle their own picker; unlike a tap through
// handleTapGestureRecognizer, they do not close the other two.
void SRegisterView1::dayTextFieldpressed() { pressField(0); }
void SRegisterView1::monthTextFieldpressed() { pressField(1); }
void SRegisterView1::yearTextFieldpressed() { pressField(2); }
// The three picker entry points only store the row; the field's text and the picker's visibility
// stay as they are.
void SRegisterView1::dayPickerpressed() { storeFromPicker(0); }
void SRegisterView1::monthPickerpressed() { storeFromPicker(1); }
void SRegisterView1::yearPickerpressed() { storeFromPicker(2); }

void SRegisterView1::handleEulaLabelTapGestureRecognizer()
{
    // The link opens only while all three pickers are closed, so a tap meant for an open picker or
    // for closing it does not leave the app. An empty address does nothing.
    if (dayFieldPicker->IsHidden() && monthFieldPicker->IsHidden() && yearFieldPicker->IsHidden() &&
        !loginLinks().licenceAgreement.empty())
        UIKit::GetURLOpener()->OpenURL(loginLinks().licenceAgreement);
}

void SRegisterView1::handlePrivacyPolicyLabelTapGestureRecognizer()
{
    if (dayFieldPicker->IsHidden() && monthFieldPicker->IsHidden() && yearFieldPicker->IsHidden() &&
        !loginLinks().privacyPolicy.empty())
        UIKit::GetURLOpener()->OpenURL(loginLinks().privacyPolicy);
}

// Closes the pickers and restores the closed image for every field but the given one, whose state
// pressField has just set. With -1 no index matches, so all three are closed.
void SRegisterView1::resetFieldBackgrounds(int except)
{
    for (int which = 0; which < 3; ++which)
        if (which != except)
        {
            picker(which)->SetHidden(true);
            field(which)->SetBackgroundImage(SUtils::pathToImage() + "sorbet_datemonthyear_button");
        }
}

// Handles a tap in a fixed order: links, then open pickers, then fields. The links come first
// because they check that the pickers are closed, which must be judged before this tap closes any.
void SRegisterView1::handleTapGestureRecognizer(Point location)
{
    if (formHitIn(eulaLabel, this, location))
        handleEulaLabelTapGestureRecognizer();
    else if (formHitIn(privacyPolicyLabel, this, location))
        handlePrivacyPolicyLabelTapGestureRecognizer();
    // Stores the row of the picker that was tapped. This must come before resetFieldBackgrounds,
    // since a picker hidden by then would no longer count as hit. The tap then goes on to the
    // fields below.
    for (int which = 0; which < 3; ++which)
        if (formVisibleHit(picker(which), this, location))
        {
            storeFromPicker(which);
            break;
        }
    // A tap on a field toggles its picker and closes the other two, so after it at most one is
    // open. The return keeps the last line from closing the picker just opened.
    for (int which = 0; which < 3; ++which)
        if (formHitIn(field(which), this, location))
        {
            pressField(which);
            resetFieldBackgrounds(which);
            return;
        }
    resetFieldBackgrounds(-1);
}

// The two error buttons start hidden while the password tooltip button keeps the layout's own
// state, as help is not tied to an error.
SRegisterView2::SRegisterView2() : LoginScreen("SRegisterView2")
{
    auto* titleBox = outlet<SHVBox>("registerBox");
    RegisterViewlabel = outlet<UIKit::Label>("RegisterViewlabel", titleBox);
    screenNumberlabel = outlet<UIKit::Label>("screenNumberlabel", titleBox);
    emailTextFieldLeft = outlet<UIKit::TextField>("emailTextFieldLeft");
    emailTextFieldRight = outlet<UIKit::TextField>("emailTextFieldRight");
    passwordTextFieldLeft = outlet<UIKit::TextField>("passwordTextFieldLeft");
    passwordTextFieldRight = outlet<UIKit::TextField>("passwordTextFieldRight");
    emailTextField = outlet<UIKit::TextField>("emailTextField");
    passwordTextField = outlet<UIKit::TextField>("passwordTextField");
    passwordTextField->secureTextEntry = true;
    backButton = outlet<UIKit::Button>("backButton");
    closeButton = outlet<UIKit::Button>("closeButton");
    registerButton = outlet<UIKit::Button>("registerButton");
    genderLabel = outlet<UIKit::Label>("genderLabel");
    auto* genderBox = outlet<SHVBox>("genderBox");
    gender_male_button = outlet<UIKit::Button>("gender_male_button", genderBox);
    maleGenderLabel = outlet<UIKit::Label>("maleGenderLabel", genderBox);
    gender_female_button = outlet<UIKit::Button>("gender_female_button", genderBox);
    femaleGenderLabel = outlet<UIKit::Label>("femaleGenderLabel", genderBox);
    emailErrorButton = outlet<UIKit::Button>("emailErrorButton");
    passwordErrorButton = outlet<UIKit::Button>("passwordErrorButton");
    passwordTooltipButton = outlet<UIKit::Button>("passwordTooltipButton");
    emailErrorButton->SetHidden(true);
    passwordErrorButton->SetHidden(true);
    emailRightPadding = make<UIKit::Button>();
    passwordRightPadding = make<UIKit::Button>();

    awakeFromNib();
}

// Runs once, after the constructor has set the outlets. The bubbles get starting texts here; the
// setters can later replace the two error texts, while the tooltip keeps its own.
void SRegisterView2::awakeFromNib()
{
    formSetTitle(registerButton, "talmor_id_sign_up", "REGISTER", fontSizeOf("registerButton"));
    formSetPlaceholder(emailTextField, "talmor_id_email", "Email");
    formSetPlaceholder(passwordTextField, "talmor_id_password", "Password");
    formSetText(genderLabel, "talmor_id_gender", "Gender", loginfonts::kRegular);
    formSetText(maleGenderLabel, "talmor_id_male", "Male", loginfonts::kRegular);
    formSetText(femaleGenderLabel, "talmor_id_female", "Female", loginfonts::kRegular);
    formSetText(RegisterViewlabel, "talmor_id_sign_up_title", "REGISTER", loginfonts::kBold);
    screenNumberlabel->SetText("2/2");
    for (UIKit::Label* label : {screenNumberlabel, genderLabel, maleGenderLabel, femaleGenderLabel})
        label->SetFont(loginfonts::kRegular, fontSizeOf("label"));
    RegisterViewlabel->SetFont(loginfonts::kBold, fontSizeOf("RegisterViewlabel"));
    for (UIKit::TextField* f : {emailTextField, passwordTextField})
        f->adjustsFontSizeToFitWidth = true;
    formPrepareField(emailTextField, emailRightPadding);
    formPrepareField(passwordTextField, passwordRightPadding);
    for (UIKit::TextField* field : {emailTextField, passwordTextField})
        field->onShouldReturn = [this](UIKit::TextField& f) { return textFieldShouldReturn(f); };

    addTap([this](UIKit::GestureRecognizer& r) { handleTapGestureRecognizer(r.LocationInView()); });
    if (auto* titleBox = dynamic_cast<SHVBox*>(RegisterViewlabel->GetSuperview()))
    {
        titleBox->setSpacing(4);
        titleBox->LayoutSubviews();
    }
    if (auto* genderBox = dynamic_cast<SHVBox*>(femaleGenderLabel->GetSuperview()))
    {
        // Spacing is set before the layout call, so that the buttons and labels in the box are
        // placed with it.
        genderBox->setSpacing(8);
        genderBox->LayoutSubviews();
    }
    emailErrorButton->AddAction([this](UIKit::Control&) { toggleEmailErrorPopup(); }, this);
    passwordErrorButton->AddAction([this](UIKit::Control&) { togglePasswordErrorPopup(); }, this);
    passwordTooltipButton->AddAction([this](UIKit::Control&) { toggleTooltipPopup(); }, this);
    m_EmailErrorPopup = make<SErrorPopup>();
    m_TooltipPopup = make<SErrorPopup>();
    m_PasswordErrorPopup = make<SErrorPopup>();
    // One row per bubble: the popup, its text key with the English text, and the button it is
    // anchored to. The popups must exist before the table is built, because it copies their
    // pointers.
    struct Bubble
    {
        SErrorPopup* popup;
        const char* key;
        const char* text;
        UIKit::Button* anchor;
    };
    for (const Bubble& b : {Bubble{m_EmailErrorPopup, "talmor_id_validate_email_required",
                                   "Please enter your email address", emailErrorButton},
                            Bubble{m_TooltipPopup, "talmor_id_password_help_text",
                                   "Password must contain at least 8 characters", passwordTooltipButton},
                            Bubble{m_PasswordErrorPopup, "talmor_id_validate_password_required",
                                   "Please enter a password", passwordErrorButton}})
    {
        // Hidden before it joins the view, and anchored only once its text is set, the same order
        // as in the setters.
        b.popup->SetHidden(true);
        AddSubview(b.popup);
        b.popup->setText(localizedLoginText(b.key, b.text));
        b.popup->anchorToRect(b.anchor->GetFrame());
    }
    centre();
}

// The keyboard moves on from the e-mail field to the password field, which gives it up.
bool SRegisterView2::textFieldShouldReturn(UIKit::TextField& field)
{
    field.EndEditing();
    if (&field == emailTextField)
        passwordTextField->BeginEditing();
    return true;
}

void SRegisterView2::setEmailErrorText(const std::string& text)
{
    m_EmailErrorPopup->setText(text);
    m_EmailErrorPopup->anchorToRect(emailErrorButton->GetFrame());
}

void SRegisterView2::setPasswordErrorText(const std::string& text)
{
    m_PasswordErrorPopup->setText(text);
    m_PasswordErrorPopup->anchorToRect(passwordErrorButton->GetFrame());
}

// Closes the tooltip whether the error is being shown or hidden, so this call never leaves both
// password bubbles open.
void SRegisterView2::setPasswordErrorVisible(bool visible)
{
    m_TooltipPopup->SetHidden(true);
    m_PasswordErrorPopup->SetHidden(!visible);
}

// Closes all three bubbles first, so that a toggle below opens the bubble of the button that was
// hit. A tap anywhere else just closes them and ends editing.
void SRegisterView2::handleTapGestureRecognizer(Point location)
{
    formConsoleLine("handleTapGestureRecognizer");
    m_EmailErrorPopup->SetHidden(true);
    m_PasswordErrorPopup->SetHidden(true);
    m_TooltipPopup->SetHidden(true);
    if (formVisibleHit(passwordTooltipButton, this, location))
        toggleTooltipPopup();
    if (formVisibleHit(emailErrorButton, this, location))
        toggleEmailErrorPopup();
    if (formVisibleHit(passwordErrorButton, this, location))
        togglePasswordErrorPopup();
    // Looks for the field being edited among the form's direct subviews and stops at the first, as
    // only one field has the keyboard at a time.
    for (UIKit::View* view : GetSubviews())
        if (auto* f = dynamic_cast<UIKit::TextField*>(view); f != nullptr && f->IsEditing())
        {
            f->EndEditing();
            break;
        }
}

// Same order as the other forms: outlets first, then awakeFromNib, which relies on them.
SForgotPasswordView::SForgotPasswordView() : LoginScreen("SForgotPasswordView")
{
    backButton = outlet<UIKit::Button>("backButton");
    sendRequestButton = outlet<UIKit::Button>("sendRequestButton");
    mainLabel = outlet<UIKit::Label>("mainLabel");
    enterEmailAddressLabel = outlet<UIKit::Label>("enterEmailAddressLabel");
    emailTextFieldLeft = outlet<UIKit::TextField>("emailTextFieldLeft");
    emailTextFieldRight = outlet<UIKit::TextField>("emailTextFieldRight");
    emailTextField = outlet<UIKit::TextField>("emailTextField");
    emailErrorButton = outlet<UIKit::Button>("emailErrorButton");
    emailErrorButton->SetHidden(true);
    emailRightPadding = make<UIKit::Button>();

    awakeFromNib();
}

// Runs once, from the constructor. The bubble is created without text, so setEmailErrorText has to
// be called before it has anything to say.
void SForgotPasswordView::awakeFromNib()
{
    formSetText(mainLabel, "talmor_id_request_new_password", "REQUEST NEW PASSWORD", loginfonts::kBold);
    mainLabel->SetFont(loginfonts::kBold, fontSizeOf("mainLabel"));
    formSetText(enterEmailAddressLabel, "talmor_id_forgot_password_message",
            "Enter the email address associated with your account.", loginfonts::kRegular);
    enterEmailAddressLabel->SetFont(loginfonts::kRegular, fontSizeOf("label"));
    formSetPlaceholder(emailTextField, "talmor_id_email", "Email");
    formSetTitle(sendRequestButton, "talmor_id_send_request", "SEND REQUEST", fontSizeOf("sendRequestButton"));
    emailTextField->adjustsFontSizeToFitWidth = true;
    // Title and message may shrink their font to fit the width, which leaves room for longer
    // translations.
    mainLabel->SetAdjustsFontSizeToFitWidth(true);
    enterEmailAddressLabel->SetAdjustsFontSizeToFitWidth(true);
    emailTextField->returnKeyType = 9;
    formPrepareField(emailTextField, emailRightPadding);
    emailTextField->onShouldReturn = [this](UIKit::TextField& f) { return textFieldShouldReturn(f); };
    addTap([this](UIKit::GestureRecognizer& r) { onTapForgotPassword(r.LocationInView()); });
    m_EmailErrorPopup = make<SErrorPopup>();
    m_EmailErrorPopup->SetHidden(true);
    AddSubview(m_EmailErrorPopup);
    emailErrorButton->AddAction(
        [this](UIKit::Control&)
        {
            formConsoleLine("emailErrorButton");
            toggleEmailErrorLabel();
        },
        this);
    centre();
}

// With a single field there is nowhere to move on to, so the return key only ends editing.
bool SForgotPasswordView::textFieldShouldReturn(UIKit::TextField& field)
{
    field.EndEditing();
    return true;
}

// Changes the text and the position but not the visibility, so a bubble already open is updated in
// place.
void SForgotPasswordView::setEmailErrorText(const std::string& text)
{
    m_EmailErrorPopup->setText(text);
    m_EmailErrorPopup->anchorToRect(emailErrorButton->GetFrame());
}

// Ends editing and closes the bubble, then opens it again if the tap was on the visible error
// button. As it is hidden first, the toggle always starts from hidden.
void SForgotPasswordView::onTapForgotPassword(Point location)
{
    emailTextField->EndEditing();
    formConsoleLine("onTapForgotPassword");
    m_EmailErrorPopup->SetHidden(true);
    if (formVisibleHit(emailErrorButton, this, location))
        toggleEmailErrorLabel();
}

} // namespace bml
