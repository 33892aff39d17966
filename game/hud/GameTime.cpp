#include "game/hud/GameTime.h"

#include "managed/engine/Time.h"

#include <algorithm>

void GameTime::set_IsPaused(bool value)
{
    isPaused = value;
    // The flag alone decides: an unpause during a screen change's hold lets the clock run.
    ZozezEngine::Time::set_timeScale(value ? 0.0F : 1.0F);
    HudEvents::Raise(PauseChanged, value);
}

void GameTime::set_IsHeld(bool value)
{
    if (isHeld == value)
        return;
    isHeld = value;
    ZozezEngine::Time::set_timeScale(isPaused || isHeld ? 0.0F : 1.0F);
}

float GameTime::get_RealDelta()
{
    return std::clamp(ZozezEngine::Time::get_unscaledDeltaTime(), 0.0F, 1.0F);
}

float GameTime::get_FrameStep()
{
    return stepInGameTime ? ZozezEngine::Time::get_deltaTime() : get_RealDelta();
}
