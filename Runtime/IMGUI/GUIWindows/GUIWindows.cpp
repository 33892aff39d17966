/*
 * Keeps the windows of a GUI state and routes the current event to them. DoWindow records a
 * window's content, colours and matrix, and GUIWindow::OnGUI later applies them around the script
 * callback. A pass runs BeginWindows, the DoWindow calls, EndWindows and then RepaintModalWindow.
 * BeginWindows gives input to at most one picked window, while EndWindows handles layout and
 * repaint. Once sorted, the set's vector runs front to back with index 0 on top; the modal window
 * is held apart from it.
 */
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "platform/runtime/ObjectLayout.h"

#include <algorithm>

namespace
{
// Saved GUI values around a window pass.
struct SavedGUIValues
{
    explicit SavedGUIValues(const GUIState& state)
        : matrix(state.clipState.matrix), color(state.onGUIState.color),
          backgroundColor(state.onGUIState.backgroundColor), contentColor(state.onGUIState.contentColor),
          enabled(state.onGUIState.enabled)
    {
    }
    void Restore(GUIState& state) const
    {
        // The matrix goes through SetMatrix with the current event so that the event's mouse
        // position matches the restored matrix.
        state.clipState.SetMatrix(*state.currentEvent, matrix);
        state.onGUIState.color = color;
        state.onGUIState.backgroundColor = backgroundColor;
        state.onGUIState.contentColor = contentColor;
        state.onGUIState.enabled = enabled;
    }
    Matrix4x4f matrix;
    ColorRGBAf color, backgroundColor, contentColor;
    int32_t enabled;
};

void FreeHandle(ScriptingGCHandle& handle)
{
    if (handle != 0)
        scripting_gchandle_free(handle);
    // Zeroing makes a repeated release do nothing, which matters because DoWindow, EndWindows and
    // RepaintModalWindow can all release the same window.
    handle = 0;
}

ScriptingGCHandle NewHandle(ScriptingObjectPtr object)
{
    // Handle 0 means no object, and GetStyle, HasWindowFunction and FreeHandle all test for it.
    return object != nullptr ? scripting_gchandle_new(object) : 0;
}

bool MouseIn(const GUIState& state, const Rectf& rect)
{
    return rect.Contains(state.currentEvent->mousePosition[0], state.currentEvent->mousePosition[1]);
}
} // namespace

GUIWindowHooks& GetGUIWindowHooks()
{
    static GUIWindowHooks hooks;
    return hooks;
}

// ---- GUIWindow --------------------------------------------------------------------------------

const GUIStyle* GUIWindow::GetStyle() const
{
    ScriptingObjectPtr object = style != 0 ? scripting_gchandle_get_target(style) : nullptr;
    if (object == nullptr)
        return nullptr;
    // The script object holds a pointer to its native style at a fixed offset. The result is that
    // pointer, not a copy, and is null when the field is.
    return *reinterpret_cast<GUIStyle* const*>(reinterpret_cast<const char*>(object) + Managed::kNativeHandleOffset);
}

bool GUIWindow::HasWindowFunction() const
{
    return windowFunction != 0 && scripting_gchandle_get_target(windowFunction) != nullptr;
}

void GUIWindow::ReleaseScriptReferences()
{
    FreeHandle(windowFunction);
    FreeHandle(skin);
    FreeHandle(style);
}

