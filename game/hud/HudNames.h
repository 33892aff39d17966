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
// The run's camera button, a fixed child of the control panel: the photo it asks for hides
// the panel, so the picture leaves the button out.
constexpr const char* kCameraButton = "CameraButton";
constexpr const char* kBuildControls = "BuildControls";
// The build controls' start button: the build interface turns it off while the contraption
// is not ready to run.
constexpr const char* kBuildPlayButton = "BuildControls/PlayButton";
constexpr const char* kRunControls = "RunControls";
constexpr const char* kAfterRunControls = "AfterRunControls";
constexpr const char* kPauseMenu = "PauseMenu";
// The pause menu's buttons that act on a run.
constexpr const char* kPauseBuildButton = "BuildButton";
constexpr const char* kPauseRestartButton = "RestartButton";
constexpr const char* kDemoPanel = "DemoPanel";
constexpr const char* kInventoryPanel = "InventoryPanel";
constexpr const char* kOfferScreen = "OfferScreen";
constexpr const char* kObjectivesPanel = "ObjectivesPanel";
// The level time display and its running-time child (the goal time beside it stays).
constexpr const char* kTimeDisplay = "TimeDisplay";
constexpr const char* kRunTime = "Time";
// The message that hands the level's challenge list to a panel's components.
constexpr const char* kChallengesMessage = "set_Objectives";
// The panel of a run that failed short of the goal, its two texts and its buttons (retry,
// back to building: the same names as the run controls' buttons).
constexpr const char* kFailedPanel = "FailedPanel";
constexpr const char* kFailedTitle = "Title";
constexpr const char* kFailedHint = "Hint";
// The failed panel's texts (localisation keys) by the run's failure reason, 1 to 5: stuck,
// the engines drive nothing, out of the level, out of time, nothing built; 0 is no failure.
constexpr int kFailureReasons = 6;
constexpr const char* kFailedTitles[kFailureReasons] = {"", "RUN_STUCK", "RUN_ENGINE_IDLE", "RUN_LEFT_LEVEL",
                                                        "RUN_OUT_OF_TIME", "RUN_NOTHING_BUILT"};
constexpr const char* kFailedHints[kFailureReasons] = {"", "RUN_STUCK_HINT", "RUN_ENGINE_IDLE_HINT",
                                                       "RUN_LEFT_LEVEL_HINT", "RUN_OUT_OF_TIME_HINT",
                                                       "RUN_NOTHING_BUILT_HINT"};
} // namespace HudNames
