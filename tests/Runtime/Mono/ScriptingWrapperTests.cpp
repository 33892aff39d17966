// Binding of engine objects to their managed wrappers: identity, the cut on destruction,
// the typed native lookups, and wrappers kept alive only through the native side's handle.

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ScriptingHooks.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "platform/runtime/GCHandle.h"
#include "tests/Runtime/Mono/MonoTestSupport.h"

#include <vector>

namespace
{
// Checks the two-way link between a native object and its managed wrapper. The native side holds
// the wrapper through a GC handle, and the wrapper holds an instance identifier plus a cached
// native pointer. Lookups from managed to native use those two fields and then test the native
// class. Destroying the native object frees the handle and clears the pointer, after which the
// wrapper can be collected.
class ScriptingWrapperTest : public BridgeTest
{
};

// The body is a plain function pointer, so the lambdas passed in cannot capture and receive the
// wrapper as an argument instead. Null means nothing was raised.
System::Object* CatchRaised(void (*body)(ScriptingObjectPtr), ScriptingObjectPtr argument)
{
    try
    {
        body(argument);
    }
    catch (const Managed::ManagedException& e)
    {
        return e.Object();
    }
    return nullptr;
}

TEST_F(ScriptingWrapperTest, WrapperIsMadeOnceAndCutWhenTheObjectDies)
{
    NativeObjects objects;
    Transform* transform = objects.Make<Transform>();
    // Read now because the identifier is compared again after the transform has been destroyed.
    const int32_t instanceID = transform->GetInstanceID();

    ScriptingObjectPtr wrapper = ScriptingWrapperFor(transform);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingWrapperFor(transform), wrapper);
    EXPECT_EQ(scripting_object_get_class(wrapper), GetMonoManager().GetScriptingClassForClassID(kClassIDTransform));
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(wrapper), instanceID);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(wrapper), transform);
    EXPECT_EQ(transform->GetCachedScriptingObject(), wrapper);
    EXPECT_EQ(scripting_gchandle_get_target(transform->GetScriptingGCHandle()), wrapper);
    EXPECT_EQ(ScriptingObjectToObject(wrapper), transform);

    // Counted after the wrapper exists, so the drop by one is the handle that kept the wrapper
    // alive.
    const int handlesBefore = Managed::GetGCHandleCount();
    objects.Destroy(transform);
    EXPECT_EQ(Managed::GetGCHandleCount(), handlesBefore - 1);
    // The identifier survives destruction while the cached pointer does not, so a dead wrapper
    // still tells which object it stood for.
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(wrapper), instanceID);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(wrapper), nullptr);
    EXPECT_EQ(ScriptingObjectToObject(wrapper), nullptr);
    // Scripts now see the wrapper as null.
    EXPECT_TRUE(CompareBaseObjects(wrapper, nullptr));
}

TEST_F(ScriptingWrapperTest, NativeLookupRules)
{
    NativeObjects objects;
    Transform* transform = objects.Make<Transform>();
    FakeMaterial* material = objects.Make<FakeMaterial>();
    ScriptingClassPtr engineObject = GetMonoManager().GetCommonClasses().engineObject;

    // A managed-only object (identifier 0) misses even with a pointer in its cached field.
    ScriptingObjectPtr managedOnly = scripting_object_new(engineObject);
    // The pointer is valid and of a real object, which shows that identifier 0 alone is enough for
    // a miss.
    SetCachedPtrOnScriptingWrapper(managedOnly, transform);
    EXPECT_EQ(ScriptingObjectToObject(managedOnly), nullptr);

    // Resolved through the identifier: the class decides.
    ScriptingObjectPtr transformByID = scripting_object_new(engineObject);
    // Only the identifier is set and the cached pointer stays null, so the native object has to be
    // found by identifier. Both wrappers are of the same managed class, so the different results
    // come from the native class.
    SetInstanceIDOnScriptingWrapper(transformByID, transform->GetInstanceID());
    ScriptingObjectPtr materialByID = scripting_object_new(engineObject);
    SetInstanceIDOnScriptingWrapper(materialByID, material->GetInstanceID());
    EXPECT_EQ(ScriptingObjectToComponent(transformByID), transform);
    EXPECT_EQ(ScriptingObjectToComponent(materialByID), nullptr);
    EXPECT_EQ(ScriptingObjectToNative<FakeMaterial>(materialByID), material);

    // A cached pointer passes the same class test: a wrapper never reaches a call as another class.
    SetCachedPtrOnScriptingWrapper(materialByID, material);
    // The material is not a component, so the cached pointer is refused here and accepted for its
    // own class on the next line.
    EXPECT_EQ(ScriptingObjectToNative(materialByID, kClassIDComponent), nullptr);
    EXPECT_EQ(ScriptingObjectToNative<FakeMaterial>(materialByID), material);

    EXPECT_EQ(ScriptingObjectToObject(nullptr), nullptr);
}

