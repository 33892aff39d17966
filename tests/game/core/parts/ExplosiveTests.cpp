// The explosive part with real physics: the impulse falls off with distance from 1 unit out,
// is shared among a body's colliders and scaled down for light bodies; explosives in the
// radius go off with it, each once; a hard enough hit sets it off; it sounds and shows its
// effect at itself, leaves the contraption and fades out through its mesh effect.

#include "tests/game/core/parts/PartTestSupport.h"

#include "tests/game/core/contraption/AchievementTestSupport.h"

#include "game/core/EffectPool.h"
#include "game/core/parts/Blast.h"
#include "game/core/parts/ExplosivePart.h"
#include "game/core/parts/PartNames.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/services/AchievementManager.h"
#include "game/services/DataTable.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace ExplosiveTests
{
using ZozezEngine::GameObject;
using ZozezEngine::Vector3;

class ExplosiveTest : public PartFamilyTest
{
protected:
    ExplosivePart* Explosive(float trigger = 100.0F)
    {
        auto* part = Family<ExplosivePart>(44, 1);
        part->explosionForce = 10.0F;
        part->blastRadius = 3.0F;
        part->triggerSpeed = trigger;
        return part;
    }
    // A free body without gravity; colliders at these local offsets.
    GameObject* Body(Vector3 at, float bodyMass, std::initializer_list<float> colliderYs)
    {
        GameObject* object = Make("body");
        object->get_transform()->set_position(at);
        auto* rigidbody = object->AddComponent<ZozezEngine::Rigidbody>();
        rigidbody->set_mass(bodyMass);
        rigidbody->set_useGravity(false);
        for (float y : colliderYs)
        {
            GameObject* child = Make("piece");
            child->get_transform()->set_parent(object->get_transform());
            child->get_transform()->set_localPosition(Vector3(0.0F, y, 0.0F));
            child->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(0.5F, 0.5F, 0.5F));
        }
        return object;
    }
};

TEST_F(ExplosiveTest, TheImpulseFallsOffFromOneUnitAndScalesLightBodies)
{
    struct Case
    {
        float share, distance, mass, impulse;
    };
    const Case cases[] = {
        {1.0F, 0.0F, 1.0F, 10.0F},            // at the centre: as if 1 away
        {1.0F, 0.5F, 1.0F, 10.0F},            // within 1 unit
        {1.0F, 4.0F, 1.0F, 1.25F},            // 10 / 4^1.5
        {1.0F / 3.0F, 4.0F, 1.0F, 1.25F / 3}, // one of three colliders
        {1.0F, 1.0F, 0.05F, 0.5F},            // below 0.1: times the mass
        {1.0F, 1.0F, 0.2F, 5.0F},             // 0.1 to 0.4: times mass / 0.4
        {1.0F, 1.0F, 0.4F, 10.0F},            // from 0.4: the full impulse
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.impulse, Blast::Impulse(10.0F, c.share, c.distance, c.mass), 1e-5F)
            << c.distance << " " << c.mass;
}

TEST_F(ExplosiveTest, TheBlastPushesBodiesAroundAndTheExplosiveLeaves)
{
    Contraption* built = MakeContraption("bomb");
    built->get_transform()->set_position(Vector3(0.0F, 20.0F, 0.0F));
    built->PlacePart(0, 1, Part(10), false);
    built->PlacePart(0, 0, Explosive(), false);
    Contraption* run = Run(built);
    run->get_CentralPart()->get_Body()->set_isKinematic(true);
    auto* bomb = At<ExplosivePart>(run, 0, 0);
    ASSERT_NE(nullptr, bomb);
    EXPECT_EQ(1, AttachCount(run, 44, 0));
    const Vector3 centre = bomb->get_transform()->get_position();
    GameObject* heavy = Body(centre + Vector3(2.0F, 0.0F, 0.0F), 1.0F, {0.0F});
    GameObject* light = Body(centre + Vector3(-2.0F, 0.0F, 0.0F), 0.2F, {0.0F});
    // Three colliders of which only the first lies in the sphere: a third of the impulse.
    GameObject* tall = Body(centre + Vector3(0.0F, -2.5F, 0.0F), 1.0F, {0.0F, -3.0F, -6.0F});
    GameObject* far = Body(centre + Vector3(6.0F, 0.0F, 0.0F), 1.0F, {0.0F});

    bomb->Activate();
    EXPECT_TRUE(bomb->exploded);
    EXPECT_EQ(0, AttachCount(run, 44, 0));
    EXPECT_FALSE(run->get_Parts()->Contains(bomb));
    Frames(1, 0.02);
    const float atTwo = 10.0F / std::pow(2.0F, 1.5F);
    auto velocity = [](GameObject* o) { return o->GetComponent<ZozezEngine::Rigidbody>()->get_velocity(); };
    EXPECT_NEAR(atTwo, velocity(heavy).x, 0.05F);
    EXPECT_NEAR(-atTwo * 0.5F / 0.2F, velocity(light).x, 0.1F);
    EXPECT_NEAR(-10.0F / std::pow(2.5F, 1.5F) / 3.0F, velocity(tall).y, 0.05F);
    EXPECT_FLOAT_EQ(0.0F, velocity(far).get_magnitude()) << "outside the blast";
    EXPECT_FALSE(ZozezEngine::IsAlive(bomb)) << "no mesh effect to fade through: destroyed at once";
}

