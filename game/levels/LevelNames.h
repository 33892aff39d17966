#pragma once
// The object names, tags and progress keys of the level scripts, in one table; scenes and
// the screens use the same texts (data/managers/TagManager.json lists the tags).

#include "game/flow/FlowNames.h"
#include "game/hud/HudNames.h"

namespace LevelNames
{
// The level scene's camera object: it carries the camera controller, the parallax scroller
// and the snapshot effect.
constexpr const char* kLevelCamera = "Level Camera";
// Pieces of a run that outlive it (broken-off parts, effects); removed back in building.
constexpr const char* kDebrisTag = "Debris";
// The level interface's root object and the results panel under it.
constexpr const char* kHudRoot = HudNames::kRoot;
constexpr const char* kResultsPanelPath = HudNames::kResultsPanel;
// The result screen's object under the results panel, switched on when the goal is reached.
constexpr const char* kResultScreenChild = "ResultScreen";
// Sent to the result screen when it is shown again after the objective information.
constexpr const char* kReturnFromOverlayMessage = "ReturnFromOverlay";
// The shared result screen prefab in the resources, for an interface without one.
constexpr const char* kResultScreenResource = "Screens/LevelResult";
// The goal panel under the interface's root.
constexpr const char* kGoalPanelPath = HudNames::kGoalPanel;
// The interface's objectives panel under its root, handed the list once it is read.
constexpr const char* kObjectivesPanelPath = HudNames::kObjectivesPanel;
// The message that hands the level's challenge list to a panel's components.
constexpr const char* kChallengesMessage = HudNames::kChallengesMessage;
// The level's object whose children carry its challenges, in order (numbered 1, 2, ...).
constexpr const char* kChallengeHolder = "Challenges";
// The screens' class of a level challenge (its timed and build kinds derive from it), which
// a cargo zone without a prefab holds as its cargo.
constexpr const char* kChallengeClass = "LevelChallenge";
// The level's goal object, whose position the camera's tour ends at.
constexpr const char* kGoalObject = "Goal";
// The tag of the level's start object, where the camera's tour begins.
constexpr const char* kStartTag = "LevelStart";
// The part families an engine drives: a stuck run whose engines' groups hold none of these
// failed because the engines drive nothing.
constexpr const char* kEngineDrivenFamilies[] = {"PoweredWheelPart", "MotorWheelPart", "PropellerPart",
                                                 "ExpandingPart", "ScalingPart"};
// Progress keys: the level name followed by the best-score suffix; the slot-selection
// prefix followed by the level name.
constexpr const char* kBestScoreSuffix = "_score";
constexpr const char* kSlotSelectionPrefix = "contraption_slot_";
// A custom level's slots above 0: the save key is the level's key, this separator and the
// slot; the file name is the level name, this infix and the slot.
constexpr const char* kSlotKeySeparator = "_";
constexpr const char* kSlotFileInfix = "_slot";
// The layer whose colliders the level looks for once built: level objects on it refresh
// their collider copies when a run starts (the contraption's surface layer).
constexpr const char* kWatchedLayer = "Surface";
// The achievement reported when a further demonstration starts.
constexpr const char* kDemoAchievement = "demonstration_watched";
// Resettable objects: the holder of the numbered resettables' templates, under the level
// manager.
constexpr const char* kTemplateHolder = "ResettableTemplates";
// Collectibles: the parent of the spawn points, the progress key of the placement (the level
// name and this suffix), the progress bool that turns them on, the analytics source of a
// pick-up and the achievement of the first one.
constexpr const char* kCollectibleRoot = "CollectibleSpawnPoints";
constexpr const char* kCollectiblePlacementSuffix = "_collectibles";
constexpr const char* kCollectiblesEnabledKey = "collectibles_enabled";
constexpr const char* kCollectibleSource = "level_collectible";
constexpr const char* kFirstCollectibleAchievement = "first_collectible";
// The progress key under which a level stores its name at start-up.
constexpr const char* kLevelNameRecordKey = "level_name";
// Markers of the level's ambient sound, searched in this order (LevelManager::AmbientEntry).
constexpr const char* kAmbientMarkers[8] = {"AmbientA", "AmbientB", "AmbientC", "AmbientD",
                                            "AmbientE", "AmbientF", "AmbientG", "AmbientH"};
// Demonstrations: the pointer that slides in and out.
constexpr const char* kDemoPointer = "DemoPointer";
// Rewards: the box's holder, its opening and closing animations and the flying icon's clip
// name (also the icon's name).
constexpr const char* kRewardBox = "RewardBox";
constexpr const char* kRewardBoxOpen = "RewardBoxOpen";
constexpr const char* kRewardBoxClose = "RewardBoxClose";
constexpr const char* kRewardIconClip = "RewardIcon";

// A level of the data build: its prefab is stored under the resources path
// kLevelPrefabFolder + name (a level record's path is "Assets/Resources/Levels/<name>.prefab"),
// its compiled data as a text asset under kLevelDataFolder + name, which the prefab's
// builder names through its level-data reference. The builder's class and serialized fields.
constexpr const char* kLevelPrefabFolder = "Levels/";
constexpr const char* kLevelDataFolder = "LevelData/";
constexpr const char* kBuilderClass = FlowNames::kLevelDataClass;
constexpr const char* kBuilderNameField = FlowNames::kLevelDataNameField;
// The icon an IconMarker shows in the editor's scene view.
constexpr const char* kMarkerIcon = "LevelMarker.png";
constexpr const char* kBuilderPrefabsField = "prefabs";
constexpr const char* kBuilderReferencesField = "references";
constexpr const char* kBuilderDataField = "levelData";
constexpr const char* kReferenceBundleField = "bundleName";
constexpr const char* kReferencePathField = "assetPath";

// ---- Level objects ----
// A trigger whose object carries kTriggerTagA ignores colliders tagged kTriggerTagB.
constexpr const char* kTriggerTagA = "ShieldedTrigger";
constexpr const char* kTriggerTagB = "TriggerIgnored";
// A box shows the marked found material when its material's name starts with this prefix;
// its marker child is switched off once the box was found.
constexpr const char* kMarkedBoxMaterialPrefix = "MarkedBox";
constexpr const char* kBoxMarkerChild = "Marker";
// A part box's name in progress: its parent's name when that contains the marker text
// (a holder per box, "PartBox_<n>"), its own when the parent is the group; otherwise the box
// takes no part in the level. A group name never contains its marker.
constexpr const char* kPartBoxMarker = "PartBox_";
constexpr const char* kPartBoxGroup = "PartBoxes";
constexpr const char* kCurrencyBoxMarker = "CurrencyBox_";
constexpr const char* kCurrencyBoxGroup = "CurrencyBoxes";
// The progress key of a part type's hint offer: the prefix and the part type's name.
constexpr const char* kPartHintPrefix = "PartHint_";
// The part visual of a part box: its holder ("PartVisual_<type>") and the visual itself.
constexpr const char* kPartVisualHolderFormat = "PartVisual_%d";
constexpr const char* kPartVisualName = "PartVisual";
// The configuration section and key of a box's currency reward.
constexpr const char* kRewardSection = "BoxRewards";
constexpr const char* kRewardKey = "box_reward";
// Analytics source texts of the two rewarding boxes.
constexpr const char* kPartBoxSource = "part_box";
constexpr const char* kCurrencyBoxSource = "currency_box";
// The resources path of the pickup effect prefab.
constexpr const char* kPickupEffectResource = "Effects/PickupEffect";
// Objects on this layer press switches; the inflating target seeks the same text as a tag.
constexpr const char* kPresserLayer = "Presser";
constexpr const char* kInflaterTag = kPresserLayer;
// Objects with this tag (the blower's body) press switches too.
constexpr const char* kBlowerBodyTag = "BlowerBody";
constexpr const char* kSwitchVisualChild = "SwitchVisual";
// Breakable objects: the layer of joint-held ones and the name prefix of collider copies.
constexpr const char* kBreakableJointLayer = "BreakableJoint";
constexpr const char* kBreakableCopyPrefix = "BreakableCopy";

// ---- Physics props ----
// The motorized hinge's swinging child.
constexpr const char* kHingeSwingChild = "SwingPart";
// The hinged chain: its two anchors, its links ("Link0", ...), the root of its connector
// visuals and their names ("Connector0", ...), and the achievement of the first snap.
constexpr const char* kChainStartAnchor = "StartAnchor";
constexpr const char* kChainEndAnchor = "EndAnchor";
constexpr const char* kChainLinkPrefix = "Link";
constexpr const char* kChainConnectorRoot = "Connectors";
constexpr const char* kChainConnectorPrefix = "Connector";
constexpr const char* kChainSnapAchievement = "achievement_chain_snap";
// The attractor pulls objects carrying one of the pulled kinds and neither excluded kind.
constexpr const char* kAttractorPulledKinds[] = {"PartBox", "HideableObject"};
constexpr const char* kAttractorExcludedKinds[] = {"BonusBox", "EffectBonusBox"};
// What the central part's magnet (item D) draws in, and how far it reaches.
constexpr const char* kMagnetPulledKinds[] = {"PartBox",          "CollectiblePickup", "CurrencyBox",
                                              "LevelCollectible", "BonusBox",          "EffectBonusBox"};
constexpr float kMagnetRadius = 6.0F;
constexpr const char* kMagnetResource = "Parts/Magnet";
// The object whose distance wakes a proximity freezer: the level camera, which follows the
// running contraption.
constexpr const char* kFreezerTarget = kLevelCamera;
// The slingshot band's pouch and its two band objects.
constexpr const char* kBandPouch = "Pouch";
constexpr const char* kBandFirst = "BandBack";
constexpr const char* kBandSecond = "BandFront";
// The blower's sounds play only near the object of this name (the level scene's camera).
constexpr const char* kBlowerListener = kLevelCamera;
// The part classes the blower always admits, and the one it admits while it holds no part.
constexpr const char* kBlowableClasses[] = {"TetheredPart", "WheelPart", "BoxPart", "ExplosivePart"};
constexpr const char* kBlowableLinkedClass = "LinkPart";

// ---- Slingshot creature ----
// The band objects' tag; the eye (a child and its child); the wake-up marker child.
constexpr const char* kCreatureBandTag = "SlingshotBand";
constexpr const char* kCreatureEyeHolder = "EyeHolder";
constexpr const char* kCreatureEye = "Eye";
constexpr const char* kCreatureMarker = "WakeMarker";
// The visual states by role.
constexpr const char* kCreatureIdle = "Idle";
constexpr const char* kCreatureAlert = "Alert";
constexpr const char* kCreatureAwake = "Awake";
constexpr const char* kCreatureReady = "Ready";
constexpr const char* kCreatureImpact = "Impact";
constexpr const char* kCreatureClone = "Clone";
// The pull-back clip; the layer whose colliders block the line of sight; the layer a landed
// creature moves to; the tag whose touch counts as a hit.
constexpr const char* kCreaturePullClip = "CreaturePullBack";
constexpr const char* kCreatureSightLayer = "SightBlocker";
constexpr const char* kCreatureLandedLayer = "LandedCreature";
constexpr const char* kCreatureTargetTag = "CreatureTarget";
// Progress flags and achievements: a hit on the target tag; a landing without one.
constexpr const char* kCreatureHitKey = "creature_hit_target";
constexpr const char* kCreatureHitAchievement = "achievement_creature_hit";
constexpr const char* kCreatureMissKey = "creature_landed_clear";
constexpr const char* kCreatureMissAchievement = "achievement_creature_miss";

// ---- Cargo zones and secret boxes ----
// The cargo zone's children: the cargo holder, the visual with its face and eyes, and the
// release particles; the face's blink and open variants.
constexpr const char* kCargoHolder = "CargoHolder";
constexpr const char* kCargoVisual = "ZoneVisual";
constexpr const char* kCargoFace = "Face";
constexpr const char* kCargoEyes = "Eyes";
constexpr const char* kCargoParticles = "ReleaseParticles";
constexpr const char* kCargoBlink = "Blink";
constexpr const char* kCargoOpen = "Open";
// The local count of released cargo and the achievement it feeds.
constexpr const char* kCargoReleaseKey = "cargo_release_count";
constexpr const char* kCargoReleaseAchievement = "achievement_cargo_release";
// A secret box's found flag: the prefix and the level name (and the suffix for the box an
// effect collects); their achievements: the first find and the tallies.
constexpr const char* kSecretBoxPrefix = "secret_box_";
constexpr const char* kEffectBoxSuffix = "_effect";
constexpr const char* kSecretBoxAchievement = "achievement_secret_box";
constexpr const char* kSecretTallyAchievements[4] = {"achievement_secrets_3", "achievement_secrets_10",
                                                     "achievement_secrets_25", "achievement_secrets_50"};
constexpr const char* kEffectBoxAchievement = "achievement_effect_box";
constexpr const char* kEffectTallyAchievement = "achievement_effect_boxes_10";

// ---- Visual components ----
// A built sprite quad's mesh name: the prefix, its width, the separator and its height.
constexpr const char* kQuadMeshPrefix = "SpriteQuad_";
constexpr const char* kQuadMeshSeparator = "x";
// The parallax groups' tags, by factor: 0.7, 0.6, 0.4, 0.8, 1.0 and the ground (-0.4).
constexpr const char* kParallaxTags[6] = {"Parallax07", "Parallax06", "Parallax04",
                                          "Parallax08", "Parallax10", "ParallaxGround"};
// The second-camera projector: the main camera's object, the second camera's object, the
// proxy child and the two messages of a missing camera.
constexpr const char* kProjectorSourceCamera = kLevelCamera;
constexpr const char* kProjectorTargetCamera = "Overlay Camera";
constexpr const char* kProjectorProxy = "Proxy";
constexpr const char* kProjectorSourceMissing = "The projector's main camera is missing";
constexpr const char* kProjectorTargetMissing = "The projector's second camera is missing";
// The glow overlay of special levels: the power-up B prefab (carrying the controller), the
// companion, overlay, shape and glow prefabs, the shape component's class with its data
// field and rebuild message, the grid glow's name, the glow point under a part of type 45,
// and the toggle's achievement.
constexpr const char* kPowerUpBResource = "Effects/PowerUpB";
constexpr const char* kGlowCompanionResource = "Effects/GlowCompanion";
constexpr const char* kGlowOverlayResource = "Effects/GlowOverlay";
constexpr const char* kGlowShapeResource = "Effects/GlowShape";
constexpr const char* kGlowResource = "Effects/Glow";
constexpr const char* kGlowShapeClass = "OverlayShape";
constexpr const char* kGlowShapeDataField = "data";
constexpr const char* kGlowShapeRebuild = "Rebuild";
// The child the overlay shape generates from its data.
constexpr const char* kGeneratedShapeName = "Generated shape";
constexpr const char* kGridGlowName = "GridGlow";
constexpr const char* kGlowPointChild = "GlowPoint";
constexpr const char* kGlowToggleAchievement = "achievement_glow_toggle";
// The photo snapshot: the camera object the level looks for in state 16 (the level camera,
// which draws the picture), the text handed to the camera roll, the flash material's two
// weights, and the camera roll's folder under the user's pictures folder and its file names
// ("<prefix><UTC time>-<n>.png").
constexpr const char* kSnapshotCameraObject = kLevelCamera;
constexpr const char* kSnapshotText = "level";
constexpr const char* kFlashPictureWeight = "_PictureWeight";
constexpr const char* kFlashWhiteWeight = "_FlashWeight";
constexpr const char* kCameraRollFolder = "Zozez";
constexpr const char* kCameraRollPrefix = "snapshot-";
// The online check's object when no scene placed one.
constexpr const char* kOnlineCheckObject = "OnlineCheck";
// The atlas tile quad's mesh and the currency fly effect's pieces: the counter widget's class
// and the members the effect and a burst reach it by (the widget sits above the levels).
constexpr const char* kAtlasTileMesh = "AtlasTileQuad";
constexpr const char* kCounterWidgetClass = "CurrencyCounterWidget";
constexpr const char* kCounterWidgetCurrent = "get_Current";
constexpr const char* kCounterWidgetFlyEffect = "get_FlyEffect";
constexpr const char* kCounterWidgetAdd = "Add";
constexpr const char* kCounterWidgetRefresh = "Refresh";

// ---- Scenery combiner ----
// Objects tagged kSceneryTag have their kSceneryPieceTag descendants combined by depth and
// name; kSceneryBandTag objects are combined in depth bands. A group key is the name, the
// separator and the depth key; a material key the material's name, the separator and its
// main texture's name. Combined objects are named kCombinedPrefix + the material's name and
// carry the mesh kCombinedMeshName.
constexpr const char* kSceneryTag = "Scenery";
constexpr const char* kSceneryPieceTag = "SceneryPiece";
constexpr const char* kSceneryBandTag = "SceneryBand";
constexpr const char* kSceneryKeySeparator = "@";
constexpr const char* kCombinedPrefix = "Combined ";
constexpr const char* kCombinedMeshName = "Combined scenery";
// The meshes the backdrop builds: the sky and a layer of hills or clouds; the shipped
// backdrop's objects sit on the backdrop layer, so a camera can leave them out.
constexpr const char* kSkyMesh = "Sky";
constexpr const char* kBackdropMesh = "Backdrop";
// The mesh a level object's flat look builds.
constexpr const char* kLookMesh = "Look";
constexpr const char* kBackdropLayer = "Backdrop";

// ---- Showcase ----
// The camera object the showcase drives and the resources folder of its datasets.
constexpr const char* kShowcaseCamera = "Showcase Camera";
constexpr const char* kShowcaseDatasets = "ShowcaseContraptions";
} // namespace LevelNames
