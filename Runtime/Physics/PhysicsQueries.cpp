// Scene queries of PhysicsManager: rays, the capsule sweep, sphere overlaps and ignored
// collider pairs, all on the main scene with the layer mask as the set of shape groups.

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <cfloat>
#include <cmath>

namespace
{
// The sweep of an infinitely long capsule cast stops here.
constexpr float kMaxCapsuleSweepDistance = 1000000.0F;

// Swaps positive infinity for the largest finite float; other values, including negative infinity
// and NaN, pass unchanged.
float FiniteRayDistance(float distance)
{
    return std::isinf(distance) && distance > 0.0F ? FLT_MAX : distance;
}

// Relies on each shape's user data being its Collider, since the cast is unchecked. A hit without
// a shape gives a null collider.
void FillHit(const KitRaycastHit& kitHit, RaycastHit& hit)
{
    hit.point = FromKit(kitHit.worldImpact);
    hit.normal = FromKit(kitHit.worldNormal);
    hit.faceID = kitHit.faceID;
    hit.distance = kitHit.distance;
    hit.barycentricCoordinate = Vector2f(kitHit.u, kitHit.v);
    hit.collider = kitHit.shape ? static_cast<Collider*>(kitHit.shape->GetUserData()) : nullptr;
}

// Process-wide result buffers, reused by every query of their kind.
std::vector<RaycastHit>& RaycastAllBuffer()
{
    static std::vector<RaycastHit> buffer;
    return buffer;
}

// Appends one hit record per shape the kit reports along a ray, and asks for more.
class RaycastCollector final : public KitRaycastReport
{
public:
    explicit RaycastCollector(std::vector<RaycastHit>& hits) : m_Hits(&hits) {}
    bool OnHit(const KitRaycastHit& kitHit) override
    {
        RaycastHit hit;
        FillHit(kitHit, hit);
        m_Hits->push_back(hit);
        return true;
    }

private:
    std::vector<RaycastHit>* m_Hits;
};

// Keeps, of each batch of shapes whose bounds meet the sphere, the colliders of those that
// really overlap it.
class CollideShapesReport final : public KitShapeEntityReport
{
public:
    // The report keeps only a pointer to the vector, so the vector must outlive the query; the
    // sphere is copied.
    CollideShapesReport(const KitSphere& sphere, std::vector<Collider*>& colliders)
        : m_Sphere(sphere), m_Colliders(&colliders)
    {
    }
    bool OnEvent(uint32_t count, KitShape* const* shapes) override
    {
        // Makes room for the whole batch up front, though shapes that fail the exact test leave
        // part of it unused.
        m_Colliders->reserve(m_Colliders->size() + count);
        for (uint32_t i = 0; i < count; ++i)
            if (shapes[i]->CheckOverlapSphere(m_Sphere))
                m_Colliders->push_back(static_cast<Collider*>(shapes[i]->GetUserData()));
        return true;
    }

private:
    KitSphere m_Sphere;
    std::vector<Collider*>* m_Colliders;
};
} // namespace

// Finds the closest hit. On a miss, or without a scene, hit keeps its old contents, so callers
// must check the result first. The direction must have unit length for distances to be in world
// units.
bool PhysicsManager::Raycast(const Vector3f& origin, const Vector3f& unitDirection, float maxDistance, RaycastHit& hit,
                             uint32_t layerMask)
{
    KitScene* scene = GetMainScene();
    if (scene == nullptr)
        return false;
    KitRaycastHit kitHit;
    const KitRay ray{ToKit(origin), ToKit(unitDirection)};
    if (!scene->RaycastClosestShape(ray, KitShapesType::All, kitHit, layerMask, FiniteRayDistance(maxDistance)))
        return false;
    FillHit(kitHit, hit);
    return true;
}

