// The sharing dialog: its layout, the service row and its log-in prompts, close and share
// with the responses and banners, and deleting the handle at any point.

#include "platform/social/Accounts.h"
#include "platform/uikit/ActivityView.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/HeadlessHost.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/ScreenPresenter.h"
#include "platform/uikit/TextMetrics.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/support/ShownScreen.h"
#include "source/talmor/social/ServiceSelectionView.h"
#include "source/talmor/social/SharingView.h"
#include "source/talmor/social/SharingViewLayout.h"
#include "source/talmor/social/SocialServiceUtils.h"
#include "source/talmor/social/SocialSharingView.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/social/SocialFakes.h"
#include "tests/support/MainLoopFrames.h"

#include <algorithm>
#include <tuple>

namespace
{
// Sets up a screen without a display, alerts that wait for the test to answer them, and a list of
// what the dialog's owner is told. The presenter, the alert presenter and the sheet's availability
// are process-wide, so both ends of a case reset them.
class SharingDialog : public SocialTest
{
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        UIKit::ScreenPresenter::Default().Reset();
        // Two device pixels to a point: the 960 by 640 that open() passes becomes a dialog of 480
        // by 320 points.
        UIKit::ScreenPresenter::Default().traits.scale = 2.0F;
        alerts = std::make_shared<UIKit::HeadlessAlertPresenter>();
        // Answering -1 presses no button, so an alert with choices stays in GetWaiting() until the
        // test dismisses it with an index of its own.
        alerts->SetResponder([](const UIKit::AlertView&) { return -1; });
        UIKit::InstallAlertPresenter(alerts);
    }
    void TearDown() override
    {
        UIKit::InstallAlertPresenter(nullptr);
        // Some cases switch the system sheet on; left on, it would give later dialogs a
        // share-to-other button they do not expect.
        SocialKit::SetSharingSheetAvailable("com.apple.UIKit.activity", false);
        UIKit::ScreenPresenter::Default().Reset();
        SocialTest::TearDown();
    }

    // Shows the dialog and hands back the handle that keeps it: destroying the handle takes the
    // dialog away. What it reports lands in events as text, so a whole sequence can be compared at
    // once.
    std::unique_ptr<bml::SocialSharingView> open(const bml::Social::SharingRequest& request = {})
    {
        auto view = std::make_unique<bml::SocialSharingView>(0, 0, 960, 640, request);
        view->setCallbacks([this] { events.push_back("start"); },
                           [this](const std::vector<bml::Social::SharingResponse>& responses)
                           {
                               // One word per service, in the order reported: name, colon, result
                               // number, and "#" with the post id if there is one. "result
                               // Facebook:1#12 Twitter:2" is a success with post 12 and an error;
                               // 0 stands for canceled.
                               std::string line = "result";
                               for (const auto& r : responses)
                                   line += " " + bml::Social::serviceToString(r.service) + ":" +
                                           std::to_string(r.result) +
                                           (r.sharedPostId.empty() ? "" : "#" + r.sharedPostId);
                               events.push_back(line);
                           });
        return view;
    }

    // The views of that kind on the screen presenter's root view, oldest first.
    template <class V> static std::vector<V*> OnScreen()
    {
        // Looks only at direct children and goes by dynamic type, so other views on the root are
        // skipped and nested ones are not found.
        std::vector<V*> found;
        for (UIKit::View* view : UIKit::ScreenPresenter::Default().RootView().GetSubviews())
            if (auto* kind = dynamic_cast<V*>(view))
                found.push_back(kind);
        return found;
    }
    // The dialog that came up last.
    static bml::SharingView& Dialog()
    {
        const auto dialogs = OnScreen<bml::SharingView>();
        EXPECT_FALSE(dialogs.empty());
        return *dialogs.back();
    }
    // The labels drawn on the dialog picture (the text view's parent), top to bottom.
    static std::vector<UIKit::Label*> DialogLabels(const bml::SharingView& view)
    {
        std::vector<UIKit::Label*> labels;
        for (UIKit::View* child : view.textView()->GetSuperview()->GetSubviews())
            if (auto* label = dynamic_cast<UIKit::Label*>(child))
                labels.push_back(label);
        // The order in which the picture's children were added says nothing about where they sit,
        // so the labels are sorted by their top edge. That makes the title the first and the
        // share-to label the last.
        std::sort(labels.begin(), labels.end(),
                  [](UIKit::Label* a, UIKit::Label* b) { return a->GetFrame().origin.y < b->GetFrame().origin.y; });
        return labels;
    }
    // A banner's text, from its label.
    static std::string TextOf(const UIKit::View& banner)
    {
        // The first label wins. The fallback text cannot be mistaken for a banner's message, so a
        // missing label shows up as a readable mismatch.
        for (UIKit::View* view : banner.GetSubviews())
            if (auto* label = dynamic_cast<UIKit::Label*>(view))
                return label->GetText();
        return "<no label>";
    }

    // Shared with the installed presenter, so a case can read the alerts shown and answer the
    // waiting ones.
    std::shared_ptr<UIKit::HeadlessAlertPresenter> alerts;
    // What the dialog's owner heard, oldest first: "start" and "result ..." lines.
    std::vector<std::string> events;
};

