// Keyboard text input: the first responder, keyboard notifications, text and key
// events from the host, and the Done and Cancel items they press.
#include "tests/platform/uikit/HeadlessAppFixture.h"

#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/TextInputView.h"
#include "platform/uikit/Toolbar.h"
#include "platform/uikit/Window.h"

#include <variant>

namespace
{

using UIKit::KeyCommand;
using UIKit::MakeRect;

// Sends text and keys from the headless host through the application to the first responder, and
// checks the edits, the delegate's counters and the keyboard notifications. The fixture gives the
// host a 200 point keyboard and records every keyboard notification's name and end frame in two
// parallel lists. Injected input is handled when Pump runs, whereas gaining or giving up the first
// responder switches the host's text input at once. The last test follows Escape and modified
// Return to the Cancel and Done items of toolbars.
class ReturnCounter : public UIKit::TextInputDelegate
{
public:
    int returns = 0;
    int changes = 0;
    bool ShouldReturn(UIKit::TextInputView&) override
    {
        ++returns;
        return true;
    }
    void DidChange(UIKit::TextInputView&) override { ++changes; }
};

class TextInputTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so that the height is in place when the base prepares the
        // application.
        m_Options.keyboardHeight = 200.0f;
        HeadlessAppTest::SetUp();
        m_Window = std::make_unique<UIKit::Window>();
        m_Window->MakeKeyAndVisible();
        for (const char* name : {UIKit::kKeyboardWillShowNotification, UIKit::kKeyboardDidShowNotification,
                                 UIKit::kKeyboardWillHideNotification, UIKit::kKeyboardDidHideNotification})
        {
            // One handler serves all four names. It is registered with the fixture as its owner,
            // so one call in TearDown removes the four observers.
            UIKit::NotificationCenter::Default().AddObserver(
                name, nullptr,
                [this](const UIKit::Notification& n) {
                    m_Posted.push_back(n.name);
                    const auto& value = n.userInfo.at(UIKit::kKeyboardFrameEndUserInfoKey);
                    // std::get throws if the value is not a rectangle, so a notification with the
                    // wrong kind of frame fails the test.
                    m_Frames.push_back(std::get<UIKit::Rect>(value));
                },
                this);
        }
    }
    void TearDown() override
    {
        // The handlers capture this fixture, so they go first: notifications posted while the
        // window and the application are torn down must not reach it.
        UIKit::NotificationCenter::Default().RemoveObserversOf(this);
        m_Window.reset();
        HeadlessAppTest::TearDown();
    }

    std::unique_ptr<UIKit::Window> m_Window;
    std::vector<std::string> m_Posted;
    std::vector<UIKit::Rect> m_Frames;
};

TEST_F(TextInputTest, FirstResponderRaisesAndLowersTheKeyboard)
{
    UIKit::TextInputView field(MakeRect(0, 0, 100, 30), false);
    UIKit::View plain;
    m_Window->AddSubview(&field);
    EXPECT_FALSE(plain.BecomeFirstResponder());

    ASSERT_TRUE(field.BecomeFirstResponder());
    EXPECT_TRUE(field.IsFirstResponder());
    EXPECT_TRUE(m_Host->IsTextInputActive());
    // The "will show" notification is posted inside BecomeFirstResponder; "did show" needs a pass
    // of the loop.
    EXPECT_EQ(m_Posted, (std::vector<std::string>{UIKit::kKeyboardWillShowNotification}));
    Pump();
    EXPECT_EQ(m_Posted.back(), UIKit::kKeyboardDidShowNotification);
    // A keyboard 200 high at the bottom of a 480 high screen starts at 280.
    EXPECT_EQ(m_Frames.back(), MakeRect(0, 280, 320, 200));
    EXPECT_EQ(m_App->GetKeyboardFrame(), MakeRect(0, 280, 320, 200));

    ASSERT_TRUE(field.ResignFirstResponder());
    EXPECT_FALSE(m_Host->IsTextInputActive());
    Pump();
    EXPECT_EQ(m_Posted, (std::vector<std::string>{UIKit::kKeyboardWillShowNotification,
                                                  UIKit::kKeyboardDidShowNotification,
                                                  UIKit::kKeyboardWillHideNotification,
                                                  UIKit::kKeyboardDidHideNotification}));
    // Off screen once hidden.
    EXPECT_EQ(m_Frames.back().origin.y, 480.0f);
    // A view that no longer holds the role cannot give it up, so the second call returns false.
    EXPECT_FALSE(field.ResignFirstResponder());

    // Leaving the hierarchy gives up the role.
    ASSERT_TRUE(field.BecomeFirstResponder());
    field.RemoveFromSuperview();
    EXPECT_EQ(m_App->GetFirstResponder(), nullptr);
    EXPECT_FALSE(m_Host->IsTextInputActive());
}

