#include "platform/physicskit/detail/DeferredBroadphase.h"

#include <new>

namespace PhysicsKit::detail
{

namespace
{
// Bullet's stage list: a new proxy goes to the front.
void ListAppend(btDbvtProxy* item, btDbvtProxy*& list)
{
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list)
        list->links[0] = item;
    list = item;
}

// Bullet's walk of a tree with a volume (collideTV): the node on top of the stack is taken
// first and an internal node's two children are pushed in order, so the leaves that meet the
// volume reach visit in the order Bullet's walk hands them to its callback. The children's
// memory is asked for as they are pushed.
template <typename Visit>
void WalkTree(const btDbvtNode* root, const btDbvtVolume& volume, Visit&& visit)
{
    if (!root)
        return;
    // The stack holds at most the tree's depth and one more node.
    constexpr int kInline = 128;
    const btDbvtNode* inlineStack[kInline];
    std::vector<const btDbvtNode*> spill;
    const btDbvtNode** stack = inlineStack;
    int capacity = kInline;
    int size = 0;
    stack[size++] = root;
    do
    {
        const btDbvtNode* node = stack[--size];
        if (!Intersect(node->volume, volume))
            continue;
        if (node->isinternal())
        {
            if (size + 2 > capacity)
            {
                if (spill.empty())
                    spill.assign(inlineStack, inlineStack + size);
                spill.resize(static_cast<size_t>(capacity) * 2);
                stack = spill.data();
                capacity *= 2;
            }
            __builtin_prefetch(node->childs[0]);
            __builtin_prefetch(node->childs[1]);
            stack[size++] = node->childs[0];
            stack[size++] = node->childs[1];
        }
        else
            visit(node);
    } while (size > 0);
}
} // namespace

btBroadphaseProxy* DeferredBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher)
{
    Settle();
    if (!m_Deferring)
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask,
                                             dispatcher);
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
        btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    proxy->stage = m_stageCurrent;
    proxy->m_uniqueId = ++m_gid;
    proxy->leaf = nullptr;
    m_MoveCount = 0;
    m_Dispatcher = dispatcher;
    m_Waiting.store(proxy, std::memory_order_release);
    return proxy;
}

void DeferredBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    if (m_Waiting.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        btDbvtProxy* waiting = m_Waiting.load(std::memory_order_relaxed);
        if (waiting == proxy)
        {
            Drop(waiting);
            m_Waiting.store(nullptr, std::memory_order_release);
            return;
        }
        if (waiting)
        {
            Enter(waiting);
            m_Waiting.store(nullptr, std::memory_order_release);
        }
    }
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void DeferredBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                 btDispatcher* dispatcher)
{
    if (m_Waiting.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        btDbvtProxy* waiting = m_Waiting.load(std::memory_order_relaxed);
        if (waiting == proxy && m_MoveCount < kMaxMoves)
        {
            m_Moves[m_MoveCount][0] = aabbMin;
            m_Moves[m_MoveCount][1] = aabbMax;
            ++m_MoveCount;
            return;
        }
        if (waiting)
        {
            Enter(waiting);
            m_Waiting.store(nullptr, std::memory_order_release);
        }
    }
    UpdateBounds(static_cast<btDbvtProxy*>(proxy), aabbMin, aabbMax, dispatcher);
}

