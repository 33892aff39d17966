// Joints through the kit: break thresholds (also set before the constraint is made) and their reports, joints
// released or made again while their constraints wait, hinge limits, motor and
// spring, distance springs and limits, D6 drives, joints that lose an actor, and the
// solver iterations that keep a loaded structure from drifting; the scene world's joint list
// against Bullet's own.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include <gtest/gtest.h>

#include "platform/physicskit/D6Joint.h"
#include "platform/physicskit/DistanceJoint.h"
#include "platform/physicskit/RevoluteJoint.h"
#include "platform/physicskit/detail/JointSlotWorld.h"
#include "tests/platform/physicskit/KitFixture.h"

namespace
{

using namespace KitTest;

class BreakRecorder final : public UserNotify
{
public:
    bool OnJointBreak(float force, Joint& joint) override
    {
        breaks.push_back({force, &joint});
        return release;
    }
    struct Break
    {
        float force;
        Joint* joint;
    };
    std::vector<Break> breaks;
    bool release = true;
};

// A 1 kg box hanging 1 m below a world anchor on a joint with every motion locked.
D6JointDesc HangingFixedJoint(Actor* box, float maxForce, float maxTorque = kMaxReal)
{
    D6JointDesc desc;
    desc.actor[0] = box;
    desc.localAnchor[0] = {0.0f, 0.5f, 0.0f};
    desc.localAnchor[1] = box->GetGlobalPose().Transform({0.0f, 0.5f, 0.0f});
    desc.xMotion = desc.yMotion = desc.zMotion = D6Motion::Locked;
    desc.twistMotion = desc.swing1Motion = desc.swing2Motion = D6Motion::Locked;
    desc.maxForce = maxForce;
    desc.maxTorque = maxTorque;
    return desc;
}

TEST(KitJoint, HoldsBelowItsBreakForceAndBreaksOnceAbove)
{
    KitWorld world;
    BreakRecorder recorder;
    world.scene->SetUserNotify(&recorder);
    Actor* box = world.AddBox({0.0f, 5.0f, 0.0f});
    D6Joint* joint = world.scene->CreateJoint(HangingFixedJoint(box, 30.0f));
    ASSERT_NE(joint, nullptr);
    // Its weight (9.8 N) is well below the threshold.
    world.Step(0.02f, 50);
    EXPECT_TRUE(recorder.breaks.empty());
    EXPECT_EQ(joint->GetState(), JointState::Simulating);
    EXPECT_NEAR(box->GetGlobalPosition().y, 5.0f, 0.01f);
    // Pulled down with 50 N more, the joint carries about 60 N and gives way.
    for (int i = 0; i < 20; ++i)
    {
        box->AddForce({0.0f, -50.0f, 0.0f});
        world.Step();
    }
    ASSERT_EQ(recorder.breaks.size(), 1u);
    EXPECT_EQ(recorder.breaks[0].joint, joint);
    EXPECT_GT(recorder.breaks[0].force, 30.0f);
    EXPECT_LT(recorder.breaks[0].force, 80.0f);
    EXPECT_EQ(world.scene->GetNbJoints(), 0u);
    EXPECT_LT(box->GetGlobalPosition().y, 4.5f);
}

// Joints released from the front, the middle and the end of the scene's list, and joints made
// after them, more than half the list emptied and then released again: the joints left break
// in the step in the order they were made, and each can still be released.
TEST(KitJoint, ReleasedJointsLeaveTheOthersBreakingInTheOrderTheyWereMade)
{
    KitWorld world;
    BreakRecorder recorder;
    world.scene->SetUserNotify(&recorder);
    std::vector<D6Joint*> joints;
    const auto make = [&] {
        Actor* box = world.AddBox({3.0f * static_cast<float>(joints.size()), 5.0f, 0.0f});
        // Its weight alone breaks it in the first step.
        joints.push_back(world.scene->CreateJoint(HangingFixedJoint(box, 1.0f)));
        ASSERT_NE(joints.back(), nullptr);
    };
    for (int i = 0; i < 20; ++i)
        make();
    std::vector<Joint*> left(joints.begin(), joints.end());
    const auto release = [&](size_t i) {
        world.scene->ReleaseJoint(*joints[i]);
        left.erase(std::find(left.begin(), left.end(), joints[i]));
        EXPECT_EQ(world.scene->GetNbJoints(), left.size());
    };
    for (size_t i : {0, 1, 2, 7, 19, 18, 3, 4})
        release(i);
    make();
    make();
    left.push_back(joints[20]);
    left.push_back(joints[21]);
    // Past half of the list empty, and the joints behind the gaps released after it.
    for (size_t i : {5, 6, 9, 10, 20, 16})
        release(i);
    make();
    left.push_back(joints[22]);
    release(12);
    ASSERT_EQ(world.scene->GetNbJoints(), left.size());
    world.Step();
    std::vector<Joint*> broken;
    for (const BreakRecorder::Break& b : recorder.breaks)
        broken.push_back(b.joint);
    EXPECT_EQ(broken, left);
    EXPECT_EQ(world.scene->GetNbJoints(), 0u);
}

// Joints whose constraints wait for the next step leave that list when released or made again
// (made again, a joint goes to its end), here often enough for the list to be closed up twice;
// each joint still held gets its constraint at the step and holds its box, the released let go.
TEST(KitJoint, WaitingJointsReleasedOrMadeAgainLeaveTheOthersToBeSettled)
{
    KitWorld world;
    constexpr int kBoxes = 16;
    std::vector<Actor*> boxes;
    std::vector<D6Joint*> joints;
    for (int i = 0; i < kBoxes; ++i)
    {
        boxes.push_back(world.AddBox({3.0f * static_cast<float>(i), 5.0f, 0.0f}));
        joints.push_back(world.scene->CreateJoint(HangingFixedJoint(boxes.back(), kMaxReal)));
        ASSERT_NE(joints.back(), nullptr);
    }
    std::vector<bool> held(kBoxes, true);
    const auto release = [&](int i) {
        world.scene->ReleaseJoint(*joints[static_cast<size_t>(i)]);
        held[static_cast<size_t>(i)] = false;
    };
    const auto makeAgain = [&](int i) {
        ASSERT_TRUE(joints[static_cast<size_t>(i)]->LoadFromDesc(HangingFixedJoint(boxes[static_cast<size_t>(i)], kMaxReal)));
    };
    for (int i : {0, 2, 5, 9})
        release(i);
    makeAgain(3);
    makeAgain(7);
    for (int i : {1, 4, 6, 8, 10})
        release(i);
    makeAgain(11);
    makeAgain(3);
    release(12);
    makeAgain(15);
    release(13);
    release(7);
    makeAgain(14);
    world.Step(0.02f, 25);
    EXPECT_EQ(world.scene->GetNbJoints(), static_cast<uint32_t>(std::count(held.begin(), held.end(), true)));
    for (int i = 0; i < kBoxes; ++i)
    {
        SCOPED_TRACE(testing::Message() << "box " << i);
        if (held[static_cast<size_t>(i)])
            EXPECT_NEAR(boxes[static_cast<size_t>(i)]->GetGlobalPosition().y, 5.0f, 0.01f);
        else
            EXPECT_LT(boxes[static_cast<size_t>(i)]->GetGlobalPosition().y, 4.5f);
    }
}

TEST(KitJoint, ABrokenJointKeptByTheHandlerStaysBroken)
{
    KitWorld world;
    BreakRecorder recorder;
    recorder.release = false;
    world.scene->SetUserNotify(&recorder);
    Actor* box = world.AddBox({0.0f, 5.0f, 0.0f});
    D6Joint* joint = world.scene->CreateJoint(HangingFixedJoint(box, kMaxReal, 2.0f));
    ASSERT_NE(joint, nullptr);
    // A twist of 5 N m against a torque threshold of 2 N m.
    box->AddTorque({0.0f, 5.0f, 0.0f});
    world.Step(0.02f, 5);
    ASSERT_EQ(recorder.breaks.size(), 1u);
    EXPECT_GT(recorder.breaks[0].force, 2.0f);
    EXPECT_EQ(joint->GetState(), JointState::Broken);
    EXPECT_EQ(world.scene->GetNbJoints(), 1u);
}

// Thresholds changed on a joint whose constraint is still to be made (a new joint, or one whose
// body's mass frame moved after a step) are the ones its constraint carries into the step.
TEST(KitJoint, ThresholdsSetBeforeTheConstraintIsMadeAreTheOnesItBreaksAt)
{
    struct Case
    {
        float made;
        float set;
        bool moveMassFrame;
        bool breaks;
    };
    const Case cases[] = {{kMaxReal, 30.0f, false, true},
                          {kMaxReal, 30.0f, true, true},
                          {30.0f, kMaxReal, false, false},
                          {30.0f, kMaxReal, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "made " << c.made << " set " << c.set << " moved " << c.moveMassFrame);
        KitWorld world;
        BreakRecorder recorder;
        recorder.release = false;
        world.scene->SetUserNotify(&recorder);
        Actor* box = world.AddBox({0.0f, 5.0f, 0.0f});
        D6Joint* joint = world.scene->CreateJoint(HangingFixedJoint(box, c.made));
        ASSERT_NE(joint, nullptr);
        if (c.moveMassFrame)
        {
            world.Step();
            box->SetCMassOffsetLocalPose({{0.0f, 0.1f, 0.0f}, Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, 0.0f)});
        }
        joint->SetBreakable(c.set, kMaxReal);
        float force = 0.0f;
        float torque = 0.0f;
        joint->GetBreakable(force, torque);
        EXPECT_EQ(force, c.set);
        // About 60 N on the joint.
        for (int i = 0; i < 20; ++i)
        {
            box->AddForce({0.0f, -50.0f, 0.0f});
            world.Step();
        }
        EXPECT_EQ(recorder.breaks.size(), c.breaks ? 1u : 0u);
        EXPECT_EQ(joint->GetState() == JointState::Simulating, !c.breaks);
    }
}

