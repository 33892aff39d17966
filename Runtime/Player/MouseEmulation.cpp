#include "Runtime/Player/MouseEmulation.h"

#include "Runtime/Player/GUIEventQueue.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "Runtime/Player/TouchInput.h"

#include <algorithm>
#include <cfloat>

namespace
{
struct EmulationState
{
    uint32_t previousActiveCount = 0;
    float previousAverage[2] = {0.0F, 0.0F};
    bool previousPressed[2] = {false, false};
};

EmulationState& Emulation()
{
    static EmulationState state;
    return state;
}

void FillMouseEvent(InputEvent& event, const InputManager& input, int32_t clickCount)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    const float screenHeight = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0F;
    event.mousePosition[0] = input.GetMousePosition()[0];
    event.mousePosition[1] = screenHeight - input.GetMousePosition()[1];
    event.delta[0] = input.GetMouseDelta()[0];
    event.delta[1] = input.GetMouseDelta()[1];
    event.pressure = 1.0F;
    event.clickCount = clickCount;
}

void PostMouseButtonEvent(const InputManager& input, int32_t clickCount, int button, bool down)
{
    InputEvent event;
    FillMouseEvent(event, input, clickCount);
    event.type = down ? InputEvent::kMouseDown : InputEvent::kMouseUp;
    event.button = button;
    GetGUIEventQueue().QueueEvent(event);
    if (!down)
    {
        // Far away, so that nothing under the last position stays hovered.
        InputEvent away;
        FillMouseEvent(away, input, clickCount);
        away.type = InputEvent::kMouseUp;
        away.button = 0;
        away.mousePosition[0] = FLT_MAX;
        away.mousePosition[1] = FLT_MAX;
        GetGUIEventQueue().QueueEvent(away);
    }
}

// The GUI's mouse events of this frame: a move (or drag) when the mouse moved, then a down
// or up for each of buttons 0 and 1 whose state changed.
void PostMouseMoveEvents(EmulationState& state, const InputManager& input, const bool (&pressed)[3], int32_t clickCount)
{
    const float* delta = input.GetMouseDelta();
    const float squared = delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2] + delta[3] * delta[3];
    if (squared > 0.000001F)
    {
        InputEvent move;
        FillMouseEvent(move, input, clickCount);
        move.type = InputEvent::kMouseMove;
        move.button = 0;
        if (pressed[0] && state.previousPressed[0])
            move.type = InputEvent::kMouseDrag;
        if (pressed[1] && state.previousPressed[1])
        {
            move.type = InputEvent::kMouseDrag;
            move.button = 1;
        }
        GetGUIEventQueue().QueueEvent(move);
    }
    for (int button = 0; button < 2; ++button)
    {
        if (pressed[button] != state.previousPressed[button])
        {
            PostMouseButtonEvent(input, clickCount, button, pressed[button]);
            state.previousPressed[button] = pressed[button];
        }
    }
}
} // namespace

void EmulateMouseFromTouches()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    EmulationState& state = Emulation();

    bool pressed[3];
    uint32_t activeCount = 0;
    for (uint32_t k = 0; k < 3; ++k)
    {
        activeCount = GetActiveTouchCount();
        pressed[k] = k < activeCount;
        if (k < activeCount)
            input->SetKeyState(kMouseButtonKeyBase + static_cast<int32_t>(k), true);
        else if (k < state.previousActiveCount)
            input->SetKeyState(kMouseButtonKeyBase + static_cast<int32_t>(k), false);
    }
    state.previousActiveCount = activeCount;

    const uint32_t visible = GetTouchCount();
    int32_t clickCount = 1;
    if (visible > 0)
    {
        float sum[2] = {0.0F, 0.0F};
        Touch touch;
        for (uint32_t i = 0; i < visible; ++i)
        {
            if (!GetTouch(static_cast<int32_t>(i), touch))
                continue;
            sum[0] += touch.position[0];
            sum[1] += touch.position[1];
            clickCount = std::max(clickCount, touch.tapCount);
        }
        const float average[2] = {sum[0] / static_cast<float>(visible), sum[1] / static_cast<float>(visible)};
        input->SetMousePosition(average[0], average[1]);
        // The wheel's scroll of this frame stays beside the touches' movement.
        const float* scroll = input->GetMouseDelta();
        input->SetMouseDelta(average[0] - state.previousAverage[0], average[1] - state.previousAverage[1], scroll[2],
                             scroll[3]);
        state.previousAverage[0] = average[0];
        state.previousAverage[1] = average[1];
    }

    PostMouseMoveEvents(state, *input, pressed, clickCount);
}

void ResetMouseEmulation()
{
    Emulation() = EmulationState();
}
