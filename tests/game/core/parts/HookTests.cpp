// The grappling hook with real physics: it fires along its facing, catches a wall, reels the
// cable in to its shortest length and pulls the contraption over; it is called back after
// its flight time, tears off past 1.1 times its longest cable, and is parked again; the cable
// joint and the cable drawn between part and hook; the hook letting go on its way home; the
// level objects its tags single out (hook points, pass-through and no-collide objects); its
// arm indicators as a table, the hook body's solver iterations, and the swings a call-back
// counts towards the swing achievements.

#include "tests/game/core/parts/PartTestSupport.h"
#include "tests/game/core/contraption/AchievementTestSupport.h"

#include "game/core/parts/GrapplingHookPart.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "game/core/parts/PartNames.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/game/screens/ShippedData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace HookTests
{
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

class HookTest : public PartFamilyTest
{
protected:
    void SetUp() override
    {
        PartFamilyTest::SetUp();
        static bool tagged = false;
        if (!tagged)
        {
            // Where the shipped tag table holds them.
            tagged = true;
            RegisterTag(kFirstUserTag + 26, PartNames::kHookPointTag);
            RegisterTag(kFirstUserTag + 27, PartNames::kHookPassTagA);
            RegisterTag(kFirstUserTag + 28, PartNames::kHookPassTagB);
            RegisterTag(kFirstUserTag + 29, PartNames::kHookNoCollideTag);
        }
        m_Hook = Make("hook");
        m_Hook->get_transform()->set_position(Vector3(0.0F, -1000.0F, 0.0F));
        auto* rigidbody = m_Hook->AddComponent<ZozezEngine::Rigidbody>();
        rigidbody->set_useGravity(false);
        rigidbody->set_mass(0.2F);
        m_Hook->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.2F);
        m_Hook->AddComponent<HookProjectile>();
        // A layer that meets the ground but not the parts' collider copies.
        m_Hook->set_layer(ContraptionTests::kNoTouchLayer);
    }
    GrapplingHookPart* Hook(bool withRestMarker = false)
    {
        GameObject* object = InactivePartObject({});
        for (const char* name : PartNames::kArmIndicators)
            AddChild(object->get_transform(), name);
        AddChild(object->get_transform(), PartNames::kHookCable);
        if (withRestMarker)
            AddChild(object->get_transform(), PartNames::kHookRest);
        auto* part = object->AddComponent<GrapplingHookPart>();
        part->partType = 31;
        part->connectionKind = 1;
        part->hookPrefab = m_Hook;
        part->cableSpring = 200.0F;
        part->minCableLength = 1.5F;
        part->maxCableLength = 8.0F;
        part->reelSpeed = 4.0F;
        object->SetActive(true);
        return part;
    }
    Contraption* Rigged(Vector3 at, bool withRestMarker = false)
    {
        Contraption* built = MakeContraption("hooker");
        built->get_transform()->set_position(at);
        built->PlacePart(0, 1, Part(10), false);
        built->PlacePart(0, 0, Hook(withRestMarker), false);
        Contraption* run = Run(built);
        for (ContraptionPart* p : *run->get_Parts())
            p->get_Body()->set_useGravity(false);
        return run;
    }
    // Runs frames until the state is reached; false after the limit.
    bool Until(GrapplingHookPart* hook, int32_t state, int limit = 300)
    {
        for (int i = 0; i < limit && hook->hookState != state; ++i)
            Frames(1, 0.02);
        return hook->hookState == state;
    }

    // The one-shot of the sound manager that plays the clip of that name, or null.
    ZozezEngine::AudioSource* Playing(const char* clip)
    {
        for (ZozezEngine::AudioSource* source : *m_Sounds->playingSources)
            if (IsAlive(source) && IsAlive(source->get_clip()) &&
                Managed::ToUtf8(source->get_clip()->get_name()) == clip && source->get_isPlaying())
                return source;
        return nullptr;
    }

    GameObject* m_Hook = nullptr;
};

