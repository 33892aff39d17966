// The demonstration and reward sequences with the real player: a design built part by part
// with the main part last, the step times, empty designs and parts the inventory lacks, the
// load mode and the count notices while a demonstration runs, the pointer's and the reward
// box's animations, the reward box's timing, the slide's trail and the placement effects,
// the icons' flights from slot to cell and from box to slot, and every shipped level's
// demonstration built in its own level.

#include "tests/game/levels/LevelTestFixture.h"

#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "game/core/EffectPool.h"
#include "game/core/GameBehaviour.h"
#include "game/core/parts/CharacterPart.h"
#include "game/core/parts/LinkParts.h"
#include "game/core/parts/PrefabCatalog.h"
#include "game/core/parts/ShakingPart.h"
#include "game/core/parts/TouchDragProp.h"
#include "game/hud/PlatformInfo.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "game/meshes/widgets/DragButton.h"
#include "game/meshes/widgets/ScrollingButtonTray.h"
#include "game/screens/PartTray.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/Camera.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

namespace LevelManagerTests
{
namespace
{
ZozezEngine::TextAsset* TextAssetOf(const std::string& text)
{
    auto* native = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    native->Reset();
    native->SetScriptText(text);
    return static_cast<ZozezEngine::TextAsset*>(ScriptingWrapperFor(native));
}

ZozezEngine::TextAsset* Asset(ContraptionDataset* design)
{
    return TextAssetOf(ExportedDocument(design));
}

std::string SourceFile(const std::string& path)
{
    std::ifstream in(TestSourceDir() + "/data/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every match of the pattern's first group in the text.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex expression(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), expression), end; it != end; ++it)
        found.push_back((*it)[1].str());
    return found;
}

// A placed part: the seconds since the sequence began, its type and cell.
struct Placement
{
    double at;
    int32_t type;
    int32_t x;
    int32_t y;
};
} // namespace

class LevelSequenceTest : public LevelManagerTest
{
protected:
    // A level in custom mode that allows one part 5 and rewards it as a new item.
    LevelManager* LevelRewardingPartFive()
    {
        LevelManager* level = MakeLevelManager(UniqueName());
        level->customMode = true;
        level->SetPartAllowance(5, 1);
        RunGameFrame();
        level->get_BuildUi()->get_NewItems()->Add(m_Data->GetPart(5));
        return level;
    }

    void SetUp() override
    {
        LevelManagerTest::SetUp();
        ZozezEngine::GameObject* camera = Make("main camera");
        camera->set_tag(Managed::NewString(GameTags::kMainCamera));
        camera->get_transform()->set_position(Vector3(0.0F, 2.0F, -10.0F));
        auto* lens = camera->AddComponent<ZozezEngine::Camera>();
        lens->set_orthographic(true);
        lens->set_orthographicSize(8.0F);
        GameBehaviour::mainCamera = nullptr;
        m_Interface = Make("interface camera");
        m_Interface->set_tag(Managed::NewString(GameTags::kInterfaceCamera));
        m_Interface->AddComponent<ZozezEngine::Camera>();
        m_Pointer = Make(LevelNames::kDemoPointer);
    }

    void TearDown() override
    {
        GameBehaviour::mainCamera = nullptr;
        LevelManagerTest::TearDown();
    }

    // A level in building with parts 5 (two) and 10 (one) in its inventory.
    LevelManager* StartLevel()
    {
        LevelManager* level = MakeLevelManager(UniqueName());
        level->SetPartAllowance(5, 2);
        level->SetPartAllowance(10, 1);
        RunGameFrame();
        level->FinishIntro();
        return level;
    }

    // Frames of step seconds until the level leaves the state (or the time runs out); every
    // part the building contraption gains is recorded.
    std::vector<Placement> Run(LevelManager* level, int32_t state, double step, double limit, double* ended,
                               float* pointerAtPlacing)
    {
        std::vector<Placement> placed;
        Contraption* proto = level->get_ContraptionProto();
        double time = 0.0;
        while (level->get_GameState() == state && time < limit)
        {
            const int32_t before = proto->get_Parts()->Count();
            RunGameFrame(step);
            time += step;
            for (int32_t i = before; i < proto->get_Parts()->Count(); ++i)
            {
                ContraptionPart* part = proto->get_Parts()->Get(i);
                placed.push_back({time, part->partType, part->gridX, part->gridY});
                *pointerAtPlacing = m_Pointer->get_transform()->get_position().x;
            }
        }
        *ended = time;
        return placed;
    }

