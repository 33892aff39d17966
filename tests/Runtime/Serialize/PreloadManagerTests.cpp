// The preload queue and its operations on the real loading thread "ZozezPreload": level
// loads of generated levels in each mode, queue order, activation, waiting, stopping,
// completion callbacks, and a main-thread load while the loading thread waits for
// integration (which must not deadlock). Also run under ThreadSanitizer.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/LoadingHooks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadLevelOperation.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Serialize/PreloadManagerOperation.h"
#include "Runtime/Serialize/UnloadUnusedAssetsOperation.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "Runtime/Threads/Thread.h"
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// An operation that records when the loading thread performs it and can hold the thread.
class RecordingOperation : public PreloadManagerOperation
{
public:
    // The order vector and its mutex belong to the test and are used from the loading thread, so
    // they must outlive the operation's run. The creator holds one reference and the queue takes
    // its own, so a test still calls Release after the queue has let go.
    RecordingOperation(std::vector<int>* order, std::mutex* orderLock, int tag, int priority)
        : m_Order(order), m_OrderLock(orderLock), m_Tag(tag)
    {
        SetPriority(priority);
    }
    // The steps are ordered for the watching test: the thread name is stored before started is
    // raised, and the tag is recorded before MarkDone. A test that sees started can read the name,
    // and one that sees IsDone finds the tag in the list.
    void Perform() override
    {
        const Thread* thread = Thread::GetCurrentThread();
        // A thread without a Thread object leaves the name empty, so the comparison in the test
        // fails instead of crashing.
        threadName = thread != nullptr ? thread->GetName() : "";
        started.store(true);
        while (hold.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (finishAfterPump != nullptr)
        {
            // Waits for a pump by the main thread, so the end of this operation falls after that
            // pump and not before it.
            while (finishAfterPump->load() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        {
            std::lock_guard<std::mutex> lock(*m_OrderLock);
            m_Order->push_back(m_Tag);
        }
        MarkDone(1.0f);
    }
    void CompleteOnMainThread() override {}
    // The operation is finished by MarkDone on the loading thread, with nothing left for
    // CompleteOnMainThread to do.
    bool NeedsMainThreadCompletion() const override { return false; }
    bool MustCompleteNextFrame() const override { return false; }

    // Atomic, because the test changes it while the loading thread polls it. Tests that need the
    // hold set it before queueing, or the thread could run straight past.
    std::atomic<bool> hold{false};
    std::atomic<bool> started{false};
    // When set, the thread finishes 5 ms after the main thread's first pump counted here.
    std::atomic<int>* finishAfterPump = nullptr;
    // A plain string without a lock: it is written once before started is raised and read by the
    // test only after that.
    std::string threadName;

private:
    std::vector<int>* m_Order;
    std::mutex* m_OrderLock;
    int m_Tag;
};

struct LevelCompletion
{
    // -1 and -2 are values the hooks do not store for their mode or for the indices used here, so
    // they show that no hook has run.
    int mode = -1;
    int levelIndex = -2;
    std::string path;
    std::vector<int32_t> queued;
};
// Kept at file scope because the hooks, which capture nothing, have to reach it; SetUp resets it
// for each test.
LevelCompletion s_Completion;

// Does the part of a level load that the hooks take over. The identifiers are noted first, then
// the objects are registered and awakened, so that tests can look them up by identifier
// afterwards.
void RecordQueue(AwakeFromLoadQueue& queue)
{
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
        for (const AwakeFromLoadQueue::Item& item : queue.GetBucket(bucket))
            s_Completion.queued.push_back(item.instanceID);
    queue.RegisterObjects();
    queue.AwakeInOrder(kAwakeLoadedThreaded);
}

// -1 means that the hook for collecting unused assets has not been called.
int s_CollectedMode = -1;

// The condition is tested before the clock, so it runs at least once even with a limit of 0. On a
// timeout the result is false, which lets a test fail with an assertion instead of hanging.
bool WaitUntil(const std::function<bool()>& condition, double seconds = 20.0)
{
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace

// Loading hooks are replaced by ones that note which completion ran, with what path and objects,
// so tests can check a level load without a real scene. Every test ends with the preload manager
// released, and the next one starts with a new thread and an empty queue.
class PreloadManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartSerializeTestEngine(); }
    void SetUp() override
    {
        m_Folder = MakeTestTempDir("preload");
        SetSerializeTestBaseFolder(m_Folder);
        AwakeLog().clear();
        s_Completion = LevelCompletion();
        s_CollectedMode = -1;
        LoadingHooks& hooks = GetLoadingHooks();
        // Mode 0 marks the normal level load, the one that is also given a level index. The
        // additive hook below notes mode 1 and leaves the index at -2.
        hooks.loadLevelOnMainThread = [](int index, const std::string& path, AwakeFromLoadQueue& queue) {
            s_Completion.mode = 0;
            s_Completion.levelIndex = index;
            s_Completion.path = path;
            RecordQueue(queue);
        };
        hooks.loadLevelAdditiveOnMainThread = [](const std::string& path, AwakeFromLoadQueue& queue) {
            s_Completion.mode = 1;
            s_Completion.path = path;
            RecordQueue(queue);
        };
        hooks.collectUnusedAssets = [](int mode) { s_CollectedMode = mode; };
    }
    void TearDown() override
    {
        // Goes first because it ends the loading thread. The hooks can then be replaced and the
        // remaining objects integrated with nothing running beside them.
        ReleasePreloadManager();
        GetLoadingHooks() = LoadingHooks();
        // Objects that the thread had read but that were not yet integrated are finished here,
        // before the clean-up looks for live ones.
        GetPersistentManager()->IntegrateAllThreadLoadedObjects();
        std::vector<Object*> live;
        for (const AwakeRecord& record : AwakeLog())
            if (Object* object = Object::IDToPointer(record.instanceID))
                live.push_back(object);
        // An object may stand in both the awake log and the recorded queue. The search keeps it
        // from being listed a second time and then unregistered twice.
        for (int32_t id : s_Completion.queued)
            if (Object* object = Object::IDToPointer(id))
                if (std::find(live.begin(), live.end(), object) == live.end())
                    live.push_back(object);
        // Runs over collected pointers after all lookups are done. Components and game objects are
        // left out of this sweep.
        for (Object* object : live)
            if (!object->IsDerivedFromClass(kClassIDComponent) && !object->IsDerivedFromClass(kClassIDGameObject))
                Object::UnregisterObject(object);
    }
    std::string Prefix() const
    {
        // Ends in an underscore, not a slash, so the files lie directly in the base folder and no
        // subfolder has to be created.
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_";
    }

    std::string m_Folder;
};

TEST_F(PreloadManagerTest, LevelLoadSelectsManagersByModeAndIntegratesSharedAssetsFirst)
{
    struct Case
    {
        int32_t mode;
        bool levelManagerLoaded;
        int completion;
    };
    // Only the normal load is expected to bring in the level manager and end in hook 0; both
    // additive modes go without it and end in hook 1.
    const Case cases[] = {{PreloadLevelOperation::kLoadLevel, true, 0},
                          {PreloadLevelOperation::kLoadLevelAdditive, false, 1},
                          {PreloadLevelOperation::kLoadLevelAdditiveAsync, false, 1}};
    int round = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        s_Completion = LevelCompletion();
        AwakeLog().clear();
        // The round number gives each case its own file names, such as "..._0_" and "..._1_". With
        // the same names, the later rounds would meet identifiers and objects from the first.
        const TestLevelFiles files = WriteTestLevel(m_Folder, Prefix() + std::to_string(round++) + "_", 5, 3);
        PersistentManager& manager = *GetPersistentManager();
        const int32_t preloadedID = manager.InstanceIDForPathAndLocalID(files.preloaded, 1);
        const int32_t sharedNodeID = manager.InstanceIDForPathAndLocalID(files.shared, 2);

        PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(files.level, files.shared, 7, c.mode, false);
        // One reference belongs to the caller and one to the queue.
        EXPECT_EQ(2, operation->GetRefCount());
        GetPreloadManager().WaitForAll();
        // WaitForAll may return while a finished operation still waits for its completion, so one
        // more Update carries that out before the results are checked.
        GetPreloadManager().Update(false);

        EXPECT_TRUE(operation->IsDone());
        EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
        EXPECT_EQ(1, operation->GetRefCount()) << "the queue's reference is released after completion";
        EXPECT_EQ(c.completion, s_Completion.mode);
        EXPECT_EQ(files.level, s_Completion.path);
        if (c.completion == 0)
        {
            EXPECT_EQ(7, s_Completion.levelIndex);
        }

        // The preload list's asset and the shared file were integrated before the level was read.
        Object* preloaded = Object::IDToPointer(preloadedID);
        ASSERT_NE(nullptr, preloaded);
        EXPECT_TRUE(preloaded->IsPersistent());
        ASSERT_NE(nullptr, Object::IDToPointer(sharedNodeID));
        size_t sharedAwakened = 0;
        for (const AwakeRecord& record : AwakeLog())
            if (record.instanceID == preloadedID || record.instanceID == sharedNodeID)
                ++sharedAwakened;
        // Records are counted, not objects: an asset awakened twice would make this 3.
        EXPECT_EQ(2u, sharedAwakened);

        bool sawGlobal = false, sawLevel = false, sawLightmaps = false;
        int nodes = 0;
        for (int32_t id : s_Completion.queued)
        {
            Object* object = Object::IDToPointer(id);
            ASSERT_NE(nullptr, object);
            EXPECT_FALSE(object->IsPersistent()) << "scene objects do not belong to their file";
            sawGlobal |= object->GetClassID() == kTestClassManager;
            sawLevel |= object->GetClassID() == kTestClassLevelManager;
            sawLightmaps |= object->GetClassID() == kClassIDLightmapSettings;
            if (auto* node = dynamic_cast<TestNode*>(object))
            {
                ++nodes;
                EXPECT_NE(nullptr, node->m_Owner.Get()) << "scene objects refer into the shared assets";
            }
        }
        // The global manager stays out in all three modes, the lightmap settings come in with
        // each, and the level manager depends on the case. The five nodes match the 5 passed to
        // WriteTestLevel.
        EXPECT_FALSE(sawGlobal);
        EXPECT_EQ(c.levelManagerLoaded, sawLevel);
        EXPECT_TRUE(sawLightmaps);
        EXPECT_EQ(5, nodes);
        operation->Release();
    }
}

TEST_F(PreloadManagerTest, HigherPriorityRunsFirstAndEqualPrioritiesKeepQueueOrder)
{
    std::vector<int> order;
    std::mutex orderLock;
    PreloadManager& manager = GetPreloadManager();
    // The gate keeps the loading thread busy until all four operations are queued. Without it, the
    // first one queued might run before the others arrive, and priorities would have nothing to
    // choose between.
    auto* gate = new RecordingOperation(&order, &orderLock, 100, 0);
    gate->hold.store(true);
    manager.AddToQueue(gate);
    // This pump lets the thread start on the gate; adding to the queue alone is not enough.
    manager.Update(false);
    ASSERT_TRUE(WaitUntil([&] { return gate->started.load(); }));
    EXPECT_TRUE(manager.IsLoadingOrQueued()) << "performing with an empty queue still counts";

    const int priorities[] = {0, 5, 5, 1};
    std::vector<RecordingOperation*> operations;
    for (int i = 0; i < 4; ++i)
    {
        operations.push_back(new RecordingOperation(&order, &orderLock, i, priorities[i]));
        manager.AddToQueue(operations.back());
    }
    gate->hold.store(false);
    manager.WaitForAll();
    // Tag 100 is the gate. Tags 1 and 2 share priority 5 and keep their queue order, then comes
    // tag 3 with priority 1 and last tag 0 with priority 0, though it was queued first.
    EXPECT_EQ((std::vector<int>{100, 1, 2, 3, 0}), order);
    EXPECT_EQ("ZozezPreload", gate->threadName);
    EXPECT_FALSE(manager.IsLoadingOrQueued());
    gate->Release();
    for (RecordingOperation* operation : operations)
        operation->Release();
}

// WaitForAll returns once nothing is queued or performed; an operation the thread finished
// after its last pump is completed (callback, queue reference) by the next Update.
// Polled (the player) and frame-locked (the batch host, whose pauses end at the thread's
// next report): the wait ends only once the thread has finished, and a stop ends the thread.
TEST_F(PreloadManagerTest, WaitForAllLeavesLateFinishedOperationsToTheNextUpdate)
{
    // Atomic because the main thread counts in the hook while the loading thread reads it in
    // Perform. Being static, it can be used by the hook without a capture, and so has to be set
    // back to 0 for each round.
    static std::atomic<int> s_Pumps;
    for (const bool frameLocked : {false, true})
    {
        SCOPED_TRACE(frameLocked ? "frame-locked" : "polled");
        s_Pumps = 0;
        // The texture upload hook runs as part of a pump, which makes it a counter of pumps.
        GetLoadingHooks().processTextureUploadQueue = [] { ++s_Pumps; };
        int completed = 0;
        std::vector<int> order;
        std::mutex orderLock;
        PreloadManager& manager = GetPreloadManager();
        manager.SetFrameLocked(frameLocked);
        auto* operation = new RecordingOperation(&order, &orderLock, 1, 0);
        // No target: only the clean-up, which runs as the operation completes, is called.
        operation->SetCompletionCallback([](Object*, void*) {}, nullptr, &completed,
                                         [](void* data) { ++*static_cast<int*>(data); });
        // The thread finishes a little after the first pump, while WaitForAll pauses.
        operation->finishAfterPump = &s_Pumps;
        manager.AddToQueue(operation);
        // The first pump raises the count to 1, and the thread ends 5 ms later, while the main
        // thread pauses. WaitForAll then finds nothing queued or performed and returns without
        // another pump, so the clean-up has not run and the count of references is still 2.
        manager.WaitForAll();
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ((std::vector<int>{1}), order);
        EXPECT_FALSE(manager.IsLoadingOrQueued());
        EXPECT_EQ(0, completed) << "not completed by WaitForAll";
        EXPECT_EQ(2, operation->GetRefCount()) << "the finished list still holds it";
        manager.Update(false);
        EXPECT_EQ(1, completed);
        EXPECT_EQ(1, operation->GetRefCount());
        operation->Release();
        // Stop is called apart from the release, so that the thread can still be asked whether it
        // runs.
        manager.Stop();
        EXPECT_FALSE(manager.GetThread().IsRunning());
        // The next round needs a new manager, because this one has been stopped.
        ReleasePreloadManager();
    }
}

TEST_F(PreloadManagerTest, LoadingThreadAttachesToTheCapturedDomainAndDetachesWhenItEnds)
{
    static int s_Domain;
    static std::atomic<void*> s_Attached;
    static std::atomic<int> s_Detached;
    static std::string s_AttachThread;
    // Statics keep their values when the test is repeated in one process, so they are reset here.
    s_Attached = nullptr;
    s_Detached = 0;
    s_AttachThread.clear();
    LoadingHooks& hooks = GetLoadingHooks();
    // Only the address matters: the pointer captured here has to arrive unchanged in the attach
    // hook, which notes the thread it runs on.
    hooks.captureScriptingDomain = [] { return static_cast<void*>(&s_Domain); };
    hooks.attachThreadToScriptingDomain = [](void* domain) {
        const Thread* thread = Thread::GetCurrentThread();
        // The name is written before the atomic pointer is stored, and the test reads the pointer
        // first, so the name is complete by the time it is compared.
        s_AttachThread = thread != nullptr ? thread->GetName() : "";
        s_Attached = domain;
    };
    hooks.detachThreadFromScriptingDomain = [] { ++s_Detached; };

    std::vector<int> order;
    std::mutex orderLock;
    PreloadManager& manager = GetPreloadManager();
    auto* operation = new RecordingOperation(&order, &orderLock, 1, 0);
    manager.AddToQueue(operation);
    manager.WaitForAll();
    EXPECT_EQ(static_cast<void*>(&s_Domain), s_Attached.load());
    EXPECT_EQ("ZozezPreload", s_AttachThread);
    EXPECT_EQ(0, s_Detached.load()) << "attached while the thread runs";
    // Releasing the manager ends the thread. Its one detach has happened by the time this returns,
    // so the count can be checked without waiting.
    ReleasePreloadManager();
    EXPECT_EQ(1, s_Detached.load());
    operation->Release();
}

TEST_F(PreloadManagerTest, ActivationNotAllowedHoldsTheQueueUntilStopCompletesIt)
{
    const TestLevelFiles files = WriteTestLevel(m_Folder, Prefix(), 2, 1);
    std::vector<int> order;
    std::mutex orderLock;
    PreloadManager& manager = GetPreloadManager();
    PreloadLevelOperation* level = PreloadLevelOperation::LoadLevel(files.level, files.shared, 1, 0, false);
    // Set before the first frame step, so the level cannot have been activated already.
    level->SetActivationAllowed(false);
    auto* after = new RecordingOperation(&order, &orderLock, 1, 0);
    manager.AddToQueue(after);

    // Until the level is read (a slow, loaded or instrumented machine takes long), then
    // some more frames: it stays held.
    const auto until = Clock::now() + std::chrono::seconds(20);
    // 0.9 is where a level rests once it is read but not yet activated. The loop ends there or
    // after 20 seconds, and the checks below tell the two apart.
    while (Clock::now() < until && level->GetProgress() < 0.9f)
        manager.FrameStep();
    // Gives a wrong activation, or a wrong start of the second operation, 50 frames in which to
    // show.
    for (int i = 0; i < 50; ++i)
        manager.FrameStep();
    EXPECT_FLOAT_EQ(0.9f, level->GetProgress());
    EXPECT_FALSE(level->IsDone());
    EXPECT_FALSE(after->started.load()) << "operations queued after it wait as well";

    // Stopping treats the two differently: the level, already read, is completed through its hook
    // although activation was never allowed, while the operation behind it is dropped without
    // being run.
    manager.Stop();
    EXPECT_TRUE(level->IsDone());
    EXPECT_EQ(0, s_Completion.mode);
    EXPECT_FALSE(after->IsDone()) << "never started: cancelled by the stop";
    level->Release();
    after->Release();
}

TEST_F(PreloadManagerTest, MustCompleteNextFrameMakesTheFrameStepWait)
{
    const TestLevelFiles files = WriteTestLevel(m_Folder, Prefix(), 3, 2);
    // The last argument, false in the other tests, asks for completion in the next frame. The
    // single FrameStep below therefore has to see the whole load through, without WaitForAll.
    PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(files.level, files.shared, 0, 0, true);
    GetPreloadManager().FrameStep();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    operation->Release();
}

TEST_F(PreloadManagerTest, AssetsOnlyLoadCompletesOnTheLoadingThread)
{
    const TestLevelFiles files = WriteTestLevel(m_Folder, Prefix(), 1, 2);
    PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel("", files.shared, 0, 0, false);
    EXPECT_FALSE(operation->NeedsMainThreadCompletion());
    PreloadManager& manager = GetPreloadManager();
    // Only integration is pumped; the done flag comes from the loading thread.
    ASSERT_TRUE(WaitUntil([&] {
        // The loading thread depends on the main thread for integration, so the pump sits inside
        // the condition. A wait that only looked at the flag would run into its time limit.
        manager.Update(false);
        return operation->IsDone();
    }));
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
    EXPECT_EQ(-1, s_Completion.mode) << "no main-thread completion";
    // The listed asset is alive although no level hook ran, so integration does not depend on a
    // main-thread completion.
    EXPECT_NE(nullptr, Object::IDToPointer(GetPersistentManager()->InstanceIDForPathAndLocalID(files.preloaded, 1)));
    operation->Release();
}

TEST_F(PreloadManagerTest, MainThreadLoadWhileTheLoadingThreadWaitsForIntegrationDoesNotDeadlock)
{
    const TestLevelFiles files = WriteTestLevel(m_Folder, Prefix(), 4, 3);
    // A file nothing in the level refers to: the main thread loads from it meanwhile.
    auto* other = MakeTestObject<TestNode>();
    other->m_Value = 77;
    SerializedFileWriter writer(Prefix() + "other.assets");
    writer.AddObject(*other, 1);
    ASSERT_TRUE(writer.WriteToFile(m_Folder + "/" + writer.GetPath()));
    // The original is gone before anything is loaded, so the 77 checked below has to come from the
    // file.
    Object::UnregisterObject(other);
    PersistentManager& persistent = *GetPersistentManager();
    const int32_t otherID = persistent.InstanceIDForPathAndLocalID(writer.GetPath(), 1);

    PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(files.level, files.shared, 2, 0, false);
    PreloadManager& manager = GetPreloadManager();
    manager.Update(false); // starts the thread; nothing is integrated before the flag is up
    // Once the flag is up, the loading thread waits for the main thread to integrate, and nothing
    // pumps until WaitForAll. The load below thus runs in the middle of that wait; if the waiting
    // thread held a lock that the load needs, both would stand still.
    ASSERT_TRUE(WaitUntil([&] { return persistent.IsIntegrationAllowed(); }));
    auto* loaded = dynamic_cast<TestNode*>(PPtrToObject(otherID));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(77, loaded->m_Value);
    manager.WaitForAll();
    EXPECT_TRUE(operation->IsDone());
    // Unregistered here, so the lookup by identifier in TearDown no longer finds it.
    Object::UnregisterObject(loaded);
    operation->Release();
}

TEST_F(PreloadManagerTest, CompletionCallbacksRunOnceAndDetachedOrCancelledWaitersOnlyCleanUp)
{
    // The operation gets only a pointer to this, so a waiter on the stack has to live until its
    // operation is completed or cancelled.
    struct Waiter
    {
        int completed = 0;
        int cleaned = 0;
        Object* target = nullptr;
    };
    auto complete = [](Object* target, void* data) {
        auto* waiter = static_cast<Waiter*>(data);
        ++waiter->completed;
        waiter->target = target;
    };
    auto cleanup = [](void* data) { ++static_cast<Waiter*>(data)->cleaned; };
    auto* target = MakeTestObject<TestNode>();

    Waiter attached, detached, cancelled;
    UnloadUnusedAssetsOperation* unload = StartUnloadUnusedAssets();
    unload->SetCompletionCallback(complete, target, &attached, cleanup);
    UnloadUnusedAssetsOperation* second = StartUnloadUnusedAssets();
    second->SetCompletionCallback(complete, target, &detached, cleanup);
    // Setting null takes the waiter off again. Neither its callback nor its clean-up is called, so
    // both of its counts stay 0.
    second->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
    GetPreloadManager().WaitForAll();
    GetPreloadManager().Update(false);
    EXPECT_EQ(1, s_CollectedMode);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(1, attached.completed);
    EXPECT_EQ(1, attached.cleaned);
    EXPECT_EQ(target, attached.target);
    // Called by hand after the normal completion has run, to show that the callback is used up by
    // its first call.
    unload->InvokeCompletion();
    EXPECT_EQ(1, attached.completed) << "a second invocation does nothing";
    EXPECT_EQ(0, detached.completed + detached.cleaned);

    // A stopped manager never performs what is still queued: only the clean-up runs.
    ReleasePreloadManager();
    std::vector<int> order;
    std::mutex orderLock;
    auto* queued = new RecordingOperation(&order, &orderLock, 1, 0);
    queued->SetCompletionCallback(complete, target, &cancelled, cleanup);
    // No pump follows, so the new manager never starts this operation and Stop finds it still
    // queued.
    GetPreloadManager().AddToQueue(queued);
    GetPreloadManager().Stop();
    EXPECT_EQ(0, cancelled.completed);
    EXPECT_EQ(1, cancelled.cleaned);
    EXPECT_FALSE(queued->IsDone());
    // Stop has given up the queue's reference; the one left is the test's own.
    EXPECT_EQ(1, queued->GetRefCount());

    Object::UnregisterObject(target);
    unload->Release();
    second->Release();
    queued->Release();
}

TEST_F(PreloadManagerTest, IntegrationBudgetFollowsTheThreadPriority)
{
    // The limit grows with the priority, from 0.002 up to 0.050, which is 25 times as much. The
    // plain value 3, cast to the enumeration, gives the same 0.004 as BelowNormal.
    EXPECT_DOUBLE_EQ(0.002, PreloadManager::IntegrationTimeLimit(ThreadPriority::Low));
    EXPECT_DOUBLE_EQ(0.004, PreloadManager::IntegrationTimeLimit(ThreadPriority::BelowNormal));
    EXPECT_DOUBLE_EQ(0.010, PreloadManager::IntegrationTimeLimit(ThreadPriority::Normal));
    EXPECT_DOUBLE_EQ(0.050, PreloadManager::IntegrationTimeLimit(ThreadPriority::High));
    EXPECT_DOUBLE_EQ(0.004, PreloadManager::IntegrationTimeLimit(static_cast<ThreadPriority>(3)));
}

// Frame-locked (virtual-time) pumping: one frame's step finishes a level load and an
// operation that keeps the thread busy for a while, so a load spans the same frames
// however slow the machine; a load whose activation is not allowed rests in its frame and
// completes in the first frame after it is allowed.
TEST_F(PreloadManagerTest, FrameLockedStepsEndEachLoadInTheFrameItCanEnd)
{
    const TestLevelFiles files = WriteTestLevel(m_Folder, Prefix(), 4, 3);
    std::vector<int> order;
    std::mutex orderLock;
    PreloadManager& manager = GetPreloadManager();
    // Set before anything is queued, so both loads run under the frame-locked rules from the
    // start.
    manager.SetFrameLocked(true);
    PreloadLevelOperation* level = PreloadLevelOperation::LoadLevel(files.level, files.shared, 1, 0, false);
    auto* slow = new RecordingOperation(&order, &orderLock, 1, 0);
    slow->hold.store(true);
    manager.AddToQueue(slow);
    // FrameStep blocks the main thread until the slow operation ends, so another thread has to
    // lift the hold. Without it, the step would not return.
    std::thread release([slow] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        slow->hold.store(false);
    });
    manager.FrameStep();
    // The helper thread uses the operation, so it is joined before the reference is given up.
    release.join();
    EXPECT_TRUE(level->IsDone());
    EXPECT_EQ(0, s_Completion.mode) << "completed on the main thread in that frame";
    EXPECT_TRUE(slow->IsDone()) << "the frame waited for the busy thread";
    EXPECT_FALSE(manager.IsLoadingOrQueued());
    level->Release();
    slow->Release();

