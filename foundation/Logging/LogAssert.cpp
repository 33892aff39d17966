#include "foundation/Logging/LogAssert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

namespace
{
LogPreprocessHandler s_PreprocessHandler = nullptr;
LogMessageHandler s_MessageHandler = nullptr;
bool s_MessageHandlerAnyThread = false;
LogEntryHandler s_EntryHandler = nullptr;
ConsolePrintHook s_ConsoleHook = nullptr;
FILE* s_ConsoleFile = nullptr;
bool s_ConsoleFileTaken = false;
pthread_t s_MainThread = pthread_self(); // static initialisation runs on the main thread

// A report raised while the same thread dispatches one is dropped.
thread_local bool t_InDispatch = false;
thread_local unsigned long t_MessageCount = 0;

// Listeners: a circular list of nodes around a head; registration is rare and main-thread only.
struct LogListenerNode
{
    LogListener listener;
    LogListenerNode* prev;
    LogListenerNode* next;
};
LogListenerNode* s_ListenerHead = nullptr;

LogListenerNode* ListenerHead()
{
    if (s_ListenerHead == nullptr)
    {
        s_ListenerHead = new LogListenerNode{nullptr, nullptr, nullptr};
        s_ListenerHead->prev = s_ListenerHead;
        s_ListenerHead->next = s_ListenerHead;
    }
    return s_ListenerHead;
}

bool LogIsMainThread()
{
    return pthread_equal(pthread_self(), s_MainThread) != 0;
}

FILE* ConsoleFile()
{
    if (!s_ConsoleFileTaken)
    {
        s_ConsoleFile = stdout;
        s_ConsoleFileTaken = true;
    }
    return s_ConsoleFile;
}

int ConsolePrintLevel(int level, const char* format, va_list args)
{
    return ConsolePrintV(level, format, args);
}
} // namespace

LogType LogTypeFromMode(uint32_t mode)
{
    if (mode & 0x20000)
        return LogType_Exception;
    if (mode & 0x102951)
        return LogType_Error;
    if (mode & 0x2)
        return LogType_Assert;
    if (mode & 0x1280)
        return LogType_Warning;
    return LogType_Log;
}

void LogToConsole(const char* message, int errorNum, const char* file, int line, uint32_t mode,
                  int objectInstanceID, int identifier)
{
    std::string stripped;
    std::string trace;
    std::string fileText = file ? file : "";
    if (s_PreprocessHandler)
        s_PreprocessHandler(message, stripped, trace, errorNum, fileText, &line, mode, objectInstanceID);
    DispatchLogMessage(message, stripped.c_str(), trace.c_str(), errorNum, fileText.c_str(), line, mode,
                       objectInstanceID, identifier);
}

void DispatchLogMessage(const char* message, const char* strippedStackTrace, const char* stackTrace,
                        int errorNum, const char* file, int line, uint32_t mode, int objectInstanceID,
                        int identifier)
{
    const LogType type = LogTypeFromMode(mode);
    ++t_MessageCount;
    if (t_InDispatch)
        return;
    t_InDispatch = true;

    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";

    if (s_MessageHandler && (s_MessageHandlerAnyThread || LogIsMainThread()))
        s_MessageHandler(message, strippedStackTrace ? strippedStackTrace : "", type);

    std::string consoleText = message;
    std::string entryText = message;
    if (stackTrace)
    {
        consoleText += "\n";
        consoleText += stackTrace;
        entryText += "\n";
        entryText += strippedStackTrace ? strippedStackTrace : "";
    }

    if (errorNum != 0)
        NotifyLogListeners(type, "%s (Error: %d)\n\n", message, errorNum);
    else
        NotifyLogListeners(type, "%s\n\n", message);

    int (*printer)(const char*, ...) = ConsolePrintfError;
    if (mode & 0x404)
        printer = ConsolePrintfLog;
    else if (mode & 0x280)
        printer = ConsolePrintfWarning;
    else if (mode & 0x2)
        printer = ConsolePrintfAssert;

    const bool multiLine = std::strchr(consoleText.c_str(), '\n') != nullptr;
    if (errorNum != 0)
    {
        if (multiLine)
            printer("%s \n(Error: %li Filename: %s Line: %li)\n\n", consoleText.c_str(), (long)errorNum, file, (long)line);
        else
            printer("%s (Error: %li Filename: %s Line: %li)\n", consoleText.c_str(), (long)errorNum, file, (long)line);
    }
    else
    {
        if (multiLine)
            printer("%s \n(Filename: %s Line: %li)\n\n", consoleText.c_str(), file, (long)line);
        else
            printer("%s (Filename: %s Line: %li)\n", consoleText.c_str(), file, (long)line);
    }

    if (s_EntryHandler)
        s_EntryHandler(entryText.c_str(), errorNum, file, line, mode, objectInstanceID, identifier);

    t_InDispatch = false;
}

