/*
 * Records what the kit reports about triggers, contacts and broken joints, and turns the records
 * into messages later. The three callback classes only append to lists;
 * PhysicsManager::ProcessReports then sends the triggers first, the contacts next and the joint
 * breaks last, and empties each list after its turn. A contact message carries a pointer to its
 * record, which ConvertContactRecord turns into the receiver's view. Contact points are linked
 * nodes recycled through a spare list, held in file-level state that no lock guards.
 */
#include "Runtime/Physics/CollisionReports.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>

namespace
{
// Stays null until a function is set, and OnJointBreak tests it before the call.
ClearBrokenKitJointFunction s_ClearBrokenKitJoint = nullptr;

// Point nodes handed back after a dispatch wait here for the next step's points, up to a
// bound; the rest go back to the heap.
constexpr size_t kSparePointLimit = 4096;
// The count has to match the length of the list, because the limit is checked against the count
// alone.
ContactPointRecord* s_SparePoints = nullptr;
size_t s_SparePointCount = 0;

ContactPointRecord* NewContactPoint(const ContactPointRecord& value)
{
    ContactPointRecord* node = s_SparePoints;
    if (node == nullptr)
        return new ContactPointRecord(value);
    // The node must be unlinked before the assignment below, which overwrites its next pointer
    // with the one in value.
    s_SparePoints = node->next;
    --s_SparePointCount;
    *node = value;
    return node;
}

Collider* ColliderOfShape(const KitShape* shape)
{
    // The user data is the collider that AttachShape stored in the shape description.
    return shape ? static_cast<Collider*>(shape->GetUserData()) : nullptr;
}

Collider* FirstColliderOf(const KitActor* actor)
{
    // One collider stands in for the whole actor here. On a body with several shapes it is the
    // first one's, while the contact points name the colliders that really touched.
    return actor && actor->GetNbShapes() > 0 ? ColliderOfShape(actor->GetShape(0)) : nullptr;
}

void SendToGameObject(Zozez::GameObject* gameObject, const MessageIdentifier& message, MessageData& data)
{
    if (gameObject)
        gameObject->SendMessageAny(message, data);
}

Zozez::GameObject* OwnerOf(Rigidbody* body, Collider* collider)
{
    // The body's game object comes before the collider's, so contacts of a child collider are
    // reported to the object that holds the body.
    if (body)
        return body->GetGameObjectPtr();
    return collider ? collider->GetGameObjectPtr() : nullptr;
}

void DispatchTrigger(const TriggerRecord& record)
{
    Collider* trigger = record.trigger;
    Collider* other = record.other;
    if (trigger == nullptr || other == nullptr)
        return;
    // Status 1 is enter and 2 is exit; any other value counts as stay.
    const MessageIdentifier& message =
        record.status == 1 ? kOnTriggerEnter : (record.status == 2 ? kOnTriggerExit : kOnTriggerStay);
    // Both bodies are read before the first send, so all messages of this record go by the same
    // pair even if a handler changes the colliders.
    Rigidbody* otherBody = other->GetRigidbody();
    Rigidbody* triggerBody = trigger->GetRigidbody();

    MessageData withOther;
    withOther.SetObject(other, kClassIDCollider);
    MessageData withTrigger;
    withTrigger.SetObject(trigger, kClassIDCollider);

    SendToGameObject(trigger->GetGameObjectPtr(), message, withOther);
    SendToGameObject(OwnerOf(otherBody, other), message, withTrigger);
    // The message above went to the body's object. A collider on another object hears of it too,
    // but only if it is itself a trigger.
    if (otherBody && otherBody->GetGameObjectPtr() != other->GetGameObjectPtr() && other->GetIsTrigger())
        SendToGameObject(other->GetGameObjectPtr(), message, withTrigger);
    // With a trigger on a child of a body touching a static collider, the child, the static object
    // and the body's object each get one message.
    if (triggerBody && triggerBody->GetGameObjectPtr() != trigger->GetGameObjectPtr())
        SendToGameObject(triggerBody->GetGameObjectPtr(), message, withOther);
}

void DispatchContact(ContactRecord& record)
{
    // The two arrays run in parallel, so their order must match. A record with several event bits
    // sends one round for each, in the order enter, exit, stay.
    static const uint32_t kEvents[] = {Kit::kNotifyOnStartTouch, Kit::kNotifyOnEndTouch, Kit::kNotifyOnTouch};
    const MessageIdentifier* messages[] = {&kOnCollisionEnter, &kOnCollisionExit, &kOnCollisionStay};
    for (int i = 0; i < 3; ++i)
    {
        if ((record.events & kEvents[i]) == 0)
            continue;
        MessageData data;
        data.SetPointer(&record, kMessageCollision);
        // The message holds only a pointer to the record, so the side has to be set before each
        // send for ConvertContactRecord to see the right one.
        record.receiverSide = 0;
        SendToGameObject(OwnerOf(record.rigidbodyA, record.colliderA), *messages[i], data);
        record.receiverSide = 1;
        SendToGameObject(OwnerOf(record.rigidbodyB, record.colliderB), *messages[i], data);
    }
}

Zozez::Component* LiveJoint(int32_t instanceID)
{
    // Looking the joint up by id finds out whether it still exists, which a stored pointer could
    // not tell. Id 0 stands for no joint.
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    if (object == nullptr || !object->IsDerivedFromClass(kClassIDComponent))
        return nullptr;
    return static_cast<Zozez::Component*>(object);
}

void DispatchJointBreak(const JointBreakRecord& record)
{
    if (Zozez::Component* joint = LiveJoint(record.jointInstanceID))
    {
        Zozez::GameObject* gameObject = joint->GetGameObjectPtr();
        // Only an active game object hears of the break, but the joint is destroyed below either
        // way.
        if (gameObject && gameObject->IsActive())
        {
            MessageData data;
            data.SetFloat(record.breakImpulse);
            gameObject->SendMessageAny(kOnJointBreak, data);
        }
    }
    // A script may have destroyed the joint (or its game object) from its handler.
    if (Zozez::Component* joint = LiveJoint(record.jointInstanceID))
    {
        if (joint->GetGameObjectPtr() != nullptr)
        {
            // ProcessReports holds immediate destruction off during the dispatch. It is let
            // through for this one call and then held off again for the remaining records.
            SetDisableImmediateDestruction(0);
            DestroyObjectHighLevel(joint, true);
            SetDisableImmediateDestruction(1);
        }
    }
}
} // namespace

