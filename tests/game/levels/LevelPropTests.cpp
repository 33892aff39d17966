// The level props: the switch's presses, delayed releases, sounds and releases by the level state,
// the breakable object's chain, sounds, parking and restore with its joints, the part-strike
// breaker, the hideable pickup and the inflating target.

#include "tests/game/levels/LevelObjectTestFixture.h"
#include "tests/game/FieldOf.h"

#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/LayerMask.h"
#include "game/levels/BreakableObject.h"
#include "game/levels/LevelDataBuilder.h"
#include "game/levels/HideableObject.h"
#include "tests/managed/engine/RaisedBy.h"
#include "game/levels/LevelSoundSet.h"
#include "game/levels/LevelSwitch.h"
#include "game/levels/SlingshotCreature.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/ParticleEmitter.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/ScriptableObject.h"
#include "platform/runtime/ManagedException.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace LevelObjectTests
{
using ZozezEngine::GameObject;

namespace
{
// Counts whole entries, not prefixes: "pressed 2" does not count "pressed 21", so switches with
// different identifiers never mix in one recorder list.
int Count(const std::vector<std::string>& heard, const std::string& what)
{
    return static_cast<int>(std::count(heard.begin(), heard.end(), what));
}
} // namespace

// The tests call the switch's trigger handlers directly and let time pass frame by frame. The
// switch answers through dispatcher events, which the recorder turns into "pressed <id>" and
// "released <id>", and through its pressed flag and visual. Only the falling-part test leaves the
// contacts to physics.
class LevelSwitchTest : public LevelObjectTest
{
protected:
    // The visual child is attached before the switch component is added, and switchVisual is never
    // assigned here: the switch has to find the child by its name. Keep that order and that name,
    // or the tests that read switchVisual lose their object.
    LevelSwitch* MakeSwitch(int32_t identifier)
    {
        GameObject* object = Make("switch");
        object->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
        GameObject* visual = GameObject::New(LevelNames::kSwitchVisualChild);
        visual->get_transform()->set_parent(object->get_transform());
        auto* level = object->AddComponent<LevelSwitch>();
        level->switchIdentifier = identifier;
        // One short frame lets the new component go through its start before a test calls a
        // handler on it.
        RunGameFrame(0.02);
        return level;
    }

    // Qualifies by layer alone; it carries no tag. BlowerBody is the opposite case, tagged but
    // left on its default layer, so each helper proves one of the two conditions by itself.
    ZozezEngine::Collider* Presser()
    {
        GameObject* object = Make("presser");
        object->set_layer(kPresserLayerIndex);
        return object->AddComponent<ZozezEngine::BoxCollider>();
    }

    // Qualifies by tag alone. The fixture's set-up registers this tag, so the helper relies on
    // that set-up having run.
    ZozezEngine::Collider* BlowerBody()
    {
        GameObject* object = Make("blower body");
        object->set_tag(Managed::NewString(LevelNames::kBlowerBodyTag));
        return object->AddComponent<ZozezEngine::BoxCollider>();
    }
};

// Uses the default delay of 0.1 s first and a delay of 2 s afterwards. The counts of "released 7"
// are cumulative over the whole test: 0 after the cancelled leave, 1 after the second leave, 2
// after the long delay.
TEST_F(LevelSwitchTest, APresserPressesAndLeavingReleasesAfterTheDelayUnlessItComesBack)
{
    ObjectEventRecorder* events = Events();
    LevelSwitch* floorSwitch = MakeSwitch(7);
    ZozezEngine::Collider* presser = Presser();
    ZozezEngine::Collider* stranger = Make("stranger")->AddComponent<ZozezEngine::BoxCollider>();

    floorSwitch->OnTriggerEnter(stranger);
    EXPECT_TRUE(events->heard.empty()) << "other objects do not press";
    floorSwitch->OnTriggerEnter(presser);
    EXPECT_EQ(std::vector<std::string>({"pressed 7"}), events->heard);
    EXPECT_FALSE(floorSwitch->switchVisual->get_activeSelf()) << "the visual hides while pressed";

    // Leaving only starts the delay. At 0.05 s of 0.1 s the presser comes back, which has to drop
    // the pending release.
    floorSwitch->OnTriggerExit(presser);
    RunGameFrame(0.05);
    floorSwitch->OnTriggerEnter(presser);
    // Half a second is five times the delay, so a release that had survived the return would show
    // up here.
    Frames(5, 0.1);
    EXPECT_EQ(0, Count(events->heard, "released 7")) << "back within the delay";

    floorSwitch->OnTriggerExit(presser);
    RunGameFrame(0.05);
    EXPECT_EQ(0, Count(events->heard, "released 7"));
    // Together with the frame before, 0.15 s have passed since the exit. Going past 0.1 s, and not
    // just up to it, keeps the check from resting on the exact sum of frame times.
    Frames(2, 0.05);
    EXPECT_EQ(1, Count(events->heard, "released 7")) << "0.1 s after leaving";
    EXPECT_TRUE(floorSwitch->switchVisual->get_activeSelf());

    // The delay is changed while the switch is released, and the next exit takes the new value.
    floorSwitch->releaseDelay = 2.0F;
    // A stay presses the released switch just as an enter would; without this press the exit that
    // follows would have nothing to release.
    floorSwitch->OnTriggerStay(presser);
    floorSwitch->OnTriggerExit(presser);
    // 19 frames of 0.1 s make 1.9 s, still short of the 2 s delay; the two frames after the check
    // bring it to 2.1 s.
    Frames(19, 0.1);
    EXPECT_EQ(1, Count(events->heard, "released 7"));
    Frames(2, 0.1);
    EXPECT_EQ(2, Count(events->heard, "released 7")) << "after its own delay of 2 s";
}

// A press while a release is pending cancels it, so leaving again waits a whole delay of its
// own instead of ending with the first one.
TEST_F(LevelSwitchTest, APressCancelsThePendingReleaseAndLeavingAgainWaitsAWholeDelay)
{
    ObjectEventRecorder* events = Events();
    LevelSwitch* floorSwitch = MakeSwitch(8);
    ZozezEngine::Collider* presser = Presser();
    floorSwitch->OnTriggerEnter(presser);
    floorSwitch->OnTriggerExit(presser);
    RunGameFrame(0.05);
    floorSwitch->OnTriggerEnter(presser);
    floorSwitch->OnTriggerExit(presser);
    // 0.05 + 0.07 = 0.12 s would be past the first exit's 0.1 s delay, so a release here would
    // mean the first delay was still running. Frame times must keep this shape: the sum above 0.1,
    // the second part below it.
    RunGameFrame(0.07);
    EXPECT_EQ(0, Count(events->heard, "released 8")) << "0.12 s after the first exit, 0.07 s after the second";
    // Brings the time since the second exit to 0.17 s. The expected count of exactly one also
    // shows that the first exit's release was dropped and not merely late.
    Frames(2, 0.05);
    EXPECT_EQ(1, Count(events->heard, "released 8")) << "once, after the second exit's delay";
}

// The one switch test in which the physics step reports the contacts. It shows that a contraption
// part with a body and the right layer reaches the same handlers the other tests call by hand.
TEST_F(LevelSwitchTest, APartOnThePresserLayerFallingThroughPressesAndReleasesIt)
{
    ObjectEventRecorder* events = Events();
    LevelSwitch* floorSwitch = MakeSwitch(11);
    // With the switch at the origin the trigger spans y from -0.25 to 0.25, so the part dropped
    // from y = 2 enters from above and leaves below.
    floorSwitch->GetComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(2.0F, 0.5F, 2.0F));
    ContraptionPart* part = Part(5);
    part->get_gameObject()->set_layer(kPresserLayerIndex);
    part->get_transform()->set_position(Vector3(0.0F, 2.0F, 0.0F));
    // The body makes the part fall and take part in trigger contacts; without it the part would
    // hang at y = 2.
    part->get_gameObject()->AddComponent<ZozezEngine::Rigidbody>();
    // Runs until the release is heard, with 100 frames of 0.02 s (2 s of game time) as the limit,
    // so a missing release ends in a failed expectation and not in an endless loop.
    for (int i = 0; i < 100 && Count(events->heard, "released 11") == 0; ++i)
        RunGameFrame(0.02);
    EXPECT_EQ(std::vector<std::string>({"pressed 11", "released 11"}), events->heard);
    // Below the trigger's lower face at -0.25: the release needs the exit and then the delay,
    // during which the part keeps falling.
    EXPECT_LT(part->get_transform()->get_position().y, -0.5F) << "released once it had left";
}

