/*
 * Overrides the adding, removing and cleaning of pairs so that two doubly linked lists run through
 * each pair, one per proxy, with array indices as the links. Link and Unlink keep those lists in
 * step with the array, Moved repairs them when a removal shifts the last pair, and FindPairsOf
 * turns one list into sorted indices for the bulk calls. A link holds no side of its own: Side
 * reads it from the pair array, so the array and the lists must agree whenever a list is walked.
 * Heads exist only for proxies that have pairs. Buffers pass from a destroyed cache to a later one
 * through a store guarded by a mutex.
 */
#include "platform/physicskit/detail/IndexedPairCache.h"

#include <algorithm>
#include <mutex>

namespace PhysicsKit::detail
{

namespace
{
// The mask must be a power of two minus one, which holds because the table starts at 64 slots and
// only doubles.
size_t HashOf(const btBroadphaseProxy* proxy, size_t mask)
{
    auto key = reinterpret_cast<uintptr_t>(proxy);
    key ^= key >> 17;
    key *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(key >> 32) & mask;
}
} // namespace

// The buffers of the destroyed cache with the most room, emptied.
struct IndexedPairCache::Kept
{
    std::mutex mutex;
    std::vector<Links> links;
    std::vector<Head> heads;
    std::vector<int> found;
};

IndexedPairCache::Kept& IndexedPairCache::GetKept()
{
    // Never deleted, so a cache destroyed during program exit can still lock the mutex and hand
    // over its buffers.
    static Kept* kept = new Kept();
    return *kept;
}

IndexedPairCache::IndexedPairCache()
{
    Kept& kept = GetKept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    m_Links.swap(kept.links);
    // The table may arrive with many slots, but all are empty, which matches a head count of zero.
    m_Heads.swap(kept.heads);
    m_Found.swap(kept.found);
}

IndexedPairCache::~IndexedPairCache()
{
    Kept& kept = GetKept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    // Capacities are summed as element counts, not bytes; on a tie the stored buffers stay and
    // this cache's are freed.
    if (kept.links.capacity() + kept.heads.capacity() + kept.found.capacity() >=
        m_Links.capacity() + m_Heads.capacity() + m_Found.capacity())
        return;
    m_Links.clear();
    // Emptied at its present size, so the next cache starts with a table that is already grown.
    m_Heads.assign(m_Heads.size(), Head{nullptr, kNone});
    m_Found.clear();
    m_Links.swap(kept.links);
    m_Heads.swap(kept.heads);
    m_Found.swap(kept.found);
}

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1)
{
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    // Bullet may return an existing pair or refuse a new one, so only a grown count shows an
    // append; the new pair then sits at the old count.
    if (getNumOverlappingPairs() > before)
        Link(before);
    return pair;
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                              btDispatcher* dispatcher)
{
    btBroadphasePair* pair = findPair(proxy0, proxy1);
    if (pair == nullptr)
        return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    const int index = static_cast<int>(pair - &getOverlappingPairArray()[0]);
    const int last = getNumOverlappingPairs() - 1;
    // Must come before Bullet's removal, since it reads the pair's proxies and its neighbours'
    // sides from the array as it still stands.
    Unlink(index);
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    // Bullet has filled the gap with the last pair, whose links still sit at its old index.
    if (index != last)
        Moved(last, index);
    return info;
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    // Bullet walks the array from the front and removes each pair of the proxy it meets, the
    // last pair taking its place and being looked at next. The first pair of the proxy is
    // always the one removed; the one moved into its place is the proxy's again exactly when
    // the last pair was.
    FindPairsOf(proxy);
    size_t low = 0;
    size_t high = m_Found.size();
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    while (low < high)
    {
        const int index = m_Found[low];
        const int last = pairs.size() - 1;
        btBroadphasePair& pair = pairs[index];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        // With 6 pairs and found {1, 3, 5}, removing 1 brings pair 5 into its place, so high drops
        // and index 1 is removed again. The last index is then 4, not the proxy's, so low advances
        // to 3.
        if (high - low > 1 && m_Found[high - 1] == last)
            --high;
        else
            ++low;
    }
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    FindPairsOf(proxy);
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    // Cleaning leaves the array's order and length alone, so the indices found beforehand stay
    // valid throughout.
    for (int index : m_Found)
        cleanOverlappingPair(pairs[index], dispatcher);
}

int IndexedPairCache::PairCountOf(const btBroadphaseProxy* proxy) const
{
    const Head* head = FindHead(proxy);
    int count = 0;
    for (int pair = head ? head->first : kNone; pair != kNone; pair = m_Links[static_cast<size_t>(pair)].next[Side(pair, proxy)])
        ++count;
    return count;
}

void IndexedPairCache::Link(int pair)
{
    if (m_Links.size() <= static_cast<size_t>(pair))
        m_Links.resize(static_cast<size_t>(pair) + 1);
    const btBroadphasePair& entry = getOverlappingPairArray()[pair];
    Links& links = m_Links[static_cast<size_t>(pair)];
    const btBroadphaseProxy* proxies[2] = {entry.m_pProxy0, entry.m_pProxy1};
    for (int side = 0; side < 2; ++side)
    {
        // Looked up afresh for each side, because inserting a head can grow the table and move
        // every entry.
        Head* head = &FindOrInsertHead(proxies[side]);
        links.next[side] = head->first;
        links.prev[side] = kNone;
        if (head->first != kNone)
            m_Links[static_cast<size_t>(head->first)].prev[Side(head->first, proxies[side])] = pair;
        head->first = pair;
    }
}

