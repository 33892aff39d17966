// 2D joints: creation against the connected body or the ground, anchors and scale, the
// self-connection warning, re-creation keeping hinge and slider reference angles, and
// each joint type's definition and behaviour.
#include "Runtime/Physics/2D/CircleCollider2D.h"
#include "Runtime/Physics/2D/DistanceJoint2D.h"
#include "Runtime/Physics/2D/HingeJoint2D.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "Runtime/Physics/2D/SliderJoint2D.h"
#include "Runtime/Physics/2D/SpringJoint2D.h"
#include "Runtime/Physics/2D/WheelJoint2D.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/Joint.h"
#include "tests/Runtime/Physics/2D/Physics2DTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Two bodies with their objects. Most tests put the joint on a and connect it to b, so a is the
// joint's own side.
struct Pair
{
    Zozez::GameObject* a;
    Zozez::GameObject* b;
    Rigidbody2D* bodyA;
    Rigidbody2D* bodyB;
};

// Both bodies have gravity scale 0, so distances change through the joint and the velocities a
// test sets, not through falling. Object a stays at the origin, which makes the length of
// positionB the starting distance: 2 by default.
Pair MakePair(Scene2D& scene, const Vector3f& positionB = Vector3f(2.0F, 0.0F, 0.0F))
{
    Pair p;
    p.a = scene.Make("a");
    p.bodyA = scene.Add<Rigidbody2D>(p.a, [](Rigidbody2D& b) { b.SetGravityScale(0.0F); });
    scene.Add<CircleCollider2D>(p.a);
    p.b = scene.Make("b", positionB);
    p.bodyB = scene.Add<Rigidbody2D>(p.b, [](Rigidbody2D& b) { b.SetGravityScale(0.0F); });
    scene.Add<CircleCollider2D>(p.b);
    return p;
}

float Distance(Zozez::GameObject* a, Zozez::GameObject* b)
{
    return Magnitude(TransformOf(a)->GetPosition() - TransformOf(b)->GetPosition());
}
} // namespace

TEST(Joints2D, JointToItselfWarnsAndStaysAbsent)
{
    Scene2D scene;
    auto* go = scene.Make("lonely");
    auto* body = scene.Add<Rigidbody2D>(go);
    // Has to be open before the joint is added, because the warning is logged while the joint is
    // being created.
    LogCapture capture;
    auto* hinge = scene.Add<HingeJoint2D>(go, [body](HingeJoint2D& j) { j.SetConnectedBody(body); });
    // The component itself still exists; it just holds no Box2D joint, so code that uses GetJoint
    // must expect null.
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    EXPECT_TRUE(capture.Contains("Cannot create 2D joint on 'lonely' as it connects to itself.\n"));
}

TEST(Joints2D, JointWithoutConnectedBodyPinsToTheWorldAndScalesItsOwnAnchor)
{
    Scene2D scene;
    auto* go = scene.Make("pinned", Vector3f(1.0F, 1.0F, 0.0F));
    TransformOf(go)->SetLocalScale(Vector3f(2.0F, 3.0F, 1.0F));
    scene.Add<Rigidbody2D>(go);
    auto* hinge = scene.Add<HingeJoint2D>(go, [](HingeJoint2D& j) {
        j.SetAnchor(Vector2f(1.0F, 1.0F));
        j.SetConnectedAnchor(Vector2f(3.0F, 4.0F));
    });
    ASSERT_NE(hinge->GetJoint(), nullptr);
    const Box2D::JointDef def = Box2D::JointGetDef(hinge->GetJoint());
    // With no connected body the ground body takes the B side, and anchor B is then a point in the
    // world.
    EXPECT_EQ(def.bodyB, GetPhysics2DGroundBody());
    // The anchor (1, 1) times the local scale (2, 3) gives (2, 3). The object's position of (1, 1)
    // plays no part in it.
    EXPECT_EQ(def.localAnchorA.x, 2.0F);
    EXPECT_EQ(def.localAnchorA.y, 3.0F);
    EXPECT_EQ(def.localAnchorB.x, 3.0F);   // world coordinates, unscaled
    EXPECT_EQ(def.localAnchorB.y, 4.0F);
}

