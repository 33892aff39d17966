#pragma once
// The level interface's object names, in one table: the interface's root (the panel root)
// and its children, which HudScreen finds by these names when the prefab leaves a panel
// unset. The level scripts (LevelNames, LevelFlowNames) and the data use the same texts.

namespace HudNames
{
constexpr const char* kRoot = "LevelHud";
constexpr const char* kCamera = "InterfaceCamera";
constexpr const char* kGoalPanel = "GoalPanel";
// The results panel carries the level result screen.
constexpr const char* kResultsPanel = "ResultsPanel";
constexpr const char* kHintPanel = "HintPanel";
constexpr const char* kControlPanel = "ControlPanel";
constexpr const char* kBuildControls = "BuildControls";
constexpr const char* kRunControls = "RunControls";
constexpr const char* kAfterRunControls = "AfterRunControls";
constexpr const char* kPauseMenu = "PauseMenu";
constexpr const char* kDemoPanel = "DemoPanel";
constexpr const char* kInventoryPanel = "InventoryPanel";
constexpr const char* kOfferScreen = "OfferScreen";
constexpr const char* kObjectivesPanel = "ObjectivesPanel";
} // namespace HudNames
