/*
 * Opens, polls and frees the on-screen keyboard on behalf of scripts. Open allocates an object and
 * runs Ctor, which packs the settings into a record of five 32-bit values and hands it to the
 * engine with the two strings. The calls that take the object pass this, so the engine can reach
 * its native side through m_Ptr. An explicit Destroy and the finaliser free the native keyboard
 * through two different engine calls.
 */
#include "managed/engine/TouchScreenKeyboard.h"

#include "managed/engine/calls/TouchScreenKeyboardCalls.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(TouchScreenKeyboard, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the keyboard object from the first field");
ZZ_OFFSETOF_END
static_assert(sizeof(TouchScreenKeyboard_InternalConstructorHelperArguments) == 5 * sizeof(uint32_t),
              "the engine reads five 32-bit values");

// The record is a local, so its address is good only until the helper returns. A null
// textPlaceholder is passed on as it is here; only Open replaces it.
void TouchScreenKeyboard::Ctor(System::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                               bool multiline, bool secure, bool alert, System::String* textPlaceholder)
{
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments;
    arguments.keyboardType = static_cast<uint32_t>(keyboardType);
    // Written as exactly 1 or 0 in a full 32-bit slot, the width the size assertion above fixes
    // for the engine's side.
    arguments.autocorrection = autocorrection ? 1u : 0u;
    arguments.multiline = multiline ? 1u : 0u;
    arguments.secure = secure ? 1u : 0u;
    arguments.alert = alert ? 1u : 0u;
    TouchScreenKeyboard_InternalConstructorHelper(&arguments, text, textPlaceholder);
}

TouchScreenKeyboard* TouchScreenKeyboard::Open(System::String* text, TouchScreenKeyboardType keyboardType,
                                               bool autocorrection, bool multiline, bool secure, bool alert,
                                               System::String* textPlaceholder)
{
    TouchScreenKeyboard* keyboard = Managed::New<TouchScreenKeyboard>();
    keyboard->Ctor(text, keyboardType, autocorrection, multiline, secure, alert,
                   textPlaceholder != nullptr ? textPlaceholder : Managed::EmptyString());
    return keyboard;
}

void TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(
    TouchScreenKeyboard_InternalConstructorHelperArguments* arguments, System::String* text,
    System::String* textPlaceholder)
{
    Calls::TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper(this, arguments, text, textPlaceholder);
}

void TouchScreenKeyboard::Destroy()
{
    Calls::TouchScreenKeyboard_Destroy(this);
}

System::String* TouchScreenKeyboard::get_text()
{
    return Calls::TouchScreenKeyboard_get_text(this);
}

void TouchScreenKeyboard::set_text(System::String* value)
{
    Calls::TouchScreenKeyboard_set_text(this, value);
}

// Static, and no object goes with the call: the setting belongs to no single keyboard object.
void TouchScreenKeyboard::set_hideInput(bool value)
{
    Calls::TouchScreenKeyboard_set_hideInput(value);
}

bool TouchScreenKeyboard::get_active()
{
    return Calls::TouchScreenKeyboard_get_active(this);
}

void TouchScreenKeyboard::set_active(bool value)
{
    Calls::TouchScreenKeyboard_set_active(this, value);
}

bool TouchScreenKeyboard::get_done()
{
    return Calls::TouchScreenKeyboard_get_done(this);
}

bool TouchScreenKeyboard::get_wasCanceled()
{
    return Calls::TouchScreenKeyboard_get_wasCanceled(this);
}

// Takes the base type, so the cast relies on being called for keyboard objects only. A null m_Ptr
// means there is no native keyboard to free, and the engine call is skipped.
void TouchScreenKeyboard::ZzFinalize(System::Object* object)
{
    auto* keyboard = static_cast<TouchScreenKeyboard*>(object);
    if (keyboard->m_Ptr != nullptr)
        Calls::TouchScreenKeyboard_Destroy_IfRegistered(keyboard);
}
} // namespace ZozezEngine

void RegisterTouchScreenKeyboardClasses(Managed::Image* image)
{
    Managed::RegisterClass<ZozezEngine::TouchScreenKeyboard_InternalConstructorHelperArguments>(image);
    Managed::RegisterClass<ZozezEngine::TouchScreenKeyboard>(image);
}
