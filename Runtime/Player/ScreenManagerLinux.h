#pragma once
// The screen manager of this player. The display mode is never changed: a requested
// resolution becomes the rendering size of the main surface, and the size scripts see
// is that rendering size when one was requested, the drawable's pixel size otherwise.
// Every stored request is kept in the shape of the orientation (portrait never wider
// than tall, landscape never taller than wide). The screen state is one process-wide
// block that the plain functions below update. Main thread only.

#include "Runtime/Rendering/ScreenManager.h"

#include <cstdint>

// Engine orientations: 1 portrait, 2 portrait upside down, 3 landscape left, 4
// landscape right, 5 automatic rotation; 1 to 4 equal the interface orientations.
enum ScreenOrientation : int32_t
{
    kScreenOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

class ScreenManagerLinux : public ScreenManager
{
public:
    ScreenManagerLinux() = default;

    void SetRequestedResolution(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate) override;
    // The display mode stays; a change of the full-screen flag goes to the window switch.
    bool SetResolutionImmediate(int32_t width, int32_t height, bool fullScreen, int32_t refreshRate) override;
    Resolution GetCurrentResolution() const override;
    int32_t GetSleepTimeout() const override;
    void SetSleepTimeout(int32_t timeout) override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    float GetDPI() const override;
    void RequestOrientation(int32_t orientation) override;
    int32_t GetScreenOrientation() const override;
    // Must not be called: prints a line and changes nothing.
    void SetScreenOrientation(int32_t orientation) override;
    // The window's state as it is (started on the whole desktop), without switching it.
    void ReportFullscreen(bool fullScreen) { m_FullScreen = fullScreen; }
};

// The handheld player's name for this screen manager (its console line keeps it too).
using ScreenManagerIPhone = ScreenManagerLinux;

struct ScreenState
{
    int32_t systemWidth = 0;
    int32_t systemHeight = 0;
    int32_t currentWidth = 0;
    int32_t currentHeight = 0;
    int32_t requestedWidth = 0;
    int32_t requestedHeight = 0;
    int32_t currentOrientation = 0;
    int32_t requestedOrientation = 0;
};
const ScreenState& GetScreenState();
// Back to all zeros (start-up and tests).
void ResetScreenState();

// The drawable's pixel size and interface orientation, after every layout of the game view.
void ReportSurfaceSize(int32_t width, int32_t height, int32_t orientation);
// The size of the render buffers handed to the engine.
void SetScreenSize(int32_t width, int32_t height);
// The requested size, each side replaced by the system size when 0 or less.
void GetRenderingResolution(int32_t* width, int32_t* height);
void GetSystemResolution(int32_t* width, int32_t* height);

// Switches the window between full screen and windowed when a full-screen request is
// applied (null: nothing to switch, as headless). Set at start-up, main thread.
using FullscreenSwitch = void (*)(bool fullScreen);
void SetFullscreenSwitch(FullscreenSwitch fullscreenSwitch);

// Creates this player's screen manager as the process's one (ReleaseScreenManager deletes it).
void InitScreenManager();

// Interface orientation 1...4 to the engine's code with its auto-rotation bit (1, 2, 4,
// 8); anything else gives 1 and bit 1. The bit pointer may be null.
int32_t ConvertToEngineOrientation(int32_t interfaceOrientation, int32_t* autorotationBit);
// 1...4 unchanged, anything else 1.
int32_t ConvertToInterfaceOrientation(int32_t engineOrientation);

// The device screen manager under the name the platform layer's callers use.
using ScreenManagerIPhone = ScreenManagerLinux;
