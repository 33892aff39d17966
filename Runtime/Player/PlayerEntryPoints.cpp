#include "Runtime/Player/PlayerEntryPoints.h"

#include "Runtime/BaseClasses/PlayerSettings.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/NotificationIntake.h"
#include "Runtime/Player/PlatformEvents.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "Runtime/Player/SensorInput.h"
#include "Runtime/Player/TouchInput.h"

#include <algorithm>

namespace
{
int32_t ScaleSide(int32_t side, float factor)
{
    return static_cast<int32_t>(static_cast<float>(side) * factor);
}
} // namespace

bool IsRenderingAPIAllowedBySettings(int renderingInterface)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings == nullptr || settings->IsGraphicsLevelAllowed(renderingInterface);
}

bool GetUse32BitDisplayBuffer()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->use32BitDisplayBuffer;
}

bool GetUse24BitDepthBuffer()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->use24BitDepthBuffer;
}

bool GetUseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->useOSAutorotation;
}

int32_t GetTargetResolution()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->targetResolution : 0;
}

int32_t GetAccelerometerFrequency()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->accelerometerFrequency : 0;
}

int32_t GetMSAASamples(int32_t defaultSamples)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int32_t samples = quality != nullptr ? quality->GetCurrent().antiAliasing : defaultSamples;
    return std::clamp(samples, 0, 4);
}

int32_t GetRequestedOrientation()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetRequestedOrientation() : 0;
}

bool IsAutorotationAllowed(int32_t bit)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->IsAutorotationAllowed(bit);
}

int32_t GetFallbackDisplayCount()
{
    return 0;
}

void DevicePresentFrame()
{
    if (auto notify = GetPlayerPlatformCallbacks().notifyPresent)
        notify();
}

void UpdateDisplayList(const void* const* screens, size_t count)
{
    RaiseDisplaysChanged();
    const MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return;
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    if (!common.recreateDisplayList || common.systemIntPtr == nullptr)
        return;
    ScriptingArrayPtr list = scripting_array_new(common.systemIntPtr, static_cast<int32_t>(count));
    for (size_t i = 0; i < count; ++i)
        *static_cast<const void**>(scripting_array_element_ptr(list, static_cast<int32_t>(i), sizeof(void*))) =
            screens[i];
    ScriptingInvocation invocation(common.recreateDisplayList);
    invocation.arguments.AddArray(list);
    invocation.Invoke();
}

void ReleaseDisplaySurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    FinishRendering();
    std::vector<Object*> cameras;
    Object::FindAllDerivedObjects(Camera::kClassID, &cameras, false);
    RenderSurfaceHandle backBuffer[1] = {nullptr};
    for (Object* object : cameras)
    {
        auto* camera = static_cast<Camera*>(object);
        if ((color != nullptr && camera->GetTargetColorSurface(0) == color) ||
            (depth != nullptr && camera->GetTargetDepthSurface() == depth))
            camera->SetTargetBuffers(nullptr, 1, backBuffer, nullptr, nullptr);
    }
}

RenderSurfaceBase* GetExternalDisplaySurface()
{
    return nullptr;
}

int ZozezSelectedRenderingAPIForEngine()
{
    auto selected = GetPlayerPlatformCallbacks().selectedRenderingInterface;
    return selected != nullptr ? selected() : 0;
}

const char* GetLaunchStoryboardNameForEngine()
{
    return GetLaunchStoryboardName();
}

void FinishRendering()
{
    if (auto finish = GetPlayerServices().finishRendering)
        finish();
}

void ResetGraphicsState()
{
    if (auto reset = GetPlayerServices().resetGraphicsState)
        reset();
}

void SetTouchProcessing(const void* view, int32_t mode)
{
    SetViewTouchProcessing(view, mode);
}

void DropTouchProcessing(const void* view)
{
    DropViewTouchProcessing(view);
}

void ReportGyroRotationRate(int, float x, float y, float z)
{
    SetGyroRotationRate(x, y, z);
}

void ReportDeviceMotionRotationRate(int, float x, float y, float z)
{
    SetDeviceMotionRotationRate(x, y, z);
}

void ReportGravity(int, float x, float y, float z)
{
    SetGravity(x, y, z);
}

void ReportUserAcceleration(int, float x, float y, float z)
{
    SetUserAcceleration(x, y, z);
}

void ReportGyroAttitude(int, float x, float y, float z, float w)
{
    SetGyroAttitude(x, y, z, w);
}

void NotifyBannerActionFinished()
{
    RaiseBannerActionFinished();
}

void NotifyBannerLoaded()
{
    RaiseBannerLoaded();
}

void NotifyInterstitialLoaded()
{
    RaiseInterstitialLoaded();
}

void RequestScreenResolution(uint32_t width, uint32_t height)
{
    // A handheld's display is always full screen; a desktop window keeps the state it is in.
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetRequestedResolution(static_cast<int32_t>(width), static_cast<int32_t>(height),
                                       screen->GetFullscreen(), -1);
}

void ReportKeyState(int32_t keyCode, bool down)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(keyCode, down);
}

void ReportScrollWheel(float x, float y)
{
    if (InputManager* input = GetInputManagerPtr())
        input->AddMouseScroll(x, y);
}

void SetJoystickAxis(int32_t row, int32_t axis, float value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickPosition(row, axis, value);
}

int32_t GetKeyCodeForName(const char* name)
{
    return StringToKey(name);
}

void ReportAcceleration(float x, float y, float z, double timestamp)
{
    QueueAcceleration(x, y, z, timestamp);
}

void RequestedRenderingSizeFor(int32_t targetResolution, int32_t generation, int32_t displayWidth,
                               int32_t displayHeight, int32_t* width, int32_t* height)
{
    float factor = 1.0F;
    switch (targetResolution)
    {
    case 3:
        factor = generation == 8 ? 0.6F : generation == 7 ? 0.5F : 0.75F;
        break;
    case 4:
        factor = generation == 8 ? 0.8F : generation == 7 ? 0.75F : 1.0F;
        break;
    case 5:
        *width = 320;
        *height = 480;
        return;
    case 6:
        *width = 640;
        *height = 960;
        return;
    case 7:
        *width = 768;
        *height = 1024;
        return;
    default:
        break;
    }
    *width = ScaleSide(displayWidth, factor);
    *height = ScaleSide(displayHeight, factor);
}

void GetRequestedRenderingSize(int32_t displayWidth, int32_t displayHeight, int32_t* width, int32_t* height)
{
    RequestedRenderingSizeFor(GetTargetResolution(), GetDeviceGeneration(), displayWidth, displayHeight, width,
                              height);
}

void SendLocalNotification(const UIKit::LocalNotification& notification)
{
    QueueLocalNotification(notification);
}

void SendRemoteNotification(const UIKit::PropertyValue& payload)
{
    QueueRemoteNotification(payload);
}

void SendDeviceToken(const std::vector<uint8_t>& token)
{
    SetDeviceToken(token);
}

void SendRemoteRegistrationError(const UIKit::SystemError& error)
{
    SetRemoteRegistrationError(error);
}
