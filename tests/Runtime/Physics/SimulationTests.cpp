// The simulation seen through the engine's components: analytic free fall, friction on a
// slope, bounce height, the layer matrix, and the order of contact messages.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "tests/platform/physicskit/KitFixture.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kGravity = 9.81F;
constexpr float kDegToRad = 0.017453292F;

class SimulationTest : public PhysicsTest
{
};

TEST_F(SimulationTest, FreeFallFollowsHalfGTSquared)
{
    Zozez::GameObject* ball = MakeBall(Vector3f(0.0F, 100.0F, 0.0F));
    const int steps = 50;
    Step(steps);
    const float t = steps * kTestStep;
    const float drop = 100.0F - TransformOf(*ball).GetPosition().y;
    // The step integrates velocity first, which adds at most g * dt * t / 2 to the drop.
    const float tolerance = kGravity * kTestStep * t * 0.5F + 1e-3F;
    EXPECT_NEAR(drop, 0.5F * kGravity * t * t, tolerance);
    EXPECT_NEAR(ball->QueryComponent<Rigidbody>()->GetVelocity().y, -kGravity * t, 1e-3F);
}

struct SlopeCase
{
    float degrees;
    bool slides;
};

class SlopeTest : public PhysicsTest, public testing::WithParamInterface<SlopeCase>
{
};

