/*
 * Resolves the other party of a collision to a transform or game object, preferring its body over
 * its collider, and walks the contact points.
 */
#include "managed/engine/Collision.h"

#include "managed/engine/Collider.h"
#include "managed/engine/Rigidbody.h"


namespace ZozezEngine
{

namespace
{
// A coroutine that boxes one contact per step; the length is read again before each one.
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
    // Tested outside the coroutine, so a null array raises at the call itself.
    if (m_Contacts == nullptr)
        Managed::RaiseNullReference();
    return EnumerateContacts(m_Contacts);
}
} // namespace ZozezEngine
