// Sprung links and the punch with real physics: a spring link hangs from its holder (a support
// or the central part) on its spring, drawing its black rope to it, shows its run look in a run,
// detaches once on activation, kicking the two apart, and lowers its attach counter
// once; a link with nothing above hangs free and uncounted; a stack spawns its links, each
// on the spring of its count; a strut joins its two ends, its rod turned only off the
// vertical; the punch cuts the welds of the part in front (in its own group), drives its
// head out about 2.5 units against its soft limit, holds and brings it back, or resets a
// head that does not come back, sounding its punch and return clips; under the joint lock it
// is ready only at a bellows, slides sideways only with a jitter and never meets its own part.

#include "tests/game/core/parts/PartTestSupport.h"
#include "tests/game/FieldOf.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/LogCapture.h"

#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SpringJoint.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Shader.h"

#include "game/core/contraption/JointLock.h"
#include "game/core/parts/DrivenJointPart.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/SpringLinkParts.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace SpringAndPunchTests
{
using ZozezEngine::Vector3;

class SpringAndPunchTest : public PartFamilyTest
{
protected:
    // A frame part with a punch (its head a loose box) placed below it, at the origin.
    DrivenJointPart* PlacePunch(Contraption* built)
    {
        built->PlacePart(0, 1, Part(10), false);
        DrivenJointPart* punch = Family<DrivenJointPart>(41, 1, {PartNames::kPunchArm, PartNames::kPunchMount});
        ZozezEngine::GameObject* head = Make("head");
        head->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(0.5F, 0.5F, 0.5F));
        head->AddComponent<ZozezEngine::Rigidbody>()->set_useGravity(false);
        head->set_layer(ContraptionTests::kPartLayer);
        punch->headPrefab = head;
        built->PlacePart(0, 0, punch, false);
        punch->OnPlaced();
        return punch;
    }

    // The running copy of a punch under the central part, turned to rotation (0 faces down,
    // 1 right), with a part of frontType in front of it welded to one more frame; the level's
    // run carries the joint lock when locked.
    DrivenJointPart* RunPuncher(LevelManager* level, int32_t rotation, int32_t frontType, bool locked)
    {
        Contraption* built = MakeContraption("puncher");
        built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
        DrivenJointPart* punch = PlacePunch(built);
        punch->SetRotation(rotation);
        const int32_t dx = rotation == 1 ? 1 : 0;
        const int32_t dy = rotation == 1 ? 0 : -1;
        built->PlacePart(dx, dy, Part(frontType), false);
        built->PlacePart(dx + 1, dy, Part(5), false);
        if (locked)
            built->get_gameObject()->AddComponent<JointLock>();
        punch->headPrefab->SetActive(false);
        Contraption* run = RunInLevel(built, level);
        run->get_CentralPart()->get_Body()->set_isKinematic(true);
        return run->FindPartAt(0, 0)->get_gameObject()->GetComponent<DrivenJointPart>();
    }

    // The joints of the run that hold the part.
    static int32_t JointsOf(Contraption* run, ContraptionPart* part)
    {
        int32_t count = 0;
        for (const JointRecord& record : *run->get_Joints())
            if (record.partA == part || record.partB == part)
                ++count;
        return count;
    }

    int32_t AttachCount(Contraption* run, int32_t type, int32_t facing)
    {
        Managed::Array<int32_t>* counts = nullptr;
        if (!run->get_AttachCounters()->TryGetValue(type, counts) || counts == nullptr)
            return 0;
        return (*counts)[facing];
    }
};

TEST_F(SpringAndPunchTest, ASpringLinkHangsOnItsSpringAndDetachesOnce)
{
    Contraption* built = MakeContraption("hanging");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    built->PlacePart(0, 1, Part(10), false);
    SpringLinkPart* link = Family<SpringLinkPart>(11, 0);
    built->PlacePart(0, 0, link, false);
    Contraption* run = Run(built);
    run->get_CentralPart()->get_Body()->set_isKinematic(true);
    auto* copy = run->FindPartAt(0, 0)->get_gameObject()->GetComponent<SpringLinkPart>();
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->IsLinked());
    EXPECT_EQ(run->get_CentralPart(), FieldOf<ContraptionPart*>(copy, "holder"));
    EXPECT_EQ(9, copy->partType);
    EXPECT_EQ(0, static_cast<ContraptionPart*>(copy)->GetJointStrength()) << "a link is never welded strong";
    EXPECT_EQ(1, AttachCount(run, 9, copy->GetFacing()));
    auto* spring = copy->get_gameObject()->GetComponent<ZozezEngine::SpringJoint>();
    ASSERT_NE(nullptr, spring);
    EXPECT_FLOAT_EQ(0.5F, spring->get_maxDistance()) << "a single link";
    Frames(60, 0.02);
    const float hang =
        run->get_CentralPart()->get_transform()->get_position().y - copy->get_transform()->get_position().y;
    EXPECT_GT(hang, 0.2F);
    EXPECT_LT(hang, 2.0F) << "held on its spring";

    copy->Activate();
    EXPECT_FALSE(copy->IsLinked());
    EXPECT_EQ(0, AttachCount(run, 9, copy->GetFacing()));
    EXPECT_EQ(ContraptionTests::kNoTouchLayer, copy->get_gameObject()->get_layer());
    copy->Activate();
    EXPECT_EQ(0, AttachCount(run, 9, copy->GetFacing())) << "released once";
    Frames(40, 0.02);
    EXPECT_GT(run->get_CentralPart()->get_transform()->get_position().y - copy->get_transform()->get_position().y, 3.0F)
        << "falls free";
}

