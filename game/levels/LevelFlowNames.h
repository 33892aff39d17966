#pragma once
// The texts of the level's flow: the analytics reports and their keys, the items A to E, the
// prompts' progress keys, the recording's metadata keys and the dialogs and panels the
// events open. The screens and dialogs use the same texts.

#include "game/hud/HudNames.h"

#include <cstdint>

namespace LevelFlowNames
{
// ---- Analytics events ----
constexpr const char* kLevelStartEvent = "level_start";
constexpr const char* kFirstPlayEvent = "level_first_play";
constexpr const char* kRunStartEvent = "run_start";
constexpr const char* kClearEvent = "contraption_clear";
constexpr const char* kPauseEvent = "run_pause";
constexpr const char* kNextLevelEvent = "next_level";
constexpr const char* kReloadFromResultsEvent = "results_reload";
constexpr const char* kLeaveResultsEvent = "results_leave";
// Back to building (event 1) from a paused run and from paused building.
constexpr const char* kRunPauseToBuildEvent = "run_pause_to_build";
constexpr const char* kBuildPauseToBuildEvent = "build_pause_to_build";
// Pausing and resuming the building (events 8 and 14), resuming a paused run.
constexpr const char* kBuildPauseEvent = "build_pause";
constexpr const char* kBuildResumeEvent = "build_resume";
constexpr const char* kRunResumeEvent = "run_resume";
// Leaving the level (event 3) from a paused run and from paused building.
constexpr const char* kLeaveRunPauseEvent = "leave_from_run_pause";
constexpr const char* kLeaveBuildPauseEvent = "leave_from_build_pause";
constexpr const char* kHintOfferEvent = "hint_offer";
constexpr const char* kOfferPromptEvent = "offer_prompt";
// One per item, A to E.
constexpr const char* kItemUseEvents[5] = {"item_a_used", "item_b_used", "item_c_used", "item_d_used", "item_e_used"};

// ---- Analytics keys and values ----
constexpr const char* kLevelKey = "level";
constexpr const char* kChallengeKey = "challenges";
constexpr const char* kVariantKey = "variant";
constexpr const char* kVariantOn = "variant_b";
constexpr const char* kVariantOff = "variant_a";
constexpr const char* kLevelValuesKey = "level_values";
constexpr const char* kPartCountKey = "part_count";
constexpr const char* kInterfaceCountKey = "interface_part_count";
constexpr const char* kSummaryKey = "contraption";
constexpr const char* kRunTimeKey = "run_time";
constexpr const char* kRemainingKey = "remaining";
// The logger's standing values the next-level reports copy, with the default of the second.
constexpr const char* kStandingSegmentKey = "segment";
constexpr const char* kStandingDefault = "unknown";
// The challenge labels: L0 for custom levels and levels with fewer than two challenges;
// otherwise L1 (open) or L2 (done) with a suffix per achieved challenge.
constexpr const char* kChallengeLabelNone = "none";
constexpr const char* kChallengeLabelOpen = "open";
constexpr const char* kChallengeLabelDone = "done";
constexpr const char* kChallengeSuffix1 = "_c1";
constexpr const char* kChallengeSuffix2 = "_c2";
// The item-screen report (sent as a progress event).
constexpr const char* kItemScreenKey = "screen";
constexpr const char* kItemScreenPairs[4][2] = {
    {"source", "level"}, {"placement", "item_offer"}, {"action", "used"}, {"channel", "in_game"}};
// The milestones, logged once per player each; their progress flags are these names.
constexpr const char* kMilestones[3] = {"milestone_first", "milestone_second", "milestone_third"};

// ---- Items ----
// Item indices 0 to 4 are A to E; their enumeration names, which the offer dialog shows.
constexpr const char* kItemNames[5] = {"ItemA", "ItemB", "ItemC", "ItemD", "ItemE"};
// Offer codes 43 to 47: items A, C, D, E and B.
constexpr int32_t kOfferItems[5] = {0, 2, 3, 4, 1};
constexpr int32_t kFirstOfferCode = 43;
// The screen object the offer dialog's closing hides.
constexpr const char* kOfferScreenObject = HudNames::kOfferScreen;

// ---- Prompts and progress keys ----
constexpr const char* kOfferPromptCountKey = "offer_prompt_count";
constexpr const char* kOfferPromptTimeKey = "offer_prompt_time";
constexpr const char* kOfferPromptLevelPrefix = "offer_prompt_";
constexpr const char* kFirstPlayPrefix = "first_play_";
// How often a hint was offered (event 26).
constexpr const char* kHintOfferCountKey = "hint_offer_count";
// The player's recording switch.
constexpr const char* kRecordingSettingKey = "recording_on";
// A per-level count carried in the recording's metadata: the level name and this suffix.
constexpr const char* kRecordingCountSuffix = "_attempts";
constexpr const char* kMetaLevelKey = "level";
constexpr const char* kMetaRunTimeKey = "run_time";
constexpr const char* kMetaCountKey = "attempts";

// ---- Dialogs, panels and achievements ----
// Event 19 opens this hub dialog; the demonstration request opens the second while locked.
constexpr const char* kInfoDialog = "InfoDialog";
constexpr const char* kDemoDialog = "DemoInfoDialog";
// Children of the level interface.
constexpr const char* kHintPanel = HudNames::kHintPanel;
constexpr const char* kControlPanel = HudNames::kControlPanel;
constexpr const char* kBuildChild = HudNames::kBuildControls;
constexpr const char* kBuildPlay = HudNames::kBuildPlayButton;
constexpr const char* kDemoPanel = HudNames::kDemoPanel;
// The demonstration panel's buttons: the unlock button (event 37) with item A's count and its
// shadow, and the play button (event 38) that replaces it, with the demonstration's letter.
constexpr const char* kDemoPlayButton = "PlayButton";
constexpr const char* kDemoCompanion = "UnlockButton";
constexpr const char* kDemoCounterA = "UnlockButton/CounterA";
constexpr const char* kDemoCounterB = "UnlockButton/CounterB";
constexpr const char* kDemoLabelA = "PlayButton/LabelA";
constexpr const char* kDemoLabelB = "PlayButton/LabelB";
// Demonstration labels show the character at the demonstration's index.
constexpr const char* kDemoLabelAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The object holding the debug keys' list of widgets.
constexpr const char* kDebugListHolder = "DebugShortcuts";
constexpr const char* kPlayAchievement = "first_play";
constexpr const char* kSnapshotAchievement = "photo_taken";
} // namespace LevelFlowNames
