// The 2D queries of Physics2DManager: line and ray casts by fraction, the 3D-ray
// intersection by depth, and point overlaps by depth.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/2D/Collider2D.h"
#include "Runtime/Physics/2D/Physics2DManager.h"
#include "Runtime/Physics/2D/Physics2DSettings.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "platform/box2d/Box2DCallbacks.h"
#include "platform/box2d/Fixture.h"
#include "platform/box2d/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The largest finite float; it replaces infinite depth limits.
constexpr float kMaxFloat = 3.4028235e38F;
// Compared with a squared length, so a segment shorter than about 1.2e-7 units counts as a single
// point.
constexpr float kDegenerateSegment = 1.4210855e-14F;
// Length cast in place of an infinite distance, or of one whose square overflows a float.
constexpr float kInfiniteRayLength = 100000.0F;

// Depth is the z of the transform's position. A collider without a game object or transform counts
// as depth 0, so the sorts below need no checks of their own.
float ColliderDepth(const Collider2D& collider)
{
    Zozez::GameObject* owner = collider.GetGameObjectPtr();
    const Transform* transform = owner != nullptr ? static_cast<Transform*>(owner->GetTransform()) : nullptr;
    return transform != nullptr ? transform->GetPosition().z : 0.0F;
}

// Makes the range finite and ascending: (5, 2) becomes (2, 5). GetRayIntersection relies on the
// swap, because it passes the z of the ray's start and end, which descend for a ray towards
// negative z. A second pass changes nothing, so Linecast can hand its normalized range on to
// OverlapPoint.
void NormalizeDepthRange(float& minDepth, float& maxDepth)
{
    if (minDepth == -std::numeric_limits<float>::infinity())
        minDepth = -kMaxFloat;
    if (maxDepth == std::numeric_limits<float>::infinity())
        maxDepth = kMaxFloat;
    if (!(minDepth < maxDepth))
        std::swap(minDepth, maxDepth);
}

// The collider of a fixture that the query may report, or null.
Collider2D* FilterQueryFixture(Box2D::Fixture* fixture, int32_t layerMask, float minDepth, float maxDepth)
{
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // Sensors are dropped only when settings exist and turn trigger hits off; without settings
    // they are reported.
    if (Box2D::FixtureIsSensor(fixture) && settings != nullptr && !settings->GetRaycastsHitTriggers())
        return nullptr;
    auto* collider = static_cast<Collider2D*>(Box2D::FixtureGetUserData(fixture));
    if (collider == nullptr)
        return nullptr;
    Zozez::GameObject* owner = collider->GetGameObjectPtr();
    if (owner == nullptr)
        return nullptr;
    const uint32_t layer = owner->GetLayer();
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. With
    // layerMask 5 (bits 0 and 2), layer 2 passes and layer 1 is rejected.
    if (layer >= 32 || (static_cast<uint32_t>(layerMask) & (1u << layer)) == 0)
        return nullptr;
    const float depth = ColliderDepth(*collider);
    // Both limits are inclusive, so a collider lying exactly at minDepth or maxDepth is kept.
    if (depth < minDepth || depth > maxDepth)
        return nullptr;
    return collider;
}

// Gathers at most one hit per collider into the caller's list, which may already hold Linecast's
// start overlaps. Box2D does not report fixtures in order of distance, so Linecast sorts after the
// cast. The list is held by reference and must outlive the query.
class Raycast2DQuery final : public Box2D::RayCastCallback
{
public:
    Raycast2DQuery(int32_t layerMask, float minDepth, float maxDepth, const Vector2f& start, const Vector2f& end,
                   std::vector<RaycastHit2D>& results)
        : m_LayerMask(layerMask), m_MinDepth(minDepth), m_MaxDepth(maxDepth), m_Start(start), m_End(end),
          m_Results(results)
    {
    }

    float ReportFixture(Box2D::Fixture* fixture, const Box2D::Vec2& point, const Box2D::Vec2& normal,
                        float fraction) override
    {
        Collider2D* collider = FilterQueryFixture(fixture, m_LayerMask, m_MinDepth, m_MaxDepth);
        // Returning -1 makes Box2D ignore this fixture and go on with the ray unclipped, so a
        // filtered collider does not hide those behind it.
        if (collider == nullptr)
            return -1.0F;
        RaycastHit2D hit;
        hit.centroid = hit.point = FromBox2D(point);
        hit.normal = FromBox2D(normal);
        const Vector2f offset = hit.point - m_Start;
        hit.distance = fraction > 0.0F ? std::sqrt(Dot(offset, offset)) : 0.0F;
        hit.fraction = fraction;
        hit.collider = collider;
        for (RaycastHit2D& existing : m_Results)
        {
            if (existing.collider != collider)
                continue;
            // A collider with several fixtures keeps its nearest hit: fractions 0.6 and then 0.4
            // leave one hit at 0.4. A start overlap has fraction 0, so a later boundary hit of the
            // same collider does not replace it.
            if (fraction < existing.fraction)
                existing = hit;
            return 1.0F;
        }
        m_Results.push_back(hit);
        // Never shorten the ray: every collider along the whole segment is wanted.
        return 1.0F;
    }

private:
    int32_t m_LayerMask;
    float m_MinDepth;
    float m_MaxDepth;
    Vector2f m_Start;
    Vector2f m_End;
    std::vector<RaycastHit2D>& m_Results;
};

