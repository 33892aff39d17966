// Exception entries and script stack traces in the engine log: the texts the managed helper
// makes, the prefix, the file-and-line line, and the main-thread rule of the log hook.

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingCallStack.h"
#include "Runtime/Mono/ScriptingExceptionLogging.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/Runtime/Mono/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <thread>

namespace
{
// One call of the log hook, kept as owned strings so that the checks can read it after the logging
// call has returned and its buffers are gone.
struct LoggedEntry
{
    std::string text;
    std::string file;
    int line = 0;
    uint32_t mode = 0;
    int instanceID = 0;
};

// The log hook is a plain function pointer without a context argument, so the entries have to live
// at file scope. There is no lock: a test that logs from another thread must join that thread
// before it reads the list.
std::vector<LoggedEntry> s_Entries;

// Appends in call order, so an index into s_Entries is the order of the log calls. The two unnamed
// integers are not kept.
void RecordEntry(const char* entry, int, const char* file, int line, uint32_t mode, int instanceID, int)
{
    s_Entries.push_back({entry, file, line, mode, instanceID});
}

class ExceptionLoggingTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        s_Entries.clear();
        SetLogEntryHandler(&RecordEntry);
    }
    // Uninstalls the hook so that log lines of later tests no longer land in s_Entries.
    void TearDown() override { SetLogEntryHandler(nullptr); }

    ScriptingMethodPtr Method(const char* name)
    {
        // The -1 leaves the parameter count open: the same lookup finds Ping, which takes nothing,
        // and TakeInt, which takes one argument.
        return Managed::FindMethod(Managed::ClassOf<ScriptTests::Receiver>(), name, -1, 0);
    }
    // An exception thrown from a script frame with its runtime trace.
    ScriptingExceptionPtr ThrownIn(const char* methodName, const char* message)
    {
        // The frame has to be open while the trace is set, because the trace is built from the
        // current call frames. It closes on return, but the exception keeps its trace, so callers
        // can log it later.
        ScriptingCallFrameScope frame(Method(methodName));
        ScriptingExceptionPtr exception =
            Managed::CreateStandardException(Managed::StandardException::InvalidOperation, message);
        SetExceptionStackTraceFromCallFrames(exception, 1);
        return exception;
    }
    LogCapture m_Capture;
};

TEST_F(ExceptionLoggingTest, ExceptionEntryCarriesPrefixMessageAndTraces)
{
    // The script frame is already closed here, so the trace in the entry can come only from the
    // exception itself.
    LogScriptingException(ThrownIn("Ping", "went wrong"), 42, "While pinging: ");
    ASSERT_EQ(s_Entries.size(), 1u);
    const LoggedEntry& entry = s_Entries[0];
    EXPECT_EQ(entry.mode, kScriptExceptionLogMode);
    EXPECT_EQ(entry.instanceID, 42);
    EXPECT_EQ(entry.file, kScriptExceptionFileText);
    EXPECT_EQ(entry.line, -1);
    // The entry holds the message and the processed trace; the console shows the full one.
    EXPECT_EQ(entry.text, "While pinging: InvalidOperationException: went wrong\nScriptTests.Receiver:Ping()\n");
    EXPECT_TRUE(m_Capture.Contains("  at ScriptTests.Receiver:Ping() [0x00000] in <filename unknown>:0"));
}

TEST_F(ExceptionLoggingTest, InnerExceptionComesFirstWithTheRethrowLine)
{
    ScriptingExceptionPtr inner = ThrownIn("Ping", "inner problem");
    // The outer message is three blanks. The rethrow line therefore ends after the class name,
    // with no colon and no message text behind it.
    auto* outer = static_cast<System::Exception*>(ThrownIn("TakeInt", "   "));
    outer->m_InnerException = static_cast<System::Exception*>(inner);
    ScriptingExceptionInfo info;
    ExtractExceptionInfo(outer, info);
    // The innermost exception supplies the message. The trace runs in the same direction: the
    // frames of the inner exception, then the rethrow line, then the frames of the outer one.
    EXPECT_EQ(info.message, "InvalidOperationException: inner problem");
    EXPECT_EQ(info.processedStackTrace,
              "ScriptTests.Receiver:Ping()\nRethrow as InvalidOperationException\nScriptTests.Receiver:TakeInt(Int32)\n");
}

TEST_F(ExceptionLoggingTest, LogLinesFromScriptsGetTheScriptStackTrace)
{
    {
        ScriptingCallFrameScope outer(Method("Ping"));
        // Opened second, so it is the innermost frame and is listed first. It has a file and a
        // line, which become "(at Assets/Game/Receiver.cs:12)"; the Ping frame has neither and
        // stays bare.
        ScriptingCallFrameScope inner(Method("TakeString"), "Assets/Game/Receiver.cs", 12);
        LogToConsole("from a script", 0, "Receiver.cpp", 7, kLogLog);
        LogToConsole("no location", 0, "Receiver.cpp", 7, kLogLog | 0x4000);
        LogToConsole("no trace", 0, "Receiver.cpp", 7, kLogLog | 0x40000);
    }
    ASSERT_EQ(s_Entries.size(), 3u);
    EXPECT_EQ(s_Entries[0].text, "from a script\nScriptTests.Receiver:TakeString(String) (at Assets/Game/Receiver.cs:12)\n"
                                 "ScriptTests.Receiver:Ping()\n");
    // The native source location follows the trace after an empty line, and it goes to the console
    // text alone: the entry compared above ends with the last frame.
    EXPECT_TRUE(m_Capture.Contains("ScriptTests.Receiver:Ping()\n\n[Receiver.cpp line 7]"));
    // The first lines hold different messages, so the comparison starts at the first line break.
    // The flag 0x4000 leaves the script trace as it was.
    EXPECT_EQ(s_Entries[1].text.substr(s_Entries[1].text.find('\n')),
              s_Entries[0].text.substr(s_Entries[0].text.find('\n')));
    EXPECT_EQ(m_Capture.Count("line 7]"), 1);
    EXPECT_EQ(s_Entries[2].text, "no trace\n");
}

TEST_F(ExceptionLoggingTest, LogLinesFromOtherThreadsGetNoTrace)
{
    // This main-thread frame stays open while the worker logs. It must not leak into the worker's
    // entry, and the worker's own frame must not appear there either.
    ScriptingCallFrameScope frame(Method("Ping"));
    std::thread worker(
        []()
        {
            // Declared before the frame, so the thread is attached when the frame opens and is
            // detached after the frame has closed.
            Managed::ThreadAttachScope attach;
            ScriptingCallFrameScope workerFrame(
                Managed::FindMethod(Managed::ClassOf<ScriptTests::Receiver>(), "Ping", -1, 0));
            LogToConsole("from a worker", 0, "", 0, kLogLog);
        });
    // The join makes the worker's write to s_Entries visible here and rules out a concurrent
    // access.
    worker.join();
    ASSERT_EQ(s_Entries.size(), 1u);
    EXPECT_EQ(s_Entries[0].text, "from a worker\n");
}

TEST_F(ExceptionLoggingTest, PostprocessingGivesRuntimeFramesTheirFilePart)
{
    std::string processed;
    PostprocessStackTrace("  at A:B() [0x00000] in C:\\work\\file.cs:3\n", processed);
    EXPECT_EQ(processed, "A:B() (at C:/work/file.cs:3)\n");
}
} // namespace
