// Alert boxes on the headless presenter: button rows, codes, the cancelling default and
// which box hears a press.

#include "Basalt/source/pf/AlertBox.h"

#include "platform/uikit/AlertView.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Keeps each press as the reporting box and the code it was given, in order of arrival, so a test
// can check how many presses came, from which box and with which code. The box pointer is only
// compared and does not keep the box alive.
class RecordingAlertListener : public pf::AlertBoxListener
{
public:
    void onAlertBoxButtonClicked(pf::AlertBox* box, int button) override { presses.push_back({box, button}); }
    std::vector<std::pair<pf::AlertBox*, int>> presses;
};

// Puts a headless presenter in place of a screen for the length of one test. The listener is a
// member of the fixture, so it outlives the boxes a test body creates, which hold a plain pointer
// to it.
class AlertBoxTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        HeadlessAppTest::SetUp();
        UIKit::InstallAlertPresenter(m_Presenter);
    }
    void TearDown() override
    {
        // The presenter is taken out before the base fixture is torn down, in the reverse order of
        // SetUp, so the next test does not find this one's alerts.
        UIKit::InstallAlertPresenter(nullptr);
        HeadlessAppTest::TearDown();
    }
    // Until a test sets a responder, the presenter gives the cancelling answer itself and leaves
    // alerts without such a button waiting.
    std::shared_ptr<UIKit::HeadlessAlertPresenter> m_Presenter = std::make_shared<UIKit::HeadlessAlertPresenter>();
    RecordingAlertListener m_Listener;
};

// A code belongs to the button's meaning, not to its place in the row. "Cancel" is 2 at index 1 of
// types 1 and 4, and "Retry" is 4 both at index 1 of type 2 and at index 0 of type 4.
TEST_F(AlertBoxTest, EachButtonRowShowsItsTitlesAndReportsItsCodes)
{
    struct Case
    {
        int type;
        std::vector<std::string> titles;
        // Index of the button within its row, which the responder returns; code is what the
        // listener must then hear.
        int pressed;
        int code;
    };
    const Case cases[] = {
        {0, {"Ok"}, 0, 1},
        {1, {"Ok", "Cancel"}, 0, 1},
        {1, {"Ok", "Cancel"}, 1, 2},
        {2, {"Abort", "Retry", "Ignore"}, 0, 3},
        {2, {"Abort", "Retry", "Ignore"}, 1, 4},
        {2, {"Abort", "Retry", "Ignore"}, 2, 5},
        {3, {"Yes", "No"}, 0, 6},
        {3, {"Yes", "No"}, 1, 7},
        {4, {"Retry", "Cancel"}, 0, 4},
        {4, {"Retry", "Cancel"}, 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " index " << c.pressed);
        lang::Ptr<pf::AlertBox> box(new pf::AlertBox);
        m_Presenter->SetResponder([&](const UIKit::AlertView&) { return c.pressed; });
        // The listener is shared by all rounds, so it is emptied for the count of one below to
        // cover this round alone.
        m_Listener.presses.clear();
        box->show("Title", "Message", c.type, &m_Listener);
        Pump();
        EXPECT_EQ(m_Presenter->GetShown().back().buttons, c.titles);
        EXPECT_EQ(m_Presenter->GetShown().back().title, "Title");
        EXPECT_EQ(m_Presenter->GetShown().back().message, "Message");
        ASSERT_EQ(m_Listener.presses.size(), 1u);
        EXPECT_EQ(m_Listener.presses[0], std::make_pair(box.get(), c.code));
    }
}