// Collects the distinct colliders that contain a point. Returning true keeps the world query
// going, so overlapping colliders are all gathered instead of just the first.
class OverlapPointQuery2D final : public Box2D::QueryCallback
{
public:
    OverlapPointQuery2D(const Vector2f& point, int32_t layerMask, float minDepth, float maxDepth,
                        std::vector<Collider2D*>& results)
        : m_Point(point), m_LayerMask(layerMask), m_MinDepth(minDepth), m_MaxDepth(maxDepth), m_Results(results)
    {
    }

    bool ReportFixture(Box2D::Fixture* fixture) override
    {
        Collider2D* collider = FilterQueryFixture(fixture, m_LayerMask, m_MinDepth, m_MaxDepth);
        // Only colliders that already passed the point test are in the list, so another fixture of
        // a collider that missed is still tested.
        if (collider == nullptr || std::find(m_Results.begin(), m_Results.end(), collider) != m_Results.end())
            return true;
        // The world query matches bounding boxes only; this test decides against the real shape.
        if (Box2D::FixtureTestPoint(fixture, ToBox2D(m_Point)))
            m_Results.push_back(collider);
        return true;
    }

private:
    Vector2f m_Point;
    int32_t m_LayerMask;
    float m_MinDepth;
    float m_MaxDepth;
    std::vector<Collider2D*>& m_Results;
};

// (3, 4) becomes (0.6, 0.8). A zero vector is returned unchanged, which avoids dividing by zero.
Vector2f NormalizedOrZero(const Vector2f& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0F ? v * (1.0F / length) : v;
}

// Copies the first hits that fit and drops the rest, so the source must already be in order of
// preference. A negative capacity counts as 0.
int CopyHits(const std::vector<RaycastHit2D>& source, RaycastHit2D* hits, int capacity)
{
    const int count = std::min(static_cast<int>(source.size()), std::max(capacity, 0));
    std::copy(source.begin(), source.begin() + count, hits);
    return count;
}
} // namespace

// Puts colliders containing the start first, then merges in the boundary hits of the cast and
// sorts by fraction. Without a world the list comes back empty.
int Physics2DManager::Linecast(const Vector2f& start, const Vector2f& end, int32_t layerMask, float minDepth,
                               float maxDepth, std::vector<RaycastHit2D>& results)
{
    results.clear();
    Box2D::World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return 0;
    NormalizeDepthRange(minDepth, maxDepth);
    const Vector2f delta = end - start;
    const float lengthSquared = Dot(delta, delta);

    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    if (settings == nullptr || settings->GetRaycastsStartInColliders())
    {
        std::vector<Collider2D*> inside;
        OverlapPoint(start, layerMask, minDepth, maxDepth, inside);
        // A start overlap has no surface normal, so it gets the unit vector against the cast: from
        // (0, 0) to (4, 0) that is (-1, 0). For a segment without length it is zero. Distance and
        // fraction keep their default of 0.
        const Vector2f backwards =
            lengthSquared > kDegenerateSegment ? (start - end) * (1.0F / std::sqrt(lengthSquared)) : Vector2f();
        for (Collider2D* collider : inside)
        {
            RaycastHit2D hit;
            hit.centroid = hit.point = start;
            hit.normal = backwards;
            hit.collider = collider;
            results.push_back(hit);
        }
    }

    // A segment without usable length has no direction to cast along, so only the start overlaps
    // are returned.
    if (lengthSquared > kDegenerateSegment)
    {
        Raycast2DQuery query(layerMask, minDepth, maxDepth, start, end, results);
        Box2D::WorldRayCast(world, query, ToBox2D(start), ToBox2D(end));
        std::sort(results.begin(), results.end(),
                  [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
    }
    return static_cast<int>(results.size());
}

// Turns the ray into a segment for Linecast. A zero direction makes the end equal the origin,
// which leaves just the start overlaps.
int Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance,
                                 int32_t layerMask, float minDepth, float maxDepth, std::vector<RaycastHit2D>& results)
{
    const Vector2f unit = NormalizedOrZero(direction);
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    const float length = infinite ? kInfiniteRayLength : distance;
    Vector2f end = origin + unit * length;
    const Vector2f travel = end - origin;
    // A finite but huge distance such as 1e30 overflows when squared, so the end is pulled back to
    // the substitute length.
    if (!std::isfinite(std::sqrt(Dot(travel, travel))))
        end = origin + unit * kInfiniteRayLength;
    const int count = Linecast(origin, end, layerMask, minDepth, maxDepth, results);
    // There is no cast length to be a fraction of, so the fraction becomes the distance: 0.00025
    // of 100000 gives 25.
    if (infinite)
        for (RaycastHit2D& hit : results)
            hit.fraction *= kInfiniteRayLength;
    return count;
}

int Physics2DManager::RaycastNonAlloc(const Vector2f& origin, const Vector2f& direction, float distance,
                                      int32_t layerMask, float minDepth, float maxDepth, RaycastHit2D* hits,
                                      int capacity)
{
    std::vector<RaycastHit2D> found;
    RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth, found);
    // The hits are sorted by fraction, so a short buffer keeps the nearest ones.
    return CopyHits(found, hits, capacity);
}