    ZozezEngine::GameObject* m_Pointer = nullptr;
    ZozezEngine::GameObject* m_Interface = nullptr;
    float m_PointerAtPlacing = 0.0F;
};

TEST_F(LevelSequenceTest, ADemonstrationBuildsItsDesignPartByPartMainPartLastAndReturnsToBuilding)
{
    LevelManager* level = StartLevel();
    level->demoContraption = Asset(Design({{0, 1, 10}, {0, 0, 5}, {1, 0, 5}}));
    BuildModeUi* ui = level->get_BuildUi();
    ui->PlacePrefabAt(m_Data->GetPart(5), -1, 0);
    ui->AddUsed(ui->FindEntry(5), 1);

    // The request through the dispatcher, as the interface sends it.
    GameProgress::SetBool(Managed::NewString(LevelManager::kDemosUnlockedKey), true, ProgressTarget::Local);
    EventDispatcher<GameEvent>::Send(GameEvent(9));
    ASSERT_EQ(12, level->get_GameState());
    EXPECT_EQ(0, level->get_ContraptionProto()->get_Parts()->Count());
    RunGameFrame(0.01);
    const float entering = m_Pointer->get_transform()->get_position().x;
    double ended = 0.0;
    const std::vector<Placement> placed = Run(level, 12, 0.01, 10.0, &ended, &m_PointerAtPlacing);

    ASSERT_EQ(3U, placed.size());
    EXPECT_EQ(5, placed[0].type);
    EXPECT_EQ(1, placed[0].x) << "the unit that gave the main part its place";
    EXPECT_EQ(5, placed[1].type);
    EXPECT_EQ(10, placed[2].type) << "the main part is placed last";
    EXPECT_EQ(0, placed[2].x);
    EXPECT_EQ(1, placed[2].y);
    // The pointer slides in (0.7 s), placing starts after 1.0 s, one unit per 0.2 s.
    EXPECT_NEAR(1.0 + 0.2, placed[0].at, 0.025);
    EXPECT_NEAR(0.2, placed[1].at - placed[0].at, 0.015);
    EXPECT_NEAR(0.2, placed[2].at - placed[1].at, 0.015);
    EXPECT_NEAR(placed[2].at + 0.7, ended, 0.025) << "then the pointer slides out";
    EXPECT_EQ(1, level->get_GameState());
    EXPECT_GT(entering, m_PointerAtPlacing) << "the pointer came in from the right";
    EXPECT_NEAR(entering, m_Pointer->get_transform()->get_position().x, 0.2F) << "and went back out";
    EXPECT_EQ(0, ui->GetPartCount(5)) << "the demonstration used the inventory";
    EXPECT_EQ(0, ui->GetPartCount(10));
    EXPECT_EQ(3, level->get_ContraptionProto()->get_Parts()->Count()) << "the player builds on from it";
}

// The pointer's slide draws the game data's trail every 0.125 s, and every placed part gets
// the placement effect at its cell, one unit nearer the camera.
TEST_F(LevelSequenceTest, TheSlideDrawsATrailAndEachPlacedPartItsEffectAtItsCell)
{
    const auto effect = [this](const char* name)
    {
        ZozezEngine::GameObject* prefab = Make(name);
        prefab->get_transform()->set_position(Vector3(0.0F, -900.0F, 0.0F));
        return prefab->AddComponent<ZozezEngine::ParticleSystem>();
    };
    ZozezEngine::ParticleSystem* trail = effect("trail effect");
    ZozezEngine::ParticleSystem* place = effect("place effect");
    m_Data->demoTrailEffect = trail->get_gameObject();
    m_Data->demoPlaceEffect = place->get_gameObject();
    auto* pool = Make("pool")->AddComponent<EffectPool>();
    // The instances of a prefab's effect the pool has playing, in the order played.
    const auto played = [pool](ZozezEngine::ParticleSystem* prefab)
    {
        EffectGroup* group = nullptr;
        std::vector<Vector3> at;
        if (pool->groups != nullptr && pool->groups->TryGetValue(prefab, group))
            for (ZozezEngine::ParticleSystem* instance : *group->active)
                at.push_back(instance->get_transform()->get_position());
        return at;
    };
    LevelManager* level = StartLevel();
    level->demoContraption = Asset(Design({{0, 0, 5}, {1, 0, 5}, {0, 1, 10}}));
    level->SetGameState(12);
    for (int i = 0; i < 14; ++i) // the 0.7 s slide in steps of 0.05 s
        RunGameFrame(0.05);
    EXPECT_EQ(4u, played(trail).size()) << "one trail each time 0.125 s have passed";
    EXPECT_TRUE(played(place).empty());

    double ended = 0.0;
    float pointerAt = 0.0F;
    ASSERT_EQ(3u, Run(level, 12, 0.05, 10.0, &ended, &pointerAt).size());
    const std::vector<Vector3> effects = played(place);
    ASSERT_EQ(3u, effects.size());
    BuildModeUi* ui = level->get_BuildUi();
    const int32_t cells[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (int i = 0; i < 3; ++i)
    {
        const Vector3 cell = ui->GridCellToWorld(cells[i][0], cells[i][1]);
        EXPECT_NEAR(cell.x, effects[i].x, 1e-4F) << i;
        EXPECT_NEAR(cell.y, effects[i].y, 1e-4F) << i;
        EXPECT_NEAR(cell.z - 1.0F, effects[i].z, 1e-4F) << i;
    }
}

TEST_F(LevelSequenceTest, ADemonstrationStartedAgainWhileAnIconFliesTakesThatIconAway)
{
    LevelManager* level = StartLevel();
    level->demoContraption = Asset(Design({{0, 0, 5}, {0, 1, 10}}));
    level->SetGameState(12);
    for (int i = 0; i < 200 && !ZozezEngine::IsAlive(level->demoIcon); ++i)
        RunGameFrame(0.01);
    ZozezEngine::GameObject* flying = level->demoIcon;
    ASSERT_TRUE(ZozezEngine::IsAlive(flying)) << "a unit in flight";
    level->SetGameState(12);
    RunGameFrame(0.01);
    EXPECT_FALSE(ZozezEngine::IsAlive(flying));
    EXPECT_EQ(0, level->demoPhase) << "the demonstration begins again";
}

// Loading a built-in design is not a demonstration: every unit is placed at once, beside
// what the player built, and the level stays where it is.
TEST_F(LevelSequenceTest, LoadingADesignPlacesEveryUnitAtOnceWithoutADemonstration)
{
    LevelManager* level = StartLevel();
    BuildModeUi* ui = level->get_BuildUi();
    ui->PlacePrefabAt(m_Data->GetPart(5), -1, 0);
    ContraptionDataset* design = Design({{0, 1, 10}, {0, 0, 5}, {1, 0, 5}});
    design->Units->Get(1)->flipped = true;
    design->Units->Get(1)->rot = 2;
    design->Units->Get(2)->rot = 1;
    level->LoadContraptionDataset(Asset(design));

    Contraption* proto = level->get_ContraptionProto();
    EXPECT_EQ(4, proto->get_Parts()->Count()) << "the player's part stays";
    ASSERT_NE(nullptr, proto->FindPartAt(0, 1));
    EXPECT_EQ(10, proto->FindPartAt(0, 1)->partType);
    ContraptionPart* flipped = proto->FindPartAt(0, 0);
    ASSERT_NE(nullptr, flipped);
    EXPECT_TRUE(flipped->flipped);
    EXPECT_EQ(0, flipped->rotation) << "a flipped unit keeps the prefab's rotation";
    ASSERT_NE(nullptr, proto->FindPartAt(1, 0));
    EXPECT_EQ(1, proto->FindPartAt(1, 0)->rotation);
    EXPECT_FALSE(proto->FindPartAt(1, 0)->prePlaced) << "only the level's own fixed parts are pre-placed";
    EXPECT_EQ(1, level->get_GameState());
    EXPECT_EQ(0, level->demoPhase);
    EXPECT_EQ(nullptr, level->demoDataset) << "no demonstration was started";

    level->LoadContraptionDataset(nullptr);
    EXPECT_EQ(4, proto->get_Parts()->Count()) << "no asset, nothing placed";
}

TEST_F(LevelSequenceTest, StepTimesEmptyDesignsAndPartsWithoutAnInventoryEntry)
{
    struct Row
    {
        const char* what;
        bool fast;
        std::vector<std::array<int32_t, 3>> units;
        std::vector<int32_t> types;
        double firstAt;  // seconds until the first placement, or until the slide out begins
        double interval; // between placements
        bool warning;
    };
    const Row rows[] = {
        {"normal", false, {{0, 0, 5}, {1, 0, 5}, {0, 1, 10}}, {5, 5, 10}, 1.0 + 0.2, 0.2, false},
        {"fast", true, {{0, 0, 5}, {1, 0, 5}, {0, 1, 10}}, {5, 5, 10}, 0.2 + 0.03, 0.03, false},
        {"empty", false, {}, {}, 1.0, 0.0, false},
        {"unknown part", false, {{0, 0, 7}, {1, 0, 5}, {0, 1, 10}}, {5, 10}, 1.0 + 0.2, 0.2, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        LevelManager* level = StartLevel();
        ContraptionDataset* design = ContraptionDataset::New();
        for (const auto& u : row.units)
            design->Units->Add(Design({u})->Units->Get(0));
        level->demoContraption = Asset(design);
        level->fastDemo = row.fast;
        LogCapture log;
        level->SetGameState(12);
        double ended = 0.0;
        double slideOut = -1.0;
        std::vector<Placement> placed;
        Contraption* proto = level->get_ContraptionProto();
        for (double time = 0.0; level->get_GameState() == 12 && time < 10.0;)
        {
            const int32_t before = proto->get_Parts()->Count();
            RunGameFrame(0.005);
            time += 0.005;
            for (int32_t i = before; i < proto->get_Parts()->Count(); ++i)
                placed.push_back({time, proto->get_Parts()->Get(i)->partType, 0, 0});
            if (slideOut < 0.0 && level->demoPhase == 2)
                slideOut = time;
            ended = time;
        }
        EXPECT_EQ(1, level->get_GameState());
        ASSERT_EQ(row.types.size(), placed.size());
        for (size_t i = 0; i < placed.size(); ++i)
            EXPECT_EQ(row.types[i], placed[i].type) << i;
        if (placed.empty())
            EXPECT_NEAR(row.firstAt, slideOut, 0.02) << "straight to the slide out";
        else
            EXPECT_NEAR(row.firstAt, placed[0].at, 0.02);
        for (size_t i = 1; i < placed.size(); ++i)
        {
            EXPECT_GE(placed[i].at - placed[i - 1].at, row.interval - 1e-6) << i;
            EXPECT_LT(placed[i].at - placed[i - 1].at, row.interval + 0.011) << i;
        }
        EXPECT_NEAR(slideOut + (row.fast ? 0.2 : 0.7), ended, 0.015);
        EXPECT_EQ(row.warning, log.Contains("is not in the inventory"));
    }
}

TEST_F(LevelSequenceTest, OnlyAMainPartMovesLastAndTheDemonstrationHoldsTheLoadModeAndTellsEachCount)
{
    // The first unit of type 10 trades places with the last one; without one nothing moves.
    struct Row
    {
        const char* what;
        std::vector<std::array<int32_t, 3>> units;
        std::vector<int32_t> xs; // the units' x after the move, in order
    };
    const Row rows[] = {
        {"main part first", {{0, 0, 10}, {1, 0, 5}, {2, 0, 5}}, {2, 1, 0}},
        {"main part between", {{1, 0, 5}, {0, 0, 10}, {2, 0, 5}}, {1, 2, 0}},
        {"two main parts", {{0, 0, 10}, {1, 0, 5}, {2, 0, 10}}, {2, 1, 0}},
        {"no main part", {{1, 0, 5}, {0, 0, 5}, {2, 0, 5}}, {1, 0, 2}},
        {"empty", {}, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ContraptionDataset* design = ContraptionDataset::New();
        for (const auto& u : row.units)
            design->Units->Add(Design({u})->Units->Get(0));
        LevelManager::MoveMainPartUnitLast(design);
        std::vector<int32_t> xs;
        for (ContraptionDatasetUnit* unit : *design->Units)
            xs.push_back(unit->x);
        EXPECT_EQ(row.xs, xs);
    }

    LevelManager* level = StartLevel();
    auto* request = Make("load request")->AddComponent<LoadRequest>();
    request->mode = 7;
    auto* recorder = Make("count recorder")->AddComponent<StateRecorder>();
    auto* handler = EventDispatcher<PartCountChanged>::MakeHandler(recorder, "OnCount");
    EventDispatcher<PartCountChanged>::Subscribe(handler);
    level->demoContraption = Asset(Design({{0, 0, 5}, {1, 0, 5}, {0, 1, 10}}));
    level->SetGameState(12);
    EXPECT_EQ(0, request->mode) << "set as the demonstration starts";
    recorder->counts.clear();
    bool heldWhileShown = true;
    for (int i = 0; i < 400 && level->get_GameState() == 12; ++i)
    {
        RunGameFrame(0.02);
        heldWhileShown = heldWhileShown && (level->get_GameState() != 12 || request->mode == 0);
    }
    EventDispatcher<PartCountChanged>::Unsubscribe(handler);
    ASSERT_EQ(1, level->get_GameState());
    EXPECT_TRUE(heldWhileShown);
    EXPECT_EQ(1, request->mode) << "set back as it ends";
    // Each unit taken from the inventory is told with the count left of its part type.
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{5, 1}, {5, 0}, {10, 0}}), recorder->counts);
}

TEST_F(LevelSequenceTest, WithoutTheInterfaceCameraTheSlideWaitsAndWithoutADatasetPlacingRaises)
{
    LevelManager* level = StartLevel();
    level->demoContraption = Asset(Design({{0, 0, 5}}));
    m_Interface->SetActive(false);
    level->SetGameState(12);
    const Vector3 start = m_Pointer->get_transform()->get_position();
    for (int i = 0; i < 5; ++i)
        RunGameFrame(0.1);
    EXPECT_EQ(0.0F, level->demoTimer) << "the frame's step stops before the timers";
    EXPECT_EQ(start, m_Pointer->get_transform()->get_position());
    m_Interface->SetActive(true);
    RunGameFrame(0.1);
    EXPECT_NEAR(0.1F, level->demoTimer, 1e-4F);

    // No design asset: the placing phase fails on the missing dataset.
    level->demoContraption = nullptr;
    level->SetGameState(12);
    level->demoPhase = 1;
    EXPECT_EQ(0u, RaisedBy([level] { level->UpdateDemo(); }).rfind("System.NullReferenceException", 0));
}

TEST_F(LevelSequenceTest, TwoRewardsEndAfterTheBoxOpeningAndTwoItemTimesAndTheBoxGoesASecondLater)
{
    LevelManager* level = LevelRewardingPartFive();
    BuildModeUi* ui = level->get_BuildUi();
    ui->get_NewItems()->Add(m_Data->GetPart(10));
    const int32_t fiveBefore = ui->GetPartCount(5);
    const int32_t tenBefore = ui->GetPartCount(10);
    GameTime::set_IsPaused(true);
    level->FinishIntro();
    ASSERT_EQ(14, level->get_GameState()) << "a custom level with new items shows its rewards";
    EXPECT_FALSE(GameTime::get_IsPaused());

    double time = 0.0;
    int32_t firstAdded = -1;
    while (level->get_GameState() == 14 && time < 10.0)
    {
        RunGameFrame(0.01);
        time += 0.01;
        if (firstAdded < 0 && ui->GetPartCount(5) > fiveBefore)
            firstAdded = static_cast<int32_t>(time * 100.0 + 0.5);
    }
    EXPECT_EQ(1, level->get_GameState());
    EXPECT_NEAR(0.6 + 2 * 1.25, time, 0.045);
    EXPECT_NEAR(60 + 125, firstAdded, 3) << "the first item joins after its 1.25 s";
    EXPECT_EQ(fiveBefore + 1, ui->GetPartCount(5));
    EXPECT_EQ(tenBefore + 1, ui->GetPartCount(10));

    ZozezEngine::GameObject* box = ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kRewardBox));
    ASSERT_NE(nullptr, box);
    for (int i = 0; i < 90; ++i)
        RunGameFrame(0.01);
    EXPECT_TRUE(ZozezEngine::IsAlive(box)) << "the box stays while it closes";
    for (int i = 0; i < 15; ++i)
        RunGameFrame(0.01);
    EXPECT_FALSE(ZozezEngine::IsAlive(box)) << "destroyed 1 s after the last item";

