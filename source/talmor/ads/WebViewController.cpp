/*
 * Shows an ad page in a web view, as a banner in the root view or full screen over the current
 * one, and lets the page drive it through "js-call:" requests. Showing and hiding run through the
 * viewWill and viewDid steps, with m_VisibilityChangeExpected marking a change under way so that
 * it is reported once. An MRAID page also moves through the states kept in m_Mraid, and may open a
 * second controller for its expanded part. Set the standard before loading and the UI properties
 * before presenting, because those calls read them. The listener is told last in a method, since
 * it may release the controller.
 */
#include "source/talmor/ads/WebViewController.h"

#include "source/talmor/ads/AdsNames.h"
#include "source/talmor/ads/AdsText.h"
#include "source/talmor/ads/AdsUtils.h"
#include "source/talmor/ads/PageScripts.h"
#include "source/talmor/ads/VideoPlayerController.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/util/JSON.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ViewController.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>

namespace bml
{
namespace ads
{

namespace
{
// Banner slide, banner fade and the late close button's fade-in, in seconds.
constexpr double kSlideSeconds = 0.7;
constexpr double kFadeSeconds = 0.3;
constexpr double kCloseButtonFadeSeconds = 0.1;
constexpr const char* kJsCall = "js-call:";

// Indexed by the value of MraidState, so the order must follow the enum. The assertion below
// catches a wrong number of names but not two that are swapped.
const char* const kStateNames[] = {"loading", "default", "expanded", "resized", "hidden"};
static_assert(sizeof(kStateNames) / sizeof(kStateNames[0]) == static_cast<int>(MraidState::Hidden) + 1);

// Pixels per point. Without an application it is 1, so the divisions by it in setFrame and
// setScale still work and leave the numbers unchanged.
float webScreenScale()
{
    UIKit::Application* application = UIKit::Application::Shared();
    return application != nullptr ? application->GetMainScreen().GetScale() : 1.0f;
}

// A command whose arguments can't be parsed gives an empty map, so its handler goes on as if no
// argument had been sent.
std::map<std::string, std::string> webArgumentsOf(const std::string& command)
{
    auto arguments = AdsUtils::parseArgsFromURL(command);
    return arguments ? *arguments : std::map<std::string, std::string>();
}

// A missing argument and an empty one both come back as an empty string, and callers can't tell
// them apart.
std::string webArgument(const std::map<std::string, std::string>& arguments, const char* name)
{
    auto found = arguments.find(name);
    return found != arguments.end() ? found->second : std::string();
}

// Copies the handler first: the listener may release this controller inside the call.
template <class F, class... A> void notifyDelegate(F handler, A&&... arguments)
{
    if (handler)
        handler(std::forward<A>(arguments)...);
}

// The controller's own view: lays the page out again whenever its size changed.
class WebRootView : public UIKit::View
{
public:
    explicit WebRootView(std::function<void()> onLayout) : m_OnLayout(std::move(onLayout)) {}
    void LayoutSubviews() override
    {
        if (m_OnLayout)
            m_OnLayout();
    }

private:
    std::function<void()> m_OnLayout;
};

std::string webFormat(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string webFormat(const char* pattern, ...)
{
    // Output beyond 511 characters is cut off. The callers format just numbers, state names and
    // fixed words; text of open length, such as a URL, must not go through here.
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}
} // namespace

WebViewController::WebViewController()
{
    // Gives the screen in points with the longer side as the width, whatever the orientation: 320
    // by 480 becomes 480 by 320. Without an application the size is zero. It is a replaceable
    // member, and a second part takes over the first part's function.
    mainScreenSize = []
    {
        UIKit::Application* application = UIKit::Application::Shared();
        if (application == nullptr)
            return UIKit::Size{};
        UIKit::Size size = application->GetMainScreen().GetBounds().size;
        if (size.width < size.height)
            std::swap(size.width, size.height);
        return size;
    };
    m_View = std::make_unique<WebRootView>([this] { doLayout(); });
    m_WebView = std::make_unique<UIKit::WebView>(UIKit::Rect{});
    // Transparent: what is behind a page shows where the page draws nothing.
    m_WebView->SetOpaque(false);
    m_WebView->SetBackgroundColor(UIKit::Color::Clear());
    m_WebView->SetDelegate(this);
    m_View->AddSubview(m_WebView.get());
    auto tap = std::make_shared<UIKit::GestureRecognizer>([this](UIKit::GestureRecognizer&) { handleTap(); });
    // Taps on the close button are the button's.
    tap->shouldReceiveTouch = [this](UIKit::View* touched)
    { return touched == nullptr || touched != static_cast<UIKit::View*>(m_CloseButton.get()); };
    m_WebView->AddGestureRecognizer(tap);
    // The two timers serve a close button that is held back and a view that hides itself. Both are
    // started in viewWillAppear and call back into this object, so the destructor stops them.
    m_CloseButtonTimer.setCallback([this] { showCloseButton(true); });
    m_HideTimer.setCallback([this] { dismiss(true); });
    setScrollable(false);
}

// The shared m_Alive flag is cleared first, so that a method further up the stack holding a copy
// can see that the object is gone. Animations and timers are stopped before the views go, because
// their callbacks use this object. The web view loses its delegate before it is taken apart, so it
// can't report here any more.
WebViewController::~WebViewController()
{
    *m_Alive = false;
    AdsUtils::leaveFullScreen(this);
    m_ViewAnimation.Cancel();
    m_CloseButtonAnimation.Cancel();
    m_CloseButtonTimer.stop();
    m_HideTimer.stop();
    // The second part keeps a raw pointer back to this controller, so it must leave the screen and
    // be freed while this one still exists. It goes without animation because nothing would be
    // left to finish one.
    if (m_SecondPart)
    {
        m_SecondPart->dismiss(false);
        m_SecondPart.reset();
    }
    m_WebView->SetDelegate(nullptr);
    m_View->RemoveFromSuperview();
    if (m_CloseButton)
        m_CloseButton->RemoveFromSuperview();
    m_WebView->RemoveFromSuperview();
}

const char* WebViewController::stateName(MraidState state)
{
    return kStateNames[static_cast<int>(state)];
}

// Turns the page's position name into gravity bits. An empty or unknown name falls back to the top
// right corner.
int WebViewController::closeGravityFromString(const std::string& text)
{
    static const std::map<std::string, int> gravities = {
        {"top-right", kGravityTop | kGravityRight},
        {"top-left", kGravityTop | kGravityLeft},
        {"top-center", kGravityTop | kGravityCenterHorizontal},
        {"center", kGravityCenterHorizontal | kGravityCenterVertical},
        {"bottom-right", kGravityBottom | kGravityRight},
        {"bottom-left", kGravityBottom | kGravityLeft},
        {"bottom-center", kGravityBottom | kGravityCenterHorizontal},
    };
    auto found = gravities.find(text);
    return found != gravities.end() ? found->second : kGravityTop | kGravityRight;
}

// Places a square button of 60 points on an iPad and 50 elsewhere. Centre bits are tested before
// right and bottom, and with no matching bit the button sits at the left or top edge. In bounds of
// 320 by 480 on a phone, top right gives x = 320 - 50 = 270 and y = 0, while centre gives 135 and
// 215. Results are cut to whole points.
UIKit::Rect WebViewController::closeButtonFrame(int gravity, UIKit::Size bounds, bool ipad)
{
    const float size = ipad ? 60.0f : 50.0f;
    float x = 0.0f;
    float y = 0.0f;
    if (gravity & kGravityCenterHorizontal)
        x = std::trunc((bounds.width - size) * 0.5f);
    else if (gravity & kGravityRight)
        x = std::trunc(bounds.width - size);
    if (gravity & kGravityCenterVertical)
        y = std::trunc((bounds.height - size) * 0.5f);
    else if (gravity & kGravityBottom)
        y = std::trunc(bounds.height - size);
    return UIKit::Rect{{x, y}, {size, size}};
}

UIKit::EdgeInsets WebViewController::closeButtonImageInsets(bool ipad)
{
    // The insets shrink the picture but not the area that takes taps: 60 - 24 leaves a 36-point
    // image on an iPad, and 50 - 26 leaves 24 points elsewhere.
    return ipad ? UIKit::EdgeInsets{23.0f, 7.0f, 1.0f, 17.0f} : UIKit::EdgeInsets{15.0f, 15.0f, 11.0f, 11.0f};
}

// Fits a rectangle into the screen, size first, because the limits for the position depend on the
// final size. On a 480 by 320 screen, x = 450, y = -10, width 100, height 50 becomes x = 380, y =
// 0 with its size kept. A width of 600 is cut to 480, which forces x to 0, and a width of 0 is
// raised to 1.
WebViewController::IntRect WebViewController::clampToScreenBounds(IntRect rect, UIKit::Size screen)
{
    const int width = static_cast<int>(screen.width);
    const int height = static_cast<int>(screen.height);
    rect.width = rect.width < 1 ? 1 : std::min(rect.width, width);
    rect.height = rect.height < 1 ? 1 : std::min(rect.height, height);
    rect.x = rect.x < 0 ? 0 : std::min(rect.x, width - rect.width);
    rect.y = rect.y < 0 ? 0 : std::min(rect.y, height - rect.height);
    return rect;
}

// The orientation answers follow the app's root view controller, so an ad doesn't turn the app in
// a way the app itself refuses. Without a root, every orientation is allowed.
uint32_t WebViewController::supportedInterfaceOrientations()
{
    const UIKit::ViewController* root = AdsUtils::getRootViewController();
    return root != nullptr ? root->SupportedInterfaceOrientations() : UIKit::kOrientationMaskAll;
}

bool WebViewController::shouldAutorotate()
{
    const UIKit::ViewController* root = AdsUtils::getRootViewController();
    return root == nullptr || root->ShouldAutorotate();
}

// Accepts just the orientation already in use, taken from the root controller or, without one,
// from the status bar. Upside down is refused outright on anything but an iPad.
bool WebViewController::shouldAutorotateToInterfaceOrientation(int orientation)
{
    if (orientation == UIKit::kOrientationPortraitUpsideDown && !AdsUtils::interfaceIdiomIsIpad())
        return false;
    const UIKit::ViewController* root = AdsUtils::getRootViewController();
    if (root != nullptr)
        return orientation == root->GetInterfaceOrientation();
    UIKit::Application* application = UIKit::Application::Shared();
    return orientation == (application != nullptr ? application->GetStatusBarOrientation()
                                                   : static_cast<int>(UIKit::kOrientationPortrait));
}

// Turns the view into a banner. The full-screen flag must change before viewDidLoad, which picks
// the background colour from it and does so a single time. The arguments are pixels, while the
// view works in points.
void WebViewController::setFrame(int x, int y, int width, int height)
{
    m_FullScreen = false;
    m_Closable = false;
    viewDidLoad();
    // Ends a slide still under way, which would otherwise go on moving the view away from the
    // frame set below.
    m_ViewAnimation.Finish();
    // The smallest whole-point rectangle holding the place: origin down, far edges up.
    const float k = webScreenScale();
    // At scale 2, x = 5 and width = 10 cover 2.5 to 7.5 points. That becomes left 2 and right 8,
    // so the view is 6 points wide and no pixel of the place is cut off.
    const float left = std::floor(static_cast<float>(x) / k);
    const float top = std::floor(static_cast<float>(y) / k);
    const float right = std::ceil(static_cast<float>(x + width) / k);
    const float bottom = std::ceil(static_cast<float>(y + height) / k);
    m_View->SetFrame(UIKit::Rect{{left, top}, {right - left, bottom - top}});
    doLayout();
}

void WebViewController::setScale(float scale)
{
    // The given scale counts in pixels, so the screen's own scale is divided out: 3 on a screen of
    // scale 2 enlarges the page by 1.5.
    m_Scale = scale / webScreenScale();
    m_WebView->SetTransformScale(m_Scale, m_Scale);
}

void WebViewController::viewDidLoad()
{
    // The view is painted once, when it is first used: black behind a full-screen page.
    if (m_ViewLoaded)
        return;
    m_ViewLoaded = true;
    m_View->SetBackgroundColor(m_FullScreen ? UIKit::Color::Black() : UIKit::Color::Clear());
}

// Restores the defaults first, so that a key left out doesn't keep its value from an earlier call.
// Scrolling is the exception and changes only when its key is present. The timeouts and the
// closable flag are read in viewWillAppear, so a change made while the view is showing waits for
// the next appearance.
void WebViewController::setUIProperties(const std::string& json)
{
    m_Animation = WebAnimation::Slide;
    m_CloseButtonTimeoutSeconds = 0;
    m_Closable = true;
    m_HideTimeoutSeconds = 0;
    if (json.empty())
        return;
    try
    {
        util::JSON properties;
        properties.parse(json);
        if (properties.hasKey("animation"))
        {
            // An unknown name leaves the slide chosen above.
            const std::string animation = properties.getString("animation");
            if (animation == "fade")
                m_Animation = WebAnimation::Fade;
            else if (animation == "fade-in")
                m_Animation = WebAnimation::FadeIn;
            else if (animation == "none")
                m_Animation = WebAnimation::None;
        }
        // The order of these reads matters when one of them throws: a bad "minViewTimeSeconds"
        // keeps the animation already read but skips "userClosable", "scrollable" and
        // "autoHideSeconds".
        if (properties.hasKey("minViewTimeSeconds"))
            m_CloseButtonTimeoutSeconds = properties.getInt("minViewTimeSeconds");
        if (properties.hasKey("userClosable"))
            m_Closable = properties.getBool("userClosable");
        if (properties.hasKey("scrollable"))
            setScrollable(properties.getBool("scrollable"));
        if (properties.hasKey("autoHideSeconds"))
            m_HideTimeoutSeconds = properties.getInt("autoHideSeconds");
    }
    catch (const std::exception&)
    {
        // What was read before the bad value stays.
    }
}

void WebViewController::setRichMediaStandard(const std::string& name)
{
    m_Standard = name == "mraid"    ? RichMediaStandard::Mraid
                 : name == "talmor" ? RichMediaStandard::Talmor
                                    : RichMediaStandard::None;
    // MRAID pages may play their media inline and without a tap.
    const bool mraid = m_Standard == RichMediaStandard::Mraid;
    m_WebView->SetAllowsInlineMediaPlayback(mraid);
    m_WebView->SetMediaPlaybackRequiresUserAction(!mraid);
}

void WebViewController::executeJavaScript(const std::string& script, bool async)
{
    // The async form runs the script as a function body from a zero timeout, so it starts after
    // the page's current script has returned, and variables it declares with var stay local to it.
    if (async)
        m_WebView->EvaluateJavaScript("function QuillonAsyncExec() {" + script + "}; setTimeout(QuillonAsyncExec, 0);");
    else
        m_WebView->EvaluateJavaScript(script);
}

// Called before a load and again once the page has finished, in case the new page has no bindings.
// For MRAID the second call tests for window.mraidbridge inside the page, so a bridge already
// there isn't set up twice. The talmor script runs both times.
void WebViewController::injectBindings(bool onlyWhenMissing)
{
    if (m_Standard == RichMediaStandard::Talmor)
        executeJavaScript(talmorBindingScript(), false);
    else if (m_Standard == RichMediaStandard::Mraid)
    {
        if (onlyWhenMissing)
            executeJavaScript(std::string("if (typeof window.mraidbridge == 'undefined') {") + mraidPageScript() + "}",
                              false);
        else
            executeJavaScript(mraidPageScript(), false);
    }
}

void WebViewController::load(const std::string& url)
{
    // Cleared so that the coming page gets its own load report, even if the one before was already
    // reported.
    m_Loaded = false;
    // Every page starts "loading", so a reloaded ad is told "default" and "ready" again.
    m_Mraid.state = m_Mraid.secondPart ? m_Mraid.state : MraidState::Loading;
    injectBindings(false);
    // A text that makes no URL gives a request without one.
    std::optional<AdsUtils::Url> target = AdsUtils::stringToURL(url);
    m_WebView->LoadRequest(target ? target->text : std::string());
}

// Leaves m_Loaded and the MRAID state as they are, so a page already reported as loaded isn't
// reported again.
void WebViewController::reload()
{
    m_WebView->Reload();
}

void WebViewController::loadHTML(const std::string& html)
{
    m_Loaded = false;
    m_Mraid.state = MraidState::Loading;
    injectBindings(false);
    m_WebView->LoadHTMLString(html);
}

// Layout

void WebViewController::doLayout()
{
    // Bounds rather than the frame, because the page is a child and is placed in the root view's
    // own coordinates.
    m_WebView->SetFrame(m_View->GetBounds());
    layoutCloseButton();
    if (m_Standard == RichMediaStandard::Mraid)
        mraidFirePositionChange();
}

void WebViewController::layoutCloseButton()
{
    if (!m_CloseButton)
        return;
    const bool ipad = AdsUtils::interfaceIdiomIsIpad();
    m_CloseButton->imageInsets = closeButtonImageInsets(ipad);
    m_CloseButton->SetFrame(closeButtonFrame(m_Mraid.closeGravity, m_View->GetBounds().size, ipad));
}

// May be called again on a button already shown, which is how a new gravity or custom-close
// setting takes effect. Images and place are refreshed each time, but the button is added, and
// faded in if asked, only when it isn't in a view yet.
void WebViewController::showCloseButton(bool animated)
{
    if (!m_CloseButton)
    {
        m_CloseButton = std::make_unique<UIKit::WebButton>(UIKit::Rect{}, std::string());
        m_CloseButton->SetAction([this] { onCloseClicked(); });
    }
    // A custom close draws nothing of its own but still takes taps.
    const bool drawn = !(m_Standard == RichMediaStandard::Mraid && m_Mraid.customClose);
    m_CloseButton->SetImage(drawn ? AdsUtils::pathToImage(names::kImageClose) : std::string(), false);
    m_CloseButton->SetImage(drawn ? AdsUtils::pathToImage(names::kImageCloseDown) : std::string(), true);
    m_CloseButton->SetHidden(false);
    layoutCloseButton();
    if (m_CloseButton->GetSuperview() == nullptr)
    {
        m_View->AddSubview(m_CloseButton.get());
        if (animated)
        {
            m_CloseButton->SetAlpha(0.0f);
            // The fade aims at the button's current frame, so layoutCloseButton must have placed
            // it before this.
            m_CloseButtonAnimation.Run(*m_CloseButton, kCloseButtonFadeSeconds, m_CloseButton->GetFrame(), 1.0f);
        }
    }
}

void WebViewController::removeCloseButton()
{
    if (!m_CloseButton)
        return;
    // The animation works on the button object itself, so it has to stop before the button is
    // freed.
    m_CloseButtonAnimation.Cancel();
    m_CloseButton->RemoveFromSuperview();
    m_CloseButton.reset();
}

// One tap on the page ends the automatic hiding for this showing; the timer starts again only with
// the next appearance.
void WebViewController::handleTap()
{
    m_HideTimer.stop();
}

// Presentation

void WebViewController::present()
{
    // Full screen goes over whatever is in front, a banner into the root. With no controller the
    // parent is null: the steps of appearing still run, but the view is put into no other view.
    UIKit::ViewController* presenter =
        m_FullScreen ? AdsUtils::getCurrentViewController() : AdsUtils::getRootViewController();
    presentIn(presenter != nullptr ? presenter->GetView() : nullptr);
}

void WebViewController::presentIn(UIKit::View* parent, std::function<void()> completion)
{
    // Cleared even if the view is already up, so presenting a covered view again calls off a
    // dismissal that was waiting for it to be uncovered.
    m_DismissWhenVisible = false;
    if (m_Visible)
        return;
    viewDidLoad();
    // Stays set until viewDidAppear or viewDidDisappear reports the change. Meanwhile a page's
    // close command is ignored, and dismissing a view not yet visible sends no hidden report.
    m_VisibilityChangeExpected = true;
    // Full screen it follows the size of the view it is shown over; a banner keeps its place.
    m_View->SetAutoresizingMask(m_FullScreen ? UIKit::kAutoresizingFlexibleWidth | UIKit::kAutoresizingFlexibleHeight
                                             : UIKit::kAutoresizingNone);
    if (m_FullScreen)
    {
        const UIKit::Size screen = mainScreenSize();
        m_View->SetFrame(parent != nullptr ? parent->GetBounds() : UIKit::Rect{{0, 0}, screen});
    }
    // viewWillAppear lays out the page and may run its scripts, which can lead to the end of this
    // controller. The copied flag tells whether members may still be used.
    auto alive = m_Alive;
    viewWillAppear();
    if (!*alive)
        return;
    m_View->SetAlpha(1.0f);
    // The final place, read before the view is moved to its starting point. A banner 50 points
    // high that belongs at y = 100 starts at y = -50 and is animated to 100.
    const UIKit::Rect frame = m_View->GetFrame();
    if (!m_FullScreen && m_Animation == WebAnimation::Slide)
    {
        // Slides down from just above the top edge into its place.
        UIKit::Rect above = frame;
        above.origin.y = -frame.size.height;
        m_View->SetFrame(above);
    }
    else if (!m_FullScreen && (m_Animation == WebAnimation::Fade || m_Animation == WebAnimation::FadeIn))
    {
        m_View->SetAlpha(0.0f);
    }
    if (parent != nullptr)
        parent->AddSubview(m_View.get());
    if (m_FullScreen)
    {
        // Cross-dissolves in; it has appeared once the fade has ended.
        m_View->SetAlpha(0.0f);
        // Set before the fade ends, so a second present returns early and a dismiss in the middle
        // of the fade is carried out.
        m_Visible = true;
        AdsUtils::showFullScreen(this, [this] { uncovered(); });
        m_ViewAnimation.Run(*m_View, AdsUtils::kCrossDissolveSeconds, frame, 1.0f,
                            [this, completion]
                            {
                                // Copies first: viewDidAppear may end this controller.
                                const std::function<void()> done = completion;
                                auto stillAlive = m_Alive;
                                viewDidAppear();
                                if (*stillAlive && done)
                                    done();
                            });
        return;
    }
    if (!m_FullScreen && m_Animation == WebAnimation::Slide)
        m_ViewAnimation.Run(*m_View, kSlideSeconds, frame, 1.0f);
    else if (!m_FullScreen && (m_Animation == WebAnimation::Fade || m_Animation == WebAnimation::FadeIn))
        m_ViewAnimation.Run(*m_View, kFadeSeconds, frame, 1.0f);
    // Unlike full screen, a banner counts as shown as soon as its animation starts, so the page
    // hears that it is viewable while still sliding or fading in.
    m_Visible = true;
    viewDidAppear();
}

// False while something is presented over this view, even though it is still in place. It stays
// true during an animated dismissal, until didDismiss.
bool WebViewController::visible() const
{
    return m_Visible && AdsUtils::getPresentedOver(this) == nullptr;
}

// Takes the view away and reports it hidden once it is gone. If it isn't on screen and no change
// is under way, the hidden report goes out at once, so the listener gets an answer without a
// preceding present.
void WebViewController::dismiss(bool animated)
{
    if (!visible())
    {
        // Covered by a browser or player shown over it, it leaves once it is seen again.
        if (m_FullScreen && AdsUtils::getPresentedOver(this) != nullptr)
            m_DismissWhenVisible = true;
        else if (!m_VisibilityChangeExpected)
            notifyDelegate(m_Delegate.onWebViewHidden);
        return;
    }
    // A view already on its way out ends as that dismissal says.
    if (m_Dismissing)
        return;
    // A full-screen view still fading in finishes its appearance first.
    if (m_FullScreen)
        m_ViewAnimation.Finish();
    // Must follow the Finish above: completing the fade runs viewDidAppear, which clears this
    // flag. Set any earlier, it would be gone by the time viewDidDisappear needs it, and the
    // hidden report would be lost.
    m_VisibilityChangeExpected = true;
    viewWillDisappear();
    const UIKit::Rect frame = m_View->GetFrame();
    // An end card skips the fade and is removed at once below.
    if (m_FullScreen && animated && !m_IsEndCard)
    {
        m_Dismissing = true;
        m_ViewAnimation.Run(*m_View, AdsUtils::kCrossDissolveSeconds, frame, 0.0f,
                            [this]
                            {
                                m_View->RemoveFromSuperview();
                                m_View->SetAlpha(1.0f);
                                didDismiss();
                            });
        return;
    }
    if (!m_FullScreen && animated && m_Animation == WebAnimation::Slide)
    {
        // Slides up out of sight, then leaves and takes its place back.
        UIKit::Rect above = frame;
        above.origin.y = -frame.size.height;
        m_Dismissing = true;
        m_ViewAnimation.Run(*m_View, kSlideSeconds, above, m_View->GetAlpha(),
                            [this, frame]
                            {
                                m_View->RemoveFromSuperview();
                                UIKit::Rect restored = m_View->GetFrame();
                                // The next present takes the view's current frame as its place.
                                // Left above the edge, the banner would slide to a spot out of
                                // sight.
                                restored.origin.y = frame.origin.y;
                                m_View->SetFrame(restored);
                                didDismiss();
                            });
        return;
    }
    // Only Fade also fades out. A banner with FadeIn or None falls through and disappears
    // immediately, as does one dismissed without animation.
    if (!m_FullScreen && animated && m_Animation == WebAnimation::Fade)
    {
        m_Dismissing = true;
        m_ViewAnimation.Run(*m_View, kFadeSeconds, frame, 0.0f,
                            [this]
                            {
                                m_View->RemoveFromSuperview();
                                // Full opacity is restored once the view is out of its parent, so
                                // the faded page doesn't flash up again.
                                m_View->SetAlpha(1.0f);
                                didDismiss();
                            });
        return;
    }
    m_ViewAnimation.Cancel();
    m_View->RemoveFromSuperview();
    didDismiss();
}

// The common end of a dismissal. The flags are reset before viewDidDisappear because the listener
// called from there may present again or release this controller, so nothing may follow that call.
void WebViewController::didDismiss()
{
    m_Dismissing = false;
    m_Visible = false;
    AdsUtils::leaveFullScreen(this);
    viewDidDisappear();
}

void WebViewController::uncovered()
{
    // The covered view stayed in its window: it heard no disappearance and its timers ran
    // on. Seen again, it takes up a dismissal that waited for it.
    if (m_Dismissing)
        return;
    doLayout();
    // With no visibility change pending, this does nothing beyond taking up the waiting dismissal,
    // so the page isn't told a second time that it is viewable.
    viewDidAppear();
}

void WebViewController::viewWillAppear()
{
    doLayout();
    if (!m_VisibilityChangeExpected)
        return;
    // A second part has made its button before it is presented, and the test for an existing one
    // keeps the timer from being started for it. Otherwise a minimum view time of 5 shows the
    // button after five seconds, and 0 or less shows it right away.
    if (m_FullScreen && !m_CloseButton && !m_CloseButtonTimer.isRunning() && m_Closable)
    {
        if (m_CloseButtonTimeoutSeconds <= 0)
            showCloseButton(false);
        else
            m_CloseButtonTimer.start(m_CloseButtonTimeoutSeconds);
    }
    // Automatic hiding applies to full screen alone; a banner ignores the timeout.
    if (m_FullScreen && m_HideTimeoutSeconds > 0)
        m_HideTimer.start(m_HideTimeoutSeconds);
}

void WebViewController::viewDidAppear()
{
    if (m_DismissWhenVisible)
    {
        // Cleared before the call because dismiss sets it again if the view turns out to be
        // covered still.
        m_DismissWhenVisible = false;
        dismiss(true);
        return;
    }
    if (m_VisibilityChangeExpected)
    {
        m_VisibilityChangeExpected = false;
        fireViewableChange(true);
    }
}

void WebViewController::viewWillDisappear()
{
    // A button held back must not turn up on a view that is leaving. The hide timer runs on until
    // viewDidDisappear.
    m_CloseButtonTimer.stop();
}

void WebViewController::viewDidDisappear()
{
    if (!m_VisibilityChangeExpected)
        return;
    m_VisibilityChangeExpected = false;
    m_HideTimer.stop();
    fireViewableChange(false);
    // The listener may release this controller here.
    notifyDelegate(m_Delegate.onWebViewHidden);
}

// On an expanded MRAID ad the button returns it to its earlier place; in other states it dismisses
// the view.
void WebViewController::onCloseClicked()
{
    if (m_Standard == RichMediaStandard::Mraid && m_Mraid.state == MraidState::Expanded)
    {
        mraidCollapse(true);
        return;
    }
    dismiss(true);
}

// Page bridge

bool WebViewController::WebViewShouldStartLoad(UIKit::WebView&, const UIKit::WebRequest& request)
{
    // Page commands arrive as navigations and are answered with false, so the page itself stays
    // where it is: "js-call:close" is cut down to "close" and handled here. With no rich-media
    // standard set, such a URL is treated like any other request. A command can end this
    // controller, so after handling it the method uses no member.
    const std::string& url = request.url;
    if (m_Standard != RichMediaStandard::None && startsWith(url, kJsCall))
    {
        const std::string command = url.substr(std::char_traits<char>::length(kJsCall));
        if (m_Standard == RichMediaStandard::Mraid)
            mraidProcessCommand(command);
        else if (startsWith(command, "track"))
        {
            const auto arguments = webArgumentsOf(command);
            notifyDelegate(m_Delegate.onTalmorTrackEvent, webArgument(arguments, "type"),
                           percentDecode(webArgument(arguments, "id")));
        }
        return false;
    }
    // Loads that don't come from a tapped link go ahead in the view. A tapped link is handed to
    // the listener instead, so the ad isn't replaced by its target.
    if (request.navigationType != UIKit::NavigationType::kLinkClicked)
        return true;
    notifyDelegate(m_Delegate.onWebViewLinkClicked, url);
    return false;
}

void WebViewController::WebViewDidFinishLoad(UIKit::WebView&)
{
    auto alive = m_Alive;
    if (m_Standard != RichMediaStandard::None)
        injectBindings(true);
    // Runs for the first finish after a load. The state then leaves Loading, so further finish
    // calls for the same page don't send the ready event again.
    if (m_Standard == RichMediaStandard::Mraid && m_Mraid.state == MraidState::Loading)
    {
        mraidFireStateChange(m_Mraid.secondPart ? MraidState::Expanded : MraidState::Default);
        mraidSetReadyState();
    }
    if (!m_Loaded)
    {
        // Set before the listener is told, because it may start another load from inside the call,
        // and that load's reset of the flag must not be overwritten.
        m_Loaded = true;
        notifyDelegate(m_Delegate.onWebViewPageLoaded, true);
    }
}

void WebViewController::WebViewDidFailLoadWithError(UIKit::WebView&, const UIKit::WebError& error)
{
    // Only the URL loader's cancel is a load given up for a newer one.
    if (error.domain == UIKit::kURLErrorDomain && error.code == UIKit::kWebErrorCancelled)
        return;
    lang::log::log(names::kTagWebView, "source/talmor/ads/WebViewController", "didFailLoadWithError", __LINE__,
                   lang::log::LEVEL_ERROR, "webView didFailLoadWithError: %s", error.localizedDescription.c_str());
    // After a page has been reported as loaded, later failures are logged but not passed on.
    if (!m_Loaded)
        notifyDelegate(m_Delegate.onWebViewPageLoaded, false);
}

void WebViewController::fireViewableChange(bool viewable)
{
    // The page need not define this handler, so the script checks that it is a function before
    // calling it.
    if (m_Standard == RichMediaStandard::Talmor)
        executeJavaScript(webFormat("if (typeof Talmor.Platform.WebView.onVisibilityChanged === 'function')"
                                    "{Talmor.Platform.WebView.onVisibilityChanged(%s);}",
                                    viewable ? "true" : "false"),
                          false);
    else if (m_Standard == RichMediaStandard::Mraid)
        mraidFireChangeEvent(viewable ? "{\"viewable\":true}" : "{\"viewable\":false}");
}

// MRAID

void WebViewController::mraidFireChangeEvent(const std::string& json)
{
    // The text is pasted into the script as an object literal, so it must be complete, valid JSON.
    executeJavaScript("window.mraidbridge.fireChangeEvent(" + json + ");", false);
}

void WebViewController::mraidFireStateChange(MraidState state)
{
    // Stored before the page hears of it, so that a command the page sends in reply is judged by
    // the new state.
    m_Mraid.state = state;
    mraidFireChangeEvent(webFormat("{\"state\":\"%s\"}", stateName(state)));
}

void WebViewController::mraidFirePositionChange()
{
    const UIKit::Rect frame = m_View->GetFrame();
    const UIKit::Rect bounds = m_View->GetBounds();
    mraidFireChangeEvent(webFormat("{\"currentPosition\":{\"x\":%d,\"y\":%d,\"width\":%d,\"height\":%d}}",
                                   static_cast<int>(frame.origin.x), static_cast<int>(frame.origin.y),
                                   static_cast<int>(bounds.size.width), static_cast<int>(bounds.size.height)));
}

// Tells the page its surroundings first and fires the ready event last, so the values are already
// there when its ready handler asks for them. Both sizes are the full screen, longer side as the
// width.
void WebViewController::mraidSetReadyState()
{
    const UIKit::Size screen = mainScreenSize();
    const int width = static_cast<int>(screen.width);
    const int height = static_cast<int>(screen.height);
    mraidFireChangeEvent(
        webFormat("{\"screenSize\":{\"width\":%d,\"height\":%d},\"maxSize\":{\"width\":%d,\"height\":%d},"
                  "\"support\":{\"inlineVideo\":true},\"placementType\":\"%s\"}",
                  width, height, width, height, m_FullScreen ? "interstitial" : "inline"));
    executeJavaScript("window.mraidbridge.fireReadyEvent();", false);
}

// Matches by prefix because arguments follow the name. The first match wins, so a new command
// whose name begins with a shorter one must be tested before it. Unknown commands are ignored.
void WebViewController::mraidProcessCommand(const std::string& command)
{
    if (startsWith(command, "close"))
        mraidHandleClose();
    else if (startsWith(command, "expand"))
        mraidHandleExpand(command);
    else if (startsWith(command, "resize"))
        mraidHandleResize(command);
    else if (startsWith(command, "open"))
        mraidHandleOpen(command);
    else if (startsWith(command, "playVideo"))
        mraidHandlePlayVideo(command);
    else if (startsWith(command, "useCustomClose"))
        mraidHandleCustomClose(command);
}

void WebViewController::mraidHandleClose()
{
    switch (m_Mraid.state)
    {
    case MraidState::Loading:
    case MraidState::Hidden:
        return;
    case MraidState::Expanded:
        mraidCollapse(false);
        return;
    case MraidState::Default:
    case MraidState::Resized:
        // While the view is still appearing or already leaving, a close from the page is dropped.
        if (m_VisibilityChangeExpected)
            return;
        // The page must hear "hidden" first, as dismiss may end with the listener releasing this
        // controller.
        mraidFireStateChange(MraidState::Hidden);
        dismiss(true);
        return;
    }
}

void WebViewController::mraidCollapse(bool stateFirst)
{
    if (m_Mraid.secondPart)
    {
        // Read before the dismissal. The first part then takes over and arranges for this
        // controller to be freed, so nothing here may use a member after that call.
        WebViewController* first = m_FirstPart;
        dismiss(false);
        if (first != nullptr)
            first->mraidSecondPartClosed();
        return;
    }
    m_ViewAnimation.Finish();
    m_View->SetBackgroundColor(UIKit::Color::Clear());
    // This is the place from before any resize. An ad 50 points high that was resized to 250 and
    // then expanded comes back at 50, in the default state.
    m_View->SetFrame(m_Mraid.frame);
    doLayout();
    // The close button's tap tells the page before its button goes; the page's close after.
    if (stateFirst)
        mraidFireStateChange(MraidState::Default);
    removeCloseButton();
    if (!stateFirst)
        mraidFireStateChange(MraidState::Default);
    notifyDelegate(m_Delegate.onWebViewCollapsed);
}

void WebViewController::mraidHandleExpand(const std::string& command)
{
    // Just a banner can expand, and not before its page is ready or while it is already expanded
    // or hidden.
    if (m_FullScreen || (m_Mraid.state != MraidState::Default && m_Mraid.state != MraidState::Resized))
        return;
    const auto arguments = webArgumentsOf(command);
    const std::string url = percentDecode(webArgument(arguments, "url"));
    m_Mraid.customClose = webArgument(arguments, "useCustomClose") == "true";
    m_Mraid.closeGravity = kGravityTop | kGravityRight;
    // A banner still sliding in counts as in its place.
    m_ViewAnimation.Finish();
    // When already resized, the original place has been saved and must not be overwritten with the
    // resized one.
    if (m_Mraid.state != MraidState::Resized)
        m_Mraid.frame = m_View->GetFrame();
    mraidFireStateChange(MraidState::Expanded);
    // With a URL the banner stays as it is, and a second controller shows that page full screen.
    // Without one, this view itself grows to fill its parent, over a half-transparent black
    // background.
    if (!url.empty())
    {
        m_SecondPart = std::make_unique<WebViewController>();
        m_SecondPart->mainScreenSize = mainScreenSize;
        // Loads before presenting, so that the second part already has its standard, its role and
        // its close button when it appears.
        m_SecondPart->mraidLoadSecondPart(url, this, m_Mraid.customClose);
        m_SecondPart->present();
    }
    else
    {
        m_View->SetBackgroundColor(UIKit::Color::Black().WithAlpha(0.5f));
        UIKit::View* parent = m_View->GetSuperview();
        const UIKit::Size screen = mainScreenSize();
        m_View->SetFrame(parent != nullptr ? parent->GetBounds() : UIKit::Rect{{0, 0}, screen});
        doLayout();
        showCloseButton(false);
    }
    notifyDelegate(m_Delegate.onWebViewExpanded);
}

// The standard and the custom-close flag are set before the button is shown, which uses both to
// decide whether to draw it. The role has to be known before load, which then leaves the MRAID
// state alone. The pointer to the first part is not owned.
void WebViewController::mraidLoadSecondPart(const std::string& url, WebViewController* firstPart, bool customClose)
{
    m_Standard = RichMediaStandard::Mraid;
    m_Mraid.secondPart = true;
    m_FirstPart = firstPart;
    m_Mraid.customClose = customClose;
    showCloseButton(false);
    load(url);
}

void WebViewController::mraidSecondPartClosed()
{
    if (!m_SecondPart)
        return;
    mraidFireStateChange(MraidState::Default);
    // The second part is still on the stack of its own close; it goes on the next pass.
    std::shared_ptr<WebViewController> gone(m_SecondPart.release());
    lang::event::post(lang::event::getRunEvent(), std::function<void()>([gone] { (void)gone; }));
    notifyDelegate(m_Delegate.onWebViewCollapsed);
}

void WebViewController::mraidHandleResize(const std::string& command)
{
    // What remains is a banner in the default or resized state, so an ad may be resized several
    // times in a row.
    if (m_Mraid.state == MraidState::Loading || m_Mraid.state == MraidState::Expanded ||
        m_Mraid.state == MraidState::Hidden || m_FullScreen)
        return;
    const auto arguments = webArgumentsOf(command);
    const int width = toInt(webArgument(arguments, "width"));
    const int height = toInt(webArgument(arguments, "height"));
    const int offsetX = toInt(webArgument(arguments, "offsetX"));
    const int offsetY = toInt(webArgument(arguments, "offsetY"));
    const std::string position = webArgument(arguments, "customClosePosition");
    const bool allowOffscreen = webArgument(arguments, "allowOffscreen") == "true";
    // A banner still sliding in counts as in its place.
    m_ViewAnimation.Finish();
    // Saved on the first resize only, so that collapsing later returns to the original place and
    // not to an earlier resize.
    if (m_Mraid.state != MraidState::Resized)
        m_Mraid.frame = m_View->GetFrame();
    const UIKit::Rect bounds = m_View->GetBounds();
    IntRect rect{static_cast<int>(bounds.origin.x) + offsetX, static_cast<int>(bounds.origin.y) + offsetY, width,
                 height};
    if (!allowOffscreen)
        rect = clampToScreenBounds(rect, mainScreenSize());
    m_View->SetFrame(UIKit::Rect{{static_cast<float>(rect.x), static_cast<float>(rect.y)},
                                 {static_cast<float>(rect.width), static_cast<float>(rect.height)}});
    m_WebView->SetFrame(m_View->GetBounds());
    // The page is expected to draw its own close mark, so the button here is invisible but takes
    // taps. Flag and gravity must be set before showCloseButton, which reads both.
    m_Mraid.customClose = true;
    m_Mraid.closeGravity = closeGravityFromString(position);
    showCloseButton(false);
    mraidFirePositionChange();
    mraidFireStateChange(MraidState::Resized);
}

void WebViewController::mraidHandleOpen(const std::string& command)
{
    const std::string url = percentDecode(webArgument(webArgumentsOf(command), "url"));
    // Reported just like a tapped link, so the listener handles both in one place. A command
    // without a URL does nothing.
    if (!url.empty())
        notifyDelegate(m_Delegate.onWebViewLinkClicked, url);
}

void WebViewController::mraidHandlePlayVideo(const std::string& command)
{
    const std::string url = percentDecode(webArgument(webArgumentsOf(command), "url"));
    if (url.empty())
        return;
    // The page chooses the URL alone; the player's options are fixed here.
    VideoPlayerController::playDetached(url, R"({"userClosable": true, "linkDisabled": true, "rewardable": true})");
}

void WebViewController::mraidHandleCustomClose(const std::string& command)
{
    // Anything but "true", a missing argument included, turns the custom close off. Outside the
    // expanded state the value is just stored, and the button takes it up the next time it is
    // shown.
    m_Mraid.customClose = webArgument(webArgumentsOf(command), "useCustomClose") == "true";
    if (m_Mraid.state == MraidState::Expanded)
        showCloseButton(false);
}

} // namespace ads
} // namespace bml
