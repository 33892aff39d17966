#pragma once
// Where the SDK's own screens appear: the view of the application's root view controller
// (with no window or controller: a root view of the screen's size), the device's traits the screens lay out
// by, and the record of the screens shown. Each shown screen is answered on the next pass
// by the responder that tests or a script installed; with none (the batch player) the
// screen is closed as a user would close it. Main thread only.

#include "platform/uikit/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UIKit
{

class View;
class ViewController;

struct DeviceTraits
{
    int idiom = 0; // 0 phone, 1 tablet, -1 the device cannot tell (counted as a phone)
    Size screenSize{480.0F, 320.0F};
    float scale = 2.0F;
    // The application lists a portrait orientation among its supported ones.
    bool supportsPortrait = false;
    bool IsPhone() const { return idiom != 1; }
};

struct PresentedScreen
{
    View* view = nullptr;
    std::string name;
    // What a user does to leave the screen (the close or back button); may be empty.
    std::function<void()> closeAsUser;
};

class ScreenPresenter
{
public:
    using Responder = std::function<void(const PresentedScreen& screen)>;

    static ScreenPresenter& Default();

    DeviceTraits traits;
    // The view of the root view controller of the application's first window; with none,
    // the presenter's own root, resized to the traits' screen on each call.
    View& RootView();
    // The controller's view; with no controller or no view, the presenter's own root.
    View& ViewOf(const ViewController* controller);

    void SetResponder(Responder responder) { m_Responder = std::move(responder); }
    bool HasResponder() const { return static_cast<bool>(m_Responder); }
    // A screen came up; it is answered on the next pass unless hidden first.
    void ScreenShown(View* view, const std::string& name, std::function<void()> closeAsUser = {});
    // A screen went away (before its view is destroyed).
    void ScreenHidden(View* view);
    // Names of every screen shown, oldest first.
    const std::vector<std::string>& GetShownNames() const { return m_ShownNames; }
    // The newest screen still up, or null.
    const PresentedScreen* GetCurrent() const;
    // Answers the screens due; returns how many. The application's run loop calls it too.
    size_t RunPending();

    bool IsNetworkActivityIndicatorVisible() const { return m_NetworkActivity; }
    void SetNetworkActivityIndicatorVisible(bool visible) { m_NetworkActivity = visible; }

    // Forgets screens, names, responder and traits (tests).
    void Reset();

private:
    View& OwnRoot();

    std::unique_ptr<View> m_Root;
    Responder m_Responder;
    std::vector<PresentedScreen> m_Up;
    std::vector<View*> m_Pending;
    std::vector<std::string> m_ShownNames;
    bool m_NetworkActivity = false;
    bool m_Scheduled = false;
};

} // namespace UIKit