    LevelManager* plain = MakeLevelManager(UniqueName());
    RunGameFrame();
    plain->FinishIntro();
    EXPECT_EQ(1, plain->get_GameState()) << "without new items straight to building";
    ASSERT_FALSE(plain->customMode);
    plain->get_BuildUi()->get_NewItems()->Add(m_Data->GetPart(10));
    plain->FinishIntro();
    EXPECT_EQ(1, plain->get_GameState()) << "an ordinary level shows no rewards, new items or not";
}

// Back to building from a run of a custom level whose interface lists new items ends the run
// and shows the rewards; without new items it is plain building.
TEST_F(LevelSequenceTest, BackToBuildingInACustomLevelWithNewItemsEndsTheRunAndShowsTheRewards)
{
    for (const bool newItems : {true, false})
    {
        SCOPED_TRACE(newItems ? "new items" : "no new items");
        LevelManager* level = LevelRewardingPartFive();
        if (!newItems)
            level->get_BuildUi()->get_NewItems()->Clear();
        level->SetGameState(1);
        level->SetGameState(6);
        ASSERT_TRUE(ZozezEngine::IsAlive(level->get_ContraptionRunning()));
        level->OnGameEvent(GameEvent(1));
        EXPECT_EQ(newItems ? 14 : 1, level->get_GameState());
        EXPECT_FALSE(ZozezEngine::IsAlive(level->get_ContraptionRunning()));
        ZozezEngine::Object::DestroyImmediate(level->get_gameObject());
    }
}
TEST_F(LevelSequenceTest, ThePointerPlaysAtSixTenthsTheBoxOpensAndClosesAndEachIconPlaysTheRewardClip)
{
    // A clip that leaves the object where it is, of the length given.
    const auto clip = [this](const char* name, float length = 5.0F)
    {
        auto* made = ZozezEngine::AnimationClip::New();
        made->set_name(Managed::NewString(name));
        made->SetCurve(Managed::NewString(""), ZozezEngine::TypeOf<ZozezEngine::Transform>(),
                       Managed::NewString("localScale.z"), ZozezEngine::AnimationCurve::Linear(0.0F, 1.0F, length, 1.0F));
        m_Made.push_back(made->GetInstanceID());
        return made;
    };
    auto* pointer = m_Pointer->AddComponent<ZozezEngine::Animation>();
    ZozezEngine::AnimationClip* slide = clip("pointer slide");
    pointer->AddClip(slide, slide->get_name());
    pointer->set_clip(slide);
    LevelManager* level = StartLevel();
    level->demoContraption = Asset(Design({{0, 0, 5}}));
    level->SetGameState(12);
    ASSERT_TRUE(pointer->IsPlaying(slide->get_name()));
    RunGameFrame(0.1);
    EXPECT_NEAR(0.06F, pointer->get_Item(slide->get_name())->get_time(), 1e-3F) << "played at 0.6";

    ZozezEngine::GameObject* prefab = Make("reward box prefab");
    prefab->get_transform()->set_position(Vector3(0.0F, -900.0F, 0.0F));
    auto* lid = prefab->AddComponent<ZozezEngine::Animation>();
    lid->set_playAutomatically(false);
    for (const char* name : {LevelNames::kRewardBoxOpen, LevelNames::kRewardBoxClose})
        lid->AddClip(clip(name), Managed::NewString(name));
    m_Data->rewardBoxPrefab = prefab;
    m_Data->rewardClip = clip("reward icon", 3.0F);
    LevelManager* rewarding = LevelRewardingPartFive();
    rewarding->FinishIntro();
    ASSERT_EQ(14, rewarding->get_GameState());
    RunGameFrame(0.01);
    ZozezEngine::GameObject* box = rewarding->rewardBox;
    ASSERT_TRUE(ZozezEngine::IsAlive(box));
    ASSERT_EQ(1, box->get_transform()->get_childCount());
    const auto expectNear = [](Vector3 expected, Vector3 actual, const char* what)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-4F) << what;
        EXPECT_NEAR(expected.y, actual.y, 1e-4F) << what;
        EXPECT_NEAR(expected.z, actual.z, 1e-4F) << what;
    };
    // Two units in front of the camera, scaled by 0.15 of its orthographic size, the box
    // prefab at its centre at its own scale.
    expectNear(Vector3(0.0F, 2.0F, -8.0F), box->get_transform()->get_position(), "box position");
    expectNear(Vector3(1.2F, 1.2F, 1.2F), box->get_transform()->get_localScale(), "box scale");
    ZozezEngine::Transform* boxLook = box->get_transform()->GetChild(0);
    expectNear(Vector3(), boxLook->get_localPosition(), "box prefab position");
    expectNear(Vector3(1.0F, 1.0F, 1.0F), boxLook->get_localScale(), "box prefab scale");
    auto* boxAnimation = box->get_transform()->GetChild(0)->get_gameObject()->GetComponent<ZozezEngine::Animation>();
    ASSERT_TRUE(ZozezEngine::IsAlive(boxAnimation));
    EXPECT_TRUE(boxAnimation->IsPlaying(Managed::NewString(LevelNames::kRewardBoxOpen)));
    for (int i = 0; i < 65; ++i) // past the box's 0.6 s: the item's icon shows
        RunGameFrame(0.01);
    ASSERT_TRUE(ZozezEngine::IsAlive(rewarding->demoIcon));
    // Before its flight the icon waits one unit in front of the camera, one grid cell big.
    Vector3 first;
    Vector3 second;
    rewarding->get_BuildUi()->GetFirstGridPoints(first, second);
    const float cell = std::fabs(second.x - first.x);
    ASSERT_GT(cell, 0.0F);
    expectNear(Vector3(0.0F, 2.0F, -9.0F), rewarding->demoIcon->get_transform()->get_position(), "icon position");
    expectNear(Vector3(cell, cell, cell), rewarding->demoIcon->get_transform()->get_localScale(), "icon scale");
    auto* iconAnimation = rewarding->demoIcon->GetComponent<ZozezEngine::Animation>();
    ASSERT_TRUE(ZozezEngine::IsAlive(iconAnimation));
    System::String* iconClip = Managed::NewString(LevelNames::kRewardIconClip);
    EXPECT_TRUE(iconAnimation->IsPlaying(iconClip));
    EXPECT_FLOAT_EQ(3.0F, iconAnimation->get_Item(iconClip)->get_length()) << "the game data's reward clip";
    for (int i = 0; i < 300 && rewarding->get_GameState() == 14; ++i)
        RunGameFrame(0.01);
    ASSERT_EQ(1, rewarding->get_GameState());
    EXPECT_TRUE(boxAnimation->IsPlaying(Managed::NewString(LevelNames::kRewardBoxClose)));
    m_Data->rewardBoxPrefab = nullptr;
    m_Data->rewardClip = nullptr;
}

