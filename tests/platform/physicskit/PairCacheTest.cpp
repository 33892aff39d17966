// The kit's indexed pair cache against Bullet's hashed pair cache: the same operations leave
// the same pair array, and the pairs' algorithms are freed in the same order.

#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <random>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "platform/physicskit/detail/IndexedPairCache.h"
#include "tests/support/AllocationCount.h"

namespace
{
// An algorithm that does nothing; each pair's is told apart by its address.
class MarkAlgorithm : public btCollisionAlgorithm
{
public:
    void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*, const btDispatcherInfo&,
                          btManifoldResult*) override
    {
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override
    {
        // The fraction 1 stands for the whole step, so this algorithm reports no earlier impact.
        return 1;
    }
    void getAllContactManifolds(btManifoldArray&) override {}
};

// Records the marks of the algorithms freed, in order. The cache destroys an algorithm
// before handing it here; its storage stays with the test.
class RecordingDispatcher : public btCollisionDispatcher
{
public:
    explicit RecordingDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}
    // The pointer serves only as a key, since the object behind it is already destroyed. at()
    // throws for an address that Side::Add did not register, so a stray or doubled address cannot
    // slip by as a default mark of 0.
    void freeCollisionAlgorithm(void* algorithm) override { freed.push_back(marks.at(algorithm)); }
    std::map<void*, int> marks;
    std::vector<int> freed;
};

struct Side
{
    // Inside the initialiser, cache(cache) binds the member to the parameter of the same name. The
    // Side refers to the cache without owning it, so the cache has to be declared before its Side.
    Side(btOverlappingPairCache& cache, btCollisionConfiguration* config) : cache(cache), dispatcher(config) {}
    btOverlappingPairCache& cache;
    RecordingDispatcher dispatcher;
    // Each algorithm has its own heap block, kept until the Side ends. Growing the vector moves
    // the owning pointers but not the blocks, so m_algorithm stays valid and no address is reused
    // for a second mark.
    std::vector<std::unique_ptr<unsigned char[]>> storage;
    void Add(btBroadphaseProxy* a, btBroadphaseProxy* b, int mark)
    {
        // Adding a pair that is already present returns the existing one. If it still has its
        // algorithm, the first mark stays and the new one is dropped; if the algorithm was cleaned
        // away, the pair gets a fresh algorithm under the new mark.
        if (btBroadphasePair* pair = cache.addOverlappingPair(a, b); pair != nullptr && pair->m_algorithm == nullptr)
        {
            storage.push_back(std::make_unique<unsigned char[]>(sizeof(MarkAlgorithm)));
            pair->m_algorithm = new (storage.back().get()) MarkAlgorithm();
            dispatcher.marks[pair->m_algorithm] = mark;
        }
    }
};

// Keeps the array's order and each pair's proxy order, so comparing two results checks position by
// position and not just the same set of pairs.
std::vector<std::pair<int, int>> PairsOf(btOverlappingPairCache& cache)
{
    std::vector<std::pair<int, int>> pairs;
    btBroadphasePairArray& array = cache.getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i)
        pairs.emplace_back(array[i].m_pProxy0->m_uniqueId, array[i].m_pProxy1->m_uniqueId);
    return pairs;
}

// The weights are shares of one random roll, laid end to end in the order add, remove, drop,
// clean. With 4, 3, 1, 1 the roll runs from 0 to 8: 0 to 3 adds, 4 to 6 removes, 7 drops and 8
// cleans. A weight of 0 switches its operation off, but the sum must stay above 0 because the roll
// is taken modulo it.
struct Mix
{
    const char* name;
    int proxies;
    int addWeight;
    int removeWeight;
    int dropWeight;
    int cleanWeight;
};

class PairCacheMix : public testing::TestWithParam<Mix>
{
};

