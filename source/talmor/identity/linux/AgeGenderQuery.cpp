#include "source/talmor/identity/linux/AgeGenderQueryImpl.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NamedImages.h"
#include "platform/uikit/ScreenPresenter.h"
#include "platform/uikit/Window.h"
#include "source/talmor/core/AdvertisingId.h"
#include "source/talmor/identity/LoginTexts.h"

#include <cmath>
#include <ctime>
#include <exception>
#include <map>

namespace bml
{

using UIKit::Rect;

namespace
{
std::string ageImage(const char* name)
{
    return std::string("quillondata/images/agequery/") + name;
}

AgeQueryMetrics& ageMetricsStore()
{
    static AgeQueryMetrics metrics{8, 10, 12, 22, 10, 20, 18, 30, 114, 34, 6, 8, 10, 10, 6, 6};
    return metrics;
}

void ageScaleMetricsOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (UIKit::ScreenPresenter::Default().traits.idiom != 1)
        return;
    AgeQueryMetrics& m = ageMetricsStore();
    for (int* value : {&m.titleInset, &m.contentInset, &m.textSize, &m.genderTitleHeight, &m.genderSpacing,
                       &m.dateTitleInset, &m.doneSize, &m.closeSide, &m.titleTop, &m.titleHeight, &m.dateGap,
                       &m.dateToGender, &m.genderToDone, &m.doneToTerms, &m.termsToPrivacy, &m.closeInset})
        *value = static_cast<int>(static_cast<double>(*value) * 1.5);
}

float ageF(int value)
{
    return static_cast<float>(value);
}

Rect ageIntegral(Rect r)
{
    const float left = std::floor(r.origin.x);
    const float top = std::floor(r.origin.y);
    return UIKit::MakeRect(left, top, std::ceil(r.origin.x + r.size.width) - left,
                           std::ceil(r.origin.y + r.size.height) - top);
}

UIKit::Color ageToColor(const AgeGenderQuery::Color& c)
{
    return UIKit::Color{static_cast<float>(c.r) / 255.0F, static_cast<float>(c.g) / 255.0F,
                        static_cast<float>(c.b) / 255.0F, static_cast<float>(c.a) / 255.0F};
}

std::string ageGenderText(int gender)
{
    return gender == 1 ? "male" : gender == 2 ? "female" : "";
}
} // namespace

const AgeQueryMetrics& ageQueryMetrics()
{
    return ageMetricsStore();
}

AgeQueryLinks& ageQueryLinks()
{
    static AgeQueryLinks links;
    return links;
}

SGenderView::SGenderView(std::function<void(int)> handler) : m_Handler(std::move(handler))
{
    const AgeQueryMetrics& m = ageQueryMetrics();
    m_TitleLabel = make<UIKit::Label>();
    m_TitleLabel->SetText(localizedLoginText("talmor_id_gender", "Gender"));
    m_TitleLabel->SetTextColor(UIKit::Color::White());
    m_TitleLabel->SetBackgroundColor(UIKit::Color::Clear());
    m_TitleLabel->SetFont(loginfonts::kRegular, ageF(m.textSize));
    m_TitleLabel->SizeToFit();
    Rect frame = m_TitleLabel->GetFrame();
    frame.size.height = ageF(m.genderTitleHeight);
    m_TitleLabel->SetFrame(frame);
    m_MaleButton = createGenderButton(localizedLoginText("talmor_id_male", "Male"));
    m_FemaleButton = createGenderButton(localizedLoginText("talmor_id_female", "Female"));
    for (UIKit::Button* button : {m_MaleButton, m_FemaleButton})
    {
        button->SetImage(ageImage("agequery_radio_button_off"));
        button->SizeToFit();
    }
    AddSubview(m_TitleLabel);
    AddSubview(m_MaleButton);
    AddSubview(m_FemaleButton);
    m_Spacing = m.genderSpacing;
}

UIKit::Button* SGenderView::createGenderButton(const std::string& title)
{
    const AgeQueryMetrics& m = ageQueryMetrics();
    auto* button = make<UIKit::Button>();
    button->titleInsets = UIKit::EdgeInsets{0, ageF(m.titleInset), 0, -ageF(m.titleInset)};
    button->contentInsets = UIKit::EdgeInsets{0, ageF(m.contentInset), 0, ageF(m.contentInset)};
    button->adjustsImageWhenHighlighted = false;
    button->SetTitleColor(UIKit::Color::White());
    button->SetTitleFont(loginfonts::kRegular, ageF(m.textSize));
    button->SetTitle(title);
    button->SizeToFit();
    button->AddAction([this](UIKit::Control& sender) { buttonTapped(static_cast<UIKit::Button*>(&sender)); }, this);
    return button;
}

