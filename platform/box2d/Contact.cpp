/*
 * Unwraps a Contact handle and copies out what Box2D holds for it, keeping no state of its own.
 */
#include "platform/box2d/Contact.h"

#include "platform/box2d/detail/Box2DWorldRecord.h"

namespace Box2D
{
using namespace detail;

Fixture* ContactGetFixtureA(Contact* contact)
{
    return Wrap(Get(contact)->GetFixtureA());
}

Fixture* ContactGetFixtureB(Contact* contact)
{
    return Wrap(Get(contact)->GetFixtureB());
}

bool ContactIsTouching(const Contact* contact)
{
    return Get(contact)->IsTouching();
}

// Ranges from 0 to 2; sensor contacts have no points.
int32_t ContactGetPointCount(const Contact* contact)
{
    return const_cast<b2Contact*>(Get(contact))->GetManifold()->pointCount;
}

// Box2D fills only as many slots as the contact has points, so use ContactGetPointCount to decide
// which entries to read.
WorldManifold ContactGetWorldManifold(const Contact* contact)
{
    b2WorldManifold manifold;
    Get(contact)->GetWorldManifold(&manifold);
    WorldManifold result;
    result.normal = FromB2(manifold.normal);
    for (int i = 0; i < 2; ++i)
    {
        result.points[i] = FromB2(manifold.points[i]);
        result.separations[i] = manifold.separations[i];
    }
    return result;
}
} // namespace Box2D
