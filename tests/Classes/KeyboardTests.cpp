// The on-screen keyboard through the headless host: requests open, take typed text, end by
// Done, Return or Cancel, lay their widgets out over the game view, hide the input line on
// request, survive rotations, and the engine's keyboard objects share the one keyboard.

#include "Classes/UI/Keyboard.h"
#include "Classes/UI/ZozezViewController.h"
#include "Runtime/Player/TouchScreenKeyboard.h"
#include "Runtime/Player/PlayerServices.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/Toolbar.h"
#include "platform/uikit/Window.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/support/LogCapture.h"

#include <memory>
#include <utility>

namespace
{
using UIKit::MakeRect;

class KeyboardTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        KeyboardDelegate::Destroy();
        m_Options.keyboardHeight = 200.0f;
        HeadlessAppTest::SetUp();
        m_Window = std::make_unique<UIKit::Window>();
        m_GameView = std::make_unique<UIKit::View>(MakeRect(0, 0, 320, 480));
        m_Window->AddSubview(m_GameView.get());
        m_Window->MakeKeyAndVisible();
        SetKeyboardHostView(m_GameView.get());
    }
    void TearDown() override
    {
        KeyboardDelegate::Destroy();
        SetKeyboardHostView(nullptr);
        UnregisterPlatformKeyboard();
        m_GameView.reset();
        m_Window.reset();
        HeadlessAppTest::TearDown();
    }

    // One pass brings the widgets up, the next one the keyboard's "did show" and the layout.
    void OpenLine(const char* text, int32_t type = kKeyboardTypeDefault, const char* placeholder = "")
    {
        KeyboardShow(type, true, false, false, false, text, placeholder);
        Pump(2);
    }
    KeyboardDelegate& Keyboard() { return *KeyboardDelegate::Existing(); }
    bool EditViewShown() const
    {
        const UIKit::View* edit = KeyboardDelegate::Existing()->GetEditView();
        return edit != nullptr && edit->GetSuperview() == m_GameView.get() && !edit->IsHidden();
    }

    std::unique_ptr<UIKit::Window> m_Window;
    std::unique_ptr<UIKit::View> m_GameView;
};

TEST_F(KeyboardTest, OneLineRequestTakesTextAndEndsWithReturn)
{
    // Nothing exists yet: the queries answer false and hiding does nothing.
    KeyboardHide();
    EXPECT_EQ(KeyboardDelegate::Existing(), nullptr);
    EXPECT_FALSE(KeyboardIsActive() || KeyboardIsDone() || KeyboardWasCanceled());

    KeyboardShow(kKeyboardTypeURL, true, false, false, false, "ab", "name");
    // Active at once, although the widgets come up only in a later pass.
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_EQ(m_App->GetFirstResponder(), nullptr);

    Pump();
    UIKit::TextInputView& field = Keyboard().GetTextField();
    EXPECT_TRUE(field.IsFirstResponder());
    EXPECT_TRUE(m_Host->IsTextInputActive());
    EXPECT_EQ(Keyboard().GetEditView(), &Keyboard().GetFieldToolbar());
    EXPECT_EQ(field.GetPlaceholder(), "name");
    EXPECT_EQ(field.keyboardType, kKeyboardTypeURL);
    EXPECT_EQ(field.autocorrectionType, 0);
    EXPECT_FALSE(EditViewShown()) << "hidden until the keyboard's first layout";

    Pump();
    // The bar sits on the keyboard's top edge (y 280 in a 480-point view); the field leaves
    // room for the bar's items.
    EXPECT_TRUE(EditViewShown());
    EXPECT_EQ(Keyboard().GetFieldToolbar().GetFrame(), MakeRect(0, 232, 320, 48));
    EXPECT_EQ(field.GetFrame().size.width, 320.0f - 154.0f);
    EXPECT_EQ(Keyboard().QueryArea(), MakeRect(0, 232, 320, 248));

    m_Host->InjectText("c\xC3\xA9\n");
    Pump();
    std::string text;
    KeyboardGetText(text);
    EXPECT_EQ(text, "abc\xC3\xA9");

    m_Host->InjectKey(UIKit::KeyCommand::kReturn);
    Pump();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_FALSE(m_Host->IsTextInputActive());
    EXPECT_EQ(Keyboard().GetFieldToolbar().GetSuperview(), nullptr);
    EXPECT_EQ(Keyboard().QueryArea(), UIKit::Rect{});
    KeyboardGetText(text);
    EXPECT_EQ(text, "abc\xC3\xA9");
}