// Runs one window for the current event. Colours, the enabled flag and the matrix are overwritten
// and not put back, so callers wrap the call in SavedGUIValues. The clip, the ID list, the current
// window and the focus display are undone here.
void GUIWindow::OnGUI(GUIState& state)
{
    InputEvent& event = *state.currentEvent;
    state.onGUIState.color = color;
    state.onGUIState.backgroundColor = backgroundColor;
    state.onGUIState.contentColor = contentColor;
    state.onGUIState.enabled = enabled;
    state.clipState.SetMatrix(event, matrix);
    GUIWindowSet* set = state.windowState;
    if (set != nullptr)
        set->currentWindow = this;
    const bool focused = set != nullptr && set->focusedWindow == id;
    if (event.type == kGUIRepaint)
    {
        const bool mouseInside = MouseIn(state, rect);
        if (mouseInside)
            state.mouseUsed = 1;
        // The frame and title are drawn before the clip is pushed. Window focus is passed as the
        // on flag, not as keyboard focus.
        if (const GUIStyle* windowStyle = GetStyle())
            windowStyle->Draw(state, rect, title, mouseInside, false, focused, false);
    }
    state.clipState.Push(event, rect, Vector2f(0, 0), Vector2f(0, 0), false);
    ControlIDList* savedList = state.objectIDList;
    // The window's own ID list is in use during the callback; the outer list returns after
    // EndOnGUI.
    state.BeginOnGUI(&idList);
    const int32_t savedShowFocus = state.onGUIState.showKeyboardFocus;
    state.onGUIState.showKeyboardFocus = focused ? 1 : 0;

    const GUIWindowHooks& hooks = GetGUIWindowHooks();
    // The exception comes back as a value, so the clean-up below still runs when the callback
    // fails. It is logged only if endGUIFromException does not report it as handled.
    ScriptingExceptionPtr exception = hooks.callWindowFunction != nullptr ? hooks.callWindowFunction(*this, state) : nullptr;
    if (exception != nullptr)
    {
        const bool handled = hooks.endGUIFromException != nullptr && hooks.endGUIFromException(exception);
        if (!handled && hooks.logException != nullptr)
            hooks.logException(exception);
    }

    state.EndOnGUI();
    state.objectIDList = savedList;
    state.clipState.Pop(*state.currentEvent);
    if (state.windowState != nullptr)
        state.windowState->currentWindow = nullptr;
    state.onGUIState.showKeyboardFocus = savedShowFocus;
}

// ---- GUIWindowSet -----------------------------------------------------------------------------

void GUIWindowSet::SortWindowsByDepth()
{
    // Stable sorting keeps windows of equal depth in their present order, and renumbering makes
    // depth equal to index. If the last of depths 0, 1, 2 is set to -1, it moves to the front and
    // the three become 0, 1, 2 again.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const std::unique_ptr<GUIWindow>& a, const std::unique_ptr<GUIWindow>& b)
                     { return a->depth < b->depth; });
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->depth = int32_t(i);
}

GUIWindow* GUIWindowSet::FindWindow(int32_t id)
{
    for (auto& window : windows)
        if (window->id == id)
            return window.get();
    if (modalWindow != nullptr && modalWindow->id == id)
        return modalWindow.get();
    return nullptr;
}

// Returns the first hit from the top down, testing each ordinary window under its own matrix. The
// mouse is converted in a copy, so the real event keeps its position. The clip state keeps the
// last matrix tried, so callers must restore it.
GUIWindow* GUIWindowSet::FindWindowUnderMouse(GUIState& state)
{
    InputEvent copy = *state.currentEvent;
    if (modalWindow != nullptr && modalWindow->rect.Contains(copy.mousePosition[0], copy.mousePosition[1]))
        return modalWindow.get();
    for (auto& window : windows)
    {
        state.clipState.SetMatrix(copy, window->matrix);
        if (window->rect.Contains(copy.mousePosition[0], copy.mousePosition[1]))
            return window.get();
    }
    return nullptr;
}

void GUIWindowSet::ReleaseScriptReferences()
{
    for (auto& window : windows)
        window->ReleaseScriptReferences();
    if (modalWindow != nullptr)
        modalWindow->ReleaseScriptReferences();
}

// ---- window passes ----------------------------------------------------------------------------

