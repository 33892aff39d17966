#pragma once
// ZozezEngine.ContactPoint2D and ZozezEngine.Collision2D: what a script's
// "OnCollisionEnter2D", "OnCollisionStay2D" and "OnCollisionExit2D" receive, the described
// side being the other party of the receiver. The engine fills them (layouts shared with
// the bindings, checked in Collision2D.cpp); scripts only read them. Main thread.

#include "managed/engine/ManagedBase.h"
#include "managed/engine/Vector2.h"

namespace ZozezEngine
{
class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct ContactPoint2D
{
    ZZ_STRUCT(ContactPoint2D);

public:
    ZZ_PRIVATE_FIELD(Vector2, m_Point);
    ZZ_PRIVATE_FIELD(Vector2, m_Normal);
    ZZ_PRIVATE_FIELD(Collider2D*, m_Collider);
    ZZ_PRIVATE_FIELD(Collider2D*, m_OtherCollider);

    Vector2 get_point() const { return m_Point; }
    ZZ_METHOD(get_point);
    Vector2 get_normal() const { return m_Normal; }
    ZZ_METHOD(get_normal);
    Collider2D* get_collider() const { return m_Collider; }
    ZZ_METHOD(get_collider);
    Collider2D* get_otherCollider() const { return m_OtherCollider; }
    ZZ_METHOD(get_otherCollider);
};

class Collision2D : public System::Object
{
    ZZ_CLASS(Collision2D, System::Object);

public:
    ZZ_PRIVATE_FIELD(Rigidbody2D*, m_Rigidbody);
    ZZ_PRIVATE_FIELD(Collider2D*, m_Collider);
    ZZ_PRIVATE_FIELD(Managed::Array<ContactPoint2D>*, m_Contacts);
    ZZ_PRIVATE_FIELD(Vector2, m_RelativeVelocity);

    Rigidbody2D* get_rigidbody() const { return m_Rigidbody; }
    ZZ_METHOD(get_rigidbody);
    Collider2D* get_collider() const { return m_Collider; }
    ZZ_METHOD(get_collider);
    Managed::Array<ContactPoint2D>* get_contacts() const { return m_Contacts; }
    ZZ_METHOD(get_contacts);
    Vector2 get_relativeVelocity() const { return m_RelativeVelocity; }
    ZZ_METHOD(get_relativeVelocity);
    // The body's transform or game object when there is a body, else the collider's.
    Transform* get_transform();
    ZZ_METHOD(get_transform);
    GameObject* get_gameObject();
    ZZ_METHOD(get_gameObject);
};
} // namespace ZozezEngine
