#pragma once
// The level tests' fixture: the real player and physics with the settings and progress
// stores, part prefabs and a contraption prefab in the game data, a level manager of
// 4 rows x 5 columns at a start point, saved designs, and a recorder of level states.

#include "tests/game/core/contraption/ContraptionTestSupport.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "game/buildmode/BuildModeUi.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/core/GameTags.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/GameTime.h"
#include "game/hud/LevelPanels.h"
#include "game/levels/LevelEventRelays.h"
#include "game/levels/LevelNames.h"
#include "game/levels/SnapshotEffect.h"
#include "game/savedata/ContraptionDataset.h"
#include "game/savedata/LevelDataLoader.h"
#include "managed/engine/Application.h"
#include "game/savedata/SettingsStore.h"
#include "game/services/GameSettings.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Records the level state events it hears.
class StateRecorder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(StateRecorder, ZozezEngine::MonoBehaviour);

public:
    void OnState(GameStateChanged e) { heard.emplace_back(e.newState, e.oldState); }
    ZZ_METHOD(OnState);
    void OnTouch(TouchHandledEvent) { ++touches; }
    ZZ_METHOD(OnTouch);
    void OnCheer(TriggerFlagEvent) { ++cheers; }
    ZZ_METHOD(OnCheer);
    void OnSignedIn(bool in) { signedIn = in; }
    ZZ_METHOD(OnSignedIn);
    void OnCount(PartCountChanged e) { counts.emplace_back(e.partType, e.count); }
    ZZ_METHOD(OnCount);
    std::vector<std::pair<int32_t, int32_t>> heard;
    // (part type, count left) of each inventory count notice.
    std::vector<std::pair<int32_t, int32_t>> counts;
    int32_t touches = 0;
    int32_t cheers = 0;
    bool signedIn = false;
};

// Receives the level relays: joint breaks, one-shot signals and game states.
class RelayProbe : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(RelayProbe, ZozezEngine::MonoBehaviour);

public:
    void OnBreak(JointBreakEvent* source) { breaks.push_back(source); }
    ZZ_METHOD(OnBreak);
    void OnSignal()
    {
        ++signals;
        SignalOrder().push_back(this);
        if (unsubscribeOnSignal)
            OneShotSignal::remove_Raised(static_cast<SignalHandler*>(self));
    }
    ZZ_METHOD(OnSignal);
    void OnGameState(GameStateEvent e) { states.push_back(e.requestedState); }
    ZZ_METHOD(OnGameState);

    std::vector<JointBreakEvent*> breaks;
    std::vector<int32_t> states;
    int32_t signals = 0;
    bool unsubscribeOnSignal = false;
    System::Delegate* self = nullptr;
    // The probes in the order their signals ran.
    static std::vector<const RelayProbe*>& SignalOrder()
    {
        static std::vector<const RelayProbe*> order;
        return order;
    }
};

