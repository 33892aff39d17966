// The named-level menu's buttons: the best time's text, open and locked looks, the level
// that opens once the one before it has stars, and the reveal that plays only once.

#include "managed/engine/Renderer.h"
#include "tests/game/screens/ScreenTestSupport.h"

#include "game/flow/ProgressKeys.h"
#include "game/hud/RevealEffect.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/MethodBinding.h"
#include "game/screens/NamedLevelButton.h"
#include "game/screens/NamedLevelMenu.h"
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
        m_Menu->levelList = LevelReferenceList::New();
        for (const char* name : {"Race", "Jump", "Fly"})
        {
            LevelReference* level = LevelReference::New(Str(name), Str(std::string("Levels/") + name + "_1"));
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
    NamedLevelButton::SetLevelOpen(Str("Race"), true);
    GameProgress::SetNameFloat(Str("Race"), 75.5F);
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

TEST_F(NamedLevelTest, ALevelOpensOnceTheOneBeforeHasStarsAndRevealsOnlyOnce)
{
    m_Settings->settings->flagH = true; // entries from 4 on are locked in the registry
    NamedLevelButton::SetLevelOpen(Str("Jump"), true);
    GameProgress::SetInt(Str(std::string("Jump") + ProgressKeys::kCountSuffix), 2, ProgressTarget::Local);
    Button("Fly", 6);
    EXPECT_TRUE(NamedLevelButton::IsLevelOpen(Str("Fly"))) << "stars on the level before open it";
    EXPECT_EQ(0, GameProgress::GetNamedState(Str(std::string(NamedLevelButton::kRevealPrefix) + "Fly")));

    NamedLevelButton* shown = Button("Fly", 6);
    RunGameFrame();
    EXPECT_EQ(2, GameProgress::GetNamedState(Str(std::string(NamedLevelButton::kRevealPrefix) + "Fly")))
        << "revealed on the first visit while open";
    EXPECT_EQ(NamedLevelButton::kStartMethod, Bound(shown));
}
} // namespace NamedLevels
} // namespace ScreenTests
