// Joint components: the kit joint they build and keep in step, breaking, the dynamics of
// hinges, springs and configurable joints against closed-form expectations, and a large
// jointed structure that must stay sane.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Physics/CharacterJoint.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/FixedJoint.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/PhysicsMeshAccess.h"
#include "Runtime/Physics/SpringJoint.h"
#include "tests/support/LogCapture.h"

#include <cfloat>
#include <cmath>

namespace
{
// Each test builds bodies and joints through the fixture's helpers, then checks one of two things.
// Either it reads the kit joint's own description back and compares it with the component's
// settings, or it steps the scene and compares the motion with a hand-derived value. Component
// getters and kit descriptions are checked separately, because several joints keep the raw setting
// and convert only what they hand on. Angles are degrees on the component side and radians on the
// kit side, so most expectations multiply by this constant over 180.
constexpr float kPi = 3.14159265F;

class JointTest : public PhysicsTest
{
protected:
    // The helpers and tests dereference the result at once, so pass only objects that carry a
    // body. The test that removes the body queries the component itself for that reason.
    Rigidbody* BodyOf(Zozez::GameObject& object) { return object.QueryComponent<Rigidbody>(); }

    // A small ball of mass 1 at a position, optionally without gravity.
    Zozez::GameObject* Bob(const Vector3f& position, bool gravity = true)
    {
        Zozez::GameObject* bob = MakeBall(position, 0.1F);
        BodyOf(*bob)->SetUseGravity(gravity);
        // Zero angular drag keeps damping out of the pendulum period and the hinge angles, which
        // are compared with undamped formulas.
        BodyOf(*bob)->SetAngularDrag(0.0F);
        return bob;
    }

    // A plank 2 m long along x, centre at the position, hinged at its -x end about z.
    template <class T> T* Plank(const Vector3f& position, bool gravity = true)
    {
        Zozez::GameObject* plank = MakeCrate(position, Vector3f(2.0F, 0.2F, 0.2F));
        BodyOf(*plank)->SetUseGravity(gravity);
        BodyOf(*plank)->SetAngularDrag(0.0F);
        // The joint is added before its axis and anchor are known, so the setters below must carry
        // their values into a joint that already exists. The anchor is half the 2 m length, so the
        // pin lies 1 m to the -x side of the position: a plank at (1, 0, 0) turns about the
        // origin.
        T* joint = Add<T>(*plank);
        joint->SetAxis(Vector3f(0.0F, 0.0F, 1.0F));
        joint->SetAnchor(Vector3f(-1.0F, 0.0F, 0.0F));
        return joint;
    }

    template <class T>
    T* AddJoint(Zozez::GameObject& object, const Vector3f& anchor, Zozez::GameObject* connected = nullptr)
    {
        // The anchor is set before the connected body, so connecting happens with the final anchor
        // in place. A null connected object leaves the body joined to the world.
        T* joint = Add<T>(object);
        joint->SetAnchor(anchor);
        joint->SetConnectedBody(connected ? BodyOf(*connected) : nullptr);
        return joint;
    }

    static Kit::D6JointDesc D6Of(Zozez::Joint& joint)
    {
        // Nothing is checked for null here: the joint must have a live kit joint of the D6 kind,
        // which means a configurable or character joint on an active object with a body.
        Kit::D6JointDesc description;
        joint.GetKitJoint()->IsD6Joint()->SaveToDesc(description);
        return description;
    }

