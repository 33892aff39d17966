#include "game/cloud/content/CloudContentAssembly.h"

#include "game/cloud/content/OnlineContentService.h"
#include "game/cloud/content/SceneHelpers.h"

void RegisterCloudContentClasses(Managed::Image* image)
{
    OnlineContentService::RegisterClasses(image);
    Managed::RegisterClass<PrefabSpawner>(image);
    Managed::RegisterClass<ColorFlash>(image);
}
