// The kit's broadphase, whose newest proxy waits before it enters the trees, against Bullet's
// own dbvt broadphase: the same operations leave the same trees, stage lists, pairs in the
// same order, ids and update counters wherever the broadphase is read.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "platform/physicskit/detail/DeferredBroadphase.h"
#include "tests/platform/physicskit/DbvtDump.h"
#include "platform/physicskit/detail/IndexedPairCache.h"

namespace
{
using PhysicsKit::detail::DeferredBroadphase;
using PhysicsKit::detail::IndexedPairCache;

// Objects are told apart by their tag; tags whose groups do not meet are filtered apart.
struct TagFilter final : btOverlapFilterCallback
{
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override
    {
        ++calls;
        const auto tagA = reinterpret_cast<uintptr_t>(a->m_clientObject);
        const auto tagB = reinterpret_cast<uintptr_t>(b->m_clientObject);
        if (Lone(tagA) || Lone(tagB))
            return false;
        return (groups[tagA] + groups[tagB]) % 3 != 0;
    }
    bool Lone(uintptr_t tag) const { return tag < lone.size() && lone[tag]; }
    std::vector<int> groups;
    // Tags whose objects meet nothing, as a body whose shapes' groups meet no group.
    std::vector<bool> lone;
    mutable int calls = 0;
};

struct TreeSide
{
    explicit TreeSide(bool deferred)
    {
        if (deferred)
            broadphase = std::make_unique<DeferredBroadphase>(&cache);
        else
            broadphase = std::make_unique<btDbvtBroadphase>(&cache);
        broadphase->m_cupdates = 100;
        cache.setOverlapFilterCallback(&filter);
        if (deferred)
            static_cast<DeferredBroadphase*>(broadphase.get())
                ->SetLoneTest([](const void* owner, const btBroadphaseProxy* proxy) {
                    return static_cast<const TagFilter*>(owner)->Lone(reinterpret_cast<uintptr_t>(proxy->m_clientObject));
                }, &filter);
    }
    IndexedPairCache cache;
    TagFilter filter;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::vector<btBroadphaseProxy*> proxies;
};

// Everything of the broadphase a later operation or a step can see.
std::string BroadphaseState(btDbvtBroadphase& broadphase, btOverlappingPairCache& cache)
{
    std::ostringstream out;
    for (const btDbvt& tree : broadphase.m_sets)
    {
        KitTest::DumpDbvt(tree.m_root, out);
        out << " leaves " << tree.m_leaves << " spare " << (tree.m_free != nullptr) << '\n';
    }
    for (btDbvtProxy* stage : broadphase.m_stageRoots)
    {
        out << "stage";
        for (const btDbvtProxy* proxy = stage; proxy; proxy = proxy->links[1])
            out << ' ' << proxy->m_uniqueId << '/' << proxy->stage;
        out << '\n';
    }
    btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    out << "pairs";
    for (int i = 0; i < pairs.size(); ++i)
        out << ' ' << pairs[i].m_pProxy0->m_uniqueId << ':' << pairs[i].m_pProxy1->m_uniqueId;
    out << "\nid " << broadphase.m_gid << " updates " << broadphase.m_updates_call << '/' << broadphase.m_updates_done
        << " cleanup " << broadphase.m_needcleanup << " current " << broadphase.m_stageCurrent;
    return out.str();
}

struct TagBox
{
    btVector3 lo;
    btVector3 hi;
};

struct TreeMix
{
    const char* name;
    int objects;
    // Weights of: a refresh (destroy and create again), a move, a teleport, a destroy or a
    // create, a regrouping, a step, a query.
    int refresh, move, teleport, lifecycle, regroup, step, query;
    // The spanning object and every fourth meet nothing at first; a regrouping turns that
    // on or off.
    bool lone = false;
};

class BroadphaseMix : public testing::TestWithParam<TreeMix>
{
};

TEST_P(BroadphaseMix, SameOperationsLeaveWhatBulletsBroadphaseLeaves)
{
    const TreeMix mix = GetParam();
    TreeSide plain(false);
    TreeSide deferred(true);
    TreeSide* sides[2] = {&plain, &deferred};
    auto* waiting = static_cast<DeferredBroadphase*>(deferred.broadphase.get());
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    std::mt19937 random(static_cast<uint32_t>(mix.objects * 31 + mix.refresh));
    const auto uniform = [&](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(random() % 10000) / 10000.0f;
    };
    const auto randomBox = [&] {
        const btVector3 centre(uniform(-6, 6), uniform(-6, 6), uniform(-6, 6));
        const btVector3 half(uniform(0.2f, 2), uniform(0.2f, 2), uniform(0.2f, 2));
        return TagBox{centre - half, centre + half};
    };
    std::vector<TagBox> boxes(static_cast<size_t>(mix.objects));
    for (TreeSide* side : sides)
    {
        side->proxies.assign(boxes.size(), nullptr);
        side->filter.groups.resize(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i)
            side->filter.groups[i] = static_cast<int>(i);
        side->filter.lone.assign(boxes.size(), false);
        for (size_t i = 0; mix.lone && i < boxes.size(); i += 4)
            side->filter.lone[i] = true;
    }
    const auto create = [&](size_t i) {
        for (TreeSide* side : sides)
            side->proxies[i] = side->broadphase->createProxy(boxes[i].lo, boxes[i].hi, BOX_SHAPE_PROXYTYPE,
                                                             reinterpret_cast<void*>(static_cast<uintptr_t>(i)), 1, -1,
                                                             &dispatcher);
    };
    const auto destroy = [&](size_t i) {
        for (TreeSide* side : sides)
        {
            side->broadphase->destroyProxy(side->proxies[i], &dispatcher);
            side->proxies[i] = nullptr;
        }
    };
    const auto setBox = [&](size_t i) {
        for (TreeSide* side : sides)
            side->broadphase->setAabb(side->proxies[i], boxes[i].lo, boxes[i].hi, &dispatcher);
    };
    // The first object spans the others, as a body holding a whole build does.
    boxes[0] = {btVector3(-8, -8, -8), btVector3(8, 8, 8)};
    for (size_t i = 1; i < boxes.size(); ++i)
        boxes[i] = randomBox();
    for (size_t i = 0; i < boxes.size(); ++i)
        create(i);
    const int total = mix.refresh + mix.move + mix.teleport + mix.lifecycle + mix.regroup + mix.step + mix.query;
    int reads = 0;
    int mostPairs = 0;
    for (int op = 0; op < 3000; ++op)
    {
        int roll = static_cast<int>(random() % static_cast<uint32_t>(total));
        // Most changes come in runs on one object, as a body's rebuilds do.
        const size_t i = random() % 4 == 0 ? 0 : random() % boxes.size();
        const bool alive = plain.proxies[i] != nullptr;
        if ((roll -= mix.refresh) < 0)
        {
            if (!alive)
                continue;
            destroy(i);
            boxes[i].hi += btVector3(0.01f, 0, 0);
            create(i);
            if (random() % 2)
            {
                // Its new bounds a little larger at once, as a body's own shape moved.
                boxes[i].hi += btVector3(0.2f, 0.2f, 0.2f);
                setBox(i);
            }
        }
        else if ((roll -= mix.move) < 0)
        {
            if (!alive)
                continue;
            const btVector3 shift(uniform(-0.3f, 0.3f), uniform(-0.3f, 0.3f), uniform(-0.3f, 0.3f));
            boxes[i].lo += shift;
            boxes[i].hi += shift;
            setBox(i);
        }
        else if ((roll -= mix.teleport) < 0)
        {
            if (!alive)
                continue;
            boxes[i] = randomBox();
            setBox(i);
        }
        else if ((roll -= mix.lifecycle) < 0)
        {
            if (alive)
                destroy(i);
            else
            {
                boxes[i] = randomBox();
                create(i);
            }
        }
        else if ((roll -= mix.regroup) < 0)
        {
            // What the filter reads changes: the waiting proxy must meet the old groups.
            waiting->Settle();
            for (TreeSide* side : sides)
            {
                ++side->filter.groups[i];
                if (mix.lone && side->filter.groups[i] % 2 == 0)
                    side->filter.lone[i] = !side->filter.lone[i];
            }
        }
        else if ((roll -= mix.step) < 0)
        {
            for (TreeSide* side : sides)
                side->broadphase->calculateOverlappingPairs(&dispatcher);
            ++reads;
            mostPairs = std::max(mostPairs, plain.cache.getNumOverlappingPairs());
            ASSERT_EQ(BroadphaseState(*plain.broadphase, plain.cache), BroadphaseState(*deferred.broadphase, deferred.cache)) << "op " << op;
        }
        else
        {
            struct Count final : btBroadphaseAabbCallback
            {
                bool process(const btBroadphaseProxy*) override
                {
                    ++hits;
                    return true;
                }
                int hits = 0;
            };
            Count counts[2];
            const TagBox box = randomBox();
            for (int s = 0; s < 2; ++s)
                sides[s]->broadphase->aabbTest(box.lo, box.hi, counts[s]);
            EXPECT_EQ(counts[0].hits, counts[1].hits) << "op " << op;
            ++reads;
            ASSERT_EQ(BroadphaseState(*plain.broadphase, plain.cache), BroadphaseState(*deferred.broadphase, deferred.cache)) << "op " << op;
        }
    }
    waiting->Settle();
    EXPECT_EQ(BroadphaseState(*plain.broadphase, plain.cache), BroadphaseState(*deferred.broadphase, deferred.cache));
    EXPECT_GT(reads, 50);
    EXPECT_GT(mostPairs, mix.objects / (mix.lone ? 4 : 2));
    // Proxies that never entered were never filtered against the others.
    EXPECT_LT(deferred.filter.calls, plain.filter.calls);
    for (size_t i = 0; i < boxes.size(); ++i)
        if (plain.proxies[i])
            destroy(i);
}

constexpr TreeMix kTreeMixes[] = {
    {"Refreshes", 40, 6, 2, 1, 1, 1, 2, 1},
    {"Moves", 40, 2, 6, 2, 1, 1, 2, 1},
    {"Lifecycles", 24, 2, 2, 1, 5, 1, 2, 2},
    {"ManyObjects", 200, 6, 3, 1, 1, 1, 1, 1},
    {"LoneRefreshes", 40, 6, 2, 1, 1, 2, 2, 1, true},
    {"LoneMoves", 60, 2, 6, 2, 1, 2, 2, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Broadphase, BroadphaseMix, testing::ValuesIn(kTreeMixes),
                         [](const testing::TestParamInfo<TreeMix>& info) { return std::string(info.param.name); });

// A proxy destroyed while it waits leaves the tree's spare node as its leaf would have: the
// next node made comes from the same place.
TEST(Broadphase, ProxyDestroyedWhileWaitingLeavesTheSpareNodeItsLeafWould)
{
    TreeSide plain(false);
    TreeSide deferred(true);
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    for (TreeSide* side : {&plain, &deferred})
    {
        side->filter.groups.assign(4, 1);
        btBroadphaseProxy* only = side->broadphase->createProxy(btVector3(0, 0, 0), btVector3(1, 1, 1), BOX_SHAPE_PROXYTYPE,
                                                                 nullptr, 1, -1, &dispatcher);
        side->broadphase->destroyProxy(only, &dispatcher);
    }
    EXPECT_EQ(BroadphaseState(*plain.broadphase, plain.cache), BroadphaseState(*deferred.broadphase, deferred.cache));
    EXPECT_NE(plain.broadphase->m_sets[0].m_free, nullptr);
    EXPECT_NE(deferred.broadphase->m_sets[0].m_free, nullptr);
}
} // namespace
