#pragma once
// Calls of the game's debug helpers from code built as the release game is (without the
// debug symbols), for the tests of the conditional calls.

#include "managed/engine/Color.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/ClassLibrary.h"

namespace DebugUtilRelease
{
bool ReleaseBuildHasDebugCalls();
void Log(System::Object* message);
void LogWarning(System::Object* message);
void LogFormatAlways(System::String* format, System::ObjectArray* args);
void LogError(System::Object* message);
void Break();
void Assert(bool condition);
void Fail(System::String* message);
void DrawRay(ZozezEngine::Vector3 start, ZozezEngine::Vector3 direction, ZozezEngine::Color color);
void DrawLine(ZozezEngine::Vector3 start, ZozezEngine::Vector3 end, ZozezEngine::Color color, float duration,
              bool depthTest);
} // namespace DebugUtilRelease
