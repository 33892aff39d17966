/*
 * Works out the screen size scripts see from one shared ScreenState, which the class and the free
 * functions both read and write. Requests set the requested size, and ReportSurfaceSize brings in
 * the surface's size and orientation and derives the current size from both. A new request
 * therefore shows in GetRenderingResolution at once, but in GetWidth and GetHeight only after the
 * next surface report or SetScreenSize. Applying the pending request changes nothing but the
 * full-screen state.
 */
#include "Runtime/Player/ScreenManagerLinux.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Platform/DeviceIdentity.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Player/PlayerServices.h"

#include <utility>

namespace
{
ScreenState s_Screen;

bool IsPortraitOrientation(int32_t orientation)
{
    return orientation == kPortrait || orientation == kPortraitUpsideDown;
}

bool IsLandscape(int32_t orientation)
{
    return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}

// Keeps a request in the shape of the orientation; sizes of 0 or less and automatic
// rotation never swap.
void ApplyShapeRule(int32_t& width, int32_t& height, int32_t orientation)
{
    if (width <= 0 || height <= 0)
        return;
    if ((IsPortraitOrientation(orientation) && height < width) || (IsLandscape(orientation) && width < height))
        std::swap(width, height);
}
} // namespace

void ScreenManagerLinux::SetRequestedResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate)
{
    // The base keeps the size as asked, before any swap below; its pending request is what later
    // carries the full-screen flag to SetResolutionImmediate.
    ScreenManager::SetRequestedResolution(width, height, fullScreen, refreshRate);
    if (width > 0 && height > 0)
    {
        // Automatic rotation names no shape of its own, so the orientation last worked out from a
        // surface report decides.
        const int32_t orientation =
            s_Screen.requestedOrientation == kAutoRotation ? s_Screen.currentOrientation : s_Screen.requestedOrientation;
        ApplyShapeRule(width, height, orientation);
    }
    // Sizes of 0 or less are stored too; they withdraw the request, since readers then fall back
    // to the surface's size.
    s_Screen.requestedWidth = width;
    s_Screen.requestedHeight = height;
}

namespace
{
FullscreenSwitch s_FullscreenSwitch = nullptr;
} // namespace

void SetFullscreenSwitch(FullscreenSwitch fullscreenSwitch)
{
    s_FullscreenSwitch = fullscreenSwitch;
}

bool ScreenManagerLinux::SetResolutionImmediate(int32_t, int32_t, bool fullScreen, int32_t)
{
    // The display mode stays; the request already became the rendering size.
    if (fullScreen != m_FullScreen)
    {
        // Stored before the switch is called, and only on a change, so repeated requests for the
        // same state do not reach the platform.
        m_FullScreen = fullScreen;
        if (s_FullscreenSwitch != nullptr)
            s_FullscreenSwitch(fullScreen);
    }
    return true;
}

ScreenManager::Resolution ScreenManagerLinux::GetCurrentResolution() const
{
    return Resolution{s_Screen.currentWidth, s_Screen.currentHeight, 60};
}

int32_t ScreenManagerLinux::GetSleepTimeout() const
{
    // Only on and off are kept, not the seconds: whatever timeout was set, the answer is 15 or -1.
    return IsScreenSleepEnabled() ? 15 : -1;
}

void ScreenManagerLinux::SetSleepTimeout(int32_t timeout)
{
    SetScreenSleepEnabled(timeout != -1);
}

int32_t ScreenManagerLinux::GetWidth() const
{
    return s_Screen.currentWidth;
}

int32_t ScreenManagerLinux::GetHeight() const
{
    return s_Screen.currentHeight;
}

float ScreenManagerLinux::GetDPI() const
{
    return GetDeviceDPI();
}

void ScreenManagerLinux::RequestOrientation(int32_t orientation)
{
    ScreenManager::RequestOrientation(orientation);
    s_Screen.requestedOrientation = orientation;
    // Turns a request that is already stored: 1280 by 720 becomes 720 by 1280 when portrait is
    // asked for.
    ApplyShapeRule(s_Screen.requestedWidth, s_Screen.requestedHeight, orientation);
}

int32_t ScreenManagerLinux::GetScreenOrientation() const
{
    return s_Screen.currentOrientation;
}

