// The physics props with real Bullet physics: the motorized hinge's drive, snap and rest;
// the hinged chain's layout, its one snap report a run and its restore; the explosion
// prop's shared blast; force zones, bumper and filter records; the push zone's reported
// force; the attractor after a caught object is destroyed; the freezer; the balloon's lift,
// pop, burst by a hard hit and reset; the band's relaxing and its pouch's turn; the line link;
// the blower's stream, phases, spin-up, admission, aim and sounds.

#include "tests/game/FieldOf.h"
#include "tests/game/levels/PhysicsPropTestFixture.h"
#include "tests/game/levels/PropsCourse.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/game/screens/TestAnimationClip.h"
#include "tests/support/EngineModes.h"
#include "tests/support/LogCapture.h"

#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Time/TimeManager.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/parts/Blast.h"
#include "game/core/parts/ExplosivePart.h"
#include "game/core/parts/LinkParts.h"
#include "game/core/parts/PartSounds.h"
#include "game/core/parts/RopeLine.h"
#include "game/core/parts/TetheredPart.h"
#include "game/flow/GameFlow.h"
#include "game/levels/Blower.h"
#include "game/levels/BreakableObject.h"
#include "game/levels/ExplosionProps.h"
#include "game/core/BundleCache.h"
#include "game/core/EffectPool.h"
#include "game/levels/FloatingBalloon.h"
#include "game/levels/ForceZone.h"
#include "game/levels/HideableObject.h"
#include "game/levels/HingedChain.h"
#include "game/levels/LevelDataBuilder.h"
#include "game/levels/LineProps.h"
#include "game/levels/MotorizedHinge.h"
#include "platform/runtime/Delegate.h"
#include "game/levels/PartBox.h"
#include "game/levels/SecretBoxes.h"
#include "game/levels/ZoneProps.h"
#include "game/services/DataTable.h"
#include "game/meshes/effects/MeshEffect.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace LevelObjectTests
{
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Quaternion;
using ZozezEngine::Rigidbody;

namespace
{
Rigidbody* BodyOf(GameObject* object)
{
    return object->GetComponent<Rigidbody>();
}

float DegreesBetween(Quaternion a, Quaternion b)
{
    return Quaternion::Angle(a, b);
}
} // namespace

// ---- Motorized hinge ----

class MotorizedHingeTest : public PhysicsPropTest
{
protected:
    // A bar of length 2 on a hinge about z at the prop's origin, high above everything.
    // The bar rests at its rest rotation when the level starts.
    MotorizedHinge* MakeHinge(float openAngle, bool inverted, Vector3 at = Vector3(0.0F, 40.0F, 0.0F),
                              Quaternion rest = Quaternion::get_identity())
    {
        GameObject* root = Make("hinge");
        root->SetActive(false);
        root->get_transform()->set_position(at);
        GameObject* swing = Child(root, LevelNames::kHingeSwingChild);
        swing->get_transform()->set_localRotation(rest);
        auto* box = swing->AddComponent<ZozezEngine::BoxCollider>();
        box->set_size(Vector3(2.0F, 0.2F, 0.2F));
        box->set_center(Vector3(1.0F, 0.0F, 0.0F));
        swing->AddComponent<Rigidbody>()->set_useGravity(false);
        auto* joint = swing->AddComponent<ZozezEngine::HingeJoint>();
        // The joint's angle grows as the body turns about -axis: this one grows counter-clockwise.
        joint->set_axis(Vector3(0.0F, 0.0F, -1.0F));
        joint->set_anchor(Vector3());
        joint->set_useLimits(true);
        auto* hinge = root->AddComponent<MotorizedHinge>();
        hinge->switchId = 3;
        hinge->openAngle = openAngle;
        hinge->inverted = inverted;
        root->SetActive(true);
        RunGameFrame(0.02);
        return hinge;
    }

    // Steps until the hinge rests (or the budget ends), then one step more.
    void Settle(MotorizedHinge* hinge)
    {
        for (int i = 0; i < 300 && FieldOf<int32_t>(hinge, "motion") != MotorizedHinge::kIdle; ++i)
            RunGameFrame(0.02);
        RunGameFrame(0.02);
    }
};

TEST_F(MotorizedHingeTest, ASwitchOpensItToItsAngleWhereItSnapsAndRestsThenReleaseClosesIt)
{
    for (float angle : {60.0F, -45.0F})
    {
        SCOPED_TRACE(angle);
        MotorizedHinge* hinge = MakeHinge(angle, false);
        ZozezEngine::Transform* swing = FieldOf<ZozezEngine::Transform*>(hinge, "swingPart");
        Rigidbody* body = swing->GetComponent<Rigidbody>();
        const ZozezEngine::JointLimits limits = swing->GetComponent<ZozezEngine::HingeJoint>()->get_limits();
        EXPECT_FLOAT_EQ(std::max(angle, 0.0F), limits.max);
        EXPECT_FLOAT_EQ(std::min(angle, 0.0F), limits.min);
        Settle(hinge);
        EXPECT_LT(DegreesBetween(Quaternion::get_identity(), swing->get_localRotation()), 0.01F) << "closed at start";

        EventDispatcher<SwitchPressedEvent>::Send(SwitchPressedEvent(4));
        RunGameFrame(0.02);
        EXPECT_EQ(MotorizedHinge::kIdle, FieldOf<int32_t>(hinge, "motion")) << "another switch";

        EventDispatcher<SwitchPressedEvent>::Send(SwitchPressedEvent(3));
        RunGameFrame(0.02);
        EXPECT_EQ(MotorizedHinge::kOpening, FieldOf<int32_t>(hinge, "motion"));
        EXPECT_FALSE(body->get_isKinematic()) << "driven by torque while moving";
        Settle(hinge);
        EXPECT_LT(DegreesBetween(Quaternion::AngleAxis(angle, Vector3(0.0F, 0.0F, 1.0F)), swing->get_localRotation()),
                  0.01F)
            << "snapped to the open rotation";
        EXPECT_TRUE(body->get_isKinematic()) << "rests kinematic";

        EventDispatcher<SwitchReleasedEvent>::Send(SwitchReleasedEvent(3));
        Settle(hinge);
        EXPECT_LT(DegreesBetween(Quaternion::get_identity(), swing->get_localRotation()), 0.01F);
        EXPECT_TRUE(body->get_isKinematic());
        ZozezEngine::Object::DestroyImmediate(hinge->get_gameObject());
    }
}

// A bar that rests turned closes back to the turn it had at the start, and opens to the open
// angle itself, not to the open angle on top of its rest turn.
TEST_F(MotorizedHingeTest, ABarRestingTurnedClosesToItsStartTurnAndOpensToTheOpenAngleItself)
{
    const Quaternion rest = Quaternion::AngleAxis(20.0F, Vector3(0.0F, 0.0F, 1.0F));
    MotorizedHinge* hinge = MakeHinge(60.0F, false, Vector3(0.0F, 40.0F, 0.0F), rest);
    ZozezEngine::Transform* swing = FieldOf<ZozezEngine::Transform*>(hinge, "swingPart");
    Settle(hinge);
    EXPECT_LT(DegreesBetween(rest, swing->get_localRotation()), 0.01F) << "closed where it started";

    EventDispatcher<SwitchPressedEvent>::Send(SwitchPressedEvent(3));
    Settle(hinge);
    // The snap leaves the bar its swing, so it may drift a little before it rests.
    EXPECT_LT(DegreesBetween(Quaternion::AngleAxis(60.0F, Vector3(0.0F, 0.0F, 1.0F)), swing->get_localRotation()),
              1.0F)
        << "open at 60 degrees, not at 80";

    EventDispatcher<SwitchReleasedEvent>::Send(SwitchReleasedEvent(3));
    Settle(hinge);
    EXPECT_EQ(MotorizedHinge::kIdle, FieldOf<int32_t>(hinge, "motion"));
    EXPECT_LT(DegreesBetween(rest, swing->get_localRotation()), 1.0F) << "closed at its start turn again";
}

TEST_F(MotorizedHingeTest, AnInvertedHingeOpensAtStartAndAPressMidSwingTurnsItBack)
{
    MotorizedHinge* hinge = MakeHinge(90.0F, true);
    EXPECT_EQ(MotorizedHinge::kOpening, FieldOf<int32_t>(hinge, "motion")) << "no event needed";
    RunGameFrame(0.02);
    EventDispatcher<SwitchPressedEvent>::Send(SwitchPressedEvent(3));
    EXPECT_EQ(MotorizedHinge::kClosing, FieldOf<int32_t>(hinge, "motion")) << "a press closes an inverted hinge, at once";
    EventDispatcher<SwitchReleasedEvent>::Send(SwitchReleasedEvent(3));
    Settle(hinge);
    EXPECT_LT(DegreesBetween(Quaternion::AngleAxis(90.0F, Vector3(0.0F, 0.0F, 1.0F)),
                             FieldOf<ZozezEngine::Transform*>(hinge, "swingPart")->get_localRotation()),
              0.01F);
}

TEST_F(MotorizedHingeTest, AZeroAngleSnapsAtOnceAndAHingeWithoutItsSwingingChildNeverListens)
{
    MotorizedHinge* flat = MakeHinge(0.0F, false);
    ZozezEngine::Transform* swing = FieldOf<ZozezEngine::Transform*>(flat, "swingPart");
    const ZozezEngine::JointLimits limits = swing->GetComponent<ZozezEngine::HingeJoint>()->get_limits();
    EXPECT_FLOAT_EQ(0.0F, limits.min);
    EXPECT_FLOAT_EQ(0.0F, limits.max);
    Settle(flat);
    EventDispatcher<SwitchPressedEvent>::Send(SwitchPressedEvent(3));
    ASSERT_EQ(MotorizedHinge::kOpening, FieldOf<int32_t>(flat, "motion"));
    RunGameFrame(0.02);
    EXPECT_EQ(MotorizedHinge::kIdle, FieldOf<int32_t>(flat, "motion")) << "nothing left to open: one step";
    EXPECT_LT(DegreesBetween(Quaternion::get_identity(), swing->get_localRotation()), 0.01F);

    GameObject* root = Make("hinge without its child");
    root->SetActive(false);
    Child(root, "bar")->AddComponent<Rigidbody>();
    auto* lost = root->AddComponent<MotorizedHinge>();
    lost->switchId = 3;
    root->SetActive(true);
    RunGameFrame(0.02);
    EventDispatcher<SwitchPressedEvent>::Send(SwitchPressedEvent(3));
    EXPECT_EQ(MotorizedHinge::kClosing, FieldOf<int32_t>(lost, "motion")) << "no handlers without the child";

    // A swinging child without a hinge joint listens, but its steps do nothing: the body is
    // left as it is, kinematic, and not driven.
    GameObject* bare = Make("hinge without a joint");
    bare->SetActive(false);
    auto* bareBody = Child(bare, LevelNames::kHingeSwingChild)->AddComponent<Rigidbody>();
    bareBody->set_isKinematic(true);
    auto* unjointed = bare->AddComponent<MotorizedHinge>();
    unjointed->switchId = 3;
    unjointed->openAngle = 45.0F;
    bare->SetActive(true);
    RunGameFrame(0.02);
    EventDispatcher<SwitchPressedEvent>::Send(SwitchPressedEvent(3));
    EXPECT_EQ(MotorizedHinge::kOpening, FieldOf<int32_t>(unjointed, "motion"));
    for (int i = 0; i < 5; ++i)
        RunGameFrame(0.02);
    EXPECT_EQ(MotorizedHinge::kOpening, FieldOf<int32_t>(unjointed, "motion")) << "never arrives";
    EXPECT_TRUE(bareBody->get_isKinematic());
}

// The push scales with the torque setting: without it a pressed hinge stays where it is.
TEST_F(MotorizedHingeTest, APressedHingeTurnsOnlyByItsTorqueSetting)
{
    MotorizedHinge* hinge = MakeHinge(60.0F, false);
    Settle(hinge);
    hinge->torque = 0.0F;
    EventDispatcher<SwitchPressedEvent>::Send(SwitchPressedEvent(3));
    for (int i = 0; i < 50; ++i)
        RunGameFrame(0.02);
    EXPECT_EQ(MotorizedHinge::kOpening, FieldOf<int32_t>(hinge, "motion"));
    ZozezEngine::Transform* swing = FieldOf<ZozezEngine::Transform*>(hinge, "swingPart");
    EXPECT_LT(DegreesBetween(Quaternion::get_identity(), swing->get_localRotation()), 0.5F) << "no torque, no turn";
    hinge->torque = 100.0F;
    Settle(hinge);
    EXPECT_LT(DegreesBetween(Quaternion::AngleAxis(60.0F, Vector3(0.0F, 0.0F, 1.0F)), swing->get_localRotation()),
              0.01F);
}

TEST_F(MotorizedHingeTest, ItsTwoHandlersLiveFromStartToDestruction)
{
    const auto listeners = []
    {
        return std::make_pair(Managed::GetDelegateCallCount(EventDispatcher<SwitchPressedEvent>::handler),
                              Managed::GetDelegateCallCount(EventDispatcher<SwitchReleasedEvent>::handler));
    };
    const auto before = listeners();
    MotorizedHinge* hinge = MakeHinge(30.0F, false);
    EXPECT_EQ(std::make_pair(before.first + 1, before.second + 1), listeners());
    ZozezEngine::Object::DestroyImmediate(hinge->get_gameObject());
    EXPECT_EQ(before, listeners()) << "destruction removes both, before any event is sent";
}

// ---- Hinged chain ----

class HingedChainTest : public PhysicsPropTest
{
protected:
    void TearDown() override
    {
        HingedChain::breakReported = false;
        PhysicsPropTest::TearDown();
    }

    // A link of length 1 on a hinge 0.6 behind its centre, joined 0.6 ahead of the previous
    // link's centre, breaking at 200; waiting far below the level.
    GameObject* LinkPrefab()
    {
        GameObject* link = Make("link prefab");
        link->get_transform()->set_position(Vector3(0.0F, -800.0F, 0.0F));
        link->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(1.0F, 0.2F, 0.2F));
        link->AddComponent<Rigidbody>()->set_isKinematic(true);
        auto* hinge = link->AddComponent<ZozezEngine::HingeJoint>();
        hinge->set_axis(Vector3(0.0F, 0.0F, 1.0F));
        hinge->set_anchor(Vector3(-0.6F, 0.0F, 0.0F));
        hinge->set_autoConfigureConnectedAnchor(false);
        hinge->set_connectedAnchor(Vector3(0.6F, 0.0F, 0.0F));
        hinge->set_breakForce(200.0F);
        link->AddComponent<JointBreakEvent>();
        return link;
    }

    HingedChain* MakeChain(Vector3 at, Vector3 toEnd)
    {
        GameObject* root = Make("chain");
        root->SetActive(false);
        root->get_transform()->set_position(at);
        Child(root, LevelNames::kChainStartAnchor);
        GameObject* end = Child(root, LevelNames::kChainEndAnchor);
        end->get_transform()->set_localPosition(toEnd);
        end->AddComponent<Rigidbody>()->set_isKinematic(true);
        auto* endHinge = end->AddComponent<ZozezEngine::HingeJoint>();
        endHinge->set_axis(Vector3(0.0F, 0.0F, 1.0F));
        endHinge->set_anchor(Vector3(-0.2F, 0.0F, 0.0F));
        auto* chain = root->AddComponent<HingedChain>();
        chain->linkPrefab = LinkPrefab();
        chain->connectorPrefab = Make("connector prefab");
        root->SetActive(true);
        RunGameFrame(0.02);
        return chain;
    }
};

TEST_F(HingedChainTest, AnchorsFivePointThreeApartGetFourLinksFiveConnectorsAndTheEndAnchorMoves)
{
    HingedChain* chain = MakeChain(Vector3(0.0F, 40.0F, 0.0F), Vector3(5.3F, 0.0F, 0.0F));
    ASSERT_EQ(4, FieldOf<HingedChain::TransformList*>(chain, "links")->Count());
    const float xs[] = {0.6F, 1.8F, 3.0F, 4.2F};
    for (int32_t k = 0; k < 4; ++k)
    {
        ZozezEngine::Transform* link = FieldOf<HingedChain::TransformList*>(chain, "links")->Get(k);
        EXPECT_EQ("Link" + std::to_string(k), Managed::ToUtf8(link->get_gameObject()->get_name()));
        EXPECT_NEAR(xs[k], link->get_localPosition().x, 1e-4F) << k;
        EXPECT_TRUE(IsAlive(link->GetComponent<ChainLink>()));
        ZozezEngine::HingeJoint* hinge = link->GetComponent<ZozezEngine::HingeJoint>();
        if (k > 0)
        {
            EXPECT_EQ(FieldOf<HingedChain::TransformList*>(chain, "links")->Get(k - 1)->GetComponent<Rigidbody>(), hinge->get_connectedBody()) << k;
        }
        else
        {
            EXPECT_EQ(nullptr, hinge->get_connectedBody()) << "the first link keeps the prefab's connection";
        }
        EXPECT_EQ(k == 0, hinge->get_autoConfigureConnectedAnchor()) << k;
    }
    EXPECT_EQ(5, FieldOf<HingedChain::ObjectList*>(chain, "connectors")->Count());
    EXPECT_NEAR(4.9F, FieldOf<ZozezEngine::Transform*>(chain, "endAnchor")->get_position().x, 1e-4F);

    // A connector narrows by its gap and is all but gone once the gap reaches one unit.
    chain->UpdateConnectors();
    auto width = [&](int32_t i) { return FieldOf<HingedChain::ObjectList*>(chain, "connectors")->Get(i)->get_transform()->get_localScale(); };
    EXPECT_NEAR(0.9F, width(0).x, 1e-4F) << "0.1 from the chain's origin to the first link";
    EXPECT_NEAR(0.8F, width(1).x, 1e-4F);
    EXPECT_NEAR(1.0F, width(1).y, 1e-4F);
    // Each connector stands at its gap's from-point, just behind, turned along the gap.
    auto connector = [&](int32_t i) { return FieldOf<HingedChain::ObjectList*>(chain, "connectors")->Get(i)->get_transform(); };
    EXPECT_NEAR(0.0F, (connector(0)->get_position() - Vector3(0.0F, 40.0F, 0.01F)).get_magnitude(), 1e-4F);
    EXPECT_NEAR(0.0F, (connector(2)->get_position() - Vector3(2.3F, 40.0F, 0.01F)).get_magnitude(), 1e-4F);
    EXPECT_NEAR(0.0F, connector(2)->get_eulerAngles().z, 1e-3F);
    ZozezEngine::Transform* moved = FieldOf<HingedChain::TransformList*>(chain, "links")->Get(2);
    moved->set_position(moved->get_position() + Vector3(0.0F, 3.0F, 0.0F));
    chain->UpdateConnectors();
    // From (2.3, 40), the near end of the first link, to (2.5, 43), the moved link's.
    EXPECT_NEAR(std::atan2(3.0F, 0.2F) * 57.29578F, connector(2)->get_eulerAngles().z, 1e-2F);
    EXPECT_NEAR(0.0F, (connector(2)->get_position() - Vector3(2.3F, 40.0F, 0.01F)).get_magnitude(), 1e-4F);
    EXPECT_NEAR(0.01F, width(2).x, 1e-6F);
    EXPECT_NEAR(0.01F, width(3).y, 1e-6F);
    EXPECT_NEAR(0.8F, width(1).x, 1e-4F) << "the untouched gap keeps its width";
    moved->set_position(moved->get_position() - Vector3(0.0F, 3.0F, 0.0F));
    EXPECT_EQ(FieldOf<HingedChain::TransformList*>(chain, "links")->Get(3)->GetComponent<Rigidbody>(),
              FieldOf<ZozezEngine::Transform*>(chain, "endAnchor")->GetComponent<ZozezEngine::HingeJoint>()->get_connectedBody());

    // Rebuilding toward a nearer end keeps the first links and drops the rest from the end.
    FieldOf<ZozezEngine::Transform*>(chain, "endAnchor")->set_localPosition(Vector3(2.5F, 0.0F, 0.0F));
    ZozezEngine::Transform* first = FieldOf<HingedChain::TransformList*>(chain, "links")->Get(0);
    // A turned chain object is turned back: only its start anchor points the links.
    chain->get_transform()->set_rotation(Quaternion::AngleAxis(30.0F, Vector3(0.0F, 0.0F, 1.0F)));
    chain->Regenerate();
    EXPECT_LT(DegreesBetween(Quaternion::get_identity(), chain->get_transform()->get_rotation()), 1e-3F);
    ASSERT_EQ(2, FieldOf<HingedChain::TransformList*>(chain, "links")->Count());
    EXPECT_EQ(first, FieldOf<HingedChain::TransformList*>(chain, "links")->Get(0));
    EXPECT_EQ(3, FieldOf<HingedChain::ObjectList*>(chain, "connectors")->Count());
    // Growing again keeps those two and names each new link by its index.
    FieldOf<ZozezEngine::Transform*>(chain, "endAnchor")->set_localPosition(Vector3(5.3F, 0.0F, 0.0F));
    chain->Regenerate();
    ASSERT_EQ(4, FieldOf<HingedChain::TransformList*>(chain, "links")->Count());
    EXPECT_EQ(first, FieldOf<HingedChain::TransformList*>(chain, "links")->Get(0));
    for (int32_t k = 2; k < 4; ++k)
        EXPECT_EQ("Link" + std::to_string(k),
                  Managed::ToUtf8(FieldOf<HingedChain::TransformList*>(chain, "links")->Get(k)->get_gameObject()->get_name()));

    // Anchors closer than one link and gap: no link, and the build ends before the end anchor
    // is joined, turned to or moved.
    HingedChain* tooShort = MakeChain(Vector3(0.0F, 60.0F, 0.0F), Vector3(1.0F, 0.5F, 0.0F));
    EXPECT_EQ(0, FieldOf<HingedChain::TransformList*>(tooShort, "links")->Count());
    EXPECT_NEAR(1.0F, FieldOf<ZozezEngine::Transform*>(tooShort, "endAnchor")->get_position().x, 1e-5F) << "not moved";
    EXPECT_NEAR(60.5F, FieldOf<ZozezEngine::Transform*>(tooShort, "endAnchor")->get_position().y, 1e-5F);
    EXPECT_FALSE(IsAlive(FieldOf<ZozezEngine::Transform*>(tooShort, "endAnchor")->GetComponent<ChainLink>()));
    ZozezEngine::Transform* start =
        tooShort->get_transform()->FindChild(Managed::NewString(LevelNames::kChainStartAnchor));
    EXPECT_EQ(ZozezEngine::Quaternion::get_identity(), start->get_localRotation()) << "not turned";
}

