/*
 * Deals in view IDs by the batch: a batch covers m_BatchSize IDs from its number times that size.
 * The server numbers batches by their place in m_BatchOwners, while a client stores the numbers it
 * was given; both feed m_FreeRanges, which AllocateViewID uses up from the front, in the order
 * added. Clear drops all batches as it sets the size, since ranges and owner lookups are computed
 * from it.
 */
#include "Runtime/Network/NetworkViewIDAllocator.h"

#include <algorithm>

void NetworkViewIDAllocator::Clear(int32_t batchSize, int32_t minimumViewIDs, int32_t serverPlayerID,
                                   int32_t ownPlayerID)
{
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_BatchSize = batchSize;
    m_MinimumViewIDs = minimumViewIDs;
    m_ServerPlayerID = serverPlayerID;
    m_OwnPlayerID = ownPlayerID;
    m_OutstandingRequests = 0;
}

uint32_t NetworkViewIDAllocator::AddBatchOwner(int32_t playerID)
{
    m_BatchOwners.push_back(playerID);
    return uint32_t(m_BatchOwners.size() - 1);
}

void NetworkViewIDAllocator::AddOwnBatch(uint32_t batch)
{
    m_OwnBatches.push_back(batch);
    m_FreeRanges.emplace_back(batch * uint32_t(m_BatchSize), uint32_t(m_BatchSize));
}

// Leaves m_OwnBatches alone, because a non-empty list switches FindOwner to the client's view.
void NetworkViewIDAllocator::AddServerBatch(uint32_t batch)
{
    m_FreeRanges.emplace_back(batch * uint32_t(m_BatchSize), uint32_t(m_BatchSize));
}

int32_t NetworkViewIDAllocator::FindOwner(uint32_t id, int32_t sceneFlag) const
{
    if (sceneFlag == 1)
        return m_ServerPlayerID;
    if (m_BatchSize <= 0)
        return -1;
    uint32_t batch = id / uint32_t(m_BatchSize);
    // A client knows just its own batches and credits the server with the rest.
    if (!m_OwnBatches.empty())
        return std::find(m_OwnBatches.begin(), m_OwnBatches.end(), batch) != m_OwnBatches.end() ? m_OwnPlayerID
                                                                                                : m_ServerPlayerID;
    return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
}

uint32_t NetworkViewIDAllocator::AllocateViewID()
{
    while (!m_FreeRanges.empty())
    {
        auto& range = m_FreeRanges.front();
        if (range.second == 0)
        {
            m_FreeRanges.erase(m_FreeRanges.begin());
            continue;
        }
        uint32_t id = range.first;
        ++range.first;
        --range.second;
        // ID 0 is the unassigned view ID: never hand it out.
        if (id != 0)
            return id;
    }
    return 0;
}

int32_t NetworkViewIDAllocator::FreeCount() const
{
    int64_t n = 0;
    for (auto& r : m_FreeRanges)
        n += r.second;
    return int32_t(std::min<int64_t>(n, INT32_MAX));
}

int32_t NetworkViewIDAllocator::ShouldRequestMoreBatches() const
{
    if (m_BatchSize <= 0)
        return 0;
    // Requests under way count as whole batches. With 30 free, none under way, a minimum of 100
    // and batches of 50, 70 are missing and (70 + 49) / 50 gives 2.
    int32_t missing = m_MinimumViewIDs - FreeCount() - m_OutstandingRequests * m_BatchSize;
    return missing <= 0 ? 0 : (missing + m_BatchSize - 1) / m_BatchSize;
}
