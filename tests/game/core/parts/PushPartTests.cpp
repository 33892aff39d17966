// Parts that push with real physics: the thruster fires one half-second push per activation,
// at most one per 1.1 s, never when alone in its group, squeezing its height on its profile;
// the propeller turns its group's power factor into force, speed limit and blade speed,
// spins up and lifts its group, a propeller of type 22 brakes above its limit, a
// backward push grows near the ground it closes on, and a rotor averages its push with its
// start direction while an angular drag holds it. The part type picks the loop and the
// joint strength; the lift direction is the start direction turned up.

#include "tests/game/core/parts/PartTestSupport.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/TestEnvironment.h"

#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics/Rigidbody.h"

#include "game/core/parts/BurstParts.h"
#include "game/core/parts/PartSounds.h"
#include "game/core/parts/PoweredPart.h"
#include "game/core/parts/PropellerPart.h"
#include "game/core/parts/TouchDragProp.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace PushPartTests
{
using ZozezEngine::Vector3;

class PushPartTest : public PartFamilyTest
{
protected:
    // A central part on top of the part of the class (an upward push passes through the
    // pair's centre); the running copy.
    template <class T> Contraption* Pair(T* part, Vector3 at)
    {
        Contraption* built = MakeContraption("pair");
        built->get_transform()->set_position(at);
        built->PlacePart(0, 1, Part(10), false);
        built->PlacePart(0, 0, part, false);
        return Run(built);
    }
    // The running copy of a one-propeller contraption, floating free: no gravity, no drag.
    static PropellerPart* FloatingCopy(Contraption* run)
    {
        auto* copy = run->get_Parts()->Get(0)->get_gameObject()->GetComponent<PropellerPart>();
        copy->get_Body()->set_useGravity(false);
        copy->get_Body()->set_drag(0.0F);
        return copy;
    }
    // A thruster with its flame particles (stopped, emitting only on a shot).
    ThrusterPart* Thruster()
    {
        ThrusterPart* thruster = Family<ThrusterPart>(33, 2);
        thruster->flameParticles = AddChild(thruster, "flame")->AddComponent<ZozezEngine::ParticleSystem>();
        thruster->flameParticles->Stop();
        thruster->flameParticles->set_emissionRate(0.0F);
        thruster->flameParticles->set_startLifetime(0.3F);
        return thruster;
    }
    static size_t Flames(ThrusterPart* thruster)
    {
        return static_cast<::ParticleSystem*>(::Object::IDToPointer(thruster->flameParticles->GetInstanceID()))
            ->GetParticleCount();
    }
};

TEST_F(PushPartTest, TheShotProfileSqueezesToAThirdAndBack)
{
    const float cases[][2] = {{0.0F, 1.0F}, {0.25F, 0.65F}, {0.5F, 0.3F}, {0.8F, 0.3F}, {0.95F, 0.65F}, {1.2F, 1.0F}};
    for (const auto& c : cases)
        EXPECT_NEAR(c[1], ThrusterPart::ShotProfile(c[0]), 1e-5F) << c[0];
    EXPECT_GT(ThrusterPart::ShotProfile(1.099F), 0.99F);
}

// What the contraption's controls ask a thruster, through the part base: it faces its
// rotation's quarter (a diagonal counts as the quarter before it), may be switched only when
// connected, has no on/off state and is on while a shot runs.
TEST_F(PushPartTest, AThrusterAnswersTheControlsQueriesFromItsRotationGroupAndShot)
{
    ThrusterPart* thruster = Thruster();
    ContraptionPart* part = thruster;
    const int32_t facings[8] = {0, 1, 2, 3, 0, 1, 2, 3};
    for (int32_t rotation = 0; rotation < 8; ++rotation)
    {
        thruster->rotation = rotation;
        EXPECT_EQ(facings[rotation], part->GetFacing()) << rotation;
    }
    for (bool on : {false, true})
    {
        thruster->connected = on;
        thruster->firing = !on;
        EXPECT_EQ(on, part->CanBeEnabled());
        EXPECT_EQ(!on, part->IsEnabled());
        EXPECT_FALSE(part->HasOnOffState());
    }
}

TEST_F(PushPartTest, AThrusterFiresOncePerActivationAndNeverAlone)
{
    ZozezEngine::AudioSource* fire = m_PartSounds->thrusterFire = LoopPrefab("thruster fire");
    // Where the firing clip plays.
    const auto shots = [fire]
    {
        std::vector<Vector3> at;
        auto* sources = ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::AudioSource>());
        for (int32_t i = 0; sources != nullptr && i < sources->m_Length; ++i)
        {
            auto* source = static_cast<ZozezEngine::AudioSource*>((*sources)[i]);
            if (source != fire && source->get_isPlaying() && source->get_clip() == fire->get_clip())
                at.push_back(source->get_transform()->get_position());
        }
        return at;
    };
    Contraption* run = Pair(Thruster(), Vector3(0.0F, 20.0F, 0.0F));
    auto* thruster = run->FindPartAt(0, 0)->get_gameObject()->GetComponent<ThrusterPart>();
    ASSERT_TRUE(thruster->connected);
    for (ContraptionPart* part : *run->get_Parts())
        part->get_Body()->set_useGravity(false);

    ASSERT_TRUE(shots().empty());
    thruster->Activate();
    EXPECT_EQ(1u, Flames(thruster)) << "one flame particle per shot";
    EXPECT_EQ(std::vector<Vector3>{thruster->get_transform()->get_position()}, shots()) << "the firing clip, at the part";
    Frames(10, 0.02);
    EXPECT_TRUE(thruster->firing);
    EXPECT_GT(thruster->get_Body()->get_velocity().y, 0.1F) << "pushed along its facing (up)";
    EXPECT_LT(thruster->get_transform()->get_localScale().y, 1.0F);
    const float fired = thruster->lastFireTime;
    Frames(40, 0.02); // 1.0 s after the shot
    thruster->Activate();
    EXPECT_FLOAT_EQ(fired, thruster->lastFireTime) << "1.0 s is too soon";
    EXPECT_EQ(0u, Flames(thruster)) << "the first flame has died and no new one came";
    EXPECT_NEAR(1.0F - 0.7F * (1.0F - 0.2F / 0.3F), thruster->get_transform()->get_localScale().y, 0.05F)
        << "the squeeze runs back after the push";
    Frames(6, 0.02);
    const float speed = thruster->get_Body()->get_velocity().y;
    thruster->Activate();
    EXPECT_NE(fired, thruster->lastFireTime) << "1.1 s after the last shot";
    Frames(5, 0.02);
    EXPECT_GT(thruster->get_Body()->get_velocity().y, speed + 0.05F);

    // Alone in its group: never.
    ThrusterPart* alone = Thruster();
    Contraption* single = MakeContraption("single");
    single->PlacePart(0, 0, alone, false);
    Contraption* lone = Run(single);
    auto* loneThruster = lone->get_Parts()->Get(0)->get_gameObject()->GetComponent<ThrusterPart>();
    EXPECT_FALSE(loneThruster->connected);
    const size_t firedBefore = shots().size();
    loneThruster->Activate();
    EXPECT_FLOAT_EQ(-1000.0F, loneThruster->lastFireTime);
    EXPECT_EQ(0u, Flames(loneThruster));
    EXPECT_EQ(firedBefore, shots().size()) << "no firing clip";
}