// A chain without its link prefab, or without its end anchor, builds nothing (no link, no
// connector visuals) and fails at nothing.
TEST_F(HingedChainTest, WithoutItsLinkPrefabOrItsEndAnchorAChainBuildsNothing)
{
    for (const bool withPrefab : {false, true})
    {
        SCOPED_TRACE(withPrefab ? "no end anchor" : "no link prefab");
        GameObject* root = Make("bare chain");
        root->SetActive(false);
        root->get_transform()->set_position(Vector3(0.0F, withPrefab ? 60.0F : 40.0F, 0.0F));
        GameObject* start = Child(root, LevelNames::kChainStartAnchor);
        if (!withPrefab)
            Child(root, LevelNames::kChainEndAnchor)->get_transform()->set_localPosition(Vector3(5.3F, 0.0F, 0.0F));
        auto* chain = root->AddComponent<HingedChain>();
        chain->linkPrefab = withPrefab ? LinkPrefab() : nullptr;
        chain->connectorPrefab = Make("connector prefab");
        {
            LogCapture log;
            root->SetActive(true);
            RunGameFrame(0.02);
            EXPECT_FALSE(log.Contains("Exception")) << log.Text();
        }
        EXPECT_EQ(0, start->get_transform()->get_childCount());
        EXPECT_EQ(0, FieldOf<HingedChain::TransformList*>(chain, "links")->Count());
        EXPECT_EQ(0, FieldOf<HingedChain::ObjectList*>(chain, "connectors")->Count());
        EXPECT_FALSE(IsAlive(root->get_transform()->FindChild(Managed::NewString(LevelNames::kChainConnectorRoot))));
    }
}

// The editor drawing: one line per gap between links, green after an even link index and red
// after an odd one, then the last link's far end to the end anchor in the other colour.
TEST_F(HingedChainTest, TheGizmoDrawsEachGapBetweenLinksInAlternatingColoursThenTheEndAnchor)
{
    struct Line
    {
        Vector3 from;
        Vector3 to;
        ZozezEngine::Color color;
    };
    static std::vector<Line> lines;
    static ZozezEngine::Color current;
    lines.clear();
    using ColorCell = ZozezEngine::detail::InternalCallCell<"ZozezEngine.Gizmos::INTERNAL_set_color(ZozezEngine.Color&)">;
    using LineCell = ZozezEngine::detail::InternalCallCell<
        "ZozezEngine.Gizmos::INTERNAL_CALL_DrawLine(ZozezEngine.Vector3&,ZozezEngine.Vector3&)">;
    ScopedInternalCall<ColorCell> color(reinterpret_cast<void*>(+[](const ZozezEngine::Color* c) { current = *c; }));
    ScopedInternalCall<LineCell> line(reinterpret_cast<void*>(
        +[](const Vector3* from, const Vector3* to) { lines.push_back({*from, *to, current}); }));

    HingedChain* chain = MakeChain(Vector3(0.0F, 40.0F, 0.0F), Vector3(5.3F, 0.0F, 0.0F));
    chain->DrawGizmos();
    const struct
    {
        float from;
        float to;
        bool green;
    } expected[] = {{1.1F, 1.3F, false}, {2.3F, 2.5F, true}, {3.5F, 3.7F, false}, {4.7F, 4.9F, true}};
    ASSERT_EQ(std::size(expected), lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(0.0F, (lines[i].from - Vector3(expected[i].from, 40.0F, 0.0F)).get_magnitude(), 1e-4F);
        EXPECT_NEAR(0.0F, (lines[i].to - Vector3(expected[i].to, 40.0F, 0.0F)).get_magnitude(), 1e-4F);
        EXPECT_EQ(expected[i].green ? 1.0F : 0.0F, lines[i].color.g);
        EXPECT_EQ(expected[i].green ? 0.0F : 1.0F, lines[i].color.r);
        EXPECT_EQ(1.0F, lines[i].color.a);
    }
}

// A chain that starts while the level data is being built lays out nothing of its own; the
// regenerate hook builds it afterwards.
TEST_F(HingedChainTest, AChainStartedWhileTheLevelDataBuildsWaitsForTheRegenerateHook)
{
    LevelDataBuilder::building = true;
    HingedChain* chain = MakeChain(Vector3(0.0F, 40.0F, 0.0F), Vector3(5.3F, 0.0F, 0.0F));
    LevelDataBuilder::building = false;
    EXPECT_EQ(0, FieldOf<HingedChain::TransformList*>(chain, "links")->Count());
    EXPECT_EQ(0, FieldOf<HingedChain::ObjectList*>(chain, "connectors")->Count());
    chain->Regenerate();
    EXPECT_EQ(4, FieldOf<HingedChain::TransformList*>(chain, "links")->Count());
    EXPECT_EQ(5, FieldOf<HingedChain::ObjectList*>(chain, "connectors")->Count());
}

// Only a build in play gives the links and the end anchor a chain link each, in place of any
// breakable they carried, however often it runs; the chain hears the level states from its
// start until it is destroyed.
TEST_F(HingedChainTest, OnlyABuildInPlayGivesEachLinkOneChainLinkAndTheChainListensUntilDestroyed)
{
    const auto listeners = [] { return Managed::GetDelegateCallCount(EventDispatcher<GameStateChanged>::handler); };
    const int32_t before = listeners();
    LevelDataBuilder::building = true;
    HingedChain* chain = MakeChain(Vector3(0.0F, 40.0F, 0.0F), Vector3(5.3F, 0.0F, 0.0F));
    LevelDataBuilder::building = false;
    EXPECT_EQ(before + 1, listeners());
    const auto breakables = [](ZozezEngine::Transform* t)
    { return t->get_gameObject()->GetComponents(ZozezEngine::TypeOf<BreakableObject>())->Length(); };
    {
        EditMode edit;
        chain->Regenerate();
    }
    HingedChain::TransformList* links = FieldOf<HingedChain::TransformList*>(chain, "links");
    ZozezEngine::Transform* end = FieldOf<ZozezEngine::Transform*>(chain, "endAnchor");
    ASSERT_EQ(4, links->Count());
    for (ZozezEngine::Transform* link : *links)
        EXPECT_EQ(0, breakables(link)) << "outside play";
    EXPECT_EQ(0, breakables(end));

    end->get_gameObject()->AddComponent<BreakableObject>();
    chain->Regenerate();
    chain->Regenerate();
    for (ZozezEngine::Transform* link : *links)
    {
        EXPECT_EQ(1, breakables(link));
        ASSERT_TRUE(IsAlive(link->GetComponent<ChainLink>()));
        EXPECT_FALSE(link->GetComponent<ChainLink>()->anchored);
    }
    EXPECT_EQ(1, breakables(end)) << "the breakable it carried gave way";
    ASSERT_TRUE(IsAlive(end->GetComponent<ChainLink>()));
    EXPECT_TRUE(end->GetComponent<ChainLink>()->anchored);

    ZozezEngine::Object::DestroyImmediate(chain->get_gameObject());
    EXPECT_EQ(before, listeners());
}

// One build adds at most 101 links, and the end anchor comes to the end of the last one.
TEST_F(HingedChainTest, ABuildAddsAtMostOneHundredAndOneLinks)
{
    HingedChain* chain = MakeChain(Vector3(0.0F, 40.0F, 0.0F), Vector3(150.0F, 0.0F, 0.0F)); // room for 125
    EXPECT_EQ(101, FieldOf<HingedChain::TransformList*>(chain, "links")->Count());
    EXPECT_NEAR(100.5F * 1.2F + 0.7F, FieldOf<ZozezEngine::Transform*>(chain, "endAnchor")->get_position().x, 1e-3F);
}

// The clearing hook (the base class's, as other code clears a generated prop) keeps the
// links' break forces and removes the links and the connector visuals; resetting the anchor
// also turns the start anchor back.
TEST_F(HingedChainTest, TheClearingHookClearsTheChainAndResettingTheAnchorAlsoTurnsItBack)
{
    const float turned = 53.13F; // atan2(4, 3)
    for (const bool reset : {false, true})
    {
        SCOPED_TRACE(reset ? "reset anchor" : "clearing hook");
        HingedChain* chain = MakeChain(Vector3(0.0F, reset ? 60.0F : 40.0F, 0.0F), Vector3(3.0F, 4.0F, 0.0F));
        ZozezEngine::Transform* start =
            chain->get_transform()->FindChild(Managed::NewString(LevelNames::kChainStartAnchor));
        ASSERT_EQ(4, start->get_childCount());
        const auto angle = [start]
        { return ZozezEngine::Quaternion::Angle(ZozezEngine::Quaternion::get_identity(), start->get_rotation()); };
        ASSERT_NEAR(turned, angle(), 0.01F) << "the links point at the end anchor";
        if (reset)
            chain->ResetAnchor();
        else
            static_cast<HookBehaviour*>(chain)->Clear();
        EXPECT_NEAR(reset ? 0.0F : turned, angle(), 0.01F);
        EXPECT_EQ(0, start->get_childCount());
        EXPECT_EQ(0, FieldOf<HingedChain::TransformList*>(chain, "links")->Count());
        EXPECT_FALSE(IsAlive(chain->get_transform()->FindChild(Managed::NewString(LevelNames::kChainConnectorRoot))));
        ASSERT_EQ(4, chain->savedBreakForces->Count());
        EXPECT_FLOAT_EQ(200.0F, chain->savedBreakForces->Get(3));
    }
}

TEST_F(HingedChainTest, ALoadedChainSnapsOnceARunAndIsWholeAgainBackInBuilding)
{
    LevelManager* level = BeginRun({{0, 0, 10}});
    HingedChain* chain = MakeChain(Vector3(0.0F, 40.0F, 0.0F), Vector3(5.3F, 0.0F, 0.0F));
    Frames(3);
    ASSERT_EQ(4, FieldOf<HingedChain::TransformList*>(chain, "links")->Count());
    std::vector<HingeSettings*> before;
    for (ZozezEngine::Transform* link : *FieldOf<HingedChain::TransformList*>(chain, "links"))
        before.push_back(HingeSettings::From(link->GetComponent<ZozezEngine::HingeJoint>()));
    ZozezEngine::Transform* second = FieldOf<HingedChain::TransformList*>(chain, "links")->Get(1);
    ZozezEngine::Transform* third = FieldOf<HingedChain::TransformList*>(chain, "links")->Get(2);

    // Loads far beyond the break force snap the two middle hinges, one after the other.
    third->GetComponent<Rigidbody>()->AddForce(Vector3(0.0F, -5000.0F, 0.0F), ZozezEngine::ForceMode::Impulse);
    for (int i = 0; i < 10 && IsAlive(third->GetComponent<ZozezEngine::HingeJoint>()); ++i)
        RunGameFrame(0.02);
    ASSERT_FALSE(IsAlive(third->GetComponent<ZozezEngine::HingeJoint>())) << "the hinge snapped";
    EXPECT_TRUE(HingedChain::breakReported);
    EXPECT_EQ(1, Played(m_LevelSounds->chainSnap));
    second->GetComponent<Rigidbody>()->AddForce(Vector3(0.0F, 5000.0F, 0.0F), ZozezEngine::ForceMode::Impulse);
    for (int i = 0; i < 10 && IsAlive(second->GetComponent<ZozezEngine::HingeJoint>()); ++i)
        RunGameFrame(0.02);
    ASSERT_FALSE(IsAlive(second->GetComponent<ZozezEngine::HingeJoint>()));
    EXPECT_EQ(1, Played(m_LevelSounds->chainSnap)) << "only the first snap of a run is heard";

    level->SetGameState(1);
    Frames(3);
    for (int32_t k = 0; k < 4; ++k)
    {
        ZozezEngine::Transform* link = FieldOf<HingedChain::TransformList*>(chain, "links")->Get(k);
        auto* hinge = link->GetComponent<ZozezEngine::HingeJoint>();
        ASSERT_TRUE(IsAlive(hinge)) << k;
        EXPECT_EQ(before[k]->connectedBody, hinge->get_connectedBody()) << k;
        EXPECT_EQ(before[k]->breakForce, hinge->get_breakForce()) << k;
        EXPECT_EQ(before[k]->anchor, hinge->get_anchor()) << k;
        EXPECT_EQ(before[k]->connectedAnchor, hinge->get_connectedAnchor()) << k;
        EXPECT_FALSE(link->GetComponent<Rigidbody>()->get_isKinematic()) << "free again " << k;
    }
    EXPECT_TRUE(FieldOf<ZozezEngine::Transform*>(chain, "endAnchor")->GetComponent<Rigidbody>()->get_isKinematic()) << "the end stays anchored";
}

// A snap while building is not heard and still unhooks the chain; once the achievement's
// record is done, a run's chain hooks no snaps at all.
TEST_F(HingedChainTest, ASnapOutsideARunIsSilentAndADoneAchievementHooksNothing)
{
    const auto snap = [this](HingedChain* chain, int32_t k)
    {
        ZozezEngine::Transform* link = FieldOf<HingedChain::TransformList*>(chain, "links")->Get(k);
        link->GetComponent<Rigidbody>()->AddForce(Vector3(0.0F, -5000.0F, 0.0F), ZozezEngine::ForceMode::Impulse);
        for (int i = 0; i < 10 && IsAlive(link->GetComponent<ZozezEngine::HingeJoint>()); ++i)
            RunGameFrame(0.02);
        return !IsAlive(link->GetComponent<ZozezEngine::HingeJoint>());
    };
    LevelManager* level = BeginRun({{0, 0, 10}});
    level->gameState = 1;
    HingedChain* building = MakeChain(Vector3(0.0F, 40.0F, 0.0F), Vector3(5.3F, 0.0F, 0.0F));
    Frames(3);
    ASSERT_TRUE(snap(building, 2));
    EXPECT_FALSE(HingedChain::breakReported);
    EXPECT_EQ(0, Played(m_LevelSounds->chainSnap)) << "not heard while building";
    // Another link's break message during a run.
    level->gameState = 6;
    FieldOf<HingedChain::TransformList*>(building, "links")->Get(0)->GetComponent<JointBreakEvent>()->OnJointBreak(500.0F);
    EXPECT_EQ(0, Played(m_LevelSounds->chainSnap)) << "the first snap unhooked the chain";

    DataTable* table = nullptr;
    {
        LogCapture quiet; // the table has no asset: it starts empty
        table = Make("data table")->AddComponent<DataTable>();
        table->Load();
    }
    DataRecord done{};
    done.value = 100.0;
    done.flag = true;
    table->SetRecord(Managed::NewString(LevelNames::kChainSnapAchievement), done);
    HingedChain* running = MakeChain(Vector3(0.0F, 80.0F, 0.0F), Vector3(5.3F, 0.0F, 0.0F));
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 1));
    Frames(3);
    EXPECT_EQ(0, FieldOf<HingedChain::NotifierList*>(running, "breakNotifiers")->Count());
    ASSERT_TRUE(snap(running, 2));
    EXPECT_FALSE(HingedChain::breakReported);
    EXPECT_EQ(0, Played(m_LevelSounds->chainSnap));
}

// A snap is a run's while the level runs or shows the overview of the run; in a paused run or
// on the results it is not heard, and still unhooks the chain.
TEST_F(HingedChainTest, OnlyASnapWhileARunsOrItsOverviewIsReportedAndHeard)
{
    LevelManager* level = BeginRun({{0, 0, 10}});
    const struct
    {
        int32_t state;
        bool heard;
    } cases[] = {{5, true}, {6, true}, {9, false}, {8, false}};
    float y = 40.0F;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        HingedChain::breakReported = false;
        HingedChain* chain = MakeChain(Vector3(0.0F, y += 20.0F, 0.0F), Vector3(5.3F, 0.0F, 0.0F));
        const int32_t before = Played(m_LevelSounds->chainSnap);
        level->gameState = c.state;
        HingedChain::TransformList* links = FieldOf<HingedChain::TransformList*>(chain, "links");
        links->Get(0)->GetComponent<JointBreakEvent>()->OnJointBreak(500.0F);
        EXPECT_EQ(c.heard, HingedChain::breakReported);
        EXPECT_EQ(before + (c.heard ? 1 : 0), Played(m_LevelSounds->chainSnap));
        level->gameState = 6;
        links->Get(1)->GetComponent<JointBreakEvent>()->OnJointBreak(500.0F);
        EXPECT_EQ(before + (c.heard ? 1 : 0), Played(m_LevelSounds->chainSnap)) << "unhooked by the first";
    }
}

TEST_F(HingedChainTest, ALinkPutsBackItsPoseAndASnappedHingeWithEverySavedValueTwiceAlike)
{
    GameObject* previous = Make("previous link");
    previous->get_transform()->set_position(Vector3(0.0F, 40.0F, 0.0F));
    previous->AddComponent<Rigidbody>()->set_isKinematic(true);
    GameObject* object = Make("link");
    object->get_transform()->set_position(Vector3(1.0F, 40.0F, 0.0F));
    object->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(1.0F, 0.2F, 0.2F));
    object->AddComponent<Rigidbody>();
    auto* hinge = object->AddComponent<ZozezEngine::HingeJoint>();
    hinge->set_connectedBody(previous->GetComponent<Rigidbody>());
    hinge->set_autoConfigureConnectedAnchor(false);
    hinge->set_anchor(Vector3(-0.5F, 0.0F, 0.0F));
    hinge->set_axis(Vector3(0.0F, 0.0F, 1.0F));
    hinge->set_connectedAnchor(Vector3(0.5F, 0.0F, 0.0F));
    ZozezEngine::JointMotor motor;
    motor.targetVelocity = 30.0F;
    motor.force = 5.0F;
    hinge->set_motor(motor);
    hinge->set_useMotor(true);
    ZozezEngine::JointSpring spring;
    spring.spring = 4.0F;
    spring.damper = 1.0F;
    spring.targetPosition = 10.0F;
    hinge->set_spring(spring);
    hinge->set_useSpring(true);
    ZozezEngine::JointLimits limits;
    limits.min = -20.0F;
    limits.max = 25.0F;
    hinge->set_limits(limits);
    hinge->set_useLimits(true);
    hinge->set_breakForce(150.0F);
    hinge->set_breakTorque(80.0F);
    auto* link = object->AddComponent<ChainLink>();
    // Anchored, so that the body ends kinematic where the pose put it.
    link->Init(true);
    Frames(3);
    HingeSettings* saved = HingeSettings::From(hinge);
    ZozezEngine::Object::DestroyImmediate(hinge); // snapped

    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        object->get_transform()->set_localPosition(Vector3(4.0F, 33.0F, 0.0F));
        object->get_transform()->set_localRotation(ZozezEngine::Quaternion::Euler(0.0F, 0.0F, 40.0F));
        link->Restore();
        Frames(3);
        EXPECT_EQ(Vector3(1.0F, 40.0F, 0.0F), object->get_transform()->get_localPosition());
        EXPECT_EQ(ZozezEngine::Quaternion::get_identity(), object->get_transform()->get_localRotation());
        EXPECT_TRUE(object->GetComponent<Rigidbody>()->get_isKinematic());
        auto* again = object->GetComponent<ZozezEngine::HingeJoint>();
        ASSERT_TRUE(IsAlive(again));
        EXPECT_EQ(saved->connectedBody, again->get_connectedBody());
        EXPECT_FALSE(again->get_autoConfigureConnectedAnchor());
        EXPECT_EQ(saved->anchor, again->get_anchor());
        EXPECT_EQ(saved->axis, again->get_axis());
        EXPECT_EQ(saved->connectedAnchor, again->get_connectedAnchor());
        EXPECT_TRUE(again->get_useMotor());
        EXPECT_EQ(30.0F, again->get_motor().targetVelocity);
        EXPECT_EQ(5.0F, again->get_motor().force);
        EXPECT_TRUE(again->get_useSpring());
        EXPECT_EQ(4.0F, again->get_spring().spring);
        EXPECT_EQ(1.0F, again->get_spring().damper);
        EXPECT_EQ(10.0F, again->get_spring().targetPosition);
        EXPECT_TRUE(again->get_useLimits());
        EXPECT_EQ(-20.0F, again->get_limits().min);
        EXPECT_EQ(25.0F, again->get_limits().max);
        EXPECT_EQ(150.0F, again->get_breakForce());
        EXPECT_EQ(80.0F, again->get_breakTorque());
        EXPECT_EQ(1, object->GetComponents(ZozezEngine::TypeOf<ZozezEngine::HingeJoint>())->Length())
            << "one hinge, also the second time";
    }

    // A link that never had a hinge gets its pose back and no hinge.
    GameObject* loose = Make("loose link");
    loose->get_transform()->set_position(Vector3(6.0F, 40.0F, 0.0F));
    loose->AddComponent<Rigidbody>();
    auto* looseLink = loose->AddComponent<ChainLink>();
    looseLink->Init(true);
    Frames(3);
    loose->get_transform()->set_localPosition(Vector3(7.0F, 30.0F, 0.0F));
    looseLink->Restore();
    Frames(3);
    EXPECT_EQ(Vector3(6.0F, 40.0F, 0.0F), loose->get_transform()->get_localPosition());
    EXPECT_FALSE(IsAlive(loose->GetComponent<ZozezEngine::HingeJoint>()));
}

