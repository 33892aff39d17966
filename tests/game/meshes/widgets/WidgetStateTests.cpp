// The touch widget base: when each flag combination activates and runs the release hook,
// where the press sound plays, what its input listeners hear, activation from the topmost
// ancestor widget down, the typed static call before the binding, unresolvable names logged
// once, a widget without its action objects failing at awake, and the press scale's swing.

#include "tests/game/meshes/widgets/WidgetTestScripts.h"

#include "game/hud/InputLock.h"
#include "game/hud/SoundManager.h"
#include "game/savedata/MethodBinding.h"
#include "game/savedata/TypeBinding.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/support/EngineModes.h"
#include "tests/support/LogCapture.h"

#include <optional>

namespace WidgetStateTests
{
using namespace ZozezEngine;
using WidgetTests::TakeLog;
using Log = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60.0;

struct Flags
{
    bool activateOnPress = false;
    bool repeatWhileHeld = false;
    bool suppressed = false;
};

class WidgetStateTest : public GameTest
{
protected:
    void SetUp() override
    {
        WidgetTests::StartWidgetPlayer();
        TakeLog();
    }

    // A logged widget named `name` whose action calls BoundTarget.Hit on `targetName`;
    // the flags are set before its awake.
    LoggedWidget* MakeWidget(const char* name, const char* targetName, Flags flags = {})
    {
        GameObject* target = Make(targetName);
        auto* bound = target->AddComponent<BoundTarget>();
        GameObject* object = Make(name);
        object->SetActive(false);
        auto* widget = object->AddComponent<LoggedWidget>();
        widget->activateOnPress = flags.activateOnPress;
        widget->repeatWhileHeld = flags.repeatWhileHeld;
        widget->set_Flag(flags.suppressed);
        widget->get_Action()->Set(bound, Managed::NewString("Hit"));
        object->SetActive(true);
        return widget;
    }