// For a one-shot switch the presser's exit starts no release, however long one waits. Repeated
// contacts are silent too, because here the switch never went back to released.
TEST_F(LevelSwitchTest, AOneShotSwitchStaysPressedUntilTheBlowerBodyLeaves)
{
    ObjectEventRecorder* events = Events();
    LevelSwitch* floorSwitch = MakeSwitch(3);
    floorSwitch->oneShot = true;
    ZozezEngine::Collider* presser = Presser();
    floorSwitch->OnTriggerEnter(presser);
    floorSwitch->OnTriggerExit(presser);
    floorSwitch->OnTriggerEnter(presser);
    floorSwitch->OnTriggerStay(presser);
    Frames(5, 0.1);
    EXPECT_EQ(std::vector<std::string>({"pressed 3"}), events->heard);

    // This body never entered the switch. The release depends only on what kind of object leaves,
    // not on whether that object did the pressing.
    floorSwitch->OnTriggerExit(BlowerBody());
    Frames(2, 0.1);
    EXPECT_EQ(std::vector<std::string>({"pressed 3", "released 3"}), events->heard);
}

// An object on the presser layer and one carrying the blower's body tag both press, on
// entering or on staying while the switch is released; a stay on the pressed switch presses
// no more. Either leaving starts the release; a stranger neither presses nor releases.
TEST_F(LevelSwitchTest, BothPresserKindsPressOnEnteringOrStayingAndStartTheReleaseOnLeaving)
{
    // Six cases: three kinds of contact, each arriving by an enter or by a stay. Each case goes
    // through the same sequence of contact, repeated stay, exit and wait, and the expected counts
    // follow from whether the kind qualifies.
    ObjectEventRecorder* events = Events();
    enum Kind
    {
        kPresser,
        kBlowerBody,
        kStranger
    };
    const struct
    {
        Kind kind;
        bool enters;
    } cases[] = {{kPresser, true},    {kPresser, false},  {kBlowerBody, true},
                 {kBlowerBody, false}, {kStranger, true}, {kStranger, false}};
    // Raised before each use, so the cases get 21 to 26. Switches of earlier cases are still in
    // the scene, and their own identifiers keep their events apart from those of the current one.
    int32_t id = 20;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + (c.enters ? " enters" : " stays"));
        const bool qualifies = c.kind != kStranger;
        ZozezEngine::Collider* contact = c.kind == kPresser      ? Presser()
                                         : c.kind == kBlowerBody ? BlowerBody()
                                                                 : Make("stranger")->AddComponent<ZozezEngine::BoxCollider>();
        LevelSwitch* floorSwitch = MakeSwitch(++id);
        const std::string pressed = "pressed " + std::to_string(id);
        const std::string released = "released " + std::to_string(id);
        // Drops what earlier cases announced, so the counts below start from zero.
        events->heard.clear();

        if (c.enters)
            floorSwitch->OnTriggerEnter(contact);
        else
            floorSwitch->OnTriggerStay(contact);
        EXPECT_EQ(qualifies, floorSwitch->pressed);
        // For a presser this stay meets a pressed switch and must add no event, which keeps the
        // count at 1. For a stranger it is one more chance to press wrongly.
        floorSwitch->OnTriggerStay(contact);
        EXPECT_EQ(qualifies ? 1 : 0, Count(events->heard, pressed));

        // The stranger left the switch released, and its exit would then prove nothing. A real
        // presser presses it first, so an exit by the stranger that did start a release would be
        // heard.
        if (!qualifies)
            floorSwitch->OnTriggerEnter(Presser());
        floorSwitch->OnTriggerExit(contact);
        // 0.2 s, twice the default delay.
        Frames(2, 0.1);
        EXPECT_EQ(qualifies ? 1 : 0, Count(events->heard, released));
    }
}

// Releases caused by the level's state happen while the event is sent: no frame runs between the
// event and the checks, so the leave delay plays no part here.
TEST_F(LevelSwitchTest, StartingARunFromBuildingOrLeavingARunReleasesIt)
{
    ObjectEventRecorder* events = Events();
    LevelSwitch* floorSwitch = MakeSwitch(5);
    struct Step
    {
        int32_t from;
        int32_t to;
        bool releases;
    };
    // Both ends of a change matter. 1 to 6 releases but 2 to 6 does not, and 6 to 1 releases but 4
    // to 1 does not; 6 to 8 shows that going on from 6 is not enough by itself.
    const Step steps[] = {{1, 6, true}, {2, 6, false}, {6, 1, true}, {9, 14, true}, {6, 8, false}, {4, 1, false}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.from) + " -> " + std::to_string(step.to));
        // The switch may still be pressed from a step that did not release it; pressing again is
        // harmless and guarantees the starting condition for this step.
        floorSwitch->OnTriggerEnter(Presser());
        // Brings the switch into the step's first state. The second event then names that same
        // state as the previous one, so the old state is the same whether it is taken from the
        // event or from memory.
        EventDispatcher<GameStateChanged>::Send(GameStateChanged(step.from, 0));
        // Forgets the press and whatever the change into the first state caused, so only the
        // tested change is counted.
        events->heard.clear();
        EventDispatcher<GameStateChanged>::Send(GameStateChanged(step.to, step.from));
        EXPECT_EQ(step.releases ? 1 : 0, Count(events->heard, "released 5"));
        EXPECT_EQ(!step.releases, floorSwitch->pressed);
    }
}

// The press sound plays only when a press changes the switch, the release sound only when a
// release finds it released (the delayed one); a release by the level state while pressed
// is silent but still announced. Both play on the switch itself.
TEST_F(LevelSwitchTest, ItsSoundsPlayOnItOnlyWhenThePressOrReleaseFindsItReleased)
{
    // The sounds go through the sound manager, so one has to exist before the first press.
    Make("sound")->AddComponent<SoundManager>();
    auto* sounds = static_cast<LevelSoundSet*>(
        ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<LevelSoundSet>()));
    // The sound set is not a game object made by Make, so it is listed here by hand for removal
    // with the test's other objects.
    m_Made.push_back(sounds->GetInstanceID());
    // Makes a source that serves as the prefab of a sound. It does not play by itself, and its
    // clip lasts 30 s, so the copies played from it are still there when they are counted.
    const auto source = [this](const char* name)
    {
        auto* made = Make(name)->AddComponent<ZozezEngine::AudioSource>();
        made->set_playOnAwake(false);
        made->set_clip(MakeSilentClip(name, 30.0));
        return made;
    };
    sounds->switchPressed = source("switch press");
    sounds->switchReleased = source("switch release");
    m_Data->levelSounds = sounds;
    ObjectEventRecorder* events = Events();
    LevelSwitch* floorSwitch = MakeSwitch(4);
    // Counts the switch's direct children that play the prefab's clip. Played copies are separate
    // objects under the switch, so the shared clip is what links them to their prefab, and finding
    // them there also proves that the sound plays on the switch.
    const auto playing = [floorSwitch](ZozezEngine::AudioSource* prefab)
    {
        int n = 0;
        ZozezEngine::Transform* t = floorSwitch->get_transform();
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            if (auto* played = t->GetChild(i)->GetComponent<ZozezEngine::AudioSource>();
                played != nullptr && played->get_clip() == prefab->get_clip())
                ++n;
        return n;
    };
    ZozezEngine::Collider* presser = Presser();

    floorSwitch->OnTriggerEnter(presser);
    EXPECT_EQ(1, playing(sounds->switchPressed));
    floorSwitch->OnTriggerEnter(presser);
    EXPECT_EQ(1, playing(sounds->switchPressed)) << "already pressed: silent";
    EXPECT_EQ(2, Count(events->heard, "pressed 4")) << "but announced again";

    floorSwitch->OnTriggerExit(presser);
    // 0.15 s lets the 0.1 s delay run out. This delayed release finds the switch already released,
    // which is the case that sounds.
    Frames(3, 0.05);
    ASSERT_EQ(1, Count(events->heard, "released 4"));
    EXPECT_EQ(1, playing(sounds->switchReleased));

    floorSwitch->OnTriggerEnter(presser);
    // Two, because the copy from the first press is still there with its 30 s clip.
    EXPECT_EQ(2, playing(sounds->switchPressed));
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(1, 0));
    // 1 to 6 releases the pressed switch at once. The event count goes to 2 while the release
    // sounds stay at 1, which separates the announcement from the sound.
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 1));
    EXPECT_EQ(2, Count(events->heard, "released 4"));
    EXPECT_FALSE(floorSwitch->pressed);
    EXPECT_EQ(1, playing(sounds->switchReleased)) << "released by the run's start while pressed: silent";
    // The sound set belongs to this test, so the game data must not keep pointing to it.
    m_Data->levelSounds = nullptr;
}