TEST_F(ScriptingWrapperTest, CheckedFormRaisesNullReferenceWithEmptyMessage)
{
    NativeObjects objects;
    FakeMaterial* material = objects.Make<FakeMaterial>();
    // Not cached: the identifier is resolved and the class tested.
    ScriptingObjectPtr wrapper = scripting_object_new(GetMonoManager().GetCommonClasses().engineObject);
    SetInstanceIDOnScriptingWrapper(wrapper, material->GetInstanceID());
    EXPECT_EQ(CatchRaised([](ScriptingObjectPtr w) { ScriptingObjectToObjectChecked(w); }, wrapper), nullptr);
    // Two different misses must look the same to the caller: no wrapper at all, and a wrapper
    // whose native object is of the wrong class. The cast gives both list entries one type,
    // without which the braced list would not compile.
    for (ScriptingObjectPtr miss : {static_cast<ScriptingObjectPtr>(nullptr), wrapper})
    {
        System::Object* raised =
            CatchRaised([](ScriptingObjectPtr w) { ScriptingObjectToNativeChecked<Zozez::Component>(w); }, miss);
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(Managed::GetClassFullName(raised->m_Class), "System.NullReferenceException");
        EXPECT_EQ(MonoStringToCpp(Managed::GetExceptionMessage(raised)), "");
    }
}

TEST_F(ScriptingWrapperTest, ScriptComponentWithoutInstanceGetsNoWrapper)
{
    NativeObjects objects;
    MonoBehaviour* behaviour = objects.Make<MonoBehaviour>();
    // Taken before the lookup to show that the refused wrapper leaves no handle behind.
    const int handles = Managed::GetGCHandleCount();
    EXPECT_EQ(ScriptingWrapperFor(behaviour), nullptr);
    EXPECT_EQ(behaviour->GetCachedScriptingObject(), nullptr);
    EXPECT_EQ(Managed::GetGCHandleCount(), handles);
}

TEST_F(ScriptingWrapperTest, BindingKeepsTheFirstWrapper)
{
    NativeObjects objects;
    Transform* transform = objects.Make<Transform>();
    ScriptingClassPtr klass = GetMonoManager().GetScriptingClassForClassID(kClassIDTransform);
    ScriptingObjectPtr first = BindScriptingWrapper(scripting_object_new(klass), transform);
    ScriptingObjectPtr loser = scripting_object_new(klass);
    // The second bind returns the wrapper already bound and leaves the loser untouched, with
    // identifier 0 and no pointer. Callers must therefore go on with the returned object, not the
    // one they passed in.
    EXPECT_EQ(BindScriptingWrapper(loser, transform), first);
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(loser), 0);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(loser), nullptr);
}

TEST_F(ScriptingWrapperTest, IdentifierLookupWithoutLoadingUsesPreallocation)
{
    NativeObjects objects;
    Transform* transform = objects.Make<Transform>();
    EXPECT_EQ(InstanceIDToScriptingObject(transform->GetInstanceID(), 0), ScriptingWrapperFor(transform));
    EXPECT_EQ(InstanceIDToScriptingObject(transform->GetInstanceID(), kInstanceIDToScriptingObjectNoLoad),
              ScriptingWrapperFor(transform));
    EXPECT_EQ(InstanceIDToScriptingObject(0, kInstanceIDToScriptingObjectNoLoad), nullptr);

    // Static storage lets the lambda below reach these without a capture. The pointer is assigned
    // separately because a static initializer runs only once.
    static Transform* s_Preallocated = nullptr;
    static int32_t s_Asked = 0;
    s_Preallocated = objects.Make<Transform>();
    SetPreallocateObjectFunction(
        [](int32_t instanceID) -> Object*
        {
            s_Asked = instanceID;
            return s_Preallocated;
        });
    // No object has identifier 4242, so the lookup asks the installed function and wraps the
    // object it returns.
    EXPECT_EQ(InstanceIDToScriptingObject(4242, kInstanceIDToScriptingObjectNoLoad),
              ScriptingWrapperFor(s_Preallocated));
    EXPECT_EQ(s_Asked, 4242);
    // Clearing the function keeps it from handing out this test's object later, and the same
    // lookup then gives null.
    SetPreallocateObjectFunction(nullptr);
    EXPECT_EQ(InstanceIDToScriptingObject(4242, kInstanceIDToScriptingObjectNoLoad), nullptr);
}

