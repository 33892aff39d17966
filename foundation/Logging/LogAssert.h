#pragma once
// The engine's one road for errors, warnings, asserts and log lines, and the
// console printers. Any thread may log; handlers are installed on the main thread.

#include <cstdarg>
#include <cstdint>
#include <string>

#define ZZ_PRINTF_FORMAT(fmtIndex, argIndex) __attribute__((format(printf, fmtIndex, argIndex)))

enum LogType
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4,
};

// Mode flags passed to the log entry. Only the classification below reads them.
enum LogMode : uint32_t
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    kLogModeAssetImportError = 0x40,
    kLogModeAssetImportWarning = 0x80,
    kLogModeScriptingError = 0x100,
    kLogModeScriptingWarning = 0x200,
    kLogModeScriptingLog = 0x400,
    kLogModeScriptCompileError = 0x800,
    kLogModeScriptCompileWarning = 0x1000,
    kLogModeStickyError = 0x2000,
    kLogModeMayIgnoreLineNumber = 0x4000,
    kLogModeReportBug = 0x8000,
    kLogModeDisplayPreviousErrorInStatusBar = 0x10000,
    kLogModeScriptingException = 0x20000,
    kLogModeDontExtractStacktrace = 0x40000,
    kLogModeGraphCompileError = 0x100000,
};

// Modes callers of the engine use.
constexpr uint32_t kLogError = kLogModeError;                                  // 1
constexpr uint32_t kLogAssert = kLogModeAssert;                                // 2
constexpr uint32_t kLogLog = kLogModeLog;                                      // 4
constexpr uint32_t kLogWarning = kLogModeScriptingWarning;                     // 0x200
constexpr uint32_t kLogScriptCacheReport = 0x804;                              // error printed as a log line
constexpr uint32_t kLogFatal = kLogModeError | kLogModeFatal;                  // 0x11
constexpr uint32_t kLogFatalReport = kLogModeError | kLogModeFatal | kLogModeReportBug; // 0x8011

// Console levels of the printers.
enum ConsoleLevel
{
    kConsoleError = 0,
    kConsoleAssert = 1,
    kConsoleWarning = 2,
    kConsoleLog = 3,
    kConsolePlain = 5,
};

// The log type a set of mode flags stands for.
LogType LogTypeFromMode(uint32_t mode);

// The log entry. When a pre-processing handler is set it supplies stack traces
// and may change file and line; the report then goes to DispatchLogMessage.
void LogToConsole(const char* message, int errorNum, const char* file, int line, uint32_t mode,
                  int objectInstanceID = 0, int identifier = 0);

// Dispatches one report to the managed handler, the listeners, the console and the
// entry handler. A null stack trace selects the single-line console formats.
void DispatchLogMessage(const char* message, const char* strippedStackTrace, const char* stackTrace,
                        int errorNum, const char* file, int line, uint32_t mode, int objectInstanceID,
                        int identifier);

using LogPreprocessHandler = void (*)(const char* message, std::string& strippedStackTrace,
                                      std::string& stackTrace, int errorNum, std::string& file, int* line,
                                      uint32_t mode, int objectInstanceID);
using LogMessageHandler = void (*)(const char* message, const char* strippedStackTrace, LogType type);
using LogListener = void (*)(LogType type, const char* format, va_list args);
using LogEntryHandler = void (*)(const char* entry, int errorNum, const char* file, int line, uint32_t mode,
                                 int objectInstanceID, int identifier);
// Returns 1 when the text should still go to the console file; anything else means taken.
using ConsolePrintHook = int (*)(int level, const char* format, va_list args);

void SetLogPreprocessHandler(LogPreprocessHandler handler);
void SetLogMessageHandler(LogMessageHandler handler, bool allowAnyThread);
void SetLogEntryHandler(LogEntryHandler handler);
void SetConsolePrintHook(ConsolePrintHook hook);
ConsolePrintHook GetConsolePrintHook();
void AddLogListener(LogListener listener);
void RemoveLogListener(LogListener listener);
void ClearLogListeners();
void NotifyLogListeners(LogType type, const char* format, ...) ZZ_PRINTF_FORMAT(2, 3);

// Records the calling thread as the main thread (the managed handler runs only there
// unless allowed on any thread). Static initialisation records the initial thread.
void SetLogMainThread();

