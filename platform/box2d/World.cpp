/*
 * Implements the world calls over Box2D by casting opaque handles: a World is the address of a
 * WorldRecord, while a Body, Fixture, Joint or Contact is the address of the library's own object.
 * Each record registers three adapters with its b2World, and these pass the library's callbacks to
 * whichever user listener is set at that moment. Records enter LiveWorlds on creation and leave it
 * on destruction, so other code can reach the current worlds. Each body carries a heap-allocated
 * BodyRecord in its user data, which must be freed separately because the library knows nothing of
 * it.
 */
#include "platform/box2d/World.h"

#include "platform/box2d/Tuning.h"
#include "platform/box2d/detail/Box2DWorldRecord.h"

#include <algorithm>

namespace Box2D
{
namespace detail
{
// The library keeps raw pointers to the adapters, so a record must stay at one address for its
// whole life; CreateWorld therefore allocates it with new. Registering happens in the body, once
// the world and all three adapters have been constructed.
WorldRecord::WorldRecord(const b2Vec2& gravity) : world(gravity)
{
    world.SetContactListener(&listener);
    world.SetContactFilter(&filter);
    world.SetDestructionListener(&destruction);
}

// The function-local static is built on first use, so it does not depend on the initialisation
// order of other sources. The vector does not own the records; DestroyWorld deletes them.
std::vector<WorldRecord*>& LiveWorlds()
{
    static std::vector<WorldRecord*> worlds;
    return worlds;
}

// Searches linearly by address, since the b2World sits inside its record. Gives null for a world
// that DestroyWorld has already taken off the list.
WorldRecord* FindWorldRecord(const b2World* world)
{
    for (WorldRecord* record : LiveWorlds())
        if (&record->world == world)
            return record;
    return nullptr;
}

void ListenerAdapter::BeginContact(b2Contact* contact)
{
    if (user != nullptr)
        user->BeginContact(Wrap(contact));
}

void ListenerAdapter::EndContact(b2Contact* contact)
{
    if (user != nullptr)
        user->EndContact(Wrap(contact));
}

void ListenerAdapter::PreSolve(b2Contact* contact, const b2Manifold*)
{
    if (user != nullptr)
        user->PreSolve(Wrap(contact));
}

// The user's filter replaces the library's rule entirely. Without one, the default applies: two
// fixtures sharing a non-zero group collide only if that group is positive (both -1 never
// collide), and otherwise each one's mask must accept the other's category.
bool FilterAdapter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    if (user != nullptr)
        return user->ShouldCollide(Wrap(fixtureA), Wrap(fixtureB));
    return b2ContactFilter::ShouldCollide(fixtureA, fixtureB);
}

// The library calls this for joints that go because a body is destroyed, not for an explicit
// DestroyJoint. The joint still exists during the call, so the handle must not be kept afterwards.
void DestructionAdapter::SayGoodbye(b2Joint* joint)
{
    if (user != nullptr)
        user->JointDestroyed(Wrap(joint));
}

void DestructionAdapter::SayGoodbye(b2Fixture* fixture)
{
    if (user != nullptr)
        user->FixtureDestroyed(Wrap(fixture));
}

namespace
{
class RayCastAdapter final : public b2RayCastCallback
{
public:
    explicit RayCastAdapter(RayCastCallback& user) : m_User(user) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        // The user's answer goes back unchanged and steers the cast: 0 ends it, the given fraction
        // shortens the ray to this hit, 1 continues at full length and -1 ignores the fixture.
        // Returning a fraction of 0.4, for example, leaves only hits in the first 40 percent to be
        // reported.
        return m_User.ReportFixture(Wrap(fixture), FromB2(point), FromB2(normal), fraction);
    }

private:
    RayCastCallback& m_User;
};

class QueryAdapter final : public b2QueryCallback
{
public:
    explicit QueryAdapter(QueryCallback& user) : m_User(user) {}
    // A false answer from the user ends the query early.
    bool ReportFixture(b2Fixture* fixture) override { return m_User.ReportFixture(Wrap(fixture)); }

private:
    QueryCallback& m_User;
};

b2BodyType ToB2Type(BodyType type)
{
    // Static and any value outside the enumeration both end at the static return below.
    switch (type)
    {
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Dynamic:
        return b2_dynamicBody;
    case BodyType::Static:
        break;
    }
    return b2_staticBody;
}

// Must run while the bodies still exist, as the records are reachable only through them. Clearing
// the pointer keeps a body from referring to a deleted record until the world itself goes.
void FreeBodyRecords(b2World& world)
{
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        delete GetBodyRecord(body);
        body->GetUserData().pointer = 0;
    }
}

