// The rope part with real physics: its link springs and tension curve as tables; a rope
// between two links spawns eight segments welded to its ends and holds a hanging end within
// its length; a touch cuts it at the nearest segment (never below 2 or above n - 2), the
// controls at segment 4, once; an overstretched link snaps it.

#include "tests/game/core/parts/PartTestSupport.h"

#include "game/core/parts/LinkParts.h"
#include "game/core/parts/RopePart.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"

#include <cmath>
#include <vector>

namespace RopeTests
{
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

class RopeTest : public PartFamilyTest
{
protected:
    void SetUp() override
    {
        PartFamilyTest::SetUp();
        // The segment prefab: a small ball that collides with nothing, far from the scene.
        m_Segment = Make("segment");
        m_Segment->get_transform()->set_position(Vector3(0.0F, -1000.0F, 0.0F));
        m_Segment->AddComponent<ZozezEngine::Rigidbody>()->set_mass(0.1F);
        m_Segment->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.1F);
        m_Segment->set_layer(ContraptionTests::kPlayLayer);
    }
    RopePart* Rope()
    {
        auto* rope = Family<RopePart>(30, 1);
        // Its coil look, as the prefab has it.
        GameObject* look = Make("Look");
        look->AddComponent<ZozezEngine::MeshRenderer>();
        look->get_transform()->set_parent(rope->get_transform());
        rope->connectionSides = ContraptionPart::kSidesNone;
        rope->customJointSide = ContraptionPart::kSidesRightLeft;
        rope->segmentPrefab = m_Segment;
        rope->touchRadius = 0.5F;
        return rope;
    }
    // Links at x - 1 and x + 1 with the rope between them; the left link sits under a
    // central part.
    Contraption* Rigged(Vector3 at)
    {
        Contraption* built = MakeContraption("rigged");
        built->get_transform()->set_position(at);
        built->PlacePart(-1, 1, Part(10), false);
        built->PlacePart(-1, 0, MakePart<LinkPart>(39, 1), false);
        built->PlacePart(0, 0, Rope(), false);
        built->PlacePart(1, 0, MakePart<LinkPart>(39, 1), false);
        Contraption* run = Run(built);
        run->get_CentralPart()->get_Body()->set_isKinematic(true);
        return run;
    }
    static Vector3 SegmentAt(RopePart* rope, int32_t i)
    {
        return rope->get_Segments()->Get(i)->get_transform()->get_position();
    }

    GameObject* m_Segment = nullptr;
};

TEST_F(RopeTest, LinkSpringsAndTensionFollowTheirCurves)
{
    const float links[][2] = {
        {0.45F, 0.0F},                        // slack between 0.4 and 0.5
        {0.5F, 0.0F},                         //
        {0.3F, -5.0F},                        // pushed apart: (0.3 - 0.4) x 50
        {0.75F, std::pow(0.25F, 0.75F) * 70}, // stretched by less than 1: e^0.75
        {1.5F, 70.0F},                        // by 1: e^2 = 1
        {3.0F, 140.0F},                       // capped at 2
    };
    for (const auto& c : links)
        EXPECT_NEAR(c[1], RopePart::LinkForce(c[0]), 1e-4F) << c[0];

    const float rest = 8 * 0.5F * 1.18F; // 4.72
    const float tensions[][2] = {{rest, 0.0F}, {rest * 1.2F, 0.2F}, {rest * 5.0F, 0.4F}};
    for (const auto& c : tensions)
        EXPECT_NEAR(c[1], RopePart::TensionFor(c[0], rest), 1e-3F) << c[0];

    const float pulls[][3] = {{0.4F, 0.0F, 300.0F}, {0.2F, 0.1F, 150.0F}, {0.2F, 0.3F, 105.0F}, {0.0F, 0.0F, 0.0F}};
    for (const auto& c : pulls)
        EXPECT_NEAR(c[2], RopePart::PullFor(c[0], c[1]), 1e-3F) << c[0] << " after " << c[1];
}

