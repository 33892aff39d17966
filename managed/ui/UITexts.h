#pragma once
// The interface library's own texts: messages and the labels of the debugging texts
// (ToString) of the event system, its event data and its input modules.

namespace ZozezEngine::EventSystems::texts
{
inline constexpr const char* kSelectWhileSelectingPrefix = "Attempting to select ";
inline constexpr const char* kSelectWhileSelectingSuffix = " while already selecting an object.";

// EventSystem.
inline constexpr const char* kSelectedLabel = "Selected: ";
inline constexpr const char* kNoModule = "No input module active";

// PointerEventData, one line each.
inline constexpr const char* kPositionLabel = "Position: ";
inline constexpr const char* kDeltaLabel = "Delta: ";
inline constexpr const char* kEligibleForClickLabel = "Eligible for click: ";
inline constexpr const char* kPointerEnterLabel = "Pointer enter: ";
inline constexpr const char* kPointerPressLabel = "Pointer press: ";
inline constexpr const char* kLastPressLabel = "Last press: ";
inline constexpr const char* kPointerDragLabel = "Pointer drag: ";
inline constexpr const char* kUseDragThresholdLabel = "Use drag threshold: ";

// RaycastResult, one line each.
inline constexpr const char* kNameLabel = "Name: ";
inline constexpr const char* kEventCameraLabel = "Event camera: ";
inline constexpr const char* kDistanceLabel = "Distance: ";
inline constexpr const char* kIndexLabel = "Index: ";
inline constexpr const char* kDepthLabel = "Depth: ";
inline constexpr const char* kWorldNormalLabel = "World normal: ";
inline constexpr const char* kWorldPositionLabel = "World position: ";
inline constexpr const char* kScreenPositionLabel = "Screen position: ";
inline constexpr const char* kSortOrderPriorityLabel = "Module sort order priority: ";
inline constexpr const char* kRenderOrderPriorityLabel = "Module render order priority: ";
inline constexpr const char* kSortingLayerLabel = "Sorting layer: ";
inline constexpr const char* kSortingOrderLabel = "Sorting order: ";

// Input modules.
inline constexpr const char* kModuleLabel = "Input module: ";
inline constexpr const char* kPointerLabel = "Pointer: ";
inline constexpr const char* kTouchesSimulated = "Touches simulated with the mouse";
inline constexpr const char* kTouchesReal = "Touches";
} // namespace ZozezEngine::EventSystems::texts
