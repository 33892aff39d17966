// The slingshot creature: its aim search against a moving target, its start-up and state
// answers, the alarm's rates, and a whole run with Bullet from the noise that wakes it to its
// landing on the target.

#include "tests/game/levels/PhysicsPropTestFixture.h"
#include "tests/game/FieldOf.h"

#include "game/levels/BreakableObject.h"
#include "game/levels/CameraController.h"
#include "game/levels/EffectStateSwitcher.h"
#include "game/levels/LineProps.h"
#include "game/levels/SlingshotAim.h"
#include "game/levels/SlingshotCreature.h"
#include "game/core/parts/TouchTiltProp.h"
#include "game/services/AchievementManager.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Camera.h"

#include <algorithm>
#include <cmath>

namespace LevelObjectTests
{
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Rigidbody;

constexpr int32_t kSightLayerIndex = 18;
constexpr int32_t kLandedLayerIndex = 19;

// ---- Aim ----

TEST(SlingshotAimTest, TheChosenLaunchPassesCloserToAMovingTargetThanItsNeighbouringAngles)
{
    SlingshotAim::Shot shot;
    shot.mass = 1.0F;
    shot.spring = 75.0F; // 300 x 1 x 0.25
    shot.drag = 0.05F;
    struct Case
    {
        Vector3 r, v;
    };
    const Case cases[] = {
        {{14.0F, -2.0F, 0.2F}, {-3.0F, 0.0F, 0.0F}},
        {{20.0F, -2.25F, 0.2F}, {2.0F, 0.0F, 0.0F}},
        {{9.0F, 1.0F, 0.2F}, {0.0F, 0.0F, 0.0F}},
        {{-16.0F, -1.0F, 0.2F}, {4.0F, 0.5F, 0.0F}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.r.x) + " moving " + std::to_string(c.v.x));
        const Vector3 best = SlingshotAim::FindAim(shot, c.r, c.v, Vector3());
        EXPECT_NEAR(SlingshotAim::kPullLength, best.get_magnitude(), 1e-4F);
        const float chosen = SlingshotAim::SimulateShot(shot, best, c.r, c.v, Vector3());
        const float theta = std::atan2(best.y, best.x);
        for (float degrees : {-10.0F, -5.0F, 5.0F, 10.0F})
        {
            const float other = SlingshotAim::SimulateShot(
                shot, SlingshotAim::Candidate(theta + degrees * 0.017453292F), c.r, c.v, Vector3());
            EXPECT_LT(chosen, other) << degrees << " degrees off";
        }
        // The pull points away from the target: the launch goes towards it.
        EXPECT_LT(Vector3::Dot(best, c.r), 0.0F);
    }
}

TEST(SlingshotAimTest, TheFreePhaseEndsAfterItsStepBound)
{
    // No gravity cannot be set, but a target falling with the shot keeps the distance
    // shrinking: the answer is still finite and no larger than the start distance.
    SlingshotAim::Shot shot;
    const Vector3 r(30.0F, 0.0F, 0.0F);
    const float m =
        SlingshotAim::SimulateShot(shot, Vector3(-1.0F, 0.0F, 0.0F), r, Vector3(), Vector3(0.0F, -9.81F, 0.0F));
    EXPECT_TRUE(std::isfinite(m));
    EXPECT_LT(m, 30.0F);
}

// The simulated flight boosts as the real one does: once the shot is nearer the target than
// 0.707 of the target's distance from the origin its speed is multiplied, so a level shot at
// a far, level target drops less on the way and passes closer. A factor of 0 or less is no
// boost, the same as a factor of 1.
TEST(SlingshotAimTest, TheSimulatedBoostCarriesALevelShotCloserAndNoFactorIsNoBoost)
{
    SlingshotAim::Shot shot; // mass 1, spring 75, no drag
    const Vector3 r(20.0F, 0.0F, 0.0F);
    const auto closest = [&shot, r](float factor)
    {
        shot.boostFactor = factor;
        return SlingshotAim::SimulateShot(shot, Vector3(-1.0F, 0.0F, 0.0F), r, Vector3(), Vector3());
    };
    const float plain = closest(1.0F);
    ASSERT_GT(plain, 2.0F) << "the unboosted shot drops by more than 2 units over 20";
    EXPECT_LT(closest(2.0F), plain - 0.5F);
    EXPECT_EQ(plain, closest(0.0F));
    EXPECT_EQ(plain, closest(-2.0F));
}

// ---- The creature in a level ----

class SlingshotCreatureTest : public PhysicsPropTest
{
protected:
    void SetUp() override
    {
        PhysicsPropTest::SetUp();
        static bool named = false;
        if (!named)
        {
            named = true;
            RegisterTag(kFirstUserTag + 14, LevelNames::kCreatureBandTag);
            RegisterTag(kFirstUserTag + 15, LevelNames::kCreatureTargetTag);
            RegisterLayer(kSightLayerIndex, LevelNames::kCreatureSightLayer);
            RegisterLayer(kLandedLayerIndex, LevelNames::kCreatureLandedLayer);
        }
        m_LevelSounds->creatureWake = MakeSilentClip("creature wake", 0.1);
        m_LevelSounds->creatureLaunch = MakeSilentClip("creature launch", 0.1);
    }

    // A band at position with its pouch.
    RopeRenderer* Band(Vector3 at)
    {
        GameObject* object = Make("band");
        object->SetActive(false);
        object->get_transform()->set_position(at);
        object->set_tag(Managed::NewString(LevelNames::kCreatureBandTag));
        Child(object, LevelNames::kBandPouch);
        auto* band = object->AddComponent<RopeRenderer>();
        object->SetActive(true);
        return band;
    }

    // The visual states of the creature's roles, each with a particle system of its own.
    EffectStateSwitcher* Visuals(GameObject* object)
    {
        auto* visuals = object->AddComponent<EffectStateSwitcher>();
        const char* names[] = {LevelNames::kCreatureIdle,  LevelNames::kCreatureAlert,  LevelNames::kCreatureAwake,
                               LevelNames::kCreatureReady, LevelNames::kCreatureImpact, LevelNames::kCreatureClone};
        visuals->states = Managed::Array<EffectState*>::New(6);
        for (int i = 0; i < 6; ++i)
        {
            auto* state = Managed::New<EffectState>();
            state->name = Managed::NewString(names[i]);
            state->particles = Managed::Array<ZozezEngine::ParticleSystem*>::New(1);
            (*state->particles)[0] = Child(object, names[i])->AddComponent<ZozezEngine::ParticleSystem>();
            (*visuals->states)[i] = state;
        }
        return visuals;
    }

