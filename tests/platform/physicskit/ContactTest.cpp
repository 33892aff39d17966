// Contacts through the kit: friction on a slope, restitution, group and pair filtering,
// the order and forces of contact reports, and trigger reports.

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/physicskit/KitFixture.h"
#include "tests/support/AllocationCount.h"

namespace
{

using namespace KitTest;

// Tests build a KitWorld, give its scene materials, groups, pair flags or a report object, step
// it, then check where bodies ended or what was reported. ContactRecorder and TriggerRecorder
// append to vectors during stepping, in order of arrival, and the tests read those vectors
// afterwards. Flags go in before the steps whose reports are counted, since the checks rest on
// exact counts and order. Helpers at the end take the world by reference, so one world can run
// several scenes in turn.
constexpr float kDegToRad = 3.14159265f / 180.0f;

struct SlopeCase
{
    float degrees;
    // True when the box is expected to travel as dynamic friction predicts, false when it may move
    // no more than 5 cm.
    bool slides;
};

class KitSlope : public ::testing::TestWithParam<SlopeCase>
{
};

// Static friction 0.6 (friction angle 31 degrees), dynamic friction 0.4.
TEST_P(KitSlope, BoxStaysBelowTheFrictionAngleAndSlidesAbove)
{
    const SlopeCase& c = GetParam();
    KitWorld world;
    MaterialDesc rough;
    rough.staticFriction = 0.6f;
    rough.dynamicFriction = 0.4f;
    Material* material = world.scene->CreateMaterial(rough);
    ASSERT_NE(material, nullptr);
    const float angle = c.degrees * kDegToRad;
    const Quat tilt = Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, angle);
    ShapeDesc slope = ShapeDesc::MakeBox({20.0f, 0.5f, 5.0f});
    // Slope and block share one material, so averaging the two values, or taking the smaller or
    // larger, gives the same friction.
    slope.materialIndex = material->GetMaterialIndex();
    world.AddStatic(slope, {{0.0f, 0.0f, 0.0f}, tilt});
    ShapeDesc block = ShapeDesc::MakeBox({0.5f, 0.5f, 0.5f});
    block.materialIndex = material->GetMaterialIndex();
    // The slope's half height and the block's add up to 0.5 + 0.5 = 1 along the slope's normal, so
    // the box starts face to face with it and no drop adds to the distance.
    const Vec3 start = tilt.Rotate({0.0f, 1.0f, 0.0f});
    Actor* box = world.AddDynamic(block, {start, tilt});
    // Must equal the time stepped on the next line, 75 * 0.02 = 1.5 s, because the expected
    // distance is worked out from it.
    const float t = 1.5f;
    world.Step(0.02f, 75);
    const float travelled = (box->GetGlobalPosition() - start).Magnitude();
    if (!c.slides)
    {
        EXPECT_LT(travelled, 0.05f) << c.degrees << " degrees";
        return;
    }
    // Sliding under dynamic friction: s = a t^2 / 2 with a = g (sin - mu_d cos).
    const float a = 9.81f * (std::sin(angle) - 0.4f * std::cos(angle));
    // At 45 degrees a = 9.81 * (0.707 - 0.283) = 4.16 and the distance is about 4.7 m, well inside
    // the slope's half length of 20 m. The tolerance is 15 percent of the distance.
    EXPECT_NEAR(travelled, 0.5f * a * t * t, 0.15f * 0.5f * a * t * t) << c.degrees << " degrees";
}

// The cases lie on both sides of the static limit of 0.6: tan 28 is 0.53, so the box holds, and
// tan 35 is 0.70, so it slides.
INSTANTIATE_TEST_SUITE_P(Angles, KitSlope,
                         ::testing::Values(SlopeCase{15.0f, false}, SlopeCase{28.0f, false}, SlopeCase{35.0f, true},
                                           SlopeCase{45.0f, true}));

