// The rope part with real physics: its link springs, segment damping, tension curve and end pull on chains laid
// out at chosen gaps; a rope between two links spawns eight segments welded to its ends and
// holds a hanging end within its length; a touch cuts it at the nearest segment (never below
// 2 or above n - 2), the controls at segment 4, once; an overstretched link snaps it; the
// line it draws through its segments, in two pieces after a cut and on from a rope before it;
// a rope beside a rope continues it only at the same rotation; its ends are the links and
// detachers beside it along its side; turning and orienting a rope in the build grid.

#include "tests/game/FieldOf.h"
#include "tests/game/core/parts/PartTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "game/core/parts/LinkParts.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/ReleaseParts.h"
#include "game/core/parts/RopePart.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Renderer.h"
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
    RopePart* LaidOut(const std::vector<float>& gaps);
    float SpeedUnderSeventy();
    static Vector3 SegmentAt(RopePart* rope, int32_t i)
    {
        return rope->get_Segments()->Get(i)->get_transform()->get_position();
    }

    // The points the line was last given.
    static std::vector<Vector3f> Drawn(ZozezEngine::LineRenderer* line)
    {
        return ScriptingObjectToNative<::LineRenderer>(reinterpret_cast<ScriptingObjectPtr>(line))->GetPositions();
    }
    static ZozezEngine::LineRenderer* Line(RopePart* rope, const char* field)
    {
        return FieldOf<ZozezEngine::LineRenderer*>(rope, field);
    }
    static float TextureScaleX(ZozezEngine::LineRenderer* line)
    {
        auto* material = ScriptingObjectToNative<::Material>(reinterpret_cast<ScriptingObjectPtr>(line->get_sharedMaterial()));
        return material->GetTextureScale(PropertyNameToID("_MainTex")).x;
    }
    static ZozezEngine::Material* TexturedMaterial()
    {
        auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        shader->Reset();
        shader->SetScript("Shader \"Test/Rope\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
                          "SubShader { Pass { SetTexture [_MainTex] } } }\n");
        return ZozezEngine::Material::New(static_cast<ZozezEngine::Shader*>(ScriptingWrapperFor(shader)));
    }

    GameObject* m_Segment = nullptr;
};

// A free rope, no ends welded, its weightless segments at rest along a line high above the
// scene, gaps[i] apart from segment i to i + 1.
RopePart* RopeTest::LaidOut(const std::vector<float>& gaps)
{
    m_Segment->GetComponent<ZozezEngine::Rigidbody>()->set_useGravity(false);
    RopePart* rope = Rope();
    rope->Build(nullptr, nullptr);
    float x = 0.0F;
    for (int32_t i = 0; i < rope->get_Segments()->Count(); ++i)
    {
        ZozezEngine::Transform* segment = rope->get_Segments()->Get(i)->get_transform();
        segment->set_position(Vector3(x, 50.0F, 0.0F));
        segment->set_rotation(ZozezEngine::Quaternion::get_identity());
        segment->GetComponent<ZozezEngine::Rigidbody>()->set_velocity(Vector3::get_zero());
        if (i < static_cast<int32_t>(gaps.size()))
            x += gaps[i];
    }
    return rope;
}

// The speed a segment at rest gains in one step of 0.02 s under a force of 70 along x, with
// the drag the rope gives still segments (6.5).
float RopeTest::SpeedUnderSeventy()
{
    GameObject* probe = ZozezEngine::Object::Instantiate(m_Segment, Vector3(0.0F, 80.0F, 0.0F),
                                                         ZozezEngine::Quaternion::get_identity());
    auto* body = probe->GetComponent<ZozezEngine::Rigidbody>();
    body->set_useGravity(false);
    body->set_drag(6.5F);
    body->AddForce(Vector3(70.0F, 0.0F, 0.0F), ZozezEngine::ForceMode::Force);
    Frames(1, 0.02);
    const float speed = body->get_velocity().x;
    ZozezEngine::Object::DestroyImmediate(probe);
    return speed;
}