    // A creature of radius 0.5 at position: visual states, the pull-back clip (A to B in
    // 0.4 s, or on each axis that many times as far from A), the eye and the marker.
    SlingshotCreature* Creature(Vector3 at, float boost = 0.0F, int32_t split = 0, float reachX = 1.0F,
                                float reachY = 1.0F)
    {
        const float endX = SlingshotCreature::kPathAX + reachX * (SlingshotCreature::kPathBX - SlingshotCreature::kPathAX);
        const float endY = SlingshotCreature::kPathAY + reachY * (SlingshotCreature::kPathBY - SlingshotCreature::kPathAY);
        GameObject* object = Make("creature");
        object->SetActive(false);
        object->get_transform()->set_position(at);
        object->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.5F);
        object->AddComponent<ZozezEngine::Rigidbody>()->set_mass(1.0F);
        Visuals(object);
        auto* clip = ZozezEngine::AnimationClip::New();
        clip->set_name(Managed::NewString(LevelNames::kCreaturePullClip));
        clip->SetCurve(
            Managed::NewString(""), ZozezEngine::TypeOf<ZozezEngine::Transform>(),
            Managed::NewString("localPosition.x"),
            ZozezEngine::AnimationCurve::Linear(0.0F, SlingshotCreature::kPathAX, 0.4F, endX));
        clip->SetCurve(
            Managed::NewString(""), ZozezEngine::TypeOf<ZozezEngine::Transform>(),
            Managed::NewString("localPosition.y"),
            ZozezEngine::AnimationCurve::Linear(0.0F, SlingshotCreature::kPathAY, 0.4F, endY));
        auto* animation = object->AddComponent<ZozezEngine::Animation>();
        animation->AddClip(clip, Managed::NewString(LevelNames::kCreaturePullClip));
        GameObject* holder = Child(object, LevelNames::kCreatureEyeHolder);
        Child(holder, LevelNames::kCreatureEye)->AddComponent<TouchTiltProp>();
        Child(object, LevelNames::kCreatureMarker);
        auto* creature = object->AddComponent<SlingshotCreature>();
        creature->boostFactor = boost;
        creature->splitAbility = split;
        object->SetActive(true);
        return creature;
    }

    // A looping source with a noise emitter of that loudness at position.
    ZozezEngine::AudioSource* Noise(Vector3 at, float loudness)
    {
        GameObject* prefabObject = Make("engine prefab");
        auto* prefab = prefabObject->AddComponent<ZozezEngine::AudioSource>();
        prefab->set_clip(MakeSilentClip("engine hum", 2.0));
        prefabObject->AddComponent<NoiseEmitter>()->loudness = loudness;
        GameObject* place = Make("engine place");
        place->get_transform()->set_position(at);
        return m_Sounds->SpawnLoopingSource(prefab, place->get_transform())->GetComponent<ZozezEngine::AudioSource>();
    }

    CameraController* Camera()
    {
        GameObject* rig = Make("level camera");
        rig->SetActive(false);
        rig->AddComponent<ZozezEngine::Camera>();
        auto* controller = rig->AddComponent<CameraController>();
        rig->SetActive(true);
        GameBehaviour::cameraController = nullptr;
        return controller;
    }

    // Whether a source of the clip is playing.
    static bool PlayingClip(ZozezEngine::AudioClip* clip)
    {
        Managed::Array<ZozezEngine::Object*>* sources =
            ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::AudioSource>());
        for (int32_t i = 0; sources != nullptr && i < sources->Length(); ++i)
            if (auto* source = static_cast<ZozezEngine::AudioSource*>((*sources)[i]);
                source->get_clip() == clip && source->get_isPlaying())
                return true;
        return false;
    }

    bool Playing(SlingshotCreature* creature, const char* stateName)
    {
        EffectState* state = creature->GetComponent<EffectStateSwitcher>()->currentState;
        return state != nullptr && Managed::ToUtf8(state->name) == stateName;
    }
};

TEST_F(SlingshotCreatureTest, TheAlarmRisesByTheNoiseBandsAndStaysDuringTheRunsFirstSecond)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(80.0F, 1.0F, 4.0F), 0.0F);
    LevelManager* level = BeginRun({{0, 0, 10}});
    SlingshotCreature* creature = Creature(Vector3(-20.0F, 0.5F, 0.0F));
    Band(Vector3(-20.0F, 0.0F, 0.0F));
    ZozezEngine::AudioSource* source = Noise(Vector3(-20.0F, 0.5F, -0.2F), 1.0F);
    auto* emitter = source->GetComponent<NoiseEmitter>();
    RunGameFrame(0.02);
    // loudness / (distance + 0.1) with the source 0.0 away: 10.
    EXPECT_NEAR(10.0F, creature->NoiseAt(creature->get_transform()->get_position()), 1e-3F);

    struct Case
    {
        float noise; // wanted noise at the creature
        float runTime;
        float from, to; // alarm over one 0.1 s frame
        const char* what;
    };
    const Case cases[] = {
        {1.0F, 0.5F, 0.2F, 0.2F, "the run's first second keeps the alarm"},
        {1.0F, 2.0F, 0.2F, 0.35F, "above 0.5: 1.5 x n x dt"},
        {0.5F, 2.0F, 0.2F, 0.225F, "0.5 itself: the slower rate"},
        {0.4F, 2.0F, 0.2F, 0.22F, "above 0.3: 0.5 x n x dt"},
        {0.3F, 2.0F, 0.5F, 0.3F, "0.3 itself: falls"},
        {0.2F, 2.0F, 0.5F, 0.3F, "quiet: falls by 2 per second"},
        {0.2F, 2.0F, 0.1F, 0.0F, "never below 0"},
    };
    // The source 0.9 above the creature: distance + 0.1 is 1, so the noise is the loudness
    // to the bit and the bands' edges can be met exactly.
    source->get_transform()->set_position(Vector3(-20.0F, 1.4F, -0.2F));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        emitter->loudness = c.noise;
        level->set_RunTime(c.runTime);
        creature->set_ActivityLevel(c.from);
        ZozezEngine::Transform* t = creature->get_transform();
        t->set_position(Vector3(-20.0F, 0.5F, -0.2F));
        EXPECT_EQ(c.noise, creature->NoiseAt(t->get_position()));
        // One frame of Listen alone, at a fixed delta.
        RunGameFrame(0.1);
        level->set_RunTime(c.runTime);
        EXPECT_NEAR(c.to, creature->get_ActivityLevel(), 0.02F);
    }
}

