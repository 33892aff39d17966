// The 2D world's fixed step and frame update: poses written back parents first, rotations
// about other axes kept, sleeping bodies left alone, interpolation and extrapolation,
// non-finite poses reset, the world re-created after an empty level, determinism.
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Physics/2D/BoxCollider2D.h"
#include "Runtime/Physics/2D/CircleCollider2D.h"
#include "Runtime/Physics/2D/Physics2DManager.h"
#include "Runtime/Physics/2D/Physics2DSettings.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/World.h"
#include "tests/Runtime/Physics/2D/Physics2DTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
Quaternionf AboutX(float degrees)
{
    const float half = degrees * kPhysics2DDeg2Rad * 0.5F;
    return Quaternionf(std::sin(half), 0.0F, 0.0F, std::cos(half));
}
} // namespace

TEST(Physics2DStep, FallingBodyWritesItsPoseBackKeepingDepth)
{
    Scene2D scene;
    auto* go = scene.Make("ball", Vector3f(1.0F, 10.0F, 3.0F));
    scene.Add<Rigidbody2D>(go);
    scene.Add<CircleCollider2D>(go);
    Scene2D::Step(25);
    const Vector3f position = TransformOf(go)->GetPosition();
    EXPECT_FLOAT_EQ(position.x, 1.0F);
    // Semi-implicit Euler: the n-th step moves g dt^2 n down, 325 g dt^2 after 25 steps.
    EXPECT_NEAR(position.y, 10.0F - 9.81F * 0.02F * 0.02F * 325.0F, 1e-3F);
    EXPECT_FLOAT_EQ(position.z, 3.0F); // the world has no depth: z stays
}

TEST(Physics2DStep, WriteBackStillTellsOtherListenersOnTheBodyAndItsChildren)
{
    // The pose is written without a change message only where the 2D physics components alone
    // would take it; a listener on the body or on a child still hears every step's move.
    Scene2D scene;
    auto* body = scene.Make("body", Vector3f(0.0F, 10.0F, 0.0F));
    scene.Add<Rigidbody2D>(body);
    scene.Add<CircleCollider2D>(body);
    auto* onBody = scene.Add<TransformListener2D>(body);
    auto* parent = scene.Make("parent", Vector3f(5.0F, 10.0F, 0.0F));
    scene.Add<Rigidbody2D>(parent);
    scene.Add<BoxCollider2D>(parent);
    auto* child = scene.Make("child", Vector3f(0.0F, 1.0F, 0.0F), parent);
    auto* onChild = scene.Add<TransformListener2D>(child);
    auto* quiet = scene.Make("quiet", Vector3f(-5.0F, 10.0F, 0.0F));
    scene.Add<Rigidbody2D>(quiet);
    scene.Add<CircleCollider2D>(quiet);
    onBody->changes = onChild->changes = 0;

    Scene2D::Step(5);
    EXPECT_EQ(onBody->changes, 5);
    EXPECT_EQ(onChild->changes, 5);
    EXPECT_NEAR(TransformOf(child)->GetPosition().y - TransformOf(parent)->GetPosition().y, 1.0F, 1e-4F);
    // The quiet body is written all the same.
    EXPECT_NEAR(TransformOf(quiet)->GetPosition().y, TransformOf(body)->GetPosition().y, 1e-5F);
    EXPECT_LT(TransformOf(quiet)->GetPosition().y, 10.0F);
}

