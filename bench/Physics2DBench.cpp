// 2D physics step: 500 bodies (boxes and circles) dropped into a box, stepped through the
// engine (Physics2DManager: Box2D step, pose write-back to transforms, contact delivery)
// against the same scene (same shapes and vertex order, masses, friction and damping) built and
// stepped in Box2D directly, in the same run. Each iteration builds both scenes afresh and times
// 120 steps of 0.02 s. Counters `engine_ms_per_step`, `box2d_ms_per_step`, `ratio` = engine time /
// Box2D time, `same_simulation` (1: both end with bit-identical poses).

#include "Runtime/Physics/2D/BoxCollider2D.h"
#include "Runtime/Physics/2D/CircleCollider2D.h"
#include "Runtime/Physics/2D/Physics2DManager.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/World.h"
#include "tests/Runtime/Physics/2D/Physics2DTestSupport.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>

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

constexpr float kFriction = 0.4F;

// A box's corners as the engine's box collider gives them: counter-clockwise from the lower left.
std::array<b2Vec2, 4> BoxCorners(float x, float y, float halfWidth, float halfHeight)
{
    return {b2Vec2(x - halfWidth, y - halfHeight), b2Vec2(x + halfWidth, y - halfHeight),
            b2Vec2(x + halfWidth, y + halfHeight), b2Vec2(x - halfWidth, y + halfHeight)};
}

// A digest of every body's pose in list order (both worlds list the bodies the same way).
class PoseDigest
{
public:
    void Add(float x, float y, float angle)
    {
        for (const float value : {x, y, angle})
        {
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            m_Value = (m_Value ^ bits) * 1099511628211ULL;
        }
    }
    uint64_t Value() const { return m_Value; }

private:
    uint64_t m_Value = 1469598103934665603ULL;
};

struct Run
{
    double seconds;
    uint64_t poses;
};

void BodyPosition(int i, float& x, float& y)
{
    x = -12.0F + (i % kColumns) * 1.0F + ((i / kColumns) % 2) * 0.3F;
    y = 2.0F + (i / kColumns) * 1.1F;
}

Run EngineSteps()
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
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PoseDigest digest;
    for (Box2D::Body* body = Box2D::WorldGetBodyList(GetPhysics2DWorld()); body != nullptr;
         body = Box2D::BodyGetNext(body))
    {
        const Box2D::Vec2 position = Box2D::BodyGetPosition(body);
        digest.Add(position.x, position.y, Box2D::BodyGetAngle(body));
    }
    return Run{seconds, digest.Value()};
}

Run RawSteps()
{
    b2World world(b2Vec2(0.0F, -9.81F));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    // The engine's colliders have the default material's friction, walls included, and hand
    // their corners to the polygon in this order (which fixes Box2D's vertex order).
    for (const Wall& wall : kWalls)
    {
        b2PolygonShape shape;
        shape.Set(BoxCorners(wall.x, wall.y, wall.halfWidth, wall.halfHeight).data(), 4);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.friction = kFriction;
        ground->CreateFixture(&fixture);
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
        fixture.friction = kFriction;
        b2PolygonShape box;
        b2CircleShape circle;
        if (i % 2 == 0)
        {
            box.Set(BoxCorners(0.0F, 0.0F, 0.4F, 0.4F).data(), 4);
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
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PoseDigest digest;
    for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
        digest.Add(body->GetPosition().x, body->GetPosition().y, body->GetAngle());
    return Run{seconds, digest.Value()};
}

void BM_Physics2DBoxOf500(benchmark::State& state)
{
    StartPhysics2DTestEngine();
    double engine = 0.0;
    double raw = 0.0;
    bool same = true;
    for (auto _ : state)
    {
        const Run e = EngineSteps();
        const Run r = RawSteps();
        engine += e.seconds;
        raw += r.seconds;
        same = same && e.poses == r.poses;
        state.SetIterationTime(e.seconds);
    }
    const double steps = static_cast<double>(state.iterations()) * kSteps;
    state.counters["engine_ms_per_step"] = engine * 1000.0 / steps;
    state.counters["box2d_ms_per_step"] = raw * 1000.0 / steps;
    state.counters["ratio"] = raw > 0.0 ? engine / raw : 0.0;
    // 1 when both worlds end with bit-identical poses: the two sides simulated the same scene.
    state.counters["same_simulation"] = same ? 1.0 : 0.0;
}
BENCHMARK(BM_Physics2DBoxOf500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
