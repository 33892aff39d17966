/*
 * Shows alerts through a replaceable presenter and routes the answer back to the alert's delegate.
 * Show marks the alert visible and hands it to the current presenter, which later calls
 * DismissWithClickedButtonIndex. The headless presenter records each alert, asks its responder for
 * an index and parks the alert in a waiting list when the index is negative, until PressWaiting
 * answers it.
 */
#include "platform/uikit/AlertView.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/Window.h"
#include "platform/uikit/detail/SdlAlert.h"

namespace UIKit
{
namespace
{
std::shared_ptr<AlertPresenter>& InstalledAlertPresenter()
{
    static std::shared_ptr<AlertPresenter> presenter;
    return presenter;
}

std::shared_ptr<AlertPresenter> DefaultPresenter()
{
    Application* app = Application::Shared();
    // Decided anew on each call, so an alert shown before the first window opens goes to the
    // headless presenter and a later one to a message box.
    if (app != nullptr && app->GetHostKind() == HostKind::kWindowed && !app->GetWindows().empty())
        return detail::MakeSdlAlertPresenter();
    // One shared instance, so its records and waiting alerts last from one alert to the next.
    static std::shared_ptr<AlertPresenter> headless = std::make_shared<HeadlessAlertPresenter>();
    return headless;
}
} // namespace

int AlertView::AddButtonWithTitle(std::string title)
{
    m_Buttons.push_back(std::move(title));
    return static_cast<int>(m_Buttons.size()) - 1;
}

void AlertView::Show()
{
    if (m_Visible)
        return;
    // Set before presenting, because without an application the headless presenter answers inside
    // Present.
    m_Visible = true;
    GetAlertPresenter()->Present(shared_from_this());
}

void AlertView::DismissWithClickedButtonIndex(int index)
{
    if (!m_Visible)
        return;
    // Cleared before the delegate is called, so the delegate may show the same alert again.
    m_Visible = false;
    // Keeps this alert alive through the delegate's call.
    std::shared_ptr<AlertView> self = shared_from_this();
    // The alert is already down here; an index such as -1 merely skips the delegate.
    if (index < 0 || index >= static_cast<int>(m_Buttons.size()))
        return;
    if (std::shared_ptr<AlertViewDelegate> delegate = m_Delegate.lock())
        delegate->AlertViewClickedButtonAtIndex(*this, index);
}

void HeadlessAlertPresenter::Present(const std::shared_ptr<AlertView>& alert)
{
    m_Shown.push_back(Shown{alert->GetTitle(), alert->GetMessage(), alert->GetButtonTitles()});
    // The captured pointer keeps the alert alive until the answer has run.
    auto answer = [this, alert]
    {
        const int index = m_Responder ? m_Responder(*alert) : alert->GetCancelButtonIndex();
        if (index >= 0)
            alert->DismissWithClickedButtonIndex(index);
        else
            m_Waiting.push_back(alert);
    };
    if (Application* app = Application::Shared())
        app->GetMainRunLoop().DispatchAsync(answer);
    else
        answer();
}

bool HeadlessAlertPresenter::PressWaiting(int index)
{
    if (m_Waiting.empty())
        return false;
    std::shared_ptr<AlertView> alert = m_Waiting.front();
    // Removed before the dismissal, so a delegate that causes another press meets the next alert.
    m_Waiting.erase(m_Waiting.begin());
    alert->DismissWithClickedButtonIndex(index);
    return true;
}

std::shared_ptr<AlertPresenter> InstallAlertPresenter(std::shared_ptr<AlertPresenter> presenter)
{
    std::shared_ptr<AlertPresenter> previous = std::move(InstalledAlertPresenter());
    InstalledAlertPresenter() = std::move(presenter);
    return previous;
}

std::shared_ptr<AlertPresenter> GetAlertPresenter()
{
    // An installed presenter wins over the default, whatever the host.
    if (InstalledAlertPresenter())
        return InstalledAlertPresenter();
    return DefaultPresenter();
}

} // namespace UIKit