TEST_F(SharingDialog, LayoutFollowsTheMetricsAndDoublesOnTablets)
{
    // With Others configured and the system sheet available, the view gets its share-to-other
    // button, whose place is checked further down.
    bml::swigSocialInstance()->configure({bml::Social::Others, bml::Social::Facebook});
    SocialKit::SetSharingSheetAvailable("com.apple.UIKit.activity", true);
    // 0 is a phone and 1 a tablet. On a tablet the positions and sizes double, so one set of
    // numbers times m covers both.
    for (int idiom : {0, 1})
    {
        UIKit::ScreenPresenter::Default().traits.idiom = idiom;
        const float m = idiom == 0 ? 1.0F : 2.0F;
        // Made anew for each idiom, after it was set, so that the layout is worked out for the
        // device under test.
        bml::SharingView view(UIKit::MakeRect(0, 0, 1024, 768), std::make_shared<bml::SocialSharingRequest>());
        // The text view's parent is the dialog picture, and the widths below are relative to it
        // and not to the view's 1024 points.
        const float w = view.textView()->GetSuperview()->GetFrame().size.width;
        const UIKit::Rect text = view.textView()->GetFrame();
        EXPECT_EQ(text.origin.x, 160 * m);
        EXPECT_EQ(text.origin.y, 44 * m);
        EXPECT_EQ(text.size.width, w - 210 * m);
        EXPECT_EQ(text.size.height, 50 * m);
        // The font is the exception to the doubling: 22 on a tablet, not 24. The border's width
        // and corner radius do not scale either.
        EXPECT_EQ(view.textView()->GetFontSize(), idiom == 0 ? 12.0F : 22.0F);
        EXPECT_EQ(view.textView()->GetBorder().color, bml::SocialServiceUtils::borderGray());
        EXPECT_EQ(view.textView()->GetBorder().width, 2.0F);
        EXPECT_EQ(view.textView()->GetBorder().cornerRadius, 5.0F);
        // The dialog picture carries its image, and the pencil sits in the text's lower right corner.
        const auto* dialog = dynamic_cast<const UIKit::ImageView*>(view.textView()->GetSuperview());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetImageName(), "quillondata/images/socialnetwork/dialog_bg");
        const UIKit::ImageView* pencil = nullptr;
        // The picture holds two kinds of images, the preview and the pencil; leaving out the
        // preview finds the pencil without the view having to offer it.
        for (UIKit::View* child : dialog->GetSubviews())
            if (auto* image = dynamic_cast<const UIKit::ImageView*>(child); image != nullptr && child != view.imageView())
                pencil = image;
        ASSERT_NE(pencil, nullptr);
        EXPECT_EQ(pencil->GetImageName(), "quillondata/images/socialnetwork/pencil");
        const UIKit::Rect mark = pencil->GetFrame();
        // Compares the far edges and not the origins, so the check holds whatever size the pencil
        // image has: 3 points in from the text's right and bottom edges, 6 on a tablet.
        EXPECT_EQ(mark.origin.x + mark.size.width, text.origin.x + text.size.width - 3 * m);
        EXPECT_EQ(mark.origin.y + mark.size.height, text.origin.y + text.size.height - 3 * m);
        const std::vector<UIKit::Label*> labels = DialogLabels(view);
        ASSERT_EQ(labels.size(), 2u) << "the title and the share-to label";
        EXPECT_EQ(labels[1]->GetText(), "Share to...");
        EXPECT_EQ(labels[1]->GetFrame().origin.y, 104 * m);
        // The row runs from 124 to 161 on a phone, which leaves 6 points above the share-to-other
        // button at 167. On a tablet it is 248 to 322, then 12 points to 334.
        EXPECT_EQ(view.serviceSelectionView()->GetFrame().origin.y, 124 * m);
        EXPECT_EQ(view.serviceSelectionView()->GetFrame().size.height, 37 * m);
        ASSERT_NE(view.shareToOtherButton(), nullptr);
        EXPECT_EQ(view.shareToOtherButton()->GetFrame().origin.y, idiom == 0 ? 167.0F : 334.0F);
        // The request has no title, so the heading is the bare word; with one, the title is added
        // after it.
        EXPECT_EQ(labels[0]->GetText(), "Share");
    }
}

// The share-to-other button hands the text, the URL and the preview image, each where
// present, to the system's sheet without the activities the dialog covers: over the
// screen on a phone, in a popover the view forgets once it is dismissed on a tablet.
TEST_F(SharingDialog, ShareToOtherOffersTheItemsToTheSystemSheet)
{
    bml::swigSocialInstance()->configure({bml::Social::Others, bml::Social::Facebook});
    SocialKit::SetSharingSheetAvailable("com.apple.UIKit.activity", true);
    UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
    // The application has to exist before the screen and to go after it, hence the inner block,
    // which ends the window and the views before Destroy().
    ASSERT_NE(UIKit::Application::Create(options, nullptr), nullptr);
    {
        ShownScreen screen;
        UIKit::ViewController& root = screen.root;
        UIKit::View& rootView = screen.rootView;
        UIKit::Window& window = screen.window;
        // Flattens the sheet's items into one line, so their kinds, contents and order are
        // compared together. An image has no text to show and appears as "[image]".
        const auto kinds = [](const UIKit::ActivityViewController& sheet)
        {
            std::string line;
            for (const UIKit::ActivityItem& item : sheet.GetActivityItems())
                line += (item.kind == UIKit::ActivityItem::Kind::kImage ? std::string("[image]") : item.text) + ";";
            return line;
        };
        // Compared as a list below, so the order counts as well as the members.
        const std::vector<std::string> excluded = {
            "com.apple.UIKit.activity.PostToFacebook", "com.apple.UIKit.activity.PostToTwitter",
            "com.apple.UIKit.activity.PostToWeibo",    "com.apple.UIKit.activity.Print",
            "com.apple.UIKit.activity.AssignToContact", "com.apple.UIKit.activity.SaveToCameraRoll"};

        // A phone, a request without a URL and a loaded preview: the text and the image.
        UIKit::ScreenPresenter::Default().traits.idiom = 0;
        // Used by both halves: the tablet half adds a URL to the same request, and the text
        // carries over.
        auto request = std::make_shared<bml::SocialSharingRequest>();
        request->text = "My best run";
        {
            bml::SharingView view(UIKit::MakeRect(0, 0, 480, 320), request);
            rootView.AddSubview(&view);
            // The length is given explicitly because the data contains zero bytes; built from the
            // literal alone, the string would end at the first of them.
            const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x30\0\0\0\x20\x08\x06\0\0\0", 29);
            view.imageView()->SetImage(UIKit::Image::FromData(png, 1.0F));
            ASSERT_NE(view.shareToOtherButton(), nullptr);
            // Calls the press handler directly, so what is tested is the view's reaction and not
            // the way a tap finds the button.
            view.onControlPressed(*view.shareToOtherButton());
            // On a phone the sheet is presented by the root controller, and no popover is created.
            EXPECT_EQ(view.popOver(), nullptr);
            auto* sheet = dynamic_cast<UIKit::ActivityViewController*>(root.GetPresentedViewController());
            ASSERT_NE(sheet, nullptr);
            EXPECT_EQ(kinds(*sheet), "My best run;[image];");
            EXPECT_EQ(sheet->GetExcludedActivityTypes(), excluded);
            // The sheet outlives the press; copying takes the text and closes it.
            ASSERT_TRUE(sheet->Perform(UIKit::kActivityTypeCopyToPasteboard));
            // Copying takes the text item and leaves out the image.
            EXPECT_EQ(UIKit::Pasteboard::General().GetString(), "My best run");
            EXPECT_EQ(root.GetPresentedViewController(), nullptr);
        }

        // A tablet and a URL: the text and the URL in a popover from the button.
        UIKit::ScreenPresenter::Default().traits.idiom = 1;
        request->url = "https://example.com/level/3";
        bml::SharingView view(UIKit::MakeRect(0, 0, 1024, 768), request);
        rootView.AddSubview(&view);
        view.onControlPressed(*view.shareToOtherButton());
        // The counterpart of the phone case: the sheet now lives inside the popover, and the root
        // controller presents nothing.
        EXPECT_EQ(root.GetPresentedViewController(), nullptr);
        UIKit::PopoverController* popover = view.popOver();
        ASSERT_NE(popover, nullptr);
        EXPECT_TRUE(popover->IsPopoverVisible());
        EXPECT_EQ(popover->GetAnchorView(), view.shareToOtherButton());
        // The rectangle is the button's bounds, in its own coordinates, because the anchor view is
        // the button itself.
        EXPECT_EQ(popover->GetAnchorRect(), view.shareToOtherButton()->GetBounds());
        EXPECT_EQ(popover->GetArrowDirections(), UIKit::kPopoverArrowDirectionAny);
        auto* sheet = dynamic_cast<UIKit::ActivityViewController*>(popover->GetContentViewController());
        ASSERT_NE(sheet, nullptr);
        // No image this time: this view's preview was never loaded, so only the text and the URL
        // are offered.
        EXPECT_EQ(kinds(*sheet), "My best run;https://example.com/level/3;");
        EXPECT_EQ(sheet->GetExcludedActivityTypes(), excluded);
        // Another popover's dismissal leaves it; its own is forgotten.
        auto other = std::make_shared<UIKit::PopoverController>(UIKit::ActivityViewController::Make({}));
        // The view is told of a dismissal it has nothing to do with. It must compare the popover
        // with its own before forgetting, or this would drop the one still open.
        view.popoverControllerDidDismissPopover(*other);
        EXPECT_EQ(view.popOver(), popover);
        popover->DismissByUser();
        EXPECT_EQ(view.popOver(), nullptr);
        window.SetRootViewController(nullptr);
    }
    UIKit::Application::Destroy();
}

