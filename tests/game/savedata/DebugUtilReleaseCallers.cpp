// Built without DEBUG and ZOZEZ_EDITOR (see CMakeLists.txt), like the release game.
#include "tests/game/savedata/DebugUtilReleaseCallers.h"

#include "game/savedata/DebugUtil.h"

namespace DebugUtilRelease
{
bool ReleaseBuildHasDebugCalls()
{
    // The value is fixed when this file is compiled, so it describes this file's defines and not
    // those of the tests that ask.
    return ZZ_DETAIL_GAME_DEBUG_CALLS != 0;
}

void Log(System::Object* message)
{
    // The call has to be written in this file, since the defines in force where a call stands
    // decide whether it is compiled in.
    DebugUtil::Log(message);
}

void LogWarning(System::Object* message)
{
    DebugUtil::LogWarning(message);
}

void LogFormatAlways(System::String* format, System::ObjectArray* args)
{
    DebugUtil::LogFormatAlways(format, args);
}

void LogError(System::Object* message)
{
    DebugUtil::LogError(message);
}

void Break()
{
    DebugUtil::Break();
}

void Assert(bool condition)
{
    // With the calls compiled out, even a false condition asks the engine for no break.
    DebugUtil::Assert(condition);
}

void Fail(System::String* message)
{
    DebugUtil::Fail(message);
}

void DrawRay(ZozezEngine::Vector3 start, ZozezEngine::Vector3 direction, ZozezEngine::Color color)
{
    DebugUtil::DrawRay(start, direction, color);
}

void DrawLine(ZozezEngine::Vector3 start, ZozezEngine::Vector3 end, ZozezEngine::Color color, float duration,
              bool depthTest)
{
    DebugUtil::DrawLine(start, end, color, duration, depthTest);
}
} // namespace DebugUtilRelease