// Weightless, so only the release moves them: the holder is kicked up by 5 and the link
// down by 4 (impulses), once.
TEST_F(SpringAndPunchTest, ReleasingKicksTheHolderUpAndTheLinkDownOnce)
{
    Contraption* built = MakeContraption("kicked");
    built->PlacePart(0, 1, Part(10), false);
    built->PlacePart(0, 0, Family<SpringLinkPart>(11, 0), false);
    Contraption* run = Run(built);
    auto* link = run->FindPartAt(0, 0)->get_gameObject()->GetComponent<SpringLinkPart>();
    ZozezEngine::Rigidbody* holder = run->get_CentralPart()->get_Body();
    ZozezEngine::Rigidbody* own = link->get_Body();
    for (ZozezEngine::Rigidbody* body : {holder, own})
    {
        body->set_useGravity(false);
        body->set_drag(0.0F);
    }
    Frames(20, 0.02);
    const float holderBefore = holder->get_velocity().y;
    const float ownBefore = own->get_velocity().y;

    link->Activate();
    Frames(1, 0.02);
    EXPECT_NEAR(5.0F / holder->get_mass(), holder->get_velocity().y - holderBefore, 0.1F);
    EXPECT_NEAR(-4.0F / own->get_mass(), own->get_velocity().y - ownBefore, 0.1F);
    const float holderAfter = holder->get_velocity().y;
    const float ownAfter = own->get_velocity().y;
    link->Activate();
    Frames(1, 0.02);
    EXPECT_NEAR(holderAfter, holder->get_velocity().y, 0.05F) << "kicked once";
    EXPECT_NEAR(ownAfter, own->get_velocity().y, 0.05F);
}

TEST_F(SpringAndPunchTest, AStackSpawnsItsLinksAndALinkWithoutHolderHangsFree)
{
    Contraption* built = MakeContraption("stack");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    built->PlacePart(0, 1, Part(10), false);
    SpringLinkPart* stack = Family<SpringLinkPart>(12, 0);
    stack->linkCount = 3;
    built->PlacePart(0, 0, stack, false);
    built->PlacePart(3, 0, Family<SpringLinkPart>(11, 0), false);
    const Vector3 loosePlace = built->FindPartAt(3, 0)->get_transform()->get_position();
    Contraption* run = Run(built);
    auto* loose = run->FindPartAt(3, 0)->get_gameObject()->GetComponent<SpringLinkPart>();
    // Each link of the stack hangs on the spring of its own count: 3 the last row of the
    // table, then 2, then 1.
    std::vector<std::pair<int32_t, float>> springs;
    for (ContraptionPart* part : *run->get_Parts())
        if (auto* link = part->get_gameObject()->GetComponent<SpringLinkPart>(); link != nullptr && link != loose)
        {
            auto* spring = link->get_gameObject()->GetComponent<ZozezEngine::SpringJoint>();
            ASSERT_NE(nullptr, spring) << "count " << link->linkCount;
            springs.emplace_back(link->linkCount, spring->get_maxDistance());
        }
    std::sort(springs.begin(), springs.end());
    EXPECT_EQ((std::vector<std::pair<int32_t, float>>{{1, 0.5F}, {2, 0.55F}, {3, 0.65F}}), springs)
        << "the stack of three became three parts";
    EXPECT_EQ(3, AttachCount(run, 9, loose->GetFacing())) << "the three links of the stack, not the loose one";

    EXPECT_FALSE(loose->IsLinked());
    EXPECT_EQ(ContraptionTests::kNoTouchLayer, loose->get_gameObject()->get_layer());
    EXPECT_EQ(nullptr, loose->get_gameObject()->GetComponent<ZozezEngine::SpringJoint>());
    const Vector3 moved = loose->get_transform()->get_position() - loosePlace;
    EXPECT_NEAR(0.0F, Vector3::Distance(Vector3(-0.1F, -0.45F, -0.01F), moved), 1e-5F)
        << "moved by the offset of a single link";

    // A press of the link control reaches the farthest link that is still linked: the loose
    // one lies farther from the centre but is passed over.
    run->ActivateParts(9, loose->GetFacing());
    EXPECT_EQ(2, AttachCount(run, 9, loose->GetFacing())) << "one link of the stack let go";
}

