// Rigid bodies, colliders and joints as scripts drive them: values that reach the physics
// engine and come back, the cases where the engine drops or clamps what it is given, and the
// errors of null and destroyed components.

#include "tests/managed/engine/PhysicsApiTestSupport.h"

#include "tests/support/LogCapture.h"

#include <cmath>
#include <functional>

namespace PhysicsComponentApiTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;

// Compared in full with what RaisedBy returns, so the colon and the trailing space count.
constexpr const char* kNullReference = "System.NullReferenceException: ";

// Each case pushes with 4 along z on a body of mass 2. A velocity change ignores the mass and
// gives 4, an impulse is divided by it and gives 4 / 2 = 2, and a kinematic body stays at 0
// whichever force call is used.
TEST_F(PhysicsApiTest, ForcesMoveDynamicBodiesAndAreDroppedForKinematicOnes)
{
    struct Case
    {
        const char* name;
        bool kinematic;
        std::function<void(Rigidbody*)> push;
        float expectedVelocityZ;
    };
    const Case cases[] = {
        {"velocity change", false, [](Rigidbody* b) { b->AddForce(Vector3(0, 0, 4), ForceMode::VelocityChange); },
         4.0F},
        {"impulse over mass 2", false, [](Rigidbody* b) { b->AddForce(Vector3(0, 0, 4), ForceMode::Impulse); }, 2.0F},
        {"kinematic", true, [](Rigidbody* b) { b->AddForce(Vector3(0, 0, 4), ForceMode::VelocityChange); }, 0.0F},
        {"kinematic at position", true,
         [](Rigidbody* b) { b->AddForceAtPosition(Vector3(0, 0, 4), Vector3(1, 0, 0), ForceMode::VelocityChange); },
         0.0F},
    };
    float x = 0.0F;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The bodies of earlier cases live until TearDown, so each case gets its own place, at x
        // 10, 20, 30 and 40.
        x += 10.0F;
        auto* body = Make(c.name, Vector3(x, 50, 0))->AddComponent<Rigidbody>();
        body->set_useGravity(false);
        body->set_mass(2.0F);
        // This has to precede the push, since the body's kinematic state decides whether the force
        // is dropped.
        body->set_isKinematic(c.kinematic);
        EXPECT_EQ(c.kinematic, body->get_isKinematic());
        c.push(body);
        // The push is applied by the physics step inside the frame, so the velocity is read only
        // afterwards.
        RunPhysicsFrame();
        EXPECT_NEAR(c.expectedVelocityZ, body->get_velocity().z, 1e-3F);
    }
}

TEST_F(PhysicsApiTest, RigidbodySettingsReachTheEngineAndReadBack)
{
    auto* body = Make("Body", Vector3(0, 40, 0))->AddComponent<Rigidbody>();
    body->set_mass(3.5F);
    body->set_drag(0.25F);
    body->set_angularDrag(0.5F);
    body->set_solverIterationCount(12);
    body->set_interpolation(RigidbodyInterpolation::Interpolate);
    body->set_collisionDetectionMode(CollisionDetectionMode::Continuous);
    body->set_detectCollisions(false);
    EXPECT_FLOAT_EQ(3.5F, body->get_mass());
    EXPECT_FLOAT_EQ(0.25F, body->get_drag());
    EXPECT_EQ(12, body->get_solverIterationCount());

    // Bit 0 is not a constraint.
    body->set_constraints(
        static_cast<RigidbodyConstraints>(static_cast<int32_t>(RigidbodyConstraints::FreezePositionX) | 1));
    // The extra bit given above is gone on reading, so the value equals the plain constant again.
    EXPECT_EQ(RigidbodyConstraints::FreezePositionX, body->get_constraints());
    body->set_constraints(RigidbodyConstraints::FreezeRotation);
    // A new set replaces the old constraints and does not add to them: the frozen x position is no
    // longer reported.
    EXPECT_EQ(RigidbodyConstraints::FreezeRotation, body->get_constraints());

    body->set_velocity(Vector3(1, 2, 3));
    // A velocity that is set directly reads back at once, with no frame in between.
    EXPECT_FLOAT_EQ(2.0F, body->get_velocity().y);
    // A body spinning about y: the point at +x moves along -z.
    body->set_velocity(Vector3(0, 0, 0));
    // The rotation frozen above would swallow the torque, so the constraints are lifted first.
    body->set_constraints(RigidbodyConstraints::None);
    body->AddTorque(Vector3(0, 10, 0), ForceMode::VelocityChange);
    RunPhysicsFrame();
    // The point is given in world space. At 10 rad/s about y, an offset of 1 along x moves at (0,
    // 10, 0) x (1, 0, 0) = (0, 0, -10). The loose bound of -1 leaves room for the angular drag of
    // 0.5 and for any limit on the spin.
    const Vector3 pointVelocity = body->GetPointVelocity(body->get_position() + Vector3(1, 0, 0));
    EXPECT_LT(pointVelocity.z, -1.0F);

    body->set_position(Vector3(5, 40, 0));
    EXPECT_FLOAT_EQ(5.0F, body->get_position().x);
    body->Sleep();
    body->WakeUp();
}

