/*
 * Answers ray, overlap and sweep queries on a scene in two phases. The broadphase first gives the
 * collision objects near the query, which are expanded into kit shapes and filtered by type and
 * group; each remaining shape is then tested on its own with Bullet's narrow tests, except where a
 * query settles for bounding boxes. The Scene methods check their input, lease buffers from the
 * scene's QueryScratch and call the SceneQuery helpers. Different stages use different buffers, so
 * an outer list isn't overwritten while an inner stage fills its own.
 */
#include "platform/physicskit/detail/SceneQuery.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "foundation/Logging/LogAssert.h"
#include "platform/physicskit/Actor.h"
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/Shape.h"
#include "platform/physicskit/TriangleMesh.h"
#include "platform/physicskit/detail/BulletConvert.h"
#include "platform/physicskit/detail/DeferredBroadphase.h"
#include "platform/physicskit/detail/QueryScratch.h"
#include "platform/physicskit/detail/SceneFilter.h"

namespace PhysicsKit::detail
{
namespace
{

// Only gathers object pointers during the tree walk; filters and shape tests run afterwards on the
// finished list.
struct QueryAabbCollector final : btBroadphaseAabbCallback
{
    std::vector<const btCollisionObject*>& objects;
    explicit QueryAabbCollector(std::vector<const btCollisionObject*>& out) : objects(out) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct QueryRayCollector final : btBroadphaseRayCallback
{
    std::vector<const btCollisionObject*>& objects;
    explicit QueryRayCollector(std::vector<const btCollisionObject*>& out) : objects(out) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

struct QueryClosestRay final : btCollisionWorld::ClosestRayResultCallback
{
    int triangleIndex = -1;
    QueryClosestRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // Stored along with every reported result, and reset to -1 when there is no triangle, so
        // the index of an earlier hit can't linger beside a later one.
        triangleIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

struct QueryOverlap final : btCollisionWorld::ContactResultCallback
{
    bool hit = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                             int) override
    {
        // Bullet can report points that are still apart, with a positive distance. Only touching
        // (0) or penetrating (negative) points count as overlap.
        if (cp.getDistance() <= 0.0f)
            hit = true;
        return 0;
    }
};

struct QueryDeepest final : btCollisionWorld::ContactResultCallback
{
    const btCollisionObject* query;
    btVector3 pushOut{0, 0, 0};
    float depth = 0.0f;
    explicit QueryDeepest(const btCollisionObject* q) : query(q) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper*, int,
                             int) override
    {
        if (-cp.getDistance() > depth)
        {
            depth = -cp.getDistance();
            // The normal points from the second object towards the first.
            pushOut = w0->getCollisionObject() == query ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
};

struct QueryClosestSweep final : btCollisionWorld::ClosestConvexResultCallback
{
    int triangleIndex = -1;
    QueryClosestSweep(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        triangleIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

// The groups argument is a bit mask indexed by the shape's group number. With groups 0b0110, group
// 1 passes and group 3 doesn't. The & 31 keeps the shift within the 32 bits, so group 33 is tested
// as group 1. raycastOnly additionally drops shapes that have raycasting disabled.
bool QueryPassesFilter(const Shape& shape, ShapesType type, uint32_t groups, bool raycastOnly)
{
    if (!((groups >> (shape.GetGroup() & 31u)) & 1u))
        return false;
    const bool dynamic = shape.GetActor().IsDynamic();
    if (dynamic ? !(static_cast<int>(type) & static_cast<int>(ShapesType::Dynamic))
                : !(static_cast<int>(type) & static_cast<int>(ShapesType::Static)))
        return false;
    return !(raycastOnly && shape.GetFlag(kShapeDisableRaycasting));
}

void QueryShapesOf(const btCollisionObject* object, ShapesType type, uint32_t groups, bool raycastOnly, std::vector<Shape*>& out)
{
    const Actor* actor = SceneFilter::ActorOf(object);
    // Cloths and objects that aren't the kit's have no actor here and add no shapes.
    if (!actor)
        return;
    // Such an object stands for a single shape, found through its collision shape. The actor's
    // other shapes must not be added here, or they would be listed again beside the body's own
    // entry.
    if (SceneFilter::IsAux(object))
    {
        Shape* shape = SceneFilter::ShapeOf(object->getCollisionShape());
        if (shape && QueryPassesFilter(*shape, type, groups, raycastOnly))
            out.push_back(shape);
        return;
    }
    for (uint32_t i = 0; i < actor->GetNbShapes(); ++i)
    {
        Shape* shape = actor->GetShape(i);
        // Trigger and non-colliding shapes have objects of their own and are found through those.
        // Taking them from the body too would report them twice.
        if (shape->GetType() != ShapeType::Wheel && !shape->GetFlag(kShapeTriggerEnable | kShapeDisableCollision) &&
            QueryPassesFilter(*shape, type, groups, raycastOnly))
            out.push_back(shape);
    }
}

// Returns u in x and v in y, the weights of b and c; the weight of a is 1 - u - v. A point halfway
// between a and b gives u = 0.5, v = 0.
btVector3 QueryBarycentric(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c)
{
    const btVector3 v0 = b - a;
    const btVector3 v1 = c - a;
    const btVector3 v2 = p - a;
    const float d00 = v0.dot(v0);
    const float d01 = v0.dot(v1);
    const float d11 = v1.dot(v1);
    const float d20 = v2.dot(v0);
    const float d21 = v2.dot(v1);
    const float denom = d00 * d11 - d01 * d01;
    // The denominator is the squared length of the edges' cross product, so it nears zero for a
    // triangle collapsed to a line or point. Such a triangle gives 0, 0 instead of a division by
    // almost nothing.
    if (std::fabs(denom) < 1e-20f)
        return btVector3(0, 0, 0);
    return btVector3((d11 * d20 - d01 * d21) / denom, (d00 * d21 - d01 * d20) / denom, 0);
}

// Bullet's btCapsuleShape lies along its local Y axis around its centre, so the pose turns Y onto
// the segment and sits at its midpoint. height receives the distance between the two end points
// without the caps, as btCapsuleShape's constructor expects. For p0 = (0,0,0) and p1 = (2,0,0) it
// is 2, with the centre at (1,0,0).
btTransform QueryCapsulePose(const Capsule& capsule, float& height)
{
    const btVector3 p0 = ToBt(capsule.p0);
    const btVector3 p1 = ToBt(capsule.p1);
    btVector3 axis = p1 - p0;
    height = axis.length();
    btQuaternion rotation = btQuaternion::getIdentity();
    // With coinciding end points there is no axis to normalise, so the rotation stays identity and
    // the capsule is in effect a sphere.
    if (height > 1e-6f)
    {
        axis /= height;
        const btVector3 up(0, 1, 0);
        // When the axis points almost straight down, the shortest arc from up has no unique
        // turning axis, so a half turn about X is given instead.
        rotation = axis.dot(up) < -0.9999f ? btQuaternion(btVector3(1, 0, 0), SIMD_PI) : shortestArcQuat(up, axis);
    }
    return btTransform(rotation, (p0 + p1) * 0.5f);
}

// extents are half sizes, as btBoxShape takes them. The collision margin is limited to half the
// smallest one so that it can't swallow a thin box: 0.05 gives a margin of 0.025, while 0.5 keeps
// 0.04.
std::unique_ptr<btBoxShape> QueryBox(const Box& box)
{
    auto shape = std::make_unique<btBoxShape>(ToBt(box.extents));
    const float smallest = std::min(box.extents.x, std::min(box.extents.y, box.extents.z));
    shape->setMargin(std::max(0.0f, std::min(0.04f, smallest * 0.5f)));
    return shape;
}

} // namespace

uint32_t SceneQuery::IdOf(const Shape& shape)
{
    return shape.m_Id;
}

// Shortens a ray to where it leaves the bounds of everything in the broadphase, so that a huge
// maxDist doesn't ruin the precision of hit fractions. Returns the new length from the ray's
// origin, or -1 when the ray misses the bounds. With bounds of 0 to 10 on x, grown to -1 to 11, a
// ray from x = -5 along +x enters at 4 and leaves at 16, so 16 is returned if maxDist is larger.
float SceneQuery::ClipRay(Scene& scene, const Ray& ray, float maxDist)
{
    btVector3 lo;
    btVector3 hi;
    scene.SettleRoot();
    scene.m_Broadphase->getBroadphaseAabb(lo, hi);
    lo -= btVector3(1, 1, 1);
    hi += btVector3(1, 1, 1);
    float tmin = 0.0f;
    float tmax = maxDist;
    const btVector3 o = ToBt(ray.origin);
    const btVector3 d = ToBt(ray.dir);
    for (int i = 0; i < 3; ++i)
    {
        // A ray parallel to this pair of planes can't be divided by its direction. It either lies
        // between them, and the axis sets no limit, or misses altogether.
        if (std::fabs(d[i]) < 1e-12f)
        {
            if (o[i] < lo[i] || o[i] > hi[i])
                return -1.0f;
            continue;
        }
        float t0 = (lo[i] - o[i]) / d[i];
        float t1 = (hi[i] - o[i]) / d[i];
        if (t0 > t1)
            std::swap(t0, t1);
        tmin = std::max(tmin, t0);
        tmax = std::min(tmax, t1);
        // The spans inside the three pairs of planes must share a stretch; once the latest entry
        // is past the earliest exit, the ray misses the box.
        if (tmin > tmax)
            return -1.0f;
    }
    return tmax;
}

// Appends to out without clearing it, so callers empty their list first. The broadphase box covers
// a whole object, which for an actor with several shapes can be far larger than the one shape near
// the query; hence each shape's own box is tested again at the end.
void SceneQuery::Candidates(Scene& scene, const btVector3& lo, const btVector3& hi, ShapesType type, uint32_t groups,
                            bool raycastOnly, std::vector<Shape*>& out)
{
    // Must come before the broadphase test, which reads the stored boxes rather than the poses.
    scene.RefreshAabbsForQuery();
    ScratchLease<BoxTraversal> lease(ScratchOf(scene).box);
    std::vector<const btCollisionObject*>& objects = lease.Get().objects;
    objects.clear();
    QueryAabbCollector collector(objects);
    scene.m_Broadphase->aabbTest(lo, hi, collector);
    std::vector<Shape*>& shapes = lease.Get().shapes;
    shapes.clear();
    for (const btCollisionObject* object : objects)
        QueryShapesOf(object, type, groups, raycastOnly, shapes);
    for (Shape* shape : shapes)
    {
        btVector3 slo;
        btVector3 shi;
        shape->m_BtShape->getAabb(ToBt(shape->GetGlobalPose()), slo, shi);
        if (TestAabbAgainstAabb2(lo, hi, slo, shi))
            out.push_back(shape);
    }
}

namespace
{
// Hands the broadphase's leaves to the ray collector, as the broadphase's own ray test does.
struct QueryRayLeaves final : btDbvt::ICollide
{
    btBroadphaseRayCallback& callback;
    explicit QueryRayLeaves(btBroadphaseRayCallback& rayCallback) : callback(rayCallback) {}
    void Process(const btDbvtNode* leaf) override
    {
        callback.process(static_cast<const btBroadphaseProxy*>(leaf->data));
    }
};
} // namespace

QueryScratch& SceneQuery::ScratchOf(Scene& scene)
{
    return *scene.m_QueryScratch;
}

// Collects the shapes of every object whose broadphase box the segment crosses. Unlike Candidates
// it doesn't test each shape's own box, so the list can hold shapes the ray misses; RaycastShape
// decides. Shapes with raycasting disabled are always left out, and out is appended to.
void SceneQuery::RayCandidates(Scene& scene, const btVector3& from, const btVector3& to, ShapesType type, uint32_t groups,
                               std::vector<Shape*>& out)
{
    scene.RefreshAabbsForQuery();
    ScratchLease<RayTraversal> lease(ScratchOf(scene).traversal);
    RayTraversal& traversal = lease.Get();
    std::vector<const btCollisionObject*>& objects = traversal.objects;
    objects.clear();
    QueryRayCollector collector(objects);
    btVector3 dir = to - from;
    const float length = dir.length();
    // A segment of no length has no direction to normalise and yields no candidates.
    if (length <= 0.0f)
        return;
    dir /= length;
    for (int i = 0; i < 3; ++i)
    {
        // The box test multiplies by the inverse direction, and a zero component gets a very large
        // number in place of a division by zero. The signs tell the test which corner of a box the
        // ray meets first on each axis.
        collector.m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
        collector.m_signs[i] = collector.m_rayDirectionInverse[i] < 0.0f;
    }
    collector.m_lambda_max = length;
    // The broadphase's own ray test walks its two trees with a stack it builds on every call
    // in a thread-safe Bullet; the same walk here keeps its stack.
    const btVector3 zero(0.0f, 0.0f, 0.0f);
    QueryRayLeaves leaves(collector);
    auto& broadphase = static_cast<DeferredBroadphase&>(*scene.m_Broadphase);
    // Has to precede the walk, because the loop below reads the trees directly instead of going
    // through the broadphase's own ray test.
    broadphase.Settle();
    for (btDbvt& tree : broadphase.m_sets)
        tree.rayTestInternal(tree.m_root, from, to, collector.m_rayDirectionInverse, collector.m_signs,
                             collector.m_lambda_max, zero, zero, traversal.stack, leaves);
    for (const btCollisionObject* object : objects)
        QueryShapesOf(object, type, groups, true, out);
}

// Tests one shape at its current global pose and fills hit only on success. Distances are right
// only for a unit direction, since the end point is the direction times the length. The negated
// comparison also turns away a NaN distance.
bool SceneQuery::RaycastShape(const Shape& shape, const Ray& ray, float maxDist, RaycastHit& hit)
{
    if (!(maxDist > 0.0f))
        return false;
    float length = maxDist;
    // An effectively unlimited ray would put the end point beyond what float arithmetic can
    // handle, so it is first cut to the scene's bounds. The -1 of a miss becomes length 0.
    if (length >= kMaxReal * 0.5f)
        length = std::max(0.0f, ClipRay(shape.GetActor().GetScene(), ray, maxDist));
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = from + ToBt(ray.dir) * length;
    const btTransform pose = ToBt(shape.GetGlobalPose());
    QueryClosestRay callback(from, to);
    const btCollisionObject* object = shape.m_Aux ? shape.m_Aux : static_cast<const btCollisionObject*>(shape.GetActor().m_Body);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                                    const_cast<btCollisionObject*>(object), shape.m_BtShape, pose, callback);
    if (!callback.hasHit())
        return false;
    hit.shape = const_cast<Shape*>(&shape);
    hit.worldImpact = FromBt(callback.m_hitPointWorld);
    hit.worldNormal = FromBt(callback.m_hitNormalWorld.normalized());
    // The fraction runs over the segment actually cast, so it is scaled by length and not by
    // maxDist: 0.25 of a ray cut to 20 is a distance of 5.
    hit.distance = callback.m_closestHitFraction * length;
    hit.faceID = 0;
    hit.u = hit.v = 0.0f;
    if (shape.GetType() == ShapeType::TriangleMesh && callback.triangleIndex >= 0)
    {
        const TriangleMesh* mesh = shape.GetTriangleMesh();
        const uint32_t t = static_cast<uint32_t>(callback.triangleIndex);
        if (t < mesh->GetTriangleCount())
        {
            const float* v = mesh->GetVertices();
            const uint32_t* idx = mesh->GetIndices() + size_t(t) * 3;
            // The vertices are moved to world space because the hit point is in world space; the
            // weights need all four points in one frame.
            const auto vertex = [&](uint32_t i) { return pose * btVector3(v[i * 3], v[i * 3 + 1], v[i * 3 + 2]); };
            const btVector3 uv = QueryBarycentric(callback.m_hitPointWorld, vertex(idx[0]), vertex(idx[1]), vertex(idx[2]));
            hit.faceID = t;
            hit.u = uv.x();
            hit.v = uv.y();
        }
    }
    return true;
}

// Uses two temporary collision objects rather than the actor's body, so that only this shape takes
// part and not the others of its actor. The shapes are borrowed: query has to outlive the call
// only.
bool SceneQuery::ShapeOverlaps(const Shape& shape, const btCollisionShape& query, const btTransform& queryPose)
{
    btCollisionObject queryObject;
    queryObject.setCollisionShape(const_cast<btCollisionShape*>(&query));
    queryObject.setWorldTransform(queryPose);
    btCollisionObject shapeObject;
    shapeObject.setCollisionShape(shape.m_BtShape);
    shapeObject.setWorldTransform(ToBt(shape.GetGlobalPose()));
    QueryOverlap callback;
    shape.GetActor().GetScene().m_World->contactPairTest(&queryObject, &shapeObject, callback);
    return callback.hit;
}

bool SceneQuery::Penetration(const Shape& shape, const btCollisionShape& query, const btTransform& queryPose, btVector3& pushOut,
                             float& depth)
{
    btCollisionObject queryObject;
    queryObject.setCollisionShape(const_cast<btCollisionShape*>(&query));
    queryObject.setWorldTransform(queryPose);
    btCollisionObject shapeObject;
    shapeObject.setCollisionShape(shape.m_BtShape);
    shapeObject.setWorldTransform(ToBt(shape.GetGlobalPose()));
    QueryDeepest callback(&queryObject);
    shape.GetActor().GetScene().m_World->contactPairTest(&queryObject, &shapeObject, callback);
    // Touching without depth isn't penetration, and a normal near zero can't be normalised. In
    // both cases pushOut and depth are left unchanged.
    if (!(callback.depth > 0.0f) || callback.pushOut.length2() < 1e-12f)
        return false;
    pushOut = callback.pushOut.normalized();
    depth = callback.depth;
    return true;
}

bool SceneQuery::ShapeOverlapsSphere(const Shape& shape, const Sphere& sphere)
{
    btSphereShape query(sphere.radius);
    return ShapeOverlaps(shape, query, btTransform(btQuaternion::getIdentity(), ToBt(sphere.center)));
}

// Moves cast from one pose to the other against a single shape. hit.t is the fraction of the
// motion, not a distance: with a motion of 8 units, t = 0.25 means contact after 2.
bool SceneQuery::SweepShape(const Shape& shape, const btConvexShape& cast, const btTransform& from, const btTransform& to, SweepHit& hit)
{
    QueryClosestSweep callback(from.getOrigin(), to.getOrigin());
    const btCollisionObject* object = shape.m_Aux ? shape.m_Aux : static_cast<const btCollisionObject*>(shape.GetActor().m_Body);
    btCollisionWorld::objectQuerySingle(&cast, from, to, const_cast<btCollisionObject*>(object), shape.m_BtShape,
                                        ToBt(shape.GetGlobalPose()), callback, 0.0f);
    if (!callback.hasHit())
        return false;
    hit.hitShape = const_cast<Shape*>(&shape);
    hit.point = FromBt(callback.m_hitPointWorld);
    hit.normal = FromBt(callback.m_hitNormalWorld.normalized());
    hit.t = callback.m_closestHitFraction;
    hit.faceID = shape.GetType() == ShapeType::TriangleMesh && callback.triangleIndex >= 0 ? static_cast<uint32_t>(callback.triangleIndex) : 0u;
    return true;
}

} // namespace PhysicsKit::detail

namespace PhysicsKit
{

using detail::SceneQuery;
using detail::ToBt;

namespace
{

// The squared length may differ from 1 by less than 0.001, which allows for rounding in a
// normalised direction but rejects an unscaled or zero one. A NaN distance fails the last
// comparison.
bool QueryValidRay(const Ray& ray, float maxDist)
{
    return ray.origin.IsFinite() && ray.dir.IsFinite() && std::fabs(ray.dir.Dot(ray.dir) - 1.0f) < 1e-3f && maxDist > 0.0f;
}

// Calls visit for each shape the ray hits, with at most one hit per shape, until visit returns
// false. The hits come in candidate order, not by distance, so a caller that needs the nearest
// must compare or sort. The ray is clipped once and the same length is used for finding candidates
// and for testing them.
template <typename Visit>
void QueryForEachRayHit(Scene& scene, const Ray& ray, ShapesType type, uint32_t groups, float maxDist, Visit visit)
{
    const float length = SceneQuery::ClipRay(scene, ray, maxDist);
    if (length < 0.0f)
        return;
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = from + ToBt(ray.dir) * length;
    detail::ScratchLease<std::vector<Shape*>> lease(SceneQuery::ScratchOf(scene).rayShapes);
    std::vector<Shape*>& shapes = lease.Get();
    shapes.clear();
    SceneQuery::RayCandidates(scene, from, to, type, groups, shapes);
    for (Shape* shape : shapes)
    {
        RaycastHit hit;
        if (SceneQuery::RaycastShape(*shape, ray, length, hit) && !visit(hit))
            return;
    }
}

// Equal distances are settled by the shape's id, so hits on coinciding surfaces come in the same
// order however the broadphase lists them.
bool QueryHitBefore(const RaycastHit& a, const RaycastHit& b)
{
    if (a.distance != b.distance)
        return a.distance < b.distance;
    return SceneQuery::IdOf(*a.shape) < SceneQuery::IdOf(*b.shape);
}

} // namespace

bool Scene::RaycastClosestShape(const Ray& ray, ShapesType type, RaycastHit& hit, uint32_t groups, float maxDist)
{
    ZZ_FAIL_COND_V(!QueryValidRay(ray, maxDist), false, "Scene::RaycastClosestShape: give a finite origin, a unit direction and a positive distance");
    bool found = false;
    QueryForEachRayHit(*this, ray, type, groups, maxDist, [&](const RaycastHit& candidate) {
        if (!found || QueryHitBefore(candidate, hit))
        {
            hit = candidate;
            found = true;
        }
        // The walk has to go on after a hit, since a nearer one may still follow.
        return true;
    });
    return found;
}

bool Scene::RaycastAnyShape(const Ray& ray, ShapesType type, uint32_t groups, float maxDist)
{
    ZZ_FAIL_COND_V(!QueryValidRay(ray, maxDist), false, "Scene::RaycastAnyShape: give a finite origin, a unit direction and a positive distance");
    bool found = false;
    QueryForEachRayHit(*this, ray, type, groups, maxDist, [&](const RaycastHit&) {
        found = true;
        // One hit answers the question, so the walk ends here.
        return false;
    });
    return found;
}

uint32_t Scene::RaycastAllShapes(const Ray& ray, ShapesType type, std::vector<RaycastHit>& hits, uint32_t groups, float maxDist)
{
    // Cleared before the check so that a rejected ray doesn't leave old hits in the caller's list.
    hits.clear();
    ZZ_FAIL_COND_V(!QueryValidRay(ray, maxDist), 0u, "Scene::RaycastAllShapes: give a finite origin, a unit direction and a positive distance");
    QueryForEachRayHit(*this, ray, type, groups, maxDist, [&](const RaycastHit& hit) {
        hits.push_back(hit);
        return true;
    });
    std::sort(hits.begin(), hits.end(), QueryHitBefore);
    return static_cast<uint32_t>(hits.size());
}

// Gathers and sorts all hits before the first is reported, so the report gets them nearest first.
// The result counts the hits handed over, including the one at which OnHit returned false. The
// buffer stays leased during the callbacks; a query made from OnHit therefore works on another
// list and can't disturb this loop.
uint32_t Scene::RaycastAllShapes(const Ray& ray, ShapesType type, RaycastReport& report, uint32_t groups, float maxDist)
{
    detail::ScratchLease<std::vector<RaycastHit>> lease(SceneQuery::ScratchOf(*this).rayHits);
    std::vector<RaycastHit>& hits = lease.Get();
    RaycastAllShapes(ray, type, hits, groups, maxDist);
    uint32_t reported = 0;
    for (const RaycastHit& hit : hits)
    {
        ++reported;
        if (!report.OnHit(hit))
            break;
    }
    return reported;
}

// Without accurate, a shape counts as soon as its bounding box meets the box around the sphere, so
// one near a corner of that box may be listed though the sphere doesn't reach it. A radius of 0 is
// accepted, a negative or NaN one is not.
uint32_t Scene::OverlapSphereShapes(const Sphere& sphere, ShapesType type, std::vector<Shape*>& out, uint32_t groups, bool accurate)
{
    out.clear();
    ZZ_FAIL_COND_V(!sphere.center.IsFinite() || !(sphere.radius >= 0.0f), 0u, "Scene::OverlapSphereShapes: the sphere must be finite");
    const btVector3 c = ToBt(sphere.center);
    const btVector3 r(sphere.radius, sphere.radius, sphere.radius);
    detail::ScratchLease<std::vector<Shape*>> lease(SceneQuery::ScratchOf(*this).boxCandidates);
    std::vector<Shape*>& candidates = lease.Get();
    candidates.clear();
    SceneQuery::Candidates(*this, c - r, c + r, type, groups, false, candidates);
    for (Shape* shape : candidates)
        if (!accurate || SceneQuery::ShapeOverlapsSphere(*shape, sphere))
            out.push_back(shape);
    return static_cast<uint32_t>(out.size());
}

// Hands the shapes over in runs of at most kShapeReportBatch, the last one holding the rest. No
// overlap means no OnEvent call. A batch at which the report stops is still counted in the result.
// The pointer given to OnEvent lies in a leased buffer and is good only during the call.
uint32_t Scene::OverlapSphereShapes(const Sphere& sphere, ShapesType type, ShapeEntityReport& report, uint32_t groups,
                                    bool accurate)
{
    detail::ScratchLease<std::vector<Shape*>> lease(SceneQuery::ScratchOf(*this).reportedShapes);
    std::vector<Shape*>& shapes = lease.Get();
    const uint32_t count = OverlapSphereShapes(sphere, type, shapes, groups, accurate);
    uint32_t reported = 0;
    while (reported < count)
    {
        const uint32_t batch = std::min(kShapeReportBatch, count - reported);
        const bool more = report.OnEvent(batch, shapes.data() + reported);
        reported += batch;
        if (!more)
            break;
    }
    return reported;
}

uint32_t Scene::OverlapOBBShapes(const Box& box, ShapesType type, std::vector<Shape*>& out, uint32_t groups)
{
    out.clear();
    ZZ_FAIL_COND_V(!box.center.IsFinite() || !box.extents.IsFinite(), 0u, "Scene::OverlapOBBShapes: the box must be finite");
    std::unique_ptr<btBoxShape> shape = detail::QueryBox(box);
    const btTransform pose(ToBt(detail::Normalized(box.rot)), ToBt(box.center));
    btVector3 lo;
    btVector3 hi;
    // The bounds are taken from the posed Bullet shape, so they cover the turned box and its
    // margin; the plain extents would miss the corners of a rotated box.
    shape->getAabb(pose, lo, hi);
    detail::ScratchLease<std::vector<Shape*>> lease(SceneQuery::ScratchOf(*this).boxCandidates);
    std::vector<Shape*>& candidates = lease.Get();
    candidates.clear();
    SceneQuery::Candidates(*this, lo, hi, type, groups, false, candidates);
    for (Shape* candidate : candidates)
        if (SceneQuery::ShapeOverlaps(*candidate, *shape, pose))
            out.push_back(candidate);
    return static_cast<uint32_t>(out.size());
}

uint32_t Scene::OverlapCapsuleShapes(const Capsule& capsule, ShapesType type, std::vector<Shape*>& out, uint32_t groups)
{
    out.clear();
    ZZ_FAIL_COND_V(!capsule.p0.IsFinite() || !capsule.p1.IsFinite() || !(capsule.radius > 0.0f), 0u,
                   "Scene::OverlapCapsuleShapes: the capsule must be finite with a positive radius");
    float height = 0.0f;
    const btTransform pose = detail::QueryCapsulePose(capsule, height);
    btCapsuleShape shape(capsule.radius, height);
    btVector3 lo;
    btVector3 hi;
    shape.getAabb(pose, lo, hi);
    detail::ScratchLease<std::vector<Shape*>> lease(SceneQuery::ScratchOf(*this).boxCandidates);
    std::vector<Shape*>& candidates = lease.Get();
    candidates.clear();
    SceneQuery::Candidates(*this, lo, hi, type, groups, false, candidates);
    for (Shape* candidate : candidates)
        if (SceneQuery::ShapeOverlaps(*candidate, shape, pose))
            out.push_back(candidate);
    return static_cast<uint32_t>(out.size());
}

// Works on bounding boxes alone, with no exact shape test. At most maxShapes entries are written
// and the result counts those, not all that were found: 10 candidates with room for 4 return 4, in
// broadphase order, so the caller can't tell that more existed.
uint32_t Scene::OverlapAABBShapes(const Bounds3& bounds, ShapesType type, uint32_t maxShapes, Shape** out, uint32_t groups)
{
    ZZ_FAIL_COND_V(!bounds.min.IsFinite() || !bounds.max.IsFinite(), 0u, "Scene::OverlapAABBShapes: the bounds must be finite");
    detail::ScratchLease<std::vector<Shape*>> lease(SceneQuery::ScratchOf(*this).boxCandidates);
    std::vector<Shape*>& candidates = lease.Get();
    candidates.clear();
    SceneQuery::Candidates(*this, ToBt(bounds.min), ToBt(bounds.max), type, groups, false, candidates);
    const uint32_t count = std::min<uint32_t>(maxShapes, static_cast<uint32_t>(candidates.size()));
    for (uint32_t i = 0; i < count; ++i)
        out[i] = candidates[i];
    return count;
}

// Uses the exact sphere test, not just the boxes. Rejected input counts no shapes and so gives
// false, as in the two checks that follow.
bool Scene::CheckOverlapSphere(const Sphere& sphere, ShapesType type, uint32_t groups)
{
    std::vector<Shape*> shapes;
    return OverlapSphereShapes(sphere, type, shapes, groups, true) > 0;
}

bool Scene::CheckOverlapOBB(const Box& box, ShapesType type, uint32_t groups)
{
    std::vector<Shape*> shapes;
    return OverlapOBBShapes(box, type, shapes, groups) > 0;
}

bool Scene::CheckOverlapCapsule(const Capsule& capsule, ShapesType type, uint32_t groups)
{
    std::vector<Shape*> shapes;
    return OverlapCapsuleShapes(capsule, type, shapes, groups) > 0;
}

namespace
{

// Sweeps a convex shape along motion without turning it and writes the earliest hits, at most one
// per shape. Candidates are looked up with raycastOnly set, so shapes with raycasting disabled are
// skipped by sweeps as well, unlike in the overlap queries.
uint32_t QuerySweep(Scene& scene, const btConvexShape& cast, const btTransform& from, const Vec3& motion, ShapesType type,
                    uint32_t maxHits, SweepHit* hits, uint32_t groups)
{
    const btTransform to(from.getRotation(), from.getOrigin() + ToBt(motion));
    btVector3 lo0, hi0, lo1, hi1;
    cast.getAabb(from, lo0, hi0);
    cast.getAabb(to, lo1, hi1);
    // The box around the start and end boxes also covers everything between them, since the path
    // is straight and the rotation fixed.
    lo0.setMin(lo1);
    hi0.setMax(hi1);
    detail::ScratchLease<std::vector<Shape*>> lease(SceneQuery::ScratchOf(scene).boxCandidates);
    std::vector<Shape*>& candidates = lease.Get();
    candidates.clear();
    SceneQuery::Candidates(scene, lo0, hi0, type, groups, true, candidates);
    std::vector<SweepHit> found;
    for (Shape* shape : candidates)
    {
        SweepHit hit;
        if (SceneQuery::SweepShape(*shape, cast, from, to, hit))
            found.push_back(hit);
    }
    // Sorting comes before the cut to maxHits so that the nearest hits survive: fractions 0.7, 0.2
    // and 0.5 with room for two give 0.2 and 0.5. Ties go to the lower id.
    std::sort(found.begin(), found.end(), [](const SweepHit& a, const SweepHit& b) {
        return a.t != b.t ? a.t < b.t : SceneQuery::IdOf(*a.hitShape) < SceneQuery::IdOf(*b.hitShape);
    });
    const uint32_t count = std::min<uint32_t>(maxHits, static_cast<uint32_t>(found.size()));
    for (uint32_t i = 0; i < count; ++i)
        hits[i] = found[i];
    return count;
}

} // namespace

// Coinciding end points are allowed and sweep a sphere, but the radius must be above 0. hits needs
// room for maxHits entries.
uint32_t Scene::LinearCapsuleSweep(const Capsule& capsule, const Vec3& motion, ShapesType type, uint32_t maxHits, SweepHit* hits,
                                   uint32_t groups)
{
    ZZ_FAIL_COND_V(!capsule.p0.IsFinite() || !capsule.p1.IsFinite() || !(capsule.radius > 0.0f) || !motion.IsFinite(), 0u,
                   "Scene::LinearCapsuleSweep: the capsule and the motion must be finite, the radius positive");
    float height = 0.0f;
    const btTransform pose = detail::QueryCapsulePose(capsule, height);
    btCapsuleShape shape(capsule.radius, height);
    return QuerySweep(*this, shape, pose, motion, type, maxHits, hits, groups);
}

uint32_t Scene::LinearOBBSweep(const Box& box, const Vec3& motion, ShapesType type, uint32_t maxHits, SweepHit* hits, uint32_t groups)
{
    ZZ_FAIL_COND_V(!box.center.IsFinite() || !box.extents.IsFinite() || !motion.IsFinite(), 0u,
                   "Scene::LinearOBBSweep: the box and the motion must be finite");
    std::unique_ptr<btBoxShape> shape = detail::QueryBox(box);
    // The rotation is normalised first, because a quaternion off unit length wouldn't give Bullet
    // a proper rotation.
    const btTransform pose(ToBt(detail::Normalized(box.rot)), ToBt(box.center));
    return QuerySweep(*this, *shape, pose, motion, type, maxHits, hits, groups);
}

} // namespace PhysicsKit