TEST_F(KeyboardTest, MultiLineCancelGivesBackTheOpeningTextAndKeepsSecretsOutOfTheLog)
{
    LogCapture log;
    KeyboardShow(kKeyboardTypeDefault, false, true, true, true, "first", "unused");
    Pump(2);
    UIKit::TextInputView& view = Keyboard().GetTextView();
    ASSERT_EQ(Keyboard().GetInputView(), &view);
    EXPECT_TRUE(view.secureTextEntry);
    EXPECT_EQ(view.autocorrectionType, 1);
    EXPECT_EQ(view.keyboardAppearance, 1);
    EXPECT_EQ(view.GetInputAccessoryView(), &Keyboard().GetViewToolbar());
    // The text view stands on the keyboard's top edge, keyboard-wide.
    const UIKit::Rect frame = view.GetFrame();
    EXPECT_EQ(frame.origin.y + frame.size.height, 280.0f);
    EXPECT_EQ(frame.size.width, 320.0f);
    EXPECT_TRUE(EditViewShown());

    // Return is a line break here; Cancel ends the request.
    m_Host->InjectText(" hunter2");
    m_Host->InjectKey(UIKit::KeyCommand::kReturn);
    m_Host->InjectText("line");
    Pump();
    EXPECT_EQ(view.GetText(), "first hunter2\nline");
    m_Host->InjectKeyboardCancel();
    Pump();
    EXPECT_TRUE(KeyboardWasCanceled());
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardIsActive());
    std::string text;
    KeyboardGetText(text);
    EXPECT_EQ(text, "first");
    EXPECT_FALSE(log.Contains("hunter2"));

    // Done keeps what was typed.
    KeyboardShow(kKeyboardTypeDefault, false, true, false, false, nullptr, "");
    Pump(2);
    m_Host->InjectText("kept");
    m_Host->InjectKeyboardDone();
    Pump();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    KeyboardGetText(text);
    EXPECT_EQ(text, "kept");
}

TEST_F(KeyboardTest, ShowingAgainStartsAFreshRequestAndAnEndedOneStaysDown)
{
    OpenLine("old");
    m_Host->InjectText("!");
    Pump();
    // A second request ends the first and opens empty, its flags cleared.
    KeyboardShow(kKeyboardTypeDefault, true, false, false, false, nullptr, "");
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    std::string text;
    KeyboardGetText(text);
    EXPECT_EQ(text, "");
    Pump(2);
    EXPECT_TRUE(Keyboard().GetTextField().IsFirstResponder());
    EXPECT_TRUE(EditViewShown());

    // Hidden before its widgets came up: they stay down and the request stays ended.
    KeyboardHide();
    KeyboardShow(kKeyboardTypeDefault, true, false, false, false, "late", "");
    KeyboardHide();
    Pump(3);
    EXPECT_EQ(m_App->GetFirstResponder(), nullptr);
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(EditViewShown());
}

