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

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bml
{

class BaseSocialService;

class ServiceSelectionButton : public UIKit::Button
{
public:
    ServiceSelectionButton(UIKit::Rect frame, const std::string& serviceName, const std::string& title);
    ~ServiceSelectionButton() override;
    const std::string& serviceName() const { return m_ServiceName; }
    // The icon's image name.
    const std::string& icon() const { return m_IconName; }
    void updateButton();

private:
    std::string m_ServiceName;
    std::string m_IconName;
    std::unique_ptr<UIKit::ImageView> m_Icon;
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

private:
    class SheetForwarder;
    void showAccountSheet(const std::vector<std::string>& accounts);
    void createButtonForService(const std::string& serviceName, const std::string& title, UIKit::Rect frame);
    void alert(const std::string& title, const std::string& message);

    std::vector<std::unique_ptr<ServiceSelectionButton>> m_Buttons;
    std::optional<std::string> m_SelectedServiceName;
    std::shared_ptr<UIKit::AlertView> m_Sheet;
    std::shared_ptr<SheetForwarder> m_SheetForwarder;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

} // namespace bml
