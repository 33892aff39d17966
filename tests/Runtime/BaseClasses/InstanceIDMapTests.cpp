// The instance-identifier hash map: growth, shrinking, deleted buckets and agreement with a reference map.
#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

namespace
{
Object* Fake(intptr_t n)
{
    return reinterpret_cast<Object*>(n * 16);
}
} // namespace

TEST(InstanceIDMap, StartsAtTheRequestedPowerOfTwoOfAtLeast32)
{
    EXPECT_EQ(InstanceIDMap(0).BucketCount(), 32u);
    EXPECT_EQ(InstanceIDMap(33).BucketCount(), 64u);
    EXPECT_EQ(InstanceIDMap().BucketCount(), 131072u);
}

TEST(InstanceIDMap, GrowsBeforeAnInsertionThatWouldPassHalfLoad)
{
    struct Case
    {
        int inserts;
        size_t buckets;
    };
    // 16 entries fit 32 buckets; the 17th grows to the smallest size where 17 stays below half.
    for (Case c : {Case{16, 32}, Case{17, 64}, Case{32, 64}, Case{33, 128}, Case{1000, 2048}})
    {
        InstanceIDMap map(0);
        for (int i = 1; i <= c.inserts; ++i)
            ASSERT_TRUE(map.Insert(-10 - 2 * i, Fake(i)));
        EXPECT_EQ(map.BucketCount(), c.buckets) << c.inserts;
        for (int i = 1; i <= c.inserts; ++i)
            ASSERT_EQ(map.Find(-10 - 2 * i), Fake(i));
    }
}

TEST(InstanceIDMap, DeletedBucketsCountTowardsGrowthAndAreDroppedByTheRebuild)
{
    InstanceIDMap map(0);
    for (int i = 1; i <= 16; ++i)
        map.Insert(2 * i, Fake(i));
    for (int i = 1; i <= 10; ++i)
        map.Erase(2 * i);
    EXPECT_EQ(map.DeletedCount(), 10u);
    // 32 buckets are never shrunk; live 6 + deleted 10 + 1 passes 16: rebuilt at 32 without deleted entries.
    map.Insert(1000, Fake(1000));
    EXPECT_EQ(map.BucketCount(), 32u);
    EXPECT_EQ(map.DeletedCount(), 0u);
    EXPECT_EQ(map.Size(), 7u);
    EXPECT_EQ(map.Find(32), Fake(16));
    EXPECT_EQ(map.Find(2), nullptr);
}

TEST(InstanceIDMap, ShrinksOnTheInsertionAfterARemovalWhenBelowAFifth)
{
    InstanceIDMap map;
    for (int i = 1; i <= 100; ++i)
        map.Insert(-10 - 2 * i, Fake(i));
    EXPECT_EQ(map.BucketCount(), 131072u);
    map.Erase(-12);
    EXPECT_EQ(map.BucketCount(), 131072u) << "removal alone does not shrink";
    map.Insert(-1000, Fake(500));
    // Halved while 99 live entries stay below a fifth of the halved size: 512 holds, 256 does not.
    EXPECT_EQ(map.BucketCount(), 256u);
    for (int i = 2; i <= 100; ++i)
        ASSERT_EQ(map.Find(-10 - 2 * i), Fake(i));
    EXPECT_EQ(map.Find(-1000), Fake(500));
}

TEST(InstanceIDMap, DuplicateAndReservedKeysLeaveTheMapUnchanged)
{
    InstanceIDMap map(0);
    EXPECT_TRUE(map.Insert(-12, Fake(1)));
    EXPECT_FALSE(map.Insert(-12, Fake(2)));
    EXPECT_EQ(map.Find(-12), Fake(1));
    EXPECT_FALSE(map.Insert(InstanceIDMap::kEmptyKey, Fake(3)));
    EXPECT_FALSE(map.Insert(InstanceIDMap::kDeletedKey, Fake(3)));
    EXPECT_EQ(map.Find(InstanceIDMap::kDeletedKey), nullptr);
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_FALSE(map.Erase(-14));
}

TEST(InstanceIDMap, AgreesWithAReferenceMapUnderRandomChurn)
{
    InstanceIDMap map(0);
    std::unordered_map<int32_t, Object*> reference;
    std::mt19937 random(1234);
    int32_t nextID = -10;
    std::vector<int32_t> live;
    for (int step = 0; step < 200000; ++step)
    {
        const bool insert = live.empty() || (random() % 100) < (step < 100000 ? 60u : 35u);
        if (insert)
        {
            nextID -= 2;
            ASSERT_TRUE(map.Insert(nextID, Fake(-nextID)));
            reference[nextID] = Fake(-nextID);
            live.push_back(nextID);
        }
        else
        {
            const size_t index = random() % live.size();
            ASSERT_TRUE(map.Erase(live[index]));
            reference.erase(live[index]);
            live[index] = live.back();
            live.pop_back();
        }
        ASSERT_LE((map.Size() + map.DeletedCount()) * 2, map.BucketCount());
    }
    ASSERT_EQ(map.Size(), reference.size());
    size_t visited = 0;
    map.ForEach([&](int32_t id, Object* object) {
        ++visited;
        EXPECT_EQ(reference.at(id), object);
    });
    EXPECT_EQ(visited, reference.size());
    // Stepping bucket by bucket past empty and deleted ones meets each live entry once.
    ASSERT_GT(map.DeletedCount(), 0u);
    size_t stepped = 0;
    for (size_t i = map.SkipEmptyBuckets(0); i < map.BucketCount(); i = map.SkipEmptyBuckets(i + 1))
        ++stepped;
    EXPECT_EQ(stepped, reference.size());
    EXPECT_EQ(map.SkipEmptyBuckets(map.BucketCount()), map.BucketCount());
    for (int32_t id = -12; id >= nextID; id -= 2)
        ASSERT_EQ(map.Find(id), reference.count(id) ? reference[id] : nullptr);
}
