// Invocation from native code: argument pointers, boxed arguments with conversion,
// managed exceptions caught into the out value after unwinding native frames, default
// constructors, checked arithmetic and the unhandled-exception event.

#include "tests/platform/runtime/RuntimeTestClasses.h"

#include "platform/runtime/Nullable.h"

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

using namespace Managed;

namespace RuntimeTest
{
namespace
{
// Managed methods are called through Invoke, which takes pointers to raw arguments, or
// InvokeBoxed, which takes objects and converts them; the tests then check the returned object,
// the exception slot and side effects. The suite setup must register Native and Optional before
// their methods can be looked up. The guard counters and the caught event values are global state,
// so the tests that use them reset them first.
int s_LiveGuards = 0;
int s_DestroyedGuards = 0;

// Counts constructions and destructions, to prove that unwinding runs destructors. Copying is
// deleted because an implicit copy would be destroyed without having been counted as live.
struct Guard
{
    Guard() { ++s_LiveGuards; }
    ~Guard()
    {
        --s_LiveGuards;
        ++s_DestroyedGuards;
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
};

// Recurses down to depth 0 and raises there, so depth 3 gives frames 3, 2, 1 and 0. Each frame
// holds one guard on the stack and one behind a unique_ptr, which covers direct destructors as
// well as heap cleanup. A negative depth returns without raising.
void NativeInnerFrame(int32_t depth)
{
    Guard guard;
    std::vector<int> scratch(64, depth);
    auto owned = std::make_unique<Guard>();
    if (depth < 0)
        return;
    if (depth == 0)
        RaiseStandard(StandardException::IndexOutOfRange, "raised deep in native code");
    NativeInnerFrame(depth - 1);
}

void GuardedInternalCall(int32_t depth)
{
    Guard guard;
    NativeInnerFrame(depth);
}

// Managed methods that reach native code through internal calls, and an event catcher.
class Native : public System::Object
{
    ZZ_CLASS(Native, System::Object);

public:
    static void Guarded(int32_t depth)
    {
        using Fn = void (*)(int32_t);
        // The site asks for the name with its parameter list, but the suite setup registers only
        // the part before "(", so this call depends on the registry's fallback.
        ZZ_INTERNAL_CALL(Fn, "RuntimeTest.Native::Guarded(System.Int32)")(depth);
    }
    ZZ_METHOD(Guarded);

    static inline System::Object* s_CaughtSender = nullptr;
    static inline System::Object* s_CaughtException = nullptr;
    static inline bool s_CaughtTerminating = false;
    // Keeps what the event passed in static fields, since the handler is static and its delegate
    // is created without a target.
    static void OnUnhandled(System::Object* sender, System::UnhandledExceptionEventArgs* args)
    {
        s_CaughtSender = sender;
        s_CaughtException = args->get_ExceptionObject();
        s_CaughtTerminating = args->get_IsTerminating();
    }
    ZZ_METHOD(OnUnhandled);
};

// Methods with optional values in and out.
class Optional : public System::Object
{
    ZZ_CLASS(Optional, System::Object);

public:
    // Gives a value for even input only: 8 yields 4, 7 yields no value. Testing against != 0 also
    // catches negative odd numbers, whose remainder is -1.
    static System::Nullable<int32_t> Half(int32_t n)
    {
        if (n % 2 != 0)
            return {};
        return n / 2;
    }
    ZZ_METHOD(Half);
    // A double usually needs stricter alignment than the int32_t in Half, so a wrong value offset
    // that Half would miss shows up here.
    static System::Nullable<double> Quarter(double x) { return x / 4; }
    ZZ_METHOD(Quarter);
    static int32_t OrMinusOne(System::Nullable<int32_t> n) { return n.GetValueOrDefault(-1); }
    ZZ_METHOD(OrMinusOne);
};

class InvokeTest : public RuntimeFixture
{
protected:
    // This static function hides the base one, so the base setup has to be called explicitly, and
    // before the classes are registered.
    static void SetUpTestSuite()
    {
        RuntimeFixture::SetUpTestSuite();
        RegisterInternalCall("RuntimeTest.Native::Guarded", &GuardedInternalCall);
        RegisterClass<Native>(TestImage());
        RegisterClass<Optional>(TestImage());
    }

