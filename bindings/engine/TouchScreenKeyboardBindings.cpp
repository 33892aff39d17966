// Internal calls of ZozezEngine.TouchScreenKeyboard: the engine's keyboard object a managed
// keyboard holds in its first field. Every call but the constructing one answers false or ""
// and changes nothing when the managed keyboard or its keyboard object is missing (never
// opened, or destroyed). Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Player/TouchScreenKeyboard.h"
#include "platform/runtime/ObjectLayout.h"

#include <cstdint>
#include <string>

namespace
{
// The constructor's argument record: keyboard type, autocorrection, multiline, secure, alert.
struct KeyboardArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

TouchScreenKeyboard*& KeyboardSlot(ScriptingObjectPtr self)
{
    return reinterpret_cast<TouchScreenKeyboard*&>(static_cast<Managed::NativeHandleData*>(self)->m_Ptr);
}

TouchScreenKeyboard* KeyboardOf(ScriptingObjectPtr self)
{
    return self != nullptr ? KeyboardSlot(self) : nullptr;
}

void DestroyKeyboard(ScriptingObjectPtr self)
{
    TouchScreenKeyboard*& slot = KeyboardSlot(self);
    if (slot == nullptr)
        return;
    ZZ_DELETE(slot, kMemDefault);
    slot = nullptr;
}

void TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper(ScriptingObjectPtr self,
                                                                              const KeyboardArguments* arguments,
                                                                              ScriptingStringPtr text,
                                                                              ScriptingStringPtr placeholder)
{
    ScriptingNullCheck(self);
    ScriptingNullCheck(arguments);
    // A null text opens an empty field.
    const std::string initial = MonoStringToCpp(text);
    const std::string placeholderText = MonoStringToCpp(placeholder);
    // Constructing again replaces the keyboard object rather than leaking it.
    DestroyKeyboard(self);
    KeyboardSlot(self) = ZZ_NEW(TouchScreenKeyboard, kMemDefault)(
        text != nullptr ? initial.c_str() : nullptr, static_cast<int32_t>(arguments->keyboardType),
        arguments->autocorrection != 0, arguments->multiline != 0, arguments->secure != 0, arguments->alert != 0,
        placeholderText.c_str());
}

void TouchScreenKeyboard_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    if (self != nullptr)
        DestroyKeyboard(self);
}

ScriptingStringPtr TouchScreenKeyboard_Get_Custom_PropText(ScriptingObjectPtr self)
{
    const TouchScreenKeyboard* keyboard = KeyboardOf(self);
    return scripting_string_new(keyboard != nullptr ? keyboard->GetText().c_str() : "");
}

void TouchScreenKeyboard_Set_Custom_PropText(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    if (TouchScreenKeyboard* keyboard = KeyboardOf(self))
        keyboard->SetText(MonoStringToCpp(value).c_str());
}

void TouchScreenKeyboard_Set_Custom_PropHideInput(bool value)
{
    TouchScreenKeyboard::SetInputHidden(value);
}

bool TouchScreenKeyboard_Get_Custom_PropActive(ScriptingObjectPtr self)
{
    const TouchScreenKeyboard* keyboard = KeyboardOf(self);
    return keyboard != nullptr && keyboard->IsActive();
}

void TouchScreenKeyboard_Set_Custom_PropActive(ScriptingObjectPtr self, bool value)
{
    if (TouchScreenKeyboard* keyboard = KeyboardOf(self))
        keyboard->SetActive(value);
}

bool TouchScreenKeyboard_Get_Custom_PropDone(ScriptingObjectPtr self)
{
    const TouchScreenKeyboard* keyboard = KeyboardOf(self);
    return keyboard != nullptr && keyboard->IsDone();
}

bool TouchScreenKeyboard_Get_Custom_PropWasCanceled(ScriptingObjectPtr self)
{
    const TouchScreenKeyboard* keyboard = KeyboardOf(self);
    return keyboard != nullptr && keyboard->WasCanceled();
}
} // namespace

#define ZZ_TOUCHSCREENKEYBOARD_INTERNAL_CALLS(X)                                                                       \
    X("ZozezEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",                                \
      TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper)                                        \
    X("ZozezEngine.TouchScreenKeyboard::Destroy", TouchScreenKeyboard_CUSTOM_Destroy)                                  \
    X("ZozezEngine.TouchScreenKeyboard::get_text", TouchScreenKeyboard_Get_Custom_PropText)                            \
    X("ZozezEngine.TouchScreenKeyboard::set_text", TouchScreenKeyboard_Set_Custom_PropText)                            \
    X("ZozezEngine.TouchScreenKeyboard::set_hideInput", TouchScreenKeyboard_Set_Custom_PropHideInput)                  \
    X("ZozezEngine.TouchScreenKeyboard::get_active", TouchScreenKeyboard_Get_Custom_PropActive)                        \
    X("ZozezEngine.TouchScreenKeyboard::set_active", TouchScreenKeyboard_Set_Custom_PropActive)                        \
    X("ZozezEngine.TouchScreenKeyboard::get_done", TouchScreenKeyboard_Get_Custom_PropDone)                            \
    X("ZozezEngine.TouchScreenKeyboard::get_wasCanceled", TouchScreenKeyboard_Get_Custom_PropWasCanceled)
ZZ_INTERNAL_CALL_AREA(TouchScreenKeyboard, ZZ_TOUCHSCREENKEYBOARD_INTERNAL_CALLS)