TEST_F(HookTest, IndicatorsFollowTheirTable)
{
    struct Case
    {
        int32_t rotation;
        bool a, b, f, g;
        int32_t mask;
    };
    const Case cases[] = {
        {0, true, true, false, false, 0b00000011},   {1, false, false, false, true, 0b00001000},
        {2, false, false, false, false, 0b00001000}, // none: 3 shows anyway
        {6, true, false, true, true, 0b01110000},    {7, false, false, false, false, 0b00001000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mask, GrapplingHookPart::IndicatorMask(c.rotation, c.a, c.b, c.f, c.g)) << c.rotation;
}

// A newly placed hook points right. At the run's start the part turns itself to its rotation
// code (the eight rotations, diagonals included, each its own facing) and a shot leaves along
// that facing; the part's body tracks collisions continuously.
TEST_F(HookTest, AShotLeavesAlongThePartsRotationIncludingTheDiagonals)
{
    GrapplingHookPart* placed = Hook();
    placed->rotation = 3;
    placed->OnPlaced();
    EXPECT_EQ(0, placed->rotation) << "a placed hook points right";

    float height = 20.0F;
    for (const int32_t rotation : {0, 1, 2, 4, 6, 7})
    {
        SCOPED_TRACE(::testing::Message() << "rotation " << rotation);
        Contraption* built = MakeContraption("facing");
        built->get_transform()->set_position(Vector3(0.0F, height += 20.0F, 0.0F));
        built->PlacePart(0, 1, Part(10), false);
        GrapplingHookPart* part = Hook();
        built->PlacePart(0, 0, part, false);
        // Only the code: the part turns itself when its body is prepared.
        part->rotation = rotation;
        Contraption* run = Run(built);
        for (ContraptionPart* p : *run->get_Parts())
            p->get_Body()->set_useGravity(false);
        auto* hook = At<GrapplingHookPart>(run, 0, 0);
        ASSERT_NE(nullptr, hook);
        EXPECT_EQ(rotation, hook->GetFacing());
        EXPECT_EQ(1, static_cast<::Rigidbody*>(::Object::IDToPointer(hook->get_Body()->GetInstanceID()))
                         ->GetCollisionDetectionMode())
            << "continuous";

        hook->Activate();
        Frames(1, 0.02);
        const float angle = ContraptionPart::RotationAngle(rotation) * 3.14159265F / 180.0F;
        const Vector3 velocity =
            hook->hookObject->GetComponent<ZozezEngine::Rigidbody>()->get_velocity().get_normalized();
        EXPECT_NEAR(std::cos(angle), velocity.x, 0.05F);
        EXPECT_NEAR(std::sin(angle), velocity.y, 0.05F);
    }
}

// At the run's start the hook takes 1.6 times the iteration count its body was made with,
// rounded down, once: a count already set stays, and the body still has it when shown.
TEST_F(HookTest, TheHookSolvesWithMoreIterationsThanABodyMadeByDefault)
{
    struct Restore
    {
        int32_t count;
        ~Restore() { SetDefaultSolverIterations(count); }
    } restore{DefaultSolverIterations()};
    const int32_t cases[][3] = {{6, -1, 9}, {10, -1, 16}, {6, 4, 4}}; // default, set on the part, taken
    float x = 0.0F;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c[0] << " by default, " << c[1] << " set");
        SetDefaultSolverIterations(c[0]);
        Contraption* built = MakeContraption("iterations");
        built->get_transform()->set_position(Vector3(x += 30.0F, 20.0F, 0.0F));
        built->PlacePart(0, 1, Part(10), false);
        GrapplingHookPart* part = Hook();
        part->solverIterations = c[1];
        built->PlacePart(0, 0, part, false);
        auto* hook = At<GrapplingHookPart>(Run(built), 0, 0);
        ASSERT_NE(nullptr, hook);
        EXPECT_EQ(c[2], hook->solverIterations);
        // Parked inactive, then shown as a shot shows it: the body keeps the count.
        ASSERT_TRUE(IsAlive(hook->hookObject));
        EXPECT_FALSE(hook->hookObject->get_activeSelf());
        hook->hookObject->SetActive(true);
        EXPECT_EQ(c[2], hook->hookObject->GetComponent<ZozezEngine::Rigidbody>()->get_solverIterationCount());
    }
}

TEST_F(HookTest, TheEightIndicatorChildrenShowTheSidesThePartJoins)
{
    Contraption* built = MakeContraption("indicated");
    GrapplingHookPart* hook = Hook();
    ASSERT_NE(nullptr, hook->armIndicators);
    ASSERT_EQ(8, hook->armIndicators->Length());
    for (int32_t i = 0; i < 8; ++i)
    {
        GameObject* indicator = (*hook->armIndicators)[i];
        ASSERT_TRUE(IsAlive(indicator));
        EXPECT_STREQ(PartNames::kArmIndicators[i], Managed::ToUtf8(indicator->get_name()).c_str());
        EXPECT_FALSE(indicator->get_activeSelf()) << i;
    }
    built->PlacePart(0, 0, hook, false);
    hook->OrientationHook();
    const auto shown = [hook]
    {
        int32_t mask = 0;
        for (int32_t i = 0; i < 8; ++i)
            mask |= (*hook->armIndicators)[i]->get_activeSelf() ? 1 << i : 0;
        return mask;
    };
    EXPECT_EQ(0b00001000, shown()) << "nothing to join: the down indicator alone";
    built->PlacePart(0, 1, Part(10), false);
    hook->OrientationHook();
    EXPECT_EQ(0b00000100, shown()) << "the part above";
}

