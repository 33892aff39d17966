#pragma once
// The engine's one frame: every per-frame system runs from PlayerLoop in a fixed order
// (time, loading, input, fixed steps, scripts, particles, audio, native messages,
// rendering and present, end-of-frame housekeeping). The platform's frame step calls it
// once per display-link tick. Main thread only.

class PlayerLoopHook
{
public:
    virtual ~PlayerLoopHook() = default;
    // Called after the particle step and again after the native-message step.
    virtual void Run() = 0;
};

// One frame. batchMode leaves out the screen work (mouse-inside check, rendering, end of
// frame and present); performRendering gates the rendering steps. False when the frame
// was skipped because the graphics device is lost; true otherwise, also for a refused
// nested call.
bool PlayerLoop(bool batchMode, bool performRendering, PlayerLoopHook* hook);

// Renders every camera and the GUI; with presentNow also ends and presents the frame.
void RenderFrame(bool presentNow);
// Presents when the device could present or when nothing was presented yet.
void PresentRenderedFrame(bool deviceWasAbleToPresent);
void PresentFrameNow();
// Whether the input manager's mouse position lies inside the screen (bounds included).
void UpdateMouseInsideScreen();

bool IsFrameRendered();
bool WasPresentedOnce();
bool IsInsidePlayerLoop();
// Back to the start state (tests).
void ResetPlayerLoopState();
