#pragma once
// The record of script methods each thread is running, as far as the engine can see
// them: every call the engine makes into a script method pushes one frame for its
// duration. The managed stack-trace classes read it through an internal call, and an
// exception caught by the engine gets its stack-trace text from it. Compiled script code
// calls other script methods directly, so such inner calls do not show. Per thread; no
// locks.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>
#include <string>

// One frame; file is null when the method's file is not known (the usual case).
struct ScriptingCallFrame
{
    ScriptingMethodPtr method = nullptr;
    const char* file = nullptr;
    int32_t line = 0;
};

// Pushes a frame for the scope's lifetime. Frames beyond the recorded depth are counted
// but not kept.
class ScriptingCallFrameScope
{
public:
    explicit ScriptingCallFrameScope(ScriptingMethodPtr method, const char* file = nullptr, int32_t line = 0);
    ~ScriptingCallFrameScope();
    ScriptingCallFrameScope(const ScriptingCallFrameScope&) = delete;
    ScriptingCallFrameScope& operator=(const ScriptingCallFrameScope&) = delete;
};

// Frames of the calling thread, innermost first.
int GetScriptingCallFrameCount();
// False when index is outside the recorded frames.
bool GetScriptingCallFrame(int index, ScriptingCallFrame& frame);

// The stack-trace text the runtime gives an exception: the innermost count frames of the
// calling thread, one line each ("  at Namespace.Class:Method(Types) [0x00000] in file:line",
// with "<filename unknown>:0" without a file). The managed post-processor's markers match it.
std::string FormatScriptingCallFramesForException(int count);
// Gives an exception without a stack trace the text of the innermost count frames.
void SetExceptionStackTraceFromCallFrames(ScriptingExceptionPtr exception, int count);

// The internal call behind the managed stack trace: frame index (innermost first) to its
// method handle, file (null when unknown) and line; false past the last frame. Registered
// by StartScriptingRuntime under kScriptingCallFrameInternalCall.
inline constexpr const char* kScriptingCallFrameInternalCall = "System.Diagnostics.StackTrace::INTERNAL_GetFrame";
bool ScriptingCallFrameInternal(int32_t index, void** method, ScriptingStringPtr* file, int32_t* line);
