// Calls into script methods: argument blocks, calls by name with converted arguments,
// engine messages by parameter kind, and what an exception does to the call and the process.

#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptMessageCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"
#include "tests/Runtime/Mono/ScriptTestSupport.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/LogCapture.h"

#include <cstdarg>
#include <cstdio>
#include <thread>

namespace
{
class ScriptInvocationTest : public BridgeTest
{
protected:
    void SetUp() override
    {
        m_GameObject = MakeGameObject("Receiver");
        m_Receiver = AddScript<ScriptTests::Receiver>(*m_GameObject);
        ClearScriptEvents();
    }
    void TearDown() override { DestroyNow(m_GameObject); }

    ScriptingMethod Method(const char* name) { return FindMethodForMessage(*m_Receiver, name); }

    PlayerLoopStandIn m_Loop;
    Zozez::GameObject* m_GameObject = nullptr;
    MonoBehaviour* m_Receiver = nullptr;
};

TEST_F(ScriptInvocationTest, ArgumentBlockChecksCountAgainstParameters)
{
    ScriptingInvocation invocation(Method("TakeTwo"));
    invocation.object = m_Receiver->GetInstance();
    invocation.arguments.AddInt(1);
    EXPECT_FALSE(invocation.Check());
    invocation.arguments.AddInt(2);
    EXPECT_TRUE(invocation.Check());
    invocation.Invoke();
    EXPECT_EQ(ScriptEventText(), "0/setup/TakeTwo");

    LogCapture capture;
    ScriptingArguments full;
    for (int i = 0; i < ScriptingArguments::kMaxArgs + 1; ++i)
        full.AddInt(i);
    EXPECT_EQ(full.count, ScriptingArguments::kMaxArgs);
    EXPECT_TRUE(capture.Contains("A script call takes at most 10 arguments"));
}

// Messages sent by name look their method up once per class and name; the first look-up of a
// name (a mouse message first sent during a run) builds nothing on the heap either.
TEST_F(ScriptInvocationTest, MessageMethodsAreFoundOnceWithoutHeapMemory)
{
    const long long before = CountedAllocations();
    const ScriptingMethod found = Method("TakeFloat");
    const ScriptingMethod missing = Method("NoSuchMessageAnywhere");
    EXPECT_EQ(CountedAllocations() - before, 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found.monoMethod->m_Name, "TakeFloat");
    EXPECT_FALSE(missing);
    EXPECT_EQ(Method("TakeFloat").monoMethod, found.monoMethod);
    EXPECT_FALSE(Method("NoSuchMessageAnywhere"));
}

TEST_F(ScriptInvocationTest, InvokeReturningBoolNeedsABoxedTrue)
{
    for (int32_t value : {1, 0})
    {
        ScriptingInvocation invocation(Managed::ClassOf<ScriptTests::Receiver>(), "Positive");
        invocation.object = m_Receiver->GetInstance();
        invocation.arguments.AddInt(value);
        EXPECT_EQ(invocation.InvokeReturningBool(), value > 0);
    }
    // A failed lookup leaves no method; invoking it does nothing.
    ScriptingInvocation missing(Managed::ClassOf<ScriptTests::Receiver>(), "NoSuchMethod");
    EXPECT_FALSE(missing.method);
    EXPECT_FALSE(missing.InvokeReturningBool());
}

struct ArgumentCase
{
    const char* method;
    System::Object* (*argument)();
    const char* expected;
};

TEST_F(ScriptInvocationTest, CallByNameConvertsOrBindsTheArgument)
{
    const ArgumentCase cases[] = {
        {"TakeFloat", [] { return Managed::BoxValue<int32_t>(7); }, "TakeFloat 7.000000"},
        {"TakeFloat", [] { return Managed::BoxValue<double>(2.5); }, "TakeFloat 2.500000"},
        {"TakeInt", [] { return Managed::BoxValue<float>(3.9F); }, "TakeInt 3"},
        {"TakeInt", [] { return Managed::BoxValue<int32_t>(-4); }, "TakeInt -4"},
        {"TakeString", [] { return static_cast<System::Object*>(Managed::NewString("text")); }, "TakeString text"},
        // Not a pair the engine converts: the managed side binds it (and converts the number).
        {"TakeInt", [] { return Managed::BoxValue<int64_t>(9); }, "TakeInt 9"},
        {"Ping", [] { return Managed::BoxValue<int32_t>(1); }, "Ping"},
    };
    for (const ArgumentCase& c : cases)
    {
        ClearScriptEvents();
        ScriptingExceptionPtr exception = nullptr;
        InvokeMethodWithArgument(*m_Receiver, Method(c.method), c.argument(), &exception);
        EXPECT_EQ(exception, nullptr) << c.method;
        EXPECT_EQ(ScriptEventText(), std::string("0/setup/") + c.expected) << c.method;
    }
}

TEST_F(ScriptInvocationTest, CallByNameWithWrongArgumentCountIsLoggedNotCalled)
{
    LogCapture capture;
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(InvokeMethodWithArgument(*m_Receiver, Method("TakeInt"), nullptr, &exception), nullptr);
    EXPECT_TRUE(capture.Contains("Failed to call function TakeInt of class Receiver\nCalling function TakeInt with "
                                 "no parameters but the function requires 1."));
    EXPECT_EQ(InvokeMethodWithArgument(*m_Receiver, Method("TakeTwo"), Managed::BoxValue<int32_t>(1), &exception),
              nullptr);
    EXPECT_TRUE(capture.Contains("Calling function TakeTwo with 1 parameter but the function requires 2."));
    EXPECT_EQ(ScriptEventText(), "");

    // A method with parameters is silently skipped by CallMethodOnBehaviour.
    EXPECT_TRUE(CallMethodOnBehaviour(*m_Receiver, Method("TakeInt")));
    EXPECT_TRUE(CallMethodByName(*m_Receiver, "Ping"));
    EXPECT_FALSE(CallMethodByName(*m_Receiver, "TakeInt"));
    EXPECT_EQ(ScriptEventText(), "0/setup/Ping");
}

TEST_F(ScriptInvocationTest, EngineMessagesPassTheirParameter)
{
    MessageData level;
    level.SetInt(3);
    SendMessageToObject(*m_Receiver, kOnLevelWasLoaded, level);

    MessageData hit;
    hit.SetScriptObject(nullptr);
    SendMessageToObject(*m_Receiver, kOnControllerColliderHit, hit);
    hit.SetScriptObject(m_Receiver->GetInstance());
    SendMessageToObject(*m_Receiver, kOnControllerColliderHit, hit);
    EXPECT_EQ(ScriptEventText(), "0/setup/OnLevelWasLoaded 3 0/setup/Hit null 0/setup/Hit object");

    LogCapture capture;
    hit.SetScriptObject(Managed::NewString("not a receiver"));
    SendMessageToObject(*m_Receiver, kOnControllerColliderHit, hit);
    EXPECT_TRUE(capture.Contains(
        "OnControllerColliderHit couldn't be called because the expected parameter Receiver doesn't match String."));

    MessageData none;
    EXPECT_FALSE(CanHandleScriptMessage(m_Receiver, kOnBecameVisible.messageID, none));
    EXPECT_TRUE(CanHandleScriptMessage(m_Receiver, kOnLevelWasLoaded.messageID, none));
}

TEST_F(ScriptInvocationTest, UpdateExceptionIsLoggedOnceAndUpdateRunsAgain)
{
    MonoBehaviour* thrower = AddScript<ScriptTests::Thrower>(*m_GameObject);
    LogCapture capture;
    m_Loop.RunFrames(2);
    EXPECT_EQ(static_cast<ScriptTests::Thrower*>(thrower->GetInstance())->m_Updates, 2);
    EXPECT_EQ(capture.Count("InvalidOperationException: update failed"), 2);
    EXPECT_TRUE(capture.Contains("ScriptTests.Thrower:Update()"));
    EXPECT_TRUE(thrower->GetEnabled());
}

using ScriptInvocationDeathTest = ScriptInvocationTest;

void FlushForTest()
{
    std::fputs("stores flushed\n", stderr);
}

// The death test's output is read from the error stream.
int ConsoleToStderr(int, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return 0;
}

TEST_F(ScriptInvocationDeathTest, ForwardedExceptionIsReportedThenStoresFlushThenTheProcessEnds)
{
    AddScript<ScriptTests::Thrower>(*m_GameObject);
    // The collector runs threads of its own: the child starts afresh instead of forking them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SetConsolePrintHook(&ConsoleToStderr);
            SetForwardScriptExceptions(true);
            SetPersistentStoreFlush(&FlushForTest);
            m_Loop.RunFrame();
        },
        "InvalidOperationException: update failed(.|\n)*ScriptTests.Thrower:Update\\(\\)(.|\n)*"
        "Unhandled Exception: System.InvalidOperationException: update failed(.|\n)*stores flushed");
}

TEST_F(ScriptInvocationTest, ForwardingOnAnotherThreadLogsAndReturns)
{
    // The catcher's native handler returns on other threads; the call then returns null.
    MonoBehaviour* thrower = AddScript<ScriptTests::Thrower>(*m_GameObject);
    ScriptingInvocation invocation(thrower->GetMethod(kScriptMessageUpdate));
    invocation.object = thrower->GetInstance();
    invocation.logException = false;
    SetForwardScriptExceptions(true);
    bool returned = false;
    std::thread worker(
        [&]()
        {
            Managed::ThreadAttachScope attach;
            ScriptingExceptionPtr exception = nullptr;
            returned = invocation.Invoke(&exception) == nullptr && exception != nullptr;
        });
    worker.join();
    SetForwardScriptExceptions(false);
    EXPECT_TRUE(returned);
}
} // namespace
