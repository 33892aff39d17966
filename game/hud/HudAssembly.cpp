/*
 * Adds the interface services' classes, delegates as well as widgets and static helpers, to the
 * one managed image the caller passes in. The list is written out by hand, one line a class, and
 * runs straight through with no condition, so a new class of these services gets its own line
 * here.
 */
#include "game/hud/HudAssembly.h"

#include "game/hud/BoxMaterialCatalog.h"
#include "game/hud/ClosingAnimation.h"
#include "game/hud/ConfirmPanel.h"
#include "game/hud/DialogWidget.h"
#include "game/hud/GameTime.h"
#include "game/hud/InputLock.h"
#include "game/hud/InputReceiver.h"
#include "game/hud/LevelPanels.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/PriceTagWidget.h"
#include "game/hud/RevealEffect.h"
#include "game/hud/SharedEvents.h"
#include "game/hud/SoundManager.h"

void RegisterHudClasses(Managed::Image* image)
{
    // These handler types come ahead of GameTime, whose PauseChanged field is a BoolHandler.
    Managed::RegisterClass<BoolHandler>(image);
    Managed::RegisterClass<IntCodeHandler>(image);
    Managed::RegisterClass<KeyCodeHandler>(image);
    Managed::RegisterClass<SwipeHandler>(image);
    Managed::RegisterClass<GameTime>(image);
    Managed::RegisterClass<BuildVariant>(image);
    Managed::RegisterClass<DeviceCheck>(image);
    Managed::RegisterClass<RewardTimer>(image);
    Managed::RegisterClass<LoadRequest>(image);
    Managed::RegisterClass<CameraUtil>(image);
    Managed::RegisterClass<InputRecord>(image);
    Managed::RegisterClass<InputLock>(image);
    Managed::RegisterClass<InputReceiver>(image);
    Managed::RegisterClass<SharedEvents>(image);
    Managed::RegisterClass<SwipeNotification>(image);
    Managed::RegisterClass<FlowEvent>(image);
    Managed::RegisterClass<CodeEvent>(image);
    Managed::RegisterClass<SoundManager>(image);
    Managed::RegisterClass<NoiseEmitter>(image);
    // PanelCallback and ConfirmTest come before DialogWidget, which has fields of both types.
    Managed::RegisterClass<PanelCallback>(image);
    Managed::RegisterClass<ConfirmTest>(image);
    Managed::RegisterClass<ConfirmPanel>(image);
    Managed::RegisterClass<ClosingAnimation>(image);
    Managed::RegisterClass<HudScreen>(image);
    Managed::RegisterClass<GoalPanel>(image);
    Managed::RegisterClass<ResultsPanel>(image);
    Managed::RegisterClass<RevealEffect>(image);
    // The base class goes in first: PopupDialog on the next line derives from DialogWidget and
    // adds no members of its own.
    Managed::RegisterClass<DialogWidget>(image);
    Managed::RegisterClass<PopupDialog>(image);
    Managed::RegisterClass<PriceTagWidget>(image);
    Managed::RegisterClass<StatusWidget>(image);
    Managed::RegisterClass<BoxMaterialCatalog>(image);
}
