#pragma once
// ZozezEngine.ContactPoint and ZozezEngine.Collision: what a script's "OnCollisionEnter",
// "OnCollisionStay" and "OnCollisionExit" receive, seen from the receiver's side. The
// engine fills them (layouts shared with the bindings, checked in Collision.cpp); scripts
// only read them. Main thread.

#include "managed/engine/ManagedBase.h"
#include "managed/engine/Vector3.h"

#include "platform/runtime/Enumerator.h"

namespace ZozezEngine
{
class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint
{
    ZZ_STRUCT(ContactPoint);

public:
    ZZ_PRIVATE_FIELD(Vector3, m_Point);
    ZZ_PRIVATE_FIELD(Vector3, m_Normal);
    ZZ_PRIVATE_FIELD(Collider*, m_ThisCollider);
    ZZ_PRIVATE_FIELD(Collider*, m_OtherCollider);

    Vector3 get_point() const { return m_Point; }
    ZZ_METHOD(get_point);
    // Points away from the other collider, towards the receiver.
    Vector3 get_normal() const { return m_Normal; }
    ZZ_METHOD(get_normal);
    Collider* get_thisCollider() const { return m_ThisCollider; }
    ZZ_METHOD(get_thisCollider);
    Collider* get_otherCollider() const { return m_OtherCollider; }
    ZZ_METHOD(get_otherCollider);
};

class Collision : public System::Object
{
    ZZ_CLASS(Collision, System::Object);

public:
    ZZ_PRIVATE_FIELD(Vector3, m_RelativeVelocity);
    ZZ_PRIVATE_FIELD(Rigidbody*, m_Rigidbody);
    ZZ_PRIVATE_FIELD(Collider*, m_Collider);
    ZZ_PRIVATE_FIELD(Managed::Array<ContactPoint>*, m_Contacts);

    // The other body's velocity relative to the receiver's.
    Vector3 get_relativeVelocity() const { return m_RelativeVelocity; }
    ZZ_METHOD(get_relativeVelocity);
    // The other side's body (null for a static collider) and collider.
    Rigidbody* get_rigidbody() const { return m_Rigidbody; }
    ZZ_METHOD(get_rigidbody);
    Collider* get_collider() const { return m_Collider; }
    ZZ_METHOD(get_collider);
    Managed::Array<ContactPoint>* get_contacts() const { return m_Contacts; }
    ZZ_METHOD(get_contacts);
    // The body's transform or game object when there is a body, else the collider's; with
    // neither, NullReferenceException.
    Transform* get_transform();
    ZZ_METHOD(get_transform);
    GameObject* get_gameObject();
    ZZ_METHOD(get_gameObject);
    // Enumerates the contact points (boxed); a null contact array raises NullReferenceException.
    Managed::Enumerator GetEnumerator();
    ZZ_METHOD(GetEnumerator);
};
} // namespace ZozezEngine