// A whole chain keeps the pose it hangs in into a run and through the intro's restore; back
// in building after a run its links are where they were laid out again, free to hang, with
// their hinges left as they are: a rewrite, as the restore of a snapped hinge makes it, would
// put back the saved break force of 200.
TEST_F(HingedChainTest, AWholeChainGoesBackToItsLaidOutPoseOnlyAfterARunAndKeepsItsHinges)
{
    HingedChain* chain = MakeChain(Vector3(0.0F, 40.0F, 0.0F), Vector3(5.3F, 0.0F, 0.0F));
    Frames(3);
    for (ZozezEngine::Transform* each : *FieldOf<HingedChain::TransformList*>(chain, "links"))
        each->GetComponent<ZozezEngine::HingeJoint>()->set_breakForce(std::numeric_limits<float>::infinity());
    // Held where it swung to, so that only a restore can move it.
    ZozezEngine::Transform* link = FieldOf<HingedChain::TransformList*>(chain, "links")->Get(1);
    link->GetComponent<Rigidbody>()->set_isKinematic(true);
    link->set_localPosition(Vector3(1.8F, -0.5F, 0.0F));

    for (const GameStateChanged change : {GameStateChanged(6, 1), GameStateChanged(3, 2)})
    {
        EventDispatcher<GameStateChanged>::Send(change);
        Frames(3);
        EXPECT_NEAR(-0.5F, link->get_localPosition().y, 1e-4F) << change.newState << " after " << change.oldState;
        EXPECT_TRUE(link->GetComponent<Rigidbody>()->get_isKinematic());
    }

    EventDispatcher<GameStateChanged>::Send(GameStateChanged(1, 6));
    Frames(3);
    EXPECT_NEAR(1.8F, link->get_localPosition().x, 1e-3F);
    EXPECT_NEAR(0.0F, link->get_localPosition().y, 0.02F);
    EXPECT_FALSE(link->GetComponent<Rigidbody>()->get_isKinematic());
    EXPECT_TRUE(FieldOf<ZozezEngine::Transform*>(chain, "endAnchor")->GetComponent<Rigidbody>()->get_isKinematic());
    for (ZozezEngine::Transform* each : *FieldOf<HingedChain::TransformList*>(chain, "links"))
        EXPECT_EQ(std::numeric_limits<float>::infinity(),
                  each->GetComponent<ZozezEngine::HingeJoint>()->get_breakForce());
}

// A snapped link is restored on the way back from a run (building or rewards, after running or
// a paused run) and when the intro tour follows the intro; no other change restores it.
TEST_F(HingedChainTest, OnlyTheWayBackFromARunAndTheIntroTourRestoreASnappedLink)
{
    HingedChain* chain = MakeChain(Vector3(0.0F, 40.0F, 0.0F), Vector3(5.3F, 0.0F, 0.0F));
    Frames(3);
    ZozezEngine::Transform* link = FieldOf<HingedChain::TransformList*>(chain, "links")->Get(1);
    const struct
    {
        int32_t now, before;
        bool restores;
    } cases[] = {{1, 6, true},  {14, 6, true}, {1, 9, true},  {14, 9, true}, {3, 2, true},  {1, 8, false},
                 {14, 1, false}, {6, 1, false}, {5, 6, false}, {3, 1, false}, {9, 6, false}, {2, 3, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.now << " after " << c.before);
        if (auto* hinge = link->GetComponent<ZozezEngine::HingeJoint>(); IsAlive(hinge))
            ZozezEngine::Object::DestroyImmediate(hinge);
        EventDispatcher<GameStateChanged>::Send(GameStateChanged(c.now, c.before));
        Frames(3);
        EXPECT_EQ(c.restores, IsAlive(link->GetComponent<ZozezEngine::HingeJoint>()));
    }
}

TEST_F(HingedChainTest, ASavedWeakBreakForceKeepsTheChainBrokenOnTheWayBackToBuilding)
{
    GameObject* root = Make("weak chain");
    root->SetActive(false);
    root->get_transform()->set_position(Vector3(0.0F, 60.0F, 0.0F));
    Child(root, LevelNames::kChainStartAnchor);
    GameObject* end = Child(root, LevelNames::kChainEndAnchor);
    end->get_transform()->set_localPosition(Vector3(3.0F, 0.0F, 0.0F));
    end->AddComponent<Rigidbody>()->set_isKinematic(true);
    end->AddComponent<ZozezEngine::HingeJoint>();
    auto* chain = root->AddComponent<HingedChain>();
    chain->linkPrefab = LinkPrefab();
    chain->savedBreakForces->Add(500.0F);
    chain->savedBreakForces->Add(0.0F);
    root->SetActive(true);
    RunGameFrame(0.02);
    ASSERT_EQ(2, FieldOf<HingedChain::TransformList*>(chain, "links")->Count());
    EXPECT_TRUE(FieldOf<bool>(chain, "hasWeakLink"));
    EXPECT_FLOAT_EQ(500.0F, FieldOf<HingedChain::TransformList*>(chain, "links")->Get(0)->GetComponent<ZozezEngine::HingeJoint>()->get_breakForce());

    ZozezEngine::Object::DestroyImmediate(FieldOf<HingedChain::TransformList*>(chain, "links")->Get(0)->GetComponent<ZozezEngine::HingeJoint>());
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(1, 6));
    Frames(3);
    EXPECT_FALSE(IsAlive(FieldOf<HingedChain::TransformList*>(chain, "links")->Get(0)->GetComponent<ZozezEngine::HingeJoint>()));
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(3, 2));
    Frames(3);
    EXPECT_TRUE(IsAlive(FieldOf<HingedChain::TransformList*>(chain, "links")->Get(0)->GetComponent<ZozezEngine::HingeJoint>())) << "the intro restores";

    chain->Clear();
    EXPECT_EQ(0, root->get_transform()->FindChild(Managed::NewString(LevelNames::kChainStartAnchor))->get_childCount());
    // The weak link snapped at once and has no hinge to save.
    ASSERT_EQ(1, chain->savedBreakForces->Count());
    EXPECT_FLOAT_EQ(500.0F, chain->savedBreakForces->Get(0)) << "the cleared links' break forces are kept";
}

// ---- Explosion prop ----

class ExplosionPropTest : public PhysicsPropTest
{
protected:
    Explosion* MakeExplosion(Vector3 at)
    {
        GameObject* object = Make("explosion");
        object->get_transform()->set_position(at);
        object->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.2F);
        object->AddComponent<ZozezEngine::MeshRenderer>();
        auto* explosion = object->AddComponent<Explosion>();
        explosion->explosionForce = 10.0F;
        explosion->explosionRadius = 3.0F;
        explosion->detonationSpeed = 5.0F;
        return explosion;
    }
};

TEST_F(ExplosionPropTest, TheBlastPushesNearBodiesAsIfAtOneUnitScalesLightOnesSplitsCollidersAndHappensOnce)
{
    const Vector3 centre(0.0F, 50.0F, 0.0F);
    Explosion* explosion = MakeExplosion(centre);
    GameObject* near = Body(centre + Vector3(0.5F, 0.0F, 0.0F), 1.0F);
    GameObject* light = Body(centre + Vector3(-1.0F, 0.0F, 0.0F), 0.05F);
    // Three colliders, only the first within the radius: a third of the impulse.
    GameObject* tall = Body(centre + Vector3(0.0F, 2.0F, 0.0F), 1.0F, {0.0F, 3.0F, 6.0F});
    // Three colliders all within the radius: three thirds, one whole impulse.
    GameObject* whole = Body(centre + Vector3(0.0F, 0.0F, 2.0F), 1.0F, {-0.6F, 0.0F, 0.6F});
    auto* bomb = MakePart<ExplosivePart>(44);
    bomb->get_transform()->set_position(centre + Vector3(0.0F, -2.0F, 0.0F));
    bomb->blastRadius = 0.1F;

    explosion->OnCollisionEnter(Hit(near, 5.0F));
    EXPECT_FALSE(explosion->hasExploded) << "the detonation speed must be exceeded";
    explosion->OnCollisionEnter(Hit(near, 5.5F));
    ASSERT_TRUE(explosion->hasExploded);
    EXPECT_TRUE(bomb->exploded) << "an explosive part in range goes off";
    RunGameFrame(0.02);
    EXPECT_NEAR(10.0F, BodyOf(near)->get_velocity().x, 0.05F);
    EXPECT_NEAR(-10.0F, BodyOf(light)->get_velocity().x, 0.1F) << "0.05 of the impulse on a 0.05 body";
    EXPECT_NEAR(10.0F / std::pow(2.0F, 1.5F) / 3.0F, BodyOf(tall)->get_velocity().y, 0.05F);
    EXPECT_NEAR(10.0F / std::pow(2.0F, 1.5F), BodyOf(whole)->get_velocity().z, 0.05F);
    EXPECT_FALSE(IsAlive(explosion)) << "no mesh effect: the prop is gone at once";

    const Vector3 pushed = BodyOf(near)->get_velocity();
    Explosion* dud = MakeExplosion(centre);
    dud->hasExploded = true;
    dud->OnCollisionEnter(Hit(near, 50.0F));
    RunGameFrame(0.02);
    EXPECT_NEAR(pushed.x, BodyOf(near)->get_velocity().x, 0.01F) << "an exploded prop does nothing more";

    // In a level with an effect pool the blast's effect plays 12 units in front of the prop;
    // a prop without one fails at the spawn, after the pushes, and stays shown.
    GameObject* poolObject = Make("effect pool");
    poolObject->AddComponent<EffectPool>();
    GameObject* effect = Make("blast effect");
    effect->AddComponent<ZozezEngine::ParticleSystem>();
    const Vector3 elsewhere(20.0F, 50.0F, 0.0F);
    Explosion* shown = MakeExplosion(elsewhere);
    shown->blastEffectPrefab = effect;
    auto* partSounds =
        static_cast<PartSounds*>(ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<PartSounds>()));
    m_Made.push_back(partSounds->GetInstanceID());
    auto* boom = Make("boom")->AddComponent<ZozezEngine::AudioSource>();
    boom->set_playOnAwake(false);
    boom->set_clip(MakeSilentClip("boom", 0.1));
    partSounds->explosion = boom;
    m_Data->partSounds = partSounds;
    shown->Explode();
    m_Data->partSounds = nullptr;
    ASSERT_EQ(1, poolObject->get_transform()->get_childCount());
    EXPECT_EQ(elsewhere - Vector3(0.0F, 0.0F, 12.0F), poolObject->get_transform()->GetChild(0)->get_position());
    std::vector<Vector3> booms;
    for (int32_t i = 0; i < m_Sounds->get_transform()->get_childCount(); ++i)
        if (ZozezEngine::Transform* child = m_Sounds->get_transform()->GetChild(i);
            Managed::ToUtf8(child->get_gameObject()->get_name()).rfind("boom", 0) == 0)
            booms.push_back(child->get_position());
    EXPECT_EQ(std::vector<Vector3>{elsewhere}, booms) << "the explosion clip, once, at the prop";
    Explosion* bare = MakeExplosion(centre);
    EXPECT_THROW(bare->Explode(), Managed::ManagedException);
    RunGameFrame(0.02);
    EXPECT_GT(BodyOf(near)->get_velocity().x, pushed.x + 1.0F) << "the pushes came first";
    EXPECT_TRUE(bare->GetComponent<ZozezEngine::MeshRenderer>()->get_enabled()) << "the failure ends the blast there";
}

// A prop with a mesh effect below it hides its own renderer while the effect plays, switches
// the effect off after the curve's last key and goes at the effect's end; an effect without
// a curve is left on and the prop stays.
TEST_F(ExplosionPropTest, ThePropsMeshEffectPlaysForItsCurveThenThePropGoes)
{
    const auto make = [this](float x, bool withCurve)
    {
        Explosion* explosion = MakeExplosion(Vector3(x, 80.0F, 0.0F));
        GameObject* blast = Child(explosion->get_gameObject(), "blast");
        auto* blastRenderer = blast->AddComponent<ZozezEngine::MeshRenderer>();
        auto* effect = blast->AddComponent<MeshEffect>();
        if (withCurve)
        {
            auto* keys = Managed::Array<ZozezEngine::Keyframe>::New(2);
            (*keys)[0] = ZozezEngine::Keyframe(0.0F, 0.0F);
            (*keys)[1] = ZozezEngine::Keyframe(0.5F, 1.0F);
            effect->showCurve = ZozezEngine::AnimationCurve::New();
            effect->showCurve->set_keys(keys);
        }
        else
            effect->showCurve = nullptr;
        explosion->Explode();
        return std::make_tuple(explosion, blastRenderer, effect);
    };
    auto [timed, timedRenderer, timedEffect] = make(-60.0F, true);
    auto [open, openRenderer, openEffect] = make(-80.0F, false);
    // A prop without a renderer of its own ends its explosion before the effect: it stays.
    Explosion* bare = MakeExplosion(Vector3(-100.0F, 80.0F, 0.0F));
    ZozezEngine::Object::DestroyImmediate(bare->GetComponent<ZozezEngine::MeshRenderer>());
    auto* bareEffect = Child(bare->get_gameObject(), "blast")->AddComponent<MeshEffect>();
    bare->Explode();
    RunGameFrame(0.02);
    EXPECT_TRUE(bare->hasExploded);
    EXPECT_FALSE(bareEffect->get_Enabled()) << "no effect routine";
    ASSERT_TRUE(IsAlive(timed));
    EXPECT_FALSE(timed->GetComponent<ZozezEngine::MeshRenderer>()->get_enabled()) << "its own renderer hides";
    EXPECT_TRUE(timedRenderer->get_enabled()) << "the effect's renderer stays";
    EXPECT_TRUE(timedEffect->get_Enabled());

    Frames(20, 0.05);
    EXPECT_FALSE(timedEffect->get_Enabled()) << "switched off after its curve's last key";
    EXPECT_TRUE(openEffect->get_Enabled()) << "no curve: left on";
    EXPECT_TRUE(openRenderer->get_enabled());
    ASSERT_TRUE(IsAlive(open));
    ASSERT_NE(nullptr, timedEffect->hidden);
    // This bare effect has no shapes to hide; its end notification is raised by hand.
    Managed::InvokeDelegate(timedEffect->hidden, nullptr);
    RunGameFrame(0.02);
    EXPECT_FALSE(IsAlive(timed)) << "gone once the effect has played";
    EXPECT_TRUE(IsAlive(open));
    EXPECT_TRUE(IsAlive(bare));
}

TEST_F(ExplosionPropTest, AnExplosiveObjectBlastsOnceAndAPushOnALostBodyIsSkipped)
{
    const Vector3 centre(20.0F, 50.0F, 0.0F);
    GameObject* object = Make("explosive object");
    object->get_transform()->set_position(centre);
    auto* explosive = object->AddComponent<ExplosiveObject>();
    explosive->blastForce = 8.0F;
    explosive->blastRadius = 2.0F;
    explosive->triggerSpeed = 1.0F;
    GameObject* body = Body(centre + Vector3(0.0F, 1.0F, 0.0F), 1.0F);
    explosive->Explode();
    explosive->Explode();
    RunGameFrame(0.02);
    EXPECT_NEAR(8.0F, BodyOf(body)->get_velocity().y, 0.05F) << "one blast, not two";

    GameObject* bodiless = Make("bodiless");
    bodiless->AddComponent<ZozezEngine::BoxCollider>();
    // An owner whose body is gone (or the owner itself) is passed over, not a failure.
    EXPECT_NO_THROW(Blast::Push(bodiless, centre, 8.0F, 1.0F));
    EXPECT_NO_THROW(Blast::Push(nullptr, centre, 8.0F, 1.0F));
}

// A hit at the trigger speed leaves the explosive object armed and a faster one sets it off,
// once: later hits add nothing. An explosive part in the sphere goes off with it, but not one
// that reaches into the sphere only with a child collider of its own.
TEST_F(ExplosionPropTest, AnExplosiveObjectGoesOffOnAHardHitAndSetsOffThePartsItsSphereMeets)
{
    const Vector3 centre(40.0F, 50.0F, 0.0F);
    GameObject* object = Make("explosive object");
    object->get_transform()->set_position(centre);
    auto* explosive = object->AddComponent<ExplosiveObject>();
    explosive->blastForce = 8.0F;
    explosive->blastRadius = 2.0F;
    explosive->triggerSpeed = 3.0F;
    auto* inside = MakePart<ExplosivePart>(44);
    inside->get_transform()->set_position(centre + Vector3(-1.0F, 0.0F, 0.0F));
    auto* reaching = MakePart<ExplosivePart>(44);
    reaching->get_transform()->set_position(centre + Vector3(3.5F, 0.0F, 0.0F));
    GameObject* arm = Child(reaching->get_gameObject(), "arm");
    arm->get_transform()->set_localPosition(Vector3(-2.0F, 0.0F, 0.0F));
    arm->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(0.5F, 0.5F, 0.5F));
    GameObject* body = Body(centre + Vector3(0.0F, 1.0F, 0.0F), 1.0F);

    explosive->OnCollisionEnter(Hit(body, 3.0F));
    EXPECT_FALSE(explosive->exploded) << "the trigger speed must be exceeded";
    explosive->OnCollisionEnter(Hit(body, 3.5F));
    ASSERT_TRUE(explosive->exploded);
    EXPECT_TRUE(inside->exploded);
    EXPECT_FALSE(reaching->exploded) << "its child collider carries no explosive part";
    explosive->OnCollisionEnter(Hit(body, 30.0F));
    RunGameFrame(0.02);
    EXPECT_NEAR(8.0F, BodyOf(body)->get_velocity().y, 0.05F) << "one blast, not two";
}

// In a level with an effect pool the explosive object's effect plays 12 units in front of
// it; one without an effect still ends its explosion (unlike the prop, which fails there):
// the null prefab would stop it before its sound, its count and its removal.
TEST_F(ExplosionPropTest, AnExplosiveObjectPlaysItsEffectInFrontAndWithoutOneStillGoes)
{
    GameObject* poolObject = Make("effect pool");
    poolObject->AddComponent<EffectPool>();
    GameObject* effect = Make("blast effect");
    effect->AddComponent<ZozezEngine::ParticleSystem>();
    const auto make = [this](Vector3 at, GameObject* blast)
    {
        GameObject* object = Make("explosive object");
        object->get_transform()->set_position(at);
        auto* explosive = object->AddComponent<ExplosiveObject>();
        explosive->blastRadius = 1.0F;
        explosive->blastEffect = blast;
        return explosive;
    };
    const Vector3 shownAt(60.0F, 50.0F, 0.0F);
    ExplosiveObject* shown = make(shownAt, effect);
    shown->Explode();
    ASSERT_EQ(1, poolObject->get_transform()->get_childCount());
    EXPECT_EQ(shownAt - Vector3(0.0F, 0.0F, 12.0F), poolObject->get_transform()->GetChild(0)->get_position());

    ExplosiveObject* bare = make(Vector3(80.0F, 50.0F, 0.0F), nullptr);
    GameObject* bareObject = bare->get_gameObject();
    EXPECT_NO_THROW(bare->Explode());
    EXPECT_TRUE(bare->exploded);
    EXPECT_EQ(1, poolObject->get_transform()->get_childCount()) << "nothing spawned";
    RunGameFrame(0.02);
    EXPECT_FALSE(IsAlive(bareObject)) << "no mesh effect: gone at once, as the shown one";
    EXPECT_FALSE(IsAlive(shown));
}

// With a mesh effect below it the explosive object hides only its own renderer (none when it
// has none) while the effect plays, switches the effect off after its curve and goes at the
// effect's end.
TEST_F(ExplosionPropTest, AnExplosiveObjectHidesItsOwnRendererWhileItsEffectPlaysThenGoes)
{
    struct Made
    {
        GameObject* object;
        ZozezEngine::MeshRenderer* own;
        ZozezEngine::MeshRenderer* blast;
        MeshEffect* effect;
    };
    const auto make = [this](float x, bool ownRenderer)
    {
        GameObject* object = Make("explosive object");
        object->get_transform()->set_position(Vector3(x, 50.0F, 0.0F));
        auto* own = ownRenderer ? object->AddComponent<ZozezEngine::MeshRenderer>() : nullptr;
        GameObject* blast = Child(object, "blast");
        auto* blastRenderer = blast->AddComponent<ZozezEngine::MeshRenderer>();
        auto* effect = blast->AddComponent<MeshEffect>();
        auto* keys = Managed::Array<ZozezEngine::Keyframe>::New(2);
        (*keys)[0] = ZozezEngine::Keyframe(0.0F, 0.0F);
        (*keys)[1] = ZozezEngine::Keyframe(0.5F, 1.0F);
        effect->showCurve = ZozezEngine::AnimationCurve::New();
        effect->showCurve->set_keys(keys);
        auto* explosive = object->AddComponent<ExplosiveObject>();
        explosive->blastRadius = 1.0F;
        explosive->Explode();
        return Made{object, own, blastRenderer, effect};
    };
    const Made withOwn = make(-20.0F, true);
    const Made withoutOwn = make(-30.0F, false);
    RunGameFrame(0.02);
    for (const Made& made : {withOwn, withoutOwn})
    {
        ASSERT_TRUE(IsAlive(made.object)) << "kept while its effect plays";
        EXPECT_TRUE(made.blast->get_enabled()) << "the effect's renderer stays";
        EXPECT_TRUE(made.effect->get_Enabled());
    }
    EXPECT_FALSE(withOwn.own->get_enabled());

    Frames(20, 0.05);
    EXPECT_FALSE(withOwn.effect->get_Enabled()) << "switched off after its curve's last key";
    ASSERT_TRUE(IsAlive(withOwn.object));
    // This bare effect has no shapes to hide; its end notification is raised by hand.
    ASSERT_NE(nullptr, withOwn.effect->hidden);
    Managed::InvokeDelegate(withOwn.effect->hidden, nullptr);
    RunGameFrame(0.02);
    EXPECT_FALSE(IsAlive(withOwn.object)) << "gone once the effect has played";
}