// Each link of a held stack of three takes the run's body and spring: a small sphere under its
// centre, mass from the part, drag 1 and angular drag 10, held to the plane, and a spring from
// half a unit above it to the holder (0 to the count's length, 100 strong, damped by 10). Every
// link of the stack starts where the stack stood, moved by its own count's rest offset.
TEST_F(SpringAndPunchTest, AHeldStacksLinksTakeTheirBodiesSpringsAndRestOffsets)
{
    Contraption* built = MakeContraption("stacked");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    built->PlacePart(0, 1, Part(10), false);
    SpringLinkPart* stack = Family<SpringLinkPart>(12, 0);
    stack->linkCount = 3;
    stack->mass = 0.7F;
    built->PlacePart(0, 0, stack, false);
    const Vector3 place = stack->get_transform()->get_position();
    Contraption* run = Run(built);
    ZozezEngine::Rigidbody* holder = run->get_CentralPart()->get_Body();
    const Vector3 offsets[] = {Vector3(-0.1F, -0.45F, -0.01F), Vector3(0.3F, -0.5F, -0.02F), Vector3(0.0F, -0.8F, -0.03F)};
    std::vector<int32_t> counts;
    for (ContraptionPart* part : *run->get_Parts())
    {
        auto* link = part->get_gameObject()->GetComponent<SpringLinkPart>();
        if (link == nullptr)
            continue;
        SCOPED_TRACE(link->linkCount);
        ASSERT_GE(link->linkCount, 1);
        ASSERT_LE(link->linkCount, 3);
        counts.push_back(link->linkCount);
        EXPECT_NEAR(0.0F, Vector3::Distance(place + offsets[link->linkCount - 1], link->get_transform()->get_position()),
                    1e-4F);
        auto* sphere = link->get_gameObject()->GetComponent<ZozezEngine::SphereCollider>();
        ASSERT_NE(nullptr, sphere);
        EXPECT_FLOAT_EQ(0.13F, sphere->get_radius());
        EXPECT_NEAR(0.0F, Vector3::Distance(Vector3(0.0F, -0.1F, 0.0F), sphere->get_center()), 1e-6F);
        ZozezEngine::Rigidbody* body = link->get_gameObject()->GetComponent<ZozezEngine::Rigidbody>();
        ASSERT_NE(nullptr, body);
        EXPECT_EQ(body, link->get_Body());
        const auto* native = ScriptingObjectToNative<::Rigidbody>(reinterpret_cast<ScriptingObjectPtr>(body));
        EXPECT_FLOAT_EQ(0.7F, body->get_mass());
        EXPECT_FLOAT_EQ(1.0F, native->GetDrag());
        EXPECT_FLOAT_EQ(10.0F, native->GetAngularDrag());
        EXPECT_EQ(56, native->GetConstraints()) << "position z and rotations about x and y frozen";
        auto* spring = link->get_gameObject()->GetComponent<ZozezEngine::SpringJoint>();
        ASSERT_NE(nullptr, spring);
        EXPECT_EQ(holder, spring->get_connectedBody());
        EXPECT_NEAR(0.0F, Vector3::Distance(Vector3(0.0F, 0.5F, 0.0F), spring->get_anchor()), 1e-6F);
        const auto* joint = ScriptingObjectToNative<Zozez::SpringJoint>(reinterpret_cast<ScriptingObjectPtr>(spring));
        EXPECT_FLOAT_EQ(0.0F, joint->GetMinDistance());
        EXPECT_FLOAT_EQ(100.0F, joint->GetSpring());
        EXPECT_FLOAT_EQ(10.0F, joint->GetDamper());
    }
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), counts);
}

// A held link draws a black rope 0.05 wide in its rope material from 0.4 along its up axis to
// its anchor half a unit under the holder, and the release takes rope and spring away. It
// shows its build look while building and its run look in a run. Only a support or the
// central part holds a link: under a plain frame it hangs free.
TEST_F(SpringAndPunchTest, AHeldLinkDrawsItsRopeToItsHolderUntilReleased)
{
    auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    shader->SetScript("Shader \"Test/Rope\" { SubShader { Pass { } } }\n");
    ZozezEngine::Material* rope = ZozezEngine::Material::New(static_cast<ZozezEngine::Shader*>(ScriptingWrapperFor(shader)));
    const auto makeLink = [this, rope]
    {
        ZozezEngine::GameObject* object = InactivePartObject({"run look", "build look"});
        auto* link = object->AddComponent<SpringLinkPart>();
        link->partType = 11;
        link->connectionKind = 0;
        link->runVisual = object->get_transform()->Find(Managed::NewString("run look"))->get_gameObject();
        link->buildVisual = object->get_transform()->Find(Managed::NewString("build look"))->get_gameObject();
        link->runVisual->AddComponent<ZozezEngine::MeshRenderer>();
        link->buildVisual->AddComponent<ZozezEngine::MeshRenderer>();
        link->ropeMaterial = rope;
        object->SetActive(true);
        return link;
    };
    const auto shown = [](ZozezEngine::GameObject* look)
    { return look->GetComponent<ZozezEngine::Renderer>()->get_enabled(); };

    Contraption* built = MakeContraption("roped");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    built->PlacePart(0, 1, Part(10), false);
    SpringLinkPart* link = makeLink();
    built->PlacePart(0, 0, link, false);
    built->PlacePart(2, 1, Part(5), false);
    built->PlacePart(2, 0, makeLink(), false);
    built->PlacePart(4, 1, MakePart<HolderPart>(5), false);
    built->PlacePart(4, 0, makeLink(), false);
    EXPECT_TRUE(shown(link->buildVisual));
    EXPECT_FALSE(shown(link->runVisual));

    Contraption* run = Run(built);
    run->get_CentralPart()->get_Body()->set_isKinematic(true);
    auto* copy = At<SpringLinkPart>(run, 0, 0);
    ASSERT_NE(nullptr, copy);
    EXPECT_FALSE(shown(copy->buildVisual));
    EXPECT_TRUE(shown(copy->runVisual));
    EXPECT_FALSE(At<SpringLinkPart>(run, 2, 0)->IsLinked()) << "a plain frame holds no link";
    EXPECT_TRUE(At<SpringLinkPart>(run, 4, 0)->IsLinked()) << "a support holds one";
    EXPECT_NEAR(0.0F, Vector3::Distance(Vector3(0.0F, -0.5F, 0.0F), copy->ropeAnchor), 1e-5F);

    auto* line = copy->get_gameObject()->GetComponent<ZozezEngine::LineRenderer>();
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(link->ropeMaterial, line->get_sharedMaterial());
    const auto* drawn = ScriptingObjectToNative<::LineRenderer>(reinterpret_cast<ScriptingObjectPtr>(line));
    EXPECT_FLOAT_EQ(0.05F, drawn->GetParameters().startWidth);
    EXPECT_FLOAT_EQ(0.05F, drawn->GetParameters().endWidth);
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 255), drawn->GetParameters().m_StartColor);
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 255), drawn->GetParameters().m_EndColor);
    for (int frame = 0; frame < 3; ++frame)
    {
        Frames(10, 0.02); // the link swings on its spring
        ZozezEngine::Transform* own = copy->get_transform();
        const Vector3 top = own->get_position() + own->get_up() * 0.4F;
        const Vector3 anchor = run->get_CentralPart()->get_transform()->TransformPoint(copy->ropeAnchor);
        ASSERT_EQ(2, drawn->GetVertexCount());
        const auto at = [drawn](int i)
        {
            const Vector3f& p = drawn->GetPositions()[static_cast<size_t>(i)];
            return Vector3(p.x, p.y, p.z);
        };
        EXPECT_NEAR(0.0F, Vector3::Distance(top, at(0)), 1e-4F) << frame;
        EXPECT_NEAR(0.0F, Vector3::Distance(anchor, at(1)), 1e-4F) << frame;
    }

    copy->Activate();
    Frames(1, 0.02);
    EXPECT_EQ(nullptr, copy->get_gameObject()->GetComponent<ZozezEngine::LineRenderer>());
    EXPECT_EQ(nullptr, copy->get_gameObject()->GetComponent<ZozezEngine::SpringJoint>());
}