void SetClearBrokenKitJointFunction(ClearBrokenKitJointFunction function)
{
    s_ClearBrokenKitJoint = function;
}

void FreeContactPoints(ContactRecord& record)
{
    ContactPointRecord* point = record.points;
    // Detaching the chain first makes a second call on the same record do nothing.
    record.points = nullptr;
    while (point)
    {
        // Must be read before the node is relinked or deleted.
        ContactPointRecord* next = point->next;
        if (s_SparePointCount < kSparePointLimit)
        {
            point->next = s_SparePoints;
            s_SparePoints = point;
            ++s_SparePointCount;
        }
        else
        {
            delete point;
        }
        point = next;
    }
}

void ReleaseSpareContactPoints()
{
    while (ContactPointRecord* node = s_SparePoints)
    {
        s_SparePoints = node->next;
        delete node;
    }
    s_SparePointCount = 0;
}

void ReadySpareContactPoints(size_t count)
{
    // Tops the spare list up to the count, never beyond the limit, and never shrinks it. With 100
    // spare nodes a count of 300 adds 200, and a count of 5000 fills up to 4096.
    count = std::min(count, kSparePointLimit);
    while (s_SparePointCount < count)
    {
        ContactPointRecord* node = new ContactPointRecord{};
        node->next = s_SparePoints;
        s_SparePoints = node;
        ++s_SparePointCount;
    }
}

void TriggerMessage::OnTrigger(KitShape& triggerShape, KitShape& otherShape, KitTriggerStatus status)
{
    m_Records->push_back({static_cast<uint32_t>(status), ColliderOfShape(&triggerShape), ColliderOfShape(&otherShape)});
}

