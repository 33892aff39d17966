// The mood character: its moods decay by the frame rate and follow the part table's entries
// of placed and removed parts (joy without fright for a liked part, the fright face for a
// feared one while fear runs high); it watches a nearby target for at most 8 s, its look
// easing fast towards a target and slowly in an idle glance; its effort squashes its body
// until it is let go; in a run it reports being stuck once and ends the run when it leaves
// the level's bounds unless told not to; its own body set-up, and the falling face once its
// group has been off the ground for a while; its activation switches the engines of its
// group together.

#include "tests/game/FieldOf.h"
#include "tests/game/core/parts/PartTestSupport.h"
#include "tests/managed/engine/RaisedBy.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Physics/Rigidbody.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameData.h"
#include "game/core/parts/MoodCharacterPart.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PrefabCatalog.h"
#include "game/core/parts/ShakingPart.h"
#include "game/core/parts/TouchDragProp.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/levels/LevelBounds.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <string>

namespace MoodCharacterTests
{
using ZozezEngine::GameObject;
using ZozezEngine::Vector3;

class MoodCharacterTest : public PartFamilyTest
{
protected:
    // A mood character with Body/Face/Pupil, the eyes on Face and a face animator.
    MoodCharacterPart* Mood()
    {
        GameObject* object = InactivePartObject({PartNames::kMoodBody});
        GameObject* face = AddChild(object->get_transform()->FindChild(Managed::NewString(PartNames::kMoodBody)),
                                    PartNames::kCharacterFace);
        auto* eyes = face->AddComponent<TouchDragProp>();
        auto* pupilLayer = Managed::New<LookLayer>();
        pupilLayer->Ctor();
        pupilLayer->target = AddChild(face->get_transform(), PartNames::kCharacterPupil);
        eyes->layers->Add(pupilLayer);
        auto* catalog = face->AddComponent<PrefabCatalog>();
        for (const char* name : PartNames::kMoodFaces)
        {
            CatalogEntry* entry = CatalogEntry::New(name);
            entry->frames->Add(CatalogFrame::New(0.0F, nullptr));
            catalog->entries->Add(entry);
        }
        auto* part = object->AddComponent<MoodCharacterPart>();
        part->partType = 42;
        part->connectionKind = 1;
        part->lowSpeed = 2.0F;
        part->highSpeed = 6.0F;
        part->fallThreshold = 5.0F;
        for (auto* field : {&part->impactParticles, &part->effortParticles, &part->sweatParticles})
            *field = AddChild(object->get_transform(), "particles")->AddComponent<ZozezEngine::ParticleSystem>();
        object->SetActive(true);
        for (ZozezEngine::ParticleSystem* particles :
             {part->impactParticles, part->effortParticles, part->sweatParticles})
            particles->Stop();
        return part;
    }
    // A level manager with its set-up, woken with it; the parts find it themselves.
    LevelManager* Level()
    {
        GameObject* levelObject = Make("level");
        levelObject->SetActive(false);
        auto* level = levelObject->AddComponent<LevelManager>();
        level->levelSetup = Make("setup")->AddComponent<LevelSetup>();
        levelObject->SetActive(true);
        GameBehaviour::levelManager = nullptr;
        return level;
    }
    // A part prefab of the type in the game data, with its part-table values.
    void TableEntry(int32_t type, float joy, float fear)
    {
        GameObject* prefab = Make("prefab");
        prefab->AddComponent<ContraptionPart>()->partType = type;
        m_Data->partPrefabs->Add(prefab);
        auto* entry = Managed::New<PartTableEntry>();
        entry->valueA = joy;
        entry->valueB = fear;
        if (m_Data->partTable == nullptr)
            m_Data->partTable = GameData::PartTable::New();
        m_Data->partTable->Add(prefab, entry);
    }
};

TEST_F(MoodCharacterTest, MoodsDecayByFrameTime)
{
    struct DecayCase
    {
        int frames;
        double seconds;
        float joy, fear;
        const char* what;
    };
    m_Flow->state = 10; // the moods change in the build pause state
    MoodCharacterPart* mood = Mood();
    // Joy at 0.997 and fear at 0.999 a 1/60 s frame, from 100; a long frame (below the
    // engine's longest step) decays as much as its 1/60 s frames would.
    const DecayCase cases[] = {
        {60, 1.0 / 60.0, 83.5F, 94.2F, "one second at 60 frames per second"},
        {1, 0.25, 95.59F, 98.51F, "one frame of 15 frames' time"},
    };
    for (const DecayCase& c : cases)
    {
        mood->joyLevel = mood->fearLevel = 100.0F;
        Frames(c.frames, c.seconds);
        EXPECT_NEAR(c.joy, mood->joyLevel, 0.05F) << c.what;
        EXPECT_NEAR(c.fear, mood->fearLevel, 0.05F) << c.what;
    }
}

TEST_F(MoodCharacterTest, FacesFollowTheSpeedBandsAndHoldASecond)
{
    struct SpeedCase
    {
        Vector3 velocity;
        int32_t face;
    };
    // Low 2, high 6: the speed counts |v| + 0.3 |v.y| against low, their middle and high.
    const SpeedCase cases[] = {
        {Vector3(1.0F, 0.0F, 0.0F), MoodCharacterPart::kFaceNeutral},
        {Vector3(3.0F, 0.0F, 0.0F), MoodCharacterPart::kFaceModerate},
        {Vector3(0.0F, 3.2F, 0.0F), MoodCharacterPart::kFaceFairlyFast}, // 3.2 + 0.96
        {Vector3(4.5F, 0.0F, 0.0F), MoodCharacterPart::kFaceFairlyFast},
        {Vector3(7.0F, 0.0F, 0.0F), MoodCharacterPart::kFaceFast},
    };
    MoodCharacterPart* mood = Mood();
    mood->PrepareBody();
    mood->get_Body()->set_useGravity(false);
    for (const SpeedCase& c : cases)
    {
        mood->faceTime = -100.0F;
        mood->get_Body()->set_velocity(c.velocity);
        EXPECT_EQ(c.face, mood->FaceBySpeed()) << c.velocity.x << " " << c.velocity.y;
    }
    mood->SetFace(MoodCharacterPart::kFaceHappy);
    EXPECT_EQ(MoodCharacterPart::kFaceHappy, mood->FaceBySpeed()) << "kept within a second of the change";
}

// Its own body: its mass, z and the x and y turns frozen, light drag, continuous collisions
// and interpolation; gravity as the component has it.
TEST_F(MoodCharacterTest, ItsBodyIsSetUpByItsOwnRules)
{
    MoodCharacterPart* mood = Mood();
    mood->mass = 1.7F;
    mood->get_gameObject()->AddComponent<ZozezEngine::Rigidbody>()->set_useGravity(false);
    mood->PrepareBody();
    ASSERT_EQ(mood->get_gameObject()->GetComponent<ZozezEngine::Rigidbody>(), mood->get_Body()) << "the body it has";
    const auto* body = static_cast<::Rigidbody*>(::Object::IDToPointer(mood->get_Body()->GetInstanceID()));
    EXPECT_EQ(56, body->GetConstraints());
    EXPECT_FLOAT_EQ(1.7F, body->GetMass());
    EXPECT_FLOAT_EQ(0.2F, body->GetDrag());
    EXPECT_FLOAT_EQ(0.05F, body->GetAngularDrag());
    EXPECT_EQ(static_cast<int32_t>(ZozezEngine::CollisionDetectionMode::Continuous), body->GetCollisionDetectionMode());
    EXPECT_EQ(1, static_cast<int32_t>(body->GetInterpolation())) << "interpolated";
    EXPECT_FALSE(body->GetUseGravity()) << "gravity left as it was";
}

// In the air for more than 0.25 s since its group last touched the ground, a fall faster than
// the threshold shows the falling face whatever the speed band; just after a ground contact,
// or falling slower, the speed band rules.
TEST_F(MoodCharacterTest, AFallLongAfterTheGroundShowsTheFallingFace)
{
    Contraption* built = MakeContraption("falling");
    built->get_transform()->set_position(Vector3(0.0F, 40.0F, 0.0F));
    built->PlacePart(0, 0, Part(10), false);
    built->PlacePart(1, 0, Mood(), false);
    Contraption* run = Run(built);
    auto* mood = At<MoodCharacterPart>(run, 1, 0);
    ASSERT_NE(nullptr, mood);
    Frames(2, 0.02);
    ZozezEngine::Rigidbody* body = mood->get_Body();
    const auto faceAt = [&](float fall)
    {
        mood->faceTime = -100.0F;
        body->set_velocity(Vector3(0.0F, -fall, 0.0F));
        return mood->FaceBySpeed();
    };
    run->RecordGroundContact(mood);
    EXPECT_EQ(MoodCharacterPart::kFaceFast, faceAt(6.0F)) << "just left the ground";
    Frames(15, 0.02);
    EXPECT_EQ(MoodCharacterPart::kFaceFalling, faceAt(6.0F)) << "0.3 s in the air";
    EXPECT_EQ(MoodCharacterPart::kFaceFairlyFast, faceAt(4.0F)) << "slower than the fall threshold of 5";
}

TEST_F(MoodCharacterTest, PlacedAndRemovedPartsMoveTheMoodsByThePartTable)
{
    TableEntry(5, 10.0F, 0.0F);
    TableEntry(16, 0.0F, 10.0F);
    m_Flow->state = 10; // the moods change in the build pause state
    MoodCharacterPart* mood = Mood();
    mood->attention = 10.0F;
    mood->fearLevel = 100.0F;
    mood->faceTime = -100.0F;
    const Vector3 near = mood->get_transform()->get_position() + Vector3(1.0F, 1.0F, 0.0F);

    EventDispatcher<BuildPartEventA>::Send(BuildPartEventA(5, near));
    Frames(1, 1.0 / 60.0);
    EXPECT_TRUE(mood->watching) << "it looks at the placed part";
    EXPECT_NEAR(10.0F, mood->joyLevel, 1e-4F) << "joy rises by the liked part's value";
    EXPECT_GT(mood->fearLevel, 99.0F);
    EXPECT_NE(MoodCharacterPart::kFaceFast, mood->currentFace) << "a part without fear never frightens";

    mood->faceTime = -100.0F;
    EventDispatcher<BuildPartEventA>::Send(BuildPartEventA(16, near));
    Frames(1, 1.0 / 60.0);
    EXPECT_FLOAT_EQ(100.0F, mood->fearLevel) << "clamped to 100";
    EXPECT_EQ(MoodCharacterPart::kFaceFast, mood->currentFace) << "fear of 100 always shows the fright face";
    EXPECT_TRUE(mood->faceLocked);

    EventDispatcher<BuildPartEventB>::Send(BuildPartEventB(5, near));
    Frames(1, 1.0 / 60.0);
    EXPECT_NEAR(0.0F, mood->joyLevel, 0.05F) << "removing the part takes its joy back";
    EventDispatcher<BuildPartEventB>::Send(BuildPartEventB(77, near));
    Frames(1, 1.0 / 60.0);
    EXPECT_GE(mood->joyLevel, 0.0F) << "a part without an entry changes nothing";

    m_Flow->state = GameFlow::kStateLevel; // no level manager: not building
    mood->chatterArmed = true;
    Frames(1, 1.0 / 60.0);
    EXPECT_FALSE(mood->chatterArmed) << "outside building the chatter stops";
}

// A target within its attention (measured in x and y only) catches the character's eye; it
// watches for at most 8 s, then pulls the hurt face's animation, blinks soon after and does
// not watch again at once. A target beyond its attention is not watched.
TEST_F(MoodCharacterTest, ItWatchesATargetForAtMostEightSecondsAndThenLooksAway)
{
    m_Flow->state = 10; // the build pause: the look and the moods run
    MoodCharacterPart* mood = Mood();
    mood->attention = 3.0F;
    const Vector3 at = mood->get_transform()->get_position();
    const auto showTarget = [&](Vector3 target, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            EventDispatcher<BuildAreaEvent>::Send(BuildAreaEvent(0, target));
            Frames(1, 0.1);
        }
    };
    showTarget(at + Vector3(3.5F, 0.0F, 0.0F), 3);
    EXPECT_FALSE(mood->watching) << "beyond its attention";