    // Sets the fields directly, so the expected results don't depend on what Mover's constructor
    // assigns.
    Mover* MakeMover(float speed)
    {
        Mover* mover = New<Mover>();
        mover->m_Speed = speed;
        mover->m_Position = Vector3{1, 2, 3};
        return mover;
    }
};

// A count of -1 leaves the number of parameters open: the same default finds Scale with one and
// Add with two. Pass a count to pick a particular overload.
const Method* MethodOf(Class* klass, const char* name, int count = -1)
{
    return FindMethod(klass, name, count, 0);
}

TEST_F(InvokeTest, ArgumentPointersReachStaticInstanceValueAndByReferenceParameters)
{
    Mover* mover = MakeMover(2.0f);
    // A non-null start value proves that a successful call writes null into the slot. It isn't a
    // real object and must not be dereferenced.
    System::Object* exception = reinterpret_cast<System::Object*>(1);

    int32_t a = 2, b = 3;
    // Each entry points at a raw value of exactly the parameter's type, as Invoke is given no type
    // information with it. A value-type result comes back boxed.
    void* addArgs[] = {&a, &b};
    System::Object* sum = Invoke(MethodOf(ClassOf<Mover>(), "Add"), nullptr, addArgs, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(UnboxValue<int32_t>(sum), 5);

    float factor = 3.0f;
    void* scaleArgs[] = {&factor};
    // The factor 3 times the speed 2 set by MakeMover gives 6.
    EXPECT_EQ(UnboxValue<float>(Invoke(MethodOf(ClassOf<Mover>(), "Scale"), mover, scaleArgs, &exception)), 6.0f);

    Vector3 by{10, 20, 30};
    void* offsetArgs[] = {&by};
    // The position (1, 2, 3) moved by (10, 20, 30) is (11, 22, 33).
    const Vector3 moved =
        UnboxValue<Vector3>(Invoke(MethodOf(ClassOf<Mover>(), "Offset"), mover, offsetArgs, &exception));
    EXPECT_EQ(moved.x, 11.0f);
    EXPECT_EQ(moved.z, 33.0f);

    System::Object* slot = mover;
    int32_t value = 21;
    // By-reference parameters get the address of the caller's own variable, so the writes are
    // visible here afterwards: slot becomes null and 21 becomes 42.
    void* swapArgs[] = {&slot, &value};
    EXPECT_EQ(Invoke(MethodOf(ClassOf<Mover>(), "Swap"), nullptr, swapArgs, &exception), nullptr);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(value, 42);

    int32_t power = 5;
    void* fireArgs[] = {&power};
    Invoke(MethodOf(ClassOf<Mover>(), "Fire", 1), mover, fireArgs, &exception);
    // A method without parameters accepts a null argument array.
    Invoke(MethodOf(ClassOf<Mover>(), "Update"), mover, nullptr, &exception);
    EXPECT_EQ(mover->m_Calls, 6);
}

TEST_F(InvokeTest, BoxedArgumentsConvertToParameterTypes)
{
    Mover* mover = MakeMover(2.0f);
    const Method* scale = MethodOf(ClassOf<Mover>(), "Scale");
    const Method* add = MethodOf(ClassOf<Mover>(), "Add");
    struct Case
    {
        const Method* method;
        std::vector<System::Object*> args;
        double expected;
    };
    // Scale multiplies by the speed of 2, so 0.25 gives 0.5. For Add, 2.9 is truncated to 2 and
    // makes 3 with 1, -7 and 200 of other integer widths give 193, and a null argument counts as
    // zero for a value-type parameter.
    const Case cases[] = {
        {scale, {BoxValue<float>(1.5f)}, 3.0},
        {scale, {BoxValue<int32_t>(4)}, 8.0},
        {scale, {BoxValue<double>(0.25)}, 0.5},
        {add, {BoxValue<float>(2.9f), BoxValue<int32_t>(1)}, 3.0},
        {add, {BoxValue<int64_t>(-7), BoxValue<uint8_t>(200)}, 193.0},
        {add, {nullptr, BoxValue<int32_t>(9)}, 9.0},
    };
    for (const Case& c : cases)
    {
        // The case is const, so a copy is needed to pass pointers to non-const elements.
        std::vector<System::Object*> args = c.args;
        System::Object* exception = nullptr;
        System::Object* result = InvokeBoxed(c.method, mover, args.data(), static_cast<int>(args.size()), &exception);
        ASSERT_EQ(exception, nullptr) << DescribeException(exception);
        // Scale returns a float and Add an int32_t; both fit a double exactly, so one expected
        // column serves both.
        const double actual =
            result->m_Class == ClassOf<float>() ? UnboxValue<float>(result) : UnboxValue<int32_t>(result);
        EXPECT_EQ(actual, c.expected) << c.method->m_Name;
    }

    System::Object* exception = nullptr;
    System::Object* text = NewString("4");
    // A string is refused even though its text is a number: boxed conversion doesn't parse.
    EXPECT_EQ(InvokeBoxed(scale, mover, &text, 1, &exception), nullptr);
    EXPECT_EQ(DescribeException(exception),
              "System.ArgumentException: Object of type 'System.String' cannot be converted to type 'System.Single'.");
    EXPECT_EQ(InvokeBoxed(scale, mover, nullptr, 0, &exception), nullptr);
    EXPECT_EQ(DescribeException(exception), "System.ArgumentException: Parameter count mismatch.");
}

TEST_F(InvokeTest, NullableValuesBoxToNullOrTheirValueAndAcceptEither)
{
    System::Object* exception = nullptr;
    const Method* half = MethodOf(ClassOf<Optional>(), "Half");
    // The constructed class is taken from the method's return type, then checked against its
    // generic definition and its value class.
    Class* nullableInt = half->m_ReturnType->m_Class;
    EXPECT_EQ(nullableInt->m_GenericDefinition, GetGenericDefinition("System", "Nullable`1"));
    EXPECT_TRUE(nullableInt->IsValueType());
    EXPECT_EQ(NullableValueClass(nullableInt), ClassOf<int32_t>());

    int32_t even = 8, odd = 7;
    void* evenArgs[] = {&even};
    void* oddArgs[] = {&odd};
    System::Object* four = Invoke(half, nullptr, evenArgs, &exception);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->m_Class, ClassOf<int32_t>()) << "a present value boxes as itself";
    EXPECT_EQ(UnboxValue<int32_t>(four), 4);
    EXPECT_EQ(Invoke(half, nullptr, oddArgs, &exception), nullptr) << "no value boxes to null";
    double x = 10;
    void* quarterArgs[] = {&x};
    EXPECT_EQ(UnboxValue<double>(Invoke(MethodOf(ClassOf<Optional>(), "Quarter"), nullptr, quarterArgs, &exception)),
              2.5)
        << "the value after the flag sits at its own alignment";

    const Method* orMinusOne = MethodOf(ClassOf<Optional>(), "OrMinusOne");
    // A box never has the Nullable class itself, so InvokeBoxed has to build the parameter from
    // either form: null becomes no value and falls back to -1, while a boxed 7 stays 7.
    for (auto [argument, expected] : {std::pair<System::Object*, int32_t>{nullptr, -1}, {BoxValue<int32_t>(7), 7}})
    {
        System::Object* args[] = {argument};
        EXPECT_EQ(UnboxValue<int32_t>(InvokeBoxed(orMinusOne, nullptr, args, 1, &exception)), expected);
        EXPECT_EQ(exception, nullptr) << DescribeException(exception);
    }
    System::Object* text[] = {NewString("7")};
    EXPECT_EQ(InvokeBoxed(orMinusOne, nullptr, text, 1, &exception), nullptr);
    // Position 0 means the description starts with this type name; the rest of the message is left
    // open.
    EXPECT_EQ(DescribeException(exception).find("System.ArgumentException"), 0u);

    using Int = System::Nullable<int32_t>;
    // Unboxing null gives an empty value here instead of raising.
    EXPECT_FALSE(UnboxValue<Int>(nullptr).get_HasValue());
    EXPECT_EQ(UnboxValue<Int>(BoxValue<int32_t>(5)).get_Value(), 5);
    EXPECT_NE(DescribeException(CatchManaged([] { UnboxValue<Int>(NewString("5")); })).find("InvalidCastException"),
              std::string::npos);
    EXPECT_EQ(DescribeException(CatchManaged([] { Int{}.get_Value(); })),
              "System.InvalidOperationException: Nullable object must have a value.");
    // Unlike get_Value, this returns the type's zero when there is no value.
    EXPECT_EQ(Int{}.GetValueOrDefault(), 0);
    EXPECT_TRUE(Int{}.Equals(nullptr));
    EXPECT_TRUE(Int{3}.Equals(BoxValue<int32_t>(3)));
    // The boxed type counts as well as the number, so an int64_t 3 doesn't equal an int32_t 3.
    EXPECT_FALSE(Int{3}.Equals(BoxValue<int64_t>(3)));
}

TEST_F(InvokeTest, NullableComparisonsAreLifted)
{
    using Int = System::Nullable<int32_t>;
    struct Case
    {
        Int a, b;
        bool equal, less, lessOrEqual;
        int32_t compare;
    };
    // With a value missing on either side, < and <= are both false, even for two empty values that
    // compare equal, so <= can't be written as "less or equal to". Compare instead gives a full
    // order with empty before every number; the last row shows that empty isn't treated as 0.
    const Case cases[] = {
        {Int{}, Int{}, true, false, false, 0},
        {Int{}, Int{1}, false, false, false, -1},
        {Int{1}, Int{}, false, false, false, 1},
        {Int{1}, Int{2}, false, true, true, -1},
        {Int{2}, Int{2}, true, false, true, 0},
        {Int{0}, Int{}, false, false, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a.hasValue << c.a.value << " " << c.b.hasValue << c.b.value);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.a <= c.b, c.lessOrEqual);
        // Swapping the operands of > must give the same answer as <.
        EXPECT_EQ(c.b > c.a, c.less);
        EXPECT_EQ(Int::Compare(c.a, c.b), c.compare);
    }
    EXPECT_FALSE(Int{} == 0) << "no value equals no number";
    EXPECT_TRUE(Int{0} == 0);
}

TEST_F(InvokeTest, ManagedExceptionsAreCaughtIntoTheOutValue)
{
    Mover* mover = MakeMover(1.0f);
    System::Object* exception = nullptr;
    System::String* message = NewString("boom");
    // A reference argument is the object pointer itself, not the address of a variable holding it,
    // unlike the value and by-reference arguments.
    void* args[] = {message};
    EXPECT_EQ(Invoke(MethodOf(ClassOf<Mover>(), "Explode"), mover, args, &exception), nullptr);
    EXPECT_EQ(DescribeException(exception), "System.ArgumentException: boom");

    // The out value is cleared by the next successful call.
    Invoke(MethodOf(ClassOf<Mover>(), "Update"), mover, nullptr, &exception);
    EXPECT_EQ(exception, nullptr);

    // An instance method called on null ends as an exception in the slot, not as a crash.
    Invoke(MethodOf(ClassOf<Mover>(), "Update"), nullptr, nullptr, &exception);
    EXPECT_EQ(DescribeException(exception),
              "System.NullReferenceException: Object reference not set to an instance of an object");

    int32_t step = 1;
    void* tickArgs[] = {&step};
    // Invoke runs the method it is given and does no virtual dispatch, so the interface's own
    // method fails even on an object that implements it. GetVirtualMethod must first map it to the
    // object's class.
    Invoke(MethodOf(ClassOf<ITicker>(), "Tick"), mover, tickArgs, &exception);
    EXPECT_EQ(DescribeException(exception),
              "System.ExecutionEngineException: Attempting to call method 'RuntimeTest.ITicker::Tick' for which no "
              "ahead of time (AOT) code was generated.");
    const Method* tick = GetVirtualMethod(mover->m_Class, MethodOf(ClassOf<ITicker>(), "Tick"));
    EXPECT_EQ(UnboxValue<int32_t>(Invoke(tick, mover, tickArgs, &exception)), 100);
}

TEST_F(InvokeTest, ExceptionFromAnInternalCallUnwindsNativeFramesToTheInvoker)
{
    // The counters are global, so a repeated run would otherwise add to the old totals.
    s_LiveGuards = 0;
    s_DestroyedGuards = 0;
    int32_t depth = 3;
    void* args[] = {&depth};
    System::Object* exception = nullptr;
    Invoke(MethodOf(ClassOf<Native>(), "Guarded"), nullptr, args, &exception);
    EXPECT_EQ(DescribeException(exception), "System.IndexOutOfRangeException: raised deep in native code");
    // Zero means every guard built on the way down was destroyed; the count below rules out that
    // none was ever built.
    EXPECT_EQ(s_LiveGuards, 0);
    // One guard in the internal call, two per inner frame (four inner frames).
    EXPECT_EQ(s_DestroyedGuards, 1 + 2 * 4);
}

TEST_F(InvokeTest, DefaultConstructorRunsAndItsExceptionIsCaught)
{
    Mover* mover = New<Mover>();
    System::Object* exception = reinterpret_cast<System::Object*>(1);
    InvokeDefaultConstructor(mover, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(mover->m_Speed, 3.5f);

    InvokeDefaultConstructor(New<Fragile>(), &exception);
    EXPECT_EQ(DescribeException(exception), "System.InvalidOperationException: fragile");

    // The slot still holds the exception from Fragile, so null afterwards shows that the call
    // cleared it. A null object, tried next, raises nothing either.
    InvokeDefaultConstructor(New<Behaviour>(), &exception);
    EXPECT_EQ(exception, nullptr);
    InvokeDefaultConstructor(nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
}

TEST_F(InvokeTest, InvocationWithoutOutValueFeedsTheUnhandledExceptionEvent)
{
    // The target is null because OnUnhandled is static.
    System::Delegate* handler = CreateDelegate(ClassOf<System::UnhandledExceptionEventHandler>(), nullptr,
                                               MethodOf(ClassOf<Native>(), "OnUnhandled"));
    ASSERT_NE(handler, nullptr);
    System::AppDomain::get_CurrentDomain()->add_UnhandledException(
        static_cast<System::UnhandledExceptionEventHandler*>(handler));
    Native::s_CaughtException = nullptr;

    System::String* message = NewString("unhandled");
    void* args[] = {message};
    // With no out slot the exception goes to the event. Invoke still returns to the test, although
    // the event arguments report termination.
    Invoke(MethodOf(ClassOf<Mover>(), "Explode"), New<Mover>(), args, nullptr);
    EXPECT_EQ(DescribeException(Native::s_CaughtException), "System.ArgumentException: unhandled");
    EXPECT_EQ(Native::s_CaughtSender, System::AppDomain::get_CurrentDomain());
    EXPECT_TRUE(Native::s_CaughtTerminating);

    // The current domain outlives this test, so a handler left in place would also receive
    // exceptions raised by later ones.
    System::AppDomain::get_CurrentDomain()->remove_UnhandledException(
        static_cast<System::UnhandledExceptionEventHandler*>(handler));
    EXPECT_EQ(RaiseUnhandledExceptionEvent(CreateStandardException(StandardException::Exception, nullptr)), 0);
    // Drops the static pointers so that they don't outlast the objects.
    Native::s_CaughtException = nullptr;
    Native::s_CaughtSender = nullptr;
}

TEST_F(InvokeTest, CheckedArithmeticRaisesOverflow)
{
    const std::string overflow = "System.OverflowException: Arithmetic operation resulted in an overflow.";
    EXPECT_EQ(DescribeException(CatchManaged([]() { CheckedAdd(INT32_MAX, 1); })), overflow);
    EXPECT_EQ(DescribeException(CatchManaged([]() { CheckedSub(INT32_MIN, 1); })), overflow);
    // The product is 2 to the power 32, which would wrap to 0 in 32 bits and look like a valid
    // result.
    EXPECT_EQ(DescribeException(CatchManaged([]() { CheckedMul(1 << 16, 1 << 16); })), overflow);
    // The int64_t operand makes this a 64-bit multiplication.
    EXPECT_EQ(DescribeException(CatchManaged([]() { CheckedMul(INT64_MAX, int64_t{2}); })), overflow);
    EXPECT_EQ(DescribeException(CatchManaged([]() { CheckedToInt32(int64_t{1} << 40); })), overflow);
    EXPECT_EQ(DescribeException(CatchManaged([]() { CheckedToInt32(3e9); })), overflow);
    // Every ordered comparison with NaN is false, so a check that only looks for values beyond the
    // limits would let it through.
    EXPECT_EQ(DescribeException(CatchManaged([]() { CheckedToInt32(std::nan("")); })), overflow);
    // The fraction is dropped before the range counts: -2147483648.9 truncates to INT32_MIN, which
    // still fits.
    EXPECT_EQ(CheckedToInt32(-2147483648.9), INT32_MIN);
    EXPECT_EQ(CheckedAdd(INT32_MAX - 1, 1), INT32_MAX);
}

TEST_F(InvokeTest, CastsRaiseInvalidCastAndAsGivesNull)
{
    System::Object* behaviour = New<Behaviour>();
    EXPECT_EQ(DescribeException(CatchManaged([&]() { Cast<Mover>(behaviour); })),
              "System.InvalidCastException: Cannot cast from source type to destination type.");
    // The same object that makes Cast raise gives null here. Null itself passes through Cast
    // without an exception.
    EXPECT_EQ(As<Mover>(behaviour), nullptr);
    EXPECT_EQ(Cast<Behaviour>(behaviour), behaviour);
    EXPECT_EQ(Cast<Mover>(nullptr), nullptr);
}

TEST_F(InvokeTest, ExceptionsCreatedByNameFallBackToSystemException)
{
    // A null image still finds framework classes.
    System::Exception* security = CreateException(nullptr, "System.Security", "SecurityException", "denied");
    EXPECT_EQ(DescribeException(security), "System.Security.SecurityException: denied");
    // The fallback changes only the type; the message text is kept.
    System::Exception* missing = CreateException(TestImage(), "RuntimeTest", "NoSuchException", "text");
    EXPECT_EQ(DescribeException(missing), "System.Exception: text");
    // Mover exists but isn't an exception class, so finding a class by name isn't enough to avoid
    // the fallback.
    System::Exception* notAnException = CreateException(TestImage(), "RuntimeTest", "Mover", "text");
    EXPECT_EQ(notAnException->m_Class, ClassOf<System::Exception>());
    // A null message is replaced by a default text that names the exception's class.
    EXPECT_EQ(DescribeException(CreateException(nullptr, "System", "Exception", nullptr)),
              "System.Exception: Exception of type 'System.Exception' was thrown.");
}
} // namespace
} // namespace RuntimeTest