TEST_F(HookTest, AHookCatchesAWallReelsInAndIsCalledBack)
{
    GameObject* wall = MakeGround(Vector3(8.0F, 20.0F, 0.0F), Vector3(4.0F, 10.0F, 4.0F), 0.0F);
    m_PartSounds->hookWinch = LoopPrefab("winch");
    Contraption* run = Rigged(Vector3(0.0F, 20.0F, 0.0F));
    auto* hook = At<GrapplingHookPart>(run, 0, 0);
    ASSERT_NE(nullptr, hook->hookObject);
    EXPECT_FALSE(hook->hookObject->get_activeSelf()) << "parked";
    EXPECT_EQ(GrapplingHookPart::kReady, hook->hookState);
    const float start = run->get_CentralPart()->get_transform()->get_position().x;

    hook->Activate();
    EXPECT_EQ(GrapplingHookPart::kFlying, hook->hookState);
    EXPECT_TRUE(hook->IsEnabled());
    ASSERT_TRUE(Until(hook, GrapplingHookPart::kHooked, 100)) << "caught the wall to its right";
    EXPECT_GT(hook->hookObject->get_transform()->get_position().x, 5.5F);
    EXPECT_GT(hook->attachDistance, 4.0F);
    ASSERT_TRUE(IsAlive(hook->winchSound)) << "the winch runs while reeling in";
    EXPECT_EQ(hook->get_transform(), hook->winchSound->get_transform()->get_parent());
    Frames(150, 0.02);
    EXPECT_NEAR(1.5F, hook->cableJoint->get_linearLimit().limit, 1e-4F) << "reeled in to the shortest cable";
    EXPECT_EQ(nullptr, hook->winchSound) << "and stops with the reel";
    EXPECT_GT(run->get_CentralPart()->get_transform()->get_position().x, start + 1.0F)
        << "the contraption was pulled towards the hook";

    hook->Activate();
    EXPECT_EQ(GrapplingHookPart::kReturning, hook->hookState);
    ASSERT_TRUE(Until(hook, GrapplingHookPart::kReady, 300));
    EXPECT_FALSE(hook->IsEnabled());
    EXPECT_FALSE(hook->hookObject->get_activeSelf()) << "parked again";
    hook->Activate();
    EXPECT_EQ(GrapplingHookPart::kReady, hook->hookState) << "within the refire delay";
    Frames(10, 0.02);
    hook->Activate();
    EXPECT_EQ(GrapplingHookPart::kFlying, hook->hookState);
    (void)wall;
}

// The cable is a joint on the hook tied to the part's body: free in the plane up to the
// longest cable with its spring, bounce and damping while the hook is parked or flies, limited
// in the plane once the hook holds, and free at the longest cable again after the reset.
TEST_F(HookTest, TheCableRunsFreeToTheLongestCableAndIsLimitedWhileTheHookHolds)
{
    MakeGround(Vector3(6.0F, 20.0F, 0.0F), Vector3(4.0F, 10.0F, 4.0F), 0.0F);
    auto* hook = At<GrapplingHookPart>(Rigged(Vector3(0.0F, 20.0F, 0.0F)), 0, 0);
    ASSERT_TRUE(IsAlive(hook->cableJoint));
    EXPECT_EQ(hook->hookObject, hook->cableJoint->get_gameObject());
    EXPECT_EQ(hook->get_Body(), hook->cableJoint->get_connectedBody());
    const auto* joint = static_cast<Zozez::ConfigurableJoint*>(::Object::IDToPointer(hook->cableJoint->GetInstanceID()));
    ASSERT_NE(nullptr, joint);
    const auto expectFree = [&](const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(2, joint->GetXMotion());
        EXPECT_EQ(2, joint->GetYMotion());
        EXPECT_EQ(0, joint->GetZMotion());
        EXPECT_FLOAT_EQ(8.0F, joint->GetLinearLimit().limit) << "the longest cable";
        EXPECT_FLOAT_EQ(0.8F, joint->GetLinearLimit().bounciness);
        EXPECT_FLOAT_EQ(200.0F, joint->GetLinearLimit().spring);
        EXPECT_FLOAT_EQ(2.0F, joint->GetLinearLimit().damper);
    };
    expectFree("parked");

    hook->Activate();
    ASSERT_TRUE(Until(hook, GrapplingHookPart::kHooked, 100));
    Frames(1, 0.02);
    EXPECT_EQ(1, joint->GetXMotion()) << "limited while the hook holds";
    EXPECT_EQ(1, joint->GetYMotion());
    EXPECT_EQ(0, joint->GetZMotion());
    EXPECT_LT(joint->GetLinearLimit().limit, hook->attachDistance) << "reeling in from where it caught";

    hook->Activate();
    ASSERT_TRUE(Until(hook, GrapplingHookPart::kReady, 300));
    expectFree("reset");
}

// A shot arms the hook: solid, free to move in the plane and not holding. Called back it
// lets go: unfrozen to the plane and a trigger that passes through what is in its way home;
// the next shot arms it again.
TEST_F(HookTest, ACalledBackHookLetsGoAndTurnsIntoATriggerUntilTheNextShot)
{
    MakeGround(Vector3(6.0F, 20.0F, 0.0F), Vector3(4.0F, 10.0F, 4.0F), 0.0F);
    auto* part = At<GrapplingHookPart>(Rigged(Vector3(0.0F, 20.0F, 0.0F)), 0, 0);
    HookProjectile* hook = part->hook;
    ASSERT_TRUE(IsAlive(hook));
    auto* collider = part->hookObject->GetComponent<ZozezEngine::Collider>();
    auto* body = part->hookObject->GetComponent<ZozezEngine::Rigidbody>();
    for (int shot = 0; shot < 2; ++shot)
    {
        SCOPED_TRACE(shot);
        Frames(10, 0.02); // past the refire delay
        part->Activate();
        EXPECT_TRUE(hook->armed);
        EXPECT_FALSE(hook->get_IsHooked());
        EXPECT_FALSE(collider->get_isTrigger());
        ASSERT_TRUE(Until(part, GrapplingHookPart::kHooked, 100));
        EXPECT_TRUE(hook->get_IsHooked());
        EXPECT_EQ(HookProjectile::kFrozen, static_cast<int32_t>(body->get_constraints())) << "stuck in the wall";

        part->Activate();
        Frames(1, 0.02);
        ASSERT_EQ(GrapplingHookPart::kReturning, part->hookState);
        EXPECT_FALSE(hook->armed);
        EXPECT_FALSE(hook->get_IsHooked());
        EXPECT_TRUE(collider->get_isTrigger());
        EXPECT_EQ(HookProjectile::kPlanar, static_cast<int32_t>(body->get_constraints()));
        ASSERT_TRUE(Until(part, GrapplingHookPart::kReady, 300));
    }
}