    static void Send(InputReceiver* widget, int32_t kind)
    {
        InputReceiver::SendInputEvent(widget, kind, Vector3(0.0F, 0.0F, 0.0F));
    }
};

TEST_F(WidgetStateTest, FlagsDecideWhenTheWidgetActivates)
{
    constexpr int kFrameStep = -1;
    struct Case
    {
        const char* name;
        Flags flags;
        std::vector<int> steps; // event kinds, or a frame
        Log heard;
    };
    const Case cases[] = {
        {"default: once on release", {}, {0, kFrameStep, 1, kFrameStep}, {"target hit"}},
        {"default: a press that leaves does nothing", {}, {0, kFrameStep, 3}, {}},
        {"on press: press activates, release runs the hook", {true}, {0, 1}, {"target hit", "widget released"}},
        {"on press: leaving and coming back",
         {true},
         {0, 3, 4, 1},
         {"target hit", "widget released", "target hit", "widget released"}},
        {"repeat: every frame while held, not on release",
         {false, true},
         {0, kFrameStep, kFrameStep, 1, kFrameStep},
         {"target hit", "target hit"}},
        {"repeat: leaving the widget stops it", {false, true}, {0, kFrameStep, 3, kFrameStep, kFrameStep}, {"target hit"}},
        {"suppressed: not on release", {false, false, true}, {0, 1}, {}},
        {"suppressed on press: re-entry still activates",
         {true, false, true},
         {0, 3, 4, 1},
         {"widget released", "target hit", "widget released"}},
        {"suppressed repeat", {false, true, true}, {0, kFrameStep, kFrameStep}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoggedWidget* widget = MakeWidget("widget", "target", c.flags);
        for (int step : c.steps)
        {
            if (step == kFrameStep)
                RunGameFrame(kFrame);
            else
                Send(widget, step);
        }
        EXPECT_EQ(c.heard, TakeLog());
        ZozezEngine::Object::DestroyImmediate(widget->get_gameObject());
    }
}

// The event kinds move the widget between idle, hovered, pressed and held after re-entry;
// a kind outside the table leaves both flags.
TEST_F(WidgetStateTest, EventKindsSetAndClearTheHoveredAndHeldFlags)
{
    struct Case
    {
        const char* what;
        std::vector<int> kinds;
        bool hovered, held;
    };
    const Case cases[] = {
        {"pressed", {0}, true, true},
        {"released over the widget", {0, 1}, true, false},
        {"entered", {2}, true, false},
        {"entered and left", {2, 3}, false, false},
        {"pressed and left", {0, 3}, false, false},
        {"back onto the pressed widget", {0, 3, 4}, false, true},
        {"an unknown kind", {0, 5}, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoggedWidget* widget = MakeWidget("widget", "target");
        for (int kind : c.kinds)
            Send(widget, kind);
        EXPECT_EQ(c.hovered, widget->hovered);
        EXPECT_EQ(c.held, widget->held);
        TakeLog();
        ZozezEngine::Object::DestroyImmediate(widget->get_gameObject());
    }
}

// The press sound goes with the press or the release that would activate, also while
// activation is suppressed; without a sound of its own the widget takes the input lock's
// default unless told not to, and without feedback it plays nothing.
TEST_F(WidgetStateTest, ThePressSoundPlaysWhereTheWidgetWouldActivate)
{
    auto* sounds = Make("sound")->AddComponent<SoundManager>();
    auto* input = Make("input")->AddComponent<InputLock>();
    struct Case
    {
        const char* name;
        Flags flags;
        bool feedback, noDefault, ownSound;
        std::vector<int> kinds;
        int defaultPlays, ownPlays;
    };
    const Case cases[] = {
        {"default: not on press", {}, true, false, false, {0}, 0, 0},
        {"default: on release", {}, true, false, false, {0, 1}, 1, 0},
        {"on press: on press only", {true}, true, false, false, {0, 1}, 1, 0},
        {"suppressed: still on release", {false, false, true}, true, false, false, {0, 1}, 1, 0},
        {"suppressed on press: still on press", {true, false, true}, true, false, false, {0}, 1, 0},
        {"no feedback", {}, false, false, false, {0, 1}, 0, 0},
        {"no default sound", {}, true, true, false, {0, 1}, 0, 0},
        {"its own sound", {}, true, false, true, {0, 1}, 0, 1},
    };
    int serial = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Fresh clips each case: the earlier ones are still playing.
        AudioClip* click = MakeSilentClip(("click " + std::to_string(++serial)).c_str(), 5.0);
        AudioClip* own = MakeSilentClip(("own " + std::to_string(serial)).c_str(), 5.0);
        input->defaultPressSound = click;
        GameObject* object = Make("widget");
        object->SetActive(false);
        auto* widget = object->AddComponent<LoggedWidget>();
        widget->activateOnPress = c.flags.activateOnPress;
        widget->set_Flag(c.flags.suppressed);
        widget->feedback = c.feedback;
        widget->noDefaultSound = c.noDefault;
        if (c.ownSound)
            widget->pressSound = own;
        object->SetActive(true);
        for (int kind : c.kinds)
            Send(widget, kind);
        const auto plays = [sounds](AudioClip* clip)
        {
            int count = 0;
            for (Component* component : *sounds->get_gameObject()->GetComponents(TypeOf<AudioSource>()))
            {
                auto* source = static_cast<AudioSource*>(component);
                count += source->get_clip() == clip && source->get_isPlaying() ? 1 : 0;
            }
            return count;
        };
        EXPECT_EQ(c.defaultPlays, plays(click));
        EXPECT_EQ(c.ownPlays, plays(own));
        TakeLog();
        ZozezEngine::Object::DestroyImmediate(object);
    }
}

// Every input event, of a known kind or not, reaches the widget's listeners after the widget
// has changed its own state, with its kind and position, in the order the listeners were
// added; a removed listener hears no more.
TEST_F(WidgetStateTest, ListenersHearEveryEventAfterTheWidgetInTheOrderAdded)
{
    LoggedWidget* widget = MakeWidget("widget", "target");
    auto* first = Make("first")->AddComponent<InputListener>();
    auto* second = Make("second")->AddComponent<InputListener>();
    first->widget = widget;
    second->widget = widget;
    widget->add_InputEvent(first->Handler());
    widget->add_InputEvent(second->Handler());
    InputReceiver::SendInputEvent(widget, 0, Vector3(3.0F, 0.0F, 0.0F));
    InputReceiver::SendInputEvent(widget, 7, Vector3(4.0F, 0.0F, 0.0F));
    widget->remove_InputEvent(first->Handler());
    InputReceiver::SendInputEvent(widget, 1, Vector3(5.0F, 0.0F, 0.0F));
    EXPECT_EQ((Log{"first heard 0 at 3 held 1", "second heard 0 at 3 held 1", "first heard 7 at 4 held 1",
                   "second heard 7 at 4 held 1", "target hit", "second heard 1 at 5 held 0"}),
              TakeLog());
}

TEST_F(WidgetStateTest, AWidgetWithoutItsActionOrItsTypedCallFailsAtAwake)
{
    for (const bool noAction : {true, false})
    {
        SCOPED_TRACE(noAction ? "no action" : "no typed call");
        GameObject* object = Make("widget");
        object->SetActive(false);
        auto* widget = object->AddComponent<WidgetState>();
        if (noAction)
            widget->action = nullptr;
        else
            widget->targetCall = nullptr;
        LogCapture log;
        object->SetActive(true);
        EXPECT_EQ(1, log.Count("NullReferenceException: WidgetState: the widget has no action or no target call"))
            << log.Text();
    }
}

TEST_F(WidgetStateTest, AReleaseActivatesTheParentWidgetBeforeTheChild)
{
    LoggedWidget* parent = MakeWidget("parent", "parent target");
    LoggedWidget* child = MakeWidget("child", "child target");
    child->get_transform()->set_parent(parent->get_transform());
    Send(child, 0);
    Send(child, 1);
    EXPECT_EQ((Log{"parent target hit", "child target hit"}), TakeLog());
}

// With activation at the press the walk runs parent first both ways: the press activates
// the parent, then the child; the release runs the parent's release hook, then the child's.
TEST_F(WidgetStateTest, PressAndReleaseWalkFromTheParentWidgetDown)
{
    LoggedWidget* parent = MakeWidget("parent", "parent target", {true});
    LoggedWidget* child = MakeWidget("child", "child target", {true});
    child->get_transform()->set_parent(parent->get_transform());
    Send(child, 0);
    Send(child, 1);
    EXPECT_EQ((Log{"parent target hit", "child target hit", "parent released", "child released"}), TakeLog());
}

// The awake hook runs before the release flag is settled, so a derived widget that asks for
// activation at the press there loses activation at the release; the frame hook runs after
// the frame's scale step.
TEST_F(WidgetStateTest, TheAwakeHookRunsBeforeTheFlagsSettleAndTheFrameHookAfterTheScale)
{
    GameObject* object = Make("hooked");
    object->SetActive(false);
    auto* widget = object->AddComponent<HookedWidget>();
    object->SetActive(true);
    EXPECT_EQ(Log{"hooked awake release 1"}, TakeLog());
    EXPECT_FALSE(widget->activateOnRelease);
    Send(widget, 0);
    RunGameFrame(kFrame);
    EXPECT_EQ(Log{"hooked frame grown 1"}, TakeLog());
}

// Held or hovered grows the widget; inside the editor only hovered without being held does.
TEST_F(WidgetStateTest, InsideTheEditorOnlyAHoveredWidgetThatIsNotHeldGrows)
{
    struct Case
    {
        const char* what;
        bool editor;
        int kind;
        bool grows;
    };
    const Case cases[] = {
        {"pressed", false, 0, true},
        {"hovered", false, 2, true},
        {"pressed, in the editor", true, 0, false},
        {"hovered, in the editor", true, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoggedWidget* widget = MakeWidget("widget", "target");
        Send(widget, c.kind);
        {
            std::optional<InEditor> editor;
            if (c.editor)
                editor.emplace();
            RunGameFrame(kFrame);
        }
        EXPECT_EQ(c.grows, widget->get_transform()->get_localScale().x > 1.0F);
        ZozezEngine::Object::DestroyImmediate(widget->get_gameObject());
    }
}

TEST_F(WidgetStateTest, TheTypedCallRunsWithAFreshObjectBeforeTheBinding)
{
    LoggedWidget* widget = MakeWidget("widget", "target");
    widget->get_TargetCall()->typeRef->Set(Managed::NewString("TypedCallTarget"), nullptr);
    Send(widget, 0);
    Send(widget, 1);
    Send(widget, 0);
    Send(widget, 1);
    const Log heard = TakeLog();
    ASSERT_EQ(4U, heard.size());
    EXPECT_EQ(0U, heard[0].rfind("typed ", 0));
    EXPECT_EQ("target hit", heard[1]);
    EXPECT_EQ(0U, heard[2].rfind("typed ", 0));
    EXPECT_NE(heard[0], heard[2]) << "each call gets a new object";
}

TEST_F(WidgetStateTest, AnUnknownTypeDoesNothingAndABindingToNothingFailsEveryRelease)
{
    LoggedWidget* widget = MakeWidget("widget", "target");
    widget->get_TargetCall()->typeRef->Set(Managed::NewString("NoSuchType"), nullptr);
    Send(widget, 0);
    Send(widget, 1);
    EXPECT_EQ(Log{"target hit"}, TakeLog()) << "the binding still runs";

    widget->get_Action()->SetComponentName(Managed::NewString("NoSuchComponent"));
    for (int i = 0; i < 2; ++i)
    {
        Send(widget, 0);
        EXPECT_THROW(Send(widget, 1), Managed::ManagedException);
        EXPECT_FALSE(widget->held);
    }
    EXPECT_EQ(Log{}, TakeLog());
}

TEST_F(WidgetStateTest, ThePressScaleReachesExactlyItsLimitAndComesBackToTheBase)
{
    LoggedWidget* widget = MakeWidget("widget", "target");
    Transform* transform = widget->get_transform();
    widget->feedback = true;
    Send(widget, 0);
    RunGameFrame(kFrame);
    EXPECT_NEAR(1.0F + 7.0F / 60.0F, transform->get_localScale().x, 0.01F);
    for (int i = 0; i < 3; ++i)
        RunGameFrame(kFrame);
    EXPECT_EQ(1.2F, transform->get_localScale().x);
    EXPECT_EQ(1.2F, transform->get_localScale().z) << "all three axes follow the base scale";
    Send(widget, 1);
    Send(widget, 3); // the finger leaves as it lifts
    RunGameFrame(kFrame);
    EXPECT_NEAR(1.2F - 7.0F / 60.0F, transform->get_localScale().x, 0.01F);
    for (int i = 0; i < 3; ++i)
        RunGameFrame(kFrame);
    EXPECT_EQ(1.0F, transform->get_localScale().x);

    widget->feedback = false;
    Send(widget, 2);
    RunGameFrame(kFrame);
    EXPECT_EQ(1.0F, transform->get_localScale().x) << "no feedback, no scale";
}

TEST_F(WidgetStateTest, AZeroStepStillSetsTheScaleFromTheBase)
{
    // A frame of no time leaves r where it is, yet the set brings the other axes
    // back to the base scale times r.
    LoggedWidget* widget = MakeWidget("widget", "target");
    Transform* transform = widget->get_transform();
    widget->feedback = true;
    Send(widget, 0);
    transform->set_localScale(Vector3(1.1F, 3.0F, 0.5F));
    RunGameFrame(0.0);
    EXPECT_EQ(1.1F, transform->get_localScale().x);
    EXPECT_EQ(1.1F, transform->get_localScale().y);
    EXPECT_EQ(1.1F, transform->get_localScale().z);
}
} // namespace WidgetStateTests
