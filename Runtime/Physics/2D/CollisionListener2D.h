#pragma once
// CollisionListener2D: the 2D world's contact listener. During the step it keeps one
// contact record per pair of colliders and derives enter, stay and exit from Box2D's
// begin and end callbacks; after the step the manager has it deliver the collision and
// trigger messages to the rigid bodies and colliders involved. Main thread only.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Physics/2D/detail/ColliderPairTable.h"
#include "platform/box2d/Box2DCallbacks.h"

#include <cstdint>
#include <vector>

class Collider2D;
class Rigidbody2D;

// Box2D's world manifold as the contact record keeps it.
struct ContactManifold2D
{
    Vector2f normal;   // from A to B
    Vector2f points[2];
    float separations[2] = {0.0F, 0.0F};
};

// One contact record per pair of colliders; A and B follow the fixture order of the
// Box2D contact that opened it. Delivered as message data of kind 100007.
struct ContactRecord2D
{
    enum State : int32_t
    {
        kDead = 0,     // dropped without a message
        kEntered = 1,
        kExited = 2,
        kStaying = 3,
        kChanged = 4,  // the fixtures of a collider are being re-created
    };

    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int32_t pointCount = 0;
    int32_t touchCount = 0;
    ContactManifold2D manifold;
    Vector2f relativeVelocity;
    int32_t state = kDead;
    uint8_t side = 0;      // set while side A's receivers get the record
    uint8_t trigger = 0;
    uint8_t reported = 0;
    uint8_t receivers = 0;          // whether any of the four takes collision messages
    uint32_t receiversVersion = 0;  // the component state version receivers was read at; 0: unknown
};

class CollisionListener2D final : public Box2D::ContactListener
{
public:
    void BeginContact(Box2D::Contact* contact) override;
    void EndContact(Box2D::Contact* contact) override;
    void PreSolve(Box2D::Contact* contact) override;

    // Once after each step: settles the table and sends the messages.
    void ReportContacts();

    void SetContactsState(const Collider2D& collider, int32_t state);
    void RemoveContacts(const Collider2D& collider);
    void RemoveBodyContacts(const Rigidbody2D& body);
    // Drops everything (the world went away).
    void Clear();

    // The record of a pair, or null (tests and tools).
    const ContactRecord2D* FindRecord(const Collider2D& a, const Collider2D& b);
    size_t GetRecordCount() const { return m_Contacts.Size(); }

private:
    ColliderPairTable<ContactRecord2D> m_Contacts;
    std::vector<ContactRecord2D> m_Pending;
};
