#pragma once
// Modal alerts: a title, a message and a row of buttons; the pressed button's index goes
// to the delegate on the main thread. How an alert reaches the user is the presenter's:
// an SDL message box when a window is open, else the headless presenter, whose responder
// answers for the user (by default the cancel button; no cancel button, no press). An
// alert stays alive while it is shown. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UIKit
{

class AlertView;

class AlertViewDelegate
{
public:
    virtual ~AlertViewDelegate() = default;
    virtual void AlertViewClickedButtonAtIndex(AlertView& alert, int index) = 0;
};

class AlertView : public std::enable_shared_from_this<AlertView>
{
public:
    static std::shared_ptr<AlertView> Make() { return std::shared_ptr<AlertView>(new AlertView); }

    void SetTitle(std::string title) { m_Title = std::move(title); }
    void SetMessage(std::string message) { m_Message = std::move(message); }
    const std::string& GetTitle() const { return m_Title; }
    const std::string& GetMessage() const { return m_Message; }
    // The delegate is not kept alive: one gone before the press hears nothing.
    void SetDelegate(std::weak_ptr<AlertViewDelegate> delegate) { m_Delegate = std::move(delegate); }
    std::shared_ptr<AlertViewDelegate> GetDelegate() const { return m_Delegate.lock(); }
    // Returns the new button's index.
    int AddButtonWithTitle(std::string title);
    const std::vector<std::string>& GetButtonTitles() const { return m_Buttons; }
    // -1: no cancel button.
    void SetCancelButtonIndex(int index) { m_CancelButtonIndex = index; }
    int GetCancelButtonIndex() const { return m_CancelButtonIndex; }

    // Hands the alert to the presenter; it stays alive until dismissed.
    void Show();
    bool IsVisible() const { return m_Visible; }
    // Takes the alert down; an index of a button (0 .. count - 1) reaches the delegate.
    void DismissWithClickedButtonIndex(int index);

private:
    AlertView() = default;
    std::string m_Title;
    std::string m_Message;
    std::weak_ptr<AlertViewDelegate> m_Delegate;
    std::vector<std::string> m_Buttons;
    int m_CancelButtonIndex = -1;
    bool m_Visible = false;
};

class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;
    // Shows the alert and later dismisses it with the user's answer.
    virtual void Present(const std::shared_ptr<AlertView>& alert) = 0;
};

// Answers headless alerts: the index of the button to press, or -1 to leave it shown.
using AlertResponder = std::function<int(const AlertView& alert)>;

// The headless presenter: each alert is recorded and answered by the responder on the next
// pass of the main run loop.
class HeadlessAlertPresenter : public AlertPresenter
{
public:
    struct Shown
    {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
    };

    void SetResponder(AlertResponder responder) { m_Responder = std::move(responder); }
    void Present(const std::shared_ptr<AlertView>& alert) override;
    const std::vector<Shown>& GetShown() const { return m_Shown; }
    // Alerts the responder left on screen, oldest first.
    const std::vector<std::shared_ptr<AlertView>>& GetWaiting() const { return m_Waiting; }
    // The user answers the oldest waiting alert.
    bool PressWaiting(int index);

private:
    AlertResponder m_Responder;
    std::vector<Shown> m_Shown;
    std::vector<std::shared_ptr<AlertView>> m_Waiting;
};

// Installs the presenter alerts use from now on; null returns to the default (SDL message
// boxes on the windowed host with a window open, the headless presenter otherwise).
std::shared_ptr<AlertPresenter> InstallAlertPresenter(std::shared_ptr<AlertPresenter> presenter);
std::shared_ptr<AlertPresenter> GetAlertPresenter();

} // namespace UIKit