    // Times between successive upward zero crossings of a value sampled every step.
    template <class Sample> float MeasurePeriod(int steps, Sample sample)
    {
        // The value must swing around zero, and it needs at least two upward crossings within the
        // given steps. With fewer the result is -1, which fails a comparison with a positive
        // period.
        float previous = sample();
        float firstCrossing = -1.0F;
        float lastCrossing = -1.0F;
        int crossings = 0;
        for (int i = 1; i <= steps; ++i)
        {
            Step();
            const float value = sample();
            // Strictly below zero before and at or above zero now counts a sample of exactly zero
            // once. It also makes value - previous positive, so the division below cannot be by
            // zero.
            if (previous < 0.0F && value >= 0.0F)
            {
                // Linear interpolation finds the crossing between two samples. With previous = -1
                // and value = 3 at step 5, the crossing is at 5 - 3/4 = 4.25 steps.
                const float t = (static_cast<float>(i) - value / (value - previous)) * kTestStep;
                // A negative time can serve as "none yet" because a real crossing lies after time
                // zero: i is at least 1 and the subtracted fraction is below 1.
                if (firstCrossing < 0.0F)
                    firstCrossing = t;
                lastCrossing = t;
                ++crossings;
            }
            previous = value;
        }
        // n crossings enclose n - 1 full periods, so averaging over the whole span spreads the
        // sampling error across them.
        return crossings >= 2 ? (lastCrossing - firstCrossing) / static_cast<float>(crossings - 1) : -1.0F;
    }
};

// --- Building, breaking, life cycle ---

// Scene data can hold a joint whose game object lost its body.
TEST_F(JointTest, JointWithoutRigidbodyLogsAndBuildsNothing)
{
    Zozez::GameObject* holder = MakeObject("holder");
    Zozez::FixedJoint* joint = Add<Zozez::FixedJoint>(*holder); // the requirement brings a body
    Rigidbody* body = holder->QueryComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    DestroyObjectHighLevel(body, true);
    ASSERT_EQ(holder->QueryComponent<Rigidbody>(), nullptr);
    // The capture begins after the body is destroyed, so the single message counted below belongs
    // to the awake call.
    LogCapture log;
    // Awaking the joint by hand replays a load in which the body is absent. The joint must end
    // with no kit joint and leave none in the scene.
    joint->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_EQ(joint->GetKitJoint(), nullptr);
    EXPECT_EQ(MainScene().GetNbJoints(), 0u);
    EXPECT_EQ(log.Count("FixedJoint requires a Rigidbody"), 1) << log.Text();
}

TEST_F(JointTest, BreakThresholdsReachTheKitWithInfinityAsLargestFloat)
{
    Zozez::GameObject* bob = Bob(Vector3f(0.0F, 2.0F, 0.0F));
    Zozez::FixedJoint* joint = AddJoint<Zozez::FixedJoint>(*bob, Vector3f::zero);
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    // Both start at zero so that a call that wrote nothing could not pass for FLT_MAX.
    float force = 0.0F;
    float torque = 0.0F;
    joint->GetKitJoint()->GetBreakable(force, torque);
    EXPECT_EQ(force, FLT_MAX);
    EXPECT_EQ(torque, FLT_MAX);
    // Only the force is changed. The torque must still read FLT_MAX afterwards, which shows that
    // the two thresholds are passed on independently.
    joint->SetBreakForce(123.0F);
    joint->GetKitJoint()->GetBreakable(force, torque);
    EXPECT_EQ(force, 123.0F);
    EXPECT_EQ(torque, FLT_MAX);
}

// Three crates of mass 1 hang from the world in a chain of fixed joints: the top joint
// carries about 29.4 N. It holds below its break force and breaks above it; the broken
// joint reports its impulse, loses its component, and the joints below it survive.
TEST_F(JointTest, FixedChainBreaksPastItsBreakForceOnly)
{
    // At rest the joints carry about 29.4, 19.6 and 9.8 N from top to bottom. A threshold of 60 is
    // above all three, while 15 is below the top load and above the bottom one.
    struct Case
    {
        float breakForce;
        bool breaks;
    };
    for (const Case& c : {Case{60.0F, false}, Case{15.0F, true}})
    {
        SCOPED_TRACE(c.breakForce);
        Zozez::GameObject* crates[3];
        Zozez::FixedJoint* joints[3];
        int32_t jointIDs[3];
        for (int i = 0; i < 3; ++i)
        {
            // Centres lie at 10, 8.8 and 7.6, which leaves 0.2 m between the 1 m crates. The
            // anchor 0.6 above a centre is the middle of that gap, so neighbours do not touch and
            // the joints alone carry the load.
            crates[i] = MakeCrate(Vector3f(0.0F, 10.0F - 1.2F * static_cast<float>(i), 0.0F), Vector3f(1, 1, 1));
            Add<ContactRecorder>(*crates[i]);
            joints[i] =
                AddJoint<Zozez::FixedJoint>(*crates[i], Vector3f(0.0F, 0.6F, 0.0F), i == 0 ? nullptr : crates[i - 1]);
            joints[i]->SetBreakForce(c.breakForce);
            // A broken joint is destroyed, so its pointer must not be used afterwards. The
            // instance ID can still be looked up and gives null once the component is gone.
            jointIDs[i] = joints[i]->GetInstanceID();
            ASSERT_NE(joints[i]->GetKitJoint(), nullptr);
        }
        Step(50);
        if (!c.breaks)
        {
            for (int i = 0; i < 3; ++i)
                EXPECT_NE(Object::IDToPointer(jointIDs[i]), nullptr);
            EXPECT_TRUE(MessagesFor(*crates[0]).empty());
            EXPECT_NEAR(TransformOf(*crates[2]).GetPosition().y, 10.0F - 2.4F, 0.05F);
        }
        else
        {
            EXPECT_EQ(Object::IDToPointer(jointIDs[0]), nullptr);
            ASSERT_EQ(MessagesFor(*crates[0]), std::vector<std::string>{"OnJointBreak"});
            EXPECT_GT(ContactRecorder::Log()[0].jointBreakForce, c.breakForce);
            // Once the top joint breaks, the chain falls freely and the weight no longer pulls on
            // the joints below. The bottom one is checked by ID first, then through its pointer.
            EXPECT_NE(Object::IDToPointer(jointIDs[2]), nullptr);
            EXPECT_NE(joints[2]->GetKitJoint(), nullptr);
            // The top crate started at 10, so a height below 9 shows that it really came loose.
            EXPECT_LT(TransformOf(*crates[0]).GetPosition().y, 9.0F);
        }
        // The fixture is cycled by hand so that the second case starts in a fresh scene. The calls
        // stay balanced, because the framework's own final TearDown meets the SetUp made at the
        // end of the loop.
        TearDown();
        SetUp();
    }
}

TEST_F(JointTest, ConnectedBodyDyingIsNoticedAtTheNextBuild)
{
    Zozez::GameObject* a = Bob(Vector3f(0.0F, 2.0F, 0.0F));
    Zozez::GameObject* b = Bob(Vector3f(1.0F, 2.0F, 0.0F));
    Zozez::HingeJoint* joint = AddJoint<Zozez::HingeJoint>(*a, Vector3f::zero, b);
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    ASSERT_EQ(joint->GetConnectedBody(), BodyOf(*b));
    // The ID is taken while the body still exists, since it cannot be asked of a destroyed one.
    const int32_t bodyID = BodyOf(*b)->GetInstanceID();
    Forget(b);
    DestroyObjectHighLevel(b, true);
    // The joint keeps its reference, which no longer resolves; the kit let go of the actor.
    EXPECT_EQ(joint->GetConnectedBodyReference().GetInstanceID(), bodyID);
    EXPECT_EQ(joint->GetConnectedBody(), nullptr);
    KitJoint* unbound = joint->GetKitJoint();
    ASSERT_NE(unbound, nullptr);
    EXPECT_EQ(unbound->GetActor(1), nullptr);
    EXPECT_NE(unbound->GetState(), Kit::JointState::Simulating);
    // The scene has to survive being stepped while the unbound kit joint is still held by the
    // component.
    Step(2);
    // The next build joins the body to the world with a new kit joint.
    joint->Create();
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    EXPECT_EQ(joint->GetKitJoint()->GetState(), Kit::JointState::Simulating);
    EXPECT_EQ(joint->GetKitJoint()->GetActor(0), BodyOf(*a)->GetActor());
    EXPECT_EQ(joint->GetKitJoint()->GetActor(1), nullptr);
    // A count of one shows that the unbound kit joint was released and not left beside its
    // replacement.
    EXPECT_EQ(MainScene().GetNbJoints(), 1u);
}

TEST_F(JointTest, ResetPutsTheAnchorOnTopOfTheLocalBounds)
{
    Zozez::GameObject* a = Bob(Vector3f(0.0F, 2.0F, 0.0F));
    Zozez::HingeJoint* joint = AddJoint<Zozez::HingeJoint>(*a, Vector3f(1.0F, 1.0F, 1.0F));
    joint->SetAxis(Vector3f(0.0F, 0.0F, 1.0F));
    // These settings differ from what Reset is expected to restore, so the first pass of the loop
    // shows that it really changes them. The break force is the exception: it has to survive.
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetConnectedAnchor(Vector3f(4.0F, 5.0F, 6.0F));
    joint->SetBreakForce(10.0F);

    PhysicsMeshHooks& hooks = GetPhysicsMeshHooks();
    // The hook table is shared state, so the original entry is kept and put back at the end. The
    // loop uses EXPECT and not ASSERT, so a failed check cannot leave the test before the restore.
    const auto saved = hooks.calculateGameObjectLocalBounds;
    struct Case
    {
        // A plain function pointer is enough because the lambdas capture nothing, and it lets the
        // last case supply null for a hook that is not installed.
        bool (*bounds)(Zozez::GameObject&, AABB&);
        Vector3f anchor;
    };
    const Case cases[] = {
        {[](Zozez::GameObject&, AABB& out)
         {
             // The box has centre height 0.25 and half height 2, so its top is at 2.25. The
             // centre's x and z of 0.5 do not appear in the expected anchor.
             out = AABB(Vector3f(0.5F, 0.25F, 0.5F), Vector3f(1.0F, 2.0F, 3.0F));
             return true;
         },
         Vector3f(0.0F, 2.25F, 0.0F)},
        {[](Zozez::GameObject&, AABB& out)
         {
             // This hook writes bounds but reports failure. If they were used all the same, the
             // anchor height would be 9 + 1 = 10 and not 0.
             out = AABB(Vector3f(9.0F, 9.0F, 9.0F), Vector3f::one);
             return false;
         },
         Vector3f::zero},
        {nullptr, Vector3f::zero},
    };
    for (const Case& c : cases)
    {
        hooks.calculateGameObjectLocalBounds = c.bounds;
        // The anchor is set again for each case, otherwise a zero left by the previous case could
        // satisfy the next one.
        joint->SetAnchor(Vector3f(1.0F, 1.0F, 1.0F));
        joint->Reset();
        EXPECT_EQ(joint->GetAnchor(), c.anchor);
        EXPECT_EQ(joint->GetConnectedAnchor(), Vector3f::zero);
        EXPECT_TRUE(joint->GetAutoConfigureConnectedAnchor());
        EXPECT_EQ(joint->GetAxis(), Vector3f(1.0F, 0.0F, 0.0F));
        EXPECT_EQ(joint->GetBreakForce(), 10.0F);
        EXPECT_EQ(joint->GetConnectedBodyReference().GetInstanceID(), 0);
    }
    hooks.calculateGameObjectLocalBounds = saved;
}

TEST_F(JointTest, ChangingTheConnectedBodyReplacesTheKitJoint)
{
    Zozez::GameObject* a = Bob(Vector3f(0.0F, 2.0F, 0.0F));
    Zozez::GameObject* b = Bob(Vector3f(1.0F, 2.0F, 0.0F));
    Zozez::GameObject* c = Bob(Vector3f(-1.0F, 2.0F, 0.0F));
    Zozez::SpringJoint* joint = AddJoint<Zozez::SpringJoint>(*a, Vector3f::zero, b);
    KitJoint* first = joint->GetKitJoint();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetActor(1), BodyOf(*b)->GetActor());
    // The first kit joint may be gone after this call, so the checks below look at the current
    // joint's actors and do not touch the old pointer.
    joint->SetConnectedBody(BodyOf(*c));
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    EXPECT_EQ(joint->GetKitJoint()->GetActor(1), BodyOf(*c)->GetActor());
    // One joint in the scene means that the joint to the former body was removed when the new one
    // was made.
    EXPECT_EQ(MainScene().GetNbJoints(), 1u);
    // Reloading with the same actors keeps the kit joint.
    KitJoint* second = joint->GetKitJoint();
    joint->Create();
    EXPECT_EQ(joint->GetKitJoint(), second);
}

