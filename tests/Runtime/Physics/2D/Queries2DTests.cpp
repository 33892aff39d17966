// 2D queries: line and ray casts ordered by fraction, the 3D-ray intersection ordered by
// depth, point overlaps, and their filters (layers, depth range, triggers).
#include "Runtime/Physics/2D/BoxCollider2D.h"
#include "Runtime/Physics/2D/EdgeCollider2D.h"
#include "Runtime/Physics/2D/Physics2DManager.h"
#include "Runtime/Physics/2D/Physics2DSettings.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "tests/Runtime/Physics/2D/Physics2DTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// All 32 bits set, so layer 31, which uses the sign bit, is included.
constexpr int32_t kAllLayers = -1;

Physics2DManager& Queries()
{
    return *GetPhysics2DManager();
}

// The default size of 2 puts the faces 1 away from the position, and the expected distances in
// these tests rest on that: a box at x = 5 is met at x = 4. The z of the position is the depth
// that the queries filter and sort by.
BoxCollider2D* MakeBox(Scene2D& scene, const char* name, const Vector3f& position, float size = 2.0F)
{
    auto* go = scene.Make(name, position);
    return scene.Add<BoxCollider2D>(go, [size](BoxCollider2D& b) { b.SetSize(Vector2f(size, size)); });
}
} // namespace

TEST(Queries2D, RayStartingInsideAColliderReportsItFirstWhenAsked)
{
    Scene2D scene;
    auto* inside = MakeBox(scene, "inside", Vector3f());
    auto* ahead = MakeBox(scene, "ahead", Vector3f(5.0F, 0.0F, 0.0F));
    std::vector<RaycastHit2D> hits;
    // The direction has length 2 but the results are those of a unit direction: the face at x = 4
    // is reported at distance 4 and fraction 4 / 10 = 0.4.
    ASSERT_EQ(Queries().RaycastAll(Vector2f(), Vector2f(2.0F, 0.0F), 10.0F, kAllLayers, -kInfinity, kInfinity, hits), 2);
    EXPECT_EQ(hits[0].collider, inside);
    EXPECT_EQ(hits[0].fraction, 0.0F);
    EXPECT_EQ(hits[0].distance, 0.0F);
    // There is no surface crossing at the start point, so the normal is simply the reverse of the
    // ray direction.
    EXPECT_EQ(hits[0].normal, Vector2f(-1.0F, 0.0F));
    EXPECT_EQ(hits[1].collider, ahead);
    EXPECT_NEAR(hits[1].fraction, 0.4F, 1e-5F);
    EXPECT_NEAR(hits[1].distance, 4.0F, 1e-4F);
    EXPECT_NEAR(hits[1].point.x, 4.0F, 1e-4F);

    Settings2D().SetRaycastsStartInColliders(false);
    // The vector still holds the two hits from before. Finding the other box at index 0 shows that
    // a query replaces the old contents.
    ASSERT_EQ(Queries().RaycastAll(Vector2f(), Vector2f(1.0F, 0.0F), 10.0F, kAllLayers, -kInfinity, kInfinity, hits), 1);
    EXPECT_EQ(hits[0].collider, ahead);
}

// The line y = 0 crosses the outline at x = 4 and x = 2. The farther segment comes first in the
// point list, so reporting the first one found would give 0.4 and not the expected 2 / 10 = 0.2.
TEST(Queries2D, ColliderCrossedTwiceIsReportedOnceAtItsNearestCrossing)
{
    Scene2D scene;
    auto* go = scene.Make("zigzag");
    auto* edge = scene.Add<EdgeCollider2D>(go);
    const Vector2f points[] = {{4, -1}, {4, 1}, {2, 1}, {2, -1}};
    edge->SetPoints(points, 4);
    std::vector<RaycastHit2D> hits;
    ASSERT_EQ(Queries().Linecast(Vector2f(0.0F, 0.0F), Vector2f(10.0F, 0.0F), kAllLayers, -kInfinity, kInfinity, hits), 1);
    EXPECT_NEAR(hits[0].fraction, 0.2F, 1e-5F);
}

