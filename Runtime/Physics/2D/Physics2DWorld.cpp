#include "Runtime/Physics/2D/Physics2DWorld.h"

#include "Runtime/Physics/2D/Collider2D.h"
#include "Runtime/Physics/2D/CollisionListener2D.h"
#include "Runtime/Physics/2D/ContactFilter2D.h"
#include "Runtime/Physics/2D/Joint2D.h"
#include "Runtime/Physics/2D/Physics2DManager.h"
#include "Runtime/Physics/2D/Physics2DSettings.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "Runtime/Platform/ModuleCallbackTable.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/Fixture.h"
#include "platform/box2d/Joint.h"
#include "platform/box2d/World.h"

#include <vector>

namespace
{
Physics2DWorldRecord s_World;

// Box2D takes a body's joints and fixtures with it; their components must forget them.
class WorldDestructionListener2D final : public Box2D::DestructionListener
{
public:
    void JointDestroyed(Box2D::Joint* joint) override
    {
        if (auto* component = static_cast<Joint2D*>(Box2D::JointGetUserData(joint)))
            if (component->GetJoint() == joint)
                component->ForgetJoint();
    }
    void FixtureDestroyed(Box2D::Fixture* fixture) override
    {
        if (auto* collider = static_cast<Collider2D*>(Box2D::FixtureGetUserData(fixture)))
            collider->ForgetFixture(fixture);
    }
};
WorldDestructionListener2D s_DestructionListener;

void SimulateSlot()
{
    if (s_World.manager != nullptr)
        s_World.manager->Simulate();
}

void InterpolateSlot()
{
    if (s_World.manager != nullptr)
        s_World.manager->Interpolate();
}

void CreateBox2DWorld(const Vector2f& gravity)
{
    s_World.world = Box2D::CreateWorld(Box2D::Vec2{gravity.x, gravity.y});
    Box2D::WorldSetContactListener(s_World.world, s_World.listener);
    Box2D::WorldSetContactFilter(s_World.world, s_World.filter);
    Box2D::WorldSetDestructionListener(s_World.world, &s_DestructionListener);
    Box2D::BodyDef ground;
    ground.type = Box2D::BodyType::Static;
    ground.allowSleep = true;
    ground.awake = true;
    ground.enabled = true;
    ground.gravityScale = 1.0F;
    s_World.groundBody = Box2D::WorldCreateBody(s_World.world, ground);
}

// Every component still holding a Box2D object of the world lets go of it.
void ForgetWorldObjects()
{
    std::vector<Box2D::Joint*> joints;
    for (Box2D::Body* body = Box2D::WorldGetBodyList(s_World.world); body != nullptr; body = Box2D::BodyGetNext(body))
    {
        joints.clear();
        Box2D::BodyGetJoints(body, joints);
        for (Box2D::Joint* joint : joints)
            if (auto* component = static_cast<Joint2D*>(Box2D::JointGetUserData(joint)))
                component->ForgetJoint();
        for (Box2D::Fixture* fixture = Box2D::BodyGetFixtureList(body); fixture != nullptr;
             fixture = Box2D::FixtureGetNext(fixture))
            if (auto* collider = static_cast<Collider2D*>(Box2D::FixtureGetUserData(fixture)))
                collider->ForgetFixtures();
        if (auto* rigidbody = static_cast<Rigidbody2D*>(Box2D::BodyGetUserData(body)))
            rigidbody->ForgetBody();
    }
}
} // namespace

const Physics2DWorldRecord& GetPhysics2DWorldRecord()
{
    return s_World;
}

Physics2DManager* GetPhysics2DManager()
{
    return s_World.manager;
}

Box2D::World* GetPhysics2DWorld()
{
    return s_World.world;
}

Box2D::Body* GetPhysics2DGroundBody()
{
    return s_World.groundBody;
}

void CreateWorld()
{
    if (s_World.world != nullptr)
        return;
    s_World.listener = new CollisionListener2D();
    s_World.filter = new ContactFilter2D();
    s_World.manager = new Physics2DManager();
    SetIPhysics2D(s_World.manager);
    CreateBox2DWorld(Vector2f(0.0F, -9.81F));
    Physics2DLoopSlots& slots = GetPhysics2DLoopSlots();
    slots.interpolate = &InterpolateSlot;
    slots.simulate = &SimulateSlot;
    // The player loop's own 2D slots; both do nothing while there is no world.
    ModuleCallbackTable& modules = GetModuleCallbackTable();
    modules.slots[kModulePhysics2DFixedStep] = &SimulateSlot;
    modules.slots[kModulePhysics2DAfterFixedLoop] = &InterpolateSlot;
}

void DestroyWorld()
{
    if (s_World.world == nullptr)
        return;
    Physics2DLoopSlots& slots = GetPhysics2DLoopSlots();
    slots.interpolate = nullptr;
    slots.simulate = nullptr;
    ForgetWorldObjects();
    Box2D::WorldSetDestructionListener(s_World.world, nullptr);
    Box2D::WorldSetContactListener(s_World.world, nullptr);
    Box2D::WorldDestroyBody(s_World.world, s_World.groundBody);
    Box2D::DestroyWorld(s_World.world);
    delete s_World.manager;
    delete s_World.filter;
    delete s_World.listener;
    s_World = Physics2DWorldRecord();
    SetIPhysics2D(nullptr);
}

void RecreateWorldIfEmpty()
{
    if (s_World.world == nullptr || Box2D::WorldGetBodyCount(s_World.world) > 1 ||
        Box2D::WorldGetJointCount(s_World.world) != 0)
        return;
    if (s_World.groundBody != nullptr)
    {
        std::vector<Box2D::Joint*> joints;
        Box2D::BodyGetJoints(s_World.groundBody, joints);
        if (Box2D::BodyGetFixtureList(s_World.groundBody) != nullptr || !joints.empty())
            return;
        Box2D::WorldDestroyBody(s_World.world, s_World.groundBody);
    }
    Box2D::DestroyWorld(s_World.world);
    s_World.world = nullptr;
    s_World.groundBody = nullptr;
    s_World.listener->Clear();
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    CreateBox2DWorld(settings != nullptr ? settings->GetGravity() : Vector2f(0.0F, -9.81F));
}
