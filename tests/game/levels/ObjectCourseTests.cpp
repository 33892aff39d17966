// Level sources with level objects, compiled by the level compiler and built by the level
// builder, played headless with Bullet: a preset contraption slides down a slope through a
// currency box and a part box to the goal; on a level that also asks for part 36 the main
// part's arrival only registers and part 36 completes the level.

#include "tests/game/levels/LevelObjectTestFixture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "game/levels/LevelDataBuilder.h"
#include "game/levels/LevelGoal.h"
#include "game/levels/LevelFlowNames.h"
#include "game/levels/PickupEffects.h"
#include "game/screens/LevelObjectives.h"
#include "game/services/Services.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Renderer.h"
#include "tools/LevelCompiler/LevelSource.h"

#include <fstream>
#include <sstream>

namespace LevelObjectTests
{
namespace
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;

// Compiles level sources to bytes, builds them into live objects and plays them frame by frame, so
// that compiler, builder, level objects, physics and stored progress are checked together. A test
// gives Build a source name and a preset contraption; Build turns the source into bytes, makes
// live objects to serve as prefabs and returns the level manager the builder made. The test then
// runs a frame so the level starts, calls FinishIntro, sets state 6 and steps frames until state
// 8. Progress and currency outlast a level, so the first test compares them with values read
// before building.
std::string ReadSource(const std::string& name)
{
    // Binary mode keeps the line ends as they are in the file. A file that cannot be opened is not
    // reported here: the result is then an empty string, which goes on to CompileLevelBytes in
    // Build.
    std::ifstream file(std::string(ZZ_SOURCE_ROOT) + "/tests/game/levels/data/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Takes triples of x, y and part type and writes one unit for each, unturned and unflipped. For
// example {1, 0, 5} becomes a unit with x 1, y 0 and partType 5.
std::string PresetXml(std::initializer_list<std::array<int32_t, 3>> units)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ContraptionDataset>\n  <ContraptionDatasetList>\n";
    for (const auto& u : units)
        xml += "    <ContraptionDatasetUnit x=\"" + std::to_string(u[0]) + "\" y=\"" + std::to_string(u[1]) +
               "\" partType=\"" + std::to_string(u[2]) + "\" rot=\"0\" flipped=\"false\" />\n";
    return xml + "  </ContraptionDatasetList>\n</ContraptionDataset>\n";
}

// A clip that moves its object along x for a second.
AnimationClip* WaveClip()
{
    AnimationClip* clip = AnimationClip::New();
    // The curve goes from 0 at 0 s to 1 at 1 s, which is fifty frames of 0.02 s. Run stops once it
    // sees state 8 and the test asks at once whether the clip plays, so the length leaves room.
    clip->SetCurve(Managed::NewString(""), TypeOf<Transform>(), Managed::NewString("localPosition.x"),
                   AnimationCurve::Linear(0.0F, 0.0F, 1.0F, 1.0F));
    return clip;
}
} // namespace

// Adds to the level object fixture the prefabs by name, the build and the frame loop. Both tests
// use the same prefabs and differ in source and preset.
class ObjectCourseTest : public LevelObjectTest
{
protected:
    // A column of trigger 30 units tall across the slope, on the default layer.
    GameObject* Column(const char* name)
    {
        GameObject* prefab = Make(name);
        // The prefab is a live object in the scene, so it is parked far down: its trigger spans y
        // -815 to -785, clear of the slope prefab at -900.
        prefab->get_transform()->set_position(Vector3(0.0F, -800.0F, 0.0F));
        auto* box = prefab->AddComponent<BoxCollider>();
        box->set_isTrigger(true);
        box->set_size(Vector3(1.0F, 30.0F, 4.0F));
        prefab->AddComponent<MeshRenderer>();
        return prefab;
    }

    GameObject* Child(GameObject* parent, const char* name)
    {
        // Hung under its parent, the child is destroyed along with it when Build removes the
        // prefabs.
        GameObject* child = GameObject::New(name);
        child->get_transform()->set_parent(parent->get_transform());
        return child;
    }

    // A prefab stand-in carrying one component.
    template <class T> GameObject* Carrying(const char* name)
    {
        GameObject* prefab = Make(name);
        prefab->AddComponent<T>();
        return prefab;
    }

