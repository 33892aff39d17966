#include "managed/engine/Collision.h"

#include "managed/engine/Collider.h"
#include "managed/engine/Rigidbody.h"

#include "bindings/engine/PhysicsScriptValues.h"

#include <cstddef>

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(sizeof(ContactPoint) == sizeof(ScriptContactPoint) &&
              offsetof(ContactPoint, m_Normal) == offsetof(ScriptContactPoint, normal) &&
              offsetof(ContactPoint, m_ThisCollider) == offsetof(ScriptContactPoint, thisCollider) &&
              offsetof(ContactPoint, m_OtherCollider) == offsetof(ScriptContactPoint, otherCollider));
static_assert(sizeof(Collision) == sizeof(ScriptCollision) &&
              offsetof(Collision, m_RelativeVelocity) == offsetof(ScriptCollision, relativeVelocity) &&
              offsetof(Collision, m_Rigidbody) == offsetof(ScriptCollision, rigidbody) &&
              offsetof(Collision, m_Collider) == offsetof(ScriptCollision, collider) &&
              offsetof(Collision, m_Contacts) == offsetof(ScriptCollision, contacts));
ZZ_OFFSETOF_END

namespace
{
Managed::Enumerator EnumerateContacts(Managed::Array<ContactPoint>* contacts)
{
    for (int32_t i = 0; i < contacts->Length(); ++i)
        co_yield Managed::BoxValue((*contacts)[i]);
}
} // namespace

Transform* Collision::get_transform()
{
    if (IsAlive(m_Rigidbody))
        return m_Rigidbody->get_transform();
    if (m_Collider == nullptr)
        Managed::RaiseNullReference();
    return m_Collider->get_transform();
}

GameObject* Collision::get_gameObject()
{
    if (IsAlive(m_Rigidbody))
        return m_Rigidbody->get_gameObject();
    if (m_Collider == nullptr)
        Managed::RaiseNullReference();
    return m_Collider->get_gameObject();
}

Managed::Enumerator Collision::GetEnumerator()
{
    if (m_Contacts == nullptr)
        Managed::RaiseNullReference();
    return EnumerateContacts(m_Contacts);
}
} // namespace ZozezEngine