// Nothing is heard outside a run. Sources played at a position are heard as the looping ones
// are; a source without an emitter, or with a loudness of 0 or less, is silent; one destroyed
// while still listed is passed over.
TEST_F(SlingshotCreatureTest, TheNoiseSumsLoopingAndPositionedSourcesThatCarryALoudEmitter)
{
    SlingshotCreature* creature = Creature(Vector3(-20.0F, 0.5F, 0.0F));
    RunGameFrame(0.02);
    const Vector3 p(-20.0F, 0.5F, -0.2F);
    ASSERT_EQ(0.0F, creature->NoiseAt(p));
    // A shot source whose copies carry an emitter of that loudness.
    const auto emitting = [this](float loudness)
    {
        GameObject* prefabObject = Make("shot prefab");
        auto* prefab = prefabObject->AddComponent<ZozezEngine::AudioSource>();
        prefab->set_playOnAwake(false);
        prefab->set_clip(MakeSilentClip("shot", 2.0));
        prefabObject->AddComponent<NoiseEmitter>()->loudness = loudness;
        return prefab;
    };

    Noise(p + Vector3(0.0F, 0.9F, 0.0F), 1.0F);
    // It listens only while a contraption runs: not without a level, nor while it builds.
    const auto listenFor = [](int frames)
    {
        for (int i = 0; i < frames; ++i)
            RunGameFrame(0.1);
    };
    listenFor(3);
    EXPECT_EQ(0.0F, creature->get_ActivityLevel()) << "no level";
    LevelManager* level = MakeLevelManager(UniqueName());
    RunGameFrame();
    ASSERT_FALSE(IsAlive(level->get_ContraptionRunning()));
    level->set_RunTime(5.0F);
    listenFor(3);
    EXPECT_EQ(0.0F, creature->get_ActivityLevel()) << "building";

    ZozezEngine::AudioSource* shot = m_Sounds->PlayClipAt(emitting(2.0F), p + Vector3(1.9F, 0.0F, 0.0F));
    ASSERT_TRUE(IsAlive(shot));
    RunGameFrame(0.02); // the emitters take their sources' volumes
    EXPECT_NEAR(2.0F, creature->NoiseAt(p), 1e-4F) << "1 / (0.9 + 0.1) looping, 2 / (1.9 + 0.1) positioned";

    ASSERT_TRUE(IsAlive(m_Sounds->PlayClipAt(MakeSilentClip("plain shot", 2.0), p)));
    ASSERT_TRUE(IsAlive(m_Sounds->PlayClipAt(emitting(0.0F), p)));
    ASSERT_TRUE(IsAlive(m_Sounds->PlayClipAt(emitting(-5.0F), p)));
    RunGameFrame(0.02);
    EXPECT_NEAR(2.0F, creature->NoiseAt(p), 1e-4F) << "no emitter, or no loudness: silent";

    ZozezEngine::Object::DestroyImmediate(shot->get_gameObject());
    ASSERT_TRUE(m_Sounds->playingSources->Contains(shot)) << "still listed until the manager looks again";
    EXPECT_NEAR(1.0F, creature->NoiseAt(p), 1e-4F);
}

// Start takes the nearest band (not the first found), raises the launch origin above it,
// scales the spring by the launch power and the body's mass, reads the sphere's radius, rests
// the creature kinematic at its depth, looks idle and hides the marker.
TEST_F(SlingshotCreatureTest, StartTakesTheNearestBandAndScalesTheSpringByPowerAndMass)
{
    RopeRenderer* far = Band(Vector3(-6.0F, 0.5F, 0.0F));
    RopeRenderer* near = Band(Vector3(-12.0F, -1.5F, 0.0F));
    SlingshotCreature* creature = Creature(Vector3(-12.0F, 0.5F, 0.0F));
    creature->launchPower = 1.5F;
    creature->GetComponent<ZozezEngine::Rigidbody>()->set_mass(2.0F);
    RunGameFrame(0.02);
    ASSERT_NE(far, FieldOf<RopeRenderer*>(creature, "band"));
    EXPECT_EQ(near, FieldOf<RopeRenderer*>(creature, "band"));
    EXPECT_FLOAT_EQ(2.0F, FieldOf<float>(creature, "bandDistance"));
    EXPECT_EQ(Vector3(-12.0F, 0.75F, 0.0F), FieldOf<Vector3>(creature, "launchOrigin"));
    EXPECT_FLOAT_EQ(1.5F * 300.0F * 2.0F * 0.25F, creature->launchForce);
    EXPECT_FLOAT_EQ(0.5F, creature->get_BaseRadius()) << "the sphere's radius";
    EXPECT_EQ(Vector3(-12.0F, 0.5F, SlingshotCreature::kRestZ), creature->get_transform()->get_position());
    EXPECT_TRUE(creature->GetComponent<ZozezEngine::Rigidbody>()->get_isKinematic());
    EXPECT_TRUE(Playing(creature, LevelNames::kCreatureIdle));
    ZozezEngine::Transform* marker =
        creature->get_transform()->FindChild(Managed::NewString(LevelNames::kCreatureMarker));
    EXPECT_FALSE(marker->get_gameObject()->get_activeSelf());
}

// The read-only answers by state and alarm.
TEST_F(SlingshotCreatureTest, ItsStateAnswersFollowTheStateAndTheAlarm)
{
    SlingshotCreature* creature = Creature(Vector3(-12.0F, 0.5F, 0.0F));
    const struct
    {
        int32_t state;
        float alarm;
        bool listening, active, busy, airborne;
    } cases[] = {
        {0, 0.5F, true, false, false, false}, {0, 1.0F, true, true, false, false},
        {1, 0.0F, false, true, true, false},  {2, 0.0F, false, true, true, true},
        {5, 0.0F, false, true, true, true},   {6, 3.0F, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        SCOPED_TRACE(c.alarm);
        creature->set_State(c.state);
        creature->set_ActivityLevel(c.alarm);
        EXPECT_EQ(c.listening, creature->get_IsListening());
        EXPECT_EQ(c.active, creature->get_IsActive());
        EXPECT_EQ(c.busy, creature->get_IsBusy());
        EXPECT_EQ(c.airborne, creature->get_IsAirborne());
    }
    // (alarm / 2.5) to the power 0.75.
    creature->set_ActivityLevel(2.5F);
    EXPECT_FLOAT_EQ(1.0F, creature->get_AlarmLevel());
    creature->set_ActivityLevel(0.3125F);
    EXPECT_NEAR(0.2102241F, creature->get_AlarmLevel(), 1e-5F);
}

TEST_F(SlingshotCreatureTest, AlertingOnceHalvingOnTheWayBackAndAlertingAgainSendsTwoEvents)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(80.0F, 1.0F, 4.0F), 0.0F);
    LevelManager* level = BeginRun({{0, 0, 10}});
    CameraController* camera = Camera();
    SlingshotCreature* creature = Creature(Vector3(-20.0F, 0.5F, 0.0F));
    ZozezEngine::AudioSource* source = Noise(Vector3(-20.0F, 0.5F, -0.2F), 0.04F); // noise 0.4
    RunGameFrame(0.02);
    // The camera hears an alert by switching its automatic fit back on.
    bool& autoFit = FieldOf<bool>(camera, "autoFitOn");
    autoFit = false;
    level->set_RunTime(5.0F);
    creature->set_ActivityLevel(0.999F);
    RunGameFrame(0.1);
    EXPECT_TRUE(autoFit) << "the alert reached the camera";
    EXPECT_TRUE(Playing(creature, LevelNames::kCreatureAlert));
    EXPECT_TRUE(creature->get_IsActive());
    // Quiet: down below 1, halved once, idle look again.
    source->GetComponent<NoiseEmitter>()->loudness = 0.0F;
    autoFit = false;
    RunGameFrame(0.1);
    EXPECT_FALSE(autoFit) << "no alert while calming down";
    EXPECT_NEAR((1.0F + 0.02F - 0.2F) * 0.5F, creature->get_ActivityLevel(), 0.01F);
    EXPECT_TRUE(Playing(creature, LevelNames::kCreatureIdle));
    EXPECT_FALSE(creature->get_IsActive());
    creature->set_ActivityLevel(1.5F);
    RunGameFrame(0.1);
    EXPECT_TRUE(autoFit) << "a second alert is a new event";
    EXPECT_EQ(SlingshotCreature::kListening, creature->get_State());
}

