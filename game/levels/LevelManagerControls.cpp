// The run's control panel reaches the running contraption through the level manager.

#include "game/levels/LevelManager.h"

#include "game/core/LevelCodes.h"

void LevelManager::ActivateControl(int32_t category, int32_t facing)
{
    if (gameState != LevelState::Running || !ZozezEngine::IsAlive(contraptionRunning))
        return;
    // A control used counts as the player's first touch for the run's end.
    runWatch.touched = true;
    contraptionRunning->ActivateParts(category, facing);
}