void ScreenManagerLinux::SetScreenOrientation(int32_t)
{
    ConsolePrintf("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void InitScreenManager()
{
    if (GetScreenManagerPtr() == nullptr)
        SetScreenManager(new ScreenManagerLinux());
}

const ScreenState& GetScreenState()
{
    return s_Screen;
}

void ResetScreenState()
{
    // Forgets the requests as well as the reported surface; the full-screen switch is kept apart
    // and stays set.
    s_Screen = ScreenState();
}

void ReportSurfaceSize(int32_t width, int32_t height, int32_t orientation)
{
    // A desktop window the player resizes: a request of the old surface's own size (the
    // rendering size asked at start-up) follows the window, where it would stretch the old
    // picture over the new shape; any other request stands.
    if (s_Screen.requestedWidth > 0 && s_Screen.requestedWidth == s_Screen.systemWidth &&
        s_Screen.requestedHeight == s_Screen.systemHeight)
    {
        s_Screen.requestedWidth = width;
        s_Screen.requestedHeight = height;
    }
    // Must follow the comparison above, which needs the previous surface's size.
    s_Screen.systemWidth = width;
    s_Screen.systemHeight = height;
    // The surface's shape wins over the reported orientation: kPortrait with 1920 by 1080 becomes
    // kLandscapeLeft. A square surface keeps the orientation it came with.
    int32_t current = orientation;
    if (orientation == kPortrait && width > height)
        current = kLandscapeLeft;
    else if (orientation == kPortraitUpsideDown && width > height)
        current = kLandscapeRight;
    else if (orientation == kLandscapeLeft && width < height)
        current = kPortraitUpsideDown;
    else if (orientation == kLandscapeRight && width < height)
        current = kPortrait;
    s_Screen.currentOrientation = current;
    // Has to run before the current size is derived: a 1280 by 720 request on a 1080 by 1920
    // portrait surface is turned, and scripts see 720 by 1280.
    ApplyShapeRule(s_Screen.requestedWidth, s_Screen.requestedHeight, current);
    // Width and height fall back separately: a request of 800 by 0 on a 1920 by 1080 surface gives
    // 800 by 1080.
    s_Screen.currentWidth = s_Screen.requestedWidth > 0 ? s_Screen.requestedWidth : width;
    s_Screen.currentHeight = s_Screen.requestedHeight > 0 ? s_Screen.requestedHeight : height;
}

void SetScreenSize(int32_t width, int32_t height)
{
    // Overrides just the current size; the requested and system sizes stay, so the next
    // ReportSurfaceSize derives it afresh from them.
    s_Screen.currentWidth = width;
    s_Screen.currentHeight = height;
    // The render window service is optional; without it only the stored size changes.
    if (auto setRect = GetPlayerServices().setRenderWindowRect)
        setRect(0.0F, 0.0F, static_cast<float>(width), static_cast<float>(height));
}

void GetRenderingResolution(int32_t* width, int32_t* height)
{
    *width = s_Screen.requestedWidth > 0 ? s_Screen.requestedWidth : s_Screen.systemWidth;
    *height = s_Screen.requestedHeight > 0 ? s_Screen.requestedHeight : s_Screen.systemHeight;
}

void GetSystemResolution(int32_t* width, int32_t* height)
{
    *width = s_Screen.systemWidth;
    *height = s_Screen.systemHeight;
}

int32_t ConvertToEngineOrientation(int32_t interfaceOrientation, int32_t* autorotationBit)
{
    int32_t orientation = kPortrait;
    if (interfaceOrientation >= 1 && interfaceOrientation <= 4)
        orientation = interfaceOrientation;
    // Gives the mask form that SetAllowedAutorotationBit takes: orientation 3 yields 1 << 2, which
    // is 4. The range check above keeps a stray input out of the shift.
    if (autorotationBit != nullptr)
        *autorotationBit = 1 << (orientation - 1);
    return orientation;
}

int32_t ConvertToInterfaceOrientation(int32_t engineOrientation)
{
    // The values 1 to 4 are the same on both sides; anything else becomes 1.
    return engineOrientation >= 1 && engineOrientation <= 4 ? engineOrientation : 1;
}
