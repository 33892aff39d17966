#pragma once
// The screens' test fixture: the headless game player with the scene flow (game data,
// loading screen, flow), the settings store and the encrypted progress over a fresh
// folder, the settings record, and an orthographic interface camera of the layout's
// 20-unit height on the 1024 x 768 screen.

#include "tests/game/GameTestPlayer.h"
#include "tests/game/screens/ScreenTestScripts.h"

#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Rendering/RenderManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EffectPool.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "game/core/GameTags.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/flow/LoadingScreen.h"
#include "game/hud/InputLock.h"
#include "game/savedata/Localization.h"
#include "game/savedata/LocalizedText.h"
#include "game/savedata/SettingsStore.h"
#include "game/screens/ShopNames.h"
#include "game/services/TextTable.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ScriptableObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <string>

namespace ScreenTests
{
inline std::string& DocumentsFolder()
{
    static std::string folder;
    return folder;
}

inline System::String* Str(const std::string& text)
{
    return Managed::NewString(text.c_str());
}

inline std::string Utf8(System::String* text)
{
    return text != nullptr ? Managed::ToUtf8(text) : "<null>";
}

// A horizontal drag across the middle of the 1024 x 768 screen, dx pixels in four steps.
inline void DragAcross(float fromX, float dx)
{
    InjectGameTouch(0, 1, fromX, 384.0F);
    RunGameFrame(0.02);
    for (int step = 1; step <= 4; ++step)
    {
        InjectGameTouch(1, 1, fromX + dx * float(step) / 4.0F, 384.0F);
        RunGameFrame(0.02);
    }
    InjectGameTouch(3, 1, fromX + dx, 384.0F);
    RunGameFrame(0.02);
}

// A touch pressed at (600, 384), moved dy pixels up the 1024 x 768 screen and released, one
// frame apart: whether the move cancelled the widgets' pending presses (a cancelled touch is
// ignored until it ends). 768 pixels are 20 units: 30 pixels 0.78 units, 100 pixels 2.6.
inline bool DragUpCancelsPresses(float dy)
{
    InjectGameTouch(0, 1, 600.0F, 384.0F);
    RunGameFrame(0.02);
    InjectGameTouch(1, 1, 600.0F, 384.0F + dy);
    RunGameFrame(0.02);
    bool cancelled = false;
    for (int32_t track : *InputLock::touchTracks)
        cancelled = cancelled || track == 3;
    InjectGameTouch(3, 1, 600.0F, 384.0F + dy);
    RunGameFrame(0.02);
    return cancelled;
}

// A touch down and up on the object's position as the camera shows it on the 1024 x 768
// screen, one frame apart.
inline void TapOn(ZozezEngine::Camera* camera, ZozezEngine::Component* target)
{
    const ZozezEngine::Vector3 at = camera->WorldToScreenPoint(target->get_transform()->get_position());
    InjectGameTouch(0, 1, at.x, 768.0F - at.y);
    RunGameFrame(0.02);
    InjectGameTouch(3, 1, at.x, 768.0F - at.y);
    RunGameFrame(0.02);
}

class ScreenTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartScreensTestPlayer();
        Heard().clear();
        DocumentsFolder() = MakeTestTempDir("screens");
        for (const auto& entry : std::filesystem::directory_iterator(DocumentsFolder()))
            std::filesystem::remove_all(entry.path());
        ApplicationFolderQueries queries;
        queries.documentsPath = [] { return DocumentsFolder(); };
        RegisterApplicationFolderQueries(queries);
        ResetProgress();
        SettingsStore::s_Store = nullptr;
        GameBehaviour::gameData = nullptr;

        // The text table as the game ships it: each product's key under its id.
        std::string texts;
        for (int32_t id : ShopNames::kProductIds)
            texts += std::to_string(id) + " " + ShopNames::kProductKeyPrefix + std::to_string(id) + "\n";
        TextTable::LoadText(Managed::NewString(texts.c_str()));