TEST(Joints2D, HingeKeepsItsFirstReferenceAngleAcrossReCreation)
{
    Scene2D scene;
    Pair p = MakePair(scene);
    // Object a stays at 0 degrees, so the angle measured when the hinge is created is b's 30
    // degrees, about 0.5236 radians.
    TransformOf(p.b)->SetRotation(RotationAboutZ(30.0F * kPhysics2DDeg2Rad));
    auto* hinge = scene.Add<HingeJoint2D>(p.a, [&p](HingeJoint2D& j) { j.SetConnectedBody(p.bodyB); });
    const float first = Box2D::JointGetReferenceAngle(hinge->GetJoint());
    EXPECT_NEAR(first, 30.0F * kPhysics2DDeg2Rad, 1e-5F);

    TransformOf(p.b)->SetRotation(RotationAboutZ(80.0F * kPhysics2DDeg2Rad));  // re-creates, keeps
    // Disabling removes the joint but keeps the measured angle. Enabling therefore gives 30
    // degrees again although b now stands at 80; measuring afresh would move the zero point of the
    // hinge's limits.
    hinge->SetEnabled(false);
    EXPECT_TRUE(hinge->HasSavedReference());
    hinge->SetEnabled(true);
    EXPECT_NEAR(Box2D::JointGetReferenceAngle(hinge->GetJoint()), first, 1e-6F);

    // Destroyed for good (codes 2 and 3): a fresh creation measures again.
    hinge->DestroyJoint(true);
    hinge->ReCreate(false);
    EXPECT_NEAR(Box2D::JointGetReferenceAngle(hinge->GetJoint()), 80.0F * kPhysics2DDeg2Rad, 1e-5F);
}

TEST(Joints2D, HingeLimitsAreOrderedAndConvertedToRadians)
{
    Scene2D scene;
    Pair p = MakePair(scene);
    auto* hinge = scene.Add<HingeJoint2D>(p.a, [&p](HingeJoint2D& j) {
        j.SetConnectedBody(p.bodyB);
        j.SetUseLimits(true);
        // Given the wrong way round, the two limits are swapped: 90 and -90 degrees become a lower
        // limit of -1.5708 and an upper one of 1.5708 radians. The motor speed is converted too,
        // 57.29578 degrees per second being 1 radian per second, while the torque passes through
        // unchanged.
        j.SetLimits(JointAngleLimit2D{90.0F, -90.0F});
        j.SetUseMotor(true);
        j.SetMotor(JointMotor2D{57.29578F, 50.0F});
    });
    const Box2D::JointDef def = Box2D::JointGetDef(hinge->GetJoint());
    EXPECT_TRUE(def.enableLimit);
    EXPECT_NEAR(def.lower, -1.5707964F, 1e-6F);
    EXPECT_NEAR(def.upper, 1.5707964F, 1e-6F);
    EXPECT_NEAR(def.motorSpeed, 1.0F, 1e-6F);
    EXPECT_FLOAT_EQ(def.maxMotorTorque, 50.0F);
}

