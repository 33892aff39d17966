/*
 * Gives scripts several overloads of the queries and narrows them down to one engine entry for
 * each kind of query. Shorter forms fill in the missing distance or mask, Ray forms split the ray
 * into origin and direction, and the INTERNAL_CALL functions take the vectors by reference for the
 * engine. The class holds constants but no state of its own.
 */
#pragma once
// ZozezEngine.Physics: scene queries of the 3D physics (rays, capsule sweeps, sphere
// overlaps) and ignored collider pairs. Overloads fill in an infinite distance and the
// mask kDefaultRaycastLayers (every layer but 2, the layer rays ignore); OverlapSphere
// without a mask tests every layer. Directions are normalised by the engine; one of
// length 1e-5 or less hits nothing. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Ray.h"
#include "managed/engine/RaycastHit.h"

#include <limits>

namespace ZozezEngine
{
// A forward declaration is enough, as this header only passes Collider pointers along.
class Collider;

class Physics : public System::Object
{
    ZZ_CLASS_EX(Physics, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // Read as a 32-bit mask, -5 is ~4: 1 << 2 is 4, so bit 2 alone is clear and the other 31 bits
    // are set.
    static constexpr int32_t kDefaultRaycastLayers = -5;
    // All 32 bits are set, bit 2 included.
    static constexpr int32_t kAllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo)
    {
        return Internal_Raycast(origin, direction, hitInfo, kInfinity, kDefaultRaycastLayers);
    }
    // An overloaded name is registered with its signature, since the name alone would not tell
    // which function is meant.
    ZZ_METHOD_SIG(Raycast, bool(Vector3, Vector3, RaycastHit&));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance)
    {
        return Internal_Raycast(origin, direction, hitInfo, distance, kDefaultRaycastLayers);
    }
    ZZ_METHOD_SIG(Raycast, bool(Vector3, Vector3, RaycastHit&, float));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance, int32_t layerMask)
    {
        return Internal_Raycast(origin, direction, hitInfo, distance, layerMask);
    }
    ZZ_METHOD_SIG(Raycast, bool(Vector3, Vector3, RaycastHit&, float, int32_t));
    // The index counts parameters from 0: origin, direction and hitInfo are 0 to 2, so 3 is
    // distance and 4 is layerMask. The texts name the same values that the shorter overloads pass,
    // so the two must be changed together.
    ZZ_DEFAULT_VALUE(3, "Mathf.Infinity");
    ZZ_DEFAULT_VALUE(4, "DefaultRaycastLayers");
    // The Ray forms meet in the four-argument overload below, which splits the ray for them.
    static bool Raycast(Ray ray, RaycastHit& hitInfo)
    {
        return Raycast(ray, hitInfo, kInfinity, kDefaultRaycastLayers);
    }
    ZZ_METHOD_SIG(Raycast, bool(Ray, RaycastHit&));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float distance)
    {
        return Raycast(ray, hitInfo, distance, kDefaultRaycastLayers);
    }
    ZZ_METHOD_SIG(Raycast, bool(Ray, RaycastHit&, float));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float distance, int32_t layerMask)
    {
        return Internal_Raycast(ray.origin, ray.direction, hitInfo, distance, layerMask);
    }
    ZZ_METHOD_SIG(Raycast, bool(Ray, RaycastHit&, float, int32_t));
    // The ray is one parameter instead of two, so distance and layerMask move down to 2 and 3.
    ZZ_DEFAULT_VALUE(2, "Mathf.Infinity");
    ZZ_DEFAULT_VALUE(3, "DefaultRaycastLayers");
    // Bridges the by-value overloads to the by-reference call: the parameters here are named
    // copies, which can bind to non-const references, so the caller's vectors stay out of the
    // engine's reach. hitInfo alone remains the caller's own.
    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance,
                                 int32_t layerMask)
    {
        return INTERNAL_CALL_Internal_Raycast(origin, direction, hitInfo, distance, layerMask);
    }
    ZZ_METHOD(Internal_Raycast);
    static bool INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo, float distance,
                                               int32_t layerMask);
    ZZ_METHOD(INTERNAL_CALL_Internal_Raycast);
    ZZ_ATTRIBUTE(WrapperlessIcall);

    // There is no form with a distance but no mask: a C++ caller who limits the sweep must also
    // pass a mask, such as kDefaultRaycastLayers.
    static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hitInfo)
    {
        return Internal_CapsuleCast(point1, point2, radius, direction, hitInfo, kInfinity, kDefaultRaycastLayers);
    }
    ZZ_METHOD_SIG(CapsuleCast, bool(Vector3, Vector3, float, Vector3, RaycastHit&));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hitInfo,
                            float distance, int32_t layerMask)
    {
        return Internal_CapsuleCast(point1, point2, radius, direction, hitInfo, distance, layerMask);
    }
    ZZ_METHOD_SIG(CapsuleCast, bool(Vector3, Vector3, float, Vector3, RaycastHit&, float, int32_t));
    // Radius and the second point push distance and layerMask to positions 5 and 6.
    ZZ_DEFAULT_VALUE(5, "Mathf.Infinity");
    ZZ_DEFAULT_VALUE(6, "DefaultRaycastLayers");
    static bool Internal_CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                     RaycastHit& hitInfo, float distance, int32_t layerMask)
    {
        return INTERNAL_CALL_Internal_CapsuleCast(point1, point2, radius, direction, hitInfo, distance, layerMask);
    }
    ZZ_METHOD(Internal_CapsuleCast);
    static bool INTERNAL_CALL_Internal_CapsuleCast(Vector3& point1, Vector3& point2, float radius, Vector3& direction,
                                                   RaycastHit& hitInfo, float distance, int32_t layerMask);
    ZZ_METHOD(INTERNAL_CALL_Internal_CapsuleCast);
    ZZ_ATTRIBUTE(WrapperlessIcall);

    // Every hit along the ray, in the physics engine's order (not sorted by distance).
    static Managed::Array<RaycastHit>* RaycastAll(Ray ray, float distance, int32_t layerMask)
    {
        return RaycastAll(ray.origin, ray.direction, distance, layerMask);
    }
    ZZ_METHOD_SIG(RaycastAll, Managed::Array<RaycastHit>*(Ray, float, int32_t));
    ZZ_DEFAULT_VALUE(1, "Mathf.Infinity");
    ZZ_DEFAULT_VALUE(2, "DefaultRaycastLayers");
    // The defaults registered below are no C++ default arguments, so C++ callers must pass both
    // distance and mask.
    static Managed::Array<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction, float distance, int32_t layerMask)
    {
        return INTERNAL_CALL_RaycastAll(origin, direction, distance, layerMask);
    }
    ZZ_METHOD_SIG(RaycastAll, Managed::Array<RaycastHit>*(Vector3, Vector3, float, int32_t));
    ZZ_DEFAULT_VALUE(2, "Mathf.Infinity");
    ZZ_DEFAULT_VALUE(3, "DefaultRaycastLayers");
    static Managed::Array<RaycastHit>* INTERNAL_CALL_RaycastAll(Vector3& origin, Vector3& direction, float distance,
                                                                int32_t layerMask);
    ZZ_METHOD(INTERNAL_CALL_RaycastAll);
    ZZ_ATTRIBUTE(WrapperlessIcall);

    // Because of kAllLayers, the result can hold colliders on layer 2, which a Raycast without a
    // mask passes over.
    static Managed::Array<Collider*>* OverlapSphere(Vector3 position, float radius)
    {
        return INTERNAL_CALL_OverlapSphere(position, radius, kAllLayers);
    }
    ZZ_METHOD(OverlapSphere);
    static Managed::Array<Collider*>* INTERNAL_CALL_OverlapSphere(Vector3& position, float radius, int32_t layerMask);
    ZZ_METHOD(INTERNAL_CALL_OverlapSphere);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    // Answers with a bool where OverlapSphere returns the colliders. The mask has no default here,
    // so the two agree on the layers only when kAllLayers is passed.
    static bool CheckSphere(Vector3 position, float radius, int32_t layerMask)
    {
        return INTERNAL_CALL_CheckSphere(position, radius, layerMask);
    }
    ZZ_METHOD(CheckSphere);
    static bool INTERNAL_CALL_CheckSphere(Vector3& position, float radius, int32_t layerMask);
    ZZ_METHOD(INTERNAL_CALL_CheckSphere);
    ZZ_ATTRIBUTE(WrapperlessIcall);

    // Both colliders must be given; while either has no physics shape the engine logs an error.
    static void IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore);
    ZZ_METHOD_SIG(IgnoreCollision, void(Collider*, Collider*, bool));
    // Covers the common case of switching collisions off; passing false takes the three-argument
    // form.
    static void IgnoreCollision(Collider* collider1, Collider* collider2)
    {
        IgnoreCollision(collider1, collider2, true);
    }
    ZZ_METHOD_SIG(IgnoreCollision, void(Collider*, Collider*));
};
} // namespace ZozezEngine