// While the hook is out the cable is drawn from the part to the hook: its up axis along the
// line, facing the view, 1.25 times the distance long, centred between the two at its own
// depth. Parked, the cable is hidden.
TEST_F(HookTest, TheCableIsDrawnFromThePartToTheHookWhileTheHookIsOut)
{
    Contraption* built = MakeContraption("drawn");
    built->get_transform()->set_position(Vector3(0.0F, 20.0F, 0.0F));
    built->PlacePart(0, 1, Part(10), false);
    GrapplingHookPart* placed = Hook();
    placed->cableVisual->get_transform()->set_localPosition(Vector3(0.0F, 0.0F, 0.3F)); // kept by Awake
    placed->rotation = 7; // shoots down to the right, clear of the central part
    built->PlacePart(0, 0, placed, false);
    Contraption* run = Run(built);
    for (ContraptionPart* p : *run->get_Parts())
        p->get_Body()->set_useGravity(false);
    auto* hook = At<GrapplingHookPart>(run, 0, 0);
    ZozezEngine::Transform* cable = hook->cableVisual->get_transform();
    EXPECT_FALSE(hook->cableVisual->get_activeSelf()) << "parked";

    hook->Activate();
    EXPECT_TRUE(hook->cableVisual->get_activeSelf());
    Frames(2, 0.02); // a few units out, short of the longest cable
    ASSERT_EQ(GrapplingHookPart::kFlying, hook->hookState);
    hook->Update();
    const Vector3 from = hook->get_transform()->get_position();
    const Vector3 to = hook->hookObject->get_transform()->get_position();
    const Vector3 line = to - from;
    ASSERT_GT(line.get_magnitude(), 0.5F);
    const Vector3 up = cable->get_up();
    const Vector3 along = line.get_normalized();
    EXPECT_NEAR(along.x, up.x, 1e-4F);
    EXPECT_NEAR(along.y, up.y, 1e-4F);
    EXPECT_NEAR(-1.0F, cable->get_forward().z, 1e-4F) << "facing the view";
    EXPECT_NEAR(line.get_magnitude() * 1.25F, cable->get_localScale().y, 1e-3F);
    EXPECT_NEAR(1.0F, cable->get_localScale().x, 1e-5F) << "only the length changes";
    EXPECT_NEAR((from.x + to.x) * 0.5F, cable->get_position().x, 1e-3F);
    EXPECT_NEAR((from.y + to.y) * 0.5F, cable->get_position().y, 1e-3F);
    EXPECT_FLOAT_EQ(0.3F, cable->get_localPosition().z) << "at the cable's own depth";
}

TEST_F(HookTest, AShotIntoNothingIsCalledBackAfterItsFlightTime)
{
    Contraption* run = Rigged(Vector3(0.0F, 20.0F, 0.0F));
    auto* hook = At<GrapplingHookPart>(run, 0, 0);
    hook->maxCableLength = 1000.0F; // only the time limit applies
    hook->ResetCable();
    hook->Activate();
    Frames(120, 0.02); // 2.4 s
    EXPECT_EQ(GrapplingHookPart::kFlying, hook->hookState);
    Frames(10, 0.02);
    EXPECT_EQ(GrapplingHookPart::kReturning, hook->hookState) << "after 2.5 s";
    EXPECT_TRUE(Until(hook, GrapplingHookPart::kReady, 300));
}

// Within its flight time a flying hook is called back as soon as it is farther from the part
// than the longest cable.
TEST_F(HookTest, AShotFlyingPastTheLongestCableIsCalledBack)
{
    float height = 20.0F;
    for (const float beyond : {-0.5F, 0.5F})
    {
        SCOPED_TRACE(beyond);
        auto* hook = At<GrapplingHookPart>(Rigged(Vector3(0.0F, height += 20.0F, 0.0F)), 0, 0);
        hook->Activate();
        ASSERT_EQ(GrapplingHookPart::kFlying, hook->hookState);
        hook->hookObject->get_transform()->set_localPosition(Vector3(hook->maxCableLength + beyond, 0.0F, 0.0F));
        hook->FixedUpdate();
        EXPECT_EQ(beyond > 0.0F ? GrapplingHookPart::kReturning : GrapplingHookPart::kFlying, hook->hookState);
        EXPECT_NEAR(beyond > 0.0F ? ZozezEngine::Time::get_time() : 0.0F, hook->returnStartTime, 1e-4F);
    }
}

