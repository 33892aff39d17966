// 2D physics step: 500 bodies (boxes and circles) dropped into a box, stepped through the
// engine (Physics2DManager: Box2D step, pose write-back to transforms, contact delivery)
// against the same scene (same shapes, masses, friction and damping) built and stepped in Box2D
// directly, in the same run. Each iteration builds both scenes afresh and times 120 steps of
// 0.02 s. Counters `engine_ms_per_step`, `box2d_ms_per_step`, `ratio` = engine time / Box2D time.

#include "Runtime/Physics/2D/BoxCollider2D.h"
#include "Runtime/Physics/2D/CircleCollider2D.h"
#include "Runtime/Physics/2D/Physics2DManager.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "tests/Runtime/Physics/2D/Physics2DTestSupport.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>

namespace
{
constexpr int kBodies = 500;
constexpr int kSteps = 120;
constexpr float kStep = 0.02F;
constexpr int kColumns = 25;

// The container: a floor and two walls, 30 wide.
struct Wall
{
    float x, y, halfWidth, halfHeight;
};
constexpr Wall kWalls[] = {{0.0F, -0.5F, 16.0F, 0.5F}, {-15.5F, 20.0F, 0.5F, 20.0F}, {15.5F, 20.0F, 0.5F, 20.0F}};

void BodyPosition(int i, float& x, float& y)
{
    x = -12.0F + (i % kColumns) * 1.0F + ((i / kColumns) % 2) * 0.3F;
    y = 2.0F + (i / kColumns) * 1.1F;
}

double EngineSteps()
{
    Scene2D scene;
    for (const Wall& wall : kWalls)
    {
        auto* go = scene.Make("wall", Vector3f(wall.x, wall.y, 0.0F));
        scene.Add<BoxCollider2D>(go, [&wall](BoxCollider2D& box) {
            box.SetSize(Vector2f(wall.halfWidth * 2.0F, wall.halfHeight * 2.0F));
        });
    }
    for (int i = 0; i < kBodies; ++i)
    {
        float x, y;
        BodyPosition(i, x, y);
        auto* go = scene.Make("body", Vector3f(x, y, 0.0F));
        scene.Add<Rigidbody2D>(go);
        if (i % 2 == 0)
            scene.Add<BoxCollider2D>(go, [](BoxCollider2D& box) { box.SetSize(Vector2f(0.8F, 0.8F)); });
        else
            scene.Add<CircleCollider2D>(go, [](CircleCollider2D& circle) { circle.SetRadius(0.4F); });
    }
    Physics2DManager& manager = *GetPhysics2DManager();
    const auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < kSteps; ++s)
        manager.SimulateStep(kStep);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double RawSteps()
{
    b2World world(b2Vec2(0.0F, -9.81F));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    for (const Wall& wall : kWalls)
    {
        b2PolygonShape shape;
        shape.SetAsBox(wall.halfWidth, wall.halfHeight, b2Vec2(wall.x, wall.y), 0.0F);
        ground->CreateFixture(&shape, 0.0F);
    }
    for (int i = 0; i < kBodies; ++i)
    {
        float x, y;
        BodyPosition(i, x, y);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(x, y);
        def.angularDamping = 0.05F;
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.density = 1.0F;
        fixture.friction = 0.4F;
        b2PolygonShape box;
        b2CircleShape circle;
        if (i % 2 == 0)
        {
            box.SetAsBox(0.4F, 0.4F);
            fixture.shape = &box;
        }
        else
        {
            circle.m_radius = 0.4F;
            fixture.shape = &circle;
        }
        body->CreateFixture(&fixture);
        // The engine's body has the rigid body's mass (1) with the shape's inertia scaled to it.
        b2MassData mass;
        body->GetMassData(&mass);
        mass.I = mass.I / mass.mass;
        mass.mass = 1.0F;
        body->SetMassData(&mass);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < kSteps; ++s)
        world.Step(kStep, 8, 3);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Physics2DBoxOf500(benchmark::State& state)
{
    StartPhysics2DTestEngine();
    double engine = 0.0;
    double raw = 0.0;
    for (auto _ : state)
    {
        const double e = EngineSteps();
        const double r = RawSteps();
        engine += e;
        raw += r;
        state.SetIterationTime(e);
    }
    const double steps = static_cast<double>(state.iterations()) * kSteps;
    state.counters["engine_ms_per_step"] = engine * 1000.0 / steps;
    state.counters["box2d_ms_per_step"] = raw * 1000.0 / steps;
    state.counters["ratio"] = raw > 0.0 ? engine / raw : 0.0;
}
BENCHMARK(BM_Physics2DBoxOf500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
