// The level interface's game-event buttons, collectible counter, currency counter handle
// and the objectives panel's information taps.

#include "game/core/EventDispatcher.h"
#include "game/levels/LevelManager.h"
#include "game/screens/LevelHudWidgets.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/ObjectivesPanel.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"
#include "tests/game/GameTestPlayer.h"
#include "tests/game/screens/ScreenTestSupport.h"

#include <string>
#include <vector>

namespace LevelHudWidgetTests
{
using namespace ZozezEngine;
using ScreenTests::Heard;

class LevelHudWidgetTest : public ScreenTests::ScreenTest
{
};

TEST_F(LevelHudWidgetTest, GameEventButtonsSendTheirCode)
{
    Listen();
    for (int32_t code : {HudEventCodes::kPause, HudEventCodes::kResume, HudEventCodes::kBackToBuilding,
                         HudEventCodes::kRestart, HudEventCodes::kLeave})
    {
        auto* button = Make("button")->AddComponent<GameEventButton>();
        button->eventCode = code;
        button->Activate();
    }
    EXPECT_EQ((std::vector<std::string>{"event 8", "event 14", "event 1", "event 15", "event 3"}), Heard());

    // A touch: only the release on the button sends.
    Heard().clear();
    auto* touched = Make("touched")->AddComponent<GameEventButton>();
    touched->eventCode = HudEventCodes::kRestart;
    for (int32_t kind : {InputEventKind::kPressed, InputEventKind::kExited, InputEventKind::kReentered})
        InputReceiver::SendInputEvent(touched, kind, Vector3());
    EXPECT_TRUE(Heard().empty());
    InputReceiver::SendInputEvent(touched, InputEventKind::kReleased, Vector3());
    EXPECT_EQ((std::vector<std::string>{"event 15"}), Heard());
}

TEST_F(LevelHudWidgetTest, TheCollectibleCounterCountsPickupsWhileEnabled)
{
    GameObject* object = Make("collectibles");
    object->AddComponent<MeshRenderer>();
    object->AddComponent<TextMesh>();
    auto* counter = object->AddComponent<CollectibleCounter>();
    EventDispatcher<CollectiblePickedEvent>::Send(CollectiblePickedEvent(nullptr));
    EventDispatcher<CollectiblePickedEvent>::Send(CollectiblePickedEvent(nullptr));
    EXPECT_EQ(2, counter->picked);
    EXPECT_EQ("2", Managed::ToUtf8(counter->label->get_text()));
    object->SetActive(false);
    EventDispatcher<CollectiblePickedEvent>::Send(CollectiblePickedEvent(nullptr));
    EXPECT_EQ(2, counter->picked);
}

TEST_F(LevelHudWidgetTest, TheCurrentCurrencyWidgetIsTheLastEnabledAndAddWithoutACounterIsHarmless)
{
    auto* first = Make("first")->AddComponent<CurrencyCounterWidget>();
    auto* second = Make("second")->AddComponent<CurrencyCounterWidget>();
    EXPECT_EQ(second, CurrencyCounterWidget::get_Current());
    second->get_gameObject()->SetActive(false);
    EXPECT_EQ(nullptr, CurrencyCounterWidget::get_Current());
    first->get_gameObject()->SetActive(false);
    first->get_gameObject()->SetActive(true);
    EXPECT_EQ(first, CurrencyCounterWidget::get_Current());
    first->Add(5);
    first->Refresh();
}

TEST_F(LevelHudWidgetTest, ObjectiveInfoTapsTargetTheObjectiveAndOpenTheOverlay)
{
    GameObject* levelObject = Make("level manager");
    levelObject->AddComponent<LevelManager>();
    auto* set = levelObject->AddComponent<LevelObjectiveSet>();
    auto* panel = Make("panel")->AddComponent<ObjectivesPanel>();
    GameObject* infos[3];
    LevelChallenge* objectives[3];
    for (int i = 0; i < 3; ++i)
    {
        infos[i] = Make("information");
        objectives[i] = Make("objective")->AddComponent<LevelChallenge>();
        objectives[i]->information = infos[i];
    }
    panel->set_CompletionObjective(objectives[0]);
    panel->set_Objectives(LevelObjectiveSet::ObjectiveList::New());
    panel->objectives->Add(objectives[1]);
    panel->objectives->Add(objectives[2]);
    Listen();
    const struct
    {
        const char* star;
        int target;
    } cases[] = {{"2", 1}, {"3", 2}, {"1", 0}, {"7", 0}};
    for (const auto& c : cases)
    {
        panel->ShowObjectiveInfo(Managed::NewString(c.star));
        EXPECT_EQ(infos[c.target], set->informationTarget) << c.star;
    }
    EXPECT_EQ(4U, Heard().size());
    EXPECT_EQ("event 26", Heard().back());
    EXPECT_THROW(panel->ShowObjectiveInfo(Managed::NewString("two")), Managed::ManagedException);
    EXPECT_EQ(4U, Heard().size()) << "a failed parse opens nothing";
}
} // namespace LevelHudWidgetTests
