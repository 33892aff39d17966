// The login screens' building blocks: the wrapping box, the error bubble, the link label,
// the interface-file rule and the registration page's date pickers.

#include "Basalt/source/io/File.h"
#include "platform/uikit/ScreenPresenter.h"
#include "platform/uikit/TextMetrics.h"
#include "platform/uikit/URLOpener.h"
#include "source/talmor/identity/LoginTexts.h"
#include "source/talmor/identity/linux/LoginFormViews.h"
#include "source/talmor/identity/linux/LoginMessageViews.h"
#include "tests/source/talmor/identity/linux/LoginBubbles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using UIKit::MakeRect;

namespace
{
// Stands in for the process's URL opener. Each address passed to OpenURL is appended in order of
// arrival and nothing is launched, so a test can check both which links were opened and how many.
class RecordingOpener : public UIKit::URLOpener
{
public:
    // Returning true reports every address as opened, so the code under test sees a successful
    // opening.
    bool OpenURL(const std::string& url) override
    {
        opened.push_back(url);
        return true;
    }
    bool CanOpenURL(const std::string&) const override { return true; }
    std::vector<std::string> opened;
};

// Fixture for all the tests below. The default presenter and the installed opener are shared by
// the whole process, so both are set to a known state before each test and put back after it.
class LoginViews : public testing::Test
{
protected:
    void SetUp() override
    {
        // Tests write the idiom and the portrait flag straight into the shared traits, so each one
        // has to start from a reset presenter.
        UIKit::ScreenPresenter::Default().Reset();
        // Installing returns the opener that was in place before. It is kept because TearDown has
        // to hand it back.
        previous = UIKit::InstallURLOpener(opener);
    }
    void TearDown() override
    {
        UIKit::InstallURLOpener(previous);
        // Resetting here rather than at the end of each test body also covers a failed ASSERT,
        // which leaves the body early and would otherwise carry a changed idiom into the next
        // test.
        UIKit::ScreenPresenter::Default().Reset();
    }
    // GoogleTest builds a new fixture object for each test, so the recorded list starts empty
    // every time.
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::shared_ptr<UIKit::URLOpener> previous;
};

// Puts plain views of the given widths into a wrapping box and lays them out at once, so that a
// test can read the resulting frames through at(). The children vector owns the views; the box is
// given raw pointers to them.
struct Box
{
    bml::SHVBox box;
    std::vector<std::unique_ptr<UIKit::View>> children;
    // The subviews are 30 points high and the box is 40 by default. That difference of 10 is what
    // shows whether a row sits at the top (y = 0) or on the bottom edge (y = 10).
    Box(float width, std::vector<float> widths, int spacing, float height = 40.0F)
    {
        box.SetFrame(MakeRect(0, 0, width, height));
        box.setSpacing(spacing);
        for (float w : widths)
        {
            // All views start at the same origin, so different x positions afterwards can only
            // come from the layout.
            children.push_back(std::make_unique<UIKit::View>(MakeRect(0, 0, w, 30)));
            box.AddSubview(children.back().get());
        }
        // The layout is run by hand after the last subview is in, because the expectations read
        // the frames directly after construction.
        box.LayoutSubviews();
    }
    // The index follows the order of the widths given to the constructor, and it must be below
    // their number because the access is unchecked.
    UIKit::Rect at(size_t i) const { return children[i]->GetFrame(); }
};

TEST_F(LoginViews, BoxWrapsIntoTwoRowsOnlyWhenTheContentIsTooWide)
{
    // Two rows put the first row at the top; one row sits shorter subviews on the bottom edge.
    Box wraps(310, {100, 100, 100}, 10);
    EXPECT_EQ(wraps.at(0).origin.y, 0.0F);
    // The full size counts the gaps between subviews: 3 * 100 + 2 * 10 = 320. That is more than
    // the box's 310, so this box takes the two-row path.
    EXPECT_EQ(wraps.box.computeSize(), 320);
    // All three fit without spacing: the first row is centred by 300 and laid out with spacing.
    EXPECT_EQ(wraps.at(0).origin.x, 5.0F);
    // The row starts at (310 - 300) / 2 = 5, and each step then adds a width and a gap: 5 + 100 +
    // 10 = 115, then 115 + 100 + 10 = 225. The last subview therefore ends at 325, past the box's
    // width of 310.
    EXPECT_EQ(wraps.at(1).origin.x, 115.0F);
    EXPECT_EQ(wraps.at(2).origin.x, 225.0F);
    EXPECT_EQ(wraps.at(2).origin.y, 0.0F);

    // Here 320 fits into 330, so there is one row and it is centred with its gaps included: (330 -
    // 320) / 2 = 5. The x matches the case above by a different sum, so y is what tells the two
    // paths apart.
    Box fits(330, {100, 100, 100}, 10);
    EXPECT_EQ(fits.at(0).origin.x, 5.0F);
    EXPECT_EQ(fits.at(0).origin.y, 10.0F) << "shorter subviews of one row sit on the bottom edge";

    Box single(200, {50}, 10);
    EXPECT_EQ(single.box.computeSize(), 50) << "one subview adds no spacing";

    // The first subview alone (150) is wider than the box (100), so the count for the first row is
    // zero, although the second one (20) would have fitted.
    Box tooWide(100, {150, 20}, 4);
    EXPECT_EQ(tooWide.box.calculateElementsInFirstRow(), 0);
    EXPECT_EQ(tooWide.at(0).origin.y, 30.0F) << "every subview goes to the second row";
    // Only the distance between the two is checked here: the width of the first subview plus one
    // gap of 4.
    EXPECT_EQ(tooWide.at(1).origin.x, tooWide.at(0).origin.x + 150 + 4);
    // The second row starts where the first subview stands, cut to a whole point.
    UIKit::Rect first = tooWide.at(0);
    // A fractional start shows that the second row takes its x from the first subview's current
    // frame: 7.5 is cut to 7, and the next subview follows at 7 + 150 + 4 = 161. The layout thus
    // depends on where an earlier pass or a caller left that subview.
    first.origin.x = 7.5F;
    tooWide.children[0]->SetFrame(first);
    tooWide.box.LayoutSubviews();
    EXPECT_EQ(tooWide.at(0).origin.x, 7.0F);
    EXPECT_EQ(tooWide.at(1).origin.x, 7.0F + 150 + 4);
}

TEST_F(LoginViews, ErrorBubbleShowsItsImageKeepsItsMinimumWidthAndStaysOnScreen)
{
    // Idiom 0 is the phone and 1 the tablet. The whole check runs once for each, because font,
    // margins, insets and minimum width all differ between them.
    for (int idiom : {0, 1})
    {
        UIKit::ScreenPresenter::Default().traits.idiom = idiom;
        // The bubble is built after the idiom has been set, so that it is made under the idiom
        // whose numbers are expected below.
        bml::SErrorPopup popup;
        popup.setText("Short");
        // The anchor ends at x = 28. The bubble's right edge would lie 8 points further on the
        // phone, at 36, and 36 - 211 is negative, which is why x is held at 0 below.
        popup.anchorToRect(MakeRect(4, 40, 24, 24));
        const UIKit::Rect frame = popup.GetFrame();
        // The short text needs less room than this, so the width seen here is the minimum one.
        EXPECT_EQ(frame.size.width, idiom == 0 ? 211.0F : 312.0F);
        EXPECT_EQ(frame.origin.x, 0.0F) << "clamped at the left edge";
        // The bubble starts 2 points above the lower edge of its anchor: 40 + 24 - 2 = 62, the
        // same for both idioms.
        EXPECT_EQ(frame.origin.y, 62.0F);
        EXPECT_EQ(bubbleLabel(popup)->GetFontSize(), idiom == 0 ? 12.0F : 18.0F);
        EXPECT_FALSE(bubbleLabel(popup)->IsOpaque()) << "the bubble shows through its label";
        EXPECT_EQ(popup.GetImageName(), "quillondata/images/identity/error_popup_one_row");
        EXPECT_EQ(popup.capInsets().x, idiom == 0 ? 40.0F : 60.0F);
        EXPECT_EQ(popup.capInsets().y, idiom == 0 ? 20.0F : 30.0F);
        // Without text the bubble measures its margin alone.
        const float margin = idiom == 0 ? 20.0F : 30.0F;
        const bml::SErrorPopup blank;
        EXPECT_EQ(blank.naturalSize().width, margin);
        EXPECT_EQ(blank.naturalSize().height, margin);
        popup.anchorToRect(MakeRect(300, 40, 24, 24));
        // Away from the left edge the right sides are tied together: the anchor ends at 324 and
        // the bubble 8 or 12 points beyond it. On the phone that gives x = 332 - 211 = 121, on the
        // tablet 336 - 312 = 24.
        EXPECT_EQ(popup.GetFrame().origin.x, 324.0F + (idiom == 0 ? 8.0F : 12.0F) - popup.GetFrame().size.width);
        // With the anchor above the screen the usual rule would give -30 + 24 - 2 = -8, so the top
        // edge has to be held at 0.
        popup.anchorToRect(MakeRect(300, -30, 24, 24));
        EXPECT_EQ(popup.GetFrame().origin.y, 0.0F) << "clamped at the top edge";
        // A text of 29 characters fits one line of the tablet's wider box (the phone's is
        // wide enough at its smaller font).
        popup.setText("Please enter your address now");
        const float fontSize = idiom == 0 ? 12.0F : 18.0F;
        // A single letter measured in a very wide box gives the height of exactly one line. If the
        // text wrapped, the natural height would be larger by a line and the comparison would
        // fail.
        EXPECT_EQ(popup.naturalSize().height, UIKit::MeasureText("x", fontSize, 1000.0F).height + margin);
        // The measure is the box alone, not the label's two lines: a text of three lines
        // in the box gives a bubble three lines high.
        popup.setText("Your password must be at least eight characters long and hold one digit and one "
                      "letter at the very least");
        EXPECT_EQ(popup.naturalSize().height, 3 * UIKit::LineHeight(fontSize) + margin);
    }
}

TEST_F(LoginViews, LinkOpensOnlyForATouchEndingOnItIncludingItsEdges)
{
    UIKit::View root(MakeRect(0, 0, 300, 300));
    bml::SLinkLabel link("https://example.com/terms");
    link.SetFrame(MakeRect(10, 10, 100, 20));
    link.SetTextColor(UIKit::Color::White());
    root.AddSubview(&link);
    // The touch ends exactly on the link's lower right corner, 10 + 100 = 110 and 10 + 20 = 30, so
    // this passes only while the far edges count as inside.
    UIKit::TouchDownUp(root, {20, 20}, {110, 30});
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://example.com/terms"}) << "the far edges count";
    // The touch starts on the link and ends far away from it. Nothing may be opened, so the count
    // stays at the one address from before, and the highlight has to be taken back on this path as
    // well.
    UIKit::TouchDownUp(root, {20, 20}, {200, 200});
    EXPECT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(link.GetTextColor(), UIKit::Color::White()) << "the colour is restored";

    bml::SLinkLabel empty("");
    empty.SetFrame(MakeRect(10, 50, 100, 20));
    root.AddSubview(&empty);
    // The point lies inside the second link, which spans y 50 to 70, and below the first one,
    // which ends at 30. A new entry in the list could therefore come only from the second link.
    UIKit::Tap(root, {20, 55});
    EXPECT_EQ(opener->opened.size(), 1u);
}

TEST_F(LoginViews, InsetLabelHighlightedLinkAndItsUnderline)
{
    for (int idiom : {0, 1})
    {
        UIKit::ScreenPresenter::Default().traits.idiom = idiom;
        const float inset = idiom == 0 ? 10.0F : 15.0F;
        // The inset moves the top of the text down and shortens it by the same amount, so the
        // lower edge stays put: 6 + 10 + 30 = 46 on the phone and 6 + 15 + 25 = 46 on the tablet.
        const UIKit::Rect text = bml::SLabel().textRect(MakeRect(4, 6, 100, 40));
        EXPECT_EQ(text.origin.x, 4.0F);
        EXPECT_EQ(text.origin.y, 6.0F + inset);
        EXPECT_EQ(text.size.width, 100.0F);
        EXPECT_EQ(text.size.height, 40.0F - inset);
    }

    // Red while a touch is down unless another highlight was set; the colour comes back.
    bml::SLinkLabel link("https://example.com");
    link.SetFrame(MakeRect(0, 0, 100, 20));
    link.SetFont("OpenSans", 12.0F);
    link.SetTextColor(UIKit::Color::White());
    // The touch handlers are called directly, so the link needs no parent view or hit test here.
    link.TapBegan({5, 5});
    EXPECT_EQ(link.GetTextColor(), (UIKit::Color{1, 0, 0, 1}));
    // Cancelling has to bring back the colour the label had before the touch, which is why a
    // colour other than the highlight was set first.
    link.TapCancelled();
    EXPECT_EQ(link.GetTextColor(), UIKit::Color::White());
    // A highlight colour set by the caller replaces the default red from the next touch on.
    link.setHighlightColor(UIKit::Color::Black());
    link.TapBegan({5, 5});
    EXPECT_EQ(link.GetTextColor(), UIKit::Color::Black());
    link.TapCancelled();

    // One point high across the label, lifted above the bottom edge by the descender.
    const UIKit::Rect line = link.underlineRect();
    EXPECT_EQ(line.origin.x, 0.0F);
    EXPECT_EQ(line.size.width, 100.0F);
    EXPECT_EQ(line.size.height, 1.0F);
    EXPECT_LT(line.origin.y, 20.0F);
    // The descender is negative: the line before requires y below 20, so the descender has to be
    // less than -0.5. With a descender of -3, for example, the line would stand at 17.5.
    EXPECT_FLOAT_EQ(line.origin.y, 20.5F + UIKit::FontDescender(12.0F));

    // A label in a box takes the width of its text, rounded to the nearest point.
    bml::SHVBox box(MakeRect(0, 0, 300, 30));
    UIKit::Label label;
    label.SetFont("OpenSans", 13.0F);
    label.SetText("Terms of use");
    // The starting width of 1 is deliberately wrong for the text. Measuring the box has to work
    // from the text's width instead, while the height of 20 is kept.
    label.SetFrame(MakeRect(7, 3, 1, 20));
    box.AddSubview(&label);
    // Adding a half before rounding down gives the nearest whole point: 71.4 becomes 71 and 71.5
    // becomes 72. With a single subview there is no gap to add.
    EXPECT_EQ(box.computeSize(), static_cast<int>(std::floor(UIKit::TextWidth("Terms of use", 13.0F) + 0.5F)));
    EXPECT_EQ(label.GetFrame().size.height, 20.0F);
    // The label is declared after the box and so is destroyed before it. It is taken out first so
    // that the box does not keep a pointer to it.
    label.RemoveFromSuperview();
}

TEST_F(LoginViews, TheProgressScreenPlaysItsSixDots)
{
    const std::unique_ptr<bml::SProgressView> progress = bml::SProgressView::progressView();
    const UIKit::ImageView* dots = progress->progressImageView;
    // An ASSERT ends the test here, because the pointer is dereferenced by the checks that follow.
    ASSERT_NE(dots, nullptr);
    std::vector<std::string> expected;
    for (int i = 1; i <= 6; ++i)
        expected.push_back("quillondata/images/identity/dot-" + std::to_string(i));
    // The whole list is compared, so the order and the number of the images matter as well as
    // their names.
    EXPECT_EQ(dots->GetAnimationImages(), expected);
    EXPECT_DOUBLE_EQ(dots->GetAnimationDuration(), 0.6);
    EXPECT_TRUE(dots->IsAnimating());
}

TEST_F(LoginViews, PortraitLayoutOnlyForPhonesOfPortraitApplications)
{
    // This is a reference into the shared presenter, so writing to it changes what views built
    // afterwards see.
    UIKit::DeviceTraits& traits = UIKit::ScreenPresenter::Default().traits;
    struct Case
    {
        int idiom;
        bool portrait;
        const char* file;
    };
    const bml::LoginLayout* portrait = bml::findLoginLayout("SSignInView_portrait");
    ASSERT_NE(portrait, nullptr);
    // If both layouts had the same width, the comparison in the loop would pass even with the
    // wrong one chosen.
    ASSERT_NE(portrait->size.width, bml::findLoginLayout("SSignInView")->size.width) << "the two layouts tell apart";
    // The rows spell out the rule: the portrait file is used when the application supports
    // portrait and the device is not a tablet. An idiom of -1 is treated like a phone, so a test
    // for 0 alone would not be enough.
    for (const Case& c : {Case{0, true, "SSignInView_portrait"}, Case{0, false, "SSignInView"},
                          Case{1, true, "SSignInView"}, Case{-1, true, "SSignInView_portrait"}})
    {
        traits.idiom = c.idiom;
        traits.supportsPortrait = c.portrait;
        const bml::LoginLayout* layout = bml::findLoginLayout(c.file);
        ASSERT_NE(layout, nullptr);
        // The view is built inside the loop, after the traits are set, because it picks its layout
        // while it is being constructed.
        bml::SSignInView view;
        EXPECT_EQ(view.GetFrame().size.width, layout->size.width) << c.file;
        // The frame of an inner view is compared too, which shows that the subviews were placed
        // from the same layout as the outer size.
        EXPECT_EQ(view.emailTextFieldleftbox->GetFrame(), layout->find("emailTextFieldleftbox")->frame) << c.file;
    }
}

TEST_F(LoginViews, DatePickersFillTheFieldsAndReadThemBack)
{
    bml::SRegisterView1 page;
    UIKit::PickerView* months = page.monthFieldPicker;
    // The field's text carries three leading spaces, the same padding the page writes itself, so
    // reading the month back has to strip it before the name is looked up.
    page.monthTextField->SetText("   " + SUtils::monthArray()[2]);
    // The press handler works as a toggle. Called with the picker hidden, it opens it on the row
    // named by the field; called again, it closes it and takes over the selected row.
    page.monthTextFieldpressed();
    EXPECT_FALSE(months->IsHidden());
    EXPECT_EQ(months->GetSelectedRow(), 2);
    // Rows count from 0 and months from 1, so row 2 reads back as 3. The value is there as soon as
    // the picker opens, because the field already held a month.
    EXPECT_EQ(page.month(), 3);
    EXPECT_EQ(page.monthTextField->GetBackgroundImage(), "quillondata/images/identity/sorbet_datemonthyear_button_up");
    // The month name loses the platform's Unicode spaces too (a no-break and an ideographic one).
    bml::SRegisterView1 spaced;
    spaced.monthTextField->SetText("\xC2\xA0" + SUtils::monthArray()[7] + "\xE3\x80\x80");
    spaced.monthTextFieldpressed();
    EXPECT_EQ(spaced.monthFieldPicker->GetSelectedRow(), 7);
    EXPECT_EQ(spaced.month(), 8);

    // One full round: the first press opens the picker, the pick selects row 0, and the second
    // press closes it and stores the year. Row 0 stands for 1900.
    page.yearTextFieldpressed();
    EXPECT_TRUE(page.yearFieldPicker->Pick(0));
    page.yearTextFieldpressed();
    EXPECT_EQ(page.yearTextField->GetText(), "   1900");
    EXPECT_EQ(page.year(), 1900);
    EXPECT_TRUE(page.yearFieldPicker->IsHidden());

    // A pick in a hidden picker is ignored.
    page.dayFieldPicker->Pick(5);
    EXPECT_EQ(page.dayTextField->GetText(), "");

    // A tap on the terms while a picker is open opens nothing and closes the picker.
    bml::loginLinks().licenceAgreement = "https://example.com/eula";
    // The tap handler takes a point in the page's coordinates, while the label's bounds are in its
    // own, so they are converted first. Adding 2 to each side puts the tap just inside the label.
    const UIKit::Rect terms = page.eulaLabel->ConvertRectToView(page.eulaLabel->GetBounds(), &page);
    // The month picker opened at the start is still showing, so this first tap is spent on closing
    // it.
    page.handleTapGestureRecognizer({terms.origin.x + 2, terms.origin.y + 2});
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_TRUE(months->IsHidden());
    EXPECT_EQ(page.monthTextField->GetBackgroundImage(), "quillondata/images/identity/sorbet_datemonthyear_button");
    // The same point is tapped again with no picker open, and now the link is followed. Comparing
    // the whole list afterwards proves that the first tap added nothing.
    page.handleTapGestureRecognizer({terms.origin.x + 2, terms.origin.y + 2});
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://example.com/eula"});
    bml::loginLinks().privacyPolicy = "https://example.com/privacy";
    const UIKit::Rect privacy =
        page.privacyPolicyLabel->ConvertRectToView(page.privacyPolicyLabel->GetBounds(), &page);
    page.handleTapGestureRecognizer({privacy.origin.x + 2, privacy.origin.y + 2});
    EXPECT_EQ(opener->opened.back(), "https://example.com/privacy");
    // Cleared so that the addresses do not reach pages built by later tests.
    bml::loginLinks() = {};

    // A tap on an open picker takes its row, then closes it (no field was hit).
    page.dayTextFieldpressed();
    ASSERT_FALSE(page.dayFieldPicker->IsHidden());
    // Row 9 is the tenth day. Picking it changes the field, but date() keeps returning 0 until the
    // picker is closed.
    EXPECT_TRUE(page.dayFieldPicker->Pick(9));
    EXPECT_EQ(page.date(), 0) << "a pick alone only fills the field";
    const UIKit::Rect days = page.dayFieldPicker->ConvertRectToView(page.dayFieldPicker->GetBounds(), &page);
    // This closes the picker by a tap on the page instead of a second press on the field, and the
    // chosen day is taken over on this path as well.
    page.handleTapGestureRecognizer({days.origin.x + 2, days.origin.y + 2});
    EXPECT_EQ(page.date(), 10);
    EXPECT_TRUE(page.dayFieldPicker->IsHidden());

    // An empty field opens its picker on today's row, wherever the picker stood.
    bml::SRegisterView1 fresh;
    // The picker is first moved to a row that is not today's, so the check cannot pass merely
    // because the picker was built on the right one.
    fresh.yearFieldPicker->SelectRow(3, false);
    fresh.yearTextFieldpressed();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts the years since 1900 and row 0 is 1900, so the two numbers agree: in 2024
    // both are 124.
    EXPECT_EQ(fresh.yearFieldPicker->GetSelectedRow(), local.tm_year);
}

TEST_F(LoginViews, SignInTapShowsTheBubbleOfAVisibleErrorButton)
{
    bml::SSignInView view;
    UIKit::View& root = UIKit::ScreenPresenter::Default().RootView();
    // The view is put under the presenter's root so that the tap travels through hit testing
    // instead of calling the handler directly.
    root.AddSubview(&view);
    // The button is made visible first, since the tap is meant to land on an error button the user
    // can see.
    view.emailErrorButton->SetHidden(false);
    view.setEmailErrorText("Email address not found");
    const UIKit::Rect button = view.emailErrorButton->ConvertRectToView(view.emailErrorButton->GetBounds(), &root);
    UIKit::Tap(root, {button.origin.x + 3, button.origin.y + 3});
    EXPECT_FALSE(bubble(view, kEmailBubble)->IsHidden());
    EXPECT_EQ(bubbleText(view, kEmailBubble), "Email address not found");
    // The point is counted from the view's own origin, so it stays inside the form wherever the
    // form is placed, but away from the button.
    UIKit::Tap(root, {view.GetFrame().origin.x + 5, view.GetFrame().origin.y + 200});
    EXPECT_TRUE(bubble(view, kEmailBubble)->IsHidden()) << "a tap elsewhere only hides the bubbles";
    // The root view belongs to the presenter and outlives this local view, so the view is taken
    // out before it goes out of scope.
    view.RemoveFromSuperview();

    bml::SForgotPasswordView reset;
    root.AddSubview(&reset);
    // The bubble is opened through the setter here rather than by a tap, so the tap that follows
    // tests only the closing.
    reset.setEmailErrorVisible(true);
    ASSERT_FALSE(bubble(reset, kEmailBubble)->IsHidden());
    UIKit::Tap(root, {reset.GetFrame().origin.x + 5, reset.GetFrame().origin.y + 5});
    EXPECT_TRUE(bubble(reset, kEmailBubble)->IsHidden()) << "the reset form's tap hides its bubble too";
    reset.RemoveFromSuperview();
}

TEST_F(LoginViews, MessageScreensShowTheirDefaultTextsInTheirFamiliesAtTheLayoutsSize)
{
    bml::SPasswordResetConfirmationView reset;
    bml::SAccountNotVerifiedView notVerified;
    bml::SThanksForRegisteringView thanks;
    bml::SRegistrationFailureView failure;
    bml::SInfoView info;
    // One row for each label. The rows hold pointers into the screens declared above, so those
    // have to stay alive until the loop has finished.
    struct Case
    {
        UIKit::Label* label;
        const char* text;
        const char* font;
        float size;
        bool shrinks; // the font shrinks to fit the label's width
    };
    const Case cases[] = {
        {reset.mainLabel, "EMAIL HAS BEEN SENT!", "OpenSans-CondensedBold", 22, true},
        {reset.infoLabel, "Please check your email for password reset information.", "OpenSans", 14, true},
        {notVerified.mainLabel, "YOU HAVE NOT VERIFIED YOUR ACCOUNT YET!", "OpenSans-CondensedBold", 22, false},
        {notVerified.verificationEmailSent, "A verification email has been re-sent to:", "OpenSans", 14, false},
        {notVerified.PleaseActivateLabel,
         "Please activate your account by clicking the verification link in the email from Talmor.", "OpenSans", 14,
         false},
        {thanks.emailSentLabel, "A verification email has been sent to:", "OpenSans", 14, false},
        {thanks.ThanksForRegisteringLabel, "THANKS FOR REGISTERING!", "OpenSans-CondensedBold", 22, false},
        {thanks.pleaseActivateLabel,
         "Please activate your account by clicking the verification link in the email from Talmor within 48 hours.",
         "OpenSans", 14, false},
        {failure.mainLabel, "SORRY!", "OpenSans-CondensedBold", 22, true},
        {failure.cannotRegisterLabel, "We could not create your account.", "OpenSans", 14, true},
        // The address labels the controller fills keep their own, larger size of the layout.
        {notVerified.verificationEmail, "", "OpenSans", 16, false},
        {thanks.registrationEmail, "", "OpenSans", 16, false},
        // The information page's text comes from the controller.
        {info.label, "", "OpenSans", 14, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.label->GetText(), c.text);
        EXPECT_EQ(c.label->GetFontName(), c.font) << c.text;
        EXPECT_EQ(c.label->GetFontSize(), c.size) << c.text;
        EXPECT_EQ(c.label->AdjustsFontSizeToFitWidth(), c.shrinks) << c.text;
    }
    EXPECT_EQ(reset.okButton->GetImage(UIKit::kControlStateHighlighted), "quillondata/images/identity/button_ok_down");
    // Centred on the landscape phone screen (480 x 320).
    EXPECT_EQ(reset.GetFrame().origin.x, 20.0F);

    // The network failure sets nothing itself: its labels show what its layout gives them.
    bml::SNetworkFailureView network;
    std::vector<std::string> shown;
    // This walks only the direct subviews and keeps the labels among them, in subview order. The
    // expected list therefore fixes that order as well as the texts.
    for (UIKit::View* view : network.GetSubviews())
        if (auto* label = dynamic_cast<UIKit::Label*>(view))
            shown.push_back(label->GetText() + " / " + label->GetFontName() + " " +
                            std::to_string(static_cast<int>(label->GetFontSize())));
    EXPECT_EQ(shown, (std::vector<std::string>{"NO CONNECTION / OpenSans-CondensedBold 22",
                                               "Please check your network connection and try again. / OpenSans 14"}));
}

// With a translation table each message text is looked up under its own key, and every
// screen with an OK button shows the pressed image on it.
TEST_F(LoginViews, MessageScreensTakeTheirTranslationsAndThePressedOkImage)
{
    // The order of this table matters: each row is matched by index with the label at the same
    // place in the array further down, so a new key needs its label at the same position.
    const struct
    {
        const char* key;
        const char* shown;
    } keys[] = {
        {"talmor_id_reset_password_sent_title", "Gesendet"},
        {"talmor_id_reset_password_message", "Postfach ansehen"},
        {"talmor_id_account_not_confirmed_title", "Nicht bestaetigt"},
        {"talmor_id_verification_mail_resent", "Erneut gesendet an:"},
        {"talmor_id_account_not_confirmed_message", "Bitte aktivieren"},
        {"talmor_id_sign_up_success_title", "Danke"},
        {"talmor_id_verification_mail_sent", "Gesendet an:"},
        {"talmor_id_sign_up_success_message", "Bitte in 48 Stunden aktivieren"},
        {"talmor_id_message_cannot_create_account_title", "Leider"},
        {"talmor_id_message_cannot_create_account", "Kein Konto"},
    };
    const std::string resources = MakeTestTempDir("login-message-texts");
    io::createDirectory(resources + "/quillondata/de.lproj", 1);
    {
        // The inner block closes the stream, and so writes the table out to disk, before the
        // language selection reads it.
        std::ofstream table(resources + "/quillondata/de.lproj/Localizable.strings");
        for (const auto& k : keys)
            table << "\"" << k.key << "\" = \"" << k.shown << "\";\n";
    }
    // The resource path is global state. It is switched only around the language selection, which
    // means the table has to be read during that call and not when a screen later looks up a text.
    const std::string savedResources = io::getResourcePath();
    io::setResourcePath(resources);
    selectLoginLanguage("de");
    io::setResourcePath(savedResources);

    bml::SPasswordResetConfirmationView reset;
    bml::SAccountNotVerifiedView notVerified;
    bml::SThanksForRegisteringView thanks;
    bml::SRegistrationFailureView failure;
    // The language is set back as soon as the screens are built and before anything is checked.
    // The labels already hold their texts, so the comparisons below still see the translations.
    selectLoginLanguage("");
    const UIKit::Label* labels[] = {reset.mainLabel,
                                    reset.infoLabel,
                                    notVerified.mainLabel,
                                    notVerified.verificationEmailSent,
                                    notVerified.PleaseActivateLabel,
                                    thanks.ThanksForRegisteringLabel,
                                    thanks.emailSentLabel,
                                    thanks.pleaseActivateLabel,
                                    failure.mainLabel,
                                    failure.cannotRegisterLabel};
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(labels[i]->GetText(), keys[i].shown) << keys[i].key;
    for (const UIKit::Button* ok : {reset.okButton, notVerified.okButton, thanks.okButton, failure.okButton})
        EXPECT_EQ(ok->GetImage(UIKit::kControlStateHighlighted), "quillondata/images/identity/button_ok_down");
}

TEST_F(LoginViews, FormScreensShowTheirDefaultTextsInTheirFamilies)
{
    bml::SSignInView signIn;
    bml::SRegisterView1 date;
    bml::SRegisterView2 account;
    bml::SForgotPasswordView forgot;
    // The first two members are copies of what the screen shows, taken when the table is built;
    // the other two are what it should show. Plain strings let labels, fields and buttons share
    // one table.
    struct Case
    {
        std::string text;
        std::string font;
        const char* expectedText;
        const char* expectedFont;
    };
    auto label = [](UIKit::Label* l, const char* text, const char* font)
    { return Case{l->GetText(), l->GetFontName(), text, font}; };
    // For a text field the placeholder is compared, because the field's own text is what the user
    // types.
    auto field = [](UIKit::TextField* f, const char* text)
    { return Case{f->GetPlaceholder(), f->GetFontName(), text, "OpenSans"}; };
    // A button keeps one title for each control state, so the normal state is asked for by name.
    auto button = [](UIKit::Button* b, const char* text)
    { return Case{b->GetTitle(UIKit::kControlStateNormal), b->GetTitleFontName(), text, "OpenSans-CondensedBold"}; };
    const Case cases[] = {
        field(signIn.emailTextField, "Email"),
        field(signIn.passwordTextField, "Password"),
        label(signIn.forgotPasswordLabel, "Forgot your password?", "OpenSans"),
        button(signIn.signInButton, "SIGN IN"),
        label(signIn.dontHaveAccountLabel, "Don't have an account yet?", "OpenSans"),
        label(signIn.registerLabel, " Register now!", "OpenSans"),
        label(date.dobLabel, "Date of Birth", "OpenSans"),
        Case{date.dayTextField->GetPlaceholder(), "", " Day", ""},
        Case{date.monthTextField->GetPlaceholder(), "", " Month", ""},
        Case{date.yearTextField->GetPlaceholder(), "", " Year", ""},
        label(date.tosLabel, "By registering, you are agreeing to our", "OpenSans"),
        label(date.andLabel, " and", "OpenSans"),
        label(date.eulaLabel, "Terms of Service", "OpenSans"),
        label(date.privacyPolicyLabel, " Privacy Policy.", "OpenSans"),
        label(date.registerLabel, "REGISTER", "OpenSans-CondensedBold"),
        button(date.continueButton, "CONTINUE"),
        button(account.registerButton, "REGISTER"),
        field(account.emailTextField, "Email"),
        field(account.passwordTextField, "Password"),
        label(account.genderLabel, "Gender", "OpenSans"),
        label(account.maleGenderLabel, "Male", "OpenSans"),
        label(account.femaleGenderLabel, "Female", "OpenSans"),
        label(account.RegisterViewlabel, "REGISTER", "OpenSans-CondensedBold"),
        label(forgot.mainLabel, "REQUEST NEW PASSWORD", "OpenSans-CondensedBold"),
        label(forgot.enterEmailAddressLabel, "Enter the email address associated with your account.", "OpenSans"),
        field(forgot.emailTextField, "Email"),
        button(forgot.sendRequestButton, "SEND REQUEST"),
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.text, c.expectedText);
        EXPECT_EQ(c.font, c.expectedFont) << c.expectedText;
    }
    // The bubbles are reached by index through the helpers. On the second registration page there
    // are three: e-mail, password rules and password.
    EXPECT_EQ(bubbleText(account, kEmailBubble), "Please enter your email address");
    EXPECT_EQ(bubbleText(account, kRegisterHelpBubble), "Password must contain at least 8 characters");
    EXPECT_EQ(bubbleText(account, kRegisterPasswordBubble), "Please enter a password");
    EXPECT_EQ(forgot.emailTextField->returnKeyType, 9) << "done";
    // The expected width is measured with the label's own font size, so this holds for whatever
    // size the layout gives it.
    EXPECT_EQ(signIn.forgotPasswordLabel->GetFrame().size.width,
              UIKit::TextWidth("Forgot your password?", signIn.forgotPasswordLabel->GetFontSize()))
        << "the reset link is as wide as its text";
}