// A fraction of an infinite length has no meaning, so the distance stands in for it. The near face
// of the box at y = 50 is at 49, and the direction of length 3 must not turn that into 49 / 3.
TEST(Queries2D, InfiniteRayReportsFractionsEqualToDistances)
{
    Scene2D scene;
    MakeBox(scene, "far", Vector3f(0.0F, 50.0F, 0.0F));
    std::vector<RaycastHit2D> hits;
    ASSERT_EQ(Queries().RaycastAll(Vector2f(), Vector2f(0.0F, 3.0F), kInfinity, kAllLayers, -kInfinity, kInfinity, hits), 1);
    EXPECT_NEAR(hits[0].fraction, 49.0F, 1e-2F);
    EXPECT_NEAR(hits[0].distance, 49.0F, 1e-3F);
    RaycastHit2D single[1];
    EXPECT_EQ(Queries().RaycastNonAlloc(Vector2f(), Vector2f(0.0F, 1.0F), kInfinity, kAllLayers, -kInfinity, kInfinity,
                                        single, 1), 1);
    EXPECT_NEAR(single[0].distance, 49.0F, 1e-3F);
}

TEST(Queries2D, FiltersByDepthLayerAndTrigger)
{
    Scene2D scene;
    auto* atFive = MakeBox(scene, "z5", Vector3f(3.0F, 0.0F, 5.0F));
    auto* atSix = MakeBox(scene, "z6", Vector3f(6.0F, 0.0F, 6.0F));
    auto* trigger = MakeBox(scene, "trigger", Vector3f(9.0F, 0.0F, 0.0F));
    trigger->SetIsTrigger(true);
    auto* layer31 = MakeBox(scene, "layer31", Vector3f(12.0F, 0.0F, 0.0F));
    // Layer 31 is the top bit of the mask, where signed arithmetic on the mask would go wrong.
    layer31->GetGameObjectPtr()->SetLayer(31);
    std::vector<RaycastHit2D> hits;
    // The boxes stand at x = 3, 6, 9 and 12 along the line, so hits sorted by fraction come back
    // in the order in which they were made.
    auto cast = [&](int32_t mask, float minDepth, float maxDepth) {
        Queries().Linecast(Vector2f(0.0F, 0.0F), Vector2f(20.0F, 0.0F), mask, minDepth, maxDepth, hits);
        std::vector<Collider2D*> colliders;
        for (const RaycastHit2D& hit : hits)
            colliders.push_back(hit.collider);
        return colliders;
    };
    // A swapped range is the same range, its bounds included.
    EXPECT_EQ(cast(kAllLayers, 5.0F, -5.0F), (std::vector<Collider2D*>{atFive, trigger, layer31}));
    EXPECT_EQ(cast(kAllLayers, -kInfinity, kInfinity), (std::vector<Collider2D*>{atFive, atSix, trigger, layer31}));
    // Only bit 31 is set here, and the next mask is its exact complement, so the two results
    // together make up the full list.
    EXPECT_EQ(cast(static_cast<int32_t>(0x80000000u), -kInfinity, kInfinity), (std::vector<Collider2D*>{layer31}));
    EXPECT_EQ(cast(0x7FFFFFFF, -kInfinity, kInfinity), (std::vector<Collider2D*>{atFive, atSix, trigger}));
    Settings2D().SetRaycastsHitTriggers(false);
    EXPECT_EQ(cast(kAllLayers, -kInfinity, kInfinity), (std::vector<Collider2D*>{atFive, atSix, layer31}));
    std::vector<Collider2D*> overlaps;
    // The point is the centre of the trigger and outside the other boxes, so a count of 0 shows
    // that the ray cast setting governs point overlaps too.
    EXPECT_EQ(Queries().OverlapPoint(Vector2f(9.0F, 0.0F), kAllLayers, -kInfinity, kInfinity, overlaps), 0);
}

