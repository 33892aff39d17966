#pragma once
// DebugUtil: the game's debugging helpers over the engine's debug interface. Every call
// of the conditional helpers (Break, Assert, Fail, DrawRay, DrawLine, Log, LogWarning,
// LogError, LogFormat, LogFormatAlways) is compiled only into game code built with
// ZOZEZ_EDITOR or DEBUG defined (every build but the release one); elsewhere the calls
// vanish and the operations never run. Where compiled, LogError and LogFormatAlways write
// whatever the engine's build, while Log, LogWarning and LogFormat stay silent unless the
// engine reports a development build. Main thread.

#include "managed/engine/Color.h"
#include "managed/engine/Object.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/ClassLibrary.h"

#if defined(ZOZEZ_EDITOR) || defined(DEBUG)
#define ZZ_DETAIL_GAME_DEBUG_CALLS 1
#else
#define ZZ_DETAIL_GAME_DEBUG_CALLS 0
#endif

// The conditional calls are forced inline so that each caller keeps its own build's choice.
#define ZZ_DETAIL_DEBUG_CALL(body_)                                                                                    \
    {                                                                                                                  \
        if constexpr (ZZ_DETAIL_GAME_DEBUG_CALLS)                                                                      \
        {                                                                                                              \
            body_;                                                                                                     \
        }                                                                                                              \
    }                                                                                                                  \
    static_assert(true)

class DebugUtil : public System::Object
{
    ZZ_CLASS_EX(DebugUtil, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    using Vector3 = ZozezEngine::Vector3;
    using Color = ZozezEngine::Color;

    // The engine reports a development build.
    static bool IsDebugBuild();
    ZZ_METHOD(IsDebugBuild);
    // True when the object is present (an engine object: present and not destroyed);
    // otherwise logs the message as an error, breaks (Break) and answers false.
    static bool CheckNotNull(System::Object* object, System::String* message);
    ZZ_METHOD_SIG(CheckNotNull, bool(System::Object*, System::String*));
    // The same without a message to log.
    static bool CheckNotNull(System::Object* object);
    ZZ_METHOD_SIG(CheckNotNull, bool(System::Object*));

    [[gnu::always_inline]] static void Break() ZZ_DETAIL_DEBUG_CALL(BreakNow());
    ZZ_METHOD(Break);
    [[gnu::always_inline]] static void Assert(bool condition) ZZ_DETAIL_DEBUG_CALL(if (!condition) BreakNow());
    ZZ_METHOD(Assert);
    // The message is not used.
    [[gnu::always_inline]] static void Fail(System::String* message) ZZ_DETAIL_DEBUG_CALL((void)message; BreakNow());
    ZZ_METHOD(Fail);
    [[gnu::always_inline]] static void DrawRay(Vector3 start, Vector3 direction, Color color)
        ZZ_DETAIL_DEBUG_CALL(DrawLineNow(start, start + direction, color, 0.0F, true));
    ZZ_METHOD_SIG(DrawRay, void(Vector3, Vector3, Color));
    [[gnu::always_inline]] static void DrawRay(Vector3 start, Vector3 direction, Color color, float duration,
                                               bool depthTest)
        ZZ_DETAIL_DEBUG_CALL(DrawLineNow(start, start + direction, color, duration, depthTest));
    ZZ_METHOD_SIG(DrawRay, void(Vector3, Vector3, Color, float, bool));
    [[gnu::always_inline]] static void DrawLine(Vector3 start, Vector3 end, Color color)
        ZZ_DETAIL_DEBUG_CALL(DrawLineNow(start, end, color, 0.0F, true));
    ZZ_METHOD_SIG(DrawLine, void(Vector3, Vector3, Color));
    [[gnu::always_inline]] static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
        ZZ_DETAIL_DEBUG_CALL(DrawLineNow(start, end, color, duration, depthTest));
    ZZ_METHOD_SIG(DrawLine, void(Vector3, Vector3, Color, float, bool));
    [[gnu::always_inline]] static void Log(System::Object* message) ZZ_DETAIL_DEBUG_CALL(LogNow(message));
    ZZ_METHOD(Log);
    [[gnu::always_inline]] static void LogWarning(System::Object* message) ZZ_DETAIL_DEBUG_CALL(LogWarningNow(message));
    ZZ_METHOD(LogWarning);
    [[gnu::always_inline]] static void LogError(System::Object* message) ZZ_DETAIL_DEBUG_CALL(LogErrorNow(message));
    ZZ_METHOD(LogError);
    // Composite formatting of the arguments; one engine object as the only argument is
    // the log's context and the format is logged unexpanded. Null args: NullReferenceException.
    [[gnu::always_inline]] static void LogFormat(System::String* format, System::ObjectArray* args)
        ZZ_DETAIL_DEBUG_CALL(if (IsDebugBuild()) LogFormatted(format, args));
    ZZ_METHOD(LogFormat);
    [[gnu::always_inline]] static void LogFormatAlways(System::String* format, System::ObjectArray* args)
        ZZ_DETAIL_DEBUG_CALL(LogFormatted(format, args));
    ZZ_METHOD(LogFormatAlways);

    // The operations behind the conditional calls, for callers that decide themselves.
    static void BreakNow();
    static void DrawLineNow(Vector3 start, Vector3 end, Color color, float duration, bool depthTest);
    static void LogNow(System::Object* message);
    static void LogWarningNow(System::Object* message);
    static void LogErrorNow(System::Object* message);
    static void LogFormatted(System::String* format, System::ObjectArray* args);
};
