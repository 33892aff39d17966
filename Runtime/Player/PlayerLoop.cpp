/*
 * Runs one engine frame from start to finish and owns the three flags that record where the frame
 * stands. PlayerLoop takes its work from three sources: engine managers, the slots of the services
 * table and the module callback table, skipping slots and managers that are absent. Rendering is
 * split in two: RenderFrame draws and leaves the frame open, then PlayerLoop runs the end-of-frame
 * calls, closes the frame and presents it. A nested call is refused, and a lost device ends the
 * frame before time advances.
 */
#include "Runtime/Player/PlayerLoop.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Platform/ModuleCallbackTable.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/GUIEventQueue.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlatformEvents.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "Runtime/Player/ScriptMessageQueue.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Time/TimeManager.h"

#include <cmath>

namespace
{
bool s_InsidePlayerLoop = false;
// True from the end of RenderFrame until the image is presented, the device is found lost or a
// screen change is applied.
bool s_FrameRendered = false;
// Lets a first present through even when the device reported that it could not present; cleared
// again after a screen change.
bool s_PresentedOnce = false;

constexpr float kZeroTimeScale = 0.000001F;
constexpr float kParticleMinimumDeltaTime = 0.0001F;
constexpr int kRenderTextureUnusedFrames = 15;
constexpr int kGUIStateUnusedFrames = 5;

bool DeviceIsValid(const PlayerServices& services)
{
    return services.isGfxDeviceValid == nullptr || services.isGfxDeviceValid();
}

void CallService(void (*service)())
{
    if (service != nullptr)
        service();
}

// The cast is unchecked, so the context slot must hold a DelayedCallManager or be empty; with an
// empty slot the calls are left out for this frame.
void RunDelayedCalls(int mask)
{
    if (Object* manager = GetManagerFromContext(ManagerContext::kDelayedCallManager))
        static_cast<DelayedCallManager*>(manager)->Update(mask);
}

void RunNetworkUpdates()
{
    if (Object* network = GetManagerFromContext(ManagerContext::kNetworkManager))
        static_cast<GameManager*>(network)->NetworkUpdate();
    if (Object* master = GetManagerFromContext(ManagerContext::kMasterServerInterface))
        static_cast<GameManager*>(master)->NetworkUpdate();
}
} // namespace

bool IsFrameRendered()
{
    return s_FrameRendered;
}

bool WasPresentedOnce()
{
    return s_PresentedOnce;
}

bool IsInsidePlayerLoop()
{
    return s_InsidePlayerLoop;
}

void ResetPlayerLoopState()
{
    s_InsidePlayerLoop = false;
    s_FrameRendered = false;
    s_PresentedOnce = false;
}

// Both edges count as inside: on a screen 1024 wide, x = 1024 passes and x = -0.5 does not.
// Without a screen or input manager the flag keeps its last value.
void UpdateMouseInsideScreen()
{
    ScreenManager* screen = GetScreenManagerPtr();
    const InputManager* input = GetInputManagerPtr();
    if (screen == nullptr || input == nullptr)
        return;
    const float x = input->GetMousePosition()[0];
    const float y = input->GetMousePosition()[1];
    const bool inside = x >= 0.0F && y >= 0.0F && x <= static_cast<float>(screen->GetWidth()) &&
                        y <= static_cast<float>(screen->GetHeight());
    screen->SetSecondFlag(inside);
}

void PresentFrameNow()
{
    CallService(GetPlayerServices().presentFrame);
    // Cleared even when the present slot is empty, so the flag does not stay set in a player
    // without graphics.
    s_FrameRendered = false;
}

void PresentRenderedFrame(bool deviceWasAbleToPresent)
{
    // With false passed twice in a row, the first call still presents and the second does not,
    // because the flag below is set either way.
    if (deviceWasAbleToPresent || !s_PresentedOnce)
        PresentFrameNow();
    s_PresentedOnce = true;
}

