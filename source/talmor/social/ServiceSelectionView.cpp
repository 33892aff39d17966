/*
 * Builds the row of service buttons and turns a press into a log-out or a log-in. The row makes a
 * button for each candidate the service manager knows, and a button's selected state, set from
 * isLoggedIn in updateButton, is what selectedServices reports. A press does not change the button
 * itself; the log-in and log-out notifications do that later. For a service with multiple
 * accounts, loginService asks for access first, and a sheet may follow whose answer returns
 * through SheetForwarder to actionSheetClickedButtonAtIndex. Services are looked up again by name
 * at each of these stages, and a missing one ends the flow.
 */
#include "source/talmor/social/ServiceSelectionView.h"

#include "Basalt/source/lang/Log.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/ScreenPresenter.h"
#include "source/talmor/social/SharingViewLayout.h"
#include "source/talmor/social/SocialServiceManager.h"
#include "source/talmor/social/SocialServiceUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace bml
{

namespace
{
std::string selectionLower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Fills one or two %s places. With a single place, as in "No %s Account", the extra argument is
// ignored; a format with more than two would read arguments that were not passed.
std::string selectionFill(const char* format, const std::string& a, const std::string& b = std::string())
{
    // snprintf cuts the text at 511 characters plus the terminator, so a long display name
    // shortens the message instead of overrunning the buffer.
    char text[512];
    std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
    return text;
}

const BaseSocialService::Parameters kSelectionLoginParameters{{"permission_request_birthday", "false"}};
} // namespace

ServiceSelectionButton::ServiceSelectionButton(UIKit::Rect frame, const std::string& serviceName, const std::string& title)
    : ServiceButton(frame), m_ServiceIcon(std::make_unique<UIKit::ImageView>())
{
    (void)title; // not shown
    // Must come before updateButton, which finds the service and the icon's file name through
    // serviceName().
    setServiceName(serviceName);
    // Square, with the button's height as its side, so the icon stays at the left edge even in a
    // wider button.
    m_ServiceIcon->SetFrame(UIKit::MakeRect(0, 0, frame.size.height, frame.size.height));
    // Presses must land on the button. SharingView::HitTest also sends a hit on an image view to
    // the background, so an icon that took touches would swallow the press.
    m_ServiceIcon->SetUserInteractionEnabled(false);
    AddSubview(m_ServiceIcon.get());
    updateButton();
    SetBackgroundColor(UIKit::Color::Clear());
    BaseSocialService* service = SocialServiceManager::sharedInstance().socialServiceForName(serviceName);
    for (const char* name : {kSocialServiceDidLogoutNotification, kSocialServiceLoggedInNotification})
        UIKit::NotificationCenter::Default().AddObserver(
            name, service, [this](const UIKit::Notification& n) { socialServiceLoggedInDidChange(n); }, this);
}

ServiceSelectionButton::~ServiceSelectionButton()
{
    // Observers go first: their callback runs updateButton, which uses m_ServiceIcon, and they
    // hold this button's address.
    UIKit::NotificationCenter::Default().RemoveObserversOf(this);
    m_ServiceIcon.reset();
}

void ServiceSelectionButton::socialServiceLoggedInDidChange(const UIKit::Notification&)
{
    updateButton();
}

void ServiceSelectionButton::updateButton()
{
    // A service the manager does not know counts as logged off, so the button shows the disabled
    // icon and is unselected.
    BaseSocialService* service = SocialServiceManager::sharedInstance().socialServiceForName(serviceName());
    const bool loggedIn = service != nullptr && service->isLoggedIn();
    lang::log::log("Social/Sharing", __FILE__, __func__, __LINE__, lang::log::LEVEL_DEBUG, "updateButtonforService: %s %s",
                   serviceName().c_str(), loggedIn ? "logged in" : "logged off");
    // The icon's name is the lower-case service name, with a suffix when logged off: "Twitter"
    // gives "twitter" or "twitter_disabled".
    m_ServiceIcon->SetImageName(SocialServiceUtils::getImagePath(
        loggedIn ? selectionLower(serviceName()) : selectionLower(serviceName() + "_disabled")));
    SetSelected(loggedIn);
}

SocialServiceSelectionView::SocialServiceSelectionView(UIKit::Rect frame) : View(frame)
{
    const float h = frame.size.height;
    SocialServiceManager& manager = SocialServiceManager::sharedInstance();
    struct Candidate
    {
        const char* className;
        const char* title;
    };
    // The order here is the order on screen, and also the order of the names from
    // selectedServices.
    for (const Candidate& c : {Candidate{"FacebookService", " f"}, Candidate{"TwitterService", " t"},
                               Candidate{"SinaWeiboService", "Weibo"}})
    {
        const SocialServiceClass* serviceClass = SocialServiceManager::findServiceClass(c.className);
        if (serviceClass == nullptr || !serviceClass->serviceName)
            continue;
        const std::string name = serviceClass->serviceName();
        // A class may be known while the manager has no service of that name; such a network gets
        // no button.
        if (manager.socialServiceForName(name) == nullptr)
            continue;
        // The index is the number of buttons made so far, not the candidate's place, so a skipped
        // network leaves no gap.
        std::unique_ptr<ServiceSelectionButton> button =
            createButtonForService(name, c.title, frameForButtonAtIndex(static_cast<unsigned>(m_Buttons.size()), {h, h}));
        AddSubview(button.get());
        // The view tree was given a bare pointer; m_Buttons is the owner.
        m_Buttons.push_back(std::move(button));
    }
}

SocialServiceSelectionView::~SocialServiceSelectionView()
{
    *m_Alive = false;
    m_Buttons.clear();
}

UIKit::Rect SocialServiceSelectionView::frameForButtonAtIndex(unsigned index, UIKit::Size size) const
{
    // With a size of 37 and an inset of 8, index 2 starts at 2 * (37 + 8) = 90.
    return UIKit::MakeRect(static_cast<float>(index) * (size.width + SharingViewLayout::serviceButtonInsetRight()), 0,
                           size.width, size.height);
}

std::unique_ptr<ServiceSelectionButton> SocialServiceSelectionView::createButtonForService(const std::string& serviceName,
                                                                                           const std::string& title,
                                                                                           UIKit::Rect frame)
{
    auto button = std::make_unique<ServiceSelectionButton>(frame, serviceName, title);
    button->AddAction([this](UIKit::Control& control) { onControlPressed(control); }, this);
    return button;
}

std::vector<std::string> SocialServiceSelectionView::selectedServices() const
{
    std::vector<std::string> names;
    for (const auto& button : m_Buttons)
        if (button->IsSelected())
            names.push_back(button->serviceName());
    return names;
}

bool SocialServiceSelectionView::isAnyServiceSelected() const
{
    return !selectedServices().empty();
}

void SocialServiceSelectionView::onControlPressed(UIKit::Control& control)
{
    ServiceSelectionButton* pressed = nullptr;
    // The pressed control is matched by address against the row's own buttons, and a control from
    // elsewhere is ignored.
    for (const auto& button : m_Buttons)
        if (button.get() == &control)
            pressed = button.get();
    if (pressed == nullptr)
        return;
    BaseSocialService* service = SocialServiceManager::sharedInstance().socialServiceForName(pressed->serviceName());
    if (service == nullptr)
        return;
    // The live service decides, not the button's selected state, which follows by notification.
    if (service->isLoggedIn())
        service->logout();
    else
        loginService(*service, *pressed);
}

void SocialServiceSelectionView::alert(const std::string& title, const std::string& message)
{
    auto alertView = UIKit::AlertView::Make();
    alertView->SetTitle(title);
    alertView->SetMessage(message);
    alertView->AddButtonWithTitle("OK");
    alertView->SetCancelButtonIndex(0);
    alertView->Show();
}

void SocialServiceSelectionView::loginService(BaseSocialService& service, ServiceSelectionButton&)
{
    const std::string display = service.displayName();
    if (!service.isAccountAvailable())
    {
        alert(selectionFill("No %s Account", display), selectionFill("Please sign in to your %s account. Go to Settings >> %s", display, display));
        return;
    }
    if (!service.supportMultipleAccounts())
    {
        // No handler is passed: the button learns of a log-in from the notification it observes.
        service.loginWithParams(kSelectionLoginParameters, nullptr);
        return;
    }
    // The completion may come late, so it takes the name and looks the service up again instead of
    // keeping the reference.
    const std::string name = service.serviceName();
    std::weak_ptr<bool> alive = m_Alive;
    service.accessAccountWithCompletionHandler(
        [this, alive, name, display](const std::vector<std::string>& accounts, bool granted,
                                     const std::optional<SocialError>&)
        {
            // Tested before a member is touched: m_Alive is held by the row alone, so expiry means
            // that this is gone.
            if (alive.expired())
                return;
            BaseSocialService* found = SocialServiceManager::sharedInstance().socialServiceForName(name);
            if (found == nullptr)
                return;
            if (!granted)
            {
                alert("", selectionFill("Please allow this app to use %s. Go to Settings >> %s", display, display));
                return;
            }
            if (accounts.size() == 1)
            {
                found->setPreferredAccount(accounts.front());
                found->loginWithParams(kSelectionLoginParameters, nullptr);
                return;
            }
            // Set before the sheet is shown, because the sheet's answer carries an index and this
            // is how the service is found again.
            m_SelectedServiceName = name;
            showAccountSheet(accounts);
        });
}

// The account sheet's presses go back to the row; the row owns it, so none outlives the row.
class SocialServiceSelectionView::SheetForwarder : public UIKit::AlertViewDelegate
{
public:
    explicit SheetForwarder(SocialServiceSelectionView* row) : m_Row(row) {}
    void AlertViewClickedButtonAtIndex(UIKit::AlertView&, int index) override
    {
        m_Row->actionSheetClickedButtonAtIndex(index);
    }

private:
    // Not owned; the row holds the forwarder in m_SheetForwarder.
    SocialServiceSelectionView* m_Row;
};

void SocialServiceSelectionView::showAccountSheet(const std::vector<std::string>& accounts)
{
    // The system's account chooser: a sheet with one button per account and, on phones,
    // "Cancel" first.
    m_Sheet = UIKit::AlertView::Make();
    m_Sheet->SetTitle("Select an Account");
    // Cancel is added before the accounts so that they follow it without a break, which the index
    // arithmetic in actionSheetClickedButtonAtIndex depends on.
    if (UIKit::ScreenPresenter::Default().traits.IsPhone())
        m_Sheet->SetCancelButtonIndex(m_Sheet->AddButtonWithTitle("Cancel"));
    for (const std::string& account : accounts)
        m_Sheet->AddButtonWithTitle(account);
    // One forwarder serves later sheets too, since it holds nothing but the row.
    if (!m_SheetForwarder)
        m_SheetForwarder = std::make_shared<SheetForwarder>(this);
    m_Sheet->SetDelegate(m_SheetForwarder);
    m_Sheet->Show();
}

void SocialServiceSelectionView::actionSheetClickedButtonAtIndex(int index)
{
    // An answer counts once: the sheet is dropped below, so a repeated call stops here.
    if (!m_Sheet)
        return;
    // Read before the reset, which gives up the row's hold on the sheet.
    const int cancelIndex = m_Sheet->GetCancelButtonIndex();
    m_Sheet.reset();
    // Copied and cleared before anything can return, so selectedServiceName() is empty after a
    // cancel as well as after a choice.
    const std::optional<std::string> name = m_SelectedServiceName;
    m_SelectedServiceName.reset();
    BaseSocialService* service = name ? SocialServiceManager::sharedInstance().socialServiceForName(*name) : nullptr;
    if (index == cancelIndex || service == nullptr)
        return;
    const std::vector<std::string> accounts = service->cachedAccounts();
    // Account buttons follow Cancel: with Cancel at 0, a press on button 2 gives 2 - 0 - 1 = 1,
    // the second account. A position outside the cached list gives an empty account, and no log-in
    // starts.
    const int position = index - cancelIndex - 1;
    const std::string account =
        position >= 0 && position < static_cast<int>(accounts.size()) ? accounts[static_cast<size_t>(position)] : "";
    // name can be dereferenced here: service is non-null only when name held a value.
    lang::log::log("Social/Sharing", __FILE__, __func__, __LINE__, lang::log::LEVEL_DEBUG, "selected account: %s for %s",
                   account.c_str(), name->c_str());
    if (account.empty())
        return;
    service->setPreferredAccount(account);
    service->loginWithParams(kSelectionLoginParameters, nullptr);
}

} // namespace bml