// Noise loud enough to skip the alert wakes the creature in one frame: no alert event, but
// becoming active still reaches the camera.
TEST_F(SlingshotCreatureTest, WakingWithoutAnAlertStillNoticesTheCamera)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(80.0F, 1.0F, 4.0F), 0.0F);
    LevelManager* level = BeginRun({{0, 0, 10}});
    CameraController* camera = Camera();
    SlingshotCreature* creature = Creature(Vector3(-20.0F, 0.5F, 0.0F));
    Noise(Vector3(-20.0F, 0.5F, -0.2F), 2.4F); // noise 12: +1.8 over a 0.1 s frame
    RunGameFrame(0.02);
    bool& autoFit = FieldOf<bool>(camera, "autoFitOn");
    level->set_RunTime(5.0F);
    creature->set_ActivityLevel(0.9F);
    ASSERT_FALSE(creature->get_IsActive());
    autoFit = false;
    RunGameFrame(0.1);
    ASSERT_EQ(SlingshotCreature::kAwake, creature->get_State());
    EXPECT_FALSE(Playing(creature, LevelNames::kCreatureAlert)) << "the alert was skipped";
    EXPECT_TRUE(autoFit) << "becoming active noticed the camera";
}

// Without a band in the level the launch origin stays at the world origin and an awake
// creature waits for good, its eye on the target.
TEST_F(SlingshotCreatureTest, WithoutABandItWakesButNeverGrabs)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(80.0F, 1.0F, 4.0F), 0.0F);
    LevelManager* level = BeginRun({{0, 0, 10}});
    SlingshotCreature* creature = Creature(Vector3(-12.0F, 0.5F, 0.0F));
    RunGameFrame(0.02);
    ASSERT_EQ(nullptr, FieldOf<RopeRenderer*>(creature, "band"));
    EXPECT_EQ(Vector3(), FieldOf<Vector3>(creature, "launchOrigin"));
    creature->set_ActivityLevel(3.0F);
    for (int frame = 0; frame < 100; ++frame)
        RunGameFrame(0.02);
    EXPECT_EQ(SlingshotCreature::kAwake, creature->get_State());
    EXPECT_EQ(0.0F, FieldOf<float>(creature, "stateTime")) << "no clear time without a band";
    // The eye looks from the launch origin (here the world origin) towards the main part.
    ContraptionPart* target = level->get_ContraptionRunning()->FindPartOfType10();
    ASSERT_NE(nullptr, target);
    auto* eye = creature->get_transform()
                    ->FindChild(Managed::NewString(LevelNames::kCreatureEyeHolder))
                    ->FindChild(Managed::NewString(LevelNames::kCreatureEye))
                    ->get_gameObject()
                    ->GetComponent<TouchTiltProp>();
    ASSERT_TRUE(FieldOf<bool>(eye, "hasOverride"));
    const Vector3 d = target->get_transform()->get_position() - FieldOf<Vector3>(creature, "launchOrigin");
    ASSERT_GT(d.get_magnitude(), 0.1F);
    const Vector3 look = FieldOf<Vector3>(eye, "overrideOffset");
    EXPECT_NEAR(1.0F, look.get_magnitude(), 1e-4F);
    EXPECT_NEAR(0.0F, (look - d.get_normalized()).get_magnitude(), 1e-4F);
}

// A contact with a collider of the target tag counts the hit whatever else the creature does;
// the first achievement's flag is set only while the achievement manager exists.
TEST_F(SlingshotCreatureTest, ATaggedContactCountsTheHitAndMarksTheFirstAchievementOnlyWithItsManager)
{
    SlingshotCreature* creature = Creature(Vector3(-12.0F, 0.5F, 0.0F));
    RunGameFrame(0.02);
    GameObject* plain = Make("plain thing");
    plain->AddComponent<ZozezEngine::BoxCollider>();
    GameObject* tagged = Make("tagged thing");
    tagged->AddComponent<ZozezEngine::BoxCollider>();
    tagged->set_tag(Managed::NewString(LevelNames::kCreatureTargetTag));
    const auto contact = [](std::initializer_list<GameObject*> others)
    {
        auto* collision = Managed::New<ZozezEngine::Collision>();
        collision->m_Contacts = Managed::Array<ZozezEngine::ContactPoint>::New(static_cast<int32_t>(others.size()));
        int32_t i = 0;
        for (GameObject* other : others)
            (*collision->m_Contacts)[i++].m_OtherCollider = other->GetComponent<ZozezEngine::Collider>();
        return collision;
    };
    System::String* hitKey = Managed::NewString(LevelNames::kCreatureHitKey);
    const auto flagged = [hitKey] { return GameProgress::GetBool(hitKey, false, ProgressTarget::Local, nullptr); };
    ASSERT_FALSE(flagged());

    creature->OnCollision(contact({plain}));
    EXPECT_FALSE(FieldOf<bool>(creature, "hitTaggedObject")) << "an untagged contact";
    creature->OnCollision(contact({plain, tagged}));
    EXPECT_TRUE(FieldOf<bool>(creature, "hitTaggedObject")) << "any tagged contact among them";
    EXPECT_FALSE(flagged()) << "no achievement manager, nothing stored";

    Make("achievements")->AddComponent<AchievementManager>();
    creature->OnCollision(contact({tagged}));
    EXPECT_TRUE(flagged());
}

