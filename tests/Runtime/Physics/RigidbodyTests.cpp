// Rigidbody: one actor per body through every re-creation path, state kept across
// deactivation, mass properties, constraints, and what removing a body leaves behind.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Time/TimeManager.h"

#include <cmath>

namespace
{
// Both counts take in static and dynamic actors alike, so a lone collider's actor shows up in them
// as much as a body's does. Reading the two scenes side by side tells a moved actor from a lost or
// duplicated one.
class RigidbodyTest : public PhysicsTest
{
protected:
    uint32_t MainActors() { return MainScene().GetNbActors(); }
    uint32_t InactiveActors() { return PhysicsManager::GetInactiveScene()->GetNbActors(); }
};

TEST_F(RigidbodyTest, DeactivationMovesTheActorAndKeepsItsVelocity)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f(0.0F, 10.0F, 0.0F));
    Zozez::GameObject* child = MakeChild("child", *crate, Vector3f(0.0F, 1.0F, 0.0F));
    Add<SphereCollider>(*child);
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(2.0F, 0.0F, 0.0F));
    body->SetSolverIterationCount(9);
    ASSERT_EQ(MainActors(), 1u);
    // The crate's own box and the child's sphere: a collider further down the hierarchy joins the
    // body above it instead of getting an actor of its own.
    EXPECT_EQ(body->GetActor()->GetNbShapes(), 2u);

    crate->Deactivate(0);
    EXPECT_EQ(MainActors(), 0u);
    EXPECT_EQ(InactiveActors(), 1u);
    // The actor outlives the deactivation and can still be queried, but its shapes are gone until
    // Activate() puts both back.
    EXPECT_EQ(body->GetActor()->GetNbShapes(), 0u);

    crate->Activate();
    EXPECT_EQ(MainActors(), 1u);
    EXPECT_EQ(InactiveActors(), 0u);
    EXPECT_EQ(body->GetActor()->GetNbShapes(), 2u);
    EXPECT_TRUE(CompareApproximately(body->GetVelocity(), Vector3f(2.0F, 0.0F, 0.0F)));
    // The body's own count, not the manager's.
    EXPECT_EQ(body->GetSolverIterationCount(), 9);
}

// Every path that rebuilds a body's actor or its shapes ends with exactly one actor.
TEST_F(RigidbodyTest, RecreationPathsLeaveOneActorPerBody)
{
    Zozez::GameObject* crate = MakeObject("crate", Vector3f(0.0F, 5.0F, 0.0F));
    // The collider comes first and stands alone until the body arrives.
    BoxCollider* box = Add<BoxCollider>(*crate);
    ASSERT_EQ(MainActors(), 1u);
    EXPECT_EQ(box->GetRigidbody(), nullptr);
    Rigidbody* body = Add<Rigidbody>(*crate);
    // The box's standalone actor has to go when the body brings its own; if it stayed, the count
    // would be 2.
    EXPECT_EQ(MainActors(), 1u);
    EXPECT_EQ(box->GetRigidbody(), body);

    // The box's shape is fetched afresh after each mode change, because the change may rebuild it.
    // Mode 1 already calls for a CCD skeleton, and mode 2 must also raise the flag for dynamic
    // against dynamic.
    body->SetCollisionDetectionMode(1);
    EXPECT_EQ(MainActors(), 1u);
    EXPECT_NE(box->GetShape()->GetCcdSkeleton(), nullptr);
    body->SetCollisionDetectionMode(2);
    EXPECT_TRUE(box->GetShape()->GetFlag(Kit::kShapeDynamicDynamicCcd));

    // The body is already awake and has its actor here, so both calls must replace that actor, not
    // add a second one.
    body->AwakeFromLoad(kAwakeActivated);
    body->CreateActor(true);
    EXPECT_EQ(MainActors(), 1u);
    EXPECT_EQ(body->GetActor()->GetNbShapes(), 1u);

    // Two full rounds, so that anything left behind by the first would show in the counts after
    // the second.
    crate->Deactivate(0);
    crate->Activate();
    crate->Deactivate(0);
    crate->Activate();
    EXPECT_EQ(MainActors(), 1u);
    EXPECT_EQ(InactiveActors(), 0u);
    EXPECT_EQ(body->GetActor()->GetNbShapes(), 1u);
}

