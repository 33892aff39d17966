// The contact rules of the level-object bases and the goals on a running contraption: which
// touching parts reach the part sought or collect a box, the tag exception, the goal test
// with a second required part, and the one-way goal flags.

#include "tests/game/levels/LevelObjectTestFixture.h"

#include "tests/game/FieldOf.h"
#include "tests/game/screens/ShippedData.h"

#include "game/core/contraption/ContraptionNames.h"
#include "game/levels/LevelGoal.h"
#include "game/meshes/effects/MeshEffect.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "platform/runtime/ManagedException.h"

#include <algorithm>
#include <cmath>

namespace LevelObjectTests
{
namespace
{
// Parts that are not neighbours on the grid form groups of their own.
ContraptionPart* PartOfType(LevelManager* level, int32_t type)
{
    // Searches the running contraption, so a run must have begun. The result can be null, which is
    // why tests assert it before use.
    return level->get_ContraptionRunning()->FindPartOfType(type);
}

// The position is set from the anchor and not added to the part's own, so repeated calls do not
// add up. Only the transform changes: group indices stay as they were until UpdateConnectedGroups
// is called.
void PlaceFrom(ContraptionPart* anchor, ContraptionPart* part, float dx)
{
    part->get_transform()->set_position(anchor->get_transform()->get_position() + Vector3(dx, 0.0F, 0.0F));
}
} // namespace

TEST_F(LevelObjectTest, ABoxIsCollectedByTheMainGroupANearGroupOrALoosePartOfType45)
{
    LevelManager* level = BeginRun({{0, 0, 10}, {2, 0, 5}, {-2, 0, 45}});
    ContraptionPart* main = PartOfType(level, 10);
    ContraptionPart* frame = PartOfType(level, 5);
    ContraptionPart* loose = PartOfType(level, 45);
    ASSERT_NE(nullptr, main);
    ASSERT_NE(nullptr, frame);
    ASSERT_NE(nullptr, loose);
    // The group indices must be current before they are compared. If the frame were joined to the
    // main part, the row at 2.6 units would no longer test distance.
    level->get_ContraptionRunning()->UpdateConnectedGroups();
    ASSERT_NE(main->get_GroupIndex(), frame->get_GroupIndex()) << "the frame is not joined to the main part";

    struct Case
    {
        const char* what;
        ContraptionPart* touching;
        float distance; // from the main part
        bool collects;
    };
    const Case cases[] = {
        {"the main part itself", main, 0.0F, true},
        {"a detached group 2.4 units away", frame, 2.4F, true},
        {"a detached group 2.6 units away", frame, 2.6F, false},
        {"a loose part of type 45 far away", loose, 10.0F, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The main part is the anchor that the other distances are measured from, so it stays
        // where it is.
        if (c.touching != main)
            PlaceFrom(main, c.touching, c.distance);
        // Each row needs a fresh box, because a collected one keeps its state. The contact is a
        // direct call, so no physics step runs, and the box's own position is never set: the
        // distance that counts is the one between the parts.
        auto* box = Make("box")->AddComponent<PartBox>();
        box->OnTriggerEnter(ColliderOf(c.touching));
        EXPECT_EQ(c.collects, box->collected);
        EXPECT_EQ(c.collects, box->get_IsHidden());
    }

    // The state is written straight into the field, without SetGameState. The touching part is the
    // one that collected a box in the first row, so only the state can explain the different
    // result.
    auto* box = Make("box at completion")->AddComponent<PartBox>();
    level->gameState = 8;
    box->OnTriggerEnter(ColliderOf(main));
    EXPECT_FALSE(box->collected) << "nothing is collected once the level is completed";
}

// Parts 10 and 36 are stacked and share a group; part 5 stands two cells away in a group of its
// own. Each case uses a new recorder, so its list holds only what that trigger reached.
TEST_F(LevelObjectTest, ATriggerSeeksTheMainPartThenItsGoalPartAndIgnoresTheTaggedPair)
{
    LevelManager* level = BeginRun({{0, 0, 10}, {0, 1, 36}, {2, 0, 5}}, true);
    ContraptionPart* main = PartOfType(level, 10);
    ContraptionPart* goalPart = PartOfType(level, 36);
    ContraptionPart* frame = PartOfType(level, 5);
    ASSERT_NE(nullptr, goalPart);
    level->get_ContraptionRunning()->UpdateConnectedGroups();
    ASSERT_EQ(main->get_GroupIndex(), goalPart->get_GroupIndex()) << "the goal part sits on the main part";

    auto* plain = Make("trigger")->AddComponent<ReachRecorder>();
    plain->OnTriggerEnter(ColliderOf(main));
    EXPECT_EQ(std::vector<int32_t>({10}), plain->reached) << "without a goal part type: the main part once";

    // One contact gives two entries. Part 36 belongs to the main part's group, so its touch counts
    // for the main part first and then for itself as the part sought.
    auto* seeking = Make("trigger 36")->AddComponent<ReachRecorder>();
    seeking->goalPartType = 36;
    seeking->OnTriggerEnter(ColliderOf(goalPart));
    EXPECT_EQ(std::vector<int32_t>({10, 36}), seeking->reached) << "the main part first, then part 36";

    // Twenty units is well past the 2.5 unit limit from both the main part and part 36, so neither
    // can be reached through the frame.
    PlaceFrom(main, frame, 20.0F);
    auto* far = Make("trigger far")->AddComponent<ReachRecorder>();
    far->goalPartType = 36;
    far->OnTriggerEnter(ColliderOf(frame));
    EXPECT_TRUE(far->reached.empty()) << "a far group reaches nothing";

    // Both tags are needed for the contact to be ignored. The running tag is kept and put back so
    // that the same trigger can meet the same part again: it then reacts, which also shows that an
    // ignored contact does not use the trigger up.
    auto* shielded = Make("shielded")->AddComponent<ReachRecorder>();
    shielded->get_gameObject()->set_tag(Managed::NewString(LevelNames::kTriggerTagA));
    System::String* runningTag = main->get_gameObject()->get_tag();
    main->get_gameObject()->set_tag(Managed::NewString(LevelNames::kTriggerTagB));
    shielded->OnTriggerEnter(ColliderOf(main));
    EXPECT_TRUE(shielded->reached.empty()) << "the tagged pair is ignored";
    main->get_gameObject()->set_tag(runningTag);
    shielded->OnTriggerEnter(ColliderOf(main));
    EXPECT_EQ(std::vector<int32_t>({10}), shielded->reached);

    // The frame is moved back onto the main part first, so that distance cannot be the reason for
    // the empty list and only the change to state 1 can.
    PlaceFrom(main, frame, 0.0F);
    level->SetGameState(1);
    auto* building = Make("trigger while building")->AddComponent<ReachRecorder>();
    building->OnTriggerEnter(ColliderOf(frame));
    EXPECT_TRUE(building->reached.empty()) << "no running contraption, no reaction";
}

namespace
{
// The shipped object of that id in a data file's object list, or null.
const JsonKit::Value* ShippedObject(const JsonKit::Value& file, const std::string& id)
{
    // The result points into the file value, so the caller must keep that value alive. An object
    // without an id is skipped, but the "objects" list itself must exist, as its lookup is not
    // checked.
    for (const JsonKit::Value& object : file.Find("objects")->items)
        if (const JsonKit::Value* own = object.Find("id"); own != nullptr && own->text == id)
            return &object;
    return nullptr;
}

// The child of that name among a shipped object's children, or null.
const JsonKit::Value* ShippedChild(const JsonKit::Value& object, const std::string& name)
{
    // Only direct children are searched, so a deeper object takes one call for each level, as with
    // Panel and then Surface below. The children list may be absent, but each child looked at must
    // have a name field.
    if (const JsonKit::Value* children = object.Find("children"))
        for (const JsonKit::Value& child : children->items)
            if (child.Find("fields")->Find("m_Name")->text == name)
                return &child;
    return nullptr;
}
} // namespace

// The shipped pair of the tag rule: l14's goal is tagged to ignore what the flap's panel is
// tagged with, and the panel lies on a layer that gets no collider copy, so a trigger meets the
// panel's own collider (every other part collider meets it through an untagged copy). A part
// carrying the shipped panel reaches a plain trigger with it; the shielded goal only through
// the part's body.
TEST_F(LevelObjectTest, TheShippedShieldedGoalIgnoresTheFlapsPanelButNotThePartItBelongsTo)
{
    using ScreenTests::ReadShippedJson;
    // The tag and layer names come from this one object. The reference points into manager, which
    // therefore has to stay in scope for as long as the two lambdas are used.
    const JsonKit::Value manager = ReadShippedJson("managers/TagManager.json");
    const JsonKit::Value& names = *manager.Find("objects")->items.at(0).Find("fields");
    const auto tagOf = [&](const JsonKit::Value& object) -> std::string
    {
        // The data stores a tag as a number, and the list holds only user tags, so kFirstUserTag
        // is subtracted: that number itself gives index 0 and the next one index 1. An object
        // without the field counts as untagged.
        const JsonKit::Value* tag = object.Find("fields")->Find("m_Tag");
        return tag == nullptr ? "" : names.Find("tags")->items.at(size_t(tag->integer - kFirstUserTag)).text;
    };
    const auto layerOf = [&](const JsonKit::Value& object) -> std::string
    {
        // Layer names are stored under separate keys and not in a list, so number 12 is looked up
        // as "User Layer 12". A missing field or a missing key both give an empty name.
        const JsonKit::Value* layer = object.Find("fields")->Find("m_Layer");
        const JsonKit::Value* name = layer == nullptr ? nullptr : names.Find("User Layer " + std::to_string(layer->integer));
        return name == nullptr ? "" : name->text;
    };

    // The prefab id is taken from the level's own node, so the test follows the goal that the
    // level really places. If several listed nodes had this name, the last would win.
    const JsonKit::Value l14 = ReadShippedJson("levels/l14.json");
    std::string goalPrefab;
    for (const JsonKit::Value& node : l14.Find("nodes")->items)
        if (node.Find("name")->text == "Goal")
            goalPrefab = node.Find("prefab")->text;
    const JsonKit::Value levelPrefabs = ReadShippedJson("assets/levels/LevelPrefabs.json");
    const JsonKit::Value* goal = ShippedObject(levelPrefabs, goalPrefab);
    ASSERT_NE(nullptr, goal) << goalPrefab;
    EXPECT_EQ(LevelNames::kTriggerTagA, tagOf(*goal));

    const JsonKit::Value families = ReadShippedJson("assets/parts/FamilyParts.json");
    const JsonKit::Value* flap = ShippedObject(families, "FlapPrefab");
    ASSERT_NE(nullptr, flap);
    const JsonKit::Value* panel = ShippedChild(*flap, "Panel");
    ASSERT_NE(nullptr, panel);
    const JsonKit::Value* surface = ShippedChild(*panel, "Surface");
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ(LevelNames::kTriggerTagB, tagOf(*surface));
    EXPECT_EQ(ContraptionNames::kNoCopyLayerB, layerOf(*surface));

    // The frame prefab of the run carries the panel as the flap's prefab nests it.
    ContraptionPart* framePrefab = nullptr;
    // The loop reads partType without a null check, so each prefab in the list must carry a
    // ContraptionPart.
    for (ZozezEngine::GameObject* prefab : *m_Data->partPrefabs)
        if (ContraptionPart* part = prefab->GetComponent<ContraptionPart>(); part->partType == 5)
            framePrefab = part;
    ASSERT_NE(nullptr, framePrefab);
    // The panel has to be on the prefab before BeginRun, because the run's part gets its own panel
    // from there. The two object names matter too: the path "Panel/Surface" is used to find it
    // again.
    ZozezEngine::GameObject* panelObject = Make("Panel");
    panelObject->get_transform()->SetParent(framePrefab->get_transform(), false);
    panelObject->set_layer(framePrefab->get_gameObject()->get_layer());
    ZozezEngine::GameObject* surfaceObject = Make("Surface");
    surfaceObject->get_transform()->SetParent(panelObject->get_transform(), false);
    // The layer is resolved by name in the running player, so the test does not depend on the
    // number in the file matching the player's.
    surfaceObject->set_layer(ZozezEngine::LayerMask::NameToLayer(Managed::NewString(layerOf(*surface).c_str())));
    surfaceObject->set_tag(Managed::NewString(tagOf(*surface).c_str()));
    surfaceObject->AddComponent<ZozezEngine::BoxCollider>();

    // Unlike in the tests above, the two parts are neighbours, so they share a group and a touch
    // on part 5 counts for the main part at any distance.
    LevelManager* level = BeginRun({{0, 0, 10}, {1, 0, 5}});
    ContraptionPart* part = PartOfType(level, 5);
    ASSERT_NE(nullptr, part);
    level->get_ContraptionRunning()->UpdateConnectedGroups();
    ASSERT_EQ(PartOfType(level, 10)->get_GroupIndex(), part->get_GroupIndex()) << "the part is joined to the main part";
    ZozezEngine::Transform* runSurface = part->get_transform()->Find(Managed::NewString("Panel/Surface"));
    ASSERT_NE(nullptr, runSurface);
    ZozezEngine::Collider* panelCollider = runSurface->GetComponent<ZozezEngine::Collider>();
    // A count of one that is not the panel's collider means the body is the only source. That is
    // what makes copy 0, taken below, certain to be the body's.
    auto* sources = FieldOf<ContraptionPart::ColliderList*>(part, "sourceColliders");
    ASSERT_NE(nullptr, sources);
    ASSERT_EQ(1, sources->Count()) << "only the body has a copy";
    EXPECT_NE(panelCollider, sources->Get(0));
    EXPECT_EQ(surfaceObject->get_layer(), runSurface->get_gameObject()->get_layer()) << "the run keeps the panel's layer";
    ZozezEngine::Collider* bodyCopy = part->get_ColliderCopies()->Get(0)->GetComponent<ZozezEngine::Collider>();

    // The untagged trigger is the control: it shows that the panel's collider does reach the main
    // part, so the shielded goal's silence comes from the tags.
    auto* plain = Make("plain goal")->AddComponent<ReachRecorder>();
    plain->OnTriggerEnter(panelCollider);
    EXPECT_EQ(std::vector<int32_t>({10}), plain->reached) << "a plain trigger counts the panel";
    auto* shielded = Make("shielded goal")->AddComponent<ReachRecorder>();
    shielded->get_gameObject()->set_tag(Managed::NewString(tagOf(*goal).c_str()));
    shielded->OnTriggerEnter(panelCollider);
    EXPECT_TRUE(shielded->reached.empty()) << "the shielded goal ignores the panel";
    // The same goal is used again on purpose: having ignored the panel, it must still react to the
    // body.
    shielded->OnTriggerEnter(bodyCopy);
    EXPECT_EQ(std::vector<int32_t>({10}), shielded->reached) << "and counts the part's body";
}

class GoalTest : public LevelObjectTest
{
protected:
    // T must be LevelGoal or derive from it, since the shared fields are set through a LevelGoal
    // pointer. They are filled only after AddComponent, and a test may still change them before
    // the goal is started. The particles are set playing so that a test can see the goal stop
    // them.
    template <class T> T* MakeGoal(int32_t goalPartType)
    {
        ZozezEngine::GameObject* object = Make("goal");
        object->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
        T* goal = object->template AddComponent<T>();
        LevelGoal* base = goal;
        base->goalPartType = goalPartType;
        base->flagObject = Make("flag");
        base->flagObject->AddComponent<ZozezEngine::Animation>();
        base->goalParticles = Make("goal particles")->AddComponent<ZozezEngine::ParticleSystem>();
        base->goalParticles->Play();
        return goal;
    }
};

TEST_F(GoalTest, TheMainPartRegistersAndPart36InTheSameRunCompletesTheLevelOnce)
{
    LevelManager* level = BeginRun({{0, 0, 10}, {2, 0, 36}}, true);
    ContraptionPart* main = PartOfType(level, 10);
    ContraptionPart* goalPart = PartOfType(level, 36);
    auto* goal = MakeGoal<LevelGoal>(36);
    // The effect is added before Start is called, because the goal is expected to hold it from
    // then on. It is switched on so that switching it off can be seen.
    auto* effect = goal->get_gameObject()->AddComponent<MeshEffect>();
    effect->enabled = true;
    // The flag and the marker each hold a clip that only the completion plays.
    goal->bobObject = Make("marker");
    goal->bobObject->AddComponent<ZozezEngine::Animation>();
    // Automatic play is turned off, so an animation found playing later was started by the goal.
    // The clip moves x from 0 to 1 over one second.
    const auto waving = [](ZozezEngine::GameObject* object)
    {
        auto* clip = ZozezEngine::AnimationClip::New();
        clip->set_name(Managed::NewString("wave"));
        clip->SetCurve(Managed::NewString(""), ZozezEngine::TypeOf<ZozezEngine::Transform>(),
                       Managed::NewString("localPosition.x"), ZozezEngine::AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F));
        auto* animation = object->GetComponent<ZozezEngine::Animation>();
        animation->AddClip(clip, clip->get_name());
        animation->set_clip(clip);
        animation->set_playAutomatically(false);
        return animation;
    };
    ZozezEngine::Animation* flagWave = waving(goal->flagObject);
    ZozezEngine::Animation* markerWave = waving(goal->bobObject);
    // No frame is run in this test, so Start is called by hand.
    goal->Start();
    ASSERT_EQ(effect, goal->goalEffect);
    StateRecorder* states = Listen();
    ObjectEventRecorder* events = Events();

    // At 30 units, part 36 is too far for the main part's touch to pass for it, so the first
    // contact can register the main part alone.
    PlaceFrom(main, goalPart, 30.0F);
    goal->OnTriggerEnter(ColliderOf(main));
    EXPECT_EQ(6, level->get_GameState()) << "the main part alone does not complete a level asking for part 36";
    EXPECT_FALSE(goal->get_Reached());
    EXPECT_TRUE(goal->goalParticles->get_isPlaying());
    EXPECT_FALSE(flagWave->get_isPlaying());
    EXPECT_FALSE(markerWave->get_isPlaying());
    EXPECT_EQ(goalPart, level->get_ContraptionRunning()->get_FocusPart()) << "the camera turns to part 36";

    // The first contact has already registered the main part, so this one completes the level
    // although the two parts are still 30 units apart.
    goal->OnTriggerEnter(ColliderOf(goalPart));
    EXPECT_EQ(8, level->get_GameState());
    EXPECT_TRUE(goal->get_Reached());
    EXPECT_TRUE(goal->get_Finished());
    EXPECT_FALSE(goal->goalParticles->get_isPlaying());
    EXPECT_TRUE(flagWave->get_isPlaying());
    EXPECT_TRUE(markerWave->get_isPlaying());
    EXPECT_FALSE(goal->GetComponent<ZozezEngine::Collider>()->get_enabled());
    EXPECT_FALSE(effect->get_Enabled()) << "its effect switched off";
    // Direct calls get past the collider that was just disabled, so these two contacts test the
    // goal's own guard against finishing twice.
    goal->OnTriggerEnter(ColliderOf(goalPart));
    goal->OnTriggerEnter(ColliderOf(main));
    EXPECT_EQ(std::vector<std::string>({"item"}), events->heard) << "one signal";
    int completions = 0;
    for (const auto& heard : states->heard)
        completions += heard.first == 8 ? 1 : 0;
    EXPECT_EQ(1, completions);
}

TEST_F(GoalTest, APartGoalRegistersItsPartOnceAndNeverCompletes)
{
    LevelManager* level = BeginRun({{0, 0, 10}, {2, 0, 36}}, true);
    ContraptionPart* goalPart = PartOfType(level, 36);
    auto* goal = MakeGoal<PartGoal>(36);
    ObjectEventRecorder* events = Events();

    goal->OnTriggerEnter(ColliderOf(goalPart));
    EXPECT_TRUE(goal->get_Reached());
    EXPECT_TRUE(level->partsAtGoal->ContainsKey(36));
    EXPECT_FALSE(level->partsAtGoal->ContainsKey(10)) << "the main part is not sought";
    EXPECT_FALSE(goal->goalParticles->get_isPlaying());
    // The particles are started again by hand, because a second reach would show only by stopping
    // them.
    goal->goalParticles->Play();
    goal->OnTriggerEnter(ColliderOf(goalPart));
    EXPECT_TRUE(goal->goalParticles->get_isPlaying()) << "a second arrival does nothing";
    EXPECT_EQ(6, level->get_GameState());
    EXPECT_TRUE(events->heard.empty()) << "no signal from a part goal";

    // A part goal must have its particles: without them the reach fails after registering.
    level->partsAtGoal->Clear();
    // The registry has just been emptied, so key 36 found after the throw was put there by this
    // goal. The part is registered first, the particles are used next, and the goal is marked as
    // reached only after that.
    auto* bare = MakeGoal<PartGoal>(36);
    bare->goalParticles = nullptr;
    EXPECT_THROW(bare->OnTriggerEnter(ColliderOf(goalPart)), Managed::ManagedException);
    EXPECT_TRUE(level->partsAtGoal->ContainsKey(36));
    EXPECT_FALSE(bare->get_Reached());
}

// A part goal's fall-back passes for any part of the run, however far; a plain trigger's
// needs a part of the touching group within 2.5 units of the part sought.
TEST_F(GoalTest, APartGoalIsReachedByAFarPartOfTheRunThatAPlainTriggerIgnores)
{
    LevelManager* level = BeginRun({{0, 0, 10}, {0, 1, 36}, {2, 0, 5}}, true);
    ContraptionPart* frame = PartOfType(level, 5);
    ASSERT_NE(nullptr, frame);
    PlaceFrom(PartOfType(level, 10), frame, 20.0F);
    auto* plain = Make("plain trigger")->AddComponent<ReachRecorder>();
    plain->goalPartType = 36;
    plain->OnTriggerEnter(ColliderOf(frame));
    // This is the control: the same contact at 20 units must fail for the plain trigger, or the
    // part goal's success would prove nothing.
    ASSERT_TRUE(plain->reached.empty());

    auto* goal = MakeGoal<PartGoal>(36);
    goal->OnTriggerEnter(ColliderOf(frame));
    EXPECT_TRUE(goal->get_Reached());
    EXPECT_TRUE(level->partsAtGoal->ContainsKey(36));
    EXPECT_FALSE(level->partsAtGoal->ContainsKey(5)) << "the part sought is registered, not the one touching";
}

// A part-type trigger seeks only part type 45: neither the main part nor its goal part.
TEST_F(LevelObjectTest, APartTypeTriggerSeeksOnlyPartType45)
{
    LevelManager* level = BeginRun({{0, 0, 10}, {-2, 0, 45}, {2, 0, 36}}, true);
    ContraptionPart* main = PartOfType(level, 10);
    ContraptionPart* loose = PartOfType(level, 45);
    ContraptionPart* goalPart = PartOfType(level, 36);
    ASSERT_NE(nullptr, loose);
    ASSERT_NE(nullptr, goalPart);
    // The loose part is moved away from the main part, so its contact counts through its type and
    // not through being near.
    PlaceFrom(main, loose, 20.0F);
    auto* trigger = Make("type trigger")->AddComponent<TypeTriggerRecorder>();
    // For the plain trigger this value adds part 36 to what is sought; here it must change
    // nothing.
    trigger->goalPartType = 36;
    trigger->OnTriggerEnter(ColliderOf(main));
    trigger->OnTriggerEnter(ColliderOf(goalPart));
    EXPECT_TRUE(trigger->reached.empty()) << "the main part and the goal part are not sought";
    trigger->OnTriggerEnter(ColliderOf(loose));
    EXPECT_EQ(std::vector<int32_t>({45}), trigger->reached);
    EXPECT_FALSE(level->get_GoalReached()) << "nothing is registered at the goal";
}

TEST_F(GoalTest, AGoalWithoutItsFlagRegistersThePartButStaysArmed)
{
    LevelManager* level = BeginRun({{0, 0, 10}});
    auto* goal = MakeGoal<LevelGoal>(0);
    // The missing flag stops the goal halfway: the part is registered before the flag is used,
    // while the reached mark and the change to state 8 come after it.
    goal->flagObject = nullptr;
    EXPECT_THROW(goal->OnTriggerEnter(ColliderOf(PartOfType(level, 10))), Managed::ManagedException)
        << "the level data's fault surfaces as the runtime's null-reference failure";
    EXPECT_TRUE(level->get_GoalReached()) << "registered before the failure";
    EXPECT_FALSE(goal->get_Reached());
    EXPECT_NE(8, level->get_GameState());
}

TEST_F(GoalTest, TheFlagScrollsAndWrapsAndTheMarkerBobsAroundItsStart)
{
    auto* goal = MakeGoal<LevelGoal>(0);
    goal->flagObject->AddComponent<ZozezEngine::MeshRenderer>();
    goal->bobObject = Make("marker");
    // The marker must be placed before the first frame, as the height it has when the goal starts
    // is the middle of its swing.
    goal->bobObject->get_transform()->set_position(Vector3(3.0F, 2.0F, 0.0F));
    RunGameFrame(0.1);
    ASSERT_NE(nullptr, goal->flagMaterial);
    // Both start values lie outside the possible range, so the first sample replaces them.
    float lowest = 10.0F;
    float highest = -10.0F;
    float previous = goal->flagMaterial->get_mainTextureOffset().y;
    int wraps = 0;
    // Fifty frames of 0.1 seconds make 5 seconds. The flag moves 0.025 a frame, 1.25 in all, and
    // so passes -1 just once, while the marker completes more than two periods. Its expected
    // height uses the engine's clock and not the loop count, because a frame has already run.
    for (int i = 0; i < 50; ++i)
    {
        RunGameFrame(0.1);
        const float y = goal->bobObject->get_transform()->get_position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        // Three radians a second: a period of 2 pi / 3 seconds.
        EXPECT_NEAR(2.0F + 0.25F * std::sin(3.0F * ZozezEngine::Time::get_time()), y, 1e-3F);
        const float offset = goal->flagMaterial->get_mainTextureOffset().y;
        EXPECT_LE(offset, 0.0F);
        EXPECT_GE(offset, -1.0F);
        // A quarter unit a second down; past -1 it goes back up by 1.
        const bool wrapped = offset > previous;
        wraps += wrapped ? 1 : 0;
        // A step from -1 would land on -1.025 and is brought back to -0.025, a change of 0.975
        // instead of -0.025.
        EXPECT_NEAR(wrapped ? 0.975F : -0.025F, offset - previous, 1e-4F);
        previous = offset;
    }
    EXPECT_EQ(1, wraps);
    // Samples lie 0.3 radians apart, so one falls within 0.15 of each peak and misses it by at
    // most about 0.003, well inside the tolerance.
    EXPECT_NEAR(1.75F, lowest, 0.02F);
    EXPECT_NEAR(2.25F, highest, 0.02F);
}
} // namespace LevelObjectTests