TEST_F(SpringAndPunchTest, AStrutJoinsItsTwoEnds)
{
    Contraption* built = MakeContraption("legged");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    built->PlacePart(0, 1, Part(10), false);
    StrutPart* strut = Family<StrutPart>(28, 1, {PartNames::kStrutRod});
    strut->customJointSide = 4; // its leg reaches down
    built->PlacePart(0, 0, strut, false);
    built->PlacePart(0, -1, Part(5), false);
    Contraption* run = Run(built);
    auto* copy = run->FindPartAt(0, 0)->get_gameObject()->GetComponent<StrutPart>();
    ContraptionPart* foot = run->FindPartAt(0, -1);
    ASSERT_EQ(foot->get_Body(), copy->get_EndBody());
    bool recorded = false;
    for (const JointRecord& record : *run->get_Joints())
        recorded = recorded || (record.partA == copy && record.partB == foot &&
                                Managed::IsInstance<ZozezEngine::ConfigurableJoint>(record.joint));
    EXPECT_TRUE(recorded);
    // The leg slides only along its own y axis, on a soft spring from a limit of 0, between
    // half a unit above its centre and the same point below it in the foot's space.
    auto* legJoint = copy->get_gameObject()->GetComponent<ZozezEngine::ConfigurableJoint>();
    ASSERT_NE(nullptr, legJoint);
    EXPECT_EQ(foot->get_Body(), legJoint->get_connectedBody());
    const auto* leg = static_cast<Zozez::ConfigurableJoint*>(::Object::IDToPointer(legJoint->GetInstanceID()));
    ASSERT_NE(nullptr, leg);
    const auto locked = static_cast<int32_t>(ZozezEngine::ConfigurableJointMotion::Locked);
    EXPECT_EQ((std::vector<int32_t>{locked, static_cast<int32_t>(ZozezEngine::ConfigurableJointMotion::Limited), locked,
                                    locked, locked, locked}),
              (std::vector<int32_t>{leg->GetXMotion(), leg->GetYMotion(), leg->GetZMotion(), leg->GetAngularXMotion(),
                                    leg->GetAngularYMotion(), leg->GetAngularZMotion()}))
        << "x, y, z, then the three angular motions";
    const ZozezEngine::SoftJointLimit limit = legJoint->get_linearLimit();
    EXPECT_FLOAT_EQ(0.0F, limit.limit);
    EXPECT_FLOAT_EQ(30.0F, limit.spring);
    EXPECT_FLOAT_EQ(0.0F, limit.bounciness);
    EXPECT_EQ(Vector3(0.0F, 0.5F, 0.0F), copy->anchor);
    EXPECT_NEAR(0.0F, Vector3::Distance(Vector3(0.0F, 0.5F, 0.0F), copy->endAnchor), 1e-4F);
    run->get_CentralPart()->get_Body()->set_isKinematic(true);
    // The foot of 1 hangs 1 below on a limit of 0 with a spring of 30 and no damper: it
    // swings down to twice its weight over the spring past the rest length and back.
    ASSERT_FLOAT_EQ(1.0F, foot->get_Body()->get_mass());
    float lowest = 0.0F;
    for (int i = 0; i < 50; ++i)
    {
        Frames(1, 0.02);
        lowest = std::max(lowest, copy->get_transform()->get_position().y - foot->get_transform()->get_position().y);
    }
    const float stretch = 9.81F / 30.0F;
    EXPECT_GT(lowest, 1.0F + 1.5F * stretch) << "the foot hangs on the leg's spring";
    EXPECT_LT(lowest, 1.0F + 2.0F * stretch + 0.1F);
    ZozezEngine::Transform* rod = FieldOf<ZozezEngine::GameObject*>(copy, "rod")->get_transform();
    EXPECT_GT(rod->get_localScale().y, 0.0F) << "the rod spans the anchors";

    // Straight down the rod keeps whatever rotation it has; off the vertical it turns to
    // the leg's direction.
    const ZozezEngine::Quaternion tilted = ZozezEngine::Quaternion::AngleAxis(30.0F, Vector3::get_forward());
    rod->set_rotation(tilted);
    copy->Update();
    EXPECT_NEAR(1.0F, std::fabs(ZozezEngine::Quaternion::Dot(tilted, rod->get_rotation())), 1e-5F);
    copy->endAnchor = copy->endAnchor + Vector3(0.5F, 0.0F, 0.0F);
    copy->Update();
    const Vector3 a = copy->get_transform()->TransformPoint(copy->anchor);
    const Vector3 b = foot->get_transform()->TransformPoint(copy->endAnchor);
    EXPECT_NEAR(1.0F, Vector3::Dot((a - b).get_normalized(), rod->get_up()), 1e-5F);
    EXPECT_NEAR(0.0F, Vector3::Distance((a + b) * 0.5F, rod->get_position()), 1e-4F) << "the rod sits midway";
    EXPECT_NEAR((a - b).get_magnitude(), rod->get_localScale().y, 1e-4F) << "as long as the anchors lie apart";
}