void SGenderView::buttonTapped(UIKit::Button* button)
{
    m_Gender = button == m_MaleButton ? 1 : 2;
    button->SetImage(ageImage("agequery_radio_button_on"));
    (button == m_MaleButton ? m_FemaleButton : m_MaleButton)->SetImage(ageImage("agequery_radio_button_off"));
    if (m_Handler)
        m_Handler(m_Gender);
}

void SGenderView::setTextColor(UIKit::Color color)
{
    m_TitleLabel->SetTextColor(color);
    m_MaleButton->SetTitleColor(color);
    m_FemaleButton->SetTitleColor(color);
}

int SGenderView::computeSize()
{
    int total = 0;
    for (UIKit::View* view : GetSubviews())
    {
        if (auto* label = dynamic_cast<UIKit::Label*>(view))
        {
            const UIKit::Size size = label->SizeThatFits(UIKit::Size{1.0e6F, 1.0e6F});
            Rect frame = label->GetFrame();
            frame.size = UIKit::Size{std::floor(size.width + 0.5F), std::floor(size.height + 0.5F)};
            label->SetFrame(ageIntegral(frame));
        }
        total = static_cast<int>(static_cast<float>(total) + view->GetFrame().size.width);
    }
    return total + m_Spacing * static_cast<int>(GetSubviews().size() - 1);
}

void SGenderView::LayoutSubviews()
{
    const int total = computeSize();
    const int width = static_cast<int>(GetFrame().size.width);
    float x = static_cast<float>((width - std::min(width, total)) / 2);
    const float rowHeight = GetFrame().size.height;
    for (UIKit::View* view : GetSubviews())
    {
        Rect frame = view->GetFrame();
        frame.origin.x = x;
        frame.origin.y = frame.size.height >= rowHeight ? 0.0F : (rowHeight - frame.size.height) * 0.5F;
        view->SetFrame(frame);
        x += frame.size.width + ageF(m_Spacing);
    }
}