// The next shot waits 1.1 s from the last one, and not a step longer.
TEST_F(PushPartTest, AThrusterFiresAgainFromOnePointOneSecondsAfterItsLastShot)
{
    Contraption* run = Pair(Thruster(), Vector3(0.0F, 20.0F, 0.0F));
    auto* thruster = At<ThrusterPart>(run, 0, 0);
    const float now = ZozezEngine::Time::get_time();
    for (const auto& [since, fires] : {std::pair{1.0F, false}, std::pair{1.09F, false}, std::pair{1.1F, true}})
    {
        thruster->lastFireTime = now - since;
        const float last = thruster->lastFireTime;
        thruster->Activate();
        EXPECT_EQ(fires, thruster->lastFireTime != last) << since;
    }
}

// A shot pushes along the part's facing with 1 - (1 - 2t)^2 of its force t seconds in:
// three quarters at 0.25 s, the full force just before 0.5 s and none from 0.5 s on.
TEST_F(PushPartTest, AShotsPushRisesAlongItsFirstHalfSecondAndStops)
{
    Contraption* single = MakeContraption("single");
    single->PlacePart(0, 0, Thruster(), false);
    Contraption* run = Run(single);
    auto* thruster = run->get_Parts()->Get(0)->get_gameObject()->GetComponent<ThrusterPart>();
    thruster->thrustForce = 40.0F;
    ZozezEngine::Rigidbody* body = thruster->get_Body();
    body->set_useGravity(false);
    body->set_drag(0.0F);
    const float cases[][2] = {{0.1F, 0.36F}, {0.25F, 0.75F}, {0.45F, 0.99F}, {0.5F, 0.0F}, {0.8F, 0.0F}};
    for (const auto& c : cases)
    {
        body->set_velocity(Vector3());
        // The run's own steps find the shot long past; only the step below pushes.
        thruster->lastFireTime = -1000.0F;
        thruster->StepThrust(-1000.0F + c[0]);
        Frames(1, 0.02);
        EXPECT_NEAR(c[1] * 40.0F * 0.02F / body->get_mass(), body->get_velocity().y, 1e-3F) << c[0];
        EXPECT_NEAR(0.0F, body->get_velocity().x, 1e-4F) << c[0];
    }

    // Turned a quarter to the left, the part's up is the world's left: the push follows it.
    body->set_velocity(Vector3());
    thruster->get_transform()->set_rotation(ZozezEngine::Quaternion::AngleAxis(90.0F, Vector3::get_forward()));
    thruster->StepThrust(-1000.0F + 0.25F);
    Frames(1, 0.02);
    EXPECT_NEAR(-0.75F * 40.0F * 0.02F / body->get_mass(), body->get_velocity().x, 1e-3F);
    EXPECT_NEAR(0.0F, body->get_velocity().y, 1e-4F);
}

TEST_F(PushPartTest, AThrusterWithoutItsFlameParticlesRaisesOnItsShot)
{
    Contraption* run = Pair(Thruster(), Vector3(0.0F, 20.0F, 0.0F));
    auto* thruster = At<ThrusterPart>(run, 0, 0);
    ZozezEngine::Object::DestroyImmediate(thruster->flameParticles->get_gameObject());
    EXPECT_EQ(0u, RaisedBy([&] { thruster->Activate(); }).rfind("System.NullReferenceException: ", 0));
    EXPECT_NE(-1000.0F, thruster->lastFireTime) << "raised after the shot was taken";
}

// A shot's look is its one flame particle and the squeeze: the step switches no child on or off,
// whether or not one sits in the field the part keeps unused, and whichever state it starts in.
TEST_F(PushPartTest, AThrusterStepLeavesEveryChildAsItWas)
{
    Contraption* run = Pair(Thruster(), Vector3(0.0F, 20.0F, 0.0F));
    auto* thruster = At<ThrusterPart>(run, 0, 0);
    thruster->unusedObject = AddChild(thruster, "look");
    ZozezEngine::Transform* part = thruster->get_transform();
    thruster->lastFireTime = 10.0F;
    const float times[] = {0.0F, 0.1F, 0.49F, 0.5F, 0.8F, 1.05F, 1.2F, 5.0F};
    for (bool shown : {true, false})
        for (float t : times)
        {
            for (int32_t i = 0; i < part->get_childCount(); ++i)
                part->GetChild(i)->get_gameObject()->SetActive(shown);
            thruster->StepThrust(10.0F + t);
            EXPECT_EQ(t < ThrusterPart::kShotSeconds, thruster->firing) << t;
            for (int32_t i = 0; i < part->get_childCount(); ++i)
                EXPECT_EQ(shown, part->GetChild(i)->get_gameObject()->get_activeSelf())
                    << Managed::ToUtf8(part->GetChild(i)->get_name()) << " at " << t;
        }
}