// A link's spring, seen on its two segments: the first link holds the case's length, the
// others lie slack at 0.45, and the chain is shorter than its rest length, so nothing else
// pushes the first segment in the step.
TEST_F(RopeTest, ALinkSpringPullsItsSegmentsTogetherOrApartByItsLength)
{
    const float perForce = SpeedUnderSeventy() / 70.0F;
    ASSERT_GT(perForce, 0.0F);
    const float links[][2] = {
        {0.45F, 0.0F},                        // slack between 0.4 and 0.5
        {0.5F, 0.0F},                         //
        {0.3F, -5.0F},                        // pushed apart: (0.3 - 0.4) x 50
        {0.75F, std::pow(0.25F, 0.75F) * 70}, // stretched by less than 1: e^0.75
        {1.5F, 70.0F},                        // by 1: e^2 = 1
        {3.0F, 140.0F},                       // capped at 2 (the link snaps after this step)
    };
    for (const auto& c : links)
    {
        SCOPED_TRACE(c[0]);
        RopePart* rope = LaidOut({c[0], 0.45F, 0.45F, 0.45F, 0.45F, 0.45F, 0.45F});
        Frames(1, 0.02);
        const float first = rope->get_Segments()->Get(0)->GetComponent<ZozezEngine::Rigidbody>()->get_velocity().x;
        const float second = rope->get_Segments()->Get(1)->GetComponent<ZozezEngine::Rigidbody>()->get_velocity().x;
        EXPECT_NEAR(c[1] * perForce, first, 1e-3F + 1e-3F * std::fabs(c[1] * perForce));
        EXPECT_NEAR(-c[1] * perForce, second, 1e-3F + 1e-3F * std::fabs(c[1] * perForce));
        ZozezEngine::Object::DestroyImmediate(rope->get_gameObject());
    }
}

// The tension follows the chain's length against its rest length, 8 x 0.5 x 1.18 = 4.72: the
// seven links share the length (each within its snapping limit).
TEST_F(RopeTest, TheTensionFollowsTheChainsStretch)
{
    const float rest = 8 * 0.5F * 1.18F;
    const float tensions[][2] = {{rest, 0.0F}, {rest * 1.2F, 0.2F}, {rest * 1.5F, 0.4F}};
    for (const auto& c : tensions)
    {
        SCOPED_TRACE(c[0]);
        const float gap = c[0] / 7.0F;
        RopePart* rope = LaidOut(std::vector<float>(7, gap));
        rope->FixedUpdate();
        EXPECT_NEAR(c[1], rope->get_Tension(), 1e-3F);
        ZozezEngine::Object::DestroyImmediate(rope->get_gameObject());
    }
}

// Every segment's drag eases as the faster of the two end segments speeds up:
// 0.5 + 6 / (1 + 4 m^2); the speed of an inner segment does not count.
TEST_F(RopeTest, TheSegmentsDragEasesWithTheFasterEndSegment)
{
    struct Case
    {
        Vector3 first, middle, last;
        float drag;
    };
    const Case cases[] = {
        {Vector3(), Vector3(), Vector3(), 6.5F},
        {Vector3(2.0F, 0.0F, 0.0F), Vector3(), Vector3(0.0F, 1.0F, 0.0F), 0.5F + 6.0F / 17.0F},
        {Vector3(1.0F, 0.0F, 0.0F), Vector3(5.0F, 0.0F, 0.0F), Vector3(0.0F, -3.0F, 0.0F), 0.5F + 6.0F / 37.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.drag);
        RopePart* rope = LaidOut(std::vector<float>(7, 0.45F));
        auto body = [rope](int32_t i) { return rope->get_Segments()->Get(i)->GetComponent<ZozezEngine::Rigidbody>(); };
        body(0)->set_velocity(c.first);
        body(3)->set_velocity(c.middle);
        body(7)->set_velocity(c.last);
        rope->FixedUpdate();
        for (int32_t i = 0; i < 8; ++i)
            EXPECT_NEAR(c.drag, body(i)->get_drag(), 1e-5F) << i;
        ZozezEngine::Object::DestroyImmediate(rope->get_gameObject());
    }
}