SAgeQueryController::SAgeQueryController()
{
    findLoginLayout(""); // registers the image sizes
    ageScaleMetricsOnce();
    const AgeQueryMetrics& m = ageQueryMetrics();
    const std::string font = loginfonts::kRegular;

    m_TitleLabel = make<UIKit::Label>();
    m_TitleLabel->SetText(localizedLoginText("talmor_id_age_gender_title", "Please enter your date of birth"));
    m_TitleLabel->SetTextColor(UIKit::Color::White());
    m_TitleLabel->SetFont(font, ageF(m.textSize));
    m_TitleLabel->SetNumberOfLines(0);
    m_TitleLabel->SetTextAlignment(UIKit::TextAlignment::kCenter);

    m_GenderView = make<SGenderView>([this](int gender) { onGenderChanged(gender); });
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_CurrentYear = local.tm_year + 1900;
    m_MonthArray = SUtils::monthArray();

    m_DayButton = makeDateButton("talmor_id_date_field_day", "Day");
    m_MonthButton = makeDateButton("talmor_id_date_field_month", "Month");
    m_YearButton = makeDateButton("talmor_id_date_field_year", "Year");
    m_DayPicker = createStyledPicker();
    m_MonthPicker = createStyledPicker();
    m_YearPicker = createStyledPicker();
    m_DayPicker->numberOfRows = [] { return 32; };
    m_DayPicker->titleForRow = [](int row) { return row == 0 ? std::string() : std::to_string(row); };
    m_MonthPicker->numberOfRows = [] { return 13; };
    m_MonthPicker->titleForRow = [this](int row)
    { return row == 0 ? std::string() : m_MonthArray[static_cast<size_t>(row - 1)]; };
    m_YearPicker->numberOfRows = [this] { return m_CurrentYear - 1898; };
    m_YearPicker->titleForRow = [this](int row)
    { return row == 0 ? std::string() : std::to_string(m_CurrentYear - row + 1); };

    m_DoneButton = make<UIKit::Button>();
    const std::string done = ageImage("agequery_done_button");
    UIKit::RegisterImageSize(done + "#grey", UIKit::ImageSizeNamed(done));
    m_DoneButton->SetBackgroundImage(done);
    m_DoneButton->SetBackgroundImage(done + "#grey", UIKit::kControlStateDisabled);
    m_DoneButton->SetBackgroundImage(ageImage("agequery_done_button_down"), UIKit::kControlStateHighlighted);
    m_DoneButton->SetTitle(localizedLoginText("talmor_id_done", "DONE"));
    m_DoneButton->SetEnabled(false);
    m_DoneButton->SetTitleFont(loginfonts::kBold, ageF(m.doneSize));
    m_DoneButton->SetTitleColor(UIKit::Color::Black());
    m_DoneButton->SetTitleColor(UIKit::Color::Black().WithAlpha(0.5F), UIKit::kControlStateDisabled);
    m_DoneButton->AddAction([this](UIKit::Control&) { doneButtonTapped(); }, this);
    m_DoneButton->SizeToFit();

    m_TosLabel = make<SLinkLabel>(ageQueryLinks().termsOfService);
    m_TosLabel->SetText(localizedLoginText("talmor_id_terms_of_service", "Terms of Service"));
    m_PpLabel = make<SLinkLabel>(ageQueryLinks().privacyPolicy);
    m_PpLabel->SetText(localizedLoginText("talmor_id_privacy_policy", "Privacy Policy"));
    for (SLinkLabel* link : {m_TosLabel, m_PpLabel})
    {
        link->SetTextColor(UIKit::Color::White());
        link->SetFont(font, ageF(m.textSize));
        link->SizeToFit();
    }

    m_CloseButton = make<UIKit::Button>();
    const std::string close = ageImage("agequery_close_button");
    m_CloseButton->SetImage(close);
    const UIKit::Size closeSize = UIKit::ImageSizeNamed(close);
    m_CloseButton->imageInsets =
        UIKit::EdgeInsets{0, ageF(m.closeSide) - closeSize.width, ageF(m.closeSide) - closeSize.height, 0};
    m_CloseButton->AddAction([this](UIKit::Control&) { closeButtonTapped(); }, this);

    m_GenderView->SetHidden(true);
    for (UIKit::PickerView* p : {m_DayPicker, m_MonthPicker, m_YearPicker})
        p->SetHidden(true);

    const std::string background = ageImage("agequery_background");
    m_Background = make<UIKit::ImageView>();
    m_Background->SetImageName(background);
    m_Background->SetUserInteractionEnabled(true);
    m_Background->SetFrame(Rect{{}, UIKit::ImageSizeNamed(background)});
    auto tap = std::make_shared<UIKit::GestureRecognizer>([this](UIKit::GestureRecognizer&) { handleTap(); });
    tap->shouldReceiveTouch = [this](UIKit::View*)
    { return !m_DayPicker->IsHidden() || !m_MonthPicker->IsHidden() || !m_YearPicker->IsHidden(); };
    m_Background->AddGestureRecognizer(tap);
    for (UIKit::View* v : std::initializer_list<UIKit::View*>{m_TitleLabel, m_DayButton, m_MonthButton, m_YearButton,
                                                              m_DoneButton, m_GenderView, m_TosLabel, m_PpLabel,
                                                              m_CloseButton, m_DayPicker, m_MonthPicker, m_YearPicker})
        m_Background->AddSubview(v);

    loadView();
}

void SAgeQueryController::loadView()
{
    m_View = make<SBaseView>([this] { doLayout(); });
    m_View->AddSubview(m_Background);
    SetView(m_View);
}

UIKit::ViewController* SAgeQueryController::targetRootController()
{
    // The key window's root controller, or the first window's when an alert or the status
    // bar holds the key.
    const UIKit::Window* window = nullptr;
    if (const UIKit::Application* app = UIKit::Application::Shared())
    {
        window = app->GetKeyWindow();
        if ((window == nullptr || window->GetWindowLevel() != UIKit::kWindowLevelNormal) && !app->GetWindows().empty())
            window = app->GetWindows().front();
    }
    return window != nullptr ? window->GetRootViewController() : nullptr;
}

UIKit::View& SAgeQueryController::getRootViewController()
{
    return UIKit::ScreenPresenter::Default().ViewOf(targetRootController());
}

