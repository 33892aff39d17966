// The named-level menu's events while it is enabled, and its buttons: the best time's text, open and locked looks, the level
// that opens once the one before it has stars, the reveal that plays only once, and the
// overlay a button can carry.

#include "Runtime/Serialize/ResourceManager.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Renderer.h"
#include "tests/game/LevelFixture.h"
#include "tests/game/screens/ScreenTestSupport.h"

#include "game/flow/ProgressKeys.h"
#include "game/hud/RevealEffect.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/MethodBinding.h"
#include "game/screens/NamedLevelButton.h"
#include "game/screens/NamedLevelMenu.h"
#include <functional>
#include "game/services/Services.h"
#include "game/hud/SoundManager.h"
#include "game/hud/SharedEvents.h"
#include "game/hud/GameTime.h"
#include "game/screens/PromptDialogs.h"
#include "game/screens/ScreenUtil.h"

namespace ScreenTests
{
namespace NamedLevels
{
using namespace ZozezEngine;

class NamedLevelTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        GameObject* menuObject = Make("menu");
        m_Menu = menuObject->AddComponent<NamedLevelMenu>();
        m_Menu->levelList = Make("menu levels")->AddComponent<GameDataListHolder>();
        for (const char* name : {"Race", "Jump", "Fly"})
        {
            LevelReference* level = MakeLevel(Str(name), Str(std::string("Levels/") + name + "_1"));
            m_Menu->levelList->levels->Add(level);
            m_Data->specialLevels->Add(level);
        }
        RunGameFrame();
    }

    NamedLevelButton* Button(const char* level, int32_t entry)
    {
        GameObject* object = Make(level);
        object->SetActive(false);
        object->AddComponent<WidgetState>();
        for (const char* child : {NamedLevelButton::kMarkGroup, NamedLevelButton::kTimeLabel})
            Make(child)->get_transform()->set_parent(object->get_transform());
        object->get_transform()->Find(Str(NamedLevelButton::kTimeLabel))->get_gameObject()->AddComponent<TextMesh>();
        auto* button = object->AddComponent<NamedLevelButton>();
        button->levelName = Str(level);
        button->registryEntry = entry;
        button->menu = m_Menu;
        object->SetActive(true);
        RunGameFrame();
        return button;
    }

    static std::string Bound(NamedLevelButton* button)
    {
        MethodBinding* binding = ScreenUtil::BindingOf(button->get_gameObject());
        return Utf8(binding->get_MethodName());
    }

    static bool Shown(NamedLevelButton* button, const char* child)
    {
        return button->get_transform()->Find(Str(child))->get_gameObject()->get_activeSelf();
    }

    NamedLevelMenu* m_Menu = nullptr;
};

TEST_F(NamedLevelTest, WhileEnabledTheMenuHearsTheCodeOverlayAndResumeEvents)
{
    auto* hub = Make("hub")->AddComponent<EventManager>();
    hub->frontPanel = Make("front panel");
    auto* sound = Make("sound")->AddComponent<SoundManager>();
    for (bool enabled : {true, false})
    {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        m_Menu->get_gameObject()->SetActive(enabled);
        const std::pair<const char*, std::function<void(int32_t)>> sources[] = {
            {"code event", [](int32_t code) { CodeEvent::Raise(code); }},
            {"overlay request", [](int32_t code) { HudEvents::Raise(EventManager::ServiceOverlayRequested, code); }}};
        for (const auto& [name, raise] : sources)
        {
            hub->frontPanel->SetActive(false);
            raise(30);
            EXPECT_FALSE(hub->frontPanel->get_activeSelf()) << name << ": another code";
            raise(31);
            EXPECT_EQ(enabled, hub->frontPanel->get_activeSelf()) << name;
        }
        GameTime::set_IsPaused(true);
        sound->OnApplicationPause(true);
        EXPECT_TRUE(GameTime::get_IsPaused()) << "going into a pause";
        sound->OnApplicationPause(false);
        EXPECT_EQ(enabled, !GameTime::get_IsPaused()) << "coming back";
        GameTime::set_IsPaused(false);
    }
}