Rectf DoWindow(GUIState& state, int32_t id, const Rectf& rect, ScriptingObjectPtr windowFunction,
               const GUIContent& title, ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRect, bool isModal)
{
    if (state.windowState == nullptr)
        state.windowState = new GUIWindowSet();
    GUIWindowSet& set = *state.windowState;
    GUIWindow* window = nullptr;
    auto found = std::find_if(set.windows.begin(), set.windows.end(),
                              [id](const std::unique_ptr<GUIWindow>& w) { return w->id == id; });
    if (found != set.windows.end())
        window = found->get();
    else if (set.modalWindow != nullptr && set.modalWindow->id == id)
        window = set.modalWindow.get();

    if (window == nullptr)
    {
        if (isModal && set.modalWindow != nullptr)
        {
            ZZ_LOG_ERROR("You cannot show two modal windows at once");
            return rect;
        }
        auto created = std::make_unique<GUIWindow>();
        created->id = id;
        window = created.get();
        if (isModal)
        {
            set.modalWindow = std::move(created);
        }
        else
        {
            set.windows.push_back(std::move(created));
            set.layersChanged = true;
        }
    }
    else if (isModal && window != set.modalWindow.get())
    {
        if (set.modalWindow == nullptr)
        {
            // The window is neither null nor modal, so found points into the vector. Moving the
            // pointer leaves the window object where it is, and the emptied slot must go before
            // anything walks the vector.
            set.modalWindow = std::move(*found);
            set.windows.erase(found);
            set.layersChanged = true;
        }
        else
        {
            ZZ_LOG_ERROR("Attempting to show modal windows at once; the newer windows will not be modal");
        }
    }

    // A move made by MoveWindow wins over the caller's rectangle once. If the window was moved to
    // x = 30 and the script still passes 10, this call keeps and returns 30; the next one takes
    // the caller's value again.
    if (window->moved)
        window->moved = false;
    else
        window->rect = rect;
    window->title = title;
    // The old handles must be freed first, or the new ones would overwrite them and they would
    // leak.
    window->ReleaseScriptReferences();
    window->style = NewHandle(style);
    window->windowFunction = NewHandle(windowFunction);
    window->skin = NewHandle(skin);
    window->used = true;
    // Captured now because the callback runs later in the pass, when the script may have changed
    // these values.
    window->enabled = state.onGUIState.enabled;
    window->color = state.onGUIState.color;
    window->backgroundColor = state.onGUIState.backgroundColor;
    window->contentColor = state.onGUIState.contentColor;
    window->matrix = state.clipState.matrix;
    window->forceRect = forceRect;
    return window->rect;
}

void MoveWindow(GUIState& state, int32_t id, const Rectf& rect)
{
    if (state.windowState == nullptr)
        return;
    GUIWindow* window = state.windowState->FindWindow(id);
    // An unchanged rectangle must not set the flag, or the next DoWindow would ignore its caller's
    // rectangle.
    if (window != nullptr && !(window->rect == rect))
    {
        window->rect = rect;
        window->moved = true;
    }
}

Rectf GetWindowRect(GUIState& state, int32_t id)
{
    if (state.windowState == nullptr)
        return Rectf();
    GUIWindow* window = state.windowState->FindWindow(id);
    return window != nullptr ? window->rect : Rectf();
}

GUIWindow* GetFocusedWindow(GUIState& state)
{
    if (state.windowState == nullptr)
        return nullptr;
    return state.windowState->FindWindow(state.windowState->focusedWindow);
}

void BeginWindows(GUIState& state, bool beginClip, bool ignoreModal)
{
    if (state.windowState == nullptr)
        return;
    GUIWindowSet& set = *state.windowState;
    InputEvent& event = *state.currentEvent;
    const SavedGUIValues saved(state);
    if (beginClip)
        state.clipState.BeginOnGUI(event);
    // Sorting comes before picking, because FindWindowUnderMouse relies on the vector order.
    if (set.layersChanged)
        set.SortWindowsByDepth();
    GUIWindow* modal = !ignoreModal ? set.modalWindow.get() : nullptr;
    // Read before the window runs, since its callback may let go of the hot control. A mouse up
    // that ends a drag is then still judged by the earlier value below.
    const bool controlHot = state.eternalState->hotControl != 0;
    GUIWindow* picked = nullptr;
    switch (event.type)
    {
    case kGUIMouseDown:
        // With -1 for no focus, a click outside the windows clears it. A picked window gets depth
        // -1, below the sorted depths from 0 up, and so moves to the front.
        set.focusedWindow = -1;
        picked = modal != nullptr ? modal : set.FindWindowUnderMouse(state);
        if (picked != nullptr)
        {
            picked->depth = -1;
            set.focusedWindow = picked->id;
            set.SortWindowsByDepth();
        }
        break;
    case kGUIMouseUp:
    case kGUIMouseMove:
    case kGUIMouseDrag:
        // While a control is hot, events follow the focused window even when the mouse has left
        // it, so a drag is not cut off.
        if (modal != nullptr)
            picked = modal;
        else if (controlHot)
            picked = set.FindWindow(set.focusedWindow);
        else
            picked = set.FindWindowUnderMouse(state);
        break;
    case kGUIScrollWheel:
    case kGUIDragUpdated:
    case kGUIDragPerform:
    case 15:
        picked = modal != nullptr ? modal : set.FindWindowUnderMouse(state);
        break;
    case kGUIRepaint:
        // No window is painted here. This only decides whether controls outside the windows may
        // show hover.
        if (modal != nullptr)
            state.eternalState->hoverAllowed = 0;
        else
            state.eternalState->hoverAllowed = set.FindWindowUnderMouse(state) == nullptr ? 1 : 0;
        // The passes that follow start their own clips; the matrix goes back as it was.
        state.clipState.matrix = saved.matrix;
        // The matrix was assigned directly, so its inverse has to be recomputed to match.
        Matrix4x4f::Invert(saved.matrix, state.clipState.inverseMatrix);
        return;
    case kGUILayout:
        // Layout clears the flags, DoWindow sets them for windows still requested, and EndWindows
        // drops the rest.
        for (auto& window : set.windows)
            window->used = false;
        if (!ignoreModal && set.modalWindow != nullptr)
            set.modalWindow->used = false;
        break;
    default:
        picked = modal != nullptr ? modal : set.FindWindow(set.focusedWindow);
        break;
    }
    if (picked != nullptr && picked->HasWindowFunction())
        picked->OnGUI(state);
    // Must follow the window's own pass, which needs the real event type. The GUI behind the modal
    // window then sees an ignored event; types not listed here pass unchanged.
    if (!ignoreModal && set.modalWindow != nullptr)
    {
        const int32_t t = event.type;
        if (t == kGUIMouseDown || t == kGUIScrollWheel)
            event.type = kGUIIgnore;
        else if ((t == kGUIMouseUp || t == kGUIMouseMove || t == kGUIMouseDrag) && !controlHot)
            event.type = kGUIIgnore;
    }
    saved.Restore(state);
    if (beginClip)
        state.clipState.EndOnGUI(event);
}

