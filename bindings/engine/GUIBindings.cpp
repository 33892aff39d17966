// Internal calls of the immediate-mode GUI (GUI, GUILayoutUtility, GUIUtility) and of the
// records managed GUI objects own (GUIStyle, GUIStyleState), plus the hooks through which the
// native GUI calls back into scripts. Style handles passed as plain pointers are checked
// against the styles made by "GUIStyle::Init", and record indexes against their ranges, so a
// wrong handle raises instead of reading memory. Main thread.

#include "bindings/engine/BindingConventions.h"
#include "bindings/engine/EngineBindings.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Platform/UserAuthorizationManager.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "platform/runtime/ObjectLayout.h"
#include "platform/runtime/Strings.h"

#include <string>
#include <unordered_set>
#include <utility>

namespace
{
// The fields of a script GUIContent after its header: text, image, tooltip.
struct ScriptGUIContentFields
{
    ScriptingStringPtr text;
    ScriptingObjectPtr image;
    ScriptingStringPtr tooltip;
};

std::unordered_set<const GUIStyle*>& LiveStyles()
{
    static std::unordered_set<const GUIStyle*> styles;
    return styles;
}

std::string& CopyBuffer()
{
    static std::string buffer;
    return buffer;
}

void** HandleSlot(ScriptingObjectPtr self)
{
    return reinterpret_cast<void**>(reinterpret_cast<char*>(self) + Managed::kNativeHandleOffset);
}

template <class T> T& GuardedRecord(ScriptingObjectPtr self)
{
    if (self == nullptr || *HandleSlot(self) == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<T*>(*HandleSlot(self));
}

GUIStyle& StyleFromHandle(void* handle)
{
    auto* style = static_cast<GUIStyle*>(handle);
    if (style == nullptr || LiveStyles().count(style) == 0)
        RaiseArgumentException("The style handle does not name a live GUIStyle.");
    return *style;
}

// Points target at the script string's characters, which outlive the GUI call that reads
// them; what target owned before is freed. Controls copy what they keep (window titles).
void BorrowInto(UTF16String& target, ScriptingStringPtr string)
{
    auto* managed = reinterpret_cast<System::String*>(string);
    UTF16String borrowed =
        managed != nullptr ? UTF16String::Borrow(reinterpret_cast<const uint16_t*>(managed->Chars()), managed->Length())
                           : UTF16String();
    std::swap(target.text, borrowed.text);
    std::swap(target.length, borrowed.length);
    std::swap(target.owns, borrowed.owns);
}

GUIContent& TempContent()
{
    static GUIContent content;
    return content;
}

// The script content into the one temporary native content every GUI call reuses.
GUIContent& GetTempGUIContent(ScriptingObjectPtr scriptContent)
{
    GUIContent& content = TempContent();
    if (scriptContent == nullptr)
    {
        ZZ_LOG_WARNING("GUIContent is null. Use GUIContent.none.");
        BorrowInto(content.text, nullptr);
        BorrowInto(content.tooltip, nullptr);
        content.image = 0;
        return content;
    }
    const auto* fields = reinterpret_cast<const ScriptGUIContentFields*>(reinterpret_cast<const char*>(scriptContent) +
                                                                         Managed::kNativeHandleOffset);
    BorrowInto(content.text, fields->text);
    BorrowInto(content.tooltip, fields->tooltip);
    Texture* image = ScriptingObjectToNative<Texture>(fields->image);
    content.image = image != nullptr ? image->GetInstanceID() : 0;
    return content;
}

// Outside a GUI pass the controls have no event to work on.
GUIState* ActiveGUIState()
{
    return GetGUIStatePtr();
}

// ---- GUI --------------------------------------------------------------------------------------

void GUI_CUSTOM_INTERNAL_get_color(ColorRGBAf* out)
{
    if (GUIState* state = ActiveGUIState())
        *out = state->onGUIState.color;
}

void GUI_CUSTOM_INTERNAL_set_color(const ColorRGBAf* value)
{
    if (GUIState* state = ActiveGUIState())
        state->onGUIState.color = *value;
}

void GUI_CUSTOM_INTERNAL_set_backgroundColor(const ColorRGBAf* value)
{
    if (GUIState* state = ActiveGUIState())
        state->onGUIState.backgroundColor = *value;
}

void GUI_Set_Custom_PropChanged(bool value)
{
    if (GUIState* state = ActiveGUIState())
        state->onGUIState.changed = value ? 1 : 0;
}

void GUI_Set_Custom_PropEnabled(bool value)
{
    if (GUIState* state = ActiveGUIState())
        state->onGUIState.enabled = value ? 1 : 0;
}

void GUI_CUSTOM_INTERNAL_CALL_DoLabel(const Rectf* rect, ScriptingObjectPtr content, void* style)
{
    const GUIStyle& native = StyleFromHandle(style);
    if (GUIState* state = ActiveGUIState())
        DoLabel(*state, *rect, GetTempGUIContent(content), native);
}

bool GUI_CUSTOM_INTERNAL_CALL_DoButton(const Rectf* rect, ScriptingObjectPtr content, void* style)
{
    const GUIStyle& native = StyleFromHandle(style);
    GUIState* state = ActiveGUIState();
    return state != nullptr && DoButton(*state, *rect, GetTempGUIContent(content), native);
}

Rectf DoScriptWindow(int32_t id, const Rectf* rect, ScriptingObjectPtr func, ScriptingObjectPtr title,
                     ScriptingObjectPtr style, ScriptingObjectPtr skin, bool forceRect, bool modal)
{
    GUIState* state = ActiveGUIState();
    if (state == nullptr)
        return *rect;
    return DoWindow(*state, id, *rect, func, GetTempGUIContent(title), style, skin, forceRect, modal);
}

Rectf GUI_CUSTOM_INTERNAL_CALL_DoModalWindow(int32_t id, const Rectf* rect, ScriptingObjectPtr func,
                                             ScriptingObjectPtr title, ScriptingObjectPtr style,
                                             ScriptingObjectPtr skin)
{
    return DoScriptWindow(id, rect, func, title, style, skin, true, true);
}

Rectf GUI_CUSTOM_INTERNAL_CALL_DoWindow(int32_t id, const Rectf* rect, ScriptingObjectPtr func,
                                        ScriptingObjectPtr title, ScriptingObjectPtr style, ScriptingObjectPtr skin,
                                        bool forceRect)
{
    return DoScriptWindow(id, rect, func, title, style, skin, forceRect, false);
}

// ---- GUILayoutUtility and GUIUtility ------------------------------------------------------------

Rectf GUILayoutUtility_CUSTOM_Internal_GetWindowRect(int32_t id)
{
    GUIState* state = ActiveGUIState();
    return state != nullptr ? GetWindowRect(*state, id) : Rectf();
}

void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow(int32_t id, const Rectf* rect)
{
    if (GUIState* state = ActiveGUIState())
        MoveWindow(*state, id, *rect);
}

int32_t GUIUtility_CUSTOM_GetControlID(int32_t hint, int32_t focusType)
{
    GUIState* state = ActiveGUIState();
    return state != nullptr ? state->GetControlID(hint, focusType) : 0;
}

void GUIUtility_CUSTOM_Internal_SetHotControl(int32_t control)
{
    if (GUIState* state = ActiveGUIState())
        state->eternalState->hotControl = control;
}

int32_t GUIUtility_Get_Custom_PropKeyboardControl()
{
    GUIState* state = ActiveGUIState();
    return state != nullptr ? state->keyboardControl : 0;
}

void GUIUtility_Set_Custom_PropKeyboardControl(int32_t control)
{
    if (GUIState* state = ActiveGUIState())
        state->keyboardControl = control;
}

void GUIUtility_Set_Custom_PropSystemCopyBuffer(ScriptingStringPtr value)
{
    CopyBuffer() = value != nullptr ? MonoStringToCpp(value) : std::string();
}

int32_t GUIUtility_CUSTOM_Internal_GetGUIDepth()
{
    GUIState* state = ActiveGUIState();
    return state != nullptr ? state->onGUIDepth : 0;
}

// ---- GUIStyleState ------------------------------------------------------------------------------

void GUIStyleState_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    delete static_cast<GUIStyleState*>(*HandleSlot(self));
    *HandleSlot(self) = nullptr;
}

void GUIStyleState_CUSTOM_SetBackgroundInternal(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    GUIStyleState& state = GuardedRecord<GUIStyleState>(self);
    Texture2D* native = ScriptingObjectToNative<Texture2D>(texture);
    state.m_Background = native != nullptr ? native->GetInstanceID() : 0;
}

// ---- GUIStyle ---------------------------------------------------------------------------------

void GUIStyle_CUSTOM_Init(ScriptingObjectPtr self)
{
    auto* style = new GUIStyle();
    LiveStyles().insert(style);
    *HandleSlot(ScriptingNullCheck(self)) = style;
}

void GUIStyle_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    auto* style = static_cast<GUIStyle*>(*HandleSlot(self));
    if (style == nullptr)
        return;
    LiveStyles().erase(style);
    delete style;
    *HandleSlot(self) = nullptr;
}