    showTarget(at + Vector3(2.0F, 2.0F, 50.0F), 1);
    ASSERT_TRUE(mood->watching) << "within its attention in x and y, whatever the depth";
    EXPECT_NEAR(1.0F, mood->lookDir.get_magnitude(), 1e-4F) << "looking along the target's direction";
    EXPECT_NEAR(mood->lookDir.x, mood->lookDir.y, 1e-4F);
    mood->faceAnimator->FindByName(Managed::NewString(MoodCharacterPart::FaceName(MoodCharacterPart::kFaceNeutral)));
    showTarget(at + Vector3(2.0F, 2.0F, 0.0F), 78);
    EXPECT_TRUE(mood->watching) << "7.9 s";
    mood->blinkTimer = 100.0F;
    showTarget(at + Vector3(2.0F, 2.0F, 0.0F), 2);
    EXPECT_FALSE(mood->watching) << "past 8 s";
    EXPECT_EQ(MoodCharacterPart::FaceName(MoodCharacterPart::kFaceHurt),
              Managed::ToUtf8(mood->faceAnimator->get_Current()->name));
    EXPECT_NEAR(0.1F, mood->blinkTimer, 1e-4F) << "a blink 0.2 s after";
    showTarget(at + Vector3(2.0F, 2.0F, 0.0F), 5);
    EXPECT_FALSE(mood->watching) << "tired of it for now";