void EndWindows(GUIState& state, bool ignoreModal)
{
    if (state.windowState == nullptr)
        return;
    GUIWindowSet& set = *state.windowState;
    InputEvent& event = *state.currentEvent;
    const SavedGUIValues saved(state);
    const int32_t type = event.type;
    if (type == kGUIRepaint)
    {
        GUIWindow* picked = !ignoreModal && set.modalWindow != nullptr ? set.modalWindow.get()
                                                                       : set.FindWindowUnderMouse(state);
        const bool noModal = set.modalWindow == nullptr;
        // Runs from the last index down to 0 so that the front window paints over the others;
        // three windows paint as 2, 1, 0.
        for (size_t i = set.windows.size(); i-- > 0;)
        {
            GUIWindow* window = set.windows[i].get();
            state.eternalState->hoverAllowed = window == picked && noModal ? 1 : 0;
            window->OnGUI(state);
        }
        // Hover stays off while a modal window still waits for RepaintModalWindow.
        state.eternalState->hoverAllowed = ignoreModal || noModal ? 1 : 0;
    }
    else if (type == kGUILayout)
    {
        // Going backwards keeps the indexes still to be checked valid after an erase.
        for (size_t i = set.windows.size(); i-- > 0;)
            if (!set.windows[i]->used)
            {
                set.windows.erase(set.windows.begin() + std::ptrdiff_t(i));
                set.layersChanged = true;
            }
        const bool focusKept = std::any_of(set.windows.begin(), set.windows.end(),
                                           [&set](const std::unique_ptr<GUIWindow>& w)
                                           { return w->id == set.focusedWindow; });
        if (!focusKept)
            set.focusedWindow = -1;
        if (!ignoreModal && set.modalWindow != nullptr && !set.modalWindow->used)
            set.modalWindow.reset();
        if (set.layersChanged)
            set.SortWindowsByDepth();
        if (!ignoreModal && set.modalWindow != nullptr)
            set.modalWindow->OnGUI(state);
        for (size_t i = 0; i < set.windows.size(); ++i)
            set.windows[i]->OnGUI(state);
    }
    saved.Restore(state);
    // Layout keeps the handles because BeginWindows of the next event runs a window before
    // DoWindow can renew them. When a modal window is still to be painted, RepaintModalWindow does
    // the release.
    if (type != kGUILayout && (ignoreModal || set.modalWindow == nullptr))
        set.ReleaseScriptReferences();
}

// Must come after EndWindows, so that the modal window paints over the ordinary ones while its
// handles are still held.
void RepaintModalWindow(GUIState& state)
{
    if (state.windowState == nullptr)
        return;
    GUIWindowSet& set = *state.windowState;
    const int32_t type = state.currentEvent->type;
    if (type == kGUIRepaint)
    {
        state.eternalState->hoverAllowed = 1;
        if (set.modalWindow != nullptr)
        {
            const SavedGUIValues saved(state);
            set.modalWindow->OnGUI(state);
            saved.Restore(state);
        }
    }
    if (type != kGUILayout)
        set.ReleaseScriptReferences();
}
