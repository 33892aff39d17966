/*
 * Turns script exceptions into engine log entries and adds managed stack traces to ordinary log
 * lines. For an exception, one managed helper extracts the texts, another cleans up the trace, and
 * the result is dispatched as a single entry. For a log line, a hook asks a managed method for the
 * current trace and sends it through the same clean-up. These managed calls share a wrapper that
 * pushes a call frame and hands a thrown exception back to its caller. The install function
 * registers both entry points.
 */
#include "Runtime/Mono/ScriptingExceptionLogging.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingCallStack.h"
#include "Runtime/Threads/Thread.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/ObjectLayout.h"

#include <atomic>
#include <cstdio>

namespace
{
constexpr const char* kStackTraceUtilityClass = "StackTraceUtility";
constexpr const char* kExtractStackTraceMethod = "ExtractStackTrace";
// The project folder the helper strips from file paths; this build has none to give.
constexpr const char* kProjectFolderText = "AOTTOBEIMPLEMENTED";
constexpr const char* kExtractFailedText = "Couldn't extract exception string from exception (another exception of "
                                           "class '%s' was thrown while processing the stack trace)";
constexpr const char* kPostprocessFailedText = "Failed to postprocess stacktrace\n";
constexpr const char* kHookFailedText = "Failed to extract aot stacktrace from Log message\n";
constexpr uint32_t kLogModeNoStackTrace = 0x40000;
constexpr uint32_t kLogModeNoFileLine = 0x4000;

std::atomic<bool> s_ProjectFolderSet{false};
// The hook runs managed code, which may log in turn; those entries get no trace.
thread_local bool t_InStackTraceHook = false;

// Null until the script manager exists; callers then fall back to the texts they already have.
const CommonScriptingClasses* LoggingCommonClasses()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

// The helpers never raise into native code and never end the process: they are called
// directly, not through an invocation.
ScriptingObjectPtr CallHelper(ScriptingMethod method, void** arguments, int count, ScriptingExceptionPtr* exception)
{
    ScriptingCallFrameScope frame(method.monoMethod);
    return InvokeScriptingMethod(method.monoMethod, nullptr, arguments, count, exception, false);
}

void EnsureProjectFolder(const CommonScriptingClasses& common)
{
    // The flag is set before the helper runs. Logging an exception from the helper can lead back
    // here through the post-processing, and the flag already being set ends that recursion. It
    // stays set after a failure, so the helper is tried at most once.
    if (s_ProjectFolderSet.exchange(true) || !common.setProjectFolder)
        return;
    void* arguments[1] = {scripting_string_new(kProjectFolderText)};
    ScriptingExceptionPtr exception = nullptr;
    CallHelper(common.setProjectFolder, arguments, 1, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, nullptr);
}

// Without the helper the exception's own texts are used.
void FillInfoWithoutHelper(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info)
{
    // An ArgumentException with the message "bad id" becomes "ArgumentException: bad id"; with an
    // empty message the class name stands alone.
    ScriptingClassPtr klass = scripting_object_get_class(exception);
    info.message = klass != nullptr ? klass->m_Name : std::string();
    const std::string message = MonoStringToCpp(Managed::GetExceptionMessage(exception));
    if (!message.empty())
        info.message += ": " + message;
}
} // namespace

void PostprocessStackTrace(const char* stackTrace, std::string& processed)
{
    // Copying the input first makes it the result of the early returns below, including the one
    // after a helper exception.
    processed = stackTrace != nullptr ? stackTrace : "";
    const CommonScriptingClasses* common = LoggingCommonClasses();
    if (common == nullptr)
        return;
    EnsureProjectFolder(*common);
    if (!common->postprocessStacktrace)
        return;
    bool strip = true;
    // Arguments follow the runtime's calling convention: a reference is passed as the object
    // pointer itself, a value type such as the bool by its address. The local must therefore live
    // until the call returns.
    void* arguments[2] = {scripting_string_new(processed.c_str()), &strip};
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = CallHelper(common->postprocessStacktrace, arguments, 2, &exception);
    if (exception != nullptr)
    {
        ConsolePrintf("%s", kPostprocessFailedText);
        return;
    }
    processed = MonoStringToCpp(static_cast<ScriptingStringPtr>(result));
}

