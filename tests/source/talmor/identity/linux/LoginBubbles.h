#pragma once
// The error bubbles a login screen shows, found among its subviews in the order the screen
// adds them: sign-in email then password; registration email, password help, password;
// password reset email.

#include "source/talmor/identity/linux/LoginViews.h"

#include <cstddef>
#include <string>

enum LoginBubble : size_t
{
    kEmailBubble = 0,
    kSignInPasswordBubble = 1,
    kRegisterHelpBubble = 1,
    kRegisterPasswordBubble = 2,
};

// Null when the screen has fewer bubbles.
inline const bml::SErrorPopup* bubble(const UIKit::View& screen, size_t index)
{
    size_t seen = 0;
    for (const UIKit::View* child : screen.GetSubviews())
        if (const auto* popup = dynamic_cast<const bml::SErrorPopup*>(child))
            if (seen++ == index)
                return popup;
    return nullptr;
}

// The label inside an error bubble (its one subview), as the screen shows it.
inline const UIKit::Label* bubbleLabel(const bml::SErrorPopup& popup)
{
    for (const UIKit::View* child : popup.GetSubviews())
        if (const auto* label = dynamic_cast<const UIKit::Label*>(child))
            return label;
    return nullptr;
}

// The text of a screen's bubble; "" when the screen has no such bubble.
inline std::string bubbleText(const UIKit::View& screen, size_t index)
{
    const bml::SErrorPopup* popup = bubble(screen, index);
    const UIKit::Label* label = popup != nullptr ? bubbleLabel(*popup) : nullptr;
    return label != nullptr ? label->GetText() : std::string();
}