    // The pupil and the eyes come with the prefab: a look at a target without the pupil, and
    // a frame without the eyes, raise.
    const std::string missing = "System.NullReferenceException";
    mood->pupil = nullptr;
    mood->lookTargetSet = true;
    EXPECT_EQ(0u, RaisedBy([&] { mood->UpdateLook(); }).rfind(missing, 0));
    mood->pupil = mood->eyes->get_transform()->FindChild(Managed::NewString(PartNames::kCharacterPupil));
    mood->lookTargetSet = false;
    mood->eyes = nullptr;
    EXPECT_EQ(0u, RaisedBy([&] { mood->Update(); }).rfind(missing, 0));
}

// The look eases: towards a watched target at eight times the frame's share, the pupil drifts
// towards the eye's edge on the target's side until it is close; an idle glance picks a new
// direction no longer than 1 every 2 to 4 s, eased towards at twice the share, and leaves the
// pupil alone. The eyes get the eased look with a noise jitter of at most 0.1.
TEST_F(MoodCharacterTest, TheLookEasesFastTowardsATargetAndSlowlyInAGlance)
{
    m_Flow->state = 10; // the build pause: the look runs
    MoodCharacterPart* mood = Mood();
    Frames(1, 0.1); // the frame time the look steps read
    mood->attention = 3.0F;
    mood->watchTime = 0.0F;
    mood->watching = false;
    mood->placedTime = -100.0F;
    mood->eyeLook = ZozezEngine::Vector2(0.0F, 0.0F);
    mood->pupil->set_localPosition(Vector3(0.0F, 0.0F, 0.0F));
    const Vector3 at = mood->get_transform()->get_position();

    mood->lookTargetSet = true;
    mood->lookTarget = at + Vector3(2.0F, 0.0F, 0.0F);
    mood->UpdateLook();
    ASSERT_TRUE(mood->watching);
    EXPECT_NEAR(1.0F, mood->lookDir.x, 1e-5F) << "the direction, cut to length 1";
    EXPECT_NEAR(0.8F, mood->eyeLook.x, 1e-5F) << "8 x 0.1 of the way";
    EXPECT_NEAR(0.035F * 0.4F, mood->pupil->get_localPosition().x, 1e-6F) << "4 x 0.1 of the way to 0.035";
    mood->pupil->set_localPosition(Vector3(0.03F, 0.0F, 0.0F));
    mood->lookTargetSet = true;
    mood->UpdateLook();
    EXPECT_NEAR(0.8F + 0.2F * 0.8F, mood->eyeLook.x, 1e-5F);
    EXPECT_FLOAT_EQ(0.03F, mood->pupil->get_localPosition().x) << "within 0.0105 it stays";

    // No target: a glance once the next look time has come, then none until the next one.
    mood->nextLookTime = 0.0F;
    mood->lookTargetSet = false;
    const float now = ZozezEngine::Time::get_time();
    ZozezEngine::Vector2 eased = mood->eyeLook;
    mood->UpdateLook();
    EXPECT_FALSE(mood->watching);
    EXPECT_GE(mood->nextLookTime, now + 2.0F);
    EXPECT_LE(mood->nextLookTime, now + 4.0F);
    const ZozezEngine::Vector2 glance = mood->lookDir;
    EXPECT_LE(glance.get_magnitude(), 1.0F + 1e-5F);
    EXPECT_NEAR(eased.x + (glance.x - eased.x) * 0.2F, mood->eyeLook.x, 1e-5F) << "2 x 0.1 of the way";
    EXPECT_NEAR(eased.y + (glance.y - eased.y) * 0.2F, mood->eyeLook.y, 1e-5F);
    EXPECT_FLOAT_EQ(0.03F, mood->pupil->get_localPosition().x) << "a glance leaves the pupil";
    eased = mood->eyeLook;
    mood->UpdateLook();
    EXPECT_EQ(glance.x, mood->lookDir.x) << "before the next look time";
    EXPECT_EQ(glance.y, mood->lookDir.y);
    EXPECT_NEAR(eased.x + (glance.x - eased.x) * 0.2F, mood->eyeLook.x, 1e-5F);

    mood->blinkTimer = 100.0F;
    Frames(1, 0.1);
    const float t = ZozezEngine::Time::get_time() * 0.75F;
    const Vector3 target = FieldOf<Vector3>(mood->eyes, "overrideOffset");
    EXPECT_NEAR(mood->eyeLook.x + ZozezEngine::Mathf::PerlinNoise(t, 0.0F) * 0.2F - 0.1F, target.x, 1e-5F);
    EXPECT_NEAR(mood->eyeLook.y + ZozezEngine::Mathf::PerlinNoise(0.0F, t) * 0.2F - 0.1F, target.y, 1e-5F);
    EXPECT_EQ(0.0F, target.z);
}

