#pragma once
// IRaycast: how engine systems outside physics (particle collision, lens-flare occlusion)
// cast rays into the 3D world without depending on the physics classes. The physics
// fills the slot of Runtime/Utilities/ModuleInterfaces.h (GetIRaycast) at start-up; the
// slot is null without physics and callers then skip their rays. Batches may come from
// worker threads.

#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct RaycastSegment
{
    uint32_t userValue; // the caller's own
    Vector3f start;
    Vector3f end;
};

struct RaycastBatchHit
{
    int32_t index; // the segment's
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID;
    int32_t rigidbodyInstanceID; // the collider's body, or the collider itself without one
};

// A single ray's hit: a batch hit without the index.
struct RaycastModuleHit
{
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID;
    int32_t rigidbodyInstanceID;
};

struct RaycastRay
{
    Vector3f origin;
    Vector3f direction; // unit length
};

class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // At most one hit per segment, the closest to its start, in segment order; triggers
    // are ignored. Writes at most `count` hits and returns their number.
    virtual int BatchIntersect(const RaycastSegment* segments, int count, RaycastBatchHit* hits, uint32_t layerMask,
                               bool staticOnly) = 0;
    virtual bool Raycast(const RaycastRay& ray, float maxDistance, uint32_t layerMask, RaycastModuleHit& hit) = 0;
};
