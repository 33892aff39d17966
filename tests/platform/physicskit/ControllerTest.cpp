// Character controllers: standing, steps, slopes, the collision flags, hit reports,
// the kinematic actor that follows them, and their manager.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physicskit/BoxController.h"
#include "platform/physicskit/CapsuleController.h"
#include "platform/physicskit/ControllerManager.h"
#include "tests/platform/physicskit/KitFixture.h"

namespace
{

using namespace KitTest;

// Moves character controllers through small scenes of boxes and checks where they stop, which
// flags Move returns and which hits reach the callback. ControllerWorld owns the scene, the hit
// recorder and the manager, so a test builds one, adds obstacles, creates a controller and then
// moves it. Expected positions are worked out from the constants here: a capsule stops kRadius +
// kSkin = 0.35 from a wall, and its centre stands 0.85 above a floor. Positions and recorded hits
// carry over from one move to the next, so the order of moves inside a test matters.
constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.0f;
constexpr float kSkin = 0.05f;
constexpr float kStep = 0.3f;
// Centre height of a capsule standing on y = 0.
constexpr float kStanding = kHeight * 0.5f + kRadius + kSkin;
// The displacement of one Move call, not an acceleration: 40 calls lower an unobstructed
// controller by 2 m.
const Vec3 kGravityMove{0.0f, -0.05f, 0.0f};

// Copies hits into vectors that keep growing from move to move and are shared by the capsules of
// one ControllerWorld. A test that wants the count of a later move has to clear the vector first.
class HitRecorder final : public ControllerHitReport
{
public:
    ControllerAction OnShapeHit(const ControllerShapeHit& hit) override
    {
        shapes.push_back(hit);
        return ControllerAction::None;
    }
    ControllerAction OnControllerHit(const ControllersHit& hit) override
    {
        controllers.push_back(hit);
        return ControllerAction::None;
    }
    std::vector<ControllerShapeHit> shapes;
    std::vector<ControllersHit> controllers;
};

struct ControllerWorld
{
    // The ground added here is one actor in the scene, which the tests that compare GetNbActors
    // count in.
    ControllerWorld() : manager(ControllerManager::Create()) { world.AddGround(); }
    // The body runs before the members are destroyed, so the manager goes while the scene and the
    // recorder that the controllers were given still exist.
    ~ControllerWorld() { manager->Release(); }

    CapsuleController* AddCapsule(const Vec3& at, ClimbingMode climbing = ClimbingMode::Constrained, float slopeDegrees = 45.0f)
    {
        CapsuleControllerDesc desc;
        desc.position = {at.x, at.y, at.z};
        desc.radius = kRadius;
        desc.height = kHeight;
        desc.skinWidth = kSkin;
        desc.stepOffset = kStep;
        // The limit is the cosine of the steepest angle, so 45 degrees gives about 0.707 and a
        // steeper limit gives a smaller number.
        desc.slopeLimit = std::cos(slopeDegrees * 0.017453292f);
        desc.climbingMode = climbing;
        desc.callback = &hits;
        return manager->CreateController(*world.scene, desc);
    }

    // Moves count times; returns the flags of the last move.
    uint32_t Walk(Controller& c, const Vec3& motion, int count)
    {
        // Flags of earlier moves are overwritten, so a brief contact on the way does not show; a
        // count of 0 returns 0.
        uint32_t flags = 0;
        for (int i = 0; i < count; ++i)
            flags = c.Move(motion, 0xFFFFFFFFu, 0.0f);
        return flags;
    }

    static Vec3 At(const Controller& c)
    {
        const ExtendedVec3& p = c.GetPosition();
        return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    }

