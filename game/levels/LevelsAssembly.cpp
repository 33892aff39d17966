/*
 * Registers the level classes with the managed runtime, one call per type, all into the image the
 * caller passes. It ends by handing the same image to RegisterLevelObjectClasses, so a single call
 * at start-up covers both groups.
 */
#include "game/levels/LevelsAssembly.h"

#include "game/levels/AchievementThreshold.h"
#include "game/levels/AssetUnloader.h"
#include "game/levels/AtlasTileQuad.h"
#include "game/levels/CameraController.h"
#include "game/levels/CameraPreview.h"
#include "game/levels/CameraTour.h"
#include "game/levels/CurrencyFlyEffect.h"
#include "game/levels/DebugPoints.h"
#include "game/levels/DebugShortcutList.h"
#include "game/levels/GeneratedMeshCollider.h"
#include "game/levels/JointedLevelObject.h"
#include "game/levels/LevelDataBuilder.h"
#include "game/levels/LevelEventRelays.h"
#include "game/levels/LevelItems.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelMatches.h"
#include "game/levels/LevelObjectsAssembly.h"
#include "game/levels/LevelPrefabSpawner.h"
#include "game/levels/OnlineCheck.h"
#include "game/levels/PartConnectors.h"
#include "game/levels/SceneUtility.h"
#include "game/levels/SceneryMeshCombiner.h"
#include "game/levels/Showcase.h"

void RegisterLevelClasses(Managed::Image* image)
{
    // The type is chosen by the template argument, so a new class needs its header included above
    // as well as a line here. One header can supply several of the types, which is why there are
    // fewer includes than registrations.
    Managed::RegisterClass<PartAllowance>(image);
    Managed::RegisterClass<CollectibleMatch>(image);
    Managed::RegisterClass<PartTypeMatch>(image);
    Managed::RegisterClass<LevelSetup>(image);
    Managed::RegisterClass<StartPoint>(image);
    Managed::RegisterClass<LevelNameHolder>(image);
    Managed::RegisterClass<LevelManager>(image);
    Managed::RegisterClass<LevelDataBuilder>(image);
    Managed::RegisterClass<LevelPrefabSpawner>(image);
    Managed::RegisterClass<PendingStateApplier>(image);
    Managed::RegisterClass<IconMarker>(image);
    Managed::RegisterClass<PartConnectors>(image);
    Managed::RegisterClass<GeneratedMeshCollider>(image);
    Managed::RegisterClass<SceneryMeshCombiner>(image);
    Managed::RegisterClass<AssetUnloader>(image);
    Managed::RegisterClass<ShowcaseContraption>(image);
    Managed::RegisterClass<ShowcaseDirector>(image);
    Managed::RegisterClass<LevelBounds>(image);
    Managed::RegisterClass<CameraWaypoint>(image);
    Managed::RegisterClass<CameraTour>(image);
    Managed::RegisterClass<CameraPreview>(image);
    Managed::RegisterClass<JointedLevelObject>(image);
    Managed::RegisterClass<DragSample>(image);
    Managed::RegisterClass<CameraController>(image);
    // Handler, event and callback types have entries of their own, just like the components;
    // registering the class that uses one does not add the other to this list.
    Managed::RegisterClass<JointBreakHandler>(image);
    Managed::RegisterClass<SignalHandler>(image);
    Managed::RegisterClass<JointBreakEvent>(image);
    Managed::RegisterClass<GameStateAnnouncer>(image);
    Managed::RegisterClass<OneShotSignal>(image);
    Managed::RegisterClass<ItemCountChanged>(image);
    Managed::RegisterClass<LevelItems>(image);
    Managed::RegisterClass<DebugShortcutList>(image);
    Managed::RegisterClass<OnlineCheckCallback>(image);
    Managed::RegisterClass<OnlineStatusHandler>(image);
    Managed::RegisterClass<OnlineCheck>(image);
    Managed::RegisterClass<SceneUtility>(image);
    Managed::RegisterClass<FlyingItem>(image);
    Managed::RegisterClass<CurrencyFlyEffect>(image);
    Managed::RegisterClass<CurrencyBurst>(image);
    Managed::RegisterClass<AtlasTileQuad>(image);
    Managed::RegisterClass<DebugPoints>(image);
    Managed::RegisterClass<AchievementThreshold>(image);
    // LevelSwitch, LevelTriggerBase, RopeRenderer and LineLink are not among the types listed
    // above, so adding or renaming one of them does not touch that list.
    RegisterLevelObjectClasses(image);
}
