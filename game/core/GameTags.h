#pragma once
// The tags and layers the game's scripts name, in one table; scenes give their objects
// these names (the user tags are listed in data/managers/TagManager.json).

namespace GameTags
{
// The level's main camera (GameBehaviour.get_MainCamera); a built-in tag.
constexpr const char* kMainCamera = "MainCamera";
// The camera screen points are turned into world points through (GameBehaviour.ScreenToWorldPoint).
constexpr const char* kWorldCamera = "WorldCamera";
// The interface camera (CameraUtil.FindTaggedCamera), whose rays find widgets.
constexpr const char* kInterfaceCamera = "UICamera";
// The layer of interface widgets' colliders; a built-in layer.
constexpr const char* kInterfaceLayer = "UI";
// Level props the level camera keeps in view (JointedLevelObject).
constexpr const char* kJointedObject = "JointedObject";
// The object whose name (or its LevelNameHolder's object's) a level stores as its name.
constexpr const char* kLevelName = "LevelName";
// A level's bonus object, which the result screen reads once the run has collected it.
constexpr const char* kLevelBonus = "LevelBonus";
} // namespace GameTags
