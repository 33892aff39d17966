// Internal calls of ZozezEngine.Debug: log lines and logged exceptions. Scene-view lines and
// the break have nothing to do in the player. Main thread.

#include "bindings/engine/BindingConventions.h"
#include "bindings/engine/BuildFolder.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Player/BuildSettings.h"

#include <string>

namespace
{
// Where the log lines of scripts say they come from: the generated Debug binding source.
constexpr const char* kDebugLogFile = ZZ_GENERATED_BINDINGS_FOLDER "ZozezEngineDebug.gen.cpp";
constexpr int kDebugLogLine = 56;
constexpr uint32_t kDebugLogModeLog = 0x4400;
constexpr uint32_t kDebugLogModeWarning = 0x4200;
constexpr uint32_t kDebugLogModeError = 0x4100;

uint32_t DebugLogMode(int32_t level)
{
    switch (level)
    {
    case 0:
        return kDebugLogModeLog;
    case 1:
        return kDebugLogModeWarning;
    default:
        return kDebugLogModeError;
    }
}

void Debug_CUSTOM_Internal_Log(int32_t level, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    const std::string text = MonoStringToCpp(message);
    LogToConsole(text.c_str(), 0, kDebugLogFile, kDebugLogLine, DebugLogMode(level),
                 GetInstanceIDFromScriptingWrapper(context), 0);
}

void Debug_CUSTOM_Internal_LogException(ScriptingObjectPtr exception, ScriptingObjectPtr context)
{
    LogScriptingException(exception, GetInstanceIDFromScriptingWrapper(context), "");
}

bool Debug_Get_Custom_PropIsDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->isDebugBuild;
}
} // namespace

#include "bindings/engine/DebugCalls.inc"