TEST_F(SlingshotCreatureTest, ClearSightTimeAddsUpOverBlockedFramesUpToAThresholdThatGrowsWithTheBandsDistance)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(80.0F, 1.0F, 4.0F), 0.0F);
    BeginRun({{0, 0, 10}});
    // A wall on the sight layer across every line from a band to the target, when active.
    GameObject* wall = Make("sight wall");
    wall->set_layer(kSightLayerIndex);
    wall->get_transform()->set_position(Vector3(-6.0F, 0.0F, 0.0F));
    wall->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(0.5F, 60.0F, 4.0F));
    wall->SetActive(false);
    const struct
    {
        float distance;
        float threshold; // distance x 0.03 + 0.4
    } cases[] = {{0.0F, 0.4F}, {20.0F, 1.0F}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        SlingshotCreature* creature = Creature(Vector3(-12.0F, 0.5F, 0.0F));
        RopeRenderer* band = Band(Vector3(-12.0F, 0.5F - c.distance, 0.0F));
        RunGameFrame(0.02);
        ASSERT_EQ(band, FieldOf<RopeRenderer*>(creature, "band"));
        creature->set_ActivityLevel(3.0F);
        RunGameFrame(0.02);
        ASSERT_EQ(SlingshotCreature::kAwake, creature->get_State());
        EXPECT_TRUE(Playing(creature, LevelNames::kCreatureAwake));
        GameObject* marker =
            creature->get_transform()->FindChild(Managed::NewString(LevelNames::kCreatureMarker))->get_gameObject();
        EXPECT_TRUE(marker->get_activeSelf()) << "shown on waking";
        EXPECT_TRUE(PlayingClip(m_LevelSounds->creatureWake)) << "the wake-up clip";
        // Clear for 0.1 s, blocked for 0.4 s, then clear until it grabs the band.
        float clear = 0.0F;
        float awake = 0.0F;
        float markerGone = -1.0F;
        for (int frame = 0; frame < 200 && creature->get_State() == SlingshotCreature::kAwake; ++frame)
        {
            const bool blocked = frame >= 5 && frame < 25;
            wall->SetActive(blocked);
            RunGameFrame(0.02);
            awake += 0.02F;
            if (!blocked)
                clear += 0.02F;
            if (markerGone < 0.0F && !marker->get_activeSelf())
                markerGone = awake;
        }
        EXPECT_EQ(SlingshotCreature::kPulledBack, creature->get_State());
        EXPECT_FALSE(band->IsIdle());
        auto* eye = creature->get_transform()
                        ->FindChild(Managed::NewString(LevelNames::kCreatureEyeHolder))
                        ->FindChild(Managed::NewString(LevelNames::kCreatureEye))
                        ->get_gameObject()
                        ->GetComponent<TouchTiltProp>();
        EXPECT_EQ(Vector3(), FieldOf<Vector3>(eye, "overrideOffset")) << "the eye looks ahead again at the grab";
        EXPECT_NEAR(c.threshold + 0.01F, clear, 0.025F) << "the clear frames alone, neither reset nor cut short";
        EXPECT_NEAR(0.5F, markerGone, 0.025F) << "the marker shows for half a second, blocked or not";
        // The ready look follows the grab 0.6 s later.
        for (int frame = 0; frame < 25; ++frame)
        {
            EXPECT_TRUE(Playing(creature, LevelNames::kCreatureAwake)) << "frame " << frame;
            RunGameFrame(0.02);
        }
        for (int frame = 0; frame < 10 && !Playing(creature, LevelNames::kCreatureReady); ++frame)
            RunGameFrame(0.02);
        EXPECT_TRUE(Playing(creature, LevelNames::kCreatureReady));
        wall->SetActive(false);
        ZozezEngine::Object::DestroyImmediate(creature->get_gameObject());
        ZozezEngine::Object::DestroyImmediate(band->get_gameObject());
    }

    // Two creatures at one band: the second waits, its clear time held, while the first has it.
    SlingshotCreature* first = Creature(Vector3(-12.0F, 0.5F, 0.0F));
    SlingshotCreature* second = Creature(Vector3(-14.0F, 0.5F, 0.0F)); // threshold 0.46
    RopeRenderer* band = Band(Vector3(-12.0F, 0.5F, 0.0F));
    RunGameFrame(0.02);
    ASSERT_EQ(band, FieldOf<RopeRenderer*>(second, "band"));
    first->set_ActivityLevel(3.0F);
    second->set_ActivityLevel(3.0F);
    RunGameFrame(0.02);
    for (int frame = 0; frame < 100 && first->get_State() == SlingshotCreature::kAwake; ++frame)
        RunGameFrame(0.02);
    ASSERT_EQ(SlingshotCreature::kPulledBack, first->get_State());
    const float held = FieldOf<float>(second, "stateTime");
    EXPECT_LT(held, 0.46F);
    int busyFrames = 0;
    for (; busyFrames < 500 && (first->get_State() == SlingshotCreature::kPulledBack ||
                                first->get_State() == SlingshotCreature::kDrawing);
         ++busyFrames)
    {
        RunGameFrame(0.02);
        if (band->IsIdle())
            break;
        ASSERT_EQ(SlingshotCreature::kAwake, second->get_State()) << "frame " << busyFrames;
        EXPECT_EQ(held, FieldOf<float>(second, "stateTime")) << "frame " << busyFrames;
    }
    EXPECT_GT(busyFrames, 5);
}

// Entering a state starts its clock again and keeps what that state starts from: the grab
// point for the pull-back, the target's velocity for the draw and its own speed for the flight.
TEST_F(SlingshotCreatureTest, EnteringAStateResetsItsClockAndKeepsWhatThatStateStartsFrom)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(80.0F, 1.0F, 4.0F), 0.0F);
    LevelManager* level = BeginRun({{0, 0, 10}});
    SlingshotCreature* creature = Creature(Vector3(-12.0F, 0.5F, 0.0F));
    RunGameFrame(0.02);
    ContraptionPart* target = level->get_ContraptionRunning()->FindPartOfType10();
    ASSERT_NE(nullptr, target);
    ASSERT_EQ(target, FieldOf<ContraptionPart*>(creature, "targetPart")) << "eyed in its first run frame";
    float& clock = FieldOf<float>(creature, "stateTime");

    clock = 3.0F;
    creature->get_transform()->set_position(Vector3(-13.0F, 1.5F, -0.2F));
    creature->SetState(SlingshotCreature::kPulledBack);
    EXPECT_EQ(SlingshotCreature::kPulledBack, creature->get_State());
    EXPECT_EQ(0.0F, clock);
    EXPECT_EQ(Vector3(-13.0F, 1.5F, -0.2F), FieldOf<Vector3>(creature, "pullStart"));

    clock = 3.0F;
    target->get_Body()->set_velocity(Vector3(3.0F, -1.0F, 0.0F));
    creature->SetState(SlingshotCreature::kDrawing);
    EXPECT_EQ(0.0F, clock);
    EXPECT_NEAR(0.0F, (FieldOf<Vector3>(creature, "lastTargetVelocity") - Vector3(3.0F, -1.0F, 0.0F)).get_magnitude(),
                1e-5F);

    clock = 3.0F;
    Rigidbody* body = creature->GetComponent<Rigidbody>();
    body->set_isKinematic(false);
    body->set_velocity(Vector3(0.0F, 4.0F, 3.0F));
    creature->SetState(SlingshotCreature::kFlying);
    EXPECT_EQ(0.0F, clock);
    EXPECT_NEAR(5.0F, FieldOf<float>(creature, "smoothedSpeed"), 1e-5F);
}

