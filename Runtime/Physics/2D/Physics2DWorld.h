#pragma once
// The process's one Box2D world: the world record (manager, world, static ground body,
// contact listener and filter), its creation and destruction from the class callbacks of
// Physics2DSettings, and its re-creation after a level unload when it holds nothing.
// Before creation every accessor answers null. Main thread only.

#include "platform/box2d/Box2DTypes.h"

class Physics2DManager;
class CollisionListener2D;
class ContactFilter2D;

struct Physics2DWorldRecord
{
    Physics2DManager* manager = nullptr;
    Box2D::World* world = nullptr;
    Box2D::Body* groundBody = nullptr;
    CollisionListener2D* listener = nullptr;
    ContactFilter2D* filter = nullptr;
};

const Physics2DWorldRecord& GetPhysics2DWorldRecord();
Physics2DManager* GetPhysics2DManager();
Box2D::World* GetPhysics2DWorld();
Box2D::Body* GetPhysics2DGroundBody();

// Manager (published as IPhysics2D), a world with gravity (0, -9.81) and the player
// loop's 2D slots. Nothing when the world exists already.
void CreateWorld();
// The reverse; bodies, colliders and joints still alive forget their Box2D objects.
void DestroyWorld();
// After a level unload: when the world holds only an untouched ground body, a fresh
// world with the settings' current gravity replaces it (the manager stays).
void RecreateWorldIfEmpty();