TEST(Physics2DStep, PoseWritesSwitchTheComponentClassesOffInTheMessageRegistry)
{
    // Write-back switches the collider classes off, interpolation the rigid body class too;
    // both switch them on again afterwards.
    Scene2D scene;
    auto* body = scene.Make("body", Vector3f(0.0F, 10.0F, 0.0F));
    scene.Add<Rigidbody2D>(body, [](Rigidbody2D& rb) { rb.SetInterpolate(Rigidbody2D::kInterpolate); });
    scene.Add<BoxCollider2D>(body);
    scene.Add<TransformListener2D>(body);
    const MessageRegistry& registry = GetMessageRegistry();
    const int32_t changed = kOnTransformChanged.messageID;
    struct Seen
    {
        bool colliders = false;
        bool bodies = false;
    };
    std::vector<Seen> seen;
    TransformListener2D::onChange = [&](TransformListener2D&) {
        seen.push_back({registry.CanReceive(kClassIDBoxCollider2D, changed) &&
                            registry.CanReceive(kClassIDCircleCollider2D, changed),
                        registry.CanReceive(kClassIDRigidbody2D, changed)});
    };
    Scene2D::Step(2);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& step : seen)
    {
        EXPECT_FALSE(step.colliders);
        EXPECT_TRUE(step.bodies);
    }
    seen.clear();
    GetPhysics2DManager()->InterpolateAt(1.01, 1.0, 0.02F);
    TransformListener2D::onChange = nullptr;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].colliders);
    EXPECT_FALSE(seen[0].bodies);
    for (int32_t classID : {kClassIDBoxCollider2D, kClassIDCircleCollider2D, kClassIDRigidbody2D})
        EXPECT_TRUE(registry.CanReceive(classID, changed)) << classID;
}

TEST(Physics2DStep, RotationAboutOtherAxesIsKept)
{
    Scene2D scene;
    auto* go = scene.Make("flipped");
    TransformOf(go)->SetRotation(AboutX(180.0F));
    auto* body = scene.Add<Rigidbody2D>(go, [](Rigidbody2D& b) { b.SetGravityScale(0.0F); });
    scene.Add<BoxCollider2D>(go);
    Box2D::BodySetAngularVelocity(body->GetBody(), 1.0F);
    Scene2D::Step();
    const Quaternionf q = TransformOf(go)->GetRotation();
    // Still upside down about x, and turned about the world z axis by the body's angle.
    const Vector3f up = RotateVectorByQuat(q, Vector3f(0.0F, 0.0F, 1.0F));
    EXPECT_NEAR(up.z, -1.0F, 1e-5F);
    // The same angle about z as the body, up to whole turns.
    const float difference = std::remainder(ZAngleOf(q) - Box2D::BodyGetAngle(body->GetBody()), 6.2831855F);
    EXPECT_NEAR(difference, 0.0F, 1e-4F);
    EXPECT_NEAR(std::remainder(Box2D::BodyGetAngle(body->GetBody()), 6.2831855F), 0.02F, 1e-4F);
}

TEST(Physics2DStep, TiltGivenBetweenStepsIsKeptByABodyThatDoesNotTurn)
{
    // The body's angle stays 0 throughout; only the transform's rotation about x changes.
    Scene2D scene;
    auto* go = scene.Make("tilted");
    TransformOf(go)->SetRotation(AboutX(30.0F));
    auto* body = scene.Add<Rigidbody2D>(go, [](Rigidbody2D& b) { b.SetGravityScale(0.0F); });
    scene.Add<BoxCollider2D>(go);
    Scene2D::Step(2);
    const Vector3f before = RotateVectorByQuat(TransformOf(go)->GetRotation(), Vector3f(0.0F, 0.0F, 1.0F));
    EXPECT_NEAR(before.z, std::cos(30.0F * kPhysics2DDeg2Rad), 1e-5F);

    TransformOf(go)->SetRotation(AboutX(60.0F));
    Scene2D::Step(2);
    EXPECT_EQ(Box2D::BodyGetAngle(body->GetBody()), 0.0F);
    const Vector3f after = RotateVectorByQuat(TransformOf(go)->GetRotation(), Vector3f(0.0F, 0.0F, 1.0F));
    EXPECT_NEAR(after.z, 0.5F, 1e-5F);
    EXPECT_NEAR(after.y, -std::sin(60.0F * kPhysics2DDeg2Rad), 1e-5F);
}