TEST(KitContact, RestitutionBouncesToTheExpectedHeight)
{
    KitWorld world;
    MaterialDesc bouncy;
    bouncy.restitution = 0.8f;
    // Taking the larger of the two restitutions lets the ball's value decide even when the
    // ground's material has a lower one.
    bouncy.restitutionCombineMode = CombineMode::Max;
    Material* material = world.scene->CreateMaterial(bouncy);
    world.AddGround();
    const float radius = 0.25f;
    const float dropHeight = 2.0f;
    Actor* ball = world.AddSphere({0.0f, radius + dropHeight, 0.0f}, radius, 1.0f, material->GetMaterialIndex());
    // Fall, bounce, and record the highest point after the bounce.
    bool bounced = false;
    float apex = 0.0f;
    for (int i = 0; i < 200; ++i)
    {
        world.Step(0.005f);
        const float vy = ball->GetLinearVelocity().y;
        // Latches at the first upward velocity, so no height from the fall, which starts above the
        // bounce, can count as the apex.
        bounced = bounced || vy > 0.0f;
        if (bounced)
        {
            apex = std::max(apex, ball->GetGlobalPosition().y - radius);
            if (vy < 0.0f)
                break;
        }
    }
    ASSERT_TRUE(bounced);
    // Rebound speed is restitution times impact speed and height goes with speed squared, hence
    // 0.8 * 0.8 * 2 = 1.28 m, give or take 0.128 m.
    EXPECT_NEAR(apex, 0.8f * 0.8f * dropHeight, 0.1f * dropHeight * 0.64f);
}

TEST(KitContact, ImpactsSlowerThanTheBounceThresholdDoNotBounce)
{
    KitWorld world;
    MaterialDesc bouncy;
    bouncy.restitution = 1.0f;
    bouncy.restitutionCombineMode = CombineMode::Max;
    Material* material = world.scene->CreateMaterial(bouncy);
    world.AddGround();
    // Falling 0.05 m reaches about 1 m/s, below the default threshold of 2 m/s.
    Actor* ball = world.AddSphere({0.0f, 0.3f, 0.0f}, 0.25f, 1.0f, material->GetMaterialIndex());
    float highest = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        world.Step(0.005f);
        // The first 31 steps (0.155 s) are left out because the ball starts at 0.3, above the
        // limit checked below. The 0.05 m fall takes about 0.1 s, so it has landed by then.
        if (i > 30)
            highest = std::max(highest, ball->GetGlobalPosition().y);
    }
    // The centre rests at 0.25, the radius. With restitution 1 a real bounce would bring it back
    // near 0.3, so 0.27 tells the two apart.
    EXPECT_LT(highest, 0.27f);
}

struct FilterCase
{
    const char* name;
    // The two groups go to the scene in this order, so swapping them between cases tests that the
    // order doesn't matter.
    uint16_t first;
    uint16_t second;
    // Whether the ball should still land on the ground once the flag for the two groups is off.
    bool collide;
    bool beforeBodies = false; // the flag set in the empty scene
};

class KitGroupFilter : public ::testing::TestWithParam<FilterCase>
{
};

// A ball in group 3 dropped on a ground in group 5.
TEST_P(KitGroupFilter, ExcludedGroupPairsPassThroughInBothOrders)
{
    const FilterCase& c = GetParam();
    KitWorld world;
    // One branch sets the flag before any body exists, the other after both shapes have their
    // groups. Either way it must hold from the first step.
    if (c.beforeBodies)
        world.scene->SetGroupCollisionFlag(c.first, c.second, false);
    Actor* ground = world.AddGround();
    ground->GetShape(0)->SetGroup(5);
    Actor* ball = world.AddSphere({0.0f, 1.0f, 0.0f});
    ball->GetShape(0)->SetGroup(3);
    if (!c.beforeBodies)
        world.scene->SetGroupCollisionFlag(c.first, c.second, false);
    world.Step(0.02f, 60);
    // A ball that lands rests with its centre near 0.5. One that passes through falls about 7 m in
    // the 1.2 s, so 0.4 separates the outcomes clearly.
    EXPECT_EQ(ball->GetGlobalPosition().y > 0.4f, c.collide) << c.name;
    EXPECT_EQ(world.scene->GetGroupCollisionFlag(c.second, c.first), world.scene->GetGroupCollisionFlag(c.first, c.second));
}

// Groups 3 and 5 are excluded in both orders. The pairs 3 with 4 and 3 with 3 show that switching
// off one pair leaves the ball and ground colliding.
INSTANTIATE_TEST_SUITE_P(Pairs, KitGroupFilter,
                         ::testing::Values(FilterCase{"ball then ground", 3, 5, false}, FilterCase{"ground then ball", 5, 3, false},
                                           FilterCase{"unrelated pair", 3, 4, true}, FilterCase{"ball with itself", 3, 3, true},
                                           FilterCase{"set in the empty scene", 5, 3, false, true},
                                           FilterCase{"unrelated, in the empty scene", 3, 4, true, true}));

