#pragma once
// What the preload queue and its operations ask of the player and of the texture and
// scripting libraries above this one. They fill the slots at start-up. Empty slots
// behave as: a finished level's objects are entered into the registry and awakened
// (mode 3) without switching the scene; no unused assets are collected; the device
// generation is 0; there is no texture upload queue, no procedural-texture queue and no
// scripting domain to attach to. Main thread unless a slot says otherwise.

#include <string>

class AwakeFromLoadQueue;
struct LoadProgress;

struct LoadingHooks
{
    // Main-thread completions of a level load by load mode (0; 1 and 5; 2).
    void (*loadLevelOnMainThread)(int levelIndex, const std::string& levelPath, AwakeFromLoadQueue& queue) = nullptr;
    void (*loadLevelAdditiveOnMainThread)(const std::string& levelPath, AwakeFromLoadQueue& queue) = nullptr;
    void (*loadFirstLevelOnMainThread)(AwakeFromLoadQueue& queue) = nullptr;
    // The collection of unused assets (the operation passes 1).
    void (*collectUnusedAssets)(int mode) = nullptr;
    // The device generation code; 3 and 8 make every pump sleep 1 ms.
    int (*getDeviceGeneration)() = nullptr;
    // Uploads the textures the loading thread queued.
    void (*processTextureUploadQueue)() = nullptr;

    // The procedural-texture queue; present when all four are set.
    // Loading thread: counts what follows as work of a new load.
    void (*proceduralAdvanceLoadCounter)() = nullptr;
    bool (*proceduralIsLoadIdle)() = nullptr;
    void (*proceduralProcessOnMainThread)(bool mustComplete) = nullptr;
    // Loading thread: waits until the current load's work is done, moving the progress.
    void (*proceduralWaitUntilIdle)(LoadProgress& progress) = nullptr;

    // The scripting domain, captured on the main thread when the loading thread starts,
    // and attached by that thread (loading thread).
    void* (*captureScriptingDomain)() = nullptr;
    void (*attachThreadToScriptingDomain)(void* domain) = nullptr;
    // Undoes the attachment before the loading thread ends (the managed heap must not keep
    // a thread that is gone).
    void (*detachThreadFromScriptingDomain)() = nullptr;
};

LoadingHooks& GetLoadingHooks();
// Whether the procedural-texture slots are filled.
bool HasProceduralQueue();
