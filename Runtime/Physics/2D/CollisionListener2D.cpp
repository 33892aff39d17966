/*
 * Folds Box2D's contacts between fixtures into one record per pair of colliders and turns the
 * records into messages after the step. BeginContact and EndContact count touching fixtures and
 * move the record's state, while PreSolve fills in points and velocity if someone will receive
 * them. ReportContacts then settles each record and sends messages from copies in m_Pending,
 * because callbacks may alter the table meanwhile. Colliders and bodies that change or go away
 * must pass through SetContactsState, RemoveContacts or RemoveBodyContacts, which also mark the
 * queued copies dead.
 */
#include "Runtime/Physics/2D/CollisionListener2D.h"

#include "Runtime/BaseClasses/ComponentStateVersion.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Physics/2D/Collider2D.h"
#include "Runtime/Physics/2D/Physics2DSettings.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/Contact.h"
#include "platform/box2d/Fixture.h"

namespace
{
// Built from instance IDs, the same IDs that SetContactsState and RemoveContacts look for in a
// key.
ColliderPairKey KeyOf(const Collider2D& a, const Collider2D& b)
{
    return ColliderPairKey::Make(a.GetInstanceID(), b.GetInstanceID());
}

// Lets EndContact tell a real parting from fixtures that vanish because a collider was disabled or
// its game object deactivated.
bool IsLiveAndEnabled(const Collider2D* collider)
{
    if (collider == nullptr || !collider->GetEnabled())
        return false;
    Zozez::GameObject* owner = collider->GetGameObjectPtr();
    return owner != nullptr && owner->IsActive();
}

// The velocity of a point of the side's body (the ground body without a rigid body).
Vector2f PointVelocity(const Rigidbody2D* rigidbody, const Vector2f& point)
{
    const Box2D::Body* body = rigidbody != nullptr ? rigidbody->GetBody() : GetPhysics2DGroundBody();
    if (body == nullptr)
        return Vector2f();
    const Box2D::Vec2 v = Box2D::BodyGetLinearVelocity(body);
    const float omega = Box2D::BodyGetAngularVelocity(body);
    const Box2D::Vec2 c = Box2D::BodyGetWorldCenter(body);
    // Linear velocity plus spin about the centre of mass. With v = (1, 0), omega = 2 and a point 3
    // to the right of the centre, the result is (1, 6).
    return Vector2f(v.x - omega * (point.y - c.y), v.y + omega * (point.x - c.x));
}

// A missing component never matches, so a collider without a rigid body still gets its own message
// in ReportContacts.
bool SameGameObject(const Zozez::Component* a, const Zozez::Component* b)
{
    return a != nullptr && b != nullptr && a->GetGameObjectPtr() == b->GetGameObjectPtr();
}

// Asked between receivers on the queued copy, which a callback can mark dead by changing a
// collider or body. With the setting off, or without settings, the remaining receivers are still
// served.
bool ShouldStop(const ContactRecord2D& copy)
{
    if (copy.state != ContactRecord2D::kDead && copy.state != ContactRecord2D::kChanged)
        return false;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings != nullptr && settings->GetChangeStopsCallbacks();
}

void SendToReceiver(Zozez::Component* receiver, const MessageIdentifier& message, MessageData& data)
{
    // Normal for a collider on the ground body, whose record holds no rigid body.
    if (receiver == nullptr)
        return;
    if (Zozez::GameObject* owner = receiver->GetGameObjectPtr())
        owner->SendMessageAny(message, data);
}
} // namespace

