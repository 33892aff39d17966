// Lift, flap, link, switch and drag parts with real physics: the lift tables, a force part's
// chord, the lift parts' bodies and support rule, a wing at an angle of attack lifts and never
// by more than 100, a wing fits its brackets and box to its joins, the flap beats one
// quarter-second stroke per press, brakes while open and shows its surface only while open, a
// link part welds the part it holds and stops meeting its active colliders, a switch clicks
// and flips its visuals, reports its achievement once (or wakes reported when the data table
// holds it) and needs a holder, a drag part scrapes on the ground; the side-flag conversions;
// the contact achievement, reported once when the character part meets the object, and the
// shipped object that carries it.

#include "tests/game/core/parts/PartTestSupport.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "game/core/parts/CharacterPart.h"
#include "game/core/parts/FlapPart.h"
#include "game/core/parts/LiftParts.h"
#include "game/core/parts/LinkParts.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/ShakingPart.h"
#include "game/core/parts/WheelPart.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Collision.h"
#include "managed/engine/AudioSource.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Transform.h"
#include "platform/jsonkit/JsonReader.h"
#include "game/core/parts/TouchDragProp.h"
#include "tests/game/FieldOf.h"
#include "tests/game/core/contraption/AchievementTestSupport.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/managed/engine/RaisedBy.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace LiftAndLinkTests
{
using ZozezEngine::Vector3;

class LiftAndLinkTest : public PartFamilyTest
{
};

TEST_F(LiftAndLinkTest, LiftTablesInterpolateAndHoldTheirEnds)
{
    BoxPart* box = Family<BoxPart>(21, 2);
    ForcePart* force = Family<ForcePart>(15, 2);
    box->BuildCurve();
    force->BuildCurve();
    struct Case
    {
        LiftCurve* curve;
        float x, y;
    };
    const Case cases[] = {
        {box->curve, -200.0F, 0.0F},   {box->curve, 15.0F, 1.75F}, {box->curve, 12.5F, 1.625F},
        {box->curve, 25.0F, 0.1F},     {box->curve, 200.0F, 0.0F}, {force->curve, 45.0F, 1.5F},
        {force->curve, -45.0F, -1.5F}, {force->curve, 0.0F, 0.5F},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.y, c.curve->Evaluate(c.x), 1e-5F) << c.x;
    EXPECT_EQ(0.0F, LiftCurve::New()->Evaluate(10.0F)) << "fewer than two points";

    // A curve made through its constructor starts with an empty list that takes points.
    const Managed::Method* ctor = Managed::FindMethod(Managed::ClassOf<LiftCurve>(), ".ctor", 0, 0);
    ASSERT_NE(nullptr, ctor);
    auto* made = Managed::New<LiftCurve>();
    Managed::InvokeThrowing(ctor, made, nullptr);
    ASSERT_NE(nullptr, made->points);
    EXPECT_EQ(0, made->points->Count());
    made->AddPoint(0.0F, 0.0F);
    made->AddPoint(10.0F, 2.0F);
    EXPECT_NEAR(1.0F, made->Evaluate(5.0F), 1e-6F);
}

// The chord of a force part is its right axis turned by half its tilt less 30 degrees: at a
// tilt t it points at 1.5 t - 15 degrees; a flipped part's chord is the mirror image.
TEST_F(LiftAndLinkTest, AForcePartsChordTurnsWithItsTiltAndMirrorsWhenFlipped)
{
    ForcePart* force = Family<ForcePart>(15, 2);
    struct Case
    {
        float tilt;
        bool flipped;
        float chordDegrees; // from the world's right, counter-clockwise
    };
    const Case cases[] = {
        {0.0F, false, -15.0F},    {30.0F, false, 30.0F}, {60.0F, false, 75.0F},
        {-60.0F, false, -105.0F}, {0.0F, true, -165.0F}, {-60.0F, true, 105.0F},
    };
    for (const Case& c : cases)
    {
        force->SetFlipped(c.flipped);
        ZozezEngine::Transform* transform = force->get_transform();
        transform->set_rotation(ZozezEngine::Quaternion::op_Multiply(
            ZozezEngine::Quaternion::AngleAxis(c.tilt, Vector3::get_forward()), transform->get_rotation()));
        const Vector3 chord = force->Chord();
        const float radians = c.chordDegrees * 3.14159265F / 180.0F;
        EXPECT_NEAR(std::cos(radians), chord.x, 1e-4F) << c.tilt << (c.flipped ? " flipped" : "");
        EXPECT_NEAR(std::sin(radians), chord.y, 1e-4F) << c.tilt << (c.flipped ? " flipped" : "");
        EXPECT_NEAR(0.0F, chord.z, 1e-4F);
    }
}

// Both lift parts set their own bodies up for a run (drag 1 and angular drag 0.2, not the
// base's 0.2 and 0.05, interpolated) and, under the level's support rule, need a supporting
// neighbour. They lift only while their contraption runs.
TEST_F(LiftAndLinkTest, TheLiftPartsSetUpTheirOwnBodiesAndNeedASupportUnderTheRule)
{
    Contraption* built = MakeContraption("lift parts");
    BoxPart* box = Family<BoxPart>(21, 2);
    ForcePart* force = Family<ForcePart>(15, 2);
    box->mass = 0.7F;
    force->mass = 0.3F;
    built->PlacePart(0, 0, box, false);
    built->PlacePart(2, 0, force, false);
    built->PlacePart(1, 1, MakePart<HolderPart>(5), false); // a support, but only diagonal

    LevelManager* level = MakeLevel(3, 5);
    EXPECT_TRUE(box->HasSupport()) << "the level's rule is off";
    EXPECT_TRUE(force->HasSupport()) << "the level's rule is off";
    level->partRulesEnabled = true;
    EXPECT_FALSE(box->HasSupport());
    EXPECT_FALSE(force->HasSupport());
    built->PlacePart(0, -1, MakePart<HolderPart>(5), false);
    built->PlacePart(3, 0, MakePart<HolderPart>(5), false);
    EXPECT_TRUE(box->HasSupport());
    EXPECT_TRUE(force->HasSupport());
    level->partRulesEnabled = false;

    Contraption* run = Run(built);
    struct Case
    {
        int32_t x;
        float mass;
    };
    for (const Case c : {Case{0, 0.7F}, Case{2, 0.3F}})
    {
        ZozezEngine::Rigidbody* body = run->FindPartAt(c.x, 0)->get_Body();
        ASSERT_NE(nullptr, body) << c.x;
        EXPECT_FLOAT_EQ(1.0F, body->get_drag()) << c.x;
        EXPECT_FLOAT_EQ(0.2F, static_cast<::Rigidbody*>(::Object::IDToPointer(body->GetInstanceID()))->GetAngularDrag())
            << c.x;
        EXPECT_FLOAT_EQ(c.mass, body->get_mass()) << c.x;
        EXPECT_EQ(56, static_cast<int32_t>(body->get_constraints())) << c.x;
        EXPECT_EQ(::RigidbodyInterpolation::Interpolate,
                  static_cast<::Rigidbody*>(::Object::IDToPointer(body->GetInstanceID()))->GetInterpolation())
            << c.x;
    }

    // Once the copy no longer runs, the physics step reads no wind and pushes nothing.
    FieldOf<bool>(run, "isRunning") = false;
    const Vector3 wind(-3.0F, 0.0F, 0.0F);
    auto* boxCopy = run->FindPartAt(0, 0)->get_gameObject()->GetComponent<BoxPart>();
    auto* forceCopy = run->FindPartAt(2, 0)->get_gameObject()->GetComponent<ForcePart>();
    boxCopy->set_StoredVector(wind);
    forceCopy->set_StoredVector(wind);
    boxCopy->FixedUpdate();
    forceCopy->FixedUpdate();
    EXPECT_EQ(wind, boxCopy->get_StoredVector());
    EXPECT_EQ(wind, forceCopy->get_StoredVector());
    FieldOf<bool>(run, "isRunning") = true;
}

TEST_F(LiftAndLinkTest, AWingAtAnAngleOfAttackLiftsAndIsCapped)
{
    Contraption* built = MakeContraption("glider");
    built->get_transform()->set_position(Vector3(0.0F, 50.0F, 0.0F));
    BoxPart* wing = Family<BoxPart>(21, 2);
    built->PlacePart(0, 0, wing, false);
    Contraption* run = Run(built);
    auto* copy = run->get_Parts()->Get(0)->get_gameObject()->GetComponent<BoxPart>();
    ZozezEngine::Rigidbody* body = copy->get_Body();
    body->set_useGravity(false);
    Frames(1, 0.02); // the curve is built before the first step

    // Moving right with the nose 15 degrees up is an angle of attack of 15 degrees.
    copy->get_transform()->set_rotation(ZozezEngine::Quaternion::AngleAxis(15.0F, Vector3::get_forward()));
    const Vector3 r(3.0F, 0.0F, 0.0F);
    body->set_velocity(r);
    const Vector3 lift = LiftForce(copy, copy->curve, copy->liftScale, copy->get_transform()->get_right());
    EXPECT_NEAR(0.0F, lift.x, 1e-4F) << "sideways to the motion";
    EXPECT_NEAR(1.75F * 0.8F * 9.0F, lift.y, 1e-3F) << "upwards";
    body->set_velocity(Vector3(40.0F, 0.0F, 0.0F));
    EXPECT_NEAR(100.0F,
                LiftForce(copy, copy->curve, copy->liftScale, copy->get_transform()->get_right()).get_magnitude(),
                1e-3F);

    // A flipped part looks the angle up with the opposite sign: -15 degrees pushes down a little.
    copy->flipped = true;
    body->set_velocity(r);
    EXPECT_NEAR((-0.2F + 0.2F * 30.0F / 35.0F) * 0.8F * 9.0F,
                LiftForce(copy, copy->curve, copy->liftScale, copy->get_transform()->get_right()).y, 1e-4F);
    copy->flipped = false;

    // The wind is read once and cleared; at rest in still air there is no force.
    body->set_velocity(Vector3());
    copy->set_StoredVector(Vector3(-3.0F, 0.0F, 0.0F));
    EXPECT_NEAR(lift.y, LiftForce(copy, copy->curve, copy->liftScale, copy->get_transform()->get_right()).y, 1e-3F);
    EXPECT_EQ(Vector3(), copy->get_StoredVector());
    EXPECT_EQ(Vector3(), LiftForce(copy, copy->curve, copy->liftScale, copy->get_transform()->get_right()));

    // In a run step the same lift is applied: the wing rises against no gravity.
    body->set_velocity(r);
    Frames(5, 0.02);
    EXPECT_GT(body->get_velocity().y, 0.5F);
}

// A force part lifts off its turned chord, not its right axis: level and moving right, its
// chord points 15 degrees down, so the lift coefficient is the table's at -15 degrees
// (-1.5 + 1.5 x 30 / 35) and the part is pushed down, where its right axis would lift it.
TEST_F(LiftAndLinkTest, AForcePartInARunLiftsOffItsTurnedChord)
{
    Contraption* built = MakeContraption("umbrella");
    built->get_transform()->set_position(Vector3(0.0F, 50.0F, 0.0F));
    ForcePart* force = Family<ForcePart>(15, 2);
    force->liftScale = 0.6F;
    built->PlacePart(0, 0, force, false);
    Contraption* run = Run(built);
    auto* copy = run->get_Parts()->Get(0)->get_gameObject()->GetComponent<ForcePart>();
    ZozezEngine::Rigidbody* body = copy->get_Body();
    body->set_useGravity(false);
    Frames(1, 0.02); // the curve is built before the first step
    copy->get_transform()->set_rotation(ZozezEngine::Quaternion::get_identity());
    body->set_velocity(Vector3(3.0F, 0.0F, 0.0F));
    Frames(1, 0.02);
    // The lift is sideways to the motion; the drag slows both axes alike.
    const float slowed = body->get_velocity().x / 3.0F;
    const float lift = (-1.5F + 1.5F * 30.0F / 35.0F) * 0.6F * 9.0F;
    EXPECT_NEAR(lift * 0.02F / body->get_mass() * slowed, body->get_velocity().y,
                0.03F * std::fabs(lift) * 0.02F / body->get_mass());
}

TEST_F(LiftAndLinkTest, AWingFitsItsBracketsAndColliderToItsJoins)
{
    struct Case
    {
        const char* joins;
        int32_t dx, dy; // the frame's cell beside the wing; (0, 0) for none
        bool upper, lower;
    };
    const Case cases[] = {
        {"nothing", 0, 0, false, true}, {"above", 0, 1, true, false}, {"below", 0, -1, false, true},
        {"left", -1, 0, true, true},    {"right", 1, 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.joins);
        Contraption* built = MakeContraption("wing");
        if (c.dx != 0 || c.dy != 0)
            built->PlacePart(c.dx, c.dy, Part(5), false);
        BoxPart* wing = Family<BoxPart>(21, 2, {PartNames::kUpperBracket, PartNames::kLowerBracket});
        built->PlacePart(0, 0, wing, false);
        wing->OrientationHook();
        ZozezEngine::Transform* transform = wing->get_transform();
        EXPECT_EQ(c.upper, WheelPart::Child(transform, PartNames::kUpperBracket)->get_gameObject()->get_activeSelf());
        EXPECT_EQ(c.lower, WheelPart::Child(transform, PartNames::kLowerBracket)->get_gameObject()->get_activeSelf());
        auto* box = wing->get_gameObject()->GetComponent<ZozezEngine::BoxCollider>();
        EXPECT_NEAR(c.lower ? -0.15F : 0.05F, box->get_center().y, 1e-6F);
        EXPECT_NEAR(c.lower ? 0.6F : 0.3F, box->get_size().y, 1e-6F);
        EXPECT_NEAR(1.0F, box->get_size().x, 1e-6F) << "only the height is fitted";
    }
}

TEST_F(LiftAndLinkTest, AFlapBeatsOneQuarterSecondStrokePerPress)
{
    Contraption* built = MakeContraption("flapper");
    built->get_transform()->set_position(Vector3(0.0F, 40.0F, 0.0F));
    built->PlacePart(0, 0, Part(10), false);
    FlapPart* flap = Family<FlapPart>(29, 2, {PartNames::kFlapPanel});
    flap->flapStrength = 400.0F;
    built->PlacePart(1, 0, flap, false);
    Contraption* run = Run(built);
    auto* copy = run->FindPartAt(1, 0)->get_gameObject()->GetComponent<FlapPart>();
    EXPECT_TRUE(copy->canFlap);
    EXPECT_FLOAT_EQ(100.0F, copy->flapForce);
    EXPECT_EQ(1, copy->GetFacing());
    ZozezEngine::Transform* panel = FieldOf<ZozezEngine::GameObject*>(copy, "panel")->get_transform();
    EXPECT_NEAR(0.0F, panel->get_localPosition().y, 1e-6F) << "a run starts with the panel open, at its rest";
    EXPECT_NEAR(0.0F, copy->openPose.y, 1e-6F);
    for (ContraptionPart* part : *run->get_Parts())
        part->get_Body()->set_useGravity(false);

    copy->Activate();
    EXPECT_TRUE(copy->stroking);
    Frames(6, 0.02);
    EXPECT_TRUE(copy->stroking) << "0.12 s into the stroke";
    EXPECT_GT(copy->get_Body()->get_velocity().y, 1.0F) << "the down stroke pushes along the up axis";
    Frames(8, 0.02);
    EXPECT_FALSE(copy->stroking);
    EXPECT_FALSE(copy->open);
    EXPECT_NEAR(0.4F, panel->get_localScale().x, 1e-4F);
    EXPECT_NEAR(2.0F, panel->get_localScale().y, 1e-4F);
    EXPECT_NEAR(-0.05F - 0.45F, panel->get_localPosition().y, 1e-3F);

    const float before = copy->get_Body()->get_velocity().y;
    copy->Activate();
    Frames(14, 0.02);
    EXPECT_TRUE(copy->open) << "the up stroke opens again";
    EXPECT_NEAR(1.0F, panel->get_localScale().x, 1e-4F);
    EXPECT_NEAR(1.0F, panel->get_localScale().y, 1e-4F);
    EXPECT_NEAR(0.0F, panel->get_localPosition().y, 1e-4F) << "back at the open pose";
    EXPECT_LT(copy->get_Body()->get_velocity().y, before) << "pulled back with a fifth";

    // Alone in its group a flap never starts a stroke.
    FlapPart* alone = Family<FlapPart>(29, 2, {PartNames::kFlapPanel});
    Contraption* single = MakeContraption("alone");
    single->PlacePart(0, 0, alone, false);
    auto* lone = Run(single)->get_Parts()->Get(0)->get_gameObject()->GetComponent<FlapPart>();
    lone->Activate();
    EXPECT_FALSE(lone->stroking);
}

// Step by step, a stroke's push: the down stroke adds flapForce in every physics step of its
// quarter second (the open panel brakes on top, by the squared speed up to the cap) and ends
// with the close sound; the up stroke, its panel closed and so without a brake, pulls back with
// a fifth of that force and ends with the open sound.
TEST_F(LiftAndLinkTest, AFlapsStrokesPushWithTheFlapForceEveryStepAndPullBackWithAFifth)
{
    constexpr float kStep = 0.02F;
    constexpr int kStrokeSteps = 13; // the stroke ends in the first step past 0.25 s
    Contraption* built = MakeContraption("stroker");
    built->get_transform()->set_position(Vector3(0.0F, 60.0F, 0.0F));
    FlapPart* flap = Family<FlapPart>(29, 2, {PartNames::kFlapPanel});
    flap->flapStrength = 400.0F;
    flap->mass = 2.0F;
    built->PlacePart(0, 0, flap, false);
    auto* copy = Run(built)->get_Parts()->Get(0)->get_gameObject()->GetComponent<FlapPart>();
    ZozezEngine::Rigidbody* body = copy->get_Body();
    body->set_useGravity(false);
    body->set_drag(0.0F);
    ASSERT_FLOAT_EQ(100.0F, copy->flapForce);
    ASSERT_FLOAT_EQ(2.0F, body->get_mass());
    m_PartSounds->flapClose = LoopPrefab("flap close");
    m_PartSounds->flapOpen = LoopPrefab("flap open");
    // The one-shots the sound manager plays at the part, by their prefab's name.
    const auto playing = [this](const std::string& prefab)
    {
        int count = 0;
        ZozezEngine::Transform* under = m_Sounds->get_transform();
        for (int32_t i = 0; i < under->get_childCount(); ++i)
            count += Managed::ToUtf8(under->GetChild(i)->get_gameObject()->get_name()).rfind(prefab, 0) == 0;
        return count;
    };

    // Alone in its group the part cannot be activated; the stroke itself runs all the same.
    copy->SetEnabled(true);
    float model = 0.0F;
    for (int step = 0; step < kStrokeSteps; ++step)
    {
        const float brake = std::min(model * model, FlapPart::kMaxBrake);
        model += (copy->flapForce - brake) / 2.0F * kStep;
        Frames(1, kStep);
        ASSERT_NEAR(model, body->get_velocity().y, 1e-3F) << "down stroke, step " << step;
    }
    ASSERT_FALSE(copy->stroking);
    ASSERT_FALSE(copy->open);
    EXPECT_EQ(1, playing("flap close")) << "a down stroke ends with the close sound";
    EXPECT_EQ(0, playing("flap open"));

    const float before = body->get_velocity().y;
    copy->SetEnabled(true);
    Frames(kStrokeSteps - 1, kStep);
    EXPECT_TRUE(copy->stroking);
    Frames(1, kStep);
    EXPECT_FALSE(copy->stroking);
    EXPECT_NEAR(before - copy->flapForce * 0.2F / 2.0F * kStep * kStrokeSteps, body->get_velocity().y, 1e-3F)
        << "the up stroke pulls with a fifth of the force";
    EXPECT_EQ(1, playing("flap open")) << "an up stroke ends with the open sound";
    EXPECT_NEAR(0.0F, body->get_velocity().x, 1e-4F);

    // A press during a stroke halts it where it is, even on a part that could not start one;
    // a press on a halted stroke of such a part does nothing, and the stroke goes on from its
    // time once enabled again.
    copy->SetEnabled(true);
    Frames(3, kStep);
    const float held = copy->strokeTime;
    copy->Activate();
    EXPECT_FALSE(copy->stroking);
    Frames(2, kStep);
    EXPECT_FLOAT_EQ(held, copy->strokeTime);
    copy->Activate();
    EXPECT_FALSE(copy->stroking) << "alone in its group it cannot go on by a press";
    copy->SetEnabled(true);
    Frames(1, kStep);
    EXPECT_NEAR(held + kStep, copy->strokeTime, 1e-6F);
}

// An open flap falls no faster than where its brake (the squared speed along its up axis)
// holds its weight, a heavy one whose weight beats the brake's cap keeps gaining speed by
// the rest, a closed one falls freely; sideways the brake opposes the motion at half strength.
TEST_F(LiftAndLinkTest, AnOpenFlapBrakesItsFallAndSidewaysMotionUpToTheCap)
{
    constexpr float kGravity = 9.81F;
    struct Case
    {
        const char* what;
        float mass;
        bool open;
        float vx; // the start velocity sideways, without gravity; 0 for a fall
        float expected; // the velocity after the frames
        int frames;
    };
    const Case cases[] = {
        // Light: the weight is held at v² = m g, well under the cap.
        {"light fall", 1.0F, true, 0.0F, -std::sqrt(1.0F * kGravity), 200},
        // Heavy: from v² = 60 on the brake stays at 60; the rest accelerates it.
        {"heavy fall", 10.0F, true, 0.0F, 0.0F, 0},
        {"closed fall", 1.0F, false, 0.0F, -kGravity * 1.0F, 50},
        // Sideways m dv/dt = -0.5 v²: v = v0 / (1 + 0.5 v0 t / m).
        {"right", 1.0F, true, 4.0F, 4.0F / (1.0F + 0.5F * 4.0F * 0.2F), 10},
        {"left", 1.0F, true, -4.0F, -4.0F / (1.0F + 0.5F * 4.0F * 0.2F), 10},
        {"closed sideways", 1.0F, false, 4.0F, 4.0F, 10},
    };
    float apart = 0.0F; // each case far from the others' flaps
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Contraption* built = MakeContraption(c.what);
        built->get_transform()->set_position(Vector3(apart += 100.0F, 400.0F, 0.0F));
        FlapPart* flap = Family<FlapPart>(29, 2, {PartNames::kFlapPanel});
        flap->mass = c.mass;
        built->PlacePart(0, 0, flap, false);
        auto* copy = Run(built)->get_Parts()->Get(0)->get_gameObject()->GetComponent<FlapPart>();
        copy->SetOpen(c.open);
        ZozezEngine::Rigidbody* body = copy->get_Body();
        ASSERT_FLOAT_EQ(c.mass, body->get_mass());
        body->set_drag(0.0F); // only the brake slows it
        if (c.vx != 0.0F)
        {
            body->set_useGravity(false);
            body->set_velocity(Vector3(c.vx, 0.0F, 0.0F));
            Frames(c.frames, 0.02);
            EXPECT_NEAR(c.expected, body->get_velocity().x, 0.05F);
            EXPECT_NEAR(0.0F, body->get_velocity().y, 0.05F);
            continue;
        }
        if (c.frames > 0)
        {
            Frames(c.frames, 0.02);
            EXPECT_NEAR(c.expected, body->get_velocity().y, 0.03F * std::fabs(c.expected));
            continue;
        }
        // Heavy: well past the cap's speed, one second adds (m g - 60) / m.
        Frames(100, 0.02);
        const float before = body->get_velocity().y;
        ASSERT_LT(before, -std::sqrt(FlapPart::kMaxBrake));
        Frames(50, 0.02);
        EXPECT_NEAR(-(c.mass * kGravity - FlapPart::kMaxBrake) / c.mass, body->get_velocity().y - before, 0.05F);
    }
}

