/*
 * Decides whether a pair of fixtures may touch by testing body types, attached colliders, enabled
 * state, layers and ignored pairs in that order, and the first refusal ends the decision. The
 * settings and the manager may each be absent, and then their tests refuse nothing.
 */
#include "Runtime/Physics/2D/ContactFilter2D.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics/2D/Collider2D.h"
#include "Runtime/Physics/2D/Physics2DManager.h"
#include "Runtime/Physics/2D/Physics2DSettings.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/Fixture.h"

namespace
{
int LayerOf(const Collider2D& collider)
{
    const Zozez::GameObject* owner = collider.GetGameObjectPtr();
    // The mask keeps the low 8 bits, so the result is 0 to 255; a collider without a game object
    // counts as layer 0.
    return owner != nullptr ? static_cast<int>(owner->GetLayer() & 0xFFu) : 0;
}
} // namespace

bool ContactFilter2D::ShouldCollide(Box2D::Fixture* fixtureA, Box2D::Fixture* fixtureB)
{
    const bool dynamicA = Box2D::BodyGetType(Box2D::FixtureGetBody(fixtureA)) == Box2D::BodyType::Dynamic;
    const bool dynamicB = Box2D::BodyGetType(Box2D::FixtureGetBody(fixtureB)) == Box2D::BodyType::Dynamic;
    // Static and kinematic bodies never collide with each other; triggers still report.
    if (!dynamicA && !dynamicB && !Box2D::FixtureIsSensor(fixtureA) && !Box2D::FixtureIsSensor(fixtureB))
        return false;
    const auto* colliderA = static_cast<const Collider2D*>(Box2D::FixtureGetUserData(fixtureA));
    const auto* colliderB = static_cast<const Collider2D*>(Box2D::FixtureGetUserData(fixtureB));
    // A fixture without a collider in its user data is refused here, before the pointers are
    // dereferenced below.
    if (colliderA == nullptr || colliderB == nullptr)
        return false;
    if (!colliderA->GetEnabled() || !colliderB->GetEnabled())
        return false;
    if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
        if (settings->GetIgnoreLayerCollision(LayerOf(*colliderA), LayerOf(*colliderB)))
            return false;
    const Physics2DManager* manager = GetPhysics2DManager();
    return manager == nullptr || !manager->IsIgnored(colliderA, colliderB);
}
