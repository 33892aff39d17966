#pragma once
// Bullet's hashed pair cache with an index of each proxy's pairs, so that dropping or
// cleaning a proxy's pairs (every proxy refresh and removal) reaches only those pairs and
// not the whole pair array. The pair array stays Bullet's own: pairs appended, a removed
// pair's place taken by the last one, and a proxy's pairs removed and cleaned in the order
// Bullet's walk from the front of the array would take them, so the pairs end in the same
// order (Bullet's sort of the pairs removes and adds them again through these calls). Each
// pair's links into its two proxies' lists sit beside the array, at the pair's
// index; the lists' heads are in a flat table keyed by the proxy. Nothing is taken from the
// heap once the table and the buffers have grown, in this scene or an earlier one.
// Kit-internal.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace PhysicsKit::detail
{

class IndexedPairCache : public btHashedOverlappingPairCache
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    // A new cache takes the emptied buffers a destroyed one left, so a new scene's pairs
    // grow into the room an earlier scene's pairs made.
    IndexedPairCache();
    ~IndexedPairCache() override;
    IndexedPairCache(const IndexedPairCache&) = delete;
    IndexedPairCache& operator=(const IndexedPairCache&) = delete;

    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // The pairs of the proxy by the index (tests).
    int PairCountOf(const btBroadphaseProxy* proxy) const;

private:
    static constexpr int kNone = -1;
    struct Links
    {
        int next[2];
        int prev[2];
    };
    struct Head
    {
        const btBroadphaseProxy* proxy;
        int first;
    };

    // The side of the pair at the index that the proxy is on.
    int Side(int pair, const btBroadphaseProxy* proxy) const
    {
        return getOverlappingPairArray()[pair].m_pProxy0 == proxy ? 0 : 1;
    }
    struct Kept;
    static Kept& GetKept();

    void Link(int pair);
    void Unlink(int pair);
    void Moved(int from, int to);
    // The proxy's pairs in array order, in m_Found.
    void FindPairsOf(const btBroadphaseProxy* proxy);

    Head* FindHead(const btBroadphaseProxy* proxy);
    const Head* FindHead(const btBroadphaseProxy* proxy) const;
    Head& FindOrInsertHead(const btBroadphaseProxy* proxy);
    void EraseHead(Head& head);
    void GrowHeads();

    std::vector<Links> m_Links; // at least as long as the pair array
    std::vector<Head> m_Heads; // open addressing, linear probing; empty where proxy is null
    size_t m_HeadCount = 0;
    std::vector<int> m_Found;
};

} // namespace PhysicsKit::detail