// The open flap brakes against the air, not the ground: a flap at rest in rising air is pushed
// up by the squared wind speed, and it reads the wind once and clears it, so the next step has
// only its own small speed to brake. A closed flap neither brakes nor takes the wind.
TEST_F(LiftAndLinkTest, AnOpenFlapBrakesAgainstTheWindItReadsOnceAndClears)
{
    Contraption* built = MakeContraption("in the wind");
    built->get_transform()->set_position(Vector3(-300.0F, 400.0F, 0.0F));
    FlapPart* flap = Family<FlapPart>(29, 2, {PartNames::kFlapPanel});
    flap->mass = 1.0F;
    built->PlacePart(0, 0, flap, false);
    auto* copy = Run(built)->get_Parts()->Get(0)->get_gameObject()->GetComponent<FlapPart>();
    ZozezEngine::Rigidbody* body = copy->get_Body();
    body->set_useGravity(false);
    body->set_drag(0.0F);
    body->set_velocity(Vector3());
    Frames(1, 0.02);
    EXPECT_EQ(Vector3(), body->get_velocity()) << "at rest in still air";

    copy->set_StoredVector(Vector3(0.0F, 3.0F, 0.0F));
    Frames(1, 0.02);
    EXPECT_EQ(Vector3(), copy->get_StoredVector());
    EXPECT_NEAR(9.0F * 0.02F, body->get_velocity().y, 1e-3F) << "the air's 3 squared, upwards";
    Frames(1, 0.02);
    EXPECT_NEAR(9.0F * 0.02F, body->get_velocity().y, 2e-3F) << "the wind was taken once";

    copy->SetOpen(false);
    body->set_velocity(Vector3());
    copy->set_StoredVector(Vector3(0.0F, 3.0F, 0.0F));
    Frames(1, 0.02);
    EXPECT_EQ(Vector3(), body->get_velocity());
    EXPECT_EQ(Vector3(0.0F, 3.0F, 0.0F), copy->get_StoredVector());
}