TEST_F(TextInputTest, HostTextAndKeysEditTheFirstResponder)
{
    UIKit::TextInputView field(MakeRect(0, 0, 100, 30), false);
    ReturnCounter delegate;
    field.SetDelegate(&delegate);
    m_Window->AddSubview(&field);

    // Nobody listens before a responder exists.
    m_Host->InjectText("lost");
    Pump();
    EXPECT_EQ(field.GetText(), "");

    field.SetText("ab");
    field.BecomeFirstResponder();
    // "ab" becomes "abcéd" once the line break is dropped. The two backspaces take "d" and then
    // both bytes of "é", leaving "abc".
    m_Host->InjectText("c\xC3\xA9\nd");
    m_Host->InjectKey(KeyCommand::kBackspace);
    m_Host->InjectKey(KeyCommand::kBackspace);
    m_Host->InjectKey(KeyCommand::kReturn);
    Pump();
    // A one-line field drops line breaks; backspace removes whole characters.
    EXPECT_EQ(field.GetText(), "abc");
    EXPECT_EQ(delegate.returns, 1);
    // One change for the inserted text and one for each backspace; neither SetText nor Return adds
    // to the count.
    EXPECT_EQ(delegate.changes, 3);

    // With everything selected, the next text replaces the content instead of being added to it.
    field.SelectAll();
    m_Host->InjectText("new");
    Pump();
    EXPECT_EQ(field.GetText(), "new");
}

TEST_F(TextInputTest, EscapeAndCommandReturnPressTheBarItems)
{
    int done = 0;
    int cancelled = 0;
    UIKit::Toolbar bar(MakeRect(0, 0, 320, 48));
    UIKit::TextInputView field(MakeRect(0, 0, 100, 30), false);
    bar.SetItems({{UIKit::BarButtonItem::Kind::kCustomView, &field, nullptr},
                  {UIKit::BarButtonItem::Kind::kDone, nullptr, [&] { ++done; }},
                  {UIKit::BarButtonItem::Kind::kCancel, nullptr, [&] { ++cancelled; }}});
    // A custom view item makes the field a subview of the bar, so adding the bar to the window
    // brings the field along.
    EXPECT_EQ(field.GetSuperview(), &bar);
    m_Window->AddSubview(&bar);
    Pump();
    EXPECT_EQ(field.GetFrame().origin.x, 8.0f);

    field.BecomeFirstResponder();
    m_Host->InjectKey(KeyCommand::kEscape);
    // The second argument marks the modifier key as held, which turns Return into a press of Done.
    m_Host->InjectKey(KeyCommand::kReturn, true);
    Pump();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(done, 1);

    // A text view: Return is a line break, Ctrl+Return presses Done on its accessory bar.
    UIKit::Toolbar accessory;
    // Adds 10 where the first bar's Done adds 1, so the final 11 proves that each was pressed
    // once.
    accessory.SetItems({{UIKit::BarButtonItem::Kind::kDone, nullptr, [&] { done += 10; }}});
    UIKit::TextInputView textView(MakeRect(0, 100, 200, 100), true);
    textView.SetInputAccessoryView(&accessory);
    m_Window->AddSubview(&textView);
    textView.BecomeFirstResponder();
    // The text view took the role over without the field resigning explicitly.
    EXPECT_FALSE(field.IsFirstResponder());
    m_Host->InjectText("one");
    m_Host->InjectKey(KeyCommand::kReturn);
    m_Host->InjectText("two");
    m_Host->InjectKey(KeyCommand::kReturn, true);
    m_Host->InjectKey(KeyCommand::kEscape); // no Cancel item anywhere: nothing happens
    Pump();
    EXPECT_EQ(textView.GetText(), "one\ntwo");
    EXPECT_EQ(done, 11);
    // Still 1, although the first bar with its Cancel item remains in the window: the keys follow
    // the current first responder.
    EXPECT_EQ(cancelled, 1);
}

} // namespace
