#pragma once
// The immediate-mode GUI's one process-wide state: the colours and flags scripts set, the
// event being processed, control identifiers with the hot and keyboard controls, tooltips,
// the clip stack and the windows. An OnGUI pass begins and ends it around each script
// object's (or window's) code; the dispatcher keeps the focus part between events in a
// GUIFocusState. Main thread only.

#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Player/GUIEventQueue.h"
#include "Runtime/Text/UTF16String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct GUIWindowSet;
struct GUIWindow;

// Event type numbers of InputEvent as the GUI reads them.
enum GUIEventType : int32_t
{
    kGUIMouseDown = 0,
    kGUIMouseUp = 1,
    kGUIMouseMove = 2,
    kGUIMouseDrag = 3,
    kGUIKeyDown = 4,
    kGUIKeyUp = 5,
    kGUIScrollWheel = 6,
    kGUIRepaint = 7,
    kGUILayout = 8,
    kGUIDragUpdated = 9,
    kGUIDragPerform = 10,
    kGUIIgnore = 11,
    kGUIUsed = 12,
};

// Focus types of GetControlID: 1 (and anything above 2) makes a keyboard control; 2 is
// passive and never takes a pending control name.
enum GUIFocusType : int32_t
{
    kGUIFocusNative = 0,
    kGUIFocusKeyboard = 1,
    kGUIFocusPassive = 2,
};

struct ControlIDRecord
{
    int32_t hint = 0;
    int32_t id = 0;
    bool isKeyboardControl = false;
    Rectf rect{-1.0F, -1.0F, -1.0F, -1.0F};
};

// The control identifiers of one script object (or window): the same sequence of hints in
// every event of a frame gives the same identifiers.
struct ControlIDList
{
    int32_t keyboardCycleState = 1;
    int32_t firstKeyControl = -1;
    int32_t lastKeyControl = -1;
    int32_t previousKeyControl = -1;
    int32_t nextKeyControl = -1;
    int32_t hasKeyboardControl = 0;
    std::vector<ControlIDRecord> ids;
    int32_t position = 0;

    void BeginOnGUI();
    int32_t FindOrAdd(struct GUIState& state, int32_t hint, bool isKeyboardControl);
    int32_t GetNext(GUIState& state, int32_t hint, int32_t focusType);
    int32_t GetNext(GUIState& state, int32_t hint, int32_t focusType, const Rectf& rect);
};

struct NamedControlEntry
{
    int32_t id = 0;
    int32_t windowID = -1;
};
using NamedControlMap = std::map<std::string, NamedControlEntry>;

struct OnGUIPassState
{
    ColorRGBAf color{1, 1, 1, 1};
    ColorRGBAf backgroundColor{1, 1, 1, 1};
    ColorRGBAf contentColor{1, 1, 1, 1};
    int32_t enabled = 1;
    int32_t changed = 0;
    int32_t onGUIEntered = 0;
    int32_t showKeyboardFocus = 1;
    std::unique_ptr<std::string> nameOfNextKeyboardControl;
    std::unique_ptr<UTF16String> mouseTooltip;
    std::unique_ptr<UTF16String> keyTooltip;
};

// Lives for the whole process: identifiers never repeat, the hot control survives passes.
struct GUIPersistentState
{
    int32_t nextUniqueID = 1;
    int32_t hotControl = 0;
    int32_t hoverAllowed = 1;
};

struct GUIState
{
    GUIState();
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    int32_t keyboardControl = 0;
    NamedControlMap* namedControls = nullptr; // owned
    GUIWindowSet* windowState = nullptr;      // owned
    OnGUIPassState onGUIState;
    ControlIDList* objectIDList = nullptr;
    GUIClipStack clipState;
    int32_t mouseUsed = 0;
    GUIPersistentState* eternalState = nullptr;
    InputEvent* currentEvent = nullptr;
    InputEvent ownedEvent; // the record currentEvent points at unless a script set another
    int32_t onGUIDepth = 0;

    // Runs the script side's "make the master event current", then copies the event in.
    void SetEvent(const InputEvent& event);
    void SetEventPointer(InputEvent* event) { currentEvent = event != nullptr ? event : &ownedEvent; }
    // Starts a pass with the object's identifier list; returns the new pass depth.
    int32_t BeginOnGUI(ControlIDList* idList);
    void EndOnGUI();
    int32_t GetControlID(int32_t hint, int32_t focusType);
    int32_t GetControlID(int32_t hint, int32_t focusType, const Rectf& rect);
    int32_t GetEventType(const InputEvent& event) const;
    int32_t GetEventTypeForControl(const InputEvent& event, int32_t controlID) const;
    void SetMouseTooltip(const UTF16String& text);
    void SetKeyTooltip(const UTF16String& text);
    void AddNamedControl(const std::string& name, int32_t id, const GUIWindow* window);

private:
    int32_t RegisterPendingName(int32_t id, int32_t focusType);
};

// The focus part of the state the dispatcher keeps between events.
struct GUIFocusState
{
    GUIFocusState() = default;
    ~GUIFocusState();
    GUIFocusState(const GUIFocusState&) = delete;
    GUIFocusState& operator=(const GUIFocusState&) = delete;

    int32_t keyboardControl = 0;
    int32_t showKeyboardFocus = 1;
    GUIWindowSet* windowState = nullptr;
    NamedControlMap* namedControls = nullptr;

    void LoadIntoGUIState(GUIState& state);
    void SaveFromGUIState(GUIState& state);
    void ReleaseScriptReferences();
};

// Creates the state (and, the first time, the persistent state); called when the GUI
// dispatcher is created. CleanupGUIState destroys it with its windows.
void InitGUIState();
void CleanupGUIState();
GUIState* GetGUIStatePtr();
GUIState& GetGUIState();

// The next keyboard control after (or before) the focused one over lists in order; 0 when
// no list has a keyboard control.
int32_t GetNextKeyboardControlID(const std::vector<ControlIDList*>& lists, bool forward);
void CycleKeyboardFocus(GUIState& state, const std::vector<ControlIDList*>& lists, bool forward);

// What the GUI asks of the script side; the scripting bridge fills it at start-up. Empty
// slots do nothing (tests and headless tools without scripts).
struct GUIScriptHooks
{
    // "Internal_MakeMasterEventCurrent" of "Event".
    void (*makeMasterEventCurrent)() = nullptr;
    // Drops the script side's layout cache of a script object that went away.
    void (*forgetLayoutCache)(int32_t instanceID) = nullptr;
};
GUIScriptHooks& GetGUIScriptHooks();
