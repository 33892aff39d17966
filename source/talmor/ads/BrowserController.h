#pragma once
// The embedded browser's controller over platform/webview: toolbar layout and state, the
// navigation policy (web pages only), load errors, the action menu, presentation and
// dismissal. Main thread only.

#include "platform/uikit/AlertView.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/ViewAnimation.h"
#include "platform/webview/WebView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UIKit
{
class ActivityIndicatorView;
class WebButton;
class View;
} // namespace UIKit

namespace bml
{
namespace ads
{

class BrowserController : public std::enable_shared_from_this<BrowserController>, private UIKit::WebViewDelegate
{
public:
    explicit BrowserController(const std::function<void()>& onHidden);
    ~BrowserController() override;
    BrowserController(const BrowserController&) = delete;
    BrowserController& operator=(const BrowserController&) = delete;

    // A text without a scheme loads as "http://" and the text.
    void load(const std::string& text);
    void present();
    void dismiss();
    void forgetOwner() { m_OnHidden = nullptr; }

    void closeTapped() { dismiss(); }
    void refreshTapped();
    void backTapped();
    void fwdTapped();
    void actionTapped();

    // The browser is shown in landscape only, over a hidden status bar.
    static uint32_t supportedInterfaceOrientations();
    static bool shouldAutorotate() { return true; }
    static bool shouldAutorotateToInterfaceOrientation(int orientation);
    static bool prefersStatusBarHidden() { return true; }

private:
    enum Button : int
    {
        kClose = 0,
        kRefresh = 1,
        kBack = 2,
        kForward = 3,
        kAction = 4,
    };

    // Shows the browser inside the given view (null: nowhere, it only counts as shown).
    void presentIn(UIKit::View* parent);
    bool WebViewShouldStartLoad(UIKit::WebView& view, const UIKit::WebRequest& request) override;
    void WebViewDidStartLoad(UIKit::WebView& view) override;
    void WebViewDidFinishLoad(UIKit::WebView& view) override;
    void WebViewDidFailLoadWithError(UIKit::WebView& view, const UIKit::WebError& error) override;

    void doLayout();
    void updateToolbar();
    void setSpinning(bool spinning);
    void navigate(const std::string& url);
    void actionChosen(int index);
    void errorClosed();
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void viewDidDisappear();

    struct AlertForwarder;

    std::unique_ptr<UIKit::View> m_View;
    std::unique_ptr<UIKit::View> m_Toolbar;
    std::unique_ptr<UIKit::WebView> m_WebView;
    std::vector<std::unique_ptr<UIKit::WebButton>> m_Buttons;
    // White style, hidden while stopped.
    std::unique_ptr<UIKit::ActivityIndicatorView> m_Spinner;
    std::shared_ptr<UIKit::AlertView> m_ActionSheet;
    std::shared_ptr<UIKit::AlertView> m_ErrorView;
    std::shared_ptr<AlertForwarder> m_ActionForwarder;
    std::shared_ptr<AlertForwarder> m_ErrorForwarder;
    std::function<void()> m_OnHidden;
    std::string m_Url;
    int m_PendingLoads = 0;
    bool m_IsBeingPresentedOrDismissed = false;
    bool m_DismissWhenVisible = false;
    bool m_Visible = false;
    // Pages loaded, for back and forward; the request being loaded.
    std::vector<std::string> m_History;
    size_t m_HistoryIndex = 0;
    bool m_HistoryMove = false;
    std::string m_RequestedUrl;
    // The page on screen ("" before one finished loading).
    std::string m_CurrentUrl;
    // The cross-dissolve in and out; last, so that it stops before the views go.
    UIKit::ViewAnimation m_Transition;
};

using QLNBrowserController = BrowserController;

} // namespace ads
} // namespace bml