// Casts the ray's xy projection to find candidates, then intersects the ray with each candidate's
// z plane and tests the crossing point. For example, from z = -10 along (0, 0.6, 0.8), a collider
// at z = 0 gives t = 10 / 0.8 = 12.5 and is tested at 7.5 units further in y.
int Physics2DManager::GetRayIntersection(const Ray2DQuery& ray, float distance, int32_t layerMask,
                                         std::vector<RaycastHit2D>& results)
{
    results.clear();
    Vector3f direction = ray.direction;
    const float length = Magnitude(direction);
    if (length > 0.0F)
        direction = direction * (1.0F / length);
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    const float d = infinite ? kInfiniteRayLength : distance;
    const float z0 = ray.origin.z;
    const float z1 = ray.origin.z + d * direction.z;
    // A ray that hardly changes depth crosses no collider plane. A zero direction also ends here.
    if (std::fabs(z0 - z1) < 1e-6F)
        return 0;

    std::vector<RaycastHit2D> hits;
    // The z travelled by the ray serves as the depth range, so colliders before its start or
    // beyond its end are filtered out here.
    Linecast(Vector2f(ray.origin.x, ray.origin.y),
             Vector2f(ray.origin.x + d * direction.x, ray.origin.y + d * direction.y), layerMask, z0, z1, hits);
    // The nearest layer along the ray first.
    const bool towardsPositive = z1 > z0;
    std::sort(hits.begin(), hits.end(), [towardsPositive](const RaycastHit2D& a, const RaycastHit2D& b) {
        const float za = ColliderDepth(*a.collider);
        const float zb = ColliderDepth(*b.collider);
        return towardsPositive ? za < zb : za > zb;
    });

    for (RaycastHit2D hit : hits)
    {
        const float zc = ColliderDepth(*hit.collider);
        // The plane z = zc: no hit when parallel or at or behind the origin.
        if (std::fabs(direction.z) < 1e-6F)
            continue;
        const float t = (zc - ray.origin.z) / direction.z;
        if (!(t > 0.0F))
            continue;
        const Vector3f p = ray.origin + direction * t;
        // The projection touching a collider does not mean the ray meets it at that collider's
        // depth, so the crossing point itself is tested.
        if (!hit.collider->OverlapPoint(Vector2f(p.x, p.y)))
            continue;
        hit.point = Vector2f(p.x, p.y);
        // The distance along the ray, and the fraction of the cast length.
        hit.distance = t;
        // With distance 20, t = 12.5 gives 0.625; an infinite ray reports t itself, as RaycastAll
        // does.
        hit.fraction = infinite ? t : t / distance;
        results.push_back(hit);
    }
    return static_cast<int>(results.size());
}

int Physics2DManager::GetRayIntersectionNonAlloc(const Ray2DQuery& ray, float distance, int32_t layerMask,
                                                 RaycastHit2D* hits, int capacity)
{
    if (capacity <= 0)
        return 0;
    std::vector<RaycastHit2D> found;
    GetRayIntersection(ray, distance, layerMask, found);
    return CopyHits(found, hits, capacity);
}

// Results are sorted by ascending z; the order of colliders at equal depth is unspecified.
int Physics2DManager::OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth, float maxDepth,
                                   std::vector<Collider2D*>& results)
{
    results.clear();
    Box2D::World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return 0;
    NormalizeDepthRange(minDepth, maxDepth);
    OverlapPointQuery2D query(point, layerMask, minDepth, maxDepth, results);
    // Both corners are the same point, so the box has no size and finds fixtures whose bounds
    // contain it.
    Box2D::WorldQueryAABB(world, query, ToBox2D(point), ToBox2D(point));
    std::sort(results.begin(), results.end(),
              [](const Collider2D* a, const Collider2D* b) { return ColliderDepth(*a) < ColliderDepth(*b); });
    return static_cast<int>(results.size());
}