// Makes breakable objects and recognises broken ones by where they are. Breaking does not destroy
// an object: it is marked broken, made kinematic and moved to a fixed place far below, from where
// a later change of the level state can bring it back.
class BreakableTest : public LevelObjectTest
{
protected:
    // Set up before its first enable, as the level's data would.
    BreakableObject* MakeBreakable(Vector3 at, float threshold, bool chain, bool jointMode = false)
    {
        GameObject* object = Make("breakable");
        // Kept inactive while the pieces are added, because adding a component to an active object
        // enables it at once, before the threshold, chain and joint settings below are in place.
        object->SetActive(false);
        object->get_transform()->set_position(at);
        object->AddComponent<ZozezEngine::BoxCollider>();
        object->AddComponent<ZozezEngine::Rigidbody>();
        auto* breakable = object->AddComponent<BreakableObject>();
        breakable->breakThreshold = threshold;
        breakable->chainReaction = chain;
        breakable->breaksByJoint = jointMode;
        // The first enable happens here, with every setting in place; joint mode needs this, since
        // it is the first enable that gives the object its joint.
        object->SetActive(true);
        return breakable;
    }

    // The parking place is the same for every broken object. The comparison holds across frames
    // because a broken object's body is kinematic and does not fall on from there.
    static bool Parked(BreakableObject* breakable)
    {
        return breakable->get_transform()->get_position() == Vector3(0.0F, -1000.0F, 0.0F);
    }
};

// Distances decide who is reached. The second object is 1.5 from the first; the third is 3.0 from
// the first but 1.5 from the second, so only the chain gets to it; the joint-mode one is 1.5 above
// the first. The far one is 7 from its nearest neighbour, and the sturdy one is only 1 away but
// has a threshold of 100.
TEST_F(BreakableTest, AChainBreaksEveryMemberWithinTwoUnitsOnceAndEnds)
{
    BreakableObject* first = MakeBreakable(Vector3(0.0F, 20.0F, 0.0F), 1.0F, true);
    BreakableObject* second = MakeBreakable(Vector3(1.5F, 20.0F, 0.0F), 1.0F, true);
    BreakableObject* third = MakeBreakable(Vector3(3.0F, 20.0F, 0.0F), 1.0F, false);
    // Joint mode without its joint: it breaks when asked, and its own chain ends.
    BreakableObject* jointless = MakeBreakable(Vector3(0.0F, 21.5F, 0.0F), 1.0F, true, true);
    BreakableObject* far = MakeBreakable(Vector3(10.0F, 20.0F, 0.0F), 1.0F, true);
    BreakableObject* sturdy = MakeBreakable(Vector3(-1.0F, 20.0F, 0.0F), 100.0F, false);
    // The bodies are kinematic by default, so this step moves none of them and the distances stay
    // as set up.
    RunGameFrame(0.02);
    // Its first enable gave it a joint one physics step later; the joint snaps.
    ASSERT_NE(nullptr, jointless->GetComponent<ZozezEngine::FixedJoint>());
    // Even the largest finite impact does nothing while the joint exists. Removing the joint is
    // what makes this object ready to break when the chain reaches it.
    jointless->Break(std::numeric_limits<float>::max());
    EXPECT_FALSE(FieldOf<bool>(jointless, "broken")) << "joint mode ignores impacts while its joint holds";
    ZozezEngine::Object::DestroyImmediate(jointless->GetComponent<ZozezEngine::FixedJoint>());

    // An impact of 5 is above the thresholds of 1 and below the sturdy object's 100. No frame runs
    // before the checks, so the whole chain has to finish inside this call.
    first->Break(5.0F);
    for (BreakableObject* broken : {first, second, third, jointless})
    {
        EXPECT_TRUE(FieldOf<bool>(broken, "broken"));
        EXPECT_TRUE(Parked(broken));
        EXPECT_TRUE(broken->GetComponent<ZozezEngine::Rigidbody>()->get_isKinematic());
    }
    EXPECT_FALSE(FieldOf<bool>(far, "broken")) << "beyond two units of every member";
    EXPECT_FALSE(FieldOf<bool>(sturdy, "broken")) << "the impact is below its threshold";

    // Moved away from the parking place first, because a second break would otherwise leave it
    // exactly where it already was and go unnoticed.
    jointless->get_transform()->set_position(Vector3(0.0F, 30.0F, 0.0F));
    jointless->Break(5.0F);
    EXPECT_FALSE(Parked(jointless)) << "a broken object ignores further breaks, in joint mode too";

    // As constructed: a threshold of +infinity, and a body held kinematic from the first enable.
    GameObject* plain = Make("plain breakable");
    plain->get_transform()->set_position(Vector3(20.0F, 20.0F, 0.0F));
    plain->AddComponent<ZozezEngine::BoxCollider>();
    plain->AddComponent<ZozezEngine::Rigidbody>()->set_isKinematic(false);
    // This object is active, so the first enable runs inside AddComponent with the default
    // settings, and the body that was set non-kinematic just above is kinematic again right after.
    auto* unbreakable = plain->AddComponent<BreakableObject>();
    EXPECT_TRUE(plain->GetComponent<ZozezEngine::Rigidbody>()->get_isKinematic()) << "startKinematic by default";
    // The largest finite float is still below infinity, so no finite impact reaches the default
    // threshold.
    unbreakable->Break(std::numeric_limits<float>::max());
    EXPECT_FALSE(FieldOf<bool>(unbreakable, "broken")) << "the default threshold never breaks by impact";
    EXPECT_EQ(Vector3(20.0F, 20.0F, 0.0F), plain->get_transform()->get_position());
}

// Follows one hanging object through a run: its joints snap, it breaks and is parked, and on
// return to building its pose comes back at once while joints and particles follow after the next
// physics step.
TEST_F(BreakableTest, BackInBuildingTheObjectReturnsWithItsJointsOnePhysicsStepLater)
{
    GameObject* anchor = Make("anchor");
    anchor->get_transform()->set_position(Vector3(5.0F, 6.0F, 0.0F));
    auto* anchorBody = anchor->AddComponent<ZozezEngine::Rigidbody>();
    // A kinematic anchor does not fall, so the joints keep their far end in place throughout.
    anchorBody->set_isKinematic(true);
    GameObject* object = Make("hanging breakable");
    object->SetActive(false);
    object->get_transform()->set_position(Vector3(5.0F, 5.0F, 0.0F));
    object->AddComponent<ZozezEngine::BoxCollider>();
    object->AddComponent<ZozezEngine::Rigidbody>();
    object->AddComponent<ZozezEngine::FixedJoint>()->set_connectedBody(anchorBody);
    // The hinge gets values that a newly made joint would not have by itself (motor on, limits
    // from -30 to 45, break torque 70), so finding them on the restored joint shows that they were
    // carried over.
    auto* hinge = object->AddComponent<ZozezEngine::HingeJoint>();
    hinge->set_axis(Vector3(0.0F, 0.0F, 1.0F));
    hinge->set_useMotor(true);
    hinge->set_connectedBody(anchorBody);
    hinge->set_anchor(Vector3(0.0F, 0.5F, 0.0F));
    ZozezEngine::JointLimits limits{};
    limits.min = -30.0F;
    limits.max = 45.0F;
    hinge->set_limits(limits);
    hinge->set_useLimits(true);
    hinge->set_breakTorque(70.0F);
    GameObject* burst = Make("break burst");
    burst->get_transform()->set_parent(object->get_transform());
    auto* particles = burst->AddComponent<ZozezEngine::ParticleSystem>();
    // Added last, while the object is still inactive, so that its first enable finds the two
    // joints and the particles already there.
    auto* breakable = object->AddComponent<BreakableObject>();
    breakable->breaksByJoint = true;
    breakable->breakThreshold = 50.0F;
    breakable->breakParticles = particles;
    object->SetActive(true);
    RunGameFrame(0.02);
    // Only the object was set to joint mode, no layer was assigned here: the breakable moves
    // itself to the joint layer that the fixture registers.
    EXPECT_EQ(kBreakableJointLayerIndex, object->get_layer());
    // Stopped so that playing particles after the break can only come from the break itself.
    particles->Stop();

    EventDispatcher<GameStateChanged>::Send(GameStateChanged(1, 0));
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 1));
    // A snapped joint is a joint that is gone, so destroying both components at once stands for
    // the snap.
    ZozezEngine::Object::DestroyImmediate(object->GetComponent<ZozezEngine::FixedJoint>());
    ZozezEngine::Object::DestroyImmediate(hinge);
    // An impact of 0 against a threshold of 50: in joint mode the missing joint decides, not the
    // strength of the hit.
    breakable->Break(0.0F);
    ASSERT_TRUE(FieldOf<bool>(breakable, "broken")) << "its joint snapped";
    ASSERT_TRUE(Parked(breakable));
    EXPECT_EQ(nullptr, burst->get_transform()->get_parent()) << "the break's particles stay where it broke";
    EXPECT_EQ(Vector3(5.0F, 5.0F, 0.0F), burst->get_transform()->get_position()) << "at the object's origin";
    EXPECT_TRUE(particles->get_isPlaying());

    EventDispatcher<GameStateChanged>::Send(GameStateChanged(1, 6));
    EXPECT_FALSE(FieldOf<bool>(breakable, "broken"));
    EXPECT_EQ(Vector3(5.0F, 5.0F, 0.0F), object->get_transform()->get_position()) << "the pose at once";
    EXPECT_TRUE(object->GetComponent<ZozezEngine::Rigidbody>()->get_isKinematic()) << "startKinematic";
    EXPECT_EQ(nullptr, object->GetComponent<ZozezEngine::FixedJoint>()) << "the joints wait a physics step";
    // This frame contains the physics step that the joints wait for.
    RunGameFrame(0.02);
    auto* fixed = object->GetComponent<ZozezEngine::FixedJoint>();
    ASSERT_NE(nullptr, fixed);
    // The test sets no break force on the joint; 50 is the object's breakThreshold, which the
    // restored fixed joint takes as its limit.
    EXPECT_FLOAT_EQ(50.0F, fixed->get_breakForce());
    auto* restored = object->GetComponent<ZozezEngine::HingeJoint>();
    ASSERT_NE(nullptr, restored);
    EXPECT_TRUE(restored->get_useMotor());
    EXPECT_EQ(Vector3(0.0F, 0.0F, 1.0F), restored->get_axis());
    EXPECT_EQ(anchorBody, restored->get_connectedBody());
    EXPECT_EQ(Vector3(0.0F, 0.5F, 0.0F), restored->get_anchor());
    EXPECT_TRUE(restored->get_useLimits());
    EXPECT_FLOAT_EQ(-30.0F, restored->get_limits().min);
    EXPECT_FLOAT_EQ(45.0F, restored->get_limits().max);
    EXPECT_FLOAT_EQ(70.0F, restored->get_breakTorque());
    // The particles come back to the object with the joints, at its origin and stopped.
    EXPECT_EQ(object->get_transform(), burst->get_transform()->get_parent());
    EXPECT_EQ(Vector3(), burst->get_transform()->get_localPosition());
    EXPECT_FALSE(particles->get_isPlaying());
}

