#pragma once
// The plain entry points through which the platform layer reaches the engine: player
// settings it needs, input and sensor reports, and the requested rendering size. Thin
// forwarders; what each target does is documented at the target. Main thread.

#include <cstddef>
#include <cstdint>
#include <vector>

struct RenderSurfaceBase;

namespace UIKit
{
struct LocalNotification;
struct PropertyValue;
struct SystemError;
} // namespace UIKit

// Whether the player settings allow a rendering interface ("targetIOSGraphics").
bool IsRenderingAPIAllowedBySettings(int renderingInterface);
bool GetUse32BitDisplayBuffer();
bool GetUse24BitDepthBuffer();
bool GetUseOSAutorotation();
int32_t GetTargetResolution();
int32_t GetAccelerometerFrequency();
// The current quality level's anti-aliasing samples, else the default; within 0...4.
int32_t GetMSAASamples(int32_t defaultSamples);
int32_t GetRequestedOrientation();
bool IsAutorotationAllowed(int32_t bit);
// No second display can be activated on this player.
int32_t GetFallbackDisplayCount();
// No camera renders to an external display: null.
RenderSurfaceBase* GetExternalDisplaySurface();
inline RenderSurfaceBase* GetDisplaySurface(int) { return GetExternalDisplaySurface(); }
// The selected rendering interface as the engine sees it (0 before the choice).
int ZozezSelectedRenderingAPIForEngine();
// The information dictionary's launch storyboard (none on this player).
const char* GetLaunchStoryboardNameForEngine();
// The device finishes every queued rendering command.
void FinishRendering();
// The scripts' graphics state is reset (nothing without the scripting layer).
void ResetGraphicsState();

// The graphics devices' present: the platform presents the frame unless it holds presents back.
void DevicePresentFrame();
inline void PresentGLESFrame() { DevicePresentFrame(); }

// The screens changed (the display manager calls it with the screens that have a display
// connection, in the system's order): raises the displays-changed event and hands scripts
// the new list of native screens.
void UpdateDisplayList(const void* const* screens, size_t count);
// A display's buffers go away: once the device has finished its work, every camera that
// renders into one of them goes back to the default back buffer.
void ReleaseDisplaySurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);

// Asks the screen manager for a full-screen resolution with no preferred refresh rate
// (the main display's rendering size at graphics start-up).
void RequestScreenResolution(uint32_t width, uint32_t height);

// A view's touches: mode 0 ignored, 1 measured in the game view, else in the view's own.
void SetTouchProcessing(const void* view, int32_t mode);
void DropTouchProcessing(const void* view);
// Motion readings (the first argument is not used).
void ReportGyroRotationRate(int unused, float x, float y, float z);
void ReportDeviceMotionRotationRate(int unused, float x, float y, float z);
void ReportGravity(int unused, float x, float y, float z);
void ReportUserAcceleration(int unused, float x, float y, float z);
void ReportGyroAttitude(int unused, float x, float y, float z, float w);
// The advertisement events for scripts, delivered by the player loop.
void NotifyBannerActionFinished();
void NotifyBannerLoaded();
void NotifyInterstitialLoaded();

void ReportKeyState(int32_t keyCode, bool down);
// A mouse wheel scroll in notches, y positive away from the user; read by this frame's axes.
void ReportScrollWheel(float x, float y);
void SetJoystickAxis(int32_t row, int32_t axis, float value);
int32_t GetKeyCodeForName(const char* name);
void ReportAcceleration(float x, float y, float z, double timestamp);

// Notifications the system delivered, handed to the engine's notification store.
void SendLocalNotification(const UIKit::LocalNotification& notification);
void SendRemoteNotification(const UIKit::PropertyValue& payload);
void SendDeviceToken(const std::vector<uint8_t>& token);
void SendRemoteRegistrationError(const UIKit::SystemError& error);

// The rendering size the player settings' target resolution asks for: 3 and 4 scale the
// main display's pixel size by generation, 5 to 7 are fixed sizes, anything else the
// display's own size. Scaled sides truncate toward zero.
void GetRequestedRenderingSize(int32_t displayWidth, int32_t displayHeight, int32_t* width, int32_t* height);
// The same for an explicit setting and generation (the table itself).
void RequestedRenderingSizeFor(int32_t targetResolution, int32_t generation, int32_t displayWidth,
                               int32_t displayHeight, int32_t* width, int32_t* height);
