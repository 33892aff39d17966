#include "platform/uikit/ViewController.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

namespace UIKit
{

ViewController::~ViewController()
{
    // Only detach: the window must not call back into a controller being destroyed.
    if (m_Window && m_Window->m_RootController == this)
        m_Window->m_RootController = nullptr;
}

void ViewController::SetView(View* view)
{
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
    const std::vector<Window*> windows = app->GetWindows();
    for (Window* w : windows)
        w->UpdateOrientation();
}

} // namespace UIKit
