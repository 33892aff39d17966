/*
 * Answers screen queries from the single main screen held by the shared application; with no
 * application there is no screen to report.
 */
#include "platform/uikit/Screen.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/Host.h"

namespace UIKit
{

int Screen::GetNaturalOrientation() const
{
    // The comparison is strict, so a square screen counts as portrait.
    return m_Size.width > m_Size.height ? kOrientationLandscapeRight : kOrientationPortrait;
}

Screen* Screen::Main()
{
    return Application::Shared() ? &Application::Shared()->GetMainScreen() : nullptr;
}

std::vector<Screen*> Screen::GetScreens()
{
    std::vector<Screen*> screens;
    if (Screen* main = Main())
        screens.push_back(main);
    return screens;
}

} // namespace UIKit
