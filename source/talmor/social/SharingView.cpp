/*
 * Lays out the sharing dialog and carries its presses to the delegate, the service manager or the
 * system's activity sheet. The constructor stacks a dim layer, a background control and a content
 * view with the dialog, and each part is placed from the frame of the one before it. Buttons and
 * background report to onControlPressed, which tells them apart by address. The share button is
 * attached while a service is selected, which log-in and log-out notifications re-check. The
 * preview picture loads on its own through SocialImageView. Widgets belong to members, and the
 * view tree is handed bare pointers.
 */
#include "source/talmor/social/SharingView.h"

#include "Basalt/source/lang/Log.h"
#include "platform/social/Accounts.h"
#include "platform/uikit/ActivityView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/NamedImages.h"
#include "platform/uikit/NotificationCenter.h"
#include "source/talmor/social/SharingViewLayout.h"
#include "source/talmor/social/SocialServiceManager.h"
#include "source/talmor/social/SocialServiceUtils.h"


namespace bml
{

namespace
{
std::string sharingImage(const char* name)
{
    return SocialServiceUtils::getImagePath(name);
}

constexpr const char* kSharingFont = SharingViewLayout::kTextFont;
constexpr const char* kSharingActivitySheet = "com.apple.UIKit.activity";
// The sheet's activities the dialog's own service row already covers, or that do not fit.
const char* const kSharingExcludedActivities[] = {
    UIKit::kActivityTypePostToFacebook, UIKit::kActivityTypePostToTwitter,     UIKit::kActivityTypePostToWeibo,
    UIKit::kActivityTypePrint,          UIKit::kActivityTypeAssignToContact, UIKit::kActivityTypeSaveToCameraRoll,
};
} // namespace

// Layout reads these sizes through ImageSizeNamed, so they must be registered before the content
// is built; the constructor does this first. A further dialog just registers the same values
// again.
void registerSharingImages()
{
    const std::pair<const char*, UIKit::Size> sizes[] = {
        {"dialog_bg", {440, 260}},
        {"pencil", {16, 16}},
        {"share_other", {24, 24}},
        {"share_other_onpress", {24, 24}},
        {"check_normal_state", {60, 60}},
        {"check_press_state", {60, 60}},
        {"close_normal_state", {60, 60}},
        {"close_press_state", {60, 60}},
        {"facebook", {37, 37}},
        {"facebook_disabled", {37, 37}},
        {"twitter", {37, 37}},
        {"twitter_disabled", {37, 37}},
    };
    for (const auto& [name, size] : sizes)
        UIKit::RegisterImageSize(sharingImage(name), size);
}

SocialImageView::SocialImageView(UIKit::Rect frame)
{
    SetFrame(frame);
    // The border frames the empty preview; it drops to zero when a picture has loaded and stays
    // when loading fails.
    SetBorder({UIKit::Color::White(), 2.0F, 0.0F});
}

SocialImageView::~SocialImageView()
{
    // The connection was started with this object as its delegate, so it is cancelled before the
    // object goes.
    if (m_Connection)
        m_Connection->Cancel();
    cleanupImageData();
}

void SocialImageView::setImageURL(const std::string& url)
{
    // The earlier load is stopped first, or its bytes could be appended to the new picture's data.
    // The picture already shown stays until the new load finishes.
    if (m_Connection)
        m_Connection->Cancel();
    m_Connection.reset();
    UIKit::Application* application = UIKit::Application::Shared();
    // The connection needs the application's main run loop; without an application nothing is
    // loaded and m_Connection stays empty.
    if (application == nullptr)
        return;
    // An engaged but empty string marks a load in progress. It must be set before Start, since
    // connectionDidReceiveData drops bytes while the optional is empty.
    m_ImageData = std::string();
    Foundation::URLRequest request;
    request.url = url;
    request.cachePolicy = 2; // cached data when there is some, else load
    request.timeoutSeconds = 10.0;
    m_Connection = Foundation::URLConnection::Start(request, *this, application->GetMainRunLoop());
}

void SocialImageView::ConnectionDidReceiveData(Foundation::URLConnection&, const uint8_t* data, size_t size)
{
    // The length is passed explicitly because picture data may contain zero bytes, at which a C
    // string would end.
    connectionDidReceiveData(std::string(reinterpret_cast<const char*>(data), size));
}

void SocialImageView::ConnectionDidFinishLoading(Foundation::URLConnection&)
{
    connectionDidFinishLoading();
}

void SocialImageView::ConnectionDidFail(Foundation::URLConnection&, const std::string&)
{
    // The error text is dropped: a failed preview just leaves the frame as it was, and sharing
    // goes on without it.
    connectionDidFailWithError();
}

void SocialImageView::connectionDidReceiveData(const std::string& bytes)
{
    if (m_ImageData)
        m_ImageData->append(bytes);
}

void SocialImageView::connectionDidFinishLoading()
{
    UIKit::Application* application = UIKit::Application::Shared();
    // Without an application there is no screen to ask, so the picture is taken at scale 1.
    const float scale = application != nullptr ? application->GetMainScreen().GetScale() : 1.0F;
    SetImage(UIKit::Image::FromData(m_ImageData.value_or(std::string()), scale));
    SetBorder({UIKit::Color::White(), 0.0F, 0.0F});
    cleanupImageData();
}

void SocialImageView::connectionDidFailWithError()
{
    cleanupImageData();
}

SharingView::SharingView(UIKit::Rect frame, std::shared_ptr<SocialSharingRequest> request)
    : View(frame), m_Request(std::move(request))
{
    // request must not be null: createSharingContentView reads its title, text and picture address
    // without a test.
    registerSharingImages();
    const UIKit::Rect bounds = GetBounds();
    m_DimView = std::make_unique<UIKit::View>(bounds);
    m_DimView->SetBackgroundColor(UIKit::Color{0, 0, 0, 0.7F});
    AddSubview(m_DimView.get());
    // Covers the whole view and is the parent of the content, so that a tap beside the dialog's
    // controls can end text editing.
    m_BackgroundView = std::make_unique<UIKit::Control>(bounds);
    m_BackgroundView->AddAction([this](UIKit::Control& c) { onControlPressed(c); }, this);
    AddSubview(m_BackgroundView.get());
    createSharingContentView();
    m_BackgroundView->AddSubview(m_ContentView.get());
    // No sender is named, so a change in whichever service re-checks the share button. The row's
    // buttons registered earlier, while the content was built; socialServiceLoggedInDidChange
    // reads the selected state they set in their own callbacks, so theirs has to run before this
    // one.
    for (const char* name : {kSocialServiceDidLogoutNotification, kSocialServiceLoggedInNotification})
        UIKit::NotificationCenter::Default().AddObserver(
            name, nullptr, [this](const UIKit::Notification&) { socialServiceLoggedInDidChange(); }, this);
}

SharingView::~SharingView()
{
    lang::log::log("Social/Sharing", __FILE__, __func__, __LINE__, lang::log::LEVEL_DEBUG, "SharingView - dealloc");
    *m_Alive = false;
    // The delegate link is cut first so that the popover cannot call back into a view that is
    // being destroyed.
    if (m_PopOver)
    {
        m_PopOver->SetDelegate(nullptr);
        m_PopOver.reset();
    }
    // Done before the widgets go, because the callback uses m_Services, m_ContentView and
    // m_ShareButton.
    UIKit::NotificationCenter::Default().RemoveObserversOf(this);
    // Children before their parents.
    m_CancelButton.reset();
    m_ShareButton.reset();
    m_ShareToOther.reset();
    m_Services.reset();
    m_ShareTo.reset();
    m_Pencil.reset();
    m_Text.reset();
    m_Image.reset();
    m_Title.reset();
    m_Dialog.reset();
    m_ContentView.reset();
    m_BackgroundView.reset();
    m_DimView.reset();
}

// The picture fills the button as its background and there is no title, unlike
// createButtonFromImage, which puts a picture beside text. An empty pressed name leaves the normal
// picture in use while pressed.
std::unique_ptr<UIKit::Button> SharingView::createControlButtonFromImage(const std::string& normal,
                                                                         const std::string& pressed)
{
    auto button = std::make_unique<UIKit::Button>();
    button->SetBackgroundImage(normal);
    if (!pressed.empty())
        button->SetBackgroundImage(pressed, UIKit::kControlStateHighlighted);
    // createSharingContentView reads the resulting frame size to place the button, so this must
    // follow the picture.
    button->SizeToFit();
    button->AddAction([this](UIKit::Control& c) { onControlPressed(c); }, this);
    return button;
}

std::unique_ptr<UIKit::Button> SharingView::createButtonFromImage(const std::string& normal, const std::string& pressed,
                                                                  const std::string& title)
{
    auto button = std::make_unique<UIKit::Button>();
    button->SetImage(normal);
    if (!pressed.empty())
        button->SetImage(pressed, UIKit::kControlStateHighlighted);
    button->SetTitle(title);
    button->SetTitleFont(kSharingFont, SharingViewLayout::shareToOtherFontSize());
    // Comes after picture, title and font, as the fitted size depends on them; the caller then
    // changes just the origin.
    button->SizeToFit();
    button->AddAction([this](UIKit::Control& c) { onControlPressed(c); }, this);
    return button;
}

void SharingView::createSharingContentView()
{
    m_ContentView = std::make_unique<UIKit::View>(m_BackgroundView->GetBounds());
    const UIKit::Rect content = m_ContentView->GetBounds();
    m_Dialog = std::make_unique<UIKit::ImageView>();
    m_Dialog->SetImageName(sharingImage("dialog_bg"));
    const UIKit::Size dialogSize = UIKit::ImageSizeNamed(sharingImage("dialog_bg"));
    // Centres the dialog: at 440 by 260 in a 1024 by 768 content view its origin is 512 - 220 =
    // 292 and 384 - 130 = 254.
    m_Dialog->SetFrame(UIKit::MakeRect(content.size.width * 0.5F - dialogSize.width * 0.5F,
                                       content.size.height * 0.5F - dialogSize.height * 0.5F, dialogSize.width,
                                       dialogSize.height));
    // UIKit image views ignore touches by default, and with them their subviews; the text field
    // and the service row live inside this one.
    m_Dialog->SetUserInteractionEnabled(true);
    m_ContentView->AddSubview(m_Dialog.get());
    const float w = dialogSize.width;

    // Leaves a tenth of the width on either side: 440 gives a title 352 wide, starting at 44.
    const float titleWidth = 0.8F * w;
    m_Title = std::make_unique<UIKit::Label>(UIKit::MakeRect(
        (w - titleWidth) * 0.5F, SharingViewLayout::titleInsetTop(), titleWidth, SharingViewLayout::titleHeight()));
    m_Title->SetText(m_Request->title ? "Share " + *m_Request->title : "Share");
    m_Title->SetFont(kSharingFont, SharingViewLayout::titleHeight());
    m_Title->SetTextColor(UIKit::Color::White());
    m_Title->SetTextAlignment(UIKit::TextAlignment::kCenter);
    m_Dialog->AddSubview(m_Title.get());

    const UIKit::Rect preview = SharingViewLayout::imageViewFrame();
    m_Image = std::make_unique<SocialImageView>(preview);
    if (m_Request->imageURL)
        m_Image->setImageURL(*m_Request->imageURL);
    m_Dialog->AddSubview(m_Image.get());

    // The right panel begins after the preview, and the text's width repeats the preview's left
    // margin on the right. With a width of 440, a preview at 20 that is 100 wide and an inset of
    // 10, the text runs from 130 for 290, ending at 420.
    const float left = preview.origin.x + preview.size.width + SharingViewLayout::rightPanelInsetLeft();
    m_Text = std::make_unique<UIKit::TextField>(
        UIKit::MakeRect(left, preview.origin.y + SharingViewLayout::textViewInsetTop(), w - left - preview.origin.x,
                        SharingViewLayout::textViewHeight()),
        true);
    m_Text->SetBackgroundColor(SocialServiceUtils::disabledGray());
    m_Text->SetBorder({SocialServiceUtils::borderGray(), 2.0F, 5.0F});
    m_Text->SetTextColor(SocialServiceUtils::textGray());
    m_Text->SetFont(kSharingFont, SharingViewLayout::textViewFontSize());
    // A request without text gives an empty field, which the user can still fill in.
    m_Text->SetText(m_Request->text.value_or(""));
    m_Text->allSelected = true;
    m_Dialog->AddSubview(m_Text.get());
    // The frames of pencil, label and row are chained from here, so moving the text field moves
    // them too.
    const UIKit::Rect text = m_Text->GetFrame();

    const UIKit::Size pencil = UIKit::ImageSizeNamed(sharingImage("pencil"));
    m_Pencil = std::make_unique<UIKit::ImageView>();
    m_Pencil->SetImageName(sharingImage("pencil"));
    // Sits inside the text's lower right corner: with the text ending at 420, a 16 wide pencil and
    // an inset of 4, it starts at 400. It is added after the text so that it lies on top.
    m_Pencil->SetFrame(
        UIKit::MakeRect(text.origin.x + text.size.width - pencil.width - SharingViewLayout::pencilInset(),
                        text.origin.y + text.size.height - pencil.height - SharingViewLayout::pencilInset(),
                        pencil.width, pencil.height));
    m_Dialog->AddSubview(m_Pencil.get());

    m_ShareTo = std::make_unique<UIKit::Label>(
        UIKit::MakeRect(left, text.origin.y + text.size.height + SharingViewLayout::rightPanelInsetBottom(),
                        text.size.width, SharingViewLayout::shareToLabelHeight()));
    m_ShareTo->SetText("Share to...");
    m_ShareTo->SetFont(kSharingFont, SharingViewLayout::shareToLabelHeight());
    m_ShareTo->SetTextColor(UIKit::Color::White());
    m_Dialog->AddSubview(m_ShareTo.get());
    const UIKit::Rect label = m_ShareTo->GetFrame();

    // The row extends to the dialog's right edge, without the margin the text field keeps. Its
    // height is also the side of its square buttons.
    m_Services = std::make_unique<SocialServiceSelectionView>(
        UIKit::MakeRect(left, label.origin.y + label.size.height + SharingViewLayout::serviceButtonInsetTop(), w - left,
                        SharingViewLayout::serviceButtonHeight()));
    m_Dialog->AddSubview(m_Services.get());
    const UIKit::Rect row = m_Services->GetFrame();

    // When either test fails m_ShareToOther stays null, so code that uses it must check first, as
    // onControlPressed does before it calls shareToOther.
    if (SocialServiceManager::sharedInstance().isOtherEnabled() &&
        SocialKit::IsSharingSheetAvailable(kSharingActivitySheet))
    {
        m_ShareToOther =
            createButtonFromImage(sharingImage("share_other"), sharingImage("share_other_onpress"), " Share to other...");
        UIKit::Rect frame = m_ShareToOther->GetFrame();
        frame.origin =
            UIKit::Point{row.origin.x, row.origin.y + row.size.height + SharingViewLayout::shareToOtherInsetTop()};
        m_ShareToOther->SetFrame(frame);
        m_Dialog->AddSubview(m_ShareToOther.get());
    }

    const UIKit::Rect dialog = m_Dialog->GetFrame();
    m_ShareButton = createControlButtonFromImage(sharingImage("check_normal_state"), sharingImage("check_press_state"));
    const UIKit::Size share = m_ShareButton->GetFrame().size;
    // The centre lies a quarter of the button's size inside the dialog's lower right corner. For a
    // 60 wide button that is 15, so 45 lie over the dialog and 15 stick out. Hence it is a child
    // of the content view, in whose coordinates the dialog's frame is given, and not of the
    // dialog.
    const UIKit::Point shareCentre{dialog.origin.x + dialog.size.width - share.width / 4,
                                   dialog.origin.y + dialog.size.height - share.height / 4};
    m_ShareButton->SetFrame(
        UIKit::MakeRect(shareCentre.x - share.width / 2, shareCentre.y - share.height / 2, share.width, share.height));
    // The button is made in either case and attached when needed, so
    // socialServiceLoggedInDidChange can add or remove it without building one.
    if (m_Services->isAnyServiceSelected())
        m_ContentView->AddSubview(m_ShareButton.get());

    m_CancelButton =
        createControlButtonFromImage(sharingImage("close_normal_state"), sharingImage("close_press_state"));
    const UIKit::Size close = m_CancelButton->GetFrame().size;
    // Mirrors the share button at the lower left corner. The offset and height come from the share
    // button, so the two line up even if their sizes differ.
    const UIKit::Point closeCentre{dialog.origin.x + share.width / 4, shareCentre.y};
    m_CancelButton->SetFrame(
        UIKit::MakeRect(closeCentre.x - close.width / 2, closeCentre.y - close.height / 2, close.width, close.height));
    m_ContentView->AddSubview(m_CancelButton.get());
}

void SharingView::onControlPressed(UIKit::Control& sender)
{
    if (&sender == m_ShareButton.get())
    {
        const std::vector<std::string> names = m_Services->selectedServices();
        // The selection can change between showing the button and the press; with no service left,
        // neither the delegate nor the manager is called.
        if (names.empty())
            return;
        std::string list;
        // The separator goes before each name but the first, giving "A, B" without a stray comma.
        for (const std::string& name : names)
            list += (list.empty() ? "" : ", ") + name;
        lang::log::log("Social/Sharing", __FILE__, __func__, __LINE__, lang::log::LEVEL_INFO, "Posting to services: %s",
                       list.c_str());
        // The delegate hears of the start before the request goes out, so the start precedes the
        // answer even if that comes at once.
        if (m_Delegate != nullptr)
            m_Delegate->sharingViewStartSharing(*this);
        // The edited text is written into the shared request before it is sent; other holders of
        // the request see the change too.
        m_Request->text = m_Text->GetText();
        // The answer may come after this view is gone: it reaches the delegate only while both live.
        std::weak_ptr<bool> alive = m_Alive;
        SocialServiceManager::sharedInstance().startRequest(
            m_Request, names,
            [this, alive](const std::vector<SocialServiceResponse>& responses)
            {
                // The expiry test has to come first: m_Delegate is a member, and reading it
                // through a destroyed view would be invalid.
                if (alive.expired() || m_Delegate == nullptr)
                    return;
                m_Delegate->sharingViewDidShare(*this, responses);
            });
    }
    else if (&sender == m_CancelButton.get())
    {
        // The view just reports the press and does not hide itself.
        if (m_Delegate != nullptr)
            m_Delegate->sharingViewDidClose(*this);
    }
    else if (&sender == m_BackgroundView.get())
        m_Text->EndEditing();
    else if (m_ShareToOther && &sender == m_ShareToOther.get() &&
             SocialKit::IsSharingSheetAvailable(kSharingActivitySheet))
        shareToOther();
}

void SharingView::shareToOther()
{
    // Items are added in the order text, address, picture, and an absent one is left out. The text
    // comes straight from the field, and the request is not changed.
    std::vector<UIKit::ActivityItem> items;
    const std::string text = m_Text->GetText();
    if (!text.empty())
        items.push_back({UIKit::ActivityItem::Kind::kText, text, nullptr});
    if (m_Request->url)
        items.push_back({UIKit::ActivityItem::Kind::kURL, *m_Request->url, nullptr});
    // Present once the preview has loaded; a press before that shares without the picture.
    if (m_Image->GetImage())
        items.push_back({UIKit::ActivityItem::Kind::kImage, std::string(), m_Image->GetImage()});
    std::shared_ptr<UIKit::ActivityViewController> sheet = UIKit::ActivityViewController::Make(std::move(items));
    sheet->SetExcludedActivityTypes(
        std::vector<std::string>(std::begin(kSharingExcludedActivities), std::end(kSharingExcludedActivities)));
    // Tablets show it next to the button; phones over the whole screen. The sheet keeps
    // itself while it is shown.
    if (SharingViewLayout::multiplier() == 2)
    {
        m_PopOver = std::make_shared<UIKit::PopoverController>(sheet);
        m_PopOver->SetDelegate(this);
        // The rectangle is the button's bounds, in the button's own coordinates, matching the view
        // passed with it.
        m_PopOver->PresentPopoverFromRect(m_ShareToOther->GetBounds(), m_ShareToOther.get(),
                                          UIKit::kPopoverArrowDirectionAny, true);
    }
    else if (UIKit::ViewController* top = SocialServiceUtils::topViewController())
        top->PresentViewController(sheet.get(), true);
}

void SharingView::popoverControllerDidDismissPopover(UIKit::PopoverController& popover)
{
    // Compared by address so that a late message from an earlier popover does not release the
    // current one.
    if (&popover == m_PopOver.get())
        m_PopOver.reset();
}

void SharingView::socialServiceLoggedInDidChange()
{
    // Reads the buttons' selected state, not the services, so it is right once the buttons have
    // updated themselves.
    if (m_Services->isAnyServiceSelected())
        m_ContentView->AddSubview(m_ShareButton.get());
    else
        m_ShareButton->RemoveFromSuperview();
}

UIKit::View* SharingView::HitTest(UIKit::Point point)
{
    // The normal search runs first, so a control inside the dialog keeps its touches. Bare content
    // or an image view, such as the dialog's backdrop, becomes the background control, whose press
    // ends text editing. A null hit matches neither test and is returned as null.
    UIKit::View* hit = View::HitTest(point);
    if (hit == m_ContentView.get() || dynamic_cast<UIKit::ImageView*>(hit) != nullptr)
        return m_BackgroundView.get();
    return hit;
}

} // namespace bml