// Bullet's update of a proxy's bounds, its two walks made here: a proxy that leaves the fixed
// set, or whose leaf the update moved (Bullet counts it done), walks the fixed tree and then
// the dynamic one with its leaf, each pair offered lower unique id first.
void DeferredBroadphase::UpdateBounds(btDbvtProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                      btDispatcher* dispatcher)
{
    if (m_deferedcollide)
    {
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    const bool leavesFixedSet = proxy->stage == STAGECOUNT;
    const unsigned done = m_updates_done;
    m_deferedcollide = true;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = false;
    if ((!leavesFixedSet && m_updates_done == done) || WalksUnseen(proxy))
        return;
    const btDbvtNode* own = proxy->leaf;
    const auto offer = [this, proxy, own](const btDbvtNode* leaf) {
        if (leaf == own)
            return;
        auto* other = static_cast<btDbvtProxy*>(leaf->data);
        if (other->m_uniqueId > proxy->m_uniqueId)
            m_paircache->addOverlappingPair(proxy, other);
        else
            m_paircache->addOverlappingPair(other, proxy);
        ++m_newpairs;
    };
    WalkTree(m_sets[1].m_root, own->volume, offer);
    WalkTree(m_sets[0].m_root, own->volume, offer);
}

void DeferredBroadphase::SettleWaiting()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (btDbvtProxy* waiting = m_Waiting.load(std::memory_order_relaxed))
    {
        Enter(waiting);
        m_Waiting.store(nullptr, std::memory_order_release);
    }
}

// What Bullet's creation does after the id, then the bound updates that waited.
void DeferredBroadphase::Enter(btDbvtProxy* proxy)
{
    const btDbvtVolume bounds = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    proxy->stage = m_stageCurrent;
    proxy->leaf = m_sets[0].insert(bounds, proxy);
    ListAppend(proxy, m_stageRoots[m_stageCurrent]);
    const int moves = m_MoveCount;
    m_MoveCount = 0;
    if (m_deferedcollide || WalksUnseen(proxy))
    {
        // Bullet's updates, their walks (if any) offering nothing that is kept.
        const bool deferred = m_deferedcollide;
        m_deferedcollide = true;
        for (int i = 0; i < moves; ++i)
            btDbvtBroadphase::setAabb(proxy, m_Moves[i][0], m_Moves[i][1], m_Dispatcher);
        m_deferedcollide = deferred;
        return;
    }
    // The updates move the leaf without their walks; each one that moved it (Bullet counts
    // it done) would have walked both trees with the leaf's new bounds.
    m_Walks[0] = bounds;
    int walks = 1;
    m_deferedcollide = true;
    for (int i = 0; i < moves; ++i)
    {
        const unsigned done = m_updates_done;
        btDbvtBroadphase::setAabb(proxy, m_Moves[i][0], m_Moves[i][1], m_Dispatcher);
        if (m_updates_done != done)
            m_Walks[walks++] = proxy->leaf->volume;
    }
    m_deferedcollide = false;
    // Bounds far apart walk apart: one walk over both would meet what lies between.
    btDbvtVolume all = bounds;
    btScalar largest = 0;
    for (int i = 0; i < walks; ++i)
    {
        Merge(all, m_Walks[i], all);
        const btVector3 size = m_Walks[i].Lengths();
        largest = btMax(largest, size.x() * size.y() * size.z());
    }
    const btVector3 size = all.Lengths();
    if (walks > 1 && size.x() * size.y() * size.z() <= largest * btScalar(1.5))
    {
        OfferPairs(proxy, walks, all);
        return;
    }
    // The pairs as Bullet's creation offers them: the other proxy first, the entering one
    // second.
    const auto offer = [this, proxy](const btDbvtNode* leaf) {
        if (leaf == proxy->leaf)
            return;
        m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(leaf->data), proxy);
        ++m_newpairs;
    };
    WalkTree(m_sets[0].m_root, bounds, offer);
    WalkTree(m_sets[1].m_root, bounds, offer);
    // An update's walk of a tree against the leaf meets the leaves a walk with its bounds does.
    for (int i = 1; i < walks; ++i)
    {
        WalkTree(m_sets[1].m_root, m_Walks[i], offer);
        WalkTree(m_sets[0].m_root, m_Walks[i], offer);
    }
}

