#include "game/services/ServicesAssembly.h"

#include "game/services/AchievementManager.h"
#include "game/services/AppRater.h"
#include "game/services/DataTable.h"
#include "game/services/GameSettings.h"
#include "game/services/RemoteValueRequest.h"
#include "game/services/Services.h"

void RegisterServicesClasses(Managed::Image* image)
{
    Managed::RegisterClass<ActionHandler>(image);
    Managed::RegisterClass<AppRater>(image);
    Managed::RegisterClass<Cooldown>(image);
    Managed::RegisterClass<CoroutineHost>(image);
    Managed::RegisterClass<EventManager>(image);
    Managed::RegisterClass<GameSettingsRecord>(image);
    Managed::RegisterClass<GameSettings>(image);
    Managed::RegisterClass<DataRecord>(image);
    Managed::RegisterClass<DataTableException>(image);
    Managed::RegisterClass<DataTable>(image);
    Managed::RegisterClass<ThresholdTest>(image);
    Managed::RegisterClass<GameCenterAchievements>(image);
    Managed::RegisterClass<AchievementManager>(image);
    Managed::RegisterClass<StorageValueHandler>(image);
    Managed::RegisterClass<StorageErrorHandler>(image);
    Managed::RegisterClass<RemoteValueCall>(image);
    Managed::RegisterClass<RemoteValueRequest>(image);
    Managed::RegisterClass<RemoteValuePump>(image);
}
