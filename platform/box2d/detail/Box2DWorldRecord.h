#pragma once
// Internals of the layer: the world record that owns the library's world and the
// adapters that forward its callbacks, the per-body record, and the casts between
// the opaque handles and the library's types. Included by the layer's sources only.

#include "platform/box2d/Box2DCallbacks.h"
#include "platform/box2d/Box2DTypes.h"

#include <box2d/box2d.h>

#include <vector>

namespace Box2D::detail
{
// Hangs off every body's user data.
struct BodyRecord
{
    void* userData = nullptr;
    float massOverride = 0.0F;
    bool hasOverride = false;
};

class ListenerAdapter final : public b2ContactListener
{
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    ContactListener* user = nullptr;
};

class FilterAdapter final : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    ContactFilter* user = nullptr;
};

class DestructionAdapter final : public b2DestructionListener
{
public:
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;
    DestructionListener* user = nullptr;
};

struct WorldRecord
{
    explicit WorldRecord(const b2Vec2& gravity);
    b2World world;
    ListenerAdapter listener;
    FilterAdapter filter;
    DestructionAdapter destruction;
};

// The live worlds (the tuning values reach all of them).
std::vector<WorldRecord*>& LiveWorlds();
WorldRecord* FindWorldRecord(const b2World* world);

inline b2Vec2 ToB2(const Vec2& v) { return b2Vec2(v.x, v.y); }
inline Vec2 FromB2(const b2Vec2& v) { return Vec2{v.x, v.y}; }

inline WorldRecord* Get(World* world) { return reinterpret_cast<WorldRecord*>(world); }
inline const WorldRecord* Get(const World* world) { return reinterpret_cast<const WorldRecord*>(world); }
inline b2Body* Get(Body* body) { return reinterpret_cast<b2Body*>(body); }
inline const b2Body* Get(const Body* body) { return reinterpret_cast<const b2Body*>(body); }
inline b2Fixture* Get(Fixture* fixture) { return reinterpret_cast<b2Fixture*>(fixture); }
inline const b2Fixture* Get(const Fixture* fixture) { return reinterpret_cast<const b2Fixture*>(fixture); }
inline b2Joint* Get(Joint* joint) { return reinterpret_cast<b2Joint*>(joint); }
inline const b2Joint* Get(const Joint* joint) { return reinterpret_cast<const b2Joint*>(joint); }
inline b2Contact* Get(Contact* contact) { return reinterpret_cast<b2Contact*>(contact); }
inline const b2Contact* Get(const Contact* contact) { return reinterpret_cast<const b2Contact*>(contact); }

inline World* Wrap(WorldRecord* world) { return reinterpret_cast<World*>(world); }
inline Body* Wrap(b2Body* body) { return reinterpret_cast<Body*>(body); }
inline Fixture* Wrap(b2Fixture* fixture) { return reinterpret_cast<Fixture*>(fixture); }
inline Joint* Wrap(b2Joint* joint) { return reinterpret_cast<Joint*>(joint); }
inline Contact* Wrap(b2Contact* contact) { return reinterpret_cast<Contact*>(contact); }

inline BodyRecord* GetBodyRecord(const b2Body* body)
{
    return reinterpret_cast<BodyRecord*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

// Applies the body's mass override, when it has one and is dynamic.
void ApplyMassOverride(b2Body* body);
} // namespace Box2D::detail
