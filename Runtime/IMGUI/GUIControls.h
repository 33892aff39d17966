#pragma once
// The two controls the engine runs natively for scripts: a label that only draws, and a
// button that draws and reports a click once. They work on the GUI state's current event,
// whose mouse position is in the current clip's coordinates. Main thread only.

#include "Runtime/Math/Rect.h"

#include <cstdint>

struct GUIContent;
struct GUIState;
class GUIStyle;

constexpr int32_t kGUIButtonHint = 2001146706;

void DoLabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
bool DoButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
bool DoButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style, int32_t controlID);