TEST_F(JointTest, OwnBodyAsConnectedBodyIsClearedByTheConsistencyCheck)
{
    Zozez::GameObject* a = Bob(Vector3f(0.0F, 2.0F, 0.0F));
    Zozez::FixedJoint* joint = Add<Zozez::FixedJoint>(*a);
    LogCapture log; // the kit refuses to join a body to itself
    // The refused connection leaves the component without a kit joint while the reference is still
    // stored. It takes the consistency check to reset that reference to 0.
    joint->SetConnectedBody(BodyOf(*a));
    EXPECT_EQ(joint->GetKitJoint(), nullptr);
    joint->CheckConsistency();
    EXPECT_EQ(joint->GetConnectedBodyReference().GetInstanceID(), 0);
}

TEST_F(JointTest, WorldJointTakesTheConnectedAnchorInWorldSpace)
{
    Zozez::GameObject* a = Bob(Vector3f(3.0F, 2.0F, 1.0F));
    Zozez::HingeJoint* joint = AddJoint<Zozez::HingeJoint>(*a, Vector3f(0.0F, 1.0F, 0.0F));
    // The body is not rotated, so the anchor's world point is (3, 2, 1) + (0, 1, 0) = (3, 3, 1).
    EXPECT_TRUE(CompareApproximately(joint->GetConnectedAnchor(), Vector3f(3.0F, 3.0F, 1.0F)));
    Kit::RevoluteJointDesc description;
    joint->GetKitJoint()->IsRevoluteJoint()->SaveToDesc(description);
    EXPECT_NEAR(description.localAnchor[0].y, 1.0F, 1e-5F);
    // The second side of the kit joint is the world, so its local anchor is the world point
    // itself, while the first side keeps the body-space anchor.
    EXPECT_NEAR(description.localAnchor[1].x, 3.0F, 1e-5F);
    EXPECT_NEAR(description.localAnchor[1].y, 3.0F, 1e-5F);
    // A zero anchor makes a degenerate cross product: the normal falls back to (0, 1, 0).
    joint->SetAnchor(Vector3f::zero);
    Vector3f anchor, axis, normal;
    joint->CalculateWorldFrame(anchor, axis, normal);
    EXPECT_TRUE(CompareApproximately(axis, Vector3f(1.0F, 0.0F, 0.0F)));
    EXPECT_TRUE(CompareApproximately(normal, Vector3f(0.0F, 1.0F, 0.0F))) << normal.x << " " << normal.y;
}