TEST(KitContact, ChangingTheFilterLetsARestingBodyFallThrough)
{
    KitWorld world;
    Actor* ground = world.AddGround();
    ground->GetShape(0)->SetGroup(2);
    Actor* box = world.AddBox({0.0f, 0.5f, 0.0f});
    box->GetShape(0)->SetGroup(7);
    // Lets the box settle first, so the filter change below has to undo a contact that already
    // exists and not just prevent a new one.
    world.Step(0.02f, 20);
    ASSERT_GT(box->GetGlobalPosition().y, 0.4f);
    world.scene->SetGroupCollisionFlag(7, 2, false);
    // A sleeping body isn't moved by the simulation, so without this the box could stay in place
    // whatever the filter says.
    box->WakeUp();
    world.Step(0.02f, 30);
    // In 0.6 s of free fall the box drops about 1.8 m from 0.5, well below the ground's surface.
    EXPECT_LT(box->GetGlobalPosition().y, 0.0f);
}

TEST(KitContact, IgnoredShapeAndActorPairsDoNotTouch)
{
    KitWorld world;
    Actor* ground = world.AddGround();
    Actor* ignoredByShape = world.AddSphere({-3.0f, 1.0f, 0.0f});
    Actor* ignoredByActor = world.AddSphere({0.0f, 1.0f, 0.0f});
    Actor* control = world.AddSphere({3.0f, 1.0f, 0.0f});
    world.scene->SetShapePairFlags(*ground->GetShape(0), *ignoredByShape->GetShape(0), kPairIgnore);
    // Here the ball comes first and the ground second, the reverse of the shape pair above.
    // Neither call may depend on creation order.
    world.scene->SetActorPairFlags(*ignoredByActor, *ground, kPairIgnore);
    // Read back with the shapes swapped, since the flags belong to the pair and not to an ordered
    // couple.
    EXPECT_EQ(world.scene->GetShapePairFlags(*ignoredByShape->GetShape(0), *ground->GetShape(0)), kPairIgnore);
    world.Step(0.02f, 60);
    EXPECT_LT(ignoredByShape->GetGlobalPosition().y, 0.0f);
    EXPECT_LT(ignoredByActor->GetGlobalPosition().y, 0.0f);
    // The control ball has no flags and must land, which shows the other two fell because of
    // theirs and not for want of a ground.
    EXPECT_NEAR(control->GetGlobalPosition().y, 0.5f, 0.03f);
}

// Values are copied out of the report, but the actors stay plain pointers owned by the scene.
// After an actor is released its pointer may not be followed.
struct RecordedContact
{
    // A bit mask: one report can carry several events, such as start and touch together on the
    // first contact.
    uint32_t events;
    Actor* actors[2];
    Vec3 normalForce;
    uint32_t points;
    Vec3 firstNormal;
};

class ContactRecorder final : public ContactReport
{
public:
    void OnContactNotify(const ContactPair& pair, uint32_t events) override
    {
        // An end report has no points, so the first normal is read only when there is one.
        // Otherwise a default Vec3 is stored.
        reports.push_back({events, {pair.actors[0], pair.actors[1]}, pair.sumNormalForce, pair.pointCount,
                           pair.pointCount ? pair.points[0].normal : Vec3()});
        // Checks that the shapes of each point stand in the same order as the pair's actors. It
        // compares with shape 0, so the result means something only for actors with a single
        // shape.
        for (uint32_t i = 0; i < pair.pointCount; ++i)
        {
            shapesNamed = shapesNamed && pair.points[i].shapes[0] == pair.actors[0]->GetShape(0) &&
                          pair.points[i].shapes[1] == pair.actors[1]->GetShape(0);
        }
    }
    std::vector<RecordedContact> reports;
    // Starts true and stays false after the first mismatch. It also stays true if no point was
    // ever reported, so check that reports arrived as well.
    bool shapesNamed = true;
};