// Repeats begin and validity check until the device is usable or recovery fails. On failure it
// returns with nothing drawn and s_FrameRendered unchanged.
void RenderFrame(bool presentNow)
{
    const PlayerServices& services = GetPlayerServices();
    for (;;)
    {
        // Asked again after a recovery, so a frame that is still open is not begun a second time.
        if (services.isInsideFrame == nullptr || !services.isInsideFrame())
            CallService(services.beginFrame);
        if (DeviceIsValid(services))
            break;
        if (services.recoverGfxDevice == nullptr || !services.recoverGfxDevice())
        {
            ZZ_LOG("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return;
        }
    }
    CallService(services.renderAllCameras);
    GetModuleCallbackTable().Call(kModuleCanvasDrawScreenOverlays);
    CallService(services.renderGUI);
    s_FrameRendered = true;
    // PlayerLoop passes false because its end-of-frame delayed calls have to run while the frame
    // is still open.
    if (presentNow)
    {
        CallService(services.endFrame);
        PresentFrameNow();
    }
}

bool PlayerLoop(bool batchMode, bool performRendering, PlayerLoopHook* hook)
{
    if (s_InsidePlayerLoop)
    {
        ZZ_LOG_ERROR("PlayerLoop called recursively!");
        // The flag is left alone here, since it belongs to the outer call that is still running.
        return true;
    }
    s_InsidePlayerLoop = true;

    const PlayerServices& services = GetPlayerServices();
    const ModuleCallbackTable& modules = GetModuleCallbackTable();

    if (!DeviceIsValid(services))
    {
        // An image drawn before the device was lost no longer counts as waiting to be presented.
        s_FrameRendered = false;
        if (services.recoverGfxDevice == nullptr || !services.recoverGfxDevice())
        {
            ZZ_LOG("Skipped frame because GfxDevice is in invalid state (device lost)");
            // This early way out has to clear the flag itself; otherwise every later frame would
            // be refused as nested.
            s_InsidePlayerLoop = false;
            return false;
        }
    }
    CallService(services.integrateProceduralTextures);
    if (!batchMode)
        UpdateMouseInsideScreen();

    // Read once, so the whole frame follows one answer even if a script changes the play state
    // halfway.
    const bool playing = IsWorldPlaying();
    TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr)
        time->Update();
    modules.Call(kModuleAfterTimeUpdate);
    CallService(services.updateWebArchiveStreams);
    GetPreloadManager().FrameStep();
    if (performRendering)
        CallService(services.updateRendererScene);
    if (services.garbageCollectRenderTextures != nullptr)
        services.garbageCollectRenderTextures(kRenderTextureUnusedFrames);
    if (services.cleanupGUIState != nullptr)
        services.cleanupGUIState(kGUIStateUnusedFrames);
    modules.Call(kModuleCanvasUpdate);

    InputManager* input = GetInputManagerPtr();
    if (playing && input != nullptr)
        input->ProcessInput();
    RunDelayedCalls(DelayedCallManager::kRunStartupFrame);
    if (time != nullptr && std::fabs(time->GetTimeScale()) < kZeroTimeScale)
        modules.Call(kModulePhysicsZeroTimeStep);
    DeliverPlatformEvents();

    const bool behaviours = BehaviourManagersExist();
    bool firstFixedStep = true;
    // Runs as many fixed steps as the time manager grants, possibly none. Out of play the steps
    // are still taken from it, but no system runs for them.
    while (time != nullptr && time->StepFixedTime())
    {
        if (!playing)
            continue;
        // Done once before the first step of the frame; a frame without fixed steps goes straight
        // on to the interpolation call after the loop.
        if (firstFixedStep)
        {
            modules.Call(kModulePhysicsResetInterpolation);
            firstFixedStep = false;
        }
        CallService(services.audioFixedUpdate);
        if (behaviours)
            GetFixedBehaviourManager().Update();
        modules.Call(kModuleAnimatorFixedUpdate);
        modules.Call(kModuleAnimationUpdate);
        modules.Call(kModulePhysicsFixedStep);
        modules.Call(kModulePhysics2DFixedStep);
        modules.Call(kModuleAnimatorFixedUpdateEnd);
        RunDelayedCalls(DelayedCallManager::kRunFixedFrameRate);
    }
    if (playing)
    {
        modules.Call(kModulePhysicsInterpolate);
        modules.Call(kModulePhysics2DAfterFixedLoop);
    }

    // Remembered so that the end of the frame can tell a reset requested by this frame's GUI or
    // scripts from one that was already standing.
    const bool resetRequestedBefore = input != nullptr && input->IsResetRequested();
    const bool guiUsedMouse = services.processGUIEvents != nullptr && services.processGUIEvents();
    const BuildSettings* build = GetBuildSettingsPtr();
    if (playing && build != nullptr && build->usesOnMouseEvents && services.dispatchScriptMouseEvents != nullptr)
        services.dispatchScriptMouseEvents(guiUsedMouse);
    modules.Call(kModuleNavMeshUpdate);
    if (behaviours)
        GetBehaviourManager().Update();
    // This mask runs twice a frame: here after the regular behaviour update, and again after the
    // late update, so calls queued in late updates can still run in the same frame.
    RunDelayedCalls(DelayedCallManager::kRunDynamicFrameRate);
    if (playing)
    {
        modules.Call(kModuleAnimatorUpdateFirst);
        modules.Call(kModuleAnimationUpdate);
        modules.Call(kModuleAnimatorUpdateLate);
        RunNetworkUpdates();
    }
    CallService(services.particlesBeginUpdateAll);
    if (behaviours)
        GetLateBehaviourManager().Update();
    RunDelayedCalls(DelayedCallManager::kRunDynamicFrameRate);
    if (services.audioExists == nullptr || services.audioExists())
        CallService(services.audioUpdate);
    // A delta of 0.016 runs the step; 0 or 0.00005 leaves it out. Without a time manager the step
    // runs.
    if (time == nullptr || time->GetDeltaTime() >= kParticleMinimumDeltaTime)
        CallService(services.legacyParticlesUpdate);
    // One answer serves the cloth, skinned mesh and audio post-frame steps below; RenderFrame asks
    // the device again for itself.
    const bool deviceValid = DeviceIsValid(services);
    if (performRendering && playing && deviceValid)
        modules.Call(kModuleClothUpdate);
    CallService(services.particlesEndUpdateAll);
    CallService(services.particlesSyncJobs);
    CallService(services.updateDeferredRenderers);
    if (hook != nullptr)
        hook->Run();
    if (performRendering && deviceValid)
        CallService(services.updateSkinnedMeshes);
    DeliverScriptMessages(GetScriptMessageQueue());
    if (behaviours)
        GetUpdateManager().Update();
    if (hook != nullptr)
        hook->Run();
    if (performRendering && deviceValid)
        CallService(services.audioPostFrameUpdate);
    modules.Call(kModuleCanvasUpdateCameraCanvases);
    modules.Call(kModuleCanvasWillRender);
    modules.Call(kModuleCanvasPrepareCameraCanvases);
    modules.Call(kModuleCanvasPrepareRootCanvases);

    if (performRendering)
    {
        if (!batchMode)
            RenderFrame(false);
        // Sits outside the batch mode checks, so the end-of-frame calls also run in batch mode as
        // long as rendering is requested.
        RunDelayedCalls(DelayedCallManager::kEndOfFrame);
        if (!batchMode)
        {
            CallService(services.endFrame);
            PresentRenderedFrame(true);
        }
    }
    CallService(services.clearIntermediateRenderers);
    ScreenManager* screen = GetScreenManagerPtr();
    // Applied after the present, so a new size or mode does not touch the image just shown.
    // Clearing both flags makes the next frame count as the first one on the changed screen.
    if (screen != nullptr && screen->ApplyRequestedChanges())
    {
        s_FrameRendered = false;
        s_PresentedOnce = false;
    }
    if (input != nullptr)
        input->ClearFrameInput();
    GetGUIEventQueue().Clear();
    CallService(services.advanceDynamicFontFrame);
    CallService(services.releaseDeferredShaderData);
    // Acts on a request raised since the check before the GUI events; it comes after the frame's
    // input is cleared.
    if (input != nullptr && input->IsResetRequested() && !resetRequestedBefore)
        input->ResetInputAxes();
    // Finalizers touch engine state, so the collector leaves them to this point of the frame.
    CallService(services.runPendingFinalizers);
    GetMemoryManager().FrameMaintenance(false);
    CallService(services.deliverGameCenterCallbacks);
    CallService(services.resetFrameStats);

    s_InsidePlayerLoop = false;
    return true;
}
