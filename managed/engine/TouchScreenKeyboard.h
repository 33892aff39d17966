#pragma once
// ZozezEngine.TouchScreenKeyboard: the device's on-screen keyboard as scripts open and poll
// it. Each object holds the engine's keyboard object in its first field, made by the
// constructor (which opens the keyboard) and destroyed by the finaliser; all objects share
// the one platform keyboard, so text and state read the same whichever object asks. An
// object without a native keyboard answers "" and false. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/ManagedBase.h"

namespace ZozezEngine
{
// The platform's keyboard layouts, by its numbers.
enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
};
ZZ_ENUM(TouchScreenKeyboardType);

// How the constructor hands its settings to the engine (each flag 0 or 1).
struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    ZZ_STRUCT(TouchScreenKeyboard_InternalConstructorHelperArguments);

public:
    ZZ_FIELD(uint32_t, keyboardType);
    ZZ_FIELD(uint32_t, autocorrection);
    ZZ_FIELD(uint32_t, multiline);
    ZZ_FIELD(uint32_t, secure);
    ZZ_FIELD(uint32_t, alert);
};

class TouchScreenKeyboard : public System::Object
{
    ZZ_CLASS_EX(TouchScreenKeyboard, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(void*, m_Ptr);

    // Opens the keyboard showing text (null: an empty field).
    void Ctor(System::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
              bool secure, bool alert, System::String* textPlaceholder);
    ZZ_CONSTRUCTOR(Ctor);

    // A new keyboard, opened; a null placeholder stands for the empty text.
    static TouchScreenKeyboard* Open(System::String* text,
                                     TouchScreenKeyboardType keyboardType = TouchScreenKeyboardType::Default,
                                     bool autocorrection = true, bool multiline = false, bool secure = false,
                                     bool alert = false, System::String* textPlaceholder = nullptr);
    ZZ_METHOD(Open);
    ZZ_DEFAULT_VALUE(1, "TouchScreenKeyboardType.Default");
    ZZ_DEFAULT_VALUE(2, "true");
    ZZ_DEFAULT_VALUE(3, "false");
    ZZ_DEFAULT_VALUE(4, "false");
    ZZ_DEFAULT_VALUE(5, "false");
    ZZ_DEFAULT_VALUE(6, "\"\"");
    // The shorter managed forms: secure false unless given, alert false, no placeholder.
    static TouchScreenKeyboard* OpenWithoutSecure(System::String* text, TouchScreenKeyboardType keyboardType,
                                                  bool autocorrection, bool multiline)
    {
        return Open(text, keyboardType, autocorrection, multiline);
    }
    ZZ_METHOD_NAMED("Open", OpenWithoutSecure);
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    static TouchScreenKeyboard* OpenWithoutAlert(System::String* text, TouchScreenKeyboardType keyboardType,
                                                 bool autocorrection, bool multiline, bool secure)
    {
        return Open(text, keyboardType, autocorrection, multiline, secure);
    }
    ZZ_METHOD_NAMED("Open", OpenWithoutAlert);
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);

    void
    TouchScreenKeyboard_InternalConstructorHelper(TouchScreenKeyboard_InternalConstructorHelperArguments* arguments,
                                                  System::String* text, System::String* textPlaceholder);
    ZZ_METHOD(TouchScreenKeyboard_InternalConstructorHelper);
    // Frees the native keyboard (the platform keyboard stays as it is).
    void Destroy();
    ZZ_METHOD(Destroy);

    System::String* get_text();
    ZZ_METHOD(get_text);
    void set_text(System::String* value);
    ZZ_METHOD(set_text);
    // Only the system keyboard shows, without the text field over the game.
    static void set_hideInput(bool value);
    ZZ_METHOD(set_hideInput);
    bool get_active();
    ZZ_METHOD(get_active);
    // True reopens the keyboard with this object's settings and an empty field.
    void set_active(bool value);
    ZZ_METHOD(set_active);
    bool get_done();
    ZZ_METHOD(get_done);
    bool get_wasCanceled();
    ZZ_METHOD(get_wasCanceled);

    static void ZzFinalize(System::Object* object);
};
} // namespace ZozezEngine

namespace Managed
{
struct Image;
}
// Registers the keyboard class and its argument record in the engine's assembly.
void RegisterTouchScreenKeyboardClasses(Managed::Image* image);
