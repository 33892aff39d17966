#pragma once
// ZozezEngine.Debug: log lines at three levels, logged exceptions, scene-view debug lines
// and a break. A message's text is its own text form (ToString); Log and LogError without
// a context log a fixed text for null, the other forms raise NullReferenceException for it
// before anything is logged. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/Color.h"
#include "managed/engine/Object.h"

namespace ZozezEngine
{
inline constexpr const char* kDebugNullMessageText = "Null";

class Debug : public System::Object
{
    ZZ_CLASS_EX(Debug, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // Levels: 0 log, 1 warning, 2 error.
    static void Internal_Log(int32_t level, System::String* message, ZozezEngine::Object* context);
    ZZ_METHOD(Internal_Log);
    static void Internal_LogException(System::Exception* exception, ZozezEngine::Object* context);
    ZZ_METHOD(Internal_LogException);

    static void Log(System::Object* message);
    ZZ_METHOD_SIG(Log, void(System::Object*));
    static void Log(System::Object* message, ZozezEngine::Object* context);
    ZZ_METHOD_SIG(Log, void(System::Object*, ZozezEngine::Object*));
    static void LogWarning(System::Object* message);
    ZZ_METHOD_SIG(LogWarning, void(System::Object*));
    static void LogWarning(System::Object* message, ZozezEngine::Object* context);
    ZZ_METHOD_SIG(LogWarning, void(System::Object*, ZozezEngine::Object*));
    static void LogError(System::Object* message);
    ZZ_METHOD_SIG(LogError, void(System::Object*));
    static void LogError(System::Object* message, ZozezEngine::Object* context);
    ZZ_METHOD_SIG(LogError, void(System::Object*, ZozezEngine::Object*));
    static void LogException(System::Exception* exception) { Internal_LogException(exception, nullptr); }
    ZZ_METHOD_SIG(LogException, void(System::Exception*));
    static void LogException(System::Exception* exception, ZozezEngine::Object* context)
    {
        Internal_LogException(exception, context);
    }
    ZZ_METHOD_SIG(LogException, void(System::Exception*, ZozezEngine::Object*));

    static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest);
    ZZ_METHOD_SIG(DrawLine, void(Vector3, Vector3, Color, float, bool));
    ZZ_DEFAULT_VALUE(2, "Color.white");
    ZZ_DEFAULT_VALUE(3, "0.0f");
    ZZ_DEFAULT_VALUE(4, "true");
    // White, duration 0, depth test on.
    static void DrawLine(Vector3 start, Vector3 end) { DrawLine(start, end, Color(1.0F, 1.0F, 1.0F, 1.0F), 0.0F, true); }
    ZZ_METHOD_SIG(DrawLine, void(Vector3, Vector3));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    static void INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest);
    ZZ_METHOD(INTERNAL_CALL_DrawLine);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    static void DrawRay(Vector3 start, Vector3 dir) { DrawLine(start, start + dir); }
    ZZ_METHOD_SIG(DrawRay, void(Vector3, Vector3));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    static void DrawRay(Vector3 start, Vector3 dir, Color color, float duration, bool depthTest)
    {
        DrawLine(start, start + dir, color, duration, depthTest);
    }
    ZZ_METHOD_SIG(DrawRay, void(Vector3, Vector3, Color, float, bool));
    ZZ_DEFAULT_VALUE(2, "Color.white");
    ZZ_DEFAULT_VALUE(3, "0.0f");
    ZZ_DEFAULT_VALUE(4, "true");
    static void Break();
    ZZ_METHOD(Break);
    static bool get_isDebugBuild();
    ZZ_METHOD(get_isDebugBuild);
};

// The text form of any managed object (its ToString); null for null.
System::String* ObjectToText(System::Object* value);
} // namespace ZozezEngine