void CollisionListener2D::BeginContact(Box2D::Contact* contact)
{
    Box2D::Fixture* fixtureA = Box2D::ContactGetFixtureA(contact);
    Box2D::Fixture* fixtureB = Box2D::ContactGetFixtureB(contact);
    auto* colliderA = static_cast<Collider2D*>(Box2D::FixtureGetUserData(fixtureA));
    auto* colliderB = static_cast<Collider2D*>(Box2D::FixtureGetUserData(fixtureB));
    if (colliderA == nullptr || colliderB == nullptr)
        return;
    bool inserted = false;
    ContactRecord2D& record = m_Contacts.Insert(KeyOf(*colliderA, *colliderB), &inserted);
    bool continuing = false;
    if (!inserted)
    {
        if (record.state == ContactRecord2D::kEntered || record.state == ContactRecord2D::kStaying)
        {
            // Another fixture pair of the same two colliders began touching. Three touching
            // fixture pairs give a count of 3 but one enter message, and the exit waits for the
            // third end.
            ++record.touchCount;
            return;
        }
        // The fixtures were re-created and touch again, so the contact goes on as staying, without
        // a second enter. The reported flag is kept, so a later parting can still send its exit.
        if (record.state == ContactRecord2D::kChanged)
            continuing = true;
        else
            record.reported = 0;
    }
    record.rigidbodyA = colliderA->GetAttachedRigidbody();
    record.rigidbodyB = colliderB->GetAttachedRigidbody();
    record.colliderA = colliderA;
    record.colliderB = colliderB;
    // Counting restarts here for new and reused records alike, since this is the first touching
    // fixture pair.
    record.touchCount = 1;
    record.side = 0;
    record.state = continuing ? ContactRecord2D::kStaying : ContactRecord2D::kEntered;
    // One sensor fixture is enough to make the whole pair a trigger pair.
    record.trigger = (Box2D::FixtureIsSensor(fixtureA) || Box2D::FixtureIsSensor(fixtureB)) ? 1 : 0;
    // Zero is never a real component state version, so AnyReceivesCollisions must ask the new
    // bodies and colliders afresh.
    record.receiversVersion = 0;
    // Stays zero until PreSolve fills it in, so stale points of a reused record are not passed on.
    record.pointCount = 0;
    record.relativeVelocity = Vector2f();
}

void CollisionListener2D::EndContact(Box2D::Contact* contact)
{
    auto* colliderA = static_cast<Collider2D*>(Box2D::FixtureGetUserData(Box2D::ContactGetFixtureA(contact)));
    auto* colliderB = static_cast<Collider2D*>(Box2D::FixtureGetUserData(Box2D::ContactGetFixtureB(contact)));
    if (colliderA == nullptr || colliderB == nullptr)
        return;
    const ColliderPairKey key = KeyOf(*colliderA, *colliderB);
    ContactRecord2D* record = m_Contacts.Find(key);
    if (record == nullptr)
        return;
    // Only the last touching fixture pair to end goes further; with a count of 2 the first end
    // just leaves 1.
    if (--record->touchCount > 0)
        return;
    if (IsLiveAndEnabled(colliderA) && IsLiveAndEnabled(colliderB))
    {
        // These states were set by SetContactsState and must survive the fixtures' destruction: a
        // changed record waits for BeginContact to continue it or for ReportContacts to turn it
        // into an exit.
        if (record->state == ContactRecord2D::kDead || record->state == ContactRecord2D::kChanged)
            return;
        // Touched and parted within one step: no message at all.
        if (record->reported == 0)
        {
            m_Contacts.Erase(key);
            return;
        }
        // The record stays in the table so that ReportContacts can send the exit and then erase
        // it.
        record->state = ContactRecord2D::kExited;
    }
    else
        record->state = ContactRecord2D::kDead;
}

namespace
{
// The answer is cached in the record and worked out again only when the component state version
// moves. Missing rigid bodies count as not receiving.
bool AnyReceivesCollisions(ContactRecord2D& record)
{
    const uint32_t version = ComponentStateVersion::Get();
    if (record.receiversVersion != version)
    {
        record.receiversVersion = version;
        const auto receives = &Collider2D::OwnerReceivesCollisionMessages;
        const bool any = receives(record.rigidbodyA) || receives(record.colliderA) || receives(record.rigidbodyB) ||
                         receives(record.colliderB);
        record.receivers = any ? 1 : 0;
    }
    return record.receivers != 0;
}
} // namespace

