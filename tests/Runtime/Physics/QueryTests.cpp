// Scene queries through the manager: rays, all hits, the capsule sweep, sphere overlaps
// with their exact test, layer masks, and ignored collider pairs.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "tests/support/LogCapture.h"

#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class QueryTest : public PhysicsTest
{
protected:
    // A static box of the default size, which the distances expected below show to be one unit per
    // side: centred at z = 5, its near face is at 4.5.
    Collider* Wall(const Vector3f& position, int layer = 0)
    {
        Zozez::GameObject* wall = MakeObject("wall", position);
        wall->SetLayer(static_cast<uint32_t>(layer));
        return Add<BoxCollider>(*wall);
    }
};

TEST_F(QueryTest, RaycastFindsTheClosestColliderInTheMask)
{
    Collider* near = Wall(Vector3f(0.0F, 0.0F, 5.0F), 1);
    Collider* far = Wall(Vector3f(0.0F, 0.0F, 10.0F), 2);
    RaycastHit hit;
    ASSERT_TRUE(Manager().Raycast(Vector3f::zero, Vector3f::zAxis, kInfinity, hit, 0xFFFFFFFFu));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 4.5F, 1e-4F);
    // The normal points back against the ray, out of the face that was hit.
    EXPECT_TRUE(CompareApproximately(hit.normal, Vector3f(0.0F, 0.0F, -1.0F), 1e-4F));

    // Bit n of the mask stands for layer n, so this ray passes through the near wall on layer 1
    // and reports the one on layer 2.
    ASSERT_TRUE(Manager().Raycast(Vector3f::zero, Vector3f::zAxis, kInfinity, hit, 1u << 2));
    EXPECT_EQ(hit.collider, far);
    // A length of 4 ends before the face at 4.5. The ray after it is long enough, but its mask
    // names layer 3, where no wall stands.
    EXPECT_FALSE(Manager().Raycast(Vector3f::zero, Vector3f::zAxis, 4.0F, hit, 0xFFFFFFFFu));
    EXPECT_FALSE(Manager().Raycast(Vector3f::zero, Vector3f::zAxis, kInfinity, hit, 1u << 3));
}

TEST_F(QueryTest, InfiniteRayReachesFarAway)
{
    // A million units away, so an infinite length that was cut to some smaller limit would miss
    // it.
    Collider* far = Wall(Vector3f(0.0F, 0.0F, 1.0e6F));
    RaycastHit hit;
    ASSERT_TRUE(Manager().Raycast(Vector3f::zero, Vector3f::zAxis, kInfinity, hit, 0xFFFFFFFFu));
    EXPECT_EQ(hit.collider, far);
}

TEST_F(QueryTest, RaycastAllReturnsOnlyTheLatestHits)
{
    Wall(Vector3f(0.0F, 0.0F, 5.0F));
    Wall(Vector3f(0.0F, 0.0F, 10.0F));
    Collider* side = Wall(Vector3f(5.0F, 0.0F, 0.0F));
    EXPECT_EQ(Manager().RaycastAll(Vector3f::zero, Vector3f::zAxis, 100.0F, 0xFFFFFFFFu).size(), 2u);
    // Runs along x and meets the side wall alone. A size of 3 would mean that the two hits of the
    // previous call were carried over.
    const std::vector<RaycastHit>& hits = Manager().RaycastAll(Vector3f::zero, Vector3f::xAxis, 100.0F, 0xFFFFFFFFu);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, side);
}

TEST_F(QueryTest, TriggersAreHitUnlessTheManagerSaysOtherwise)
{
    Collider* zone = Wall(Vector3f(0.0F, 0.0F, 5.0F));
    zone->SetIsTrigger(true);
    RaycastHit hit;
    EXPECT_TRUE(Manager().Raycast(Vector3f::zero, Vector3f::zAxis, 100.0F, hit, 0xFFFFFFFFu));
    Manager().SetRaycastsHitTriggers(false);
    // The collider is a trigger already, but it is set again after the manager's flag changes, so
    // the test makes no statement about a flag change alone. The fixture's TearDown turns the flag
    // back on.
    zone->SetIsTrigger(true);
    EXPECT_FALSE(Manager().Raycast(Vector3f::zero, Vector3f::zAxis, 100.0F, hit, 0xFFFFFFFFu));
}