TEST_F(RopeTest, ARopeBetweenTwoLinksHoldsTheHangingEndWithinItsLength)
{
    Contraption* run = Rigged(Vector3(0.0F, 20.0F, 0.0F));
    auto* rope = At<RopePart>(run, 0, 0);
    ContraptionPart* left = run->FindPartAt(-1, 0);
    ContraptionPart* right = run->FindPartAt(1, 0);
    ASSERT_NE(nullptr, rope);
    EXPECT_EQ(left, rope->get_EndA());
    EXPECT_EQ(right, rope->get_EndB());
    ASSERT_EQ(8, rope->get_Segments()->Count());
    auto* weldA = left->get_gameObject()->GetComponent<ZozezEngine::FixedJoint>();
    auto* weldB = right->get_gameObject()->GetComponent<ZozezEngine::FixedJoint>();
    ASSERT_NE(nullptr, weldA);
    ASSERT_NE(nullptr, weldB);
    EXPECT_EQ(rope->FirstSegment()->GetComponent<ZozezEngine::Rigidbody>(), weldA->get_connectedBody());
    EXPECT_EQ(rope->LastSegment()->GetComponent<ZozezEngine::Rigidbody>(), weldB->get_connectedBody());
    // Each link is 0.5 along its own zigzag direction.
    for (int32_t i = 1; i < 7; ++i)
        EXPECT_NEAR(0.5F, Vector3::Distance(SegmentAt(rope, i - 1), SegmentAt(rope, i)), 1e-3F) << i;
    EXPECT_EQ(1, AttachCount(run, 30, 0));

    Frames(100, 0.02);
    const Vector3 top = left->get_transform()->get_position();
    const Vector3 hanging = right->get_transform()->get_position();
    EXPECT_LT(hanging.y, top.y - 1.0F) << "the free end fell";
    EXPECT_LT(Vector3::Distance(top, hanging), 6.0F) << "and hangs on the rope";
    EXPECT_FALSE(rope->get_IsCut());
    // The run draws the rope's line instead of the coil.
    ASSERT_NE(nullptr, rope->get_Line());
    EXPECT_TRUE(rope->get_Line()->get_enabled());
    auto* coil = rope->get_transform()->GetChild(0)->GetComponent<ZozezEngine::MeshRenderer>();
    ASSERT_NE(nullptr, coil);
    EXPECT_FALSE(coil->get_enabled());
}

// The rope's own body is kinematic at its build cell: its box must not become a copy that
// holds the contraption there, so a rope's end drives away with the rest.
TEST_F(RopeTest, TheRopesOwnBoxNeitherCopiesNorHoldsItsEnds)
{
    Contraption* built = MakeContraption("towed");
    built->get_transform()->set_position(Vector3(0.0F, 20.0F, 0.0F));
    built->PlacePart(-1, 1, Part(10), false);
    built->PlacePart(-1, 0, MakePart<LinkPart>(39, 1), false);
    built->PlacePart(0, 0, Rope(), false);
    Contraption* run = Run(built);
    auto* rope = At<RopePart>(run, 0, 0);
    ASSERT_NE(nullptr, rope);
    // Copies of the segments' balls ride on the segments; none sits on the rope's own body.
    if (rope->get_ColliderCopies() != nullptr)
    {
        for (ZozezEngine::Transform* copy : *rope->get_ColliderCopies())
            EXPECT_NE(rope->get_transform(), copy->get_parent());
    }

    // Pushed to the right through the rope's cell, the link and its central part keep going.
    ContraptionPart* link = run->FindPartAt(-1, 0);
    run->get_CentralPart()->get_Body()->set_useGravity(false);
    link->get_Body()->set_useGravity(false);
    const float startX = link->get_transform()->get_position().x;
    for (int32_t i = 0; i < 50; ++i)
    {
        link->get_Body()->AddForce(Vector3(40.0F, 0.0F, 0.0F), ZozezEngine::ForceMode::Force);
        Frames(1, 0.02);
    }
    EXPECT_GT(link->get_transform()->get_position().x, startX + 2.0F) << "past the rope's build cell";
}