// Share and close overhang the dialog's lower corners. A tap on the bare dialog picture or
// beside the dialog reaches the backdrop control, which only ends the text's editing; the
// controls on the picture keep their taps.
TEST_F(SharingDialog, BarePicturesPassTheirTapsToTheBackdropAndTheButtonsOverhangTheCorners)
{
    // Counts only the closing, since that is what a tap wrongly passed on would set off. Declared
    // before the view, it outlives the view that points to it.
    struct Closes : bml::SharingViewDelegate
    {
        void sharingViewDidClose(bml::SharingView&) override { ++closed; }
        void sharingViewStartSharing(bml::SharingView&) override {}
        void sharingViewDidShare(bml::SharingView&, const std::vector<bml::SocialServiceResponse>&) override {}
        int closed = 0;
    } delegate;
    bml::SharingView view(UIKit::MakeRect(0, 0, 960, 640), std::make_shared<bml::SocialSharingRequest>());
    view.setDelegate(&delegate);
    const UIKit::Rect dialog = view.textView()->GetSuperview()->GetFrame();
    // The centre of a view's frame, in its parent's coordinates.
    const auto centre = [](const UIKit::View* v)
    { return UIKit::Point{v->GetFrame().origin.x + v->GetFrame().size.width / 2, v->GetFrame().origin.y + v->GetFrame().size.height / 2}; };
    const UIKit::Size share = view.shareButton()->GetFrame().size;
    const UIKit::Point shareAt = centre(view.shareButton());
    // The centre lies a quarter of the button inside the corner, so a quarter sticks out: a button
    // 40 wide has its centre 10 inside the right edge and reaches 10 beyond it.
    EXPECT_EQ(shareAt.x, dialog.origin.x + dialog.size.width - share.width / 4);
    EXPECT_EQ(shareAt.y, dialog.origin.y + dialog.size.height - share.height / 4);
    const UIKit::Point closeAt = centre(view.cancelButton());
    // Close is placed by the share button's size, not its own, so both sit symmetrically and on
    // one height.
    EXPECT_EQ(closeAt.x, dialog.origin.x + share.width / 4);
    EXPECT_EQ(closeAt.y, shareAt.y);

    // This frame is relative to the dialog picture, so the picture's origin is added to get a
    // point in the view.
    const UIKit::Rect preview = view.imageView()->GetFrame();
    const UIKit::Point points[] = {
        {dialog.origin.x + 4, dialog.origin.y + dialog.size.height / 2},                        // bare picture
        {dialog.origin.x + preview.origin.x + 5, dialog.origin.y + preview.origin.y + 5},        // preview image
        {5, 5},                                                                                  // beside the dialog
    };
    for (const UIKit::Point& point : points)
    {
        // Editing starts afresh for each point, because the tap before has just ended it. Without
        // this the later rounds would pass without proving anything.
        ASSERT_TRUE(view.textView()->BeginEditing());
        EXPECT_EQ(UIKit::Tap(view, point), view.backgroundView()) << point.x << "," << point.y;
        EXPECT_FALSE(view.textView()->IsEditing());
    }
    const UIKit::Rect text = view.textView()->GetFrame();
    // A hit test without a tap: the passing on applies to the bare picture only, and the text view
    // keeps what falls on it.
    EXPECT_EQ(view.HitTest(UIKit::Point{dialog.origin.x + text.origin.x + 5, dialog.origin.y + text.origin.y + 5}),
              view.textView());
    EXPECT_EQ(delegate.closed, 0) << "the dialog stays open";
    // Also shows that the part of the button around its centre is reachable although the button
    // overhangs the picture.
    EXPECT_EQ(UIKit::Tap(view, closeAt), view.cancelButton());
    EXPECT_EQ(delegate.closed, 1);
}