// A world hinge keeps the world point of its set-up when its body is moved afterwards (the
// level loader places prefabs after they woke); turning the automatic anchor on again takes
// the point where the body now is.
TEST_F(JointTest, MovedWorldHingeKeepsItsSetUpPointUntilReanchored)
{
    for (const bool reanchor : {false, true})
    {
        // The pin starts at the origin, 1 m to the left of the plank's centre.
        Zozez::HingeJoint* joint = Plank<Zozez::HingeJoint>(Vector3f(1.0F, 0.0F, 0.0F), false);
        Transform& plank = TransformOf(joint->GetGameObject());
        // No step runs between creation and this move, so the new plank leaves the starting place
        // before it can meet the one from the first pass.
        plank.SetPosition(Vector3f(11.0F, 5.0F, 0.0F));
        if (reanchor)
            joint->SetAutoConfigureConnectedAnchor(true);
        Step(60);
        // Turning the automatic anchor on takes the pin from the moved pose: (11, 5, 0) - (1, 0,
        // 0) = (10, 5, 0). Without it the solver has to pull the plank back until its centre is
        // again 1 m from the origin.
        const Vector3f pin = reanchor ? Vector3f(10.0F, 5.0F, 0.0F) : Vector3f::zero;
        EXPECT_TRUE(CompareApproximately(joint->GetConnectedAnchor(), pin, 1e-4F)) << reanchor;
        EXPECT_NEAR(Magnitude(plank.GetPosition() - pin), 1.0F, 0.05F) << reanchor;
    }
}

TEST_F(JointTest, AxisChangeOnAnInactiveObjectWaitsForActivation)
{
    Zozez::GameObject* a = Bob(Vector3f(0.0F, 2.0F, 0.0F));
    Zozez::HingeJoint* joint = AddJoint<Zozez::HingeJoint>(*a, Vector3f::zero);
    a->Deactivate(0);
    EXPECT_EQ(joint->GetKitJoint(), nullptr);
    // With the object inactive the setter can only store the axis. It must not build a kit joint,
    // and activation has to pick the stored value up.
    joint->SetAxis(Vector3f(0.0F, 0.0F, 1.0F));
    EXPECT_EQ(joint->GetKitJoint(), nullptr);
    a->Activate();
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    Kit::RevoluteJointDesc description;
    joint->GetKitJoint()->IsRevoluteJoint()->SaveToDesc(description);
    EXPECT_NEAR(description.localAxis[0].z, 1.0F, 1e-5F);
}

// --- What each joint hands to the kit ---