    KitWorld world;
    HitRecorder hits;
    ControllerManager* manager;
};

TEST(KitController, StandsOnTheGroundAtItsSkinWidth)
{
    ControllerWorld w;
    CapsuleController* c = w.AddCapsule({0.0f, 2.0f, 0.0f});
    ASSERT_NE(c, nullptr);
    // The 40 moves allow 2 m of descent and the drop from 2.0 to 0.85 needs only 1.15, so the last
    // move is one made while already standing.
    const uint32_t flags = w.Walk(*c, kGravityMove, 40);
    EXPECT_EQ(flags, kControllerCollisionDown);
    EXPECT_NEAR(ControllerWorld::At(*c).y, kStanding, 0.01f);
    EXPECT_NEAR(ControllerWorld::At(*c).x, 0.0f, 1e-4f);
    // The kinematic actor catches up at the next step.
    w.world.Step();
    EXPECT_NEAR(c->GetActor()->GetGlobalPosition().y, ControllerWorld::At(*c).y, 1e-5f);
    // Standing still without gravity touches nothing.
    EXPECT_EQ(c->Move({0.0f, 0.0f, 0.0f}, 0xFFFFFFFFu, 0.0f), 0u);
}

// Heights are compared with kStep = 0.3; climbs is the expected outcome for that height and
// climbing mode.
struct StepCase
{
    float stepHeight;
    ClimbingMode climbing;
    bool climbs;
};

class KitControllerStep : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(KitControllerStep, ClimbsOnlyStepsWithinItsOffset)
{
    const StepCase s = GetParam();
    ControllerWorld w;
    // A block whose near face is at x = 1 and whose top is at the step height.
    w.world.AddStatic(ShapeDesc::MakeBox({2.0f, s.stepHeight * 0.5f, 2.0f}), {{3.0f, s.stepHeight * 0.5f, 0.0f}, {}});
    CapsuleController* c = w.AddCapsule({0.0f, kStanding, 0.0f}, s.climbing);
    ASSERT_NE(c, nullptr);
    // 30 moves of 0.1 would reach x = 3, which is on top of the block (x from 1 to 5). The
    // downward part presses the capsule onto whatever is under it, so the last move also reports
    // Down.
    const uint32_t flags = w.Walk(*c, {0.1f, -0.05f, 0.0f}, 30);
    const Vec3 at = ControllerWorld::At(*c);
    if (s.climbs)
    {
        EXPECT_GT(at.x, 2.0f);
        EXPECT_NEAR(at.y, s.stepHeight + kStanding, 0.01f);
        EXPECT_EQ(flags, kControllerCollisionDown);
    }
    else
    {
        // Blocked by the face at x = 1, the centre stops at 1 - 0.35 = 0.65 and stays at ground
        // height.
        EXPECT_NEAR(at.x, 1.0f - kRadius - kSkin, 0.01f);
        EXPECT_NEAR(at.y, kStanding, 0.01f);
        EXPECT_EQ(flags, kControllerCollisionSides | kControllerCollisionDown);
    }
}

// 0.28 and 0.32 bracket the 0.3 offset closely. The last case shows that Easy climbing does not
// get a capsule over a 0.8 step either.
INSTANTIATE_TEST_SUITE_P(Heights, KitControllerStep,
                         ::testing::Values(StepCase{0.2f, ClimbingMode::Constrained, true}, StepCase{0.28f, ClimbingMode::Constrained, true},
                                           StepCase{0.32f, ClimbingMode::Constrained, false}, StepCase{0.4f, ClimbingMode::Constrained, false},
                                           StepCase{0.8f, ClimbingMode::Easy, false}));

struct WalkSlopeCase
{
    float degrees;
    bool slides;
};

class KitControllerSlope : public ::testing::TestWithParam<WalkSlopeCase>
{
};

TEST_P(KitControllerSlope, SlidesOnlyDownSlopesSteeperThanItsLimit)
{
    const WalkSlopeCase s = GetParam();
    ControllerWorld w;
    // A wide plane through the origin tilted about z: it falls towards +x.
    const float angle = s.degrees * 0.017453292f;
    // Turning by the negative angle takes the +x axis to (cos, -sin), which is why the surface
    // drops on that side.
    const Quat tilt = Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, -angle);
    // The centre sits half a thickness (0.5) below the surface along the tilted normal, so the top
    // face passes through (0, 10, 0). The 10 m lift keeps the ground at y = 0 out of reach: 100
    // moves of 0.05 lower the capsule by 5 m at most, from 12.5 to 7.5.
    w.world.AddStatic(ShapeDesc::MakeBox({20.0f, 0.5f, 20.0f}), {tilt.Rotate({0.0f, -0.5f, 0.0f}) + Vec3(0.0f, 10.0f, 0.0f), tilt});
    // Dropped on the slope above the origin.
    CapsuleController* c = w.AddCapsule({0.0f, 12.5f, 0.0f});
    ASSERT_NE(c, nullptr);
    // Up to 3 m of descent covers the fall onto the slope. Measuring from the settled position
    // keeps that landing out of the slide distance checked below.
    w.Walk(*c, kGravityMove, 60);
    const Vec3 settled = ControllerWorld::At(*c);
    const uint32_t flags = w.Walk(*c, kGravityMove, 40);
    const Vec3 at = ControllerWorld::At(*c);
    // Tests the one bit rather than equality, so a side flag raised by a steep surface would not
    // fail the check.
    EXPECT_TRUE(flags & kControllerCollisionDown);
    if (s.slides)
    {
        EXPECT_GT(at.x - settled.x, 0.3f);
        EXPECT_LT(at.y, settled.y - 0.3f);
    }
    else
    {
        EXPECT_NEAR(at.x, settled.x, 1e-3f);
        EXPECT_NEAR(at.y, settled.y, 1e-3f);
    }
}