// The open state shows the panel's surface and makes it solid; closed hides it, makes it a
// trigger and lowers the panel to its closed pose. The shipped flap draws its panel on that
// surface, so the switch has the picture to hide.
TEST_F(LiftAndLinkTest, AFlapsOpenStateShowsItsSurfaceWhereTheShippedFlapDrawsItsPanel)
{
    ZozezEngine::GameObject* object = InactivePartObject({PartNames::kFlapPanel});
    ZozezEngine::Transform* panel = WheelPart::Child(object->get_transform(), PartNames::kFlapPanel);
    ZozezEngine::GameObject* surface = AddChild(panel, PartNames::kFlapSurface);
    auto* renderer = surface->AddComponent<ZozezEngine::MeshRenderer>();
    auto* collider = surface->AddComponent<ZozezEngine::BoxCollider>();
    auto* flap = object->AddComponent<FlapPart>();
    object->SetActive(true);
    for (const bool open : {false, true, false})
    {
        SCOPED_TRACE(open);
        flap->SetOpen(open);
        EXPECT_EQ(open, renderer->get_enabled());
        EXPECT_EQ(open, collider->get_enabled());
        EXPECT_EQ(!open, collider->get_isTrigger());
        EXPECT_NEAR(open ? 0.25F : -0.05F, panel->get_localPosition().y, 1e-6F);
    }
    panel->set_localPosition(Vector3(0.0F, 1.0F, 0.0F));
    flap->SetOpen(false);
    EXPECT_NEAR(1.0F, panel->get_localPosition().y, 1e-6F) << "the state it is in already changes nothing";
    EXPECT_FALSE(renderer->get_enabled());

    // Without its panel a flap fails its awake with the runtime's null reference.
    auto* panelless = InactivePartObject({})->AddComponent<FlapPart>();
    EXPECT_EQ(0u, RaisedBy([&] { panelless->Awake(); }).rfind("System.NullReferenceException", 0));

    std::ifstream in(TestSourceDir() + "/data/assets/parts/FamilyParts.json");
    std::string prefab;
    for (std::string line; prefab.empty() && std::getline(in, line);)
        if (line.find(R"("id": "FlapPrefab")") != std::string::npos)
            prefab = line.substr(0, line.find_last_of('}') + 1);
    const JsonKit::ParseResult parsed = JsonKit::Parse(prefab);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const auto componentsOf = [](const JsonKit::Value& child)
    {
        std::vector<std::string> classes;
        for (const JsonKit::Value& component : child.Find("components")->items)
            classes.push_back(component.Find("class")->text);
        return classes;
    };
    const auto childNamed = [](const JsonKit::Value& parent, const char* name) -> const JsonKit::Value*
    {
        for (const JsonKit::Value& child : parent.Find("children")->items)
            if (child.Find("fields")->Find("m_Name")->text == name)
                return &child;
        return nullptr;
    };
    const JsonKit::Value* shippedPanel = childNamed(parsed.value, PartNames::kFlapPanel);
    ASSERT_NE(nullptr, shippedPanel);
    const JsonKit::Value* shippedSurface = childNamed(*shippedPanel, PartNames::kFlapSurface);
    ASSERT_NE(nullptr, shippedSurface);
    EXPECT_EQ((std::vector<std::string>{"Transform", "MeshFilter", "MeshRenderer", "BoxCollider"}),
              componentsOf(*shippedSurface));
    EXPECT_EQ((std::vector<std::string>{"Transform"}), componentsOf(*shippedPanel)) << "one picture of the panel";
}