// Returns the shared buffer, which the next call clears and refills; copy the hits to keep them
// longer. They stand in the order the kit reports them, with no sorting by distance here.
const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Vector3f& origin, const Vector3f& unitDirection,
                                                          float maxDistance, uint32_t layerMask)
{
    std::vector<RaycastHit>& hits = RaycastAllBuffer();
    hits.clear();
    KitScene* scene = GetMainScene();
    if (scene == nullptr)
        return hits;
    RaycastCollector collector(hits);
    const KitRay ray{ToKit(origin), ToKit(unitDirection)};
    scene->RaycastAllShapes(ray, KitShapesType::All, collector, layerMask, FiniteRayDistance(maxDistance));
    return hits;
}

// Moves the capsule between p0 and p1 along the direction and fills in a single hit; on a miss hit
// is left as it was.
bool PhysicsManager::CapsuleCast(const Vector3f& p0, const Vector3f& p1, float radius, const Vector3f& unitDirection,
                                 float maxDistance, RaycastHit& hit, uint32_t layerMask)
{
    KitScene* scene = GetMainScene();
    if (scene == nullptr)
        return false;
    // The distance is multiplied into the direction and later into the hit fraction, so infinity
    // has to become a finite number before either product.
    const float distance = std::isinf(maxDistance) && maxDistance > 0.0F ? kMaxCapsuleSweepDistance : maxDistance;
    const KitCapsule capsule{ToKit(p0), ToKit(p1), radius};
    KitSweepHit sweepHit;
    if (scene->LinearCapsuleSweep(capsule, ToKit(unitDirection * distance), KitShapesType::All, 1, &sweepHit,
                                  layerMask) == 0)
        return false;
    hit.point = FromKit(sweepHit.point);
    hit.normal = FromKit(sweepHit.normal);
    hit.faceID = sweepHit.faceID;
    // The sweep reports a fraction of the whole path: t = 0.25 over a distance of 40 gives 10.
    hit.distance = sweepHit.t * distance;
    // A sweep hit carries no barycentric coordinates here, so the field is zeroed to keep old
    // values from showing through.
    hit.barycentricCoordinate = Vector2f(0.0F, 0.0F);
    hit.collider = sweepHit.hitShape ? static_cast<Collider*>(sweepHit.hitShape->GetUserData()) : nullptr;
    return true;
}

// The result lives in this manager's own buffer and is overwritten by its next OverlapSphere, even
// when that call finds no scene. A collider appears once per reported shape that overlaps.
const std::vector<Collider*>& PhysicsManager::OverlapSphere(const Vector3f& center, float radius, uint32_t layerMask)
{
    m_OverlapBuffer.clear();
    KitScene* scene = GetMainScene();
    if (scene == nullptr)
        return m_OverlapBuffer;
    const KitSphere sphere{ToKit(center), radius};
    // Bounds first (the coarse query), then the exact test per reported shape.
    CollideShapesReport report(sphere, m_OverlapBuffer);
    scene->OverlapSphereShapes(sphere, KitShapesType::All, report, layerMask, false);
    return m_OverlapBuffer;
}

// Answers yes or no without collecting colliders, so a list returned earlier by OverlapSphere
// stays intact.
bool PhysicsManager::CheckSphere(const Vector3f& center, float radius, uint32_t layerMask)
{
    KitScene* scene = GetMainScene();
    if (scene == nullptr)
        return false;
    return scene->CheckOverlapSphere(KitSphere{ToKit(center), radius}, KitShapesType::All, layerMask);
}

void PhysicsManager::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    KitScene* scene = GetMainScene();
    if (scene == nullptr)
        return;
    // The flag is set on a pair of kit shapes, so both colliders must have one at the time of the
    // call.
    if (a.GetShape() == nullptr || b.GetShape() == nullptr)
    {
        ZZ_LOG_ERROR("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision");
        return;
    }
    // Passing false writes 0, which clears all flags of the pair and not only the ignore bit.
    scene->SetShapePairFlags(*a.GetShape(), *b.GetShape(), ignore ? Kit::kPairIgnore : 0u);
}
