#pragma once
// The layer, tag, resource, object and key names the contraption and its parts use, in one
// table; scenes and the data give their objects these names (data/managers/TagManager.json
// lists the layers and tags, PhysicsManager.json their collision matrix).

namespace ContraptionNames
{
// Layers. Level ground and the parts' collider copies collide; the parts' own colliders
// (part and play layers) collide with nothing, so only the copies carry a run's contacts.
constexpr const char* kGroundLayer = "Ground";
constexpr const char* kCopyLayer = "ColliderCopy";
constexpr const char* kSurfaceLayer = "Surface";
constexpr const char* kPartLayer = "Part";
constexpr const char* kPlayLayer = "PartPlay";
// Colliders on these two layers get no copy (a built-in layer and the parts' decorations).
constexpr const char* kNoCopyLayerA = "Ignore Raycast";
constexpr const char* kNoCopyLayerB = "PartDecoration";
// Parts on this layer ignore touches during a run.
constexpr const char* kNoTouchLayer = "NoTouch";
// A central part held inside another part moves here at the start of a run when the level
// asks for it.
constexpr const char* kHeldCentralLayer = "HeldCentral";

// Tags. The ground tag is the ground layer's name.
constexpr const char* kGroundTag = "Ground";
constexpr const char* kSlideTag = "Slide";
constexpr const char* kImpactTag = "Impact";
// Set on every running part and its direct children at the start of a run.
constexpr const char* kRunningPartTag = "ContraptionPart";
// The camera touches are read through (the game's world camera).
constexpr const char* kCameraTag = "WorldCamera";

// Resources and child names.
constexpr const char* kCopyMaterialResource = "Physics/ColliderCopy";
constexpr const char* kAccessoryResource = "Parts/Accessory";
constexpr const char* kCopyNamePrefix = "ColliderCopy";
// The child of a central part the accessory sits on.
constexpr const char* kAccessoryAnchor = "Head";

// The separator between the values of a build's fingerprint.
constexpr const char* kFingerprintSeparator = "|";

// Progress keys and achievement identifiers.
constexpr const char* kBrokenPartsKey = "BrokenParts";
// Highest tier first: the offer stops at the first one reported.
constexpr const char* kBrokenPartsAchievements[] = {"achievement_broken_parts_3", "achievement_broken_parts_2",
                                                    "achievement_broken_parts_1"};
constexpr const char* kBoostAchievement = "achievement_boost";
constexpr const char* kJointLockAchievement = "achievement_joint_lock";
} // namespace ContraptionNames
