#pragma once
// What a physics step reports: the records the kit's callbacks fill during the fetch
// (triggers, contacts with their points, broken joints), the handlers that fill them,
// and the collision value a receiver of a collision message sees. Records live from
// the fetch until the dispatch at the end of the step; nothing reaches scripts from
// inside the kit's callbacks. Main thread.

#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/PhysicsKitInterface.h"

#include <cstdint>
#include <vector>

class Collider;
class Object;
class Rigidbody;

struct TriggerRecord
{
    uint32_t status; // 1 enter, 2 leave, 4 stay
    Collider* trigger;
    Collider* other;
};

// One node per point, linked in the kit's contact order; handed back after the dispatch
// and kept (up to a bound) for the points of later steps.
struct ContactPointRecord
{
    ContactPointRecord* next;
    Collider* colliderA; // null for a shape released before the report
    Collider* colliderB;
    Vector3f point;
    Vector3f normal; // points from side B towards side A
};

struct ContactRecord
{
    uint32_t events;      // 2 start of touch, 4 end of touch, 8 touching
    uint8_t receiverSide; // 0 while the message goes to side A, 1 to side B
    Rigidbody* rigidbodyA; // null for a static actor
    Rigidbody* rigidbodyB;
    Collider* colliderA;  // the first collider of each actor
    Collider* colliderB;
    Vector3f normalForce;
    Vector3f frictionForce;
    Vector3f relativeVelocity; // velocity of A minus velocity of B before the solve
    ContactPointRecord* points; // first node of the record's point list, null when empty
};

// Hands the point list of a record back and leaves it empty.
void FreeContactPoints(ContactRecord& record);
// Frees the point nodes kept for later steps.
void ReleaseSpareContactPoints();
// Makes point nodes for later steps until count wait (within the spares' bound).
void ReadySpareContactPoints(size_t count);

struct JointBreakRecord
{
    float breakImpulse;
    int32_t jointInstanceID; // 0 when the kit joint had no component
};

// A contact point as its receiver sees it.
struct CollisionContact
{
    Vector3f point;
    Vector3f normal;
    Collider* thisCollider;
    Collider* otherCollider;
};

// The collision value of a collision message, from the receiver's side.
struct Collision
{
    Vector3f relativeVelocity;
    Rigidbody* otherRigidbody;
    Collider* otherCollider;
    std::vector<CollisionContact> contacts;
};

// Builds the receiver's collision value from a record whose receiver side is set.
void ConvertContactRecord(const ContactRecord& record, Collision& out);

// Filled by the joint library: clears a joint component's pointer to its kit joint when
// the kit breaks (and releases) that joint. Empty: nothing is cleared.
using ClearBrokenKitJointFunction = void (*)(Object& jointComponent);
void SetClearBrokenKitJointFunction(ClearBrokenKitJointFunction function);

class TriggerMessage final : public KitTriggerReport
{
public:
    explicit TriggerMessage(std::vector<TriggerRecord>& records) : m_Records(&records) {}
    void OnTrigger(KitShape& triggerShape, KitShape& otherShape, KitTriggerStatus status) override;

private:
    std::vector<TriggerRecord>* m_Records;
};

class ContactMessage final : public KitContactReport
{
public:
    explicit ContactMessage(std::vector<ContactRecord>& records) : m_Records(&records) {}
    void OnContactNotify(const KitContactPair& pair, uint32_t events) override;

private:
    std::vector<ContactRecord>* m_Records;
};

class BrokenJointMessage final : public KitUserNotify
{
public:
    explicit BrokenJointMessage(std::vector<JointBreakRecord>& records) : m_Records(&records) {}
    bool OnJointBreak(float breakingForce, KitJoint& joint) override;

private:
    std::vector<JointBreakRecord>* m_Records;
};
