#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"

namespace
{
GUIState* s_GUIState = nullptr;
GUIPersistentState* s_PersistentState = nullptr;

bool IsKeyboardFocusType(int32_t focusType)
{
    return focusType == kGUIFocusKeyboard || focusType > kGUIFocusPassive;
}
} // namespace

GUIScriptHooks& GetGUIScriptHooks()
{
    static GUIScriptHooks hooks;
    return hooks;
}

// ---- ControlIDList ----------------------------------------------------------------------------

void ControlIDList::BeginOnGUI()
{
    position = 0;
    keyboardCycleState = 1;
    firstKeyControl = lastKeyControl = previousKeyControl = nextKeyControl = -1;
    hasKeyboardControl = 0;
}

int32_t ControlIDList::FindOrAdd(GUIState& state, int32_t hint, bool isKeyboardControl)
{
    const int32_t count = int32_t(ids.size());
    for (int32_t i = position; i < count; ++i)
    {
        if (ids[size_t(i)].hint != hint)
            continue;
        position = i + 1;
        if (ids[size_t(i)].id != 0)
            return ids[size_t(i)].id;
        break;
    }
    const int32_t id = state.eternalState->nextUniqueID++;
    ControlIDRecord record;
    record.hint = hint;
    record.id = id;
    record.isKeyboardControl = isKeyboardControl;
    ids.push_back(record);
    position = int32_t(ids.size());
    return id;
}

int32_t ControlIDList::GetNext(GUIState& state, int32_t hint, int32_t focusType)
{
    const bool isKeyboardControl = IsKeyboardFocusType(focusType);
    const InputEvent& event = *state.currentEvent;
    if (event.type == kGUIUsed)
        return -1;
    const int32_t id = FindOrAdd(state, hint, isKeyboardControl);
    if (event.type == kGUIKeyDown && state.onGUIState.enabled == 1 && isKeyboardControl)
    {
        if (keyboardCycleState == 2)
        {
            nextKeyControl = id;
            keyboardCycleState = 3;
        }
        else if (keyboardCycleState == 1)
        {
            if (firstKeyControl == -1)
                firstKeyControl = id;
            if (id == state.keyboardControl)
            {
                keyboardCycleState = 2;
                hasKeyboardControl = 1;
            }
            else
            {
                previousKeyControl = id;
            }
        }
        lastKeyControl = id;
    }
    return id;
}

int32_t ControlIDList::GetNext(GUIState& state, int32_t hint, int32_t focusType, const Rectf& rect)
{
    const int32_t id = GetNext(state, hint, focusType);
    const int32_t type = state.currentEvent->type;
    if (type != kGUILayout && type != kGUIUsed && IsKeyboardFocusType(focusType) && position > 0 &&
        position <= int32_t(ids.size()))
        ids[size_t(position - 1)].rect = rect;
    return id;
}

// ---- GUIState ---------------------------------------------------------------------------------

GUIState::GUIState()
{
    currentEvent = &ownedEvent;
}

GUIState::~GUIState()
{
    delete namedControls;
    delete windowState;
}

void GUIState::SetEvent(const InputEvent& event)
{
    if (GetGUIScriptHooks().makeMasterEventCurrent != nullptr)
        GetGUIScriptHooks().makeMasterEventCurrent();
    if (currentEvent != &event)
        *currentEvent = event;
}

int32_t GUIState::BeginOnGUI(ControlIDList* idList)
{
    objectIDList = idList;
    onGUIState.color = onGUIState.backgroundColor = onGUIState.contentColor = ColorRGBAf(1, 1, 1, 1);
    onGUIState.enabled = 1;
    onGUIState.changed = 0;
    onGUIState.onGUIEntered = 1;
    if (idList != nullptr)
        idList->BeginOnGUI();
    return ++onGUIDepth;
}

void GUIState::EndOnGUI()
{
    onGUIState.nameOfNextKeyboardControl.reset();
    onGUIState.mouseTooltip.reset();
    onGUIState.keyTooltip.reset();
    objectIDList = nullptr;
    --onGUIDepth;
}

int32_t GUIState::RegisterPendingName(int32_t id, int32_t focusType)
{
    if (focusType != kGUIFocusPassive && onGUIState.nameOfNextKeyboardControl != nullptr)
    {
        const GUIWindow* window = windowState != nullptr ? windowState->currentWindow : nullptr;
        AddNamedControl(*onGUIState.nameOfNextKeyboardControl, id, window);
        onGUIState.nameOfNextKeyboardControl.reset();
    }
    return id;
}

int32_t GUIState::GetControlID(int32_t hint, int32_t focusType)
{
    if (objectIDList == nullptr)
        return eternalState->nextUniqueID++;
    return RegisterPendingName(objectIDList->GetNext(*this, hint, focusType), focusType);
}

int32_t GUIState::GetControlID(int32_t hint, int32_t focusType, const Rectf& rect)
{
    if (objectIDList == nullptr)
        return eternalState->nextUniqueID++;
    return RegisterPendingName(objectIDList->GetNext(*this, hint, focusType, rect), focusType);
}