// A broken object comes back when building or the rewards follow a run, and a run started
// from building settles it; the state it left is its own memory, not the event's.
TEST_F(BreakableTest, OnlyTheLevelStatesAfterARunRestoreItAndARunFromBuildingSettlesIt)
{
    struct Step
    {
        int32_t remembered;
        int32_t to;
        bool restores;
        bool settles;
    };
    const Step steps[] = {{6, 1, true, true},   {9, 1, true, true},   {6, 14, true, true},  {9, 14, true, true},
                          {8, 1, false, false}, {2, 1, false, false}, {6, 8, false, false}, {1, 6, false, true},
                          {2, 6, false, false}, {8, 14, false, false}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.remembered) + " -> " + std::to_string(step.to));
        // Each step gets an object of its own, destroyed at the end of the step, so no object
        // carries a remembered state over into the next one.
        BreakableObject* breakable = MakeBreakable(Vector3(2.0F, 30.0F, 0.0F), 1.0F, false);
        // Changed after the first enable, which had already held the body kinematic. The
        // expectation of a non-kinematic body after settling therefore needs this later value to
        // count.
        breakable->startKinematic = false;
        // This event gives the object its own memory of the state; everything below is judged by
        // that memory.
        EventDispatcher<GameStateChanged>::Send(GameStateChanged(step.remembered, 0));
        breakable->Break(5.0F);
        ASSERT_TRUE(Parked(breakable));
        // The event's previous state disagrees with what the object saw.
        EventDispatcher<GameStateChanged>::Send(GameStateChanged(step.to, step.remembered == 6 ? 9 : 6));
        EXPECT_EQ(!step.restores, Parked(breakable));
        EXPECT_EQ(!step.settles, FieldOf<bool>(breakable, "broken"));
        auto* body = breakable->GetComponent<ZozezEngine::Rigidbody>();
        // Broken objects are kinematic, so one that was not settled is still held. No frame runs
        // in between, so a settled body has not yet begun to fall from the parking place.
        EXPECT_EQ(!step.settles, body->get_isKinematic()) << "a settled body takes its first mode back";
        ZozezEngine::Object::DestroyImmediate(breakable->get_gameObject());
    }
}

// The level data builder makes an instance and places it afterwards: a stone of a stack,
// first enabled where its prefab stands, comes back after a run to where the level put it, as
// it stood before its first physics step (it falls from there), not to the prefab's place.
TEST_F(BreakableTest, AnObjectTheLevelDataPlacedComesBackWhereItWasPlaced)
{
    GameObject* object = Make("stone");
    object->SetActive(false);
    object->get_transform()->set_position(Vector3(0.0F, -500.0F, 0.0F));
    object->AddComponent<ZozezEngine::BoxCollider>();
    object->AddComponent<ZozezEngine::Rigidbody>();
    auto* breakable = object->AddComponent<BreakableObject>();
    // A body that is free from the start falls in its first physics step, so the remembered pose
    // must be taken before that step.
    breakable->startKinematic = false;
    // Marks that the level data is being built while the object is enabled, so the pose at this
    // enable does not count as its final one. The flag is static and is cleared again below, or
    // objects enabled later would be treated the same way.
    LevelDataBuilder::building = true;
    object->SetActive(true);
    const Vector3 placed(3.0F, 25.0F, 0.0F);
    object->get_transform()->set_position(placed);
    LevelDataBuilder::building = false;
    RunGameFrame(0.02);
    // A precondition of the test: had the stone not moved, the placed pose and the pose after the
    // step would be equal and the last check could not tell them apart.
    ASSERT_LT(object->get_transform()->get_position().y, placed.y) << "it fell in the first steps";

    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 1));
    object->get_transform()->set_position(Vector3(9.0F, 2.0F, 0.0F)); // knocked off by the run
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(1, 6));
    // Checked without running a frame, because the free body would start to fall again from the
    // restored place.
    EXPECT_EQ(placed, object->get_transform()->get_position());
}

// The breakable keeps its default threshold of infinity and so never breaks by the blow. What
// sends the prop below is the strike breaker, which looks at the part type of whatever hits it and
// leaves the broken flag alone.
TEST_F(BreakableTest, APartOfType45StrikingThePropSendsItBelowWithoutBreakingIt)
{
    GameObject* prop = Make("prop");
    // The prop's top is at y = 0.5. The striker starts at y = 1.5 and falls onto it, so the
    // contact comes from the physics step.
    prop->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(4.0F, 1.0F, 4.0F));
    prop->AddComponent<ZozezEngine::Rigidbody>();
    auto* breakable = prop->AddComponent<BreakableObject>();
    prop->AddComponent<PartStrikeBreaker>();

    // The part's collider touches, or a child of it (a collider copy, a punch's head).
    struct Case
    {
        int32_t partType;
        bool throughChild;
        bool sendsBelow;
    };
    for (const Case& c : {Case{5, false, false}, Case{45, false, true}, Case{5, true, false}, Case{45, true, true}})
    {
        SCOPED_TRACE(std::to_string(c.partType) + (c.throughChild ? " through a child" : ""));
        // A case with type 45 leaves the prop far below, so it is put back before the next striker
        // drops.
        prop->get_transform()->set_position(Vector3(0.0F, 0.0F, 0.0F));
        GameObject* striker = Make("striker");
        striker->get_transform()->set_position(Vector3(0.0F, 1.5F, 0.0F));
        striker->AddComponent<ZozezEngine::Rigidbody>();
        striker->AddComponent<ContraptionPart>()->partType = c.partType;
        if (c.throughChild)
        {
            GameObject* copy = Make("copy");
            copy->get_transform()->set_parent(striker->get_transform());
            // Setting a parent keeps the world position, and the copy was made at the origin.
            // Without this reset it would sit 1.5 below the striker, already inside the prop.
            copy->get_transform()->set_localPosition(Vector3(0.0F, 0.0F, 0.0F));
            copy->AddComponent<ZozezEngine::BoxCollider>();
        }
        else
        {
            striker->AddComponent<ZozezEngine::BoxCollider>();
        }
        // Ends early once the prop has gone below -10, else after 60 frames (1.2 s), which gives a
        // striker of the wrong type time to land without effect.
        for (int i = 0; i < 60 && prop->get_transform()->get_position().y > -10.0F; ++i)
            RunGameFrame(0.02);
        EXPECT_EQ(c.sendsBelow, prop->get_transform()->get_position().y < -999.0F);
        EXPECT_FALSE(FieldOf<bool>(breakable, "broken"));
        // Removed at once, or the striker would still lie where the prop returns in the next case
        // and add its own contacts.
        ZozezEngine::Object::DestroyImmediate(striker);
    }
}

