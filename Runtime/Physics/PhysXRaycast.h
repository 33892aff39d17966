#pragma once
// PhysXRaycast: the physics' implementation of IRaycast. A batch asks the main scene
// once for the shapes whose bounds meet the bounding box of all its segments (at most
// 256) and then tests each segment against those candidates only, one shape at a time
// under a lock, so batches from several worker threads never run kit ray tests at once.

#include "Runtime/Utilities/IRaycast.h"

#include <atomic>
#include <semaphore.h>

class PhysXRaycast final : public IRaycast
{
public:
    static constexpr int kMaxCandidates = 256;

    PhysXRaycast();
    ~PhysXRaycast() override;
    PhysXRaycast(const PhysXRaycast&) = delete;
    PhysXRaycast& operator=(const PhysXRaycast&) = delete;

    int BatchIntersect(const RaycastSegment* segments, int count, RaycastBatchHit* hits, uint32_t layerMask,
                       bool staticOnly) override;
    bool Raycast(const RaycastRay& ray, float maxDistance, uint32_t layerMask, RaycastModuleHit& hit) override;

private:
    void Lock();
    void Unlock();

    std::atomic<int32_t> m_LockCount{0};
    sem_t m_Semaphore;
};

// Start-up and shut-down of the module: fills and clears the IRaycast slot.
void CreateRaycastModule();
void DestroyRaycastModule();
