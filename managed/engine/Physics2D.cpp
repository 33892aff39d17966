/*
 * Resolves the body and transform behind a 2D hit and passes the 2D ray queries on to the engine
 * by pointer. The hit stores a collider, and the rest is looked up from it on each call, so the
 * answers follow later changes to that collider.
 */
#include "managed/engine/Physics2D.h"

#include "managed/engine/Collider2D.h"
#include "managed/engine/calls/Physics2DCalls.h"


namespace ZozezEngine
{

Rigidbody2D* RaycastHit2D::get_rigidbody() const
{
    // A destroyed collider counts as none, so it is never asked for its body.
    return IsAlive(m_Collider) ? m_Collider->get_attachedRigidbody() : nullptr;
}

Transform* RaycastHit2D::get_transform() const
{
    // The body wins over the collider: for a collider on a child of the body's object, this gives
    // the body's transform, not the child's.
    if (Rigidbody2D* body = get_rigidbody(); IsAlive(body))
        return body->get_transform();
    // Reached when the collider has no living body, or is itself gone and null follows.
    if (IsAlive(m_Collider))
        return m_Collider->get_transform();
    return nullptr;
}

void Physics2D::INTERNAL_CALL_Internal_Raycast(Vector2& origin, Vector2& direction, float distance, int32_t layerMask,
                                               float minDepth, float maxDepth, RaycastHit2D& raycastHit)
{
    Calls::Physics2D_INTERNAL_CALL_Internal_Raycast(&origin, &direction, distance, layerMask, minDepth, maxDepth,
                                                    &raycastHit);
}

Managed::Array<RaycastHit2D>* Physics2D::INTERNAL_CALL_RaycastAll(Vector2& origin, Vector2& direction, float distance,
                                                                  int32_t layerMask, float minDepth, float maxDepth)
{
    return Calls::Physics2D_INTERNAL_CALL_RaycastAll(&origin, &direction, distance, layerMask, minDepth, maxDepth);
}

int32_t Physics2D::INTERNAL_CALL_GetRayIntersectionNonAlloc(Ray& ray, Managed::Array<RaycastHit2D>* results,
                                                            float distance, int32_t layerMask)
{
    return Calls::Physics2D_INTERNAL_CALL_GetRayIntersectionNonAlloc(&ray, results, distance, layerMask);
}
} // namespace ZozezEngine