// A box on a hinge about z at the world origin, its centre 1 m along +x.
RevoluteJointDesc Hinge(Actor* box)
{
    RevoluteJointDesc desc;
    desc.actor[1] = box;
    desc.localAxis[0] = desc.localAxis[1] = {0.0f, 0.0f, 1.0f};
    desc.localNormal[0] = desc.localNormal[1] = {1.0f, 0.0f, 0.0f};
    desc.localAnchor[1] = {-1.0f, 0.0f, 0.0f};
    return desc;
}

TEST(KitJoint, HingeLimitsStopTheSwing)
{
    KitWorld world;
    Actor* box = world.AddBox({1.0f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f});
    RevoluteJointDesc desc = Hinge(box);
    desc.flags = kRevoluteLimitEnabled;
    desc.limit.low.value = -0.5f;
    desc.limit.high.value = 0.3f;
    RevoluteJoint* joint = world.scene->CreateJoint(desc);
    ASSERT_NE(joint, nullptr);
    float lowest = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        world.Step();
        lowest = std::min(lowest, joint->GetAngle());
    }
    // Gravity swings the box down (negative about +z) onto the low limit.
    EXPECT_NEAR(lowest, -0.5f, 0.05f);
    EXPECT_NEAR(joint->GetAngle(), -0.5f, 0.03f);
    EXPECT_NEAR(std::atan2(box->GetGlobalPosition().y, box->GetGlobalPosition().x), -0.5f, 0.03f);
}