TEST_F(LiftAndLinkTest, ALinkPartWeldsThePartItHoldsWithBothStrengths)
{
    Contraption* built = MakeContraption("linked");
    built->get_transform()->set_position(Vector3(0.0F, 30.0F, 0.0F));
    built->PlacePart(0, 0, Part(10), false);
    LinkPart* link = Family<LinkPart>(39, 1);
    link->jointStrength = 1;
    built->PlacePart(1, 0, link, false);
    SwitchPart* held = Family<SwitchPart>(37, 2, {"on", "off"});
    held->jointStrength = 4;
    built->PlacePart(1, 0, held, false);
    Contraption* run = Run(built);
    ContraptionPart* holder = run->FindPartAt(1, 0);
    ContraptionPart* inside = holder->get_EnclosedPart();
    ASSERT_NE(nullptr, inside);
    ZozezEngine::Joint* weld = nullptr;
    for (const JointRecord& record : *run->get_Joints())
        if (record.partA == holder && record.partB == inside)
            weld = record.joint;
    ASSERT_NE(nullptr, weld);
    EXPECT_TRUE(Managed::IsInstance<ZozezEngine::FixedJoint>(weld));
    EXPECT_EQ(inside->get_gameObject(), weld->get_gameObject());
    EXPECT_FLOAT_EQ(800.0F + 6400.0F, weld->get_breakForce());
    Frames(30, 0.02);
    EXPECT_LT(Vector3::Distance(holder->get_transform()->get_position(), inside->get_transform()->get_position()),
              0.05F)
        << "falling together";
}

