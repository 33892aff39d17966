/*
 * Forwards calls on opaque Body handles to the b2Body behind them, converting vectors and enums on
 * the way, and keeps a caller-chosen mass in force over the library's own. The override and the
 * user data live in a BodyRecord beside the body; a body without a record has neither. Operations
 * that make Box2D recompute the mass run the library call first and ApplyMassOverride last,
 * because the recomputation would overwrite the override. Type, transform, rotation-lock and
 * fixture changes are dropped without an error while the world is locked.
 */
#include "platform/box2d/Body.h"

#include "platform/box2d/Tuning.h"
#include "platform/box2d/detail/Box2DWorldRecord.h"

#include <cmath>

namespace Box2D
{
namespace detail
{
// Rebuilds mass, centre and inertia from the fixtures and scales them to the override. Does
// nothing without an override, for static and kinematic bodies, or while the world is locked, so
// callers may invoke it unconditionally after a change.
void ApplyMassOverride(b2Body* body)
{
    const BodyRecord* record = GetBodyRecord(body);
    if (record == nullptr || !record->hasOverride || body->GetType() != b2_dynamicBody ||
        body->GetWorld()->IsLocked())
        return;
    // Trigger (sensor) fixtures and massless ones do not shape the body.
    float mass = 0.0F;
    float inertia = 0.0F;
    b2Vec2 center(0.0F, 0.0F);
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        if (fixture->GetDensity() == 0.0F || fixture->IsSensor())
            continue;
        b2MassData data;
        fixture->GetMassData(&data);
        mass += data.mass;
        // Sums mass times centre; the division by the total mass follows the loop. Masses 1 at
        // (0,0) and 3 at (4,0) sum to (12,0), which becomes the centre (3,0).
        center += data.mass * data.center;
        inertia += data.I;
    }
    if (mass > 0.0F)
        center *= 1.0F / mass;
    else
    {
        // No fixture contributed mass; 1 keeps the divisor in the inertia formula non-zero, and
        // the centre falls back to the body origin.
        mass = 1.0F;
        center.SetZero();
    }
    const float wanted = record->massOverride;
    float centralInertia = 1.0F;
    // Fixture inertias are taken about the body origin, so the parallel-axis term is removed
    // before scaling by the mass ratio. With mass 4, centre (3,0), inertia 50 and an override of
    // 8: (50 - 36) * 8 / 4 = 28. Adding 8 * 9 back below hands the library 100.
    if (inertia > 0.0F)
        centralInertia = (inertia - mass * b2Dot(center, center)) * wanted / mass;
    // Rounding can leave a point-like shape without inertia; the library needs it positive.
    if (!(centralInertia > 0.0F) || !std::isfinite(centralInertia))
        centralInertia = 1.0F;
    b2MassData data;
    data.mass = wanted;
    data.center = center;
    // The library takes the inertia about the body origin.
    data.I = centralInertia + wanted * b2Dot(center, center);
    body->SetMassData(&data);
}
} // namespace detail

using namespace detail;

namespace
{
// Maps by name, so the two enums need not share numeric values; anything unrecognised reads as
// Static.
BodyType FromB2Type(b2BodyType type)
{
    switch (type)
    {
    case b2_kinematicBody:
        return BodyType::Kinematic;
    case b2_dynamicBody:
        return BodyType::Dynamic;
    case b2_staticBody:
        break;
    }
    return BodyType::Static;
}
} // namespace

BodyType BodyGetType(const Body* body)
{
    return FromB2Type(Get(body)->GetType());
}

// The library resets the mass data when the type changes, hence the override is applied after
// SetType. On a body that has just become dynamic this is also the moment a stored override first
// takes effect.
void BodySetType(Body* body, BodyType type)
{
    b2Body* b = Get(body);
    if (b->GetWorld()->IsLocked())
        return;
    b->SetType(type == BodyType::Dynamic ? b2_dynamicBody : type == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody);
    ApplyMassOverride(b);
}

Vec2 BodyGetPosition(const Body* body)
{
    return FromB2(Get(body)->GetPosition());
}

float BodyGetAngle(const Body* body)
{
    return Get(body)->GetAngle();
}

void BodySetTransform(Body* body, const Vec2& position, float angle)
{
    b2Body* b = Get(body);
    // Box2D asserts that the world is unlocked here, so the test must come before the call.
    if (b->GetWorld()->IsLocked())
        return;
    b->SetTransform(ToB2(position), angle);
}