// The pull-back replays the clip's path from A to B between the grab point and the launch
// origin, each axis by its own fraction, so a clip that overshoots B carries the creature past
// the origin; then drawing, the creature mirrors itself once when the target is ahead of it
// and never mirrors back.
TEST_F(SlingshotCreatureTest, ThePullBackFollowsTheClipAxisByAxisAndTheDrawMirrorsOnlyOnce)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(80.0F, 1.0F, 4.0F), 0.0F);
    LevelManager* level = BeginRun({{0, 0, 10}});
    ContraptionPart* target = level->get_ContraptionRunning()->FindPartOfType10();
    ASSERT_NE(nullptr, target);
    // The clip goes half as far again as B across, and 0.8 of the way up.
    SlingshotCreature* creature = Creature(Vector3(20.0F, 0.5F, 0.0F), 0.0F, 0, 1.5F, 0.8F);
    RunGameFrame(0.02);
    FieldOf<Vector3>(creature, "launchOrigin") = Vector3(22.0F, 3.0F, 0.0F);
    creature->SetState(SlingshotCreature::kPulledBack);
    RunGameFrame(0.2);
    Vector3 p = creature->get_transform()->get_position();
    // Half the clip: 0.75 of the way from A to B across, 0.4 up.
    EXPECT_NEAR(20.0F + 0.75F * 2.0F, p.x, 1e-3F);
    EXPECT_NEAR(0.5F + 0.4F * 2.5F, p.y, 1e-3F);
    EXPECT_FLOAT_EQ(SlingshotCreature::kRestZ, p.z);
    RunGameFrame(0.2);
    p = creature->get_transform()->get_position();
    EXPECT_NEAR(23.0F, p.x, 1e-3F) << "past the origin";
    EXPECT_NEAR(2.5F, p.y, 1e-3F);
    ASSERT_EQ(SlingshotCreature::kDrawing, creature->get_State());

    const float facing = creature->get_transform()->get_localScale().x;
    RunGameFrame(0.02);
    EXPECT_EQ(facing, creature->get_transform()->get_localScale().x) << "the target is behind it";
    const Vector3 home = target->get_transform()->get_position();
    target->get_transform()->set_position(Vector3(60.0F, home.y, home.z));
    RunGameFrame(0.02);
    EXPECT_EQ(-facing, creature->get_transform()->get_localScale().x) << "ahead of it: mirrored";
    target->get_transform()->set_position(home);
    for (int i = 0; i < 3; ++i)
        RunGameFrame(0.02);
    EXPECT_EQ(SlingshotCreature::kDrawing, creature->get_State());
    EXPECT_EQ(-facing, creature->get_transform()->get_localScale().x) << "never back";
}

// A creature that lands without having struck the hit tag reports the second achievement
// (and not the first), and takes the landed layer and its own radius back.
TEST_F(SlingshotCreatureTest, ALandingWithoutAHitReportsTheSecondAchievementAndTouchesWhatItFlewThrough)
{
    GameObject* ground = MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(80.0F, 1.0F, 4.0F), 0.0F);
    Make("achievements")->AddComponent<AchievementManager>();
    BeginRun({{0, 0, 10}});
    System::String* missKey = Managed::NewString(LevelNames::kCreatureMissKey);
    System::String* hitKey = Managed::NewString(LevelNames::kCreatureHitKey);
    ASSERT_FALSE(GameProgress::GetBool(missKey, false, ProgressTarget::Local, nullptr));
    SlingshotCreature* creature = Creature(Vector3(-12.0F, 0.0F, 0.0F));
    RunGameFrame(0.02);
    creature->GetComponent<ZozezEngine::SphereCollider>()->set_radius(2.0F);
    // The ground is one of the colliders it flew through.
    creature->IgnoreCollisionWith(ground->GetComponent<ZozezEngine::Collider>());
    creature->SetState(SlingshotCreature::kFlying);
    RunGameFrame(0.02);
    EXPECT_EQ(SlingshotCreature::kLanded, creature->get_State()) << "at rest from the start";
    EXPECT_EQ(kLandedLayerIndex, creature->get_gameObject()->get_layer());
    EXPECT_FLOAT_EQ(0.5F, creature->GetComponent<ZozezEngine::SphereCollider>()->get_radius());
    EXPECT_TRUE(GameProgress::GetBool(missKey, false, ProgressTarget::Local, nullptr));
    EXPECT_FALSE(GameProgress::GetBool(hitKey, false, ProgressTarget::Local, nullptr));

    // Landed, it touches the ground again: a fall stops on it.
    creature->GetComponent<Rigidbody>()->set_isKinematic(false);
    creature->get_transform()->set_position(Vector3(-12.0F, 1.5F, 0.0F));
    for (int frame = 0; frame < 60; ++frame)
        RunGameFrame(0.02);
    EXPECT_GT(creature->get_transform()->get_position().y, -0.2F) << "it rests on the ground, not below it";
}

