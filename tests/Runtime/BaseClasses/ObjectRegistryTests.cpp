// Instance identifiers, the object registry, deletion, event lists, the flag word and script wrappers.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"

#include "Runtime/BaseClasses/PlayerSettings.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ScriptingHooks.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

TEST(InstanceIDs, RunTimeIdentifiersCountDownFromMinus12AndSkipTheStartupRange)
{
    const ObjectModelStartupRecord& startup = GetStartupRecord();
    EXPECT_EQ(startup.firstInstanceIDs[0], -12);
    EXPECT_EQ(startup.firstInstanceIDs[1], -14);
    EXPECT_EQ(startup.firstInstanceIDs[2], -16);
    EXPECT_EQ(startup.firstInstanceIDAfterReserve, -10002);

    ObjectScope scope;
    Object* a = scope.Make<EditorExtension>();
    Object* b = scope.Make<EditorExtension>();
    EXPECT_LE(a->GetInstanceID(), -10002);
    EXPECT_EQ(b->GetInstanceID(), a->GetInstanceID() - 2);
    // A second reservation does not move a counter that is already below -9999.
    ReserveStartupInstanceIDRanges();
    EXPECT_EQ(scope.Make<EditorExtension>()->GetInstanceID(), b->GetInstanceID() - 2);
}

TEST(InstanceIDs, ReservationRaisesThePersistentManagersPositiveRange)
{
    FakePersistentManager pm;
    pm.Install();
    ReserveStartupInstanceIDRanges();
    EXPECT_EQ(pm.reservedPositive, 10000);
    FakePersistentManager::Uninstall();
}