TEST_F(JointTest, HingeLimitsAreClampedOrderedAndConverted)
{
    JointLimits limits;
    // The pair is given in reverse. Each bounce must travel with its own angle, so after ordering
    // the low side is -10 degrees with 0.2 and the high side is 10 degrees with 0.1.
    limits.min = 10.0F;
    limits.minBounce = 0.1F;
    limits.max = -10.0F;
    limits.maxBounce = 0.2F;
    Kit::JointLimitPairDesc pair = Zozez::HingeJoint::ConvertLimits(limits);
    EXPECT_NEAR(pair.low.value, -10.0F * kPi / 180.0F, 1e-6F);
    EXPECT_FLOAT_EQ(pair.low.restitution, 0.2F);
    EXPECT_NEAR(pair.high.value, 10.0F * kPi / 180.0F, 1e-6F);
    EXPECT_FLOAT_EQ(pair.high.restitution, 0.1F);
    EXPECT_EQ(pair.low.hardness, 0.0F);

    LogCapture log;
    limits.min = -400.0F;
    // The lower value is clamped from -400 to -360 degrees, which is -2 pi. The message is counted
    // straight away, before the same limits are given to a real joint further down.
    pair = Zozez::HingeJoint::ConvertLimits(limits);
    EXPECT_EQ(log.Count("Joint limits for hinge joint out of bounds."), 1);
    EXPECT_NEAR(pair.low.value, -2.0F * kPi, 1e-5F);

    Zozez::GameObject* a = Bob(Vector3f(0.0F, 2.0F, 0.0F));
    Zozez::HingeJoint* joint = AddJoint<Zozez::HingeJoint>(*a, Vector3f::zero);
    JointMotor motor;
    motor.targetVelocity = 180.0F;
    motor.force = 5.0F;
    joint->SetMotor(motor);
    joint->SetLimits(limits);
    // Clamping touches only the converted copy, so the component still reports the -400 it was
    // given.
    EXPECT_EQ(joint->GetLimits().min, -400.0F);
    Kit::RevoluteJointDesc description;
    joint->GetKitJoint()->IsRevoluteJoint()->SaveToDesc(description);
    EXPECT_NEAR(description.motor.velTarget, kPi, 1e-5F);
    // Motor and limit values reach the kit even while both features are off. The flags alone
    // switch them on, which the next two setters do.
    EXPECT_EQ(description.flags, 0u);
    joint->SetUseMotor(true);
    joint->SetUseLimits(true);
    EXPECT_EQ(joint->GetKitJoint()->IsRevoluteJoint()->GetFlags(),
              Kit::kRevoluteMotorEnabled | Kit::kRevoluteLimitEnabled);
}

TEST_F(JointTest, SpringJointDistancesAreOrderedForTheKit)
{
    Zozez::GameObject* a = Bob(Vector3f(0.0F, 2.0F, 0.0F));
    Zozez::SpringJoint* joint = AddJoint<Zozez::SpringJoint>(*a, Vector3f::zero);
    Kit::DistanceJointDesc description;
    joint->GetKitJoint()->IsDistanceJoint()->SaveToDesc(description);
    EXPECT_EQ(description.minDistance, 0.0F);
    EXPECT_EQ(description.maxDistance, 0.5F);
    EXPECT_EQ(description.spring.spring, 2.0F);
    EXPECT_FLOAT_EQ(description.spring.damper, 0.2F);
    EXPECT_EQ(description.flags, 7u);
    // A minimum of 1 now exceeds the default maximum of 0.5. The kit receives the two in ascending
    // order, 0.5 and 1, while the component keeps its own minimum of 1.
    joint->SetMinDistance(1.0F);
    joint->GetKitJoint()->IsDistanceJoint()->SaveToDesc(description);
    EXPECT_EQ(description.minDistance, 0.5F);
    EXPECT_EQ(description.maxDistance, 1.0F);
    EXPECT_EQ(joint->GetMinDistance(), 1.0F);
}

TEST_F(JointTest, ConfigurableJointDescription)
{
    Zozez::GameObject* a = Bob(Vector3f(0.0F, 2.0F, 0.0F));
    Zozez::ConfigurableJoint* joint = AddJoint<Zozez::ConfigurableJoint>(*a, Vector3f::zero);
    // The low limit is deliberately above the high one. As with the hinge, the kit must get them
    // ordered, each with its own bounciness.
    SoftJointLimit low;
    low.limit = 30.0F;
    low.bounciness = 0.1F;
    SoftJointLimit high;
    high.limit = -30.0F;
    high.bounciness = 0.2F;
    joint->SetLowAngularXLimit(low);
    joint->SetHighAngularXLimit(high);
    joint->SetRotationDriveMode(1);
    Kit::D6JointDesc description = D6Of(*joint);
    EXPECT_NEAR(description.twistLimit.low.value, -30.0F * kPi / 180.0F, 1e-6F);
    EXPECT_FLOAT_EQ(description.twistLimit.low.restitution, 0.2F);
    EXPECT_NEAR(description.twistLimit.high.value, 30.0F * kPi / 180.0F, 1e-6F);
    EXPECT_FLOAT_EQ(description.twistLimit.high.restitution, 0.1F);
    // The expected value is 5 degrees in radians.
    EXPECT_NEAR(description.projectionAngle, 0.0872665F, 1e-6F);
    EXPECT_EQ(description.flags, Kit::kD6SlerpDrive);
    EXPECT_EQ(description.xMotion, Kit::D6Motion::Free);

    // A zero axis with the default secondary axis gives the frame (1, 0, 0), (0, 1, 0).
    joint->SetAxis(Vector3f::zero);
    description = D6Of(*joint);
    EXPECT_NEAR(description.localAxis[0].x, 1.0F, 1e-6F);
    EXPECT_NEAR(description.localNormal[0].y, 1.0F, 1e-6F);
}