int32_t GUIState::GetEventType(const InputEvent& event) const
{
    const int32_t t = event.type;
    if (onGUIState.enabled == 1)
    {
        if (clipState.mouseInsideClip)
            return t;
        const bool pointerOnly = t == kGUIMouseDown || t == kGUIMouseUp || t == kGUIDragUpdated || t == kGUIDragPerform;
        return pointerOnly ? kGUIIgnore : t;
    }
    if (t == kGUIRepaint || t == kGUILayout || t == kGUIUsed)
        return t;
    return kGUIIgnore;
}

int32_t GUIState::GetEventTypeForControl(const InputEvent& event, int32_t controlID) const
{
    const int32_t hot = eternalState->hotControl;
    if (hot == 0)
        return GetEventType(event);
    const int32_t t = event.type;
    const bool enabled = onGUIState.enabled != 0;
    if (t == kGUIKeyDown || t == kGUIKeyUp || t == kGUIScrollWheel)
    {
        if (!enabled)
            return kGUIIgnore;
        return clipState.mouseInsideClip || controlID == hot || controlID == keyboardControl ? t : kGUIIgnore;
    }
    if (t >= kGUIMouseDown && t <= kGUIMouseDrag)
    {
        if (!enabled)
            return kGUIIgnore;
        return clipState.mouseInsideClip || controlID == hot ? t : kGUIIgnore;
    }
    return t;
}

void GUIState::SetMouseTooltip(const UTF16String& text)
{
    onGUIState.mouseTooltip = std::make_unique<UTF16String>(text.text, text.length);
}

void GUIState::SetKeyTooltip(const UTF16String& text)
{
    onGUIState.keyTooltip = std::make_unique<UTF16String>(text.text, text.length);
}

void GUIState::AddNamedControl(const std::string& name, int32_t id, const GUIWindow* window)
{
    if (namedControls == nullptr)
        namedControls = new NamedControlMap();
    NamedControlEntry entry;
    entry.id = id;
    entry.windowID = window != nullptr ? window->id : -1;
    (*namedControls)[name] = entry;
}

// ---- GUIFocusState ----------------------------------------------------------------------------

GUIFocusState::~GUIFocusState()
{
    delete windowState;
    delete namedControls;
}

void GUIFocusState::LoadIntoGUIState(GUIState& state)
{
    state.keyboardControl = keyboardControl;
    state.onGUIState.showKeyboardFocus = showKeyboardFocus;
    if (state.namedControls != namedControls)
    {
        delete state.namedControls;
        state.namedControls = namedControls;
    }
    if (state.windowState != windowState)
    {
        delete state.windowState;
        state.windowState = windowState;
    }
    windowState = nullptr;
}

void GUIFocusState::SaveFromGUIState(GUIState& state)
{
    keyboardControl = state.keyboardControl;
    showKeyboardFocus = state.onGUIState.showKeyboardFocus;
    if (windowState != state.windowState)
        delete windowState;
    windowState = state.windowState;
    namedControls = state.namedControls;
    state.namedControls = nullptr;
    state.windowState = nullptr;
}

void GUIFocusState::ReleaseScriptReferences()
{
    if (windowState != nullptr)
        windowState->ReleaseScriptReferences();
}

// ---- process-wide -----------------------------------------------------------------------------

void InitGUIState()
{
    CleanupGUIState();
    if (s_PersistentState == nullptr)
        s_PersistentState = new GUIPersistentState();
    s_GUIState = new GUIState();
    s_GUIState->eternalState = s_PersistentState;
}

void CleanupGUIState()
{
    delete s_GUIState;
    s_GUIState = nullptr;
}

GUIState* GetGUIStatePtr()
{
    return s_GUIState;
}

GUIState& GetGUIState()
{
    return *s_GUIState;
}

int32_t GetNextKeyboardControlID(const std::vector<ControlIDList*>& lists, bool forward)
{
    const int n = int(lists.size());
    if (n == 0)
        return 0;
    int current = -1;
    for (int i = 0; i < n; ++i)
        if (lists[size_t(i)]->hasKeyboardControl)
        {
            current = i;
            break;
        }
    if (forward)
    {
        if (current >= 0 && lists[size_t(current)]->nextKeyControl != -1)
            return lists[size_t(current)]->nextKeyControl;
        const int start = current >= 0 ? current + 1 : 0;
        for (int step = 0; step < n; ++step)
        {
            const ControlIDList* list = lists[size_t((start + step) % n)];
            if (list->firstKeyControl != -1)
                return list->firstKeyControl;
        }
        return 0;
    }
    if (current >= 0 && lists[size_t(current)]->previousKeyControl != -1)
        return lists[size_t(current)]->previousKeyControl;
    const int start = current >= 0 ? current - 1 : n - 1;
    for (int step = 0; step < n; ++step)
    {
        const ControlIDList* list = lists[size_t(((start - step) % n + n) % n)];
        if (list->lastKeyControl != -1)
            return list->lastKeyControl;
    }
    return 0;
}

void CycleKeyboardFocus(GUIState& state, const std::vector<ControlIDList*>& lists, bool forward)
{
    state.keyboardControl = GetNextKeyboardControlID(lists, forward);
}