TEST(KitContact, ReportsArriveAsStartTouchEndWithTheWeightAsNormalForce)
{
    KitWorld world;
    ContactRecorder recorder;
    world.scene->SetContactReport(&recorder);
    // Only pairs with both actors in group 1 are asked for. The third box below keeps its default
    // group, and a report from it would break the event checks.
    world.scene->SetActorGroupPairFlags(1, 1, kNotifyAll);
    Actor* ground = world.AddGround();
    ground->SetGroup(1);
    Actor* box = world.AddBox({0.0f, 0.8f, 0.0f}, {0.5f, 0.5f, 0.5f}, 2.0f);
    box->SetGroup(1);
    Actor* silent = world.AddBox({5.0f, 0.8f, 0.0f});
    (void)silent;

    world.Step(0.02f, 100);
    ASSERT_FALSE(recorder.reports.empty());
    // The first report carries start and touch in one call; the ones after it carry touch alone.
    EXPECT_EQ(recorder.reports.front().events, kNotifyOnStartTouch | kNotifyOnTouch);
    for (size_t i = 1; i < recorder.reports.size(); ++i)
        EXPECT_EQ(recorder.reports[i].events, kNotifyOnTouch) << "report " << i;
    EXPECT_TRUE(recorder.shapesNamed);
    // The ground was created first, so it is actors[0]; the force and normals are its side.
    const RecordedContact& touch = recorder.reports[recorder.reports.size() / 2];
    // A report from halfway through the run is used so that the landing impact has died away and
    // the force is just the weight.
    ASSERT_EQ(touch.actors[0], ground);
    ASSERT_EQ(touch.actors[1], box);
    // The box presses the ground down, so the force on actors[0] is negative: 2 * 9.81 = 19.62,
    // within 10 percent.
    EXPECT_NEAR(touch.normalForce.y, -2.0f * 9.81f, 0.1f * 2.0f * 9.81f);
    EXPECT_GT(touch.points, 0u);
    EXPECT_NEAR(touch.firstNormal.y, -1.0f, 1e-3f);

    // Asleep on the ground: no more touch reports, and no end either.
    const size_t beforeSleep = recorder.reports.size();
    world.Step(0.02f, 100);
    ASSERT_TRUE(box->IsSleeping());
    const size_t asleep = recorder.reports.size();
    world.Step(0.02f, 10);
    EXPECT_EQ(recorder.reports.size(), asleep);
    EXPECT_GE(asleep, beforeSleep);

    // Moves the box away by position, not by a force. The very next step must notice the lost
    // contact and report its end.
    box->SetGlobalPosition({0.0f, 10.0f, 0.0f});
    world.Step();
    ASSERT_EQ(recorder.reports.back().events, kNotifyOnEndTouch);
    EXPECT_EQ(recorder.reports.back().points, 0u);
    // Further steps show that the end isn't repeated. In 0.1 s the box falls only some centimetres
    // from 10, so it can't land and start a new contact.
    world.Step(0.02f, 5);
    int ends = 0;
    for (const RecordedContact& r : recorder.reports)
        ends += (r.events & kNotifyOnEndTouch) ? 1 : 0;
    EXPECT_EQ(ends, 1);
}

// A step where no manifold is asked for skips the report walk; one asked for by either
// kind of flag among many that are not still reports, and only that pair.
TEST(KitContact, APairAskedForByGroupOrActorFlagsIsReportedAmongSilentOnes)
{
    enum class Asked { Nothing, ByGroup, ByActorPair };
    for (Asked asked : {Asked::Nothing, Asked::ByGroup, Asked::ByActorPair})
    {
        SCOPED_TRACE(static_cast<int>(asked));
        KitWorld world;
        ContactRecorder recorder;
        world.scene->SetContactReport(&recorder);
        Actor* ground = world.AddGround();
        std::vector<Actor*> silent;
        // The boxes stand 2 m apart, from x = -6 to 4, with the tested one at 6. They touch the
        // ground but never each other, so each makes one pair.
        for (int i = 0; i < 6; ++i)
            silent.push_back(world.AddBox({-6.0f + 2.0f * static_cast<float>(i), 0.8f, 0.0f}));
        Actor* box = world.AddBox({6.0f, 0.8f, 0.0f});
        if (asked == Asked::ByGroup)
        {
            // The ground and the silent boxes stay in group 0; only the tested box moves to group
            // 2, so this flag picks out its pair with the ground.
            world.scene->SetActorGroupPairFlags(0, 2, kNotifyOnStartTouch);
            box->SetGroup(2);
        }
        else if (asked == Asked::ByActorPair)
            world.scene->SetActorPairFlags(*ground, *box, kNotifyOnStartTouch);
        world.Step(0.02f, 40);
        if (asked == Asked::Nothing)
        {
            EXPECT_TRUE(recorder.reports.empty());
            continue;
        }
        // Only the start was asked for, so the remaining steps in contact must add nothing.
        ASSERT_EQ(recorder.reports.size(), 1u);
        EXPECT_EQ(recorder.reports[0].events, kNotifyOnStartTouch);
        EXPECT_EQ(recorder.reports[0].actors[0], ground);
        EXPECT_EQ(recorder.reports[0].actors[1], box);
        EXPECT_GT(recorder.reports[0].points, 0u);
    }
}