TEST_F(JointTest, SwappedConfigurableJointPutsTheConnectedBodyFirstAndKeepsFrames)
{
    Zozez::GameObject* a = Bob(Vector3f(0.0F, 2.0F, 0.0F));
    Zozez::GameObject* b = Bob(Vector3f(2.0F, 2.0F, 0.0F));
    Zozez::ConfigurableJoint* joint = Add<Zozez::ConfigurableJoint>(*a);
    // The swap is chosen before the body is connected, so the joint between the two bodies is
    // built in swapped order from the start.
    joint->SetSwapBodies(true);
    joint->SetAnchor(Vector3f(1.0F, 0.0F, 0.0F));
    joint->SetConnectedBody(BodyOf(*b));
    Kit::D6JointDesc description = D6Of(*joint);
    EXPECT_EQ(description.actor[0], BodyOf(*b)->GetActor());
    EXPECT_EQ(description.actor[1], BodyOf(*a)->GetActor());
    // The anchor's world point is (0, 2, 0) + (1, 0, 0) = (1, 2, 0). Seen from the connected body
    // at x = 2 that is -1, and this body comes first after the swap.
    EXPECT_NEAR(description.localAnchor[0].x, -1.0F, 1e-5F);
    EXPECT_NEAR(description.localAnchor[1].x, 1.0F, 1e-5F);
    // A reload keeps the frames with their actors.
    joint->Create();
    description = D6Of(*joint);
    // If the reload exchanged the frames without their actors, the two signs would come out
    // reversed here.
    EXPECT_NEAR(description.localAnchor[0].x, -1.0F, 1e-5F);
    EXPECT_NEAR(description.localAnchor[1].x, 1.0F, 1e-5F);
}

TEST_F(JointTest, CharacterJointDefaultsAndConsistency)
{
    Zozez::GameObject* a = Bob(Vector3f(0.0F, 2.0F, 0.0F));
    Zozez::CharacterJoint* joint = AddJoint<Zozez::CharacterJoint>(*a, Vector3f::zero);
    Kit::D6JointDesc description = D6Of(*joint);
    EXPECT_EQ(description.xMotion, Kit::D6Motion::Locked);
    EXPECT_EQ(description.twistMotion, Kit::D6Motion::Limited);
    EXPECT_NEAR(description.twistLimit.low.value, -20.0F * kPi / 180.0F, 1e-6F);
    EXPECT_NEAR(description.twistLimit.high.value, 70.0F * kPi / 180.0F, 1e-6F);
    EXPECT_NEAR(description.swing1Limit.value, 40.0F * kPi / 180.0F, 1e-6F);
    EXPECT_EQ(description.swing2Limit.value, 0.0F);
    // The drive's spring, damping and force limit are handed on even though its type is 0.
    EXPECT_EQ(description.slerpDrive.driveType, 0u);
    EXPECT_EQ(description.slerpDrive.spring, 50.0F);
    EXPECT_EQ(description.slerpDrive.damping, 5.0F);
    EXPECT_EQ(description.slerpDrive.forceLimit, 20.0F);

    // A quaternion of four zeros has no length to normalise by and describes no rotation, so
    // identity has to take its place.
    joint->SetTargetRotation(Quaternionf(0.0F, 0.0F, 0.0F, 0.0F));
    EXPECT_TRUE(CompareApproximately(joint->GetTargetRotation(), Quaternionf::identity()));

    SoftJointLimit limit;
    limit.limit = 200.0F;
    joint->SetSwing1Limit(limit);
    limit.limit = -10.0F;
    joint->SetSwing2Limit(limit);
    // The check brings both swing limits into the range 0 to 180: 200 becomes 180 and -10 becomes
    // 0.
    joint->CheckConsistency();
    EXPECT_EQ(joint->GetSwing1Limit().limit, 180.0F);
    EXPECT_EQ(joint->GetSwing2Limit().limit, 0.0F);
}

// --- Dynamics ---

// A bob of mass 1 on a 2 m hinge swinging 10 degrees: T = 2 pi sqrt(I / (m g d)).
TEST_F(JointTest, HingePendulumPeriod)
{
    const float d = 2.0F;
    const float start = 10.0F * kPi / 180.0F;
    // The bob starts 10 degrees to the side of straight down, at about (0.347, -1.970). The anchor
    // below is the exact opposite of this offset, which puts the pivot at the origin.
    Zozez::GameObject* bob = Bob(Vector3f(d * std::sin(start), -d * std::cos(start), 0.0F));
    BodyOf(*bob)->SetMass(1.0F);
    Zozez::HingeJoint* joint = Add<Zozez::HingeJoint>(*bob);
    joint->SetAxis(Vector3f(0.0F, 0.0F, 1.0F));
    joint->SetAnchor(Vector3f(-d * std::sin(start), d * std::cos(start), 0.0F));
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    // This is the solid sphere's 2/5 m r² plus m d² for the distance to the pivot: 0.004 + 4 =
    // 4.004.
    const float inertia = 0.4F * 0.1F * 0.1F + d * d;
    // The last factor is the first correction for a swing that is not infinitely small. At 10
    // degrees it adds about 0.2 percent, and the period comes to roughly 2.84 s.
    const float expected = 2.0F * kPi * std::sqrt(inertia / (9.81F * d)) * (1.0F + start * start / 16.0F);
    // The bob starts at positive x, so its first upward crossing comes after three quarters of a
    // swing. The steps must therefore cover at least one and three quarter periods.
    const float period = MeasurePeriod(400, [&] { return TransformOf(*bob).GetPosition().x; });
    EXPECT_NEAR(period, expected, 0.03F * expected);
    // The hinge counts its angle from the pose in which it was set up, so the start angle is
    // subtracted from the measured one. Absolute values leave the sign convention out of the
    // check.
    EXPECT_NEAR(std::fabs(joint->GetAngle()),
                std::fabs(std::atan2(TransformOf(*bob).GetPosition().x, -TransformOf(*bob).GetPosition().y) - start) *
                    180.0F / kPi,
                0.5F);
}