// ---- Force zone ----

class ForceZoneTest : public PhysicsPropTest
{
protected:
    ForceZone* MakeZone(Vector3 at, float angle, int32_t mode = ForceZone::kDirectional)
    {
        GameObject* object = Trigger("force zone", at, Vector3(6.0F, 6.0F, 6.0F));
        auto* zone = object->AddComponent<ForceZone>();
        zone->forceAngle = angle;
        zone->zoneMode = mode;
        return zone;
    }
};

TEST_F(ForceZoneTest, BodiesInsideArePushedAlongTheAngleUntilTheyLeave)
{
    struct Case
    {
        float angle;
        Vector3 direction;
    };
    const Case cases[] = {{0.0F, Vector3(1, 0, 0)}, {90.0F, Vector3(0, 1, 0)}, {180.0F, Vector3(-1, 0, 0)}};
    float x = -40.0F;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.angle);
        ForceZone* zone = MakeZone(Vector3(x, 50.0F, 0.0F), c.angle);
        GameObject* body = Body(Vector3(x, 50.0F, 0.0F), 1.0F);
        Frames(10);
        const Vector3 v = BodyOf(body)->get_velocity();
        EXPECT_GT(v.get_magnitude(), 0.5F);
        EXPECT_GT(Vector3::Dot(v.get_normalized(), c.direction), 0.999F);
        x += 20.0F;
        ASSERT_EQ(1, zone->bodiesInside->Count());
    }
    // Out of the zone the push ends.
    ForceZone* zone = MakeZone(Vector3(40.0F, 50.0F, 0.0F), 0.0F);
    zone->forceStrength = 50.0F;
    GameObject* body = Body(Vector3(40.0F, 50.0F, 0.0F), 1.0F);
    RunGameFrame(0.02);
    ASSERT_EQ(1, zone->bodiesInside->Count());
    for (int i = 0; i < 100 && zone->bodiesInside->Count() > 0; ++i)
        RunGameFrame(0.02);
    ASSERT_EQ(0, zone->bodiesInside->Count()) << "it left";
    const float speed = BodyOf(body)->get_velocity().x;
    Frames(5);
    EXPECT_NEAR(speed, BodyOf(body)->get_velocity().x, 1e-3F);
}

// A directional zone moves the air: each step it writes its wind into the stored vector of the
// contraption parts inside (the lift parts read and clear it), not of a part outside.
TEST_F(ForceZoneTest, APartInsideADirectionalZoneGetsItsWindEveryStep)
{
    ForceZone* zone = MakeZone(Vector3(0.0F, 80.0F, 0.0F), 90.0F);
    zone->windSpeed = 7.0F;
    GameObject* inside = Body(Vector3(0.0F, 80.0F, 0.0F), 1.0F);
    BodyOf(inside)->set_useGravity(false);
    auto* part = inside->AddComponent<ContraptionPart>();
    GameObject* outside = Body(Vector3(20.0F, 80.0F, 0.0F), 1.0F);
    BodyOf(outside)->set_useGravity(false);
    auto* away = outside->AddComponent<ContraptionPart>();
    Frames(2);
    EXPECT_NEAR(7.0F, part->get_StoredVector().y, 1e-4F);
    EXPECT_NEAR(0.0F, part->get_StoredVector().x, 1e-4F);
    EXPECT_EQ(Vector3(), away->get_StoredVector());
    part->set_StoredVector(Vector3());
    RunGameFrame(0.02);
    EXPECT_NEAR(7.0F, part->get_StoredVector().y, 1e-4F) << "written again in the next step";
    zone->windSpeed = 0.0F;
    RunGameFrame(0.02);
    EXPECT_EQ(Vector3(), part->get_StoredVector()) << "a zone without wind moves no air";
}

TEST_F(ForceZoneTest, AnEntryPassingTheFilterForSeveralNamesIsRecordedOnceAndLeavesOnce)
{
    ForceZone* zone = MakeZone(Vector3(0.0F, -300.0F, 0.0F), 0.0F);
    zone->componentNames->Add(Managed::NewString("Rigidbody"));
    zone->componentNames->Add(Managed::NewString("BoxCollider"));
    GameObject* body = Body(Vector3(0.0F, 300.0F, 0.0F), 1.0F);
    auto* collider = body->GetComponent<ZozezEngine::Collider>();
    zone->OnTriggerEnter(collider);
    EXPECT_EQ(1, zone->bodiesInside->Count());
    zone->OnTriggerExit(collider);
    EXPECT_EQ(0, zone->bodiesInside->Count());

    zone->filterMode = 1;
    zone->OnTriggerEnter(collider);
    EXPECT_EQ(0, zone->bodiesInside->Count()) << "it carries every listed type";
    zone->OnTriggerEnter(Make("static")->AddComponent<ZozezEngine::BoxCollider>());
    EXPECT_EQ(0, zone->bodiesInside->Count()) << "no body, no record";
}

// The filter by component names: mode 0 takes an object carrying a listed type, mode 1 one
// lacking a listed type; without names every body is taken in either mode.
TEST_F(ForceZoneTest, TheFilterTakesCarriersOrLackersOfAListedType)
{
    struct Case
    {
        std::vector<const char*> names;
        int32_t filterMode;
        int32_t recorded;
    };
    const Case cases[] = {
        {{}, 0, 1},
        {{}, 1, 1},
        {{"HingeJoint"}, 0, 0},
        {{"HingeJoint"}, 1, 1},
        {{"Rigidbody"}, 0, 1},
        {{"Rigidbody"}, 1, 0},
        {{"HingeJoint", "Rigidbody"}, 0, 1},
        {{"Rigidbody", "HingeJoint"}, 1, 1},
    };
    ForceZone* zone = MakeZone(Vector3(0.0F, -300.0F, 0.0F), 0.0F);
    GameObject* body = Body(Vector3(0.0F, 300.0F, 0.0F), 1.0F);
    auto* collider = body->GetComponent<ZozezEngine::Collider>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.names.size() << " names, mode " << c.filterMode);
        zone->componentNames->Clear();
        for (const char* name : c.names)
            zone->componentNames->Add(Managed::NewString(name));
        zone->filterMode = c.filterMode;
        zone->bodiesInside->Clear();
        zone->OnTriggerEnter(collider);
        EXPECT_EQ(c.recorded, zone->bodiesInside->Count());
    }
}

// An entry whose object was destroyed stays on the list and is passed over; the entries
// after it are still pushed.
TEST_F(ForceZoneTest, ADestroyedEntryIsSkippedAndKeptWhileTheOthersArePushed)
{
    ForceZone* zone = MakeZone(Vector3(0.0F, -300.0F, 0.0F), 0.0F);
    GameObject* gone = Body(Vector3(0.0F, 300.0F, 0.0F), 1.0F);
    GameObject* kept = Body(Vector3(10.0F, 300.0F, 0.0F), 1.0F);
    zone->OnTriggerEnter(gone->GetComponent<ZozezEngine::Collider>());
    zone->OnTriggerEnter(kept->GetComponent<ZozezEngine::Collider>());
    ZozezEngine::Object::DestroyImmediate(gone);
    RunGameFrame(0.02);
    EXPECT_EQ(2, zone->bodiesInside->Count()) << "the destroyed entry stays";
    EXPECT_GT(BodyOf(kept)->get_velocity().x, 0.0F) << "the entry after it is still pushed";
}

// One record per entering collider: a body with two colliders is recorded twice, and one
// of them leaving keeps it pushed until the other has left too.
TEST_F(ForceZoneTest, ABodyWithTwoCollidersStaysUntilBothHaveLeft)
{
    ForceZone* zone = MakeZone(Vector3(0.0F, 500.0F, 0.0F), 0.0F);
    // Colliders 4 apart: both inside at y 498, the upper one out at y 501.
    GameObject* twin = Body(Vector3(0.0F, 498.0F, 0.0F), 1.0F, {0.0F, 4.0F});
    const auto step = [&](float y)
    {
        BodyOf(twin)->set_velocity(Vector3());
        twin->get_transform()->set_position(Vector3(0.0F, y, 0.0F));
        RunGameFrame(0.02);
    };
    step(498.0F);
    step(498.0F);
    EXPECT_EQ(2, zone->bodiesInside->Count());
    step(501.0F);
    step(501.0F);
    EXPECT_EQ(1, zone->bodiesInside->Count());
    EXPECT_GT(BodyOf(twin)->get_velocity().x, 0.0F) << "still pushed";
    step(520.0F);
    step(520.0F);
    EXPECT_EQ(0, zone->bodiesInside->Count());
    EXPECT_FLOAT_EQ(0.0F, BodyOf(twin)->get_velocity().x);
}

TEST_F(ForceZoneTest, ABumperThrowsABodyOffItsSideAtLeastAtItsStrength)
{
    GameObject* bumperObject = Make("bumper");
    bumperObject->get_transform()->set_position(Vector3(0.0F, 80.0F, 0.0F));
    bumperObject->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(1.0F, 4.0F, 2.0F));
    auto* bumper = bumperObject->AddComponent<ForceZone>();
    bumper->zoneMode = ForceZone::kBumper;
    bumper->forceStrength = 12.0F;
    GameObject* ball = Body(Vector3(-3.0F, 80.0F, 0.0F), 1.0F);
    BodyOf(ball)->set_velocity(Vector3(4.0F, 1.0F, 0.0F));
    for (int i = 0; i < 60 && BodyOf(ball)->get_velocity().x > 0.0F; ++i)
        RunGameFrame(0.02);
    const Vector3 n =
        (ball->get_transform()->get_position() - bumperObject->get_transform()->get_position()).get_normalized();
    EXPECT_GE(Vector3::Dot(BodyOf(ball)->get_velocity(), n), 11.99F) << "thrown back out at least at the strength";

    // Bounce keeps the tangential motion and a faster arrival leaves faster.
    BodyOf(ball)->set_velocity(Vector3(20.0F, 3.0F, 0.0F));
    ball->get_transform()->set_position(Vector3(-3.0F, 80.0F, 0.0F));
    bumper->Bounce(ball);
    EXPECT_NEAR(-20.0F, BodyOf(ball)->get_velocity().x, 1e-3F);
    EXPECT_NEAR(3.0F, BodyOf(ball)->get_velocity().y, 1e-3F);
}

// The contact normal a bumper is told points into the bumper. A body that hits its underside
// (normal along the zone's up axis) is not thrown back; one that lands on its top is, and the
// bumper plays its animation.
TEST_F(ForceZoneTest, ABumperThrowsBackWhatLandsOnItButNotWhatHitsItFromBelow)
{
    struct Case
    {
        float x, startY, speedY;
        bool thrown;
    };
    const Case cases[] = {{300.0F, 81.5F, -4.0F, true}, {320.0F, 78.5F, 4.0F, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speedY);
        GameObject* bumperObject = Make("bumper");
        bumperObject->get_transform()->set_position(Vector3(c.x, 80.0F, 0.0F));
        bumperObject->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(6.0F, 1.0F, 2.0F));
        auto* bumper = bumperObject->AddComponent<ForceZone>();
        bumper->zoneMode = ForceZone::kBumper;
        bumper->forceStrength = 12.0F;
        ZozezEngine::AnimationClip* clip = ScreenTests::MakeMoveClip("bump", m_Made);
        auto* animation = bumperObject->AddComponent<ZozezEngine::Animation>();
        animation->AddClip(clip, clip->get_name());
        animation->set_clip(clip);
        animation->set_playAutomatically(false);
        GameObject* ball = Body(Vector3(c.x, c.startY, 0.0F), 1.0F);
        BodyOf(ball)->set_velocity(Vector3(0.0F, c.speedY, 0.0F));
        float fastestAway = 0.0F;
        for (int i = 0; i < 20; ++i)
        {
            RunGameFrame(0.02);
            fastestAway = std::max(fastestAway, BodyOf(ball)->get_velocity().y * (c.speedY < 0.0F ? 1.0F : -1.0F));
        }
        if (c.thrown)
            EXPECT_GE(fastestAway, 11.99F);
        else
            EXPECT_LT(fastestAway, 2.0F) << "stopped against the underside";
        EXPECT_EQ(c.thrown, animation->get_isPlaying()) << "the bumper's animation plays with a throw";
    }
}

// The oscillation over game time: kind 0 the sine (no force at time 0), kind 1 the cosine,
// kinds 2 and 3 the cosine's size, any other kind nothing.
TEST_F(ForceZoneTest, TheOscillationKindsFollowTheSineTheCosineAndTheCosinesSize)
{
    struct Case
    {
        double time;
        float expected[5];
    };
    const Case cases[] = {{0.0, {0.0F, 1.0F, 1.0F, 1.0F, 0.0F}},
                          {2.0, {std::sin(2.0F), std::cos(2.0F), -std::cos(2.0F), -std::cos(2.0F), 0.0F}}};
    GetTimeManager().ResetTime();
    for (const Case& c : cases)
    {
        GetTimeManager().AdvanceFrameTime(c.time);
        ASSERT_NEAR(c.time, ZozezEngine::Time::get_time(), 1e-6);
        for (int32_t kind = 0; kind < 5; ++kind)
            EXPECT_NEAR(c.expected[kind], ForceZone::Swing(kind), 1e-5F) << "kind " << kind << " at " << c.time;
    }
}

// The modes besides the plain push: 0 divided by the distance (clamped to 1 .. 100), 1 an
// acceleration towards the centre plus its offset, whatever the mass, 2 the push along the
// angle times the oscillation's factor (|cos t| for kinds 2 and 3, nothing for other kinds).
TEST_F(ForceZoneTest, TheOtherModesFallOffWithDistancePullTowardsTheCentreAndSwingAlongTheAngle)
{
    ForceZone* scaled = MakeZone(Vector3(-60.0F, 200.0F, 0.0F), 90.0F);
    scaled->GetComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(20.0F, 20.0F, 20.0F));
    scaled->scaleByDistance = true;
    GameObject* near = Body(Vector3(-60.0F, 200.0F, 0.0F), 1.0F);
    GameObject* far = Body(Vector3(-56.0F, 200.0F, 0.0F), 1.0F);
    // A wide zone: 150 units off its centre a body gets a hundredth, as at 100.
    ForceZone* wide = MakeZone(Vector3(0.0F, -300.0F, 0.0F), 90.0F);
    wide->GetComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(400.0F, 20.0F, 20.0F));
    wide->scaleByDistance = true;
    GameObject* centred = Body(Vector3(0.0F, -300.0F, 0.0F), 1.0F);
    GameObject* distant = Body(Vector3(150.0F, -300.0F, 0.0F), 1.0F);

    ForceZone* pull = MakeZone(Vector3(0.0F, 200.0F, 0.0F), 0.0F, ForceZone::kAttracting);
    pull->centerOffset = Vector3(0.0F, 2.0F, 0.0F);
    GameObject* light = Body(Vector3(2.0F, 200.0F, 0.0F), 1.0F);
    GameObject* heavy = Body(Vector3(-2.0F, 200.0F, 0.0F), 4.0F);

    GameObject* swung[3] = {};
    const int32_t kinds[3] = {2, 3, 4};
    for (int i = 0; i < 3; ++i)
    {
        const Vector3 at(40.0F + 20.0F * float(i), 200.0F, 0.0F);
        MakeZone(at, 180.0F, ForceZone::kOscillating)->oscillation = kinds[i];
        swung[i] = Body(at, 1.0F);
    }
    Frames(10);

    const float nearUp = BodyOf(near)->get_velocity().y;
    EXPECT_GT(nearUp, 0.1F);
    EXPECT_NEAR(4.0F, nearUp / BodyOf(far)->get_velocity().y, 0.1F) << "four units away: a quarter";
    ASSERT_GT(BodyOf(distant)->get_velocity().y, 0.0F);
    EXPECT_NEAR(100.0F, BodyOf(centred)->get_velocity().y / BodyOf(distant)->get_velocity().y, 1.0F)
        << "beyond 100 units the divisor stays 100";

    const Vector3 towardsLight = (Vector3(0.0F, 202.0F, 0.0F) - Vector3(2.0F, 200.0F, 0.0F)).get_normalized();
    const Vector3 towardsHeavy = (Vector3(0.0F, 202.0F, 0.0F) - Vector3(-2.0F, 200.0F, 0.0F)).get_normalized();
    EXPECT_GT(Vector3::Dot(BodyOf(light)->get_velocity().get_normalized(), towardsLight), 0.999F);
    EXPECT_GT(Vector3::Dot(BodyOf(heavy)->get_velocity().get_normalized(), towardsHeavy), 0.999F);
    EXPECT_NEAR(BodyOf(light)->get_velocity().get_magnitude(), BodyOf(heavy)->get_velocity().get_magnitude(), 1e-3F)
        << "an acceleration: the mass does not matter";

    const Vector3 two = BodyOf(swung[0])->get_velocity();
    EXPECT_LT(two.x, -0.01F) << "along 180 degrees, never against it";
    EXPECT_NEAR(0.0F, two.y, 1e-4F);
    EXPECT_NEAR(two.x, BodyOf(swung[1])->get_velocity().x, 1e-4F) << "kinds 2 and 3 alike";
    EXPECT_EQ(Vector3(), BodyOf(swung[2])->get_velocity()) << "kind 4 adds nothing";
}

// ---- Push zone, attractor and freezer ----

namespace
{
PushZone::PartList* PartsInside(PushZone* zone)
{
    return FieldOf<PushZone::PartList*>(zone, "partsInside");
}
} // namespace

TEST_F(PhysicsPropTest, APushZonePushesPartsInsideWhileRunningAndReportsItsForce)
{
    GameObject* zoneObject = Trigger("push zone", Vector3(0.0F, 90.0F, 0.0F), Vector3(4.0F, 4.0F, 4.0F));
    auto* zone = zoneObject->AddComponent<PushZone>();
    zone->pushTarget = Vector3(0.0F, 100.0F, 0.0F);
    zone->pushStrength = 2.0F;
    RunGameFrame(0.02);
    ContraptionPart* part = Part(5);
    part->get_gameObject()->set_layer(0); // the part layer collides with nothing
    part->get_transform()->set_position(Vector3(0.0F, 90.0F, 0.0F));
    part->get_gameObject()->AddComponent<Rigidbody>()->set_useGravity(false);
    RunGameFrame(0.02);
    ASSERT_EQ(1, PartsInside(zone)->Count());
    EXPECT_EQ(Vector3(), part->get_StoredVector()) << "nothing while not running";

    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 1));
    RunGameFrame(0.02);
    EXPECT_EQ(Vector3(0.0F, 8.0F, 0.0F), part->get_StoredVector()) << "the push is the part's air motion";
    // The force is the whole offset to the target (10 up) times the strength, for one step.
    Rigidbody* pushedBody = part->GetComponent<Rigidbody>();
    EXPECT_NEAR(20.0F * ZozezEngine::Time::get_fixedDeltaTime() / pushedBody->get_mass(),
                pushedBody->get_velocity().y, 1e-4F);

    // Paused: the part stays listed but is not pushed.
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(9, 6));
    part->GetComponent<Rigidbody>()->set_velocity(Vector3());
    RunGameFrame(0.02);
    EXPECT_EQ(1, PartsInside(zone)->Count());
    EXPECT_EQ(0.0F, part->GetComponent<Rigidbody>()->get_velocity().y) << "no push while paused";
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 9));

    zone->pushTarget = zoneObject->get_transform()->get_position();
    part->set_ZoneForce(Vector3(1.0F, 1.0F, 1.0F));
    RunGameFrame(0.02);
    EXPECT_EQ(Vector3(), part->get_StoredVector()) << "a target at the zone reports no push";

    EventDispatcher<GameStateChanged>::Send(GameStateChanged(1, 6));
    EXPECT_EQ(0, PartsInside(zone)->Count()) << "forgotten in building";
}

