// Internal calls seen from managed code: resolution by name with and without parameter
// types, the conventions for engine-object arguments, and managed exceptions raised by
// native code unwinding through RAII frames to the managed caller.

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "platform/runtime/InternalCalls.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"

namespace ICallTests
{
// The managed names in the call strings below start with MonoTests, not with the C++ namespace
// ICallTests.
ZZ_MANAGED_NAMESPACE("MonoTests");

// A managed engine class whose methods are bodiless calls into the engine.
class Probe : public ZozezEngine::Component
{
    ZZ_CLASS(Probe, ZozezEngine::Component);

public:
    // Forwards to the function registered for this name, so the result and any managed exception
    // come straight from Probe_CUSTOM_Touch.
    int32_t Touch(int32_t amount)
    {
        using Fn = int32_t (*)(Probe*, int32_t);
        // The cast to Fn is unchecked. Return type and arguments have to agree with the registered
        // function, which receives this pointer as its ScriptingObjectPtr.
        return ZZ_INTERNAL_CALL(Fn, "MonoTests.Probe::INTERNAL_CALL_Touch(MonoTests.Probe,System.Int32)")(this, amount);
    }
    ZZ_METHOD(Touch);
    // Managed code that handles what the engine raised.
    bool TryTouch(int32_t amount)
    {
        // An exception raised in the native function leaves that function's frame first, running
        // its destructors, and then arrives here as a C++ exception.
        try
        {
            Touch(amount);
            return true;
        }
        catch (const Managed::ManagedException&)
        {
            return false;
        }
    }
    ZZ_METHOD(TryTouch);
    void Unbound()
    {
        using Fn = void (*)(Probe*);
        // No function is registered under this name, so resolving it raises the exception before
        // there is anything to call.
        ZZ_INTERNAL_CALL(Fn, "MonoTests.Probe::NeverRegistered(MonoTests.Probe)")(this);
    }
    ZZ_METHOD(Unbound);
};
} // namespace ICallTests

namespace
{
// The native function is a free function without access to the fixture, so it reports through
// these counters. SetUp resets them for each test.
int s_Touches = 0;
int s_FramesUnwound = 0;

// Counts every exit from the scope it stands in, by return or by exception. A raise that skipped
// destructors would leave the counter behind.
struct FrameGuard
{
    ~FrameGuard() { ++s_FramesUnwound; }
};

int32_t Probe_CUSTOM_Touch(ScriptingObjectPtr self, int32_t amount)
{
    // Stands before the two checks that can raise, so that an early exit through either of them is
    // counted too.
    FrameGuard guard;
    // Raises a null reference exception when the native object behind the wrapper has been
    // destroyed. It comes before the amount is looked at, so a dead object wins over a bad
    // argument.
    Transform& transform = ScriptingObjectToNativeChecked<Transform>(self);
    if (amount < 0)
        RaiseArgumentException("Amount %d is negative", amount);
    // Reached after both checks have passed, so an unchanged counter proves that a refused call
    // had no effect.
    ++s_Touches;
    // For 21 and a live transform this gives 42 + 0 = 42. An instance identifier of zero would
    // give 43 and fail the test.
    return amount * 2 + (transform.GetInstanceID() != 0 ? 0 : 1);
}

class InternalCallTest : public BridgeTest
{
protected:
    static void SetUpTestSuite()
    {
        // A static suite setup hides the one of the base class, so it has to be called by hand,
        // and before the managed class is prepared.
        BridgeTest::SetUpTestSuite();
        Managed::PrepareClass<ICallTests::Probe>();
        // Registered without parameter types, although Touch asks for the name with them. The
        // resolver has to bridge that difference.
        scripting_add_internal_call("MonoTests.Probe::INTERNAL_CALL_Touch", &Probe_CUSTOM_Touch);
    }

    void SetUp() override
    {
        m_Transform = m_Objects.Make<Transform>();
        // The wrapper is a Probe on the managed side but is bound to a Transform. Each test gets a
        // new pair, since one of them destroys the native half.
        m_Probe = static_cast<ICallTests::Probe*>(
            BindScriptingWrapper(scripting_object_new(Managed::ClassOf<ICallTests::Probe>()), m_Transform));
        s_Touches = 0;
        s_FramesUnwound = 0;
    }

