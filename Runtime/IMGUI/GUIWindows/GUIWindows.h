#pragma once
// GUI windows: rectangles with a title, a style, a skin and a script function that fills
// them. Declaring a window records it; the dispatcher runs the window functions in its own
// passes around the script objects' OnGUI passes, routes each event to one window, brings a
// clicked window to the front, draws windows back to front and forgets windows that a layout
// pass did not declare. Main thread only.

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <memory>
#include <vector>

struct GUIWindow
{
    GUIWindow() = default;
    ~GUIWindow() { ReleaseScriptReferences(); }
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    int32_t id = 0;
    ControlIDList idList;
    Rectf rect;
    int32_t depth = -1;
    GUIContent title;
    bool used = false;
    bool moved = false;
    bool forceRect = false;
    ScriptingGCHandle windowFunction = {};
    ScriptingGCHandle skin = {};
    ScriptingGCHandle style = {};
    ColorRGBAf color{1, 1, 1, 1};
    ColorRGBAf backgroundColor{1, 1, 1, 1};
    ColorRGBAf contentColor{1, 1, 1, 1};
    Matrix4x4f matrix = Matrix4x4f::identity;
    int32_t enabled = 1;

    // The window's native style (read from its script style), or null.
    const GUIStyle* GetStyle() const;
    bool HasWindowFunction() const;
    void ReleaseScriptReferences();
    void OnGUI(GUIState& state);
};

struct GUIWindowSet
{
    GUIWindowSet() = default;
    GUIWindowSet(const GUIWindowSet&) = delete;
    GUIWindowSet& operator=(const GUIWindowSet&) = delete;

    std::vector<std::unique_ptr<GUIWindow>> windows; // index 0 is the front window
    int32_t focusedWindow = -1;
    bool layersChanged = false;
    GUIWindow* currentWindow = nullptr;
    std::unique_ptr<GUIWindow> modalWindow;

    void SortWindowsByDepth();
    GUIWindow* FindWindowUnderMouse(GUIState& state);
    GUIWindow* FindWindow(int32_t id);
    void ReleaseScriptReferences();
};

// The script side a window pass needs; the scripting bridge fills it. Without a window
// function runner windows are recorded and routed but their functions do not run.
struct GUIWindowHooks
{
    // Runs "CallWindowDelegate" of "GUI" for the window; returns the exception or null.
    ScriptingExceptionPtr (*callWindowFunction)(GUIWindow& window, GUIState& state) = nullptr;
    // "EndGUIFromException" of "GUIUtility": true when the exception ended the GUI quietly.
    bool (*endGUIFromException)(ScriptingExceptionPtr exception) = nullptr;
    void (*logException)(ScriptingExceptionPtr exception) = nullptr;
};
GUIWindowHooks& GetGUIWindowHooks();

Rectf DoWindow(GUIState& state, int32_t id, const Rectf& rect, ScriptingObjectPtr windowFunction,
               const GUIContent& title, ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRect, bool isModal);
void MoveWindow(GUIState& state, int32_t id, const Rectf& rect);
Rectf GetWindowRect(GUIState& state, int32_t id);
GUIWindow* GetFocusedWindow(GUIState& state);
void BeginWindows(GUIState& state, bool beginClip, bool ignoreModal);
void EndWindows(GUIState& state, bool ignoreModal);
void RepaintModalWindow(GUIState& state);
