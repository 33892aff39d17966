#include "game/screens/BootLoader.h"

#include "game/flow/GameFlow.h"

void BootLoader::Start()
{
    if (booted)
        return;
    booted = true;
    GameFlow::LoadSceneOfState1(1);
}