GUIStyle& Style(ScriptingObjectPtr self)
{
    return GuardedRecord<GUIStyle>(self);
}

void GUIStyle_Set_Custom_PropName(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    const std::string name = value != nullptr ? MonoStringToCpp(value) : std::string();
    Style(self).m_Name.assign(name.c_str(), name.size());
}

void* GUIStyle_CUSTOM_GetStyleStatePtr(ScriptingObjectPtr self, int32_t index)
{
    GUIStyleState* state = Style(self).GetStyleStateByIndex(index);
    if (state == nullptr)
        RaiseIndexOutOfRangeException("Style state index %d is outside 0 to 7.", index);
    return state;
}

void* GUIStyle_CUSTOM_GetRectOffsetPtr(ScriptingObjectPtr self, int32_t index)
{
    RectOffset* offset = Style(self).GetRectOffsetByIndex(index);
    if (offset == nullptr)
        RaiseIndexOutOfRangeException("Rect offset index %d is outside 0 to 3.", index);
    return offset;
}

ScriptingObjectPtr GUIStyle_CUSTOM_GetFontInternal(ScriptingObjectPtr self)
{
    PPtr<Font> font;
    font.SetInstanceID(Style(self).m_Font);
    return ScriptingWrapperFor(font.Get());
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2(void* handle, const Rectf* rect, ScriptingObjectPtr content,
                                                  int32_t controlID, bool on)
{
    const GUIStyle& style = StyleFromHandle(handle);
    if (GUIState* state = ActiveGUIState())
        style.Draw(*state, *rect, GetTempGUIContent(content), controlID, on);
}

void Event_CUSTOM_Internal_SetNativeEvent(void* pointer)
{
    if (GUIState* state = ActiveGUIState())
        state->SetEventPointer(static_cast<InputEvent*>(pointer));
}

// ---- calls from the native GUI into scripts -----------------------------------------------------

const CommonScriptingClasses* Common()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

void MakeMasterEventCurrent()
{
    const CommonScriptingClasses* common = Common();
    if (common == nullptr || !common->makeMasterEventCurrent)
        return;
    ScriptingInvocation invocation(common->makeMasterEventCurrent);
    invocation.Invoke();
}

ScriptingExceptionPtr CallWindowFunction(GUIWindow& window, GUIState&)
{
    const CommonScriptingClasses* common = Common();
    if (common == nullptr || !common->callWindowDelegate || !window.HasWindowFunction())
        return nullptr;
    ScriptingInvocation invocation(common->callWindowDelegate);
    invocation.logException = false;
    invocation.arguments.AddObject(scripting_gchandle_get_target(window.windowFunction));
    invocation.arguments.AddInt(window.id);
    invocation.arguments.AddObject(window.skin != 0 ? scripting_gchandle_get_target(window.skin) : nullptr);
    invocation.arguments.AddInt(window.forceRect ? 1 : 0);
    invocation.arguments.AddFloat(window.rect.width);
    invocation.arguments.AddFloat(window.rect.height);
    invocation.arguments.AddObject(window.style != 0 ? scripting_gchandle_get_target(window.style) : nullptr);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception;
}

bool EndGUIFromException(ScriptingExceptionPtr exception)
{
    ScriptingInvocation invocation(kEngineAssemblyFileName, "ZozezEngine", "GUIUtility", "EndGUIFromException");
    if (!invocation.method)
        return false;
    invocation.arguments.AddObject(exception);
    return invocation.InvokeReturningBool();
}

void LogWindowException(ScriptingExceptionPtr exception)
{
    LogScriptingException(exception, 0, nullptr);
}

void ForgetLayoutCache(int32_t instanceID)
{
    ScriptingInvocation invocation(kEngineAssemblyFileName, "ZozezEngine", "GUILayoutUtility", "Internal_ForgetCache");
    if (!invocation.method)
        return;
    invocation.arguments.AddInt(instanceID);
    invocation.Invoke();
}

// ---- the user-authorization dialog's game object ------------------------------------------------

int CreateDialogGameObject(const char* name, const char* const* componentClassNames)
{
    Zozez::GameObject* gameObject = CreateGameObject(name, static_cast<const char*>(nullptr), nullptr);
    if (gameObject == nullptr)
        return 0;
    const CommonScriptingClasses* common = Common();
    for (const char* const* component = componentClassNames; *component != nullptr; ++component)
    {
        std::string error;
        if (AddComponentByName(*gameObject, *component, &error) != nullptr)
            continue;
        // Engine scripts have no script asset: find the class in the engine's assembly.
        ScriptingClassPtr klass =
            common != nullptr && common->guiStyle != nullptr
                ? scripting_class_from_name(scripting_class_get_image(common->guiStyle), "ZozezEngine", *component)
                : nullptr;
        if (klass == nullptr || AddComponent(*gameObject, kClassIDMonoBehaviour, klass, &error) == nullptr)
            ZZ_LOG_ERROR("The dialog's component %s could not be added: %s", *component, error.c_str());
    }
    return gameObject->GetInstanceID();
}

void DestroyDialogObject(int instanceID)
{
    if (Object* object = Object::IDToPointer(instanceID))
        DestroyObjectHighLevel(object);
}

void* QueryDialogComponentExact(int instanceID, int classID)
{
    auto* gameObject = dynamic_cast<Zozez::GameObject*>(Object::IDToPointer(instanceID));
    return gameObject != nullptr ? gameObject->QueryComponentExact(classID) : nullptr;
}

void DispatchScriptMouseEvents(bool guiUsedMouse)
{
    const CommonScriptingClasses* common = Common();
    if (common == nullptr || !common->doSendMouseEvents)
        return;
    ScriptingInvocation invocation(common->doSendMouseEvents);
    invocation.arguments.AddInt(guiUsedMouse ? 1 : 0);
    invocation.arguments.AddInt(1);
    invocation.Invoke();
}
} // namespace

void InstallGUIScriptHooks()
{
    GUIScriptHooks& script = GetGUIScriptHooks();
    script.makeMasterEventCurrent = &MakeMasterEventCurrent;
    script.forgetLayoutCache = &ForgetLayoutCache;
    GUIWindowHooks& windows = GetGUIWindowHooks();
    windows.callWindowFunction = &CallWindowFunction;
    windows.endGUIFromException = &EndGUIFromException;
    windows.logException = &LogWindowException;
    GetPlayerServices().dispatchScriptMouseEvents = &DispatchScriptMouseEvents;
    UserAuthorizationObjectHooks objects;
    objects.createGameObject = &CreateDialogGameObject;
    objects.destroyObject = &DestroyDialogObject;
    objects.queryComponentExact = &QueryDialogComponentExact;
    RegisterUserAuthorizationObjectHooks(objects);
    RegisterGUIStyleFieldTransfer();
}

#include "bindings/engine/GUICalls.inc"
