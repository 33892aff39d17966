/*
 * Places a banner from a layout code or a user centre and pauses the player while an interstitial
 * covers the game. Changes of layout, user centre and visibility, and load failures, update a
 * field and then pass through LayoutBannerImpl, which works out the frame afresh. The interstitial
 * is a small state machine: Show arms it, the main view disappearing pauses the player, and its
 * return resumes it. That state is shared by all interstitials. Both classes hand out bare
 * pointers to themselves, which their destructors take back before the ad view goes.
 */
#include "Classes/ZozezAd.h"

#include "Classes/ZozezAppController.h"
#include "Runtime/Player/PlayerEntryPoints.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/Screen.h"

#include <cstdio>

namespace
{
// Goes from 0 to 1 in Show, to 2 in ViewDidDisappear and back to 0 in ViewWillAppear.
int32_t s_InterstitialState = 0;

void UpdateOrientationFromRootController()
{
    if (ZozezAppController* controller = GetAppController())
        controller->UpdateOrientationFromController(controller->GetRootViewController());
}
} // namespace

int32_t GetInterstitialPresentationState()
{
    return s_InterstitialState;
}

ZozezADBanner::ZozezADBanner(UIKit::View* parent, int32_t layout, int32_t adType)
    : m_View(std::make_unique<iAd::BannerView>(adType))
{
    UIKit::Screen* screen = UIKit::Screen::Main();
    m_View->SetContentScaleFactor(screen != nullptr ? screen->GetScale() : 1.0F);
    m_View->SetBounds(parent != nullptr ? parent->GetBounds() : UIKit::Rect{});
    m_View->SetAutoresizingMask(UIKit::kAutoresizingFlexibleWidth | UIKit::kAutoresizingFlexibleHeight);
    m_View->SetDelegate(this);
    m_BannerLayout = layout;
    m_ShowingBanner = false;
    // Has to come before the layout, which measures the superview; without a parent its size
    // counts as zero.
    if (parent != nullptr)
        parent->AddSubview(m_View.get());
    UIKit::Application* app = UIKit::Application::Shared();
    OrientBannerImpl(app != nullptr ? app->GetStatusBarOrientation() : UIKit::kOrientationPortrait);
    LayoutBannerImpl();
    UIKit::NotificationCenter& center = UIKit::NotificationCenter::Default();
    // The callbacks capture this object, and the last argument is the key by which the destructor
    // removes them both.
    center.AddObserver(
        kZozezViewWillRotate, nullptr, [this](const UIKit::Notification& n) { OrientationWillChange(n); }, this);
    center.AddObserver(
        kZozezViewDidRotate, nullptr, [this](const UIKit::Notification& n) { OrientationDidChange(n); }, this);
    SetTouchProcessing(m_View.get(), 1);
}

ZozezADBanner::~ZozezADBanner()
{
    // Rotation callbacks go first, as they use the view. The parent was given a plain pointer, so
    // the view must also leave it before m_View is destroyed.
    UIKit::NotificationCenter::Default().RemoveObserversOf(this);
    DropTouchProcessing(m_View.get());
    m_View->SetDelegate(nullptr);
    m_View->RemoveFromSuperview();
}

void ZozezADBanner::OrientationWillChange(const UIKit::Notification&)
{
    // m_ShowingBanner is left alone, so that OrientationDidChange knows whether to bring the
    // banner back.
    m_View->SetHidden(true);
}

void ZozezADBanner::OrientationDidChange(const UIKit::Notification&)
{
    if (m_ShowingBanner)
        m_View->SetHidden(false);
    // The notification comes from the game view; its content orientation is the one to follow.
    const AppGameView* gameView = AppGameViewOf();
    OrientBannerImpl(ConvertToInterfaceOrientation(gameView != nullptr ? gameView->GetContentOrientation() : 1));
    // The parent may have other bounds after the turn, so the old centre no longer holds.
    LayoutBannerImpl();
}

void ZozezADBanner::LayoutBanner(int32_t layout)
{
    m_BannerLayout = layout;
    LayoutBannerImpl();
}