// Planks hinged at one end: limits stop the fall, the motor turns at its speed, the
// spring holds its target angle.
TEST_F(JointTest, HingeLimitsMotorAndSpring)
{
    {
        // The three planks stay in the same scene. Pins 5 m apart in height keep the 2 m planks
        // from touching each other.
        Zozez::HingeJoint* joint = Plank<Zozez::HingeJoint>(Vector3f(1.0F, 0.0F, 0.0F));
        JointLimits limits;
        limits.min = -30.0F;
        limits.max = 30.0F;
        joint->SetLimits(limits);
        joint->SetUseLimits(true);
        float largest = 0.0F;
        for (int i = 0; i < 100; ++i)
        {
            Step();
            largest = std::max(largest, std::fabs(joint->GetAngle()));
        }
        // The largest angle may pass the limit by 3 degrees, which allows for a soft stop. The
        // next check then wants the plank resting at one of the two limits.
        EXPECT_LT(largest, 33.0F);
        EXPECT_NEAR(std::fabs(joint->GetAngle()), 30.0F, 3.0F);
    }
    {
        Zozez::HingeJoint* joint = Plank<Zozez::HingeJoint>(Vector3f(1.0F, 5.0F, 0.0F), false);
        JointMotor motor;
        motor.targetVelocity = 90.0F;
        motor.force = 100.0F;
        joint->SetMotor(motor);
        joint->SetUseMotor(true);
        // The first steps let the motor reach its speed. Only the angle gained over the following
        // ten is compared with 90 degrees per second.
        Step(20);
        const float before = joint->GetAngle();
        Step(10);
        EXPECT_NEAR(joint->GetAngle() - before, 90.0F * 10.0F * kTestStep, 1.0F);
    }
    {
        // Gravity is off because the plank's weight would pull it away from the spring's target
        // angle.
        Zozez::HingeJoint* joint = Plank<Zozez::HingeJoint>(Vector3f(1.0F, -5.0F, 0.0F), false);
        JointSpring spring;
        spring.spring = 50.0F;
        spring.damper = 10.0F;
        spring.targetPosition = 45.0F;
        joint->SetSpring(spring);
        joint->SetUseSpring(true);
        Step(300);
        EXPECT_NEAR(joint->GetAngle(), 45.0F, 2.0F);
    }
}

// A body on a zero-length spring of stiffness 100 oscillates with T = 2 pi sqrt(m / k);
// hung under gravity past a 2 m maximum it rests at 2 + m g / k.
TEST_F(JointTest, SpringJointOscillationAndRestLength)
{
    {
        Zozez::GameObject* bob = Bob(Vector3f(1.0F, 5.0F, 0.0F), false);
        Zozez::SpringJoint* joint = Add<Zozez::SpringJoint>(*bob);
        // The automatic anchor has to be off, otherwise the world point set by hand could be
        // replaced by one taken from the body's pose.
        joint->SetAutoConfigureConnectedAnchor(false);
        joint->SetConnectedAnchor(Vector3f(0.0F, 5.0F, 0.0F));
        // With the default maximum of 0.5 the spring would be slack near the anchor and the
        // formula would not hold. At zero it pulls over the whole path, so the motion is harmonic.
        joint->SetMaxDistance(0.0F);
        joint->SetSpring(100.0F);
        joint->SetDamper(0.0F);
        joint->Create();
        // This gives about 0.63 s. The anchor is at x = 0, so the sampled x crosses zero at the
        // rest point, as the measuring helper needs.
        const float expected = 2.0F * kPi * std::sqrt(1.0F / 100.0F);
        const float period = MeasurePeriod(200, [&] { return TransformOf(*bob).GetPosition().x; });
        EXPECT_NEAR(period, expected, 0.05F * expected);
    }
    {
        // The bob begins exactly 2 m below its anchor, where the spring is just about to act. It
        // then sinks a further 9.81 / 100, about 0.098 m, and the damper lets it settle there.
        Zozez::GameObject* bob = Bob(Vector3f(0.0F, 1.0F, 0.0F));
        Zozez::SpringJoint* joint = Add<Zozez::SpringJoint>(*bob);
        joint->SetAutoConfigureConnectedAnchor(false);
        joint->SetConnectedAnchor(Vector3f(0.0F, 3.0F, 0.0F));
        joint->SetMaxDistance(2.0F);
        joint->SetSpring(100.0F);
        joint->SetDamper(5.0F);
        joint->Create();
        Step(300);
        EXPECT_NEAR(3.0F - TransformOf(*bob).GetPosition().y, 2.0F + 9.81F / 100.0F, 0.05F);
    }
}

