// The headless view layer's controls: text measuring, where a tap goes, text field and
// picker events, and the answering of shown screens.

#include "platform/uikit/Control.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/PickerView.h"
#include "platform/uikit/ScreenPresenter.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/TextMetrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace controls_tests
{
using namespace UIKit;

TEST(HeadlessText, WrapsAtBlanksAndCutsLongWords)
{
    struct Case
    {
        std::string text;
        float maxWidth;
        int maxLines;
        Size expected;
    };
    // 10-point text: 5 points a character, 12.5 points a line.
    const Case cases[] = {
        {"", 100, 0, {0, 0}},
        {"abc def", 100, 0, {35, 12.5F}},
        {"abc def", 20, 0, {15, 25}},          // one word a line
        {"abcdefghij", 25, 0, {25, 25}},       // a word longer than the line is cut
        {"aa bb cc dd", 25, 2, {25, 25}},      // two lines at most
        {"first\nsecond", 200, 0, {30, 25}},   // explicit break
    };
    for (const Case& c : cases)
    {
        const Size size = MeasureText(c.text, 10.0F, c.maxWidth, 1000.0F, c.maxLines);
        EXPECT_EQ(size.width, c.expected.width) << c.text;
        EXPECT_EQ(size.height, c.expected.height) << c.text;
    }
    EXPECT_EQ(TextWidth("h\xC3\xA9llo", 10.0F), 25.0F) << "UTF-8 counts characters, not bytes";
}

TEST(HeadlessTap, RecognizersTakeTapsBeforeTheTouchedControl)
{
    View root(MakeRect(0, 0, 200, 200));
    Button button(MakeRect(10, 10, 50, 30));
    root.AddSubview(&button);
    std::vector<std::string> heard;
    button.AddAction([&](Control&) { heard.push_back("button"); });

    Tap(root, Point{20, 20});
    EXPECT_EQ(heard, std::vector<std::string>{"button"});

    auto recognizer = std::make_shared<GestureRecognizer>(
        [&](GestureRecognizer& r)
        {
            const Point p = r.LocationInView();
            heard.push_back("root " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        });
    root.AddGestureRecognizer(recognizer);
    heard.clear();
    Tap(root, Point{20, 25});
    EXPECT_EQ(heard, std::vector<std::string>{"root 20,25"});

    // A delegate that refuses touches on buttons lets the button have them.
    recognizer->shouldReceiveTouch = [](View* touched) { return dynamic_cast<Button*>(touched) == nullptr; };
    heard.clear();
    Tap(root, Point{20, 25});
    Tap(root, Point{150, 150});
    EXPECT_EQ(heard, (std::vector<std::string>{"button", "root 150,150"}));

    // Disabled or hidden controls take no taps.
    recognizer->enabled = false;
    heard.clear();
    button.SetEnabled(false);
    Tap(root, Point{20, 20});
    button.SetEnabled(true);
    button.SetHidden(true);
    Tap(root, Point{20, 20});
    EXPECT_TRUE(heard.empty());
}

TEST(HeadlessTap, TouchEndingOutsideAControlDoesNotFireIt)
{
    View root(MakeRect(0, 0, 200, 200));
    Button button(MakeRect(10, 10, 50, 30));
    root.AddSubview(&button);
    int taps = 0;
    button.AddAction([&](Control&) { ++taps; });
    TouchDownUp(root, Point{20, 20}, Point{150, 150});
    EXPECT_EQ(taps, 0);
    TouchDownUp(root, Point{20, 20}, Point{55, 35});
    EXPECT_EQ(taps, 1);
}

TEST(HeadlessButton, StateLookupFallsBackToNormal)
{
    Button button;
    button.SetTitle("Go");
    button.SetTitle("Wait", kControlStateDisabled);
    button.SetBackgroundImage("plain");
    button.SetBackgroundImage("pressed", kControlStateHighlighted);
    EXPECT_EQ(button.GetCurrentTitle(), "Go");
    button.SetEnabled(false);
    EXPECT_EQ(button.GetCurrentTitle(), "Wait");
    EXPECT_EQ(button.GetCurrentBackgroundImage(), "plain");
    button.SetEnabled(true);
    button.SetHighlighted(true);
    EXPECT_EQ(button.GetCurrentBackgroundImage(), "pressed");
    EXPECT_EQ(button.GetCurrentTitle(), "Go");
}

TEST(HeadlessTextField, TypingReportsBeginChangeAndEnd)
{
    TextField field;
    std::vector<std::string> events;
    field.onEditingDidBegin = [&](TextField&) { events.push_back("begin"); };
    field.onEditingChanged = [&](TextField& f) { events.push_back("change " + f.GetText()); };
    field.onEditingDidEnd = [&](TextField&) { events.push_back("end"); };
    field.SetText("set");
    EXPECT_TRUE(events.empty()) << "setting the text is not an edit";
    field.allSelected = true;
    field.Type("a");
    field.Type("\xC3\xA9");
    field.DeleteBackward();
    EXPECT_TRUE(field.EndEditing());
    EXPECT_FALSE(field.EndEditing());
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "change a", "change a\xC3\xA9", "change a", "end"}));
    field.SetHidden(true);
    field.Type("x");
    EXPECT_EQ(field.GetText(), "a") << "a hidden field takes no typing";
}

TEST(HeadlessPicker, OnlyTheUsersPickIsReported)
{
    PickerView picker;
    picker.numberOfRows = [] { return 3; };
    picker.titleForRow = [](int row) { return "row " + std::to_string(row); };
    std::vector<int> picked;
    picker.didSelectRow = [&](PickerView&, int row) { picked.push_back(row); };
    EXPECT_TRUE(picker.SelectRow(2));
    EXPECT_FALSE(picker.Pick(3));
    EXPECT_FALSE(picker.Pick(-1));
    EXPECT_TRUE(picker.Pick(1));
    EXPECT_EQ(picked, std::vector<int>{1});
    EXPECT_EQ(picker.GetSelectedRow(), 1);
    EXPECT_EQ(picker.GetTitle(7), "");
}

TEST(ScreenPresenterTest, ScreensAreAnsweredByTheResponderOrClosedAsAUserWould)
{
    ScreenPresenter& presenter = ScreenPresenter::Default();
    presenter.Reset();
    View first;
    View second;
    View third;
    std::vector<std::string> heard;
    presenter.ScreenShown(&first, "First", [&] { heard.push_back("closed First"); });
    presenter.ScreenShown(&second, "Second", [&] { heard.push_back("closed Second"); });
    presenter.ScreenHidden(&second);
    EXPECT_EQ(presenter.RunPending(), 1u) << "a screen hidden before the pass is not answered";
    EXPECT_EQ(heard, std::vector<std::string>{"closed First"});

    presenter.SetResponder([&](const PresentedScreen& screen) { heard.push_back("answered " + screen.name); });
    presenter.ScreenShown(&third, "Third", [&] { heard.push_back("closed Third"); });
    EXPECT_EQ(presenter.GetCurrent()->view, &third);
    presenter.RunPending();
    EXPECT_EQ(heard.back(), "answered Third");
    EXPECT_EQ(presenter.GetShownNames(), (std::vector<std::string>{"First", "Second", "Third"}));
    presenter.Reset();
}

} // namespace controls_tests