// While building and not watching, the character smiles for 1.5 s at a chatter time 5 to 9 s
// after the chatter was armed; the level's trigger event makes it smile for 3 s. Each smile
// ends in the neutral face.
TEST_F(MoodCharacterTest, IdleBuildingChattersEveryFiveToNineSecondsAndTheTriggerSmilesForThree)
{
    m_Flow->state = 10; // the build pause: the moods run
    MoodCharacterPart* mood = Mood();
    mood->placedTime = -100.0F; // no part placed lately: nothing to watch
    mood->faceTime = -100.0F;
    double smiledAt = -1.0;
    double now = 0.0;
    for (int i = 0; i < 100 && smiledAt < 0.0; ++i)
    {
        Frames(1, 0.1);
        now += 0.1;
        if (mood->currentFace == MoodCharacterPart::kFaceHappy)
            smiledAt = now;
    }
    ASSERT_GT(smiledAt, 0.0) << "a chatter within 10 s";
    EXPECT_FALSE(mood->watching);
    EXPECT_GE(smiledAt, 5.0 - 1e-3) << "not before 5 s";
    EXPECT_LE(smiledAt, 9.0 + 0.1 + 1e-3) << "by 9 s";
    EXPECT_TRUE(mood->faceLocked);
    Frames(14, 0.1);
    EXPECT_EQ(MoodCharacterPart::kFaceHappy, mood->currentFace) << "1.4 s into the smile";
    Frames(2, 0.1);
    EXPECT_EQ(MoodCharacterPart::kFaceNeutral, mood->currentFace) << "back to neutral after 1.5 s";
    EXPECT_FALSE(mood->faceLocked);

    EventDispatcher<TriggerFlagEvent>::Send(TriggerFlagEvent{});
    EXPECT_EQ(MoodCharacterPart::kFaceHappy, mood->currentFace);
    EXPECT_TRUE(mood->faceLocked);
    Frames(29, 0.1);
    EXPECT_EQ(MoodCharacterPart::kFaceHappy, mood->currentFace) << "2.9 s into the trigger's smile";
    Frames(2, 0.1);
    EXPECT_EQ(MoodCharacterPart::kFaceNeutral, mood->currentFace) << "back to neutral after 3 s";
    EXPECT_FALSE(mood->faceLocked);
}