// The link part's collider stops meeting the colliders of the part it holds, those of its
// active children included; a child inactive at the start of the run is left alone.
TEST_F(LiftAndLinkTest, ALinkPartIgnoresTheActiveCollidersOfThePartItHolds)
{
    Contraption* built = MakeContraption("linked");
    built->PlacePart(0, 0, Part(10), false);
    built->PlacePart(1, 0, Family<LinkPart>(39, 1), false);
    SwitchPart* held = Family<SwitchPart>(37, 2, {"limb"});
    ZozezEngine::GameObject* limb = held->get_transform()->GetChild(0)->get_gameObject();
    AddChild(limb->get_transform(), "tip")->AddComponent<ZozezEngine::BoxCollider>();
    limb->AddComponent<ZozezEngine::BoxCollider>();
    AddChild(held, "stowed")->AddComponent<ZozezEngine::BoxCollider>()->get_gameObject()->SetActive(false);
    built->PlacePart(1, 0, held, false);
    LogCapture log;
    Contraption* run = Run(built);
    ContraptionPart* holder = run->FindPartAt(1, 0);
    ZozezEngine::Transform* inside = holder->get_EnclosedPart()->get_transform();
    auto pairFlags = [&](ZozezEngine::Transform* other)
    {
        auto* own = static_cast<::Collider*>(
            ::Object::IDToPointer(holder->get_gameObject()->GetComponent<ZozezEngine::Collider>()->GetInstanceID()));
        auto* theirs = static_cast<::Collider*>(
            ::Object::IDToPointer(other->get_gameObject()->GetComponent<ZozezEngine::Collider>()->GetInstanceID()));
        if (own->GetShape() == nullptr || theirs->GetShape() == nullptr)
            return ~0u;
        return GetPhysicsScene()->GetShapePairFlags(*own->GetShape(), *theirs->GetShape());
    };
    EXPECT_EQ(PhysicsKit::kPairIgnore, pairFlags(inside)) << "the held part";
    ZozezEngine::Transform* copyLimb = inside->Find(Managed::NewString("limb"));
    EXPECT_EQ(PhysicsKit::kPairIgnore, pairFlags(copyLimb)) << "its child";
    EXPECT_EQ(PhysicsKit::kPairIgnore, pairFlags(copyLimb->Find(Managed::NewString("tip")))) << "its grandchild";
    EXPECT_FALSE(log.Contains("Ignore collision failed")) << log.Text();
    ZozezEngine::Transform* stowed = inside->Find(Managed::NewString("stowed"));
    stowed->get_gameObject()->SetActive(true);
    EXPECT_EQ(0u, pairFlags(stowed)) << "inactive at the start of the run: still colliding";
}