// In flight a loss of more than 5 in speed from one frame to the next shows the impact, and
// the sphere grows with the speed (0.015 per unit) but never below its own radius.
TEST_F(SlingshotCreatureTest, AFlightShowsASuddenLossOfSpeedAndItsSphereGrowsWithTheSpeed)
{
    SlingshotCreature* creature = Creature(Vector3(-12.0F, 40.0F, 0.0F));
    RunGameFrame(0.02);
    Rigidbody* body = creature->GetComponent<Rigidbody>();
    body->set_isKinematic(false);
    auto* sphere = creature->GetComponent<ZozezEngine::SphereCollider>();
    body->set_velocity(Vector3(100.0F, 0.0F, 0.0F));
    creature->SetState(SlingshotCreature::kFlying);
    struct Case
    {
        float speed;
        bool impacted;
        float radius;
        const char* what;
    };
    const Case cases[] = {
        {100.0F, false, 1.5F, "gaining speed is no impact"},
        {95.0F, false, 1.425F, "a loss of 5 is none"},
        {89.0F, true, 1.335F, "a loss of 6 is one"},
        {20.0F, true, 0.5F, "slow: its own radius"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        body->set_velocity(Vector3(c.speed, 0.0F, 0.0F));
        creature->Fly();
        ASSERT_EQ(SlingshotCreature::kFlying, creature->get_State());
        EXPECT_EQ(c.impacted, creature->get_Impacted());
        EXPECT_EQ(c.impacted, Playing(creature, LevelNames::kCreatureImpact));
        EXPECT_NEAR(c.radius, sphere->get_radius(), 1e-5F);
    }
}

// Without its target an awake creature gathers no clear time, the draw does nothing and the
// flight stops short while a boost is still to come (no boost, no landing); without its
// animation the pull-back cannot run. Each time the creature holds its state and place.
TEST_F(SlingshotCreatureTest, WithoutItsTargetOrItsAnimationTheCreatureHoldsItsState)
{
    RopeRenderer* band = Band(Vector3(-12.0F, 39.5F, 0.0F));
    SlingshotCreature* creature = Creature(Vector3(-12.0F, 40.0F, 0.0F), 2.0F);
    RunGameFrame(0.02);
    ASSERT_EQ(band, FieldOf<RopeRenderer*>(creature, "band"));
    ASSERT_EQ(nullptr, FieldOf<ContraptionPart*>(creature, "targetPart"));
    ZozezEngine::Transform* t = creature->get_transform();
    const Vector3 at = t->get_position();
    const float& clock = FieldOf<float>(creature, "stateTime");
    RunGameFrame(0.02); // a frame time for the handlers called below
    for (int32_t state : {SlingshotCreature::kAwake, SlingshotCreature::kDrawing})
    {
        SCOPED_TRACE(state);
        creature->SetState(state);
        for (int i = 0; i < 3; ++i)
            state == SlingshotCreature::kAwake ? creature->WaitForClearShot() : creature->Draw();
        EXPECT_EQ(state, creature->get_State());
        EXPECT_EQ(0.0F, clock);
        EXPECT_EQ(at, t->get_position());
    }
    EXPECT_TRUE(band->IsIdle()) << "never grabbed";

    Rigidbody* body = creature->GetComponent<Rigidbody>();
    body->set_isKinematic(false);
    body->set_velocity(Vector3(0.0F, 0.1F, 0.0F));
    creature->SetState(SlingshotCreature::kFlying);
    creature->Fly();
    EXPECT_EQ(SlingshotCreature::kFlying, creature->get_State()) << "no landing while a boost is to come";
    EXPECT_EQ(Vector3(0.0F, 0.1F, 0.0F), body->get_velocity()) << "and no boost";
    creature->boostFactor = 0.0F;
    creature->Fly();
    EXPECT_EQ(SlingshotCreature::kLanded, creature->get_State()) << "nothing left that needs the target";

    SlingshotCreature* stiff = Creature(Vector3(-20.0F, 40.0F, 0.0F));
    ZozezEngine::Object::DestroyImmediate(stiff->GetComponent<ZozezEngine::Animation>());
    RunGameFrame(0.02);
    const Vector3 stiffAt = stiff->get_transform()->get_position();
    stiff->SetState(SlingshotCreature::kPulledBack);
    for (int i = 0; i < 30; ++i)
        stiff->PullBack();
    EXPECT_EQ(SlingshotCreature::kPulledBack, stiff->get_State());
    EXPECT_EQ(stiffAt, stiff->get_transform()->get_position());
}

// Drawing pulls the creature back from the launch origin, against its smoothed aim, by
// min(sqrt(17 t), 3.5), with the pouch 0.45 further out; at full draw (about 0.72 s) it is let
// go along that aim with the launch clip. Launching, the pouch trails 0.45 behind it on the way
// to the origin; once the origin is passed the band lets go and the creature flies.
TEST_F(SlingshotCreatureTest, TheDrawPullsBackAgainstTheAimAndTheLaunchLetsGoPastTheOrigin)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(80.0F, 1.0F, 4.0F), 0.0F);
    BeginRun({{0, 0, 10}});
    SlingshotCreature* creature = Creature(Vector3(-12.0F, 0.5F, 0.0F));
    RopeRenderer* band = Band(Vector3(-12.0F, 0.0F, 0.0F));
    RunGameFrame(0.02);
    const Vector3 origin = FieldOf<Vector3>(creature, "launchOrigin");
    ASSERT_EQ(Vector3(-12.0F, 2.25F, 0.0F), origin);
    ASSERT_EQ(band, FieldOf<RopeRenderer*>(creature, "band"));
    ASSERT_NE(nullptr, FieldOf<ContraptionPart*>(creature, "targetPart"));
    Rigidbody* body = creature->GetComponent<Rigidbody>();
    ASSERT_TRUE(body->get_isKinematic());
    band->Grab();
    creature->SetState(SlingshotCreature::kDrawing);
    const Vector3& pouch = FieldOf<Vector3>(band, "pullOffset");
    const auto pouchFrom = [&](Vector3 towardsOrigin)
    { return creature->get_transform()->get_position() - origin - towardsOrigin * SlingshotCreature::kPouchLead; };

    // The handler is driven by hand at the last frame's 0.02 s.
    int draws = 0;
    Vector3 aim;
    while (creature->get_State() == SlingshotCreature::kDrawing && draws < 100)
    {
        EXPECT_FALSE(PlayingClip(m_LevelSounds->creatureLaunch)) << "not before full draw";
        creature->Draw();
        ++draws;
        const float t = 0.02F * static_cast<float>(draws);
        SCOPED_TRACE(t);
        const Vector3 p = creature->get_transform()->get_position();
        const Vector3 back(p.x - origin.x, p.y - origin.y, 0.0F);
        EXPECT_NEAR(std::min(std::sqrt(17.0F * t), 3.5F), back.get_magnitude(), 1e-3F);
        EXPECT_FLOAT_EQ(SlingshotCreature::kRestZ, p.z);
        aim = -back.get_normalized();
        EXPECT_GT(aim.x, 0.5F) << "aimed at the target to its right";
        EXPECT_NEAR(0.0F, (pouch - pouchFrom(aim)).get_magnitude(), 1e-4F) << "0.45 further out";
    }
    EXPECT_EQ(37, draws) << "full draw after about 0.72 s";
    ASSERT_EQ(SlingshotCreature::kLaunching, creature->get_State());
    EXPECT_NEAR(0.0F, (FieldOf<Vector3>(creature, "launchDirection") - aim).get_magnitude(), 1e-4F);
    EXPECT_FALSE(body->get_isKinematic());
    EXPECT_TRUE(PlayingClip(m_LevelSounds->creatureLaunch));

    // Passed means beyond the line through the origin across the launch direction, however
    // far the creature is off to the side.
    const Vector3 side(-aim.y, aim.x, 0.0F);
    struct Case
    {
        float along; // from the origin along the launch direction
        float across;
        bool passed;
    };
    for (const Case& c :
         {Case{-1.0F, 0.0F, false}, Case{-0.1F, 1.0F, false}, Case{0.1F, 1.0F, true}, Case{0.5F, 0.0F, true}})
    {
        SCOPED_TRACE(::testing::Message() << c.along << " along, " << c.across << " across");
        Vector3 at = origin + aim * c.along + side * c.across;
        at.z = SlingshotCreature::kRestZ;
        creature->get_transform()->set_position(at);
        creature->Launch();
        EXPECT_EQ(c.passed ? SlingshotCreature::kFlying : SlingshotCreature::kLaunching, creature->get_State());
        EXPECT_EQ(c.passed, band->IsIdle());
        const Vector3 o(origin.x - at.x, origin.y - at.y, origin.z);
        EXPECT_NEAR(0.0F, (pouch - pouchFrom(o.get_normalized())).get_magnitude(), 1e-4F);
    }
}