// A mood character is ready to run only while a living part holds it.
TEST_F(MoodCharacterTest, OnlyAHeldCharacterHasSupport)
{
    MoodCharacterPart* mood = Mood();
    EXPECT_FALSE(mood->HasSupport()) << "held by nothing";
    ContraptionPart* holder = Part(5);
    mood->enclosingPart = holder;
    EXPECT_TRUE(mood->HasSupport());
    ZozezEngine::Object::DestroyImmediate(holder->get_gameObject());
    EXPECT_FALSE(mood->HasSupport()) << "its holder is gone";
}

// Pressing the character switches the engines of its group: all on while one is off, all off
// once all are on; another group's engine stays as it is. Outside a contraption it raises.
TEST_F(MoodCharacterTest, ItsActivationSwitchesTheEnginesOfItsGroupTogether)
{
    MoodCharacterPart* loose = Mood();
    EXPECT_EQ(0u, RaisedBy([&] { loose->BeginActivation(); }).rfind("System.NullReferenceException", 0));

    Contraption* built = MakeContraption("driven");
    MoodCharacterPart* mood = Mood();
    built->PlacePart(0, 0, mood, false);
    mood->set_GroupIndex(0);
    ShakingPart* engines[3] = {};
    for (int32_t i = 0; i < 3; ++i)
    {
        engines[i] = Family<ShakingPart>(16, 2, {"shaker"});
        built->PlacePart(2 + 2 * i, 0, engines[i], false);
        engines[i]->set_GroupIndex(i < 2 ? 0 : 1);
        engines[i]->power = 1.0F;
    }
    engines[0]->SetEnabled(true);
    mood->BeginActivation();
    EXPECT_TRUE(engines[0]->IsEnabled());
    EXPECT_TRUE(engines[1]->IsEnabled()) << "one was off: all come on";
    EXPECT_FALSE(engines[2]->IsEnabled()) << "another group";
    engines[2]->SetEnabled(true);
    mood->BeginActivation();
    EXPECT_FALSE(engines[0]->IsEnabled());
    EXPECT_FALSE(engines[1]->IsEnabled()) << "all were on: all go off";
    EXPECT_TRUE(engines[2]->IsEnabled());
}

