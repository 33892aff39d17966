// The internal-call registry: resolution by full name with fallback to the text before
// "(", replacement by later registration, the exception for unregistered names and the
// per-call-site cache.

#include "tests/platform/runtime/RuntimeTestClasses.h"

using namespace Managed;

namespace RuntimeTest
{
namespace
{
// Three functions that differ just in the number they return let the tests tell which registration
// a name led to, either by comparing pointers or by calling the result. The tests fill the
// registry and then look names up directly or through a ZZ_INTERNAL_CALL site. Each test uses
// names of its own, so its outcome doesn't depend on what another test registered.
int32_t ReturnOne()
{
    return 1;
}
int32_t ReturnTwo()
{
    return 2;
}
int32_t ReturnThree()
{
    return 3;
}

using IntFn = int32_t (*)();

class InternalCallTest : public RuntimeFixture
{
};

InternalCallFunction Fn(IntFn f)
{
    return reinterpret_cast<InternalCallFunction>(f);
}

TEST_F(InternalCallTest, ResolvesTheFullNameThenTheTextBeforeTheParameters)
{
    RegisterInternalCall("Test.Calls::Plain", &ReturnOne);
    RegisterInternalCall("Test.Calls::Typed", &ReturnOne);
    RegisterInternalCall("Test.Calls::Typed(System.Single)", &ReturnTwo);
    struct Case
    {
        const char* name;
        InternalCallFunction expected;
    };
    // "Typed(System.Int32)" has no entry of its own, so the text before "(" is tried and gives
    // ReturnOne. The shortened name must still match whole and in case: "Plai" and "plain" find
    // nothing.
    const Case cases[] = {
        {"Test.Calls::Plain", Fn(&ReturnOne)},
        {"Test.Calls::Plain(ZozezEngine.Vector3&)", Fn(&ReturnOne)},
        {"Test.Calls::Plain()", Fn(&ReturnOne)},
        {"Test.Calls::Typed(System.Single)", Fn(&ReturnTwo)},
        {"Test.Calls::Typed(System.Int32)", Fn(&ReturnOne)},
        {"Test.Calls::plain", nullptr},
        {"Test.Calls::Plai(System.Int32)", nullptr},
        {"Test.Calls::Unknown", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveInternalCall(c.name), c.expected) << c.name;
    EXPECT_EQ(ResolveInternalCall(nullptr), nullptr);
}

TEST_F(InternalCallTest, LaterRegistrationReplacesTheEarlierFunction)
{
    RegisterInternalCall("Test.Calls::Replaced", &ReturnOne);
    RegisterInternalCall("Test.Calls::Replaced", &ReturnTwo);
    EXPECT_EQ(ResolveInternalCall("Test.Calls::Replaced(System.String)"), Fn(&ReturnTwo));
}

// The call site sits in its own function so that both calls in the test run the same site.
int32_t CallUnregistered()
{
    return ZZ_INTERNAL_CALL(IntFn, "Test.Nowhere::Call()")();
}

TEST_F(InternalCallTest, UnregisteredCallRaisesMissingMethodEveryTime)
{
    const std::string expected =
        "System.MissingMethodException: Internal call 'Test.Nowhere::Call()' is not registered.";
    EXPECT_EQ(DescribeException(CatchManaged([]() { CallUnregistered(); })), expected);
    // The repeat shows that a failed lookup isn't kept as the site's function.
    EXPECT_EQ(DescribeException(CatchManaged([]() { CallUnregistered(); })), expected);
}

int32_t CallCached()
{
    return ZZ_INTERNAL_CALL(IntFn, "Test.Calls::Cached(System.Int32)")();
}

TEST_F(InternalCallTest, CallSiteResolvesOnceAndKeepsItsFunction)
{
    RegisterInternalCall("Test.Calls::Cached", &ReturnOne);
    EXPECT_EQ(CallCached(), 1);
    RegisterInternalCall("Test.Calls::Cached", &ReturnThree);
    // The site still calls ReturnOne, while the direct lookup below already sees ReturnThree.
    EXPECT_EQ(CallCached(), 1);
    EXPECT_EQ(reinterpret_cast<IntFn>(ResolveInternalCall("Test.Calls::Cached"))(), 3);
}
} // namespace
} // namespace RuntimeTest
