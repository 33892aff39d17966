// Internal calls of ZozezEngine.TouchScreenKeyboard: the engine's keyboard object a managed
// keyboard holds in its first field. Every call but the constructing one answers false or ""
// and changes nothing when the managed keyboard or its keyboard object is missing (never
// opened, or destroyed). Main thread.

#include "bindings/engine/BindingConventions.h"

#include "foundation/Allocator/MemoryManager.h"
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

namespace
{
// Opens a new keyboard object for the managed keyboard; a null text opens an empty field.
void ConstructKeyboard(ScriptingObjectPtr self, ScriptingStringPtr text, int32_t keyboardType, bool autocorrection,
                       bool multiline, bool secure, bool alert, ScriptingStringPtr placeholder)
{
    ScriptingNullCheck(self);
    const std::string initial = MonoStringToCpp(text);
    const std::string placeholderText = MonoStringToCpp(placeholder);
    // Constructing again replaces the keyboard object rather than leaking it.
    DestroyKeyboard(self);
    KeyboardSlot(self) = ZZ_NEW(TouchScreenKeyboard, kMemDefault)(text != nullptr ? initial.c_str() : nullptr,
                                                                  keyboardType, autocorrection, multiline, secure,
                                                                  alert, placeholderText.c_str());
}
} // namespace

void TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper(ScriptingObjectPtr self,
                                                                              const KeyboardArguments* arguments,
                                                                              ScriptingStringPtr text,
                                                                              ScriptingStringPtr placeholder)
{
    ScriptingNullCheck(self);
    ScriptingNullCheck(arguments);
    ConstructKeyboard(self, text, static_cast<int32_t>(arguments->keyboardType), arguments->autocorrection != 0,
                      arguments->multiline != 0, arguments->secure != 0, arguments->alert != 0, placeholder);
}

// The same construction with the arguments one by one, as the engine's keyboard call names it.
void TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstruct(ScriptingObjectPtr self, ScriptingStringPtr text,
                                                                      int32_t keyboardType, bool autocorrection,
                                                                      bool multiline, bool secure, bool alert,
                                                                      ScriptingStringPtr placeholder)
{
    ConstructKeyboard(self, text, keyboardType, autocorrection, multiline, secure, alert, placeholder);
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

#include "bindings/engine/TouchScreenKeyboardCalls.inc"