TEST_F(RopeTest, ATouchCutsAtTheNearestSegmentAndTheControlsAtFourOnce)
{
    Contraption* run = Rigged(Vector3(0.0F, 20.0F, 0.0F));
    auto* rope = At<RopePart>(run, 0, 0);
    EXPECT_EQ(-1, rope->FindNearestSegment(SegmentAt(rope, 3) + Vector3(0.0F, 3.0F, 0.0F))) << "too far";
    EXPECT_FALSE(rope->IsHitAt(SegmentAt(rope, 3) + Vector3(0.0F, 3.0F, 0.0F)));
    const int32_t clamped[][2] = {{0, 2}, {1, 2}, {3, 3}, {7, 6}};
    for (const auto& c : clamped)
    {
        Vector3 at = SegmentAt(rope, c[0]);
        EXPECT_EQ(c[1], rope->FindNearestSegment(Vector3(at.x, at.y, 0.0F))) << c[0];
    }

    const Vector3 touch = SegmentAt(rope, 7);
    rope->ActivateAt(Vector3(touch.x, touch.y, 0.0F));
    EXPECT_TRUE(rope->get_IsCut());
    EXPECT_EQ(6, rope->get_CutIndex());
    EXPECT_EQ(0, AttachCount(run, 30, 0));
    rope->Activate();
    EXPECT_EQ(6, rope->get_CutIndex()) << "a second cut does nothing";
    EXPECT_EQ(0, AttachCount(run, 30, 0));
    ASSERT_NE(nullptr, rope->get_SecondLine());
    EXPECT_EQ(rope->get_transform(), rope->get_SecondLine()->get_transform()->get_parent());

    Contraption* other = Rigged(Vector3(20.0F, 20.0F, 0.0F));
    auto* second = At<RopePart>(other, 0, 0);
    other->ActivateParts(30, 0);
    EXPECT_TRUE(second->get_IsCut());
    EXPECT_EQ(4, second->get_CutIndex());
}

TEST_F(RopeTest, ARopeLinksTheGroupsAtItsEndsUntilItIsCut)
{
    Contraption* run = Rigged(Vector3(0.0F, 20.0F, 0.0F));
    auto* rope = At<RopePart>(run, 0, 0);
    ContraptionPart* central = run->get_CentralPart();
    ContraptionPart* far = run->FindPartAt(1, 0);
    ASSERT_NE(nullptr, far);
    const int32_t home = central->get_GroupIndex();
    const int32_t away = far->get_GroupIndex();
    ASSERT_NE(home, away) << "the rope joins no groups";
    auto linked = [run]
    {
        std::vector<int32_t> groups;
        for (int32_t i = 0; i < run->linkedGroups->Count(); ++i)
            groups.push_back(run->linkedGroups->Get(i));
        return groups;
    };
    EXPECT_EQ((std::vector<int32_t>{home, away}), linked());
    EXPECT_TRUE(run->IsLinkedToCentral(far, nullptr));
    EXPECT_TRUE(run->AreGroupsLinked(far, central));

    rope->Activate();
    ASSERT_TRUE(rope->get_IsCut());
    run->UpdateLinkedGroups();
    EXPECT_EQ((std::vector<int32_t>{home}), linked());
    EXPECT_FALSE(run->IsLinkedToCentral(far, nullptr));
    EXPECT_FALSE(run->AreGroupsLinked(far, central));
    EXPECT_TRUE(run->IsLinkedToCentral(central, nullptr));
}

TEST_F(RopeTest, AnOverstretchedLinkSnapsTheRope)
{
    Contraption* run = Rigged(Vector3(0.0F, 20.0F, 0.0F));
    auto* rope = At<RopePart>(run, 0, 0);
    Frames(1, 0.02);
    ASSERT_FALSE(rope->get_IsCut());
    // An inner link of more than 1.25.
    ZozezEngine::Rigidbody* body = rope->get_Segments()->Get(4)->GetComponent<ZozezEngine::Rigidbody>();
    body->set_position(body->get_position() + Vector3(0.0F, 3.0F, 0.0F));
    Frames(1, 0.02);
    EXPECT_TRUE(rope->get_IsCut());
    EXPECT_EQ(4, rope->get_CutIndex());
    EXPECT_EQ(0, AttachCount(run, 30, 0));
}
} // namespace RopeTests