// 40 and 55 degrees lie on either side of the default 45 degree limit of AddCapsule.
INSTANTIATE_TEST_SUITE_P(Angles, KitControllerSlope,
                         ::testing::Values(WalkSlopeCase{20.0f, false}, WalkSlopeCase{40.0f, false}, WalkSlopeCase{55.0f, true}, WalkSlopeCase{70.0f, true}));

TEST(KitController, FlagsNameWhereTheMoveWasBlocked)
{
    ControllerWorld w;
    // A wall at x = 2 and a ceiling whose underside is at y = 3.
    w.world.AddStatic(ShapeDesc::MakeBox({0.5f, 5.0f, 5.0f}), {{2.5f, 5.0f, 0.0f}, {}});
    w.world.AddStatic(ShapeDesc::MakeBox({1.0f, 0.5f, 5.0f}), {{0.0f, 3.5f, 0.0f}, {}});
    CapsuleController* c = w.AddCapsule({0.0f, kStanding, 0.0f});
    ASSERT_NE(c, nullptr);
    // One row of a sequence: a row starts where the row before it ended, so reordering or removing
    // one changes the expected ends of those after it.
    struct Move
    {
        Vec3 motion;
        uint32_t flags;
        Vec3 end; // where the centre ends up
    };
    // 2 - 0.3 - 0.05 = 1.65 is where the centre stops in front of the wall; the later rows count
    // back from it.
    const float wallStop = 2.0f - kRadius - kSkin;
    // The upward move asks for 0.85 + 2 = 2.85 but stops at 3 - 0.85 = 2.15 under the ceiling, and
    // the next row brings it down again. The sideways rows have no downward part and still expect
    // Down, because the capsule is resting at its skin distance from the ground.
    const Move moves[] = {
        {{0.0f, -0.05f, 0.0f}, kControllerCollisionDown, {0.0f, kStanding, 0.0f}},
        {{0.0f, 2.0f, 0.0f}, kControllerCollisionUp, {0.0f, 3.0f - kStanding, 0.0f}},
        {{0.0f, -3.0f, 0.0f}, kControllerCollisionDown, {0.0f, kStanding, 0.0f}},
        {{3.0f, 0.0f, 0.0f}, kControllerCollisionSides | kControllerCollisionDown, {wallStop, kStanding, 0.0f}},
        {{-0.5f, 0.0f, 0.0f}, kControllerCollisionDown, {wallStop - 0.5f, kStanding, 0.0f}},
        {{0.0f, 0.0f, 0.5f}, kControllerCollisionDown, {wallStop - 0.5f, kStanding, 0.5f}},
    };
    for (const Move& m : moves)
    {
        SCOPED_TRACE(testing::Message() << m.motion.x << " " << m.motion.y << " " << m.motion.z);
        EXPECT_EQ(c->Move(m.motion, 0xFFFFFFFFu, 0.0f), m.flags);
        const Vec3 at = ControllerWorld::At(*c);
        EXPECT_NEAR(at.x, m.end.x, 0.01f);
        EXPECT_NEAR(at.y, m.end.y, 0.01f);
        EXPECT_NEAR(at.z, m.end.z, 0.01f);
    }
}