    // Picks the prefab by the name the compiled level lists. A name without a branch of its own
    // gets the goal at the end, so a new prefab kind in a level source needs a branch above that.
    GameObject* PrefabFor(const std::string& name)
    {
        if (name == "LevelManagerPrefab")
            return Carrying<LevelManager>("Prefab level manager");
        if (name == "StartPointPrefab")
        {
            GameObject* start = Carrying<StartPoint>("Prefab start");
            start->set_tag(Managed::NewString(LevelNames::kStartTag));
            return start;
        }
        if (name == "TimedChallengePrefab")
            return Carrying<TimedChallenge>("Prefab timed challenge");
        if (name == "BuildChallengePrefab")
            return Carrying<BuildChallenge>("Prefab build challenge");
        if (name == "SlopePrefab")
        {
            GameObject* slope = Make("Prefab slope");
            slope->get_transform()->set_position(Vector3(0.0F, -900.0F, 0.0F));
            slope->set_layer(ContraptionTests::kGroundLayer);
            // The box is 80 units long and lies level here; the tilt on which the contraption
            // slides is not part of the prefab.
            slope->AddComponent<BoxCollider>()->set_size(Vector3(80.0F, 1.0F, 4.0F));
            return slope;
        }
        if (name == "CurrencyBoxPrefab")
        {
            GameObject* coin = Column("Prefab coin");
            coin->AddComponent<CurrencyBox>();
            return coin;
        }
        if (name == "PartBoxPrefab")
        {
            GameObject* crate = Column("Prefab part box");
            crate->AddComponent<CollectiblePickup>();
            return crate;
        }
        GameObject* goalObject = Column("Prefab goal");
        auto* goal = goalObject->AddComponent<LevelGoal>();
        goal->flagObject = Child(goalObject, "Flag");
        goal->bobObject = Child(goalObject, "Marker");
        for (GameObject* animated : {goal->flagObject, goal->bobObject})
        {
            auto* animation = animated->AddComponent<Animation>();
            AnimationClip* clip = WaveClip();
            // The name has to be set before AddClip, which is given the clip's own name as its
            // key.
            clip->set_name(Managed::NewString("wave"));
            animation->AddClip(clip, clip->get_name());
            animation->set_clip(clip);
            // With automatic play off, an animation found playing after the run was started by the
            // goal and not by its own start-up.
            animation->set_playAutomatically(false);
        }
        goal->goalParticles = Child(goalObject, "Particles")->AddComponent<ParticleSystem>();
        return goalObject;
    }

    // Compiles and builds the source with its preset; the level manager it made.
    LevelManager* Build(const char* source, const std::string& preset)
    {
        std::vector<uint8_t> bytes;
        LevelSourceResult level;
        // The checks in this method are EXPECTs because gtest's ASSERT macros need a function
        // returning void. A failure is therefore reported with the compiler's error and the build
        // goes on.
        EXPECT_TRUE(CompileLevelBytes(ReadSource(source), source, level, bytes)) << level.error;
        GameObject* builderObject = Make("Course Builder");
        // Switched off before the builder component is added, so the component does not start up
        // by itself; the test drives it through BuildFromBytes.
        builderObject->SetActive(false);
        auto* builder = builderObject->AddComponent<LevelDataBuilder>();
        builder->levelName = Managed::NewString(level.name.c_str());
        std::vector<GameObject*> prefabs;
        // AddPrefab gets the object without its listed name, so the prefabs must go in one per
        // name and in the order of level.prefabs.
        for (const std::string& name : level.prefabs)
        {
            prefabs.push_back(PrefabFor(name));
            builder->AddPrefab(prefabs.back());
        }
        auto* text = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        text->Reset();
        text->SetScriptText(preset);
        // This asset comes straight from Produce and not from Make, so it has to be recorded by
        // hand.
        m_Made.push_back(text->GetInstanceID());
        builder->references->Add(Make("setup")->AddComponent<LevelSetup>());
        builder->references->Add(static_cast<ZozezEngine::TextAsset*>(ScriptingWrapperFor(text)));
        auto* data = Managed::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), data->Data());
        EXPECT_TRUE(builder->BuildFromBytes(data));
        // Live stand-ins for prefabs: gone before their own start-up runs.
        for (GameObject* prefab : prefabs)
            Object::DestroyImmediate(prefab);
        // The builder makes these objects itself, so they are looked up by name and recorded
        // afterwards. A name the level does not have is skipped. The prefabs carry other names,
        // such as "Prefab goal", and are not mistaken for the built objects.
        for (const char* name : {"Level Manager", "Start", "Slope", "CurrencyBoxes", "PartBoxes", "Goal", "Challenges"})
            if (GameObject* made = GameObject::Find(Managed::NewString(name)))
                m_Made.push_back(made->GetInstanceID());
        GameObject* manager = GameObject::Find(Managed::NewString("Level Manager"));
        GameBehaviour::levelManager = nullptr;
        // Null when the build made no level manager, which is why callers assert on the result
        // before using it.
        return manager != nullptr ? manager->GetComponent<LevelManager>() : nullptr;
    }

    // Starts the level and runs it until it completes (or the frame budget ends).
    void Run(LevelManager* level, int budget = 1500)
    {
        // The default budget is 1500 frames of 0.02 s, or 30 s of game time. It bounds the loop if
        // the contraption gets stuck; the caller has to check the state afterwards.
        for (int i = 0; i < budget && level->get_GameState() != 8; ++i)
            RunGameFrame(0.02);
    }
};