// The blast sounds at the part and shows its effect 12 units towards the camera; the part
// then hides its first mesh renderer while its mesh effect plays, switches the effect off
// after the curve's last key and goes once the effect has hidden.
TEST_F(ExplosiveTest, TheBlastSoundsAndShowsAtThePartAndThePartFadesThroughItsEffect)
{
    m_PartSounds->explosion = LoopPrefab("boom");
    GameObject* poolObject = Make("effect pool");
    poolObject->AddComponent<EffectPool>();
    GameObject* effectPrefab = Make("blast effect");
    effectPrefab->AddComponent<ZozezEngine::ParticleSystem>();

    const Vector3 at(5.0F, 30.0F, 0.0F);
    ExplosivePart* bomb = Explosive();
    bomb->blastEffect = effectPrefab;
    bomb->get_transform()->set_position(at);
    GameObject* look = Make("look");
    look->get_transform()->set_parent(bomb->get_transform());
    look->get_transform()->set_localPosition(Vector3::get_zero());
    auto* lookRenderer = look->AddComponent<ZozezEngine::MeshRenderer>();
    GameObject* blast = Make("blast");
    blast->get_transform()->set_parent(bomb->get_transform());
    auto* effect = blast->AddComponent<MeshEffect>();
    effect->useColliders = false;
    auto* keys = Managed::Array<ZozezEngine::Keyframe>::New(2);
    (*keys)[0] = ZozezEngine::Keyframe(0.0F, 0.0F);
    (*keys)[1] = ZozezEngine::Keyframe(0.5F, 1.0F);
    effect->showCurve = ZozezEngine::AnimationCurve::New();
    effect->showCurve->set_keys(keys);

    bomb->Explode();
    std::vector<Vector3> booms;
    ZozezEngine::Transform* sounds = m_Sounds->get_transform();
    for (int32_t i = 0; i < sounds->get_childCount(); ++i)
        if (Managed::ToUtf8(sounds->GetChild(i)->get_gameObject()->get_name()).rfind("boom", 0) == 0)
            booms.push_back(sounds->GetChild(i)->get_position());
    EXPECT_EQ(std::vector<Vector3>{at}, booms) << "one explosion clip, at the part";
    ASSERT_EQ(1, poolObject->get_transform()->get_childCount());
    EXPECT_EQ(at - Vector3(0.0F, 0.0F, 12.0F), poolObject->get_transform()->GetChild(0)->get_position());

    Frames(1, 0.05);
    EXPECT_FALSE(lookRenderer->get_enabled()) << "the part's look hides while the effect plays";
    EXPECT_TRUE(effect->get_Enabled());
    Frames(10, 0.05);
    EXPECT_FALSE(effect->get_Enabled()) << "switched off after its curve's last key";
    ASSERT_TRUE(ZozezEngine::IsAlive(bomb));
    // This bare effect has no shapes to hide; its end notification is raised by hand.
    ASSERT_NE(nullptr, effect->hidden);
    Managed::InvokeDelegate(effect->hidden, nullptr);
    Frames(1, 0.05);
    EXPECT_FALSE(ZozezEngine::IsAlive(bomb)) << "gone once its effect has hidden";
}