TEST_F(ScriptingWrapperTest, TrackedWrapperIsRemadeOnlyWhenGone)
{
    struct Record : TrackedNativeRecord
    {
        int payload = 7;
    } record{};
    ScriptingClassPtr klass = GetMonoManager().GetCommonClasses().engineObject;
    ScriptingObjectPtr first = GetOrCreateTrackedWrapper(&record, klass);
    ASSERT_NE(first, nullptr);
    // The wrapper points back at the record, so the record must stay at its address while the
    // wrapper is in use.
    EXPECT_EQ(static_cast<Managed::NativeHandleData*>(first)->m_Ptr, &record);
    EXPECT_EQ(GetOrCreateTrackedWrapper(&record, klass), first);
    // Freeing the handle makes the wrapper count as gone, so the next call has to make one and
    // store a new handle in the record.
    scripting_gchandle_free(record.handle);
    ScriptingObjectPtr second = GetOrCreateTrackedWrapper(&record, klass);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(scripting_gchandle_get_target(record.handle), second);
    // The record is a local without cleanup of its own, so the test frees the second handle
    // itself.
    scripting_gchandle_free(record.handle);
}

// Holds an identifier and a weak handle rather than raw pointers, so that watching a wrapper does
// not keep it alive.
struct WatchedWrapper
{
    int32_t instanceID;
    Managed::GCHandle weak;
};

// Kept out of line so that the raw wrapper pointers live in a stack frame that has ended before
// the collection starts.
__attribute__((noinline)) void MakeWrappedObjects(NativeObjects& objects, std::vector<WatchedWrapper>& out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        Transform* transform = objects.Make<Transform>();
        out.push_back({transform->GetInstanceID(),
                       Managed::NewGCHandle(ScriptingWrapperFor(transform), Managed::GCHandleKind::Weak)});
    }
}

// Allocates heavily and overwrites stack space to displace stale pointers, then collects. Inlining
// would place the scrubbed area in the caller's frame instead of over the old frames.
__attribute__((noinline)) void ChurnAndCollect()
{
    for (int i = 0; i < 20000; ++i)
        scripting_object_new(GetMonoManager().GetCommonClasses().engineObject);
    // Volatile keeps the otherwise unused zero fill from being optimised away.
    volatile char scrub[4096] = {};
    (void)scrub;
    scripting_gc_collect();
}

TEST_F(ScriptingWrapperTest, WrappersLiveAsLongAsTheirNativeObjects)
{
    constexpr int kCount = 200;
    NativeObjects objects;
    std::vector<WatchedWrapper> watched;
    MakeWrappedObjects(objects, watched, kCount);
    // With the native objects alive, the handle on the native side is the strong reference that
    // must carry each wrapper through this collection.
    ChurnAndCollect();
    for (const WatchedWrapper& w : watched)
    {
        Object* object = Object::IDToPointer(w.instanceID);
        ASSERT_NE(Managed::GetGCHandleTarget(w.weak), nullptr);
        EXPECT_EQ(Managed::GetGCHandleTarget(w.weak), object->GetCachedScriptingObject());
    }
    for (const WatchedWrapper& w : watched)
        objects.Destroy(Object::IDToPointer(w.instanceID));
    ChurnAndCollect();
    int collected = 0;
    for (const WatchedWrapper& w : watched)
    {
        // The target must be read before the weak handle is freed.
        collected += Managed::GetGCHandleTarget(w.weak) == nullptr ? 1 : 0;
        Managed::FreeGCHandle(w.weak);
    }
    // The collector is conservative: a stray word may keep a few alive.
    EXPECT_GE(collected, kCount - 10);
}
} // namespace