TEST(Joints2D, DistanceJointIsRigidOrARope)
{
    Scene2D scene;
    Pair p = MakePair(scene);
    auto* joint = scene.Add<DistanceJoint2D>(p.a, [&p](DistanceJoint2D& j) {
        j.SetConnectedBody(p.bodyB);
        // Equal to the starting distance, so the joint has nothing to correct when it is created.
        j.SetDistance(2.0F);
    });
    EXPECT_EQ(Box2D::JointGetDef(joint->GetJoint()).type, Box2D::JointType::Distance);
    Box2D::BodySetLinearVelocity(p.bodyB->GetBody(), Box2D::Vec2{-3.0F, 0.0F});
    Scene2D::Step(10);
    EXPECT_NEAR(Distance(p.a, p.b), 2.0F, 0.02F);   // held rigidly against the push

    // Distance and rope are different joint types in Box2D, so the switch replaces the joint, and
    // GetJoint has to be asked again.
    joint->SetMaxDistanceOnly(true);
    EXPECT_EQ(Box2D::JointGetDef(joint->GetJoint()).type, Box2D::JointType::Rope);
    // Body a is stopped as well, because the rigid joint had passed part of the push on to it. At
    // 2 units per second, 20 steps of 0.02 seconds close the gap by 0.8, from 2.0 to about 1.2.
    Box2D::BodySetLinearVelocity(p.bodyB->GetBody(), Box2D::Vec2{-2.0F, 0.0F});
    Box2D::BodySetLinearVelocity(p.bodyA->GetBody(), Box2D::Vec2{});
    Scene2D::Step(20);
    EXPECT_LT(Distance(p.a, p.b), 1.5F);              // free to come closer
    // Left free, b would travel 12 units in 30 steps. The rope has to stop it at 2, with 0.02
    // allowed for solver slack.
    Box2D::BodySetLinearVelocity(p.bodyB->GetBody(), Box2D::Vec2{20.0F, 0.0F});
    Scene2D::Step(30);
    EXPECT_LT(Distance(p.a, p.b), 2.02F);             // never farther than the rope
}

TEST(Joints2D, SpringWithoutFrequencyIsRigidAndWithItSprings)
{
    Scene2D scene;
    Pair p = MakePair(scene, Vector3f(3.0F, 0.0F, 0.0F));
    auto* spring = scene.Add<SpringJoint2D>(p.a, [&p](SpringJoint2D& j) {
        j.SetConnectedBody(p.bodyB);
        j.SetDistance(3.0F);
        j.SetFrequency(0.0F);
    });
    // Without a joint, 5 steps at 5 units per second would cover 0.5 and bring the distance to
    // 2.5, so staying near 3 shows that frequency 0 means rigid and not limp.
    Box2D::BodySetLinearVelocity(p.bodyB->GetBody(), Box2D::Vec2{-5.0F, 0.0F});
    Scene2D::Step(5);
    EXPECT_NEAR(Distance(p.a, p.b), 3.0F, 0.02F);
    spring->SetFrequency(1.0F);
    // Body a has picked up speed through the rigid joint, so b is pushed again to close in on it.
    // At 1 hertz the spring needs far longer than these 0.1 seconds to push b back.
    Box2D::BodySetLinearVelocity(p.bodyB->GetBody(), Box2D::Vec2{-5.0F, 0.0F});
    Scene2D::Step(5);
    EXPECT_LT(Distance(p.a, p.b), 2.8F);
}

TEST(Joints2D, SliderRunsAlongItsAngleAndOrdersItsLimits)
{
    Scene2D scene;
    Pair p = MakePair(scene, Vector3f(0.0F, 2.0F, 0.0F));
    auto* slider = scene.Add<SliderJoint2D>(p.a, [&p](SliderJoint2D& j) {
        j.SetConnectedBody(p.bodyB);
        // An angle of 90 degrees turns the slide axis to (0, 1), which is the direction from a to
        // b here.
        j.SetAngle(90.0F);
        j.SetUseMotor(true);
        j.SetMotor(JointMotor2D{57.29578F, 1000.0F});
        // Reversed limits are treated differently from the hinge's: they are not swapped, but the
        // upper one is lifted to the lower, so 2 and -1 become 2 and 2.
        j.SetLimits(JointTranslationLimits2D{2.0F, -1.0F});
    });
    EXPECT_EQ(slider->GetLimits().upperTranslation, 2.0F);   // raised to the lower one
    const Box2D::JointDef def = Box2D::JointGetDef(slider->GetJoint());
    EXPECT_NEAR(def.localAxisA.x, 0.0F, 1e-6F);
    EXPECT_NEAR(def.localAxisA.y, 1.0F, 1e-6F);
    EXPECT_NEAR(def.motorSpeed, 1.0F, 1e-6F);
    Scene2D::Step(10);
    // The motor drives the bodies apart along local y at 1 unit per second.
    const Vector3f offset = TransformOf(p.b)->GetPosition() - TransformOf(p.a)->GetPosition();
    EXPECT_NEAR(offset.x, 0.0F, 1e-3F);
    // The start of 2 plus 10 steps of 0.02 seconds at 1 unit per second makes 2.2.
    EXPECT_NEAR(offset.y, 2.2F, 0.02F);
}

