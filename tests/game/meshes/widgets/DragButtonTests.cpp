// The drag button driven by touches through the input lock: the order of its
// notifications, the ghost following the finger and the drop where it is released, a
// cancel during a drag, the press pulse, the bound method with or without its text, and the
// pressed look and click of a button without a ghost.

#include "tests/game/meshes/widgets/WidgetTestScripts.h"
#include "tests/managed/engine/RaisedBy.h"

#include "game/hud/InputLock.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

namespace DragButtonTests
{
using namespace ZozezEngine;
using WidgetTests::TakeLog;
using Log = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kBegan = 0;
constexpr int kMoved = 1;
constexpr int kEnded = 3;
constexpr float kButtonX = 300.0F, kButtonY = 600.0F;

class DragButtonTest : public GameTest
{
protected:
    void SetUp() override
    {
        WidgetTests::StartWidgetPlayer();
        m_Camera = WidgetTests::MakeInterfaceCamera(*this, Make("interface camera"));
        Make("input")->AddComponent<InputLock>();
        m_Listener = Make("listener")->AddComponent<DragLog>();
        m_Target = Make("target");
        m_Target->AddComponent<BoundTarget>();

        GameObject* prefab = Make("ghost prefab");
        prefab->SetActive(false);
        GameObject* object = Make("button");
        WidgetTests::MakeTouchable(object);
        object->get_transform()->set_position(WidgetTests::WorldUnder(m_Camera, kButtonX, kButtonY) +
                                              Vector3(0.0F, 0.0F, 2.0F));
        object->SetActive(false);
        m_Button = object->AddComponent<DragButton>();
        m_Button->set_GhostPrefab(prefab);
        m_Button->set_GhostScale(0.5F);
        m_Button->set_Tag(7);
        m_Button->SetListener(m_Listener);
        object->SetActive(true);
        RunGameFrame(kFrame);
        TakeLog();
    }

