#pragma once
// The row of service buttons in the sharing dialog: one square button per configured
// network (Facebook, Twitter, Weibo), selected exactly while its service is logged in.
// Pressing a button logs its service out, or starts its log-in: an alert when the system
// has no account, an alert when access is refused, and an account sheet when there are
// several accounts. Outcomes come back through the log-in and log-out notifications.
// Main thread only.

#include "platform/uikit/AlertView.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NotificationCenter.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bml
{

class BaseSocialService;

// A button that stands for one service of the service manager.
class ServiceButton : public UIKit::Button
{
public:
    using UIKit::Button::Button;
    const std::string& serviceName() const { return m_ServiceName; }
    void setServiceName(const std::string& name) { m_ServiceName = name; }

private:
    std::string m_ServiceName;
};

// A service button with the service's icon at its left edge, selected while the service is
// logged in.
class ServiceSelectionButton : public ServiceButton
{
public:
    ServiceSelectionButton(UIKit::Rect frame, const std::string& serviceName, const std::string& title);
    ~ServiceSelectionButton() override;
    UIKit::ImageView* serviceIcon() const { return m_ServiceIcon.get(); }
    void updateButton();
    // The service logged in or out.
    void socialServiceLoggedInDidChange(const UIKit::Notification& notification);

private:
    std::unique_ptr<UIKit::ImageView> m_ServiceIcon;
};

class SocialServiceSelectionView : public UIKit::View
{
public:
    explicit SocialServiceSelectionView(UIKit::Rect frame);
    ~SocialServiceSelectionView() override;

    UIKit::Rect frameForButtonAtIndex(unsigned index, UIKit::Size size) const;
    std::vector<std::string> selectedServices() const;
    bool isAnyServiceSelected() const;
    const std::vector<std::unique_ptr<ServiceSelectionButton>>& serviceButtons() const { return m_Buttons; }
    void onControlPressed(UIKit::Control& control);
    void loginService(BaseSocialService& service, ServiceSelectionButton& button);

    // The user's answer to the account sheet on screen.
    void actionSheetClickedButtonAtIndex(int index);
    // The service whose account sheet is on screen; none otherwise.
    const std::optional<std::string>& selectedServiceName() const { return m_SelectedServiceName; }
    // A button for the service that reports its presses to this row (not yet added to it).
    std::unique_ptr<ServiceSelectionButton> createButtonForService(const std::string& serviceName,
                                                                   const std::string& title, UIKit::Rect frame);

private:
    class SheetForwarder;
    void showAccountSheet(const std::vector<std::string>& accounts);
    void alert(const std::string& title, const std::string& message);

    std::vector<std::unique_ptr<ServiceSelectionButton>> m_Buttons;
    std::optional<std::string> m_SelectedServiceName;
    std::shared_ptr<UIKit::AlertView> m_Sheet;
    std::shared_ptr<SheetForwarder> m_SheetForwarder;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace bml