// Drives both caches through one random sequence and compares the pair array and the list of freed
// marks after every step, so a failure names the first step at which they part.
TEST_P(PairCacheMix, SameOperationsLeaveTheSamePairsAsBullet)
{
    const Mix mix = GetParam();
    btDefaultCollisionConfiguration config;
    btHashedOverlappingPairCache plain;
    PhysicsKit::detail::IndexedPairCache indexed;
    Side plainSide(plain, &config);
    Side indexedSide(indexed, &config);
    Side* sides[2] = {&plainSide, &indexedSide};
    // The caches hold raw proxy pointers, so each proxy is allocated on its own and keeps its
    // address while the vector grows.
    std::vector<std::unique_ptr<btBroadphaseProxy>> proxies;
    int nextId = 1;
    const auto newProxy = [&] {
        // Group 1 with mask -1 lets any two proxies pass Bullet's default filter, so no pair is
        // refused for its groups.
        proxies.push_back(std::make_unique<btBroadphaseProxy>(btVector3(0, 0, 0), btVector3(1, 1, 1), nullptr, 1, -1));
        proxies.back()->m_uniqueId = nextId++;
    };
    for (int i = 0; i < mix.proxies; ++i)
        newProxy();
    // The seed comes from the mix and the standard fixes the output of mt19937, so a failing step
    // can be reached again. Rolls use a plain modulo because the standard distributions may differ
    // between libraries.
    std::mt19937 random(static_cast<uint32_t>(mix.proxies * 7919 + mix.dropWeight));
    const int total = mix.addWeight + mix.removeWeight + mix.dropWeight + mix.cleanWeight;
    int mark = 0;
    for (int step = 0; step < 4000; ++step)
    {
        const int roll = static_cast<int>(random() % static_cast<uint32_t>(total));
        const size_t a = random() % proxies.size();
        size_t b = random() % proxies.size();
        // A proxy must not pair with itself. On a clash the next one is taken, wrapping at the
        // end: of 6 proxies, 5 and 5 become 5 and 0. This needs at least two proxies.
        if (b == a)
            b = (a + 1) % proxies.size();
        btBroadphaseProxy* first = proxies[a].get();
        btBroadphaseProxy* second = proxies[b].get();
        if (roll < mix.addWeight)
        {
            // Both sides get the same mark for the same request. The algorithms' addresses differ
            // between the sides, so the marks are what makes the two freed lists comparable.
            ++mark;
            for (Side* side : sides)
                side->Add(first, second, mark);
        }
        else if (roll < mix.addWeight + mix.removeWeight)
        {
            // The two proxies are drawn at random, so the pair is often absent; a removal that
            // finds nothing has to leave both sides alike too.
            for (Side* side : sides)
                side->cache.removeOverlappingPair(first, second, &side->dispatcher);
        }
        else if (roll < mix.addWeight + mix.removeWeight + mix.dropWeight)
        {
            // A proxy refreshed: its pairs dropped and the proxy made anew.
            for (Side* side : sides)
                side->cache.removeOverlappingPairsContainingProxy(first, &side->dispatcher);
            // The id may change only after both caches have dropped the proxy's pairs. Bullet
            // hashes a pair by its ids, so pairs still held under the old id could no longer be
            // found.
            proxies[a]->m_uniqueId = nextId++;
        }
        else
        {
            // Cleaning frees the algorithms of the proxy's pairs but leaves the pairs in the
            // array, so it shows in the freed list and not in PairsOf.
            for (Side* side : sides)
                side->cache.cleanProxyFromPairs(first, &side->dispatcher);
        }
        ASSERT_EQ(PairsOf(plain), PairsOf(indexed)) << "step " << step;
        // The lists are never cleared, so this compares the whole history of frees, order
        // included.
        ASSERT_EQ(plainSide.dispatcher.freed, indexedSide.dispatcher.freed) << "step " << step;
    }
    // Guards against an empty pass: two caches that held nothing and freed nothing would agree at
    // every step.
    EXPECT_GT(plain.getNumOverlappingPairs(), 0);
    EXPECT_FALSE(plainSide.dispatcher.freed.empty());
    for (const auto& proxy : proxies)
    {
        int count = 0;
        // Counts the slow way, over the whole array and on either side of a pair, to check the
        // count the index gives for the same proxy.
        for (const auto& [id0, id1] : PairsOf(plain))
            count += id0 == proxy->m_uniqueId || id1 == proxy->m_uniqueId ? 1 : 0;
        EXPECT_EQ(count, indexed.PairCountOf(proxy.get()));
    }
}

