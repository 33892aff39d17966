#pragma once
// The error bubbles a login screen shows, found among its subviews in the order the screen
// adds them: sign-in email then password; registration email, password help, password;
// password reset email.

#include "source/talmor/identity/linux/LoginViews.h"

#include <cstddef>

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
