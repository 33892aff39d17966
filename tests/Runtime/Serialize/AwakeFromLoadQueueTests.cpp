// The awake queue: bucket order by kind, script execution order, identifier sorts and
// objects destroyed while queued.

#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Allocator/TLSAllocator.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

class AwakeFromLoadQueueTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartSerializeTestEngine(); }
    void SetUp() override
    {
        AwakeLog().clear();
        SetScriptExecutionOrderQuery([](Object& behaviour) { return static_cast<TestScript&>(behaviour).m_ExecutionOrder; });
    }
    void TearDown() override
    {
        SetScriptExecutionOrderQuery(nullptr);
        DestroyTestObjects(m_Made);
    }
    template <class T>
    T* Make()
    {
        T* object = MakeTestObject<T>();
        m_Made.push_back(object);
        return object;
    }
    static std::vector<int32_t> AwakenedIDs()
    {
        std::vector<int32_t> ids;
        for (const AwakeRecord& record : AwakeLog())
            ids.push_back(record.instanceID);
        return ids;
    }
    std::vector<Object*> m_Made;
};

TEST_F(AwakeFromLoadQueueTest, BucketsOfEngineClasses)
{
    struct Case
    {
        int32_t classID;
        int bucket;
    };
    const Case cases[] = {
        {kClassIDAnimator, 5},      {kClassIDMonoBehaviour, 7}, {kClassIDTerrainData, 6}, {kClassIDRigidbody, 2},
        {kClassIDRigidbody2D, 2},   {kClassIDGameObject, 4},    {kClassIDCanvas, 3},      {kTestClassBehaviour, 4},
        {kTestClassManager, 0},     {kClassIDTagManager, 0},    {kTestClassAllFields, 1}, {kClassIDNamedObject, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bucket, AwakeFromLoadQueue::DetermineBucket(c.classID)) << c.classID;
}

TEST_F(AwakeFromLoadQueueTest, AwakensManagersAssetsComponentsThenScripts)
{
    TestScript* script = Make<TestScript>();
    TestBehaviour* component = Make<TestBehaviour>();
    TestAllFields* asset = Make<TestAllFields>();
    TestManager* manager = Make<TestManager>();
    for (bool inOrder : {false, true})
    {
        AwakeLog().clear();
        AwakeFromLoadQueue queue(kMemTempAlloc);
        for (Object* object : std::vector<Object*>{script, component, asset, manager})
            queue.Add(*object);
        if (inOrder)
            queue.AwakeInOrder(kAwakeAfterCopy);
        else
            queue.AwakeSortedByID(kAwakeLoadedThreaded);
        EXPECT_EQ((std::vector<int32_t>{manager->GetInstanceID(), asset->GetInstanceID(), component->GetInstanceID(),
                                        script->GetInstanceID()}),
                  AwakenedIDs());
        EXPECT_EQ(inOrder ? kAwakeAfterCopy : kAwakeLoadedThreaded, AwakeLog()[0].mode);
    }
}

TEST_F(AwakeFromLoadQueueTest, ScriptsGoByExecutionOrderThenDescendingIdentifier)
{
    TestScript* first = Make<TestScript>();   // higher (less negative) identifier
    TestScript* second = Make<TestScript>();
    TestScript* early = Make<TestScript>();
    early->m_ExecutionOrder = -5;
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*second);
    queue.Add(*first);
    queue.Add(*early);
    queue.AwakeInOrder(kAwakeActivated);
    EXPECT_EQ((std::vector<int32_t>{early->GetInstanceID(), first->GetInstanceID(), second->GetInstanceID()}),
              AwakenedIDs());
    AwakeLog().clear();
    queue.AwakeSortedByID(kAwakeActivated);
    EXPECT_EQ((std::vector<int32_t>{early->GetInstanceID(), second->GetInstanceID(), first->GetInstanceID()}),
              AwakenedIDs());
}