void ZozezADBanner::PositionForUserLayout(UIKit::Point center)
{
    // Takes effect only where the layout code says manual; otherwise it is kept for a later
    // layout.
    m_UserLayoutCenter = center;
    LayoutBannerImpl();
}

void ZozezADBanner::ShowBanner(bool show)
{
    // Unhidden even when show is false: the banner is then kept out of sight by its position, not
    // by the hidden flag.
    m_View->SetHidden(false);
    m_ShowingBanner = show;
    LayoutBannerImpl();
}

UIKit::Point ZozezADBanner::GetCenter() const
{
    const UIKit::Rect frame = m_View->GetFrame();
    return UIKit::Point{frame.origin.x + frame.size.width * 0.5F, frame.origin.y + frame.size.height * 0.5F};
}

float ZozezADBanner::LayoutXImpl(float parentWidth, float bannerWidth) const
{
    // Tested before the manual code, so a standard banner ignores the x of the user centre even
    // with layout -1.
    if (!IsMediumRectangle())
        return parentWidth * 0.5F;
    if (m_BannerLayout == kADLayoutManual)
        return m_UserLayoutCenter.x;
    // Layout 6 has 1 in bits 2-3 and 2 in bits 0-1: right edge, vertically centred. A banner 300
    // wide in a parent of 1024 gets its centre at x 874.
    switch ((m_BannerLayout >> 2) & 3)
    {
    case 0:
        return bannerWidth * 0.5F;
    case 1:
        return parentWidth - bannerWidth * 0.5F;
    case 2:
        return parentWidth * 0.5F;
    default:
        return m_UserLayoutCenter.x;
    }
}

// The check for a showing ad outranks the layout code, so a manual centre cannot bring up an empty
// banner. With a parent 480 high and a banner of 50 the centre is 530 and the top edge 505.
float ZozezADBanner::LayoutYImpl(float parentHeight, float bannerHeight) const
{
    // Without an ad the centre sits below the bottom edge, out of sight.
    if (!m_ShowingBanner)
        return parentHeight + bannerHeight;
    // Must precede the masks: -1 & 1 is 1, which would put a manually placed standard banner at
    // the bottom.
    if (m_BannerLayout == kADLayoutManual)
        return m_UserLayoutCenter.y;
    // Standard banners yield only 0 or 1 here, so layout 2 means top for them; the last two cases
    // serve medium rectangles.
    const int vertical = IsMediumRectangle() ? (m_BannerLayout & 3) : (m_BannerLayout & 1);
    switch (vertical)
    {
    case 0:
        return bannerHeight * 0.5F;
    case 1:
        return parentHeight - bannerHeight * 0.5F;
    case 2:
        return parentHeight * 0.5F;
    default:
        return m_UserLayoutCenter.y;
    }
}

void ZozezADBanner::LayoutBannerImpl()
{
    UIKit::View* parent = m_View->GetSuperview();
    const UIKit::Size parentSize = parent != nullptr ? parent->GetBounds().size : UIKit::Size{};
    const UIKit::Size size = m_View->SizeThatFits(parentSize);
    const float x = LayoutXImpl(parentSize.width, size.width);
    const float y = LayoutYImpl(parentSize.height, size.height);
    // Turns the centre into an origin: centre x 160 with width 320 starts at 0.
    m_View->SetFrame(UIKit::MakeRect(x - size.width * 0.5F, y - size.height * 0.5F, size.width, size.height));
    // Runs at once, so a parent whose LayoutSubviews led back here would recurse without end.
    if (parent != nullptr)
        parent->LayoutSubviews();
}

void ZozezADBanner::BannerViewDidLoadAd(iAd::BannerView&)
{
    // Only raises the event; the banner stays below the parent until ShowBanner(true).
    NotifyBannerLoaded();
}

void ZozezADBanner::BannerViewDidFailToReceiveAd(iAd::BannerView&, const iAd::AdError& error)
{
    std::printf("ADBannerView error: %s\n", error.localizedDescription.c_str());
    // A later successful load does not undo this; ShowBanner(true) has to be called again.
    m_ShowingBanner = false;
    LayoutBannerImpl();
}