    // The listener's lines only.
    static Log Heard()
    {
        Log lines;
        for (const std::string& line : TakeLog())
        {
            if (line.find(" hit") == std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }

    void Touch(int phase, float x, float y)
    {
        InjectGameTouch(phase, 1, x, y);
        RunGameFrame(kFrame);
    }

    ZozezEngine::Camera* m_Camera = nullptr;
    DragLog* m_Listener = nullptr;
    GameObject* m_Target = nullptr;
    DragButton* m_Button = nullptr;
};

TEST_F(DragButtonTest, ATapStartsADragPressesAndDropsWhereTheFingerLifts)
{
    Touch(kBegan, kButtonX, kButtonY);
    EXPECT_EQ((Log{"started 7", "pressed 7"}), Heard());
    EXPECT_TRUE(m_Button->get_IsDragging());
    ASSERT_TRUE(IsAlive(m_Button->ghost));
    EXPECT_TRUE(m_Button->ghost->get_activeSelf());
    EXPECT_EQ(0.5F, m_Button->ghost->get_transform()->get_localScale().x);

    Touch(kMoved, 500.0F, 200.0F);
    // Off the button it shrinks back, and its scale carries the ghost (its child) until settled.
    for (int i = 0; i < 5; ++i)
        RunGameFrame(kFrame);
    EXPECT_EQ(1.0F, m_Button->get_transform()->get_localScale().x);
    const Vector3 under = m_Camera->ScreenToWorldPoint(InputLock::GetInput().position);
    const Vector3 ghostAt = m_Button->ghost->get_transform()->get_position();
    EXPECT_NEAR(under.x, ghostAt.x, 1e-3F);
    EXPECT_NEAR(under.y, ghostAt.y, 1e-3F);
    EXPECT_FLOAT_EQ(1.0F, ghostAt.z) << "one unit in front of the button";

    Touch(kEnded, 500.0F, 200.0F);
    EXPECT_EQ((Log{"dropped 7"}), Heard());
    EXPECT_FALSE(m_Button->get_IsDragging());
    EXPECT_FALSE(m_Button->ghost->get_activeSelf());
    EXPECT_EQ(0.0F, m_Button->ghost->get_transform()->get_localPosition().x);
    EXPECT_NEAR(under.x, m_Listener->lastDrop.x, 1e-3F);
}

TEST_F(DragButtonTest, DeselectingDuringADragCancelsItOnce)
{
    Touch(kBegan, kButtonX, kButtonY);
    TakeLog();
    m_Button->ShowDeselected();
    m_Button->ShowDeselected();
    EXPECT_EQ((Log{"cancelled 7"}), Heard());
    EXPECT_FALSE(m_Button->ghost->get_activeSelf());
    Touch(kEnded, kButtonX, kButtonY);
    EXPECT_EQ(Log{}, Heard()) << "a cancelled drag is not dropped";
}

TEST_F(DragButtonTest, HoldingGrowsToExactlyTheLimitAndReleasingShrinksToExactlyOne)
{
    Touch(kBegan, kButtonX, kButtonY);
    for (int i = 0; i < 5; ++i)
        RunGameFrame(kFrame);
    EXPECT_EQ(1.2F, m_Button->get_transform()->get_localScale().x);
    EXPECT_EQ(1.0F, m_Button->get_transform()->get_localScale().z);
    Touch(kEnded, kButtonX, kButtonY);
    for (int i = 0; i < 5; ++i)
        RunGameFrame(kFrame);
    EXPECT_EQ(1.0F, m_Button->get_transform()->get_localScale().x);
}

TEST_F(DragButtonTest, TheBoundMethodGetsItsTextOnlyWhenItTakesOne)
{
    struct Case
    {
        const char* method;
        const char* heard;
    };
    const Case cases[] = {{"HitWith", "target hit seven"}, {"Hit", "target hit"}, {"Missing", nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        m_Button->set_Argument(Managed::NewString("seven"));
        m_Button->set_Target(m_Target);
        m_Button->set_ComponentName(Managed::NewString("BoundTarget"));
        m_Button->set_MethodName(Managed::NewString(c.method));
        Touch(kBegan, kButtonX, kButtonY);
        Touch(kEnded, kButtonX, kButtonY);
        const Log log = TakeLog();
        Log hits;
        for (const std::string& line : log)
        {
            if (line.rfind("target", 0) == 0)
                hits.push_back(line);
        }
        EXPECT_EQ(c.heard != nullptr ? Log{c.heard} : Log{}, hits);
    }

    // A first parameter of another type gets no argument: the call goes out bare, which the
    // runtime refuses for a method that needs one (and the text is never offered as a number).
    m_Button->set_MethodName(Managed::NewString("HitTimes"));
    EXPECT_NE(std::string::npos, RaisedBy([this] { m_Button->InvokeBinding(); }).find("Parameter count mismatch"));
    EXPECT_EQ(Log{}, TakeLog());
}

// With no interface camera the finger cannot be followed: the ghost stays where it was, and
// the release still ends the drag with a drop there.
TEST_F(DragButtonTest, WithoutTheInterfaceCameraTheGhostStaysAndTheReleaseStillDrops)
{
    m_Button->pulseOnPress = false;
    Touch(kBegan, kButtonX, kButtonY);
    TakeLog();
    const Vector3 ghostAt = m_Button->ghost->get_transform()->get_position();
    m_Camera->get_gameObject()->set_tag(Managed::NewString("Untagged"));
    Touch(kMoved, 500.0F, 200.0F);
    EXPECT_EQ(ghostAt, m_Button->ghost->get_transform()->get_position());
    EXPECT_TRUE(m_Button->get_IsDragging());
    Touch(kEnded, 500.0F, 200.0F);
    EXPECT_EQ((Log{"dropped 7"}), Heard());
    EXPECT_FALSE(m_Button->get_IsDragging());
    EXPECT_EQ(ghostAt, m_Listener->lastDrop);
}

// A button without a ghost still reports its drag; its pressed look takes over from its own
// renderer while held or selected, and a release plays the input lock's click.
TEST_F(DragButtonTest, WithoutAGhostTheDragIsStillToldAndThePressedLookFollowsTheButton)
{
    auto* sounds = Make("sound")->AddComponent<SoundManager>();
    AudioClip* click = MakeSilentClip("click", 5.0);
    InputLock::get_Instance()->defaultPressSound = click;
    m_Button->get_gameObject()->SetActive(false);
    GameObject* object = Make("plain button");
    WidgetTests::MakeTouchable(object);
    object->get_transform()->set_position(m_Button->get_transform()->get_position());
    object->AddComponent<MeshFilter>();
    auto* own = object->AddComponent<MeshRenderer>();
    GameObject* look = Make(DragButton::kPressedLookName);
    look->get_transform()->set_parent(object->get_transform());
    look->AddComponent<MeshFilter>();
    auto* lookRenderer = look->AddComponent<MeshRenderer>();
    auto* button = object->AddComponent<DragButton>();
    button->set_Tag(3);
    button->SetListener(m_Listener);
    RunGameFrame(kFrame);
    EXPECT_EQ(look, button->pressedLook);
    EXPECT_FALSE(lookRenderer->get_enabled()) << "hidden from the start";
    TakeLog();

    Touch(kBegan, kButtonX, kButtonY);
    EXPECT_EQ((Log{"started 3", "pressed 3"}), Heard());
    EXPECT_TRUE(lookRenderer->get_enabled());
    EXPECT_FALSE(own->get_enabled());
    Touch(kEnded, kButtonX, kButtonY);
    EXPECT_EQ((Log{"dropped 3"}), Heard());
    int clicks = 0;
    for (Component* component : *sounds->get_gameObject()->GetComponents(TypeOf<AudioSource>()))
        clicks += static_cast<AudioSource*>(component)->get_clip() == click ? 1 : 0;
    EXPECT_EQ(1, clicks) << "the release's click";

    button->ShowDeselected();
    EXPECT_FALSE(lookRenderer->get_enabled());
    EXPECT_TRUE(own->get_enabled());
    button->ShowSelected();
    EXPECT_TRUE(lookRenderer->get_enabled());
    EXPECT_FALSE(own->get_enabled());
    EXPECT_EQ(Log{}, Heard()) << "nothing to cancel outside a drag";
    Touch(kBegan, kButtonX, kButtonY);
    TakeLog();
    button->CancelDrag();
    EXPECT_EQ((Log{"cancelled 3"}), Heard());
    Touch(kEnded, kButtonX, kButtonY);
}
} // namespace DragButtonTests