TEST(Physics2DStep, BodiesAreWrittenBackShallowFirstAndDeepBodiesShareTheLastList)
{
    Scene2D scene;
    auto* root = scene.Make("root");
    std::vector<Zozez::GameObject*> chain{root};
    for (int depth = 1; depth <= 70; ++depth)
        chain.push_back(scene.Make("link", Vector3f(), chain.back()));
    auto* deepest = scene.Add<Rigidbody2D>(chain[70]);
    auto* at63 = scene.Add<Rigidbody2D>(chain[63]);
    auto* at5 = scene.Add<Rigidbody2D>(chain[5]);
    auto* atRoot = scene.Add<Rigidbody2D>(root);

    std::vector<Rigidbody2D*> order;
    GetPhysics2DManager()->GetBodiesInDepthOrder(order);
    // Depth 70 joined list 63 before the body at depth 63, so it stays ahead of it there.
    EXPECT_EQ(order, (std::vector<Rigidbody2D*>{atRoot, at5, deepest, at63}));
}

TEST(Physics2DStep, SleepingBodyIsNotWrittenButFollowsItsMovedTransform)
{
    Scene2D scene;
    auto* go = scene.Make("sleeper", Vector3f(0.0F, 5.0F, 0.0F));
    auto* body = scene.Add<Rigidbody2D>(go);
    scene.Add<BoxCollider2D>(go);
    Box2D::BodySetAwake(body->GetBody(), false);

    TransformOf(go)->SetPositionSilently(Vector3f(7.0F, 7.0F, 0.0F));
    Scene2D::Step();
    EXPECT_EQ(TransformOf(go)->GetPosition(), Vector3f(7.0F, 7.0F, 0.0F));

    TransformOf(go)->SetPosition(Vector3f(2.0F, 3.0F, 0.0F));
    const Box2D::Vec2 moved = Box2D::BodyGetPosition(body->GetBody());
    EXPECT_FLOAT_EQ(moved.x, 2.0F);
    EXPECT_FLOAT_EQ(moved.y, 3.0F);
    EXPECT_FALSE(body->IsSleeping());
}

TEST(Physics2DStep, InterpolationBlendsBetweenTheLastTwoStepsAndExtrapolationRunsAhead)
{
    Scene2D scene;
    auto* interpolated = scene.Make("interpolated");
    auto* extrapolated = scene.Make("extrapolated", Vector3f(0.0F, 10.0F, 0.0F));
    auto* plain = scene.Make("plain", Vector3f(0.0F, 20.0F, 0.0F));
    auto setup = [](uint8_t mode) {
        return [mode](Rigidbody2D& b) {
            b.SetInterpolate(mode);
            b.SetGravityScale(0.0F);
        };
    };
    auto* a = scene.Add<Rigidbody2D>(interpolated, setup(Rigidbody2D::kInterpolate));
    auto* b = scene.Add<Rigidbody2D>(extrapolated, setup(Rigidbody2D::kExtrapolate));
    auto* c = scene.Add<Rigidbody2D>(plain, setup(Rigidbody2D::kInterpolateNone));
    for (Rigidbody2D* body : {a, b, c})
        Box2D::BodySetLinearVelocity(body->GetBody(), Box2D::Vec2{1.0F, 0.0F});
    Scene2D::Step(2);
    EXPECT_EQ(GetPhysics2DManager()->GetInterpolationCount(), 2u);

    const float x = TransformOf(interpolated)->GetPosition().x;  // 0.04 after two steps
    GetPhysics2DManager()->InterpolateAt(1.01, 1.0, 0.02F);
    EXPECT_NEAR(TransformOf(interpolated)->GetPosition().x, x - 0.01F, 1e-4F);
    EXPECT_NEAR(TransformOf(extrapolated)->GetPosition().x, x + 0.01F, 1e-4F);
    EXPECT_NEAR(TransformOf(plain)->GetPosition().x, x, 1e-6F);

    // Before the last step: interpolation holds the previous pose, extrapolation goes back.
    GetPhysics2DManager()->InterpolateAt(0.99, 1.0, 0.02F);
    EXPECT_NEAR(TransformOf(interpolated)->GetPosition().x, x - 0.02F, 1e-4F);
    EXPECT_NEAR(TransformOf(extrapolated)->GetPosition().x, x - 0.01F, 1e-4F);
}

