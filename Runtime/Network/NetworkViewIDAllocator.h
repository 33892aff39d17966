#pragma once
// NetworkViewIDAllocator: batches of view IDs handed out by the server, the batches
// this peer holds and the IDs still free to it, and the owner of any ID. Main thread.

#include <cstdint>
#include <utility>
#include <vector>

class NetworkViewIDAllocator
{
public:
    void Clear(int32_t batchSize, int32_t minimumViewIDs, int32_t serverPlayerID, int32_t ownPlayerID);
    // Server: records the owner of a new batch and returns its number.
    uint32_t AddBatchOwner(int32_t playerID);
    // Client: takes a batch handed over by the server.
    void AddOwnBatch(uint32_t batch);
    // Server: makes a batch it recorded for itself allocatable (it keeps answering owners
    // from the batch owners).
    void AddServerBatch(uint32_t batch);
    // The player owning an ID: the server for scene IDs, -1 for a batch never handed out.
    int32_t FindOwner(uint32_t id, int32_t sceneFlag) const;
    // Takes the lowest free ID; 0 when none is left.
    uint32_t AllocateViewID();
    // How many further batches to ask for to keep the minimum free.
    int32_t ShouldRequestMoreBatches() const;
    // Counts free IDs.
    int32_t FreeCount() const;

    int32_t GetBatchSize() const { return m_BatchSize; }
    int32_t GetMinimumViewIDs() const { return m_MinimumViewIDs; }
    int32_t GetOutstandingRequests() const { return m_OutstandingRequests; }
    void AddOutstandingRequests(int32_t n) { m_OutstandingRequests += n; }
    const std::vector<std::pair<uint32_t, uint32_t>>& GetFreeRanges() const { return m_FreeRanges; }
    const std::vector<int32_t>& GetBatchOwners() const { return m_BatchOwners; }
    int32_t GetOwnPlayerID() const { return m_OwnPlayerID; }
    int32_t GetServerPlayerID() const { return m_ServerPlayerID; }

private:
    std::vector<int32_t> m_BatchOwners;
    std::vector<uint32_t> m_OwnBatches;
    std::vector<std::pair<uint32_t, uint32_t>> m_FreeRanges; // first ID, count
    int32_t m_BatchSize = 50;
    int32_t m_MinimumViewIDs = 100;
    int32_t m_OutstandingRequests = 0;
    int32_t m_OwnPlayerID = -1;
    int32_t m_ServerPlayerID = 0;
};
