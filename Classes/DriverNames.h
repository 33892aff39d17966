#pragma once
// What the automated driver looks for, in one table: the objects it touches or waits for
// on screen (as the game's screens and interface name them), where it reads an episode's
// solutions from, and the names of the screenshots it writes.

namespace DriverNames
{
// The title's play button, the group selection's buttons ("Group<i>") and the level
// selection's buttons ("Level<i>").
constexpr const char* kTitlePlay = "Play";
// The title's quit question (the back key on the bare title) and its button that keeps playing.
constexpr const char* kTitleQuitStay = "QuitPanel/No";
constexpr const char* kGroupButtonPrefix = "Group";
constexpr const char* kLevelButtonPrefix = "Level";
// Shown while the screen fades between two screens.
constexpr const char* kScreenFade = "Game/ScreenFade";
// The level selection's button back to the group selection.
constexpr const char* kSelectionBack = "BackButton";
// The way back from any screen: the level's pause menu button that leaves the level, and the
// hardware key that closes a dialog or opens the pause menu (the engine's back key code).
constexpr const char* kPauseLeave = "PauseMenu/LeaveButton";
constexpr int kBackKey = 27;
// The level: the start point the build grid is laid from, the interface's play and
// back-to-building buttons, the run controls ("Control <category>/<facing>").
constexpr const char* kStartPoint = "Start";
constexpr const char* kHudPlay = "PlayButton";
constexpr const char* kHudBuild = "BuildButton";
// The play button's look while it is off: the game refuses to run the build as it stands.
constexpr const char* kHudPlayOff = "PlayButton/Disabled";
// The hint panel's close button (the offer a level makes after a few returns to building).
constexpr const char* kHintClose = "CloseButton";
// The build interface's clear button: a build kept from an earlier run is cleared first.
constexpr const char* kBuildClear = "ClearButton";
constexpr const char* kRunControls = "RunControls";
constexpr const char* kControlPrefix = "Control ";
// The control panel, whose children are the run's controls.
constexpr const char* kControlPanel = "ControlPanel";
// The running contraption's pilot: the run's clone of the building contraption (itself made
// from the contraption prefab) holds the parts.
constexpr const char* kRunningPilot = "Contraption(Clone)(Clone)/Pilot(Clone)";
// The build tray: its buttons are the children of this object, left to right.
constexpr const char* kTray = "Tray";
// The plate at the tray's right end (under the play button): slots scrolled beneath it are
// hidden. Its half width and a slot's half width (world units) tell where a slot is clear of it.
constexpr const char* kTrayEnd = "TrayEnd";
constexpr float kTrayEndClearance = 4.4F;
// The result screen: its button bar, the stars shown ("Star1".."Star3") and the buttons.
constexpr const char* kResultScreen = "ResultScreen";
// The panel of a run the level ended short of the goal; its back-to-building button has the
// run controls' name.
constexpr const char* kFailedPanel = "FailedPanel";
constexpr const char* kButtonBar = "ButtonBar";
constexpr const char* kStarPrefix = "Star";
constexpr const char* kNextButton = "Next";
// The bar's layouts ("Layout0".."Layout3") and the selection button each may hold.
constexpr const char* kBarLayoutPrefix = "Layout";
constexpr int kBarLayouts = 4;
constexpr const char* kSelectButton = "Select";
// The unlock pop-up after a block's last level and the buttons that open what it shows (the
// new content: the next group; a milestone). The driver leaves a block's special level
// panel, with its button, alone: the special level is opened from the level selection.
constexpr const char* kUnlockPopup = "UnlockPopup";
constexpr const char* kPopupButtons[] = {"NewContentButton", "MilestoneButton"};
constexpr const char* kSpecialPanels[] = {"SpecialLevelA", "SpecialLevelB", "SpecialLevelC"};

// The solutions folder inside the Data folder's raw files (Data/Raw): the episode's file
// and, per level, the saved-contraption record and the list of control presses.
constexpr const char* kSolutionFolder = "Solutions";
constexpr const char* kEpisodeFile = "episode.json";
constexpr const char* kRecordSuffix = ".xml";
constexpr const char* kPressesSuffix = ".json";

// Screenshots of an automated run, inside the -screenshot folder; "%s" is the level name.
// A failed level's result shot shows the build view it went back to.
constexpr const char* kShotTitle = "title.png";
constexpr const char* kShotGroups = "groups.png";
constexpr const char* kShotSelection = "selection.png";
constexpr const char* kShotBuiltFormat = "%s-built.png";
constexpr const char* kShotRunFormat = "%s-run.png";
constexpr const char* kShotResultFormat = "%s-result.png";
// The frame a failed run's panel first shows in.
constexpr const char* kShotFailedFormat = "%s-failed.png";
// The first frame of a run with the whole of the level's goal in view: the "Goal" object's
// foot and the far corner of its flag and marker (world units from the foot). The level's
// objects sit at the scene's root under their node names.
constexpr const char* kShotGoalFormat = "%s-goal.png";
constexpr const char* kLevelGoal = "Goal";
constexpr float kGoalLookCorner[2] = {2.6F, 7.0F};
} // namespace DriverNames