// After a cut the cut link no longer pulls its two segments together and no tension is
// measured; the links beside it keep their springs. The chain is stretched: every link 1.1
// long but link 3 (segments 2 and 3), 1.0; no end part, so no end pull.
TEST_F(RopeTest, ACutRopesCutLinkPullsNothingAndItsTensionStays)
{
    const float perForce = SpeedUnderSeventy() / 70.0F;
    ASSERT_GT(perForce, 0.0F);
    const float outer = std::pow(0.6F, 0.75F) * 70.0F; // a link of 1.1
    const float inner = std::pow(0.5F, 0.75F) * 70.0F; // a link of 1.0
    for (bool cut : {false, true})
    {
        SCOPED_TRACE(cut ? "cut at 3" : "whole");
        RopePart* rope = LaidOut({1.1F, 1.1F, 1.0F, 1.1F, 1.1F, 1.1F, 1.1F});
        if (cut)
            rope->Cut(3);
        Frames(1, 0.02);
        auto speed = [rope](int32_t i)
        { return rope->get_Segments()->Get(i)->GetComponent<ZozezEngine::Rigidbody>()->get_velocity().x; };
        const float net = outer - (cut ? 0.0F : inner);
        EXPECT_NEAR(net * perForce, speed(3), 1e-3F);
        EXPECT_NEAR(-net * perForce, speed(2), 1e-3F);
        if (cut)
            EXPECT_EQ(0.0F, rope->get_Tension());
        else
            EXPECT_NEAR(0.4F, rope->get_Tension(), 1e-3F);
        ZozezEngine::Object::DestroyImmediate(rope->get_gameObject());
    }
}

// Each segment is damped against the motion it does not share with its neighbours:
// s = v - 0.4 a - 0.4 b, a force of 0.02 |s|^2 against v. Only the middle segment and its
// neighbours move here; the chain lies slack and shorter than its rest length, the ends still.
TEST_F(RopeTest, ASegmentIsDampedByTheSquareOfTheMotionItsNeighboursDoNotShare)
{
    const float perForce = SpeedUnderSeventy() / 70.0F;
    ASSERT_GT(perForce, 0.0F);
    struct Case
    {
        float speed, neighbours, force; // along y
    };
    const Case cases[] = {{2.0F, 0.0F, -0.08F}, {3.0F, 0.0F, -0.18F}, {2.0F, 1.25F, -0.02F}, {2.0F, 2.5F, 0.0F}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.speed << " between " << c.neighbours);
        RopePart* rope = LaidOut(std::vector<float>(7, 0.45F));
        auto body = [rope](int32_t i) { return rope->get_Segments()->Get(i)->GetComponent<ZozezEngine::Rigidbody>(); };
        body(2)->set_velocity(Vector3(0.0F, c.neighbours, 0.0F));
        body(3)->set_velocity(Vector3(0.0F, c.speed, 0.0F));
        body(4)->set_velocity(Vector3(0.0F, c.neighbours, 0.0F));
        // The same segment at the same speed, with the rope's drag of still ends and no force.
        GameObject* probe = ZozezEngine::Object::Instantiate(m_Segment, Vector3(0.0F, 80.0F, 0.0F),
                                                             ZozezEngine::Quaternion::get_identity());
        auto* free = probe->GetComponent<ZozezEngine::Rigidbody>();
        free->set_drag(6.5F);
        free->set_velocity(Vector3(0.0F, c.speed, 0.0F));
        Frames(1, 0.02);
        EXPECT_NEAR(free->get_velocity().y + c.force * perForce, body(3)->get_velocity().y, 2e-5F);
        EXPECT_NEAR(0.0F, body(3)->get_velocity().x, 1e-5F);
        ZozezEngine::Object::DestroyImmediate(probe);
        ZozezEngine::Object::DestroyImmediate(rope->get_gameObject());
    }
}

