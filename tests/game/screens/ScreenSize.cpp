/*
 * Saves the current size before setting another, so nested scopes must end in reverse order to
 * restore it.
 */
#include "tests/game/screens/ScreenSize.h"

#include "Runtime/Player/ScreenManagerLinux.h"

ScopedScreenSize::ScopedScreenSize(int32_t width, int32_t height)
    : m_Width(GetScreenManager().GetWidth()), m_Height(GetScreenManager().GetHeight())
{
    SetScreenSize(width, height);
}

ScopedScreenSize::~ScopedScreenSize()
{
    SetScreenSize(m_Width, m_Height);
}