TEST_F(ExplosiveTest, ExplosivesInTheRadiusGoOffTogetherEachOnce)
{
    Contraption* built = MakeContraption("chain");
    built->get_transform()->set_position(Vector3(0.0F, 20.0F, 0.0F));
    built->PlacePart(0, 1, Part(10), false);
    for (int32_t x : {0, 1, 2, 7})
        built->PlacePart(x, 0, Explosive(), false);
    Contraption* run = Run(built);
    EXPECT_EQ(4, AttachCount(run, 44, 0));
    auto* first = At<ExplosivePart>(run, 0, 0);
    auto* farAway = At<ExplosivePart>(run, 7, 0);
    first->Explode();
    for (int32_t x : {1, 2})
        EXPECT_TRUE(At<ExplosivePart>(run, x, 0)->exploded) << x;
    EXPECT_FALSE(farAway->exploded);
    EXPECT_EQ(1, AttachCount(run, 44, 0)) << "three explosions, each counted off once";
    first->Explode();
    EXPECT_EQ(1, AttachCount(run, 44, 0));
}

TEST_F(ExplosiveTest, OnlyAHitFasterThanTheTriggerSpeedSetsItOff)
{
    GameObject* wall = MakeGround(Vector3(0.0F, -10.0F, 0.0F), Vector3(1.0F, 1.0F, 1.0F), 0.0F);
    struct Case
    {
        float speed;
        bool explodes;
    };
    const Case cases[] = {{4.0F, false}, {5.0F, false}, {5.01F, true}, {12.0F, true}};
    for (const Case& c : cases)
    {
        ExplosivePart* bomb = Explosive(5.0F);
        bomb->OnCollisionEnter(Hit(wall, c.speed));
        EXPECT_EQ(c.explodes, bomb->exploded) << c.speed;
    }
}

TEST_F(ExplosiveTest, EveryExplosionInALevelIsCountedInProgress)
{
    const std::string folder = MakeTestTempDir("explosions");
    std::filesystem::remove_all(folder + "/progress.xml");
    GameProgress::store = XmlDataStore::New(Managed::NewString((folder + "/progress.xml").c_str()), false,
                                            Managed::NewString("explosions"));
    System::String* key = Managed::NewString(PartNames::kExplosionsKey);
    ExplosivePart* loose = Explosive();
    loose->Explode();
    EXPECT_EQ(-1, GameProgress::get_Store()->GetInt(key, -1)) << "no achievement manager: not counted";

    Make("achievements")->AddComponent<AchievementManager>();
    {
        LogCapture quiet; // the table has no asset: it starts empty
        Make("data table")->AddComponent<DataTable>()->Load();
    }
    ASSERT_FALSE(m_Flow->get_IsInLevel());
    Explosive()->Explode();
    EXPECT_EQ(-1, GameProgress::get_Store()->GetInt(key, -1)) << "outside a level: not counted";
    m_Flow->state = GameFlow::kStateLevel;
    Contraption* built = MakeContraption("counted");
    built->get_transform()->set_position(Vector3(0.0F, 20.0F, 0.0F));
    built->PlacePart(0, 1, Part(10), false);
    built->PlacePart(0, 0, Explosive(), false);
    built->PlacePart(1, 0, Explosive(), false);
    Contraption* run = Run(built);
    At<ExplosivePart>(run, 0, 0)->Explode();
    EXPECT_EQ(2, GameProgress::get_Store()->GetInt(key, -1)) << "the chain counts each explosion";
    GameProgress::store = nullptr;
}

class ExplosionAchievementTest : public AchievementContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        SetUpAchievements("explosion-achievements");
        // Thresholds 0, 1 and 2 for the tiers 1 to 3: a total reaches a tier above its threshold.
        const char* tiers[] = {"achievement_explosions_1", "achievement_explosions_2", "achievement_explosions_3"};
        for (int32_t i = 0; i < 3; ++i)
        {
            DataRecord record{};
            record.value = i;
            record.debugValue = i;
            m_Table->SetRecord(Managed::NewString(tiers[i]), record);
        }
    }
};

TEST_F(ExplosionAchievementTest, EachExplosionReportsTheHighestTierItsTotalIsAbove)
{
    // A total equal to a threshold does not reach it, and the highest tier passed is the one
    // reported (the lower ones were heard before and are no rise for the game service).
    const char* expected[] = {"achievement_explosions_1 100", "achievement_explosions_2 100",
                              "achievement_explosions_3 100"};
    for (int32_t total = 1; total <= 3; ++total)
    {
        ExplosivePart::CountExplosion();
        EXPECT_EQ((std::vector<std::string>{expected[total - 1]}), Reported()) << total;
        EXPECT_EQ(total, GameProgress::get_Store()->GetInt(Managed::NewString(PartNames::kExplosionsKey), -1));
    }
}
} // namespace ExplosiveTests
