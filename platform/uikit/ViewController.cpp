/*
 * Links controllers into a presentation chain through paired m_Presented and m_Presenting
 * pointers, and passes orientation questions to the window or the application. Presenting sets
 * both links and adds the view between the two appearance calls; dismissing unwinds the chain from
 * its top, clears both links and removes the view. Either way the status bar is matched to the new
 * top controller before the completion runs.
 */
#include "platform/uikit/ViewController.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/View.h"
#include "platform/uikit/Window.h"

namespace UIKit
{

namespace
{

// The status bar takes the answer of the controller on top of a window's presentations, as
// the platform asks it when one is presented or dismissed; chains outside a window leave it.
void FollowTopController(const ViewController& member, bool animated)
{
    // Climb first: only the bottom of a chain can have a window. With A presenting B and B
    // presenting C, a call for B checks A's window and then takes C's answer.
    const ViewController* root = &member;
    while (root->GetPresentingViewController() != nullptr)
        root = root->GetPresentingViewController();
    Application* app = Application::Shared();
    if (app == nullptr || root->GetWindow() == nullptr)
        return;
    const ViewController* top = root;
    while (top->GetPresentedViewController() != nullptr)
        top = top->GetPresentedViewController();
    app->SetStatusBarHidden(top->PrefersStatusBarHidden(), animated);
}

} // namespace

ViewController::~ViewController()
{
    // Only detach: the window and the presentation partners must not call back into a
    // controller being destroyed.
    if (m_Window && m_Window->m_RootController == this)
        m_Window->m_RootController = nullptr;
    if (m_Presenting != nullptr)
        m_Presenting->m_Presented = nullptr;
    if (m_Presented != nullptr)
        m_Presented->m_Presenting = nullptr;
}

void ViewController::PresentViewController(ViewController* controller, bool animated,
                                           const std::function<void()>& completion)
{
    // Keeps the links a single chain, and refuses a controller that is already some window's root.
    // A refused call returns without running the completion.
    if (controller == nullptr || controller == this || m_Presented != nullptr || controller->m_Presenting != nullptr ||
        controller->m_Window != nullptr || m_View == nullptr || controller->m_View == nullptr)
        return;
    m_Presented = controller;
    controller->m_Presenting = this;
    View* view = controller->m_View;
    // Bounds rather than frame, because the view becomes a subview and is placed in this view's
    // own coordinates.
    view->SetFrame(m_View->GetBounds());
    controller->ViewWillAppear(animated);
    m_View->AddSubview(view);
    controller->ViewDidAppear(animated);
    FollowTopController(*this, animated);
    if (completion)
        completion();
}

void ViewController::DismissViewController(bool animated, const std::function<void()>& completion)
{
    ViewController* presented = m_Presented;
    if (presented == nullptr)
    {
        // Forwards at most once: the presenter has m_Presented set, so it takes the path below.
        if (m_Presenting != nullptr)
            m_Presenting->DismissViewController(animated, completion);
        return;
    }
    // Whatever the presented one shows goes with it.
    if (presented->m_Presented != nullptr)
        presented->DismissViewController(animated);
    // Anything above the presented controller has gone by now, so with A, B and C stacked, C's
    // disappearance calls finish before B's begin.
    presented->ViewWillDisappear(animated);
    m_Presented = nullptr;
    presented->m_Presenting = nullptr;
    presented->m_View->RemoveFromSuperview();
    presented->ViewDidDisappear(animated);
    FollowTopController(*this, animated);
    if (completion)
        completion();
}

void ViewController::SetView(View* view)
{
    // Stores the pointer only; Window::SetRootViewController and PresentViewController read it
    // when they install the view.
    m_View = view;
}

int ViewController::GetInterfaceOrientation() const
{
    if (m_Window)
        return m_Window->GetInterfaceOrientation();
    Application* app = Application::Shared();
    return app ? app->GetStatusBarOrientation() : kOrientationPortrait;
}

void ViewController::AttemptRotationToDeviceOrientation()
{
    Application* app = Application::Shared();
    if (app == nullptr)
        return;
    // A local list, so the loop's iterators stay valid if a rotation callback makes the
    // application add or remove windows.
    const std::vector<Window*> windows = app->GetWindows();
    for (Window* w : windows)
        w->UpdateOrientation();
}

} // namespace UIKit