// The buttons follow the services' login state: icon, selection and the Share button change
// together. What a press does depends on the accounts: an alert, a sheet to pick from, a login, or
// a logout.
TEST_F(SharingDialog, ServiceRowMirrorsTheLoginsAndPromptsForAccounts)
{
    bml::swigSocialInstance()->configure({bml::Social::Facebook, bml::Social::Twitter});
    // Logged out before the dialog is opened, since the row and the Share button take their first
    // state from the services at that point.
    fakes["Facebook"]->loggedIn = false;
    fakes["Twitter"]->loggedIn = false;
    bml::Social::SharingRequest request;
    request.title = "my level";
    auto handle = open(request);
    bml::SharingView& view = Dialog();
    EXPECT_EQ(DialogLabels(view).front()->GetText(), "Share my level");
    const auto& buttons = view.serviceSelectionView()->serviceButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->GetFrame().origin.x, 0.0F);
    // 57 is a button of 37 points plus the gap of 20.
    EXPECT_EQ(buttons[1]->GetFrame().origin.x, 57.0F);
    // The icon sits on the icon view, a square at the button's left edge.
    ASSERT_NE(buttons[1]->serviceIcon(), nullptr);
    EXPECT_EQ(buttons[1]->serviceIcon()->GetSuperview(), buttons[1].get());
    EXPECT_EQ(buttons[1]->serviceIcon()->GetFrame(), UIKit::MakeRect(0, 0, 37, 37));
    // The logged-out icon is the service's image name with "_disabled" added; after the login
    // below the plain name is used.
    EXPECT_EQ(buttons[1]->serviceIcon()->GetImageName(), "quillondata/images/socialnetwork/twitter_disabled");
    // The button object exists throughout; being hidden means that it has no parent view.
    EXPECT_EQ(view.shareButton()->GetSuperview(), nullptr) << "no service logged in, no Share button";

    // No account at all: the alert names the service.
    fakes["Facebook"]->accountAvailable = false;
    buttons[0]->SendTap();
    ASSERT_EQ(alerts->GetShown().size(), 1u);
    EXPECT_EQ(alerts->GetShown()[0].title, "No Facebook Account");
    // The text is built from the service's name, so the same alert serves each service.
    EXPECT_EQ(alerts->GetShown()[0].message, "Please sign in to your Facebook account. Go to Settings >> Facebook");

    // Several accounts: the sheet, and the second account button picks element 1.
    fakes["Twitter"]->multipleAccounts = true;
    fakes["Twitter"]->accounts = {"@one", "@two", "@three"};
    buttons[1]->SendTap();
    ASSERT_FALSE(alerts->GetWaiting().empty());
    // Kept as a shared pointer, so that the alert is still there to be examined and dismissed
    // whatever the presenter does with its own list.
    const std::shared_ptr<UIKit::AlertView> sheet = alerts->GetWaiting().back();
    EXPECT_EQ(sheet->GetTitle(), "Select an Account");
    // Cancel takes index 0 on a phone, which moves each account up by one: element i of the
    // accounts is button i + 1.
    EXPECT_EQ(sheet->GetButtonTitles(), (std::vector<std::string>{"Cancel", "@one", "@two", "@three"}));
    EXPECT_EQ(sheet->GetCancelButtonIndex(), 0);
    {
        LogRecords log;
        // Button 2 minus the cancel button is element 1, "@two". Taking the index as it stands
        // would pick "@three".
        sheet->DismissWithClickedButtonIndex(2); // the user picks the second account
        EXPECT_TRUE(log.contains("selected account: @two for Twitter"));
        EXPECT_TRUE(log.contains("updateButtonforService: Twitter logged in"));
    }
    EXPECT_EQ(fakes["Twitter"]->preferred.value_or(""), "@two");
    // Logins from the row ask the service to leave out the birthday permission, which a login
    // without the parameter would request from Facebook.
    EXPECT_EQ(fakes["Twitter"]->loginParameters.at("permission_request_birthday"), "false");
    EXPECT_TRUE(buttons[1]->IsSelected());
    EXPECT_EQ(buttons[1]->serviceIcon()->GetImageName(), "quillondata/images/socialnetwork/twitter");
    // The Share button is attached as soon as one service is logged in; Facebook is still logged
    // out here.
    EXPECT_EQ(view.shareButton()->GetSuperview(), view.sharingContentView()) << "a login shows Share";

    // Pressing a logged-in service logs it out and Share goes again.
    buttons[1]->SendTap();
    EXPECT_FALSE(buttons[1]->IsSelected());
    EXPECT_EQ(view.shareButton()->GetSuperview(), nullptr);

    // Access refused; then granted with no account offers only Cancel.
    fakes["Twitter"]->accessGranted = false;
    buttons[1]->SendTap();
    // The refusal has its own message, so the user can tell a forbidden service from one without
    // an account.
    EXPECT_EQ(alerts->GetShown().back().message, "Please allow this app to use Twitter. Go to Settings >> Twitter");
    fakes["Twitter"]->accessGranted = true;
    fakes["Twitter"]->accounts.clear();
    buttons[1]->SendTap();
    EXPECT_EQ(alerts->GetShown().back().title, "Select an Account");
    // Access is granted but the list is empty, so the sheet comes up with nothing to pick.
    EXPECT_EQ(alerts->GetShown().back().buttons, std::vector<std::string>{"Cancel"});
}

// Uses the row on its own, without a dialog around it, so these checks rest only on the services
// and on the alerts the row raises.
TEST_F(SharingDialog, ServiceRowTakesOneAccountAtOnceAndOffersTabletsNoCancel)
{
    bml::swigSocialInstance()->configure({bml::Social::Twitter});
    // A reference to the fake that the manager owns; it records the logins, the preferred account
    // and the login parameters.
    FakeService& twitter = *fakes["Twitter"];
    twitter.loggedIn = false;
    bml::SocialServiceSelectionView row(UIKit::MakeRect(0, 0, 300, 37));
    const auto& buttons = row.serviceButtons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->GetFrame(), UIKit::MakeRect(0, 0, 37, 37)) << "without Facebook, Twitter comes first";

    // A service of one account logs in at once, without asking for the accounts.
    twitter.accounts = {"@never"};
    // The account list is filled but must not be consulted, because the service does not claim
    // several accounts. Had "@never" been taken, it would show up as the preferred account.
    buttons[0]->SendTap();
    EXPECT_TRUE(alerts->GetWaiting().empty());
    EXPECT_FALSE(twitter.preferred.has_value());
    EXPECT_EQ(twitter.logins, 1);
    EXPECT_EQ(twitter.loginParameters.at("permission_request_birthday"), "false");
    // Pressing the button again logs out, which puts the service back to the start for the next
    // step; the same happens after the single account.
    buttons[0]->SendTap();
    EXPECT_FALSE(buttons[0]->IsSelected());

    // A single account is taken without a sheet.
    twitter.multipleAccounts = true;
    twitter.accounts = {"@solo"};
    // One account leaves nothing to choose, so it becomes the preferred one directly and the login
    // follows.
    buttons[0]->SendTap();
    EXPECT_TRUE(alerts->GetWaiting().empty());
    EXPECT_EQ(twitter.preferred.value_or(""), "@solo");
    EXPECT_EQ(twitter.logins, 2);
    EXPECT_TRUE(buttons[0]->IsSelected());
    buttons[0]->SendTap();
    EXPECT_FALSE(buttons[0]->IsSelected());

    // Cancel on a phone's sheet logs nothing in and clears the pending service.
    twitter.preferred.reset();
    // The preferred account left by the previous step was cleared first, so a value found after
    // the cancel could only come from this sheet.
    twitter.accounts = {"@one", "@two"};
    buttons[0]->SendTap();
    ASSERT_FALSE(alerts->GetWaiting().empty());
    // Index 0 is Cancel on a phone. The login count stays at 2, and no service remains pending.
    alerts->GetWaiting().back()->DismissWithClickedButtonIndex(0);
    EXPECT_FALSE(row.selectedServiceName().has_value());
    EXPECT_FALSE(twitter.preferred.has_value());
    EXPECT_EQ(twitter.logins, 2);
    EXPECT_FALSE(buttons[0]->IsSelected());

    // On a tablet the sheet has no cancel button, so its first button is the first account.
    UIKit::ScreenPresenter::Default().traits.idiom = 1;
    twitter.accounts = {"@one", "@two"};
    // The row was built while the device counted as a phone. The idiom is looked up when the sheet
    // is made, so changing it now is enough.
    buttons[0]->SendTap();
    ASSERT_FALSE(alerts->GetWaiting().empty());
    const std::shared_ptr<UIKit::AlertView> sheet = alerts->GetWaiting().back();
    EXPECT_EQ(sheet->GetButtonTitles(), (std::vector<std::string>{"@one", "@two"}));
    // While the sheet waits, the row remembers which service it was opened for; the answer itself
    // is only an index.
    EXPECT_EQ(row.selectedServiceName().value_or(""), "Twitter");
    // The same index 0 that canceled on the phone now means the first account, so the row has to
    // allow for the cancel button only when there is one.
    sheet->DismissWithClickedButtonIndex(0);
    EXPECT_FALSE(row.selectedServiceName().has_value());
    EXPECT_EQ(twitter.preferred.value_or(""), "@one");
    EXPECT_EQ(twitter.logins, 3);
}

