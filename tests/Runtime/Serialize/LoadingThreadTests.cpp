// The persistent manager's loading-thread protocol: objects read off the main thread stay
// out of the registry until the main thread integrates them, within its budget, singly on
// demand, or all at once; batches never read an object twice; scene files get a range of
// identifiers. The loaders run on a real second thread (this binary also runs under
// ThreadSanitizer).

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// Runs a loader on its own thread and waits for it.
template <class Function>
void OnLoadingThread(Function function)
{
    // The function's captures by reference stay valid and its writes can be read afterwards,
    // because the join completes before this helper returns.
    std::thread thread(function);
    thread.join();
}

// Copies the identifiers out of the shared log in call order, so a test can compare a whole awake
// sequence with one expression.
std::vector<int32_t> LoggedIDs()
{
    std::vector<int32_t> ids;
    for (const AwakeRecord& record : AwakeLog())
        ids.push_back(record.instanceID);
    return ids;
}
} // namespace

// Gives each test its own folder and file names, while the engine and the persistent manager are
// shared by the whole suite. Objects a test loads must end up in m_Loaded, normally through IDOf,
// or TearDown does not remove them.
class LoadingThreadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartSerializeTestEngine(); }
    void SetUp() override
    {
        m_Folder = MakeTestTempDir("loading");
        SetSerializeTestBaseFolder(m_Folder);
        // The log is shared by all tests, and many checks below count or index its entries from
        // zero.
        AwakeLog().clear();
    }
    void TearDown() override
    {
        // Anything a test left unintegrated is entered and awakened so it can be destroyed.
        GetPersistentManager()->IntegrateAllThreadLoadedObjects();
        // Identifiers are recorded before their objects are loaded, so one may have no object when
        // an assertion ended the test early; the lookup skips those.
        for (int32_t id : m_Loaded)
            if (Object* object = Object::IDToPointer(id))
                Object::UnregisterObject(object);
    }

    std::string Name(const char* file) const
    {
        // The test's name keeps two tests that ask for the same file name from sharing a path, and
        // so from sharing identifiers in the manager.
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + file;
    }

    // A file of `count` nodes at local identifiers 1..count; node i points at node i - 1.
    std::string WriteNodes(const char* file, int count)
    {
        // The relative path is what the manager is given later, resolved against the base folder;
        // only the writer's output call needs the full one.
        const std::string path = Name(file);
        std::vector<Object*> made;
        SerializedFileWriter writer(path);
        // Node 1 has no predecessor, so its reference is written as null.
        TestNode* previous = nullptr;
        for (int i = 1; i <= count; ++i)
        {
            auto* node = MakeTestObject<TestNode>();
            node->m_Value = i;
            node->m_Sibling = previous;
            writer.AddObject(*node, i);
            made.push_back(node);
            previous = node;
        }
        EXPECT_TRUE(writer.WriteToFile(m_Folder + "/" + path));
        // The nodes must outlive WriteToFile, and must be gone before the test loads the file, so
        // that what it finds came from disk.
        DestroyTestObjects(made);
        return path;
    }
    int32_t IDOf(const std::string& path, int32_t local)
    {
        const int32_t id = GetPersistentManager()->InstanceIDForPathAndLocalID(path, local);
        // Recording here is what lets TearDown find the object, whichever way the test loads it.
        m_Loaded.push_back(id);
        return id;
    }

    std::string m_Folder;
    std::vector<int32_t> m_Loaded;
};