void SetLogPreprocessHandler(LogPreprocessHandler handler) { s_PreprocessHandler = handler; }

void SetLogMessageHandler(LogMessageHandler handler, bool allowAnyThread)
{
    s_MessageHandler = handler;
    s_MessageHandlerAnyThread = allowAnyThread;
}

void SetLogEntryHandler(LogEntryHandler handler) { s_EntryHandler = handler; }
void SetConsolePrintHook(ConsolePrintHook hook) { s_ConsoleHook = hook; }
ConsolePrintHook GetConsolePrintHook() { return s_ConsoleHook; }
void SetLogMainThread() { s_MainThread = pthread_self(); }

void AddLogListener(LogListener listener)
{
    if (listener == nullptr)
        return;
    LogListenerNode* head = ListenerHead();
    LogListenerNode* node = new LogListenerNode{listener, head->prev, head};
    head->prev->next = node;
    head->prev = node;
}

void RemoveLogListener(LogListener listener)
{
    if (s_ListenerHead == nullptr)
        return;
    for (LogListenerNode* node = s_ListenerHead->next; node != s_ListenerHead; node = node->next)
    {
        if (node->listener == listener)
        {
            node->prev->next = node->next;
            node->next->prev = node->prev;
            delete node;
            return;
        }
    }
}

void ClearLogListeners()
{
    if (s_ListenerHead == nullptr)
        return;
    for (LogListenerNode* node = s_ListenerHead->next; node != s_ListenerHead;)
    {
        LogListenerNode* next = node->next;
        delete node;
        node = next;
    }
    delete s_ListenerHead;
    s_ListenerHead = nullptr;
}

void NotifyLogListeners(LogType type, const char* format, ...)
{
    if (s_ListenerHead == nullptr)
        return;
    for (LogListenerNode* node = s_ListenerHead->next; node != s_ListenerHead; node = node->next)
    {
        va_list args;
        va_start(args, format);
        node->listener(type, format, args);
        va_end(args);
    }
}

unsigned long ThreadMessageCount()
{
    return t_MessageCount;
}

int ConsolePrintV(int level, const char* format, va_list args)
{
    ++t_MessageCount;
    if (s_ConsoleHook)
    {
        va_list copy;
        va_copy(copy, args);
        const int r = s_ConsoleHook(level, format, copy);
        va_end(copy);
        if (r != 1)
            return r;
    }
    FILE* out = ConsoleFile();
    if (out == nullptr)
        return 0;
    const int r = std::vfprintf(out, format, args);
    std::fflush(out);
    return r;
}

#define ZZ_DEFINE_CONSOLE_PRINTER(fnName, level)                                                           \
    int fnName(const char* format, ...)                                                                    \
    {                                                                                                      \
        va_list args;                                                                                      \
        va_start(args, format);                                                                            \
        const int r = ConsolePrintLevel(level, format, args);                                              \
        va_end(args);                                                                                      \
        return r;                                                                                          \
    }

ZZ_DEFINE_CONSOLE_PRINTER(ConsolePrintf, kConsolePlain)
ZZ_DEFINE_CONSOLE_PRINTER(ConsolePrintfLog, kConsoleLog)
ZZ_DEFINE_CONSOLE_PRINTER(ConsolePrintfWarning, kConsoleWarning)
ZZ_DEFINE_CONSOLE_PRINTER(ConsolePrintfAssert, kConsoleAssert)
ZZ_DEFINE_CONSOLE_PRINTER(ConsolePrintfError, kConsoleError)

void ConsolePrintLongText(const char* text, int maxLineLength)
{
    if (text == nullptr)
        return;
    if (maxLineLength < 0)
        maxLineLength = 1023;
    if (maxLineLength == 0)
        return;
    std::string line;
    while (*text == '\n' || *text == '\r')
        ++text;
    while (*text)
    {
        const char* end = text;
        while (*end && *end != '\n' && *end != '\r' && end - text < maxLineLength)
            ++end;
        line.assign(text, end);
        ConsolePrintf("%s\n", line.c_str());
        text = end;
        if (*text == '\n' || *text == '\r')
        {
            while (*text == '\n' || *text == '\r')
                ++text;
        }
    }
}

void LogFormatted(uint32_t mode, int line, int objectInstanceID, const char* format, ...)
{
    char buffer[10240];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    LogToConsole(buffer, 0, "", line, mode, objectInstanceID, 0);
}

void ReportAssertFailure(const char* condition, const char* file, int line)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), "Assertion failed: %s (%s:%d)", condition, file ? file : "", line);
    LogToConsole(buffer, 0, "", line, kLogAssert, 0, 0);
}

void ReportFatalAssertFailure(const char* condition, const char* file, int line)
{
    ReportAssertFailure(condition, file, line);
    std::fflush(nullptr);
    std::abort();
}