namespace LevelManagerTests
{
using ZozezEngine::Vector3;

// The data folder of the progress store and the saved contraptions.
inline std::string Documents()
{
    static const std::string folder = MakeTestTempDir("level-manager");
    return folder;
}

// A design's document as the level data exporter writes it: the text of a built-in dataset.
inline std::string ExportedDocument(ContraptionDataset* design)
{
    static const std::string bundle = MakeTestTempDir("level-export");
    ApplicationFolderQueries queries;
    queries.bundlePath = [] { return bundle; };
    queries.documentsPath = &Documents;
    RegisterApplicationFolderQueries(queries);
    System::String* name = Managed::NewString("design");
    LevelDataLoader::ExportContraptionDataset(name, design, false, 0);
    const std::string path = Managed::ToUtf8(ZozezEngine::Application::get_dataPath()) + "/" +
                             LevelDataLoader::kExportNamedFolder + "/design" + LevelDataLoader::kExportSeparator +
                             LevelDataLoader::kExportExtension;
    queries.bundlePath = nullptr;
    RegisterApplicationFolderQueries(queries);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void ResetProgress()
{
    GameProgress::store = nullptr;
    GameProgress::instance = nullptr;
    GameProgress::saveBlocked = false;
    GameProgress::lastSaveSucceeded = true;
}

class LevelManagerTest : public ContraptionTest
{
protected:
    void SetUp() override
    {
        StartGameTestPlayer(
            [](Managed::Image* image)
            {
                Managed::RegisterClass<StateRecorder>(image);
                Managed::RegisterClass<RelayProbe>(image);
            });
        ContraptionTest::SetUp();
        static bool tagged = false;
        if (!tagged)
        {
            tagged = true;
            RegisterTag(kFirstUserTag + 6, LevelNames::kDebrisTag);
            RegisterTag(kFirstUserTag + 7, GameTags::kJointedObject);
            RegisterTag(kFirstUserTag + 25, LevelNames::kStartTag);
        }
        GameTime::set_IsPaused(false);
        ApplicationFolderQueries queries;
        queries.documentsPath = &Documents;
        RegisterApplicationFolderQueries(queries);
        // Each test meets an empty documents folder: no progress or design an earlier test of
        // the same process saved.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(Documents(), ignored))
            std::filesystem::remove_all(entry.path(), ignored);
        ResetProgress();
        SettingsStore::s_Store = nullptr;
        Make("settings store")->AddComponent<SettingsStore>();
        Make("settings")->AddComponent<GameSettings>();
        Make("progress")->AddComponent<GameProgress>();
        // Part prefabs and the contraption prefab wait far below the level.
        for (int32_t type : {5, 10})
        {
            ContraptionPart* part = Part(type);
            part->get_transform()->set_position(Vector3(0.0F, -500.0F, 0.0F));
            m_Data->partPrefabs->Add(part->get_gameObject());
        }
        Contraption* prefab = MakeContraption("contraption prefab");
        prefab->get_transform()->set_position(Vector3(0.0F, -600.0F, 0.0F));
        m_Data->contraptionPrefab = prefab->get_gameObject();
        ZozezEngine::GameObject* ui = Make("build interface prefab");
        ui->AddComponent<BuildModeUi>();
        m_Data->buildUiPrefab = ui;
        // Frame parts show connector pieces of the game data's prefab, as the shipped data does.
        ZozezEngine::GameObject* connector = Make("PartConnector");
        connector->get_transform()->set_position(Vector3(0.0F, -700.0F, 0.0F));
        m_Data->connectorPrefab = connector;
        // The level interface's root with the goal panel the build overview fills.
        m_HudRoot = Make(LevelNames::kHudRoot);
        ZozezEngine::GameObject* goal = Make(LevelNames::kGoalPanelPath);
        goal->get_transform()->set_parent(m_HudRoot->get_transform());
        m_GoalPanel = goal->AddComponent<GoalPanel>();
    }

    void TearDown() override
    {
        GameTime::set_IsPaused(false);
        // Contraptions and parts the levels made (runs, their copies, parts let loose) go with the
        // test, as a level change takes them with its scene: a later test's run would meet them.
        for (System::Type* type : {ZozezEngine::TypeOf<Contraption>(), ZozezEngine::TypeOf<ContraptionPart>()})
            for (ZozezEngine::Object* found : *ZozezEngine::Object::FindObjectsOfType(type))
                m_Made.push_back(Managed::As<ZozezEngine::Component>(found)->get_gameObject()->GetInstanceID());
        if (m_Recorder != nullptr)
            EventDispatcher<GameStateChanged>::Unsubscribe(
                EventDispatcher<GameStateChanged>::MakeHandler(m_Recorder, "OnState"));
        ContraptionTest::TearDown();
        ResetProgress();
        SettingsStore::s_Store = nullptr;
        RegisterApplicationFolderQueries(ApplicationFolderQueries());
    }

    ZozezEngine::GameObject* m_HudRoot = nullptr;
    GoalPanel* m_GoalPanel = nullptr;

    // The level scene's snapshot camera that state 16 starts; its effect waits for a draw
    // the tests never make, so the snapshot holds until something else ends the state.
    SnapshotEffect* MakeSnapshotCamera()
    {
        ZozezEngine::GameObject* object = Make(LevelNames::kSnapshotCameraObject);
        object->SetActive(false);
        auto* effect = object->AddComponent<SnapshotEffect>();
        object->AddComponent<SnapshotCamera>();
        object->SetActive(true);
        return effect;
    }

    // A level name no earlier run of the tests has saved under.
    static std::string UniqueName()
    {
        static int counter = 0;
        return "TestLevel_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    }

    // A level of 4 rows x 5 columns whose start point stands at start; not yet started.
    LevelManager* MakeLevelManager(const std::string& name, Vector3 start = Vector3(0.0F, 4.0F, 0.0F))
    {
        ZozezEngine::GameObject* startObject = Make("start");
        startObject->set_tag(Managed::NewString(LevelNames::kStartTag));
        startObject->AddComponent<StartPoint>()->get_transform()->set_position(start);
        ZozezEngine::GameObject* gameObject = Make("level manager");
        gameObject->SetActive(false);
        auto* level = gameObject->AddComponent<LevelManager>();
        for (int32_t i = 0; i < 4; ++i)
            level->gridRows->Add(0x1F);
        level->levelName = Managed::NewString(name.c_str());
        level->levelSetup = Make("setup")->AddComponent<LevelSetup>();
        gameObject->SetActive(true);
        GameBehaviour::levelManager = nullptr;
        return level;
    }

    // A level on flat ground, started, its intro done and in custom mode, whose saved design
    // is the units (each part type allowed once).
    LevelManager* StartedOnGround(std::initializer_list<std::array<int32_t, 3>> units)
    {
        const std::string name = UniqueName();
        MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 4.0F), 0.0F);
        LevelDataLoader::SaveContraptionDataset(Managed::NewString(name.c_str()), Design(units));
        GameProgress::SetInt(Managed::NewString((name + LevelManager::kSaveKeySuffix).c_str()), 1,
                             ProgressTarget::Local);
        LevelManager* level = MakeLevelManager(name);
        for (const auto& unit : units)
            level->SetPartAllowance(unit[2], 1);
        level->customMode = true;
        RunGameFrame();
        level->FinishIntro();
        return level;
    }

    static ContraptionDataset* Design(std::initializer_list<std::array<int32_t, 3>> units)
    {
        ContraptionDataset* dataset = ContraptionDataset::New();
        for (const auto& u : units)
        {
            auto* unit = Managed::New<ContraptionDatasetUnit>();
            unit->x = u[0];
            unit->y = u[1];
            unit->partType = u[2];
            dataset->Units->Add(unit);
        }
        return dataset;
    }

    // A started level in building (state 1) over a ground, allowing the main part, with its
    // saved design (one main part unless given; none without withDesign); prepare runs
    // before its start-up.
    LevelManager* StartSavedLevel(bool withDesign = true, ContraptionDataset* design = nullptr,
                                  const std::function<void(LevelManager*)>& prepare = nullptr)
    {
        MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 4.0F), 0.0F);
        m_Name = UniqueName();
        if (withDesign)
        {
            LevelDataLoader::SaveContraptionDataset(Managed::NewString(m_Name.c_str()),
                                                    design != nullptr ? design : Design({{0, 0, 10}}));
            GameProgress::SetInt(Managed::NewString((m_Name + LevelManager::kSaveKeySuffix).c_str()), 1,
                                 ProgressTarget::Local);
        }
        LevelManager* level = MakeLevelManager(m_Name);
        level->SetPartAllowance(10, 1);
        if (prepare)
            prepare(level);
        RunGameFrame();
        EXPECT_EQ(2, level->get_GameState());
        level->FinishIntro();
        return level;
    }

    StateRecorder* Listen()
    {
        m_Recorder = Make("recorder")->AddComponent<StateRecorder>();
        EventDispatcher<GameStateChanged>::Subscribe(
            EventDispatcher<GameStateChanged>::MakeHandler(m_Recorder, "OnState"));
        return m_Recorder;
    }

    StateRecorder* m_Recorder = nullptr;
    // The name of the level StartSavedLevel started last.
    std::string m_Name;
};

} // namespace LevelManagerTests