TEST_F(LoadingThreadTest, CyclicHierarchiesLoadWithOneErrorEachWhetherIntegratedTogetherOrOneByOne)
{
    PersistentManager& manager = *GetPersistentManager();
    for (TransformCycle cycle : {TransformCycle::OwnParent, TransformCycle::OwnChild, TransformCycle::ParentsOfEachOther})
        for (bool together : {true, false})
        {
            SCOPED_TRACE(std::to_string(static_cast<int>(cycle)) + (together ? " together" : " one by one"));
            std::vector<Object*> made = MakeCyclicTransforms(cycle);
            ASSERT_EQ(4u, made.size());
            // Each of the six combinations needs its own file and identifiers, for example
            // "cycle2t.assets" and "cycle2s.assets" for the last cycle.
            const std::string path = Name(("cycle" + std::to_string(static_cast<int>(cycle)) +
                                           (together ? "t" : "s") + ".assets").c_str());
            SerializedFileWriter writer(path);
            // Local identifiers follow the order of the made objects: A is 1, its transform 2, B 3
            // and its transform 4. That is why the transforms are ids[1] and ids[3] below.
            for (size_t i = 0; i < made.size(); ++i)
                writer.AddObject(*made[i], static_cast<int32_t>(i) + 1);
            ASSERT_TRUE(writer.WriteToFile(m_Folder + "/" + path));
            DestroyTestObjects(made);

            const std::vector<int32_t> ids = {IDOf(path, 1), IDOf(path, 2), IDOf(path, 3), IDOf(path, 4)};
            // Capturing starts after the file is written, so only messages from loading are
            // counted.
            LogCapture log;
            if (together)
            {
                // The awake queue repairs every transform before any object is awakened.
                OnLoadingThread([&] { manager.LoadObjectsThreaded(ids.data(), ids.size(), nullptr); });
                manager.IntegrateAllThreadLoadedObjects();
            }
            else
            {
                for (int32_t id : ids)
                    ASSERT_NE(nullptr, PPtrToObject(id));
            }
            const std::string text = log.Text();
            const size_t first = text.find("Transform of ");
            ASSERT_NE(std::string::npos, first) << text;
            // The second search starts one character past the first match; otherwise it would find
            // the same message again.
            EXPECT_EQ(std::string::npos, text.find("Transform of ", first + 1)) << "one error\n" << text;
            auto* a = static_cast<Transform*>(Object::IDToPointer(ids[1]));
            auto* b = static_cast<Transform*>(Object::IDToPointer(ids[3]));
            ASSERT_TRUE(a != nullptr && b != nullptr);
            // Two roots give 0 + 0 and one remaining parent link gives 0 + 1; anything deeper
            // means the cycle was not cut.
            EXPECT_LE(a->GetDepth() + b->GetDepth(), 1);
            EXPECT_NE(a->GetParent(), a);
            EXPECT_NE(a->GetChild(0), a);
            // No expectation follows these calls: the check is that both return, which a walk
            // through a leftover cycle might not.
            a->SendTransformChanged(kTRSChanged);
            b->SendTransformChanged(kTRSChanged);
        }
}

TEST_F(LoadingThreadTest, IntegrationWaitsForTheFlagAndTakesAtLeastOneEntryPerStep)
{
    PersistentManager& manager = *GetPersistentManager();
    const std::string path = WriteNodes("nodes.assets", 3);
    const std::vector<int32_t> ids = {IDOf(path, 1), IDOf(path, 2), IDOf(path, 3)};
    OnLoadingThread([&] { manager.LoadObjectsThreaded(ids.data(), ids.size(), nullptr); });

    ASSERT_TRUE(manager.HasThreadLoadedObjects());
    TestNode* first = dynamic_cast<TestNode*>(manager.FindThreadLoadedObject(ids[0]));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, first->m_Value);
    EXPECT_EQ(nullptr, Object::IDToPointer(ids[0])) << "loaded objects stay out of the registry";

    // The budget is generous on purpose, so that only the lowered flag can hold integration back.
    manager.IntegrateThreadLoadedObjects(1.0);
    EXPECT_TRUE(AwakeLog().empty()) << "the flag is down: nothing is integrated";

    // The call blocks until the list is drained, and this thread does the draining, so it needs a
    // thread of its own. Use only EXPECT checks up to the join: a failing ASSERT would leave the
    // test with the thread still joinable, and destroying it then terminates the process.
    std::thread waiter([&] { manager.AllowIntegrationAndWait(); });
    while (!manager.IsIntegrationAllowed())
        std::this_thread::yield();
    // A step never waits: while the waiting thread looks at the list, it integrates nothing.
    while (AwakeLog().empty())
        manager.IntegrateThreadLoadedObjects(0.0);
    EXPECT_EQ(1u, AwakeLog().size()) << "a zero budget still takes the first completed entry";
    EXPECT_EQ(ids[0], AwakeLog()[0].instanceID);
    EXPECT_EQ(kAwakeLoadedThreaded, AwakeLog()[0].mode);
    EXPECT_EQ(first, Object::IDToPointer(ids[0]));
    // Two entries remain, and they must be integrated before the join, since the waiter returns
    // only once the list is empty.
    while (manager.HasThreadLoadedObjects())
        manager.IntegrateThreadLoadedObjects(0.0);
    waiter.join();
    EXPECT_EQ(ids, LoggedIDs()) << "integration keeps loading order";
    EXPECT_FALSE(manager.IsIntegrationAllowed());
}

