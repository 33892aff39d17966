// An area's declarative table becomes its registrations, in order, and the bindings are
// handed to the scripting runtime's start.

#include "Runtime/Mono/ScriptingRuntime.h"
#include "bindings/engine/BindingConventions.h"
#include "bindings/engine/EngineBindings.h"
#include "platform/runtime/InternalCalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
int32_t TestArea_First()
{
    return 1;
}
int32_t TestArea_Second()
{
    return 2;
}
int32_t TestArea_Replacement()
{
    return 3;
}

#define ZZ_TESTAREA_INTERNAL_CALLS(X)                                                                                  \
    X("BindingTests.Area::First", TestArea_First)                                                                      \
    X("BindingTests.Area::Second", TestArea_Second)                                                                    \
    X("BindingTests.Area::First", TestArea_Replacement)
ZZ_INTERNAL_CALL_AREA(TestArea, ZZ_TESTAREA_INTERNAL_CALLS)

using Fn = int32_t (*)();

int32_t CallResolved(const char* name)
{
    auto fn = reinterpret_cast<Fn>(Managed::ResolveInternalCall(name));
    return fn != nullptr ? fn() : 0;
}

TEST(EngineBindingsTest, AreaRegistersItsTableInOrder)
{
    RegisterTestAreaInternalCalls();
    // The later row of one name wins; resolution names with parameter types find them.
    EXPECT_EQ(CallResolved("BindingTests.Area::First()"), 3);
    EXPECT_EQ(CallResolved("BindingTests.Area::Second(System.Int32&)"), 2);
    EXPECT_EQ(CallResolved("BindingTests.Area::Third()"), 0);
}

TEST(EngineBindingsTest, InstallHandsTheRegistrationsToTheRuntimeStart)
{
    GetScriptingStartupHooks().registerAllInternalCalls = nullptr;
    InstallEngineBindings();
    EXPECT_EQ(GetScriptingStartupHooks().registerAllInternalCalls, &RegisterAllInternalCalls);
}
} // namespace
