/*
 * Finds the transform or game object of the other party in a 2D collision, from its body or else
 * its collider.
 */
#include "managed/engine/Collision2D.h"

#include "managed/engine/Collider2D.h"


namespace ZozezEngine
{

Transform* Collision2D::get_transform()
{
    if (IsAlive(m_Rigidbody))
        return m_Rigidbody->get_transform();
    // Reached when the body is not alive; the collider is then the last source.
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
