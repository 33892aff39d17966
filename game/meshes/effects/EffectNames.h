#pragma once
// The fixed texts of the area effects: object names, the trigger layer, the effect message
// and the warning, in one place.

namespace EffectNames
{
// Trigger spheres stay out of touch and camera rays.
inline constexpr const char* kTriggerLayer = "Ignore Raycast";
// Appended to the effect object's name for its trigger child.
inline constexpr const char* kSensorSuffix = " Sensor";
// Appended to the effect object's name when it uses colliders but has no main sphere.
inline constexpr const char* kMissingColliderWarning = ": the mesh effect has no trigger sphere";
// Sent to the objects inside an effect's reach.
inline constexpr const char* kEffectMessage = "OnMeshEffect";

// MeshEffectVisuals' objects; the per-effect names take the effect's index appended.
inline constexpr const char* kShapeRoot = "Effect Shapes";
inline constexpr const char* kSkinObject = "Effect Skin";
inline constexpr const char* kCombinedMesh = "Effect Shapes Mesh";
inline constexpr const char* kShapePrefix = "Effect Shape ";
inline constexpr const char* kOutlinePrefix = "Effect Outline ";
inline constexpr const char* kBaseShapePrefix = "Effect Base ";
inline constexpr const char* kBaseOutlinePrefix = "Effect Base Outline ";

// ChildRendererSwitch's two children.
inline constexpr const char* kFirstSwitchChild = "First";
inline constexpr const char* kSecondSwitchChild = "Second";
} // namespace EffectNames
