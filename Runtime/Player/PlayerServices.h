#pragma once
// What the player's start-up, frame and level code ask of engine systems above this
// library (graphics device, rendering, immediate-mode GUI, audio, particles, shaders,
// fonts, web archives, Game Center, lightmaps). Each system fills its slots when it
// starts; an empty slot means the system is absent and its step is skipped. With the
// device slots empty the device counts as valid and present does nothing, so batch mode
// runs without graphics. Main thread; filled at start-up, read every frame.

#include <cstdint>
#include <string>
#include <vector>

class ManagedEngineReferenceWalk;

struct PlayerServices
{
    // --- Graphics device ---
    // Creates the device for the selected rendering interface (0 none); false when it cannot.
    bool (*createGfxDevice)(int renderingInterface) = nullptr;
    bool (*gfxDeviceExists)() = nullptr;
    bool (*isGfxDeviceValid)() = nullptr;
    // Recovers an invalid device; false when it stays lost.
    bool (*recoverGfxDevice)() = nullptr;
    bool (*isInsideFrame)() = nullptr;
    void (*beginFrame)() = nullptr;
    void (*endFrame)() = nullptr;
    void (*presentFrame)() = nullptr;
    void (*resetFrameStats)() = nullptr;
    void (*restartFrameStatsClock)() = nullptr;
    void (*invalidateDeviceState)() = nullptr;
    void (*finishRendering)() = nullptr;
    // The scripts' graphics state reset (the device's cached state, the matrices kept).
    void (*resetGraphicsState)() = nullptr;
    // The device's answer on the graphics hardware; "" when supported.
    std::string (*checkGpuSupport)() = nullptr;

    // --- Rendering ---
    void (*renderAllCameras)() = nullptr;
    void (*setRenderWindowRect)(float x, float y, float width, float height) = nullptr;
    void (*updateRendererScene)() = nullptr;
    void (*clearIntermediateRenderers)() = nullptr;
    void (*updateDeferredRenderers)() = nullptr;
    void (*updateSkinnedMeshes)() = nullptr;
    // Releases temporary render textures unused for more than that many frames.
    void (*garbageCollectRenderTextures)(int frames) = nullptr;
    void (*createRenderTexturePool)() = nullptr;
    void (*destroyRenderTexturePool)() = nullptr;
    void (*applyQualityLevel)() = nullptr;

    // --- Shaders, fonts, procedural textures ---
    void (*createShaderPropertySheet)() = nullptr;
    void (*loadBuiltinShaders)() = nullptr;
    void (*releaseDeferredShaderData)() = nullptr;
    void (*cleanupShaders)() = nullptr;
    void (*setDefaultFont)() = nullptr;
    void (*advanceDynamicFontFrame)() = nullptr;
    void (*integrateProceduralTextures)() = nullptr;

    // --- Immediate-mode GUI ---
    void (*createGUIManager)() = nullptr;
    void (*destroyGUIManager)() = nullptr;
    // Processes the queued GUI events; true when the GUI used the mouse.
    bool (*processGUIEvents)() = nullptr;
    void (*renderGUI)() = nullptr;
    void (*cleanupGUIState)(int unusedFrames) = nullptr;
    void (*releaseAllGUIState)() = nullptr;

    // --- Audio and particles ---
    bool (*audioExists)() = nullptr;
    void (*audioSetPaused)(bool paused) = nullptr;
    void (*audioFixedUpdate)() = nullptr;
    void (*audioUpdate)() = nullptr;
    void (*audioPostFrameUpdate)() = nullptr;
    void (*audioStopAll)() = nullptr;
    void (*audioStopSceneSounds)() = nullptr;
    void (*particlesBeginUpdateAll)() = nullptr;
    void (*particlesEndUpdateAll)() = nullptr;
    void (*particlesSyncJobs)() = nullptr;
    void (*legacyParticlesUpdate)() = nullptr;

    // --- Scripts, network, platform ---
    // Runs the scripts' mouse-event pass with whether the GUI used the mouse.
    void (*dispatchScriptMouseEvents)(bool guiUsedMouse) = nullptr;
    void (*collectManagedGarbage)() = nullptr;
    // Runs the finalizers the collections so far left waiting for the main thread.
    void (*runPendingFinalizers)() = nullptr;
    // Walks, as part of the collector's walk, to every engine object a live managed object
    // (one the scripts' statics reach) wraps.
    void (*visitManagedEngineReferences)(ManagedEngineReferenceWalk& walk) = nullptr;
    // Releases the script side of a script component about to be destroyed.
    void (*releaseScriptBehaviour)(int32_t instanceID) = nullptr;
    void (*updateWebArchiveStreams)() = nullptr;
    void (*deliverGameCenterCallbacks)() = nullptr;
    void (*hideKeyboard)() = nullptr;
    // The device stops generating orientation notifications (when it does).
    void (*endDeviceOrientationNotifications)() = nullptr;
    // Physics: forget pending contacts and interpolation after a level load.
    void (*resetPhysicsPendingState)() = nullptr;
    void (*sendHardwareStats)() = nullptr;
    void (*releaseHardwareStatsRequest)() = nullptr;
};

PlayerServices& GetPlayerServices();