void ContactMessage::OnContactNotify(const KitContactPair& pair, uint32_t events)
{
    const KitActor* actorA = pair.actors[0];
    const KitActor* actorB = pair.actors[1];
    ContactRecord record;
    record.events = events;
    record.receiverSide = 0;
    // A static actor has null user data, so its body is null and messages go to its collider's
    // object.
    record.rigidbodyA = actorA ? static_cast<Rigidbody*>(actorA->GetUserData()) : nullptr;
    record.rigidbodyB = actorB ? static_cast<Rigidbody*>(actorB->GetUserData()) : nullptr;
    record.colliderA = FirstColliderOf(actorA);
    record.colliderB = FirstColliderOf(actorB);
    record.normalForce = FromKit(pair.sumNormalForce);
    record.frictionForce = FromKit(pair.sumFrictionForce);
    // The velocities at impact, before the solver took them apart.
    record.relativeVelocity = FromKit(pair.velocities[0]) - FromKit(pair.velocities[1]);
    record.points = nullptr;
    // Points come grouped by shape pair, in the kit's contact order; the list keeps it.
    ContactPointRecord** tail = &record.points;
    for (uint32_t i = 0; i < pair.pointCount; ++i)
    {
        const KitContactPoint& point = pair.points[i];
        *tail = NewContactPoint(ContactPointRecord{nullptr, ColliderOfShape(point.shapes[0]),
                                                   ColliderOfShape(point.shapes[1]), FromKit(point.point),
                                                   FromKit(point.normal)});
        // The tail is the address of the last next pointer, so each point is appended without
        // walking the list or treating the first one specially.
        tail = &(*tail)->next;
    }
    // The stored copy takes over the chain of points, which ProcessReports gives back after the
    // dispatch.
    m_Records->push_back(record);
}

bool BrokenJointMessage::OnJointBreak(float breakingForce, KitJoint& joint)
{
    Object* component = static_cast<Object*>(joint.GetUserData());
    if (component && s_ClearBrokenKitJoint)
        s_ClearBrokenKitJoint(*component);
    // The id is stored rather than the pointer because the component may be gone by the time of
    // the dispatch. Without a component it is 0, and the dispatch skips the record.
    m_Records->push_back({breakingForce, component ? component->GetInstanceID() : 0});
    // The kit releases the broken joint itself.
    return true;
}

void PhysicsManager::ProcessReports()
{
    SetDisableImmediateDestruction(1);

    // Nothing may be appended to a list while its loop runs, as a growing vector would invalidate
    // the iteration.
    for (const TriggerRecord& record : m_TriggerRecords)
        DispatchTrigger(record);
    m_TriggerRecords.clear();

    for (ContactRecord& record : m_ContactRecords)
        DispatchContact(record);
    // Points are given back only after all contacts are dispatched, so they stay readable
    // throughout the handlers.
    for (ContactRecord& record : m_ContactRecords)
        FreeContactPoints(record);
    m_ContactRecords.clear();

    for (const JointBreakRecord& record : m_JointBreakRecords)
        DispatchJointBreak(record);
    m_JointBreakRecords.clear();

    SetDisableImmediateDestruction(0);
}

void ConvertContactRecord(const ContactRecord& record, Collision& out)
{
    const bool sideB = record.receiverSide == 1;
    out.otherRigidbody = sideB ? record.rigidbodyA : record.rigidbodyB;
    out.otherCollider = sideB ? record.colliderA : record.colliderB;
    // The record holds A minus B, and the receiver gets the other side's velocity relative to its
    // own. With A at 3 and B at 1 along an axis the record holds 2: B's side reads 2 and A's side
    // reads -2.
    out.relativeVelocity = sideB ? record.relativeVelocity : -record.relativeVelocity;
    size_t count = 0;
    for (const ContactPointRecord* point = record.points; point; point = point->next)
        ++count;
    out.contacts.clear();
    out.contacts.reserve(count);
    for (const ContactPointRecord* node = record.points; node; node = node->next)
    {
        const ContactPointRecord& point = *node;
        CollisionContact contact;
        contact.point = point.point;
        // The stored normal is given as it is to side A and reversed for side B, and the two
        // colliders swap roles in the same way.
        contact.normal = sideB ? -point.normal : point.normal;
        contact.thisCollider = sideB ? point.colliderB : point.colliderA;
        contact.otherCollider = sideB ? point.colliderA : point.colliderB;
        out.contacts.push_back(contact);
    }
}