// Expects an unlocked world and two different bodies belonging to it, which WorldCreateJoint has
// checked. Unlike a body, a joint holds the caller's user data directly, so there is no record to
// free later.
b2Joint* CreateLibraryJoint(b2World& world, const JointDef& def)
{
    b2Body* bodyA = Get(def.bodyA);
    b2Body* bodyB = Get(def.bodyB);
    switch (def.type)
    {
    case JointType::Distance:
    case JointType::Rope:
    {
        b2DistanceJointDef d;
        d.bodyA = bodyA;
        d.bodyB = bodyB;
        d.collideConnected = def.collideConnected;
        d.userData.pointer = reinterpret_cast<uintptr_t>(def.userData);
        d.localAnchorA = ToB2(def.localAnchorA);
        d.localAnchorB = ToB2(def.localAnchorB);
        if (def.type == JointType::Rope)
        {
            // No rope joint in this library: a distance joint with free lengths below its
            // maximum and no spring does the same.
            d.length = def.maxLength;
            d.minLength = 0.0F;
            d.maxLength = def.maxLength;
            d.stiffness = 0.0F;
            d.damping = 0.0F;
        }
        else if (def.frequencyHz > 0.0F)
        {
            // With a frequency the joint is a pure spring: the limits are opened fully so that
            // only stiffness and damping pull towards the length. Both derive from the bodies'
            // reduced mass: for two bodies of mass 2 it is 1, so 1 Hz gives a stiffness of about
            // 39.5.
            d.length = def.length;
            d.minLength = 0.0F;
            d.maxLength = b2_maxFloat;
            b2LinearStiffness(d.stiffness, d.damping, def.frequencyHz, def.dampingRatio, bodyA, bodyB);
        }
        else
        {
            // Equal minimum and maximum lengths make the joint a rigid rod.
            d.length = def.length;
            d.minLength = def.length;
            d.maxLength = def.length;
        }
        return world.CreateJoint(&d);
    }
    case JointType::Revolute:
    {
        b2RevoluteJointDef d;
        d.bodyA = bodyA;
        d.bodyB = bodyB;
        d.collideConnected = def.collideConnected;
        d.userData.pointer = reinterpret_cast<uintptr_t>(def.userData);
        d.localAnchorA = ToB2(def.localAnchorA);
        d.localAnchorB = ToB2(def.localAnchorB);
        d.referenceAngle = def.referenceAngle;
        d.enableLimit = def.enableLimit;
        // The shared lower and upper fields are angles in radians here, but distances along the
        // axis for a prismatic joint.
        d.lowerAngle = def.lower;
        d.upperAngle = def.upper;
        d.enableMotor = def.enableMotor;
        d.motorSpeed = def.motorSpeed;
        d.maxMotorTorque = def.maxMotorTorque;
        return world.CreateJoint(&d);
    }
    case JointType::Prismatic:
    {
        b2PrismaticJointDef d;
        d.bodyA = bodyA;
        d.bodyB = bodyB;
        d.collideConnected = def.collideConnected;
        d.userData.pointer = reinterpret_cast<uintptr_t>(def.userData);
        d.localAnchorA = ToB2(def.localAnchorA);
        d.localAnchorB = ToB2(def.localAnchorB);
        d.localAxisA = ToB2(def.localAxisA);
        d.referenceAngle = def.referenceAngle;
        d.enableLimit = def.enableLimit;
        d.lowerTranslation = def.lower;
        d.upperTranslation = def.upper;
        d.enableMotor = def.enableMotor;
        d.maxMotorForce = def.maxMotorForce;
        d.motorSpeed = def.motorSpeed;
        return world.CreateJoint(&d);
    }
    case JointType::Wheel:
    {
        b2WheelJointDef d;
        d.bodyA = bodyA;
        d.bodyB = bodyB;
        d.collideConnected = def.collideConnected;
        d.userData.pointer = reinterpret_cast<uintptr_t>(def.userData);
        d.localAnchorA = ToB2(def.localAnchorA);
        d.localAnchorB = ToB2(def.localAnchorB);
        d.localAxisA = ToB2(def.localAxisA);
        d.enableMotor = def.enableMotor;
        d.maxMotorTorque = def.maxMotorTorque;
        d.motorSpeed = def.motorSpeed;
        // The suspension is a spring of this frequency for the bodies' masses now.
        b2LinearStiffness(d.stiffness, d.damping, def.frequencyHz, def.dampingRatio, bodyA, bodyB);
        return world.CreateJoint(&d);
    }
    }
    // Reached only for a type value the switch does not name; the caller then gets a null handle.
    return nullptr;
}
} // namespace
} // namespace detail

using namespace detail;

World* CreateWorld(const Vec2& gravity)
{
    WorldRecord* record = new WorldRecord(ToB2(gravity));
    LiveWorlds().push_back(record);
    return Wrap(record);
}

void DestroyWorld(World* world)
{
    if (world == nullptr)
        return;
    WorldRecord* record = Get(world);
    auto& worlds = LiveWorlds();
    // The record leaves the list first, so nobody walking the live worlds can meet one that is
    // being torn down.
    worlds.erase(std::remove(worlds.begin(), worlds.end(), record), worlds.end());
    // The library's destructor frees everything without callbacks.
    record->world.SetDestructionListener(nullptr);
    record->world.SetContactListener(nullptr);
    // Has to come before the delete, which frees the bodies that lead to these records.
    FreeBodyRecords(record->world);
    delete record;
}

void WorldSetGravity(World* world, const Vec2& gravity)
{
    Get(world)->world.SetGravity(ToB2(gravity));
}

