// Log entry classification, console formats, handler dispatch and re-entry.
#include "foundation/Logging/LogAssert.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
// One row of the table: the mode flags passed in, then the log type and the console level expected
// from them.
struct ModeCase
{
    uint32_t mode;
    LogType type;
    int level;
};

TEST(LogAssert, ModeFlagsGiveLogTypeAndPrinter)
{
    // Type and level are decided separately, so neither can be derived from the other: 0x804 is an
    // error printed at the log level, while 0x1000 is a warning printed at the error level. With
    // no flags the type is a plain log, yet the level is still error.
    const ModeCase cases[] = {
        {0x1, LogType_Error, kConsoleError},      {0x2, LogType_Assert, kConsoleAssert},
        {0x4, LogType_Log, kConsoleLog},          {0x200, LogType_Warning, kConsoleWarning},
        {0x804, LogType_Error, kConsoleLog},      {0x20001, LogType_Exception, kConsoleError},
        {0x11, LogType_Error, kConsoleError},     {0x8011, LogType_Error, kConsoleError},
        {0x80, LogType_Warning, kConsoleWarning}, {0x1000, LogType_Warning, kConsoleError},
        {0x0, LogType_Log, kConsoleError},
    };
    for (const ModeCase& c : cases)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(LogTypeFromMode(c.mode), c.type);
        // A new capture for each row keeps the count at exactly one entry.
        LogCapture capture;
        LogToConsole("m", 0, "", 1, c.mode);
        auto entries = capture.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].level, c.level);
    }
}

TEST(LogAssert, LogToConsoleAlwaysUsesMultiLineForms)
{
    LogCapture capture;
    // Error number 0 leaves the error part out, and an empty file name leaves two spaces before
    // "Line".
    LogToConsole("message", 0, "", 42, kLogError);
    EXPECT_EQ(capture.Text(), "message\n \n(Filename:  Line: 42)\n\n");
    capture.Clear();
    LogToConsole("message", 5, "x.cpp", 7, kLogError);
    EXPECT_EQ(capture.Text(), "message\n \n(Error: 5 Filename: x.cpp Line: 7)\n\n");
}

TEST(LogAssert, DispatchWithoutTraceUsesSingleLineForms)
{
    LogCapture capture;
    // The message goes straight to the dispatcher without a trace, so text and location share one
    // line; LogToConsole would spread them over several.
    DispatchLogMessage("one line", nullptr, nullptr, 0, "f", 3, kLogLog, 0, 0);
    EXPECT_EQ(capture.Text(), "one line (Filename: f Line: 3)\n");
    capture.Clear();
    DispatchLogMessage("one line", nullptr, nullptr, 9, "f", 3, kLogLog, 0, 0);
    EXPECT_EQ(capture.Text(), "one line (Error: 9 Filename: f Line: 3)\n");
}

// Test preprocess handler that ignores its input and fills each output. The file and line given
// here replace the caller's, while the console still prints the original "boom" and not
// "stripped".
void TracePreprocessor(const char*, std::string& stripped, std::string& trace, int, std::string& file, int* line,
                       uint32_t, int)
{
    stripped = "stripped";
    trace = "at Foo()";
    file = "Foo.cs";
    *line = 12;
}

TEST(LogAssert, PreprocessHandlerSuppliesTraceFileAndLine)
{
    SetLogPreprocessHandler(TracePreprocessor);
    LogCapture capture;
    LogToConsole("boom", 0, "", 1, kLogError);
    // The handler is global state, so it is removed before the check and cannot affect later
    // tests.
    SetLogPreprocessHandler(nullptr);
    EXPECT_EQ(capture.Text(), "boom\nat Foo() \n(Filename: Foo.cs Line: 12)\n\n");
}

// The handlers are plain functions without a context argument, so they report through these
// globals. Both handlers share the counter, and each test that uses it sets it to 0 first.
int g_ManagedCalls = 0;
std::string g_LastManagedMessage;
LogType g_LastManagedType = LogType_Log;

void ManagedHandler(const char* message, const char*, LogType type)
{
    ++g_ManagedCalls;
    g_LastManagedMessage = message;
    g_LastManagedType = type;
}

void ReentrantHandler(const char* message, const char*, LogType)
{
    // Counted before the nested report, so a nested dispatch that came back here would show as
    // more than one call.
    ++g_ManagedCalls;
    LogToConsole("nested", 0, "", 1, kLogError); // dropped: same thread is dispatching
    g_LastManagedMessage = message;
}