// A stretched chain pulls its end segments inwards by 750 x the tension (at most 300), by 0.7
// of that while the tension eases; one that is not longer than its rest pulls nothing. Each
// end pulls only with a part at it: here parts far off, not welded, and the end links lie
// slack, so that the pull alone moves the end segments.
TEST_F(RopeTest, AStretchedChainPullsItsEndsInwards)
{
    const float perForce = SpeedUnderSeventy() / 70.0F;
    ASSERT_GT(perForce, 0.0F);
    const float rest = 8 * 0.5F * 1.18F;
    const float pulls[][3] = {
        {rest * 1.5F, 0.0F, 300.0F}, // tension 0.4
        {rest * 1.2F, 0.1F, 150.0F}, // 0.2, rising
        {rest * 1.2F, 0.3F, 105.0F}, // 0.2, easing
        {rest, 0.0F, 0.0F},          // not stretched
    };
    for (const auto& c : pulls)
    {
        SCOPED_TRACE(::testing::Message() << c[0] << " after tension " << c[1]);
        const float middle = (c[0] - 0.9F) / 5.0F;
        RopePart* rope = LaidOut({0.45F, middle, middle, middle, middle, middle, 0.45F});
        FieldOf<ContraptionPart*>(rope, "endA") = MakePart<LinkPart>(39, 1);
        FieldOf<ContraptionPart*>(rope, "endB") = MakePart<LinkPart>(39, 1);
        FieldOf<float>(rope, "tension") = c[1];
        Frames(1, 0.02);
        const float first = rope->FirstSegment()->GetComponent<ZozezEngine::Rigidbody>()->get_velocity().x;
        const float last = rope->LastSegment()->GetComponent<ZozezEngine::Rigidbody>()->get_velocity().x;
        EXPECT_NEAR(c[2] * perForce, first, 1e-3F + 1e-3F * c[2] * perForce);
        EXPECT_NEAR(-c[2] * perForce, last, 1e-3F + 1e-3F * c[2] * perForce);
        ZozezEngine::Object::DestroyImmediate(rope->get_gameObject());
    }
}

// The chain starts half a cell left of the part (along the part's right axis) and zigzags
// in links of 0.5 at -74.4 and +74.4 degrees in turn, a further -90 when the part is turned;
// the last segment sits half a cell right of a plain end part.
TEST_F(RopeTest, TheChainZigzagsFromThePartsLeftEdgeToTheRightEdgeOfItsEnd)
{
    for (int32_t rotation : {0, 1})
    {
        SCOPED_TRACE(rotation);
        RopePart* rope = Rope();
        rope->rotation = rotation;
        ZozezEngine::Transform* transform = rope->get_transform();
        transform->set_position(Vector3(2.0F, 30.0F, 0.0F));
        transform->set_rotation(ZozezEngine::Quaternion::AngleAxis(90.0F * rotation, Vector3::get_forward()));
        ContraptionPart* end = MakePart<LinkPart>(39, 1);
        end->get_transform()->set_position(Vector3(10.0F, 30.0F, 0.0F));
        rope->Build(nullptr, end);
        ASSERT_EQ(8, rope->get_Segments()->Count());

        Vector3 p = transform->get_position() - transform->get_right() * 0.5F;
        for (int32_t i = 0; i < 7; ++i)
        {
            const float degrees = (i % 2 == 0 ? -74.4F : 74.4F) - (rotation != 0 ? 90.0F : 0.0F);
            EXPECT_LT(Vector3::Distance(p, SegmentAt(rope, i)), 1e-4F) << i;
            const ZozezEngine::Quaternion q = ZozezEngine::Quaternion::AngleAxis(degrees, Vector3::get_forward());
            EXPECT_LT(ZozezEngine::Quaternion::Angle(q, rope->get_Segments()->Get(i)->get_transform()->get_rotation()),
                      0.05F)
                << i;
            p = p + (q * Vector3(1.0F, 0.0F, 0.0F)) * 0.5F;
        }
        EXPECT_LT(Vector3::Distance(Vector3(10.5F, 30.0F, 0.0F), SegmentAt(rope, 7)), 1e-4F);
        ContraptionPart* part = rope;
        EXPECT_EQ(SegmentAt(rope, 4), part->GetPosition()) << "the rope is where its middle segment is";
        ZozezEngine::Object::DestroyImmediate(rope->get_gameObject());
        ZozezEngine::Object::DestroyImmediate(end->get_gameObject());
    }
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
    ASSERT_NE(nullptr, FieldOf<ZozezEngine::LineRenderer*>(rope, "line"));
    EXPECT_TRUE(FieldOf<ZozezEngine::LineRenderer*>(rope, "line")->get_enabled());
    auto* coil = rope->get_transform()->GetChild(0)->GetComponent<ZozezEngine::MeshRenderer>();
    ASSERT_NE(nullptr, coil);
    EXPECT_FALSE(coil->get_enabled());
}

