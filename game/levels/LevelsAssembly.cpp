#include "game/levels/LevelsAssembly.h"

#include "game/levels/LevelDataBuilder.h"
#include "game/levels/LevelManager.h"

void RegisterLevelClasses(Managed::Image* image)
{
    Managed::RegisterClass<PartAllowance>(image);
    Managed::RegisterClass<LevelSetup>(image);
    Managed::RegisterClass<StartPoint>(image);
    Managed::RegisterClass<LevelManager>(image);
    Managed::RegisterClass<LevelDataBuilder>(image);
}
