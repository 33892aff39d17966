// Rigid-body motion through the kit: gravity, forces in every mode, damping, kinematic
// targets, frozen axes, sleep, mass from shapes, and run-to-run determinism.

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/platform/physicskit/KitFixture.h"

namespace
{

using namespace KitTest;

TEST(KitMotion, FreeFallMatchesHalfGTSquared)
{
    KitWorld world;
    Actor* ball = world.AddSphere({0.0f, 100.0f, 0.0f});
    const float dt = 0.02f;
    const int steps = 50;
    world.Step(dt, steps);
    const float t = dt * steps;
    const float drop = 100.0f - ball->GetGlobalPosition().y;
    // Semi-implicit Euler overshoots g t^2 / 2 by g t dt / 2 (0.098 m here); allow a little more.
    EXPECT_NEAR(drop, 0.5f * 9.81f * t * t, 0.6f * 9.81f * t * dt);
    EXPECT_NEAR(ball->GetLinearVelocity().y, -9.81f * t, 1e-3f);
}

TEST(KitMotion, RepeatedRunsGiveBitIdenticalPoses)
{
    const auto run = [] {
        KitWorld world;
        world.AddGround();
        std::vector<Actor*> boxes;
        for (const Vec3& p : PilePositions(60))
            boxes.push_back(world.AddBox(p));
        world.Step(0.02f, 150);
        uint64_t hash = 1469598103934665603ull;
        for (const Actor* box : boxes)
        {
            const Pose pose = box->GetGlobalPose();
            const float values[7] = {pose.p.x, pose.p.y, pose.p.z, pose.q.x, pose.q.y, pose.q.z, pose.q.w};
            hash = HashFloats(hash, values, 7);
        }
        return hash;
    };
    const uint64_t first = run();
    EXPECT_EQ(first, run());
    // The same value in debug and optimised builds; it changes only with the physics
    // itself or the Bullet package, and then is updated on purpose.
    EXPECT_EQ(first, 0x5196b7d166767561ull);
}

TEST(KitMotion, DampingDecaysVelocityExponentially)
{
    KitWorld world({0.0f, 0.0f, 0.0f});
    Actor* ball = world.AddSphere({0.0f, 0.0f, 0.0f});
    ball->SetLinearDamping(1.0f);
    ball->SetLinearVelocity({10.0f, 0.0f, 0.0f});
    world.Step(0.02f, 50);
    EXPECT_NEAR(ball->GetLinearVelocity().x, 10.0f * std::exp(-1.0f), 0.01f);
}

struct ForceCase
{
    const char* name;
    ForceMode mode;
    float elapsed;  // one Simulate of this length, sub-stepped by 0.02
    float expected; // velocity change along x of a 2 kg body pushed with 4 units
};

class KitForceModes : public ::testing::TestWithParam<ForceCase>
{
};

TEST_P(KitForceModes, ChangeVelocityAsTheModeSays)
{
    const ForceCase& c = GetParam();
    KitWorld world({0.0f, 0.0f, 0.0f});
    Actor* ball = world.AddSphere({0.0f, 0.0f, 0.0f}, 0.5f, 2.0f);
    ball->AddForce({4.0f, 0.0f, 0.0f}, c.mode);
    world.Step(c.elapsed);
    EXPECT_NEAR(ball->GetLinearVelocity().x, c.expected, 1e-4f) << c.name;
    // Forces do not carry over into the next step.
    world.Step(0.02f);
    EXPECT_NEAR(ball->GetLinearVelocity().x, c.expected, 1e-4f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Modes, KitForceModes,
                         ::testing::Values(ForceCase{"force", ForceMode::Force, 0.02f, 0.04f},
                                           ForceCase{"force over two sub-steps", ForceMode::Force, 0.04f, 0.08f},
                                           ForceCase{"acceleration", ForceMode::Acceleration, 0.02f, 0.08f},
                                           ForceCase{"impulse", ForceMode::Impulse, 0.02f, 2.0f},
                                           ForceCase{"velocity change", ForceMode::VelocityChange, 0.02f, 4.0f}));

TEST(KitMotion, TorqueAtAPointSpinsTheBody)
{
    KitWorld world({0.0f, 0.0f, 0.0f});
    Actor* box = world.AddBox({0.0f, 0.0f, 0.0f});
    // An impulse along +x above the centre spins the box about -z.
    box->AddForceAtPos({1.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, ForceMode::Impulse);
    EXPECT_NEAR(box->GetLinearVelocity().x, 1.0f, 1e-5f);
    EXPECT_LT(box->GetAngularVelocity().z, -0.1f);
}

TEST(KitMotion, KinematicActorsFollowTargetsAndIgnoreForces)
{
    KitWorld world;
    Actor* platform = world.AddBox({0.0f, 0.0f, 0.0f});
    platform->RaiseBodyFlag(kBodyKinematic);
    platform->AddForce({100.0f, 0.0f, 0.0f}, ForceMode::Impulse);
    platform->MoveGlobalPosition({1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(platform->GetGlobalPosition().x, 0.0f);
    world.Step(0.02f);
    EXPECT_NEAR(platform->GetGlobalPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(platform->GetGlobalPosition().y, 0.0f, 1e-6f);
    EXPECT_NEAR(platform->GetLinearVelocity().x, 50.0f, 1e-2f);
    world.Step(0.02f);
    EXPECT_NEAR(platform->GetGlobalPosition().x, 1.0f, 1e-5f);
}

TEST(KitMotion, SwitchingKinematicOffKeepsThePoseAndFalls)
{
    KitWorld world;
    Actor* box = world.AddBox({0.0f, 5.0f, 0.0f});
    box->RaiseBodyFlag(kBodyKinematic);
    world.Step(0.02f, 10);
    EXPECT_FLOAT_EQ(box->GetGlobalPosition().y, 5.0f);
    box->ClearBodyFlag(kBodyKinematic);
    EXPECT_FLOAT_EQ(box->GetGlobalPosition().y, 5.0f);
    world.Step(0.02f, 10);
    EXPECT_LT(box->GetGlobalPosition().y, 4.9f);
}

TEST(KitMotion, FrozenAxesStayPut)
{
    KitWorld world({0.0f, 0.0f, 0.0f});
    Actor* ball = world.AddSphere({0.0f, 0.0f, 0.0f});
    ball->RaiseBodyFlag(kBodyFrozenPosX | kBodyFrozenRotZ);
    ball->AddForce({5.0f, 5.0f, 0.0f}, ForceMode::VelocityChange);
    ball->AddTorque({0.0f, 0.0f, 5.0f}, ForceMode::VelocityChange);
    world.Step(0.02f, 10);
    EXPECT_FLOAT_EQ(ball->GetGlobalPosition().x, 0.0f);
    EXPECT_GT(ball->GetGlobalPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(ball->GetAngularVelocity().z, 0.0f);
}

TEST(KitMotion, AngularSpeedIsCappedByTheMaximum)
{
    KitWorld world({0.0f, 0.0f, 0.0f});
    Actor* ball = world.AddSphere({0.0f, 0.0f, 0.0f});
    ball->SetAngularVelocity({0.0f, 100.0f, 0.0f});
    world.Step();
    EXPECT_NEAR(ball->GetAngularVelocity().Magnitude(), 7.0f, 1e-3f);
}

TEST(KitMotion, RestingBodiesSleepAndWakeOnForce)
{
    KitWorld world;
    world.AddGround();
    Actor* box = world.AddBox({0.0f, 0.5f, 0.0f});
    world.Step(0.02f, 150);
    ASSERT_TRUE(box->IsSleeping());
    const float resting = box->GetGlobalPosition().y;
    box->AddForce({0.0f, 50.0f, 0.0f});
    EXPECT_FALSE(box->IsSleeping());
    world.Step();
    EXPECT_GT(box->GetGlobalPosition().y, resting + 0.01f);
    box->PutToSleep();
    EXPECT_TRUE(box->IsSleeping());
    EXPECT_FLOAT_EQ(box->GetLinearVelocity().Magnitude(), 0.0f);
}

// A box at rest beside a floating box that drifts slowly past it, its bounds overlapping
// the resting one's but never its shape: the two share an island while their bounds meet,
// so the resting box sleeps in the first step after the floater's bounds leave its own,
// whether or not a pile elsewhere gives the broadphase a hundred other pairs to look at.
TEST(KitMotion, ABodyWhoseBoundsMovedAwayNoLongerKeepsARestingOneAwake)
{
    const auto sleepStep = [](bool pile) {
        KitWorld world;
        world.AddGround();
        if (pile)
            for (const Vec3& p : PilePositions(60))
                world.AddBox({p.x + 20.0f, p.y, p.z});
        Actor* resting = world.AddBox({0.0f, 0.5f, 0.0f});
        Actor* floater = world.AddBox({1.03f, 0.6f, 0.0f});
        floater->RaiseBodyFlag(kBodyDisableGravity);
        for (int step = 0; step < 400; ++step)
        {
            floater->SetLinearVelocity({0.0f, 0.0f, 0.35f});
            world.Step();
            if (resting->IsSleeping())
                return step;
        }
        return -1;
    };
    const int alone = sleepStep(false);
    // The floater's bounds leave the resting box's after about 1.1 m, past 150 steps: it
    // kept the box awake well beyond the box's own two seconds at rest.
    EXPECT_GT(alone, 140);
    EXPECT_EQ(alone, sleepStep(true));
}

TEST(KitMotion, MassFromShapesUsesVolumeDensityAndPrincipalAxes)
{
    KitWorld world;
    ShapeDesc shape = ShapeDesc::MakeBox({0.5f, 1.0f, 1.5f});
    Actor* box = world.AddDynamic(shape, {{0.0f, 10.0f, 0.0f}, {}});
    ASSERT_TRUE(box->UpdateMassFromShapes(2.0f, 0.0f));
    EXPECT_NEAR(box->GetMass(), 12.0f, 1e-4f);
    // The inertia in the actor frame, rebuilt from the principal values and axes.
    const Vec3 d = box->GetMassSpaceInertiaTensor();
    const Quat r = box->GetCMassLocalPose().q;
    const Vec3 axes[3] = {r.Rotate({1, 0, 0}), r.Rotate({0, 1, 0}), r.Rotate({0, 0, 1})};
    const float principal[3] = {d.x, d.y, d.z};
    const auto component = [&](int i, int j) {
        float sum = 0.0f;
        for (int k = 0; k < 3; ++k)
        {
            const float a[3] = {axes[k].x, axes[k].y, axes[k].z};
            sum += principal[k] * a[i] * a[j];
        }
        return sum;
    };
    EXPECT_NEAR(component(0, 0), 13.0f, 1e-3f);
    EXPECT_NEAR(component(1, 1), 10.0f, 1e-3f);
    EXPECT_NEAR(component(2, 2), 5.0f, 1e-3f);
    EXPECT_NEAR(component(0, 1), 0.0f, 1e-3f);
}

TEST(KitMotion, CentreOfMassFollowsShapeVolumesAndSkipsTriggers)
{
    KitWorld world;
    ShapeDesc shapes[3] = {ShapeDesc::MakeSphere(1.0f), ShapeDesc::MakeSphere(0.5f), ShapeDesc::MakeSphere(3.0f)};
    shapes[0].localPose.p = {1.0f, 0.0f, 0.0f};
    shapes[1].localPose.p = {-1.0f, 0.0f, 0.0f};
    shapes[2].localPose.p = {0.0f, 20.0f, 0.0f};
    shapes[2].shapeFlags |= kShapeTriggerEnable;
    BodyDesc body;
    body.mass = 3.0f;
    ActorDesc desc;
    desc.globalPose.p = {5.0f, 5.0f, 5.0f};
    desc.body = &body;
    desc.shapes = shapes;
    desc.shapeCount = 3;
    Actor* actor = world.scene->CreateActor(desc);
    ASSERT_NE(actor, nullptr);
    EXPECT_NEAR(actor->GetMass(), 3.0f, 1e-5f);
    EXPECT_NEAR(actor->GetCMassLocalPose().p.x, (1.0f - 0.125f) / 1.125f, 1e-4f);
    EXPECT_NEAR(actor->GetCMassLocalPose().p.y, 0.0f, 1e-5f);
    // Moving the centre of mass leaves the actor where it was.
    EXPECT_NEAR(actor->GetGlobalPosition().x, 5.0f, 1e-5f);
}

TEST(KitMotion, InvalidDescriptionsAreRefusedWithAnError)
{
    KitWorld world;
    ShapeDesc bad = ShapeDesc::MakeSphere(-1.0f);
    EXPECT_EQ(world.AddStatic(bad), nullptr);
    EXPECT_TRUE(world.output.Saw("shape 0 is invalid"));
    ShapeDesc nanBox = ShapeDesc::MakeBox({NAN, 1.0f, 1.0f});
    EXPECT_EQ(world.AddStatic(nanBox), nullptr);
    EXPECT_EQ(world.scene->GetNbActors(), 0u);
}


// The engine reads a kinematic body's pose each frame and gives it back (as a teleport, a
// target or both). With the shape off the actor's origin the mass frame sits elsewhere, and the
// pose must still come back exactly as given, however often the round trip repeats.
TEST(KitMotion, KinematicPoseReadBackAndGivenAgainDoesNotCreep)
{
    struct Case
    {
        const char* name;
        bool teleport;
        bool target;
    };
    const Case cases[] = {{"target", false, true}, {"teleport", true, false}, {"teleport and target", true, true}};
    const Pose given{{-24.0f, 0.7f, 0.0f}, Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, 0.3f)};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KitWorld world;
        ShapeDesc shape = ShapeDesc::MakeBox({0.4f, 0.3f, 0.2f});
        shape.localPose = {{0.37f, -1.13f, 0.21f}, Quat::FromAxisAngle({0.0f, 1.0f, 0.0f}, 0.7f)};
        Actor* start = world.AddDynamic(shape, {});
        start->RaiseBodyFlag(kBodyKinematic);
        start->SetGlobalPose(given);
        const Pose first = start->GetGlobalPose();
        EXPECT_EQ(first.p, given.p);
        for (int i = 0; i < 200; ++i)
        {
            const Pose back = start->GetGlobalPose();
            if (c.teleport)
                start->SetGlobalPose(back);
            if (c.target)
                start->MoveGlobalPose(back);
            world.Step(0.02f);
        }
        const Pose last = start->GetGlobalPose();
        EXPECT_EQ(last.p, given.p);
        EXPECT_EQ(std::memcmp(&last.q, &first.q, sizeof(Quat)), 0);
    }
}

// A target reached is where the body then stays: read back and given again, it holds still.
TEST(KitMotion, ReachedTargetGivenBackHoldsStill)
{
    KitWorld world;
    ShapeDesc shape = ShapeDesc::MakeSphere(0.25f);
    shape.localPose = {{0.0f, -0.9f, 0.3f}, {}};
    Actor* arm = world.AddDynamic(shape, {{1.0f, 2.0f, 0.0f}, {}});
    arm->RaiseBodyFlag(kBodyKinematic);
    arm->MoveGlobalPose({{3.1f, 0.7f, -0.2f}, Quat::FromAxisAngle({1.0f, 0.0f, 0.0f}, 0.4f)});
    world.Step(0.02f);
    const Pose reached = arm->GetGlobalPose();
    EXPECT_NEAR(reached.p.x, 3.1f, 1e-5f);
    EXPECT_NEAR(reached.p.y, 0.7f, 1e-5f);
    for (int i = 0; i < 100; ++i)
    {
        arm->MoveGlobalPose(arm->GetGlobalPose());
        world.Step(0.02f);
    }
    const Pose held = arm->GetGlobalPose();
    EXPECT_EQ(std::memcmp(&held, &reached, sizeof(Pose)), 0);
}

} // namespace

namespace
{

// A shape resized on a live body (in place, its compound refilled) must simulate bit for
// bit as the same body built at the new size: margins, compound bounds and child tree alike.
struct ResizeCase
{
    const char* name;
    ShapeType type;
    int children; // shapes of the body; 1 with no offset is a body without a compound
    Vec3 from;    // box half extents; x = radius, y = height for spheres and capsules
    Vec3 to;
};

ShapeDesc ResizeShape(ShapeType type, const Vec3& size)
{
    switch (type)
    {
    case ShapeType::Sphere:
        return ShapeDesc::MakeSphere(size.x);
    case ShapeType::Capsule:
        return ShapeDesc::MakeCapsule(size.x, size.y);
    default:
        return ShapeDesc::MakeBox(size);
    }
}

uint64_t RunResizedBody(const ResizeCase& c, bool resize)
{
    KitWorld world;
    // A ball for a ground: its contacts with boxes go through the margins (box on box does not).
    world.AddStatic(ShapeDesc::MakeSphere(50.0f), {{0.0f, -50.0f, 0.0f}, {}});
    std::vector<ShapeDesc> shapes{ResizeShape(c.type, resize ? c.from : c.to)};
    if (c.children > 1)
        shapes[0].localPose.p = {0.3f, 0.0f, 0.0f};
    for (int i = 1; i < c.children; ++i)
    {
        ShapeDesc box = ShapeDesc::MakeBox({0.15f, 0.15f, 0.15f});
        box.localPose.p = {-0.9f + 0.35f * static_cast<float>(i % 6), 0.4f * static_cast<float>(i / 6) - 0.2f, 0.1f};
        shapes.push_back(box);
    }
    BodyDesc body;
    body.mass = 2.0f;
    body.massSpaceInertia = {0.3f, 0.4f, 0.35f}; // the same mass frame for either size
    ActorDesc desc;
    desc.globalPose = {{0.0f, 2.5f, 0.0f}, Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, 0.4f)};
    desc.body = &body;
    desc.shapes = shapes.data();
    desc.shapeCount = static_cast<uint32_t>(shapes.size());
    Actor* actor = world.scene->CreateActor(desc);
    if (resize)
    {
        Shape& shape = *actor->GetShape(0);
        shape.SetDimensions(c.to);
        shape.SetRadius(c.to.x);
        shape.SetHeight(c.to.y);
    }
    world.Step(0.02f, 120);
    const Pose pose = actor->GetGlobalPose();
    const Vec3 v = actor->GetLinearVelocity();
    const float values[10] = {pose.p.x, pose.p.y, pose.p.z, pose.q.x, pose.q.y, pose.q.z, pose.q.w, v.x, v.y, v.z};
    return HashFloats(1469598103934665603ull, values, 10);
}

class KitResize : public testing::TestWithParam<ResizeCase>
{
};

TEST_P(KitResize, ResizedShapeSimulatesAsOneBuiltAtThatSize)
{
    const ResizeCase& c = GetParam();
    EXPECT_EQ(RunResizedBody(c, true), RunResizedBody(c, false));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, KitResize,
    testing::Values(ResizeCase{"LoneBox", ShapeType::Box, 1, {0.5f, 0.5f, 0.5f}, {0.6f, 0.2f, 0.4f}},
                    ResizeCase{"BoxOfTwo", ShapeType::Box, 2, {0.3f, 0.5f, 0.3f}, {0.3f, 0.15f, 0.3f}},
                    ResizeCase{"ThinBoxOfTwo", ShapeType::Box, 2, {0.3f, 0.3f, 0.3f}, {0.3f, 0.01f, 0.3f}},
                    ResizeCase{"BoxOfTen", ShapeType::Box, 10, {0.2f, 0.2f, 0.2f}, {0.5f, 0.3f, 0.4f}},
                    ResizeCase{"SphereOfTwo", ShapeType::Sphere, 2, {0.2f, 0.0f, 0.0f}, {0.45f, 0.0f, 0.0f}},
                    ResizeCase{"CapsuleOfTen", ShapeType::Capsule, 10, {0.2f, 0.5f, 0.0f}, {0.15f, 0.9f, 0.0f}}),
    [](const testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

// A body that drops to one shape (no compound) and gets a second again fills the compound
// it kept: it must simulate as a body that had both shapes all along.
TEST(KitMotion, CompoundRefilledAfterALoneShapeSimulatesAsANewOne)
{
    const auto run = [](bool regrow) {
        KitWorld world;
        world.AddGround();
        ShapeDesc shapes[2] = {ShapeDesc::MakeBox({0.5f, 0.2f, 0.3f}), ShapeDesc::MakeSphere(0.3f)};
        shapes[1].localPose.p = {0.6f, 0.3f, 0.0f};
        BodyDesc body;
        body.mass = 1.0f;
        body.massSpaceInertia = {0.2f, 0.3f, 0.25f}; // the mass frame stays on the box
        ActorDesc desc;
        desc.globalPose = {{0.0f, 2.0f, 0.0f}, Quat::FromAxisAngle({1.0f, 0.0f, 0.0f}, 0.3f)};
        desc.body = &body;
        desc.shapes = shapes;
        desc.shapeCount = 2;
        Actor* actor = world.scene->CreateActor(desc);
        if (regrow)
            actor->ReleaseShape(*actor->GetShape(1));
        world.Step(0.02f, 1);
        if (regrow)
            actor->CreateShape(shapes[1]);
        actor->SetGlobalPose(desc.globalPose);
        actor->SetLinearVelocity({0.0f, 0.0f, 0.0f});
        actor->SetAngularVelocity({0.0f, 0.0f, 0.0f});
        world.Step(0.02f, 100);
        const Pose pose = actor->GetGlobalPose();
        const float values[7] = {pose.p.x, pose.p.y, pose.p.z, pose.q.x, pose.q.y, pose.q.z, pose.q.w};
        return HashFloats(1469598103934665603ull, values, 7);
    };
    EXPECT_EQ(run(true), run(false));
}

} // namespace
