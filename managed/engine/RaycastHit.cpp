/*
 * Works out a hit's body and transform on demand from its collider, testing objects with IsAlive
 * before calling into them.
 */
#include "managed/engine/RaycastHit.h"

#include "managed/engine/Collider.h"
#include "managed/engine/Rigidbody.h"


namespace ZozezEngine
{

Rigidbody* RaycastHit::get_rigidbody() const
{
    return IsAlive(m_Collider) ? m_Collider->get_attachedRigidbody() : nullptr;
}

Transform* RaycastHit::get_transform() const
{
    // A collider with no live body falls through to its own transform.
    if (Rigidbody* body = get_rigidbody(); IsAlive(body))
        return body->get_transform();
    if (IsAlive(m_Collider))
        return m_Collider->get_transform();
    return nullptr;
}
} // namespace ZozezEngine