Vec2 BodyGetWorldCenter(const Body* body)
{
    return FromB2(Get(body)->GetWorldCenter());
}

Vec2 BodyGetLocalCenter(const Body* body)
{
    return FromB2(Get(body)->GetLocalCenter());
}

Vec2 BodyGetLinearVelocity(const Body* body)
{
    return FromB2(Get(body)->GetLinearVelocity());
}

// Box2D ignores this for static bodies and wakes a sleeping body when the velocity is not zero.
void BodySetLinearVelocity(Body* body, const Vec2& velocity)
{
    Get(body)->SetLinearVelocity(ToB2(velocity));
}

float BodyGetAngularVelocity(const Body* body)
{
    return Get(body)->GetAngularVelocity();
}

void BodySetAngularVelocity(Body* body, float omega)
{
    Get(body)->SetAngularVelocity(omega);
}

// The force acts only on dynamic bodies. With wake false, a sleeping body stays asleep and the
// force is discarded.
void BodyApplyForceToCenter(Body* body, const Vec2& force, bool wake)
{
    Get(body)->ApplyForceToCenter(ToB2(force), wake);
}

float BodyGetLinearDamping(const Body* body)
{
    return Get(body)->GetLinearDamping();
}

void BodySetLinearDamping(Body* body, float damping)
{
    Get(body)->SetLinearDamping(damping);
}

float BodyGetAngularDamping(const Body* body)
{
    return Get(body)->GetAngularDamping();
}

void BodySetAngularDamping(Body* body, float damping)
{
    Get(body)->SetAngularDamping(damping);
}

float BodyGetGravityScale(const Body* body)
{
    return Get(body)->GetGravityScale();
}

void BodySetGravityScale(Body* body, float scale)
{
    Get(body)->SetGravityScale(scale);
}

bool BodyIsAwake(const Body* body)
{
    return Get(body)->IsAwake();
}

// Putting a body to sleep also zeroes its velocities and pending forces.
void BodySetAwake(Body* body, bool awake)
{
    Get(body)->SetAwake(awake);
}

bool BodyIsSleepingAllowed(const Body* body)
{
    return Get(body)->IsSleepingAllowed();
}

// Disallowing sleep wakes the body at once.
void BodySetSleepingAllowed(Body* body, bool allowed)
{
    Get(body)->SetSleepingAllowed(allowed);
}

bool BodyIsEnabled(const Body* body)
{
    return Get(body)->IsEnabled();
}

bool BodyIsFixedRotation(const Body* body)
{
    return Get(body)->IsFixedRotation();
}

// Box2D recomputes the mass data and zeroes the angular velocity on a change, so an unchanged flag
// returns early and the override is restored afterwards.
void BodySetFixedRotation(Body* body, bool fixed)
{
    b2Body* b = Get(body);
    if (b->IsFixedRotation() == fixed || b->GetWorld()->IsLocked())
        return;
    b->SetFixedRotation(fixed);
    ApplyMassOverride(b);
}

bool BodyIsBullet(const Body* body)
{
    return Get(body)->IsBullet();
}

void BodySetBullet(Body* body, bool bullet)
{
    Get(body)->SetBullet(bullet);
}

float BodyGetMass(const Body* body)
{
    return Get(body)->GetMass();
}

// The library reports inertia about the body origin; subtracting mass times squared centre
// distance moves it to the centre of mass. A reported 20 with mass 2 and centre (3,0) gives 20 -
// 18 = 2.
float BodyGetInertia(const Body* body)
{
    const b2Body* b = Get(body);
    const b2Vec2 c = b->GetLocalCenter();
    return b->GetInertia() - b->GetMass() * b2Dot(c, c);
}

MassData BodyGetMassData(const Body* body)
{
    const b2Body* b = Get(body);
    b2MassData data;
    b->GetMassData(&data);
    return MassData{data.mass, FromB2(data.center), data.I - data.mass * b2Dot(data.center, data.center)};
}

// The record is written even while the world is locked or the body is not dynamic. The body then
// keeps its current mass until a later ApplyMassOverride finds it dynamic and unlocked.
void BodySetMassOverride(Body* body, float mass)
{
    b2Body* b = Get(body);
    BodyRecord* record = GetBodyRecord(b);
    if (record == nullptr)
        return;
    record->hasOverride = true;
    record->massOverride = mass;
    ApplyMassOverride(b);
}

