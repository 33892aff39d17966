// Application, Debug and the unhandled-exception report: log levels and null messages, the
// scripts' log handler, platform facts, level loading by a name the build lacks, layers.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/engine/Application.h"
#include "managed/engine/LayerMask.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/PreloadManagerOperation.h"
#include "tests/support/LogCapture.h"

#include <atomic>
#include <thread>

namespace ApplicationApiTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;
using LogType = ZozezEngine::LogType;
using HideFlags = ZozezEngine::HideFlags;
// Drives the managed engine API directly from C++ and checks it through captured log entries, the
// text of raised exceptions, and strings that a script delegate leaves in a shared vector. A
// handler class is registered as a managed type, so the engine can call it through a delegate as
// it would call a script. Engine state outlives a single test, so the test that installs a log
// handler also removes it. The last test goes below the script API and queues a native operation,
// to see on what terms the loading thread runs.
ZZ_MANAGED_NAMESPACE("ApiTestHelpers");

namespace
{
std::vector<std::string> s_Handled;

struct LogHandlerTarget
{
    static void Handle(System::String* message, System::String*, LogType type)
    {
        // The numeric level goes in front of the text, so a warning saying "careful" is stored as
        // "2 careful".
        s_Handled.push_back(std::to_string(static_cast<int32_t>(type)) + " " + Managed::ToUtf8(message));
    }
};

class HandlerHost : public System::Object
{
    ZZ_CLASS(HandlerHost, System::Object);

public:
    // The delegate needs a method of a registered managed class, so this one only passes its
    // arguments on.
    static void Handle(System::String* message, System::String* stack, LogType type)
    {
        LogHandlerTarget::Handle(message, stack, type);
    }
    ZZ_METHOD(Handle);
};

// Built from the inside out, so that the finished chain runs top, mid, innermost and the caller
// gets the outermost exception.
System::Exception* Nested(const char* outer, const char* middle, const char* inner)
{
    System::Exception* innermost = Managed::CreateStandardException(Managed::StandardException::Argument, inner);
    System::Exception* mid = Managed::CreateStandardException(Managed::StandardException::InvalidOperation, middle);
    mid->m_InnerException = innermost;
    System::Exception* top = Managed::CreateStandardException(Managed::StandardException::Exception, outer);
    top->m_InnerException = mid;
    return top;
}
} // namespace

TEST_F(ManagedApiTest, LogLevelsAndNullMessages)
{
    LogCapture log;
    // The one-argument Log and LogError accept null and write a substitute text, so these two
    // calls leave two entries.
    Debug::Log(nullptr);
    Debug::LogError(nullptr);
    EXPECT_EQ(2, log.Count(kDebugNullMessageText));
    // Cleared so that the empty-log check below speaks only for the two calls that raise.
    log.Clear();
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object",
              RaisedBy([] { Debug::LogWarning(nullptr); }));
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object",
              RaisedBy([] { Debug::LogError(nullptr, nullptr); }));
    EXPECT_EQ("", log.Text()) << "nothing is logged before the exception";

    const struct
    {
        void (*log)(System::Object*);
        // Level the captured entry must carry; the 2 of a warning is also the number the
        // registered handler sees as its LogType.
        int level;
    } cases[] = {{&Debug::Log, 3}, {&Debug::LogWarning, 2}, {&Debug::LogError, 0}};
    for (const auto& c : cases)
    {
        // Without this, front() would still return the entry of the previous case.
        log.Clear();
        c.log(Managed::BoxValue(Vector3(1.0F, 2.0F, 3.0F)));
        const std::vector<LogCapture::Entry> entries = log.Entries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(c.level, entries.front().level);
        EXPECT_NE(std::string::npos, entries.front().text.find("(1.0, 2.0, 3.0)")) << entries.front().text;
    }
}

TEST_F(ManagedApiTest, RegisteredLogHandlerReceivesLinesUntilRemoved)
{
    Managed::RegisterClass<HandlerHost>(Managed::CreateImage("ManagedApiHandlers.dll"));
    // The target is null because Handle is static; the lookup goes by name and its three
    // parameters.
    auto* handler = static_cast<LogCallback*>(Managed::CreateDelegate(
        Managed::ClassOf<LogCallback>(), nullptr, Managed::FindMethod(Managed::ClassOf<HandlerHost>(), "Handle", 3, 0)));
    s_Handled.clear();
    LogCapture quiet;
    Application::RegisterLogCallback(handler);
    Debug::LogWarning(Text("careful"));
    // Registering null removes the handler, so the next warning must not reach s_Handled, which
    // keeps its single line.
    Application::RegisterLogCallback(nullptr);
    Debug::LogWarning(Text("unheard"));
    EXPECT_EQ((std::vector<std::string>{"2 careful"}), s_Handled);
}