// Asked to refresh its collider copies, a link part makes none (the part it holds has its
// own); a switch builds its own as a loose part would.
TEST_F(LiftAndLinkTest, ALinkPartsRefreshMakesNoCopiesAndASwitchsMakesItsOwn)
{
    ContraptionPart* link = Family<LinkPart>(39, 1);
    ContraptionPart* flip = Family<SwitchPart>(37, 2, {"on", "off"});
    ASSERT_EQ(nullptr, link->get_ColliderCopies());
    ASSERT_EQ(nullptr, flip->get_ColliderCopies());
    link->RefreshColliderCopies();
    flip->RefreshColliderCopies();
    EXPECT_EQ(nullptr, link->get_ColliderCopies());
    ASSERT_NE(nullptr, flip->get_ColliderCopies());
    EXPECT_EQ(1, flip->get_ColliderCopies()->Count());
}

TEST_F(LiftAndLinkTest, ASwitchFlipsItsVisualsAndNeedsAHolder)
{
    Contraption* built = MakeContraption("switched");
    built->PlacePartAndNotify(0, 0, Part(10));
    built->PlacePartAndNotify(1, 0, Family<SwitchPart>(37, 2, {"on", "off"}));
    EXPECT_FALSE(built->IsReadyToRun()) << "a switch in a cell of its own";
    built->PlacePartAndNotify(1, 0, Family<LinkPart>(39, 1));
    EXPECT_TRUE(built->IsReadyToRun()) << "held by a link part";

    m_PartSounds->switchFlip = LoopPrefab("switch click");
    // The clicks the sound manager plays, each where the switch was.
    const auto clicks = [this]
    {
        std::vector<Vector3> at;
        ZozezEngine::Transform* under = m_Sounds->get_transform();
        for (int32_t i = 0; i < under->get_childCount(); ++i)
            if (Managed::ToUtf8(under->GetChild(i)->get_gameObject()->get_name()).rfind("switch click", 0) == 0)
                at.push_back(under->GetChild(i)->get_position());
        return at;
    };
    SwitchPart* flip = Family<SwitchPart>(37, 2, {"on", "off"});
    flip->get_transform()->set_position(Vector3(4.0F, -2.0F, 0.0F));
    flip->onVisual = flip->get_transform()->GetChild(0)->get_gameObject();
    flip->offVisual = flip->get_transform()->GetChild(1)->get_gameObject();
    flip->Awake();
    EXPECT_FALSE(flip->onVisual->get_activeSelf());
    EXPECT_TRUE(flip->offVisual->get_activeSelf());
    EXPECT_TRUE(clicks().empty());
    flip->Activate();
    EXPECT_TRUE(flip->switchState);
    EXPECT_TRUE(flip->onVisual->get_activeSelf());
    EXPECT_FALSE(flip->offVisual->get_activeSelf());
    EXPECT_TRUE(flip->reported);
    EXPECT_EQ((std::vector<Vector3>{Vector3(4.0F, -2.0F, 0.0F)}), clicks());
    flip->get_transform()->set_position(Vector3(-1.0F, 3.0F, 0.0F));
    flip->Activate();
    EXPECT_FALSE(flip->switchState);
    EXPECT_TRUE(flip->offVisual->get_activeSelf());
    EXPECT_EQ((std::vector<Vector3>{Vector3(4.0F, -2.0F, 0.0F), Vector3(-1.0F, 3.0F, 0.0F)}), clicks())
        << "every flip clicks";
}