// The row takes Facebook, Twitter and Weibo in that order, whatever order they were configured
// in: square buttons as high as the row, 20 points apart on a phone.
TEST_F(SharingDialog, ServiceRowPutsFacebookTwitterAndWeiboInThatOrder)
{
    // A Weibo service is registered for this case only. The manager asks the class for its name
    // and lets it create the object.
    bml::SocialServiceClass weibo;
    weibo.serviceName = [] { return std::string("Weibo"); };
    weibo.create = [this]() -> std::unique_ptr<bml::BaseSocialService>
    {
        auto service = std::make_unique<FakeService>("Weibo");
        // The manager owns the service; the map keeps a plain pointer for the test to reach it.
        fakes["Weibo"] = service.get();
        return service;
    };
    bml::SocialServiceManager::registerServiceClass("SinaWeiboService", weibo);
    // Configured in exactly the reverse order, so a row that simply followed the configuration
    // would fail.
    bml::swigSocialInstance()->configure({bml::Social::Weibo, bml::Social::Twitter, bml::Social::Facebook});
    {
        bml::SocialServiceSelectionView row(UIKit::MakeRect(0, 0, 300, 37));
        const auto& buttons = row.serviceButtons();
        // Each place is the one before plus 37 for the button and 20 for the gap: 0, 57, 114.
        const std::pair<const char*, float> expected[] = {{"Facebook", 0.0F}, {"Twitter", 57.0F}, {"Weibo", 114.0F}};
        ASSERT_EQ(buttons.size(), std::size(expected));
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            EXPECT_EQ(buttons[i]->serviceName(), expected[i].first);
            EXPECT_EQ(buttons[i]->GetFrame(), UIKit::MakeRect(expected[i].second, 0, 37, 37)) << expected[i].first;
            EXPECT_EQ(buttons[i]->GetSuperview(), &row);
        }
    }
    // The registration outlives the case while its create function captures the fixture, so it is
    // replaced with an empty class before the fixture goes.
    bml::SocialServiceManager::registerServiceClass("SinaWeiboService", {});
}

// Closing, by the user or by the Cancel button, yields one result line. Deleting the handle is
// different: it takes the dialog away and reports nothing.
TEST_F(SharingDialog, ClosingReportsEveryServiceCanceled)
{
    {
        auto handle = open();
        UIKit::ScreenPresenter::Default().RunPending(); // no responder: closed as a user would
        // No services are configured yet, so the line has no entries, but the owner is still told
        // that the dialog has ended.
        EXPECT_EQ(events, std::vector<std::string>{"result"});
    }
    events.clear();
    // Twitter first on purpose: the result follows the configured order, unlike the row, which
    // puts Facebook first.
    bml::swigSocialInstance()->configure({bml::Social::Twitter, bml::Social::Facebook});
    auto handle = open();
    EXPECT_EQ(Dialog().GetFrame(), UIKit::MakeRect(0, 0, 480, 320)) << "device pixels over the screen's scale";
    Dialog().cancelButton()->SendTap();
    // 0 is the canceled result, given for each configured service even though nothing was sent to
    // any.
    EXPECT_EQ(events, std::vector<std::string>{"result Twitter:0 Facebook:0"});

    // Deleted while shown: the dialog goes and nothing is reported, then or later.
    events.clear();
    auto shown = open();
    // Only the new dialog is up: the canceled one has left the screen although its handle still
    // exists.
    ASSERT_EQ(OnScreen<bml::SharingView>().size(), 1u);
    LogRecords logged;
    lang::log::addListener(&logged);
    shown.reset();
    lang::log::removeListener(&logged);
    EXPECT_TRUE(logged.contains("SharingViewController - dealloc"));
    EXPECT_TRUE(OnScreen<bml::SharingView>().empty());
    // Runs what the presenter still had queued. A close left over from the deleted dialog would be
    // delivered here and show up in events.
    UIKit::ScreenPresenter::Default().RunPending();
    EXPECT_TRUE(events.empty());
}