TEST(KitController, ReportsWhatItTouchesAndLeavesBodiesToTheUser)
{
    ControllerWorld w;
    Actor* box = w.world.AddBox({1.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.5f}, 10.0f);
    // Lets the box come to rest before its position is taken as the reference for the later
    // comparison.
    w.world.Step(0.02f, 10);
    const Vec3 boxAt = box->GetGlobalPosition();
    CapsuleController* c = w.AddCapsule({0.0f, kStanding, 0.0f});
    ASSERT_NE(c, nullptr);
    c->Move({1.0f, 0.0f, 0.0f}, 0xFFFFFFFFu, 0.0f);
    // One hit for the ground under the capsule and one for the box.
    ASSERT_EQ(w.hits.shapes.size(), 2u);
    // Points into w.hits.shapes, so it is valid only until that vector is cleared or grows; the
    // checks on it come before both.
    const ControllerShapeHit* boxHit = nullptr;
    for (const ControllerShapeHit& hit : w.hits.shapes)
        if (&hit.shape->GetActor() == box)
            boxHit = &hit;
    ASSERT_NE(boxHit, nullptr);
    EXPECT_EQ(boxHit->controller, c);
    EXPECT_NEAR(boxHit->dir.x, 1.0f, 1e-4f);
    // The length is that of the requested motion, 1.0, not the 0.65 the capsule covers before it
    // stops. The normal points from the box back towards the controller, and the contact lies on
    // the box face at x = 1.
    EXPECT_FLOAT_EQ(boxHit->length, 1.0f);
    EXPECT_NEAR(boxHit->worldNormal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(boxHit->worldPos.x, 1.0, 0.01);
    EXPECT_NEAR(ControllerWorld::At(*c).x, 1.0f - kRadius - kSkin, 0.01f);
    // The controller stops at its skin; the box stays where it was.
    w.world.Step(0.02f, 10);
    EXPECT_NEAR(box->GetGlobalPosition().x, boxAt.x, 1e-3f);
    // Another move against the same box reports it again; one move reports a shape once.
    w.hits.shapes.clear();
    c->Move({0.5f, -0.05f, 0.0f}, 0xFFFFFFFFu, 0.0f);
    EXPECT_EQ(w.hits.shapes.size(), 2u);
}

TEST(KitController, OtherControllersBlockUnlessExcluded)
{
    ControllerWorld w;
    CapsuleController* a = w.AddCapsule({0.0f, kStanding, 0.0f});
    CapsuleController* b = w.AddCapsule({2.0f, kStanding, 0.0f});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(w.manager->GetNbControllers(), 2u);
    EXPECT_EQ(w.manager->FindController(b->GetActor()), b);
    a->Move({1.5f, 0.0f, 0.0f}, 0xFFFFFFFFu, 0.0f);
    // The ground contact goes to the shapes list, so only the other controller is counted here.
    ASSERT_EQ(w.hits.controllers.size(), 1u);
    EXPECT_EQ(w.hits.controllers[0].controller, a);
    EXPECT_EQ(w.hits.controllers[0].other, b);
    // It keeps its skin from the other's actor.
    EXPECT_NEAR(ControllerWorld::At(*a).x, 2.0f - kRadius - (kRadius + kSkin), 0.01f);

    // The second move starts at about 1.35, so an unhindered 3 m ends near 4.35, beyond b at x =
    // 2.
    a->SetInteraction(ControllerInteraction::Exclude);
    a->Move({3.0f, 0.0f, 0.0f}, 0xFFFFFFFFu, 0.0f);
    EXPECT_GT(ControllerWorld::At(*a).x, 3.5f);
    w.manager->ReleaseController(*b);
    EXPECT_EQ(w.manager->GetNbControllers(), 1u);
    // The ground and the actor of a remain, so releasing b also removed its actor from the scene.
    EXPECT_EQ(w.world.scene->GetNbActors(), 2u);
}

TEST(KitController, ShapesOutsideTheActiveGroupsDoNotBlock)
{
    ControllerWorld w;
    Actor* wall = w.world.AddStatic(ShapeDesc::MakeBox({0.5f, 2.0f, 2.0f}), {{2.0f, 2.0f, 0.0f}, {}});
    wall->GetShape(0)->SetGroup(5);
    CapsuleController* c = w.AddCapsule({0.0f, kStanding, 0.0f});
    ASSERT_NE(c, nullptr);
    c->Move({2.0f, 0.0f, 0.0f}, 0xFFFFFFFFu, 0.0f);
    // The wall is 1 m thick and centred on x = 2, so its near face is at 1.5 and the centre stops
    // at 1.15.
    EXPECT_NEAR(ControllerWorld::At(*c).x, 1.5f - kRadius - kSkin, 0.01f);
    // The first move left the capsule against the wall; putting it back gives both moves the same
    // start.
    c->SetPosition({0.0, kStanding, 0.0});
    // The mask has one bit per group, and clearing bit 5 takes only the group of the wall out of
    // the move. The capsule then ends at x = 2, in the middle of the wall.
    c->Move({2.0f, 0.0f, 0.0f}, ~(1u << 5), 0.0f);
    EXPECT_NEAR(ControllerWorld::At(*c).x, 2.0f, 1e-4f);
}

TEST(KitController, TeleportsAndRecoversFromOverlaps)
{
    ControllerWorld w;
    CapsuleController* c = w.AddCapsule({0.0f, kStanding, 0.0f});
    ASSERT_NE(c, nullptr);
    // Teleported half into the ground, the next move pushes it back out.
    ASSERT_TRUE(c->SetPosition({5.0, 0.5, 0.0}));
    // SetPosition moves the actor at once, without the scene step that it needs after a Move.
    EXPECT_NEAR(c->GetActor()->GetGlobalPosition().x, 5.0f, 1e-6f);
    // The centre is at 0.5 where 0.85 is needed, so the capsule has to rise 0.35 although the
    // requested motion points down.
    EXPECT_EQ(c->Move(kGravityMove, 0xFFFFFFFFu, 0.0f), kControllerCollisionDown);
    EXPECT_NEAR(ControllerWorld::At(*c).y, kStanding, 0.01f);
    // A position that is not a number is refused through the return value.
    EXPECT_FALSE(c->SetPosition({NAN, 0.0, 0.0}));
}

TEST(KitController, BoxControllersStepAndStandLikeCapsules)
{
    ControllerWorld w;
    w.world.AddStatic(ShapeDesc::MakeBox({2.0f, 0.1f, 2.0f}), {{3.0f, 0.1f, 0.0f}, {}});
    BoxControllerDesc desc;
    // Extents are half sizes, so the box is 1.6 high and its centre stands at 0.8 + 0.05 = 0.85.
    desc.extents = {0.3f, 0.8f, 0.3f};
    desc.skinWidth = kSkin;
    desc.stepOffset = kStep;
    desc.position = {0.0, 1.0, 0.0};
    BoxController* c = w.manager->CreateController(*w.world.scene, desc);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(w.Walk(*c, kGravityMove, 20), kControllerCollisionDown);
    EXPECT_NEAR(ControllerWorld::At(*c).y, 0.8f + kSkin, 0.01f);
    // The block is 0.2 high, under the 0.3 step offset, and 3 m of travel leaves the controller on
    // top of it at 0.2 + 0.85 = 1.05.
    w.Walk(*c, {0.1f, -0.05f, 0.0f}, 30);
    EXPECT_NEAR(ControllerWorld::At(*c).y, 0.2f + 0.8f + kSkin, 0.01f);
}

TEST(KitController, InvalidDescriptionsAreRefused)
{
    ControllerWorld w;
    CapsuleControllerDesc capsule;
    capsule.radius = 0.0f;
    EXPECT_EQ(w.manager->CreateController(*w.world.scene, capsule), nullptr);
    BoxControllerDesc box;
    // No angle has a cosine of 2, so the description cannot be met.
    box.slopeLimit = 2.0f;
    EXPECT_EQ(w.manager->CreateController(*w.world.scene, box), nullptr);
    EXPECT_TRUE(w.world.output.Saw("invalid"));
    EXPECT_EQ(w.manager->GetNbControllers(), 0u);
    // Only the ground is left: a refused description adds neither a controller nor an actor.
    EXPECT_EQ(w.world.scene->GetNbActors(), 1u);
}

} // namespace