TEST_F(ObjectCourseTest, APresetContraptionCollectsBothBoxesAndCompletesTheLevelAtTheGoal)
{
    Configure("{\"BoxRewards\": {\"box_reward\": \"3\"}}");
    // The boost runs for 1000 s of game time, far past the 30 s budget of a run, so both boxes are
    // collected while it doubles the reward.
    Make("boost")->AddComponent<Cooldown>()->Begin(1000.0F);
    GameObject* effect = Make("pickup effect");
    effect->AddComponent<SpawnCounter>();
    PickupEffectSpawner::effectPrefab = effect;
    ObjectEventRecorder* events = Events();
    CollectiblePickup::add_AnyCollected(RecorderDelegate<PickupNotice>("OnPickup", 0));
    StateRecorder* states = Listen();
    const int32_t currencyBefore = GameProgress::GetCurrency();
    const int32_t partsBefore = GameProgress::GetLevelPartCountB(m_Flow->get_CurrentLevelName(), 5);

    LevelManager* level = Build("ObjectCourse.json", PresetXml({{0, 0, 10}, {1, 0, 5}}));
    ASSERT_NE(nullptr, level);
    RunGameFrame(0.02);
    ASSERT_EQ(2, level->get_GameState()) << "the level started from its built data";
    // The challenges the level's data holds, in order, numbered from 1.
    auto* challenges = Managed::As<LevelObjectiveSet::ObjectiveList>(level->get_Challenges());
    ASSERT_NE(nullptr, challenges);
    ASSERT_EQ(2, challenges->get_Count());
    auto* quick = Managed::As<TimedChallenge>(challenges->Get(0));
    auto* few = Managed::As<BuildChallenge>(challenges->Get(1));
    ASSERT_NE(nullptr, quick);
    ASSERT_NE(nullptr, few);
    EXPECT_EQ(40.0F, quick->limit);
    // Four numbers compared in one go: the timed challenge has id 1, the build challenge id 2,
    // kind 3 and limit 2.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 2}), (std::vector<int32_t>{quick->id, few->id, few->kind, few->limit}));
    // The list holds the timed challenge's 40 alone; the build challenge's limit of 2 does not
    // appear in it.
    EXPECT_EQ(std::vector<float>{40.0F},
              std::vector<float>(level->get_ChallengeLimits()->begin(), level->get_ChallengeLimits()->end()));
    EXPECT_EQ(challenges, LevelObjectiveSet::Of(level)->get_Objectives());
    EXPECT_NE(LevelFlowNames::kChallengeLabelNone, Managed::ToUtf8(level->GetChallengeLabel()));
    level->FinishIntro();
    auto* coin = GameObject::Find(Managed::NewString("Coin A"))->GetComponent<CurrencyBox>();
    auto* crate = GameObject::Find(Managed::NewString("Frame Box"))->GetComponent<CollectiblePickup>();
    auto* goal = GameObject::Find(Managed::NewString("Goal"))->GetComponent<LevelGoal>();
    ASSERT_EQ(5, crate->partType) << "set by the level's description";
    // The prefab and its children are destroyed by now, so the built goal must refer to the flag
    // below itself and not to the prefab's.
    ASSERT_EQ(goal->get_transform(), goal->flagObject->get_transform()->get_parent()) << "the copy's own flag";
    // Started by hand, so that finding the particles stopped after the run shows that the goal
    // stopped them.
    goal->goalParticles->Play();
    level->SetGameState(6);
    Run(level);

    ASSERT_EQ(8, level->get_GameState()) << "the contraption slid down to the goal";
    const Vector3 arrived = level->get_ContraptionRunning()->FindPartOfType10()->get_transform()->get_position();
    EXPECT_GT(arrived.x, -2.0F) << "at the goal column, 20 units down the slope from the start";
    EXPECT_LT(arrived.y, 4.0F);
    System::String* levelName = m_Flow->get_CurrentLevelName();
    EXPECT_TRUE(coin->get_IsHidden());
    EXPECT_EQ(currencyBefore + 12, GameProgress::GetCurrency()) << "3 doubled by the boost, from each box";
    EXPECT_EQ(2, GameProgress::GetTieredMark(levelName, Managed::NewString("Coin A"))) << "found and rewarded";
    EXPECT_TRUE(crate->get_IsHidden());
    EXPECT_EQ(partsBefore + 2, GameProgress::GetLevelPartCountB(levelName, 5)) << "the part box's grant";
    EXPECT_TRUE(GameProgress::IsCollected(levelName, Managed::NewString("Frame Box")));
    EXPECT_EQ(1, std::count(events->heard.begin(), events->heard.end(), "pickup"));
    EXPECT_EQ(3, std::count(events->heard.begin(), events->heard.end(), "item")) << "two boxes and the goal";
    EXPECT_TRUE(goal->get_Reached());
    EXPECT_TRUE(goal->flagObject->GetComponent<Animation>()->get_isPlaying());
    EXPECT_TRUE(goal->bobObject->GetComponent<Animation>()->get_isPlaying());
    EXPECT_FALSE(goal->goalParticles->get_isPlaying());
    Run(level, 50);
    int completions = 0;
    for (const auto& heard : states->heard)
        completions += heard.first == 8 ? 1 : 0;
    EXPECT_EQ(1, completions);
    // The event is static and would keep the handler past this test. A newly made delegate removes
    // the first one because delegates compare by target and method.
    CollectiblePickup::remove_AnyCollected(RecorderDelegate<PickupNotice>("OnPickup", 0));

    // Back to building: the found box shows again; a second run collects it without pay.
    EventDispatcher<GameEvent>::Send(GameEvent(1));
    level->SetGameState(1);
    EXPECT_FALSE(coin->get_IsHidden()) << "found boxes come back with the found look";
    // A frame in building: the first run's parts are gone before the fresh goal wakes.
    RunGameFrame(0.02);
    level->SetGameState(6);
    // This run waits for the coin and not for state 8: the second collecting and its missing pay
    // are what is checked.
    for (int i = 0; i < 1500 && !coin->get_IsHidden(); ++i)
        RunGameFrame(0.02);
    EXPECT_TRUE(coin->get_IsHidden()) << "collected again";
    EXPECT_EQ(currencyBefore + 12, GameProgress::GetCurrency()) << "paid once per box and level";
}

TEST_F(ObjectCourseTest, OnALevelAskingForPart36TheMainPartRegistersAndPart36Completes)
{
    // Part 36 starts three units behind the main part, in a group of its own.
    LevelManager* level = Build("ObjectCourse36.json", PresetXml({{2, 0, 10}, {-1, 0, 36}}));
    ASSERT_NE(nullptr, level);
    RunGameFrame(0.02);
    level->FinishIntro();
    level->SetGameState(6);
    bool mainFirst = false;
    for (int i = 0; i < 1500 && level->get_GameState() != 8; ++i)
    {
        RunGameFrame(0.02);
        // Looked at after each frame, because the time between the two arrivals is the only moment
        // that shows the main part alone. In those frames the state must still be 6. Should both
        // parts arrive within one frame, mainFirst stays false and the test fails.
        if (level->partsAtGoal->ContainsKey(10) && !level->partsAtGoal->ContainsKey(36))
        {
            mainFirst = true;
            EXPECT_EQ(6, level->get_GameState()) << "the main part alone does not complete";
        }
    }
    EXPECT_TRUE(mainFirst) << "the main part arrived first";
    EXPECT_EQ(8, level->get_GameState()) << "part 36 completed the level";
}
} // namespace LevelObjectTests
