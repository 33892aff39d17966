/*
 * Shows web pages full screen under a toolbar, as a view laid over the current controller's view.
 * Loads go through navigate, and the web view's callbacks then count pending loads, record
 * finished pages in a history and refresh the buttons. Showing and closing are fades during which
 * m_IsBeingPresentedOrDismissed is set; a dismissal asked for while fading in waits for the fade
 * to end. The platform holds the controller while it is shown, so it must be owned by a
 * shared_ptr. The owner hears through onHidden once the browser is off the view.
 */
#include "source/talmor/ads/BrowserController.h"

#include "source/talmor/ads/AdsText.h"
#include "source/talmor/ads/AdsUtils.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/Host.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/URLOpener.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"

namespace bml
{
namespace ads
{

namespace
{
constexpr float kToolbarHeight = 44.0f;
constexpr float kButtonSize = 30.0f;
constexpr float kButtonY = 7.0f;
constexpr float kButtonStep = 45.0f;
constexpr int kSpinnerStyleWhite = 1;

// Button images, normal and highlighted, in button order.
const char* const kButtonImages[][2] = {{"ads_browser_back", "ads_browser_back_down"},
                                        {"ads_browser_refresh", "ads_browser_refresh_down"},
                                        {"ads_browser_backward", "ads_browser_backward_down"},
                                        {"ads_browser_forward", "ads_browser_forward_down"},
                                        {"ads_browser_open_in_browser", "ads_browser_open_in_browser_down"}};
// The browser's own view: lays the browser out again whenever its size changed.
class BrowserRootView : public UIKit::View
{
public:
    explicit BrowserRootView(std::function<void()> onLayout) : m_OnLayout(std::move(onLayout)) {}
    void LayoutSubviews() override
    {
        if (m_OnLayout)
            m_OnLayout();
    }

private:
    std::function<void()> m_OnLayout;
};
} // namespace

// Stands between an alert and the controller, so that the alert's delegate is an object of its
// own. The controller's destructor empties onClick, and a click arriving later does nothing.
struct BrowserController::AlertForwarder : UIKit::AlertViewDelegate
{
    explicit AlertForwarder(std::function<void(int)> onClick) : onClick(std::move(onClick)) {}
    void AlertViewClickedButtonAtIndex(UIKit::AlertView&, int index) override
    {
        if (onClick)
            onClick(index);
    }
    std::function<void(int)> onClick;
};

BrowserController::BrowserController(const std::function<void()>& onHidden) : m_OnHidden(onHidden)
{
    m_View = std::make_unique<BrowserRootView>([this] { doLayout(); });
    // Full screen: it follows the size of the view it is shown over.
    m_View->SetAutoresizingMask(UIKit::kAutoresizingFlexibleWidth | UIKit::kAutoresizingFlexibleHeight);
    m_Toolbar = std::make_unique<UIKit::View>(UIKit::Rect{});
    m_Toolbar->SetBackgroundColor(UIKit::Color::Black());
    m_Toolbar->SetAutoresizingMask(UIKit::kAutoresizingFlexibleWidth | UIKit::kAutoresizingFlexibleRightMargin);
    m_WebView = std::make_unique<UIKit::WebView>(UIKit::Rect{});
    m_WebView->SetAutoresizingMask(UIKit::kAutoresizingFlexibleWidth | UIKit::kAutoresizingFlexibleHeight);
    m_WebView->SetScalesPageToFit(true);
    m_WebView->SetDetectsPhoneNumbers(true);
    m_WebView->SetDelegate(this);
    m_Spinner = std::make_unique<UIKit::ActivityIndicatorView>(kSpinnerStyleWhite);
    m_Spinner->SetHidden(true);
    // Toolbar order: close, spinner, refresh, back, forward, action.
    for (int i = 0; i < 5; ++i)
    {
        // Row i of kButtonImages becomes m_Buttons[i], so the indices kClose, kRefresh, kBack,
        // kForward and kAction must keep to the order of the rows.
        m_Buttons.push_back(std::make_unique<UIKit::WebButton>(UIKit::Rect{}, kButtonImages[i][0]));
        m_Buttons.back()->SetImage(AdsUtils::pathToImage(kButtonImages[i][0]), false);
        m_Buttons.back()->SetImage(AdsUtils::pathToImage(kButtonImages[i][1]), true);
        m_Toolbar->AddSubview(m_Buttons.back().get());
        if (i == kClose)
            m_Toolbar->AddSubview(m_Spinner.get());
    }
    m_Buttons[kClose]->SetAction([this] { closeTapped(); });
    m_Buttons[kRefresh]->SetAction([this] { refreshTapped(); });
    m_Buttons[kBack]->SetAction([this] { backTapped(); });
    m_Buttons[kForward]->SetAction([this] { fwdTapped(); });
    m_Buttons[kAction]->SetAction([this] { actionTapped(); });
    m_View->AddSubview(m_Toolbar.get());
    m_View->AddSubview(m_WebView.get());
}

BrowserController::~BrowserController()
{
    // Covers a browser destroyed while still shown; after a normal close the entry is already gone
    // and this does nothing.
    AdsUtils::leaveFullScreen(this);
    // Both callbacks capture this controller, and an alert may still be up, so they are emptied
    // before the controller goes.
    if (m_ErrorForwarder)
        m_ErrorForwarder->onClick = nullptr;
    if (m_ActionForwarder)
        m_ActionForwarder->onClick = nullptr;
    // The web view was given a plain pointer to this controller, and the parent views plain
    // pointers to the views owned here. All are undone before the members are destroyed.
    m_WebView->SetDelegate(nullptr);
    m_View->RemoveFromSuperview();
    for (auto& button : m_Buttons)
        button->RemoveFromSuperview();
    m_Spinner->RemoveFromSuperview();
    m_Toolbar->RemoveFromSuperview();
    m_WebView->RemoveFromSuperview();
}

void BrowserController::load(const std::string& text)
{
    const std::string url = urlScheme(text).empty() ? "http://" + text : text;
    m_HistoryMove = false;
    navigate(url);
    m_Url = text;
}

void BrowserController::navigate(const std::string& url)
{
    // Set before the load starts, because WebViewDidFinishLoad records this URL as the page shown.
    // WebViewShouldStartLoad replaces it with the URL of the request it lets through.
    m_RequestedUrl = url;
    m_WebView->LoadRequest(url);
}

uint32_t BrowserController::supportedInterfaceOrientations()
{
    return UIKit::OrientationMask(UIKit::kOrientationLandscapeLeft) | UIKit::OrientationMask(UIKit::kOrientationLandscapeRight);
}

bool BrowserController::shouldAutorotateToInterfaceOrientation(int orientation)
{
    return UIKit::IsLandscapeOrientation(orientation);
}

void BrowserController::refreshTapped()
{
    // A reload is no new step among the pages seen.
    m_HistoryMove = true;
    m_WebView->Reload();
}

void BrowserController::backTapped()
{
    // With pages A, B and C and the index at 2, back makes it 1 and requests B. At index 0 there
    // is no earlier page.
    if (m_HistoryIndex == 0 || m_History.empty())
        return;
    --m_HistoryIndex;
    m_HistoryMove = true;
    navigate(m_History[m_HistoryIndex]);
}

void BrowserController::fwdTapped()
{
    // Adding to the index rather than subtracting from the size keeps this right for an empty
    // history, where size() - 1 would wrap round to a huge value.
    if (m_HistoryIndex + 1 >= m_History.size())
        return;
    ++m_HistoryIndex;
    m_HistoryMove = true;
    navigate(m_History[m_HistoryIndex]);
}

void BrowserController::doLayout()
{
    const UIKit::Size size = m_View->GetBounds().size;
    m_Toolbar->SetFrame(UIKit::Rect{{0.0f, 0.0f}, {size.width, kToolbarHeight}});
    m_WebView->SetFrame(UIKit::Rect{{0.0f, kToolbarHeight}, {size.width, size.height - kToolbarHeight}});
    // Buttons are placed from the right edge inwards. For a width of 1024, action is at 979,
    // forward at 934, back at 889 and refresh at 844; x then stays at 844, which puts the spinner
    // at 804. Close sits apart on the left.
    float x = size.width - kButtonStep;
    for (int index : {kAction, kForward, kBack, kRefresh})
    {
        m_Buttons[static_cast<size_t>(index)]->SetFrame(UIKit::Rect{{x, kButtonY}, {kButtonSize, kButtonSize}});
        if (index != kRefresh)
            x -= kButtonStep;
    }
    m_Spinner->SetFrame(UIKit::Rect{{x - 40.0f, kButtonY}, {kButtonSize, kButtonSize}});
    m_Buttons[kClose]->SetFrame(UIKit::Rect{{15.0f, kButtonY}, {kButtonSize, kButtonSize}});
}

void BrowserController::updateToolbar()
{
    // A disabled button takes no touches.
    m_Buttons[kBack]->SetUserInteractionEnabled(!m_History.empty() && m_HistoryIndex > 0);
    m_Buttons[kForward]->SetUserInteractionEnabled(m_HistoryIndex + 1 < m_History.size());
    setSpinning(m_PendingLoads != 0);
}

void BrowserController::setSpinning(bool spinning)
{
    // The animation is started or stopped only on a change, so repeated toolbar updates do not
    // restart a running spinner.
    if (spinning && !m_Spinner->IsAnimating())
        m_Spinner->StartAnimating();
    else if (!spinning && m_Spinner->IsAnimating())
        m_Spinner->StopAnimating();
    m_Spinner->SetHidden(!spinning);
}

bool BrowserController::WebViewShouldStartLoad(UIKit::WebView&, const UIKit::WebRequest& request)
{
    updateToolbar();
    // A link another application handles leaves the browser for it; other schemes the
    // page engine tries, and reports its own failure.
    if (!isWebUrl(request.url))
    {
        std::shared_ptr<UIKit::URLOpener> opener = UIKit::GetURLOpener();
        if (opener && opener->CanOpenURL(request.url))
        {
            // The page is not loaded here as well: false stops the request once the other
            // application has the URL.
            opener->OpenURL(request.url);
            dismiss();
            return false;
        }
    }
    // A reload sets the flag, a back or forward navigation leaves it as it is, and any other type
    // clears it. WebViewDidFinishLoad reads it to decide whether the page is a new step.
    if (request.navigationType == UIKit::NavigationType::kReload)
        m_HistoryMove = true;
    else if (request.navigationType != UIKit::NavigationType::kBackForward)
        m_HistoryMove = false;
    m_RequestedUrl = request.url;
    return true;
}

void BrowserController::WebViewDidStartLoad(UIKit::WebView&)
{
    // Counted rather than flagged, because loads can overlap and the spinner has to run until the
    // last one ends.
    ++m_PendingLoads;
    updateToolbar();
}

void BrowserController::WebViewDidFinishLoad(UIKit::WebView&)
{
    // dismiss sets the count to zero, and callbacks of loads begun before that may still arrive,
    // so it must not drop below zero.
    if (m_PendingLoads > 0)
        --m_PendingLoads;
    if (!m_RequestedUrl.empty())
    {
        m_CurrentUrl = m_RequestedUrl;
        if (!m_HistoryMove || m_History.empty())
        {
            // A new step drops the pages after the current one before it is added: with A, B and C
            // and the index at 1, finishing D leaves A, B, D and index 2. The first page is
            // recorded whatever the flag says.
            if (!m_History.empty())
                m_History.resize(m_HistoryIndex + 1);
            m_History.push_back(m_CurrentUrl);
            m_HistoryIndex = m_History.size() - 1;
        }
        m_HistoryMove = false;
    }
    updateToolbar();
}

void BrowserController::WebViewDidFailLoadWithError(UIKit::WebView&, const UIKit::WebError& error)
{
    if (m_PendingLoads > 0)
        --m_PendingLoads;
    updateToolbar();
    // A cancelled load and an interrupted frame load are no failures the user needs to see;
    // each code counts only in its own domain.
    const bool cancelled = error.domain == UIKit::kURLErrorDomain && error.code == UIKit::kWebErrorCancelled;
    const bool interrupted =
        error.domain == UIKit::kWebKitErrorDomain && error.code == UIKit::kWebKitErrorFrameLoadInterrupted;
    // One error alert at a time: failures are not shown while m_ErrorView is set, and errorClosed
    // clears it.
    if (m_ErrorView || cancelled || interrupted)
        return;
    m_ErrorView = UIKit::AlertView::Make();
    m_ErrorView->SetTitle("Error");
    m_ErrorView->SetMessage(error.localizedDescription);
    m_ErrorView->AddButtonWithTitle("OK");
    m_ErrorForwarder = std::make_shared<AlertForwarder>([this](int) { errorClosed(); });
    m_ErrorView->SetDelegate(m_ErrorForwarder);
    m_ErrorView->Show();
}

void BrowserController::errorClosed()
{
    m_ErrorView = nullptr;
}

void BrowserController::actionTapped()
{
    // A sheet that has not been answered yet is shown again instead of being built twice.
    if (!m_ActionSheet)
    {
        m_ActionSheet = UIKit::AlertView::Make();
        m_ActionSheet->AddButtonWithTitle("Open in Safari");
        m_ActionSheet->AddButtonWithTitle("Copy link");
        // Added last, so the first two buttons keep the indices 0 and 1 that actionChosen tests
        // with or without it. Cancel matches neither and just closes the sheet.
        if (!AdsUtils::interfaceIdiomIsIpad())
            m_ActionSheet->SetCancelButtonIndex(m_ActionSheet->AddButtonWithTitle("Cancel"));
        m_ActionForwarder = std::make_shared<AlertForwarder>([this](int index) { actionChosen(index); });
        m_ActionSheet->SetDelegate(m_ActionForwarder);
    }
    m_ActionSheet->Show();
}

void BrowserController::actionChosen(int index)
{
    // Dropped so that the next tap builds a new sheet. The forwarder whose callback is running
    // stays held by its own member.
    m_ActionSheet = nullptr;
    // Both act on the link as the owner gave it, no scheme added.
    if (index == 0)
    {
        if (std::shared_ptr<UIKit::URLOpener> opener = UIKit::GetURLOpener())
            opener->OpenURL(m_Url);
    }
    else if (index == 1)
        UIKit::Pasteboard::General().SetString(m_Url);
}

void BrowserController::present()
{
    UIKit::ViewController* presenter = AdsUtils::getCurrentViewController();
    // Without a controller to present over, presentIn gets null and takes the main screen's size
    // instead.
    presentIn(presenter != nullptr ? presenter->GetView() : nullptr);
}

void BrowserController::presentIn(UIKit::View* parent)
{
    // Showing the browser withdraws a dismissal still waiting, including one left over from a
    // dismiss call made during the last fade-out.
    m_DismissWhenVisible = false;
    if (m_Visible)
        return;
    UIKit::Size size;
    if (parent != nullptr)
        size = parent->GetBounds().size;
    else if (UIKit::Application* application = UIKit::Application::Shared())
        size = application->GetMainScreen().GetBounds().size;
    m_View->SetFrame(UIKit::Rect{{0.0f, 0.0f}, size});
    viewWillAppear();
    m_View->SetAlpha(0.0f);
    if (parent != nullptr)
        parent->AddSubview(m_View.get());
    m_Visible = true;
    // The callback is empty because the browser has nothing to do when a controller above it
    // leaves.
    AdsUtils::showFullScreen(this, {});
    // Held by the platform while shown, as a presented controller is: an owner that drops the
    // browser then leaves it up until it is closed.
    if (UIKit::Application* application = UIKit::Application::Shared())
        application->HoldPresented(shared_from_this());
    // Cross-dissolves in; it counts as shown once the fade has ended.
    m_Transition.Run(*m_View, AdsUtils::kCrossDissolveSeconds, m_View->GetFrame(), 1.0f, [this] { viewDidAppear(); });
}

void BrowserController::viewWillAppear()
{
    doLayout();
    m_IsBeingPresentedOrDismissed = true;
}

void BrowserController::viewDidAppear()
{
    m_IsBeingPresentedOrDismissed = false;
    // Carries out a dismissal asked for during the fade-in. The fading flag is cleared first, or
    // dismiss would just put it off again.
    if (m_DismissWhenVisible)
    {
        m_DismissWhenVisible = false;
        dismiss();
    }
}

void BrowserController::dismiss()
{
    // Loading stops at once, even when the closing itself has to wait for a fade.
    m_WebView->StopLoading();
    setSpinning(false);
    m_PendingLoads = 0;
    if (m_IsBeingPresentedOrDismissed)
    {
        m_DismissWhenVisible = true;
        return;
    }
    if (!m_Visible)
        return;
    viewWillDisappear();
    m_Transition.Run(*m_View, AdsUtils::kCrossDissolveSeconds, m_View->GetFrame(), 0.0f,
                     [this]
                     {
                         // Released once the owner has heard; this may be the last hold.
                         UIKit::Application* application = UIKit::Application::Shared();
                         const std::shared_ptr<void> held =
                             application != nullptr ? application->TakePresented(this) : nullptr;
                         m_View->RemoveFromSuperview();
                         // The view is off its parent by now, so restoring the alpha is not seen.
                         m_View->SetAlpha(1.0f);
                         // The state is settled before viewDidDisappear calls the owner, so the
                         // owner can present this browser again from its callback. The full-screen
                         // controller underneath, if there is one, hears before the owner does.
                         m_Visible = false;
                         AdsUtils::leaveFullScreen(this);
                         viewDidDisappear();
                     });
}

void BrowserController::viewWillDisappear()
{
    m_IsBeingPresentedOrDismissed = true;
}

void BrowserController::viewDidDisappear()
{
    m_IsBeingPresentedOrDismissed = false;
    // The owner may drop its browser in the callback; this controller stays for the call.
    std::shared_ptr<BrowserController> self = shared_from_this();
    const std::function<void()> onHidden = m_OnHidden;
    if (onHidden)
        onHidden();
}

} // namespace ads
} // namespace bml