// The report walk follows the groups that hold actors as they change: a group whose only
// actor was released falls silent, and a body moved into an asked-for group in mid-fall
// has its landing reported.
TEST(KitContact, ABodyMovedIntoAnAskedForGroupMidRunIsReported)
{
    KitWorld world;
    ContactRecorder recorder;
    world.scene->SetContactReport(&recorder);
    world.scene->SetActorGroupPairFlags(0, 4, kNotifyOnStartTouch);
    Actor* ground = world.AddGround();
    Actor* first = world.AddBox({-3.0f, 0.8f, 0.0f});
    first->SetGroup(4);
    world.Step(0.02f, 20);
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].actors[1], first);
    world.scene->ReleaseActor(*first);
    // Clears the first landing so the count below covers only the second box, and drops the
    // pointers to the released actor.
    recorder.reports.clear();

    Actor* box = world.AddBox({3.0f, 3.0f, 0.0f});
    world.Step(0.02f, 5);
    // After 0.1 s the box is still high up. Its 2.5 m fall takes about 36 steps, so the group
    // changes well before any contact and the 60 steps that follow include the landing.
    box->SetGroup(4);
    world.Step(0.02f, 60);
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].events, kNotifyOnStartTouch);
    EXPECT_EQ(recorder.reports[0].actors[0], ground);
    EXPECT_EQ(recorder.reports[0].actors[1], box);
}

TEST(KitContact, ZeroTimeStepsStillReportContacts)
{
    KitWorld world;
    ContactRecorder recorder;
    world.scene->SetContactReport(&recorder);
    world.scene->SetActorGroupPairFlags(0, 0, kNotifyOnStartTouch);
    world.AddGround();
    // The box starts 1 cm deep in the ground, so there is a contact to find without any motion.
    Actor* box = world.AddBox({0.0f, 0.49f, 0.0f});
    world.Step(0.0f);
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0].events, kNotifyOnStartTouch);
    // Despite the overlap, a step of no time must not push the box out.
    EXPECT_FLOAT_EQ(box->GetGlobalPosition().y, 0.49f);
}

// Keeps the address of each shape with the status, so a test can check which shape was named as
// trigger and which as visitor. The pointers are good only while the shapes live.
class TriggerRecorder final : public TriggerReport
{
public:
    void OnTrigger(Shape& trigger, Shape& other, TriggerStatus status) override { events.push_back({&trigger, &other, status}); }
    struct Event
    {
        Shape* trigger;
        Shape* other;
        TriggerStatus status;
    };
    std::vector<Event> events;
};

TEST(KitContact, TriggersReportEnterStayLeaveAndDoNotStopBodies)
{
    KitWorld world;
    TriggerRecorder recorder;
    world.scene->SetTriggerReport(&recorder);
    // Centred at y = 1, the zone spans y from 0 to 2. The ball starts above it, and no ground is
    // added, so it can fall through and leave.
    ShapeDesc zone = ShapeDesc::MakeBox({2.0f, 1.0f, 2.0f});
    zone.shapeFlags |= kShapeTriggerEnable;
    Actor* trigger = world.AddStatic(zone, {{0.0f, 1.0f, 0.0f}, {}});
    Actor* ball = world.AddSphere({0.0f, 4.0f, 0.0f}, 0.25f);
    world.Step(0.02f, 80);
    // Had the zone stopped the ball, it would rest at about 2.25. Free fall for 1.6 s takes it far
    // below -2.
    EXPECT_LT(ball->GetGlobalPosition().y, -2.0f);
    ASSERT_GE(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events.front().status, TriggerStatus::Enter);
    EXPECT_EQ(recorder.events.back().status, TriggerStatus::Leave);
    for (size_t i = 1; i + 1 < recorder.events.size(); ++i)
        EXPECT_EQ(recorder.events[i].status, TriggerStatus::Stay);
    for (const auto& e : recorder.events)
    {
        EXPECT_EQ(e.trigger, trigger->GetShape(0));
        EXPECT_EQ(e.other, ball->GetShape(0));
    }
}