TEST_F(LoadingThreadTest, BatchesReadEachObjectOnceAndSkipLiveObjects)
{
    PersistentManager& manager = *GetPersistentManager();
    const std::string path = WriteNodes("batch.assets", 3);
    const int32_t a = IDOf(path, 1), b = IDOf(path, 2), c = IDOf(path, 3);
    Object* live = PPtrToObject(c);
    ASSERT_NE(nullptr, live);
    // Loading c on the main thread has already logged an awake; clearing it leaves only those of
    // the batch.
    AwakeLog().clear();

    Object* viaReference = nullptr;
    bool loadingWhileInBatch = false;
    OnLoadingThread([&] {
        // A reference resolved off the main thread reaches the loader through the object model.
        viaReference = Object::InstanceIDToObjectThreadSafe(a);
        loadingWhileInBatch = manager.IsThreadLoadedOrLoading(a);
        // Covers each case in one list: a was already read through the reference, b is new, a
        // comes a second time, and c is alive. Only a and b are therefore awakened, in that order.
        const int32_t list[] = {a, b, a, c};
        manager.LoadObjectsThreaded(list, 4, nullptr);
    });
    ASSERT_NE(nullptr, viaReference);
    EXPECT_TRUE(loadingWhileInBatch);
    EXPECT_EQ(viaReference, manager.FindThreadLoadedObject(a));
    EXPECT_NE(nullptr, manager.FindThreadLoadedObject(b));
    EXPECT_EQ(nullptr, manager.FindThreadLoadedObject(c)) << "an object alive in the registry is not read again";
    EXPECT_TRUE(manager.IsObjectAvailable(b));

    manager.IntegrateAllThreadLoadedObjects();
    EXPECT_EQ((std::vector<int32_t>{a, b}), LoggedIDs());
    // By now a is alive in the registry, yet the query answers false, because it covers only
    // objects still on the loading side.
    EXPECT_FALSE(manager.IsThreadLoadedOrLoading(a)) << "the batch set ends with the batch";
}

TEST_F(LoadingThreadTest, MainThreadLoadIntegratesAThreadLoadedObjectInsteadOfReadingItAgain)
{
    PersistentManager& manager = *GetPersistentManager();
    const std::string path = WriteNodes("single.assets", 2);
    const int32_t a = IDOf(path, 1), b = IDOf(path, 2);
    Object* threaded = nullptr;
    OnLoadingThread([&] { threaded = manager.LoadObjectThreaded(b); });
    ASSERT_NE(nullptr, threaded);
    // The same pointer proves that the waiting object was entered in the registry rather than a
    // second copy read.
    EXPECT_EQ(threaded, PPtrToObject(b));
    ASSERT_EQ(1u, AwakeLog().size());
    EXPECT_EQ(kAwakeLoadedThreaded, AwakeLog()[0].mode);
    EXPECT_FALSE(manager.HasThreadLoadedObjects());
    // Its reference to the other node resolves through an ordinary main-thread load.
    auto* node = static_cast<TestNode*>(threaded);
    // Get is what triggers the load of node 1, so its awake is the second log entry, with the mode
    // of an ordinary load.
    ASSERT_NE(nullptr, node->m_Sibling.Get());
    EXPECT_EQ(a, node->m_Sibling.GetInstanceID());
    EXPECT_EQ(kAwakeLoadedFromDisk, AwakeLog()[1].mode);
}

