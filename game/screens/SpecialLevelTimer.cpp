/*
 * Runs a countdown from its own stamp: Begin sets display, seconds and stamp, and
 * UpdateTimerDisplay charges the time since then.
 */
#include "game/screens/SpecialLevelTimer.h"

#include "game/screens/LevelObjectives.h"
#include "game/screens/LevelTimeDisplay.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"

bool SpecialLevelTimer::get_IsActive()
{
    return get_gameObject()->get_activeInHierarchy() && get_enabled();
}

void SpecialLevelTimer::Begin(CountdownDisplay* target, float seconds)
{
    display = target;
    remaining = seconds;
    lastStep = ZozezEngine::Time::get_time();
}

void SpecialLevelTimer::UpdateTimerDisplay()
{
    auto* countdown = Managed::As<CountdownDisplay>(display);
    if (!ZozezEngine::IsAlive(countdown))
        return;
    const float now = ZozezEngine::Time::get_time();
    // Nothing stops at zero: 0.5 left and a step of 2 pass -1.5 to Show.
    remaining -= now - lastStep;
    lastStep = now;
    countdown->Show(remaining);
}
