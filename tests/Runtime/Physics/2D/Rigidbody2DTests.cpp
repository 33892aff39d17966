// Rigidbody2D: body creation from the transform, the component's mass over its fixtures,
// kinematic and sleep switches, following moved transforms, handing colliders and joints
// over when the body goes away, root motion, and the serialized settings.
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/2D/BoxCollider2D.h"
#include "Runtime/Physics/2D/CircleCollider2D.h"
#include "Runtime/Physics/2D/HingeJoint2D.h"
#include "Runtime/Physics/2D/Physics2DManager.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Time/TimeManager.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/Fixture.h"
#include "tests/Runtime/Physics/2D/Physics2DTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST(Rigidbody2D, BodyStartsAtTheTransformsPoseWithItsSettings)
{
    Scene2D scene;
    auto* go = scene.Make("body", Vector3f(2.0F, -3.0F, 5.0F));
    TransformOf(go)->SetRotation(RotationAboutZ(0.5F));
    // The settings are made on the component, while the checks below read them from the Box2D
    // body, so they cover the hand-over and not just the setters.
    auto* body = scene.Add<Rigidbody2D>(go, [](Rigidbody2D& b) {
        b.SetLinearDrag(0.3F);
        b.SetFixedAngle(true);
        b.SetCollisionDetection(1);
    });
    ASSERT_NE(body->GetBody(), nullptr);
    const Box2D::Vec2 p = Box2D::BodyGetPosition(body->GetBody());
    EXPECT_FLOAT_EQ(p.x, 2.0F);
    EXPECT_FLOAT_EQ(p.y, -3.0F);
    EXPECT_NEAR(Box2D::BodyGetAngle(body->GetBody()), 0.5F, 1e-6F);
    EXPECT_EQ(Box2D::BodyGetType(body->GetBody()), Box2D::BodyType::Dynamic);
    EXPECT_FLOAT_EQ(Box2D::BodyGetLinearDamping(body->GetBody()), 0.3F);
    EXPECT_TRUE(Box2D::BodyIsFixedRotation(body->GetBody()));
    EXPECT_TRUE(Box2D::BodyIsBullet(body->GetBody()));
    // The user data is the way back from a Box2D body to its component.
    EXPECT_EQ(Box2D::BodyGetUserData(body->GetBody()), body);
}

TEST(Rigidbody2D, MassComesFromTheComponentAndInertiaFromItsShapes)
{
    Scene2D scene;
    // Two unit circles 2 apart on one body, a trigger box that must not count.
    auto* go = scene.Make("dumbbell");
    // The body exists before its colliders do, so the mass data read below has to take in fixtures
    // that were added later.
    auto* body = scene.Add<Rigidbody2D>(go, [](Rigidbody2D& b) { b.SetMass(6.0F); });
    auto* left = scene.Make("left", Vector3f(-1.0F, 0.0F, 0.0F), go);
    auto* right = scene.Make("right", Vector3f(1.0F, 0.0F, 0.0F), go);
    scene.Add<CircleCollider2D>(left, [](CircleCollider2D& c) { c.SetRadius(1.0F); });
    scene.Add<CircleCollider2D>(right, [](CircleCollider2D& c) { c.SetRadius(1.0F); });
    // Placed off to one side at x = 5, so that counting it would pull the centre of mass away from
    // 0 as well as change the inertia.
    auto* sensor = scene.Make("sensor", Vector3f(5.0F, 0.0F, 0.0F), go);
    scene.Add<BoxCollider2D>(sensor, [](BoxCollider2D& b) { b.SetIsTrigger(true); });

    const Box2D::MassData mass = Box2D::BodyGetMassData(body->GetBody());
    EXPECT_FLOAT_EQ(mass.mass, 6.0F);
    EXPECT_NEAR(mass.center.x, 0.0F, 1e-6F);
    // Each circle: area pi, own inertia pi/2 at density 1, plus pi * 1^2 about the centre.
    const float shapesMass = 2.0F * 3.14159265F;
    const float shapesInertia = 2.0F * (3.14159265F * 0.5F + 3.14159265F);
    // The shapes give a mass of 2 pi and an inertia of 3 pi at density 1. Scaling to the
    // component's mass of 6 gives 3 pi * 6 / (2 pi) = 9.
    EXPECT_NEAR(mass.inertia, shapesInertia * 6.0F / shapesMass, 1e-3F);
}

