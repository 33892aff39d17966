/*
 * Answers ray queries from the engine through the physics scene. A single ray goes to the physics
 * manager, while a batch gathers candidate shapes once, rejects most pairs by a cheap box test and
 * runs the kit's ray test on the rest, keeping the nearest hit of each segment. Lock and Unlock
 * bracket each kit ray test of a batch. CreateRaycastModule must run before callers can reach the
 * module through its slot, and DestroyRaycastModule empties the slot before deleting it.
 */
#include "Runtime/Physics/PhysXRaycast.h"

#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Utilities/ModuleInterfaces.h"

#include <cerrno>
#include <cmath>

namespace
{
PhysXRaycast* s_RaycastModule = nullptr;

// World box of a candidate as center and half size, computed once per batch and reused for each
// segment.
struct CandidateBox
{
    Vector3f center;
    Vector3f extent;
};

// Boxes overlap when, on all three axes, the centers are no further apart than the half sizes
// added. Touching counts: centers 0 and 3 with half sizes 1 and 2 give 3 <= 3.
bool BoxesOverlap(const Vector3f& centerA, const Vector3f& extentA, const Vector3f& centerB, const Vector3f& extentB)
{
    return std::fabs(centerA.x - centerB.x) <= extentA.x + extentB.x &&
           std::fabs(centerA.y - centerB.y) <= extentA.y + extentB.y &&
           std::fabs(centerA.z - centerB.z) <= extentA.z + extentB.z;
}

// A collider without a rigidbody reports its own ID as the body ID; no collider gives 0 for both.
void FillHitIdentity(Collider* collider, int32_t& colliderID, int32_t& bodyID)
{
    colliderID = collider ? collider->GetInstanceID() : 0;
    Rigidbody* body = collider ? collider->GetRigidbody() : nullptr;
    bodyID = body ? body->GetInstanceID() : colliderID;
}
} // namespace

void CreateRaycastModule()
{
    if (s_RaycastModule == nullptr)
        s_RaycastModule = ZZ_NEW(PhysXRaycast, kMemPhysics)();
    SetIRaycast(s_RaycastModule);
}

void DestroyRaycastModule()
{
    SetIRaycast(nullptr);
    if (s_RaycastModule)
        ZZ_DELETE(s_RaycastModule, kMemPhysics);
    s_RaycastModule = nullptr;
}

PhysXRaycast::PhysXRaycast()
{
    // Private to the process and starting at 0, so a waiter sleeps until an Unlock posts.
    if (sem_init(&m_Semaphore, 0, 0) != 0)
        ZZ_LOG_ERROR("Failed to %s a semaphore (errno:%d)\n", "open", errno);
}

PhysXRaycast::~PhysXRaycast()
{
    if (sem_destroy(&m_Semaphore) != 0)
        ZZ_LOG_ERROR("Failed to %s a semaphore (errno:%d)\n", "close", errno);
}

// The counter holds the owner plus the waiters, so an uncontended lock never touches the
// semaphore. Thread A raises it from 0 to 1 and enters; B raises it to 2 and waits; A lowers it to
// 1 and posts, which wakes B; B lowers it to 0 and posts nothing. Not recursive: a second Lock by
// the owner would wait for itself.
void PhysXRaycast::Lock()
{
    if (m_LockCount.fetch_add(1, std::memory_order_acq_rel) + 1 == 1)
        return;
    while (sem_wait(&m_Semaphore) != 0)
    {
        // A signal can interrupt the wait without the lock being granted, so EINTR waits again.
        if (errno != EINTR)
        {
            ZZ_LOG_ERROR("Failed to %s a semaphore (errno:%d)\n", "wait on", errno);
            return;
        }
    }
}

void PhysXRaycast::Unlock()
{
    if (m_LockCount.fetch_sub(1, std::memory_order_acq_rel) - 1 == 0)
        return;
    if (sem_post(&m_Semaphore) != 0)
        ZZ_LOG_ERROR("Failed to %s a semaphore (errno:%d)\n", "post to", errno);
}

bool PhysXRaycast::Raycast(const RaycastRay& ray, float maxDistance, uint32_t layerMask, RaycastModuleHit& hit)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return false;
    RaycastHit found;
    if (!manager->Raycast(ray.origin, ray.direction, maxDistance, found, layerMask))
        return false;
    hit.point = found.point;
    hit.normal = found.normal;
    FillHitIdentity(found.collider, hit.colliderInstanceID, hit.rigidbodyInstanceID);
    return true;
}

