#include "Basalt/source/pf/AlertBox.h"

#include "Basalt/source/pf/detail/MainQueue.h"
#include "platform/uikit/AlertView.h"

#include <memory>

namespace pf
{
namespace
{
// The code reported for a press of the button at index of an alert of the type.
int alertBoxButtonCode(int type, int index)
{
    switch (type)
    {
    case AlertBox::TYPE_OK_CANCEL:
        return index == 0 ? AlertBox::BUTTON_OK : AlertBox::BUTTON_CANCEL;
    case AlertBox::TYPE_ABORT_RETRY_IGNORE:
        return index == 0 ? AlertBox::BUTTON_ABORT : index == 1 ? AlertBox::BUTTON_RETRY : AlertBox::BUTTON_IGNORE;
    case AlertBox::TYPE_YES_NO:
        return index == 0 ? AlertBox::BUTTON_YES : AlertBox::BUTTON_NO;
    case AlertBox::TYPE_RETRY_CANCEL:
        return index == 0 ? AlertBox::BUTTON_RETRY : AlertBox::BUTTON_CANCEL;
    case AlertBox::TYPE_CUSTOM:
        return index + AlertBox::BUTTON_CUSTOM;
    default:
        return AlertBox::BUTTON_OK;
    }
}

// The titles of the type's buttons (type 5: the custom ones), in order.
std::vector<std::string> alertBoxButtonTitles(int type, const std::vector<std::string>& custom)
{
    switch (type)
    {
    case AlertBox::TYPE_OK:
        return {"Ok"};
    case AlertBox::TYPE_OK_CANCEL:
        return {"Ok", "Cancel"};
    case AlertBox::TYPE_ABORT_RETRY_IGNORE:
        return {"Abort", "Retry", "Ignore"};
    case AlertBox::TYPE_YES_NO:
        return {"Yes", "No"};
    case AlertBox::TYPE_RETRY_CANCEL:
        return {"Retry", "Cancel"};
    case AlertBox::TYPE_CUSTOM:
        return custom;
    default:
        return {};
    }
}
} // namespace

namespace detail
{
// The alert's delegate: one per box, re-targeted by every show with a listener.
class TalAlertViewDelegate : public UIKit::AlertViewDelegate
{
public:
    void AlertViewClickedButtonAtIndex(UIKit::AlertView&, int index) override
    {
        const int code = alertBoxButtonCode(m_ButtonType, index);
        if (m_Listener != nullptr)
            m_Listener->onAlertBoxButtonClicked(m_Dialog, code);
    }

    int m_buttonType() const { return m_ButtonType; }
    void setM_buttonType(int type) { m_ButtonType = type; }
    AlertBoxListener* m_listener() const { return m_Listener; }
    void setM_listener(AlertBoxListener* listener) { m_Listener = listener; }
    AlertBox* m_dialog() const { return m_Dialog; }
    void setM_dialog(AlertBox* dialog) { m_Dialog = dialog; }

private:
    int m_ButtonType = 0;
    AlertBoxListener* m_Listener = nullptr; // not owned
    AlertBox* m_Dialog = nullptr;           // not owned
};
} // namespace detail

class AlertBox::AlertBoxImpl : public AlertBoxImplBase
{
public:
    // Builds the alert on the calling thread (the delegate is re-targeted at once); off the
    // main thread only showing it waits for the main queue.
    void show(AlertBox* box, const std::string& title, const std::string& message, int type, AlertBoxListener* listener)
    {
        std::shared_ptr<UIKit::AlertView> alert = UIKit::AlertView::Make();
        alert->SetTitle(title);
        alert->SetMessage(message);
        if (listener != nullptr)
        {
            if (!m_delegate)
                m_delegate = std::make_shared<detail::TalAlertViewDelegate>();
            m_delegate->setM_dialog(box);
            m_delegate->setM_buttonType(type);
            m_delegate->setM_listener(listener);
            alert->SetDelegate(m_delegate);
        }
        for (const std::string& button : alertBoxButtonTitles(type, m_buttonTitles))
            alert->AddButtonWithTitle(button);
        // Without a person to ask, the cancelling button is the answer.
        if (type == TYPE_OK_CANCEL || type == TYPE_YES_NO || type == TYPE_RETRY_CANCEL)
            alert->SetCancelButtonIndex(1);
        if (detail::isMainThread())
        {
            alert->Show();
            return;
        }
        // The posted task holds the alert alone: a box gone by then leaves an alert whose
        // delegate is gone too, so a press on it reaches nobody.
        detail::dispatchMain([alert] { alert->Show(); });
    }

    // Alerts on screen keep only a weak reference, so they fall silent once the box is gone.
    std::shared_ptr<detail::TalAlertViewDelegate> m_delegate;
};

AlertBox::AlertBox() : m_impl(new AlertBoxImpl) {}

AlertBox::~AlertBox() = default;

void AlertBox::addButton(const std::string& title)
{
    m_impl->m_buttonTitles.push_back(title);
}

void AlertBox::show(const std::string& title, const std::string& message, int type, AlertBoxListener* listener)
{
    m_impl->show(this, title, message, type, listener);
}
} // namespace pf