// Follows three shares: one that succeeds apart from a duplicate, one that fails and whose handle
// is deleted from its own callback, and one whose handle is deleted before the answers arrive.
TEST_F(SharingDialog, ShareReportsPerServiceAndNamesTheFailuresInTheBanner)
{
    // A main loop, so that the banners stay up for their time.
    UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
    UIKit::Application* app = UIKit::Application::Create(options, nullptr);
    ASSERT_NE(app, nullptr);
    // Runs the main loop's frames for that many seconds, which is what moves the slides and the
    // banners' timers on.
    auto play = [app](double seconds) { RunMainLoopFrames(app, seconds); };
    // A responder that does nothing keeps the presenter from closing the dialog by itself, as it
    // does in the closing case where none is set.
    UIKit::ScreenPresenter::Default().SetResponder([](const UIKit::PresentedScreen&) {}); // the user waits
    bml::swigSocialInstance()->configure({bml::Social::Facebook, bml::Social::Twitter});
    bml::Social::SharingRequest request;
    request.text = "typed before";
    auto handle = open(request);
    bml::SharingView& view = Dialog();
    view.textView()->Type("edited");
    view.shareButton()->SendTap();
    // Covers the 0.3 s the panel takes to slide out; the services are asked and "start" is
    // reported only after that.
    play(0.35);
    EXPECT_EQ(events, std::vector<std::string>{"start"});
    // The indicator is on from the start of the share until the last service has answered; it is
    // checked again after the result.
    EXPECT_TRUE(UIKit::ScreenPresenter::Default().IsNetworkActivityIndicatorVisible());
    // What stands in the text view when Share is pressed replaces the text the request came with.
    EXPECT_EQ(view.sharingRequest()->text.value_or(""), "edited");
    auto posted = std::make_shared<bml::SocialSharingResult>();
    posted->sharedPostId = "1234567890123456789";
    fakes["Facebook"]->answer(posted);
    // The second of two answers completes the share. The results are collected and told in one
    // call, after each service has answered.
    fakes["Twitter"]->answer(nullptr, bml::socialError("Twitter", bml::socialerrors::kDuplicatePost));
    // The duplicate is reported to the owner as an error, 2, although the banner treats it as no
    // failure; the two judge it separately.
    EXPECT_EQ(events.back(), "result Facebook:1#1234567890123456789 Twitter:2");
    auto banners = OnScreen<bml::SharingBannerView>();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(TextOf(*banners[0]), "Sharing was successful!") << "a duplicate alone is no failure";
    EXPECT_EQ(banners[0]->GetFrame().size.width, 480.0F) << "as wide as the dialog";
    EXPECT_FALSE(UIKit::ScreenPresenter::Default().IsNetworkActivityIndicatorVisible());
    // The confirmation lasts 2.5 s in all: half a second in, 1.5 s shown, half a second out.
    play(2.6);
    EXPECT_TRUE(OnScreen<bml::SharingBannerView>().empty());

    // Deleting the handle inside the result callback ends the dialog cleanly.
    auto second = open(request);
    // Replaces the callbacks set by open(). The handle is destroyed while the dialog is still
    // inside the call, so after the callback the dialog must not touch what the handle owned, yet
    // must still show its banner.
    second->setCallbacks({}, [&](const std::vector<bml::Social::SharingResponse>&) { second.reset(); });
    Dialog().shareButton()->SendTap();
    play(0.35);
    // Unlike the duplicate above, this error counts as a failure, so both services are named in
    // the banner.
    fakes["Facebook"]->answer(nullptr, bml::socialError("Facebook", 2005));
    fakes["Twitter"]->answer(nullptr, bml::socialError("Twitter", 2005));
    // The callback is the only place that resets the handle, so this also proves that it was
    // called.
    EXPECT_EQ(second, nullptr);
    banners = OnScreen<bml::SharingBannerView>();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(TextOf(*banners[0]),
              "Sorry, there was an error while sharing the video to Facebook and Twitter. Please try again!");
    EXPECT_EQ(banners[0]->GetBackgroundColor(), UIKit::Color::FromRGB255(188, 0, 0));
    // Two lines at 12 points: twice the line height, plus 30 less the font size.
    const UIKit::Size text = UIKit::MeasureText(TextOf(*banners[0]), 12.0F, 480.0F, 1000.0F);
    EXPECT_EQ(banners[0]->GetFrame().size.height, text.height + 18.0F);
    // Shown for 4 s between its half-second fades.
    play(4.4);
    EXPECT_EQ(OnScreen<bml::SharingBannerView>().size(), 1u);
    // 4.4 s falls just short of the full 5 s and the banner is still up; 5.1 s is past it.
    play(0.7);
    EXPECT_TRUE(OnScreen<bml::SharingBannerView>().empty());

    // Deleting it while the share is in flight drops the answer.
    auto third = open(request);
    Dialog().shareButton()->SendTap();
    play(0.35);
    third.reset();
    // Taken after the deletion, so any later entry could only come from the two answers that
    // follow.
    const size_t heard = events.size();
    fakes["Facebook"]->answer();
    fakes["Twitter"]->answer();
    EXPECT_EQ(events.size(), heard);
    UIKit::Application::Destroy();
}

