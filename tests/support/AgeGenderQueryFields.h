#pragma once
// Reaches an age and gender query's screen where the query keeps it: after the table pointer
// comes the query's one field, its Impl's address, and the Impl holds the screen. Then the
// card's controls, and a date picked on them as the user picks it.

#include "source/talmor/identity/linux/AgeGenderQueryImpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace AgeGenderQueryFields
{
static_assert(sizeof(bml::AgeGenderQuery) == 2 * sizeof(void*),
              "bml::AgeGenderQuery holds its table pointer and its Impl's address");

inline bml::SAgeQueryController* Screen(const bml::AgeGenderQuery& query)
{
    const bml::AgeGenderQuery::Impl* impl = nullptr;
    std::memcpy(&impl, reinterpret_cast<const char*>(&query) + sizeof(void*), sizeof impl);
    return impl->controller.get();
}

// Whether the screen is up: its view sits in the overlay and the overlay on the root view.
inline bool OnScreen(const bml::SAgeQueryController& screen)
{
    const UIKit::View* overlay = screen.view()->GetSuperview();
    return overlay != nullptr && overlay->GetSuperview() != nullptr;
}

// The card's controls as the screen holds them: the background's subviews in the order
// title, day, month and year buttons, done, gender row, terms, privacy, close, day, month
// and year pickers; the gender row holds its title, then the male and female buttons.
class Card
{
public:
    explicit Card(const bml::SAgeQueryController& c) : m_Background(*c.view()->GetSubviews().at(0)) {}
    UIKit::Label* title() const { return at<UIKit::Label>(0); }
    UIKit::Button* dayButton() const { return at<UIKit::Button>(1); }
    UIKit::Button* monthButton() const { return at<UIKit::Button>(2); }
    UIKit::Button* yearButton() const { return at<UIKit::Button>(3); }
    UIKit::Button* doneButton() const { return at<UIKit::Button>(4); }
    bml::SGenderView* genderView() const { return at<bml::SGenderView>(5); }
    bml::SLinkLabel* termsLink() const { return at<bml::SLinkLabel>(6); }
    bml::SLinkLabel* privacyLink() const { return at<bml::SLinkLabel>(7); }
    UIKit::Button* maleButton() const { return genderButton(1); }
    UIKit::Button* femaleButton() const { return genderButton(2); }
    UIKit::Button* closeButton() const { return at<UIKit::Button>(8); }
    UIKit::PickerView* dayPicker() const { return at<UIKit::PickerView>(9); }
    UIKit::PickerView* monthPicker() const { return at<UIKit::PickerView>(10); }
    UIKit::PickerView* yearPicker() const { return at<UIKit::PickerView>(11); }

private:
    template <class T> T* at(size_t index) const
    {
        T* view = dynamic_cast<T*>(m_Background.GetSubviews().at(index));
        EXPECT_NE(view, nullptr) << "no such control at " << index;
        return view;
    }
    UIKit::Button* genderButton(size_t index) const
    {
        auto* button = dynamic_cast<UIKit::Button*>(at<bml::SGenderView>(5)->GetSubviews().at(index));
        EXPECT_NE(button, nullptr) << "no gender button at " << index;
        return button;
    }
    const UIKit::View& m_Background;
};

// The calendar year of today, as the card counts it.
inline int ThisYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// Picks a date the way the user does: open each picker, choose its row (year 0 leaves the
// year unpicked).
inline void PickDate(bml::SAgeQueryController& c, int day, int month, int year)
{
    c.buttonTapped(Card(c).dayButton());
    Card(c).dayPicker()->Pick(day);
    c.buttonTapped(Card(c).monthButton());
    Card(c).monthPicker()->Pick(month);
    c.buttonTapped(Card(c).yearButton());
    Card(c).yearPicker()->Pick(year == 0 ? 0 : ThisYear() - year + 1);
    c.handleTap();
}
} // namespace AgeGenderQueryFields
