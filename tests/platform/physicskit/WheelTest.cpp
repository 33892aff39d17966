// Ray-cast wheels: suspension equilibrium, driving and braking through the tyre
// curves, the contact they report, and wheels in the air.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/physicskit/WheelShape.h"
#include "tests/platform/physicskit/KitFixture.h"

namespace
{

using namespace KitTest;

constexpr float kWheelRadius = 0.3f;
constexpr float kTravel = 0.4f;
constexpr float kChassisMass = 400.0f;
// The wheels' origins sit this far below the chassis centre.
constexpr float kMountDrop = 0.25f;

// A box (400 kg unless told) on four wheels at its corners, wheels' local +z forward
// along world +z.
struct Car
{
    Car(KitWorld& world, const SpringDesc& spring, float height, float mass = kChassisMass)
    {
        ShapeDesc shapes[5];
        shapes[0] = ShapeDesc::MakeBox({1.0f, 0.25f, 2.0f});
        const Vec3 corners[4] = {{-0.9f, -kMountDrop, 1.5f},
                                 {0.9f, -kMountDrop, 1.5f},
                                 {-0.9f, -kMountDrop, -1.5f},
                                 {0.9f, -kMountDrop, -1.5f}};
        for (int i = 0; i < 4; ++i)
        {
            ShapeDesc& wheel = shapes[i + 1];
            wheel = ShapeDesc::MakeWheel(kWheelRadius, kTravel);
            wheel.localPose.p = corners[i];
            wheel.suspension = spring;
            wheel.inverseWheelMass = 1.0f / 20.0f;
            wheel.wheelFlags = kWheelInputLatSlipVelocity | kWheelInputLngSlipVelocity;
            wheel.longitudalTireForceFunction = {1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};
            wheel.lateralTireForceFunction = {1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};
        }
        BodyDesc body;
        body.mass = mass;
        body.angularDamping = 0.0f;
        ActorDesc desc;
        desc.globalPose.p = {0.0f, height, 0.0f};
        desc.body = &body;
        desc.shapes = shapes;
        desc.shapeCount = 5;
        actor = world.scene->CreateActor(desc);
        for (int i = 0; i < 4; ++i)
            wheels[i] = actor->GetShape(static_cast<uint32_t>(i + 1))->IsWheel();
    }

    void ForEach(void (WheelShape::*set)(float), float value)
    {
        for (WheelShape* wheel : wheels)
            (wheel->*set)(value);
    }

