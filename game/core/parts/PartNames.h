#pragma once
// The child, layer, tag and achievement names the part families use, in one table; the
// part prefabs in data/assets/parts give their children these names.

namespace PartNames
{
// Wheel children: the turning visual, the rocking visual and the child whose collider
// the wheel's own contacts and ground rays ignore.
constexpr const char* kWheelVisual = "WheelVisual";
constexpr const char* kWobbleVisual = "WobbleVisual";
constexpr const char* kOwnCollider = "WheelCollider";
// Layers a motor wheel does not drive on (besides the collider copies' layer), and the one
// it never presses itself onto.
constexpr const char* kNoDriveLayerA = "PartDecoration";
constexpr const char* kNoDriveLayerB = "NoTouch";
constexpr const char* kNoPressLayer = "Surface";
// Ground that makes a powered wheel spin.
constexpr const char* kSpinSurfaceTag = "Slide";

// Flap children.
constexpr const char* kFlapPanel = "Panel";
constexpr const char* kFlapSurface = "Surface";
// Lift part brackets.
constexpr const char* kUpperBracket = "UpperBracket";
constexpr const char* kLowerBracket = "LowerBracket";
// Strut rod; punch arm, mount and head marker.
constexpr const char* kStrutRod = "Rod";
constexpr const char* kPunchArm = "Arm";
constexpr const char* kPunchMount = "Mount";
constexpr const char* kPunchMarker = "Marker";

// Achievements.
constexpr const char* kUpsideDownAchievement = "achievement_upside_down";
constexpr const char* kSwitchAchievement = "achievement_switch";
constexpr const char* kCharacterContactAchievement = "achievement_character_contact";
// Progress keys and the three tiers of the explosion and popped-part counts (the data
// table holds their thresholds).
constexpr const char* kExplosionsKey = "Explosions";
// Highest tier first (here and below): the offer stops at the first one reported.
constexpr const char* kExplosionAchievements[] = {"achievement_explosions_3", "achievement_explosions_2",
                                                  "achievement_explosions_1"};
constexpr const char* kPoppedPartsKey = "PoppedParts";
constexpr const char* kPoppedPartsAchievements[] = {"achievement_popped_parts_3", "achievement_popped_parts_2",
                                                    "achievement_popped_parts_1"};

// Arm indicators of the hook and scaling parts: left, right, up, down for the straight
// rotations, then left, down, up, right for the diagonal ones.
constexpr const char* kArmIndicators[] = {"ArmLeft",     "ArmRight",    "ArmUp",     "ArmDown",
                                          "ArmDiagLeft", "ArmDiagDown", "ArmDiagUp", "ArmDiagRight"};
// The hook part's cable and rest marker.
constexpr const char* kHookCable = "Cable";
constexpr const char* kHookRest = "HookRest";

// Tags of level objects the hook treats apart: caught in any case, passed through, and
// no longer collided with once touched.
constexpr const char* kHookPointTag = "HookPoint";
constexpr const char* kHookPassTagA = "HookPassA";
constexpr const char* kHookPassTagB = "HookPassB";
constexpr const char* kHookNoCollideTag = "HookNoCollide";
constexpr const char* kSwingAchievementA = "achievement_swing_1";
constexpr const char* kSwingAchievementB = "achievement_swing_2";

// The burst thruster's cap and the lid under it; the expanding part's moving panel.
constexpr const char* kBurstCap = "Cap";
constexpr const char* kBurstLid = "Lid";
constexpr const char* kExpandingPanel = "Panel";

// The character: Visual/Eyes (the eye component) with Eyes/Pupil and Eyes/Face (the face
// animator); its face animations by face number (none for 2, 4 and 7); the two camera tags
// whose camera the eyes follow the touch through.
constexpr const char* kCharacterVisual = "Visual";
constexpr const char* kCharacterEyes = "Eyes";
constexpr const char* kCharacterPupil = "Pupil";
constexpr const char* kCharacterFace = "Face";
constexpr const char* kCharacterFaces[] = {"Neutral", "Happy",  nullptr,  "Fast",   nullptr,  "Hurt",  "Blink",
                                           nullptr,   "StoryA", "StoryB", "StoryC", "StoryD", "StoryE"};
// The mood character: Body (the squashed visual) with Body/Face (the eye component) and
// Body/Face/Pupil; its faces 0 to 7 (0, 1, 3, 5 and 6 share the character's names); the
// progress keys of its two distances.
constexpr const char* kMoodBody = "Body";
constexpr const char* kMoodFaces[] = {"Neutral", "Happy", "Moderate", "Fast", "Falling", "Hurt", "Blink", "FairlyFast"};
constexpr const char* kDistanceAloneKey = "CharacterDistanceAlone";
constexpr const char* kDistanceHeldKey = "CharacterDistanceHeld";
constexpr const char* kCharacterCameraTagA = "WorldCamera";
constexpr const char* kCharacterCameraTagB = "UICamera";

// A release part's visuals, one per straight rotation.
constexpr const char* kReleaseVisuals[] = {"Visual0", "Visual1", "Visual2", "Visual3"};

// The child carrying a cut rope's second line.
constexpr const char* kRopeSecondPiece = "RopePiece";

// Tethered parts burst on anything with this tag (and on ground and surfaces).
constexpr const char* kBurstTag = "Sharp";
} // namespace PartNames