// A hub pairs with every proxy, as the body holding a whole contraption's shapes does.
TEST(PairCache, HubDroppedAmongManyPairsLeavesBulletsOrder)
{
    btDefaultCollisionConfiguration config;
    btHashedOverlappingPairCache plain;
    PhysicsKit::detail::IndexedPairCache indexed;
    Side plainSide(plain, &config);
    Side indexedSide(indexed, &config);
    Side* sides[2] = {&plainSide, &indexedSide};
    std::vector<std::unique_ptr<btBroadphaseProxy>> proxies;
    for (int i = 0; i < 300; ++i)
    {
        proxies.push_back(std::make_unique<btBroadphaseProxy>(btVector3(0, 0, 0), btVector3(1, 1, 1), nullptr, 1, -1));
        proxies.back()->m_uniqueId = i + 1;
    }
    int mark = 0;
    for (int round = 0; round < 20; ++round)
    {
        // Each round takes the next proxy as hub, from 0 to 19, and drops it at the end, while
        // chain pairs between other proxies carry over into later rounds.
        btBroadphaseProxy* hub = proxies[static_cast<size_t>(round)].get();
        // The stride cycles through 1, 2 and 3, so the rounds fill the array in different
        // patterns.
        for (size_t i = 0; i < proxies.size(); i += 1 + static_cast<size_t>(round % 3))
        {
            // Steps by two so that hub pairs take even marks and chain pairs the odd one above: 2
            // and 3, then 4 and 5. Hub and chain can ask for the same pair: in round 0 the chain
            // adds proxies 0 and 1 under mark 3, and the hub's request with mark 4 then changes
            // nothing.
            mark += 2;
            if (proxies[i].get() != hub)
                for (Side* side : sides)
                    side->Add(hub, proxies[i].get(), mark);
            if (i + 1 < proxies.size())
                for (Side* side : sides)
                    side->Add(proxies[i].get(), proxies[i + 1].get(), mark + 1);
        }
        for (Side* side : sides)
            side->cache.removeOverlappingPairsContainingProxy(hub, &side->dispatcher);
        ASSERT_EQ(PairsOf(plain), PairsOf(indexed)) << "round " << round;
        ASSERT_EQ(plainSide.dispatcher.freed, indexedSide.dispatcher.freed) << "round " << round;
        EXPECT_EQ(0, indexed.PairCountOf(hub));
    }
    // Of the 299 chain links 296 are left. Dropping proxies[18] took its links to 17 and 19; round
    // 19, with stride 2, restores the one between 18 and 19, and dropping proxies[19] takes that
    // again along with the link to 20.
    EXPECT_GT(plain.getNumOverlappingPairs(), 250);
    // Bullet's sort removes and adds every pair again through the cache's own calls.
    for (Side* side : sides)
        static_cast<btOverlappingPairCache&>(side->cache).sortOverlappingPairs(&side->dispatcher);
    ASSERT_EQ(PairsOf(plain), PairsOf(indexed));
    // A removal after the sort shows that the index followed the pairs to their new places.
    // proxies[150] still has its two chain links here.
    for (Side* side : sides)
        side->cache.removeOverlappingPairsContainingProxy(proxies[150].get(), &side->dispatcher);
    EXPECT_EQ(PairsOf(plain), PairsOf(indexed));
    EXPECT_EQ(plainSide.dispatcher.freed, indexedSide.dispatcher.freed);
    EXPECT_EQ(0, indexed.PairCountOf(proxies[150].get()));
}

