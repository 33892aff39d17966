/*
 * Feeds input events and repaints to the GUI handlers: a layout pass collects each handler's sort
 * key, then the real pass runs in key order. Input goes through the entries in ascending order
 * until one uses the event, and repaint goes through them backwards, so whoever is offered input
 * first is drawn last, on top. Keyboard focus lives in the dispatcher between events and is loaded
 * into the GUI state and saved back around each dispatch.
 */
#include "Runtime/IMGUI/GUIDispatcher.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Platform/PlatformClock.h"
#include "Runtime/Platform/UserAuthorizationManager.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerServices.h"

#include <algorithm>

namespace
{
// Set by InitGUIDispatcher and deleted by CleanupGUIDispatcher. It is null outside that span, so
// the callbacks below test it.
GUIDispatcher* s_Dispatcher = nullptr;

constexpr uint16_t kTabCharacter = 9;
constexpr uint16_t kBackTabCharacter = 25;
constexpr int32_t kShiftModifier = 1;

// What a script behaviour keeps for the GUI: its control identifiers and, for the script
// side's layout cache, its instance identifier.
struct BehaviourGUIRecord
{
    ControlIDList idList;
    int32_t instanceID = 0;
};

bool InvokeBehaviour(void* object, int layoutMode)
{
    return static_cast<MonoBehaviour*>(object)->RunOnGUI(layoutMode, 0);
}

ControlIDList* BehaviourIDList(void* object)
{
    return static_cast<MonoBehaviour*>(object)->GetControlIDList();
}

bool ModalWindowOpen(const GUIState& state)
{
    return state.windowState != nullptr && state.windowState->modalWindow != nullptr;
}

// ---- the script behaviours' GUI hooks ----------------------------------------------------------

void* BeginBehaviourGUI(MonoBehaviour& behaviour)
{
    GUIState* state = GetGUIStatePtr();
    if (state == nullptr)
        return nullptr;
    // The clip stack opens before the GUI state, and EndBehaviourGUI closes the two in reverse on
    // the normal path.
    state->clipState.BeginOnGUI(*state->currentEvent);
    state->BeginOnGUI(behaviour.GetControlIDList());
    return state;
}

void EndBehaviourGUI(void* saved, bool throughException)
{
    auto* state = static_cast<GUIState*>(saved);
    // The token from BeginBehaviourGUI is the state pointer itself. Nothing is ended if there was
    // no state then or if it is no longer the current one.
    if (state == nullptr || state != GetGUIStatePtr())
        return;
    // An exception can leave clips pushed, so the stack is emptied without the balance check.
    if (throughException)
    {
        state->clipState.EndThroughException();
        state->EndOnGUI();
        return;
    }
    state->EndOnGUI();
    state->clipState.EndOnGUI(*state->currentEvent);
}

bool CurrentEventUsed()
{
    GUIState* state = GetGUIStatePtr();
    return state != nullptr && state->currentEvent->type == kGUIUsed;
}

void DeleteBehaviourGUIRecord(void* record)
{
    auto* behaviourRecord = static_cast<BehaviourGUIRecord*>(record);
    // The record carries its own instance identifier, so the script-side cache can be dropped here
    // without access to the behaviour.
    if (GetGUIScriptHooks().forgetLayoutCache != nullptr && behaviourRecord->instanceID != 0)
        GetGUIScriptHooks().forgetLayoutCache(behaviourRecord->instanceID);
    delete behaviourRecord;
}

void AddGUIBehaviourHook(BehaviourListNode& node)
{
    if (s_Dispatcher != nullptr)
        s_Dispatcher->AddBehaviour(node);
}

// ---- player services ----------------------------------------------------------------------------

bool ProcessGUIEvents()
{
    if (s_Dispatcher == nullptr)
        return false;
    s_Dispatcher->ProcessInput();
    return s_Dispatcher->GetMouseUsed();
}

void RepaintGUI()
{
    if (s_Dispatcher != nullptr)
        s_Dispatcher->Repaint();
}

void ReleaseAllGUIState()
{
    if (s_Dispatcher != nullptr)
        s_Dispatcher->GetKeyboardState().ReleaseScriptReferences();
}
// The native GUI record a behaviour keeps (its control identifiers), made on first use.
ControlIDList* MakeBehaviourControlIDList(MonoBehaviour& behaviour)
{
    auto* record = static_cast<BehaviourGUIRecord*>(behaviour.GetGUILayoutCache());
    if (record == nullptr)
    {
        record = new BehaviourGUIRecord();
        record->instanceID = behaviour.GetInstanceID();
        // The behaviour holds the record from here on, and DeleteBehaviourGUIRecord, registered as
        // a hook, frees it.
        behaviour.SetGUILayoutCache(record);
    }
    return &record->idList;
}
} // namespace