TEST_F(SlingshotCreatureTest, BoostAndSplitHappenInOneFrameAndTheClonesFlyOnTurnedByTheirAngles)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(80.0F, 1.0F, 4.0F), 0.0F);
    LevelManager* level = BeginRun({{0, 0, 10}});
    SlingshotCreature* creature = Creature(Vector3(-12.0F, 0.5F, 0.0F), 2.0F, 1);
    Band(Vector3(-12.0F, 0.0F, 0.0F));
    Noise(Vector3(-11.0F, 0.5F, 0.0F), 2.0F);
    RunGameFrame(0.02);
    Vector3 before;
    int frame = 0;
    for (; frame < 1500 && creature->get_State() != SlingshotCreature::kFlying; ++frame)
        RunGameFrame(0.02);
    ASSERT_EQ(SlingshotCreature::kFlying, creature->get_State());
    auto creatures = [] { return ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<SlingshotCreature>()); };
    for (; frame < 1500 && creatures()->Length() == 1; ++frame)
    {
        before = creature->GetComponent<Rigidbody>()->get_velocity();
        RunGameFrame(0.02);
    }
    Managed::Array<ZozezEngine::Object*>* all = creatures();
    ASSERT_EQ(3, all->Length());
    const Vector3 v = creature->GetComponent<Rigidbody>()->get_velocity();
    EXPECT_GT(v.get_magnitude(), 1.5F * before.get_magnitude()) << "boosted in the frame it split";
    int clones = 0;
    // The three pass through one another: the parent ignores both clones, each clone the other.
    using Colliders = SlingshotCreature::ColliderList;
    auto ignores = [](SlingshotCreature* who, SlingshotCreature* whom)
    { return FieldOf<Colliders*>(who, "ignoredColliders")->Contains(whom->GetComponent<ZozezEngine::Collider>()); };
    std::vector<SlingshotCreature*> split;
    for (int32_t i = 0; i < all->Length(); ++i)
        if (auto* clone = static_cast<SlingshotCreature*>((*all)[i]); clone != creature)
            split.push_back(clone);
    ASSERT_EQ(2u, split.size());
    EXPECT_TRUE(ignores(creature, split[0]) && ignores(creature, split[1]));
    EXPECT_TRUE(ignores(split[0], split[1]) && ignores(split[1], split[0]));
    for (int32_t i = 0; i < all->Length(); ++i)
    {
        auto* clone = static_cast<SlingshotCreature*>((*all)[i]);
        if (clone == creature)
            continue;
        ++clones;
        EXPECT_EQ(SlingshotCreature::kFlying, clone->get_State());
        EXPECT_TRUE(Playing(clone, LevelNames::kCreatureClone));
        const float angle = Vector3::Angle(clone->GetComponent<Rigidbody>()->get_velocity(), v);
        EXPECT_NEAR(7.5F, angle, 2.0F) << "turned by 7.5 degrees (one physics step later)";
        // The clone carries the parent's run state: it cannot boost again, and it measures
        // from the parent's launch origin.
        EXPECT_TRUE(FieldOf<bool>(clone, "boosted"));
        EXPECT_EQ(FieldOf<Vector3>(creature, "launchOrigin"), FieldOf<Vector3>(clone, "launchOrigin"));
    }
    EXPECT_EQ(2, clones);
    // The level's reset removes the clones; the parent stays.
    level->SetGameState(1);
    RunGameFrame(0.02);
    EXPECT_EQ(1, creatures()->Length());
}

TEST_F(SlingshotCreatureTest, NoiseWakesItThenItPullsAimsFliesAndLandsOnTheTarget)
{
    for (int i = 0; i < 4; ++i)
        RunGameFrame(0.3);
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(80.0F, 1.0F, 4.0F), 0.0F);
    Make("achievements")->AddComponent<AchievementManager>();
    LevelManager* level = BeginRun({{0, 0, 10}});
    ContraptionPart* target = level->get_ContraptionRunning()->FindPartOfType10();
    ASSERT_NE(nullptr, target);
    // The shot is aimed at the main part, whose colliders (with the contraption's copies of
    // them) carry the target tag: striking it counts the hit. The untagged backstop behind it
    // keeps the struck part close.
    Managed::Array<ZozezEngine::Component*>* colliders = target->get_gameObject()->GetComponentsInternal(
        ZozezEngine::TypeOf<ZozezEngine::Collider>(), false, true, true, false);
    ASSERT_NE(nullptr, colliders);
    ASSERT_GT(colliders->Length(), 1) << "the part's collider and its copy";
    for (int32_t i = 0; i < colliders->Length(); ++i)
        (*colliders)[i]->get_gameObject()->set_tag(Managed::NewString(LevelNames::kCreatureTargetTag));
    GameObject* backstop = Make("backstop");
    backstop->get_transform()->set_position(Vector3(3.0F, 5.0F, 0.0F));
    backstop->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(1.0F, 12.0F, 4.0F));
    CameraController* camera = Camera();
    SlingshotCreature* creature = Creature(Vector3(-12.0F, 0.5F, 0.0F));
    RopeRenderer* band = Band(Vector3(-12.0F, 0.0F, 0.0F));
    Noise(Vector3(-11.0F, 0.5F, 0.0F), 2.0F);
    // A wall on the sight layer between them at first.
    GameObject* wall = Make("wall");
    wall->set_layer(kSightLayerIndex);
    wall->get_transform()->set_position(Vector3(-6.0F, 3.0F, 0.0F));
    wall->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(0.5F, 10.0F, 4.0F));
    RunGameFrame(0.02);
    EXPECT_EQ(Vector3(-12.0F, 2.25F, 0.0F), FieldOf<Vector3>(creature, "launchOrigin"));
    EXPECT_EQ(band, FieldOf<RopeRenderer*>(creature, "band"));
    bool& autoFit = FieldOf<bool>(camera, "autoFitOn");
    autoFit = false;

    std::vector<int32_t> states;
    int32_t blockedFrames = 0;
    bool wallRemoved = false;
    for (int frame = 0; frame < 1500 && creature->get_State() != SlingshotCreature::kLanded; ++frame)
    {
        RunGameFrame(0.02);
        const int32_t s = creature->get_State();
        if (states.empty() || states.back() != s)
            states.push_back(s);
        if (s == SlingshotCreature::kAwake && !wallRemoved)
        {
            EXPECT_TRUE(band->IsIdle());
            EXPECT_EQ(0.0F, FieldOf<float>(creature, "stateTime")) << "a blocked line adds no time";
            if (++blockedFrames == 30)
            {
                ZozezEngine::Object::DestroyImmediate(wall);
                wallRemoved = true;
            }
        }
        if (s == SlingshotCreature::kPulledBack || s == SlingshotCreature::kDrawing)
        {
            EXPECT_FALSE(band->IsIdle());
        }
    }
    EXPECT_TRUE(autoFit) << "the camera heard the alert";
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}), states);
    EXPECT_TRUE(FieldOf<bool>(creature, "hitTaggedObject")) << "landed at " << creature->get_transform()->get_position().x;
    EXPECT_TRUE(band->IsIdle());
    EXPECT_EQ(kLandedLayerIndex, creature->get_gameObject()->get_layer());
    EXPECT_TRUE(
        GameProgress::GetBool(Managed::NewString(LevelNames::kCreatureHitKey), false, ProgressTarget::Local, nullptr));
    EXPECT_FALSE(
        GameProgress::GetBool(Managed::NewString(LevelNames::kCreatureMissKey), false, ProgressTarget::Local, nullptr));
    EXPECT_FALSE(creature->get_IsActive());
}
} // namespace LevelObjectTests

namespace LevelObjectTests
{
TEST_F(SlingshotCreatureTest, ABreakableObjectSetToBreakOnCreaturesBreaksWhenOneEntersItsTrigger)
{
    SlingshotCreature* creature = Creature(Vector3(0.0F, 40.0F, 0.0F));
    GameObject* crate = Body(Vector3(3.0F, 40.0F, 0.0F), 1.0F);
    auto* breakable =
        Trigger("breakable", Vector3(6.0F, 40.0F, 0.0F), Vector3(1.0F, 1.0F, 1.0F))->AddComponent<BreakableObject>();
    breakable->breaksOnKindB = true;
    breakable->breakThreshold = 0.5F;
    RunGameFrame(0.02);
    breakable->OnTriggerEnter(crate->GetComponent<ZozezEngine::Collider>());
    EXPECT_FALSE(FieldOf<bool>(breakable, "broken")) << "not a creature";
    breakable->OnTriggerEnter(creature->GetComponent<ZozezEngine::Collider>());
    EXPECT_TRUE(FieldOf<bool>(breakable, "broken"));
}
} // namespace LevelObjectTests