TEST_F(RigidbodyTest, DestroyingTheBodyLeavesItsCollidersStatic)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f(0.0F, 5.0F, 0.0F));
    BoxCollider* box = crate->QueryComponent<BoxCollider>();
    // Only the component is destroyed. The object and its box live on, and the box must be rebuilt
    // on a static actor, which is why the main scene still counts one.
    DestroyObjectHighLevel(crate->QueryComponent<Rigidbody>(), true);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), nullptr);
    EXPECT_EQ(MainActors(), 1u);
    EXPECT_EQ(MainScene().GetNbStaticShapes(), 1u);
}

TEST_F(RigidbodyTest, BodyWithOnlyATriggerUsesItsPlainMass)
{
    Zozez::GameObject* crate = MakeObject("crate");
    Rigidbody* body = Add<Rigidbody>(*crate);
    BoxCollider* box = Add<BoxCollider>(*crate);
    box->SetCenter(Vector3f(1.0F, 0.0F, 0.0F));
    box->SetIsTrigger(true);
    body->SetMass(3.0F);
    // This pointer is used again after the trigger is switched off, so the test relies on that
    // change keeping the same actor.
    KitActor* actor = body->GetActor();
    EXPECT_FLOAT_EQ(actor->GetMass(), 3.0F);
    // The box is centred at x = 1, so a centre of mass at the origin shows that the trigger took
    // no part in the mass properties.
    EXPECT_EQ(actor->GetCMassLocalPose().p, KitVec3());
    EXPECT_EQ(actor->GetMassSpaceInertiaTensor(), KitVec3(1.0F, 1.0F, 1.0F));

    // A solid collider then moves the centre of mass onto itself and keeps the mass.
    box->SetIsTrigger(false);
    EXPECT_FLOAT_EQ(actor->GetMass(), 3.0F);
    EXPECT_NEAR(actor->GetCMassLocalPose().p.x, 1.0F, 1e-5F);
}

TEST_F(RigidbodyTest, MassIsKeptAboveTheMinimum)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f::zero);
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    body->SetMass(0.0F);
    body->CheckConsistency();
    // The value is read after both calls, so either of them may apply the floor that turns 0 into
    // 1e-7.
    EXPECT_FLOAT_EQ(body->GetStoredMass(), 1e-7F);
}

TEST_F(RigidbodyTest, ConstraintsFreezeAxesAndReleasingWakesTheBody)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f(0.0F, 5.0F, 0.0F));
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    // 126 is 0x7E, bits 1 to 6, and 0x81 adds bits 0 and 7. The argument is therefore 0xFF, and
    // the two outer bits must be dropped.
    body->SetConstraints(126 | 0x81);
    EXPECT_EQ(body->GetConstraints(), 126);
    Step(10);
    EXPECT_FLOAT_EQ(TransformOf(*crate).GetPosition().y, 5.0F);

    // Sleeping first makes the wake-up attributable to SetConstraints(0). A body left asleep would
    // not fall in the ten steps that follow.
    body->Sleep();
    ASSERT_TRUE(body->IsSleeping());
    body->SetConstraints(0);
    EXPECT_FALSE(body->IsSleeping());
    Step(10);
    EXPECT_LT(TransformOf(*crate).GetPosition().y, 5.0F);
}

// The step writes poses back for awake bodies only: a sleeping actor moved inside the kit
// leaves its transform alone until it wakes.
TEST_F(RigidbodyTest, StepWritesBackAwakeBodiesOnly)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f(0.0F, 5.0F, 0.0F));
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    body->SetUseGravity(false);
    KitActor* actor = body->GetActor();
    ASSERT_NE(actor, nullptr);
    actor->SetGlobalPosition(KitVec3(0.0F, 8.0F, 0.0F));
    // Sleep comes after the move, so the move cannot leave the actor awake. The actor is now at y
    // = 8 while the transform still says 5.
    actor->PutToSleep();
    ASSERT_TRUE(body->IsSleeping());
    Step(3);
    EXPECT_FLOAT_EQ(TransformOf(*crate).GetPosition().y, 5.0F);

    actor->WakeUp();
    Step();
    EXPECT_NEAR(TransformOf(*crate).GetPosition().y, 8.0F, 1e-4F);
}