// Steps through the animations in time: the panel's slide in and out, the banner's fades, and then
// where the banner sits under each combination of status bar and layout.
TEST_F(SharingDialog, ThePanelSlidesAndTheBannerFadesOnTheMainLoop)
{
    UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
    UIKit::Application* app = UIKit::Application::Create(options, nullptr);
    ASSERT_NE(app, nullptr);
    auto play = [app](double seconds)
    {
        RunMainLoopFrames(app, seconds);
    };
    bml::swigSocialInstance()->configure({bml::Social::Facebook});
    UIKit::ScreenPresenter::Default().SetResponder([](const UIKit::PresentedScreen&) {}); // the user waits
    {
        auto handle = open();
        bml::SharingView& view = Dialog();
        // Rising from just below the dialog while the backdrop darkens, in place after 0.3 s.
        EXPECT_EQ(view.sharingContentView()->GetFrame().origin.y, view.GetFrame().size.height);
        // No frame has run yet, so this is the state the animation starts from.
        EXPECT_EQ(view.dimView()->GetBackgroundColor(), UIKit::Color::Clear());
        // Half of the 0.3 s slide. The checks only ask for something between start and end, so
        // they do not depend on the exact curve.
        play(0.15);
        const float midway = view.sharingContentView()->GetFrame().origin.y;
        const float midAlpha = view.dimView()->GetBackgroundColor().a;
        play(0.2);
        const float placed = view.sharingContentView()->GetFrame().origin.y;
        const float dimAlpha = view.dimView()->GetBackgroundColor().a;
        // Smaller y is higher up, so a rising panel goes from the view's height through midway
        // down to its final value.
        EXPECT_LT(placed, midway);
        EXPECT_LT(midway, view.GetFrame().size.height);
        EXPECT_GT(midAlpha, 0.0F);
        EXPECT_LT(midAlpha, dimAlpha);
        play(0.1);
        // Another 0.1 s changes nothing: the panel has stopped and does not overshoot.
        EXPECT_EQ(view.sharingContentView()->GetFrame().origin.y, placed);

        // Share: the start is told when the panel has slid out.
        view.shareButton()->SendTap();
        // Pressing Share only starts the slide; the owner hears of it once the panel is out of
        // sight.
        EXPECT_TRUE(events.empty());
        play(0.35);
        EXPECT_EQ(events, std::vector<std::string>{"start"});
        EXPECT_EQ(view.sharingContentView()->GetFrame().origin.y, view.GetFrame().size.height);
        EXPECT_EQ(view.dimView()->GetBackgroundColor(), UIKit::Color::Clear());
        // The handle goes at the end of this block, right after the answer. The banner checked
        // next must therefore live on without the dialog that raised it.
        fakes["Facebook"]->answer(std::make_shared<bml::SocialSharingResult>());
    }
    // The confirmation fades in over 0.5 s, stays 1.5 s, fades out over 0.5 s and goes.
    ASSERT_EQ(OnScreen<bml::SharingBannerView>().size(), 1u);
    // Valid only while the banner is shown. The last check through it comes before the final 0.3
    // s, which remove the view.
    const bml::SharingBannerView& banner = *OnScreen<bml::SharingBannerView>()[0];
    EXPECT_EQ(TextOf(banner), "Sharing was successful!");
    EXPECT_EQ(banner.GetBackgroundColor(), UIKit::Color::FromRGB255(54, 105, 29));
    EXPECT_EQ(banner.GetFrame().origin.y, 0.0F) << "the status bar is hidden";
    EXPECT_EQ(banner.GetAlpha(), 0.0F);
    play(0.25);
    EXPECT_GT(banner.GetAlpha(), 0.0F);
    // Halfway through the fade a steady rise would have reached 0.5, so a lower value shows the
    // slow start.
    EXPECT_LT(banner.GetAlpha(), 0.5F) << "eased in";
    // Brings the total to 2.0 s, the end of the time at full strength that began at 0.5 s.
    play(0.3 + 1.45);
    EXPECT_EQ(banner.GetAlpha(), 1.0F);
    // 2.3 s lies within the fade out, which runs from 2.0 to 2.5 s; the next step passes its end.
    play(0.3);
    EXPECT_LT(banner.GetAlpha(), 1.0F);
    play(0.3);
    EXPECT_TRUE(OnScreen<bml::SharingBannerView>().empty());

    // Shows a banner on the view given and answers where it sits; it is gone again after.
    auto bannerTop = [&play](const UIKit::View& on)
    {
        // A banner shown for one second lasts 2.0 s with its two fades, which the 2.2 s below
        // cover. That leaves the view empty for the next call.
        bml::SharingBannerView::showWithWidth(480.0F, "x", UIKit::Color::White(), 1.0F);
        // The newest child is the last one. An empty view gives null and then -1, a place no
        // banner takes.
        const auto* banner = on.GetSubviews().empty()
                                 ? nullptr
                                 : dynamic_cast<const bml::SharingBannerView*>(on.GetSubviews().back());
        EXPECT_NE(banner, nullptr);
        const float y = banner != nullptr ? banner->GetFrame().origin.y : -1.0F;
        play(2.2);
        EXPECT_TRUE(on.GetSubviews().empty());
        return y;
    };
    // Without a window the presenter's own root takes it, which does not reach under the bar.
    app->SetStatusBarHidden(false);
    EXPECT_EQ(bannerTop(UIKit::ScreenPresenter::Default().RootView()), 0.0F);
    {
        // Under a visible status bar that the top view controller's full-screen layout
        // reaches under, the banner sits below it; with only one of the two, at the top edge.
        ShownScreen game;
        // 20 is the height of the status bar. The offset needs both conditions, so all four
        // combinations are listed.
        for (const auto& [bar, fullScreen, y] : {std::tuple{true, true, 20.0F}, std::tuple{true, false, 0.0F},
                                                 std::tuple{false, true, 0.0F}, std::tuple{false, false, 0.0F}})
        {
            app->SetStatusBarHidden(!bar);
            game.root.SetWantsFullScreenLayout(fullScreen);
            EXPECT_EQ(bannerTop(game.rootView), y) << "status bar " << bar << ", full screen " << fullScreen;
        }
        // Over a presented controller its own layout counts, not the root's.
        app->SetStatusBarHidden(false);
        // Declared after the game's screen and therefore destroyed before it, which is why the
        // controller has to be dismissed before this block ends.
        UIKit::View shownView{game.window.GetBounds()};
        UIKit::ViewController shown;
        shown.SetView(&shownView);
        game.root.PresentViewController(&shown, false);
        for (const bool rootFullScreen : {true, false})
        {
            game.root.SetWantsFullScreenLayout(rootFullScreen);
            // The two controllers always have opposite settings, so reading the wrong one gives
            // the other number: with the root full screen the banner must be at 0, otherwise at
            // 20.
            shown.SetWantsFullScreenLayout(!rootFullScreen);
            EXPECT_EQ(bannerTop(shownView), rootFullScreen ? 0.0F : 20.0F) << "root full screen " << rootFullScreen;
        }
        game.root.DismissViewController(false);
    }
    UIKit::Application::Destroy();
}

// Commas join the names except the last, which follows "and"; the sentence around them stays the
// same.
TEST_F(SharingDialog, TheErrorBannerJoinsTheNamesAsASentence)
{
    UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
    UIKit::Application* app = UIKit::Application::Create(options, nullptr);
    ASSERT_NE(app, nullptr);
    // The controller is used directly, without showing its dialog, since only its banner is of
    // interest.
    bml::SharingViewController controller(0, 0, 480, 320, {});
    // No names, no banner.
    controller.showErrorView({});
    EXPECT_TRUE(OnScreen<bml::SharingBannerView>().empty());
    const std::vector<std::string> lists[] = {{"A"}, {"A", "B"}, {"A", "B", "C"}, {"A", "B", "C", "D"}};
    const char* joined[] = {"A", "A and B", "A, B and C", "A, B, C and D"};
    // No frames run between the rounds, so earlier banners are still there: round i ends with i +
    // 1 of them, and the last one is the newest.
    for (size_t i = 0; i < std::size(lists); ++i)
    {
        controller.showErrorView(lists[i]);
        const auto banners = OnScreen<bml::SharingBannerView>();
        ASSERT_EQ(banners.size(), i + 1);
        EXPECT_EQ(TextOf(*banners.back()), std::string("Sorry, there was an error while sharing the video to ") +
                                               joined[i] + ". Please try again!");
    }
    // No loop time passed while they were shown, so all four started together, and one wait beyond
    // the 5 s of an error banner clears them all.
    RunMainLoopFrames(app, 5.2);
    EXPECT_TRUE(OnScreen<bml::SharingBannerView>().empty());
    UIKit::Application::Destroy();
}