TEST_F(LoadingThreadTest, SceneFilesGetConsecutiveNonPersistentIdentifiersFromARange)
{
    PersistentManager& manager = *GetPersistentManager();
    const std::string path = WriteNodes("scene.assets", 4);
    // Local 3 is left out to show that identifiers follow the local identifier, not the position
    // in the list: local 4 lies 2 x (4 - 1) = 6 after local 1, where counting positions would give
    // 4.
    const std::vector<int32_t> locals = {1, 2, 4};
    std::vector<int32_t> ids;
    bool missing = false;
    OnLoadingThread([&] {
        missing = manager.LoadFileThreaded(Name("absent.assets"), nullptr, nullptr, -1, false, nullptr);
        manager.LoadFileThreaded(path, &locals, &ids, 3, true, nullptr);
    });
    EXPECT_TRUE(missing);
    ASSERT_EQ(3u, ids.size());
    EXPECT_EQ(ids[0] + 2, ids[1]);
    EXPECT_EQ(ids[0] + 6, ids[2]) << "range start + 2 x local identifier";
    EXPECT_FALSE(manager.GetRemapper().IsPreallocatedRangeInUse());

    AwakeFromLoadQueue queue(kMemTempAlloc);
    manager.MoveThreadLoadedObjectsToQueue(queue);
    EXPECT_FALSE(manager.HasThreadLoadedObjects());
    // Registration comes before awakening, so that references among the three objects can be
    // resolved while they awake.
    queue.RegisterObjects();
    manager.AwakeQueuedObjects(queue);
    // These identifiers came from the range and not from IDOf, so they are added by hand for
    // TearDown.
    m_Loaded.insert(m_Loaded.end(), ids.begin(), ids.end());
    auto* second = dynamic_cast<TestNode*>(Object::IDToPointer(ids[1]));
    ASSERT_NE(nullptr, second);
    EXPECT_FALSE(second->IsPersistent());
    EXPECT_EQ(ids[0], second->m_Sibling.GetInstanceID()) << "references inside the scene use the range";
    std::string pathOut;
    int32_t localOut = 0;
    // A scene object's identifier has no way back to a file, in line with its not being
    // persistent.
    EXPECT_FALSE(manager.InstanceIDToPathAndLocalID(ids[1], pathOut, localOut));
    EXPECT_EQ(3u, AwakeLog().size());
}

TEST_F(LoadingThreadTest, ProgressMovesOnePerObjectTowardsItsMaximum)
{
    PersistentManager& manager = *GetPersistentManager();
    const std::string path = WriteNodes("progress.assets", 3);
    // Atomic because the loading thread writes it while another thread may read it; the plain
    // fields of progress are read only after the join.
    std::atomic<float> value{0.0f};
    LoadProgress progress;
    progress.target = &value;
    progress.total = 1.0f; // the list below; the file adds its own three
    // No object is loaded for this identifier, but it must still count as one step, or the
    // progress would never reach its total.
    const int32_t unknown = 999999998;
    OnLoadingThread([&] {
        manager.LoadObjectsThreaded(&unknown, 1, &progress);
        manager.LoadFileThreaded(path, nullptr, nullptr, -1, false, &progress);
    });
    for (int i = 1; i <= 3; ++i)
        m_Loaded.push_back(manager.InstanceIDForPathAndLocalID(path, i));
    // The total is 1 for the list plus 3 for the file's nodes. Loaded reaches the same 4, and at
    // that point the published value is 0.9, not 1.
    EXPECT_FLOAT_EQ(4.0f, progress.total);
    EXPECT_FLOAT_EQ(4.0f, progress.loaded);
    EXPECT_FLOAT_EQ(0.9f, value.load());
}
