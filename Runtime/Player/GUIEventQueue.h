#pragma once
// The input events handed to the immediate-mode GUI, and the queue the platform's
// mouse emulation fills between two GUI passes. The GUI takes the events and the
// player loop drops the rest at the end of each frame. Main thread.

#include <cstddef>
#include <cstdint>
#include <deque>

struct InputEvent
{
    enum Type : int32_t
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kIgnore = 11, // a fresh event; never queued
    };

    int32_t type = kIgnore;
    float mousePosition[2] = {0.0F, 0.0F}; // top-left origin
    float delta[2] = {0.0F, 0.0F};
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0F;
    int32_t clickCount = 0;
    uint16_t character = 0;
    uint16_t keyCode = 0;
    char* commandName = nullptr; // owned

    InputEvent() = default;
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();
    // Replaces the command name with a copy of the text (null clears it).
    void SetCommandName(const char* name);
};

class GUIEventQueue
{
public:
    // Copies the event; events of type 11 are dropped.
    void QueueEvent(const InputEvent& event);
    const std::deque<InputEvent>& GetEvents() const { return m_Events; }
    // Removes and returns the oldest event; false when empty (out is left untouched).
    bool PopEvent(InputEvent& out);
    int32_t GetCount() const { return int32_t(m_Events.size()); }
    // The index-th event from the front; the index must be below GetCount.
    InputEvent& GetEvent(int32_t index) { return m_Events[size_t(index)]; }
    // Removes one event, keeping the others in arrival order; an index out of range does nothing.
    void RemoveEvent(int32_t index);
    void Clear() { m_Events.clear(); }

private:
    std::deque<InputEvent> m_Events;
};

GUIEventQueue& GetGUIEventQueue();