TEST_F(NamedLevelTest, BestTimesShowMinutesSecondsAndHundredthsUpToAnHour)
{
    const std::pair<float, const char*> cases[] = {
        {0.0F, "00:00:00"}, {61.25F, "01:01:25"}, {3599.99F, "59:59:99"}, {4000.0F, "59:59:99"}, {-3.0F, "00:00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(text, Utf8(NamedLevelButton::FormatTime(seconds))) << seconds;
}

TEST_F(NamedLevelTest, OpenLevelsStartThroughTheMenuAndLockedOnesHideTheirMarks)
{
    m_Settings->settings->flagH = true; // entries from 4 on are locked in the registry
    GameProgress::SetLevelOpen(Str("Race"), true);
    GameProgress::SetBestTime(Str("Race"), 75.5F);
    NamedLevelButton* open = Button("Race", 5);
    EXPECT_EQ(NamedLevelButton::kStartMethod, Bound(open));
    EXPECT_TRUE(Shown(open, NamedLevelButton::kTimeLabel));
    EXPECT_EQ("01:15:50", Utf8(ScreenUtil::ChildComponent<TextMesh>(open->get_gameObject(), NamedLevelButton::kTimeLabel)
                                   ->get_text()));

    NamedLevelButton* locked = Button("Fly", 2);
    EXPECT_NE(NamedLevelButton::kStartMethod, Bound(locked));
    EXPECT_FALSE(Shown(locked, NamedLevelButton::kMarkGroup));
    EXPECT_FALSE(Shown(locked, NamedLevelButton::kTimeLabel));
}

TEST_F(NamedLevelTest, AnOverlayCoversTheButtonsColliderAndItsPressShowsItsText)
{
    GameObject* messagePrefab = Make("message prefab");
    messagePrefab->SetActive(false);
    GameObject* label = Make("label");
    label->AddComponent<TextMesh>();
    label->get_transform()->set_parent(messagePrefab->get_transform());
    messagePrefab->AddComponent<MessagePanel>()->label = label;
    GetResourceManager()->AddResource("dialogs/messagepanel", messagePrefab->GetInstanceID());
    GameObject* overlayPrefab = Make("overlay prefab");
    overlayPrefab->AddComponent<BoxCollider>();
    auto* overlayLook = overlayPrefab->AddComponent<NamedLevelOverlay>();
    GameObject* pressable = Make("overlay button");
    pressable->get_transform()->set_parent(overlayPrefab->get_transform());
    overlayLook->button = pressable->AddComponent<WidgetState>();
    m_Data->levelOverlayPrefab = overlayPrefab;

    NamedLevelButton* button = Button("Race", 5);
    auto* box = button->get_gameObject()->AddComponent<BoxCollider>();
    box->set_center(Vector3(0.5F, 0.0F, 0.0F));
    box->set_size(Vector3(2.0F, 1.0F, 1.0F));
    button->get_transform()->set_localScale(Vector3(3.0F, 2.0F, 1.0F));
    button->AttachOverlay(Str("LEVEL_COMING_SOON"));
    NamedLevelOverlay* overlay = button->get_gameObject()->GetComponentInChildren<NamedLevelOverlay>();
    ASSERT_NE(nullptr, overlay);
    EXPECT_EQ(Vector3(0.0F, 0.0F, -2.0F), overlay->get_transform()->get_localPosition());
    auto* covered = overlay->GetComponent<BoxCollider>();
    EXPECT_EQ(Vector3(0.5F, 0.0F, 0.0F), covered->get_center());
    EXPECT_EQ(Vector3(6.0F, 2.0F, 1.0F), covered->get_size()) << "the button's size times its scale";
    MethodBinding* binding = ScreenUtil::BindingOf(overlay->button->get_gameObject());
    EXPECT_EQ(overlay->get_gameObject(), binding->get_Target());
    EXPECT_TRUE(binding->IsValid());
    ASSERT_NE(nullptr, overlay->closeAction);

    overlay->OnPressed();
    GameObject* shown = GameObject::Find(Str(NamedLevelOverlay::kMessageName));
    ASSERT_NE(nullptr, shown);
    m_Made.push_back(shown->GetInstanceID());
    EXPECT_TRUE(shown->get_activeSelf());
    EXPECT_EQ("LEVEL_COMING_SOON", Utf8(shown->GetComponent<MessagePanel>()->label->GetComponent<TextMesh>()->get_text()));
    shown->GetComponent<MessagePanel>()->Close();
    overlay->OnPressed();
    EXPECT_EQ(shown, overlay->messagePanel);
    EXPECT_TRUE(shown->get_activeSelf()) << "the same panel shows again";
    shown->SetActive(false);
}

TEST_F(NamedLevelTest, ALevelOpensOnceTheOneBeforeHasStarsAndRevealsOnlyOnce)
{
    m_Settings->settings->flagH = true; // entries from 4 on are locked in the registry
    GameProgress::SetLevelOpen(Str("Jump"), true);
    GameProgress::SetInt(Str(std::string("Jump") + ProgressKeys::kCountSuffix), 2, ProgressTarget::Local);
    Button("Fly", 6);
    EXPECT_TRUE(GameProgress::IsLevelOpen(Str("Fly"))) << "stars on the level before open it";
    EXPECT_EQ(0, GameProgress::GetNamedState(Str(std::string(NamedLevelButton::kRevealPrefix) + "Fly")));

    NamedLevelButton* shown = Button("Fly", 6);
    RunGameFrame();
    EXPECT_EQ(2, GameProgress::GetNamedState(Str(std::string(NamedLevelButton::kRevealPrefix) + "Fly")))
        << "revealed on the first visit while open";
    EXPECT_EQ(NamedLevelButton::kStartMethod, Bound(shown));
}
} // namespace NamedLevels
} // namespace ScreenTests