// A hinge whose box has its mass frame moved (here turned about the hinge axis, as a shape
// added or removed turns it) is rebuilt on the new frame: its angle stays and the swing is
// the one of a hinge made after the last move.
TEST(KitJoint, AHingeFollowsItsBodysMovedMassFrame)
{
    const Pose frames[] = {{{0.1f, 0.0f, 0.0f}, Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, 0.4f)},
                           {{0.0f, 0.1f, 0.0f}, Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, -0.7f)},
                           {{0.05f, 0.0f, 0.0f}, Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, 1.2f)}};
    KitWorld moved;
    Actor* box = moved.AddBox({1.0f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f});
    RevoluteJoint* joint = moved.scene->CreateJoint(Hinge(box));
    ASSERT_NE(joint, nullptr);
    for (const Pose& frame : frames)
        box->SetCMassOffsetLocalPose(frame);

    KitWorld made;
    Actor* twin = made.AddBox({1.0f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f});
    for (const Pose& frame : frames)
        twin->SetCMassOffsetLocalPose(frame);
    RevoluteJoint* twinJoint = made.scene->CreateJoint(Hinge(twin));
    ASSERT_NE(twinJoint, nullptr);
    for (int i = 0; i < 30; ++i)
    {
        moved.Step();
        made.Step();
        ASSERT_EQ(box->GetGlobalPosition().x, twin->GetGlobalPosition().x) << "step " << i;
        ASSERT_EQ(box->GetGlobalPosition().y, twin->GetGlobalPosition().y) << "step " << i;
    }
    EXPECT_LT(box->GetGlobalPosition().y, -0.5f);
    const float angle = twinJoint->GetAngle();
    EXPECT_NEAR(joint->GetAngle(), angle, 1e-6f);
    box->SetCMassOffsetLocalPose(frames[0]);
    EXPECT_NEAR(joint->GetAngle(), angle, 1e-4f);
}

