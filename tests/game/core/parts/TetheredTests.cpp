// Tethered parts with real physics: a bunch of three ties itself to one anchor joint with
// three users and lifts the contraption; the anchor is searched five cells down past parts
// that do not support, and a pole is one that does; the tie sets up the balloon's body, its
// spring, the anchor's joint and the rope; the lift weakens above the rise limit; a
// burst or a cut lowers the counter once, and the anchor's joint goes with its last user;
// a balloon whose anchor goes loses its rope and tether and floats free; ground, surfaces and
// sharp things burst a balloon, and a burst sounds and shows the pop; the build and run looks;
// each burst counts towards the popped-parts achievements.

#include "tests/game/FieldOf.h"
#include "tests/game/core/contraption/AchievementTestSupport.h"
#include "tests/game/core/parts/PartTestSupport.h"
#include "tests/game/screens/ShippedData.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SpringJoint.h"
#include "game/core/EffectPool.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/core/parts/PartNames.h"

#include "game/core/parts/ReleaseParts.h"
#include "game/core/parts/RopeLine.h"
#include "game/core/parts/TetheredPart.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Transform.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace TetheredTests
{
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

template <class Native> const Native* NativeOf(ZozezEngine::Object* object)
{
    return ScriptingObjectToNative<Native>(reinterpret_cast<ScriptingObjectPtr>(object));
}

class TetheredTest : public PartFamilyTest
{
protected:
    TetheredPart* Balloon(int32_t count = 1)
    {
        auto* balloon = Family<TetheredPart>(1, 0);
        balloon->count = count;
        return balloon;
    }
    static std::vector<TetheredPart*> Balloons(Contraption* run)
    {
        std::vector<TetheredPart*> found;
        for (ContraptionPart* part : *run->get_Parts())
            if (auto* balloon = part->get_gameObject()->GetComponent<TetheredPart>())
                found.push_back(balloon);
        return found;
    }
    // A collision as the physics reports it: under the first collider of the other body, with
    // one contact on each collider touched, in order.
    static ZozezEngine::Collision* Touch(ZozezEngine::GameObject* body,
                                         std::initializer_list<ZozezEngine::GameObject*> touched)
    {
        auto* collision = Managed::New<ZozezEngine::Collision>();
        collision->m_Collider = body->GetComponent<ZozezEngine::Collider>();
        collision->m_Contacts = Managed::Array<ZozezEngine::ContactPoint>::New(static_cast<int32_t>(touched.size()));
        int32_t i = 0;
        for (ZozezEngine::GameObject* object : touched)
            (*collision->m_Contacts)[i++].m_OtherCollider = object->GetComponent<ZozezEngine::Collider>();
        return collision;
    }
    static ZozezEngine::Collision* Touch(ZozezEngine::GameObject* object) { return Touch(object, {object}); }
};

TEST_F(TetheredTest, TheLiftWeakensAboveTheRiseLimit)
{
    struct Case
    {
        Vector3 velocity;
        float force;
    };
    const Case cases[] = {
        {Vector3(0.0F, 12.0F, 0.0F), 10.0F / 3.0F},                                       // 10 / (12 + 1 - 10)
        {Vector3(0.0F, 10.0F, 0.0F), 10.0F},                                              // at the limit
        {Vector3(0.0F, 5.0F, 0.0F), 10.0F},         {Vector3(0.0F, -12.0F, 0.0F), 10.0F}, // falling
        {Vector3(12.0F, 0.0F, 0.0F), 10.0F},                                              // sideways
        {Vector3(0.0F, 0.0F, 0.0F), 10.0F},
    };
    // A running balloon's body moving at each velocity.
    Contraption* built = MakeContraption("lifted");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    built->PlacePart(0, 0, Part(10), false);
    built->PlacePart(0, 1, Balloon(), false);
    std::vector<TetheredPart*> balloons = Balloons(Run(built));
    ASSERT_EQ(1u, balloons.size());
    TetheredPart* balloon = balloons[0];
    // Made without data: a lift of 10 straight up, weakened above a rise of 10, and one balloon.
    EXPECT_EQ(10.0F, balloon->liftForce);
    EXPECT_EQ(10.0F, balloon->maxRiseSpeed);
    EXPECT_TRUE(balloon->liftDirection == Vector3::get_up());
    EXPECT_EQ(1, Family<TetheredPart>(1, 0)->count) << "one balloon, no bunch";
    ZozezEngine::Rigidbody* body = balloon->get_Body();
    ASSERT_TRUE(IsAlive(body));
    for (const Case& c : cases)
    {
        body->set_velocity(c.velocity);
        EXPECT_NEAR(c.force, balloon->LimitLift(10.0F, Vector3::get_up()), 1e-5F)
            << c.velocity.x << " " << c.velocity.y;
    }
}

TEST_F(TetheredTest, ABunchOfThreeSharesOneAnchorJointAndLiftsTheContraption)
{
    Contraption* built = MakeContraption("balloons");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    built->PlacePart(0, 0, Part(10), false);
    built->PlacePart(0, 2, Balloon(3), false);
    LogCapture log;
    Contraption* run = Run(built);
    Frames(1, 0.02);
    EXPECT_FALSE(log.Contains("invalid")) << "the physics takes the anchor joint: " << log.Text();
    ContraptionPart* anchor = run->get_CentralPart();
    std::vector<TetheredPart*> balloons = Balloons(run);
    ASSERT_EQ(3u, balloons.size());
    auto* shared = anchor->get_gameObject()->GetComponent<ContraptionJoint>();
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(3, shared->users);
    EXPECT_EQ(1,
              anchor->get_gameObject()->GetComponents(ZozezEngine::TypeOf<ZozezEngine::ConfigurableJoint>())->Length());
    EXPECT_FLOAT_EQ(20.0F, shared->joint->get_angularZLimit().spring) << "1/3 x 3 users x 20";
    EXPECT_EQ(3, AttachCount(run, 1, 0));
    for (TetheredPart* balloon : balloons)
    {
        EXPECT_TRUE(balloon->get_enabled());
        EXPECT_EQ(anchor, FieldOf<ContraptionPart*>(balloon, "anchor"));
        EXPECT_TRUE(balloon->IsTied());
        ASSERT_NE(nullptr, FieldOf<RopeLine*>(balloon, "rope"));
        EXPECT_EQ(anchor->get_transform(), FieldOf<RopeLine*>(balloon, "rope")->target);
        // Tied 2 units above the central part: 0.3 + 2 x [0.8, 1.2].
        const float length = FieldOf<ZozezEngine::SpringJoint*>(balloon, "tether")->get_maxDistance();
        EXPECT_GE(length, 0.3F + 1.6F - 1e-4F);
        EXPECT_LE(length, 0.3F + 2.4F + 1e-4F);
    }

    const float start = anchor->get_transform()->get_position().y;
    Frames(50, 0.02);
    EXPECT_GT(anchor->get_transform()->get_position().y, start + 0.5F) << "three lifts of 10 beat a weight of 9.81";

    // Bursting the first two leaves the joint; the last one takes it with it.
    balloons[0]->Pop();
    balloons[0]->Pop();
    EXPECT_EQ(2, shared->users);
    EXPECT_EQ(2, AttachCount(run, 1, 0));
    EXPECT_TRUE(IsAlive(shared->joint));
    balloons[1]->Pop();
    balloons[2]->Pop();
    EXPECT_EQ(0, AttachCount(run, 1, 0));
    EXPECT_EQ(nullptr, shared->joint);
    Frames(1, 0.02);
    EXPECT_EQ(0,
              anchor->get_gameObject()->GetComponents(ZozezEngine::TypeOf<ZozezEngine::ConfigurableJoint>())->Length());
    EXPECT_TRUE(Balloons(run).empty());
}

TEST_F(TetheredTest, TheAnchorIsSearchedFiveCellsDownPastPartsThatDoNotSupport)
{
    Contraption* built = MakeContraption("search");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    built->PlacePart(0, 0, Part(10), false);
    built->PlacePart(0, 3, Part(5), false); // no support
    built->PlacePart(0, 4, Balloon(), false);
    built->PlacePart(4, 0, Part(5), false);
    built->PlacePart(4, 6, Balloon(), false); // five empty cells below
    Contraption* run = Run(built);
    auto* found = At<TetheredPart>(run, 0, 4);
    auto* loose = At<TetheredPart>(run, 4, 6);
    ASSERT_NE(nullptr, found);
    ASSERT_NE(nullptr, loose);
    EXPECT_EQ(run->get_CentralPart(), FieldOf<ContraptionPart*>(found, "anchor")) << "the central part four cells down";
    EXPECT_EQ(nullptr, FieldOf<ContraptionPart*>(loose, "anchor"));
    EXPECT_EQ(nullptr, FieldOf<ZozezEngine::SpringJoint*>(loose, "tether"));
    EXPECT_FALSE(loose->IsTied());
    EXPECT_EQ(2, AttachCount(run, 1, 0));
}

// A pole (a plain part that answers the support query) and a part of type 43 carry a balloon;
// a frame in their place does not.
TEST_F(TetheredTest, APoleCarriesTheBalloonAboveItAndAFrameDoesNot)
{
    Contraption* built = MakeContraption("posts");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    built->PlacePart(0, 0, Part(10), false);
    built->PlacePart(1, 0, Part(5), false);
    built->PlacePart(1, 1, Family<TrueQueryPart>(14, 1), false);
    built->PlacePart(1, 2, Balloon(), false);
    built->PlacePart(2, 0, Part(5), false);
    built->PlacePart(2, 1, Part(5), false);
    built->PlacePart(2, 2, Balloon(), false);
    // A part of type 43 holds a tether without answering the support query.
    built->PlacePart(3, 0, Part(5), false);
    built->PlacePart(3, 1, Part(43), false);
    built->PlacePart(3, 2, Balloon(), false);
    Contraption* run = Run(built);
    auto* onPole = At<TetheredPart>(run, 1, 2);
    auto* onFrame = At<TetheredPart>(run, 2, 2);
    auto* onHolder = At<TetheredPart>(run, 3, 2);
    ASSERT_NE(nullptr, onPole);
    ASSERT_NE(nullptr, onFrame);
    ASSERT_NE(nullptr, onHolder);
    EXPECT_EQ(At<TrueQueryPart>(run, 1, 1), FieldOf<ContraptionPart*>(onPole, "anchor"));
    EXPECT_TRUE(onPole->IsTied());
    EXPECT_EQ(nullptr, FieldOf<ContraptionPart*>(onFrame, "anchor")) << "frames carry no tethers";
    ContraptionPart* holder = run->FindPartAt(3, 1);
    ASSERT_NE(nullptr, holder);
    EXPECT_FALSE(holder->IsSupport());
    EXPECT_EQ(holder, FieldOf<ContraptionPart*>(onHolder, "anchor"));
    EXPECT_TRUE(onHolder->IsTied());
}

// The tie: a light, damped body; a spring from below the balloon to the anchor's body, as
// long as the distance (times 0.8 to 1.2) plus 0.3 on the central part; the anchor's one soft
// joint, free of any other body and easy to break; the rope drawn in front, from below the
// balloon to the point above the anchor where the balloon was tied.
TEST_F(TetheredTest, TheTieSetsUpTheBodySpringAnchorJointAndRopeAsTheBalloonStood)
{
    Contraption* built = MakeContraption("ties");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    built->PlacePart(0, 0, Part(10), false);
    built->PlacePart(0, 2, Balloon(), false);
    built->PlacePart(3, 0, Family<TrueQueryPart>(14, 1), false);
    built->PlacePart(3, 1, Balloon(), false);
    Contraption* run = Run(built);
    struct Case
    {
        int32_t x, y;
        float extra, distance;
        Vector3 tiedAt; // in the anchor's space
    };
    const Case cases[] = {
        {0, 2, 0.3F, 2.0F, Vector3(0.0F, 0.0F, 0.0F)},
        {3, 1, 0.0F, 1.0F, Vector3(0.0F, 0.5F, 0.0F)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        auto* balloon = At<TetheredPart>(run, c.x, c.y);
        ASSERT_NE(nullptr, balloon);
        ContraptionPart* anchor = FieldOf<ContraptionPart*>(balloon, "anchor");
        ASSERT_NE(nullptr, anchor);

        ZozezEngine::Rigidbody* body = balloon->get_Body();
        EXPECT_FLOAT_EQ(0.1F, body->get_mass());
        EXPECT_FLOAT_EQ(2.0F, body->get_drag());
        EXPECT_FLOAT_EQ(0.5F, NativeOf<::Rigidbody>(body)->GetAngularDrag());
        EXPECT_EQ(1, static_cast<int32_t>(NativeOf<::Rigidbody>(body)->GetInterpolation())) << "interpolated";
        EXPECT_EQ(48, static_cast<int32_t>(body->get_constraints()));

        auto* tether = FieldOf<ZozezEngine::SpringJoint*>(balloon, "tether");
        ASSERT_NE(nullptr, tether);
        EXPECT_EQ(anchor->get_Body(), tether->get_connectedBody());
        EXPECT_EQ(0.0F, tether->get_minDistance());
        EXPECT_GE(tether->get_maxDistance(), c.extra + 0.8F * c.distance - 1e-4F);
        EXPECT_LE(tether->get_maxDistance(), c.extra + 1.2F * c.distance + 1e-4F);
        EXPECT_EQ(Vector3(0.0F, -0.5F, 0.0F), tether->get_anchor());
        EXPECT_FLOAT_EQ(100.0F, NativeOf<Zozez::SpringJoint>(tether)->GetSpring());
        EXPECT_FLOAT_EQ(10.0F, tether->get_damper());

        auto* shared = anchor->get_gameObject()->GetComponent<ContraptionJoint>();
        ASSERT_NE(nullptr, shared);
        EXPECT_EQ(1, shared->users);
        ASSERT_NE(nullptr, shared->joint);
        EXPECT_EQ(nullptr, shared->joint->get_connectedBody());
        EXPECT_FLOAT_EQ(2.0F, shared->joint->get_breakForce());
        EXPECT_FLOAT_EQ(5.0F, shared->joint->get_breakTorque());
        const ZozezEngine::SoftJointLimit linear = shared->joint->get_linearLimit();
        EXPECT_FLOAT_EQ(0.1F, linear.limit);
        EXPECT_FLOAT_EQ(30.0F, linear.spring);
        EXPECT_FLOAT_EQ(10.0F, linear.damper);
        EXPECT_EQ(0.0F, shared->joint->get_angularZLimit().limit);
        EXPECT_FLOAT_EQ(ContraptionJoint::kMaxBounciness, shared->joint->get_angularZLimit().bounciness);
        const auto* native = NativeOf<Zozez::ConfigurableJoint>(shared->joint);
        EXPECT_TRUE(native->GetConfiguredInWorldSpace());
        // Only the turn about the view axis is held, softly; every other motion stays free.
        EXPECT_EQ(static_cast<int32_t>(ZozezEngine::ConfigurableJointMotion::Limited), native->GetAngularZMotion());
        for (int32_t motion : {native->GetXMotion(), native->GetYMotion(), native->GetZMotion(),
                               native->GetAngularXMotion(), native->GetAngularYMotion()})
            EXPECT_EQ(static_cast<int32_t>(ZozezEngine::ConfigurableJointMotion::Free), motion);

        EXPECT_TRUE(FieldOf<Vector3>(balloon, "anchorLocalPoint") == c.tiedAt);
        auto* rope = FieldOf<RopeLine*>(balloon, "rope");
        ASSERT_NE(nullptr, rope);
        EXPECT_EQ(anchor->get_transform(), rope->target);
        EXPECT_TRUE(rope->startOffset == Vector3(0.0F, -0.5F, 1.1F));
        EXPECT_TRUE(rope->endOffset == c.tiedAt + Vector3(0.0F, 0.0F, 1.1F));

        // Tied, the balloon goes back where it stood, up to a unit in depth and half a unit
        // to the side.
        const Vector3 stood = built->FindPartAt(c.x, c.y)->get_transform()->get_position();
        const Vector3 now = balloon->get_transform()->get_position();
        EXPECT_FLOAT_EQ(stood.y, now.y);
        EXPECT_LE(std::fabs(now.x - stood.x), 0.5F + 1e-5F);
        EXPECT_LE(std::fabs(now.z - stood.z), 1.0F + 1e-5F);
    }
}

// A balloon with both looks shows its build look while building and its run look once the
// run starts; one with a single look leaves that look alone.
TEST_F(TetheredTest, TheBuildLookShowsWhileBuildingAndTheRunLookInTheRun)
{
    const auto shown = [](ZozezEngine::GameObject* look)
    { return static_cast<ZozezEngine::Renderer*>(look->GetComponent<ZozezEngine::MeshRenderer>())->get_enabled(); };
    const auto balloon = [this](bool withBuildLook)
    {
        ZozezEngine::GameObject* object = InactivePartObject({});
        auto* part = object->AddComponent<TetheredPart>();
        part->partType = 1;
        part->connectionKind = 0;
        part->runVisual = AddChild(part, "RunLook");
        part->runVisual->AddComponent<ZozezEngine::MeshRenderer>();
        if (withBuildLook)
        {
            part->buildVisual = AddChild(part, "BuildLook");
            part->buildVisual->AddComponent<ZozezEngine::MeshRenderer>()->set_enabled(false);
        }
        object->SetActive(true);
        return part;
    };
    TetheredPart* both = balloon(true);
    TetheredPart* single = balloon(false);
    EXPECT_FALSE(both->get_enabled()) << "the run enables it";
    EXPECT_TRUE(shown(both->buildVisual));
    EXPECT_FALSE(shown(both->runVisual));
    EXPECT_TRUE(shown(single->runVisual)) << "a single look is not switched";

    Contraption* built = MakeContraption("looks");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    built->PlacePart(0, 0, Part(10), false);
    built->PlacePart(0, 1, both, false);
    Contraption* run = Run(built);
    auto* running = At<TetheredPart>(run, 0, 1);
    ASSERT_NE(nullptr, running);
    ASSERT_NE(both, running);
    EXPECT_FALSE(shown(running->buildVisual));
    EXPECT_TRUE(shown(running->runVisual));
    EXPECT_NE(nullptr, running->runVisual->GetComponent<RopeLine>()) << "the rope hangs from the run look";
}

TEST_F(TetheredTest, ACutAndALaterBurstLowerTheCounterOnce)
{
    Contraption* built = MakeContraption("released");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    built->PlacePart(0, 0, Part(10), false);
    built->PlacePart(0, 1, Balloon(2), false);
    Contraption* run = Run(built);
    run->get_CentralPart()->get_Body()->set_isKinematic(true);
    std::vector<TetheredPart*> balloons = Balloons(run);
    ASSERT_EQ(2u, balloons.size());
    auto* shared = run->get_CentralPart()->get_gameObject()->GetComponent<ContraptionJoint>();

    // The control releases the farthest balloon that is still tied.
    run->ActivateParts(1, 0);
    int tied = 0;
    for (TetheredPart* balloon : balloons)
        tied += balloon->IsTied() ? 1 : 0;
    EXPECT_EQ(1, tied);
    EXPECT_EQ(1, AttachCount(run, 1, 0));
    EXPECT_EQ(1, shared->users);
    run->ActivateParts(1, 0);
    EXPECT_EQ(0, AttachCount(run, 1, 0)) << "the second press releases the other one";
    EXPECT_EQ(nullptr, shared->joint);
    for (TetheredPart* balloon : balloons)
    {
        EXPECT_EQ(nullptr, FieldOf<RopeLine*>(balloon, "rope"));
        balloon->Pop();
    }
    EXPECT_EQ(0, AttachCount(run, 1, 0)) << "a released balloon bursting is not counted off again";
}

// An anchor that goes: the balloon's next physics step takes down its rope line, the
// rope and the tether, and counts it off once; it keeps lifting, free.
TEST_F(TetheredTest, ABalloonWhoseAnchorGoesDropsItsRopeAndTetherAndFloatsFree)
{
    Contraption* built = MakeContraption("orphaned");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    built->PlacePart(0, 0, Part(10), false);
    built->PlacePart(0, 1, Balloon(), false);
    Contraption* run = Run(built);
    auto* balloon = At<TetheredPart>(run, 0, 1);
    ASSERT_NE(nullptr, balloon);
    Frames(1, 0.02);
    ASSERT_TRUE(balloon->IsTied());
    RopeLine* rope = FieldOf<RopeLine*>(balloon, "rope");
    ASSERT_TRUE(IsAlive(rope));
    ZozezEngine::LineRenderer* line = rope->line;
    ASSERT_TRUE(IsAlive(line));
    ZozezEngine::SpringJoint* tether = FieldOf<ZozezEngine::SpringJoint*>(balloon, "tether");
    ASSERT_EQ(1, AttachCount(run, 1, 0));

    ZozezEngine::Object::Destroy(run->get_CentralPart()->get_gameObject());
    Frames(2, 0.02);
    EXPECT_FALSE(IsAlive(rope));
    EXPECT_FALSE(IsAlive(line));
    EXPECT_FALSE(IsAlive(tether));
    EXPECT_EQ(nullptr, FieldOf<ZozezEngine::SpringJoint*>(balloon, "tether"));
    EXPECT_EQ(0, AttachCount(run, 1, 0));
    const float y = balloon->get_transform()->get_position().y;
    Frames(20, 0.02);
    EXPECT_EQ(0, AttachCount(run, 1, 0)) << "counted off once";
    EXPECT_GT(balloon->get_transform()->get_position().y, y) << "it lifts on its own";
}

TEST_F(TetheredTest, ABalloonBurstsOnGroundSurfacesAndSharpThingsOnly)
{
    // The burst tag at its place in the shipped tag table.
    RegisterTag(kFirstUserTag + 30, PartNames::kBurstTag);
    Contraption* built = MakeContraption("touchy");
    built->get_transform()->set_position(Vector3(0.0F, 10.0F, 0.0F));
    built->PlacePart(0, 0, Part(10), false);
    built->PlacePart(0, 1, Balloon(), false);
    Contraption* run = Run(built);
    auto* balloon = At<TetheredPart>(run, 0, 1);
    auto* shared = run->get_CentralPart()->get_gameObject()->GetComponent<ContraptionJoint>();
    ZozezEngine::GameObject* plain = Make("plain");
    plain->AddComponent<ZozezEngine::BoxCollider>();
    ZozezEngine::GameObject* surface = Make("surface");
    surface->AddComponent<ZozezEngine::BoxCollider>();
    surface->set_layer(ContraptionTests::kSurfaceLayer);
    ZozezEngine::GameObject* ground = MakeGround(Vector3(0.0F, -20.0F, 0.0F), Vector3(1.0F, 1.0F, 1.0F), 0.0F);

    balloon->OnCollisionEnter(Touch(plain));
    EXPECT_FALSE(balloon->popped) << "an ordinary object does not burst it";
    balloon->OnCollisionEnter(Touch(surface));
    EXPECT_TRUE(balloon->popped) << "a surface bursts it";
    EXPECT_EQ(0, AttachCount(run, 1, 0));
    EXPECT_EQ(nullptr, shared->joint);
    balloon->OnCollisionEnter(Touch(ground));
    EXPECT_EQ(0, AttachCount(run, 1, 0)) << "a second contact after the burst does nothing";

    TetheredPart* other = Balloon();
    other->OnCollisionEnter(Touch(ground));
    EXPECT_TRUE(other->popped) << "the ground bursts it";
    TetheredPart* third = Balloon();
    plain->set_tag(Managed::NewString(PartNames::kBurstTag));
    third->OnCollisionEnter(Touch(plain));
    EXPECT_TRUE(third->popped) << "a sharp thing of any layer bursts it";

    // A body of several colliders is reported under its first one: the colliders the
    // contacts touched decide, whichever contact it is.
    ZozezEngine::GameObject* crate = Make("crate");
    crate->AddComponent<ZozezEngine::BoxCollider>();
    crate->AddComponent<ZozezEngine::Rigidbody>();
    ZozezEngine::GameObject* spikes = Make("spikes");
    spikes->AddComponent<ZozezEngine::BoxCollider>();
    spikes->get_transform()->set_parent(crate->get_transform());
    spikes->set_tag(Managed::NewString(PartNames::kBurstTag));
    ZozezEngine::GameObject* lid = Make("lid");
    lid->AddComponent<ZozezEngine::BoxCollider>();
    lid->get_transform()->set_parent(crate->get_transform());
    TetheredPart* fourth = Balloon();
    fourth->OnCollisionEnter(Touch(crate, {lid}));
    EXPECT_FALSE(fourth->popped) << "the crate's plain lid";
    fourth->OnCollisionEnter(Touch(crate, {lid, spikes}));
    EXPECT_TRUE(fourth->popped) << "the crate's spikes, on its second contact";
    crate->set_layer(ContraptionTests::kSurfaceLayer);
    TetheredPart* fifth = Balloon();
    fifth->OnCollisionEnter(Touch(crate, {lid}));
    EXPECT_FALSE(fifth->popped) << "only the crate's first collider lies on the surface layer";
    Frames(1, 0.02);
    EXPECT_FALSE(IsAlive(balloon));
}

// A burst sounds the pop clip and shows the pop effect where the balloon was; breaking off
// bursts it too.
TEST_F(TetheredTest, ABurstSoundsAndShowsThePopWhereTheBalloonWas)
{
    m_PartSounds->pop = LoopPrefab("pop");
    ZozezEngine::GameObject* poolObject = Make("effect pool");
    poolObject->AddComponent<EffectPool>();
    m_PartSounds->popEffect = Make("pop effect");
    m_PartSounds->popEffect->AddComponent<ZozezEngine::ParticleSystem>();

    const Vector3 at(4.0F, 20.0F, 0.0F);
    TetheredPart* balloon = Balloon();
    balloon->get_transform()->set_position(at);
    balloon->BreakOff();
    EXPECT_TRUE(balloon->popped);
    std::vector<Vector3> pops;
    ZozezEngine::Transform* sounds = m_Sounds->get_transform();
    for (int32_t i = 0; i < sounds->get_childCount(); ++i)
        if (Managed::ToUtf8(sounds->GetChild(i)->get_gameObject()->get_name()).rfind("pop", 0) == 0)
            pops.push_back(sounds->GetChild(i)->get_position());
    EXPECT_EQ(std::vector<Vector3>{at}, pops) << "one pop clip, at the balloon";
    ASSERT_EQ(1, poolObject->get_transform()->get_childCount());
    EXPECT_EQ(at, poolObject->get_transform()->GetChild(0)->get_position());
    Frames(1, 0.02);
    EXPECT_FALSE(IsAlive(balloon));
}

// The shipped balloon level has a sharp thing a low flight meets: the tag table lists the burst
// tag where the test above puts it, and l27, which offers balloons, places a solid object
// carrying it.
TEST(ShippedBurstTagTest, TheBalloonLevelPlacesASolidObjectCarryingTheBurstTag)
{
    using ScreenTests::ReadShippedJson;
    const JsonKit::Value tagManager = ReadShippedJson("managers/TagManager.json");
    const std::vector<JsonKit::Value>& tags = tagManager.Find("objects")->items[0].Find("fields")->Find("tags")->items;
    const auto found =
        std::find_if(tags.begin(), tags.end(), [](const JsonKit::Value& tag) { return tag.text == PartNames::kBurstTag; });
    ASSERT_NE(tags.end(), found);
    ASSERT_EQ(30, found - tags.begin());

    const JsonKit::Value props = ReadShippedJson("assets/levels/CreaturePrefabs.json");
    std::set<std::string> sharp;
    for (const JsonKit::Value& object : props.Find("objects")->items)
    {
        const JsonKit::Value* fields = object.Find("fields");
        const JsonKit::Value* tag = fields != nullptr ? fields->Find("m_Tag") : nullptr;
        if (tag == nullptr || tag->integer != kFirstUserTag + 30)
            continue;
        bool solid = false;
        for (const JsonKit::Value& component : object.Find("components")->items)
            solid = solid || (component.Find("class")->text == "BoxCollider" &&
                              (component.Find("fields")->Find("m_IsTrigger") == nullptr ||
                               component.Find("fields")->Find("m_IsTrigger")->integer == 0));
        if (solid)
            sharp.insert(object.Find("id")->text);
    }
    const JsonKit::Value level = ReadShippedJson("levels/l27.json");
    const JsonKit::Value* allowances =
        level.Find("nodes")->items[0].Find("description")->items[0].Find("members")->Find("partAllowances");
    ASSERT_NE(nullptr, allowances);
    bool balloons = false;
    for (const JsonKit::Value& allowance : allowances->items)
        balloons = balloons || allowance.Find("partType")->integer == 1 || allowance.Find("partType")->integer == 3;
    EXPECT_TRUE(balloons) << "l27 offers balloons";
    int32_t placed = 0;
    for (const JsonKit::Value& node : level.Find("nodes")->items)
        if (const JsonKit::Value* prefab = node.Find("prefab"); prefab != nullptr && sharp.count(prefab->text) != 0)
            ++placed;
    EXPECT_GE(placed, 1);
}
// Each burst in a level adds one to the popped-parts count, under its own key (not the
// broken parts'), and reports the highest of its own tiers the count has reached.
class PoppedPartsTest : public AchievementContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        SetUpAchievements("popped-parts");
        for (int32_t tier = 1; tier <= 3; ++tier)
        {
            DataRecord record{};
            record.value = tier;
            record.debugValue = tier;
            m_Table->SetRecord(Managed::NewString(("achievement_popped_parts_" + std::to_string(tier)).c_str()),
                               record);
        }
    }
    static int32_t Stored(const char* key) { return GameProgress::get_Store()->GetInt(Managed::NewString(key), -1); }
};

TEST_F(PoppedPartsTest, EachBurstCountsUnderItsOwnKeyAndReportsItsOwnTiers)
{
    TetheredPart* first = MakePart<TetheredPart>(1, 0);
    first->Pop();
    first->Pop();
    EXPECT_EQ(1, Stored(PartNames::kPoppedPartsKey)) << "a second burst of one balloon counts nothing";
    EXPECT_EQ(-1, Stored(ContraptionNames::kBrokenPartsKey));
    EXPECT_EQ((std::vector<std::string>{"achievement_popped_parts_1 100"}), Reported());
    MakePart<TetheredPart>(1, 0)->Pop();
    EXPECT_EQ(2, Stored(PartNames::kPoppedPartsKey));
    EXPECT_EQ((std::vector<std::string>{"achievement_popped_parts_2 100"}), Reported());

    m_Flow->state = GameFlow::kStateLevel - 1;
    MakePart<TetheredPart>(1, 0)->Pop();
    EXPECT_EQ(2, Stored(PartNames::kPoppedPartsKey)) << "outside a level nothing is counted";
}

} // namespace TetheredTests