void IndexedPairCache::Unlink(int pair)
{
    const btBroadphasePair& entry = getOverlappingPairArray()[pair];
    // A copy of the links; the second side's head is also searched for anew, since EraseHead may
    // have shifted entries.
    const Links links = m_Links[static_cast<size_t>(pair)];
    const btBroadphaseProxy* proxies[2] = {entry.m_pProxy0, entry.m_pProxy1};
    for (int side = 0; side < 2; ++side)
    {
        const int next = links.next[side];
        const int prev = links.prev[side];
        if (next != kNone)
            m_Links[static_cast<size_t>(next)].prev[Side(next, proxies[side])] = prev;
        if (prev != kNone)
            m_Links[static_cast<size_t>(prev)].next[Side(prev, proxies[side])] = next;
        else if (Head* head = FindHead(proxies[side]))
        {
            head->first = next;
            // Dropping empty heads keeps the table from filling up with proxies that no longer
            // have pairs.
            if (next == kNone)
                EraseHead(*head);
        }
    }
}

// The pair now at `to` was at `from`: its neighbours and heads follow it.
void IndexedPairCache::Moved(int from, int to)
{
    const btBroadphasePair& entry = getOverlappingPairArray()[to];
    // Read after Unlink, so a neighbour that was just removed is already gone from these links.
    // The old slot is left stale until Link overwrites it.
    const Links links = m_Links[static_cast<size_t>(from)];
    m_Links[static_cast<size_t>(to)] = links;
    const btBroadphaseProxy* proxies[2] = {entry.m_pProxy0, entry.m_pProxy1};
    for (int side = 0; side < 2; ++side)
    {
        const int next = links.next[side];
        const int prev = links.prev[side];
        if (next != kNone)
            m_Links[static_cast<size_t>(next)].prev[Side(next, proxies[side])] = to;
        if (prev != kNone)
            m_Links[static_cast<size_t>(prev)].next[Side(prev, proxies[side])] = to;
        else if (Head* head = FindHead(proxies[side]))
            head->first = to;
    }
}

void IndexedPairCache::FindPairsOf(const btBroadphaseProxy* proxy)
{
    m_Found.clear();
    const Head* head = FindHead(proxy);
    for (int pair = head ? head->first : kNone; pair != kNone; pair = m_Links[static_cast<size_t>(pair)].next[Side(pair, proxy)])
        m_Found.push_back(pair);
    // The list runs from the newest link back and moves disturb it further, so sorting is what
    // restores array order.
    std::sort(m_Found.begin(), m_Found.end());
}

IndexedPairCache::Head* IndexedPairCache::FindHead(const btBroadphaseProxy* proxy)
{
    return const_cast<Head*>(static_cast<const IndexedPairCache*>(this)->FindHead(proxy));
}

const IndexedPairCache::Head* IndexedPairCache::FindHead(const btBroadphaseProxy* proxy) const
{
    // An empty table has no valid mask, so it must be answered before probing.
    if (m_Heads.empty())
        return nullptr;
    const size_t mask = m_Heads.size() - 1;
    // Ends even for an absent proxy, because at least half of the slots are kept empty.
    for (size_t slot = HashOf(proxy, mask);; slot = (slot + 1) & mask)
    {
        const Head& head = m_Heads[slot];
        if (head.proxy == proxy)
            return &head;
        if (head.proxy == nullptr)
            return nullptr;
    }
}

// The proxy's head, a new one with an empty list when it has none.
IndexedPairCache::Head& IndexedPairCache::FindOrInsertHead(const btBroadphaseProxy* proxy)
{
    // Also makes the first table, as 2 > 0. With 64 slots and 32 heads, 66 > 64 doubles it, even
    // if the proxy turns out to have a head already.
    if ((m_HeadCount + 1) * 2 > m_Heads.size())
        GrowHeads();
    const size_t mask = m_Heads.size() - 1;
    size_t slot = HashOf(proxy, mask);
    for (; m_Heads[slot].proxy != nullptr; slot = (slot + 1) & mask)
        if (m_Heads[slot].proxy == proxy)
            return m_Heads[slot];
    m_Heads[slot] = Head{proxy, kNone};
    ++m_HeadCount;
    return m_Heads[slot];
}

// Linear probing's deletion: the entries after the hole that would no longer be found move
// back into it.
void IndexedPairCache::EraseHead(Head& head)
{
    const size_t mask = m_Heads.size() - 1;
    size_t hole = static_cast<size_t>(&head - m_Heads.data());
    m_Heads[hole] = Head{nullptr, kNone};
    --m_HeadCount;
    for (size_t slot = (hole + 1) & mask; m_Heads[slot].proxy != nullptr; slot = (slot + 1) & mask)
    {
        const size_t home = HashOf(m_Heads[slot].proxy, mask);
        // The entry stays when its home lies cyclically in (hole, slot].
        const bool stays = hole <= slot ? (hole < home && home <= slot) : (hole < home || home <= slot);
        if (stays)
            continue;
        m_Heads[hole] = m_Heads[slot];
        m_Heads[slot] = Head{nullptr, kNone};
        hole = slot;
    }
}

void IndexedPairCache::GrowHeads()
{
    std::vector<Head> old;
    old.swap(m_Heads);
    m_Heads.assign(old.empty() ? 64 : old.size() * 2, Head{nullptr, kNone});
    m_HeadCount = 0;
    // Only the slots change; first is a pair index, so the lists themselves need no repair. The
    // doubled table cannot grow again during these inserts.
    for (const Head& head : old)
        if (head.proxy != nullptr)
            FindOrInsertHead(head.proxy).first = head.first;
}

} // namespace PhysicsKit::detail