TEST(KitJoint, HingeMotorTurnsTowardsPositiveAngles)
{
    KitWorld world({0.0f, 0.0f, 0.0f});
    Actor* box = world.AddBox({1.0f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f});
    RevoluteJointDesc desc = Hinge(box);
    desc.flags = kRevoluteMotorEnabled;
    desc.motor.velTarget = 2.0f;
    desc.motor.maxForce = 100.0f;
    RevoluteJoint* joint = world.scene->CreateJoint(desc);
    ASSERT_NE(joint, nullptr);
    world.Step(0.02f, 20);
    EXPECT_NEAR(joint->GetVelocity(), 2.0f, 0.05f);
    EXPECT_NEAR(joint->GetAngle(), 0.8f, 0.1f);
    EXPECT_GT(box->GetGlobalPosition().y, 0.5f);
}

TEST(KitJoint, HingeSpringSettlesAtItsTarget)
{
    KitWorld world({0.0f, 0.0f, 0.0f});
    Actor* box = world.AddBox({1.0f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f});
    RevoluteJointDesc desc = Hinge(box);
    desc.flags = kRevoluteSpringEnabled;
    desc.spring = {20.0f, 4.0f, 0.6f};
    RevoluteJoint* joint = world.scene->CreateJoint(desc);
    ASSERT_NE(joint, nullptr);
    // Slow turning points of the swing must not put the box to sleep before it settles.
    box->SetSleepLinearVelocity(0.001f);
    box->SetSleepAngularVelocity(0.001f);
    world.Step(0.02f, 200);
    EXPECT_NEAR(joint->GetAngle(), 0.6f, 0.02f);
}

TEST(KitJoint, DistanceSpringStretchesByWeightOverStiffness)
{
    KitWorld world;
    Actor* ball = world.AddSphere({0.0f, -1.0f, 0.0f}, 0.1f, 1.0f);
    DistanceJointDesc desc;
    desc.actor[1] = ball;
    desc.minDistance = desc.maxDistance = 1.0f;
    desc.spring = {100.0f, 5.0f, 0.0f};
    desc.flags = kDistanceMinEnabled | kDistanceMaxEnabled | kDistanceSpringEnabled;
    ASSERT_NE(world.scene->CreateJoint(desc), nullptr);
    world.Step(0.02f, 250);
    EXPECT_NEAR(-ball->GetGlobalPosition().y, 1.0f + 9.81f / 100.0f, 0.01f);
}

TEST(KitJoint, DistanceLimitHoldsWithoutASpring)
{
    KitWorld world;
    Actor* ball = world.AddSphere({2.0f, 0.0f, 0.0f}, 0.1f);
    DistanceJointDesc desc;
    desc.actor[1] = ball;
    desc.maxDistance = 2.0f;
    desc.flags = kDistanceMaxEnabled;
    ASSERT_NE(world.scene->CreateJoint(desc), nullptr);
    float farthest = 0.0f;
    float lowest = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        world.Step();
        farthest = std::max(farthest, ball->GetGlobalPosition().Magnitude());
        lowest = std::min(lowest, ball->GetGlobalPosition().y);
    }
    EXPECT_LT(farthest, 2.02f);
    // It swung through the bottom of the circle as a pendulum on the rope.
    EXPECT_LT(lowest, -1.95f);
}

TEST(KitJoint, D6PositionDriveMovesTheBodyToTheTarget)
{
    KitWorld world({0.0f, 0.0f, 0.0f});
    Actor* box = world.AddBox({0.0f, 0.0f, 0.0f});
    D6JointDesc desc;
    desc.actor[1] = box;
    desc.yMotion = desc.zMotion = D6Motion::Locked;
    desc.twistMotion = desc.swing1Motion = desc.swing2Motion = D6Motion::Locked;
    desc.xDrive = {kDrivePosition, 50.0f, 10.0f, kMaxReal};
    desc.drivePosition = {0.5f, 0.0f, 0.0f};
    D6Joint* joint = world.scene->CreateJoint(desc);
    ASSERT_NE(joint, nullptr);
    world.Step(0.02f, 150);
    const float reached = box->GetGlobalPosition().x;
    EXPECT_NEAR(std::fabs(reached), 0.5f, 0.02f);
    joint->SetDrivePosition({0.0f, 0.0f, 0.0f});
    world.Step(0.02f, 150);
    EXPECT_NEAR(box->GetGlobalPosition().x, 0.0f, 0.02f);
}

struct DriveCase
{
    uint32_t type;
    float spring;
    float damping;
    float targetVelocity;
    float restingOffset; // where it rests, or NAN while it keeps moving
    float speed;         // its speed then
};

class KitD6Drive : public ::testing::TestWithParam<DriveCase>
{
};