uint32_t SAgeQueryController::SupportedInterfaceOrientations() const
{
    const UIKit::ViewController* root = targetRootController();
    return root != nullptr && root != this ? root->SupportedInterfaceOrientations()
                                           : UIKit::ViewController::SupportedInterfaceOrientations();
}

bool SAgeQueryController::ShouldAutorotate() const
{
    const UIKit::ViewController* root = targetRootController();
    return root != nullptr && root != this ? root->ShouldAutorotate() : UIKit::ViewController::ShouldAutorotate();
}

SAgeQueryController::~SAgeQueryController()
{
    if (m_Overlay != nullptr || m_Opaque)
        UIKit::ScreenPresenter::Default().ScreenHidden(m_View);
}

UIKit::Button* SAgeQueryController::makeDateButton(const char* key, const char* text)
{
    const AgeQueryMetrics& m = ageQueryMetrics();
    auto* button = make<UIKit::Button>();
    button->adjustsImageWhenHighlighted = false;
    button->SetTitleFont(loginfonts::kRegular, ageF(m.textSize));
    button->SetBackgroundImage(ageImage("agequery_dmy_button"));
    button->titleInsets = UIKit::EdgeInsets{0, 0, 0, ageF(m.dateTitleInset)};
    button->SetTitleColor(UIKit::Color::Black());
    button->SetTitle(localizedLoginText(key, text));
    button->AddAction([this](UIKit::Control& sender) { buttonTapped(static_cast<UIKit::Button*>(&sender)); }, this);
    return button;
}

UIKit::PickerView* SAgeQueryController::createStyledPicker()
{
    auto* picker = make<UIKit::PickerView>();
    picker->showsSelectionIndicator = true;
    picker->cornerRadius = 5.0F;
    picker->borderWidth = 1.0F;
    picker->borderColor = UIKit::Color{0.5F, 0.5F, 0.5F, 1.0F};
    picker->backgroundColor = UIKit::Color::White();
    picker->SetFrame(UIKit::MakeRect(0, 0, 100, 162));
    picker->didSelectRow = [this](UIKit::PickerView& p, int row) { pickerDidSelectRow(p, row); };
    return picker;
}

void SAgeQueryController::setTitleText(const char* text)
{
    if (text != nullptr && *text != '\0')
        m_TitleLabel->SetText(text);
}

void SAgeQueryController::setTextColor(UIKit::Color color)
{
    m_TitleLabel->SetTextColor(color);
    m_GenderView->setTextColor(color);
    m_TosLabel->SetTextColor(color);
    m_PpLabel->SetTextColor(color);
}

void SAgeQueryController::setButtonTextColor(UIKit::Color color)
{
    m_DoneButton->SetTitleColor(color);
    m_DoneButton->SetTitleColor(color.WithAlpha(0.5F), UIKit::kControlStateDisabled);
    for (UIKit::Button* b : {m_DayButton, m_MonthButton, m_YearButton})
        b->SetTitleColor(color);
}

void SAgeQueryController::setHighlightColor(UIKit::Color color)
{
    m_TosLabel->setHighlightColor(color);
    m_PpLabel->setHighlightColor(color);
}

void SAgeQueryController::setRequiresGender(bool required)
{
    if (required == m_RequiresGender)
        return;
    m_RequiresGender = required;
    onGenderChanged(m_GenderView->gender());
}