// Runs before the solver changes the velocities, so the record holds the speed of approach. Each
// call overwrites the last, so with several touching fixture pairs the record keeps the points of
// the latest one.
void CollisionListener2D::PreSolve(Box2D::Contact* contact)
{
    auto* colliderA = static_cast<Collider2D*>(Box2D::FixtureGetUserData(Box2D::ContactGetFixtureA(contact)));
    auto* colliderB = static_cast<Collider2D*>(Box2D::FixtureGetUserData(Box2D::ContactGetFixtureB(contact)));
    if (colliderA == nullptr || colliderB == nullptr)
        return;
    // Points and velocities are read only from the collision records delivered to receivers;
    // the colliders' cached answer spares the pair look-up and the game objects.
    if (!colliderA->ReceivesCollisionMessages() && !colliderB->ReceivesCollisionMessages())
        return;
    ContactRecord2D* record = m_Contacts.Find(KeyOf(*colliderA, *colliderB));
    // An exited or dead record is left alone.
    if (record == nullptr || (record->state != ContactRecord2D::kEntered && record->state != ContactRecord2D::kStaying &&
                              record->state != ContactRecord2D::kChanged))
        return;
    if (!AnyReceivesCollisions(*record))
        return;
    record->pointCount = Box2D::ContactGetPointCount(contact);
    const Box2D::WorldManifold manifold = Box2D::ContactGetWorldManifold(contact);
    record->manifold.normal = FromBox2D(manifold.normal);
    // Both slots are copied whatever the point count is; readers must go by pointCount.
    for (int i = 0; i < 2; ++i)
    {
        record->manifold.points[i] = FromBox2D(manifold.points[i]);
        record->manifold.separations[i] = manifold.separations[i];
    }
    const Vector2f p = record->manifold.points[0];
    // Velocity of B relative to A at the first point: B falling at (0, -5) onto a resting A gives
    // (0, -5). CreateCollision2D negates it for side A.
    record->relativeVelocity = PointVelocity(record->rigidbodyB, p) - PointVelocity(record->rigidbodyA, p);
}

// Works in two passes: the first settles the table and queues copies, the second sends. No
// callback runs during the first pass, so the table walk is not disturbed by scripts.
void CollisionListener2D::ReportContacts()
{
    // A collision record nobody receives sends nothing. Until the first record is queued no
    // callback can run before it, so it need not be queued; after that it is, since a
    // callback may add a receiver before its turn.
    auto silent = [this](ContactRecord2D& record) {
        return m_Pending.empty() && record.trigger == 0 && !AnyReceivesCollisions(record);
    };
    for (size_t i = 0; i < m_Contacts.BucketCount(); ++i)
    {
        if (!m_Contacts.IsLive(i))
            continue;
        ContactRecord2D& record = m_Contacts.At(i).value;
        switch (record.state)
        {
        // Erased without a message; EndContact leaves this state when a collider was no longer
        // active and enabled.
        case ContactRecord2D::kDead:
            m_Contacts.EraseAt(i);
            break;
        case ContactRecord2D::kExited:
            if (!silent(record))
                m_Pending.push_back(record);
            // The queued copy carries all that delivery needs, so the table entry can go now.
            m_Contacts.EraseAt(i);
            break;
        case ContactRecord2D::kChanged:
            // The re-created fixtures no longer touch.
            record.state = ContactRecord2D::kExited;
            if (!silent(record))
                m_Pending.push_back(record);
            m_Contacts.EraseAt(i);
            break;
        // Entered or staying. The reported flag is set even for a silent record, so a later
        // EndContact makes it an exit instead of erasing it at once.
        default:
        {
            // Written only when they change: most records stay as they are from step to step.
            if (record.reported == 0)
                record.reported = 1;
            if (!silent(record))
            {
                // Stay messages pause only while both sides have a rigid body and both sleep. A
                // sleeping body on a collider without one keeps getting them, and an enter is sent
                // in either case.
                const bool bothSleep = record.rigidbodyA != nullptr && record.rigidbodyB != nullptr &&
                                       record.rigidbodyA->IsSleeping() && record.rigidbodyB->IsSleeping();
                if (record.state == ContactRecord2D::kEntered || !bothSleep)
                    m_Pending.push_back(record);
            }
            // Done after queuing, so the copy still says entered while the table moves on to
            // staying.
            if (record.state != ContactRecord2D::kStaying)
                record.state = ContactRecord2D::kStaying;
            break;
        }
        }
    }

    // Index walk: callbacks may change the pending copies (state 0 or 4) but never grow
    // the list while it is delivered.
    for (size_t i = 0; i < m_Pending.size(); ++i)
    {
        const bool trigger = m_Pending[i].trigger != 0;
        // Read once before the first send, so all receivers of this record get the same message
        // even if a callback changes the copy's state.
        const int32_t state = m_Pending[i].state;
        const MessageIdentifier& message =
            trigger ? (state == ContactRecord2D::kEntered  ? kOnTriggerEnter2D
                       : state == ContactRecord2D::kExited ? kOnTriggerExit2D
                                                           : kOnTriggerStay2D)
                    : (state == ContactRecord2D::kEntered  ? kOnCollisionEnter2D
                       : state == ContactRecord2D::kExited ? kOnCollisionExit2D
                                                           : kOnCollisionStay2D);
        Rigidbody2D* rigidbodyA = m_Pending[i].rigidbodyA;
        Rigidbody2D* rigidbodyB = m_Pending[i].rigidbodyB;
        Collider2D* colliderA = m_Pending[i].colliderA;
        Collider2D* colliderB = m_Pending[i].colliderB;

        // Trigger receivers get the other side's collider; collision receivers get a pointer to
        // the queued copy, which is valid only until m_Pending is cleared.
        auto deliver = [&](Zozez::Component* receiver, bool sideA) {
            // An object whose components take no collision message costs no message.
            if (!trigger && !Collider2D::OwnerReceivesCollisionMessages(receiver))
                return;
            MessageData data;
            if (trigger)
                data.SetObject(sideA ? colliderB : colliderA, kClassIDCollider2D);
            else
            {
                // One copy serves both sides, so the side must be set before each send for
                // CreateCollision2D to pick the right view.
                m_Pending[i].side = sideA ? 1 : 0;
                data.SetPointer(&m_Pending[i], kMessageCollision2D);
            }
            SendToReceiver(receiver, message, data);
        };

        // The order is body A, collider A, body B, collider B, with a stop check after each of the
        // first three.
        deliver(rigidbodyA, true);
        if (ShouldStop(m_Pending[i]))
            continue;
        // Messages go to the game object, so a collider on the same object as its rigid body would
        // otherwise cause a second delivery.
        if (!SameGameObject(colliderA, rigidbodyA))
            deliver(colliderA, true);
        if (ShouldStop(m_Pending[i]))
            continue;
        deliver(rigidbodyB, false);
        if (ShouldStop(m_Pending[i]))
            continue;
        if (!SameGameObject(colliderB, rigidbodyB))
            deliver(colliderB, false);
    }
    m_Pending.clear();
}