// A trigger adds no mass, so there is no shape inertia to scale. The inertia is then 1 whatever
// the mass, here 2.5, and the body can still be turned by torques.
TEST(Rigidbody2D, BodyWithOnlyTriggersGetsItsMassAndUnitInertia)
{
    Scene2D scene;
    auto* go = scene.Make("ghost");
    auto* body = scene.Add<Rigidbody2D>(go, [](Rigidbody2D& b) { b.SetMass(2.5F); });
    scene.Add<BoxCollider2D>(go, [](BoxCollider2D& b) { b.SetIsTrigger(true); });
    EXPECT_FLOAT_EQ(Box2D::BodyGetMass(body->GetBody()), 2.5F);
    EXPECT_FLOAT_EQ(Box2D::BodyGetInertia(body->GetBody()), 1.0F);
}

TEST(Rigidbody2D, KinematicSwitchStopsTheBodyAndSwitchingBackLeavesItAtRest)
{
    Scene2D scene;
    auto* go = scene.Make("mover");
    // With gravity off, any speed seen after the steps must be a remnant of the speeds set below.
    auto* body = scene.Add<Rigidbody2D>(go, [](Rigidbody2D& b) { b.SetGravityScale(0.0F); });
    scene.Add<BoxCollider2D>(go);
    Box2D::BodySetLinearVelocity(body->GetBody(), Box2D::Vec2{3.0F, 1.0F});
    Box2D::BodySetAngularVelocity(body->GetBody(), 2.0F);
    body->SetIsKinematic(true);
    EXPECT_EQ(Box2D::BodyGetType(body->GetBody()), Box2D::BodyType::Kinematic);
    EXPECT_EQ(body->GetVelocity(), Vector2f(0.0F, 0.0F));
    EXPECT_EQ(body->GetAngularVelocityDegrees(), 0.0F);
    body->SetIsKinematic(false);
    // Stepping after the switch back would bring out a stored velocity that was merely hidden
    // while the body was kinematic.
    Scene2D::Step(3);
    EXPECT_EQ(body->GetVelocity(), Vector2f(0.0F, 0.0F));
    // Box2D gives kinematic bodies no mass, so the component's mass, here its default of 1, has to
    // be applied again on the way back to dynamic.
    EXPECT_FLOAT_EQ(Box2D::BodyGetMass(body->GetBody()), 1.0F);
}

TEST(Rigidbody2D, SleepingModeStartAsleepAndNeverSleepWakes)
{
    Scene2D scene;
    auto* go = scene.Make("napper");
    go->Deactivate(0);
    // Added while inactive: no body until something needs it.
    auto* body = scene.Add<Rigidbody2D>(go, [](Rigidbody2D& b) { b.SetSleepingMode(Rigidbody2D::kStartAsleep); });
    EXPECT_EQ(body->GetBody(), nullptr);
    // Creates the body by hand while the object is inactive, so the sleeping mode can be checked
    // before any simulation step could change the state.
    body->CreateBody();
    ASSERT_NE(body->GetBody(), nullptr);
    EXPECT_TRUE(body->IsSleeping());
    // Forbidding sleep has to wake a body that is already asleep, as well as clear the flag for
    // later.
    body->SetSleepingMode(Rigidbody2D::kNeverSleep);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_FALSE(Box2D::BodyIsSleepingAllowed(body->GetBody()));
    Zozez::GameObject* owner = body->GetGameObjectPtr();
    // Deactivating the component destroys its Box2D body, so a pointer obtained from GetBody
    // earlier must not be used after this.
    body->Deactivate(0);
    EXPECT_EQ(body->GetBody(), nullptr);
    owner->Activate();
}

