#pragma once
// SpecialLevelTimer: a special level's own clock beside the countdown display. While it is
// active (its object active in the scene and the component enabled) the countdown leaves its
// labels to it: each of its steps takes the game time since its previous step off its own
// remaining time and shows that through the display it was given. Main thread.

#include "game/core/GameBehaviour.h"

class CountdownDisplay;

class SpecialLevelTimer : public GameBehaviour
{
    ZZ_CLASS(SpecialLevelTimer, GameBehaviour);

public:
    // The countdown display it shows through (held by its base: the display's header includes
    // this one).
    ZZ_FIELD(GameBehaviour*, display);
    // Seconds left on the timer's own clock.
    ZZ_FIELD(float, remaining);
    // Game time of the previous step.
    ZZ_FIELD(float, lastStep);

    // Its object active in the scene and its own enabled flag set.
    bool get_IsActive();
    ZZ_METHOD(get_IsActive);
    // Starts the clock at seconds, shown through display from now on.
    void Begin(CountdownDisplay* target, float seconds);
    ZZ_METHOD(Begin);
    // One step of the timer's own display; nothing without a display.
    void UpdateTimerDisplay();
    ZZ_METHOD(UpdateTimerDisplay);
};