void CollisionListener2D::SetContactsState(const Collider2D& collider, int32_t state)
{
    const int32_t id = collider.GetInstanceID();
    for (size_t i = 0; i < m_Contacts.BucketCount(); ++i)
    {
        if (!m_Contacts.IsLive(i) || !m_Contacts.At(i).key.Contains(id))
            continue;
        ContactRecord2D& record = m_Contacts.At(i).value;
        // Dead is final here: a later call with the changed state cannot revive a dropped record.
        if (record.state != ContactRecord2D::kDead)
            record.state = state;
    }
    // Copies are marked dead whatever state was asked for. This matters when a callback changes a
    // collider during delivery; ShouldStop then sees it.
    for (ContactRecord2D& pending : m_Pending)
        if (pending.colliderA == &collider || pending.colliderB == &collider)
            pending.state = ContactRecord2D::kDead;
}

// Erases at once instead of waiting for ReportContacts, so no exit is sent from the table and a
// later EndContact for the pair finds nothing and returns. Queued copies are only marked, because
// removing them would shift the list under the delivery loop.
void CollisionListener2D::RemoveContacts(const Collider2D& collider)
{
    const int32_t id = collider.GetInstanceID();
    for (size_t i = 0; i < m_Contacts.BucketCount(); ++i)
        if (m_Contacts.IsLive(i) && m_Contacts.At(i).key.Contains(id))
            m_Contacts.EraseAt(i);
    for (ContactRecord2D& pending : m_Pending)
        if (pending.colliderA == &collider || pending.colliderB == &collider)
            pending.state = ContactRecord2D::kDead;
}

void CollisionListener2D::RemoveBodyContacts(const Rigidbody2D& body)
{
    for (size_t i = 0; i < m_Contacts.BucketCount(); ++i)
    {
        if (!m_Contacts.IsLive(i))
            continue;
        const ContactRecord2D& record = m_Contacts.At(i).value;
        // Pair keys hold colliders only, so the bodies stored by BeginContact are compared and the
        // whole table is walked.
        if (record.rigidbodyA == &body || record.rigidbodyB == &body)
            m_Contacts.EraseAt(i);
    }
    for (ContactRecord2D& pending : m_Pending)
        if (pending.rigidbodyA == &body || pending.rigidbodyB == &body)
            pending.state = ContactRecord2D::kDead;
}

void CollisionListener2D::Clear()
{
    m_Contacts.Clear();
    m_Pending.clear();
}

const ContactRecord2D* CollisionListener2D::FindRecord(const Collider2D& a, const Collider2D& b)
{
    // Null also for a pair that has parted, once ReportContacts has erased its record.
    return m_Contacts.Find(KeyOf(a, b));
}
