#pragma once
// GameTime: the game's pause flag, which drives the engine's time scale, and the frame
// step the interface animates with. Static; main thread.

#include "game/hud/HudDelegates.h"

class GameTime : public System::Object
{
    ZZ_CLASS_EX(GameTime, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    ZZ_STATIC_FIELD(bool, isPaused);
    // Set while a screen change holds the clock: the hold sets the time scale to 0, and its
    // release sets it from the pause flag; a set_IsPaused in between sets it as the flag says.
    ZZ_STATIC_FIELD(bool, isHeld);
    // Chooses the frame step: the game-time delta (true) or the real-time delta (false).
    ZZ_STATIC_FIELD(bool, stepInGameTime);
    // Raised with the new flag at every set_IsPaused.
    ZZ_STATIC_FIELD(BoolHandler*, PauseChanged);

    static bool get_IsPaused() { return isPaused; }
    ZZ_METHOD(get_IsPaused);
    // Stores the flag, sets the engine time scale to 0 (paused) or 1 and raises PauseChanged.
    static void set_IsPaused(bool value);
    ZZ_METHOD(set_IsPaused);

    static bool get_IsHeld() { return isHeld; }
    ZZ_METHOD(get_IsHeld);
    // Holds or releases the clock without touching the pause flag or raising PauseChanged.
    static void set_IsHeld(bool value);
    ZZ_METHOD(set_IsHeld);

    // Seconds of real time since the previous frame, clamped to 0..1; pausing does not change it.
    static float get_RealDelta();
    ZZ_METHOD(get_RealDelta);
    // The real-time delta, or the game-time delta when stepInGameTime is set.
    static float get_FrameStep();
    ZZ_METHOD(get_FrameStep);

    static void add_PauseChanged(BoolHandler* handler) { HudEvents::Add(PauseChanged, handler); }
    ZZ_METHOD(add_PauseChanged);
    static void remove_PauseChanged(BoolHandler* handler) { HudEvents::Remove(PauseChanged, handler); }
    ZZ_METHOD(remove_PauseChanged);
};
