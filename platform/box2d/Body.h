#pragma once
// Operations on a body of a world. A body may carry a mass override: its mass is then
// the override, its centre the mass-weighted centre of its non-sensor fixtures of
// non-zero density, and its rotational inertia theirs scaled to the override (1 when
// they have none). The override is re-applied after every change that would reset the
// mass (fixtures added or removed, type or fixed rotation changed). Main thread only.

#include "platform/box2d/Box2DTypes.h"

#include <vector>

namespace Box2D
{
BodyType BodyGetType(const Body* body);
// Changes the type; the mass is reset (and the override re-applied).
void BodySetType(Body* body, BodyType type);

Vec2 BodyGetPosition(const Body* body);
float BodyGetAngle(const Body* body);
// Ignored while the world is locked.
void BodySetTransform(Body* body, const Vec2& position, float angle);
Vec2 BodyGetWorldCenter(const Body* body);
Vec2 BodyGetLocalCenter(const Body* body);

Vec2 BodyGetLinearVelocity(const Body* body);
void BodySetLinearVelocity(Body* body, const Vec2& velocity);
float BodyGetAngularVelocity(const Body* body);
void BodySetAngularVelocity(Body* body, float omega);
void BodyApplyForceToCenter(Body* body, const Vec2& force, bool wake);

float BodyGetLinearDamping(const Body* body);
void BodySetLinearDamping(Body* body, float damping);
float BodyGetAngularDamping(const Body* body);
void BodySetAngularDamping(Body* body, float damping);
float BodyGetGravityScale(const Body* body);
void BodySetGravityScale(Body* body, float scale);

bool BodyIsAwake(const Body* body);
// Waking resets the sleep timer.
void BodySetAwake(Body* body, bool awake);
bool BodyIsSleepingAllowed(const Body* body);
void BodySetSleepingAllowed(Body* body, bool allowed);
bool BodyIsEnabled(const Body* body);
bool BodyIsFixedRotation(const Body* body);
void BodySetFixedRotation(Body* body, bool fixed);
bool BodyIsBullet(const Body* body);
void BodySetBullet(Body* body, bool bullet);

float BodyGetMass(const Body* body);
// Rotational inertia about the centre of mass.
float BodyGetInertia(const Body* body);
MassData BodyGetMassData(const Body* body);
// Sets the mass override (see above) and applies it now; clearing returns to the
// library's own mass from density.
void BodySetMassOverride(Body* body, float mass);
void BodyClearMassOverride(Body* body);

void* BodyGetUserData(const Body* body);
void BodySetUserData(Body* body, void* userData);

// Null while the world is locked or for an invalid shape (see Shape).
Fixture* BodyCreateFixture(Body* body, const FixtureDef& def, const Shape& shape);
void BodyDestroyFixture(Body* body, Fixture* fixture);
Fixture* BodyGetFixtureList(Body* body);
Body* BodyGetNext(Body* body);
// Appends the joints attached to the body.
void BodyGetJoints(Body* body, std::vector<Joint*>& joints);
World* BodyGetWorld(Body* body);
} // namespace Box2D
