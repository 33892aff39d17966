#pragma once
// Engine start-up and shutdown of the player, its pause, focus and quit states, and the
// per-tick entries the platform's frame step calls. Start-up runs in stages: the
// statics and command line (PreInitializeEngine), the engine without graphics from the
// data folder (InitApplicationNoGraphics), graphics (InitApplicationGraphics), the first
// level (LoadApplication). A failed stage prints its line and ends the process with
// status 1; a script's quit ends it with status 0. Main thread only.

#include <cstdint>
#include <string>

struct RenderSurfaceBase;

enum PlayerPauseState : int32_t
{
    kPlayerRunning = 0,
    kPlayerPausedByEngine = 1,
    kPlayerPausedByPlatform = 2,
};

// Engine version text, printed once at graphics start-up.
constexpr const char* kZozezEngineVersion = "4.6.9f1 (44099fd26189)";

// What the engine calls back in the platform layer; the application controller fills
// them. Empty slots do nothing.
struct PlayerPlatformCallbacks
{
    void (*notifyGfxInited)() = nullptr;
    void (*notifyPresent)() = nullptr;
    void (*notifyFramerateChange)(int framesPerSecond) = nullptr;
    void (*startMotionSensors)() = nullptr;
    // The selected rendering interface (0 none, 2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal).
    int (*selectedRenderingInterface)() = nullptr;
    // Every engine class's registration (the generated list).
    void (*registerAllClasses)() = nullptr;
    // Registers the managed assemblies the scripts bind to; runs once the managed runtime
    // has started and before the global managers (and their script types) are read.
    void (*registerManagedAssemblies)() = nullptr;
    // Starts graphics work that may go on beside the rest of start-up (the driver's loading);
    // runs after the managed runtime has started its threads, before the global managers load.
    void (*prepareGraphics)() = nullptr;
    // Waits for that work when the process ends before graphics start: the driver's own
    // exit-time clean-up must not run while it is still loading.
    void (*abandonGraphicsPreparation)() = nullptr;
    // Ends the writes the run still has in flight on other threads (the screenshots'
    // encoders), before the process ends without its exit-time clean-up.
    void (*finishPendingWrites)() = nullptr;
    // The display of a native screen handle (as scripts' displays hold it), its surface made
    // when missing: the surface's system size, its colour and depth buffers, and a request
    // for its rendering resolution. Empty: the screen manager answers for the one screen.
    void (*getDisplaySystemExtents)(const void* display, int32_t* width, int32_t* height) = nullptr;
    void (*getDisplayBuffers)(const void* display, RenderSurfaceBase** color, RenderSurfaceBase** depth) = nullptr;
    void (*setDisplayRenderingResolution)(const void* display, int32_t width, int32_t height) = nullptr;
};
PlayerPlatformCallbacks& GetPlayerPlatformCallbacks();

// Ends the process; tests put a function here that records the status instead.
using PlayerExitFunction = void (*)(int status);
void SetPlayerExitFunction(PlayerExitFunction exitFunction);
void PlayerExit(int status);
// Ends the process the way the platform ends an application, once the run's files are
// written: every stream flushed, no exit-time clean-up and no destructors of static objects,
// so the SDK's workers (a request may still wait on the network) never meet torn-down
// objects and never hold the end back.
[[noreturn]] void EndPlayerProcess(int status);

// Statics and the command line; always 1.
int PreInitializeEngine(int argc, const char* const* argv);
void InitializeRuntimeStatics();
void CleanupRuntimeStatics();

// The engine without graphics from the bundle (data folder bundle/Data unless given).
// False after PlayerExit(1) when a step failed.
bool InitApplicationNoGraphics(const char* bundlePath, const char* dataFolder = nullptr);
// The screen manager's orientation for the player setting "defaultScreenOrientation".
int32_t RequestedOrientationForSetting(int32_t defaultScreenOrientation);
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& bundlePath);
bool InitializeEngineNoGraphics();
void RegisterDefaultResources(const std::string& bundlePath, const std::string& dataFolder);
bool InitApplicationGraphics();
bool PlayerInitEngineGraphics();
bool InitializeEngineGraphics();
void LoadApplication();
void LoadFirstLevel();

void ApplicationSetPause(bool pause);
void ApplicationSetFocus(bool focus);
// Returns the current state unchanged for a repeated state or 1 while in 2; -3 for an
// unknown state (stored anyway); else 0.
int SetPlayerPause(int32_t state);
int32_t GetPlayerPause();
void SetPlayerFocus(bool focus);
bool IsApplicationPaused();
// False when a script cancelled a non-forced quit.
bool PlayerQuit(bool forced);
// The player's shutdown step: the quit that cannot be refused.
inline bool PlayerShutdownStep() { return PlayerQuit(true); }
bool PlayerCleanup(bool cleanEngine, bool forced);
void CleanupEngine();
void CleanupApplication();

// One player-loop pass unless paused; ends the process with status 0 after a quit request.
void RunPlayerLoop();
// One pass whatever the pause state.
void RunPlayerLoopOnce();

// Target frame rate scripts set (initially -1); setting it tells the platform.
int GetTargetFrameRate();
void SetTargetFrameRate(int framesPerSecond);
// The target within 1...60; below 1 gives 30.
int ClampedTargetFrameRate();

