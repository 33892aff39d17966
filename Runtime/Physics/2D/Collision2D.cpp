/*
 * Turns one stored contact record into the view of the side being notified: a receiver on side A
 * gets side B's body and collider, with the normal and relative velocity negated, and a receiver
 * on side B gets them unnegated.
 */
#include "Runtime/Physics/2D/Collision2D.h"

#include "Runtime/Physics/2D/CollisionListener2D.h"

Collision2D CreateCollision2D(const ContactRecord2D& record)
{
    Collision2D collision;
    const bool sideA = record.side != 0;
    Collider2D* described = sideA ? record.colliderB : record.colliderA;
    Collider2D* other = sideA ? record.colliderA : record.colliderB;
    const Vector2f normal = sideA ? -record.manifold.normal : record.manifold.normal;
    collision.rigidbody = sideA ? record.rigidbodyB : record.rigidbodyA;
    collision.collider = described;
    collision.relativeVelocity = sideA ? -record.relativeVelocity : record.relativeVelocity;
    // The manifold has two point slots, so the count is clamped: 3 gives 2, and -1 gives an empty
    // contact list.
    const int32_t count = record.pointCount < 0 ? 0 : (record.pointCount > 2 ? 2 : record.pointCount);
    collision.contacts.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        ContactPoint2D& point = collision.contacts[static_cast<size_t>(i)];
        point.point = record.manifold.points[i];
        point.normal = normal;
        point.collider = described;
        point.otherCollider = other;
    }
    return collision;
}