TEST_F(ManagedApiTest, UnhandledExceptionReportNamesEveryInnerException)
{
    LogCapture log;
    UnhandledExceptionHandler::PrintException(Text(kUnhandledExceptionTitle), Nested("outer", "middle", "inner"));
    const std::vector<LogCapture::Entry> entries = log.Entries();
    // The report is one log entry for each exception in the chain, outermost first: three for this
    // nesting.
    ASSERT_EQ(3U, entries.size());
    // A find result of 0 means that the entry starts with this text; what follows it is left open.
    EXPECT_EQ(0U, entries[0].text.find("Unhandled Exception: System.Exception: outer")) << entries[0].text;
    EXPECT_EQ(0U, entries[1].text.find("Inner Exception: System.InvalidOperationException: middle"));
    EXPECT_EQ(0U, entries[2].text.find("Inner Exception: System.ArgumentException: inner"));

    // Off the main thread the native handler returns after the report.
    log.Clear();
    std::thread worker(
        []
        {
            // A new native thread has to be attached to the managed runtime before it allocates
            // managed objects, as the next lines do.
            Managed::ThreadAttachScope attach;
            auto* args = Managed::New<System::UnhandledExceptionEventArgs>();
            args->m_Exception = Managed::CreateStandardException(Managed::StandardException::Exception, "late");
            UnhandledExceptionHandler::HandleUnhandledException(nullptr, args);
        });
    // Reached only if the handler returns, and it makes sure the report is complete before the log
    // is read.
    worker.join();
    EXPECT_TRUE(log.Contains("Unhandled Exception: System.Exception: late"));
}

TEST_F(ManagedApiTest, PlatformFactsAndLevelsByName)
{
    EXPECT_EQ(RuntimePlatform::IPhonePlayer, Application::get_platform());
    EXPECT_TRUE(Application::get_isMobilePlatform());
    EXPECT_FALSE(Application::get_isEditor());
    EXPECT_FALSE(Application::get_isWebPlayer());
    EXPECT_TRUE(Application::get_isPlaying());
    LogCapture log;
    // A level name missing from the build gives null and a log entry, not an exception.
    EXPECT_EQ(nullptr, Application::LoadLevelAsync(Text("NoSuchLevel")));
    EXPECT_TRUE(log.Contains("couldn't be loaded because it has not been added to the build settings")) << log.Text();
}

TEST_F(ManagedApiTest, LayerNamesAndMasks)
{
    RegisterLayer(0, "Default");
    RegisterLayer(3, "Parts");
    auto* names = Managed::Array<System::String*>::New(3);
    (*names)[0] = LayerMask::LayerToName(0);
    (*names)[1] = Text("Parts");
    (*names)[2] = Text("NoSuchLayer");
    // Each known name adds the bit of its index and the unknown one adds nothing: (1 << 0) | (1 <<
    // 3) = 1 + 8 = 9.
    EXPECT_EQ(9, LayerMask::GetMask(names));
    EXPECT_EQ(0, LayerMask::GetMask(Managed::Array<System::String*>::New(0)));
    EXPECT_EQ(-1, LayerMask::NameToLayer(Text("NoSuchLayer")));
    LogCapture log;
    // Layers fit the 32 bits of a mask, 0 to 31, so 32 is the first index out of range.
    EXPECT_EQ("", Managed::ToUtf8(LayerMask::LayerToName(32)));
    EXPECT_TRUE(log.Contains("Layer index out of bounds"));
    // A null array raises, whereas the empty array above simply gives the mask 0.
    EXPECT_EQ("System.NullReferenceException: Object reference not set to an instance of an object",
              RaisedBy([] { LayerMask::GetMask(nullptr); }));
}
// Records whether the loading thread may touch managed objects while it loads.
class AttachmentProbe : public PreloadManagerOperation
{
public:
    void Perform() override
    {
        // Sampled here because Perform is the part that runs on the loading thread; the test reads
        // it from another thread, hence the atomic.
        attached = scripting_thread_is_attached();
        // Comes after the result is stored, so whoever sees the operation done also finds the flag
        // written.
        MarkDone(1.0F);
    }
    void CompleteOnMainThread() override {}
    bool NeedsMainThreadCompletion() const override { return false; }
    bool MustCompleteNextFrame() const override { return false; }

    std::atomic<bool> attached{false};
};

TEST_F(ManagedApiTest, TheLoadingThreadLoadsAttachedToTheManagedRuntime)
{
    auto* probe = new AttachmentProbe();
    GetPreloadManager().AddToQueue(probe);
    GetPreloadManager().WaitForAll();
    EXPECT_TRUE(probe->IsDone());
    EXPECT_TRUE(probe->attached.load());
    // Released last, because both checks above read the probe.
    probe->Release();
}

} // namespace ApplicationApiTests
