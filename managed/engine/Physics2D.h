#pragma once
// ZozezEngine.RaycastHit2D and ZozezEngine.Physics2D: ray queries of the 2D physics world.
// Hits come sorted by fraction, nearest first, one per collider; a collider is found when
// its layer is in the mask and its depth (z) lies between the two depths. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/Collider2D.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Ray.h"
#include "managed/engine/Vector2.h"

#include <limits>
#include <type_traits>

namespace ZozezEngine
{
class Transform;

// Laid out like the engine's 2D hit record (checked in Physics2D.cpp).
struct RaycastHit2D
{
    ZZ_STRUCT(RaycastHit2D);

public:
    ZZ_PRIVATE_FIELD(Vector2, m_Centroid);
    ZZ_PRIVATE_FIELD(Vector2, m_Point);
    ZZ_PRIVATE_FIELD(Vector2, m_Normal);
    ZZ_PRIVATE_FIELD(float, m_Distance);
    ZZ_PRIVATE_FIELD(float, m_Fraction);
    ZZ_PRIVATE_FIELD(Collider2D*, m_Collider);

    Vector2 get_point() const { return m_Point; }
    ZZ_METHOD(get_point);
    Vector2 get_normal() const { return m_Normal; }
    ZZ_METHOD(get_normal);
    float get_fraction() const { return m_Fraction; }
    ZZ_METHOD(get_fraction);
    Collider2D* get_collider() const { return m_Collider; }
    ZZ_METHOD(get_collider);
    float get_distance() const { return m_Distance; }
    ZZ_METHOD(get_distance);
    // The collider's attached body; null without a collider.
    Rigidbody2D* get_rigidbody() const;
    ZZ_METHOD(get_rigidbody);
    // The body's transform, else the collider's, else null.
    Transform* get_transform() const;
    ZZ_METHOD(get_transform);
};

static_assert(std::is_trivially_copyable_v<RaycastHit2D> && std::is_standard_layout_v<RaycastHit2D>);

class Physics2D : public System::Object
{
    ZZ_CLASS_EX(Physics2D, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
    {
        return Raycast(origin, direction, distance, layerMask, -kInfinity, kInfinity);
    }
    ZZ_METHOD_SIG(Raycast, RaycastHit2D(Vector2, Vector2, float, int32_t));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    // All zero with a null collider when nothing is hit.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth)
    {
        RaycastHit2D hit{};
        Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, hit);
        return hit;
    }
    ZZ_METHOD_SIG(Raycast, RaycastHit2D(Vector2, Vector2, float, int32_t, float, float));
    ZZ_DEFAULT_VALUE(2, "Mathf.Infinity");
    ZZ_DEFAULT_VALUE(3, "DefaultRaycastLayers");
    ZZ_DEFAULT_VALUE(4, "-Mathf.Infinity");
    ZZ_DEFAULT_VALUE(5, "Mathf.Infinity");
    static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                 float maxDepth, RaycastHit2D& raycastHit)
    {
        INTERNAL_CALL_Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, raycastHit);
    }
    ZZ_METHOD(Internal_Raycast);
    static void INTERNAL_CALL_Internal_Raycast(Vector2& origin, Vector2& direction, float distance, int32_t layerMask,
                                               float minDepth, float maxDepth, RaycastHit2D& raycastHit);
    ZZ_METHOD(INTERNAL_CALL_Internal_Raycast);
    ZZ_ATTRIBUTE(WrapperlessIcall);

    static Managed::Array<RaycastHit2D>* RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                    int32_t layerMask)
    {
        return INTERNAL_CALL_RaycastAll(origin, direction, distance, layerMask, -kInfinity, kInfinity);
    }
    ZZ_METHOD(RaycastAll);
    static Managed::Array<RaycastHit2D>* INTERNAL_CALL_RaycastAll(Vector2& origin, Vector2& direction, float distance,
                                                                  int32_t layerMask, float minDepth, float maxDepth);
    ZZ_METHOD(INTERNAL_CALL_RaycastAll);
    ZZ_ATTRIBUTE(WrapperlessIcall);

    // The 2D colliders a 3D ray crosses, written into results (its length is the capacity;
    // later elements keep their contents); a null array gets nothing. Returns the count.
    static int32_t GetRayIntersectionNonAlloc(Ray ray, Managed::Array<RaycastHit2D>* results, float distance,
                                              int32_t layerMask)
    {
        return INTERNAL_CALL_GetRayIntersectionNonAlloc(ray, results, distance, layerMask);
    }
    ZZ_METHOD(GetRayIntersectionNonAlloc);
    static int32_t INTERNAL_CALL_GetRayIntersectionNonAlloc(Ray& ray, Managed::Array<RaycastHit2D>* results,
                                                            float distance, int32_t layerMask);
    ZZ_METHOD(INTERNAL_CALL_GetRayIntersectionNonAlloc);
    ZZ_ATTRIBUTE(WrapperlessIcall);
};
} // namespace ZozezEngine