TEST_F(KeyboardTest, HiddenInputAppliesToTypesWithADoneKey)
{
    struct Case
    {
        int32_t type;
        bool hidden;
    };
    const Case cases[] = {{kKeyboardTypeDefault, true},
                          {kKeyboardTypeASCIICapable, true},
                          {kKeyboardTypeNumbersAndPunctuation, true},
                          {kKeyboardTypeURL, true},
                          {kKeyboardTypeNumberPad, false},
                          {kKeyboardTypePhonePad, false},
                          {kKeyboardTypeNamePhonePad, false},
                          {kKeyboardTypeEmailAddress, true}};
    // Asked before any request: it takes effect at the next one.
    KeyboardSetInputHidden(true);
    for (const Case& c : cases)
    {
        OpenLine("x", c.type);
        EXPECT_EQ(Keyboard().IsInputHidden(), c.hidden) << c.type;
        EXPECT_EQ(EditViewShown(), !c.hidden) << c.type;
        EXPECT_EQ(Keyboard().GetTextField().returnKeyType, c.hidden ? kReturnKeyDone : kReturnKeyDefault) << c.type;
        // With the bar hidden the area is the keyboard's alone.
        EXPECT_EQ(Keyboard().QueryArea().origin.y, c.hidden ? 280.0f : 232.0f) << c.type;
    }

    // Changed while a request is active: applied at once.
    KeyboardSetInputHidden(false);
    EXPECT_TRUE(EditViewShown());
    EXPECT_EQ(Keyboard().GetTextField().returnKeyType, kReturnKeyDefault);

    // A multi-line request hides its text view and its accessory bar.
    KeyboardSetInputHidden(true);
    KeyboardShow(kKeyboardTypeDefault, true, true, false, false, "", "");
    Pump(2);
    EXPECT_TRUE(Keyboard().GetTextView().IsHidden());
    EXPECT_TRUE(Keyboard().GetViewToolbar().IsHidden());
    KeyboardSetInputHidden(false);
    EXPECT_FALSE(Keyboard().GetTextView().IsHidden());
    EXPECT_FALSE(Keyboard().GetViewToolbar().IsHidden());
}

TEST_F(KeyboardTest, AKeyboardMovedOffTheViewHidesTheInputLikeAHide)
{
    OpenLine("x");
    auto postFrame = [](UIKit::Rect frame)
    {
        UIKit::NotificationCenter::Default().Post(UIKit::kKeyboardDidChangeFrameNotification, nullptr,
                                                  {{UIKit::kKeyboardFrameEndUserInfoKey, frame}});
    };
    postFrame(MakeRect(0, 300, 320, 180));
    EXPECT_TRUE(EditViewShown());
    EXPECT_EQ(Keyboard().GetFieldToolbar().GetFrame().origin.y, 252.0f);
    EXPECT_EQ(Keyboard().QueryArea(), MakeRect(0, 252, 320, 228));

    postFrame(MakeRect(0, 480, 320, 180));
    EXPECT_FALSE(EditViewShown());
    EXPECT_EQ(Keyboard().QueryArea(), UIKit::Rect{});
    // The field still edits, so the request stays active; it has not ended.
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());

    // A frame notice without data lays nothing out at a position of its own.
    UIKit::NotificationCenter::Default().Post(UIKit::kKeyboardDidShowNotification, nullptr, {});
    EXPECT_FALSE(EditViewShown());
}

// The input line's bar sits on the keyboard's top edge, raised by the status bar's height
// while the status bar shows.
TEST_F(KeyboardTest, TheLineBarRisesByAShownStatusBar)
{
    OpenLine("x");
    for (const auto& [hidden, top] : {std::pair{true, 252.0f}, std::pair{false, 232.0f}, std::pair{true, 252.0f}})
    {
        m_App->SetStatusBarHidden(hidden);
        UIKit::NotificationCenter::Default().Post(UIKit::kKeyboardDidChangeFrameNotification, nullptr,
                                                  {{UIKit::kKeyboardFrameEndUserInfoKey, MakeRect(0, 300, 320, 180)}});
        EXPECT_EQ(Keyboard().GetFieldToolbar().GetFrame(), MakeRect(0, top, 320, 48)) << "status bar hidden " << hidden;
        EXPECT_EQ(Keyboard().GetTextField().GetFrame().size.width, 320.0f - 154.0f);
    }
}

