// An area's declarative table becomes its registrations, in order, and the bindings are
// handed to the scripting runtime's start, followed by the optional modules' registrations.

#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "bindings/engine/BindingConventions.h"
#include "bindings/engine/EngineBindings.h"
#include "Runtime/Player/PlayerServices.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/InternalCalls.h"
#include "platform/runtime/Registration.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    GetScriptingStartupHooks() = ScriptingStartupHooks();
    InstallEngineBindings();
    EXPECT_EQ(GetScriptingStartupHooks().registerAllInternalCalls, &RegisterAllInternalCalls);
    EXPECT_EQ(GetScriptingStartupHooks().runModuleInitializers, &InitializeModules);
}

int s_FinalizedObjects = 0;

__attribute__((noinline)) void DropFinalizableObjects(int count)
{
    for (int i = 0; i < count; ++i)
        Managed::RegisterFinalizer(Managed::AllocateObject(Managed::ClassOf<System::Object>()),
                                   [](System::Object*) { ++s_FinalizedObjects; });
}

__attribute__((noinline)) void ScrubStackAndCollect()
{
    volatile char scrub[16384];
    for (size_t i = 0; i < sizeof(scrub); ++i)
        scrub[i] = 0;
    GetPlayerServices().collectManagedGarbage();
    GetPlayerServices().collectManagedGarbage();
}

// The frame's finalizer step runs what the collections left waiting (nothing runs them
// otherwise: the collector only queues them).
TEST(EngineBindingsTest, TheFinalizerServiceRunsWhatCollectionsQueued)
{
    InstallEngineBindings();
    ASSERT_NE(GetPlayerServices().runPendingFinalizers, nullptr);
    s_FinalizedObjects = 0;
    DropFinalizableObjects(100);
    ScrubStackAndCollect();
    EXPECT_EQ(s_FinalizedObjects, 0);
    GetPlayerServices().runPendingFinalizers();
    EXPECT_GE(s_FinalizedObjects, 95);
}

bool s_BindingSeenByModule = false;

float ModuleTimeScale()
{
    return 7.0F;
}

void ModuleInitialize()
{
    // The bindings are in place before the modules run, so a module can see and replace them.
    s_BindingSeenByModule = Managed::ResolveInternalCall("ZozezEngine.Time::get_timeScale()") != nullptr;
    scripting_add_internal_call("ZozezEngine.Time::get_timeScale", &ModuleTimeScale);
}

TEST(EngineBindingsTest, RuntimeStartRunsTheModulesAfterTheBindings)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The runtime starts once per process, so the start runs in a child.
    EXPECT_EXIT(
        {
            GetScriptingStartupHooks() = ScriptingStartupHooks();
            ClearModuleCallbacks();
            RegisterModuleCallbacks({nullptr, &ModuleInitialize});
            InstallEngineBindings();
            const char* argv[] = {""};
            const bool started = StartScriptingRuntime("Data/Managed", "Data/Managed", 1, argv);
            using TimeScaleFn = float (*)();
            auto timeScale =
                reinterpret_cast<TimeScaleFn>(Managed::ResolveInternalCall("ZozezEngine.Time::get_timeScale()"));
            const bool replaced = timeScale != nullptr && timeScale() == 7.0F;
            std::exit(started && s_BindingSeenByModule && replaced ? 3 : 0);
        },
        testing::ExitedWithCode(3), "");
}
} // namespace
