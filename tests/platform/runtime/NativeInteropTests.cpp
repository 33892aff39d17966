// Calls between native code and managed code: delegates called through native function
// pointers (from foreign threads too), the per-thread pending exception, object monitors and
// the exception kinds the binding layers raise.

#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/NativeCallable.h"
#include "tests/platform/runtime/RuntimeTestClasses.h"
#include "tests/support/LogCapture.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

using namespace Managed;

namespace RuntimeTest
{
namespace
{
// Takes managed delegates out to native code as plain function pointers and calls them back from
// there. TextHandler is the delegate type bound to Echo's methods, and NativeInteropTest registers
// both before its tests look a method up. MakeFormat binds Format to a new Echo, FormatCall turns
// that delegate into a pointer, and CallAndFree calls it and frees the returned text. The
// remaining tests cover the pending exception, the standard exception kinds and monitors, with
// helper threads attached through ThreadAttachScope while they work.
struct TextHandler : System::MulticastDelegate
{
    ZZ_CLASS(TextHandler, System::MulticastDelegate);
};

class Echo : public System::Object
{
    ZZ_CLASS(Echo, System::Object);

public:
    ZZ_FIELD(System::String*, m_Prefix);
    // Atomic because Format may write it on a worker thread while the test reads it from its own,
    // and static because the tests keep no pointer to the Echo behind a delegate.
    static inline std::atomic<bool> s_SawAttached{false};
    // "<prefix><text>#<count>"; "boom" raises.
    System::String* Format(System::String* text, int32_t count)
    {
        // Recorded inside the call, the one moment at which a foreign thread is expected to be
        // attached.
        s_SawAttached = IsCurrentThreadAttached();
        if (StringEqualsUtf8(text, "boom"))
            RaiseStandard(StandardException::InvalidOperation, "echo refused");
        // A null text is spelled out as <null>, which keeps it distinct from an empty one: prefix
        // "p:" gives "p:<null>#1" for null and "p:#0" for "".
        const std::string result = ToUtf8(m_Prefix) + (text != nullptr ? ToUtf8(text) : "<null>") + "#" +
                                   std::to_string(count);
        return NewString(result.c_str());
    }
    ZZ_METHOD(Format);
    // Comparing the remainder with 0 also works for negative values: -3 % 2 is -1, so the result
    // is 0.
    static uint32_t IsEven(int32_t value) { return value % 2 == 0 ? 1u : 0u; }
    ZZ_METHOD(IsEven);
};

using FormatCall = NativeCallable<char*(const char*, int32_t)>;
using PredicateCall = NativeCallable<uint32_t(int32_t)>;

class NativeInteropTest : public RuntimeFixture
{
protected:
    static void SetUpTestSuite()
    {
        // This function hides the base version of the same name, so the base set-up has to be
        // called explicitly. It runs first because the registrations below use the test image.
        RuntimeFixture::SetUpTestSuite();
        RegisterClass<TextHandler>(TestImage());
        RegisterClass<Echo>(TestImage());
    }

    static System::Delegate* MakeFormat(const char* prefix)
    {
        Echo* echo = New<Echo>();
        echo->m_Prefix = NewString(prefix);
        // Once this returns, the delegate is what still refers to echo and its prefix.
        return CreateDelegate(ClassOf<TextHandler>(), echo, FindMethod(ClassOf<Echo>(), "Format", 2, 0));
    }