TEST_F(JointTest, ConfigurableJointLimitAndDrive)
{
    // A swing limit of 30 degrees stops a plank dropped from horizontal.
    {
        Zozez::ConfigurableJoint* joint = Plank<Zozez::ConfigurableJoint>(Vector3f(1.0F, 0.0F, 0.0F));
        Transform& plank = TransformOf(joint->GetGameObject());
        // The plank helper chose z as the axis. Turning the joint's x along the plank makes its z
        // the horizontal line across it, so the fall is a swing about the limited z.
        joint->SetAxis(Vector3f(1.0F, 0.0F, 0.0F));
        joint->SetXMotion(Zozez::kJointMotionLocked);
        joint->SetYMotion(Zozez::kJointMotionLocked);
        joint->SetZMotion(Zozez::kJointMotionLocked);
        joint->SetAngularXMotion(Zozez::kJointMotionLocked);
        joint->SetAngularYMotion(Zozez::kJointMotionLocked);
        SoftJointLimit limit;
        limit.limit = 30.0F;
        joint->SetAngularZLimit(limit);
        joint->SetAngularZMotion(Zozez::kJointMotionLimited);
        float largest = 0.0F;
        for (int i = 0; i < 100; ++i)
        {
            Step();
            const Vector3f p = plank.GetPosition();
            // The pin is at the origin, so this is the angle below horizontal, positive while the
            // plank falls.
            largest = std::max(largest, std::atan2(-p.y, p.x) * 180.0F / kPi);
        }
        EXPECT_LT(largest, 33.0F);
        // The lower bound rules out a plank that never fell, which would pass the upper bound
        // alone.
        EXPECT_GT(largest, 25.0F);
    }
    // A position drive along x pulls the body to its target.
    {
        Zozez::GameObject* bob = Bob(Vector3f(0.0F, 5.0F, 0.0F), false);
        Zozez::ConfigurableJoint* joint = AddJoint<Zozez::ConfigurableJoint>(*bob, Vector3f::zero);
        joint->SetYMotion(Zozez::kJointMotionLocked);
        joint->SetZMotion(Zozez::kJointMotionLocked);
        JointDrive drive;
        drive.mode = static_cast<int32_t>(Kit::kDrivePosition);
        drive.positionSpring = 100.0F;
        // For a mass of 1 on a spring of 100, 2 sqrt(100) = 20 is critical damping, so the body
        // reaches the target without swinging past it.
        drive.positionDamper = 20.0F;
        joint->SetXDrive(drive);
        joint->SetTargetPosition(Vector3f(0.5F, 0.0F, 0.0F));
        Step(200);
        const Vector3f p = TransformOf(*bob).GetPosition();
        // Only the distance is checked, not the side on which the target lies. The locked y must
        // keep its height meanwhile.
        EXPECT_NEAR(std::fabs(p.x), 0.5F, 0.05F);
        EXPECT_NEAR(p.y, 5.0F, 0.01F);
    }
}

// Fifty crates in five chains of ten, held by configurable joints with break forces,
// dropped onto the ground: nothing turns to NaN and nothing gains energy.
TEST_F(JointTest, FiftyJointedPartsFallWithoutExploding)
{
    MakeGround();
    std::vector<Zozez::GameObject*> parts;
    const float startHeight = 3.0F;
    for (int chain = 0; chain < 5; ++chain)
        for (int i = 0; i < 10; ++i)
        {
            // A spacing of 1.05 leaves 0.05 m between neighbours, and the anchor at -0.525 is the
            // middle of that gap. Chains are 1.5 m apart and 1 m wide, so they start clear of each
            // other.
            Zozez::GameObject* part =
                MakeCrate(Vector3f(1.05F * static_cast<float>(i), startHeight, 1.5F * static_cast<float>(chain)),
                          Vector3f(1.0F, 0.5F, 1.0F));
            // The first crate of a chain gets no joint. Otherwise it would be tied to the last
            // crate of the chain before, which is what parts.back() holds at that moment.
            if (i > 0)
            {
                Zozez::ConfigurableJoint* joint =
                    AddJoint<Zozez::ConfigurableJoint>(*part, Vector3f(-0.525F, 0.0F, 0.0F), parts.back());
                joint->SetXMotion(Zozez::kJointMotionLocked);
                joint->SetYMotion(Zozez::kJointMotionLocked);
                joint->SetZMotion(Zozez::kJointMotionLocked);
                joint->SetBreakForce(2000.0F);
                joint->SetBreakTorque(2000.0F);
            }
            // The crate is appended only after its joint is made, so that parts.back() above is
            // the previous crate and not the crate itself.
            parts.push_back(part);
        }
    // Fifty unit masses at 3 m hold 1471.5 J relative to height zero. Falling can release no more
    // than this, so a larger kinetic energy would have to come from the solver.
    const float potential = 50.0F * 9.81F * startHeight;
    for (int i = 0; i < 250; ++i)
    {
        Step();
        float kinetic = 0.0F;
        for (Zozez::GameObject* part : parts)
        {
            const Vector3f p = TransformOf(*part).GetPosition();
            const Vector3f v = BodyOf(*part)->GetVelocity();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "step " << i;
            ASSERT_LT(p.y, startHeight + 0.5F);
            // Mass is 1, so it drops out of the formula. Spin is left out of the sum, which
            // therefore covers only the linear part.
            kinetic += 0.5F * SqrMagnitude(v);
        }
        ASSERT_LT(kinetic, potential) << "step " << i;
    }
    // A crate lying flat has its centre at half its 0.5 m height. The tolerance of 0.3 leaves room
    // for crates that end up tilted.
    for (Zozez::GameObject* part : parts)
        EXPECT_NEAR(TransformOf(*part).GetPosition().y, 0.25F, 0.3F);
}
} // namespace