// The zone keeps one entry per collider inside: a part with two colliders in it is pushed
// once for each (twice a one-collider part's push) and reports the same zone force, and it
// stays listed until its last collider has left.
TEST_F(PhysicsPropTest, APushZoneCountsAPartOnceForEachOfItsCollidersInside)
{
    GameObject* zoneObject = Trigger("push zone", Vector3(0.0F, 400.0F, 0.0F), Vector3(20.0F, 4.0F, 4.0F));
    auto* zone = zoneObject->AddComponent<PushZone>();
    zone->pushTarget = Vector3(0.0F, 410.0F, 0.0F);
    GameObject* single = Body(Vector3(-5.0F, 400.0F, 0.0F), 1.0F);
    auto* singlePart = single->AddComponent<ContraptionPart>();
    // Colliders 2.5 apart: both inside at y 398.5, the upper one out at y 401.
    GameObject* twin = Body(Vector3(5.0F, 398.5F, 0.0F), 1.0F, {0.0F, 2.5F});
    auto* twinPart = twin->AddComponent<ContraptionPart>();
    RunGameFrame(0.02);
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 1));

    const auto step = [&](float twinY)
    {
        for (GameObject* object : {single, twin})
            BodyOf(object)->set_velocity(Vector3());
        twin->get_transform()->set_position(Vector3(5.0F, twinY, 0.0F));
        single->get_transform()->set_position(Vector3(-5.0F, 400.0F, 0.0F));
        RunGameFrame(0.02);
    };
    const auto entries = [&]
    {
        int n = 0;
        for (ContraptionPart* part : *PartsInside(zone))
            n += part == twinPart ? 1 : 0;
        return n;
    };

    step(398.5F);
    step(398.5F);
    ASSERT_EQ(2, entries());
    const float one = BodyOf(single)->get_velocity().y;
    ASSERT_GT(one, 0.0F);
    EXPECT_NEAR(2.0F * one, BodyOf(twin)->get_velocity().y, 1e-4F) << "pushed once per collider inside";
    EXPECT_EQ(singlePart->get_StoredVector(), twinPart->get_StoredVector()) << "the reported push is the same";

    step(401.0F);
    step(401.0F);
    ASSERT_EQ(1, entries()) << "one collider left, the other keeps it listed";
    EXPECT_NEAR(one, BodyOf(twin)->get_velocity().y, 1e-4F);

    step(420.0F);
    step(420.0F);
    EXPECT_EQ(0, entries()) << "released when its last collider left";
    EXPECT_FLOAT_EQ(0.0F, BodyOf(twin)->get_velocity().y);
    EXPECT_EQ(1, PartsInside(zone)->Count());
}

// A running part touches the level with collider copies on its children: the force and push
// zones act on the part's body all the same.
TEST_F(PhysicsPropTest, ZonesActOnAPartThatTouchesThroughItsChildrensColliders)
{
    const auto partWithChildCollider = [this](Vector3 at)
    {
        ContraptionPart* part = Part(5);
        part->get_gameObject()->set_layer(0);
        ZozezEngine::Object::DestroyImmediate(ColliderOf(part));
        part->get_transform()->set_position(at);
        Child(part->get_gameObject(), "ColliderCopy0")->AddComponent<ZozezEngine::BoxCollider>();
        part->get_gameObject()->AddComponent<Rigidbody>()->set_useGravity(false);
        return part;
    };
    BeginRun({{0, 0, 10}});

    GameObject* forceObject = Trigger("force zone", Vector3(-30.0F, 200.0F, 0.0F), Vector3(4.0F, 4.0F, 4.0F));
    auto* force = forceObject->AddComponent<ForceZone>();
    force->forceAngle = 90.0F;
    ContraptionPart* lifted = partWithChildCollider(Vector3(-30.0F, 200.0F, 0.0F));

    GameObject* pushObject = Trigger("push zone", Vector3(0.0F, 200.0F, 0.0F), Vector3(4.0F, 4.0F, 4.0F));
    auto* push = pushObject->AddComponent<PushZone>();
    push->pushTarget = Vector3(10.0F, 200.0F, 0.0F);
    ContraptionPart* pushed = partWithChildCollider(Vector3(0.0F, 200.0F, 0.0F));

    RunGameFrame(0.02);
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 1));
    RunGameFrame(0.6);
    Frames(5);

    ASSERT_EQ(1, force->bodiesInside->Count());
    EXPECT_EQ(lifted->get_gameObject(), force->bodiesInside->Get(0)) << "the body's object is recorded";
    EXPECT_GT(lifted->GetComponent<Rigidbody>()->get_velocity().y, 0.5F);
    ASSERT_EQ(1, PartsInside(push)->Count());
    EXPECT_EQ(pushed, PartsInside(push)->Get(0));
    EXPECT_GT(pushed->GetComponent<Rigidbody>()->get_velocity().x, 0.0F);
}

// The attractor catches part boxes and hideable objects but no bonus box of either kind, and
// neither the contraption's parts nor other bodies.
TEST_F(PhysicsPropTest, TheAttractorPullsBoxesAndHideablesAndKeepsWorkingAfterOneIsDestroyed)
{
    BeginRun({{0, 0, 10}});
    GameObject* attractorObject = Make("attractor");
    attractorObject->get_transform()->set_position(Vector3(0.0F, 120.0F, 0.0F));
    auto* attractor = attractorObject->AddComponent<AttractorZone>();
    const auto object = [this](const char* name, Vector3 at)
    {
        GameObject* made = Make(name);
        made->get_transform()->set_position(at);
        made->AddComponent<ZozezEngine::BoxCollider>();
        return made;
    };
    GameObject* doomed = object("doomed", Vector3(-2.0F, 120.0F, 0.0F));
    doomed->AddComponent<HideableObject>();
    GameObject* pulled = object("pulled", Vector3(2.5F, 120.0F, 0.0F));
    pulled->AddComponent<PartBox>();
    GameObject* bonus = object("bonus", Vector3(0.0F, 118.0F, 0.0F));
    bonus->AddComponent<BonusBox>();
    GameObject* effectBonus = object("effect bonus", Vector3(1.0F, 118.0F, 0.0F));
    effectBonus->AddComponent<EffectBonusBox>();
    GameObject* breakable = object("breakable", Vector3(-1.0F, 121.0F, 0.0F));
    breakable->AddComponent<BreakableObject>();
    ContraptionPart* part = Part(5);
    part->get_transform()->set_position(Vector3(1.0F, 121.0F, 0.0F));
    GameObject* ignored = object("ignored", Vector3(0.0F, 121.0F, 0.0F));
    std::vector<std::pair<GameObject*, Vector3>> unmoved;
    for (GameObject* each : {bonus, effectBonus, breakable, part->get_gameObject(), ignored})
        unmoved.emplace_back(each, each->get_transform()->get_position());
    RunGameFrame(0.6);
    ASSERT_EQ(2, FieldOf<AttractorZone::ObjectList*>(attractor, "pulledObjects")->Count());
    EXPECT_TRUE(FieldOf<AttractorZone::ObjectList*>(attractor, "pulledObjects")->Contains(doomed));
    EXPECT_TRUE(FieldOf<AttractorZone::ObjectList*>(attractor, "pulledObjects")->Contains(pulled));

    ZozezEngine::Object::DestroyImmediate(doomed);
    const float before = pulled->get_transform()->get_position().x;
    RunGameFrame(0.02);
    EXPECT_EQ(2, FieldOf<AttractorZone::ObjectList*>(attractor, "pulledObjects")->Count()) << "the list never shrinks: the destroyed one is passed over";
    EXPECT_LT(pulled->get_transform()->get_position().x, before) << "pulled towards the centre";
    // A caught object moves at the near speed (8) at the centre to the far speed (3) at the
    // radius (5) and beyond, for each physics step.
    const auto stepFrom = [&](float x)
    {
        pulled->get_transform()->set_position(Vector3(x, 120.0F, 0.0F));
        RunGameFrame(0.02);
        return (x - pulled->get_transform()->get_position().x) / ZozezEngine::Time::get_fixedDeltaTime();
    };
    EXPECT_NEAR(5.5F, stepFrom(2.5F), 1e-3F);
    EXPECT_NEAR(3.0F, stepFrom(7.0F), 1e-3F) << "beyond the radius at the far speed";
    EXPECT_EQ(0.0F, stepFrom(0.0F)) << "at the centre there is no direction to move in";
    EXPECT_EQ(Vector3(0.0F, 120.0F, 0.0F), pulled->get_transform()->get_position());
    for (const auto& [each, at] : unmoved)
        EXPECT_EQ(at, each->get_transform()->get_position())
            << Managed::ToUtf8(each->get_name()) << ": not of a pulled kind";
}

// The attractor searches for new objects only when more than half a second has passed since
// its last search; the frames between leave the time of that search as it was.
TEST_F(PhysicsPropTest, TheAttractorSearchesForNewObjectsOnlyAfterHalfASecond)
{
    BeginRun({{0, 0, 10}});
    GameObject* attractorObject = Make("attractor");
    attractorObject->get_transform()->set_position(Vector3(0.0F, 300.0F, 0.0F));
    auto* attractor = attractorObject->AddComponent<AttractorZone>();
    RunGameFrame(0.6); // its first search
    GameObject* late = Make("late box");
    late->get_transform()->set_position(Vector3(2.0F, 300.0F, 0.0F));
    late->AddComponent<ZozezEngine::BoxCollider>();
    late->AddComponent<PartBox>();
    const auto caught = [&] { return FieldOf<AttractorZone::ObjectList*>(attractor, "pulledObjects")->Contains(late); };
    RunGameFrame(0.2);
    EXPECT_FALSE(caught()) << "0.2 s after the search";
    RunGameFrame(0.2);
    EXPECT_FALSE(caught()) << "0.4 s after the search";
    RunGameFrame(0.2);
    EXPECT_TRUE(caught()) << "0.6 s after the search";

    // Found again by the next searches, it is still listed (and pulled) once.
    RunGameFrame(0.6);
    RunGameFrame(0.6);
    int entries = 0;
    for (GameObject* each : *FieldOf<AttractorZone::ObjectList*>(attractor, "pulledObjects"))
        entries += each == late ? 1 : 0;
    EXPECT_EQ(1, entries);
}

// Outside the run (building, paused) the attractor neither catches nor pulls.
TEST_F(PhysicsPropTest, TheAttractorRestsWhileTheLevelIsNotRunning)
{
    LevelManager* level = BeginRun({{0, 0, 10}});
    GameObject* attractorObject = Make("attractor");
    attractorObject->get_transform()->set_position(Vector3(0.0F, 330.0F, 0.0F));
    auto* attractor = attractorObject->AddComponent<AttractorZone>();
    GameObject* box = Make("box");
    box->get_transform()->set_position(Vector3(2.0F, 330.0F, 0.0F));
    box->AddComponent<ZozezEngine::BoxCollider>();
    box->AddComponent<PartBox>();
    const auto caught = [&] { return FieldOf<AttractorZone::ObjectList*>(attractor, "pulledObjects")->Contains(box); };
    const auto x = [&] { return box->get_transform()->get_position().x; };

    level->gameState = 1;
    RunGameFrame(0.6);
    RunGameFrame(0.02);
    EXPECT_FALSE(caught()) << "no search while building";
    EXPECT_EQ(2.0F, x());

    level->gameState = 6;
    RunGameFrame(0.6);
    RunGameFrame(0.02);
    ASSERT_TRUE(caught());
    ASSERT_LT(x(), 2.0F);

    level->gameState = 9;
    const float paused = x();
    RunGameFrame(0.02);
    RunGameFrame(0.02);
    EXPECT_EQ(paused, x()) << "a caught box is not pulled while paused";
}

// The attractor wears the level's attractor visual as a child of the visual's name, made once
// at its place, and takes it off when the attractor is removed.
TEST_F(PhysicsPropTest, TheAttractorWearsItsVisualOnceAndTakesItOffWhenRemoved)
{
    GameObject* look = Make("AttractorLook");
    look->get_transform()->set_position(Vector3(-50.0F, 0.0F, 0.0F));
    m_LevelSounds->attractorVisual = look;
    const auto visuals = [](GameObject* object)
    {
        int n = 0;
        for (int32_t i = 0; i < object->get_transform()->get_childCount(); ++i)
            n += Managed::ToUtf8(object->get_transform()->GetChild(i)->get_gameObject()->get_name()) == "AttractorLook";
        return n;
    };

    GameObject* worn = Make("attractor");
    worn->get_transform()->set_position(Vector3(3.0F, 130.0F, 0.0F));
    auto* attractor = worn->AddComponent<AttractorZone>();
    GameObject* dressed = Make("dressed attractor");
    Child(dressed, "AttractorLook");
    dressed->AddComponent<AttractorZone>();
    RunGameFrame(0.02);
    ASSERT_EQ(1, visuals(worn));
    EXPECT_EQ(Vector3(3.0F, 130.0F, 0.0F), worn->get_transform()->GetChild(0)->get_position());
    EXPECT_EQ(1, visuals(dressed)) << "a visual in place is not made again";

    ZozezEngine::Object::DestroyImmediate(attractor);
    RunGameFrame(0.02);
    EXPECT_EQ(0, visuals(worn)) << "removed with the attractor";
    EXPECT_TRUE(ZozezEngine::IsAlive(look)) << "the level's visual itself stays";
}

// The freezer holds every body of its object, those of switched-off children too, and gives
// each back exactly its own constraints.
TEST_F(PhysicsPropTest, TheFreezerHoldsTheBodiesOfInactiveChildrenToo)
{
    GameObject* root = Make("frozen with a spare");
    root->get_transform()->set_position(Vector3(0.0F, 180.0F, 0.0F));
    GameObject* spare = Child(root, "spare");
    spare->AddComponent<ZozezEngine::BoxCollider>();
    auto* spareBody = spare->AddComponent<Rigidbody>();
    spareBody->set_constraints(ZozezEngine::RigidbodyConstraints::FreezeRotationY);
    spare->SetActive(false);
    auto* freezer = root->AddComponent<ProximityFreezer>();
    GameObject* target = Make("near target");
    target->get_transform()->set_position(Vector3(100.0F, 180.0F, 0.0F));
    freezer->target = target->get_transform();
    RunGameFrame(0.02);

    EventDispatcher<GameEvent>::Send(GameEvent(2));
    EXPECT_EQ(ProximityFreezer::kFrozen, static_cast<int32_t>(spareBody->get_constraints()));
    target->get_transform()->set_position(Vector3(1.0F, 180.0F, 0.0F));
    RunGameFrame(0.02);
    EXPECT_FALSE(FieldOf<bool>(freezer, "frozen"));
    EXPECT_EQ(ZozezEngine::RigidbodyConstraints::FreezeRotationY, spareBody->get_constraints());
}

TEST_F(PhysicsPropTest, TheFreezerFreezesOnPlayAndReleasesWhenItsTargetComesNear)
{
    GameObject* root = Make("frozen");
    root->get_transform()->set_position(Vector3(0.0F, 140.0F, 0.0F));
    GameObject* piece = Child(root, "piece");
    piece->AddComponent<ZozezEngine::BoxCollider>();
    auto* body = piece->AddComponent<Rigidbody>();
    body->set_constraints(ZozezEngine::RigidbodyConstraints::FreezePositionX);
    auto* freezer = root->AddComponent<ProximityFreezer>();
    GameObject* target = Make(LevelNames::kFreezerTarget);
    target->get_transform()->set_position(Vector3(100.0F, 140.0F, 0.0F));
    RunGameFrame(0.02);

    for (int32_t other : {1, 8, 14})
        EventDispatcher<GameEvent>::Send(GameEvent(other));
    EXPECT_FALSE(FieldOf<bool>(freezer, "frozen")) << "only the play request freezes";
    EXPECT_FALSE(IsAlive(freezer->target)) << "nor looks for the target";
    EventDispatcher<GameEvent>::Send(GameEvent(2));
    EXPECT_TRUE(FieldOf<bool>(freezer, "frozen"));
    EXPECT_EQ(ProximityFreezer::kFrozen, static_cast<int32_t>(body->get_constraints()));
    const float frozenAt = piece->get_transform()->get_position().y;
    Frames(5);
    EXPECT_FLOAT_EQ(frozenAt, piece->get_transform()->get_position().y) << "held while the target is far";

    target->get_transform()->set_position(Vector3(10.0F, 140.0F, 0.0F));
    RunGameFrame(0.02);
    EXPECT_FALSE(FieldOf<bool>(freezer, "frozen"));
    EXPECT_EQ(ZozezEngine::RigidbodyConstraints::FreezePositionX, body->get_constraints());
    target->get_transform()->set_position(Vector3(100.0F, 140.0F, 0.0F));
    Frames(3);
    EXPECT_FALSE(FieldOf<bool>(freezer, "frozen")) << "released for good by default";
    EXPECT_LT(piece->get_transform()->get_position().y, frozenAt) << "falling";
}

// Without the stay-awake setting the freezer keeps checking: the bodies freeze again once the
// target is out of range and are let go each time it comes back.
TEST_F(PhysicsPropTest, AFreezerThatMayRefreezeFollowsItsTargetInAndOutOfRange)
{
    GameObject* root = Make("refrozen");
    root->get_transform()->set_position(Vector3(0.0F, 160.0F, 0.0F));
    root->AddComponent<ZozezEngine::BoxCollider>();
    auto* body = root->AddComponent<Rigidbody>();
    body->set_useGravity(false);
    body->set_constraints(ZozezEngine::RigidbodyConstraints::FreezeRotationZ);
    auto* freezer = root->AddComponent<ProximityFreezer>();
    freezer->stayAwakeOnceReleased = false;
    GameObject* target = Make("freezer target");
    freezer->target = target->get_transform();
    RunGameFrame(0.02);
    EventDispatcher<GameEvent>::Send(GameEvent(2));
    EXPECT_EQ(target->get_transform(), freezer->target) << "a target already set is kept";

    struct Step
    {
        float distance;
        bool frozen;
    };
    // 500 is the squared range: 22.36 units.
    const Step steps[] = {{100.0F, true}, {22.0F, false}, {23.0F, true}, {10.0F, false}, {40.0F, true}};
    for (const Step& step : steps)
    {
        target->get_transform()->set_position(Vector3(step.distance, 160.0F, 0.0F));
        RunGameFrame(0.02);
        EXPECT_EQ(step.frozen, FieldOf<bool>(freezer, "frozen")) << step.distance;
        EXPECT_EQ(step.frozen ? ProximityFreezer::kFrozen
                              : static_cast<int32_t>(ZozezEngine::RigidbodyConstraints::FreezeRotationZ),
                  static_cast<int32_t>(body->get_constraints()))
            << step.distance;
    }
}

// ---- Hideable object and inflating target ----

// A hideable's pickup plays the sound set's pickup clip where it stands and makes its effect
// there with the prefab's own rotation. An inflating target's burst plays its start clip as
// it begins, and once it has swollen makes the burst effect where the target stands; the
// effect goes with the target 1.5 seconds later.
TEST_F(PhysicsPropTest, AHideablesPickupAndATargetsBurstSoundAndShowWhereTheyStand)
{
    m_LevelSounds->hideablePickup = MakeSilentClip("hideable pickup", 2.0);
    m_LevelSounds->burstStart = MakeSilentClip("burst start", 5.0);
    const auto sourceAt = [](ZozezEngine::AudioClip* clip) -> GameObject*
    {
        Managed::Array<ZozezEngine::Object*>* sources =
            ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::AudioSource>());
        for (int32_t i = 0; sources != nullptr && i < sources->Length(); ++i)
            if (auto* source = static_cast<ZozezEngine::AudioSource*>((*sources)[i]); source->get_clip() == clip)
                return source->get_gameObject();
        return nullptr;
    };

    GameObject* effect = Make("pickup effect");
    effect->get_transform()->set_position(Vector3(0.0F, -600.0F, 0.0F));
    const Quaternion turned = Quaternion::Euler(0.0F, 0.0F, 30.0F);
    effect->get_transform()->set_rotation(turned);
    effect->AddComponent<SpawnCounter>();
    SpawnCounter::count = 0;
    GameObject* hideableObject = Make("hideable");
    const Vector3 stands(7.0F, 120.0F, 0.0F);
    hideableObject->get_transform()->set_position(stands);
    hideableObject->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
    auto* hideable = hideableObject->AddComponent<HideableObject>();
    hideable->pickupEffect = effect;
    const auto counters = []
    {
        std::vector<ZozezEngine::Object*> found;
        for (ZozezEngine::Object* counter : *ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<SpawnCounter>()))
            found.push_back(counter);
        return found;
    };
    const std::vector<ZozezEngine::Object*> before = counters();
    hideable->OnTriggerEnter(Make("anything")->AddComponent<ZozezEngine::BoxCollider>());
    ASSERT_EQ(1, SpawnCounter::count);
    EXPECT_EQ(stands, SpawnCounter::lastAt);
    int made = 0;
    for (ZozezEngine::Object* found : counters())
    {
        if (std::find(before.begin(), before.end(), found) != before.end())
            continue;
        ++made;
        EXPECT_LT(Quaternion::Angle(turned, static_cast<SpawnCounter*>(found)->get_transform()->get_rotation()), 0.01F);
    }
    EXPECT_EQ(1, made);
    GameObject* pickupSound = sourceAt(m_LevelSounds->hideablePickup);
    ASSERT_NE(nullptr, pickupSound);
    EXPECT_EQ(stands, pickupSound->get_transform()->get_position());

    GameObject* burst = Make("burst effect");
    burst->get_transform()->set_position(Vector3(0.0F, -600.0F, 0.0F));
    m_LevelSounds->burstEffect = burst;
    GameObject* targetObject = Make("target");
    targetObject->get_transform()->set_position(Vector3(-7.0F, 120.0F, 0.0F));
    auto* target = targetObject->AddComponent<InflatingTarget>();
    const int32_t targetId = targetObject->GetInstanceID();
    const auto burstCopies = [burst]
    {
        std::vector<GameObject*> copies;
        for (ZozezEngine::Object* found : *ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::Transform>()))
            if (auto* t = static_cast<ZozezEngine::Transform*>(found);
                t->get_gameObject() != burst && Managed::ToUtf8(t->get_gameObject()->get_name()).rfind("burst effect", 0) == 0)
                copies.push_back(t->get_gameObject());
        return copies;
    };
    target->StartCoroutine(target->BurstRoutine());
    EXPECT_NE(nullptr, sourceAt(m_LevelSounds->burstStart)) << "the start clip, at once";
    EXPECT_TRUE(burstCopies().empty()) << "no effect while it swells";
    std::vector<GameObject*> copies;
    for (int i = 0; i < 200 && copies.empty(); ++i)
    {
        RunGameFrame(0.02);
        copies = burstCopies();
    }
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(targetObject->get_transform()->get_position(), copies[0]->get_transform()->get_position())
        << "where the swollen target stands";
    EXPECT_GT(targetObject->get_transform()->get_position().y, 120.0F);
    for (int i = 0; i < 70; ++i)
        RunGameFrame(0.02);
    EXPECT_NE(nullptr, ::Object::IDToPointer(targetId)) << "1.5 s after the burst, not before";
    for (int i = 0; i < 10; ++i)
        RunGameFrame(0.02);
    EXPECT_EQ(nullptr, ::Object::IDToPointer(targetId));
    EXPECT_FALSE(IsAlive(copies[0])) << "the effect goes with it";
}

