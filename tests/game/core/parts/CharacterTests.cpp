// The character part with its face animator and eyes: the catalogue selects entries by name
// (the first for an unknown one, nothing while locked) and passes the name on; the eyes turn
// their pupil towards the look, also once a contraption has flattened their layers, and
// wander by noise on their own clock without the touch; the character keeps a face for a
// second, blinks only in its neutral face, shows the hurt face and sweats after a hard
// landing, and smiles on the trigger.

#include "tests/game/FieldOf.h"
#include "tests/game/core/parts/PartTestSupport.h"
#include "tests/managed/engine/RaisedBy.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Rendering/RenderManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/parts/CharacterPart.h"
#include "game/core/parts/MoodCharacterPart.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PrefabCatalog.h"
#include "game/core/parts/TouchDragProp.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"
#include "tests/game/screens/ShippedData.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace CharacterTests
{
using ZozezEngine::GameObject;
using ZozezEngine::Vector3;

class CharacterTest : public PartFamilyTest
{
protected:
    PrefabCatalog* Catalog(GameObject* object)
    {
        auto* catalog = object->AddComponent<PrefabCatalog>();
        for (const char* name : {"Neutral", "Happy", "Fast", "Hurt", "Blink"})
        {
            CatalogEntry* entry = CatalogEntry::New(name);
            entry->frames->Add(CatalogFrame::New(0.0F, nullptr));
            entry->frames->Add(CatalogFrame::New(0.4F, nullptr));
            catalog->entries->Add(entry);
        }
        return catalog;
    }
    static LookLayer* Layer(GameObject* target, float depth)
    {
        auto* layer = Managed::New<LookLayer>();
        layer->Ctor();
        layer->target = target;
        layer->depth = depth;
        return layer;
    }
    // A character with Visual/Eyes/{Pupil, Face}.
    CharacterPart* Character()
    {
        GameObject* object = InactivePartObject({PartNames::kCharacterVisual});
        GameObject* eyes = AddChild(object->get_transform()->FindChild(Managed::NewString(PartNames::kCharacterVisual)),
                                    PartNames::kCharacterEyes);
        auto* prop = eyes->AddComponent<TouchDragProp>();
        GameObject* pupil = AddChild(eyes->get_transform(), PartNames::kCharacterPupil);
        pupil->get_transform()->set_localPosition(Vector3(0.0F, 0.0F, -0.02F));
        prop->layers->Add(Layer(pupil, -0.25F));
        Catalog(AddChild(eyes->get_transform(), PartNames::kCharacterFace));
        auto* part = object->AddComponent<CharacterPart>();
        part->partType = 42;
        part->connectionKind = 1;
        part->speedThreshold = 8.0F;
        part->fallThreshold = 6.0F;
        part->impactParticles = Particles(object, "impact");
        part->fastImpactParticles = Particles(object, "fast");
        part->sweatParticles = Particles(object, "sweat");
        object->SetActive(true);
        for (ZozezEngine::ParticleSystem* particles :
             {part->impactParticles, part->fastImpactParticles, part->sweatParticles})
            particles->Stop();
        return part;
    }
    static float EmissionRate(ZozezEngine::ParticleSystem* particles)
    {
        return static_cast<::ParticleSystem*>(::Object::IDToPointer(particles->GetInstanceID()))
            ->m_Emission.rate.scalar;
    }
    ZozezEngine::ParticleSystem* Particles(GameObject* part, const char* name)
    {
        return AddChild(part->get_transform(), name)->AddComponent<ZozezEngine::ParticleSystem>();
    }
    static std::string Current(PrefabCatalog* catalog)
    {
        return catalog->get_Current() != nullptr ? Managed::ToUtf8(catalog->get_Current()->name) : "";
    }
};

TEST_F(CharacterTest, TheCatalogueSelectsByNameAndPassesTheNameOn)
{
    GameObject* object = Make("face");
    PrefabCatalog* catalog = Catalog(object);
    GameObject* inner = Make("inner");
    inner->get_transform()->set_parent(object->get_transform());
    PrefabCatalog* child = Catalog(inner);
    // The completion callback hands the name to a third catalogue.
    PrefabCatalog* follower = Catalog(Make("follower"));
    catalog->completed = static_cast<VariantSelected*>(
        Managed::CreateDelegate(Managed::ClassOf<VariantSelected>(), follower,
                                Managed::FindMethod(Managed::ClassOf<PrefabCatalog>(), "FindByName", 1, 0)));

    catalog->FindByName(Managed::NewString("Hurt"));
    EXPECT_EQ("Hurt", Current(catalog));
    EXPECT_EQ("Hurt", Current(child));
    EXPECT_EQ("Hurt", Current(follower));
    catalog->FindByName(Managed::NewString("Unknown"));
    EXPECT_EQ("Neutral", Current(catalog)) << "the first entry for an unknown name";
    catalog->locked = true;
    catalog->FindByName(Managed::NewString("Happy"));
    EXPECT_EQ("Neutral", Current(catalog)) << "locked";
    EXPECT_EQ("Happy", Current(child));
    EXPECT_EQ("Happy", Current(follower)) << "the callback runs also when locked";
    EXPECT_FLOAT_EQ(0.4F, catalog->GetEntry(Managed::NewString("Blink"))->get_Length());
    EXPECT_EQ(nullptr, catalog->GetEntry(Managed::NewString("Unknown")));
}

// The character's eyes turn the pupil layer towards the look; the contraption's flattening
// (a hundredth of the layers' rest depth) brings the pupil to the face and keeps the turn.
TEST_F(CharacterTest, TheEyesTurnThePupilAndTheFlatteningKeepsTheTurn)
{
    GameObject* object = Make("eyes");
    object->SetActive(false);
    auto* prop = object->AddComponent<TouchDragProp>();
    GameObject* pupil = AddChild(object->get_transform(), PartNames::kCharacterPupil);
    pupil->get_transform()->set_localPosition(Vector3(0.0F, 0.0F, -0.02F));
    prop->layers->Add(Layer(pupil, -0.25F));
    object->SetActive(true);

    prop->SetTarget(Vector3(3.0F, 0.0F, 0.0F));
    Frames(1, 0.02);
    // Looking right, clamped to length 1: the view turns by atan(0.2 / 0.5); depth -0.25 moves
    // the pupil by 0.25 sin of it towards the look.
    const float turn = 0.25F * std::sin(std::atan(0.2F / 0.5F));
    EXPECT_NEAR(turn, pupil->get_transform()->get_localPosition().x, 1e-5F);
    EXPECT_NEAR(-0.02F, pupil->get_transform()->get_localPosition().z, 1e-7F);

    prop->ScaleElements(0.01F);
    Frames(1, 0.02);
    EXPECT_NEAR(-0.0002F, pupil->get_transform()->get_localPosition().z, 1e-7F) << "a hundredth of the rest depth";
    EXPECT_NEAR(turn, pupil->get_transform()->get_localPosition().x, 1e-5F) << "the turn stays";

    prop->followsTouch = true;
    prop->SetTarget(Vector3(-3.0F, 0.0F, 0.0F));
    EXPECT_FLOAT_EQ(3.0F, FieldOf<Vector3>(prop, "overrideOffset").x) << "ignored while following the touch";
}

TEST_F(CharacterTest, FacesHoldASecondAndSweatFadesOnItsCurve)
{
    // The playing sweat's emission rate for the seconds left: twice them above 2, then them.
    CharacterPart* character = Character();
    const float rates[][2] = {{4.0F, 8.0F}, {2.5F, 5.0F}, {2.0F, 2.0F}, {0.5F, 0.5F}};
    for (const auto& c : rates)
    {
        character->sweatParticles->Play();
        character->emissionTimer = c[0];
        Frames(1, 0.02);
        EXPECT_FLOAT_EQ(c[1], EmissionRate(character->sweatParticles)) << c[0];
        EXPECT_NEAR(c[0] - 0.02F, character->emissionTimer, 1e-5F) << "counted down";
    }
    character->sweatParticles->Stop();
    character->emissionTimer = 0.0F;
    EXPECT_EQ(0, character->currentFace);
    EXPECT_TRUE(character->eyes != nullptr && character->pupil != nullptr && character->faceAnimator != nullptr);
    character->SetFace(3);
    const float changed = character->faceTime;
    EXPECT_EQ("Fast", Current(character->faceAnimator));
    AdvanceGameClock(0.5);
    Frames(1, 0.02);
    character->SetFace(3);
    EXPECT_FLOAT_EQ(changed, character->faceTime) << "the current face again changes nothing";
    EXPECT_EQ(3, character->FaceBySpeed()) << "kept within a second of the change";
    character->SetFace(2);
    EXPECT_EQ(2, character->currentFace) << "a face without an animation is still recorded";
    EXPECT_EQ("Fast", Current(character->faceAnimator));
    EXPECT_TRUE(character->eyesTuned);
    EXPECT_FLOAT_EQ(-0.0002F, character->eyes->layers->Get(0)->restPosition.z) << "the one-time eye adjustment";
}

// The character blinks only in its neutral face: the blink's animation shows without a face
// change, the pupil jumps to a point within 0.05 of the eye's middle and the next blink is 2.5
// to 5 s away. Another face, or a face held by a face coroutine, keeps it from blinking.
TEST_F(CharacterTest, ItBlinksOnlyInTheNeutralFaceAndNotWhileAFaceIsHeld)
{
    CharacterPart* character = Character();
    Frames(1, 0.02);
    bool moved = false;
    for (int i = 0; i < 20; ++i)
    {
        character->faceAnimator->FindByName(Managed::NewString("Neutral"));
        character->blinkTimer = 0.0F;
        character->Update();
        ASSERT_EQ("Blink", Current(character->faceAnimator));
        EXPECT_EQ(CharacterPart::kFaceNeutral, character->currentFace) << "a blink is no face";
        const Vector3 pupil = character->pupil->get_localPosition();
        EXPECT_EQ(0.0F, pupil.z);
        EXPECT_LE(pupil.get_magnitude(), 0.05F + 1e-6F);
        moved = moved || pupil.get_magnitude() > 1e-4F;
        EXPECT_GE(character->blinkTimer, 2.5F);
        EXPECT_LE(character->blinkTimer, 5.0F);
    }
    EXPECT_TRUE(moved) << "the pupil jumps somewhere";

    character->SetFace(CharacterPart::kFaceFast);
    character->blinkTimer = 0.0F;
    character->Update();
    EXPECT_EQ("Fast", Current(character->faceAnimator)) << "no blink in another face";
    EXPECT_LT(character->blinkTimer, 0.0F) << "the timer still runs";

    character->SetFace(CharacterPart::kFaceNeutral);
    character->faceLocked = true;
    character->blinkTimer = 0.0F;
    character->Update();
    EXPECT_EQ("Neutral", Current(character->faceAnimator)) << "no blink while a face is held";
    EXPECT_EQ(0.0F, character->blinkTimer) << "and the timer waits";

    // The pupil and the eyes come with the prefab: without them the blink and the one-time
    // eye adjustment raise.
    const std::string missing = "System.NullReferenceException";
    character->faceLocked = false;
    character->blinkTimer = 0.0F;
    ZozezEngine::Transform* pupil = character->pupil;
    character->pupil = nullptr;
    EXPECT_EQ(0u, RaisedBy([&] { character->Update(); }).rfind(missing, 0)) << "the blink";
    character->pupil = pupil;
    character->blinkTimer = 10.0F;
    character->eyesTuned = false;
    character->eyes = nullptr;
    EXPECT_EQ(0u, RaisedBy([&] { character->Update(); }).rfind(missing, 0)) << "the eye adjustment";

    // Let go by its holder, it rolls on with more drag.
    character->PrepareBody();
    character->OnDetached();
    EXPECT_EQ(nullptr, character->get_ColliderCopies()) << "no collider copies of its own";
    EXPECT_FLOAT_EQ(0.5F, character->get_Body()->get_drag());
    EXPECT_FLOAT_EQ(1.0F, static_cast<::Rigidbody*>(::Object::IDToPointer(character->get_Body()->GetInstanceID()))
                              ->GetAngularDrag());
}

// Face 3 plays one of the fast clips and face 5 one of the hurt clips on a source under the
// part, stopping the one before; other faces, and the current face again, play nothing.
TEST_F(CharacterTest, TheFastAndHurtFacesPlayTheirClipsOnThePart)
{
    CharacterPart* character = Character();
    const auto clips = [this](const char* name)
    {
        auto* list = CharacterPart::SourceArray::New(1);
        (*list)[0] = LoopPrefab(name);
        return list;
    };
    const auto clipOf = [](ZozezEngine::AudioSource* source)
    { return Managed::ToUtf8(source->get_clip()->get_name()); };
    character->fastFaceClips = clips("fast face");
    character->hurtFaceClips = clips("hurt face");

    character->SetFace(CharacterPart::kFaceHappy);
    EXPECT_EQ(nullptr, character->faceSound) << "the happy face is silent";
    character->SetFace(CharacterPart::kFaceFast);
    ZozezEngine::AudioSource* fast = character->faceSound;
    ASSERT_TRUE(ZozezEngine::IsAlive(fast));
    EXPECT_EQ("fast face", clipOf(fast));
    EXPECT_EQ(character->get_transform(), fast->get_transform()->get_parent());
    EXPECT_TRUE(fast->get_isPlaying());
    character->SetFace(CharacterPart::kFaceFast);
    EXPECT_EQ(fast, character->faceSound) << "the current face again plays nothing";

    character->SetFace(CharacterPart::kFaceHurt);
    ASSERT_TRUE(ZozezEngine::IsAlive(character->faceSound));
    EXPECT_NE(fast, character->faceSound);
    EXPECT_EQ("hurt face", clipOf(character->faceSound));
    EXPECT_FALSE(ZozezEngine::IsAlive(fast) && fast->get_isPlaying()) << "the fast face's sound stopped";
}

TEST_F(CharacterTest, AHardHitHurtsAndTheTriggerMakesItSmile)
{
    GameObject* ground = MakeGround(Vector3(0.0F, -10.0F, 0.0F), Vector3(1.0F, 1.0F, 1.0F), 0.0F);
    CharacterPart* character = Character();
    character->OnCollisionEnter(Hit(ground, 4.0F));
    EXPECT_FALSE(character->impactParticles->get_isPlaying()) << "4 is not above 4";
    character->OnCollisionEnter(Hit(ground, 5.0F));
    EXPECT_EQ(0, character->currentFace) << "below 6 no hurt face";
    EXPECT_TRUE(character->impactParticles->get_isPlaying()) << "above 4 the impact particles play";
    EXPECT_FALSE(character->sweatParticles->get_isPlaying());
    EXPECT_FALSE(character->fastImpactParticles->get_isPlaying()) << "only while the face is 3";

    character->OnCollisionEnter(Hit(ground, 6.0F));
    EXPECT_EQ(CharacterPart::kFaceHurt, character->currentFace);
    EXPECT_TRUE(character->faceLocked);
    EXPECT_FLOAT_EQ(4.0F, character->emissionTimer);
    EXPECT_TRUE(character->sweatParticles->get_isPlaying());
    Frames(25, 0.02);
    EXPECT_TRUE(character->faceLocked);
    Frames(30, 0.02);
    EXPECT_FALSE(character->faceLocked) << "the hurt face holds for one second";

    EventDispatcher<TriggerFlagEvent>::Send(TriggerFlagEvent{});
    Frames(1, 0.02);
    EXPECT_EQ(CharacterPart::kFaceHappy, character->currentFace);
    EXPECT_TRUE(character->faceLocked);
}

// The screens' face routines: a held face stays once its hold ends; an animated face holds for
// its animation's length (its last frame's time, 0.4 s here) and a face without an animation
// holds nothing; the first of two faces shows for a second before the second.
TEST_F(CharacterTest, TheScreensFaceRoutinesHoldEachFaceForItsTime)
{
    CharacterPart* character = Character();
    Frames(1, 0.02);
    character->StartCoroutine(character->FaceFor(CharacterPart::kFaceHappy, 0.5F));
    EXPECT_EQ(CharacterPart::kFaceHappy, character->currentFace);
    EXPECT_TRUE(character->faceLocked);
    Frames(30, 0.02);
    EXPECT_FALSE(character->faceLocked);
    EXPECT_EQ(CharacterPart::kFaceHappy, character->currentFace) << "the face stays after its hold";

    character->StartCoroutine(character->PlayFaceAnimation(CharacterPart::kFaceFast));
    EXPECT_EQ("Fast", Current(character->faceAnimator));
    EXPECT_EQ(CharacterPart::kFaceFast, character->currentFace);
    Frames(15, 0.02);
    EXPECT_TRUE(character->faceLocked) << "0.3 s into a 0.4 s animation";
    Frames(10, 0.02);
    EXPECT_FALSE(character->faceLocked) << "released after the animation";
    character->StartCoroutine(character->PlayFaceAnimation(2));
    EXPECT_EQ(CharacterPart::kFaceFast, character->currentFace) << "face 2 has no animation: nothing changes";
    EXPECT_FALSE(character->faceLocked);

    character->ShowFaceThen(CharacterPart::kFaceHurt, CharacterPart::kFaceHappy);
    EXPECT_EQ(CharacterPart::kFaceHurt, character->currentFace);
    Frames(45, 0.02);
    EXPECT_EQ(CharacterPart::kFaceHurt, character->currentFace) << "0.9 s: still the first face";
    EXPECT_TRUE(character->faceLocked);
    Frames(10, 0.02);
    EXPECT_EQ(CharacterPart::kFaceHappy, character->currentFace) << "after a second the second face";
    EXPECT_FALSE(character->faceLocked);
}

TEST_F(CharacterTest, TheFastFaceSparksAndAMissingParticleSystemRaises)
{
    GameObject* ground = MakeGround(Vector3(0.0F, -10.0F, 0.0F), Vector3(1.0F, 1.0F, 1.0F), 0.0F);
    CharacterPart* character = Character();
    character->SetFace(CharacterPart::kFaceFast);
    character->OnCollisionEnter(Hit(ground, 1.0F));
    EXPECT_TRUE(character->fastImpactParticles->get_isPlaying()) << "any impact while the face is 3";
    EXPECT_FALSE(character->impactParticles->get_isPlaying());

    const std::string missing = "System.NullReferenceException: ";
    character->fastImpactParticles = nullptr;
    EXPECT_EQ(0u, RaisedBy([&] { character->OnCollisionEnter(Hit(ground, 1.0F)); }).rfind(missing, 0));
    character->impactParticles = nullptr;
    character->SetFace(CharacterPart::kFaceNeutral);
    EXPECT_EQ("", RaisedBy([&] { character->OnCollisionEnter(Hit(ground, 4.0F)); })) << "not needed at 4";
    EXPECT_EQ(0u, RaisedBy([&] { character->OnCollisionEnter(Hit(ground, 5.0F)); }).rfind(missing, 0));
    ZozezEngine::Object::DestroyImmediate(character->sweatParticles->get_gameObject());
    EXPECT_EQ(0u, RaisedBy([&] { character->Update(); }).rfind(missing, 0)) << "the sweat is read every frame";
}
// Following the touch, the eyes aim at the input's world point through the camera under the
// first camera tag, else the second: an orthographic camera 10 units high over the 1024 x 768
// window, so the window's middle is the camera's position and 38.4 pixels are a unit. Without
// a camera under either tag the look raises.
TEST_F(CharacterTest, EyesFollowingTheTouchTakeTheFirstTaggedCameraAndRaiseWithoutOne)
{
    RenderManager& renderManager = GetRenderManager();
    const Rectf window = renderManager.GetWindowRect();
    renderManager.SetWindowRect(Rectf(0.0F, 0.0F, 1024.0F, 768.0F));
    const auto camera = [this](const char* tag, float x)
    {
        GameObject* object = Make(tag);
        object->set_tag(Managed::NewString(tag));
        object->get_transform()->set_position(Vector3(x, 0.0F, -10.0F));
        auto* eye = object->AddComponent<ZozezEngine::Camera>();
        eye->set_orthographic(true);
        eye->set_orthographicSize(10.0F);
        return object;
    };
    CharacterPart* character = Character();
    character->get_transform()->set_position(Vector3(1.0F, -1.0F, 0.0F));
    character->lookAtTouch = true;
    character->blinkTimer = 10.0F;
    const auto look = [&](float mouseX)
    {
        GetInputManager().SetMousePosition(mouseX, 384.0F);
        character->Update();
        return FieldOf<Vector3>(character->eyes, "overrideOffset");
    };

    GameObject* second = camera(PartNames::kCharacterCameraTagB, -4.0F);
    Vector3 v = look(512.0F + 38.4F * 2.0F);
    EXPECT_NEAR(-4.0F + 2.0F - 1.0F, v.x, 1e-3F) << "the second tag's camera";
    EXPECT_NEAR(1.0F, v.y, 1e-3F);
    EXPECT_EQ(0.0F, v.z);
    GameObject* first = camera(PartNames::kCharacterCameraTagA, 6.0F);
    v = look(512.0F);
    EXPECT_NEAR(6.0F - 1.0F, v.x, 1e-3F) << "the first tag wins";
    EXPECT_NEAR(1.0F, v.y, 1e-3F);

    ZozezEngine::Object::DestroyImmediate(first);
    ZozezEngine::Object::DestroyImmediate(second);
    EXPECT_EQ(0u, RaisedBy([&] { character->Update(); }).rfind("System.NullReferenceException", 0))
        << "no camera under either tag";
    character->lookAtTouch = false;
    EXPECT_EQ("", RaisedBy([&] { character->Update(); })) << "wandering eyes need no camera";
    renderManager.SetWindowRect(window);
}

// Without the touch the eyes wander: their own clock runs by a noise-weighted share of each
// frame (at most the frame), and they look along a second noise read at that clock, its
// length raised to the power 1.2.
TEST_F(CharacterTest, WanderingEyesFollowNoiseOnTheirOwnSlowerClock)
{
    using ZozezEngine::Mathf;
    CharacterPart* character = Character();
    const float dt = 0.1F;
    bool advanced = false;
    for (int i = 0; i < 30; ++i)
    {
        SCOPED_TRACE(i);
        character->blinkTimer = 100.0F;
        const float before = character->wanderTime;
        Frames(1, dt);
        const float now = ZozezEngine::Time::get_time();
        const float weight = std::pow(std::clamp(Mathf::PerlinNoise(now * 0.6F, -1.5234F), 0.0F, 1.0F), 1.5F);
        const float step = character->wanderTime - before;
        EXPECT_NEAR(weight * dt, step, 1e-5F);
        EXPECT_LE(step, dt + 1e-6F) << "never faster than the game's clock";
        advanced = advanced || step > 1e-4F;

        const float w = character->wanderTime;
        const Vector3 u(2.0F * Mathf::PerlinNoise(w, 0.123F) - 1.0F, 2.0F * Mathf::PerlinNoise(w, 5.9123F) - 1.0F, 0.0F);
        const float length = u.get_magnitude();
        const Vector3 v = FieldOf<Vector3>(character->eyes, "overrideOffset");
        EXPECT_NEAR(std::pow(length, 1.2F), v.get_magnitude(), 1e-5F);
        if (length > 1e-3F)
        {
            EXPECT_NEAR(u.x / length, v.x / v.get_magnitude(), 1e-4F);
            EXPECT_NEAR(u.y / length, v.y / v.get_magnitude(), 1e-4F);
        }
        EXPECT_EQ(0.0F, v.z);
    }
    EXPECT_TRUE(advanced) << "the eyes move";
}

// The shipped characters sound their faces: the pilot and the passenger have clips for the
// fast and the hurt face, the mood character one list per face 0 to 7 (its faces index the
// list), with sounds for its happy, fast, falling, hurt and fairly fast faces. Every clip is a
// one-shot source of the part sounds: a looping one would never stop.
TEST(ShippedCharacterTest, TheCharactersFacesHaveOneShotSounds)
{
    const JsonKit::Value sounds = ScreenTests::ReadShippedJson("assets/parts/PartSounds.json");
    const auto isOneShot = [&](const JsonKit::Value& reference)
    {
        const std::string id = reference.text.substr(0, reference.text.find('/'));
        for (const JsonKit::Value& object : sounds.Find("objects")->items)
            if (object.Find("id")->text == id)
                for (const JsonKit::Value& component : object.Find("components")->items)
                    if (component.Find("class")->text == "AudioSource")
                        return component.Find("fields")->Find("m_Loop")->integer == 0;
        ADD_FAILURE() << reference.text << " is no source of the part sounds";
        return false;
    };
    const auto fieldsOf = [](const JsonKit::Value& file, const char* id) -> const JsonKit::Value*
    {
        for (const JsonKit::Value& object : file.Find("objects")->items)
            if (object.Find("id")->text == id)
                for (const JsonKit::Value& component : object.Find("components")->items)
                    if (component.Find("class")->text == "MonoBehaviour")
                        return component.Find("fields");
        return nullptr;
    };
    const JsonKit::Value basic = ScreenTests::ReadShippedJson("assets/parts/BasicParts.json");
    const JsonKit::Value families = ScreenTests::ReadShippedJson("assets/parts/FamilyParts.json");
    for (const JsonKit::Value* character : {fieldsOf(basic, "PilotPrefab"), fieldsOf(families, "PassengerPrefab")})
    {
        ASSERT_NE(nullptr, character);
        for (const char* list : {"fastFaceClips", "hurtFaceClips"})
        {
            SCOPED_TRACE(list);
            ASSERT_NE(nullptr, character->Find(list));
            EXPECT_FALSE(character->Find(list)->items.empty());
            for (const JsonKit::Value& clip : character->Find(list)->items)
                EXPECT_TRUE(isOneShot(clip)) << clip.text;
        }
    }
    const JsonKit::Value* mood = fieldsOf(families, "MoodCharacterPrefab");
    ASSERT_NE(nullptr, mood);
    ASSERT_NE(nullptr, mood->Find("faceSounds"));
    const std::vector<JsonKit::Value>& faces = mood->Find("faceSounds")->items;
    ASSERT_EQ(size_t(MoodCharacterPart::kFaceCount), faces.size());
    for (int32_t face = 0; face < MoodCharacterPart::kFaceCount; ++face)
    {
        SCOPED_TRACE(face);
        const std::vector<JsonKit::Value>& clips = faces[size_t(face)].Find("clips")->items;
        const bool sounds = face == MoodCharacterPart::kFaceHappy || face == MoodCharacterPart::kFaceFast ||
                            face == MoodCharacterPart::kFaceFalling || face == MoodCharacterPart::kFaceHurt ||
                            face == MoodCharacterPart::kFaceFairlyFast;
        EXPECT_EQ(sounds, !clips.empty());
        for (const JsonKit::Value& clip : clips)
            EXPECT_TRUE(isOneShot(clip)) << clip.text;
    }
}
} // namespace CharacterTests