GUIDispatchHandler MakeBehaviourHandler(MonoBehaviour& behaviour)
{
    GUIDispatchHandler handler;
    // A borrowed pointer. Handlers are gathered anew for each dispatch, so the behaviour has to
    // stay alive through that dispatch.
    handler.object = &behaviour;
    handler.takesLayoutPass = behaviour.TakesLayoutPass();
    handler.invoke = &InvokeBehaviour;
    handler.getIDList = &BehaviourIDList;
    return handler;
}

GUIDispatcher::GUIDispatcher() = default;
GUIDispatcher::~GUIDispatcher() = default;

// The first source that applies wins: an installed handler source, then the authorization dialog
// alone, then the registered behaviours in list order. While the dialog is up, the behaviours in
// the list get no events.
void GUIDispatcher::GatherHandlers()
{
    m_Handlers.clear();
    if (m_HandlerSource != nullptr)
    {
        m_HandlerSource(m_Handlers);
        return;
    }
    if (auto* dialog = static_cast<MonoBehaviour*>(UpdateUserAuthorizationDialog()))
    {
        m_Handlers.push_back(MakeBehaviourHandler(*dialog));
        return;
    }
    for (BehaviourListNode* node = m_Behaviours.First(); node != m_Behaviours.End(); node = node->next)
        m_Handlers.push_back(MakeBehaviourHandler(*static_cast<MonoBehaviour*>(node->behaviour)));
}

void GUIDispatcher::RecordInputTime(const InputEvent& event)
{
    if (event.type == kGUIMouseDown || event.type == kGUIMouseUp || event.type == kGUIKeyDown)
        m_LastInputTime = float(GetTimeSinceStartup());
}

void GUIDispatcher::ProcessInput()
{
    GUIEventQueue& queue = GetGUIEventQueue();
    const int32_t count = queue.GetCount();
    // Stored before the loop, so Repaint gets the newest mouse position even from a mouse move,
    // which the loop does not dispatch.
    if (count > 0)
        m_LastEvent = queue.GetEvent(count - 1);
    std::vector<int32_t> used;
    for (int32_t i = 0; i < count; ++i)
    {
        InputEvent copy = queue.GetEvent(i);
        if (copy.type == kGUIMouseMove)
            continue;
        RecordInputTime(copy);
        Dispatch(copy, true);
        if (copy.type == kGUIUsed)
            used.push_back(i);
    }
    // Removal runs from the back so the remaining indices stay right. If events 1 and 3 were used,
    // 3 goes first and 1 still names the same event.
    for (size_t i = used.size(); i-- > 0;)
        queue.RemoveEvent(used[i]);
}

void GUIDispatcher::Repaint()
{
    if (InputManager* input = GetInputManagerPtr())
        input->ClearResetRequest();
    // A repaint has no queued event of its own, so it borrows the last one for its mouse position
    // and changes the type.
    InputEvent copy = m_LastEvent;
    copy.type = kGUIRepaint;
    Dispatch(copy, false);
}

