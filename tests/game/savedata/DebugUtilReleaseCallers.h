#pragma once
// Calls of the game's debug helpers from code built as the release game is (without the
// debug symbols), for the tests of the conditional calls.

#include "platform/runtime/ClassLibrary.h"

namespace DebugUtilRelease
{
bool ReleaseBuildHasDebugCalls();
void Log(System::Object* message);
void LogWarning(System::Object* message);
void LogFormatAlways(System::String* format, System::ObjectArray* args);
void LogError(System::Object* message);
} // namespace DebugUtilRelease