TEST(LogAssert, ManagedHandlerOnlyOnMainThreadUnlessAllowed)
{
    g_ManagedCalls = 0;
    SetLogMessageHandler(ManagedHandler, false);
    LogCapture capture;
    LogToConsole("main", 0, "", 1, kLogWarning);
    EXPECT_EQ(g_ManagedCalls, 1);
    EXPECT_EQ(g_LastManagedMessage, "main");
    EXPECT_EQ(g_LastManagedType, LogType_Warning);

    // Joining at once makes the order certain and lets the plain counter be read without a lock.
    // The handler is skipped on this thread, but the text still reaches the console.
    std::thread([] { LogToConsole("worker", 0, "", 1, kLogWarning); }).join();
    EXPECT_EQ(g_ManagedCalls, 1);
    EXPECT_TRUE(capture.Contains("worker"));

    SetLogMessageHandler(ManagedHandler, true);
    std::thread([] { LogToConsole("worker2", 0, "", 1, kLogWarning); }).join();
    EXPECT_EQ(g_ManagedCalls, 2);
    SetLogMessageHandler(nullptr, false);
}

TEST(LogAssert, ReportFromInsideHandlerIsDropped)
{
    g_ManagedCalls = 0;
    SetLogMessageHandler(ReentrantHandler, false);
    LogCapture capture;
    LogToConsole("outer", 0, "", 1, kLogError);
    // Removed before the "after" report, so that one tests the console path alone.
    SetLogMessageHandler(nullptr, false);
    EXPECT_EQ(g_ManagedCalls, 1);
    EXPECT_TRUE(capture.Contains("outer"));
    EXPECT_FALSE(capture.Contains("nested"));
    // The mark is cleared afterwards: the next report goes through.
    LogToConsole("after", 0, "", 1, kLogError);
    EXPECT_TRUE(capture.Contains("after"));
}

std::vector<std::string> g_ListenerTexts;
// A listener gets the format and its arguments, not finished text, so it has to format them
// itself; the buffer cuts anything over 255 characters.
void Listener(LogType, const char* format, va_list args)
{
    char buffer[256];
    vsnprintf(buffer, sizeof(buffer), format, args);
    g_ListenerTexts.push_back(buffer);
}

// Leaves the arguments alone and records a fixed word, which is enough to show its place in the
// order.
void SecondListener(LogType, const char*, va_list)
{
    g_ListenerTexts.push_back("second");
}

TEST(LogAssert, ListenersReceiveMessageWithErrorNumberInListOrder)
{
    g_ListenerTexts.clear();
    AddLogListener(Listener);
    AddLogListener(SecondListener);
    LogCapture capture;
    // "a" reaches both listeners, "b" only the first after the removal, and "c" neither after the
    // clear. A nonzero error number is added to the text, as in "b (Error: 3)".
    LogToConsole("a", 0, "", 1, kLogLog);
    RemoveLogListener(SecondListener);
    LogToConsole("b", 3, "", 1, kLogLog);
    ClearLogListeners();
    LogToConsole("c", 0, "", 1, kLogLog);
    EXPECT_EQ(g_ListenerTexts, (std::vector<std::string>{"a\n\n", "second", "b (Error: 3)\n\n"}));
}

TEST(LogAssert, LongTextSplitsLinesAndCuts)
{
    LogCapture capture;
    // With -1 lines are not cut by length, and the leading breaks and the blank line in the middle
    // print nothing. A limit of 3 turns seven characters into pieces of 3, 3 and 1.
    ConsolePrintLongText("\n\rfirst\r\n\r\nsecond", -1);
    EXPECT_EQ(capture.Text(), "first\nsecond\n");
    capture.Clear();
    ConsolePrintLongText("abcdefg", 3);
    EXPECT_EQ(capture.Text(), "abc\ndef\ng\n");
}

TEST(LogAssert, UserTextIsNeverAFormat)
{
    LogCapture capture;
    // Read as a format, this would fetch arguments that were never passed, and %n would even write
    // through one. It has to come out character for character.
    const char* hostile = "%s%s%n%x";
    ZZ_LOG_ERROR("%s", hostile);
    EXPECT_TRUE(capture.Contains("%s%s%n%x"));
}

TEST(LogAssert, FailCondLogsAndReturnsSafeValue)
{
    // The macro returns from the function around it, so a lambda gives it one to leave; the
    // dereference is reached only for a valid pointer.
    auto guarded = [](int* p) -> int {
        ZZ_FAIL_COND_V(p == nullptr, -1, "pass a valid pointer");
        return *p;
    };
    LogCapture capture;
    EXPECT_EQ(guarded(nullptr), -1);
    EXPECT_TRUE(capture.Contains("pass a valid pointer"));
    int v = 4;
    EXPECT_EQ(guarded(&v), 4);
    EXPECT_TRUE(ZZ_ALWAYS(v == 4));
    EXPECT_TRUE(ZZ_NEVER(v == 5) == false);
    // Passing checks log nothing, and the null pointer report above has its own wording, so the
    // count is still 0 until the next check fails.
    EXPECT_EQ(capture.Count("Assertion failed"), 0);
    EXPECT_FALSE(ZZ_ALWAYS(v == 5));
    EXPECT_EQ(capture.Count("Assertion failed"), 1);
}
} // namespace