// Values are read back straight after being set, with no frame run, so the shape, the bounds and
// the attached body have to be current after each call.
TEST_F(PhysicsApiTest, CollidersReportTheirShapeBodyAndBounds)
{
    GameObject* crate = Make("Crate", Vector3(1, 2, 3));
    auto* box = crate->AddComponent<BoxCollider>();
    box->set_size(Vector3(2, 4, 6));
    box->set_center(Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(4.0F, box->get_size().y);
    EXPECT_FLOAT_EQ(1.0F, box->get_center().y);
    // The bounds are in world space: the centre is the object's y 2 plus the collider's own offset
    // 1, so 3, and the z extent is half of size 6, so 3.
    const Bounds bounds = box->get_bounds();
    EXPECT_NEAR(3.0F, bounds.center.y, 1e-4F);
    EXPECT_NEAR(3.0F, bounds.extents.z, 1e-4F);
    // A static collider has no body; adding one attaches it.
    EXPECT_EQ(nullptr, box->get_attachedRigidbody());
    auto* body = crate->AddComponent<Rigidbody>();
    EXPECT_TRUE(Object::op_Equality(box->get_attachedRigidbody(), body));
    // A disabled collider has no shape, so no body either.
    box->set_enabled(false);
    EXPECT_FALSE(box->get_enabled());
    EXPECT_EQ(nullptr, box->get_attachedRigidbody());
    box->set_enabled(true);
    // Enabling the collider again finds the body that stayed on the object; nothing has to be
    // added anew.
    EXPECT_TRUE(Object::op_Equality(box->get_attachedRigidbody(), body));

    box->set_isTrigger(true);
    EXPECT_TRUE(box->get_isTrigger());
    // A collider without a material reports null, and null is also accepted when setting it.
    EXPECT_EQ(nullptr, box->get_sharedMaterial());
    box->set_sharedMaterial(nullptr);

    auto* sphere = Make("Ball", Vector3(0, 0, 0))->AddComponent<SphereCollider>();
    sphere->set_radius(2.5F);
    sphere->set_center(Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(2.5F, sphere->get_radius());
    EXPECT_FLOAT_EQ(1.0F, sphere->get_center().z);

    auto* capsule = Make("Pill", Vector3(0, 0, 0))->AddComponent<CapsuleCollider>();
    capsule->set_radius(0.75F);
    capsule->set_height(3.0F);
    capsule->set_direction(2);
    capsule->set_center(Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(0.75F, capsule->get_radius());
    EXPECT_FLOAT_EQ(3.0F, capsule->get_height());
    EXPECT_EQ(2, capsule->get_direction());
    EXPECT_FLOAT_EQ(1.0F, capsule->get_center().x);

    auto* mesh = Make("Hull", Vector3(0, 0, 0))->AddComponent<MeshCollider>();
    // A mesh collider may exist without a mesh; null goes in and comes back with no error.
    mesh->set_sharedMesh(nullptr);
    EXPECT_EQ(nullptr, mesh->get_sharedMesh());
}

// The joint keeps two sets of values: those the script gave, which the getters return, and those
// handed to the physics engine, which may be clamped. These checks are about the first.
TEST_F(PhysicsApiTest, JointValuesReadBackAsScriptsGaveThem)
{
    GameObject* door = Make("Door", Vector3(0, 20, 0));
    door->AddComponent<Rigidbody>();
    GameObject* frame = Make("Frame", Vector3(0, 22, 0));
    auto* frameBody = frame->AddComponent<Rigidbody>();
    auto* hinge = door->AddComponent<HingeJoint>();

    const float inf = Physics::kInfinity;
    // Infinity is the value before anything is set. It is compared exactly, and must also survive
    // being set again after a finite 120.
    EXPECT_EQ(inf, hinge->get_breakForce());
    hinge->set_breakForce(120.0F);
    hinge->set_breakTorque(inf);
    EXPECT_EQ(120.0F, hinge->get_breakForce());
    EXPECT_EQ(inf, hinge->get_breakTorque());
    hinge->set_breakForce(inf);
    EXPECT_EQ(inf, hinge->get_breakForce());

    hinge->set_axis(Vector3(0, 0, 1));
    hinge->set_anchor(Vector3(0, 0.5F, 0));
    // Automatic configuration goes off before the anchor is given, so the -0.5 read back is the
    // script's value and not a derived one.
    hinge->set_autoConfigureConnectedAnchor(false);
    hinge->set_connectedAnchor(Vector3(0, -0.5F, 0));
    hinge->set_enableCollision(true);
    EXPECT_FLOAT_EQ(1.0F, hinge->get_axis().z);
    EXPECT_FLOAT_EQ(0.5F, hinge->get_anchor().y);
    EXPECT_FLOAT_EQ(-0.5F, hinge->get_connectedAnchor().y);
    EXPECT_FALSE(hinge->get_autoConfigureConnectedAnchor());
    EXPECT_TRUE(hinge->get_enableCollision());

    // A returned structure is a copy until it is assigned back.
    JointLimits limits = hinge->get_limits();
    limits.set_min(-30.0F);
    EXPECT_EQ(0.0F, hinge->get_limits().min);
    limits.set_max(45.0F);
    // The structure is assigned as a whole, so the -30 changed earlier in the local copy arrives
    // together with the 45.
    hinge->set_limits(limits);
    EXPECT_EQ(-30.0F, hinge->get_limits().min);
    EXPECT_EQ(45.0F, hinge->get_limits().max);
    {
        // Out of range: clamped for the physics engine, kept for the script.
        LogCapture log;
        // The copy still holds a maximum of 45, so a minimum of 400 is out of range. One
        // assignment logs one message, and the getter still returns 400.
        limits.set_min(400.0F);
        hinge->set_limits(limits);
        EXPECT_EQ(1, log.Count("Joint limits for hinge joint out of bounds."));
        EXPECT_EQ(400.0F, hinge->get_limits().min);
    }

    // The braces zero the fields, so the ones not set below have a defined value.
    JointMotor motor{};
    motor.set_targetVelocity(90.0F);
    motor.set_force(5.0F);
    motor.set_freeSpin(true);
    hinge->set_motor(motor);
    // Whether the motor runs is a separate flag on the joint; giving it a motor does not rely on
    // that flag. The spring and the limits have flags of their own too.
    hinge->set_useMotor(true);
    EXPECT_TRUE(hinge->get_motor().get_freeSpin());
    EXPECT_EQ(90.0F, hinge->get_motor().get_targetVelocity());
    EXPECT_TRUE(hinge->get_useMotor());
    JointSpring spring{};
    spring.spring = 10.0F;
    spring.targetPosition = 15.0F;
    hinge->set_spring(spring);
    hinge->set_useSpring(true);
    hinge->set_useLimits(true);
    EXPECT_EQ(15.0F, hinge->get_spring().targetPosition);
    EXPECT_TRUE(hinge->get_useSpring());
    EXPECT_TRUE(hinge->get_useLimits());

    // The connected body reads back until it is destroyed.
    hinge->set_connectedBody(frameBody);
    EXPECT_TRUE(Object::op_Equality(hinge->get_connectedBody(), frameBody));
    Object::DestroyImmediate(frameBody);
    // The result must be a real null pointer, not a wrapper of the destroyed body, since EXPECT_EQ
    // compares the pointer itself and not through op_Equality.
    EXPECT_EQ(nullptr, hinge->get_connectedBody());
    hinge->set_connectedBody(nullptr);
    EXPECT_EQ(nullptr, hinge->get_connectedBody());

    // Without a physics joint (inactive game object) the angle is 0.
    door->SetActive(false);
    // The getter has to cope with a missing physics joint, because the component outlives it while
    // the object is inactive.
    EXPECT_EQ(0.0F, hinge->get_angle());
}

TEST_F(PhysicsApiTest, SpringAndConfigurableJointValues)
{
    GameObject* weight = Make("Weight", Vector3(0, 30, 0));
    weight->AddComponent<Rigidbody>();
    // The body is added before the joint, here and for the configurable joint below, so the joint
    // has something to hold when it is created.
    auto* spring = weight->AddComponent<SpringJoint>();
    spring->set_spring(50.0F);
    spring->set_damper(2.0F);
    spring->set_minDistance(0.5F);
    spring->set_maxDistance(1.5F);
    EXPECT_EQ(2.0F, spring->get_damper());
    EXPECT_EQ(0.5F, spring->get_minDistance());
    EXPECT_EQ(1.5F, spring->get_maxDistance());

    GameObject* part = Make("Part", Vector3(5, 30, 0));
    part->AddComponent<Rigidbody>();
    auto* joint = part->AddComponent<ConfigurableJoint>();
    joint->set_xMotion(ConfigurableJointMotion::Locked);
    joint->set_yMotion(ConfigurableJointMotion::Limited);
    joint->set_zMotion(ConfigurableJointMotion::Free);
    joint->set_angularXMotion(ConfigurableJointMotion::Locked);
    joint->set_angularYMotion(ConfigurableJointMotion::Locked);
    joint->set_angularZMotion(ConfigurableJointMotion::Limited);
    SoftJointLimit limit{};
    limit.set_limit(0.25F);
    limit.set_spring(3.0F);
    joint->set_linearLimit(limit);
    // The same local structure is reused. The linear limit keeps 0.25 from the earlier assignment,
    // while the angular one gets 20 and also inherits the spring of 3, which is not reset.
    limit.set_limit(20.0F);
    limit.set_bounciness(0.5F);
    limit.set_damper(1.0F);
    joint->set_angularZLimit(limit);
    // Both limits are read only after the second assignment, so a joint that shared the structure
    // would show 20 here and not 0.25.
    EXPECT_EQ(0.25F, joint->get_linearLimit().get_limit());
    EXPECT_EQ(3.0F, joint->get_linearLimit().spring);
    EXPECT_EQ(20.0F, joint->get_angularZLimit().get_limit());
    EXPECT_EQ(0.5F, joint->get_angularZLimit().bounciness);

    JointDrive drive{};
    drive.set_mode(JointDriveMode::Position);
    drive.set_positionSpring(100.0F);
    drive.set_positionDamper(4.0F);
    drive.set_maximumForce(250.0F);
    joint->set_xDrive(drive);
    // Only the spring changes between the two drives: y takes 7 and inherits mode, damper 4 and
    // force 250, while x must still report 100.
    drive.set_positionSpring(7.0F);
    joint->set_yDrive(drive);
    EXPECT_EQ(JointDriveMode::Position, joint->get_xDrive().mode);
    EXPECT_EQ(100.0F, joint->get_xDrive().positionSpring);
    EXPECT_EQ(250.0F, joint->get_xDrive().maximumForce);
    EXPECT_EQ(7.0F, joint->get_yDrive().positionSpring);
    joint->set_targetPosition(Vector3(0, 0.1F, 0));
    joint->set_projectionMode(JointProjectionMode::PositionOnly);
    joint->set_projectionDistance(0.2F);
    joint->set_configuredInWorldSpace(true);
    // The repeat hands over a value the joint already has.
    joint->set_configuredInWorldSpace(true);
    // One frame simulates the joint with all these settings in place, which the reads above alone
    // would not do.
    RunPhysicsFrame();
}

TEST_F(PhysicsApiTest, NullAndDestroyedComponentsRaiseNullReference)
{
    GameObject* holder = Make("Holder", Vector3(0, 60, 0));
    auto* body = holder->AddComponent<Rigidbody>();
    auto* box = holder->AddComponent<BoxCollider>();
    auto* hinge = holder->AddComponent<HingeJoint>();
    auto* other = Make("Other", Vector3(0, 62, 0))->AddComponent<SphereCollider>();
    // Destroying the object takes its three components along, while the sphere sits on another
    // object and stays alive. The managed wrappers remain, so the pointers can still be called
    // through.
    Object::DestroyImmediate(holder);
    // The wrapper pointer itself is not null; IsNull reports the lost engine object. Without that
    // state the calls below would test nothing.
    ASSERT_TRUE(IsNull(body));

    // The calls to IgnoreCollision put the bad argument in either place: destroyed first, null
    // second, null first. The sphere is valid in all three, so the error comes from the other
    // argument.
    const std::function<void()> calls[] = {
        [&] { body->get_velocity(); },
        [&] { body->set_mass(1.0F); },
        [&] { body->AddForce(Vector3(1, 0, 0)); },
        [&] { body->WakeUp(); },
        [&] { box->get_size(); },
        [&] { box->get_attachedRigidbody(); },
        [&] { static_cast<Collider*>(box)->set_enabled(true); },
        [&] { hinge->get_breakForce(); },
        [&] { hinge->set_limits(JointLimits{}); },
        [&] { Physics::IgnoreCollision(box, other); },
        [&] { Physics::IgnoreCollision(other, nullptr); },
        [&] { Physics::IgnoreCollision(nullptr, other, false); },
    };
    // A null argument and a destroyed component give the same text, so scripts cannot tell them
    // apart by the message.
    for (const auto& call : calls)
        EXPECT_EQ(kNullReference, RaisedBy(call));
}

TEST_F(PhysicsApiTest, IgnoreCollisionNeedsTwoShapes)
{
    // The boxes are 1 high and centred 2 apart, which leaves a gap of 1, so no contact between
    // them plays a part.
    auto* a = MakeBox("A", Vector3(0, 70, 0), Vector3(1, 1, 1));
    auto* b = MakeBox("B", Vector3(0, 72, 0), Vector3(1, 1, 1));
    {
        LogCapture log;
        // With both colliders enabled the pair can be ignored and then restored by passing false,
        // and neither call logs the failure.
        Physics::IgnoreCollision(a, b);
        Physics::IgnoreCollision(a, b, false);
        EXPECT_EQ(0, log.Count("Ignore collision failed"));
    }
    // Disabling removes the collider's shape but not the component, so the call is refused with a
    // log message and raises no exception.
    b->set_enabled(false);
    // A fresh capture starts after the disabling, so it counts only what the next call logs.
    LogCapture log;
    Physics::IgnoreCollision(a, b);
    EXPECT_EQ(1, log.Count("Ignore collision failed. Both colliders need to be activated when calling this "
                           "IgnoreCollision"));
}
} // namespace PhysicsComponentApiTests
