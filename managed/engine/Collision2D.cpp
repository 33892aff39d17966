#include "managed/engine/Collision2D.h"

#include "managed/engine/Collider2D.h"

#include "bindings/engine/PhysicsScriptValues.h"

#include <cstddef>

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(sizeof(ContactPoint2D) == sizeof(ScriptContactPoint2D) &&
              offsetof(ContactPoint2D, m_Normal) == offsetof(ScriptContactPoint2D, normal) &&
              offsetof(ContactPoint2D, m_Collider) == offsetof(ScriptContactPoint2D, collider) &&
              offsetof(ContactPoint2D, m_OtherCollider) == offsetof(ScriptContactPoint2D, otherCollider));
static_assert(sizeof(Collision2D) == sizeof(ScriptCollision2D) &&
              offsetof(Collision2D, m_Rigidbody) == offsetof(ScriptCollision2D, rigidbody) &&
              offsetof(Collision2D, m_Collider) == offsetof(ScriptCollision2D, collider) &&
              offsetof(Collision2D, m_Contacts) == offsetof(ScriptCollision2D, contacts) &&
              offsetof(Collision2D, m_RelativeVelocity) == offsetof(ScriptCollision2D, relativeVelocity));
ZZ_OFFSETOF_END

Transform* Collision2D::get_transform()
{
    if (IsAlive(m_Rigidbody))
        return m_Rigidbody->get_transform();
    if (m_Collider == nullptr)
        Managed::RaiseNullReference();
    return m_Collider->get_transform();
}

GameObject* Collision2D::get_gameObject()
{
    if (IsAlive(m_Rigidbody))
        return m_Rigidbody->get_gameObject();
    if (m_Collider == nullptr)
        Managed::RaiseNullReference();
    return m_Collider->get_gameObject();
}
} // namespace ZozezEngine