// While the player builds, a thruster's physics step does nothing, however recent its last shot.
TEST_F(PushPartTest, ABuiltThrusterNeitherPushesNorSqueezes)
{
    ThrusterPart* thruster = Thruster();
    Contraption* built = MakeContraption("built");
    built->PlacePart(0, 0, thruster, false);
    thruster->lastFireTime = ZozezEngine::Time::get_time();
    thruster->FixedUpdate();
    EXPECT_FALSE(thruster->firing);
    EXPECT_EQ(1.0F, thruster->get_transform()->get_localScale().y);
}

TEST_F(PushPartTest, UnderTheSupportRuleAPoweredPartNeedsASupportingNeighbour)
{
    Contraption* built = MakeContraption("supports");
    ThrusterPart* thruster = Thruster();
    built->PlacePart(0, 0, thruster, false);
    built->PlacePart(1, 1, MakePart<HolderPart>(5), false); // a support, but only diagonal
    built->PlacePart(-1, 0, Part(5), false);                 // a neighbour, but no support
    EXPECT_TRUE(thruster->HasSupport()) << "without a level: no rule";
    LevelManager* level = MakeLevel(3, 5);
    EXPECT_TRUE(thruster->HasSupport()) << "the level's rule is off";
    level->partRulesEnabled = true;
    EXPECT_FALSE(thruster->HasSupport());
    built->PlacePart(0, -1, MakePart<HolderPart>(5), false);
    EXPECT_TRUE(thruster->HasSupport());
}

// A shot fired on a physics step pushes the same whenever it is fired: late in a session the
// frame and step times carry a float error that must not let one more full-force step into
// the half-second push.
TEST_F(PushPartTest, AShotPushesAlikeEarlyAndLateInASession)
{
    std::vector<float> gains;
    for (int wait : {0, 380, 40, 420, 300})
    {
        Frames(wait, 0.02);
        Contraption* run = Pair(Thruster(), Vector3(0.0F, 20.0F, 0.0F));
        auto* thruster = run->FindPartAt(0, 0)->get_gameObject()->GetComponent<ThrusterPart>();
        for (ContraptionPart* part : *run->get_Parts())
            part->get_Body()->set_useGravity(false);
        thruster->Activate();
        Frames(40, 0.02);
        gains.push_back(thruster->get_Body()->get_velocity().y);
        ZozezEngine::Object::DestroyImmediate(run->get_gameObject());
    }
    for (size_t i = 1; i < gains.size(); ++i)
        EXPECT_NEAR(gains[0], gains[i], 1e-3F * gains[0]) << "shot " << i;
}

// A shot fired on a frame of 1/30 s falls 1/150 s before a physics step. Five minutes into a
// session the game clock's float error (30 us) can round a shot's clock counted in 0.1 ms to
// the step beside the true one; counted in steps that frames and physics steps share, the
// push is the same early and late.
TEST_F(PushPartTest, AShotFiredBetweenStepsPushesAlikeEarlyAndLateInASession)
{
    // After the first wait each shot fires 1/150 s before a step: at 0.15 s, 290.45 s and
    // 303.55 s, the last two times where rounding the clock to 0.1 ms went astray.
    std::vector<float> gains;
    for (int wait : {1, 8679, 363})
    {
        Frames(wait, 1.0 / 30.0);
        Contraption* run = Pair(Thruster(), Vector3(0.0F, 20.0F, 0.0F));
        auto* thruster = run->FindPartAt(0, 0)->get_gameObject()->GetComponent<ThrusterPart>();
        for (ContraptionPart* part : *run->get_Parts())
            part->get_Body()->set_useGravity(false);
        thruster->Activate();
        Frames(30, 1.0 / 30.0);
        gains.push_back(thruster->get_Body()->get_velocity().y);
        ZozezEngine::Object::DestroyImmediate(run->get_gameObject());
    }
    ASSERT_GT(gains[0], 0.1F);
    for (size_t i = 1; i < gains.size(); ++i)
        EXPECT_FLOAT_EQ(gains[0], gains[i]) << "shot " << i;
}

TEST_F(PushPartTest, PowerFactorsBecomePropellerForceSpeedAndBladeSpeed)
{
    struct Case
    {
        float groupPower, groupWeight;
        float factor; // after the propeller's own adjustment
    };
    // Group factors: 30/2 → 10^0.585; 3/2 → 1.5^0.585; a weight of 1 → 1.
    const Case cases[] = {{30.0F, 2.0F, std::pow(std::pow(10.0F, 0.585F), 0.75F)},
                          {3.0F, 2.0F, std::pow(std::pow(1.5F, 0.585F), 0.75F)},
                          {5.0F, 1.0F, 1.0F},
                          {0.0F, 2.0F, 0.0F}};
    for (const Case& c : cases)
    {
        PropellerPart* propeller = Family<PropellerPart>(13, 2, {"blade"});
        propeller->blade = propeller->get_transform()->GetChild(0);
        propeller->forceFactor = 4.0F;
        propeller->speedFactor = 6.0F;
        propeller->power = c.groupPower;
        propeller->weight = c.groupWeight;
        Contraption* built = MakeContraption("propelled");
        built->PlacePart(0, 0, propeller, false);
        Contraption* run = Run(built);
        auto* copy = run->get_Parts()->Get(0)->get_gameObject()->GetComponent<PropellerPart>();
        EXPECT_NEAR(c.factor, copy->powerFactor, 1e-4F) << c.groupPower;
        EXPECT_NEAR(c.factor * 4.0F, copy->force, 1e-3F);
        EXPECT_NEAR(c.factor * 6.0F, copy->maxSpeed, 1e-3F);
        EXPECT_NEAR(c.factor > 0.0F ? c.factor * 1000.0F + 700.0F : 0.0F, copy->targetSpeed, 0.1F);
        EXPECT_EQ(c.factor > 0.0F, copy->IsPowered());
        copy->Activate();
        EXPECT_EQ(c.factor > 0.0F, copy->propellerOn) << "a propeller without power cannot be switched on";
        ZozezEngine::Object::DestroyImmediate(run->get_gameObject());
    }
}

