/*
 * Draws labels and runs buttons against the current event. A mouse click spans two events: the
 * press stores the control's identifier as hot, and the release counts only if that control is
 * still hot and the mouse is inside. Events a button handles are marked used, and a click also
 * sets the changed flag.
 */
#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
constexpr uint16_t kSpaceCharacter = 32;

bool MouseInside(const GUIState& state, const Rectf& rect)
{
    return rect.Contains(state.currentEvent->mousePosition[0], state.currentEvent->mousePosition[1]);
}
} // namespace

void DoLabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    if (state.currentEvent->type != kGUIRepaint)
        return;
    style.Draw(state, rect, content, false, false, false, false);
    if (content.tooltip.length > 0 && MouseInside(state, rect))
    {
        const InputEvent& event = *state.currentEvent;
        // The label may reach beyond its clip, so the mouse must also be over the visible part.
        if (state.clipState.visibleRect.Contains(event.mousePosition[0], event.mousePosition[1]))
            state.SetMouseTooltip(content.tooltip);
    }
}

bool DoButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    // Requested on every event type, so the release can match the identifier stored by the press.
    const int32_t id = state.GetControlID(kGUIButtonHint, kGUIFocusNative, rect);
    return DoButton(state, rect, content, style, id);
}

bool DoButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style, int32_t controlID)
{
    InputEvent& event = *state.currentEvent;
    // A reference, so the assignments below last from one event to the next.
    int32_t& hot = state.eternalState->hotControl;
    switch (state.GetEventTypeForControl(event, controlID))
    {
    case kGUIMouseDown:
        if (MouseInside(state, rect))
        {
            hot = controlID;
            event.type = kGUIUsed;
        }
        return false;
    case kGUIMouseUp:
        if (controlID != hot)
            return false;
        // Released wherever the mouse is, so dragging off the button cancels the click without
        // leaving it hot.
        hot = 0;
        event.type = kGUIUsed;
        if (!MouseInside(state, rect))
            return false;
        state.onGUIState.changed = 1;
        return true;
    case kGUIMouseDrag:
        if (controlID == hot)
            event.type = kGUIUsed;
        return false;
    case kGUIKeyDown:
        if (event.character == kSpaceCharacter && controlID == state.keyboardControl)
        {
            event.type = kGUIUsed;
            state.onGUIState.changed = 1;
            return true;
        }
        return false;
    case kGUIRepaint:
        style.Draw(state, rect, content, controlID, false);
        return false;
    default:
        return false;
    }
}