TEST_F(HookTest, ACableStretchedPastItsLimitTearsOff)
{
    MakeGround(Vector3(5.0F, 20.0F, 0.0F), Vector3(4.0F, 10.0F, 4.0F), 0.0F);
    Contraption* run = Rigged(Vector3(0.0F, 20.0F, 0.0F));
    auto* hook = At<GrapplingHookPart>(run, 0, 0);
    hook->Activate();
    ASSERT_TRUE(Until(hook, GrapplingHookPart::kHooked, 100));
    // The caught hook is torn far from the part.
    ZozezEngine::Rigidbody* hookBody = hook->hookObject->GetComponent<ZozezEngine::Rigidbody>();
    hookBody->set_position(hookBody->get_position() + Vector3(10.0F, 0.0F, 0.0F));
    EXPECT_TRUE(Until(hook, GrapplingHookPart::kReturning, 3)) << "torn off at the next physics step";
}
// A returning hook is reset at the next step once it is within 1 unit of the part or has
// been returning for its return time (4 s); otherwise it is still pulled home.
TEST_F(HookTest, AReturningHookIsResetNearThePartOrAfterItsReturnTime)
{
    struct Case
    {
        float distance, returningFor;
        bool reset;
    };
    const Case cases[] = {{0.9F, 0.0F, true}, {1.0F, 0.0F, true}, {3.0F, 4.05F, true}, {3.0F, 3.9F, false},
                          {1.1F, 0.0F, false}};
    float height = 20.0F;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.distance << " away, returning for " << c.returningFor << " s");
        auto* hook = At<GrapplingHookPart>(Rigged(Vector3(0.0F, height += 20.0F, 0.0F)), 0, 0);
        hook->Activate();
        ASSERT_EQ(GrapplingHookPart::kFlying, hook->hookState);
        hook->hookState = GrapplingHookPart::kReturning;
        hook->returnStartTime = ZozezEngine::Time::get_time() - c.returningFor;
        hook->hookObject->get_transform()->set_localPosition(Vector3(c.distance, 0.0F, 0.0F));
        hook->FixedUpdate();
        EXPECT_EQ(c.reset ? GrapplingHookPart::kResetting : GrapplingHookPart::kReturning, hook->hookState);
    }
}

// Each step of a shot sounds its own clip: the shot and the call-back at the part, the catch,
// the tear-off and the ready-again at the hook; the rest marker hides for the shot and shows
// again with the ready clip once the refire delay is over.
TEST_F(HookTest, EachStepOfAShotPlaysItsOwnClipWhereItHappens)
{
    m_PartSounds->hookFire = LoopPrefab("fire");
    m_PartSounds->hookReady = LoopPrefab("ready");
    m_PartSounds->hookCatch = LoopPrefab("catch");
    m_PartSounds->hookTearOff = LoopPrefab("tear-off");
    m_PartSounds->hookRelease = LoopPrefab("release");
    MakeGround(Vector3(5.0F, 20.0F, 0.0F), Vector3(4.0F, 10.0F, 4.0F), 0.0F);
    Contraption* run = Rigged(Vector3(0.0F, 20.0F, 0.0F), true);
    auto* hook = At<GrapplingHookPart>(run, 0, 0);
    ASSERT_TRUE(IsAlive(hook->restMarker));
    const auto at = [](ZozezEngine::AudioSource* source) { return source->get_transform()->get_position().x; };
    const float partX = hook->get_transform()->get_position().x;

    hook->Activate();
    ASSERT_NE(nullptr, Playing("fire"));
    EXPECT_NEAR(partX, at(Playing("fire")), 0.1F) << "at the part";
    EXPECT_FALSE(hook->restMarker->get_activeSelf()) << "the hook leaves its rest";
    ASSERT_TRUE(Until(hook, GrapplingHookPart::kHooked, 100));
    ASSERT_NE(nullptr, Playing("catch"));
    EXPECT_GT(at(Playing("catch")), partX + 2.0F) << "at the hook, on the wall";

    // Torn off: the tear-off at the hook, not the call-back clip.
    ZozezEngine::Rigidbody* hookBody = hook->hookObject->GetComponent<ZozezEngine::Rigidbody>();
    hookBody->set_position(hookBody->get_position() + Vector3(10.0F, 0.0F, 0.0F));
    ASSERT_TRUE(Until(hook, GrapplingHookPart::kReturning, 3));
    ASSERT_NE(nullptr, Playing("tear-off"));
    EXPECT_GT(at(Playing("tear-off")), partX + 10.0F);
    EXPECT_EQ(nullptr, Playing("release"));

    ASSERT_TRUE(Until(hook, GrapplingHookPart::kReady, 300));
    EXPECT_FALSE(hook->restMarker->get_activeSelf()) << "within the refire delay";
    EXPECT_EQ(nullptr, Playing("ready"));
    for (int i = 0; i < 10 && !hook->restMarker->get_activeSelf(); ++i)
        Frames(1, 0.02);
    EXPECT_TRUE(hook->restMarker->get_activeSelf());
    ASSERT_NE(nullptr, Playing("ready"));
    EXPECT_NEAR(hook->get_transform()->get_position().x, at(Playing("ready")), 0.1F) << "at the parked hook";

    // Called back in flight: the call-back clip at the part.
    hook->Activate();
    ASSERT_EQ(GrapplingHookPart::kFlying, hook->hookState);
    Frames(2, 0.02);
    hook->Activate();
    EXPECT_EQ(GrapplingHookPart::kReturning, hook->hookState);
    ASSERT_NE(nullptr, Playing("release"));
    EXPECT_NEAR(hook->get_transform()->get_position().x, at(Playing("release")), 0.1F);
}

