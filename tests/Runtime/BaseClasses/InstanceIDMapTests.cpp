// The instance-identifier hash map: growth, shrinking (entries keeping their class identifiers),
// deleted buckets, agreement with a reference map and the bucket of every entry against a
// bucket-by-bucket model of the same rules.
#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
// Makes a distinct address for each number, with the low four bits clear, for example 3 gives 48.
// These pointers are compared and stored but must not be dereferenced.
Object* Fake(intptr_t n)
{
    return reinterpret_cast<Object*>(n * 16);
}

// Derives a class from a negative ID, so the expected value can be worked out again later instead
// of being kept: -12 gives 12 and -5000 gives 15.
int32_t ClassOf(int32_t instanceID)
{
    return (-instanceID) % 997;
}

// The map's rules one bucket at a time: triangular probing, the first deleted bucket passed
// reused, growth before an insertion past half load, the shrink check on the insertion after
// a removal, rebuilds inserting the live keys in bucket order.
struct ModelMap
{
    // Starts at 32 buckets, the smallest size; the model does not go below it.
    std::vector<int32_t> keys = std::vector<int32_t>(32, InstanceIDMap::kEmptyKey);
    size_t live = 0;
    size_t deleted = 0;
    bool considerShrink = false;

    // Works as a modulo because the bucket count is a power of two.
    size_t Mask() const { return keys.size() - 1; }
    // Changes the size and drops the deleted marks in one go, leaving the live count alone. Keys
    // go back in old bucket order, which decides who wins a contested bucket, so another order
    // would give a different layout.
    void Rebuild(size_t count)
    {
        std::vector<int32_t> old = std::move(keys);
        keys.assign(count, InstanceIDMap::kEmptyKey);
        for (int32_t key : old)
        {
            if (key == InstanceIDMap::kEmptyKey || key == InstanceIDMap::kDeletedKey)
                continue;
            size_t index = InstanceIDMap::Hash(key) & Mask();
            for (size_t probe = 1; keys[index] != InstanceIDMap::kEmptyKey; ++probe)
                index = (index + probe) & Mask();
            keys[index] = key;
        }
        deleted = 0;
    }
    // Expects a key that is new and not one of the two reserved values. Shrinking is considered
    // first, then growth, then the key is placed; the order matters because each step works with
    // the size the one before left.
    void Insert(int32_t key)
    {
        if (considerShrink)
        {
            considerShrink = false;
            if (live < keys.size() / 5 && keys.size() > 32)
            {
                // With 40 live keys in 2048 buckets, the size halves to 1024, 512, 256 and 128. It
                // stops there, because 40 is not below 128 / 5 = 25.
                size_t count = keys.size() / 2;
                while (count > 32 && live < count / 5)
                    count /= 2;
                Rebuild(count);
            }
        }
        // Deleted buckets count here but not in the new size, which is worked out from 32 upwards.
        // At 32 buckets, 14 live and 2 deleted rebuild at 32 again, while 16 live and none deleted
        // go to 64.
        if (live + deleted + 1 > keys.size() / 2)
        {
            size_t count = 32;
            while (live + 1 >= count / 2)
                count *= 2;
            Rebuild(count);
        }
        size_t index = InstanceIDMap::Hash(key) & Mask();
        size_t reuse = SIZE_MAX;
        // The steps grow by one, giving offsets 1, 3, 6 and so on, which reach every bucket of a
        // power-of-two table. The walk goes on past a deleted bucket to an empty one and remembers
        // the first deleted one it met.
        for (size_t probe = 1; keys[index] != InstanceIDMap::kEmptyKey; ++probe)
        {
            if (keys[index] == InstanceIDMap::kDeletedKey && reuse == SIZE_MAX)
                reuse = index;
            index = (index + probe) & Mask();
        }
        if (reuse != SIZE_MAX)
        {
            index = reuse;
            --deleted;
        }
        keys[index] = key;
        ++live;
    }
    // The key must be present, since the loop ends on a match alone. The bucket is marked as
    // deleted rather than empty, because an empty one would cut the probe path to keys placed
    // beyond it. The size stays as it is until the next insertion.
    void Erase(int32_t key)
    {
        size_t index = InstanceIDMap::Hash(key) & Mask();
        for (size_t probe = 1; keys[index] != key; ++probe)
            index = (index + probe) & Mask();
        keys[index] = InstanceIDMap::kDeletedKey;
        --live;
        ++deleted;
        considerShrink = true;
    }
};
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
        // Keys run from -12 downwards in steps of 2. In the last case the 513th insertion passes
        // half of 1024 and takes the table to 2048, where 1000 entries still fit.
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
    // The shrink check runs before the new key is counted. Afterwards 100 entries lie under half
    // of 256, so the same insertion does not grow the table again.
    map.Insert(-1000, Fake(500));
    // Halved while 99 live entries stay below a fifth of the halved size: 512 holds, 256 does not.
    EXPECT_EQ(map.BucketCount(), 256u);
    for (int i = 2; i <= 100; ++i)
        ASSERT_EQ(map.Find(-10 - 2 * i), Fake(i));
    EXPECT_EQ(map.Find(-1000), Fake(500));
}

// A second insertion under the same key returns false and keeps the first pointer. Both reserved
// keys are refused too, and erasing an absent key returns false instead of failing.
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