// The sequences with the part tray in the build interface, so that the icons fly between
// its slots and the grid.
class LevelFlightTest : public LevelSequenceTest
{
protected:
    void SetUp() override
    {
        LevelSequenceTest::SetUp();
        // The tray as the tray tests build it, under the build interface.
        PartTray* tray = MakeInactivePartTray();
        tray->get_transform()->set_parent(m_Data->buildUiPrefab->get_transform());
        tray->get_gameObject()->SetActive(true);
    }

    static void ExpectAt(const Vector3& expected, ZozezEngine::GameObject* icon)
    {
        ASSERT_TRUE(ZozezEngine::IsAlive(icon));
        const Vector3 at = icon->get_transform()->get_position();
        EXPECT_NEAR(expected.x, at.x, 1e-3F);
        EXPECT_NEAR(expected.y, at.y, 1e-3F);
        EXPECT_NEAR(expected.z, at.z, 1e-3F);
    }

    // The main camera's depth plus one, where the icons fly.
    static constexpr float kIconZ = -10.0F + 1.0F;
};

// Halfway through its 0.2 s the eased parameter is 0.5, so the icon stands at a quarter of
// the slot, half the control point and a quarter of the cell (the control point 0.4 of the
// way across and 0.8 of the way up from the slot).
TEST_F(LevelFlightTest, ADemonstratedPartFliesFromItsSlotToItsCellAlongTheCurve)
{
    LevelManager* level = StartLevel();
    BuildModeUi* ui = level->get_BuildUi();
    ZozezEngine::GameObject* slot = ui->GetSlotObject(5);
    ASSERT_TRUE(ZozezEngine::IsAlive(slot)) << "the tray gives the slot";
    level->demoContraption = Asset(Design({{1, 0, 5}}));
    level->SetGameState(12);
    for (int i = 0; i < 100 && level->demoEntry == nullptr; ++i)
        RunGameFrame(0.05);
    ASSERT_NE(nullptr, level->demoEntry) << "a unit in flight";
    ASSERT_EQ(0.0F, level->demoTimer);
    RunGameFrame(0.05);
    RunGameFrame(0.05);
    ASSERT_NEAR(0.1F, level->demoTimer, 1e-5F);
    const Vector3 s = slot->get_transform()->get_position();
    const Vector3 e = ui->GridCellToWorld(1, 0);
    const Vector3 start(s.x, s.y, kIconZ);
    const Vector3 end(e.x, e.y, kIconZ);
    const Vector3 control(0.4F * s.x + 0.6F * e.x, 0.2F * s.y + 0.8F * e.y, kIconZ);
    ExpectAt(start * 0.25F + control * 0.5F + end * 0.25F, level->demoIcon);
}

