// Burst thrusters and expanding parts: the burst thruster's push over time on resting parts
// and its speed limit as a table, with real physics one burn per run that ejects its lid at
// ignition, its cap's shake on the fuse, its fire clip, its flame effect from ignition to the
// end of the fade, and its look's crossfade from unlit to glowing and out; the expanding
// part's power set-up as a table, its panel's pose at the run start, its air brake limited to
// 60 on resting parts, its strokes pumping the contraption along its up axis while it is on,
// and its switch of its group's power.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Time/TimeManager.h"
#include "tests/game/FieldOf.h"
#include "tests/game/core/parts/PartTestSupport.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/managed/engine/RaisedBy.h"

#include "game/core/contraption/EjectedPiece.h"
#include "game/core/parts/BurstParts.h"
#include "game/core/parts/LinkParts.h"
#include "game/core/parts/PartNames.h"
#include "game/meshes/effects/MeshEffect.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>

namespace BurstTests
{
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

class BurstTest : public PartFamilyTest
{
protected:
    BurstThrusterPart* Burst()
    {
        GameObject* object =
            InactivePartObject({PartNames::kArmIndicators[0], PartNames::kArmIndicators[1],
                                PartNames::kArmIndicators[2], PartNames::kArmIndicators[3], PartNames::kBurstCap});
        GameObject* lid = AddChild(object->get_transform()->FindChild(Managed::NewString(PartNames::kBurstCap)),
                                   PartNames::kBurstLid);
        lid->AddComponent<EjectedPiece>();
        auto* part = object->AddComponent<BurstThrusterPart>();
        part->partType = 17;
        part->connectionKind = 1;
        part->speedLimit = 4.0F;
        part->fuseParticles = AddChild(object->get_transform(), "fuse")->AddComponent<ZozezEngine::ParticleSystem>();
        part->flameParticles = AddChild(object->get_transform(), "flame")->AddComponent<ZozezEngine::ParticleSystem>();
        object->SetActive(true);
        part->fuseParticles->Stop();
        part->flameParticles->Stop();
        return part;
    }
    // The thruster with an unlit and a glowing look, each a renderer on a plain material.
    BurstThrusterPart* BurstWithLooks()
    {
        BurstThrusterPart* part = Burst();
        const auto look = [this, part](const char* name)
        {
            auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            shader->Reset();
            shader->SetScript("Shader \"Test/Tinted\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } "
                              "SubShader { Pass { Color [_Color] } } }\n");
            auto* renderer = AddChild(part->get_transform(), name)->AddComponent<ZozezEngine::MeshRenderer>();
            renderer->set_sharedMaterial(
                ZozezEngine::Material::New(static_cast<ZozezEngine::Shader*>(ScriptingWrapperFor(shader))));
            return renderer;
        };
        part->unlitRenderer = look("unlit");
        part->glowRenderer = look("glow");
        return part;
    }
    ExpandingPart* Expanding()
    {
        auto* part = Family<ExpandingPart>(35, 1, {PartNames::kExpandingPanel});
        part->expandStrength = 20.0F;
        return part;
    }
    float SpeedGainedAt(float c, float x);
    // Gives the part's group in the run this power, weight and power flag, then sets the
    // part up for it as the run start does.
    static void PowerGroup(ExpandingPart* part, float power, float weight, bool hasPower)
    {
        auto* groups = FieldOf<Contraption::GroupList*>(part->get_Contraption(), "groups");
        GroupInfo group = groups->Get(part->groupIndex);
        group.power = power;
        group.weight = weight;
        group.hasPower = hasPower;
        groups->set_Item(part->groupIndex, group);
        part->OnGroupsReady();
    }
    // The part under a central part, gravity off; the running copy.
    template <class T> Contraption* Pair(T* part, Vector3 at)
    {
        Contraption* built = MakeContraption("pair");
        built->get_transform()->set_position(at);
        built->PlacePart(0, 1, Part(10), false);
        built->PlacePart(0, 0, part, false);
        Contraption* run = Run(built);
        for (ContraptionPart* p : *run->get_Parts())
            p->get_Body()->set_useGravity(false);
        return run;
    }
};

// The speed a resting burst thruster (and the central part it is joined to) gains in the step
// taken c seconds after its activation.
float BurstTest::SpeedGainedAt(float c, float x)
{
    // A fresh clock: after a session of frames of another length the next physics step falls
    // short of the frame's end, and the burst's time would be read off by that remainder.
    GetTimeManager().ResetTime();
    for (int i = 0; i < 3; ++i)
        RunGameFrame(0.02);
    Contraption* run = Pair(Burst(), Vector3(x, 20.0F, 0.0F));
    auto* burst = At<BurstThrusterPart>(run, 0, 0);
    burst->fuseTime = 1.0F;
    burst->burnTime = 2.0F;
    burst->fadeTime = 0.5F;
    burst->BeginActivation();
    // The next step runs at the clock's time 0.02 s on.
    burst->fireTime = ZozezEngine::Time::get_time() + 0.02F - c;
    Frames(1, 0.02);
    return burst->get_Body()->get_velocity().y;
}

// A group's summary names the last switch part the search met and lists the expanding parts'
// own components, in visiting order; a group without them has neither.
TEST_F(BurstTest, AGroupKeepsItsLastSwitchAndItsExpandingPartsInVisitingOrder)
{
    Contraption* built = MakeContraption("switched");
    SwitchPart* first = Family<SwitchPart>(37, 2, {"on", "off"});
    SwitchPart* last = Family<SwitchPart>(37, 2, {"on", "off"});
    ExpandingPart* near = Expanding();
    ExpandingPart* far = Expanding();
    ContraptionPart* line[] = {first, near, Part(5), last, far};
    for (int32_t i = 0; i < 5; ++i)
    {
        built->PlacePart(i, 0, line[i], false);
        if (i > 0)
            built->RecordJoint(line[i - 1], line[i], nullptr);
    }
    ContraptionPart* loose = Part(5);
    built->PlacePart(9, 0, loose, false);
    built->RunSearchToEnd();
    ASSERT_EQ(2, built->get_Groups()->Count());
    const GroupInfo group = built->get_Groups()->Get(first->get_GroupIndex());
    EXPECT_TRUE(group.hasSwitch);
    EXPECT_EQ(last, group.switchPart) << "the last one met";
    EXPECT_EQ(last, built->GetGroupSwitch(near));
    ASSERT_EQ(2, group.expandingParts->Count());
    EXPECT_EQ(near, group.expandingParts->Get(0));
    EXPECT_EQ(far, group.expandingParts->Get(1));
    EXPECT_EQ(0, group.poweredWheels->Count());
    const GroupInfo alone = built->get_Groups()->Get(loose->get_GroupIndex());
    EXPECT_FALSE(alone.hasSwitch);
    EXPECT_EQ(nullptr, alone.switchPart);
    EXPECT_EQ(0, alone.expandingParts->Count());
}

TEST_F(BurstTest, TheBurstPushesFullyThroughItsBurnAndFadesOut)
{
    // Activated with a fuse of 1, a burn of 2 and a fade of 0.5: the push against the full one.
    const float full = SpeedGainedAt(2.0F, 0.0F);
    ASSERT_GT(full, 0.0F);
    const float cases[][2] = {{1.01F, 1.0F}, {2.5F, 1.0F}, {2.95F, 1.0F}, {3.0F, 1.0F},
                              {3.25F, 0.5F}, {3.5F, 0.0F}, {4.0F, 0.0F}};
    float x = 0.0F;
    for (const auto& c : cases)
        EXPECT_NEAR(c[1], SpeedGainedAt(c[0], x += 20.0F) / full, 1e-3F) << c[0];
}

TEST_F(BurstTest, TheBurstIsWeakenedOnlyAlongItsPushAboveTheLimit)
{
    Contraption* run = Pair(Burst(), Vector3(0.0F, 20.0F, 0.0F));
    auto* burst = At<BurstThrusterPart>(run, 0, 0);
    struct Case
    {
        Vector3 velocity;
        float force;
    };
    const Case cases[] = {
        {Vector3(0.0F, 5.0F, 0.0F), 5.0F},   // 1 above the limit of 4: half
        {Vector3(0.0F, 3.0F, 0.0F), 10.0F},  // below the limit
        {Vector3(0.0F, -9.0F, 0.0F), 10.0F}, // against the push
    };
    for (const Case& c : cases)
    {
        burst->get_Body()->set_velocity(c.velocity);
        EXPECT_NEAR(c.force, burst->LimitThrust(10.0F, Vector3::get_up()), 1e-4F) << c.velocity.y;
    }
}

TEST_F(BurstTest, ABurstThrusterBurnsOncePerRunAndEjectsItsLid)
{
    Contraption* run = Pair(Burst(), Vector3(0.0F, 20.0F, 0.0F));
    auto* burst = At<BurstThrusterPart>(run, 0, 0);
    ASSERT_NE(nullptr, burst->cap);
    // The shipped particle systems do not play on waking; these ones do, in the copy too.
    burst->fuseParticles->Stop();
    burst->flameParticles->Stop();
    EXPECT_EQ(1, AttachCount(run, 17, 0));
    EXPECT_FALSE(burst->IsEnabled());
    burst->Activate();
    EXPECT_TRUE(burst->burning);
    EXPECT_TRUE(burst->fuseParticles->get_isPlaying()) << "the fuse is lit";
    EXPECT_EQ(0, AttachCount(run, 17, 0));
    const float fired = burst->fireTime;
    burst->Activate();
    EXPECT_FLOAT_EQ(fired, burst->fireTime) << "a second activation does nothing";
    EXPECT_EQ(0, AttachCount(run, 17, 0));

    Frames(45, 0.02); // 0.9 s: still on the fuse
    EXPECT_NEAR(0.0F, burst->get_Body()->get_velocity().y, 0.01F);
    EXPECT_NE(nullptr, burst->cap->get_transform()->FindChild(Managed::NewString(PartNames::kBurstLid)));
    EXPECT_TRUE(burst->fuseParticles->get_isPlaying());
    EXPECT_FALSE(burst->flameParticles->get_isPlaying()) << "no flame on the fuse";
    Frames(10, 0.02);
    EXPECT_FALSE(burst->fuseParticles->get_isPlaying()) << "the fuse has burnt";
    EXPECT_TRUE(burst->flameParticles->get_isPlaying());
    const float early = burst->get_Body()->get_velocity().y;
    EXPECT_GT(early, 0.05F) << "pushing after ignition";
    GameObject* lid = nullptr;
    for (int32_t i = 0; i < run->get_transform()->get_childCount(); ++i)
        if (run->get_transform()->GetChild(i)->get_gameObject()->get_name() != nullptr &&
            Managed::ToUtf8(run->get_transform()->GetChild(i)->get_gameObject()->get_name()) == PartNames::kBurstLid)
            lid = run->get_transform()->GetChild(i)->get_gameObject();
    ASSERT_NE(nullptr, lid) << "the lid moved to the contraption";
    auto* piece = lid->GetComponent<EjectedPiece>();
    EXPECT_TRUE(piece->active);
    EXPECT_EQ(burst->get_transform()->get_right() * -20.0F, piece->velocity) << "thrown back along the right axis";
    EXPECT_FLOAT_EQ(200.0F, piece->spin);
    EXPECT_GT(piece->lifetime, 0.5F) << "launched with 0.75 s to live, at most 0.1 s ago";
    EXPECT_LT(piece->lifetime, 0.75F);

    Frames(110, 0.02); // 3.3 s after the activation
    EXPECT_TRUE(burst->IsEnabled());
    EXPECT_TRUE(burst->flameParticles->get_isPlaying()) << "through the fade";
    const float late = burst->get_Body()->get_velocity().y;
    EXPECT_GT(late, early);
    Frames(15, 0.02); // 3.6 s
    EXPECT_FALSE(burst->burning);
    EXPECT_FALSE(burst->IsEnabled());
    const float spent = burst->get_Body()->get_velocity().y;
    Frames(10, 0.02);
    EXPECT_LE(burst->get_Body()->get_velocity().y, spent) << "no push once spent (only drag)";
    EXPECT_FALSE(IsAlive(burst->fuseParticles)) << "both particle systems are destroyed when spent";
    EXPECT_FALSE(IsAlive(burst->flameParticles));
}

// The burst thruster's frame leaves out the part base's per-frame work: a surface's material
// left on its collider stays, where that work would put the part's own material back.
TEST_F(BurstTest, ABurstThrustersFrameLeavesASurfacesMaterialOnItsCollider)
{
    RunGameFrame(0.2); // the last surface contact (none) is long past
    GameObject* object = InactivePartObject({PartNames::kArmIndicators[0], PartNames::kArmIndicators[1],
                                             PartNames::kArmIndicators[2], PartNames::kArmIndicators[3]});
    ExpectItsFrameKeepsATouchedMaterial(object, [object] { object->AddComponent<BurstThrusterPart>()->partType = 17; });
}

// While the fuse burns the cap shakes about its rest within 0.1 units in its plane; the push
// waits for the fuse.
TEST_F(BurstTest, TheCapShakesWithinATenthOfAUnitWhileTheFuseBurns)
{
    Contraption* run = Pair(Burst(), Vector3(0.0F, 20.0F, 0.0F));
    auto* burst = At<BurstThrusterPart>(run, 0, 0);
    ZozezEngine::Transform* cap = burst->cap->get_transform();
    burst->Activate();
    float farthest = 0.0F;
    int moved = 0;
    for (int i = 0; i < 45; ++i) // 0.9 s of the 1 s fuse
    {
        Frames(1, 0.02);
        const Vector3 at = cap->get_localPosition();
        EXPECT_EQ(0.0F, at.z);
        farthest = std::max(farthest, at.get_magnitude());
        moved += at.get_magnitude() > 1e-4F ? 1 : 0;
    }
    EXPECT_LE(farthest, 0.1F + 1e-5F);
    EXPECT_GT(farthest, 0.03F) << "it shakes, not only trembles";
    EXPECT_GT(moved, 30);
}

// The activation sounds the fire clip on a new source under the part; a second activation,
// which does nothing, sounds nothing.
TEST_F(BurstTest, TheActivationSoundsTheFireClipOnceOnASourceUnderThePart)
{
    BurstThrusterPart* built = Burst();
    built->fireClip = MakeSilentClip("rocket fire", 1.0);
    Contraption* run = Pair(built, Vector3(0.0F, 20.0F, 0.0F));
    auto* burst = At<BurstThrusterPart>(run, 0, 0);
    const auto sources = [burst]
    {
        int count = 0;
        ZozezEngine::Transform* t = burst->get_transform();
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            if (auto* source = t->GetChild(i)->GetComponent<ZozezEngine::AudioSource>();
                IsAlive(source) && source->get_clip() == burst->fireClip && source->get_isPlaying())
                ++count;
        return count;
    };
    EXPECT_EQ(0, sources());
    burst->Activate();
    EXPECT_EQ(1, sources());
    burst->Activate();
    EXPECT_EQ(1, sources());
}

// The flame effect under the thruster is switched on when the fuse has burnt and off again
// when the fade ends, whether the activation starts the flame sequence or a script starts it
// by its name.
TEST_F(BurstTest, TheFlameEffectBurnsFromIgnitionToTheEndOfTheFade)
{
    float x = 0.0F;
    for (const bool byName : {false, true})
    {
        SCOPED_TRACE(byName ? "started by name" : "activated");
        BurstThrusterPart* built = Burst();
        AddChild(built->get_transform(), "flame effect")->AddComponent<MeshEffect>();
        Contraption* run = Pair(built, Vector3(x += 20.0F, 20.0F, 0.0F));
        auto* burst = At<BurstThrusterPart>(run, 0, 0);
        if (byName)
            burst->StartCoroutine(Managed::NewString("FlameSequence"));
        else
            burst->Activate();
        MeshEffect* effect = burst->flameEffect;
        ASSERT_TRUE(IsAlive(effect)) << "the copy's own effect";
        EXPECT_EQ(burst->get_transform(), effect->get_transform()->get_parent());
        struct Step
        {
            int frames;
            bool on;
        };
        // Times after the start: 0.9 s (fuse), 1.1 s, 3.3 s (fading), 3.6 s (spent).
        const Step steps[] = {{45, false}, {10, true}, {110, true}, {15, false}};
        int elapsed = 0;
        for (const Step& step : steps)
        {
            Frames(step.frames, 0.02);
            elapsed += step.frames;
            EXPECT_EQ(step.on, effect->get_Enabled()) << elapsed * 0.02 << " s after the start";
        }
    }
}

// A run starts the panel in the pose of the part's state: open, at the open pose and rest
// scale with a fresh stroke; closed, at the closed pose with its scale and stroke as they were.
TEST_F(BurstTest, ARunStartsTheExpandingPanelInThePoseOfItsState)
{
    float x = 0.0F;
    for (bool open : {true, false})
    {
        SCOPED_TRACE(open);
        ExpandingPart* built = Expanding();
        built->open = open;
        built->strokeTime = 0.1F;
        ZozezEngine::Transform* moved = built->panel->get_transform();
        moved->set_localPosition(Vector3(0.3F, 0.7F, 0.0F));
        moved->set_localScale(Vector3(2.0F, 3.0F, 1.0F));
        auto* part = At<ExpandingPart>(Pair(built, Vector3(x += 10.0F, 20.0F, 0.0F)), 0, 0);
        ZozezEngine::Transform* panel = part->panel->get_transform();
        EXPECT_NEAR(0.0F, panel->get_localPosition().x, 1e-5F);
        EXPECT_NEAR(open ? 0.25F : -0.05F, panel->get_localPosition().y, 1e-5F);
        EXPECT_NEAR(open ? 1.0F : 2.0F, panel->get_localScale().x, 1e-5F);
        EXPECT_NEAR(open ? 1.0F : 3.0F, panel->get_localScale().y, 1e-5F);
        EXPECT_FLOAT_EQ(open ? 0.0F : 0.1F, part->strokeTime);
    }
}

// The burst thruster acts along its rotation (diagonals as their code minus 4) and counts its
// control under that facing at the run start; the expanding part acts a quarter turn on.
TEST_F(BurstTest, EachPartsFacingFollowsItsRotation)
{
    const int32_t cases[][3] = {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {3, 3, 0}, {5, 1, 2}, {7, 3, 0}};
    for (const auto& [rotation, burstFacing, expandingFacing] : cases)
    {
        SCOPED_TRACE(rotation);
        BurstThrusterPart* burst = Burst();
        ExpandingPart* expanding = Expanding();
        burst->rotation = rotation;
        expanding->rotation = rotation;
        EXPECT_EQ(burstFacing, static_cast<ContraptionPart*>(burst)->GetFacing());
        EXPECT_EQ(expandingFacing, static_cast<ContraptionPart*>(expanding)->GetFacing());
    }
    BurstThrusterPart* turned = Burst();
    turned->rotation = 2;
    Contraption* run = Pair(turned, Vector3(0.0F, 20.0F, 0.0F));
    EXPECT_EQ(1, AttachCount(run, 17, 2));
    EXPECT_EQ(0, AttachCount(run, 17, 0));
}

// Switched on, the part strokes without pause: with a group power factor of 1 each stroke
// ends in the first step past 1/7 s, the down stroke leaving the panel squashed at its closed
// pose and the up stroke bringing it back to the open pose and the run's wider rest scale.
TEST_F(BurstTest, AnExpandingPartStrokesWithoutPauseBetweenItsClosedAndOpenPoses)
{
    Contraption* run = Pair(Expanding(), Vector3(0.0F, 20.0F, 0.0F));
    auto* part = At<ExpandingPart>(run, 0, 0);
    PowerGroup(part, 1.0F, 1.0F, true);
    ZozezEngine::Transform* panel = part->panel->get_transform();
    part->Activate();
    ASSERT_TRUE(part->IsEnabled());
    struct Stroke
    {
        bool openAfter;
        float scaleX, scaleY, y;
    };
    const Stroke strokes[] = {{false, 0.4F, 2.0F, -0.05F - 0.45F}, {true, 1.1F, 1.0F, 0.25F}, {false, 0.4F, 2.0F, -0.5F}};
    for (const Stroke& stroke : strokes)
    {
        SCOPED_TRACE(stroke.openAfter ? "up stroke" : "down stroke");
        Frames(7, 0.02);
        EXPECT_NE(stroke.openAfter, part->open) << "0.14 s: still in the stroke";
        Frames(1, 0.02);
        EXPECT_EQ(stroke.openAfter, part->open);
        EXPECT_FLOAT_EQ(0.0F, part->strokeTime);
        EXPECT_NEAR(stroke.scaleX, panel->get_localScale().x, 1e-4F);
        EXPECT_NEAR(stroke.scaleY, panel->get_localScale().y, 1e-4F);
        EXPECT_NEAR(stroke.y, panel->get_localPosition().y, 1e-3F);
        EXPECT_TRUE(part->expanding) << "the next stroke follows by itself";
    }
}

// Switching an expanding part on or off updates its group's power: the group's powered parts
// run exactly while it pumps.
TEST_F(BurstTest, AnExpandingPartSwitchesThePoweredPartsOfItsGroupWithIt)
{
    Contraption* built = MakeContraption("pump");
    built->PlacePart(0, 1, Part(10), false);
    built->PlacePart(0, 0, Expanding(), false);
    auto* engine = MakePart<SwitchablePart>(16);
    engine->power = 1.0F;
    built->PlacePart(1, 1, engine, false);
    Contraption* run = Run(built);
    for (ContraptionPart* p : *run->get_Parts())
        p->get_Body()->set_useGravity(false);
    auto* part = At<ExpandingPart>(run, 0, 0);
    auto* copy = At<SwitchablePart>(run, 1, 1);
    ASSERT_EQ(part->groupIndex, copy->groupIndex);
    ASSERT_TRUE(part->canExpand);
    EXPECT_FALSE(copy->on);
    part->Activate();
    EXPECT_TRUE(part->expanding);
    EXPECT_TRUE(copy->on);
    part->Activate();
    EXPECT_FALSE(part->expanding);
    EXPECT_FALSE(copy->on);
}

TEST_F(BurstTest, TheLookTurnsFromUnlitToGlowingOnTheFuseAndTheGlowDiesAfterIgnition)
{
    Contraption* run = Pair(BurstWithLooks(), Vector3(0.0F, 20.0F, 0.0F));
    auto* burst = At<BurstThrusterPart>(run, 0, 0);
    const auto level = [](ZozezEngine::Renderer* renderer) { return renderer->get_material()->get_color().a; };
    Frames(5, 0.02);
    EXPECT_FLOAT_EQ(0.0F, level(burst->glowRenderer)) << "no glow while waiting";
    burst->Activate();
    // Seconds after the activation, and the unlit and glowing levels then.
    const float cases[][3] = {{0.5F, 0.5F, 0.5F}, {0.9F, 0.1F, 0.9F}, {1.5F, 0.0F, 0.5F}, {2.2F, 0.0F, 0.0F}};
    float elapsed = 0.0F;
    for (const auto& c : cases)
    {
        Frames(static_cast<int>(std::lround((c[0] - elapsed) / 0.02F)), 0.02);
        elapsed = c[0];
        EXPECT_NEAR(c[1], level(burst->unlitRenderer), 0.03F) << c[0];
        EXPECT_NEAR(c[2], level(burst->glowRenderer), 0.03F) << c[0];
    }
}

TEST_F(BurstTest, ABurstThrusterWithoutItsParticleSystemsRaises)
{
    const std::string missing = "System.NullReferenceException: ";
    Contraption* run = Pair(Burst(), Vector3(0.0F, 20.0F, 0.0F));
    auto* burst = At<BurstThrusterPart>(run, 0, 0);
    ZozezEngine::Object::DestroyImmediate(burst->fuseParticles->get_gameObject());
    EXPECT_EQ(0u, RaisedBy([&] { burst->BeginActivation(); }).rfind(missing, 0)) << "no fuse to light";
    EXPECT_TRUE(burst->burning) << "raised after the burn began";
    EXPECT_FALSE(burst->fired);

    run = Pair(Burst(), Vector3(20.0F, 20.0F, 0.0F));
    burst = At<BurstThrusterPart>(run, 0, 0);
    burst->BeginActivation();
    ZozezEngine::Object::DestroyImmediate(burst->flameParticles->get_gameObject());
    burst->fireTime -= 1.5F; // burning
    EXPECT_EQ(0u, RaisedBy([&] { burst->FixedUpdate(); }).rfind(missing, 0)) << "no flame to play";
}

TEST_F(BurstTest, TheArmIndicatorsShowTheJoinedSidesTurnedWithThePart)
{
    // A frame to the right of the thruster: the side it lights follows the rotation; alone,
    // only the fourth indicator shows. Hidden indicators' boxes turn into triggers.
    struct Case
    {
        int32_t rotation;
        bool neighbour;
        int32_t shown;
    };
    for (const Case& c :
         {Case{0, true, 1}, Case{1, true, 3}, Case{2, true, 0}, Case{3, true, 2}, Case{0, false, 3}, Case{2, false, 3}})
    {
        BurstThrusterPart* burst = Burst();
        for (int32_t i = 0; i < 4; ++i)
            (*burst->armIndicators)[i]->AddComponent<ZozezEngine::BoxCollider>();
        Contraption* built = MakeContraption("indicators");
        built->PlacePart(0, 0, burst, false);
        if (c.neighbour)
            built->PlacePart(1, 0, Part(5), false);
        burst->rotation = c.rotation;
        burst->OrientationHook();
        for (int32_t i = 0; i < 4; ++i)
        {
            GameObject* indicator = (*burst->armIndicators)[i];
            EXPECT_EQ(i == c.shown, indicator->get_activeSelf()) << c.rotation << " " << c.neighbour << " " << i;
            EXPECT_EQ(i != c.shown, indicator->GetComponent<ZozezEngine::BoxCollider>()->get_isTrigger());
        }
    }
}

TEST_F(BurstTest, TheExpandingPartsStrokesFollowItsGroupsPower)
{
    struct Case
    {
        float power, weight;
        bool groupPower;
        bool canExpand;
        float stroke, force;
    };
    const Case cases[] = {
        {1.0F, 1.0F, true, true, 1.0F / 7.0F, 20.0F},  // power factor 1
        {1.0F, 1.0F, false, true, 1.0F / 7.0F, 10.0F}, // no powered part: half the force, same strokes
        // power / weight 10: factor 10^0.585, which is above 1 and so taken to the 0.75th:
        // p = 2.7463
        {20.0F, 2.0F, true, true, 0.0520178F, 54.92626F},
        {0.0F, 1.0F, true, false, 0.0F, 0.0F}, // factor 0
    };
    Contraption* run = Pair(Expanding(), Vector3(0.0F, 20.0F, 0.0F));
    auto* part = At<ExpandingPart>(run, 0, 0);
    for (const Case& c : cases)
    {
        PowerGroup(part, c.power, c.weight, c.groupPower);
        EXPECT_EQ(c.canExpand, part->canExpand) << c.power;
        if (c.canExpand)
        {
            EXPECT_NEAR(c.stroke, part->strokeDuration, 1e-6F) << c.power;
        }
        EXPECT_NEAR(c.force, part->expandForce, 1e-3F) << c.power;
    }
}

// The open part's air brake against its motion through the air along its up axis: the square
// of that speed, at most 60. The part rests in a wind of the opposite speed (the same motion
// through the air); the brake is read as the speed it gives in one step against that of 30.
TEST_F(BurstTest, TheAirBrakeGrowsWithTheSquareOfTheSpeedUpToSixty)
{
    auto gained = [&](float upSpeed, float x, bool open = true)
    {
        Contraption* run = Pair(Expanding(), Vector3(x, 20.0F, 0.0F));
        auto* part = At<ExpandingPart>(run, 0, 0);
        part->open = open;
        part->set_StoredVector(part->get_transform()->get_up() * -upSpeed);
        Frames(1, 0.02);
        return Vector3::Dot(part->get_Body()->get_velocity(), part->get_transform()->get_up());
    };
    const float thirty = gained(std::sqrt(30.0F), 0.0F);
    ASSERT_LT(thirty, 0.0F) << "against the motion";
    const float cases[][2] = {{std::sqrt(61.0F), 2.0F},
                              {std::sqrt(55.0F), 55.0F / 30.0F},
                              {-std::sqrt(200.0F), -2.0F},
                              {std::sqrt(15.0F), 0.5F}};
    float x = 0.0F;
    for (const auto& c : cases)
        EXPECT_NEAR(c[1], gained(c[0], x += 20.0F) / thirty, 1e-3F) << c[0];
    EXPECT_NEAR(0.0F, gained(std::sqrt(30.0F), x += 20.0F, false), 1e-5F) << "no brake while closed";
}

// Sideways through the air the open part brakes with half the square of that speed, against
// the motion either way and at most 60, as the speed it gives a lone part in one step against
// that of the brake of 30 along its up axis. The wind is read once: the next step has none.
TEST_F(BurstTest, TheSideAirBrakeIsHalfTheSquareOfTheSpeedUpToSixty)
{
    auto gained = [&](Vector3 axis, float speed, float x)
    {
        Contraption* built = MakeContraption("lone");
        built->get_transform()->set_position(Vector3(x, 20.0F, 0.0F));
        built->PlacePart(0, 0, Expanding(), false);
        Contraption* run = Run(built);
        auto* part = At<ExpandingPart>(run, 0, 0);
        part->get_Body()->set_useGravity(false);
        const Vector3 along = part->get_transform()->TransformDirection(axis);
        part->set_StoredVector(along * -speed);
        Frames(1, 0.02);
        EXPECT_EQ(Vector3(), part->get_StoredVector()) << "the wind is cleared once read";
        return Vector3::Dot(part->get_Body()->get_velocity(), along);
    };
    const float thirty = gained(Vector3::get_up(), std::sqrt(30.0F), 0.0F);
    ASSERT_LT(thirty, 0.0F) << "against the motion";
    const float cases[][2] = {{std::sqrt(30.0F), 0.5F},
                              {-std::sqrt(30.0F), -0.5F},
                              {std::sqrt(100.0F), 50.0F / 30.0F},
                              {std::sqrt(200.0F), 2.0F},
                              {-std::sqrt(200.0F), -2.0F}};
    float x = 0.0F;
    for (const auto& c : cases)
        EXPECT_NEAR(c[1], gained(Vector3::get_right(), c[0], x += 20.0F) / thirty, 1e-3F) << c[0];
}

TEST_F(BurstTest, AnExpandingPartPumpsWhileOnAndActivationDoesNothingWithoutPower)
{
    Contraption* run = Pair(Expanding(), Vector3(0.0F, 20.0F, 0.0F));
    auto* part = At<ExpandingPart>(run, 0, 0);
    ContraptionPart* central = run->get_CentralPart();
    PowerGroup(part, 1.0F, 1.0F, true);
    part->Activate();
    EXPECT_TRUE(part->IsEnabled());
    const Vector3 start = part->get_transform()->get_position();
    const float centralStart = central->get_transform()->get_position().y;
    float lowestPanel = 1.0F;
    for (int i = 0; i < 25; ++i) // 0.5 s: several strokes of 1/7 s
    {
        Frames(1, 0.02);
        lowestPanel = std::min(lowestPanel, part->panel->get_transform()->get_localPosition().y);
    }
    EXPECT_LT(lowestPanel, 0.0F) << "the panel is squashed on the down strokes";
    EXPECT_GT(part->get_transform()->get_position().y, start.y + 0.05F) << "pushed up along its up axis";
    EXPECT_GT(central->get_transform()->get_position().y, centralStart + 0.05F);
    part->Activate();
    EXPECT_FALSE(part->IsEnabled());

    PowerGroup(part, 0.0F, 1.0F, true);
    part->Activate();
    EXPECT_FALSE(part->IsEnabled()) << "no group power: activation does nothing";
}
// The shipped rocket sounds its activation (its fire clip is one of the part sounds' clips)
// and has the two looks its crossfade needs, renderers on its own children.
TEST(ShippedRocketTest, TheRocketHasItsFireClipAndItsUnlitAndGlowingLooks)
{
    using ScreenTests::ReadShippedJson;
    const auto find = [](const JsonKit::Value& file, const std::string& id) -> const JsonKit::Value*
    {
        for (const JsonKit::Value& object : file.Find("objects")->items)
            if (const JsonKit::Value* own = object.Find("id"); own != nullptr && own->text == id)
                return &object;
        return nullptr;
    };
    const JsonKit::Value families = ReadShippedJson("assets/parts/FamilyParts.json");
    const JsonKit::Value* rocket = find(families, "RocketPrefab");
    ASSERT_NE(nullptr, rocket);
    std::string clip;
    for (const JsonKit::Value& component : rocket->Find("components")->items)
        if (const JsonKit::Value* fields = component.Find("fields"))
            if (const JsonKit::Value* fire = fields->Find("fireClip"))
                clip = fire->text;
    ASSERT_FALSE(clip.empty()) << "the rocket names its fire clip";
    for (const char* look : {"unlitRenderer", "glowRenderer"})
    {
        std::string id;
        for (const JsonKit::Value& component : rocket->Find("components")->items)
            if (const JsonKit::Value* fields = component.Find("fields"))
                if (const JsonKit::Value* named = fields->Find(look))
                    id = named->text;
        ASSERT_FALSE(id.empty()) << look;
        std::string kind;
        for (const JsonKit::Value& child : rocket->Find("children")->items)
            for (const JsonKit::Value& component : child.Find("components")->items)
                if (const JsonKit::Value* own = component.Find("id"); own != nullptr && own->text == id)
                    kind = component.Find("class")->text;
        EXPECT_EQ("MeshRenderer", kind) << look;
    }
    // The fuse shakes the cap about its object's origin, so the cap rests at the part's origin
    // and its mesh carries it out to the tip.
    for (const JsonKit::Value& child : rocket->Find("children")->items)
    {
        if (child.Find("fields")->Find("m_Name")->text != "Cap")
            continue;
        const JsonKit::Value* fields = child.Find("components")->items[0].Find("fields");
        const JsonKit::Value* position = fields != nullptr ? fields->Find("m_LocalPosition") : nullptr;
        if (position != nullptr)
        {
            for (const JsonKit::Value& v : position->items)
                EXPECT_EQ(0.0, v.Is(JsonKit::Kind::Int) ? v.integer : v.number) << "the cap's rest position";
        }
    }
    const JsonKit::Value* capMesh = find(ReadShippedJson("assets/parts/PartLooks.json"), "Look_rocket_cap");
    ASSERT_NE(nullptr, capMesh);
    const JsonKit::Value* pivot = capMesh->Find("fields")->Find("sprite mesh")->Find("pivot");
    ASSERT_NE(nullptr, pivot) << "the cap's mesh is drawn at the tip";
    EXPECT_LT(pivot->items[1].Is(JsonKit::Kind::Int) ? pivot->items[1].integer : pivot->items[1].number, -20.0);
    const JsonKit::Value sounds = ReadShippedJson("assets/parts/PartSounds.json");
    const JsonKit::Value* sound = find(sounds, clip);
    ASSERT_NE(nullptr, sound) << clip;
    EXPECT_EQ("AudioClip", sound->Find("class")->text);
}
} // namespace BurstTests
