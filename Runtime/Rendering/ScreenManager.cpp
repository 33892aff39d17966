/*
 * Holds the screen state and turns resolution, full-screen and orientation requests into stored
 * values that are acted on later. Setters record a request with -1 meaning "none", and
 * ApplyRequestedChanges hands it to the virtual SetResolutionImmediate, which a platform subclass
 * overrides. Orientation changes go through a mask and a static callback, so the callback must be
 * registered before a mask change can reach it. The free functions at the end keep the one
 * instance pointer.
 */
#include "Runtime/Rendering/ScreenManager.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/PlayerSettings.h"
#include "foundation/Logging/LogAssert.h"

#include <cmath>
#include <new>

namespace
{
ScreenManager* s_ScreenManager = nullptr;
ScreenManager::OrientationReevaluator s_OrientationReevaluator = nullptr;

constexpr int kLowerResTextureHideFlags = 13;
// Settings orientation 0-3 as the orientation requested.
constexpr int32_t kOrientationForSetting[] = {1, 2, 4, 3};
} // namespace

void LowerResBlitTexture::SetTexture(TextureID texture, int width, int height)
{
    // With 640 x 360 the texel size becomes 1/640 and -1/360, the negative sign reversing the
    // vertical direction. A zero or negative side leaves the former texel size in place and avoids
    // a division by zero.
    m_TexID = texture;
    m_Width = width;
    m_Height = height;
    if (width > 0 && height > 0)
        SetTexelSize(1.0F / float(width), -1.0F / float(height));
}

ScreenManager::ScreenManager() = default;

ScreenManager::~ScreenManager()
{
    if (m_LowerResBlitTexture != nullptr)
    {
        // The device texture belongs to the platform layer.
        m_LowerResBlitTexture->SetTextureID(0);
        Object::UnregisterObject(m_LowerResBlitTexture);
        m_LowerResBlitTexture = nullptr;
    }
}

void ScreenManager::SetRequestedResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen ? 1 : 0;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::ApplyRequestedChanges()
{
    bool applied = false;
    // A resolution request carries its own full-screen value and resets all four fields, so the
    // full-screen branch below is skipped for it. RequestFullscreen(true) after
    // SetRequestedResolution(800, 600, false, 60) therefore gives a single change to 800 x 600
    // full screen.
    if (m_RequestedWidth != -1 && m_RequestedHeight != -1)
    {
        SetResolutionImmediate(m_RequestedWidth, m_RequestedHeight, m_RequestedFullScreen == 1, m_RequestedRefreshRate);
        m_RequestedWidth = m_RequestedHeight = m_RequestedFullScreen = m_RequestedRefreshRate = -1;
        applied = true;
    }
    if (m_RequestedFullScreen != -1)
    {
        const bool fullScreen = m_RequestedFullScreen == 1;
        // Asking for the state already in force changes no mode, but the request still counts as
        // applied and is cleared.
        if (fullScreen != GetFullscreen())
            SetResolutionImmediate(GetWidth(), GetHeight(), fullScreen, 0);
        m_RequestedFullScreen = -1;
        applied = true;
    }
    return applied;
}

bool ScreenManager::SetResolutionImmediate(int32_t, int32_t, bool, int32_t)
{
    return false;
}

std::vector<ScreenManager::Resolution> ScreenManager::GetResolutions() const
{
    return {};
}

ScreenManager::Resolution ScreenManager::GetCurrentResolution() const
{
    return Resolution{GetWidth(), GetHeight(), 0};
}

void ScreenManager::SetLockFlag(bool lock)
{
    // Stored before option A is set again, so that an override of SetOptionA that reads the lock
    // flag sees the new value.
    m_LockFlag = lock;
    SetOptionA(GetOptionA());
}

void ScreenManager::SetSecondFlag(bool flag)
{
    m_SecondFlag = flag;
    if (!flag)
        SetOptionB(false);
}

void ScreenManager::SetSize(float width, float height)
{
    m_Width = int32_t(width + 0.5F);
    m_Height = int32_t(height + 0.5F);
}

void ScreenManager::SetAllowedAutorotation(int32_t mask, bool enable)
{
    if (enable)
        m_AutorotationMask |= mask;
    else
        m_AutorotationMask &= ~mask;
    if (s_OrientationReevaluator != nullptr)
        s_OrientationReevaluator();
}

void ScreenManager::SetOrientationReevaluator(OrientationReevaluator reevaluate)
{
    s_OrientationReevaluator = reevaluate;
}

void ScreenManager::InitAutorotationFromPlayerSettings()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Without settings the mask stays as it was. With them, each of the four calls below runs the
    // re-evaluator, which sees the bits set so far.
    if (settings == nullptr)
        return;
    SetAllowedAutorotation(kAutorotatePortrait, settings->allowedAutorotateToPortrait);
    SetAllowedAutorotation(kAutorotatePortraitUpsideDown, settings->allowedAutorotateToPortraitUpsideDown);
    SetAllowedAutorotation(kAutorotateLandscapeRight, settings->allowedAutorotateToLandscapeRight);
    SetAllowedAutorotation(kAutorotateLandscapeLeft, settings->allowedAutorotateToLandscapeLeft);
}

void ScreenManager::SetOrientationFromPlayerSettings(int32_t value)
{
    // Values outside the table are ignored and the earlier request stands; value 2 requests
    // orientation 4 and value 3 requests 3.
    if (value >= 0 && value < int32_t(sizeof(kOrientationForSetting) / sizeof(kOrientationForSetting[0])))
        RequestOrientation(kOrientationForSetting[value]);
}

LowerResBlitTexture* ScreenManager::GetLowerResBlitTexture()
{
    if (m_LowerResBlitTexture == nullptr)
    {
        void* memory = NewWithLabel(sizeof(LowerResBlitTexture), kMemTexture, true, 16, __FILE__, __LINE__);
        LowerResBlitTexture* texture = new (memory) LowerResBlitTexture(kMemTexture);
        Object::AllocateInstanceID(texture);
        texture->Reset();
        texture->AwakeFromLoad(kAwakeAfterCopy);
        texture->SetHideFlags(kLowerResTextureHideFlags);
        m_LowerResBlitTexture = texture;
    }
    return m_LowerResBlitTexture;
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

void SetScreenManager(ScreenManager* manager)
{
    s_ScreenManager = manager;
}

void ReleaseScreenManager()
{
    // The pointer is cleared only after the delete, so GetScreenManagerPtr still returns the
    // object while its destructor runs. Releasing twice is harmless, since the second delete gets
    // null.
    delete s_ScreenManager;
    s_ScreenManager = nullptr;
}
