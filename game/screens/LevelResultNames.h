#pragma once
// The names of the level result screen in one table: its children, the pop-up's parts, the
// reveal box's paths, the progress keys, configuration keys, analytics and achievement
// texts. The result screen's prefab (data/assets/screens) uses the same texts.

#include "game/levels/LevelNames.h"

namespace LevelResultNames
{
// The component sits on this child of the level interface's results panel (or on the
// resource prefab of that name); the level manager switches it on when the goal is reached.
constexpr const char* kScreenChild = LevelNames::kResultScreenChild;
constexpr const char* kScreenResource = LevelNames::kResultScreenResource;

// Children of the screen's object.
constexpr const char* kPanel = "Panel";
constexpr const char* kHeader = "Header";
constexpr const char* kButtonBar = "ButtonBar";
// Under the panel: the stars and their objective slots, "Star1".."Star3", "Slot1".."Slot3".
constexpr const char* kStarPrefix = "Star";
constexpr const char* kSlotPrefix = "Slot";
// A star this run did not earn shows its empty look, "MissedStar1".."MissedStar3", in its
// place, and its slot's "Missed" mark shows.
constexpr const char* kMissedStarPrefix = "MissedStar";
constexpr const char* kMissedMark = "Missed";
// The level's record (stars and best time), shown apart from the run's once it was
// completed before; its text keys take the stars for {0} and the best time for {1}.
constexpr const char* kBestRecord = "BestRecord";
constexpr const char* kBestStarsKey = "RESULT_BEST";
constexpr const char* kBestStarsTimeKey = "RESULT_BEST_TIME";
// The time display (moved down on timed levels), its text with a shadow under it, and the
// new-record marker; the collected-count label with its shadow.
constexpr const char* kTimeGroup = "TimeGroup";
constexpr const char* kTimeText = "TimeText";
constexpr const char* kShadow = "Shadow";
constexpr const char* kNewRecord = "NewRecord";
constexpr const char* kCollectedCount = "CollectedCount";
constexpr const char* kCollectedPrefix = "x";
// Over the panel, the level's name (the level's name is its text key); under each slot its
// objective's text, and the icons of the objective kinds (named by their sprites) for an
// objective without icons of its own.
constexpr const char* kLevelTitle = "LevelTitle";
constexpr const char* kObjectiveText = "ObjectiveText";
// Objective texts wrap at this many characters a line.
constexpr int kObjectiveTextLine = 15;
constexpr const char* kCompletionTextKey = "OBJECTIVE_COMPLETE";
// An objective's text keys by its kind: a timed objective (kind -1 here), the build
// objectives by their kinds. The short text stands under a result slot; the information
// text explains the objective in the information overlay, "{0}" the objective's limit (the
// seconds, the part count) and "{1}" the part's name.
struct ObjectiveLook
{
    int kind;
    const char* textKey;
    const char* informationKey;
};
constexpr int kTimedLook = -1;
constexpr ObjectiveLook kObjectiveLooks[] = {
    {kTimedLook, "OBJECTIVE_TIME", "OBJECTIVE_TIME_INFO"},
    {3, "OBJECTIVE_PART_COUNT", "OBJECTIVE_PART_COUNT_INFO"},
    {5, "OBJECTIVE_PART_TYPE_COUNT", "OBJECTIVE_PART_TYPE_COUNT_INFO"},
    {6, "OBJECTIVE_ALL_ATTACHED", "OBJECTIVE_ALL_ATTACHED_INFO"},
};
// A part's name is the text of this prefix and the part type's name.
constexpr const char* kPartNamePrefix = "PART_";
// The level's bonus object (found by its tag, GameTags::kLevelBonus) counts once it holds
// this child; the analytics source of the item it gives.
constexpr const char* kBonusCollectedChild = "Collected";
constexpr const char* kBonusSource = "level_bonus";
// The star banner: "Banner1".."Banner3" with their particles under the banner object.
constexpr const char* kBanner = "Banner";
constexpr const char* kBannerPrefix = "Banner";
constexpr const char* kBannerClip = "BannerIn";
constexpr const char* kBannerStarClip = "BannerStar";
// The bar's layout children, one per layout index 0 to 3; index 1's first child is the
// episode-end button; the three layout objects the extra offer moves.
constexpr const char* kBarLayoutPrefix = "Layout";
constexpr const char* kEpisodeEndButton = "EpisodeEnd";
constexpr const char* kBarLayoutA = "BarBackground";
constexpr const char* kBarLayoutB = "BarLeft";
constexpr const char* kBarLayoutC = "BarRight";
// Buttons inside the layouts.
constexpr const char* kNextButton = "Next";
constexpr const char* kSelectButton = "Select";
// Optional children.
constexpr const char* kExtraOffer = "ExtraOffer";
constexpr const char* kDoubleReward = "DoubleReward";
constexpr const char* kParked = "Parked";
constexpr const char* kRibbon = "Ribbon";
// Dims the level behind the screen from the panel's slide on.
constexpr const char* kVeil = "Veil";
constexpr const char* kBadge = "Badge";
// The ribbon's map button of a group: prefix + group index.
constexpr const char* kMapButtonPrefix = "MapButton";
// The star animations and the star sound list's star-reveal clip names.
constexpr const char* kStarClip = "StarIn";

// The unlock pop-up and its parts.
constexpr const char* kPopup = "UnlockPopup";
constexpr const char* kPopupOpenClip = "PopupOpen";
constexpr const char* kPartBox = "PartBox";
constexpr const char* kMilestoneBox = "MilestoneBox";
constexpr const char* kNewContentBox = "NewContentBox";
constexpr const char* kMilestoneLabel = "MilestoneLabel";
constexpr const char* kMilestoneButton = "MilestoneButton";
constexpr const char* kNewContentButton = "NewContentButton";
// Special-level panels by group: 4, 5, any other.
constexpr const char* kSpecialPanelGroup4 = "SpecialLevelA";
constexpr const char* kSpecialPanelGroup5 = "SpecialLevelB";
constexpr const char* kSpecialPanelOther = "SpecialLevelC";
// The panel's button belongs to its box's second look, its revealed picture to the first, so
// neither shows while another pop-up's box does.
constexpr const char* kSpecialButton = "SecondState/Button";
constexpr const char* kSpecialButtonText = "Text";
constexpr const char* kRevealAnimated = "FirstState/Reveal";
constexpr const char* kRevealParticles = "Particles";
constexpr const char* kIdleA = "IdleA";
constexpr const char* kIdleB = "IdleB";
constexpr const char* kIdleClip = "Idle";

// The camera the star reveal shakes.
constexpr const char* kShakeCamera = "HudCamera";

// PartRevealBox: its two state children and the paths under the second.
constexpr const char* kFirstState = "FirstState";
constexpr const char* kSecondState = "SecondState";
constexpr const char* kBoxContainer = "Box/Content";
constexpr const char* kBoxCover = "Box/Cover";
constexpr const char* kBoxEffect = "Box/Effect";
// A copy whose shared material's name is this gets the library's first material.
constexpr const char* kSharedLookMaterial = "PartShared";
// The material library's resource prefab.
constexpr const char* kMaterialLibraryResource = "PartRevealMaterials";

// Coins per star (ConfigData, ints).
constexpr const char* kRewardSection = "StarRewards";
constexpr const char* kFirstStarKey = "FirstStar";
constexpr const char* kSecondStarKey = "SecondStar";
constexpr const char* kThirdStarKey = "ThirdStar";

// Progress: the new-content state, a group's celebration mark (group name + suffix), the
// achievement counters. The map and extra targets' reached mark is the level selection's.
constexpr const char* kNewContentState = "NewContent";
constexpr const char* kCelebratedSuffix = "#celebrated";
constexpr const char* kPart32Counter = "ResultPart32Runs";
constexpr const char* kPart42Counter = "ResultPart42Runs";
constexpr const char* kCleanRunCounter = "ResultCleanRuns";

// Analytics.
constexpr const char* kLevelCompleteEvent = "level_complete";
constexpr const char* kFirstCompletionEvent = "level_first_completion";
constexpr const char* kSpecialLevelEvent = "special_level_unlocked";
constexpr const char* kMilestoneEvent = "star_milestone";
constexpr const char* kButtonEvent = "result_button";
constexpr const char* kCoinsEarnedName = "level_stars";
constexpr const char* kLevelKey = "level";
constexpr const char* kOldStarsKey = "old_stars";
constexpr const char* kNewStarsKey = "new_stars";
constexpr const char* kTimeKey = "time";
constexpr const char* kContraptionKey = "contraption";
constexpr const char* kLabelKey = "label";
constexpr const char* kRecordKey = "record";
constexpr const char* kPartKey = "part";
constexpr const char* kButtonKey = "button";
constexpr const char* kStarsKey = "stars";
constexpr const char* kLabelSeparator = " - ";
// The texts of stars in the old and new star texts.
constexpr const char* kStarTexts[3] = {"S1", "S2", "S3"};

// Achievements.
constexpr const char* kAllCollectedAchievement = "all_collectibles";
constexpr const char* kPart32Achievements[2] = {"part32_runs_a", "part32_runs_b"};
constexpr const char* kPart42Achievement = "part42_run";
constexpr const char* kCleanRunAchievement = "clean_runs";
constexpr const char* kOnlyBasicPartsAchievement = "basic_parts_only";
constexpr const char* kBareMainPartAchievement = "bare_main_part";
// Every collectible of the level with the contraption still running at the goal and every
// objective of kind 4 achieved.
constexpr const char* kCollectedRunningAchievement = "all_collectibles_running";
constexpr int32_t kCollectedRunningObjectiveKind = 4;
// The mood character's travelled distances (alone, held), tiered over three ids each.
constexpr const char* kDistanceAloneAchievements[3] = {"distance_alone_a", "distance_alone_b", "distance_alone_c"};
constexpr const char* kDistanceHeldAchievements[3] = {"distance_held_a", "distance_held_b", "distance_held_c"};
// Per episode, named by its level selection scene: finished (its last level), every level
// with three stars, every special level with three stars; null: the episode has none.
struct EpisodeAchievements
{
    const char* group;
    const char* finished;
    const char* allStars;
    const char* specialStars;
};
constexpr EpisodeAchievements kEpisodeAchievements[] = {
    {"e1", "e1_finished", "e1_all_stars", "e1_special_stars"},
};
} // namespace LevelResultNames