// The effort animation squashes the body child on a ping-pong of a tenth; once the character
// has been let go it stops.
TEST_F(MoodCharacterTest, TheEffortSquashesTheBodyUntilTheCharacterIsLetGo)
{
    MoodCharacterPart* mood = Mood();
    Frames(1, 0.02);
    mood->effortTime = 0.28F;
    mood->AnimateEffort();
    EXPECT_NEAR(0.3F, mood->effortTime, 1e-5F);
    const Vector3 scale = mood->bodyVisual->get_localScale();
    EXPECT_NEAR(1.04F, scale.x, 1e-4F);
    EXPECT_NEAR(0.96F, scale.y, 1e-4F);
    EXPECT_FLOAT_EQ(1.0F, scale.z);
    EXPECT_NEAR(-0.04F, mood->bodyVisual->get_localPosition().y, 1e-4F);

    mood->PrepareBody();
    ASSERT_EQ(nullptr, mood->get_ColliderCopies());
    mood->OnDetached();
    EXPECT_TRUE(mood->detached);
    ASSERT_NE(nullptr, mood->get_ColliderCopies()) << "let go, it makes its collider copies";
    EXPECT_EQ(1, mood->get_ColliderCopies()->Count());
    mood->AnimateEffort();
    EXPECT_NEAR(0.3F, mood->effortTime, 1e-5F) << "no effort after being let go";
    EXPECT_NEAR(1.04F, mood->bodyVisual->get_localScale().x, 1e-4F);
}