// A strike lets the breakable's particles go free and play them, then parks the kinematic
// prop below the level; a prop without a breakable object or a body stays where it is, and
// a second strike parks it again.
TEST_F(BreakableTest, AStrikeFreesTheBreakParticlesAndParksThePropUnlessItLacksItsPieces)
{
    using ZozezEngine::ParticleSystem;
    GameObject* striker = Make("striker");
    striker->AddComponent<ContraptionPart>()->partType = 45;
    // A collision made by hand that carries only the striker's collider. Through it the breaker
    // finds the part of type 45, so no physics step is needed.
    auto* strike = Managed::New<ZozezEngine::Collision>();
    strike->m_Collider = striker->AddComponent<ZozezEngine::BoxCollider>();
    struct Case
    {
        const char* what;
        bool breakable, body, particlesFree, parked;
    };
    // The steps of a strike are separate: without a body the particles still go free but the prop
    // stays, and without a breakable object nothing happens at all, even though the prop has a
    // body.
    for (const Case& c : {Case{"a whole prop", true, true, true, true}, Case{"no body", true, false, true, false},
                          Case{"no breakable object", false, true, false, false}})
    {
        SCOPED_TRACE(c.what);
        GameObject* prop = Make("prop");
        // Inactive until breakParticles is assigned, so the breakable is enabled with its
        // particles known.
        prop->SetActive(false);
        prop->get_transform()->set_position(Vector3(3.0F, 2.0F, 0.0F));
        if (c.body)
            prop->AddComponent<ZozezEngine::Rigidbody>();
        GameObject* burst = Make("burst");
        burst->get_transform()->set_parent(prop->get_transform());
        auto* particles = burst->AddComponent<ParticleSystem>();
        if (c.breakable)
            prop->AddComponent<BreakableObject>()->breakParticles = particles;
        auto* breaker = prop->AddComponent<PartStrikeBreaker>();
        prop->SetActive(true);
        // Enabling the prop may start the particles; stopping them makes the later playing check
        // depend on the strike alone.
        particles->Stop();
        ASSERT_FALSE(particles->get_isPlaying());
        breaker->OnCollision(strike);
        EXPECT_EQ(c.particlesFree, burst->get_transform()->get_parent() == nullptr);
        EXPECT_EQ(c.particlesFree, particles->get_isPlaying());
        EXPECT_EQ(c.parked, prop->get_transform()->get_position().y < -999.0F);
        if (c.body)
        {
            EXPECT_EQ(c.parked, prop->GetComponent<ZozezEngine::Rigidbody>()->get_isKinematic());
        }
        if (!c.parked)
            continue;
        // By now the particles are already detached and the body is kinematic, and the second
        // strike has to cope with both.
        breaker->OnCollision(strike);
        EXPECT_EQ(Vector3(0.0F, -1000.0F, 0.0F), prop->get_transform()->get_position()) << "parked again";
    }
}