// ---- Floating balloon and lines ----

TEST_F(PhysicsPropTest, ABalloonLiftsPopsWhenItsBoxIsTakenAndIsRestoredWithItsTether)
{
    Configure("{\"BoxRewards\": {\"box_reward\": \"3\"}}");
    GameObject* holder = Make("balloon holder");
    GameObject* balloonObject = Child(holder, "balloon");
    balloonObject->SetActive(false);
    balloonObject->get_transform()->set_position(Vector3(0.0F, 160.0F, 0.0F));
    balloonObject->AddComponent<ZozezEngine::SphereCollider>();
    balloonObject->AddComponent<Rigidbody>();
    auto* tether = balloonObject->AddComponent<ZozezEngine::SpringJoint>();
    tether->set_maxDistance(2.0F);
    tether->set_damper(0.5F);
    tether->set_breakForce(300.0F);
    // Every other saved setting away from a new joint's.
    auto* post = Make("tether post")->AddComponent<Rigidbody>();
    post->get_transform()->set_position(Vector3(3.0F, 150.0F, 0.0F));
    post->set_isKinematic(true);
    tether->set_connectedBody(post);
    tether->set_autoConfigureConnectedAnchor(false);
    tether->set_anchor(Vector3(0.1F, -0.2F, 0.0F));
    tether->set_connectedAnchor(Vector3(0.3F, 0.4F, 0.0F));
    tether->set_minDistance(0.25F);
    tether->set_breakTorque(250.0F);
    tether->set_enableCollision(true);
    auto* line = balloonObject->AddComponent<LineLink>();
    line->otherEnd = holder->get_transform();
    GameObject* boxObject = Child(Make(LevelNames::kCurrencyBoxGroup), UniqueName().c_str());
    boxObject->get_transform()->set_position(Vector3(0.0F, 158.0F, 0.0F));
    boxObject->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
    boxObject->AddComponent<ZozezEngine::MeshRenderer>();
    auto* box = boxObject->AddComponent<CurrencyBox>();
    auto* balloon = balloonObject->AddComponent<FloatingBalloon>();
    balloon->popsWithEffect = true;
    balloon->liftForce = 4.0F;
    balloon->popSpeed = 100.0F;
    balloon->carriedItem = box;
    balloonObject->SetActive(true);
    RunGameFrame(0.02);

    struct Case
    {
        float above;
        float lift;
    };
    for (const Case& c : {Case{-1.0F, 4.0F}, Case{0.0F, 4.0F}, Case{1.0F, 0.0F}, Case{3.0F, 8.0F}})
        EXPECT_NEAR(c.lift, balloon->LiftAt(160.0F + c.above), 1e-5F) << c.above;
    // A fixed hover height is kept instead of the start height.
    GameObject* fixedObject = Make("fixed balloon");
    fixedObject->SetActive(false);
    fixedObject->get_transform()->set_position(Vector3(20.0F, 160.0F, 0.0F));
    fixedObject->AddComponent<Rigidbody>();
    auto* fixedBalloon = fixedObject->AddComponent<FloatingBalloon>();
    fixedBalloon->useFixedHoverHeight = true;
    fixedBalloon->hoverHeight = 150.0F;
    fixedBalloon->liftForce = 4.0F;
    fixedObject->SetActive(true);
    RunGameFrame(0.02);
    EXPECT_FLOAT_EQ(150.0F, fixedBalloon->hoverHeight);
    EXPECT_NEAR(0.0F, fixedBalloon->LiftAt(151.0F), 1e-5F);

    box->Collect();
    EXPECT_TRUE(balloon->popped);
    EXPECT_FALSE(balloonObject->get_activeSelf());
    EXPECT_EQ(1, Played(m_LevelSounds->balloonPop));

    ZozezEngine::Object::DestroyImmediate(tether);
    balloonObject->get_transform()->set_position(Vector3(5.0F, 170.0F, 0.0F));
    balloonObject->get_transform()->set_rotation(Quaternion::AngleAxis(30.0F, Vector3(0.0F, 0.0F, 1.0F)));
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(8, 6));
    EXPECT_FALSE(balloonObject->get_activeSelf()) << "other states do not reset it";
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(1, 6));
    EXPECT_TRUE(balloonObject->get_activeSelf());
    EXPECT_FALSE(balloon->popped);
    EXPECT_EQ(Vector3(0.0F, 160.0F, 0.0F), balloonObject->get_transform()->get_position());
    auto* restored = balloonObject->GetComponent<ZozezEngine::SpringJoint>();
    ASSERT_TRUE(IsAlive(restored));
    EXPECT_FLOAT_EQ(2.0F, restored->get_maxDistance());
    EXPECT_FLOAT_EQ(0.5F, restored->get_damper());
    EXPECT_FLOAT_EQ(300.0F, restored->get_breakForce());
    EXPECT_EQ(post, restored->get_connectedBody());
    EXPECT_FALSE(restored->get_autoConfigureConnectedAnchor());
    EXPECT_EQ(Vector3(0.1F, -0.2F, 0.0F), restored->get_anchor());
    EXPECT_EQ(Vector3(0.3F, 0.4F, 0.0F), restored->get_connectedAnchor());
    EXPECT_FLOAT_EQ(0.25F, restored->get_minDistance());
    EXPECT_FLOAT_EQ(250.0F, restored->get_breakTorque());
    EXPECT_TRUE(restored->get_enableCollision());
    EXPECT_LT(DegreesBetween(Quaternion::get_identity(), balloonObject->get_transform()->get_rotation()), 1e-3F)
        << "turned back to its start";
    EXPECT_TRUE(line->get_enabled());
}

// The pop shows the sound set's pop effect through the level's effect pool; a set without
// one fails at the spawn, after the pop clip.
TEST_F(PhysicsPropTest, APoppingBalloonSpawnsThePopEffectAndASetWithoutOneFails)
{
    GameObject* poolObject = Make("effect pool");
    poolObject->AddComponent<EffectPool>();
    GameObject* effect = Make("pop effect");
    effect->AddComponent<ZozezEngine::ParticleSystem>();
    const auto balloonAt = [this](float x)
    {
        GameObject* balloonObject = Make("balloon");
        balloonObject->get_transform()->set_position(Vector3(x, 160.0F, 0.0F));
        balloonObject->AddComponent<Rigidbody>();
        auto* balloon = balloonObject->AddComponent<FloatingBalloon>();
        balloon->popsWithEffect = true;
        return balloon;
    };
    FloatingBalloon* first = balloonAt(3.0F);
    FloatingBalloon* second = balloonAt(6.0F);
    RunGameFrame(0.02);

    m_LevelSounds->balloonPopEffect = effect;
    const Vector3 at = first->get_transform()->get_position();
    first->Pop();
    ASSERT_EQ(1, poolObject->get_transform()->get_childCount()) << "one pooled instance of the effect";
    EXPECT_EQ(at, poolObject->get_transform()->GetChild(0)->get_position()) << "where the balloon was";

    m_LevelSounds->balloonPopEffect = nullptr;
    EXPECT_THROW(second->Pop(), Managed::ManagedException);
    EXPECT_EQ(2, Played(m_LevelSounds->balloonPop)) << "the clip plays before the spawn";
    EXPECT_TRUE(second->get_gameObject()->get_activeSelf()) << "the failure ends the pop there";
}

// A hit pops the balloon only faster than its pop speed, and then it bursts whatever it is set
// to, without counting as popped; a pop without the effect only lets it go, tether and string
// gone, still shown and still rising.
TEST_F(PhysicsPropTest, AHardHitBurstsTheBalloonAndAPopWithoutTheEffectOnlyLetsItGo)
{
    GameObject* rock = Make("rock");
    rock->AddComponent<ZozezEngine::BoxCollider>();
    const auto balloonAt = [this](float x)
    {
        GameObject* balloonObject = Make("balloon");
        balloonObject->SetActive(false);
        balloonObject->get_transform()->set_position(Vector3(x, 160.0F, 0.0F));
        balloonObject->AddComponent<ZozezEngine::SphereCollider>();
        balloonObject->AddComponent<Rigidbody>();
        balloonObject->AddComponent<ZozezEngine::SpringJoint>()->set_maxDistance(2.0F);
        balloonObject->AddComponent<LineLink>()->otherEnd = balloonObject->get_transform();
        GameObject* boxObject = Child(Make(LevelNames::kCurrencyBoxGroup), UniqueName().c_str());
        boxObject->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
        auto* balloon = balloonObject->AddComponent<FloatingBalloon>();
        balloon->popsWithEffect = false;
        balloon->liftForce = 4.0F;
        balloon->popSpeed = 10.0F;
        balloon->carriedItem = boxObject->AddComponent<CurrencyBox>();
        balloonObject->SetActive(true);
        return balloon;
    };
    FloatingBalloon* gentle = balloonAt(3.0F);
    FloatingBalloon* hard = balloonAt(6.0F);
    RunGameFrame(0.02);

    gentle->OnCollisionEnter(Hit(rock, 10.0F));
    RunGameFrame(0.02);
    EXPECT_TRUE(IsAlive(gentle->GetComponent<ZozezEngine::SpringJoint>())) << "a hit at the pop speed";
    EXPECT_TRUE(gentle->get_gameObject()->get_activeSelf());

    hard->OnCollisionEnter(Hit(rock, 10.5F));
    RunGameFrame(0.02);
    EXPECT_FALSE(IsAlive(hard->GetComponent<ZozezEngine::SpringJoint>()));
    EXPECT_FALSE(hard->get_gameObject()->get_activeSelf()) << "burst";
    EXPECT_FALSE(hard->popped);
    EXPECT_EQ(1, Played(m_LevelSounds->balloonPop));

    gentle->Pop();
    RunGameFrame(0.02);
    EXPECT_TRUE(gentle->popped);
    EXPECT_FALSE(IsAlive(gentle->GetComponent<ZozezEngine::SpringJoint>()));
    EXPECT_FALSE(gentle->GetComponent<LineLink>()->get_enabled());
    EXPECT_TRUE(gentle->get_gameObject()->get_activeSelf()) << "let go, not burst";
    EXPECT_EQ(1, Played(m_LevelSounds->balloonPop));
    EXPECT_FLOAT_EQ(4.0F, gentle->LiftAt(170.0F)) << "a popped balloon keeps its full lift";

    EventDispatcher<GameStateChanged>::Send(GameStateChanged(1, 6));
    for (FloatingBalloon* balloon : {gentle, hard})
    {
        EXPECT_TRUE(balloon->get_gameObject()->get_activeSelf());
        EXPECT_TRUE(balloon->GetComponent<LineLink>()->get_enabled());
        auto* tether = balloon->GetComponent<ZozezEngine::SpringJoint>();
        ASSERT_TRUE(IsAlive(tether));
        EXPECT_FLOAT_EQ(2.0F, tether->get_maxDistance());
    }
}

// At its start the balloon asks its box whether it is spent: a spent box takes the balloon's
// holder away at once; a currency box never counts as spent, even when it is hidden.
TEST_F(PhysicsPropTest, ABalloonWhoseBoxIsSpentAtStartRemovesItsHolder)
{
    PartBox* hiddenCurrency = nullptr;
    const auto make = [this, &hiddenCurrency](bool spentKind)
    {
        GameObject* holder = Make("balloon holder");
        GameObject* balloonObject = Child(holder, "balloon");
        balloonObject->SetActive(false);
        balloonObject->AddComponent<Rigidbody>();
        GameObject* boxObject = Child(Make(LevelNames::kCurrencyBoxGroup), UniqueName().c_str());
        PartBox* box = nullptr;
        if (spentKind)
        {
            box = boxObject->AddComponent<PartBox>();
            box->SetHidden(true);
        }
        else
        {
            box = boxObject->AddComponent<CurrencyBox>();
            box->SetHidden(true);
            hiddenCurrency = box;
        }
        auto* balloon = balloonObject->AddComponent<FloatingBalloon>();
        balloon->carriedItem = box;
        balloonObject->SetActive(true);
        return holder;
    };
    GameObject* spent = make(true);
    GameObject* collected = make(false);
    RunGameFrame(0.02);
    RunGameFrame(0.02);
    EXPECT_FALSE(IsAlive(spent)) << "a spent box removes the holder";
    EXPECT_TRUE(IsAlive(collected)) << "a currency box is never spent";
    ASSERT_TRUE(IsAlive(hiddenCurrency));
    EXPECT_TRUE(hiddenCurrency->get_IsHidden());
}

// Only building, running and the rewards walk put a let-go balloon back; a balloon without a
// box never saved its pose and is never put back, and one that started without a tether is
// put back without one.
TEST_F(PhysicsPropTest, OnlyStatesOneSixAndFourteenResetABalloonAndOneWithoutABoxStaysAsItIs)
{
    const auto balloonAt = [this](float x, bool withBox, bool tethered = true)
    {
        GameObject* balloonObject = Make("balloon");
        balloonObject->SetActive(false);
        balloonObject->get_transform()->set_position(Vector3(x, 160.0F, 0.0F));
        balloonObject->AddComponent<Rigidbody>();
        if (tethered)
            balloonObject->AddComponent<ZozezEngine::SpringJoint>()->set_minDistance(0.5F);
        balloonObject->AddComponent<LineLink>()->otherEnd = balloonObject->get_transform();
        auto* balloon = balloonObject->AddComponent<FloatingBalloon>();
        if (withBox)
        {
            GameObject* boxObject = Child(Make(LevelNames::kCurrencyBoxGroup), UniqueName().c_str());
            balloon->carriedItem = boxObject->AddComponent<CurrencyBox>();
        }
        balloonObject->SetActive(true);
        return balloon;
    };
    FloatingBalloon* balloon = balloonAt(3.0F, true);
    FloatingBalloon* loose = balloonAt(6.0F, false);
    FloatingBalloon* untethered = balloonAt(9.0F, true, false);
    RunGameFrame(0.02);

    const struct
    {
        int32_t state;
        bool resets;
    } cases[] = {{0, false}, {2, false}, {5, false}, {7, false}, {8, false}, {9, false}, {13, false},
                 {15, false}, {1, true},  {6, true},  {14, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        for (FloatingBalloon* b : {balloon, loose, untethered})
        {
            b->Pop();
            b->get_transform()->set_position(Vector3(0.0F, 175.0F, 0.0F));
        }
        RunGameFrame(0.02);
        ASSERT_FALSE(IsAlive(balloon->GetComponent<ZozezEngine::SpringJoint>()));
        EventDispatcher<GameStateChanged>::Send(GameStateChanged(c.state, 3));
        EXPECT_EQ(!c.resets, balloon->popped);
        EXPECT_EQ(c.resets, balloon->GetComponent<LineLink>()->get_enabled());
        EXPECT_NEAR(c.resets ? 160.0F : 175.0F, balloon->get_transform()->get_position().y, 0.5F);
        auto* tether = balloon->GetComponent<ZozezEngine::SpringJoint>();
        EXPECT_EQ(c.resets, IsAlive(tether));
        if (c.resets && IsAlive(tether))
        {
            EXPECT_FLOAT_EQ(0.5F, tether->get_minDistance());
        }
        EXPECT_NEAR(c.resets ? 160.0F : 175.0F, untethered->get_transform()->get_position().y, 0.5F);
        EXPECT_FALSE(IsAlive(untethered->GetComponent<ZozezEngine::SpringJoint>())) << "it had no tether to put back";
        EXPECT_TRUE(loose->popped) << "no box: never reset";
        EXPECT_NEAR(175.0F, loose->get_transform()->get_position().y, 0.5F);
        EXPECT_FALSE(IsAlive(loose->GetComponent<ZozezEngine::SpringJoint>()));
    }
}

// The lift acts on the body in every physics step, scaled by the height above the hover
// height (a free body without gravity, so the velocity gained is the force alone).
TEST_F(PhysicsPropTest, TheLiftPushesTheBodyUpByItsFactorAtTheBalloonsHeight)
{
    const struct
    {
        float above; // start height over the hover height
        float factor;
    } cases[] = {{-2.0F, 1.0F}, {1.0F, 0.0F}, {3.0F, 2.0F}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.above);
        GameObject* object = Make("lifting balloon");
        object->SetActive(false);
        object->get_transform()->set_position(Vector3(40.0F + 5.0F * c.above, 200.0F + c.above, 0.0F));
        auto* body = object->AddComponent<Rigidbody>();
        body->set_mass(1.0F);
        body->set_useGravity(false);
        auto* balloon = object->AddComponent<FloatingBalloon>();
        balloon->useFixedHoverHeight = true;
        balloon->hoverHeight = 200.0F;
        balloon->liftForce = 5.0F;
        object->SetActive(true);
        RunGameFrame(0.02);
        const float before = body->get_velocity().y;
        for (int i = 0; i < 5; ++i)
            RunGameFrame(0.02);
        // 0.1 s of liftForce x factor on a mass of 1; the height moves by under 0.05.
        EXPECT_NEAR(0.5F * c.factor, body->get_velocity().y - before, 0.06F);
        EXPECT_EQ(0.0F, body->get_velocity().x);
    }
}

// Either kind of carried box pops its balloon when taken; a destroyed balloon leaves the box's
// taken event and the level-state event as they were before it started.
TEST_F(PhysicsPropTest, ATakenBoxOfEitherKindPopsItsBalloonAndADestroyedBalloonLeavesBothEvents)
{
    // What taking a box pays needs the rewards and the game flow.
    Configure("{\"BoxRewards\": {\"box_reward\": \"3\"}}");
    Make("flow")->AddComponent<GameFlow>()->gameData = m_Data;
    for (const bool pickup : {true, false})
    {
        SCOPED_TRACE(pickup ? "collectible pickup" : "currency box");
        GameObject* boxObject =
            Child(Make(pickup ? LevelNames::kPartBoxGroup : LevelNames::kCurrencyBoxGroup), UniqueName().c_str());
        boxObject->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
        PartBox* box = pickup ? static_cast<PartBox*>(boxObject->AddComponent<CollectiblePickup>())
                              : static_cast<PartBox*>(boxObject->AddComponent<CurrencyBox>());
        const auto takenCalls = [box, pickup]
        {
            return pickup ? Managed::GetDelegateCallCount(FieldOf<PartBoxHandler*>(box, "collectedHandlers"))
                          : Managed::GetDelegateCallCount(FieldOf<CurrencyBoxNotice*>(box, "collectedNotices"));
        };
        const int stateCalls = Managed::GetDelegateCallCount(EventDispatcher<GameStateChanged>::handler);
        const int taken = takenCalls();

        GameObject* balloonObject = Make("balloon");
        balloonObject->SetActive(false);
        balloonObject->get_transform()->set_position(Vector3(pickup ? 30.0F : 34.0F, 160.0F, 0.0F));
        balloonObject->AddComponent<Rigidbody>();
        balloonObject->AddComponent<ZozezEngine::SpringJoint>();
        auto* balloon = balloonObject->AddComponent<FloatingBalloon>();
        balloon->carriedItem = box;
        balloonObject->SetActive(true);
        RunGameFrame(0.02);
        EXPECT_EQ(taken + 1, takenCalls());
        EXPECT_EQ(stateCalls + 1, Managed::GetDelegateCallCount(EventDispatcher<GameStateChanged>::handler));

        box->Collect();
        RunGameFrame(0.02);
        EXPECT_TRUE(balloon->popped);
        EXPECT_FALSE(IsAlive(balloonObject->GetComponent<ZozezEngine::SpringJoint>())) << "let go";

        ZozezEngine::Object::DestroyImmediate(balloonObject);
        EXPECT_EQ(taken, takenCalls());
        EXPECT_EQ(stateCalls, Managed::GetDelegateCallCount(EventDispatcher<GameStateChanged>::handler));
    }
}

TEST_F(PhysicsPropTest, AReleasedBandRelaxesInAboutNinetyFramesAndAZeroPullIsUpright)
{
    GameObject* sling = Make("sling");
    Child(sling, LevelNames::kBandPouch);
    auto* band = sling->AddComponent<RopeRenderer>();
    RunGameFrame(0.02);
    GameObject* pouch = FieldOf<GameObject*>(band, "pouch");
    ASSERT_NE(nullptr, pouch);
    EXPECT_LT(DegreesBetween(Quaternion::get_identity(), pouch->get_transform()->get_rotation()), 0.01F);

    band->Grab();
    EXPECT_FALSE(band->IsIdle());
    EXPECT_EQ(1, Played(m_LevelSounds->bandStretch));
    band->SetPullOffset(Vector3(-1.0F, 0.0F, 0.0F));
    Frames(10);
    EXPECT_EQ(Vector3(-1.0F, 0.0F, 0.0F), FieldOf<Vector3>(band, "pullOffset")) << "held: no relaxing";
    band->Release();
    int frames = 0;
    while (frames < 200 && FieldOf<Vector3>(band, "pullOffset").get_sqrMagnitude() > RopeRenderer::kRestSquared)
    {
        RunGameFrame(0.02);
        ++frames;
    }
    EXPECT_GE(frames, 88);
    EXPECT_LE(frames, 92);
}

