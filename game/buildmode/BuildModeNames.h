#pragma once
// The build-mode interface's fixed names: the children of the interface prefab it finds at
// wake-up, the tray's class, and the game events its buttons send.

namespace BuildModeNames
{
// Children of the interface object.
inline constexpr const char* kShiftLeft = "ShiftLeft";
inline constexpr const char* kShiftRight = "ShiftRight";
inline constexpr const char* kShiftUp = "ShiftUp";
inline constexpr const char* kShiftDown = "ShiftDown";
inline constexpr const char* kPlayButton = "PlayButton";
inline constexpr const char* kClearButton = "ClearButton";
// The child of a button shown while the button is off.
inline constexpr const char* kDisabledLook = "Disabled";
// A part's icon: in the tray, and as the ghost that follows the finger while it is held.
inline constexpr const char* kGhostName = "PartIcon";
// The tray lives in the screens above this library: found and called by name.
inline constexpr const char* kTrayClass = "PartTray";
// The grid view's child and its templates: an allowed cell, the mark of the cell a carried
// part would land on, the mark of a cell that refuses it; the cells are made under kGridCells.
inline constexpr const char* kGridView = "Grid";
inline constexpr const char* kGridCell = "GridCell";
inline constexpr const char* kGridHover = "GridHover";
inline constexpr const char* kGridRefuse = "GridRefuse";
inline constexpr const char* kGridCells = "GridCells";
// The marks of placed parts whose cells lie in the ground are made under kGridWarnings.
inline constexpr const char* kGridWarnings = "GridWarnings";
// The joint plates between the parts the run will join are made under kGridJoints.
inline constexpr const char* kGridJoints = "GridJoints";
// The resource prefab of the icon materials.
inline constexpr const char* kIconMaterialsResource = "BuildMode/IconMaterials";

} // namespace BuildModeNames
