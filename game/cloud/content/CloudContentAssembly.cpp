/*
 * Adds the cloud content's managed classes to one image, starting with those that
 * OnlineContentService registers itself.
 */
#include "game/cloud/content/CloudContentAssembly.h"

#include "game/cloud/content/AdPlacement.h"
#include "game/cloud/content/ConnectivityCheck.h"
#include "game/cloud/content/OnlineContent.h"
#include "game/cloud/content/OnlineContentFallback.h"
#include "game/cloud/content/OnlineContentService.h"
#include "game/cloud/content/RewardCountdown.h"
#include "game/cloud/content/SceneHelpers.h"

void RegisterCloudContentClasses(Managed::Image* image)
{
    OnlineContentService::RegisterClasses(image);
    Managed::RegisterClass<ConnectivityCheck>(image);
    // The delegate type is registered just ahead of AdPlacement, whose callback fields use it. A
    // class absent from this list and from the service's own is not registered by this call.
    Managed::RegisterClass<AdPlacementAction>(image);
    Managed::RegisterClass<AdPlacement>(image);
    Managed::RegisterClass<OnlineContent>(image);
    Managed::RegisterClass<OnlineContentFallback>(image);
    Managed::RegisterClass<RewardCountdown>(image);
    Managed::RegisterClass<PrefabSpawner>(image);
    Managed::RegisterClass<ColorFlash>(image);
}
