#pragma once
// Scene queries over Bullet: broadphase candidates, then exact tests shape by shape,
// so that groups, flags and the shapes inside compounds are filtered alike.
// Kit-internal.

#include <vector>

#include "platform/physicskit/KitTypes.h"

namespace PhysicsKit
{
class Scene;
}

class btCollisionShape;
class btConvexShape;
class btTransform;
class btVector3;

namespace PhysicsKit::detail
{

struct QueryScratch;

struct SceneQuery
{
    // The buffers the scene's queries reuse.
    static QueryScratch& ScratchOf(Scene& scene);
    // Kit shapes whose objects' bounds overlap [lo, hi] and that pass the filter.
    static void Candidates(Scene& scene, const btVector3& lo, const btVector3& hi, ShapesType type, uint32_t groups,
                           bool raycastOnly, std::vector<Shape*>& out);
    static void RayCandidates(Scene& scene, const btVector3& from, const btVector3& to, ShapesType type, uint32_t groups,
                              std::vector<Shape*>& out);
    static bool RaycastShape(const Shape& shape, const Ray& ray, float maxDist, RaycastHit& hit);
    static bool ShapeOverlaps(const Shape& shape, const btCollisionShape& query, const btTransform& queryPose);
    static bool ShapeOverlapsSphere(const Shape& shape, const Sphere& sphere);
    // The deepest overlap of the query volume with the shape: the unit direction that
    // pushes the query out and the depth; false when they do not overlap.
    static bool Penetration(const Shape& shape, const btCollisionShape& query, const btTransform& queryPose, btVector3& pushOut,
                            float& depth);
    static bool SweepShape(const Shape& shape, const btConvexShape& cast, const btTransform& from, const btTransform& to,
                           SweepHit& hit);
    // Length of the ray inside the world's bounds, at most maxDist; negative when it misses them.
    static float ClipRay(Scene& scene, const Ray& ray, float maxDist);
    static uint32_t IdOf(const Shape& shape);
};

} // namespace PhysicsKit::detail
