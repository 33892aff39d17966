#pragma once
// Bullet's dbvt broadphase whose newest proxy waits before it enters the trees: a proxy made
// takes its unique id at once but is put into the dynamic tree, its stage list and its pairs
// (the two trees walked with its bounds, as Bullet's own creation does) only when something
// else uses the broadphase. Its own bound updates wait with it and are replayed then through
// Bullet's. A waiting proxy destroyed before that never enters: a proxy inserted, moved and
// removed with nothing in between leaves the trees (each node the merge of its children),
// the stage lists and the pair array (its pairs all new, appended and removed from the end)
// as they were, so only what else it changes is kept: the tree's spare node, the update
// counters and the clean-up mark. A refreshed body's proxy that is refreshed again before
// anything else happens costs no walk of the trees. A proxy that enters after bound updates
// that moved its leaf walks each tree once for all of them: the leaves any walk would meet,
// and their order, do not depend on where the proxy's own leaf sits, and a pair offered again
// in the same entry changes nothing. The trees are walked here, for an entering proxy and for
// a bound update that moves a leaf, in the order of Bullet's own walks. Kit-internal.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace PhysicsKit::detail
{

class DeferredBroadphase final : public btDbvtBroadphase
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    explicit DeferredBroadphase(btOverlappingPairCache* pairCache) : btDbvtBroadphase(pairCache) {}

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override;
    const btOverlappingPairCache* getOverlappingPairCache() const override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override;
    void resetPool(btDispatcher* dispatcher) override;

    // Puts the waiting proxy into the trees; before the trees or the pairs are read directly.
    // Safe from several query threads at once between steps.
    void Settle() const
    {
        if (m_Waiting.load(std::memory_order_acquire))
            const_cast<DeferredBroadphase*>(this)->SettleWaiting();
    }
    const btBroadphaseProxy* WaitingProxy() const { return m_Waiting.load(std::memory_order_acquire); }
    // Answers whether the pair filter refuses every pair of the proxy's object, whatever the
    // other proxy: such a proxy's walks would offer nothing, and when the clean-up looks at
    // every pair each step the count of offered pairs is never read, so they are skipped.
    using LoneTest = bool (*)(const void* owner, const btBroadphaseProxy* proxy);
    void SetLoneTest(LoneTest test, const void* owner)
    {
        m_LoneTest = test;
        m_LoneOwner = owner;
    }
    // Off: every proxy enters at once (what the filter reads may then change unseen).
    void SetDeferring(bool deferring)
    {
        Settle();
        m_Deferring = deferring;
    }

private:
    static constexpr int kMaxMoves = 8;

    void SettleWaiting();
    void Enter(btDbvtProxy* proxy);
    void Drop(btDbvtProxy* proxy);
    void OfferPairs(btDbvtProxy* proxy, int walks, const btDbvtVolume& all);
    void UpdateBounds(btDbvtProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher);
    bool WalksUnseen(const btDbvtProxy* proxy) const
    {
        return m_LoneTest && m_cupdates >= 100 && m_LoneTest(m_LoneOwner, proxy);
    }

    std::atomic<btDbvtProxy*> m_Waiting{nullptr};
    std::mutex m_Mutex;
    // The waiting proxy's bound updates, in order.
    btVector3 m_Moves[kMaxMoves][2];
    int m_MoveCount = 0;
    btDispatcher* m_Dispatcher = nullptr;
    // The bounds each walk of an entering proxy's pairs would use, and the leaves of each tree
    // that one walk over all of them met, with the walks that meet each.
    btDbvtVolume m_Walks[kMaxMoves + 1];
    std::vector<std::pair<btDbvtProxy*, uint32_t>> m_Met[2];
    bool m_Deferring = true;
    LoneTest m_LoneTest = nullptr;
    const void* m_LoneOwner = nullptr;
};

} // namespace PhysicsKit::detail