void ExtractExceptionInfo(ScriptingExceptionPtr exception, ScriptingExceptionInfo& info)
{
    // Starts from a fresh value so that a reused info keeps nothing from an earlier exception.
    info = ScriptingExceptionInfo();
    if (exception == nullptr)
        return;
    const CommonScriptingClasses* common = LoggingCommonClasses();
    if (common == nullptr || !common->extractStringFromException)
    {
        FillInfoWithoutHelper(exception, info);
        info.file = kScriptExceptionFileText;
        return;
    }
    ScriptingStringPtr message = nullptr;
    ScriptingStringPtr stackTrace = nullptr;
    // The last two are out parameters: the helper receives the addresses of the local pointers and
    // stores its strings there. A pointer it leaves null leaves the matching text empty.
    void* arguments[3] = {exception, &message, &stackTrace};
    ScriptingExceptionPtr thrown = nullptr;
    CallHelper(common->extractStringFromException, arguments, 3, &thrown);
    if (thrown != nullptr)
    {
        ScriptingClassPtr klass = scripting_object_get_class(thrown);
        LogFormatted(kLogError, __LINE__, 0, kExtractFailedText, klass != nullptr ? klass->m_Name.c_str() : "");
        // The info keeps its defaults here, with empty texts and line -1. The caller still
        // dispatches its entry, which then carries the prefix alone.
        return;
    }
    if (message != nullptr)
        info.message = MonoStringToCpp(message);
    if (stackTrace != nullptr)
        info.stackTrace = MonoStringToCpp(stackTrace);
    PostprocessStackTrace(info.stackTrace.c_str(), info.processedStackTrace);
    info.errorNumber = 0;
    info.file = kScriptExceptionFileText;
    info.line = -1;
}

void LogScriptingExceptionWithStackTrace(ScriptingExceptionPtr exception, int32_t contextInstanceID,
                                         const char* prefix)
{
    ScriptingExceptionInfo info;
    ExtractExceptionInfo(exception, info);
    // No separator is added, so the prefix has to bring its own: "Load: " and "Error" give "Load:
    // Error".
    if (prefix != nullptr && prefix[0] != '\0')
        info.message = prefix + info.message;
    DispatchLogMessage(info.message.c_str(), info.processedStackTrace.c_str(), info.stackTrace.c_str(),
                       info.errorNumber, info.file.c_str(), info.line, kScriptExceptionLogMode, contextInstanceID, 0);
}

void LogStackTraceHook(const char*, std::string& strippedStackTrace, std::string& stackTrace, int, std::string& file,
                       int* line, uint32_t mode, int)
{
    // Managed code may be called only from a thread attached to the runtime, so the attachment
    // test must come before anything below. The reentrancy test comes first, which makes a log
    // line written by the helpers return at once.
    if (t_InStackTraceHook || (mode & kLogModeNoStackTrace) != 0 || !Thread::CurrentThreadIsMainThread() ||
        !scripting_thread_is_attached())
        return;
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return;
    ScriptingClassPtr klass = manager->FindScriptingClass(kEngineAssemblyFileName, "ZozezEngine", kStackTraceUtilityClass);
    if (klass == nullptr)
        return;
    // Zero selects the overload without parameters, matching the empty argument list passed below.
    const ScriptingMethod method = scripting_class_get_method_from_name(klass, kExtractStackTraceMethod, 0);
    if (!method)
        return;

    // Covers both the extraction and the post-processing, as either may log. Each return after
    // this point must clear it, or later log lines on this thread would get no trace.
    t_InStackTraceHook = true;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = CallHelper(method, nullptr, 0, &exception);
    if (exception != nullptr)
    {
        ConsolePrintf("%s", kHookFailedText);
        t_InStackTraceHook = false;
        return;
    }
    stackTrace = MonoStringToCpp(static_cast<ScriptingStringPtr>(result));
    // An empty trace gets no location line and leaves the stripped text as the caller passed it.
    if (!stackTrace.empty())
    {
        if ((mode & kLogModeNoFileLine) == 0)
        {
            char location[64];
            std::snprintf(location, sizeof(location), " line %d]", line != nullptr ? *line : 0);
            stackTrace = stackTrace + "\n[" + file + location;
        }
        PostprocessStackTrace(stackTrace.c_str(), strippedStackTrace);
    }
    t_InStackTraceHook = false;
}

void InstallScriptingExceptionLogging()
{
    SetScriptingExceptionLogger(&LogScriptingExceptionWithStackTrace);
    SetScriptingStackTraceLogHook(&LogStackTraceHook);
}
