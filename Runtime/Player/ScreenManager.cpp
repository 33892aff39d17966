/*
 * Stores a resolution request until the frame end and owns the process's one manager object. A
 * request only fills the pending fields; ApplyPendingResolution later passes them to the virtual
 * SetResolutionImmediate, so a subclass decides what a mode change does. The base itself has no
 * screen: it reports size 0 by 0 and refuses mode changes.
 */
#include "Runtime/Player/ScreenManager.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/ScreenManagerLinux.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
} // namespace

ScreenManager::ScreenManager() = default;

ScreenManager::~ScreenManager() = default;

void ScreenManager::SetRequestedResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate)
{
    m_PendingWidth = width;
    m_PendingHeight = height;
    // Held as 0 or 1 rather than as a bool, because -1 marks the field as having no request.
    m_PendingFullScreen = fullScreen ? 1 : 0;
    m_PendingRefreshRate = refreshRate;
}

bool ScreenManager::SetResolutionImmediate(int32_t, int32_t, bool, int32_t)
{
    return false;
}

ScreenManager::Resolution ScreenManager::GetCurrentResolution() const
{
    return Resolution{GetWidth(), GetHeight(), 60};
}

int32_t ScreenManager::GetSleepTimeout() const
{
    return -1;
}

void ScreenManager::SetSleepTimeout(int32_t) {}

int32_t ScreenManager::GetWidth() const
{
    return 0;
}

int32_t ScreenManager::GetHeight() const
{
    return 0;
}

float ScreenManager::GetDPI() const
{
    return -1.0F;
}

void ScreenManager::SetRequestedOrientation(int32_t orientation)
{
    m_RequestedOrientation = orientation;
}

int32_t ScreenManager::GetScreenOrientation() const
{
    return m_RequestedOrientation;
}

void ScreenManager::SetScreenOrientation(int32_t) {}

bool ScreenManager::ApplyPendingResolution()
{
    if (!HasPendingResolution())
        return false;
    // The result is ignored: a refused request is cleared as well, so it is not tried again on the
    // next frame.
    SetResolutionImmediate(m_PendingWidth, m_PendingHeight, m_PendingFullScreen == 1, m_PendingRefreshRate);
    m_PendingWidth = m_PendingHeight = m_PendingFullScreen = m_PendingRefreshRate = -1;
    return true;
}

// The bit is a mask, not an index: with bits 5 (binary 101), disallowing 4 leaves 1.
void ScreenManager::SetAllowedAutorotationBit(int32_t bit, bool allowed)
{
    if (allowed)
        m_AutorotationBits |= bit;
    else
        m_AutorotationBits &= ~bit;
}

ScreenManager* GetScreenManagerPtr()
{
    return s_ScreenManager;
}

ScreenManager& GetScreenManager()
{
    ZZ_ASSERT(s_ScreenManager != nullptr);
    return *s_ScreenManager;
}

void CreateScreenManager()
{
    if (s_ScreenManager == nullptr)
        s_ScreenManager = new ScreenManagerLinux();
}

void DestroyScreenManager()
{
    delete s_ScreenManager;
    // Nulled so that GetScreenManagerPtr reports the shutdown and a later CreateScreenManager can
    // make a new manager.
    s_ScreenManager = nullptr;
}