TEST_F(LiftAndLinkTest, ADragPartScrapesOnTheGroundAndFadesInTheAir)
{
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(60.0F, 1.0F, 4.0F), 0.0F);
    Contraption* built = MakeContraption("sled");
    built->get_transform()->set_position(Vector3(0.0F, 0.2F, 0.0F));
    built->PlacePart(0, 0, Family<DragPart>(40, 2), false);
    Contraption* run = Run(built);
    auto* drag = run->get_Parts()->Get(0)->get_gameObject()->GetComponent<DragPart>();
    EXPECT_TRUE(run->IsSupportAt(0, 0)) << "a drag part supports its neighbours";
    ZozezEngine::Rigidbody* body = drag->get_Body();
    EXPECT_FLOAT_EQ(0.5F, body->get_drag());
    EXPECT_FLOAT_EQ(1.0F, static_cast<::Rigidbody*>(::Object::IDToPointer(body->GetInstanceID()))->GetAngularDrag());
    ASSERT_NE(nullptr, drag->get_DragSound());
    EXPECT_EQ(0.0F, drag->get_DragSound()->get_volume());
    Frames(25, 0.02);
    ASSERT_TRUE(FieldOf<bool>(drag, "touchingGround"));
    body->set_velocity(Vector3(5.0F, 0.0F, 0.0F));
    Frames(5, 0.02);
    EXPECT_FLOAT_EQ(1.0F, drag->dragVolume) << "at a speed of 1 or more on the ground";
    EXPECT_GT(drag->get_DragSound()->get_volume(), 0.2F);
    const float loud = drag->get_DragSound()->get_volume();
    body->set_isKinematic(true);
    body->set_position(Vector3(0.0F, 10.0F, 0.0F));
    Frames(3, 0.02);
    EXPECT_EQ(0.0F, drag->dragVolume);
    EXPECT_LT(drag->get_DragSound()->get_volume(), loud);
    // Off the ground each frame goes five frame times of the way towards silence.
    const float before = drag->get_DragSound()->get_volume();
    Frames(1, 0.02);
    EXPECT_NEAR(before * 0.9F, drag->get_DragSound()->get_volume(), 1e-5F);
}

// A drag part's frame and an engine's frame leave out the part base's per-frame work: a
// surface's material left on the part's collider stays, where that work would put the part's
// own material back.
TEST_F(LiftAndLinkTest, TheFramesOfADragPartAndAnEngineLeaveASurfacesMaterialOnTheirCollider)
{
    RunGameFrame(0.2); // the last surface contact (none) is long past
    for (const bool engine : {false, true})
    {
        SCOPED_TRACE(engine ? "engine" : "drag part");
        ZozezEngine::GameObject* object = InactivePartObject({"shaker"});
        ExpectItsFrameKeepsATouchedMaterial(
            object,
            [object, engine]
            {
                ContraptionPart* part = engine ? static_cast<ContraptionPart*>(object->AddComponent<ShakingPart>())
                                               : object->AddComponent<DragPart>();
                part->partType = engine ? 16 : 40;
            });
    }
}

// A drag part's impacts take the drag list for light and heavy hits alike and count each
// stronger contact times 1.5; a later contact must beat the strength already scaled.
TEST_F(LiftAndLinkTest, ADragPartsImpactsPlayTheDragListWithTheStrengthScaledOnce)
{
    auto* sounds = Make("sound")->AddComponent<SoundManager>();
    GiveImpactSounds(m_Data);
    ZozezEngine::GameObject* wall = Make("wall");
    wall->AddComponent<ZozezEngine::BoxCollider>();
    struct Case
    {
        const char* what;
        Vector3 relative;
        const char* clip;
        float volume;
        Vector3 at;
    };
    // Contacts: normal (0, 1, 0) at (1, 0, 0), then normal (0.6, 0.8, 0) at (2, 0, 0).
    const Case cases[] = {
        {"a later contact of 5 does not beat the first's scaled 6", Vector3(3.0F, 4.0F, 0.0F), "drag light", 0.5F,
         Vector3(1.0F, 0.0F, 0.0F)},
        {"6 scaled to 9 is heavy", Vector3(0.0F, 6.0F, 0.0F), "drag heavy", 1.0F, Vector3(1.0F, 0.0F, 0.0F)},
        {"a later contact of 2.78 beats the first's scaled 2.4", Vector3(2.5F, 1.6F, 0.0F), "drag later",
         (2.78F * 1.5F - 2.0F) * 0.125F, Vector3(2.0F, 0.0F, 0.0F)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Data->dragImpactSounds = MakeSoundList(c.clip);
        DragPart* drag = Family<DragPart>(40, 2);
        drag->materialKind = 1;
        auto* collision = Managed::New<ZozezEngine::Collision>();
        collision->m_RelativeVelocity = c.relative;
        collision->m_Collider = wall->GetComponent<ZozezEngine::Collider>();
        collision->m_Contacts = Managed::Array<ZozezEngine::ContactPoint>::New(2);
        (*collision->m_Contacts)[0].m_Normal = Vector3(0.0F, 1.0F, 0.0F);
        (*collision->m_Contacts)[0].m_Point = Vector3(1.0F, 0.0F, 0.0F);
        (*collision->m_Contacts)[1].m_Normal = Vector3(0.6F, 0.8F, 0.0F);
        (*collision->m_Contacts)[1].m_Point = Vector3(2.0F, 0.0F, 0.0F);
        const int32_t before = sounds->get_transform()->get_childCount();
        drag->PlayImpactSound(collision);
        ASSERT_EQ(before + 1, sounds->get_transform()->get_childCount());
        auto* source = sounds->get_transform()->GetChild(before)->GetComponent<ZozezEngine::AudioSource>();
        EXPECT_EQ(c.clip, Managed::ToUtf8(source->get_clip()->get_name()));
        EXPECT_NEAR(c.volume, source->get_volume(), 1e-5F);
        EXPECT_EQ(c.at, source->get_transform()->get_position());
    }
}

TEST_F(LiftAndLinkTest, SideFlagsAndDirectionsConvertByTheirTables)
{
    const int32_t toDirection[9] = {0, 2, 0, 0, 1, 0, 0, 0, 3};
    for (int32_t flag = 0; flag <= 8; ++flag)
        EXPECT_EQ(toDirection[flag], SideFlags::SideFlagToDirection(flag)) << flag;
    EXPECT_EQ(0u, RaisedBy([] { SideFlags::SideFlagToDirection(9); }).find("System.IndexOutOfRangeException"));
    struct Case
    {
        int32_t in, opposite, fromDirection;
    };
    // Values outside the named ones fall to the last answer of each map.
    const Case cases[] = {{0, 4, 1}, {1, 2, 8}, {2, 1, 2}, {3, 4, 4}, {4, 8, 4}, {8, 4, 4}, {-1, 4, 4}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.opposite, SideFlags::OppositeSideFlag(c.in)) << c.in;
        EXPECT_EQ(c.fromDirection, SideFlags::DirectionToOppositeSideFlag(c.in)) << c.in;
    }
}

