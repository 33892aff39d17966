/*
 * Adds both perched rider classes and the part-box tracker to the managed image that the caller
 * passes in.
 */
#include "game/core/level/CoreLevelAssembly.h"

#include "game/core/level/PartBoxAchievementTracker.h"
#include "game/core/level/PerchedRider.h"

void RegisterCoreLevelClasses(Managed::Image* image)
{
    Managed::RegisterClass<PerchedRider>(image);
    Managed::RegisterClass<PerchedRiderTimed>(image);
    Managed::RegisterClass<PartBoxAchievementTracker>(image);
}
