/*
 * Puts the game services' managed classes into the image the caller passes, one RegisterClass call
 * per type. The function keeps no state of its own and does not look at the image before handing
 * it on.
 */
#include "game/services/ServicesAssembly.h"

#include "game/services/AchievementManager.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/AppRater.h"
#include "game/services/DataTable.h"
#include "game/services/GameSettings.h"
#include "game/services/GameplayRecorder.h"
#include "game/services/HookBehaviour.h"
#include "game/services/Services.h"
#include "game/services/StartupFlow.h"
#include "game/services/TextTable.h"
#include "game/services/TransformUtil.h"
#include "game/services/UiManager.h"
#include "game/services/UrlOpener.h"

// A class added to the services needs its own line here, along with the include of its header.
void RegisterServicesClasses(Managed::Image* image)
{
    Managed::RegisterClass<ActionHandler>(image);
    Managed::RegisterClass<AppRater>(image);
    Managed::RegisterClass<Cooldown>(image);
    // CoroutineRunner is only an alias of CoroutineHost, so this one call covers both names.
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
    Managed::RegisterClass<HookBehaviour>(image);
    // UiManager derives from EventManager, which is registered further up, so the base precedes
    // the derived class.
    Managed::RegisterClass<UiManager>(image);
    Managed::RegisterClass<DialogCloseRelay>(image);
    Managed::RegisterClass<OfferAnswerRelay>(image);
    Managed::RegisterClass<AnalyticsLogger>(image);
    Managed::RegisterClass<UrlOpener>(image);
    Managed::RegisterClass<TransformUtil>(image);
    Managed::RegisterClass<StartupFlow>(image);
    Managed::RegisterClass<TextTable>(image);
    Managed::RegisterClass<GameplayRecorder>(image);
}
