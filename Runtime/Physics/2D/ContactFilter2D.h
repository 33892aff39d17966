#pragma once
// ContactFilter2D: the 2D world's contact filter. Static and kinematic bodies never
// collide with each other (triggers excepted); disabled colliders, layers the 2D settings'
// matrix ignores and the manager's ignored pairs do not collide. Box2D's own category and
// mask filtering is not consulted. Main thread, inside the world's step.

#include "platform/box2d/Box2DCallbacks.h"

class ContactFilter2D final : public Box2D::ContactFilter
{
public:
    bool ShouldCollide(Box2D::Fixture* fixtureA, Box2D::Fixture* fixtureB) override;
};