int ConsolePrintV(int level, const char* format, va_list args);
// Console prints and log messages made on the calling thread so far: a step that must
// print nothing compares the count before and after.
unsigned long ThreadMessageCount();
int ConsolePrintf(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
int ConsolePrintfLog(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
int ConsolePrintfWarning(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
int ConsolePrintfAssert(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
int ConsolePrintfError(const char* format, ...) ZZ_PRINTF_FORMAT(1, 2);
// Prints a text line by line, cutting lines at maxLineLength (-1 means 1023).
void ConsolePrintLongText(const char* text, int maxLineLength);
// The same under the names the graphics devices use for shader sources.
inline void PrintLongText(const char* text, int maxLineLength) { ConsolePrintLongText(text, maxLineLength); }
inline void ConsolePrintLines(const char* text, int maxLineLength) { ConsolePrintLongText(text, maxLineLength); }

// Formats and logs through LogToConsole with file "" (callers' file is not reported).
void LogFormatted(uint32_t mode, int line, int objectInstanceID, const char* format, ...) ZZ_PRINTF_FORMAT(4, 5);

// Logs only the first time a given call site runs (per process).
#define ZZ_LOG_ONCE_IMPL(mode, ...)                                                                        \
    do {                                                                                                   \
        static bool zzLoggedOnce_ = false;                                                                 \
        if (!zzLoggedOnce_) { zzLoggedOnce_ = true; LogFormatted(mode, __LINE__, 0, __VA_ARGS__); }        \
    } while (0)

#define ZZ_LOG(...) LogFormatted(kLogLog, __LINE__, 0, __VA_ARGS__)
#define ZZ_LOG_WARNING(...) LogFormatted(kLogWarning, __LINE__, 0, __VA_ARGS__)
#define ZZ_LOG_ERROR(...) LogFormatted(kLogError, __LINE__, 0, __VA_ARGS__)
#define ZZ_LOG_ASSERT_MSG(...) LogFormatted(kLogAssert, __LINE__, 0, __VA_ARGS__)
#define ZZ_LOG_ERROR_OBJECT(instanceID, ...) LogFormatted(kLogError, __LINE__, (instanceID), __VA_ARGS__)
#define ZZ_LOG_WARNING_OBJECT(instanceID, ...) LogFormatted(kLogWarning, __LINE__, (instanceID), __VA_ARGS__)
#define ZZ_LOG_ERROR_ONCE(...) ZZ_LOG_ONCE_IMPL(kLogError, __VA_ARGS__)
#define ZZ_LOG_WARNING_ONCE(...) ZZ_LOG_ONCE_IMPL(kLogWarning, __VA_ARGS__)

#if defined(ZZ_DEBUG)
#define ZZ_LOG_DEBUG(...) LogFormatted(kLogLog, __LINE__, 0, __VA_ARGS__)
#else
#define ZZ_LOG_DEBUG(...) do { } while (0)
#endif

// Proven invariants: checked when asserts are enabled, logged as an assert, never stop the program.
void ReportAssertFailure(const char* condition, const char* file, int line);
#if defined(ZZ_ENABLE_ASSERTS) || defined(ZZ_DEBUG)
#define ZZ_ASSERT(cond) do { if (!(cond)) ReportAssertFailure(#cond, __FILE__, __LINE__); } while (0)
#else
#define ZZ_ASSERT(cond) do { (void)sizeof(cond); } while (0)
#endif

// Programming errors the process cannot go on after: reported like an assertion, then the
// process stops (always, whatever the build's assert setting).
[[noreturn]] void ReportFatalAssertFailure(const char* condition, const char* file, int line);
#define ZZ_FATAL_ASSERT_MSG(cond, text)                                                                    \
    do { if (!(cond)) ReportFatalAssertFailure((text), __FILE__, __LINE__); } while (0)

// Believed-but-unproven conditions that must still guard in release: they evaluate
// to the condition, and report when it does not hold.
#define ZZ_ALWAYS(cond) ((cond) ? true : (ReportAssertFailure(#cond, __FILE__, __LINE__), false))
#define ZZ_NEVER(cond) ((cond) ? (ReportAssertFailure("!(" #cond ")", __FILE__, __LINE__), true) : false)

// Caller misuse: log an error with the hint and return a safe value.
#define ZZ_FAIL_COND_V(cond, value, ...)                                                                   \
    do { if (cond) { LogFormatted(kLogError, __LINE__, 0, __VA_ARGS__); return value; } } while (0)
#define ZZ_FAIL_COND(cond, ...)                                                                            \
    do { if (cond) { LogFormatted(kLogError, __LINE__, 0, __VA_ARGS__); return; } } while (0)