// An alert without buttons is still shown but cannot be answered, so the two shows give two
// entries in the shown list and no press.
TEST_F(AlertBoxTest, TypesOutsideTheTableHaveNoButtonsAndTheCustomRowIsTheBoxsOwn)
{
    lang::Ptr<pf::AlertBox> box(new pf::AlertBox);
    box->show("T", "M", 9, &m_Listener);
    box->show("T", "M", pf::AlertBox::TYPE_CUSTOM, &m_Listener); // no titles yet
    Pump();
    EXPECT_TRUE(m_Presenter->GetShown()[0].buttons.empty());
    EXPECT_TRUE(m_Presenter->GetShown()[1].buttons.empty());
    EXPECT_TRUE(m_Listener.presses.empty());

    // A custom row shows the titles added, in order; its buttons answer 8 plus their index.
    box->addButton("Red");
    box->addButton("Green");
    box->addButton("Blue");
    // First and last of the three titles: "Red" at index 0 must answer 8 and "Blue" at index 2
    // must answer 10.
    for (int index : {0, 2})
    {
        // The index is captured by value because this responder stays installed after the loop,
        // when the plain "Ok" alert is shown.
        m_Presenter->SetResponder([index](const UIKit::AlertView&) { return index; });
        m_Listener.presses.clear();
        box->show("T", "M", pf::AlertBox::TYPE_CUSTOM, &m_Listener);
        Pump();
        // The added titles stay with the box from one show to the next, and showing again does not
        // add them twice.
        EXPECT_EQ(m_Presenter->GetShown().back().buttons, (std::vector<std::string>{"Red", "Green", "Blue"}));
        ASSERT_EQ(m_Listener.presses.size(), 1u);
        EXPECT_EQ(m_Listener.presses[0].second, 8 + index);
    }
    // Other rows keep their own titles.
    box->show("T", "M", pf::AlertBox::TYPE_OK, &m_Listener);
    Pump();
    EXPECT_EQ(m_Presenter->GetShown().back().buttons, std::vector<std::string>{"Ok"});
}

// With no responder set, the first two boxes are answered by "Cancel" and "No" during the pass.
// The third has only "Ok", which cancels nothing, so it waits for an explicit press.
TEST_F(AlertBoxTest, WithoutAPersonTheCancellingButtonAnswersAndOtherAlertsWait)
{
    // One box each: a box's later show re-targets its earlier alerts.
    lang::Ptr<pf::AlertBox> boxes[] = {new pf::AlertBox, new pf::AlertBox, new pf::AlertBox};
    boxes[0]->show("T", "M", pf::AlertBox::TYPE_OK_CANCEL, &m_Listener);
    boxes[1]->show("T", "M", pf::AlertBox::TYPE_YES_NO, &m_Listener);
    boxes[2]->show("T", "M", pf::AlertBox::TYPE_OK, &m_Listener);
    Pump();
    ASSERT_EQ(m_Listener.presses.size(), 2u);
    EXPECT_EQ(m_Listener.presses[0].second, pf::AlertBox::BUTTON_CANCEL);
    EXPECT_EQ(m_Listener.presses[1].second, pf::AlertBox::BUTTON_NO);
    ASSERT_EQ(m_Presenter->GetWaiting().size(), 1u);
    EXPECT_TRUE(m_Presenter->PressWaiting(0));
    ASSERT_EQ(m_Listener.presses.size(), 3u);
    EXPECT_EQ(m_Listener.presses[2].second, pf::AlertBox::BUTTON_OK);
}

// The first press has no listener to go to and must not be kept for later: after the second show
// exactly one press is heard, its own.
TEST_F(AlertBoxTest, AShowWithoutListenerReportsNothingAndALaterOneReports)
{
    m_Presenter->SetResponder([](const UIKit::AlertView&) { return 0; });
    lang::Ptr<pf::AlertBox> box(new pf::AlertBox);
    box->show("T", "M", pf::AlertBox::TYPE_YES_NO, nullptr);
    Pump();
    EXPECT_TRUE(m_Listener.presses.empty());
    box->show("T", "M", pf::AlertBox::TYPE_YES_NO, &m_Listener);
    Pump();
    ASSERT_EQ(m_Listener.presses.size(), 1u);
    EXPECT_EQ(m_Listener.presses[0].second, pf::AlertBox::BUTTON_YES);
}

TEST_F(AlertBoxTest, ASecondShowRetargetsTheAlertStillOnScreen)
{
    // An answer of -1 leaves the alert on screen. Without it the presenter would press "Cancel"
    // and "No" by itself, and nothing would be left to press by hand.
    m_Presenter->SetResponder([](const UIKit::AlertView&) { return -1; });
    // Declared before the box, so it is destroyed after it and the box's pointer to it stays
    // valid.
    RecordingAlertListener second;
    lang::Ptr<pf::AlertBox> box(new pf::AlertBox);
    box->show("first", "M", pf::AlertBox::TYPE_OK_CANCEL, &m_Listener);
    box->show("second", "M", pf::AlertBox::TYPE_YES_NO, &second);
    Pump();
    // Index 0 is read by the row of the latest show: on the first alert it stood for "Ok", code 1,
    // but it is reported as "Yes", code 6, and to the second listener.
    ASSERT_TRUE(m_Presenter->PressWaiting(0)); // the first alert's "Ok"
    EXPECT_TRUE(m_Listener.presses.empty());
    ASSERT_EQ(second.presses.size(), 1u);
    EXPECT_EQ(second.presses[0].second, pf::AlertBox::BUTTON_YES);
}

