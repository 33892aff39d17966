// The collector's view of the managed heap: what handles keep alive, what is collected
// once released, heavy allocation with collections in between, and threads that attach
// to the heap while others collect.

#include "tests/platform/runtime/RuntimeTestClasses.h"
#include "platform/runtime/Liveness.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace Managed;
using System::Collections::Generic::Dictionary;

namespace RuntimeTest
{
namespace
{
// Checks which managed objects collections keep or free, how the liveness walk finds engine
// objects, and how threads join the heap. The usual course is that a helper which is not inlined
// creates objects and returns handles, ClearStackAndCollect wipes leftover stack words and
// collects, and the test then asks GetGCHandleTarget, where null means the object is gone. Tests
// free their strong handles, as a forgotten one would keep its objects alive for the tests that
// follow. Callbacks without a user pointer report through the s_ variables, which are reset for
// the same reason.
class HeapTest : public RuntimeFixture
{
};

// Depends on the index alone, so the expected text can be rebuilt at any time and compared without
// keeping a second copy.
std::string ItemText(int i)
{
    return "item " + std::to_string(i);
}

// Helpers allocate in frames of their own and return only handles, so no stale
// reference to the objects stays on the test's stack.
__attribute__((noinline)) GCHandle MakeListBehindHandle(int count, GCHandleKind kind)
{
    NameList* list = NameList::New();
    for (int i = 0; i < count; ++i)
        list->Add(NewString(ItemText(i).c_str()));
    return NewGCHandle(list, kind);
}

// Makes three objects a pass, so 20000 passes give 60000. They put pressure on the heap, and
// memory freed by mistake is likely to be reused and overwritten, which makes the mistake visible.
__attribute__((noinline)) void AllocateGarbage(int count)
{
    for (int i = 0; i < count; ++i)
    {
        IntArray* junk = IntArray::New(16);
        junk->Data()[0] = i;
        New<Mover>()->m_Label = NewString("garbage");
    }
}

__attribute__((noinline)) void ClearStackAndCollect()
{
    // Overwrite the stack area earlier helpers used, then collect twice.
    volatile char scrub[16384];
    // The array is volatile so that the compiler keeps these writes, although nothing reads them.
    for (size_t i = 0; i < sizeof(scrub); ++i)
        scrub[i] = 0;
    Collect();
    Collect();
}

// Checks the count before the texts, so a list that lost or gained items fails without being
// indexed out of range. Null counts as a failure too, which covers the target of a dead handle.
bool ListHoldsItems(NameList* list, int count)
{
    if (list == nullptr || list->Count() != count)
        return false;
    for (int i = 0; i < count; ++i)
    {
        if (ToUtf8((*list)[i]) != ItemText(i))
            return false;
    }
    return true;
}

TEST_F(HeapTest, ObjectReachableOnlyThroughStrongHandleSurvivesCollections)
{
    const GCHandle handle = MakeListBehindHandle(1000, GCHandleKind::Strong);
    for (int round = 0; round < 3; ++round)
    {
        AllocateGarbage(20000);
        ClearStackAndCollect();
        EXPECT_TRUE(ListHoldsItems(static_cast<NameList*>(GetGCHandleTarget(handle)), 1000)) << round;
    }
    FreeGCHandle(handle);
    // Checks the handle itself; the list may still be in memory until a later collection.
    EXPECT_EQ(GetGCHandleTarget(handle), nullptr);
}

// A literal's string is one object on every call, held by the runtime alone: collections
// between the calls neither free it nor change its text.
TEST_F(HeapTest, LiteralStringIsOneObjectThatOutlivesCollections)
{
    static const char kText[] = "literal text";
    // A weak handle does not keep its target alive, so if the string survives, something other
    // than this test is holding it.
    const GCHandle weak = NewGCHandle(LiteralString(kText), GCHandleKind::Weak);
    for (int round = 0; round < 3; ++round)
    {
        AllocateGarbage(20000);
        ClearStackAndCollect();
        ASSERT_NE(GetGCHandleTarget(weak), nullptr) << round;
    }
    EXPECT_EQ(GetGCHandleTarget(weak), LiteralString(kText));
    EXPECT_EQ(ToUtf8(LiteralString(kText)), "literal text");
    EXPECT_EQ(LiteralString(nullptr), nullptr);
    FreeGCHandle(weak);
}

// The strong handle decides whether an object lives, and the weak one observes the outcome without
// affecting it.
struct HandlePair
{
    GCHandle strong;
    GCHandle weak;
};

__attribute__((noinline)) void MakeObservedObjects(std::vector<HandlePair>& pairs, int count)
{
    for (int i = 0; i < count; ++i)
    {
        Mover* mover = New<Mover>();
        mover->m_Values = IntArray::New(32);
        pairs.push_back({NewGCHandle(mover), NewGCHandle(mover, GCHandleKind::Weak)});
    }
}

TEST_F(HeapTest, ReleasedObjectsAreCollectedWhileHeldOnesStay)
{
    constexpr int kCount = 200;
    std::vector<HandlePair> pairs;
    MakeObservedObjects(pairs, kCount);
    // Releases the objects with even indexes, 100 of the 200; those with odd ones stay held.
    for (int i = 0; i < kCount; i += 2)
        FreeGCHandle(pairs[static_cast<size_t>(i)].strong);
    AllocateGarbage(1000);
    ClearStackAndCollect();

    int releasedCollected = 0;
    int heldCollected = 0;
    for (int i = 0; i < kCount; ++i)
    {
        const bool gone = GetGCHandleTarget(pairs[static_cast<size_t>(i)].weak) == nullptr;
        if (i % 2 == 0)
            releasedCollected += gone ? 1 : 0;
        else
            heldCollected += gone ? 1 : 0;
    }
    // The collector is conservative: a stray word may pin a few released objects.
    EXPECT_GE(releasedCollected, kCount / 2 - 5);
    // Exact, unlike the check above: a conservative collector may keep too much, but must not free
    // an object that is still held.
    EXPECT_EQ(heldCollected, 0);
    for (const HandlePair& pair : pairs)
    {
        // For even entries this is a second free of the same handle, which has no effect.
        FreeGCHandle(pair.strong);
        FreeGCHandle(pair.weak);
    }
}

// T needs an m_InstanceID field; the walk tests recognise objects by this number instead of by
// address.
template <class T> T* NewEngineObject(int32_t instanceID)
{
    T* object = New<T>();
    object->m_InstanceID = instanceID;
    return object;
}

// An array of engine objects 1 and 2 and a string behind a handle, engine object 3 in a
// static field, and engine objects 1000 and up that nothing holds.
__attribute__((noinline)) GCHandle MakeWalkedObjects(int garbageCount)
{
    auto* held = Managed::Array<System::Object*>::New(3);
    held->Data()[0] = NewEngineObject<EngineObject>(1);
    // The string is reachable from the same array but is no EngineObject, so the walk must pass
    // over it without reporting it.
    held->Data()[1] = NewString("between");
    held->Data()[2] = NewEngineObject<Mover>(2);
    Mover::s_Shared = NewEngineObject<EngineObject>(3);
    for (int i = 0; i < garbageCount; ++i)
        NewEngineObject<EngineObject>(1000 + i);
    return NewGCHandle(held);
}

struct WalkRecord
{
    std::vector<int32_t> ids;
    std::vector<int> batchSizes;
    std::vector<std::string> steps;
};
// The before and after callbacks take no arguments and their lambdas capture nothing, so they
// reach the current record through this pointer. RecordBatch gets its record as user data instead.
WalkRecord* s_Walk = nullptr;

void RecordBatch(System::Object** objects, int count, void* userData)
{
    auto* record = static_cast<WalkRecord*>(userData);
    record->batchSizes.push_back(count);
    record->steps.push_back("report");
    // The cast relies on the walk being started with EngineObject as its filter, so that every
    // object reported is one.
    for (int i = 0; i < count; ++i)
        record->ids.push_back(static_cast<EngineObject*>(objects[i])->m_InstanceID);
}

// Walks promise no order, so ids are sorted before comparing. The vector is taken by value, which
// leaves the record itself unchanged.
std::vector<int32_t> Sorted(std::vector<int32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(HeapTest, LivenessWalkFindsEngineObjectsFromOneRootAndFromStaticFieldsEachOnce)
{
    const GCHandle arrayHandle = MakeWalkedObjects(200);
    ClearStackAndCollect();

    WalkRecord fromRoot;
    s_Walk = &fromRoot;
    // A batch size of 1 makes RecordBatch run once for every object found, which gives the two
    // reports of one object checked below.
    LivenessState* state = BeginLivenessCalculation(
        ClassOf<EngineObject>(), 1, &RecordBatch, &fromRoot, [] { s_Walk->steps.push_back("before"); },
        [] { s_Walk->steps.push_back("after"); });
    CalculateLivenessFromRoot(GetGCHandleTarget(arrayHandle), state);
    // A second root reaching the same objects reports nothing new.
    CalculateLivenessFromRoot(GetGCHandleTarget(arrayHandle), state);
    EndLivenessCalculation(state);
    EXPECT_EQ(Sorted(fromRoot.ids), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(fromRoot.batchSizes, (std::vector<int>{1, 1}));
    // The outer callbacks run once for the whole calculation, not once for each root.
    EXPECT_EQ(fromRoot.steps, (std::vector<std::string>{"before", "report", "report", "after"}));

    // Handles are not roots of the static walk: native objects hold their wrappers by handle.
    WalkRecord statics;
    // The state is new, so nothing found by the walk before counts as already seen. The batch size
    // exceeds the number of objects, and the two callbacks are optional.
    state = BeginLivenessCalculation(ClassOf<EngineObject>(), 1000, &RecordBatch, &statics, nullptr, nullptr);
    CalculateLivenessFromStatics(state);
    EndLivenessCalculation(state);
    EXPECT_EQ(statics.ids, (std::vector<int32_t>{3}));

    WalkRecord both;
    state = BeginLivenessCalculation(ClassOf<EngineObject>(), 1000, &RecordBatch, &both, nullptr, nullptr);
    CalculateLivenessFromRoot(GetGCHandleTarget(arrayHandle), state);
    // The same state carries over from the root walk, so the two sources add up to 1, 2 and 3
    // without repeats.
    CalculateLivenessFromStatics(state);
    EndLivenessCalculation(state);
    EXPECT_EQ(Sorted(both.ids), (std::vector<int32_t>{1, 2, 3}));
    s_Walk = nullptr;
    // A static field is a root; left set, it would keep object 3 alive and have it reported by
    // later walks of the statics.
    Mover::s_Shared = nullptr;
    FreeGCHandle(arrayHandle);
}

// The statics walk keeps the list of static fields it gathered; a class made after a walk
// (its static holding an engine object) is walked by the next one.
System::Object* s_LateStatic = nullptr;

TEST_F(HeapTest, StaticsWalkFindsAClassMadeAfterAnEarlierWalk)
{
    // Uses a fresh record and state on every call, so a difference between results comes from the
    // statics and not from objects seen before.
    auto walkStatics = []
    {
        WalkRecord record;
        LivenessState* state = BeginLivenessCalculation(ClassOf<EngineObject>(), 1000, &RecordBatch, &record, nullptr, nullptr);
        CalculateLivenessFromStatics(state);
        EndLivenessCalculation(state);
        return Sorted(record.ids);
    };
    Mover::s_Shared = NewEngineObject<EngineObject>(3);
    // This first walk matters for more than its result: it makes the runtime gather its list of
    // static fields before the new class exists.
    EXPECT_EQ(walkStatics(), (std::vector<int32_t>{3}));

    ClassDesc desc;
    desc.name = "LateStatics";
    desc.nameSpace = "RuntimeTest";
    desc.parent = ClassOf<System::Object>();
    desc.size = sizeof(System::Object);
    desc.registerMembers = [](ClassBuilder& builder)
    { builder.AddStaticField("held", TypeOf<System::Object*>(), &s_LateStatic, kFieldAttrPublic); };
    // The class stays registered after the test, and its field points at s_LateStatic, which is
    // why that variable is not a local.
    CreateClass(desc);
    s_LateStatic = NewEngineObject<EngineObject>(7);
    EXPECT_EQ(walkStatics(), (std::vector<int32_t>{3, 7}));

    s_LateStatic = nullptr;
    Mover::s_Shared = nullptr;
    // Both fields are still walked but hold null, which reports nothing.
    EXPECT_TRUE(walkStatics().empty());
}

__attribute__((noinline)) GCHandle MakeManyWalkedObjects(int count)
{
    auto* held = Managed::Array<System::Object*>::New(count);
    for (int i = 0; i < count; ++i)
        held->Data()[i] = NewEngineObject<EngineObject>(i + 1);
    return NewGCHandle(held);
}

TEST_F(HeapTest, LivenessWalkOverManyObjectsReportsEachOnceFromEveryRoot)
{
    // More blocks than the walk's first table holds: it grows while the walk goes on.
    constexpr int kCount = 5000;
    // Two separate sets of objects that carry the same ids, 1 to 5000.
    const GCHandle first = MakeManyWalkedObjects(kCount);
    const GCHandle second = MakeManyWalkedObjects(kCount);
    ClearStackAndCollect();

    WalkRecord walk;
    LivenessState* state = BeginLivenessCalculation(ClassOf<EngineObject>(), 1000, &RecordBatch, &walk, nullptr, nullptr);
    CalculateLivenessFromRoot(GetGCHandleTarget(first), state);
    // Walking the first array again must add nothing, even after the table has grown and its
    // entries have moved.
    CalculateLivenessFromRoot(GetGCHandleTarget(first), state);
    CalculateLivenessFromRoot(GetGCHandleTarget(second), state);
    EndLivenessCalculation(state);
    std::vector<int32_t> expected;
    // Every id is expected twice, once from each array: 1, 1, 2, 2 and so on, already in sorted
    // order.
    for (int i = 1; i <= kCount; ++i)
        expected.insert(expected.end(), {i, i});
    EXPECT_EQ(Sorted(walk.ids), expected) << "each object of both arrays once";
    FreeGCHandle(first);
    FreeGCHandle(second);
}

std::atomic<int> s_FinalizedCount{0};

// The objects are referenced from this frame alone, so they become garbage on return and their
// finalizers fall due at the next collection.
__attribute__((noinline)) void MakeFinalizableObjects(int count)
{
    for (int i = 0; i < count; ++i)
        RegisterFinalizer(New<Behaviour>(), [](System::Object*) { ++s_FinalizedCount; });
}

TEST_F(HeapTest, FinalizersRunOnlyWhenThePendingQueueIsDrained)
{
    s_FinalizedCount = 0;
    MakeFinalizableObjects(100);
    ClearStackAndCollect();
    // Collecting may queue finalizers but must not run them; that is left to the call below.
    EXPECT_EQ(s_FinalizedCount.load(), 0);
    const int ran = RunPendingFinalizers();
    // Up to five may be missing, because a stray word on the stack can keep an object alive.
    EXPECT_GE(s_FinalizedCount.load(), 95);
    // The queue may also hold finalizers of objects this test did not make, so the number run can
    // be greater than this count.
    EXPECT_GE(ran, s_FinalizedCount.load());
}

TEST_F(HeapTest, ReachableGraphSurvivesHeavyAllocationAndRepeatedCollections)
{
    // The dictionary is held by this local variable alone, so everything in it is reachable only
    // through the stack and the map's own storage.
    auto* byId = Dictionary<int32_t, Mover*>::New();
    for (int step = 0; step < 20; ++step)
    {
        for (int i = 0; i < 250; ++i)
        {
            const int id = step * 250 + i;
            Mover* mover = New<Mover>();
            mover->m_InstanceID = id;
            mover->m_Label = NewString(ItemText(id).c_str());
            mover->m_Names = NameList::New();
            mover->m_Names->Add(NewString("part"));
            byId->Add(id, mover);
        }
        AllocateGarbage(2000);
        Collect();
        int bad = 0;
        // Checks all entries made so far, not just the new ones, as an object from an early step
        // might be lost in a late collection.
        for (int id = 0; id < (step + 1) * 250; ++id)
        {
            Mover* mover = nullptr;
            // The order matters: the lookup comes first, so the fields are not read when an id is
            // missing and mover is null. Mistakes are counted and reported once for each step.
            if (!byId->TryGetValue(id, mover) || mover->m_InstanceID != id || ToUtf8(mover->m_Label) != ItemText(id) ||
                ToUtf8((*mover->m_Names)[0]) != "part")
                ++bad;
        }
        ASSERT_EQ(bad, 0) << "step " << step;
    }
}

TEST_F(HeapTest, FreedHandleStaysNullAfterItsSlotIsReused)
{
    const GCHandle first = NewGCHandle(NewString("first"));
    FreeGCHandle(first);
    const GCHandle second = NewGCHandle(NewString("second"));
    // The handles must differ even if they share a slot, or the old one would reach the new
    // string.
    EXPECT_NE(first, second);
    EXPECT_EQ(GetGCHandleTarget(first), nullptr);
    EXPECT_EQ(ToUtf8(static_cast<System::String*>(GetGCHandleTarget(second))), "second");
    FreeGCHandle(first); // a stale free must not release the new owner's slot
    EXPECT_NE(GetGCHandleTarget(second), nullptr);
    FreeGCHandle(second);
    // Null needs no slot and gets handle 0, so 0 can stand for no object.
    EXPECT_EQ(NewGCHandle(nullptr), 0u);
}

TEST_F(HeapTest, ThreadsAttachAllocateAndDetachWhileOthersCollect)
{
    constexpr int kThreads = 4;
    std::atomic<int> failures{0};
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&failures, &running, t]()
            {
                for (int round = 0; round < 3; ++round)
                {
                    // A new thread, or one that detached in the round before, must start
                    // unattached, and it has to attach before its first managed allocation.
                    if (IsCurrentThreadAttached() || !AttachCurrentThread() || !IsCurrentThreadAttached())
                    {
                        ++failures;
                        break;
                    }
                    NameList* list = NameList::New();
                    for (int i = 0; i < 3000; ++i)
                    {
                        list->Add(NewString(ItemText(i).c_str()));
                        // Threads 0 and 2 collect after items 1000, 2000 and 3000, while the
                        // others go on allocating.
                        if (i % 1000 == 999 && t % 2 == 0)
                            Collect();
                    }
                    // The list is held only by this thread's stack, so it survives the other
                    // threads' collections only if that stack is scanned. The check comes before
                    // the detach, after which the list must not be used.
                    if (!ListHoldsItems(list, 3000))
                        ++failures;
                    DetachCurrentThread();
                    if (IsCurrentThreadAttached())
                        ++failures;
                }
                // Placed after the loop so that a thread leaving early is counted as well;
                // otherwise the main thread would wait for ever.
                --running;
            });
    }
    const GCHandle kept = MakeListBehindHandle(500, GCHandleKind::Strong);
    while (running.load() > 0)
    {
        AllocateGarbage(500);
        Collect();
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(ListHoldsItems(static_cast<NameList*>(GetGCHandleTarget(kept)), 500));
    FreeGCHandle(kept);
}

TEST_F(HeapTest, ThreadAttachScopeDetachesOnlyWhatItAttached)
{
    bool attachedInside = false;
    // Starts with the opposite of the expected value, so the check passes only if the thread
    // really wrote to it.
    bool attachedAfter = true;
    std::thread(
        [&]()
        {
            {
                ThreadAttachScope scope;
                attachedInside = IsCurrentThreadAttached();
            }
            attachedAfter = IsCurrentThreadAttached();
        })
        .join();
    EXPECT_TRUE(attachedInside);
    EXPECT_FALSE(attachedAfter);
    {
        ThreadAttachScope scope; // main thread: already attached
    }
    // Ending the scope must not detach a thread that was attached before the scope began.
    EXPECT_TRUE(IsCurrentThreadAttached());
}

TEST_F(HeapTest, MainThreadCannotDetach)
{
    LogCapture log;
    DetachCurrentThread();
    EXPECT_TRUE(IsCurrentThreadAttached());
    EXPECT_TRUE(log.Contains("The main thread stays attached to the managed heap"));
}

// Uses no fixture, because the function is asked about path text alone and the libraries need not
// exist.
TEST(HeapRoots, OnlyTheGraphicsDriversDataIsLeftOutOfTheRoots)
{
    struct Case
    {
        const char* path;
        bool scanned;
    };
    // An unknown path, empty or null, is scanned, as leaving out a library that holds references
    // could free live objects. The library's own name decides: "libglapi.so.0" is recognised
    // without a folder, and a folder called LLVM does not exclude the library inside it.
    const Case cases[] = {
        {"", true},
        {nullptr, true},
        {"/lib/x86_64-linux-gnu/libstdc++.so.6", true},
        {"/lib/x86_64-linux-gnu/libc.so.6", true},
        {"/work/build/libzozez_sdk.so", true},
        {"/usr/lib/x86_64-linux-gnu/libBulletDynamics.so.3.24", true},
        {"/lib/x86_64-linux-gnu/libGLESv2.so.2", true},
        {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", false},
        {"/lib/x86_64-linux-gnu/libLLVM-15.so.1", false},
        {"/usr/lib/x86_64-linux-gnu/libgallium-24.2.so", false},
        {"/lib/x86_64-linux-gnu/libEGL_mesa.so.0", false},
        {"libglapi.so.0", false},
        {"/opt/LLVM/libfoo.so", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LibraryMayHoldManagedRoots(c.path), c.scanned) << (c.path != nullptr ? c.path : "(null)");
}
// The liveness walk tells class records from other blocks without the records' lock: every
// record made is found, by this thread and by one looking while the records grow, and a
// string, a root block and a null address are not records.
TEST_F(HeapTest, ClassRecordsAreFoundWhileMoreAreMadeAndOtherBlocksAreNot)
{
    constexpr int kClasses = 3000;
    // Static because the class records outlive the test and may still point at these names. All
    // names are added before the first c_str() is taken, since a growing vector moves its strings.
    static std::vector<std::string> names;
    names.clear();
    for (int i = 0; i < kClasses; ++i)
        names.push_back("RecordProbe" + std::to_string(i));
    // Sized in advance, so the reader thread never sees the vector reallocate while entries are
    // filled in.
    std::vector<Class*> made(kClasses, nullptr);
    std::atomic<int> published{0};
    std::atomic<bool> missed{false};
    std::thread reader([&] {
        int seen = 0;
        while (seen < kClasses && !missed.load())
        {
            seen = published.load(std::memory_order_acquire);
            // Looks at entries below the published count only. After the count reaches 3000 this
            // loop still runs over all of them once before the outer loop ends.
            for (int i = 0; i < seen; ++i)
                if (!IsClassRecord(made[static_cast<size_t>(i)]))
                    missed.store(true);
        }
    });
    for (int i = 0; i < kClasses; ++i)
    {
        ClassDesc desc;
        desc.name = names[static_cast<size_t>(i)].c_str();
        desc.nameSpace = "RuntimeTest";
        desc.parent = ClassOf<System::Object>();
        desc.size = sizeof(System::Object);
        made[static_cast<size_t>(i)] = CreateClass(desc);
        // Published after the entry is written. The release here pairs with the reader's acquire,
        // so a reader that sees i + 1 also sees made[i] and not null.
        published.store(i + 1, std::memory_order_release);
    }
    reader.join();
    EXPECT_FALSE(missed.load()) << "a record made earlier was not found while more were made";
    for (Class* klass : made)
        ASSERT_TRUE(IsClassRecord(klass));
    EXPECT_TRUE(IsClassRecord(ClassOf<System::Object>()));
    EXPECT_FALSE(IsClassRecord(NewString("not a class")));
    // The block has exactly the size of a class record, so size alone must not make it one.
    EXPECT_FALSE(IsClassRecord(AllocateRoot(sizeof(Class))));
    EXPECT_FALSE(IsClassRecord(nullptr));
    // An address inside a record is refused too; only its start counts.
    EXPECT_FALSE(IsClassRecord(reinterpret_cast<const char*>(made[0]) + sizeof(void*)));
}

} // namespace
} // namespace RuntimeTest