TEST_F(KeyboardTest, RotationTakesTheWidgetsDownWithoutEndingTheRequest)
{
    // Nothing to do without an active request.
    KeyboardDelegate::StartReorientation();
    KeyboardDelegate::FinishReorientation();
    EXPECT_EQ(KeyboardDelegate::Existing(), nullptr);

    OpenLine("keep");
    KeyboardDelegate::StartReorientation();
    EXPECT_EQ(Keyboard().GetFieldToolbar().GetSuperview(), nullptr);
    EXPECT_EQ(m_App->GetFirstResponder(), nullptr);
    EXPECT_FALSE(KeyboardIsDone());
    KeyboardDelegate::FinishReorientation();
    Pump();
    EXPECT_TRUE(Keyboard().GetTextField().IsFirstResponder());
    EXPECT_TRUE(EditViewShown());
    EXPECT_TRUE(KeyboardIsActive());
    std::string text;
    KeyboardGetText(text);
    EXPECT_EQ(text, "keep");

    // The root view controllers bracket their rotations the same way.
    ZozezDefaultViewController controller;
    controller.WillRotateToInterfaceOrientation(UIKit::kOrientationLandscapeRight, 0.0);
    EXPECT_FALSE(Keyboard().GetTextField().IsFirstResponder());
    controller.DidRotateFromInterfaceOrientation(UIKit::kOrientationPortrait);
    Pump();
    EXPECT_TRUE(Keyboard().GetTextField().IsFirstResponder());
    EXPECT_TRUE(EditViewShown());
}

TEST_F(KeyboardTest, InitializeTwiceReportsAndKeepsTheFirstKeyboard)
{
    KeyboardDelegate::Initialize();
    KeyboardDelegate* first = KeyboardDelegate::Existing();
    ASSERT_NE(first, nullptr);
    LogCapture log;
    KeyboardDelegate::Initialize();
    EXPECT_TRUE(log.Contains("[KeyboardDelegate Initialize] called after creating keyboard"));
    EXPECT_EQ(KeyboardDelegate::Existing(), first);
    EXPECT_EQ(KeyboardDelegate::Instance(), first);
}

TEST_F(KeyboardTest, EngineKeyboardObjectsShareTheOneKeyboard)
{
    // Without the platform keyboard the engine's objects answer nothing.
    {
        TouchScreenKeyboard orphan("x", 0, true, false, false, false, "");
        EXPECT_EQ(orphan.GetText(), "");
        EXPECT_FALSE(orphan.IsActive());
        EXPECT_EQ(KeyboardDelegate::Existing(), nullptr);
    }

    RegisterKeyboardFunctions();
    auto first = std::make_unique<TouchScreenKeyboard>("hello", kKeyboardTypeDefault, true, false, false, false, "hint");
    Pump(2);
    m_Host->InjectText(" world");
    m_Host->InjectKey(UIKit::KeyCommand::kReturn);
    Pump();
    EXPECT_TRUE(first->IsDone());
    EXPECT_EQ(first->GetText(), "hello world");

    // Reopening starts empty with the placeholder, not the opening text.
    first->SetActive(true);
    EXPECT_EQ(first->GetText(), "");
    EXPECT_EQ(Keyboard().GetTextField().GetPlaceholder(), "hint");
    EXPECT_FALSE(first->IsDone());
    Pump(2);

    // A second object reopens the same keyboard with its own settings; both read one text.
    TouchScreenKeyboard second("two", kKeyboardTypeNumberPad, false, true, false, false, "");
    Pump(2);
    EXPECT_TRUE(Keyboard().IsMultiline());
    EXPECT_EQ(Keyboard().GetKeyboardType(), kKeyboardTypeNumberPad);
    second.SetText("set");
    EXPECT_EQ(first->GetText(), "set");

    // Dropping an object leaves the keyboard up; the level change hides it.
    first.reset();
    EXPECT_TRUE(second.IsActive());
    ASSERT_NE(GetPlayerServices().hideKeyboard, nullptr);
    GetPlayerServices().hideKeyboard();
    Pump();
    EXPECT_TRUE(second.IsDone());
    EXPECT_FALSE(second.IsActive());
}
} // namespace