// Switching runs the particles with the propeller; a propeller whose group has lost its
// power is switched off when the groups are ready again, and cannot be switched on.
TEST_F(PushPartTest, APropellerRunsItsParticlesAndIsSwitchedOffWhenItsGroupLosesPower)
{
    PropellerPart* propeller = Family<PropellerPart>(13, 2, {"blade"});
    propeller->blade = propeller->get_transform()->GetChild(0);
    propeller->forceFactor = 4.0F;
    propeller->speedFactor = 6.0F;
    propeller->power = 2.0F;
    Contraption* built = MakeContraption("propelled");
    built->get_transform()->set_position(Vector3(0.0F, 30.0F, 0.0F));
    built->PlacePart(0, 0, propeller, false);
    Contraption* run = Run(built);
    auto* copy = run->get_Parts()->Get(0)->get_gameObject()->GetComponent<PropellerPart>();
    copy->particles = AddChild(copy, "wash")->AddComponent<ZozezEngine::ParticleSystem>();
    copy->particles->Stop();

    copy->Activate();
    ASSERT_TRUE(copy->propellerOn);
    EXPECT_TRUE(copy->particles->get_isPlaying());
    EXPECT_TRUE(run->IsGroupRunning(copy->get_GroupIndex()));
    copy->Activate();
    EXPECT_FALSE(copy->particles->get_isPlaying());
    copy->Activate();
    ASSERT_TRUE(copy->propellerOn);

    copy->power = 0.0F;
    run->ResetSearch();
    run->UpdateConnectedGroups();
    EXPECT_FLOAT_EQ(0.0F, copy->targetSpeed);
    EXPECT_FALSE(copy->propellerOn) << "switched off with its power";
    EXPECT_FALSE(copy->particles->get_isPlaying());
    EXPECT_FALSE(run->IsGroupRunning(copy->get_GroupIndex()));
    EXPECT_FLOAT_EQ(292.3F, copy->bladeAngle) << "the switch-off's spin-down follows the reset angle";
    copy->Activate();
    EXPECT_FALSE(copy->propellerOn);
}

// Switching a propeller runs its group's engines while it is on and stops them with it.
TEST_F(PushPartTest, SwitchingAPropellerRunsTheEnginesOfItsGroup)
{
    PropellerPart* propeller = Family<PropellerPart>(13, 2, {"blade"});
    propeller->blade = propeller->get_transform()->GetChild(0);
    Contraption* contraption = MakeContraption("propeller group");
    contraption->PlacePart(0, 0, propeller, false);
    auto* engine = MakePart<SwitchablePart>(17);
    engine->power = 2.0F;
    contraption->PlacePart(1, 0, engine, false);
    auto* other = MakePart<SwitchablePart>(17);
    other->power = 2.0F;
    contraption->PlacePart(5, 0, other, false);
    contraption->RecordJoint(propeller, engine, nullptr);
    contraption->RunSearchToEnd();
    ASSERT_EQ(propeller->get_GroupIndex(), engine->get_GroupIndex());
    ASSERT_NE(propeller->get_GroupIndex(), other->get_GroupIndex());
    propeller->targetSpeed = 1700.0F;

    static_cast<ContraptionPart*>(propeller)->SetEnabled(true);
    EXPECT_TRUE(engine->on) << "the group's engine runs";
    EXPECT_FALSE(other->on) << "another group's does not";
    static_cast<ContraptionPart*>(propeller)->SetEnabled(false);
    EXPECT_FALSE(engine->on);
}

TEST_F(PushPartTest, BothPropellerKindsTurnTheirBladeButOnlyTheFirstResetsItsSurfaceMaterial)
{
    RunGameFrame(0.2); // the last surface contact (none) is long past
    for (bool variant : {false, true})
    {
        SCOPED_TRACE(variant ? "variant" : "propeller");
        ZozezEngine::GameObject* object = InactivePartObject({"blade"});
        Slippery(object, 0.5F);
        auto* collider = object->GetComponent<ZozezEngine::Collider>();
        ZozezEngine::PhysicMaterial* initial = collider->get_sharedMaterial();
        PropellerPart* propeller =
            variant ? object->AddComponent<PropellerPartVariant>() : object->AddComponent<PropellerPart>();
        propeller->partType = 13;
        object->SetActive(true);
        propeller->blade = object->get_transform()->GetChild(0);
        propeller->bladeRest = ZozezEngine::Quaternion::get_identity();
        propeller->bladeAngle = 90.0F;
        Slippery(object, 0.1F); // a surface's material, left from a contact
        ZozezEngine::PhysicMaterial* touched = collider->get_sharedMaterial();
        ASSERT_NE(initial, touched);

        object->SendMessage(Managed::NewString("Update"), nullptr, ZozezEngine::SendMessageOptions::RequireReceiver);
        EXPECT_EQ(variant ? touched : initial, collider->get_sharedMaterial());
        const ZozezEngine::Quaternion turned = propeller->blade->get_localRotation();
        const ZozezEngine::Quaternion expected = ZozezEngine::Quaternion::AngleAxis(90.0F, Vector3::get_right());
        EXPECT_NEAR(1.0F, std::fabs(ZozezEngine::Quaternion::Dot(turned, expected)), 1e-5F) << "the blade turns";
    }
}

