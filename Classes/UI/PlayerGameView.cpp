/*
 * Size flows one way: bounds in points times the content scale become the surface size, and the
 * rendering resolution read back after that becomes the engine's screen size. Creation, layout and
 * the end of a rotation share this one report. A rotation takes two calls, and WillRotateTo must
 * come first because it stores the orientation that later reports pass on.
 */
#include "Classes/UI/PlayerGameView.h"

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/UI/PlayerTouchInput.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/Screen.h"

PlayerGameView::PlayerGameView(UIKit::Rect frame) : UIKit::View(frame)
{
    SetMultipleTouchEnabled(true);
    SetExclusiveTouch(true);
}

std::unique_ptr<AppGameView> PlayerGameView::CreateFromMainScreen()
{
    UIKit::Screen* screen = UIKit::Screen::Main();
    auto view = std::make_unique<PlayerGameView>(screen != nullptr ? screen->GetBounds() : UIKit::Rect{});
    // The scale has to be in place before ReportSize multiplies by it.
    view->SetContentScaleFactor(screen != nullptr ? screen->GetScale() : 1.0F);
    view->ReportSize();
    return view;
}

void PlayerGameView::WillRotateTo(int orientation)
{
    // Stored before anything is sent, so a layout during the turn already reports the new
    // orientation.
    m_ContentOrientation = orientation;
    SendOrientationChange(orientation);
    UIKit::NotificationCenter::Default().Post(kZozezViewWillRotate, this);
}

void PlayerGameView::DidRotate()
{
    ReportSize();
    UIKit::NotificationCenter::Default().Post(kZozezViewDidRotate, this);
}

void PlayerGameView::LayoutSubviews()
{
    ReportSize();
}

void PlayerGameView::ReportSize()
{
    const UIKit::Size size = GetBounds().size;
    const float scale = GetContentScaleFactor();
    // The cast drops fractions: 320 by 480 points at scale 2 give 640 by 960, and 375.5 at scale 1
    // gives 375.
    const auto width = static_cast<int32_t>(size.width * scale);
    const auto height = static_cast<int32_t>(size.height * scale);
    ReportSurfaceSize(width, height, m_ContentOrientation);
    // Without a rendering surface the drawable is the screen itself.
    int32_t renderWidth = 0;
    int32_t renderHeight = 0;
    GetRenderingResolution(&renderWidth, &renderHeight);
    SetScreenSize(renderWidth, renderHeight);
}

void PlayerGameView::TouchesBegan(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event)
{
    QueueViewTouches(touches, event, 0);
}

void PlayerGameView::TouchesMoved(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event)
{
    QueueViewTouches(touches, event, 1);
}

void PlayerGameView::TouchesEnded(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event)
{
    QueueViewTouches(touches, event, 2);
}

void PlayerGameView::TouchesCancelled(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event)
{
    QueueViewTouches(touches, event, 3);
}
