#pragma once
// A Box2D world: creation with gravity, the step, the user's contact listener, filter
// and destruction listener, bodies and joints, and the ray and box queries. Several
// worlds may exist; each owns everything created in it and frees it with itself.
// Main thread only; nothing may be created or destroyed while the world is locked
// (inside Step or a callback it makes).

#include "platform/box2d/Box2DTypes.h"

namespace Box2D
{
class ContactListener;
class ContactFilter;
class DestructionListener;
class RayCastCallback;
class QueryCallback;

World* CreateWorld(const Vec2& gravity);
// Frees the world with its bodies, fixtures, joints and contacts; no callback is made.
void DestroyWorld(World* world);

void WorldSetGravity(World* world, const Vec2& gravity);
Vec2 WorldGetGravity(const World* world);
void WorldStep(World* world, float timeStep, int32_t velocityIterations, int32_t positionIterations);
bool WorldIsLocked(const World* world);

// The listeners stay owned by the caller and must outlive the world or be cleared (null).
void WorldSetContactListener(World* world, ContactListener* listener);
void WorldSetContactFilter(World* world, ContactFilter* filter);
void WorldSetDestructionListener(World* world, DestructionListener* listener);

// Null while the world is locked.
Body* WorldCreateBody(World* world, const BodyDef& def);
// Destroys the body's joints and fixtures too (the destruction listener hears of them).
void WorldDestroyBody(World* world, Body* body);
// Null while locked, for bodies of another world, or for a joint of a body with itself.
Joint* WorldCreateJoint(World* world, const JointDef& def);
void WorldDestroyJoint(World* world, Joint* joint);

int32_t WorldGetBodyCount(const World* world);
int32_t WorldGetJointCount(const World* world);
int32_t WorldGetContactCount(const World* world);
// Bodies most recently created first; walk with BodyGetNext.
Body* WorldGetBodyList(World* world);

// Reports every fixture the segment crosses, as the callback's answers allow.
void WorldRayCast(const World* world, RayCastCallback& callback, const Vec2& point1, const Vec2& point2);
// Reports every fixture whose bounding box overlaps the box.
void WorldQueryAABB(const World* world, QueryCallback& callback, const Vec2& lower, const Vec2& upper);
} // namespace Box2D