TEST_F(PushPartTest, APropellerSpinsUpLiftsItsGroupAndSpinsDown)
{
    PropellerPart* propeller = Family<PropellerPart>(13, 2, {"blade"});
    propeller->blade = propeller->get_transform()->GetChild(0);
    propeller->directionOffset = 1; // pushes up
    propeller->forceFactor = 40.0F;
    propeller->speedFactor = 5.0F;
    propeller->power = 2.0F;
    propeller->get_gameObject()->AddComponent<TouchDragProp>();
    Contraption* run = Pair(propeller, Vector3(0.0F, 5.0F, 0.0F));
    auto* copy = run->FindPartAt(0, 0)->get_gameObject()->GetComponent<PropellerPart>();
    auto* prop = copy->get_gameObject()->GetComponent<TouchDragProp>();
    EXPECT_EQ(1, copy->GetFacing());
    copy->Activate();
    ASSERT_TRUE(copy->propellerOn);
    EXPECT_FALSE(prop->get_enabled()) << "the drag prop rests while the motor runs";
    ASSERT_NE(nullptr, copy->loopSource);
    const float startY = run->get_CentralPart()->get_transform()->get_position().y;
    Frames(50, 0.02);
    EXPECT_FLOAT_EQ(copy->targetSpeed, copy->bladeSpeed);
    EXPECT_LE(copy->bladeAngle, 180.0F);
    EXPECT_GT(run->get_CentralPart()->get_transform()->get_position().y, startY + 0.5F) << "the group rises";

    copy->Activate();
    EXPECT_FALSE(copy->propellerOn);
    EXPECT_TRUE(prop->get_enabled());
    EXPECT_FLOAT_EQ(292.3F, copy->bladeAngle);
    EXPECT_FLOAT_EQ(800.0F, copy->bladeSpeed);
    copy->StepPropeller();
    EXPECT_FLOAT_EQ(800.0F * 0.98F, copy->bladeSpeed);
    EXPECT_LE(copy->bladeAngle, 180.0F);
    // The decay is 2 % a step down to 450 degrees per second and 10 % a step below it.
    const std::pair<float, float> decays[] = {{450.0F, 441.0F}, {449.0F, 404.1F}, {100.0F, 90.0F}};
    for (const auto& [from, to] : decays)
    {
        copy->bladeSpeed = from;
        copy->StepPropeller();
        EXPECT_NEAR(to, copy->bladeSpeed, 1e-3F) << from;
    }
}

TEST_F(PushPartTest, AFastPropellerBrakesAboveItsLimitAndThrustWeakens)
{
    std::map<int32_t, float> after; // x velocity after one step, by type
    float mass = 0.0F;
    for (int32_t type : {13, 22})
    {
        PropellerPart* propeller = Family<PropellerPart>(type, 2, {"blade"});
        propeller->blade = propeller->get_transform()->GetChild(0);
        propeller->forceFactor = 10.0F;
        propeller->speedFactor = 2.0F;
        propeller->power = 1.0F;
        Contraption* built = MakeContraption("fast");
        built->get_transform()->set_position(Vector3(0.0F, 30.0F, 0.0F));
        built->PlacePart(0, 0, propeller, false);
        Contraption* run = Run(built);
        PropellerPart* copy = FloatingCopy(run);
        ZozezEngine::Rigidbody* body = copy->get_Body();
        mass = body->get_mass();
        ASSERT_FLOAT_EQ(2.0F, copy->maxSpeed);
        // At twice the limit along the push the force is f / (4 + 1 - 2); against it, f.
        body->set_velocity(Vector3(4.0F, 0.0F, 0.0F));
        EXPECT_NEAR(10.0F / 3.0F, copy->LimitThrust(10.0F, Vector3(1.0F, 0.0F, 0.0F)), 1e-4F);
        EXPECT_FLOAT_EQ(10.0F, copy->LimitThrust(10.0F, Vector3(-1.0F, 0.0F, 0.0F)));

        // On at twice the limit: the weakened push still gains on the drag, unless the
        // type-22 brake (4 x 2^2 against the motion) acts.
        copy->Activate();
        body->set_velocity(Vector3(4.0F, 0.0F, 0.0F));
        RunGameFrame(0.02);
        after[type] = body->get_velocity().x;
        ZozezEngine::Object::DestroyImmediate(run->get_gameObject());
    }
    EXPECT_GT(after[13], 4.0F) << "the weakened push still gains";
    // The brake of type 22: 4 x (4 - 2)^2 = 16 against the motion, over one step of 0.02 s.
    EXPECT_NEAR(16.0F * 0.02F / mass, after[13] - after[22], 1e-3F);
}

// A backward push (offset 2) grows near the ground it closes on: with ground 0.75 units
// behind the part's centre, at a closing speed of 3 (taken as 2), the push is
// (1 - 0.75)^1.5 x (2 + 2) + 1 = 1.5 times the push in the open.
TEST_F(PushPartTest, ABackwardPushGrowsNearTheGroundItClosesOn)
{
    auto slowed = [this](bool ground)
    {
        PropellerPart* propeller = Family<PropellerPart>(13, 2, {"blade"});
        propeller->blade = propeller->get_transform()->GetChild(0);
        propeller->directionOffset = 2; // pushes left, away from the ground on its right
        propeller->forceFactor = 10.0F;
        propeller->speedFactor = 100.0F;
        propeller->power = 1.0F;
        Contraption* built = MakeContraption("backward");
        const Vector3 at(ground ? 40.0F : 80.0F, 30.0F, 0.0F);
        built->get_transform()->set_position(at);
        built->PlacePart(0, 0, propeller, false);
        Contraption* run = Run(built);
        PropellerPart* copy = FloatingCopy(run);
        ZozezEngine::Rigidbody* body = copy->get_Body();
        if (ground)
        {
            ZozezEngine::GameObject* wall = Make("ground");
            wall->AddComponent<ZozezEngine::BoxCollider>();
            wall->get_transform()->set_position(copy->get_transform()->get_position() + Vector3(1.25F, 0.0F, 0.0F));
            wall->get_transform()->set_localScale(Vector3(1.0F, 4.0F, 4.0F));
        }
        copy->Activate();
        body->set_velocity(Vector3(3.0F, 0.0F, 0.0F));
        RunGameFrame(0.02);
        const float lost = 3.0F - body->get_velocity().x;
        ZozezEngine::Object::DestroyImmediate(run->get_gameObject());
        return lost;
    };
    const float open = slowed(false);
    ASSERT_GT(open, 0.0F);
    EXPECT_NEAR(1.5F, slowed(true) / open, 0.05F);
}