        Make("settings store")->AddComponent<SettingsStore>();
        m_Settings = Make("settings")->AddComponent<GameSettings>();
        m_Data = static_cast<GameData*>(
            ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<GameData>()));
        m_Made.push_back(m_Data->GetInstanceID());
        m_Data->listHolder = Make("game lists")->AddComponent<GameDataListHolder>();
        m_Loading = Make("loading screen")->AddComponent<LoadingScreen>();
        m_Flow = Make("flow")->AddComponent<GameFlow>();
        m_Flow->gameData = m_Data;
        Make("progress")->AddComponent<GameProgress>();
        Make("input")->AddComponent<InputLock>();

        ZozezEngine::GameObject* cameraObject = Make("interface camera");
        m_Camera = cameraObject->AddComponent<ZozezEngine::Camera>();
        m_Camera->set_orthographic(true);
        m_Camera->set_orthographicSize(10.0F);
        cameraObject->set_tag(Managed::NewString(GameTags::kInterfaceCamera));
        cameraObject->get_transform()->set_position(ZozezEngine::Vector3(0.0F, 0.0F, -100.0F));
        // The headless player has no window: the cameras see the screen's 1024 x 768.
        GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 1024.0F, 768.0F));
    }

    void TearDown() override
    {
        EventDispatcher<FlaggedGameEvent>::handler = nullptr;
        EventDispatcher<GameEvent>::handler = nullptr;
        m_Loading->StopAllCoroutines();
        while (InputLock::get_IsLocked())
            InputLock::Release(nullptr);
        GameTest::TearDown();
        ResetProgress();
        SettingsStore::s_Store = nullptr;
        TextTable::Reset();
        RegisterApplicationFolderQueries(ApplicationFolderQueries());
        Singleton<Localization>::instance = nullptr;
    }

    // A message panel's label under parent: its text mesh and localised text, over a language
    // table without texts (every key shows itself), made the first time.
    ZozezEngine::GameObject* MessageLabel(ZozezEngine::GameObject* parent)
    {
        UseKeysAsTexts();
        ZozezEngine::GameObject* label = Make("label");
        label->AddComponent<ZozezEngine::TextMesh>();
        label->AddComponent<LocalizedText>();
        label->get_transform()->set_parent(parent->get_transform());
        return label;
    }

    // A localisation over a language table without texts (every key shows itself), made the
    // first time.
    void UseKeysAsTexts()
    {
        if (!ZozezEngine::IsAlive(Singleton<Localization>::instance))
        {
            ZozezEngine::GameObject* holder = Make("localization");
            holder->SetActive(false);
            auto* localization = holder->AddComponent<Localization>();
            Singleton<Localization>::instance = localization;
            localization->languageCode = Managed::NewString("en");
            localization->LoadLanguageFrom(
                Localization::ParseDocument(Managed::NewString("<Localization><Languages><en /></Languages></Localization>")),
                Managed::NewString("en"));
        }
    }

    static void ResetProgress()
    {
        GameProgress::store = nullptr;
        GameProgress::instance = nullptr;
        GameProgress::saveBlocked = false;
        GameProgress::lastSaveSucceeded = true;
    }

    // A group of that many levels "<prefix>-0", "<prefix>-1", ... at the end of the game
    // data's groups, every block needing `required` stars.
    LevelSet* AddGroup(int32_t levels, int32_t required = 8, const std::string& prefix = "G0")
    {
        LevelSet* group = LevelSet::New(Str(prefix));
        group->index = m_Data->groups->get_Count();
        for (int32_t i = 0; i < levels; ++i)
            group->levels->Add(LevelEntry::New(Str(prefix + "-" + std::to_string(i))));
        for (int32_t block = 0; block <= levels / 5; ++block)
            group->thresholds->Add(required);
        m_Data->groups->Add(group);
        return group;
    }

    // A listener of the flagged and plain game events (Heard).
    EventListener* Listen()
    {
        auto* listener = Make("listener")->AddComponent<EventListener>();
        EventDispatcher<FlaggedGameEvent>::Subscribe(
            EventDispatcher<FlaggedGameEvent>::MakeHandler(listener, "OnFlagged"));
        EventDispatcher<GameEvent>::Subscribe(EventDispatcher<GameEvent>::MakeHandler(listener, "OnGameEvent"));
        return listener;
    }

    GameSettings* m_Settings = nullptr;
    GameData* m_Data = nullptr;
    LoadingScreen* m_Loading = nullptr;
    GameFlow* m_Flow = nullptr;
    ZozezEngine::Camera* m_Camera = nullptr;
};
} // namespace ScreenTests
