#pragma once
// Hands every input event of a frame, and one repaint per rendered frame, to the script
// behaviours that have OnGUI: a layout pass over all of them, then the event to each in
// order until one uses it, with the windows between. Keeps the keyboard focus between
// events, moves it on Tab and Shift+Tab, clears it when a click lands outside every control,
// and reports whether the GUI used the mouse. One instance per process; main thread only.

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/IMGUI/GUIState.h"

#include <cstdint>
#include <vector>

class MonoBehaviour;
struct PlayerServices;

// One participant of a dispatch: a script behaviour, or the test's stand-in.
struct GUIDispatchHandler
{
    void* object = nullptr;
    // Behaviours whose scripts use the automatic layout take part in the layout pass.
    bool takesLayoutPass = true;
    // Runs OnGUI for the current event; true when the event was used.
    bool (*invoke)(void* object, int layoutMode) = nullptr;
    ControlIDList* (*getIDList)(void* object) = nullptr;
};

class GUIDispatcher
{
public:
    GUIDispatcher();
    ~GUIDispatcher();
    GUIDispatcher(const GUIDispatcher&) = delete;
    GUIDispatcher& operator=(const GUIDispatcher&) = delete;

    // Dispatches the queued events (mouse moves skipped) and removes the used ones.
    void ProcessInput();
    // A repaint built from the last queued event.
    void Repaint();
    void RecordInputTime(const InputEvent& event);
    // The event's type afterwards is 12 when it was used.
    void Dispatch(InputEvent& event, bool isInput);

    // Appends a behaviour's node to the behaviours with OnGUI (unlinked first from any list).
    void AddBehaviour(BehaviourListNode& node) { m_Behaviours.PushBack(node); }
    BehaviourList& GetBehaviours() { return m_Behaviours; }

    bool GetMouseUsed() const { return m_MouseUsed != 0; }
    float GetLastInputTime() const { return m_LastInputTime; }
    GUIFocusState& GetKeyboardState() { return m_KeyboardState; }

    // Replaces where handlers come from (tests); null restores the script behaviours.
    using HandlerSource = void (*)(std::vector<GUIDispatchHandler>& out);
    void SetHandlerSource(HandlerSource source) { m_HandlerSource = source; }

private:
    struct GUIDispatchEntry
    {
        int32_t sortKey = 0;
        GUIDispatchHandler handler;
    };

    void GatherHandlers();

    // The behaviours whose script class has OnGUI, in registration order; a behaviour leaves
    // it when it is unregistered.
    BehaviourList m_Behaviours;
    uint8_t m_MouseUsed = 0;
    std::vector<GUIDispatchEntry> m_EventEntries;
    std::vector<GUIDispatchHandler> m_Handlers;
    std::vector<GUIDispatchHandler> m_CallerStorage;
    float m_LastInputTime = 0.0F;
    InputEvent m_LastEvent;
    GUIFocusState m_KeyboardState;
    HandlerSource m_HandlerSource = nullptr;
};

void InitGUIDispatcher();
void CleanupGUIDispatcher();
GUIDispatcher* GetGUIDispatcher();

// The handler of a script behaviour (its OnGUI through the scripting bridge).
GUIDispatchHandler MakeBehaviourHandler(MonoBehaviour& behaviour);

// Fills the GUI slots of the player's services and the script behaviours' GUI hooks.
void RegisterIMGUIPlayerServices(PlayerServices& services);
