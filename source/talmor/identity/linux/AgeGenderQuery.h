#pragma once
// bml::AgeGenderQuery: the age gate. A full-screen question for the player's date of
// birth and, from 13, the gender; the answer goes to the completion callback (age, date
// of birth "%04d-%02d-%02d", gender text), is logged as analytics events and, from 13,
// stored in the registry. Under 13 the date of birth reaches the callback only: it is neither
// stored nor reported. Without an advertising identifier (Linux) the result carries none.
// Main thread only; the callbacks run synchronously from the screen's buttons.

#include "platform/uikit/Color.h"
#include "platform/uikit/ViewAnimation.h"
#include "platform/uikit/ViewController.h"
#include "source/talmor/identity/linux/LoginViews.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bml
{

class SGenderView : public UIKit::View, protected ViewOwner
{
public:
    explicit SGenderView(std::function<void(int gender)> handler);
    int gender() const { return m_Gender; }
    void setTextColor(UIKit::Color color);
    int computeSize();
    void LayoutSubviews() override;

private:
    UIKit::Button* createGenderButton(const std::string& title);
    void buttonTapped(UIKit::Button* button);

    UIKit::Label* m_TitleLabel;
    UIKit::Button* m_MaleButton;
    UIKit::Button* m_FemaleButton;
    int m_Spacing;
    int m_Gender = 0;
    std::function<void(int)> m_Handler;
};

class SAgeQueryControllerDelegate
{
public:
    virtual ~SAgeQueryControllerDelegate() = default;
    virtual void onCompletedWithAge(int age, const std::string& dateOfBirth, int gender) = 0;
    virtual void onCancelled() = 0;
};

// The sixteen layout metrics, scaled by 1.5 on tablets the first time a controller is made.
struct AgeQueryMetrics
{
    int titleInset, contentInset, textSize, genderTitleHeight, genderSpacing, dateTitleInset, doneSize, closeSide,
        titleTop, titleHeight, dateGap, dateToGender, genderToDone, doneToTerms, termsToPrivacy, closeInset;
};
const AgeQueryMetrics& ageQueryMetrics();

class SAgeQueryController : public UIKit::ViewController, protected ViewOwner
{
public:
    SAgeQueryController();
    ~SAgeQueryController() override;

    // Opaque: presented over the target root controller (an overlay when there is none);
    // otherwise an overlay that dims the target root controller's view.
    void present(bool opaque);
    void dismiss();
    void setDelegate(SAgeQueryControllerDelegate* delegate) { m_Delegate = delegate; }
    void setCancellable(bool cancellable) { m_CloseButton->SetHidden(!cancellable); }
    void setTitleText(const char* text);
    void setTextColor(UIKit::Color color);
    void setButtonTextColor(UIKit::Color color);
    void setHighlightColor(UIKit::Color color);
    void setRequiresGender(bool required);

    void doLayout();
    bool validateBirthday(int day, int month, int year) const;
    int ageFromBirthday(int day, int month, int year) const;
    void doneButtonTapped();
    void closeButtonTapped();
    void buttonTapped(UIKit::Button* button);
    void handleTap();
    void pickerDidSelectRow(UIKit::PickerView& picker, int row);

    // The controller's view: the card's backing view.
    UIKit::View* view() const { return m_View; }

    // Rotation is the target root controller's to answer; the status bar is hidden.
    uint32_t SupportedInterfaceOrientations() const override;
    bool ShouldAutorotate() const override;
    bool PrefersStatusBarHidden() const override { return true; }

private:
    // The controller's view: a layout view running doLayout, with the card as its one subview.
    void loadView();
    // The target root controller: the key window's, or the first window's when the key
    // window is not at the normal level; null without one.
    static UIKit::ViewController* targetRootController();
    // The view the screen is presented over: the target root controller's view.
    static UIKit::View& getRootViewController();
    // Records the screen as shown for the presenter's responder, with the close button as the user's way out.
    void announceShown();
    void onGenderChanged(int gender);
    void togglePicker(UIKit::PickerView* picker, UIKit::Button* button);
    UIKit::PickerView* createStyledPicker();
    void updatePickerLock();
    UIKit::Button* makeDateButton(const char* key, const char* text);

    UIKit::View* m_View;
    UIKit::ImageView* m_Background;
    UIKit::Label* m_TitleLabel;
    UIKit::Button* m_DayButton;
    UIKit::Button* m_MonthButton;
    UIKit::Button* m_YearButton;
    UIKit::PickerView* m_DayPicker;
    UIKit::PickerView* m_MonthPicker;
    UIKit::PickerView* m_YearPicker;
    std::vector<std::string> m_MonthArray;
    int m_CurrentYear = 0;
    struct
    {
        int day = 0;
        int month = 0;
        int year = 0;
    } m_Dob;
    SGenderView* m_GenderView;
    UIKit::Button* m_DoneButton;
    SLinkLabel* m_TosLabel;
    SLinkLabel* m_PpLabel;
    UIKit::Button* m_CloseButton;
    SAgeQueryControllerDelegate* m_Delegate = nullptr;
    // Presented over the target root controller rather than as an overlay.
    bool m_Opaque = false;
    bool m_RequiresGender = false;
    UIKit::Control* m_Overlay = nullptr;
    // The overlay's fade in on present and out on dismiss.
    UIKit::ViewAnimation m_OverlayFade;
};

class AgeGenderQuery
{
public:
    struct Color
    {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        uint8_t a = 255;
        Color(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) : r(red), g(green), b(blue), a(alpha) {}
        // The six opaque fixed colours, by value.
        static Color white() { return Color(255, 255, 255); }
        static Color black() { return Color(0, 0, 0); }
        static Color red() { return Color(255, 0, 0); }
        static Color lime() { return Color(0, 255, 0); }
        static Color blue() { return Color(0, 0, 255); }
        static Color yellow() { return Color(255, 255, 0); }
    };
    using CompletedCallback = std::function<void(int age, const std::string& dateOfBirth, const std::string& gender)>;
    using CancelledCallback = std::function<void()>;

    explicit AgeGenderQuery(bool cancellable = true, const std::string& title = std::string());
    virtual ~AgeGenderQuery();
    AgeGenderQuery(const AgeGenderQuery&) = delete;
    AgeGenderQuery& operator=(const AgeGenderQuery&) = delete;

    // Hooks for the binding layer, given the callback's handle; empty here.
    virtual void invokeCallback(std::function<void()>* handle) { (void)handle; }
    virtual void invokeCallback(std::function<void(int, const std::string&, const std::string&)>* handle, int age,
                                const std::string& dateOfBirth, const std::string& gender)
    {
        (void)handle, (void)age, (void)dateOfBirth, (void)gender;
    }
    // The same two hooks under the other names the binding layer's callers use for them.
    void callCancelledCallback(std::function<void()>* handle) { invokeCallback(handle); }
    void callCompletedCallback(std::function<void(int, const std::string&, const std::string&)>* handle, int age,
                               const std::string& dateOfBirth, const std::string& gender)
    {
        invokeCallback(handle, age, dateOfBirth, gender);
    }
    void invokeVoid(std::function<void()>* handle) { invokeCallback(handle); }
    void invokeIntStringString(std::function<void(int, const std::string&, const std::string&)>* handle, int age,
                               const std::string& dateOfBirth, const std::string& gender)
    {
        invokeCallback(handle, age, dateOfBirth, gender);
    }
    void cancelledCallback(std::function<void()>* handle) { invokeCallback(handle); }
    void completedCallback(std::function<void(int, const std::string&, const std::string&)>* handle, int age,
                           const std::string& dateOfBirth, const std::string& gender)
    {
        invokeCallback(handle, age, dateOfBirth, gender);
    }

    void show(const CompletedCallback& onCompleted, const CancelledCallback& onCancelled);
    void setTextColor(const Color& color);
    void setButtonTextColor(const Color& color);
    void setHighlightColor(const Color& color);
    void setRequiresGender(bool required);

    struct Impl;

private:
    Impl* m_Impl;
};

// The registry keys of the stored answer, and the analytics event names.
namespace agequery
{
constexpr const char* kRegistryObject = "id";
constexpr const char* kDobKey = "dob";
constexpr const char* kGenderKey = "gender";
constexpr const char* kPromptEvent = "dob_gender_prompt";
constexpr const char* kResultEvent = "dob_gender_result";
constexpr const char* kCancelEvent = "dob_gender_cancel";
} // namespace agequery

// Links of the age query ("" opens nothing): the terms of service and privacy policy pages.
struct AgeQueryLinks
{
    std::string termsOfService;
    std::string privacyPolicy;
};
AgeQueryLinks& ageQueryLinks();

} // namespace bml