TEST_F(LoginViews, FormFieldsPassTheKeyboardOnAtReturnAndTheirBoxesKeepTheirSpacing)
{
    bml::SSignInView signIn;
    bml::SRegisterView2 account;
    bml::SForgotPasswordView forgot;
    UIKit::View& root = UIKit::ScreenPresenter::Default().RootView();
    for (UIKit::View* screen : {static_cast<UIKit::View*>(&signIn), static_cast<UIKit::View*>(&account),
                                static_cast<UIKit::View*>(&forgot)})
        root.AddSubview(screen);
    // Sign-in and the second registration page both have an e-mail field followed by a password
    // field and must behave alike. The reset form has only one field and is checked on its own
    // below.
    const std::pair<UIKit::TextField*, UIKit::TextField*> pairs[] = {
        {signIn.emailTextField, signIn.passwordTextField}, {account.emailTextField, account.passwordTextField}};
    for (const auto& [email, password] : pairs)
    {
        // The field has to be in editing before the return key means anything, hence the ASSERT.
        ASSERT_TRUE(email->BeginEditing());
        EXPECT_TRUE(email->PressReturn());
        EXPECT_FALSE(email->IsEditing());
        EXPECT_TRUE(password->IsEditing()) << "the e-mail field hands the keyboard to the password";
        // The password is the last field of the form, so return ends editing here instead of
        // passing it on.
        EXPECT_TRUE(password->PressReturn());
        EXPECT_FALSE(password->IsEditing());
    }
    ASSERT_TRUE(forgot.emailTextField->BeginEditing());
    EXPECT_TRUE(forgot.emailTextField->PressReturn());
    EXPECT_FALSE(forgot.emailTextField->IsEditing());
    EXPECT_EQ(signIn.emailTextField->GetRightView(), signIn.emailRightPadding);
    EXPECT_EQ(account.passwordTextField->GetRightView(), account.passwordRightPadding);
    EXPECT_EQ(forgot.emailTextField->GetRightView(), forgot.emailRightPadding);
    // All three screens are local, so they leave the shared root before the test ends.
    for (UIKit::View* screen : {static_cast<UIKit::View*>(&signIn), static_cast<UIKit::View*>(&account),
                                static_cast<UIKit::View*>(&forgot)})
        screen->RemoveFromSuperview();

    // The heading boxes space their parts by 4, the gender box by 8.
    bml::SRegisterView1 date;
    // Gives the x of a view's right edge, from which the gap to its neighbour is measured.
    const auto after = [](const UIKit::View* view) { return view->GetFrame().origin.x + view->GetFrame().size.width; };
    EXPECT_EQ(date.screenNumberLabel->GetFrame().origin.x, after(date.registerLabel) + 4);
    EXPECT_EQ(account.screenNumberlabel->GetFrame().origin.x, after(account.RegisterViewlabel) + 4);
    EXPECT_EQ(account.maleGenderLabel->GetFrame().origin.x, after(account.gender_male_button) + 8);
}