// The impact is the relative velocity projected on a contact normal, and the largest over all
// contacts counts. With velocity (0, -6, 0), a normal of (0, 1, 0) gives -6, (1, 0, 0) gives 0 and
// (0, -1, 0) gives 6; only the last is above the threshold of 5.
TEST_F(BreakableTest, AHitBreaksByItsLargestImpactAlongAContactNormalUnlessItBreaksByContact)
{
    // Builds a collision by hand with one contact for each normal. The points stay at their
    // default, as only velocity and normals matter for breaking.
    const auto hit = [](Vector3 velocity, std::initializer_list<Vector3> normals)
    {
        auto* collision = Managed::New<ZozezEngine::Collision>();
        collision->m_RelativeVelocity = velocity;
        collision->m_Contacts = Managed::Array<ZozezEngine::ContactPoint>::New(static_cast<int32_t>(normals.size()));
        int32_t i = 0;
        for (const Vector3& normal : normals)
            (*collision->m_Contacts)[i++].m_Normal = normal;
        return collision;
    };
    struct Case
    {
        const char* what;
        std::initializer_list<Vector3> normals;
        bool breaks;
    };
    const Case cases[] = {
        {"normals pointing away give no impact", {Vector3(0.0F, 1.0F, 0.0F)}, false},
        {"a glancing contact", {Vector3(1.0F, 0.0F, 0.0F)}, false},
        {"the largest contact counts", {Vector3(0.0F, 1.0F, 0.0F), Vector3(0.0F, -1.0F, 0.0F)}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BreakableObject* breakable = MakeBreakable(Vector3(0.0F, 40.0F, 0.0F), 5.0F, false);
        // No physics runs here; the handler gets the collision directly, so the velocity is
        // exactly 6 and not whatever a fall would produce.
        breakable->OnCollisionEnter(hit(Vector3(0.0F, -6.0F, 0.0F), c.normals));
        EXPECT_EQ(c.breaks, FieldOf<bool>(breakable, "broken"));
    }

    // Objects that break by contact ignore impacts and break, with impact 1 above their
    // threshold, when their kind touches them: kind A a breaker, kind B a slingshot creature.
    GameObject* plain = Make("plain");
    GameObject* breaker = Make("breaker");
    breaker->AddComponent<ObjectBreaker>();
    GameObject* creature = Make("creature");
    creature->SetActive(false); // asleep: only its kind counts
    creature->AddComponent<SlingshotCreature>();
    const struct
    {
        const char* what;
        GameObject* object;
        bool breaksKindA, breaksKindB;
    } touchers[] = {{"a plain object", plain, false, false},
                    {"a breaker", breaker, true, false},
                    {"a slingshot creature", creature, false, true}};
    for (const bool kindA : {true, false})
        for (const auto& toucher : touchers)
        {
            SCOPED_TRACE(std::string(kindA ? "kind A, " : "kind B, ") + toucher.what);
            BreakableObject* byContact = MakeBreakable(Vector3(0.0F, 40.0F, 0.0F), 0.5F, false);
            (kindA ? byContact->breaksOnKindA : byContact->breaksOnKindB) = true;
            // An impact of 6 is far above the threshold of 0.5, so an object that listened to
            // impacts would break here. The trigger contact below must be the first thing that can
            // break it.
            byContact->OnCollisionEnter(hit(Vector3(0.0F, -6.0F, 0.0F), {Vector3(0.0F, -1.0F, 0.0F)}));
            EXPECT_FALSE(FieldOf<bool>(byContact, "broken")) << "objects that break by contact ignore impacts";
            // The touchers are shared by both passes of the outer loop: the collider is added in
            // the first pass and reused in the second.
            auto* collider = toucher.object->GetComponent<ZozezEngine::BoxCollider>();
            if (!ZozezEngine::IsAlive(collider))
                collider = toucher.object->AddComponent<ZozezEngine::BoxCollider>();
            byContact->OnTriggerEnter(collider);
            // The two kinds must not answer to each other's toucher: the breaker leaves kind B
            // whole, the creature leaves kind A whole, and the plain object breaks neither.
            EXPECT_EQ(kindA ? toucher.breaksKindA : toucher.breaksKindB, FieldOf<bool>(byContact, "broken"));
        }
}

TEST_F(BreakableTest, HitsSoundLightOrHeavyAtMostEveryQuarterSecondAndABreakSoundsWhereTheObjectWas)
{
    using namespace ZozezEngine;
    auto* sounds = Make("sound")->AddComponent<SoundManager>();
    GiveImpactSounds(m_Data);
    // A glancing contact and a head-on one at (1, 2, 0).
    const auto hit = [](float speed)
    {
        auto* collision = Managed::New<Collision>();
        collision->m_RelativeVelocity = Vector3(0.0F, speed, 0.0F);
        collision->m_Contacts = Managed::Array<ContactPoint>::New(2);
        (*collision->m_Contacts)[0].m_Normal = Vector3(1.0F, 0.0F, 0.0F);
        (*collision->m_Contacts)[1].m_Normal = Vector3(0.0F, 1.0F, 0.0F);
        (*collision->m_Contacts)[1].m_Point = Vector3(1.0F, 2.0F, 0.0F);
        return collision;
    };
    // New sounds become children of the sound manager. The caller notes the child count before the
    // hit; a child at that index is the sound just made, and an unchanged count means silence.
    const auto played = [sounds](int32_t before) -> AudioSource*
    {
        if (sounds->get_transform()->get_childCount() == before)
            return nullptr;
        return sounds->get_transform()->GetChild(before)->GetComponent<AudioSource>();
    };
    // The first sound may come once a quarter second of game time has gone by.
    Frames(3, 0.1);
    struct Case
    {
        const char* what;
        int32_t kind;
        float impact;
        bool jointMode;
        const char* clip;
        float volume;
    };
    // The sound limits seen here: 2.5 is silent while 3 sounds, and 8 is still light while 8.5 is
    // heavy. Kind 1 uses the A lists and kind 2 the B lists.
    const Case cases[] = {
        {"an impact of 2.5 is silent", 1, 2.5F, false, nullptr, 0.0F},
        {"8 is still light", 1, 8.0F, false, "light A", 0.75F},
        {"above 8 heavy", 1, 8.5F, false, "heavy A", 1.0F},
        {"kind 2 has its own lists", 2, 3.0F, false, "light B", 0.125F},
        {"other kinds are silent", 3, 9.0F, false, nullptr, 0.0F},
        {"a joint-mode object is silent", 1, 9.0F, true, nullptr, 0.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A threshold of 1000 keeps every hit in the table from breaking the object. No time
        // passes between the cases, yet several of them sound in a row, so the quarter-second
        // limit belongs to each object and not to all of them together.
        BreakableObject* breakable = MakeBreakable(Vector3(0.0F, 40.0F, 0.0F), 1000.0F, false, c.jointMode);
        breakable->impactSoundKind = c.kind;
        const int32_t before = sounds->get_transform()->get_childCount();
        breakable->OnCollisionEnter(hit(c.impact));
        AudioSource* source = played(before);
        if (c.clip == nullptr)
        {
            EXPECT_EQ(nullptr, source);
            continue;
        }
        ASSERT_NE(nullptr, source);
        EXPECT_EQ(c.clip, Managed::ToUtf8(source->get_clip()->get_name()));
        EXPECT_FLOAT_EQ(c.volume, source->get_volume());
        EXPECT_EQ(Vector3(1.0F, 2.0F, 0.0F), source->get_transform()->get_position()) << "at the strongest contact";
    }
    // A kind whose light list is missing stays silent, heavy hits included.
    GameData::SourceArray* lightB = m_Data->lightImpactSoundsB;
    // An impact of 9 would take the heavy list, which is still there. Silence therefore means that
    // a kind needs both of its lists.
    m_Data->lightImpactSoundsB = nullptr;
    BreakableObject* halfSounded = MakeBreakable(Vector3(0.0F, 40.0F, 0.0F), 1000.0F, false);
    halfSounded->impactSoundKind = 2;
    const int32_t beforeHalf = sounds->get_transform()->get_childCount();
    halfSounded->OnCollisionEnter(hit(9.0F));
    EXPECT_EQ(nullptr, played(beforeHalf)) << "one list of the pair missing";
    m_Data->lightImpactSoundsB = lightB;

    BreakableObject* breakable = MakeBreakable(Vector3(0.0F, 40.0F, 0.0F), 1000.0F, false);
    breakable->impactSoundKind = 1;
    // Starts the wait for this object. The next strong hit, 0.2 s later, falls inside the quarter
    // second; after another 0.1 s, at 0.3 s, the wait is over.
    breakable->OnCollisionEnter(hit(9.0F));
    RunGameFrame(0.2);
    int32_t before = sounds->get_transform()->get_childCount();
    breakable->OnCollisionEnter(hit(9.0F));
    EXPECT_EQ(nullptr, played(before)) << "0.2 s after the last sound";
    RunGameFrame(0.1);
    // Read anew after each frame, as the manager's children may have changed while time passed and
    // the index must be that of the next child.
    before = sounds->get_transform()->get_childCount();
    breakable->OnCollisionEnter(hit(2.0F));
    EXPECT_EQ(nullptr, played(before)) << "too weak to sound";
    // Comes in the same frame as the weak hit. Had the weak hit, or the suppressed one at 0.2 s,
    // restarted the wait, this one would be silent as well.
    breakable->OnCollisionEnter(hit(9.0F));
    EXPECT_NE(nullptr, played(before)) << "a silent hit keeps the time of the last sound";

    m_Data->breakSoundsA = MakeSoundList("break A");
    BreakableObject* crate = MakeBreakable(Vector3(3.0F, 4.0F, 0.0F), 1.0F, false);
    crate->playsBreakSound = true;
    before = sounds->get_transform()->get_childCount();
    // An impact of 2 against a threshold of 1. The sound has to be placed before the object moves
    // to its parking place, or it would be heard a thousand units below.
    crate->Break(2.0F);
    AudioSource* source = played(before);
    ASSERT_NE(nullptr, source);
    EXPECT_EQ("break A", Managed::ToUtf8(source->get_clip()->get_name()));
    EXPECT_EQ(Vector3(3.0F, 4.0F, 0.0F), source->get_transform()->get_position()) << "before it is parked";
    EXPECT_TRUE(Parked(crate));
}

// Eight colliders go in and five copies come out, in the order of the hierarchy: 0 the object's
// own sphere, 1 the box, 2 the mesh, 3 the capsule, 4 the switched-off box. The checks below use
// these indices, so adding a child in between shifts them.
TEST_F(BreakableTest, ColliderCopiesAreMadeOnceOnTheCopyLayerAndRefreshedFromTheirSources)
{
    GameObject* object = Make("copied breakable");
    object->SetActive(false);
    object->AddComponent<ZozezEngine::Rigidbody>();
    object->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.3F);
    // Adds a child whose place among its siblings follows the order of the calls, which fixes the
    // index of its copy.
    const auto child = [&](const char* name)
    {
        GameObject* made = GameObject::New(name);
        made->get_transform()->set_parent(object->get_transform());
        return made;
    };
    child("box")->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(2.0F, 1.0F, 1.0F));
    child("mesh")->AddComponent<ZozezEngine::MeshCollider>();
    // A trigger is not solid and gets no copy; it stands between the mesh and the capsule, so a
    // copy made for it would also shift the later indices.
    child("sensor")->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
    // Colliders on the two excluded layers get no copy either.
    GameObject* ignored = child("ignored");
    ignored->AddComponent<ZozezEngine::BoxCollider>();
    ignored->set_layer(ZozezEngine::LayerMask::NameToLayer(Managed::NewString(ContraptionNames::kNoCopyLayerA)));
    GameObject* decoration = child("decoration");
    decoration->AddComponent<ZozezEngine::SphereCollider>();
    decoration->set_layer(ZozezEngine::LayerMask::NameToLayer(Managed::NewString(ContraptionNames::kNoCopyLayerB)));
    // Makes sure that both names gave a layer other than the default one. On the default layer the
    // two colliders would be copied like any other, and the exclusion would not be tested.
    ASSERT_NE(0, ignored->get_layer());
    ASSERT_NE(0, decoration->get_layer());
    // The copy material comes from the resources (paths are stored with capitals folded).
    auto* nativeMaterial =
        static_cast<::PhysicMaterial*>(Produce(kClassIDPhysicMaterial, 0, kMemBaseObject, kCreateObjectDefault));
    // A native object produced by hand needs its reset and its awake call before it can be used,
    // in this order.
    nativeMaterial->Reset();
    nativeMaterial->AwakeFromLoad(kAwakeCreatedFromCode);
    m_Made.push_back(nativeMaterial->GetInstanceID());
    GetResourceManager()->AddResource("physics/collidercopy", nativeMaterial->GetInstanceID());
    auto* copyMaterial = static_cast<ZozezEngine::PhysicMaterial*>(ScriptingWrapperFor(nativeMaterial));
    auto* capsuleSource = child("capsule")->AddComponent<ZozezEngine::CapsuleCollider>();
    capsuleSource->set_center(Vector3(0.0F, 0.25F, 0.0F));
    capsuleSource->set_radius(0.4F);
    capsuleSource->set_height(1.5F);
    // Lies along x, unlike a new capsule, which stands along y, so a copy that missed the
    // direction would be noticed.
    capsuleSource->set_direction(0);
    // A switched-off child's collider gets its copy too.
    GameObject* stowed = child("stowed");
    stowed->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(3.0F, 1.0F, 1.0F));
    stowed->SetActive(false);
    auto* breakable = object->AddComponent<BreakableObject>();
    // Set before the object is activated, so the first enable already knows that copies are
    // wanted.
    breakable->makesColliderCopies = true;
    object->SetActive(true);
    LevelManager* level = MakeLevelManager(UniqueName());
    level->hasLayerObjects = true;

    // Two state changes in one frame. The count of five below shows that the second one reuses the
    // copies and does not make another set.
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(1, 0));
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 1));
    auto* copies = FieldOf<BreakableObject::TransformList*>(breakable, "colliderCopies");
    ASSERT_NE(nullptr, copies);
    ASSERT_EQ(5, copies->Count()) << "made once; the trigger and the excluded layers get none";
    // Counts all colliders on a copy, not just the first, so an old collider left beside its
    // replacement is seen.
    const auto colliderCount = [&](int32_t i)
    {
        ZozezEngine::Component::ComponentList* colliders = ZozezEngine::Component::ComponentList::New();
        copies->Get(i)->GetComponents(ZozezEngine::TypeOf<ZozezEngine::Collider>(), colliders);
        return colliders->Count();
    };
    // The collider a copy carried goes at the end of the frame, not at once.
    EXPECT_EQ(2, colliderCount(0)) << "the made sphere and the working one until the frame ends";
    // The end of this frame carries out the delayed removal, which leaves one collider for each
    // copy before the refresh is tested.
    RunGameFrame(0.02);
    // A refresh in a later frame reads the sources again.
    object->GetComponent<ZozezEngine::SphereCollider>()->set_radius(0.7F);
    // Replaces each copy's collider with one read from its source, on the same copy objects. The
    // frame after it lets the replaced colliders go before they are counted.
    breakable->RefreshColliderCopies();
    RunGameFrame(0.02);
    // The same list with the same length: a refresh must not make new copies.
    ASSERT_EQ(copies, (FieldOf<BreakableObject::TransformList*>(breakable, "colliderCopies")));
    ASSERT_EQ(5, copies->Count());
    for (int32_t i = 0; i < copies->Count(); ++i)
    {
        SCOPED_TRACE(i);
        GameObject* copy = copies->Get(i)->get_gameObject();
        EXPECT_EQ(std::string(LevelNames::kBreakableCopyPrefix) + std::to_string(i), Managed::ToUtf8(copy->get_name()));
        EXPECT_EQ(ContraptionTests::kCopyLayer, copy->get_layer());
        // The mesh still takes index 2 with a copy object of its own, but that copy carries no
        // collider, so the checks of the collider's material skip it.
        EXPECT_EQ(i == 2 ? 0 : 1, colliderCount(i)) << "one working copy each, none for the mesh";
        if (i != 2)
        {
            EXPECT_EQ(copyMaterial, copy->GetComponent<ZozezEngine::Collider>()->get_sharedMaterial());
        }
    }
    auto* sphere = copies->Get(0)->GetComponent<ZozezEngine::SphereCollider>();
    ASSERT_NE(nullptr, sphere);
    // 0.7 is the radius set after the copies were made; 0.3 here would mean the refresh reused old
    // values.
    EXPECT_FLOAT_EQ(0.7F, sphere->get_radius());
    auto* box = copies->Get(1)->GetComponent<ZozezEngine::BoxCollider>();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(Vector3(2.0F, 1.0F, 1.0F), box->get_size());
    auto* capsule = copies->Get(3)->GetComponent<ZozezEngine::CapsuleCollider>();
    ASSERT_NE(nullptr, capsule);
    EXPECT_EQ(Vector3(0.0F, 0.25F, 0.0F), capsule->get_center());
    EXPECT_FLOAT_EQ(0.4F, capsule->get_radius());
    EXPECT_FLOAT_EQ(1.5F, capsule->get_height());
    EXPECT_EQ(0, capsule->get_direction());
    EXPECT_EQ(object->get_transform(), copies->Get(0)->get_parent()) << "under its source";
    EXPECT_EQ(capsuleSource->get_transform(), copies->Get(3)->get_parent());
    // The source's object is inactive, so a search that skips inactive children would have missed
    // it and ended with four copies.
    auto* stowedBox = copies->Get(4)->GetComponent<ZozezEngine::BoxCollider>();
    ASSERT_NE(nullptr, stowedBox);
    EXPECT_EQ(Vector3(3.0F, 1.0F, 1.0F), stowedBox->get_size());
    EXPECT_EQ(stowed->get_transform(), copies->Get(4)->get_parent());
}