void GUIDispatcher::Dispatch(InputEvent& event, bool isInput)
{
    GUIState* statePtr = GetGUIStatePtr();
    if (statePtr == nullptr)
        return;
    GUIState& state = *statePtr;
    state.SetEvent(event);
    // Each return after this load saves the focus back first; otherwise a change made during the
    // event would be lost.
    m_KeyboardState.LoadIntoGUIState(state);
    InputEvent& current = *state.currentEvent;

    GatherHandlers();
    if (m_Handlers.empty())
    {
        m_MouseUsed = 0;
        // Nothing ran: the focus part goes back where it lives between events.
        m_KeyboardState.SaveFromGUIState(state);
        return;
    }

    // Read before any handler runs, as handlers can change the event's type. Shift alone sets the
    // direction: -1 with it, 1 without it, for both characters.
    int tabDirection = 0;
    if (current.type == kGUIKeyDown && (current.character == kTabCharacter || current.character == kBackTabCharacter))
        tabDirection = (current.modifiers & kShiftModifier) != 0 ? -1 : 1;

    // The layout callers live in a kept list between events (taken out while in use, so an
    // event dispatched from a handler gets its own).
    std::vector<GUIDispatchHandler> callers = std::move(m_CallerStorage);
    callers.clear();
    callers.reserve(m_Handlers.size());
    bool eventUsed = false;
    // Handlers without a layout pass run at once in mode 0, ahead of the sorted ones, and the
    // first to use the event stops the others of their kind. The layout callers are still
    // collected after that.
    for (const GUIDispatchHandler& handler : m_Handlers)
    {
        if (handler.takesLayoutPass)
            callers.push_back(handler);
        else if (!eventUsed && handler.invoke != nullptr)
            eventUsed = handler.invoke(handler.object, 0);
    }

    // Read once, so each BeginWindows and its EndWindows get the same flag even if a handler opens
    // or closes a modal window in between.
    const bool modal = ModalWindowOpen(state);
    m_EventEntries.clear();
    if (!callers.empty())
    {
        // The event poses as a layout event for this pass and gets its real type back after the
        // sort.
        const int32_t originalType = current.type;
        current.type = kGUILayout;
        BeginWindows(state, true, !modal);
        for (const GUIDispatchHandler& caller : callers)
        {
            if (caller.invoke != nullptr)
                caller.invoke(caller.object, 1);
            GUIDispatchEntry entry;
            // Must be read straight after the handler's layout call, before the next handler
            // leaves its own value there.
            entry.sortKey = state.onGUIState.onGUIEntered;
            entry.handler = caller;
            m_EventEntries.push_back(entry);
        }
        // The handlers have closed their own clip stacks by now, so EndWindows gets a fresh one.
        state.clipState.BeginOnGUI(current);
        EndWindows(state, !modal);
        state.clipState.EndOnGUI(current);
        // Stable insertion sort by key: the few entries keep their order among equal keys,
        // without the temporary buffer a library stable sort takes.
        for (size_t i = 1; i < m_EventEntries.size(); ++i)
        {
            GUIDispatchEntry entry = m_EventEntries[i];
            size_t j = i;
            // The comparison is strict because moving past an equal key would reverse the order of
            // the two entries.
            for (; j > 0 && entry.sortKey < m_EventEntries[j - 1].sortKey; --j)
                m_EventEntries[j] = m_EventEntries[j - 1];
            m_EventEntries[j] = entry;
        }
        current.type = originalType;
    }

    if (isInput)
    {
        // Carries over the flag from earlier input, so a press that was used still counts when
        // later events arrive.
        state.mouseUsed = m_MouseUsed;
        if (!eventUsed)
        {
            bool windowsBegun = false;
            for (size_t i = 0; i < m_EventEntries.size(); ++i)
            {
                const GUIDispatchEntry& entry = m_EventEntries[i];
                // Windows are begun once: at the first entry with a key above 0, at the last entry
                // if there is none, or at the very first when a modal window is open. With keys
                // -1, 0, 5, 7 it happens at 5, so -1 and 0 are offered the event before the
                // windows.
                const bool beginHere = !windowsBegun && (i + 1 == m_EventEntries.size() || entry.sortKey > 0 || modal);
                if (beginHere)
                {
                    windowsBegun = true;
                    BeginWindows(state, true, !modal);
                }
                if (entry.handler.invoke != nullptr)
                    eventUsed = entry.handler.invoke(entry.handler.object, 1);
                if (beginHere)
                    EndWindows(state, !modal);
                // Use can show in the handler's result or only in the event's type, and either one
                // ends the walk.
                if (eventUsed || current.type == kGUIUsed)
                {
                    eventUsed = true;
                    break;
                }
            }
        }
        if (current.type == kGUIUsed)
            eventUsed = true;
        // A press that nobody took removes the keyboard focus.
        if (event.type == kGUIMouseDown && !eventUsed)
            state.keyboardControl = 0;
        // Only button events can raise the flag, and a later unused one does not lower it.
        if (event.type == kGUIMouseDown || event.type == kGUIMouseUp)
            state.mouseUsed = state.mouseUsed != 0 || eventUsed ? 1 : 0;
    }
    else
    {
        state.mouseUsed = 0;
        m_MouseUsed = 0;
        BeginWindows(state, true, !modal);
        bool windowsDrawn = false;
        for (size_t i = m_EventEntries.size(); i-- > 0;)
        {
            const GUIDispatchEntry& entry = m_EventEntries[i];
            if (entry.handler.invoke != nullptr)
                entry.handler.invoke(entry.handler.object, 1);
            const bool last = i == 0;
            // Windows are drawn once, when the next entry has a key below 1 or no entry is left.
            // Keys -1, 0, 5, 7 draw as 7, 5, the windows, 0, -1, so the low keys cover the
            // windows.
            if (!windowsDrawn && (last || m_EventEntries[i - 1].sortKey < 1))
            {
                windowsDrawn = true;
                state.clipState.BeginOnGUI(current);
                EndWindows(state, !modal);
                state.clipState.EndOnGUI(current);
            }
        }
        // The modal window comes after all handlers and other windows, so it ends up on top.
        if (modal)
        {
            state.clipState.BeginOnGUI(current);
            RepaintModalWindow(state);
            state.clipState.EndOnGUI(current);
        }
    }

    // Tab moves the focus only if no handler used the key. A focused window keeps the cycling
    // within its own controls; otherwise the lists of all entries are joined in sorted order.
    if (tabDirection != 0 && !eventUsed && !m_EventEntries.empty())
    {
        std::vector<ControlIDList*> lists;
        if (GUIWindow* focused = GetFocusedWindow(state))
            lists.push_back(&focused->idList);
        else
            for (const GUIDispatchEntry& entry : m_EventEntries)
                if (entry.handler.getIDList != nullptr)
                    lists.push_back(entry.handler.getIDList(entry.handler.object));
        if (!lists.empty())
            CycleKeyboardFocus(state, lists, tabDirection > 0);
    }

    m_KeyboardState.SaveFromGUIState(state);
    m_KeyboardState.ReleaseScriptReferences();
    // Raised here and lowered only by a repaint or by a dispatch without handlers, so used mouse
    // input stays on record until then.
    if (state.mouseUsed != 0)
        m_MouseUsed = 1;
    // Hands the final type back to the caller, where ProcessInput looks for kGUIUsed to decide
    // which events to remove.
    event.type = state.currentEvent->type;
    m_CallerStorage = std::move(callers);
}