// The parent falls under default gravity and its transform is written back after stepping. Both
// children inherit that motion through the hierarchy, but just the kinematic body may take it
// over; an awake dynamic body is led by the simulation.
TEST(Rigidbody2D, KinematicChildFollowsItsParentsWriteBackAwakeDynamicChildKeepsItsPose)
{
    Scene2D scene;
    auto* parent = scene.Make("parent", Vector3f(0.0F, 10.0F, 0.0F));
    scene.Add<Rigidbody2D>(parent);
    auto* kinematic = scene.Make("kinematic", Vector3f(1.0F, 0.0F, 0.0F), parent);
    auto* kinematicBody = scene.Add<Rigidbody2D>(kinematic, [](Rigidbody2D& b) { b.SetIsKinematic(true); });
    auto* dynamic = scene.Make("dynamic", Vector3f(-1.0F, 0.0F, 0.0F), parent);
    auto* dynamicBody = scene.Add<Rigidbody2D>(dynamic, [](Rigidbody2D& b) { b.SetGravityScale(0.0F); });
    Scene2D::Step(10);
    const float parentY = TransformOf(parent)->GetPosition().y;
    // Makes sure the parent really fell, since otherwise both children would pass without having
    // been tested.
    EXPECT_LT(parentY, 10.0F);
    // The kinematic child moved with the parent's transform; the dynamic one stayed put.
    EXPECT_NEAR(Box2D::BodyGetPosition(kinematicBody->GetBody()).y, parentY, 1e-4F);
    EXPECT_NEAR(Box2D::BodyGetPosition(dynamicBody->GetBody()).y, 10.0F, 1e-4F);
    // The transform has to stay as well: its local offset must make up for the parent's fall to
    // keep the world height of 10.
    EXPECT_NEAR(TransformOf(dynamic)->GetPosition().y, 10.0F, 1e-4F);
}

TEST(Rigidbody2D, SettingTheInterpolatedPositionAgainKeepsTheInterpolation)
{
    Scene2D scene;
    auto* go = scene.Make("smooth");
    auto* body = scene.Add<Rigidbody2D>(go, [](Rigidbody2D& b) {
        b.SetInterpolate(Rigidbody2D::kInterpolate);
        b.SetGravityScale(0.0F);
    });
    Box2D::BodySetLinearVelocity(body->GetBody(), Box2D::Vec2{1.0F, 0.0F});
    Scene2D::Step(2);
    GetPhysics2DManager()->InterpolateAt(1.01, 1.0, 0.02F);
    ASSERT_TRUE(body->GetPose().hasPrevious);
    // Read back after the interpolation, so this is the pose it wrote and not the position of the
    // simulated body.
    const Vector3f written = TransformOf(go)->GetPosition();
    // A script that reads the position and sets it again may bring in rounding. A shift of 0.00005
    // must count as no move, while the shift of 1 below is a real one and has to drop the previous
    // pose.
    TransformOf(go)->SetPosition(Vector3f(written.x + 5e-5F, written.y, written.z));
    EXPECT_TRUE(body->GetPose().hasPrevious);
    TransformOf(go)->SetPosition(Vector3f(written.x + 1.0F, written.y, written.z));
    EXPECT_FALSE(body->GetPose().hasPrevious);
}

TEST(Rigidbody2D, DeactivatedBodyHandsItsCollidersToTheParentAndDropsItsJoints)
{
    Scene2D scene;
    auto* parent = scene.Make("parent");
    auto* parentBody = scene.Add<Rigidbody2D>(parent);
    auto* child = scene.Make("child", Vector3f(2.0F, 0.0F, 0.0F), parent);
    auto* childBody = scene.Add<Rigidbody2D>(child);
    auto* box = scene.Add<BoxCollider2D>(child);
    auto* hinge = scene.Add<HingeJoint2D>(child);
    ASSERT_EQ(box->GetAttachedRigidbody(), childBody);
    ASSERT_NE(hinge->GetJoint(), nullptr);

    // Just the body component goes inactive. The box and the hinge stay on an active object, so
    // the box needs a new body while the hinge loses its joint.
    childBody->Deactivate(0);
    EXPECT_EQ(childBody->GetBody(), nullptr);
    EXPECT_EQ(box->GetAttachedRigidbody(), parentBody);
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    // The box sits 2 to the right in the parent body's frame.
    const Box2D::Shape shape = Box2D::FixtureGetShape(box->GetFixtures()[0]);
    float sumX = 0.0F;
    for (int i = 0; i < shape.count; ++i)
        sumX += shape.vertices[i].x;
    // The mean of a box's corners is its centre. A value of 0 would mean that the shape was still
    // laid out in the child's own frame.
    EXPECT_NEAR(sumX / shape.count, 2.0F, 1e-5F);
}