TEST(Queries2D, CameraRayMeetsTheNearestLayerFirstAndReportsDistances)
{
    Scene2D scene;
    auto* front = MakeBox(scene, "front", Vector3f(0.0F, 0.0F, 0.0F));
    auto* back = MakeBox(scene, "back", Vector3f(0.5F, 0.0F, 2.0F));
    std::vector<RaycastHit2D> hits;
    // Slightly slanted so the segment cast in the plane has length.
    const Ray2DQuery forwards{Vector3f(-0.1F, 0.0F, -10.0F), Vector3f(0.02F, 0.0F, 1.0F)};
    // The ray gains 0.02 in x per unit of z. It meets z = 0 at x = -0.1 + 10 * 0.02 = 0.1 and z =
    // 2 at x = 0.14, both inside their boxes. The direction has length 1.0002, which gives the
    // distance 10 * 1.0002 = 10.002.
    ASSERT_EQ(Queries().GetRayIntersection(forwards, 100.0F, kAllLayers, hits), 2);
    EXPECT_EQ(hits[0].collider, front);
    EXPECT_EQ(hits[1].collider, back);
    // The distance along the ray to the plane z = 0, and the fraction of the 100 cast.
    EXPECT_NEAR(hits[0].distance, 10.002F, 1e-3F);
    EXPECT_NEAR(hits[0].fraction, 0.10002F, 1e-5F);
    EXPECT_NEAR(hits[0].point.x, 0.1F, 1e-4F);

    const Ray2DQuery backwards{Vector3f(-0.1F, 0.0F, 10.0F), Vector3f(0.02F, 0.0F, -1.0F)};
    // From z = 10 downwards the plane z = 2 comes first, after 8 * 1.0002 = 8.0016, so the order
    // follows the ray and not the z value.
    ASSERT_EQ(Queries().GetRayIntersection(backwards, kInfinity, kAllLayers, hits), 2);
    EXPECT_EQ(hits[0].collider, back);
    EXPECT_NEAR(hits[0].distance, 8.0016F, 1e-3F);
    // With an infinite length the fraction is the distance itself, so the two are compared
    // exactly.
    EXPECT_EQ(hits[0].distance, hits[0].fraction);

    RaycastHit2D none[1];
    // The same ray hits two boxes, but a capacity of 0 leaves room for none and the count returned
    // is what was stored.
    EXPECT_EQ(Queries().GetRayIntersectionNonAlloc(forwards, 100.0F, kAllLayers, none, 0), 0);
    // This ray runs within the plane z = 0 and crosses no depth, so it reports nothing although
    // the front box lies in its path.
    const Ray2DQuery flat{Vector3f(-5.0F, 0.0F, 0.0F), Vector3f(1.0F, 0.0F, 0.0F)};
    EXPECT_EQ(Queries().GetRayIntersection(flat, 100.0F, kAllLayers, hits), 0);
}

TEST(Queries2D, OverlapPointListsContainingCollidersByDepth)
{
    Scene2D scene;
    auto* deep = MakeBox(scene, "deep", Vector3f(0.0F, 0.0F, 3.0F));
    auto* shallow = MakeBox(scene, "shallow", Vector3f(0.5F, 0.0F, -1.0F));
    MakeBox(scene, "elsewhere", Vector3f(10.0F, 0.0F, 0.0F));
    std::vector<Collider2D*> found;
    ASSERT_EQ(Queries().OverlapPoint(Vector2f(0.2F, 0.0F), kAllLayers, -kInfinity, kInfinity, found), 2);
    // Sorted by rising z, -1 before 3, which is the reverse of the order in which the boxes were
    // made.
    EXPECT_EQ(found, (std::vector<Collider2D*>{shallow, deep}));
}
