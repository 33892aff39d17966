#pragma once
// Script exceptions and script log lines in the engine log: an exception caught from a
// script becomes one exception entry with the managed message and stack trace, and log
// lines written while scripts run on the main thread get the managed stack trace. The
// texts come from the managed helper class "StackTraceUtility" looked up by name; when it
// fails, the entry goes out with whatever texts exist. Main thread.

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>
#include <string>

struct ScriptingExceptionInfo
{
    std::string message;
    std::string processedStackTrace;
    std::string stackTrace;
    int errorNumber = 0;
    std::string file;
    int line = -1;
};

// Exception entries carry these mode flags (exception, scripting error, log line).
constexpr uint32_t kScriptExceptionLogMode = 0x20104;
// The file text of exception entries: script frames have no files in this build.
inline constexpr const char* kScriptExceptionFileText = "currently not available on aot";

// The message and stack-trace texts of an exception; empty after a logged failure.
void ExtractExceptionInfo(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info);
// The post-processed stack trace (engine frames and runtime noise removed); the input
// unchanged when the helper is missing or fails.
void PostprocessStackTrace(const char* stackTrace, std::string& processed);
// One exception entry; prefix (may be null) comes directly before the message.
void LogScriptingExceptionWithStackTrace(ScriptingExceptionPtr exception, int32_t contextInstanceID,
                                         const char* prefix);
// The engine log's pre-process handler that adds the managed stack trace to entries made on
// the main thread while attached to the runtime (unless mode flag 0x40000 is set).
void LogStackTraceHook(const char* message, std::string& strippedStackTrace, std::string& stackTrace, int errorNum,
                       std::string& file, int* line, uint32_t mode, int objectInstanceID);

// Makes LogScriptingException use the stack traces and lets the script manager install the
// hook. Start-up, before the script manager loads.
void InstallScriptingExceptionLogging();
