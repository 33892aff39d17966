#pragma once
// The texts of the progress store: its file name, every fixed key, the prefixes, suffixes
// and separators of the composed keys, and the fixed names of the first run and the
// upgrades. Each text differs from the others (prefixes end in ':', suffixes start with
// '#', separators are '/', '|', '@', '~'); the level part counts share the separators of
// the tiered and collected marks, told apart by part-type names against item names.
// A store written with other texts reads as empty.

namespace ProgressKeys
{
// In the persistent data folder.
inline constexpr const char* kFileName = "progress.dat";

// Fixed keys.
inline constexpr const char* kInitialised = "Initialised";
inline constexpr const char* kStoredTextOption = "FirstTextOption";
inline constexpr const char* kStoredTextOptionDefault = "default";
inline constexpr const char* kFlagC = "FlagC";
inline constexpr const char* kFlagD = "FlagD";
inline constexpr const char* kStoredIndex = "StoredIndex";
inline constexpr const char* kCounterF = "CounterF";
inline constexpr const char* kValueG = "ValueG";
inline constexpr const char* kValueH = "ValueH";
inline constexpr const char* kCounterJ = "CounterJ";
inline constexpr const char* kCounterK = "CounterK";
inline constexpr const char* kTrackedCounts[5] = {"TrackedA", "TrackedB", "TrackedC", "TrackedD", "TrackedE"};
inline constexpr const char* kCurrency = "Currency";
// Stars bought for the build tray's locked parts; a part announced in a level: prefix + scene
// key + separator + part name.
inline constexpr const char* kPurchasedStars = "PurchasedStars";
inline constexpr const char* kPartAnnouncedPrefix = "PartAnnounced/";
inline constexpr const char* kPartAnnouncedSeparator = "/";
inline constexpr const char* kBoxTally = "SecretBoxes";
inline constexpr const char* kBoxTallyB = "SecretBoxesB";
inline constexpr const char* kValueL = "ValueL";
inline constexpr const char* kItemTotal = "ItemTotal";
inline constexpr const char* kUsedItemTotal = "UsedItemTotal";
inline constexpr const char* kValueM = "ValueM";
inline constexpr const char* kFlagN = "FlagN";
inline constexpr const char* kFlagO = "FlagO";
inline constexpr const char* kFlagP = "FlagP";
inline constexpr const char* kDataVersion = "DataVersion";
// The date another game service stores (UTC, in DateTime's text form).
inline constexpr const char* kStoredDate = "StoredDate";
// Flags the level rules read: every level open, and the two level-opening switches.
inline constexpr const char* kOpenAllLevels = "AllLevelsOpen";
inline constexpr const char* kLevelsOpenFlagA = "LevelsOpenA";
inline constexpr const char* kLevelsOpenFlagB = "LevelsOpenB";
// The rating prompt's never-ask flag and launch count.
inline constexpr const char* kRatingNeverAsk = "RatingNeverAsk";
inline constexpr const char* kRatingLaunchCount = "RatingLaunchCount";

// Prefix + name.
inline constexpr const char* kNamedFlagPrefix = "Flag:";
inline constexpr const char* kNamedFlagBPrefix = "FlagB:";
inline constexpr const char* kNamedStatePrefix = "State:";
inline constexpr const char* kRememberedPrefix = "Seen:";
inline constexpr const char* kPairFlagPrefix = "Pair:";
inline constexpr const char* kNamePairFlagPrefix = "NamePair:";
inline constexpr const char* kPartCountAPrefix = "PartsA:";
inline constexpr const char* kPartCountBPrefix = "PartsB:";
inline constexpr const char* kGroupValuePrefix = "Group:";
// A named level's open flag: prefix + level name.
inline constexpr const char* kLevelOpenPrefix = "LevelOpen:";

// Name + suffix.
inline constexpr const char* kMarkSuffix = "#mark";
inline constexpr const char* kMarkBSuffix = "#markB";
inline constexpr const char* kCountSuffix = "#count";
inline constexpr const char* kNameFlagSuffix = "#flag";
inline constexpr const char* kBestTimeSuffix = "#float";
inline constexpr const char* kCollectedCountSuffix = "#collected";

// Separators: name + separator + index or item.
inline constexpr const char* kIndexedEntrySeparator = "/";
inline constexpr const char* kPairSeparator = "|";
inline constexpr const char* kTieredSeparator = "@";
// Shared by the collected mark and level part count B; level part count A uses kTieredSeparator.
inline constexpr const char* kCollectedSeparator = "~";

// Sent remotely in place of a deleted value.
inline constexpr const char* kDeletedMarker = "\x7f"
                                              "deleted";

// The first run opens the first group's first level and the sandbox.
inline constexpr const char* kFirstGroup = "Episode1";
inline constexpr const char* kFirstGroupLevel = "Level1-1";
inline constexpr const char* kSandbox = "Sandbox";
inline constexpr const char* kSandboxLevel = "Sandbox-1";
// Flag C's side effect: the named flag and the named state it ensures.
inline constexpr const char* kFlagCName = "Bonus";
inline constexpr const char* kFlagCLevel = "Bonus-1";

// The version 1 to 2 upgrade: named flags "<i>" become kUpgradeNewFlag + i; a named state
// kUpgradeOldState + i of 1 opens kUpgradeNewState + i and drops kUpgradeDropped + i.
inline constexpr const char* kUpgradeNewFlag = "ChapterOpen:";
inline constexpr const char* kUpgradeOldState = "ChapterEnd";
inline constexpr const char* kUpgradeNewState = "ChapterNext";
inline constexpr const char* kUpgradeDropped = "ChapterHint:";
// The version 2 to 3 upgrade resets this settings key.
inline constexpr const char* kUpgradeSettingsKey = "TutorialStep";

// The version the upgrades end at.
inline constexpr int kCurrentVersion = 5;
} // namespace ProgressKeys