namespace LevelObjectTests
{
// The root has a renderer as well, so that leaving it switched on is something the test can see.
TEST_F(GoalTest, HidingDescendantsSwitchesOffEveryLevelBelowButNotTheRoot)
{
    ZozezEngine::GameObject* root = Make("hidden root");
    root->AddComponent<ZozezEngine::MeshRenderer>();
    ZozezEngine::GameObject* child = Make("child");
    child->get_transform()->SetParent(root->get_transform(), false);
    child->AddComponent<ZozezEngine::MeshRenderer>();
    ZozezEngine::GameObject* grandchild = Make("grandchild");
    grandchild->get_transform()->SetParent(child->get_transform(), false);
    grandchild->AddComponent<ZozezEngine::MeshRenderer>();
    ZozezEngine::GameObject* bare = Make("bare child");
    bare->get_transform()->SetParent(root->get_transform(), false);

    // The call is static and needs neither a goal nor a run.
    LevelGoal::HideDescendants(root->get_transform());
    EXPECT_TRUE(root->get_activeSelf());
    EXPECT_TRUE(root->GetComponent<ZozezEngine::Renderer>()->get_enabled());
    // Deactivation and the renderer's own switch are checked separately, since one does not imply
    // the other.
    for (ZozezEngine::GameObject* below : {child, grandchild})
    {
        EXPECT_FALSE(below->get_activeSelf()) << Managed::ToUtf8(below->get_name());
        EXPECT_FALSE(below->GetComponent<ZozezEngine::Renderer>()->get_enabled()) << Managed::ToUtf8(below->get_name());
    }
    EXPECT_FALSE(bare->get_activeSelf()) << "a child without a renderer is hidden all the same";
}
} // namespace LevelObjectTests
