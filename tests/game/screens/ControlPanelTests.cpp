// The run's control panel: which controls a running contraption gets (the engine control
// for every powered device, one per category and facing with an attach or unpowered
// counter, in order), the row of buttons that follows them, and a press reaching the
// contraption through the level manager only while the level runs.

#include "tests/game/core/contraption/ContraptionTestSupport.h"

#include "game/core/GameBehaviour.h"
#include "game/hud/InputReceiver.h"
#include "game/core/parts/LinkParts.h"
#include "game/screens/ControlPanel.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"

#include <vector>

namespace ControlPanelTests
{
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;

class ControlPanelTest : public ContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        m_Contraption = MakeContraption();
    }

    SwitchablePart* Device(int32_t x, int32_t type, int32_t facing, bool powered)
    {
        auto* part = MakePart<SwitchablePart>(type);
        part->facing = facing;
        part->powered = powered;
        m_Contraption->PlacePart(x, 0, part, false);
        return part;
    }

    static std::vector<int32_t> Controls(ControlPanel::IntList* list)
    {
        std::vector<int32_t> out;
        for (int32_t control : *list)
            out.push_back(control);
        return out;
    }

    static int32_t Control(int32_t category, int32_t facing) { return category * ControlPanel::kFacings + facing; }

    Contraption* m_Contraption = nullptr;
};

TEST_F(ControlPanelTest, TheControlsAreTheEngineForPoweredDevicesAndOnePerCountedCategoryAndFacing)
{
    EXPECT_TRUE(Controls(ControlPanel::CollectControls(nullptr)).empty());
    EXPECT_TRUE(Controls(ControlPanel::CollectControls(m_Contraption)).empty()) << "no parts";

    Device(0, 23, 0, true);  // powered wheels: the engine control
    Device(1, 23, 2, true);
    Device(2, 29, 2, false); // unpowered flap facing 2
    Device(3, 29, 1, false);
    Device(4, 5, 0, false);  // any switchable part without power counts unpowered
    ContraptionPart* tethered = Part(2);
    m_Contraption->PlacePart(5, 0, tethered, false);
    m_Contraption->AddAttachCount(1, 3, 1); // a tethered part counts under type 1
    ContraptionPart* rocket = Part(33);
    m_Contraption->PlacePart(6, 0, rocket, false);
    m_Contraption->AddAttachCount(33, 0, 1);
    m_Contraption->RecountSwitchCounters();
    EXPECT_EQ(2, m_Contraption->CountPoweredControls());
    EXPECT_EQ((std::vector<int32_t>{Control(1, 3), Control(5, 0), Control(16, 0), Control(29, 1), Control(29, 2),
                                    Control(33, 0)}),
              Controls(ControlPanel::CollectControls(m_Contraption)));

    // A spent part takes its control with it.
    m_Contraption->AddAttachCount(33, 0, -1);
    EXPECT_EQ((std::vector<int32_t>{Control(1, 3), Control(5, 0), Control(16, 0), Control(29, 1), Control(29, 2)}),
              Controls(ControlPanel::CollectControls(m_Contraption)));
}

// A switch answers as powered, yet only its own control flips it (the engine control toggles
// power): it is shown beside the engine control.
TEST_F(ControlPanelTest, ASwitchKeepsItsOwnControlBesideTheEngineControl)
{
    Device(0, 23, 0, true);
    auto* flip = MakePart<SwitchPart>(37);
    m_Contraption->PlacePart(1, 0, flip, false);
    m_Contraption->RecountSwitchCounters();
    EXPECT_TRUE(m_Contraption->HasPoweredCount(37, flip->GetFacing()));
    EXPECT_EQ((std::vector<int32_t>{Control(16, 0), Control(37, flip->GetFacing())}),
              Controls(ControlPanel::CollectControls(m_Contraption)));
}

