#pragma once
// Operations on a fixture (a shape attached to a body). Main thread only.

#include "platform/box2d/Box2DTypes.h"

namespace Box2D
{
Body* FixtureGetBody(Fixture* fixture);
const Body* FixtureGetBody(const Fixture* fixture);
Fixture* FixtureGetNext(Fixture* fixture);
void* FixtureGetUserData(const Fixture* fixture);
bool FixtureIsSensor(const Fixture* fixture);
float FixtureGetDensity(const Fixture* fixture);
float FixtureGetFriction(const Fixture* fixture);
float FixtureGetRestitution(const Fixture* fixture);
float FixtureGetRestitutionThreshold(const Fixture* fixture);
// Whether the world point lies inside the shape at its body's current pose (never for
// edges).
bool FixtureTestPoint(const Fixture* fixture, const Vec2& point);
// Makes the world ask the contact filter again about this fixture's pairs.
void FixtureRefilter(Fixture* fixture);
// The fixture's shape in body coordinates (polygons as the library stored them).
Shape FixtureGetShape(const Fixture* fixture);
// The mass the shape would have with the fixture's density (local centre, inertia about
// the body origin).
MassData FixtureComputeMass(const Fixture* fixture);
} // namespace Box2D