TEST_F(SpringAndPunchTest, AStrutWithNothingToJoinInItsDirectionMakesItsOwnEnd)
{
    // Below it: nothing, or a part of connection kind 0 that nothing joins.
    for (const bool withFoot : {false, true})
    {
        SCOPED_TRACE(withFoot ? "an unjoinable foot" : "nothing below");
        Contraption* built = MakeContraption("legged");
        built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
        built->PlacePart(0, 1, Part(10), false);
        StrutPart* strut = Family<StrutPart>(28, 1, {PartNames::kStrutRod});
        strut->customJointSide = 4;
        ZozezEngine::GameObject* end = Make("strut end");
        end->AddComponent<ZozezEngine::Rigidbody>();
        strut->endPrefab = end;
        built->PlacePart(0, 0, strut, false);
        if (withFoot)
            built->PlacePart(0, -1, Part(5, 0), false);
        Contraption* run = Run(built);
        auto* copy = run->FindPartAt(0, 0)->get_gameObject()->GetComponent<StrutPart>();
        ZozezEngine::Rigidbody* endBody = copy->get_EndBody();
        ASSERT_NE(nullptr, endBody);
        EXPECT_NE(end, endBody->get_gameObject()) << "a new end of the prefab";
        EXPECT_EQ(copy->get_transform(), endBody->get_transform()->get_parent());
        if (withFoot)
        {
            EXPECT_EQ(0, JointsOf(run, run->FindPartAt(0, -1)));
        }
    }
}

TEST_F(SpringAndPunchTest, ThePunchCutsTheFrontWeldsDrivesOutAndReturns)
{
    LevelManager* level = MakeLevel(8, 8);
    Contraption* built = MakeContraption("puncher");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    DrivenJointPart* punch = PlacePunch(built);
    EXPECT_EQ(3, punch->GetFacing()) << "placed facing down";
    built->PlacePart(0, -1, Part(5), false);
    built->PlacePart(1, -1, Part(5), false);
    punch->headPrefab->SetActive(false);
    Contraption* run = RunInLevel(built, level);
    run->get_CentralPart()->get_Body()->set_isKinematic(true);
    auto* copy = run->FindPartAt(0, 0)->get_gameObject()->GetComponent<DrivenJointPart>();
    ContraptionPart* front = run->FindPartAt(0, -1);
    ASSERT_EQ(front, FieldOf<ContraptionPart*>(copy, "frontPart"));
    ASSERT_NE(nullptr, copy->get_Head());
    EXPECT_FALSE(copy->get_Head()->get_activeSelf()) << "hidden until it punches";
    const int32_t joints = run->get_Joints()->Count();

    copy->Activate();
    EXPECT_TRUE(copy->busy);
    EXPECT_TRUE(copy->get_Head()->get_activeSelf());
    EXPECT_TRUE(FieldOf<ZozezEngine::GameObject*>(copy, "arm")->get_activeSelf());
    // The head's joint drives it out along the part's y axis against the weak spring of its
    // soft limit of 0: it swings about where the two springs balance, just short of 2.5
    // (the outward drive has no damper).
    auto* headJoint = copy->get_Head()->GetComponent<ZozezEngine::ConfigurableJoint>();
    ASSERT_NE(nullptr, headJoint);
    EXPECT_EQ(ZozezEngine::JointDriveMode::Position, headJoint->get_yDrive().mode);
    EXPECT_FLOAT_EQ(0.1F, headJoint->get_linearLimit().spring);
    EXPECT_FLOAT_EQ(60.0F, headJoint->get_yDrive().positionSpring);
    float reach = 0.0F;
    for (int i = 0; i < 25; ++i)
    {
        Frames(1, 0.02);
        reach = std::max(reach, (copy->get_transform()->get_position() - copy->get_Head()->get_transform()->get_position())
                                    .get_magnitude());
    }
    EXPECT_GT(reach, 2.5F) << "the head drove out";
    EXPECT_LT(reach, 5.5F) << "no farther than an undamped swing about 2.5";
    EXPECT_LT(run->get_Joints()->Count(), joints) << "the front part's welds are cut";
    for (const JointRecord& record : *run->get_Joints())
        EXPECT_TRUE(record.partA != front && record.partB != front);
    copy->Activate();
    EXPECT_EQ(1, copy->punchState) << "a punch under way ignores activation";

    // After its hold (1 s) it returns, within its longest return (1 s).
    int frames = 0;
    while (copy->punchState != 0 && frames < 120)
    {
        Frames(1, 0.02);
        ++frames;
    }
    EXPECT_EQ(0, copy->punchState);
    EXPECT_GT(frames, 20) << "held out first";
    EXPECT_FLOAT_EQ(60.0F, headJoint->get_yDrive().positionSpring) << "the idle drive again";
    EXPECT_FALSE(copy->busy);
    EXPECT_FALSE(copy->get_Head()->get_activeSelf()) << "back and hidden";
    EXPECT_FALSE(FieldOf<ZozezEngine::GameObject*>(copy, "arm")->get_activeSelf());
}
TEST_F(SpringAndPunchTest, APunchOutsideTheLevelsRunningContraptionCutsNothing)
{
    Contraption* built = MakeContraption("shown");
    built->PlacePart(0, 1, Part(10), false);
    DrivenJointPart* punch = Family<DrivenJointPart>(41, 1, {PartNames::kPunchArm, PartNames::kPunchMount});
    ZozezEngine::GameObject* head = Make("head");
    head->AddComponent<ZozezEngine::BoxCollider>();
    head->AddComponent<ZozezEngine::Rigidbody>();
    punch->headPrefab = head;
    built->PlacePart(0, 0, punch, false);
    punch->OnPlaced();
    built->PlacePart(0, -1, Part(5), false);
    head->SetActive(false);
    Contraption* run = Run(built); // no level: no running contraption of the level
    auto* copy = run->FindPartAt(0, 0)->get_gameObject()->GetComponent<DrivenJointPart>();
    EXPECT_NE(nullptr, copy->get_Head()) << "the head is made all the same";
    EXPECT_EQ(nullptr, FieldOf<ContraptionPart*>(copy, "frontPart"));
}

