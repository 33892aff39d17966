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
};
ZZ_ENUM(EventType);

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
    // A copy of the other event's record (its command name copied too).
    void CtorCopy(Event* other)
    {
        InitCopy(other);
        m_OwnsRecord = true;
    }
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

    // Takes the oldest queued GUI event into outEvent; false when the queue is empty.
    static bool PopEvent(Event* outEvent);
    ZZ_METHOD(PopEvent);
    static int32_t GetEventCount();
    ZZ_METHOD(GetEventCount);
    static void Internal_SetNativeEvent(void* ptr);
    ZZ_METHOD(Internal_SetNativeEvent);

    ZZ_STATIC_FIELD(Event*, s_Current);
    ZZ_STATIC_FIELD(Event*, s_MasterEvent);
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
};

// Scripts' classes that want to know when their fields are written or read by the engine.
struct ISerializationCallbackReceiver
{
    ZZ_INTERFACE(ISerializationCallbackReceiver);
    ZZ_ABSTRACT_METHOD(OnBeforeSerialize, void());
    ZZ_ABSTRACT_METHOD(OnAfterDeserialize, void());
};
} // namespace ZozezEngine
