// Stack-trace texts: formatted frames, exception chains and the post-processor's rules.

#include "managed/engine/StackTraceUtility.h"
#include "managed/engine/ZozezEngineAssembly.h"
#include "tests/managed/engine/ManagedEngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ZozezEngine::StackTraceUtility;
using System::Diagnostics::StackFrame;
using System::Diagnostics::StackFrameArray;
using System::Diagnostics::StackTrace;

class StackTraceUtilityTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NE(Managed::Initialize("AOT Root Domain"), nullptr);
        ASSERT_NE(RegisterZozezEngineAssembly(), nullptr);
        EngineTests::PrepareEngineTestClasses();
    }
    void TearDown() override { StackTraceUtility::SetProjectFolder(nullptr); }

    static const Managed::Method* Method(const char* name, int parameters)
    {
        return Managed::FindMethod(Managed::ClassOf<EngineTests::Plain>(), name, parameters, 0);
    }
    static std::string Postprocess(const char* text, bool strip)
    {
        return Managed::ToUtf8(StackTraceUtility::PostprocessStacktrace(Managed::NewString(text), strip));
    }
    static System::Exception* Exception(const char* message, const char* trace)
    {
        System::Exception* exception = Managed::CreateStandardException(Managed::StandardException::InvalidOperation, message);
        exception->m_StackTrace = Managed::NewString(trace);
        return exception;
    }
};

TEST_F(StackTraceUtilityTest, FramesShowClassMethodParametersAndRelativeFiles)
{
    StackTraceUtility::SetProjectFolder(Managed::NewString("/project/"));
    StackFrameArray* frames = StackFrameArray::New(3);
    frames->Data()[0] = StackFrame::New(Method("Ping", 1), Managed::NewString("/project/Assets/Plain.cs"), 12);
    frames->Data()[1] = StackFrame::New(Method("Twice", 1), Managed::NewString("/elsewhere/Plain.cs"), 3);
    frames->Data()[2] = StackFrame::New(nullptr, nullptr, 0);
    EXPECT_EQ(Managed::ToUtf8(StackTraceUtility::ExtractFormattedStackTrace(StackTrace::FromFrames(frames))),
              "EngineTests.Plain:Ping(Int32) (at Assets/Plain.cs:12)\n"
              "EngineTests.Plain:Twice(Int32) (at /elsewhere/Plain.cs:3)\n");
    // Without the engine's frame service the caller's trace is empty.
    EXPECT_EQ(Managed::ToUtf8(StackTraceUtility::ExtractStackTrace()), "");
}

TEST_F(StackTraceUtilityTest, ExceptionChainPutsTheInnerTraceFirst)
{
    System::Exception* outer = Exception("outer", "  at A:Outer() [0x00000] in <filename unknown>:0\n");
    outer->m_InnerException = Exception("  ", "  at A:Inner() [0x00000] in <filename unknown>:0\n");
    System::String* message = nullptr;
    System::String* trace = nullptr;
    StackTraceUtility::ExtractStringFromExceptionInternal(outer, message, trace);
    EXPECT_EQ(Managed::ToUtf8(message), "InvalidOperationException");
    EXPECT_EQ(Postprocess(Managed::ToUtf8(trace).c_str(), true),
              "A:Inner()\nRethrow as InvalidOperationException: outer\nA:Outer()\n");
    EXPECT_EQ(Managed::ToUtf8(StackTraceUtility::ExtractStringFromException(outer->m_InnerException)),
              "InvalidOperationException\n  at A:Inner() [0x00000] in <filename unknown>:0\n\n");
}

TEST_F(StackTraceUtilityTest, ExceptionArgumentsAreChecked)
{
    System::String* message = nullptr;
    System::String* trace = nullptr;
    for (System::Object* argument : {static_cast<System::Object*>(nullptr),
                                     static_cast<System::Object*>(Managed::NewString("not an exception"))})
    {
        try
        {
            StackTraceUtility::ExtractStringFromExceptionInternal(argument, message, trace);
            ADD_FAILURE() << "no exception raised";
        }
        catch (const Managed::ManagedException& raised)
        {
            EXPECT_TRUE(Managed::IsInstance<System::ArgumentException>(raised.Object()));
        }
    }
}

struct PostprocessCase
{
    const char* input;
    bool strip;
    const char* expected;
};

TEST_F(StackTraceUtilityTest, PostprocessorRules)
{
    const PostprocessCase cases[] = {
        {"  at A:B(Int32) [0x0001f] in C:\\src\\a.cs:7\n", true, "A:B(Int32) (at C:/src/a.cs:7)\n"},
        {"  at A:B() [0x00000] in <filename unknown>:0", true, "A:B()\n"},
        {"(wrapper runtime-invoke) x\nA:B()\n\n", true, "A:B()\n"},
        {"A:B()\nZozezEngine.SetupCoroutine:InvokeMember(Object,String,Object)\nC:D()\n", true, "A:B()\n"},
        {"A:B()\nZozezEngine.SetupCoroutine:InvokeMember(Object,String,Object)\nC:D()\n", false,
         "A:B()\nZozezEngine.SetupCoroutine:InvokeMember(Object,String,Object)\nC:D()\n"},
        // Runs of system frames keep only the last, cut before its parameters.
        {"System.X:A(Int32)\nSystem.X:B(Int32)\nGame:C()\n", true, "System.X:B\nGame:C()\n"},
        {"Game:C()\n[Game.cs line 3]\n", true, "Game:C()\n"},
        {"Game:C()\n[Game.cs line 3]\n", false, "Game:C()\n[Game.cs line 3]\n"},
        {"A (wrapper managed-to-native) B\nGame:C()", true, "Game:C()\n"},
    };
    for (const PostprocessCase& c : cases)
        EXPECT_EQ(Postprocess(c.input, c.strip), c.expected) << c.input;
    EXPECT_EQ(Managed::ToUtf8(StackTraceUtility::PostprocessStacktrace(nullptr, true)), "");
}

TEST_F(StackTraceUtilityTest, ProjectFolderIsRemovedFromProcessedLines)
{
    StackTraceUtility::SetProjectFolder(Managed::NewString("/project/"));
    EXPECT_EQ(Postprocess("  at A:B() [0x00000] in /project/Assets/a.cs:4", true), "A:B() (at Assets/a.cs:4)\n");
    EXPECT_TRUE(StackTraceUtility::IsSystemStacktraceType(Managed::NewString("System.Collections.List:Add")));
    EXPECT_FALSE(StackTraceUtility::IsSystemStacktraceType(Managed::NewString("Game.Contraption:Update")));
}
} // namespace
