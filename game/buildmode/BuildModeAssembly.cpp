/*
 * Hands the five build-mode classes to the managed image through Managed::RegisterClass, in a
 * fixed order that starts with PartEntry.
 */
#include "game/buildmode/BuildModeAssembly.h"

#include "game/buildmode/BuildGridView.h"
#include "game/buildmode/BuildModeUi.h"
#include "game/buildmode/IconMaterials.h"

void RegisterBuildModeClasses(Managed::Image* image)
{
    Managed::RegisterClass<PartEntry>(image);
    Managed::RegisterClass<PartCountChanged>(image);
    Managed::RegisterClass<BuildModeUi>(image);
    Managed::RegisterClass<BuildGridView>(image);
    Managed::RegisterClass<IconMaterials>(image);
}
