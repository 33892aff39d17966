#pragma once
// Interfaces through which the world reports to its user. Contact callbacks and the
// filter run inside World::Step (the world is locked: nothing may be created or
// destroyed) and, for EndContact, also when a fixture or body is destroyed between
// steps. Queries call back from inside RayCast and QueryAABB. Main thread only.

#include "platform/box2d/Box2DTypes.h"

namespace Box2D
{
class ContactListener
{
public:
    virtual ~ContactListener() = default;
    virtual void BeginContact(Contact* contact) = 0;
    virtual void EndContact(Contact* contact) = 0;
    // Touching, non-sensor contacts before they are solved.
    virtual void PreSolve(Contact* contact) = 0;
};

class ContactFilter
{
public:
    virtual ~ContactFilter() = default;
    virtual bool ShouldCollide(Fixture* fixtureA, Fixture* fixtureB) = 0;
};

// Joints and fixtures that the world destroys on its own because their body went away.
class DestructionListener
{
public:
    virtual ~DestructionListener() = default;
    virtual void JointDestroyed(Joint* joint) = 0;
    virtual void FixtureDestroyed(Fixture* fixture) = 0;
};

class RayCastCallback
{
public:
    virtual ~RayCastCallback() = default;
    // Return -1 to ignore the fixture, 0 to stop, a fraction to clip the ray, 1 to go on.
    virtual float ReportFixture(Fixture* fixture, const Vec2& point, const Vec2& normal, float fraction) = 0;
};

class QueryCallback
{
public:
    virtual ~QueryCallback() = default;
    // Return false to stop the query.
    virtual bool ReportFixture(Fixture* fixture) = 0;
};
} // namespace Box2D