void SAgeQueryController::doLayout()
{
    const AgeQueryMetrics& m = ageQueryMetrics();
    const Rect bounds = m_View->GetBounds();
    Rect card = m_Background->GetFrame();
    card.origin = UIKit::Point{(bounds.size.width - card.size.width) * 0.5F, (bounds.size.height - card.size.height) * 0.5F};
    m_Background->SetFrame(card);
    const float width = card.size.width;
    m_TitleLabel->SetFrame(ageIntegral(UIKit::MakeRect(0, ageF(m.titleTop), width, ageF(m.titleHeight))));
    for (UIKit::Button* b : {m_DayButton, m_MonthButton, m_YearButton})
        b->SizeToFit();
    const float wd = m_DayButton->GetFrame().size.width;
    const float wm = m_MonthButton->GetFrame().size.width;
    const float wy = m_YearButton->GetFrame().size.width;
    const float gap = ageF(m.dateGap);
    const float x = std::trunc((width - std::trunc(wd + wm + wy + 2 * gap)) * 0.5F);
    const Rect title = m_TitleLabel->GetFrame();
    const float y = std::trunc(title.origin.y + title.size.height);
    auto placeAt = [y](UIKit::Button* b, float left)
    {
        Rect frame = b->GetFrame();
        frame.origin = UIKit::Point{left, y};
        b->SetFrame(ageIntegral(frame));
    };
    placeAt(m_DayButton, x);
    const float monthX = std::trunc(x + wd + gap);
    placeAt(m_MonthButton, monthX);
    placeAt(m_YearButton, std::trunc(monthX + wm + gap));
    const Rect year = m_YearButton->GetFrame();
    m_GenderView->SetFrame(
        UIKit::MakeRect(0, std::trunc(year.origin.y + year.size.height) + ageF(m.dateToGender), width, ageF(m.genderTitleHeight)));
    m_GenderView->LayoutSubviews();
    const Rect gender = m_GenderView->GetFrame();
    Rect done = m_DoneButton->GetFrame();
    done.origin = UIKit::Point{(width - done.size.width) * 0.5F,
                               std::trunc(gender.origin.y + gender.size.height) + ageF(m.genderToDone)};
    m_DoneButton->SetFrame(ageIntegral(done));
    done = m_DoneButton->GetFrame();
    Rect tos = m_TosLabel->GetFrame();
    tos.origin = UIKit::Point{(width - tos.size.width) * 0.5F, std::trunc(done.origin.y + done.size.height) + ageF(m.doneToTerms)};
    m_TosLabel->SetFrame(tos);
    Rect pp = m_PpLabel->GetFrame();
    pp.origin = UIKit::Point{(width - pp.size.width) * 0.5F, std::trunc(tos.origin.y + tos.size.height) + ageF(m.termsToPrivacy)};
    m_PpLabel->SetFrame(pp);
    m_CloseButton->SetFrame(
        UIKit::MakeRect(width - ageF(m.closeSide) - ageF(m.closeInset), ageF(m.closeInset), ageF(m.closeSide), ageF(m.closeSide)));
}

void SAgeQueryController::togglePicker(UIKit::PickerView* picker, UIKit::Button* button)
{
    if (picker->IsHidden())
    {
        const Rect b = button->GetFrame();
        Rect frame = picker->GetFrame();
        frame.size.width = b.size.width;
        frame.origin.x = b.origin.x + b.size.width * 0.5F - frame.size.width * 0.5F;
        frame.origin.y = b.origin.y + b.size.height * 0.5F - frame.size.height * 0.5F;
        picker->SetFrame(frame);
        picker->SetHidden(false);
    }
    else
        picker->SetHidden(true);
}

void SAgeQueryController::updatePickerLock()
{
    const bool free = m_DayPicker->IsHidden() && m_MonthPicker->IsHidden() && m_YearPicker->IsHidden();
    for (UIKit::View* v : std::initializer_list<UIKit::View*>{m_GenderView, m_DoneButton, m_TosLabel, m_PpLabel})
        v->SetUserInteractionEnabled(free);
}

void SAgeQueryController::buttonTapped(UIKit::Button* button)
{
    UIKit::PickerView* pickers[] = {m_DayPicker, m_MonthPicker, m_YearPicker};
    UIKit::Button* buttons[] = {m_DayButton, m_MonthButton, m_YearButton};
    for (int i = 0; i < 3; ++i)
    {
        if (buttons[i] == button)
            togglePicker(pickers[i], button);
        else
            pickers[i]->SetHidden(true);
    }
    updatePickerLock();
}

void SAgeQueryController::handleTap()
{
    for (UIKit::PickerView* p : {m_DayPicker, m_MonthPicker, m_YearPicker})
        p->SetHidden(true);
    updatePickerLock();
}