// The pairs in the order of Bullet's walks: the creation's over the dynamic tree and then the
// fixed one, each update's over the fixed tree and then the dynamic one; a pair offered by an
// earlier walk of this entry is not offered again.
void DeferredBroadphase::OfferPairs(btDbvtProxy* proxy, int walks, const btDbvtVolume& all)
{
    for (int set = 0; set < 2; ++set)
    {
        // The leaves other than the entering one that meet any of the walks' bounds, each
        // with the walks it meets.
        std::vector<std::pair<btDbvtProxy*, uint32_t>>& met = m_Met[set];
        met.clear();
        WalkTree(m_sets[set].m_root, all, [&](const btDbvtNode* leaf) {
            if (leaf == proxy->leaf)
                return;
            uint32_t mask = 0;
            for (int i = 0; i < walks; ++i)
                if (Intersect(leaf->volume, m_Walks[i]))
                    mask |= 1u << i;
            if (mask)
                met.emplace_back(static_cast<btDbvtProxy*>(leaf->data), mask);
        });
    }
    for (int walk = 0; walk < walks; ++walk)
    {
        const uint32_t bit = 1u << walk;
        const uint32_t earlier = bit - 1;
        for (int step = 0; step < 2; ++step)
        {
            const int set = walk == 0 ? step : 1 - step;
            for (const auto& [other, mask] : m_Met[set])
            {
                if (!(mask & bit))
                    continue;
                ++m_newpairs;
                if (!(mask & earlier))
                    m_paircache->addOverlappingPair(other, proxy);
            }
        }
    }
}

// Leaves what entering, moving and destroying the proxy would have left: the update
// counters as Bullet's updates of its leaf count them, the tree's spare node (the proxy's
// leaf, when the tree had none), the clean-up mark.
void DeferredBroadphase::Drop(btDbvtProxy* proxy)
{
    btDbvtVolume leaf = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    btVector3 lo = proxy->m_aabbMin;
    btVector3 hi = proxy->m_aabbMax;
    for (int i = 0; i < m_MoveCount; ++i)
    {
        const btVector3& min = m_Moves[i][0];
        const btVector3& max = m_Moves[i][1];
        btDbvtVolume bounds = btDbvtVolume::FromMM(min, max);
        ++m_updates_call;
        if (Intersect(leaf, bounds))
        {
            const btVector3 delta = min - lo;
            btVector3 velocity(((hi - lo) / 2) * m_prediction);
            for (int axis = 0; axis < 3; ++axis)
                if (delta[axis] < 0)
                    velocity[axis] = -velocity[axis];
            if (!leaf.Contain(bounds))
            {
                bounds.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
                bounds.SignedExpand(velocity);
                leaf = bounds;
                ++m_updates_done;
            }
        }
        else
        {
            leaf = bounds;
            ++m_updates_done;
        }
        lo = min;
        hi = max;
    }
    m_MoveCount = 0;
    if (!m_sets[0].m_free)
        m_sets[0].m_free = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    m_needcleanup = true;
    btAlignedFree(proxy);
}

void DeferredBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                                 const btVector3& aabbMin, const btVector3& aabbMax)
{
    Settle();
    btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
}

void DeferredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback)
{
    Settle();
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
}

void DeferredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const
{
    Settle();
    btDbvtBroadphase::getAabb(proxy, aabbMin, aabbMax);
}

void DeferredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher)
{
    Settle();
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

btOverlappingPairCache* DeferredBroadphase::getOverlappingPairCache()
{
    Settle();
    return btDbvtBroadphase::getOverlappingPairCache();
}

const btOverlappingPairCache* DeferredBroadphase::getOverlappingPairCache() const
{
    Settle();
    return btDbvtBroadphase::getOverlappingPairCache();
}

void DeferredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const
{
    Settle();
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
}

void DeferredBroadphase::printStats()
{
    Settle();
    btDbvtBroadphase::printStats();
}

void DeferredBroadphase::resetPool(btDispatcher* dispatcher)
{
    Settle();
    btDbvtBroadphase::resetPool(dispatcher);
}

} // namespace PhysicsKit::detail
