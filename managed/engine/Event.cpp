#include "managed/engine/Event.h"

#include "managed/engine/Debug.h"
#include "managed/engine/EngineEnums.h"
#include "managed/engine/calls/GUICalls.h"
#include "managed/engine/calls/InputCalls.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/Strings.h"

#include <cctype>
#include <cstdio>
#include <cwctype>
#include <cstring>
#include <string>

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(Event, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native record from the first field");
ZZ_OFFSETOF_END

namespace
{
constexpr const char* kNullCopyMessage = "The event to copy from must not be null.";
// Squared distance under which two mouse positions count as one (the vector tolerance).
constexpr float kMouseTolerance = 9.99999944e-11F;

// The key words of key texts, by row; rows 14/15, 24/27 and 25/26 name one key twice.
constexpr const char* kKeyWords[] = {
    "[0]",   "[1]",    "[2]",  "[3]", "[4]",    "[5]",     "[6]",     "[7]",       "[8]",       "[9]",
    "[.]",   "[/]",    "[-]",  "[+]", "[=]",    "equals",  "[enter]", "up",        "down",      "left",
    "right", "insert", "home", "end", "pgdown", "page up", "pgup",    "page down", "backspace", "delete",
    "tab",   "f1",     "f2",   "f3",  "f4",     "f5",      "f6",      "f7",        "f8",        "f9",
    "f10",   "f11",    "f12",  "f13", "f14",    "f15",     "escape",  "return",    "space"};
static_assert(sizeof(kKeyWords) / sizeof(kKeyWords[0]) == 49, "one word per row");

enum class FunctionFlag
{
    Keep,
    Set,
    Clear,
};

struct KeyRow
{
    int32_t character; // -1 keeps the event's character
    int32_t keyCode;
    FunctionFlag flag;
};

KeyRow RowFor(int row)
{
    if (row <= 9)
        return {'0' + row, 256 + row, FunctionFlag::Keep};
    if (row >= 31 && row <= 45)
        return {-1, 282 + (row - 31), FunctionFlag::Set};
    switch (row)
    {
    case 10:
        return {'.', 266, FunctionFlag::Keep};
    case 11:
        return {'/', 267, FunctionFlag::Keep};
    case 12:
        return {'-', 269, FunctionFlag::Keep};
    case 13:
        return {'+', 270, FunctionFlag::Keep};
    case 14:
    case 15:
        return {'=', 272, FunctionFlag::Keep};
    case 16:
        return {10, 271, FunctionFlag::Keep};
    case 17:
        return {-1, 273, FunctionFlag::Set};
    case 18:
        return {-1, 274, FunctionFlag::Set};
    case 19:
        return {-1, 276, FunctionFlag::Set};
    case 20:
        return {-1, 275, FunctionFlag::Set};
    case 21:
        return {-1, 277, FunctionFlag::Set};
    case 22:
        return {-1, 278, FunctionFlag::Set};
    case 23:
        return {-1, 279, FunctionFlag::Set};
    case 24:
    case 27:
        return {-1, 281, FunctionFlag::Set};
    case 25:
    case 26:
        return {-1, 280, FunctionFlag::Set};
    case 28:
        return {-1, 8, FunctionFlag::Set};
    case 29:
        return {-1, 127, FunctionFlag::Set};
    case 30:
        return {-1, 9, FunctionFlag::Keep};
    case 46:
        return {-1, 27, FunctionFlag::Keep};
    case 47:
        return {10, 13, FunctionFlag::Clear};
    default:
        return {32, 32, FunctionFlag::Clear};
    }
}

using KeyNameTable = System::Collections::Generic::Dictionary<System::String*, int32_t>;

int FindKeyWord(System::String* name)
{
    if (Event::s_KeyNames == nullptr)
    {
        KeyNameTable* table = KeyNameTable::New();
        for (int row = 0; row < 49; ++row)
            table->set_Item(Managed::NewString(kKeyWords[row]), row);
        Event::s_KeyNames = table;
    }
    int32_t row = -1;
    return static_cast<KeyNameTable*>(Event::s_KeyNames)->TryGetValue(name, row) ? row : -1;
}

bool SameIgnoringCase(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool FindKeyCodeName(const std::string& name, int32_t& code)
{
    struct Member
    {
        const char* name;
        int32_t value;
    };
#define ZZ_KEY_CODE_NAME(name_, value_) {#name_, value_},
    static constexpr Member kMembers[] = {ZZ_KEY_CODES(ZZ_KEY_CODE_NAME)};
#undef ZZ_KEY_CODE_NAME
    for (const Member& member : kMembers)
    {
        if (SameIgnoringCase(name, member.name))
        {
            code = member.value;
            return true;
        }
    }
    return false;
}

const char* TypeName(EventType type)
{
    switch (type)
    {
    case EventType::MouseDown:
        return "MouseDown";
    case EventType::MouseUp:
        return "MouseUp";
    case EventType::MouseMove:
        return "MouseMove";
    case EventType::MouseDrag:
        return "MouseDrag";
    case EventType::KeyDown:
        return "KeyDown";
    case EventType::KeyUp:
        return "KeyUp";
    case EventType::ScrollWheel:
        return "ScrollWheel";
    case EventType::Repaint:
        return "Repaint";
    case EventType::Layout:
        return "Layout";
    case EventType::Ignore:
        return "Ignore";
    case EventType::Used:
        return "Used";
    case EventType::ValidateCommand:
        return "ValidateCommand";
    case EventType::ExecuteCommand:
        return "ExecuteCommand";
    }
    return "";
}

int32_t FloatBits(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

bool IsKeyType(EventType type)
{
    return type == EventType::KeyDown || type == EventType::KeyUp;
}

bool IsMouseType(EventType type)
{
    return static_cast<int32_t>(type) < static_cast<int32_t>(EventType::KeyDown);
}
} // namespace

void Event::CtorCopy(Event* other)
{
    if (other == nullptr)
        Managed::RaiseStandard(Managed::StandardException::Argument, kNullCopyMessage);
    InitCopy(other);
    m_OwnsRecord = true;
}

void Event::SetModifier(EventModifiers bit, bool on)
{
    const int32_t mask = static_cast<int32_t>(bit);
    const int32_t modifiers = get_modifiers();
    set_modifiers(on ? (modifiers | mask) : (modifiers & ~mask));
}

bool Event::get_isKey()
{
    return IsKeyType(get_type());
}

bool Event::get_isMouse()
{
    return IsMouseType(get_type());
}

Event* Event::KeyboardEvent(System::String* key)
{
    Event* event = New();
    event->set_type(EventType::KeyDown);
    if (key == nullptr || key->Length() == 0)
        return event;
    const std::u16string text(key->Chars(), static_cast<size_t>(key->Length()));
    size_t at = 0;
    for (; at < text.size(); ++at)
    {
        EventModifiers bit;
        switch (text[at])
        {
        case '#':
            bit = EventModifiers::Shift;
            break;
        case '%':
            bit = EventModifiers::Command;
            break;
        case '&':
            bit = EventModifiers::Alt;
            break;
        case '^':
            bit = EventModifiers::Control;
            break;
        default:
            bit = EventModifiers::None;
            break;
        }
        if (bit == EventModifiers::None)
            break;
        event->SetModifier(bit, true);
    }
    std::u16string units = text.substr(at);
    for (char16_t& c : units)
        c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    System::String* keyName = Managed::NewStringUtf16(units.data(), static_cast<int32_t>(units.size()));
    const std::string name = Managed::ToUtf8(keyName);

    if (const int row = FindKeyWord(keyName); row >= 0)
    {
        const KeyRow entry = RowFor(row);
        if (entry.character >= 0)
            event->set_character(static_cast<char16_t>(entry.character));
        event->set_keyCode(entry.keyCode);
        if (entry.flag != FunctionFlag::Keep)
            event->SetModifier(EventModifiers::FunctionKey, entry.flag == FunctionFlag::Set);
        return event;
    }
    if (units.size() == 1)
    {
        event->set_character(units[0]);
        event->set_keyCode(units[0]);
        if (event->get_modifiers() != 0)
            event->set_character(0);
        return event;
    }
    int32_t code = 0;
    if (FindKeyCodeName(name, code))
    {
        event->set_keyCode(code);
        return event;
    }
    const std::string message = "Unable to find key name that matches '" + name + "'";
    Debug::LogError(Managed::NewString(message.c_str()));
    return event;
}

int32_t Event::GetHashCode()
{
    const EventType type = get_type();
    uint32_t value = 1;
    if (IsKeyType(type))
        value = static_cast<uint32_t>(get_keyCode());
    if (IsMouseType(type))
    {
        const Vector2 p = get_mousePosition();
        value = static_cast<uint32_t>(FloatBits(p.x)) ^ (static_cast<uint32_t>(FloatBits(p.y)) << 2);
    }
    return static_cast<int32_t>(static_cast<uint32_t>(get_modifiers()) | (value * 37u));
}

bool Event::Equals(System::Object* other)
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    if (Managed::GetObjectClass(other) != Managed::GetObjectClass(this))
        return false;
    auto* event = static_cast<Event*>(other);
    const EventType type = get_type();
    if (type != event->get_type() || get_modifiers() != event->get_modifiers())
        return false;
    if (IsKeyType(type))
        return get_keyCode() == event->get_keyCode();
    if (IsMouseType(type))
    {
        const Vector2 a = get_mousePosition();
        const Vector2 b = event->get_mousePosition();
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        return dx * dx + dy * dy < kMouseTolerance;
    }
    return false;
}

System::String* Event::ToString()
{
    const EventType type = get_type();
    char text[256];
    if (IsKeyType(type))
    {
        if (get_character() != 0)
            std::snprintf(text, sizeof(text), "Event:%s   Character:%d   Modifiers:%d   KeyCode:%d", TypeName(type),
                          static_cast<int>(get_character()), get_modifiers(), get_keyCode());
        else
            std::snprintf(text, sizeof(text), "Event:%s   Modifiers:%d   KeyCode:%d", TypeName(type), get_modifiers(),
                          get_keyCode());
    }
    else if (IsMouseType(type))
    {
        const Vector2 p = get_mousePosition();
        std::snprintf(text, sizeof(text), "Event:%s   Position:(%.1f, %.1f) Modifiers:%d", TypeName(type),
                      static_cast<double>(p.x), static_cast<double>(p.y), get_modifiers());
    }
    else if (type == EventType::ValidateCommand || type == EventType::ExecuteCommand)
    {
        const std::string command = Managed::ToUtf8(get_commandName());
        std::snprintf(text, sizeof(text), "Event:%s  \"%s\"", TypeName(type), command.c_str());
    }
    else
    {
        std::snprintf(text, sizeof(text), "%s", TypeName(type));
    }
    return Managed::NewString(text);
}

Event* Event::New()
{
    Event* event = Managed::New<Event>();
    event->Ctor();
    return event;
}

void Event::Init()
{
    Calls::Event_Init(this);
}

void Event::Cleanup()
{
    Calls::Event_Cleanup(this);
}

void Event::InitCopy(Event* other)
{
    Calls::Event_InitCopy(this, other);
}

void Event::InitPtr(void* ptr)
{
    Calls::Event_InitPtr(this, ptr);
}

void Event::ZzFinalize(System::Object* object)
{
    auto* event = static_cast<Event*>(object);
    if (event->m_OwnsRecord && event->m_Ptr != nullptr)
        Calls::Event_Cleanup_IfRegistered(event);
}

#define ZZ_EVENT_FIELD(CppType_, NativeType_, name_)                                                                   \
    CppType_ Event::get_##name_()                                                                                      \
    {                                                                                                                  \
        return static_cast<CppType_>(Calls::Event_get_##name_(this));                                                  \
    }                                                                                                                  \
    void Event::set_##name_(CppType_ value)                                                                            \
    {                                                                                                                  \
        Calls::Event_set_##name_(this, static_cast<NativeType_>(value));                                               \
    }

ZZ_EVENT_FIELD(int32_t, int32_t, button)
ZZ_EVENT_FIELD(int32_t, int32_t, modifiers)
ZZ_EVENT_FIELD(float, float, pressure)
ZZ_EVENT_FIELD(int32_t, int32_t, clickCount)
ZZ_EVENT_FIELD(char16_t, int32_t, character)
ZZ_EVENT_FIELD(int32_t, int32_t, keyCode)
#undef ZZ_EVENT_FIELD

EventType Event::get_rawType()
{
    return static_cast<EventType>(Calls::Event_get_rawType(this));
}

EventType Event::get_type()
{
    return static_cast<EventType>(Calls::Event_get_type(this));
}

void Event::set_type(EventType value)
{
    Calls::Event_set_type(this, static_cast<int32_t>(value));
}

EventType Event::GetTypeForControl(int32_t controlID)
{
    return static_cast<EventType>(Calls::Event_GetTypeForControl(this, controlID));
}

Vector2 Event::get_mousePosition()
{
    Vector2 value{};
    Calls::Event_Internal_GetMousePosition(this, &value);
    return value;
}

void Event::set_mousePosition(Vector2 value)
{
    Calls::Event_INTERNAL_CALL_Internal_SetMousePosition(this, &value);
}

Vector2 Event::get_delta()
{
    Vector2 value{};
    Calls::Event_Internal_GetMouseDelta(this, &value);
    return value;
}

void Event::set_delta(Vector2 value)
{
    Calls::Event_INTERNAL_CALL_Internal_SetMouseDelta(this, &value);
}

System::String* Event::get_commandName()
{
    return Calls::Event_get_commandName(this);
}

void Event::set_commandName(System::String* value)
{
    Calls::Event_set_commandName(this, value);
}

void Event::Use()
{
    Calls::Event_Use(this);
}

bool Event::PopEvent(Event* outEvent)
{
    return Calls::Event_PopEvent(outEvent);
}

int32_t Event::GetEventCount()
{
    return Calls::Event_GetEventCount();
}

void Event::Internal_SetNativeEvent(void* ptr)
{
    Calls::Event_Internal_SetNativeEvent(ptr);
}
void Event::set_current(Event* value)
{
    if (value == nullptr)
    {
        if (s_MasterEvent == nullptr)
            s_MasterEvent = New();
        value = s_MasterEvent;
    }
    s_Current = value;
    Internal_SetNativeEvent(value->m_Ptr);
}

void Event::Internal_MakeMasterEventCurrent()
{
    if (s_MasterEvent == nullptr)
        s_MasterEvent = New();
    s_Current = s_MasterEvent;
    Internal_SetNativeEvent(s_MasterEvent->m_Ptr);
}
} // namespace ZozezEngine