    static std::string CallAndFree(FormatCall::Function fn, const char* text, int32_t count)
    {
        char* result = fn(text, count);
        std::string copy = result != nullptr ? result : "<none>";
        std::free(result);
        return copy;
    }
};

TEST_F(NativeInteropTest, NativePointerRunsTheDelegateWithConvertedTexts)
{
    FormatCall::Function fn = FormatCall::GetFunctionPointer(MakeFormat("p:"));
    // No variable here holds the delegate. Collecting before the first call shows that the
    // function pointer alone keeps it and its Echo alive.
    Collect();
    EXPECT_EQ(CallAndFree(fn, "abc", 3), "p:abc#3");
    EXPECT_EQ(CallAndFree(fn, "", 0), "p:#0");
    EXPECT_EQ(CallAndFree(fn, nullptr, 1), "p:<null>#1");
    FormatCall::Release(fn);
    // After Release the pointer can still be called, but it no longer runs the delegate and
    // returns no text.
    EXPECT_EQ(CallAndFree(fn, "abc", 3), "<none>");
}

TEST_F(NativeInteropTest, EqualDelegatesShareOnePointerAndOthersGetTheirOwn)
{
    // IsEven is static, so the delegate has no target object.
    System::Delegate* even = CreateDelegate(ClassOf<TextHandler>(), nullptr, FindMethod(ClassOf<Echo>(), "IsEven", 1, 0));
    System::Delegate* evenAgain =
        CreateDelegate(ClassOf<TextHandler>(), nullptr, FindMethod(ClassOf<Echo>(), "IsEven", 1, 0));
    PredicateCall::Function a = PredicateCall::GetFunctionPointer(even);
    // even and evenAgain are separate objects with the same method and no target. Sharing one
    // pointer shows that delegates are matched by what they call and not by address.
    EXPECT_EQ(PredicateCall::GetFunctionPointer(evenAgain), a);
    EXPECT_EQ(a(4), 1u);
    EXPECT_EQ(a(5), 0u);

    FormatCall::Function first = FormatCall::GetFunctionPointer(MakeFormat("1"));
    FormatCall::Function second = FormatCall::GetFunctionPointer(MakeFormat("2"));
    EXPECT_NE(first, second);
    // The prefix 2 in the result shows that the second pointer reaches its own Echo and not the
    // first one.
    EXPECT_EQ(CallAndFree(second, "x", 0), "2x#0");
    FormatCall::Release(first);
    FormatCall::Release(second);
    EXPECT_THROW(FormatCall::GetFunctionPointer(nullptr), ManagedException);
}

TEST_F(NativeInteropTest, ForeignThreadIsAttachedOnlyForTheCall)
{
    FormatCall::Function fn = FormatCall::GetFunctionPointer(MakeFormat("t:"));
    std::string result;
    // Both flags start with the opposite of the expected value, so a worker that never reached the
    // code would fail the test. s_SawAttached is static and may still hold true from an earlier
    // test.
    bool attachedAfter = true;
    Echo::s_SawAttached = false;
    std::thread worker(
        [&]()
        {
            result = CallAndFree(fn, "worker", 7);
            attachedAfter = IsCurrentThreadAttached();
        });
    // The join must come before the checks, since result and attachedAfter are ordinary variables
    // written by the worker.
    worker.join();
    EXPECT_EQ(result, "t:worker#7");
    EXPECT_TRUE(Echo::s_SawAttached.load());
    EXPECT_FALSE(attachedAfter);
    FormatCall::Release(fn);
}

TEST_F(NativeInteropTest, ManagedExceptionStopsAtTheNativeBoundary)
{
    FormatCall::Function fn = FormatCall::GetFunctionPointer(MakeFormat(""));
    LogCapture log;
    // The exception raised for "boom" does not unwind into the native caller. The caller gets a
    // null result, and the message is found in the log.
    EXPECT_EQ(CallAndFree(fn, "boom", 1), "<none>");
    EXPECT_TRUE(log.Contains("echo refused"));
    FormatCall::Release(fn);
}

TEST_F(NativeInteropTest, PendingExceptionIsPerThreadAndSurvivesCollection)
{
    SetPendingException(CreateStandardException(StandardException::IO, "disk"));
    // The pending slot is what holds the exception here, so the collection tests that the slot
    // keeps it alive.
    Collect();
    // A non-null marker that is never dereferenced: finding nullptr later proves that the other
    // thread really read its own empty slot.
    System::Object* seenElsewhere = reinterpret_cast<System::Object*>(1);
    std::thread other(
        [&]()
        {
            ThreadAttachScope attach;
            seenElsewhere = PeekPendingException();
        });
    other.join();
    EXPECT_EQ(seenElsewhere, nullptr);
    EXPECT_EQ(DescribeException(PeekPendingException()), "System.IO.IOException: disk");
    // Raising also empties the slot, so the second raise further down finds nothing and returns
    // normally.
    System::Object* raised = CatchManaged([]() { RaisePendingException(); });
    EXPECT_EQ(DescribeException(raised), "System.IO.IOException: disk");
    EXPECT_EQ(PeekPendingException(), nullptr);
    EXPECT_EQ(CatchManaged([]() { RaisePendingException(); }), nullptr);
}

TEST_F(NativeInteropTest, StandardKindsCarryInnerExceptionAndParameterName)
{
    struct Case
    {
        StandardException kind;
        const char* expected;
    };
    const Case cases[] = {
        {StandardException::Application, "System.ApplicationException: m"},
        {StandardException::Arithmetic, "System.ArithmeticException: m"},
        {StandardException::IO, "System.IO.IOException: m"},
        {StandardException::System, "System.SystemException: m"},
        {StandardException::ArgumentOutOfRange, "System.ArgumentOutOfRangeException: m"},
    };
    System::Exception* inner = CreateStandardException(StandardException::Exception, "first");
    for (const Case& c : cases)
    {
        System::Exception* e = CreateStandardException(c.kind, "m", "index", inner);
        EXPECT_EQ(DescribeException(e), c.expected);
        EXPECT_EQ(GetInnerException(e), inner);
    }
    // The cast relies on ArgumentNull producing a kind of ArgumentException, the type through
    // which the parameter name is read.
    auto* argument = static_cast<System::ArgumentException*>(
        CreateStandardException(StandardException::ArgumentNull, "null string", "name", nullptr));
    EXPECT_EQ(ToUtf8(argument->get_ParamName()), "name");
    EXPECT_EQ(GetInnerException(argument), nullptr);
}

TEST_F(NativeInteropTest, MonitorIsRecursiveAndExclusiveBetweenThreads)
{
    System::Object* gate = New<Echo>();
    MonitorEnter(gate);
    // The owner may enter again without blocking, but each entry needs its own exit, hence the two
    // MonitorExit calls later.
    MonitorEnter(gate);
    EXPECT_TRUE(MonitorIsEntered(gate));
    bool otherGot = true;
    std::thread other(
        [&]()
        {
            ThreadAttachScope attach;
            // Tries without waiting. A blocking enter would hang the test, because this thread
            // holds the gate while it joins the other one.
            otherGot = MonitorTryEnter(gate);
        });
    other.join();
    EXPECT_FALSE(otherGot);
    MonitorExit(gate);
    MonitorExit(gate);
    EXPECT_FALSE(MonitorIsEntered(gate));

    std::atomic<int> counter{0};
    // A plain int protected by nothing but the monitor. The atomic counter gives the true total, 2
    // * 2000 = 4000, and a lost update would leave this one below it.
    int unguarded = 0;
    auto work = [&]()
    {
        ThreadAttachScope attach;
        for (int i = 0; i < 2000; ++i)
        {
            MonitorScope lock(gate);
            unguarded += 1;
            counter += 1;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(unguarded, counter.load());

    // Both workers have left the monitor, so this exit comes from a thread that does not hold it
    // and must raise.
    System::Object* notHeld = CatchManaged([&]() { MonitorExit(gate); });
    EXPECT_EQ(GetClassFullName(GetObjectClass(notHeld)), "System.Threading.SynchronizationLockException");
    EXPECT_NE(CatchManaged([]() { MonitorEnter(nullptr); }), nullptr);
    // Strings are not scanned by the collector; their monitor must still survive collections.
    System::Object* text = NewString("lock me");
    MonitorEnter(text);
    Collect();
    EXPECT_TRUE(MonitorIsEntered(text));
    MonitorExit(text);
}

} // namespace
} // namespace RuntimeTest