// What the hook does to a level object in its way by the object's tag, with the hook flying
// 100 units a second (2 units a physics step): a rock of another layer holds it frozen, a hook
// point stops it even when thinner than a step, without freezing it, a pass-through object
// never holds it, and a no-collide object is ignored by the hook once touched.
TEST_F(HookTest, TheTagOfTheObjectInTheWayDecidesWhetherTheHookHolds)
{
    struct Case
    {
        const char* what;
        const char* tag; // none: untagged
        Vector3 centre;  // of the object's box, the hook flying along y = 0 from x = 0
        Vector3 size;
        bool hooked;
        bool frozen;
    };
    const Case cases[] = {
        {"a rock", nullptr, {5.0F, 0.0F, 0.0F}, {2.0F, 4.0F, 4.0F}, true, true},
        {"a no-collide rock", PartNames::kHookNoCollideTag, {5.0F, 0.0F, 0.0F}, {2.0F, 4.0F, 4.0F}, true, true},
        {"pass-through A", PartNames::kHookPassTagA, {5.0F, 0.0F, 0.0F}, {2.0F, 4.0F, 4.0F}, false, false},
        {"pass-through B", PartNames::kHookPassTagB, {5.0F, 0.0F, 0.0F}, {2.0F, 4.0F, 4.0F}, false, false},
        // Thinner than a step: only the ray ahead of the hook finds it.
        {"a thin hook point", PartNames::kHookPointTag, {5.0F, 0.0F, 0.0F}, {0.05F, 4.0F, 4.0F}, true, false},
        // Beside the hook's path: the ray misses it, the hook's sphere touches it.
        {"a hook point grazed", PartNames::kHookPointTag, {5.0F, 1.05F, 0.0F}, {4.0F, 1.8F, 4.0F}, true, false},
    };
    float height = 20.0F;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        height += 20.0F; // each case on a line of its own
        GameObject* object = Make("level object");
        object->get_transform()->set_position(c.centre + Vector3(0.0F, height, 0.0F));
        object->AddComponent<ZozezEngine::BoxCollider>()->set_size(c.size);
        if (c.tag != nullptr)
            object->set_tag(Managed::NewString(c.tag));
        Contraption* run = Rigged(Vector3(0.0F, height, 0.0F));
        auto* hook = At<GrapplingHookPart>(run, 0, 0);
        auto* body = hook->hookObject->GetComponent<ZozezEngine::Rigidbody>();

        hook->Activate();
        ASSERT_EQ(c.hooked, Until(hook, GrapplingHookPart::kHooked, 20));
        if (!c.hooked)
            continue;
        EXPECT_LT(hook->hookObject->get_transform()->get_position().x, c.centre.x + c.size.x / 2.0F)
            << "stopped at the object, not past it";
        EXPECT_EQ(c.frozen, int32_t(body->get_constraints()) == HookProjectile::kFrozen);

        // A no-collide object is no longer met by the hook once it has touched it; the part's own
        // collider never is.
        const auto pairFlags = [](ZozezEngine::Collider* a, ZozezEngine::Collider* b)
        {
            auto* first = static_cast<::Collider*>(::Object::IDToPointer(a->GetInstanceID()));
            auto* second = static_cast<::Collider*>(::Object::IDToPointer(b->GetInstanceID()));
            if (first->GetShape() == nullptr || second->GetShape() == nullptr)
                return ~0u;
            return GetPhysicsScene()->GetShapePairFlags(*first->GetShape(), *second->GetShape());
        };
        auto* hookCollider = hook->hookObject->GetComponent<ZozezEngine::Collider>();
        const bool noCollide = c.tag != nullptr && std::string(c.tag) == PartNames::kHookNoCollideTag;
        EXPECT_EQ(noCollide ? PhysicsKit::kPairIgnore : 0u,
                  pairFlags(object->GetComponent<ZozezEngine::Collider>(), hookCollider));
        EXPECT_EQ(PhysicsKit::kPairIgnore, pairFlags(hook->GetComponent<ZozezEngine::Collider>(), hookCollider));
        // Nor is the collider of a part that encloses the hook part.
        auto* outer = run->FindPartAt(0, 1)->GetComponent<ZozezEngine::Collider>();
        ASSERT_EQ(0u, pairFlags(outer, hookCollider));
        hook->enclosingPart = run->FindPartAt(0, 1);
        hook->FixedUpdate();
        EXPECT_EQ(PhysicsKit::kPairIgnore, pairFlags(outer, hookCollider)) << "the enclosing part";
    }
}

namespace
{
using ScreenTests::ReadShippedJson;

double Number(const JsonKit::Value& value)
{
    return value.Is(JsonKit::Kind::Int) ? double(value.integer) : value.number;
}

const JsonKit::Value* Object(const JsonKit::Value& file, const std::string& id)
{
    for (const JsonKit::Value& object : file.Find("objects")->items)
        if (object.Find("id")->text == id)
            return &object;
    return nullptr;
}

// The first component of the object of that class.
const JsonKit::Value* Component(const JsonKit::Value& object, const std::string& type)
{
    for (const JsonKit::Value& component : object.Find("components")->items)
        if (component.Find("class")->text == type)
            return &component;
    return nullptr;
}
} // namespace

