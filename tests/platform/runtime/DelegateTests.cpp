// Multicast delegates: call order, combination and removal of call lists, exceptions
// stopping a list, delegate creation rules, and asynchronous calls on the worker pool.

#include "tests/platform/runtime/RuntimeTestClasses.h"

#include "platform/runtime/AsyncCall.h"

#include <string>
#include <vector>

using namespace Managed;

namespace RuntimeTest
{
namespace
{

// Lets delegate targets write into one shared log, so that the order and arguments of calls can be
// compared as a list of numbers. Make binds a delegate to a new Recorder, Combine joins several,
// and Run clears the log, invokes and returns what was written. An entry is tag * 1000 + value, so
// 2007 means target 2 was called with 7. The asynchronous test uses Doubler instead, because the
// log has no lock. SetUpTestSuite registers both classes before the tests create them.
class Recorder : public System::Object
{
    ZZ_CLASS(Recorder, System::Object);

public:
    ZZ_FIELD(int32_t, m_Tag);
    static inline std::vector<int> s_Log;
    void Record(int32_t value)
    {
        // Logged before the raise below, so a failing target still leaves its entry.
        s_Log.push_back(m_Tag * 1000 + value);
        if (m_Tag == 9)
            RaiseStandard(StandardException::InvalidOperation, "recorder nine");
    }
    ZZ_METHOD(Record);
    // The negative value tells a static call from an instance call in the log.
    static void RecordStatic(int32_t value) { s_Log.push_back(-value); }
    ZZ_METHOD(RecordStatic);
};

// Keeps no shared state, so calls may run on any number of pool threads at once.
class Doubler : public System::Object
{
    ZZ_CLASS(Doubler, System::Object);

public:
    ZZ_FIELD(int32_t, m_Offset);
    int32_t Twice(int32_t value) { return value * 2 + m_Offset; }
    ZZ_METHOD(Twice);
};

// Adapts a boxed argument list to InvokeDelegate, which takes a pointer to each value. The pointer
// refers to a local, so it is valid for the length of the call and must not be kept.
System::Object* InvokeWithBoxedInt(System::Delegate* d, Array<System::Object*>* args)
{
    int32_t value = UnboxValue<int32_t>((*args)[0]);
    void* pointers[] = {&value};
    return InvokeDelegate(d, pointers);
}

class DelegateTest : public RuntimeFixture
{
protected:
    static void SetUpTestSuite()
    {
        // A static function of the same name hides the base one, so the base setup has to be
        // called here by hand, and before TestImage is used.
        RuntimeFixture::SetUpTestSuite();
        RegisterClass<Recorder>(TestImage());
        RegisterClass<Doubler>(TestImage());
    }

    void SetUp() override { Recorder::s_Log.clear(); }

    // Every call makes a new Recorder, so two delegates from Make(2) have different targets and do
    // not match each other.
    static System::Delegate* Make(int tag)
    {
        Recorder* recorder = New<Recorder>();
        recorder->m_Tag = tag;
        return CreateDelegate(ClassOf<IntHandler>(), recorder, FindMethod(ClassOf<Recorder>(), "Record", 1, 0));
    }