// A rope beside a rope continues it only when both have one rotation; otherwise that end of
// each is left free.
TEST_F(RopeTest, ARopeContinuesTheRopeBesideItOnlyAtTheSameRotation)
{
    for (int32_t rotation : {0, 2})
    {
        SCOPED_TRACE(rotation);
        Contraption* built = MakeContraption("ropes in a row");
        built->get_transform()->set_position(Vector3(0.0F, 20.0F + 10.0F * static_cast<float>(rotation), 0.0F));
        built->PlacePart(-1, 1, Part(10), false);
        built->PlacePart(-1, 0, MakePart<LinkPart>(39, 1), false);
        built->PlacePart(0, 0, Rope(), false);
        RopePart* next = Rope();
        next->rotation = rotation;
        built->PlacePart(1, 0, next, false);
        Contraption* run = Run(built);
        auto* first = At<RopePart>(run, 0, 0);
        auto* second = At<RopePart>(run, 1, 0);
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        EXPECT_EQ(run->FindPartAt(-1, 0), first->get_EndA());
        const bool same = rotation == 0;
        EXPECT_EQ(same ? static_cast<ContraptionPart*>(second) : nullptr, first->get_EndB());
        EXPECT_EQ(same ? static_cast<ContraptionPart*>(first) : nullptr, second->get_EndA());
        EXPECT_EQ(nullptr, second->get_EndB());
        // The first rope's last segment is welded onto the second's first.
        auto* weld = first->LastSegment()->GetComponent<ZozezEngine::FixedJoint>();
        if (!same)
        {
            EXPECT_EQ(nullptr, weld);
            continue;
        }
        ASSERT_NE(nullptr, weld);
        ZozezEngine::Rigidbody* nextBody = second->FirstSegment()->GetComponent<ZozezEngine::Rigidbody>();
        EXPECT_EQ(nextBody, weld->get_connectedBody());

        // Each step puts the second rope's first segment back on the first's last one when
        // they are more than 0.1 apart.
        ZozezEngine::Rigidbody* lastBody = first->LastSegment()->GetComponent<ZozezEngine::Rigidbody>();
        nextBody->set_position(lastBody->get_position() + Vector3(0.05F, 0.0F, 0.0F));
        first->FixedUpdate();
        EXPECT_NEAR(0.05F, Vector3::Distance(lastBody->get_position(), nextBody->get_position()), 1e-4F) << "close enough";
        nextBody->set_position(lastBody->get_position() + Vector3(0.0F, 0.5F, 0.0F));
        first->FixedUpdate();
        EXPECT_NEAR(0.0F, Vector3::Distance(lastBody->get_position(), nextBody->get_position()), 1e-4F);
    }
}

// A rope's ends are the cells beside it along its side: left then right when it lies, above
// then below when it stands. A link or a detacher there is an end; a plain part is not.
TEST_F(RopeTest, ARopesEndsAreTheLinksAndDetachersAlongItsSide)
{
    enum End
    {
        kPlain,
        kLink,
        kDetacher,
    };
    struct Case
    {
        const char* what;
        bool standing;
        End first, second;
    };
    const Case cases[] = {
        {"lying: a plain part on the left, a link on the right", false, kPlain, kLink},
        {"lying: a link on the left, a detacher on the right", false, kLink, kDetacher},
        {"standing: a link above, a plain part below", true, kLink, kPlain},
        {"standing: a detacher above, a link below", true, kDetacher, kLink},
    };
    const auto end = [this](End kind) -> ContraptionPart*
    {
        if (kind == kPlain)
            return Part(5);
        if (kind == kLink)
            return MakePart<LinkPart>(39, 1);
        GameObject* object = InactivePartObject({});
        for (const char* name : PartNames::kReleaseVisuals)
            AddChild(object->get_transform(), name)->AddComponent<ZozezEngine::MeshRenderer>();
        auto* detacher = object->AddComponent<SwapVisualPart>();
        detacher->partType = 34;
        detacher->connectionKind = 1;
        object->SetActive(true);
        return detacher;
    };
    float height = 20.0F;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Contraption* built = MakeContraption("rope ends");
        built->get_transform()->set_position(Vector3(0.0F, height, 0.0F));
        height += 15.0F;
        RopePart* rope = Rope();
        rope->rotation = c.standing ? 3 : 0;
        ASSERT_EQ(c.standing ? ContraptionPart::kSidesUpDown : ContraptionPart::kSidesRightLeft,
                  rope->GetRotatedCustomJointSide());
        const int32_t cells[2][2] = {{c.standing ? 0 : -1, c.standing ? 1 : 0}, {c.standing ? 0 : 1, c.standing ? -1 : 0}};
        built->PlacePart(cells[0][0] - 1, cells[0][1] + 1, Part(10), false);
        built->PlacePart(cells[0][0], cells[0][1], end(c.first), false);
        built->PlacePart(0, 0, rope, false);
        built->PlacePart(cells[1][0], cells[1][1], end(c.second), false);
        Contraption* run = Run(built);
        auto* copy = At<RopePart>(run, 0, 0);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(c.first == kPlain ? nullptr : run->FindPartAt(cells[0][0], cells[0][1]), copy->get_EndA());
        EXPECT_EQ(c.second == kPlain ? nullptr : run->FindPartAt(cells[1][0], cells[1][1]), copy->get_EndB());
        ZozezEngine::Object::DestroyImmediate(run->get_gameObject());
    }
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