// The class must travel with its entry through each rebuild. The table reaches 2048 buckets, then
// falls to 256 with 100 entries left, as 100 is below 512 / 5 = 102 but not below 256 / 5 = 51.
TEST(InstanceIDMap, EntriesKeepTheirClassThroughGrowthAndShrinking)
{
    InstanceIDMap map(0);
    // 1,000 entries grow the map from 32 buckets; removing all but every tenth shrinks it on
    // the next insertion.
    for (int32_t n = 1; n <= 1000; ++n)
        ASSERT_TRUE(map.Insert(-2 * n - 10, Fake(n), ClassOf(-2 * n - 10)));
    const size_t grown = map.BucketCount();
    for (int32_t n = 1; n <= 1000; ++n)
    {
        if (n % 10 != 0)
        {
            ASSERT_TRUE(map.Erase(-2 * n - 10));
        }
    }
    ASSERT_TRUE(map.Insert(-5000, Fake(5000), ClassOf(-5000)));
    ASSERT_LT(map.BucketCount(), grown);
    size_t visited = 0;
    map.ForEachWithClass([&](int32_t id, Object* object, int32_t classID) {
        ++visited;
        EXPECT_EQ(object, map.Find(id));
        EXPECT_EQ(classID, ClassOf(id)) << id;
    });
    EXPECT_EQ(visited, 101u);
}

// The fixed seed makes each run repeat the same steps. Insertions outweigh removals in the first
// half and fall behind in the second, so the table meets both growth and shrinking. IDs are not
// used twice.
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
            // The last ID fills the gap, which removes an entry in constant time; the order of
            // this vector does not matter.
            live[index] = live.back();
            live.pop_back();
        }
        // Live and deleted entries together stay within half the buckets, which leaves empty
        // buckets for each probe to end on.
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
    // Goes through each ID ever handed out, so removed ones are checked as well. The count is
    // tested first because indexing the reference map with a missing ID would add it.
    for (int32_t id = -12; id >= nextID; id -= 2)
        ASSERT_EQ(map.Find(id), reference.count(id) ? reference[id] : nullptr);
}

TEST(InstanceIDMap, PlacesEveryEntryInTheBucketTheRulesGiveIt)
{
    // Waves of insertions and removals: tables grown, rebuilt at their own size near half
    // load, shrunk, with deleted buckets reused; checked at every size the map passes through.
    InstanceIDMap map(0);
    ModelMap model;
    std::mt19937 random(77);
    int32_t nextID = -10;
    std::vector<int32_t> live;
    size_t sizesSeen = 0;
    size_t lastSize = 0;
    for (int wave = 0; wave < 24; ++wave)
    {
        // Every third wave drains the map towards 40 entries; the others aim at 600, 1500, 2400 or
        // 3300.
        const size_t target = (wave % 3 == 2) ? 40 : 600 + 900 * static_cast<size_t>(wave % 4);
        for (int step = 0; step < 6000; ++step)
        {
            // Insertions are three times as likely as removals below the target and a third as
            // likely above it, so the size drifts to the target and then hovers there with steady
            // churn.
            const bool insert = live.size() < target ? (random() % 100) < 75u : (random() % 100) < 25u;
            if (insert || live.empty())
            {
                nextID -= 2;
                map.Insert(nextID, Fake(-nextID));
                // The model gets the same operation in the same order as the map, since the layout
                // depends on the history and not just on the live keys.
                model.Insert(nextID);
                live.push_back(nextID);
            }
            else
            {
                const size_t index = random() % live.size();
                map.Erase(live[index]);
                model.Erase(live[index]);
                live[index] = live.back();
                live.pop_back();
            }
            // Counts changes of size, with the first one seen included, so returning to an earlier
            // size counts again.
            if (map.BucketCount() != lastSize)
            {
                lastSize = map.BucketCount();
                ++sizesSeen;
            }
        }
        ASSERT_EQ(map.BucketCount(), model.keys.size());
        ASSERT_EQ(map.DeletedCount(), model.deleted);
        std::vector<size_t> expected;
        for (size_t i = 0; i < model.keys.size(); ++i)
            if (model.keys[i] != InstanceIDMap::kEmptyKey && model.keys[i] != InstanceIDMap::kDeletedKey)
                expected.push_back(i);
        std::vector<size_t> stepped;
        for (size_t i = map.SkipEmptyBuckets(0); i < map.BucketCount(); i = map.SkipEmptyBuckets(i + 1))
            stepped.push_back(i);
        // Comparing bucket positions is stricter than lookups: a map that found every key but
        // probed or rebuilt differently would fail here.
        ASSERT_EQ(stepped, expected) << "wave " << wave;
        std::vector<int32_t> visited;
        map.ForEach([&](int32_t id, Object* object) {
            visited.push_back(id);
            EXPECT_EQ(object, Fake(-id));
        });
        std::vector<int32_t> modelOrder;
        for (size_t i : expected)
            modelOrder.push_back(model.keys[i]);
        ASSERT_EQ(visited, modelOrder) << "wave " << wave;
        // Starting the step inside a group of buckets finds the next live one after it.
        for (size_t k = 1; k < expected.size(); k += 7)
            ASSERT_EQ(map.SkipEmptyBuckets(expected[k - 1] + 1), expected[k]);
    }
    EXPECT_GE(sizesSeen, 8u);
}