    // Returns a copy of the log, so a later Run does not change an earlier result.
    static std::vector<int> Run(System::Delegate* d, int32_t value)
    {
        Recorder::s_Log.clear();
        void* args[] = {&value};
        InvokeDelegate(d, args);
        return Recorder::s_Log;
    }
};

// Starts from null, relying on CombineDelegates to return the other operand when one is null.
System::Delegate* Combine(std::initializer_list<System::Delegate*> parts)
{
    System::Delegate* result = nullptr;
    for (System::Delegate* part : parts)
        result = CombineDelegates(result, part);
    return result;
}

TEST_F(DelegateTest, CombinedDelegateCallsEveryTargetInOrder)
{
    System::Delegate* all = Combine({Make(1), Make(2), Make(3)});
    EXPECT_EQ(GetDelegateCallCount(all), 3);
    EXPECT_EQ(Run(all, 7), (std::vector<int>{1007, 2007, 3007}));
    EXPECT_EQ(CombineDelegates(nullptr, nullptr), nullptr);
    System::Delegate* single = Make(4);
    // Combining with null gives back the same object, not a copy.
    EXPECT_EQ(CombineDelegates(single, nullptr), single);
}

TEST_F(DelegateTest, RemovalTakesTheLastMatchingRunOfCalls)
{
    System::Delegate* a = Make(1);
    System::Delegate* b = Make(2);
    System::Delegate* c = Make(3);
    struct Case
    {
        System::Delegate* source;
        System::Delegate* value;
        std::vector<int> expected;
    };
    // In a, b, a the last a goes, leaving 1005, 2005. A list is removed when it occurs as an
    // unbroken run in the same order: b, c is found in a, b, c, while c, b is not and the source
    // stays whole.
    const Case cases[] = {
        {Combine({a, b, c}), b, {1005, 3005}},         {Combine({a, b, a}), a, {1005, 2005}},
        {Combine({a, b, c}), Combine({b, c}), {1005}}, {Combine({a, b, c}), Combine({c, b}), {1005, 2005, 3005}},
        {Combine({a, b}), Make(2), {1005, 2005}}, // another target: no match
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(Run(RemoveDelegate(testCase.source, testCase.value), 5), testCase.expected);
    // When nothing is left the result is null rather than an empty delegate, so callers must check
    // before invoking.
    EXPECT_EQ(RemoveDelegate(a, a), nullptr);
    EXPECT_EQ(RemoveDelegate(Combine({a, b}), Combine({a, b})), nullptr);
    EXPECT_EQ(RemoveDelegate(nullptr, a), nullptr);
    EXPECT_TRUE(DelegatesEqual(RemoveDelegate(Combine({a, b, c}), b), Combine({a, c})));
}

TEST_F(DelegateTest, ExceptionStopsTheCallList)
{
    System::Delegate* list = Combine({Make(1), Make(9), Make(3)});
    int32_t value = 1;
    void* args[] = {&value};
    // Run is not used here because the invocation itself has to sit inside CatchManaged.
    Recorder::s_Log.clear();
    System::Object* exception = CatchManaged([&]() { InvokeDelegate(list, args); });
    EXPECT_EQ(DescribeException(exception), "System.InvalidOperationException: recorder nine");
    EXPECT_EQ(Recorder::s_Log, (std::vector<int>{1001, 9001}));
}

TEST_F(DelegateTest, CreationChecksClassAndTarget)
{
    const Method* record = FindMethod(ClassOf<Recorder>(), "Record", 1, 0);
    const Method* recordStatic = FindMethod(ClassOf<Recorder>(), "RecordStatic", 1, 0);
    EXPECT_EQ(DescribeException(CatchManaged([&]() { CreateDelegate(ClassOf<IntHandler>(), nullptr, record); })),
              "System.ArgumentException: Delegate to an instance method cannot have null 'this'.");
    // A class that is no delegate type, and the MulticastDelegate base itself, give null without
    // an exception, unlike the missing target above.
    EXPECT_EQ(CreateDelegate(ClassOf<Recorder>(), nullptr, recordStatic), nullptr);
    EXPECT_EQ(CreateDelegate(ClassOf<System::MulticastDelegate>(), nullptr, recordStatic), nullptr);
    System::Delegate* staticCall = CreateDelegate(ClassOf<IntHandler>(), nullptr, recordStatic);
    EXPECT_EQ(Run(CombineDelegates(staticCall, Make(2)), 4), (std::vector<int>{-4, 2004}));
    EXPECT_EQ(DescribeException(CatchManaged(
                  [&]()
                  {
                      // This delegate is created but not invoked. Creation has to succeed, as a
                      // null operand would simply return the other one and raise nothing.
                      CombineDelegates(staticCall, CreateDelegate(ClassOf<System::UnhandledExceptionEventHandler>(),
                                                                  nullptr, recordStatic));
                  })),
              "System.ArgumentException: Delegates must be of the same type.");
}
TEST_F(DelegateTest, QueuedAsynchronousCallsKeepTheirDelegatesAndArgumentsAlive)
{
    constexpr int32_t kCalls = 40;
    auto* results = Array<AsyncResult*>::New(kCalls);
    for (int32_t i = 0; i < kCalls; ++i)
    {
        // The doubler and the boxed argument are reachable only through the call.
        Doubler* doubler = New<Doubler>();
        doubler->m_Offset = i;
        System::Delegate* d =
            CreateDelegate(ClassOf<IntHandler>(), doubler, FindMethod(ClassOf<Doubler>(), "Twice", 1, 0));
        auto* args = Array<System::Object*>::New(1);
        (*args)[0] = BoxValue<int32_t>(i);
        (*results)[i] = BeginInvokeDelegate(d, args, &InvokeWithBoxedInt, nullptr, nullptr);
        // Collects at i = 0, 8, 16, 24 and 32, while earlier calls may be waiting, running or
        // finished.
        if (i % 8 == 0)
            Collect();
    }
    Collect();
    for (int32_t i = 0; i < kCalls; ++i)
    {
        AsyncResult* result = (*results)[i];
        // Twice(i) with offset i gives 2i + i, so call 7 returns 21. A result delivered to the
        // wrong call would differ, as every i has its own product.
        EXPECT_EQ(UnboxValue<int32_t>(EndInvokeDelegate(result->get_AsyncDelegate(), result)), i * 3);
    }
}

} // namespace
} // namespace RuntimeTest