TEST_F(RigidbodyTest, ForcesMoveDynamicBodiesOnly)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f::zero);
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    body->SetUseGravity(false);
    // Mode 2 acts on the velocity at once: no step runs before it is read back, and a force of 2
    // gives this crate a speed of 2.
    body->AddForce(Vector3f(0.0F, 0.0F, 2.0F), 2);
    EXPECT_TRUE(CompareApproximately(body->GetVelocity(), Vector3f(0.0F, 0.0F, 2.0F)));

    // In the body's frame: a quarter turn about y maps local +z onto world +x.
    body->SetVelocity(Vector3f::zero);
    body->SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, 1.5707964F));
    body->AddRelativeForce(Vector3f(0.0F, 0.0F, 1.0F), 2);
    EXPECT_TRUE(CompareApproximately(body->GetVelocity(), Vector3f(1.0F, 0.0F, 0.0F), 1e-5F));

    body->SetIsKinematic(true);
    body->SetVelocity(Vector3f::zero);
    body->AddForce(Vector3f(5.0F, 0.0F, 0.0F), 2);
    // The comparison is exact because a kinematic body must ignore the force altogether.
    EXPECT_EQ(body->GetVelocity(), Vector3f::zero);
}

TEST_F(RigidbodyTest, BodyRoutesContactNotificationsByItsMessageMask)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f::zero);
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    EXPECT_EQ(body->GetActor()->GetGroup(), 0);
    ContactRecorder* recorder = Add<ContactRecorder>(*crate);
    // The recorder's default mask has bit 0 set, which asks for stay messages, and that gives
    // group 2. Mask 2 wants enter without stay and gives group 1, while a crate with no receiver
    // has group 0.
    EXPECT_EQ(body->GetActor()->GetGroup(), 2);
    recorder->messageMask = 2;
    // The mask is a plain field, so the object must gather it again before the actor's group can
    // follow.
    crate->RefreshMessageMask();
    EXPECT_EQ(body->GetActor()->GetGroup(), 1);
}
TEST_F(RigidbodyTest, RootMotionDrivesTheBodyOnceAndKeepsVerticalSpeedByGravityWeight)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f::zero);
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    body->SetUseGravity(false);
    // A time manager for the frame's delta time, taken away again at the end.
    Object* time = Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault);
    time->Reset();
    time->AwakeFromLoad(kAwakeCreatedFromCode);
    SetManagerInContext(ManagerContext::kTimeManager, time);
    const float dt = GetTimeManager().GetDeltaTime();
    // The expected speeds divide by this value, so zero would make them meaningless.
    ASSERT_GT(dt, 0.0F);
    struct Case
    {
        // Weight 1 keeps the body's own vertical speed and weight 0 takes the animation's. With a
        // dt of 0.02, for example, the second case expects 0.2 / 0.02 = 10.
        float weight;
        float expectedY;
    };
    // The animation moves (0.1, 0.2, 0) this frame; the body already falls at -3.
    for (const Case& c : {Case{1.0F, -3.0F}, Case{0.0F, 0.2F / dt}})
    {
        body->SetVelocity(Vector3f(0.0F, -3.0F, 0.0F));
        AnimatorMoveRecord record;
        record.deltaPosition = Vector3f(0.1F, 0.2F, 0.0F);
        record.gravityWeight = c.weight;
        body->OnAnimatorMove(record);
        EXPECT_EQ(record.handled, 1);
        EXPECT_NEAR(body->GetVelocity().x, 0.1F / dt, 1e-3F) << c.weight;
        EXPECT_NEAR(body->GetVelocity().y, c.expectedY, 1e-3F) << c.weight;
        // The same record goes in again, already marked as handled. If the mark were ignored, x
        // would return to 0.1 / dt.
        body->SetVelocity(Vector3f::zero);
        body->OnAnimatorMove(record);
        EXPECT_EQ(body->GetVelocity(), Vector3f::zero) << "a handled record moves nothing";
    }

    body->SetIsKinematic(true);
    const Vector3f start = body->GetPosition();
    // A new record is needed, since the ones above were used up. A kinematic body takes the motion
    // as a pose, readable without a step, rather than as a velocity.
    AnimatorMoveRecord step;
    step.deltaPosition = Vector3f(1.0F, 0.0F, 0.5F);
    step.rotation = AxisAngleToQuaternion(Vector3f::yAxis, 1.5707964F);
    body->OnAnimatorMove(step);
    EXPECT_TRUE(CompareApproximately(body->GetPosition(), start + step.deltaPosition, 1e-5F));
    // q and -q are the same rotation, so the absolute value of the dot product is compared with 1.
    EXPECT_NEAR(std::fabs(Dot(body->GetRotation(), step.rotation)), 1.0F, 1e-5F);
    // The manager leaves the context before it is destroyed, so the context never points at a dead
    // object.
    SetManagerInContext(ManagerContext::kTimeManager, nullptr);
    DestroyObjectHighLevel(time);
}

} // namespace
