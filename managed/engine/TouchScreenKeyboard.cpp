#include "managed/engine/TouchScreenKeyboard.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(TouchScreenKeyboard, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the keyboard object from the first field");
ZZ_OFFSETOF_END
static_assert(sizeof(TouchScreenKeyboard_InternalConstructorHelperArguments) == 5 * sizeof(uint32_t),
              "the engine reads five 32-bit values");

namespace
{
constexpr const char* kKeyboardDestroyInternalCall = "ZozezEngine.TouchScreenKeyboard::Destroy()";
} // namespace

void TouchScreenKeyboard::Ctor(System::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                               bool multiline, bool secure, bool alert, System::String* textPlaceholder)
{
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments;
    arguments.keyboardType = static_cast<uint32_t>(keyboardType);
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
    using Fn = void (*)(TouchScreenKeyboard*, TouchScreenKeyboard_InternalConstructorHelperArguments*, System::String*,
                        System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper("
                       "ZozezEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,"
                       "System.String)")
    (this, arguments, text, textPlaceholder);
}

void TouchScreenKeyboard::Destroy()
{
    using Fn = void (*)(TouchScreenKeyboard*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.TouchScreenKeyboard::Destroy()")(this);
}

System::String* TouchScreenKeyboard::get_text()
{
    using Fn = System::String* (*)(TouchScreenKeyboard*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.TouchScreenKeyboard::get_text()")(this);
}

void TouchScreenKeyboard::set_text(System::String* value)
{
    using Fn = void (*)(TouchScreenKeyboard*, System::String*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.TouchScreenKeyboard::set_text(System.String)")(this, value);
}

void TouchScreenKeyboard::set_hideInput(bool value)
{
    using Fn = void (*)(bool);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)")(value);
}

bool TouchScreenKeyboard::get_active()
{
    using Fn = bool (*)(TouchScreenKeyboard*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.TouchScreenKeyboard::get_active()")(this);
}

void TouchScreenKeyboard::set_active(bool value)
{
    using Fn = void (*)(TouchScreenKeyboard*, bool);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.TouchScreenKeyboard::set_active(System.Boolean)")(this, value);
}

bool TouchScreenKeyboard::get_done()
{
    using Fn = bool (*)(TouchScreenKeyboard*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.TouchScreenKeyboard::get_done()")(this);
}

bool TouchScreenKeyboard::get_wasCanceled()
{
    using Fn = bool (*)(TouchScreenKeyboard*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.TouchScreenKeyboard::get_wasCanceled()")(this);
}

void TouchScreenKeyboard::ZzFinalize(System::Object* object)
{
    using Fn = void (*)(System::Object*);
    auto destroy = reinterpret_cast<Fn>(Managed::ResolveInternalCall(kKeyboardDestroyInternalCall));
    if (destroy != nullptr && static_cast<TouchScreenKeyboard*>(object)->m_Ptr != nullptr)
        destroy(object);
}
} // namespace ZozezEngine

void RegisterTouchScreenKeyboardClasses(Managed::Image* image)
{
    Managed::RegisterClass<ZozezEngine::TouchScreenKeyboard_InternalConstructorHelperArguments>(image);
    Managed::RegisterClass<ZozezEngine::TouchScreenKeyboard>(image);
}