// Hits are packed without gaps and carry their segment's index: if only segments 0 and 2 of three
// hit, two entries with index 0 and 2 are written. The hits array needs room for count entries.
int PhysXRaycast::BatchIntersect(const RaycastSegment* segments, int count, RaycastBatchHit* hits, uint32_t layerMask,
                                 bool staticOnly)
{
    KitScene* scene = PhysicsManager::GetMainScene();
    if (scene == nullptr || segments == nullptr || hits == nullptr || count <= 0)
        return 0;

    Vector3f minimum = segments[0].start;
    Vector3f maximum = segments[0].start;
    for (int i = 0; i < count; ++i)
    {
        minimum = Min(minimum, Min(segments[i].start, segments[i].end));
        maximum = Max(maximum, Max(segments[i].start, segments[i].end));
    }
    // Keeps the box from being flat when the segments lie along an axis, and absorbs rounding at
    // its faces.
    const Vector3f margin(1e-5F, 1e-5F, 1e-5F);
    const KitBounds bounds{ToKit(minimum - margin), ToKit(maximum + margin)};

    KitShape** shapes = static_cast<KitShape**>(ZZ_MALLOC(kMemTempAlloc, sizeof(KitShape*) * kMaxCandidates));
    CandidateBox* boxes = static_cast<CandidateBox*>(ZZ_MALLOC(kMemTempAlloc, sizeof(CandidateBox) * kMaxCandidates));
    const int candidates = static_cast<int>(scene->OverlapAABBShapes(
        bounds, staticOnly ? Kit::ShapesType::Static : Kit::ShapesType::All, kMaxCandidates, shapes, layerMask));
    for (int c = 0; c < candidates; ++c)
    {
        const KitBounds shapeBounds = shapes[c]->GetWorldBounds();
        const Vector3f low = FromKit(shapeBounds.min);
        const Vector3f high = FromKit(shapeBounds.max);
        boxes[c].center = (low + high) * 0.5F;
        boxes[c].extent = (high - low) * 0.5F + margin;
    }

    int written = 0;
    for (int j = 0; j < count && candidates > 0; ++j)
    {
        const RaycastSegment& segment = segments[j];
        const Vector3f delta = segment.end - segment.start;
        const float length = Magnitude(delta);
        // Too short to give a direction; dividing by this length could yield infinities or NaN.
        if (length <= 1e-6F)
            continue;
        const Vector3f segmentCenter = (segment.start + segment.end) * 0.5F;
        const Vector3f segmentExtent = Abs(delta) * 0.5F;
        const KitRay ray{ToKit(segment.start), ToKit(delta / length)};

        bool found = false;
        float closest = 0.0F;
        RaycastBatchHit best{};
        for (int c = 0; c < candidates; ++c)
        {
            // Cheap rejection only: a segment's box may meet a shape's box while the segment
            // itself misses the shape.
            if (!BoxesOverlap(segmentCenter, segmentExtent, boxes[c].center, boxes[c].extent))
                continue;
            Collider* collider = static_cast<Collider*>(shapes[c]->GetUserData());
            if (collider && collider->GetIsTrigger())
                continue;
            KitRaycastHit kitHit;
            // Held for the kit call alone, so the filtering and bookkeeping of other threads can
            // overlap.
            Lock();
            const bool hit = shapes[c]->Raycast(ray, length, kitHit);
            Unlock();
            if (!hit)
                continue;
            // Squared distance from the segment's start; it is only compared with other squared
            // distances, so no root is needed. On a tie the earlier candidate stays.
            const float distance = SqrMagnitude(FromKit(kitHit.worldImpact) - segment.start);
            if (found && distance >= closest)
                continue;
            found = true;
            closest = distance;
            best.index = j;
            best.point = FromKit(kitHit.worldImpact);
            best.normal = FromKit(kitHit.worldNormal);
            FillHitIdentity(collider, best.colliderInstanceID, best.rigidbodyInstanceID);
        }
        if (found)
            hits[written++] = best;
    }
    ZZ_FREE(kMemTempAlloc, boxes);
    ZZ_FREE(kMemTempAlloc, shapes);
    return written;
}