void SAgeQueryController::pickerDidSelectRow(UIKit::PickerView& picker, int row)
{
    if (&picker == m_DayPicker)
    {
        m_Dob.day = row;
        m_DayButton->SetTitle(row == 0 ? localizedLoginText("talmor_id_date_field_day", "Day") : std::to_string(row));
    }
    else if (&picker == m_MonthPicker)
    {
        m_Dob.month = row;
        m_MonthButton->SetTitle(row == 0 ? localizedLoginText("talmor_id_date_field_month", "Month")
                                         : m_MonthArray[static_cast<size_t>(row - 1)]);
    }
    else
    {
        m_Dob.year = row == 0 ? 0 : m_CurrentYear - row + 1;
        m_YearButton->SetTitle(row == 0 ? localizedLoginText("talmor_id_date_field_year", "Year")
                                        : std::to_string(m_Dob.year));
    }
    const int age = ageFromBirthday(m_Dob.day, m_Dob.month, m_Dob.year);
    m_GenderView->SetHidden(m_Dob.day == 0 || m_Dob.month == 0 || m_Dob.year == 0 || age < 13);
    bool enabled = validateBirthday(m_Dob.day, m_Dob.month, m_Dob.year);
    if (age >= 13 && m_RequiresGender)
        enabled = enabled && m_GenderView->gender() != 0;
    m_DoneButton->SetEnabled(enabled);
    m_View->LayoutSubviews();
}

void SAgeQueryController::onGenderChanged(int gender)
{
    if (!m_RequiresGender)
        return;
    m_DoneButton->SetEnabled(gender != 0 && validateBirthday(m_Dob.day, m_Dob.month, m_Dob.year));
}

bool SAgeQueryController::validateBirthday(int day, int month, int year) const
{
    if (day < 1 || month < 1 || month > 12 || year < 1)
        return false;
    std::tm date{};
    date.tm_mday = day;
    date.tm_mon = month - 1;
    date.tm_year = year - 1900;
    const std::time_t at = timegm(&date);
    // A text that is not a real calendar date is refused: normalising must not move it.
    if (date.tm_mday != day || date.tm_mon != month - 1 || date.tm_year != year - 1900)
        return false;
    return std::time(nullptr) >= at;
}

int SAgeQueryController::ageFromBirthday(int day, int month, int year) const
{
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    int age = today.tm_year + 1900 - year;
    if (today.tm_mon + 1 < month || (today.tm_mon + 1 == month && today.tm_mday < day))
        --age;
    return age;
}

void SAgeQueryController::doneButtonTapped()
{
    if (!validateBirthday(m_Dob.day, m_Dob.month, m_Dob.year))
        return;
    const int age = ageFromBirthday(m_Dob.day, m_Dob.month, m_Dob.year);
    const int gender = age >= 13 ? m_GenderView->gender() : 0;
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", m_Dob.year, m_Dob.month, m_Dob.day);
    dismiss();
    if (m_Delegate != nullptr)
        m_Delegate->onCompletedWithAge(age, date, gender);
}

void SAgeQueryController::closeButtonTapped()
{
    dismiss();
    if (m_Delegate != nullptr)
        m_Delegate->onCancelled();
}

void SAgeQueryController::present(bool opaque)
{
    if (m_Opaque)
        return;
    UIKit::ViewController* target = targetRootController();
    if (opaque && target != nullptr && target->GetView() != nullptr && target->GetPresentedViewController() == nullptr)
    {
        // Over the root controller, which then answers no more for the status bar: this does.
        m_Opaque = true;
        m_View->RemoveFromSuperview();
        target->PresentViewController(this, true);
        m_View->LayoutSubviews();
        announceShown();
        return;
    }
    UIKit::View& root = getRootViewController();
    // A dismissal under way stops here: the overlay stays for this presentation.
    m_OverlayFade.Cancel();
    if (m_Overlay == nullptr)
        m_Overlay = make<UIKit::Control>();
    m_Overlay->SetFrame(root.GetBounds());
    m_Overlay->SetBackgroundColor(UIKit::Color{0, 0, 0, 0.5F});
    if (m_View->GetSuperview() != m_Overlay)
        m_Overlay->AddSubview(m_View);
    m_View->SetFrame(m_Overlay->GetBounds());
    root.AddSubview(m_Overlay);
    m_Overlay->SetAlpha(0.0F);
    m_View->LayoutSubviews();
    m_OverlayFade.Run(*m_Overlay, 0.3, m_Overlay->GetFrame(), 1.0F);
    announceShown();
}

void SAgeQueryController::announceShown()
{
    UIKit::Button* close = m_CloseButton;
    UIKit::ScreenPresenter::Default().ScreenShown(m_View, "SAgeQueryController",
                                                  [close]
                                                  {
                                                      if (!close->IsHidden())
                                                          close->SendTap();
                                                  });
}

