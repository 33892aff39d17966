#pragma once
// The rendering API choice and the OpenGL ES context hand-over the graphics devices use
// when they start and when a thread takes or gives back the context; graphics start-up
// of the player. Main thread unless stated.

#include <cstdint>

namespace GLES
{
class Context;
}

// Starts loading the OpenGL ES driver on a helper thread when the selection will come to
// OpenGL ES without a window system, so that it loads while the engine starts;
// SelectRenderingAPI finishes with it.
void PrepareRenderingAPI();
// Waits for that loading and closes what it opened, when no API was selected (an early end).
void AbandonRenderingPreparation();
// Chooses the rendering API once and makes its device or base context: Metal from system 8.0
// on, OpenGL ES 3 from 7.0 on, then OpenGL ES 2, each only where the settings allow it (no
// Metal device exists here). 0 when none could be made.
int SelectRenderingAPI();
// Makes the next selection skip OpenGL ES 3, so the OpenGL ES 2 device runs even where
// OpenGL ES 3 is offered (tests). The environment variable "ZOZEZ_FORCE_GLES2" set to a
// value other than "0" does the same for a whole run.
void SetForceOpenGLES2(bool force);
bool IsOpenGLES2Forced();
// Forgets the choice and releases the base context (shutdown, tests).
void ResetRenderingAPI();

// Called by the OpenGL ES devices when they are created: starts the main display's
// rendering and makes its context current. True when a main context exists.
bool InitGLESContextForDevice();
void AcquireGLESContext();
void ReleaseGLESContext();
bool IsGfxDeviceStateValid();
bool HandleGfxDeviceInvalidState(bool* outResetNeeded);
// The same entries under the names the OpenGL ES devices use.
inline bool PrepareGLESRendering(int) { return InitGLESContextForDevice(); }
inline void MakeGLESContextCurrent() { AcquireGLESContext(); }
inline bool CheckGLESContextLost(bool* lost) { return HandleGfxDeviceInvalidState(lost); }
inline bool IsGLESReadyToBeginFrame() { return IsGfxDeviceStateValid(); }

// Requests the rendering size the settings ask for on the main display's screen size,
// starts the main display's rendering and answers that size; makes the main context
// current on OpenGL ES.
void StartMainDisplayRendering(int* width, int* height);
inline void InitRenderingAndGetScreenSize(int* width, int* height) { StartMainDisplayRendering(width, height); }

// Registers the back ends the player can create and the platform hooks they call.
void RegisterGraphicsBackends();

enum class GraphicsStartResult
{
    kDevice,      // a real device draws
    kNoRendering, // batch mode without EGL: the null device, nothing is drawn
    kFailed,      // no device could be made (not batch mode)
};
// Graphics start-up of the player: selects the API, creates the device through
// InitializeGfxDevice, and in batch mode falls back to running without rendering when
// EGL cannot start, saying so on the console.
GraphicsStartResult StartGraphics(bool batchMode);
// A batch run that asks for no graphics device: no driver is prepared or loaded, no
// interface is selected, and StartGraphics in batch mode runs without rendering at once.
void SetNoGraphics(bool none);
void StopGraphics();
