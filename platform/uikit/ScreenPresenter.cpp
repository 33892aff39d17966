/*
 * Records the screens that are up and queues each new one for an answer. ScreenShown fills both
 * lists and schedules RunPending on the main run loop, which hands a queued screen to the
 * responder or, without one, to its own close action. The lists hold raw view pointers, so a view
 * must be reported hidden while it still exists.
 */
#include "platform/uikit/ScreenPresenter.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

#include <algorithm>

namespace UIKit
{

ScreenPresenter& ScreenPresenter::Default()
{
    static ScreenPresenter presenter;
    return presenter;
}

View& ScreenPresenter::RootView()
{
    const Application* app = Application::Shared();
    const Window* first = app != nullptr && !app->GetWindows().empty() ? app->GetWindows().front() : nullptr;
    return ViewOf(first != nullptr ? first->GetRootViewController() : nullptr);
}

View& ScreenPresenter::ViewOf(const ViewController* controller)
{
    if (controller != nullptr && controller->GetView() != nullptr)
        return *controller->GetView();
    return OwnRoot();
}

View& ScreenPresenter::OwnRoot()
{
    if (!m_Root)
        m_Root = std::make_unique<View>();
    // The traits are a public field that can change without notice, so the size is compared on
    // each call.
    if (!(m_Root->GetFrame().size == traits.screenSize))
        m_Root->SetFrame(Rect{{}, traits.screenSize});
    return *m_Root;
}

void ScreenPresenter::ScreenShown(View* view, const std::string& name, std::function<void()> closeAsUser)
{
    if (view == nullptr)
        return;
    // Showing a view again drops its old entry, so it appears once in each list and moves to the
    // newest place.
    ScreenHidden(view);
    m_Up.push_back(PresentedScreen{view, name, std::move(closeAsUser)});
    m_Pending.push_back(view);
    m_ShownNames.push_back(name);
    // One dispatched block serves the screens shown before it runs. Without an application nothing
    // is scheduled, and RunPending has to be called directly.
    if (Application* app = Application::Shared(); app != nullptr && !m_Scheduled)
    {
        m_Scheduled = true;
        app->GetMainRunLoop().DispatchAsync([this] { RunPending(); });
    }
}

void ScreenPresenter::ScreenHidden(View* view)
{
    std::erase_if(m_Up, [view](const PresentedScreen& s) { return s.view == view; });
    std::erase(m_Pending, view);
}

const PresentedScreen* ScreenPresenter::GetCurrent() const
{
    return m_Up.empty() ? nullptr : &m_Up.back();
}

size_t ScreenPresenter::RunPending()
{
    // Cleared before the answers run, so that a screen shown by one of them schedules another
    // pass.
    m_Scheduled = false;
    size_t answered = 0;
    // Screens shown by these answers wait for the next pass.
    std::vector<View*> due;
    due.swap(m_Pending);
    for (size_t i = 0; i < due.size(); ++i)
    {
        View* view = due[i];
        // An earlier answer may have hidden this screen. ScreenHidden cannot reach the local list,
        // so the view is looked up again before use.
        const auto it = std::find_if(m_Up.begin(), m_Up.end(), [view](const PresentedScreen& s) { return s.view == view; });
        if (it == m_Up.end())
            continue;
        // The answer may show or hide screens: work on a copy.
        const PresentedScreen screen = *it;
        ++answered;
        if (m_Responder)
            m_Responder(screen);
        else if (screen.closeAsUser)
            screen.closeAsUser();
    }
    return answered;
}

void ScreenPresenter::Reset()
{
    m_Up.clear();
    m_Pending.clear();
    m_ShownNames.clear();
    m_Responder = nullptr;
    m_NetworkActivity = false;
    traits = DeviceTraits{};
    // The old root is destroyed here, so references to it obtained earlier no longer hold.
    if (m_Root)
        m_Root = std::make_unique<View>();
}

} // namespace UIKit