// The pouch's turn by its pull: a loose band turns it towards upright by (1 - 2|v|^2) x 180
// degrees a call, a held one or a pull of 0.71 and beyond keeps the pull's angle; the bands'
// moving ends follow the pouch at their own depths.
TEST_F(PhysicsPropTest, ThePouchTurnsUprightByItsPullOnlyWhileLooseAndTheBandsEndOnIt)
{
    GameObject* sling = Make("sling");
    Child(sling, LevelNames::kBandPouch)->get_transform()->set_localPosition(Vector3(1.0F, 2.0F, 0.3F));
    auto* band = sling->AddComponent<RopeRenderer>();
    RunGameFrame(0.02);
    GameObject* pouch = FieldOf<GameObject*>(band, "pouch");
    ASSERT_NE(nullptr, pouch);
    struct Case
    {
        float pull;
        bool held;
        float degrees;
    };
    // A pull along +x points the pouch back at 180 degrees.
    for (const Case& c :
         {Case{0.5F, true, 180.0F}, Case{0.5F, false, 90.0F}, Case{0.6F, false, 129.6F}, Case{0.75F, false, 180.0F}})
    {
        SCOPED_TRACE(::testing::Message() << c.pull << (c.held ? " held" : " loose"));
        if (c.held)
            band->Grab();
        else
            band->Release();
        band->SetPullOffset(Vector3(c.pull, 0.0F, 0.0F));
        EXPECT_NEAR(c.degrees, DegreesBetween(Quaternion::get_identity(), pouch->get_transform()->get_rotation()),
                    0.05F);
        EXPECT_EQ(Vector3(1.0F + c.pull, 2.0F, 0.3F), pouch->get_transform()->get_localPosition());
        for (auto [name, z] : {std::pair{LevelNames::kBandFirst, -0.012F}, std::pair{LevelNames::kBandSecond, -0.38F}})
        {
            ZozezEngine::Transform* child = sling->get_transform()->FindChild(Managed::NewString(name));
            ASSERT_NE(nullptr, child) << name;
            auto* renderer = child->GetComponent<ZozezEngine::LineRenderer>();
            const std::vector<Vector3f>& points =
                ScriptingObjectToNative<::LineRenderer>(reinterpret_cast<ScriptingObjectPtr>(renderer))->GetPositions();
            ASSERT_EQ(2u, points.size()) << name;
            EXPECT_NEAR(1.0F + c.pull, points[1].x, 1e-5F) << name;
            EXPECT_NEAR(2.0F, points[1].y, 1e-5F) << name;
            EXPECT_FLOAT_EQ(z, points[1].z) << name;
        }
    }
}

namespace
{
// A line link's or rope line's line: 0.05 wide and opaque black at both ends.
void ExpectThinBlackLine(const ::LineRenderer* line)
{
    EXPECT_FLOAT_EQ(0.05F, line->GetParameters().startWidth);
    EXPECT_FLOAT_EQ(0.05F, line->GetParameters().endWidth);
    for (ColorRGBA32 color : {line->GetParameters().m_StartColor, line->GetParameters().m_EndColor})
    {
        EXPECT_EQ(0, color.r);
        EXPECT_EQ(0, color.g);
        EXPECT_EQ(0, color.b);
        EXPECT_EQ(255, color.a);
    }
}
} // namespace

// At start the bands are local-space lines 0.25 wide of the band material from their fixed
// frame anchors, and a line link's line is 0.05 wide and black.
TEST_F(PhysicsPropTest, TheBandsAndTheLineLinkSetUpTheirLinesAtStart)
{
    GameObject* sling = Make("sling");
    Child(sling, LevelNames::kBandPouch);
    auto* band = sling->AddComponent<RopeRenderer>();
    band->bandMaterial = MakePlainMaterial("band");
    GameObject* own = Make("string top");
    auto* link = own->AddComponent<LineLink>();
    link->lineMaterial = MakePlainMaterial("string");
    link->otherEnd = Make("string end")->get_transform();
    RunGameFrame(0.02);
    const auto native = [](ZozezEngine::LineRenderer* renderer)
    { return ScriptingObjectToNative<::LineRenderer>(reinterpret_cast<ScriptingObjectPtr>(renderer)); };

    for (auto [name, anchor] : {std::pair{LevelNames::kBandFirst, Vector3f(0.47F, 2.23F, -0.012F)},
                                std::pair{LevelNames::kBandSecond, Vector3f(-0.57F, 2.2F, -0.38F)}})
    {
        SCOPED_TRACE(name);
        ZozezEngine::Transform* child = sling->get_transform()->FindChild(Managed::NewString(name));
        ASSERT_NE(nullptr, child);
        EXPECT_EQ(Vector3(), child->get_localPosition());
        auto* renderer = child->GetComponent<ZozezEngine::LineRenderer>();
        ASSERT_TRUE(IsAlive(renderer));
        EXPECT_EQ(band->bandMaterial, renderer->get_sharedMaterial());
        const ::LineRenderer* line = native(renderer);
        EXPECT_FALSE(line->GetUseWorldSpace());
        EXPECT_FLOAT_EQ(0.25F, line->GetParameters().startWidth);
        EXPECT_FLOAT_EQ(0.25F, line->GetParameters().endWidth);
        ASSERT_EQ(2, line->GetVertexCount());
        EXPECT_EQ(anchor, line->GetPositions()[0]);
    }

    auto* renderer = own->GetComponent<ZozezEngine::LineRenderer>();
    ASSERT_TRUE(IsAlive(renderer));
    const ::LineRenderer* line = native(renderer);
    ExpectThinBlackLine(line);
    EXPECT_EQ(2, line->GetVertexCount());
    ASSERT_NE(nullptr, renderer->get_sharedMaterial());
    EXPECT_EQ("string", Managed::ToUtf8(renderer->get_sharedMaterial()->get_name()).substr(0, 6));
}

// A line link draws from its own anchor to the other object's, wherever either moves, a
// disabled link hides its line and keeps it, and a destroyed link destroys it.
TEST_F(PhysicsPropTest, ALineLinkFollowsBothAnchorsAndDisablingHidesItsLine)
{
    GameObject* own = Make("string top");
    GameObject* other = Make("string end");
    auto* link = own->AddComponent<LineLink>();
    link->localAnchor = Vector3(0.0F, -0.5F, 0.0F);
    link->otherLocalAnchor = Vector3(0.25F, 0.0F, 0.0F);
    link->otherEnd = other->get_transform();
    RunGameFrame(0.02);
    auto* line = own->GetComponent<ZozezEngine::LineRenderer>();
    ASSERT_TRUE(IsAlive(line));
    const auto drawn = [line]
    { return ScriptingObjectToNative<::LineRenderer>(reinterpret_cast<ScriptingObjectPtr>(line))->GetPositions(); };
    for (const auto& [from, to] : {std::pair{Vector3(0.0F, 5.0F, 0.0F), Vector3(3.0F, 1.0F, 0.0F)},
                                   std::pair{Vector3(-2.0F, 8.0F, 1.0F), Vector3(4.0F, -1.0F, 0.0F)}})
    {
        own->get_transform()->set_position(from);
        other->get_transform()->set_position(to);
        RunGameFrame(0.02);
        const std::vector<Vector3f> points = drawn();
        ASSERT_EQ(2u, points.size());
        EXPECT_EQ(Vector3f(from.x, from.y - 0.5F, from.z), points[0]);
        EXPECT_EQ(Vector3f(to.x + 0.25F, to.y, to.z), points[1]);
    }
    link->set_enabled(false);
    EXPECT_FALSE(line->get_enabled());
    EXPECT_TRUE(IsAlive(own->GetComponent<ZozezEngine::LineRenderer>()));
    link->set_enabled(true);
    EXPECT_TRUE(line->get_enabled());
    // A link that goes takes its line with it.
    ZozezEngine::Object::Destroy(link);
    RunGameFrame(0.02);
    EXPECT_FALSE(IsAlive(own->GetComponent<ZozezEngine::LineRenderer>()));
}

// A tether's rope line: a black two-point line 0.05 wide of its material, drawn every frame
// from its own offset point to the target's, hidden and shown on call; its renderer goes
// with it.
TEST_F(PhysicsPropTest, ARopeLineDrawsFromItsOffsetToTheTargetsEveryFrame)
{
    GameObject* own = Make("balloon");
    GameObject* other = Make("anchor");
    other->get_transform()->set_position(Vector3(3.0F, 0.0F, 0.0F));
    auto* rope = own->AddComponent<RopeLine>();
    ASSERT_TRUE(IsAlive(rope->line)) << "made by the awake";
    rope->material = MakePlainMaterial("rope");
    rope->startOffset = Vector3(0.0F, -0.5F, 1.0F);
    rope->target = other->get_transform();
    rope->endOffset = Vector3(0.25F, 0.0F, 0.0F);
    RunGameFrame(0.02);
    const auto* line = ScriptingObjectToNative<::LineRenderer>(reinterpret_cast<ScriptingObjectPtr>(rope->line));
    EXPECT_EQ(rope->material, rope->line->get_sharedMaterial());
    ExpectThinBlackLine(line);
    ASSERT_EQ(2, line->GetVertexCount());
    EXPECT_EQ(Vector3f(0.0F, -0.5F, 1.0F), line->GetPositions()[0]);
    EXPECT_EQ(Vector3f(3.25F, 0.0F, 0.0F), line->GetPositions()[1]);

    own->get_transform()->set_position(Vector3(1.0F, 2.0F, 0.0F));
    other->get_transform()->set_position(Vector3(-1.0F, 0.0F, 0.0F));
    RunGameFrame(0.02);
    EXPECT_EQ(Vector3f(1.0F, 1.5F, 1.0F), line->GetPositions()[0]);
    EXPECT_EQ(Vector3f(-0.75F, 0.0F, 0.0F), line->GetPositions()[1]);

    rope->Hide();
    EXPECT_FALSE(rope->line->get_enabled());
    rope->Show();
    EXPECT_TRUE(rope->line->get_enabled());
    ZozezEngine::LineRenderer* renderer = rope->line;
    ZozezEngine::Object::DestroyImmediate(rope);
    RunGameFrame(0.02);
    EXPECT_FALSE(IsAlive(renderer));
}

// ---- Blower ----

class BlowerTest : public PhysicsPropTest
{
protected:
    static int32_t Phase(Blower* blower) { return FieldOf<int32_t>(blower, "phase"); }
    static bool Paused(Blower* blower) { return FieldOf<bool>(blower, "paused"); }
    static bool Active(Blower* blower) { return FieldOf<bool>(blower, "active"); }
    static int32_t Bodies(Blower* blower) { return FieldOf<Blower::BodyList*>(blower, "bodies")->Count(); }

    static ZozezEngine::AnimationCurve* Flat(float value)
    {
        return ZozezEngine::AnimationCurve::Linear(0.0F, value, 1.0F, value);
    }

    // A blower whose stream is a 4 x 10 box above it; curves flat at 1.
    Blower* MakeBlower(Vector3 at)
    {
        GameObject* object = Make("blower");
        object->SetActive(false);
        object->get_transform()->set_position(at);
        auto* box = object->AddComponent<ZozezEngine::BoxCollider>();
        box->set_isTrigger(true);
        box->set_size(Vector3(4.0F, 10.0F, 4.0F));
        box->set_center(Vector3(0.0F, 5.0F, 0.0F));
        Child(object, "rotor");
        auto* blower = object->AddComponent<Blower>();
        blower->rotor = object->get_transform()->GetChild(0)->get_gameObject();
        blower->maxPower = 10.0F;
        blower->acrossCurve = Flat(1.0F);
        blower->alongCurve = Flat(1.0F);
        blower->spinUpCurve = ZozezEngine::AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F);
        blower->spinUpTime = 0.2F;
        blower->runTime = 0.6F;
        blower->idleTime = 0.4F;
        object->SetActive(true);
        RunGameFrame(0.02);
        return blower;
    }
};

// The shipped fan's stream shows: its air particles are a particle system of its own object that
// waits for the blower to start it.
TEST(ShippedBlowerTest, TheFansAirParticlesAreItsOwnAndWaitForItToBlow)
{
    const JsonKit::Value zones = ScreenTests::ReadShippedJson("assets/levels/ZonePrefabs.json");
    const JsonKit::Value* fan = nullptr;
    for (const JsonKit::Value& object : zones.Find("objects")->items)
        if (const JsonKit::Value* id = object.Find("id"); id != nullptr && id->text == "BlowerPrefab")
            fan = &object;
    ASSERT_NE(nullptr, fan);
    std::string particles;
    for (const JsonKit::Value& component : fan->Find("components")->items)
        if (const JsonKit::Value* fields = component.Find("fields"); fields != nullptr && fields->Find("m_Script") &&
                                                                     fields->Find("m_Script")->text == "BlowerScript")
            if (const JsonKit::Value* air = fields->Find("airParticles"))
                particles = air->text;
    ASSERT_FALSE(particles.empty()) << "the blower names its air particles";
    const JsonKit::Value* system = nullptr;
    for (const JsonKit::Value& child : fan->Find("children")->items)
        for (const JsonKit::Value& component : child.Find("components")->items)
            if (const JsonKit::Value* id = component.Find("id"); id != nullptr && id->text == particles)
                system = &component;
    ASSERT_NE(nullptr, system) << particles << " under the fan";
    EXPECT_EQ("ParticleSystem", system->Find("class")->text);
    EXPECT_FALSE(system->Find("fields")->Find("m_PlayOnAwake")->boolean);
}

// The shipped explosive barrel finishes through its own blast effect: a mesh effect on the
// barrel that draws only (it pushes and triggers nothing), so its look goes with the blast and
// the barrel follows once the effect has played.
TEST(ShippedExplosiveTest, TheBarrelCarriesADrawnOnlyBlastEffect)
{
    const JsonKit::Value objects = ScreenTests::ReadShippedJson("assets/levels/ObjectPrefabs.json");
    const JsonKit::Value* barrel = nullptr;
    for (const JsonKit::Value& object : objects.Find("objects")->items)
        if (const JsonKit::Value* id = object.Find("id"); id != nullptr && id->text == "ExplosiveBarrelPrefab")
            barrel = &object;
    ASSERT_NE(nullptr, barrel);
    const JsonKit::Value* effect = nullptr;
    bool explosive = false;
    for (const JsonKit::Value& component : barrel->Find("components")->items)
        if (const JsonKit::Value* fields = component.Find("fields"); fields != nullptr && fields->Find("m_Script"))
        {
            explosive = explosive || fields->Find("m_Script")->text == "ExplosiveObjectScript";
            if (fields->Find("m_Script")->text == "MeshEffectScript")
                effect = fields;
        }
    ASSERT_TRUE(explosive);
    ASSERT_NE(nullptr, effect) << "the finish plays a mesh effect of the object";
    EXPECT_FALSE(effect->Find("useColliders")->boolean);
    EXPECT_FALSE(effect->Find("affectsObjects")->boolean);
}

TEST_F(BlowerTest, TheStreamPushesBodiesAlongItsAxisThroughItsPhasesAndSilentlyWithoutAListener)
{
    Blower* blower = MakeBlower(Vector3(0.0F, 200.0F, 0.0F));
    ASSERT_TRUE(Paused(blower)) << "paused until play";
    GameObject* tagged = Body(Vector3(0.0F, 203.0F, 0.0F), 1.0F);
    tagged->set_tag(Managed::NewString(LevelNames::kBlowerBodyTag));
    Body(Vector3(1.0F, 205.0F, 0.0F), 1.0F);
    Frames(5);
    EXPECT_EQ(1, Bodies(blower)) << "the tagged body; an untagged body that is no part is not taken";
    EXPECT_FLOAT_EQ(0.0F, BodyOf(tagged)->get_velocity().y) << "not active yet";

    EventDispatcher<GameEvent>::Send(GameEvent(2));
    EXPECT_EQ(Blower::kStartDelay, Phase(blower)) << "its start delay holds the run time";
    std::vector<int32_t> phases;
    float fastest = 0.0F;
    for (int i = 0; i < 150; ++i)
    {
        RunGameFrame(0.02);
        if (phases.empty() || phases.back() != Phase(blower))
            phases.push_back(Phase(blower));
        fastest = std::max(fastest, BodyOf(tagged)->get_velocity().y);
        BodyOf(tagged)->set_velocity(Vector3());
        tagged->get_transform()->set_position(Vector3(0.0F, 203.0F, 0.0F));
    }
    EXPECT_EQ((std::vector<int32_t>{Blower::kStartDelay, Blower::kSpinUp, Blower::kRunning, Blower::kSpinDown,
                                    Blower::kIdle, Blower::kSpinUp}),
              std::vector<int32_t>(phases.begin(), phases.begin() + std::min<size_t>(6, phases.size())));
    EXPECT_NEAR(10.0F * 0.02F, fastest, 0.01F) << "full power: force 10 for one step";
    EXPECT_EQ(0, Played(m_LevelSounds->blowerStart)) << "no listener: silent";

    EventDispatcher<GameEvent>::Send(GameEvent(1));
    EXPECT_TRUE(Paused(blower));
    EXPECT_EQ(Blower::kIdle, Phase(blower));
}

// Until the bundle cache has finished the blower neither starts up nor hears the level,
// also while the cache has not been started.
TEST_F(BlowerTest, ItStartsUpOnlyOnceTheBundleCacheHasFinished)
{
    RunGameFrame(0.02); // the scene flow's start-up has begun its own wait
    GameFlow::get_Instance()->StopAllCoroutines(); // which would start the cache again
    BundleCache::Reset();
    Blower* blower = MakeBlower(Vector3(0.0F, 300.0F, 0.0F));
    Frames(3);
    EventDispatcher<GameEvent>::Send(GameEvent(2));
    Frames(3);
    EXPECT_FALSE(FieldOf<bool>(blower, "cacheValid")) << "not set up";
    EXPECT_FALSE(Active(blower)) << "the play event was not heard";
    EXPECT_EQ(Blower::kIdle, Phase(blower));

    BundleCache::ready = true;
    RunGameFrame(0.02);
    EXPECT_TRUE(Paused(blower)) << "set up, paused until play";
    EventDispatcher<GameEvent>::Send(GameEvent(2));
    EXPECT_EQ(Blower::kStartDelay, Phase(blower));
}

// The running stream is wind for the parts in it: windSpeed along the axis at full power,
// nothing while the blower is still paused.
TEST_F(BlowerTest, APartInTheStreamGetsItsWindOnlyWhileItBlows)
{
    Blower* blower = MakeBlower(Vector3(-50.0F, 200.0F, 0.0F));
    blower->windSpeed = 4.0F;
    blower->alwaysOn = true;
    GameObject* body = Body(Vector3(-50.0F, 204.0F, 0.0F), 1.0F);
    BodyOf(body)->set_useGravity(false);
    auto* part = body->AddComponent<ContraptionPart>();
    Frames(3);
    EXPECT_EQ(Vector3(), part->get_StoredVector()) << "paused";
    EventDispatcher<GameEvent>::Send(GameEvent(2));
    Frames(30);
    ASSERT_TRUE(Active(blower));
    BodyOf(body)->set_velocity(Vector3());
    body->get_transform()->set_position(Vector3(-50.0F, 204.0F, 0.0F));
    RunGameFrame(0.02);
    EXPECT_NEAR(4.0F, part->get_StoredVector().y, 1e-3F);
    EXPECT_NEAR(0.0F, part->get_StoredVector().x, 1e-4F);
}

// A body is blown while any of its colliders is in the stream: one of two colliders leaving
// keeps it (and its part's wind), the last one leaving ends both.
TEST_F(BlowerTest, APartWithTwoCollidersIsBlownUntilItsLastColliderLeaves)
{
    Blower* blower = MakeBlower(Vector3(-100.0F, 200.0F, 0.0F));
    blower->windSpeed = 4.0F;
    blower->alwaysOn = true;
    // Colliders 2.5 apart: both in the stream at y 204, the upper one past its end at y 209.
    GameObject* twin = Body(Vector3(-100.0F, 204.0F, 0.0F), 1.0F, {0.0F, 2.5F});
    auto* part = twin->AddComponent<ContraptionPart>();
    EventDispatcher<GameEvent>::Send(GameEvent(2));
    Frames(30);
    ASSERT_TRUE(Active(blower));

    const auto step = [&](float y)
    {
        BodyOf(twin)->set_velocity(Vector3());
        twin->get_transform()->set_position(Vector3(-100.0F, y, 0.0F));
        part->set_StoredVector(Vector3());
        RunGameFrame(0.02);
    };
    step(204.0F);
    step(204.0F);
    ASSERT_EQ(1, Bodies(blower)) << "one body for both colliders";
    const float full = BodyOf(twin)->get_velocity().y;
    ASSERT_GT(full, 0.0F);

    step(209.0F);
    step(209.0F);
    EXPECT_EQ(1, Bodies(blower)) << "one collider is still in the stream";
    EXPECT_NEAR(full, BodyOf(twin)->get_velocity().y, 1e-4F);
    EXPECT_NEAR(4.0F, part->get_StoredVector().y, 1e-3F);

    step(230.0F);
    step(230.0F);
    EXPECT_EQ(0, Bodies(blower));
    EXPECT_FLOAT_EQ(0.0F, BodyOf(twin)->get_velocity().y);
    EXPECT_EQ(Vector3(), part->get_StoredVector());
}