void InitGUIDispatcher()
{
    // A second call replaces the dispatcher instead of leaking the first.
    CleanupGUIDispatcher();
    s_Dispatcher = new GUIDispatcher();
    InitGUIState();
}

void CleanupGUIDispatcher()
{
    if (s_Dispatcher == nullptr)
        return;
    // Teardown mirrors InitGUIDispatcher: the GUI state was set up last and goes first.
    CleanupGUIState();
    delete s_Dispatcher;
    s_Dispatcher = nullptr;
}

GUIDispatcher* GetGUIDispatcher()
{
    return s_Dispatcher;
}

// Apart from the style transfer registration, this only stores function pointers. The callbacks
// that need the dispatcher or the GUI state check for null, so it can run before
// InitGUIDispatcher.
void RegisterIMGUIPlayerServices(PlayerServices& services)
{
    services.createGUIManager = &InitGUIDispatcher;
    services.destroyGUIManager = &CleanupGUIDispatcher;
    services.processGUIEvents = &ProcessGUIEvents;
    services.renderGUI = &RepaintGUI;
    services.releaseAllGUIState = &ReleaseAllGUIState;

    MonoBehaviourHooks& hooks = GetMonoBehaviourHooks();
    hooks.addGUIBehaviour = &AddGUIBehaviourHook;
    hooks.beginGUIState = &BeginBehaviourGUI;
    hooks.endGUIState = &EndBehaviourGUI;
    hooks.currentEventUsed = &CurrentEventUsed;
    hooks.deleteGUILayoutCache = &DeleteBehaviourGUIRecord;
    hooks.getControlIDList = &MakeBehaviourControlIDList;
    RegisterGUIStyleFieldTransfer();
}
