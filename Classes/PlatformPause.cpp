#include "Classes/PlatformPause.h"

#include "Runtime/Player/PlayerStartup.h"

int32_t PausePlayerForPlatform()
{
    const int32_t found = GetPlayerPause();
    if (found != kPlayerPausedByPlatform)
        ApplicationSetPause(true);
    return found;
}

void RestorePlayerPause(int32_t found)
{
    // Resuming from the platform's pause returns to the state recorded when it began.
    if (found != kPlayerPausedByPlatform && GetPlayerPause() == kPlayerPausedByPlatform)
        ApplicationSetPause(false);
}