TEST(Physics2DStep, WithoutInterpolatedBodiesTheFrameUpdateTouchesNothing)
{
    Scene2D scene;
    auto* go = scene.Make("plain");
    scene.Add<Rigidbody2D>(go);
    Scene2D::Step();
    TransformOf(go)->SetPositionSilently(Vector3f(4.0F, 4.0F, 0.0F));
    GetPhysics2DManager()->InterpolateAt(1.01, 1.0, 0.02F);
    EXPECT_EQ(TransformOf(go)->GetPosition(), Vector3f(4.0F, 4.0F, 0.0F));
    EXPECT_TRUE(GetPhysics2DManager()->AreTransformMessagesEnabled());
}

TEST(Physics2DStep, NonFinitePoseIsResetToTheOriginAtRest)
{
    Scene2D scene;
    auto* go = scene.Make("lost", Vector3f(3.0F, 3.0F, 0.0F));
    auto* body = scene.Add<Rigidbody2D>(go);
    scene.Add<BoxCollider2D>(go);
    Box2D::BodySetLinearVelocity(body->GetBody(), Box2D::Vec2{std::numeric_limits<float>::infinity(), 0.0F});
    Scene2D::Step();
    EXPECT_EQ(TransformOf(go)->GetPosition(), Vector3f(0.0F, 0.0F, 0.0F));
    EXPECT_EQ(body->GetVelocity(), Vector2f(0.0F, 0.0F));
}

TEST(Physics2DStep, EmptyWorldIsRecreatedWithTheCurrentGravity)
{
    StartPhysics2DTestEngine();
    {
        Scene2D scene;
        auto* go = scene.Make("keeps the world");
        scene.Add<Rigidbody2D>(go);
        Box2D::World* before = GetPhysics2DWorld();
        RecreateWorldIfEmpty();
        EXPECT_EQ(GetPhysics2DWorld(), before);
    }
    Settings2D().SetGravity(Vector2f(0.0F, -2.0F));
    RecreateWorldIfEmpty();
    const Box2D::Vec2 gravity = Box2D::WorldGetGravity(GetPhysics2DWorld());
    EXPECT_FLOAT_EQ(gravity.y, -2.0F);
    EXPECT_EQ(Box2D::WorldGetBodyCount(GetPhysics2DWorld()), 1);
    Settings2D().Reset();
    Settings2D().ApplyGravity();
}

namespace
{
// A fixed contraption: a ground, a stack of boxes, a ball thrown at it.
uint32_t RunContraption()
{
    Scene2D scene;
    auto* ground = scene.Make("ground", Vector3f(0.0F, -1.0F, 0.0F));
    scene.Add<BoxCollider2D>(ground, [](BoxCollider2D& box) { box.SetSize(Vector2f(40.0F, 2.0F)); });
    std::vector<Zozez::GameObject*> parts;
    for (int i = 0; i < 6; ++i)
    {
        auto* box = scene.Make("box", Vector3f(0.1F * i, 0.5F + i * 1.01F, 0.0F));
        scene.Add<Rigidbody2D>(box);
        scene.Add<BoxCollider2D>(box);
        parts.push_back(box);
    }
    auto* ball = scene.Make("ball", Vector3f(-6.0F, 2.0F, 0.0F));
    auto* ballBody = scene.Add<Rigidbody2D>(ball, [](Rigidbody2D& b) { b.SetMass(3.0F); });
    scene.Add<CircleCollider2D>(ball);
    Box2D::BodySetLinearVelocity(ballBody->GetBody(), Box2D::Vec2{12.0F, 2.0F});
    parts.push_back(ball);
    Scene2D::Step(150);
    uint32_t hash = 2166136261u;
    for (Zozez::GameObject* part : parts)
    {
        Vector3f p;
        Quaternionf q;
        TransformOf(part)->GetPositionAndRotation(p, q);
        const float values[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        uint32_t bits[7];
        std::memcpy(bits, values, sizeof(bits));
        for (uint32_t word : bits)
            hash = (hash ^ word) * 16777619u;
    }
    return hash;
}
} // namespace

TEST(Physics2DStep, ContraptionIsDeterministic)
{
    const uint32_t first = RunContraption();
    EXPECT_EQ(RunContraption(), first);
    // Stored from a run; a change means the simulation or its set-up changed.
    EXPECT_EQ(first, 4166502879u);
}