// A failure of a service the manager does not know is reported but not named in the banner.
TEST_F(SharingDialog, AFailedServiceTheManagerDoesNotKnowIsLeftOutOfTheBanner)
{
    // Notes each response as "name:result", after the controller has translated the service's name
    // into the facade's number.
    struct Recorder : bml::SharingViewControllerDelegate
    {
        void sharingViewDidClose() override {}
        void sharingViewStartSharing() override {}
        void sharingViewDidShare(const std::vector<bml::Social::SharingResponse>& responses) override
        {
            for (const auto& r : responses)
                heard.push_back(bml::Social::serviceToString(r.service) + ":" + std::to_string(r.result));
        }
        std::vector<std::string> heard;
    } recorder;
    UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
    ASSERT_NE(UIKit::Application::Create(options, nullptr), nullptr);
    bml::swigSocialInstance()->configure({bml::Social::Facebook});
    bml::SharingViewController controller(0, 0, 480, 320, {});
    // The recorder is declared before the controller, so it is still there for as long as the
    // controller may call it.
    controller.setDelegate(&recorder);
    // Two failures alike except for the service: only Facebook was configured, so the manager has
    // no Weibo service to look up.
    std::vector<bml::SocialServiceResponse> responses(2);
    responses[0].serviceName = "Facebook";
    responses[0].error = bml::socialError("Facebook", bml::socialerrors::kPublishFailed);
    responses[1].serviceName = "Weibo";
    responses[1].error = bml::socialError("Weibo", bml::socialerrors::kPublishFailed);
    // Called as the dialog view would call it, which allows a response for a service that no share
    // could have gone to.
    controller.sharingViewDidShare(responses);
    const auto banners = OnScreen<bml::SharingBannerView>();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(TextOf(*banners[0]), "Sorry, there was an error while sharing the video to Facebook. Please try again!");
    // The owner gets both failures; leaving out the unknown service concerns only the banner's
    // wording.
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"Facebook:2", "Weibo:2"}));
    UIKit::Application::Destroy();
}

// Views of the services open over whatever is shown last: the key window's root, or the
// controller it presents, or the one that one presents in turn.
TEST(SocialServiceUtils, TheTopControllerIsTheLastOneThePresentedChainShows)
{
    UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
    ASSERT_NE(UIKit::Application::Create(options, nullptr), nullptr);
    // An application without a key window has no controller to offer, so callers must be ready for
    // null.
    EXPECT_EQ(bml::SocialServiceUtils::topViewController(), nullptr);
    {
        // Declared before the controllers and so destroyed after them. The window has to let go of
        // its root before this block ends.
        UIKit::Window window;
        UIKit::View rootView(window.GetBounds());
        UIKit::View firstView;
        UIKit::View secondView;
        UIKit::ViewController root;
        UIKit::ViewController first;
        UIKit::ViewController second;
        root.SetView(&rootView);
        first.SetView(&firstView);
        second.SetView(&secondView);
        window.SetRootViewController(&root);
        window.MakeKeyAndVisible();
        EXPECT_EQ(bml::SocialServiceUtils::topViewController(), &root);
        root.PresentViewController(&first, false);
        // Presented from the first controller and not from the root, so the lookup has to follow
        // the chain for two steps.
        first.PresentViewController(&second, false);
        EXPECT_EQ(bml::SocialServiceUtils::topViewController(), &second);
        // Dismissing on a controller takes away what it presents: this removes the second and
        // leaves the first in place.
        first.DismissViewController(false);
        EXPECT_EQ(bml::SocialServiceUtils::topViewController(), &first);
        root.DismissViewController(false);
        window.SetRootViewController(nullptr);
    }
    UIKit::Application::Destroy();
}


// Over a running game the dialog and its banner come up on the view of the controller shown
// last: the window's root controller, or the one it presents.
TEST_F(SharingDialog, TheDialogAndItsBannerJoinTheTopViewControllersView)
{
    UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
    UIKit::Application* app = UIKit::Application::Create(options, nullptr);
    ASSERT_NE(app, nullptr);
    UIKit::ScreenPresenter::Default().SetResponder([](const UIKit::PresentedScreen&) {}); // the user waits
    bml::swigSocialInstance()->configure({bml::Social::Facebook});
    {
        ShownScreen game;
        {
            auto handle = open();
            // OnScreen() searches the presenter's root view. That it finds the dialog there, with
            // the game's root view as parent, shows that the presenter uses the game's view when a
            // window is up.
            const auto dialogs = OnScreen<bml::SharingView>();
            ASSERT_EQ(dialogs.size(), 1u);
            EXPECT_EQ(dialogs[0]->GetSuperview(), &game.rootView);
            handle.reset();
            EXPECT_TRUE(game.rootView.GetSubviews().empty()) << "deleting the handle takes the dialog away";
        }
        // A second view with a controller of its own, presented over the game; from here on the
        // dialog has to join this view instead.
        UIKit::View shownView{game.window.GetBounds()};
        UIKit::ViewController shown;
        shown.SetView(&shownView);
        game.root.PresentViewController(&shown, false);
        ASSERT_EQ(bml::SocialServiceUtils::topViewController(), &shown);
        auto handle = open();
        // Looked up on the presented view itself, so the parent is proved by where the dialog is
        // found.
        ASSERT_EQ(shownView.GetSubviews().size(), 1u);
        auto* dialog = dynamic_cast<bml::SharingView*>(shownView.GetSubviews()[0]);
        ASSERT_NE(dialog, nullptr);
        dialog->shareButton()->SendTap();
        // Lets the panel slide out, because the service gets its request only then and could not
        // be answered before.
        RunMainLoopFrames(app, 0.35);
        fakes["Facebook"]->answer(std::make_shared<bml::SocialSharingResult>());
        // Still one child, but another one: the dialog has gone and the banner has taken its place
        // on the same view.
        ASSERT_EQ(shownView.GetSubviews().size(), 1u);
        EXPECT_NE(dynamic_cast<bml::SharingBannerView*>(shownView.GetSubviews()[0]), nullptr);
        // Past the confirmation's 2.5 s, so the presented view is left as it was before the share.
        RunMainLoopFrames(app, 2.6);
        EXPECT_TRUE(shownView.GetSubviews().empty());
    }
    UIKit::Application::Destroy();
}

} // namespace
