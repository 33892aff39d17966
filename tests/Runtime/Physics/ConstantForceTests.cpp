// ConstantForce: the force and torque it applies in each fixed update, and when it does not.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Physics/ConstantForce.h"
#include "tests/support/LogCapture.h"

namespace
{
// A ConstantForce acts in the fixed behaviour update and shows up as velocity only after the
// physics step that follows, so the tests drive both through FixedStep and then read the body.
class ConstantForceTest : public PhysicsTest
{
protected:
    // A weightless body of mass 1 with a ConstantForce, turned by a rotation.
    ConstantForce* Pushed(const Quaternionf& rotation = Quaternionf::identity())
    {
        Zozez::GameObject* object = MakeObject("pushed", Vector3f(0.0F, 5.0F, 0.0F), rotation);
        Rigidbody* body = Add<Rigidbody>(*object);
        // With gravity and drag off, the applied force alone changes the velocity, so it can be
        // compared with force times time.
        body->SetUseGravity(false);
        body->SetDrag(0.0F);
        return Add<ConstantForce>(*object);
    }
    void FixedStep()
    {
        // The behaviours run before the physics step so that this update's force is integrated by
        // this step; the other way round, the last force would still be missing from the velocity.
        GetFixedBehaviourManager().Update();
        Step();
    }
    static Rigidbody& BodyOf(ConstantForce& force) { return *force.GetGameObject().QueryComponent<Rigidbody>(); }
};

TEST_F(ConstantForceTest, AppliesWorldAndRelativeForceEveryFixedStep)
{
    // Turned 90 degrees about y, local +z is world +x.
    ConstantForce* force = Pushed(AxisAngleToQuaternion(Vector3f(0.0F, 1.0F, 0.0F), 1.5707964F));
    force->SetForce(Vector3f(0.0F, 10.0F, 0.0F));
    force->SetRelativeForce(Vector3f(0.0F, 0.0F, 1.0F));
    FixedStep();
    FixedStep();
    const Vector3f velocity = BodyOf(*force).GetVelocity();
    // At mass 1 a force of 10 over two steps gives 10 * 2 * kTestStep. No torque is set yet, so
    // the body keeps its rotation and the relative force stays on world x.
    EXPECT_NEAR(velocity.y, 10.0F * 2.0F * kTestStep, 1e-3F);
    EXPECT_NEAR(velocity.x, 1.0F * 2.0F * kTestStep, 1e-3F);
    EXPECT_NEAR(velocity.z, 0.0F, 1e-4F);

    force->SetTorque(Vector3f(0.0F, 1.0F, 0.0F));
    FixedStep();
    EXPECT_GT(BodyOf(*force).GetAngularVelocity().y, 0.0F);
}

TEST_F(ConstantForceTest, DisabledOrKinematicDoesNothing)
{
    ConstantForce* disabled = Pushed();
    disabled->SetForce(Vector3f(0.0F, 10.0F, 0.0F));
    disabled->SetEnabled(false);
    ConstantForce* kinematic = Pushed();
    kinematic->SetForce(Vector3f(0.0F, 10.0F, 0.0F));
    BodyOf(*kinematic).SetIsKinematic(true);
    LogCapture log;
    FixedStep();
    EXPECT_EQ(BodyOf(*disabled).GetVelocity().y, 0.0F);
    EXPECT_EQ(BodyOf(*kinematic).GetVelocity().y, 0.0F);
    EXPECT_EQ(log.Text(), "");
}

TEST_F(ConstantForceTest, MissingRigidbodyIsAnErrorEveryStep)
{
    ConstantForce* force = Pushed();
    // Only the Rigidbody goes and the force stays on its object. BodyOf must not be called after
    // this, as it dereferences the lookup unchecked.
    DestroyObjectHighLevel(&BodyOf(*force), true);
    LogCapture log;
    FixedStep();
    FixedStep();
    EXPECT_EQ(log.Count("ConstantForce requires a Rigidbody component, but non is present."), 2);
}
} // namespace