// Friction 0.6 on both sides (average 0.6): the friction angle is atan(0.6), about 31 degrees.
TEST_P(SlopeTest, BoxStaysBelowTheFrictionAngleAndSlidesAbove)
{
    const float angle = GetParam().degrees * kDegToRad;
    const Quaternionf tilt = AxisAngleToQuaternion(Vector3f::zAxis, angle);
    const Vector3f normal = RotateVectorByQuat(tilt, Vector3f::yAxis);
    Zozez::GameObject* slope = MakeObject("slope", normal * -0.5F, tilt);
    Add<BoxCollider>(*slope)->SetSize(Vector3f(40.0F, 1.0F, 40.0F));
    Zozez::GameObject* crate = MakeObject("crate", normal * 0.5F, tilt);
    Add<Rigidbody>(*crate);
    Add<BoxCollider>(*crate);
    const Vector3f start = TransformOf(*crate).GetPosition();

    Step(100);
    const float moved = Magnitude(TransformOf(*crate).GetPosition() - start);
    if (GetParam().slides)
    {
        // a = g (sin - 0.6 cos); two seconds cover a * 2 m; allow a loss of half.
        const float expected = kGravity * (std::sin(angle) - 0.6F * std::cos(angle)) * 2.0F;
        EXPECT_GT(moved, expected * 0.5F);
    }
    else
    {
        EXPECT_LT(moved, 0.05F);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, SlopeTest,
                         testing::Values(SlopeCase{10.0F, false}, SlopeCase{25.0F, false}, SlopeCase{40.0F, true},
                                         SlopeCase{55.0F, true}));

// A pile of crates through the whole engine path; the hash of the transforms is the same run
// to run and in debug and optimised builds. It changes only with the physics, the kit or the
// Bullet package, and then is updated on purpose.
TEST_F(SimulationTest, RepeatedRunsGiveBitIdenticalTransforms)
{
    const auto run = [this] {
        MakeGround();
        std::vector<Zozez::GameObject*> crates;
        for (const KitTest::Vec3& p : KitTest::PilePositions(60))
            crates.push_back(MakeCrate(Vector3f(p.x, p.y, p.z)));
        Step(150);
        uint64_t hash = 1469598103934665603ull;
        for (Zozez::GameObject* crate : crates)
        {
            Vector3f position;
            Quaternionf rotation;
            TransformOf(*crate).GetPositionAndRotation(position, rotation);
            const float values[7] = {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w};
            hash = KitTest::HashFloats(hash, values, 7);
        }
        m_Objects.DestroyAll();
        Manager().RecreateScene();
        return hash;
    };
    const uint64_t first = run();
    EXPECT_EQ(first, run());
    EXPECT_EQ(first, 0x7d3d74f4e9197ea1ull) << std::hex << first;
}

// A ball dropped onto the ground comes back up to e^2 times its drop height.
TEST_F(SimulationTest, RestitutionBouncesToTheExpectedHeight)
{
    const float bounce = 0.8F;
    const float drop = 5.0F;
    PhysicMaterial* material = MakeMaterial(0.0F, bounce);
    Zozez::GameObject* ground = MakeGround();
    ground->QueryComponent<Collider>()->SetMaterial(material);
    Zozez::GameObject* ball = MakeBall(Vector3f(0.0F, drop + 0.5F, 0.0F));
    ball->QueryComponent<Collider>()->SetMaterial(material);

    bool bounced = false;
    float peak = 0.0F;
    for (int i = 0; i < 200; ++i)
    {
        Step();
        const float velocity = ball->QueryComponent<Rigidbody>()->GetVelocity().y;
        const float height = TransformOf(*ball).GetPosition().y - 0.5F;
        if (velocity > 0.0F)
            bounced = true;
        if (bounced)
        {
            peak = std::max(peak, height);
            if (velocity < 0.0F)
                break;
        }
    }
    ASSERT_TRUE(bounced);
    // Within 10 %: the contact and the step both take a little energy.
    EXPECT_NEAR(peak, bounce * bounce * drop, 0.1F * bounce * bounce * drop);
}

TEST_F(SimulationTest, LayerMatrixIsAppliedSymmetrically)
{
    // Only row 3 loses bit 5; row 5 still says it collides with 3.
    std::vector<uint32_t> matrix = Manager().GetLayerCollisionMatrix();
    matrix[3] &= ~(1u << 5);
    Manager().SetLayerCollisionMatrix(matrix);
    EXPECT_FALSE(Manager().GetLayerCollision(5, 3));

    struct Drop
    {
        int groundLayer;
        int ballLayer;
        bool collides;
    };
    const Drop drops[] = {{5, 3, false}, {3, 5, false}, {4, 3, true}};
    std::vector<Zozez::GameObject*> balls;
    float x = 0.0F;
    for (const Drop& d : drops)
    {
        Zozez::GameObject* ground = MakeObject("pad", Vector3f(x, -0.5F, 0.0F));
        ground->SetLayer(static_cast<uint32_t>(d.groundLayer));
        Add<BoxCollider>(*ground)->SetSize(Vector3f(4.0F, 1.0F, 4.0F));
        balls.push_back(MakeBall(Vector3f(x, 1.0F, 0.0F), 0.5F, d.ballLayer));
        x += 10.0F;
    }
    Step(60);
    for (size_t i = 0; i < balls.size(); ++i)
    {
        const float y = TransformOf(*balls[i]).GetPosition().y;
        if (drops[i].collides)
            EXPECT_NEAR(y, 0.5F, 0.05F) << "drop " << i;
        else
            EXPECT_LT(y, -2.0F) << "drop " << i;
    }
}

// Contact messages come as enter, then stay while touching, then exit, to both sides,
// with the roles swapped for the static side.
TEST_F(SimulationTest, ContactMessagesArriveAsEnterStayExitInOrder)
{
    Zozez::GameObject* ground = MakeGround();
    Add<ContactRecorder>(*ground);
    Zozez::GameObject* ball = MakeBall(Vector3f(0.0F, 0.6F, 0.0F));
    ContactRecorder* recorder = Add<ContactRecorder>(*ball);
    ASSERT_EQ(recorder->messageMask & 1u, 1u);
    Rigidbody* body = ball->QueryComponent<Rigidbody>();

    Step(20);
    body->SetPosition(Vector3f(0.0F, 10.0F, 0.0F));
    body->SetVelocity(Vector3f::zero);
    Step(2);

    for (Zozez::GameObject* receiver : {ball, ground})
    {
        const std::vector<std::string> names = MessagesFor(*receiver);
        ASSERT_GE(names.size(), 3u) << receiver->GetName();
        EXPECT_EQ(names.front(), "OnCollisionEnter");
        EXPECT_EQ(names.back(), "OnCollisionExit");
        for (size_t i = 1; i + 1 < names.size(); ++i)
            EXPECT_EQ(names[i], "OnCollisionStay") << i;
        EXPECT_EQ(std::count(names.begin(), names.end(), "OnCollisionEnter"), 1);
    }

    // The first enter of each side: the other body and the mirrored normals.
    const RecordedMessage* ballEnter = nullptr;
    const RecordedMessage* groundEnter = nullptr;
    for (const RecordedMessage& m : ContactRecorder::Log())
    {
        if (m.message != "OnCollisionEnter")
            continue;
        if (m.receiver == ball->GetInstanceID() && !ballEnter)
            ballEnter = &m;
        if (m.receiver == ground->GetInstanceID() && !groundEnter)
            groundEnter = &m;
    }
    ASSERT_TRUE(ballEnter && groundEnter);
    EXPECT_EQ(ballEnter->collision.otherRigidbody, nullptr);
    EXPECT_EQ(ballEnter->collision.otherCollider, ground->QueryComponent<Collider>());
    EXPECT_EQ(groundEnter->collision.otherRigidbody, body);
    EXPECT_EQ(groundEnter->collision.otherCollider, ball->QueryComponent<Collider>());
    EXPECT_TRUE(CompareApproximately(ballEnter->collision.relativeVelocity, -groundEnter->collision.relativeVelocity));
    ASSERT_FALSE(ballEnter->collision.contacts.empty());
    ASSERT_EQ(ballEnter->collision.contacts.size(), groundEnter->collision.contacts.size());
    EXPECT_GT(ballEnter->collision.contacts[0].normal.y, 0.9F);
    EXPECT_LT(groundEnter->collision.contacts[0].normal.y, -0.9F);
    EXPECT_EQ(ballEnter->collision.contacts[0].thisCollider, ball->QueryComponent<Collider>());
    EXPECT_EQ(groundEnter->collision.contacts[0].thisCollider, ground->QueryComponent<Collider>());
}

// The impact speed a collision reports is the speed before the solver stopped the body:
// a ball dropped from h reaches the ground at sqrt(2 g h), not at the rest speed after it.
TEST_F(SimulationTest, CollisionEnterReportsTheSpeedAtImpact)
{
    struct DropCase
    {
        float height;
        float x;
    };
    const DropCase drops[] = {{0.5F, 0.0F}, {2.25F, 10.0F}, {5.0F, 20.0F}};
    std::vector<Zozez::GameObject*> balls;
    for (const DropCase& d : drops)
    {
        Zozez::GameObject* pad = MakeObject("pad", Vector3f(d.x, -0.5F, 0.0F));
        Add<BoxCollider>(*pad)->SetSize(Vector3f(4.0F, 1.0F, 4.0F));
        balls.push_back(MakeBall(Vector3f(d.x, 0.5F + d.height, 0.0F)));
        Add<ContactRecorder>(*balls.back());
    }
    Step(80);
    for (size_t i = 0; i < balls.size(); ++i)
    {
        const RecordedMessage* enter = nullptr;
        for (const RecordedMessage& m : ContactRecorder::Log())
            if (m.message == "OnCollisionEnter" && m.receiver == balls[i]->GetInstanceID() && enter == nullptr)
                enter = &m;
        ASSERT_NE(enter, nullptr) << "drop " << i;
        const float expected = std::sqrt(2.0F * kGravity * drops[i].height);
        // Contact is found within one step of touching: one step's gain of speed either way.
        EXPECT_NEAR(Magnitude(enter->collision.relativeVelocity), expected, 1.5F * kGravity * kTestStep)
            << "drop from " << drops[i].height;
        EXPECT_NEAR(std::fabs(enter->collision.relativeVelocity.y), expected, 1.5F * kGravity * kTestStep);
    }
}

// Without interest in "OnCollisionStay" only the start and end of touch are reported.
TEST_F(SimulationTest, StayIsReportedOnlyWhenAScriptWantsIt)
{
    MakeGround();
    Zozez::GameObject* ball = MakeBall(Vector3f(0.0F, 0.6F, 0.0F));
    ContactRecorder* recorder = Add<ContactRecorder>(*ball);
    recorder->messageMask = 2;
    ball->RefreshMessageMask();
    Step(20);
    EXPECT_EQ(MessagesFor(*ball), std::vector<std::string>{"OnCollisionEnter"});
}

TEST_F(SimulationTest, SwitchingFromKinematicKeepsThePoseAndThenSimulates)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f(1.0F, 5.0F, 2.0F));
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    body->SetIsKinematic(true);
    Step(10);
    EXPECT_TRUE(CompareApproximately(TransformOf(*crate).GetPosition(), Vector3f(1.0F, 5.0F, 2.0F)));
    body->SetIsKinematic(false);
    EXPECT_TRUE(CompareApproximately(body->GetPosition(), Vector3f(1.0F, 5.0F, 2.0F)));
    Step(10);
    EXPECT_LT(TransformOf(*crate).GetPosition().y, 4.9F);
    EXPECT_FLOAT_EQ(TransformOf(*crate).GetPosition().y, body->GetPosition().y);
}

// A kinematic body moved through its transform keeps that pose; moved through the body it
// is written back again.
TEST_F(SimulationTest, KinematicBodyFollowsItsTransform)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f::zero);
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    body->SetIsKinematic(true);
    TransformOf(*crate).SetPosition(Vector3f(3.0F, 0.0F, 0.0F));
    EXPECT_TRUE(body->IsDrivenByTransform());
    Step(3);
    EXPECT_TRUE(CompareApproximately(TransformOf(*crate).GetPosition(), Vector3f(3.0F, 0.0F, 0.0F)));
    EXPECT_TRUE(CompareApproximately(body->GetPosition(), Vector3f(3.0F, 0.0F, 0.0F), 1e-4F));

    body->SetPosition(Vector3f(0.0F, 2.0F, 0.0F));
    EXPECT_FALSE(body->IsDrivenByTransform());
    Step();
    EXPECT_TRUE(CompareApproximately(TransformOf(*crate).GetPosition(), Vector3f(0.0F, 2.0F, 0.0F), 1e-4F));
}
} // namespace