// A face's sound is the entry of its face, played on the part only while a level is played
// and the level is not building; the current face again plays nothing.
TEST_F(MoodCharacterTest, FaceSoundsPlayOnlyInALevelThatIsNotBuilding)
{
    MoodCharacterPart* mood = Mood();
    mood->faceSounds = MoodCharacterPart::FaceClipArray::New(8);
    for (int32_t face = 0; face < 8; ++face)
    {
        auto* entry = Managed::New<FaceClips>();
        entry->clips = Managed::Array<ZozezEngine::AudioSource*>::New(1);
        (*entry->clips)[0] = LoopPrefab(("face " + std::to_string(face)).c_str());
        (*mood->faceSounds)[face] = entry;
    }
    LevelManager* level = Level();

    struct Case
    {
        const char* what;
        bool inLevel;
        int32_t levelState;
        int32_t face;
        bool sounds;
    };
    const Case cases[] = {
        {"outside a level", false, 6, MoodCharacterPart::kFaceHappy, false},
        {"building", true, 1, MoodCharacterPart::kFaceModerate, false},
        {"running", true, 6, MoodCharacterPart::kFaceFast, true},
        {"the same face again", true, 6, MoodCharacterPart::kFaceFast, false},
        {"paused", true, 9, MoodCharacterPart::kFaceHurt, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Flow->state = c.inLevel ? GameFlow::kStateLevel : 10;
        level->gameState = c.levelState;
        ZozezEngine::AudioSource* before = mood->faceSound;
        mood->SetFace(c.face);
        EXPECT_EQ(c.face, mood->currentFace);
        ASSERT_EQ(c.sounds, mood->faceSound != before);
        if (!c.sounds)
            continue;
        ASSERT_TRUE(ZozezEngine::IsAlive(mood->faceSound));
        EXPECT_EQ("face " + std::to_string(c.face), Managed::ToUtf8(mood->faceSound->get_clip()->get_name()));
        EXPECT_EQ(mood->get_transform(), mood->faceSound->get_transform()->get_parent());
    }

    // The prefab gives every face 0 to 7 its entry: where a sound is due, a short list or none
    // raises.
    m_Flow->state = GameFlow::kStateLevel;
    level->gameState = 6;
    mood->faceSounds = MoodCharacterPart::FaceClipArray::New(3);
    EXPECT_EQ(0u, RaisedBy([&] { mood->SetFace(MoodCharacterPart::kFaceFairlyFast); })
                      .rfind("System.IndexOutOfRangeException", 0));
    mood->faceSounds = nullptr;
    EXPECT_EQ(0u, RaisedBy([&] { mood->SetFace(MoodCharacterPart::kFaceFairlyFast); })
                      .rfind("System.NullReferenceException", 0));
    level->gameState = 1;
    EXPECT_EQ("", RaisedBy([&] { mood->SetFace(MoodCharacterPart::kFaceFairlyFast); })) << "building plays none";
    EXPECT_EQ(MoodCharacterPart::kFaceFairlyFast, mood->currentFace);
}

TEST_F(MoodCharacterTest, InARunItReportsStuckOnceAndLeavingTheBoundsEndsTheRun)
{
    const std::string folder = MakeTestTempDir("mood-character");
    std::filesystem::remove_all(folder + "/progress.xml");
    GameProgress::store = XmlDataStore::New(Managed::NewString((folder + "/progress.xml").c_str()), false,
                                            Managed::NewString("mood character"));
    GameProgress::SetFloat(Managed::NewString(PartNames::kDistanceHeldKey), 2.5F, ProgressTarget::Local);
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 5.0F), 0.0F);
    LevelManager* level = Level();
    level->levelBounds = LevelBounds::New(-20.0F, 30.0F, 40.0F, 40.0F);
    level->gameState = 6;
    m_Flow->state = GameFlow::kStateLevel;
    FlagRecorder::count = 0;
    auto* recorder = Make("recorder")->AddComponent<FlagRecorder>();
    auto* handler = EventDispatcher<FlaggedGameEvent>::MakeHandler(recorder, "OnFlagged");
    EventDispatcher<FlaggedGameEvent>::Subscribe(handler);

    Contraption* built = MakeContraption("resting");
    built->PlacePart(0, 0, Part(10), false);
    built->PlacePart(1, 0, Mood(), false);
    Contraption* run = Run(built);
    // Back to building shows the design and resets from the template holder.
    level->contraptionProto = built;
    level->templateHolder = Make("templates")->get_transform();
    auto* mood = At<MoodCharacterPart>(run, 1, 0);
    ASSERT_NE(nullptr, mood);
    Frames(200, 0.02);
    EXPECT_GE(mood->distanceHeld, 2.5F) << "the stored distance read at start";
    EXPECT_EQ(0, FlagRecorder::count) << "4 s at rest: not yet stuck";
    Frames(100, 0.02);
    EXPECT_EQ(1, FlagRecorder::count) << "stuck after 5 s";
    EXPECT_TRUE(FlagRecorder::lastFlag);
    Frames(300, 0.02);
    EXPECT_EQ(1, FlagRecorder::count) << "reported once";
    EventDispatcher<TouchHandledEvent>::Send(TouchHandledEvent{});
    EXPECT_EQ(2, FlagRecorder::count);
    EXPECT_FALSE(FlagRecorder::lastFlag) << "a handled touch withdraws the notice";
    EventDispatcher<FlaggedGameEvent>::Unsubscribe(handler);

    // Below the bottom edge (top - height = -10).
    mood->get_transform()->set_position(Vector3(0.0F, -12.0F, 0.0F));
    mood->boundsCheck = false;
    mood->CheckStuckAndBounds();
    EXPECT_EQ(6, level->get_GameState()) << "the check is off";
    mood->boundsCheck = true;
    mood->CheckStuckAndBounds();
    EXPECT_EQ(1, level->get_GameState()) << "back to building";
    GameProgress::store = nullptr;
}