TEST(Rigidbody2D, RootMotionGravityWeightChoosesBetweenOwnAndAnimatedVerticalSpeed)
{
    Scene2D scene;
    auto* go = scene.Make("walker");
    // A mass other than 1 makes the last check sensitive to it: a cancelling force that left out
    // the mass would offset just half of gravity.
    auto* body = scene.Add<Rigidbody2D>(go, [](Rigidbody2D& b) { b.SetMass(2.0F); });
    struct Case
    {
        float weight;
        float expectedY;
    };
    // The animation moves (0.1, 0.2) this frame; the body already falls at -3.
    const float k = GetTimeManager().GetInvDeltaTime();
    // Weight 1 keeps the body's own vertical speed of -3, weight 0 takes the animated one. With an
    // inverse delta time of 50, for example, the latter would be 0.2 * 50 = 10, and x would be 0.1
    // * 50 = 5 in both cases. Weight 0 has to stay last, because the step after the loop builds on
    // the state it leaves.
    for (const Case& c : {Case{1.0F, -3.0F}, Case{0.0F, 0.2F * k}})
    {
        // Sets the falling speed anew, so that the second case does not start from the result of
        // the first.
        Box2D::BodySetLinearVelocity(body->GetBody(), Box2D::Vec2{0.0F, -3.0F});
        AnimatorMoveRecord record;
        record.deltaPosition = Vector3f(0.1F, 0.2F, 0.0F);
        record.gravityWeight = c.weight;
        body->OnAnimatorMove(record);
        EXPECT_EQ(record.handled, 1);
        // Per-frame motion becomes a velocity through the frame's inverse delta time.
        EXPECT_NEAR(body->GetVelocity().x, 0.1F * k, 1e-5F) << c.weight;
        EXPECT_NEAR(body->GetVelocity().y, c.expectedY, 1e-5F) << c.weight;
        // The record now carries the handled mark, so this call must leave the body alone. In the
        // weight 0 case a second cancelling force would also show up in the step after the loop.
        body->OnAnimatorMove(record);   // handled: nothing more
        EXPECT_NEAR(body->GetVelocity().y, c.expectedY, 1e-5F);
    }
    // Weight 0 cancels gravity with a force: one step keeps the vertical speed.
    Scene2D::Step();
    // Without the cancelling force, one step of gravity would lower the speed by far more than the
    // tolerance.
    EXPECT_NEAR(body->GetVelocity().y, 0.2F * k, 1e-4F);
}

TEST(Rigidbody2D, ConsistencyCorrectsOutOfRangeSettings)
{
    Scene2D scene;
    auto* go = scene.Make("loaded");
    // The object is inactive while the bad values are loaded, so they are corrected before it is
    // activated at the end.
    go->Deactivate(0);
    auto* body = scene.Add<Rigidbody2D>(go);
    std::vector<uint8_t> bytes;
    SerializeObjectToBytes(*body, bytes, 0);
    // Stored order: the component's owner reference, four floats, five bytes.
    const size_t floats = bytes.size() - 4 * 4 - 8;
    const float mass = 0.0F;
    const float drag = -1.0F;
    // Copied bytewise, since the buffer holds plain bytes. Mass is the first float and drag the
    // second, 4 bytes further on.
    std::memcpy(&bytes[floats], &mass, 4);
    std::memcpy(&bytes[floats + 4], &drag, 4);
    bytes[floats + 16 + 2] = 7;   // m_Interpolate
    bytes[floats + 16 + 3] = 9;   // m_SleepingMode
    bytes[floats + 16 + 4] = 2;   // m_CollisionDetection
    DeserializeObjectFromBytes(*body, bytes, 0);
    body->CheckConsistency();
    // A mass of zero is raised to a small positive minimum, because a dynamic body needs a mass to
    // divide by.
    EXPECT_FLOAT_EQ(body->GetMass(), 0.0001F);
    EXPECT_FLOAT_EQ(body->GetLinearDrag(), 0.0F);
    // Unknown mode values fall back to the value expected here and are not clamped to the nearest
    // one: a collision detection of 2 becomes 0, although 1 is valid and closer.
    EXPECT_EQ(body->GetInterpolate(), Rigidbody2D::kInterpolateNone);
    EXPECT_EQ(body->GetSleepingMode(), Rigidbody2D::kStartAwake);
    EXPECT_EQ(body->GetCollisionDetection(), 0);
    go->Activate();
}