TEST(KitContact, TriggerFlagsSelectTheReportedEvents)
{
    KitWorld world;
    TriggerRecorder recorder;
    world.scene->SetTriggerReport(&recorder);
    ShapeDesc zone = ShapeDesc::MakeBox({2.0f, 1.0f, 2.0f});
    // Stay is not asked for, so the same drop as in the test above yields exactly two events
    // however many steps the ball spends inside.
    zone.shapeFlags |= kShapeTriggerOnEnter | kShapeTriggerOnLeave;
    world.AddStatic(zone, {{0.0f, 1.0f, 0.0f}, {}});
    world.AddSphere({0.0f, 4.0f, 0.0f}, 0.25f);
    world.Step(0.02f, 80);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].status, TriggerStatus::Enter);
    EXPECT_EQ(recorder.events[1].status, TriggerStatus::Leave);
}

TEST(KitContact, ATriggerOnAMovingBodyFollowsIt)
{
    // No gravity, so the carrier keeps its straight path and its z depends on its speed alone.
    KitWorld world({0.0f, 0.0f, 0.0f});
    TriggerRecorder recorder;
    world.scene->SetTriggerReport(&recorder);
    ShapeDesc sensor = ShapeDesc::MakeSphere(0.5f);
    sensor.shapeFlags |= kShapeTriggerEnable;
    sensor.localPose.p = {0.0f, 0.0f, 2.0f};
    Actor* carrier = world.AddDynamic(sensor, {{0.0f, 0.0f, -10.0f}, {}});
    ShapeDesc post = ShapeDesc::MakeBox({0.2f, 0.2f, 0.2f});
    world.AddStatic(post);
    carrier->SetLinearVelocity({0.0f, 0.0f, 10.0f});
    float zAtEnter = 0.0f;
    // Stops after the first step that reports, so zAtEnter is the position at the end of that
    // step. Reaching z = -2.7 from -10 at 0.2 m a step takes about 37 steps, within the 60
    // allowed.
    for (int i = 0; i < 60 && recorder.events.empty(); ++i)
    {
        world.Step(0.02f);
        zAtEnter = carrier->GetGlobalPosition().z;
    }
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.front().status, TriggerStatus::Enter);
    // The sensor sits 2 m ahead of the actor and meets the post when its centre is 0.7 m
    // short of it: the actor is then past z = -2.7. Contacts are found at the start of a
    // step, so the report may come one step (0.2 m) later.
    EXPECT_GE(zAtEnter, -2.7f);
    // Leaves two steps of travel (0.4 m) after the first possible touch.
    EXPECT_LE(zAtEnter, -2.3f);
}

// Twenty boxes resting on a ground with their contacts reported: the heap allocations of
// the scene's first steps.
long long FirstStepsAllocations(KitWorld& world)
{
    ContactRecorder recorder;
    // Room is taken before counting so that the recorder's own growth isn't charged to the scene.
    // Twenty pairs over ten steps stay far below 4096.
    recorder.reports.reserve(4096);
    world.scene->SetContactReport(&recorder);
    world.scene->SetActorGroupPairFlags(1, 1, kNotifyAll);
    world.AddGround()->SetGroup(1);
    for (int i = 0; i < 20; ++i)
        world.AddBox({2.0f * static_cast<float>(i), 0.5f, 0.0f})->SetGroup(1);
    // Read after all bodies are made: only allocations during stepping count, not those of
    // building the scene.
    const long long before = CountedAllocations();
    world.Step(0.02f, 10);
    const long long made = CountedAllocations() - before;
    // The recorder is a local while the world outlives this call, so the scene must not keep a
    // pointer to it.
    world.scene->SetContactReport(nullptr);
    return made;
}

