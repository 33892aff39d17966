#pragma once
// The ad web view's controller over platform/webview: layout, the close button and its
// timers, presentation and dismissal, the page bridges and the MRAID state machine. The
// page talks to it through "js-call:" requests; it talks to the page by evaluating
// scripts. Main thread only.

#include "source/talmor/core/Timer.h"

#include "platform/uikit/Control.h"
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
class WebButton;
class View;
} // namespace UIKit

namespace bml
{
namespace ads
{

class WebView;

enum class RichMediaStandard : int
{
    None = 0,
    Talmor = 1,
    Mraid = 2,
};

enum class WebAnimation : int
{
    Slide = 0,
    Fade = 1,
    FadeIn = 2,
    None = 3,
};

enum class MraidState : int
{
    Loading = 0,
    Default = 1,
    Expanded = 2,
    Resized = 3,
    Hidden = 4,
};

// Close-button gravity bits.
enum : int
{
    kGravityTop = 1,
    kGravityBottom = 2,
    kGravityRight = 4,
    kGravityLeft = 8,
    kGravityCenterHorizontal = 16,
    kGravityCenterVertical = 32,
};

class WebViewController : private UIKit::WebViewDelegate
{
public:
    // What the controller reports; the WebView face turns these into listener calls.
    struct Delegate
    {
        std::function<void()> onWebViewHidden;
        std::function<void()> onWebViewExpanded;
        std::function<void()> onWebViewCollapsed;
        std::function<void(const std::string& url)> onWebViewLinkClicked;
        std::function<void(const std::string& type, const std::string& eventId)> onTalmorTrackEvent;
        std::function<void(bool success)> onWebViewPageLoaded;
    };

    WebViewController();
    ~WebViewController() override;
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    void setDelegate(const Delegate& delegate) { m_Delegate = delegate; }
    void setEndCard(bool endCard) { m_IsEndCard = endCard; }
    void setFrame(int x, int y, int width, int height);
    void setScale(float scale);
    void setUIProperties(const std::string& json);
    void setRichMediaStandard(const std::string& name);
    // Whether the page scrolls.
    void setScrollable(bool scrollable) { m_WebView->SetScrollEnabled(scrollable); }
    void load(const std::string& url);
    void loadHTML(const std::string& html);
    void reload();
    void present();
    // Shows the view inside the given view (null: nowhere, the view only counts as shown).
    // A full-screen view calls the completion once it has appeared; a banner, or a view
    // already shown, never calls it.
    void presentIn(UIKit::View* parent, std::function<void()> completion = {});
    void dismiss(bool animated);
    // Shown, and not covered by a full-screen controller shown over it.
    bool visible() const;
    // Evaluates the script in the page; async runs it on the page's next turn.
    void executeJavaScript(const std::string& script, bool async);

    // The controller's orientation answers: the root controller's mask and autorotation; a
    // turn only to the root controller's current orientation, never upside down on a phone.
    static uint32_t supportedInterfaceOrientations();
    static bool shouldAutorotate();
    static bool shouldAutorotateToInterfaceOrientation(int orientation);
    static bool prefersStatusBarHidden() { return true; }

    // A tap on the page keeps the view from hiding itself.
    void handleTap();
    void onCloseClicked();

    // Screen size in points with the longer side as width; tests replace it.
    std::function<UIKit::Size()> mainScreenSize;

    static int closeGravityFromString(const std::string& text);
    // The close button's frame in a view of that size.
    static UIKit::Rect closeButtonFrame(int gravity, UIKit::Size bounds, bool ipad);
    // Where the close image sits inside that frame.
    static UIKit::EdgeInsets closeButtonImageInsets(bool ipad);
    struct IntRect
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    static IntRect clampToScreenBounds(IntRect rect, UIKit::Size screen);
    static const char* stateName(MraidState state);

    // The controller's view (the page and its controls).
    UIKit::View& view() { return *m_View; }

private:
    bool WebViewShouldStartLoad(UIKit::WebView& view, const UIKit::WebRequest& request) override;
    void WebViewDidStartLoad(UIKit::WebView&) override {}
    void WebViewDidFinishLoad(UIKit::WebView& view) override;
    void WebViewDidFailLoadWithError(UIKit::WebView& view, const UIKit::WebError& error) override;

    void injectBindings(bool onlyWhenMissing);
    void viewDidLoad();
    void doLayout();
    void layoutCloseButton();
    void showCloseButton(bool animated);
    void removeCloseButton();
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void viewDidDisappear();
    // The view has left its superview.
    void didDismiss();
    // The full-screen controller that covered this one has left.
    void uncovered();
    void fireViewableChange(bool viewable);
    void mraidFireChangeEvent(const std::string& json);
    void mraidFireStateChange(MraidState state);
    void mraidFirePositionChange();
    void mraidSetReadyState();
    void mraidProcessCommand(const std::string& command);
    void mraidHandleClose();
    // Leaves "expanded": a second part goes away, a one-part expand returns to its frame.
    void mraidCollapse(bool stateFirst);
    void mraidHandleExpand(const std::string& command);
    void mraidHandleResize(const std::string& command);
    void mraidHandleOpen(const std::string& command);
    void mraidHandlePlayVideo(const std::string& command);
    void mraidHandleCustomClose(const std::string& command);
    void mraidLoadSecondPart(const std::string& url, WebViewController* firstPart, bool customClose);
    void mraidSecondPartClosed();

    Delegate m_Delegate;
    std::unique_ptr<UIKit::View> m_View;
    std::unique_ptr<UIKit::WebView> m_WebView;
    std::unique_ptr<UIKit::WebButton> m_CloseButton;
    bool m_Loaded = false;
    bool m_FullScreen = true;
    bool m_VisibilityChangeExpected = false;
    bool m_DismissWhenVisible = false;
    bool m_IsEndCard = false;
    bool m_Closable = true;
    bool m_Visible = false;
    int m_CloseButtonTimeoutSeconds = 0;
    Timer m_CloseButtonTimer;
    int m_HideTimeoutSeconds = 0;
    Timer m_HideTimer;
    RichMediaStandard m_Standard = RichMediaStandard::None;
    WebAnimation m_Animation = WebAnimation::Slide;
    float m_Scale = 1.0f;
    bool m_ViewLoaded = false;
    struct
    {
        MraidState state = MraidState::Loading;
        int closeGravity = kGravityTop | kGravityRight;
        UIKit::Rect frame;
        bool customClose = false;
        bool secondPart = false;
    } m_Mraid;
    // A first part owns its second part; a second part points back at its first.
    std::unique_ptr<WebViewController> m_SecondPart;
    WebViewController* m_FirstPart = nullptr;
    bool m_Dismissing = false;
    // Last, so that they stop before the views they move go.
    UIKit::ViewAnimation m_ViewAnimation;
    UIKit::ViewAnimation m_CloseButtonAnimation;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

using QLNWebViewController = WebViewController;
using QLNWebViewControllerDelegate = WebViewController::Delegate;

} // namespace ads
} // namespace bml
