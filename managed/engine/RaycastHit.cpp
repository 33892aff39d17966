#include "managed/engine/RaycastHit.h"

#include "managed/engine/Collider.h"
#include "managed/engine/Rigidbody.h"

#include "Runtime/Physics/PhysicsManager.h"

#include <cstddef>

namespace ZozezEngine
{
// Internal calls copy hit records as raw bytes and replace only the collider word.
static_assert(sizeof(RaycastHit) == sizeof(::RaycastHit) &&
              offsetof(RaycastHit, m_Normal) == offsetof(::RaycastHit, normal) &&
              offsetof(RaycastHit, m_FaceID) == offsetof(::RaycastHit, faceID) &&
              offsetof(RaycastHit, m_Distance) == offsetof(::RaycastHit, distance) &&
              offsetof(RaycastHit, m_UV) == offsetof(::RaycastHit, barycentricCoordinate) &&
              offsetof(RaycastHit, m_Collider) == offsetof(::RaycastHit, collider));

Rigidbody* RaycastHit::get_rigidbody() const
{
    return IsAlive(m_Collider) ? m_Collider->get_attachedRigidbody() : nullptr;
}

Transform* RaycastHit::get_transform() const
{
    if (Rigidbody* body = get_rigidbody(); IsAlive(body))
        return body->get_transform();
    if (IsAlive(m_Collider))
        return m_Collider->get_transform();
    return nullptr;
}
} // namespace ZozezEngine
