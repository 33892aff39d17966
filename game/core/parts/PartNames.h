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
} // namespace PartNames