// Queues that come in order, reversed, with one or two scripts out of place, or shuffled
// far from order all awaken in the one order of the rule.
TEST_F(AwakeFromLoadQueueTest, ScriptsAwakenInTheRuleOrderHoweverTheyAreQueued)
{
    std::vector<TestScript*> scripts;
    for (int i = 0; i < 40; ++i)
        scripts.push_back(Make<TestScript>());
    const auto ruleOrder = [](std::vector<TestScript*> list) {
        std::sort(list.begin(), list.end(), [](TestScript* a, TestScript* b) {
            if (a->m_ExecutionOrder != b->m_ExecutionOrder)
                return a->m_ExecutionOrder < b->m_ExecutionOrder;
            return a->GetInstanceID() > b->GetInstanceID();
        });
        std::vector<int32_t> ids;
        for (TestScript* script : list)
            ids.push_back(script->GetInstanceID());
        return ids;
    };
    std::vector<TestScript*> newestFirst(scripts.rbegin(), scripts.rend());
    std::vector<TestScript*> lastToFront = newestFirst;
    std::rotate(lastToFront.begin(), lastToFront.end() - 1, lastToFront.end());
    std::vector<TestScript*> twoSwapped = newestFirst;
    std::swap(twoSwapped[3], twoSwapped[30]);
    std::vector<TestScript*> shuffled = newestFirst;
    for (size_t i = 0; i < shuffled.size(); ++i)
        std::swap(shuffled[i], shuffled[(i * 17 + 5) % shuffled.size()]);
    const struct
    {
        const char* name;
        std::vector<TestScript*> queued;
        bool mixedOrders;
    } cases[] = {
        {"in order", newestFirst, false},   {"reversed", scripts, false},        {"last to front", lastToFront, false},
        {"two swapped", twoSwapped, false}, {"shuffled", shuffled, false},       {"shuffled, mixed orders", shuffled, true},
        {"reversed, mixed orders", scripts, true},
    };
    for (const auto& c : cases)
    {
        for (size_t i = 0; i < scripts.size(); ++i)
            scripts[i]->m_ExecutionOrder = c.mixedOrders ? static_cast<int>(i % 3) - 1 : 0;
        AwakeLog().clear();
        AwakeFromLoadQueue queue(kMemTempAlloc);
        for (TestScript* script : c.queued)
            queue.Add(*script);
        queue.AwakeInOrder(kAwakeAfterCopy);
        EXPECT_EQ(ruleOrder(c.queued), AwakenedIDs()) << c.name;
    }
}

TEST_F(AwakeFromLoadQueueTest, DestroyedEntriesAreSkippedAndManagersGrowWithoutReserve)
{
    TestAllFields* kept = Make<TestAllFields>();
    TestAllFields* destroyed = MakeTestObject<TestAllFields>();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(8);
    EXPECT_EQ(0u, queue.GetBucket(0).Capacity());
    EXPECT_GE(queue.GetBucket(1).Capacity(), 8u);
    EXPECT_TRUE(GetMemoryManager().GetTempAllocator()->Contains(queue.GetBucket(1).Data()))
        << "the buckets take their storage under the queue's label";
    queue.Add(*destroyed);
    queue.Add(*kept);
    queue.Add(*Make<TestManager>());
    Object::UnregisterObject(destroyed);
    queue.AwakeInOrder(kAwakeLoadedFromDisk);
    ASSERT_EQ(2u, AwakeLog().size());
    EXPECT_EQ(kept->GetInstanceID(), AwakeLog()[1].instanceID);
    queue.Clear();
    EXPECT_TRUE(queue.GetBucket(1).Empty());
}

TEST_F(AwakeFromLoadQueueTest, RegisterObjectsEntersObjectsMadeOffTheRegistry)
{
    Object* object = Produce(kTestClassNode, 5000, kMemBaseObject, kCreateObjectFromLoadingThread);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(nullptr, Object::IDToPointer(5000));
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*object);
    queue.RegisterObjects();
    EXPECT_EQ(object, Object::IDToPointer(5000));
    m_Made.push_back(object);
}

TEST_F(AwakeFromLoadQueueTest, LevelSwitchAwakensOnlyTheManagersAscendingAndEmptiesTheirBucket)
{
    TestManager* first = Make<TestManager>();
    TestManager* second = Make<TestManager>(); // lower identifier
    TestAllFields* asset = Make<TestAllFields>();
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*first);
    queue.Add(*asset);
    queue.Add(*second);
    ResetManagerContextFromLoaded(queue);
    // Managers made from code for empty slots follow with mode 0.
    const std::vector<AwakeRecord> awakened = AwakeLog();
    ASSERT_GE(awakened.size(), 2u);
    EXPECT_EQ(second->GetInstanceID(), awakened[0].instanceID);
    EXPECT_EQ(first->GetInstanceID(), awakened[1].instanceID);
    EXPECT_EQ(kAwakeLoadedThreaded, awakened[0].mode);
    EXPECT_EQ(kAwakeLoadedThreaded, awakened[1].mode);
    for (const AwakeRecord& record : awakened)
        EXPECT_NE(asset->GetInstanceID(), record.instanceID) << "other buckets wait for the level's awakening";
    EXPECT_TRUE(queue.GetBucket(AwakeFromLoadQueue::kManagerBucket).Empty());
    EXPECT_EQ(1u, queue.GetBucket(1).Size());
    // The context was rebuilt: managers this library can build are made from code.
    EXPECT_NE(nullptr, GetManagerFromContext(ManagerContext::kTagManager));
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        if (Object* manager = GetManagerFromContext(slot))
            Object::UnregisterObject(manager);
}