TEST_P(KitD6Drive, FollowsTheTargetVelocityAsTheDriveTypeSays)
{
    const DriveCase c = GetParam();
    KitWorld world({0.0f, 0.0f, 0.0f});
    Actor* box = world.AddBox({0.0f, 0.0f, 0.0f});
    D6JointDesc desc;
    desc.actor[1] = box;
    desc.yMotion = desc.zMotion = D6Motion::Locked;
    desc.twistMotion = desc.swing1Motion = desc.swing2Motion = D6Motion::Locked;
    desc.xDrive = {c.type, c.spring, c.damping, kMaxReal};
    desc.driveLinearVelocity = {c.targetVelocity, 0.0f, 0.0f};
    ASSERT_NE(world.scene->CreateJoint(desc), nullptr);
    box->SetSleepLinearVelocity(0.0f);
    world.Step(0.02f, 150);
    EXPECT_NEAR(std::fabs(box->GetLinearVelocity().x), c.speed, 0.02f);
    if (!std::isnan(c.restingOffset))
    {
        EXPECT_NEAR(std::fabs(box->GetGlobalPosition().x), c.restingOffset, 0.01f);
    }
}

// A velocity drive runs at the target; a position drive with the velocity bit rests where
// spring and damper balance, d v / k past the target; without the bit the velocity is ignored.
INSTANTIATE_TEST_SUITE_P(Types, KitD6Drive,
                         ::testing::Values(DriveCase{kDriveVelocity, 0.0f, 50.0f, 1.0f, NAN, 1.0f},
                                           DriveCase{kDrivePosition | kDriveVelocity, 50.0f, 10.0f, 0.5f, 0.1f, 0.0f},
                                           DriveCase{kDrivePosition, 50.0f, 10.0f, 0.5f, 0.0f, 0.0f}));

struct SwingTwistCase
{
    Vec3 axis;
    float torque;
    float degrees; // where the body stops, about the axis
};

class KitSwingTwist : public ::testing::TestWithParam<SwingTwistCase>
{
};