// Each error button's own action flips its own bubble and leaves the others alone; every
// bubble sits where anchoring it to its own button puts it.
TEST_F(LoginViews, ErrorButtonsToggleTheirOwnBubbleAnchoredToThem)
{
    bml::SSignInView signIn;
    bml::SRegisterView2 account;
    bml::SForgotPasswordView forgot;
    // The texts are set before any frame is compared, because the size of a bubble depends on its
    // text. The registration bubbles bring their own texts.
    signIn.setEmailErrorText("Email address not found");
    signIn.setPasswordErrorText("Wrong password");
    forgot.setEmailErrorText("Unknown address");
    // Here bubble is the index of the one that belongs to the button, and bubbles is how many the
    // screen has, which bounds the loop over its neighbours.
    struct Case
    {
        const char* name;
        UIKit::View* screen;
        UIKit::Button* button;
        size_t bubble;
        size_t bubbles;
    };
    const Case cases[] = {
        {"sign-in password", &signIn, signIn.passwordErrorButton, kSignInPasswordBubble, 2},
        {"register email", &account, account.emailErrorButton, kEmailBubble, 3},
        {"register rules", &account, account.passwordTooltipButton, kRegisterHelpBubble, 3},
        {"register password", &account, account.passwordErrorButton, kRegisterPasswordBubble, 3},
        {"reset email", &forgot, forgot.emailErrorButton, kEmailBubble, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bml::SErrorPopup* own = bubble(*c.screen, c.bubble);
        ASSERT_NE(own, nullptr);
        // A new bubble given the same text and anchored to the same button serves as the expected
        // value, so no coordinates from the layouts need to be repeated here.
        bml::SErrorPopup probe;
        probe.setText(bubbleText(*c.screen, c.bubble));
        probe.anchorToRect(c.button->GetFrame());
        EXPECT_EQ(own->GetFrame(), probe.GetFrame());

        // The button is made visible whatever state the screen built it in, since only a visible
        // one can be pressed by a user.
        c.button->SetHidden(false);
        ASSERT_TRUE(c.button->SendTap());
        // After the first press exactly one bubble may be showing. For the password rules with
        // index 1 of 3, bubbles 0 and 2 must be hidden and bubble 1 visible.
        for (size_t i = 0; i < c.bubbles; ++i)
            EXPECT_EQ(bubble(*c.screen, i)->IsHidden(), i != c.bubble) << i;
        // The second press also leaves the screen with no bubble open, which the next row on the
        // same screen relies on.
        c.button->SendTap();
        EXPECT_TRUE(own->IsHidden()) << "a second press hides it again";
    }
    // The e-mail bubble of the sign-in form is checked only for its place; its opening by a tap
    // has a test of its own above.
    const bml::SErrorPopup* signInEmail = bubble(signIn, kEmailBubble);
    bml::SErrorPopup probe;
    probe.setText("Email address not found");
    probe.anchorToRect(signIn.emailErrorButton->GetFrame());
    EXPECT_EQ(signInEmail->GetFrame(), probe.GetFrame());
}

// The date pickers list 1 to 31, the twelve months and 1900 up to this year, open on today
// and are drawn as rounded, grey-edged, nearly opaque white panels.
TEST_F(LoginViews, DatePickersListTheirDatesAndStartOnToday)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    bml::SRegisterView1 page;
    struct Case
    {
        UIKit::PickerView* picker;
        int rows;
        std::string first;
        std::string last;
        int today;
    };
    // The calendar fields start at different numbers: tm_mday at 1, so its row is one less, while
    // tm_mon starts at 0 and tm_year at 1900, as the rows do. In 2024 the year picker has 124 + 1
    // = 125 rows, and the last one is row 124.
    const Case cases[] = {
        {page.dayFieldPicker, 31, "1", "31", local.tm_mday - 1},
        {page.monthFieldPicker, 12, SUtils::monthArray().front(), SUtils::monthArray().back(), local.tm_mon},
        {page.yearFieldPicker, local.tm_year + 1, "1900", std::to_string(local.tm_year + 1900), local.tm_year},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first);
        // The number of rows is asserted first because the last title is read at rows - 1.
        ASSERT_EQ(c.picker->numberOfRows(), c.rows);
        EXPECT_EQ(c.picker->titleForRow(0), c.first);
        EXPECT_EQ(c.picker->titleForRow(c.rows - 1), c.last);
        // The pickers have not been opened at this point, so today's row is already selected when
        // the page is built.
        EXPECT_EQ(c.picker->GetSelectedRow(), c.today);
        EXPECT_EQ(c.picker->cornerRadius, 5.0F);
        EXPECT_EQ(c.picker->borderWidth, 1.0F);
        // Equal red and blue parts stand for grey, and the next two checks rule out pure black and
        // pure white.
        EXPECT_EQ(c.picker->borderColor.r, c.picker->borderColor.b) << "grey";
        EXPECT_GT(c.picker->borderColor.r, 0.0F);
        EXPECT_LT(c.picker->borderColor.r, 1.0F);
        EXPECT_EQ(c.picker->backgroundColor.r, 1.0F);
        EXPECT_EQ(c.picker->backgroundColor.a, 0.98F);
    }
}