// A rotor turned 45 degrees from its start pushes along the mean of its facing and the start
// direction (a plain propeller along its facing), is held by an angular drag of 1000 while on
// and of 1 once off, and spins its blade about the up axis.
TEST_F(PushPartTest, ARotorAveragesItsPushWithItsStartDirectionAndHoldsStillWhileOn)
{
    auto angularDrag = [](PropellerPart* part)
    { return static_cast<::Rigidbody*>(::Object::IDToPointer(part->get_Body()->GetInstanceID()))->GetAngularDrag(); };
    auto pushed = [this](bool rotor, PropellerPart** kept)
    {
        PropellerPart* propeller = Family<PropellerPart>(13, 2, {"blade"});
        propeller->blade = propeller->get_transform()->GetChild(0);
        propeller->directionOffset = 1; // pushes up at the start
        propeller->rotorFlag = rotor;
        propeller->forceFactor = 10.0F;
        propeller->speedFactor = 100.0F;
        propeller->power = 1.0F;
        Contraption* built = MakeContraption(rotor ? "rotor" : "plain");
        built->get_transform()->set_position(Vector3(rotor ? 120.0F : 160.0F, 30.0F, 0.0F));
        built->PlacePart(0, 0, propeller, false);
        Contraption* run = Run(built);
        PropellerPart* copy = FloatingCopy(run);
        ZozezEngine::Rigidbody* body = copy->get_Body();
        copy->get_transform()->set_rotation(ZozezEngine::Quaternion::AngleAxis(45.0F, Vector3::get_forward()));
        copy->Activate();
        RunGameFrame(0.02);
        *kept = copy;
        return body->get_velocity();
    };
    PropellerPart* plain = nullptr;
    const Vector3 along = pushed(false, &plain);
    EXPECT_NE(1000.0F, angularDrag(plain)) << "only a rotor is held";
    ASSERT_GT(along.y, 0.0F);
    EXPECT_NEAR(-1.0F, along.x / along.y, 0.02F) << "a plain propeller pushes along its facing";

    PropellerPart* rotor = nullptr;
    const Vector3 mean = pushed(true, &rotor);
    ASSERT_GT(mean.y, 0.0F);
    // ((-0.707, 0.707) + (0, 1)) / 2
    EXPECT_NEAR(-0.7071F / 1.7071F, mean.x / mean.y, 0.02F);
    EXPECT_FLOAT_EQ(1000.0F, angularDrag(rotor));
    const ZozezEngine::Quaternion blade = rotor->blade->get_localRotation();
    const Vector3 axis = blade * Vector3::get_up();
    EXPECT_NEAR(1.0F, axis.y, 1e-4F) << "the blade turns about its up axis";
    EXPECT_GT(std::fabs(rotor->bladeAngle), 1.0F);
    rotor->Activate();
    RunGameFrame(0.02);
    EXPECT_FLOAT_EQ(1.0F, angularDrag(rotor));
}
// The type picks the loop (type 4, type 22, every other type), which stops when the propeller
// is switched off, and the joint strength (2 only for type 4 turned to 3; the rest keep the
// prefab's).
TEST_F(PushPartTest, ThePartTypeChoosesTheLoopAndTheJointStrength)
{
    struct Case
    {
        int32_t type, rotation, strength;
        ZozezEngine::AudioSource* PartSounds::*loop;
    };
    const Case cases[] = {{4, 3, 2, &PartSounds::propeller},
                          {4, 1, 1, &PartSounds::propeller},
                          {22, 3, 1, &PartSounds::propellerFast},
                          {41, 3, 1, &PartSounds::propellerOther}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        PropellerPart* propeller = Family<PropellerPart>(c.type, 2, {"blade"});
        propeller->blade = propeller->get_transform()->GetChild(0);
        propeller->jointStrength = 1;
        propeller->forceFactor = 1.0F;
        propeller->power = 1.0F;
        propeller->SetRotation(c.rotation);
        EXPECT_EQ(c.strength, propeller->GetJointStrength()) << c.rotation;
        Contraption* built = MakeContraption("looped");
        built->PlacePart(0, 0, propeller, false);
        Contraption* run = Run(built);
        auto* copy = run->get_Parts()->Get(0)->get_gameObject()->GetComponent<PropellerPart>();
        // The propeller has power of its own: switching it on switches its group's engines,
        // itself among them, on as well.
        ZozezEngine::AudioClip* clip = (m_PartSounds->*c.loop)->get_clip();
        const int before = Played(clip);
        copy->Activate();
        EXPECT_EQ(m_PartSounds->*c.loop, copy->loopClip);
        ZozezEngine::GameObject* looped = copy->loopSource;
        ASSERT_NE(nullptr, looped);
        EXPECT_EQ(before + 1, Played(clip)) << "one loop while on";
        auto* source = looped->GetComponent<ZozezEngine::AudioSource>();
        SoundManager::SourceList* kept = SoundManager::get_Instance()->loopingSources;
        const auto listed = [&]
        {
            int32_t n = 0;
            for (ZozezEngine::AudioSource* entry : *kept)
                n += entry == source ? 1 : 0;
            return n;
        };
        EXPECT_EQ(1, listed()) << "the sound manager keeps the loop once";
        copy->Activate();
        EXPECT_EQ(nullptr, copy->loopSource);
        EXPECT_EQ(0, listed()) << "and lets it go when it stops";
        RunGameFrame(0.02);
        EXPECT_FALSE(ZozezEngine::IsAlive(looped)) << "switching off stops the loop";
        EXPECT_EQ(before, Played(clip)) << "no loop is left";
        ZozezEngine::Object::DestroyImmediate(run->get_gameObject());
    }
}