    Actor* actor = nullptr;
    WheelShape* wheels[4] = {};
};

struct SuspensionCase
{
    float spring;
    float damper;
    float target;
    float mass;
};

class KitWheelSuspension : public ::testing::TestWithParam<SuspensionCase>
{
};

TEST_P(KitWheelSuspension, RestsAtTheSpringEquilibrium)
{
    const SuspensionCase c = GetParam();
    KitWorld world;
    MaterialDesc asphalt;
    asphalt.dynamicFriction = asphalt.staticFriction = 0.9f;
    const uint16_t road = world.scene->CreateMaterial(asphalt)->GetMaterialIndex();
    world.AddGround(0.0f, road);
    Car car(world, {c.spring, c.damper, c.target}, 1.0f, c.mass);
    ASSERT_NE(car.actor, nullptr);
    ASSERT_NE(car.wheels[3], nullptr);
    world.Step(0.02f, 200);

    // Each wheel carries a quarter of the weight: k (c - target * travel) = m g / 4.
    const float load = c.mass * 9.81f / 4.0f;
    const float compression = load / c.spring + c.target * kTravel;
    // The light car falls asleep while it still creeps by a fraction of a millimetre.
    const float tolerance = std::max(0.03f * compression, 1e-3f);
    for (WheelShape* wheel : car.wheels)
    {
        WheelContactData contact;
        ASSERT_NE(wheel->GetContact(contact), nullptr);
        EXPECT_NEAR(kTravel - contact.contactPosition, compression, tolerance);
        EXPECT_NEAR(contact.contactForce, load, 0.02f * load);
        EXPECT_NEAR(contact.contactPoint.y, 0.0f, 1e-3f);
        EXPECT_NEAR(contact.contactNormal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(contact.longitudalDirection.z, 1.0f, 1e-4f);
        EXPECT_NEAR(contact.lateralDirection.x, 1.0f, 1e-4f);
        EXPECT_EQ(contact.otherShapeMaterialIndex, road);
    }
    const float height = kMountDrop + kTravel - compression + kWheelRadius;
    EXPECT_NEAR(car.actor->GetGlobalPosition().y, height, tolerance);
    // Level and still: no spin of the body or the wheels, no creeping.
    EXPECT_LT(car.actor->GetAngularVelocity().Magnitude(), 1e-3f);
    EXPECT_LT(car.actor->GetLinearVelocity().Magnitude(), 1e-3f);
    EXPECT_NEAR(car.actor->GetGlobalPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(car.actor->GetGlobalPosition().z, 0.0f, 1e-3f);
    for (WheelShape* wheel : car.wheels)
        EXPECT_NEAR(wheel->GetAxleSpeed(), 0.0f, 1e-2f);
    // Wheels stop no rays: a ray from under the chassis down through a wheel meets the ground.
    RaycastHit hit;
    const Vec3 below{0.9f, car.actor->GetGlobalPosition().y - 0.3f, 1.5f};
    ASSERT_TRUE(world.scene->RaycastClosestShape({below, {0.0f, -1.0f, 0.0f}}, ShapesType::All, hit));
    EXPECT_FALSE(hit.shape->GetActor().IsDynamic());
    EXPECT_NEAR(hit.worldImpact.y, 0.0f, 1e-3f);
}

// The 20 kg car's dampers are too stiff for its pitch and roll inertia to be stepped
// explicitly (c dt over the mass its roll puts on a wheel is above 2).
INSTANTIATE_TEST_SUITE_P(Springs, KitWheelSuspension,
                         ::testing::Values(SuspensionCase{20000.0f, 3000.0f, 0.0f, kChassisMass},
                                           SuspensionCase{40000.0f, 4000.0f, 0.0f, kChassisMass},
                                           SuspensionCase{20000.0f, 3000.0f, 0.25f, kChassisMass},
                                           SuspensionCase{4000.0f, 500.0f, 0.0f, 20.0f}));

TEST(KitWheel, MotorTorqueDrivesForwardAndBrakeTorqueStops)
{
    KitWorld world;
    world.AddGround();
    Car car(world, {20000.0f, 3000.0f, 0.0f}, 0.9f);
    world.Step(0.02f, 50);
    const float start = car.actor->GetGlobalPosition().z;
    const float restHeight = car.actor->GetGlobalPosition().y;

    // 4 x 200 N m over a 0.3 m radius push 400 kg at about 6.7 m/s^2.
    car.ForEach(&WheelShape::SetMotorTorque, 200.0f);
    world.Step(0.02f, 100);
    const Vec3 velocity = car.actor->GetLinearVelocity();
    // Squatting on its rear wheels, the body tilts but neither lifts off its front wheels
    // nor rides up on suspensions that count its speed along their tilted axes.
    EXPECT_NEAR(car.actor->GetGlobalPosition().y, restHeight, 0.005f);
    EXPECT_NEAR(velocity.y, 0.0f, 0.01f);
    for (WheelShape* wheel : car.wheels)
    {
        WheelContactData contact;
        EXPECT_NE(wheel->GetContact(contact), nullptr);
    }
    const float expected = 4.0f * 200.0f / kWheelRadius / kChassisMass * 2.0f;
    EXPECT_GT(velocity.z, 0.85f * expected);
    EXPECT_LT(velocity.z, 1.05f * expected);
    EXPECT_NEAR(velocity.x, 0.0f, 0.05f);
    // Rolling without spinning through: the axle turns at the road speed.
    for (WheelShape* wheel : car.wheels)
    {
        EXPECT_NEAR(wheel->GetAxleSpeed() * kWheelRadius, velocity.z, 0.05f * velocity.z);
        EXPECT_NEAR(wheel->GetRpm(), wheel->GetAxleSpeed() * 60.0f / 6.2831853f, 1e-3f);
    }

    // 4 x 200 N m of brake slow it at the same rate down to a stop.
    car.ForEach(&WheelShape::SetMotorTorque, 0.0f);
    car.ForEach(&WheelShape::SetBrakeTorque, 200.0f);
    const float braking = car.actor->GetGlobalPosition().z;
    world.Step(0.02f, 150);
    EXPECT_LT(std::fabs(car.actor->GetLinearVelocity().z), 0.05f);
    const float stoppingDistance = car.actor->GetGlobalPosition().z - braking;
    const float ideal = velocity.z * velocity.z / (2.0f * 4.0f * 200.0f / kWheelRadius / kChassisMass);
    EXPECT_GT(stoppingDistance, 0.9f * ideal);
    EXPECT_LT(stoppingDistance, 1.2f * ideal);
    EXPECT_GT(braking, start);
    for (WheelShape* wheel : car.wheels)
        EXPECT_NEAR(wheel->GetAxleSpeed(), 0.0f, 0.2f);
    // A braked car stays put.
    const float stopped = car.actor->GetGlobalPosition().z;
    world.Step(0.02f, 50);
    EXPECT_NEAR(car.actor->GetGlobalPosition().z, stopped, 0.01f);
}

TEST(KitWheel, SideFrictionHoldsTheCarAgainstASideForce)
{
    KitWorld world;
    world.AddGround();
    Car car(world, {20000.0f, 3000.0f, 0.0f}, 0.9f);
    world.Step(0.02f, 50);
    // 1000 N from the side would carry a free 400 kg box 1.25 m in a second.
    for (int i = 0; i < 50; ++i)
    {
        car.actor->AddForce({1000.0f, 0.0f, 0.0f});
        world.Step();
    }
    EXPECT_LT(std::fabs(car.actor->GetGlobalPosition().x), 0.05f);
    EXPECT_LT(std::fabs(car.actor->GetLinearVelocity().x), 0.05f);
    // Without side grip it slides.
    for (WheelShape* wheel : car.wheels)
        wheel->SetLateralTireForceFunction({1.0f, 0.0f, 2.0f, 0.0f, 1.0f});
    for (int i = 0; i < 50; ++i)
    {
        car.actor->AddForce({1000.0f, 0.0f, 0.0f});
        world.Step();
    }
    EXPECT_GT(car.actor->GetGlobalPosition().x, 1.0f);
}

TEST(KitWheel, InTheAirTheMotorSpinsTheWheelByItsInertia)
{
    KitWorld world({0.0f, 0.0f, 0.0f});
    world.AddGround();
    Car car(world, {20000.0f, 3000.0f, 0.0f}, 5.0f);
    WheelShape* wheel = car.wheels[0];
    wheel->SetMotorTorque(9.0f);
    world.Step(0.02f, 50);
    WheelContactData contact;
    EXPECT_EQ(wheel->GetContact(contact), nullptr);
    EXPECT_EQ(contact.contactForce, 0.0f);
    // Inertia 0.5 * 20 kg * 0.3^2 = 0.9 kg m^2: 10 rad/s^2 for one second.
    EXPECT_NEAR(wheel->GetAxleSpeed(), 10.0f, 0.01f);
    // The brake brings it to rest and no further.
    wheel->SetMotorTorque(0.0f);
    wheel->SetBrakeTorque(9.0f);
    world.Step(0.02f, 25);
    EXPECT_NEAR(wheel->GetAxleSpeed(), 5.0f, 0.01f);
    world.Step(0.02f, 50);
    EXPECT_EQ(wheel->GetAxleSpeed(), 0.0f);
    // Flying wheels push nothing.
    EXPECT_NEAR(car.actor->GetLinearVelocity().Magnitude(), 0.0f, 1e-6f);
}

TEST(KitWheel, ParametersRoundTripAndBadDescriptionsAreRefused)
{
    KitWorld world;
    Actor* box = world.AddBox({0.0f, 2.0f, 0.0f});
    ShapeDesc desc = ShapeDesc::MakeWheel(0.5f, 0.2f);
    desc.suspension = {100.0f, 10.0f, 0.5f};
    desc.steerAngle = 0.25f;
    WheelShape* wheel = box->CreateShape(desc)->IsWheel();
    ASSERT_NE(wheel, nullptr);
    wheel->SetRadius(0.6f);
    wheel->SetSuspensionTravel(0.3f);
    wheel->SetLateralTireForceFunction({2.0f, 3.0f, 4.0f, 1.0f, 5.0f});
    ShapeDesc saved;
    wheel->SaveToDesc(saved);
    EXPECT_EQ(saved.type, ShapeType::Wheel);
    EXPECT_EQ(saved.radius, 0.6f);
    EXPECT_EQ(saved.suspensionTravel, 0.3f);
    EXPECT_EQ(saved.suspension.targetValue, 0.5f);
    EXPECT_EQ(saved.steerAngle, 0.25f);
    EXPECT_EQ(saved.lateralTireForceFunction.asymptoteSlip, 4.0f);
    // A wheel never becomes a trigger.
    wheel->SetFlag(kShapeTriggerEnable, true);
    EXPECT_FALSE(wheel->IsTrigger());
    // The default curve rises to 0.02 * 1e6 at a slip of 1 and settles at 0.01 * 1e6.
    const TireFunctionDesc curve;
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 20000.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-5.0f), 10000.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_GT(curve.Evaluate(0.5f), curve.Evaluate(0.25f));

    ShapeDesc bad = ShapeDesc::MakeWheel(0.5f, 0.2f);
    bad.longitudalTireForceFunction.asymptoteSlip = 0.5f; // before the extremum
    EXPECT_EQ(box->CreateShape(bad), nullptr);
    EXPECT_TRUE(world.output.Saw("invalid"));
}

} // namespace