// A tap on a form takes the keyboard from the field that has it.
TEST_F(LoginViews, ATapOnAFormTakesTheKeyboardAway)
{
    bml::SSignInView signIn;
    bml::SRegisterView2 account;
    bml::SForgotPasswordView forgot;
    struct Case
    {
        const char* name;
        UIKit::View* screen;
        UIKit::TextField* field;
        // The handlers have different names on the three forms, so each row wraps its own call.
        // The closures refer to the local screens and must not outlive them.
        std::function<void()> tap;
    };
    const Case cases[] = {
        {"sign-in email", &signIn, signIn.emailTextField, [&] { signIn.onTap({2, 2}); }},
        {"sign-in password", &signIn, signIn.passwordTextField, [&] { signIn.onTap({2, 2}); }},
        {"register password", &account, account.passwordTextField, [&] { account.handleTapGestureRecognizer({2, 2}); }},
        {"reset email", &forgot, forgot.emailTextField, [&] { forgot.onTapForgotPassword({2, 2}); }},
    };
    UIKit::View& root = UIKit::ScreenPresenter::Default().RootView();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row adds its screen and takes it out again, which lets the sign-in form appear
        // twice in the table.
        root.AddSubview(c.screen);
        ASSERT_TRUE(c.field->BeginEditing());
        c.tap();
        EXPECT_FALSE(c.field->IsEditing());
        c.screen->RemoveFromSuperview();
    }
}