// The lift direction is the push direction at the start with a downward y set to 1 (not
// turned round, not normalised); an upward one stays as it is.
TEST_F(PushPartTest, TheLiftDirectionIsTheStartDirectionWithADownwardYSetToOne)
{
    struct Case
    {
        int32_t rotation;
        Vector3 run, lift;
    };
    const float h = std::sqrt(0.5F);
    const Case cases[] = {{0, Vector3(0.0F, 1.0F, 0.0F), Vector3(0.0F, 1.0F, 0.0F)},
                          {4, Vector3(-h, h, 0.0F), Vector3(-h, h, 0.0F)},
                          {2, Vector3(0.0F, -1.0F, 0.0F), Vector3(0.0F, 1.0F, 0.0F)},
                          {5, Vector3(-h, -h, 0.0F), Vector3(-h, 1.0F, 0.0F)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rotation);
        PropellerPart* propeller = Family<PropellerPart>(22, 2, {"blade"});
        propeller->blade = propeller->get_transform()->GetChild(0);
        propeller->directionOffset = 1;
        propeller->rotorFlag = true;
        propeller->SetRotation(c.rotation);
        Contraption* built = MakeContraption("lift");
        built->PlacePart(0, 0, propeller, false);
        Contraption* run = Run(built);
        auto* copy = run->get_Parts()->Get(0)->get_gameObject()->GetComponent<PropellerPart>();
        EXPECT_LT(Vector3::Distance(c.run, copy->runDirection), 1e-4F);
        EXPECT_LT(Vector3::Distance(c.lift, copy->liftDirection), 1e-4F)
            << copy->liftDirection.x << " " << copy->liftDirection.y << " " << copy->liftDirection.z;
        ZozezEngine::Object::DestroyImmediate(run->get_gameObject());
    }
}
namespace
{
double Number(const JsonKit::Value& value)
{
    return value.Is(JsonKit::Kind::Int) ? double(value.integer) : value.number;
}

std::string ShippedText(const std::string& file)
{
    std::ifstream in(TestSourceDir() + "/data/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every list of that name anywhere in the value.
void ListsNamed(const JsonKit::Value& value, const std::string& name, std::vector<const JsonKit::Value*>& found)
{
    if (const JsonKit::Value* list = value.Find(name))
        found.push_back(list);
    for (const JsonKit::Value& item : value.items)
        ListsNamed(item, name, found);
    for (const auto& member : value.members)
        ListsNamed(member.second, name, found);
}
} // namespace

// The shipped propellers reach every written path: a type-22 one (its brake and loop), one
// with the rotor flag, a backward pusher (offset 2) and one of another type (the third loop).
// Each is named as its type (the tray's order and the part table find prefabs by that name),
// is listed there, is offered by both scenes' game data and by some level's tray; the three
// loops are three different clips.
TEST(ShippedPropellerTest, TheShippedPropellersReachEveryPathAndAreOffered)
{
    const JsonKit::Value families = ScreenTests::ReadShippedJson("assets/parts/FamilyParts.json");
    const std::string order = "\n" + ShippedText("assets/parts/PartOrder.txt");
    const std::string table = "\n" + ShippedText("assets/parts/PartTable.txt");
    std::set<double> offered;
    for (const auto& entry : std::filesystem::directory_iterator(TestSourceDir() + "/data/levels"))
    {
        std::vector<const JsonKit::Value*> lists;
        ListsNamed(ScreenTests::ReadShippedJson("levels/" + entry.path().filename().string()), "partAllowances", lists);
        for (const JsonKit::Value* list : lists)
            for (const JsonKit::Value& allowance : list->items)
                offered.insert(Number(*allowance.Find("partType")));
    }
    std::vector<std::vector<std::string>> scenePrefabs;
    for (const char* scene : {"scenes/StartScene.json", "scenes/ContraptionScene.json"})
    {
        std::vector<const JsonKit::Value*> lists;
        ListsNamed(ScreenTests::ReadShippedJson(scene), "partPrefabs", lists);
        ASSERT_EQ(1U, lists.size()) << scene;
        scenePrefabs.emplace_back();
        for (const JsonKit::Value& prefab : lists[0]->items)
            scenePrefabs.back().push_back(prefab.text);
    }

    bool fast = false, rotor = false, backward = false, other = false;
    for (const JsonKit::Value& object : families.Find("objects")->items)
    {
        const JsonKit::Value* script = nullptr;
        for (const JsonKit::Value& component : object.Find("components")->items)
            if (component.Find("class")->text == "MonoBehaviour" &&
                component.Find("fields")->Find("m_Script")->text == "PropellerPartScript")
                script = component.Find("fields");
        if (script == nullptr)
            continue;
        const std::string id = object.Find("id")->text;
        SCOPED_TRACE(id);
        const double type = Number(*script->Find("partType"));
        const JsonKit::Value* offset = script->Find("directionOffset");
        const JsonKit::Value* flag = script->Find("rotorFlag");
        fast = fast || type == 22.0;
        other = other || (type != 4.0 && type != 22.0);
        rotor = rotor || (flag != nullptr && flag->boolean);
        backward = backward || (offset != nullptr && Number(*offset) == 2.0);
        const std::string name = object.Find("fields")->Find("m_Name")->text;
        EXPECT_EQ(Managed::ToUtf8(ContraptionPart::PartTypeName(int32_t(type))), name);
        EXPECT_NE(std::string::npos, order.find("\n" + name + "\n")) << "in the tray's order";
        EXPECT_NE(std::string::npos, table.find("\n" + name + " ")) << "in the part table";
        for (const std::vector<std::string>& prefabs : scenePrefabs)
            EXPECT_NE(prefabs.end(), std::find(prefabs.begin(), prefabs.end(), id)) << "offered by the game data";
        EXPECT_EQ(1U, offered.count(type)) << "in some level's tray";
    }
    EXPECT_TRUE(fast) << "a type-22 propeller";
    EXPECT_TRUE(rotor) << "a rotor";
    EXPECT_TRUE(backward) << "a backward pusher";
    EXPECT_TRUE(other) << "a propeller of another type than 4 and 22";

    const JsonKit::Value sounds = ScreenTests::ReadShippedJson("assets/parts/PartSounds.json");
    std::map<std::string, const JsonKit::Value*> byId;
    for (const JsonKit::Value& object : sounds.Find("objects")->items)
        byId[object.Find("id")->text] = &object;
    ASSERT_EQ(1U, byId.count("GamePartSounds"));
    std::set<std::string> clips;
    for (const char* loop : {"propeller", "propellerFast", "propellerOther"})
    {
        const std::string source = byId["GamePartSounds"]->Find("fields")->Find(loop)->text;
        const std::string owner = source.substr(0, source.find('/'));
        ASSERT_EQ(1U, byId.count(owner)) << loop;
        for (const JsonKit::Value& component : byId[owner]->Find("components")->items)
            if (const JsonKit::Value* fields = component.Find("fields"); fields != nullptr && fields->Find("m_audioClip"))
                clips.insert(fields->Find("m_audioClip")->text);
    }
    EXPECT_EQ(3U, clips.size()) << "three loops of their own";
}
// Each shipped thruster's look of a shot is its one flame particle: emitted only by the shot, it
// stays at the child's origin (no shape, no speed) in the part's own frame (local space, the
// child unturned, so the mesh lies in the part's plane and turns and squeezes with it), drawn
// as a flame mesh cut from the atlas of the part's look, for the push and gone before the next
// shot. No child is kept hidden to be switched on.
TEST(ShippedThrusterTest, EachThrustersFlameIsOneLocalMeshParticleForThePush)
{
    const JsonKit::Value families = ScreenTests::ReadShippedJson("assets/parts/FamilyParts.json");
    const JsonKit::Value looks = ScreenTests::ReadShippedJson("assets/parts/PartLooks.json");
    std::map<std::string, std::string> meshSprites;
    for (const JsonKit::Value& object : looks.Find("objects")->items)
        if (const JsonKit::Value* sprite = object.Find("fields")->Find("sprite mesh"))
            meshSprites[object.Find("id")->text] = sprite->Find("sprite")->text;
    const auto componentOf = [](const JsonKit::Value& object, const std::string& kind) -> const JsonKit::Value* {
        for (const JsonKit::Value& component : object.Find("components")->items)
            if (component.Find("class")->text == kind)
                return &component;
        return nullptr;
    };
    const auto number = [](const JsonKit::Value* fields, const char* module, double absent) {
        const JsonKit::Value* value = fields->Find(module);
        return value == nullptr ? absent : Number(value->Is(JsonKit::Kind::Object) ? *value->Find("m_Scalar") : *value);
    };

    std::set<double> types;
    for (const JsonKit::Value& object : families.Find("objects")->items)
    {
        const JsonKit::Value* script = componentOf(object, "MonoBehaviour");
        if (script == nullptr || script->Find("fields")->Find("m_Script")->text != "ThrusterPartScript")
            continue;
        SCOPED_TRACE(object.Find("id")->text);
        const JsonKit::Value* fields = script->Find("fields");
        types.insert(Number(*fields->Find("partType")));
        ASSERT_NE(nullptr, fields->Find("flameParticles"));
        const std::string flameId = fields->Find("flameParticles")->text;
        std::string lookMaterial;
        const JsonKit::Value* flame = nullptr;
        for (const JsonKit::Value& child : object.Find("children")->items)
        {
            EXPECT_TRUE(child.Find("fields")->Find("m_IsActive")->boolean) << child.Find("fields")->Find("m_Name")->text;
            if (child.Find("fields")->Find("m_Name")->text == "Look")
                lookMaterial = componentOf(child, "MeshRenderer")->Find("fields")->Find("m_Materials")->items[0].text;
            const JsonKit::Value* system = componentOf(child, "ParticleSystem");
            if (system != nullptr && system->Find("id")->text == flameId)
                flame = &child;
        }
        ASSERT_NE(nullptr, flame) << "the flame particles are a child's";
        const JsonKit::Value* particles = componentOf(*flame, "ParticleSystem")->Find("fields");
        EXPECT_EQ(0.0, number(particles, "m_SimulationSpace", 0.0)) << "local space";
        EXPECT_FALSE(particles->Find("m_PlayOnAwake")->boolean);
        EXPECT_EQ(0.0, number(particles->Find("m_Emission"), "m_Rate", 10.0));
        EXPECT_TRUE(particles->Find("m_Emission")->Find("m_Bursts")->items.empty());
        EXPECT_FALSE(particles->Find("m_Shape")->Find("m_Enabled")->boolean) << "born at the child's origin";
        EXPECT_EQ(0.0, number(particles, "m_StartSpeed", 5.0));
        EXPECT_EQ(0.0, number(particles, "m_GravityModifier", 0.0));
        const double lifetime = number(particles, "m_StartLifetime", 5.0);
        EXPECT_DOUBLE_EQ(ThrusterPart::kPushSeconds, lifetime) << "the flame lives as long as the push";
        const JsonKit::Value* place = componentOf(*flame, "Transform")->Find("fields");
        const JsonKit::Value* turn = place != nullptr ? place->Find("m_LocalRotation") : nullptr;
        if (turn != nullptr)
        {
            EXPECT_EQ(1.0, Number(turn->items[3])) << "in the part's plane";
        }
        const JsonKit::Value* renderer = componentOf(*flame, "ParticleSystemRenderer")->Find("fields");
        EXPECT_EQ(4.0, Number(*renderer->Find("m_RenderMode"))) << "drawn as a mesh";
        const std::string mesh = renderer->Find("m_Mesh")->text;
        ASSERT_EQ(1U, meshSprites.count(mesh)) << mesh;
        EXPECT_NE(std::string::npos, meshSprites[mesh].find("flame")) << mesh;
        EXPECT_EQ(lookMaterial, renderer->Find("m_Materials")->items[0].text) << "the look's atlas";
    }
    EXPECT_EQ((std::set<double>{13.0, 33.0}), types) << "the booster and the thruster";
}
} // namespace PushPartTests
