#pragma once
// What a contact callback may read of a contact. Main thread only, inside the callbacks.

#include "platform/box2d/Box2DTypes.h"

namespace Box2D
{
Fixture* ContactGetFixtureA(Contact* contact);
Fixture* ContactGetFixtureB(Contact* contact);
bool ContactIsTouching(const Contact* contact);
int32_t ContactGetPointCount(const Contact* contact);
// The manifold in world coordinates (normal from A to B) at the bodies' current poses.
WorldManifold ContactGetWorldManifold(const Contact* contact);
} // namespace Box2D