void SAgeQueryController::dismiss()
{
    UIKit::ScreenPresenter::Default().ScreenHidden(m_View);
    if (m_Opaque)
    {
        m_Opaque = false;
        DismissViewController(true);
        return;
    }
    if (m_Overlay != nullptr)
    {
        UIKit::Control* overlay = m_Overlay;
        m_OverlayFade.Run(*overlay, 0.3, overlay->GetFrame(), 0.0F, [overlay] { overlay->RemoveFromSuperview(); });
    }
}

// Bridges the screen's answer back to the caller's callbacks.
class SAgeQueryDelegate : public SAgeQueryControllerDelegate
{
public:
    SAgeQueryDelegate(const AgeGenderQuery::CompletedCallback& completed, const AgeGenderQuery::CancelledCallback& cancelled)
        : m_OnCompleted(completed), m_OnCancelled(cancelled)
    {
    }

    void onCompletedWithAge(int age, const std::string& dateOfBirth, int gender) override
    {
        const std::string genderName = ageGenderText(gender);
        std::map<std::string, std::string> parameters;
        if (age < 13)
        {
            parameters["dob_gender_birth_date"] = "";
            parameters["dob_gender_gender"] = "";
        }
        else
        {
            writeToRegistry(dateOfBirth, genderName);
            parameters["dob_gender_birth_date"] = dateOfBirth;
            if (!genderName.empty())
                parameters["dob_gender_gender"] = genderName;
            const std::string advertisingId = currentAdvertisingId();
            if (!advertisingId.empty())
            {
                parameters["adv_id"] = advertisingId;
                parameters["adv_tracking_allowed"] = isAdTrackingAllowed() ? "true" : "false";
            }
        }
        lang::analytics::log(agequery::kResultEvent, parameters);
        // The caller always learns the real date of birth; it is neither stored nor reported under 13.
        if (m_OnCompleted)
            m_OnCompleted(age, dateOfBirth, genderName);
    }

    void onCancelled() override
    {
        lang::analytics::log(agequery::kCancelEvent, {});
        if (m_OnCancelled)
            m_OnCancelled();
    }

private:
    static void writeToRegistry(const std::string& dateOfBirth, const std::string& gender)
    {
        try
        {
            util::RegistryAccessor accessor;
            util::JSON& id = util::RegistryAccessor::data()[agequery::kRegistryObject];
            id[agequery::kDobKey] = dateOfBirth;
            id[agequery::kGenderKey] = gender;
        }
        catch (const std::exception& e)
        {
            lang::log::log("", __FILE__, "writeToRegistry", __LINE__, lang::log::LEVEL_WARNING,
                           "Failed to write to registry: %s", e.what());
        }
    }

    AgeGenderQuery::CompletedCallback m_OnCompleted;
    AgeGenderQuery::CancelledCallback m_OnCancelled;
};

AgeGenderQuery::Impl::Impl() : controller(std::make_unique<SAgeQueryController>()) {}

AgeGenderQuery::Impl::~Impl()
{
    controller->setDelegate(nullptr);
    controller.reset();
}

AgeGenderQuery::AgeGenderQuery(bool cancellable, const std::string& title) : m_Impl(new Impl)
{
    m_Impl->controller->setCancellable(cancellable);
    m_Impl->controller->setTitleText(title.c_str());
}

AgeGenderQuery::~AgeGenderQuery()
{
    delete m_Impl;
}

void AgeGenderQuery::show(const CompletedCallback& onCompleted, const CancelledCallback& onCancelled)
{
    m_Impl->controller->setDelegate(nullptr);
    m_Impl->delegate = std::make_unique<SAgeQueryDelegate>(onCompleted, onCancelled);
    m_Impl->controller->setDelegate(m_Impl->delegate.get());
    m_Impl->controller->present(false);
    lang::analytics::log(agequery::kPromptEvent, {});
}

void AgeGenderQuery::setTextColor(const Color& color)
{
    m_Impl->controller->setTextColor(ageToColor(color));
}

void AgeGenderQuery::setButtonTextColor(const Color& color)
{
    m_Impl->controller->setButtonTextColor(ageToColor(color));
}

void AgeGenderQuery::setHighlightColor(const Color& color)
{
    m_Impl->controller->setHighlightColor(ageToColor(color));
}

void AgeGenderQuery::setRequiresGender(bool required)
{
    m_Impl->controller->setRequiresGender(required);
}

} // namespace bml