// The reward icon waits over the box until 0.75 s, then flies to the item's slot over 0.5 s
// along the curve through box, box, control and slot: a quarter of the way in (eased 0.5) it
// stands at half the box, 3/8 of the control point and 1/8 of the slot.
TEST_F(LevelFlightTest, ARewardedPartWaitsOverTheBoxThenFliesToItsSlotAlongTheCurve)
{
    LevelManager* level = LevelRewardingPartFive();
    BuildModeUi* ui = level->get_BuildUi();
    level->FinishIntro();
    ASSERT_EQ(14, level->get_GameState());
    for (int i = 0; i < 100 && level->rewardIndex < 0; ++i)
        RunGameFrame(0.05);
    ASSERT_EQ(0, level->rewardIndex);
    ASSERT_EQ(0.0F, level->rewardTimer);
    const Vector3 box(0.0F, 2.0F, kIconZ);
    for (int i = 0; i < 10; ++i)
        RunGameFrame(0.05);
    ASSERT_NEAR(0.5F, level->rewardTimer, 1e-5F);
    ExpectAt(box, level->demoIcon);
    Vector3 origin;
    Vector3 diagonal;
    ui->GetFirstGridPoints(origin, diagonal);
    EXPECT_NEAR(std::fabs(diagonal.x - origin.x), level->demoIcon->get_transform()->get_localScale().x, 1e-5F)
        << "one cell";
    for (int i = 0; i < 10; ++i)
        RunGameFrame(0.05);
    ASSERT_NEAR(1.0F, level->rewardTimer, 1e-5F);
    const Vector3 s = ui->GetSlotObject(5)->get_transform()->get_position();
    const Vector3 slot(s.x, s.y, kIconZ);
    const Vector3 control(0.6F * slot.x + 0.4F * box.x, 0.8F * slot.y + 0.2F * box.y, kIconZ);
    ExpectAt(box * 0.5F + control * 0.375F + slot * 0.125F, level->demoIcon);
}