TEST_F(SpringAndPunchTest, TheFrontIsWhereThePunchFacesAndOnlyItsOwnGroupsWeldsAreCut)
{
    // Placed facing down, a quarter turn faces right; a front part moved to another group
    // keeps its welds, and the head punches all the same.
    struct Case
    {
        int32_t rotation;
        int32_t facing;
        bool sameGroup;
    };
    for (const Case& c : {Case{0, 3, true}, Case{1, 0, true}, Case{0, 3, false}})
    {
        SCOPED_TRACE(testing::Message() << c.rotation << " " << c.sameGroup);
        LevelManager* level = MakeLevel(8, 8);
        DrivenJointPart* punch = RunPuncher(level, c.rotation, 5, false);
        Contraption* run = level->get_ContraptionRunning();
        EXPECT_EQ(c.facing, punch->GetFacing());
        ContraptionPart* front = run->FindPartAt(c.rotation == 1 ? 1 : 0, c.rotation == 1 ? 0 : -1);
        ASSERT_EQ(front, FieldOf<ContraptionPart*>(punch, "frontPart"));
        const int32_t welds = JointsOf(run, front);
        ASSERT_GE(welds, 2) << "welded to the punch and to its other neighbour";
        if (!c.sameGroup)
            front->set_GroupIndex(punch->get_GroupIndex() + 1);

        punch->Activate();
        Frames(10, 0.02);
        EXPECT_EQ(1, punch->punchState);
        EXPECT_TRUE(punch->get_Head()->get_activeSelf()) << "the head is out";
        EXPECT_EQ(c.sameGroup ? 0 : welds, JointsOf(run, front));
        ZozezEngine::Object::DestroyImmediate(run->get_gameObject());
        ZozezEngine::Object::DestroyImmediate(level->get_gameObject());
    }
}

TEST_F(SpringAndPunchTest, APunchWithNothingInFrontPunchesAndCutsNothing)
{
    // Turned to face left, at an empty cell; the frames below keep their welds.
    LevelManager* level = MakeLevel(8, 8);
    DrivenJointPart* punch = RunPuncher(level, 3, 5, false);
    Contraption* run = level->get_ContraptionRunning();
    EXPECT_EQ(2, punch->GetFacing());
    EXPECT_EQ(nullptr, FieldOf<ContraptionPart*>(punch, "frontPart"));
    const int32_t joints = run->get_Joints()->Count();
    punch->Activate();
    Frames(10, 0.02);
    EXPECT_EQ(1, punch->punchState);
    EXPECT_TRUE(punch->get_Head()->get_activeSelf());
    EXPECT_EQ(joints, run->get_Joints()->Count());
}

TEST_F(SpringAndPunchTest, UnderTheJointLockOnlyAPunchAtAWeldedBellowsIsReady)
{
    struct Case
    {
        bool locked;
        int32_t frontType;
        bool ready;
    };
    for (const Case& c : {Case{true, 5, false}, Case{true, DrivenJointPart::kPartTypeBellows, true},
                          Case{false, 5, true}})
    {
        SCOPED_TRACE(testing::Message() << c.locked << " " << c.frontType);
        LevelManager* level = MakeLevel(8, 8);
        DrivenJointPart* punch = RunPuncher(level, 0, c.frontType, c.locked);
        ASSERT_EQ(c.locked, level->get_ContraptionRunning()->HasJointLock());
        EXPECT_EQ(c.ready, punch->ready);
        EXPECT_EQ(c.ready, punch->CanBeEnabled());
        punch->Activate();
        EXPECT_EQ(c.ready, punch->busy) << "a punch that is not ready ignores activation";
        EXPECT_EQ(c.ready ? 1 : 0, punch->punchState);
        ZozezEngine::Object::DestroyImmediate(level->get_ContraptionRunning()->get_gameObject());
        ZozezEngine::Object::DestroyImmediate(level->get_gameObject());
    }
}

TEST_F(SpringAndPunchTest, AHeadHeldOutIsResetAfterASecondOfReturning)
{
    LevelManager* level = MakeLevel(8, 8);
    DrivenJointPart* punch = RunPuncher(level, 0, 5, false);
    punch->Activate();
    int frames = 0;
    while (punch->punchState != 2 && frames < 100)
    {
        Frames(1, 0.02);
        ++frames;
    }
    ASSERT_EQ(2, punch->punchState);
    // Turned back: the joint aims home on a softer, damped drive that keeps driving.
    auto* joint = static_cast<Zozez::ConfigurableJoint*>(::Object::IDToPointer(
        punch->get_Head()->GetComponent<ZozezEngine::ConfigurableJoint>()->GetInstanceID()));
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ(Vector3f(0.0F, 0.0F, 0.0F), joint->GetTargetPosition());
    EXPECT_FLOAT_EQ(5.0F, joint->GetYDrive().positionSpring) << "twice the punch distance";
    EXPECT_FLOAT_EQ(0.5F, joint->GetYDrive().positionDamper);
    EXPECT_NE(0, joint->GetYDrive().mode);
    // Stuck where it is: it never comes back within 0.1 on its own.
    ZozezEngine::Rigidbody* head = punch->get_Head()->GetComponent<ZozezEngine::Rigidbody>();
    head->set_isKinematic(true);
    ASSERT_GT(punch->get_Head()->get_transform()->get_localPosition().get_magnitude(), 0.1F);
    frames = 0;
    while (punch->punchState != 0 && frames < 200)
    {
        Frames(1, 0.02);
        ++frames;
    }
    EXPECT_EQ(0, punch->punchState);
    EXPECT_GE(frames, 45) << "given its longest return first";
    EXPECT_LE(frames, 55);
    EXPECT_FALSE(punch->busy);
    EXPECT_FALSE(punch->get_Head()->get_activeSelf()) << "reset and hidden";
    EXPECT_FLOAT_EQ(0.0F, punch->get_Head()->get_transform()->get_localPosition().get_magnitude());
    EXPECT_FLOAT_EQ(60.0F, joint->GetYDrive().positionSpring) << "the idle drive again";
    EXPECT_FLOAT_EQ(0.0F, joint->GetYDrive().positionDamper);
    EXPECT_EQ(0, joint->GetYDrive().mode);
    EXPECT_FLOAT_EQ(0.0F, joint->GetLinearLimit().spring);
}