// Calling the hook back while the contraption swings sideways faster than 3 units a second
// counts a swing and reports the first swing achievement; from the second swing on, with the
// part of type 32 on the contraption, the second one too. A touch of the ground (the swing
// reset) starts the count again.
class HookSwingTest : public AchievementContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        SetUpAchievements("hook-swings");
    }
    GrapplingHookPart* Hook()
    {
        GameObject* object = Make("hook part");
        object->SetActive(false);
        object->AddComponent<ZozezEngine::BoxCollider>();
        object->set_layer(ContraptionTests::kPartLayer);
        for (const char* name : PartNames::kArmIndicators)
            Make(name)->get_transform()->set_parent(object->get_transform());
        Make(PartNames::kHookCable)->get_transform()->set_parent(object->get_transform());
        GameObject* prefab = Make("hook");
        prefab->get_transform()->set_position(Vector3(0.0F, -1000.0F, 0.0F));
        prefab->AddComponent<ZozezEngine::Rigidbody>()->set_useGravity(false);
        prefab->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.2F);
        prefab->AddComponent<HookProjectile>();
        prefab->set_layer(ContraptionTests::kNoTouchLayer);
        auto* part = object->AddComponent<GrapplingHookPart>();
        part->partType = 31;
        part->connectionKind = 1;
        part->hookPrefab = prefab;
        part->minCableLength = 1.5F;
        part->maxCableLength = 8.0F;
        object->SetActive(true);
        return part;
    }
    // Fires, then calls the hook back with the part moving at that sideways speed, and lets
    // the hook come home; what the game service heard.
    std::vector<std::string> CallBackAt(GrapplingHookPart* hook, float speed)
    {
        Frames(10, 0.02); // past the refire delay
        hook->Activate();
        EXPECT_EQ(GrapplingHookPart::kFlying, hook->hookState);
        hook->get_Body()->set_velocity(Vector3(speed, 0.0F, 0.0F));
        hook->Activate();
        EXPECT_EQ(GrapplingHookPart::kReturning, hook->hookState);
        std::vector<std::string> heard = Reported();
        for (int i = 0; i < 300 && hook->hookState != GrapplingHookPart::kReady; ++i)
            Frames(1, 0.02);
        EXPECT_EQ(GrapplingHookPart::kReady, hook->hookState);
        return heard;
    }
};

TEST_F(HookSwingTest, AFastCallBackCountsASwingAndTheSecondWithTheWidePartReportsBoth)
{
    Contraption* built = MakeContraption("swinger");
    built->get_transform()->set_position(Vector3(0.0F, 20.0F, 0.0F));
    built->PlacePart(0, 1, Part(10), false);
    built->PlacePart(1, 1, Part(ContraptionPart::kTypeWideA), false);
    built->PlacePart(0, 0, Hook(), false);
    Contraption* run = built->Clone();
    m_Made.push_back(run->get_gameObject()->GetInstanceID());
    built->SetHierarchyActive(false);
    run->CreateDataset();
    for (ContraptionPart* p : *run->get_Parts())
        p->get_Body()->set_useGravity(false);
    Frames(5, 0.02); // the connected groups are found
    auto* hook = run->FindPartAt(0, 0)->get_gameObject()->GetComponent<GrapplingHookPart>();
    ASSERT_NE(nullptr, hook);
    ASSERT_TRUE(run->IsLinkedToCentral(hook, hook->GetComponent<ZozezEngine::Collider>()));
    const std::string first = "achievement_swing_1 100";
    const std::string second = "achievement_swing_2 100";
    const auto has = [](const std::vector<std::string>& heard, const std::string& id)
    { return std::find(heard.begin(), heard.end(), id) != heard.end(); };

    EXPECT_TRUE(CallBackAt(hook, 3.0F).empty()) << "not faster than 3";
    EXPECT_EQ(0, run->get_SwingCount());
    std::vector<std::string> heard = CallBackAt(hook, -5.0F);
    EXPECT_EQ(1, run->get_SwingCount()) << "either way along x";
    EXPECT_TRUE(has(heard, first));
    EXPECT_FALSE(has(heard, second)) << "one swing";

    run->set_SwingReset(true);
    Frames(1, 0.02);
    EXPECT_FALSE(run->get_SwingReset());
    EXPECT_EQ(0, run->get_SwingCount()) << "the ground touch starts the count again";
    EXPECT_FALSE(has(CallBackAt(hook, 5.0F), second));
    heard = CallBackAt(hook, 5.0F);
    EXPECT_EQ(2, run->get_SwingCount());
    EXPECT_TRUE(has(heard, second)) << "the second swing with the wide part linked";
}