TEST(Joints2D, WheelNeedsAConnectedBodyAndUsesItsSuspensionAngle)
{
    Scene2D scene;
    Pair p = MakePair(scene);
    auto* wheel = scene.Add<WheelJoint2D>(p.a);
    // Unlike a hinge, a wheel without a connected body is not pinned to the world; it simply has
    // no joint until a body is set.
    EXPECT_EQ(wheel->GetJoint(), nullptr);
    wheel->SetConnectedBody(p.bodyB);
    ASSERT_NE(wheel->GetJoint(), nullptr);
    const Box2D::JointDef def = Box2D::JointGetDef(wheel->GetJoint());
    EXPECT_EQ(def.type, Box2D::JointType::Wheel);
    // No suspension angle was set, so the upward axis (0, 1) comes from the default.
    EXPECT_NEAR(def.localAxisA.x, 0.0F, 1e-6F);
    EXPECT_NEAR(def.localAxisA.y, 1.0F, 1e-6F);
}

TEST(Joints2D, DeactivatingABodyDestroysItsJointsAndForgetsReferenceAnglesOnlyForGood)
{
    Scene2D scene;
    Pair p = MakePair(scene);
    auto* slider = scene.Add<SliderJoint2D>(p.a, [&p](SliderJoint2D& j) { j.SetConnectedBody(p.bodyB); });
    // The joint component sits on a, yet deactivating the connected body b must remove the joint
    // too, since a Box2D joint cannot outlive either of its bodies. Code 0 is a temporary
    // deactivation, so the reference is kept.
    p.bodyB->Deactivate(0);
    EXPECT_EQ(slider->GetJoint(), nullptr);
    EXPECT_TRUE(slider->HasSavedReference());
    // The body has to be back in the world before the joint is created again, as a joint needs
    // both of its bodies.
    p.bodyB->AwakeFromLoad(kAwakeActivated);
    slider->ReCreate(false);
    ASSERT_NE(slider->GetJoint(), nullptr);
    // Code 3 is a removal for good, so the saved reference goes as well and a later creation would
    // measure anew.
    p.bodyB->Deactivate(3);
    EXPECT_FALSE(slider->HasSavedReference());
    p.bodyB->AwakeFromLoad(kAwakeActivated);
}

TEST(Joints2D, NonFiniteAnchorLoadsAsZero)
{
    Scene2D scene;
    auto* go = scene.Make("loaded");
    go->Deactivate(0);
    auto* hinge = scene.Add<HingeJoint2D>(go);
    // One bad component spoils the whole anchor: (NaN, 1) loads as (0, 0), so the valid 1 is
    // dropped too.
    hinge->SetAnchor(Vector2f(std::nanf(""), 1.0F));
    std::vector<uint8_t> bytes;
    SerializeObjectToBytes(*hinge, bytes, 0);
    auto* copy = scene.Add<HingeJoint2D>(go);
    DeserializeObjectFromBytes(*copy, bytes, 0);
    // Called by hand between loading and reading, because this is the consistency pass whose
    // result is checked below.
    copy->CheckConsistency();
    EXPECT_EQ(copy->GetAnchor(), Vector2f(0.0F, 0.0F));
    go->Activate();
}