// While the world is locked the override stays set, so the flag and the body's mass do not drift
// apart. The library's own sum, unlike ApplyMassOverride, includes sensors that have density.
void BodyClearMassOverride(Body* body)
{
    b2Body* b = Get(body);
    BodyRecord* record = GetBodyRecord(b);
    if (record == nullptr || b->GetWorld()->IsLocked())
        return;
    record->hasOverride = false;
    b->ResetMassData();
}

void* BodyGetUserData(const Body* body)
{
    const BodyRecord* record = GetBodyRecord(Get(body));
    return record != nullptr ? record->userData : nullptr;
}

void BodySetUserData(Body* body, void* userData)
{
    if (BodyRecord* record = GetBodyRecord(Get(body)))
        record->userData = userData;
}

// Translates the definition and shape into library types, then restores the mass override, since a
// fixture with density makes Box2D recompute the mass.
Fixture* BodyCreateFixture(Body* body, const FixtureDef& def, const Shape& shape)
{
    b2Body* b = Get(body);
    if (b->GetWorld()->IsLocked())
        return nullptr;
    b2FixtureDef d;
    d.friction = def.friction;
    d.restitution = def.restitution;
    // The threshold comes from the current tuning, not from the definition; SetTuning updates
    // fixtures that already exist.
    d.restitutionThreshold = GetTuning().velocityThreshold;
    d.density = def.density;
    d.isSensor = def.isSensor;
    d.filter.categoryBits = def.categoryBits;
    d.filter.maskBits = def.maskBits;
    d.filter.groupIndex = def.groupIndex;
    d.userData.pointer = reinterpret_cast<uintptr_t>(def.userData);

    // Declared outside the switch because d.shape points at one of them until CreateFixture clones
    // it.
    b2CircleShape circle;
    b2EdgeShape edge;
    b2PolygonShape polygon;
    switch (shape.type)
    {
    case ShapeType::Circle:
        circle.m_p = ToB2(shape.center);
        circle.m_radius = shape.radius;
        d.shape = &circle;
        break;
    case ShapeType::Edge:
        edge.SetTwoSided(ToB2(shape.vertices[0]), ToB2(shape.vertices[1]));
        edge.m_radius = shape.radius;
        d.shape = &edge;
        break;
    case ShapeType::Polygon:
    {
        // Bounds the copy into the fixed array below; 2 or 9 vertices yield null before anything
        // is created.
        if (shape.count < 3 || shape.count > kMaxPolygonVertices)
            return nullptr;
        b2Vec2 points[kMaxPolygonVertices];
        for (int32_t i = 0; i < shape.count; ++i)
            points[i] = ToB2(shape.vertices[i]);
        // Set computes the convex hull, so stored vertices may differ in order or number from the
        // input.
        polygon.Set(points, shape.count);
        polygon.m_radius = shape.radius;
        d.shape = &polygon;
        break;
    }
    }
    b2Fixture* fixture = b->CreateFixture(&d);
    ApplyMassOverride(b);
    return Wrap(fixture);
}

// The fixture handle is invalid after this call, and the remaining fixtures then shape the
// override.
void BodyDestroyFixture(Body* body, Fixture* fixture)
{
    b2Body* b = Get(body);
    if (fixture == nullptr || b->GetWorld()->IsLocked())
        return;
    b->DestroyFixture(Get(fixture));
    ApplyMassOverride(b);
}

Fixture* BodyGetFixtureList(Body* body)
{
    return Wrap(Get(body)->GetFixtureList());
}

// Fetch the next body before destroying the current one, since the link is stored in the body
// itself.
Body* BodyGetNext(Body* body)
{
    return Wrap(Get(body)->GetNext());
}

// A joint is linked into the lists of both its bodies, so gathering over several bodies can yield
// it twice.
void BodyGetJoints(Body* body, std::vector<Joint*>& joints)
{
    for (b2JointEdge* edge = Get(body)->GetJointList(); edge != nullptr; edge = edge->next)
        joints.push_back(Wrap(edge->joint));
}

World* BodyGetWorld(Body* body)
{
    return Wrap(FindWorldRecord(Get(body)->GetWorld()));
}
} // namespace Box2D