class LinkFamilyAchievementTest : public AchievementContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        SetUpAchievements("link-family-achievements");
        CharacterContactAchievement::contactReported = false;
    }
    void TearDown() override
    {
        CharacterContactAchievement::contactReported = false;
        AchievementContraptionTest::TearDown();
    }

    ZozezEngine::GameObject* Child(ZozezEngine::GameObject* parent, const char* name)
    {
        ZozezEngine::GameObject* child = Make(name);
        child->get_transform()->set_parent(parent->get_transform());
        return child;
    }
    // A contact of the object's collider, as the physics reports it.
    static ZozezEngine::Collision* ContactWith(ZozezEngine::GameObject* other)
    {
        auto* collision = Managed::New<ZozezEngine::Collision>();
        collision->m_Collider = other->GetComponent<ZozezEngine::Collider>();
        collision->m_Contacts = Managed::Array<ZozezEngine::ContactPoint>::New(0);
        return collision;
    }
};

TEST_F(LinkFamilyAchievementTest, TheCharacterReachesTheContactAchievementThroughItsColliderCopyOnce)
{
    auto* prop = Make("prop")->AddComponent<CharacterContactAchievement>();
    // During a run the character's contacts come from a copy of its collider, a child of it.
    ZozezEngine::GameObject* character = Make("character");
    character->SetActive(false);
    character->AddComponent<ZozezEngine::BoxCollider>();
    Child(Child(character, PartNames::kCharacterVisual), PartNames::kCharacterEyes)->AddComponent<TouchDragProp>();
    character->AddComponent<CharacterPart>();
    character->SetActive(true);
    ZozezEngine::GameObject* copy = Child(character, "copy");
    copy->AddComponent<ZozezEngine::BoxCollider>();
    ZozezEngine::GameObject* other = Make("other part");
    other->AddComponent<ZozezEngine::BoxCollider>();
    Child(other, "copy")->AddComponent<ZozezEngine::BoxCollider>();

    prop->OnCollisionEnter(ContactWith(other->get_transform()->GetChild(0)->get_gameObject()));
    EXPECT_FALSE(CharacterContactAchievement::contactReported);
    // Without the achievement manager a contact is not spent.
    AchievementManager* manager = Singleton<AchievementManager>::instance;
    Singleton<AchievementManager>::instance = nullptr;
    prop->OnCollisionEnter(ContactWith(copy));
    Singleton<AchievementManager>::instance = manager;
    EXPECT_FALSE(CharacterContactAchievement::contactReported) << "no achievement manager";
    prop->OnCollisionEnter(ContactWith(copy));
    EXPECT_TRUE(CharacterContactAchievement::contactReported) << "through the copy";
    prop->OnCollisionEnter(ContactWith(character));
    character->SetActive(false);
    EXPECT_EQ((std::vector<std::string>{std::string(PartNames::kCharacterContactAchievement) + " 100"}), Reported());
}

TEST_F(LinkFamilyAchievementTest, ASwitchReportsItsFirstFlipAndKeepsAReportedMarkItWokeWith)
{
    auto makeSwitch = [&](bool reported)
    {
        ZozezEngine::GameObject* object = Make("switch");
        object->SetActive(false);
        object->AddComponent<ZozezEngine::BoxCollider>();
        auto* flip = object->AddComponent<SwitchPart>();
        flip->onVisual = Child(object, "on");
        flip->offVisual = Child(object, "off");
        flip->reported = reported;
        object->SetActive(true);
        return flip;
    };
    // Before any report: the data table has no flag for the switch achievement yet.
    SwitchPart* marked = makeSwitch(true);
    EXPECT_TRUE(marked->reported);
    marked->BeginActivation();
    EXPECT_TRUE(Reported().empty());

    SwitchPart* fresh = makeSwitch(false);
    EXPECT_FALSE(fresh->reported);
    fresh->BeginActivation();
    fresh->BeginActivation();
    EXPECT_EQ((std::vector<std::string>{std::string(PartNames::kSwitchAchievement) + " 100"}), Reported())
        << "the second flip reports nothing";

    // A switch that wakes once the data table holds the achievement's flag counts it as reported.
    DataRecord done;
    done.flag = true;
    m_Table->SetRecord(Managed::NewString(PartNames::kSwitchAchievement), done);
    SwitchPart* later = makeSwitch(false);
    EXPECT_TRUE(later->reported) << "flag set in the data table";
    later->BeginActivation();
    EXPECT_TRUE(Reported().empty());
}

// The shipped push ball of the later levels is the object that reports the contact.
TEST(ShippedContactAchievementTest, ThePushBallCarriesTheContactAchievement)
{
    using ScreenTests::ReadShippedJson;
    std::string scriptId;
    for (const JsonKit::Value& object : ReadShippedJson("assets/scripts/Parts.json").Find("objects")->items)
        if (object.Find("fields")->Find("m_ClassName")->text == "CharacterContactAchievement")
            scriptId = object.Find("id")->text;
    ASSERT_FALSE(scriptId.empty()) << "the class has a script entry";
    bool carried = false;
    for (const JsonKit::Value& object : ReadShippedJson("assets/levels/ObjectPrefabs.json").Find("objects")->items)
        if (object.Find("id")->text == "PushBallPrefab")
            for (const JsonKit::Value& component : object.Find("components")->items)
                if (const JsonKit::Value* fields = component.Find("fields"))
                    if (const JsonKit::Value* script = fields->Find("m_Script"))
                        carried = carried || script->text == scriptId;
    EXPECT_TRUE(carried);
}
} // namespace LiftAndLinkTests
