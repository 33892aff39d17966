#pragma once
// Function slots through which optional engine modules (physics, 2D physics,
// animation, navigation, the interface canvases) hook into the player loop. A module
// fills its slots when it is initialised; the loop calls every non-null slot at its
// fixed place. Written on the main thread at start-up, never cleared; no lock.

using ModuleCallback = void (*)();

enum ModuleCallbackSlot : int
{
    kModuleAnimatorFixedUpdateEnd = 0,   // end of each fixed step
    kModuleAnimatorUpdateLate = 1,       // update phase, after slot 13
    kModuleAnimatorUpdateFirst = 2,      // update phase, first
    kModuleAnimatorFixedUpdate = 3,      // each fixed step, after the fixed-update scripts
    kModulePhysicsFixedStep = 4,
    kModulePhysicsInterpolate = 5,       // after the fixed-step loop
    kModulePhysicsZeroTimeStep = 6,      // before the fixed-step loop while the time scale is zero
    kModuleClothUpdate = 7,
    kModulePhysicsResetInterpolation = 8, // before the first fixed step of a frame
    kModulePhysics2DAfterFixedLoop = 9,
    kModulePhysics2DFixedStep = 10,
    kModuleNavMeshUpdate = 11,
    kModuleAnimationUpdateUnused = 12,   // not called by the loop
    kModuleAnimationUpdate = 13,
    kModuleCanvasPrepareCameraCanvases = 14,
    kModuleCanvasPrepareRootCanvases = 15,
    kModuleCanvasDrawScreenOverlays = 16,
    kModuleCanvasUpdate = 17,
    kModuleCanvasUpdateCameraCanvases = 18,
    kModuleCanvasWillRender = 19,
    kModuleAfterTimeUpdate = 20,
    kModuleCallbackSlotCount = 21,
};

struct ModuleCallbackTable
{
    ModuleCallback slots[kModuleCallbackSlotCount] = {};

    // Calls the slot when it is filled.
    void Call(int slot) const
    {
        if (ModuleCallback callback = slots[slot])
            callback();
    }
};

ModuleCallbackTable& GetModuleCallbackTable();