// The build interface's turn stops a rope at the first rotation that lies along (0) or
// stands across (3), whatever its neighbours; placing one beside a rope of the matching
// rotation follows that rope before any frame, and a rope never takes rotation 1.
TEST_F(RopeTest, ARopeTurnsToLyingOrStandingAndOrientsAfterTheRopeBesideIt)
{
    Contraption* built = MakeContraption("turning");
    RopePart* turned = Rope();
    turned->autoOrient = 1;
    built->PlacePart(0, 0, turned, false);
    turned->SetRotation(2);
    EXPECT_TRUE(built->TurnPart(turned));
    EXPECT_EQ(0, turned->rotation) << "two steps, from 2 through 1";
    EXPECT_TRUE(built->TurnPart(turned));
    EXPECT_EQ(3, turned->rotation) << "one step";

    struct Case
    {
        const char* what;
        bool frameLeft;
        int32_t ropeX, ropeY, ropeRotation; // a rope beside, when ropeY is not 0 or ropeX is not 0
        int32_t rotation;
    };
    const Case cases[] = {
        {"a frame on the left lays it along", true, 0, 0, 0, 0},
        {"a standing rope above wins over the frame", true, 0, 1, 3, 3},
        {"a standing rope below wins over the frame", true, 0, -1, 3, 3},
        {"a lying rope above is no rope to follow", true, 0, 1, 0, 0},
        {"a lying rope on the right lays it along", false, 1, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Contraption* contraption = MakeContraption("orienting");
        if (c.frameLeft)
            contraption->PlacePart(-1, 0, Part(5), false);
        if (c.ropeX != 0 || c.ropeY != 0)
        {
            RopePart* beside = Rope();
            contraption->PlacePart(c.ropeX, c.ropeY, beside, false);
            beside->SetRotation(c.ropeRotation);
        }
        RopePart* rope = Rope();
        rope->autoOrient = 1;
        contraption->PlacePart(0, 0, rope, false);
        rope->SetRotation(c.rotation == 0 ? 3 : 0);
        contraption->AutoOrientPart(rope);
        EXPECT_EQ(c.rotation, rope->rotation);
    }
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
    EXPECT_EQ(6, FieldOf<int32_t>(rope, "cutIndex"));
    EXPECT_EQ(0, AttachCount(run, 30, 0));
    rope->Activate();
    EXPECT_EQ(6, FieldOf<int32_t>(rope, "cutIndex")) << "a second cut does nothing";
    EXPECT_EQ(0, AttachCount(run, 30, 0));
    ASSERT_NE(nullptr, FieldOf<ZozezEngine::LineRenderer*>(rope, "secondLine"));
    EXPECT_EQ(rope->get_transform(), FieldOf<ZozezEngine::LineRenderer*>(rope, "secondLine")->get_transform()->get_parent());

    Contraption* other = Rigged(Vector3(20.0F, 20.0F, 0.0F));
    auto* second = At<RopePart>(other, 0, 0);
    other->ActivateParts(30, 0);
    EXPECT_TRUE(second->get_IsCut());
    EXPECT_EQ(4, FieldOf<int32_t>(second, "cutIndex"));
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
    ASSERT_EQ(far, rope->get_EndB());
    ASSERT_EQ(home, rope->get_EndA()->get_GroupIndex());

    rope->Activate();
    ASSERT_TRUE(rope->get_IsCut());
    run->UpdateLinkedGroups();
    EXPECT_EQ((std::vector<int32_t>{home}), linked());
    EXPECT_FALSE(run->IsLinkedToCentral(far, nullptr));
    EXPECT_FALSE(run->AreGroupsLinked(far, central));
    EXPECT_TRUE(run->IsLinkedToCentral(central, nullptr));

    // A cut rope's own test starts from the end whose piece the touched collider belongs to.
    const int32_t cutAt = FieldOf<int32_t>(rope, "cutIndex");
    RopePart::SegmentList* segments = rope->get_Segments();
    ASSERT_GT(cutAt, 0);
    ASSERT_LT(cutAt, segments->Count());
    auto* first = segments->Get(0)->GetComponent<ZozezEngine::Collider>();
    auto* last = segments->Get(segments->Count() - 1)->GetComponent<ZozezEngine::Collider>();
    EXPECT_TRUE(run->IsLinkedToCentral(rope, first)) << "end A's piece";
    EXPECT_FALSE(run->IsLinkedToCentral(rope, last)) << "end B's piece";
    EXPECT_FALSE(run->IsLinkedToPart(rope, first, far));
    EXPECT_TRUE(run->IsLinkedToPart(rope, last, far));
    EXPECT_FALSE(run->IsLinkedToPart(rope, last, nullptr)) << "no target";
}

// The rope lies in a group of its own: a walk from there reaches both ends' groups, and,
// once one end is gone, the end that is left.
TEST_F(RopeTest, ARopesOwnGroupLinksToItsEndsAndToTheEndLeft)
{
    Contraption* run = Rigged(Vector3(0.0F, 20.0F, 0.0F));
    auto* rope = At<RopePart>(run, 0, 0);
    ContraptionPart* central = run->get_CentralPart();
    ContraptionPart* far = run->FindPartAt(1, 0);
    ASSERT_NE(nullptr, far);
    ASSERT_EQ(far, rope->get_EndB());
    const int32_t own = rope->get_GroupIndex();
    ASSERT_NE(central->get_GroupIndex(), own);
    ASSERT_NE(far->get_GroupIndex(), own);
    ASSERT_EQ(central->get_GroupIndex(), rope->get_EndA()->get_GroupIndex());
    EXPECT_TRUE(run->AreGroupsLinked(rope, central));
    EXPECT_TRUE(run->AreGroupsLinked(rope, far));

    ZozezEngine::Object::DestroyImmediate(rope->get_EndA()->get_gameObject());
    ASSERT_FALSE(rope->get_IsCut());
    EXPECT_TRUE(run->AreGroupsLinked(rope, far)) << "the end left";
    EXPECT_TRUE(run->IsLinkedToPart(rope, nullptr, far)) << "an uncut rope without end A tests from end B";
    EXPECT_FALSE(run->AreGroupsLinked(rope, central)) << "nothing links to the end that went";
    EXPECT_FALSE(run->AreGroupsLinked(far, central));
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
    EXPECT_EQ(4, FieldOf<int32_t>(rope, "cutIndex"));
    EXPECT_EQ(0, AttachCount(run, 30, 0));
}
// The first link and the last two snap only past 1.75, the inner links past 1.25; the rope is
// cut at the first link past its limit.
TEST_F(RopeTest, EachLinkSnapsPastItsOwnLimitAtTheFirstSuchLink)
{
    struct Case
    {
        int32_t link;
        float length;
        int32_t cutAt; // -1: the rope holds
        int32_t alsoLong = 0; // a second link stretched to the same length
    };
    const Case cases[] = {
        {1, 1.7F, -1}, {1, 1.8F, 1}, {2, 1.3F, 2},  {4, 1.2F, -1},   {5, 1.3F, 5},
        {6, 1.7F, -1}, {6, 1.8F, 6}, {7, 1.7F, -1}, {7, 1.8F, 7}, {5, 1.3F, 3, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "link " << c.link << " at " << c.length);
        std::vector<float> gaps(7, 0.45F);
        gaps[c.link - 1] = c.length;
        if (c.alsoLong > 0)
            gaps[c.alsoLong - 1] = c.length;
        RopePart* rope = LaidOut(gaps);
        rope->FixedUpdate();
        EXPECT_EQ(c.cutAt >= 0, rope->get_IsCut());
        if (c.cutAt >= 0)
        {
            EXPECT_EQ(c.cutAt, FieldOf<int32_t>(rope, "cutIndex"));
        }
        ZozezEngine::Object::DestroyImmediate(rope->get_gameObject());
    }
}

TEST_F(RopeTest, TheLineRunsThroughTheSegmentsInTwoPiecesAfterACutAndOnFromTheRopeBefore)
{
    // Segments 0.45 apart at y = 50: slack links, no tension, so a step moves nothing.
    RopePart* rope = LaidOut(std::vector<float>(7, 0.45F));
    rope->lineMaterial = TexturedMaterial();
    Frames(1, 0.02);
    const auto expectPiece = [](ZozezEngine::LineRenderer* line, float fromX, float toX)
    {
        const std::vector<Vector3f> points = Drawn(line);
        ASSERT_EQ(20u, points.size());
        EXPECT_NEAR(fromX, points.front().x, 1e-4F);
        EXPECT_NEAR(toX, points.back().x, 1e-4F);
        for (size_t j = 0; j < points.size(); ++j)
        {
            EXPECT_NEAR(50.0F, points[j].y, 1e-4F) << j;
            EXPECT_NEAR(-1.0F, points[j].z, 1e-5F) << j;
            if (j > 0)
            {
                EXPECT_GT(points[j].x, points[j - 1].x) << j;
            }
        }
    };
    {
        SCOPED_TRACE("whole");
        expectPiece(Line(rope, "line"), 0.0F, 7 * 0.45F);
        const auto* native =
            ScriptingObjectToNative<::LineRenderer>(reinterpret_cast<ScriptingObjectPtr>(Line(rope, "line")));
        EXPECT_TRUE(native->GetUseWorldSpace());
        EXPECT_FLOAT_EQ(0.2F, native->GetParameters().startWidth);
        EXPECT_FLOAT_EQ(0.2F, native->GetParameters().endWidth);
        EXPECT_EQ(rope->lineMaterial, Line(rope, "line")->get_sharedMaterial());
    }

    rope->Cut(3);
    Frames(1, 0.02);
    {
        SCOPED_TRACE("the piece on the first end's side");
        expectPiece(Line(rope, "line"), 0.0F, 2 * 0.45F);
    }
    {
        SCOPED_TRACE("the second piece");
        expectPiece(Line(rope, "secondLine"), 3 * 0.45F, 7 * 0.45F);
    }
    EXPECT_FLOAT_EQ((3 - 1) * 20.0F / 7.0F, TextureScaleX(Line(rope, "line")));
    EXPECT_FLOAT_EQ((8 - 3 - 1) * 20.0F / 7.0F, TextureScaleX(Line(rope, "secondLine")));
    {
        SCOPED_TRACE("the second piece's line is set up as the first");
        const auto* native =
            ScriptingObjectToNative<::LineRenderer>(reinterpret_cast<ScriptingObjectPtr>(Line(rope, "secondLine")));
        EXPECT_TRUE(native->GetUseWorldSpace());
        EXPECT_FLOAT_EQ(0.2F, native->GetParameters().startWidth);
        EXPECT_FLOAT_EQ(0.2F, native->GetParameters().endWidth);
    }

    RopePart* cutEarly = LaidOut(std::vector<float>(7, 0.45F));
    Frames(1, 0.02);
    cutEarly->Cut(1);
    Frames(1, 0.02);
    EXPECT_TRUE(Drawn(Line(cutEarly, "line")).empty()) << "one point draws nothing";
    EXPECT_EQ(20u, Drawn(Line(cutEarly, "secondLine")).size());

    // A rope whose first end is another rope starts its line at that rope's last segment.
    RopePart* next = Rope();
    Frames(1, 0.02);
    next->Build(rope, nullptr);
    next->Update();
    const Vector3 joint = SegmentAt(rope, 7);
    const Vector3f start = Drawn(Line(next, "line")).front();
    EXPECT_NEAR(joint.x, start.x, 1e-4F);
    EXPECT_NEAR(joint.y, start.y, 1e-4F);
}
} // namespace RopeTests