// Off the main thread the alert is built and its delegate re-targeted in the call; only the
// showing waits for the main queue.
TEST_F(AlertBoxTest, AShowFromAnotherThreadRetargetsTheAlertOnScreenAtOnce)
{
    m_Presenter->SetResponder([](const UIKit::AlertView&) { return -1; });
    RecordingAlertListener second;
    lang::Ptr<pf::AlertBox> box(new pf::AlertBox);
    box->show("first", "M", pf::AlertBox::TYPE_OK_CANCEL, &m_Listener);
    // This pass brings the first alert up, so that the second show finds one on screen to
    // re-target.
    Pump();
    ASSERT_EQ(m_Presenter->GetWaiting().size(), 1u);
    // Joining at once means the call has returned while the main queue has not run again, which is
    // the moment the next checks look at.
    std::thread([&] { box->show("second", "M", pf::AlertBox::TYPE_YES_NO, &second); }).join();
    EXPECT_EQ(m_Presenter->GetShown().size(), 1u);
    ASSERT_TRUE(m_Presenter->PressWaiting(0)); // the first alert's "Ok", before the second is up
    EXPECT_TRUE(m_Listener.presses.empty());
    ASSERT_EQ(second.presses.size(), 1u);
    EXPECT_EQ(second.presses[0].second, pf::AlertBox::BUTTON_YES);
    Pump(2);
    ASSERT_EQ(m_Presenter->GetShown().size(), 2u);
    // The second alert has its own row, although the first one's press was already answered by
    // that row.
    EXPECT_EQ(m_Presenter->GetShown()[1].buttons, (std::vector<std::string>{"Yes", "No"}));
}

TEST_F(AlertBoxTest, ABoxDestroyedWhileItsAlertIsUpHearsNothing)
{
    lang::Ptr<pf::AlertBox> box(new pf::AlertBox);
    box->show("T", "M", pf::AlertBox::TYPE_OK, &m_Listener);
    Pump();
    ASSERT_EQ(m_Presenter->GetWaiting().size(), 1u);
    // Letting go of the box while its alert is up must cut the way to the listener: the press
    // below is still accepted but goes nowhere.
    box = nullptr;
    EXPECT_TRUE(m_Presenter->PressWaiting(0));
    EXPECT_TRUE(m_Listener.presses.empty());

    // Shown from another thread and the box gone before the main queue runs: the alert still
    // comes up, and its press reaches nobody.
    box = new pf::AlertBox;
    // The join ends the call before the box is released on the next line, so the box is gone
    // between the call and the pass that shows its alert.
    std::thread([&] { box->show("late", "M", pf::AlertBox::TYPE_OK, &m_Listener); }).join();
    box = nullptr;
    Pump(2);
    // The alert of the first half was pressed and no longer waits, so the one found here is the
    // late one, as its title confirms.
    ASSERT_EQ(m_Presenter->GetWaiting().size(), 1u);
    EXPECT_EQ(m_Presenter->GetWaiting()[0]->GetTitle(), "late");
    EXPECT_TRUE(m_Presenter->PressWaiting(0));
    EXPECT_TRUE(m_Listener.presses.empty());
}

TEST_F(AlertBoxTest, AShowFromAnotherThreadIsShownAndAnsweredOnTheMainThread)
{
    lang::Ptr<pf::AlertBox> box(new pf::AlertBox);
    // A default-constructed id stands for no thread, so the comparison below also fails if the
    // responder is not called.
    std::thread::id answeredOn;
    m_Presenter->SetResponder(
        [&](const UIKit::AlertView&)
        {
            answeredOn = std::this_thread::get_id();
            return 1;
        });
    std::thread([&] { box->show("T", "M", pf::AlertBox::TYPE_RETRY_CANCEL, &m_Listener); }).join();
    // The call has returned, but the alert appears only once the main queue runs.
    EXPECT_TRUE(m_Presenter->GetShown().empty());
    Pump(2);
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
    ASSERT_EQ(m_Listener.presses.size(), 1u);
    EXPECT_EQ(m_Listener.presses[0].second, pf::AlertBox::BUTTON_CANCEL);
}
} // namespace