// The pickup's object has one of each thing that hiding changes: a renderer, a collider, a body
// and a child with its own renderer.
class HideableTest : public LevelObjectTest
{
protected:
    // The component is added last, when the child and the other components it has to hide are
    // already in place.
    HideableObject* MakeHideable()
    {
        GameObject* object = Make("hideable");
        object->AddComponent<ZozezEngine::MeshRenderer>();
        object->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
        object->AddComponent<ZozezEngine::Rigidbody>();
        GameObject* child = GameObject::New("hideable child");
        child->AddComponent<ZozezEngine::MeshRenderer>();
        child->get_transform()->set_parent(object->get_transform());
        return object->AddComponent<HideableObject>();
    }
};

TEST_F(HideableTest, AContactCollectsAndHidesItOnceButNotAfterCompletion)
{
    ObjectEventRecorder* events = Events();
    GameObject* effect = Make("hideable effect");
    effect->AddComponent<SpawnCounter>();
    // The counter is static, and adding it to the active effect object has already counted that
    // object's own awakening. From zero, the count is that of the copies made by the pickup.
    SpawnCounter::count = 0;
    // The effect is turned by 25 degrees about one axis and the pickup by 70 about another, so the
    // rotation of the copy tells which of the two it took.
    const ZozezEngine::Quaternion effectTurn = ZozezEngine::Quaternion::AngleAxis(25.0F, Vector3::get_forward());
    effect->get_transform()->set_rotation(effectTurn);
    auto* sounds = Make("sound")->AddComponent<SoundManager>();
    auto* clips = static_cast<LevelSoundSet*>(
        ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<LevelSoundSet>()));
    m_Made.push_back(clips->GetInstanceID());
    clips->hideablePickup = MakeSilentClip("hideable pickup", 5.0);
    m_Data->levelSounds = clips;
    HideableObject* hideable = MakeHideable();
    hideable->get_transform()->set_position(Vector3(3.0F, 4.0F, 0.0F));
    hideable->get_transform()->set_rotation(ZozezEngine::Quaternion::AngleAxis(70.0F, Vector3::get_up()));
    hideable->pickupEffect = effect;
    ZozezEngine::Collider* anything = Make("anything")->AddComponent<ZozezEngine::BoxCollider>();
    SpawnCounter::count = 0;

    hideable->OnTriggerEnter(anything);
    // The second contact must change nothing: one event, one effect and one sound are expected
    // after both.
    hideable->OnTriggerEnter(anything);
    EXPECT_TRUE(hideable->get_IsCollected());
    EXPECT_TRUE(hideable->get_IsHidden());
    EXPECT_EQ(std::vector<std::string>({"item"}), events->heard);
    EXPECT_EQ(1, SpawnCounter::count);
    EXPECT_EQ(Vector3(3.0F, 4.0F, 0.0F), SpawnCounter::lastAt) << "the effect at the object";
    GameObject* made = GameObject::Find(Managed::NewString("hideable effect(Clone)"));
    ASSERT_NE(nullptr, made);
    // The copy was made by the pickup and not by the test, so it is listed for removal here.
    m_Made.push_back(made->GetInstanceID());
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(1.0F, std::fabs(ZozezEngine::Quaternion::Dot(effectTurn, made->get_transform()->get_rotation())), 1e-5F)
        << "with the prefab's own rotation";
    EXPECT_EQ(1, Played(clips->hideablePickup));
    ASSERT_EQ(1, sounds->playingSources->Count());
    EXPECT_EQ(Vector3(3.0F, 4.0F, 0.0F), sounds->playingSources->Get(0)->get_transform()->get_position())
        << "the pickup clip sounds at the object";
    m_Data->levelSounds = nullptr;
    EXPECT_FALSE(hideable->GetComponent<ZozezEngine::Renderer>()->get_enabled());
    EXPECT_FALSE(hideable->get_transform()->GetChild(0)->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(hideable->GetComponent<ZozezEngine::Collider>()->get_enabled());
    EXPECT_TRUE(hideable->GetComponent<ZozezEngine::Rigidbody>()->get_isKinematic());

    LevelManager* level = MakeLevelManager(UniqueName());
    // Set directly, without an event: the pickup has to look at the level's current state when it
    // is touched. It is still whole, so only that state can hold it back.
    level->gameState = 8;
    HideableObject* late = MakeHideable();
    late->OnTriggerEnter(anything);
    EXPECT_FALSE(late->get_IsCollected()) << "the level is completed";
}