// The shipped game reaches the hook's tagged objects and the pole: the third time trial hangs
// a ring (a hook point) under a sheet of ice (pass-through) beside a rock ledge (no-collide,
// thick enough that a shot does not step through it) that the shipped solution hooks, and
// bolts a steel plate (the other pass-through tag) to the far bank's wall; the
// game data offers the pole, a plain part that answers the support query, in that level.
TEST(ShippedHookLevelTest, TheThirdTrialPlacesEachKindOfHookObjectAndOffersThePole)
{
    const JsonKit::Value tagManager = ReadShippedJson("managers/TagManager.json");
    const std::vector<JsonKit::Value>& tags = tagManager.Find("objects")->items[0].Find("fields")->Find("tags")->items;
    const auto tagValue = [&](const char* name)
    {
        const auto found =
            std::find_if(tags.begin(), tags.end(), [&](const JsonKit::Value& tag) { return tag.text == name; });
        EXPECT_NE(tags.end(), found) << name;
        return 20000.0 + double(found - tags.begin());
    };
    const JsonKit::Value objects = ReadShippedJson("assets/levels/ObjectPrefabs.json");
    const JsonKit::Value families = ReadShippedJson("assets/parts/FamilyParts.json");
    const JsonKit::Value* projectile = Object(families, "HookProjectilePrefab");
    ASSERT_NE(nullptr, projectile);
    const double hookLayer = Number(*projectile->Find("fields")->Find("m_Layer"));
    const double hookMass = Number(*Component(*projectile, "Rigidbody")->Find("fields")->Find("m_Mass"));
    const double hookRadius = Number(*Component(*projectile, "SphereCollider")->Find("fields")->Find("m_Radius"));
    const JsonKit::Value time = ReadShippedJson("managers/TimeManager.json");
    const double step = Number(*time.Find("objects")->items[0].Find("fields")->Find("Fixed Timestep"));
    const double shotStep = GrapplingHookPart::kShotImpulse / hookMass * step;

    const JsonKit::Value level = ReadShippedJson("levels/s03_named.json");
    std::map<std::string, const JsonKit::Value*> placed; // prefab -> node
    const JsonKit::Value* manager = nullptr;
    for (const JsonKit::Value& node : level.Find("nodes")->items)
    {
        placed[node.Find("prefab")->text] = &node;
        if (const JsonKit::Value* description = node.Find("description"))
            for (const JsonKit::Value& component : description->items)
                if (component.Find("component")->text == "LevelManager")
                    manager = component.Find("members");
    }
    struct Kind
    {
        const char* prefab;
        const char* tag;
    };
    for (const Kind& kind :
         {Kind{"HookRingPrefab", PartNames::kHookPointTag}, Kind{"SlickRockPrefab", PartNames::kHookPassTagA},
          Kind{"SteelPlatePrefab", PartNames::kHookPassTagB}, Kind{"RockLedgePrefab", PartNames::kHookNoCollideTag}})
    {
        SCOPED_TRACE(kind.prefab);
        const JsonKit::Value* prefab = Object(objects, kind.prefab);
        ASSERT_NE(nullptr, prefab);
        EXPECT_EQ(tagValue(kind.tag), Number(*prefab->Find("fields")->Find("m_Tag")));
        const JsonKit::Value* layer = prefab->Find("fields")->Find("m_Layer");
        EXPECT_NE(hookLayer, layer != nullptr ? Number(*layer) : 0.0) << "of another layer than the hook's";
        ASSERT_EQ(1U, placed.count(kind.prefab)) << "placed in the level";
    }
    // The ledge the solution hooks holds a shot at full speed: with the hook's width, thicker
    // than a step of it (the ground's thin collider bands let a shot through).
    const JsonKit::Value* ledge = placed["RockLedgePrefab"];
    const double height = Number(Component(*Object(objects, "RockLedgePrefab"), "BoxCollider")
                                     ->Find("fields")->Find("m_Size")->items[1]) *
                          Number(ledge->Find("scale")->items[1]);
    EXPECT_GT(height + 2.0 * hookRadius, shotStep) << "a shot moves " << shotStep << " a step";

    // The pole: its prefab, its class and type, offered by the game data and by the level.
    const JsonKit::Value* pole = Object(families, "PolePrefab");
    ASSERT_NE(nullptr, pole);
    const JsonKit::Value& script = *Component(*pole, "MonoBehaviour")->Find("fields");
    EXPECT_EQ(14.0, Number(*script.Find("partType")));
    const JsonKit::Value scripts = ReadShippedJson("assets/scripts/Parts.json");
    const JsonKit::Value* poleScript = Object(scripts, script.Find("m_Script")->text);
    ASSERT_NE(nullptr, poleScript);
    EXPECT_EQ("TrueQueryPart", poleScript->Find("fields")->Find("m_ClassName")->text);
    const JsonKit::Value start = ReadShippedJson("scenes/StartScene.json");
    bool offered = false;
    const std::function<void(const JsonKit::Value&)> walk = [&](const JsonKit::Value& value)
    {
        if (const JsonKit::Value* list = value.Find("partPrefabs"))
            for (const JsonKit::Value& prefab : list->items)
                offered = offered || prefab.text == "PolePrefab";
        for (const JsonKit::Value& item : value.items)
            walk(item);
        for (const auto& member : value.members)
            walk(member.second);
    };
    walk(start);
    EXPECT_TRUE(offered) << "the game data's part prefabs hold the pole";
    ASSERT_NE(nullptr, manager);
    std::vector<double> allowed;
    for (const JsonKit::Value& allowance : manager->Find("partAllowances")->items)
        allowed.push_back(Number(*allowance.Find("partType")));
    for (const double type : {14.0, 31.0})
        EXPECT_NE(allowed.end(), std::find(allowed.begin(), allowed.end(), type)) << type;
    EXPECT_TRUE(manager->Find("partRulesEnabled")->boolean) << "powered parts there need a support";

    // The shipped solution builds the hook on the pole and fires it.
    std::ifstream in(TestSourceDir() + "/data/solutions/s03.xml");
    std::stringstream record;
    record << in.rdbuf();
    EXPECT_NE(std::string::npos, record.str().find("partType=\"14\""));
    EXPECT_NE(std::string::npos, record.str().find("partType=\"31\""));
    const JsonKit::Value presses = ReadShippedJson("solutions/s03.json");
    EXPECT_EQ(31.0, Number(*presses.Find("presses")->items.at(0).Find("category")));
}
} // namespace HookTests
