/*
 * Turns log calls on managed objects into engine calls. Every Log, LogWarning and LogError
 * overload goes through LogMessage, which settles the null case, gets the text from ObjectToText
 * and passes level, text and context to Internal_Log. ObjectToText prefers the object's own
 * ToString and falls back to PrimitiveText or the class name. Exceptions, lines, breaks and the
 * build query bypass this path and go straight to their engine calls.
 */
#include "managed/engine/Debug.h"

#include "managed/engine/calls/DebugCalls.h"

#include <cinttypes>
#include <cstdio>

namespace ZozezEngine
{
namespace
{
// Internal_Log's own scale, not LogType's: an error is 2 here but 0 in LogType, so the two must
// not be interchanged.
enum LogLevel : int32_t
{
    kLogLevelLog = 0,
    kLogLevelWarning = 1,
    kLogLevelError = 2,
};

// The text of a boxed primitive as the managed default formats write it.
System::String* PrimitiveText(System::Object* value, Managed::ElementType code)
{
    // The boxed bytes are read as the type the code names, so the code must match the box; a wrong
    // one would read the wrong width.
    const void* raw = Managed::UnboxUnchecked(value);
    char text[64];
    switch (code)
    {
    case Managed::ElementType::Boolean:
        return Managed::NewString(*static_cast<const bool*>(raw) ? "True" : "False");
    case Managed::ElementType::Char:
        // One UTF-16 unit, so half of a surrogate pair is copied as it stands.
        return Managed::NewStringUtf16(static_cast<const char16_t*>(raw), 1);
    case Managed::ElementType::I1:
        std::snprintf(text, sizeof(text), "%d", *static_cast<const int8_t*>(raw));
        break;
    case Managed::ElementType::U1:
        std::snprintf(text, sizeof(text), "%u", *static_cast<const uint8_t*>(raw));
        break;
    case Managed::ElementType::I2:
        std::snprintf(text, sizeof(text), "%d", *static_cast<const int16_t*>(raw));
        break;
    case Managed::ElementType::U2:
        std::snprintf(text, sizeof(text), "%u", *static_cast<const uint16_t*>(raw));
        break;
    case Managed::ElementType::I4:
        std::snprintf(text, sizeof(text), "%d", *static_cast<const int32_t*>(raw));
        break;
    case Managed::ElementType::U4:
        std::snprintf(text, sizeof(text), "%u", *static_cast<const uint32_t*>(raw));
        break;
    case Managed::ElementType::I8:
        std::snprintf(text, sizeof(text), "%" PRId64, *static_cast<const int64_t*>(raw));
        break;
    case Managed::ElementType::U8:
        std::snprintf(text, sizeof(text), "%" PRIu64, *static_cast<const uint64_t*>(raw));
        break;
    case Managed::ElementType::R4:
        // Seven significant digits hide the float's binary tail: 0.1f widens to about
        // 0.10000000149 and still prints as 0.1.
        std::snprintf(text, sizeof(text), "%.7g", static_cast<double>(*static_cast<const float*>(raw)));
        break;
    case Managed::ElementType::R8:
        // Fifteen digits do the same for a double: 0.1 + 0.2 prints as 0.3.
        std::snprintf(text, sizeof(text), "%.15g", *static_cast<const double*>(raw));
        break;
    default:
        // Null means "not a primitive", which lets ObjectToText go on to the class name.
        return nullptr;
    }
    return Managed::NewString(text);
}

void LogMessage(int32_t level, System::Object* message, ZozezEngine::Object* context, bool nullAllowed)
{
    // The check comes before any text is made, so a refused null never reaches the engine. Each
    // overload chooses through nullAllowed.
    if (message == nullptr && !nullAllowed)
        Managed::RaiseNullReference();
    System::String* text = message != nullptr ? ObjectToText(message) : Managed::NewString(kDebugNullMessageText);
    Debug::Internal_Log(level, text, context);
}
} // namespace

System::String* ObjectToText(System::Object* value)
{
    if (value == nullptr)
        return nullptr;
    Managed::Class* klass = Managed::GetObjectClass(value);
    if (klass == Managed::ClassOf<System::String>())
        return static_cast<System::String*>(value);
    // Only an instance ToString without parameters is looked up. Its result is returned unchanged,
    // so a ToString that returns null gives a null text, and LogMessage passes that on without the
    // fixed replacement.
    if (const Managed::Method* toString = Managed::FindMethod(klass, "ToString", 0, Managed::kMethodFilterNoStatic))
    {
        System::Object* result = Managed::InvokeThrowing(toString, value, nullptr);
        return static_cast<System::String*>(result);
    }
    // Reached only when no ToString was found. The underlying type selects the width to read, so
    // an int32 enum holding 2 gives "2", not the member's name.
    if (klass->IsEnum())
        return PrimitiveText(value, klass->m_EnumBase->m_ByValType.m_Code);
    if (klass->IsValueType())
    {
        // A struct that is no primitive yields null here and falls through to its full class name.
        if (System::String* text = PrimitiveText(value, klass->m_ByValType.m_Code))
            return text;
    }
    return Managed::NewString(Managed::GetClassFullName(klass).c_str());
}

void Debug::Internal_Log(int32_t level, System::String* message, ZozezEngine::Object* context)
{
    Calls::Debug_Internal_Log(level, message, context);
}

void Debug::Internal_LogException(System::Exception* exception, ZozezEngine::Object* context)
{
    Calls::Debug_Internal_LogException(exception, context);
}

void Debug::Log(System::Object* message)
{
    LogMessage(kLogLevelLog, message, nullptr, true);
}

void Debug::Log(System::Object* message, ZozezEngine::Object* context)
{
    LogMessage(kLogLevelLog, message, context, true);
}

void Debug::LogWarning(System::Object* message)
{
    LogMessage(kLogLevelWarning, message, nullptr, false);
}

void Debug::LogWarning(System::Object* message, ZozezEngine::Object* context)
{
    LogMessage(kLogLevelWarning, message, context, false);
}

void Debug::LogError(System::Object* message)
{
    LogMessage(kLogLevelError, message, nullptr, true);
}

void Debug::LogError(System::Object* message, ZozezEngine::Object* context)
{
    LogMessage(kLogLevelError, message, context, false);
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
{
    // The by-value parameters are local copies, and the references passed on point at them, so
    // they are valid only until this call returns.
    INTERNAL_CALL_DrawLine(start, end, color, duration, depthTest);
}

void Debug::INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest)
{
    Calls::Debug_INTERNAL_CALL_DrawLine(&start, &end, &color, duration, depthTest ? 1 : 0);
}

void Debug::Break()
{
    Calls::Debug_Break();
}

bool Debug::get_isDebugBuild()
{
    return Calls::Debug_get_isDebugBuild();
}
} // namespace ZozezEngine