    // Calls as the engine does: the method is found by name and exact parameter count, and a
    // managed exception ends up in the out value instead of being thrown at the test. A returned
    // value comes back boxed.
    ScriptingObjectPtr Invoke(const char* method, void** args, int count, ScriptingExceptionPtr* exception)
    {
        const ScriptingMethod m =
            scripting_class_get_method_from_name(Managed::ClassOf<ICallTests::Probe>(), method, count, 0);
        EXPECT_FALSE(m.IsNull());
        return InvokeScriptingMethod(m.monoMethod, m_Probe, args, count, exception, false);
    }

    NativeObjects m_Objects;
    // Made through m_Objects and also destroyed through it; this pointer and m_Probe are only
    // borrowed views for the tests.
    Transform* m_Transform = nullptr;
    ICallTests::Probe* m_Probe = nullptr;
};

TEST_F(InternalCallTest, CallWithParameterTypesReachesNameWithout)
{
    EXPECT_EQ(m_Probe->Touch(21), 42);
    EXPECT_EQ(s_Touches, 1);
    // A normal return passes the guard once as well, which gives the baseline for the exception
    // tests.
    EXPECT_EQ(s_FramesUnwound, 1);
}

TEST_F(InternalCallTest, LaterRegistrationReplacesEarlier)
{
    using Fn = int32_t (*)();
    scripting_add_internal_call(
        "MonoTests.Probe::Twice", +[]() -> int32_t { return 1; });
    scripting_add_internal_call(
        "MonoTests.Probe::Twice", +[]() -> int32_t { return 2; });
    // The lookup carries a parameter list that neither registration had, so it also falls back to
    // the bare name. The function itself takes no arguments, hence the cast to Fn.
    auto fn = reinterpret_cast<Fn>(Managed::ResolveInternalCall("MonoTests.Probe::Twice(System.Int32)"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), 2);
}

TEST_F(InternalCallTest, DestroyedObjectRaisesNullReferenceAndChangesNothing)
{
    // Destroys the native half alone. The managed wrapper lives on, so the call still reaches the
    // native function with it.
    m_Objects.Destroy(m_Transform);
    int32_t amount = 5;
    void* args[] = {&amount};
    ScriptingExceptionPtr exception = nullptr;
    Invoke("Touch", args, 1, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(Managed::GetClassFullName(exception->m_Class), "System.NullReferenceException");
    EXPECT_EQ(MonoStringToCpp(Managed::GetExceptionMessage(exception)), "");
    EXPECT_EQ(s_Touches, 0);
    // The guard was built before the object check raised, so one frame was unwound while s_Touches
    // stayed at zero.
    EXPECT_EQ(s_FramesUnwound, 1);
}

TEST_F(InternalCallTest, RaisedExceptionUnwindsToTheManagedCaller)
{
    int32_t amount = -3;
    void* args[] = {&amount};
    ScriptingExceptionPtr exception = nullptr;
    // The managed caller catches it: the engine's invocation sees a normal return.
    ScriptingObjectPtr handled = Invoke("TryTouch", args, 1, &exception);
    EXPECT_EQ(exception, nullptr);
    ASSERT_NE(handled, nullptr);
    // False is the value from the catch block of TryTouch, boxed by the invocation.
    EXPECT_FALSE(Managed::UnboxValue<bool>(handled));
    EXPECT_EQ(s_FramesUnwound, 1);

    // Uncaught in managed code, it ends in the engine's out value, message intact.
    Invoke("Touch", args, 1, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(Managed::GetClassFullName(exception->m_Class), "System.ArgumentException");
    EXPECT_EQ(MonoStringToCpp(Managed::GetExceptionMessage(exception)), "Amount -3 is negative");
    // One unwound frame from the call through TryTouch plus one from this direct call; the counter
    // is not reset in between.
    EXPECT_EQ(s_FramesUnwound, 2);
    EXPECT_EQ(s_Touches, 0);
}

TEST_F(InternalCallTest, UnregisteredCallRaisesMissingMethod)
{
    ScriptingExceptionPtr exception = nullptr;
    Invoke("Unbound", nullptr, 0, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(Managed::GetClassFullName(exception->m_Class), "System.MissingMethodException");
    // The message is searched for the name alone, so its remaining wording may change.
    EXPECT_NE(MonoStringToCpp(Managed::GetExceptionMessage(exception)).find("MonoTests.Probe::NeverRegistered"),
              std::string::npos);
}
} // namespace
