/*
 * Ties a view hierarchy to a native window of the host and to one root controller, keeping their
 * visibility, size and orientation in step. SetHidden creates and drops the native window through
 * the host, with the controller's appearance calls around it. Changes of root controller end in
 * UpdateOrientation, which picks an allowed orientation and lets RotateTo apply it. m_Shown
 * records whether the host was asked to show the window, and decides whether appearance calls and
 * host resizes are made.
 */
#include "platform/uikit/Window.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ViewController.h"

#include "foundation/Logging/LogAssert.h"

namespace UIKit
{

Window::Window(Rect frame) : View(frame)
{
    // Sets the view's flag only; the host is first asked for a native window by SetHidden(false).
    View::SetHidden(true);
    Application* app = Application::Shared();
    if (app == nullptr)
    {
        ZZ_LOG_ERROR("A window was made before the application; it will never be shown.");
        return;
    }
    m_Screen = &app->GetMainScreen();
    m_Orientation = m_Screen->GetNaturalOrientation();
    // One empty side is enough to replace the whole frame, origin included.
    if (frame.size.width <= 0.0f || frame.size.height <= 0.0f)
        SetFrame(m_Screen->GetBounds());
    app->RegisterWindow(this);
}

Window::~Window()
{
    if (m_RootController && m_RootController->m_Window == this)
        m_RootController->m_Window = nullptr;
    if (Application* app = Application::Shared())
    {
        // The host keeps a plain pointer to each window it shows, so it must drop this one before
        // the object is gone.
        if (m_Shown)
            app->GetHost().HideWindow(*this);
        app->UnregisterWindow(this);
    }
}

void Window::SetHidden(bool hidden)
{
    View::SetHidden(hidden);
    Application* app = Application::Shared();
    // Returns when the host already agrees: a shown window asked to show gives false == false,
    // while a window not yet shown gives false == true and goes on.
    if (app == nullptr || hidden == !m_Shown)
        return;
    if (!hidden)
    {
        if (m_RootController)
            m_RootController->ViewWillAppear(false);
        app->GetHost().ShowWindow(*this);
        // The host may learn the real pixel scale only by opening a window, so the screen is
        // refreshed after ShowWindow and before ViewDidAppear.
        app->RefreshScreenFromHost();
        m_Shown = true;
        if (m_RootController)
            m_RootController->ViewDidAppear(false);
    }
    else
    {
        if (m_RootController)
            m_RootController->ViewWillDisappear(false);
        app->GetHost().HideWindow(*this);
        m_Shown = false;
        if (m_RootController)
            m_RootController->ViewDidDisappear(false);
    }
}

void Window::MakeKeyAndVisible()
{
    if (Application* app = Application::Shared())
        app->MakeKeyWindow(this);
    SetHidden(false);
}

bool Window::IsKeyWindow() const
{
    Application* app = Application::Shared();
    return app != nullptr && app->GetKeyWindow() == this;
}

void Window::SetRootViewController(ViewController* controller)
{
    if (controller == m_RootController)
        return;
    ViewController* old = m_RootController;
    View* newView = controller ? controller->GetView() : nullptr;
    if (old)
    {
        if (m_Shown)
            old->ViewWillDisappear(false);
        View* oldView = old->GetView();
        // Left in place when the new controller uses the same view, or when the view has since
        // moved to another parent.
        if (oldView && oldView != newView && oldView->GetSuperview() == this)
            oldView->RemoveFromSuperview();
        old->m_Window = nullptr;
        if (m_Shown)
            old->ViewDidDisappear(false);
    }
    m_RootController = controller;
    if (controller)
    {
        // Taking a controller from another window clears that window's pointer, so a controller is
        // never the root of two windows.
        if (controller->m_Window && controller->m_Window != this)
            controller->m_Window->m_RootController = nullptr;
        controller->m_Window = this;
        if (m_Shown)
            controller->ViewWillAppear(false);
        if (newView)
        {
            AddSubview(newView);
            newView->SetFrame(GetBounds());
        }
        if (m_Shown)
            controller->ViewDidAppear(false);
    }
    // Comes last so that a rotation forced by the new controller also resizes its freshly
    // installed view.
    UpdateOrientation();
}

uint32_t Window::AllowedOrientations() const
{
    uint32_t mask = kOrientationMaskAll;
    Application* app = Application::Shared();
    if (app && app->GetDelegate())
        mask = app->GetDelegate()->SupportedInterfaceOrientationsForWindow(*app, const_cast<Window*>(this));
    // Both sides must agree: a delegate allowing portrait and landscape left with a controller
    // allowing only landscape left leaves landscape left.
    if (m_RootController)
        mask &= m_RootController->SupportedInterfaceOrientations();
    return mask & kOrientationMaskAll;
}

void Window::UpdateOrientation()
{
    Application* app = Application::Shared();
    if (app == nullptr)
        return;
    const uint32_t allowed = AllowedOrientations();
    if (allowed == 0)
    {
        ZZ_LOG_ERROR_ONCE("The window's controller allows no orientation the application supports; keeping the current one.");
        return;
    }
    const bool autorotate = m_RootController == nullptr || m_RootController->ShouldAutorotate();
    const int device = app->GetDeviceOrientation();
    // Zero means nothing chosen yet; it also ends the search below at the first allowed
    // orientation.
    int target = 0;
    if (autorotate && (allowed & OrientationMask(device)))
        target = device;
    else if (allowed & OrientationMask(m_Orientation))
        target = m_Orientation;
    else
    {
        for (int o = kOrientationPortrait; o <= kOrientationLandscapeLeft && target == 0; ++o)
            if (allowed & OrientationMask(o))
                target = o;
    }
    RotateTo(target);
}

void Window::RotateTo(int orientation)
{
    if (orientation == m_Orientation)
        return;
    Application* app = Application::Shared();
    const int old = m_Orientation;
    // Called before m_Orientation changes, so the controller can still read the old orientation
    // from the window; DidRotateFromInterfaceOrientation gets the old value once layout is done.
    if (m_RootController)
        m_RootController->WillRotateToInterfaceOrientation(orientation, 0.0);
    m_Orientation = orientation;
    if (app)
        app->SetStatusBarOrientation(orientation);

    // The window keeps the screen's size, turned when the orientation is across the
    // screen's natural one (on a device; desktop windows keep their shape).
    if (m_Screen && !(app && app->KeepsWindowShape()))
    {
        // Worked out from the screen rather than the current frame, so turns do not add up: a
        // 320x480 portrait screen gives 480x320 in landscape and 320x480 again in portrait.
        Size size = m_Screen->GetBounds().size;
        if (IsLandscapeOrientation(orientation) != IsLandscapeOrientation(m_Screen->GetNaturalOrientation()))
            size = Size{size.height, size.width};
        if (!(size == GetBounds().size))
        {
            SetFrame(Rect{{0.0f, 0.0f}, size});
            if (m_Shown && app)
                app->GetHost().ResizeWindow(*this, size);
        }
    }
    if (m_RootController && m_RootController->GetView() && m_RootController->GetView()->GetSuperview() == this)
        m_RootController->GetView()->SetFrame(GetBounds());
    LayoutIfNeeded();
    if (m_RootController)
        m_RootController->DidRotateFromInterfaceOrientation(old);
}

void Window::HostResized(Size size)
{
    // Also stops the echo of RotateTo, which sets the frame before asking the host for the same
    // size.
    if (size == GetBounds().size)
        return;
    SetFrame(Rect{{0.0f, 0.0f}, size});
    if (m_RootController && m_RootController->GetView() && m_RootController->GetView()->GetSuperview() == this)
        m_RootController->GetView()->SetFrame(GetBounds());
}

NativeWindowHandle Window::GetNativeHandle() const
{
    Application* app = Application::Shared();
    return app ? app->GetHost().GetNativeWindow(*this) : NativeWindowHandle{};
}

} // namespace UIKit