// The punch aims a hair to one side and frees the sideways slide only when it has a jitter;
// without one the head stays on its line.
TEST_F(SpringAndPunchTest, ThePunchFreesTheSidewaysSlideOnlyForAJitter)
{
    for (const float jitter : {0.01F, 0.0F})
    {
        SCOPED_TRACE(jitter);
        LevelManager* level = MakeLevel(8, 8);
        DrivenJointPart* punch = RunPuncher(level, 0, 5, false);
        punch->sideJitter = jitter;
        auto* joint = static_cast<Zozez::ConfigurableJoint*>(::Object::IDToPointer(
            punch->get_Head()->GetComponent<ZozezEngine::ConfigurableJoint>()->GetInstanceID()));
        ASSERT_NE(nullptr, joint);
        const auto locked = static_cast<int32_t>(ZozezEngine::ConfigurableJointMotion::Locked);
        const auto limited = static_cast<int32_t>(ZozezEngine::ConfigurableJointMotion::Limited);
        ASSERT_EQ(locked, joint->GetXMotion()) << "idle";
        punch->Activate();
        EXPECT_FLOAT_EQ(jitter, std::fabs(joint->GetTargetPosition().x));
        EXPECT_FLOAT_EQ(2.5F, joint->GetTargetPosition().y);
        EXPECT_EQ(jitter != 0.0F ? limited : locked, joint->GetXMotion());
        EXPECT_EQ(jitter != 0.0F, joint->GetXDrive().mode != 0) << "the sideways drive";
        EXPECT_NE(0, joint->GetYDrive().mode) << "the outward drive";
        EXPECT_FLOAT_EQ(10.0F, joint->GetXDrive().positionSpring);
        ZozezEngine::Object::DestroyImmediate(level->get_ContraptionRunning()->get_gameObject());
        ZozezEngine::Object::DestroyImmediate(level->get_gameObject());
    }
}

// The head starts inside its part: the two never collide while the head is out.
TEST_F(SpringAndPunchTest, TheHeadNeverCollidesWithItsOwnPart)
{
    LevelManager* level = MakeLevel(8, 8);
    DrivenJointPart* punch = RunPuncher(level, 0, 5, false);
    punch->Activate();
    Frames(1, 0.02);
    ASSERT_TRUE(punch->get_Head()->get_activeInHierarchy());
    const auto native = [](ZozezEngine::Collider* collider)
    { return static_cast<::Collider*>(::Object::IDToPointer(collider->GetInstanceID())); };
    ::Collider* own = native(punch->get_MainCollider());
    ::Collider* head = native(punch->get_Head()->GetComponent<ZozezEngine::Collider>());
    ASSERT_NE(nullptr, own->GetShape());
    ASSERT_NE(nullptr, head->GetShape());
    EXPECT_EQ(PhysicsKit::kPairIgnore, GetPhysicsScene()->GetShapePairFlags(*own->GetShape(), *head->GetShape()));
}

// Without its head the punch cannot work: a run start without the head prefab and an
// activation of a part that never made its head raise the null reference.
TEST_F(SpringAndPunchTest, APunchWithoutItsHeadRaisesTheNullReference)
{
    DrivenJointPart* punch = Family<DrivenJointPart>(41, 1, {PartNames::kPunchArm, PartNames::kPunchMount});
    ASSERT_EQ(nullptr, punch->headPrefab);
    EXPECT_EQ(0U, RaisedBy([punch] { punch->OnRunStart(); }).rfind("System.NullReferenceException", 0));
    EXPECT_EQ(nullptr, punch->get_Head());
    LogCapture log;
    const std::string raised = RaisedBy([punch] { punch->BeginActivation(); });
    EXPECT_NE(std::string::npos, (raised + log.Text()).find("NullReferenceException")) << raised << log.Text();
}

// The punch sounds once at its start and once when the head turns back, each a one-shot of
// the part sounds' clip at the part.
TEST_F(SpringAndPunchTest, APunchSoundsItsClipAtTheStartAndItsReturnClipWhenTheHeadTurnsBack)
{
    LevelManager* level = MakeLevel(8, 8);
    DrivenJointPart* punch = RunPuncher(level, 0, 5, false);
    m_PartSounds->punch = LoopPrefab("punch sound");
    m_PartSounds->punchReturn = LoopPrefab("return sound");
    // The one-shots the sound manager plays, by their prefab's name, and where the last was.
    Vector3 at;
    const auto playing = [&](const std::string& prefab)
    {
        int count = 0;
        ZozezEngine::Transform* under = m_Sounds->get_transform();
        for (int32_t i = 0; i < under->get_childCount(); ++i)
            if (Managed::ToUtf8(under->GetChild(i)->get_gameObject()->get_name()).rfind(prefab, 0) == 0)
            {
                ++count;
                at = under->GetChild(i)->get_position();
            }
        return count;
    };
    punch->Activate();
    EXPECT_EQ(1, playing("punch sound"));
    EXPECT_NEAR(0.0F, Vector3::Distance(punch->get_transform()->get_position(), at), 1e-4F);
    EXPECT_EQ(0, playing("return sound"));
    int frames = 0;
    while (punch->punchState == 1 && frames < 100)
    {
        Frames(1, 0.02);
        ++frames;
    }
    ASSERT_EQ(2, punch->punchState);
    EXPECT_EQ(1, playing("return sound")) << "when the hold ends";
    EXPECT_NEAR(0.0F, Vector3::Distance(punch->get_transform()->get_position(), at), 1e-4F);
}