// In a run a slow character gets heavy drag ((1 - s) x 2.5 + 0.2) that falls to the plain 0.2
// and 0.05 from 1 unit a second; a jump of more than 5 in its speed hurts and sweats; the way
// it travels counts as its distance alone while no part holds it.
TEST_F(MoodCharacterTest, InARunSlowSpeedsDragAndASuddenChangeOfSpeedHurts)
{
    Contraption* built = MakeContraption("jolted");
    built->get_transform()->set_position(Vector3(0.0F, 40.0F, 0.0F));
    built->PlacePart(0, 0, Part(10), false);
    built->PlacePart(1, 0, Mood(), false);
    auto* mood = At<MoodCharacterPart>(Run(built), 1, 0);
    ASSERT_NE(nullptr, mood);
    Frames(2, 0.02);
    ZozezEngine::Rigidbody* body = mood->get_Body();
    struct DragCase
    {
        float speed, drag, angularDrag;
    };
    for (const DragCase& c : {DragCase{0.0F, 2.7F, 2.7F}, DragCase{0.5F, 1.45F, 1.45F}, DragCase{1.0F, 0.2F, 0.05F},
                              DragCase{3.0F, 0.2F, 0.05F}})
    {
        body->set_velocity(Vector3(0.0F, -c.speed, 0.0F));
        mood->FixedUpdate();
        EXPECT_NEAR(c.drag, body->get_drag(), 1e-5F) << c.speed;
        EXPECT_NEAR(c.angularDrag, static_cast<::Rigidbody*>(::Object::IDToPointer(body->GetInstanceID()))->GetAngularDrag(), 1e-5F) << c.speed;
    }

    struct JumpCase
    {
        float from, to;
        bool hurts;
    };
    for (const JumpCase& c : {JumpCase{1.0F, 6.0F, false}, JumpCase{1.0F, 6.5F, true}, JumpCase{7.0F, 1.0F, true}})
    {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        mood->faceLocked = false;
        mood->currentFace = MoodCharacterPart::kFaceNeutral;
        mood->faceTime = ZozezEngine::Time::get_time(); // the speed face holds its face
        mood->emissionTimer = 0.0F;
        mood->sweatParticles->Stop();
        mood->lastSpeed = c.from;
        body->set_velocity(Vector3(c.to, 0.0F, 0.0F));
        const float alone = mood->distanceAlone;
        mood->Update();
        EXPECT_FLOAT_EQ(c.to, mood->lastSpeed);
        EXPECT_EQ(c.hurts ? MoodCharacterPart::kFaceHurt : MoodCharacterPart::kFaceNeutral, mood->currentFace);
        EXPECT_EQ(c.hurts, mood->faceLocked);
        EXPECT_EQ(c.hurts, mood->sweatParticles->get_isPlaying());
        EXPECT_FLOAT_EQ(c.hurts ? 4.0F : 0.0F, mood->emissionTimer);
        EXPECT_NEAR(alone + c.to * ZozezEngine::Time::get_deltaTime(), mood->distanceAlone, 1e-4F);
    }
}

TEST_F(MoodCharacterTest, ImpactsAndEffortPlayTheirParticlesAndAMissingSystemRaises)
{
    GameObject* ground = MakeGround(Vector3(0.0F, -10.0F, 0.0F), Vector3(1.0F, 1.0F, 1.0F), 0.0F);
    MoodCharacterPart* mood = Mood();
    mood->OnCollisionEnter(Hit(ground, 2.0F));
    EXPECT_FALSE(mood->impactParticles->get_isPlaying()) << "2 is not above 2";
    mood->OnCollisionEnter(Hit(ground, 2.5F));
    EXPECT_TRUE(mood->impactParticles->get_isPlaying());

    const std::string folder = MakeTestTempDir("mood-particles");
    std::filesystem::remove_all(folder + "/progress.xml");
    GameProgress::store = XmlDataStore::New(Managed::NewString((folder + "/progress.xml").c_str()), false,
                                            Managed::NewString("mood particles"));
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 5.0F), 0.0F);
    Contraption* built = MakeContraption("unpowered");
    built->PlacePart(0, 0, Part(10), false);
    built->PlacePart(1, 0, Mood(), false);
    auto* running = At<MoodCharacterPart>(Run(built), 1, 0);
    ASSERT_NE(nullptr, running);
    Frames(5, 0.02);
    ASSERT_TRUE(ZozezEngine::IsAlive(running->effortParticles));
    EXPECT_NE(mood->effortParticles, running->effortParticles) << "the run's copy has its own";
    running->effortParticles->Play();
    running->bodyVisual->set_localScale(Vector3(1.5F, 1.2F, 1.0F));
    running->bodyVisual->set_localPosition(Vector3(0.0F, 0.5F, 0.0F));
    running->effortTime = 2.0F;
    Frames(1, 0.02);
    EXPECT_FALSE(running->effortParticles->get_isPlaying()) << "a group that is not driven stops straining";
    // And the squashed body eases back by a tenth a frame, the effort's phase starting anew.
    EXPECT_NEAR(1.45F, running->bodyVisual->get_localScale().x, 1e-4F);
    EXPECT_NEAR(1.18F, running->bodyVisual->get_localScale().y, 1e-4F);
    EXPECT_NEAR(0.45F, running->bodyVisual->get_localPosition().y, 1e-4F);
    EXPECT_FLOAT_EQ(0.5F, running->effortTime);

    const std::string missing = "System.NullReferenceException: ";
    running->effortParticles = nullptr;
    EXPECT_EQ(0u, RaisedBy([&] { running->Update(); }).rfind(missing, 0)) << "the effort is read every running frame";
    mood->impactParticles = nullptr;
    EXPECT_EQ("", RaisedBy([&] { mood->OnCollisionEnter(Hit(ground, 2.0F)); }));
    EXPECT_EQ(0u, RaisedBy([&] { mood->OnCollisionEnter(Hit(ground, 2.5F)); }).rfind(missing, 0));
    GameProgress::store = nullptr;
}
} // namespace MoodCharacterTests
