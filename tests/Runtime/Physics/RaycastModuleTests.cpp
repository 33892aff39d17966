// The raycast module other engine systems use: batches of segments and single rays, and the
// raycast collider's swept capsule.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Runtime/Physics/PhysXRaycast.h"
#include "Runtime/Utilities/IRaycast.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Utilities/ModuleInterfaces.h"

namespace
{
using RaycastModuleTest = PhysicsTest;

TEST_F(RaycastModuleTest, BatchReportsTheClosestSolidHitPerSegmentInOrder)
{
    IRaycast* raycast = GetIRaycast();
    ASSERT_NE(raycast, nullptr);
    Zozez::GameObject* nearBox = MakeCrate(Vector3f(2.0F, 0.0F, 0.0F));
    // Kinematic keeps the box in place while it still counts as a body, which the static-only
    // batch relies on.
    nearBox->QueryComponent<Rigidbody>()->SetIsKinematic(true);
    Zozez::GameObject* farBox = MakeObject("far", Vector3f(5.0F, 0.0F, 0.0F));
    Add<BoxCollider>(*farBox);
    Zozez::GameObject* zone = MakeObject("zone", Vector3f(0.0F, 5.0F, 0.0F));
    Add<BoxCollider>(*zone)->SetIsTrigger(true);

    // The leading numbers differ from the array positions on purpose of the checks: a hit's index
    // is the position, so segment 8 is reported as index 1.
    const RaycastSegment segments[] = {
        {7, Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F)},   // degenerate
        {8, Vector3f(0.0F, 0.0F, 0.0F), Vector3f(10.0F, 0.0F, 0.0F)},  // both boxes
        {9, Vector3f(-2.0F, 5.0F, 0.0F), Vector3f(2.0F, 5.0F, 0.0F)},  // only the trigger
        {10, Vector3f(10.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F)}, // both, from the far side
    };
    RaycastBatchHit hits[4];
    // The return value counts the hits, which are packed at the front of the array in segment
    // order. The degenerate segment and the one that crosses just the trigger leave no entry, so 2
    // of 4 remain.
    ASSERT_EQ(raycast->BatchIntersect(segments, 4, hits, 0xFFFFFFFFu, false), 2);
    EXPECT_EQ(hits[0].index, 1);
    // The near box is centred at x = 2 and is entered at 1.5. The last segment comes from x = 10
    // and meets the far box first, at 5.5.
    EXPECT_NEAR(hits[0].point.x, 1.5F, 1e-3F);
    EXPECT_NEAR(hits[0].normal.x, -1.0F, 1e-3F);
    EXPECT_EQ(hits[0].colliderInstanceID, nearBox->QueryComponent<Collider>()->GetInstanceID());
    EXPECT_EQ(hits[0].rigidbodyInstanceID, nearBox->QueryComponent<Rigidbody>()->GetInstanceID());
    EXPECT_EQ(hits[1].index, 3);
    EXPECT_NEAR(hits[1].point.x, 5.5F, 1e-3F);
    // A static collider stands for its own body.
    EXPECT_EQ(hits[1].rigidbodyInstanceID, farBox->QueryComponent<Collider>()->GetInstanceID());

    // Static only: the kinematic body's box is not a candidate.
    ASSERT_EQ(raycast->BatchIntersect(segments + 1, 1, hits, 0xFFFFFFFFu, true), 1);
    // With the kinematic box left out, the same segment reaches the far box, whose near face is at
    // 5 - 0.5.
    EXPECT_NEAR(hits[0].point.x, 4.5F, 1e-3F);
    // Counted from the pointer passed in, so segments + 1 makes this position 0.
    EXPECT_EQ(hits[0].index, 0);

    RaycastModuleHit single;
    ASSERT_TRUE(
        raycast->Raycast({Vector3f(0.0F, 0.0F, 0.0F), Vector3f(1.0F, 0.0F, 0.0F)}, 100.0F, 0xFFFFFFFFu, single));
    EXPECT_NEAR(single.point.x, 1.5F, 1e-3F);
    EXPECT_EQ(single.rigidbodyInstanceID, nearBox->QueryComponent<Rigidbody>()->GetInstanceID());
    // Nothing stands on the negative x side, so the ray finds no hit.
    EXPECT_FALSE(
        raycast->Raycast({Vector3f(0.0F, 0.0F, 0.0F), Vector3f(-1.0F, 0.0F, 0.0F)}, 100.0F, 0xFFFFFFFFu, single));
}

