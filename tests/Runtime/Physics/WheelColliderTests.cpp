// Wheel colliders: the kit wheel they build on a body, scaling, their setters, and a
// body carried by four wheels.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Physics/WheelCollider.h"
#include "platform/physicskit/WheelShape.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <vector>

namespace
{
class WheelColliderTest : public PhysicsTest
{
protected:
    WheelCollider* WheelOn(Zozez::GameObject& object)
    {
        WheelCollider* wheel = Add<WheelCollider>(object);
        wheel->SetRadius(0.5F);
        wheel->SetSuspensionDistance(0.2F);
        return wheel;
    }
};

TEST_F(WheelColliderTest, NeedsABodyAndScalesWithYOnly)
{
    Zozez::GameObject* loose = MakeObject("loose");
    LogCapture log;
    WheelCollider* orphan = Add<WheelCollider>(*loose);
    EXPECT_EQ(orphan->GetShape(), nullptr);
    EXPECT_TRUE(log.Contains("WheelCollider requires an attached Rigidbody to function.")) << log.Text();

    struct Case
    {
        Vector3f scale;
        float factor;
    };
    for (const Case& c : {Case{Vector3f(1.0F, 2.0F, 1.0F), 2.0F}, Case{Vector3f(5.0F, 1.0F, 5.0F), 1.0F}})
    {
        Zozez::GameObject* car = MakeCrate(Vector3f(0.0F, 5.0F, 0.0F));
        Zozez::GameObject* axle = MakeChild("axle", *car, Vector3f(0.0F, -0.5F, 0.0F));
        TransformOf(*axle).SetLocalScale(c.scale);
        WheelCollider* wheel = WheelOn(*axle);
        Kit::WheelShape* shape = wheel->GetWheelShape();
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(wheel->GetRigidbody(), car->QueryComponent<Rigidbody>());
        EXPECT_FLOAT_EQ(shape->GetRadius(), 0.5F * c.factor);
        EXPECT_FLOAT_EQ(shape->GetSuspensionTravel(), 0.2F * c.factor);
        EXPECT_FALSE(wheel->GetIsTrigger());
    }
}

// A wheel whose body is destroyed finds no other body: it logs its error and keeps no
// shape, and the dying body gets no new actor.
TEST_F(WheelColliderTest, DestroyingItsBodyLeavesTheWheelWithoutAShape)
{
    Zozez::GameObject* car = MakeCrate(Vector3f(0.0F, 5.0F, 0.0F));
    Zozez::GameObject* axle = MakeChild("axle", *car, Vector3f(0.0F, -0.5F, 0.0F));
    WheelCollider* wheel = WheelOn(*axle);
    ASSERT_NE(wheel->GetWheelShape(), nullptr);
    const uint32_t actors = PhysicsManager::GetMainScene()->GetNbActors();
    LogCapture log;
    DestroyObjectHighLevel(car->QueryComponent<Rigidbody>(), false);
    EXPECT_EQ(wheel->GetShape(), nullptr);
    EXPECT_TRUE(log.Contains("WheelCollider requires an attached Rigidbody to function.")) << log.Text();
    // The body's actor went; the crate's box stands alone on a static actor of its own.
    EXPECT_EQ(PhysicsManager::GetMainScene()->GetNbActors(), actors);
    EXPECT_EQ(car->QueryComponent<BoxCollider>()->GetRigidbody(), nullptr);
}

TEST_F(WheelColliderTest, DefaultsSettersAndWaking)
{
    Zozez::GameObject* car = MakeCrate(Vector3f(0.0F, 5.0F, 0.0F));
    WheelCollider fresh(kMemBaseObject);
    EXPECT_FLOAT_EQ(fresh.GetForwardFriction().extremumValue, 0.02F);
    EXPECT_FLOAT_EQ(fresh.GetForwardFriction().stiffnessFactor, 1000000.0F);
    WheelCollider* wheel = WheelOn(*car);
    EXPECT_FLOAT_EQ(wheel->GetForwardFriction().extremumValue, 20000.0F);
    EXPECT_FLOAT_EQ(wheel->GetSidewaysFriction().stiffnessFactor, 1.0F);
    Kit::WheelShape* shape = wheel->GetWheelShape();
    ASSERT_NE(shape, nullptr);

    wheel->SetMass(-3.0F);
    EXPECT_FLOAT_EQ(wheel->GetMass(), 1e-5F);
    EXPECT_FLOAT_EQ(shape->GetInverseWheelMass(), 1e5F);
    JointSpring spring{3000.0F, 100.0F, 0.5F};
    WheelFrictionCurve curve{0.5F, 2.0F, 1.0F, 1.0F, 3.0F};
    Rigidbody* body = car->QueryComponent<Rigidbody>();
    body->Sleep();
    ASSERT_TRUE(body->IsSleeping());
    wheel->SetSuspensionSpring(spring);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_FLOAT_EQ(shape->GetSuspension().spring, 3000.0F);
    EXPECT_FLOAT_EQ(shape->GetSuspension().targetValue, 0.5F);
    body->Sleep();
    wheel->SetSidewaysFriction(curve);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_FLOAT_EQ(shape->GetLateralTireForceFunction().stiffnessFactor, 3.0F);
}

// Four wheels with stiff springs hold a box of 10 kg above the ground, near full extension.
TEST_F(WheelColliderTest, WheelsCarryTheirBody)
{
    // A light body, free to turn, on dampers stiff for its size: it settles level where the
    // springs carry it and stays there.
    MakeGround();
    Zozez::GameObject* car = MakeCrate(Vector3f(0.0F, 1.0F, 0.0F), Vector3f(2.0F, 0.5F, 3.0F));
    Rigidbody* body = car->QueryComponent<Rigidbody>();
    body->SetMass(10.0F);
    const JointSpring spring{2000.0F, 200.0F, 0.0F};
    std::vector<WheelCollider*> wheels;
    for (float x : {-0.9F, 0.9F})
        for (float z : {-1.4F, 1.4F})
        {
            Zozez::GameObject* corner = MakeChild("wheel", *car, Vector3f(x, -0.25F, z));
            WheelCollider* wheel = WheelOn(*corner);
            wheel->SetSuspensionSpring(spring);
            wheels.push_back(wheel);
        }
    Step(150);
    // Each spring carries a quarter of the weight: the wheel's centre sits the travel less
    // that compression below its mount (0.25 under the body's centre), a radius above ground.
    const float compression = 10.0F * 9.81F / 4.0F / spring.spring;
    const float rest = 0.25F + 0.2F - compression + 0.5F;
    const Vector3f position = TransformOf(*car).GetPosition();
    EXPECT_NEAR(position.y, rest, 0.005F);
    EXPECT_NEAR(position.x, 0.0F, 1e-3F);
    EXPECT_NEAR(position.z, 0.0F, 1e-3F);
    const Quaternionf rotation = TransformOf(*car).GetRotation();
    EXPECT_NEAR(std::fabs(rotation.w), 1.0F, 1e-5F);
    EXPECT_LT(Magnitude(body->GetAngularVelocity()), 1e-3F);
    EXPECT_LT(Magnitude(body->GetVelocity()), 1e-3F);
    for (WheelCollider* wheel : wheels)
    {
        ASSERT_NE(wheel->GetWheelShape(), nullptr);
        EXPECT_NEAR(wheel->GetWheelShape()->GetAxleSpeed(), 0.0F, 1e-2F);
    }
    // Later steps change nothing.
    Step(100);
    EXPECT_NEAR(TransformOf(*car).GetPosition().y, position.y, 1e-4F);
    EXPECT_NEAR(TransformOf(*car).GetPosition().x, position.x, 1e-4F);
    EXPECT_NEAR(TransformOf(*car).GetPosition().z, position.z, 1e-4F);
}
} // namespace