// Each level's scene makes a new cache: it grows into the room the last destroyed cache's
// pairs made, and finds its own pairs only.
TEST(PairCache, ANewCacheTakesTheRoomADestroyedOneLeft)
{
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    std::vector<std::unique_ptr<btBroadphaseProxy>> proxies;
    for (int i = 0; i < 300; ++i)
    {
        proxies.push_back(std::make_unique<btBroadphaseProxy>(btVector3(0, 0, 0), btVector3(1, 1, 1), nullptr, 1, -1));
        proxies.back()->m_uniqueId = i + 1;
    }
    // A hub paired with every other proxy, and a chain through them.
    const auto fill = [&](PhysicsKit::detail::IndexedPairCache& cache, size_t from)
    {
        // Starting at from, n proxies give n hub pairs and n - 1 chain links: 299 + 298 = 597
        // pairs from 1, and 150 + 149 = 299 pairs from 150.
        for (size_t i = from; i < proxies.size(); ++i)
        {
            cache.addOverlappingPair(proxies[0].get(), proxies[i].get());
            if (i + 1 < proxies.size())
                cache.addOverlappingPair(proxies[i].get(), proxies[i + 1].get());
        }
    };
    {
        // The inner scope destroys this cache before the second one is made, which is what leaves
        // its room free to be taken.
        PhysicsKit::detail::IndexedPairCache first;
        fill(first, 1);
        // The pairs were given no algorithms, so the plain dispatcher has nothing to free here.
        first.removeOverlappingPairsContainingProxy(proxies[0].get(), &dispatcher);
    }
    PhysicsKit::detail::IndexedPairCache second;
    EXPECT_EQ(0, second.PairCountOf(proxies[0].get()));
    // Read after the proxies and the second cache exist, so the difference covers the filling and,
    // further down, the removal.
    const long long before = CountedAllocations();
    fill(second, 150);
    // The 299 pairs fit in the room of the 597 the first cache held, so growing must not allocate
    // at all.
    EXPECT_EQ(CountedAllocations() - before, 0);
    EXPECT_EQ(150, second.PairCountOf(proxies[0].get()));
    // proxies[100] had pairs in the first cache but lies below 150, so a count other than 0 would
    // be left over from there.
    EXPECT_EQ(0, second.PairCountOf(proxies[100].get()));
    // One pair with the hub and one with each chain neighbour, 199 and 201; dropping the hub later
    // leaves 2.
    EXPECT_EQ(3, second.PairCountOf(proxies[200].get()));
    second.removeOverlappingPairsContainingProxy(proxies[0].get(), &dispatcher);
    EXPECT_EQ(CountedAllocations() - before, 0);
    EXPECT_EQ(0, second.PairCountOf(proxies[0].get()));
    EXPECT_EQ(2, second.PairCountOf(proxies[200].get()));
    // 299 pairs less the hub's 150 leave the 149 chain links.
    EXPECT_EQ(149, second.getNumOverlappingPairs());
}

// After the name come the proxy count and the add, remove, drop and clean weights. The last mix
// adds on 10 rolls of 12 and never cleans.
constexpr Mix kMixes[] = {
    {"FewProxiesManyRemovals", 6, 4, 3, 1, 1},
    {"ManyProxiesMostlyAdded", 60, 8, 2, 1, 1},
    {"RefreshHeavy", 30, 5, 1, 3, 1},
    {"GrowingPastTheHeadTable", 200, 10, 1, 1, 0},
};
// The names become part of the test names, so GoogleTest needs them unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Mixes, PairCacheMix, testing::ValuesIn(kMixes),
                         [](const testing::TestParamInfo<Mix>& info) { return std::string(info.param.name); });
} // namespace