bool ZozezADBanner::BannerViewActionShouldBegin(iAd::BannerView&, bool willLeaveApplication)
{
    // Pauses only for actions that run inside the application; BannerViewActionDidFinish resumes.
    if (!willLeaveApplication)
        ApplicationSetPause(true);
    return true;
}

void ZozezADBanner::BannerViewActionDidFinish(iAd::BannerView&)
{
    // Orientation is settled before the player resumes, and the event for scripts is raised last.
    UpdateOrientationFromRootController();
    ApplicationSetPause(false);
    NotifyBannerActionFinished();
}

ZozezInterstitialAd::ZozezInterstitialAd(UIKit::ViewController* presentController, bool autoReload)
    : m_PresentController(presentController), m_AutoReload(autoReload)
{
    RegisterViewControllerListener(this);
    m_View = std::make_unique<iAd::InterstitialAd>();
    m_View->SetDelegate(this);
}

ZozezInterstitialAd::~ZozezInterstitialAd()
{
    UnregisterViewControllerListener(this);
    UnloadAD();
}

void ZozezInterstitialAd::Show()
{
    // Armed before presenting, since ViewDidDisappear ignores the disappearance in any other
    // state.
    s_InterstitialState = 1;
    if (m_View)
        m_View->PresentFromViewController(m_PresentController);
}

void ZozezInterstitialAd::ReloadAD()
{
    // The old ad is detached and destroyed first, so two ads never report to this object; with no
    // ad loaded this does nothing.
    UnloadAD();
    m_View = std::make_unique<iAd::InterstitialAd>();
    m_View->SetDelegate(this);
}

void ZozezInterstitialAd::UnloadAD()
{
    if (!m_View)
        return;
    // Detached before destruction, so that the ad cannot call back while it is torn down.
    m_View->SetDelegate(nullptr);
    m_View.reset();
}

void ZozezInterstitialAd::InterstitialAdDidLoad(iAd::InterstitialAd&)
{
    NotifyInterstitialLoaded();
}

void ZozezInterstitialAd::InterstitialAdDidFail(iAd::InterstitialAd&, const iAd::AdError& error)
{
    std::printf("ADInterstitialAd error: %s\n", error.localizedDescription.c_str());
    // Asks for a new ad whatever m_AutoReload says; that flag governs only the unload path.
    ReloadAD();
}

bool ZozezInterstitialAd::InterstitialAdActionShouldBegin(iAd::InterstitialAd&, bool)
{
    return true;
}

void ZozezInterstitialAd::InterstitialAdDidUnload(iAd::InterstitialAd&)
{
    UpdateOrientationFromRootController();
    // Without auto reload, GetView returns null from here until ReloadAD is called.
    if (m_AutoReload)
        ReloadAD();
    else
        UnloadAD();
}

void ZozezInterstitialAd::InterstitialAdActionDidFinish(iAd::InterstitialAd& ad)
{
    InterstitialAdDidUnload(ad);
}

bool ZozezInterstitialAd::RespondsTo(ListenerMethod method) const
{
    // A further listener override needs its method added here too.
    return method == ListenerMethod::kViewDidDisappear || method == ListenerMethod::kViewWillAppear;
}

void ZozezInterstitialAd::ViewDidDisappear(const UIKit::Notification&)
{
    // Other reasons for the view to disappear must not pause the player. With several
    // interstitials the first one called moves the state on, so the pause is made once.
    if (s_InterstitialState != 1)
        return;
    ApplicationSetPause(true);
    s_InterstitialState = 2;
}

void ZozezInterstitialAd::ViewWillAppear(const UIKit::Notification&)
{
    // Undoes only the pause made in ViewDidDisappear; in state 0 or 1 a pause set elsewhere is
    // left in force.
    if (s_InterstitialState != 2)
        return;
    ApplicationSetPause(false);
    s_InterstitialState = 0;
}