TEST_F(ControlPanelTest, TheRowFollowsTheControlsAndAPressReachesTheContraptionOnlyWhileRunning)
{
    SwitchablePart* left = Device(0, 23, 0, true);
    SwitchablePart* right = Device(1, 23, 0, true);
    ContraptionPart* rocket = Part(33);
    m_Contraption->PlacePart(2, 0, rocket, false);
    m_Contraption->AddAttachCount(33, 1, 1);
    m_Contraption->RecountSwitchCounters();
    LevelManager* level = MakeLevel(1, 4);
    level->contraptionRunning = m_Contraption;
    level->gameState = 6;

    GameObject* panelObject = Make("ControlPanel");
    panelObject->SetActive(false);
    auto* panel = panelObject->AddComponent<ControlPanel>();
    panel->spacing = 3.0F;
    panelObject->SetActive(true);
    ASSERT_EQ(2, panel->get_Buttons()->Count());
    const int32_t expected[][2] = {{16, 0}, {33, 1}};
    for (int32_t i = 0; i < 2; ++i)
    {
        GameObject* button = panel->get_Buttons()->Get(i);
        auto* control = button->GetComponent<ControlButton>();
        ASSERT_TRUE(IsAlive(control));
        EXPECT_EQ(expected[i][0], control->category);
        EXPECT_EQ(expected[i][1], control->facing);
        EXPECT_EQ(panelObject->get_transform(), button->get_transform()->get_parent());
        EXPECT_FLOAT_EQ(-3.0F * float(i), button->get_transform()->get_localPosition().x);
    }

    // The engine control switches both powered wheels on; a release elsewhere does nothing.
    auto* engine = panel->get_Buttons()->Get(0)->GetComponent<ControlButton>();
    InputReceiver::SendInputEvent(engine, InputEventKind::kPressed, ZozezEngine::Vector3());
    EXPECT_FALSE(left->on);
    InputReceiver::SendInputEvent(engine, InputEventKind::kReleased, ZozezEngine::Vector3());
    EXPECT_TRUE(left->on);
    EXPECT_TRUE(right->on);

    // Paused, the press is not passed on.
    level->gameState = 9;
    InputReceiver::SendInputEvent(engine, InputEventKind::kReleased, ZozezEngine::Vector3());
    EXPECT_TRUE(left->on);
    level->gameState = 6;
    engine->Activate();
    EXPECT_FALSE(left->on) << "all on: the engine control switches them off";

    // The rocket was spent: its button goes at the next refresh; no contraption, no row.
    GameObject* rocketButton = panel->get_Buttons()->Get(1);
    m_Contraption->AddAttachCount(33, 1, -1);
    panel->Refresh();
    EXPECT_EQ(1, panel->get_Buttons()->Count());
    Frames(1);
    EXPECT_FALSE(IsAlive(rocketButton));
    level->contraptionRunning = nullptr;
    Frames(1);
    EXPECT_EQ(0, panel->get_Buttons()->Count());
    EXPECT_EQ(0, panelObject->get_transform()->get_childCount());
}
// A spring link is placed as type 11 and counts under type 9, which no prefab has: its
// control shows the placed type's icon.
TEST_F(ControlPanelTest, ACountedTypesControlShowsTheIconOfThePlacedType)
{
    GameObject* spring = Make("spring");
    spring->AddComponent<ContraptionPart>()->partType = 11;
    m_Data->partPrefabs->Add(spring);
    m_Contraption->PlacePart(0, 0, Part(9), false);
    m_Contraption->AddAttachCount(9, 0, 1);
    LevelManager* level = MakeLevel(1, 4);
    level->contraptionRunning = m_Contraption;
    level->gameState = 6;

    GameObject* panelObject = Make("ControlPanel");
    panelObject->SetActive(false);
    panelObject->AddComponent<ControlPanel>();
    panelObject->SetActive(true);
    auto* panel = panelObject->GetComponent<ControlPanel>();
    ASSERT_EQ(1, panel->get_Buttons()->Count());
    GameObject* button = panel->get_Buttons()->Get(0);
    EXPECT_EQ(9, button->GetComponent<ControlButton>()->category);
    EXPECT_EQ(1, button->get_transform()->get_childCount()) << "the button carries the spring's icon";
}
} // namespace ControlPanelTests