// A shipped level's demonstration, as its source names it: the design its description sets
// (the asset also its one-element list), built in a level with the source's grid and
// allowances through the demonstration request. Every unit is placed, in the design's order
// with the main part swapped to the end, on a buildable cell, from what the level allows.
class ShippedDemonstrationTest : public LevelSequenceTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ShippedDemonstrationTest, TheLevelsDemonstrationBuildsItsDesignInItsGridFromItsAllowances)
{
    const std::string name = GetParam();
    const std::string source = SourceFile("levels/" + name + ".json");
    ASSERT_FALSE(source.empty()) << name;
    const std::vector<std::string> record = Matches(source, R"re("demoContraption": "(\w+)")re");
    ASSERT_EQ(1u, record.size()) << "one demonstration design";
    EXPECT_EQ(std::vector<std::string>{record[0]}, Matches(source, R"re("demoContraptions": \["(\w+)"\])re"));
    const std::vector<std::string> file =
        Matches(SourceFile("assets/contraptions/Demonstrations.json"),
                "\"id\": \"" + record[0] + R"re(", "fields": \{[^}]*"file": "([^"]+)")re");
    ASSERT_EQ(1u, file.size()) << record[0];
    const std::string design = SourceFile(file[0]);

    struct Unit
    {
        int32_t x, y, type;
    };
    std::vector<Unit> units;
    const std::regex unitLine(R"re(<ContraptionDatasetUnit x="(-?\d+)" y="(-?\d+)" partType="(\d+)")re");
    for (std::sregex_iterator it(design.begin(), design.end(), unitLine), end; it != end; ++it)
        units.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3])});
    ASSERT_FALSE(units.empty()) << file[0];
    std::vector<Unit> expected = units;
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i].type == 10)
        {
            std::swap(expected[i], expected.back());
            break;
        }

    LevelManager* level = MakeLevelManager(UniqueName());
    level->gridRows->Clear();
    for (const std::string& row : Matches(source.substr(source.find("\"gridRows\"")), R"re(^"gridRows": \[([^\]]*)\])re"))
        for (const std::string& mask : Matches(row + ",", R"re((\d+),)re"))
            level->gridRows->Add(std::stoi(mask));
    ASSERT_GT(level->gridRows->Count(), 0) << "the source's grid rows";
    const std::regex allowance(R"re(\{"partType": (\d+), "count": (\d+)\})re");
    std::map<int32_t, int32_t> allowed;
    for (std::sregex_iterator it(source.begin(), source.end(), allowance), end; it != end; ++it)
        allowed[std::stoi((*it)[1])] = std::stoi((*it)[2]);
    for (const auto& [type, count] : allowed)
    {
        // The frames and the link hold an engine, a switch or a mood character in their own
        // cell, as the shipped parts do (an engine stands in for the mood character: both are
        // held); the fixture's plain frame gives way to a holding one, and its plain pilot to a
        // character, which a link may hold as the shipped pilot is.
        const bool holder = type == 5 || type == 18 || type == 39;
        const bool held = type == 16 || type == 25 || type == 26 || type == 43;
        ZozezEngine::GameObject* existing = m_Data->GetPart(type);
        if (existing != nullptr && ((holder && !existing->GetComponent<ContraptionPart>()->CanHoldPart()) ||
                                    (type == 10 && !existing->GetComponent<ContraptionPart>()->CanBeHeld())))
        {
            m_Data->partPrefabs->Remove(existing);
            existing = nullptr;
        }
        if (existing == nullptr)
        {
            ContraptionPart* part = holder         ? MakePart<LinkPart>(type)
                                    : type == 37   ? MakePart<SwitchPart>(type)
                                    : held         ? MakePart<ShakingPart>(type)
                                    : type == 10   ? MakePart<CharacterPart>(type)
                                                   : Part(type);
            part->get_transform()->set_position(Vector3(0.0F, -500.0F, 0.0F));
            m_Data->partPrefabs->Add(part->get_gameObject());
        }
        level->SetPartAllowance(type, count);
    }
    RunGameFrame();
    level->FinishIntro();
    ASSERT_EQ(1, level->get_GameState());
    level->demoContraption = TextAssetOf(design);
    GameProgress::SetBool(Managed::NewString(LevelManager::kDemosUnlockedKey), true, ProgressTarget::Local);
    LogCapture log;
    EventDispatcher<GameEvent>::Send(GameEvent(9));
    ASSERT_EQ(12, level->get_GameState());

    // The frame each unit's part is first seen at its cell (in it, or held by its occupant).
    Contraption* proto = level->get_ContraptionProto();
    auto present = [proto](const Unit& unit)
    {
        ContraptionPart* at = proto->FindPartAt(unit.x, unit.y);
        return ZozezEngine::IsAlive(at) &&
               (at->partType == unit.type ||
                (ZozezEngine::IsAlive(at->enclosedPart) && at->enclosedPart->partType == unit.type));
    };
    std::vector<int> seen(expected.size(), -1);
    for (int frame = 0; level->get_GameState() == 12 && frame < 1500; ++frame)
    {
        RunGameFrame(0.02);
        for (size_t i = 0; i < expected.size(); ++i)
            if (seen[i] < 0 && present(expected[i]))
                seen[i] = frame;
    }

    EXPECT_EQ(1, level->get_GameState()) << "the demonstration ended";
    EXPECT_FALSE(log.Contains("is not in the inventory"));
    std::map<int32_t, int32_t> used;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE("unit " + std::to_string(i) + " type " + std::to_string(expected[i].type));
        EXPECT_GE(seen[i], 0) << "placed";
        EXPECT_TRUE(present(expected[i])) << "and still there";
        if (i > 0)
        {
            EXPECT_GT(seen[i], seen[i - 1]) << "after the unit before it";
        }
        EXPECT_TRUE(level->IsCellBuildable(expected[i].x, expected[i].y));
        ++used[expected[i].type];
    }
    EXPECT_EQ(10, expected.back().type) << "the main part comes last";
    for (const auto& [type, count] : used)
        EXPECT_LE(count, allowed[type]) << "part type " << type << " within the level's allowance";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, ShippedDemonstrationTest,
                         ::testing::Values("l02", "l03", "l04", "l05", "l06", "l07", "l08", "l09", "l10", "l11",
                                           "l12", "l13", "l14", "l15", "l16", "l17", "l18", "l19", "l20", "l21",
                                           "l22", "l23", "l24", "l25", "l26", "l27", "l28", "l29", "l30"));
} // namespace LevelManagerTests
