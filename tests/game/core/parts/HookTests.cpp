// The grappling hook with real physics: it fires along its facing, catches a wall, reels the
// cable in to its shortest length and pulls the contraption over; it is called back after
// its flight time, tears off past 1.1 times its longest cable, and is parked again; its arm
// indicators as a table, and the hook body's solver iterations.

#include "tests/game/core/parts/PartTestSupport.h"

#include "game/core/parts/GrapplingHookPart.h"
#include "game/core/parts/PartNames.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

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
    GrapplingHookPart* Hook()
    {
        GameObject* object = InactivePartObject({});
        for (const char* name : PartNames::kArmIndicators)
            AddChild(object->get_transform(), name);
        AddChild(object->get_transform(), PartNames::kHookCable);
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
    Contraption* Rigged(Vector3 at)
    {
        Contraption* built = MakeContraption("hooker");
        built->get_transform()->set_position(at);
        built->PlacePart(0, 1, Part(10), false);
        built->PlacePart(0, 0, Hook(), false);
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
    Frames(150, 0.02);
    EXPECT_NEAR(1.5F, hook->cableJoint->get_linearLimit().limit, 1e-4F) << "reeled in to the shortest cable";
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
} // namespace HookTests