TEST_F(QueryTest, CapsuleCastGivesTheDistanceAlongTheSweep)
{
    Collider* wall = Wall(Vector3f(0.0F, 0.0F, 10.0F));
    RaycastHit hit;
    ASSERT_TRUE(Manager().CapsuleCast(Vector3f(0.0F, -0.5F, 0.0F), Vector3f(0.0F, 0.5F, 0.0F), 0.5F, Vector3f::zAxis,
                                      kInfinity, hit, 0xFFFFFFFFu));
    EXPECT_EQ(hit.collider, wall);
    // The distance is what the capsule travels, not where it touches: its front starts at z = 0.5
    // and the wall's face is at 9.5, which leaves 9. The sweep of 8 below therefore falls short.
    EXPECT_NEAR(hit.distance, 9.0F, 0.01F);
    EXPECT_EQ(hit.barycentricCoordinate, Vector2f(0.0F, 0.0F));
    EXPECT_FALSE(Manager().CapsuleCast(Vector3f(0.0F, -0.5F, 0.0F), Vector3f(0.0F, 0.5F, 0.0F), 0.5F, Vector3f::zAxis,
                                       8.0F, hit, 0xFFFFFFFFu));
}

// A box turned 45 degrees: the sphere is inside the box's bounds but misses the box itself.
TEST_F(QueryTest, OverlapSphereKeepsOnlyExactOverlaps)
{
    Zozez::GameObject* diamond =
        MakeObject("diamond", Vector3f::zero, AxisAngleToQuaternion(Vector3f::yAxis, 0.785398F));
    Collider* box = Add<BoxCollider>(*diamond);
    // The turned box reaches 0.707 along x and z, so 0.62 lies within its bounds. Along the
    // diagonal, though, the point is 0.877 from the centre and the face only 0.5, a gap wider than
    // the radius of 0.1.
    const Vector3f corner(0.62F, 0.0F, 0.62F);
    EXPECT_TRUE(Manager().OverlapSphere(corner, 0.1F, 0xFFFFFFFFu).empty());
    EXPECT_FALSE(Manager().CheckSphere(corner, 0.1F, 0xFFFFFFFFu));
    const std::vector<Collider*>& hits = Manager().OverlapSphere(Vector3f(0.5F, 0.0F, 0.0F), 0.1F, 0xFFFFFFFFu);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], box);
    EXPECT_TRUE(Manager().CheckSphere(Vector3f(0.5F, 0.0F, 0.0F), 0.1F, 0xFFFFFFFFu));
    // Same sphere as in the hit above, but the box is on layer 0 and the mask holds just layer 4.
    EXPECT_FALSE(Manager().CheckSphere(Vector3f(0.5F, 0.0F, 0.0F), 0.1F, 1u << 4));
}

TEST_F(QueryTest, IgnoreCollisionNeedsBothShapes)
{
    Zozez::GameObject* ground = MakeGround();
    Zozez::GameObject* ball = MakeBall(Vector3f(0.0F, 2.0F, 0.0F));
    Collider* groundCollider = ground->QueryComponent<Collider>();
    Collider* ballCollider = ball->QueryComponent<Collider>();

    ballCollider->SetEnabled(false);
    {
        LogCapture capture;
        // With one collider disabled the call logs the message and has no effect, which the
        // landing below confirms.
        Manager().IgnoreCollision(*groundCollider, *ballCollider, true);
        EXPECT_TRUE(capture.Contains(
            "Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision"));
    }
    ballCollider->SetEnabled(true);
    Step(60);
    // The ball rests with its centre one radius above the ground's top at y = 0, so the pair still
    // collides.
    EXPECT_NEAR(TransformOf(*ball).GetPosition().y, 0.5F, 0.05F);

    Manager().IgnoreCollision(*groundCollider, *ballCollider, true);
    // The ball may have fallen asleep at rest, and a sleeping body would stay in place although
    // nothing holds it any more.
    ball->QueryComponent<Rigidbody>()->WakeUp();
    Step(60);
    // The ground ends at y = -1, so a centre below that has passed right through it.
    EXPECT_LT(TransformOf(*ball).GetPosition().y, -1.0F);
}
} // namespace