TEST_F(BlowerTest, TheForceFallsOffAcrossAndAlongTheStream)
{
    Blower* blower = MakeBlower(Vector3(50.0F, 200.0F, 0.0F));
    blower->acrossCurve = ZozezEngine::AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F);
    blower->alongCurve = ZozezEngine::AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F);
    EXPECT_EQ(Vector3(50.0F, 210.0F, 0.0F), blower->get_EndPoint());
    struct Case
    {
        Vector3 at;
        float along, across;
    };
    const Case cases[] = {{Vector3(50.0F, 210.0F, 0.0F), 0.0F, 1.0F},
                          {Vector3(50.0F, 200.0F, 0.0F), 1.0F, 1.0F},
                          {Vector3(51.0F, 205.0F, 0.0F), 0.5F, 0.5F},
                          {Vector3(53.0F, 195.0F, 0.0F), 1.0F, 0.0F}};
    for (const Case& c : cases)
    {
        float along = -1.0F;
        float across = -1.0F;
        blower->Falloff(c.at, along, across);
        EXPECT_NEAR(c.along, along, 1e-5F) << c.at.x << " " << c.at.y;
        EXPECT_NEAR(c.across, across, 1e-5F) << c.at.x << " " << c.at.y;
    }
}

TEST_F(BlowerTest, StoppingTurnsTheRotorAtLeastHalfATurnBeforeItSettlesUprightOrHalfTurned)
{
    struct Case
    {
        float rotorY, turn, settledY;
    };
    const Case cases[] = {{100.0F, 260.0F, 0.0F}, {300.0F, 240.0F, 180.0F}};
    float x = 100.0F;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotorY);
        Blower* blower = MakeBlower(Vector3(x, 200.0F, 0.0F));
        x += 20.0F;
        blower->alwaysOn = true;
        EventDispatcher<GameEvent>::Send(GameEvent(2));
        Frames(20);
        ASSERT_EQ(Blower::kRunning, Phase(blower));
        blower->alwaysOn = false;
        ZozezEngine::Transform* rotor = blower->rotor->get_transform();
        rotor->set_localRotation(Quaternion::Euler(0.0F, c.rotorY, 0.0F));
        blower->StopBlowing();
        EXPECT_NEAR(c.turn, FieldOf<float>(blower, "spinDownAngle"), 0.01F);
        for (int i = 0; i < 200 && Phase(blower) == Blower::kSpinDown; ++i)
            RunGameFrame(0.02);
        EXPECT_LT(DegreesBetween(Quaternion::Euler(0.0F, c.settledY, 0.0F), rotor->get_localRotation()), 0.01F);
        EventDispatcher<GameEvent>::Send(GameEvent(1));
    }
}

// A play event with alwaysOn starts the blower at once, start delay or not; the spin-up's power
// follows its curve in every frame that starts before the spin-up time, and the first frame
// that starts at it runs at maxPower exactly, above where the curve ends.
TEST_F(BlowerTest, AlwaysOnStartsAtOnceAndTheSpinUpFollowsItsCurveToFullPower)
{
    Blower* blower = MakeBlower(Vector3(150.0F, 200.0F, 0.0F));
    blower->alwaysOn = true;
    blower->spinUpTime = 0.25F;
    blower->spinUpCurve = ZozezEngine::AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 0.5F);
    ASSERT_GT(blower->startDelay, 0.0F);
    EventDispatcher<GameEvent>::Send(GameEvent(2));
    EXPECT_EQ(Blower::kSpinUp, Phase(blower));
    std::vector<std::pair<int32_t, float>> steps;
    for (int i = 0; i < 5; ++i)
    {
        RunGameFrame(0.0625);
        steps.emplace_back(Phase(blower), FieldOf<float>(blower, "power"));
    }
    const std::vector<std::pair<int32_t, float>> expected = {{Blower::kSpinUp, 1.25F},
                                                             {Blower::kSpinUp, 2.5F},
                                                             {Blower::kSpinUp, 3.75F},
                                                             {Blower::kSpinUp, 5.0F},
                                                             {Blower::kRunning, 10.0F}};
    EXPECT_EQ(expected, steps);
}

// Admission in the physics step: a tagged body is taken on entry; a paired part of another
// class is refused on entry and taken at the next step, two of them in one step; a holder
// that holds a part and is not paired stays pending and is never pushed.
TEST_F(BlowerTest, PairedPartsJoinTheStreamAtTheNextStepAndAHoldingHolderWaits)
{
    Blower* blower = MakeBlower(Vector3(-150.0F, 200.0F, 0.0F));
    blower->alwaysOn = true;
    EventDispatcher<GameEvent>::Send(GameEvent(2));
    ASSERT_TRUE(Active(blower));
    const auto pending = [blower] { return FieldOf<Blower::PartList*>(blower, "pendingParts")->Count(); };
    const auto pushed = [blower](GameObject* object)
    { return FieldOf<Blower::BodyList*>(blower, "bodies")->Contains(BodyOf(object)); };

    // Far from the stream: only the calls below bring them in.
    Contraption* contraption = MakeContraption();
    auto* joints = FieldOf<Contraption::JointList*>(contraption, "joints");
    std::vector<GameObject*> pairedObjects;
    for (float x : {-300.0F, -302.0F})
    {
        GameObject* object = Body(Vector3(x, 0.0F, 0.0F), 1.0F);
        auto* part = object->AddComponent<ContraptionPart>();
        part->set_Contraption(contraption);
        JointRecord record;
        record.partA = part;
        joints->Add(record);
        pairedObjects.push_back(object);
    }
    GameObject* holderObject = Body(Vector3(-304.0F, 0.0F, 0.0F), 1.0F);
    auto* holder = holderObject->AddComponent<LinkPart>();
    holder->partType = 27;
    holder->set_Contraption(contraption);
    holder->SetEnclosedPart(Part(5));
    GameObject* tagged = Body(Vector3(-306.0F, 0.0F, 0.0F), 1.0F);
    tagged->set_tag(Managed::NewString(LevelNames::kBlowerBodyTag));

    for (GameObject* object : {pairedObjects[0], pairedObjects[1], holderObject, tagged})
        blower->OnTriggerEnter(object->GetComponent<ZozezEngine::Collider>());
    EXPECT_TRUE(pushed(tagged)) << "a tagged body at once";
    EXPECT_FALSE(pushed(pairedObjects[0])) << "a paired part is refused on entry";
    EXPECT_FALSE(pushed(holderObject));
    EXPECT_EQ(3, pending());

    blower->FixedUpdate();
    EXPECT_TRUE(pushed(pairedObjects[0]));
    EXPECT_TRUE(pushed(pairedObjects[1])) << "the entry moved into the freed place is visited too";
    EXPECT_FALSE(pushed(holderObject));
    EXPECT_EQ(1, pending()) << "the holder waits";
    blower->FixedUpdate();
    EXPECT_FALSE(pushed(holderObject));
    EXPECT_EQ(1, pending());
}

// Aiming turns the fan about z towards the point (clockwise for a point to its right) and
// stretches its stream to end there.
TEST_F(BlowerTest, AimingTurnsTheFanAndStretchesTheStreamToThePoint)
{
    struct Case
    {
        Vector3 target;
        float z;
    };
    const float a = std::atan2(3.0F, 4.0F) * 180.0F / 3.14159265F;
    const Case cases[] = {{Vector3(3.0F, 404.0F, 0.0F), -a}, {Vector3(-3.0F, 404.0F, 0.0F), a}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target.x);
        Blower* blower = MakeBlower(Vector3(0.0F, 400.0F, 0.0F));
        blower->AimAt(c.target);
        EXPECT_LT(DegreesBetween(Quaternion::Euler(0.0F, 0.0F, c.z), blower->get_transform()->get_rotation()), 0.01F);
        auto* box = blower->GetComponent<ZozezEngine::BoxCollider>();
        EXPECT_NEAR(4.0F, box->get_size().x, 1e-5F) << "the width is kept";
        EXPECT_NEAR(5.0F, box->get_size().y, 1e-4F);
        EXPECT_NEAR(0.0F, box->get_center().x, 1e-4F);
        EXPECT_NEAR(2.5F, box->get_center().y, 1e-4F) << "halfway to the point, in the fan's own space";
        const Vector3 end = blower->get_EndPoint();
        const Vector3 expected = Vector3(0.0F, 400.0F, 0.0F) + blower->get_Direction() * 5.0F;
        EXPECT_NEAR(expected.x, end.x, 1e-3F);
        EXPECT_NEAR(expected.y, end.y, 1e-3F);
        ZozezEngine::Object::DestroyImmediate(blower->get_gameObject());
    }
}

// Near the listener the start clip plays, the hum starts half a second later and fades in to
// its source's volume, and when the blower stops it fades out and ends; beyond the hearing
// range nothing plays.
TEST_F(BlowerTest, NearTheListenerTheStartClipPlaysAndTheHumFadesInAndOut)
{
    GameObject* hum = Make("hum");
    auto* humSource = hum->AddComponent<ZozezEngine::AudioSource>();
    humSource->set_clip(MakeSilentClip("hum", 1.0));
    humSource->set_volume(0.8F);
    m_LevelSounds->blowerLoop = humSource;
    Make(LevelNames::kBlowerListener)->get_transform()->set_position(Vector3(0.0F, 210.0F, 0.0F));
    const auto loop = [](Blower* blower) { return FieldOf<GameObject*>(blower, "loopInstance"); };

    Blower* far = MakeBlower(Vector3(0.0F, 260.0F, 0.0F)); // 50 units away: 2500 > 1000
    far->alwaysOn = true;
    Blower* near = MakeBlower(Vector3(0.0F, 200.0F, 0.0F)); // 10 units away
    near->alwaysOn = true;
    EventDispatcher<GameEvent>::Send(GameEvent(2));
    EXPECT_EQ(1, Played(m_LevelSounds->blowerStart)) << "the near blower's start clip only";
    Frames(20); // 0.4 s
    EXPECT_FALSE(IsAlive(loop(near))) << "the hum waits half a second";
    Frames(10);
    ASSERT_TRUE(IsAlive(loop(near)));
    const float early = loop(near)->GetComponent<ZozezEngine::AudioSource>()->get_volume();
    EXPECT_GT(early, 0.0F);
    EXPECT_LT(early, 0.4F) << "fading in";
    Frames(110);
    ASSERT_TRUE(IsAlive(loop(near)));
    EXPECT_FLOAT_EQ(0.8F, loop(near)->GetComponent<ZozezEngine::AudioSource>()->get_volume());
    EXPECT_FALSE(IsAlive(loop(far)));

    near->StopBlowing();
    Frames(10);
    ASSERT_TRUE(IsAlive(loop(near)));
    EXPECT_LT(loop(near)->GetComponent<ZozezEngine::AudioSource>()->get_volume(), 0.8F) << "fading out";
    Frames(40);
    EXPECT_EQ(nullptr, loop(near)) << "stopped after 0.75 s";
}

// A pause freezes the phase machine and the rotor, a resume lets both go on, and the return to
// building stops the blower, puts its rotor back upright and holds it until the next play.
TEST_F(BlowerTest, PausesFreezeTheRotorAndTheReturnToBuildingPutsItBack)
{
    Blower* blower = MakeBlower(Vector3(250.0F, 200.0F, 0.0F));
    ZozezEngine::Transform* rotor = blower->rotor->get_transform();
    EventDispatcher<GameEvent>::Send(GameEvent(2));
    ASSERT_EQ(Blower::kStartDelay, Phase(blower));
    Frames(3);
    const float waited = FieldOf<float>(blower, "phaseTimer");
    EventDispatcher<GameEvent>::Send(GameEvent(8));
    Frames(5);
    EXPECT_FLOAT_EQ(waited, FieldOf<float>(blower, "phaseTimer")) << "paused";
    EventDispatcher<GameEvent>::Send(GameEvent(14));
    Frames(60);
    ASSERT_EQ(Blower::kRunning, Phase(blower));

    const Quaternion turning = rotor->get_localRotation();
    EventDispatcher<GameEvent>::Send(GameEvent(8));
    Frames(5);
    EXPECT_LT(DegreesBetween(turning, rotor->get_localRotation()), 0.01F) << "the rotor stands while paused";
    EXPECT_EQ(Blower::kRunning, Phase(blower));
    EventDispatcher<GameEvent>::Send(GameEvent(14));
    RunGameFrame(0.02);
    EXPECT_GT(DegreesBetween(turning, rotor->get_localRotation()), 1.0F) << "and turns again on resume";

    EventDispatcher<GameEvent>::Send(GameEvent(1));
    EXPECT_EQ(Blower::kIdle, Phase(blower));
    EXPECT_FALSE(Active(blower));
    EXPECT_LT(DegreesBetween(Quaternion::get_identity(), rotor->get_localRotation()), 0.01F);
    Frames(40);
    EXPECT_EQ(Blower::kIdle, Phase(blower)) << "held until the next play";
    EXPECT_FALSE(Active(blower));
}

// The force is the direction times the across curve at the distance from the axis, the along
// curve at the distance from the far end, and the power: on the axis at the far end, across (1)
// times along (0).
TEST_F(BlowerTest, TheForceAtTheFarEndOnTheAxisIsAcrossOfOneTimesAlongOfZero)
{
    Blower* blower = MakeBlower(Vector3(300.0F, 200.0F, 0.0F));
    blower->acrossCurve = ZozezEngine::AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 3.0F);
    blower->alongCurve = ZozezEngine::AnimationCurve::Linear(0.0F, 0.5F, 1.0F, 1.0F);
    FieldOf<float>(blower, "power") = 10.0F;
    const Vector3 force = blower->ForceAt(Vector3(300.0F, 210.0F, 0.0F));
    EXPECT_NEAR(0.0F, force.x, 1e-4F);
    EXPECT_NEAR(15.0F, force.y, 1e-4F);
    const Vector3 side = blower->ForceAt(Vector3(301.0F, 205.0F, 0.0F)); // across 0.5, along 0.5
    EXPECT_NEAR(1.5F * 0.75F * 10.0F, side.y, 1e-4F);
}

// A blower whose collider is not a box fails on its stream with the runtime's null reference.
TEST_F(BlowerTest, WithoutABoxItsStreamFailsWithANullReference)
{
    GameObject* object = Make("round blower");
    object->SetActive(false);
    object->AddComponent<ZozezEngine::SphereCollider>();
    auto* blower = object->AddComponent<Blower>();
    object->SetActive(true);
    ASSERT_EQ(nullptr, FieldOf<ZozezEngine::BoxCollider*>(blower, "streamBox"));
    EXPECT_EQ(0u, RaisedBy([&] { blower->AimAt(Vector3(1.0F, 1.0F, 0.0F)); }).find("System.NullReferenceException"));
}

// A body destroyed in the stream is dropped at the next physics step, and the body listed after
// it is still pushed in that step.
TEST_F(BlowerTest, ABodyGoneFromTheStreamIsDroppedAndTheNextIsStillPushed)
{
    Blower* blower = MakeBlower(Vector3(-250.0F, 200.0F, 0.0F));
    blower->alwaysOn = true;
    const auto tagged = [this](Vector3 at)
    {
        GameObject* body = Body(at, 1.0F);
        body->set_tag(Managed::NewString(LevelNames::kBlowerBodyTag));
        BodyOf(body)->set_useGravity(false);
        return body;
    };
    GameObject* first = tagged(Vector3(-250.0F, 203.0F, 0.0F));
    Frames(2);
    GameObject* second = tagged(Vector3(-249.0F, 205.0F, 0.0F));
    Frames(2);
    ASSERT_EQ(2, Bodies(blower));
    ASSERT_EQ(BodyOf(first), FieldOf<Blower::BodyList*>(blower, "bodies")->Get(0)) << "listed first";
    EventDispatcher<GameEvent>::Send(GameEvent(2));
    Frames(30);
    ASSERT_TRUE(Active(blower));

    ZozezEngine::Object::DestroyImmediate(first);
    BodyOf(second)->set_velocity(Vector3());
    second->get_transform()->set_position(Vector3(-249.0F, 205.0F, 0.0F));
    RunGameFrame(0.02);
    EXPECT_EQ(1, Bodies(blower));
    EXPECT_NEAR(10.0F * 0.02F, BodyOf(second)->get_velocity().y, 0.01F) << "full power for one step";
}

TEST_F(BlowerTest, PartsAreAdmittedByClassAndPairing)
{
    auto* balloonPart = MakePart<TetheredPart>(1);
    auto* holder = MakePart<LinkPart>(27);
    auto* loose = Part(5);
    EXPECT_TRUE(Blower::IsBlowable(balloonPart)) << "a listed class";
    EXPECT_TRUE(Blower::IsBlowable(holder)) << "the holder class while it holds nothing";
    holder->SetEnclosedPart(loose);
    EXPECT_FALSE(Blower::IsBlowable(holder));
    EXPECT_TRUE(Blower::IsBlowable(loose)) << "another part not joined to any";
}

// The props that listen to the level join its state or game events once set up and leave
// them when destroyed, so a removed prop is never called again.
TEST_F(BlowerTest, ListeningPropsLeaveTheLevelsEventsWhenDestroyed)
{
    const auto listeners = []
    {
        return std::make_pair(Managed::GetDelegateCallCount(EventDispatcher<GameStateChanged>::handler),
                              Managed::GetDelegateCallCount(EventDispatcher<GameEvent>::handler));
    };
    struct Case
    {
        const char* what;
        std::function<GameObject*()> make;
        bool onState, onEvent;
    };
    const Case cases[] = {
        {"breakable object",
         [this]
         {
             GameObject* object = Make("breakable");
             object->AddComponent<ZozezEngine::BoxCollider>();
             object->AddComponent<Rigidbody>();
             object->AddComponent<BreakableObject>();
             return object;
         },
         true, false},
        {"push zone",
         [this]
         {
             GameObject* object = Trigger("push zone", Vector3(0.0F, 500.0F, 0.0F), Vector3(2.0F, 2.0F, 2.0F));
             object->AddComponent<PushZone>();
             return object;
         },
         true, false},
        {"proximity freezer", [this]
         {
             GameObject* object = Make("freezer");
             object->AddComponent<ProximityFreezer>();
             return object;
         },
         false, true},
        {"blower", [this] { return MakeBlower(Vector3(0.0F, 600.0F, 0.0F))->get_gameObject(); }, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto before = listeners();
        GameObject* object = c.make();
        RunGameFrame(0.02);
        EXPECT_EQ(before.first + (c.onState ? 1 : 0), listeners().first);
        EXPECT_EQ(before.second + (c.onEvent ? 1 : 0), listeners().second);
        ZozezEngine::Object::DestroyImmediate(object);
        EXPECT_EQ(before, listeners());
    }
}

// ---- The props course ----

class PropsCourseTest : public PhysicsPropTest
{
protected:
    void TearDown() override
    {
        PropsCourse::Destroy(m_Course);
        PhysicsPropTest::TearDown();
    }

    void BuildCourse()
    {
        std::string error;
        m_Course = PropsCourse::Build(PropsCourse::Options{}, error);
        ASSERT_TRUE(error.empty()) << error;
    }

    template <class T> T* Find(const char* name)
    {
        GameObject* object = GameObject::Find(Managed::NewString(name));
        return object != nullptr ? object->GetComponentInChildren<T>() : nullptr;
    }

    // The course stepped from play for that many physics steps; its hash. The clock starts
    // afresh, so every run meets the same fixed steps.
    uint64_t Play(int steps)
    {
        GetTimeManager().ResetTime();
        RunGameFrame(0.02);
        BuildCourse();
        RunGameFrame(0.02);
        EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 1));
        EventDispatcher<GameEvent>::Send(GameEvent(2));
        Frames(steps);
        const uint64_t hash = PropsCourse::TransformHash(m_Course);
        PropsCourse::Destroy(m_Course);
        m_Course.clear();
        RunGameFrame(0.02);
        return hash;
    }

    std::vector<int32_t> m_Course;
};

TEST_F(PropsCourseTest, TheCourseBuildsOneOfEachPropFromItsDataAndItsSwitchOpensItsHinge)
{
    BuildCourse();
    RunGameFrame(0.02);
    auto* hinge = Find<MotorizedHinge>("Hinge 0");
    auto* chain = Find<HingedChain>("Chain 0");
    auto* blower = Find<Blower>("Blower 0");
    for (const char* name : {"Explosion 0", "Force Zone 0", "Balloon 0", "Attractor 0", "Push Zone 0", "Freezer 0",
                             "Band 0", "Explosive Object 0"})
        EXPECT_NE(nullptr, GameObject::Find(Managed::NewString(name))) << name;
    ASSERT_NE(nullptr, hinge);
    ASSERT_NE(nullptr, chain);
    ASSERT_NE(nullptr, blower);
    EXPECT_EQ(100, hinge->switchId) << "set by the level's description";
    EXPECT_EQ(4, FieldOf<HingedChain::TransformList*>(chain, "links")->Count());
    EXPECT_TRUE(blower->alwaysOn);

    Find<LevelSwitch>("Switch 0")->Press();
    for (int i = 0; i < 200 && FieldOf<int32_t>(hinge, "motion") != MotorizedHinge::kIdle; ++i)
        RunGameFrame(0.02);
    EXPECT_LT(DegreesBetween(Quaternion::AngleAxis(60.0F, Vector3(0.0F, 0.0F, 1.0F)),
                             FieldOf<ZozezEngine::Transform*>(hinge, "swingPart")->get_localRotation()),
              0.01F);
}

TEST_F(PropsCourseTest, SixHundredStepsOfTheCourseGiveTheSameTransformHashRunToRun)
{
    const uint64_t first = Play(600);
    const uint64_t second = Play(600);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, Play(10)) << "the hash follows the bodies";
}
} // namespace LevelObjectTests