// A ball-and-socket with an uneven twist range and a swing limit about one axis only,
// its body on actor[0] and the world on actor[1]: the body turns within the limits.
TEST_P(KitSwingTwist, LimitsHoldUnderSteadyTorque)
{
    const SwingTwistCase c = GetParam();
    KitWorld world({0.0f, 0.0f, 0.0f});
    Actor* box = world.AddBox({0.0f, 0.0f, 0.0f}, {0.2f, 0.5f, 0.2f});
    D6JointDesc desc;
    desc.actor[0] = box;
    desc.localAnchor[0] = {0.0f, 0.5f, 0.0f};
    desc.localAnchor[1] = {0.0f, 0.5f, 0.0f};
    desc.xMotion = desc.yMotion = desc.zMotion = D6Motion::Locked;
    desc.twistMotion = desc.swing1Motion = desc.swing2Motion = D6Motion::Limited;
    desc.twistLimit.low.value = -20.0f * 0.017453292f;
    desc.twistLimit.high.value = 70.0f * 0.017453292f;
    desc.swing1Limit.value = 40.0f * 0.017453292f;
    desc.swing2Limit.value = 0.0f;
    ASSERT_NE(world.scene->CreateJoint(desc), nullptr);
    for (int i = 0; i < 100; ++i)
    {
        box->AddTorque(c.axis * c.torque);
        world.Step();
    }
    const Quat q = box->GetGlobalOrientation();
    const float angle = 2.0f * std::atan2(Vec3(q.x, q.y, q.z).Dot(c.axis), q.w) * 57.29578f;
    EXPECT_NEAR(angle, c.degrees, 2.0f);
    // The anchor stays put.
    EXPECT_LT((box->GetGlobalPose().Transform({0.0f, 0.5f, 0.0f}) - Vec3(0.0f, 0.5f, 0.0f)).Magnitude(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Axes, KitSwingTwist,
                         ::testing::Values(SwingTwistCase{{1.0f, 0.0f, 0.0f}, 2.0f, 70.0f}, SwingTwistCase{{1.0f, 0.0f, 0.0f}, -2.0f, -20.0f},
                                           SwingTwistCase{{0.0f, 1.0f, 0.0f}, 2.0f, 40.0f}, SwingTwistCase{{0.0f, 1.0f, 0.0f}, -2.0f, -40.0f},
                                           SwingTwistCase{{0.0f, 0.0f, 1.0f}, 2.0f, 0.0f}));

struct SoftLimitCase
{
    float limit;
    float spring;
    float sag; // how far the 1 kg box rests below the anchor
};

class KitSoftLinearLimit : public ::testing::TestWithParam<SoftLimitCase>
{
};

// A box hanging on a joint free only along y, limited there: without a spring the limit is a
// hard stop; with one the weight stretches it past the limit by weight over stiffness.
TEST_P(KitSoftLinearLimit, AHangingBoxRestsPastTheLimitByWeightOverStiffness)
{
    const SoftLimitCase c = GetParam();
    KitWorld world;
    Actor* box = world.AddBox({0.0f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f});
    D6JointDesc desc;
    desc.actor[0] = box;
    desc.xMotion = desc.zMotion = D6Motion::Locked;
    desc.yMotion = D6Motion::Limited;
    desc.twistMotion = desc.swing1Motion = desc.swing2Motion = D6Motion::Locked;
    desc.linearLimit = {c.limit, 0.0f, c.spring, 4.0f};
    ASSERT_NE(world.scene->CreateJoint(desc), nullptr);
    world.Step(0.02f, 300);
    EXPECT_NEAR(-box->GetGlobalPosition().y, c.sag, 0.01f);
    EXPECT_NEAR(box->GetGlobalPosition().x, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Limits, KitSoftLinearLimit,
                         ::testing::Values(SoftLimitCase{0.0f, 0.0f, 0.0f}, SoftLimitCase{0.0f, 100.0f, 9.81f / 100.0f},
                                           SoftLimitCase{0.5f, 0.0f, 0.5f},
                                           SoftLimitCase{0.5f, 100.0f, 0.5f + 9.81f / 100.0f}));

// The punch's set-up: a position drive out along y against a weak soft limit of 0. The
// head travels out to where the two springs balance and comes back with the target.
TEST(KitJoint, ADriveAgainstASoftLimitOfZeroTravelsToWhereTheSpringsBalance)
{
    KitWorld world({0.0f, 0.0f, 0.0f});
    Actor* head = world.AddBox({0.0f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f}, 0.5f);
    D6JointDesc desc;
    desc.actor[0] = head;
    desc.xMotion = desc.zMotion = D6Motion::Locked;
    desc.yMotion = D6Motion::Limited;
    desc.twistMotion = desc.swing1Motion = desc.swing2Motion = D6Motion::Locked;
    desc.linearLimit = {0.0f, 0.0f, 10.0f, 0.0f};
    desc.yDrive = {kDrivePosition, 40.0f, 4.0f, kMaxReal};
    desc.drivePosition = {0.0f, 2.5f, 0.0f};
    D6Joint* joint = world.scene->CreateJoint(desc);
    ASSERT_NE(joint, nullptr);
    world.Step(0.02f, 200);
    EXPECT_NEAR(std::fabs(head->GetGlobalPosition().y), 2.5f * 40.0f / 50.0f, 0.02f);
    joint->SetDrivePosition({0.0f, 0.0f, 0.0f});
    world.Step(0.02f, 200);
    EXPECT_NEAR(head->GetGlobalPosition().y, 0.0f, 0.02f);
}

TEST(KitJoint, ReleasingAnActorUnbindsItsJoints)
{
    KitWorld world;
    Actor* a = world.AddBox({0.0f, 5.0f, 0.0f});
    Actor* b = world.AddBox({0.0f, 3.0f, 0.0f});
    D6JointDesc desc = HangingFixedJoint(a, kMaxReal);
    D6Joint* top = world.scene->CreateJoint(desc);
    RevoluteJointDesc link;
    link.actor[0] = a;
    link.actor[1] = b;
    link.localAnchor[0] = {0.0f, -1.0f, 0.0f};
    link.localAnchor[1] = {0.0f, 1.0f, 0.0f};
    RevoluteJoint* lower = world.scene->CreateJoint(link);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(lower, nullptr);
    world.Step(0.02f, 10);
    world.scene->ReleaseActor(*a);
    EXPECT_EQ(top->GetState(), JointState::Unbound);
    EXPECT_EQ(lower->GetState(), JointState::Unbound);
    EXPECT_EQ(lower->GetActor(0), nullptr);
    EXPECT_EQ(lower->GetActor(1), b);
    world.Step(0.02f, 20);
    EXPECT_LT(b->GetGlobalPosition().y, 2.5f);
    world.scene->ReleaseJoint(*top);
    world.scene->ReleaseJoint(*lower);
    EXPECT_EQ(world.scene->GetNbJoints(), 0u);
}

TEST(KitJoint, InvalidDescriptionsAreRefused)
{
    KitWorld world;
    Actor* box = world.AddBox({0.0f, 5.0f, 0.0f});
    Actor* ground = world.AddGround();
    D6JointDesc self;
    self.actor[0] = self.actor[1] = box;
    EXPECT_EQ(world.scene->CreateJoint(self), nullptr);
    D6JointDesc statics;
    statics.actor[0] = ground;
    EXPECT_EQ(world.scene->CreateJoint(statics), nullptr);
    DistanceJointDesc backwards;
    backwards.actor[0] = box;
    backwards.minDistance = 2.0f;
    backwards.maxDistance = 1.0f;
    backwards.flags = kDistanceMinEnabled | kDistanceMaxEnabled;
    EXPECT_EQ(world.scene->CreateJoint(backwards), nullptr);
    EXPECT_EQ(world.scene->GetNbJoints(), 0u);
    EXPECT_TRUE(world.output.Saw("itself"));
    EXPECT_TRUE(world.output.Saw("dynamic actor"));
}

TEST(KitJoint, AJointedStructureFallsWithoutExploding)
{
    KitWorld world;
    world.AddGround();
    std::vector<Actor*> parts;
    for (int i = 0; i < 50; ++i)
        parts.push_back(world.AddBox({static_cast<float>(i % 10) * 0.5f, 3.0f + static_cast<float>(i / 10) * 0.5f, 0.0f},
                                     {0.24f, 0.24f, 0.24f}));
    for (int i = 0; i < 50; ++i)
    {
        const int neighbours[2] = {i % 10 != 9 ? i + 1 : -1, i + 10 < 50 ? i + 10 : -1};
        for (int n : neighbours)
        {
            if (n < 0)
                continue;
            D6JointDesc desc;
            desc.actor[0] = parts[i];
            desc.actor[1] = parts[n];
            const Vec3 mid = (parts[i]->GetGlobalPosition() + parts[n]->GetGlobalPosition()) * 0.5f;
            desc.localAnchor[0] = mid - parts[i]->GetGlobalPosition();
            desc.localAnchor[1] = mid - parts[n]->GetGlobalPosition();
            desc.xMotion = desc.yMotion = desc.zMotion = D6Motion::Locked;
            desc.twistMotion = desc.swing1Motion = desc.swing2Motion = D6Motion::Locked;
            desc.maxForce = 2000.0f;
            ASSERT_NE(world.scene->CreateJoint(desc), nullptr);
        }
    }
    world.Step(0.02f, 200);
    float kinetic = 0.0f;
    for (const Actor* part : parts)
    {
        const Pose pose = part->GetGlobalPose();
        ASSERT_TRUE(pose.IsFinite());
        EXPECT_GT(pose.p.y, -0.1f);
        kinetic += 0.5f * part->GetMass() * part->GetLinearVelocity().Dot(part->GetLinearVelocity());
    }
    // It came to rest on the ground instead of gaining energy.
    EXPECT_LT(kinetic, 1.0f);
}


// A beam of two 1 kg boxes held out sideways from a world anchor, the second locked to the
// first: the joints carry the beam's weight as a lever. Returns how far the free end has sunk
// after two seconds.
float CantileverSag(uint32_t jointSolverIterations)
{
    KitWorld world;
    world.scene->SetJointSolverIterations(jointSolverIterations);
    BodyDesc body;
    body.solverIterationCount = 1; // the joints' iterations come from the scene's setting alone
    ShapeDesc shape = ShapeDesc::MakeBox({0.5f, 0.25f, 0.25f});
    Actor* previous = nullptr;
    Actor* last = nullptr;
    for (int i = 0; i < 2; ++i)
    {
        ActorDesc desc;
        desc.globalPose = {{0.5f + static_cast<float>(i), 5.0f, 0.0f}, {}};
        desc.body = &body;
        desc.shapes = &shape;
        desc.shapeCount = 1;
        Actor* part = world.scene->CreateActor(desc);
        D6JointDesc joint;
        joint.actor[0] = part;
        joint.actor[1] = previous;
        joint.localAnchor[0] = {-0.5f, 0.0f, 0.0f};
        joint.localAnchor[1] = previous ? Vec3{0.5f, 0.0f, 0.0f} : Vec3{0.0f, 5.0f, 0.0f};
        joint.xMotion = joint.yMotion = joint.zMotion = D6Motion::Locked;
        joint.twistMotion = joint.swing1Motion = joint.swing2Motion = D6Motion::Locked;
        EXPECT_NE(world.scene->CreateJoint(joint), nullptr);
        previous = last = part;
    }
    world.Step(0.02f, 100);
    return 5.0f - last->GetGlobalPosition().y;
}

TEST(KitJoint, LoadedJointsHoldWithoutVisibleDriftAtTheDefaultIterations)
{
    EXPECT_EQ(SceneDesc{}.jointSolverIterations, kDefaultJointSolverIterations);
    const float held = CantileverSag(kDefaultJointSolverIterations);
    const float starved = CantileverSag(4);
    // About 1 cm; with the bodies' own few iterations the same beam droops about ten times as far.
    EXPECT_LT(held, 0.02f);
    EXPECT_GT(starved, 5.0f * held);
    EXPECT_GT(starved, 0.05f);
}

TEST(KitJoint, JointIterationsFollowTheSceneSettingAndTheirBodies)
{
    struct Case
    {
        uint32_t setting, body, expected;
    } cases[] = {{24, 1, 24}, {24, 6, 24}, {24, 10, 40}, {4, 1, 4}, {24, 200, 128}, {0, 0, 1}, {500, 1, 128}};
    for (const Case& c : cases)
        EXPECT_EQ(JointSolverIterations(c.setting, c.body), c.expected) << c.setting << " " << c.body;
    KitWorld world;
    world.scene->SetJointSolverIterations(1000);
    EXPECT_EQ(world.scene->GetJointSolverIterations(), kMaxJointSolverIterations);
}

// Bullet's world and one keeping its joints' places, each with its own copy of the same
// bodies and joints, driven through the same additions and removals.
template <class World> struct JointListWorld
{
    explicit JointListWorld(int joints)
        : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config), shape(btVector3(0.5F, 0.5F, 0.5F))
    {
        for (int i = 0; i < 4; ++i)
            bodies.push_back(std::make_unique<btRigidBody>(1.0F, nullptr, &shape, btVector3(1, 1, 1)));
        for (int i = 0; i < joints; ++i)
        {
            btRigidBody& a = *bodies[static_cast<size_t>(i % 4)];
            btRigidBody& b = *bodies[static_cast<size_t>((i + 1 + i / 4) % 4)];
            list.push_back(std::make_unique<btPoint2PointConstraint>(a, b, btVector3(0, 0, 0), btVector3(0, 1, 0)));
            list.back()->setUserConstraintId(i);
        }
    }
    ~JointListWorld()
    {
        while (world.getNumConstraints() > 0)
            world.removeConstraint(world.getConstraint(world.getNumConstraints() - 1));
    }
    // The joints in the world's order, by number, then each body's joint count.
    std::vector<int> State()
    {
        std::vector<int> state;
        for (int i = 0; i < world.getNumConstraints(); ++i)
            state.push_back(world.getConstraint(i)->getUserConstraintId());
        for (auto& body : bodies)
            state.push_back(body->getNumConstraintRefs());
        return state;
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world;
    btBoxShape shape;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> list;
};

// Additions (joint number) and removals (minus one minus the number) in turn.
void ExpectSameJointLists(const std::vector<int>& steps, int joints)
{
    JointListWorld<btDiscreteDynamicsWorld> bullet(joints);
    JointListWorld<PhysicsKit::detail::JointSlotWorld<btDiscreteDynamicsWorld>> slots(joints);
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const int step = steps[i];
        const size_t joint = static_cast<size_t>(step >= 0 ? step : -1 - step);
        if (step >= 0)
        {
            bullet.world.addConstraint(bullet.list[joint].get(), joint % 2 == 0);
            slots.world.addConstraint(slots.list[joint].get(), joint % 2 == 0);
        }
        else
        {
            bullet.world.removeConstraint(bullet.list[joint].get());
            slots.world.removeConstraint(slots.list[joint].get());
        }
        ASSERT_EQ(slots.State(), bullet.State()) << "after step " << i;
    }
}

TEST(KitJointList, KeepsBulletsOrderThroughAdditionsAndRemovals)
{
    // Removals from the front, the middle and the end, of the last joint, re-additions and
    // a joint never added.
    ExpectSameJointLists({0, 1, 2, 3, 4, 5, 6, 7, -9, -1, -8, 7, -4, 1, -6, -3, -2, 5, 3, -5, -1, -8, -2, 0, -7, -4}, 9);
    // A long list thinned out at random and filled again.
    std::vector<int> steps;
    std::vector<int> in;
    uint32_t seed = 12345;
    for (int round = 0; round < 400; ++round)
    {
        seed = seed * 1664525u + 1013904223u;
        const int joint = static_cast<int>((seed >> 8) % 64);
        const bool listed = std::find(in.begin(), in.end(), joint) != in.end();
        steps.push_back(listed ? -1 - joint : joint);
        if (listed)
            in.erase(std::find(in.begin(), in.end(), joint));
        else
            in.push_back(joint);
    }
    ExpectSameJointLists(steps, 64);
}

TEST(KitJointList, AJointAddedTwiceLeavesTheFirstCopyToGoFirst)
{
    ExpectSameJointLists({0, 1, 2, 1, 3, -2, 4, -2, -1, 0, -1, -1, -3}, 5);
}

} // namespace
