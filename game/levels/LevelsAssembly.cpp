#include "game/levels/LevelsAssembly.h"

#include "game/levels/LevelDataBuilder.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelPrefabSpawner.h"

void RegisterLevelClasses(Managed::Image* image)
{
    Managed::RegisterClass<PartAllowance>(image);
    Managed::RegisterClass<LevelSetup>(image);
    Managed::RegisterClass<StartPoint>(image);
    Managed::RegisterClass<LevelManager>(image);
    Managed::RegisterClass<LevelDataBuilder>(image);
    Managed::RegisterClass<LevelPrefabSpawner>(image);
}