// Releases the old scene before making the new one, so the new one can take over what it left.
// Pointers to the old scene's actors, shapes and materials are dead afterwards; world.scene is
// replaced here.
void ReplaceScene(KitWorld& world)
{
    world.sdk->ReleaseScene(*world.scene);
    SceneDesc desc;
    desc.gravity = {0.0f, -9.81f, 0.0f};
    desc.maxTimestep = 0.02f;
    desc.timeStepMethod = TimeStepMethod::Variable;
    world.scene = world.sdk->CreateScene(desc);
}

TEST(KitContact, ReportedPairsTakeNothingFromTheHeapInANewSceneOrTheOneReplacingIt)
{
    KitWorld world;
    // The order matters: this first run covers a new scene, and the second needs a scene already
    // used and released.
    EXPECT_EQ(FirstStepsAllocations(world), 0);
    ReplaceScene(world);
    EXPECT_EQ(FirstStepsAllocations(world), 0);
}

// Boxes on a ground in rows of ten; then the first `lifted` are moved far above it. Each box
// must start touching the ground once and each lifted box end touching once, named by its own
// pair, whether the pair's entry was ready, grown or left by a released scene.
void ExpectEachPairStartsAndEndsOnce(KitWorld& world, int boxes, int lifted)
{
    ContactRecorder recorder;
    world.scene->SetContactReport(&recorder);
    world.scene->SetActorGroupPairFlags(1, 1, kNotifyOnStartTouch | kNotifyOnEndTouch);
    Actor* ground = world.AddGround();
    ground->SetGroup(1);
    std::vector<Actor*> placed;
    for (int i = 0; i < boxes; ++i)
    {
        // Ten to a row, 2 m apart: box 0 is at x = -9, z = -9 and box 13 at x = -3, z = -7. The
        // gaps keep boxes from touching, which would be reported too, as all are in group 1.
        placed.push_back(world.AddBox({2.0f * static_cast<float>(i % 10) - 9.0f, 0.5f, 2.0f * static_cast<float>(i / 10) - 9.0f}));
        placed.back()->SetGroup(1);
    }
    world.Step(0.02f, 5);
    // Lifted boxes go into a column with 2 m between centres, so they don't touch each other
    // either. The count lifted must not exceed boxes, since it indexes the placed ones.
    for (int i = 0; i < lifted; ++i)
        placed[i]->SetGlobalPosition({0.0f, 30.0f + 2.0f * static_cast<float>(i), 0.0f});
    // Two steps are enough to report the ends, and too short for any lifted box to fall back and
    // start a second contact.
    world.Step(0.02f, 2);
    world.scene->SetContactReport(nullptr);

    std::vector<int> starts(placed.size()), ends(placed.size());
    for (const RecordedContact& report : recorder.reports)
    {
        ASSERT_EQ(report.actors[0], ground);
        const auto box = std::find(placed.begin(), placed.end(), report.actors[1]);
        // Also catches a stale entry: an actor of an earlier scene isn't among those placed here.
        ASSERT_NE(box, placed.end()) << "a report named an actor of no pair of this scene";
        const size_t index = static_cast<size_t>(box - placed.begin());
        starts[index] += (report.events & kNotifyOnStartTouch) ? 1 : 0;
        ends[index] += (report.events & kNotifyOnEndTouch) ? 1 : 0;
    }
    for (int i = 0; i < boxes; ++i)
    {
        EXPECT_EQ(starts[i], 1) << "box " << i << " of " << boxes;
        // Boxes left on the ground must report no end, so an end credited to the wrong pair shows
        // up here as well.
        EXPECT_EQ(ends[i], i < lifted ? 1 : 0) << "box " << i << " of " << boxes;
    }
}

TEST(KitContact, PairsBeyondTheReadyEntriesAndInALeftSetAreReportedAsTheirOwn)
{
    KitWorld world;
    // More pairs than a scene has ready, so the maps grow past their spare nodes.
    ExpectEachPairStartsAndEndsOnce(world, 100, 60);
    // The next scene's pairs land in the nodes the first one left, holding other actors.
    ReplaceScene(world);
    // All thirty are lifted, so each of the entries used must give both a start and an end.
    ExpectEachPairStartsAndEndsOnce(world, 30, 30);
    ReplaceScene(world);
    // Back to a hundred pairs after a scene of thirty, so the count must rise again in a scene
    // that follows a smaller one.
    ExpectEachPairStartsAndEndsOnce(world, 100, 100);
}

} // namespace