Vec2 WorldGetGravity(const World* world)
{
    return FromB2(Get(world)->world.GetGravity());
}

void WorldStep(World* world, float timeStep, int32_t velocityIterations, int32_t positionIterations)
{
    WorldRecord* record = Get(world);
    // A step requested from inside a callback is dropped, and no simulated time passes for it.
    if (record->world.IsLocked())
        return;
    record->world.Step(timeStep, velocityIterations, positionIterations);
}

bool WorldIsLocked(const World* world)
{
    return Get(world)->world.IsLocked();
}

void WorldSetContactListener(World* world, ContactListener* listener)
{
    // Only the adapter's target changes, so the library needs no new registration and the next
    // callback already uses the new listener; null silences it.
    Get(world)->listener.user = listener;
}

void WorldSetContactFilter(World* world, ContactFilter* filter)
{
    // Null brings back the library's default rule rather than letting everything collide.
    Get(world)->filter.user = filter;
}

void WorldSetDestructionListener(World* world, DestructionListener* listener)
{
    Get(world)->destruction.user = listener;
}

Body* WorldCreateBody(World* world, const BodyDef& def)
{
    WorldRecord* record = Get(world);
    if (record->world.IsLocked())
        return nullptr;
    b2BodyDef d;
    d.type = ToB2Type(def.type);
    d.position = ToB2(def.position);
    d.angle = def.angle;
    d.linearVelocity = ToB2(def.linearVelocity);
    d.angularVelocity = def.angularVelocity;
    d.linearDamping = def.linearDamping;
    d.angularDamping = def.angularDamping;
    d.allowSleep = def.allowSleep;
    d.awake = def.awake;
    d.fixedRotation = def.fixedRotation;
    d.bullet = def.bullet;
    d.enabled = def.enabled;
    d.gravityScale = def.gravityScale;
    // The record is attached through the definition, so the body has one from its first moment.
    // The caller's pointer lives inside the record, and the library's own user data slot must
    // never be read as the caller's.
    BodyRecord* bodyRecord = new BodyRecord();
    bodyRecord->userData = def.userData;
    d.userData.pointer = reinterpret_cast<uintptr_t>(bodyRecord);
    return Wrap(record->world.CreateBody(&d));
}

void WorldDestroyBody(World* world, Body* body)
{
    WorldRecord* record = Get(world);
    if (body == nullptr || record->world.IsLocked())
        return;
    // The record's address is read before the body is freed, but the record is deleted only
    // afterwards, because the destruction callbacks may still look at the body and its record.
    BodyRecord* bodyRecord = GetBodyRecord(Get(body));
    record->world.DestroyBody(Get(body));
    delete bodyRecord;
}

Joint* WorldCreateJoint(World* world, const JointDef& def)
{
    WorldRecord* record = Get(world);
    // The null tests must precede the world comparison below, which dereferences both bodies.
    if (record->world.IsLocked() || def.bodyA == nullptr || def.bodyB == nullptr || def.bodyA == def.bodyB)
        return nullptr;
    if (Get(def.bodyA)->GetWorld() != &record->world || Get(def.bodyB)->GetWorld() != &record->world)
        return nullptr;
    return Wrap(CreateLibraryJoint(record->world, def));
}

void WorldDestroyJoint(World* world, Joint* joint)
{
    WorldRecord* record = Get(world);
    if (joint == nullptr || record->world.IsLocked())
        return;
    // The destruction listener is not told of this one, as the caller asked for it directly.
    record->world.DestroyJoint(Get(joint));
}

int32_t WorldGetBodyCount(const World* world)
{
    return Get(world)->world.GetBodyCount();
}

int32_t WorldGetJointCount(const World* world)
{
    return Get(world)->world.GetJointCount();
}

int32_t WorldGetContactCount(const World* world)
{
    // Counts pairs whose enlarged bounding boxes overlap, so it can exceed the number of pairs
    // actually touching.
    return Get(world)->world.GetContactCount();
}

Body* WorldGetBodyList(World* world)
{
    return Wrap(Get(world)->world.GetBodyList());
}

void WorldRayCast(const World* world, RayCastCallback& callback, const Vec2& point1, const Vec2& point2)
{
    // The library's tree asserts on a zero-length segment.
    if (point1.x == point2.x && point1.y == point2.y)
        return;
    // The adapter can live on the stack because the library uses it only during the call.
    RayCastAdapter adapter(callback);
    Get(world)->world.RayCast(&adapter, ToB2(point1), ToB2(point2));
}

// The library compares its enlarged boxes, so a reported fixture may be near the area without
// touching it. A chain has one box per edge and can be reported several times. The corners are
// passed on unsorted: lower must not exceed upper on either axis.
void WorldQueryAABB(const World* world, QueryCallback& callback, const Vec2& lower, const Vec2& upper)
{
    QueryAdapter adapter(callback);
    b2AABB box;
    box.lowerBound = ToB2(lower);
    box.upperBound = ToB2(upper);
    Get(world)->world.QueryAABB(&adapter, box);
}
} // namespace Box2D