TEST(ObjectRegistry, ProduceEntersObjectsByCreationMode)
{
    ObjectScope scope;
    Object* fromCode = scope.Track(Produce(kClassIDEditorExtension, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(Object::IDToPointer(fromCode->GetInstanceID()), fromCode);
    EXPECT_EQ(fromCode->GetClassID(), kClassIDEditorExtension);
    EXPECT_EQ(fromCode->GetMemoryLabel(), kMemBaseObject);

    Object* loaded = Produce(kClassIDEditorExtension, 4000, kMemBaseObject, kCreateObjectFromLoadingThread);
    EXPECT_EQ(Object::IDToPointer(4000), nullptr) << "the loading thread's objects wait for integration";
    EXPECT_EQ(loaded->GetClassID(), kClassIDEditorExtension);
    RegisterObjectLocked(loaded);
    scope.Track(loaded);
    EXPECT_EQ(Object::IDToPointer(4000), loaded);

    {
        std::lock_guard<std::recursive_mutex> lock(GetObjectRegistryLock());
        Object* noLock = scope.Track(Produce(kClassIDEditorExtension, 0, kMemBaseObject, kCreateObjectNoLock));
        EXPECT_LT(noLock->GetInstanceID(), 0);
        EXPECT_EQ(Object::IDToPointer(noLock->GetInstanceID()), noLock);
    }

    // An identifier already present keeps its first object.
    Object* clash = Produce(kClassIDEditorExtension, 4000, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(Object::IDToPointer(4000), loaded);
    DestroyObjectMemory(clash);
}

TEST(ObjectRegistry, DeletedObjectsResolveToNullAndCannotBeLoaded)
{
    FakePersistentManager pm;
    pm.Install();
    Object* object = Produce(kClassIDEditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
    const int32_t id = object->GetInstanceID();
    Object::UnregisterObject(object);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(PPtrToObject(id), nullptr);
    EXPECT_EQ(LoadObjectByInstanceID(id), nullptr);
    EXPECT_EQ(LoadObjectByInstanceID(0), nullptr);
    EXPECT_EQ(pm.loadCalls, 0) << "negative identifiers never reach the persistent manager";
    FakePersistentManager::Uninstall();
}

TEST(ObjectRegistry, ADestroyedObjectsBlockServesOnlyTheNextObjectOfItsSizeAndLabel)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "sanitizer builds free every block";
#endif
    ObjectScope scope;
    Object* first = Produce(kClassIDEditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
    const int32_t firstID = first->GetInstanceID();
    first->SetHideFlags(kHideAll);
    const void* block = first;
    DeleteObjectLocked(first);

    ASSERT_NE(FindClassRTTI(kClassIDGameObject)->size, FindClassRTTI(kClassIDEditorExtension)->size);
    Object* otherSize = scope.Track(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_NE(static_cast<const void*>(otherSize), block) << "a block of another size is not handed out";
    Object* otherLabel = scope.Track(Produce(kClassIDEditorExtension, 0, kMemManager, kCreateObjectDefault));
    EXPECT_NE(static_cast<const void*>(otherLabel), block) << "nor one of another label";

    Object* second = scope.Track(Produce(kClassIDEditorExtension, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(static_cast<const void*>(second), block);
    EXPECT_NE(second->GetInstanceID(), firstID);
    EXPECT_EQ(Object::IDToPointer(firstID), nullptr);
    EXPECT_EQ(Object::IDToPointer(second->GetInstanceID()), second);
    EXPECT_EQ(second->GetHideFlags(), 0) << "the new object starts as any new one";
    EXPECT_EQ(second->GetMemoryLabel(), kMemBaseObject);
}

// A level change destroys its objects on the main thread; the loading thread makes the next
// level's: the blocks past what a thread keeps of a kind serve it.
TEST(ObjectRegistry, BlocksPastAThreadsOwnServeObjectsMadeOnAnotherThread)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "sanitizer builds free every block";
#endif
    ObjectScope scope;
    std::vector<Object*> made;
    for (int i = 0; i < 400; ++i)
        made.push_back(Produce(kClassIDEditorExtension, 0, kMemBaseObject, kCreateObjectDefault));
    std::set<const void*> blocks(made.begin(), made.end());
    for (Object* object : made)
        DeleteObjectLocked(object);

    std::vector<Object*> elsewhere;
    std::thread([&elsewhere] {
        for (int i = 0; i < 20; ++i)
            elsewhere.push_back(Produce(kClassIDEditorExtension, 0, kMemBaseObject, kCreateObjectDefault));
    }).join();
    int reused = 0;
    for (Object* object : elsewhere)
    {
        reused += blocks.count(object) != 0 ? 1 : 0;
        EXPECT_EQ(Object::IDToPointer(object->GetInstanceID()), object);
        scope.Track(object);
    }
    EXPECT_EQ(reused, 20);
}

TEST(ObjectRegistry, PositiveIdentifiersLoadThroughThePersistentManagerOnlyWhenInstalled)
{
    EXPECT_EQ(PPtrToObject(5000), nullptr);
    EXPECT_FALSE(IsObjectAvailable(5000));

    FakePersistentManager pm;
    pm.objects[5000] = {kClassIDEditorExtension, "level0"};
    pm.Install();
    EXPECT_TRUE(IsObjectAvailable(5000));
    EXPECT_FALSE(IsObjectAvailable(5002));
    Object* loaded = PPtrToObject(5000);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), 5000);
    EXPECT_EQ(PPtrToObject(5000), loaded);
    EXPECT_EQ(pm.loadCalls, 1) << "the second resolution is a map hit";

    int32_t ids[] = {5000, 5002, 0};
    ForgetLoadedInstanceIDs(ids, 3);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 5002);

    // Destroying a persistent object makes it non-persistent first (mode 1); unloading keeps
    // its file identity, so the next resolution loads it again.
    Object::UnregisterObject(loaded);
    ASSERT_EQ(pm.unpersistCalls.size(), 1u);
    EXPECT_EQ(pm.unpersistCalls[0], std::make_pair(5000, 1));
    loaded = PPtrToObject(5000);
    const int loadsBeforeUnload = pm.loadCalls;
    UnloadObject(5000);
    EXPECT_EQ(pm.unpersistCalls.size(), 1u);
    EXPECT_EQ(Object::IDToPointer(5000), nullptr);
    ASSERT_NE(PPtrToObject(5000), nullptr);
    EXPECT_EQ(pm.loadCalls, loadsBeforeUnload + 1);
    UnloadObject(5000);
    FakePersistentManager::Uninstall();
}

TEST(ObjectRegistry, FindAllDerivedObjectsCountsOrCollectsSorted)
{
    ObjectScope scope;
    DestroyAllManagers();
    Object* player = scope.Make<PlayerSettings>();
    Object* tags = scope.Make<TagManager>();
    Object* render = scope.Make<FakeRenderSettings>();
    Object* extension = scope.Make<EditorExtension>();

    EXPECT_EQ(Object::FindAllDerivedObjects(kClassIDGameManager, nullptr, false), 3u);
    std::vector<Object*> managers;
    EXPECT_EQ(Object::FindAllDerivedObjects(kClassIDGameManager, &managers, true), 3u);
    EXPECT_EQ(managers, (std::vector<Object*>{render, tags, player})) << "descending creation = ascending identifier";
    std::vector<int32_t> levelIDs;
    Object::FindAllDerivedObjectIDs(kClassIDLevelGameManager, &levelIDs, true);
    EXPECT_EQ(levelIDs, std::vector<int32_t>{render->GetInstanceID()});

    // Counting every object answers what a walk collects, also after a removal.
    std::vector<int32_t> all;
    const size_t walked = Object::FindAllDerivedObjectIDs(kClassIDObject, &all, false);
    EXPECT_EQ(walked, all.size());
    EXPECT_GE(walked, 4u);
    EXPECT_EQ(Object::FindAllDerivedObjectIDs(kClassIDObject, nullptr, false), walked);
    scope.Forget(extension);
    DestroyObjectHighLevel(extension);
    all.clear();
    Object::FindAllDerivedObjectIDs(kClassIDObject, &all, false);
    EXPECT_EQ(Object::FindAllDerivedObjectIDs(kClassIDObject, nullptr, false), all.size());
}

namespace
{
struct EventLog
{
    std::vector<std::string> calls;
    Object* removeOnCall = nullptr;
};

void EventA(void* user, void* sender, int kind)
{
    auto* log = static_cast<EventLog*>(user);
    log->calls.push_back("A" + std::to_string(kind));
    if (log->removeOnCall)
        ObjectEventList::Remove(*log->removeOnCall, &EventA, user);
    (void)sender;
}

void EventB(void* user, void*, int kind)
{
    static_cast<EventLog*>(user)->calls.push_back("B" + std::to_string(kind));
}
} // namespace

TEST(ObjectEvents, ACallbackRemovingItselfDoesNotSkipOrRepeatOthers)
{
    EventLog first, second; // outlive the object, whose deletion still calls them
    ObjectScope scope;
    Object* object = scope.Make<EditorExtension>();
    ObjectEventList::Add(*object, &EventB, &first);
    ObjectEventList::Add(*object, &EventA, &second); // head
    ObjectEventList::Add(*object, &EventB, &second);
    second.removeOnCall = object;
    object->InvokeEvent(kObjectEventBecameVisible);
    EXPECT_EQ(second.calls, (std::vector<std::string>{"B0", "A0"}));
    EXPECT_EQ(first.calls, std::vector<std::string>{"B0"});
    EXPECT_FALSE(ObjectEventList::Has(*object, &EventA, &second));
    EXPECT_TRUE(ObjectEventList::Has(*object, &EventB, &second));

    object->InvokeEvent(kObjectEventBecameInvisible);
    EXPECT_EQ(second.calls, (std::vector<std::string>{"B0", "A0", "B1"}));
}

TEST(ObjectEvents, DeletionSendsKindTwoAndFreesTheNodes)
{
    Object* object = Produce(kClassIDEditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
    EventLog log;
    ObjectEventList::Add(*object, &EventB, &log);
    ObjectEventList::Add(*object, &EventB, &log);
    Object::UnregisterObject(object);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"B2", "B2"}));
}

TEST(ObjectFlags, FlagWordKeepsLabelHideFlagsPersistenceAndClass)
{
    ObjectScope scope;
    Object* object = scope.Track(Produce(kClassIDEditorExtension, 0, kMemTexture, kCreateObjectDefault));
    object->SetHideFlags(0x35); // only the low four bits are kept
    object->SetIsPersistent(true);
    EXPECT_EQ(object->GetHideFlags(), 5);
    EXPECT_EQ(object->GetMemoryLabel(), kMemTexture);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(object->GetFlagWord() >> 20, static_cast<uint32_t>(kClassIDEditorExtension));
    EXPECT_EQ(object->GetFlagWord(),
              static_cast<uint32_t>(kMemTexture) | (5u << 15) | (1u << 19) | (uint32_t(kClassIDEditorExtension) << 20));
    object->SetIsPersistent(false);
    EXPECT_STREQ(object->GetClassName(), "EditorExtension");
}

namespace
{
bool AlwaysRoot(MemoryLabel label, const void*)
{
    return label == kMemTexture;
}
} // namespace

TEST(ObjectFlags, AllocationRootBitFollowsTheAllocatorQuery)
{
    ObjectScope scope;
    EXPECT_FALSE(scope.Make<EditorExtension>()->IsAllocationRoot());
    SetObjectAllocationRootQuery(&AlwaysRoot);
    EXPECT_TRUE(scope.Track(Produce(kClassIDEditorExtension, 0, kMemTexture, kCreateObjectDefault))->IsAllocationRoot());
    EXPECT_FALSE(scope.Make<EditorExtension>()->IsAllocationRoot());
    SetObjectAllocationRootQuery(nullptr);
}

namespace
{
struct FakeWrapper
{
    int32_t instanceID = 0;
    void* cachedPtr = nullptr;
};
std::vector<std::string> s_WrapperCalls;
uint32_t s_NextHandle = 100;

uint32_t WrapperHandleNew(void*)
{
    s_WrapperCalls.push_back("new" + std::to_string(s_NextHandle));
    return s_NextHandle++;
}
void WrapperHandleFree(uint32_t handle) { s_WrapperCalls.push_back("free" + std::to_string(handle)); }
void WrapperSetCached(void* wrapper, void* native)
{
    static_cast<FakeWrapper*>(wrapper)->cachedPtr = native;
    s_WrapperCalls.push_back(native ? "set" : "clear");
}
void* WrapperGetCached(void* wrapper) { return static_cast<FakeWrapper*>(wrapper)->cachedPtr; }
int32_t WrapperGetID(void* wrapper) { return static_cast<FakeWrapper*>(wrapper)->instanceID; }

struct ScriptingHooksScope
{
    ScriptingHooksScope()
    {
        ScriptingHooks& hooks = GetScriptingHooks();
        hooks.gchandleNew = &WrapperHandleNew;
        hooks.gchandleFree = &WrapperHandleFree;
        hooks.setCachedPtrOnWrapper = &WrapperSetCached;
        hooks.getCachedPtrFromWrapper = &WrapperGetCached;
        hooks.getInstanceIDFromWrapper = &WrapperGetID;
        s_WrapperCalls.clear();
    }
    ~ScriptingHooksScope() { GetScriptingHooks() = ScriptingHooks(); }
};
} // namespace

TEST(ScriptWrapper, HandleIsTakenAndReleasedAfterThePointerIsCleared)
{
    ScriptingHooksScope hooks;
    FakeWrapper first, second;
    Object* object = Produce(kClassIDEditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
    first.cachedPtr = object;
    object->SetCachedScriptingObject(&first);
    EXPECT_EQ(object->GetScriptingGCHandle(), 100u);
    // A replacement releases the first wrapper's handle instead of leaking it.
    object->SetCachedScriptingObject(&second);
    EXPECT_EQ(first.cachedPtr, nullptr);
    Object::UnregisterObject(object);
    EXPECT_EQ(s_WrapperCalls, (std::vector<std::string>{"new100", "clear", "free100", "new101", "clear", "free101"}));
}

TEST(ScriptWrapper, WithoutScriptingHooksNoHandleIsTaken)
{
    FakeWrapper wrapper;
    ObjectScope scope;
    Object* object = scope.Make<EditorExtension>();
    object->SetCachedScriptingObject(&wrapper);
    EXPECT_EQ(object->GetCachedScriptingObject(), &wrapper);
    EXPECT_EQ(object->GetScriptingGCHandle(), 0u);
}

TEST(ScriptWrapper, CompareBaseObjectsTreatsDeadSidesAsEqualToNull)
{
    ScriptingHooksScope hooks;
    ObjectScope scope;
    Object* live = scope.Make<EditorExtension>();
    Object* script = scope.Make<TestScriptBehaviour>();
    Object* doomed = Produce(kClassIDEditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
    FakeWrapper liveByPointer{live->GetInstanceID(), live};
    FakeWrapper liveByID{live->GetInstanceID(), nullptr};
    FakeWrapper otherLive{script->GetInstanceID(), script};
    FakeWrapper scriptWithoutPointer{script->GetInstanceID(), nullptr};
    FakeWrapper deadA{doomed->GetInstanceID(), nullptr};
    FakeWrapper deadB{doomed->GetInstanceID(), nullptr};
    Object::UnregisterObject(doomed);

    struct Case
    {
        void* lhs;
        void* rhs;
        bool equal;
    };
    const Case cases[] = {
        {nullptr, nullptr, true},
        {&deadA, &deadB, true},          // two references to one destroyed object
        {&deadA, nullptr, true},
        {&scriptWithoutPointer, nullptr, true}, // a script whose native side is gone is dead
        {&liveByPointer, &liveByID, true},
        {&liveByPointer, nullptr, false},
        {&liveByPointer, &otherLive, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareBaseObjects(c.lhs, c.rhs), c.equal) << (&c - cases);
}

TEST(ObjectRegistry, OtherThreadsLookUpUnderTheLockWhileTheMainThreadChurns)
{
    FakePersistentManager pm;
    pm.Install();
    ObjectScope scope;
    Object* anchor = scope.Make<EditorExtension>();
    const int32_t anchorID = anchor->GetInstanceID();
    std::atomic<bool> done{false};
    std::atomic<int> misses{0};
    std::thread reader([&] {
        do // at least one pass, however fast the main thread finishes
        {
            if (Object::InstanceIDToObjectThreadSafe(anchorID) != anchor)
                ++misses;
            Object::InstanceIDToObjectThreadSafe(4444);
        } while (!done.load());
    });
    for (int i = 0; i < 20000; ++i)
        Object::UnregisterObject(Produce(kClassIDEditorExtension, 0, kMemBaseObject, kCreateObjectDefault));
    done = true;
    reader.join();
    EXPECT_EQ(misses.load(), 0);
    EXPECT_GT(pm.threadSafeLoadCalls, 0) << "off the main thread a miss goes to the thread-safe load";
    EXPECT_EQ(pm.loadCalls, 0);
    FakePersistentManager::Uninstall();
}