    // Reset so that the mode 0 checked at the end comes from the second load and not from the
    // first.
    s_Completion = LevelCompletion();
    const TestLevelFiles other = WriteTestLevel(m_Folder, Prefix() + "held_", 2, 1);
    PreloadLevelOperation* held = PreloadLevelOperation::LoadLevel(other.level, other.shared, 1, 0, false);
    held->SetActivationAllowed(false);
    // The step returns although the load is not done: a load waiting for permission does not block
    // the frame, but its reading is complete.
    manager.FrameStep();
    EXPECT_FLOAT_EQ(0.9f, held->GetProgress()) << "read whole in the first frame";
    EXPECT_FALSE(held->IsDone());
    manager.FrameStep();
    EXPECT_FALSE(held->IsDone());
    held->SetActivationAllowed(true);
    manager.FrameStep();
    EXPECT_TRUE(held->IsDone());
    EXPECT_EQ(0, s_Completion.mode);
    held->Release();
}

// Frame-locked, an operation queued between two frame steps (by a script) waits for the
// next step: the thread, running and idle, leaves it alone however long the frame takes,
// so its loading never overlaps the scripts' work.
TEST_F(PreloadManagerTest, FrameLockedThreadTakesQueuedWorkOnlyDuringAFrameStep)
{
    std::vector<int> order;
    std::mutex orderLock;
    PreloadManager& manager = GetPreloadManager();
    manager.SetFrameLocked(true);
    auto* first = new RecordingOperation(&order, &orderLock, 1, 0);
    manager.AddToQueue(first);
    // Brings the thread up and leaves it idle. Otherwise the operation queued next might stay
    // untouched merely because no thread was running yet.
    manager.FrameStep();
    ASSERT_TRUE(first->IsDone());
    ASSERT_TRUE(manager.GetThread().IsRunning());
    auto* queued = new RecordingOperation(&order, &orderLock, 2, 0);
    manager.AddToQueue(queued);
    // Long enough for an idle thread to take the operation if it were free to do so between
    // frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(queued->started.load());
    manager.FrameStep();
    EXPECT_TRUE(queued->IsDone());
    EXPECT_EQ((std::vector<int>{1, 2}), order);
    first->Release();
    queued->Release();
}
