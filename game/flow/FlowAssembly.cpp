/*
 * Registers the scene flow's, configuration's, progress store's and rating prompt's classes into
 * the managed image it is given. There is no loop or table behind it: a class is registered here
 * only through a line of its own.
 */
#include "game/flow/FlowAssembly.h"

#include "game/flow/AppRaterBridge.h"
#include "game/flow/ConfigData.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/flow/LevelPreloader.h"
#include "game/flow/LevelRules.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/ObjectRegistry.h"
#include "game/flow/ScreenFade.h"

void RegisterFlowClasses(Managed::Image* image)
{
    // ConfigSection has no include of its own above; its declaration comes in through
    // ConfigData.h.
    Managed::RegisterClass<ConfigSection>(image);
    Managed::RegisterClass<ConfigData>(image);
    Managed::RegisterClass<SceneText>(image);
    Managed::RegisterClass<GameFlow>(image);
    Managed::RegisterClass<LevelRules>(image);
    Managed::RegisterClass<LevelPreloader>(image);
    Managed::RegisterClass<ObjectRegistry>(image);
    Managed::RegisterClass<SceneLoadingHandler>(image);
    Managed::RegisterClass<SceneCompanion>(image);
    Managed::RegisterClass<StateChangeCompanion>(image);
    Managed::RegisterClass<LoadingScreen>(image);
    Managed::RegisterClass<ScreenFade>(image);
    Managed::RegisterClass<ProgressIntCallback>(image);
    Managed::RegisterClass<ProgressFloatCallback>(image);
    Managed::RegisterClass<ProgressBoolCallback>(image);
    Managed::RegisterClass<ProgressTextCallback>(image);
    Managed::RegisterClass<ProgressIntRequest>(image);
    Managed::RegisterClass<ProgressFloatRequest>(image);
    Managed::RegisterClass<ProgressStringRequest>(image);
    Managed::RegisterClass<ProgressBoolRequest>(image);
    Managed::RegisterClass<ProgressFlagRequest>(image);
    Managed::RegisterClass<GameProgress>(image);
    // The routine is named through the bridge's alias, but its type is declared in
    // AppRaterBridgeTypes, so moving it there needs no change here as long as the alias stays.
    Managed::RegisterClass<AppRaterBridge::PromptRoutine>(image);
    Managed::RegisterClass<AppRaterBridge>(image);
}
