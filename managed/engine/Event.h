#pragma once
// ZozezEngine.Event: one input event of the immediate-mode GUI, a view of the engine's
// native event record (first field). An event made by its constructor owns its record and
// frees it in its finaliser; the GUI's own classes (layout, controls) live elsewhere.
// Main thread.

#include "managed/engine/GUIStyle.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Vector2.h"

namespace ZozezEngine
{
enum class EventType : int32_t
{
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    Ignore = 11,
    Used = 12,
    ValidateCommand = 13,
    ExecuteCommand = 14,
};
ZZ_ENUM(EventType);

// The modifier bits of an event.
enum class EventModifiers : int32_t
{
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
    Numeric = 16,
    CapsLock = 32,
    FunctionKey = 64,
};
ZZ_ENUM(EventModifiers);

class Event : public System::Object
{
    ZZ_CLASS_EX(Event, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(void*, m_Ptr);
    // Set for events whose record was made for them (freed by the finaliser).
    ZZ_PRIVATE_FIELD(bool, m_OwnsRecord);

    // A new native event of type Ignore.
    void Ctor()
    {
        Init();
        m_OwnsRecord = true;
    }
    ZZ_CONSTRUCTOR(Ctor);
    // A copy of the other event's record (its command name copied too); a null event
    // raises ArgumentException.
    void CtorCopy(Event* other);
    ZZ_METHOD_NAMED(".ctor", CtorCopy);
    static Event* New();

    void Init();
    ZZ_METHOD(Init);
    void Cleanup();
    ZZ_METHOD(Cleanup);
    void InitCopy(Event* other);
    ZZ_METHOD(InitCopy);
    void InitPtr(void* ptr);
    ZZ_METHOD(InitPtr);

    EventType get_rawType();
    ZZ_METHOD(get_rawType);
    // The type as the GUI state filters it.
    EventType get_type();
    ZZ_METHOD(get_type);
    void set_type(EventType value);
    ZZ_METHOD(set_type);
    EventType GetTypeForControl(int32_t controlID);
    ZZ_METHOD(GetTypeForControl);
    Vector2 get_mousePosition();
    ZZ_METHOD(get_mousePosition);
    void set_mousePosition(Vector2 value);
    ZZ_METHOD(set_mousePosition);
    Vector2 get_delta();
    ZZ_METHOD(get_delta);
    void set_delta(Vector2 value);
    ZZ_METHOD(set_delta);
    int32_t get_button();
    ZZ_METHOD(get_button);
    void set_button(int32_t value);
    ZZ_METHOD(set_button);
    int32_t get_modifiers();
    ZZ_METHOD(get_modifiers);
    void set_modifiers(int32_t value);
    ZZ_METHOD(set_modifiers);
    float get_pressure();
    ZZ_METHOD(get_pressure);
    void set_pressure(float value);
    ZZ_METHOD(set_pressure);
    int32_t get_clickCount();
    ZZ_METHOD(get_clickCount);
    void set_clickCount(int32_t value);
    ZZ_METHOD(set_clickCount);
    char16_t get_character();
    ZZ_METHOD(get_character);
    void set_character(char16_t value);
    ZZ_METHOD(set_character);
    int32_t get_keyCode();
    ZZ_METHOD(get_keyCode);
    void set_keyCode(int32_t value);
    ZZ_METHOD(set_keyCode);
    System::String* get_commandName();
    ZZ_METHOD(get_commandName);
    // Changes nothing: the engine keeps command names of its own events only.
    void set_commandName(System::String* value);
    ZZ_METHOD(set_commandName);
    // Marks the event used (type 12).
    void Use();
    ZZ_METHOD(Use);

    // One modifier bit each; a setter changes only its own bit.
    bool get_shift() { return HasModifier(EventModifiers::Shift); }
    ZZ_METHOD(get_shift);
    void set_shift(bool value) { SetModifier(EventModifiers::Shift, value); }
    ZZ_METHOD(set_shift);
    bool get_control() { return HasModifier(EventModifiers::Control); }
    ZZ_METHOD(get_control);
    void set_control(bool value) { SetModifier(EventModifiers::Control, value); }
    ZZ_METHOD(set_control);
    bool get_alt() { return HasModifier(EventModifiers::Alt); }
    ZZ_METHOD(get_alt);
    void set_alt(bool value) { SetModifier(EventModifiers::Alt, value); }
    ZZ_METHOD(set_alt);
    bool get_command() { return HasModifier(EventModifiers::Command); }
    ZZ_METHOD(get_command);
    void set_command(bool value) { SetModifier(EventModifiers::Command, value); }
    ZZ_METHOD(set_command);
    bool get_numeric() { return HasModifier(EventModifiers::Numeric); }
    ZZ_METHOD(get_numeric);
    void set_numeric(bool value) { SetModifier(EventModifiers::Numeric, value); }
    ZZ_METHOD(set_numeric);
    bool get_capsLock() { return HasModifier(EventModifiers::CapsLock); }
    ZZ_METHOD(get_capsLock);
    void set_capsLock(bool value) { SetModifier(EventModifiers::CapsLock, value); }
    ZZ_METHOD(set_capsLock);
    bool get_functionKey() { return HasModifier(EventModifiers::FunctionKey); }
    ZZ_METHOD(get_functionKey);
    // Key down or key up.
    bool get_isKey();
    ZZ_METHOD(get_isKey);
    // One of the four mouse types.
    bool get_isMouse();
    ZZ_METHOD(get_isMouse);

    // A key-down event from a key text: modifier prefixes ("#" shift, "^" control, "&" alt,
    // "%" command) and a key name (a key word, one character or a KeyCode name in any case).
    // An unknown name is logged as an error and leaves key code 0.
    static Event* KeyboardEvent(System::String* key);
    ZZ_METHOD(KeyboardEvent);
    // Key events hash their key code, mouse events their position, both with the modifiers.
    int32_t GetHashCode();
    ZZ_METHOD(GetHashCode);
    // Same type and modifiers, and the same key code (key events) or a position within the
    // vector tolerance (mouse events); other types only equal themselves.
    bool Equals(System::Object* other);
    ZZ_METHOD(Equals);
    System::String* ToString();
    ZZ_METHOD(ToString);

    // Takes the oldest queued GUI event into outEvent; false when the queue is empty.
    static bool PopEvent(Event* outEvent);
    ZZ_METHOD(PopEvent);
    static int32_t GetEventCount();
    ZZ_METHOD(GetEventCount);
    static void Internal_SetNativeEvent(void* ptr);
    ZZ_METHOD(Internal_SetNativeEvent);

    ZZ_STATIC_FIELD(Event*, s_Current);
    ZZ_STATIC_FIELD(Event*, s_MasterEvent);
    // Key word to row of the keyboard-event builder, built on first use.
    ZZ_STATIC_FIELD(System::Object*, s_KeyNames);
    // The event being processed (null until the engine or a script sets one).
    static Event* get_current() { return s_Current; }
    ZZ_METHOD(get_current);
    // Null returns to the master event; the engine is told at once.
    static void set_current(Event* value);
    ZZ_METHOD(set_current);
    // Called by the engine before it copies an event in.
    static void Internal_MakeMasterEventCurrent();
    ZZ_METHOD(Internal_MakeMasterEventCurrent);

    // Frees the record of an event that owns one.
    static void ZzFinalize(System::Object* object);

private:
    bool HasModifier(EventModifiers bit) { return (get_modifiers() & static_cast<int32_t>(bit)) != 0; }
    void SetModifier(EventModifiers bit, bool on);
};

// Scripts' classes that want to know when their fields are written or read by the engine.
struct ISerializationCallbackReceiver
{
    ZZ_INTERFACE(ISerializationCallbackReceiver);
    ZZ_ABSTRACT_METHOD(OnBeforeSerialize, void());
    ZZ_ABSTRACT_METHOD(OnAfterDeserialize, void());
};
} // namespace ZozezEngine
