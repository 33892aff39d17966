// The run's control panel reaches the running contraption through the level manager.

#include "game/levels/LevelManager.h"

void LevelManager::ActivateControl(int32_t category, int32_t facing)
{
    if (gameState != 6 || !ZozezEngine::IsAlive(contraptionRunning))
        return;
    contraptionRunning->ActivateParts(category, facing);
}