// Hiding needs the box collider: without one the pickup is counted and hidden first, then
// the hide raises.
TEST_F(HideableTest, WithoutItsBoxColliderThePickupIsCountedBeforeTheHideRaises)
{
    ObjectEventRecorder* events = Events();
    HideableObject* hideable = MakeHideable();
    ZozezEngine::Object::DestroyImmediate(hideable->GetComponent<ZozezEngine::BoxCollider>());
    ASSERT_FALSE(ZozezEngine::IsAlive(hideable->GetComponent<ZozezEngine::BoxCollider>()));
    ZozezEngine::Collider* anything = Make("anything")->AddComponent<ZozezEngine::BoxCollider>();

    // RaisedBy gives the raised exception as text, so the test can go on and look at what the
    // pickup had done before it stopped.
    const std::string raised = RaisedBy([&] { hideable->OnTriggerEnter(anything); });
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the exception's name.
    EXPECT_EQ(0u, raised.rfind("System.NullReferenceException", 0)) << raised;
    EXPECT_TRUE(hideable->get_IsCollected());
    EXPECT_TRUE(hideable->get_IsHidden());
    EXPECT_EQ(std::vector<std::string>({"item"}), events->heard);
    // Hiding changes the collider before the body. Raising at the missing collider therefore
    // leaves the body non-kinematic, although the pickup already counts as collected and hidden.
    EXPECT_TRUE(hideable->GetComponent<ZozezEngine::Rigidbody>() != nullptr &&
                !hideable->GetComponent<ZozezEngine::Rigidbody>()->get_isKinematic())
        << "the hide stops at the missing collider";
}

// First come the contacts that must not trigger the target: no camera target yet, too far away,
// the wrong part type. Then one valid contact is followed through swelling, burst and removal.
TEST_F(LevelObjectTest, ATaggedPartNearTheCameraTargetInflatesTheTargetWhichBurstsOnce)
{
    LevelManager* level = BeginRun({{0, 0, 10}, {2, 0, 36}, {-2, 0, 5}}, true);
    Contraption* running = level->get_ContraptionRunning();
    ContraptionPart* frame = running->FindPartOfType(5);
    ContraptionPart* goalPart = running->FindPartOfType(36);
    // The touching transform is this untagged child, while the tag is on the frame above it, so
    // the target has to look up the parents.
    GameObject* sensorChild = GameObject::New("frame sensor");
    sensorChild->get_transform()->set_parent(frame->get_transform());
    frame->get_gameObject()->set_tag(Managed::NewString(LevelNames::kInflaterTag));
    GameObject* targetObject = Make("target");
    targetObject->AddComponent<ZozezEngine::MeshRenderer>();
    auto* target = targetObject->AddComponent<InflatingTarget>();
    // The target destroys itself later and its pointer then must not be used. The ID stays valid
    // as a question: it gives null once the object has gone.
    const int32_t id = targetObject->GetInstanceID();

    target->CheckContact(sensorChild->get_transform());
    EXPECT_FALSE(target->triggered) << "no camera target part before the main part reached the goal";
    // The goal also needs part 36, so the level is not over when the main part arrives; the camera
    // target moves to that part instead.
    level->RegisterPartAtGoal(10);
    ASSERT_EQ(goalPart, running->get_FocusPart());
    // 2.5 away is too far, while 1.5 further down is close enough, so the limit lies between the
    // two.
    frame->get_transform()->set_position(goalPart->get_transform()->get_position() + Vector3(2.5F, 0.0F, 0.0F));
    target->CheckContact(sensorChild->get_transform());
    EXPECT_FALSE(target->triggered) << "too far from the camera target";

    ContraptionPart* balloon = Part(2);
    balloon->get_gameObject()->set_tag(Managed::NewString(LevelNames::kInflaterTag));
    // Right on the camera target and tagged, so distance and tag are both met and only the part's
    // type can refuse it.
    balloon->get_transform()->set_position(goalPart->get_transform()->get_position());
    target->CheckContact(balloon->get_transform());
    EXPECT_FALSE(target->triggered) << "parts of types 1 to 3 never trigger it";

    // The burst sounds the level's start clip and shows the burst effect, emitting, where the
    // target swelled to, until the target goes.
    Make("sound")->AddComponent<SoundManager>();
    auto* sounds = static_cast<LevelSoundSet*>(
        ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<LevelSoundSet>()));
    m_Made.push_back(sounds->GetInstanceID());
    sounds->burstStart = MakeSilentClip("burst start", 5.0);
    GameObject* burstPrefab = Make("burst");
    burstPrefab->get_transform()->set_rotation(ZozezEngine::Quaternion::AngleAxis(40.0F, Vector3::get_up()));
    auto* prefabEmitter = Managed::Cast<ZozezEngine::ParticleEmitter>(
        burstPrefab->AddComponent(Managed::NewString("EllipsoidParticleEmitter")));
    // Off on the prefab, so emission seen on the copy was switched on by the burst, and the last
    // checks can show that the prefab was left alone.
    prefabEmitter->set_emit(false);
    sounds->burstEffect = burstPrefab;
    m_Data->levelSounds = sounds;
    int32_t burstId = 0;
    const auto emitting = [](GameObject* object)
    {
        auto* emitter = object->GetComponent<ZozezEngine::ParticleEmitter>();
        return static_cast<::ParticleEmitter*>(::Object::IDToPointer(emitter->GetInstanceID()))->GetEmit();
    };

    frame->get_transform()->set_position(goalPart->get_transform()->get_position() + Vector3(1.5F, 0.0F, 0.0F));
    const int32_t events = level->eventCount;
    // Each swell step grows the scale once (and raises the target by as much); a step lasts
    // 0.03 s, longer than a frame. The first runs as the burst starts.
    int32_t swellSteps = 0;
    // Read before the contact, because the first swell step already runs inside CheckContact.
    float lastScale = targetObject->get_transform()->get_localScale().x;
    const float startY = targetObject->get_transform()->get_position().y;
    target->CheckContact(sensorChild->get_transform());
    // A second contact while the burst is under way must not start another one: the step count of
    // 34, the single level event and the single sound depend on it.
    target->CheckContact(sensorChild->get_transform());
    EXPECT_TRUE(target->triggered) << "the tag is found above the touching transform";
    if (targetObject->get_transform()->get_localScale().x != lastScale)
        ++swellSteps;
    lastScale = targetObject->get_transform()->get_localScale().x;
    float grown = 0.0F;
    float risen = 0.0F;
    // 34 steps of at least 0.03 s need a little over 1 s. The limit of 200 frames is 4 s, enough
    // for the steps and the burst, and it ends the loop if the target is never removed.
    for (int i = 0; i < 200 && ::Object::IDToPointer(id) != nullptr; ++i)
    {
        RunGameFrame(0.02);
        // The frame may have removed the target, and everything below reads through its pointer.
        if (::Object::IDToPointer(id) == nullptr)
            break;
        // The burst is examined once, in the frame it first appears; its ID is kept because the
        // object goes together with the target.
        if (GameObject* burst = GameObject::Find(Managed::NewString("burst(Clone)")); burst != nullptr && burstId == 0)
        {
            burstId = burst->GetInstanceID();
            EXPECT_EQ(targetObject->get_transform()->get_position(), burst->get_transform()->get_position());
            EXPECT_NEAR(1.0F,
                        std::fabs(ZozezEngine::Quaternion::Dot(ZozezEngine::Quaternion::get_identity(),
                                                               burst->get_transform()->get_rotation())),
                        1e-6F)
                << "unturned, whatever the prefab's turn";
            EXPECT_TRUE(emitting(burst)) << "its emission switched on";
            EXPECT_FALSE(targetObject->GetComponent<ZozezEngine::Renderer>()->get_enabled()) << "the target is hidden";
            EXPECT_EQ(34, swellSteps) << "the burst follows the swelling";
        }
        // A change of scale marks a step. Steps last longer than a frame, so no frame holds two of
        // them and none is missed.
        const float scale = targetObject->get_transform()->get_localScale().x;
        if (scale != lastScale)
            ++swellSteps;
        lastScale = scale;
        // The scale starts at 1, so this is the growth alone. It is stored every frame because the
        // target cannot be read after its removal.
        grown = scale - 1.0F;
        risen = targetObject->get_transform()->get_position().y - startY;
    }
    EXPECT_EQ(nullptr, ::Object::IDToPointer(id)) << "removed after its burst";
    EXPECT_EQ(events + 1, level->eventCount) << "one level event";
    // The speed drops by 0.03 a step: 1.0 - 33 x 0.03 = 0.01 is the last positive one, and
    // counting the first that makes 34 steps.
    EXPECT_EQ(34, swellSteps) << "speeds 1.0, 0.97, ... 0.01";
    ASSERT_NE(0, burstId) << "the burst effect was shown";
    EXPECT_EQ(nullptr, ::Object::IDToPointer(burstId)) << "and removed with the target";
    EXPECT_FALSE(emitting(burstPrefab)) << "the prefab itself is left as it was";
    EXPECT_EQ(1, Played(sounds->burstStart));
    m_Data->levelSounds = nullptr;
    // The sum of 0.1 s^2 over those speeds.
    EXPECT_NEAR(1.1616F, grown, 0.001F);
    // Rising by as much as it grows is checked on the totals, with a small margin for the rounding
    // of 34 float additions.
    EXPECT_NEAR(grown, risen, 0.0001F);
}
} // namespace LevelObjectTests