// While building only the mount shows the turn; the run start turns the part and resets the
// mount. The head's solver iterations grow by 1.6 once, not at every reset, and while the
// head is out the arm spans the part and the head at its own depth.
TEST_F(SpringAndPunchTest, TheRunTurnsThePartTheHeadsIterationsGrowOnceAndTheArmSpansTheHead)
{
    using ZozezEngine::Quaternion;
    LevelManager* level = MakeLevel(8, 8);
    Contraption* built = MakeContraption("puncher");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    DrivenJointPart* punch = PlacePunch(built);
    // A copy's body starts from the engine's count (it is not copied with the prefab).
    const int32_t base = Make("probe")->AddComponent<ZozezEngine::Rigidbody>()->get_solverIterationCount();
    const int32_t grown = static_cast<int32_t>(static_cast<float>(base) * 1.6F);
    ASSERT_GT(grown, base);
    ZozezEngine::Transform* mount = FieldOf<ZozezEngine::GameObject*>(punch, "mount")->get_transform();
    ZozezEngine::Transform* arm = FieldOf<ZozezEngine::GameObject*>(punch, "arm")->get_transform();
    arm->set_localPosition(Vector3(0.0F, 0.0F, 0.3F));
    punch->armRestZ = 0.3F;
    punch->SetRotation(2);
    static_cast<ContraptionPart*>(punch)->OnPlaced();
    EXPECT_EQ(0, punch->rotation) << "placed anew, it faces down";
    EXPECT_EQ(3, punch->GetFacing());
    EXPECT_NEAR(1.0F, std::fabs(Quaternion::Dot(Quaternion::get_identity(), mount->get_localRotation())), 1e-5F);
    punch->SetRotation(1);
    EXPECT_EQ(0, punch->GetFacing()) << "rotation 1 faces right";
    const Quaternion turned = Quaternion::AngleAxis(ContraptionPart::RotationAngle(1), Vector3::get_forward());
    EXPECT_NEAR(1.0F, std::fabs(Quaternion::Dot(turned, mount->get_localRotation())), 1e-5F);
    EXPECT_NEAR(1.0F, std::fabs(Quaternion::Dot(Quaternion::get_identity(), punch->get_transform()->get_localRotation())),
                1e-5F)
        << "only the mount turns while building";
    arm->get_gameObject()->SetActive(true);
    static_cast<ContraptionPart*>(punch)->AfterOrientationChanged();
    EXPECT_FALSE(arm->get_gameObject()->get_activeSelf()) << "a turn hides the arm";
    built->PlacePart(1, 0, Part(5), false);
    punch->headPrefab->SetActive(false);
    Contraption* run = RunInLevel(built, level);
    run->get_CentralPart()->get_Body()->set_isKinematic(true);
    auto* copy = run->FindPartAt(0, 0)->get_gameObject()->GetComponent<DrivenJointPart>();
    EXPECT_NEAR(1.0F, std::fabs(Quaternion::Dot(turned, copy->get_transform()->get_localRotation())), 1e-5F);
    EXPECT_NEAR(1.0F, std::fabs(Quaternion::Dot(Quaternion::get_identity(),
                                                FieldOf<ZozezEngine::GameObject*>(copy, "mount")->get_transform()->get_localRotation())),
                1e-5F)
        << "the run start turns the part instead";
    EXPECT_EQ(1, static_cast<::Rigidbody*>(::Object::IDToPointer(copy->get_Body()->GetInstanceID()))
                     ->GetCollisionDetectionMode())
        << "the punch's body detects collisions continuously";
    ZozezEngine::Rigidbody* head = copy->get_Head()->GetComponent<ZozezEngine::Rigidbody>();
    EXPECT_EQ(grown, copy->headSolverIterations);
    EXPECT_EQ(grown, head->get_solverIterationCount());

    copy->Activate();
    ZozezEngine::Transform* copyArm = FieldOf<ZozezEngine::GameObject*>(copy, "arm")->get_transform();
    Frames(10, 0.02);
    ASSERT_EQ(1, copy->punchState);
    const Vector3 from = copy->get_transform()->get_position();
    const Vector3 to = copy->get_Head()->get_transform()->get_position();
    ASSERT_GT(Vector3::Distance(from, to), 0.5F);
    // The arm is set in the step before the last physics step moved the head: a small lag.
    EXPECT_NEAR(Vector3::Distance(from, to), copyArm->get_localScale().y, 0.3F) << "stretched to the head";
    EXPECT_NEAR((from.x + to.x) * 0.5F, copyArm->get_position().x, 0.2F) << "centred between them";
    EXPECT_FLOAT_EQ(0.3F, copyArm->get_localPosition().z) << "at its own depth";

    for (int i = 0; i < 150 && copy->punchState != 0; ++i)
        Frames(1, 0.02);
    ASSERT_EQ(0, copy->punchState);
    EXPECT_EQ(grown, head->get_solverIterationCount()) << "the factor is applied once, not at every reset";
}

} // namespace SpringAndPunchTests