// A batch tests at most 256 shapes: of 300 boxes, each crossed by a segment of its own, only
// 256 are hit.
TEST_F(RaycastModuleTest, BatchTestsAtMostItsCandidateCount)
{
    constexpr int kBoxes = 300;
    std::vector<RaycastSegment> segments;
    for (int i = 0; i < kBoxes; ++i)
    {
        // Unit boxes 2 apart leave gaps of 1, so each vertical segment crosses its own box and no
        // other.
        const float x = 2.0F * static_cast<float>(i);
        Add<BoxCollider>(*MakeObject("post", Vector3f(x, 0.0F, 0.0F)));
        segments.push_back({uint32_t(i), Vector3f(x, 3.0F, 0.0F), Vector3f(x, -3.0F, 0.0F)});
    }
    // Has room for one hit per segment, although fewer are expected. The test checks how many are
    // hit, not which ones.
    std::vector<RaycastBatchHit> hits(kBoxes);
    EXPECT_EQ(GetIRaycast()->BatchIntersect(segments.data(), kBoxes, hits.data(), 0xFFFFFFFFu, false),
              PhysXRaycast::kMaxCandidates);
}

TEST_F(RaycastModuleTest, RaycastColliderHeightFollowsTheScaleAndTriggerWidensIt)
{
    struct Case
    {
        Vector3f scale;
        float height;
    };
    // The height is the length of 1.5 times the absolute y scale: both 2 and -2 give 3. A scale of
    // 0 would give no height at all, so the minimum of 1e-5 takes over.
    for (const Case& c : {Case{Vector3f(1.0F, 2.0F, 1.0F), 3.0F}, Case{Vector3f(1.0F, 0.0F, 1.0F), 1e-5F},
                          Case{Vector3f(1.0F, -2.0F, 1.0F), 3.0F}})
    {
        Zozez::GameObject* object = MakeObject("feeler");
        TransformOf(*object).SetLocalScale(c.scale);
        RaycastCollider* collider = Add<RaycastCollider>(*object);
        collider->SetLength(1.5F);
        // Stops the test before the shape is dereferenced below.
        ASSERT_NE(collider->GetShape(), nullptr);
        EXPECT_FLOAT_EQ(collider->GetShape()->GetHeight(), c.height) << c.scale.y;
        EXPECT_FLOAT_EQ(collider->GetShape()->GetRadius(), 1e-5F);
    }
    Zozez::GameObject* object = MakeObject("trigger");
    RaycastCollider* collider = Add<RaycastCollider>(*object);
    collider->SetIsTrigger(true);
    ASSERT_NE(collider->GetShape(), nullptr);
    // As a trigger the capsule gets a radius of 0.05 in place of the 1e-5 seen above.
    EXPECT_FLOAT_EQ(collider->GetShape()->GetRadius(), 0.05F);
}

// The capsule hangs below the centre: a body carrying one rests on it above the ground.
TEST_F(RaycastModuleTest, RaycastColliderHoldsItsBodyAboveTheGround)
{
    MakeGround();
    Zozez::GameObject* object = MakeObject("hover", Vector3f(0.0F, 2.0F, 0.0F));
    Rigidbody* body = Add<Rigidbody>(*object);
    // On so thin a capsule the body could tip over, and its height would then say nothing about
    // the length.
    body->SetConstraints(0x70); // no rotation
    RaycastCollider* collider = Add<RaycastCollider>(*object);
    collider->SetLength(1.0F);
    ASSERT_EQ(collider->GetRigidbody(), body);
    // 150 steps are 3 s, time to drop from y = 2 and settle.
    Step(150);
    const float y = TransformOf(*object).GetPosition().y;
    // A length of 1 below the centre suggests a rest near y = 1, and the limits are loose around
    // that. Lower would mean the body sank through, higher that it never came down.
    EXPECT_GT(y, 0.4F);
    EXPECT_LT(y, 1.2F);
}
} // namespace