TEST_F(LoginViews, RegistrationTapsOpenTheBubbleOfTheButtonHitAndTodayOnAnEmptyField)
{
    bml::SRegisterView2 account;
    // The handler takes a point in the form's coordinates, so the button's bounds are converted to
    // them; the form itself needs no parent for this.
    const UIKit::Rect tip =
        account.passwordTooltipButton->ConvertRectToView(account.passwordTooltipButton->GetBounds(), &account);
    account.handleTapGestureRecognizer({tip.origin.x + 2, tip.origin.y + 2});
    EXPECT_FALSE(bubble(account, kRegisterHelpBubble)->IsHidden());
    EXPECT_TRUE(bubble(account, kEmailBubble)->IsHidden());
    EXPECT_TRUE(bubble(account, kRegisterPasswordBubble)->IsHidden());
    // Showing the password error has to hide the rules bubble that the tap just opened, so that
    // the two are not showing together.
    account.setPasswordErrorVisible(true);
    EXPECT_TRUE(bubble(account, kRegisterHelpBubble)->IsHidden()) << "the password bubble replaces the rules";
    EXPECT_FALSE(bubble(account, kRegisterPasswordBubble)->IsHidden());

    bml::SRegisterView1 date;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // With an empty field the first press only opens the picker on the current month. It is the
    // second press that stores it, which is why month() is still 0 in between.
    date.monthTextFieldpressed();
    EXPECT_EQ(date.monthFieldPicker->GetSelectedRow(), local.tm_mon);
    EXPECT_EQ(date.month(), 0) << "nothing chosen yet";
    date.monthTextFieldpressed();
    // tm_mon counts from 0 and month() from 1: in May tm_mon is 4 and month() gives 5. A result of
    // 0 therefore stays free to mean that nothing was chosen.
    EXPECT_EQ(date.month(), local.tm_mon + 1);
    EXPECT_EQ(date.monthTextField->GetText(), "   " + SUtils::monthArray()[static_cast<size_t>(local.tm_mon)]);

    // In Russian the box of the terms text has room for two rows.
    selectLoginLanguage("en");
    // The language is chosen before the page is built, because the layout depends on it. The
    // temporary page lives until the end of this statement, long enough for the height to be
    // copied out.
    const float englishHeight = bml::SRegisterView1().eulaLabel->GetSuperview()->GetFrame().size.height;
    selectLoginLanguage("ru");
    const float russianHeight = bml::SRegisterView1().eulaLabel->GetSuperview()->GetFrame().size.height;
    // The chosen language is shared by later tests, so it is set back before the checks.
    selectLoginLanguage("");
    // Without this check two heights of zero would satisfy the comparison below.
    EXPECT_GT(englishHeight, 0.0F);
    EXPECT_EQ(russianHeight, 2.0F * englishHeight);
}

} // namespace
